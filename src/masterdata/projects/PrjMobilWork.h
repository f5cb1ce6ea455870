#pragma once

#include <QString>

#include <functional>

class QSqlDatabase;

// The project window's pushes to the mobile time-recording service. Each runs only while
// SyncOn answers true; a push shows its own error and gives false, local work stays.
struct TPrjMobil {
    std::function<bool()> SyncOn;
    std::function<bool(const QString& prjNr, const QString& bez, bool tlSpec)> UploadPrj;
    std::function<void(const QString& prjNr)> UploadTeilleistAlle;
    std::function<bool(const QString& prjNr)> DeletePrj;
    std::function<bool(const QString& prjNr)> DeleteTeillstAlle;

    // Through the process-wide mobile client.
    static TPrjMobil Standard();
};

// After a post of the details page: an existing project goes up again when its description
// changed; a new number alone, or a new project, sends nothing.
void PrjMobilNachPost(const TPrjMobil& mobil, const QString& altNr, const QString& neuNr, const QString& bezAlt,
                      const QString& bezNeu);
// After the wizard's new project: the project, then its partial services.
void PrjMobilNeu(const TPrjMobil& mobil, const QString& prjNr, const QString& bez);
