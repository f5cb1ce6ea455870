#pragma once

#include "ItemData.h"
#include "SqlExec.h"
#include "VarodanError.h"

#include <QDate>
#include <QDateTime>
#include <QPair>
#include <QSqlDatabase>
#include <QVariant>

#include <functional>

// The employee as the entry's row needs him; found false when the short name is unknown, and
// the row then keeps its former NR, KOSTEN and GRUPPE.
struct TZeitenEmployee {
    bool found = false;
    QString Nr;
    QString Gruppe;
    double StdSatz = 0;  // hourly rate valid on the entry's day
};

// The values one entry writes into its row of Zeiten or Pausen.
struct TZeitenFields {
    TZeitenSQLSource source = sZeiten;
    QDateTime Datum;
    QDateTime EndDat;  // end of the worked hours, without the pause
    double Anzahl = 0;
    QString Bemerk;
    QString ProjNr;
    QString Teilleist;
    bool BesLeist = false;
    QString Vorgang;
    bool withVorgang = true;
    QString Bezeich;
    bool withEmployee = false;
    QString Nr;
    double Kosten = 0;
    QString Gruppe;
};

// The row of an entry on day. A pause as long as the entry or longer leaves nothing to work:
// refused with text 474.
TZeitenFields FillZeitenFields(const TItemData& item, const QDate& day, const TZeitenEmployee& employee);

// The columns a save writes, in the order TStoredEntry holds them.
QStringList GuardColumns(TZeitenSQLSource source);

// Someone else changed or deleted the entry since it was loaded; nothing was written.
class TEntryChangedError final : public VarodanError {
public:
    TEntryChangedError();
};

// What the stored row held when the entry was loaded: the update only goes through while the
// row still holds it. For a work entry also its pause (hours 0 when it had none).
struct TStoredEntry {
    QList<QPair<QString, QVariant>> columns;
    bool hasPause = false;
    double pauseStd = 0;
    QVariant pauseStart;
};

// The conditions of an UPDATE that goes through only while the row with id still holds stored
// (its pause included for a work entry); values bound.
void AppendStoredGuard(TZeitenSQLSource source, const TStoredEntry& stored, int id, QStringList& where, SqlBinds& binds);

// Saves and deletes calendar entries, each in one transaction on its connection: the entry's
// row, its pause row and the caller's parameters; the overlap is checked again against the
// stored rows of the employee's day. The totals a work entry feeds are posted with it.
class TKalenderSave final {
public:
    explicit TKalenderSave(const QSqlDatabase& db);

    TOverlapOptions overlap;
    // Inside the transaction after the rows: the time parameters of the entry (work only).
    std::function<void(int id)> postParameter;
    // Inside the transaction after the rows were written or deleted.
    std::function<void()> onZeitenSpeichern;

    // The row of a stored entry as the lost-update guard needs it.
    TStoredEntry ReadStored(TZeitenSQLSource source, int id) const;
    TZeitenEmployee FindEmployee(const QString& kuerzel, const QDate& day) const;

    // Writes the entry of day; id 0 inserts and returns the new id, else id is updated while its
    // row still holds stored. VarodanError 474 (pause) or 476 (overlap); TEntryChangedError.
    int Save(const TItemData& item, const QDate& day, int id, const TStoredEntry& stored = {});
    // Deletes the entry's row, its pause, series link and parameters, taking the employee's
    // turn as a save does. With stored (as the row was read) only while the row still holds
    // it: else TEntryChangedError and nothing is deleted.
    void Delete(TZeitenSQLSource source, int id, const TStoredEntry& stored = {});

    // The employee's entries of day as stored (pauses of work entries included).
    QList<TOverlapEntry> StoredEntriesOfDay(const QString& kuerzel, const QDate& day) const;
    bool HasGesendet() const { return m_hasGesendet; }

private:
    QSqlDatabase m_db;
    bool m_hasGesendet = false;
    bool m_hasZeitParam = false;
};
