/*
 * Checks how budget hours are spread over employees and groups, and how they survive a round trip
 * through MaSoll. Each share of an order sum, divided by the row's hourly rate, gives its hours.
 * The first two tests build their rows in memory; the later ones read tables that initTestCase
 * fills once in the shared database. Qt Test runs the slots in declaration order, and the code
 * needs that: withoutFullTables expects totals stored by loadAndSave and drops tables the others
 * use.
 */
#include "SchemaTables.h"
#include "SollStdWork.h"
#include "SqlExec.h"
#include "TestDatabase.h"
#include "TestMain.h"
#include "VarodanError.h"

#include <QSqlQuery>
#include <QTest>

namespace {

// The header takes ownership of the new row, so the returned pointer is a borrowed one for setting
// further fields such as ItemTyp or Std. With prz left at 0 the share has to come from
// PrzVerteilen, or the caller sets the hours directly.
TSollStdMa* budgetRow(TMultiRecHeader& header, const QString& kuerzel, double rate, double prz = 0.0)
{
    auto ma = std::make_unique<TSollStdMa>();
    ma->Kuerzel = kuerzel;
    ma->StdSatz = rate;
    ma->Prz = prz;
    return static_cast<TSollStdMa*>(header.Add(std::move(ma)));
}

}  // namespace

// Budget hours per employee and partial service: the distribution rules, and load and save
// over MaSoll on both engines.
class TestSollStdWork final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void distribute_data();
    void distribute();
    void wholeProject();
    void rates();
    void loadAndSave();
    void withoutFullTables();

private:
    QList<QVariantList> maSoll();

    TestDatabase m_tdb;
};

void TestSollStdWork::initTestCase()
{
    VARODAN_CREATE_TEST_DB(m_tdb);
    // FindTableDef's result is dereferenced unchecked, so a name listed here has to exist in the
    // schema tables. The statements come from the dialect, which lets the same fixture be created
    // on either engine.
    for (const char* name : {"Projekte", "Teilleistungen", "Kostenstellen", "MaSoll", "PersGrpMa", "StdSatzHistory"})
        for (const QString& s : m_tdb.dialect().createTableStatements(*FindTableDef(QString::fromLatin1(name)), false))
            ExecSql(m_tdb.db(), s);
    const QSqlDatabase db = m_tdb.db();
    ExecSql(db, QStringLiteral("INSERT INTO Projekte (PROJ_NR, PROJ_BESCH, AUFTR_SUM) VALUES ('P1', 'Neubau', 4000)"));
    ExecSql(db, QStringLiteral("INSERT INTO Teilleistungen (PROJ_NR, KUERZEL, AUFTR_SUM) VALUES ('P1', 'LP1', 10000)"));
    // An order sum this close to zero lets loadAndSave check that no percentage is derived from
    // it.
    ExecSql(db, QStringLiteral("INSERT INTO Teilleistungen (PROJ_NR, KUERZEL, AUFTR_SUM) VALUES ('P1', 'LP2', 0.05)"));
    // P2 reuses the short name LP1, so a query that filters by partial service but not by project
    // would show up in the results.
    ExecSql(db, QStringLiteral("INSERT INTO Teilleistungen (PROJ_NR, KUERZEL, AUFTR_SUM) VALUES ('P2', 'LP1', 500)"));
    // Budget rows name an employee by short name while MaSoll stores the number, so AB has to map
    // to 001 for the stored rows to match.
    for (const auto& [nr, kuerzel] : {std::pair{"001", "AB"}, {"002", "CD"}, {"003", "EF"}})
        ExecQuery(db, QStringLiteral("INSERT INTO Kostenstellen (NR, Kuerzel) VALUES (:n, :k)"),
                  {{QStringLiteral(":n"), QString::fromLatin1(nr)}, {QStringLiteral(":k"), QString::fromLatin1(kuerzel)}});
    // AB: 50 from 2020 after 30 before; CD: an undated 70 and a dated 80 (the dated one is the
    // latest); EF: only an undated 40.
    const QList<std::tuple<QString, QVariant, double>> rates = {
        {"001", QDateTime(QDate(2015, 1, 1), QTime()), 30.0},
        {"001", QDateTime(QDate(2020, 1, 1), QTime()), 50.0},
        {"002", QVariant(), 70.0},
        {"002", QDateTime(QDate(2019, 1, 1), QTime()), 80.0},
        {"003", QVariant(), 40.0}};
    // An empty QVariant is bound as NULL, which makes the row undated.
    for (const auto& [nr, ab, rate] : rates)
        ExecQuery(db, QStringLiteral("INSERT INTO StdSatzHistory (NR, AbDatum, KOST_EIN) VALUES (:n, :a, :r)"),
                  {{QStringLiteral(":n"), nr}, {QStringLiteral(":a"), ab}, {QStringLiteral(":r"), rate}});
    // All three employees belong to ING, so its average covers a member with dated rates, one with
    // both kinds and one with an undated rate.
    for (const char* ma : {"AB", "CD", "EF"})
        ExecQuery(db, QStringLiteral("INSERT INTO PersGrpMa (GrpKuerzel, MaKuerzel) VALUES ('ING', :m)"),
                  {{QStringLiteral(":m"), QString::fromLatin1(ma)}});
}

QList<QVariantList> TestSollStdWork::maSoll()
{
    QList<QVariantList> rows;
    // Group rows have no NR. COALESCE turns a NULL there into an empty string, because engines
    // differ on whether NULL sorts first or last and the tests compare rows by position.
    QSqlQuery q = ExecQuery(m_tdb.db(), QStringLiteral("SELECT PROJ_NR, TEILLEIST, NR, PERSGRP, SollStd FROM MaSoll "
                                                       "ORDER BY PROJ_NR, TEILLEIST, COALESCE(NR, ''), PERSGRP"));
    while (q.next())
        rows << QVariantList{q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
                             q.value(3).toString(), q.value(4).toDouble()};
    return rows;
}

void TestSollStdWork::distribute_data()
{
    QTest::addColumn<double>("auftrSum");
    QTest::addColumn<QList<double>>("rates");
    QTest::addColumn<QList<double>>("hours");
    QTest::addColumn<double>("sumStd");

    // Each of the two gets 5000 of the 10000: 5000 / 50 = 100 hours and 5000 / 80 = 62.5 hours.
    QTest::newRow("two employees") << 10000.0 << QList<double>{50, 80} << QList<double>{100, 62.5} << 162.5;
    // The shares stay equal at 300 even where the rate yields no hours; just the third row turns
    // its share into 300 / 30 = 10.
    QTest::newRow("rate of 0.01 or less gives no hours") << 900.0 << QList<double>{0.01, 0, 30}
                                                          << QList<double>{0, 0, 10} << 10.0;
    QTest::newRow("no order sum") << 0.0 << QList<double>{50} << QList<double>{0} << 0.0;
}

void TestSollStdWork::distribute()
{
    QFETCH(double, auftrSum);
    QFETCH(QList<double>, rates);
    QFETCH(QList<double>, hours);
    QFETCH(double, sumStd);
    TMultiRecHeader header;
    header.AuftrSum = auftrSum;
    for (int i = 0; i < rates.size(); ++i)
        budgetRow(header, QStringLiteral("M%1").arg(i), rates.at(i));
    budgetRow(header, QString(), 50);  // a row without a short name takes no share
    header.PrzVerteilen();
    // One row more than this was added; the nameless one is not counted, so the divisor below is
    // the number of rates.
    QCOMPARE(header.AnzMa(), int(rates.size()));
    for (int i = 0; i < rates.size(); ++i) {
        const TMultiRecItemCustom* item = header.MaList().at(size_t(i)).get();
        QCOMPARE(item->Prz, 100.0 / rates.size());
        QCOMPARE(item->AuftrSum, auftrSum / rates.size());
        QCOMPARE(item->Std, hours.at(i));
        QCOMPARE(item->ParentHeader(), &header);
    }
    // With three rows the shares are thirds of 100, so their sum may be off by a rounding error;
    // QCOMPARE compares doubles with a tolerance.
    QCOMPARE(header.Summe()->Prz, 100.0);
    QCOMPARE(header.Summe()->Std, sumStd);
    QCOMPARE(header.Summe()->AuftrSum, auftrSum);
    QCOMPARE(header.Summe()->Typ, stFooter);
    QCOMPARE(header.Summe()->Text(), QStringLiteral("Summe"));
}

// Copies one set of percentages onto every partial service: the source rows replace the existing
// ones, and amounts and hours are worked out again from the order sum of the receiving header, not
// from the 4000 of the source.
void TestSollStdWork::wholeProject()
{
    TMultiRecList ges(QStringLiteral("P1"), true);
    TMultiRecHeader* g = ges.Add(std::make_unique<TMultiRecHeader>());
    g->AuftrSum = 4000;
    budgetRow(*g, QStringLiteral("AB"), 50, 20);
    budgetRow(*g, QStringLiteral("CD"), 100, 30);
    budgetRow(*g, QStringLiteral("ING"), 25, 50)->ItemTyp = 1;

    TSollStdList list(QStringLiteral("P1"), false);
    for (double sum : {1000.0, 3000.0}) {
        TMultiRecHeader* h = list.Add(std::make_unique<TMultiRecHeader>());
        h->AuftrSum = sum;
        budgetRow(*h, QStringLiteral("XX"), 10, 100);  // replaced by the copy
    }
    list.GesamtstundenVerteilen(ges);
    QVERIFY(list.VerteilungErlaubt());
    // 20, 30 and 50 percent of 1000 and of 3000.
    const QList<QList<double>> shares = {{200, 300, 500}, {600, 900, 1500}};
    for (size_t h = 0; h < 2; ++h) {
        const TMultiRecHeader* header = list.List().at(h).get();
        // Three rows and not four, since the XX row put in beforehand must be gone.
        QCOMPARE(header->MaList().size(), size_t(3));
        for (size_t i = 0; i < 3; ++i) {
            QCOMPARE(header->MaList().at(i)->AuftrSum, shares.at(int(h)).at(int(i)));
            // A copy must not carry the id of a stored record.
            QCOMPARE(header->MaList().at(i)->MaSollID, -1);
        }
        QCOMPARE(header->MaList().at(2)->ItemTyp, 1);
        // The group row is treated like an employee row: 500 / 25 = 20 hours, then 1500 / 25 = 60.
        QCOMPARE(header->MaList().at(2)->Std, shares.at(int(h)).at(2) / 25);
        QCOMPARE(header->Summe()->AuftrSum, header->AuftrSum);
    }
    // Nothing to copy from: the list stays as it is.
    TMultiRecList empty(QStringLiteral("P1"), true);
    list.GesamtstundenVerteilen(empty);
    QCOMPARE(list.List().front()->MaList().size(), size_t(3));
}

// The second argument selects the kind of name: 0 looks up an employee, 1 a group. An unknown name
// of either kind gives 0, so a group without members causes no division by zero.
void TestSollStdWork::rates()
{
    TSollStdList list(QStringLiteral("P1"), false);
    QCOMPARE(list.GetStdSatz(QStringLiteral("AB"), 0), 50.0);
    QCOMPARE(list.GetStdSatz(QStringLiteral("CD"), 0), 80.0);
    QCOMPARE(list.GetStdSatz(QStringLiteral("EF"), 0), 40.0);
    QCOMPARE(list.GetStdSatz(QStringLiteral("ZZ"), 0), 0.0);
    // Each member's latest rate, an undated row only for a member without dated ones.
    QCOMPARE(list.GetStdSatz(QStringLiteral("ING"), 1), (50.0 + 80.0 + 40.0) / 3);
    QCOMPARE(list.GetStdSatz(QStringLiteral("LEER"), 1), 0.0);
}

// Follows the rows through two saves, a reload, and a third save that deletes. MaSoll is emptied
// first, so the row counts depend on nothing but this test.
void TestSollStdWork::loadAndSave()
{
    ExecSql(m_tdb.db(), QStringLiteral("DELETE FROM MaSoll"));
    ExecSql(m_tdb.db(), QStringLiteral("INSERT INTO MaSoll (PROJ_NR, TEILLEIST, NR, SollStd) VALUES ('P2', 'LP1', '001', 7)"));
    ExecSql(m_tdb.db(), QStringLiteral("INSERT INTO MaSoll (PROJ_NR, TEILLEIST, NR, SollStd) VALUES ('P1', 'ALT', '001', 9)"));
    {
        TSollStdList list(QStringLiteral("P1"), false);
        list.LoadSollStunden();
        // The headers come from the project's partial services, so the stored ALT row does not
        // produce a third one.
        QCOMPARE(list.List().size(), size_t(2));
        TMultiRecHeader* lp1 = list.FindHeader(QStringLiteral("LP1"));
        // A failed QVERIFY leaves the function, which keeps a null header from being dereferenced
        // below.
        QVERIFY(lp1);
        // Distribution is allowed while the loaded partial services have no rows; after the reload
        // below, which finds stored hours, it is refused.
        QVERIFY(list.VerteilungErlaubt());
        budgetRow(*lp1, QStringLiteral("AB"), 50);
        budgetRow(*lp1, QStringLiteral("CD"), 80);
        budgetRow(*lp1, QStringLiteral("EF"), 40);
        auto* grp = budgetRow(*lp1, QStringLiteral("ING"), list.GetStdSatz(QStringLiteral("ING"), 1));
        grp->ItemTyp = 1;
        budgetRow(*lp1, QStringLiteral("ZZ"), 0);  // no rate: no hours, not written
        // Five named rows share 10000, so 2000 falls to each, ZZ included: AB gets 40 hours, CD
        // 25, EF 50 and ING 2000 / (170 / 3), about 35.29.
        lp1->PrzVerteilen();
        TMultiRecHeader* lp2 = list.FindHeader(QStringLiteral("LP2"));
        // Hours are entered directly here, without a distribution, so CalcSummen has to bring the
        // footer up to date before the save.
        budgetRow(*lp2, QStringLiteral("AB"), 50)->Std = 3;
        lp2->CalcSummen();
        list.SaveSollStunden();
        list.SaveSollStunden();  // a second save edits the rows it appended
    }
    QList<QVariantList> rows = maSoll();
    // The row of a partial service the project no longer has is gone; another project's stays.
    QCOMPARE(rows.size(), 6);
    QCOMPARE(rows.at(0), (QVariantList{"P1", "LP1", "", "ING", 2000.0 / 170 * 3}));
    QCOMPARE(rows.at(1), (QVariantList{"P1", "LP1", "001", "", 40.0}));
    QCOMPARE(rows.at(2), (QVariantList{"P1", "LP1", "002", "", 25.0}));
    QCOMPARE(rows.at(3), (QVariantList{"P1", "LP1", "003", "", 50.0}));
    QCOMPARE(rows.at(4), (QVariantList{"P1", "LP2", "001", "", 3.0}));
    QCOMPARE(rows.at(5), (QVariantList{"P2", "LP1", "001", "", 7.0}));
    QSqlQuery tl = ExecQuery(m_tdb.db(), QStringLiteral("SELECT KUERZEL, SollStd FROM Teilleistungen WHERE PROJ_NR = 'P1' "
                                                        "ORDER BY KUERZEL"));
    QVERIFY(tl.next());
    // Saving also writes the total hours of each partial service to Teilleistungen.
    QCOMPARE(tl.value(1).toDouble(), 40.0 + 25 + 50 + 2000.0 / 170 * 3);
    QVERIFY(tl.next());
    QCOMPARE(tl.value(1).toDouble(), 3.0);

    // Read back: rates, shares, the group's average rate; a row removed or left at 0.01 hours
    // or less deletes its record.
    TSollStdList list(QStringLiteral("P1"), false);
    list.LoadSollStunden();
    QVERIFY(!list.VerteilungErlaubt());
    TMultiRecHeader* lp1 = list.FindHeader(QStringLiteral("LP1"));
    QCOMPARE(lp1->MaList().size(), size_t(4));
    // Group rows first, then the employees by short name, on both engines.
    TMultiRecItemCustom* group = lp1->MaList().at(0).get();
    TMultiRecItemCustom* ab = lp1->MaList().at(1).get();
    QCOMPARE(group->ItemTyp, 1);
    QCOMPARE(group->Kuerzel, QStringLiteral("ING"));
    QCOMPARE(ab->Kuerzel, QStringLiteral("AB"));
    QCOMPARE(ab->ItemTyp, 0);
    QCOMPARE(ab->StdSatz, 50.0);
    // The percentage is worked back from the stored hours: 40 * 50 = 2000, which is 20 percent of
    // 10000.
    QCOMPARE(ab->Prz, 20.0);
    QCOMPARE(lp1->Summe()->Prz, 80.0);  // the fifth share had no rate and was not stored
    QCOMPARE(group->StdSatz, 170.0 / 3);
    const TMultiRecHeader* lp2 = list.FindHeader(QStringLiteral("LP2"));
    // Three hours at 50 make 150; measured against an order sum of 0.05 that would be 300000
    // percent, so the share is given as 0.
    QCOMPARE(lp2->MaList().at(0)->Prz, 0.0);  // order sum 0.1 or less
    QCOMPARE(lp2->MaList().at(0)->AuftrSum, 150.0);

    lp1->Remove(group);
    // Exactly on the limit, so it shows that 0.01 itself still counts as no hours.
    ab->Std = 0.01;
    list.SaveSollStunden();
    rows = maSoll();
    // Left over are CD and EF in LP1, AB in LP2 and the row of P2.
    QCOMPARE(rows.size(), 4);
    QCOMPARE(rows.at(0).at(2).toString(), QStringLiteral("002"));
}

// Has to stay the last test, because the dropped tables are not created again. Loading and rate
// lookups must cope with the missing tables by giving empty rows and 0, while saving must throw.
void TestSollStdWork::withoutFullTables()
{
    // This edition's database has neither MaSoll nor the group and rate tables.
    for (const char* t : {"MaSoll", "PersGrpMa", "StdSatzHistory"})
        ExecSql(m_tdb.db(), QStringLiteral("DROP TABLE %1").arg(QString::fromLatin1(t)));
    TSollStdList list(QStringLiteral("P1"), false);
    list.LoadSollStunden();
    QCOMPARE(list.List().size(), size_t(2));
    QCOMPARE(list.FindHeader(QStringLiteral("LP1"))->MaList().size(), size_t(0));
    QCOMPARE(list.GetStdSatz(QStringLiteral("ING"), 1), 0.0);
    QCOMPARE(list.GetStdSatz(QStringLiteral("AB"), 0), 0.0);
    // Gives the save real hours to write, so that the refusal is not just the result of having
    // nothing to do.
    budgetRow(*list.FindHeader(QStringLiteral("LP1")), QStringLiteral("AB"), 50)->Std = 5;
    try {
        list.SaveSollStunden();
        QFAIL("saving without MaSoll must be refused");
    } catch (const VarodanError& e) {
        QCOMPARE(e.textNumber(), 3530);
        QVERIFY(e.message().contains(QLatin1String("MaSoll")));
    }
    QSqlQuery tl = ExecQuery(m_tdb.db(), QStringLiteral("SELECT SollStd FROM Teilleistungen WHERE PROJ_NR = 'P1' AND KUERZEL = 'LP1'"));
    QVERIFY(tl.next());
    // This total was stored by loadAndSave: 40 + 25 + 50 for the employees plus about 35.29 for
    // the group. The 5 hours set above must not have reached it.
    QVERIFY(qAbs(tl.value(0).toDouble() - (115 + 2000.0 / 170 * 3)) < 1e-9);  // untouched
}

// The class with Q_OBJECT is defined in a .cpp file, so the moc output has to be included after
// it.
VARODAN_TEST_GUILESS_MAIN(TestSollStdWork)
#include "tst_SollStdWork.moc"
