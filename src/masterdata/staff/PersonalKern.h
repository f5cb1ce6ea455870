#pragma once

#include "Outcome.h"
#include "PersonalFelder.h"
#include "PersonalWork.h"
#include "ShellMsg.h"

#include <QStringList>
#include <QVariant>

#include <array>
#include <exception>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

class QSqlDatabase;
class QSqlQuery;
class SqlDialect;
class TExtIniFile;
class TFilterField;
class TMemTable;
class TStdSatzList;
class TWaitDialog;
class Transaction;
class TValueHistoryItem;
class TWochenStdList;

// Language text nr (fallback when the texts lack it) with %s / %s1 / %s2 replaced and "/n"
// as a line break.
QString PersonalText(int nr, const char* fallback, const QString& a1 = {}, const QString& a2 = {});

// ---- the grid of the employee window

// A titled field of the grid. standard: the layout of stored versions before 2017.06 puts it
// back to its default (hidden, its default width: the window's).
struct TPersonalSpalte {
    QString field;
    QString title;
    bool standard = false;
};
const std::vector<TPersonalSpalte>& PersonalSpalten();
// The grid's calculated fields: the type's and the overtime choice's texts.
inline const QString kPersMaTypDisplay = QStringLiteral("MaTypDisplay");
inline const QString kPersUeberstInclDisplay = QStringLiteral("UeberstInclDisplay");
// Labels the titled fields and hides every other one; the cost group and the person group
// belong to other editions and stay hidden.
void PersonalSpaltenBeschriften(TMemTable& table);
// The fields whose width goes back to the old default (the window knows the widths).
std::vector<int> PersonalStandardSpalten(const TMemTable& table);
// The value of a calculated field of a row; none for a stored field.
QVariant PersonalBerechneterWert(const TMemTable& table, int row, int field);
// The stored field a calculated one sorts by (the type's text by the type); empty for others.
QString PersonalSortFeld(const QString& field);
// The filter fields are the titled grid fields; the cost group and the person group only in
// the larger editions. nr counts from 1; null outside.
int PersonalFilterFeldAnzahl(bool smallEdition);
std::unique_ptr<TFilterField> PersonalFilterFeld(int nr, bool smallEdition);
// The employee types' texts (language texts 1500 to 1504), in the order of MaTyp.
QStringList PersonalTypen();
// The type's text; empty for a type outside the list.
QString PersonalTypText(const QVariant& maTyp);

// The grid's picker for the current column's field.
TPersonalPicker PersonalGridPicker(const QString& field);

// The days of a weekly-hours entry as the page shows them, Monday to Sunday (zeros for none),
// and the page's edits into it: an entry of one value for all days takes Monday's edit for each.
std::array<double, 7> PersonalWoche(const TValueHistoryItem* item);
void PersonalWocheSetzen(TValueHistoryItem* item, const std::array<double, 7>& edits);
// The values of a rate entry the page shows (zeros and no overtime choice for none), and the
// page's edits into it; an empty overtime text leaves the entry's choice.
struct TPersonalSatz {
    double stdSatz = 0.0;
    double gehalt = 0.0;
    double sozLast = 0.0;
    double urlaub = 0.0;
    QString ueberst;
};
TPersonalSatz PersonalSatz(const TValueHistoryItem* item);
// The rate's hours rate, salary, social charges and holiday, in the order of the page's boxes.
std::array<double, 4> PersonalSatzWerte(const TPersonalSatz& satz);
void PersonalSatzSetzen(TValueHistoryItem* item, const TPersonalSatz& satz);
// The overtime choice picked for the rate entry (none: nothing); the history field it marks.
QString PersonalUeberstundenSetzen(TValueHistoryItem* item, const QString& text);

// The region whose holidays the date pickers show: the signed-in user's; none when it cannot
// be read.
QString PersonalKalenderRegion();
// Whether the cost-group picker has cost groups to offer (their table exists).
bool PersonalHatKostengruppen(const QSqlDatabase& db);

// How "Neu" adds an employee: not at all (read only), through the wizard, or as a grid row.
enum class TPersonalAnlegen { Nicht, Assistent, Zeile };
TPersonalAnlegen PersonalAnlegen(bool readOnly);
// The wizard's answer as the new row's ID; none when it was cancelled (empty).
std::optional<qint64> PersonalAngelegt(const QString& wizardId);

// A date edit's text as the field's value: null for a text of separators and blanks only, the
// date for a date, nothing (the field keeps its value) for a text that is not yet a date.
std::optional<QVariant> PersonalDatumEingabe(const QString& text);

// The company's standard week, Monday to Sunday; none without a company.
std::optional<std::array<double, 7>> PersonalFirmenWoche();
// The week as the company's standard (the standard hours its sum), written to the database.
void PersonalAlsFirmenWoche(const std::array<double, 7>& week);

// What the edits of the page "Allgemein" show of the current record.
struct TPersonalAnzeige {
    QString nr, name, kuerzel, region, eintrDat, austrDat, windowsUser, persGrpZeit, gruppe, typ;
};

// A message to the main window after a post.
struct TPersonalMeldung {
    ShellMsg msg;
    int wParam = 0;
    int lParam = 0;
};

// A post: what failed and what the window puts back before the error is shown.
struct TPersonalPostOutcome {
    TPersonalSaveResult result;
    std::exception_ptr error;  // the save was rolled back: thrown on once the row is restored
    bool idLeeren = false;     // the new row's ID went with the rollback
    std::vector<std::pair<QString, QVariant>> zurueck;  // fields back to their values before the edit
    bool anzeigen = false;     // the edits show the restored record
    int zeile = -1;            // the table's row the post wrote
    bool kostenNeu() const { return !error && result.kostenNeu; }
    // What the main window is told: the costs of the times recomputed.
    std::vector<TPersonalMeldung> meldungen() const;
};

// The range of "Sollstunden generieren" for the shown year, or why it is refused.
struct TPersonalSollBereich {
    TOutcome pruefung;
    QString von, bis;  // MM.YY of January and December
    QString kuerzel;   // the employee the dialog starts with
};

// The sum of the year's months as its label shows it.
QString PersonalSummeText(const TSollJahr& jahr);

// The rows of the employees only: the filter every load of the window keeps.
QString PersonalImmerFilter(const SqlDialect& dialect);
// The grid's picker for a column of the table; none outside its columns.
TPersonalPicker PersonalGridPicker(const TMemTable& table, int column);

// The question before a delete: the text and the caption of the check box "with the times".
struct TPersonalLoeschFrage {
    QString text;
    QString haken;
};

// An event of the window's table (TPersonalKern::Tabelle), and what the window does after it:
// show the record anew, or the buttons of the changed state.
enum class TPersonalTabelle { VorBearbeiten, VorEinfuegen, NachEinfuegen, NachAbbruch, NachBearbeiten };
struct TPersonalTabellenOutcome {
    bool Zeigen = false;
    bool Zustand = false;
};

// The delete of employee rec behind its wait window (open while the object lives), in two
// steps around the window's delete of its row: Daten deletes the employee's weekly hours,
// target rows and (withZeiten) times and breaks in a transaction, Abschliessen commits it with
// the row. On a failure the window calls Abbrechen (the database keeps the employee) before it
// reloads its rows; an unfinished delete is rolled back at the end.
class TPersonalLoeschung final {
public:
    TPersonalLoeschung(const TPersonalRecord& rec, bool withZeiten);
    ~TPersonalLoeschung();
    TPersonalLoeschung(const TPersonalLoeschung&) = delete;
    TPersonalLoeschung& operator=(const TPersonalLoeschung&) = delete;

    void Daten(const QSqlDatabase& db);
    void Abschliessen();
    void Abbrechen();

private:
    QString m_nr;
    QString m_kuerzel;
    bool m_withZeiten;
    std::unique_ptr<TWaitDialog> m_wait;
    std::unique_ptr<Transaction> m_transaction;
};

// The employee whose overtime and holiday balances are edited: number and name.
struct TPersonalKonto {
    QString nr;
    QString name;
};

// "Standardwerte einsetzen": refused without a weekly-hours entry; the company's week, none
// without a company.
struct TPersonalStandardwoche {
    TOutcome pruefung;
    std::optional<std::array<double, 7>> woche;
};

// The employee window "Personal" without widgets: the current record read from the window's
// table, the weekly-hours and rate histories, the shown year of target hours and its edits,
// the post and the commands of the grid. Stepping through the records reads both histories
// and the year for every record, so each statement is prepared once, on the connection of its
// first read.
class TPersonalKern final {
public:
    TPersonalKern();
    ~TPersonalKern();
    TPersonalKern(const TPersonalKern&) = delete;
    TPersonalKern& operator=(const TPersonalKern&) = delete;

    // The record's histories into the lists. A stored record (ID > 0) gets its rows (the rates
    // only where the list has its table); a new one starts with one week of the company's
    // hours (PersonalFirmenWoche; no company: the list's own default week) and no rates.
    void LadeHistorien(const QSqlDatabase& db, const TPersonalRecord& rec, TWochenStdList& wochen, TStdSatzList& stdSatz);
    // The year as the window shows it (ShowSollJahr: generated when its January is missing);
    // zeros for a record not stored yet.
    TSollJahr ShownYear(const QSqlDatabase& db, const TPersonalRecord& rec, int year);

    // The current record of the window's table, and what its edits show.
    TPersonalRecord Datensatz(const TMemTable& table) const;
    TPersonalAnzeige Anzeige(const TMemTable& table) const { return Anzeige(table, Datensatz(table)); }
    // The same for rec read of it before: a record step parses its dates once.
    TPersonalAnzeige Anzeige(const TMemTable& table, const TPersonalRecord& rec) const;
    // What the edits of the page "Allgemein" show of rec, by their fields.
    std::vector<std::pair<TPersonalFeld, QString>> AnzeigeTexte(const TMemTable& table, const TPersonalRecord& rec) const;

    // The number and short name before an edit (an insert has none); a post checks and
    // carries the keys against them.
    void BeginEdit(const TMemTable& table);
    void BeginInsert();
    // The window's table tied to the record, event by event (run after the hooks already set): an
    // edit or insert begins here (BeginEdit, BeginInsert), an inserted row is marked as an
    // employee and shown, a cancel shows the row again (unsaved history changes dropped), an
    // edit's start changes the state. ignore: the table's events are off (a post's restore).
    TPersonalTabellenOutcome Tabelle(TPersonalTabelle ereignis, TMemTable& table, bool ignore);
    // The window's table set up: its calculated fields (PersonalRechenfelder).
    static void Einrichten(TMemTable& table);

    // ---- the shown year of target hours
    int AktJahr() const { return m_aktJahr; }
    // The year box's range.
    static constexpr int ErstesJahr = 1900;
    static constexpr int LetztesJahr = 2099;
    // The year box's lower bound for the record: its entry year.
    static int MinJahr(const TPersonalRecord& rec);
    // A record step: the year kept from the record before (this year at first), not before
    // the entry year, and its months (zeros while the window is hidden).
    TSollJahr JahrBeimSchritt(const QSqlDatabase& db, const TPersonalRecord& rec, bool visible);
    // The shown year read anew (after the target hours were generated).
    TSollJahr JahrNeuLesen(const QSqlDatabase& db, const TPersonalRecord& rec, bool visible);
    // Another year chosen: the edited months of the shown one stored first. None when the
    // year is the shown one.
    std::optional<TSollJahr> JahrWechseln(const QSqlDatabase& db, const TPersonalRecord& rec, int year,
                                          const TSollJahr& edits, bool visible);
    // A month or the holiday hours edited by the user (not by a record step).
    void MonateGeaendert() { m_monthsChanged = true; }
    TPersonalSollBereich SollGenerieren(const TPersonalRecord& rec) const;

    // ---- post
    // Before a post: the row marked as an employee, then every check (thrown as the user
    // reads it; a driver's error as it is).
    void VorPost(const QSqlDatabase& db, TMemTable& table) const;
    // Fills the record, the keys before the edit and the shown year (edits: the months as
    // edited) into save and runs it. A failure comes back with what to restore.
    TPersonalPostOutcome Speichern(const QSqlDatabase& db, const TMemTable& table, TPersonalSave& save, bool isNew,
                                   const TSollJahr& edits);
    // The refresh lines after a post (whether the number changed, once).
    QStringList RefreshLines(const QString& windowName, qint64 id);

    // ---- opening: the first showing reads the first rows only, so that the first record shows
    // as soon with many employees as with few; the rest is read after the grid's first paint
    void ZeigenBeginn();
    void ZeigenEnde() { m_ersteZeilen = false; }
    // A load begins: what the order takes for the first rows ("" for all); no rest pending.
    QString LadeBeginn(const QSqlDatabase& db);
    // A load read rowCount rows: whether the rest is pending.
    bool Geladen(int rowCount);
    bool RestAusstehend() const { return m_restAusstehend; }
    // The rest after the grid's first paint: nothing pending; later while a record is edited
    // (the rows come after the edit, asked again after RestWarten ms); or now.
    enum class Rest { Nichts, Spaeter, Jetzt };
    static constexpr int RestWarten = 200;
    Rest RestLaden(bool editing) const;

    // ---- commands of the grid
    TOutcome PasswortFrage(const TPersonalRecord& rec, bool readOnly) const;
    static QString PasswortZurueckgesetzt();
    // Refused when the employee is the last with the full right on the window.
    static TOutcome LoeschenPruefen(const QString& kuerzel, const QString& windowName);
    static QString LoeschenWarten(const TPersonalRecord& rec);
    // The proposal of "Mitarbeiter duplizieren": the keys and name with a leading "_".
    static std::array<QString, 3> DuplikatVorschlag(const TPersonalRecord& rec);
    // The copy's ID, or why it failed (an error box).
    static std::pair<qint64, TOutcome> Duplizieren(const QSqlDatabase& db, qint64 id, const QString& nr,
                                                           const QString& kuerzel, const QString& name);

    // The question of a delete (msgId 101: the marked rows, else the current employee).
    static TPersonalLoeschFrage LoeschenFrage(const TMemTable& table, int msgId);
    // LoeschenPruefen for the table's current employee; nothing to do for an empty table.
    static TOutcome LoeschenPruefen(const TMemTable& table, const QString& windowName);
    // The password emptied in the record (the table edited first); the text to tell the user.
    static QString PasswortLeeren(TMemTable& table);
    // The employee of "Überstunden / Urlaub bearbeiten"; none without a number.
    static std::optional<TPersonalKonto> UeberstundenKonto(const TMemTable& table);
    static TPersonalStandardwoche Standardwerte(bool hatEintrag);
    // The row of the employee with the ID at firstRow or after; -1: none.
    static int ZeileVon(const TMemTable& table, qint64 id, int firstRow);
    // A change of the user on a history or a month puts the table's current row into edit
    // state (not already editing, a row there).
    // A change while the window fills its controls (filling) is none of the user's.
    static void BearbeitenBeginnen(TMemTable& table, bool filling = false);
    // A month or the holiday hours edited by the user: marked and the row edited; the read-only
    // right changes nothing.
    void MonatBearbeitet(TMemTable& table, bool readOnly);
    // The text typed into an edit of the page "Allgemein" into its field: a text as it is, a
    // date once it is one (PersonalDatumEingabe); a picked edit writes nothing.
    static void Eingegeben(TMemTable& table, const QString& field, TPersonalEingabe::Art art, const QString& text,
                           bool filling = false);
    // The grid's columns labelled (PersonalSpaltenBeschriften) after the first load that has
    // fields: true when it happened now.
    bool SpaltenBeschriften(TMemTable& table);
    // The window's layout in its ini section: the splitter's stored left width read (0 or less:
    // none) and whether the stored layout predates the default columns; written: the
    // splitter's left width and the current version.
    int LayoutLesen(TExtIniFile& ini, const QString& section);
    bool LayoutVeraltet() const { return PersonalLayoutVeraltet(m_layoutVersion); }
    static void LayoutSchreiben(TExtIniFile& ini, const QString& section, int splitLinks);

private:
    QSqlQuery& prepared(std::unique_ptr<QSqlQuery>& query, const QSqlDatabase& db, const QString& sql);
    QVariant feld(const TMemTable& table, int field) const;

    std::unique_ptr<QSqlQuery> m_wochenQuery;
    std::unique_ptr<QSqlQuery> m_jahrQuery;
    // positions of the fields a record step reads
    mutable std::array<int, 14> m_fieldPos{-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
    QString m_nrAlt;
    QString m_krzAlt;
    bool m_nrChanged = false;
    TSollJahr m_jahr;  // the shown year as read or generated
    int m_aktJahr = 0;
    bool m_monthsChanged = false;
    bool m_geoeffnet = false;
    bool m_ersteZeilen = false;
    bool m_restAusstehend = false;
    bool m_spaltenBeschriftet = false;
    QString m_layoutVersion;
};

// The order of one load with the first rows' limit (TPersonalKern::LadeBeginn) appended; the
// order as it was once the load is over, also when it throws.
class TPersonalLadeOrder final {
public:
    TPersonalLadeOrder(TPersonalKern& kern, const QSqlDatabase& db, QString& order);
    ~TPersonalLadeOrder() { m_order = m_vorher; }
    TPersonalLadeOrder(const TPersonalLadeOrder&) = delete;
    TPersonalLadeOrder& operator=(const TPersonalLadeOrder&) = delete;

private:
    QString& m_order;
    QString m_vorher;
};
