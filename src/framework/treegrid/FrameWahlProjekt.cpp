/*
 * Runs a project picker on the project tree shared by the process. m_popup filters that tree and
 * fills m_model, vstProjekt shows the model, and m_header ties the columns to the shared column
 * definitions. TreeEinlesen fills from the fixed conditions, then preselects and checks; Suchen
 * fills from a search and keeps the marks. Filter, Index, FavWork and the selected list are only
 * stored when set and take effect with the next TreeEinlesen. A listener on the shared tree
 * empties the model before a reload frees its nodes.
 */
#include "FrameWahlProjekt.h"

#include "DatabaseErrorBox.h"
#include "ExceptionText.h"
#include "ExtIniFile.h"
#include "FavWork.h"
#include "FormColumns.h"
#include "Hint.h"
#include "MessageDlg.h"
#include "MyVirtualStringTree.h"
#include "PickerMouseUp.h"
#include "PrjColumnWork.h"
#include "PrjTree.h"
#include "PrjTreeHeader.h"
#include "PrjTreeItem.h"
#include "PrjTreeModel.h"
#include "PrjTreePopup.h"
#include "ProjektParam.h"
#include "SelectColumnDrag.h"
#include "TreeGridRules.h"

#include <QApplication>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QTimer>
#include <QVBoxLayout>

#include <exception>
#include <utility>

namespace {

// Check reports are off while the frame sets marks itself, also when that ends early.
class PrjFrameReportsOff final {
public:
    explicit PrjFrameReportsOff(bool& flag) : m_flag(flag) { m_flag = false; }
    // Sets true instead of the earlier value, so two of these must not be nested: the inner one
    // would turn reports on while the outer still needs them off.
    ~PrjFrameReportsOff() { m_flag = true; }
    PrjFrameReportsOff(const PrjFrameReportsOff&) = delete;
    PrjFrameReportsOff& operator=(const PrjFrameReportsOff&) = delete;

private:
    bool& m_flag;
};

}  // namespace

TFrameWahlProjekt::TFrameWahlProjekt(QWidget* parent)
    : QWidget(parent), m_tree(GetPrjTree()), m_popup(std::make_unique<TPrjTreePopup>())
{
    m_popup->SetSource(m_tree);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    vstProjekt = new TMyVirtualStringTree(this);
    vstProjekt->setObjectName(QStringLiteral("vstProjekt"));
    vstProjekt->setAccessibleName(QStringLiteral("Projekte"));
    vstProjekt->setSelectionBehavior(QAbstractItemView::SelectRows);
    vstProjekt->setSelectionMode(QAbstractItemView::SingleSelection);
    vstProjekt->setEditTriggers(QAbstractItemView::NoEditTriggers);
    vstProjekt->setExpandsOnDoubleClick(true);
    layout->addWidget(vstProjekt);
    m_model = new TPrjTreeModel(this);
    vstProjekt->setModel(m_model);
    m_header = new TPrjTreeHeader(*m_tree, *m_model, *vstProjekt, this);
    m_header->OnColumnResize = [this](int, int, int) {
        m_header->SetColDefsWidth();
        m_header->AdjustLastHeaderCol();
        ColumnsChanged = true;
    };
    QHeaderView* header = vstProjekt->header();
    connect(header, &QHeaderView::sectionMoved, this, [this] {
        // A move can change the leftmost column; the branch lines and expanders have to follow to
        // the new one.
        vstProjekt->setTreePosition(vstProjekt->header()->logicalIndex(0));
        m_header->SetColDefsPosition();
        ColumnsChanged = true;
    });
    header->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(header, &QWidget::customContextMenuRequested, this, &TFrameWahlProjekt::showHeaderMenu);
    // Drag events over the header arrive at its viewport, so both the drop permission and the
    // filter belong there.
    header->viewport()->setAcceptDrops(true);
    header->viewport()->installEventFilter(this);

    PrjPopup = new QMenu(this);
    Spaltenbearbeiten1 = PrjPopup->addAction(QStringLiteral("Spalten &bearbeiten"));
    Spaltenzurcksetzen2 = PrjPopup->addAction(QStringLiteral("Spalten &zurücksetzen"));
    Spaltenbearbeiten1->setObjectName(QStringLiteral("Spaltenbearbeiten1"));
    Spaltenzurcksetzen2->setObjectName(QStringLiteral("Spaltenzurcksetzen2"));
    connect(Spaltenbearbeiten1, &QAction::triggered, this, [this] {
        if (OnFormColumnsShow)
            OnFormColumnsShow(this);
        TFormColumns* form = FormColumnsListInstance().Show(
            objectName(), this, vstProjekt->viewport()->mapToGlobal(QPoint(0, 0)), &m_tree->ColumnDefs());
        connect(form, &TFormColumns::OnCloseExt, this, [this](QObject* sender) {
            if (OnFormColumnsClose)
                OnFormColumnsClose(sender);
        });
    });
    connect(Spaltenzurcksetzen2, &QAction::triggered, this, [this] {
        try {
            ResetColumns();
        } catch (const std::exception& e) {
            ShowErrorMsg(ExceptionText(e));
        }
    });

    m_timer = new QTimer(this);
    m_timer->setSingleShot(true);
    // typeAhead restarts these two seconds with each key; only a pause as long as that begins a
    // new number.
    m_timer->setInterval(2000);
    connect(m_timer, &QTimer::timeout, this, [this] { m_keyString.clear(); });

    PanelDragColumn = new QWidget(vstProjekt);
    PanelDragColumn->setObjectName(QStringLiteral("PanelDragColumn"));
    PanelDragColumn->setAutoFillBackground(true);
    QPalette pal = PanelDragColumn->palette();
    pal.setColor(QPalette::Window, Qt::red);
    PanelDragColumn->setPalette(pal);
    PanelDragColumn->resize(4, 24);
    PanelDragColumn->hide();
    DragHint = new THint(this);
    DragHint->SetAlign(THintAlign::halRight);
    DragHint->SetDelay(0);

    vstProjekt->KeyHandler = [this](QKeyEvent* event) {
        const QString text = event->text();
        if (text.size() != 1 || !text[0].isPrint() || (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier)))
            return false;
        typeAhead(text);
        return true;
    };
    connect(vstProjekt, &QTreeView::expanded, this, [this] { m_closeOnClick = false; });
    connect(vstProjekt, &QTreeView::collapsed, this, [this] { m_closeOnClick = false; });
    // setModel replaces the selection model, so this connection has to come after it, and another
    // setModel would need it made again.
    connect(vstProjekt->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this] { m_closeOnClick = true; });
    connect(m_model, &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex& topLeft, const QModelIndex&, const QList<int>& roles) {
                // Reports only signals that name the check role, and only their first index, which
                // fits setCheck changing one row at a time.
                if (m_doOnChecked && OnChecked && roles.contains(Qt::CheckStateRole))
                    OnChecked(m_model->PtiFromIndex(topLeft), checkedAt(topLeft));
            });

    // A reload of the shared tree frees the nodes: let go of them first, refill afterwards.
    m_reloadKey = m_tree->AddReloadListener([this](bool before) {
        if (before) {
            m_model->Clear();
            m_popup->ClearMarks();
            return;
        }
        m_popup->SetSource(m_tree);
        if (!m_filled)
            return;
        try {
            TreeEinlesen();
        } catch (const std::exception&) {
            m_model->Clear();  // the one who reloads reports the error
        }
    });
    rebuildColumns();
}

TFrameWahlProjekt::~TFrameWahlProjekt()
{
    // The shared tree would otherwise go on calling a listener that holds this frame. The view
    // lets go of the model now because both are child objects, deleted by the base class only
    // after m_popup and the other members are gone.
    m_tree->RemoveReloadListener(m_reloadKey);
    vstProjekt->setModel(nullptr);
}

void TFrameWahlProjekt::rebuildColumns()
{
    m_header->SetVstHeaderColumns();
    m_header->AdjustLastHeaderCol();
    vstProjekt->setTreePosition(vstProjekt->header()->logicalIndex(0));
}

void TFrameWahlProjekt::SetMultiSelect(bool on)
{
    m_multiSelect = on;
    m_model->SetCheckable(on);
    vstProjekt->SetCheckSupport(on);
    vstProjekt->viewport()->update();
}

bool TFrameWahlProjekt::checkedAt(const QModelIndex& index) const
{
    return m_model->CheckedItems().contains(m_model->PtiFromIndex(index));
}

void TFrameWahlProjekt::setCheck(const QModelIndex& index, bool on)
{
    // An invalid index is skipped, so callers may pass the row of a project that is not shown. A
    // mark that already fits is not set again, which spares a needless change report. The mark
    // belongs to column 0, whatever column the index names.
    if (index.isValid() && checkedAt(index) != on)
        m_model->setData(index.siblingAtColumn(0), on ? Qt::Checked : Qt::Unchecked, Qt::CheckStateRole);
}

std::vector<QModelIndex> TFrameWahlProjekt::rowsInOrder() const
{
    std::vector<QModelIndex> rows;
    for (TPrjTreeItem* pti : m_model->ItemsInViewOrder())
        rows.push_back(m_model->IndexOfItem(pti));
    return rows;
}

void TFrameWahlProjekt::selectCollapsed(const QModelIndex& index)
{
    // scrollTo opens closed parents and collapse may close the row, and both signals clear
    // m_closeOnClick; a change of the current row sets it again, so that step comes last.
    vstProjekt->scrollTo(index, QAbstractItemView::EnsureVisible);
    vstProjekt->collapse(index);
    vstProjekt->setCurrentIndex(index);
}

void TFrameWahlProjekt::TreeEinlesen()
{
    QString filter = m_tree->GlobalFilter();
    // The brackets keep an "or" inside either part from reaching across the "and": A=1 with B=2 or
    // B=3 becomes (A=1) and (B=2 or B=3). A single part is used as it stands.
    if (!Filter.isEmpty())
        filter = filter.isEmpty() ? Filter : QLatin1Char('(') + filter + QStringLiteral(") and (") + Filter + QLatin1Char(')');
    if (FavWork) {
        const TFavWorkPrj* fav = FavWork;
        m_popup->OnIsFavorit = [fav](const QString& nr, bool& isFavorit) { isFavorit = fav->isFavorit(nr); };
    } else {
        m_popup->OnIsFavorit = nullptr;
    }
    m_popup->VirtualTreeEinlesenFilter(*m_model, ShowAbgeschl, filter, m_multiSelect);
    m_filled = true;
    if (!Index.isEmpty()) {
        QModelIndex found = m_model->FindTreeItemVst(Index, true);
        if (!found.isValid())
            found = m_model->FindTreeItemVst(Index, false);
        if (found.isValid())
            selectCollapsed(found);
    }
    applyChecks();
}

// A non-empty selected list wins over OnIsChecked and is applied in full: with 4 and 7 wanted,
// those rows are checked and every other shown row is cleared. An empty list means no list, not no
// marks; then OnIsChecked decides, and without it the marks stay as the fill left them.
void TFrameWahlProjekt::applyChecks()
{
    PrjFrameReportsOff off(m_doOnChecked);
    if (!m_selectedPrjList.isEmpty()) {
        const QSet<QString> wanted(m_selectedPrjList.cbegin(), m_selectedPrjList.cend());
        for (TPrjTreeItem* pti : m_model->ItemsInViewOrder())
            setCheck(m_model->IndexOfItem(pti), wanted.contains(pti->PrjNr()));
    } else if (OnIsChecked) {
        for (TPrjTreeItem* pti : m_model->ItemsInViewOrder()) {
            bool on = false;
            OnIsChecked(pti, on);
            setCheck(m_model->IndexOfItem(pti), on);
        }
    }
}

void TFrameWahlProjekt::Suchen(int SuchFeldItemIndex, const QString& EditSuchText,
                               const TProjektParam* SuchProjektParam, bool fSearchOnlyFromStart,
                               bool fAllwaysShowSubProj)
{
    // Earlier search terms go first, because only one of the three searches applies at a time. A
    // negative index stops right after that: the terms are empty, but the rows shown stay until
    // the next fill.
    m_popup->FilterPrjNr.clear();
    m_popup->FilterPrjBez.clear();
    m_popup->ParamFilterField.clear();
    m_popup->ParamFilterValue.clear();
    if (SuchFeldItemIndex < 0)
        return;
    if (SuchFeldItemIndex == 0) {
        m_popup->FilterPrjNr = EditSuchText;
    } else if (SuchFeldItemIndex == 1) {
        m_popup->FilterPrjBez = EditSuchText;
    } else if (SuchProjektParam) {
        m_popup->ParamFilterField = SuchProjektParam->FieldName();
        m_popup->ParamFilterValue = EditSuchText;
    }
    m_popup->SearchOnlyFromStart = fSearchOnlyFromStart;
    m_popup->AllwaysShowSubProj = fAllwaysShowSubProj;
    m_popup->SetFirstMatch(false);
    // Check marks survive the refill for the projects still shown.
    const QSet<TPrjTreeItem*> checked = m_model->CheckedItems();
    m_popup->VirtualTreeEinlesen(*m_model, ShowAbgeschl, m_multiSelect);
    {
        PrjFrameReportsOff off(m_doOnChecked);
        for (TPrjTreeItem* pti : checked)
            setCheck(m_model->IndexOfItem(pti), true);
    }
    if (m_model->rowCount() == 0)
        return;
    QModelIndex first = m_popup->FirstMatch() ? m_model->IndexOfItem(m_popup->FirstMatch()) : QModelIndex();
    if (!first.isValid())
        first = m_model->index(0, 0);
    vstProjekt->expand(first);
    vstProjekt->scrollTo(first);
    vstProjekt->setCurrentIndex(first);
}

void TFrameWahlProjekt::SuchenKeyUp(int Key)
{
    vstProjekt->setFocus();
    for (int i = 0; i < 2; ++i) {
        // postEvent takes ownership of the events and deletes them, so they have to come from new.
        // They are handled only after control is back in the event loop.
        QApplication::postEvent(vstProjekt, new QKeyEvent(QEvent::KeyPress, Key, Qt::NoModifier));
        QApplication::postEvent(vstProjekt, new QKeyEvent(QEvent::KeyRelease, Key, Qt::NoModifier));
    }
}

// Searches for a number that starts with all keys typed so far: 1 and then 2 looks for 12. Without
// a hit the selection stays, yet the key is kept, and further keys extend it until the timer
// empties the string.
void TFrameWahlProjekt::typeAhead(const QString& text)
{
    m_keyString += text;
    const QModelIndex found = m_model->FindTreeItemVst(m_keyString, false);
    if (found.isValid())
        selectCollapsed(found);
    m_timer->start();
}

// Sets rows with everything below them. Two nodes under the same parent bound a range in either
// order, so rows 5 and 2 cover 2 to 5; with a node absent or of another parent the whole tree is
// set. Reports stay on here, unlike in CheckPrj, so OnChecked can hear of each row that changes.
void TFrameWahlProjekt::CheckAll(bool Checked, const QModelIndex& VonNode, const QModelIndex& BisNode)
{
    std::function<void(const QModelIndex&)> setTree = [&](const QModelIndex& index) {
        setCheck(index, Checked);
        for (int r = 0; r < m_model->rowCount(index); ++r)
            setTree(m_model->index(r, 0, index));
    };
    if (VonNode.isValid() && BisNode.isValid() && VonNode.parent() == BisNode.parent()) {
        const QModelIndex parent = VonNode.parent();
        const int from = qMin(VonNode.row(), BisNode.row());
        const int to = qMax(VonNode.row(), BisNode.row());
        for (int r = from; r <= to; ++r)
            setTree(m_model->index(r, 0, parent));
        return;
    }
    for (int r = 0; r < m_model->rowCount(); ++r)
        setTree(m_model->index(r, 0));
}

void TFrameWahlProjekt::CheckPrj(const QString& Prj, bool Checked)
{
    const QModelIndex found = m_model->FindTreeItemVst(Prj, true);
    if (!found.isValid())
        return;
    PrjFrameReportsOff off(m_doOnChecked);
    setCheck(found, Checked);
}

QModelIndex TFrameWahlProjekt::GetFirstSelected() const { return GetNextSelected(QModelIndex()); }

// Looks for Node in tree order and returns the next chosen row behind it; an invalid Node starts
// at the top. A Node no longer shown is never met, so the result is invalid, just as at the end.
// Each call gathers the rows anew, which makes a walk over a large tree costly.
QModelIndex TFrameWahlProjekt::GetNextSelected(const QModelIndex& Node) const
{
    bool after = !Node.isValid();
    for (const QModelIndex& i : rowsInOrder()) {
        if (!after) {
            after = i == Node.siblingAtColumn(0);
            continue;
        }
        if (m_multiSelect ? checkedAt(i) : vstProjekt->selectionModel()->isRowSelected(i.row(), i.parent()))
            return i;
    }
    return {};
}

int TFrameWahlProjekt::CheckCount() const
{
    if (m_multiSelect)
        return int(m_model->CheckedItems().size());
    return int(vstProjekt->selectionModel()->selectedRows().size());
}

TPrjTreeItem* TFrameWahlProjekt::PtiFromNode(const QModelIndex& Node) const { return m_model->PtiFromIndex(Node); }

// Reads the marks in the model, not the list from SetSelectedPrj, which has no effect until
// TreeEinlesen applies it. The walk over the rows gives the order, which the set of checked items
// lacks.
QString TFrameWahlProjekt::SelectedPrj() const
{
    QStringList numbers;
    const QSet<TPrjTreeItem*> checked = m_model->CheckedItems();
    for (TPrjTreeItem* pti : m_model->ItemsInViewOrder())
        if (checked.contains(pti))
            numbers << pti->PrjNr();
    return TreeGridJoinPrjList(numbers);
}

void TFrameWahlProjekt::SetSelectedPrj(const QString& text) { m_selectedPrjList = TreeGridSplitPrjList(text); }

// Compares each shown row with what OnIsChecked says: a project it calls checked that is now clear
// goes in as false, one that agrees is left out. Without the callback the list stays empty.
void TFrameWahlProjekt::FillChangedList()
{
    m_changedList.clear();
    if (!OnIsChecked)
        return;
    const QSet<TPrjTreeItem*> checked = m_model->CheckedItems();
    for (TPrjTreeItem* pti : m_model->ItemsInViewOrder()) {
        bool was = false;
        OnIsChecked(pti, was);
        const bool now = checked.contains(pti);
        if (now != was)
            m_changedList.insert(pti->PrjNr(), now);
    }
}

void TFrameWahlProjekt::EnableOnResize(bool doResize)
{
    m_resizeEnabled = doResize;
    if (doResize)
        m_header->AdjustLastHeaderCol();
}

void TFrameWahlProjekt::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (m_resizeEnabled)
        m_header->AdjustLastHeaderCol();
}

void TFrameWahlProjekt::SaveColumns()
{
    if (ColumnsChanged)
        m_tree->ColumnDefs().SaveToFile();
}

void TFrameWahlProjekt::GroesseSpeichern2(TExtIniFile& ini, const QString& Section) const
{
    // GroesseLesen2 reads up to the first gap, so old entries go first: after five columns and now
    // three, Col4 and Col5 would otherwise be read again. An entry is width, blank and caption,
    // such as 120 Name.
    for (int n = 1; ini.ValueExists(Section, QStringLiteral("Col%1").arg(n)); ++n)
        ini.DeleteValue(Section, QStringLiteral("Col%1").arg(n));
    const QHeaderView* header = vstProjekt->header();
    for (int i = 0; i < header->count(); ++i)
        ini.WriteString(Section, QStringLiteral("Col%1").arg(i + 1),
                        QStringLiteral("%1 %2").arg(header->sectionSize(i))
                            .arg(m_model->headerData(i, Qt::Horizontal).toString()));
}

void TFrameWahlProjekt::GroesseLesen2(TExtIniFile& ini, const QString& Section)
{
    QHeaderView* header = vstProjekt->header();
    for (int n = 1; ini.ValueExists(Section, QStringLiteral("Col%1").arg(n)); ++n) {
        const QString value = ini.ReadString(Section, QStringLiteral("Col%1").arg(n), QString());
        // Only the first blank divides, so captions may hold blanks: 80 Start Datum gives 80 and
        // Start Datum. Columns are found by caption, so widths survive a changed order; an entry
        // without a number in front or with an unknown caption is passed over.
        const qsizetype blank = value.indexOf(QLatin1Char(' '));
        bool ok = false;
        const int width = value.left(blank < 0 ? value.size() : blank).toInt(&ok);
        const QString caption = blank < 0 ? QString() : value.mid(blank + 1).trimmed();
        if (!ok)
            continue;
        for (int i = 0; i < header->count(); ++i)
            if (m_model->headerData(i, Qt::Horizontal).toString() == caption) {
                header->resizeSection(i, width);
                break;
            }
    }
}

int TFrameWahlProjekt::DropPosition(int x) const
{
    const QHeaderView* header = vstProjekt->header();
    QList<int> widths;
    // Widths in the order seen on screen, not the logical one. Adding the scroll offset turns x
    // into a place in the whole header: x 30 with 50 scrolled off is 80.
    for (int v = 0; v < header->count(); ++v)
        widths << header->sectionSize(header->logicalIndex(v));
    return TreeGridColumnDropPosition(x + header->offset(), widths);
}

void TFrameWahlProjekt::InsertColumn(int ID, int NewPosition)
{
    // The definition has to be shown before the reload that fetches its values, and the header
    // rebuilt before the rows return. An exception leaves before ColumnsChanged is set; the drop
    // handler turns it into a message.
    m_tree->ColumnDefs().ShowColumn(ID, NewPosition);
    ShowActionFailure(m_tree->LoadFromDB(true));
    rebuildColumns();
    TreeEinlesen();
    ColumnsChanged = true;
}

void TFrameWahlProjekt::ResetColumns()
{
    m_tree->ColumnDefs().ReadFromFile(true);
    ShowActionFailure(m_tree->LoadFromDB(true));
    rebuildColumns();
    TreeEinlesen();
    ColumnsChanged = true;
}

void TFrameWahlProjekt::showHeaderMenu(const QPoint& pos)
{
    if (m_headerPopupEnabled)
        PrjPopup->popup(vstProjekt->header()->mapToGlobal(pos));
}

bool TFrameWahlProjekt::eventFilter(QObject* watched, QEvent* event)
{
    QHeaderView* header = vstProjekt->header();
    if (watched != header->viewport())
        return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        auto* e = static_cast<QDragMoveEvent*>(event);
        TSelectColumnDragObject column;
        if (!SelectColumnFromMimeData(e->mimeData(), column)) {
            PanelDragColumn->hide();
            e->ignore();
            return true;
        }
        // Uses the same DropPosition as the drop, so the marker shows where the column will land.
        const int x = e->position().toPoint().x();
        const int position = DropPosition(x);
        QList<int> widths;
        for (int v = 0; v < header->count(); ++v)
            widths << header->sectionSize(header->logicalIndex(v));
        // The offset that DropPosition added is taken off again, then the point is carried over to
        // the tree, the marker's parent.
        const QPoint left = header->viewport()->mapTo(vstProjekt, QPoint(TreeGridColumnLeft(position, widths) - header->offset(), 0));
        PanelDragColumn->move(left);
        PanelDragColumn->show();
        PanelDragColumn->raise();
        DragHint->SetText(column.DisplayName);
        DragHint->SetPoint(header->viewport()->mapToGlobal(e->position().toPoint() + QPoint(0, 10)));
        DragHint->ShowHint();
        e->acceptProposedAction();
        return true;
    }
    case QEvent::DragLeave:
        PanelDragColumn->hide();
        DragHint->HideHint();
        return true;
    case QEvent::Drop: {
        auto* e = static_cast<QDropEvent*>(event);
        PanelDragColumn->hide();
        DragHint->HideHint();
        TSelectColumnDragObject column;
        if (!SelectColumnFromMimeData(e->mimeData(), column))
            return true;
        // Qt's event handling must not see an exception, so a failed insertion ends in a message
        // and the drop still counts as accepted.
        try {
            InsertColumn(column.ID, DropPosition(e->position().toPoint().x()));
        } catch (const std::exception& ex) {
            ShowErrorMsg(ExceptionText(ex));
        }
        e->acceptProposedAction();
        return true;
    }
    default:
        return QWidget::eventFilter(watched, event);
    }
}

void TFrameWahlProjekt::SetOnRowLeftClick(std::function<void()> fn)
{
    // Each call adds a further handler and does not replace the earlier one.
    new TPickerMouseUp(
        vstProjekt->viewport(),
        [this, fn = std::move(fn)](QMouseEvent* e) {
            if (e->button() != Qt::LeftButton || !fn)
                return;
            // The event is gone when the timer fires, so its position is copied. The timer is tied
            // to this frame and does not fire once that is destroyed.
            const QPoint pos = e->position().toPoint();
            // Decided once the view has handled the click: an expand click clears CloseOnClick.
            QTimer::singleShot(0, this, [this, pos, fn] {
                if (vstProjekt->indexAt(pos).isValid())
                    fn();
            });
        },
        false);
}

void TFrameWahlProjekt::SetTreeAccessibleName(const QString& name) { vstProjekt->setAccessibleName(name); }
