#include "StatementWatch.h"

#include "SqlDialect.h"
#include "SqliteFunctions.h"

#include <QMutex>
#include <QSqlDriver>
#include <QSqlQuery>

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

}  // namespace

struct TStatementWatch::Impl {
    const std::atomic<bool>& cancel;
    Progress progress;
    qint64 work = 0;
    qint64 ticks = 0;
    sqlite3* sqlite = nullptr;
    QMutex mutex;
    PGcancel* pgCancel = nullptr;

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
    }
}

TStatementWatch::~TStatementWatch()
{
    if (m->sqlite)
        sqlite3_progress_handler(m->sqlite, 0, nullptr, nullptr);
    QMutexLocker lock(&m->mutex);
    if (m->pgCancel)
        PQfreeCancel(m->pgCancel);
    m->pgCancel = nullptr;
}

void TStatementWatch::Cancel()
{
    // the SQLite handler sees the caller's flag by itself
    QMutexLocker lock(&m->mutex);
    if (m->pgCancel) {
        char error[256] = {};
        PQcancel(m->pgCancel, error, int(sizeof error));
    }
}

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
