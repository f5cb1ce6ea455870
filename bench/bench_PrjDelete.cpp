// Deleting a branch of 2,000 projects with their parameter rows, 20,000 partial services,
// 100,000 time entries and 20,000 breaks through the project window's delete step, against raw
// DELETE statements of the same rows in one transaction; the project tree fixture (20,000
// projects) stays around them. The branch is written again before every run, its rows below the
// projects copied from tables made once. On both engines the ratio must stay within its band.
// Exits non-zero outside the band or when rows are left or lost.

#include "AllParams.h"
#include "BenchEngines.h"
#include "BenchPrjFixture.h"
#include "BenchRatio.h"
#include "BenchTestEngines.h"
#include "BulkStatement.h"
#include "Global.h"
#include "PrjDeleteWork.h"
#include "PrjTree.h"
#include "ProjektParam.h"
#include "SchemaTables.h"
#include "SqlDialect.h"
#include "SqlExec.h"
#include "TableDef.h"
#include "Transaction.h"

#include <QDateTime>
#include <QSqlQuery>

#include <cstdio>
#include <optional>
#include <vector>

namespace {

// Measured about 1.0 on SQLite and 1.3 to 1.7 on PostgreSQL: a band per engine that either side
// grown twice as slow leaves.
constexpr double kSqliteLimit = 1.45;
constexpr double kSqliteFloor = 0.6;
constexpr double kPgLimit = 2.0;
constexpr double kPgFloor = 0.75;
constexpr int kBranch = 2000;  // the top, 40 below it, the rest below those
constexpr int kMiddle = 40;
constexpr int kZeitenPerPrj = 50;  // 100,000 time entries
constexpr int kPausenPerPrj = 10;  // 20,000 breaks

const QString kTop = QStringLiteral("Q");

QString branchNr(int i)
{
    if (i == 0)
        return kTop;
    if (i <= kMiddle)
        return kTop + QStringLiteral(".%1").arg(i - 1, 2, 10, QLatin1Char('0'));
    return kTop + QStringLiteral(".%1.%2").arg((i - 1) % kMiddle, 2, 10, QLatin1Char('0')).arg(i, 4, 10, QLatin1Char('0'));
}

QString branchVorg(int i)
{
    if (i == 0)
        return {};
    if (i <= kMiddle)
        return kTop;
    return kTop + QStringLiteral(".%1").arg((i - 1) % kMiddle, 2, 10, QLatin1Char('0'));
}

QString paramTable() { return AllParams()->ProjParams()->DatName(); }

// Rows of the branch's projects in a table, and the table that keeps them between the fills.
// Where the table holds the branch's rows alone (empty at every fill), its indexes are built
// once over the written rows, which costs a fraction of keeping them up row by row.
struct BranchRows {
    const char* table;
    const char* columns;
    const char* copy;
    bool branchOnly;
};

const BranchRows kBranchRows[] = {
    {"Teilleistungen", "PROJ_NR, KUERZEL, BEZEICH, AUFTR_SUM", "ZweigTeilleistungen", false},
    {"Zeiten", "NR, PROJ_NR, TEILLEIST, DATUM, ANZAHL, BEZEICH", "ZweigZeiten", true},
    {"Pausen", "NR, PROJ_NR, DATUM, ANZAHL", "ZweigPausen", true},
};

// The rows below the branch's projects, made by the engine from the projects once they are
// written: per project the partial services 01 to 10, 50 entries over 700 days (their day
// from the project's row number) and breaks beside the first 10. Column o keeps them project
// by project, so that a fill writes a project's rows together as when they were written one
// by one.
void makeBranchRows(const QSqlDatabase& db)
{
    const SqlDialect& d = SqlDialect::of(db);
    const auto fromBranch = [&](const BranchRows& rows, int perProject, const QString& select) {
        // the copy takes its columns' types from the table it fills
        ExecSql(db, QStringLiteral("CREATE TABLE %1 AS SELECT ID AS o, %2 FROM %3 WHERE 1 = 0")
                        .arg(QLatin1String(rows.copy), QLatin1String(rows.columns), QLatin1String(rows.table)));
        ExecQuery(db,
                  QStringLiteral("INSERT INTO %1 (o, %2) WITH RECURSIVE n(j) AS (SELECT 0 UNION ALL SELECT j + 1 FROM n "
                                 "WHERE j < %3) SELECT p.ID * 100 + j, %4 FROM Projekte p, n WHERE p.PROJ_NR = :top OR "
                                 "p.PROJ_NR LIKE :below")
                      .arg(QLatin1String(rows.copy), QLatin1String(rows.columns))
                      .arg(perProject - 1)
                      .arg(select),
                  {{QStringLiteral(":top"), kTop}, {QStringLiteral(":below"), QString(kTop + QStringLiteral(".%"))}});
    };
    const auto digits = [&d](const QString& number, int width) {
        return d.rightText(QStringLiteral("'000' || (%1)").arg(number), QString::number(width));
    };
    Transaction t(db);
    fromBranch(kBranchRows[0], benchprj::kTlPerProject,
               QStringLiteral("p.PROJ_NR, %1, 'Leistungsphase ' || (j + 1), 100.0 * j").arg(digits(QStringLiteral("j + 1"), 2)));
    const QString day = d.addDays(d.literal(QDateTime(QDate(2025, 1, 1), QTime(8, 0))),
                                  QStringLiteral("(p.ID * %1 + j) - (p.ID * %1 + j) / 700 * 700").arg(kZeitenPerPrj));
    const QString nr = digits(QStringLiteral("j - j / 25 * 25"), 3);
    fromBranch(kBranchRows[1], kZeitenPerPrj,
               QStringLiteral("%1, p.PROJ_NR, %2, %3, 1.5, 'Arbeit'")
                   .arg(nr, digits(QStringLiteral("j - j / %1 * %1 + 1").arg(benchprj::kTlPerProject), 2), day));
    fromBranch(kBranchRows[2], kPausenPerPrj, QStringLiteral("%1, p.PROJ_NR, %2, 0.5").arg(nr, day));
    t.commit();
}

// Writes the branch: its projects and their parameter values, then the rows below them from
// their copies (made after the first projects were written).
void fillBranch(const QSqlDatabase& db, bool first = false)
{
    const SqlDialect& d = SqlDialect::of(db);
    Transaction t(db);
    {
        const auto prj = PrepareBulkStatement(
            db, QStringLiteral("INSERT INTO Projekte (PROJ_NR, VORG, Ebene, PROJ_BESCH, Abgeschlossen, Color) "
                               "VALUES (?, ?, ?, ?, ?, 0)"));
        const auto param = PrepareBulkStatement(
            db, QStringLiteral("INSERT INTO %1 (PROJ_NR, %2, %3) VALUES (?, ?, ?)")
                    .arg(d.quoteIdentifier(paramTable()),
                         d.quoteIdentifier(AllParams()->ProjParams()->Items(0)->FieldName()),
                         d.quoteIdentifier(AllParams()->ProjParams()->Items(benchprj::kStringParams)->FieldName())));
        for (int i = 0; i < kBranch; ++i) {
            const QString nr = branchNr(i);
            const QString vorg = branchVorg(i);
            prj->bind(0, nr);
            prj->bind(1, vorg.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(vorg));
            prj->bind(2, i == 0 ? 1 : i <= kMiddle ? 2 : 3);
            prj->bind(3, QStringLiteral("Zweig %1").arg(i));
            prj->bind(4, false);
            prj->exec();
            param->bind(0, nr);
            param->bind(1, QStringLiteral("Wert %1").arg(i));
            param->bind(2, double(i));
            param->exec();
        }
        prj->finish();
        param->finish();
    }
    if (first)
        makeBranchRows(db);
    // The branch's partial services, time entries and breaks: made once by the engine into
    // tables of their own (see makeBranchRows), copied from there in their order at every fill.
    for (const BranchRows& rows : kBranchRows) {
        const QString table = QLatin1String(rows.table);
        std::vector<IndexDef> indexes;
        if (rows.branchOnly)
            for (const IndexDef& index : FindTableDef(table)->indexes) {
                indexes.push_back(index);
                ExecSql(db, QStringLiteral("DROP INDEX ") + d.quoteIdentifier(table + QLatin1Char('_') + QLatin1String(index.name)));
            }
        ExecSql(db, QStringLiteral("INSERT INTO %1 (%2) SELECT %2 FROM %3 ORDER BY o")
                        .arg(table, QLatin1String(rows.columns), QLatin1String(rows.copy)));
        for (const IndexDef& index : indexes)
            ExecSql(db, d.createIndexStatement(table, index));
    }
    t.commit();
}

const char* const kBranchTables[] = {"Zeiten", "Pausen", "Teilleistungen", "@param", "Projekte"};

QString tableName(const char* t) { return qstrcmp(t, "@param") == 0 ? paramTable() : QString::fromLatin1(t); }

// Fresh statistics of the tables a fill writes (the others stay as they were), where a user's
// database has them by itself: PostgreSQL's autovacuum (a SQLite file has none of its own).
void analyzeBranch(const QSqlDatabase& db)
{
    if (SqlDialect::of(db).engine() != DbEngine::Postgres)
        return;
    for (const char* t : kBranchTables)
        ExecSql(db, QStringLiteral("ANALYZE ") + SqlDialect::of(db).quoteIdentifier(tableName(t)));
}

// Rows of the branch in each table, and the projects of the fixture.
QString counts(const QSqlDatabase& db)
{
    const SqlDialect& d = SqlDialect::of(db);
    QStringList parts;
    for (const char* t : kBranchTables) {
        QSqlQuery q = ExecQuery(db, QStringLiteral("SELECT COUNT(*) FROM %1 WHERE PROJ_NR = :top OR PROJ_NR LIKE :below")
                                        .arg(d.quoteIdentifier(tableName(t))),
                                {{QStringLiteral(":top"), kTop}, {QStringLiteral(":below"), QString(kTop + QStringLiteral(".%"))}});
        parts << (q.next() ? q.value(0).toString() : QStringLiteral("?"));
    }
    QSqlQuery q = ExecQuery(db, QStringLiteral("SELECT COUNT(*) FROM Projekte"));
    parts << (q.next() ? q.value(0).toString() : QStringLiteral("?"));
    return parts.join(u' ');
}

void rawDelete(const QSqlDatabase& db)
{
    const SqlDialect& d = SqlDialect::of(db);
    Transaction t(db);
    // as the window's step: breaks linked to the branch's entries first
    ExecQuery(db, QStringLiteral("DELETE FROM Pausen WHERE ID_Zeiten IN (SELECT ID FROM Zeiten WHERE PROJ_NR = :top OR PROJ_NR LIKE :below)"),
              {{QStringLiteral(":top"), kTop}, {QStringLiteral(":below"), QString(kTop + QStringLiteral(".%"))}});
    for (const char* table : kBranchTables)
        ExecQuery(db, QStringLiteral("DELETE FROM %1 WHERE PROJ_NR = :top OR PROJ_NR LIKE :below").arg(d.quoteIdentifier(tableName(table))),
                  {{QStringLiteral(":top"), kTop}, {QStringLiteral(":below"), QString(kTop + QStringLiteral(".%"))}});
    t.commit();
}

}  // namespace

int main(int argc, char** argv)
{
    return RunOnTestEngines(
        argc, argv, kSqliteLimit,
        [](const QSqlDatabase& db) {
            const SqliteFillCache cache(db);
            benchprj::DefineParams();
            GlobalVars().LoadPrjParamAtStart = false;
            benchprj::CreateTablesAndAddresses(db);
            for (const char* table : {"Zeiten", "Pausen"})
                for (const QString& sql : SqlDialect::of(db).createTableStatements(*FindTableDef(QString::fromLatin1(table)), true))
                    ExecSql(db, sql);
            benchprj::InsertProjects(db);
            fillBranch(db, true);
            analyzeBranch(db);
        },
        [](const QSqlDatabase& db, const char* engine, double) {
            const QString expectFull = QStringLiteral("%1 %2 %3 %4 %5 %6")
                                           .arg(kBranch * kZeitenPerPrj)
                                           .arg(kBranch * kPausenPerPrj)
                                           .arg(kBranch * benchprj::kTlPerProject)
                                           .arg(kBranch)
                                           .arg(kBranch)
                                           .arg(benchprj::kProjects + kBranch);
            const QString expectGone = QStringLiteral("0 0 0 0 0 %1").arg(benchprj::kProjects);
            std::optional<TPrjTree> tree;
            bool right = true;
            bool deleted = true;
            const auto refill = [&] {
                if (counts(db) != expectGone)
                    right = false;
                {
                    const SqliteFillCache cache(db);
                    fillBranch(db);
                    // fresh statistics, as a database in use has them: without, PostgreSQL may
                    // plan from the moment the branch was gone and read the time entries once
                    // per project
                    analyzeBranch(db);
                }
                if (counts(db) != expectFull)
                    right = false;
            };
            const bool sqlite = QLatin1String(engine) == QLatin1String("SQLite");
            const BenchVerdict v = MeasureRatio(WithFloor(
                {QStringLiteral("%1: delete a branch of %2 projects").arg(QLatin1String(engine)).arg(kBranch),
                 sqlite ? kSqliteLimit : kPgLimit,
                 {QStringLiteral("window's delete step"),
                  [&] { deleted = PrjLoeschen(*tree, kTop, {}, /*syncOn=*/false).has_value() && deleted; },
                  [&] {
                      tree.emplace();
                      tree->LoadFromDB(true, QStringLiteral("Projekte.PROJ_NR LIKE 'Q%'"));
                  },
                  [&] {
                      if (tree->FindPrjByNr(branchNr(kBranch - 1)))
                          right = false;
                      tree.reset();
                      refill();
                  }},
                 {QStringLiteral("raw DELETE statements"), [&] { rawDelete(db); }, {}, refill}},
                sqlite ? kSqliteFloor : kPgFloor));
            if (!right || !deleted) {
                std::printf("%s: the delete left or lost rows\n", engine);
                return false;
            }
            return v.pass;
        });
}
