/*
 * Lets the user pick a new parent for a project and returns its number; the move itself is left to
 * the caller. A printable key in EditZiel is caught by eventFilter, kept in PopUpKey and turned
 * into a click on the picker button. That button calls createPicker for the project tree, and
 * closing the tree with mrOk passes the selected item to SetPrjZiel, which enables OK. The dialog
 * keeps plain pointers to tree items, so those items must stay alive while it is open.
 */
#include "DlgMovePrj.h"

#include "DialogRunner.h"
#include "MessageDlg.h"
#include "PopFormButton.h"
#include "PrjPopUpForms.h"
#include "PrjTreeItem.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TDialogMovePrj::TDialogMovePrj(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("DialogMovePrj"));
    setWindowTitle(QStringLiteral("Projekt verschieben"));
    auto* layout = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("Projekt"), this), 0, 0);
    LabelPrj = new QLabel(this);
    LabelPrj->setObjectName(QStringLiteral("LabelPrj"));
    LabelPrj->setTextFormat(Qt::PlainText);
    grid->addWidget(LabelPrj, 0, 1, 1, 3);
    auto* nach = new QLabel(QStringLiteral("verschieben nach"), this);
    grid->addWidget(nach, 1, 0);
    EditZiel = new QLineEdit(this);
    EditZiel->setObjectName(QStringLiteral("EditZiel"));
    EditZiel->setAccessibleName(QStringLiteral("verschieben nach"));
    nach->setBuddy(EditZiel);
    // Key presses have to be seen before the edit handles them; without the filter a typed
    // character would land in the line instead of opening the picker.
    EditZiel->installEventFilter(this);
    grid->addWidget(EditZiel, 1, 1);
    PopFormBtnZiel = new TPopFormButton(this);
    PopFormBtnZiel->setObjectName(QStringLiteral("PopFormBtnZiel"));
    PopFormBtnZiel->setAccessibleName(QStringLiteral("Projekt wählen"));
    PopFormBtnZiel->setFixedWidth(26);
    PopFormBtnZiel->SetShowDropdownArrow(true);
    grid->addWidget(PopFormBtnZiel, 1, 2);
    LabelZielBez = new QLabel(this);
    LabelZielBez->setObjectName(QStringLiteral("LabelZielBez"));
    LabelZielBez->setTextFormat(Qt::PlainText);
    grid->addWidget(LabelZielBez, 1, 3);
    grid->setColumnStretch(3, 1);
    layout->addLayout(grid);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    BtnOK = new QPushButton(QStringLiteral("&OK"), this);
    BtnOK->setObjectName(QStringLiteral("BtnOK"));
    BtnOK->setAccessibleName(QStringLiteral("OK"));
    BtnOK->setDefault(true);
    BtnOK->setEnabled(false);
    BtnAbbrechen = new QPushButton(QStringLiteral("&Abbrechen"), this);
    BtnAbbrechen->setObjectName(QStringLiteral("BtnAbbrechen"));
    BtnAbbrechen->setAccessibleName(QStringLiteral("Abbrechen"));
    buttons->addWidget(BtnOK);
    buttons->addWidget(BtnAbbrechen);
    layout->addLayout(buttons);
    PopFormBtnZiel->OnCreatePopUpForm = [this](QWidget* owner) { return createPicker(owner); };
    connect(BtnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(BtnAbbrechen, &QPushButton::clicked, this, &QDialog::reject);
    resize(460, 120);
}

// Null empties the label; otherwise it shows the number, two blanks and the description.
void TDialogMovePrj::SetPrjAlt(const TPrjTreeItem* pti)
{
    fPrjAlt = pti;
    LabelPrj->setText(pti ? pti->PrjNr() + QStringLiteral("  ") + pti->PrjBez() : QString());
}

// OK follows the stored pointer, not the text of the edit: text pasted into EditZiel does not
// choose a target. Null takes the target away and disables OK.
void TDialogMovePrj::SetPrjZiel(const TPrjTreeItem* pti)
{
    fPrjZiel = pti;
    if (pti) {
        EditZiel->setText(pti->PrjNr());
        LabelZielBez->setText(pti->PrjBez());
    }
    BtnOK->setEnabled(fPrjZiel != nullptr);
}

bool TDialogMovePrj::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == EditZiel && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const QString text = key->text();
        // Editing keys (copy, backspace, tab, paste, cut, escape) and keys without a character
        // act as usual; any other key opens the picker with it.
        static const QString editing = QStringLiteral("\x03\x08\x09\x16\x18\x1b");
        // The empty test has to come first, since at(0) needs a character. Arrow keys have no text
        // and Enter gives a control character that is not printable, so both go on to the edit as
        // usual.
        if (!text.isEmpty() && !editing.contains(text.at(0)) && text.at(0).isPrint()) {
            // The key is stored before the click because createPicker reads it. Typing "7" gives
            // PopUpKey "7" and opens the picker; returning true keeps the "7" out of EditZiel.
            PopUpKey = text;
            PopFormBtnZiel->Click();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

TPopUpForm* TDialogMovePrj::createPicker(QWidget* owner)
{
    auto* p = new TPopUpFormWahlPrjTree(owner, QString());
    p->SetIndexToPopupKey(EditZiel->text(), PopUpKey);
    // The key serves one opening only; left in place, it would be handed to the picker again at a
    // later click with the mouse.
    PopUpKey.clear();
    // Any result but mrOk keeps the target picked before. The cast holds because this handler is
    // set only on the TPopUpFormWahlPrjTree created above.
    p->PopUpClosed = [this](TPopUpForm* sender, int mr, const QString&) {
        if (mr == mrOk)
            SetPrjZiel(static_cast<TPopUpFormWahlPrjTree*>(sender)->SelectedPrj());
    };
    return p;
}

QString PrjVerschiebenDialog(QWidget* parent, const TPrjTreeItem* pti)
{
    if (!pti)
        return {};
    TDialogMovePrj dlg(parent);
    dlg.SetPrjAlt(pti);
    // The order matters: the dialog runs first, then the target is tested for null before its
    // number is read. The comparison goes by number, so picking "100" for project "100" returns
    // empty, which the caller can treat just like a cancel.
    if (RunDialog(dlg) != QDialog::Accepted || !dlg.PrjZiel() || dlg.PrjZiel()->PrjNr() == pti->PrjNr())
        return {};
    return dlg.PrjZiel()->PrjNr();
}
