#pragma once

#include "EngineErrorNotice.h"
#include "Outcome.h"
#include "PrjPostWork.h"
#include "ProjektIds.h"

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

class QAbstractItemModel;
class QMimeData;
class QModelIndex;
class TFilterField;
class TMemTable;
class TPrjColumnDefList;
struct TPrjWindowSettings;
class TPrjTree;
class TPrjTreeItem;
class TProjektParam;
class TProjektParamList;

// After a post of the record on "Allgemein" that wrote: what the window applies to its
// controls, in this order.
struct TProjektPostDone {
    QString AltNr;  // the number before and after the post
    QString NeuNr;
    QString BezAlt;  // the description before and after
    QString BezNeu;
    qint64 Id = 0;
    bool Abgeschlossen = false;    // the closed flag as posted
    bool NummerMelden = false;     // the number changed while the project link is on: tell the old one
    bool AbschlGeaendert = false;  // the closed flag changed: question, status and tree follow
    QString StatusNeu;             // the status parameter's new value; empty: it stays
    bool BaumNeuLaden = false;     // closed projects are hidden and the flag changed
};

// The picker a grid cell of the project window opens, with the text it starts on.
struct TProjektPickerWahl {
    enum class Art {
        Keiner,   // none: no such field, or a memo (the grid's own editor)
        Datum,    // the calendar
        JaNein,   // yes or no
        Adresse,  // the address dialog, not a picker
        Auswahl,  // the parameter's choices
    };
    Art art = Art::Keiner;
    QString field;
    QString start;                         // the cell's text; an unset date starts today
    const TProjektParam* param = nullptr;  // with Auswahl and Adresse
};

// What a grid post changed in the project tree; the window redraws or refills its view.
// A move the tree's menu asks for: the project and its new parent (empty: the top).
struct TProjektZug {
    QString PrjNr;
    QString Ziel;
};

struct TProjektBaumOutcome {
    enum class Knoten {
        Keiner,     // not in the tree (a new row below a parent the tree does not hold)
        Geaendert,  // the node took the row's values: repaint and sort
        Neu,        // a node was added below its parent: refill
    };
    Knoten knoten = Knoten::Keiner;
    bool NummerMelden = false;  // tell the main window: MeldeNr is the old number, 0 a new project
    QVariant MeldeNr;
    std::optional<TActionFailure> ladeFehler;  // the new node's stored values could not be read
};

// A post of the project's record: done, or done with the sub-project question to answer;
// and what the window applies after it.
struct TProjektPostOutcome : TOutcome {
    TProjektPostOutcome() = default;
    TProjektPostOutcome(TOutcome outcome) : TOutcome(std::move(outcome)) {}
    TPrjAbschlFrage question;   // with Question: whether the sub-projects follow
    TProjektPostDone posted;  // with PostProjekt's Done or Question: what follows

    bool done() const { return kind == Kind::Done || kind == Kind::Question; }
};

// The current project's record on the page "Allgemein", as loaded or last posted.
struct TProjektRecord {
    qint64 Id = 0;
    QString Nr;  // empty: no record
    QString Bez;
    bool Abgeschlossen = false;
    QDate AbschlDatum;
    int AuftrArt = 0;
    QString Hoai;
    bool Locked = false;
};

// What the page shows when the record is posted.
struct TProjektEingabe {
    QString Nr;
    QString Bez;
    bool Abgeschlossen = false;
    bool Gesperrt = false;
    bool Bearbeitet = false;  // the user changed one of the fields
    // With the customer option: the parameter "Status", its list, and its value as the
    // parameter page shows it; a changed status decides the closed flag.
    const TProjektParam* Status = nullptr;
    const TProjektParamList* Params = nullptr;
    QString StatusAngezeigt;
    bool HatUnterprojekte = false;  // a changed closed flag asks whether they follow
    TMemTable* Grid = nullptr;      // the grid's rows: those below a renamed project follow it
};

// A grid post's numbers and descriptions: before the edit (the insert marker for a new row)
// and as posted; the refresh lines and the tree follow them.
struct TProjektGridPost {
    QString AltNr;
    QString NeuNr;
    QString BezAlt;
    QString BezNeu;
    QString Vorschlag;  // the number a new row starts with
};

// The texts the window shows of the current project: number, description and order sum on
// "Allgemein", and the grid's heading of its sub-projects (2000); without a project the
// heading of all projects (2001).
struct TProjektKopf {
    QString Nr;
    QString Bez;
    QString Summe;
    QString Ueberschrift;
    // The labels on "Allgemein" with the texts they show.
    QList<QPair<TProjektFeld, QString>> Beschriftungen() const;
};

// A grid column with a picker, and whether it takes only the picker's values.
struct TProjektPickerSpalte {
    QString Feld;
    bool NurListe = false;
};

// The search combo's entries over the tree: display names and their fields, and the one
// chosen first (the description).
struct TProjektSuchfelder {
    QStringList Namen;
    QStringList Felder;
    int Start = 0;
};

// The project window without widgets: its record on "Allgemein" with the post and the
// sub-project question, the rights it writes under, the queries and writes of its commands.
// Commands return outcomes and never show a box; the window (TProjektFenster) maps them to
// boxes and keeps the tree, grid and messages in step.
class TProjektKern final {
public:
    int Recht = 0;          // the window's right: 1 and 4 read only
    QString RechteFilterW;  // the write filter of its rows

    bool NurLesen() const { return Recht == 1 || Recht == 4; }
    // The field writes the record or the special function, and the right is read-only.
    bool Gesperrt(TProjektFeld feld) const;
    // Refused with 2277 under a read-only right.
    TOutcome Schreibrecht() const;

    // ---- the record on "Allgemein"
    const TProjektRecord& Record() const { return m_record; }
    // Reads the project's record (none for an empty or unknown number).
    const TProjektRecord& LoadRecord(const QString& prjNr);
    // Posts the record as the page shows it. Nothing: no record, or nothing changed (the
    // status included). Refused: 2277 (read-only), 470 (no number), 2278 (write filter), 9931
    // (the rename failed; error holds the database's refusal), an engine error alone, or an
    // error's text. Done, or Question when the closed flag changed on a project with
    // sub-projects: AnswerAbschlFrage with the link picked.
    TProjektPostOutcome PostRecord(const TProjektEingabe& in, const QDate& heute);
    // The record before the last post that wrote, and whether its status closed or opened it.
    const TProjektRecord& Vorher() const { return m_vorher; }
    bool DurchStatus() const { return m_durchStatus; }
    // After a post that asked: 100 the sub-projects follow, 102 the project's old flag and
    // closing date come back (true), 101 nothing more. One transaction.
    bool AnswerAbschlFrage(int link);

    // "Projekt speichern": PostRecord with the sub-projects as the tree holds them, answering
    // besides what the window applies (posted). The tree's node is not touched yet: see
    // KnotenNachPost.
    TProjektPostOutcome PostProjekt(TProjektEingabe in, const TPrjTree& tree, const QDate& heute);
    // The parameter "Status" of the customer option in list; nullptr without one.
    static const TProjektParam* StatusParam(const TProjektParamList* list);
    // After PostProjekt wrote: the tree's node of the project takes the posted number,
    // description, closed and locked flags (its index the new number). False without a node.
    bool KnotenNachPost(TPrjTree& tree);
    // AnswerAbschlFrage, with the tree's node following: 100 closes or opens its branch, 102
    // gives it the old flag back (true, as AnswerAbschlFrage).
    bool AbschlFrageBeantworten(int link, TPrjTree& tree);

    // The question before a new number on "Allgemein" is posted (2320: the old number, then
    // the new one), and before the tree leaves the edited record of prjNr (2321).
    static QString UmbenennenFrage(const QString& altNr, const QString& neuNr);
    static QString VerlassenFrage(const QString& prjNr);

    // ---- grid posts
    const TProjektGridPost& GridPost() const { return m_grid; }
    // The grid's record-set events, each called after the record set's own hook; nothing while
    // bereit is false (the window syncs the core's right before). An edit or insert under a
    // read-only right is refused (thrown, 2277); an edit notes the number and description
    // before it; an insert answers true when the window is to ask for its number before the row
    // exists (a cancelled question leaves no empty row), GridVorschlag takes the number, and the
    // new row starts on it (GridNeueZeile).
    void GridVorBearbeiten(const TMemTable& mem, bool bereit);
    bool GridVorEinfuegen(bool bereit) const;
    void GridVorschlag(const QString& nr);
    void GridNeueZeile(TMemTable& mem, bool bereit) const;
    // Before the post: ZeileVorPost for the noted edit or insert, the posted number and
    // description noted.
    void GridVorPost(TMemTable& mem, const TPrjTreeItem* vorg);
    // Writes the row through write, a new number carried everywhere first. A refused rename
    // (PrjNrRenameError, passed on) leaves the record showing the number that stays; after a
    // rename the rows below follow it.
    void GridSchreiben(TMemTable& mem, const std::function<void()>& write);
    // After the grid's post: BaumNachGridPost with the noted numbers; aktProj follows a rename.
    TProjektBaumOutcome GridNachPost(TPrjTree& tree, const TMemTable& mem, QString& aktProj) const;
    // The refresh lines after a grid post or a post on "Allgemein" (the base's lines in base).
    QStringList GridRefreshZeilen(const QStringList& base, const QString& computer) const;
    // The grid record's special function (put into edit first); nothing without a record.
    static void SonderSetzen(TMemTable& grid, int sonder);
    // The grid record's number and special function; empty and 0 without a record.
    static QPair<QString, int> ZeileNrSonder(const TMemTable& grid);
    // The address dialog's start data of field (its "_Data" companion), and its result into the
    // record (put into edit first): the name, and the data where the companion exists.
    static QString AdressDaten(const TMemTable& grid, const QString& field);
    static void AdresseSetzen(TMemTable& grid, const QString& field, const QString& name, const QString& data);
    // The grid record before its post: a new row (insert) becomes a sub-project of vorg (none:
    // a main project); every row gets the sort number of its project number.
    static void ZeileVorPost(TMemTable& mem, bool insert, const TPrjTreeItem* vorg);
    // Rows showing sub-projects of a renamed project take its new number as VORG, so that
    // their next post does not write the old one back. Nothing for an insert or no rename.
    static void GridFolgtUmbenennung(TMemTable& mem, const QString& altNr, const QString& neuNr);
    // After the grid's record was written: the tree's node takes its values, or a new
    // project's node is added below its parent (its columns and figures as stored).
    static TProjektBaumOutcome BaumNachGridPost(TPrjTree& tree, const TMemTable& mem, const QString& altNr,
                                              const QString& neuNr);

    // ---- the tree's project commands
    // Moves prjNr below zielNr (empty: to the top): the rows first, so that a refused move
    // (thrown: rights, a sub-project as target) leaves the tree as it was, then the tree's
    // node (its new parent sorted). False when the tree lacks either or the two are one.
    bool Verschieben(TPrjTree& tree, const QString& prjNr, const QString& zielNr) const;
    // "Ebene höher": below the parent's parent. None on the top level or outside the tree.
    static std::optional<TProjektZug> ZugEbeneHoeher(const TPrjTree& tree, const QString& prjNr);
    // "Ebene tiefer": below the nearest previous sibling, past closed ones while they are
    // hidden (mitAbgeschl false). None without such a sibling or outside the tree.
    static std::optional<TProjektZug> ZugEbeneTiefer(const TPrjTree& tree, const QString& prjNr, bool mitAbgeschl);
    // Copies prjNr as neuNr below the same parent (with its sub-projects: mitUnterPrj), then
    // reads the tree again. Refused with the text when the copy failed (nothing of it stays).
    static TOutcome Duplizieren(TPrjTree& tree, const QString& prjNr, const QString& neuNr, bool mitUnterPrj,
                                       TActionFailure* failure = nullptr);
    // The special function of a project in its row (retried while the database is locked)
    // and its node. Refused with 2277 under a read-only right, nothing written.
    TOutcome SetSonder(TPrjTree& tree, const QString& prjNr, int sonder) const;
    // SetAuftragssumme, and the grid's rows of the project show the new sum, so that their
    // next post does not write the old one back.
    TOutcome SetAuftragssumme(const QString& prjNr, double value, TMemTable& grid);
    // The picker of the grid's current record in column (its field a date of the row, the
    // closed flag, or one of params).
    static TProjektPickerWahl PickerFuer(const TMemTable& grid, int column, const TProjektParamList* params,
                                         const QDate& heute);
    // The numbers of the grid's projects a delete takes: the marked rows, else the current one.
    static QStringList ZeilenNummern(const TMemTable& grid, const std::vector<int>& marked);
    // A picker's text into the grid's current record (put into edit first): "Ja" is the closed
    // flag's true, every other field reads the text by its kind (throws ConvertError).
    static void PickerWert(TMemTable& grid, const QString& field, const QString& text);

    // The stored widths of the tree's columns, matched by the caption the model gives each
    // column id, into the column definitions that every refill applies. True when one was
    // taken (a width of 0 is none).
    static bool Spaltenbreiten(TPrjColumnDefList& defs, const QList<QPair<int, QString>>& modelColumns,
                               const TPrjWindowSettings& settings);

    // Where a column dragged over the tree's header at x (header coordinates, scrolling
    // included) lands: its shown position, and the left edge of the marker there. widths: the
    // columns' widths in shown order, hidden ones as 0.
    static QPair<int, int> SpaltenEinfuegeStelle(const QList<int>& widths, int x);
    // A column dropped on the tree's header at shown position at: shown there; one shown
    // already moves (out first, then in), the others make room.
    static void SpalteEinfuegen(TPrjColumnDefList& defs, int id, int at);
    // The tree's column definitions changed by the user: a dropped column shown at at
    // (SpalteEinfuegen), or all back to their defaults; then the tree is read anew for its
    // columns, and its failure is answered.
    static std::optional<TActionFailure> SpalteZeigen(TPrjTree& tree, int id, int at);
    static std::optional<TActionFailure> SpaltenZuruecksetzen(TPrjTree& tree);

    // The customer option's gross order sum as its edit shows it (format: the gross-sum
    // parameter's), from the stored order sum and percentages; none when the project lacks them.
    static std::optional<QString> BruttoGespeichert(const QString& prjNr, const QString& format);
    // The same after the parameter name took neu on the page: the VAT or additional-costs
    // percentage (any case) as typed, the other as stored. None for any other parameter.
    static std::optional<QString> BruttoNachParam(const QString& prjNr, const QString& name, const QString& neu,
                                                  const QString& format);

    // ---- fields, search and view
    // The window's filterable fields: its own six, then one per parameter. Field nr is 1-based;
    // nullptr beyond them. The caller owns it.
    static int FilterFelderAnzahl(const TProjektParamList* params);
    static TFilterField* FilterFeld(const TProjektParamList* params, int nr);
    static TProjektSuchfelder Suchfelder(const TProjektParamList* params);
    // The grid columns with a picker: the closed flag, the two dates, and the parameters with
    // choices, dates, memos or addresses.
    static QList<TProjektPickerSpalte> PickerSpalten(const TProjektParamList* params);
    static TProjektKopf Kopf(const TPrjTreeItem* pti);
    // The customer option's gross-sum parameter ("AsumBrutto") in params, hidden from rights
    // above 2, who see no order sums; nullptr without the option or the parameter.
    static TProjektParam* BruttoParam(TProjektParamList* params, bool option, int recht);
    // The mail program's description of dropped items (else its group descriptor); empty
    // without either.
    static QByteArray DropBeschreibung(const QMimeData& data);
    // A project dragged inside the tree: its number in the tree's own format (the caller owns
    // the data), and the number back from dropped data; none when it holds no project.
    static QMimeData* ProjektZiehen(const QString& prjNr);
    static std::optional<QString> GezogenesProjekt(const QMimeData& data);
    // The position of index among the nodes above it as the tree shows them (1 for the first,
    // counted into expanded and collapsed branches alike); 0 when the model lacks it.
    static int BaumPosition(const QAbstractItemModel& model, const QModelIndex& index);

    // The window's layout as stored in the registry's section: whether one is stored at all (the
    // first opening has none), and its view mode (1 without one).
    static bool LayoutGespeichert(const QString& section);
    static int GespeicherteAnsicht(const QString& section);

    // ---- the window's parts: the sizes of its upper splitter (the tree's part first, the grid,
    // in view mode 2 the details below) and of the one beside the tree
    // The tree shown again (show), or collapsed: a collapsed tree (1 or less) gets the upper
    // half of the total, each shown part after it the rest, hidden ones 0; an open one keeps its
    // sizes (none). Collapsed: nothing for the tree, the total for the part after it.
    static std::optional<QList<int>> TeilungBaum(const QList<int>& sizes, const QList<bool>& shown, bool show);
    // The details moved below the tree (a third part after the hidden grid) or beside it: the
    // tree keeps its size, the details or the grid take the rest.
    static QList<int> TeilungDetails(const QList<int>& sizes, bool unten);
    // View mode 1: a grid without room shares the tree's part half and half; none when it has room.
    static std::optional<QList<int>> TeilungGrid(const QList<int>& sizes);
    // A stored size of the first part: the second takes the rest of the two (never below 0).
    static QList<int> TeilungAb(const QList<int>& sizes, int first);

    // ---- queries
    // The number of the project with this row id; empty when there is none.
    static QString PrjNrOfId(qint64 id);
    // The start date of a project (its folder's name may hold it); invalid when unset or none.
    static QDateTime BeginnDatum(const QString& prjNr);

    // ---- commands
    // Writes a project's external-services sum (retried while the database is locked).
    // Refused with 2277 under a read-only right.
    TOutcome SetAuftragssumme(const QString& prjNr, double value);
    // A new grid row: insert writes it, then the partial services made for the row id are its
    // own (TlSpec); both in one transaction.
    static void InsertOwnRow(const std::function<void()>& insert, const std::function<QVariant()>& id);

private:
    TProjektGridPost m_grid;
    TProjektRecord m_record;
    TProjektRecord m_vorher;
    bool m_durchStatus = false;
};

// The customer option's gross order sum (PrjBruttoSummeSpeichern) with the stored percentages
// read by percent (a text as the parameter grid reads it).
bool PrjBruttoSummeSchreiben(const QString& prjNr, const std::function<double(const QString&)>& percent);
