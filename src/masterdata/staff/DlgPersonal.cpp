/*
 * Builds two small dialogs: a yes/no question with a checkbox, and a form with three preset
 * fields. Neither checks or writes anything; the caller runs the dialog, looks at the result code
 * and then reads the entries through the getters while the dialog object still exists. The two
 * report differently: the question ends with mrYes or mrNo, the form with the usual accepted or
 * rejected code.
 */
#include "DlgPersonal.h"

#include "MessageDlg.h"

#include <QApplication>
#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace {

// Keeps the ampersand in the visible text, where it marks the shortcut, and drops it from the
// accessible name: "&Ja" is announced as "Ja".
QPushButton* dlgPersButton(const QString& text, QWidget* parent)
{
    auto* b = new QPushButton(text, parent);
    QString name = text;
    b->setAccessibleName(name.remove(QLatin1Char('&')));
    return b;
}

}  // namespace

// An empty caption or checkText selects the built-in wording for deleting a cost centre, so other
// questions can reuse the dialog with their own texts.
TDialogLoeschenKstSt::TDialogLoeschenKstSt(const QString& caption, const QString& text, const QString& checkText,
                                           QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("DialogLoeschenKstSt"));
    setWindowTitle(caption.isEmpty() ? QStringLiteral("Kostenstelle löschen") : caption);
    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    auto* icon = new QLabel(this);
    icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxQuestion).pixmap(32, 32));
    top->addWidget(icon, 0, Qt::AlignTop);
    LabelText = new QLabel(text, this);
    LabelText->setObjectName(QStringLiteral("LabelText"));
    // Without this QLabel would guess the format, and a name containing markup-like characters
    // could be shown as rich text.
    LabelText->setTextFormat(Qt::PlainText);
    LabelText->setWordWrap(true);
    top->addWidget(LabelText, 1);
    layout->addLayout(top);
    cbAufw = new QCheckBox(checkText.isEmpty() ? QStringLiteral("&Einschließlich Arbeitszeiten") : checkText, this);
    cbAufw->setObjectName(QStringLiteral("cbAufw"));
    QString cbName = cbAufw->text();
    cbAufw->setAccessibleName(cbName.remove(QLatin1Char('&')));
    layout->addWidget(cbAufw);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    BtnJa = dlgPersButton(QStringLiteral("&Ja"), this);
    BtnNein = dlgPersButton(QStringLiteral("&Nein"), this);
    // Enter pressed straight away answers No, so nothing is deleted by accident.
    BtnNein->setDefault(true);
    buttons->addWidget(BtnJa);
    buttons->addWidget(BtnNein);
    layout->addLayout(buttons);
    // Escape and the window's close button go through reject() and give QDialog::Rejected, not
    // mrNo; callers should therefore test for mrYes.
    connect(BtnJa, &QPushButton::clicked, this, [this] { done(mrYes); });
    connect(BtnNein, &QPushButton::clicked, this, [this] { done(mrNo); });
}

bool TDialogLoeschenKstSt::AufwLoeschen() const { return cbAufw->isChecked(); }

// The box starts unticked, so AufwLoeschen() stays false when it is hidden before the dialog is
// shown.
void TDialogLoeschenKstSt::HideAufwOption() { cbAufw->hide(); }

QString TDialogNeuMASimple::Nr() const { return EditNr->text(); }

QString TDialogNeuMASimple::Kuerzel() const { return EditKuerzel->text(); }

QString TDialogNeuMASimple::Name() const { return EditName->text(); }

// The arguments are presets that the user may change.
TDialogNeuMASimple::TDialogNeuMASimple(const QString& nr, const QString& kuerzel, const QString& name, QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("DialogNeuMASimple"));
    setWindowTitle(QStringLiteral("Neuer Mitarbeiter"));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    // Creates a field with its label and appends it, so the order of the calls is the order of the
    // rows. A preset longer than maxLength is cut to it: a number of 12 characters becomes 11,
    // still one too long and so still refusable.
    const auto edit = [&](const QString& caption, const QString& value, int maxLength) {
        auto* e = new QLineEdit(value, this);
        e->setAccessibleName(caption);
        e->setMaxLength(maxLength);
        auto* label = new QLabel(caption, this);
        label->setBuddy(e);
        form->addRow(label, e);
        return e;
    };
    // one more than the columns hold, so that an overlong copy is refused with its reason
    EditNr = edit(QStringLiteral("neue Mitarbeiter-Nr."), nr, 11);
    EditKuerzel = edit(QStringLiteral("neues Kürzel"), kuerzel, 7);
    EditName = edit(QStringLiteral("neuer Name"), name, 51);
    layout->addLayout(form);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    BtnOK = dlgPersButton(QStringLiteral("&OK"), this);
    BtnOK->setDefault(true);
    BtnAbbrechen = dlgPersButton(QStringLiteral("&Abbrechen"), this);
    buttons->addWidget(BtnOK);
    buttons->addWidget(BtnAbbrechen);
    layout->addLayout(buttons);
    // Closes whatever the fields hold; checking them is left to the caller.
    connect(BtnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(BtnAbbrechen, &QPushButton::clicked, this, &QDialog::reject);
}
