/*
 * Runs the floating column chooser and keeps one such window per calling parent's name. Show in
 * the list finds or creates the window, and the show event then fills the tree from ColumnDefs or,
 * when that is null, from the project tree. Each tree item keeps its column's field name and id in
 * data roles, from which a left press builds the drag payload. The list holds weak pointers, so a
 * window that was closed and freed reads as absent and the next Show makes a new one.
 */
#include "FormColumns.h"

#include "PopupRules.h"
#include "PrjColumnWork.h"
#include "PrjTree.h"
#include "SelectColumnDrag.h"

#include <QCloseEvent>
#include <QDrag>
#include <QGuiApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QScreen>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <functional>

namespace {

// The display name needs no role of its own, as it is the item's text; DragDataAt reads all three
// back.
enum TFormColumnsRole { ColumnFieldNameRole = Qt::UserRole + 1, ColumnIdRole };

// Wayland gives programs no say over where their windows go.
bool columnsWindowPlaceable() { return !QGuiApplication::platformName().startsWith(QLatin1String("wayland")); }

}  // namespace

TFormColumns::TFormColumns(QWidget* owner) : QWidget(owner, Qt::Tool | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("FormColumns"));
    // Once closed, the object is deleted and the QPointer in TFormColumnsList turns null by
    // itself.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Spaltenauswahl"));
    vst = new QTreeWidget(this);
    vst->setObjectName(QStringLiteral("vst"));
    vst->setHeaderHidden(true);
    vst->setRootIsDecorated(true);
    vst->setAccessibleName(QStringLiteral("Spalten"));
    // Mouse events of an item view arrive at its viewport, so a filter on vst itself would miss
    // the presses.
    vst->viewport()->installEventFilter(this);
    Label1 = new QLabel(QStringLiteral("Ziehen Sie die Spalte an die gewünschte Position."), this);
    Label1->setWordWrap(true);
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 4);
    lay->addWidget(vst, 1);
    lay->addWidget(Label1);
    resize(QSize(200, 287).expandedTo(minimumSizeHint()));
}

void TFormColumns::SetPosition(const QPoint& Pt)
{
    if (!columnsWindowPlaceable())
        return;
    // screenAt gives null for a point on no screen, for instance in a gap between monitors.
    QScreen* screen = QGuiApplication::screenAt(Pt);
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect virt = screen->virtualGeometry();
    // The anchor is an empty rectangle at Pt. The last argument is the right edge of the whole
    // desktop: two 1920 pixel screens side by side from x = 0 give 3840.
    const TPopupPlacement p =
        PlacePopup(QRect(Pt, QSize(0, 0)), frameGeometry().size(), screen->availableGeometry(), virt.x() + virt.width());
    move(p.pos);
}

QTreeWidgetItem* TFormColumns::AddColumn(const TSelectColumnDragObject& column, QTreeWidgetItem* parentItem)
{
    auto* item = parentItem ? new QTreeWidgetItem(parentItem, {column.DisplayName})
                            : new QTreeWidgetItem(vst, {column.DisplayName});
    item->setData(0, ColumnFieldNameRole, column.FieldName);
    item->setData(0, ColumnIdRole, column.ID);
    return item;
}

void TFormColumns::FillColumns(TPrjColumnDefList& defs)
{
    vst->setUpdatesEnabled(false);
    vst->clear();
    // A std::function, because the lambda calls itself by name to descend; the item AddColumn
    // returns becomes the parent for the next level.
    const std::function<void(const THierarchieItem&, QTreeWidgetItem*)> addChildren =
        [&](const THierarchieItem& parent, QTreeWidgetItem* parentItem) {
            for (THierarchieItem* child = parent.GetFirstChild(); child; child = child->GetNextSibling()) {
                // The cast is unchecked and relies on the items below the root being
                // TPrjColumnDef.
                const auto* def = static_cast<const TPrjColumnDef*>(child);
                TSelectColumnDragObject column;
                column.FieldName = def->FieldName;
                column.DisplayName = def->DisplayName;
                column.ID = def->Id;
                addChildren(*def, AddColumn(column, parentItem));
            }
        };
    addChildren(defs.Root(), nullptr);
    vst->setUpdatesEnabled(true);
}

void TFormColumns::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Filling on show rather than in the constructor lets the caller set ColumnDefs first. A
    // window shown again is filled anew, which drops its expanded and current items.
    FillColumns(ColumnDefs ? *ColumnDefs : GetPrjTree()->ColumnDefs());
}

QMimeData* TFormColumns::DragDataAt(const QPoint& viewportPos) const
{
    const QTreeWidgetItem* item = vst->itemAt(viewportPos);
    if (!item)
        return SelectColumnMimeData(nullptr);
    TSelectColumnDragObject column;
    column.FieldName = item->data(0, ColumnFieldNameRole).toString();
    column.DisplayName = item->text(0);
    column.ID = item->data(0, ColumnIdRole).toInt();
    return SelectColumnMimeData(&column);
}

bool TFormColumns::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == vst->viewport() && event->type() == QEvent::MouseButtonPress) {
        auto* me = static_cast<QMouseEvent*>(event);
        if (me->button() == Qt::LeftButton) {
            const QPoint pos = me->position().toPoint();
            DragX = pos.x();
            DragY = pos.y();
            if (vst->itemAt(pos)) {
                // The press is consumed below and does not reach the tree, so the current item has
                // to be set by hand.
                vst->setCurrentItem(vst->itemAt(pos));
                // the drag starts at once, as the press lands; exec returns after the drop
                auto* drag = new QDrag(this);
                drag->setMimeData(DragDataAt(pos));
                drag->exec(Qt::CopyAction | Qt::MoveAction);
                return true;
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}

void TFormColumns::closeEvent(QCloseEvent* event)
{
    QWidget::closeEvent(event);
    // A close that was ignored leaves the window open and sends no signal. The object is still
    // alive here, as deletion on close follows after this handler.
    if (event->isAccepted())
        Q_EMIT OnCloseExt(parent());
}

TFormColumns* TFormColumnsList::Show(const QString& ParentName, QWidget* Owner, const QPoint& Pt,
                                     TPrjColumnDefList* defs)
{
    // A window that already exists keeps its owner, position and definitions; Owner, Pt and defs
    // count only for a new one.
    TFormColumns* form = Find(ParentName);
    if (!form) {
        form = new TFormColumns(Owner);
        form->ParentName = ParentName;
        form->ColumnDefs = defs;
        form->SetPosition(Pt);
        fList.insert(ParentName, form);
    }
    // Must come after ColumnDefs is set, because showing a hidden window fills the tree at once.
    form->show();
    form->raise();
    return form;
}

// With the entry gone, the next Show for this name opens a second window even if the first is
// still there.
void TFormColumnsList::Hide(const QString& ParentName) { fList.remove(ParentName); }

TFormColumns* TFormColumnsList::Find(const QString& ParentName) const
{
    const auto it = fList.constFind(ParentName);
    return it == fList.constEnd() ? nullptr : it.value().data();
}

TFormColumnsList& FormColumnsListInstance()
{
    static TFormColumnsList list;
    return list;
}
