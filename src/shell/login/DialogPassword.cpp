#include "DialogPassword.h"

#include "ConnectionGlobals.h"
#include "DatabaseError.h"
#include "Global.h"
#include "GlobalLookups.h"
#include "LoginWork.h"
#include "MessageDlg.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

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
    QString name = caption;
    name.remove(QLatin1Char(':'));
    edit->setAccessibleName(name);
    auto* label = new QLabel(caption, parent);
    label->setBuddy(edit);
    form->addRow(label, edit);
    return edit;
}

bool pflichtLogin() { return Global() && Global()->PflichtLogin; }

}  // namespace

TDialogPassword::TDialogPassword(TShellRights& rights, Mode mode, QWidget* parent)
    : QDialog(parent), m_rights(rights), m_mode(mode)
{
    setWindowTitle(QStringLiteral("Passwort "));
    setObjectName(QStringLiteral("DialogPassword"));
    auto* layout = new QVBoxLayout(this);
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

    auto* form = new QFormLayout;
    if (mode == Mode::Login) {
        m_editMa = addEdit(form, this, QStringLiteral("Benutzer:"), false);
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
    layout->addWidget(buttons);
    connect(m_ok, &QPushButton::clicked, this, [this] { okClicked(); });
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);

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

bool TDialogPassword::IsAutoLogin() const
{
    return !m_rights.AlwaysAdmin() && !m_cbAutoLogin->isChecked() && !pflichtLogin();
}

bool TDialogPassword::login(const QString& user, const QString& plain)
{
    // No form of the password is kept: a remembered login gets a token of its own.
    return m_rights.CheckPassword(user, ScrambledPassword(plain), true);
}

void TDialogPassword::okClicked()
{
    // No exception may leave a slot: every failure is shown and the dialog stays open.
    try {
        if (m_mode == Mode::FirstEmployee) {
            const QString error = CheckFirstEmployee(m_editMa->text(), m_editName->text(), m_editPassword->text(),
                                                     m_editRepeat->text());
            if (!error.isEmpty()) {
                ShowMessageDlg(error, mtWarning, mbOK);
                return;
            }
            const QString user = m_editMa->text().trimmed();
            CreateFirstEmployee(user, m_editName->text(), m_rights.StoredPassword(ScrambledPassword(m_editPassword->text())));
            m_mode = Mode::Login;  // from now on a plain login
            if (login(user, m_editPassword->text()))
                accept();
            return;
        }
        if (login(m_editMa->text().trimmed(), m_editPassword->text())) {
            accept();
            return;
        }
        m_editPassword->clear();
        m_editPassword->setFocus();
    } catch (const std::exception& e) {
        ShowMessageDlg(QString::fromUtf8(e.what()), mtError, mbOK);
    }
}

void SetLoginDialogResponder(TLoginDialogResponder r) { loginResponder() = std::move(r); }

TLoginDialogResult ShowLoginDialog(TShellRights& rights, QWidget* parent)
{
    const auto mode = HasEmployee() ? TDialogPassword::Mode::Login : TDialogPassword::Mode::FirstEmployee;
    TDialogPassword dialog(rights, mode, parent);
    if (loginResponder())
        loginResponder()(dialog);
    else
        dialog.exec();
    TLoginDialogResult result;
    result.ok = dialog.result() == QDialog::Accepted;
    result.autoLogin = result.ok && dialog.IsAutoLogin();
    return result;
}

bool ExecuteLogin(TShellRights& rights, QWidget* parent) { return ShowLoginDialog(rights, parent).ok; }
