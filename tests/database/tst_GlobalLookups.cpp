/*
 * Checks single-value lookup functions against a small set of known rows in a real database. The
 * tables are created once; before each test function and each of its data rows they are emptied
 * and filled again, so no test sees what another has written. Tests that need other staff first
 * clear Kostenstellen themselves and build their own rows through staff(), which relies on
 * insert(). Most cases are table-driven: a _data method lists inputs and expected results, and the
 * method of the same name runs once per row.
 */
#include "GlobalFunctions.h"
#include "GlobalLookups.h"
#include "SchemaTables.h"
#include "SqlExec.h"
#include "TestDatabase.h"
#include "TestMain.h"
#include "zyqTable.h"

#include <QSqlQuery>
#include <QTest>

#include <utility>

namespace {

using Row = QList<std::pair<QString, QVariant>>;

// Read once at program start, so that yesterday, today and tomorrow in activeStaffAndGroup are all
// counted from the same day.
const QDate kToday = QDate::currentDate();

// Midnight at the start of the day, in local time. A leaving date of today therefore lies in the
// past by the clock, yet activeStaffAndGroup expects that person to count as active.
QDateTime at(const QDate& d)
{
    return QDateTime(d, QTime(0, 0));
}

}  // namespace

// Single-value lookups in cost centres, projects, partial services, tasks and the control
// record, on both engines.
class TestGlobalLookups final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();

    void costCentreLookups_data();
    void costCentreLookups();
    void projectPartsAndTasks();
    void windowsUser_data();
    void windowsUser();
    void activeStaffAndGroup();
    void nextPersonalNr_data();
    void nextPersonalNr();
    void berechnenAbDatum_data();
    void berechnenAbDatum();
    void fieldTypeChar_data();
    void fieldTypeChar();
    void todayFilterRunsOnTheEngine();

private:
    void insert(const char* table, const Row& values);
    // Left at their defaults, austrDat and gruppe are stored as NULL: no leaving date and no
    // group.
    void staff(const QString& nr, const QString& kuerzel, const QString& bezeich, bool personal = true,
               const QVariant& austrDat = {}, const QString& gruppe = {});

    // One database for the whole class. Rows written by one test would still be there in the next
    // if init() did not delete them.
    TestDatabase m_tdb;
};

void TestGlobalLookups::initTestCase()
{
    // The tables are built from the program's own schema definitions. The result of FindTableDef
    // is dereferenced at once, so each name in the list must be defined there. One table can need
    // several statements, hence the inner loop.
    VARODAN_CREATE_TEST_DB(m_tdb);
    for (const char* name : {"Kostenstellen", "Projekte", "Teilleistungen", "Vorgaenge", "Steuerung"})
        for (const QString& sql : m_tdb.dialect().createTableStatements(*FindTableDef(QString::fromLatin1(name)), true))
            ExecSql(m_tdb.db(), sql);
}

// Qt Test calls this before each test function and, for table-driven tests, before each data row.
void TestGlobalLookups::init()
{
    for (const char* name : {"Kostenstellen", "Projekte", "Teilleistungen", "Vorgaenge", "Steuerung"})
        ExecSql(m_tdb.db(), QStringLiteral("DELETE FROM %1").arg(QLatin1String(name)));
    staff("100", "MM", "Maier");
    staff("101", "O'N", "O'Neil");  // quotes in keys are values, never SQL
    // K1 is a cost centre but not staff, and has the same text in NR and Kuerzel, so it can be
    // found through either column.
    insert("Kostenstellen", {{"NR", "K1"}, {"Kuerzel", "K1"}, {"BEZEICH", "Kostenstelle"}, {"Region", "DE-BY"},
                             {"Personal", false}});
    // staff() has no parameter for the region, so it is set afterwards. It differs from the region
    // of K1, so a lookup that returned the wrong row would be noticed.
    ExecSql(m_tdb.db(), QStringLiteral("UPDATE Kostenstellen SET Region = 'DE-NW' WHERE NR = '100'"));
    insert("Projekte", {{"PROJ_NR", "P1"}, {"PROJ_BESCH", "Erstes Projekt"}});
    insert("Teilleistungen", {{"PROJ_NR", "P1"}, {"KUERZEL", "LP1"}, {"BEZEICH", "Grundlagen"}});
    // The same KUERZEL under a second project: a lookup that ignored PROJ_NR could return the
    // wrong one of the two texts.
    insert("Teilleistungen", {{"PROJ_NR", "P2"}, {"KUERZEL", "LP1"}, {"BEZEICH", "Anderes Projekt"}});
    insert("Vorgaenge", {{"PROJ_NR", "P1"}, {"VORG_NR", "V-1"}, {"BEZEICH", "Prüfung"}});
}

// Names each placeholder after its column: NR and Personal give "(NR, Personal) VALUES (:NR,
// :Personal)". Table and column names become part of the SQL text, so they have to be fixed names
// from the tests; the values are bound.
void TestGlobalLookups::insert(const char* table, const Row& values)
{
    QStringList columns;
    QStringList marks;
    for (const auto& [column, value] : values) {
        columns << column;
        marks << QLatin1Char(':') + column;
    }
    // Passing all three texts to a single arg() call fills the places in one pass, so text already
    // inserted is not searched for further place markers.
    QSqlQuery q = PrepareQuery(m_tdb.db(), QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                               .arg(QLatin1String(table), columns.join(", "), marks.join(", ")));
    // The values include booleans and date-times, so binding is left to the dialect of the engine
    // in use.
    for (const auto& [column, value] : values)
        m_tdb.dialect().bindValue(q, QLatin1Char(':') + column, value);
    ExecQuery(q);
}

void TestGlobalLookups::staff(const QString& nr, const QString& kuerzel, const QString& bezeich, bool personal,
                              const QVariant& austrDat, const QString& gruppe)
{
    // A missing date or group becomes a null variant that still has a type, instead of an invalid
    // one. Region and WindowsUser are not set here; whoever needs them updates the row afterwards.
    insert("Kostenstellen", {{"NR", nr}, {"Kuerzel", kuerzel}, {"BEZEICH", bezeich}, {"Personal", personal},
                             {"AustrDat", austrDat.isValid() ? austrDat : QVariant(QMetaType::fromType<QString>())},
                             {"GRUPPE", gruppe.isEmpty() ? QVariant(QMetaType::fromType<QString>()) : QVariant(gruppe)}});
}

// The function to call is given by name and resolved in costCentreLookups(). An empty expected
// text means that nothing was found.
void TestGlobalLookups::costCentreLookups_data()
{
    QTest::addColumn<QString>("lookup");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("expected");
    QTest::newRow("Kuerzel by Nr") << "KuerzelByNr" << "100" << "MM";
    QTest::newRow("Kuerzel by unknown Nr") << "KuerzelByNr" << "999" << "";
    QTest::newRow("Kuerzel by empty Nr") << "KuerzelByNr" << "" << "";
    QTest::newRow("Nr by quoted Kuerzel") << "NrByKuerzel" << "O'N" << "101";
    // Pasted into the statement as text, this key would make the condition true for every row and
    // return some number. Bound as a value it is just a Kuerzel that nobody has.
    QTest::newRow("Nr by injected Kuerzel") << "NrByKuerzel" << "x' OR '1'='1" << "";
    QTest::newRow("Region by Kuerzel") << "RegionByKuerzel" << "MM" << "DE-NW";
    QTest::newRow("Bezeich by Kuerzel") << "BezeichByKuerzel" << "O'N" << "O'Neil";
    QTest::newRow("Bezeich by Nr of a cost centre") << "BezeichByNr" << "K1" << "Kostenstelle";
    QTest::newRow("Kuerzel region") << "KuerzelRegion" << "K1" << "DE-BY";
    QTest::newRow("Kuerzel region unknown") << "KuerzelRegion" << "XX" << "";
}

void TestGlobalLookups::costCentreLookups()
{
    QFETCH(QString, lookup);
    QFETCH(QString, key);
    QFETCH(QString, expected);
    // A name missing from this table would give a null function pointer, which is then called, so
    // each lookup named in the data rows needs an entry here.
    const QHash<QString, QString (*)(const QString&)> functions{
        {"KuerzelByNr", &GetKuerzelByNr},       {"NrByKuerzel", &GetNrByKuerzel},
        {"RegionByKuerzel", &GetRegionByKuerzel}, {"BezeichByKuerzel", &GetBezeichByKuerzel},
        {"BezeichByNr", &GetBezeichByNr},       {"KuerzelRegion", &GetKuerzelRegion}};
    QCOMPARE(functions.value(lookup)(key), expected);
}

void TestGlobalLookups::projectPartsAndTasks()
{
    // The result comes back through the reference and is written just when the project exists. The
    // text put in beforehand shows this: P1 replaces it, the unknown P9 leaves it alone.
    QString besch = QStringLiteral("vorher");
    GetPrjBeschByNr(QStringLiteral("P1"), besch);
    QCOMPARE(besch, QString("Erstes Projekt"));
    besch = QStringLiteral("vorher");
    GetPrjBeschByNr(QStringLiteral("P9"), besch);
    QCOMPARE(besch, QString("vorher"));

    // LP1 exists in both projects with different texts, so project and code have to match
    // together. An unknown or empty code gives an empty text, not an error.
    QCOMPARE(GetTeilleistungBezeich("P1", "LP1"), QString("Grundlagen"));
    QCOMPARE(GetTeilleistungBezeich("P2", "LP1"), QString("Anderes Projekt"));
    QCOMPARE(GetTeilleistungBezeich("P1", "LP2"), QString());
    QCOMPARE(GetTeilleistungBezeich("P1", ""), QString());
    // V-1 belongs to P1 alone, so asking for it under P2 must find nothing.
    QCOMPARE(GetVorgangBezeich("P1", "V-1"), QString("Prüfung"));
    QCOMPARE(GetVorgangBezeich("P2", "V-1"), QString());
    QCOMPARE(GetVorgangBezeich("P1", ""), QString());
}

// The user looked up is "anna" in each case. The count tells how many rows carry that name, and
// the output is filled in just when there is exactly one; with two matches the choice would be
// arbitrary, so it stays "unchanged".
void TestGlobalLookups::windowsUser_data()
{
    QTest::addColumn<QStringList>("mapped");  // WindowsUser of MM and O'N
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("kuerzel");
    QTest::newRow("none") << QStringList{"", ""} << 0 << "unchanged";
    QTest::newRow("exactly one") << QStringList{"anna", "bert"} << 1 << "MM";
    QTest::newRow("two") << QStringList{"anna", "anna"} << 2 << "unchanged";
}

void TestGlobalLookups::windowsUser()
{
    QFETCH(QStringList, mapped);
    QFETCH(int, count);
    QFETCH(QString, kuerzel);
    const QStringList keys{"MM", "O'N"};
    // mapped and keys are read in step: the first user goes to MM, the second to O'N.
    for (int i = 0; i < 2; ++i) {
        QSqlQuery q = PrepareQuery(m_tdb.db(), QStringLiteral("UPDATE Kostenstellen SET WindowsUser = :w WHERE Kuerzel = :k"));
        // An empty name in the data row stands for no user and is stored as NULL.
        q.bindValue(":w", mapped[i].isEmpty() ? QVariant(QMetaType::fromType<QString>()) : QVariant(mapped[i]));
        q.bindValue(":k", keys[i]);
        ExecQuery(q);
    }
    QString result = QStringLiteral("unchanged");
    QCOMPARE(GetKuerzelByWindowsUser(QStringLiteral("anna"), result), count);
    QCOMPARE(result, kuerzel);
}

void TestGlobalLookups::activeStaffAndGroup()
{
    // MM and O'N from init() are staff without a leaving date and would otherwise turn up in the
    // list. It also gives the empty table for the next two checks.
    ExecSql(m_tdb.db(), QStringLiteral("DELETE FROM Kostenstellen"));
    QCOMPARE(GetActiveStaffList(), QStringList());
    QCOMPARE(GetMostUsedGruppe(), QString());

    // GE left yesterday and KS is not staff, so four remain. They are inserted as ZZ, HE, MO, AB
    // but expected alphabetically, so the order cannot come from NR or from insertion.
    staff("1", "ZZ", "Zander", true, {}, "G2");
    staff("2", "HE", "Heute", true, at(kToday), "G1");
    staff("3", "GE", "Gestern", true, at(kToday.addDays(-1)), "G1");
    staff("4", "MO", "Morgen", true, at(kToday.addDays(1)), "G1");
    staff("5", "KS", "Aaa Kostenstelle", false, {}, "G2");
    staff("6", "AB", "Abel", true, {}, "G2");
    QCOMPARE(GetActiveStaffList(), (QStringList{"AB", "HE", "MO", "ZZ"}));
    // G1 has three staff rows, counting GE who has already left, against two in G2. Without GE it
    // would be two all, so people who have left add to the lead as well.
    QCOMPARE(GetMostUsedGruppe(), QString("G1"));  // the cost centre in G2 is no staff
}

void TestGlobalLookups::nextPersonalNr_data()
{
    QTest::addColumn<QStringList>("staffNumbers");
    QTest::addColumn<QStringList>("otherNumbers");  // cost centres that are no staff
    QTest::addColumn<QString>("expected");
    QTest::newRow("no staff") << QStringList{} << QStringList{} << "001";
    QTest::newRow("grows a digit") << QStringList{"012", "099"} << QStringList{} << "100";
    QTest::newRow("letters") << QStringList{"A12"} << QStringList{} << "A13";
    // 006 and 007 belong to cost centres, but a number must be free in the whole table, so
    // counting on from 005 ends at 008.
    QTest::newRow("skips taken") << QStringList{"005"} << QStringList{"006", "007"} << "008";
    QStringList taken;
    // Gives 011 to 020, the ten numbers after 010. With all ten in use the result is empty. It
    // also shows that counting starts from the highest staff number: from 020 it would have found
    // 021.
    for (int i = 11; i <= 20; ++i)
        taken << QString::number(i).rightJustified(3, '0');
    QTest::newRow("ten taken") << QStringList{"010"} << taken << "";
}

void TestGlobalLookups::nextPersonalNr()
{
    QFETCH(QStringList, staffNumbers);
    QFETCH(QStringList, otherNumbers);
    QFETCH(QString, expected);
    ExecSql(m_tdb.db(), QStringLiteral("DELETE FROM Kostenstellen"));
    // The prefixes S and C only keep the Kuerzel values apart; the result depends on NR and on
    // whether the row is staff.
    for (const QString& nr : staffNumbers)
        staff(nr, "S" + nr, "Staff");
    for (const QString& nr : otherNumbers)
        staff(nr, "C" + nr, "Cost centre", false);
    QCOMPARE(GetNextPersonalNr(), expected);
}

void TestGlobalLookups::berechnenAbDatum_data()
{
    QTest::addColumn<QVariantList>("ids");     // one control row each; null id first
    QTest::addColumn<QVariantList>("dates");
    QTest::addColumn<QVariantList>("gesamt");
    QTest::addColumn<QDateTime>("expected");  // null: about now
    // Typed nulls, so that these columns are bound as NULL and not as an invalid value.
    const QVariant noId(QMetaType::fromType<int>());
    const QVariant noDate(QMetaType::fromType<QString>());
    const QDateTime d = QDateTime(QDate(2023, 5, 1), QTime(0, 0));
    QTest::newRow("no row") << QVariantList{} << QVariantList{} << QVariantList{} << QDateTime();
    QTest::newRow("date set") << QVariantList{1} << QVariantList{d} << QVariantList{false} << d;
    // No date but Gesamt set: the start is the fixed date 1 January 2000, so everything since then
    // is covered.
    QTest::newRow("whole recalculation") << QVariantList{1} << QVariantList{noDate} << QVariantList{true}
                                         << QDateTime(QDate(2000, 1, 1), QTime(0, 0));
    QTest::newRow("neither") << QVariantList{1} << QVariantList{noDate} << QVariantList{false} << QDateTime();
    // Row 5 is inserted first and alone would give the year 2000; the expected date is that of row
    // 2, so the ID decides and not the order of insertion.
    QTest::newRow("lowest id wins") << QVariantList{5, 2} << QVariantList{noDate, d} << QVariantList{true, false} << d;
    // A row without an ID comes before ID 2. PostgreSQL puts NULL last in an ascending sort unless
    // told otherwise, so the lookup cannot rely on a plain sort by ID.
    QTest::newRow("row without id first") << QVariantList{2, noId} << QVariantList{noDate, d}
                                          << QVariantList{true, false} << d;
}

void TestGlobalLookups::berechnenAbDatum()
{
    QFETCH(QVariantList, ids);
    QFETCH(QVariantList, dates);
    QFETCH(QVariantList, gesamt);
    QFETCH(QDateTime, expected);
    // The three lists are read by the same index and must be equally long. With empty lists
    // Steuerung stays empty, as init() left it.
    for (int i = 0; i < ids.size(); ++i)
        insert("Steuerung", {{"ID", ids[i]}, {"BerechnenAbDatum", dates[i]}, {"Gesamt", gesamt[i]}});
    // One second early, so a result cut to whole seconds still falls inside the range. The upper
    // bound is read after the call.
    const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
    const QDateTime result = GetBerechnenAbDatum();
    if (expected.isValid())
        QCOMPARE(result, expected);
    else
        QVERIFY(result >= before && result <= QDateTime::currentDateTime());
}

void TestGlobalLookups::fieldTypeChar_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("type");
    QTest::addColumn<QChar>("expected");
    QTest::newRow("text") << "BEZEICH" << int(ColumnType::Varchar) << QChar('S');
    QTest::newRow("memo") << "Bemerk" << int(ColumnType::Clob) << QChar('S');
    QTest::newRow("Boolean") << "Personal" << int(ColumnType::Boolean) << QChar('B');
    // Monat and Datum have the same column type, so here the field name decides between M and D.
    QTest::newRow("month") << "Monat" << int(ColumnType::Timestamp) << QChar('M');
    QTest::newRow("date") << "Datum" << int(ColumnType::Timestamp) << QChar('D');
    QTest::newRow("float") << "ANZAHL" << int(ColumnType::Float) << QChar('F');
    // An integer column has no letter of its own and gives a space.
    QTest::newRow("integer") << "MaTyp" << int(ColumnType::SmallInt) << QChar(' ');
}

void TestGlobalLookups::fieldTypeChar()
{
    QFETCH(QString, name);
    QFETCH(int, type);
    QFETCH(QChar, expected);
    // Name and type alone vary between the rows; the last two members are the same for each.
    QCOMPARE(GetFieldTypeChar(TzyqField{name, ColumnType(type), 0, false}), expected);
}

// Stands ahead of the last test's body, which works because the class declaration above already
// lists that method.
VARODAN_TEST_GUILESS_MAIN(TestGlobalLookups)
// "{today}" in a stored filter becomes the engine's own date literal, also where the filter
// already writes the TIMESTAMP keyword, and the filter runs.
void TestGlobalLookups::todayFilterRunsOnTheEngine()
{
    const SqlDialect& d = m_tdb.dialect();
    // The filter covers today up to, but not including, the day after tomorrow. T-1 lies before
    // it, T+3 behind it, and T+1 is the one row inside.
    for (const auto& [nr, days] : {std::pair{"T-1", -1}, std::pair{"T+1", 1}, std::pair{"T+3", 3}}) {
        QSqlQuery q = PrepareQuery(m_tdb.db(), QStringLiteral("INSERT INTO Projekte (PROJ_NR, Beginn_Datum) VALUES (:n, :d)"));
        q.bindValue(QStringLiteral(":n"), QString::fromLatin1(nr));
        d.bindValue(q, QStringLiteral(":d"), QDate::currentDate().addDays(days));
        ExecQuery(q);
    }
    // One placeholder is quoted and follows the keyword, the other is bare and carries an offset
    // of two days; both must end up as valid literals. ReplaceToday works out the day and the
    // callback turns it into the engine's notation.
    const QString sql = ReplaceToday(
        QStringLiteral("SELECT PROJ_NR FROM Projekte WHERE PROJ_NR LIKE 'T%' AND "
                       "(Beginn_Datum >= TIMESTAMP '{today}') AND (Beginn_Datum < {today + 2})"),
        [&d](const QDate& day) -> QString { return d.literal(day); });
    QVERIFY(!sql.contains(QLatin1String("today")));
    QSqlQuery q = PrepareQuery(m_tdb.db(), sql);
    ExecQuery(q);
    QStringList found;
    while (q.next())
        found << q.value(0).toString();
    // P1 from init() is kept out by the LIKE condition, so the result depends on the dates of the
    // three T rows alone.
    QCOMPARE(found, QStringList{QStringLiteral("T+1")});
}

#include "tst_GlobalLookups.moc"
