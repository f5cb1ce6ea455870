// A data window over 100,000 Zeiten rows: from SetSQL to the first painted screen, against a
// plain forward-only QSqlQuery loop that reads every column of the same SELECT; the ratio must
// stay at or below 2 on SQLite (PostgreSQL's is shown). Scrolling to the last row must add
// no widgets to the grid's viewport.

#include "BenchRatio.h"
#include "BenchWidgets.h"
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
#include <QRandomGenerator>
#include <QSqlQuery>
#include <QSqlRecord>

#include <cmath>
#include <cstdio>
#include <limits>

namespace {

// Times how long a form over one table takes to load and paint its rows, against a bare loop over
// the identical SELECT. run() fills the Zeiten table, shows the form once and takes over the
// statement the form built, so that plainLoop() reads the same columns and rows. The timed lambdas
// leave their row counts in locals that run() compares afterwards, so a fast but incomplete load
// does not pass. main() does this on SQLite and, when VARODAN_TEST_PG is set, on PostgreSQL with
// an infinite limit.
constexpr int kRows = 100000;
// Measured about 1.2 on SQLite: either side grown twice as slow falls out of the band.
constexpr double kLimit = 1.8;
// A ratio of 1.2 becomes 2.4 when the window takes twice as long and 0.6 when the plain loop does,
// both outside 0.8 to 1.8.
constexpr double kFloor = 0.8;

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
    // The fixed seed gives the same column values on every run, so timings stay comparable.
    QRandomGenerator rng(4711);
    const QDateTime start(QDate(2020, 1, 1), QTime(7, 0));
    Transaction t(db);
    {
        const auto insert = PrepareBulkStatement(
            db, QStringLiteral("INSERT INTO Zeiten (NR, PROJ_NR, DATUM, BEZEICH, ANZAHL, KOSTEN, TEILLEIST, ENDDAT) "
                               "VALUES (?, ?, ?, ?, ?, ?, ?, ?)"));
        for (int i = 0; i < rows; ++i) {
            // Rows start 15 minutes apart and last 9,000 seconds, the 2.5 hours bound as ANZAHL,
            // so neighbours overlap. The last one, i = 99,999, starts 89,999,100 seconds after the
            // first, a little under 1,042 days.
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
        // A bulk statement may still hold rows back, so it is finished before the commit; the end
        // of the block then destroys it while the transaction is still open.
        insert->finish();
    }
    t.commit();
}

qint64 plainLoop(const QSqlDatabase& db, const QString& sql)
{
    QSqlQuery q(db);
    // Has to come before exec(); it spares the query from caching rows it has already passed.
    q.setForwardOnly(true);
    q.exec(sql);
    const int n = q.record().count();
    qint64 count = 0;
    while (q.next()) {
        // The values are dropped, but fetching each one as a QVariant is the work the window is
        // measured against.
        for (int i = 0; i < n; ++i)
            q.value(i);
        ++count;
    }
    return count;
}

// False on a fault or, with a limit, a ratio window / plain above it.
bool run(const char* engine, const QSqlDatabase& db, double limit)
{
    fill(db, kRows);
    TBenchFenster w;
    w.show();
    // Handles the events left by show() before the form's statement is read and the timing starts.
    QApplication::processEvents();
    const QString sql = w.LastSql().Text();
    TMyJvDBGrid* const grid = BenchChild<TMyJvDBGrid>(&w, "DBGrid1");
    qint64 plainCount = 0, windowCount = 0;
    const BenchVerdict v = MeasureRatio(WithFloor({QStringLiteral("%1: %2 rows").arg(QLatin1String(engine)).arg(kRows), limit,
                                         {QStringLiteral("data window"),
                                          [&] {
                                              w.SetSQL();
                                              // repaint() paints before it returns; update() would
                                              // only queue the paint and leave it out of the
                                              // measured time.
                                              grid->viewport()->repaint();
                                              windowCount = w.MemTable().RecordCount();
                                          }},
                                         {QStringLiteral("plain query loop"), [&] { plainCount = plainLoop(db, sql); }}}, std::isinf(limit) ? 0.0 : kFloor));
    // Taken after the timed rounds, so widgets made by loading and the first paint are already
    // counted and only those added by scrolling show up.
    const int widgetsBefore = int(grid->viewport()->children().size());
    grid->scrollToBottom();
    w.MemTable().Last();
    QApplication::processEvents();
    grid->viewport()->repaint();
    const int widgetsAfter = int(grid->viewport()->children().size());
    std::printf("%s: data window %lld rows, plain query loop %lld rows; viewport children %d before and %d after "
                "scrolling\n",
                engine, windowCount, plainCount, widgetsBefore, widgetsAfter);
    if (windowCount != plainCount || widgetsAfter > widgetsBefore) {
        std::printf("%s: counts or viewport widgets differ\n", engine);
        return false;
    }
    return v.pass;
}

}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    SetProgramVariantFlags(EditionPellix);
    InitProductNames();
    // Becomes 1 when a run fails and is never set back, so a good PostgreSQL run cannot hide a
    // failed SQLite one. An exception or an unavailable SQLite database returns 2 instead.
    int status = 0;
    try {
        {
            TestDatabase sqlite;
            if (sqlite.create(QStringLiteral("sqlite")) != TestDatabase::Outcome::Ready) {
                std::printf("SQLite: %s\n", qPrintable(sqlite.message()));
                return 2;
            }
            if (!run("SQLite", sqlite.db(), kLimit))
                status = 1;
        }
        if (!qEnvironmentVariable("VARODAN_TEST_PG").isEmpty()) {
            TestDatabase pg;
            if (pg.create(QStringLiteral("pg")) == TestDatabase::Outcome::Ready) {
                if (!run("PostgreSQL", pg.db(), std::numeric_limits<double>::infinity()))
                    status = 1;
            } else {
                // An unavailable PostgreSQL database is only reported and leaves the exit code as
                // it is.
                std::printf("PostgreSQL: %s\n", qPrintable(pg.message()));
            }
        }
    } catch (const std::exception& e) {
        std::printf("error: %s\n", e.what());
        return 2;
    }
    return status;
}
