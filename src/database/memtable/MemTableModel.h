#pragma once

#include "MemTable.h"

#include <QAbstractTableModel>

// The record set as a table model: one column per field, texts formatted only for the cells a
// view asks for. Edits go through the record set (the row enters edit state); the model follows
// the record set's changes.
class TMemTableModel final : public QAbstractTableModel, private TMemTableListener {
    Q_OBJECT
public:
    explicit TMemTableModel(TMemTable* table, QObject* parent = nullptr);
    ~TMemTableModel() override;

    TMemTable* Table() const { return m_table; }
    void SetReadOnly(bool on) { m_readOnly = on; }
    bool ReadOnly() const { return m_readOnly; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    // Raised (not thrown) when an edit could not be taken: the text, then the reason.
    QString LastError() const { return m_lastError; }

Q_SIGNALS:
    void currentRowChanged(int row);  // the record set moved
    void stateChanged();
    void editRefused(const QString& message);

private:
    void memAboutToReset() override;
    void memReset() override;
    void memRowChanged(int row) override;
    void memAboutToInsert(int row) override;
    void memRowInserted(int row) override;
    void memAboutToRemove(int row) override;
    void memRowRemoved(int row) override;
    void memCurrentChanged(int row) override;
    void memStateChanged() override;

    TMemTable* m_table;
    int m_rows = 0;
    int m_cols = 0;
    bool m_readOnly = false;
    bool m_resetting = false;
    QString m_lastError;
};
