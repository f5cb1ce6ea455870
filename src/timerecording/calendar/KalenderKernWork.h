#pragma once

#include "KalenderQueries.h"
#include "KalenderRules.h"
#include "Outcome.h"

#include <QDate>
#include <QList>
#include <QPair>
#include <QString>

class TFilterField;

// The calendar core's reads (KalenderKernWork.cpp): the shown entries, the full day's project,
// what a committed change tells, the settings and font files and the filter dialog's fields.

// The special projects of a full day of vacation (code 1) or sickness (2) that the tree holds:
// one is prjNr, several are choices to ask; none refuses with info 10410, a failed read with
// its text.
struct TKalenderSonder {
    QString prjNr;
    QList<QPair<QString, QString>> choices;  // number and name
    TOutcome outcome;
};

// What the window tells others after a committed change (besides the refresh of the windows
// and the count of unsent times, which always go out).
struct TKalenderAfterCommit {
    bool projectLink = false;  // the current project to the linked windows
    bool reloadHours = false;  // the hours overview sums again
};

// What the entry query of the shown days needs beside the window's rights.
struct TKalenderLoadInput {
    QDate firstDay;
    QDate lastDay;
    bool nurEigene = true;
    QString user;
    QString selectedMa;
    TKalenderFilters filters;
};

// The calendar's settings of the user settings file, unit the default of the unit; checked.
TKalenderSettings ReadKalenderSettings(int unit);
// Writes them (the unit only while the database sets none); a failure is logged as a warning.
void SaveKalenderSettings(const TKalenderSettings& s);
// The entries' font of the fonts file [Kalender]; the defaults where it is missing or unreadable.
TKalenderFont ReadKalenderFont(const QString& file);
// Field nr (1 to KalenderFilterFieldCount) of the calendar's filter dialog; null outside.
TFilterField* KalenderFilterField(int nr);
constexpr int KalenderFilterFieldCount = 8;
