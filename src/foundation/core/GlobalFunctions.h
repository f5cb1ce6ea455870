#pragma once

#include "DateFunctions.h"

#include <QChar>
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariant>

// Small stateless functions many windows, reports and calculations share: tests of SQL and
// format texts, shares and percentages, the text forms of picture references and participant
// filters, and the "{today}" placeholders of user-written SQL. The table lookups that go with
// them are in GlobalLookups.h (database layer).

// The account the program runs under (the operating system's user database, never the
// environment); it plays the part of the Windows user of the Windows login.
QString GetWindowsUserName();

// "Boolean", "Datum", "Zahl", "Monat", "Text" for B, D, F, M, S; "unbekannt" otherwise.
QString GetFieldTypeName(QChar typeChar);
// The default for a null value, else whether its integer value is 1.
bool GetFieldBool(const QVariant& value, bool defaultValue);

// A list expression of an aggregate: holds "," and begins with SUM, MIN, MAX or AVG (upper case).
bool IsAggregateExpr(const QString& text);
bool IsSelectWithWhere(const QString& text);
// A display format that shows a month: holds a lower-case "m" and "y".
bool IsMonthFormat(const QString& format);
// Codes 0..4 (modulo 128) give the language texts of work, pause, overtime reduction, other
// absence and unpaid absence; any other code leaves text unchanged.
void GetPauseCheckText(int code, QString& text);

double ApplyPercents(double value, double percent1, double percent2);
// The fraction of [periodStart, periodEnd] that [start, end] covers; a null end is open.
double GetPeriodShare(const QDateTime& periodStart, const QDateTime& periodEnd,
                      const QDateTime& start, const QDateTime& end);

// "PICTURE:" + file + "|SIZEX=..|SIZEY=..|OFFSX=..|OFFSY=.." (sizes and offsets optional).
struct TPictureText {
    QString FileName;
    double SizeX = 0;
    double SizeY = 0;
    double OffsX = 0;
    double OffsY = 0;
};
TPictureText ParsePictureText(const QString& text);
// A section text that holds a picture: it starts with "Picture:" (any case, after blanks).
bool IsPictureText(const QString& text);

// Takes the participant condition "(BETEILIGTE = 'x')" (with table prefix
// "(TERMINE.BETEILIGTE ...") out of a filter: its value and the filter without it.
struct TBeteiligteFilter {
    QString Value;
    QString RemainingFilter;
};
TBeteiligteFilter ExtractBeteiligteFilter(const QString& filter, bool withTablePrefix);

// Each entry is a comma list of values, "*" or empty meaning all: the values every restricting
// entry allows, comma-joined; "*" when no entry restricts.
QString IntersectFieldLists(const QStringList& lists);

// Replaces "{today}", "{today + n}" and "{today - n}" by date literals of today plus or minus
// n days; dayOffset gets the offset of the last placeholder (0 without any). A placeholder
// without its closing brace ends the replacement; the rest stays as it is. Without a literal
// builder the dates are written as standard SQL ("TIMESTAMP 'yyyy-MM-dd'" where the text has no
// TIMESTAMP keyword yet); with one (the dialect's, for engines that do not read that form)
// every placeholder, with its quotes and a TIMESTAMP keyword before it, becomes the builder's
// literal. An offset beyond a million days throws ConvertError.
QString ReplaceTodayPlaceholders(const QString& sql, int& dayOffset, const SqlDateLiteral& literal = {});
QString ReplaceToday(const QString& sql, const SqlDateLiteral& literal = {});

// Hooks: an extra condition that passes what it is given, and the note of a day whose totals
// need recalculating (nothing to do in this program).
inline bool BoolResult(bool value) { return value; }
inline void MarkRecalcDate(bool, const QDate&) {}
