#pragma once

#include "PopUpForm.h"

class QPushButton;
class QRadioButton;
class TMySpinEdit;

// "Überstunden inclusive": all overtime (language text 1030), none (text 1031) or a number of
// hours. Shown with a value it selects the matching choice; the result is one of the two texts
// or the spinner's text.
class TPopUpFormWahlUeberstAusgl final : public TPopUpForm {
    Q_OBJECT
public:
    explicit TPopUpFormWahlUeberstAusgl(QWidget* AOwner);

    QString ResultText() const override;
    TPopupAccept AcceptRule() const override { return TPopupAccept::OnlyOk; }

protected:
    void FormShow() override;

private:
    void choiceChanged();

    QRadioButton* RbAlle = nullptr;
    QRadioButton* RbKeine = nullptr;
    QRadioButton* RbAnzahl = nullptr;
    TMySpinEdit* EditAnzahl = nullptr;
    QPushButton* BtnOk = nullptr;
};
