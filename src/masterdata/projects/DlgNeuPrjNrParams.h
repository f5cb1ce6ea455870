#pragma once

#include <QDialog>

#include <memory>

class QPushButton;
class TFrameProjektparameter;
class TNeuNrCustom;
class TProjektParamList;

// Asks the project parameters a numbering schema uses before a new number is proposed. OK
// writes the grid's values into the generator's parameter list.
class TDialoggNeuPrjNrParams final : public QDialog {
    Q_OBJECT
public:
    explicit TDialoggNeuPrjNrParams(TNeuNrCustom& nn, QWidget* parent = nullptr);
    ~TDialoggNeuPrjNrParams() override;

    void accept() override;

private:
    TNeuNrCustom& fnn;
    std::unique_ptr<TProjektParamList> NeuProjParams;

    TFrameProjektparameter* FrameParams = nullptr;
    QPushButton* BtnOK = nullptr;
    QPushButton* BtnAbbrechen = nullptr;
    QPushButton* BtnHilfe = nullptr;
};

// The project parameters whose display names the generator's parameter list names, copied into
// a list of their own.
std::unique_ptr<TProjektParamList> NeuPrjNrParamsKopieren(TNeuNrCustom& nn);

// The dialog for the generator: true on OK (values in its parameter list), false otherwise.
bool NeuPrjNrParamsDialog(QWidget* parent, TNeuNrCustom& nn);
