#pragma once

// What the options command asks of an open calendar window after the options changed. The
// calendar implements it; the main window finds it by dynamic_cast on the open "FrmKlnd".
class TCalendarOptionsTarget {
public:
    virtual ~TCalendarOptionsTarget() = default;
    virtual void FontEinlesen() = 0;      // reads its fonts from "Fonts.ini" and reloads
    virtual void ReloadCalendar() = 0;    // colours or project colours changed
    virtual void RefreshDisplay() = 0;    // drawing options changed
    virtual void SetCalLog(bool on) = 0;  // the time-entry log follows the option
};
