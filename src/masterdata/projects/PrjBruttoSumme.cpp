#include "PrjBruttoSumme.h"

#include "ParamGridRules.h"
#include "ProjektKern.h"

bool PrjBruttoSummeSpeichern(const QString& prjNr)
{
    // stored texts are read as the parameter grid reads a typed percentage
    return PrjBruttoSummeSchreiben(prjNr, ParamTextToFloat);
}
