#pragma once

#include <QString>
#include <QStringList>

#include <vector>

class TRechteWork;

// The rights editor's rows (table Rechte) without widgets: the stored form of one row, the
// level texts and pickers of column 2, the clipboard, loading and saving one user's rows, the
// project-filter flags of an employee or group, and the copy of one employee's rights.

enum class TRechteGridTyp { trgForms, trgReports };

// The rights of one area for the user being edited (fTyp 0: a header row, 1: an area).
struct TRechtItem {
    QString Name;  // the area (Rechte.Bereich)
    int Id = 0;    // the window or report id
    int fTyp = 1;
    QString fDisplayName;
    int fRecht = -1;  // -1: no row
    QString fFilterR, fFilterRDisplay, fRowInfoR;
    QString fFilterW, fFilterWDisplay, fRowInfoW;
    int fNr = 0;              // 1-based position in the registry
    QStringList fRechteList;  // own level texts ("FrmStd1", "FrmPrj1"), else empty
};

// "GRP:" + name: the rights of a person group. Recognised by the first four characters.
bool IstGruppenKuerzel(const QString& kuerzel);
QString GruppenKuerzel(const QString& gruppe);

// The stored readable text: the text, then CR LF and the row flags when there are any.
QString RechtDisplayJoin(const QString& display, const QString& rowInfo);
// Line 1 is the text, line 2 (if any) the row flags.
void RechtDisplaySplit(const QString& stored, QString& display, QString& rowInfo);

// The grid's level texts and an area's own ones ("FrmStd1" and "FrmPrj1").
QStringList RechteGridTexte(TRechteGridTyp typ);
QStringList RechteEigeneTexte(const QString& bereich);
// The text of column 2 for the item's value; empty for a value the area does not know.
QString RechtLevelText(const TRechtItem& item, TRechteGridTyp typ);

// The picker of "FrmProj", "FrmTlst2" and "FrmResPlan": a value above 2 ticks the box ("ohne
// Auftragssumme" / "ohne Übersicht") and selects value - 3; a negative one selects 0.
void PrjRechtPickerZeigen(int value, int& index, bool& ticked);
int PrjRechtPickerWert(int index, bool ticked);
// The project-overview picker: list index of a value (1 only settings, 0 a non-empty set,
// 2 the empty set), and the value of a closed picker (boxes as an option set).
int PrjUebersPickerIndex(int value);
int PrjUebersPickerWert(int index, unsigned boxes);

// Whether a filter cell (column 3 or 4) of an area row may be edited: windows by their id (ids
// 11 and 30 have no write filter), reports always but "RepUser" has no read filter.
bool RechtFilterZelleOffen(const TRechtItem& item, int column, TRechteGridTyp typ);
// Whether column 4 of a row may open its settings choice (a "nur Einst." right); else text 1520.
bool RechtEinstellungenErlaubt(const TRechtItem& item, TRechteGridTyp typ);

// Clipboard of a cell (columns 2 to 4). Copy: the value, or readable text TAB filter.
QString RechtKopieText(const TRechtItem& item, int column);
// Paste: column 2 takes an integer only; columns 3 and 4 split at the first TAB. A filter that
// is no plain condition (checked as "SELECT 1 WHERE (" + filter + ")") is refused: nothing
// changes and fehler says why (text 1521 and the check's reason), for the editor to show.
struct TRechtEinfuegen {
    bool geaendert = false;  // the item changed
    QString fehler;          // a refused filter, shown as an error
};
TRechtEinfuegen RechtEinfuegen(TRechtItem& item, int column, const QString& text);

// The areas of one grid, root excluded, in pre-order.
class TRechtItems {
public:
    std::vector<TRechtItem>& Items() { return m_items; }
    const std::vector<TRechtItem>& Items() const { return m_items; }
    TRechtItem* FindByName(const QString& name);
    void SetAlleRechte(int value);
    // The user's rows; rows of areas without an item are skipped.
    void LoadFromDB(const QString& kuerzel);
    // Every area with a value (not negative) in one transaction; the employee window keeps one
    // user with full right. Other rows are left as they are. Gives the guard's notes (texts 541
    // and 542) for the caller to show as information.
    QStringList SaveToDB(const QString& kuerzel, TRechteWork& rw);

private:
    std::vector<TRechtItem> m_items;
};

// The value that may be stored for "FrmPers" for user K: 0 when K would leave nobody (542) or
// was the only one (541) with full right there, that text appended to hinweise; the service is
// reloaded first.
int RechtFrmPersGeprueft(const QString& kuerzel, int value, TRechteWork& rw, QStringList& hinweise);

// The two project-filter flags of an employee or a group (null reads true). With useGrpValues,
// an employee who takes his group's rights is shown as "GRP:" + group; kuerzel is changed so.
// False when no such employee or group exists.
bool RechteFlagsLesen(QString& kuerzel, bool useGrpValues, bool& prjAndere, bool& prjAndereRep);
bool RechteFlagsSchreiben(const QString& kuerzel, bool prjAndere, bool prjAndereRep);

// What the rights editor holds for one user or group, as plain data for a save that writes it
// inside its own transaction.
struct TRechteDaten {
    TRechtItems forms;
    TRechtItems reports;
    bool prjAndereFrm = true;
    bool prjAndereRep = true;
    QStringList hinweise;  // after a write: the "FrmPers" guard's notes, to be shown as information
};
// The flags and both grids' rows for kuerzel; joins a running transaction. "FrmPers" is
// guarded as in TRechtItems::SaveToDB, daten holding the value written and the guard's notes.
void RechteDatenSchreiben(const QString& kuerzel, TRechteDaten& daten, TRechteWork& rw);

// Copies the source's rows to every target of the comma-separated list, in one transaction;
// other rows of the targets stay. "FrmPers" is guarded for every target. A target that is no
// employee ends the copy with VarodanError and nothing written. Without table Rechte (the
// desktop program's own database) nothing is written and a note (1522) says so.
struct TRechteKopie {
    bool kopiert = false;
    QStringList hinweise;  // 1522, or the "FrmPers" guard's notes; shown as information
};
TRechteKopie RechteKopieren(const QString& von, const QString& nach, TRechteWork& rw);
