#pragma once

#include "VroTypes.h"

#include <QDialog>

class QCheckBox;

// Which parts of a report go into a workbook export; the choice is remembered.
class TDialogMyExportFilter : public QDialog {
    Q_OBJECT
public:
    explicit TDialogMyExportFilter(QWidget* parent = nullptr);

    bool ExportTitle() const;
    bool ExportSubTitle() const;
    bool ExportGroups() const;
    TExportReportOptions ExportReportOptions() const;

protected:
    void showEvent(QShowEvent* event) override;
    void accept() override;

private:
    QCheckBox* cbTitle = nullptr;
    QCheckBox* cbSubTitle = nullptr;
    QCheckBox* cbGroups = nullptr;
};

// Makes the dialog the one the workbook export asks; the program calls it once at start.
void InstallExportOptionsDialog();
