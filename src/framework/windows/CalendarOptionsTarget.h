#pragma once

class QObject;
class QString;

// What the main window asks of an open calendar window: the options command after the options
// changed, and the messages meant for the calendar. The calendar implements it; the main window
// finds it by dynamic_cast on the open "FrmKlnd".
class TCalendarOptionsTarget {
public:
    virtual ~TCalendarOptionsTarget() = default;
    virtual void FontEinlesen() = 0;      // reads its fonts from "Fonts.ini" and reloads
    virtual void ReloadCalendar() = 0;    // colours or project colours changed
    virtual void RefreshDisplay() = 0;    // drawing options changed
    virtual void SetCalLog(bool on) = 0;  // the time-entry log follows the option
    // Another window selected a project: the calendar's link to the project follows.
    virtual void ProjectLinkChanged(QObject* sender, const QString& PrjNr, const QString& PrjBez) = 0;
    // 0 hides the pause check, 1 shows it in the side panel, 2 in its dialog.
    virtual void ShowKalenderCheckPausen(int ShowMode) = 0;
};
