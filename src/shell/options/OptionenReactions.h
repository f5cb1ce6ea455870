#pragma once

#include "Global.h"

#include <QString>

// What the options command remembers before the dialog and compares afterwards.
struct TOptionenSnapshot {
    QString database;
    int color = 0;
    quint16 tcpPort = 0, udpPort = 0, remotePort = 0, adminPort = 0;
    TPrjSortParams sort;
    int kalAusserhalb = 0, kalWeekend = 0, kalHoliday = 0, kalPausen = 0, kalUeberst = 0, kalSonst = 0;
    bool usePrjColors = true;
    int datWinC2 = 0, datWinC2Text = 0;
    bool useAlternateColor = false;
    QString menuStyle;
    QString serverHost;
    QString langCode;
};
// From the option objects (Global() must exist).
TOptionenSnapshot TakeOptionenSnapshot();

// What the dialog reports besides the option objects.
struct TOptionenOutcome {
    bool ok = false;
    bool fontChanged = false;
    bool calRefresh = false;       // CalRefresherf
    bool holidaysChanged = false;  // the holiday frame changed its rules
};

// The main window's side of the reactions; the calendar's part goes through CalendarOpen().
class TOptionenOpener {
public:
    virtual ~TOptionenOpener() = default;
    virtual void ReopenDatabase() = 0;                 // OpenDatabase with login
    virtual bool AskYesNo(int textNumber) = 0;             // true: Yes
    virtual void EndProgram() = 0;
    virtual void ShowText(int textNumber) = 0;
    virtual void SaveSortNumbers() = 0;                // sort numbers to the database, tree reloads
    virtual bool CalendarOpen() const = 0;
    virtual void CalendarReadFonts() = 0;              // FontEinlesen and reload
    virtual void CalendarReload() = 0;
    virtual void CalendarRefresh() = 0;
    virtual void CalendarSetLog(bool on) = 0;
    virtual void RefreshDataWindowColors() = 0;
    virtual void ApplyMenuStyle() = 0;
    virtual void SwitchLanguage(const QString& code) = 0;  // localizer and language texts
    virtual void ShowSollStunden() = 0;                // all months, all employees, modal
};

// The reactions after the options dialog closed (OK or not), compared with before.
void ReactToOptions(const TOptionenSnapshot& before, const TOptionenSnapshot& after, const TOptionenOutcome& outcome,
                    TOptionenOpener& opener);
