#pragma once

#include "Hierarchie.h"
#include "PrjColumnWork.h"
#include "PrjVerlaufWork.h"
#include "VroTypes.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

struct TActionFailure;

class QSqlDatabase;

// One partial service of a project in the tree. GK and GesStd hold the rolled-up values; the
// setters also set the service's own figures, from which every roll-up starts again.
class TTreeTl final {
public:
    QString Kuerzel;
    QString Bezeich;
    double AuftrSum = 0;
    double SollStd = 0;
    QDateTime StartDate;
    QDateTime EndDate;
    bool inPopup = false;
    double Geleistet = 0;
    bool DateAuto = true;

    double GK() const { return m_gk; }
    void SetGK(double v) { m_gk = m_ownGk = v; }
    double GesStd() const { return m_gesStd; }
    void SetGesStd(double v) { m_gesStd = m_ownGesStd = v; }

    bool UseInGantt() const { return inPopup; }
    double RestAuftrSum() const { return (1 - Geleistet / 100) * AuftrSum; }
    double RestSollStd() const { return (1 - Geleistet / 100) * SollStd; }

private:
    friend class TPrjTreeItem;
    double m_gk = 0, m_gesStd = 0;
    double m_ownGk = 0, m_ownGesStd = 0;
};

// The key figures of a project.
struct TPrjFigures {
    double GK = 0;
    double GesStd = 0;
    double AuftrSum = 0;
    double Geleistet = 0;
    double Rech_netto = 0;
    double Eing_netto = 0;
    QDateTime FirstDate;  // null: none
    QDateTime LastDate;
};

// A project in the tree (Name is the project number), below an unnamed root node. The figures
// read through GK() ... LastDate() are the rolled-up ones; the setters set the project's own
// figures too, and every roll-up starts again from those, so running it twice gives the same
// result.
class TPrjTreeItem : public THierarchieItem {
public:
    TPrjTreeItem();
    ~TPrjTreeItem() override;

    // Number and description change through these only, so that searches notice.
    QString PrjNr() const { return Name; }
    void SetPrjNr(const QString& nr)
    {
        Name = nr;
        Touched();
    }
    const QString& PrjBez() const { return m_prjBez; }
    void SetPrjBez(const QString& bez)
    {
        m_prjBez = bez;
        Touched();
    }
    QString LoadedVorg;  // parent number as loaded from VORG
    bool abgeschlossen = false;
    bool Locked = false;
    int Sonder = 0;
    int Color = 0;
    QDateTime StartDate;

    double GK() const { return m_cur.GK; }
    double GesStd() const { return m_cur.GesStd; }
    double AuftrSum() const { return m_cur.AuftrSum; }
    double Geleistet() const { return m_cur.Geleistet; }
    double Rech_netto() const { return m_cur.Rech_netto; }
    double Eing_netto() const { return m_cur.Eing_netto; }
    QDateTime FirstDate() const { return m_cur.FirstDate; }
    QDateTime LastDate() const { return m_cur.LastDate; }
    void SetGK(double v) { m_cur.GK = m_own.GK = v; }
    void SetGesStd(double v) { m_cur.GesStd = m_own.GesStd = v; }
    void SetAuftrSum(double v) { m_cur.AuftrSum = m_own.AuftrSum = v; }
    void SetGeleistet(double v) { m_cur.Geleistet = m_own.Geleistet = v; }
    void SetRech_netto(double v) { m_cur.Rech_netto = m_own.Rech_netto = v; }
    void SetEing_netto(double v) { m_cur.Eing_netto = m_own.Eing_netto = v; }
    void SetFirstDate(const QDateTime& v) { m_cur.FirstDate = m_own.FirstDate = v; }
    void SetLastDate(const QDateTime& v) { m_cur.LastDate = m_own.LastDate = v; }
    void SetFigures(const TPrjFigures& f) { m_cur = m_own = f; }
    const TPrjFigures& Figures() const { return m_cur; }

    // Partial services.
    const std::vector<std::unique_ptr<TTreeTl>>& TlList() const { return m_tlList; }
    TTreeTl* AddTl(std::unique_ptr<TTreeTl> tl);
    void ClearTl() { m_tlList.clear(); }
    TTreeTl* FindTL(const QString& Kuerzel) const;  // case-insensitive; null when none

    // Values of the overview columns, pointing at the tree's column definitions (a tree reloads
    // after its definitions are read again).
    TPrjColumnList& Columns() { return m_columns; }
    const TPrjColumnList& Columns() const { return m_columns; }

    // Monthly course; a roll-up clears it, LoadVerlaufFromDB fills it again.
    TPrjVerlauf& Verlauf() { return m_verlauf; }
    const TPrjVerlauf& Verlauf() const { return m_verlauf; }
    // Loads the course (unless immer is false and there is one). A node with sub-projects that
    // rolls up courses gets its own course plus those its sub-projects pass up, each
    // sub-project's course rolled up the same way; all courses of the branch come with one
    // query per table.
    void LoadVerlaufFromDB(bool immer);

    // Tree navigation with the node type.
    TPrjTreeItem* PrjParent() const { return static_cast<TPrjTreeItem*>(Parent()); }
    TPrjTreeItem* FirstChild() const { return static_cast<TPrjTreeItem*>(GetFirstChild()); }
    TPrjTreeItem* NextSibling() const { return static_cast<TPrjTreeItem*>(GetNextSibling()); }
    TPrjTreeItem* NextSubOf(const TPrjTreeItem* main) const
    {
        return static_cast<TPrjTreeItem*>(GetNextSubOf(main));
    }

    QString Vorg() const;        // parent's number; empty below the root
    QString PrjSortNr() const;   // by the program-wide sort scheme
    QString CalcName() const;    // "Standard" or "individuell"

    // Roll-up switches: the program-wide ones while CalcisStandard, else the node's own.
    bool CalcisStandard() const { return m_calcisStandard; }
    void SetCalcisStandard(bool v);
    bool DoCalcUpwards() const { return m_doCalcUpwards; }
    void SetDoCalcUpwards(bool v);
    void SetCalcValues(bool aCalcAuftr, bool aCalcPrz, bool aCalcRg, bool aCalcStd, bool aCalcVerlauf,
                       bool aCalcMitAbgeschl);
    bool CalcValueChanged() const { return m_calcValueChanged; }
    void ResetCalcValueCanged() { m_calcValueChanged = false; }
    bool CalcAuftr() const;
    bool CalcRg() const;
    bool CalcStd() const;
    bool CalcPrz() const;
    bool CalcMitAbgeschl() const;
    bool CalcVerlauf() const;
    bool UseInCalc() const;
    bool UseInHierarchie(THierarchieCalc hc) const;

    void SetMainValues(const QString& aPrjNr, const QString& aPrjBez, bool aAbgeschlossen, double aAuftrSum,
                       double aGeleistet, int aSonder);
    void SetAbgeschl(bool abgeschl, bool MitUnterprj);

    // Roll-ups, children first. HierarchieRechnen sets every node of the subtree to its own
    // figures plus those its switches take from its children; GeleistetHierarchie (after it)
    // weights the children's completion by their order sums and returns this node's share of
    // vorgAuftrSum (0 when that is 0).
    void HierarchieRechnen();
    double GeleistetHierarchie(double vorgAuftrSum);

    // Numbers of the descendants that pass values of that kind up, as SQL string literals
    // joined by "," (for "PROJ_NR in (...)"); GetDescendantsList gives them unquoted.
    QString GetDescendants(THierarchieCalc hc, bool MitSelbst) const;
    QStringList GetDescendantsList(THierarchieCalc hc, bool MitSelbst) const;
    bool WerteNachObenWeitergegeben(const QString& FieldName) const;
    bool WerteVonUntenUebernehmen(const QString& FieldName) const;
    QDateTime MinStartDateSubProj() const;  // null when no descendant has a start date

    // Writes Ebene (the level) of this node's row and of every descendant's, Abgeschlossen of
    // this one's (with MitUnterprj of all descendants'), inside the caller's transaction.
    void SaveLevelToDB(const QSqlDatabase& db) const;
    void SaveAbgeschlToDB(const QSqlDatabase& db, bool MitUnterprj) const;

    // Deletes the project's row with its parameter values and partial services (mitAufw: also
    // its time entries and breaks), then each sub-project's the same way, in one transaction:
    // on an error nothing is deleted and the DatabaseError passes on. A project without a row
    // stops the walk there. mitVorg has no effect in this edition. The nodes stay in the tree.
    void DeleteProject(bool mitAufw, bool mitRg, bool mitVorg) const;

    // Copies the project as NeuPrj below NeuVorg; with MitUnterPrj every sub-project too,
    // numbered by nextSubNr(new parent number), by default the sub-project number schema. One
    // transaction: when a copy fails, nothing of the branch stays, and the result is false;
    // failure (when given) gets the error of the copy that failed, for the caller to show.
    using TNextSubPrjNr = std::function<QString(const QString& parentNr)>;
    bool Projektduplizieren(const QString& NeuPrj, const QString& NeuVorg, bool MitUnterPrj,
                            const TNextSubPrjNr& nextSubNr = {}, TActionFailure* failure = nullptr) const;

    // The per-project switches have no storage in this edition.
    void SaveHierarchieCalcValuesToDB() const {}

    QString GetTreeNodeName() const override;
    bool ShowInTree(const THierarchieFilter* ShowObj) const override;
    void Sort() override;

private:
    QString m_prjBez;
    void resetToOwn();
    void deleteRows(const QSqlDatabase& db, bool mitAufw, bool mitRg, bool mitVorg) const;
    bool duplicateBranch(const QString& NeuPrj, const QString& NeuVorg, bool MitUnterPrj,
                         const TNextSubPrjNr& nextSubNr, TActionFailure* failure) const;

    TPrjFigures m_cur;
    TPrjFigures m_own;
    std::vector<std::unique_ptr<TTreeTl>> m_tlList;
    TPrjVerlauf m_verlauf;
    TPrjColumnList m_columns;
    bool m_calcisStandard = true;
    bool m_calcStd = true, m_calcRg = true, m_calcAuftr = true, m_calcMitAbgeschl = false, m_calcVerlauf = true,
         m_calcPrz = false;
    bool m_doCalcUpwards = true;
    bool m_calcValueChanged = false;
};

// A project number as an SQL string literal (quotes doubled), for texts of the form
// "PROJ_NR in (...)" that callers keep.
QString PrjNrLiteral(const QString& nr);
