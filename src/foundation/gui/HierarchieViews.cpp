/*
 * Builds tree nodes for a THierarchieItem subtree, either in a QTreeWidget or in a
 * QStandardItemModel. Both ways give FillHierarchieView the filter and a function that makes one
 * node below a given parent and returns it; the variants without a filter pass null. The nodes
 * hold bare pointers, so an item must not be used through its node after it was deleted.
 */
#include "HierarchieViews.h"

#include "Hierarchie.h"

#include <QStandardItemModel>
#include <QTreeWidget>

void TreeNTEinlesenShowObj(THierarchieItem& item, QTreeWidget* TreeNt, QTreeWidgetItem* Node1,
                           bool ShowEmptyParents, const THierarchieFilter* ShowObj)
{
    FillHierarchieView(item, Node1, ShowEmptyParents, ShowObj,
                       [TreeNt](QTreeWidgetItem* parent, THierarchieItem* hi) {
                           auto* node = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(TreeNt);
                           node->setText(0, hi->GetTreeNodeName());
                           // Stored as void*, so it has to be read back as void* and then cast to
                           // THierarchieItem*.
                           node->setData(0, HierarchieItemRole, QVariant::fromValue(static_cast<void*>(hi)));
                           return node;
                       });
}

void TreeNtEinlesen(THierarchieItem& item, QTreeWidget* TreeNt, QTreeWidgetItem* Node1, bool ShowEmptyParents)
{
    TreeNTEinlesenShowObj(item, TreeNt, Node1, ShowEmptyParents, nullptr);
}

void VirtualTreeEinlesenShowObj(THierarchieItem& item, QStandardItemModel* vst, QStandardItem* Node1,
                                bool ShowEmptyParents, bool CheckType, const THierarchieFilter* ShowObj)
{
    FillHierarchieView(item, Node1, ShowEmptyParents, ShowObj,
                       [vst, CheckType](QStandardItem* parent, THierarchieItem* hi) {
                           auto* node = new QStandardItem(hi->GetTreeNodeName());
                           // The node gets its data before appendRow, while it has no model, so no
                           // itemChanged signal goes out for it.
                           node->setEditable(false);
                           node->setCheckable(CheckType);
                           node->setData(QVariant::fromValue(static_cast<void*>(hi)), HierarchieItemRole);
                           node->setData(false, HierarchieFlagRole);
                           (parent ? parent : vst->invisibleRootItem())->appendRow(node);
                           // The model owns the node since appendRow, so this pointer is good only
                           // while the row exists.
                           hi->SetNode(node);
                           return node;
                       });
}

void VirtualTreeEinlesen(THierarchieItem& item, QStandardItemModel* vst, QStandardItem* Node1,
                         bool ShowEmptyParents, bool CheckType)
{
    VirtualTreeEinlesenShowObj(item, vst, Node1, ShowEmptyParents, CheckType, nullptr);
}
