/*
 * Reads the project rows from the database into a tree of nodes, fills tree views from it and
 * writes calculated figures, colours and levels back. TPrjTreeCustom decides which nodes a fill
 * shows and keeps the column layout, while TPrjTree owns the nodes, an index by project number and
 * the set of changed numbers. A clearing load collects new nodes outside the tree, links them by
 * their VORG and tells the listeners before and after. A failed load marks the tree incomplete,
 * and the saves that walk the tree refuse to run until the whole tree has been read without error.
 * Part items come from a second query that hangs them on nodes already present, so it has to
 * follow the project load.
 */
#include "PrjTree.h"

#include "AllParams.h"
#include "BulkStatement.h"
#include "ColorWork.h"
#include "CalcFields.h"
#include "ConnectionFactory.h"
#include "Contacts.h"
#include "MyAdress.h"
#include "PrjColumnWork.h"
#include "DatabaseError.h"
#include "EngineErrorNotice.h"
#include "Global.h"
#include "PrjParamRows.h"
#include "PrjTreeItem.h"
#include "PrjTreeModel.h"
#include "ProjParamValues.h"
#include "ProjektParam.h"
#include "RechteWork.h"
#include "Sprache.h"
#include "SqlDialect.h"
#include "SqlExec.h"
#include "Transaction.h"

#include <QSqlQuery>
#include <QSqlRecord>

namespace {

constexpr int kPrjTreeIncompleteText = 3671;

// An invalid date becomes a null QVariant, so the column is set to NULL instead of receiving an
// unusable date.
QVariant prjTreeDateValue(const QDateTime& d) { return d.isValid() ? QVariant(d) : QVariant(); }

// Accepts flags that arrive as a real boolean, a number or text. Text counts as false when it is
// blank, "0", "f" or "false" after trimming and lower-casing, so " F " is false while "t" or "1"
// is true. NULL is false.
bool prjTreeBool(const QVariant& v)
{
    if (v.isNull())
        return false;
    if (v.typeId() == QMetaType::QString) {
        const QString t = v.toString().trimmed().toLower();
        return !(t.isEmpty() || t == QLatin1String("0") || t == QLatin1String("f") || t == QLatin1String("false"));
    }
    return v.toBool();
}

// The fixed columns of a project row, in the order of the query.
enum PrjTreeCol {
    // The values double as result column indexes: pcNr is 0 and pcLocked is 16. A column added to
    // or moved in kPrjTreeSelect needs the same change here, otherwise readAll puts values into
    // the wrong fields.
    pcNr, pcBez, pcVorg, pcAbgeschl, pcColor, pcSonder, pcGK, pcGesStd, pcBeginn, pcAuftr, pcGeleistet,
    pcRech, pcEing, pcFirst, pcLast, pcSortNr, pcLocked, pcCount
};

// The text ends without a FROM, because loadWhere may append the parameter columns first. These
// fixed columns have to stay in front so that the PrjTreeCol indexes hold with and without the
// join.
const char* const kPrjTreeSelect =
    "SELECT Projekte.PROJ_NR, Projekte.PROJ_BESCH, Projekte.VORG, Projekte.Abgeschlossen, "
    "Projekte.Color, Projekte.Sonder, Projekte.GK, Projekte.GesStd, Projekte.Beginn_Datum, "
    "Projekte.AUFTR_SUM, Projekte.Geleistet, Projekte.RECH_NETTO, Projekte.EING_NETTO, "
    "Projekte.FirstDate, Projekte.LastDate, Projekte.SortNr, Projekte.Locked";

// Row sources of the load: a forward-only query, or the rows of a read-only user query.
struct PrjTreeQueryRows {
    QSqlQuery& q;
    bool next() { return q.next(); }
    QVariant value(int i) const { return q.value(i); }
    // Fetches the record anew for each call, which is why the load resolves its column names once
    // per query and not per row.
    int indexOf(const QString& name) const { return q.record().indexOf(name); }
};

// Offers the same three functions as PrjTreeQueryRows, so one reading loop serves both. It only
// refers to the result, which has to outlive it.
struct PrjTreeResultRows {
    const ReadOnlyResult& r;
    // Starts before the first row; the first next() moves to row 0, as with QSqlQuery.
    int row = -1;
    bool next() { return ++row < int(r.rows.size()); }
    QVariant value(int i) const { return r.rows[row].value(i); }
    int indexOf(const QString& name) const { return r.columnIndex(name); }
};

// Only StartDate is looked for, regardless of case; callers take its presence to mean that EndDate
// exists too.
bool prjTreeHasTlDates(const QSqlDatabase& db)
{
    for (const DbColumnInfo& c : SqlDialect::of(db).tableColumns(db, QStringLiteral("Teilleistungen")))
        if (c.name.compare(QLatin1String("StartDate"), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// Null as long as the global parameters have not been set up; callers then work without project
// parameters.
const TProjektParamList* prjTreeParamList()
{
    return AllParams() ? AllParams()->ProjParams() : nullptr;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
TPrjTreeCustom::TPrjTreeCustom() : m_columnDefs(std::make_unique<TPrjColumnDefList>()) {}
TPrjTreeCustom::~TPrjTreeCustom() = default;

TPrjTreeItem* TPrjTreeCustom::FindPrjByNr(const QString& ProjNr) const
{
    if (!m_root)
        return nullptr;
    return static_cast<TPrjTreeItem*>(m_root->FindItemByName(ProjNr));
}

bool TPrjTreeCustom::hasChildren(const QString& PrjNr) const
{
    const TPrjTreeItem* pti = FindPrjByNr(PrjNr);
    return pti && pti->ChildCount() > 0;
}

int TPrjTreeCustom::GetSonder(const QString& PrjNr) const
{
    const TPrjTreeItem* pti = FindPrjByNr(PrjNr);
    return pti ? pti->Sonder : 0;
}

QString TPrjTreeCustom::GetVorg(const QString& PrjNr) const
{
    const TPrjTreeItem* pti = FindPrjByNr(PrjNr);
    return pti ? pti->Vorg() : QString();
}

int TPrjTreeCustom::GetMaxPrjNrLength() const { return m_root ? m_root->GetMaxNameLength() : 0; }

bool TPrjTreeCustom::ItemFilter(const TPrjTreeItem*) const { return true; }

void TPrjTreeCustom::BeforeFill() {}

// The set holds the hidden nodes: filtered = true hides a node, false shows it again. An empty set
// hides nothing.
void TPrjTreeCustom::SetFiltered(const TPrjTreeItem* item, bool filtered)
{
    if (filtered)
        m_filtered.insert(item);
    else
        m_filtered.erase(item);
}

// Covers the node itself as well as its whole subtree, since the walk below starts at the first
// child.
void TPrjTreeCustom::SetAllFiltered(const TPrjTreeItem* item, bool filtered)
{
    SetFiltered(item, filtered);
    for (const TPrjTreeItem* d = item->FirstChild(); d; d = d->NextSubOf(item))
        SetFiltered(d, filtered);
}

bool TPrjTreeCustom::ShowItemByState(const TPrjTreeItem* item) const
{
    return !IsFiltered(item) && (m_showClosed || !item->abgeschlossen);
}

bool TPrjTreeCustom::ShowItem(const TPrjTreeItem* item) const { return ShowItemByState(item) && ItemFilter(item); }

// The rule can be expressed without this object only while no single node is hidden, so an empty
// function is returned otherwise. The switch is captured by value: the rule keeps its answer even
// after PrjTreeShowClosedGuard has set the switch back.
std::function<bool(const TPrjTreeItem*)> TPrjTreeCustom::ShowItemRule() const
{
    if (!m_filtered.empty())
        return {};
    return [showClosed = m_showClosed](const TPrjTreeItem* item) { return showClosed || !item->abgeschlossen; };
}

namespace {

// Restores the show-closed switch when a fill ends, also on an error.
class PrjTreeShowClosedGuard final {
public:
    PrjTreeShowClosedGuard(TPrjTreeCustom& tree, bool on) : m_tree(tree) { m_tree.SetShowClosed(on); }
    // The resting state of the switch is true, so the guard sets that and does not remember an
    // earlier value.
    ~PrjTreeShowClosedGuard() { m_tree.SetShowClosed(true); }
    PrjTreeShowClosedGuard(const PrjTreeShowClosedGuard&) = delete;
    PrjTreeShowClosedGuard& operator=(const PrjTreeShowClosedGuard&) = delete;

private:
    TPrjTreeCustom& m_tree;
};

}  // namespace

// Keeps the model's present checkable setting, whereas VirtualTreeEinlesen passes on the one it is
// given. The guard has to live until Fill returns, because the nodes are tested against the switch
// during the fill.
void TPrjTreeCustom::TreeNtEinlesen(TPrjTreeModel& model, bool MitAbgeschl)
{
    if (!m_root)
        return;
    BeforeFill();
    PrjTreeShowClosedGuard guard(*this, MitAbgeschl);
    model.Fill(*this, model.Checkable(), true);
}

void TPrjTreeCustom::VirtualTreeEinlesen(TPrjTreeModel& model, bool MitAbgeschl, bool checkable)
{
    if (!m_root)
        return;
    BeforeFill();
    PrjTreeShowClosedGuard guard(*this, MitAbgeschl);
    model.Fill(*this, checkable, true);
}

// Hides everything and then uncovers the listed projects with the path above them. With 1 > 2 > 3
// and the list {"3"}, the nodes 3, 2 and 1 are shown and a sibling of 3 stays hidden;
// AllwaysShowSubProj would also show what lies below 3. The caller has to clear the hidden set
// afterwards.
void TPrjTreeCustom::fillFromList(const QStringList& prjNrs, TPrjTreeModel& model, bool AllwaysShowSubProj)
{
    SetAllFiltered(m_root, true);
    SetFiltered(m_root, false);
    for (const QString& nr : prjNrs) {
        const TPrjTreeItem* pti = FindPrjByNr(nr);
        // Numbers without a node are passed over. The root is skipped as well, because uncovering
        // its subtree would show the entire tree.
        if (!pti || pti == m_root)
            continue;
        if (AllwaysShowSubProj)
            SetAllFiltered(pti, false);
        else
            SetFiltered(pti, false);
        // A listed node can only be reached in the view when each of its ancestors is shown too.
        for (const TPrjTreeItem* p = pti->PrjParent(); p; p = p->PrjParent())
            SetFiltered(p, false);
    }
    model.Fill(*this, model.Checkable());
}

void TPrjTreeCustom::TreeNtEinlesenFromDataset(const QStringList& prjNrs, TPrjTreeModel& model)
{
    if (!m_root)
        return;
    BeforeFill();
    try {
        fillFromList(prjNrs, model, false);
    } catch (...) {
        // The hidden set is shared by later fills, so it must be emptied on an error too; left as
        // it is, it would keep nodes out of the next view.
        ClearFiltered();
        throw;
    }
    ClearFiltered();
    model.SortByPrjSortNr();
}

void TPrjTreeCustom::VirtualTreeEinlesenFromDataset(const QStringList& prjNrs, TPrjTreeModel& model, bool checkable,
                                                    bool AllwaysShowSubProj)
{
    if (!m_root)
        return;
    BeforeFill();
    // Set before the fill, because fillFromList takes the checkable state from the model.
    model.SetCheckable(checkable);
    try {
        fillFromList(prjNrs, model, AllwaysShowSubProj);
    } catch (...) {
        ClearFiltered();
        throw;
    }
    ClearFiltered();
    model.SortByPrjSortNr();
}

// An empty filter, or one that is just the condition for open projects, needs no query and is
// answered from the tree with the show-closed switch. Any other filter is evaluated by the
// database, and the numbers it returns pick the nodes to show.
void TPrjTreeCustom::VirtualTreeEinlesenFilter(TPrjTreeModel& model, bool MitAbgeschl, const QString& Filter,
                                               bool checkable)
{
    const QString closed = QStringLiteral("(Abgeschlossen <> true)");
    if (Filter.isEmpty() || Filter == closed) {
        VirtualTreeEinlesen(model, MitAbgeschl, checkable);
        return;
    }
    // The brackets keep an "or" inside the filter together when the condition for open projects is
    // added: "a or b" becomes "(a or b) and (Abgeschlossen <> true)".
    QString filter = QLatin1Char('(') + Filter + QLatin1Char(')');
    if (!MitAbgeschl)
        filter += QStringLiteral(" and ") + closed;
    const QSqlDatabase db = DatabaseConnection();
    const ReadOnlyResult result = ExecReadOnlyQuery(db, ProjekteQuerySQL(filter, QStringLiteral("SortNr"), false, false));
    const int nrCol = result.columnIndex(QStringLiteral("PROJ_NR"));
    QStringList prjNrs;
    for (const auto& row : result.rows)
        prjNrs << row.value(nrCol).toString();
    VirtualTreeEinlesenFromDataset(prjNrs, model, checkable, false);
}

void TPrjTreeCustom::SetColDefsPosition(const QList<THeaderColumn>& columns) const
{
    for (const THeaderColumn& c : columns)
        if (TPrjColumnDef* def = m_columnDefs->FindColDefByID(c.Id))
            def->Position = c.Position;
}

// Takes over the widths by position, as the list need not be sorted by it. Without
// MultipleScreenScalings the column at the last position is left out: of four columns, positions 0
// to 2 are stored and position 3 keeps its old width. In single-column mode nothing is stored,
// since the width there is the client width.
void TPrjTreeCustom::SetColDefsWidth(const QList<THeaderColumn>& columns) const
{
    if (m_columnDefs->SingleColumn())
        return;
    const int last = MultipleScreenScalings ? int(columns.size()) - 1 : int(columns.size()) - 2;
    for (int pos = 0; pos <= last; ++pos)
        for (const THeaderColumn& c : columns)
            if (c.Position == pos) {
                if (TPrjColumnDef* def = m_columnDefs->FindColDefByID(c.Id))
                    def->Width = c.Width;
                break;
            }
}

// Sorts the definitions first, so that the index i is the position. Hidden columns are left out
// but still count: with the middle one of three hidden, the result has the positions 0 and 2.
// Single-column mode returns one entry with the Id -1, which stands for no definition.
QList<TPrjTreeCustom::THeaderColumn> TPrjTreeCustom::HeaderColumns(int clientWidth) const
{
    m_columnDefs->SortByPosition();
    if (m_columnDefs->SingleColumn())
        return {THeaderColumn{-1, 0, clientWidth}};
    QList<THeaderColumn> columns;
    for (int i = 0; i < m_columnDefs->Count(); ++i) {
        const TPrjColumnDef* def = m_columnDefs->GetItem(i);
        if (def->visible)
            columns.append(THeaderColumn{def->Id, i, def->Width});
    }
    return columns;
}

// ---------------------------------------------------------------------------------------------
TPrjTree::TPrjTree() : m_rootOwned(std::make_unique<TPrjTreeItem>())
{
    // The base class works with a plain pointer to the root; m_rootOwned keeps the ownership.
    setRoot(m_rootOwned.get());
    m_paramValuesList = std::make_unique<TProjParamValuesList>(prjTreeParamList());
}

TPrjTree::~TPrjTree()
{
    // The index holds plain pointers, so it is emptied before the nodes they point to are freed.
    m_byNr.clear();
    m_rootOwned->Clear();
}

// The empty number stands for the root, which is never in the index itself. Callers that must not
// end up at the root have to check for an empty number first.
TPrjTreeItem* TPrjTree::FindPrjByNr(const QString& ProjNr) const
{
    if (ProjNr.isEmpty())
        return Root();
    return m_byNr.value(ProjNr, nullptr);
}

// A node with a number already in the index takes over that entry; the earlier node stays in the
// tree but is no longer found by number.
void TPrjTree::RegisterNode(TPrjTreeItem* pti)
{
    if (pti && pti != Root())
        m_byNr.insert(pti->PrjNr(), pti);
}

// Removes the node and its whole subtree from the index. Call it while the node still has its
// number and its children, as both are read here.
void TPrjTree::UnregisterNode(const TPrjTreeItem* pti)
{
    if (!pti)
        return;
    // The entry is removed only if it points to this very node; another node that has since
    // registered under the same number stays findable.
    if (m_byNr.value(pti->PrjNr(), nullptr) == pti)
        m_byNr.remove(pti->PrjNr());
    for (const TPrjTreeItem* d = pti->FirstChild(); d; d = d->NextSubOf(pti))
        if (m_byNr.value(d->PrjNr(), nullptr) == d)
            m_byNr.remove(d->PrjNr());
}

// A given node takes precedence over the filter, and a blank filter means all projects. Only the
// caller's filter text is run as a user filter, that is through the read-only query; the other
// conditions are built here.
std::optional<TActionFailure> TPrjTree::LoadFromDB(bool DoClear, const QString& Filter, TPrjTreeItem* ptiVorh)
{
    std::optional<TActionFailure> failure;
    if (ptiVorh)
        failure = loadWhere(DoClear, QStringLiteral("Projekte.PROJ_NR = :nr"),
                            {{QStringLiteral(":nr"), ptiVorh->PrjNr()}}, false, ptiVorh);
    else if (!Filter.trimmed().isEmpty())
        failure = loadWhere(DoClear, QLatin1Char('(') + Filter + QLatin1Char(')'), {}, true, nullptr);
    else
        failure = loadWhere(DoClear, QString(), {}, false, nullptr);
    // A load that does not clear only refreshes nodes, so what is known about the extent of the
    // tree stays as it was.
    if (DoClear)
        m_loadedWhole = !ptiVorh && Filter.trimmed().isEmpty();
    return failure;
}

std::optional<TActionFailure> TPrjTree::EnsureLoaded()
{
    // a tree read under a filter keeps what it holds; an empty one was never read (or its
    // filter matched nothing)
    if (!Root()->FirstChild())
        return LoadFromDB(true);
    return std::nullopt;
}

// Empty numbers are dropped before the placeholders are counted: "A", "", "B" gives "IN (:p0,
// :p1)". If nothing is left the function returns before loadWhere, so the present tree is kept
// even with DoClear.
std::optional<TActionFailure> TPrjTree::LoadProjectsFromDB(const QStringList& prjNrs, bool DoClear)
{
    QStringList placeholders;
    QList<QPair<QString, QVariant>> binds;
    for (const QString& nr : prjNrs) {
        if (nr.isEmpty())
            continue;
        const QString ph = QStringLiteral(":p%1").arg(binds.size());
        placeholders << ph;
        binds.append({ph, nr});
    }
    if (binds.isEmpty())
        return std::nullopt;
    return loadWhere(DoClear, QStringLiteral("Projekte.PROJ_NR IN (%1)").arg(placeholders.join(QLatin1String(", "))), binds,
              false, nullptr);
}

namespace {

// The quoted list that GetSubProjs returns ("'A', 'B', ") as numbers.
QStringList prjTreeParseLiterals(const QString& text)
{
    QStringList result;
    qsizetype i = 0;
    while (i < text.size()) {
        if (text.at(i) != QLatin1Char('\'')) {
            ++i;
            continue;
        }
        QString nr;
        ++i;
        while (i < text.size()) {
            if (text.at(i) == QLatin1Char('\'')) {
                if (i + 1 < text.size() && text.at(i + 1) == QLatin1Char('\'')) {
                    nr += QLatin1Char('\'');
                    i += 2;
                    continue;
                }
                ++i;
                break;
            }
            nr += text.at(i++);
        }
        result << nr;
    }
    return result;
}

// The first value of the first row, trimmed. No row and NULL both give an empty string, which
// LoadBranchFromDB later removes from its list.
QString prjTreeScalar(const QSqlDatabase& db, const QString& sql, const QString& nr)
{
    QSqlQuery q = ExecQuery(db, sql, {{QStringLiteral(":nr"), nr}});
    return q.next() ? q.value(0).toString().trimmed() : QString();
}

}  // namespace

std::optional<TActionFailure> TPrjTree::LoadBranchFromDB(const QString& PrjNr, bool complete, bool DoClear)
{
    return LoadBranchFromDB(QStringList{PrjNr}, complete, DoClear);
}

// With complete, the branch is taken from the number that MainVorg returns, together with its
// GetSubProjs list. Otherwise it consists of the project, its ancestors and its own GetSubProjs
// list. The ancestors are needed because buildHierarchy puts a node directly below the root when
// its parent is not among the loaded rows.
std::optional<TActionFailure> TPrjTree::LoadBranchFromDB(const QStringList& PrjList, bool complete, bool DoClear)
{
    const QSqlDatabase db = DatabaseConnection();
    QStringList numbers;
    for (const QString& nr : PrjList) {
        if (nr.isEmpty())
            continue;
        if (complete) {
            const QString main = prjTreeScalar(db, QStringLiteral("SELECT MainVorg(:nr)"), nr);
            numbers << main;
            numbers << prjTreeParseLiterals(prjTreeScalar(db, QStringLiteral("SELECT GetSubProjs(:nr)"), main));
        } else {
            // The project and its ancestors, one step per row; UNION drops a repeated row, so a
            // cycle in VORG ends the walk.
            QSqlQuery q = ExecQuery(db,
                                    QStringLiteral("WITH RECURSIVE prjtree_anc(nr, vorg) AS ("
                                                   " SELECT PROJ_NR, VORG FROM Projekte WHERE PROJ_NR = :nr"
                                                   " UNION"
                                                   " SELECT p.PROJ_NR, p.VORG FROM Projekte p"
                                                   " JOIN prjtree_anc a ON p.PROJ_NR = a.vorg)"
                                                   " SELECT nr FROM prjtree_anc"),
                                    {{QStringLiteral(":nr"), nr}});
            while (q.next())
                numbers << q.value(0).toString();
            numbers << nr;
            numbers << prjTreeParseLiterals(prjTreeScalar(db, QStringLiteral("SELECT GetSubProjs(:nr)"), nr));
        }
    }
    // The branches of several projects can share numbers, for example common ancestors; each is
    // asked for once.
    numbers.removeDuplicates();
    numbers.removeAll(QString());
    if (numbers.isEmpty())
        return std::nullopt;
    return LoadProjectsFromDB(numbers, DoClear);
}

// Common path of all project loads. With DoClear the tree is emptied and rebuilt from the rows;
// without it the rows only refresh existing nodes, either ptiVorh or the one found by number, and
// the hierarchy stays untouched. Database errors come back as the result and do not leave as an
// exception.
std::optional<TActionFailure> TPrjTree::loadWhere(bool DoClear, const QString& where,
                                                  const QList<QPair<QString, QVariant>>& binds, bool userFilter,
                                                  TPrjTreeItem* ptiVorh)
{
    // The value list is tied to one parameter list. The global list may have appeared or been
    // replaced since the tree was created, in which case a new, empty value list is started.
    const TProjektParamList* ppList = prjTreeParamList();
    if (m_paramValuesList->ParamList() != ppList)
        m_paramValuesList = std::make_unique<TProjParamValuesList>(ppList);
    // Two separate questions: loadValues keeps a full value set per project, join only brings the
    // parameter columns into the query. If loading at start is off but an overview column shows a
    // parameter, join is true and loadValues false.
    const bool loadValues = GlobalVars().LoadPrjParamAtStart && ppList;
    const bool join = ppList && (GlobalVars().LoadPrjParamAtStart || ColumnDefs().HasPrjParams());
    // The visible overview columns, their result columns resolved once per query.
    struct ColumnPlan {
        const TPrjColumnDef* def;
        QString field;     // result column (for an address field: the parameter holding FileAs)
        QString adrField;  // address field, or empty
        int col = -1;
    };
    std::vector<ColumnPlan> plan;
    for (int i = 0; i < ColumnDefs().Count(); ++i) {
        const TPrjColumnDef* def = ColumnDefs().GetItem(i);
        if (!def->visible)
            continue;
        // An address column names a parameter and an address field, split at the first dot: "X.Y"
        // reads the result column X to find the address and then shows its field Y.
        const qsizetype dot = def->FieldName.indexOf(QLatin1Char('.'));
        if (def->Typ == iftAdress && dot >= 0)
            plan.push_back({def, def->FieldName.left(dot), def->FieldName.mid(dot + 1)});
        else
            plan.push_back({def, def->FieldName, QString()});
    }
    // Fetched at the first row that really has an address, so a load without addresses does not
    // touch the contacts.
    TCustomContacts* contacts = nullptr;

    // Views let go of the nodes first and refill once the new ones are there.
    struct ReloadNotice {
        // The second notice hangs on the destructor so that it is sent on every way out, after
        // buildHierarchy in the normal case and also when an exception passes through. As
        // destructors are noexcept by default, a listener must not let an exception escape from
        // this call.
        const TPrjTree* tree;
        bool on;
        ~ReloadNotice()
        {
            if (on)
                tree->notifyReload(false);
        }
    } notice{this, DoClear};
    if (DoClear) {
        // The order matters: the views drop their node pointers, then the index drops its own, and
        // only then are the nodes freed.
        notifyReload(true);
        m_byNr.clear();
        Root()->Clear();
    }
    // New nodes wait here until all rows are read, because a project may sort before its parent.
    // The list is declared outside the try so that the rows read before an error still make it
    // into the tree.
    std::vector<std::unique_ptr<TPrjTreeItem>> fresh;
    std::optional<TActionFailure> failure;
    try {
        const QSqlDatabase db = DatabaseConnection();
        const SqlDialect& d = SqlDialect::of(db);
        QString sql = QLatin1String(kPrjTreeSelect);
        // The LEFT JOIN keeps projects that have no parameter row; their parameter columns arrive
        // as NULL.
        if (join)
            sql += ppList->GetProjStr(true, &d) + QStringLiteral(" FROM Projekte LEFT JOIN %1 ON Projekte.PROJ_NR = %1.%2")
                                                      .arg(d.quoteIdentifier(ppList->DatName()),
                                                           d.quoteIdentifier(ppList->LinkDetail()));
        else
            sql += QStringLiteral(" FROM Projekte");
        if (!where.isEmpty())
            sql += QStringLiteral(" WHERE ") + where;
        // This order is also the order of siblings in the tree, since buildHierarchy attaches the
        // nodes in row order.
        sql += QStringLiteral(" ORDER BY Projekte.PROJ_NR");

        PrjParamRowReader params(loadValues ? ppList : nullptr);
        // A generic lambda, so that the live query and the stored read-only result run through the
        // same code.
        const auto readAll = [&](auto& rows) {
            params.resolve([&](const QString& name) { return rows.indexOf(name); });
            for (ColumnPlan& c : plan)
                c.col = rows.indexOf(c.field);
            while (rows.next()) {
                // Set anew for each row; without ptiVorh and DoClear the node is looked up again
                // every time.
                TPrjTreeItem* pti = ptiVorh;
                const QString nr = rows.value(pcNr).toString();
                if (DoClear) {
                    fresh.push_back(std::make_unique<TPrjTreeItem>());
                    pti = fresh.back().get();
                    pti->SetPrjNr(nr);
                } else if (!pti) {
                    pti = FindPrjByNr(nr);
                }
                // When refreshing, rows without a node in the tree are skipped. The root is
                // excluded because an empty project number would lead to it.
                if (!pti || pti == Root())
                    continue;
                pti->SetPrjBez(rows.value(pcBez).toString());
                // Only remembered here. A clearing load evaluates it in buildHierarchy; a refresh
                // does not move the node.
                pti->LoadedVorg = rows.value(pcVorg).toString();
                pti->abgeschlossen = prjTreeBool(rows.value(pcAbgeschl));
                pti->Locked = rows.value(pcLocked).toInt() != 0;
                pti->Color = rows.value(pcColor).toInt();
                pti->Sonder = rows.value(pcSonder).toInt();
                TPrjFigures f;
                f.GK = rows.value(pcGK).toDouble();
                f.GesStd = rows.value(pcGesStd).toDouble();
                f.AuftrSum = rows.value(pcAuftr).toDouble();
                f.Geleistet = rows.value(pcGeleistet).toDouble();
                f.Rech_netto = rows.value(pcRech).toDouble();
                f.Eing_netto = rows.value(pcEing).toDouble();
                f.FirstDate = SqlDialect::toDateTime(rows.value(pcFirst));
                f.LastDate = SqlDialect::toDateTime(rows.value(pcLast));
                pti->SetFigures(f);
                pti->StartDate = SqlDialect::toDateTime(rows.value(pcBeginn));
                TPrjColumnList& columns = pti->Columns();
                // A refresh meets nodes that already have columns, so the old ones go before the
                // plan is applied.
                columns.Clear();
                for (const ColumnPlan& c : plan) {
                    // A column missing from the result gives a null value, which the branches
                    // below turn into 0, false or an empty text.
                    const QVariant v = c.col >= 0 ? rows.value(c.col) : QVariant();
                    if (!c.adrField.isEmpty()) {
                        const QString fileAs = v.toString();
                        // Without an address there is nothing to look up, but the column is still
                        // added, empty.
                        if (fileAs.isEmpty()) {
                            columns.AddStringColumn(c.def->FieldName, QString(), c.def);
                            continue;
                        }
                        if (!contacts)
                            contacts = GetContacts();
                        if (const TMyAdress* adr = contacts ? contacts->FindAdressByFileAs(fileAs) : nullptr)
                            columns.AddStringColumn(c.def->FieldName, adr->GetValueByFieldName(c.adrField), c.def);
                    } else if (c.def->Typ == iftFloat) {
                        columns.AddFloatColumn(c.def->FieldName, v.toDouble(), c.def);
                    } else if (c.def->Typ == iftBool) {
                        columns.AddBoolColumn(c.def->FieldName, prjTreeBool(v), c.def);
                    } else {
                        columns.AddStringColumn(c.def->FieldName, v.toString(), c.def);
                    }
                }
                if (loadValues) {
                    auto values = std::make_unique<TProjParamValues>(ppList);
                    params.read(*values, [&](int i) { return rows.value(i); });
                    // The value set gets the project number as its link before it is handed over,
                    // since the move below gives up ownership.
                    values->SetLinkFieldValue(nr);
                    m_paramValuesList->SetProjParamValues(std::move(values));
                }
            }
        };
        // The filter text comes from outside and therefore goes through the read-only execution.
        // The result is a named variable because the row source only refers to it.
        if (userFilter) {
            const ReadOnlyResult result = ExecReadOnlyQuery(db, sql, binds);
            PrjTreeResultRows rows{result};
            readAll(rows);
        } else {
            QSqlQuery q = ExecQuery(db, sql, binds);
            PrjTreeQueryRows rows{q};
            readAll(rows);
        }
    } catch (const DatabaseError& e) {
        // Only DatabaseError becomes a result; any other exception leaves the function, and the
        // notice is still sent on the way.
        failure = TActionFailure{std::current_exception(), ActionFailedText(14211, "Die Projekte konnten nicht geladen werden."),
                                 QStringLiteral("Projekte können nicht geladen werden.") + QStringLiteral("\n\n") + e.message()};
    }
    if (DoClear)
        buildHierarchy(std::move(fresh));
    // Any failed load sets the mark, but only a clearing load without a condition lifts it. A
    // filtered load that succeeds leaves it as it is, because it says nothing about the rest of
    // the tree.
    if (failure)
        m_incomplete = true;
    else if (DoClear && where.isEmpty())
        m_incomplete = false;
    return failure;
}

// Keys are counted up and not reused, so a key kept after its removal cannot hit a later listener.
int TPrjTree::AddReloadListener(TReloadListener listener)
{
    const int key = m_nextListenerKey++;
    m_reloadListeners.emplace(key, std::move(listener));
    return key;
}

void TPrjTree::RemoveReloadListener(int key) { m_reloadListeners.erase(key); }

void TPrjTree::notifyReload(bool before) const
{
    // A listener may remove itself or others; the keys are taken first.
    std::vector<int> keys;
    for (const auto& entry : m_reloadListeners)
        keys.push_back(entry.first);
    // Each key is looked up again right before its call, so a listener removed by an earlier one
    // is skipped. One added during the round is not called until the next notice.
    for (int key : keys) {
        const auto it = m_reloadListeners.find(key);
        if (it != m_reloadListeners.end() && it->second)
            it->second(before);
    }
}

void TPrjTree::buildHierarchy(std::vector<std::unique_ptr<TPrjTreeItem>> nodes)
{
    // The nodes are handed over in row order. Each one goes below the node its VORG names, as
    // the last child, unless that node lies in its own subtree (a cycle): then it stays at the
    // top. Deciding in row order and attaching afterwards keeps every level in row order
    // without moving nodes through wide child lists.
    const int n = int(nodes.size());
    // All numbers are entered before any parent is looked up, so a parent may come later in the
    // row order than its child. loadWhere has emptied the index beforehand; a hit is therefore one
    // of these nodes.
    for (int i = 0; i < n; ++i)
        m_byNr.insert(nodes[size_t(i)]->PrjNr(), nodes[size_t(i)].get());
    QHash<const TPrjTreeItem*, int> indexOf;
    indexOf.reserve(n);
    for (int i = 0; i < n; ++i)
        indexOf.insert(nodes[size_t(i)].get(), i);
    // Parents as indexes into nodes, with -1 for the top level. The links entered so far never
    // form a cycle, which is what lets the walk below come to an end.
    std::vector<int> parent(size_t(n), -1);
    for (int i = 0; i < n; ++i) {
        const QString& vorg = nodes[size_t(i)]->LoadedVorg;
        if (vorg.isEmpty())
            continue;
        TPrjTreeItem* p = m_byNr.value(vorg, nullptr);
        if (!p)
            continue;
        // Climbs from the wanted parent to the top and looks for the node itself. If A names B and
        // B names A, A is handled first and goes below B; for B the walk runs A, B and finds
        // itself, so B stays at the top with A below it. A node naming itself is caught at the
        // first step.
        int walk = indexOf.value(p, -1);
        bool cycle = false;
        for (; walk >= 0; walk = parent[size_t(walk)])
            if (walk == i) {
                cycle = true;
                break;
            }
        if (!cycle)
            parent[size_t(i)] = indexOf.value(p);
    }
    // Moving a unique_ptr out of nodes empties its slot, but the node keeps its address. These
    // plain pointers therefore still lead to a parent that has already been attached.
    std::vector<TPrjTreeItem*> raw(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        raw[size_t(i)] = nodes[size_t(i)].get();
    // A parent may receive children before it is attached itself; they come along with it later.
    // Running through the rows in order keeps each child list in row order.
    for (int i = 0; i < n; ++i) {
        TPrjTreeItem* target = parent[size_t(i)] >= 0 ? raw[size_t(parent[size_t(i)])] : Root();
        target->AddChild(std::move(nodes[size_t(i)]));
    }
}

// Replaces the part items of all nodes. It creates no project nodes: rows whose project is not in
// the tree are skipped.
void TPrjTree::LoadTeillstFromDB()
{
    // Projects that no longer have any rows would otherwise keep their old part items.
    for (TPrjTreeItem* pti = Root()->FirstChild(); pti; pti = pti->NextSubOf(Root()))
        pti->ClearTl();
    const QSqlDatabase db = DatabaseConnection();
    // Start and end dates are planning columns of the full edition's table.
    const bool dates = prjTreeHasTlDates(db);
    QSqlQuery q = ExecQuery(db, QStringLiteral("SELECT PROJ_NR, KUERZEL, BEZEICH, AUFTR_SUM, SollStd, GK, GesStd, "
                                               "Geleistet, InPopup%1 FROM Teilleistungen ORDER BY PROJ_NR, KUERZEL")
                                    .arg(dates ? QStringLiteral(", StartDate, EndDate") : QString()));
    QString lastNr;
    TPrjTreeItem* pti = nullptr;
    bool first = true;
    while (q.next()) {
        const QString nr = q.value(0).toString();
        // The rows are sorted by project, so the node is looked up once per group and not per row.
        // An empty number gives no node here, because FindPrjByNr would return the root for it.
        if (first || nr != lastNr) {
            pti = nr.isEmpty() ? nullptr : FindPrjByNr(nr);
            lastNr = nr;
            first = false;
        }
        if (!pti)
            continue;
        auto tl = std::make_unique<TTreeTl>();
        tl->Kuerzel = q.value(1).toString();
        tl->Bezeich = q.value(2).toString();
        tl->AuftrSum = q.value(3).toDouble();
        tl->SollStd = q.value(4).toDouble();
        tl->SetGK(q.value(5).toDouble());
        tl->SetGesStd(q.value(6).toDouble());
        tl->Geleistet = q.value(7).toDouble();
        tl->inPopup = prjTreeBool(q.value(8));
        // The columns 9 and 10 are part of the query only if the table has the dates.
        if (dates) {
            tl->StartDate = SqlDialect::toDateTime(q.value(9));
            tl->EndDate = SqlDialect::toDateTime(q.value(10));
        }
        pti->AddTl(std::move(tl));
    }
}

// Guards the functions that calculate or save over the tree: sums from a partly loaded tree would
// be too small and would overwrite good figures in the database. The built-in text is used when no
// translated one can be had.
void TPrjTree::checkComplete() const
{
    if (!m_incomplete)
        return;
    QString text = SprachStrings() ? SprachStrings()->LoadStr(kPrjTreeIncompleteText) : QString();
    if (text.isEmpty())
        text = QStringLiteral("Der Projektbaum ist unvollständig geladen.");
    throw VarodanError(text, kPrjTreeIncompleteText);
}

// Shared by SaveToDB and SaveToDB3. The nodes to write are picked first, and if there are none no
// transaction is started.
void TPrjTree::saveFigures(bool mitTeillst, bool MitPrjOhneUnterPrj, bool OnlyChanged, bool byRows)
{
    checkComplete();
    const QSqlDatabase db = DatabaseConnection();
    const SqlDialect& d = SqlDialect::of(db);
    std::vector<const TPrjTreeItem*> nodes;
    // Without MitPrjOhneUnterPrj only projects with children are taken, those whose figures can
    // come from below. OnlyChanged narrows this further to numbers marked by AddIsChanged.
    const auto take = [&](const TPrjTreeItem* pti) {
        if ((MitPrjOhneUnterPrj || pti->ChildCount() > 0) && (!OnlyChanged || isChanged(pti)))
            nodes.push_back(pti);
    };
    // Either the order of the table rows, skipping rows without a node, or the pre-order of the
    // tree. Only the order of the updates differs, and with it the nodes that have no row.
    if (byRows) {
        QSqlQuery q = ExecQuery(db, QStringLiteral("SELECT PROJ_NR FROM Projekte ORDER BY PROJ_NR"));
        while (q.next())
            if (const TPrjTreeItem* pti = m_byNr.value(q.value(0).toString(), nullptr))
                take(pti);
    } else {
        for (const TPrjTreeItem* pti = Root()->FirstChild(); pti; pti = pti->NextSubOf(Root()))
            take(pti);
    }
    if (nodes.empty())
        return;

    Transaction transaction(db);
    auto prj = PrepareBulkStatement(db, QStringLiteral("UPDATE Projekte SET GK = ?, GesStd = ?, AUFTR_SUM = ?, "
                                                       "FirstDate = ?, LastDate = ?, RECH_NETTO = ?, "
                                                       "EING_NETTO = ?, Geleistet = ? WHERE PROJ_NR = ?"));
    std::unique_ptr<BulkStatement> tl;
    // An upsert with the project and the short code as its key: a part item without a row is
    // inserted, an existing row only gets its GK and GesStd.
    if (mitTeillst)
        tl = PrepareBulkStatement(db, d.upsert(QStringLiteral("Teilleistungen"),
                                               {QStringLiteral("PROJ_NR"), QStringLiteral("KUERZEL"),
                                                QStringLiteral("GK"), QStringLiteral("GesStd")},
                                               {QStringLiteral("PROJ_NR"), QStringLiteral("KUERZEL")}));
    for (const TPrjTreeItem* pti : nodes) {
        // The bind positions count from 0 and follow the question marks of the statement above,
        // with the project number last.
        prj->bind(0, pti->GK());
        prj->bind(1, pti->GesStd());
        prj->bind(2, pti->AuftrSum());
        prj->bind(3, prjTreeDateValue(pti->FirstDate()));
        prj->bind(4, prjTreeDateValue(pti->LastDate()));
        prj->bind(5, pti->Rech_netto());
        prj->bind(6, pti->Eing_netto());
        prj->bind(7, pti->Geleistet());
        prj->bind(8, pti->PrjNr());
        prj->exec();
        if (tl)
            for (const auto& t : pti->TlList()) {
                tl->bind(0, pti->PrjNr());
                tl->bind(1, t->Kuerzel);
                tl->bind(2, t->GK());
                tl->bind(3, t->GesStd());
                tl->exec();
            }
    }
    prj->finish();
    if (tl)
        tl->finish();
    transaction.commit();
}

void TPrjTree::SaveToDB(bool mitTeillst, bool MitPrjOhneUnterPrj, bool OnlyChanged)
{
    saveFigures(mitTeillst, MitPrjOhneUnterPrj, OnlyChanged, false);
}

void TPrjTree::SaveToDB3(bool mitTeillst, bool MitPrjOhneUnterPrj)
{
    saveFigures(mitTeillst, MitPrjOhneUnterPrj, false, true);
}

// Writes GK alone and leaves the other figures in the table as they are. Part items are updated
// and not upserted, so one without a row is not created. Change marks play no part.
void TPrjTree::SaveToDB2(bool mitTeillst, bool MitPrjOhneUnterPrj)
{
    checkComplete();
    const QSqlDatabase db = DatabaseConnection();
    Transaction transaction(db);
    auto prj = PrepareBulkStatement(db, QStringLiteral("UPDATE Projekte SET GK = ? WHERE PROJ_NR = ?"));
    std::unique_ptr<BulkStatement> tl;
    if (mitTeillst)
        tl = PrepareBulkStatement(db, QStringLiteral("UPDATE Teilleistungen SET GK = ? WHERE PROJ_NR = ? AND KUERZEL = ?"));
    for (const TPrjTreeItem* pti = Root()->FirstChild(); pti; pti = pti->NextSubOf(Root())) {
        if (!MitPrjOhneUnterPrj && pti->ChildCount() == 0)
            continue;
        prj->bind(0, pti->GK());
        prj->bind(1, pti->PrjNr());
        prj->exec();
        if (tl)
            for (const auto& t : pti->TlList()) {
                tl->bind(0, t->GK());
                tl->bind(1, pti->PrjNr());
                tl->bind(2, t->Kuerzel);
                tl->exec();
            }
    }
    prj->finish();
    if (tl)
        tl->finish();
    transaction.commit();
}

// Creates the row of the part item if it does not exist yet. The target hours are always written,
// the dates only if the table has these columns; an invalid date is stored as NULL.
void TPrjTree::SaveTLStartEndDatesToDB(const TPrjTreeItem& pti, const TTreeTl& Tl)
{
    const QSqlDatabase db = DatabaseConnection();
    const SqlDialect& d = SqlDialect::of(db);
    QStringList columns{QStringLiteral("PROJ_NR"), QStringLiteral("KUERZEL"), QStringLiteral("SollStd")};
    // Each bind name is the column name with a colon in front and has to be kept in step with the
    // column list.
    SqlBinds binds{{QStringLiteral(":PROJ_NR"), pti.PrjNr()},
                   {QStringLiteral(":KUERZEL"), Tl.Kuerzel},
                   {QStringLiteral(":SollStd"), Tl.SollStd}};
    if (prjTreeHasTlDates(db)) {
        columns << QStringLiteral("StartDate") << QStringLiteral("EndDate");
        binds.append({QStringLiteral(":StartDate"), prjTreeDateValue(Tl.StartDate)});
        binds.append({QStringLiteral(":EndDate"), prjTreeDateValue(Tl.EndDate)});
    }
    ExecQuery(db, d.upsert(QStringLiteral("Teilleistungen"), columns, {QStringLiteral("PROJ_NR"), QStringLiteral("KUERZEL")}),
              binds);
}

void TPrjTree::SavePrjStartDateToDB(const TPrjTreeItem& pti)
{
    ExecQuery(DatabaseConnection(), QStringLiteral("UPDATE Projekte SET Beginn_Datum = :Datum WHERE PROJ_NR = :PrjNr"),
              {{QStringLiteral(":Datum"), prjTreeDateValue(pti.StartDate)}, {QStringLiteral(":PrjNr"), pti.PrjNr()}});
}

// Writes only the projects marked as changed, which CreateColors does for those it has coloured.
// The marks remain set afterwards.
void TPrjTree::SaveColorsToDB()
{
    checkComplete();
    const QSqlDatabase db = DatabaseConnection();
    Transaction transaction(db);
    auto update = PrepareBulkStatement(db, QStringLiteral("UPDATE Projekte SET Color = ? WHERE PROJ_NR = ?"));
    for (const TPrjTreeItem* pti = Root()->FirstChild(); pti; pti = pti->NextSubOf(Root()))
        if (isChanged(pti)) {
            update->bind(0, pti->Color);
            update->bind(1, pti->PrjNr());
            update->exec();
        }
    update->finish();
    transaction.commit();
}

void TPrjTree::SaveLevelsToDB()
{
    checkComplete();
    const QSqlDatabase db = DatabaseConnection();
    Transaction transaction(db);
    Root()->SaveLevelToDB(db);
    transaction.commit();
}

// Works from the numbers in the map and not from the nodes, so it does not need a completely
// loaded tree.
void TPrjTree::SaveChangedShowInGanttToDB(const QHash<QString, bool>& changes)
{
    if (changes.isEmpty())
        return;
    const QSqlDatabase db = DatabaseConnection();
    Transaction transaction(db);
    auto update = PrepareBulkStatement(db, QStringLiteral("UPDATE Projekte SET inGantt = ? WHERE PROJ_NR = ?"));
    for (auto it = changes.constBegin(); it != changes.constEnd(); ++it) {
        update->bind(0, it.value());
        update->bind(1, it.key());
        update->exec();
    }
    update->finish();
    transaction.commit();
}

// Marks are kept by upper-case number and not by node, so they outlast a reload and "a1" and "A1"
// are the same project. After a change of number the old mark no longer fits the node.
void TPrjTree::AddIsChanged(const TPrjTreeItem* pti)
{
    if (pti)
        m_changed.insert(pti->PrjNr().toUpper());
}

bool TPrjTree::isChanged(const TPrjTreeItem* pti) const
{
    return pti && m_changed.contains(pti->PrjNr().toUpper());
}

// Null means the whole tree. The check applies to a single branch too, because the mark does not
// tell which part is missing.
void TPrjTree::HierarchieRechnen(TPrjTreeItem* ptiTop)
{
    checkComplete();
    (ptiTop ? ptiTop : Root())->HierarchieRechnen();
}

void TPrjTree::ClearAllVerlauf()
{
    for (TPrjTreeItem* pti = Root()->FirstChild(); pti; pti = pti->NextSubOf(Root()))
        pti->Verlauf().Clear();
}

void TPrjTree::CreateColors()
{
    TColorWork colors;
    colors.CreateColorsOutOfConst(Root()->TotalCount());
    // Earlier marks are dropped so that SaveColorsToDB afterwards writes just the projects
    // coloured here.
    ClearChanges();
    int i = 0;
    // The counter also moves on for projects that already have a colour, so a node's colour
    // depends on its place in the tree. With the colours 0, 5, 0 the first node gets colour 0 of
    // the list and the third gets colour 2.
    for (TPrjTreeItem* pti = Root()->FirstChild(); pti; pti = pti->NextSubOf(Root()), ++i)
        if (pti->Color == 0) {
            pti->Color = colors.GetColor(i);
            AddIsChanged(pti);
        }
}

// GetRechte delivers both the read and the write part; only the read part is kept as the filter.
void TPrjTree::ReadGloabalFilter(TRechteWork& rechte, const QString& userKuerzel)
{
    QString read, write;
    rechte.GetRechte(userKuerzel, QStringLiteral("PrjAndere"), read, write, -1);
    m_globalFilter = read;
}

// Refreshes the project and all its ancestors, with one query for each level. rg selects the
// invoice and payment sums, otherwise GK and hours are read. The index is asked directly, so an
// empty number finds nothing and does not lead to the root.
void TPrjTree::reloadValues(const QString& ProjNr, bool rg)
{
    TPrjTreeItem* pti = m_byNr.value(ProjNr, nullptr);
    if (!pti)
        return;
    const QSqlDatabase db = DatabaseConnection();
    const QString sql = rg ? QStringLiteral("SELECT RECH_NETTO, EING_NETTO FROM Projekte WHERE PROJ_NR = :nr")
                           : QStringLiteral("SELECT GK, GesStd FROM Projekte WHERE PROJ_NR = :nr");
    for (; pti && pti != Root(); pti = pti->PrjParent()) {
        QSqlQuery q = ExecQuery(db, sql, {{QStringLiteral(":nr"), pti->PrjNr()}});
        // A node without a row keeps its values, and the walk goes on with its parent.
        if (!q.next())
            continue;
        if (rg) {
            pti->SetRech_netto(q.value(0).toDouble());
            pti->SetEing_netto(q.value(1).toDouble());
        } else {
            pti->SetGK(q.value(0).toDouble());
            pti->SetGesStd(q.value(1).toDouble());
        }
    }
}

void TPrjTree::ReloadRgValues(const QString& ProjNr) { reloadValues(ProjNr, true); }
void TPrjTree::ReloadStdValues(const QString& ProjNr) { reloadValues(ProjNr, false); }

// Counts up until a number is free: "100" gives "100_(1)", or "100_(2)" if the first is taken.
// Only the nodes in the tree are checked, not the table, so projects left out by a filtered load
// are not noticed.
QString TPrjTree::FindNewPrjNrFrom(const QString& PrjNr) const
{
    for (int n = 1;; ++n) {
        const QString candidate = PrjNr + QStringLiteral("_(") + QString::number(n) + QLatin1Char(')');
        if (!FindPrjByNr(candidate))
            return candidate;
    }
}

// Created at the first call and shared from then on; the caller does not own it. It may be created
// before the parameters are set up, since loadWhere adapts the value list later.
TPrjTree* GetPrjTree()
{
    static std::unique_ptr<TPrjTree> tree;
    if (!tree)
        tree = std::make_unique<TPrjTree>();
    return tree.get();
}
