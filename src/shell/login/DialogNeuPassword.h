#pragma once

#include <QDialog>

class QLineEdit;
class QPushButton;
class TLoginCheckRun;
class TShellRights;

// "Neues Passwort": the old password once, the new one twice. OK checks the old one as the
// login does (hashed on a worker thread, a refusal waiting on a timer, OK disabled meanwhile),
// makes the new one's stored form on a worker thread too and leaves it in StoredPassword();
// the caller writes it.
class TDialogNeuPassword final : public QDialog {
    Q_OBJECT
public:
    TDialogNeuPassword(TShellRights& rights, const QString& user, QWidget* parent = nullptr);

    QString NewPassword() const { return m_pw; }
    // The stored form of the new password (made on a worker thread before the dialog closes).
    QString StoredPassword() const { return m_stored; }
    QLineEdit* EditOld() const { return m_editOld; }
    QLineEdit* EditNew() const { return m_editNew; }
    QLineEdit* EditRepeat() const { return m_editRepeat; }
    QPushButton* OkButton() const { return m_ok; }
    QPushButton* HelpButton() const { return m_help; }
    TLoginCheckRun* OldPasswordCheck() const { return m_check; }

private:
    void okClicked();
    void oldPasswordChecked(bool ok);
    void hashNewPassword(const QString& scrambled);

    TShellRights& m_rights;
    QString m_user;
    QString m_pw;
    QString m_stored;
    bool m_hashing = false;
    QLineEdit* m_editOld = nullptr;
    QLineEdit* m_editNew = nullptr;
    QLineEdit* m_editRepeat = nullptr;
    QPushButton* m_ok = nullptr;
    QPushButton* m_help = nullptr;
    TLoginCheckRun* m_check = nullptr;
};
