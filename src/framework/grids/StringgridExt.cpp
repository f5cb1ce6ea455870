/*
 * Runs a small sheet-like table: the grid class handles keys, mouse, clipboard and cursor, while
 * its delegate paints the cells and manages the editor. An edit starts in the grid, which lets the
 * view ask the delegate for an editor; the delegate reports it back, so the grid can save the old
 * text and tell its owner. On commit the text returns through the grid, which writes the cell and
 * calls OnChange only for a real change. Block copy, paste, delete and the next-cell rule come
 * from the GridBlock functions.
 */
#include "StringgridExt.h"

#include "GridBlock.h"

#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLinearGradient>
#include <QMimeData>
#include <QPainter>
#include <QStyledItemDelegate>

// Draws the cells with the grid's callbacks and runs the cell editor.
class TStringgridDelegate final : public QStyledItemDelegate {
public:
    explicit TStringgridDelegate(TStringgridExt* grid) : QStyledItemDelegate(grid), m_grid(grid) {}

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& index) const override
    {
        auto* editor = new TInplaceEditExt(m_grid, parent);
        editor->setAlignment(index.row() == 0 ? m_grid->Alignment1() : m_grid->Alignment());
        // Registers the editor before setEditorData fills it, so the grid records the cell's text
        // as it was before typing.
        m_grid->editorOpened(editor, index.column(), index.row());
        return editor;
    }

    void setEditorData(QWidget* editor, const QModelIndex& index) const override
    {
        static_cast<QLineEdit*>(editor)->setText(m_grid->Cells(index.column(), index.row()));
    }

    void setModelData(QWidget* editor, QAbstractItemModel*, const QModelIndex& index) const override
    {
        // Goes through the grid instead of writing to the model, because the grid compares the
        // text with the saved one and decides about OnChange.
        m_grid->editorText(index.column(), index.row(), static_cast<QLineEdit*>(editor)->text());
    }

    void destroyEditor(QWidget* editor, const QModelIndex& index) const override
    {
        // The view drops its editor through this call after a commit and after Escape alike, so
        // the flag is reset here and not in the key handling.
        m_grid->setEditorAktiv(false);
        QStyledItemDelegate::destroyEditor(editor, index);
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

protected:
    bool eventFilter(QObject* object, QEvent* event) override;

private:
    void commitAndClose(QWidget* editor)
    {
        // The commit has to come first, while the editor still holds the text. NoHint keeps the
        // view from moving or opening another editor; the callers move the cursor themselves where
        // needed.
        Q_EMIT commitData(editor);
        Q_EMIT closeEditor(editor, NoHint);
    }

    TStringgridExt* m_grid;
};

// Returning true swallows the key, false passes it on to the line edit. Key presses of the editor
// bypass the base class, so its own handling of Tab, Enter and Escape does not run in addition.
bool TStringgridDelegate::eventFilter(QObject* object, QEvent* event)
{
    auto* editor = qobject_cast<QLineEdit*>(object);
    if (!editor || event->type() != QEvent::KeyPress)
        return QStyledItemDelegate::eventFilter(object, event);
    auto* key = static_cast<QKeyEvent*>(event);
    switch (key->key()) {
    case Qt::Key_Escape:
        // Hidden without taking its text and without moving.
        Q_EMIT closeEditor(editor, RevertModelCache);
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Tab:
        commitAndClose(editor);
        m_grid->SetCursorWeiter();
        return true;
    case Qt::Key_Right:
        // Right leaves the cell only with the caret behind the last character and nothing
        // selected; otherwise it moves the caret as usual.
        if (editor->cursorPosition() == editor->text().size() && !editor->hasSelectedText()) {
            commitAndClose(editor);
            m_grid->SetCursorWeiter();
            return true;
        }
        return false;
    // Takes the text and closes, but the cursor stays on this cell.
    case Qt::Key_Backtab:
        commitAndClose(editor);
        return true;
    default:
        // Up and Down reach the grid, whose move takes the text and closes the editor.
        return false;
    }
}

void TStringgridDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const QRect r = option.rect;
    if (r.isEmpty())
        return;
    const int col = index.column();
    const int row = index.row();
    const bool fixed = m_grid->isFixed(col, row);
    // Title cells can lie within a selected block or row, yet they keep their title look.
    const bool selected = (option.state & QStyle::State_Selected) && !fixed;
    const bool focused = m_grid->hasFocus();

    Qt::Alignment alignment = row == 0 ? m_grid->Alignment1() : m_grid->Alignment();
    QFont font = option.font;
    // Called after the defaults are set, so the callback may change the font, the alignment or
    // neither.
    if (m_grid->OnGetDrawValues)
        m_grid->OnGetDrawValues(m_grid, col, row, font, alignment);

    QColor background(Qt::white);
    QColor textColor = option.palette.color(QPalette::Text);
    if (!fixed) {
        // The row selection colour takes precedence: the background callback is not asked for a
        // cell in a selected row.
        if (selected && m_grid->RowSelect()) {
            background = QColor(198, 234, 253);
            textColor = option.palette.color(QPalette::WindowText);
        } else if (m_grid->OnGetBackgroundColor) {
            m_grid->OnGetBackgroundColor(m_grid, col, row, background);
        }
    }

    painter->save();
    if (fixed) {
        QLinearGradient g(r.topLeft(), r.bottomLeft());
        g.setColorAt(0, Qt::white);
        g.setColorAt(1, QColor(241, 242, 244));
        painter->fillRect(r, g);
    } else if ((selected && !focused) || background != QColor(Qt::white)) {
        painter->fillRect(r, background);
        if (selected && !focused)
            textColor = option.palette.color(QPalette::WindowText);
    } else if (selected) {
        painter->fillRect(r, option.palette.color(QPalette::Highlight));
        textColor = option.palette.color(QPalette::HighlightedText);
    } else {
        painter->fillRect(r, background);
    }

    painter->setFont(font);
    painter->setPen(textColor);
    int flags = int(alignment);
    // An alignment such as AlignLeft has no vertical part; the text then starts at the top.
    if (!(alignment & Qt::AlignVertical_Mask))
        flags |= Qt::AlignTop;
    if (row == 0)
        flags |= Qt::TextWordWrap;
    const QRect inner = r.adjusted(2, 2, -2, -2);
    painter->drawText(inner, flags, m_grid->Cells(col, row));
    painter->restore();

    // Runs after restore, so the callback gets the painter without the font and pen set above.
    if (m_grid->OnDrawCellNew)
        m_grid->OnDrawCellNew(m_grid, col, row, inner, option.state, painter);
}

TStringgridExt::TStringgridExt(int colCount, int rowCount, bool doInplaceEdit, QWidget* parent)
    : QTableWidget(rowCount, colCount, parent), m_doInplaceEdit(doInplaceEdit)
{
    setAccessibleName(QStringLiteral("Tabelle"));
    horizontalHeader()->hide();
    verticalHeader()->hide();
    horizontalHeader()->setDefaultSectionSize(64);
    setEditTriggers(NoEditTriggers);
    setSelectionMode(ContiguousSelection);
    setSelectionBehavior(SelectItems);
    setTabKeyNavigation(true);
    setWordWrap(false);
    setItemDelegate(new TStringgridDelegate(this));
    // Qt takes the row first here, unlike the (col, row) order of the grid's own methods. A grid
    // made up of title cells only gets no current cell.
    if (m_fixedRows < rowCount && m_fixedCols < colCount)
        setCurrentCell(m_fixedRows, m_fixedCols);
}

TStringgridExt::~TStringgridExt() = default;

// Cells without an item, including positions outside the grid, read as an empty string.
QString TStringgridExt::Cells(int col, int row) const
{
    const QTableWidgetItem* it = item(row, col);
    return it ? it->text() : QString();
}

void TStringgridExt::SetCells(int col, int row, const QString& text)
{
    // Positions outside the grid are ignored, which also covers the -1 that Col() and Row() give
    // without a current cell. Items are created on the first write to a cell.
    if (col < 0 || row < 0 || col >= columnCount() || row >= rowCount())
        return;
    if (QTableWidgetItem* it = item(row, col))
        it->setText(text);
    else
        setItem(row, col, new QTableWidgetItem(text));
}

void TStringgridExt::SetFixed(int fixedCols, int fixedRows)
{
    m_fixedCols = std::max(0, fixedCols);
    m_fixedRows = std::max(0, fixedRows);
    // Moves the cursor out when the enlarged title area now covers it. Without a current cell, -1
    // counts as fixed too, so the cursor is then set to the first free cell.
    if (isFixed(Col(), Row()) && m_fixedRows < rowCount() && m_fixedCols < columnCount())
        setCurrentCell(m_fixedRows, m_fixedCols);
    viewport()->update();
}

QRect TStringgridExt::Selection() const
{
    const QList<QTableWidgetSelectionRange> ranges = selectedRanges();
    if (!ranges.isEmpty()) {
        const QTableWidgetSelectionRange& s = ranges.first();
        // Built from two corner points, so right() and bottom() are the last column and row
        // themselves; the loops over the block rely on that with <=. Only the first selected range
        // counts.
        return QRect(QPoint(s.leftColumn(), s.topRow()), QPoint(s.rightColumn(), s.bottomRow()));
    }
    return QRect(Col(), Row(), 1, 1);
}

void TStringgridExt::SetRowSelect(bool on)
{
    m_rowSelect = on;
    setSelectionBehavior(on ? SelectRows : SelectItems);
}

void TStringgridExt::SetAlignment(Qt::Alignment a)
{
    m_alignment = a;
    viewport()->update();
}

void TStringgridExt::SetAlignment1(Qt::Alignment a)
{
    m_alignment1 = a;
    viewport()->update();
}

void TStringgridExt::setEditorAktiv(bool on)
{
    // Repeated calls with the same state stay silent, so OnSetEditorAktiv reports real changes
    // only.
    if (m_editorAktiv == on)
        return;
    m_editorAktiv = on;
    if (OnSetEditorAktiv)
        OnSetEditorAktiv(this, on);
}

void TStringgridExt::editorOpened(TInplaceEditExt* editor, int col, int row)
{
    m_editor = editor;
    m_textSave = Cells(col, row);
    m_editCol = col;
    m_editRow = row;
    setEditorAktiv(true);
}

void TStringgridExt::editorText(int col, int row, const QString& text)
{
    // The saved text belongs to the cell where editing began; for another cell it says nothing, so
    // that case counts as a change. The cell is written before OnChange, and a handler already
    // reads the new text.
    const bool changed = text != m_textSave || col != m_editCol || row != m_editRow;
    SetCells(col, row, text);
    if (changed)
        DoOnChange();
}

void TStringgridExt::caretToEnd()
{
    // The pointer clears itself when the editor is destroyed, and is null as well if none was ever
    // opened.
    if (m_editor)
        m_editor->end(false);
}

void TStringgridExt::DoOnChange()
{
    if (OnChange)
        OnChange(this);
}

void TStringgridExt::CopyToClipboard()
{
    const QRect block = Selection();
    QList<QStringList> rows;
    for (int r = block.top(); r <= block.bottom(); ++r) {
        QStringList cells;
        for (int c = block.left(); c <= block.right(); ++c)
            cells.append(Cells(c, r));
        rows.append(cells);
    }
    QClipboard* clip = QGuiApplication::clipboard();
    clip->clear();
    clip->setText(GridBlockToText(rows));
}

int TStringgridExt::PasteFromClipboard()
{
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    if (!data || !data->hasText())
        return -1;
    const TGridPaste paste = GridPasteText(data->text(), Col(), Row(), columnCount(), rowCount());
    if (paste.cells.isEmpty())
        return paste.lastRow;
    // All cells are written before the single OnChange, so a handler sees the whole block and not
    // a half-finished paste.
    for (const TGridPasteCell& c : paste.cells)
        SetCells(c.col, c.row, c.text);
    DoOnChange();
    return paste.lastRow;
}

void TStringgridExt::Delete()
{
    // The block is copied before anything changes, as its top-left cell is still needed for the
    // cursor at the end.
    const QRect block = Selection();
    for (const QPoint& c : GridDeleteOrder(block))
        SetCells(c.x(), c.y(), QString());
    setCurrentCell(block.top(), block.left());
}

void TStringgridExt::SetCursorWeiter()
{
    const QPoint next = GridNextCell(QPoint(Col(), Row()), columnCount(), rowCount(), m_fixedCols);
    // QPoint holds (column, row) while setCurrentCell wants the row first, hence y before x. In
    // the last cell nothing is called.
    if (next != QPoint(Col(), Row()))
        setCurrentCell(next.y(), next.x());
}

void TStringgridExt::openEditorBy(EditTriggers trigger, QKeyEvent* event)
{
    // Editing is switched on just for the step that opens the editor.
    setEditTriggers(trigger);
    // The base class checks the trigger set above and opens the editor; for a typed character it
    // also hands the key on, so the character is not lost.
    QTableWidget::keyPressEvent(event);
    setEditTriggers(NoEditTriggers);
}

void TStringgridExt::keyPressEvent(QKeyEvent* event)
{
    const int key = event->key();
    const bool modified = event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    // Enter moves on even with a modifier, Tab only without Ctrl, Alt or Meta.
    if (key == Qt::Key_Return || key == Qt::Key_Enter || (key == Qt::Key_Tab && !modified)) {
        SetCursorWeiter();
        event->accept();
        return;
    }
    if (key == Qt::Key_F2) {
        if (m_doInplaceEdit) {
            openEditorBy(EditKeyPressed, event);
            caretToEnd();
        } else
            QTableWidget::keyPressEvent(event);
        return;
    }
    // Backspace produces a control character that isPrint() rejects, so it is named separately.
    // With Ctrl, Alt or Meta held, the key goes to the base class as a possible shortcut.
    const bool character = !event->text().isEmpty() && !modified &&
                           (event->text().at(0).isPrint() || key == Qt::Key_Backspace);
    if (character) {
        // A typed character opens the editor with it; without editing it is dropped.
        if (m_doInplaceEdit)
            openEditorBy(AnyKeyPressed, event);
        else
            event->accept();
        return;
    }
    QTableWidget::keyPressEvent(event);
}

void TStringgridExt::mousePressEvent(QMouseEvent* event)
{
    const QModelIndex index = indexAt(event->position().toPoint());
    // A press on a title cell ends here, so it changes neither the current cell nor the selection.
    if (index.isValid() && isFixed(index.column(), index.row())) {
        event->accept();
        return;
    }
    QTableWidget::mousePressEvent(event);
}

void TStringgridExt::mouseDoubleClickEvent(QMouseEvent* event)
{
    const QModelIndex index = indexAt(event->position().toPoint());
    if (m_doInplaceEdit && event->button() == Qt::LeftButton && index.isValid() &&
        !isFixed(index.column(), index.row())) {
        setCurrentIndex(index);
        // A direct edit() call opens the editor although the edit triggers are switched off.
        edit(index);
        caretToEnd();
        event->accept();
        return;
    }
    QTableWidget::mouseDoubleClickEvent(event);
}

QModelIndex TStringgridExt::moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers)
{
    const QModelIndex index = QTableWidget::moveCursor(cursorAction, modifiers);
    if (!index.isValid() || !isFixed(index.column(), index.row()))
        return index;
    // The cursor never enters the title cells.
    const int row = std::max(index.row(), std::min(m_fixedRows, rowCount() - 1));
    const int col = std::max(index.column(), std::min(m_fixedCols, columnCount() - 1));
    return model()->index(row, col);
}

TInplaceEditExt::TInplaceEditExt(TStringgridExt* grid, QWidget* parent) : QLineEdit(parent), m_grid(grid)
{
    setFrame(false);
    setAccessibleName(QStringLiteral("Zelle bearbeiten"));
    // The standard context menu offers Paste and a drop inserts text, so both are off, in line
    // with the paste key and middle button below.
    setContextMenuPolicy(Qt::NoContextMenu);
    setAcceptDrops(false);
}

void TInplaceEditExt::keyPressEvent(QKeyEvent* event)
{
    if (event->matches(QKeySequence::Paste)) {
        // Accepted without action, so the key does not travel on to the parent widget either.
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void TInplaceEditExt::mouseReleaseEvent(QMouseEvent* event)
{
    // The middle button would paste the selection of the window system.
    if (event->button() == Qt::MiddleButton) {
        event->accept();
        return;
    }
    QLineEdit::mouseReleaseEvent(event);
}
