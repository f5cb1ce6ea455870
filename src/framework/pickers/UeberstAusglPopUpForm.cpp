/*
 * Lets the user pick all, none or a number of hours, with a spinner that is active only for the
 * number. FormShow turns the caller's text into a choice and ResultText turns the choice back into
 * text. Both compare or return the same language strings, so a value written by one is recognised
 * by the other.
 */
#include "UeberstAusglPopUpForm.h"

#include "MessageDlg.h"
#include "SpinEdit.h"
#include "Sprache.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// Gives empty text while no language table is loaded, so callers need no null check.
QString ueberstText(int nr)
{
    return SprachStrings() ? SprachStrings()->LoadStr(nr) : QString();
}

constexpr int kUeberstAlle = 1030;
constexpr int kUeberstKeine = 1031;

}  // namespace

TPopUpFormWahlUeberstAusgl::TPopUpFormWahlUeberstAusgl(QWidget* AOwner)
    : TPopUpForm(AOwner, QStringLiteral("PopUpFormWahlUeberstAusgl"), QSize(180, 120))
{
    SetResizable(false);
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(6, 6, 6, 6);
    RbAlle = new QRadioButton(QStringLiteral("alle"), this);
    RbKeine = new QRadioButton(QStringLiteral("keine"), this);
    RbAnzahl = new QRadioButton(QStringLiteral("Anzahl Stunden:"), this);
    RbAlle->setObjectName(QStringLiteral("RbAlle"));
    RbKeine->setObjectName(QStringLiteral("RbKeine"));
    RbAnzahl->setObjectName(QStringLiteral("RbAnzahl"));
    RbAlle->setAccessibleName(QStringLiteral("alle"));
    RbKeine->setAccessibleName(QStringLiteral("keine"));
    RbAnzahl->setAccessibleName(QStringLiteral("Anzahl Stunden"));
    EditAnzahl = new TMySpinEdit(this);
    EditAnzahl->setObjectName(QStringLiteral("EditAnzahl"));
    EditAnzahl->setAccessibleName(QStringLiteral("Anzahl Stunden"));
    EditAnzahl->SetValueType(TValueType::tReal);
    EditAnzahl->SetZNachkomma(2);
    EditAnzahl->SetZNullAnzeigen(true);
    EditAnzahl->SetZahlReal(0);
    BtnOk = new QPushButton(QStringLiteral("OK"), this);
    BtnOk->setObjectName(QStringLiteral("BtnOk"));
    BtnOk->setAccessibleName(QStringLiteral("OK"));
    lay->addWidget(RbAlle);
    lay->addWidget(RbKeine);
    auto* row = new QHBoxLayout;
    row->addWidget(RbAnzahl);
    row->addWidget(EditAnzahl, 1);
    lay->addLayout(row);
    lay->addWidget(BtnOk, 0, Qt::AlignRight);
    // Checked before the signals are connected, so choiceChanged is called by hand to set the
    // spinner's first state.
    RbAnzahl->setChecked(true);
    choiceChanged();
    // A switch emits toggled from both the button left and the button chosen. choiceChanged reads
    // the current state and not the signal's argument, so running twice does no harm.
    for (QRadioButton* b : {RbAlle, RbKeine, RbAnzahl})
        connect(b, &QRadioButton::toggled, this, [this] { choiceChanged(); });
    connect(BtnOk, &QPushButton::clicked, this, [this] { ClosePopup(mrOk); });
}

void TPopUpFormWahlUeberstAusgl::choiceChanged()
{
    // the number counts only with "Anzahl Stunden:"
    EditAnzahl->SetAktiv(RbAnzahl->isChecked());
}

void TPopUpFormWahlUeberstAusgl::FormShow()
{
    TPopUpForm::FormShow();
    const QString value = Index();
    if (value == ueberstText(kUeberstAlle)) {
        RbAlle->setChecked(true);
    } else if (value == ueberstText(kUeberstKeine)) {
        RbKeine->setChecked(true);
    } else {
        // Text that is neither of the two words is taken as a number of hours, for instance
        // "12,50". An empty value leaves the spinner's content as it was.
        RbAnzahl->setChecked(true);
        if (!value.isEmpty())
            EditAnzahl->setText(value);
    }
    // setChecked on a button that is already checked emits nothing, so the spinner is updated here
    // in any case.
    choiceChanged();
}

// Tests the two word choices first; the spinner's text is what remains and is passed on as shown,
// without conversion.
QString TPopUpFormWahlUeberstAusgl::ResultText() const
{
    if (RbAlle->isChecked())
        return ueberstText(kUeberstAlle);
    if (RbKeine->isChecked())
        return ueberstText(kUeberstKeine);
    return EditAnzahl->text();
}
