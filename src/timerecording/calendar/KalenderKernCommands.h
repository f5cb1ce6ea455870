#pragma once

#include "KalenderRules.h"
#include "PlannerItemRules.h"
#include "VroTypes.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <array>
#include <exception>

// The calendar core's rules, queries and commands (KalenderKern.cpp): the window's rights, the
// status line, the roads an entry takes and the texts of their errors.

// The window's rights: the read and write filters of its rows and of the projects.
struct TKalenderRechte {
    QString filterR;
    QString filterW;
    QString prjFilterR;
    QString prjFilterW;
};

// The employee data the status line and the holidays need.
struct TKalenderStatusInput {
    TEinUser einUser;
    QString user;  // the logged-in user, for the totals when one employee is not shown alone
    TCalShowStatusLine mode = cslNone;
    QDate firstDay;
    int positions = 0;
    QDate month;  // the month of the selected day
};

// The texts below the planner and the target hours of the shown weekdays.
struct TKalenderStatus {
    std::array<double, 7> tagesStd{};  // by weekday index, 0 Monday
    TStatusLine line;
    QString monthLabel;
    QString monthSum;
    QStringList errors;  // failed reads, each as one error box
};

// The road an entry takes into the tables: a refusal says in that road's words what could not
// be done (the entry dialog names its own fields).
enum class TKalenderRoad { Dialog, Move, Resize, Paste, Absence, FullDay };

// A move or resize may be refused, allowed, or allowed without a Ctrl copy.
enum class TMovePermit { Refused, Allowed, NoCopy };

// The message of an exception as the calendar shows it, without the exception's class.
QString KalenderErrorText(const std::exception& e);
// "Klasse: Meldung" of an exception, as the calendar's log keeps it.
QString KalenderLogText(const std::exception& e);
// A time the clock skips (text 14020 of CheckClockTimes) in the words of the road that was
// refused; on the entry dialog's road the text naming the dialog's field.
QString KalenderClockRefusal(TKalenderRoad road, const TEntryInputResult& skipped);
// A failed save of a move, paste or series: the rule's own text, else the error named.
QString KalenderSaveErrorText(const std::exception& e);
