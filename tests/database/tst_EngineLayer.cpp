/*
 * Exercises the database layer on a real test database and expects the same answers from SQLite
 * and PostgreSQL, with the few permitted differences decided by m_db->engine(). One database
 * serves the whole run. It is emptied and given a new Probe table before each test, so rows never
 * carry over from one test to the next. SQL that depends on the engine comes from m_db->dialect(),
 * and errors arrive as DatabaseError, whose kind is compared instead of its text. The tests near
 * the end also use state outside the database: the catalogue file, the login set by SetDbLogin and
 * a second connection.
 */
#include "AppLock.h"
#include "BulkStatement.h"
#include "ConnectionFactory.h"
#include "DbCatalog.h"
#include "EDBUtils.h"
#include "SqlExec.h"
#include "TestDatabase.h"
#include "TestMain.h"
#include "Transaction.h"
#include "zyqTable.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QTest>

#include <memory>

namespace {

// Small table with what tends to go wrong: a reserved word, a mobile-only column, a unique key.
const TableDef kProbe{
    "Probe", "1.00", SetBase, nullptr,
    {{"ID", ColumnType::Identity},
     {"NR", ColumnType::Varchar, 10},
     {"Default", ColumnType::Varchar, 20},
     {"DATUM", ColumnType::Timestamp},
     {"Bemerk", ColumnType::Clob},
     {"Gesendet", ColumnType::SmallInt, 0, true}},
    {{"INr", {"NR", "DATUM"}, true}, {"IDatum", {"DATUM"}}},
};

// The key is not the identity column: a number several rows share.
const TableDef kSteuer{
    "Steuer", "1.00", SetBase, nullptr,
    {{"RecordID", ColumnType::Identity}, {"ID", ColumnType::SmallInt}, {"Wert", ColumnType::Varchar, 10}},
    {}, "RecordID",
};

// A primary key that is a plain integer, filled by the program.
const TableDef kOrdner{
    "Ordner", "1.00", SetBase, nullptr,
    {{"ID", ColumnType::Integer}, {"NAME", ColumnType::Varchar, 50}},
    {}, "ID",
};

}  // namespace

// Qt Test runs the private slots in the order they are declared. A slot whose name ends in _data
// is not a test: it supplies rows, and its partner runs once for each of them. The helpers stand
// above the slots section, so they are not taken for tests.
class TestEngineLayer : public QObject {
    Q_OBJECT
private:
    // Filled in initTestCase and released in cleanupTestCase. The helpers dereference it without a
    // check, so they may be called only between the two.
    std::unique_ptr<TestDatabase> m_db;

    // The dialect returns a list of statements, run in the order given, because the indexes of
    // kProbe have to be made along with the table. With mobile false, the column flagged true in
    // kProbe (Gesendet) is left out. Probe must not exist yet.
    void createProbe(bool mobile)
    {
        for (const QString& sql : m_db->dialect().createTableStatements(kProbe, mobile))
            ExecSql(m_db->db(), sql);
    }

    // Returns the first column of the first row. A result without rows gives -1, which COUNT(*)
    // can never give, so it can't pass for an empty table.
    qint64 count(const QString& sql)
    {
        QSqlQuery q = PrepareQuery(m_db->db(), sql);
        ExecQuery(q);
        return q.next() ? q.value(0).toLongLong() : -1;
    }

    // Inserts a row with only NR and DATUM set and returns its new ID, which the clause appended
    // by returning() makes available. A refused row raises DatabaseError; the tests for duplicate
    // keys and over-long texts rely on that.
    qint64 insertProbe(const QString& nr, const QDateTime& datum)
    {
        const SqlDialect& d = m_db->dialect();
        QSqlQuery q = PrepareQuery(m_db->db(), QStringLiteral("INSERT INTO Probe (NR, DATUM) VALUES (:nr, :d)")
                                                  + d.returning(QStringLiteral("ID")));
        q.bindValue(QStringLiteral(":nr"), nr);
        // The date is bound through the dialect, because how a timestamp is stored depends on the
        // engine. The plain text above needs no such help.
        d.bindValue(q, QStringLiteral(":d"), datum);
        return ExecInsertReturningId(q);
    }

private Q_SLOTS:
    // One database for the program, emptied before each test: a new PostgreSQL database per
    // test cost most of this program's time.
    void initTestCase()
    {
        m_db = std::make_unique<TestDatabase>();
        VARODAN_CREATE_TEST_DB(*m_db);
    }
    // Qt Test calls this before each test and again before each data row, so a test may create its
    // own tables without dropping them. If emptying fails, QVERIFY2 returns at once and Qt Test
    // skips the test instead of running it on old rows.
    void init()
    {
        QVERIFY2(m_db->empty() == TestDatabase::Outcome::Ready, qPrintable(m_db->message()));
        createProbe(true);
    }
    void cleanupTestCase() { m_db.reset(); }

    // Table, column and database names are looked up in another case than they were created with,
    // since PostgreSQL folds unquoted names to lower case. Each kind of lookup is also given a
    // name that doesn't exist, so a function that answers yes to everything fails.
    void catalogueAnswers()
    {
        QVERIFY(TableExists(QStringLiteral("probe")));
        QVERIFY(TableExists(QStringLiteral("PROBE"), m_db->name()));
        QVERIFY(!TableExists(QStringLiteral("Fehlt")));
        QVERIFY(ColumnExists(QStringLiteral("Probe"), QStringLiteral("nr")));
        QVERIFY(ColumnExists(QStringLiteral("Probe"), QStringLiteral("Default")));
        QVERIFY(!ColumnExists(QStringLiteral("Probe"), QStringLiteral("Fehlt")));
        QVERIFY(!ColumnExists(QStringLiteral("Fehlt"), QStringLiteral("NR")));
        QVERIFY(!FunctionExists(QStringLiteral("KeineFunktion")));
        QVERIFY(!DBTriggerExists(QStringLiteral("Probe"), QStringLiteral("KeinTrigger")));

        QVERIFY(DatabaseExists(m_db->name()));
        QVERIFY(DatabaseExists(m_db->name().toUpper()));
        QVERIFY(!DatabaseExists(QStringLiteral("GibtEsNicht")));
        // The list starts with a leftover entry. The exact compare below then proves that
        // GetDatabaseNames replaces the content: appending would give two names, "alt" first.
        QStringList names{QStringLiteral("alt")};
        GetDatabaseNames(&names);
        QCOMPARE(names, QStringList{m_db->name()});
        // One compare covers both engines: the path must be empty on PostgreSQL and must not be
        // empty on SQLite.
        QCOMPARE(GetDatabasePath(m_db->name()).isEmpty(), m_db->engine() == DbEngine::Postgres);

        DeleteAllFromTable(QStringLiteral("Probe"));
        DropTable(QStringLiteral("Probe"));
        QVERIFY(!TableExists(QStringLiteral("Probe")));
    }

    void mobileColumnsOnlyInMobileEdition()
    {
        // init has already built Probe with the mobile column, so that table has to go before the
        // other edition can be created under the same name.
        DropTable(QStringLiteral("Probe"));
        createProbe(false);
        QVERIFY(!ColumnExists(QStringLiteral("Probe"), QStringLiteral("Gesendet")));
        // The control for the check above: ColumnExists is also false when the whole table is
        // missing, so an ordinary column must still be found.
        QVERIFY(ColumnExists(QStringLiteral("Probe"), QStringLiteral("Bemerk")));
    }

    void indexesArePrefixedAndUniqueKeysHold()
    {
        // Exactly the two indexes of kProbe are expected, so one made for the primary key must not
        // be listed. Names are lowered and sorted first, because neither their case nor their
        // order is part of the check.
        const auto indexes = m_db->dialect().tableIndexes(m_db->db(), QStringLiteral("Probe"));
        QStringList names;
        for (const DbIndexInfo& i : indexes)
            names << i.name.toLower();
        names.sort();
        QCOMPARE(names, (QStringList{"idatum", "inr"}));

        const QDateTime t(QDate(2024, 5, 1), QTime(8, 0));
        QCOMPARE(insertProbe(QStringLiteral("A"), t), 1);  // identity starts at 1
        // Only NR and DATUM together are unique. The same "A" one minute later is a new key and
        // gets ID 2; the third insert repeats the first pair exactly and must be refused.
        QCOMPARE(insertProbe(QStringLiteral("A"), t.addSecs(60)), 2);
        try {
            insertProbe(QStringLiteral("A"), t);
            QFAIL("duplicate key accepted");
        } catch (const DatabaseError& e) {
            QCOMPARE(e.kind(), DbErrorKind::UniqueViolation);
        }
    }

    void missingTableIsReportedAsSuch()
    {
        try {
            ExecSql(m_db->db(), QStringLiteral("SELECT * FROM Fehlt"));
            QFAIL("no error");
        } catch (const DatabaseError& e) {
            // The kind is compared and not the message, because each engine words this error in
            // its own way.
            QCOMPARE(e.kind(), DbErrorKind::MissingTable);
        }
    }

    void datesRoundTrip()
    {
        const QDateTime t(QDate(2024, 12, 31), QTime(23, 59, 58));
        insertProbe(QStringLiteral("B"), t);
        // dateOf returns an SQL expression, not a value, so it is put into the statement text,
        // while the date limit is bound.
        const QString day = m_db->dialect().dateOf(QStringLiteral("DATUM"));
        QSqlQuery q = PrepareQuery(m_db->db(), QStringLiteral("SELECT DATUM, %1 FROM Probe WHERE DATUM >= :von")
                                                  .arg(day));
        // A plain date as the lower limit has to mean the start of that day. The row at 23:59:58
        // on 31 December must therefore be found with 31 December as the limit.
        m_db->dialect().bindValue(q, QStringLiteral(":von"), QDate(2024, 12, 31));
        ExecQuery(q);
        QVERIFY(q.next());
        QCOMPARE(SqlDialect::toDateTime(q.value(0)), t);
        // The date part comes back as midnight of the same day: 2024-12-31 23:59:58 becomes
        // 2024-12-31 00:00.
        QCOMPARE(SqlDialect::toDateTime(q.value(1)), QDateTime(QDate(2024, 12, 31), QTime(0, 0)));
        // On SQLite the raw value must not contain the 'T' of the ISO form. As text, 'T' sorts
        // after a blank, so two notations in one column would spoil comparisons and ordering.
        // PostgreSQL is exempt, as the driver hands over a date value there and the 'T' comes only
        // from toString.
        QVERIFY(!q.value(0).toString().contains(QLatin1Char('T')) || m_db->engine() == DbEngine::Postgres);
    }

    // What a column gives back after a value was written counts as the same value, and a
    // different value never does: a writer that leaves unchanged rows alone must not keep an
    // old value.
    void storedValuesCompareAfterTheRoundTrip_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QVariant>("written");
        QTest::addColumn<QVariant>("other");
        // Of each row, "written" is stored and must count as equal to what the column returns,
        // while "other" must not. The column type travels as an int and is cast back in the test.
        const auto add = [](const char* name, ColumnType t, const QVariant& w, const QVariant& o) {
            QTest::newRow(name) << int(t) << w << o;
        };
        const QDateTime t(QDate(2024, 3, 5), QTime(8, 30, 15));
        const QVariant nullText(QMetaType::fromType<QString>());
        add("text", ColumnType::Varchar, QStringLiteral("Halle 3"), QStringLiteral("Halle 3 "));
        // Null and empty text must stay apart, in this row and in the reverse one below. QString's
        // own == calls them equal, so a comparison of the converted strings alone would fail here.
        add("empty text against null", ColumnType::Varchar, QStringLiteral(""), nullText);
        add("null text against empty", ColumnType::Varchar, QVariant(QString()), QStringLiteral(""));
        // 7 + 2/3 is 7.666666..., which differs from 7.6667 by about 0.00003. Any tolerance for
        // rounding has to be smaller than that.
        add("hours", ColumnType::Float, 7.0 + 2.0 / 3.0, 7.6667);
        // A null converts to 0.0, so comparing only the converted numbers would wrongly call these
        // two equal. The row with false against null guards the same trap for Boolean.
        add("zero hours against null", ColumnType::Float, 0.0, QVariant());
        add("date and time", ColumnType::Timestamp, t, t.addSecs(1));
        // An invalid QDateTime can be written too. Whatever the column returns for it must count
        // as unchanged, and must differ from a real date.
        add("no date", ColumnType::Timestamp, QDateTime(), t);
        add("Boolean", ColumnType::Boolean, true, false);
        add("false against null", ColumnType::Boolean, false, QVariant());
        add("small number", ColumnType::SmallInt, 1, 0);
        add("number", ColumnType::Integer, 123456, 123457);
    }
    void storedValuesCompareAfterTheRoundTrip()
    {
        QFETCH(int, type);
        QFETCH(QVariant, written);
        QFETCH(QVariant, other);
        // The table is described here and not at the top because its column type comes from the
        // data row. The name Wert can be used again for each row, since init empties the database
        // in between.
        const TableDef value{"Wert", "1.00", SetBase, nullptr, {{"ID", ColumnType::Identity}, {"W", ColumnType(type), 20}}, {}};
        for (const QString& sql : m_db->dialect().createTableStatements(value, false))
            ExecSql(m_db->db(), sql);
        QSqlQuery ins = PrepareQuery(m_db->db(), QStringLiteral("INSERT INTO Wert (W) VALUES (:w)"));
        m_db->dialect().bindValue(ins, QStringLiteral(":w"), written);
        ExecQuery(ins);
        QSqlQuery q = ExecQuery(m_db->db(), QStringLiteral("SELECT W FROM Wert"));
        QVERIFY(q.next());
        QVERIFY2(SqlDialect::sameStoredValue(q.value(0), written), qPrintable(q.value(0).toString()));
        // The counterpart to the check above: a sameStoredValue that always said yes would pass
        // the first and fail here.
        QVERIFY2(!SqlDialect::sameStoredValue(q.value(0), other), qPrintable(q.value(0).toString()));
    }

    void textFunctions_data()
    {
        QTest::addColumn<QString>("expression");
        QTest::addColumn<QString>("expected");
        // SQLite's built-in UPPER and LOWER change only ASCII letters, so these two rows need
        // functions that know umlauts.
        QTest::newRow("upper umlauts") << "UPPER('über äöü')" << "ÜBER ÄÖÜ";
        QTest::newRow("lower umlauts") << "LOWER('ÄÖÜ Straße')" << "äöü straße";
        // Counts characters, not bytes. "Ü" takes two bytes in UTF-8, so the first three bytes
        // would give only "Üb"; in the next row the last two bytes would give only "ß" instead of
        // "aß".
        QTest::newRow("left characters") << "{left}('Übermaß', 3)" << "Übe";
        QTest::newRow("right characters") << "{right}('Übermaß', 2)" << "aß";
        // Taking the left part of a null must give null and not an empty text; COALESCE makes the
        // difference visible.
        QTest::newRow("left of null") << "COALESCE({left}(NULL, 2), 'null')" << "null";
        // By default SQLite's LIKE ignores the case of ASCII letters and would answer "y". The
        // connection has to be set up so that it behaves as on PostgreSQL.
        QTest::newRow("like is case-sensitive") << "CASE WHEN 'abc' LIKE 'A%' THEN 'y' ELSE 'n' END" << "n";
    }
    void textFunctions()
    {
        QFETCH(QString, expression);
        // Finds a {left} or {right} marker with its arguments. In "COALESCE({left}(NULL, 2),
        // 'null')" it matches "{left}(NULL, 2)" and captures left, NULL and 2, so the text around
        // it stays. The first argument must not contain a comma, and only the first marker in an
        // expression is replaced. Rows without a marker run as they are.
        static const QRegularExpression call(QStringLiteral("\\{(left|right)\\}\\(([^,]+), (\\d+)\\)"));
        const auto m = call.match(expression);
        if (m.hasMatch()) {
            const SqlDialect& d = m_db->dialect();
            expression.replace(m.capturedStart(), m.capturedLength(),
                               m.captured(1) == QLatin1String("left")
                                   ? d.leftText(m.captured(2), m.captured(3))
                                   : d.rightText(m.captured(2), m.captured(3)));
        }
        QSqlQuery q = PrepareQuery(m_db->db(), QStringLiteral("SELECT ") + expression);
        ExecQuery(q);
        QVERIFY(q.next());
        QTEST(q.value(0).toString(), "expected");
    }

    void applicationUserIsTheLoginName()
    {
        // The name is set in one call and read back through the dialect's SQL expression, the way
        // a statement running in the database would see it.
        EnsureDBUser(QStringLiteral("4711"));
        QSqlQuery q = PrepareQuery(m_db->db(), QStringLiteral("SELECT ")
                                                  + m_db->dialect().applicationUserExpression());
        ExecQuery(q);
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toString(), QStringLiteral("4711"));
        // The connection goes on to serve the following tests, so the name 4711 is not left set.
        EnsureDBUser(QString());
    }

    // The bulk path binds on its own (straight on the handle for SQLite): values must read back
    // as the ordinary path stores them, and a refused row must raise with its kind.
    void bulkStatementWritesLikeTheQueryPath()
    {
        {
            Transaction transaction(m_db->db());
            auto bulk = PrepareBulkStatement(m_db->db(),
                QStringLiteral("INSERT INTO Probe (NR, %1, DATUM, Bemerk) VALUES (?, ?, ?, ?)")
                    .arg(m_db->dialect().quoteIdentifier(QStringLiteral("Default"))));
            // The values follow the column order NR, Default, DATUM, Bemerk and are bound from
            // index 0. Between them the rows cover umlauts, an untyped null, a null that has a
            // string type, a date without a time for a timestamp column, and a number for a text
            // column.
            const QList<QVariantList> rows{
                {QStringLiteral("Ä1"), QStringLiteral("Größe"), QDateTime(QDate(2024, 3, 15), QTime(8, 30)), QVariant()},
                {QStringLiteral("B2"), QVariant(QMetaType::fromType<QString>()), QDate(2024, 3, 16), 42},
            };
            for (const QVariantList& row : rows) {
                for (int i = 0; i < row.size(); ++i)
                    bulk->bind(i, row.at(i));
                bulk->exec();
            }
            // Lets go of the statement before the commit, so that it is no longer open on the
            // connection when the transaction ends.
            bulk.reset();
            transaction.commit();
        }
        {
            // This transaction is never committed. On PostgreSQL an error makes it refuse further
            // statements until it is rolled back, so its scope has to end before the SELECT below.
            Transaction transaction(m_db->db());
            auto bulk = PrepareBulkStatement(m_db->db(), QStringLiteral("INSERT INTO Probe (NR, DATUM) VALUES (?, ?)"));
            bulk->bind(0, QStringLiteral("Ä1"));
            bulk->bind(1, QDateTime(QDate(2024, 3, 15), QTime(8, 30)));
            try {
                // The refusal may come from exec or from finish, so both stand inside the try.
                bulk->exec();
                bulk->finish();
                QFAIL("a duplicate key was accepted");
            } catch (const DatabaseError& e) {
                QCOMPARE(e.kind(), DbErrorKind::UniqueViolation);
            }
        }
        QSqlQuery q = PrepareQuery(m_db->db(), QStringLiteral("SELECT NR, %1, DATUM, Bemerk FROM Probe ORDER BY ID")
                                                  .arg(m_db->dialect().quoteIdentifier(QStringLiteral("Default"))));
        ExecQuery(q);
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toString(), QStringLiteral("Ä1"));
        QCOMPARE(q.value(1).toString(), QStringLiteral("Größe"));
        QCOMPARE(SqlDialect::toDateTime(q.value(2)), QDateTime(QDate(2024, 3, 15), QTime(8, 30)));
        QVERIFY(q.value(3).isNull());
        QVERIFY(q.next());
        QVERIFY(q.value(1).isNull());
        // The date without a time was stored as midnight, and below it the number 42 reads back as
        // the text "42".
        QCOMPARE(SqlDialect::toDateTime(q.value(2)), QDateTime(QDate(2024, 3, 16), QTime(0, 0)));
        QCOMPARE(q.value(3).toString(), QStringLiteral("42"));
        // Just the two committed rows are there; the refused one left nothing behind.
        QVERIFY(!q.next());
    }

    void upsertUpdatesExistingKey()
    {
        const SqlDialect& d = m_db->dialect();
        // The first list names the columns to write, the second the key that decides between
        // insert and update. The placeholders carry the column names, hence :NR, :DATUM and
        // :Default. The key has to match a unique index, here INr.
        const QString sql = d.upsert(QStringLiteral("Probe"), {"NR", "DATUM", "Default"}, {"NR", "DATUM"});
        const QDateTime t(QDate(2024, 5, 1), QTime(8, 0));
        // Both rounds use the same key: the first inserts "eins", the second has to turn that row
        // into "zwei".
        for (const char* value : {"eins", "zwei"}) {
            QSqlQuery q = PrepareQuery(m_db->db(), sql);
            q.bindValue(QStringLiteral(":NR"), QStringLiteral("U"));
            d.bindValue(q, QStringLiteral(":DATUM"), t);
            q.bindValue(QStringLiteral(":Default"), QString::fromLatin1(value));
            ExecQuery(q);
        }
        // Count and value are read together. A second row would give 2, and an ignored update
        // would leave "eins".
        QSqlQuery q = PrepareQuery(m_db->db(), QStringLiteral("SELECT COUNT(*), MAX(%1) FROM Probe")
                                                  .arg(d.quoteIdentifier(QStringLiteral("Default"))));
        ExecQuery(q);
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toInt(), 1);
        QCOMPARE(q.value(1).toString(), QStringLiteral("zwei"));
    }

    void tablePostCleansChangedTexts_data()
    {
        QTest::addColumn<QVariant>("written");
        QTest::addColumn<QVariant>("stored");
        // Only trailing blanks are cut, and a text with nothing left becomes null, not empty.
        // Leading blanks belong to the value.
        QTest::newRow("trailing blanks trimmed") << QVariant("ab  ") << QVariant("ab");
        QTest::newRow("blanks only become null") << QVariant("   ") << QVariant();
        QTest::newRow("empty becomes null") << QVariant("") << QVariant();
        QTest::newRow("leading blanks kept") << QVariant("  ab") << QVariant("  ab");
    }
    void tablePostCleansChangedTexts()
    {
        QFETCH(QVariant, written);
        QFETCH(QVariant, stored);
        // a row whose untouched text keeps its trailing blanks
        ExecSql(m_db->db(), QStringLiteral("INSERT INTO Probe (NR, Bemerk) VALUES ('x', 'memo  ')"));
        TzyqTable t;
        t.SetTableName(QStringLiteral("Probe"));
        t.SetAllowAutoOpen(true);
        // The table is still closed here; asking for the count opens it because auto-open is
        // allowed. Without that the call raises, as tableEditsAndDeletes shows.
        QCOMPARE(t.RecordCount(), 1);
        t.Edit();
        t.SetValue(QStringLiteral("NR"), written);
        t.Post();
        // Closing and opening again makes the values below come from the database and not from the
        // record edited in memory.
        t.Close();
        t.Open();
        QCOMPARE(t.Value(QStringLiteral("NR")), stored);
        // Bemerk was not touched in the edit, so its blanks survive: Post cleans only the fields
        // that were changed.
        QCOMPARE(t.Value(QStringLiteral("Bemerk")).toString(), QStringLiteral("memo  "));

        t.Insert();
        t.SetValue(QStringLiteral("DATUM"), QDate(2024, 2, 29));
        t.SetValue(QStringLiteral("NR"), written);
        t.Post();
        // Post must bring the generated ID back into the record. The row inserted at the start
        // took 1, so the new one has to be higher.
        QVERIFY(t.Value(QStringLiteral("ID")).toLongLong() > 1);
        // The rows are read anew. The DATUM check below holds only if the table still stands on
        // the inserted record, because the first row has no DATUM.
        t.Refresh();
        QVERIFY(t.Locate(QStringLiteral("ID"), t.Value(QStringLiteral("ID"))));
        QCOMPARE(t.Value(QStringLiteral("DATUM")).toDateTime(), QDateTime(QDate(2024, 2, 29), QTime(0, 0)));
        QCOMPARE(t.Value(QStringLiteral("NR")), stored);
    }

    void tableEditsAndDeletes()
    {
        insertProbe(QStringLiteral("A"), QDateTime(QDate(2024, 1, 1), QTime(0, 0)));
        insertProbe(QStringLiteral("B"), QDateTime(QDate(2024, 1, 2), QTime(0, 0)));
        TzyqTable t;
        t.SetTableName(QStringLiteral("Probe"));
        QVERIFY_THROWS_EXCEPTION(DatabaseError, t.RecordCount());  // closed, no auto-open
        t.Open();
        // Locate ignores case: "b" finds the row whose NR is "B".
        QVERIFY(t.Locate(QStringLiteral("NR"), QStringLiteral("b")));
        // There is no call to Edit here. A successful lock must itself leave the record editable,
        // as SetValue and Post follow directly.
        QVERIFY(t.GetRecordLock(2, 1));
        t.SetValue(QStringLiteral("Default"), QStringLiteral("geändert"));
        t.Post();
        // the row vanished meanwhile: no lock
        t.First();
        // Deletes the row past the table object, which still shows it. The lock must therefore ask
        // the database and not rely on the rows already read.
        ExecSql(m_db->db(), QStringLiteral("DELETE FROM Probe WHERE NR = 'A'"));
        QVERIFY(!t.GetRecordLock(1, 1));
        t.Refresh();
        QCOMPARE(t.RecordCount(), 1);
        QCOMPARE(t.Value(QStringLiteral("Default")).toString(), QStringLiteral("geändert"));
        t.Delete();
        QCOMPARE(t.RecordCount(), 0);
        // Emptying a table that has no rows left is not an error; only the missing table below is.
        t.EmptyTable();
        DropTable(QStringLiteral("Probe"));
        QVERIFY_THROWS_EXCEPTION(DatabaseError, t.EmptyTable());  // errors pass on
    }

    void temporaryQueryBindsAndOrders()
    {
        // Odd days get "A" and even days "B": A on 1 and 3 March, B on 2 and 4 March.
        for (int i = 1; i <= 4; ++i)
            insertProbe(i % 2 ? QStringLiteral("A") : QStringLiteral("B"),
                        QDateTime(QDate(2024, 3, i), QTime(9, 0)));
        insertProbe(QStringLiteral("O'Neil"), QDateTime(QDate(2024, 3, 9), QTime(9, 0)));
        TzyqTemporary tmp;
        tmp.SetAutoTableName(true);
        tmp.SetSQL({QStringLiteral("SELECT NR, DATUM FROM Probe"),
                    QStringLiteral("WHERE (DATUM >= :von AND NR <> :nr) OR NR = :nr"),
                    QStringLiteral("ORDER BY NR, DATUM DESC")});
        tmp.Prepare();
        // Names are listed once each, in lower case and sorted: :nr appears twice in the SQL and
        // after :von, yet comes first. Access by name ignores case, as "NR" below shows.
        QCOMPARE(tmp.ParamNames(), (QStringList{"nr", "von"}));
        tmp.ParamByName(QStringLiteral("von")) = QDate(2024, 3, 2);
        // The apostrophe would end an SQL string literal if the value were pasted into the text,
        // so the row is found only if it is passed on correctly.
        tmp.ParamByName(QStringLiteral("NR")) = QStringLiteral("O'Neil");
        QVERIFY_THROWS_EXCEPTION(DatabaseError, tmp.ParamByName(QStringLiteral("fehlt")));
        tmp.Open();
        // The sort list is taken from the ORDER BY clause, including its direction.
        QCOMPARE(tmp.IdxList(), (QStringList{"NR", "DATUM DESC"}));
        QStringList rows;
        for (tmp.First(); !tmp.Eof(); tmp.Next())
            rows << tmp.Value(QStringLiteral("NR")).toString() + QLatin1Char(' ')
                        + tmp.Value(QStringLiteral("DATUM")).toDateTime().toString(QStringLiteral("d"));
        // The limit of 2 March drops only "A 1". O'Neil is excluded by the first condition and
        // comes in through the second. Within each NR the later date stands first, so B gives 4
        // before 2.
        QCOMPARE(rows, (QStringList{"A 3", "B 4", "B 2", "O'Neil 9"}));
        // the result is editable like a table
        tmp.First();
        QVERIFY(TableExists(tmp.TableName()));
        // The name is kept before Close, so the check afterwards doesn't depend on what TableName
        // returns then. Closing has to drop the table that was made for the result.
        const QString name = tmp.TableName();
        tmp.Close();
        QVERIFY(!TableExists(name));

        TzyqTemporary bad;
        bad.SetSQL({QStringLiteral("SELECT * FROM Fehlt")});
        // Prepare does not yet notice the missing table; the error comes with Open, which must
        // leave the object inactive.
        bad.Prepare();
        QVERIFY_THROWS_EXCEPTION(DatabaseError, bad.Open());
        QVERIFY(!bad.Active());
    }

    void temporaryTablesNeverReachPermanentOnes()
    {
        insertProbe(QStringLiteral("A"), QDateTime(QDate(2024, 3, 1), QTime(9, 0)));
        // a selection under the name of a permanent table is refused, the table stays
        TzyqTemporary named;
        // Written in lower case on purpose: the clash with Probe has to be noticed whatever the
        // case.
        named.SetTableName(QStringLiteral("probe"));
        named.SetSQL({QStringLiteral("SELECT NR FROM Probe")});
        named.Prepare();
        QVERIFY_THROWS_EXCEPTION(DatabaseError, named.Open());
        // Closing after the refused Open is the critical step: it must not drop a table that this
        // object didn't create.
        named.Close();
        // Asks for a permanent table in particular, because a temporary one of the same name would
        // satisfy TableExists.
        QVERIFY(m_db->dialect().permanentTableExists(m_db->db(), QStringLiteral("Probe")));

        // opened unprepared on the permanent table, then prepared and closed: nothing dropped
        TzyqTemporary opened;
        opened.SetTableName(QStringLiteral("Probe"));
        // Without SQL the object opens the named table itself. Setting a selection and preparing
        // it later must not make Close treat that table as its own result.
        opened.Open();
        QCOMPARE(opened.RecordCount(), 1);
        opened.SetSQL({QStringLiteral("SELECT NR FROM Probe")});
        opened.Prepare();
        opened.Close();
        QVERIFY(m_db->dialect().permanentTableExists(m_db->db(), QStringLiteral("Probe")));
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM Probe")), 1);
    }

    void temporaryNamesExpressionsAndKeepsEveryOrder_data()
    {
        QTest::addColumn<QString>("orderBy");
        QTest::addColumn<QStringList>("rows");  // NR:count
        // The test inserts A twice, B three times and C once. Position 2 is the count, so
        // descending order gives B:3, A:2, C:1.
        QTest::newRow("by position") << "ORDER BY 2 DESC, 1" << QStringList{"B:3", "A:2", "C:1"};
        QTest::newRow("by expression") << "ORDER BY count(*), NR DESC" << QStringList{"C:1", "A:2", "B:3"};
        QTest::newRow("by alias") << "ORDER BY NR DESC" << QStringList{"C:1", "B:3", "A:2"};
        QTest::newRow("by expression of a column") << "ORDER BY lower(NR) DESC" << QStringList{"C:1", "B:3", "A:2"};
    }
    void temporaryNamesExpressionsAndKeepsEveryOrder()
    {
        QFETCH(QString, orderBy);
        QFETCH(QStringList, rows);
        for (const char* nr : {"A", "B", "B", "C", "B", "A"})
            insertProbe(QString::fromLatin1(nr), QDateTime(QDate(2024, 3, 1 + int(count(QStringLiteral("SELECT COUNT(*) FROM Probe")))), QTime(9, 0)));
        TzyqTemporary tmp;
        tmp.SetAutoTableName(true);
        tmp.SetSQL({QStringLiteral("SELECT NR, count(*) FROM Probe GROUP BY NR"), orderBy});
        tmp.Prepare();
        tmp.Open();
        QCOMPARE(tmp.Fields().size(), 2);
        // count(*) has no name of its own, so the result column is named after its position, the
        // second.
        QCOMPARE(tmp.Fields()[1].name.toLower(), QStringLiteral("column2"));
        QStringList got;
        // Reads the rows as the table delivers them. The order must survive even where it rests on
        // an expression that is no column of the result, such as lower(NR).
        for (tmp.First(); !tmp.Eof(); tmp.Next())
            got << tmp.Value(QStringLiteral("NR")).toString() + QLatin1Char(':')
                       + QString::number(tmp.Value(QStringLiteral("Column2")).toLongLong());
        QCOMPARE(got, rows);
    }

    void postFindsTheRowByTheTablesKey()
    {
        for (const QString& sql : m_db->dialect().createTableStatements(kSteuer, false))
            ExecSql(m_db->db(), sql);
        // Both rows have ID 5 and differ only in RecordID. An update that searched by ID would
        // change both, and the count below would be 2 instead of 1.
        ExecSql(m_db->db(), QStringLiteral("INSERT INTO Steuer (ID, Wert) VALUES (5, 'a'), (5, 'b')"));
        TzyqTable t;
        t.SetTableName(QStringLiteral("Steuer"));
        t.Open();
        QCOMPARE(t.KeyField().toLower(), QStringLiteral("recordid"));
        t.Edit();
        t.SetValue(QStringLiteral("Wert"), QStringLiteral("neu"));
        t.Post();
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM Steuer WHERE Wert = 'neu'")), 1);

        // the row is gone meanwhile: the post fails and the record stays in edit state
        t.Next();
        t.Edit();
        t.SetValue(QStringLiteral("Wert"), QStringLiteral("weg"));
        ExecSql(m_db->db(), QStringLiteral("DELETE FROM Steuer WHERE Wert = 'b'"));
        // An UPDATE that matches no row is no error to the database, so Post has to notice by
        // itself that nothing was written. The typed value must stay available afterwards.
        QVERIFY_THROWS_EXCEPTION(DatabaseError, t.Post());
        QCOMPARE(t.state(), TzyqTable::State::Edit);
        QCOMPARE(t.Value(QStringLiteral("Wert")).toString(), QStringLiteral("weg"));
        t.Cancel();

        // a key the program fills is written like a value; a changed key finds the old row
        for (const QString& sql : m_db->dialect().createTableStatements(kOrdner, false))
            ExecSql(m_db->db(), sql);
        TzyqTable o;
        o.SetTableName(QStringLiteral("Ordner"));
        o.Open();
        o.Insert();
        o.SetValue(QStringLiteral("ID"), 7);
        o.SetValue(QStringLiteral("NAME"), QStringLiteral("sieben"));
        o.Post();
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM Ordner WHERE ID = 7")), 1);
    }

    void bothEnginesRefuseTheSameTexts_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("stored");
        QTest::addColumn<int>("kind");
        // NR holds 10 characters. The kind is compared only for refused texts, so it is 0 in the
        // rows that are stored.
        QTest::newRow("full width") << QStringLiteral("1234567890") << true << 0;
        // Ten characters, but twenty bytes in UTF-8: the width must be counted in characters.
        QTest::newRow("umlauts count as one") << QStringLiteral("ÄÖÜäöüßÄÖÜ") << true << 0;
        QTest::newRow("one over the width") << QStringLiteral("12345678901") << false << int(DbErrorKind::ValueTooLong);
        // The text is put together with QChar(0), and with five characters it is well within the
        // width, so only the NUL can be the reason for the refusal.
        QTest::newRow("NUL character") << QStringLiteral("ab") + QChar(0) + QStringLiteral("cd") << false
                                       << int(DbErrorKind::Other);
    }
    void bothEnginesRefuseTheSameTexts()
    {
        QFETCH(QString, text);
        QFETCH(bool, stored);
        QFETCH(int, kind);
        // One body serves both outcomes: an accepted text must be expected as stored and read back
        // unchanged, a refused one must be expected as refused and carry the right kind.
        try {
            insertProbe(text, QDateTime(QDate(2024, 1, 1), QTime(0, 0)));
            QVERIFY(stored);
            QSqlQuery q = PrepareQuery(m_db->db(), QStringLiteral("SELECT NR FROM Probe"));
            ExecQuery(q);
            QVERIFY(q.next());
            QCOMPARE(q.value(0).toString(), text);
        } catch (const DatabaseError& e) {
            QVERIFY2(!stored, qPrintable(e.message()));
            QCOMPARE(int(e.kind()), kind);
            if (text.contains(QChar(0)))
                QVERIFY(e.message().contains(QStringLiteral("NUL")));
        }
        // A refused text must not leave a row behind, not even a shortened one.
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM Probe")), stored ? 1 : 0);
        // a column added later holds its width too
        ExecSql(m_db->db(), QStringLiteral("ALTER TABLE Probe ADD COLUMN %1")
                                .arg(m_db->dialect().columnDefinition(QStringLiteral("Extra"), ColumnType::Varchar, 3, false)));
        try {
            ExecSql(m_db->db(), QStringLiteral("INSERT INTO Probe (NR, Extra) VALUES ('x', 'abcd')"));
            QFAIL("a text over the width was stored");
        } catch (const DatabaseError& e) {
            QCOMPARE(e.kind(), DbErrorKind::ValueTooLong);
        }
    }

    void catalogueAnswersForTheProgramsOwnObjects()
    {
        QVERIFY(!FunctionExists(QStringLiteral("upper")));  // a built-in of both engines
        QVERIFY(!FunctionExists(QStringLiteral("length")));
        QVERIFY(!FunctionExists(QStringLiteral("Unbekannt")));
        QVERIFY(UserExists(m_db->params().user));
        // The names are joined before the compare, so a second key column would fail too: "ID,NR"
        // is not "ID".
        QVERIFY(m_db->dialect().primaryKeyColumns(m_db->db(), QStringLiteral("Probe"))
                    .join(QLatin1Char(',')).compare(QStringLiteral("ID"), Qt::CaseInsensitive) == 0);
    }

    void copiedStructureKeepsAPlainPrimaryKey()
    {
        // Ordner has a key that is a plain integer and no identity, so the copy can't get its key
        // from the identity column and has to carry it over separately.
        for (const QString& sql : m_db->dialect().createTableStatements(kOrdner, false))
            ExecSql(m_db->db(), sql);
        CopyTableStructure(QStringLiteral("Ordner"), {}, QStringLiteral("OrdnerKopie"), {});
        const QStringList key = m_db->dialect().primaryKeyColumns(m_db->db(), QStringLiteral("OrdnerKopie"));
        QCOMPARE(key.size(), 1);
        QCOMPARE(key.first().toLower(), QStringLiteral("id"));
        ExecSql(m_db->db(), QStringLiteral("INSERT INTO OrdnerKopie (ID, NAME) VALUES (1, 'a')"));
        // The key must not only be listed in the catalogue but also hold: the second row with ID 1
        // is refused.
        QVERIFY_THROWS_EXCEPTION(DatabaseError,
                                 ExecSql(m_db->db(), QStringLiteral("INSERT INTO OrdnerKopie (ID, NAME) VALUES (1, 'b')")));
    }

    void copiedStructureKeepsColumnsAndIndexes()
    {
        CopyTableStructure(QStringLiteral("Probe"), {}, QStringLiteral("Kopie"), {});
        CopyTableStructure(QStringLiteral("Probe"), {}, QStringLiteral("Kopie"), {});  // replaces
        const auto columns = m_db->dialect().tableColumns(m_db->db(), QStringLiteral("Kopie"));
        // All six columns of kProbe are expected, as init creates the mobile one too. Type and
        // width are sampled, and the index count shows that the second copy didn't double
        // anything.
        QCOMPARE(columns.size(), 6);
        QCOMPARE(columns[0].type, ColumnType::Identity);
        QCOMPARE(columns[1].size, 10);
        QCOMPARE(m_db->dialect().tableIndexes(m_db->db(), QStringLiteral("Kopie")).size(), 2);
    }

    void catalogueKeepsPasswordsScrambledInAPrivateFile()
    {
        DbCatalogEntry e;
        e.name = QStringLiteral("Server1");
        e.engine = DbEngine::Postgres;
        e.host = QStringLiteral("db.example");
        e.database = QStringLiteral("varodan");
        e.password = QStringLiteral("geheim");
        SaveDbCatalogEntry(e);
        QFile file(DbCatalogFileName());
        QVERIFY(file.open(QIODevice::ReadOnly));
        QVERIFY(!file.readAll().contains("geheim"));
        // Only the read bits for group and others are looked at; both must be off.
        QCOMPARE(file.permissions() & (QFile::ReadGroup | QFile::ReadOther), QFile::Permissions{});
        // Saved as "Server1" and found as "server1". The password must come back in plain form, so
        // what the file holds has to be reversible.
        const auto read = FindDbCatalogEntry(QStringLiteral("server1"));
        QVERIFY(read);
        QCOMPARE(read->password, QStringLiteral("geheim"));
        // no built-in login: a missing role and password are left to libpq's own sources
        e.password.clear();
        SaveDbCatalogEntry(e);
        // Saving under the same name replaced the entry, now without a password. The two checks
        // below need a state without a login, so they stand before this class's first SetDbLogin.
        ConnectionParams p = ConnectionParamsOf(*FindDbCatalogEntry(e.name));
        QVERIFY(p.user.isEmpty());
        QVERIFY(p.password.isEmpty());
        SetDbLogin(QStringLiteral("buero"), QStringLiteral("zweites"));  // the login fills them
        p = ConnectionParamsOf(*FindDbCatalogEntry(e.name));
        QCOMPARE(p.user, QStringLiteral("buero"));
        QCOMPARE(p.password, QStringLiteral("zweites"));
        RemoveDbCatalogEntry(e.name);
        QVERIFY(!DatabaseExists(e.name));
    }

    // Names are trimmed on save and found again; sections of settings are no database names.
    void catalogueNamesAreTrimmedAndChecked_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("saved");  // empty: refused
        // Only the outer blanks go; the one inside the name stays.
        QTest::newRow("blanks around") << " Büro 2 " << "Büro 2";
        // Becomes "Login" once trimmed, so the check has to look at the trimmed name and not at
        // the one passed in.
        QTest::newRow("login") << "Login " << "";
        QTest::newRow("server") << "server" << "";
        QTest::newRow("bracket") << "a]b" << "";
        QTest::newRow("line break") << "a\nb" << "";
        // The NUL is inserted through arg, because a C string literal would be cut off at that
        // point.
        QTest::newRow("nul") << QStringLiteral("a%1b").arg(QChar(0)) << "";
        QTest::newRow("blank") << "  " << "";
    }
    void catalogueNamesAreTrimmedAndChecked()
    {
        QFETCH(QString, name);
        QFETCH(QString, saved);
        // The login gets another password than the entry. The check at the end shows that saving
        // an entry, refused or not, leaves the login's password alone.
        SetDbLogin(QStringLiteral("admin"), QStringLiteral("geheim"));
        DbCatalogEntry e;
        e.name = name;
        e.path = QStringLiteral("/daten/x.db");
        e.password = QStringLiteral("anderes");
        if (saved.isEmpty()) {
            QVERIFY_THROWS_EXCEPTION(DatabaseError, SaveDbCatalogEntry(e));
        } else {
            SaveDbCatalogEntry(e);
            QCOMPARE(FindDbCatalogEntry(saved).value().name, saved);
            // The lookup trims as well, so the name as typed, blanks included, finds the entry.
            QVERIFY(FindDbCatalogEntry(name));
        }
        QCOMPARE(DbLoginPassword(), QStringLiteral("geheim"));
        QVERIFY(!FindDbCatalogEntry(QStringLiteral("Login")));
    }

    // A catalogue that is a symbolic link is not written through (its target stays as it is).
    void catalogueIsNotWrittenThroughALink()
    {
        const QString file = DbCatalogFileName();
        const QString target = file + QStringLiteral(".ziel");
        // The catalogue file must already exist here, and the tests above write it. It is moved
        // aside and a link put in its place, so the usual path now leads to the target.
        QVERIFY(QFile::rename(file, target));
        QVERIFY(QFile::link(target, file));
        // Read inside a lambda so that the file is closed again before the save is tried.
        const QByteArray before = [&] {
            QFile f(target);
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        }();
        DbCatalogEntry e;
        e.name = QStringLiteral("Umweg");
        QVERIFY_THROWS_EXCEPTION(DatabaseError, SaveDbCatalogEntry(e));
        QFile f(target);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), before);
        // Removes the link, not its target. It has to go first, because QFile::rename does not
        // overwrite an existing file.
        QFile::remove(file);
        QVERIFY(QFile::rename(target, file));
    }

    // A holder that paused past the stale time and was taken over knows it: never two holders.
    void appLockIsNeverHeldTwice()
    {
        // The rival needs a connection of its own: an advisory lock of PostgreSQL belongs to the
        // session, and the same session could take it again.
        const QString otherName = ThreadConnectionName(QStringLiteral("applock-other"));
        QSqlDatabase other = OpenConnection(m_db->params(), otherName);
        {
            // The inner block makes both locks end before the second connection is closed.
            TAppLock first(m_db->db(), QStringLiteral("Rechnen"));
            TAppLock second(other, QStringLiteral("Rechnen"));
            QVERIFY(first.TryAcquire());
            QVERIFY(first.Refresh());
            QVERIFY(!second.TryAcquire());
            // the holder pauses past the stale time (its heartbeat ages where there is one)
            if (m_db->dialect().tableExists(m_db->db(), QStringLiteral("AppLocks")))
                ExecQuery(m_db->db(), QStringLiteral("UPDATE AppLocks SET Heartbeat = :h"),
                          {{QStringLiteral(":h"), QStringLiteral("2000-01-01 00:00:00")}});
            // Either result is right. Where the heartbeat was aged the second may take over; where
            // no such table exists the first simply keeps the lock. The checks below only demand
            // that the two never agree.
            const bool taken = second.TryAcquire();
            const bool kept = first.Refresh();
            QCOMPARE(kept, !taken);
            // A first holder that lost the lock must not get it back while the second has it; one
            // that kept it may ask again and succeed.
            QCOMPARE(first.TryAcquire(), !taken);
            QVERIFY(first.Held() != second.Held());
        }
        // Qt regards a connection as in use while a QSqlDatabase copy of it lives, so the handle
        // is emptied before the connection is closed by name.
        other = QSqlDatabase();
        CloseConnection(otherName);
    }
};

// The Q_OBJECT class is declared in a source file and not in a header, so the code moc generates
// is included below, where the class is already known.
VARODAN_TEST_GUILESS_MAIN(TestEngineLayer)
#include "tst_EngineLayer.moc"
