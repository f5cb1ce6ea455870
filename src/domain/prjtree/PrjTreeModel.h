#pragma once

#include <QAbstractItemModel>
#include <QList>
#include <QSet>
#include <QString>

#include <functional>
#include <vector>

class TPrjTreeCustom;
class TPrjTreeItem;

// The projects a tree fill shows, as an item model for tree views: column 0 the project
// number, column 1 the description; optionally with check boxes. It mirrors the nodes shown at
// the last fill and holds pointers to them, so it is filled again after the tree was reloaded.
// Where the tree's show rule allows it (ShowItemRule), a fill builds the top level only and a
// node's children when they are first asked for (row count, index, expanding); whatever needs
// the whole tree builds the rest first, so callers see the same nodes as a complete fill.
class TPrjTreeModel final : public QAbstractItemModel {
    Q_OBJECT
public:
    explicit TPrjTreeModel(QObject* parent = nullptr);
    ~TPrjTreeModel() override;

    // The common fill rule: depth-first from the root; a node the tree does not show
    // (ShowItem) is left out together with its subtree.
    // With sorted, every level is sorted by the sort numbers within the same reset.
    void Fill(const TPrjTreeCustom& tree, bool checkable, bool sorted = false);
    void Clear();
    bool Checkable() const { return m_checkable; }
    void SetCheckable(bool on) { m_checkable = on; }
    // Every level by the program-wide sort numbers, compared by character code.
    void SortByPrjSortNr();

    TPrjTreeItem* PtiFromIndex(const QModelIndex& index) const;  // null for an invalid index
    QModelIndex IndexOfItem(const TPrjTreeItem* pti, int column = 0) const;
    int NodeCount() const;
    // The shown projects in view order (pre-order), for finders and tests.
    std::vector<TPrjTreeItem*> ItemsInViewOrder() const;

    // First node in view order whose number equals ProjNr (MatchComplete; exact, case matters)
    // or begins with it (otherwise; case ignored); invalid when none.
    QModelIndex FindTreeItemVst(const QString& ProjNr, bool MatchComplete) const;
    // The same for the standard view: both comparisons ignore case.
    QModelIndex FindTreeNtItem(const QString& ProjNr, bool MatchComplete) const;
    // First node whose description begins with Bez, case ignored.
    QModelIndex FindTreeNtItemByBez(const QString& Bez) const;
    static int CompareTreeNtNodes(const TPrjTreeItem* a, const TPrjTreeItem* b);

    QSet<TPrjTreeItem*> CheckedItems() const { return m_checked; }

    // Columns by overview definition: Id 0 the number, 1 the description, others the node's
    // overview value of FieldName; Id -1 the single column of number and description. Without
    // any, the number and description columns.
    struct TModelColumn {
        int Id = 0;
        QString Caption;
        QString FieldName;
        bool AlignRight = false;
    };
    void SetModelColumns(const QList<TModelColumn>& columns);
    const QList<TModelColumn>& ModelColumns() const { return m_columns; }

    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    // Nodes level range by level range: the children of a node lie side by side, so a fill
    // allocates nothing per node and sorts each level in place. A node's range is appended when
    // its children are first needed; childCount -1 marks one not built yet.
    struct Node {
        TPrjTreeItem* item = nullptr;
        int parent = -1;  // -1: top level
        int row = 0;
        int firstChild = 0;
        int childCount = -1;
    };
    using ShowRule = std::function<bool(const TPrjTreeItem*)>;
    // Starts a fill below root; with lazy the rule stays for later levels, otherwise every
    // level is built here and the rule dropped (it may refer to state that changes).
    void start(TPrjTreeItem* root, ShowRule shown, bool sorted, bool lazy);
    void restart(TPrjTreeItem* root, bool sorted);  // empties the node list for a new fill
    void buildChildren(int node) const;  // -1: the top level
    void buildAll() const;
    // Fills from the nodes the tree listed (ListedItems), every level built here.
    void fillListed(const TPrjTreeCustom& tree, TPrjTreeItem* root, bool sorted);
    // Sorts nodes first .. first+count-1 by sort number; along, when given, is permuted alike.
    void sortRange(int first, int count, std::vector<int>* along = nullptr) const;
    int childStart(int node) const { return node < 0 ? 0 : m_nodes[size_t(node)].firstChild; }
    int childCount(int node) const;
    template <class Match>
    QModelIndex findFirst(Match&& match) const;

    // Built on demand from const accessors, hence mutable.
    mutable std::vector<Node> m_nodes;
    mutable int m_topCount = 0;
    mutable int m_unbuilt = 0;  // nodes whose children are not built yet
    mutable std::vector<std::pair<QString, int>> m_sortKeys;  // reused while sorting
    TPrjTreeItem* m_root = nullptr;
    ShowRule m_lazyRule;  // set while levels may still be built on demand
    bool m_sorted = false;
    // Node of each project, built on the first lookup after a complete build.
    mutable QHash<const TPrjTreeItem*, int> m_nodeOf;
    mutable bool m_nodeOfBuilt = false;
    QSet<TPrjTreeItem*> m_checked;
    QList<TModelColumn> m_columns;
    bool m_checkable = false;
};
