/*
 * Keeps a tree of named items in which each parent owns its children and each child knows its
 * parent and its slot in the parent's list. Taking a child out leaves an empty slot, a hole, so
 * that removing many items does not renumber the rest each time. Code that needs real positions or
 * visits every slot calls compact first, which closes the holes; the sibling steps just skip them.
 * Walks run depth first, a parent before its children. Changes to the structure raise one revision
 * count shared by all trees.
 */
#include "Hierarchie.h"

#include <algorithm>

namespace {

quint64 s_revision = 0;  // see Revision; main thread only, as the trees are

// The class library's case-insensitive comparison: ASCII letters folded, else by code.
int compareText(const QString& a, const QString& b)
{
    const qsizetype n = std::min(a.size(), b.size());
    for (qsizetype i = 0; i < n; ++i) {
        char16_t ca = a.at(i).unicode();
        char16_t cb = b.at(i).unicode();
        if (ca >= u'a' && ca <= u'z')
            ca -= 32;
        if (cb >= u'a' && cb <= u'z')
            cb -= 32;
        if (ca != cb)
            return ca < cb ? -1 : 1;
    }
    // Equal up to the shorter length, the shorter text comes first: "Plan" before "Plan 2".
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

}  // namespace

quint64 THierarchieItem::Revision() { return s_revision; }

void THierarchieItem::Touched() { ++s_revision; }

// Freeing an item counts as a change too, even when it belongs to no tree.
THierarchieItem::~THierarchieItem() { Touched(); }

int THierarchieItem::Level() const
{
    // Counts the ancestors, so a root has level 0 and its children level 1.
    int level = 0;
    for (const THierarchieItem* p = m_parent; p; p = p->m_parent)
        ++level;
    return level;
}

int THierarchieItem::TotalCount() const
{
    // The loop uses every slot, so holes must be closed first. The item itself is not counted:
    // with two children, one of which has a child, the result is 3.
    compact();
    int count = 0;
    for (const auto& child : m_items)
        count += 1 + child->TotalCount();
    return count;
}

bool THierarchieItem::ShowInTree(const THierarchieFilter*) const { return true; }

void THierarchieItem::Clear()
{
    // Children are taken out one by one so none is freed while still listed; from the back,
    // so no remaining child moves.
    Touched();
    compact();
    while (!m_items.empty()) {
        std::unique_ptr<THierarchieItem> child = std::move(m_items.back());
        m_items.pop_back();
        child->m_parent = nullptr;
        child->Clear();
    }
}

void THierarchieItem::Sort()
{
    // The comparison reads both names and would fail on a hole. Direct children alone are sorted,
    // and names that differ just in ASCII case keep their order.
    compact();
    std::stable_sort(m_items.begin(), m_items.end(), [](const auto& a, const auto& b) {
        return compareText(a->Name, b->Name) < 0;
    });
    reindexFrom(0);
}

void THierarchieItem::FreeAll()
{
    // The recursion empties the subtrees before the children are freed, so the deepest items go
    // first; this item itself stays.
    Touched();
    compact();
    for (auto& child : m_items)
        child->FreeAll();
    m_items.clear();
}

THierarchieItem* THierarchieItem::GetFirstChild() const
{
    if (m_items.empty())
        return nullptr;
    // m_front remembers how far the leading holes reach, so repeated calls do not search them
    // again. Every slot before it is a hole.
    while (!m_items[m_front])  // the last slot is never a hole
        ++m_front;
    return m_items[m_front].get();
}

THierarchieItem* THierarchieItem::GetLastChild() const { return m_items.empty() ? nullptr : m_items.back().get(); }

// Sibling steps skip holes without closing them: a walk that removes what it passes stays
// linear.
THierarchieItem* THierarchieItem::GetNextSibling() const
{
    if (!m_parent)
        return nullptr;
    const auto& items = m_parent->m_items;
    for (size_t i = size_t(m_index) + 1; i < items.size(); ++i)
        if (items[i])
            return items[i].get();
    return nullptr;
}

THierarchieItem* THierarchieItem::GetPrevSibling() const
{
    if (!m_parent)
        return nullptr;
    const auto& items = m_parent->m_items;
    // Tests, then steps down, so the unsigned index cannot wrap below 0: from slot 3 with m_front
    // 1 it looks at slots 2 and 1.
    for (size_t i = size_t(m_index); i-- > m_parent->m_front;)
        if (items[i])
            return items[i].get();
    return nullptr;
}

THierarchieItem* THierarchieItem::GetNext() const
{
    if (THierarchieItem* child = GetFirstChild())
        return child;
    // With no child to enter, climbs until this item or an ancestor has a next sibling; null means
    // the end of the whole tree.
    for (const THierarchieItem* item = this; item; item = item->m_parent)
        if (THierarchieItem* next = item->GetNextSibling())
            return next;
    return nullptr;
}

THierarchieItem* THierarchieItem::GetNextSubOf(const THierarchieItem* MainItem) const
{
    if (THierarchieItem* child = GetFirstChild())
        return child;
    // Climbing stops at MainItem before its siblings are tried, which keeps the walk inside its
    // subtree. In A with children B and D, and C below B, the walk from A gives B, C, D and then
    // null.
    for (const THierarchieItem* item = this; item && item != MainItem; item = item->m_parent)
        if (THierarchieItem* next = item->GetNextSibling())
            return next;
    return nullptr;
}

// The reverse of GetNext: the last and deepest item below the previous sibling, or the parent when
// there is no such sibling.
THierarchieItem* THierarchieItem::GetPrev() const
{
    if (!m_parent)
        return nullptr;
    THierarchieItem* item = GetPrevSibling();
    if (!item)
        return m_parent;
    while (THierarchieItem* last = item->GetLastChild())
        item = last;
    return item;
}

THierarchieItem* THierarchieItem::FindChildByIndex(int index) const
{
    compact();
    return index >= 0 && index < ChildCount() ? m_items[size_t(index)].get() : nullptr;
}

THierarchieItem* THierarchieItem::FindChildByName(const QString& aName) const
{
    // Names are compared exactly here, case included, unlike in Sort; among equal names the first
    // child wins.
    compact();
    for (const auto& child : m_items)
        if (child->Name == aName)
            return child.get();
    return nullptr;
}

THierarchieItem* THierarchieItem::FindItemById(int aId)
{
    // Starts with this item itself; of several items with the same id, the first in walking order
    // is returned.
    for (THierarchieItem* item = this; item; item = item->GetNextSubOf(this))
        if (item->Id == aId)
            return item;
    return nullptr;
}

THierarchieItem* THierarchieItem::FindItemByName(const QString& aName)
{
    for (THierarchieItem* item = this; item; item = item->GetNextSubOf(this))
        if (item->Name == aName)
            return item;
    return nullptr;
}

bool THierarchieItem::IsParentOf(const THierarchieItem* Item) const
{
    // Starts at Item, so an item counts as its own parent here. MoveTo relies on that to refuse a
    // move under itself.
    for (const THierarchieItem* p = Item; p; p = p->m_parent)
        if (p == this)
            return true;
    return false;
}

int THierarchieItem::IndexOf(const THierarchieItem* child) const
{
    if (!child || child->m_parent != this)
        return -1;
    // With holes open, m_index is the slot and not the position among the children, so they are
    // closed before it is handed out.
    compact();
    return child->m_index;
}

void THierarchieItem::GetAllSubItemsList(QList<THierarchieItem*>& list) const
{
    for (THierarchieItem* item = GetFirstChild(); item; item = item->GetNextSubOf(this))
        list.append(item);
}

QString THierarchieItem::GetAllSubItems() const
{
    // The separator follows each name, the last one too: "A, B, ".
    QString text;
    for (const THierarchieItem* item = GetFirstChild(); item; item = item->GetNextSubOf(this))
        text += item->Name + QStringLiteral(", ");
    return text;
}

// An item is its own sibling by this test, and so are two roots, whose parents are both null.
bool THierarchieItem::IsSiblingOf(const THierarchieItem* Item) const { return Item && Item->m_parent == m_parent; }

int THierarchieItem::GetMaxID() const
{
    // Includes this item's own id, and never goes below -9999.
    int maxId = std::max(Id, -9999);
    for (const THierarchieItem* item = GetFirstChild(); item; item = item->GetNextSubOf(this))
        maxId = std::max(maxId, item->Id);
    return maxId;
}

int THierarchieItem::GetMaxNameLength() const
{
    int length = int(Name.size());
    for (const THierarchieItem* item = GetFirstChild(); item; item = item->GetNextSubOf(this))
        length = std::max(length, int(item->Name.size()));
    return length;
}

THierarchieItem* THierarchieItem::insertAt(int index, std::unique_ptr<THierarchieItem> item)
{
    if (!item)
        return nullptr;
    // index counts children, not slots, so holes are closed before it is limited and used. With 3
    // children, -1 becomes 0 and 10 becomes 3. The tree owns the item from here on; the returned
    // pointer is valid only as long as the item lives.
    compact();
    index = std::clamp(index, 0, ChildCount());
    THierarchieItem* raw = item.get();
    raw->m_parent = this;
    m_items.insert(m_items.begin() + index, std::move(item));
    reindexFrom(index);
    return raw;
}

void THierarchieItem::compact() const
{
    if (m_holes == 0)
        return;
    // Keeps the order of the children and does not raise the revision, since the tree looks the
    // same from outside.
    std::erase_if(m_items, [](const auto& item) { return !item; });
    for (size_t i = 0; i < m_items.size(); ++i)
        m_items[i]->m_index = int(i);
    m_holes = 0;
    m_front = 0;
}

void THierarchieItem::reindexFrom(int first)
{
    Touched();
    // Expects a list without holes; both insertAt and Sort have closed them by this point.
    for (int i = first; i < ChildCount(); ++i)
        m_items[size_t(i)]->m_index = i;
}

std::unique_ptr<THierarchieItem> THierarchieItem::takeChild(THierarchieItem* child)
{
    if (!child || child->m_parent != this)
        return nullptr;
    // leaves a hole instead of moving and renumbering the later children
    Touched();
    const size_t index = size_t(child->m_index);
    std::unique_ptr<THierarchieItem> owned = std::move(m_items[index]);
    ++m_holes;
    // Holes at the end are dropped at once, so the last slot always holds a child; GetFirstChild
    // and GetLastChild depend on it. Of A, B, C, taking B leaves one hole; taking C then removes
    // both slots and m_holes returns to 0.
    while (!m_items.empty() && !m_items.back()) {
        m_items.pop_back();
        --m_holes;
    }
    if (m_items.empty())
        m_front = 0;
    owned->m_parent = nullptr;
    owned->m_index = -1;
    return owned;
}

THierarchieItem* THierarchieItem::AddChild(std::unique_ptr<THierarchieItem> item)
{
    return insertAt(ChildCount(), std::move(item));
}

THierarchieItem* THierarchieItem::InsertChild(int Index, std::unique_ptr<THierarchieItem> item)
{
    return insertAt(Index, std::move(item));
}

THierarchieItem* THierarchieItem::InsertChildBefore(const THierarchieItem* hiAlt, std::unique_ptr<THierarchieItem> hiNeu)
{
    const int index = IndexOf(hiAlt);
    // When hiAlt is not a child of this item, hiNeu is not inserted and is freed on return.
    if (index < 0)
        return nullptr;
    return insertAt(index, std::move(hiNeu));
}

void THierarchieItem::DeleteChild(THierarchieItem* item)
{
    if (!item || !item->m_parent || item == this)
        return;
    // Taken out of whichever parent lists it; the unique_ptr frees it on return.
    std::unique_ptr<THierarchieItem> owned = item->m_parent->takeChild(item);
}

void THierarchieItem::DeleteFromParent()
{
    // This object no longer exists once the call returns, so nothing of it may be used afterwards.
    // A root has no parent to free it and stays.
    if (m_parent)
        m_parent->DeleteChild(this);
}

void THierarchieItem::Delete()
{
    // Each child takes itself out of the list, which is what ends this loop. Called on a root, it
    // frees everything below but not the root.
    while (THierarchieItem* child = GetLastChild())
        child->Delete();
    DeleteFromParent();
}

void THierarchieItem::MoveTo(THierarchieItem* NewParent, TMovePosition Position)
{
    // A move under itself or one of its own descendants would cut the branch off from the tree as
    // a closed ring.
    if (!m_parent || !NewParent || IsParentOf(NewParent))
        return;
    std::unique_ptr<THierarchieItem> owned = m_parent->takeChild(this);
    if (!owned)
        return;
    // Taken out before the target position is worked out, so a move within the same parent also
    // ends up first or last.
    NewParent->insertAt(Position == mpFirst ? 0 : NewParent->ChildCount(), std::move(owned));
}

void THierarchieItem::ExcangeChildren(THierarchieItem* hi1, THierarchieItem* hi2)
{
    // IndexOf closes the holes, so both results are real slots for the swap. The subtrees move
    // along with their items.
    const int i1 = IndexOf(hi1);
    const int i2 = IndexOf(hi2);
    if (i1 < 0 || i2 < 0)
        return;
    Touched();
    std::swap(m_items[size_t(i1)], m_items[size_t(i2)]);
    hi1->m_index = i2;
    hi2->m_index = i1;
}
