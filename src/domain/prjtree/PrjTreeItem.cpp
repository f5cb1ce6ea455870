/*
 * Carries the behaviour of one node in the project tree: its calculation switches, the roll-up of
 * figures from sub-projects, and the saving, deleting, copying and sorting of its branch. Figures
 * exist twice, as loaded (m_own) and as rolled up (m_cur), so a roll-up can be repeated from the
 * same start. HierarchieRechnen fills m_cur from the leaves upwards, and GeleistetHierarchie must
 * run after it because it weights by the rolled-up order sums. Courses over time are cleared by
 * that roll-up and read again on demand by LoadVerlaufFromDB. Deleting and copying recurse through
 * the children inside one transaction opened at the top node.
 */
#include "PrjTreeItem.h"

#include "BulkStatement.h"
#include "ConnectionFactory.h"
#include "DBPostWork.h"
#include "Global.h"
#include "NeuNr.h"
#include "PrjDuplizieren.h"
#include "PrjTree.h"
#include "SqlExec.h"
#include "Transaction.h"

#include <QHash>
#include <QSqlQuery>
#include <QVariant>

#include <algorithm>

namespace {

const THierarchieRechnen& prjItemCalcDefaults()
{
    // Stands in while Global() is null, so the switches can be asked before the program-wide
    // settings exist.
    static const THierarchieRechnen defaults;
    return Global() ? Global()->HierarchieRechnen : defaults;
}

// The later of two dates for a range end, the earlier for its start; null means none.
void prjItemWidenFirst(QDateTime& mine, const QDateTime& child)
{
    // A missing child date changes nothing, and a missing own date takes the child's, so undated
    // sub-projects never erase a range.
    if (child.isValid() && (!mine.isValid() || mine > child))
        mine = child;
}

void prjItemWidenLast(QDateTime& mine, const QDateTime& child)
{
    if (child.isValid() && (!mine.isValid() || mine < child))
        mine = child;
}

}  // namespace

// Doubles each quote inside the number before wrapping it, so O'1 becomes 'O''1' and stays one SQL
// literal.
QString PrjNrLiteral(const QString& nr)
{
    QString text = nr;
    text.replace(QLatin1Char('\''), QLatin1String("''"));
    return QLatin1Char('\'') + text + QLatin1Char('\'');
}

TPrjTreeItem::TPrjTreeItem() { IsFolder = false; }

TPrjTreeItem::~TPrjTreeItem() = default;

// The item owns the partial service; the returned pointer stays valid when more are added, since
// the list holds pointers and growing it moves only those.
TTreeTl* TPrjTreeItem::AddTl(std::unique_ptr<TTreeTl> tl)
{
    m_tlList.push_back(std::move(tl));
    return m_tlList.back().get();
}

// Ignores case and returns the first match, so with two entries of the same Kuerzel the later one
// is never found here. Null when there is none.
TTreeTl* TPrjTreeItem::FindTL(const QString& Kuerzel) const
{
    for (const auto& tl : m_tlList)
        if (tl->Kuerzel.compare(Kuerzel, Qt::CaseInsensitive) == 0)
            return tl.get();
    return nullptr;
}

// Empty for a top-level project as well as for the root: the root has no parent itself, and that
// is how it is told apart from a real superior project.
QString TPrjTreeItem::Vorg() const
{
    const TPrjTreeItem* parent = PrjParent();
    return parent && parent->Parent() ? parent->PrjNr() : QString();
}

QString TPrjTreeItem::PrjSortNr() const
{
    return Global() ? Global()->PrjSortParams().GetPrjSortNr(PrjNr()) : PrjNr();
}

QString TPrjTreeItem::CalcName() const
{
    return m_calcisStandard ? QStringLiteral("Standard") : QStringLiteral("individuell");
}

void TPrjTreeItem::SetCalcisStandard(bool v)
{
    m_calcValueChanged = v != m_calcisStandard;
    m_calcisStandard = v;
}

void TPrjTreeItem::SetDoCalcUpwards(bool v)
{
    m_calcValueChanged = v != m_doCalcUpwards;
    m_doCalcUpwards = v;
}

void TPrjTreeItem::SetCalcValues(bool aCalcAuftr, bool aCalcPrz, bool aCalcRg, bool aCalcStd, bool aCalcVerlauf,
                                 bool aCalcMitAbgeschl)
{
    m_calcValueChanged = aCalcAuftr != m_calcAuftr || aCalcPrz != m_calcPrz || aCalcRg != m_calcRg ||
                         aCalcStd != m_calcStd || aCalcVerlauf != m_calcVerlauf ||
                         aCalcMitAbgeschl != m_calcMitAbgeschl;
    m_calcAuftr = aCalcAuftr;
    m_calcPrz = aCalcPrz;
    m_calcRg = aCalcRg;
    m_calcStd = aCalcStd;
    m_calcVerlauf = aCalcVerlauf;
    m_calcMitAbgeschl = aCalcMitAbgeschl;
}

// While the standard applies, the program-wide switch is answered and the individual one is kept
// untouched, so switching the standard off brings the individual choice back. The other switch
// getters follow the same pattern.
bool TPrjTreeItem::CalcAuftr() const { return m_calcisStandard ? prjItemCalcDefaults().Auftr : m_calcAuftr; }
bool TPrjTreeItem::CalcRg() const { return m_calcisStandard ? prjItemCalcDefaults().Rg : m_calcRg; }
bool TPrjTreeItem::CalcStd() const { return m_calcisStandard ? prjItemCalcDefaults().Std : m_calcStd; }
bool TPrjTreeItem::CalcPrz() const { return m_calcisStandard ? prjItemCalcDefaults().Prz : m_calcPrz; }
bool TPrjTreeItem::CalcMitAbgeschl() const
{
    return m_calcisStandard ? prjItemCalcDefaults().MitAbgeschl : m_calcMitAbgeschl;
}
bool TPrjTreeItem::CalcVerlauf() const { return m_calcisStandard ? prjItemCalcDefaults().Verlauf : m_calcVerlauf; }

// Decides whether this node's figures go into its parent. The closed test asks the parent's
// switch, not its own: a closed project counts only under a parent that includes closed ones, and
// an open one needs only its upward switch. The root has no parent and yields false.
bool TPrjTreeItem::UseInCalc() const
{
    const TPrjTreeItem* parent = PrjParent();
    return parent && (!abgeschlossen || parent->CalcMitAbgeschl()) && m_doCalcUpwards;
}

bool TPrjTreeItem::UseInHierarchie(THierarchieCalc hc) const
{
    switch (hc) {
    case hcAuftr: return CalcAuftr();
    case hcRg: return CalcRg();
    case hcStd: return CalcStd();
    case hcPrz: return CalcPrz();
    case hcVerlauf: return CalcVerlauf();
    case hcAll: break;
    }
    // Reached for hcAll, which depends on no switch.
    return true;
}

void TPrjTreeItem::SetMainValues(const QString& aPrjNr, const QString& aPrjBez, bool aAbgeschlossen,
                                 double aAuftrSum, double aGeleistet, int aSonder)
{
    SetPrjNr(aPrjNr);
    SetPrjBez(aPrjBez);
    abgeschlossen = aAbgeschlossen;
    SetAuftrSum(aAuftrSum);
    SetGeleistet(aGeleistet);
    Sonder = aSonder;
    // Number and description are also kept as column texts, so both places have to be set together
    // to show the same values.
    m_columns.SetColumnStringValue(QStringLiteral("PROJ_NR"), aPrjNr);
    m_columns.SetColumnStringValue(QStringLiteral("PROJ_BESCH"), aPrjBez);
}

void TPrjTreeItem::SetAbgeschl(bool abgeschl, bool MitUnterprj)
{
    abgeschlossen = abgeschl;
    if (MitUnterprj)
        for (TPrjTreeItem* c = FirstChild(); c; c = c->NextSibling())
            c->SetAbgeschl(abgeschl, true);
}

// Every roll-up starts here; without it a second run would add the children's sums on top of the
// first result.
void TPrjTreeItem::resetToOwn()
{
    m_cur = m_own;
    for (const auto& tl : m_tlList) {
        tl->m_gk = tl->m_ownGk;
        tl->m_gesStd = tl->m_ownGesStd;
    }
}

// Works depth first: each child is finished before its m_cur is added, so a sum passes through all
// levels in one run. With own GK 100 and two counted children of 30 and 20, m_cur.GK becomes 150
// while m_own.GK stays 100. The switches tested are this node's, combined with each child's
// UseInCalc.
void TPrjTreeItem::HierarchieRechnen()
{
    resetToOwn();
    // An emptied course makes the next LoadVerlaufFromDB read again even without immer, so it
    // cannot show the state before this roll-up.
    m_verlauf.Clear();
    const bool std = CalcStd(), auftr = CalcAuftr(), rg = CalcRg();
    for (TPrjTreeItem* c = FirstChild(); c; c = c->NextSibling()) {
        c->HierarchieRechnen();
        const bool use = c->UseInCalc();
        if (std && use) {
            m_cur.GK += c->m_cur.GK;
            m_cur.GesStd += c->m_cur.GesStd;
            // Partial services are matched by Kuerzel. One that the parent lacks is not created
            // there; its amounts then appear only in the GK and GesStd totals above.
            for (const auto& ctl : c->m_tlList)
                if (TTreeTl* tl = FindTL(ctl->Kuerzel)) {
                    tl->m_gk += ctl->m_gk;
                    tl->m_gesStd += ctl->m_gesStd;
                }
        }
        if (auftr && use)
            m_cur.AuftrSum += c->m_cur.AuftrSum;
        if (rg && use) {
            m_cur.Rech_netto += c->m_cur.Rech_netto;
            m_cur.Eing_netto += c->m_cur.Eing_netto;
        }
        // The date range widens whatever the switches say.
        prjItemWidenFirst(m_cur.FirstDate, c->m_cur.FirstDate);
        prjItemWidenLast(m_cur.LastDate, c->m_cur.LastDate);
    }
}

// Without immer, a course that already has entries is kept. Otherwise a leaf, or a node whose
// course switch is off, reads just its own course; any other node reads its whole branch and
// combines it from the bottom up, which also replaces the courses of all its descendants.
void TPrjTreeItem::LoadVerlaufFromDB(bool immer)
{
    if (!immer && m_verlauf.Count() > 0)
        return;
    if (ChildCount() == 0 || !CalcVerlauf()) {
        m_verlauf.LoadFromDB(PrjNr(), false);
        return;
    }
    // The own courses of the whole branch, read at once.
    std::vector<TPrjTreeItem*> branch{this};
    for (TPrjTreeItem* d = FirstChild(); d; d = d->NextSubOf(this))
        branch.push_back(d);
    // Sized once and never grown, because ownByNr keeps pointers into it while the rows are read.
    std::vector<TPrjVerlauf> own(branch.size());
    QHash<QString, TPrjVerlauf*> ownByNr;
    QStringList nrs;
    for (size_t i = 0; i < branch.size(); ++i) {
        ownByNr.insert(branch[i]->PrjNr(), &own[i]);
        nrs << branch[i]->PrjNr();
    }
    TPrjVerlauf::LoadManyFromDB(nrs, false, [&ownByNr](const QString& nr) { return ownByNr.value(nr, nullptr); });

    // For a node with sub-projects the first two flags are its switches negated, whereas the
    // passing-up call below uses the parent's switches as they are. For these two, a node
    // therefore draws on either its own course or its children's. A leaf has nothing below it and
    // takes everything.
    const auto addOwn = [](TPrjTreeItem* node, const TPrjVerlauf& course) {
        if (node->ChildCount() > 0)
            node->m_verlauf.AddVerlauf(course, !node->CalcAuftr(), !node->CalcPrz(), true, true);
        else
            node->m_verlauf.AddVerlauf(course, true, true, true, true);
    };
    // All nodes are emptied before anything is added, since a descendant may still hold a course
    // from an earlier load that would otherwise count twice.
    for (TPrjTreeItem* node : branch)
        node->m_verlauf.Clear();
    addOwn(this, own[0]);
    // Deepest sub-projects first, so each passes up a course that already holds its own.
    std::vector<size_t> order;
    // Starts at 1 because position 0 is this node, whose own course is already in and which passes
    // nothing further up.
    for (size_t i = 1; i < branch.size(); ++i)
        order.push_back(i);
    // With levels 2, 3, 3 and 4 the order is 4, 3, 3, 2, so a node at level 2 is passed on only
    // after its level 3 children have been added to it.
    std::stable_sort(order.begin(), order.end(),
                     [&branch](size_t a, size_t b) { return branch[a]->Level() > branch[b]->Level(); });
    for (size_t i : order) {
        TPrjTreeItem* d = branch[i];
        addOwn(d, own[i]);
        if (d->UseInCalc()) {
            TPrjTreeItem* p = d->PrjParent();
            p->m_verlauf.AddVerlauf(d->m_verlauf, p->CalcAuftr(), p->CalcPrz(), p->CalcRg(), p->CalcStd());
        }
    }
}

// Sets the node's own percentage including its children, and returns its share measured against
// the parent's order sum. A child with order sum 200 and 50 percent under a parent of 1000 returns
// 200 * 50 / 1000 = 10, which the parent adds to its percentage. A parent sum of 0 returns 0
// instead of dividing.
double TPrjTreeItem::GeleistetHierarchie(double vorgAuftrSum)
{
    m_cur.Geleistet = m_own.Geleistet;
    const bool prz = CalcPrz();
    for (TPrjTreeItem* c = FirstChild(); c; c = c->NextSibling()) {
        // The recursion runs even when the result is not added, because it also sets the child's
        // own m_cur.Geleistet.
        const double g = c->GeleistetHierarchie(m_cur.AuftrSum);
        if (prz && c->UseInCalc())
            m_cur.Geleistet += g;
    }
    return vorgAuftrSum != 0 ? m_cur.AuftrSum * m_cur.Geleistet / vorgAuftrSum : 0;
}

QStringList TPrjTreeItem::GetDescendantsList(THierarchieCalc hc, bool MitSelbst) const
{
    QStringList list;
    // The node itself is listed whatever its switches say; they only govern what lies below it.
    if (MitSelbst)
        list.append(PrjNr());
    if (hc == hcAll || UseInHierarchie(hc))
        for (const TPrjTreeItem* c = FirstChild(); c; c = c->NextSibling()) {
            if (hc == hcAll || c->DoCalcUpwards())
                list.append(c->PrjNr());
            if (hc == hcAll || c->UseInHierarchie(hc))
                list.append(c->GetDescendantsList(hc, false));
        }
    return list;
}

// The numbers as quoted literals joined by commas, for example 'A1','A2'. No numbers give an empty
// text, which a caller must handle before placing it inside an SQL IN list.
QString TPrjTreeItem::GetDescendants(THierarchieCalc hc, bool MitSelbst) const
{
    QStringList literals;
    for (const QString& nr : GetDescendantsList(hc, MitSelbst))
        literals.append(PrjNrLiteral(nr));
    return literals.join(QLatin1Char(','));
}

namespace {

// Field names are compared with case, exactly as spelled here; any other name answers false.
bool prjItemParentSwitch(const TPrjTreeItem& node, const QString& FieldName)
{
    if (FieldName == QLatin1String("RECH_NETTO") || FieldName == QLatin1String("EING_NETTO"))
        return node.CalcRg();
    if (FieldName == QLatin1String("GK") || FieldName == QLatin1String("GesStd"))
        return node.CalcStd();
    if (FieldName == QLatin1String("AUFTR_SUM"))
        return node.CalcAuftr();
    if (FieldName == QLatin1String("Geleistet"))
        return node.CalcPrz();
    return false;
}

}  // namespace

bool TPrjTreeItem::WerteNachObenWeitergegeben(const QString& FieldName) const
{
    // Nodes up to level 1 have no superior project to pass values to, and this check also
    // guarantees a parent for the dereference below.
    if (Level() <= 1 || !m_doCalcUpwards)
        return false;
    return prjItemParentSwitch(*PrjParent(), FieldName);
}

bool TPrjTreeItem::WerteVonUntenUebernehmen(const QString& FieldName) const
{
    return prjItemParentSwitch(*this, FieldName);
}

// Covers all levels below this node but not the node itself; the result is invalid when no
// sub-project has a start date.
QDateTime TPrjTreeItem::MinStartDateSubProj() const
{
    QDateTime result;
    for (const TPrjTreeItem* d = FirstChild(); d; d = d->NextSubOf(this))
        prjItemWidenFirst(result, d->StartDate);
    return result;
}

void TPrjTreeItem::SaveLevelToDB(const QSqlDatabase& db) const
{
    auto update = PrepareBulkStatement(db, QStringLiteral("UPDATE Projekte SET Ebene = ? WHERE PROJ_NR = ?"));
    const auto write = [&](const TPrjTreeItem* item) {
        update->bind(0, item->Level());
        update->bind(1, item->PrjNr());
        update->exec();
    };
    // The root is not a project and has no row to update, so only its descendants are written.
    if (Parent())
        write(this);
    for (const TPrjTreeItem* d = FirstChild(); d; d = d->NextSubOf(this))
        write(d);
    update->finish();
}

void TPrjTreeItem::SaveAbgeschlToDB(const QSqlDatabase& db, bool MitUnterprj) const
{
    auto update =
        PrepareBulkStatement(db, QStringLiteral("UPDATE Projekte SET Abgeschlossen = ? WHERE PROJ_NR = ?"));
    const auto write = [&](const TPrjTreeItem* item) {
        // Each row gets the flag of its own node, not that of the top one. To close a whole
        // branch, SetAbgeschl with MitUnterprj has to run first.
        update->bind(0, item->abgeschlossen);
        update->bind(1, item->PrjNr());
        update->exec();
    };
    write(this);
    if (MitUnterprj)
        for (const TPrjTreeItem* d = FirstChild(); d; d = d->NextSubOf(this))
            write(d);
    update->finish();
}

// Removes database rows only; the nodes stay in the tree, and taking them out is left to the
// caller.
void TPrjTreeItem::DeleteProject(bool mitAufw, bool mitRg, bool mitVorg) const
{
    const QSqlDatabase db = DatabaseConnection();
    // The delete steps join this transaction, so a failing sub-project leaves the branch whole.
    Transaction transaction(db);
    deleteRows(db, mitAufw, mitRg, mitVorg);
    transaction.commit();
}

void TPrjTreeItem::deleteRows(const QSqlDatabase& db, bool mitAufw, bool mitRg, bool mitVorg) const
{
    const QString nr = PrjNr();
    // A node without a number, or without a row in Projekte, ends the descent here, so nothing
    // below it is deleted either.
    if (nr.isEmpty())
        return;
    {
        QSqlQuery q = ExecQuery(db, QStringLiteral("SELECT 1 FROM Projekte WHERE PROJ_NR = :nr"),
                                {{QStringLiteral(":nr"), nr}});
        if (!q.next())
            return;
    }
    if (mitAufw)
        DeleteZeitenPausen(QStringLiteral("PROJ_NR"), nr);
    if (mitRg)
        DeletePrjRgDaten(nr);
    // The dependent data goes before the project row, and each project before its sub-projects.
    DeletePrjParam(nr);
    DeletePrjTeilleistungen(nr);
    DeletePrjHook1(nr);
    DeletePrjHook2(nr);
    DeletePrjHook3(nr);
    DeletePrjHook4(nr);
    DeletePrjHook5(nr);
    ExecQuery(db, QStringLiteral("DELETE FROM Projekte WHERE PROJ_NR = :nr"), {{QStringLiteral(":nr"), nr}});
    for (const TPrjTreeItem* c = FirstChild(); c; c = c->NextSibling())
        c->deleteRows(db, mitAufw, mitRg, mitVorg);
}

// Copies this project first, then each child under the new number, so a parent copy exists before
// its children refer to it. It does not undo anything itself: on false the caller must leave its
// transaction uncommitted.
bool TPrjTreeItem::duplicateBranch(const QString& NeuPrj, const QString& NeuVorg, bool MitUnterPrj,
                                   const TNextSubPrjNr& nextSubNr, TActionFailure* failure) const
{
    if (!ProjektDuplizieren(PrjNr(), NeuPrj, NeuVorg, failure))
        return false;
    if (!MitUnterPrj)
        return true;
    for (const TPrjTreeItem* c = FirstChild(); c; c = c->NextSibling()) {
        // Asked for one child at a time, after the previous branch was copied, so the numbering
        // can take the copies made so far into account. An empty number stops the copying.
        const QString subNr = nextSubNr ? nextSubNr(NeuPrj) : QString();
        if (subNr.isEmpty())
            return false;
        if (!c->duplicateBranch(subNr, NeuPrj, true, nextSubNr, failure))
            return false;
    }
    return true;
}

bool TPrjTreeItem::Projektduplizieren(const QString& NeuPrj, const QString& NeuVorg, bool MitUnterPrj,
                                      const TNextSubPrjNr& nextSubNr, TActionFailure* failure) const
{
    // The copies of the children join this transaction; any failure rolls all of them back.
    try {
        Transaction transaction(DatabaseConnection());
        // Without a caller's numbering, sub-projects are numbered by the sub-project schema;
        // it sees the copies made so far in this transaction.
        std::unique_ptr<TNeuSubProj> subNumbers;
        // Created on the first request and then reused for every parent, so nothing is set up when
        // the caller numbers the copies or no sub-project is copied.
        const TNextSubPrjNr bySchema = [&subNumbers](const QString& parentNr) {
            if (!subNumbers)
                subNumbers = std::make_unique<TNeuSubProj>(10);
            subNumbers->SetPrjNr(parentNr);
            return subNumbers->GenerateNeuPrjNr();
        };
        if (!duplicateBranch(NeuPrj, NeuVorg, MitUnterPrj, nextSubNr ? nextSubNr : bySchema, failure))
            return false;
        transaction.commit();
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

QString TPrjTreeItem::GetTreeNodeName() const { return PrjNr() + QLatin1Char(' ') + m_prjBez; }

bool TPrjTreeItem::ShowInTree(const THierarchieFilter* ShowObj) const
{
    // A filter that is not a project tree, or a null one, hides nothing.
    if (const auto* tree = dynamic_cast<const TPrjTreeCustom*>(ShowObj))
        return tree->ShowItem(this);
    return true;
}

void TPrjTreeItem::Sort()
{
    if (!Global() || !Global()->PrjSortParams().UsePrjSort()) {
        THierarchieItem::Sort();
        return;
    }
    // Stable, so the order of equal sort numbers stays the order of the children; placed by
    // swaps, which cost nothing on wide levels.
    std::vector<std::pair<QString, THierarchieItem*>> keyed;
    keyed.reserve(size_t(ChildCount()));
    // The sort numbers are computed once per child here, rather than anew in every comparison.
    for (THierarchieItem* c = GetFirstChild(); c; c = c->GetNextSibling())
        keyed.emplace_back(static_cast<TPrjTreeItem*>(c)->PrjSortNr(), c);
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) {
        return a.first.compare(b.first, Qt::CaseInsensitive) < 0;
    });
    // Before each step the positions below i are final, so the wanted child sits at i or later and
    // a swap cannot disturb what is already placed.
    for (int i = 0; i < int(keyed.size()); ++i) {
        THierarchieItem* current = FindChildByIndex(i);
        if (current != keyed[size_t(i)].second)
            ExcangeChildren(current, keyed[size_t(i)].second);
    }
}
