/*
 * Asks for the database role's password in a dialog and, if the user wishes, stores it. The work
 * is split over two callbacks given to the connection factory: the first shows the dialog and
 * leaves the tick of the check box in a static flag, the second acts on that flag once a password
 * has been accepted. The flag is the only state they share.
 */
#include "DbPasswordPrompt.h"

#include "ConnectionFactory.h"
#include "DialogRunner.h"
#include "ExceptionText.h"
#include "MessageDlg.h"
#include "PgPassFile.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <exception>
#include <utility>

namespace {

// The last prompt asked to keep its password; done once the server took it.
bool& rememberTyped()
{
    static bool remember = false;
    return remember;
}

void passwordAccepted(const ConnectionParams& params)
{
    // Reads and clears the flag in one step, so one tick stores at most once and a later
    // connection without a prompt stores nothing.
    if (!std::exchange(rememberTyped(), false))
        return;
    try {
        StorePgPassword(params);
    } catch (const std::exception& e) {
        // the connection stands; only the next start asks again
        ShowErrorMsg(ExceptionText(e));
    }
}

// Returns false on cancel and then leaves password untouched. With refused set only the first
// sentence of the text changes, so the same dialog serves the first question and the repeats.
bool askDbPassword(const QString& server, const QString& role, bool refused, QString& password)
{
    QDialog dialog(QApplication::activeWindow());
    dialog.setWindowTitle(QStringLiteral("Anmeldung am Datenbankserver"));
    auto* layout = new QFormLayout(&dialog);
    auto* info = new QLabel(&dialog);
    // Server and role are shown literally; QLabel's automatic format could take parts of them for
    // markup.
    info->setTextFormat(Qt::PlainText);
    info->setWordWrap(true);
    // Each arg() belongs to its own half of the text, so a "%1" inside the server name is not
    // replaced by the role.
    info->setText((refused ? QStringLiteral("Der Datenbankserver %1 hat das Passwort abgelehnt.\n")
                           : QStringLiteral("Der Datenbankserver %1 verlangt ein Passwort.\n")).arg(server)
                  + QStringLiteral("Bitte geben Sie das Passwort der Rolle \"%1\" ein.")
                        .arg(role.isEmpty() ? QStringLiteral("(Standard)") : role));
    layout->addRow(info);
    auto* edit = new QLineEdit(&dialog);
    edit->setEchoMode(QLineEdit::Password);
    edit->setObjectName(QStringLiteral("EditDbPassword"));
    edit->setAccessibleName(QStringLiteral("Passwort der Datenbankrolle"));
    layout->addRow(QStringLiteral("Passwort:"), edit);
    // libpq's own password file, where psql and every other client look as well
    auto* remember = new QCheckBox(QStringLiteral("Passwort merken (in der Passwortdatei %1)").arg(PgPassFileName()),
                                   &dialog);
    remember->setObjectName(QStringLiteral("CbRememberDbPassword"));
    remember->setAccessibleName(QStringLiteral("Passwort merken"));
    layout->addRow(remember);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    buttons->button(QDialogButtonBox::Ok)->setAccessibleName(QStringLiteral("OK"));
    buttons->button(QDialogButtonBox::Cancel)->setAccessibleName(QStringLiteral("Abbrechen"));
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    layout->addRow(buttons);
    // Cleared before the dialog runs, so a tick left from an earlier prompt cannot survive a
    // cancel.
    rememberTyped() = false;
    if (RunDialog(dialog) != QDialog::Accepted)
        return false;
    password = edit->text();
    rememberTyped() = remember->isChecked();
    return true;
}

}  // namespace

void InstallDbPasswordPrompt()
{
    // The two are installed together: without the second hook the tick in the dialog would have no
    // effect.
    SetPasswordPrompt(askDbPassword);
    SetPasswordAcceptedHook(passwordAccepted);
}
