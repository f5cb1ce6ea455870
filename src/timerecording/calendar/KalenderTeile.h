#pragma once

#include <QList>
#include <QString>
#include <QVariant>

#include <cstddef>
#include <vector>

// What a control of the calendar window starts.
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

// A control of the calendar window, without widgets: what it is, its names and caption, the
// box or menu it goes into, its state at the start and what it starts. The window builds it.
// Every member has an initializer: GCC warns of a designated list that leaves out one without.
struct TKalenderTeil {
    enum class Art {
        Werkzeug,  // a tool button; its caption is its hint and accessible name too
        Label,     // buddy: the name of the control it names
        Eingabe,   // a line edit
        Auswahl,   // a combo box
        Dehnung,   // the stretch of its box
        Eintrag,   // an entry of the area's menu
        Trenner,   // a separator of the area's menu
    };
    Art art = Art::Label;
    QString name{};        // object name; empty: none
    QString text{};        // caption
    QString accessible{};  // empty: none set
    QString buddy{};
    int zeile = 0;       // the box of the area it goes into, from the top
    int folge = 0;       // the order controls are made in, which the focus follows
    TKalenderBefehl befehl = TKalenderBefehl::Keiner;
    int wert = 0;
    bool pruefbar = false, geprueft = false;
    bool nurKlick = false;  // a checkable button the window sets too: the user's click alone starts it
    bool verborgen = false;
    bool nurLesen = false;
};

// Where the window builds a list of parts: the two bars above the planner (the views and
// commands; the period and the time unit), the totals below it, and the planner's menus on
// empty cells and on an entry.
enum class TKalenderBereich { Leisten, Summen, ZellenMenue, EintragMenue };

// The parts of an area in the order of their boxes or menu.
std::vector<TKalenderTeil> KalenderTeile(TKalenderBereich bereich);
// The indexes of the parts in the order they are made.
std::vector<std::size_t> KalenderTeilFolge(const std::vector<TKalenderTeil>& teile);
// Whether the command works on the selected entry (without one it does nothing).
bool KalenderBefehlBrauchtEintrag(TKalenderBefehl befehl);

// What a view button's toggle comes to: another view, the current view's button pressed
// again (it stays pressed), or nothing.
enum class TKalenderAnsichtKnopf { Nichts, Wechseln, Halten };
TKalenderAnsichtKnopf KalenderAnsichtKnopf(int ansicht, int current, bool on);

// A property the core sets on a described part: the part's name, the property, its value.
struct TKalenderTeilWert {
    QString name;
    const char* eigenschaft = "";
    QVariant wert;
};
// The view's buttons, the one of the view pressed, and the period's text.
QList<TKalenderTeilWert> KalenderAnsichtWerte(int ansicht, const QString& periodText);
// The pause check's button: shown from the moment the check shows, pressed while it shows.
QList<TKalenderTeilWert> CheckPausenKnopfWerte(bool show);
// What a key on the planner starts: Return, Enter and Space (pressed) open the entry dialog on
// the selected cells, Delete (down) deletes the selected entry; else nothing.
TKalenderBefehl KalenderTaste(int key, bool down);
