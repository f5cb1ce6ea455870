#pragma once

// Shared by the benchmarks that compare two queries on both engines: a scratch SQLite file,
// then, when VARODAN_TEST_PG names a server, a scratch PostgreSQL database dropped afterwards.

#include "ConnectionFactory.h"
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
// in multi-row statements of batch rows.
inline void BenchInsertBatched(const QSqlDatabase& db, const QString& head, int columns, const QVariantList& values,
                               int batch)
{
    const int rows = int(values.size()) / columns;
    for (int start = 0; start < rows; start += batch) {
        const int n = qMin(batch, rows - start);
        QStringList tuples;
        for (int r = 0; r < n; ++r) {
            QStringList marks;
            for (int c = 0; c < columns; ++c)
                marks << QStringLiteral("?");
            tuples << QLatin1Char('(') + marks.join(u", ") + QLatin1Char(')');
        }
        QSqlQuery q = PrepareQuery(db, head + tuples.join(u", "));
        for (int i = 0; i < n * columns; ++i)
            q.addBindValue(values[start * columns + i]);
        ExecQuery(q);
    }
}

// Runs run on each engine; run gives the ratio of its two queries, or a negative value when
// their row counts differ. Returns 1 when a ratio is above limit or counts differ, else 0.
// Errors propagate as exceptions (the PostgreSQL database is dropped first).
inline int BenchOnEngines(const QString& tag, double limit,
                          const std::function<double(const QSqlDatabase&, const char*)>& run)
{
    int status = 0;
    const auto judge = [&](const char* engine, double ratio) {
        if (ratio < 0 || ratio > limit) {
            if (ratio < 0)
                std::printf("%s: counts differ\n", engine);
            else
                std::printf("%s: ratio above the limit of %g\n", engine, limit);
            status = 1;
        }
    };
    QTemporaryDir dir;
    ConnectionParams sqlite;
    sqlite.file = dir.filePath(QStringLiteral("bench.db"));
    sqlite.create = true;
    {
        const QSqlDatabase db = OpenConnection(sqlite, QStringLiteral("bench-sqlite"));
        judge("SQLite", run(db, "SQLite"));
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
            judge("PostgreSQL", run(db, "PostgreSQL"));
        }
        drop();
    } catch (...) {
        drop();
        throw;
    }
    CloseConnection(QStringLiteral("bench-admin"));
    return status;
}
