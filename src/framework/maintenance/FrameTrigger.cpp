/*
 * Edits a list of trigger rules in a grid, where m_grid holds the rules and xgTriggers only a copy
 * of their texts. Edits go to m_grid first, and fillRow or FillGrid then copy the resulting texts
 * back. As such writes raise cellChanged just like typing does, m_filling is set around them to
 * tell the two apart. Names are typed, actions and fields come from drop-downs, tables from a
 * popup picker, and the enabled state is toggled by mouse or space bar. Save checks the list,
 * stores it and loads it again.
 */
#include "FrameTrigger.h"

#include "DatabaseError.h"
#include "DatabaseErrorBox.h"
#include "Drawing.h"
#include "FixedPopUpForms.h"
#include "MessageDlg.h"
#include "PopFormButton.h"
#include "StringgridExt.h"
#include "TriggerWork.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

namespace {

constexpr int kTriggerButtonWidth = 17;

// Pixel sizes are given for 96 dpi and rounded to the nearest: 17 becomes 21 at 120 dpi (21.25)
// and 26 at 144 dpi (25.5).
int triggerScaled(const QWidget* w, int px) { return int(std::lround(px * w->logicalDpiX() / 96.0)); }

}  // namespace

// The drop-downs of the action and field columns; the enabled column has no editor (it is a
// drawn check box). Cells are drawn by the grid's own delegate.
class TTriggerCellDelegate final : public QStyledItemDelegate {
public:
    TTriggerCellDelegate(TFrameTrigger* frame, int column) : QStyledItemDelegate(frame), m_frame(frame), m_column(column) {}

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& index) const override
    {
        const TTriggerGrid& grid = m_frame->m_grid;
        const int row = index.row();
        // Without an editor the view leaves the cell closed. This covers rows that hold no rule as
        // well as the check box column.
        if (!grid.RuleAt(row) || m_column == TTriggerGrid::ColEnabled)
            return nullptr;
        QStringList items;
        auto* combo = new QComboBox(parent);
        if (m_column == TTriggerGrid::ColAction) {
            items = TTriggerGrid::ActionCaptions();
            combo->setObjectName(QStringLiteral("cbEditAction"));
            combo->setAccessibleName(QStringLiteral("Aktion"));
            // Publishes the open drop-down in the frame; destroyEditor resets the pointer when the
            // editor goes away.
            m_frame->cbEditAction = combo;
        } else {
            items = grid.FieldChoices(row);
            if (items.isEmpty()) {  // a delete rule or no table yet: the column has no editor
                delete combo;
                return nullptr;
            }
            combo->setObjectName(QStringLiteral("cbEditField"));
            combo->setAccessibleName(QStringLiteral("Feld"));
            combo->setMaxVisibleItems(16);
            m_frame->cbEditField = combo;
        }
        combo->addItems(items);
        // Takes over a choice at once instead of waiting for the focus to leave. The signal comes
        // only from the user, so setCurrentIndex in setEditorData does not trigger it. commitData
        // has to come first, since it makes the view call setModelData while the editor still
        // exists. The casts are needed because createEditor is const and the signals are not.
        QObject::connect(combo, &QComboBox::activated, this, [this, combo] {
            Q_EMIT const_cast<TTriggerCellDelegate*>(this)->commitData(combo);
            Q_EMIT const_cast<TTriggerCellDelegate*>(this)->closeEditor(combo, NoHint);
        });
        return combo;
    }

    void setEditorData(QWidget* editor, const QModelIndex& index) const override
    {
        auto* combo = static_cast<QComboBox*>(editor);
        // A text missing from the list gives index -1, which leaves the drop-down without a
        // selection; setModelData then changes nothing.
        combo->setCurrentIndex(combo->findText(m_frame->m_grid.CellText(index.row(), m_column)));
    }

    // Passes the position in the drop-down to m_grid, so the items have to keep the order of
    // ActionCaptions and FieldChoices. The model is not written here; fillRow does that from the
    // changed rule, which also refreshes the cells depending on it.
    void setModelData(QWidget* editor, QAbstractItemModel*, const QModelIndex& index) const override
    {
        auto* combo = static_cast<QComboBox*>(editor);
        const int row = index.row();
        if (combo->currentIndex() < 0)
            return;
        if (m_column == TTriggerGrid::ColAction)
            m_frame->m_grid.SetAction(row, combo->currentIndex());
        else
            m_frame->m_grid.SetField(row, combo->currentIndex());
        // Name and table stay as typed.
        m_frame->fillRow(row, TTriggerGrid::ColAction);
    }

    void destroyEditor(QWidget* editor, const QModelIndex& index) const override
    {
        // Compared first, so that closing one editor cannot reset the pointer to another one. This
        // happens before the base class disposes of the widget.
        if (m_frame->cbEditAction == editor)
            m_frame->cbEditAction = nullptr;
        if (m_frame->cbEditField == editor)
            m_frame->cbEditField = nullptr;
        QStyledItemDelegate::destroyEditor(editor, index);
    }

    void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option, const QModelIndex&) const override
    {
        editor->setGeometry(option.rect);
    }

    // A column delegate replaces the grid's general one for painting as well. Passing the call on
    // keeps the look of these cells equal to the others; itemDelegate() without an index returns
    // the general delegate, so this does not call itself.
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        m_frame->xgTriggers->itemDelegate()->paint(painter, option, index);
    }

private:
    TFrameTrigger* m_frame;
    int m_column;
};

TFrameTrigger::TFrameTrigger(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("FrameTrigger"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);

    auto* bar = new QHBoxLayout;
    bar->setContentsMargins(0, 0, 0, 0);
    BtnZeileAnf = new QToolButton(this);
    BtnZeileAnf->setObjectName(QStringLiteral("BtnZeileAnf"));
    BtnZeileAnf->setText(QStringLiteral("+"));
    BtnZeileAnf->setToolTip(QStringLiteral("Zeile an Ende anfügen"));
    BtnZeileAnf->setAccessibleName(QStringLiteral("Zeile an Ende anfügen"));
    BtnZeileLoeschen = new QToolButton(this);
    BtnZeileLoeschen->setObjectName(QStringLiteral("BtnZeileLoeschen"));
    BtnZeileLoeschen->setText(QStringLiteral("−"));
    BtnZeileLoeschen->setToolTip(QStringLiteral("Zeile löschen"));
    BtnZeileLoeschen->setAccessibleName(QStringLiteral("Zeile löschen"));
    bar->addWidget(BtnZeileAnf);
    bar->addWidget(BtnZeileLoeschen);
    bar->addStretch();
    layout->addLayout(bar);

    xgTriggers = new TStringgridExt(TTriggerGrid::ColumnCount, 2, true, this);
    xgTriggers->setObjectName(QStringLiteral("xgTriggers"));
    xgTriggers->setAccessibleName(QStringLiteral("Trigger"));
    xgTriggers->SetFixed(1, 1);
    // The action captions must fit where the font is larger than the one the widths were made for.
    int actionWidth = 0;
    for (const QString& caption : TTriggerGrid::ActionCaptions())
        actionWidth = std::max(actionWidth, fontMetrics().horizontalAdvance(caption) + 8);
    // Row 0 carries the column titles, so rules start at row 1 throughout. SetCells and Cells take
    // the column before the row, while setCurrentCell and the m_grid methods take the row first.
    for (int c = 0; c < TTriggerGrid::ColumnCount; ++c) {
        const int width = triggerScaled(this, TTriggerGrid::ColumnWidth(c));
        xgTriggers->setColumnWidth(c, c == TTriggerGrid::ColAction ? std::max(width, actionWidth) : width);
        xgTriggers->SetCells(c, 0, TTriggerGrid::HeaderText(c));
    }
    for (int c : {int(TTriggerGrid::ColAction), int(TTriggerGrid::ColField), int(TTriggerGrid::ColEnabled)})
        xgTriggers->setItemDelegateForColumn(c, new TTriggerCellDelegate(this, c));
    xgTriggers->verticalHeader()->setDefaultSectionSize(triggerScaled(this, 21));
    layout->addWidget(xgTriggers, 1);

    // A child of the viewport, because the cell rectangles used to place it are in viewport
    // coordinates.
    pfbWahlTab = new TPopFormButton(xgTriggers->viewport());
    pfbWahlTab->setObjectName(QStringLiteral("pfbWahlTab"));
    pfbWahlTab->setToolTip(QStringLiteral("Tabelle wählen"));
    pfbWahlTab->setAccessibleName(QStringLiteral("Tabelle wählen"));
    pfbWahlTab->setText(QStringLiteral("..."));
    // Keeps the focus in the grid when the button is clicked.
    pfbWahlTab->setFocusPolicy(Qt::NoFocus);
    pfbWahlTab->hide();
    pfbWahlTab->OnCreatePopUpForm = [this](QWidget* owner) -> TPopUpForm* {
        const int row = xgTriggers->Row();
        if (!m_grid.RuleAt(row))
            return nullptr;
        auto* picker = new TPopupFormWahlTabelle(owner);
        picker->SetIndex(xgTriggers->Cells(TTriggerGrid::ColTable, row));
        // The row is remembered when the picker opens, so the choice goes to that row even if the
        // current cell has moved by the time it closes.
        m_pickerRow = row;
        picker->PopUpClosedTable = [this](TPopUpForm*, int, const QString& table, const QString& display, int) {
            tableChosen(m_pickerRow, table, display);
        };
        return picker;
    };

    xgTriggers->OnGetBackgroundColor = [this](TStringgridExt*, int col, int row, QColor& color) {
        if (m_grid.CellGreyed(row, col))
            color = QColor(228, 228, 228);
    };
    xgTriggers->OnDrawCellNew = [this](TStringgridExt*, int col, int row, const QRect& rect, QStyle::State, QPainter* painter) {
        if (col != TTriggerGrid::ColEnabled || !m_grid.RuleAt(row))
            return;
        // The whole cell: the box is drawn 4 pixels inside the square given.
        const QRect cellRect = rect.adjusted(-2, -2, 2, 2);
        // The box is the largest square that fits, centred: a 60 x 21 cell at (100, 40) gives a 21
        // x 21 box at (119, 40).
        const int side = std::min(cellRect.width(), cellRect.height());
        const QRect box(cellRect.center().x() - side / 2, cellRect.center().y() - side / 2, side, side);
        ZeichneCheckBox(*painter, box, m_grid.CellChecked(row));
    };
    xgTriggers->OnSetEditorAktiv = [this](TStringgridExt*, bool active) {
        // Both pointers are cleared first, so they are null after closing and at most one is set
        // while an editor is open.
        EditCellEditorName = nullptr;
        EditCellEditorTable = nullptr;
        const QList<TInplaceEditExt*> editors = xgTriggers->viewport()->findChildren<TInplaceEditExt*>();
        if (!active || editors.isEmpty())
            return;
        QLineEdit* editor = editors.last();  // the newest; a closed one may wait for deletion
        if (xgTriggers->Col() == TTriggerGrid::ColTable) {
            editor->setObjectName(QStringLiteral("EditCellEditorTable"));
            editor->setAccessibleName(QStringLiteral("Tabelle"));
            EditCellEditorTable = editor;
        } else {
            editor->setObjectName(QStringLiteral("EditCellEditorName"));
            editor->setAccessibleName(QStringLiteral("Name"));
            EditCellEditorName = editor;
        }
    };
    connect(xgTriggers, &QTableWidget::cellChanged, this, [this](int row, int col) { cellEdited(row, col); });
    // The button does not move with its cell by itself, so each change of the current cell, the
    // column widths or the scroll position places it again. A resized viewport is handled in
    // eventFilter.
    connect(xgTriggers, &QTableWidget::currentCellChanged, this, [this] { placePickerButton(); });
    connect(xgTriggers->horizontalHeader(), &QHeaderView::sectionResized, this, [this] { placePickerButton(); });
    connect(xgTriggers->horizontalScrollBar(), &QScrollBar::valueChanged, this, [this] { placePickerButton(); });
    connect(xgTriggers->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { placePickerButton(); });
    // Two filters are needed: key presses arrive at the grid, mouse and resize events at its
    // viewport.
    xgTriggers->installEventFilter(this);
    xgTriggers->viewport()->installEventFilter(this);

    connect(BtnZeileAnf, &QToolButton::clicked, this, [this] { ZeileAnfuegen(); });
    connect(BtnZeileLoeschen, &QToolButton::clicked, this, [this] { ZeileLoeschen(); });
    FillGrid();
}

TFrameTrigger::~TFrameTrigger() = default;

void TFrameTrigger::SetTriggerList(TTriggerList* list)
{
    m_grid.SetTriggerList(list);
    FillGrid();
}

void TFrameTrigger::Reload()
{
    if (!TriggerList())
        return;
    TriggerList()->LoadFromDB();
    FillGrid();
}

// Restores the earlier value of m_filling instead of clearing it, because FillGrid calls this in a
// loop with the flag already set. The loop stops before ColEnabled, which has no text; the repaint
// at the end redraws its box.
void TFrameTrigger::fillRow(int row, int fromCol)
{
    const bool filling = m_filling;
    m_filling = true;
    for (int c = fromCol; c < TTriggerGrid::ColEnabled; ++c)
        xgTriggers->SetCells(c, row, m_grid.CellText(row, c));
    m_filling = filling;
    xgTriggers->viewport()->update();
}

void TFrameTrigger::FillGrid()
{
    m_filling = true;
    xgTriggers->setRowCount(m_grid.RowCount());
    for (int r = 1; r < xgTriggers->RowCount(); ++r)
        fillRow(r);
    m_filling = false;
    placePickerButton();
    xgTriggers->viewport()->update();
}

// Returns true only after the list was stored and loaded again. A fault found by CheckTrigger, or
// a caught error while saving, is shown and ends the method before Reload, so the user's entries
// stay in the grid for correction.
bool TFrameTrigger::Save()
{
    TTriggerList* list = TriggerList();
    if (!list)
        return false;
    if (const QString fault = list->CheckTrigger(); !fault.isEmpty()) {
        ShowInfoMsg(fault);
        return false;
    }
    try {
        list->SaveToDB();
    } catch (const DatabaseError& e) {
        ShowDatabaseError(e);  // an engine error in German, its own text under "Details"
        return false;
    } catch (const VarodanError& e) {
        ShowErrorMsg(e.message());
        return false;
    }
    Reload();
    return true;
}

void TFrameTrigger::ZeileAnfuegen()
{
    // A negative row means that nothing was appended.
    const int row = m_grid.AppendRow();
    if (row < 0)
        return;
    m_filling = true;
    // The grid needs the new row before fillRow can write its cells.
    xgTriggers->setRowCount(m_grid.RowCount());
    m_filling = false;
    fillRow(row);
    xgTriggers->setCurrentCell(row, TTriggerGrid::ColName);
    xgTriggers->setFocus();
}

void TFrameTrigger::ZeileLoeschen()
{
    // The confirmation is passed in as a callback, so m_grid decides when to ask and with which
    // text. On success the whole grid is filled again, since the rows below have moved up.
    if (m_grid.DeleteRow(xgTriggers->Row(), [](const QString& question) { return AskYesNo(question, 0) == mrYes; }))
        FillGrid();
}

// Reached for every changed cell, including those written by fillRow, where m_filling keeps the
// text from being sent back to m_grid.
void TFrameTrigger::cellEdited(int row, int col)
{
    // The table cell is only changed through the picker; typing there changes no rule.
    if (!m_filling && col == TTriggerGrid::ColName)
        m_grid.SetName(row, xgTriggers->Cells(col, row));
}

void TFrameTrigger::tableChosen(int row, const QString& tableName, const QString& displayName)
{
    // The row may have lost its rule while the picker was open, and an empty name means that no
    // table was chosen.
    if (!m_grid.RuleAt(row) || tableName.isEmpty())
        return;
    m_grid.TableChosen(row, tableName);
    // The field cell follows from the table, so it is rewritten. The table cell then gets the
    // display name, while m_grid was given the table name.
    fillRow(row, TTriggerGrid::ColField);
    m_filling = true;
    xgTriggers->SetCells(TTriggerGrid::ColTable, row, displayName);
    m_filling = false;
}

void TFrameTrigger::toggleEnabled(int row)
{
    m_grid.ToggleEnabled(row);
    // A repaint is enough, because the box is drawn from m_grid and the cell holds no text for it.
    xgTriggers->viewport()->update();
}

void TFrameTrigger::placePickerButton()
{
    const int row = xgTriggers->Row();
    if (xgTriggers->Col() != TTriggerGrid::ColTable || row < 1) {
        pfbWahlTab->hide();
        return;
    }
    const QRect cell = xgTriggers->visualRect(xgTriggers->model()->index(row, TTriggerGrid::ColTable));
    const int w = triggerScaled(xgTriggers, kTriggerButtonWidth);
    const int top = triggerScaled(xgTriggers, 2);
    // Aligned to the right edge inside the cell. right() is the last pixel, hence the + 1: with
    // right() = 219 and w = 17 the button covers 203 to 219. A 21 pixel high cell leaves 17 after
    // both margins, and 8 is the lower limit.
    pfbWahlTab->setGeometry(cell.right() + 1 - w, cell.top() + top, w, std::max(cell.height() - 2 * top, 8));
    pfbWahlTab->show();
    pfbWahlTab->raise();
}

bool TFrameTrigger::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == xgTriggers && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Space && xgTriggers->Col() == TTriggerGrid::ColEnabled && xgTriggers->Row() > 0) {
            toggleEnabled(xgTriggers->Row());
            // The key is consumed, so the grid does not act on the space bar as well.
            return true;
        }
    } else if (watched == xgTriggers->viewport() && event->type() == QEvent::MouseButtonRelease) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        const QModelIndex index = xgTriggers->indexAt(mouse->position().toPoint());
        // Only the left button on a rule row counts; row 0 is the title row. The event still goes
        // on to the grid, which handles the click as usual.
        if (mouse->button() == Qt::LeftButton && index.isValid() && index.column() == TTriggerGrid::ColEnabled &&
            index.row() > 0)
            toggleEnabled(index.row());
    } else if (watched == xgTriggers->viewport() && event->type() == QEvent::Resize) {
        placePickerButton();
    }
    return QWidget::eventFilter(watched, event);
}
