// VorgBetween over time entries against the same count written plainly: 20,000 projects five
// levels deep, 500,000 rows of Zeiten. The condition is the one the program writes
// (SqlDialect::vorgBetween); on SQLite and on PostgreSQL (when VARODAN_TEST_PG is set) it stays
// within a band around the plain statement's time, and so does the call as a user types it
// into a filter. Exits non-zero outside the band or when the counts differ.
//
// A fair baseline does the work the program's statement does, the plainest way, in one process
// as the program's statement runs (PostgreSQL runs no statement calling the stored functions in
// parallel). What that work is differs by engine:
// - PostgreSQL's form is set-based: the matching numbers walked down from the range once, each
//   row's number tested against the range and looked up among them. Its baseline is that
//   statement written plainly (walkedList).
// - SQLite's function, written in C++, is called for every row and walks each number it meets
//   up to its main project once, keeping the answers for the statement: every project of the
//   table gets walked, and a row then costs a call and a lookup in a hash table. Its baseline
//   walks the whole tree once in a plain statement and then calls, for each row, a function
//   that compares the number with the range and looks it up in a hash set (kTreeWalk, InWalk).
//   The walk down from the range with IN (SELECT ...) per row, the baseline before, searched
//   SQLite's index of the walked numbers row by row, about twice the program's cost per row,
//   and measured 0.49 to 0.99: a program grown slower hid below it.
// A list of the matching numbers made beforehand skipped the walk the program pays in every run
// (0.78 to 1.1 on SQLite, 1.95 to 2.17 on PostgreSQL); thousands of bound values made the ratio
// 2.3 on SQLite.
//
// Medians of seven rounds or more, five runs of the whole program on a busy machine: SQLite
// 1.0 to 1.1 (the typed call 1.04 to 1.11), PostgreSQL 0.86 to 1.22 (the typed call 0.98 to
// 1.25). The bands (SQLite 0.8 to 1.5, PostgreSQL 0.75 to 1.6) hold either side grown twice as
// slow out, every verdict failing in all five runs: planted, the program measured 1.92 to 2.46
// on SQLite and 2.05 to 2.4 on PostgreSQL, the baseline 0.46 to 0.69 and 0.51 to 0.62.

#include "BenchEngines.h"
#include "BenchRatio.h"
#include "ConnectionFactory.h"
#include "SchemaObjects.h"
#include "SchemaTables.h"
#include "SqlDialect.h"
#include "SqlExec.h"
#include "SqliteFunctions.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QVariant>
#include <QVariantList>

#include <sqlite3.h>

#include <cstdio>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_set>

namespace {

constexpr int kProjects = 20000;
constexpr int kRows = 500000;
struct Band {
    double floor, limit;
};
constexpr Band kSqliteBand{kFairFloor, 1.5};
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
    UsersStatistics(db);
}

// PostgreSQL's baseline, the same answer written plainly in one statement: the projects in the
// range and those whose parent number lies in the range without a row of its own, everything
// below them walked down once, and the rows whose number is among them. The program's statement
// there is set-based as well and tests each row's number against the range before it looks the
// number up (a number in the range needs no project row), so the baseline does too, comparing
// by bytes as the program does.
QString walkedList()
{
    return QStringLiteral("WITH RECURSIVE down(nr) AS (SELECT p.PROJ_NR FROM Projekte p WHERE p.PROJ_NR COLLATE \"C\" BETWEEN :f AND :t "
                          "OR (p.VORG COLLATE \"C\" BETWEEN :f AND :t AND NOT EXISTS (SELECT 1 FROM Projekte q WHERE q.PROJ_NR = p.VORG)) "
                          "UNION SELECT c.PROJ_NR FROM down d JOIN Projekte c ON c.VORG = d.nr) "
                          "SELECT count(*) FROM Zeiten WHERE COALESCE(PROJ_NR, '') COLLATE \"C\" BETWEEN :f AND :t "
                          "OR COALESCE(PROJ_NR, '') IN (SELECT nr FROM down)");
}

// SQLite's baseline, in two statements. The program's function answers each number it meets by
// walking it up once (the answers kept for the statement), so every project of the table gets
// walked; the plain walk goes over the whole tree once too, down from the projects without a
// parent row, each project matching when its parent does or its own number lies in the range
// (SQLite compares by bytes). Every row then asks InWalk, a call per row with the program's
// arguments: true when the number lies in the range (it needs no project row, as in
// PostgreSQL's baseline) or is among the matching numbers, one lookup in a hash set.
const QString kTreeWalk = QStringLiteral(
    "WITH RECURSIVE tree(nr, hit) AS (SELECT p.PROJ_NR, p.PROJ_NR BETWEEN :f AND :t OR p.VORG BETWEEN :f AND :t "
    "FROM Projekte p WHERE NOT EXISTS (SELECT 1 FROM Projekte q WHERE q.PROJ_NR = p.VORG) "
    "UNION ALL SELECT c.PROJ_NR, t.hit OR c.PROJ_NR BETWEEN :f AND :t FROM tree t JOIN Projekte c ON c.VORG = t.nr) "
    "SELECT nr FROM tree WHERE hit");
const QString kWalkedScan = QStringLiteral("SELECT count(*) FROM Zeiten WHERE COALESCE(InWalk(PROJ_NR, :f, :t), 0) = 1");

// The numbers the tree walk matched, for InWalk.
struct WalkedNumbers {
    struct Hash {
        using is_transparent = void;
        size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    std::unordered_set<std::string, Hash, std::equal_to<>> numbers;

    void add(const QVariant& number) { numbers.insert(number.toString().toStdString()); }
};

// InWalk(number, from, to); null when an argument is.
void inWalk(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    for (int i = 0; i < 3; ++i)
        if (sqlite3_value_type(argv[i]) == SQLITE_NULL)
            return sqlite3_result_null(ctx);
    const auto text = [argv](int i) {
        const auto* data = reinterpret_cast<const char*>(sqlite3_value_text(argv[i]));  // before its size
        return std::string_view(data, size_t(sqlite3_value_bytes(argv[i])));
    };
    const std::string_view number = text(0);  // string_view compares bytes as unsigned, as memcmp
    const auto* walked = static_cast<const WalkedNumbers*>(sqlite3_user_data(ctx));
    const bool hit = (number >= text(1) && number <= text(2)) || walked->numbers.contains(number);
    sqlite3_result_int(ctx, hit ? 1 : 0);
}

// Registers InWalk on the connection, which owns the set from then on.
WalkedNumbers* registerInWalk(const QSqlDatabase& db)
{
    auto* walked = new WalkedNumbers;
    const int rc = sqlite3_create_function_v2(SqliteHandle(db), "InWalk", 3, SQLITE_UTF8, walked, inWalk, nullptr, nullptr,
                                              [](void* p) { delete static_cast<WalkedNumbers*>(p); });
    if (rc != SQLITE_OK)
        throw std::runtime_error("InWalk not registered");
    return walked;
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
    const auto bindRange = [&](QSqlQuery& q) {
        dialect.bindValue(q, QStringLiteral(":f"), kFrom);
        dialect.bindValue(q, QStringLiteral(":t"), kTo);
    };
    bindRange(fn);
    // Both queries read every row: the function cannot use an index, so the list must not
    // either (SQLite would skip-scan INrPrjTeillstDatum for a bare PROJ_NR IN (...)).
    const bool pg = dialect.engine() == DbEngine::Postgres;
    if (pg)
        ExecSql(db, QStringLiteral("SET max_parallel_workers_per_gather = 0"));
    // SQLite: the tree walk fills the set the list's InWalk asks; PostgreSQL: the list alone
    WalkedNumbers* walked = pg ? nullptr : registerInWalk(db);
    const QString listed = pg ? walkedList() : kWalkedScan;
    QSqlQuery list = PrepareQuery(db, listed);
    bindRange(list);
    QSqlQuery walk(db);
    if (walked) {
        walk = PrepareQuery(db, kTreeWalk);
        bindRange(walk);
    }
    const auto plainCount = [&] {
        if (walked) {
            walked->numbers.clear();
            ExecQuery(walk);
            while (walk.next())
                walked->add(walk.value(0));
            walk.finish();
        }
        return countOnce(list);
    };

    qint64 fnCount = -1;
    qint64 listCount = -1;
    const Band band = dialect.engine() == DbEngine::Postgres ? kPostgresBand : kSqliteBand;
    BenchRatio spec{QStringLiteral("%1: VorgBetween against the plain walk to %2 numbers").arg(QLatin1String(engine)).arg(tree.matching.size()),
                    band.limit, {QStringLiteral("VorgBetween"), [&] { fnCount = countOnce(fn); }},
                    {QStringLiteral("plain walk"), [&] { listCount = plainCount(); }}};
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
    walk.clear();
    const QString typed = QStringLiteral("SELECT count(*) FROM Zeiten WHERE VorgBetween(PROJ_NR, :f, :t)");
    const SqlBinds binds{{QStringLiteral(":f"), kFrom}, {QStringLiteral(":t"), kTo}};
    const auto countRead = [&](const QString& sql, const SqlBinds& values) {
        return ExecReadOnlyQuery(db, sql, values).rows.value(0).value(0).toLongLong();
    };
    qint64 typedCount = -1;
    BenchRatio typedSpec{QStringLiteral("%1: a typed VorgBetween against the plain walk").arg(QLatin1String(engine)),
                         band.limit, {QStringLiteral("typed"), [&] { typedCount = countRead(typed, binds); }},
                         {QStringLiteral("plain walk"), [&] {
                             if (walked) {
                                 walked->numbers.clear();
                                 for (const QVariantList& row : ExecReadOnlyQuery(db, kTreeWalk, binds).rows)
                                     walked->add(row.value(0));
                             }
                             listCount = countRead(listed, binds);
                         }}};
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
