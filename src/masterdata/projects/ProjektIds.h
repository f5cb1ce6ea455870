#pragma once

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

// What the project window shows or edits that its core names: the labels above the details,
// the record's fields, the special function's groups and the search options.
enum class TProjektFeld {
    Keins,
    KopfNummer,  // the labels of the page "Allgemein"
    KopfBezeichnung,
    KopfSumme,
    Nummer,  // the record's form
    Bezeichnung,
    Abgeschlossen,
    Gesperrt,
    Sonder,           // the special function of the tree's project
    SonderDatensatz,  // the special function of the grid's record
    SuchAnfang,       // the search options
    SuchGanz,
    Unterprojekte,
};
