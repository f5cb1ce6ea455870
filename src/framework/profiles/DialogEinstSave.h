#pragma once

#include <QDialog>

#include <functional>

class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
class TEinstData;
class TEinstWork;

// The profile organiser: saves the dialog's values as a new or existing profile (save mode) or
// lets the user arrange the profiles: new folders, rename, delete, move, describe, export and
// import (organise mode). Changes to the tree are written only when the dialog closes with OK;
// imports are written at once.
class TDialogEinstSave final : public QDialog {
    Q_OBJECT
public:
    explicit TDialogEinstSave(QWidget* parent = nullptr);
    ~TDialogEinstSave() override;

    void SetSaveMode(bool on);
    bool SaveMode() const { return m_saveMode; }

    QString DlgName;
    TEinstWork* EinstWork = nullptr;  // set by the caller, not owned
    TEinstData* SavedEinst = nullptr;
    bool isNewEinst = false;
    // The name a profile is saved under (proposed by the caller, as the user left it).
    QString NameNeu() const;
    void SetNameNeu(const QString& name);

    // File choice for export (proposed name) and import; empty: cancelled. Default: file dialogs.
    std::function<QString(QWidget* parent, const QString& proposed)> ChooseExportFile;
    std::function<QString(QWidget* parent)> ChooseImportFile;

    TEinstData* FocusedEinst() const;
    void FocusEinst(TEinstData* node);
    QTreeWidgetItem* ItemOf(const TEinstData* node) const;

    void NewFolder();
    void Rename();
    void DeleteFocused();
    void EbeneHoeher();
    // Moves node to the end of folder after question 6408; false when refused or impossible.
    bool MoveNode(TEinstData* node, TEinstData* folder);
    void ExportFocused();
    void ImportIntoFocused();

protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;

private:
    void fillTree();
    void okClicked();
    bool saveModeOk();
    void focusPart(int folderType);
    TEinstData* targetFolder() const;

    bool m_saveMode = false;
    bool m_formVisible = false;
    bool m_filling = false;

    QLabel* lbTitel = nullptr;
    QLabel* lbName = nullptr;
    QLabel* LabelSpp = nullptr;
    QLabel* lbBesch = nullptr;
    QLabel* Label2 = nullptr;
    QLineEdit* EditNameNeu = nullptr;
    QLineEdit* EditBeschNeu = nullptr;
    QLineEdit* EditBeschAlt = nullptr;
    QTreeWidget* vst = nullptr;
    QMenu* pmVst = nullptr;
    QPushButton* BtnNewFolder = nullptr;
    QPushButton* btnLoeschen = nullptr;
    QPushButton* btnRename = nullptr;
    QPushButton* btnExport = nullptr;
    QPushButton* btnImport = nullptr;
    QPushButton* btnPublic = nullptr;
    QPushButton* btnPrivate = nullptr;
    QPushButton* OKBtn = nullptr;
    QPushButton* CancelBtn = nullptr;
    QPushButton* HelpBtn = nullptr;
};
