#pragma once

#include "ItemData.h"
#include "KalenderRules.h"
#include "ZeitenSave.h"

#include <QDate>
#include <QList>

#include <optional>

class QSqlDatabase;

// One stored entry of the shown period.
struct TKalenderRow {
    int id = 0;
    QDate day;
    TItemData data;
    bool hasPauseRow = false;
    TStoredEntry stored;  // for the lost-update guard of a later save
};

// A bound condition; empty text: none.
struct TKalenderFilter {
    QString sql;
    SqlBinds binds;
};
// The window's filters: the extended filter limits work entries only; the quick filter of
// the filter bar, when it applies to the calendar, has a form per table (absences have no
// special-service column).
struct TKalenderFilters {
    TKalenderFilter extended;
    TKalenderFilter quickZeiten;
    TKalenderFilter quickPausen;
};

// Which entries the calendar shows: the days firstDay .. lastDay, the employees, and the
// rights filters as stored (each kept in parentheses).
struct TKalenderSelection {
    QDate firstDay;
    QDate lastDay;
    TKuerzelCondition kuerzel;
    QString rechteFilterR;
    QString prjRechteFilter;  // work entries only
    TKalenderFilters filters;
};

// Work entries of Zeiten with their pause, then absences of Pausen without a work entry, each
// in date order; values bound, the period half-open.
QList<TKalenderRow> LoadKalenderEntries(const QSqlDatabase& db, const TKalenderSelection& selection,
                                        TZeitenSQLSource source);
// Both tables.
QList<TKalenderRow> LoadKalenderEntries(const QSqlDatabase& db, const TKalenderSelection& selection);
// One entry as stored now; none when its row is gone.
std::optional<TKalenderRow> LoadKalenderEntry(const QSqlDatabase& db, TZeitenSQLSource source, int id);

// Work hours of the employee in the month of month, and the stored target hours of that month
// (0 when there is none).
double MonthSumStd(const QSqlDatabase& db, const QString& kuerzel, const QDate& month);
double MonthSollStd(const QSqlDatabase& db, const QString& kuerzel, const QDate& month);
