// The set-up tool's schema upgrade of an old-version full-edition database (time entries of
// many employees, a twentieth of the projects of kind 3 or 5, whose entries move to Pausen)
// against the raw statements of the same changes: the missing tables and columns, the table
// rebuilds that widen columns, the migrations' INSERT ... SELECT and DELETEs, the UPDATEs.
// Both sides run in one transaction that is rolled back, so every run meets the same old
// database without a copy; the upgrade's width report after it counts toward its side. SQLite
// on the full volume, PostgreSQL (when VARODAN_TEST_PG names a server) on a tenth.
// Exits non-zero when a ratio leaves its band.

#include "AllParams.h"
#include "BenchRatio.h"
#include "CheckDB.h"
#include "ConnectionFactory.h"
#include "DBUtil.h"
#include "EDBUtils.h"
#include "OldSchemaFixture.h"
#include "PrjDuplizieren.h"
#include "ProgramInfo.h"
#include "ProjektParam.h"
#include "SchemaObjects.h"
#include "SchemaTables.h"
#include "SchemaUpgrade.h"
#include "SqlDialect.h"
#include "SqlExec.h"
#include "TableRebuild.h"
#include "TestDatabase.h"
#include "Transaction.h"
#include "UpgradeMigrations.h"
#include "UpgradeTables.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <cstdio>

namespace {

// Measured about 1.1 on SQLite and 1.3 on PostgreSQL: either side grown twice as slow falls out
// of the band.
constexpr double kLimit = 1.8;
constexpr double kFloor = 0.7;
constexpr unsigned char kEdition = EditionFull;

// Ends the upgrade before its commit: the bench keeps the old database for the next run.
struct StopBeforeCommit {};

// The statements that give the old database the current layout, found once (untimed).
struct RawChanges {
    QStringList ddl;                                    // CREATE TABLE / ALTER TABLE ADD
    QList<QPair<QString, QList<ReshapeColumn>>> reshapes;  // widened columns, RtfData as BLOB
};

RawChanges FindRawChanges(const QSqlDatabase& db)
{
    const SqlDialect& d = SqlDialect::of(db);
    RawChanges changes;
    std::vector<const TableDef*> tables = EditionTables(kEdition);
    tables.push_back(FindTableDef(u"Logging"));
    for (const char* name : {"TeilAng", "GanttConn", "GanttInfo", "GanttPrefs"})
        tables.push_back(UpgradeTableDef(QString::fromLatin1(name)));
    for (const TableDef* t : tables) {
        const QString name = QString::fromLatin1(t->name);
        if (!d.permanentTableExists(db, name)) {
            changes.ddl += d.createTableStatements(*t, false);
            continue;
        }
        const QList<DbColumnInfo> current = d.tableColumns(db, name);
        QList<ReshapeColumn> layout;
        bool reshape = false;
        for (const DbColumnInfo& c : current) {
            ReshapeColumn column{c.name, c.type, c.size, c.name};
            for (const ColumnDef& def : t->columns)
                if (c.name.compare(QLatin1String(def.name), Qt::CaseInsensitive) == 0 &&
                    (def.type != c.type || (def.type == ColumnType::Varchar && def.size != c.size)) &&
                    def.type != ColumnType::Identity) {
                    column.type = def.type;
                    column.size = def.size;
                    reshape = true;
                }
            layout << column;
        }
        if (reshape)
            changes.reshapes.append({name, layout});
        for (const ColumnDef& def : t->columns) {
            const bool present = std::any_of(current.cbegin(), current.cend(), [&def](const DbColumnInfo& c) {
                return c.name.compare(QLatin1String(def.name), Qt::CaseInsensitive) == 0;
            });
            if (!present && !def.mobileOnly)
                changes.ddl << QStringLiteral("ALTER TABLE %1 ADD COLUMN %2")
                                   .arg(d.quoteIdentifier(name), d.columnDefinition(QLatin1String(def.name), def.type, def.size, false));
        }
    }
    return changes;
}

void RunRaw(const QSqlDatabase& db, const RawChanges& changes)
{
    TUpgradeOptions quiet;
    Transaction transaction(db);
    for (const QString& sql : changes.ddl)
        ExecSql(db, sql);
    for (const auto& [table, layout] : changes.reshapes)
        ReshapeTable(db, table, layout);
    for (TProjektParamList* list : {AllParams()->TeilRgParams(), AllParams()->TeilAngParams(), AllParams()->TlParams()}) {
        list->LoadParamDef();
        for (const QString& sql : list->CreateSQL(&SqlDialect::of(db)))
            ExecSql(db, sql);
    }
    ExecSql(db, QStringLiteral("UPDATE Rechnungen SET RECH_NETTO = ROUND(CAST(RECH_NETTO AS NUMERIC), 2), "
                               "RECH_BRUTTO = ROUND(CAST(RECH_BRUTTO AS NUMERIC), 2), "
                               "EING_NETTO = ROUND(CAST(EING_NETTO AS NUMERIC), 2), "
                               "EING_BRUTTO = ROUND(CAST(EING_BRUTTO AS NUMERIC), 2)"));
    PersGrpMaFuellen(db);
    ProjHierarchDoppelteLoeschen(db);
    ExecSql(db, QStringLiteral("DROP INDEX %1").arg(SqlDialect::of(db).quoteIdentifier(QStringLiteral("ProjHierarch_IPrjNr"))));
    ExecSql(db, SqlDialect::of(db).createIndexStatement(QStringLiteral("ProjHierarch"), IndexDef{"IPrjNr", {"PROJ_NR"}, true}));
    DokumenteFullNameSetzen(db, quiet);
    EMailAusDokumenten(db);
    StdTeilleistungenEinfuegen(QString(), QString());
    UeberstAbbauUmbuchen(db, quiet);
    UeberstAbbauUmbuchen2(db, quiet);
    ExecSql(db, QStringLiteral("UPDATE Projekte SET AUFTR_SUM = ROUND(CAST(AUFTR_SUM AS NUMERIC), 2)"));
    ExecQuery(db, QStringLiteral("UPDATE Kostenstellen SET MitUst = :t"), {{QStringLiteral(":t"), true}});
    StdTlGruppenAnlegen(db);
    ExecQuery(db, QStringLiteral("UPDATE Rechte SET Recht = Recht + 64 WHERE Bereich = :b AND Recht >= 1000"),
              {{QStringLiteral(":b"), QStringLiteral("FrmPrj1")}});
    CreateStoredTriggers(db, 1 | 4);  // the one on Projekte; Rechnungen kept its own
    CreateStoredViews(db, kEdition);
    // rolled back by the guard, as the upgrade's side
}

bool Bench(const QString& engine, const OldSchemaVolume& volume)
{
    TestDatabase tdb;
    const TestDatabase::Outcome outcome = tdb.create(engine);
    if (outcome == TestDatabase::Outcome::Skip) {
        std::printf("%s: skipped (%s)\n", qPrintable(engine), qPrintable(tdb.message()));
        return true;
    }
    if (outcome != TestDatabase::Outcome::Ready) {
        std::printf("%s: no database: %s\n", qPrintable(engine), qPrintable(tdb.message()));
        return false;
    }
    QElapsedTimer fill;
    fill.start();
    BuildOldSchemaDatabase(tdb.name(), kEdition, volume);
    const QSqlDatabase db = tdb.db();
    std::printf("%s fixture: %d employees x %d days x %d entries, %d projects: %.0f ms\n", qPrintable(engine),
                volume.employees, volume.days, volume.entriesPerDay, volume.projects, fill.nsecsElapsed() / 1e6);
    // The rate history rebuilt from the booked times (step 30) is work of its own, not a
    // change of the layout: the old database has its table, so neither side rebuilds it.
    for (const QString& sql : SqlDialect::of(db).createTableStatements(*FindTableDef(u"StdSatzHistory"), false))
        ExecSql(db, sql);
    const RawChanges raw = FindRawChanges(db);

    bool upgradeFailed = false;
    const BenchVerdict v = MeasureRatio(WithFloor(
        {QStringLiteral("%1: schema upgrade").arg(engine), kLimit,
         {QStringLiteral("upgrade"),
          [&] {
              // stopped after the last step, before the commit, so that every run starts alike
              struct StopAtLastStep final : TUpgradeProgress {
                  void StepDone(int step) override
                  {
                      if (step == 45)
                          throw StopBeforeCommit{};
                  }
              } stop;
              TUpgradeOptions options;
              options.editionFlags = kEdition;
              options.progress = &stop;
              const TUpgradeResult result = UpgradeDatabase(tdb.name(), options);
              if (result.failedStep != 45)
                  upgradeFailed = true;
              TCheckDB(tdb.name()).CheckTextWidths();
          }},
         {QStringLiteral("raw statements"), [&] { RunRaw(db, raw); }},
         3, 3, 100, 3}, kFloor));
    if (upgradeFailed) {
        std::printf("%s: the upgrade failed before its last step\n", qPrintable(engine));
        return false;
    }
    return v.pass;
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // SQLite on the full volume, PostgreSQL on a tenth of it
    // 100,000 time entries and 20,000 projects; the whole benchmark stays near half a minute
    const OldSchemaVolume full{.employees = 40, .days = 500, .entriesPerDay = 5, .projects = 20000};
    const OldSchemaVolume tenth{.employees = 4, .days = 500, .entriesPerDay = 5, .projects = 2000};
    bool pass = Bench(QStringLiteral("sqlite"), full);
    pass = Bench(QStringLiteral("pg"), tenth) && pass;
    return pass ? 0 : 1;
}
