// The hours overview over a year of 200 employees (about 170,000 time entries on 45 projects),
// rows per project for all employees, from "Start Berechnung" to the filled grids, against one
// plain GROUP BY over Zeiten by project and month with the same conditions read into a vector.
// SQLite may take at most 2 times as long, PostgreSQL is printed. Exits non-zero above the
// limit or when the overview's total differs from the generated hours.

#include "BenchEngines.h"
#include "BenchWidgets.h"
#include "BenchRatio.h"
#include "BulkStatement.h"
#include "DialogStundenuebersicht.h"
#include "FrameZeitraum.h"
#include "Global.h"
#include "ProgramInfo.h"
#include "SchemaTables.h"
#include "SqlDialect.h"
#include "SqlExec.h"
#include "SqlFunctionsPg.h"
#include "TestDatabase.h"
#include "Transaction.h"

#include <QApplication>
#include <QPushButton>
#include <QRandomGenerator>
#include <QSqlQuery>
#include <QTableWidget>
#include <QTest>

#include <cmath>
#include <cstdio>
#include <vector>

namespace {

constexpr double kLimit = 2.0;
constexpr int kEmployees = 200;
constexpr int kPerMonth = 71;
constexpr int kProjects = 40;
constexpr int kYear = 2024;

// The tables the overview reads, a year of entries; gives the hours generated.
double fillStdUebers(const QSqlDatabase& db)
{
    const SqlDialect& d = SqlDialect::of(db);
    for (const char* name : {"Projekte", "Kostenstellen", "Zeiten", "Soll_Ist"})
        for (const QString& s : d.createTableStatements(*FindTableDef(QString::fromLatin1(name)), false))
            ExecSql(db, s);
    for (const char* fn : {"GetMonth"})
        if (!d.functionExists(db, QLatin1String(fn)))
            ExecSql(db, PgFunctionStatement(QLatin1String(fn)));
    double total = 0;
    Transaction transaction(db);
    auto prj = PrepareBulkStatement(db, QStringLiteral("INSERT INTO Projekte (PROJ_NR, PROJ_BESCH) VALUES (?, ?)"));
    for (int p = 0; p < kProjects + 5; ++p) {
        prj->bind(0, p < 5 ? QStringLiteral("S%1").arg(p + 1) : QStringLiteral("P%1").arg(p - 5));
        prj->bind(1, QStringLiteral("Projekt %1").arg(p));
        prj->exec();
    }
    prj->finish();
    auto kst = PrepareBulkStatement(db, QStringLiteral("INSERT INTO Kostenstellen (NR, Kuerzel, BEZEICH, Personal) VALUES (?, ?, ?, ?)"));
    for (int m = 0; m < kEmployees; ++m) {
        kst->bind(0, QStringLiteral("M%1").arg(m, 3, 10, QLatin1Char('0')));
        kst->bind(1, QStringLiteral("K%1").arg(m));
        kst->bind(2, QStringLiteral("Mitarbeiter %1").arg(m));
        kst->bind(3, true);
        kst->exec();
    }
    kst->finish();
    QRandomGenerator random(4711);
    QHash<QDate, QVariant> made;
    auto zeit = PrepareBulkStatement(db, QStringLiteral("INSERT INTO Zeiten (NR, PROJ_NR, DATUM, ANZAHL, KOSTEN) VALUES (?, ?, ?, ?, ?)"));
    for (int m = 0; m < kEmployees; ++m) {
        const int own[3] = {int(random.bounded(kProjects)), int(random.bounded(kProjects)), int(random.bounded(kProjects))};
        for (int mon = 1; mon <= 12; ++mon)
            for (int e = 0; e < kPerMonth; ++e) {
                const int pick = int(random.bounded(20));
                const QString p = pick < 5 ? QStringLiteral("S%1").arg(pick + 1) : QStringLiteral("P%1").arg(own[pick % 3]);
                const double hours = 0.25 * double(1 + random.bounded(16));
                const QDate day(kYear, mon, 1 + int(random.bounded(28)));
                auto it = made.find(day);
                if (it == made.end())
                    it = made.insert(day, QVariant(QDateTime(day, QTime(8, 0))));
                zeit->bind(0, QStringLiteral("M%1").arg(m, 3, 10, QLatin1Char('0')));
                zeit->bind(1, p);
                zeit->bind(2, it.value());
                zeit->bind(3, hours);
                zeit->bind(4, hours * 50);
                zeit->exec();
                total += hours;
            }
    }
    zeit->finish();
    zeit.reset();
    transaction.commit();
    ExecSql(db, QStringLiteral("ANALYZE"));
    return total;
}

// The same conditions as the overview's rows per project for all employees, grouped plainly.
void plainGroupBy(const QSqlDatabase& db)
{
    struct Row {
        QString prj, bez, monat;
        double sum;
    };
    std::vector<Row> rows;
    const SqlDialect& d = SqlDialect::of(db);
    QSqlQuery q = ExecQuery(
        db,
        QStringLiteral("SELECT Zeiten.PROJ_NR, Projekte.PROJ_BESCH, GetMonth(Zeiten.DATUM), SUM(Zeiten.ANZAHL) FROM Zeiten "
                       "LEFT JOIN Kostenstellen ON Zeiten.NR = Kostenstellen.NR LEFT JOIN Projekte ON Zeiten.PROJ_NR = Projekte.PROJ_NR "
                       "WHERE %1 AND Zeiten.DATUM >= :von AND Zeiten.DATUM < :bis AND (Kostenstellen.AustrDat IS NULL OR "
                       "Kostenstellen.AustrDat >= :heute) GROUP BY Zeiten.PROJ_NR, Projekte.PROJ_BESCH, GetMonth(Zeiten.DATUM) "
                       "ORDER BY Zeiten.PROJ_NR, GetMonth(Zeiten.DATUM)")
            .arg(d.booleanTest(QStringLiteral("Kostenstellen.Personal"), true)),
        {{QStringLiteral(":von"), QDateTime(QDate(kYear, 1, 1), QTime(0, 0))},
         {QStringLiteral(":bis"), QDateTime(QDate(kYear + 1, 1, 1), QTime(0, 0))},
         {QStringLiteral(":heute"), QDateTime(QDate::currentDate(), QTime(0, 0))}});
    while (q.next())
        rows.push_back({q.value(0).toString(), q.value(1).toString(), q.value(2).toString(), q.value(3).toDouble()});
}

std::unique_ptr<TDialogStundenuebersicht> openOverview()
{
    TWindowRequest request;
    request.name = QStringLiteral("FrmStd1");
    request.right = 2;
    auto w = std::make_unique<TDialogStundenuebersicht>(request);
    w->resize(1200, 700);
    w->show();
    QApplication::processEvents();
    BenchChild<TFrameWahlZeitraum>(w, "FrameZeitraum")->SetMonatVon(QStringLiteral("01/24"));
    BenchChild<TFrameWahlZeitraum>(w, "FrameZeitraum")->SetMonatBis(QStringLiteral("12/24"));
    return w;
}

// The ratio on this engine (limit infinity: only printed); false above the limit or when the
// total is wrong.
bool measure(const QSqlDatabase& db, const QString& engine, double limit, double expected)
{
    auto w = openOverview();
    BenchRatio ratio{engine + QStringLiteral(": hours overview of a year"), limit,
                     {QStringLiteral("Start Berechnung"), [&] { QTest::mouseClick(BenchChild<QPushButton>(w, "btnStart"), Qt::LeftButton); }},
                     {QStringLiteral("plain GROUP BY"), [&] { plainGroupBy(db); }}};
    const BenchVerdict verdict = MeasureRatio(ratio);
    const double total = w->StdUebers().StdSum();
    const bool right = std::fabs(total - expected) < 0.01 && BenchChild<TStdUebersGrid>(w, "Stringgrid")->rowCount() == kProjects + 5;
    std::printf("%s: total %.2f (expected %.2f), %d rows\n", qPrintable(engine), total, expected, BenchChild<TStdUebersGrid>(w, "Stringgrid")->rowCount());
    w->close();
    return verdict.pass && right;
}

}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    try {
        SetProgramVariantFlags(EditionPellix);
        InitProductNames();
        SetGlobal(std::make_unique<TGlobal>());
        int status = 0;
        {
            TestDatabase sqlite;
            if (sqlite.create(QStringLiteral("sqlite")) != TestDatabase::Outcome::Ready) {
                std::printf("error: %s\n", qPrintable(sqlite.message()));
                return 2;
            }
            double expected = 0;
            {
                const SqliteFillCache cache(sqlite.db());
                expected = fillStdUebers(sqlite.db());
            }
            if (!measure(sqlite.db(), QStringLiteral("SQLite"), kLimit, expected))
                status = 1;
        }
        {
            TestDatabase pg;
            const auto outcome = pg.create(QStringLiteral("pg"));
            if (outcome == TestDatabase::Outcome::Ready) {
                const double expected = fillStdUebers(pg.db());
                if (!measure(pg.db(), QStringLiteral("PostgreSQL"), std::numeric_limits<double>::infinity(), expected))
                    status = 1;
            } else if (outcome == TestDatabase::Outcome::Fail) {
                std::printf("error: %s\n", qPrintable(pg.message()));
                status = 2;
            }
        }
        return status;
    } catch (const std::exception& e) {
        std::printf("error: %s\n", e.what());
        return 2;
    }
}
