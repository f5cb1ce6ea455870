#pragma once

#include <QString>

// The customer option's gross order sum: the order sum with the surcharge "Nebenkost" and the
// tax "MwSt" (percentages from the project's stored parameters, none counting as 0) written
// into the parameter with field name "AsumBrutto". Nothing happens unless all three
// parameters are defined. Returns whether it was written.
bool PrjBruttoSummeSpeichern(const QString& prjNr);
