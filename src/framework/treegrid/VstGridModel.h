#pragma once

#include <QAbstractItemModel>
#include <QHash>
#include <QStringList>

#include <functional>
#include <vector>

class TVstGridDataCustom;

// Item model of a tree grid over an item tree it does not own: one row per shown item below
// the root, each index pointing at its node. A fill is one reset; items hidden by ShowInTree
// are left out with their subtree. Cell texts, editing and stored texts come from the owner.
class TVstGridModel final : public QAbstractItemModel {
    Q_OBJECT
public:
    explicit TVstGridModel(QObject* parent = nullptr);
    ~TVstGridModel() override;

    void Fill(TVstGridDataCustom* root);
    void Clear();
    TVstGridDataCustom* Root() const { return m_root; }

    void SetCaptions(const QStringList& captions);
    bool Checkable() const { return m_checkable; }
    void SetCheckable(bool on);

    std::function<QString(const TVstGridDataCustom* item, int column)> CellText;
    // A screen reader's text of a cell whose value is painted, not its text; unset: CellText.
    std::function<QString(const TVstGridDataCustom* item, int column)> CellAccessibleText;
    std::function<bool(const TVstGridDataCustom* item, int column)> CanEdit;
    std::function<void(TVstGridDataCustom* item, int column, const QString& text)> NewText;
    // While checkable: whether the item has a check box; unset: every item.
    std::function<bool(const TVstGridDataCustom* item)> HasCheckBox;

    TVstGridDataCustom* ItemFromIndex(const QModelIndex& index) const;
    QModelIndex IndexOfItem(const TVstGridDataCustom* item, int column = 0) const;
    // Shown items in view order.
    std::vector<const TVstGridDataCustom*> ItemsInViewOrder() const;
    int NodeCount() const { return int(m_nodes.size()); }

    bool IsChecked(const QModelIndex& index) const;
    // Sets one row's check; emits Checked when it changed and report is set.
    void SetChecked(const QModelIndex& index, bool on, bool report = true);
    int CheckCount() const;

    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

Q_SIGNALS:
    void Checked(const QModelIndex& index, bool isChecked);

private:
    struct Node {
        TVstGridDataCustom* item = nullptr;
        int parent = -1;
        int row = 0;
        bool checked = false;
        std::vector<int> children;
    };
    const std::vector<int>& childrenOf(int node) const { return node < 0 ? m_top : m_nodes[size_t(node)].children; }
    void addSubtree(TVstGridDataCustom* item, int parent);

    TVstGridDataCustom* m_root = nullptr;
    std::vector<Node> m_nodes;
    std::vector<int> m_top;
    QHash<const TVstGridDataCustom*, int> m_nodeOf;
    QStringList m_captions;
    bool m_checkable = false;
};
