/*
 * Presents a record set to Qt views and carries their edits back into it. The constructor
 * registers the model as the table's listener; from then on the mem callbacks turn announced
 * changes into the begin and end calls and signals that views expect. Row and column counts are
 * cached and change only inside such a pair, so a view keeps seeing the old size until the change
 * is complete. setData works on the table's current record and turns exceptions into the
 * editRefused signal.
 */
#include "MemTableModel.h"

#include "ExceptionText.h"
#include "VarodanError.h"

#include <exception>

TMemTableModel::TMemTableModel(TMemTable* table, QObject* parent) : QAbstractTableModel(parent), m_table(table)
{
    m_rows = table->RecordCount();
    m_cols = table->FieldCount();
    table->SetListener(this);
}

TMemTableModel::~TMemTableModel()
{
    if (m_table)
        m_table->SetListener(nullptr);
}

int TMemTableModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : m_rows; }

int TMemTableModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : m_cols; }

QVariant TMemTableModel::data(const QModelIndex& index, int role) const
{
    // The check uses the table's own counts, because the cached ones can differ from them while a
    // change is under way.
    if (!index.isValid() || index.row() >= m_table->RecordCount() || index.column() >= m_table->FieldCount())
        return {};
    const TMemField& f = m_table->Field(index.column());
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        return m_table->DisplayText(index.row(), index.column());
    case Qt::TextAlignmentRole:
        if (f.DataType == ColumnType::Float || f.DataType == ColumnType::Integer || f.DataType == ColumnType::BigInt
            || f.DataType == ColumnType::SmallInt || f.DataType == ColumnType::Identity)
            return QVariant(Qt::AlignRight | Qt::AlignVCenter);
        return QVariant(Qt::AlignLeft | Qt::AlignVCenter);
    default:
        return {};
    }
}

bool TMemTableModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (role != Qt::EditRole || !index.isValid() || m_readOnly)
        return false;
    m_lastError.clear();
    try {
        // SetValue takes no row, so the edited row has to be made the current one first. If the
        // move throws, the value is not touched and the edit ends as refused.
        if (m_table->RecNo() != index.row())
            m_table->SetRecNo(index.row());
        const QVariant v = value.typeId() == QMetaType::QString
                               ? m_table->ValueFromText(index.column(), value.toString())
                               : value;
        m_table->SetValue(index.column(), v);
        return true;
    } catch (const std::exception& e) {
        m_lastError = ExceptionText(e);
    }
    Q_EMIT editRefused(m_lastError);
    return false;
}

QVariant TMemTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section < m_table->FieldCount())
        return m_table->Field(section).DisplayName();
    if (orientation == Qt::Vertical && role == Qt::DisplayRole)
        return section == m_table->RecNo() && m_table->Editing() ? QStringLiteral("*") : QString();
    return {};
}

Qt::ItemFlags TMemTableModel::flags(const QModelIndex& index) const
{
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    if (index.isValid() && !m_readOnly && index.column() < m_table->FieldCount()) {
        const TMemField& field = m_table->Field(index.column());
        if (!field.ReadOnly && !field.Calculated)
            f |= Qt::ItemIsEditable;
    }
    return f;
}

void TMemTableModel::memAboutToReset()
{
    // Several announcements may come before one memReset; the flag opens just one reset for them,
    // as beginResetModel and endResetModel must pair up.
    if (!m_resetting) {
        m_resetting = true;
        beginResetModel();
    }
}

void TMemTableModel::memReset()
{
    // A reset that was not announced is opened here, so that endResetModel below has its
    // counterpart.
    if (!m_resetting)
        beginResetModel();
    m_rows = m_table->RecordCount();
    m_cols = m_table->FieldCount();
    m_resetting = false;
    endResetModel();
}

void TMemTableModel::memRowChanged(int row)
{
    if (row >= 0 && row < m_rows)
        Q_EMIT dataChanged(index(row, 0), index(row, qMax(0, m_cols - 1)));
}

void TMemTableModel::memAboutToInsert(int row) { beginInsertRows({}, row, row); }

void TMemTableModel::memRowInserted(int)
{
    // The new count must be in place before endInsertRows, since views ask for rowCount as soon as
    // that signals.
    m_rows = m_table->RecordCount();
    endInsertRows();
}

void TMemTableModel::memAboutToRemove(int row) { beginRemoveRows({}, row, row); }

void TMemTableModel::memRowRemoved(int)
{
    m_rows = m_table->RecordCount();
    endRemoveRows();
}

void TMemTableModel::memCurrentChanged(int row) { Q_EMIT currentRowChanged(row); }

void TMemTableModel::memStateChanged()
{
    // The star in the vertical header depends on the editing state, so the row headers have to be
    // drawn again.
    Q_EMIT headerDataChanged(Qt::Vertical, 0, qMax(0, m_rows - 1));
    Q_EMIT stateChanged();
}
