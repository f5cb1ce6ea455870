// The data window's core without widgets, on both engines: what post, delete, navigation, the
// read filters and sorting come to, and what the database holds afterwards.

#include "CheckFilter.h"
#include "ConnectionGlobals.h"
#include "DatenKern.h"
#include "DriverError.h"
#include "MemTable.h"
#include "SqlDialect.h"
#include "SqlExec.h"
#include "TestDatabase.h"
#include "TestMain.h"
#include "VarodanError.h"

#include <QScopeGuard>
#include <QSqlQuery>
#include <QTest>

#include <exception>
#include <functional>

namespace {

// The table behind the tests. init() fills KUERZEL, NAME and SATZ by name, so a renamed column
// must change there and in the filters as well. ID comes from the database, and emptying the table
// need not restart the numbering, so the tests read IDs back and never assume 1, 2 or 3.
const TableDef kKernListe{
    "KernListe", "0.00", SetNone, nullptr,
    {{"ID", ColumnType::Identity}, {"KUERZEL", ColumnType::Varchar, 20}, {"NAME", ColumnType::Varchar, 40},
     {"SATZ", ColumnType::Float}},
};

using Kind = TOutcome::Kind;

}  // namespace

// Each test makes its own TDatenKern, has open() tie the record set's events to it where posting
// or deleting matters, and then compares up to three things: the returned outcome, the record set
// in memory and the rows in KernListe. The last two are checked apart because a refused or rolled
// back action can leave them different.
class TestDatenKern final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Runs once for the class, so the table outlives the single tests and init() has to reset its
    // rows.
    void initTestCase()
    {
        VARODAN_CREATE_TEST_DB(m_fixture);
        for (const QString& sql : m_fixture.dialect().createTableStatements(kKernListe, false))
            ExecSql(m_fixture.db(), sql);
    }
    // Qt runs this before every data row, not just once per test function, so changes made by one
    // row do not reach the next.
    void init()
    {
        ExecSql(m_fixture.db(), QStringLiteral("DELETE FROM KernListe"));
        // The three rows rise together in KUERZEL, NAME and SATZ. Row numbers 0, 1 and 2 therefore
        // mean AB, CD and EF whichever of these columns orders them, and the expected rows of the
        // sort and search tests rest on that.
        for (const auto& [k, n, s] : {std::tuple{"AB", "Anton Berg", 1.5}, {"CD", "Clara Dorn", 2.5}, {"EF", "Emil Fuchs", 3.5}})
            ExecQuery(m_fixture.db(), QStringLiteral("INSERT INTO KernListe (KUERZEL, NAME, SATZ) VALUES (:k, :n, :s)"),
                      {{":k", QString::fromLatin1(k)}, {":n", QString::fromLatin1(n)}, {":s", s}});
        // The setting is global, not part of a core, so it has to be put back by hand.
        SetAskBeforeSave(false);
    }
    // A failed QCOMPARE leaves the test function at once. Resetting the global setting here works
    // even then, which a last line in post() would not.
    void cleanup() { SetAskBeforeSave(false); }

    // Post: the outcome, the state the record is left in and what the database holds.
    void post_data()
    {
        // A word that post() compares literally. Those beginning with "edit" change the first row,
        // "insert" appends one, and "none" posts without a change.
        QTest::addColumn<QString>("action");
        QTest::addColumn<bool>("ask");
        QTest::addColumn<QString>("writeFilter");
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("textNumber");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("stillEditing");
        QTest::addColumn<QString>("stored");  // KUERZEL of the edited or new row afterwards

        // Kind passes through the data table as int, and post() casts the outcome's kind in the
        // same way before comparing.
        const int done = int(Kind::Done), refused = int(Kind::Refused), question = int(Kind::Question);
        QTest::newRow("insert written") << "insert" << false << "" << done << 0 << "" << false << "GH";
        // The save question concerns changed records only: with asking switched on, a new row is
        // still written at once.
        QTest::newRow("insert not asked") << "insert" << true << "" << done << 0 << "" << false << "GH";
        QTest::newRow("edit written") << "edit" << false << "" << done << 0 << "" << false << "GH";
        // A question is not a refusal, yet it writes nothing either: the record stays in editing
        // and the database keeps AB until Post is called with the answer.
        QTest::newRow("edit asked first") << "edit" << true << "" << question << 0 << "Wirklich speichern?" << true << "AB";
        QTest::newRow("edit answered yes") << "edit confirmed" << true << "" << done << 0 << "" << false << "GH";
        // The filter is held against the new value: AB would satisfy KUERZEL <> 'GH', the typed GH
        // does not.
        QTest::newRow("outside write filter") << "edit" << false << "KUERZEL <> 'GH'" << refused << 2278 << "" << true << "AB";
        QTest::newRow("inside write filter") << "edit" << false << "KUERZEL <> 'ZZ'" << done << 0 << "" << false << "GH";
        // The last column is not compared for a refused insert. post() counts the rows with GH
        // instead.
        QTest::newRow("new row outside write filter") << "insert" << false << "KUERZEL <> 'GH'" << refused << 2278 << "" << true << "<none>";
        QTest::newRow("row gone meanwhile") << "edit gone" << false << "" << refused << 0 << "Fehler beim Schreiben." << true << "<none>";
        QTest::newRow("window's own check") << "edit refused by window" << false << "" << refused << 0 << "nicht erlaubt" << true << "AB";
        QTest::newRow("nothing edited") << "none" << false << "" << int(Kind::Nothing) << 0 << "" << false << "AB";
    }
    // Opens the rows, brings the record into the state the action names, posts once and compares.
    // The record's ID is fetched first, as Append makes another record the current one.
    void post()
    {
        QFETCH(QString, action);
        QFETCH(bool, ask);
        QFETCH(QString, writeFilter);
        QFETCH(int, kind);
        QFETCH(int, textNumber);
        QFETCH(QString, message);
        QFETCH(bool, stillEditing);
        QFETCH(QString, stored);

        // Left empty for the other actions. open() tests for that before calling it.
        std::function<void()> ownCheck;
        if (action == QLatin1String("edit refused by window"))
            ownCheck = [] { throw VarodanError(QStringLiteral("nicht erlaubt")); };
        TDatenKern k;
        open(k, ownCheck);
        // Set after open() and still in force at the post, because the events hold the core by
        // reference and ask it only when they fire.
        k.RechteFilterW = writeFilter;
        k.cf = std::make_unique<TCheckFilter>();
        SetAskBeforeSave(ask);
        TMemTable& t = k.Mem();
        const qint64 firstId = t.FieldValue(QStringLiteral("ID")).toLongLong();
        qint64 id = firstId;
        // Deletes behind the record set's back: the record stays in memory and can be edited, but
        // the later UPDATE finds no row.
        if (action == QLatin1String("edit gone"))
            ExecQuery(m_fixture.db(), QStringLiteral("DELETE FROM KernListe WHERE ID = :id"), {{":id", firstId}});
        if (action == QLatin1String("insert")) {
            QVERIFY(k.Append().done());
            QCOMPARE(k.Mem().State(), TDataSetState::dsInsert);
        }
        // No explicit call starts the edit. Setting a field on a browsed record does, which the
        // state check below confirms.
        if (action != QLatin1String("none"))
            t.SetFieldValue(QStringLiteral("KUERZEL"), QStringLiteral("GH"));
        if (action.startsWith(QLatin1String("edit")))
            QCOMPARE(k.Mem().State(), TDataSetState::dsEdit);

        // True stands for a question already answered with yes, so the same edit that came back as
        // a question is now written.
        const TOutcome o = k.Post(action == QLatin1String("edit confirmed"));
        QCOMPARE(int(o.kind), kind);
        QCOMPARE(o.textNumber, textNumber);
        // A refusal without a text number is compared by its beginning only, so details may follow
        // it. Other expected messages must match exactly, and for 2278 it is enough that there is
        // a text.
        if (kind == int(Kind::Refused) && textNumber == 0)
            QVERIFY2(o.message.startsWith(message), qPrintable(o.message));
        else if (!message.isEmpty())
            QCOMPARE(o.message, message);
        if (textNumber == 2278)
            QVERIFY(!o.message.isEmpty());
        QCOMPARE(k.Geaendert(), stillEditing);
        // The new row's ID must have come back into the record, otherwise kuerzel(id) could not
        // find the row below. Three rows from init() and the new one make 4.
        if (action == QLatin1String("insert") && kind == int(Kind::Done)) {
            id = t.FieldValue(QStringLiteral("ID")).toLongLong();
            QVERIFY(id > 0);
            QCOMPARE(t.RecordCount(), 4);
        }
        // A refused insert has no ID to look up, so the proof is that no row with GH exists.
        if (action == QLatin1String("insert") && kind != int(Kind::Done))
            QCOMPARE(count("SELECT COUNT(*) FROM KernListe WHERE KUERZEL = 'GH'"), 0);
        else
            QCOMPARE(kuerzel(id), stored);
    }

    // Deleting: the right, the write filter and the one transaction over marked rows.
    void deleteRows_data()
    {
        // The expected counts are kept apart: "left" is what the database holds, "shown" what the
        // record set still has in memory.
        QTest::addColumn<int>("recht");
        QTest::addColumn<QString>("writeFilter");
        QTest::addColumn<QList<int>>("rows");
        QTest::addColumn<int>("failAt");  // the deleteOne call that fails; -1 none
        QTest::addColumn<int>("textNumber");
        QTest::addColumn<int>("left");    // rows left in the table
        QTest::addColumn<int>("shown");   // rows left in the record set

        // An empty list means the current row, which is row 0 after loading: 3 - 1 = 2.
        QTest::newRow("current row") << 2 << "" << QList<int>{} << -1 << 0 << 2 << 2;
        QTest::newRow("marked rows") << 2 << "" << QList<int>{0, 2} << -1 << 0 << 1 << 1;
        QTest::newRow("read only") << 1 << "" << QList<int>{} << -1 << 2277 << 3 << 3;
        QTest::newRow("outside write filter") << 2 << "KUERZEL <> 'AB'" << QList<int>{} << -1 << 2278 << 3 << 3;
        // AB passes the filter and leaves the record set, then EF is refused. The transaction
        // brings AB back in the table, so 3 rows are left there, but the record set is not
        // refilled and shows 2.
        QTest::newRow("one marked row outside") << 2 << "KUERZEL <> 'EF'" << QList<int>{0, 2} << -1 << 2278 << 3 << 2;
        // Call 0 deletes a row, call 1 throws and call 2 is not reached. The rollback keeps 3 rows
        // in the table while the record set has lost one.
        QTest::newRow("second of three fails") << 2 << "" << QList<int>{0, 1, 2} << 1 << 0 << 3 << 2;
    }
    void deleteRows()
    {
        QFETCH(int, recht);
        QFETCH(QString, writeFilter);
        QFETCH(QList<int>, rows);
        QFETCH(int, failAt);
        QFETCH(int, textNumber);
        QFETCH(int, left);
        QFETCH(int, shown);

        TDatenKern k;
        k.Recht = recht;
        k.RechteFilterW = writeFilter;
        k.cf = std::make_unique<TCheckFilter>();
        open(k);
        int calls = 0;
        // The core chooses the rows and holds the transaction, the callback deletes the current
        // one. Mem().Delete() fires BeforeDelete, which checks the right and the filter and
        // deletes the database row.
        const TOutcome o = k.DeleteRows(std::vector<int>(rows.begin(), rows.end()), [&] {
            // The counter starts at 0, so -1 never matches. The throw comes before Delete(), so
            // the failing row itself stays in the record set.
            if (calls++ == failAt)
                throw VarodanError(QStringLiteral("abgelehnt"));
            k.Mem().Delete();
        });
        // An exception from the callback also ends as a refusal, but with text number 0, hence the
        // two conditions.
        QCOMPARE(o.refused(), textNumber != 0 || failAt >= 0);
        QCOMPARE(o.textNumber, textNumber);
        QCOMPARE(count("SELECT COUNT(*) FROM KernListe"), left);
        QCOMPARE(k.Mem().RecordCount(), shown);
    }

    // The navigator's buttons by rows, position, editing and right.
    void navi_data()
    {
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("row");
        QTest::addColumn<bool>("editing");
        QTest::addColumn<int>("recht");
        QTest::addColumn<QString>("enabled");  // F P N L I S C D

        // A dot is a disabled button. On the first row First and Prior are off, on the last one
        // Next and Last.
        QTest::newRow("first row") << 3 << 0 << false << 2 << "..NLI..D";
        QTest::newRow("middle row") << 3 << 1 << false << 2 << "FPNLI..D";
        QTest::newRow("last row") << 3 << 2 << false << 2 << "FP..I..D";
        // While editing, moving and inserting are off. Save, Cancel and Delete remain.
        QTest::newRow("editing") << 3 << 1 << true << 2 << ".....SCD";
        QTest::newRow("read only") << 3 << 1 << false << 1 << "FPNL....";
        // Row -1 makes navi() skip MoveTo, as there is no record to go to.
        QTest::newRow("empty") << 0 << -1 << false << 2 << "....I...";
    }
    void navi()
    {
        QFETCH(int, rows);
        QFETCH(int, row);
        QFETCH(bool, editing);
        QFETCH(int, recht);
        QFETCH(QString, enabled);

        // Has to happen before open(), since init() has just filled the table and open() loads
        // what is there.
        if (rows == 0)
            ExecSql(m_fixture.db(), QStringLiteral("DELETE FROM KernListe"));
        TDatenKern k;
        k.Recht = recht;
        open(k);
        if (row >= 0)
            QVERIFY(k.MoveTo(row).ok());
        if (editing)
            k.Mem().SetFieldValue(QStringLiteral("NAME"), QStringLiteral("x"));
        const TDatenNavi n = k.Navi();
        // The order must match the letters of "FPNLISCD" below: index 4, for example, is Insert
        // and gives 'I'.
        const bool flags[] = {n.First, n.Prior, n.Next, n.Last, n.Insert, n.Save, n.Cancel, n.Delete};
        QString got;
        for (int i = 0; i < 8; ++i)
            got += flags[i] ? QStringLiteral("FPNLISCD").at(i) : QLatin1Char('.');
        QCOMPARE(got, enabled);
        // The label counts from one: row 1 of 3 reads "2 von 3", and an empty table reads "0 von
        // 0".
        QCOMPARE(k.RecordLabel(QStringLiteral("von")),
                 QStringLiteral("%1 von %2").arg(rows ? row + 1 : 0).arg(rows));
    }

    // Moving on from an edited record posts it first; a refused post keeps the record.
    void moveToPostsFirst_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("rowAfter");
        QTest::addColumn<QString>("stored");

        QTest::newRow("posted, then moved") << "GH" << int(Kind::Done) << 2 << "GH";
        QTest::newRow("refused, stays") << "ZZ" << int(Kind::Refused) << 0 << "AB";
    }
    // Last() stands for the moves here. It hands back the outcome of the post it has to make
    // first, so a refusal by the write filter arrives as the outcome of the move.
    void moveToPostsFirst()
    {
        QFETCH(QString, typed);
        QFETCH(int, kind);
        QFETCH(int, rowAfter);
        QFETCH(QString, stored);

        TDatenKern k;
        k.RechteFilterW = QStringLiteral("KUERZEL <> 'ZZ'");
        k.cf = std::make_unique<TCheckFilter>();
        open(k);
        // Read before the move, because afterwards the current record is another one.
        const qint64 id = k.Mem().FieldValue(QStringLiteral("ID")).toLongLong();
        k.Mem().SetFieldValue(QStringLiteral("KUERZEL"), typed);
        QCOMPARE(int(k.Last().kind), kind);
        QCOMPARE(k.Mem().RecNo(), rowAfter);
        QCOMPARE(k.Geaendert(), kind != int(Kind::Done));
        QCOMPARE(kuerzel(id), stored);
    }

    // The read filters together; a statement smuggled into a user's filter is refused with the
    // statement, not run.
    void readFilters_data()
    {
        // The filters narrow each other. SATZ > 2 leaves CD and EF, and KUERZEL <> 'EF' then
        // leaves only CD.
        QTest::addColumn<QString>("rechteFilterR");
        QTest::addColumn<QString>("immer");
        QTest::addColumn<QString>("schnell");
        QTest::addColumn<int>("rows");  // -1: refused

        QTest::newRow("none") << "" << "" << "" << 3;
        QTest::newRow("read filter") << "SATZ > 2" << "" << "" << 2;
        QTest::newRow("read and fixed filter") << "SATZ > 2" << "KUERZEL <> 'EF'" << "" << 1;
        QTest::newRow("all three") << "SATZ > 1" << "KUERZEL <> 'EF'" << "NAME LIKE 'A%'" << 1;
        QTest::newRow("smuggled statement") << "1=1); DELETE FROM KernListe; --" << "" << "" << -1;
    }
    // Calls Load directly and not through open(), which would report a refused load as a failure
    // of its own.
    void readFilters()
    {
        QFETCH(QString, rechteFilterR);
        QFETCH(QString, immer);
        QFETCH(QString, schnell);
        QFETCH(int, rows);

        TDatenKern k;
        k.TableName = QStringLiteral("KernListe");
        k.RechteFilterR = rechteFilterR;
        k.ImmerFilter.Text = immer;
        k.SchnellFilter.Text = schnell;
        const TOutcome o = k.Load(k.TableQuery());
        QCOMPARE(o.refused(), rows < 0);
        if (rows >= 0) {
            QCOMPARE(k.Mem().RecordCount(), rows);
        } else {
            QVERIFY(!o.message.isEmpty());
            // The outcome carries the original exception along with the message, so that a caller
            // can throw it again as requery() does.
            QVERIFY(o.error);
        }
        QCOMPARE(count("SELECT COUNT(*) FROM KernListe"), 3);
    }

    // A title click: the order it gives, and the fields that cannot be sorted.
    void sortBy_data()
    {
        QTest::addColumn<QStringList>("clicks");
        QTest::addColumn<QString>("firstRow");  // KUERZEL of the first row after the last click
        QTest::addColumn<int>("textNumber");

        QTest::newRow("ascending") << QStringList{"SATZ"} << "AB" << 0;
        // The second click on the same field turns the order round, so 3.5 comes first. Clicking
        // another field starts ascending again.
        QTest::newRow("second click descends") << QStringList{"SATZ", "SATZ"} << "EF" << 0;
        QTest::newRow("other field ascends again") << QStringList{"SATZ", "SATZ", "NAME"} << "AB" << 0;
        QTest::newRow("parameter column refused") << QStringList{"P1"} << "" << 103;
    }
    void sortBy()
    {
        QFETCH(QStringList, clicks);
        QFETCH(QString, firstRow);
        QFETCH(int, textNumber);

        TDatenKern k;
        open(k);
        // KernListe has no column P1, so the field is added to the loaded record set by hand.
        TMemField param;  // a parameter's column lies in another table
        param.FieldName = QStringLiteral("P1");
        param.Tag = 1000;
        k.Mem().AddField(param);
        TDatenSortOutcome o;
        for (const QString& field : clicks) {
            // SortBy only answers which order a click would give. It takes effect when UseSort
            // stores it and Load runs the query again, and the next click is judged by that stored
            // order.
            o = k.SortBy(k.Mem().FieldIndex(field), QString());
            if (o.refused())
                break;
            k.UseSort(o.sort, TDatenKern::PlainSortItem(o.sort.Column, o.sort.Desc));
            QVERIFY(k.Load(k.TableQuery()).done());
        }
        QCOMPARE(o.textNumber, textNumber);
        if (textNumber) {
            // Compared in capitals, so the test does not depend on the letter case in which an
            // engine returns column names.
            QCOMPARE(o.field.toUpper(), clicks.last());
            // The loop ends before UseSort on a refusal, so the core's earlier order, here none,
            // stays.
            QVERIFY(k.SortField.isEmpty());
            return;
        }
        QCOMPARE(k.Mem().FieldValue(QStringLiteral("KUERZEL")).toString(), firstRow);
        QCOMPARE(k.SortField.toUpper(), clicks.last());
    }

    // The search box: where typed text leads in the field the rows are sorted by.
    void searchRow_data()
    {
        QTest::addColumn<QString>("sortField");
        QTest::addColumn<int>("fromRow");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("row");

        // SATZ holds 1.5, 2.5 and 3.5. For "2" the search leads to the first value not below it,
        // 2.5 in row 1, from whichever side it starts. Beyond either end it stops at the outermost
        // row.
        QTest::newRow("number between rows") << "SATZ" << 0 << "2" << 1;
        QTest::newRow("number from below") << "SATZ" << 2 << "2" << 1;
        QTest::newRow("number below all") << "SATZ" << 2 << "0" << 0;
        QTest::newRow("number above all") << "SATZ" << 0 << "9" << 2;
        QTest::newRow("text start") << "NAME" << 0 << "Cl" << 1;
        // Text has no nearest row as numbers have: without a name starting that way the answer is
        // -1.
        QTest::newRow("text not found") << "NAME" << 0 << "Xa" << -1;
        QTest::newRow("not sorted") << "" << 0 << "Cl" << -1;
        QTest::newRow("no text") << "NAME" << 0 << "" << -1;
    }
    void searchRow()
    {
        QFETCH(QString, sortField);
        QFETCH(int, fromRow);
        QFETCH(QString, text);
        QFETCH(int, row);

        TDatenKern k;
        open(k);
        // Set directly, without sorting. This works because the rows loaded by KUERZEL are in the
        // order of NAME and SATZ too.
        k.SortField = sortField;
        QVERIFY(k.MoveTo(fromRow).ok());
        QCOMPARE(k.SearchRow(text), row);
    }

    // A reload keeps the row number and leaves an edited record alone.
    void reload()
    {
        TDatenKern k;
        open(k);
        QVERIFY(k.MoveTo(2).done());
        // GH sorts behind EF, so the new row becomes row 3 and row 2 is still the same record
        // after the reload.
        ExecSql(m_fixture.db(), QStringLiteral("INSERT INTO KernListe (KUERZEL) VALUES ('GH')"));
        QVERIFY(k.Reload([&k] { requery(k); }).done());
        QCOMPARE(k.Mem().RecordCount(), 4);
        QCOMPARE(k.Mem().RecNo(), 2);
        k.Mem().SetFieldValue(QStringLiteral("NAME"), QStringLiteral("x"));
        // The unsaved "x" would be lost by running the query, so Reload answers Nothing.
        QCOMPARE(k.Reload([&k] { requery(k); }).kind, Kind::Nothing);
        QCOMPARE(k.Mem().RecordCount(), 4);
    }

private:
    // The table's rows, the record set's events tied as a data window ties them: the core's
    // answers, its write-through and ownCheck as the window's own check. No one is asked here:
    // a question refuses the post.
    void open(TDatenKern& k, const std::function<void()>& ownCheck = {})
    {
        TMemTable& t = k.Mem();
        // Throwing is how an event stops the record set. TDatenRefusal carries the core's outcome,
        // so that Post can return its kind and text number.
        t.BeforePost = [&k, ownCheck] {
            const TOutcome checked = k.CheckPost(false);
            if (!checked.ok())
                throw TDatenRefusal(checked);
            // The window's check comes second and only for a post the core has allowed.
            if (checked.kind == Kind::Allowed && ownCheck)
                ownCheck();
        };
        // Writes the posted record through to the database. WriteDone comes last on purpose: if
        // InsertRow or UpdateRow throws, it is not reached and the record still counts as being
        // edited, as the "row gone meanwhile" case expects.
        t.AfterPost = [&k] {
            const TDatenWrite write = k.PostedWrite();
            if (write == TDatenWrite::Nothing)
                return;
            if (write == TDatenWrite::Insert)
                k.InsertRow();
            else
                k.UpdateRow();
            k.WriteDone();
        };
        // The database row goes before the record in memory. If the check or the DELETE throws,
        // the record set keeps its record.
        t.BeforeDelete = [&k] {
            const TOutcome checked = k.CheckDelete();
            if (!checked.ok())
                throw TDatenRefusal(checked);
            if (checked.kind == Kind::Allowed)
                k.DeleteRow();
        };
        t.BeforeEdit = [&k] { k.StartEditing(false); };
        t.BeforeInsert = [&k] { k.StartEditing(true); };
        // Table name and order must be set before TableQuery() builds the statement from them.
        k.TableName = QStringLiteral("KernListe");
        k.OrderString = QStringLiteral("ORDER BY KUERZEL");
        const TOutcome o = k.Load(k.TableQuery());
        QVERIFY2(o.done(), qPrintable(o.message));
    }
    // The window's query run as a reload runs it.
    static void requery(TDatenKern& k)
    {
        // Load reports a failure in its outcome, whereas Reload learns of it from an exception
        // thrown by its callback, so the kept error is thrown again here.
        const TOutcome o = k.Load(k.TableQuery());
        if (o.error)
            std::rethrow_exception(o.error);
    }
    int count(const char* sql)
    {
        QSqlQuery q = ExecQuery(m_fixture.db(), QString::fromLatin1(sql));
        // -1 cannot be mistaken for a real count, so a query without a result fails the
        // comparison.
        return q.next() ? q.value(0).toInt() : -1;
    }
    QString kuerzel(qint64 id)
    {
        QSqlQuery q = ExecQuery(m_fixture.db(), QStringLiteral("SELECT KUERZEL FROM KernListe WHERE ID = :id"), {{":id", id}});
        // Tells a missing row from one whose KUERZEL is empty or null.
        return q.next() ? q.value(0).toString() : QStringLiteral("<none>");
    }

    TestDatabase m_fixture;
};

// The core needs no widgets, so no GUI application is started. The moc include below is needed
// because the Q_OBJECT class is defined in a .cpp file.
VARODAN_TEST_GUILESS_MAIN(TestDatenKern)
#include "tst_DatenKern.moc"
