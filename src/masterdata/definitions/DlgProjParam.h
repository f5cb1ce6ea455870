#pragma once

#include "ParamDefWork.h"

#include <QDialog>

#include <memory>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QStackedWidget;
class TPopFormButton;
class TPopUpForm;

// The definitions of one parameter list: name, type, description, size, value list, format,
// mandatory flag and default of each parameter. OK carries them into the value table's
// columns and the definition table; nothing is written before.
class TDialogProjektparameter final : public QDialog {
    Q_OBJECT
public:
    explicit TDialogProjektparameter(int recht, QWidget* parent = nullptr, int helpContext = 0);
    ~TDialogProjektparameter() override;

    // Edits a copy of the list; OK gives the list the edits.
    void AssignParams(TProjektParamList& params);
    TParamDefEdit* Edit() const { return m_edit.get(); }

private:
    void fillList();
    void showParam();
    void storeControls();
    void applyEnable();
    void fillDefParams();
    void rowClicked(int row);
    void typeChosen(int typ);
    void editListe();
    void editFormat();
    TPopUpForm* createVorgabePicker(QWidget* owner);
    void okClicked();

    std::unique_ptr<TParamDefEdit> m_edit;
    int m_recht = 0;
    bool m_filling = false;

    QListWidget* ParamList = nullptr;
    QPushButton* BtnAppend = nullptr;
    QPushButton* BtnInsert = nullptr;
    QPushButton* BtnDelete = nullptr;
    QPushButton* BtnUp = nullptr;
    QPushButton* BtnDown = nullptr;
    QPushButton* BtnXml = nullptr;
    QLineEdit* EditName = nullptr;
    QComboBox* ComboTyp = nullptr;
    QLineEdit* EditBesch = nullptr;
    QStackedWidget* Pages = nullptr;  // 0 text, 1 format (number, date, yes/no), 2 empty
    QSpinBox* SpinSize = nullptr;
    QComboBox* ComboWahl = nullptr;
    QLineEdit* EditListe = nullptr;
    QPushButton* BtnListe = nullptr;
    QCheckBox* CBNurLst = nullptr;
    QLineEdit* EditFormat = nullptr;
    QPushButton* BtnFormat = nullptr;
    QCheckBox* CBPflicht = nullptr;
    QRadioButton* RBFest = nullptr;
    QLineEdit* EditVorgabe = nullptr;
    TPopFormButton* BtnVorgabe = nullptr;  // the default's picker
    QRadioButton* RBParam = nullptr;
    QComboBox* ComboDefParam = nullptr;
    QRadioButton* RBUser = nullptr;
    QPushButton* OKBtn = nullptr;
    QPushButton* CancelBtn = nullptr;
    QPushButton* HelpBtn = nullptr;
};

// Shows the dialog for the list of value table table (captioned with the table's display
// name); cancel when there is no such list.
int RunDialogProjektparameter(QWidget* parent, const QString& table, int recht, int helpContext);
// Registers "DlgProjektparameter": its runner takes the value table, the right and the help
// context from the parent's properties "ParamDefsTable", "ParamDefsRight" and "ParamDefsHelp".
// Also registers the standard partial services window "FrmTlst".
void RegisterMasterdataDefinitions();
