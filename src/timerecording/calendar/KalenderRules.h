#pragma once

#include "Global.h"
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

// Pixels per row and the first row shown with zoom on; 24 pixels and no change with zoom off.
struct TZoom {
    int scale = 24;
    int topRow = -1;  // -1: keep
};
TZoom ZoomToFit(bool zoom, int plannerHeight, int headerHeight, int footerHeight, double zoomStart,
                double zoomEnd, int kalenderUnit);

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
