// The project window's tree columns: header menu, column list, drags onto and out of the
// header, the column hint, and the painting of hot rows and locked projects.
#include "FrmProjekt.h"

#include "DatabaseErrorBox.h"
#include "ProjektAnsicht.h"
#include "ProjektKern.h"

#include "FormColumns.h"
#include "PrjColumnWork.h"
#include "PrjTree.h"
#include "PrjTreeHeader.h"
#include "PrjTreeItem.h"
#include "PrjTreeModel.h"
#include "ProjektWork.h"
#include "SelectColumnDrag.h"

#include <QCheckBox>
#include <QDropEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QSortFilterProxyModel>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QTreeView>
#include <QVBoxLayout>

namespace {

// Paints the row under the mouse lighter and a lock on the first cell of a locked project.
class PrjHotDelegate final : public QStyledItemDelegate {
public:
    // The view becomes the delegate's Qt parent and so deletes it; setItemDelegate itself takes no
    // ownership. The model is held by reference and has to live as long as rows are painted.
    PrjHotDelegate(QTreeView& view, TPrjTreeModel& model) : QStyledItemDelegate(&view), m_view(view), m_model(model)
    {
        // Without tracking, the viewport reports mouse moves only while a button is held, and the
        // hot row would not follow a plain hover.
        view.viewport()->setMouseTracking(true);
        view.viewport()->installEventFilter(this);
    }

    // A row number counts within its parent, so in the tree two rows can share it; HotIndex tells
    // them apart.
    int HotRow() const { return m_hot.isValid() ? m_hot.row() : -1; }
    QModelIndex HotIndex() const { return m_hot; }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        // m_hot is kept at column 0, so each cell compares its sibling there and the whole row
        // matches. The fill comes before the base class paints, which leaves text and icons on top
        // of it.
        if (m_hot.isValid() && index.siblingAtColumn(0) == m_hot)
            painter->fillRect(option.rect, option.palette.color(QPalette::Highlight).lighter(185));
        QStyledItemDelegate::paint(painter, option, index);
        if (index.column() != 0)
            return;
        // The cast is unchecked: this delegate needs a view whose model is a QSortFilterProxyModel
        // directly on top of m_model.
        const auto* proxy = static_cast<const QSortFilterProxyModel*>(index.model());
        const TPrjTreeItem* pti = m_model.PtiFromIndex(proxy->mapToSource(index));
        if (pti && pti->Locked)
            PaintLock(*painter, option.rect);
    }

    // The lock 20 pixels left of the cell's right edge, 1 pixel below its top.
    static void PaintLock(QPainter& p, const QRect& cell)
    {
        const QRect r(cell.right() - 20, cell.top() + 1, 12, 13);
        p.save();
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(QColor(90, 90, 90), 1.5));
        // Qt counts arc angles in sixteenths of a degree, so 180 * 16 is the upper half circle.
        // Its centre lies at r.top() + 5, just where the body begins.
        p.drawArc(QRect(r.left() + 3, r.top() + 1, 6, 8), 0, 180 * 16);
        p.fillRect(QRect(r.left() + 1, r.top() + 5, 10, 7), QColor(200, 150, 40));
        p.drawRect(QRect(r.left() + 1, r.top() + 5, 10, 7));
        p.restore();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == m_view.viewport()) {
            // Over empty space indexAt gives an invalid index, whose sibling is invalid too, so
            // the hot row is cleared there just as on Leave.
            if (event->type() == QEvent::MouseMove)
                setHot(m_view.indexAt(static_cast<QMouseEvent*>(event)->position().toPoint()).siblingAtColumn(0));
            else if (event->type() == QEvent::Leave)
                setHot({});
        }
        return QStyledItemDelegate::eventFilter(watched, event);
    }

private:
    void setHot(const QPersistentModelIndex& index)
    {
        // Moves within one row end here and cost no repaint. A real change repaints the whole
        // viewport, since the old row has to lose its colour as the new one gains it.
        if (index == m_hot)
            return;
        m_hot = index;
        m_view.viewport()->update();
    }

    QTreeView& m_view;
    TPrjTreeModel& m_model;
    // Persistent, so it follows its row through sorting and inserting and turns invalid when the
    // row is removed or the model reset.
    QPersistentModelIndex m_hot;
};

}  // namespace

// The three keys are object names from prjSpaltenhinweis, and the casts have to fit the kinds
// given there, or the pointer is null. Has to run before closeColumnsHint and before the header
// menu is asked for.
void TProjektFenster::buildColumnControls(QVBoxLayout* treeLayout)
{
    buildParts(TProjektBereich::Spaltenhinweis, treeLayout);
    PanelColumnsHint = qobject_cast<QWidget*>(m_bau.Control(QStringLiteral("PanelColumnsHint")));
    CbHintNichtMehr = qobject_cast<QCheckBox*>(m_bau.Control(QStringLiteral("CbHintNichtMehr")));
    PopupHeader = qobject_cast<QMenu*>(m_bau.Control(QStringLiteral("PopupHeader")));
}

void TProjektFenster::closeColumnsHint()
{
    PanelColumnsHint->hide();
    // The tree's flag is cleared in either case; the window's own flag stays true unless the box
    // is ticked.
    GetPrjTree()->ShowColumnsHint = false;
    ShowColumnsHint = !CbHintNichtMehr->isChecked();
}

// The list gets a pointer to the tree's own definitions, not a copy. With mark set, the columns
// count as changed as soon as Show returns, whatever was done there.
void TProjektFenster::SpaltenBearbeiten(bool mark)
{
    const QPoint origin = TreeNt->viewport()->mapToGlobal(QPoint(0, 0));
    FormColumnsListInstance().Show(objectName(), this, origin, &GetPrjTree()->ColumnDefs());
    if (mark)
        fColumnsChanged = true;
}

void TProjektFenster::SpaltenZuruecksetzen()
{
    ShowActionFailure(TProjektKern::SpaltenZuruecksetzen(*GetPrjTree()));
    columnsRebuilt();
    fColumnsChanged = true;
}

// After the definitions changed: the header anew, the tree in its first column, the tree view
// refilled from the project tree as it is.
void TProjektFenster::columnsRebuilt()
{
    m_header->SetVstHeaderColumns();
    m_header->AdjustLastHeaderCol();
    // Read only after the header has been set anew, because another logical column may now stand
    // at the front.
    TreeNt->setTreePosition(TreeNt->header()->logicalIndex(0));
    ReloadTree(false);
}

void TProjektFenster::installTreeDelegate()
{
    TreeNt->setItemDelegate(new PrjHotDelegate(*TreeNt, *m_model));
    QHeaderView* h = TreeNt->header();
    h->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(h, &QWidget::customContextMenuRequested, this,
            [this, h](const QPoint& pos) { PopupHeader->popup(h->mapToGlobal(pos)); });
    // Qt sends sectionMoved for moves made by code as well as by the mouse. The tree branches go
    // with whichever column is now first.
    connect(h, &QHeaderView::sectionMoved, this, [this, h] {
        TreeNt->setTreePosition(h->logicalIndex(0));
        m_header->SetColDefsPosition();
        fColumnsChanged = true;
    });
    // Mouse and drop events of a header arrive at its viewport, not at the header itself, so both
    // the filter and the drop permission belong there.
    h->viewport()->installEventFilter(this);
    h->viewport()->setAcceptDrops(true);
    PanelInsertMarker = new QWidget(h);
    PanelInsertMarker->setObjectName(QStringLiteral("PanelInsertMarker"));
    PanelInsertMarker->setAutoFillBackground(true);
    QPalette pal = PanelInsertMarker->palette();
    pal.setColor(QPalette::Window, QColor(Qt::blue));
    PanelInsertMarker->setPalette(pal);
    PanelInsertMarker->hide();
    // A child of the window, unlike the marker, so that it can hang below the header without being
    // clipped by it.
    LabelDragHint = new QLabel(this);
    LabelDragHint->setObjectName(QStringLiteral("LabelDragHint"));
    LabelDragHint->setFrameShape(QFrame::Box);
    LabelDragHint->setAutoFillBackground(true);
    LabelDragHint->hide();
}

// Translates the Qt event and the header's geometry into plain values, lets m_kopfZug decide, then
// carries out the outcome. The result says whether the event is swallowed.
bool TProjektFenster::headerEvent(QEvent* event)
{
    QHeaderView* h = TreeNt->header();
    TProjektKopfLage lage{{}, h->offset(), h->height(), h->count() - h->hiddenSectionCount()};
    // With widths 100, 80 and 50, the middle one hidden and the order reversed, the list is 50, 0,
    // 100: three entries, though the visible count passed above is 2.
    for (int v = 0; v < h->count(); ++v)  // in shown order, hidden ones as 0
        lage.Breiten << (h->isSectionHidden(h->logicalIndex(v)) ? 0 : h->sectionSize(h->logicalIndex(v)));
    TProjektKopfEreignis e;
    e.Typ = event->type();
    if (auto* me = dynamic_cast<QMouseEvent*>(event)) {
        e.Links = me->button() == Qt::LeftButton;
        e.Abschnitt = h->logicalIndexAt(me->position().toPoint());
        e.Pos = me->position();
    }
    TSelectColumnDragObject col;
    // Drag enter and drag move events derive from QDropEvent and are caught here as well; a drag
    // leave does not, so de stays null for it.
    auto* de = dynamic_cast<QDropEvent*>(event);  // drops and drags over the header
    if (de) {
        e.Spalte = SelectColumnFromMimeData(de->mimeData(), col);
        e.Pos = de->position();
    }
    const TProjektKopfOutcome f = m_kopfZug.Ereignis(e, lage);
    if (f.marke == TProjektKopfOutcome::Marke::Weg) {
        PanelInsertMarker->hide();
        LabelDragHint->hide();
    }
    if (de && f.ziehen == TProjektKopfOutcome::Ziehen::Annehmen)
        de->acceptProposedAction();
    else if (de && f.ziehen == TProjektKopfOutcome::Ziehen::Ablehnen)
        de->ignore();
    if (f.marke == TProjektKopfOutcome::Marke::Zeigen) {
        PanelInsertMarker->setGeometry(f.MarkeX, 0, 3, h->height());
        PanelInsertMarker->show();
        PanelInsertMarker->raise();
        LabelDragHint->setText(col.DisplayName);
        LabelDragHint->adjustSize();
        // The position is relative to the header's viewport and the label is a child of the
        // window, so it goes through global coordinates; the label sits 10 pixels below the
        // pointer.
        LabelDragHint->move(mapFromGlobal(h->viewport()->mapToGlobal(e.Pos.toPoint())) + QPoint(0, 10));
        LabelDragHint->show();
        LabelDragHint->raise();
    }
    // Put off until the event loop runs again, so the header is not rebuilt while it is still
    // handling this event. The id is looked up now, as the index could mean another column by
    // then.
    if (f.Ausblenden)
        QTimer::singleShot(0, this, [this, id = m_model->ModelColumns().value(*f.Ausblenden).Id] {
            guarded([this, id] {
                GetPrjTree()->ColumnDefs().HideColumn(id);
                columnsRebuilt();
                fColumnsChanged = true;
            });
        });
    // Runs at once, unlike hiding. The rebuild and the changed flag follow whatever result
    // SpalteZeigen gives.
    if (f.EinfuegenAn)
        guarded([this, col, at = *f.EinfuegenAn] {
            ShowActionFailure(TProjektKern::SpalteZeigen(*GetPrjTree(), col.ID, at));
            columnsRebuilt();
            fColumnsChanged = true;
        });
    return f.Geschluckt;
}
