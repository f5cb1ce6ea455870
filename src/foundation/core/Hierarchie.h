#pragma once

#include <QList>
#include <QString>

#include <memory>
#include <vector>

class QStandardItem;

// What a subclass's ShowInTree filters by; subclasses cast it to their own filter type.
class THierarchieFilter {
public:
    virtual ~THierarchieFilter() = default;
};

enum TMovePosition { mpFirst, mpLast };

// Base of every tree-shaped structure: a node with a parent, an ordered list of owned
// children, a name, an id and a folder flag. Every child has its parent set and is listed by
// exactly one parent; destroying an item destroys its subtree. Each child knows its position,
// so sibling steps cost nothing on wide trees; a removal leaves a hole that the next lookup by
// position closes for all removals at once, so removing children one by one stays linear.
// Main thread only.
class THierarchieItem {
public:
    THierarchieItem() = default;
    virtual ~THierarchieItem();
    THierarchieItem(const THierarchieItem&) = delete;
    THierarchieItem& operator=(const THierarchieItem&) = delete;

    QString Name;
    bool IsFolder = true;
    int Id = 0;

    THierarchieItem* Parent() const { return m_parent; }
    // The view node that shows the item, set when a view is filled.
    QStandardItem* Node() const { return m_node; }
    void SetNode(QStandardItem* node) { m_node = node; }

    int Level() const;  // number of ancestors
    int ChildCount() const { return int(m_items.size()) - m_holes; }
    int TotalCount() const;  // all descendants

    virtual QString GetTreeNodeName() const { return Name; }
    // Whether the item and its subtree are shown in a view.
    virtual bool ShowInTree(const THierarchieFilter* ShowObj) const;
    // For each child: its Clear, then free it.
    virtual void Clear();
    // Children by Name, case-insensitive for ASCII letters.
    virtual void Sort();

    // Frees every descendant (teardown before the item itself is freed).
    void FreeAll();

    // Navigation; none when there is no such item.
    THierarchieItem* GetFirstChild() const;
    THierarchieItem* GetLastChild() const;
    THierarchieItem* GetNextSibling() const;
    THierarchieItem* GetPrevSibling() const;
    THierarchieItem* GetNext() const;  // pre-order
    THierarchieItem* GetNextSubOf(const THierarchieItem* MainItem) const;  // pre-order inside MainItem
    THierarchieItem* GetPrev() const;  // pre-order
    THierarchieItem* FindChildByIndex(int index) const;
    THierarchieItem* FindChildByName(const QString& aName) const;  // direct children, exact
    THierarchieItem* FindItemById(int aId);                        // subtree, the item first
    THierarchieItem* FindItemByName(const QString& aName);         // subtree, exact
    bool IsParentOf(const THierarchieItem* Item) const;            // the item itself counts
    int IndexOf(const THierarchieItem* child) const;               // -1 when no child

    void GetAllSubItemsList(QList<THierarchieItem*>& list) const;  // pre-order, appended
    QString GetAllSubItems() const;  // names in pre-order, each followed by ", "
    bool IsSiblingOf(const THierarchieItem* Item) const;  // same parent; two roots count
    int GetMaxID() const;  // never below -9999
    int GetMaxNameLength() const;

    // Insertion takes ownership; a null item changes nothing. Each returns the item inserted.
    THierarchieItem* AddChild(std::unique_ptr<THierarchieItem> item);
    THierarchieItem* InsertChild(int Index, std::unique_ptr<THierarchieItem> item);  // clamped
    // Nothing is inserted (and hiNeu is freed) when hiAlt is no child of this item.
    THierarchieItem* InsertChildBefore(const THierarchieItem* hiAlt, std::unique_ptr<THierarchieItem> hiNeu);
    template <class T>
    T* AddChild(std::unique_ptr<T> item)
    {
        return static_cast<T*>(AddChild(std::unique_ptr<THierarchieItem>(std::move(item))));
    }

    // Frees the item; an item listed by another parent leaves that parent first. An item
    // without a parent belongs to whoever holds it and is left alone.
    void DeleteChild(THierarchieItem* item);
    // Leaves the parent and frees itself (the item is gone afterwards, do not use it); a root
    // is left alone.
    void DeleteFromParent();
    // Frees the subtree bottom-up, then leaves the parent and frees itself; a root keeps itself.
    void Delete();
    // Moves the item below NewParent, first or last. Nothing happens for a root, a missing
    // parent, or a NewParent inside the item's own subtree.
    void MoveTo(THierarchieItem* NewParent, TMovePosition Position);
    // Swaps the positions of two children of this item.
    void ExcangeChildren(THierarchieItem* hi1, THierarchieItem* hi2);

    // Counts changes of any tree's shape (insert, remove, move, sort, free) and the changes
    // subclasses report through Touched (texts a search copies). Whatever copies a tree's
    // content keeps the value it copied at and copies again once it differs.
    static quint64 Revision();
    static void Touched();

private:
    std::unique_ptr<THierarchieItem> takeChild(THierarchieItem* child);
    THierarchieItem* insertAt(int index, std::unique_ptr<THierarchieItem> item);
    void reindexFrom(int first);
    // Closes the holes removals left and renumbers the children, in one pass.
    void compact() const;

    // Null slots are removed children (holes) until compact; the last slot is never one.
    mutable std::vector<std::unique_ptr<THierarchieItem>> m_items;
    mutable int m_holes = 0;
    mutable size_t m_front = 0;  // no child before this slot
    THierarchieItem* m_parent = nullptr;
    int m_index = -1;  // slot in the parent's list: the position once the parent is compact
    QStandardItem* m_node = nullptr;
};

// Fills a view from the subtree of item: for the item and then each child, ShowInTree decides
// whether it and its subtree appear; it gets a node (addNode(parentNode, item) returns it)
// when it has a parent and children or ShowEmptyParents, is no folder, or lies below level 1.
// The children of an item without a node go to the top level (Node{}).
template <class Node, class AddNode>
void FillHierarchieView(THierarchieItem& item, Node node1, bool ShowEmptyParents,
                        const THierarchieFilter* ShowObj, AddNode&& addNode)
{
    if (!item.ShowInTree(ShowObj))
        return;
    const bool ownNode = (item.Parent() && (item.ChildCount() > 0 || ShowEmptyParents)) || !item.IsFolder ||
                         item.Level() > 1;
    Node childParent{};
    if (ownNode)
        childParent = addNode(node1, &item);
    for (THierarchieItem* child = item.GetFirstChild(); child; child = child->GetNextSibling())
        FillHierarchieView(*child, childParent, ShowEmptyParents, ShowObj, addNode);
}
