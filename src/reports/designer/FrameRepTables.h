#pragma once

#include <QWidget>

#include <functional>

class QPushButton;
class TPopFormButton;
class TReportSQL;
class TStringgridExt;

// Edits the table list of a report statement: the main table, the further tables, the table
// each one joins and the two link fields, with the joins drawn beside the grid.
class TFrameReportTables final : public QWidget {
    Q_OBJECT
public:
    explicit TFrameReportTables(QWidget* parent = nullptr);
    ~TFrameReportTables() override;

    // Not owned.
    TReportSQL* ReportSQL() const { return fReportSQL; }
    void SetReportSQL(TReportSQL* sql) { fReportSQL = sql; }
    // Rows 1 to this number are fixed (grey, never selected).
    int DisabledRows() const { return fDisabledRows; }
    void SetDisabledRows(int rows);
    // After a table was chosen or removed through the picker.
    std::function<void(QObject* Sender)> OnAfterSelectTable;

    void Init();
    void ReportSQLToControls();
    // "Tabelle hinzufügen" and "letzte Tabelle entfernen".
    void AddTableRow();
    void DeleteLastTable();

    int LastKey = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    friend class TRepTablesCellDelegate;
    void fillRow(int row);
    void setNumber(int row);
    void placePicker();
    void placeLinkPanel();
    void paintLinks();
    void cellChanged(int row, int col, int prevRow, int prevCol);
    void tableChosen(int row, const QString& tableName, bool noTable);
    // The join table (column 3) or a link field (4, 5) chosen from the cell's list.
    QStringList cellChoices(int row, int col) const;
    void cellChosen(int row, int col, int index);

    TReportSQL* fReportSQL = nullptr;
    int fDisabledRows = 0;
    bool m_moving = false;

    TStringgridExt* xgTables = nullptr;
    QPushButton* btnAddTable = nullptr;
    QPushButton* btnDelTable = nullptr;
    TPopFormButton* pfbWahlTab = nullptr;
    QWidget* pbLink = nullptr;
};
