/*
 * Shows rows of text in a table view without creating an item per cell. Row 0 of the list handed
 * to SetCells is the header and the others are the body, so view row 0 is list row 1. SetCells
 * swaps the whole content inside a model reset, and the view then asks the model for the cells it
 * draws.
 */
#include "StdUebersGrid.h"

#include <QAbstractTableModel>

// The texts as they are; nothing is copied per cell (the lists are shared with the caller's).
class TStdUebersModel final : public QAbstractTableModel {
public:
    using QAbstractTableModel::QAbstractTableModel;

    // The reset makes the view forget its old indexes and selection. An empty list has no header
    // either, so the column count becomes 0.
    void set(const QList<QStringList>& rows, int leftCellCol, int colCount)
    {
        beginResetModel();
        m_rows = rows;
        m_leftCellCol = leftCellCol;
        m_colCount = rows.isEmpty() ? 0 : colCount;
        endResetModel();
    }
    // Rows may be shorter than colCount: a missing row or column gives an empty text.
    QString text(int row, int col) const { return row >= 0 && row < m_rows.size() ? m_rows.at(row).value(col) : QString(); }

    int rowCount(const QModelIndex& parent = {}) const override
    {
        // The header is not counted: 13 lists make 12 rows, and an empty list gives 0 instead of
        // -1.
        return parent.isValid() ? 0 : int(qMax<qsizetype>(0, m_rows.size() - 1));
    }
    int columnCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : m_colCount; }
    QVariant data(const QModelIndex& index, int role) const override
    {
        if (!index.isValid())
            return {};
        switch (role) {
        case Qt::DisplayRole:
            return text(index.row() + 1, index.column());
        case Qt::TextAlignmentRole:
            // With a leftCellCol of 2, columns 0 and 1 are left-aligned and the others centred.
            return QVariant::fromValue(
                Qt::Alignment((index.column() < m_leftCellCol ? Qt::AlignLeft : Qt::AlignHCenter) | Qt::AlignVCenter));
        default:
            return {};
        }
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation == Qt::Horizontal && role == Qt::DisplayRole)
            return text(0, section);
        return QAbstractTableModel::headerData(section, orientation, role);
    }
    Qt::ItemFlags flags(const QModelIndex& index) const override
    {
        return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
    }

private:
    QList<QStringList> m_rows;
    int m_leftCellCol = 1;
    int m_colCount = 0;
};

TStdUebersGrid::TStdUebersGrid(QWidget* parent) : QTableView(parent), m_model(new TStdUebersModel(this))
{
    setModel(m_model);
}

TStdUebersGrid::~TStdUebersGrid() = default;

void TStdUebersGrid::SetCells(const QList<QStringList>& rows, int leftCellCol, int colCount)
{
    m_model->set(rows, leftCellCol, colCount);
}

int TStdUebersGrid::rowCount() const { return m_model->rowCount(); }
int TStdUebersGrid::columnCount() const { return m_model->columnCount(); }
QString TStdUebersGrid::Cell(int row, int col) const { return m_model->text(row + 1, col); }
QString TStdUebersGrid::HeaderText(int col) const { return m_model->text(0, col); }
