/*
 * Decides which cells take the focus, where new and moved items go, what a check click marks,
 * where a dropped column lands and how a list of numbers is quoted. The functions keep no state
 * and work on the tree, flags or widths handed in. Those that add an item take it over by
 * unique_ptr and return a plain pointer into the tree. TreeGridInsertItem falls back on
 * TreeGridAddItem, and TreeGridSplitPrjList undoes the quoting of TreeGridJoinPrjList.
 */
#include "TreeGridRules.h"

#include <algorithm>

bool TreeGridFocusAllowed(int column, bool fullRowSelect, bool allowHeaderEditing, const TVstGridDataCustom* item)
{
    if (!item)
        return false;
    // Column 0 takes the focus only with full row selection, whatever kind of item it shows.
    if (column == 0 && !fullRowSelect)
        return false;
    return allowHeaderEditing || item->Typ == stNode;
}

bool TreeGridIsEditKey(QChar c)
{
    switch (c.unicode()) {
    case 0: case 3: case 8: case 9: case 22: case 24: case 27:
        return false;
    default:
        return true;
    }
}

namespace {

// The cast is unchecked, so the items of these trees must all be TVstGridDataCustom.
TVstGridDataCustom* treeGridAsItem(THierarchieItem* item) { return static_cast<TVstGridDataCustom*>(item); }

}  // namespace

TVstGridDataCustom* TreeGridAddItem(TVstGridDataCustom& root, TVstGridDataCustom* selected,
                                    std::unique_ptr<TVstGridDataCustom> item)
{
    THierarchieItem* parent = nullptr;
    // A selected header takes the item as its last child, a selected node as its last sibling.
    // Without a selection it goes below the last top-level item.
    if (selected)
        parent = selected->Typ == stHeader ? selected : selected->Parent();
    else
        parent = root.GetLastChild();
    // With an empty root and no selection there is no parent; the new item is then destroyed with
    // its unique_ptr.
    if (!parent)
        return nullptr;
    return treeGridAsItem(parent->AddChild(std::move(item)));
}

TVstGridDataCustom* TreeGridInsertItem(TVstGridDataCustom& root, TVstGridDataCustom* selected,
                                       std::unique_ptr<TVstGridDataCustom> item)
{
    TVstGridDataCustom* added = nullptr;
    if (selected && selected->Parent())
        added = treeGridAsItem(selected->Parent()->InsertChildBefore(selected, std::move(item)));
    else
        added = TreeGridAddItem(root, nullptr, std::move(item));
    // Typ is set here for both paths, since TreeGridAddItem leaves it as it was.
    if (added)
        added->Typ = stNode;
    return added;
}

TVstGridDataCustom* TreeGridInsertHeader(TVstGridDataCustom& root, TVstGridDataCustom* selected,
                                         std::unique_ptr<TVstGridDataCustom> item)
{
    item->Typ = stHeader;
    if (selected && selected->Parent() == &root)
        return treeGridAsItem(root.InsertChildBefore(selected, std::move(item)));
    // From inside a group the header goes right behind that group: with groups A and B and a node
    // of A selected, IndexOf gives 0 and the header lands at 1, between them.
    if (selected && selected->Parent() && selected->Parent()->Parent()) {
        THierarchieItem* group = selected->Parent();
        THierarchieItem* above = group->Parent();
        return treeGridAsItem(above->InsertChild(above->IndexOf(group) + 1, std::move(item)));
    }
    return treeGridAsItem(root.AddChild(std::move(item)));
}

bool TreeGridMoveUpDown(TVstGridDataCustom* selected, bool Up)
{
    if (!selected || !selected->Parent())
        return false;
    THierarchieItem* parent = selected->Parent();
    if (THierarchieItem* other = Up ? selected->GetPrevSibling() : selected->GetNextSibling()) {
        parent->ExcangeChildren(selected, other);
        return true;
    }
    // At the edge of its group the item crosses into the neighbouring one, as last child going up
    // and as first going down, so repeated moves pass through the list step by step.
    THierarchieItem* target = Up ? parent->GetPrevSibling() : parent->GetNextSibling();
    if (!target)
        return false;
    selected->MoveTo(target, Up ? mpLast : mpFirst);
    return true;
}

TVstGridDataCustom* TreeGridFindById(const TVstGridDataCustom& root, int Id)
{
    // The root itself is not compared, and with duplicate ids the first one in the walk wins.
    for (THierarchieItem* i = root.GetFirstChild(); i; i = i->GetNextSubOf(&root))
        if (i->Id == Id)
            return treeGridAsItem(i);
    return nullptr;
}

TVstGridDataCustom* TreeGridFindByIndex(const TVstGridDataCustom& root, const QString& Index)
{
    for (THierarchieItem* i = root.GetFirstChild(); i; i = i->GetNextSubOf(&root))
        if (treeGridAsItem(i)->Index == Index)
            return treeGridAsItem(i);
    return nullptr;
}

int TreeGridMatchIndex(const std::vector<const TVstGridDataCustom*>& items, const QString& Index, bool Complete)
{
    // The first hit wins, so the order of items decides between several keys with the same
    // beginning.
    for (size_t i = 0; i < items.size(); ++i) {
        const QString& key = items[i]->Index;
        if (Complete ? key == Index : key.startsWith(Index, Qt::CaseSensitive))
            return int(i);
    }
    return -1;
}

void TreeGridCheckClick(std::vector<bool>& checked, int lastClicked, int clicked, bool shift, bool ctrl)
{
    const int n = int(checked.size());
    if (clicked < 0 || clicked >= n)
        return;
    if (shift) {
        // Without a valid last click the range starts at row 0. A last click on 4 and a click on 2
        // check rows 2 to 4.
        const int from = lastClicked >= 0 && lastClicked < n ? lastClicked : 0;
        std::fill(checked.begin(), checked.end(), false);
        for (int i = std::min(from, clicked); i <= std::max(from, clicked); ++i)
            checked[size_t(i)] = true;
    } else if (ctrl) {
        // Ctrl only adds: a row already checked stays checked. Shift takes precedence when both
        // are held.
        checked[size_t(clicked)] = true;
    } else {
        std::fill(checked.begin(), checked.end(), false);
        checked[size_t(clicked)] = true;
    }
}

int TreeGridColumnDropPosition(int x, const QList<int>& widths)
{
    if (widths.isEmpty())
        return 0;
    // b is the centre of the column being tested; a drop left of it goes before that column.
    // Widths 100 and 60 have centres 50 and 130, so x = 120 gives 1 and x = 130 gives 2, the end.
    int b = widths[0] / 2;
    if (x < b)
        return 0;
    for (int i = 1; i < int(widths.size()); ++i) {
        b += widths[i - 1] / 2 + widths[i] / 2;
        if (x < b)
            return i;
    }
    return int(widths.size());
}

int TreeGridColumnLeft(int position, const QList<int>& widths)
{
    int left = 0;
    // A position past the last column gives the total width, which matches the end position of a
    // drop.
    for (int i = 0; i < position && i < int(widths.size()); ++i)
        left += widths[i];
    return left;
}

QString TreeGridJoinPrjList(const QStringList& numbers)
{
    QStringList parts;
    for (const QString& n : numbers) {
        // Only entries with a comma, quote or blank are quoted, and inner quotes are doubled: B 2
        // becomes "B 2" and C"3 becomes "C""3".
        if (n.contains(QLatin1Char(',')) || n.contains(QLatin1Char('"')) || n.contains(QLatin1Char(' '))) {
            QString q = n;
            q.replace(QLatin1String("\""), QLatin1String("\"\""));
            parts << QLatin1Char('"') + q + QLatin1Char('"');
        } else {
            parts << n;
        }
    }
    return parts.join(QLatin1Char(','));
}

QStringList TreeGridSplitPrjList(const QString& text)
{
    QStringList out;
    // Without this exit the final append would turn an empty text into a list with one empty
    // entry.
    if (text.isEmpty())
        return out;
    QString cur;
    bool quoted = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (quoted) {
            if (c == QLatin1Char('"')) {
                // A doubled quote stands for one quote character, and the extra step skips its
                // second half; a single one ends the quoted part.
                if (i + 1 < text.size() && text[i + 1] == QLatin1Char('"')) {
                    cur += c;
                    ++i;
                } else {
                    quoted = false;
                }
            } else {
                cur += c;
            }
        } else if (c == QLatin1Char('"')) {
            quoted = true;
        } else if (c == QLatin1Char(',')) {
            out << cur;
            cur.clear();
        } else {
            cur += c;
        }
    }
    // No comma follows the last entry, so it is added here; a text ending in a comma yields an
    // empty last entry.
    out << cur;
    return out;
}
