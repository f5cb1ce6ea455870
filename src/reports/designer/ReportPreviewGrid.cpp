/*
 * Shows the rows of a TMemTable in a read-only table view, with values formatted as display text.
 * TReportPreviewGrid passes the rows to its model and reads cells and headers back through it, so
 * what Cell returns is what the view paints. The table is held by shared pointer and replaced as a
 * whole by SetRows.
 */
#include "ReportPreviewGrid.h"

#include "FieldText.h"
#include "MemTable.h"

#include <QAbstractTableModel>
#include <QHeaderView>

#include <algorithm>

class TReportPreviewModel final : public QAbstractTableModel {
public:
    using QAbstractTableModel::QAbstractTableModel;

    void set(std::shared_ptr<const TMemTable> rows)
    {
        // The reset brackets the swap because row and column counts may both change, and views
        // have to drop the indexes they hold on the old table.
        beginResetModel();
        m_rows = std::move(rows);
        endResetModel();
    }
    // as the data windows show a field: German numbers and dates, an empty cell for null
    QString text(int row, int col) const
    {
        // The table pointer and the column are checked here, the row is not, so callers of text()
        // must pass a row that exists.
        if (!m_rows || col < 0 || col >= m_rows->FieldCount())
            return {};
        const QVariant value = m_rows->Value(row, col);
        if (value.isNull())
            return {};
        const TMemField& f = m_rows->Field(col);
        return FieldToDisplayText(f.Kind(), value, f.DisplayFormat);
    }
    QString header(int col) const
    {
        if (!m_rows || col < 0 || col >= m_rows->FieldCount())
            return {};
        const TMemField& f = m_rows->Field(col);
        return f.DisplayLabel.isEmpty() ? f.FieldName : f.DisplayLabel;
    }

    int rowCount(const QModelIndex& parent = {}) const override
    {
        // The table is flat, so an index passed as parent has no children. Without rows set, the
        // count is 0.
        return parent.isValid() || !m_rows ? 0 : m_rows->RecordCount();
    }
    int columnCount(const QModelIndex& parent = {}) const override
    {
        return parent.isValid() || !m_rows ? 0 : m_rows->FieldCount();
    }
    QVariant data(const QModelIndex& index, int role) const override
    {
        if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole))
            return {};
        return text(index.row(), index.column());
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation == Qt::Horizontal && role == Qt::DisplayRole)
            return header(section);
        return QAbstractTableModel::headerData(section, orientation, role);
    }
    Qt::ItemFlags flags(const QModelIndex& index) const override
    {
        // Cells can be selected but not edited, as the editable flag is left out.
        return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
    }

private:
    std::shared_ptr<const TMemTable> m_rows;
};

// The model is a child of the grid and is deleted with it.
TReportPreviewGrid::TReportPreviewGrid(QWidget* parent) : QTableView(parent), m_model(new TReportPreviewModel(this))
{
    setModel(m_model);
    // no row numbers: sizing their column measured a few hundred texts at every page shown
    verticalHeader()->hide();
}

TReportPreviewGrid::~TReportPreviewGrid() = default;

void TReportPreviewGrid::SetRows(std::shared_ptr<const TMemTable> rows)
{
    m_model->set(std::move(rows));
    // The reset has cleared the current index, so the first row is made current again. With an
    // empty table nothing is selected.
    SetCurrentRow(0);
}

int TReportPreviewGrid::rowCount() const { return m_model->rowCount(); }
int TReportPreviewGrid::columnCount() const { return m_model->columnCount(); }
// Gives -1 while no cell is current.
int TReportPreviewGrid::currentRow() const { return currentIndex().row(); }

void TReportPreviewGrid::SetCurrentRow(int row)
{
    // Needed before the clamp, whose upper bound would be -1 with no rows and so lie below the
    // lower one. Otherwise a row out of range ends at the nearest: 99 of 10 rows becomes 9, and -1
    // becomes 0.
    if (rowCount() == 0 || columnCount() == 0)
        return;
    setCurrentIndex(m_model->index(std::clamp(row, 0, rowCount() - 1), 0));
}

QString TReportPreviewGrid::Cell(int row, int col) const { return m_model->text(row, col); }
QString TReportPreviewGrid::HeaderText(int col) const { return m_model->header(col); }
