/*
 * Lets the user type an employee's code or pick it from a pop-up list. The edit field holds the
 * only copy of the code: SetKuerzel fills it, the picker starts from it and writes back to it, and
 * Kuerzel reads it after the dialog ends.
 */
#include "DlgWahlMA.h"

#include "DBPopUpForm.h"
#include "MessageDlg.h"
#include "PopFormButton.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TDialogWahlMA::TDialogWahlMA(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("DialogWahlMA"));
    setWindowTitle(QStringLiteral("Wahl Mitarbeiter"));
    setAccessibleName(windowTitle());
    auto* layout = new QVBoxLayout(this);
    lbHeader = new QLabel(this);
    lbHeader->setObjectName(QStringLiteral("lbHeader"));
    lbHeader->setWordWrap(true);
    layout->addWidget(lbHeader);
    auto* row = new QHBoxLayout;
    auto* label = new QLabel(QStringLiteral("Mitarbeiter:"), this);
    EditMA = new QLineEdit(this);
    EditMA->setObjectName(QStringLiteral("EditMA"));
    EditMA->setAccessibleName(QStringLiteral("Mitarbeiter"));
    label->setBuddy(EditMA);
    PopFormBtnUser = new TPopFormButton(this);
    PopFormBtnUser->setObjectName(QStringLiteral("PopFormBtnUser"));
    PopFormBtnUser->setAccessibleName(QStringLiteral("Mitarbeiter wählen"));
    PopFormBtnUser->setFixedWidth(26);
    PopFormBtnUser->SetShowDropdownArrow(true);
    // The list is created only when the button asks for it, so it starts from the text in the
    // field at that moment.
    PopFormBtnUser->OnCreatePopUpForm = [this](QWidget* owner) { return createPicker(owner); };
    row->addWidget(label);
    row->addWidget(EditMA, 1);
    row->addWidget(PopFormBtnUser);
    layout->addLayout(row);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    OKBtn = new QPushButton(QStringLiteral("OK"), this);
    OKBtn->setDefault(true);
    OKBtn->setAccessibleName(QStringLiteral("OK"));
    OKBtn->setObjectName(QStringLiteral("OKBtn"));
    CancelBtn = new QPushButton(QStringLiteral("Abbrechen"), this);
    CancelBtn->setAccessibleName(QStringLiteral("Abbrechen"));
    CancelBtn->setObjectName(QStringLiteral("CancelBtn"));
    buttons->addWidget(OKBtn);
    buttons->addWidget(CancelBtn);
    layout->addLayout(buttons);
    // The dialog ends with mrOk or mrCancel, not with Qt's Accepted. Escape goes through
    // QDialog::reject and yields Rejected, so callers should compare with mrOk.
    connect(OKBtn, &QPushButton::clicked, this, [this] { done(mrOk); });
    connect(CancelBtn, &QPushButton::clicked, this, [this] { done(mrCancel); });
}

// The text is returned exactly as it stands, without trimming or lookup; an empty field gives an
// empty string.
QString TDialogWahlMA::Kuerzel() const { return EditMA->text(); }

void TDialogWahlMA::SetKuerzel(const QString& kuerzel) { EditMA->setText(kuerzel); }

void TDialogWahlMA::SetHeadertext(const QString& text)
{
    fHeaderText = text;
    lbHeader->setText(text);
}

TPopUpForm* TDialogWahlMA::createPicker(QWidget* owner)
{
    // without leavers, without filter
    auto* p = new TPopUpFormWahlMA(owner, QString(), false);
    p->SetIndexToPopupKey(EditMA->text(), EditMA->text());
    // The callback uses this dialog, which must outlive the pop-up. Closing the list without a
    // choice keeps the typed text.
    p->PopUpClosed = [this](TPopUpForm*, int mr, const QString& result) {
        if (mr == mrOk)
            EditMA->setText(result);
    };
    return p;
}
