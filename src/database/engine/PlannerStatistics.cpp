/*
 * Runs the statistics statements of a connection's dialect, only while it is open and outside a
 * transaction; a failed statement is not reported.
 */
#include "PlannerStatistics.h"

#include "SqlDialect.h"
#include "Transaction.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStringList>

#include <exception>

namespace {

// The member pointer picks the statement list; the first one refused skips the rest.
void runAll(const QSqlDatabase& db, QStringList (SqlDialect::*statements)() const)
{
    try {
        QSqlQuery q(db);
        for (const QString& sql : (SqlDialect::of(db).*statements)())
            if (!q.exec(sql))
                return;
    } catch (const std::exception&) {
        // a connection of another driver: nothing to keep
    }
}

}  // namespace

void RefreshPlannerStatistics(const QSqlDatabase& db, qint64 rowsWritten)
{
    // 9999 rows return here; 10000 or -1 go on.
    if (!db.isOpen() || (rowsWritten >= 0 && rowsWritten < kLargeImportRows) || InTransaction(db))
        return;
    runAll(db, &SqlDialect::statisticsRefreshStatements);
}

void UpdatePlannerStatisticsOnClose(const QSqlDatabase& db)
{
    // Unlike the refresh, no row count matters here.
    if (!db.isOpen() || InTransaction(db))
        return;
    runAll(db, &SqlDialect::statisticsClosingStatements);
}
