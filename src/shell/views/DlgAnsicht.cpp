/*
 * Lets the user name a view and choose what to do with it. The text in the edit field is the name
 * that each operation works on; picking a row in the list just copies its text there. Deleting and
 * renaming act on the store at once and leave the dialog open, while opening and saving record
 * name and action and then accept. Showing the dialog resets both results, so a caller reads them
 * after it closes and before it is shown again.
 */
#include "DlgAnsicht.h"

#include "DialogNeuName.h"
#include "DialogRunner.h"
#include "HelpSystem.h"
#include "MessageDlg.h"
#include "Sprache.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

void ansichtMsg(int nr)
{
    if (SprachStrings())
        SprachStrings()->MsgBox(nr, QString());
}

// Without the string table there is nobody to ask, and the answer counts as no, so nothing is
// overwritten, deleted or renamed.
bool ansichtFrage(int nr, const QString& name)
{
    return SprachStrings() && SprachStrings()->frage(nr, name) == mrYes;
}

QPushButton* ansichtButton(const QString& text, const QString& name, QWidget* parent)
{
    auto* b = new QPushButton(text, parent);
    b->setObjectName(name);
    // The "&" marks the shortcut key and would be read out: "&Hilfe" becomes "Hilfe".
    b->setAccessibleName(QString(text).remove(QLatin1Char('&')));
    // Buttons in a QDialog are auto-default and would take over Enter when focused; switching that
    // off keeps Enter on btnOeffnen.
    b->setAutoDefault(false);
    return b;
}

}  // namespace

TDialogAnsicht::TDialogAnsicht(const QString& folder, QWidget* parent) : QDialog(parent), m_store(folder)
{
    setObjectName(QStringLiteral("DialogAnsicht"));
    setWindowTitle(QStringLiteral("Ansichten-Manager"));
    ListBox = new QListWidget(this);
    ListBox->setObjectName(QStringLiteral("ListBox"));
    ListBox->setAccessibleName(QStringLiteral("Ansichten"));
    auto* label = new QLabel(QStringLiteral("Speichern unter:"), this);
    EditName = new QLineEdit(this);
    EditName->setObjectName(QStringLiteral("EditName"));
    EditName->setAccessibleName(QStringLiteral("Speichern unter"));
    label->setBuddy(EditName);
    btnOeffnen = ansichtButton(QStringLiteral("Öffnen"), QStringLiteral("btnOeffnen"), this);
    btnOeffnen->setDefault(true);
    btnLoeschen = ansichtButton(QStringLiteral("Löschen"), QStringLiteral("btnLoeschen"), this);
    btnRename = ansichtButton(QStringLiteral("Umbenennen"), QStringLiteral("btnRename"), this);
    btnSave = ansichtButton(QStringLiteral("Speichern"), QStringLiteral("btnSave"), this);
    CancelBtn = ansichtButton(QStringLiteral("&Abbrechen"), QStringLiteral("CancelBtn"), this);
    HelpBtn = ansichtButton(QStringLiteral("&Hilfe"), QStringLiteral("HelpBtn"), this);
    cbMainForm = new QCheckBox(QStringLiteral("Größe / Position des Hauptfensters speichern"), this);
    cbMainForm->setObjectName(QStringLiteral("cbMainForm"));
    cbMainForm->setAccessibleName(cbMainForm->text());

    auto* buttons = new QVBoxLayout;
    for (QPushButton* b : {btnOeffnen, btnSave, btnRename, btnLoeschen})
        buttons->addWidget(b);
    buttons->addStretch(1);
    buttons->addWidget(CancelBtn);
    buttons->addWidget(HelpBtn);
    auto* left = new QVBoxLayout;
    left->addWidget(ListBox, 1);
    left->addWidget(label);
    left->addWidget(EditName);
    left->addWidget(cbMainForm);
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(left, 1);
    layout->addLayout(buttons);
    resize(440, 320);

    // The text is empty when no row is current. Skipping it keeps a typed name from being wiped
    // while the list is refilled.
    connect(ListBox, &QListWidget::currentTextChanged, this, [this](const QString& text) {
        if (!text.isEmpty())
            EditName->setText(text);
    });
    connect(btnOeffnen, &QPushButton::clicked, this, &TDialogAnsicht::oeffnen);
    connect(btnSave, &QPushButton::clicked, this, &TDialogAnsicht::speichern);
    connect(btnLoeschen, &QPushButton::clicked, this, &TDialogAnsicht::loeschen);
    connect(btnRename, &QPushButton::clicked, this, &TDialogAnsicht::umbenennen);
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
    connect(HelpBtn, &QPushButton::clicked, this, [] { ShowHelpContext(115); });
}

bool TDialogAnsicht::SaveMainForm() const { return cbMainForm->isChecked(); }
void TDialogAnsicht::SetSaveMainForm(bool on) { cbMainForm->setChecked(on); }

void TDialogAnsicht::showEvent(QShowEvent* event)
{
    fillList();
    m_ansichtName.clear();
    m_action = aNothing;
    QDialog::showEvent(event);
}

// Clears first because addItems appends; a second fill would otherwise list the views twice.
void TDialogAnsicht::fillList()
{
    ListBox->clear();
    ListBox->addItems(m_store.Names());
}

// Tests just the form of the name, not whether a file exists. A typed name without a file is
// accepted too, and ReadViewLoad then treats it as an empty view.
void TDialogAnsicht::oeffnen()
{
    const QString name = EditName->text();
    if (!TViewStore::IsValidName(name)) {
        ansichtMsg(1305);
        return;
    }
    m_ansichtName = name;
    m_action = aOpen;
    accept();
}

void TDialogAnsicht::speichern()
{
    const QString name = EditName->text();
    // The reserved name is well formed, but PathOf maps it to the file of the last layout, which a
    // saved view must not replace.
    if (!TViewStore::IsValidName(name) || name == LastViewName()) {
        ansichtMsg(1305);
        return;
    }
    // A "no" returns with the dialog open and the old view untouched. After a "yes" the old file
    // is deleted here, before the caller writes the new one.
    if (m_store.Exists(name)) {
        if (!ansichtFrage(1302, name))
            return;
        m_store.Remove(name);
    }
    m_ansichtName = name;
    m_action = aSave;
    accept();
}

void TDialogAnsicht::loeschen()
{
    const QString name = EditName->text();
    if (!TViewStore::IsValidName(name) || !ansichtFrage(1301, name))
        return;
    m_store.Remove(name);  // a file that is gone already is no error
    // Reading the folder again also fits a name that was typed and is not the current row.
    fillList();
    EditName->clear();
    // Cancelling does not reset this, so the caller can still see from Action that the list must
    // be refreshed.
    m_action = aListChanged;
}

void TDialogAnsicht::umbenennen()
{
    const QString name = EditName->text();
    if (!TViewStore::IsValidName(name) || !ansichtFrage(1303, name))
        return;
    TDialogNeuName dlg(this);
    dlg.SetLabelText(QStringLiteral("Neuer Name:"));
    dlg.SetText(name);
    if (RunDialog(dlg) != QDialog::Accepted)
        return;
    const QString newName = dlg.Text();
    if (!TViewStore::IsValidName(newName)) {
        ansichtMsg(1305);
        return;
    }
    // The form of the new name was tested above with its own message, so a failure here means a
    // name in use, the reserved name or a refusal by the file system.
    if (!m_store.Rename(name, newName)) {
        ansichtMsg(1304);
        return;
    }
    // The renamed view need not be the current row: with "A" selected and "B" typed, the texts
    // differ and the list is read anew. Otherwise the row is changed in place and stays current.
    if (QListWidgetItem* item = ListBox->currentItem(); item && item->text() == name)
        item->setText(newName);
    else
        fillList();
    // The field takes the new name so that the next button pressed works on the renamed view.
    EditName->setText(newName);
    m_action = aListChanged;
}
