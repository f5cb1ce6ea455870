/*
 * Joins a tree view, a model and an item tree into an editable grid. The frame owns the items and
 * the model's rows point at them, so items may be freed only after the model has let go of them.
 * Changes to the rows are made in the item tree first, and FillGrid then rebuilds the model from
 * it; model indexes taken before that are stale, item pointers are not unless the item was
 * deleted. Cell texts and edits come from the model through callbacks into virtual methods. The
 * popup button floats above the view and is placed again whenever the current cell may have moved.
 */
#include "FrameGridCustom.h"

#include "ExtIniFile.h"
#include "MyVirtualStringTree.h"
#include "PopFormButton.h"
#include "PopUpForm.h"
#include "TreeGridRules.h"
#include "VstGridModel.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QScrollBar>
#include <QSet>
#include <QVBoxLayout>

TFrameGridCustom::TFrameGridCustom(QWidget* parent) : QWidget(parent)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    vst = new TMyVirtualStringTree(this);
    vst->setObjectName(QStringLiteral("vst"));
    vst->setAccessibleName(QStringLiteral("Liste"));
    layout->addWidget(vst);
    m_model = new TVstGridModel(this);
    // The callbacks go through this to virtual methods, so a subclass's overrides are used
    // although the base constructor installs them.
    m_model->CellText = [this](const TVstGridDataCustom* item, int column) { return CellText(item, column); };
    m_model->CanEdit = [this](const TVstGridDataCustom* item, int column) { return CanEdit(item, column); };
    m_model->NewText = [this](TVstGridDataCustom* item, int column, const QString& text) {
        NewText(item, column, text);
    };
    vst->setModel(m_model);
    vst->setItemDelegate(new TMyStringEditLink(m_editKey, vst));
    vst->setSelectionBehavior(QAbstractItemView::SelectItems);
    vst->setSelectionMode(QAbstractItemView::SingleSelection);
    vst->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);
    vst->header()->setStretchLastSection(false);
    vst->header()->setSectionsMovable(true);
    // The view asks this before focusing a cell, and KeyPress uses the same rule to skip rows when
    // Enter moves down.
    vst->FocusAllowed = [this](const QModelIndex& index) {
        return TreeGridFocusAllowed(index.column(), vst->selectionBehavior() == QAbstractItemView::SelectRows,
                                    AllowHeaderEditing, m_model->ItemFromIndex(index));
    };
    vst->KeyHandler = [this](QKeyEvent* event) { return KeyPress(event); };
    connect(m_model, &TVstGridModel::Checked, this, [this](const QModelIndex& index, bool on) { Checked(index, on); });

    PopFormButton = new TPopFormButton(this);
    PopFormButton->setObjectName(QStringLiteral("PopFormButton"));
    PopFormButton->setAccessibleName(QStringLiteral("Auswahl öffnen"));
    PopFormButton->SetShowDropdownArrow(true);
    PopFormButton->resize(17, 20);
    PopFormButton->hide();

    PopupMenuEdit = new QMenu(this);
    Bearbeiten1 = PopupMenuEdit->addAction(QStringLiteral("Bearbeiten"));
    Lschen1 = PopupMenuEdit->addAction(QStringLiteral("Löschen"));
    connect(Bearbeiten1, &QAction::triggered, this, [this] {
        const QModelIndex cur = vst->currentIndex();
        // The column is the one showContextMenu remembered, the row is the current one; -1 means
        // no menu has been opened on a cell yet.
        if (m_popupColumn >= 0 && cur.isValid())
            vst->edit(cur.siblingAtColumn(m_popupColumn));
    });
    connect(Lschen1, &QAction::triggered, this, [this] { DeleteRecord(); });
    vst->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(vst, &QWidget::customContextMenuRequested, this, &TFrameGridCustom::showContextMenu);

    // setModel gives the view a new selection model, so this connection has to come after it. The
    // button is a child of the frame, not of the viewport, and does not scroll along; that is why
    // scrolling and column resizing place it again too.
    connect(vst->selectionModel(), &QItemSelectionModel::currentChanged, this, [this] { UpdatePopupButton(); });
    connect(vst->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { UpdatePopupButton(); });
    connect(vst->horizontalScrollBar(), &QScrollBar::valueChanged, this, [this] { UpdatePopupButton(); });
    connect(vst->header(), &QHeaderView::sectionResized, this, [this] { UpdatePopupButton(); });
    connect(vst, &QTreeView::collapsed, this, [this] {
        PopFormButton->hide();
        m_popUpNode = nullptr;
    });
    // Virtual calls do not reach subclasses during construction, so this root is a plain base
    // item. A subclass with its own item class calls ResetDataList again from its constructor.
    ResetDataList();
}

TFrameGridCustom::~TFrameGridCustom()
{
    // The model points into the item tree; it goes first.
    vst->setModel(nullptr);
}

void TFrameGridCustom::ResetDataList()
{
    // Assigning the new root frees the old tree, so the model's rows and m_popUpNode are dropped
    // first.
    m_model->Clear();
    m_popUpNode = nullptr;
    m_dataList = CreateItem();
    m_dataList->Id = -1;
}

std::unique_ptr<TVstGridDataCustom> TFrameGridCustom::CreateItem() { return std::make_unique<TVstGridDataCustom>(); }

bool TFrameGridCustom::PopupVisibleInColumn(int Column)
{
    // With no handler set, or one that leaves the flag alone, no column shows the button.
    bool visible = false;
    if (OnPopupVisibleInColumn)
        OnPopupVisibleInColumn(Column, visible);
    return visible;
}

QString TFrameGridCustom::CellText(const TVstGridDataCustom*, int) const { return QString(); }

bool TFrameGridCustom::CanEdit(const TVstGridDataCustom*, int) const { return true; }

void TFrameGridCustom::NewText(TVstGridDataCustom*, int, const QString&) {}

void TFrameGridCustom::Checked(const QModelIndex&, bool) {}

void TFrameGridCustom::SetCheckType(bool checkBoxes)
{
    m_checkType = checkBoxes;
    m_model->SetCheckable(checkBoxes);
    vst->SetCheckSupport(checkBoxes);
}

void TFrameGridCustom::SetColumns(const QStringList& captions, const QList<int>& widths)
{
    m_model->SetCaptions(captions);
    // Surplus widths are ignored, and columns without a given width keep theirs.
    for (int i = 0; i < int(widths.size()) && i < int(captions.size()); ++i)
        vst->header()->resizeSection(i, widths[i]);
}

void TFrameGridCustom::FillDataList()
{
    // Fills just the item tree; the rows appear with the next FillGrid.
    if (OnFillDataList)
        OnFillDataList(m_dataList.get());
}

void TFrameGridCustom::FillGrid()
{
    // The current row survives the refill when its item is still there.
    const QModelIndex cur = vst->currentIndex();
    // The item and the column number are taken before Fill because the index does not outlast it;
    // the item is looked up again afterwards.
    const TVstGridDataCustom* current = m_model->ItemFromIndex(cur);
    const int column = cur.isValid() ? cur.column() : 1;
    m_popUpNode = nullptr;
    PopFormButton->hide();
    m_model->Fill(m_dataList.get());
    if (current && m_model->IndexOfItem(current).isValid())
        selectAfterFill(current, column);
}

void TFrameGridCustom::selectAfterFill(const TVstGridDataCustom* item, int column)
{
    // The column is clamped to the existing ones: with three columns, 5 becomes 2, and the -1 of
    // an invalid index becomes 0.
    const QModelIndex index = m_model->IndexOfItem(item, qBound(0, column, m_model->columnCount() - 1));
    if (!index.isValid())
        return;
    vst->scrollTo(index);
    vst->setCurrentIndex(index);
}

void TFrameGridCustom::ExpandAll() { vst->expandAll(); }

void TFrameGridCustom::CollapseAll() { vst->collapseAll(); }

TVstGridDataCustom* TFrameGridCustom::FindRecByID(int Id) const { return TreeGridFindById(*m_dataList, Id); }

TVstGridDataCustom* TFrameGridCustom::FindRecByIndex(const QString& Index) const
{
    return TreeGridFindByIndex(*m_dataList, Index);
}

void TFrameGridCustom::ScrollToIndex(const QString& Index, bool Complete)
{
    const std::vector<const TVstGridDataCustom*> items = m_model->ItemsInViewOrder();
    const int match = TreeGridMatchIndex(items, Index, Complete);
    if (match < 0)
        return;
    const TVstGridDataCustom* found = items[size_t(match)];
    // Scrolling goes to the first row that has the match's Id, while the match itself becomes the
    // current row.
    for (const TVstGridDataCustom* i : items)
        if (i->Id == found->Id) {
            vst->scrollTo(m_model->IndexOfItem(i));
            break;
        }
    const QModelIndex cur = vst->currentIndex();
    vst->setCurrentIndex(m_model->IndexOfItem(found, cur.isValid() ? cur.column() : 1));
}

TVstGridDataCustom* TFrameGridCustom::FindClickedRecord(int X, int Y) const
{
    return m_model->ItemFromIndex(vst->indexAt(QPoint(X, Y)));
}

TVstGridDataCustom* TFrameGridCustom::FindSelectedRecord() const
{
    const QModelIndex cur = vst->currentIndex();
    // The current cell wins if it is selected; otherwise the first selected cell decides, and with
    // no selection the result is null.
    if (cur.isValid() && vst->selectionModel()->isSelected(cur))
        return m_model->ItemFromIndex(cur);
    const QModelIndexList selected = vst->selectionModel()->selectedIndexes();
    return selected.isEmpty() ? nullptr : m_model->ItemFromIndex(selected.first());
}

void TFrameGridCustom::SetSelectedRecord(const TVstGridDataCustom* item)
{
    if (!item)
        return;
    // Compares Ids, not pointers, so an item from outside the present tree can still find its row.
    // The first match in view order is taken.
    for (const TVstGridDataCustom* i : m_model->ItemsInViewOrder())
        if (i->Id == item->Id) {
            const QModelIndex cur = vst->currentIndex();
            selectAfterFill(i, cur.isValid() ? cur.column() : 1);
            return;
        }
}

TVstGridDataCustom* TFrameGridCustom::GetFirst() const
{
    return static_cast<TVstGridDataCustom*>(m_dataList->GetFirstChild());
}

TVstGridDataCustom* TFrameGridCustom::AddItem()
{
    auto item = CreateItem();
    item->Id = -1;
    TVstGridDataCustom* added = TreeGridAddItem(*m_dataList, FindSelectedRecord(), std::move(item));
    // The new item has no row until the refill, so scrolling to it has to wait. FillGrid restores
    // the previous current row; the added one is returned but not selected.
    FillGrid();
    if (added)
        vst->scrollTo(m_model->IndexOfItem(added));
    return added;
}

TVstGridDataCustom* TFrameGridCustom::InsertItem()
{
    auto item = CreateItem();
    item->Id = -1;
    TVstGridDataCustom* added = TreeGridInsertItem(*m_dataList, FindSelectedRecord(), std::move(item));
    FillGrid();
    return added;
}

TVstGridDataCustom* TFrameGridCustom::InsertHeader()
{
    auto item = CreateItem();
    item->Id = -1;
    TVstGridDataCustom* added = TreeGridInsertHeader(*m_dataList, FindSelectedRecord(), std::move(item));
    FillGrid();
    return added;
}

bool TFrameGridCustom::DeleteRecord()
{
    // The record is read before Clear, which empties the rows the selection refers to. The order
    // after that is fixed too: detach the rows, free the item, rebuild.
    TVstGridDataCustom* selected = FindSelectedRecord();
    if (!selected)
        return false;
    m_popUpNode = nullptr;
    m_model->Clear();  // no row may point at the freed items
    selected->DeleteFromParent();
    FillGrid();
    return true;
}

void TFrameGridCustom::MoveUpDown(bool Up)
{
    TVstGridDataCustom* selected = FindSelectedRecord();
    if (!selected)
        return;
    // The column is noted before the refill. Moving keeps the item object alive, so the same
    // pointer finds its new row; when the move is refused, nothing is rebuilt.
    const int column = vst->currentIndex().column();
    if (!TreeGridMoveUpDown(selected, Up))
        return;
    FillGrid();
    selectAfterFill(selected, column);
}

int TFrameGridCustom::GetCheckCount() const { return m_model->CheckCount(); }

int TFrameGridCustom::GetSelectedCount() const
{
    // Selection is by cell, so each index is reduced to column 0 of its row: three selected cells
    // in one row count as 1.
    QSet<QModelIndex> rows;
    for (const QModelIndex& i : vst->selectionModel()->selectedIndexes())
        rows.insert(i.siblingAtColumn(0));
    return int(rows.size());
}

void TFrameGridCustom::SaveColumns(const QString& WindowName, TExtIniFile& ini) const
{
    // The number is the logical column, so a width stays with its column when the user has dragged
    // it elsewhere. The order of the columns is not stored.
    for (int i = 0; i < vst->header()->count(); ++i)
        ini.WriteInteger(WindowName, QStringLiteral("Col%1").arg(i), vst->header()->sectionSize(i));
}

void TFrameGridCustom::LoadColumns(const QString& WindowName, TExtIniFile& ini)
{
    // The present width is the default, so a column without a stored value keeps its size.
    for (int i = 0; i < vst->header()->count(); ++i)
        vst->header()->resizeSection(
            i, ini.ReadInteger(WindowName, QStringLiteral("Col%1").arg(i), vst->header()->sectionSize(i)));
}

bool TFrameGridCustom::KeyPress(QKeyEvent* event)
{
    // While an editor is open its keys, Enter included, are not handled here.
    if (vst->IsEditing())
        return false;
    const QModelIndex cur = vst->currentIndex();
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        if (!cur.isValid())
            return true;
        const int last = m_model->columnCount() - 1;
        // Enter goes right cell by cell, then to column 1 of the next row that allows focus. With
        // three columns: column 1, column 2, then column 1 further down.
        if (cur.column() < last) {
            vst->setCurrentIndex(cur.siblingAtColumn(cur.column() + 1));
            return true;
        }
        QModelIndex next = vst->indexBelow(cur.siblingAtColumn(0));
        while (next.isValid() && !vst->FocusAllowed(next.siblingAtColumn(1)))
            next = vst->indexBelow(next);
        if (!next.isValid()) {
            if (!AddItem())
                return true;
            // AddItem refilled the model, so earlier indexes are useless. The walk from the top
            // ends on the last visible row, as indexBelow does not enter collapsed groups.
            for (QModelIndex i = m_model->index(0, 0); i.isValid(); i = vst->indexBelow(i))
                next = i;
        }
        if (next.isValid()) {
            vst->scrollTo(next);
            // In a grid with one column last is 0, so the focus goes to column 0.
            vst->setCurrentIndex(next.siblingAtColumn(qMin(1, last)));
        }
        return true;
    }
    const QString text = event->text();
    // Keys without a single character, such as the arrows, and combinations with Ctrl or Alt are
    // left to the view.
    if (text.size() != 1 || !cur.isValid() || (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier)))
        return false;
    const QChar c = text[0];
    if (!TreeGridIsEditKey(c) || !c.isPrint() || !(m_model->flags(cur) & Qt::ItemIsEditable))
        return false;
    // The key is set just for the duration of edit(), so an edit started by double click or the
    // edit key finds it empty and does not begin with a stray character.
    m_editKey = text;
    vst->edit(cur);
    m_editKey.clear();
    // The view selects all of a new line editor's text after the delegate wrote the key into
    // it; undone here, before the next key of a fast burst arrives, so it adds to the key.
    QWidget* editor = vst->indexWidget(cur);
    // A composite editor hands its focus to an inner widget; following the proxies leads to the
    // line edit that receives the typing.
    while (editor && editor->focusProxy())
        editor = editor->focusProxy();
    // Moving to the end without marking drops the selection: typing "a" then "b" gives "ab", where
    // a selected "a" would be replaced by "b". An unmodified editor keeps its selection.
    if (auto* line = qobject_cast<QLineEdit*>(editor); line && line->isModified())
        line->end(false);
    return true;
}

void TFrameGridCustom::showContextMenu(const QPoint& pos)
{
    const QModelIndex index = vst->indexAt(pos);
    if (!PopupEnabled || !index.isValid())
        return;
    m_popupColumn = index.column();
    // Both menu actions work on the current or selected row, so the clicked cell is made current
    // before the menu opens.
    vst->setCurrentIndex(index);
    PopupMenuEdit->popup(vst->viewport()->mapToGlobal(pos));
}

void TFrameGridCustom::UpdatePopupButton()
{
    const QModelIndex cur = vst->currentIndex();
    if (!cur.isValid() || !PopupVisibleInColumn(cur.column())) {
        PopFormButton->hide();
        m_popUpNode = nullptr;
        return;
    }
    const QRect cell = vst->visualRect(cur);
    const QPoint topRight = vst->viewport()->mapTo(this, cell.topRight());
    // topRight() is the last pixel inside the cell, hence the + 1. With a right edge at 99 and a
    // button 17 wide, the button starts at 83 and ends at 99. One pixel stays free above and
    // below, so a cell 20 high gives a height of 18; qMax keeps very low rows from giving zero or
    // less.
    const QRect button(topRight.x() + 1 - PopFormButton->width(), topRight.y() + 1, PopFormButton->width(),
                       qMax(1, cell.height() - 2));
    const QRect area(vst->viewport()->mapTo(this, QPoint(0, 0)), vst->viewport()->size());
    // The viewport does not clip the button, so one that is even partly scrolled out would lie
    // over the header or a scroll bar; it is hidden instead.
    if (!area.contains(button)) {
        PopFormButton->hide();
        m_popUpNode = nullptr;
        return;
    }
    // m_popUpNode is set when the button is shown and cleared wherever it is hidden, so
    // PopUpNode() can be used to tell the button's row.
    m_popUpNode = m_model->ItemFromIndex(cur);
    PopFormButton->setGeometry(button);
    PopFormButton->show();
    PopFormButton->raise();
}

void TFrameGridCustom::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // A new size moves the viewport's edges, which can bring the current cell into view or cut it
    // off.
    UpdatePopupButton();
}
