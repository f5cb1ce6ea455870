/*
 * Flattens the visible rows for check clicks, restores the current cell when a click lands on a
 * refused one, and prefills the in-place editor. Check states are read and written in column 0 of
 * the model, whichever column was hit. A mouse press runs the base view first, then the focus
 * rule, then checkClick, where TreeGridCheckClick decides on plain flags and SetChecked writes the
 * differences back.
 */
#include "MyVirtualStringTree.h"

#include "TreeGridRules.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>

#include <vector>

TMyVirtualStringTree::TMyVirtualStringTree(QWidget* parent) : QTreeView(parent)
{
    setUniformRowHeights(true);
    setAllColumnsShowFocus(false);
    setTabKeyNavigation(true);
}

bool TMyVirtualStringTree::IsChecked(const QModelIndex& index) const
{
    // A model without check data yields 0 here, so the row counts as unchecked; a partially
    // checked one does too.
    return index.isValid() && index.siblingAtColumn(0).data(Qt::CheckStateRole).toInt() == Qt::Checked;
}

void TMyVirtualStringTree::SetChecked(const QModelIndex& index, bool on)
{
    // The comparison keeps setData to real changes, so checkClick can pass every visible row.
    if (index.isValid() && IsChecked(index) != on)
        model()->setData(index.siblingAtColumn(0), on ? Qt::Checked : Qt::Unchecked, Qt::CheckStateRole);
}

int TMyVirtualStringTree::CheckChildrenCount(const QModelIndex& index) const
{
    int n = 0;
    // An invalid index stays invalid here, so the loop then counts the checked top-level rows.
    const QModelIndex parent = index.siblingAtColumn(0);
    for (int r = 0; r < model()->rowCount(parent); ++r)
        n += IsChecked(model()->index(r, 0, parent)) ? 1 : 0;
    return n;
}

bool TMyVirtualStringTree::onCheckBoxOrButton(const QModelIndex& index, const QPoint& pos) const
{
    const QModelIndex first = index.siblingAtColumn(0);
    // visualRect uses viewport coordinates, as the mouse position does, and starts right of the
    // indentation.
    const QRect cell = visualRect(first);
    // Left of the first column's cell lie the indentation and the expand button.
    if (header()->visualIndex(0) == 0 && pos.x() < cell.left())
        return true;
    if (index.column() != 0 || !(first.flags() & Qt::ItemIsUserCheckable))
        return false;
    QStyleOptionViewItem opt;
    initViewItemOption(&opt);
    opt.rect = cell;
    // Without this feature the style reserves no room for a box and the hit test would miss.
    opt.features |= QStyleOptionViewItem::HasCheckIndicator;
    const QRect box = style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &opt, this);
    return box.contains(pos);
}

void TMyVirtualStringTree::checkClick(const QModelIndex& clicked, Qt::KeyboardModifiers modifiers)
{
    std::vector<QModelIndex> rows;
    // indexBelow steps through visible rows, so rows under a collapsed parent take no part in the
    // click.
    for (QModelIndex i = model()->index(0, 0); i.isValid(); i = indexBelow(i))
        rows.push_back(i);
    int clickedRow = -1;
    int lastRow = -1;
    std::vector<bool> checked(rows.size());
    for (size_t i = 0; i < rows.size(); ++i) {
        checked[i] = IsChecked(rows[i]);
        if (rows[i] == clicked.siblingAtColumn(0))
            clickedRow = int(i);
        // The persistent index follows its row and turns invalid when that row is removed; lastRow
        // then stays -1.
        if (m_lastClicked.isValid() && rows[i] == QModelIndex(m_lastClicked).siblingAtColumn(0))
            lastRow = int(i);
    }
    TreeGridCheckClick(checked, lastRow, clickedRow, modifiers & Qt::ShiftModifier, modifiers & Qt::ControlModifier);
    // Unchecks first, so that reporting owners see a group lose its check before one gains it.
    for (size_t i = 0; i < rows.size(); ++i)
        if (!checked[i])
            SetChecked(rows[i], false);
    for (size_t i = 0; i < rows.size(); ++i)
        if (checked[i])
            SetChecked(rows[i], true);
    // Shift clicks move the anchor too: after rows 2 and 5, a further Shift click on 8 checks 5 to
    // 8.
    if (clickedRow >= 0)
        m_lastClicked = clicked.siblingAtColumn(0);
}

void TMyVirtualStringTree::mousePressEvent(QMouseEvent* event)
{
    const QPoint pos = event->position().toPoint();
    const QModelIndex index = indexAt(pos);
    // Tested before the base call, which may expand or collapse the row and shift the layout.
    const bool onControl = index.isValid() && onCheckBoxOrButton(index, pos);
    const QModelIndex before = currentIndex();
    QTreeView::mousePressEvent(event);
    // A cell that may not take the focus leaves it where it was.
    if (FocusAllowed && currentIndex() != before && currentIndex().isValid() && !FocusAllowed(currentIndex()))
        selectionModel()->setCurrentIndex(before, before.isValid() ? QItemSelectionModel::ClearAndSelect
                                                                   : QItemSelectionModel::Clear);
    if (m_checkSupport && index.isValid() && !onControl)
        checkClick(index, event->modifiers());
}

void TMyVirtualStringTree::keyPressEvent(QKeyEvent* event)
{
    if (KeyHandler && KeyHandler(event)) {
        event->accept();
        return;
    }
    QTreeView::keyPressEvent(event);
}

QModelIndex TMyVirtualStringTree::moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers)
{
    const QModelIndex next = QTreeView::moveCursor(cursorAction, modifiers);
    if (!FocusAllowed || !next.isValid() || FocusAllowed(next))
        return next;
    // Up and down skip rows that may not take the focus, keeping the column.
    if (cursorAction == MoveUp || cursorAction == MoveDown) {
        // With row 3 current and row 4 refused, Down tries row 5 next; if no row is left, the
        // current cell stays.
        for (QModelIndex i = next; i.isValid(); i = cursorAction == MoveUp ? indexAbove(i) : indexBelow(i))
            if (FocusAllowed(i.siblingAtColumn(currentIndex().column())))
                return i.siblingAtColumn(currentIndex().column());
    }
    return currentIndex();
}

// The key is held by reference, so later changes to the owner's string are seen, and that string
// must outlive the delegate.
TMyStringEditLink::TMyStringEditLink(const QString& editKey, QObject* parent)
    : QStyledItemDelegate(parent), m_editKey(editKey)
{
}

void TMyStringEditLink::setEditorData(QWidget* editor, const QModelIndex& index) const
{
    auto* line = qobject_cast<QLineEdit*>(editor);
    if (!line || m_editKey.isEmpty()) {
        QStyledItemDelegate::setEditorData(editor, index);
        return;
    }
    line->setText(m_editKey);
    line->setCursorPosition(int(m_editKey.size()));
    // setText clears the modified flag, so it is set again afterwards.
    line->setModified(true);
}
