// The recalculation over three years of 200 employees (about 510,000 time entries, special
// projects 1 to 5, Soll_Ist with opening rows, the first year archived) on SQLite; both sides
// grow alike with the years, ten years only made the fill five times as long:
// - RechneZeiten for everything against one plain GROUP BY over Zeiten by project, month,
//   employee and partial service read into a vector: at most twice as long;
// - RechneUrlaubsStundenAusZeiten and RechneUrlaub against one plain GROUP BY over Zeiten
//   joined to Projekte by employee and month with the ten sums: at most three times as long.
// The results must agree with sums and balances computed here over the generated rows to 0.01;
// PostgreSQL (when VARODAN_TEST_PG is set) checks that on a tenth of the data.
// Exits non-zero outside a band or on a wrong figure.

#include "AllParams.h"
#include "BenchEngines.h"
#include "BenchRatio.h"
#include "BenchRechnenFixture.h"
#include "DBUtil.h"
#include "DateFunctions.h"
#include "Global.h"
#include "ProgramInfo.h"
#include "RechnenWork.h"
#include "SqlExec.h"
#include "TestDatabase.h"
#include "Transaction.h"

#include <QCoreApplication>
#include <QDate>
#include <QHash>
#include <QRandomGenerator>
#include <QSqlQuery>

#include <array>
#include <cmath>
#include <cstdio>
#include <map>
#include <vector>

namespace {

using benchrechnen::employee;
using benchrechnen::fill;
using benchrechnen::Reference;

// Measured about 1.3 (recalculation) and 2.1 (accounts): either side grown twice as slow falls
// out of its band.
constexpr double kLimitZeiten = 1.9;
constexpr double kFloorZeiten = 0.8;
constexpr double kLimitUrlaub = 3.0;
constexpr double kFloorUrlaub = 1.3;
constexpr int kYears = 3;
// The first year of the fixture is archived.
const QString kArchiv = QString::number(benchrechnen::kFirstYear + benchrechnen::kYears - kYears) + QStringLiteral("12");

bool near(double a, double b) { return std::fabs(a - b) < 0.01; }

// Hours, costs and balances of Soll_Ist and the totals of Gesamt against the reference.
int wrongFigures(const QSqlDatabase& db, const Reference& ref)
{
    int wrong = 0;
    const QString nowKey = DateToMonthKey(QDate::currentDate());
    QSqlQuery q = ExecQuery(db, QStringLiteral(
        "SELECT NR, Monat, SollStunden, IstStunden, StdUrlaub, StdKrank, StdUnbez, StdBez, StdAbbau, KstUrlaub, "
        "KstKrank, KstUnbez, KstBez, UrlaubKum, UeberstKum FROM Soll_Ist ORDER BY NR, Monat"));
    QString nr;
    double urlaub = 0;
    double ueberst = 0;
    int rows = 0;
    while (q.next()) {
        ++rows;
        const QString monat = q.value(1).toString();
        if (q.value(0).toString() != nr) {
            nr = q.value(0).toString();
            urlaub = ueberst = 0;
        }
        std::array<double, 10> expected{};
        if (monat > kArchiv && !monat.endsWith(QLatin1String("00"))) {
            const auto it = ref.months.find({nr, monat});
            if (it != ref.months.end())
                expected = it->second;
        }
        std::array<double, 10> actual{};
        for (int i = 0; i < 10; ++i)
            actual[size_t(i)] = q.value(3 + i).toDouble();
        if (monat.endsWith(QLatin1String("00"))) {
            urlaub += 30;
            actual[1] -= 30;  // the entitlement
        } else {
            urlaub -= expected[1];
            if (expected[0] > 0 || !(monat > nowKey))
                ueberst += expected[0] - q.value(2).toDouble() - expected[5];
        }
        for (int i = 0; i < 10; ++i)
            if (!near(actual[size_t(i)], expected[size_t(i)]) && ++wrong <= 5)
                std::printf("%s %s column %d: %.2f, expected %.2f\n", qPrintable(nr), qPrintable(monat), i,
                            actual[size_t(i)], expected[size_t(i)]);
        if ((!near(q.value(13).toDouble(), urlaub) || !near(q.value(14).toDouble(), ueberst)) && ++wrong <= 5)
            std::printf("%s %s balances: %.2f %.2f, expected %.2f %.2f\n", qPrintable(nr), qPrintable(monat),
                        q.value(13).toDouble(), q.value(14).toDouble(), urlaub, ueberst);
    }
    if (rows == 0)
        ++wrong;
    QSqlQuery g = ExecQuery(db, QStringLiteral(
        "SELECT PROJ_NR, GetMonth(MONAT), NR, TEILLEIST, ANZAHL, KOSTEN FROM Gesamt WHERE Ctrl = 1"));
    int groups = 0;
    while (g.next()) {
        ++groups;
        const auto it = ref.gesamt.constFind(g.value(0).toString() + u'|' + g.value(1).toString() + u'|'
                                             + g.value(2).toString() + u'|' + g.value(3).toString());
        if ((it == ref.gesamt.constEnd() || !near(it->first, g.value(4).toDouble())
             || !near(it->second, g.value(5).toDouble()))
            && ++wrong <= 5)
            std::printf("total %s %s %s %s wrong\n", qPrintable(g.value(0).toString()), qPrintable(g.value(1).toString()),
                        qPrintable(g.value(2).toString()), qPrintable(g.value(3).toString()));
    }
    if (groups != ref.gesamt.size()) {
        std::printf("%d totals, expected %d\n", groups, int(ref.gesamt.size()));
        ++wrong;
    }
    return wrong;
}

// One plain GROUP BY over Zeiten by project, month, employee and partial service, read into a
// vector.
void zeitenPlain(const QSqlDatabase& db)
{
    struct Row {
        QString prj, nr, tl;
        QVariant monat;
        double anzahl, kosten;
    };
    std::vector<Row> rows;
    QSqlQuery q = ExecQuery(db, QStringLiteral(
        "SELECT PROJ_NR, GetFirstOfMonth(DATUM), NR, TEILLEIST, SUM(ANZAHL), SUM(KOSTEN) FROM Zeiten "
        "GROUP BY PROJ_NR, GetFirstOfMonth(DATUM), NR, TEILLEIST"));
    while (q.next())
        rows.push_back({q.value(0).toString(), q.value(2).toString(), q.value(3).toString(), q.value(1),
                        q.value(4).toDouble(), q.value(5).toDouble()});
}

// One plain GROUP BY over Zeiten joined to Projekte by employee and month with the ten sums.
void urlaubPlain(const QSqlDatabase& db)
{
    QString sql = QStringLiteral("SELECT Zeiten.NR, GetMonth(Zeiten.DATUM), SUM(Zeiten.ANZAHL)");
    for (int s = 1; s <= 5; ++s)
        sql += QStringLiteral(", SUM(CASE WHEN Projekte.Sonder = %1 THEN Zeiten.ANZAHL ELSE 0 END)").arg(s);
    for (int s = 1; s <= 4; ++s)
        sql += QStringLiteral(", SUM(CASE WHEN Projekte.Sonder = %1 THEN Zeiten.KOSTEN ELSE 0 END)").arg(s);
    sql += QStringLiteral(" FROM Zeiten LEFT JOIN Projekte ON Zeiten.PROJ_NR = Projekte.PROJ_NR "
                          "GROUP BY Zeiten.NR, GetMonth(Zeiten.DATUM)");
    std::vector<std::array<double, 10>> rows;
    QSqlQuery q = ExecQuery(db, sql);
    while (q.next()) {
        std::array<double, 10> r{};
        for (int i = 0; i < 10; ++i)
            r[size_t(i)] = q.value(2 + i).toDouble();
        rows.push_back(r);
    }
}

void urlaub(TRechnenWork& work)
{
    work.RechneUrlaubsStundenAusZeiten();
    work.RechneUrlaub(QString(), false);
}

// Both ratios on SQLite; false when one is outside its band.
bool measure(const QSqlDatabase& db)
{
    TRechnenWork work;
    work.SetOhneAbgeschlossen(true);
    BenchRatio zeiten{QStringLiteral("SQLite: recalculation"), kLimitZeiten,
                      {QStringLiteral("RechneZeiten"), [&] { work.RechneZeiten({}, {}, {}, 0, 0); }},
                      {QStringLiteral("plain GROUP BY"), [&] { zeitenPlain(db); }}};
    // A run takes seconds.
    zeiten.minRounds = 1;
    zeiten.maxRounds = 3;
    BenchRatio accounts{QStringLiteral("SQLite: accounts"), kLimitUrlaub, {QStringLiteral("accounts"), [&] { urlaub(work); }},
                        {QStringLiteral("plain GROUP BY"), [&] { urlaubPlain(db); }}};
    accounts.minRounds = 1;
    accounts.maxRounds = 3;
    zeiten.floor = kFloorZeiten;
    accounts.floor = kFloorUrlaub;
    const bool zeitenPass = MeasureRatio(zeiten).pass;
    return MeasureRatio(accounts).pass && zeitenPass;
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    try {
        SetProgramVariantFlags(EditionFull);
        InitProductNames();
        SetAllParams(std::make_unique<TAllParams>(true));
        SetGlobal(std::make_unique<TGlobal>());
        Global()->ArchivMonat = kArchiv;
        int status = 0;
        {
            TestDatabase sqlite;
            if (sqlite.create(QStringLiteral("sqlite")) != TestDatabase::Outcome::Ready) {
                std::printf("error: %s\n", qPrintable(sqlite.message()));
                return 2;
            }
            Reference ref;
            {
                const SqliteFillCache cache(sqlite.db());
                fill(sqlite.db(), 200, 71, ref, kYears);
            }
            const bool pass = measure(sqlite.db());
            const int wrong = wrongFigures(sqlite.db(), ref);
            std::printf("SQLite: %d wrong figures\n", wrong);
            if (!pass || wrong != 0)
                status = 1;
        }
        {
            TestDatabase pg;
            const auto outcome = pg.create(QStringLiteral("pg"));
            if (outcome == TestDatabase::Outcome::Ready) {
                Reference ref;
                fill(pg.db(), 20, 71, ref, kYears);
                TRechnenWork work;
                work.SetOhneAbgeschlossen(true);
                work.RechneZeiten({}, {}, {}, 0, 0);
                urlaub(work);
                const int wrong = wrongFigures(pg.db(), ref);
                std::printf("PostgreSQL, a tenth of the data: %d wrong figures\n", wrong);
                if (wrong != 0)
                    status = 1;
            } else if (outcome == TestDatabase::Outcome::Fail) {
                std::printf("error: %s\n", qPrintable(pg.message()));
                status = 1;
            } else {
                std::printf("PostgreSQL not configured: %s\n", qPrintable(pg.message()));
            }
        }
        SetGlobal(nullptr);
        SetAllParams(nullptr);
        return status;
    } catch (const std::exception& e) {
        std::printf("error: %s\n", e.what());
        return 2;
    }
}
