// Loading the profile tree of all report dialogs ("DlgReport%") with 5,000 rows in five
// levels, against the same level queries read into vectors of rows. Alternating rounds, best
// of each; the ratio must stay at or below 2 and every row must reach the tree.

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
#include <QElapsedTimer>
#include <QSqlQuery>
#include <QWidget>

#include <cstdio>
#include <memory>
#include <vector>

namespace {

constexpr int kLevels = 5;
constexpr int kPerLevelAndDialog = 250;
constexpr double kLimit = 2.0;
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
        const auto insert = PrepareBulkStatement(
            db, QStringLiteral("INSERT INTO DlgSettings (IdDlg, DlgName, Name, Besch, Vorg, IsFolder, %1, MarkDelete, Data) "
                               "VALUES (?, ?, ?, ?, ?, ?, ?, 0, ?)")
                    .arg(d.quoteIdentifier(QStringLiteral("Level"))));
        for (const char* dialog : kDialogs) {
            for (int level = 0; level < kLevels; ++level) {
                for (int k = 0; k < kPerLevelAndDialog; ++k) {
                    insert->bind(0, level * 1000 + k);
                    insert->bind(1, QString::fromLatin1(dialog));
                    insert->bind(2, QStringLiteral("Einstellung %1-%2").arg(level).arg(k, 4, 10, QLatin1Char('0')));
                    insert->bind(3, QStringLiteral("Beschreibung der Einstellung %1").arg(k));
                    insert->bind(4, level == 0 ? 0 : (level - 1) * 1000 + k);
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

// The store's level queries, each read into a vector.
double plainLevels(const QSqlDatabase& db, qint64& count)
{
    const SqlDialect& d = SqlDialect::of(db);
    const QString qLevel = d.quoteIdentifier(QStringLiteral("Level"));
    const QString qUser = d.quoteIdentifier(QStringLiteral("User"));
    QElapsedTimer timer;
    timer.start();
    QSqlQuery q = PrepareQuery(db, QStringLiteral("SELECT ID, IdDlg, DlgName, Name, Besch, Vorg, IsFolder, %1, %2 FROM DlgSettings "
                                                  "WHERE UPPER(DlgName) LIKE :dn AND %1 = :lvl AND %2 IS NULL "
                                                  "ORDER BY IsFolder DESC, Name")
                                       .arg(qLevel, qUser));
    std::vector<std::vector<EinstBenchRow>> levels;
    count = 0;
    for (int level = 0;; ++level) {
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
        levels.push_back(std::move(rows));
    }
    return double(timer.nsecsElapsed()) / 1e6;
}

double storeLoad(qint64& count)
{
    QElapsedTimer timer;
    timer.start();
    TEinstWork w(QStringLiteral("DlgReport%"), QStringLiteral("Berichte"));
    w.LoadEinstListFromDB();
    const double ms = double(timer.nsecsElapsed()) / 1e6;
    QList<THierarchieItem*> all;
    w.EinstList().GetAllSubItemsList(all);
    count = 0;
    for (const THierarchieItem* item : all)
        if (static_cast<const TEinstData*>(item)->DBID >= 0)
            ++count;
    // Finders answer from maps built once.
    if (!w.FindEinstByDBID(1) || w.FindEinstByDBID(999999))
        count = -1;
    return ms;
}

}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    SetProgramVariantFlags(EditionPellix);
    InitProductNames();
    std::vector<std::unique_ptr<QWidget>> dialogs;
    for (const char* name : kDialogs) {
        dialogs.push_back(std::make_unique<QWidget>());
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
        double bestPlain = 1e18;
        double bestStore = 1e18;
        qint64 plainCount = 0;
        qint64 storeCount = 0;
        for (int r = 0; r < 5; ++r) {
            bestStore = std::min(bestStore, storeLoad(storeCount));
            bestPlain = std::min(bestPlain, plainLevels(sqlite.db(), plainCount));
        }
        const double ratio = bestStore / bestPlain;
        std::printf("SQLite: %lld rows in %d levels; store load %.1f ms, level queries into vectors %.1f ms (%lld rows); "
                    "ratio %.2f\n",
                    storeCount, kLevels, bestStore, bestPlain, plainCount, ratio);
        if (storeCount != plainCount || storeCount != qint64(std::size(kDialogs)) * kLevels * kPerLevelAndDialog) {
            std::printf("SQLite: row counts differ\n");
            status = 1;
        } else if (ratio > kLimit) {
            std::printf("SQLite: ratio above the limit of 2\n");
            status = 1;
        }
    } catch (const std::exception& e) {
        std::printf("error: %s\n", e.what());
        status = 2;
    }
    FreeReportList();
    return status;
}
