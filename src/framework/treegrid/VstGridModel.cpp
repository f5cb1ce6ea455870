/*
 * Turns an item tree it does not own into the flat node list that Qt views read through model
 * indexes. A fill walks the tree in pre-order and gives each shown item a node; the node's
 * position in m_nodes is its id, and that id travels in the index as internalId. Rows, parents,
 * items and check marks are looked up by this id, so an index from before a fill must not be used
 * after it. Texts and edits pass through the callbacks, while check marks live in the nodes.
 */
#include "VstGridModel.h"

#include "VstGridDataCustom.h"

#include <QBrush>
#include <QColor>
#include <QFont>

TVstGridModel::TVstGridModel(QObject* parent) : QAbstractItemModel(parent) {}

TVstGridModel::~TVstGridModel() = default;

// Appends the item's node, then its shown descendants, so ids follow pre-order. With A holding B
// and C, followed by D, the ids are A 0, B 1, C 2, D 3, the rows 0, 0, 1, 1, and m_top is {0, 3}.
void TVstGridModel::addSubtree(TVstGridDataCustom* item, int parent)
{
    if (!item->ShowInTree(nullptr))
        return;
    const int id = int(m_nodes.size());
    std::vector<int>& siblings = parent < 0 ? m_top : m_nodes[size_t(parent)].children;
    Node node;
    node.item = item;
    node.parent = parent;
    // Counts shown siblings, so hidden items leave no gap in the row numbers.
    node.row = int(siblings.size());
    // Must come before the node is appended: siblings may refer into m_nodes, and growing that
    // vector can move its elements.
    siblings.push_back(id);
    m_nodes.push_back(std::move(node));
    for (THierarchieItem* c = item->GetFirstChild(); c; c = c->GetNextSibling())
        addSubtree(static_cast<TVstGridDataCustom*>(c), id);
}

// Rebuilds all nodes inside one reset, which makes views drop their old indexes. Check marks are
// lost, since the new nodes start unchecked. A null root gives an empty model. Nodes hold bare
// item pointers, so the items must outlive them.
void TVstGridModel::Fill(TVstGridDataCustom* root)
{
    beginResetModel();
    m_root = root;
    m_nodes.clear();
    m_top.clear();
    m_nodeOf.clear();
    if (root) {
        // Sized by what is shown, not by the whole tree: a search keystroke that shows a few
        // rows of a large tree allocates for those only (the node list keeps its capacity).
        for (THierarchieItem* c = root->GetFirstChild(); c; c = c->GetNextSibling())
            addSubtree(static_cast<TVstGridDataCustom*>(c), -1);
        m_nodeOf.reserve(qsizetype(m_nodes.size()));
        for (size_t i = 0; i < m_nodes.size(); ++i)
            m_nodeOf.insert(m_nodes[i].item, int(i));
    }
    endResetModel();
}

// Empties the rows but keeps the captions and the root pointer, so Root() still returns what the
// last Fill was given.
void TVstGridModel::Clear()
{
    beginResetModel();
    m_nodes.clear();
    m_top.clear();
    m_nodeOf.clear();
    endResetModel();
}

// The number of columns follows from the captions, hence a full reset. Nodes and their check marks
// survive it.
void TVstGridModel::SetCaptions(const QStringList& captions)
{
    beginResetModel();
    m_captions = captions;
    endResetModel();
}

void TVstGridModel::SetCheckable(bool on)
{
    if (m_checkable == on)
        return;
    m_checkable = on;
    // A non-empty node list has at least one top-level row, because the first node added has no
    // parent; both corner indexes are therefore valid.
    if (!m_nodes.empty())
        Q_EMIT dataChanged(index(0, 0), index(rowCount() - 1, 0), {Qt::CheckStateRole});
}

// An index of another model, such as a proxy, gives null, since its internalId would mean nothing
// in m_nodes.
TVstGridDataCustom* TVstGridModel::ItemFromIndex(const QModelIndex& index) const
{
    if (!index.isValid() || index.model() != this)
        return nullptr;
    return m_nodes[size_t(index.internalId())].item;
}

// The pointer serves just as a hash key and is not dereferenced. An item that is hidden or was not
// part of the last fill gives an invalid index.
QModelIndex TVstGridModel::IndexOfItem(const TVstGridDataCustom* item, int column) const
{
    const auto it = m_nodeOf.constFind(item);
    if (it == m_nodeOf.constEnd())
        return {};
    return createIndex(m_nodes[size_t(*it)].row, column, quintptr(*it));
}

std::vector<const TVstGridDataCustom*> TVstGridModel::ItemsInViewOrder() const
{
    std::vector<const TVstGridDataCustom*> items;
    items.reserve(m_nodes.size());
    // Ids are stacked in reverse so that the first sibling is popped first. For A with B and C,
    // then D, the stack starts as D, A; popping A adds C, B, and the result is A, B, C, D. Whether
    // a view has rows collapsed plays no part.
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

bool TVstGridModel::IsChecked(const QModelIndex& index) const
{
    return index.isValid() && index.model() == this && m_nodes[size_t(index.internalId())].checked;
}

// Affects this row alone, not its parent or children. An unchanged state returns before any
// signal, so a handler that sets the same state again does not loop. With report off the views are
// still refreshed.
void TVstGridModel::SetChecked(const QModelIndex& index, bool on, bool report)
{
    if (!index.isValid() || index.model() != this)
        return;
    Node& n = m_nodes[size_t(index.internalId())];
    if (n.checked == on)
        return;
    n.checked = on;
    // Signals carry the column 0 index whichever cell was passed in; the refresh spans the whole
    // row.
    const QModelIndex first = createIndex(n.row, 0, index.internalId());
    Q_EMIT dataChanged(first, first.siblingAtColumn(columnCount() - 1));
    if (report)
        Q_EMIT Checked(first, on);
}

int TVstGridModel::CheckCount() const
{
    int n = 0;
    for (const Node& node : m_nodes)
        n += node.checked ? 1 : 0;
    return n;
}

// An invalid parent stands for the top level, which childrenOf knows as -1. Positions out of range
// give an invalid index.
QModelIndex TVstGridModel::index(int row, int column, const QModelIndex& parent) const
{
    if (column < 0 || column >= columnCount())
        return {};
    const auto& list = childrenOf(parent.isValid() ? int(parent.internalId()) : -1);
    if (row < 0 || row >= int(list.size()))
        return {};
    return createIndex(row, column, quintptr(list[size_t(row)]));
}

QModelIndex TVstGridModel::parent(const QModelIndex& child) const
{
    if (!child.isValid())
        return {};
    const int p = m_nodes[size_t(child.internalId())].parent;
    // Parents are reported in column 0, matching rowCount, which gives children to that column
    // alone.
    return p < 0 ? QModelIndex() : createIndex(m_nodes[size_t(p)].row, 0, quintptr(p));
}

int TVstGridModel::rowCount(const QModelIndex& parent) const
{
    if (parent.isValid() && parent.column() != 0)
        return 0;
    return int(childrenOf(parent.isValid() ? int(parent.internalId()) : -1).size());
}

// At least one column even without captions, so that rows can still be shown.
int TVstGridModel::columnCount(const QModelIndex&) const { return qMax(1, int(m_captions.size())); }

QVariant TVstGridModel::data(const QModelIndex& index, int role) const
{
    const TVstGridDataCustom* item = ItemFromIndex(index);
    if (!item)
        return {};
    switch (role) {
    case Qt::AccessibleTextRole:
        if (CellAccessibleText)
            return CellAccessibleText(item, index.column());
        // Without a callback of its own, a screen reader gets the displayed text.
        [[fallthrough]];
    case Qt::DisplayRole:
    case Qt::EditRole:
        return CellText ? CellText(item, index.column()) : QString();
    case Qt::FontRole:
        if (item->Typ == stHeader) {
            QFont f;
            f.setBold(true);
            return f;
        }
        return {};
    case Qt::BackgroundRole:
        if (item->Typ == stHeader)
            return QBrush(QColor(218, 218, 218));
        if (item->Typ == stFooter)
            return QBrush(QColor(255, 251, 240));
        return {};
    case Qt::CheckStateRole:
        // An empty value, unlike Qt::Unchecked, makes views draw no check box. setData and flags
        // test the same condition; keep the three in step.
        if (m_checkable && index.column() == 0 && (!HasCheckBox || HasCheckBox(item)))
            return m_nodes[size_t(index.internalId())].checked ? Qt::Checked : Qt::Unchecked;
        return {};
    default:
        return {};
    }
}

// A check click and a text edit arrive here under different roles. Checking returns true even when
// the state was already set, and anything but Qt::Checked unchecks. Without CanEdit no text is
// accepted.
bool TVstGridModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    TVstGridDataCustom* item = ItemFromIndex(index);
    if (!item)
        return false;
    if (role == Qt::CheckStateRole && m_checkable && index.column() == 0 && (!HasCheckBox || HasCheckBox(item))) {
        SetChecked(index, value.toInt() == Qt::Checked);
        return true;
    }
    if (role != Qt::EditRole || !(CanEdit && CanEdit(item, index.column())))
        return false;
    if (NewText)
        NewText(item, index.column(), value.toString());
    // The model stores no text, so this makes views ask CellText again and show what the owner
    // made of the input.
    Q_EMIT dataChanged(index, index);
    return true;
}

Qt::ItemFlags TVstGridModel::flags(const QModelIndex& index) const
{
    const TVstGridDataCustom* item = ItemFromIndex(index);
    if (!item)
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (CanEdit && CanEdit(item, index.column()))
        f |= Qt::ItemIsEditable;
    if (m_checkable && index.column() == 0 && (!HasCheckBox || HasCheckBox(item)))
        f |= Qt::ItemIsUserCheckable;
    return f;
}

QVariant TVstGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && (role == Qt::DisplayRole || role == Qt::AccessibleTextRole) &&
        section >= 0 && section < int(m_captions.size()))
        return m_captions[section];
    return {};
}
