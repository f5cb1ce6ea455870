#include "StatementWatch.h"

#include "SqlDialect.h"
#include "SqliteFunctions.h"

#include <QHash>
#include <QList>
#include <QMutex>
#include <QSqlDriver>
#include <QSqlQuery>
#include <QThread>
#include <QUuid>
#include <QWaitCondition>

#include <libpq-fe.h>
#include <sqlite3.h>

namespace {

// SQLite calls the handler every this many virtual-machine steps.
constexpr int kSqliteSteps = 1000;

PGconn* watchedPgConn(const QSqlDatabase& db)
{
    const QVariant v = db.driver() ? db.driver()->handle() : QVariant();
    if (!v.isValid() || (qstrcmp(v.typeName(), "pg_conn*") != 0 && qstrcmp(v.typeName(), "PGconn*") != 0))
        return nullptr;
    return *static_cast<PGconn* const*>(v.constData());
}

// The server's progress of one backend's statement, read from a second connection while the
// statement runs. A table's index rebuild goes index by index (each scanned, sorted, loaded);
// a vacuum scans the table, then its analyze samples it.
class PgProgressPoll final {
public:
    PgProgressPoll(const QSqlDatabase& db, int backendPid, TStatementWatch::Progress progress)
        : m_connection(db.connectionName()), m_pid(backendPid), m_progress(std::move(progress))
    {
        m_thread = QThread::create([this] { run(); });
        m_thread->start();
    }
    ~PgProgressPoll()
    {
        {
            QMutexLocker lock(&m_mutex);
            m_stop = true;
            m_wake.wakeAll();
        }
        m_thread->wait();
        delete m_thread;
    }
    PgProgressPoll(const PgProgressPoll&) = delete;
    PgProgressPoll& operator=(const PgProgressPoll&) = delete;

private:
    static constexpr int kPollMs = 50;

    void run()
    {
        const QString name = QStringLiteral("StatementWatch-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
        {
            // the same server, database and role as the watched connection
            QSqlDatabase side = QSqlDatabase::cloneDatabase(m_connection, name);
            if (side.open()) {
                poll(side);
                side.close();
            }
        }
        QSqlDatabase::removeDatabase(name);
    }

    bool waitOrStop()
    {
        QMutexLocker lock(&m_mutex);
        if (!m_stop)
            m_wake.wait(&m_mutex, kPollMs);
        return !m_stop;
    }

    void poll(const QSqlDatabase& side)
    {
        QSqlQuery q(side);
        q.setForwardOnly(true);
        if (!q.prepare(QStringLiteral(
                "SELECT 1, phase, index_relid::bigint, relid::bigint, blocks_total, blocks_done, tuples_total, "
                "tuples_done FROM pg_stat_progress_create_index WHERE pid = ? "
                "UNION ALL SELECT 2, phase, 0, relid::bigint, heap_blks_total, heap_blks_scanned, 0, 0 "
                "FROM pg_stat_progress_vacuum WHERE pid = ? "
                "UNION ALL SELECT 3, phase, 0, relid::bigint, sample_blks_total, sample_blks_scanned, 0, 0 "
                "FROM pg_stat_progress_analyze WHERE pid = ?")))
            return;
        while (waitOrStop()) {
            for (int i = 0; i < 3; ++i)
                q.bindValue(i, m_pid);
            if (!q.exec())
                return;
            // read whole before the index count asks the same connection
            QList<QVariantList> rows;
            while (q.next()) {
                QVariantList row;
                for (int c = 0; c < 8; ++c)
                    row << q.value(c);
                rows << row;
            }
            q.finish();
            double fraction = -1;
            for (const QVariantList& row : rows)
                fraction = qMax(fraction, rowFraction(side, row));
            if (fraction > m_told + 0.001) {
                m_told = qMin(0.99, fraction);
                m_progress(m_told);
            }
        }
    }

    static double share(qint64 done, qint64 total) { return total > 0 ? qBound(0.0, double(done) / double(total), 1.0) : 0.0; }

    double rowFraction(const QSqlDatabase& side, const QVariantList& q)
    {
        const int view = q.at(0).toInt();
        const QString phase = q.at(1).toString();
        const qint64 relid = q.at(3).toLongLong();
        const qint64 blocksTotal = q.at(4).toLongLong(), blocksDone = q.at(5).toLongLong();
        if (view == 2)  // the vacuum's table scan; what follows it is short beside it
            return 0.8 * share(blocksDone, blocksTotal);
        if (view == 3)
            return 0.8 + 0.2 * share(blocksDone, blocksTotal);
        // an index rebuild: the table's indexes in turn
        if (m_table != relid) {
            m_table = relid;
            m_indexes.clear();
            m_indexCount = indexCount(side, relid);
        }
        const qint64 index = q.at(2).toLongLong();
        if (index != 0 && !m_indexes.contains(index))
            m_indexes.append(index);
        const qint64 tuplesTotal = q.at(6).toLongLong(), tuplesDone = q.at(7).toLongLong();
        double inIndex = 0;
        if (phase.contains(QLatin1String("scanning table")))
            inIndex = 0.5 * share(blocksDone, blocksTotal);
        else if (phase.contains(QLatin1String("sorting")))
            inIndex = 0.5;
        else if (phase.contains(QLatin1String("loading")))
            inIndex = 0.5 + 0.5 * share(tuplesDone, tuplesTotal);
        const int count = qMax<int>(m_indexCount, int(m_indexes.size()));
        const int position = qMax<int>(0, int(m_indexes.indexOf(index)));
        return count > 0 ? (position + inIndex) / count : 0.0;
    }

    static int indexCount(const QSqlDatabase& side, qint64 relid)
    {
        QSqlQuery q(side);
        q.setForwardOnly(true);
        if (!q.prepare(QStringLiteral("SELECT COUNT(*) FROM pg_index WHERE indrelid = ?")))
            return 0;
        q.bindValue(0, relid);
        return q.exec() && q.next() ? q.value(0).toInt() : 0;
    }

    const QString m_connection;
    const int m_pid;
    const TStatementWatch::Progress m_progress;
    QThread* m_thread = nullptr;
    QMutex m_mutex;
    QWaitCondition m_wake;
    bool m_stop = false;
    // the poll thread's own
    double m_told = 0;
    qint64 m_table = 0;
    int m_indexCount = 0;
    QList<qint64> m_indexes;  // in the order the rebuild reached them
};

}  // namespace

struct TStatementWatch::Impl {
    const std::atomic<bool>& cancel;
    Progress progress;
    qint64 work = 0;
    qint64 ticks = 0;
    sqlite3* sqlite = nullptr;
    QMutex mutex;
    PGcancel* pgCancel = nullptr;
    std::unique_ptr<PgProgressPoll> pgPoll;

    Impl(const std::atomic<bool>& c) : cancel(c) {}

    static int onSqliteProgress(void* self)
    {
        auto* impl = static_cast<Impl*>(self);
        if (impl->cancel.load())
            return 1;  // SQLite ends the statement with SQLITE_INTERRUPT
        ++impl->ticks;
        if (impl->progress && impl->work > 0 && impl->ticks % 16 == 0)
            impl->progress(qMin(0.99, double(impl->ticks) / double(impl->work)));
        return 0;
    }
};

TStatementWatch::TStatementWatch(const QSqlDatabase& db, const std::atomic<bool>& cancel, Progress progress,
                                 qint64 workEstimate)
    : m(std::make_unique<Impl>(cancel))
{
    m->progress = std::move(progress);
    m->work = workEstimate;
    if (SqlDialect::of(db).engine() == DbEngine::Sqlite) {
        m->sqlite = SqliteHandle(db);
        sqlite3_progress_handler(m->sqlite, kSqliteSteps, &Impl::onSqliteProgress, m.get());
    } else if (PGconn* conn = watchedPgConn(db)) {
        m->pgCancel = PQgetCancel(conn);
        if (m->progress)
            m->pgPoll = std::make_unique<PgProgressPoll>(db, PQbackendPID(conn), m->progress);
    }
}

TStatementWatch::~TStatementWatch()
{
    m->pgPoll.reset();  // no progress once the statement is over
    if (m->sqlite)
        sqlite3_progress_handler(m->sqlite, 0, nullptr, nullptr);
    QMutexLocker lock(&m->mutex);
    if (m->pgCancel)
        PQfreeCancel(m->pgCancel);
    m->pgCancel = nullptr;
}

void TStatementWatch::Cancel()
{
    // the SQLite handler sees the caller's flag by itself, unless a statement's own handler
    // (the time limit of user SQL) stands in for it while it runs
    QMutexLocker lock(&m->mutex);
    if (m->sqlite)
        sqlite3_interrupt(m->sqlite);
    if (m->pgCancel) {
        char error[256] = {};
        PQcancel(m->pgCancel, error, int(sizeof error));
    }
}

bool TStatementWatch::TellsQueryProgress(const QSqlDatabase& db) { return SqlDialect::of(db).engine() == DbEngine::Sqlite; }

qint64 TStatementWatch::EstimateCheckWork(const QSqlDatabase& db, const QString& table, int indexCount)
{
    const SqlDialect& dialect = SqlDialect::of(db);
    if (dialect.engine() != DbEngine::Sqlite)
        return 0;
    // the row id's top as the row count (no scan); the check visits each row once for the
    // table and once for each index
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("SELECT MAX(rowid) FROM %1").arg(dialect.quoteIdentifier(table))))
        return 0;  // a table without row ids: no estimate
    const qint64 rows = q.next() ? q.value(0).toLongLong() : 0;
    return rows * (20 + 9 * indexCount) / (2 * kSqliteSteps);
}
