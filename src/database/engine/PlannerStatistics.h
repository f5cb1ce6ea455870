#pragma once

#include <QtGlobal>

class QSqlDatabase;

// The engine's planner statistics, kept current without the user. Both never throw: the
// statistics only speed statements up, a failure leaves the data as it is.

// After work that changed much (a schema upgrade, a first mirror, an import of at least
// kLargeImportRows rows; rowsWritten < 0: always).
inline constexpr qint64 kLargeImportRows = 10000;
void RefreshPlannerStatistics(const QSqlDatabase& db, qint64 rowsWritten = -1);

// When a connection closes: brings stale statistics of the tables it used up to date, cheaply.
// Nothing inside a transaction, which the close rolls back.
void UpdatePlannerStatisticsOnClose(const QSqlDatabase& db);
