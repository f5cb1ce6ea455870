#pragma once

#include <QString>

#include <vector>

// What a control of the project window starts.
enum class TProjektBefehl {
    Keiner,
    NeuesProjekt,
    NeuesUnterprojekt,
    Loeschen,
    Aktualisieren,
    Speichern,
    Abbrechen,
    Ordner,
    Duplizieren,
    EbeneHoeher,
    EbeneTiefer,
    Verschieben,
    Ansicht,  // wert: the view mode
    Suchart,  // one of the search options changed
    SucheBeenden,
    SpaltenBearbeiten,
    SpaltenZuruecksetzen,
    HinweisSchliessen,
    Berechnen,
    ParamBearbeiten,    // asks, closes the window and opens the parameters' reports
    Uebernehmen,        // takes the parameters over
    EigenesFenster,     // the partial services in their own window
    Sonder,             // wert: the special function chosen on the page
    SonderDatensatz,    // wert: the special function chosen for the grid's record
};

// A control of the project window, without widgets: what it is, its names and caption, where it
// goes, what it starts and what the read-only right does to it. The window builds it.
struct TProjektTeil {
    enum class Art {
        Zeile,     // a box row in its container
        Leiste,    // a plain widget holding a box row
        Tafel,     // a plain widget holding a box column
        Spalte,    // a box column in its container
        Form,      // a form; its parts are rows with zeile as the label
        Label,
        Eingabe,   // a line edit
        Auswahl,   // a combo box
        Haken,     // a check box
        Knopf,     // a push button
        Werkzeug,  // a tool button
        Menue,     // a menu; in a tool button: the button's instant popup, else the window's
        Eintrag,   // an entry of its menu
        Trenner,   // a separator of its menu
        Dehnung,   // the stretch of its box
        Reiter,    // a page (a box column) of its tab widget, text the tab's title
        Gruppe,    // a titled box holding a box column; pruefbar: it rolls out when checked
        Radio,
        Sonder,    // the special functions as radio buttons (the button ids are the stored values)
        Eigen,     // a frame the window makes itself; in a tab widget a tab of its own
    };
    // The standard picture a tool button shows instead of its caption (the caption is the hint).
    enum class Bild { Keins, Datei, Papierkorb, Neuladen, Speichern, Ordner };

    Art art = Art::Label;
    QString key;         // how other parts and the window find it
    QString name;        // object name; empty: none
    QString text;        // caption
    QString accessible;  // empty: none set
    QString in;          // key of its container; empty: the root it is built into
    QString nach;        // insert it right after this part of its box; empty: see pos
    int pos = -1;        // -1: at the end; -2: before the box's last item (its stretch); else the index
    int stretch = 0;
    int rand = -1;       // Leiste, Tafel: the box's margins; -1: the style's
    QString zeile;       // in a form: the row's label
    QString hinweis;     // tool tip
    TProjektBefehl befehl = TProjektBefehl::Keiner;
    int wert = 0;
    Bild bild = Bild::Keins;
    bool verborgen = false;
    bool pruefbar = false, geprueft = false;
    bool suchart = false;  // an entry of the exclusive search kind
    bool schreibt = false; // locked (read-only edit, else disabled) under the read-only right
    bool umbruch = false;  // a label wrapping its words
    bool rechts = false;   // aligned to the right of its box
    int maxLaenge = 0;

    // The index it takes in its box of anzahl items: right after its nach part (at nachIndex;
    // -1 when the box lacks it: at the start), before the box's last item (pos -2), else pos.
    int Stelle(int nachIndex, int anzahl) const;
};

// Where the window builds a list of parts, in the order the window builds them.
enum class TProjektBereich {
    Baum,          // the tree's panel above the tree: search, the bar of commands, the state
    Spaltenhinweis, // below them: the hint how to edit the columns, and the headers' menu
    Knoten,        // the bar's folder command and pictures, the nodes' menu
    Allgemein,     // the labels of the page "Allgemein"
    Brutto,        // the gross order sum row on "Allgemein"
    Datensatz,     // the record's form on "Allgemein" and the bar's cancel
    Seiten,        // the details' pages after "Allgemein" (in "Details") and the grid record's pages
};

std::vector<TProjektTeil> ProjektTeile(TProjektBereich bereich);
