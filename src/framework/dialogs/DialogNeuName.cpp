/*
 * Builds a small prompt from a label, a line edit and two buttons, with access to both texts
 * before and after it runs. Accept and reject only set the dialog result, so the typed text can
 * still be read after either. SetLabelText also runs from the constructor and needs the label and
 * the edit to exist by then.
 */
#include "DialogNeuName.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TDialogNeuName::TDialogNeuName(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("DialogNeuName"));
    setWindowTitle(QStringLiteral("Neuer Name"));
    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    EditNeuName = new QLineEdit(this);
    EditNeuName->setObjectName(QStringLiteral("EditNeuName"));
    Label1->setBuddy(EditNeuName);
    SetLabelText(QStringLiteral("neuer Name:"));
    OKBtn = new QPushButton(QStringLiteral("&OK"), this);
    OKBtn->setObjectName(QStringLiteral("OKBtn"));
    OKBtn->setAccessibleName(QStringLiteral("OK"));
    OKBtn->setDefault(true);
    CancelBtn = new QPushButton(QStringLiteral("&Abbrechen"), this);
    CancelBtn->setObjectName(QStringLiteral("CancelBtn"));
    CancelBtn->setAccessibleName(QStringLiteral("Abbrechen"));
    // Keeps Enter on OK even while this button has the focus.
    CancelBtn->setAutoDefault(false);
    connect(OKBtn, &QPushButton::clicked, this, &QDialog::accept);
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(OKBtn);
    buttons->addWidget(CancelBtn);
    auto* lay = new QVBoxLayout(this);
    lay->addWidget(Label1);
    lay->addWidget(EditNeuName);
    lay->addStretch();
    lay->addLayout(buttons);
    setMinimumWidth(300);
    EditNeuName->setFocus();
}

QString TDialogNeuName::Text() const { return EditNeuName->text(); }

void TDialogNeuName::SetText(const QString& text) { EditNeuName->setText(text); }

QString TDialogNeuName::LabelText() const { return Label1->text(); }

// "&Name:" loses its mnemonic mark, then the colon, and the edit is announced as "Name". The colon
// must be the last character to be dropped, because blanks are trimmed only afterwards.
void TDialogNeuName::SetLabelText(const QString& text)
{
    Label1->setText(text);
    QString name = text;
    name.remove(QLatin1Char('&'));
    if (name.endsWith(QLatin1Char(':')))
        name.chop(1);
    EditNeuName->setAccessibleName(name.trimmed());
}
