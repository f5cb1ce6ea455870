#include "DbPasswordPrompt.h"

#include "ConnectionFactory.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

bool askDbPassword(const QString& server, const QString& role, bool refused, QString& password)
{
    QDialog dialog(QApplication::activeWindow());
    dialog.setWindowTitle(QStringLiteral("Anmeldung am Datenbankserver"));
    auto* layout = new QFormLayout(&dialog);
    auto* info = new QLabel(&dialog);
    info->setTextFormat(Qt::PlainText);
    info->setWordWrap(true);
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
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    buttons->button(QDialogButtonBox::Ok)->setAccessibleName(QStringLiteral("OK"));
    buttons->button(QDialogButtonBox::Cancel)->setAccessibleName(QStringLiteral("Abbrechen"));
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    layout->addRow(buttons);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    password = edit->text();
    return true;
}

}  // namespace

void InstallDbPasswordPrompt() { SetPasswordPrompt(askDbPassword); }
