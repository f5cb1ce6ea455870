// The window filter on sub-projects: 100,000 rows of Zeiten over 2,000 projects five levels
// deep, filtered by "Projekt = <main project> einschließlich Unterprojekte" as the filter rows
// build it (bound values, the dialect's subtree test, run through ExecReadOnlyQuery), against
// PROJ_NR IN (...) of the same subtree, run the same way. Alternating rounds, best of each; the
// ratio must stay at or below 2 on SQLite and on PostgreSQL (when VARODAN_TEST_PG is set).
// Exits non-zero above the limit or when the row counts differ.

#include "ConnectionFactory.h"
#include "FilterConditions.h"
#include "FilterDefs.h"
#include "SchemaObjects.h"
#include "SchemaTables.h"
#include "SqlDialect.h"
#include "SqlExec.h"

#include <QCoreApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <cstdio>
#include <functional>
#include <stdexcept>
#include <utility>

namespace {

constexpr int kProjects = 2000;
constexpr int kRows = 100000;
constexpr double kLimit = 2.0;
const QString kMain = QStringLiteral("M03");

struct Tree {
    QStringList numbers;
    QStringList parents;
    QStringList subtree;  // kMain and everything below it
};

// Eight main projects; every lower level about five times the one above, parents in turn.
Tree makeTree()
{
    Tree t;
    const QList<int> level{8, 40, 200, 1000, kProjects - 8 - 40 - 200 - 1000};
    QList<int> mainOf;
    QList<int> above;
    for (int l = 0; l < level.size(); ++l) {
        QList<int> current;
        for (int i = 0; i < level[l]; ++i) {
            const int index = int(t.numbers.size());
            const int parent = l == 0 ? -1 : above[i % above.size()];
            t.numbers << (l == 0 ? QStringLiteral("M%1").arg(i + 1, 2, 10, QLatin1Char('0'))
                                 : QStringLiteral("S%1").arg(index, 5, 10, QLatin1Char('0')));
            t.parents << (l == 0 ? QString() : t.numbers[parent]);
            mainOf << (l == 0 ? index : mainOf[parent]);
            current << index;
        }
        above = current;
    }
    for (int i = 0; i < t.numbers.size(); ++i)
        if (t.numbers[mainOf[i]] == kMain)
            t.subtree << t.numbers[i];
    return t;
}

void insertBatched(const QSqlDatabase& db, const QString& head, int columns, const QVariantList& values)
{
    constexpr int kBatch = 500;
    const int rows = int(values.size()) / columns;
    for (int start = 0; start < rows; start += kBatch) {
        const int n = qMin(kBatch, rows - start);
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

void fill(const QSqlDatabase& db, const Tree& tree)
{
    const SqlDialect& dialect = SqlDialect::of(db);
    for (const char* table : {"Projekte", "Zeiten"})
        for (const QString& sql : dialect.createTableStatements(*FindTableDef(QString::fromLatin1(table)), false))
            ExecSql(db, sql);
    CreateStoredFunctions(db, 1);
    QSqlDatabase writer = db;
    writer.transaction();
    QVariantList projects;
    for (int i = 0; i < tree.numbers.size(); ++i)
        projects << tree.numbers[i] << tree.parents[i];
    insertBatched(db, QStringLiteral("INSERT INTO Projekte (PROJ_NR, VORG) VALUES "), 2, projects);
    QRandomGenerator random(4711);
    QVariantList rows;
    for (int i = 0; i < kRows; ++i)
        rows << tree.numbers[int(random.bounded(kProjects))] << double(random.bounded(80)) / 10;
    insertBatched(db, QStringLiteral("INSERT INTO Zeiten (PROJ_NR, ANZAHL) VALUES "), 2, rows);
    writer.commit();
    ExecSql(db, QStringLiteral("ANALYZE"));
}

struct Timing {
    qint64 count = -1;
    double ms = 0;
};

Timing runOnce(const std::function<qint64()>& query)
{
    QElapsedTimer timer;
    timer.start();
    const qint64 count = query();
    return {count, double(timer.nsecsElapsed()) / 1e6};
}

double run(const QSqlDatabase& db, const Tree& tree, const char* engine, int rounds)
{
    QElapsedTimer setup;
    setup.start();
    fill(db, tree);
    std::printf("%s: data ready in %.1f s\n", engine, double(setup.elapsed()) / 1000);

    TFilterConditions filter;
    auto* field = new TFilterField();
    field->FieldName = QStringLiteral("PROJ_NR");
    field->TableName = QStringLiteral("Zeiten");
    field->DisplayName = QStringLiteral("Projekt");
    field->FieldTyp = QLatin1Char('S');
    filter.AddFilterField(field);
    filter.Dialect = &SqlDialect::of(db);
    TFilterRow row;
    row.Feld = QStringLiteral("Projekt");
    row.Bed = QStringLiteral("=");
    row.Wert = kMain;
    row.PrjMitSubProj = true;
    filter.Rows << row;
    if (filter.SetFilterString() != sfsrOK)
        throw std::runtime_error("filter refused");
    const QString filterSql = QStringLiteral("SELECT ID, ANZAHL FROM Zeiten WHERE (") + filter.FilterSql.Text + QLatin1Char(')');
    const SqlBinds filterBinds = filter.FilterSql.BindsFor(QDate::currentDate());

    QStringList marks;
    SqlBinds listBinds;
    for (int i = 0; i < tree.subtree.size(); ++i) {
        marks << QStringLiteral(":p%1").arg(i);
        listBinds.append({marks.last(), tree.subtree[i]});
    }
    // Both read every row: the subtree test cannot use an index, so the list must not either.
    const QString listSql = QStringLiteral("SELECT ID, ANZAHL FROM Zeiten WHERE (COALESCE(Zeiten.PROJ_NR, '') IN (%1))")
                                .arg(marks.join(u", "));

    const auto byFilter = [&] { return qint64(ExecReadOnlyQuery(db, filterSql, filterBinds).rows.size()); };
    const auto byList = [&] { return qint64(ExecReadOnlyQuery(db, listSql, listBinds).rows.size()); };
    Timing bestF;
    Timing bestL;
    for (int i = -1; i < rounds; ++i) {
        const Timing f = runOnce(byFilter);
        const Timing l = runOnce(byList);
        if (i < 0)
            continue;
        if (bestF.count < 0 || f.ms < bestF.ms)
            bestF = f;
        if (bestL.count < 0 || l.ms < bestL.ms)
            bestL = l;
    }
    const double ratio = bestF.ms / bestL.ms;
    std::printf("%s: filter on sub-projects %lld rows in %.1f ms, list of %lld numbers %lld rows in %.1f ms, "
                "ratio %.2f\n",
                engine, bestF.count, bestF.ms, qint64(tree.subtree.size()), bestL.count, bestL.ms, ratio);
    return bestF.count == bestL.count ? ratio : -1;
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const Tree tree = makeTree();
    int status = 0;
    try {
        QTemporaryDir dir;
        ConnectionParams sqlite;
        sqlite.file = dir.filePath(QStringLiteral("bench.db"));
        sqlite.create = true;
        {
            const QSqlDatabase db = OpenConnection(sqlite, QStringLiteral("bench-sqlite"));
            const double ratio = run(db, tree, "SQLite", 5);
            if (ratio < 0 || ratio > kLimit) {
                std::printf("SQLite: %s\n", ratio < 0 ? "counts differ" : "ratio above the limit of 2");
                status = 1;
            }
        }
        CloseConnection(QStringLiteral("bench-sqlite"));

        const QString pg = qEnvironmentVariable("VARODAN_TEST_PG");
        if (!pg.isEmpty()) {
            const ConnectionParams admin = PgParamsFromConnectionString(pg);
            ConnectionParams params = admin;
            params.database = QStringLiteral("varodan_bench_filter_%1").arg(QCoreApplication::applicationPid());
            ExecSql(OpenConnection(admin, QStringLiteral("bench-admin")),
                    QStringLiteral("CREATE DATABASE %1").arg(params.database));
            try {
                {
                    const QSqlDatabase db = OpenConnection(params, QStringLiteral("bench-pg"));
                    const double ratio = run(db, tree, "PostgreSQL", 5);
                    if (ratio < 0 || ratio > kLimit) {
                        std::printf("PostgreSQL: %s\n", ratio < 0 ? "counts differ" : "ratio above the limit of 2");
                        status = 1;
                    }
                }
                CloseConnection(QStringLiteral("bench-pg"));
            } catch (...) {
                CloseConnection(QStringLiteral("bench-pg"));
                ExecSql(QSqlDatabase::database(QStringLiteral("bench-admin")),
                        QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(params.database));
                throw;
            }
            ExecSql(QSqlDatabase::database(QStringLiteral("bench-admin")),
                    QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(params.database));
            CloseConnection(QStringLiteral("bench-admin"));
        }
    } catch (const std::exception& e) {
        std::printf("error: %s\n", e.what());
        return 2;
    }
    return status;
}
