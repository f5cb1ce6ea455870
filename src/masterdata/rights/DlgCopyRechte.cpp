/*
 * Dialog that copies the rights of one employee to others. The two fields hold Kürzel, typed by
 * hand or filled by the pickers behind the buttons, and the labels below show the names found for
 * them. Both pickers hand their result to SetVonMa or SetNachMa, so a picked value and one set by
 * a caller refresh the names in the same way. OK first checks the right of the current user, then
 * passes both trimmed texts to RechteKopieren, shows the notes it returns and closes the dialog if
 * something was copied.
 */
#include "DlgCopyRechte.h"

#include "ConnectionGlobals.h"
#include "DBPopUpForm.h"
#include "DatabaseError.h"
#include "ExceptionText.h"
#include "GlobalLookups.h"
#include "MessageDlg.h"
#include "PopFormButton.h"
#include "PopupFormWahlMAMulti.h"
#include "RechteEditWork.h"
#include "RechteWork.h"
#include "Sprache.h"
#include "VarodanError.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

// Keys that edit the field instead of opening the picker (^C, BS, TAB, CR, ^V, ^X, ESC).
bool copyRechteOeffnetPicker(const QKeyEvent* key)
{
    // Shift is not in the mask, so a capital letter still opens the picker, while shortcuts stay
    // with the field.
    if (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return false;
    // Arrow and function keys carry no text and fail the length test below.
    const QString t = key->text();
    if (t.size() != 1)
        return false;
    static const QList<ushort> steuer{3, 8, 9, 13, 22, 24, 27};
    // isPrint also rejects control characters that are missing from the list, such as 127.
    return !steuer.contains(t.at(0).unicode()) && t.at(0).isPrint();
}

// Turns a comma-separated list of Kürzel into a list of names. A Kürzel whose lookup throws is
// left out, so "AB, XY" shows one name if only AB is found; an empty list gives an empty text.
QString copyRechteNamen(const QString& liste)
{
    QStringList namen;
    for (const QString& k : liste.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        try {
            namen << GetBezeichByKuerzel(k.trimmed());
        } catch (const DatabaseError&) {
            // the name is only a help
        }
    }
    return namen.join(QStringLiteral(", "));
}

}  // namespace

TDialogCopyRechte::TDialogCopyRechte(TRechteWork& rw, QWidget* parent) : QDialog(parent), m_rw(rw)
{
    setObjectName(QStringLiteral("DialogCopyRechte"));
    setWindowTitle(QStringLiteral("Rechte übertragen"));
    auto* labelVon = new QLabel(QStringLiteral("von Mitarbeiter"), this);
    auto* labelNach = new QLabel(QStringLiteral("nach Mitarbeiter"), this);
    EditVon = new QLineEdit(this);
    EditVon->setObjectName(QStringLiteral("EditVon"));
    EditNach = new QLineEdit(this);
    EditNach->setObjectName(QStringLiteral("EditNach"));
    EditVon->setAccessibleName(labelVon->text());
    EditNach->setAccessibleName(labelNach->text());
    labelVon->setBuddy(EditVon);
    labelNach->setBuddy(EditNach);
    BtnVon = new TPopFormButton(this);
    BtnVon->setObjectName(QStringLiteral("BtnVon"));
    BtnNach = new TPopFormButton(this);
    BtnNach->setObjectName(QStringLiteral("BtnNach"));
    BtnVon->setAccessibleName(QStringLiteral("von Mitarbeiter wählen"));
    BtnNach->setAccessibleName(QStringLiteral("nach Mitarbeiter wählen"));
    BtnVon->setFixedWidth(22);
    BtnNach->setFixedWidth(22);
    BtnVon->SetShowDropdownArrow(true);
    BtnNach->SetShowDropdownArrow(true);
    LabelVonName = new QLabel(this);
    LabelVonName->setObjectName(QStringLiteral("LabelVonName"));
    LabelNachName = new QLabel(this);
    LabelNachName->setObjectName(QStringLiteral("LabelNachName"));
    LabelVonName->setAccessibleName(QStringLiteral("Name von Mitarbeiter"));
    LabelNachName->setAccessibleName(QStringLiteral("Namen nach Mitarbeiter"));
    OKBtn = new QPushButton(QStringLiteral("&OK"), this);
    OKBtn->setObjectName(QStringLiteral("OKBtn"));
    CancelBtn = new QPushButton(QStringLiteral("&Abbrechen"), this);
    CancelBtn->setObjectName(QStringLiteral("CancelBtn"));
    OKBtn->setAccessibleName(QStringLiteral("OK"));
    CancelBtn->setAccessibleName(QStringLiteral("Abbrechen"));
    OKBtn->setDefault(true);

    auto* grid = new QGridLayout(this);
    grid->addWidget(labelVon, 0, 0);
    grid->addWidget(EditVon, 0, 1);
    grid->addWidget(BtnVon, 0, 2);
    grid->addWidget(LabelVonName, 1, 1, 1, 2);
    grid->addWidget(labelNach, 2, 0);
    grid->addWidget(EditNach, 2, 1);
    grid->addWidget(BtnNach, 2, 2);
    grid->addWidget(LabelNachName, 3, 1, 1, 2);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(OKBtn);
    buttons->addWidget(CancelBtn);
    grid->addLayout(buttons, 4, 0, 1, 3);
    grid->setColumnStretch(1, 1);
    resize(380, sizeHint().height());

    // The pickers are built by callback, so each starts from the field text as it is when the
    // button asks for it.
    BtnVon->OnCreatePopUpForm = [this](QWidget* owner) { return createVonPicker(owner); };
    BtnNach->OnCreatePopUpForm = [this](QWidget* owner) { return createNachPicker(owner); };
    // Only EditVon opens its picker on typing. EditNach takes keys as they come, so a
    // comma-separated list can be entered by hand.
    EditVon->installEventFilter(this);
    // editingFinished fires on Enter or loss of focus, which avoids a name lookup for each typed
    // character.
    connect(EditVon, &QLineEdit::editingFinished, this, [this] { namenZeigen(); });
    connect(EditNach, &QLineEdit::editingFinished, this, [this] { namenZeigen(); });
    connect(OKBtn, &QPushButton::clicked, this, [this] { ok(); });
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
}

QString TDialogCopyRechte::VonMa() const { return EditVon->text().trimmed(); }

void TDialogCopyRechte::SetVonMa(const QString& kuerzel)
{
    EditVon->setText(kuerzel);
    // setText does not emit editingFinished, so the names must be refreshed here.
    namenZeigen();
}

QString TDialogCopyRechte::NachMa() const { return EditNach->text().trimmed(); }

void TDialogCopyRechte::SetNachMa(const QString& kuerzel)
{
    EditNach->setText(kuerzel);
    namenZeigen();
}

void TDialogCopyRechte::namenZeigen()
{
    LabelVonName->setText(copyRechteNamen(VonMa()));
    LabelNachName->setText(copyRechteNamen(NachMa()));
}

bool TDialogCopyRechte::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == EditVon && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (copyRechteOeffnetPicker(key)) {
            // createVonPicker reads this key while Click builds the picker. It is cleared
            // afterwards so that a later mouse click does not start with an old key.
            m_popUpKey = key->text();
            BtnVon->Click();
            m_popUpKey.clear();
            // Swallow the key, otherwise the character would also land in the field.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

TPopUpForm* TDialogCopyRechte::createVonPicker(QWidget* owner)
{
    auto* p = new TPopUpFormWahlMA(owner, QString(), false);
    p->SetIndexToPopupKey(VonMa(), m_popUpKey);
    p->PopUpClosed = [this](TPopUpForm*, int mr, const QString& result) {
        // An empty result keeps the old entry, since there must be one source employee. The picker
        // for the targets differs: there OK with no choice empties the field.
        if (mr == mrOk && !result.isEmpty())
            SetVonMa(result);
    };
    return p;
}

TPopUpForm* TDialogCopyRechte::createNachPicker(QWidget* owner)
{
    auto* p = new TPopupFormWahlMAMulti(owner);
    p->SetBrackets(false);
    p->SetShowEigeneZeiten(false);
    p->SetIndexLeerAlle(false);
    p->SetAlleSelectedStern(false);
    p->SetIndex(NachMa());  // the picker takes its choice from the index when shown
    p->PopUpClosed = [this](TPopUpForm*, int mr, const QString& result) {
        if (mr == mrOk)
            SetNachMa(result);
    };
    return p;
}

void TDialogCopyRechte::ok()
{
    QString r, w;
    // The right is tested on OK, not on opening. r and w only receive the filters that GetRechte
    // returns and are not used here.
    if (!TRechteWork::isFull(m_rw.GetRechte(CurrentUserName(), QStringLiteral("FrmPers"), r, w, 0))) {
        ShowInfoMsg(SprachStrings() && !SprachStrings()->LoadStr(1525).isEmpty()
                        ? SprachStrings()->LoadStr(1525)
                        : QStringLiteral("Rechte übertragen dürfen nur Benutzer mit vollen Rechten für das Personalfenster."));
        return;
    }
    // With either side empty nothing is copied and the dialog stays open.
    if (VonMa().isEmpty() || NachMa().isEmpty())
        return;
    try {
        const TRechteKopie kopie = RechteKopieren(VonMa(), NachMa(), m_rw);
        for (const QString& hinweis : kopie.hinweise)
            ShowInfoMsg(hinweis);
        // If nothing was copied the dialog stays open after the notes, with both entries kept for
        // another try.
        if (kopie.kopiert)
            accept();
    } catch (const VarodanError& e) {
        ShowErrorMsg(ExceptionText(e));
    }
}
