/*
 * Asks for a new password and works out its stored form in two asynchronous steps. OK has
 * TLoginCheckRun verify the old password; its finished signal leads to oldPasswordChecked, which
 * compares the two new entries and calls hashNewPassword. A worker thread computes the stored
 * form, and the watcher brings it back to the dialog, which keeps it in m_stored and accepts. OK
 * is disabled during each step, and a wrong entry or a reported error leaves the dialog open for
 * another try.
 */
#include "DialogNeuPassword.h"

#include "ExceptionText.h"
#include "HelpSystem.h"
#include "LoginCheckRun.h"
#include "LoginWork.h"
#include "MessageDlg.h"
#include "Sprache.h"
#include "VarodanError.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QFutureWatcher>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <QtConcurrent/QtConcurrentRun>

#include <exception>

namespace {

constexpr int kNeuPasswordHelp = 2271;

QLineEdit* addPasswordEdit(QFormLayout* form, QWidget* parent, const QString& caption)
{
    auto* edit = new QLineEdit(parent);
    edit->setEchoMode(QLineEdit::Password);
    edit->setAccessibleName(caption);
    auto* label = new QLabel(caption, parent);
    label->setBuddy(edit);
    form->addRow(label, edit);
    return edit;
}

}  // namespace

TDialogNeuPassword::TDialogNeuPassword(TShellRights& rights, const QString& user, QWidget* parent)
    : QDialog(parent), m_rights(rights), m_user(user)
{
    setWindowTitle(QStringLiteral("Neues Passwort"));
    setObjectName(QStringLiteral("DialogNeuPassword"));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    m_editOld = addPasswordEdit(form, this, QStringLiteral("altes Passwort"));
    m_editNew = addPasswordEdit(form, this, QStringLiteral("neues Passwort"));
    m_editRepeat = addPasswordEdit(form, this, QStringLiteral("Wiederholung"));
    layout->addLayout(form);
    auto* buttons = new QDialogButtonBox(this);
    m_ok = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    auto* cancel = buttons->addButton(QStringLiteral("Abbrechen"), QDialogButtonBox::RejectRole);
    m_help = buttons->addButton(QStringLiteral("&Hilfe"), QDialogButtonBox::HelpRole);
    m_ok->setDefault(true);
    layout->addWidget(buttons);
    connect(m_ok, &QPushButton::clicked, this, [this] { okClicked(); });
    m_check = new TLoginCheckRun(m_rights, this);
    connect(m_check, &TLoginCheckRun::finished, this, [this](bool ok) { oldPasswordChecked(ok); });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_help, &QPushButton::clicked, this, [] { ShowHelpContext(kNeuPasswordHelp); });
    m_editOld->setFocus();
}

void TDialogNeuPassword::okClicked()
{
    // Covers both steps: while the check or the hashing is under way, a further call starts
    // nothing.
    if (m_check->IsRunning() || m_hashing)
        return;
    // No exception may leave a slot: every failure is shown and the dialog stays open.
    try {
        // Scrambling comes before the button is disabled, so an exception thrown here leaves OK
        // usable.
        const QString scrambled = ScrambledPassword(m_editOld->text());
        m_ok->setEnabled(false);
        // verified only: nobody is logged in by a password change
        m_check->Start(m_user, scrambled, false, true);
    } catch (const VarodanError& e) {
        ShowMessageDlg(e.message(), mtWarning, mbOK);
    } catch (const std::exception& e) {
        ShowMessageDlg(ExceptionText(e), mtError, mbOK);
    }
}

void TDialogNeuPassword::oldPasswordChecked(bool ok)
{
    // Enabled before the result is examined, so that each early return leaves OK usable;
    // hashNewPassword disables it again.
    m_ok->setEnabled(true);
    if (!ok) {
        m_editOld->setFocus();  // the check has shown its refusal
        return;
    }
    try {
        // 0 means the two entries are accepted. They are looked at only once the old password is
        // confirmed, so a wrong old password is reported first.
        if (CheckNewPassword(m_editNew->text(), m_editRepeat->text()) != 0) {
            if (SprachStrings())
                SprachStrings()->MsgBox(2271, QString());
            m_editNew->setFocus();
            return;
        }
        // This is set before the hashing, which can still fail, so m_pw belongs to a completed
        // change only once the dialog has been accepted.
        m_pw = m_editNew->text();
        hashNewPassword(ScrambledPassword(m_pw));
    } catch (const VarodanError& e) {
        ShowMessageDlg(e.message(), mtWarning, mbOK);
    } catch (const std::exception& e) {
        ShowMessageDlg(ExceptionText(e), mtError, mbOK);
    }
}

void TDialogNeuPassword::hashNewPassword(const QString& scrambled)
{
    // Carries the worker's outcome across threads. An exception is turned into text there, so the
    // finished handler can show it as a message; an empty error means stored is valid.
    struct Hashed {
        QString stored;
        QString error;
    };
    m_hashing = true;
    m_ok->setEnabled(false);
    auto* watcher = new QFutureWatcher<Hashed>(this);
    // Connected before setFuture, so that the finished signal of a very quick worker is not
    // missed. The handler runs in the dialog's thread and may therefore touch widgets.
    connect(watcher, &QFutureWatcher<Hashed>::finished, this, [this, watcher] {
        const Hashed h = watcher->result();
        // The watcher is still emitting its signal here, so it is deleted later from the event
        // loop and not at once.
        watcher->deleteLater();
        m_hashing = false;
        m_ok->setEnabled(true);
        if (!h.error.isEmpty()) {
            ShowMessageDlg(h.error, mtError, mbOK);
            return;
        }
        m_stored = h.stored;
        accept();
    });
    // The rights service outlives the dialog; the worker touches nothing else.
    TShellRights* rights = &m_rights;
    // The scrambled text is captured by value, because this method returns while the worker is
    // still running.
    watcher->setFuture(QtConcurrent::run([rights, scrambled] {
        Hashed h;
        try {
            h.stored = rights->StoredPassword(scrambled);
        } catch (const std::exception& e) {
            h.error = ExceptionText(e);
        }
        return h;
    }));
}
