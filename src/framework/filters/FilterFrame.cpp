/*
 * Shows filter conditions as a grid, one row per condition below a heading row, while a
 * TFilterConditions object does the parsing and building. Most operations follow one pattern:
 * GridToRows copies the cells into the object's row list, the object works on it, and RowsToGrid
 * writes the result back. Cell edits pass through the column delegates into cellChangedByEditor,
 * which alerts the owner through OnFilterChange. The sub-projects flag of a row is kept as item
 * data in the info column and is edited in a small panel below the value cell.
 */
#include "FilterFrame.h"

#include "ExtIniFile.h"
#include "FilterConditions.h"
#include "FilterDefs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPainter>
#include <QResizeEvent>
#include <QStyledItemDelegate>
#include <QToolButton>

// The value cell's editor: a line edit with a "..." button at its right end. Outside the
// anonymous namespace because the grid's delegate (named by the frame as a friend) captures it.
class TFilterValueEdit final : public QLineEdit {
public:
    explicit TFilterValueEdit(QWidget* parent) : QLineEdit(parent)
    {
        setFrame(false);
        setAccessibleName(QStringLiteral("Wert"));
        Button = new QToolButton(this);
        Button->setText(QStringLiteral("..."));
        Button->setAccessibleName(QStringLiteral("Wert wählen"));
        Button->setCursor(Qt::ArrowCursor);
        // If the button took the focus, the line edit would lose it and the view would close the
        // editor in the middle of the click.
        Button->setFocusPolicy(Qt::NoFocus);
    }
    QToolButton* Button = nullptr;

protected:
    void resizeEvent(QResizeEvent* e) override
    {
        QLineEdit::resizeEvent(e);
        if (!Button->isVisible())
            return;
        // The button takes 20 pixels but at most half the cell: a width of 113 gives 20, a width
        // of 30 gives 15. The text margin of the same size keeps typed text from running under it.
        const int w = qMin(20, width() / 2);
        Button->setGeometry(width() - w, 0, w, height());
        setTextMargins(0, 0, w, 0);
    }
};

namespace {

// The position in this list is the column number, so it must have colCount entries in the order of
// the column constants.
QStringList filterFrameHeaders()
{
    return {QString(),
            QStringLiteral("("),
            QStringLiteral("Feld"),
            QStringLiteral("Bedingung"),
            QStringLiteral("Wert"),
            QStringLiteral(")"),
            QStringLiteral("Und/Oder")};
}

}  // namespace

// One cell editor per column; cells are drawn by the grid's own delegate.
class TFilterCellDelegate final : public QStyledItemDelegate {
public:
    // The frame is the parent, so the delegates are destroyed together with it.
    TFilterCellDelegate(TFilterFrame* frame, int column) : QStyledItemDelegate(frame), m_frame(frame), m_column(column) {}

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& index) const override
    {
        if (m_column == TFilterFrame::colWert) {
            auto* edit = new TFilterValueEdit(parent);
            edit->Button->setVisible(m_frame->ValueEllipsisVisible());
            const int row = index.row();
            // The picker reads the cell and not the editor, hence the write first.
            // ClickValueEllipsis works on the current row, hence setCurrentCell before it. The
            // button is a child of the editor, so the captured pointer is valid whenever the
            // signal arrives.
            QObject::connect(edit->Button, &QToolButton::clicked, m_frame, [frame = m_frame, edit, row] {
                // the typed text first, then the picker
                frame->cellChangedByEditor(TFilterFrame::colWert, row, edit->text());
                frame->setCurrentCell(row, TFilterFrame::colWert);
                frame->ClickValueEllipsis();
            });
            return edit;
        }
        auto* combo = new QComboBox(parent);
        combo->setObjectName(QStringLiteral("FilterCellCombo"));
        QStringList items;
        switch (m_column) {
        case TFilterFrame::colKlAuf:
            items = TFilterConditions::KlAufItems();
            combo->setAccessibleName(QStringLiteral("Öffnende Klammern"));
            break;
        case TFilterFrame::colFeld:
            items = m_frame->Conditions().FieldDisplayNames();
            combo->setAccessibleName(QStringLiteral("Feld"));
            break;
        case TFilterFrame::colBed:
            items = m_frame->Conditions().Bedingungen();
            combo->setAccessibleName(QStringLiteral("Bedingung"));
            combo->setMaxVisibleItems(10);
            break;
        case TFilterFrame::colKlZu:
            items = TFilterConditions::KlZuItems();
            combo->setAccessibleName(QStringLiteral("Schließende Klammern"));
            break;
        default:
            // The blank first entry lets the user remove a link again.
            items = QStringList{QString()} + TFilterConditions::AndOrItems();
            combo->setAccessibleName(QStringLiteral("Und/Oder"));
            break;
        }
        combo->addItems(items);
        // The signal "activated" comes from a user's choice and not from setCurrentIndex, so
        // filling the editor does not close it. Committing at once makes the choice count without
        // leaving the cell first.
        QObject::connect(combo, &QComboBox::activated, this, [this, combo] {
            Q_EMIT const_cast<TFilterCellDelegate*>(this)->commitData(combo);
            Q_EMIT const_cast<TFilterCellDelegate*>(this)->closeEditor(combo, NoHint);
        });
        return combo;
    }

    void setEditorData(QWidget* editor, const QModelIndex& index) const override
    {
        const QString text = m_frame->Cells(index.column(), index.row());
        if (auto* combo = qobject_cast<QComboBox*>(editor)) {
            const int i = combo->findText(text);
            if (i < 0 && !text.isEmpty())
                combo->addItem(text);  // a stored text outside the list stays visible
            // After an unknown text has been appended it is searched again to get its index. A
            // blank text missing from the list gives -1, which shows no selection.
            combo->setCurrentIndex(i < 0 ? combo->findText(text) : i);
        } else if (auto* edit = qobject_cast<QLineEdit*>(editor)) {
            edit->setText(text);
        }
    }

    void setModelData(QWidget* editor, QAbstractItemModel*, const QModelIndex& index) const override
    {
        QString text;
        if (auto* combo = qobject_cast<QComboBox*>(editor))
            text = combo->currentText();
        else if (auto* edit = qobject_cast<QLineEdit*>(editor))
            text = edit->text();
        // Bypasses the model passed in, so that the change goes through the comparison and the
        // callbacks of cellChangedByEditor.
        m_frame->cellChangedByEditor(index.column(), index.row(), text);
    }

    void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option, const QModelIndex&) const override
    {
        editor->setGeometry(option.rect);
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        // A column delegate replaces the view's delegate for painting too, so the work is handed
        // back. itemDelegate() still returns the grid's own one, as only column delegates are set
        // here, and so this does not recurse.
        m_frame->itemDelegate()->paint(painter, option, index);
    }

private:
    TFilterFrame* m_frame;
    int m_column;
};

TFilterFrame::TFilterFrame(QWidget* parent)
    : TStringgridExt(colCount, 10, true, parent), m_cond(std::make_unique<TFilterConditions>())
{
    setObjectName(QStringLiteral("fg"));
    setAccessibleName(QStringLiteral("Filterbedingungen"));
    SetFixed(1, 1);
    const QStringList headers = filterFrameHeaders();
    // The widths add up to 442 pixels, which fits the minimum width of 480 that the filter dialog
    // sets, with 38 left for the scroll bar.
    const int widths[colCount] = {17, 30, 112, 76, 113, 30, 64};
    for (int c = 0; c < colCount; ++c) {
        SetCells(c, 0, headers.at(c));
        setColumnWidth(c, widths[c]);
        // The info column gets no cell editor; its item carries the row's sub-projects flag.
        if (c > colInfo)
            setItemDelegateForColumn(c, new TFilterCellDelegate(this, c));
    }
    verticalHeader()->setDefaultSectionSize(21);

    // A child of the viewport, so that the rectangles from visualRect can be used for placing it
    // without conversion.
    PanelSubProj = new QWidget(viewport());
    PanelSubProj->setObjectName(QStringLiteral("PanelSubProj"));
    PanelSubProj->setAutoFillBackground(true);
    auto* layout = new QHBoxLayout(PanelSubProj);
    layout->setContentsMargins(2, 0, 2, 0);
    cbSubProj = new QCheckBox(QStringLiteral("einschließlich Unterprojekte"), PanelSubProj);
    cbSubProj->setObjectName(QStringLiteral("cbSubProj"));
    cbSubProj->setAccessibleName(QStringLiteral("einschließlich Unterprojekte"));
    layout->addWidget(cbSubProj);
    PanelSubProj->hide();
    // The click applies to the current row, the one the panel was opened for. The repaint makes
    // the "UP" mark appear or vanish at once.
    connect(cbSubProj, &QCheckBox::clicked, this, [this](bool on) {
        SetRowFlag(Row(), on);
        viewport()->update();
        if (OnFilterChange)
            OnFilterChange();
    });
    connect(this, &QTableWidget::currentCellChanged, this, [this](int row, int col) { cellSelected(row, col); });

    OnDrawCellNew = [](TStringgridExt* sender, int col, int row, const QRect& rect, QStyle::State, QPainter* painter) {
        auto* frame = static_cast<TFilterFrame*>(sender);
        if (col != colWert || row < 1 || !frame->RowFlag(row))
            return;
        // the sub-projects mark at the right end of the value cell
        const QFontMetrics fm(painter->font());
        const int w = fm.horizontalAdvance(QStringLiteral("UP")) + 6;
        // Measured from the right edge of the cell: with a text width of 14 the mark is 20 wide,
        // and with an offset of 20 it starts 40 pixels left of the edge.
        const QRect mark(rect.right() - w - frame->SubProjSymbolOffset(), rect.top(), w, qMin(rect.height(), fm.height()));
        painter->save();
        painter->setPen(QColor(0, 90, 160));
        painter->drawRoundedRect(mark.adjusted(0, 0, -1, -1), 2, 2);
        painter->drawText(mark, Qt::AlignCenter, QStringLiteral("UP"));
        painter->restore();
    };
}

TFilterFrame::~TFilterFrame() = default;

void TFilterFrame::AddFilterField(TFilterField* field) { m_cond->AddFilterField(field); }

void TFilterFrame::SortSuchFields() { m_cond->SortSuchFields(); }

// A row whose info item was not created yet counts as not set.
bool TFilterFrame::RowFlag(int row) const
{
    const QTableWidgetItem* it = item(row, colInfo);
    return it && it->data(Qt::UserRole).toBool();
}

// The heading row and rows outside the grid are ignored. The item is created on first use and then
// belongs to the table.
void TFilterFrame::SetRowFlag(int row, bool on)
{
    if (row < 1 || row >= rowCount())
        return;
    QTableWidgetItem* it = item(row, colInfo);
    if (!it) {
        it = new QTableWidgetItem();
        setItem(row, colInfo, it);
    }
    it->setData(Qt::UserRole, on);
}

// Replaces the whole row list with the cells. Blank rows are kept, so the list has rowCount() - 1
// entries and grid row r becomes entry r - 1.
void TFilterFrame::GridToRows()
{
    QList<TFilterRow>& rows = m_cond->Rows;
    rows.clear();
    for (int r = 1; r < rowCount(); ++r) {
        TFilterRow row;
        row.KlAuf = Cells(colKlAuf, r);
        row.Feld = Cells(colFeld, r);
        row.Bed = Cells(colBed, r);
        row.Wert = Cells(colWert, r);
        row.KlZu = Cells(colKlZu, r);
        row.AndOr = Cells(colAndOr, r);
        row.PrjMitSubProj = RowFlag(r);
        rows.append(row);
    }
}

void TFilterFrame::RowsToGrid()
{
    const QList<TFilterRow>& rows = m_cond->Rows;
    // At least one blank row stays below the heading for typing: no entries give 2 grid rows, 3
    // entries give 4.
    setRowCount(std::max<int>(int(rows.size()) + 1, 2));
    for (int r = 1; r < rowCount(); ++r) {
        // A grid row without an entry gets a default row, which overwrites text and flag left from
        // before.
        const TFilterRow row = r - 1 < rows.size() ? rows.at(r - 1) : TFilterRow();
        SetCells(colKlAuf, r, row.KlAuf);
        SetCells(colFeld, r, row.Feld);
        SetCells(colBed, r, row.Bed);
        SetCells(colWert, r, row.Wert);
        SetCells(colKlZu, r, row.KlZu);
        SetCells(colAndOr, r, row.AndOr);
        SetRowFlag(r, row.PrjMitSubProj);
    }
    viewport()->update();
}

// The grid is not written back, so the rows stay as typed even when the build reports an error.
// The result code comes from the conditions object.
int TFilterFrame::SetFilterString()
{
    GridToRows();
    return m_cond->SetFilterString();
}

void TFilterFrame::SetFilterGridFromDisplay()
{
    GridToRows();
    m_cond->SetFilterGridFromDisplay();
    RowsToGrid();
}

void TFilterFrame::SetFilterGrid()
{
    GridToRows();
    m_cond->SetFilterGrid();
    RowsToGrid();
}

void TFilterFrame::CheckLikeToDisplay()
{
    GridToRows();
    m_cond->CheckLikeToDisplay();
    RowsToGrid();
}

void TFilterFrame::ZeileEinfuegen()
{
    GridToRows();
    // With the heading current, or no cell at all, Row() - 1 is negative and the new row goes to
    // the top.
    m_cond->ZeileEinfuegen(std::max(0, Row() - 1));
    RowsToGrid();
}

void TFilterFrame::ZeileLoeschen()
{
    GridToRows();
    m_cond->ZeileLoeschen(Row() - 1);
    RowsToGrid();
}

void TFilterFrame::ClearGrid()
{
    GridToRows();
    m_cond->ClearGrid();
    RowsToGrid();
}

QString TFilterFrame::Filter() const { return m_cond->Filter; }
QString TFilterFrame::FilterDisplay() const { return m_cond->FilterDisplay; }
// Sets the text alone; the rows follow when SetFilterGrid, or SetFilterGridFromDisplay for the
// readable text, is called.
void TFilterFrame::SetFilter(const QString& filter) { m_cond->Filter = filter; }
void TFilterFrame::SetFilterDisplay(const QString& display) { m_cond->FilterDisplay = display; }

void TFilterFrame::EinstellungenSpeichern(const QString& frameName, QStringList& lines)
{
    // Takes over the cells first, so that the profile gets what the grid shows now.
    GridToRows();
    m_cond->EinstellungenSpeichern(frameName, lines);
}

void TFilterFrame::EinstellungenLesen(const QString& prop, const QString& value)
{
    GridToRows();
    m_cond->EinstellungenLesen(prop, value);
    // Remembers that a readable text came with the profile. The dialog asks for this through
    // DisplayGelesen() and otherwise parses the SQL text. A blank value does not count.
    if (prop.compare(QLatin1String("FilterDisplay"), Qt::CaseInsensitive) == 0 && !value.trimmed().isEmpty())
        m_displayRead = true;
    RowsToGrid();
}

// Keys consist of the object name and the column number, such as "fg_Col2". The info column is
// left out.
void TFilterFrame::GroesseSpeichern2(const QString& section, TExtIniFile& ini) const
{
    for (int c = colKlAuf; c < colCount; ++c)
        ini.WriteInteger(section, objectName() + QStringLiteral("_Col%1").arg(c), columnWidth(c));
}

void TFilterFrame::GroesseLesen2(const QString& section, TExtIniFile& ini)
{
    // The present width is the default, so a column without a stored value keeps its size.
    for (int c = colKlAuf; c < colCount; ++c)
        setColumnWidth(c, ini.ReadInteger(section, objectName() + QStringLiteral("_Col%1").arg(c), columnWidth(c)));
}

// The displayed name is translated to the field name first. Searching within it also matches names
// with a table prefix.
bool TFilterFrame::isProjectRow(int row) const
{
    return row >= 1 && m_cond->DisplayToFieldName(Cells(colFeld, row)).contains(QLatin1String("PROJ_NR"), Qt::CaseInsensitive);
}

// Shows the sub-projects panel just under the value cell of a project row and hides it for other
// cells. A row of -1, reported when no cell is current, fails the project test and hides it too.
void TFilterFrame::cellSelected(int row, int col)
{
    if (col != colWert || !isProjectRow(row)) {
        PanelSubProj->hide();
        return;
    }
    const QSignalBlocker block(cbSubProj);  // loading the flag is no click
    cbSubProj->setChecked(RowFlag(row));
    const QRect cell = visualRect(model()->index(row, col));
    PanelSubProj->adjustSize();
    PanelSubProj->move(cell.left(), cell.bottom() + 1);
    PanelSubProj->show();
    // The panel lies over the row below, so it has to be on top of the other children of the
    // viewport.
    PanelSubProj->raise();
}

void TFilterFrame::cellChangedByEditor(int col, int row, const QString& text)
{
    // Closing an editor without a change ends here, so merely opening a cell does not detach the
    // profile.
    if (Cells(col, row) == text)
        return;
    SetCells(col, row, text);
    // A new field can make the row a project row or end that, so the panel is checked again. This
    // needs the new text in the cell already.
    if (col == colFeld && row == Row())
        cellSelected(row, Col());
    DoOnChange();
    if (OnFilterChange)
        OnFilterChange();
}

// Does nothing without a handler or on the heading row. The handler gets the value cell's
// rectangle in viewport coordinates, whichever column is current.
void TFilterFrame::ClickValueEllipsis()
{
    const int row = Row();
    if (row < 1 || !OnValueEllipsis)
        return;
    OnValueEllipsis(row, visualRect(model()->index(row, colWert)));
}
