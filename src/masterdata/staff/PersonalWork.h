#pragma once

#include "AdrLinkWork.h"
#include "RechteEditWork.h"

#include <QDate>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <optional>

class QSqlDatabase;
class QSqlQuery;
class TStdSatzList;
class TWochenStdList;

// The rules of the employee window "Personal" without its widgets: the checks and the one
// transaction of a save, the target hours of a year, duplicating and deleting an employee.

// NrAlt / KrzAlt of a record being inserted.
inline const QString kPersInsert = QStringLiteral("@@@INSERT");

// The fields of an employee row the checks and the save read.
struct TPersonalRecord {
    qint64 ID = 0;
    QString Nr;
    QString Name;
    QString Kuerzel;
    QString Region;
    QDate EintrDat;  // null: none
    QDate AustrDat;  // null: none
    double Urlaub = 0.0;
    bool RechteVonPersGrp = false;
    QString PersGrp;
};

// Every check of a post, in this order, stopping at the first: short name (472), number (481),
// a number taken by an employee (410) or another cost centre (411), a short name taken (413),
// the rights group (459, 543), the column lengths. nrAlt / krzAlt: the values before the edit,
// or kPersInsert. Throws VarodanError with the text number (0 for the length texts).
void CheckPersonalPost(const QSqlDatabase& db, const TPersonalRecord& rec, const QString& nrAlt, const QString& krzAlt);

// The target hours of one year as the window shows them.
struct TSollJahr {
    int Jahr = 0;
    std::array<double, 12> Monate{};
    double UrlaubStd = 0.0;
    double Summe() const;
};

// Whether year Y is shown and stored at all: not before the entry year, below 2100.
bool SollJahrGueltig(int year, const QDate& eintrDat);
// Whether the months of year Y are generated when missing: no exit date or not left before it.
bool SollJahrGenerieren(int year, const QDate& austrDat);
// Reads the year's months and holiday hours (0 where no row exists); hasJanuary: whether the
// year's January row exists.
TSollJahr LoadSollJahr(const QSqlDatabase& db, const QString& nr, int year, bool* hasJanuary = nullptr);
// The same with SollJahrStatement() prepared by the caller (a window stepping through records).
QString SollJahrStatement();
TSollJahr LoadSollJahr(QSqlQuery& prepared, const QString& nr, int year, bool* hasJanuary = nullptr);
// The year as shown: generated first when January is missing and SollJahrGenerieren; zeros
// outside SollJahrGueltig.
TSollJahr ShowSollJahr(const QSqlDatabase& db, const TPersonalRecord& rec, int year, QSqlQuery* prepared = nullptr);
// Writes the twelve months and the holiday row of the year (edits or inserts); nothing outside
// SollJahrGueltig. Joins the caller's transaction.
void StoreSollJahr(const QSqlDatabase& db, const QString& nr, const QDate& eintrDat, const TSollJahr& jahr);

// What one post of an employee writes.
struct TPersonalSave {
    TPersonalRecord rec;
    QString NrAlt;  // kPersInsert for a new record
    QString KrzAlt;
    std::function<void()> writeRow;  // the window's write of the row; joins the transaction
    // The pages' values, read before the save: the rights under rechteKuerzel (guarded by
    // rechteWork) and the edited address; none where a page has nothing to write.
    std::optional<TRechteDaten> rechte;
    QString rechteKuerzel;
    TRechteWork* rechteWork = nullptr;
    std::optional<TAdrVerknuepfung> adresse;
    TWochenStdList* wochenStd = nullptr;
    bool wochenStdChanged = false;
    TStdSatzList* stdSatz = nullptr;  // saved only where table StdSatzHistory exists
    bool stdSatzChanged = false;
    bool stdSatzValueChanged = false;  // "StdSatz": the costs of the times are recomputed
    TSollJahr jahr;                    // the shown year's edits
    QDate heute = QDate::currentDate();
};

struct TPersonalSaveResult {
    bool kostenNeu = false;  // the main window gets 1064 and 2052
    bool jahrNeu = false;    // the shown year was generated anew: show jahr
    TSollJahr jahr;
    std::optional<TRechteDaten> rechte;  // the rights as written (the "FrmPers" guard applied)
};

// One transaction: the number and short name carried into every table (9934 / 9935 on
// failure), the row, the weekly hours, the rates, the recomputed costs, the target hours from
// the entry month to this month, the shown year. Any error rolls everything back and is
// thrown; the caller restores the record's number and short name.
TPersonalSaveResult SavePersonal(const QSqlDatabase& db, const TPersonalSave& save);

// The refresh lines after a post.
QStringList PersonalRefreshLines(const QString& windowName, const QString& computer, qint64 id, bool nrChanged);

// Whether a stored layout "Version" predates the default column layout.
bool PersonalLayoutVeraltet(const QString& storedVersion);
inline const QString kPersonalLayoutVersion = QStringLiteral("2023.02");

// Whether deleting the employee would leave nobody with the full right on the window (540).
bool LetzterMitVollemRecht(const QString& kuerzel, const QString& windowName);

// A copy of the row with the new number, short name and name (the save checks apply), and of
// the short name's rows in Rechte where that table exists, in one transaction. Gives the ID.
qint64 DuplicatePersonal(const QSqlDatabase& db, qint64 id, const QString& nr, const QString& kuerzel,
                         const QString& name);

