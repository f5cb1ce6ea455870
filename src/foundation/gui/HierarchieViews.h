#pragma once

#include <Qt>

class QStandardItem;
class QStandardItemModel;
class QTreeWidget;
class QTreeWidgetItem;
class THierarchieFilter;
class THierarchieItem;

// Filling tree views from a THierarchieItem subtree (see FillHierarchieView for which items
// get a node). Node1 null: the top level.

// Roles of the model items: the THierarchieItem* and the caller's flag (false when filled).
constexpr int HierarchieItemRole = Qt::UserRole + 1;
constexpr int HierarchieFlagRole = Qt::UserRole + 2;

// Standard tree: caption GetTreeNodeName, the item in column 0 under HierarchieItemRole.
void TreeNTEinlesenShowObj(THierarchieItem& item, QTreeWidget* TreeNt, QTreeWidgetItem* Node1,
                           bool ShowEmptyParents, const THierarchieFilter* ShowObj);
void TreeNtEinlesen(THierarchieItem& item, QTreeWidget* TreeNt, QTreeWidgetItem* Node1, bool ShowEmptyParents);

// Model of a tree view: each node is checkable when CheckType is set, and the item's Node()
// points to it.
void VirtualTreeEinlesenShowObj(THierarchieItem& item, QStandardItemModel* vst, QStandardItem* Node1,
                                bool ShowEmptyParents, bool CheckType, const THierarchieFilter* ShowObj);
void VirtualTreeEinlesen(THierarchieItem& item, QStandardItemModel* vst, QStandardItem* Node1,
                         bool ShowEmptyParents, bool CheckType);
