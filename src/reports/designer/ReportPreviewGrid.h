#pragma once

#include <QString>
#include <QTableView>

#include <memory>

class TMemTable;
class TReportPreviewModel;

// The designer's preview grid: a view on the rows read, so that showing a page costs no item
// per cell. Values show as their text, headers as the field's label (else its name).
class TReportPreviewGrid final : public QTableView {
public:
    explicit TReportPreviewGrid(QWidget* parent = nullptr);
    ~TReportPreviewGrid() override;

    // The rows to show (none for nullptr); the first becomes current.
    void SetRows(std::shared_ptr<const TMemTable> rows);
    int rowCount() const;
    int columnCount() const;
    int currentRow() const;
    void SetCurrentRow(int row);  // within the rows; nothing without rows
    QString Cell(int row, int col) const;
    QString HeaderText(int col) const;

private:
    TReportPreviewModel* m_model = nullptr;
};
