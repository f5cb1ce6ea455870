#include "PrjTreeModel.h"

#include "PrjTree.h"
#include "PrjTreeItem.h"

#include <algorithm>

TPrjTreeModel::TPrjTreeModel(QObject* parent) : QAbstractItemModel(parent) {}

TPrjTreeModel::~TPrjTreeModel() = default;

void TPrjTreeModel::Clear()
{
    beginResetModel();
    m_nodes.clear();
    m_top.clear();
    m_nodeOf.clear();
    m_checked.clear();
    endResetModel();
}

void TPrjTreeModel::addSubtree(const TPrjTreeCustom& tree, TPrjTreeItem* item, int parent)
{
    if (!tree.ShowItem(item))
        return;
    const int id = int(m_nodes.size());
    Node node;
    node.item = item;
    node.parent = parent;
    std::vector<int>& siblings = parent < 0 ? m_top : m_nodes[size_t(parent)].children;
    node.row = int(siblings.size());
    siblings.push_back(id);
    m_nodes.push_back(std::move(node));
    m_nodeOf.insert(item, id);
    for (TPrjTreeItem* c = item->FirstChild(); c; c = c->NextSibling())
        addSubtree(tree, c, id);
}

void TPrjTreeModel::Fill(const TPrjTreeCustom& tree, bool checkable)
{
    beginResetModel();
    m_nodes.clear();
    m_top.clear();
    m_nodeOf.clear();
    m_checked.clear();
    m_checkable = checkable;
    TPrjTreeItem* root = tree.Root();
    // The root gets no node, so top-level projects are top-level rows.
    if (root && tree.ShowItem(root))
        for (TPrjTreeItem* c = root->FirstChild(); c; c = c->NextSibling())
            addSubtree(tree, c, -1);
    endResetModel();
}

int TPrjTreeModel::CompareTreeNtNodes(const TPrjTreeItem* a, const TPrjTreeItem* b)
{
    const int c = a->PrjSortNr().compare(b->PrjSortNr(), Qt::CaseSensitive);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

void TPrjTreeModel::SortByPrjSortNr()
{
    beginResetModel();
    const auto sortList = [this](std::vector<int>& list) {
        std::vector<std::pair<QString, int>> keyed;
        keyed.reserve(list.size());
        for (int id : list)
            keyed.emplace_back(m_nodes[size_t(id)].item->PrjSortNr(), id);
        std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) {
            return a.first.compare(b.first, Qt::CaseSensitive) < 0;
        });
        for (size_t i = 0; i < list.size(); ++i) {
            list[i] = keyed[i].second;
            m_nodes[size_t(list[i])].row = int(i);
        }
    };
    sortList(m_top);
    for (Node& n : m_nodes)
        sortList(n.children);
    endResetModel();
}

TPrjTreeItem* TPrjTreeModel::PtiFromIndex(const QModelIndex& index) const
{
    if (!index.isValid() || index.model() != this)
        return nullptr;
    return m_nodes[size_t(index.internalId())].item;
}

QModelIndex TPrjTreeModel::IndexOfItem(const TPrjTreeItem* pti, int column) const
{
    const auto it = m_nodeOf.constFind(pti);
    if (it == m_nodeOf.constEnd())
        return {};
    return createIndex(m_nodes[size_t(*it)].row, column, quintptr(*it));
}

std::vector<TPrjTreeItem*> TPrjTreeModel::ItemsInViewOrder() const
{
    std::vector<TPrjTreeItem*> items;
    items.reserve(m_nodes.size());
    std::vector<int> stack(m_top.rbegin(), m_top.rend());
    while (!stack.empty()) {
        const int id = stack.back();
        stack.pop_back();
        items.push_back(m_nodes[size_t(id)].item);
        const auto& ch = m_nodes[size_t(id)].children;
        stack.insert(stack.end(), ch.rbegin(), ch.rend());
    }
    return items;
}

template <class Match>
QModelIndex TPrjTreeModel::findFirst(Match&& match) const
{
    for (TPrjTreeItem* pti : ItemsInViewOrder())
        if (match(pti))
            return IndexOfItem(pti);
    return {};
}

QModelIndex TPrjTreeModel::FindTreeItemVst(const QString& ProjNr, bool MatchComplete) const
{
    return findFirst([&](const TPrjTreeItem* pti) {
        return MatchComplete ? pti->PrjNr() == ProjNr : pti->PrjNr().startsWith(ProjNr, Qt::CaseInsensitive);
    });
}

QModelIndex TPrjTreeModel::FindTreeNtItem(const QString& ProjNr, bool MatchComplete) const
{
    return findFirst([&](const TPrjTreeItem* pti) {
        return MatchComplete ? pti->PrjNr().compare(ProjNr, Qt::CaseInsensitive) == 0
                             : pti->PrjNr().startsWith(ProjNr, Qt::CaseInsensitive);
    });
}

QModelIndex TPrjTreeModel::FindTreeNtItemByBez(const QString& Bez) const
{
    return findFirst([&](const TPrjTreeItem* pti) { return pti->PrjBez.startsWith(Bez, Qt::CaseInsensitive); });
}

QModelIndex TPrjTreeModel::index(int row, int column, const QModelIndex& parent) const
{
    if (column < 0 || column >= columnCount())
        return {};
    const int p = parent.isValid() ? int(parent.internalId()) : -1;
    const auto& list = childrenOf(p);
    if (row < 0 || row >= int(list.size()))
        return {};
    return createIndex(row, column, quintptr(list[size_t(row)]));
}

QModelIndex TPrjTreeModel::parent(const QModelIndex& child) const
{
    if (!child.isValid())
        return {};
    const int p = m_nodes[size_t(child.internalId())].parent;
    if (p < 0)
        return {};
    return createIndex(m_nodes[size_t(p)].row, 0, quintptr(p));
}

int TPrjTreeModel::rowCount(const QModelIndex& parent) const
{
    if (parent.isValid() && parent.column() != 0)
        return 0;
    return int(childrenOf(parent.isValid() ? int(parent.internalId()) : -1).size());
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
        case 1: return pti->PrjBez;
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
        if (role == Qt::TextAlignmentRole && m_columns[section].AlignRight)
            return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
        return {};
    }
    if (role != Qt::DisplayRole)
        return {};
    return section == 0 ? QStringLiteral("Projekt") : QStringLiteral("Beschreibung");
}
