// Loading the profile tree of all report dialogs ("DlgReport%") with 5,000 rows in five
// levels, against the same level queries read into vectors of rows. The ratio must stay within
// its band and every row must reach the tree.

#include "BenchRatio.h"
#include "BulkStatement.h"
#include "EinstWork.h"
#include "FormList.h"
#include "ProgramInfo.h"
#include "SchemaTables.h"
#include "SqlDialect.h"
#include "SqlExec.h"
#include "TestDatabase.h"
#include "Transaction.h"

#include <QApplication>
#include <QSqlQuery>
#include <QWidget>

#include <cstdio>
#include <memory>
#include <optional>
#include <vector>

namespace {

// Measures how fast a store turns a table of nested settings into a tree, against reading the same
// rows level by level into vectors. fill() writes a regular set of rows whose number follows from
// the constants here. The store is then loaded in one timed lambda and plainLevels() runs in the
// other, while counting and freeing their results is kept apart from the timing. storeRows() walks
// the finished tree, and main() accepts the ratio only when both counts equal the number of rows
// written. The report list has to be built from the named dialogs before the store is loaded.
constexpr int kLevels = 5;
// 250 rows in 5 levels for 4 dialogs make the 5,000 rows; it must stay at or below 1,000, or the
// numbers that fill() gives to neighbouring levels would overlap.
constexpr int kPerLevelAndDialog = 250;
// Measured about 1.0: either side grown twice as slow falls out of the band.
constexpr double kLimit = 1.55;
// A ratio of 1.0 becomes 2.0 when the store takes twice as long and 0.5 when the plain queries do,
// both outside 0.65 to 1.55.
constexpr double kFloor = 0.65;
const char* const kDialogs[] = {"DlgReportPrjlis", "DlgReportZeiten", "DlgReportStdZ", "DlgReportUser"};

struct EinstBenchRow {
    int id;
    int idDlg;
    QString dlgName;
    QString name;
    QString besch;
    int vorg;
    int isFolder;
    int level;
    QString user;
};

void fill(const QSqlDatabase& db)
{
    const SqlDialect& d = SqlDialect::of(db);
    for (const QString& sql : d.createTableStatements(*FindTableDef(u"DlgSettings"), false))
        ExecSql(db, sql);
    Transaction t(db);
    {
        // User is left out of the columns and so stays NULL, which the IS NULL condition in
        // plainLevels() relies on. ID is left out too and comes from the database.
        const auto insert = PrepareBulkStatement(
            db, QStringLiteral("INSERT INTO DlgSettings (IdDlg, DlgName, Name, Besch, Vorg, IsFolder, %1, MarkDelete, Data) "
                               "VALUES (?, ?, ?, ?, ?, ?, ?, 0, ?)")
                    .arg(d.quoteIdentifier(QStringLiteral("Level"))));
        for (const char* dialog : kDialogs) {
            for (int level = 0; level < kLevels; ++level) {
                for (int k = 0; k < kPerLevelAndDialog; ++k) {
                    // The number is made of level and k, so level 2 with k = 7 gets 2007. Each
                    // dialog repeats the same numbers, so IdDlg is unique only together with
                    // DlgName.
                    insert->bind(0, level * 1000 + k);
                    insert->bind(1, QString::fromLatin1(dialog));
                    insert->bind(2, QStringLiteral("Einstellung %1-%2").arg(level).arg(k, 4, 10, QLatin1Char('0')));
                    insert->bind(3, QStringLiteral("Beschreibung der Einstellung %1").arg(k));
                    // The parent is the row with the same k one level up: 2007 points to 1007, and
                    // that to 7. Level 0 has no parent and gets 0.
                    insert->bind(4, level == 0 ? 0 : (level - 1) * 1000 + k);
                    // Every level but the last is marked as folders, since each of those rows has
                    // exactly one child.
                    insert->bind(5, level < kLevels - 1 ? 1 : 0);
                    insert->bind(6, level);
                    insert->bind(7, QStringLiteral("Edit1=%1\r\nCheck1=1\r\n").arg(k));
                    insert->exec();
                }
            }
        }
        insert->finish();
    }
    t.commit();
}

using EinstLevels = std::vector<std::vector<EinstBenchRow>>;

// The store's level queries, each read into a vector of levels; gives the rows read.
qint64 plainLevels(const QSqlDatabase& db, EinstLevels& levels)
{
    const SqlDialect& d = SqlDialect::of(db);
    // Both names go through the dialect's quoting because they can clash with SQL keywords; USER,
    // for one, is reserved in PostgreSQL.
    const QString qLevel = d.quoteIdentifier(QStringLiteral("Level"));
    const QString qUser = d.quoteIdentifier(QStringLiteral("User"));
    // Prepared once and run again for each level with new bindings, so parsing is not paid per
    // level.
    QSqlQuery q = PrepareQuery(db, QStringLiteral("SELECT ID, IdDlg, DlgName, Name, Besch, Vorg, IsFolder, %1, %2 FROM DlgSettings "
                                                  "WHERE UPPER(DlgName) LIKE :dn AND %1 = :lvl AND %2 IS NULL "
                                                  "ORDER BY IsFolder DESC, Name")
                                       .arg(qLevel, qUser));
    qint64 count = 0;
    // No upper bound: the loop ends at the first level without rows. With levels 0 to 4 filled it
    // runs six queries, the last one empty, and rows below a gap in the levels would not be
    // reached.
    for (int level = 0;; ++level) {
        // The pattern is in capitals because the query compares it with UPPER(DlgName), which
        // makes the match independent of case.
        d.bindValue(q, QStringLiteral(":dn"), QStringLiteral("DLGREPORT%"));
        d.bindValue(q, QStringLiteral(":lvl"), level);
        q.setForwardOnly(true);
        ExecQuery(q);
        std::vector<EinstBenchRow> rows;
        while (q.next())
            rows.push_back({q.value(0).toInt(), q.value(1).toInt(), q.value(2).toString(), q.value(3).toString(),
                            q.value(4).toString(), q.value(5).toInt(), q.value(6).toInt(), q.value(7).toInt(),
                            q.value(8).toString()});
        if (rows.empty())
            break;
        count += qint64(rows.size());
        // Appends without clearing first, so the caller has to empty the vector between rounds.
        levels.push_back(std::move(rows));
    }
    return count;
}

// The rows of a loaded store that reached its tree; -1 when its finders fail.
qint64 storeRows(TEinstWork& w)
{
    // The list also holds items that did not come from a row; those with a negative DBID are left
    // out of the count.
    QList<THierarchieItem*> all;
    w.EinstList().GetAllSubItemsList(all);
    qint64 count = 0;
    for (const THierarchieItem* item : all)
        if (static_cast<const TEinstData*>(item)->DBID >= 0)
            ++count;
    // Finders answer from maps built once.
    if (!w.FindEinstByDBID(1) || w.FindEinstByDBID(999999))
        count = -1;
    return count;
}

}  // namespace

int main(int argc, char** argv)
{
    // Has to be set before the application object is made, which is when Qt chooses its platform
    // plugin.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    SetProgramVariantFlags(EditionPellix);
    InitProductNames();
    std::vector<std::unique_ptr<QWidget>> dialogs;
    for (const char* name : kDialogs) {
        dialogs.push_back(std::make_unique<QWidget>());
        // The object names are the DlgName values that fill() writes.
        dialogs.back()->setObjectName(QLatin1String(name));
    }
    BuildReportList({dialogs[0].get(), dialogs[1].get(), dialogs[2].get(), dialogs[3].get()});
    int status = 0;
    try {
        TestDatabase sqlite;
        if (sqlite.create(QStringLiteral("sqlite")) != TestDatabase::Outcome::Ready) {
            std::printf("SQLite: %s\n", qPrintable(sqlite.message()));
            return 2;
        }
        fill(sqlite.db());
        qint64 plainCount = 0;
        qint64 storeCount = 0;
        // The store is made inside the timed part; it and the plain rows are let go outside it.
        std::optional<TEinstWork> store;
        EinstLevels levels;
        const BenchVerdict v = MeasureRatio(WithFloor(
            {QStringLiteral("SQLite: %1 rows in %2 levels").arg(std::size(kDialogs) * kLevels * kPerLevelAndDialog).arg(kLevels),
             kLimit,
             {QStringLiteral("store load"),
              [&] {
                  store.emplace(QStringLiteral("DlgReport%"), QStringLiteral("Berichte"));
                  store->LoadEinstListFromDB();
              },
              {},
              [&] {
                  // The tree is counted before reset() destroys it, and outside the timing, as the
                  // walk is no part of loading.
                  storeCount = storeRows(*store);
                  store.reset();
              }},
             {QStringLiteral("level queries into vectors"), [&] { plainCount = plainLevels(sqlite.db(), levels); }, {},
              [&] { levels.clear(); }}}, kFloor));
        std::printf("SQLite: %lld rows in the store, %lld read by the level queries\n", storeCount, plainCount);
        // Comparing the two counts alone would let equal losses on both sides pass, so the store
        // is also held against the 4 * 5 * 250 rows written.
        if (storeCount != plainCount || storeCount != qint64(std::size(kDialogs)) * kLevels * kPerLevelAndDialog) {
            std::printf("SQLite: row counts differ\n");
            status = 1;
        } else if (!v.pass) {
            status = 1;
        }
    } catch (const std::exception& e) {
        std::printf("error: %s\n", e.what());
        status = 2;
    }
    // Also reached after a caught exception, and while the dialogs handed to BuildReportList()
    // still exist, since their vector is destroyed only when main() returns.
    FreeReportList();
    return status;
}
