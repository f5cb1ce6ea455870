// The employee window's rules without widgets, on both engines and both table sets: save
// checks and the one transaction of a save, target hours of a year and of the dialog, history
// rules, duplicating and deleting.
#include "DBUtil.h"
#include "EDBUtils.h"
#include "DatabaseError.h"
#include "DriverError.h"
#include "EngineErrorNotice.h"
#include "ExtIniFile.h"
#include "FilterDefs.h"
#include "DateFunctions.h"
#include "Global.h"
#include "HistoryDb.h"
#include "MemTable.h"
#include "MessageBoxRecorder.h"
#include "MessageDlg.h"
#include "PersonalKern.h"
#include "PersonalSeiten.h"
#include "PersonalWork.h"
#include "RechteEditWork.h"
#include "RechteWork.h"
#include "ProgramInfo.h"
#include "SollIst.h"
#include "SollStundenWork.h"
#include "Sprache.h"
#include "SqlDialect.h"
#include "SqlExec.h"
#include "StdSatzHistoryWork.h"
#include "TestDatabase.h"
#include "TestMain.h"
#include "ValueHistFrameWork.h"
#include "VarodanError.h"

#include <QLocale>
#include <QMap>
#include <QScopeGuard>
#include <QSet>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <functional>
#include <memory>
#include <stdexcept>
#include <utility>

namespace {

// Variant flags for makeSchema() that give the base tables, with Rechte and StdSatzHistory among
// them. Tests on rights or hourly rates need them, since the edition init() sets up has no rate
// table.
constexpr unsigned char kPersFull = 1;

// Holiday definitions for the region T-N, which makeSchema() stores in IniData. persRecord() and
// addEmployee() use the same region, because target hours aren't generated for an employee whose
// region has no definitions.
const char* const kPersHolidays = "[T;Test]\nR01=T-N;Ohne;\n";

// A record as the window would hold it, with the region and entry date that addEmployee() writes.
// The ID isn't set here; a test that means a stored row has to put in the ID addEmployee()
// returned.
TPersonalRecord persRecord(const QString& nr, const QString& kuerzel, const QString& name = QStringLiteral("Bea Klein"))
{
    TPersonalRecord rec;
    rec.Nr = nr;
    rec.Kuerzel = kuerzel;
    rec.Name = name;
    rec.Region = QStringLiteral("T-N");
    rec.EintrDat = QDate(2024, 1, 1);
    return rec;
}

}  // namespace

// Drives the employee window's rules directly, against a real database and without a window. Each
// test and each data row starts on emptied tables, so a test adds the employees, weekly hours and
// target hours it needs itself.
class TstPersonalWork : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void checks_data();
    void checks();
    void refreshLines_data();
    void refreshLines();
    void yearBounds_data();
    void yearBounds();
    void layoutVersion_data();
    void layoutVersion();
    void lastWithRight();
    void historyRows();
    void historyEmptyDate_data();
    void historyEmptyDate();
    void sollRange_data();
    void sollRange();
    void generateForNobody();
    void generateAllesWithoutTimes();
    void generateCancelRollsBack();
    void generateSaysWhomItSkipped();
    void shownYearGeneratedAndStored();
    void shownRecord_data();
    void shownRecord();
    void saveCarriesKeys_data();
    void saveCarriesKeys();
    void saveNewNeverCascades();
    void saveFailureWritesNothing_data();
    void saveFailureWritesNothing();
    void pagesAsData_data();
    void pagesAsData();
    void numberTakenMeanwhile();
    void duplicate_data();
    void duplicate();
    void duplicateOverlongShortName();
    void deleteEmployee_data();
    void deleteEmployee();
    void shownYearAtStep_data();
    void shownYearAtStep();
    void yearSwitchStoresEdits_data();
    void yearSwitchStoresEdits();
    void generateRefusals_data();
    void generateRefusals();
    void postFailureRestores_data();
    void postFailureRestores();
    void gridFields_data();
    void gridFields();
    void typeTexts_data();
    void typeTexts();
    void dateInput_data();
    void dateInput();
    void gridPickers_data();
    void gridPickers();
    void editsWriteColumns();
    void firstRows_data();
    void firstRows();
    void tableHooks_data();
    void tableHooks();
    void addRoad_data();
    void addRoad();
    void historyEdits_data();
    void historyEdits();
    void pickerClosing_data();
    void pickerClosing();
    void typedInput_data();
    void typedInput();
    void editStart_data();
    void editStart();
    void deleteCommand_data();
    void deleteCommand();
    void rowCommands();
    void rowOfId_data();
    void rowOfId();
    void sumText();
    void pickerOutcome_data();
    void pickerOutcome();
    void postMessages_data();
    void postMessages();
    void layoutStored_data();
    void layoutStored();
    void loadOrderRestored_data();
    void loadOrderRestored();
    void restAfterPaint_data();
    void restAfterPaint();
    void yearBoxRange();

private:
    void makeSchema(unsigned char flags);
    qint64 addEmployee(const QString& nr, const QString& kuerzel, const QString& name, bool personal = true);
    // The condition goes into the statement as text, with values passed through the binds where
    // they aren't fixed.
    int count(const QString& table, const QString& where, const SqlBinds& binds = {}) const;
    bool hasTable(const QString& table) const { return m_db.dialect().permanentTableExists(db(), table); }
    QSqlDatabase db() const { return m_db.db(); }

    TestDatabase m_db;
    // The flags the present tables were built with, -1 when that isn't known. A test that changes
    // the tables by hand sets it to -1, which makes makeSchema() build them anew.
    int m_flags = -1;
    QStringList m_messages;
};

void TstPersonalWork::initTestCase()
{
    SetProgramVariantFlags(EditionPellix);
    InitProductNames();
    VARODAN_CREATE_TEST_DB(m_db);
    SetGlobal(std::make_unique<TGlobal>());
    SetSprachStrings(std::make_unique<TSprachStringsTxt>(QStringLiteral("ger")));
    // Message boxes are recorded in m_messages instead of being shown, so no test stops and waits
    // for a click.
    SetMsgDlgPresenter(RecordMessages(m_messages));
    makeSchema(EditionPellix);
}

void TstPersonalWork::cleanupTestCase()
{
    // The presenter writes into m_messages, a member of this object, so it is taken out before the
    // object goes. The other globals set in initTestCase() are released after it.
    SetMsgDlgPresenter({});
    SetSprachStrings(nullptr);
    SetGlobal(nullptr);
    SetProgramVariantFlags(EditionPellix);
}

void TstPersonalWork::init()
{
    // A test may have switched to the base tables, so the usual edition is restored before each
    // data row. When the flags haven't changed, this just empties the tables, which is much
    // cheaper than building them.
    makeSchema(EditionPellix);
    m_messages.clear();
}

// This edition's tables, or the base set with Rechte and StdSatzHistory; emptied when kept.
void TstPersonalWork::makeSchema(unsigned char flags)
{
    const SqlDialect& d = m_db.dialect();
    if (m_flags != flags) {
        for (const QString& table : d.tableNames(db()))
            DropTable(db(), table);
        // The flags are set before the tables are created because the edition decides which tables
        // there are. m_flags follows last: if creating them throws, the old value stays and no
        // half-built set is taken for a finished one.
        SetProgramVariantFlags(flags);
        InitProductNames();
        TGenerateDB(m_db.name()).CreateTables(false);
        m_flags = flags;
    } else {
        for (const QString& table : d.tableNames(db()))
            ExecSql(db(), QStringLiteral("DELETE FROM %1").arg(d.quoteIdentifier(table)));
    }
    // Emptying the tables clears IniData too, so the holiday definitions go in again on both ways.
    // Without them no target hours would be generated.
    ExecQuery(db(), QStringLiteral("INSERT INTO IniData (Holidays) VALUES (:h)"),
              {{QStringLiteral(":h"), QString::fromUtf8(kPersHolidays)}});
}

// Inserts an employee, or with personal = false a plain cost centre: both live in Kostenstellen
// and differ in that flag. The ID comes back from the insert itself through the dialect's
// returning clause, so no second query has to look for the row.
qint64 TstPersonalWork::addEmployee(const QString& nr, const QString& kuerzel, const QString& name, bool personal)
{
    QSqlQuery q = PrepareQuery(db(), QStringLiteral("INSERT INTO Kostenstellen (NR, Kuerzel, BEZEICH, Personal, Region, EintrDat) "
                                                    "VALUES (:n, :k, :b, :p, 'T-N', :e)")
                                         + m_db.dialect().returning(QStringLiteral("ID")));
    m_db.dialect().bindValue(q, QStringLiteral(":n"), nr);
    m_db.dialect().bindValue(q, QStringLiteral(":k"), kuerzel);
    m_db.dialect().bindValue(q, QStringLiteral(":b"), name);
    m_db.dialect().bindValue(q, QStringLiteral(":p"), personal);
    // QDateTime takes midnight when it gets a valid date with an invalid time, so the stored entry
    // date is 1 January 2024, 00:00.
    m_db.dialect().bindValue(q, QStringLiteral(":e"), QDateTime(QDate(2024, 1, 1), QTime()));
    return ExecInsertReturningId(q);
}

int TstPersonalWork::count(const QString& table, const QString& where, const SqlBinds& binds) const
{
    QSqlQuery q = ExecQuery(db(), QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2").arg(table, where), binds);
    // -1 for a query without a row can't be mistaken for an expected count of 0.
    return q.next() ? q.value(0).toInt() : -1;
}

// The checks stop at the first failure; an unchanged number or short name is not looked up.
void TstPersonalWork::checks_data()
{
    QTest::addColumn<QString>("nr");
    QTest::addColumn<QString>("kuerzel");
    QTest::addColumn<QString>("nrAlt");
    QTest::addColumn<QString>("krzAlt");
    QTest::addColumn<int>("textNumber");  // -1 passes, 0 a length text
    QTest::newRow("new, free") << "030" << "NN" << kPersInsert << kPersInsert << -1;
    // Number and short name are both blank here and the expected text is the one for the short
    // name: it is checked before the number.
    QTest::newRow("no short name") << "" << " " << kPersInsert << kPersInsert << 472;
    QTest::newRow("no number") << " " << "NN" << kPersInsert << kPersInsert << 481;
    QTest::newRow("number of a non-employee") << "900" << "NN" << kPersInsert << kPersInsert << 411;
    // The same kind of clash gives two texts: 410 when the number belongs to an employee and 411,
    // in the row above, when it belongs to another cost centre. For the short name both cases give
    // 413.
    QTest::newRow("number of an employee") << "010" << "NN" << "020" << "CD" << 410;
    QTest::newRow("own number unchanged") << "020" << "CD" << "020" << "CD" << -1;
    QTest::newRow("short name of a cost centre, number kept") << "020" << "KASSE" << "020" << "CD" << 413;
    QTest::newRow("short name of an employee") << "030" << "AB" << kPersInsert << kPersInsert << 413;
    // The number has eleven characters here, and the short name in the next row has seven. These
    // refusals carry a text about the length but no text number, so 0 is expected.
    QTest::newRow("number too long") << "12345678901" << "NN" << kPersInsert << kPersInsert << 0;
    QTest::newRow("short name too long") << "030" << "NINANEU" << kPersInsert << kPersInsert << 0;
}

void TstPersonalWork::checks()
{
    QFETCH(QString, nr);
    QFETCH(QString, kuerzel);
    QFETCH(QString, nrAlt);
    QFETCH(QString, krzAlt);
    QFETCH(int, textNumber);
    addEmployee(QStringLiteral("010"), QStringLiteral("AB"), QStringLiteral("Anna Berg"));
    addEmployee(QStringLiteral("020"), QStringLiteral("CD"), QStringLiteral("Carl Dorn"));
    addEmployee(QStringLiteral("900"), QStringLiteral("KASSE"), QStringLiteral("Kasse"), false);
    try {
        // The old number and short name tell the check what was stored before; kPersInsert stands
        // there for a new record. If a value that should be refused passes, the comparison with -1
        // in the next line fails.
        CheckPersonalPost(db(), persRecord(nr, kuerzel), nrAlt, krzAlt);
        QCOMPARE(textNumber, -1);
    } catch (const VarodanError& e) {
        // The expected number is -1 for rows that should pass, so a refusal there fails here as
        // well.
        QCOMPARE(e.textNumber(), textNumber);
        QVERIFY(!e.message().isEmpty());
    }
}

// The record's ID, 7, appears in the release line alone. A changed number adds one line, a refresh
// for FrmAufw; the release comes before the refreshes in both rows.
void TstPersonalWork::refreshLines_data()
{
    QTest::addColumn<bool>("nrChanged");
    QTest::addColumn<QStringList>("lines");
    QTest::newRow("number kept") << false << QStringList{"RELEASE FrmPers,ws1,7", "REFRESH FrmPers,ws1"};
    QTest::newRow("number changed") << true
                                    << QStringList{"RELEASE FrmPers,ws1,7", "REFRESH FrmPers,ws1", "REFRESH FrmAufw,ws1"};
}

void TstPersonalWork::refreshLines()
{
    QFETCH(bool, nrChanged);
    QFETCH(QStringList, lines);
    QCOMPARE(PersonalRefreshLines(QStringLiteral("FrmPers"), QStringLiteral("ws1"), 7, nrChanged), lines);
}

// Two separate rules share this table. Whether a year is shown depends on the entry year and ends
// with 2099; whether its hours are generated depends on the exit date alone. That is why 2023
// isn't shown for an entry in 2024 and still passes the second rule.
void TstPersonalWork::yearBounds_data()
{
    QTest::addColumn<int>("year");
    QTest::addColumn<QDate>("eintr");
    QTest::addColumn<QDate>("austr");
    QTest::addColumn<bool>("shown");
    QTest::addColumn<bool>("generated");
    QTest::newRow("entry year") << 2024 << QDate(2024, 5, 1) << QDate() << true << true;
    QTest::newRow("before the entry year") << 2023 << QDate(2024, 5, 1) << QDate() << false << true;
    QTest::newRow("without entry date") << 1990 << QDate() << QDate() << true << true;
    QTest::newRow("2099") << 2099 << QDate(2024, 5, 1) << QDate() << true << true;
    QTest::newRow("2100") << 2100 << QDate(2024, 5, 1) << QDate() << false << true;
    // The exit is compared with the start of the year: someone who leaves on 1 January 2026 still
    // gets hours for 2026, someone who left a day earlier doesn't.
    QTest::newRow("left on 1 January") << 2026 << QDate(2024, 5, 1) << QDate(2026, 1, 1) << true << true;
    QTest::newRow("left before the year") << 2026 << QDate(2024, 5, 1) << QDate(2025, 12, 31) << true << false;
}

void TstPersonalWork::yearBounds()
{
    QFETCH(int, year);
    QFETCH(QDate, eintr);
    QFETCH(QDate, austr);
    QFETCH(bool, shown);
    QFETCH(bool, generated);
    QCOMPARE(SollJahrGueltig(year, eintr), shown);
    QCOMPARE(SollJahrGenerieren(year, austr), generated);
}

// A layout without a version counts as outdated. 2017.06 is the first one that is kept, so the
// comparison must let the equal value pass.
void TstPersonalWork::layoutVersion_data()
{
    QTest::addColumn<QString>("version");
    QTest::addColumn<bool>("reset");
    QTest::newRow("missing") << "" << true;
    QTest::newRow("below") << "2016.12" << true;
    QTest::newRow("at") << "2017.06" << false;
    QTest::newRow("current") << kPersonalLayoutVersion << false;
}

void TstPersonalWork::layoutVersion()
{
    QFETCH(QString, version);
    QFETCH(bool, reset);
    QCOMPARE(PersonalLayoutVeraltet(version), reset);
}

// Every employee holds the full right in this program: the only one cannot be deleted.
void TstPersonalWork::lastWithRight()
{
    addEmployee(QStringLiteral("010"), QStringLiteral("AB"), QStringLiteral("Anna Berg"));
    addEmployee(QStringLiteral("900"), QStringLiteral("KASSE"), QStringLiteral("Kasse"), false);
    // AB is the last one although there is a second row: KASSE is no employee and doesn't count.
    // Once CD is added, AB is no longer the last.
    QVERIFY(LetzterMitVollemRecht(QStringLiteral("AB"), QStringLiteral("FrmPers")));
    addEmployee(QStringLiteral("020"), QStringLiteral("CD"), QStringLiteral("Carl Dorn"));
    QVERIFY(!LetzterMitVollemRecht(QStringLiteral("AB"), QStringLiteral("FrmPers")));
}

// Newest first, deleted entries left out, single days on their own tab; all deleted: none.
void TstPersonalWork::historyRows()
{
    TWochenStdList list;
    TValueHistoryItem* a = HistoryNeu(list, 0, QDate(2024, 1, 1));
    TValueHistoryItem* b = HistoryNeu(list, 0, QDate(2025, 3, 1));
    TValueHistoryItem* c = HistoryNeu(list, 0, QDate(2024, 7, 1));
    // The second argument of HistoryNeu() is the tab, and 1 makes the entry a single day. The
    // three before it are main entries added out of date order, so the expected order b, c, a
    // can't come from the order of adding.
    TValueHistoryItem* s = HistoryNeu(list, 1, QDate(2024, 12, 24));
    QVERIFY(s->isSingle);
    QCOMPARE(HistoryRows(list, 0), (std::vector<TValueHistoryItem*>{b, c, a}));
    QCOMPARE(HistoryRows(list, 1), (std::vector<TValueHistoryItem*>{s}));
    // Deleting just marks the entry: it stays in the list and the pointers stay usable, while
    // HistoryRows() leaves it out.
    c->deleted = true;
    QCOMPARE(HistoryRows(list, 0), (std::vector<TValueHistoryItem*>{b, a}));
    a->deleted = true;
    b->deleted = true;
    QVERIFY(HistoryRows(list, 0).empty());
}

// Only one main entry may be valid from the entry date; a typed text that is no date is that
// empty date.
void TstPersonalWork::historyEmptyDate_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("otherEmpty");  // another main entry already has the empty date
    QTest::addColumn<bool>("otherDeleted");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<QDate>("date");
    QTest::newRow("a date") << "01.02.2025" << true << false << true << QDate(2025, 2, 1);
    QTest::newRow("empty, first one") << "" << false << false << true << QDate();
    // A refused date leaves the entry as it was, so the expected date is the 1 June 2025 it was
    // created with.
    QTest::newRow("empty, second one") << "" << true << false << false << QDate(2025, 6, 1);
    QTest::newRow("no date typed, second one") << "ab Eintritt" << true << false << false << QDate(2025, 6, 1);
    QTest::newRow("no date typed, first one") << "xyz" << false << false << true << QDate();
    QTest::newRow("the other one deleted") << "" << true << true << true << QDate();
}

void TstPersonalWork::historyEmptyDate()
{
    QFETCH(QString, text);
    QFETCH(bool, otherEmpty);
    QFETCH(bool, otherDeleted);
    QFETCH(bool, accepted);
    QFETCH(QDate, date);
    TWochenStdList list;
    // The other entry either holds the empty date or 1 January 2024. Marked as deleted it no
    // longer blocks the empty date, as the last data row shows.
    TValueHistoryItem* other = HistoryNeu(list, 0, otherEmpty ? QDate() : QDate(2024, 1, 1));
    other->deleted = otherDeleted;
    TValueHistoryItem* item = HistoryNeu(list, 0, QDate(2025, 6, 1));
    QCOMPARE(HistorySetDate(list, *item, HistoryDateFromText(text)), accepted);
    QCOMPARE(item->AbDatum, date);
}

// A month is given as its first day, so "12/25" becomes 1 December 2025. An empty second month
// means the first one alone, and month 13 gives no range at all. A year's holiday can be set just
// for January to December of one and the same year.
void TstPersonalWork::sollRange_data()
{
    QTest::addColumn<QString>("m1");
    QTest::addColumn<QString>("m2");
    QTest::addColumn<QDate>("first");
    QTest::addColumn<QDate>("last");
    QTest::addColumn<bool>("urlaub");
    QTest::newRow("a whole year") << "01/25" << "12/25" << QDate(2025, 1, 1) << QDate(2025, 12, 1) << true;
    QTest::newRow("dotted and yyyymm") << "01.25" << "202512" << QDate(2025, 1, 1) << QDate(2025, 12, 1) << true;
    QTest::newRow("empty second month") << "03/25" << "" << QDate(2025, 3, 1) << QDate(2025, 3, 1) << false;
    QTest::newRow("January to November") << "01/25" << "11/25" << QDate(2025, 1, 1) << QDate(2025, 11, 1) << false;
    QTest::newRow("across years") << "01/25" << "12/26" << QDate(2025, 1, 1) << QDate(2026, 12, 1) << false;
    QTest::newRow("no month") << "13/25" << "" << QDate() << QDate() << false;
}

void TstPersonalWork::sollRange()
{
    QFETCH(QString, m1);
    QFETCH(QString, m2);
    QFETCH(QDate, first);
    QFETCH(QDate, last);
    QFETCH(bool, urlaub);
    const TSollStdRange r = SollRangeFromTexts(m1, m2);
    QCOMPARE(r.first, first);
    QCOMPARE(r.last, last);
    QCOMPARE(SollJahresurlaubMoeglich(r), urlaub);
    // The label has to tell the same story as the rule: one wording where the yearly holiday can
    // be entered, another where it can't.
    QVERIFY(SollUrlaubLabel(r).startsWith(urlaub ? QStringLiteral("evtl. manuell") : QStringLiteral("Ermittlung")));
}

void TstPersonalWork::generateForNobody()
{
    addEmployee(QStringLiteral("010"), QStringLiteral("AB"), QStringLiteral("Anna Berg"));
    TSollStdRun run;
    // No employee has this short name. The run still ends as Done with a count of 0: finding
    // nobody is not an error.
    run.kuerzel = QStringLiteral("ZZ");
    run.range = SollRangeFromTexts(QStringLiteral("01/25"), QStringLiteral("12/25"));
    // Starts at -1 so that the 0 expected below must have been written by the run.
    int n = -1;
    QCOMPARE(GenerateSollStunden(db(), run, {}, &n), TSollStdOutcome::Done);
    QCOMPARE(n, 0);
    QCOMPARE(count(QStringLiteral("Soll_Ist"), QStringLiteral("1=1")), 0);
}

// Without time entries "alles" has no months (it wrote month 1899 before).
void TstPersonalWork::generateAllesWithoutTimes()
{
    QVERIFY(!SollRangeAlles(db()).has_value());
    ExecSql(db(), QStringLiteral("INSERT INTO Zeiten (NR, DATUM) VALUES ('010', '2024-03-05 00:00:00')"));
    ExecSql(db(), QStringLiteral("INSERT INTO Zeiten (NR, DATUM) VALUES ('010', '2025-11-20 00:00:00')"));
    const auto range = SollRangeAlles(db());
    QVERIFY(range.has_value());
    // The range goes from the month of the earliest time entry to that of the latest, each as its
    // first day: 5 March 2024 gives 1 March 2024.
    QCOMPARE(range->first, QDate(2024, 3, 1));
    QCOMPARE(range->last, QDate(2025, 11, 1));
}

void TstPersonalWork::generateCancelRollsBack()
{
    addEmployee(QStringLiteral("010"), QStringLiteral("AB"), QStringLiteral("Anna Berg"));
    addEmployee(QStringLiteral("020"), QStringLiteral("CD"), QStringLiteral("Carl Dorn"));
    ExecSql(db(), QStringLiteral("INSERT INTO WochenStd (NR, Std1) VALUES ('010', 8)"));
    ExecSql(db(), QStringLiteral("INSERT INTO WochenStd (NR, Std1) VALUES ('020', 8)"));
    TSollStdRun run;
    run.alleMa = true;
    run.range = SollRangeFromTexts(QStringLiteral("01/25"), QStringLiteral("12/25"));
    QStringList seen;
    const auto outcome = GenerateSollStunden(db(), run, [&](int i, int, const QString& nr) {
        seen << nr;
        // Goes on at index 0 and stops at index 1. The callback is told the employee's number each
        // time, so both numbers are in the list although the second one was cancelled.
        return i < 1;
    });
    QCOMPARE(outcome, TSollStdOutcome::Cancelled);
    QCOMPARE(seen, (QStringList{"010", "020"}));
    // The first employee had already been let through when the run was cancelled, and still there
    // are no rows: a cancelled run leaves nothing half done.
    QCOMPARE(count(QStringLiteral("Soll_Ist"), QStringLiteral("1=1")), 0);
    QCOMPARE(GenerateSollStunden(db(), run, {}), TSollStdOutcome::Done);
    // Two employees with twelve months each make 24. The month "202500" is left out because it
    // isn't a month but the row that holds the year's holiday hours. That the second run gets
    // through also shows that the cancelled one left no transaction open.
    QCOMPARE(count(QStringLiteral("Soll_Ist"), QStringLiteral("Monat LIKE '2025%' AND Monat <> '202500'")), 24);
}

// An employee whose region has no holiday definitions gets nothing and is named.
void TstPersonalWork::generateSaysWhomItSkipped()
{
    addEmployee(QStringLiteral("010"), QStringLiteral("AB"), QStringLiteral("Anna Berg"));
    addEmployee(QStringLiteral("020"), QStringLiteral("CD"), QStringLiteral("Carl Dorn"));
    // The region XX has no entry in the holiday definitions, while employee 010 keeps T-N.
    ExecSql(db(), QStringLiteral("UPDATE Kostenstellen SET Region = 'XX' WHERE NR = '020'"));
    ExecSql(db(), QStringLiteral("INSERT INTO WochenStd (NR, Std1) VALUES ('010', 8)"));
    ExecSql(db(), QStringLiteral("INSERT INTO WochenStd (NR, Std1) VALUES ('020', 8)"));
    TSollStdRun run;
    run.alleMa = true;
    run.range = SollRangeFromTexts(QStringLiteral("01/25"), QStringLiteral("03/25"));
    QStringList skipped;
    // A skipped employee doesn't turn the outcome into a failure, so the caller has to look at the
    // list of skipped numbers to tell the user. For 010 the three months January to March are
    // written.
    QCOMPARE(GenerateSollStunden(db(), run, {}, nullptr, &skipped), TSollStdOutcome::Done);
    QCOMPARE(skipped, QStringList{QStringLiteral("020")});
    QCOMPARE(count(QStringLiteral("Soll_Ist"), QStringLiteral("NR = '010'")), 3);
    QCOMPARE(count(QStringLiteral("Soll_Ist"), QStringLiteral("NR = '020'")), 0);
}

// A shown year is generated once when January is missing; the edits are stored as typed.
void TstPersonalWork::shownYearGeneratedAndStored()
{
    addEmployee(QStringLiteral("010"), QStringLiteral("AB"), QStringLiteral("Anna Berg"));
    ExecSql(db(), QStringLiteral("INSERT INTO WochenStd (NR, Std1) VALUES ('010', 8)"));
    TPersonalRecord rec = persRecord(QStringLiteral("010"), QStringLiteral("AB"));
    // The entry is in 2024, so for 2023 an empty year comes back and nothing is written. Merely
    // paging through the years must not leave rows behind.
    QCOMPARE(ShowSollJahr(db(), rec, 2023).Summe(), 0.0);  // before the entry year
    QCOMPARE(count(QStringLiteral("Soll_Ist"), QStringLiteral("1=1")), 0);
    TSollJahr jahr = ShowSollJahr(db(), rec, 2025);
    QVERIFY(jahr.Monate[0] > 0);
    QCOMPARE(count(QStringLiteral("Soll_Ist"), QStringLiteral("Monat LIKE '2025%'")), 12);
    jahr.Monate[1] = 99.5;
    jahr.UrlaubStd = 200;
    StoreSollJahr(db(), rec.Nr, rec.EintrDat, jahr);
    // January exists now, so the year is read and not generated again. Otherwise the 99.5 typed
    // for February would be replaced by the calculated hours.
    const TSollJahr again = ShowSollJahr(db(), rec, 2025);
    QCOMPARE(again.Monate[1], 99.5);
    QCOMPARE(again.UrlaubStd, 200.0);
    rec.AustrDat = QDate(2025, 6, 30);
    QCOMPARE(ShowSollJahr(db(), rec, 2026).Summe(), 0.0);  // left before the year
    QCOMPARE(count(QStringLiteral("Soll_Ist"), QStringLiteral("Monat LIKE '2026%'")), 0);
}

// The window's reads of the shown record through its core, after another record was read
// with the same prepared statements: the histories and the year of that record only; a new
// record gets the company's week (or the list's own without a company) and reads no year.
void TstPersonalWork::shownRecord_data()
{
    QTest::addColumn<int>("flags");
    QTest::addColumn<QString>("nr");
    QTest::addColumn<bool>("stored");
    QTest::addColumn<bool>("company");
    QTest::addColumn<int>("weeks");
    QTest::addColumn<double>("monday");  // of the first week
    QTest::addColumn<int>("rates");      // -1: the edition has no rate table
    QTest::addColumn<double>("february");
    QTest::addColumn<double>("urlaub");
    QTest::addColumn<int>("yearRows");  // of the record's 2025 afterwards
    // Employee 010 has a row for January, so the year counts as present: February keeps its 150,
    // and there are still just the three rows inserted. The 80 comes from the row of month
    // "202500".
    QTest::newRow("stored, its rows") << int(EditionPellix) << "010" << true << true << 2 << 8.0 << -1 << 150.0 << 80.0 << 3;
    // 020 has no rows for 2025, so the year is generated: 12 rows. February comes to 20 hours, as
    // the week has 5 hours on Monday and nothing else, and February 2025 has four Mondays.
    QTest::newRow("stored, year generated") << int(EditionPellix) << "020" << true << true << 1 << 5.0 << -1 << 20.0 << 0.0 << 12;
    QTest::newRow("stored, base tables with rates") << int(kPersFull) << "020" << true << true << 1 << 5.0 << 1 << 20.0 << 0.0 << 12;
    QTest::newRow("new, company week") << int(EditionPellix) << "030" << false << true << 1 << 7.5 << -1 << 0.0 << 0.0 << 0;
    QTest::newRow("new, no company") << int(EditionPellix) << "030" << false << false << 1 << 0.0 << -1 << 0.0 << 0.0 << 0;
    // The base tables have the rate table, so the count is 0 for a new record, while -1 in the
    // rows above stands for an edition without that table.
    QTest::newRow("new, base tables") << int(kPersFull) << "" << false << true << 1 << 7.5 << 0 << 0.0 << 0.0 << 0;
}

void TstPersonalWork::shownRecord()
{
    QFETCH(int, flags);
    QFETCH(QString, nr);
    QFETCH(bool, stored);
    QFETCH(bool, company);
    QFETCH(int, weeks);
    QFETCH(double, monday);
    QFETCH(int, rates);
    QFETCH(double, february);
    QFETCH(double, urlaub);
    QFETCH(int, yearRows);
    // init() has set up the usual edition already; this call rebuilds the tables where the row
    // wants the base set and otherwise empties them once more.
    makeSchema(static_cast<unsigned char>(flags));
    const qint64 first = addEmployee(QStringLiteral("010"), QStringLiteral("AB"), QStringLiteral("Anna Berg"));
    const qint64 second = addEmployee(QStringLiteral("020"), QStringLiteral("CD"), QStringLiteral("Carl Dorn"));
    ExecSql(db(), QStringLiteral("INSERT INTO WochenStd (NR, Std1, Std5, AbDatum) VALUES ('010', 8, 6, NULL)"));
    ExecQuery(db(), QStringLiteral("INSERT INTO WochenStd (NR, Std1, AbDatum) VALUES ('010', 7, :d)"),
              {{QStringLiteral(":d"), QDateTime(QDate(2025, 1, 1), QTime(0, 0))}});
    ExecSql(db(), QStringLiteral("INSERT INTO WochenStd (NR, Std1) VALUES ('020', 5)"));
    ExecSql(db(), QStringLiteral("INSERT INTO Soll_Ist (NR, Monat, SollStunden, StdUrlaub) VALUES ('010', '202500', NULL, 80), "
                                 "('010', '202501', 160, NULL), ('010', '202502', 150, NULL)"));
    const bool rateTable = hasTable(QStringLiteral("StdSatzHistory"));
    if (rateTable)
        ExecSql(db(), QStringLiteral("INSERT INTO StdSatzHistory (NR, KOST_EIN) VALUES ('020', 55), ('010', 40), ('010', 45)"));

    TPersonalKern kern;
    TWochenStdList wochen;
    TStdSatzList saetze;
    // the company's week a new record starts with, or no company
    const auto noCompany = qScopeGuard([] { SetFirma(nullptr); });
    // The guard above takes the company away again even when a failed comparison leaves the test
    // early, so later tests don't inherit its week.
    SetFirma(company ? std::make_unique<TFirma>() : nullptr);
    if (company)
        PersonalAlsFirmenWoche({7.5, 7.5, 7.5, 7.5, 6, 0, 0});
    // The first read fills the same lists, prepared statements and kernel that the second read
    // uses. If the second one kept anything of it, such as the bound number, the week counts or
    // the February hours below would be those of 010.
    TPersonalRecord rec = persRecord(QStringLiteral("010"), QStringLiteral("AB"));
    rec.ID = first;
    kern.LadeHistorien(db(), rec, wochen, saetze);
    QCOMPARE(kern.ShownYear(db(), rec, 2025).Monate[0], 160.0);

    rec = persRecord(nr, QStringLiteral("XY"));
    // ID 0 marks a record that isn't stored yet. The number alone doesn't tell, as "030" could
    // just as well belong to a stored employee.
    rec.ID = !stored ? 0 : nr == QLatin1String("010") ? first : second;
    kern.LadeHistorien(db(), rec, wochen, saetze);
    QCOMPARE(wochen.Count(), weeks);
    // For 010 the first entry has 8 hours on Monday, the one without a start date; the entry from
    // 1 January 2025 with 7 hours comes after it.
    QCOMPARE(static_cast<TWochenStd*>(wochen.GetItem(0))->StdOfWeekDay(1), monday);
    QCOMPARE(saetze.HasTable() ? saetze.Count() : -1, rates);
    const TSollJahr jahr = kern.ShownYear(db(), rec, 2025);
    QCOMPARE(jahr.Jahr, 2025);
    QCOMPARE(jahr.Monate[1], february);
    QCOMPARE(jahr.UrlaubStd, urlaub);
    // Counted after the reads, because showing a year may write it. For a new record this must
    // remain 0: there is no employee yet to whom the rows could belong.
    QCOMPARE(count(QStringLiteral("Soll_Ist"), QStringLiteral("NR = :nr AND Monat LIKE '2025%'"), {{QStringLiteral(":nr"), nr}}),
             yearRows);
}

// The two table sets as data rows. saveFailureWritesNothing() and duplicate() run on the same
// rows, so a third set added here reaches them too.
void TstPersonalWork::saveCarriesKeys_data()
{
    QTest::addColumn<int>("flags");
    QTest::newRow("this edition") << int(EditionPellix);
    QTest::newRow("base tables") << int(kPersFull);
}

// A changed number and short name reach every table in the save's transaction.
void TstPersonalWork::saveCarriesKeys()
{
    QFETCH(int, flags);
    makeSchema(static_cast<unsigned char>(flags));
    const qint64 id = addEmployee(QStringLiteral("010"), QStringLiteral("AB"), QStringLiteral("Anna Berg"));
    ExecSql(db(), QStringLiteral("INSERT INTO Zeiten (NR, DATUM) VALUES ('010', '2025-03-05 00:00:00')"));
    ExecSql(db(), QStringLiteral("INSERT INTO Soll_Ist (NR, Monat, SollStunden) VALUES ('010', '202503', 160)"));
    ExecSql(db(), QStringLiteral("INSERT INTO WochenStd (NR, Std1) VALUES ('010', 8)"));
    // Favoriten is tied to the employee by the short name, the three tables above by the number.
    // Changing both keys in one save checks both ways of renaming.
    ExecSql(db(), QStringLiteral("INSERT INTO Favoriten (KUERZEL, BEREICH) VALUES ('AB', 'X')"));

    TWochenStdList hours;
    hours.LoadFromDB(QStringLiteral("010"), db());
    TPersonalSave save;
    save.rec = persRecord(QStringLiteral("011"), QStringLiteral("AX"), QStringLiteral("Anna Berg"));
    save.rec.ID = id;
    // The save compares these with the record to find out which keys have changed. They have to
    // hold the values stored in the database, since the dependent rows are looked up by them.
    save.NrAlt = QStringLiteral("010");
    save.KrzAlt = QStringLiteral("AB");
    save.wochenStd = &hours;
    save.jahr = LoadSollJahr(db(), QStringLiteral("010"), 2025);
    save.heute = QDate(2025, 3, 10);
    bool rowWritten = false;
    // This step does nothing to the database, it just notes that it was called. The new number and
    // short name found in Kostenstellen below are therefore the work of the save itself.
    save.writeRow = [&] { rowWritten = true; };
    SavePersonal(db(), save);
    QVERIFY(rowWritten);
    for (const char* table : {"Zeiten", "Soll_Ist", "WochenStd"}) {
        // Both directions are checked: nothing is left under the old number, and the rows do exist
        // under the new one. The first check alone would also pass if the rows had been deleted.
        QCOMPARE(count(QString::fromLatin1(table), QStringLiteral("NR = '010'")), 0);
        QVERIFY(count(QString::fromLatin1(table), QStringLiteral("NR = '011'")) > 0);
    }
    QCOMPARE(count(QStringLiteral("Kostenstellen"), QStringLiteral("NR = '011' AND Kuerzel = 'AX'")), 1);
    QCOMPARE(count(QStringLiteral("Favoriten"), QStringLiteral("KUERZEL = 'AX'")), 1);
    QCOMPARE(count(QStringLiteral("Soll_Ist"), QStringLiteral("NR = '011' AND Monat = '202503' AND SollStunden = 160")), 1);
}

// A new record writes its weekly hours and target hours from the entry month on, and renames
// nothing even when another row holds its old keys.
void TstPersonalWork::saveNewNeverCascades()
{
    // This row carries the marker used for new records as its number. If the save took the marker
    // for a real old number, it would rename this row to 030.
    ExecSql(db(), QStringLiteral("INSERT INTO Zeiten (NR, DATUM) VALUES ('@@@INSERT', '2025-03-05 00:00:00')"));
    TWochenStdList hours;
    // Loading with an empty number gives the list a first entry of its own, which is then given 8
    // hours on Monday.
    hours.LoadFromDB(QString(), db());
    static_cast<TWochenStd*>(hours.GetItem(0))->Std1 = 8;
    TPersonalSave save;
    save.rec = persRecord(QStringLiteral("030"), QStringLiteral("NN"));
    save.rec.EintrDat = QDate(2025, 1, 15);
    save.NrAlt = kPersInsert;
    save.KrzAlt = kPersInsert;
    save.wochenStd = &hours;
    save.jahr.Jahr = 2025;
    save.heute = QDate(2025, 3, 10);
    // The row is inserted in the middle of the save, as the window's table would do it. The weekly
    // hours and target hours come with the number 030 from the record.
    save.writeRow = [&] { addEmployee(QStringLiteral("030"), QStringLiteral("NN"), QStringLiteral("Bea Klein")); };
    const TPersonalSaveResult r = SavePersonal(db(), save);
    QCOMPARE(count(QStringLiteral("Zeiten"), QStringLiteral("NR = '@@@INSERT'")), 1);
    QCOMPARE(count(QStringLiteral("WochenStd"), QStringLiteral("NR = '030'")), 1);
    // jahrNeu tells the window that the hours were generated during the save and that it should
    // show the returned year instead of the empty one it passed in.
    QVERIFY(r.jahrNeu);
    QVERIFY(r.jahr.Monate[0] > 0 && r.jahr.Monate[2] > 0);
    // The entry is on 15 January 2025, and the month of entry counts in full for the rows: January
    // to December gives 12.
    QCOMPARE(count(QStringLiteral("Soll_Ist"), QStringLiteral("NR = '030' AND Monat >= '202501' AND Monat <= '202512'")), 12);
}

void TstPersonalWork::saveFailureWritesNothing_data() { saveCarriesKeys_data(); }

// A failure at the target hours (their table gone) leaves every table as it was, the renamed
// keys included.
void TstPersonalWork::saveFailureWritesNothing()
{
    QFETCH(int, flags);
    makeSchema(static_cast<unsigned char>(flags));
    const qint64 id = addEmployee(QStringLiteral("010"), QStringLiteral("AB"), QStringLiteral("Anna Berg"));
    ExecSql(db(), QStringLiteral("INSERT INTO Zeiten (NR, DATUM) VALUES ('010', '2025-03-05 00:00:00')"));
    ExecSql(db(), QStringLiteral("INSERT INTO WochenStd (NR, Std1) VALUES ('010', 8)"));
    ExecSql(db(), QStringLiteral("INSERT INTO Favoriten (KUERZEL, BEREICH) VALUES ('AB', 'X')"));
    TWochenStdList hours;
    hours.LoadFromDB(QStringLiteral("010"), db());
    // The stored week has 8 hours on Monday and the edited one 4. The value 8 found at the end
    // proves that a change was really held back or undone.
    static_cast<TWochenStd*>(hours.GetItem(0))->Std1 = 4;
    TPersonalSave save;
    save.rec = persRecord(QStringLiteral("011"), QStringLiteral("AX"));
    save.rec.ID = id;
    save.NrAlt = QStringLiteral("010");
    save.KrzAlt = QStringLiteral("AB");
    save.wochenStd = &hours;
    save.wochenStdChanged = true;
    save.jahr.Jahr = 2025;
    save.heute = QDate(2025, 3, 10);
    // Unlike in saveCarriesKeys() this step changes the employee's row, so the rollback has to
    // cover what the window's own table writes as well.
    save.writeRow = [&] {
        ExecQuery(db(), QStringLiteral("UPDATE Kostenstellen SET BEZEICH = 'neu' WHERE ID = :id"), {{QStringLiteral(":id"), id}});
    };
    // With its table renamed, the target hours can't be written. They come late in the save, so
    // the keys and the row have been dealt with by then.
    ExecSql(db(), QStringLiteral("ALTER TABLE Soll_Ist RENAME TO Soll_Ist_weg"));
    bool failed = false;
    try {
        SavePersonal(db(), save);
    } catch (const std::exception&) {
        failed = true;
    }
    // The name is restored before the first check: a failed QVERIFY leaves the test at once and
    // would leave the next one without the table.
    ExecSql(db(), QStringLiteral("ALTER TABLE Soll_Ist_weg RENAME TO Soll_Ist"));
    QVERIFY(failed);
    QCOMPARE(count(QStringLiteral("Kostenstellen"), QStringLiteral("NR = '010' AND Kuerzel = 'AB' AND BEZEICH = 'Anna Berg'")), 1);
    QCOMPARE(count(QStringLiteral("Zeiten"), QStringLiteral("NR = '010'")), 1);
    QCOMPARE(count(QStringLiteral("WochenStd"), QStringLiteral("NR = '010' AND Std1 = 8")), 1);
    QCOMPARE(count(QStringLiteral("Favoriten"), QStringLiteral("KUERZEL = 'AB'")), 1);
}

void TstPersonalWork::pagesAsData_data()
{
    QTest::addColumn<bool>("fails");
    QTest::newRow("saved with the row") << false;
    QTest::newRow("rolled back with the row") << true;
}

// The rights page's values come into the save as data and are written in its transaction: with
// the row, or not at all when the save fails later (the target hours' table gone).
void TstPersonalWork::pagesAsData()
{
    // Both rows run the same save. The one that fails shows that the rights share the transaction
    // of the row and are not written on their own.
    QFETCH(bool, fails);
    makeSchema(kPersFull);  // the rights table
    const qint64 id = addEmployee(QStringLiteral("010"), QStringLiteral("AB"), QStringLiteral("Anna Berg"));
    ExecSql(db(), QStringLiteral("INSERT INTO WochenStd (NR, Std1) VALUES ('010', 8)"));
    TWochenStdList hours;
    hours.LoadFromDB(QStringLiteral("010"), db());
    TRechteWork rw;
    TRechteDaten rechte;
    TRechtItem item;
    // One form with the right 2 and one flag set to false are enough to recognise: the first goes
    // into the table Rechte, the second into a column of the employee's own row.
    item.Name = QStringLiteral("FrmStd1");
    item.fRecht = 2;
    rechte.forms.Items().push_back(item);
    rechte.prjAndereFrm = false;
    TPersonalSave save;
    save.rec = persRecord(QStringLiteral("010"), QStringLiteral("AB"));
    save.rec.ID = id;
    save.NrAlt = QStringLiteral("010");
    save.KrzAlt = QStringLiteral("AB");
    save.wochenStd = &hours;
    save.wochenStdChanged = true;
    save.jahr.Jahr = 2025;
    save.heute = QDate(2025, 3, 10);
    // The values, the short name they belong to and the object that writes them go in together.
    // The save keeps just a pointer to rw, so rw has to live until SavePersonal() returns.
    save.rechte = rechte;
    save.rechteKuerzel = QStringLiteral("AB");
    save.rechteWork = &rw;
    if (fails)
        ExecSql(db(), QStringLiteral("ALTER TABLE Soll_Ist RENAME TO Soll_Ist_weg"));
    bool failed = false;
    try {
        const TPersonalSaveResult result = SavePersonal(db(), save);
        // The result reports that rights were written.
        QVERIFY(result.rechte);
    } catch (const std::exception&) {
        failed = true;
    }
    if (fails)
        ExecSql(db(), QStringLiteral("ALTER TABLE Soll_Ist_weg RENAME TO Soll_Ist"));
    QCOMPARE(failed, fails);
    QCOMPARE(count(QStringLiteral("Rechte"), QStringLiteral("Kuerzel = 'AB' AND Bereich = 'FrmStd1' AND Recht = 2")), fails ? 0 : 1);
    // The engines store a truth value in different ways, so the dialect converts the false before
    // it is bound.
    QCOMPARE(count(QStringLiteral("Kostenstellen"), QStringLiteral("Kuerzel = 'AB' AND RechtePrjAndere = :f"),
                   {{QStringLiteral(":f"), m_db.dialect().toColumnValue(false, ColumnType::Boolean)}}),
             fails ? 0 : 1);
}

// Another workstation took the number between the window's check and the save.
void TstPersonalWork::numberTakenMeanwhile()
{
    const qint64 id = addEmployee(QStringLiteral("010"), QStringLiteral("AB"), QStringLiteral("Anna Berg"));
    TPersonalSave save;
    save.rec = persRecord(QStringLiteral("011"), QStringLiteral("AB"));
    save.rec.ID = id;
    save.NrAlt = QStringLiteral("010");
    save.KrzAlt = QStringLiteral("AB");
    save.jahr.Jahr = 2025;
    // This is the window's check before the save, and it passes: 011 is still free at this moment.
    CheckPersonalPost(db(), save.rec, save.NrAlt, save.KrzAlt);
    addEmployee(QStringLiteral("011"), QStringLiteral("ZZ"), QStringLiteral("Zoe Zett"));
    try {
        // The save has to check again by itself. If it relied on the check above, two employees
        // would end up with the number 011.
        SavePersonal(db(), save);
        QFAIL("saved over a taken number");
    } catch (const VarodanError& e) {
        QCOMPARE(e.textNumber(), 410);
    }
    QCOMPARE(count(QStringLiteral("Kostenstellen"), QStringLiteral("NR = '010'")), 1);
}

void TstPersonalWork::duplicate_data() { saveCarriesKeys_data(); }

void TstPersonalWork::duplicate()
{
    QFETCH(int, flags);
    makeSchema(static_cast<unsigned char>(flags));
    const qint64 id = addEmployee(QStringLiteral("010"), QStringLiteral("AB"), QStringLiteral("Anna Berg"));
    // Gives the source a holiday entitlement and a cost group, two columns the duplicate isn't
    // told about, to see that the rest of the row is copied.
    ExecSql(db(), QStringLiteral("UPDATE Kostenstellen SET Urlaub = 30, GRUPPE = 'BUE' WHERE NR = '010'"));
    const bool rechte = hasTable(QStringLiteral("Rechte"));
    if (rechte)
        ExecSql(db(), QStringLiteral("INSERT INTO Rechte (Kuerzel, Bereich, Recht, Filter) VALUES ('AB', 'FrmPers', 1, 'x')"));
    // The caller makes up the new number, short name and name; the underscore isn't added by
    // DuplicatePersonal().
    const qint64 copy = DuplicatePersonal(db(), id, QStringLiteral("_010"), QStringLiteral("_AB"), QStringLiteral("_Anna Berg"));
    QVERIFY(copy != id);
    QSqlQuery q = ExecQuery(db(), QStringLiteral("SELECT NR, Kuerzel, BEZEICH, Urlaub, GRUPPE, Personal, EintrDat FROM Kostenstellen WHERE ID = :id"),
                            {{QStringLiteral(":id"), copy}});
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toString(), QStringLiteral("_010"));
    QCOMPARE(q.value(1).toString(), QStringLiteral("_AB"));
    QCOMPARE(q.value(2).toString(), QStringLiteral("_Anna Berg"));
    QCOMPARE(q.value(3).toDouble(), 30.0);
    QCOMPARE(q.value(4).toString(), QStringLiteral("BUE"));
    QVERIFY(q.value(5).toBool());
    QCOMPARE(HistoryDb::ToDate(q.value(6)), QDate(2024, 1, 1));
    // The rights hang on the short name, so the copy needs rows of its own under _AB. This applies
    // where the edition has that table.
    if (rechte)
        QCOMPARE(count(QStringLiteral("Rechte"), QStringLiteral("Kuerzel = '_AB' AND Bereich = 'FrmPers' AND Recht = 1")), 1);
    QCOMPARE(count(QStringLiteral("WochenStd"), QStringLiteral("NR = '_010'")), 0);
}

// "_" and a short name of six characters overflow the column: refused, nothing written.
void TstPersonalWork::duplicateOverlongShortName()
{
    const qint64 id = addEmployee(QStringLiteral("010"), QStringLiteral("ABCDEF"), QStringLiteral("Anna Berg"));
    QVERIFY_THROWS_EXCEPTION(VarodanError, DuplicatePersonal(db(), id, QStringLiteral("_010"), QStringLiteral("_ABCDEF"),
                                                             QStringLiteral("_Anna Berg")));
    // Just the source is left: the refusal came before a row with a shortened name could be
    // written.
    QCOMPARE(count(QStringLiteral("Kostenstellen"), QStringLiteral("1=1")), 1);
}

void TstPersonalWork::deleteEmployee_data()
{
    QTest::addColumn<bool>("withZeiten");
    QTest::newRow("with times") << true;
    QTest::newRow("without times") << false;
}

void TstPersonalWork::deleteEmployee()
{
    QFETCH(bool, withZeiten);
    const qint64 id = addEmployee(QStringLiteral("010"), QStringLiteral("AB"), QStringLiteral("Anna Berg"));
    addEmployee(QStringLiteral("020"), QStringLiteral("CD"), QStringLiteral("Carl Dorn"));
    // The second employee gets the same rows as the first, so a delete that forgets to ask for the
    // number would be noticed.
    for (const char* nr : {"010", "020"}) {
        const SqlBinds b{{QStringLiteral(":nr"), QString::fromLatin1(nr)}};
        ExecQuery(db(), QStringLiteral("INSERT INTO Zeiten (NR, DATUM) VALUES (:nr, '2025-03-05 00:00:00')"), b);
        ExecQuery(db(), QStringLiteral("INSERT INTO Soll_Ist (NR, Monat) VALUES (:nr, '202503')"), b);
        ExecQuery(db(), QStringLiteral("INSERT INTO WochenStd (NR, Std1) VALUES (:nr, 8)"), b);
    }
    // The steps of a delete in their order: the dependent data first, then the row through the
    // caller's step, then the commit. If the row's step throws, Abschliessen() isn't reached, and
    // leaving the function destroys loeschung, which has to undo what Daten() did.
    const auto loeschen = [&](const QString& nr, const QString& kuerzel, bool zeiten, const std::function<void()>& deleteRow) {
        TPersonalRecord rec;
        rec.Nr = nr;
        rec.Kuerzel = kuerzel;
        TPersonalLoeschung loeschung(rec, zeiten);
        loeschung.Daten(db());
        deleteRow();
        loeschung.Abschliessen();
    };
    loeschen(QStringLiteral("010"), QStringLiteral("AB"), withZeiten, [&] {
        ExecQuery(db(), QStringLiteral("DELETE FROM Kostenstellen WHERE ID = :id"), {{QStringLiteral(":id"), id}});
    });
    QCOMPARE(count(QStringLiteral("Kostenstellen"), QStringLiteral("NR = '010'")), 0);
    QCOMPARE(count(QStringLiteral("Soll_Ist"), QStringLiteral("NR = '010'")), 0);
    QCOMPARE(count(QStringLiteral("WochenStd"), QStringLiteral("NR = '010'")), 0);
    // The working times are kept if the user didn't ask for them to go. They then stay under the
    // number of an employee who no longer exists; target hours and weekly hours go in both cases.
    QCOMPARE(count(QStringLiteral("Zeiten"), QStringLiteral("NR = '010'")), withZeiten ? 0 : 1);
    QCOMPARE(count(QStringLiteral("Zeiten"), QStringLiteral("NR = '020'")), 1);
    QCOMPARE(count(QStringLiteral("Soll_Ist"), QStringLiteral("NR = '020'")), 1);

    // a failing row delete keeps the employee's data
    QVERIFY_THROWS_EXCEPTION(VarodanError, loeschen(QStringLiteral("020"), QStringLiteral("CD"), true,
                                                    [] { throw VarodanError(QStringLiteral("abgelehnt")); }));
    QCOMPARE(count(QStringLiteral("Zeiten"), QStringLiteral("NR = '020'")), 1);
    QCOMPARE(count(QStringLiteral("WochenStd"), QStringLiteral("NR = '020'")), 1);
}

// The year a record step shows: the one kept from the record before (this year at first),
// never before the entry year, even where the entry lies after the year box's last year.
void TstPersonalWork::shownYearAtStep_data()
{
    QTest::addColumn<int>("kept");  // 0: the first step
    QTest::addColumn<QDate>("eintr");
    QTest::addColumn<int>("year");
    QTest::addColumn<int>("min");
    // The first step shows the current year, so the expectation is taken from the clock and
    // doesn't grow old.
    const int now = QDate::currentDate().year();
    QTest::newRow("first step, this year") << 0 << QDate() << now << 1900;
    QTest::newRow("kept year") << 2025 << QDate(2020, 5, 1) << 2025 << 2020;
    QTest::newRow("kept year before the entry") << 2025 << QDate(2027, 5, 1) << 2027 << 2027;
    QTest::newRow("entry after the box's range") << 2025 << QDate(2150, 1, 1) << 2150 << 2150;
}

void TstPersonalWork::shownYearAtStep()
{
    QFETCH(int, kept);
    QFETCH(QDate, eintr);
    QFETCH(int, year);
    QFETCH(int, min);
    TPersonalKern kern;
    TPersonalRecord rec = persRecord(QStringLiteral("010"), QStringLiteral("AB"));
    rec.EintrDat = eintr;
    // The kept year is brought about with another record, as in the window: the user picked the
    // year there and then steps to this one.
    if (kept != 0)
        QVERIFY(kern.JahrWechseln(db(), persRecord(QStringLiteral("000"), QStringLiteral("ZZ")), kept, {}, false));
    // The lower limit of the year box is the entry year, or 1900 without an entry date. An entry
    // in 2150 raises both the limit and the year shown to 2150.
    QCOMPARE(TPersonalKern::MinJahr(rec), min);
    const TSollJahr jahr = kern.JahrBeimSchritt(db(), rec, false);
    QCOMPARE(jahr.Jahr, year);
    QCOMPARE(kern.AktJahr(), year);
    QCOMPARE(jahr.Summe(), 0.0);
}

// Choosing another year stores the shown one's months only when the user edited them and the
// record is stored; the same year again reads and stores nothing.
void TstPersonalWork::yearSwitchStoresEdits_data()
{
    QTest::addColumn<bool>("edited");
    QTest::addColumn<bool>("stored");
    QTest::addColumn<int>("target");
    QTest::addColumn<bool>("switched");
    QTest::addColumn<bool>("written");
    QTest::newRow("edited, stored") << true << true << 2026 << true << true;
    QTest::newRow("not edited") << false << true << 2026 << true << false;
    QTest::newRow("edited, not stored yet") << true << false << 2026 << true << false;
    QTest::newRow("edited, same year") << true << true << 2025 << false << false;
}

void TstPersonalWork::yearSwitchStoresEdits()
{
    QFETCH(bool, edited);
    QFETCH(bool, stored);
    QFETCH(int, target);
    QFETCH(bool, switched);
    QFETCH(bool, written);
    const qint64 id = addEmployee(QStringLiteral("010"), QStringLiteral("AB"), QStringLiteral("Anna Berg"));
    ExecSql(db(), QStringLiteral("INSERT INTO Soll_Ist (NR, Monat, SollStunden) VALUES ('010', '202501', 160), "
                                 "('010', '202503', 150)"));
    TPersonalKern kern;
    TPersonalRecord rec = persRecord(QStringLiteral("010"), QStringLiteral("AB"));
    // ID 0 is a record not stored yet. Its months aren't written when the year changes, although a
    // row for the number exists in the table.
    rec.ID = stored ? id : 0;
    // The first switch just brings up 2025. There is nothing to store yet because no month has
    // been edited.
    kern.JahrWechseln(db(), rec, 2025, {}, true);
    QCOMPARE(kern.AktJahr(), 2025);
    if (edited)
        kern.MonateGeaendert();
    TSollJahr edits;
    // Index 2 is March. The year isn't filled in here, and still the value has to land in 202503:
    // the edits belong to the year shown so far, not to the new one.
    edits.Monate[2] = 123.0;
    const std::optional<TSollJahr> shown = kern.JahrWechseln(db(), rec, target, edits, true);
    // No value means that nothing was read and the window can leave its fields alone.
    QCOMPARE(shown.has_value(), switched);
    QCOMPARE(kern.AktJahr(), target);
    QSqlQuery q = ExecQuery(db(), QStringLiteral("SELECT SollStunden FROM Soll_Ist WHERE NR = '010' AND Monat = '202503'"));
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toDouble(), written ? 123.0 : 150.0);
}

// "Sollstunden generieren" needs an entry date, a year not before it and a region, checked in
// this order; it covers January to December of the shown year.
void TstPersonalWork::generateRefusals_data()
{
    // The first two rows lack more than one thing, which shows the order: without an entry date
    // 2266 comes before the missing region, and a year before the entry gives 2267 before it.
    QTest::addColumn<QDate>("eintr");
    QTest::addColumn<QString>("region");
    QTest::addColumn<int>("textNumber");  // 0: allowed
    QTest::newRow("no entry date, no region") << QDate() << QString() << 2266;
    QTest::newRow("year before the entry") << QDate(2026, 2, 1) << QString() << 2267;
    QTest::newRow("region blank") << QDate(2024, 2, 1) << QStringLiteral("  ") << 2269;
    // The entry on the last day of 2025 is still allowed for 2025: the years are compared, not the
    // dates.
    QTest::newRow("allowed") << QDate(2025, 12, 31) << QStringLiteral("T-N") << 0;
}

void TstPersonalWork::generateRefusals()
{
    QFETCH(QDate, eintr);
    QFETCH(QString, region);
    QFETCH(int, textNumber);
    TPersonalKern kern;
    TPersonalRecord rec = persRecord(QStringLiteral("010"), QStringLiteral("AB"));
    rec.EintrDat = eintr;
    rec.Region = region;
    kern.JahrWechseln(db(), rec, 2025, {}, false);
    const TPersonalSollBereich b = kern.SollGenerieren(rec);
    QCOMPARE(b.pruefung.refused(), textNumber != 0);
    QCOMPARE(b.pruefung.textNumber, textNumber);
    if (textNumber != 0) {
        QVERIFY(!b.pruefung.message.isEmpty());
        // A refused request returns no months, so a caller that overlooks the refusal has no range
        // to work with.
        QVERIFY(b.von.isEmpty());
    } else {
        QCOMPARE(b.von, QStringLiteral("01/25"));
        QCOMPARE(b.bis, QStringLiteral("12/25"));
        QCOMPARE(b.kuerzel, QStringLiteral("AB"));
    }
}

// A failed post: the number or short name whose renaming failed goes back to its value before
// the edit, a new row loses its rolled-back ID, and the error is thrown on: a driver's as it
// is, any other of this system as its text only.
void TstPersonalWork::postFailureRestores_data()
{
    // "restored" lists the field and value to put back, "shown" whether the window displays the
    // error. 9934 stands for a number that couldn't be renamed and 9935 for a short name; other
    // refusals restore no field.
    QTest::addColumn<bool>("isNew");
    QTest::addColumn<int>("failure");  // 0: text 9934, 1: 9935, 2: text 472, 3: driver, 4: other,
                                       // 5: text 9934 after the rename's own failure
    QTest::addColumn<QString>("restored");
    QTest::addColumn<bool>("shown");
    QTest::newRow("number not renamed") << false << 0 << "NR=010" << true;
    QTest::newRow("short name not renamed") << false << 1 << "Kuerzel=AB" << true;
    QTest::newRow("other refusal") << false << 2 << "" << true;
    QTest::newRow("driver error") << false << 3 << "" << true;
    QTest::newRow("foreign error") << false << 4 << "" << false;
    QTest::newRow("new row, refusal") << true << 2 << "" << true;
    QTest::newRow("new row, foreign error") << true << 4 << "" << false;
    QTest::newRow("number not renamed, the rename failed") << false << 5 << "NR=010" << true;
}

void TstPersonalWork::postFailureRestores()
{
    QFETCH(bool, isNew);
    QFETCH(int, failure);
    QFETCH(QString, restored);
    QFETCH(bool, shown);
    addEmployee(QStringLiteral("010"), QStringLiteral("AB"), QStringLiteral("Anna Berg"));
    TMemTable table;
    // The rows are loaded before the delete below, so the table in memory still has a current row
    // while the database no longer knows the number. This makes 010 free for the row that counts
    // as new.
    table.LoadFromSql(db(), QStringLiteral("SELECT * FROM Kostenstellen"), {});
    table.First();
    TPersonalKern kern;
    if (isNew)  // the row is not stored yet: its number is free
        ExecSql(db(), QStringLiteral("DELETE FROM Kostenstellen"));
    if (isNew)
        kern.BeginInsert();
    else
        kern.BeginEdit(table);
    TPersonalSave save;
    // The failure is raised in the step that writes the row, so it travels through the whole save
    // before Speichern() turns it into an outcome.
    save.writeRow = [failure] {
        switch (failure) {
        case 0: throw VarodanError(QStringLiteral("Nummer"), 9934);
        case 1: throw VarodanError(QStringLiteral("Kürzel"), 9935);
        case 2: throw VarodanError(QStringLiteral("abgelehnt"), 472);
        case 3: throw DriverError(QStringLiteral("Treiber"), DbErrorKind::Other, QStringLiteral("engine"));
        case 5: throw TFailedStepError(QStringLiteral("Nummer"), 9934, TActionFailure{{}, QStringLiteral("Schritt"), {}});
        default: throw std::runtime_error("fremd");
        }
    };
    // Speichern() doesn't throw: the error is part of the outcome, together with what the window
    // has to put back. That way the window can restore its row first and raise the error
    // afterwards.
    const TPersonalPostOutcome o = kern.Speichern(db(), table, save, isNew, {});
    QVERIFY(o.error);
    QCOMPARE(o.zeile, 0);
    QVERIFY(!o.kostenNeu());
    // The ID given to a new row was rolled back with it. If the row kept it, the next attempt
    // would take it for a stored record.
    QCOMPARE(o.idLeeren, isNew);
    QStringList fields;
    for (const auto& [field, value] : o.zurueck)
        fields << field + QLatin1Char('=') + value.toString();
    QCOMPARE(fields.join(QLatin1Char(',')), restored);
    QCOMPARE(o.anzeigen, shown);
    try {
        // The handlers go from the special to the general, since a handler for VarodanError placed
        // first would also take what derives from it. Each one checks that its kind of error
        // belongs to the failure set up for this row.
        std::rethrow_exception(o.error);
    } catch (const DriverError& e) {
        QCOMPARE(failure, 3);
        QCOMPARE(e.driverText(), QStringLiteral("engine"));
    } catch (const TFailedStepError& e) {  // the window says the failed rename first
        QCOMPARE(failure, 5);
        // The text number is gone although it was 9934 at the start, while the failed step
        // survives, so the window can still tell what went wrong on the way.
        QCOMPARE(e.textNumber(), 0);
        QVERIFY(e.step());
        QCOMPARE(e.step()->action, QStringLiteral("Schritt"));
    } catch (const VarodanError& e) {
        QVERIFY(failure <= 2);
        QCOMPARE(e.textNumber(), 0);  // shown as it is
        QVERIFY(!e.message().isEmpty());
    } catch (const std::runtime_error&) {
        QCOMPARE(failure, 4);
    }
}

// The grid's titled fields are its filter fields; the smaller editions have no cost group and
// no person group. Only the titled fields show, the old-default ones hidden but the dates.
void TstPersonalWork::gridFields_data()
{
    // The smaller list is the larger one without PersGrpZeit and GRUPPE; the order is otherwise
    // the same. The position in the list is the field's number, so it shifts between the editions:
    // Region is 6 in the larger and 4 in the smaller.
    QTest::addColumn<bool>("small");
    QTest::addColumn<QStringList>("fields");
    QTest::newRow("larger edition") << false
                                    << QStringList{"NR", "BEZEICH", "Kuerzel", "PersGrpZeit", "GRUPPE", "Region",
                                                   "EintrDat", "AustrDat", "MaTypDisplay", "UeberstInclDisplay"};
    QTest::newRow("smaller edition") << true
                                     << QStringList{"NR", "BEZEICH", "Kuerzel", "Region", "EintrDat", "AustrDat",
                                                    "MaTypDisplay", "UeberstInclDisplay"};
}

void TstPersonalWork::gridFields()
{
    QFETCH(bool, small);
    QFETCH(QStringList, fields);
    QCOMPARE(PersonalFilterFeldAnzahl(small), int(fields.size()));
    // The numbers start at 1, and 0 as well as one past the end give a null pointer, which lets a
    // caller count up until nothing comes back.
    QVERIFY(!PersonalFilterFeld(0, small));
    QVERIFY(!PersonalFilterFeld(int(fields.size()) + 1, small));
    for (int nr = 1; nr <= int(fields.size()); ++nr) {
        const std::unique_ptr<TFilterField> f = PersonalFilterFeld(nr, small);
        QCOMPARE(f->FieldName, fields.at(nr - 1));
        QCOMPARE(f->Index, nr);
        // Fields whose name ends in "Dat" filter as dates, the others as texts, and that includes
        // the two display fields.
        QCOMPARE(f->FieldTyp, f->FieldName.endsWith(QLatin1String("Dat")) ? QLatin1Char('D') : QLatin1Char('S'));
        QVERIFY(!f->DisplayName.isEmpty());
    }

    addEmployee(QStringLiteral("010"), QStringLiteral("AB"), QStringLiteral("Anna Berg"));
    TMemTable table;
    // A few columns are enough here: two without a title, ID and Personal, which must be hidden,
    // and Region, which has a title but is hidden by default.
    table.LoadFromSql(db(), QStringLiteral("SELECT ID, NR, EintrDat, Region, Personal FROM Kostenstellen"), {});
    PersonalSpaltenBeschriften(table);
    QStringList visible;
    for (int f = 0; f < table.FieldCount(); ++f)
        if (table.Field(f).Visible)
            visible << table.Field(f).DisplayName();
    QCOMPARE(visible, (QStringList{"Nr.", "Eintrittsdatum"}));
    QStringList standard;
    // The names are put in upper case because the engines may return the columns in different
    // spelling.
    for (const int f : PersonalStandardSpalten(table))
        standard << table.Field(f).FieldName.toUpper();
    QCOMPARE(standard, (QStringList{"REGION", "EINTRDAT"}));
    // The display text of the type is calculated and has no column to sort by, so the stored
    // column is named instead, whatever the case of the name. An empty result means the field can
    // be sorted as it is.
    QCOMPARE(PersonalSortFeld(QStringLiteral("matypdisplay")), QStringLiteral("MaTyp"));
    QCOMPARE(PersonalSortFeld(QStringLiteral("Region")), QString());
}

// The type's text for the stored type, the same in the grid, the edit and the picker; none
// outside the five types.
void TstPersonalWork::typeTexts_data()
{
    // The valid types run from 0 to 4. NULL and the values just outside, -1 and 5, must give an
    // empty text and not reach into the list.
    QTest::addColumn<QVariant>("maTyp");
    QTest::addColumn<int>("index");  // into the picker's list; -1: no text
    QTest::newRow("null") << QVariant() << -1;
    QTest::newRow("negative") << QVariant(-1) << -1;
    QTest::newRow("first") << QVariant(0) << 0;
    QTest::newRow("last") << QVariant(4) << 4;
    QTest::newRow("after the last") << QVariant(5) << -1;
}

void TstPersonalWork::typeTexts()
{
    QFETCH(QVariant, maTyp);
    QFETCH(int, index);
    const QStringList types = PersonalTypen();
    QCOMPARE(types.size(), 5);
    QCOMPARE(types.at(0), QStringLiteral("Angestellter"));
    QCOMPARE(PersonalTypText(maTyp), index < 0 ? QString() : types.at(index));

    addEmployee(QStringLiteral("010"), QStringLiteral("AB"), QStringLiteral("Anna Berg"));
    ExecQuery(db(), QStringLiteral("UPDATE Kostenstellen SET MaTyp = :t"), {{QStringLiteral(":t"), maTyp}});
    TMemTable table;
    table.LoadFromSql(db(), QStringLiteral("SELECT * FROM Kostenstellen"), {});
    table.First();
    // The grid's text column isn't in the database: it is added to the loaded table and filled by
    // PersonalBerechneterWert(). The same text has to come out here, in the record's edit and from
    // PersonalTypText().
    TMemField calc;
    calc.FieldName = kPersMaTypDisplay;
    const int f = table.AddField(calc);
    QCOMPARE(PersonalBerechneterWert(table, 0, f).toString(), PersonalTypText(maTyp));
    QCOMPARE(TPersonalKern().Anzeige(table).typ, PersonalTypText(maTyp));
}

// A date edit's text: separators and blanks clear the date, a date sets it, anything else
// leaves the field as it is while the user types on.
void TstPersonalWork::dateInput_data()
{
    // There are three answers: no value leaves the field alone, a null value clears it, and a date
    // sets it. While "15.13.2024" stands in the edit the field keeps its old date, as there is no
    // month 13.
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("changes");
    QTest::addColumn<QDate>("date");
    QTest::newRow("empty") << QString() << true << QDate();
    QTest::newRow("separators only") << QStringLiteral(" .  . ") << true << QDate();
    QTest::newRow("date") << QStringLiteral("15.03.2024") << true << QDate(2024, 3, 15);
    QTest::newRow("no date yet") << QStringLiteral("15.13.2024") << false << QDate();
}

void TstPersonalWork::dateInput()
{
    QFETCH(QString, text);
    QFETCH(bool, changes);
    QFETCH(QDate, date);
    const std::optional<QVariant> value = PersonalDatumEingabe(text);
    QCOMPARE(value.has_value(), changes);
    if (value) {
        // For cleared input the value is present but null, which has to be told apart from the
        // missing value of unfinished input.
        QCOMPARE(value->isNull(), !date.isValid());
        QCOMPARE(value->toDate(), date);
    }
}

// The grid's picker button opens the picker of the current column's field, whatever its case.
void TstPersonalWork::gridPickers_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<int>("picker");
    QTest::newRow("region") << "REGION" << int(TPersonalPicker::Region);
    QTest::newRow("cost group") << "gruppe" << int(TPersonalPicker::Gruppe);
    QTest::newRow("entry") << "EintrDat" << int(TPersonalPicker::EintrDat);
    QTest::newRow("exit") << "austrdat" << int(TPersonalPicker::AustrDat);
    QTest::newRow("type text") << "MaTypDisplay" << int(TPersonalPicker::Typ);
    QTest::newRow("overtime text") << "UeberstInclDisplay" << int(TPersonalPicker::Ueberst);
    // The picker belongs to the text column the user sees, MaTypDisplay; the stored number behind
    // it has none.
    QTest::newRow("the stored type") << "MaTyp" << int(TPersonalPicker::Keiner);
    QTest::newRow("number") << "NR" << int(TPersonalPicker::Keiner);
}

void TstPersonalWork::gridPickers()
{
    QFETCH(QString, field);
    QFETCH(int, picker);
    QCOMPARE(int(PersonalGridPicker(field)), picker);
}

// Every edit of the page "Allgemein" belongs to a column of the employee row, typed or picked,
// and a picked one is read only; the help texts are there.
void TstPersonalWork::editsWriteColumns()
{
    addEmployee(QStringLiteral("010"), QStringLiteral("AB"), QStringLiteral("Anna Berg"));
    TMemTable table;
    table.LoadFromSql(db(), QStringLiteral("SELECT * FROM Kostenstellen"), {});
    int helps = 0;
    for (const TPersonalEingabe& e : PersonalEingaben()) {
        // A misspelt field name in the list would otherwise go unnoticed, since the page looks the
        // columns up by name as it runs.
        QVERIFY2(table.FieldIndex(e.field) >= 0, qPrintable(e.field));
        QVERIFY2(e.art != TPersonalEingabe::Art::Auswahl || e.picker != TPersonalPicker::Keiner, qPrintable(e.field));
        QVERIFY2(e.art != TPersonalEingabe::Art::Datum || e.field.endsWith(QLatin1String("Dat")), qPrintable(e.field));
        if (!e.hilfe.isEmpty())
            ++helps;
    }
    QCOMPARE(helps, 2);
}

// The first showing reads the first hundred rows; with as many the rest is pending, with
// fewer nothing is; a later showing or a load outside the showing reads all rows.
void TstPersonalWork::firstRows_data()
{
    // A hundred rows read under the limit of a hundred mean there may be more, so the rest is
    // pending. With 99 the table has been read to its end.
    QTest::addColumn<int>("showing");  // 0: a load outside a showing, 1: first, 2: second
    QTest::addColumn<int>("rows");
    QTest::addColumn<bool>("limited");
    QTest::addColumn<bool>("pending");
    QTest::newRow("first, a full screen") << 1 << 100 << true << true;
    QTest::newRow("first, fewer") << 1 << 99 << true << false;
    QTest::newRow("second showing") << 2 << 100 << false << false;
    QTest::newRow("a load after the showing") << 0 << 100 << false << false;
}

void TstPersonalWork::firstRows()
{
    QFETCH(int, showing);
    QFETCH(int, rows);
    QFETCH(bool, limited);
    QFETCH(bool, pending);
    TPersonalKern kern;
    // Runs the earlier showings from start to end: one for the second showing, none for the
    // others.
    for (int i = 1; i < qMax(showing, 1); ++i) {
        kern.ZeigenBeginn();
        kern.ZeigenEnde();
    }
    if (showing > 0)
        kern.ZeigenBeginn();
    else
        kern.ZeigenEnde();
    // LadeBeginn() returns the text that limits the query, and an empty text means that everything
    // is read.
    QCOMPARE(!kern.LadeBeginn(db()).isEmpty(), limited);
    QCOMPARE(kern.Geladen(rows), pending);
    QCOMPARE(kern.RestAusstehend(), pending);
    // A second load reads all rows and takes back the pending state; otherwise the window would
    // read the rest once more after its next paint.
    kern.LadeBeginn(db());
    QVERIFY(!kern.RestAusstehend());
}

// The table tied to the window's core: an insert marks the row an employee and shows it, a
// cancel shows the row again, an edit's start changes the state; with the events off (a post's
// restore) the insert is left as it is.
void TstPersonalWork::tableHooks_data()
{
    // Each row lists what the window is asked to do. An insert shows the record and its cancel
    // shows it again; an edit changes the state and its cancel shows the record. With the events
    // off the insert does nothing, yet the cancel still shows the row.
    QTest::addColumn<bool>("ignore");
    QTest::addColumn<bool>("insert");
    QTest::addColumn<QVariant>("personal");
    QTest::addColumn<QStringList>("calls");
    QTest::newRow("insert") << false << true << QVariant(true) << QStringList{"show", "show"};
    QTest::newRow("insert, events off") << true << true << QVariant() << QStringList{"show"};
    QTest::newRow("edit") << false << false << QVariant(true) << QStringList{"state", "show"};
}

void TstPersonalWork::tableHooks()
{
    QFETCH(bool, ignore);
    QFETCH(bool, insert);
    QFETCH(QVariant, personal);
    QFETCH(QStringList, calls);
    addEmployee(QStringLiteral("010"), QStringLiteral("AB"), QStringLiteral("Anna Berg"));
    TMemTable table;
    table.LoadFromSql(db(), QStringLiteral("SELECT * FROM Kostenstellen"), {});
    QStringList seen;
    TPersonalKern kern;
    // Ties one hook of the table to the kernel, as the window does. The event is captured by value
    // because it is a parameter of this lambda and the hook runs long after the call has returned;
    // the rest lives as long as the test.
    const auto tie = [&](TMemTable::Hook& hook, TPersonalTabelle ereignis) {
        hook = [&, ereignis] {
            const TPersonalTabellenOutcome s = kern.Tabelle(ereignis, table, ignore);
            if (s.Zeigen)
                seen << QStringLiteral("show");
            if (s.Zustand)
                seen << QStringLiteral("state");
        };
    };
    tie(table.BeforeEdit, TPersonalTabelle::VorBearbeiten);
    tie(table.BeforeInsert, TPersonalTabelle::VorEinfuegen);
    tie(table.AfterInsert, TPersonalTabelle::NachEinfuegen);
    tie(table.AfterCancel, TPersonalTabelle::NachAbbruch);
    tie(table.AfterEdit, TPersonalTabelle::NachBearbeiten);
    insert ? table.Append() : table.Edit();
    const QVariant marked = table.FieldValue(QStringLiteral("Personal"));
    // A null must stay recognisable, since with the events off the mark must not be set at all.
    // Other values are turned into a bool, because the engines may deliver them in another type.
    QCOMPARE(marked.isNull() ? QVariant() : QVariant(marked.toBool()), personal);
    table.Cancel();
    QCOMPARE(seen, calls);
}

// "Neu" adds through the wizard where the option says so, else a grid row; read only, nothing.
void TstPersonalWork::addRoad_data()
{
    QTest::addColumn<bool>("readOnly");
    QTest::addColumn<bool>("wizard");
    QTest::addColumn<int>("road");
    QTest::newRow("wizard") << false << true << int(TPersonalAnlegen::Assistent);
    QTest::newRow("grid row") << false << false << int(TPersonalAnlegen::Zeile);
    QTest::newRow("read only") << true << true << int(TPersonalAnlegen::Nicht);
}

void TstPersonalWork::addRoad()
{
    QFETCH(bool, readOnly);
    QFETCH(bool, wizard);
    QFETCH(int, road);
    // The option is a global shared by the whole run. It is put back before the comparison, as a
    // failed QCOMPARE would leave the test with the changed value.
    const bool before = Global()->PersAssi;
    Global()->PersAssi = wizard;
    const TPersonalAnlegen anlegen = PersonalAnlegen(readOnly);
    Global()->PersAssi = before;
    QCOMPARE(int(anlegen), road);
    // the wizard answers the new row's ID, nothing when cancelled
    QCOMPARE(PersonalAngelegt(QString()), std::nullopt);
    // The wizard's answer is a text: the ID of the new row as a number, or empty after a cancel.
    QCOMPARE(PersonalAngelegt(QStringLiteral("42")), std::optional<qint64>(42));
}

// The page's edits into the current history entries: a week of one value takes Monday's edit
// for every day; an empty overtime text keeps the rate's choice. No entry: nothing shown or written.
void TstPersonalWork::historyEdits_data()
{
    // The hours set are 8 on Monday down to 2 on Sunday. As a week of days Sunday keeps its 2;
    // with one value for all days it gets Monday's 8.
    QTest::addColumn<bool>("single");
    QTest::addColumn<double>("sunday");
    QTest::addColumn<QString>("ueberst");
    QTest::addColumn<double>("incl");
    QTest::newRow("week of days") << false << 2.0 << QString() << 5.0;
    QTest::newRow("one value for all days") << true << 8.0 << QString() << 5.0;
    QTest::newRow("overtime hours chosen") << false << 2.0 << QStringLiteral("10") << 10.0;
}

void TstPersonalWork::historyEdits()
{
    QFETCH(bool, single);
    QFETCH(double, sunday);
    QFETCH(QString, ueberst);
    QFETCH(double, incl);
    TWochenStd week;
    week.isSingle = single;
    PersonalWocheSetzen(&week, {8, 7, 6, 5, 4, 3, 2});
    QCOMPARE(week.Std7, sunday);
    QCOMPARE(PersonalWoche(&week)[6], sunday);
    QCOMPARE(PersonalWoche(nullptr)[0], 0.0);
    // Without a current entry this must do nothing, and reading such a week gives zeros. The page
    // can therefore call both without asking first.
    PersonalWocheSetzen(nullptr, {});

    TStdSatzHistoryItem rate;
    rate.UeberStdIncl = 5;
    // The values are the rate, two others, the holiday rate and the overtime as text. With an
    // empty text the 5 set before stays, with "10" it becomes 10.
    PersonalSatzSetzen(&rate, {40.0, 0.0, 0.0, 25.0, ueberst});
    QCOMPARE(rate.StdSatz, 40.0);
    QCOMPARE(rate.Urlaub, 25.0);
    QCOMPARE(rate.UeberStdIncl, incl);
    QCOMPARE(PersonalSatz(&rate).urlaub, 25.0);
    QCOMPARE(PersonalSatzWerte(PersonalSatz(&rate)), (std::array<double, 4>{40.0, 0.0, 0.0, 25.0}));
    QCOMPARE(PersonalSatz(nullptr).ueberst, QString());
}

// Closing a picker: a cancel, a type picker without an entry and an empty text change nothing;
// an empty date clears it; a type goes in by its number, without touching the edit first.
void TstPersonalWork::pickerClosing_data()
{
    // "weiter" says whether the choice is written, "editText" whether the edit's text is set
    // first, and "wert" what goes into the field.
    QTest::addColumn<int>("picker");
    QTest::addColumn<bool>("chosen");
    QTest::addColumn<QString>("result");
    QTest::addColumn<int>("index");
    QTest::addColumn<bool>("weiter");
    QTest::addColumn<bool>("editText");
    QTest::addColumn<QVariant>("wert");
    using P = TPersonalPicker;
    QTest::newRow("region chosen") << int(P::Region) << true << "Nord" << -1 << true << true << QVariant(QStringLiteral("Nord"));
    QTest::newRow("region cancelled") << int(P::Region) << false << "Nord" << -1 << false << false << QVariant();
    QTest::newRow("region empty") << int(P::Region) << true << "" << -1 << false << false << QVariant();
    QTest::newRow("date cleared") << int(P::EintrDat) << true << "" << -1 << true << true << QVariant(QString());
    // The list gives back an index, not a text, so the type goes in as the number 2 and the edit
    // is left alone. The display text follows from the stored type.
    QTest::newRow("type chosen") << int(P::Typ) << true << "" << 2 << true << false << QVariant(2);
    QTest::newRow("type without entry") << int(P::Typ) << true << "" << -1 << false << false << QVariant(-1);
    QTest::newRow("type cancelled") << int(P::Typ) << false << "" << 2 << false << false << QVariant();
    QTest::newRow("overtime empty") << int(P::Ueberst) << true << "" << -1 << false << false << QVariant();
    QTest::newRow("overtime chosen") << int(P::Ueberst) << true << "10" << -1 << true << true << QVariant(QStringLiteral("10"));
    QTest::newRow("button without picker") << int(P::Leer) << true << "x" << 0 << false << false << QVariant();
}

void TstPersonalWork::pickerClosing()
{
    QFETCH(int, picker);
    QFETCH(bool, chosen);
    QFETCH(QString, result);
    QFETCH(int, index);
    QFETCH(bool, weiter);
    QFETCH(bool, editText);
    QFETCH(QVariant, wert);
    const TPersonalWahlOutcome f = PersonalWahlOutcome(PersonalWahl(TPersonalPicker(picker)), chosen, result, index);
    QCOMPARE(f.weiter, weiter);
    QCOMPARE(f.editText.has_value(), editText);
    if (editText)
        QCOMPARE(*f.editText, result);
    // Where nothing is written the value has no meaning, so it isn't compared.
    if (weiter)
        QCOMPARE(f.wert, wert);

    TStdSatzHistoryItem rate;
    rate.UeberStdIncl = 5;
    // The result is the name of the rate's field, and it is the same without an entry; in that
    // case nothing is written.
    QCOMPARE(PersonalUeberstundenSetzen(&rate, QStringLiteral("10")), QStringLiteral("UeberStdIncl"));
    QCOMPARE(rate.UeberStdIncl, 10.0);
    QCOMPARE(PersonalUeberstundenSetzen(nullptr, QStringLiteral("10")), QStringLiteral("UeberStdIncl"));
}

// A typed text goes into its field as it is, a date once it is one; a picked edit writes nothing.
void TstPersonalWork::typedInput_data()
{
    // The column "filling" is true while the window itself puts texts into its edits. Those
    // changes must not run back into the record, or showing an employee would already count as an
    // edit.
    QTest::addColumn<QString>("field");
    QTest::addColumn<int>("art");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QVariant>("stored");  // invalid: the field keeps "before"
    QTest::addColumn<bool>("filling");
    using A = TPersonalEingabe::Art;
    QTest::newRow("text") << "WindowsUser" << int(A::Text) << "bea" << QVariant(QStringLiteral("bea")) << false;
    QTest::newRow("date") << "AustrDat" << int(A::Datum) << "15.03.2024" << QVariant(QDate(2024, 3, 15)) << false;
    QTest::newRow("not yet a date") << "AustrDat" << int(A::Datum) << "15.13.20" << QVariant() << false;
    QTest::newRow("picked") << "Region" << int(A::Auswahl) << "Nord" << QVariant() << false;
    QTest::newRow("text while the window fills") << "WindowsUser" << int(A::Text) << "bea" << QVariant() << true;
}

void TstPersonalWork::typedInput()
{
    QFETCH(QString, field);
    QFETCH(int, art);
    QFETCH(QString, text);
    QFETCH(QVariant, stored);
    QFETCH(bool, filling);
    addEmployee(QStringLiteral("010"), QStringLiteral("AB"), QStringLiteral("Anna Berg"));
    TMemTable table;
    table.LoadFromSql(db(), QStringLiteral("SELECT * FROM Kostenstellen"), {});
    // The row is put into edit state first, so that a value left unchanged is due to Eingegeben()
    // and not to a table that refuses to be written.
    table.Edit();
    const QVariant before = table.FieldValue(field);
    TPersonalKern::Eingegeben(table, field, TPersonalEingabe::Art(art), text, filling);
    const QVariant now = table.FieldValue(field);
    // An invalid expected value means that the field has to keep what it held before the call.
    // Dates are compared as dates, since the table may hold them with a time.
    if (!stored.isValid())
        QCOMPARE(now, before);
    else if (stored.typeId() == QMetaType::QDate)
        QCOMPARE(HistoryDb::ToDate(now), stored.toDate());
    else
        QCOMPARE(now.toString(), stored.toString());
}

// A change of the user on a history or a month puts the row into edit state: not without a row,
// not a month's with the read-only right.
void TstPersonalWork::editStart_data()
{
    QTest::addColumn<bool>("row");
    QTest::addColumn<bool>("month");
    QTest::addColumn<bool>("readOnly");  // a history's: the window is filling its controls
    QTest::addColumn<bool>("editing");
    QTest::newRow("history") << true << false << false << true;
    QTest::newRow("history, no row") << false << false << false << false;
    QTest::newRow("history while filling") << true << false << true << false;
    QTest::newRow("month") << true << true << false << true;
    QTest::newRow("month, read only") << true << true << true << false;
}

void TstPersonalWork::editStart()
{
    QFETCH(bool, row);
    QFETCH(bool, month);
    QFETCH(bool, readOnly);
    QFETCH(bool, editing);
    if (row)
        addEmployee(QStringLiteral("010"), QStringLiteral("AB"), QStringLiteral("Anna Berg"));
    // Without an employee the loaded table has no rows, and a change must not start an edit on it.
    TMemTable table;
    table.LoadFromSql(db(), QStringLiteral("SELECT * FROM Kostenstellen"), {});
    TPersonalKern kern;
    month ? kern.MonatBearbeitet(table, readOnly) : TPersonalKern::BearbeitenBeginnen(table, readOnly);
    QCOMPARE(table.Editing(), editing);
    // a second change leaves the edit as it is
    month ? kern.MonatBearbeitet(table, readOnly) : TPersonalKern::BearbeitenBeginnen(table, readOnly);
    QCOMPARE(table.Editing(), editing);
}

// Deleting: the question names the employee (or the marked rows), an empty table has nothing
// to check; a failing delete reads the rows again before the error goes on.
void TstPersonalWork::deleteCommand_data()
{
    QTest::addColumn<int>("msgId");
    QTest::addColumn<QString>("question");
    QTest::addColumn<bool>("fails");
    QTest::newRow("the employee") << 2308 << "Soll der Mitarbeiter Anna Berg wirklich gelöscht werden?" << false;
    QTest::newRow("marked rows, failing") << 101 << "Sollen die markierten Datensätze gelöscht werden?" << true;
}

void TstPersonalWork::deleteCommand()
{
    QFETCH(int, msgId);
    QFETCH(QString, question);
    QFETCH(bool, fails);
    TMemTable table;
    table.LoadFromSql(db(), QStringLiteral("SELECT * FROM Kostenstellen"), {});
    // The table is still empty, so there is nothing to check and no question to ask. This is a
    // different answer from a refusal.
    QCOMPARE(TPersonalKern::LoeschenPruefen(table, QStringLiteral("FrmPers")).kind, TOutcome::Kind::Nothing);
    const qint64 id = addEmployee(QStringLiteral("010"), QStringLiteral("AB"), QStringLiteral("Anna Berg"));
    addEmployee(QStringLiteral("020"), QStringLiteral("CD"), QStringLiteral("Carl Dorn"));
    table.LoadFromSql(db(), QStringLiteral("SELECT * FROM Kostenstellen ORDER BY NR"), {});
    // With two employees neither is the last one with the full right, so deleting is allowed.
    QCOMPARE(TPersonalKern::LoeschenPruefen(table, QStringLiteral("FrmPers")).kind, TOutcome::Kind::Allowed);
    // The text depends on the message: 2308 asks for the current employee by name, 101 speaks of
    // the marked rows.
    const TPersonalLoeschFrage frage = TPersonalKern::LoeschenFrage(table, msgId);
    QCOMPARE(frage.text, question);
    QCOMPARE(frage.haken, QStringLiteral("&Einschließlich Arbeitszeiten"));

    TPersonalKern kern;
    QStringList steps;
    const auto deleteRow = [&] {
        steps << QStringLiteral("row");
        if (fails)
            throw VarodanError(QStringLiteral("abgelehnt"));
        ExecQuery(db(), QStringLiteral("DELETE FROM Kostenstellen WHERE ID = :id"), {{QStringLiteral(":id"), id}});
    };
    // the window's road: the data, its row, the commit; a failure keeps the employee, then reloads
    const auto run = [&] {
        TPersonalLoeschung loeschung(kern.Datensatz(table), true);
        try {
            loeschung.Daten(db());
            deleteRow();
            loeschung.Abschliessen();
        } catch (...) {
            // The delete is rolled back before the rows are read again. In the other order the
            // reload would show the employee as if already gone.
            loeschung.Abbrechen();
            steps << QStringLiteral("reload");
            throw;
        }
    };
    if (fails)
        QVERIFY_THROWS_EXCEPTION(VarodanError, run());
    else
        run();
    // In the failing run the reload comes after the row's step, and the error still reaches the
    // caller. After a success no reload is noted.
    QCOMPARE(steps, fails ? QStringList({"row", "reload"}) : QStringList({"row"}));
    QCOMPARE(count(QStringLiteral("Kostenstellen"), QStringLiteral("NR = '010'")), fails ? 1 : 0);
}

// The password reset edits the row and empties the password; the account of overtime needs a
// number; the standard week needs a weekly-hours entry.
void TstPersonalWork::rowCommands()
{
    addEmployee(QStringLiteral("010"), QStringLiteral("AB"), QStringLiteral("Anna Berg"));
    ExecSql(db(), QStringLiteral("UPDATE Kostenstellen SET Password = 'geheim'"));
    TMemTable table;
    table.LoadFromSql(db(), QStringLiteral("SELECT * FROM Kostenstellen"), {});
    // The function answers with the same text that PasswortZurueckgesetzt() gives. The row is left
    // in edit state and isn't stored here, so the user can still cancel.
    QCOMPARE(TPersonalKern::PasswortLeeren(table), TPersonalKern::PasswortZurueckgesetzt());
    QVERIFY(table.Editing());
    QCOMPARE(table.FieldValue(QStringLiteral("Password")).toString(), QString());

    const std::optional<TPersonalKonto> konto = TPersonalKern::UeberstundenKonto(table);
    QVERIFY(konto);
    QCOMPARE(konto->nr, QStringLiteral("010"));
    QCOMPARE(konto->name, QStringLiteral("Anna Berg"));
    // The row is still being edited, so the number can be emptied in memory. Without a number
    // there is no account to open.
    table.SetFieldValue(QStringLiteral("NR"), QString());
    QVERIFY(!TPersonalKern::UeberstundenKonto(table));

    // The argument says whether a weekly-hours entry is current. Without one there is a refusal
    // with a text and no week; with one it isn't refused.
    const TPersonalStandardwoche ohne = TPersonalKern::Standardwerte(false);
    QVERIFY(ohne.pruefung.refused());
    QCOMPARE(ohne.pruefung.message, QStringLiteral("Bitte erst einen gültigen Arbeitszeit-Historien-Eintrag wählen."));
    QVERIFY(!ohne.woche);
    QVERIFY(!TPersonalKern::Standardwerte(true).pruefung.refused());

    // the grid's columns are labelled after the first load with fields only
    TPersonalKern kern;
    TMemTable leer;
    // A table without fields can't be labelled, and the attempt must not use up the first time:
    // the call with the loaded table still returns true, the one after it false.
    QVERIFY(!kern.SpaltenBeschriften(leer));
    QVERIFY(kern.SpaltenBeschriften(table));
    QVERIFY(!table.Field(table.FieldIndex(QStringLiteral("Password"))).Visible);
    QVERIFY(!kern.SpaltenBeschriften(table));

    // the edits show the record by their names
    const std::vector<std::pair<TPersonalFeld, QString>> texte = kern.AnzeigeTexte(table, kern.Datensatz(table));
    QVERIFY(std::find(texte.begin(), texte.end(), std::pair(TPersonalFeld::Name, QStringLiteral("Anna Berg")))
            != texte.end());
}

// After a reload the employee with the ID is current where it is at the first row asked or after.
void TstPersonalWork::rowOfId_data()
{
    // The search starts at firstRow. Asked from row 1 on, the employee in row 0 isn't found, and
    // the answer is -1, the same as for an unknown ID.
    QTest::addColumn<int>("which");  // 0, 1: the ID of that row; -1: an unknown ID
    QTest::addColumn<int>("firstRow");
    QTest::addColumn<int>("row");
    QTest::newRow("first row") << 0 << 0 << 0;
    QTest::newRow("second row") << 1 << 0 << 1;
    QTest::newRow("before the rows asked") << 0 << 1 << -1;
    QTest::newRow("unknown") << -1 << 0 << -1;
}

void TstPersonalWork::rowOfId()
{
    QFETCH(int, which);
    QFETCH(int, firstRow);
    QFETCH(int, row);
    const qint64 ids[] = {addEmployee(QStringLiteral("010"), QStringLiteral("AB"), QStringLiteral("Anna Berg")),
                          addEmployee(QStringLiteral("020"), QStringLiteral("CD"), QStringLiteral("Carl Dorn"))};
    TMemTable table;
    table.LoadFromSql(db(), QStringLiteral("SELECT * FROM Kostenstellen ORDER BY NR"), {});
    // An ID a thousand above the second employee's can't belong to either row.
    QCOMPARE(TPersonalKern::ZeileVon(table, which < 0 ? ids[1] + 1000 : ids[which], firstRow), row);
}

// The year's sum as its label shows it.
void TstPersonalWork::sumText()
{
    TSollJahr jahr;
    jahr.Monate[0] = 160.5;
    jahr.Monate[11] = 100.25;
    jahr.UrlaubStd = 40.0;
    // 160.5 for January and 100.25 for December make 260.75. The 40 holiday hours aren't part of
    // the sum, and the number has two decimals in the user's locale.
    QCOMPARE(PersonalSummeText(jahr), QLocale().toString(260.75, 'f', 2));
}

// What a picker button opens: the cost groups' picker only where the database has cost groups,
// the types as a list, the dates as a calendar; the grid's button by its current column.
void TstPersonalWork::pickerOutcome_data()
{
    // The kind of form depends on the picker alone, except for the cost groups: without their
    // table the button opens nothing.
    QTest::addColumn<int>("picker");
    QTest::addColumn<bool>("gruppen");
    QTest::addColumn<int>("form");
    using P = TPersonalPicker;
    using F = TPersonalPickerOutcome::Form;
    QTest::newRow("region") << int(P::Region) << false << int(F::Region);
    QTest::newRow("cost group") << int(P::Gruppe) << true << int(F::Gruppe);
    QTest::newRow("cost group without cost groups") << int(P::Gruppe) << false << int(F::Keine);
    QTest::newRow("entry") << int(P::EintrDat) << false << int(F::Kalender);
    QTest::newRow("type") << int(P::Typ) << false << int(F::Liste);
    QTest::newRow("overtime") << int(P::Ueberst) << false << int(F::Ueberstunden);
    QTest::newRow("person group") << int(P::Leer) << true << int(F::Keine);
}

void TstPersonalWork::pickerOutcome()
{
    QFETCH(int, picker);
    QFETCH(bool, gruppen);
    QFETCH(int, form);
    // The usual edition may or may not have the table, so it is created or dropped as the data row
    // needs it. One column will do, since just its presence is asked for.
    if (hasTable(QStringLiteral("Gruppen")) != gruppen) {
        if (gruppen)
            ExecSql(db(), QStringLiteral("CREATE TABLE Gruppen (ID INTEGER)"));
        else
            DropTable(db(), QStringLiteral("Gruppen"));
        m_flags = -1;  // the next test builds the tables anew
    }
    QCOMPARE(hasTable(QStringLiteral("Gruppen")), gruppen);
    const TPersonalPickerOutcome o = PersonalPickerOutcome(TPersonalPicker(picker), db());
    QCOMPARE(int(o.form), form);
    QCOMPARE(o.wahl.edit, PersonalWahl(TPersonalPicker(picker)).edit);
    // Entries come along for the list of types and for no other form.
    QCOMPARE(o.eintraege, form == int(TPersonalPickerOutcome::Form::Liste) ? PersonalTypen() : QStringList());

    addEmployee(QStringLiteral("010"), QStringLiteral("AB"), QStringLiteral("Anna Berg"));
    TMemTable table;
    table.LoadFromSql(db(), QStringLiteral("SELECT * FROM Kostenstellen"), {});
    QCOMPARE(PersonalGridPicker(table, table.FieldIndex(QStringLiteral("Region"))), TPersonalPicker::Region);
    // Both indexes lie outside the columns, one before the first and one after the last. The grid
    // may have no current column, so this has to give no picker instead of reading past the
    // fields.
    QCOMPARE(PersonalGridPicker(table, -1), TPersonalPicker::Keiner);
    QCOMPARE(PersonalGridPicker(table, table.FieldCount()), TPersonalPicker::Keiner);
}

// After a post the main window hears of recomputed costs, twice in this order; after a failed
// post or one without new costs of nothing.
void TstPersonalWork::postMessages_data()
{
    QTest::addColumn<bool>("kosten");
    QTest::addColumn<bool>("failed");
    QTest::addColumn<int>("messages");
    QTest::newRow("costs recomputed") << true << false << 2;
    QTest::newRow("no new costs") << false << false << 0;
    // The failed row has new costs as well. The error takes precedence, because costs computed in
    // a save that was rolled back aren't in the database.
    QTest::newRow("failed") << true << true << 0;
}

void TstPersonalWork::postMessages()
{
    QFETCH(bool, kosten);
    QFETCH(bool, failed);
    QFETCH(int, messages);
    TPersonalPostOutcome o;
    o.result.kostenNeu = kosten;
    if (failed)
        o.error = std::make_exception_ptr(VarodanError(QStringLiteral("abgelehnt")));
    // The first message announces the recalculation with its parameters 1 and 4, the second says
    // that the costs are new.
    const std::vector<TPersonalMeldung> m = o.meldungen();
    QCOMPARE(int(m.size()), messages);
    if (messages == 2) {
        QCOMPARE(m[0].msg, ShellMsg::RecalcHook);
        QCOMPARE(m[0].wParam, 1);
        QCOMPARE(m[0].lParam, 4);
        QCOMPARE(m[1].msg, ShellMsg::CostsRecalculated);
    }
}

// The window's layout in its section: the splitter's width and the version written, read back;
// an old version asks for the default columns.
void TstPersonalWork::layoutStored_data()
{
    // Both rows write the layout first; the second then overwrites the version alone, so the
    // outdated version is the sole reason for the reset.
    QTest::addColumn<QString>("version");  // empty: as written by the window
    QTest::addColumn<int>("left");
    QTest::addColumn<bool>("veraltet");
    QTest::newRow("written") << QString() << 300 << false;
    QTest::newRow("old version") << QStringLiteral("2016.01") << 0 << true;
}

void TstPersonalWork::layoutStored()
{
    QFETCH(QString, version);
    QFETCH(int, left);
    QFETCH(bool, veraltet);
    QTemporaryDir dir;
    // The file lies in a temporary folder that is removed with the test, so no user settings are
    // touched.
    TExtIniFile ini(QString(), dir.filePath(QStringLiteral("layout.ini")), TExtIniTyp::teInifile);
    TPersonalKern::LayoutSchreiben(ini, QStringLiteral("PersonalFenster"), left);
    if (!version.isEmpty())
        ini.WriteString(QStringLiteral("PersonalFenster"), QStringLiteral("Version"), version);
    TPersonalKern kern;
    QCOMPARE(kern.LayoutLesen(ini, QStringLiteral("PersonalFenster")), left);
    QCOMPARE(kern.LayoutVeraltet(), veraltet);
}

// A load of the first showing takes the first rows' limit on its order; the order is as before
// once the load is over, also when it failed.
void TstPersonalWork::loadOrderRestored_data()
{
    QTest::addColumn<bool>("showing");
    QTest::addColumn<bool>("fails");
    QTest::newRow("first showing") << true << false;
    QTest::newRow("first showing, failing") << true << true;
    QTest::newRow("later") << false << false;
}

void TstPersonalWork::loadOrderRestored()
{
    QFETCH(bool, showing);
    QFETCH(bool, fails);
    TPersonalKern kern;
    if (showing)
        kern.ZeigenBeginn();
    QString order = QStringLiteral("ORDER BY NR");
    QString during;
    try {
        // The object takes the order by reference and adds the limit as it is built. Its
        // destructor restores the text at the end of the block, also when the exception leaves it,
        // which is why the restored value can be checked after the catch.
        const TPersonalLadeOrder ladeOrder(kern, db(), order);
        during = order;
        if (fails)
            throw VarodanError(QStringLiteral("abgelehnt"));
    } catch (const VarodanError&) {
        QVERIFY(fails);
    }
    // The expected limit comes from the dialect, because the engines write it differently. A later
    // load has the plain order even while it runs.
    QCOMPARE(during, QStringLiteral("ORDER BY NR") + (showing ? m_db.dialect().limit(100) : QString()));
    QCOMPARE(order, QStringLiteral("ORDER BY NR"));
}

// The rest of the rows after the first paint: read at once, later while a record is edited,
// not at all when nothing is pending.
void TstPersonalWork::restAfterPaint_data()
{
    // An edit merely puts the rest off, because reading the rows again would disturb the record
    // being edited. Where all rows have been read, editing makes no difference.
    QTest::addColumn<int>("rows");
    QTest::addColumn<bool>("editing");
    QTest::addColumn<int>("rest");
    using R = TPersonalKern::Rest;
    QTest::newRow("pending") << 100 << false << int(R::Jetzt);
    QTest::newRow("pending, editing") << 100 << true << int(R::Spaeter);
    QTest::newRow("all read") << 99 << false << int(R::Nichts);
    QTest::newRow("all read, editing") << 99 << true << int(R::Nichts);
}

void TstPersonalWork::restAfterPaint()
{
    QFETCH(int, rows);
    QFETCH(bool, editing);
    QFETCH(int, rest);
    TPersonalKern kern;
    // The order matters: the showing has to begin before the load for the limit to apply, and
    // Geladen() then decides from the number of rows whether a rest is left.
    kern.ZeigenBeginn();
    kern.LadeBeginn(db());
    kern.Geladen(rows);
    QCOMPARE(int(kern.RestLaden(editing)), rest);
}

// The year box reaches from the year a record without entry starts at to the last year a step
// keeps within.
void TstPersonalWork::yearBoxRange()
{
    QCOMPARE(TPersonalKern::ErstesJahr, TPersonalKern::MinJahr(TPersonalRecord()));
    TPersonalKern kern;
    TPersonalRecord rec = persRecord(QStringLiteral("010"), QStringLiteral("AB"));
    // The user can't pick 2150 in the box, but the kernel may hold it from a record with such a
    // late entry. For this record, with its entry in 2024, the step goes back to the last year of
    // the box.
    kern.JahrWechseln(db(), rec, 2150, {}, false);
    QCOMPARE(kern.JahrBeimSchritt(db(), rec, false).Jahr, TPersonalKern::LetztesJahr);
}

// The class with Q_OBJECT is declared in this source file, so moc's output is included after it.
VARODAN_TEST_MAIN(TstPersonalWork)
#include "tst_PersonalWork.moc"
