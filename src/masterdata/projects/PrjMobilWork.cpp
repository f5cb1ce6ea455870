/*
 * Turns a change to a project into the list of pushes it calls for, without sending anything. With
 * synchronisation off each function gives an empty list.
 */
#include "PrjMobilWork.h"

#include "PrjPostWork.h"

TPrjMobilPushes PrjMobilNachPost(bool syncOn, const QString& altNr, const QString& neuNr, const QString& bezAlt,
                                 const QString& bezNeu)
{
    // The insert marker as old number means a new row, which PrjMobilNeu covers.
    if (altNr == QLatin1String(PrjNrInsertMarker) || bezNeu == bezAlt || !syncOn)
        return {};
    return {{TPrjMobilPush::Art::Projekt, neuNr, bezNeu}};
}

TPrjMobilPushes PrjMobilNeu(bool syncOn, const QString& prjNr, const QString& bez)
{
    if (!syncOn)
        return {};
    return {{TPrjMobilPush::Art::Projekt, prjNr, bez}, {TPrjMobilPush::Art::Teilleistungen, prjNr, {}}};
}

TPrjMobilPushes PrjMobilGeloescht(bool syncOn, const QString& prjNr)
{
    if (!syncOn)
        return {};
    return {{TPrjMobilPush::Art::ProjektLoeschen, prjNr, {}}, {TPrjMobilPush::Art::TeilleistungenLoeschen, prjNr, {}}};
}
