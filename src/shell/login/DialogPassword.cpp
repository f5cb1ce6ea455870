/*
 * Builds the login form or, for a database without staff, the form for the first employee, and
 * runs it at start-up or after a change of database. OK hands the user and the scrambled password
 * to checkLogin(), which parks the follow-up step in m_then and starts m_check. The finished
 * signal frees the buttons and runs that step, which accepts the dialog or leaves it open for
 * another try. The entry functions at the end pick the form by HasEmployee() and read the answer
 * through runLoginDialog().
 */
#include "DialogPassword.h"

#include "ConnectionGlobals.h"
#include "DatabaseError.h"
#include "DatabaseErrorBox.h"
#include "DBPopUpForm.h"
#include "DialogNeuPassword.h"
#include "DialogPasswordMobile.h"
#include "DialogRunner.h"
#include "DlgNeuMA.h"
#include "EngineErrorNotice.h"
#include "Global.h"
#include "GlobalLookups.h"
#include "HelpSystem.h"
#include "LoginCheckRun.h"
#include "LoginWork.h"
#include "MessageDlg.h"
#include "PopFormButton.h"
#include "Sprache.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <utility>

namespace {

// Holds the responder in a function-local static, which exists from the first call on, so it can
// be set at any time. It starts empty, and an empty responder means a modal run.
TLoginDialogResponder& loginResponder()
{
    static TLoginDialogResponder r;
    return r;
}

QLineEdit* addEdit(QFormLayout* form, QWidget* parent, const QString& caption, bool masked)
{
    auto* edit = new QLineEdit(parent);
    if (masked)
        edit->setEchoMode(QLineEdit::Password);
    // The accessible name is the caption without its colon: "Passwort:" is announced as
    // "Passwort".
    QString name = caption;
    name.remove(QLatin1Char(':'));
    edit->setAccessibleName(name);
    auto* label = new QLabel(caption, parent);
    label->setBuddy(edit);
    form->addRow(label, edit);
    return edit;
}

constexpr int kPasswordHelp = 2270;

// Without a Global() object the option counts as off.
bool pflichtLogin() { return Global() && Global()->PflichtLogin; }

}  // namespace

TDialogPassword::TDialogPassword(TShellRights& rights, Mode mode, QWidget* parent)
    : QDialog(parent), m_rights(rights), m_mode(mode)
{
    setWindowTitle(QStringLiteral("Passwort "));
    setObjectName(QStringLiteral("DialogPassword"));
    auto* layout = m_layout = new QVBoxLayout(this);
    auto* heading = new QLabel(mode == Mode::Login ? QStringLiteral("Anmeldung")
                                                   : QStringLiteral("Ersten Mitarbeiter anlegen"), this);
    QFont f = heading->font();
    f.setBold(true);
    f.setPointSizeF(f.pointSizeF() * 1.3);
    heading->setFont(f);
    layout->addWidget(heading);
    if (mode == Mode::FirstEmployee) {
        auto* hint = new QLabel(QStringLiteral("In dieser Datenbank ist noch kein Mitarbeiter eingetragen. "
                                               "Legen Sie sich als ersten Mitarbeiter an."), this);
        hint->setWordWrap(true);
        layout->addWidget(hint);
    }

    auto* form = m_form = new QFormLayout;
    // The picker, the name label and "ändern" are created for the login only. In the other mode
    // their pointers stay null, as m_editName and m_editRepeat do here.
    if (mode == Mode::Login) {
        // the picker button sits beside the field in the same row
        m_editMa = new QLineEdit(this);
        m_editMa->setAccessibleName(QStringLiteral("Benutzer"));
        auto* maLabel = new QLabel(QStringLiteral("Benutzer:"), this);
        maLabel->setBuddy(m_editMa);
        auto* row = new QHBoxLayout;
        row->addWidget(m_editMa);
        m_pickerButton = new TPopFormButton(this);
        m_pickerButton->setObjectName(QStringLiteral("PopFormBtnMa"));
        m_pickerButton->setAccessibleName(QStringLiteral("Benutzer wählen"));
        m_pickerButton->setFixedWidth(26);
        m_pickerButton->SetShowDropdownArrow(true);
        // The button takes no focus, so a click on it leaves the cursor in the user field and Tab
        // goes straight to the password.
        m_pickerButton->setFocusPolicy(Qt::NoFocus);
        // The form is built on demand, so the picker starts from the text that stands in the field
        // at that moment.
        m_pickerButton->OnCreatePopUpForm = [this](QWidget* owner) { return createUserPicker(owner); };
        row->addWidget(m_pickerButton);
        form->addRow(maLabel, row);
        m_editMa->installEventFilter(this);
        m_nameLabel = new QLabel(this);
        form->addRow(QString(), m_nameLabel);
        m_editPassword = addEdit(form, this, QStringLiteral("Passwort:"), true);
    } else {
        m_editMa = addEdit(form, this, QStringLiteral("Kürzel:"), false);
        m_editMa->setMaxLength(6);
        m_editName = addEdit(form, this, QStringLiteral("Name:"), false);
        m_editName->setMaxLength(50);
        m_editPassword = addEdit(form, this, QStringLiteral("Passwort:"), true);
        m_editRepeat = addEdit(form, this, QStringLiteral("Wiederholung:"), true);
    }
    layout->addLayout(form);

    m_cbAutoLogin = new QCheckBox(QStringLiteral("dieses Fenster immer zeigen"), this);
    // Ticked in each new dialog, so an automatic login has to be chosen again each time by
    // unticking it.
    m_cbAutoLogin->setChecked(true);
    m_cbAutoLogin->setToolTip(QStringLiteral("für ein automatisches Einloggen diese Option deaktivieren\n\n"
                                             "Die Anmeldung erfolgt dann mit dem zuletzt eingeloggten Benutzer.\n"
                                             "Kann unter Extras - Optionen wieder eingeschaltet werden."));
    m_cbAutoLogin->setVisible(!pflichtLogin());
    layout->addWidget(m_cbAutoLogin);

    auto* buttons = new QDialogButtonBox(this);
    m_ok = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    m_cancel = buttons->addButton(QStringLiteral("Abbrechen"), QDialogButtonBox::RejectRole);
    m_ok->setDefault(true);
    if (mode == Mode::Login) {
        m_change = buttons->addButton(QStringLiteral("&ändern"), QDialogButtonBox::ActionRole);
        m_change->setAccessibleName(QStringLiteral("Passwort ändern"));
        connect(m_change, &QPushButton::clicked, this, [this] { changeClicked(); });
    }
    m_help = buttons->addButton(QStringLiteral("&Hilfe"), QDialogButtonBox::HelpRole);
    connect(m_help, &QPushButton::clicked, this, [] { ShowHelpContext(kPasswordHelp); });
    layout->addWidget(buttons);
    // Goes through the virtual okClicked(), so a derived dialog brings its own OK step without a
    // new connection. m_check is created just below, but the lambda reads it only on a click.
    connect(m_ok, &QPushButton::clicked, this, [this] {
        if (!checkRunning())
            okClicked();
    });
    m_check = new TLoginCheckRun(m_rights, this);
    connect(m_check, &TLoginCheckRun::finished, this, [this](bool ok) {
        // The order matters, because the step may start another check. The buttons are freed
        // first, so that the new check's setBusy(true) is not undone afterwards. m_then is emptied
        // before the call, so that the step can store its own successor there.
        setBusy(false);
        if (auto then = std::exchange(m_then, nullptr))
            then(ok);
    });
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);

    // A known last user is preset and only the password is left to type. A derived constructor
    // runs after this and may replace both the text and the focus.
    if (mode == Mode::Login && !CurrentUserName().isEmpty()) {
        m_editMa->setText(CurrentUserName());
        try {
            m_nameLabel->setText(GetBezeichByKuerzel(CurrentUserName()));
        } catch (const DatabaseError&) {
            // the name is only a help; the login check reports a broken database
        }
        m_editPassword->setFocus();
    } else {
        m_editMa->setFocus();
    }
}

// Watches the user field, where a key accepted by OpensUserPicker() opens the picker instead of
// being typed. Shift is not among the excluded modifiers, so capital letters count as plain keys,
// while Ctrl, Alt and Meta combinations stay with the field.
bool TDialogPassword::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_editMa && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        const bool plain = !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
        if (m_keyOpensPicker && !checkRunning() && plain && OpensUserPicker(key->text())) {
            // The key is set only around Click(), where createUserPicker() reads it. A picker
            // opened with the mouse therefore finds it empty.
            m_popUpKey = key->text();
            m_pickerButton->Click();
            m_popUpKey.clear();
            // Returning true swallows the key press, so the character does not also land in the
            // field.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// Creates the picker at the entry matching the typed text and the opening key. Its closing handler
// changes the dialog only for OK with a non-empty result; after a cancel the user and the password
// stay as typed.
TPopUpForm* TDialogPassword::createUserPicker(QWidget* owner)
{
    auto* p = new TPopUpFormWahlMA(owner, QString(), false);
    p->SetIndexToPopupKey(m_editMa->text(), m_popUpKey);
    p->PopUpClosed = [this](TPopUpForm*, int mr, const QString& result) {
        if (mr != mrOk || result.isEmpty())
            return;
        m_editMa->setText(result);
        try {
            m_nameLabel->setText(GetBezeichByKuerzel(result));
        } catch (const DatabaseError&) {
            m_nameLabel->clear();  // only a help, as when the dialog opens
        }
        // The password typed so far belonged to the user before the choice.
        m_editPassword->clear();
        m_editPassword->setFocus();
    };
    return p;
}

// Lets the typed user change his password without logging in. TDialogNeuPassword checks the old
// password and makes the stored form, and only after its OK is that form written here. An empty or
// unknown short name ends the method without a message.
void TDialogPassword::changeClicked()
{
    // The typed user only names whose password changes; he is not logged in by it.
    const QString user = m_editMa->text().trimmed();
    try {
        // Inside the try because the lookup may fail too, and no exception may leave a slot.
        if (user.isEmpty() || !IsStaffShortName(user))
            return;
        TDialogNeuPassword dialog(m_rights, user, this);
        if (RunDialog(dialog) != QDialog::Accepted)
            return;
        WriteStoredPassword(user, dialog.StoredPassword());
        if (SprachStrings())
            SprachStrings()->MsgBox(2272, user);
        // The field may still hold the old password, so the new one has to be typed for the login.
        m_editPassword->clear();
        m_editPassword->setFocus();
    } catch (const std::exception& e) {
        ShowActionError(e, ActionFailedText(14201, "Das Passwort konnte nicht geändert werden."));
    }
}

bool TDialogPassword::IsAutoLogin() const
{
    // All three conditions must hold. Hiding the box under PflichtLogin does not change its tick,
    // so the option is asked here again.
    return !m_rights.AlwaysAdmin() && !m_cbAutoLogin->isChecked() && !pflichtLogin();
}

void TDialogPassword::setBusy(bool busy)
{
    // The pointers are tested instead of m_mode, because okClicked() can switch the mode to Login
    // in a form that was built without these two buttons.
    m_ok->setEnabled(!busy);
    if (m_change)
        m_change->setEnabled(!busy);
    if (m_pickerButton)
        m_pickerButton->setEnabled(!busy);
}

bool TDialogPassword::checkRunning() const { return m_check->IsRunning(); }

void TDialogPassword::checkLogin(const QString& user, const QString& scrambled, bool showMsg,
                                 std::function<void(bool ok)> then)
{
    // The step and the busy state must be set before Start(): when there is nothing to hash, an
    // accepted login emits finished inside that call. Set afterwards, the step would be missed and
    // the buttons would stay disabled.
    m_then = std::move(then);
    setBusy(true);
    m_check->Start(user, scrambled, true, showMsg);
}

void TDialogPassword::retryPassword()
{
    m_editPassword->clear();
    m_editPassword->setFocus();
}

// In first-employee mode the input is checked, the wizard creates the employee and he is then
// logged in; otherwise the typed login is checked directly. Both ways end in checkLogin(), so the
// dialog closes later, from its callback, and not in this method.
void TDialogPassword::okClicked()
{
    // No exception may leave a slot: every failure is shown and the dialog stays open.
    try {
        // No form of the password is kept: a remembered login gets a token of its own.
        if (m_mode == Mode::FirstEmployee) {
            // An empty text means that the input can be used; any other text is the message for
            // the user.
            const QString error = CheckFirstEmployee(m_editMa->text(), m_editName->text(), m_editPassword->text(),
                                                     m_editRepeat->text());
            if (!error.isEmpty()) {
                ShowMessageDlg(error, mtWarning, mbOK);
                return;
            }
            const QString scrambled = ScrambledPassword(m_editPassword->text());
            // The wizard gives the first employee his region, entry date and weekly hours too:
            // without a region he would have no target hours.
            const QString id = ExecuteNeuMa(m_editMa->text().trimmed(), m_editName->text().trimmed(),
                                            m_editPassword->text(), this);
            if (id.isEmpty())
                return;  // cancelled: the form stays for another try
            // Switched as soon as the employee exists and before the check. If the check is
            // refused, the next OK tries a login and does not create a second employee.
            m_mode = Mode::Login;  // from now on a plain login
            // the short name as stored: the wizard lets it be changed
            checkLogin(StaffShortNameById(id), scrambled, true, [this](bool ok) {
                if (ok)
                    accept();
            });
            return;
        }
        checkLogin(m_editMa->text().trimmed(), ScrambledPassword(m_editPassword->text()), true, [this](bool ok) {
            if (ok)
                accept();
            else
                retryPassword();
        });
    } catch (const std::exception& e) {
        ShowActionError(e, ActionFailedText(14202, "Die Anmeldung konnte nicht abgeschlossen werden."));
    }
}

void SetLoginDialogResponder(TLoginDialogResponder r) { loginResponder() = std::move(r); }

namespace {

// Runs the dialog, or lets the responder answer it, and turns the outcome into a result. A
// responder that does not close the dialog counts as a cancel, because a QDialog's result starts
// as Rejected.
TLoginDialogResult runLoginDialog(TDialogPassword& dialog)
{
    if (loginResponder()) {
        loginResponder()(dialog);
        // a check the responder started ends before the answer is read
        dialog.LoginCheck()->WaitForFinished();
    } else {
        RunDialog(dialog);
    }
    TLoginDialogResult result;
    result.ok = dialog.result() == QDialog::Accepted;
    // The tick counts only after an accepted login, so a cancelled dialog never turns on the
    // automatic login.
    result.autoLogin = result.ok && dialog.IsAutoLogin();
    return result;
}

}  // namespace

// Only the ordinary login gets the mobile account. The first employee is entered in the plain
// form, because there is no local user yet to check.
TLoginDialogResult ShowLoginDialog(TShellRights& rights, QWidget* parent)
{
    if (!HasEmployee()) {
        TDialogPassword dialog(rights, TDialogPassword::Mode::FirstEmployee, parent);
        return runLoginDialog(dialog);
    }
    TDialogPasswordMobile dialog(rights, parent);
    return runLoginDialog(dialog);
}

// Uses the plain dialog in both modes, so the mobile service is not asked here. The choice about
// the automatic login is dropped and only success is returned.
bool ExecuteLogin(TShellRights& rights, QWidget* parent)
{
    const auto mode = HasEmployee() ? TDialogPassword::Mode::Login : TDialogPassword::Mode::FirstEmployee;
    TDialogPassword dialog(rights, mode, parent);
    return runLoginDialog(dialog).ok;
}
