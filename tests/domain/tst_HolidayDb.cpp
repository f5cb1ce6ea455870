/*
 * Saves holiday definitions as text into the IniData table and loads them again. The table is
 * created once and emptied before each test function. One test starts without a row, so the first
 * save has to insert it; the other starts with two rows and checks that saving and loading touch
 * the first one and leave the options text beside it alone. Calls with and without a database
 * argument are mixed, and both have to reach the same table.
 */
#include "HolidayWork.h"
#include "SchemaTables.h"
#include "SqlExec.h"
#include "TestDatabase.h"
#include "TestMain.h"

#include <QSqlQuery>
#include <QTest>

namespace {

const char* const kSet =
    "[X;Testland]\n"
    "H010=F0101;Neujahr\n"
    "H020=VE+01d;Ostermontag;>=2000;<=2030\n"
    "R01=X-A;Alpha;10,20P50>=2010\n"
    "R02=X-B;Beta;20\n";

}  // namespace

// The definitions in field Holidays of the first IniData row, on both engines.
class TestHolidayDb final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();

    void emptyTableLoadsNothingAndFirstSaveInserts();
    void roundTripUsesFirstRowOnly();

private:
    QSqlDatabase db() const { return m_tdb.db(); }
    QList<QVariantList> iniRows();  // ID, Data, Holidays by ID

    TestDatabase m_tdb;
};

void TestHolidayDb::initTestCase()
{
    VARODAN_CREATE_TEST_DB(m_tdb);
    for (const QString& sql : m_tdb.dialect().createTableStatements(*FindTableDef(QStringLiteral("IniData")), true))
        ExecSql(db(), sql);
}

void TestHolidayDb::init()
{
    ExecSql(db(), QStringLiteral("DELETE FROM IniData"));
}

QList<QVariantList> TestHolidayDb::iniRows()
{
    QSqlQuery q = ExecQuery(db(), QStringLiteral("SELECT ID, Data, Holidays FROM IniData ORDER BY ID"));
    QList<QVariantList> rows;
    while (q.next())
        rows.append({q.value(0), q.value(1), q.value(2)});
    return rows;
}

void TestHolidayDb::emptyTableLoadsNothingAndFirstSaveInserts()
{
    THolidays holidays;
    holidays.LoadFromText(QString::fromLatin1(kSet));
    QVERIFY(holidays.LoadFromDB(db()).isEmpty());
    QVERIFY(holidays.Countries.empty());  // loading replaces what was there

    holidays.LoadFromText(QString::fromLatin1(kSet));
    holidays.SaveToDB();  // the current database
    holidays.SaveToDB(db());  // a second save updates the row it made
    // Two saves, one row: the first inserted it and the second found it.
    const auto rows = iniRows();
    QCOMPARE(rows.size(), 1);
    QCOMPARE(rows[0][2].toString(), holidays.SaveToText());
}

void TestHolidayDb::roundTripUsesFirstRowOnly()
{
    // This row has options text but no holidays yet, so the save has to update it instead of
    // adding a third row.
    ExecQuery(db(), QStringLiteral("INSERT INTO IniData (Data) VALUES (:d)"),
              {{QStringLiteral(":d"), QStringLiteral("[A]\nB=1\n")}});
    ExecQuery(db(), QStringLiteral("INSERT INTO IniData (Holidays) VALUES (:h)"),
              {{QStringLiteral(":h"), QStringLiteral("[Y;Zweite Zeile]\n")}});

    THolidays saved;
    saved.LoadFromText(QString::fromLatin1(kSet));
    saved.SaveToDB(db());

    THolidays loaded;
    QVERIFY(loaded.LoadFromDB().isEmpty());
    QCOMPARE(loaded.SaveToText(), saved.SaveToText());
    const TRegion* alpha = loaded.FindRegion(QStringLiteral("X-A"));
    QVERIFY(alpha);
    const THolidayID* ref = alpha->FindHolidayID(20);
    QVERIFY(ref);
    // The reference 20P50>=2010 sets its own percentage and first year, which replaces the 2000 of
    // holiday 20. It names no last year, so the 2030 of the holiday applies.
    QCOMPARE(ref->Prozent, 50);
    QCOMPARE(ref->AbYear, 2010);
    QCOMPARE(ref->BisYear, 2030);

    // The options text of the first row and the second row stay as they were.
    const auto rows = iniRows();
    QCOMPARE(rows.size(), 2);
    QCOMPARE(rows[0][1].toString(), QStringLiteral("[A]\nB=1\n"));
    QCOMPARE(rows[1][2].toString(), QStringLiteral("[Y;Zweite Zeile]\n"));
}

VARODAN_TEST_GUILESS_MAIN(TestHolidayDb)
#include "tst_HolidayDb.moc"
