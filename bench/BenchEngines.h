#pragma once

// Shared by the benchmarks that compare two queries on both engines: a scratch SQLite file,
// then, when VARODAN_TEST_PG names a server, a scratch PostgreSQL database dropped afterwards.

#include "ConnectionFactory.h"
#include "SqlDialect.h"
#include "SqlExec.h"

#include <QCoreApplication>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStringList>
#include <QTemporaryDir>
#include <QVariantList>

#include <cstdio>
#include <functional>

// Inserts values (rows of columns values each) through head ("INSERT INTO t (a, b) VALUES ")
// in multi-row statements of up to batch rows. Qt looks each bound SQLite parameter up by
// name, which costs time quadratic in the placeholders of a statement, so a statement takes at
// most about a hundred values; it is prepared once and run for each full batch.
inline void BenchInsertBatched(const QSqlDatabase& db, const QString& head, int columns, const QVariantList& values,
                               int batch)
{
    batch = qMax(1, qMin(batch, 100 / columns));
    const int rows = int(values.size()) / columns;
    QSqlQuery q(db);
    int prepared = 0;
    for (int start = 0; start < rows; start += batch) {
        const int n = qMin(batch, rows - start);
        if (n != prepared) {
            QStringList tuples;
            for (int r = 0; r < n; ++r) {
                QStringList marks;
                for (int c = 0; c < columns; ++c)
                    marks << QStringLiteral("?");
                tuples << QLatin1Char('(') + marks.join(u", ") + QLatin1Char(')');
            }
            q = PrepareQuery(db, head + tuples.join(u", "));
            prepared = n;
        }
        for (int i = 0; i < n * columns; ++i)
            q.bindValue(i, values[start * columns + i]);
        ExecQuery(q);
    }
}

// Drops the indexes of a table other than its key and gives the statements that make them
// again: built once over the filled table they cost a fraction of keeping them up row by row.
inline QStringList BenchDropIndexes(const QSqlDatabase& db, const QString& table)
{
    const bool sqlite = SqlDialect::of(db).engine() == DbEngine::Sqlite;
    QSqlQuery q = ExecQuery(db, sqlite ? QStringLiteral("SELECT name, sql FROM sqlite_master WHERE type = 'index' AND "
                                                        "lower(tbl_name) = lower(:t) AND sql IS NOT NULL")
                                       : QStringLiteral("SELECT i.indexname, i.indexdef FROM pg_indexes i WHERE i.tablename = "
                                                        "lower(:t) AND i.schemaname = current_schema() AND NOT EXISTS (SELECT 1 "
                                                        "FROM pg_constraint c WHERE c.conname = i.indexname)"),
                            {{QStringLiteral(":t"), table}});
    QStringList names, make;
    while (q.next()) {
        names << q.value(0).toString();
        make << q.value(1).toString();
    }
    q.finish();
    for (const QString& name : names)
        ExecSql(db, QStringLiteral("DROP INDEX \"%1\"").arg(name));
    return make;
}

// The statistics a user's database has after a fill: PostgreSQL's autovacuum makes them (at once
// here, so that it does not run beside the measurement); a SQLite file has none but those the
// program makes itself, when a connection closes and after an upgrade, an import or a mirror.
inline void UsersStatistics(const QSqlDatabase& db)
{
    if (SqlDialect::of(db).engine() == DbEngine::Postgres)
        ExecSql(db, QStringLiteral("ANALYZE"));
}

// Gives a SQLite connection a large page cache while a benchmark fills its fixture: a fill of
// hundreds of thousands of rows into indexed tables otherwise writes the same pages to the file
// over and over. It also keeps temporary files in memory: a multi-row INSERT keeps a statement
// journal, which SQLite otherwise spills to a file in /var/tmp and writes page by page. The
// connection's own settings come back before anything is measured. Does nothing on PostgreSQL.
class SqliteFillCache {
public:
    explicit SqliteFillCache(const QSqlDatabase& db)
        : m_db(db)
    {
        if (SqlDialect::of(db).engine() != DbEngine::Sqlite)
            return;
        m_active = true;
        m_cacheSize = pragma(QStringLiteral("cache_size"));
        m_tempStore = pragma(QStringLiteral("temp_store"));
        ExecSql(db, QStringLiteral("PRAGMA cache_size = -524288"));  // 512 MB
        ExecSql(db, QStringLiteral("PRAGMA temp_store = MEMORY"));
    }
    ~SqliteFillCache()
    {
        if (!m_active)
            return;
        QSqlQuery q(m_db);
        q.exec(QStringLiteral("PRAGMA cache_size = %1").arg(m_cacheSize));
        q.exec(QStringLiteral("PRAGMA temp_store = %1").arg(m_tempStore));
    }
    SqliteFillCache(const SqliteFillCache&) = delete;
    SqliteFillCache& operator=(const SqliteFillCache&) = delete;

private:
    int pragma(const QString& name) const
    {
        QSqlQuery q = ExecQuery(m_db, QStringLiteral("PRAGMA ") + name);
        return q.next() ? q.value(0).toInt() : 0;
    }

    QSqlDatabase m_db;
    bool m_active = false;
    int m_cacheSize = -2000;
    int m_tempStore = 0;
};

// Runs run on each engine; run reports its own verdict and gives false when the engine's
// ratio is above its limit or a result is wrong. Returns 1 when one of them failed, else 0.
// Errors propagate as exceptions (the PostgreSQL database is dropped first).
inline int BenchOnEngines(const QString& tag, const std::function<bool(const QSqlDatabase&, const char*)>& run)
{
    int status = 0;
    QTemporaryDir dir;
    ConnectionParams sqlite;
    sqlite.file = dir.filePath(QStringLiteral("bench.db"));
    sqlite.create = true;
    {
        const QSqlDatabase db = OpenConnection(sqlite, QStringLiteral("bench-sqlite"));
        if (!run(db, "SQLite"))
            status = 1;
    }
    CloseConnection(QStringLiteral("bench-sqlite"));

    const QString pg = qEnvironmentVariable("VARODAN_TEST_PG");
    if (pg.isEmpty())
        return status;
    const ConnectionParams admin = PgParamsFromConnectionString(pg);
    ConnectionParams params = admin;
    params.database = QStringLiteral("varodan_bench_%1_%2").arg(tag).arg(QCoreApplication::applicationPid());
    ExecSql(OpenConnection(admin, QStringLiteral("bench-admin")), QStringLiteral("CREATE DATABASE %1").arg(params.database));
    const auto drop = [&] {
        CloseConnection(QStringLiteral("bench-pg"));
        ExecSql(QSqlDatabase::database(QStringLiteral("bench-admin")),
                QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(params.database));
    };
    try {
        {
            const QSqlDatabase db = OpenConnection(params, QStringLiteral("bench-pg"));
            if (!run(db, "PostgreSQL"))
                status = 1;
        }
        drop();
    } catch (...) {
        drop();
        throw;
    }
    CloseConnection(QStringLiteral("bench-admin"));
    return status;
}
