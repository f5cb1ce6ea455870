#pragma once

#include "ViewsWork.h"

#include <QDialog>

class QCheckBox;
class QLineEdit;
class QListWidget;
class QPushButton;

// The views manager "Ansichten-Manager": open, save, delete and rename the named views of the
// views folder. Opening and saving are left to the caller (Action, AnsichtName).
class TDialogAnsicht final : public QDialog {
    Q_OBJECT
public:
    enum TAnsichtAction : int { aNothing = 0, aOpen = 1, aSave = 2, aListChanged = 3 };

    explicit TDialogAnsicht(const QString& folder, QWidget* parent = nullptr);

    bool SaveMainForm() const;
    void SetSaveMainForm(bool on);
    QString AnsichtName() const { return m_ansichtName; }
    int Action() const { return m_action; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    QListWidget* ListBox = nullptr;
    QLineEdit* EditName = nullptr;
    QPushButton* btnOeffnen = nullptr;
    QPushButton* btnLoeschen = nullptr;
    QPushButton* btnRename = nullptr;
    QPushButton* btnSave = nullptr;
    QPushButton* CancelBtn = nullptr;
    QPushButton* HelpBtn = nullptr;
    QCheckBox* cbMainForm = nullptr;

    void fillList();
    void oeffnen();
    void speichern();
    void loeschen();
    void umbenennen();

    TViewStore m_store;
    QString m_ansichtName;
    int m_action = aNothing;
};
