/*
 * Turns the projects a tree shows into one flat vector of nodes and answers the Qt item-model
 * calls from it. A fill takes one of three ways: from a list the tree has already made, by a rule
 * that stays for building levels on demand, or by a rule applied to every level at once. An index
 * carries its node's position in the vector as internal id, so between two resets nodes are only
 * appended. Const accessors may therefore grow the vector, and a reference into it does not
 * survive buildChildren. Check marks hang on the project pointers, not on the nodes.
 */
#include "PrjTreeModel.h"

#include "PrjTree.h"
#include "PrjTreeItem.h"

#include <algorithm>
#include <unordered_set>

TPrjTreeModel::TPrjTreeModel(QObject* parent) : QAbstractItemModel(parent) {}

TPrjTreeModel::~TPrjTreeModel() = default;

// Check marks go as well, being pointers to projects; the column definitions and the checkable
// switch stay.
void TPrjTreeModel::Clear()
{
    beginResetModel();
    m_nodes.clear();
    m_topCount = 0;
    m_unbuilt = 0;
    m_root = nullptr;
    m_lazyRule = nullptr;
    m_nodeOf.clear();
    m_nodeOfBuilt = false;
    m_checked.clear();
    endResetModel();
}

// Moves only the item pointers, not whole nodes: parent, row and child range keep their place. It
// must therefore run before any node of the range has its children built, or they would end up
// under another project.
void TPrjTreeModel::sortRange(int first, int count, std::vector<int>* along) const
{
    if (count < 2)
        return;
    m_sortKeys.clear();
    for (int i = 0; i < count; ++i)
        m_sortKeys.emplace_back(m_nodes[size_t(first + i)].item->PrjSortNr(), i);
    const auto less = [](const auto& a, const auto& b) { return a.first.compare(b.first, Qt::CaseSensitive) < 0; };
    // A range already in order is left as it is. Otherwise the stable sort keeps siblings with
    // equal sort numbers in the tree's order.
    if (std::is_sorted(m_sortKeys.begin(), m_sortKeys.end(), less))
        return;
    std::stable_sort(m_sortKeys.begin(), m_sortKeys.end(), less);
    // The items are copied out first, since writing them back in place would overwrite some still
    // to be read. With first = 10 and keys C, A, B the sorted offsets are 1, 2, 0, so slot 10 gets
    // the item of 11, slot 11 that of 12 and slot 12 that of 10.
    std::vector<TPrjTreeItem*> items(static_cast<size_t>(count));
    std::vector<int> values(along ? size_t(count) : 0);
    for (int i = 0; i < count; ++i) {
        const int from = first + m_sortKeys[size_t(i)].second;
        items[size_t(i)] = m_nodes[size_t(from)].item;
        if (along)
            values[size_t(i)] = (*along)[size_t(from)];
    }
    for (int i = 0; i < count; ++i) {
        m_nodes[size_t(first + i)].item = items[size_t(i)];
        if (along)
            (*along)[size_t(first + i)] = values[size_t(i)];
    }
}

// Node -1 has no guard against a second build, so only start asks for it, right after restart has
// emptied the vector.
void TPrjTreeModel::buildChildren(int node) const
{
    if (node >= 0 && m_nodes[size_t(node)].childCount >= 0)
        return;
    const TPrjTreeItem* parentItem = node < 0 ? m_root : m_nodes[size_t(node)].item;
    // Each node's shown children are appended as one range and sorted there.
    const int first = int(m_nodes.size());
    if (parentItem && m_lazyRule)
        for (TPrjTreeItem* c = parentItem->FirstChild(); c; c = c->NextSibling())
            if (m_lazyRule(c))
                m_nodes.push_back(Node{c, node, 0, 0, -1});
    const int count = int(m_nodes.size()) - first;
    if (m_sorted)
        sortRange(first, count);
    for (int r = 0; r < count; ++r)
        m_nodes[size_t(first + r)].row = r;
    // New nodes count as unbuilt, and their parent stops being so: three top-level nodes give 3,
    // and building the first with two children gives 3 + 2 - 1 = 4. A leaf only lowers the count,
    // which lets buildAll end at 0.
    m_unbuilt += count;
    if (node >= 0) {
        // The node is addressed by position again, because appending its children may have moved
        // the vector.
        m_nodes[size_t(node)].firstChild = first;
        m_nodes[size_t(node)].childCount = count;
        --m_unbuilt;
    } else {
        m_topCount = count;
    }
}

void TPrjTreeModel::buildAll() const
{
    // Appended ranges come after the nodes that own them, so one pass reaches every level.
    for (size_t i = 0; m_unbuilt > 0 && i < m_nodes.size(); ++i)
        buildChildren(int(i));
}

int TPrjTreeModel::childCount(int node) const
{
    if (node < 0)
        return m_topCount;
    buildChildren(node);
    return m_nodes[size_t(node)].childCount;
}

// The check marks are left alone here, because sorting also comes this way and keeps them; Fill
// clears them itself.
void TPrjTreeModel::restart(TPrjTreeItem* root, bool sorted)
{
    m_nodes.clear();
    m_topCount = 0;
    m_unbuilt = 0;
    m_nodeOf.clear();
    m_nodeOfBuilt = false;
    m_root = root;
    m_sorted = sorted;
    m_lazyRule = nullptr;
}

void TPrjTreeModel::start(TPrjTreeItem* root, ShowRule shown, bool sorted, bool lazy)
{
    restart(root, sorted);
    m_lazyRule = std::move(shown);
    buildChildren(-1);
    if (!lazy) {
        buildAll();
        // The rules of complete fills capture references, in SortByPrjSortNr even to a local set,
        // so they must not outlive this call.
        m_lazyRule = nullptr;
    }
}

// The first pass links the shown entries into one chain per parent, the second appends the chains
// breadth-first. For A, A1 (below A), B, A2 (below A) the chains are A-B at the top and A1-A2 for
// A, and the nodes come out as A, B, A1, A2.
void TPrjTreeModel::fillListed(const TPrjTreeCustom& tree, TPrjTreeItem* root, bool sorted)
{
    restart(root, sorted);
    if (!root)
        return;
    const std::vector<TPrjListedItem>& listed = *tree.ListedItems();
    const int n = int(listed.size());
    // The children of each listed node as a chain in list order (the tree's order of
    // siblings); chain n is the top level. A node that does not show takes its subtree along.
    std::vector<int> head(size_t(n) + 1, -1), tail(size_t(n) + 1, -1), next(size_t(n), -1);
    std::vector<char> shown(size_t(n), 0);
    for (int i = 0; i < n; ++i) {
        // A parent has to stand before its children in the list, as its shown mark is read here;
        // an entry that breaks this order is skipped.
        const int p = listed[size_t(i)].parent;
        if (p >= i || (p >= 0 && !shown[size_t(p)]) || !tree.ShowItemByState(listed[size_t(i)].item))
            continue;
        shown[size_t(i)] = 1;
        const size_t chain = p < 0 ? size_t(n) : size_t(p);
        if (tail[chain] < 0)
            head[chain] = i;
        else
            next[size_t(tail[chain])] = i;
        tail[chain] = i;
    }
    m_nodes.reserve(size_t(n));
    std::vector<int> listedOf;  // per node, its position in the list
    listedOf.reserve(size_t(n));
    const auto appendChain = [&](size_t chain, int parentNode) {
        const int first = int(m_nodes.size());
        for (int k = head[chain]; k >= 0; k = next[size_t(k)]) {
            // A child count of 0 instead of -1 marks the node as built, so buildChildren leaves it
            // alone and no rule is needed later.
            m_nodes.push_back(Node{listed[size_t(k)].item, parentNode, 0, 0, 0});
            listedOf.push_back(k);
        }
        const int count = int(m_nodes.size()) - first;
        // listedOf is permuted along with the items; otherwise the loop below would give a project
        // the children of another.
        if (sorted)
            sortRange(first, count, &listedOf);
        for (int r = 0; r < count; ++r)
            m_nodes[size_t(first + r)].row = r;
        return std::pair{first, count};
    };
    m_topCount = appendChain(size_t(n), -1).second;
    // The size is read anew in each round, since every chain appended brings nodes that need their
    // own children.
    for (size_t id = 0; id < m_nodes.size(); ++id) {
        const auto [first, count] = appendChain(size_t(listedOf[id]), int(id));
        m_nodes[id].firstChild = first;
        m_nodes[id].childCount = count;
    }
}

void TPrjTreeModel::Fill(const TPrjTreeCustom& tree, bool checkable, bool sorted)
{
    beginResetModel();
    m_checked.clear();
    m_checkable = checkable;
    TPrjTreeItem* root = tree.Root();
    // The root gets no node, so top-level projects are top-level rows; a node the tree does
    // not show is left out with its subtree.
    if (!root || !tree.ShowItem(root))
        root = nullptr;
    // A list takes precedence over a rule. Without a root each of the three ways leaves the model
    // empty.
    if (tree.ListedItems())
        fillListed(tree, root, sorted);
    else if (ShowRule rule = tree.ShowItemRule())
        start(root, std::move(rule), sorted, true);
    else
        start(root, [&tree](const TPrjTreeItem* item) { return tree.ShowItem(item); }, sorted, false);
    endResetModel();
}

int TPrjTreeModel::CompareTreeNtNodes(const TPrjTreeItem* a, const TPrjTreeItem* b)
{
    const int c = a->PrjSortNr().compare(b->PrjSortNr(), Qt::CaseSensitive);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

void TPrjTreeModel::SortByPrjSortNr()
{
    if (m_topCount == 0)
        return;
    beginResetModel();
    // The same projects again, every level sorted; marks stay with their projects.
    if (m_lazyRule) {
        // The rule is taken out before start empties m_lazyRule. Levels are built anew on demand,
        // already sorted.
        ShowRule rule = m_lazyRule;
        start(m_root, std::move(rule), true, true);
    } else {
        // The shown projects are collected before the restart clears the nodes, and the set then
        // serves as the rule, so the tree's own filter is not asked again.
        std::unordered_set<const TPrjTreeItem*> current;
        current.reserve(m_nodes.size());
        for (const Node& n : m_nodes)
            current.insert(n.item);
        start(m_root, [&current](const TPrjTreeItem* item) { return current.count(item) > 0; }, true, false);
    }
    endResetModel();
}

int TPrjTreeModel::NodeCount() const
{
    buildAll();
    return int(m_nodes.size());
}

// The id is used as a position without a range check, so the index has to come from the current
// fill.
TPrjTreeItem* TPrjTreeModel::PtiFromIndex(const QModelIndex& index) const
{
    if (!index.isValid() || index.model() != this)
        return nullptr;
    return m_nodes[size_t(index.internalId())].item;
}

QModelIndex TPrjTreeModel::IndexOfItem(const TPrjTreeItem* pti, int column) const
{
    // The map is made once per fill and not extended later, which is why every level is built
    // first. A project that is not shown gives an invalid index.
    if (!m_nodeOfBuilt) {
        buildAll();
        m_nodeOf.reserve(int(m_nodes.size()));
        for (int i = 0; i < int(m_nodes.size()); ++i)
            m_nodeOf.insert(m_nodes[size_t(i)].item, i);
        m_nodeOfBuilt = true;
    }
    const auto it = m_nodeOf.constFind(pti);
    if (it == m_nodeOf.constEnd())
        return {};
    return createIndex(m_nodes[size_t(*it)].row, column, quintptr(*it));
}

std::vector<TPrjTreeItem*> TPrjTreeModel::ItemsInViewOrder() const
{
    buildAll();
    std::vector<TPrjTreeItem*> items;
    items.reserve(m_nodes.size());
    std::vector<int> stack;
    // Pushed last to first, so that the first sibling is popped first. With A and B on top and A1
    // below A, the stack yields A, then A1, then B.
    for (int i = m_topCount - 1; i >= 0; --i)
        stack.push_back(i);
    while (!stack.empty()) {
        const int id = stack.back();
        stack.pop_back();
        const Node& n = m_nodes[size_t(id)];
        items.push_back(n.item);
        for (int c = n.firstChild + n.childCount - 1; c >= n.firstChild; --c)
            stack.push_back(c);
    }
    return items;
}

template <class Match>
QModelIndex TPrjTreeModel::findFirst(Match&& match) const
{
    // View order without building the list: a search stops at its match and builds only the
    // levels it passed.
    std::vector<int> stack;
    for (int i = m_topCount - 1; i >= 0; --i)
        stack.push_back(i);
    while (!stack.empty()) {
        const int id = stack.back();
        stack.pop_back();
        if (match(m_nodes[size_t(id)].item))
            return createIndex(m_nodes[size_t(id)].row, 0, quintptr(id));
        // Children are built only after their parent failed to match, and the reference is taken
        // afterwards because building may move the vector.
        buildChildren(id);
        const Node& n = m_nodes[size_t(id)];
        for (int c = n.firstChild + n.childCount - 1; c >= n.firstChild; --c)
            stack.push_back(c);
    }
    return {};
}

QModelIndex TPrjTreeModel::FindTreeItemVst(const QString& ProjNr, bool MatchComplete) const
{
    // Name is the number; read in place, a copy per node would cost more than the comparison.
    return findFirst([&](const TPrjTreeItem* pti) {
        // The first hit in view order wins, not the closest: the prefix "12" finds "120" if that
        // stands above "12".
        return MatchComplete ? pti->Name == ProjNr : pti->Name.startsWith(ProjNr, Qt::CaseInsensitive);
    });
}

QModelIndex TPrjTreeModel::FindTreeNtItem(const QString& ProjNr, bool MatchComplete) const
{
    return findFirst([&](const TPrjTreeItem* pti) {
        return MatchComplete ? pti->Name.compare(ProjNr, Qt::CaseInsensitive) == 0
                             : pti->Name.startsWith(ProjNr, Qt::CaseInsensitive);
    });
}

QModelIndex TPrjTreeModel::FindTreeNtItemByBez(const QString& Bez) const
{
    return findFirst([&](const TPrjTreeItem* pti) { return pti->PrjBez().startsWith(Bez, Qt::CaseInsensitive); });
}

QModelIndex TPrjTreeModel::index(int row, int column, const QModelIndex& parent) const
{
    if (column < 0 || column >= columnCount())
        return {};
    const int p = parent.isValid() ? int(parent.internalId()) : -1;
    // childCount has to run before childStart, since it builds the range whose start is read
    // below. With the range starting at 7, row 2 gets id 9.
    if (row < 0 || row >= childCount(p))
        return {};
    return createIndex(row, column, quintptr(childStart(p) + row));
}

QModelIndex TPrjTreeModel::parent(const QModelIndex& child) const
{
    if (!child.isValid())
        return {};
    const int p = m_nodes[size_t(child.internalId())].parent;
    if (p < 0)
        return {};
    // A parent index has column 0, matching rowCount, which gives children to that column only.
    return createIndex(m_nodes[size_t(p)].row, 0, quintptr(p));
}

int TPrjTreeModel::rowCount(const QModelIndex& parent) const
{
    if (parent.isValid() && parent.column() != 0)
        return 0;
    // Levels built by this call need no row-insertion signals, because the view first learns of
    // the rows from this very count.
    return childCount(parent.isValid() ? int(parent.internalId()) : -1);
}

int TPrjTreeModel::columnCount(const QModelIndex&) const { return m_columns.isEmpty() ? 2 : int(m_columns.size()); }

void TPrjTreeModel::SetModelColumns(const QList<TModelColumn>& columns)
{
    beginResetModel();
    m_columns = columns;
    endResetModel();
}

QVariant TPrjTreeModel::data(const QModelIndex& index, int role) const
{
    const TPrjTreeItem* pti = PtiFromIndex(index);
    if (!pti)
        return {};
    if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole) {
        const int id = m_columns.isEmpty() ? index.column() : m_columns[index.column()].Id;
        switch (id) {
        case -1: return pti->GetTreeNodeName();
        case 0: return pti->PrjNr();
        case 1: return pti->PrjBez();
        // Without column definitions index() hands out only columns 0 and 1, so this branch relies
        // on definitions being set. A project lacking the field shows empty text.
        default: {
            const TPrjColumn* c = pti->Columns().FindColumnByName(m_columns[index.column()].FieldName);
            return c ? c->Value() : QString();
        }
        }
    }
    if (role == Qt::TextAlignmentRole && !m_columns.isEmpty() && m_columns[index.column()].AlignRight)
        return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
    if (role == Qt::CheckStateRole && m_checkable && index.column() == 0)
        return m_checked.contains(const_cast<TPrjTreeItem*>(pti)) ? Qt::Checked : Qt::Unchecked;
    return {};
}

bool TPrjTreeModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    TPrjTreeItem* pti = PtiFromIndex(index);
    if (!pti || role != Qt::CheckStateRole || !m_checkable || index.column() != 0)
        return false;
    // Anything but Checked, a partial check included, removes the mark. Parents and children keep
    // theirs.
    if (value.toInt() == Qt::Checked)
        m_checked.insert(pti);
    else
        m_checked.remove(pti);
    Q_EMIT dataChanged(index, index, {Qt::CheckStateRole});
    return true;
}

Qt::ItemFlags TPrjTreeModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    // The same condition as in data and setData; the three have to change together.
    if (m_checkable && index.column() == 0)
        f |= Qt::ItemIsUserCheckable;
    return f;
}

QVariant TPrjTreeModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= columnCount())
        return {};
    if (!m_columns.isEmpty()) {
        if (role == Qt::DisplayRole)
            return m_columns[section].Caption;
        // The caption is aligned like the cells below it.
        if (role == Qt::TextAlignmentRole && m_columns[section].AlignRight)
            return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
        return {};
    }
    if (role != Qt::DisplayRole)
        return {};
    return section == 0 ? QStringLiteral("Projekt") : QStringLiteral("Beschreibung");
}
