#pragma once

#include <QSqlDatabase>
#include <QString>

#include <atomic>
#include <functional>
#include <memory>

// Watches a long statement (table checks) on the calling thread's connection: another thread can
// cancel it while it runs, and it tells how far it got. SQLite: a progress handler that answers
// the cancel flag and estimates the share done; PostgreSQL: libpq's cancel request, and a second
// connection that reads the server's progress views of the statement (index rebuilds, vacuum,
// analyze) while it runs; progress is then told from that connection's thread.
class TStatementWatch final {
public:
    using Progress = std::function<void(double fraction)>;  // 0..1, an estimate

    // workEstimate: the statement's expected work in the engine's units (EstimateCheckWork), 0
    // when unknown (then SQLite tells no progress; PostgreSQL needs none).
    TStatementWatch(const QSqlDatabase& db, const std::atomic<bool>& cancel, Progress progress, qint64 workEstimate);
    ~TStatementWatch();
    TStatementWatch(const TStatementWatch&) = delete;
    TStatementWatch& operator=(const TStatementWatch&) = delete;

    // From any thread: ends the running statement with an error (the cancel flag is set first).
    void Cancel();

    // Whether a query (a SELECT) on this connection tells its progress while it runs: SQLite's
    // handler counts its steps; PostgreSQL's server has progress views only for maintenance
    // (index rebuilds, vacuum, analyze), so a query's share done cannot be known there.
    static bool TellsQueryProgress(const QSqlDatabase& db);

    // The expected work of checking one table with its indexes (SQLite); 0 on PostgreSQL,
    // whose server tells its progress itself.
    static qint64 EstimateCheckWork(const QSqlDatabase& db, const QString& table, int indexCount);

private:
    struct Impl;
    std::unique_ptr<Impl> m;
};
