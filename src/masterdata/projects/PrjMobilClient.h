#pragma once

#include "PrjMobilWork.h"

#include <QString>

#include <functional>

// The project window's way to the mobile time-recording service: whether it synchronises and
// its pushes (tests put a recording client here). A push shows its own error and gives false;
// local work stays.
struct TPrjMobil {
    std::function<bool()> SyncOn;
    std::function<bool(const QString& prjNr, const QString& bez, bool tlSpec)> UploadPrj;
    std::function<void(const QString& prjNr)> UploadTeilleistAlle;
    std::function<bool(const QString& prjNr)> DeletePrj;
    std::function<bool(const QString& prjNr)> DeleteTeillstAlle;

    // Through the process-wide mobile client.
    static TPrjMobil Standard();
    bool An() const { return SyncOn && SyncOn(); }
    // Sends the pushes in their order, each through its member (an unset one sends nothing).
    void Senden(const TPrjMobilPushes& pushes) const;
};
