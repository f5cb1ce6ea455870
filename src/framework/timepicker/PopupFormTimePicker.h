#pragma once

#include "PopUpForm.h"

class QPushButton;
class TFrameTimePick;

// "Uhrzeit wählen": a time of day on clock faces, returned as "HH:mm". The index is read in
// the format settings' time formats; one that is no time opens on 00:00 with nothing chosen.
class TPopupFormTimePicker final : public TPopUpForm {
    Q_OBJECT
public:
    explicit TPopupFormTimePicker(QWidget* AOwner);

    QString ResultText() const override;

protected:
    void FormShow() override;

private:
    TFrameTimePick* FrameTimePick = nullptr;
    QPushButton* btnOK = nullptr;
};
