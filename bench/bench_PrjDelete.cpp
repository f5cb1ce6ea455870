// Deleting a branch of 2,000 projects with their parameter rows, 20,000 partial services,
// 100,000 time entries and 20,000 breaks through the project window's delete step, against raw
// DELETE statements of the same rows in one transaction; the project tree fixture (20,000
// projects) stays around them. The branch is written again before every run. On both engines the
// ratio must stay at or below 2. Exits non-zero above the limit or when rows are left or lost.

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
#include "Transaction.h"

#include <QDateTime>
#include <QSqlQuery>

#include <cstdio>
#include <optional>

namespace {

constexpr double kLimit = 2.0;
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

void fillBranch(const QSqlDatabase& db)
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
    // The branch's partial services, time entries and breaks, made by the engine from its
    // projects: per project the partial services 01 to 10, 50 entries over 700 days (their
    // day from the project's row number) and breaks beside the first 10; project by project,
    // so that a project's rows lie together as when they were written one by one.
    const auto fromBranch = [&](const QString& insert, int perProject, const QString& select) {
        ExecQuery(db,
                  QStringLiteral("%1 WITH RECURSIVE n(j) AS (SELECT 0 UNION ALL SELECT j + 1 FROM n WHERE j < %2) "
                                 "SELECT %3 FROM Projekte p, n WHERE p.PROJ_NR = :top OR p.PROJ_NR LIKE :below ORDER BY p.ID, j")
                      .arg(insert)
                      .arg(perProject - 1)
                      .arg(select),
                  {{QStringLiteral(":top"), kTop}, {QStringLiteral(":below"), QString(kTop + QStringLiteral(".%"))}});
    };
    const auto digits = [&d](const QString& number, int width) {
        return d.rightText(QStringLiteral("'000' || (%1)").arg(number), QString::number(width));
    };
    fromBranch(QStringLiteral("INSERT INTO Teilleistungen (PROJ_NR, KUERZEL, BEZEICH, AUFTR_SUM)"), benchprj::kTlPerProject,
               QStringLiteral("p.PROJ_NR, %1, 'Leistungsphase ' || (j + 1), 100.0 * j").arg(digits(QStringLiteral("j + 1"), 2)));
    const QString day = d.addDays(d.literal(QDateTime(QDate(2025, 1, 1), QTime(8, 0))),
                                  QStringLiteral("(p.ID * %1 + j) - (p.ID * %1 + j) / 700 * 700").arg(kZeitenPerPrj));
    const QString nr = digits(QStringLiteral("j - j / 25 * 25"), 3);
    fromBranch(QStringLiteral("INSERT INTO Zeiten (NR, PROJ_NR, TEILLEIST, DATUM, ANZAHL, BEZEICH)"), kZeitenPerPrj,
               QStringLiteral("%1, p.PROJ_NR, %2, %3, 1.5, 'Arbeit'")
                   .arg(nr, digits(QStringLiteral("j - j / %1 * %1 + 1").arg(benchprj::kTlPerProject), 2), day));
    fromBranch(QStringLiteral("INSERT INTO Pausen (NR, PROJ_NR, DATUM, ANZAHL)"), kPausenPerPrj,
               QStringLiteral("%1, p.PROJ_NR, %2, 0.5").arg(nr, day));
    t.commit();
}

const char* const kBranchTables[] = {"Zeiten", "Pausen", "Teilleistungen", "@param", "Projekte"};

QString tableName(const char* t) { return qstrcmp(t, "@param") == 0 ? paramTable() : QString::fromLatin1(t); }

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
        argc, argv, kLimit,
        [](const QSqlDatabase& db) {
            const SqliteFillCache cache(db);
            benchprj::DefineParams();
            GlobalVars().LoadPrjParamAtStart = false;
            benchprj::CreateTablesAndAddresses(db);
            for (const char* table : {"Zeiten", "Pausen"})
                for (const QString& sql : SqlDialect::of(db).createTableStatements(*FindTableDef(QString::fromLatin1(table)), true))
                    ExecSql(db, sql);
            benchprj::InsertProjects(db);
            fillBranch(db);
            ExecSql(db, QStringLiteral("ANALYZE"));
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
                fillBranch(db);
                // fresh statistics, as a database in use has them: without, PostgreSQL may plan
                // from the moment the branch was gone and read the time entries once per project
                ExecSql(db, QStringLiteral("ANALYZE"));
                if (counts(db) != expectFull)
                    right = false;
            };
            const TPrjMobil offline;  // synchronisation off: nothing leaves the machine
            const BenchVerdict v = MeasureRatio(
                {QStringLiteral("%1: delete a branch of %2 projects").arg(QLatin1String(engine)).arg(kBranch), kLimit,
                 {QStringLiteral("window's delete step"),
                  [&] { deleted = PrjLoeschen(*tree, kTop, {}, offline) && deleted; },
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
                 {QStringLiteral("raw DELETE statements"), [&] { rawDelete(db); }, {}, refill}});
            if (!right || !deleted) {
                std::printf("%s: the delete left or lost rows\n", engine);
                return false;
            }
            return v.pass;
        });
}
