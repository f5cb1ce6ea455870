#pragma once

// What a control of the calendar window starts: the window describes its controls
// (KalenderFensterTeile), the core knows the commands and their rules.
enum class TKalenderBefehl {
    Keiner,
    Ansicht,        // wert: the view (0 day, 1 work week, 2 week)
    Zoom,           // fits the working hours into the planner's height while on
    Navigator,      // shows or hides the two-month calendar
    Mitarbeiter,    // the employee picker
    Farben,         // the project colours
    Optionen,
    CheckPausen,    // the pause check in the side panel or its dialog
    Bearbeiten,     // the selected cells in the entry dialog, a new entry of the default kind
    NeuerEintrag,   // wert: the kind the entry dialog opens with
    Abwesenheit,    // wert: the kind; written at once for one employee shown, else through the dialog
    Ganztaegig,     // wert: 1 vacation, 2 sickness
    Zeitraum,       // working time over a longer period
    Einfuegen,
    Titelzeile,     // the selected entry's caption bar on or off
    Eigenschaften,  // the selected entry in the entry dialog
    Loeschen,
    Kopieren,
    Tabelle,        // the selected entry's row on the grid page
};

// Whether the command works on the selected entry (without one it does nothing).
bool KalenderBefehlBrauchtEintrag(TKalenderBefehl befehl);

// What a view button's toggle comes to: another view, the current view's button pressed
// again (it stays pressed), or nothing.
enum class TKalenderAnsichtKnopf { Nichts, Wechseln, Halten };
TKalenderAnsichtKnopf KalenderAnsichtKnopf(int ansicht, int current, bool on);

// What a key on the planner starts: Return, Enter and Space (pressed) open the entry dialog on
// the selected cells, Delete (down) deletes the selected entry; else nothing.
TKalenderBefehl KalenderTaste(int key, bool down);
