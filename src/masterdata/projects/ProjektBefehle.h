#pragma once

// The project window's decisions over plain data that its events and commands call for: the
// tree's drags and drops, the edit state of the record on "Allgemein", the parameters' take-over
// panel, the grid's delete, the duplicate's outcome and what follows a post's rename. The window
// translates its events into these calls and applies the answers to its controls.

#include "EngineErrorNotice.h"
#include "ProjektKern.h"

#include <QByteArray>
#include <QPair>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <vector>

class TProjektParam;
class TProjektParamList;
class TAppointmentSource;
class TDropTerminListZeiten;
class TMemTable;
class TPrjTree;
struct TDropCheck;
struct TPrjAbschlFrage;

// An event on the tree's viewport as the window read it: the mouse's threshold and the dragged
// data are the window's, the core sees the node and what the data holds.
struct TProjektBaumEreignis {
    enum class Art {
        Anderes,
        Zug,     // the mouse went the drag distance with the left button held since its press
        Ueber,   // data is dragged into or over the tree
        Ablage,  // data is dropped on the tree
    };
    Art Typ = Art::Anderes;
    QString Knoten;                  // the number of the node there (for Zug: where the press was); empty: none
    bool Daten = false;              // data came with the drag or drop
    std::optional<QString> Projekt;  // the data is a project of the tree
    QStringList Formate;             // the data's formats
};

// What the window does with an event on the tree's viewport.
struct TProjektZiehOutcome {
    bool Geschluckt = false;  // the view sees nothing more of the event
    bool Annehmen = false;    // the drag's or drop's proposed action is accepted (first)
    std::optional<QString> Ziehen;   // a drag of this project starts (swallowed)
    std::optional<QString> DragPrj;  // this project was dropped on the node at the drop
    bool Termine = false;            // appointments were dropped on the node at the drop
};

// Drags of a node inside the tree and drops on a node: a project moved below another, or
// appointments of the mail program booked on it.
class TProjektBaumZiehen final {
public:
    TProjektBaumZiehen();
    ~TProjektBaumZiehen();

    // An event on the tree's viewport: the mouse gone the distance starts a drag of the pressed
    // node (never under a read-only right), data dragged over is taken when Annehmbar, and a drop
    // is a project or, with a list to read them, appointments. Other events are the view's.
    TProjektZiehOutcome Ereignis(const TProjektBaumEreignis& e, bool nurLesen);

    // Data dragged over the tree may be dropped: a project of the tree, or items of the mail
    // program (by the data's formats) when its source is available.
    bool Annehmbar(const std::optional<QString>& projekt, const QStringList& formate);
    // Where the appointments come from (unset: the mail program's selection).
    void SetQuelle(std::shared_ptr<TAppointmentSource> quelle);
    // The list the dropped appointments are read into and booked from; nullptr before a drag of
    // items was seen or a source set.
    TDropTerminListZeiten* Liste() const { return m_liste.get(); }
    // The dropped items, by the mail program's description of them, read through the list (it
    // must exist): booked or not, and the source's error to show.
    TDropCheck TerminePruefen(const QByteArray& beschreibung);

private:
    std::shared_ptr<TDropTerminListZeiten> m_liste;
};

// What dropping project dragPrj on the node zielNr (empty: no node) comes to: Nothing when either
// is missing or they are one, Refused with 2277 under a read-only right, else a Question (the
// message, 2301) whose yes moves the project.
TOutcome ProjektAblegen(const TProjektKern& kern, const QString& dragPrj, const QString& zielNr);

// The record on "Allgemein" while the user edits it: edited or not, loaded by the window, or a
// rename question open.
class TProjektBearbeitung final {
public:
    bool Bearbeitet() const { return m_bearbeitet; }
    // A field was changed: true when this starts the edit (the cancel button lights); nothing
    // while the window shows values, without a record (recordNr empty), or when editing already.
    bool Geaendert(const QString& recordNr);
    // The window shows values (laedt) and the fields' changes are none of the user's.
    void Zeigen(bool laedt) { m_laedt = laedt; }
    // Loaded or posted: not edited.
    void Fertig() { m_bearbeitet = false; }
    // Leaving number or description: the rename question (2320) when the edit gave the record a
    // new number (trimmed) and no rename question is open; none otherwise.
    std::optional<QString> UmbenennenFrage(const QString& recordNr, const QString& neuNr) const;
    void Fragt(bool fragt) { m_fragt = fragt; }
    // The tree leaves the record: question 2321 when it was edited; none otherwise.
    std::optional<QString> VerlassenFrage(const QString& recordNr) const;

private:
    bool m_bearbeitet = false;
    bool m_laedt = false;
    bool m_fragt = false;
};

// The parameter take-over panel of the current project (aktProj, empty: none) as the radio
// buttons stand: which source is offered, which is to be checked now, whether the other
// project's edit is open and its description label shown or cleared.
struct TProjektUebernahme {
    bool VorgEnabled = false;
    bool VorgPruefen = false;    // check "vom übergeordneten Projekt" (it is not yet)
    bool AnderePruefen = false;  // check "von einem anderen Projekt" (it is not yet)
    bool EditEnabled = false;
    bool LabelLeeren = false;    // the other project's edit is empty
};
TProjektUebernahme ProjektUebernahme(const TPrjTree& tree, const QString& aktProj, bool vorgChecked,
                                     bool otherChecked, const QString& anderes);
// The project whose parameters the take-over reads: the parent of aktProj or the other project;
// empty without one, or when that is aktProj itself.
QString ProjektUebernahmeQuelle(const TPrjTree& tree, const QString& aktProj, bool vomVorg, const QString& anderes);
// The description of project nr in the tree; empty for none.
QString ProjektBezeichnung(const TPrjTree& tree, const QString& nr);
// The number and description of project nr as the tree holds them; both empty for none (an
// empty number is no project, not the tree's root).
QPair<QString, QString> ProjektNrBez(const TPrjTree& tree, const QString& nr);

// What a delete in the grid takes: a single cell (or nothing) is the grid's own delete; rows are
// projects with their branches, asked by question 100 (the current row) or 101 (marked rows).
struct TProjektLoeschOutcome {
    bool Zelle = false;
    int Frage = 100;
    QStringList Nummern;
};
TProjektLoeschOutcome ProjektLoeschPlan(const TMemTable& grid, const std::vector<int>& marked, bool ganzeZeile);

// A duplicate: refused (nothing of the copy stays) or saved, and the tree's failed reload after
// it or the copy's own failure, said before the refusal.
struct TProjektKopie {
    TOutcome outcome;
    std::optional<TActionFailure> fehler;
};
TProjektKopie ProjektKopieren(TPrjTree& tree, const QString& prjNr, const QString& neuNr, bool mitUnterPrj);

// The customer option's gross order sum on "Allgemein": its parameter, and the text its edit and
// the parameter's cell take.
class TProjektBrutto final {
public:
    // The gross-sum parameter of params (TProjektKern::BruttoParam); none without the option or it.
    void Lesen(TProjektParamList* params, bool option, int recht);
    TProjektParam* Param() const { return m_param; }
    // From the stored order sum and percentages of prjNr; none without the parameter, a project
    // or the stored figures.
    std::optional<QString> Berechnet(const QString& prjNr) const;
    // After the parameter name took neu on the page: the new gross sum for a VAT or
    // additional-costs percentage; none for another parameter, without the gross-sum parameter,
    // or while the window writes the sum itself (Schreibt), which would come back here.
    std::optional<QString> NachParam(const QString& prjNr, const QString& name, const QString& neu) const;
    void Schreibt(bool schreibt) { m_schreibt = schreibt; }

private:
    TProjektParam* m_param = nullptr;
    bool m_schreibt = false;
};

// With the customer option: the parameter "Status" of params into in and its list (the window
// then puts in the value the parameter page shows of it); nothing without the option or the
// parameter.
void ProjektStatusEingabe(TProjektEingabe& in, bool option, const TProjektParamList* params);

// The address dialog a grid cell opens (wahl of Art::Adresse): its caption, and the cell's name
// and address data it starts on and answers in.
struct TProjektAdresse {
    QString Titel;
    QString Name;
    QString Daten;
};
TProjektAdresse ProjektAdresse(const TMemTable& grid, const TProjektPickerWahl& wahl);

// Why a new project got no number: the numbering parameters' question was cancelled (7020 with
// 7004).
QString ProjektNrAbbruch();

// A number the window holds after a post renamed altNr to neuNr: true when it was the old one
// and now is the new one.
bool ProjektNummerFolgt(QString& nr, const TProjektPostDone& nach);
// The links of the sub-project question as the task dialog reads them: one a line, caption
// and note of one link parted by a written "\n".
QString ProjektAbschlLinks(const TPrjAbschlFrage& frage);
