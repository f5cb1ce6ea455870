#pragma once

#include "KalenderQueries.h"

#include <QDate>
#include <QDateTime>
#include <QString>

#include <functional>

// A row of the page "Tabelle" as the checks before its post see it.
struct TTabellePostRow {
    int id = 0;  // 0: a new row
    QString kuerzel;
    QString nr;
    QString prjNr;
    QDate datum;
    double zeitHours = 0;  // time of day
    double anzahl = 0;
    QString teilleist, vorgNr, bezeich, bemerk;
    bool prjLocked = false;
    bool prjInRechte = true;  // found in the window's project query under the rights filter
};

// The mandatory fields of the database options and whether a project rights filter is set.
struct TTabellePostRules {
    bool pflichtTeilleist = false;
    bool pflichtVorgang = false;
    bool pflichtTaetig = false;
    bool pflichtBemerk = false;
    bool prjRechteFilter = false;
};

// The number of the text that refuses the row, in the order of the checks (490 locked project,
// 451 no project, 454, 449, 455, 456 mandatory fields, 472 no employee, 473 no date, 474 no
// hours, 5308 project outside the rights); 0 when the row may be posted.
int TabelleCheckBeforePost(const TTabellePostRow& row, const TTabellePostRules& rules);

// Whether the entry overlaps another work entry of the cost centre on its day (text 476): only
// Zeiten takes part, a pause is not part of its span, time 0 is never tested, one minute of
// tolerance at each end. False when checkOverlap is off.
bool CheckOverlapDB(const QSqlDatabase& db, int id, const QString& nr, double hours, double zeitHours, const QDate& datum,
                    bool checkOverlap = true);

class QSqlDatabase;
class SqlDialect;
class TMemTable;

// "hh:mm" of hours since midnight; empty for 0, as the page shows time 0.
QString TabelleTimeText(double hours);
// Hours since midnight of "h:mm", "hh:mm" or "hhmm" as typed; 0 for empty, -1 for no time.
double TabelleTextHours(const QString& text);
// DATUM and ENDDAT of a row: its time, and its time plus its hours, on the clock of its day.
QDateTime TabelleStart(const QDate& day, double zeitHours);
QDateTime TabelleEnd(const QDate& day, double zeitHours, double anzahl);
// The refusal (text 14020) of a time the clock skips on the row's day: the start, naming the
// column "Uhrzeit", or the end its hours reach, naming "Ende"; empty when both exist.
QString TabelleClockRefusal(const QDate& day, double zeitHours, double anzahl = 0);

// What the page's query selects: the calendar's employees, rights filters, the extended filter
// and the quick filter of the filter bar (always on here), no date window.
struct TTabelleSqlParts {
    TKuerzelCondition kuerzel;
    QString rechteFilterR;
    QString prjRechteFilter;
    TKalenderFilter extended;
    TKalenderFilter quick;
    bool prjSortNr = false;
    QStringList paramColumns;  // columns of ZeitParam shown as time parameters
    QString order = QStringLiteral("DATUM");  // a sort term of TabelleSortString
};
// The page's statement over Zeiten only; stored filters each in parentheses, values bound.
TKalenderFilter TabelleSql(const TTabelleSqlParts& parts, const SqlDialect& dialect);
// The sort term of a column: the date sorts by date and time of day, the project by its sort
// number when those are in use, every other column by itself.
QString TabelleSortString(const QString& field, bool desc, bool prjSortNr);

// The columns a row of the page writes into Zeiten, in this order.
QStringList TabelleWrittenColumns();
// One row as it is written (DATUM with the time of day), by the names above.
using TTabelleValues = QList<QPair<QString, QVariant>>;
// The texts of a row's time parameters as the page shows them, by their field names.
using TTabelleParamTexts = QList<QPair<QString, QString>>;
// Writes the time parameters of the entry id from the texts of its row, inside the caller's
// transaction; nothing without time parameters or texts.
void TabelleWriteParamTexts(int id, const TTabelleParamTexts& texts);

// Whether the stored row still holds what the page read (the guard columns by their names, a
// column not read as null; compared by kind: times to the second, hours to 1e-9, null text as
// empty).
bool TabelleRowUnchanged(const TStoredEntry& stored, const TTabelleValues& asRead);

// Writes the row of the page through, row and parameters in one transaction (writeParams gets
// the row's ID inside it: a row hook, as the parameters' writer is the caller's and must write
// inside this transaction). The update goes through only while the row still holds stored:
// TEntryChangedError when it was changed or deleted elsewhere. An engine error passes as it
// is; either way nothing is written, the parameters neither.
void TabelleUpdateZeiten(const QSqlDatabase& db, int id, const TStoredEntry& stored, const TTabelleValues& values,
                         const std::function<void(int id)>& writeParams);
// The new row's ID.
int TabelleInsertZeiten(const QSqlDatabase& db, const TTabelleValues& values, const std::function<void(int id)>& writeParams);

// The page's fields (labels, formats, what may be edited; without the time parameters).
void AddTabelleFields(TMemTable& mem, bool ohneVorgang, bool einUser);
// Runs the page's query into the record set, with the time of day and the end as text; the
// number of rows.
int LoadTabelle(const QSqlDatabase& db, const TTabelleSqlParts& parts, TMemTable& mem);
