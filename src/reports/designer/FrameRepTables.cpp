/*
 * Shows the tables of a TReportSQL in a grid and edits their joins. Grid row r stands for table r
 * - 1, with row 0 as the header. A table is chosen through the picker and tableChosen; joins and
 * link fields go through the combo boxes of the delegate, which get their entries from cellChoices
 * and report back to cellChosen. Both paths change the report first and then refill the row from
 * it, so the cells are never the source of data. The picker button and the link drawing float over
 * the viewport and must be placed again whenever the grid scrolls or changes size.
 */
#include "FrameRepTables.h"

#include "AllParams.h"
#include "DmTables.h"
#include "FixedPopUpForms.h"
#include "PopFormButton.h"
#include "ProjektParam.h"
#include "ReportDesignRules.h"
#include "ReportSQLWork.h"
#include "StringgridExt.h"
#include "TableList.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

#include <cmath>

namespace {

using namespace ReportTablesGrid;

// Sizes are given for 96 dpi and rounded: 22 pixels stay 22 there and become 33 at 144 dpi.
int repTablesScaled(const QWidget* w, int px) { return int(std::lround(px * w->logicalDpiX() / 96.0)); }

// A table's visible fields, then its parameters: {display name, field name}.
QList<QPair<QString, QString>> repTablesLinkFields(const TTableItem* item)
{
    // The order of this list matters: cellChoices shows the first half of each pair, and
    // cellChosen builds the list again and picks the field name by the index of the chosen entry.
    QList<QPair<QString, QString>> out;
    if (!item || !item->Table)
        return out;
    for (const TdmField& f : item->Table->Fields())
        if (f.Visible)
            out.append({f.DisplayName(), f.FieldName});
    if (const TProjektParamList* list = AllParams() ? AllParams()->FindParamsByMasterName(item->Name) : nullptr)
        for (int i = 0; i < list->Count(); ++i)
            out.append({list->Items(i)->DisplayName(), list->Items(i)->FieldName()});
    return out;
}

// The drawing of the joins over the grid's link column; clicks pass through to the grid.
class TRepTablesLinkBox final : public QWidget {
public:
    TRepTablesLinkBox(QWidget* parent, std::function<void()> paint) : QWidget(parent), m_paint(std::move(paint))
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent*) override { m_paint(); }

private:
    std::function<void()> m_paint;
};

}  // namespace

// The lists of the join column and the two link field columns; the other columns have no
// cell editor (the table is chosen through the picker).
class TRepTablesCellDelegate final : public QStyledItemDelegate {
public:
    explicit TRepTablesCellDelegate(TFrameReportTables* frame) : QStyledItemDelegate(frame), m_frame(frame) {}

    // Returning no editor makes the cell uneditable. That covers fixed rows, rows without a table
    // yet and link fields for which there is nothing to offer.
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& index) const override
    {
        const QStringList items = m_frame->cellChoices(index.row(), index.column());
        if (items.isEmpty())
            return nullptr;
        auto* combo = new QComboBox(parent);
        // Indexed by the distance from ColJoin, so the join column and the two field columns must
        // stay next to each other in this order. Other columns do not get here, as their list of
        // choices is empty.
        static const char* const names[] = {"cbJoinTable", "cbLinkSelf", "cbLinkJoin"};
        static const char* const captions[] = {"verknüpft mit", "Feld aus Tabelle", "Feld aus Verknüpfung"};
        combo->setObjectName(QLatin1String(names[index.column() - ColJoin]));
        combo->setAccessibleName(QString::fromUtf8(captions[index.column() - ColJoin]));
        combo->setMaxVisibleItems(16);
        combo->addItems(items);
        // Commits and closes as soon as an entry is picked, so the choice takes effect without
        // leaving the cell. The casts are needed because createEditor is const while the signals
        // are not.
        QObject::connect(combo, &QComboBox::activated, this, [this, combo] {
            Q_EMIT const_cast<TRepTablesCellDelegate*>(this)->commitData(combo);
            Q_EMIT const_cast<TRepTablesCellDelegate*>(this)->closeEditor(combo, NoHint);
        });
        return combo;
    }
    void setEditorData(QWidget* editor, const QModelIndex& index) const override
    {
        auto* combo = static_cast<QComboBox*>(editor);
        // Text missing from the list gives index -1 and an empty combo box; setModelData then
        // writes nothing until an entry is picked.
        combo->setCurrentIndex(combo->findText(index.data().toString()));
    }
    // Hands over the index, not the text, so two entries with the same display name stay distinct.
    // The model is not written here; cellChosen changes the report and refills the row.
    void setModelData(QWidget* editor, QAbstractItemModel*, const QModelIndex& index) const override
    {
        const int i = static_cast<QComboBox*>(editor)->currentIndex();
        if (i >= 0)
            m_frame->cellChosen(index.row(), index.column(), i);
    }
    void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option, const QModelIndex&) const override
    {
        editor->setGeometry(option.rect);
    }
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        // Called without an index, itemDelegate() returns the grid's general delegate and not this
        // column delegate, so there is no recursion and these columns look like the others.
        m_frame->xgTables->itemDelegate()->paint(painter, option, index);
    }

private:
    TFrameReportTables* m_frame;
};

TFrameReportTables::TFrameReportTables(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("FrameReportTables"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);

    xgTables = new TStringgridExt(6, 2, true, this);
    xgTables->setObjectName(QStringLiteral("xgTables"));
    xgTables->setAccessibleName(QStringLiteral("Tabellen"));
    xgTables->SetFixed(1, 1);
    const int widths[] = {22, 140, 32, 140, 120, 150};
    const char* const titles[] = {"", "Tabelle", "", "verknüpft mit", "Feld aus Tabelle", "Feld aus Verknüpfung"};
    for (int c = 0; c < 6; ++c) {
        xgTables->setColumnWidth(c, repTablesScaled(this, widths[c]));
        xgTables->SetCells(c, 0, QString::fromUtf8(titles[c]));
    }
    // A view does not take ownership of its delegates; the frame passed in becomes their parent
    // and deletes them.
    for (int c = ColTable; c <= ColJoinField; ++c)
        xgTables->setItemDelegateForColumn(c, new TRepTablesCellDelegate(this));
    xgTables->verticalHeader()->setDefaultSectionSize(repTablesScaled(this, 21));
    // Reads fDisabledRows at painting time, so a change of that number needs a repaint and no new
    // handler.
    xgTables->OnGetBackgroundColor = [this](TStringgridExt*, int col, int row, QColor& color) {
        if (IsFixedCell(row, col, fDisabledRows))
            color = QColor(212, 208, 200);
    };
    layout->addWidget(xgTables, 1);
    setNumber(1);

    auto* buttons = new QVBoxLayout;
    btnAddTable = new QPushButton(QStringLiteral("Tabelle hinzufügen"), this);
    btnAddTable->setObjectName(QStringLiteral("btnAddTable"));
    btnAddTable->setAccessibleName(btnAddTable->text());
    btnDelTable = new QPushButton(QStringLiteral("letzte Tabelle entfernen"), this);
    btnDelTable->setObjectName(QStringLiteral("btnDelTable"));
    btnDelTable->setAccessibleName(btnDelTable->text());
    buttons->addWidget(btnAddTable);
    buttons->addWidget(btnDelTable);
    buttons->addStretch();
    layout->addLayout(buttons);

    // A child of the viewport, so the button is positioned in the same coordinates as the cells.
    // It takes no focus, which leaves the keyboard with the grid when it is clicked.
    pfbWahlTab = new TPopFormButton(xgTables->viewport());
    pfbWahlTab->setObjectName(QStringLiteral("pfbWahlTab"));
    pfbWahlTab->setText(QStringLiteral("..."));
    pfbWahlTab->setToolTip(QStringLiteral("Tabelle wählen"));
    pfbWahlTab->setAccessibleName(QStringLiteral("Tabelle wählen"));
    pfbWahlTab->setFocusPolicy(Qt::NoFocus);
    pfbWahlTab->hide();
    pfbWahlTab->OnCreatePopUpForm = [this](QWidget* owner) -> TPopUpForm* {
        // The row is fixed when the picker opens and captured for the closing handler, so the
        // choice goes to that row even if the current cell has moved since.
        const int row = xgTables->Row();
        if (!fReportSQL || row < 1)
            return nullptr;
        auto* picker = new TPopupFormWahlTabelle(owner);
        picker->SetIndex(xgTables->Cells(ColTable, row));
        picker->SetShowKeineTabelle(OffersNoTable(row, fReportSQL->TableCount()));
        picker->PopUpClosedTable = [this, row](TPopUpForm*, int, const QString& table, const QString&, int) {
            tableChosen(row, table, table.isEmpty());
        };
        return picker;
    };

    pbLink = new TRepTablesLinkBox(xgTables->viewport(), [this] { paintLinks(); });
    pbLink->setObjectName(QStringLiteral("pbLink"));

    connect(xgTables, &QTableWidget::currentCellChanged, this,
            [this](int row, int col, int prevRow, int prevCol) { cellChanged(row, col, prevRow, prevCol); });
    // Column resizing and scrolling move the cells but not the two widgets floating over them,
    // hence Init on each of these signals. Resizing of the viewport is caught in eventFilter.
    connect(xgTables->horizontalHeader(), &QHeaderView::sectionResized, this, [this] { Init(); });
    connect(xgTables->horizontalScrollBar(), &QScrollBar::valueChanged, this, [this] { Init(); });
    connect(xgTables->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { Init(); });
    connect(btnAddTable, &QPushButton::clicked, this, [this] { AddTableRow(); });
    connect(btnDelTable, &QPushButton::clicked, this, [this] { DeleteLastTable(); });
    // Two filters are needed: key presses arrive at the grid itself, mouse presses and resizing at
    // its viewport.
    xgTables->installEventFilter(this);
    xgTables->viewport()->installEventFilter(this);
}

TFrameReportTables::~TFrameReportTables() = default;

// Does not move the current cell. If that cell has become fixed, the next ReportSQLToControls
// deselects it.
void TFrameReportTables::SetDisabledRows(int rows)
{
    fDisabledRows = rows;
    if (rows > 0) {  // a fixed row's selected text stays readable on the grey
        QPalette p = xgTables->palette();
        p.setColor(QPalette::HighlightedText, p.color(QPalette::Text));
        xgTables->setPalette(p);
    }
    xgTables->viewport()->update();
}

// Runs again after each change of layout, not just once at the start.
void TFrameReportTables::Init()
{
    placeLinkPanel();
    placePicker();
}

// The viewport position already takes horizontal scrolling into account. The explicit update is
// needed because vertical scrolling leaves the panel's geometry as it was while the brackets have
// to move.
void TFrameReportTables::placeLinkPanel()
{
    const int x = xgTables->columnViewportPosition(ColLink);
    pbLink->setGeometry(x, 0, xgTables->columnWidth(ColLink), xgTables->viewport()->height());
    pbLink->update();
}

void TFrameReportTables::setNumber(int row) { xgTables->SetCells(0, row, QString::number(row)); }

// A row with no table behind it gets its number and blank cells, which is how the empty rows for
// further tables are drawn.
void TFrameReportTables::fillRow(int row)
{
    setNumber(row);
    const TReportTable* t = fReportSQL ? fReportSQL->GetTable(row - 1) : nullptr;
    xgTables->SetCells(ColTable, row, t ? t->TableDisplayName() : QString());
    xgTables->SetCells(ColJoin, row, t ? t->JoinDisplayName() : QString());
    xgTables->SetCells(ColSelf, row, t ? t->LinkFieldSelfDisplayName() : QString());
    xgTables->SetCells(ColJoinField, row, t ? t->LinkFieldJoinDisplayName() : QString());
}

void TFrameReportTables::ReportSQLToControls()
{
    const int count = fReportSQL ? fReportSQL->TableCount() : 0;
    m_moving = true;
    // One header row plus one row for each table, with at least one row below the header: 3 tables
    // give 4 rows, and no tables give 2.
    xgTables->setRowCount(std::max(count, 1) + 1);
    for (int r = 1; r < xgTables->RowCount(); ++r)
        fillRow(r);
    // Changing the row count can move the current cell. m_moving keeps cellChanged from correcting
    // the selection in the meantime, and a cell that may not be selected is dropped here.
    if (!IsSelectable(xgTables->Row(), xgTables->Col(), fDisabledRows))
        xgTables->setCurrentCell(-1, -1);
    m_moving = false;
    Init();
}

// Adds a row to the grid alone. The report gains a table when one is picked for it, and until then
// a refill through ReportSQLToControls removes the row again.
void TFrameReportTables::AddTableRow()
{
    const int row = xgTables->RowCount();
    xgTables->setRowCount(row + 1);
    fillRow(row);
    placeLinkPanel();
}

// Tables go from the end of the list, and CanRemoveLastTable is given the number of fixed rows to
// decide whether the last one may go.
void TFrameReportTables::DeleteLastTable()
{
    if (!fReportSQL || !CanRemoveLastTable(fReportSQL->TableCount(), fDisabledRows))
        return;
    fReportSQL->DeleteTable(fReportSQL->GetTable(fReportSQL->TableCount() - 1));
    ReportSQLToControls();
    pfbWahlTab->hide();
}

void TFrameReportTables::cellChanged(int row, int col, int prevRow, int prevCol)
{
    // Also entered from the setCurrentCell calls below. With m_moving set, the nested call just
    // places the picker, which prevents an endless chain of corrections.
    if (m_moving || row < 0 || col < 0) {
        placePicker();
        return;
    }
    if (!IsSelectable(row, col, fDisabledRows)) {
        // The last key is passed in so that keyboard movement can step over the link column. When
        // that yields no column, the selection returns to the previous cell if it is still
        // selectable, otherwise it is cleared.
        const int skip = SkipLinkColumn(row, col, LastKey);
        m_moving = true;
        if (skip >= 0)
            xgTables->setCurrentCell(row, skip);
        else if (prevRow >= 0 && prevCol >= 0 && IsSelectable(prevRow, prevCol, fDisabledRows))
            xgTables->setCurrentCell(prevRow, prevCol);
        else
            xgTables->setCurrentCell(-1, -1);
        m_moving = false;
    }
    placePicker();
}

void TFrameReportTables::placePicker()
{
    const int row = xgTables->Row();
    if (xgTables->Col() != ColTable || !IsSelectable(row, ColTable, fDisabledRows)) {
        pfbWahlTab->hide();
        return;
    }
    const QRect cell = xgTables->visualRect(xgTables->model()->index(row, ColTable));
    const int w = repTablesScaled(xgTables, 17);
    // QRect::right() is the last pixel inside the cell, hence the + 1. For a cell from x = 22 with
    // width 140, right() is 161, and a 17 pixel button starts at 145 and ends flush with the cell.
    pfbWahlTab->setGeometry(cell.right() + 1 - w, cell.top(), w, cell.height());
    pfbWahlTab->show();
    pfbWahlTab->raise();
}

// Covers three cases: removing the last table, adding one from an empty row, and replacing the
// table of a filled row. OnAfterSelectTable is called after the report and the grid have been
// updated.
void TFrameReportTables::tableChosen(int row, const QString& tableName, bool noTable)
{
    if (!fReportSQL)
        return;
    const int count = fReportSQL->TableCount();
    if (noTable) {
        // Asked again although the picker was set up with the same test, since this is the point
        // where the table is really deleted.
        if (!OffersNoTable(row, count))
            return;
        fReportSQL->DeleteTable(fReportSQL->GetTable(count - 1));
        ReportSQLToControls();
    } else if (row > count) {
        // A new table is joined to the first one to begin with; the very first table has none to
        // join and gets an empty name.
        const QString main = count > 0 ? fReportSQL->GetTable(0)->TableName() : QString();
        TReportTable* t = fReportSQL->AddTable(tableName, main, {}, {});
        if (t)
            fReportSQL->FindMatchingFieldNames(*t);
        // the table goes into the first empty row; a further empty row follows
        const int into = count + 1;
        // With 2 tables and a choice made in row 5, the new table goes into row 3. Row 4 must then
        // exist as the next empty row, which takes 5 rows with the header.
        if (xgTables->RowCount() <= into + 1)
            xgTables->setRowCount(into + 2);
        fillRow(into);
        fillRow(into + 1);
    } else {
        TReportTable* t = fReportSQL->GetTable(row - 1);
        fReportSQL->SetTableByName(*t, tableName);
        // The link fields were chosen for the former table, so they are matched afresh for the new
        // one.
        fReportSQL->FindMatchingFieldNames(*t);
        fillRow(row);
    }
    if (OnAfterSelectTable)
        OnAfterSelectTable(this);
    Init();
}

QStringList TFrameReportTables::cellChoices(int row, int col) const
{
    const TReportTable* t = fReportSQL ? fReportSQL->GetTable(row - 1) : nullptr;
    if (!t || !IsSelectable(row, col, fDisabledRows))
        return {};
    QStringList out;
    if (col == ColJoin) {
        QStringList tables;
        for (int i = 0; i < fReportSQL->TableCount(); ++i)
            tables << fReportSQL->GetTable(i)->TableDisplayName();
        // cellChosen uses the chosen index directly as a table index, so the entries must be in
        // table order and start with the first table.
        return JoinChoices(tables, row);
    }
    if (col == ColSelf || col == ColJoinField)
        for (const auto& f : repTablesLinkFields(col == ColSelf ? t->Table() : t->JoinTable()))
            out << f.first;
    return out;
}

// The index refers to the list that cellChoices gave for the same cell. It must not be negative;
// setModelData sees to that.
void TFrameReportTables::cellChosen(int row, int col, int index)
{
    TReportTable* t = fReportSQL ? fReportSQL->GetTable(row - 1) : nullptr;
    if (!t)
        return;
    if (col == ColJoin) {
        const TReportTable* join = fReportSQL->GetTable(index);
        if (!join)
            return;
        fReportSQL->SetJoinTableByName(*t, join->TableName());
        // Another join partner has other fields, so both link fields are matched again.
        fReportSQL->FindMatchingFieldNames(*t);
    } else {
        const auto fields = repTablesLinkFields(col == ColSelf ? t->Table() : t->JoinTable());
        if (index >= fields.size())
            return;
        if (col == ColSelf)
            fReportSQL->SetLinkFieldSelf(*t, fields.at(index).second);
        else
            fReportSQL->SetLinkFieldJoin(*t, fields.at(index).second);
    }
    fillRow(row);
    pbLink->update();
}

// Runs from the paint event of pbLink, the place where a QPainter may be opened on that widget.
void TFrameReportTables::paintLinks()
{
    if (!fReportSQL)
        return;
    QList<QPair<int, int>> rows;
    for (int i = 0; i < fReportSQL->TableCount(); ++i) {
        const TReportTable* t = fReportSQL->GetTable(i);
        // Pairs the row of the join partner with the table's own grid row; -1 marks a table
        // without a partner.
        rows.append({t->JoinTableName().isEmpty() ? -1 : fReportSQL->RowOf(t->JoinTableName()), i + 1});
    }
    QPainter painter(pbLink);
    painter.setRenderHint(QPainter::Antialiasing);
    const int r = repTablesScaled(this, 4);
    for (const TLinkBracket& b : LinkBrackets(rows, 0, logicalDpiX() / 96.0)) {
        const QRect from = xgTables->visualRect(xgTables->model()->index(b.fromRow, ColLink));
        const QRect to = xgTables->visualRect(xgTables->model()->index(b.toRow, ColLink));
        const qreal y1 = from.center().y();
        const qreal y2 = to.center().y();
        // Draws a bracket open to the left with rounded corners. With y1 = 30, y2 = 72, b.x = 10
        // and r = 4 it runs from (0, 30) by a curve to (10, 34), down to (10, 68) and by a curve
        // back to (0, 72).
        QPainterPath path(QPointF(0, y1));
        path.quadTo(b.x, y1, b.x, y1 + r);
        path.lineTo(b.x, y2 - r);
        path.quadTo(b.x, y2, 0, y2);
        painter.setPen(QPen(QColor(b.colour), 2));
        painter.drawPath(path);
    }
}

// Sees a key before the grid acts on it, so LastKey is already set when cellChanged runs. A mouse
// press clears it, so a click is not mistaken for a keyboard step. Events are passed on, not
// consumed.
bool TFrameReportTables::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == xgTables && event->type() == QEvent::KeyPress)
        LastKey = static_cast<QKeyEvent*>(event)->key();
    else if (watched == xgTables->viewport() && event->type() == QEvent::MouseButtonPress)
        LastKey = 0;
    else if (watched == xgTables->viewport() && event->type() == QEvent::Resize)
        Init();
    return QWidget::eventFilter(watched, event);
}
