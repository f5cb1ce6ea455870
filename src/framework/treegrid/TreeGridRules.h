#pragma once

#include "VstGridDataCustom.h"

#include <QChar>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

// The rules of the tree grids without widgets: which cell may take the focus, which typed
// character starts an edit, where new and moved rows go, searches, the drop position of a
// column and the text of a project selection.

// A cell may take the focus when it is not in column 0 (unless whole rows are selected) and
// its row is a detail row or header editing is allowed. No row: false.
bool TreeGridFocusAllowed(int column, bool fullRowSelect, bool allowHeaderEditing, const TVstGridDataCustom* item);
// Whether a typed character starts an edit: not NUL, Ctrl-C, Backspace, Tab, Ctrl-V, Ctrl-X, Escape.
bool TreeGridIsEditKey(QChar c);

// Each takes the new item and returns it, or null when there is nowhere to put it (the item
// is freed then). selected may be null.
// As the last detail of the selected header, else of the selected item's group; without a
// selection as the last child of the last top-level item.
TVstGridDataCustom* TreeGridAddItem(TVstGridDataCustom& root, TVstGridDataCustom* selected,
                                    std::unique_ptr<TVstGridDataCustom> item);
// Before the selected item, else as TreeGridAddItem; the item becomes a detail row.
TVstGridDataCustom* TreeGridInsertItem(TVstGridDataCustom& root, TVstGridDataCustom* selected,
                                       std::unique_ptr<TVstGridDataCustom> item);
// A header before a selected top-level item, directly after the group of a selected detail
// row, else appended to the root.
TVstGridDataCustom* TreeGridInsertHeader(TVstGridDataCustom& root, TVstGridDataCustom* selected,
                                         std::unique_ptr<TVstGridDataCustom> item);
// Swaps with the previous (Up) or next sibling; at the end of its group the item moves to the
// end (Up) or start of the neighbouring group. A top-level item at either end stays. Returns
// whether it moved.
bool TreeGridMoveUpDown(TVstGridDataCustom* selected, bool Up);

// Pre-order below the root (the root itself not).
TVstGridDataCustom* TreeGridFindById(const TVstGridDataCustom& root, int Id);
TVstGridDataCustom* TreeGridFindByIndex(const TVstGridDataCustom& root, const QString& Index);
// The first of items whose Index equals Index (Complete) or starts with it, case-sensitive;
// -1 when none.
int TreeGridMatchIndex(const std::vector<const TVstGridDataCustom*>& items, const QString& Index, bool Complete);

// Check click on rows in visible order: Shift checks exactly the range from the last clicked
// row (the first row when none) to the clicked one, Ctrl adds the clicked row, otherwise only
// the clicked row stays checked. A click on no row (clicked < 0) changes nothing.
void TreeGridCheckClick(std::vector<bool>& checked, int lastClicked, int clicked, bool shift, bool ctrl);

// The position a column dropped at x takes among columns of these widths (in order): before
// the first column whose midpoint lies right of x, else after the last.
int TreeGridColumnDropPosition(int x, const QList<int>& widths);
// The left edge of a position: the sum of the widths before it.
int TreeGridColumnLeft(int position, const QList<int>& widths);

// A list of project numbers as comma-delimited text; numbers with a comma, a quote or a blank
// are quoted with ", inner quotes doubled. Parsing gives the numbers back.
QString TreeGridJoinPrjList(const QStringList& numbers);
QStringList TreeGridSplitPrjList(const QString& text);
