#pragma once

#include "Global.h"
#include "ItemData.h"
#include "SqlExec.h"
#include "VroTypes.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <array>

class TSollIstStdList;

// Rules of the working-time calendar window, free of widgets.

// Who is shown alone: the logged-in user with "own entries only"; else the one KUERZEL of the
// read rights filter; else the one name of the employee selection ('AB').
struct TEinUser {
    bool nurEinUser = false;
    QString einUser;
};
TEinUser EinUserRule(bool nurEigeneZeiten, const QString& user, const QString& rechteFilterR,
                     const QString& kalSelectedMa);
// The short names of a selection "('AB','CD')"; empty for "*", "()" and "".
QStringList SelectedKuerzel(const QString& kalSelectedMa);

// The employee condition of the entry query with bound names: none for all ("*"), a false
// condition when nobody is selected.
struct TKuerzelCondition {
    QString sql;  // empty: no condition
    SqlBinds binds;
};
TKuerzelCondition KuerzelCondition(bool nurEigeneZeiten, const QString& user, const QString& kalSelectedMa);

// 0 day, 1 work week, 2 week.
int PositionsOfView(int ansicht);
// The first day shown: the day itself, or the Monday before in the week views.
QDate FirstDayOfView(const QDate& day, int ansicht);
// "KW" + ISO week + ": " + first + " - " + last in the week views, else the day.
QString PeriodText(const QDate& firstDay, const QDate& lastDay, int ansicht);
// Weekday text + ", " + the date, with the holiday name on a second line.
QString HeaderCaption(const QDate& date, const QString& holiday = {});

// Rows of the working hours of a day: from the start hour to start + target + break.
struct TActiveRows {
    int start = 0;
    int end = 0;
};
TActiveRows ActiveRows(const TCalendarOptions& options, const QDate& date, double sollStd, int kalenderUnit);
// Index 0 Monday, 6 Sunday.
int WeekdayIndex(const QDate& date);

// "4,00 Std. 08:00 - 12:00" and the shorter forms; hours are the worked hours.
QString ItemCaption(TCalItemTitle mode, double startTime, double endTime, double pauseStd);
// The balloon hint: the kind of an absence, or the pause of a work entry.
QString ItemBalloon(TZeitTyp typ, double pauseStd);
// The bold title of an entry: the kind of an absence, else the project number.
QString ItemTitle(TZeitTyp typ, const QString& prjNr);

// "actual von target" with two decimals.
QString SollIstText(double ist, double soll);

// The texts below the planner.
struct TStatusLine {
    QString gesamtStd;          // lbGesamtStd
    QString wochenStd;          // lbWochenStd
    QStringList footer;         // one per position
};
TStatusLine StatusLineTexts(TCalShowStatusLine mode, const TEinUser& einUser, const QDate& firstDay,
                            int positions, const TSollIstStdList& list);
// lbMonatStdTxt and lbMonatStd.
QString MonthLabelText(const QDate& month);
QString MonthSumText(bool nurEinUser, double sum, double soll);

// Text 5325 or 5326 when a selection of rows lies after midnight or crosses it, else 0.
int SelectionMidnightText(int beginRow, int endRow, int kalenderUnit);

// The background of a day's cells: a day that is no working day is a weekend, a working day
// with a holiday name a holiday when holidays are shown (ShowKalHoliday > 0).
enum class TDayBackground { Normal, Weekend, Holiday };
TDayBackground DayBackground(const TCalendarOptions& options, const QDate& date, const QString& holiday,
                             int showKalHoliday);

// Minutes of the day that the pause band of a work entry covers: from its pause start, kept
// inside the entry, or in the middle of the entry when no start is set. Empty without a pause.
struct TPauseBand {
    int startMin = 0;
    int endMin = 0;
    bool isEmpty() const { return endMin <= startMin; }
};
TPauseBand PauseBandOf(double startTime, double endTime, double pauseStd, double pauseStartTime);

// Colours of an entry as colour integers: the fill from color to colorTo (-1: none) and the
// colour of its pause band. With project colours a work entry runs from its project's colour
// (white while it has none, 0) and an absence is white; without them a work entry is white and an absence takes the colour
// of its kind.
struct TItemColors {
    int color = 0xFFFFFF;
    int colorTo = -1;
    int band = 0;
};
TItemColors ItemColors(const TGlobalColors& colors, TZeitTyp typ, int prjColor);

// The calendar's settings of the user settings file [Interface], with their defaults.
struct TKalenderSettings {
    int kalenderUnit = 15;
    int kalenderAnsicht = 1;
    bool onlyOwnTimeKal = true;
    QString kalSelectedMa = QStringLiteral("*");
};
// Values out of range fall back to the defaults; a database-wide unit replaces the user's.
TKalenderSettings CheckedKalenderSettings(TKalenderSettings s, const TCalendarOptions& options);

// The font of the entries from "Fonts.ini" [Kalender].
struct TKalenderFont {
    QString name = QStringLiteral("Tahoma");
    int size = 8;
    int style = 0;  // 1 bold, 2 italic, 4 underline, 8 strike-out
};

// The condition on KUERZEL taken out of the read rights filter, "(KUERZEL='AB')", for the
// employee picker; empty when the filter names KUERZEL not exactly once.
QString KuerzelFilterOf(const QString& rechteFilterR);

// The values of an entry in the log's lines: date, hours with 2 decimals, project, short name.
QString EntryLogText(const QDate& day, const TItemData& item);

// The status line's mode: cslExt becomes cslSingle for a restricted right on the reports area.
TCalShowStatusLine StatusLineMode(TCalShowStatusLine option, bool rightRestricted);

// The column of the entry query that a filter-bar field stands for in the query of a table:
// the employee's short name from Kostenstellen, the rest from the table itself. Empty where
// the table has no such column (absences have no special service or task): the condition is
// left out there, so it never hides absences.
QString KalenderFilterColumn(bool zeiten, const QString& field);
