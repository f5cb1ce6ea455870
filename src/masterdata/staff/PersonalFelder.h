#pragma once

#include <QString>

#include <vector>

// The fields and commands of the employee window's pages by typed ids, and the edits of the
// page "Allgemein" as the core knows them.

// The picker a button or the grid's button opens; Leer: a button that opens nothing.
enum class TPersonalPicker { Keiner, Leer, Region, Gruppe, EintrDat, AustrDat, Typ, Ueberst };

// What a control of the pages shows or edits: the edits of the page "Allgemein" and the
// overtime choice, the hours boxes (the weekday, month or rate value by index beside it), the
// year, its sum, the histories.
enum class TPersonalFeld {
    Keins, Nr, Name, Kuerzel, Region, EintrDat, AustrDat, WindowsUser, Gruppe, Typ, PersGrpZeit, UeberstIncl,
    Tag, Monat, UrlaubStd, Satz, Jahr, Summe, UrlaubErmitteln, WochenHistorie, SatzHistorie
};
// What a button of the pages starts (Waehlen: a picker button beside its edit).
enum class TPersonalBefehl { Keiner, Waehlen, Hilfe, Standardwerte, AlsStandard, SollGenerieren, Ueberstunden, Passwort };

// An edit of the page "Allgemein", in the order shown.
struct TPersonalEingabe {
    enum class Art {
        Text,     // the typed text goes into field
        Datum,    // the typed date goes into field (PersonalDatumEingabe)
        Auswahl,  // read only: set by its picker
    };
    TPersonalFeld id = TPersonalFeld::Keins;
    QString caption;
    QString field;
    int maxLength = 0;  // the column's; 0: none
    Art art = Art::Text;
    TPersonalPicker picker = TPersonalPicker::Keiner;
    QString hilfe;      // the help button's text; empty: no help button
    bool shown = true;  // the cost group, the type and the person group belong to other editions
};
std::vector<TPersonalEingabe> PersonalEingaben();
