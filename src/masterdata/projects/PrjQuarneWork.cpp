#include "PrjQuarneWork.h"

namespace {

const QString kQuarneErledigt = QStringLiteral("Erledigt");

}  // namespace

bool QuarneAbschlAusStatus(const QString& gridStatus, const QString& gespeichert, bool& abgeschlossen)
{
    if (gridStatus == gespeichert)
        return false;
    abgeschlossen = gridStatus == kQuarneErledigt;
    return true;
}

QString QuarneStatusNachAbschl(bool abgeschlossen, const QString& status)
{
    if (abgeschlossen)
        return status == kQuarneErledigt ? QString() : kQuarneErledigt;
    return status == kQuarneErledigt ? QStringLiteral("Aktiv") : QString();
}
