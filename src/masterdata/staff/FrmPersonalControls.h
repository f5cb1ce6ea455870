#pragma once

#include "ControlDescription.h"
#include "PersonalFelder.h"

#include <QList>
#include <QString>

#include <vector>

// A page of the employee window: its object name, title, and its controls in the order made,
// place 0 the page's grid, each group box the next place. A control's field is what it shows
// (TPersonalFeld; value: the weekday, month or rate value), its command what it starts
// (TPersonalBefehl); Kind::Own are the window's own: the hours boxes, the year, the histories and
// the picker buttons.
struct TPersonalPage {
    // Rechte and Adresse (not in the smaller editions): an empty tab, filled when first shown.
    enum class Late { No, Rechte, Adresse };
    QString objectName;
    QString title;
    bool shown = true;
    std::vector<TControlDescription> controls;
    int stretchRow = -1;     // the row that takes the room left
    int stretchColumn = -1;  // the column that takes the room left across
    Late late = Late::No;
};

// The pages "Allgemein", "Arbeitszeit" and "Gehalt/Stundensatz" in their order; optZandrik shows
// the overtime choice of a rate.
std::vector<TPersonalPage> PersonalPages(bool optZandrik);
// The pages after them, built when first shown: none in the smaller editions.
std::vector<TPersonalPage> PersonalLatePages(bool smallEdition);

// The splitter's sizes from its stored left width (none stored or none left: empty, the sizes
// stay); the pages keep at least 100 pixels of the total.
QList<int> PersonalSplitSizes(int stored, int total);

// The default width of a grid column the old layout puts back (PersonalStandardSpalten), by
// its field; 0 for others.
int PersonalColumnWidth(const QString& field);

inline TPersonalFeld PersonalFeldOf(const TControlDescription& c) { return TPersonalFeld(c.field); }
inline TPersonalBefehl PersonalBefehlOf(const TControlDescription& c) { return TPersonalBefehl(c.command); }
