#pragma once

#include "ItemData.h"
#include "KalenderRules.h"
#include "ZeitenSave.h"

#include <QDate>
#include <QList>
#include <QSqlDatabase>

// One stored entry of the shown period.
struct TKalenderRow {
    int id = 0;
    QDate day;
    TItemData data;
    bool hasPauseRow = false;
    TStoredEntry stored;  // for the lost-update guard of a later save
};

// Which entries the calendar shows: the days firstDay .. lastDay, the employees, and the
// rights filters as stored (each kept in parentheses).
struct TKalenderSelection {
    QDate firstDay;
    QDate lastDay;
    TKuerzelCondition kuerzel;
    QString rechteFilterR;
    QString prjRechteFilter;  // work entries only
    // The window's extended filter, bound (work entries only); empty: none.
    QString filter;
    SqlBinds filterBinds;
};

// Work entries of Zeiten with their pause, then absences of Pausen without a work entry, each
// in date order; values bound, the period half-open.
QList<TKalenderRow> LoadKalenderEntries(const QSqlDatabase& db, const TKalenderSelection& selection,
                                        TZeitenSQLSource source);
// Both tables.
QList<TKalenderRow> LoadKalenderEntries(const QSqlDatabase& db, const TKalenderSelection& selection);

// Work hours of the employee in the month of month, and the stored target hours of that month
// (0 when there is none).
double MonthSumStd(const QSqlDatabase& db, const QString& kuerzel, const QDate& month);
double MonthSollStd(const QSqlDatabase& db, const QString& kuerzel, const QDate& month);
