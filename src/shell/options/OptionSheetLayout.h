#pragma once

#include <QString>
#include <QStringList>

#include <vector>

// What the sheets of the options dialog hold, without widgets: every control with its object
// name (the one its option row names), caption, place in its box's grid, picker and command.
// The dialog builds the controls from it and runs the commands.

enum class TOptionTeilArt {
    Label,     // plain text, word-wrapped
    Check,
    Edit,
    Spin,
    Combo,
    Radios,    // a titled box of radio buttons (text: title, items: captions, names: their names)
    Group,     // a titled box whose grid the parts with in = its index fill
    Color,
    Font,
    Button,
    Picker,    // the "..." button beside the edit buddy; its choice goes into that edit
    Arrow,     // a small arrow button (up for PauseHoch, down for PauseRunter)
    List,
    Memo,      // read only
    Progress,  // disabled until a run starts
    Holidays,  // the holidays page
};

// The picker a Picker part opens.
enum class TOptionWahl { Keine, Datenbank, Projekt, Region, Uhrzeit };

// What a part starts when clicked (buttons) or toggled (check boxes and radios).
enum class TOptionAktion {
    Keine,
    NeueDatenbank,   // the main window creates a database
    Freigaben,       // the enabled controls follow the values
    SchriftGewaehlt, // a font button was clicked
    PauseHoch,       // the pause duration a quarter hour longer
    PauseRunter,     // ... shorter
    ProjektFarben,   // the project colours dialog
    StandardFarben,  // a group's colours back to the program's
    WartungStart,
    WartungStop,
    Datenordner,     // the folder of the active database
    Protokoll,       // the calendar log file
};

struct TOptionTeil {
    TOptionTeilArt art = TOptionTeilArt::Label;
    QString name;        // object name; empty for a label or a plain box
    QString text;        // caption, title or label text ("&" marks the shortcut)
    QString accessible;  // empty: the text without "&"
    int row = 0, col = 0, rowSpan = 1, colSpan = 1;
    int in = -1;         // the index of the box (Group or Radios) it sits in; -1: the sheet
    QStringList items;   // a combo's entries, a radio box's captions
    QStringList names;   // a radio box's button names
    int checked = -1;    // a radio box's button checked at first
    QString buddy;       // a picker's edit
    TOptionWahl wahl = TOptionWahl::Keine;
    QString filter;      // a project picker's filter
    TOptionAktion aktion = TOptionAktion::Keine;
    QString mask;        // an edit's input mask
    bool narrow = false; // an edit of a time or a duration
    bool left = false;   // aligned left in its cell
    bool enabled = true;
    bool styles = false; // a combo of the program's styles (filled by the dialog)
    int maximum = 0;     // a spin box's upper bound (0: none)
};

struct TOptionSheetLayout {
    int tag = 0;
    std::vector<TOptionTeil> teile;  // boxes before the parts they hold
    int stretchRow = -1;             // the sheet's row that takes the room left
};

// The sheet of a tag (OptionSheetDefs); an empty one for another tag.
const TOptionSheetLayout& OptionSheetLayoutOf(int tag);
// The object name of the sheet of a tag ("Sheet14").
QString OptionSheetName(int tag);
