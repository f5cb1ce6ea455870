/*
 * Checks or optimises database tables by running the statements the SQL dialect supplies, and
 * reports text lines and a percentage through callbacks. TTableMaintenance does the work on the
 * thread that calls it, either for one table, where an error ends the run, or for all, where an
 * error is logged and the next table follows. TMaintenanceRun puts that work on a thread of its
 * own and passes lines, progress and the result on as signals. Cancelling sets a flag that is
 * tested between statements and also reaches the statement now running through its watch.
 */
#include "TableMaintenance.h"

#include "AllParams.h"
#include "ConnectionFactory.h"
#include "DatabaseError.h"
#include "ExceptionText.h"
#include "SqlDialect.h"
#include "SqlExec.h"
#include "Sprache.h"
#include "StatementWatch.h"
#include "VarodanError.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>

namespace {

// The fallback serves both when no text catalogue is loaded and when it has no entry for the id.
QString maintenanceText(int id, const char* fallback)
{
    const QString t = SprachStrings() ? SprachStrings()->LoadStr(id) : QString();
    return t.isEmpty() ? QString::fromUtf8(fallback) : t;
}

const QString kCancelledText = QStringLiteral("Abgebrochen.");

}  // namespace

TTableMaintenance::TTableMaintenance(const QSqlDatabase& db, Line line, Progress progress)
    : m_db(db), m_line(std::move(line)), m_progress(std::move(progress))
{
}

QStringList TTableMaintenance::TableNames() const { return SqlDialect::of(m_db).tableNames(m_db); }

QString TTableMaintenance::label(TMaintenanceAction action) const
{
    return action == TMaintenanceAction::Check ? maintenanceText(6700, "Prüfe Tabelle")
                                               : maintenanceText(6701, "Optimiere Tabelle");
}

void TTableMaintenance::Cancel()
{
    // The flag is set before the lock is taken, so a statement that starts later finds it even if
    // no watch is registered now. The mutex keeps runStatement from withdrawing the watch during
    // the call below.
    m_cancel.store(true);
    std::lock_guard lock(m_watchMutex);
    if (m_watch)
        m_watch->Cancel();
}

// Runs one statement under a watch. With findings given, the first column of each result row is
// collected unless it is "ok" in any case; with null the rows are not read.
void TTableMaintenance::runStatement(const QString& sql, qint64 work, const std::function<void(double)>& progress,
                                     QStringList* findings)
{
    if (m_cancel.load())
        throw VarodanError(kCancelledText);
    TStatementWatch watch(m_db, m_cancel, progress, work);
    {
        std::lock_guard lock(m_watchMutex);
        m_watch = &watch;
    }
    // Declared after watch and therefore destroyed before it, so m_watch is cleared on every way
    // out, exceptions included, while the watch still exists.
    struct Unwatch {
        TTableMaintenance* self;
        ~Unwatch()
        {
            std::lock_guard lock(self->m_watchMutex);
            self->m_watch = nullptr;
        }
    } unwatch{this};
    // Maintenance statements cannot be prepared on every engine; the name is quoted.
    QSqlQuery q(m_db);
    if (!q.exec(sql)) {
        // A cancelled statement may come back as an engine error; with the flag set it is reported
        // as a cancellation instead.
        if (m_cancel.load())
            throw VarodanError(kCancelledText);
        ThrowSqlError(m_db.driver(), q.lastError(), sql);
    }
    // A check answers "ok" or its findings.
    while (findings && q.isSelect() && q.next()) {
        const QString finding = q.value(0).toString();
        if (finding.compare(QLatin1String("ok"), Qt::CaseInsensitive) != 0)
            *findings << finding;
    }
}

void TTableMaintenance::runTable(TMaintenanceAction action, const QString& table, int index, int count)
{
    const SqlDialect& dialect = SqlDialect::of(m_db);
    const QStringList statements = action == TMaintenanceAction::Check ? dialect.checkTableStatements(table)
                                                                       : dialect.optimizeTableStatements(table);
    // Only a check gets an estimate of its work, based on the table and its number of indexes;
    // optimising passes 0.
    const qint64 work = action == TMaintenanceAction::Check
        ? TStatementWatch::EstimateCheckWork(m_db, table, int(dialect.tableIndexes(m_db, table).size()))
        : 0;
    int lastPercent = int(index * 100 / qMax(1, count));
    if (m_progress)
        m_progress(lastPercent);  // the table begins
    QStringList findings;
    for (int s = 0; s < statements.size(); ++s) {
        auto progress = [&](double fraction) {
            const double tableDone = (s + fraction) / double(statements.size());
            // Each table has an equal share of the bar, divided equally among its statements.
            // Second of 4 tables (index 1), first of 2 statements half done: tableDone is 0.25,
            // and 1.25 * 100 / 4 gives 31. Repeats of the same percentage are not sent.
            const int percent = int((index + tableDone) * 100.0 / qMax(1, count));
            if (m_progress && percent != lastPercent) {
                lastPercent = percent;
                m_progress(percent);
            }
        };
        runStatement(statements[s], work, progress, &findings);
    }
    for (const QString& f : findings)
        m_line(f);
    // Repair starts only after all statements have run and the findings are in the log. It moves
    // no progress, and an error in it goes to the caller.
    if (!findings.isEmpty())
        for (const QString& sql : dialect.repairTableStatements(table))
            runStatement(sql, 0, {}, nullptr);
}

// Matches the name without regard to case and works on with the spelling the database uses. An
// unknown or empty name throws before anything is logged.
void TTableMaintenance::RunOne(TMaintenanceAction action, const QString& table)
{
    QString found;
    for (const QString& name : TableNames())
        if (name.compare(table, Qt::CaseInsensitive) == 0)
            found = name;
    if (found.isEmpty())
        throw VarodanError(QStringLiteral("Die Tabelle \"%1\" gibt es in der Datenbank nicht.").arg(table));
    m_line(label(action) + QLatin1Char(' ') + found);
    runTable(action, found, 0, 1);
    m_line(maintenanceText(6702, "fertig"));
}

// Returns true only if no table and no finishing statement failed and nothing was cancelled. The
// closing "fertig" line also appears after failures, so the result has to be taken from the return
// value.
bool TTableMaintenance::RunAll(TMaintenanceAction action)
{
    const QStringList tables = TableNames();
    bool allOk = true;
    for (int i = 0; i < tables.size() && !m_cancel.load(); ++i) {
        m_line(label(action) + QLatin1Char(' ') + tables[i]);
        try {
            runTable(action, tables[i], i, int(tables.size()));
        } catch (const std::exception& e) {
            allOk = false;
            m_line(ExceptionText(e));
        }
        // Also sent after a failed table, so the bar moves on: after the second of 4 tables it
        // stands at 50.
        if (m_progress)
            m_progress((i + 1) * 100 / qMax(1, int(tables.size())));
    }
    if (m_cancel.load()) {
        m_line(kCancelledText);
        return false;
    }
    if (action == TMaintenanceAction::Optimize) {
        for (const QString& sql : SqlDialect::of(m_db).optimizeAllFinishStatements()) {
            try {
                ExecSql(m_db, sql);
            } catch (const std::exception& e) {
                allOk = false;
                m_line(ExceptionText(e));
            }
        }
    }
    m_line(maintenanceText(6702, "fertig"));
    return allOk;
}

void TTableMaintenance::RunParamTables(TAllParams& params)
{
    QStringList lines;
    // The lines are gathered first and reach the log once CheckTables has returned.
    params.CheckTables(&lines);
    for (const QString& l : lines)
        m_line(l);
}

// ---------------------------------------------------------------------------------------------

TMaintenanceRun::TMaintenanceRun(QObject* parent) : QObject(parent) {}

TMaintenanceRun::~TMaintenanceRun()
{
    // A QThread must not be deleted while it runs, hence the wait, which lasts until the worker
    // has reacted to the cancel.
    if (m_thread) {
        Cancel();
        m_thread->wait();
        delete m_thread;
    }
}

void TMaintenanceRun::Cancel()
{
    // Set before m_work is read, while the worker publishes m_work before it reads this flag.
    // Whichever comes first, a cancel asked for during start-up is noticed.
    m_cancelAsked.store(true);
    if (TTableMaintenance* work = m_work.load())
        work->Cancel();
}

void TMaintenanceRun::Start(TMaintenanceAction action, TMaintenanceScope scope, const QString& table)
{
    // m_thread stays set until the finished handler has run, so a second start before then does
    // nothing and the results are not overwritten.
    if (m_thread)
        return;
    m_cancelAsked.store(false);
    const QString database = CurrentDatabaseName();
    m_ok = m_cancelled = false;
    m_error.clear();
    // The arguments are captured by value because Start returns while the worker is still using
    // them.
    m_thread = QThread::create([this, action, scope, table, database] {
        bool ok = false;
        QString error;
        bool cancelled = false;
        try {
            // its own connection: the main thread's stays free for the window
            TTableMaintenance work(
                DatabaseConnection(database), [this](const QString& text) { Q_EMIT line(text); },
                [this](int percent) { Q_EMIT progress(percent); });
            m_work.store(&work);
            if (m_cancelAsked.load())
                work.Cancel();
            // Errors of the run are caught inside the life of work, so that its cancel state can
            // still be read and m_work is reset before work is destroyed. The outer catch takes
            // what is thrown while work is being set up.
            try {
                if (scope == TMaintenanceScope::AllTables) {
                    ok = work.RunAll(action);
                } else {
                    work.RunOne(action, table);
                    ok = true;
                }
            } catch (const std::exception& e) {
                error = ExceptionText(e);
            }
            cancelled = work.Cancelled();
            m_work.store(nullptr);
        } catch (const std::exception& e) {
            error = ExceptionText(e);
        }
        // Done on the worker thread, since a Qt SQL connection belongs to the thread that created
        // it, and only after work, which uses it, is gone.
        CloseThreadConnections();
        m_ok = ok;
        m_cancelled = cancelled;
        // A cancelled run reports no error text, only the cancelled flag.
        m_error = cancelled ? QString() : error;
    });
    // the results are read once the thread has ended
    connect(m_thread, &QThread::finished, this, [this] {
        m_thread->deleteLater();
        m_thread = nullptr;
        Q_EMIT finished(m_ok, m_cancelled, m_error);
    });
    m_thread->start();
}
