/*
 * Seeds three tables with a few postings and checks the running monthly totals that TPrjVerlauf
 * builds from them. initTestCase creates and fills Gesamt, Rechnungen and Projektkosten once
 * through the three insert helpers; the tests then load projects by their letter from this shared
 * data and compare month keys and totals. Qt Test runs the slots in declaration order and
 * withoutFullTables drops the tables, so it has to stay last.
 */
#include "PrjVerlaufWork.h"
#include "ProgramInfo.h"
#include "SchemaTables.h"
#include "SqlExec.h"
#include "TestDatabase.h"
#include "TestMain.h"

#include <QTest>

namespace {

QDate month(int y, int m) { return QDate(y, m, 1); }

}  // namespace

// The monthly course of a project on a full-edition database, both engines.
class TestPrjVerlauf final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();

    void costs();
    void invoices();
    void orders();
    void onlyCosts();
    void noData();
    void addSubProject();
    void withoutFullTables();

private:
    // The seed helpers insert one row per call and sum nothing, so two calls for the same project
    // and month leave two rows that the loader has to add up.
    void kosten(const QString& prj, const QDate& monat, double kosten);
    void rechnung(const QString& prj, const QDate& datum, double netto, double skonto, const QDate& eing, double eingNetto);
    void auftrag(const QString& prj, const QString& monat, double summe, double bearb);

    TestDatabase m_tdb;
};

void TestPrjVerlauf::initTestCase()
{
    VARODAN_CREATE_TEST_DB(m_tdb);
    for (const char* name : {"Gesamt", "Rechnungen", "Projektkosten"})
        for (const QString& s : m_tdb.dialect().createTableStatements(*FindTableDef(QString::fromLatin1(name)), false))
            ExecSql(m_tdb.db(), s);
    // K has 60 + 40 in January, nothing in February and 50 in March, so its running totals are
    // 100, 100 and 150. The gap checks that a month without postings still gets an item.
    kosten(QStringLiteral("K"), month(2024, 1), 60);
    kosten(QStringLiteral("K"), month(2024, 1), 40);
    kosten(QStringLiteral("K"), month(2024, 3), 50);
    // Another project in K's empty month: if the load did not filter by project, 999 would turn up
    // in February.
    kosten(QStringLiteral("X"), month(2024, 2), 999);
    // 1000 net less 20 discount leaves 980 open from February on; the 800 received in April bring
    // it down to 180.
    rechnung(QStringLiteral("R"), QDate(2024, 2, 10), 1000, 20, QDate(2024, 4, 3), 800);
    // A second invoice of zero without a receipt date must neither change the sums nor upset the
    // range of months.
    rechnung(QStringLiteral("R"), QDate(2024, 2, 20), 0, 0, QDate(), 0);
    auftrag(QStringLiteral("A"), QStringLiteral("202402"), 5000, 1000);
    // The later order row replaces the earlier one and is not added to it: from April the course
    // reads 6000 and 0, not 11000 and 1000.
    auftrag(QStringLiteral("A"), QStringLiteral("202404"), 6000, 0);
    // A cost posting one month after the last order row stretches the course to May, where the
    // order sum of April has to be carried on.
    kosten(QStringLiteral("A"), month(2024, 5), 10);
    // A sub-project that starts two months before its parent.
    kosten(QStringLiteral("S"), month(2023, 11), 5);
    // S runs 5, 5, 5, 12 from November to February, the two middle months being carried forward.
    kosten(QStringLiteral("S"), month(2024, 2), 7);
}

void TestPrjVerlauf::kosten(const QString& prj, const QDate& monat, double betrag)
{
    QSqlQuery q = PrepareQuery(m_tdb.db(), QStringLiteral("INSERT INTO Gesamt (PROJ_NR, MONAT, KOSTEN) VALUES (:p, :m, :k)"));
    q.bindValue(QStringLiteral(":p"), prj);
    // The month is bound through the dialect as midnight of the given day, while the text and the
    // amount go straight to the query.
    m_tdb.dialect().bindValue(q, QStringLiteral(":m"), monat.startOfDay());
    q.bindValue(QStringLiteral(":k"), betrag);
    ExecQuery(q);
}

void TestPrjVerlauf::rechnung(const QString& prj, const QDate& datum, double netto, double skonto, const QDate& eing,
                              double eingNetto)
{
    QSqlQuery q = PrepareQuery(m_tdb.db(),
                               QStringLiteral("INSERT INTO Rechnungen (PROJ_NR, RECH_DATUM, RECH_NETTO, SKONTO_NETTO, "
                                              "EING_DATUM, EING_NETTO) VALUES (:p, :d, :n, :s, :e, :en)"));
    q.bindValue(QStringLiteral(":p"), prj);
    m_tdb.dialect().bindValue(q, QStringLiteral(":d"), datum.startOfDay());
    q.bindValue(QStringLiteral(":n"), netto);
    q.bindValue(QStringLiteral(":s"), skonto);
    // An invalid QDate becomes a null value, which stands for an invoice that has not been paid.
    m_tdb.dialect().bindValue(q, QStringLiteral(":e"), eing.isValid() ? QVariant(eing.startOfDay()) : QVariant());
    q.bindValue(QStringLiteral(":en"), eingNetto);
    ExecQuery(q);
}

void TestPrjVerlauf::auftrag(const QString& prj, const QString& monat, double summe, double bearb)
{
    // MONAT is a text key such as 202402 in this table, whereas Gesamt takes a date.
    ExecQuery(m_tdb.db(), QStringLiteral("INSERT INTO Projektkosten (PROJ_NR, MONAT, AUFTR_SUM, BEARB) VALUES (:p, :m, :s, :b)"),
              {{QStringLiteral(":p"), prj}, {QStringLiteral(":m"), monat}, {QStringLiteral(":s"), summe},
               {QStringLiteral(":b"), bearb}});
}

void TestPrjVerlauf::costs()
{
    TPrjVerlauf v;
    v.LoadFromDB(QStringLiteral("K"), false);
    QCOMPARE(v.Count(), 3);
    const QStringList months = {"202401", "202402", "202403"};
    const QList<double> totals = {100, 100, 150};
    for (int i = 0; i < 3; ++i) {
        QCOMPARE(v.GetItem(i)->Monat, months.at(i));
        QCOMPARE(v.GetItem(i)->Kosten, totals.at(i));
        QCOMPARE(v.GetItem(i)->AuftrSum, 0.0);
        QCOMPARE(v.GetItem(i)->geleistet, 0.0);
    }
    QCOMPARE(v.GetItem(1)->MonatAsDateTime(), month(2024, 2));
    // A date after the last month reads the last total and one before the first month reads 0. Any
    // day counts for its whole month, and the field name is matched without regard to case.
    QCOMPARE(v.ValueFromDate(QStringLiteral("gk"), QDate(2024, 5, 17)), 150.0);
    QCOMPARE(v.ValueFromDate(QStringLiteral("GK"), QDate(2023, 12, 31)), 0.0);
    QCOMPARE(v.ValueFromDate(QStringLiteral("GK"), QDate(2024, 2, 29)), 100.0);
    // An unknown field name yields 0 instead of an error.
    QCOMPARE(v.ValueFromDate(QStringLiteral("Unbekannt"), QDate(2024, 2, 1)), 0.0);
}

void TestPrjVerlauf::invoices()
{
    TPrjVerlauf v;
    v.LoadFromDB(QStringLiteral("R"), false);
    QCOMPARE(v.Count(), 3);  // February to April
    QCOMPARE(v.ValueFromDate(QStringLiteral("OFFEN_NETTO"), QDate(2024, 2, 1)), 980.0);
    QCOMPARE(v.ValueFromDate(QStringLiteral("OFFEN_NETTO"), QDate(2024, 3, 1)), 980.0);
    QCOMPARE(v.ValueFromDate(QStringLiteral("OFFEN_NETTO"), QDate(2024, 4, 30)), 180.0);
    QCOMPARE(v.ValueFromDate(QStringLiteral("OFFEN_NETTO"), QDate(2025, 1, 1)), 180.0);
    // The invoiced sum stays at the full 1000; discount and receipt lower only the open amount.
    QCOMPARE(v.ValueFromDate(QStringLiteral("RECH_NETTO"), QDate(2024, 4, 1)), 1000.0);
}

void TestPrjVerlauf::orders()
{
    TPrjVerlauf v;
    v.LoadFromDB(QStringLiteral("A"), false);
    QCOMPARE(v.Count(), 4);  // February to May
    QCOMPARE(v.ValueFromDate(QStringLiteral("AUFTR_SUM"), month(2024, 3)), 5000.0);
    QCOMPARE(v.ValueFromDate(QStringLiteral("GELEISTET"), month(2024, 3)), 1000.0);
    QCOMPARE(v.ValueFromDate(QStringLiteral("AUFTR_SUM"), month(2024, 4)), 6000.0);
    QCOMPARE(v.ValueFromDate(QStringLiteral("GELEISTET"), month(2024, 4)), 0.0);
    QCOMPARE(v.ValueFromDate(QStringLiteral("AUFTR_SUM"), month(2024, 5)), 6000.0);
    QCOMPARE(v.ValueFromDate(QStringLiteral("GK"), month(2024, 5)), 10.0);
}

void TestPrjVerlauf::onlyCosts()
{
    TPrjVerlauf v;
    v.LoadFromDB(QStringLiteral("A"), true);
    // With costs alone, A shrinks from four months to the single May posting, because its order
    // rows no longer open months.
    QCOMPARE(v.Count(), 1);
    QCOMPARE(v.GetItem(0)->AuftrSum, 0.0);
    v.LoadFromDB(QStringLiteral("R"), true);
    // R has no cost postings. The same object held one item before, so the count of 0 also shows
    // that a load discards the previous course.
    QCOMPARE(v.Count(), 0);
}

void TestPrjVerlauf::noData()
{
    TPrjVerlauf v;
    v.LoadFromDB(QStringLiteral("Leer"), false);
    QCOMPARE(v.Count(), 0);
    for (const char* f : {"GK", "RECH_NETTO", "AUFTR_SUM", "GELEISTET", "OFFEN_NETTO"})
        QCOMPARE(v.ValueFromDate(QString::fromLatin1(f), QDate(2024, 1, 1)), 0.0);
}

void TestPrjVerlauf::addSubProject()
{
    TPrjVerlauf parent;
    parent.LoadFromDB(QStringLiteral("K"), false);  // Jan..Mar 2024: 100, 100, 150
    TPrjVerlauf sub;
    sub.LoadFromDB(QStringLiteral("S"), false);     // Nov 2023..Feb 2024: 5, 5, 5, 12
    // The parent has to grow at the front: November and December lie before its first month and
    // hold the sub-project's 5 alone, then January gives 100 + 5 and February 100 + 12.
    parent.AddVerlauf(sub, true, true, true, true);
    QCOMPARE(parent.Count(), 5);
    const QStringList months = {"202311", "202312", "202401", "202402", "202403"};
    const QList<double> totals = {5, 5, 105, 112, 162};  // the sub-project's 12 carries into March
    for (int i = 0; i < 5; ++i) {
        QCOMPARE(parent.GetItem(i)->Monat, months.at(i));
        QCOMPARE(parent.GetItem(i)->Kosten, totals.at(i));
    }
    QCOMPARE(sub.Count(), 4);  // the sub-project's course stays as it was

    // A sub-project that ends later extends the parent with its last totals.
    TPrjVerlauf early;
    early.LoadFromDB(QStringLiteral("S"), false);
    TPrjVerlauf later;
    later.LoadFromDB(QStringLiteral("K"), false);
    // The last flag by itself covers the costs. March is missing in S, so its final 12 is carried
    // on and 150 added, which gives 162.
    early.AddVerlauf(later, false, false, false, true);
    QCOMPARE(early.Count(), 5);
    QCOMPARE(early.GetItem(4)->Monat, QStringLiteral("202403"));
    QCOMPARE(early.GetItem(4)->Kosten, 162.0);

    // Only what is asked for is added.
    TPrjVerlauf orders;
    orders.LoadFromDB(QStringLiteral("A"), false);
    TPrjVerlauf invoices;
    invoices.LoadFromDB(QStringLiteral("R"), false);
    orders.AddVerlauf(invoices, false, false, false, true);
    QCOMPARE(orders.ValueFromDate(QStringLiteral("RECH_NETTO"), month(2024, 4)), 0.0);
    // A second call on the same object adds the invoices. They end in April, so their open 180 has
    // to be carried into May, the last month of the orders.
    orders.AddVerlauf(invoices, true, false, true, false);
    QCOMPARE(orders.ValueFromDate(QStringLiteral("OFFEN_NETTO"), month(2024, 5)), 180.0);
    QCOMPARE(orders.ValueFromDate(QStringLiteral("AUFTR_SUM"), month(2024, 5)), 6000.0);
}

void TestPrjVerlauf::withoutFullTables()
{
    // This edition's table set has none of the three tables: an empty course, no error.
    for (const char* t : {"Gesamt", "Rechnungen", "Projektkosten"})
        ExecSql(m_tdb.db(), QStringLiteral("DROP TABLE %1").arg(QString::fromLatin1(t)));
    // The object is loaded after the tables are gone, so the load itself has to cope with their
    // absence.
    TPrjVerlauf v;
    v.LoadFromDB(QStringLiteral("K"), false);
    QCOMPARE(v.Count(), 0);
    QCOMPARE(v.ValueFromDate(QStringLiteral("GK"), QDate(2024, 1, 1)), 0.0);
}

VARODAN_TEST_GUILESS_MAIN(TestPrjVerlauf)
#include "tst_PrjVerlauf.moc"
