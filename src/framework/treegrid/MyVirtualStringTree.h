#pragma once

#include <QPersistentModelIndex>
#include <QStyledItemDelegate>
#include <QTreeView>

#include <functional>

// The tree view of the tree grids: uniform rows, a focus rule asked before a click or a cursor
// key moves the current cell, the owner's key handling before the view's, and check clicks:
// while check support is on, a click beside the check box and the expand button checks the
// row (Shift: the range from the last clicked row, Ctrl: adds it).
class TMyVirtualStringTree : public QTreeView {
    Q_OBJECT
public:
    explicit TMyVirtualStringTree(QWidget* parent = nullptr);

    bool CheckSupport() const { return m_checkSupport; }
    void SetCheckSupport(bool on) { m_checkSupport = on; }
    QPersistentModelIndex LastClickedNode() const { return m_lastClicked; }
    bool IsEditing() const { return state() == EditingState; }

    // Whether the cell may become current; unset: every cell.
    std::function<bool(const QModelIndex& index)> FocusAllowed;
    // Runs first on each key the view gets; true when it used the key.
    std::function<bool(QKeyEvent* event)> KeyHandler;
    // Rows are checked through this (the view's model must take Qt::CheckStateRole in column 0).
    bool IsChecked(const QModelIndex& index) const;
    void SetChecked(const QModelIndex& index, bool on);
    // Direct children of index that are checked.
    int CheckChildrenCount(const QModelIndex& index) const;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    QModelIndex moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) override;

private:
    bool onCheckBoxOrButton(const QModelIndex& index, const QPoint& pos) const;
    void checkClick(const QModelIndex& index, Qt::KeyboardModifiers modifiers);

    QPersistentModelIndex m_lastClicked;
    bool m_checkSupport = false;
};

// The in-place editor: while an edit key is pending the editor starts with that key as its
// text, caret after it, so confirming at once stores it.
class TMyStringEditLink final : public QStyledItemDelegate {
    Q_OBJECT
public:
    TMyStringEditLink(const QString& editKey, QObject* parent);
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;

private:
    const QString& m_editKey;
};
