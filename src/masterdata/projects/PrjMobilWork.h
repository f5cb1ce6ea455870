#pragma once

#include <QString>

#include <vector>

// A push of the project window to the mobile time-recording service.
struct TPrjMobilPush {
    enum class Art {
        Projekt,                 // the project with its description, its partial services flagged
        Teilleistungen,          // all partial services of the project
        ProjektLoeschen,         // the project off the service
        TeilleistungenLoeschen,  // its partial services off the service
    };
    Art art = Art::Projekt;
    QString prjNr;
    QString bez;  // Projekt: the description

    bool operator==(const TPrjMobilPush&) const = default;
};
using TPrjMobilPushes = std::vector<TPrjMobilPush>;

// What a post of the details page pushes while the service synchronises (syncOn): an
// existing project goes up again when its description changed; a new number alone, or a new
// project, sends nothing.
TPrjMobilPushes PrjMobilNachPost(bool syncOn, const QString& altNr, const QString& neuNr, const QString& bezAlt,
                                 const QString& bezNeu);
// After the wizard's new project: the project, then its partial services.
TPrjMobilPushes PrjMobilNeu(bool syncOn, const QString& prjNr, const QString& bez);
// After a deleted project: the project, then its partial services off the service.
TPrjMobilPushes PrjMobilGeloescht(bool syncOn, const QString& prjNr);
