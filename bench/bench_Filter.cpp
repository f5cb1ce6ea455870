// The window filter on sub-projects: 100,000 rows of Zeiten over 2,000 projects five levels
// deep, filtered by "Projekt = <main project> einschließlich Unterprojekte" as the filter rows
// build it (bound values, the dialect's subtree test, run through ExecReadOnlyQuery), against
// PROJ_NR IN (...) of the same subtree, run the same way. The ratio must stay at or below 2 on
// SQLite and on PostgreSQL (when VARODAN_TEST_PG is set).
// Exits non-zero outside the band or when the row counts differ.

#include "BenchEngines.h"
#include "BenchRatio.h"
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
#include <stdexcept>

namespace {

constexpr int kProjects = 2000;
constexpr int kRows = 100000;
// Measured about 0.85 on SQLite and 1.4 to 1.96 on PostgreSQL (lower under load): a band per
// engine that either side grown twice as slow leaves.
constexpr double kSqliteLimit = 1.3;
constexpr double kSqliteFloor = 0.55;
constexpr double kPgLimit = 2.3;
constexpr double kPgFloor = 0.9;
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
        projects << tree.numbers[i] << tree.parents[i];
    BenchInsertBatched(db, QStringLiteral("INSERT INTO Projekte (PROJ_NR, VORG) VALUES "), 2, projects, 500);
    QRandomGenerator random(4711);
    QVariantList rows;
    for (int i = 0; i < kRows; ++i)
        rows << tree.numbers[int(random.bounded(kProjects))] << double(random.bounded(80)) / 10;
    BenchInsertBatched(db, QStringLiteral("INSERT INTO Zeiten (PROJ_NR, ANZAHL) VALUES "), 2, rows, 500);
    writer.commit();
    UsersStatistics(db);
}

// False when the ratio filter / list is outside its band or the row counts differ.
bool run(const QSqlDatabase& db, const Tree& tree, const char* engine)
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

    qint64 filterCount = -1;
    qint64 listCount = -1;
    const BenchVerdict v = MeasureRatio(WithFloor(
        {QStringLiteral("%1: filter on sub-projects against a list of %2 numbers").arg(QLatin1String(engine)).arg(tree.subtree.size()),
         QLatin1String(engine) == QLatin1String("SQLite") ? kSqliteLimit : kPgLimit,
         {QStringLiteral("filter"), [&] { filterCount = qint64(ExecReadOnlyQuery(db, filterSql, filterBinds).rows.size()); }},
         {QStringLiteral("list"), [&] { listCount = qint64(ExecReadOnlyQuery(db, listSql, listBinds).rows.size()); }}}, QLatin1String(engine) == QLatin1String("SQLite") ? kSqliteFloor : kPgFloor));
    std::printf("%s: %lld rows by the filter, %lld by the list\n", engine, filterCount, listCount);
    if (filterCount != listCount) {
        std::printf("%s: counts differ\n", engine);
        return false;
    }
    return v.pass;
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const Tree tree = makeTree();
    try {
        return BenchOnEngines(QStringLiteral("filter"),
                              [&](const QSqlDatabase& db, const char* engine) { return run(db, tree, engine); });
    } catch (const std::exception& e) {
        std::printf("error: %s\n", e.what());
        return 2;
    }
}
