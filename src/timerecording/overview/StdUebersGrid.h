#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QTableView>

class TStdUebersModel;

// The result grid of the hours overview: a view on the computed texts, so that years of
// projects (hundreds of thousands of cells) show at once instead of an item per cell.
class TStdUebersGrid final : public QTableView {
public:
    explicit TStdUebersGrid(QWidget* parent = nullptr);
    ~TStdUebersGrid() override;

    // Row 0 of rows is the header, the others are shown; columns before leftCellCol are
    // aligned left, the others centred. Every row has colCount texts (missing ones show empty).
    void SetCells(const QList<QStringList>& rows, int leftCellCol, int colCount);
    int rowCount() const;
    int columnCount() const;
    QString Cell(int row, int col) const;
    QString HeaderText(int col) const;

private:
    TStdUebersModel* m_model = nullptr;
};
