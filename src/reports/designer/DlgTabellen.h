#pragma once

#include <QDialog>

#include <functional>

class QPushButton;
class TFrameReportTables;
class TReportSQL;

// The tables of a report whose first tables are fixed, in a dialog of their own.
class TDialogTabellen final : public QDialog {
    Q_OBJECT
public:
    explicit TDialogTabellen(QWidget* parent = nullptr);

    TReportSQL* ReportSQL() const;
    void SetReportSQL(TReportSQL* sql);
    int DisabledRows() const;
    void SetDisabledRows(int rows);
    void SetOnAfterSelectTable(std::function<void(QObject*)> handler);

protected:
    void showEvent(QShowEvent* event) override;

private:
    TFrameReportTables* FrameTables = nullptr;
    QPushButton* OKBtn = nullptr;
    QPushButton* CancelBtn = nullptr;
    QPushButton* HelpBtn = nullptr;
};
