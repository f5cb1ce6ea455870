#pragma once

#include "EngineErrorNotice.h"

#include <optional>

class QDate;
class QSqlDatabase;
class QString;

// Natural keys link the tables (there are no foreign keys): a renamed key is rewritten in every
// dependent table of the current database in one transaction. Tables the database's edition
// lacks are skipped. A key compared with the empty text also matches NULL, as the table
// component stores empty texts as NULL; an empty new key is stored as NULL.
//
// A rename's answer: renamed when it ran; old equal to new does nothing and is not renamed
// (renamed for StdTlGruppeUmbenennen). On an error everything is rolled back and failure says
// it for the caller to show (ShowActionFailure): an engine error in German under the rename's
// sentence, the engine's text only under "Details"; any other error by language text 9900
// with the rename's own text and the error's message.
struct TRenameOutcome {
    bool renamed = false;
    std::optional<TActionFailure> failure;
};

// subPrj: the project is a sub-project, so Projekte.VORG of its children follows. sortNr: the
// sort numbers of the renamed project are written afterwards.
[[nodiscard]] TRenameOutcome PrjNrUmbenennen(const QString& altNr, const QString& neuNr, bool subPrj, bool sortNr);
// The same with the error passed on (the rename rolled back), for a caller inside its own
// transaction.
void PrjNrUmbenennenOhneMeldung(const QString& altNr, const QString& neuNr, bool subPrj, bool sortNr);
[[nodiscard]] TRenameOutcome KstNrUmbenennen(const QString& altNr, const QString& neuNr);
// Also the employee columns of the project and time-entry parameters.
[[nodiscard]] TRenameOutcome MaKuerzelUmbenennen(const QString& altKrz, const QString& neuKrz);
[[nodiscard]] TRenameOutcome GruppeUmbenennen(const QString& altGrp, const QString& neuGrp);
// With an empty project number the project-independent partial services and the time entries
// without project; else only that project's time entries (the window writes its own row).
[[nodiscard]] TRenameOutcome TeilleistungUmbenennen(const QString& prjNr, const QString& altKrz, const QString& neuKrz);
[[nodiscard]] TRenameOutcome StdTlGruppeUmbenennen(const QString& altGrp, const QString& neuGrp);

// Recomputes Zeiten.KOSTEN as ANZAHL times the employee's rate valid on the entry's date (the
// latest dated StdSatzHistory row not after it, else an undated row; none gives NULL). Empty nr:
// every employee; a null date: every day. Without StdSatzHistory nothing changes. One
// statement; the wait window shows meanwhile.
void KostenNeuBerechnen(const QString& nr, const QDate& abDatum);
// The same on a given connection.
void KostenNeuBerechnen(const QSqlDatabase& db, const QString& nr, const QDate& abDatum);

// Delete steps of a project or employee deletion. Each does nothing for an empty key, runs in
// one transaction or joins the caller's, and passes engine errors (DatabaseError) on.
// column: "NR" or "PROJ_NR" only (anything else throws DatabaseError).
void DeleteZeitenPausen(const QString& column, const QString& value);
void DeleteStdTlGruppe(const QString& gruppe);
void DeletePrjParam(const QString& prjNr);
void DeletePrjTeilleistungen(const QString& prjNr);
// kuerzel is not used; withZeiten also deletes the employee's time entries and breaks.
void DeleteMaDaten(const QString& nr, const QString& kuerzel, bool withZeiten);
// Steps of a project deletion that have nothing to delete in this program.
inline void DeletePrjRgDaten(const QString&) {}
inline void DeletePrjHook1(const QString&) {}
inline void DeletePrjHook2(const QString&) {}
inline void DeletePrjHook3(const QString&) {}
inline void DeletePrjHook4(const QString&) {}
inline void DeletePrjHook5(const QString&) {}
