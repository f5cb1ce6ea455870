/*
 * Connects the project window's pushes to the process-wide mobile client. Standard fills each
 * member with a call to that client, and Senden picks the member for each push by its kind, in
 * list order.
 */
#include "PrjMobilClient.h"

#include "ConnectionFactory.h"
#include "Pellix.h"

#include <QSqlDatabase>

TPrjMobil TPrjMobil::Standard()
{
    TPrjMobil m;
    // The instance is asked on each call, so a later change of DoSync takes effect without
    // building a new object.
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

void TPrjMobil::Senden(const TPrjMobilPushes& pushes) const
{
    using Art = TPrjMobilPush::Art;
    // Results are not looked at: a push that gives false does not hold back the ones after it.
    for (const TPrjMobilPush& p : pushes)
        switch (p.art) {
        case Art::Projekt:
            if (UploadPrj)
                UploadPrj(p.prjNr, p.bez, true);
            break;
        case Art::Teilleistungen:
            if (UploadTeilleistAlle)
                UploadTeilleistAlle(p.prjNr);
            break;
        case Art::ProjektLoeschen:
            if (DeletePrj)
                DeletePrj(p.prjNr);
            break;
        case Art::TeilleistungenLoeschen:
            if (DeleteTeillstAlle)
                DeleteTeillstAlle(p.prjNr);
            break;
        }
}
