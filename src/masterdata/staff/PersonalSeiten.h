#pragma once

#include "PersonalKern.h"

#include <QString>
#include <QStringList>
#include <QVariant>

#include <optional>
#include <utility>
#include <vector>

class QSqlDatabase;

// A control of the employee window's pages "Allgemein", "Arbeitszeit" and "Gehalt/Stundensatz",
// without widgets: its name, caption, place in its box's grid, what it shows and starts, and
// what the read-only right does to it. The window builds the pages from it.
struct TPersonalTeil {
    enum class Art {
        Gruppe,    // a titled box whose grid the parts with in = its index fill
        Label,
        Eingabe,   // a line edit of the record (eingabe: its field and kind)
        Wahl,      // the picker button beside the edit buddy
        Hilfe,     // a "?" button showing text
        Stunden,   // an hours box
        Jahr,      // the shown year of target hours
        Summe,     // the year's sum
        Knopf,
        Haken,
        Historie,  // the entries of the weekly hours (wert Tag) or of the rates (wert Satz)
    };
    // What an hours box (or a weekday's label) shows.
    enum class Wert { Keiner, Tag, Monat, Urlaub, Satz };
    enum class Aktion { Keine, Standardwerte, AlsStandard, SollGenerieren, Ueberstunden, Passwort };
    // What the read-only right (1) does to it.
    enum class Gesperrt { Nein, NurLesen, Aus, Verborgen };

    Art art = Art::Label;
    QString name;
    QString text;
    QString accessible;  // empty: the text
    int row = 0, col = 0, rowSpan = 1, colSpan = 1;
    int in = -1;  // the index of its box; -1: the page
    bool shown = true;
    double minimum = 0.0;
    double maximum = 9999.99;
    Wert wert = Wert::Keiner;
    int index = 0;  // the weekday, month or rate value (0 hours, 1 salary, 2 social charges, 3 holiday)
    QString feld;   // the history field a change marks ("Std1", "StdSatz"; empty: the entry)
    Aktion aktion = Aktion::Keine;
    Gesperrt gesperrt = Gesperrt::Nein;
    bool nurWoche = false;     // hidden while the weekly entry is one value for every day
    bool ruhend = false;       // usable only while no record is edited (and the right writes)
    TPersonalEingabe eingabe;  // Eingabe and Wahl: the edit's field, kind and picker
    QString buddy;             // Wahl: its edit
};

struct TPersonalSeite {
    // Rechte and Adresse (not in the smaller editions): an empty tab, filled when first shown.
    enum class Spaet { Nein, Rechte, Adresse };
    QString name;   // object name
    QString title;
    bool shown = true;
    std::vector<TPersonalTeil> teile;  // boxes before their parts
    int stretchRow = -1;               // the row that takes the room left
    int stretchColumn = -1;            // the column that takes the room left across
    Spaet spaet = Spaet::Nein;
};

// The three pages in their order; optZandrik shows the overtime choice of a rate.
std::vector<TPersonalSeite> PersonalSeiten(bool optZandrik);
// The pages after them, built when first shown: none in the smaller editions.
std::vector<TPersonalSeite> PersonalSpaeteSeiten(bool smallEdition);

// The edits of the page "Allgemein" by object name, with the text each shows of the record.
std::vector<std::pair<QString, QString>> PersonalAnzeigeTexte(const TPersonalAnzeige& a);

// The window's table: the calculated fields (the type's and the overtime choice's texts).
void PersonalRechenfelder(TMemTable& table);
// The grid's columns whose button opens a picker; the overtime choice with OptZandrik only.
QStringList PersonalPickerSpalten(bool optZandrik);
// A failed post: the row's ID cleared where it went with the rollback, the fields back to
// their values before the edit (the table's events are off meanwhile: the caller's part).
void PersonalPostZuruecknehmen(TMemTable& table, int row, const TPersonalPostOutcome& o);
// The same for the row the post wrote.
void PersonalPostZuruecknehmen(TMemTable& table, const TPersonalPostOutcome& o);

// Where a picker's choice goes: the edit it starts on and that shows the choice, and the
// record's field. Text: an empty choice changes nothing, else the text goes into the field;
// Datum: the edit takes the date (empty clears it) as typed; Index: the type's number goes into
// the field, its text into the edit; Ueberstunden: the rate entry's overtime choice.
struct TPersonalWahl {
    enum class Art { Keine, Text, Datum, Index, Ueberstunden };
    QString edit;
    QString field;
    Art art = Art::Keine;
};
TPersonalWahl PersonalWahl(TPersonalPicker picker);

// What closing a picker (chosen: closed with OK) does with its choice: nothing for a cancel,
// a type picker without an entry or an empty choice of a text; else the edit shows the text
// first (not a type's number), then the choice goes on as wahl.art says, wert the field's
// new value for a text or a type.
struct TPersonalWahlFolge {
    bool weiter = false;
    std::optional<QString> editText;
    QVariant wert;
};
TPersonalWahlFolge PersonalWahlFolge(const TPersonalWahl& wahl, bool chosen, const QString& result, int index);

// What a picker button opens: its form (none: nothing, as the cost groups' picker where the
// database has no cost groups), a list's entries, the region whose holidays a calendar shows,
// and where the choice goes.
struct TPersonalPickerPlan {
    enum class Form { Keine, Region, Gruppe, Kalender, Liste, Ueberstunden };
    Form form = Form::Keine;
    QStringList eintraege;
    QString region;
    TPersonalWahl wahl;
};
TPersonalPickerPlan PersonalPickerPlan(TPersonalPicker picker, const QSqlDatabase& db);
