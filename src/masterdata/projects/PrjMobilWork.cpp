#include "PrjMobilWork.h"

#include "ConnectionFactory.h"
#include "Pellix.h"
#include "PrjPostWork.h"
#include <QSqlDatabase>

TPrjMobil TPrjMobil::Standard()
{
    TPrjMobil m;
    m.SyncOn = [] { return PellixSyncInstance().DoSync; };
    m.UploadPrj = [](const QString& prjNr, const QString& bez, bool tlSpec) {
        return PellixSyncInstance().UploadPrj(prjNr, bez, tlSpec);
    };
    m.UploadTeilleistAlle = [](const QString& prjNr) {
        PellixSyncInstance().UploadTeilleistAlle(DatabaseConnection(), prjNr);
    };
    m.DeletePrj = [](const QString& prjNr) { return PellixSyncInstance().DeletePrj(prjNr); };
    m.DeleteTeillstAlle = [](const QString& prjNr) { return PellixSyncInstance().DeleteTeillstAlle(prjNr); };
    return m;
}

namespace {

bool prjMobilOn(const TPrjMobil& mobil) { return mobil.SyncOn && mobil.SyncOn(); }

}  // namespace

void PrjMobilNachPost(const TPrjMobil& mobil, const QString& altNr, const QString& neuNr, const QString& bezAlt,
                      const QString& bezNeu)
{
    if (altNr == QLatin1String(PrjNrInsertMarker) || bezNeu == bezAlt || !prjMobilOn(mobil) || !mobil.UploadPrj)
        return;
    mobil.UploadPrj(neuNr, bezNeu, true);
}

void PrjMobilNeu(const TPrjMobil& mobil, const QString& prjNr, const QString& bez)
{
    if (!prjMobilOn(mobil))
        return;
    if (mobil.UploadPrj)
        mobil.UploadPrj(prjNr, bez, true);
    if (mobil.UploadTeilleistAlle)
        mobil.UploadTeilleistAlle(prjNr);
}
