#pragma once

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariant>

#include "SqlExec.h"
#include "VarodanError.h"

#include <functional>
#include <memory>

class DriverError;
class QSqlDatabase;

// The old number of a record being inserted: its post never renames.
inline constexpr const char* PrjNrInsertMarker = "@@@INSERT";

// The closing date a post writes: a closed project keeps a set date, else gets today; an open
// project has none.
QDate PrjAbschlDatum(bool abgeschlossen, const QDate& bisher, const QDate& heute);

// Refresh lines of a post: the base's lines, plus the effort and invoice windows when an existing
// project changed its number or description.
QStringList PrjRefreshLinesPost(const QStringList& base, const QString& computer, const QString& altNr,
                                const QString& neuNr, bool bezGeaendert);
// Refresh lines of a delete: the base's lines plus both windows, always.
QStringList PrjRefreshLinesDelete(const QStringList& base, const QString& computer);

// The question whether the sub-projects follow a changed closed flag. The links answer 100
// (all), 101 (the main project only), 102 (nothing: the old flag comes back).
struct TPrjAbschlFrage {
    QString Titel;
    QString Frage;
    QString Inhalt;
    QStringList Links;  // caption "\n" note
};
TPrjAbschlFrage PrjAbschlFrage(const QString& prjNr, bool geschlossen);

// One post of a project row (table Projekte, by ID), as the details page or the grid hands it.
struct TPrjPostRow {
    qint64 ID = 0;
    QString AltNr;  // the number before the edit; PrjNrInsertMarker for a new record
    QString ProjNr;
    QString ProjBesch;
    bool Abgeschlossen = false;
    QDate AbschlDatum;  // as the record holds it before the post
    int AuftrArt = 0;
    QString HOAIPara;
    int Locked = -1;  // 1 locked, 0 not; -1 leaves the stored value
};

// Writes the row: closing date and fee-scale parameters by their rules, the write filter
// (with the project's stored parameter values) checked first (VarodanError 2278), then the
// number carried through every table, the row and its sort number, all in one transaction. A
// failed rename throws PrjNrRenameError (9931); a failure of any step keeps the old number
// everywhere. Returns the row as written.
TPrjPostRow PrjPosten(const TPrjPostRow& row, const QString& rechteFilterW, const QDate& heute);

// A failed rename of a project number: text 9931 (the number stays), with the engine's error
// when the database refused a statement; the window says that one in German first.
class PrjNrRenameError final : public VarodanError {
public:
    PrjNrRenameError(const QString& message, std::shared_ptr<const DriverError> engine);
    const DriverError* engine() const { return m_engine.get(); }

private:
    std::shared_ptr<const DriverError> m_engine;
};

// Runs write after carrying altNr to neuNr through every table with the sub-projects (not for
// an insert or an unchanged number), all in one transaction. When a rename was due, a failure
// of either keeps the old number everywhere and throws PrjNrRenameError; otherwise the write's
// error passes unchanged.
void PrjUmbenennenUndSchreiben(const QString& altNr, const QString& neuNr, const std::function<void()>& write);

// Whether the row with the given values (keys upper-cased column names) passes the write filter (the project's stored
// parameter values added). An empty filter passes everything.
bool PrjRechteFilterOk(const QSqlDatabase& db, const QVariantMap& werte, const QString& paramPrjNr,
                       const QString& rechteFilterW);

// The first row of a query as column (upper-cased) to value; empty without a row. The result is
// read to its end, so that the connection is free for the next statement.
QVariantMap PrjErsteZeile(const QSqlDatabase& db, const QString& sql, const SqlBinds& binds);

// The sub-projects of a project by VORG, one list per generation (children first).
QList<QStringList> PrjUnterprojekte(const QSqlDatabase& db, const QString& prjNr);

// After the closed flag of an existing project changed (neuAbgeschl) and the sub-project
// question was answered: 100 writes the new flag for the project and all its sub-projects, 102
// writes the old flag back for the project alone, 101 writes nothing. One transaction.
void PrjAbschlAntwort(const QString& prjNr, int link, bool neuAbgeschl);
