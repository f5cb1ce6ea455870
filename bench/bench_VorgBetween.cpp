// VorgBetween over time entries against the same count written plainly: 20,000 projects five
// levels deep, 500,000 rows of Zeiten. The condition is the one the program writes
// (SqlDialect::vorgBetween); on SQLite and on PostgreSQL (when VARODAN_TEST_PG is set) it stays
// within a band around the plain statement's time, and so does the call as a user types it
// into a filter. Exits non-zero outside the band or when the counts differ.
//
// A fair baseline does the work the program's statement does, the plainest way: the matching
// project numbers walked down from the range in the statement (see walkedList) and each row's
// number looked up among them by IN (SELECT ...), in one process as the program's statement
// runs: PostgreSQL runs no statement calling the stored functions in parallel. A list of the
// matching numbers made beforehand skipped the walk the program pays in every run (0.78 to
// 1.1 on SQLite, 1.95 to 2.17 on PostgreSQL); thousands of bound values made the ratio 2.3 on
// SQLite.
//
// Medians of seven rounds: SQLite's function, written in C++, measures 0.5 to 1.0 of the
// plain statement on a busy machine (0.75 to 0.8 on a quieter one), PostgreSQL's set-based
// form 1.05 to 1.25 (the typed call 0.95 to 1.1). The bands (SQLite 0.55 to 1.15, PostgreSQL
// 0.75 to 1.6) hold either side grown twice as slow out: planted, the program measured 1.03 to
// 2 on SQLite and 2 to 2.4 on PostgreSQL, the baseline 0.3 to 0.55 and 0.46 to 0.61.

#include "BenchEngines.h"
#include "BenchRatio.h"
#include "ConnectionFactory.h"
#include "SchemaObjects.h"
#include "SchemaTables.h"
#include "SqlDialect.h"
#include "SqlExec.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <cstdio>
#include <set>

namespace {

constexpr int kProjects = 20000;
constexpr int kRows = 500000;
struct Band {
    double floor, limit;
};
constexpr Band kSqliteBand{0.55, 1.15};
constexpr Band kPostgresBand{0.75, 1.6};
const QString kFrom = QStringLiteral("M03");
const QString kTo = QStringLiteral("M05");

struct Tree {
    QStringList numbers;
    QStringList parents;    // empty for a main project
    QStringList matching;   // projects whose main project lies in [kFrom, kTo]
};

// Sixteen main projects "M01".."M16"; every lower level five times the one above, parents taken
// in turn; sub-project numbers lie outside the range so every lookup walks to the top.
Tree makeTree()
{
    Tree t;
    const QList<int> level{16, 80, 400, 2000, kProjects - 16 - 80 - 400 - 2000};
    QList<int> mainOf;   // index of the main project
    QList<int> above;    // indexes of the level above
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
        if (t.numbers[mainOf[i]] >= kFrom && t.numbers[mainOf[i]] <= kTo)
            t.matching << t.numbers[i];
    return t;
}

void fill(const QSqlDatabase& db, const Tree& tree)
{
    const SqliteFillCache cache(db);
    const SqlDialect& dialect = SqlDialect::of(db);
    for (const char* table : {"Projekte", "Zeiten"})
        for (const QString& sql : dialect.createTableStatements(*FindTableDef(QString::fromLatin1(table)), false))
            ExecSql(db, sql);
    CreateStoredFunctions(db, 1);

    QSqlDatabase writer = db;
    writer.transaction();
    QVariantList projects;
    for (int i = 0; i < tree.numbers.size(); ++i)
        projects << tree.numbers[i] << (tree.parents[i].isEmpty() ? QStringLiteral("") : tree.parents[i]);
    BenchInsertBatched(db, QStringLiteral("INSERT INTO Projekte (PROJ_NR, VORG) VALUES "), 2, projects, 500);
    QRandomGenerator random(4711);
    QVariantList rows;
    for (int i = 0; i < kRows; ++i)
        rows << tree.numbers[int(random.bounded(kProjects))];
    BenchInsertBatched(db, QStringLiteral("INSERT INTO Zeiten (PROJ_NR) VALUES "), 1, rows, 500);
    writer.commit();
    ExecSql(db, QStringLiteral("ANALYZE"));
}

// The baseline: the same answer written plainly in the statement: the projects in the range
// and those whose parent number lies in the range without a row of its own, everything below
// them walked down once, and the rows whose number is among them. PostgreSQL's statement tests
// each row's number against the range before it looks the number up (a number in the range
// needs no project row), so its baseline does too, comparing by bytes as the program does;
// SQLite's function answers a number from what it walked once, so a row costs one lookup there.
QString walkedList(const SqlDialect& dialect)
{
    const bool pg = dialect.engine() == DbEngine::Postgres;
    const QString bytes = pg ? QStringLiteral(" COLLATE \"C\"") : QString();
    return QStringLiteral("WITH RECURSIVE down(nr) AS (SELECT p.PROJ_NR FROM Projekte p WHERE p.PROJ_NR%1 BETWEEN :f AND :t "
                          "OR (p.VORG%1 BETWEEN :f AND :t AND NOT EXISTS (SELECT 1 FROM Projekte q WHERE q.PROJ_NR = p.VORG)) "
                          "UNION SELECT c.PROJ_NR FROM down d JOIN Projekte c ON c.VORG = d.nr) "
                          "SELECT count(*) FROM Zeiten WHERE %2COALESCE(PROJ_NR, '') IN (SELECT nr FROM down)")
        .arg(bytes, pg ? QStringLiteral("COALESCE(PROJ_NR, '') COLLATE \"C\" BETWEEN :f AND :t OR ") : QString());
}

// The count of one run of the query.
qint64 countOnce(QSqlQuery& q)
{
    ExecQuery(q);
    q.next();
    const qint64 count = q.value(0).toLongLong();
    q.finish();
    return count;
}

// False when the ratio function / list is above the limit or the counts differ.
bool run(const QSqlDatabase& db, const Tree& tree, const char* engine)
{
    QElapsedTimer setup;
    setup.start();
    fill(db, tree);
    std::printf("%s: data ready in %.1f s\n", engine, double(setup.elapsed()) / 1000);

    const SqlDialect& dialect = SqlDialect::of(db);
    QSqlQuery fn = PrepareQuery(db, QStringLiteral("SELECT count(*) FROM Zeiten WHERE ")
                                        + dialect.vorgBetween(QStringLiteral("PROJ_NR"), QStringLiteral(":f"),
                                                              QStringLiteral(":t")));
    dialect.bindValue(fn, QStringLiteral(":f"), kFrom);
    dialect.bindValue(fn, QStringLiteral(":t"), kTo);
    // Both queries read every row: the function cannot use an index, so the list must not
    // either (SQLite would skip-scan INrPrjTeillstDatum for a bare PROJ_NR IN (...)).
    if (dialect.engine() == DbEngine::Postgres)
        ExecSql(db, QStringLiteral("SET max_parallel_workers_per_gather = 0"));
    const QString listed = walkedList(dialect);
    QSqlQuery list = PrepareQuery(db, listed);
    dialect.bindValue(list, QStringLiteral(":f"), kFrom);
    dialect.bindValue(list, QStringLiteral(":t"), kTo);

    qint64 fnCount = -1;
    qint64 listCount = -1;
    const Band band = dialect.engine() == DbEngine::Postgres ? kPostgresBand : kSqliteBand;
    BenchRatio spec{QStringLiteral("%1: VorgBetween against the plain walk to %2 numbers").arg(QLatin1String(engine)).arg(tree.matching.size()),
                    band.limit, {QStringLiteral("VorgBetween"), [&] { fnCount = countOnce(fn); }},
                    {QStringLiteral("plain walk"), [&] { listCount = countOnce(list); }}};
    spec.floor = band.floor;
    // the median of rounds in which both sides met the same load
    spec.median = true;
    spec.minRounds = 7;
    spec.maxRounds = 9;
    const BenchVerdict v = MeasureRatio(spec);
    std::printf("%s: %lld rows by VorgBetween, %lld by the list\n", engine, fnCount, listCount);
    if (fnCount != listCount) {
        std::printf("%s: counts differ\n", engine);
        return false;
    }

    // The call as a user types it into a filter, run on the read-only road as the windows run
    // users' statements, against the list on the same road: held to the same band.
    fn.clear();
    list.clear();
    const QString typed = QStringLiteral("SELECT count(*) FROM Zeiten WHERE VorgBetween(PROJ_NR, :f, :t)");
    const SqlBinds binds{{QStringLiteral(":f"), kFrom}, {QStringLiteral(":t"), kTo}};
    const auto countRead = [&](const QString& sql, const SqlBinds& values) {
        return ExecReadOnlyQuery(db, sql, values).rows.value(0).value(0).toLongLong();
    };
    qint64 typedCount = -1;
    BenchRatio typedSpec{QStringLiteral("%1: a typed VorgBetween against the plain walk").arg(QLatin1String(engine)),
                         band.limit, {QStringLiteral("typed"), [&] { typedCount = countRead(typed, binds); }},
                         {QStringLiteral("plain walk"), [&] { listCount = countRead(listed, binds); }}};
    typedSpec.floor = band.floor;
    typedSpec.median = true;
    typedSpec.minRounds = 7;
    typedSpec.maxRounds = 9;
    const BenchVerdict t = MeasureRatio(typedSpec);
    std::printf("%s: %lld rows by the typed call\n", engine, typedCount);
    if (typedCount != listCount) {
        std::printf("%s: counts differ\n", engine);
        return false;
    }
    return v.pass && t.pass;
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const Tree tree = makeTree();
    try {
        return BenchOnEngines(QStringLiteral("vorg"),
                              [&](const QSqlDatabase& db, const char* engine) { return run(db, tree, engine); });
    } catch (const std::exception& e) {
        std::printf("error: %s\n", e.what());
        return 2;
    }
}
