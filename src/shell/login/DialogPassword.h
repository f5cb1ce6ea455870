#pragma once

#include <QDialog>

#include <functional>

class QCheckBox;
class QFormLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;
class TPopFormButton;
class TPopUpForm;
class TLoginCheckRun;
class TShellRights;

// The login dialog ("Passwort ", heading "Anmeldung"): short name, password and "dieses Fenster
// immer zeigen". A database without staff gets the first employee instead: short name, name,
// password twice; OK opens the new-employee wizard preset with them and logs the new employee in.
class TDialogPassword : public QDialog {
    Q_OBJECT
public:
    enum class Mode { Login, FirstEmployee };

    TDialogPassword(TShellRights& rights, Mode mode, QWidget* parent = nullptr);

    Mode mode() const { return m_mode; }
    // The next start may log in without the dialog: the box is unticked, no master login and
    // the database option PflichtLogin is off.
    bool IsAutoLogin() const;

    QLineEdit* EditMa() const { return m_editMa; }
    QLineEdit* EditName() const { return m_editName; }  // first employee only
    QLineEdit* EditPassword() const { return m_editPassword; }
    QLineEdit* EditRepeat() const { return m_editRepeat; }  // first employee only
    QCheckBox* AutoLoginBox() const { return m_cbAutoLogin; }
    QPushButton* OkButton() const { return m_ok; }
    QPushButton* CancelButton() const { return m_cancel; }
    // Login only: the user picker, "&ändern", "&Hilfe" and the chosen user's name.
    TPopFormButton* UserPickerButton() const { return m_pickerButton; }
    QPushButton* ChangeButton() const { return m_change; }
    QPushButton* HelpButton() const { return m_help; }
    QLabel* NameLabel() const { return m_nameLabel; }
    // The login check running off the GUI thread (its refusal's wait included).
    TLoginCheckRun* LoginCheck() const { return m_check; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    virtual void okClicked();
    // Checks the login without blocking the event loop; OK, "ändern" and the picker stay
    // disabled until then(ok) has run. showMsg: the refusal's message after its wait.
    void checkLogin(const QString& user, const QString& scrambled, bool showMsg, std::function<void(bool ok)> then);
    bool checkRunning() const;
    // After a refused login: the password field empty and focused.
    void retryPassword();
    QFormLayout* form() const { return m_form; }
    QVBoxLayout* mainLayout() const { return m_layout; }

    TShellRights& m_rights;
    bool m_keyOpensPicker = true;

private:
    void changeClicked();
    void setBusy(bool busy);
    TPopUpForm* createUserPicker(QWidget* owner);

    Mode m_mode;
    QVBoxLayout* m_layout = nullptr;
    QFormLayout* m_form = nullptr;
    QLineEdit* m_editMa = nullptr;
    QLabel* m_nameLabel = nullptr;
    QLineEdit* m_editName = nullptr;
    QLineEdit* m_editPassword = nullptr;
    QLineEdit* m_editRepeat = nullptr;
    QCheckBox* m_cbAutoLogin = nullptr;
    QPushButton* m_ok = nullptr;
    QPushButton* m_cancel = nullptr;
    TPopFormButton* m_pickerButton = nullptr;
    QPushButton* m_change = nullptr;
    QPushButton* m_help = nullptr;
    QString m_popUpKey;  // the key that opened the user picker
    TLoginCheckRun* m_check = nullptr;
    std::function<void(bool ok)> m_then;
};

// Shows the start-up's dialog for the current database: the login with the mobile account, or
// the first-employee form when it has no staff.
// Tests answer it through the responder instead of a modal run.
using TLoginDialogResponder = std::function<void(TDialogPassword&)>;
void SetLoginDialogResponder(TLoginDialogResponder responder);
struct TLoginDialogResult;
TLoginDialogResult ShowLoginDialog(TShellRights& rights, QWidget* parent);

// After another database was opened: true when the user logged in.
bool ExecuteLogin(TShellRights& rights, QWidget* parent = nullptr);
