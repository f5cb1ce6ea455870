#pragma once

#include "NeuNr.h"
#include "NeuNrTokens.h"

#include <QDialog>
#include <QFrame>

class QCheckBox;
class QComboBox;
class QLabel;
class QListWidget;
class QRadioButton;
class QSpinBox;
class QStackedWidget;
class TVariEdit;

// The editor of one numbering schema: its text with variable tokens, the variable list and the
// options of the chosen variable, the elements the running number is unique within, and the
// automatic and changeable flags.
class TFrameNeueNr final : public QFrame {
    Q_OBJECT
public:
    explicit TFrameNeueNr(QWidget* parent = nullptr);

    void Init(TNeuNrCustom* nn);
    // Writes the controls into the schema object and checks a changed schema; stores the
    // settings when save is set. False when the schema must be edited again.
    bool ControlsToValues(bool save);
    QString GetSchema() const;

    // The questions of a changed schema; by default the position dialog and the task dialog.
    TLfdNrPosQuestion LfdNrPosAsk;
    TBackSlashAsk BackSlashAsk;

private:
    TNeuNrTokenForm form() const;
    void showForm(const TNeuNrTokenForm& f);
    void variableChosen();
    void insertVariable();
    void tokenSelected(const QString& token);
    void tokenLeft();
    void schemaEdited();
    void fillUniqueList();

    TNeuNrCustom* nn = nullptr;
    bool FormVisible = false;
    QString PrjNrSchemaSave;
    std::vector<TNeuNrVariable> VariList;
    bool DoTeilTextClick = true;
    bool DoVariableChange = true;
    bool DoEditPosChange = true;

    TVariEdit* SchemaEdit = nullptr;
    QComboBox* VariBox = nullptr;
    QStackedWidget* Options = nullptr;  // page 0 parameter, page 1 number
    QComboBox* ParamBox = nullptr;
    QCheckBox* TeilText = nullptr;
    QLabel* PosLabel = nullptr;
    QSpinBox* PosEdit = nullptr;
    QLabel* AnzLabel = nullptr;
    QSpinBox* AnzEdit = nullptr;
    QSpinBox* DigitsEdit = nullptr;
    QListWidget* UniqueList = nullptr;
    QCheckBox* AutoCheck = nullptr;
    QCheckBox* AenderbarCheck = nullptr;
};

// The question for the running number's position when it cannot be worked out.
class TDialogLfdNrPosErf final : public QDialog {
    Q_OBJECT
public:
    explicit TDialogLfdNrPosErf(QWidget* parent = nullptr);

    // The numbering service's question answered by this dialog.
    static bool Ask(const QString& beispiel, int vorschlag, TLfdNrPosAnswer& answer, QWidget* parent = nullptr);

private:
    QSpinBox* PosEdit = nullptr;
    QRadioButton* VonVorn = nullptr;
    QRadioButton* VonHinten = nullptr;
    QLabel* Beispiel = nullptr;
};
