#pragma once

#include <QDate>
#include <QList>
#include <QPair>
#include <QString>

class QSqlDatabase;

// Start and end of an entry as fractions of its day; the end may pass 1 (after midnight).
struct TItemTimes {
    double start = 0;
    double end = 0;
    bool operator==(const TItemTimes&) const = default;
};

// An entry moved to row toBegin at unit minutes per row keeps its length.
TItemTimes MovedTimes(int toBegin, int unit, const TItemTimes& before);
// An entry sized to rows toBegin up to (not including) toEnd.
TItemTimes SizedTimes(int toBegin, int toEnd, int unit);
// A pasted entry on the selected rows begin up to (not including) end: one row keeps the
// copied length, several rows give the selection's.
TItemTimes PasteTimes(int begin, int end, int unit, const TItemTimes& copied);

// A full day of vacation or sickness: from the weekday's start hour for the day's target hours.
// text 482 when the day has no target hours to speak of (0.1 or less).
struct TFullDaySpan {
    int text = 0;
    TItemTimes times;
};
TFullDaySpan FullDaySpan(double calStart, double sollStd);

// The employee's target hours of one day by his weekly hours, the holidays of his region and his
// entry and leaving dates; found false for an unknown short name.
struct TDaySollStd {
    bool found = false;
    double hours = 0;
};
TDaySollStd DaySollStd(const QSqlDatabase& db, const QString& kuerzel, const QDate& day);

// Number and description of the projects with special function code (1 vacation, 2 sickness),
// by number.
QList<QPair<QString, QString>> SonderProjekte(const QSqlDatabase& db, int code);
