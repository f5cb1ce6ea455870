/*
 * Lets the user edit the extra columns of the time sheet in the filter grid inherited from
 * TDialogWahlParameter, one grid row per column with name, parameter, comparison and value. The
 * constructor relabels and hides grid columns and installs its own cell editors. Data goes from
 * m_list into the grid when the dialog is shown, and back into m_list when OK is pressed. Row 0
 * holds the headings, so entry i of the list sits in row i + 1.
 */
#include "DialogZusatzspalten.h"

#include "AllParams.h"
#include "FilterFrame.h"
#include "ProjektParam.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QStyledItemDelegate>

namespace {

// The column's name is typed, the comparison chosen from the six the time sheet's query knows;
// the editors read and write the cell through the grid's model.
class TZusSpCellDelegate final : public QStyledItemDelegate {
public:
    TZusSpCellDelegate(TFilterFrame* grid, int column) : QStyledItemDelegate(grid), m_grid(grid), m_column(column) {}

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex&) const override
    {
        if (m_column != TFilterFrame::colBed) {
            auto* edit = new QLineEdit(parent);
            edit->setFrame(false);
            edit->setAccessibleName(QStringLiteral("Name"));
            return edit;
        }
        auto* combo = new QComboBox(parent);
        combo->setObjectName(QStringLiteral("ZusSpBedCombo"));
        combo->setAccessibleName(QStringLiteral("Bedingung"));
        combo->addItems(StzZusSpBedingungen());
        // activated fires only on a choice by the user, so presetting the combo's value doesn't
        // commit anything. The value must be committed before the editor closes; the casts are
        // needed because createEditor is const and the signals are not.
        QObject::connect(combo, &QComboBox::activated, this, [this, combo] {
            Q_EMIT const_cast<TZusSpCellDelegate*>(this)->commitData(combo);
            Q_EMIT const_cast<TZusSpCellDelegate*>(this)->closeEditor(combo, NoHint);
        });
        return combo;
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        // Paints through the grid's general delegate, so these columns look like the others.
        m_grid->itemDelegate()->paint(painter, option, index);
    }

private:
    TFilterFrame* m_grid;
    int m_column;
};

}  // namespace

TDialogZusatzspalten::TDialogZusatzspalten(std::vector<TZusSpalte>& list, QWidget* parent)
    : TDialogWahlParameter(parent), m_list(list)
{
    setWindowTitle(QStringLiteral("Zusatzspalten Stundenzettel"));
    setAccessibleName(windowTitle());
    if (const TAllParams* all = AllParams())
        Params = all->ZeitParams();
    // The columns are kept in the time sheet's own settings, not as filter profiles.
    FormName = QStringLiteral("Zusatzspalten");
    ProfileBar()->hide();

    TFilterFrame* fg = FilterFrame;
    fg->setAccessibleName(QStringLiteral("Zusatzspalten"));
    fg->SetCells(TFilterFrame::colKlAuf, 0, QStringLiteral("Name"));
    fg->SetCells(TFilterFrame::colFeld, 0, QStringLiteral("Parameter"));
    fg->setColumnWidth(TFilterFrame::colKlAuf, 112);
    fg->setColumnHidden(TFilterFrame::colKlZu, true);
    fg->setColumnHidden(TFilterFrame::colAndOr, true);
    // The view doesn't take ownership of a column delegate; the grid as its parent deletes it.
    for (int col : {int(TFilterFrame::colKlAuf), int(TFilterFrame::colBed)})
        fg->setItemDelegateForColumn(col, new TZusSpCellDelegate(fg, col));

    // Drops the OK connections the base class made to this dialog, so that a click runs only the
    // handler below, which stores the rows before accepting.
    disconnect(OKBtn, &QPushButton::clicked, this, nullptr);
    connect(OKBtn, &QPushButton::clicked, this, [this] {
        GridToList();
        accept();
    });
}

void TDialogZusatzspalten::ListToGrid()
{
    TFilterFrame* fg = FilterFrame;
    // Leaves at least one blank row for a new entry: an empty list gives a count of 3, four
    // entries give 6.
    fg->setRowCount(std::max(3, int(m_list.size()) + 2));
    for (int r = 1; r < fg->RowCount(); ++r) {
        const TZusSpalte* z = r - 1 < int(m_list.size()) ? &m_list[size_t(r - 1)] : nullptr;
        fg->SetCells(TFilterFrame::colKlAuf, r, z ? z->Name : QString());
        fg->SetCells(TFilterFrame::colFeld, r, z && z->pp ? z->pp->DisplayName() : QString());
        fg->SetCells(TFilterFrame::colBed, r, z ? z->Bed : QString());
        fg->SetCells(TFilterFrame::colWert, r, z ? z->Value : QString());
        for (int c : {int(TFilterFrame::colKlZu), int(TFilterFrame::colAndOr)})
            fg->SetCells(c, r, QString());
        fg->SetRowFlag(r, false);
    }
}

void TDialogZusatzspalten::GridToList()
{
    // A tab would split the stored line of the column.
    const auto cell = [this](int col, int row) { return FilterFrame->Cells(col, row).replace(u'\t', u' ').trimmed(); };
    std::vector<TZusSpalte> list;
    for (int r = 1; r < FilterFrame->RowCount(); ++r) {
        TZusSpalte z;
        z.Name = cell(TFilterFrame::colKlAuf, r);
        // A row without a name is dropped, so clearing the name deletes the column.
        if (z.Name.isEmpty())
            continue;
        // IDs are renumbered without gaps: with names in rows 1 and 3 only, they become 0 and 1.
        z.ID = int(list.size());
        // With an unknown display name, or without Params, pp stays unset and the row is still
        // kept.
        if (const TProjektParam* p = Params ? Params->ParamByDisplayName(cell(TFilterFrame::colFeld, r)) : nullptr)
            z.pp = *p;
        z.Bed = cell(TFilterFrame::colBed, r);
        z.Value = cell(TFilterFrame::colWert, r);
        list.push_back(std::move(z));
    }
    m_list = std::move(list);
}

void TDialogZusatzspalten::showEvent(QShowEvent* event)
{
    TDialogWahlParameter::showEvent(event);
    ListToGrid();
}
