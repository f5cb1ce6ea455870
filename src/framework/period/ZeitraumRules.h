#pragma once

#include <QDate>
#include <QString>

class QSqlDatabase;

// GUI-free rules of the period frame: what its quick buttons make of a period, how its month
// texts are read, and the span of all recorded time entries.

enum class TWahlZeitraumTyp { twzMonths, twzDays };

// A period. In month mode both ends are first days of their months; a null date is no date.
struct TZeitraum {
    QDate von;
    QDate bis;
};

enum class TZeitraumButton { Akt, Last, Prev, Next };

// The period after a quick button. Month mode: January to December of the current, last,
// previous or next year (an empty end takes the other end's year, both empty today's).
// Date mode: the current or last month; Prev and Next move the start by one month and end the
// day before one month after the new start.
TZeitraum ZeitraumStep(TWahlZeitraumTyp typ, TZeitraumButton button, const TZeitraum& current, const QDate& today);

// The earliest and latest day of the time entries (null dates when there are none); entries
// dated on or before 01.01.1900 do not count as the earliest.
TZeitraum ReadZeitenSpan(const QSqlDatabase& db);

// The period "Alles" shows for that span: month mode its first and last month, date mode its
// first day to the last day of its last month.
TZeitraum ZeitraumAllesSpan(TWahlZeitraumTyp typ, const TZeitraum& span);

// The month texts of the two edits as the frame gives them: the start is "01/00" when only the
// end is filled (an open start); the end is the start's month when only that is filled.
QString ZeitraumMonatVon(const QString& editVon, const QString& editBis);
QString ZeitraumMonatBis(const QString& editVon, const QString& editBis);
