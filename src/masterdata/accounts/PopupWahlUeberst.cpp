/*
 * Lets the user replace a running balance by a typed value, by the balance less paid-out hours, or
 * drop the manual value again. The input fields fisUrlaub and fAktStd reach the captions and the
 * absolute edit only through Prepare. OK and the Return key both end in accept, which reads the
 * edit of the chosen radio button and has WahlUeberstErgebnis turn the choice into a balance and a
 * flag. Both results are in the public fields before the popup closes with mrOk.
 */
#include "PopupWahlUeberst.h"

#include "MessageDlg.h"
#include "UeberstKontoEdit.h"

#include <QGridLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

TPopupFormWahlUeberst::TPopupFormWahlUeberst(QWidget* owner)
    : TPopUpForm(owner, QStringLiteral("PopupFormWahlUeberst"), QSize(300, 130))
{
    setObjectName(QStringLiteral("PopupFormWahlUeberst"));
    RbAbsolut = new QRadioButton(this);
    RbAuszahlen = new QRadioButton(this);
    RbAuszahlen->setObjectName(QStringLiteral("RbAuszahlen"));
    RbReset = new QRadioButton(QStringLiteral("auf Standard zurücksetzen"), this);
    RbReset->setObjectName(QStringLiteral("RbReset"));
    RbReset->setAccessibleName(RbReset->text());
    EditAbsolut = new QLineEdit(this);
    EditAbsolut->setObjectName(QStringLiteral("EditAbsolut"));
    EditAuszahlen = new QLineEdit(this);
    EditAuszahlen->setObjectName(QStringLiteral("EditAuszahlen"));
    BtnOK = new QPushButton(QStringLiteral("OK"), this);
    BtnOK->setObjectName(QStringLiteral("BtnOK"));
    BtnOK->setAccessibleName(QStringLiteral("OK"));
    RbAbsolut->setChecked(true);
    auto* lay = new QGridLayout(this);
    lay->setContentsMargins(RimWidth + 4, RimWidth + 4, RimWidth + 4, RimWidth + 4);
    lay->addWidget(RbAbsolut, 0, 0);
    lay->addWidget(EditAbsolut, 0, 1);
    lay->addWidget(RbAuszahlen, 1, 0);
    lay->addWidget(EditAuszahlen, 1, 1);
    lay->addWidget(RbReset, 2, 0, 1, 2);
    lay->addWidget(BtnOK, 3, 1, Qt::AlignRight);
    // textEdited fires for typing but not for setText, so Prepare can fill the absolute edit
    // without switching the choice.
    connect(EditAbsolut, &QLineEdit::textEdited, this, [this] { RbAbsolut->setChecked(true); });
    connect(EditAuszahlen, &QLineEdit::textEdited, this, [this] { RbAuszahlen->setChecked(true); });
    connect(BtnOK, &QPushButton::clicked, this, &TPopupFormWahlUeberst::accept);
    // Runs here with the default fields (overtime, 0); after setting fisUrlaub or fAktStd, Prepare
    // has to be called again.
    Prepare();
}

void TPopupFormWahlUeberst::Prepare()
{
    sStunden = fisUrlaub ? QStringLiteral("Urlaubsstunden") : QStringLiteral("Überstunden");
    RbAbsolut->setText(QStringLiteral("neue %1 absolut:").arg(sStunden));
    RbAuszahlen->setText(QStringLiteral("%1 ausbezahlen:").arg(sStunden));
    RbAbsolut->setAccessibleName(RbAbsolut->text());
    RbAuszahlen->setAccessibleName(RbAuszahlen->text());
    EditAbsolut->setAccessibleName(RbAbsolut->text());
    EditAuszahlen->setAccessibleName(RbAuszahlen->text());
    EditAbsolut->setText(KontoZahl(fAktStd));
    EditAbsolut->selectAll();
    EditAbsolut->setFocus();
}

bool TPopupFormWahlUeberst::FormKeyPress(QKeyEvent* event)
{
    // The key counts as handled even when accept refuses the number and the popup stays open.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        accept();
        return true;
    }
    return TPopUpForm::FormKeyPress(event);
}

void TPopupFormWahlUeberst::accept()
{
    TWahlUeberstModus modus = TWahlUeberstModus::Zuruecksetzen;
    double wert = 0.0;
    // A reset needs no number, so unreadable text in either edit does not block it.
    if (!RbReset->isChecked()) {
        QLineEdit* edit = RbAbsolut->isChecked() ? EditAbsolut : EditAuszahlen;
        const std::optional<double> v = ParseKontoZahl(edit->text());
        if (!v) {
            // a bad number keeps the picker open on its edit
            edit->setFocus();
            edit->selectAll();
            return;
        }
        wert = *v;
        modus = RbAbsolut->isChecked() ? TWahlUeberstModus::Absolut : TWahlUeberstModus::Auszahlen;
    }
    // fAktStd is input and output at once, so it is read here before being overwritten: a total of
    // 12.5 with 2.5 paid out leaves 10 and sets the flag.
    const TWahlUeberstErgebnis r = WahlUeberstErgebnis(modus, fAktStd, wert);
    fAktStd = r.aktStd;
    fUseUeberstMan = r.useMan;
    ClosePopup(mrOk);
}
