#pragma once

#include "PopUpForm.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

// The picker of a manual balance: a new absolute balance, hours paid out of the running
// total, or back to the computed total.
class TPopupFormWahlUeberst final : public TPopUpForm {
    Q_OBJECT
public:
    explicit TPopupFormWahlUeberst(QWidget* owner);

    bool fisUrlaub = false;
    double fAktStd = 0.0;          // in: the running total; out: the balance to use
    bool fUseUeberstMan = false;   // out: a manual balance is to be used
    QString sStunden;

    // Takes fisUrlaub and fAktStd into the captions and the absolute edit.
    void Prepare();

protected:
    bool FormKeyPress(QKeyEvent* event) override;

private:
    void accept();

    QRadioButton* RbAbsolut = nullptr;
    QRadioButton* RbAuszahlen = nullptr;
    QRadioButton* RbReset = nullptr;
    QLineEdit* EditAbsolut = nullptr;
    QLineEdit* EditAuszahlen = nullptr;
    QPushButton* BtnOK = nullptr;
};
