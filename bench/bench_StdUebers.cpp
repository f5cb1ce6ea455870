// The hours overview over all years of a ten-year file as an office has it (200 employees,
// 20,000 projects, about 1.7 million time entries), filled as a user's file grows: without the
// engine's statistics. Three verdicts on SQLite: while the overview computes, the window
// answers (the largest gap between the ticks of a 10 ms timer on the GUI thread stays under
// 100 ms, where a blocking computation stalls it for seconds); "Abbrechen" in the wait window
// ends the computation and keeps the grids; and "Start Berechnung" to the filled grids against
// one plain GROUP BY over Zeiten by project and month with the same conditions read into a
// vector, within the band below. PostgreSQL is printed. Exits non-zero when a verdict fails
// or the overview's total differs from the generated hours.

#include "BenchEngines.h"
#include "BenchWidgets.h"
#include "BenchRatio.h"
#include "BulkStatement.h"
#include "DialogStundenuebersicht.h"
#include "FormWait.h"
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
#include <QElapsedTimer>
#include <QPushButton>
#include <QRandomGenerator>
#include <QSqlQuery>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

namespace {

// The ratio measured 1.1 to 1.3; one run swings by up to twice between runs, so the verdict
// takes the median of the rounds. Either side grown twice as slow falls out of the band.
constexpr double kLimit = 1.8;
constexpr double kFloor = 0.75;
constexpr double kGapLimitMs = 100;
constexpr int kEmployees = 200;
constexpr int kPerMonth = 71;
constexpr int kProjects = 20000;
constexpr int kFirstYear = 2015;
constexpr int kYears = 10;
constexpr int kOwnPerYear = 3;  // projects an employee books on in a year, besides the five shared

// The tables the overview reads, ten years of entries; gives the hours generated.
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
    // month by month, as entries come in over the years
    auto zeit = PrepareBulkStatement(db, QStringLiteral("INSERT INTO Zeiten (NR, PROJ_NR, DATUM, ANZAHL, KOSTEN) VALUES (?, ?, ?, ?, ?)"));
    std::vector<int> own(size_t(kEmployees) * kOwnPerYear);
    for (int y = 0; y < kYears; ++y) {
        for (int& slot : own)
            slot = int(random.bounded(kProjects));
        for (int mon = 1; mon <= 12; ++mon)
            for (int m = 0; m < kEmployees; ++m)
                for (int e = 0; e < kPerMonth; ++e) {
                    const int pick = int(random.bounded(20));
                    const QString p = pick < 5 ? QStringLiteral("S%1").arg(pick + 1)
                                               : QStringLiteral("P%1").arg(own.at(size_t(m) * kOwnPerYear + size_t(pick % kOwnPerYear)));
                    const double hours = 0.25 * double(1 + random.bounded(16));
                    const QDate day(kFirstYear + y, mon, 1 + int(random.bounded(28)));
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
    UsersStatistics(db);
    return total;
}

// The same conditions as the overview's rows per project for all employees over all years,
// grouped plainly.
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
                       "WHERE %1 AND (Kostenstellen.AustrDat IS NULL OR Kostenstellen.AustrDat >= :heute) "
                       "GROUP BY Zeiten.PROJ_NR, Projekte.PROJ_BESCH, GetMonth(Zeiten.DATUM) "
                       "ORDER BY Zeiten.PROJ_NR, GetMonth(Zeiten.DATUM)")
            .arg(d.booleanTest(QStringLiteral("Kostenstellen.Personal"), true)),
        {{QStringLiteral(":heute"), QDateTime(QDate::currentDate(), QTime(0, 0))}});
    while (q.next())
        rows.push_back({q.value(0).toString(), q.value(1).toString(), q.value(2).toString(), q.value(3).toDouble()});
}

// The largest gap between the ticks of a 10 ms timer on the GUI thread while a call runs, and
// what the call saw of the wait window.
struct GuiAnswer {
    double worstGapMs = 0;
    double callMs = 0;
    bool waitWindowSeen = false;
    double cancelledAfterMs = -1;  // from "Abbrechen" to the call's return; -1: not pressed
};

TFormWait* openWaitWindow()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* f = qobject_cast<TFormWait*>(w); f && f->isVisible())
            return f;
    return nullptr;
}

// cancelAfterMs >= 0: presses "Abbrechen" that long after the wait window showed.
GuiAnswer watchGui(const std::function<void()>& call, double cancelAfterMs = -1)
{
    GuiAnswer a;
    QElapsedTimer clock;
    QElapsedTimer cancelClock;
    double seenAt = -1;
    double last = 0;
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, [&] {
        const double now = double(clock.nsecsElapsed()) / 1e6;
        a.worstGapMs = std::max(a.worstGapMs, now - last);
        last = now;
        TFormWait* wait = openWaitWindow();
        if (!wait)
            return;
        if (!a.waitWindowSeen)
            seenAt = now;
        a.waitWindowSeen = true;
        if (cancelAfterMs >= 0 && !cancelClock.isValid() && now - seenAt >= cancelAfterMs) {
            cancelClock.start();
            QTest::mouseClick(BenchChild<QPushButton>(wait, "BtnCancel"), Qt::LeftButton);
        }
    });
    clock.start();
    tick.start(10);
    call();
    const double end = double(clock.nsecsElapsed()) / 1e6;
    a.worstGapMs = std::max(a.worstGapMs, end - last);
    a.callMs = end;
    if (cancelClock.isValid())
        a.cancelledAfterMs = double(cancelClock.nsecsElapsed()) / 1e6;
    return a;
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
    // "Alles": the period covers every entry
    BenchChild<TFrameWahlZeitraum>(w, "FrameZeitraum")->SetMonatVon(QStringLiteral("01/%1").arg(kFirstYear % 100, 2, 10, QLatin1Char('0')));
    BenchChild<TFrameWahlZeitraum>(w, "FrameZeitraum")->SetMonatBis(
        QStringLiteral("12/%1").arg((kFirstYear + kYears - 1) % 100, 2, 10, QLatin1Char('0')));
    return w;
}

// The verdicts on this engine (limit infinity: only printed); false when one fails or the total
// is wrong.
bool measure(const QSqlDatabase& db, const QString& engine, double limit, double expected)
{
    const bool verdicts = limit < std::numeric_limits<double>::infinity();
    auto w = openOverview();
    const auto start = [&] { QTest::mouseClick(BenchChild<QPushButton>(w, "btnStart"), Qt::LeftButton); };
    bool pass = true;
    // first on the file as it was filled: no statistics yet
    const GuiAnswer first = watchGui(start);
    const double firstTotal = w->StdUebers().StdSum();
    const bool answers = first.worstGapMs < kGapLimitMs && first.waitWindowSeen;
    std::printf("%s: overview of all years, first run %.0f ms, wait window %s, largest gap of the GUI thread %.0f ms "
                "(limit %.0f) %s\n",
                qPrintable(engine), first.callMs, first.waitWindowSeen ? "shown" : "not shown", first.worstGapMs, kGapLimitMs,
                !verdicts ? "" : answers ? "PASS" : "FAIL");
    if (verdicts && !answers)
        pass = false;
    // "Abbrechen" a moment after the wait window showed: the grids keep the last result
    const GuiAnswer cancelled = watchGui(start, 200);
    const bool stopped = cancelled.cancelledAfterMs >= 0 && cancelled.cancelledAfterMs < std::max(first.callMs / 2, 1000.0)
                         && std::fabs(w->StdUebers().StdSum() - firstTotal) < 0.01;
    std::printf("%s: cancel %s, returned %.0f ms after \"Abbrechen\" (a whole run took %.0f ms), grids kept: %s %s\n",
                qPrintable(engine), cancelled.cancelledAfterMs >= 0 ? "pressed" : "not reached (run ended first)",
                cancelled.cancelledAfterMs, first.callMs, std::fabs(w->StdUebers().StdSum() - firstTotal) < 0.01 ? "yes" : "no",
                !verdicts ? "" : stopped ? "PASS" : "FAIL");
    if (verdicts && !stopped)
        pass = false;
    BenchRatio ratio{engine + QStringLiteral(": hours overview of all years"), limit,
                     {QStringLiteral("Start Berechnung"), start},
                     {QStringLiteral("plain GROUP BY"), [&] { plainGroupBy(db); }}};
    ratio.minRounds = 3;
    ratio.median = true;
    ratio.floor = std::isinf(limit) ? 0.0 : kFloor;
    const BenchVerdict verdict = MeasureRatio(ratio);
    const double total = w->StdUebers().StdSum();
    const int rows = BenchChild<TStdUebersGrid>(w, "Stringgrid")->rowCount();
    const bool right = std::fabs(total - expected) < 0.01 && std::fabs(firstTotal - expected) < 0.01 && rows > kEmployees;
    std::printf("%s: total %.2f (expected %.2f), %d rows\n", qPrintable(engine), total, expected, rows);
    w->close();
    return pass && verdict.pass && right;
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
        InstallWaitDialog();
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
