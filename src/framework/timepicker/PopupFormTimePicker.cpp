/*
 * Wraps the clock frame in a popup form: the index presets the time when the form is shown, OK
 * closes it with mrOk, and the result is read from the frame.
 */
#include "PopupFormTimePicker.h"

#include "FrameTimePick.h"
#include "MessageDlg.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

TPopupFormTimePicker::TPopupFormTimePicker(QWidget* AOwner)
    : TPopUpForm(AOwner, QStringLiteral("PopupFormTimePicker"), QSize(282, 329))
{
    setWindowTitle(QStringLiteral("Uhrzeit wählen"));
    setAccessibleName(QStringLiteral("Uhrzeit wählen"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(RimWidth, RimWidth, RimWidth, RimWidth);
    FrameTimePick = new TFrameTimePick(this);
    FrameTimePick->setObjectName(QStringLiteral("FrameTimePick"));
    layout->addWidget(FrameTimePick, 1);
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    btnOK = new QPushButton(QStringLiteral("OK"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnOK->setAccessibleName(QStringLiteral("OK"));
    btnOK->setDefault(true);
    row->addWidget(btnOK);
    layout->addLayout(row);
    connect(btnOK, &QPushButton::clicked, this, [this] { ClosePopup(mrOk); });
}

void TPopupFormTimePicker::FormShow()
{
    TPopUpForm::FormShow();
    bool ok = false;
    const QTime time = ReadClockTime(Index(), ok);
    // An index that is no time leaves the frame untouched instead of resetting it.
    if (ok)
        FrameTimePick->SetTime(time);
    btnOK->setFocus();
}

QString TPopupFormTimePicker::ResultText() const
{
    // The frame holds minutes in steps of five, so an index of 14:58 comes back as "14:55" even
    // when no mark was clicked.
    return FrameTimePick->Time().toString(QStringLiteral("HH:mm"));
}
