/*
 * Saves working-hour and hourly-rate histories to a database, reads them back and compares. One
 * test database serves the whole run: its tables are created once, and before each test function
 * the rows are deleted and the full edition is set again. The tests fill lists in memory or insert
 * rows directly, save or rebuild, and judge the outcome through a freshly loaded list, plain SQL
 * or both. A save that fails halfway and an edition without rate history are covered too.
 */
#include "DatabaseError.h"
#include "ProgramInfo.h"
#include "SchemaTables.h"
#include "SollIst.h"
#include "SqlExec.h"
#include "StdSatzHistoryWork.h"
#include "TestDatabase.h"
#include "TestMain.h"
#include "TestSupport.h"

#include <QSqlQuery>
#include <QTest>

namespace {

// A null date makes the entry valid from the beginning. Std7 gets half the hours, so a lookup by
// day shows which field it read: with 8 hours Tuesday gives 8 and Sunday 8 / 2 = 4. Std6 keeps its
// default.
std::unique_ptr<TWochenStd> StoredWeek(const QDate& from, double hours, bool single = false)
{
    auto item = std::make_unique<TWochenStd>();
    item->AbDatum = from;
    item->isSingle = single;
    item->Std1 = item->Std2 = item->Std3 = item->Std4 = item->Std5 = hours;
    item->Std7 = hours / 2;
    return item;
}

}  // namespace

// Loading and saving histories on both engines.
class TestHistoryStore final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();

    void saveAssignsIdsAndEditsTheSameRows();
    void saveRollsBackAndKeepsIds();
    void rateHistoryUpdatesCostCentre();
    void ratesFromBookedTimes();
    void editionWithoutRateTable();

private:
    QSqlDatabase db() const { return m_tdb.db(); }
    void createTable(const TableDef& def);
    int count(const QString& sql);
    void addTime(const QString& nr, const QDate& day, const QVariant& hours, double costs);

    TestDatabase m_tdb;
};

void TestHistoryStore::initTestCase()
{
    VARODAN_CREATE_TEST_DB(m_tdb);
    for (const char* name : {"WochenStd", "StdSatzHistory", "Kostenstellen", "Zeiten"})
        createTable(*FindTableDef(QString::fromLatin1(name)));
}

void TestHistoryStore::init()
{
    // editionWithoutRateTable leaves another edition set, and the rate tests need one in which
    // HasTable() is true.
    SetProgramVariantFlags(EditionFull);
    for (const char* name : {"WochenStd", "StdSatzHistory", "Kostenstellen", "Zeiten"})
        ExecSql(db(), QStringLiteral("DELETE FROM %1").arg(QLatin1String(name)));
}

void TestHistoryStore::createTable(const TableDef& def)
{
    for (const QString& sql : m_tdb.dialect().createTableStatements(def, false))
        ExecSql(db(), sql);
}

// Returns the first column of the first row. The result of next() is not looked at, so the query
// has to be one that yields a row, such as COUNT(*) or MAX.
int TestHistoryStore::count(const QString& sql)
{
    QSqlQuery q = PrepareQuery(db(), sql);
    ExecQuery(q);
    q.next();
    return q.value(0).toInt();
}

// Stores hours and costs but no rate; StdSaetzeAusKosten has to derive it by division, so 2 hours
// with costs of 100 mean a rate of 50.
void TestHistoryStore::addTime(const QString& nr, const QDate& day, const QVariant& hours, double costs)
{
    QSqlQuery q = PrepareQuery(db(), QStringLiteral("INSERT INTO Zeiten (NR, DATUM, ANZAHL, KOSTEN) "
                                                    "VALUES (:nr, :d, :a, :k)"));
    m_tdb.dialect().bindValue(q, QStringLiteral(":nr"), nr);
    m_tdb.dialect().bindValue(q, QStringLiteral(":d"), QDateTime(day, QTime(9, 0)));
    m_tdb.dialect().bindValue(q, QStringLiteral(":a"), hours);
    m_tdb.dialect().bindValue(q, QStringLiteral(":k"), costs);
    ExecQuery(q);
}

void TestHistoryStore::saveAssignsIdsAndEditsTheSameRows()
{
    TWochenStdList list;
    list.LoadFromDB(QStringLiteral("7"), db());
    QCOMPARE(list.TotalCount(), 0);
    list.Add(StoredWeek(QDate(), 8));
    list.Add(StoredWeek(D(2024, 7, 1), 6));
    list.Add(StoredWeek(D(2024, 3, 5), 2, true));
    list.SaveToDB(QStringLiteral("7"), db());
    for (int i = 0; i < list.TotalCount(); ++i)
        QVERIFY(list.GetTotalItems(i)->ID > 0);

    TWochenStdList loaded;
    loaded.LoadFromDB(QStringLiteral("7"), db());
    QCOMPARE(loaded.Nr(), QStringLiteral("7"));
    QCOMPARE(loaded.Count(), 2);
    QCOMPARE(loaded.SingleDaysCount(), 1);
    QVERIFY(loaded.GetItem(0)->AbDatum.isNull());
    QCOMPARE(loaded.GetItem(1)->AbDatum, D(2024, 7, 1));
    QCOMPARE(loaded.GetItem(1)->ID, list.GetItem(1)->ID);
    QVERIFY(static_cast<TWochenStd*>(loaded.GetItem(1))->IsSameAs(*list.GetItem(1)));
    // The single day wins over the entry in force: 5 March gives its 2 hours, not the 8 of the
    // undated entry. 10 March falls back to that entry, and from Monday 1 July the second entry
    // applies with 6.
    QCOMPARE(loaded.SollStdInDay(D(2024, 3, 5)), 2.0);   // the single day, a Tuesday
    QCOMPARE(loaded.SollStdInDay(D(2024, 3, 10)), 4.0);  // Sunday of the first entry
    QCOMPARE(loaded.SollStdInDay(D(2024, 7, 1)), 6.0);

    // Edit one, delete one, save: same number of rows, the deleted one gone from the table.
    static_cast<TWochenStd*>(loaded.GetItem(1))->Std1 = 5;
    // The flag only marks the entry; its row goes with the next save. Had that save inserted the
    // other two again instead of updating them, the count below would be 4, not 2.
    loaded.GetSingleDays(0)->deleted = true;
    loaded.SaveToDB(QStringLiteral("7"), db());
    QCOMPARE(loaded.TotalCount(), 3);  // deleted entries stay in the list
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM WochenStd")), 2);
    TWochenStdList again;
    again.LoadFromDB(QStringLiteral("7"), db());
    QCOMPARE(again.SollStdInDay(D(2024, 7, 1)), 5.0);
    QCOMPARE(again.SingleDaysCount(), 0);

    // Another employee's rows are not touched by a delete.
    TWochenStdList other;
    other.Add(StoredWeek(QDate(), 1));
    other.SaveToDB(QStringLiteral("8"), db());
    again.DeleteFromDB(QStringLiteral("7"), db());
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM WochenStd")), 1);

    // The entry valid today takes new hours.
    TWochenStdList today;
    // This list was not loaded, so the call itself has to find the stored entry of number 8. The
    // count of 1 shows that it was changed, not added to; 1 + 2 + ... + 7 = 28.
    today.SaveAktWochenStunden(QStringLiteral("8"), 1, 2, 3, 4, 5, 6, 7);
    today.LoadFromDB(QStringLiteral("8"), db());
    QCOMPARE(today.Count(), 1);
    QCOMPARE(today.AktWochenStunden()->GesamtStd(), 28.0);

    // An empty number gives the default entry and reads nothing.
    TWochenStdList standard;
    standard.SetStandardTagesStd(7.5);
    standard.LoadFromDB(QString());
    QCOMPARE(standard.Count(), 1);
    QCOMPARE(standard.SollStdInDay(D(2024, 3, 8)), 7.5);  // Friday
    QCOMPARE(standard.SollStdInDay(D(2024, 3, 9)), 0.0);  // Saturday
}

void TestHistoryStore::saveRollsBackAndKeepsIds()
{
    TWochenStdList list;
    list.Add(StoredWeek(QDate(), 8));
    list.SaveToDB(QStringLiteral("7"), db());
    const int storedId = list.GetItem(0)->ID;

    // The stored entry is deleted first, then the new one fails on a column the table lacks.
    ExecSql(db(), QStringLiteral("DROP TABLE WochenStd"));
    TableDef broken = *FindTableDef(u"WochenStd");
    std::erase_if(broken.columns,
                  [](const ColumnDef& c) { return QLatin1String(c.name) == QLatin1String("isSingle"); });
    createTable(broken);
    ExecSql(db(), QStringLiteral("INSERT INTO WochenStd (NR, Std1) VALUES ('7', 8)"));
    // The new table hands out its own keys, so the entry takes over the ID of the row just
    // inserted. Otherwise the delete might hit no row and the test would prove nothing.
    list.GetItem(0)->ID = count(QStringLiteral("SELECT MAX(ID) FROM WochenStd"));
    list.GetItem(0)->deleted = true;
    list.Add(StoredWeek(D(2024, 1, 1), 6));
    // The exception has to reach the caller with the transaction undone: the row deleted a moment
    // before is back, so the count is 1 and not 0.
    QVERIFY_THROWS_EXCEPTION(DatabaseError, list.SaveToDB(QStringLiteral("7"), db()));
    const int rows = count(QStringLiteral("SELECT COUNT(*) FROM WochenStd"));
    // A failing QCOMPARE leaves the function at once, so the complete table is put back before the
    // results are compared.
    ExecSql(db(), QStringLiteral("DROP TABLE WochenStd"));
    createTable(*FindTableDef(u"WochenStd"));

    QCOMPARE(rows, 1);
    QCOMPARE(list.GetItem(1)->ID, -1);
    QVERIFY(storedId > 0);
}

void TestHistoryStore::rateHistoryUpdatesCostCentre()
{
    ExecSql(db(), QStringLiteral("INSERT INTO Kostenstellen (NR, KOST_EIN) VALUES ('7', 1)"));
    TStdSatzList list;
    QVERIFY(list.HasTable());
    auto old = std::make_unique<TStdSatzHistoryItem>();
    old->StdSatz = 40;
    list.Add(std::move(old));
    auto current = std::make_unique<TStdSatzHistoryItem>();
    // Dates count from today, so the test holds on any day. In force is 55, since three days ago;
    // 70 starts in 30 days and must not reach the cost centre yet, although it is last in the
    // list.
    current->AbDatum = QDate::currentDate().addDays(-3);
    current->StdSatz = 55;
    current->Gehalt = 48000;
    current->UeberstBez = true;
    current->UeberStdIncl = 4;
    list.Add(std::move(current));
    auto future = std::make_unique<TStdSatzHistoryItem>();
    future->AbDatum = QDate::currentDate().addDays(30);
    future->StdSatz = 70;
    list.Add(std::move(future));
    list.SaveToDB(QStringLiteral("7"), db());

    QSqlQuery q = PrepareQuery(db(), QStringLiteral("SELECT KOST_EIN, Gehalt, UeberstBez, UeberStdIncl "
                                                    "FROM Kostenstellen WHERE NR = '7'"));
    ExecQuery(q);
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toDouble(), 55.0);
    QCOMPARE(q.value(1).toDouble(), 48000.0);
    QVERIFY(q.value(2).toBool());
    QCOMPARE(q.value(3).toDouble(), 4.0);

    TStdSatzList loaded;
    loaded.LoadFromDB(QStringLiteral("7"), db());
    QCOMPARE(loaded.Count(), 3);
    QCOMPARE(loaded.AktStdSatz(), 55.0);
    QCOMPARE(loaded.StdSatzInDay(D(2000, 1, 1)), 40.0);
    QVERIFY(loaded.StdSatzHistoryItemInDay(QDate::currentDate())->UeberstBez);
}

void TestHistoryStore::ratesFromBookedTimes()
{
    ExecSql(db(), QStringLiteral("INSERT INTO Kostenstellen (NR, Kuerzel, KOST_EIN, Gehalt, Urlaub, Personal) "
                                 "VALUES ('1', 'AB', 33, 36000, 200, :t)")
                          .replace(QStringLiteral(":t"), m_tdb.dialect().literal(true)));
    ExecSql(db(), QStringLiteral("INSERT INTO Kostenstellen (NR, Kuerzel, KOST_EIN, Personal) "
                                 "VALUES ('2', 'CD', 44, :t)")
                          .replace(QStringLiteral(":t"), m_tdb.dialect().literal(true)));
    ExecSql(db(), QStringLiteral("INSERT INTO Kostenstellen (NR, Kuerzel, KOST_EIN, Personal) "
                                 "VALUES ('3', 'XX', 11, :f)")
                          .replace(QStringLiteral(":f"), m_tdb.dialect().literal(false)));
    // Employee 1: 50, 50, 60 for five days, back to 50, a row without hours in between.
    addTime(QStringLiteral("1"), D(2024, 5, 1), 2.0, 100);
    addTime(QStringLiteral("1"), D(2024, 5, 2), 4.0, 200);
    addTime(QStringLiteral("1"), D(2024, 5, 3), 1.0, 60);
    addTime(QStringLiteral("1"), D(2024, 5, 6), 0.0, 15);
    addTime(QStringLiteral("1"), D(2024, 5, 8), 2.0, 100);
    addTime(QStringLiteral("1"), D(2024, 5, 9), 1.0, 50);
    // Employee 2 has no times: the cost centre's rate replaces the stored history.
    TStdSatzList stale;
    auto future = std::make_unique<TStdSatzHistoryItem>();
    // Must vanish in the rebuild; if it survived, the lookup for June 2030 below would return 99
    // instead of 44.
    future->AbDatum = D(2030, 1, 1);
    future->StdSatz = 99;
    stale.Add(std::move(future));
    stale.SaveToDB(QStringLiteral("2"), db());

    QList<QPair<QString, int>> progress;
    TStdSatzList list;
    // An empty number rebuilds the employees whose Personal flag is set. The callback runs once
    // for each of the two and ends at 100; number 3 is left out.
    list.StdSaetzeAusKosten(QString(), db(), [&](const QString& k, int p) { progress.append({k, p}); });
    QCOMPARE(progress.size(), 2);
    QCOMPARE(progress.last().second, 100);

    TStdSatzList one;
    one.LoadFromDB(QStringLiteral("1"), db());
    // The five days at 60 are too short to count as a change, so one entry at 50 remains and 4
    // May, inside that stretch, gives 50 too. The cost centre's own rate of 33 is not used, but
    // its yearly salary is: 36000 / 12 = 3000 a month.
    QCOMPARE(one.Count(), 1);
    QCOMPARE(one.StdSatzInDay(D(2024, 5, 4)), 50.0);
    QCOMPARE(one.GehaltInMonat(D(2024, 5, 1)), 3000.0);
    TStdSatzList two;
    two.LoadFromDB(QStringLiteral("2"), db());
    QCOMPARE(two.Count(), 1);
    QCOMPARE(two.StdSatzInDay(D(2030, 6, 1)), 44.0);
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM StdSatzHistory WHERE NR = '3'")), 0);

    // A lasting change is kept; only employee 1 is rebuilt.
    addTime(QStringLiteral("1"), D(2024, 6, 1), 1.0, 70);
    // The rate of 70 holds from 1 to 20 June, long enough for an entry of its own. The total of 3
    // is these two entries plus the one of number 2.
    addTime(QStringLiteral("1"), D(2024, 6, 20), 1.0, 70);
    list.StdSaetzeAusKosten(QStringLiteral("1"), db());
    one.LoadFromDB(QStringLiteral("1"), db());
    QCOMPARE(one.Count(), 2);
    QCOMPARE(one.StdSatzInDay(D(2024, 6, 1)), 70.0);
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM StdSatzHistory")), 3);
}

// With this edition set, the list neither reads nor writes StdSatzHistory, although the table
// exists here and holds a row. Lookups then return 0.
void TestHistoryStore::editionWithoutRateTable()
{
    ExecSql(db(), QStringLiteral("INSERT INTO StdSatzHistory (NR, KOST_EIN) VALUES ('7', 50)"));
    SetProgramVariantFlags(EditionPellix);
    TStdSatzList list;
    QVERIFY(!list.HasTable());
    list.LoadFromDB(QStringLiteral("7"));
    QCOMPARE(list.Count(), 0);
    QCOMPARE(list.StdSatzInDay(D(2024, 5, 4)), 0.0);
    QCOMPARE(list.UrlaubInBereich(D(2024, 1, 1), D(2024, 12, 31)), 0.0);
    list.Add(std::make_unique<TStdSatzHistoryItem>());
    list.SaveToDB(QStringLiteral("7"));  // nothing to save into
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM StdSatzHistory")), 1);
}

VARODAN_TEST_GUILESS_MAIN(TestHistoryStore)
#include "tst_HistoryStore.moc"
