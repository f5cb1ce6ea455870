#pragma once

#include <QDialog>

#include <functional>
#include <memory>

class QLabel;
class QMenu;
class QModelIndex;
class QPushButton;
class QStandardItemModel;
class QTreeView;
class TEinstData;
class TEinstWork;
class TRechteWork;

// "Übersicht über alle Berichte": the reports of the registry with their public settings.
// Opening or editing a report or a setting asks the main window to run it (messages 2030 and
// 2032); the settings of a report are managed in the organiser; settings files are imported.
class TDialogAlleReports final : public QDialog {
    Q_OBJECT
public:
    explicit TDialogAlleReports(QWidget* parent = nullptr);
    ~TDialogAlleReports() override;

    // Settings of this dialog name only (default all report dialogs), of reports on this table.
    void SetDlgName(const QString& name);
    void SetOnlyTable(const QString& table);
    void SetShowEmptyFolders(bool on);
    void SetShowExpanded(bool on) { m_showExpanded = on; }
    // The rights service asked (owned); by default the program's.
    void SetRechte(std::unique_ptr<TRechteWork> rechte);

    // The settings file to import; empty: cancelled. Default: a file dialog.
    std::function<QString(QWidget* parent)> ChooseImportFile;
    // Opens the organiser on the report's settings store; true after OK. Default: the organiser.
    std::function<bool(TEinstWork& store, QWidget* parent)> ManageSettings;

    TEinstData* FocusedEinst() const;
    void FocusEinst(const TEinstData* node);
    TEinstWork& EinstWork() { return *m_einstWork; }

    void OpenFocused(bool edit);
    void ManageFocused();
    void ImportSettings();

protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;

private:
    void fillTree();
    int rightOf(const QString& report, QString& settingsList) const;

    std::unique_ptr<TEinstWork> m_einstWork;
    std::unique_ptr<TRechteWork> m_rechte;
    QStandardItemModel* m_model = nullptr;
    bool m_showExpanded = false;

    QTreeView* vst = nullptr;
    QLabel* LabelBesch = nullptr;
    QPushButton* BtnOeffnen = nullptr;
    QPushButton* BtnBearbeiten = nullptr;
    QPushButton* BtnEinstBearbeiten = nullptr;
    QPushButton* BtnImport = nullptr;
    QPushButton* OKBtn = nullptr;
    QPushButton* CancelBtn = nullptr;
    QPushButton* HelpBtn = nullptr;
    QMenu* pmVst = nullptr;
};

// Registers "DlgBericht" with the main window's dialogs.
void RegisterAlleReportsDialog();
