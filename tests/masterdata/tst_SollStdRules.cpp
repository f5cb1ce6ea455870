// Budget hours: the distribution rules the dialog's trees use, the estimator, and the page's
// writes with the partial services' totals on both engines.
#include "SchemaTables.h"
#include "SollStdRules.h"
#include "SqlExec.h"
#include "TestDatabase.h"
#include "TestMain.h"
#include "VarodanError.h"

#include <QSqlQuery>
#include <QTest>

namespace {

// A missing row gives the text "no row" rather than an empty QVariant. The tests use isNull() to
// check for a cleared total, and a row that had vanished would otherwise pass as one.
QVariant ssrSollStd(const QSqlDatabase& db, const QString& tl)
{
    QSqlQuery q = ExecQuery(db, QStringLiteral("SELECT SollStd FROM Teilleistungen WHERE PROJ_NR = 'P1' AND KUERZEL = :k"),
                            {{QStringLiteral(":k"), tl}});
    return q.next() ? q.value(0) : QVariant(QStringLiteral("no row"));
}

}  // namespace

// There is no init here, so rows outlive a test and the order of the slots, in which Qt runs them,
// matters. postMoveDelete removes its own rows, withoutMaSoll puts the table back empty, and
// offeredRows counts on the employees from initTestCase not being marked as staff. The tests up to
// orderLine work without the database.
class TstSollStdRules : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void addMa_data();
    void addMa();
    void percentEdits();
    void paintedRed_data();
    void paintedRed();
    void estimator_data();
    void estimator();
    void addTarget();
    void orderLine();
    void postMoveDelete();
    void withoutMaSoll();
    void offeredRows();

private:
    TestDatabase m_tdb;
};

void TstSollStdRules::initTestCase()
{
    VARODAN_CREATE_TEST_DB(m_tdb);
    // Only the three tables needed are created, from the program's own table definitions in the
    // dialect of the engine under test. FindTableDef's result is dereferenced unchecked, so a name
    // added here must exist there.
    for (const char* name : {"Teilleistungen", "Kostenstellen", "MaSoll"})
        for (const QString& s : m_tdb.dialect().createTableStatements(*FindTableDef(QString::fromLatin1(name)), false))
            ExecSql(m_tdb.db(), s);
    const QSqlDatabase db = m_tdb.db();
    // The totals start at 99, a value no test expects, so a total that was added to or never
    // recalculated is noticed.
    ExecSql(db, "INSERT INTO Teilleistungen (PROJ_NR, KUERZEL, SollStd) VALUES ('P1', 'LP1', 99), ('P1', 'LP2', 99)");
    ExecSql(db, "INSERT INTO Kostenstellen (NR, Kuerzel) VALUES ('001', 'AB'), ('002', 'CD')");
}

// A newcomer shares evenly while the percents are untouched: 100, then 50/50, then a third each.
// Once the first has been set to 60, the second gets the remaining 40 and the 60 is left alone.
void TstSollStdRules::addMa_data()
{
    QTest::addColumn<QList<double>>("lowered");  // percent set on the first rows before the last add
    QTest::addColumn<int>("count");
    QTest::addColumn<QList<double>>("percents");

    QTest::newRow("first gets 100") << QList<double>{} << 1 << QList<double>{100};
    QTest::newRow("second makes 50/50") << QList<double>{} << 2 << QList<double>{50, 50};
    QTest::newRow("third makes 33.3 each") << QList<double>{} << 3 << QList<double>{100.0 / 3, 100.0 / 3, 100.0 / 3};
    QTest::newRow("60 then 40") << QList<double>{60} << 2 << QList<double>{60, 40};
}

void TstSollStdRules::addMa()
{
    QFETCH(QList<double>, lowered);
    QFETCH(int, count);
    QFETCH(QList<double>, percents);
    TMultiRecHeader header;
    // With 1200 one percent is worth 12, which gives the factor used below: 50 percent are 600,
    // and at the rate of 60 that makes 10 hours.
    header.AuftrSum = 1200;
    header.Add(std::make_unique<TSollStdMa>());  // the tree's empty row for adding
    for (int i = 0; i < count; ++i) {
        // The percents are set just before the last employee is added, when the rows they refer to
        // already exist.
        if (i == count - 1)
            for (int j = 0; j < lowered.size(); ++j)
                SollStdSetPrz(*header.MaList().at(size_t(j)), lowered.at(j));
        SollStdAddMa(header, QStringLiteral("M%1").arg(i), 0, 60.0);
    }
    QCOMPARE(header.AnzMa(), count);
    QCOMPARE(int(header.MaList().size()), count + 1);  // one empty row stays for adding
    // The empty row must also stay the last one, so new employees are placed before it.
    QVERIFY(header.MaList().back()->Kuerzel.isEmpty());
    for (int i = 0; i < count; ++i) {
        const TMultiRecItemCustom& item = *header.MaList().at(size_t(i));
        QVERIFY2(qAbs(item.Prz - percents.at(i)) < 1e-9, qPrintable(QString::number(item.Prz)));
        QVERIFY(qAbs(item.AuftrSum - 12 * percents.at(i)) < 1e-9);
        QCOMPARE(item.Std, item.AuftrSum / 60.0);
    }
    QVERIFY(qAbs(header.Summe()->Prz - 100.0) < 1e-9);
}

// Covers rows with and without an hourly rate. The first has none and the second costs 50; unlike
// in addMa, the header has no empty row for adding.
void TstSollStdRules::percentEdits()
{
    TMultiRecHeader header;
    header.AuftrSum = 1000;
    TMultiRecItemCustom* noRate = SollStdAddMa(header, QStringLiteral("AB"), 0, 0.0);
    QCOMPARE(noRate->AuftrSum, 1000.0);  // no rate: a share but no hours
    QCOMPARE(noRate->Std, 0.0);
    TMultiRecItemCustom* rated = SollStdAddMa(header, QStringLiteral("ING"), 1, 50.0);
    // Read after the second employee was added, because adding him can change the first one's
    // share.
    const double shareBefore = noRate->AuftrSum;
    SollStdSetPrz(*noRate, 30);
    QCOMPARE(noRate->Prz, 30.0);
    QCOMPARE(noRate->AuftrSum, shareBefore);  // without a rate only the percent changes
    // 70 percent of 1000 are 700, and 700 / 50 gives 14 hours.
    SollStdSetPrz(*rated, 70);
    QCOMPARE(rated->AuftrSum, 700.0);
    QCOMPARE(rated->Std, 14.0);
    QCOMPARE(header.Summe()->Prz, 100.0);
    // The sum row belongs to the header and can't be deleted; the function reports this with
    // false.
    QVERIFY(!SollStdDeleteMa(header.Summe()));
    QVERIFY(SollStdDeleteMa(rated));
    // Deleting doesn't hand the freed percent to the others: the 30 stays 30. The hours fall to 0
    // because the remaining row has no rate.
    QCOMPARE(header.Summe()->Prz, 30.0);
    QCOMPARE(header.Summe()->Std, 0.0);
}

// Percents such as three times 33.3 rarely add up to exactly 100, so a sum up to 100.05 is
// tolerated and 100.06 is the first listed value to turn red.
void TstSollStdRules::paintedRed_data()
{
    QTest::addColumn<double>("prz");
    QTest::addColumn<bool>("red");
    QTest::newRow("100") << 100.0 << false;
    QTest::newRow("100.05") << 100.05 << false;
    QTest::newRow("100.06") << 100.06 << true;
}

void TstSollStdRules::paintedRed()
{
    QFETCH(double, prz);
    QTEST(SollStdPrzZuHoch(prz), "red");
}

// Linear projects the hours from the percent done: 20 hours at 40 percent make 50 in all, so 30
// remain. Flat takes 40 hours a week: 2.5 weeks give 100. The order sum uses the cost per hour so
// far: 4000 / 80 = 50, 10000 / 50 = 200 hours, less the 80 spent leaves 120. Where the divisor
// would be zero, the result is empty text instead of a number.
void TstSollStdRules::estimator_data()
{
    QTest::addColumn<int>("art");
    QTest::addColumn<double>("gk");
    QTest::addColumn<double>("std");
    QTest::addColumn<double>("done");
    QTest::addColumn<double>("sum");
    QTest::addColumn<double>("weeks");
    QTest::addColumn<QString>("result");

    const int lin = int(TRestStdArt::Linear), pau = int(TRestStdArt::Pauschal), auf = int(TRestStdArt::AuftragSumme);
    QTest::newRow("linear") << lin << 0.0 << 20.0 << 40.0 << 0.0 << 0.0 << "30.00";
    QTest::newRow("linear, nothing done") << lin << 0.0 << 20.0 << 0.0 << 0.0 << 0.0 << "";
    QTest::newRow("flat") << pau << 0.0 << 0.0 << 0.0 << 0.0 << 2.5 << "100.00";
    QTest::newRow("order sum") << auf << 4000.0 << 80.0 << 0.0 << 10000.0 << 0.0 << "120.00";
    QTest::newRow("order sum, no hours") << auf << 4000.0 << 0.0 << 0.0 << 10000.0 << 0.0 << "";
    QTest::newRow("order sum, no costs") << auf << 0.0 << 80.0 << 0.0 << 10000.0 << 0.0 << "";
}

// The kind travels through the table as an int and is cast back for the call.
void TstSollStdRules::estimator()
{
    QFETCH(int, art);
    TRestStdEingabe in;
    QFETCH(double, gk);
    QFETCH(double, std);
    QFETCH(double, done);
    QFETCH(double, sum);
    QFETCH(double, weeks);
    in.GK = gk;
    in.GesStd = std;
    in.Geleistet = done;
    in.AuftrSum = sum;
    in.Wochen = weeks;
    QTEST(RestStdSchaetzen(TRestStdArt(art), in), "result");
}

// A single header is the target even without a selection; with several, the selected one is taken.
// No selection among several, or no header at all, gives a null pointer.
void TstSollStdRules::addTarget()
{
    TMultiRecHeader a, b;
    QCOMPARE(SollStdAddZiel({&a}, nullptr), &a);
    QCOMPARE(SollStdAddZiel({&a, &b}, &b), &b);
    QCOMPARE(SollStdAddZiel({&a, &b}, nullptr), nullptr);  // 5502
    QCOMPARE(SollStdAddZiel({}, &a), nullptr);              // 5502
}

// COALESCE makes NULL and empty names sort alike, since engines differ in where they put NULL.
// Column names can't be bound, so only known ones get into the statement and anything else falls
// back to Sollstd.
void TstSollStdRules::orderLine()
{
    QCOMPARE(MaSollOrderLine(QStringLiteral("Kuerzel"), false), QStringLiteral("ORDER By COALESCE(Kuerzel, ''), TEILLEIST"));
    QCOMPARE(MaSollOrderLine(QStringLiteral("TEILLEIST"), true), QStringLiteral("ORDER By TEILLEIST, COALESCE(Kuerzel, '') DESC"));
    QCOMPARE(MaSollOrderLine(QStringLiteral("Sollstd"), false), QStringLiteral("ORDER By Sollstd"));
    QCOMPARE(MaSollOrderLine(QStringLiteral("x; DROP TABLE MaSoll"), false), QStringLiteral("ORDER By Sollstd"));
}

// The steps build on each other: Post completes the row it is given, and the later moves and
// deletes use the ID it holds. The second argument of Post is the partial service the row had
// before, the last one says whether totals are recalculated.
void TstSollStdRules::postMoveDelete()
{
    const QSqlDatabase db = m_tdb.db();
    TMaSollWork w(QStringLiteral("P1"));
    TMaSollRow ab;
    ab.Kuerzel = QStringLiteral("AB");
    ab.Teilleist = QStringLiteral("LP1");
    ab.SollStd = 10.0;
    w.Post(ab, QString(), true);
    // The number was never set by the test; Post looked it up from the short name.
    QCOMPARE(ab.NR, QStringLiteral("001"));
    TMaSollRow grp;
    grp.Kuerzel = QStringLiteral("AB");  // a group row takes no employee
    grp.PersGrp = QStringLiteral("ING");
    grp.Teilleist = QStringLiteral("LP1");
    grp.SollStd = 5.0;
    w.Post(grp, QString(), true);
    QVERIFY(grp.NR.isEmpty());
    // 10 + 5 replaces the initial 99, so the total is calculated from the rows and not added to
    // the old value.
    QCOMPARE(ssrSollStd(db, "LP1").toDouble(), 15.0);

    ab.Teilleist = QStringLiteral("LP2");  // moved: both totals follow
    // The former "LP1" has to be passed along, as the row itself now names only "LP2" and the old
    // total would otherwise keep the 10 hours.
    w.Post(ab, QStringLiteral("LP1"), true);
    QCOMPARE(ssrSollStd(db, "LP1").toDouble(), 5.0);
    QCOMPARE(ssrSollStd(db, "LP2").toDouble(), 10.0);

    const QList<TMaSollRow> rows = w.Load(MaSollOrderLine(QStringLiteral("TEILLEIST"), false));
    QCOMPARE(rows.size(), 2);
    QCOMPARE(rows.at(0).PersGrp, QStringLiteral("ING"));
    QCOMPARE(rows.at(1).Kuerzel, QStringLiteral("AB"));

    grp.SollStd = 0.005;
    w.Post(grp, QStringLiteral("LP1"), true);
    // A total below 0.01 is stored as NULL, not as 0.005 or 0.
    QVERIFY(ssrSollStd(db, "LP1").isNull());  // below 0.01
    w.Delete(ab.ID, QStringLiteral("LP2"), true);
    QVERIFY(ssrSollStd(db, "LP2").isNull());
    w.Delete(grp.ID, QStringLiteral("LP1"), false);  // box unticked: the total stays as it was
    QVERIFY(ssrSollStd(db, "LP1").isNull());
    QVERIFY(w.Load().isEmpty());
}

void TstSollStdRules::withoutMaSoll()
{
    const QSqlDatabase db = m_tdb.db();
    ExecSql(db, QStringLiteral("DROP TABLE MaSoll"));
    // The Qt checks leave the function by return when they fail, so the table is put back by a
    // scope guard; otherwise the following tests would run without it.
    auto restore = qScopeGuard([&] {
        for (const QString& s : m_tdb.dialect().createTableStatements(*FindTableDef(QStringLiteral("MaSoll")), false))
            ExecSql(db, s);
    });
    TMaSollWork w(QStringLiteral("P1"));
    // Reading without the table gives an empty list, whereas writing and deleting throw.
    QVERIFY(w.Load().isEmpty());
    TMaSollRow row;
    row.Teilleist = QStringLiteral("LP1");
    try {
        w.Post(row, QString(), true);
        // Reached only if Post throws nothing. The try block is used instead of the macro below
        // because the text number 3530 is checked too.
        QFAIL("written without MaSoll");
    } catch (const VarodanError& e) {
        QCOMPARE(e.textNumber(), 3530);
    }
    QVERIFY_THROWS_EXCEPTION(VarodanError, w.Delete(1, QStringLiteral("LP1"), true));
}

// The order-sum dialog offers the employees marked as staff by name; this database has no
// person groups, so none are offered.
void TstSollStdRules::offeredRows()
{
    const QSqlDatabase db = m_tdb.db();
    // "Zora" is inserted before "Anna", so the expected order can only come from sorting by name.
    // "Bert" is explicitly no staff, and "AB" and "CD" from initTestCase have no value in Personal
    // at all; none of the three may appear.
    ExecQuery(db, QStringLiteral("INSERT INTO Kostenstellen (NR, Kuerzel, BEZEICH, Personal) VALUES "
                                 "('003', 'EF', 'Zora', :ja), ('004', 'GH', 'Anna', :ja), ('005', 'IJ', 'Bert', :nein)"),
              {{QStringLiteral(":ja"), true}, {QStringLiteral(":nein"), false}});
    const TSollStdAuswahl a = SollStdAuswahlLesen();
    using Rows = QList<QPair<QString, QString>>;
    // The pairs are short name and description. The extra parentheses keep the commas inside the
    // braces from splitting the macro's arguments.
    QCOMPARE(a.Mitarbeiter, (Rows{{QStringLiteral("GH"), QStringLiteral("Anna")}, {QStringLiteral("EF"), QStringLiteral("Zora")}}));
    QVERIFY(a.Gruppen.isEmpty());
}

// This main needs no GUI, as only rules and database writes are tested, not the dialog itself.
VARODAN_TEST_GUILESS_MAIN(TstSollStdRules)
#include "tst_SollStdRules.moc"
