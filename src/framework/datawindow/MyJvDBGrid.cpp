/*
 * Extends a table view with hooks for keys and mouse, a memo editor, a column chooser and a footer
 * row of texts under the columns. Input events go to the owner's hook first where it may swallow
 * them, then to the base view. Columns are named by logical index, which equals the field index of
 * the record set and stays the same when the user drags columns; the visual position matters only
 * for order. The footer is a child widget in a bottom margin of the view, placed anew whenever the
 * layout changes, and takes its column positions from the header while painting.
 */
#include "MyJvDBGrid.h"

#include "DialogRunner.h"
#include "ExDBGridCtlsForm.h"
#include "MemTableModel.h"
#include "MessageDlg.h"
#include "PopupRules.h"
#include "SelectColumnExt.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPainter>
#include <QScreen>
#include <QScrollBar>
#include <QStyledItemDelegate>

namespace {

// Gives the cell editor the grid's edit colour.
class TMyGridDelegate final : public QStyledItemDelegate {
public:
    explicit TMyGridDelegate(TMyJvDBGrid* grid) : QStyledItemDelegate(grid), m_grid(grid) {}
    // The colour is read from the grid each time an editor is created, so a changed EditColor
    // applies from the next edit on. The base may give no editor, hence the test.
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
        if (editor) {
            QPalette pal = editor->palette();
            pal.setColor(QPalette::Base, m_grid->EditColor);
            editor->setPalette(pal);
            editor->setAccessibleName(QStringLiteral("Zelle bearbeiten"));
        }
        return editor;
    }

private:
    TMyJvDBGrid* m_grid;
};

}  // namespace

TMyJvDBGrid::TMyJvDBGrid(QWidget* parent) : QTableView(parent)
{
    setObjectName(QStringLiteral("DBGrid1"));
    setAccessibleName(QStringLiteral("Tabelle"));
    setItemDelegate(new TMyGridDelegate(this));
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(17);
    verticalHeader()->setMinimumSectionSize(10);
    verticalHeader()->setFixedWidth(14);
    horizontalHeader()->setSectionsClickable(true);
    horizontalHeader()->setSectionsMovable(true);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setFixedHeight(17);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
    setTabKeyNavigation(true);
    setWordWrap(false);
    // Passes on the logical index, so the receiver gets the field whatever place the column was
    // dragged to.
    connect(horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int logical) { Q_EMIT titleClicked(logical); });
    m_footer = new TGridFooter(this);
    m_footer->hide();
    // The footer keeps no column positions of its own; without these repaints its texts would stay
    // behind when columns are resized, moved or scrolled.
    connect(horizontalHeader(), &QHeaderView::sectionResized, m_footer, qOverload<>(&QWidget::update));
    connect(horizontalHeader(), &QHeaderView::sectionMoved, m_footer, qOverload<>(&QWidget::update));
    connect(horizontalScrollBar(), &QScrollBar::valueChanged, m_footer, qOverload<>(&QWidget::update));
    applyHighlight();
}

TMyJvDBGrid::~TMyJvDBGrid() = default;

void TMyJvDBGrid::SetMemModel(TMemTableModel* model)
{
    // Kept beside the base class's model pointer because the double click needs the record set
    // behind it.
    m_model = model;
    setModel(model);
}

void TMyJvDBGrid::SetHighlightColor(const QColor& c)
{
    m_highlight = c;
    applyHighlight();
}

void TMyJvDBGrid::SetHighlightFontColor(const QColor& c)
{
    m_highlightFont = c;
    applyHighlight();
}

void TMyJvDBGrid::applyHighlight()
{
    QPalette pal = palette();
    // Both groups are set so that the current cell keeps its colours when the grid loses the
    // focus.
    for (QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive}) {
        pal.setColor(g, QPalette::Highlight, m_highlight);
        pal.setColor(g, QPalette::HighlightedText, m_highlightFont);
    }
    setPalette(pal);
    viewport()->update();
}

// Switching off restores the same triggers the constructor sets; the two lists must be kept alike.
// The flag itself is also tested in edit and before the memo editor opens.
void TMyJvDBGrid::SetReadOnly(bool on)
{
    m_readOnly = on;
    setEditTriggers(on ? QAbstractItemView::NoEditTriggers
                       : QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed
                             | QAbstractItemView::AnyKeyPressed);
}

void TMyJvDBGrid::MySetTitleRowHeight(int value) { horizontalHeader()->setFixedHeight(value); }

// Null without an open editor; otherwise the widget of the current cell, or the focused child when
// the cell has none registered.
QWidget* TMyJvDBGrid::InplaceEdit() const
{
    return EditorOpen() ? indexWidget(currentIndex()) ? indexWidget(currentIndex()) : focusWidget() : nullptr;
}

int TMyJvDBGrid::SelectedField() const { return currentIndex().isValid() ? currentIndex().column() : -1; }

// Changes the column and keeps the row: from row 5, column 2, a call with 4 leads to row 5, column
// 4. Without a current cell row 0 is taken; a negative field or a missing model changes nothing.
void TMyJvDBGrid::SetSelectedField(int field)
{
    if (!model() || field < 0)
        return;
    const int row = currentIndex().isValid() ? currentIndex().row() : 0;
    setCurrentIndex(model()->index(row, field));
}

// Only whole-row selection counts as marking, so the result is empty under the cell selection the
// constructor sets. The rows come back ascending, since the selection model promises no order.
std::vector<int> TMyJvDBGrid::MarkedRows() const
{
    std::vector<int> rows;
    if (!selectionModel() || selectionBehavior() != QAbstractItemView::SelectRows)
        return rows;
    for (const QModelIndex& i : selectionModel()->selectedRows())
        rows.push_back(i.row());
    std::sort(rows.begin(), rows.end());
    return rows;
}

// Drops the selection but leaves the current cell where it is.
void TMyJvDBGrid::ClearMarks()
{
    if (selectionModel())
        selectionModel()->clearSelection();
}

// Walks the header from left to right: with the logical columns 2, 0, 1 on screen and 0 hidden the
// result is 2, 1.
std::vector<int> TMyJvDBGrid::VisibleFieldsInOrder() const
{
    std::vector<int> fields;
    const QHeaderView* h = horizontalHeader();
    for (int pos = 0; pos < h->count(); ++pos) {
        const int logical = h->logicalIndex(pos);
        if (!h->isSectionHidden(logical))
            fields.push_back(logical);
    }
    return fields;
}

// Hidden columns count as positions here, unlike in VisibleFieldsInOrder; a position outside the
// header gives -1.
int TMyJvDBGrid::FieldAtPosition(int position) const { return horizontalHeader()->logicalIndex(position); }

void TMyJvDBGrid::SetSortMarker(int field, bool descending)
{
    horizontalHeader()->setSortIndicatorShown(field >= 0);
    if (field >= 0)
        horizontalHeader()->setSortIndicator(field, descending ? Qt::DescendingOrder : Qt::AscendingOrder);
}

void TMyJvDBGrid::SetFooterVisible(bool on)
{
    m_footer->setVisible(on);
    placeFooter();
}

// Asks for the explicit hidden state, as isVisible would also be false while the grid itself is
// not yet shown.
bool TMyJvDBGrid::FooterVisible() const { return !m_footer->isHidden(); }

void TMyJvDBGrid::SetFooterHeight(int height)
{
    m_footerHeight = height;
    placeFooter();
}

void TMyJvDBGrid::SetFooterFields(const QStringList& fieldNames) { m_footerFields = fieldNames; }

void TMyJvDBGrid::SetFooterValues(const QHash<int, QString>& textsByField) { m_footer->SetValues(textsByField); }

void TMyJvDBGrid::placeFooter()
{
    const bool on = FooterVisible();
    // The view keeps its headers in the left and top margins: only the bottom is the footer's.
    const QMargins m = viewportMargins();
    const int bottom = on ? m_footerHeight : 0;
    // Changing the margins resizes the viewport, which leads back here through resizeEvent;
    // leaving an already correct margin alone ends that circle.
    if (m.bottom() != bottom)
        setViewportMargins(m.left(), m.top(), m.right(), bottom);
    if (on) {
        const QRect vp = viewport()->geometry();
        // QRect::bottom is the last row inside the rectangle: a viewport at y 17 with height 200
        // ends at 216, so the footer starts at 217. Sharing the viewport's left edge and width
        // lets the footer use the header's viewport positions unchanged.
        m_footer->setGeometry(vp.left(), vp.bottom() + 1, vp.width(), m_footerHeight);
        m_footer->raise();
    }
}

void TMyJvDBGrid::resizeEvent(QResizeEvent* event)
{
    QTableView::resizeEvent(event);
    placeFooter();
}

void TMyJvDBGrid::updateGeometries()
{
    QTableView::updateGeometries();  // sets the header margins anew
    // The view may lay itself out before the constructor has created the footer.
    if (m_footer)
        placeFooter();
}

void TMyJvDBGrid::currentChanged(const QModelIndex& current, const QModelIndex& previous)
{
    QTableView::currentChanged(current, previous);
    // Moving up or down within a column is not reported. When the current cell is lost the signal
    // carries -1.
    if (current.column() != previous.column())
        Q_EMIT currentFieldChanged(current.column());
}

bool TMyJvDBGrid::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event)
{
    // Stops edits started by the user. AllEditTriggers is what Qt passes when code calls
    // edit(index), and that still goes on to the base class.
    if (m_readOnly && trigger != QAbstractItemView::AllEditTriggers)
        return false;
    return QTableView::edit(index, trigger, event);
}

void TMyJvDBGrid::keyPressEvent(QKeyEvent* event)
{
    if (EnterAsTab && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && !EditorOpen()) {
        // Enter is replayed as Tab through this same method, so OnKeyDown sees a Tab and not the
        // Enter. The keypad flag of the numeric Enter is removed; other modifiers stay. An open
        // editor is left out of this.
        QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, event->modifiers() & ~Qt::KeypadModifier);
        keyPressEvent(&tab);
        event->accept();
        return;
    }
    // A hook that returns true has used up the key and the view does not see it; the mouse press
    // and move hooks follow the same rule.
    if (OnKeyDown && OnKeyDown(event)) {
        event->accept();
        return;
    }
    QTableView::keyPressEvent(event);
}

void TMyJvDBGrid::keyReleaseEvent(QKeyEvent* event)
{
    // This hook can only watch: the base class gets the release in every case.
    if (OnKeyUp)
        OnKeyUp(event);
    QTableView::keyReleaseEvent(event);
}

void TMyJvDBGrid::mousePressEvent(QMouseEvent* event)
{
    if (OnMousePress && OnMousePress(event)) {
        event->accept();
        return;
    }
    QTableView::mousePressEvent(event);
}

void TMyJvDBGrid::mouseMoveEvent(QMouseEvent* event)
{
    if (OnMouseMove && OnMouseMove(event)) {
        event->accept();
        return;
    }
    QTableView::mouseMoveEvent(event);
}

void TMyJvDBGrid::mouseReleaseEvent(QMouseEvent* event)
{
    // The base class goes first, so the hook finds the selection as the release left it.
    QTableView::mouseReleaseEvent(event);
    if (OnMouseRelease)
        OnMouseRelease();
}

// A writable memo field opens in its own window, provided neither grid nor model is read-only;
// every other cell takes the normal way of the view.
void TMyJvDBGrid::mouseDoubleClickEvent(QMouseEvent* event)
{
    const QModelIndex index = indexAt(event->position().toPoint());
    if (m_model && !m_readOnly && !m_model->ReadOnly() && index.isValid()) {
        TMemTable* table = m_model->Table();
        const TMemField& field = table->Field(index.column());
        if (field.IsMemo() && !field.ReadOnly) {
            TExDBGridCtlsForm editor(this);
            editor.BlobCaption = field.DisplayName();
            editor.SetMemoText(table->Value(index.row(), index.column()).toString());
            // The text is written through the model and not straight into the table, so the change
            // takes the same path as a cell edit. After a cancel nothing is written.
            if (RunDialog(editor) == QDialog::Accepted)
                m_model->setData(index, editor.MemoText(), Qt::EditRole);
            return;  // the memo is edited in the window, not in the cell
        }
    }
    QTableView::mouseDoubleClickEvent(event);
}

// False only when OnSelectColumns refuses the dialog; a dialog that was shown and cancelled also
// gives true.
bool TMyJvDBGrid::ShowColumnsDialogExt()
{
    if (OnSelectColumns && !OnSelectColumns()) {
        viewport()->update();
        return false;
    }
    TfrmSelectColumnExt dlg(window());
    dlg.setWindowTitle(QStringLiteral("Spalten wählen"));
    QHeaderView* h = horizontalHeader();
    for (int pos = 0; pos < h->count(); ++pos) {
        const int logical = h->logicalIndex(pos);
        // Columns are added in screen order, each with its logical index as tag, which identifies
        // it after the user has reordered the list.
        dlg.AddColumn(model()->headerData(logical, Qt::Horizontal).toString(), !h->isSectionHidden(logical), logical);
    }
    dlg.adjustSize();
    const QPoint p = viewport()->mapToGlobal(QPoint(0, 0));
    const QScreen* screen = QGuiApplication::screenAt(p);
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    const QRect work = screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
    const int desktopRight = screen ? screen->virtualGeometry().right() + 1 : work.right() + 1;
    // The pickers' placement: below the point when it fits, else above it, else at the top.
    const TPopupPlacement place = PlacePopup(QRect(p, QSize(1, 0)), dlg.size(), work, desktopRight);
    dlg.move(place.pos);
    // Queued so that the hook runs from the event loop and not before RunDialog is reached. With
    // the dialog as context the call is dropped if the dialog is gone by then.
    if (OnColumnsDialogShown)
        QMetaObject::invokeMethod(&dlg, [this, &dlg] { OnColumnsDialogShown(&dlg); }, Qt::QueuedConnection);
    if (RunDialog(dlg) == QDialog::Accepted) {
        for (int i = 0; i < dlg.Count(); ++i) {
            const int logical = dlg.TagAt(i);
            h->setSectionHidden(logical, !dlg.CheckedAt(i));
            // Works from left to right, so the places below i are already final. The visual index
            // is read anew each time because earlier moves shift it: from 0, 1, 2 to the wanted 2,
            // 0, 1 the first pass moves column 2 to the front and the others then already fit.
            h->moveSection(h->visualIndex(logical), i);
        }
        if (OnAfterShowColumnsDialog)
            OnAfterShowColumnsDialog();
    }
    viewport()->update();
    return true;
}

namespace {

// One hook for all grids of the process, empty until SetPreviewHook is called; being a local
// static, it is created on first use.
TMyJvDBGrid::PreviewHook& gridPreviewHook()
{
    static TMyJvDBGrid::PreviewHook hook;
    return hook;
}

void runGridPreview(TMyJvDBGrid& grid, bool asDataSet)
{
    if (gridPreviewHook())
        gridPreviewHook()(grid, asDataSet);
    else
        ShowInfoMsg(QStringLiteral("Die Druckvorschau steht erst mit dem Berichtsmodul zur Verfügung."));
}

}  // namespace

// Replaces any earlier hook; an empty one brings back the message that no preview is available.
void TMyJvDBGrid::SetPreviewHook(PreviewHook hook) { gridPreviewHook() = std::move(hook); }

void TMyJvDBGrid::GridPreview() { runGridPreview(*this, false); }

void TMyJvDBGrid::DataSetPreview() { runGridPreview(*this, true); }

TGridFooter::TGridFooter(TMyJvDBGrid* grid) : QWidget(grid), m_grid(grid)
{
    setObjectName(QStringLiteral("JvDBGridFooter"));
    setAccessibleName(QStringLiteral("Summenzeile"));
    setAutoFillBackground(true);
}

// Replaces the whole set, so a field missing from the new values loses its text.
void TGridFooter::SetValues(const QHash<int, QString>& textsByField)
{
    m_values = textsByField;
    update();
}

void TGridFooter::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), palette().button());
    const QHeaderView* h = m_grid->horizontalHeader();
    for (auto it = m_values.cbegin(); it != m_values.cend(); ++it) {
        // Values may name columns the header no longer has, or hidden ones; neither is drawn.
        if (it.key() >= h->count() || h->isSectionHidden(it.key()))
            continue;
        // This position already includes horizontal scrolling. Two pixels stay free on either
        // side: a section at 100 with width 80 gives a cell from 102 with width 76.
        const int x = h->sectionViewportPosition(it.key());
        const QRect cell(x + 2, 0, h->sectionSize(it.key()) - 4, height());
        p.drawText(cell, Qt::AlignRight | Qt::AlignVCenter, it.value());
    }
}
