// A data window over 100,000 Zeiten rows: from SetSQL to the first painted screen, against a
// plain forward-only QSqlQuery loop that reads every column of the same SELECT. Alternating
// rounds, best of each; the ratio must stay at or below 2. Scrolling to the last row must add
// no widgets to the grid's viewport.

#include "BulkStatement.h"
#include "DatenFormular.h"
#include "MemTable.h"
#include "MyJvDBGrid.h"
#include "ProgramInfo.h"
#include "SchemaTables.h"
#include "SqlDialect.h"
#include "SqlExec.h"
#include "TestDatabase.h"
#include "Transaction.h"

#include <QApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QSqlQuery>
#include <QSqlRecord>

#include <cstdio>

namespace {

constexpr int kRows = 100000;
constexpr double kLimit = 2.0;

class TBenchFenster final : public TDatenFormular {
public:
    TBenchFenster() : TDatenFormular(QString(), nullptr, 1, QString(), QString(), 2, QStringLiteral("FrmBench"), nullptr)
    {
        setObjectName(QStringLiteral("BenchFenster"));
        SetTableName(QStringLiteral("Zeiten"));
        resize(1000, 700);
    }
};

void fill(const QSqlDatabase& db, int rows)
{
    for (const QString& sql : SqlDialect::of(db).createTableStatements(*FindTableDef(u"Zeiten"), true))
        ExecSql(db, sql);
    QRandomGenerator rng(4711);
    const QDateTime start(QDate(2020, 1, 1), QTime(7, 0));
    Transaction t(db);
    {
        const auto insert = PrepareBulkStatement(
            db, QStringLiteral("INSERT INTO Zeiten (NR, PROJ_NR, DATUM, BEZEICH, ANZAHL, KOSTEN, TEILLEIST, ENDDAT) "
                               "VALUES (?, ?, ?, ?, ?, ?, ?, ?)"));
        for (int i = 0; i < rows; ++i) {
            const QDateTime d = start.addSecs(qint64(i) * 900);
            insert->bind(0, QStringLiteral("MA%1").arg(rng.bounded(40)));
            insert->bind(1, QStringLiteral("P-%1").arg(rng.bounded(2000), 5, 10, QLatin1Char('0')));
            insert->bind(2, d);
            insert->bind(3, QStringLiteral("Planung Bauabschnitt %1").arg(rng.bounded(100)));
            insert->bind(4, 2.5);
            insert->bind(5, 213.75);
            insert->bind(6, QStringLiteral("LP%1").arg(rng.bounded(9) + 1));
            insert->bind(7, d.addSecs(9000));
            insert->exec();
        }
        insert->finish();
    }
    t.commit();
}

double plainLoop(const QSqlDatabase& db, const QString& sql, qint64& count)
{
    QElapsedTimer timer;
    timer.start();
    QSqlQuery q(db);
    q.setForwardOnly(true);
    q.exec(sql);
    const int n = q.record().count();
    count = 0;
    while (q.next()) {
        for (int i = 0; i < n; ++i)
            q.value(i);
        ++count;
    }
    return double(timer.nsecsElapsed()) / 1e6;
}

double window(TBenchFenster& w, qint64& count)
{
    QElapsedTimer timer;
    timer.start();
    w.SetSQL();
    w.DBGrid1->viewport()->repaint();
    count = w.MemTable().RecordCount();
    return double(timer.nsecsElapsed()) / 1e6;
}

// Returns window / plain, or -1 on a fault.
double run(const char* engine, const QSqlDatabase& db, int rounds)
{
    fill(db, kRows);
    TBenchFenster w;
    w.show();
    QApplication::processEvents();
    const QString sql = w.LastSql().Text();
    double bestPlain = 1e18, bestWindow = 1e18;
    qint64 plainCount = 0, windowCount = 0;
    for (int r = 0; r < rounds; ++r) {
        bestWindow = std::min(bestWindow, window(w, windowCount));
        bestPlain = std::min(bestPlain, plainLoop(db, sql, plainCount));
    }
    const int widgetsBefore = int(w.DBGrid1->viewport()->children().size());
    w.DBGrid1->scrollToBottom();
    w.MemTable().Last();
    QApplication::processEvents();
    w.DBGrid1->viewport()->repaint();
    const int widgetsAfter = int(w.DBGrid1->viewport()->children().size());
    const double ratio = bestWindow / bestPlain;
    std::printf("%s: %lld rows; data window %.1f ms, plain query loop %.1f ms (%lld rows); ratio %.2f; "
                "viewport children %d before and %d after scrolling\n",
                engine, windowCount, bestWindow, bestPlain, plainCount, ratio, widgetsBefore, widgetsAfter);
    if (windowCount != plainCount || widgetsAfter > widgetsBefore)
        return -1;
    return ratio;
}

}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    SetProgramVariantFlags(EditionPellix);
    InitProductNames();
    int status = 0;
    try {
        {
            TestDatabase sqlite;
            if (sqlite.create(QStringLiteral("sqlite")) != TestDatabase::Outcome::Ready) {
                std::printf("SQLite: %s\n", qPrintable(sqlite.message()));
                return 2;
            }
            const double ratio = run("SQLite", sqlite.db(), 5);
            if (ratio < 0 || ratio > kLimit) {
                std::printf("SQLite: %s\n", ratio < 0 ? "counts or viewport widgets differ" : "ratio above the limit of 2");
                status = 1;
            }
        }
        if (!qEnvironmentVariable("VARODAN_TEST_PG").isEmpty()) {
            TestDatabase pg;
            if (pg.create(QStringLiteral("pg")) == TestDatabase::Outcome::Ready) {
                if (run("PostgreSQL", pg.db(), 1) < 0)
                    status = 1;
            } else {
                std::printf("PostgreSQL: %s\n", qPrintable(pg.message()));
            }
        }
    } catch (const std::exception& e) {
        std::printf("error: %s\n", e.what());
        return 2;
    }
    return status;
}
