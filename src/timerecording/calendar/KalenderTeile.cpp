/*
 * Maps the calendar's commands, view buttons and keys to decisions without touching any widget, so
 * the caller acts on the returned value.
 */
#include "KalenderTeile.h"

#include <Qt>

using B = TKalenderBefehl;

bool KalenderBefehlBrauchtEintrag(TKalenderBefehl befehl)
{
    return befehl == B::Titelzeile || befehl == B::Eigenschaften || befehl == B::Loeschen || befehl == B::Kopieren;
}

TKalenderAnsichtKnopf KalenderAnsichtKnopf(int ansicht, int current, bool on)
{
    if (on && ansicht != current)
        return TKalenderAnsichtKnopf::Wechseln;
    // With view 1 current, releasing button 1 gives Halten, pressing button 2 gives Wechseln.
    if (!on && ansicht == current)
        return TKalenderAnsichtKnopf::Halten;
    return TKalenderAnsichtKnopf::Nichts;
}

TKalenderBefehl KalenderTaste(int key, bool down)
{
    if (down)
        return key == Qt::Key_Delete ? B::Loeschen : B::Keiner;
    return key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space ? B::Bearbeiten : B::Keiner;
}
