#pragma once

#include "ControlDescription.h"
#include "OptionFields.h"

#include <QList>
#include <QPair>
#include <QString>

#include <vector>

// The sheets of the options dialog as control descriptions: every control with its object name,
// caption, cell in its box's grid and command, and the option field a control shows. A command
// is a TOptionAktion, its value the colour group of a "Standard" button; a picker's value is the
// TOptionWahl it opens and its buddy the edit its choice goes into.

// The picker a sheet's popup button opens.
enum class TOptionWahl { Keine, Datenbank, UrlaubProjekt, KrankProjekt, Region, Uhrzeit };

struct TOptionSheetControls {
    std::vector<TControlDescription> controls;  // boxes before the controls they hold
    QList<TControlValue> values;                // set once built: masks, widths, ranges, states
    QList<QPair<TOptionField, QString>> fields; // the object name of each field's control
    int stretchRow = -1;                        // the sheet's row that takes the room left
};

// The sheet of a tag (OptionSheetDefs); none for another tag and for the holidays' sheet, which
// is the holiday frame alone.
TOptionSheetControls OptionSheetControls(int tag);
constexpr int kHolidaySheetTag = 25;
// The object name of the sheet of a tag ("Sheet14").
QString OptionSheetName(int tag);
// The object name of the control that shows a field, over all sheets; empty for a field without
// control.
QString OptionFieldControl(TOptionField field);
