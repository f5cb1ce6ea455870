/*
 * Saves lists of logging rules as database triggers, changes rows and reads back what arrived in
 * Logging. The table registry, user name and message recorder are set once for the class, while
 * init rebuilds the tables before each test and each data row, so no rule or log entry carries
 * over. Projekte also has a rounding trigger that is not a logging rule; several tests use it to
 * show that saving leaves foreign triggers alone. The grid test works on a list in memory and does
 * not save it.
 */
#include "ConnectionFactory.h"
#include "DatabaseError.h"
#include "EDBUtils.h"
#include "LoggingTriggers.h"
#include "MessageBoxRecorder.h"
#include "MessageDlg.h"
#include "ProgramInfo.h"
#include "SchemaObjects.h"
#include "SchemaTables.h"
#include "SqlDialect.h"
#include "SqlExec.h"
#include "TableList.h"
#include "TestDatabase.h"
#include "TestMain.h"
#include "TriggerGrid.h"
#include "TriggerWork.h"

#include <QDateTime>
#include <QSqlQuery>
#include <QTest>

// Logging rules on both engines: what the triggers write into Logging, how a list of rules is
// brought into the database, and the GUI-free logic of their grid.
class TestTriggerWork final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void init();

    void roundTrip();
    void loggedValues_data();
    void loggedValues();
    void checkTrigger_data();
    void checkTrigger();
    void refusedSaves();
    void sameTrigger();
    void grid();

private:
    QSqlDatabase db() const { return m_tdb.db(); }
    void createTable(const char* name, bool withTrigger = false);
    TTrigger* addRule(TTriggerList& list, const QString& name, const QString& table, const QString& field,
                      TTriggerAction action, bool enabled = true);
    int count(const QString& sql) const;

    TestDatabase m_tdb;
    // Collects the messages that would otherwise appear as dialogs. Tests check that it is empty
    // where the code has to report a fault through its return value instead.
    QStringList m_messages;
    int m_answer = mrYes;
    TMsgDlgPresenter m_oldPresenter;
};

void TestTriggerWork::initTestCase()
{
    SetProgramVariantFlags(EditionPellix);
    VARODAN_CREATE_TEST_DB(m_tdb);
    BuildTableList();
    // Longer than the 20 characters expected in Logging, so loggedValues also shows that the user
    // name is cut: Anna_mit_einem_sehr_ is what remains.
    SetApplicationUser(QStringLiteral("Anna_mit_einem_sehr_langen_Namen"));
    // No dialog may wait for a click during the run. The previous presenter is kept, because the
    // recorder works with members of this object and has to be replaced before the object goes
    // away.
    m_oldPresenter = SetMsgDlgPresenter(RecordMessages(m_messages, m_answer));
}

void TestTriggerWork::cleanupTestCase()
{
    SetMsgDlgPresenter(m_oldPresenter);
    FreeTableList();
}

// The stored triggers can be created only once their table exists. init therefore passes
// withTrigger with the last table, when the others are already there.
void TestTriggerWork::createTable(const char* name, bool withTrigger)
{
    for (const QString& sql : m_tdb.dialect().createTableStatements(*FindTableDef(QString::fromLatin1(name)), true))
        ExecSql(db(), sql);
    if (withTrigger)
        CreateStoredTriggers(db(), EditionPellix);
}

void TestTriggerWork::init()
{
    m_messages.clear();
    m_answer = mrYes;
    // Dropping a table takes its triggers with it, which removes the rules saved by the test
    // before.
    for (const QString& table : m_tdb.dialect().tableNames(db()))
        DropTable(db(), table);
    createTable("Zeiten");
    createTable("Kostenstellen");
    createTable("Logging");
    createTable("Projekte", true);  // with its rounding trigger
}

// The list creates the rule and the returned pointer refers to the entry in it. Nothing reaches
// the database before SaveToDB.
TTrigger* TestTriggerWork::addRule(TTriggerList& list, const QString& name, const QString& table,
                                   const QString& field, TTriggerAction action, bool enabled)
{
    TTrigger* t = list.Add();
    t->SetName(name);
    t->SetTablename(table);
    t->SetFieldname(field);
    t->SetAction(action);
    t->SetEnabled(enabled);
    return t;
}

int TestTriggerWork::count(const QString& sql) const
{
    QSqlQuery q = ExecQuery(db(), sql);
    return q.next() ? q.value(0).toInt() : -1;
}

// Saved rules load back as they were; a save of the loaded list changes nothing; a renamed
// rule is dropped and created, a disabled one rewritten and reloaded disabled, a removed one
// dropped; the rounding trigger of Projekte is never touched.
void TestTriggerWork::roundTrip()
{
    TTriggerList list;
    addRule(list, "Anzahl", "Zeiten", "ANZAHL", taUpdate);
    addRule(list, "Personal", "Kostenstellen", "Personal", taUpdate);
    addRule(list, "Geloescht", "Zeiten", "", taDelete);
    addRule(list, "Besch", "Projekte", "PROJ_BESCH", taUpdate, false);
    TTriggerSaveResult r = list.SaveToDB();
    // The disabled rule is counted too: it is stored in the database like the others, or it could
    // not be loaded back.
    QCOMPARE(r.created, 4);

    TTriggerList loaded;
    loaded.LoadFromDB();
    QCOMPARE(loaded.Count(), 4);
    for (int i = 0; i < list.Count(); ++i) {
        const TTrigger* mine = list.Item(i);
        // Matched by name and table, not by position, as the database need not return the rules in
        // the order they were added.
        const TTrigger* back = loaded.FindTrigger(mine->Name(), mine->Tablename());
        QVERIFY2(back, qPrintable(mine->Name()));
        QVERIFY2(!back->HasChanged(*mine), qPrintable(mine->Name() + " " + back->Name() + " " + back->Tablename()
                                                       + " " + back->Fieldname()));
    }
    r = loaded.SaveToDB();
    // Comparing the sum with 0 suffices, since none of the three counts can be negative.
    QCOMPARE(r.created + r.rewritten + r.dropped, 0);

    loaded.FindTrigger("Anzahl", "Zeiten")->SetName("Menge");
    loaded.FindTrigger("Personal", "Kostenstellen")->SetEnabled(false);
    loaded.Remove(loaded.FindTrigger("Geloescht", "Zeiten"));
    r = loaded.SaveToDB();
    QCOMPARE(r.created, 1);
    QCOMPARE(r.rewritten, 1);
    // The two are the old name Anzahl, left behind by the renaming, and the removed Geloescht.
    // Besch was not changed and appears in none of the counts.
    QCOMPARE(r.dropped, 2);

    TTriggerList again;
    again.LoadFromDB();
    QCOMPARE(again.Count(), 3);
    QVERIFY(again.FindTrigger("Menge", "Zeiten"));
    QVERIFY(!again.FindTrigger("Anzahl", "Zeiten"));
    QVERIFY(!again.FindTrigger("Personal", "Kostenstellen")->Enabled());
    QVERIFY(!again.FindTrigger("Besch", "Projekte")->Enabled());
    QVERIFY(DBTriggerExists(QStringLiteral("Projekte"), QStringLiteral("BeforeUpdate")));

    // an empty list drops every logging trigger and nothing else
    TTriggerList none;
    // Menge, Personal and Besch are still stored. This list was never loaded, so SaveToDB compares
    // with the database itself and not with an earlier state of the list.
    QCOMPARE(none.SaveToDB().dropped, 3);
    // Loading replaces the contents: the three rules from the earlier load must not remain.
    again.LoadFromDB();
    QCOMPARE(again.Count(), 0);
    QVERIFY(DBTriggerExists(QStringLiteral("Projekte"), QStringLiteral("BeforeUpdate")));
}

void TestTriggerWork::loggedValues_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("field");
    QTest::addColumn<int>("action");
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<QString>("column");   // the row's column set before and changed
    QTest::addColumn<QVariant>("before");
    QTest::addColumn<QVariant>("after");   // invalid: the row is deleted
    QTest::addColumn<QString>("kind");     // Logging's value columns; empty: nothing logged
    QTest::addColumn<QVariant>("oldValue");
    QTest::addColumn<QVariant>("newValue");

    // A null that still has a type, so isValid() is true. loggedValues can thus tell an update to
    // null from the plain QVariant() that stands for a deletion.
    const QVariant nullText{QMetaType(QMetaType::QString)};
    // Longer than the 50 characters expected in Logging; the table column itself takes the full
    // text.
    const QString long80 = QString(80, QLatin1Char('x'));
    const QDateTime d1(QDate(2024, 1, 2), QTime(0, 0));
    const QDateTime d2(QDate(2024, 3, 4), QTime(0, 0));
    QTest::newRow("float") << "Zeiten" << "ANZAHL" << int(taUpdate) << true << "ANZAHL"
                           << QVariant(1.5) << QVariant(2.25) << "Float" << QVariant(1.5) << QVariant(2.25);
    // Logging gets a Boolean as a number in its integer columns, 0 for no and 1 for yes.
    QTest::newRow("boolean") << "Kostenstellen" << "Personal" << int(taUpdate) << true << "Personal"
                             << QVariant(false) << QVariant(true) << "Integer" << QVariant(0) << QVariant(1);
    QTest::newRow("date") << "Kostenstellen" << "EintrDat" << int(taUpdate) << true << "EintrDat"
                          << QVariant(d1) << QVariant(d2) << "Date" << QVariant(d1) << QVariant(d2);
    QTest::newRow("text from null") << "Zeiten" << "BEZEICH" << int(taUpdate) << true << "BEZEICH"
                                    << nullText << QVariant("neu") << "String" << nullText << QVariant("neu");
    QTest::newRow("text to null") << "Zeiten" << "BEZEICH" << int(taUpdate) << true << "BEZEICH"
                                  << QVariant("alt") << nullText << "String" << QVariant("alt") << nullText;
    QTest::newRow("long text cut") << "Projekte" << "PROJ_BESCH" << int(taUpdate) << true << "PROJ_BESCH"
                                   << QVariant("kurz") << QVariant(long80) << "String" << QVariant("kurz")
                                   << QVariant(long80.left(50));
    QTest::newRow("unchanged") << "Zeiten" << "BEZEICH" << int(taUpdate) << true << "BEZEICH"
                               << QVariant("gleich") << QVariant("gleich") << "" << QVariant() << QVariant();
    QTest::newRow("disabled") << "Zeiten" << "ANZAHL" << int(taUpdate) << false << "ANZAHL"
                              << QVariant(1.0) << QVariant(2.0) << "" << QVariant() << QVariant();
    // The rule watches ANZAHL, so an update that changes BEZEICH in the same row must leave no
    // entry.
    QTest::newRow("other column") << "Zeiten" << "ANZAHL" << int(taUpdate) << true << "BEZEICH"
                                  << QVariant("a") << QVariant("b") << "" << QVariant() << QVariant();
    // The rounding trigger turns 2.346 into 2.35. The log must hold the rounded value, and the two
    // triggers together must produce one entry, not one for each value.
    QTest::newRow("rounded sum once") << "Projekte" << "AUFTR_SUM" << int(taUpdate) << true << "AUFTR_SUM"
                                      << QVariant(1.0) << QVariant(2.346) << "Float" << QVariant(1.0) << QVariant(2.35);
    // A delete rule names no field; the table's key column is logged instead, with the same value
    // as old and new. The quote in V'1 has to arrive unchanged.
    QTest::newRow("delete logs the key") << "Zeiten" << "" << int(taDelete) << true << "VORG_NR"
                                         << QVariant("V'1") << QVariant() << "String" << QVariant("V'1") << QVariant("V'1");
    QTest::newRow("delete of a project") << "Projekte" << "" << int(taDelete) << true << "PROJ_NR"
                                          << QVariant("P1") << QVariant() << "String" << QVariant("P1") << QVariant("P1");
}

void TestTriggerWork::loggedValues()
{
    QFETCH(QString, table);
    QFETCH(QString, field);
    QFETCH(int, action);
    QFETCH(bool, enabled);
    QFETCH(QString, column);
    QFETCH(QVariant, before);
    QFETCH(QVariant, after);
    QFETCH(QString, kind);
    QFETCH(QVariant, oldValue);
    QFETCH(QVariant, newValue);

    TTriggerList list;
    addRule(list, "Log", table, field, TTriggerAction(action), enabled);
    // The rule must be valid first; otherwise an empty Logging could come from a faulty rule and
    // the rows that expect no entry would pass for the wrong reason.
    QVERIFY2(list.CheckTrigger().isEmpty(), qPrintable(list.CheckTrigger()));
    list.SaveToDB();

    const SqlDialect& d = m_tdb.dialect();
    // The insert happens after the rule is saved and must not be logged itself, because exactly
    // one entry is allowed at the end. The returned id identifies the row for the change and for
    // the RecordID check.
    const qint64 id = [&] {
        QSqlQuery ins = PrepareQuery(db(), QStringLiteral("INSERT INTO %1 (%2) VALUES (:v)%3")
                                               .arg(table, column, d.returning(QStringLiteral("ID"))));
        d.bindValue(ins, QStringLiteral(":v"), before);
        return ExecInsertReturningId(ins);
    }();
    // A null of type text is valid and leads to the update; an invalid value leads to the
    // deletion.
    if (after.isValid())
        ExecQuery(db(), QStringLiteral("UPDATE %1 SET %2 = :v WHERE ID = :id").arg(table, column),
                  {{":v", after}, {":id", id}});
    else
        ExecQuery(db(), QStringLiteral("DELETE FROM %1 WHERE ID = :id").arg(table), {{":id", id}});

    QSqlQuery q = ExecQuery(db(), QStringLiteral(
        "SELECT Tablename, Fieldname, RecordID, Action, Username, DateTime, OldStringValue, NewStringValue, "
        "OldIntegerValue, NewIntegerValue, OldFloatValue, NewFloatValue, OldDateValue, NewDateValue FROM Logging"));
    if (kind.isEmpty()) {
        QVERIFY(!q.next());
        return;
    }
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toString(), table);
    // For a delete rule field is empty and the key column is expected. Both sides are upper-cased
    // because only the name matters here, not its spelling.
    QCOMPARE(q.value(1).toString().toUpper(), (field.isEmpty() ? column : field).toUpper());
    QCOMPARE(q.value(2).toLongLong(), id);
    // Logging stores 1 for an update and 0 for a deletion.
    QCOMPARE(q.value(3).toInt(), after.isValid() ? 1 : 0);
    QCOMPARE(q.value(4).toString(), QStringLiteral("Anna_mit_einem_sehr_"));
    QVERIFY(!q.value(5).isNull());
    // Position of the old value in the SELECT above, the new one following it. For Float this is
    // 10, so columns 10 and 11 are compared and the pairs at 6, 8 and 12 must be null.
    const int first = kind == "String" ? 6 : kind == "Integer" ? 8 : kind == "Float" ? 10 : 12;
    for (int i = 6; i < 14; i += 2) {
        const QVariant o = q.value(i);
        const QVariant n = q.value(i + 1);
        if (i != first) {
            QVERIFY2(o.isNull() && n.isNull(), qPrintable(QString::number(i)));
            continue;
        }
        for (const auto& [got, expected] : {std::pair{o, oldValue}, std::pair{n, newValue}}) {
            // Null is tested first because the conversions below would turn it into 0 or an empty
            // text, and a missing value could pass as a real one.
            if (expected.isNull())
                QVERIFY2(got.isNull(), qPrintable(got.toString()));
            else if (kind == "Date")
                QCOMPARE(SqlDialect::toDateTime(got), expected.toDateTime());
            else if (kind == "Float")
                QCOMPARE(got.toDouble(), expected.toDouble());
            else
                QCOMPARE(got.toString(), expected.toString());
        }
    }
    QVERIFY2(!q.next(), "one change, one row");
}

// Written as short texts that checkTrigger splits at the bars. An empty fault means the list may
// be saved.
void TestTriggerWork::checkTrigger_data()
{
    QTest::addColumn<QStringList>("rules");  // "name|table|field|u or d"
    QTest::addColumn<QString>("fault");
    QTest::newRow("fine") << QStringList{"A|Zeiten|ANZAHL|u", "B|Zeiten||d"} << "";
    // Both rules are faulty, the second for its missing name. The answer has to describe the
    // first.
    QTest::newRow("first fault in list order") << QStringList{"A|Zeiten||u", "|Zeiten||d"} << "Feld fehlt";
    QTest::newRow("no name") << QStringList{"|Zeiten|ANZAHL|u"} << "Name fehlt";
    QTest::newRow("no table") << QStringList{"A|||d"} << "Tabelle fehlt";
    QTest::newRow("name not an identifier") << QStringList{"A b|Zeiten||d"} << "Ungültiger Name: A b";
    QTest::newRow("table not registered") << QStringList{"A|IniData||d"} << "Tabelle unbekannt: IniData";
    QTest::newRow("column not in the catalogue") << QStringList{"A|Zeiten|Gibtsnicht|u"} << "Feld unbekannt: Gibtsnicht";
    // The field is compared as a whole with the catalogue, so a column name with anything appended
    // counts as unknown.
    QTest::newRow("injected column") << QStringList{"A|Zeiten|ANZAHL\" OR 1|u"} << "Feld unbekannt: ANZAHL\" OR 1";
    // A deletion is logged by its key, so a table without a key column cannot have a delete rule.
    QTest::newRow("no key column") << QStringList{"A|Gruppen||d"} << "Tabelle ohne Schlüsselfeld";
    // Names must differ within a table regardless of case, even if one rule is for deletions and
    // the other for updates.
    QTest::newRow("name twice") << QStringList{"A|Zeiten||d", "a|Zeiten|ANZAHL|u"} << "Name doppelt: a";
}

void TestTriggerWork::checkTrigger()
{
    QFETCH(QStringList, rules);
    QFETCH(QString, fault);
    TTriggerList list;
    for (const QString& r : rules) {
        // split keeps empty parts by default, so "A|||d" still gives four: the name, two empty
        // texts and the action in p[3].
        const QStringList p = r.split(QLatin1Char('|'));
        addRule(list, p[0], p[1], p[2], p[3] == "u" ? taUpdate : taDelete);
    }
    QCOMPARE(list.CheckTrigger(), fault);
    QVERIFY(m_messages.isEmpty());  // the window says the fault, not the list
}

// Nothing is changed when a save cannot be done whole.
void TestTriggerWork::refusedSaves()
{
    TTriggerList list;
    addRule(list, "Anzahl", "Zeiten", "ANZAHL", taUpdate);
    // The name is unique within the list; the conflict shows only against the triggers already
    // present in the database.
    addRule(list, "BeforeUpdate", "Projekte", "PROJ_BESCH", taUpdate);  // the rounding trigger's name
    QVERIFY_THROWS_EXCEPTION(VarodanError, list.SaveToDB());
    TTriggerList loaded;
    loaded.LoadFromDB();
    // The rule Anzahl had nothing wrong with it and comes first, yet it must not be stored either.
    QCOMPARE(loaded.Count(), 0);
    QVERIFY(DBTriggerExists(QStringLiteral("Projekte"), QStringLiteral("BeforeUpdate")));

    // Takes out the conflicting rule, so the next failure can be due to the missing Logging table
    // alone.
    list.Remove(list.Item(1));
    DropTable(db(), QStringLiteral("Logging"));
    QVERIFY_THROWS_EXCEPTION(DatabaseError, list.SaveToDB());
    loaded.LoadFromDB();
    QCOMPARE(loaded.Count(), 0);
    // the user's own update still works
    ExecSql(db(), QStringLiteral("INSERT INTO Zeiten (ANZAHL) VALUES (1)"));
    // A trigger left on Zeiten would try to write into the dropped Logging table and make this
    // statement fail.
    ExecSql(db(), QStringLiteral("UPDATE Zeiten SET ANZAHL = 2"));
}

void TestTriggerWork::sameTrigger()
{
    TTriggerList list;
    addRule(list, "A", "Zeiten", "ANZAHL", taUpdate);
    addRule(list, "B", "Zeiten", "", taDelete);
    TTrigger sameColumn, otherColumn, deleteOther;
    sameColumn.SetTablename("Zeiten");
    sameColumn.SetFieldname("ANZAHL");
    sameColumn.SetAction(taUpdate);
    otherColumn = sameColumn;
    otherColumn.SetFieldname("BEZEICH");
    // No action is set, so this rule has the initial one, which is deletion. It matches rule B
    // although their fields differ, because the field plays no part in a delete rule; update rules
    // have to agree in it.
    deleteOther.SetTablename("Zeiten");
    deleteOther.SetFieldname("BEZEICH");
    QVERIFY(list.TriggerExists(sameColumn));
    QVERIFY(!list.TriggerExists(otherColumn));
    QVERIFY(list.TriggerExists(deleteOther));
    // Name and table are found in any case, and the result is the list's own entry.
    QVERIFY(list.FindTrigger("a", "ZEITEN") == list.Item(0));
}

void TestTriggerWork::grid()
{
    TTriggerList list;
    TTriggerGrid grid;
    grid.SetTriggerList(&list);
    // Row 0 is the header, so the rule in row 1 is item 0 of the list. An empty list still shows
    // one row, to which no rule belongs.
    QCOMPARE(grid.RowCount(), 2);  // header and one empty row
    QVERIFY(!grid.RuleAt(1));
    QCOMPARE(grid.CellText(0, TTriggerGrid::ColTable), QStringLiteral("Tabelle"));

    // The first rule takes the place of the empty row: its row number is 1 and the count stays 2.
    // The second one, added further down, makes the grid grow to 3.
    QCOMPARE(grid.AppendRow(), 1);
    QCOMPARE(grid.RowCount(), 2);
    QCOMPARE(grid.CellText(1, TTriggerGrid::ColAction), QStringLiteral("Löschen"));
    QVERIFY(grid.CellChecked(1));
    // A new rule starts as a delete rule, which has no field, so the cell is greyed and offers no
    // choices until the action is changed.
    QVERIFY(grid.CellGreyed(1, TTriggerGrid::ColField));
    QVERIFY(grid.FieldChoices(1).isEmpty());

    grid.SetName(1, "Menge");
    grid.TableChosen(1, "zeiten");
    // Typed in lower case, the table is stored in the spelling of the registry.
    QCOMPARE(list.Item(0)->Tablename(), QStringLiteral("Zeiten"));
    grid.SetAction(1, taUpdate);
    QVERIFY(!grid.CellGreyed(1, TTriggerGrid::ColField));
    const QStringList choices = grid.FieldChoices(1);
    QVERIFY(choices.contains(QStringLiteral("Anzahl")));
    QVERIFY(!choices.contains(QStringLiteral("ID")));
    // SetField takes a position in the list from FieldChoices for the same row. The choices are
    // display names, and the rule stores the column name ANZAHL.
    grid.SetField(1, int(choices.indexOf(QStringLiteral("Anzahl"))));
    QCOMPARE(list.Item(0)->Fieldname(), QStringLiteral("ANZAHL"));
    QCOMPARE(grid.CellText(1, TTriggerGrid::ColField), QStringLiteral("Anzahl"));
    grid.ToggleEnabled(1);
    QVERIFY(!list.Item(0)->Enabled());
    grid.TableChosen(1, "GibtsNicht");  // no choice: the rule keeps its table
    QCOMPARE(list.Item(0)->Tablename(), QStringLiteral("Zeiten"));

    QCOMPARE(grid.AppendRow(), 2);
    QCOMPARE(grid.RowCount(), 3);
    QStringList questions;
    // Builds a callback that notes the question and gives a fixed answer. It refers to the local
    // questions list and so must not be kept beyond this test.
    const auto answer = [&questions](bool yes) {
        return [&questions, yes](const QString& question) {
            questions << question;
            return yes;
        };
    };
    // A refused deletion leaves the rule in place; the count below still has to be 2.
    QVERIFY(!grid.DeleteRow(1, answer(false)));
    QVERIFY(!grid.DeleteRow(1, {}));  // nobody to answer: No
    QCOMPARE(list.Count(), 2);
    QVERIFY(grid.DeleteRow(1, answer(true)));
    // The question names the table by its display name, not by the name stored in the rule.
    QCOMPARE(questions.last(), QStringLiteral("Soll der Trigger Menge auf die Tabelle %1 gelöscht werden?")
                                   .arg(TableList()->TableItemByName("Zeiten")->DisplayName));
    QCOMPARE(list.Count(), 1);
    // Row 5 has no rule, so the answer is false before the callback is reached. The two questions
    // noted are the refused and the accepted one.
    QVERIFY(!grid.DeleteRow(5, answer(true)));
    QCOMPARE(questions.size(), 2);  // a row without a rule asks nothing
    // Questions go through the callback passed in, so the message dialogs stay unused.
    QVERIFY(m_messages.isEmpty());
}

VARODAN_TEST_GUILESS_MAIN(TestTriggerWork)
#include "tst_TriggerWork.moc"
