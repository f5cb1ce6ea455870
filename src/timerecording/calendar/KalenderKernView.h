#pragma once

#include "Global.h"
#include "KalenderKernCommands.h"
#include "KalenderQueries.h"
#include "KalenderRules.h"
#include "VroTypes.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include <array>

class TExtIniFile;

// The calendar's view (KalenderKernForm.cpp): the shown days and entries, the units, the
// window's kept state and the pause check's place.

// How the shown days look: their range, captions, the tool tips of the arrows, the selected
// position and the period's text.
struct TKalenderView {
    QDate firstDay;
    QDate lastDay;
    int positions = 1;
    QStringList captions;
    QString prevTip;
    QString nextTip;
    int selPos = 0;
    QString periodText;
};
// The shown days of the view (0 day, 1 work week, 2 week) around day.
TKalenderView KalenderView(const QDate& day, int ansicht);
// The day a planner arrow leads to: a day in the day view, else a week.
QDate KalenderStepDay(const QDate& day, int ansicht, bool forward);

// A stored entry as the planner shows it.
struct TKalenderShownItem {
    int pos = 0;
    int startMin = 0;
    int endMin = 0;
    bool captionVisible = false;
    QString caption;
    QString text;
};
// The stored row as the planner shows it among the days from firstDay.
TKalenderShownItem KalenderShownItem(const TKalenderRow& row, const QDate& firstDay, const TCalendarOptions& options);
// The time units the window offers, and the index of unit among them (0 when it is none).
QStringList KalenderUnits();
int KalenderUnitIndex(int unit);
// The unit of an offered text ("15 min"); 0 for none.
int KalenderUnitOf(const QString& text);

// The window's state in its section of the window's ini file.
struct TKalenderWindowState {
    bool zoom = true;
    QString aktProjekt;
    QString aktPrjBez;
    bool filterAuchKalender = false;
    bool checkPausenInSideBar = true;
    bool toolPanelHidden = false;
};
// The window's state of its section; the defaults where a key is missing.
TKalenderWindowState ReadKalenderWindowState(TExtIniFile& ini, const QString& section, const TKalenderWindowState& defaults);
void WriteKalenderWindowState(TExtIniFile& ini, const QString& section, const TKalenderWindowState& state);
// The pause check's mode (0 hidden, 1 in the side panel, 2 in its dialog) of its button.
int CheckPausenMode(bool on, bool inSideBar);
// What showing the pause check in a mode (0 hidden, 1 in the side panel, else in its dialog)
// does: the dialog closes (unless it shows there), the side panel's check goes (unless it shows
// there); hidden, the button is released, else pressed and shown.
struct TCheckPausenPlan {
    bool closeDialog = false;
    bool dropFrame = false;
    bool show = false;
    bool inSideBar = false;
};
TCheckPausenPlan CheckPausenPlan(int mode);
// The mode the pause check shows itself in while none is shown: switched on in the options and
// not hidden by the user; 0 none.
int CheckPausenAutoShow(bool shownOrUnable, bool hiddenByUser, bool inSideBar);
// The employees the pause check reads: the one shown alone, else the selection.
QString CheckPausenEmployees(const TEinUser& einUser, const QString& kalSelectedMa);
// Whether the month figure must be read anew for the selected day: one employee shown alone and
// another month than the one shown.
bool MonthSumStale(const TEinUser& einUser, const QDate& selectedDay, int shownMonth);
// The balloon of a stored entry; empty for none.
QString KalenderBalloon(const TKalenderRow* row);
// The line after a committed change that has the windows fensterName refresh, on this
// workstation and (with the server link) on the others; computer: this one's name.
QString KalenderRefreshLine(const QString& fensterName, const QString& computer);
// The id the grid page finds a shown entry by: a work time's; -1 for an absence (the grid shows
// work times only) or no entry.
int KalenderTabellenId(const TKalenderRow* row);
// The target rows of each shown day from firstDay by the weekdays' target hours.
QList<TActiveRows> ActiveRowsOfDays(const TCalendarOptions& options, const QDate& firstDay, int positions,
                                    const std::array<double, 7>& tagesStd, int unit);
// The colour behind a day's cells: weekend or holiday; -1 for a normal day.
int DayBackgroundColor(const TGlobal& global, const QDate& date, const QString& holiday);
// The employee choice of the picker: with own entries only the picker answers the user's name
// and the selection stays as it was; none chosen is all.
QString EmployeeChoice(const QString& current, const QString& selection, bool nurEigene);
