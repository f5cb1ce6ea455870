#pragma once

#include "RechteWork.h"

#include <QString>

#include <functional>

class TPrgData;

// What the shell asks of the rights service: the login check, the stored form of a new
// password and the right lookup of the window dispatcher.
class TShellRights {
public:
    virtual ~TShellRights() = default;
    // scrambled: the password as TSchlWork::EncodeSchl gives it. Sets the current user only
    // on success; shows 2276 / 2270 with ShowMsg.
    virtual bool CheckPassword(const QString& user, const QString& scrambled, bool ShowMsg) = 0;
    // The same check without logging in (the current user stays); for a password change.
    virtual bool VerifyPassword(const QString& user, const QString& scrambled, bool showMsg) = 0;
    // The last login used the master password.
    virtual bool AlwaysAdmin() const = 0;
    // The staff rule alone, for the employee the system account maps to (shows its refusal).
    virtual bool CheckLoginAllowed(const QString& user) = 0;
    // The remembered login: a new token for the settings file (empty when none can be given)
    // and its silent check, which sets the current user on success.
    virtual QString NewLoginToken(const QString& user) = 0;
    virtual bool CheckLoginToken(const QString& user, const QString& token) = 0;
    // Kostenstellen.Password of a new password (empty for none). Runs on a worker thread for a
    // password change: it must touch nothing but its argument.
    virtual QString StoredPassword(const QString& scrambled) = 0;
    virtual int GetRechte(const QString& user, const QString& area, QString& readFilter, QString& writeFilter,
                          int defaultRight) = 0;
    virtual bool isNo(int right) const = 0;

    // The login check in steps, for a dialog that hashes on a worker thread and waits with a
    // timer (see TRechteWork). The defaults do the whole check in FinishLoginCheck.
    virtual TLoginCheck PrepareLoginCheck(const QString& user, const QString& scrambled);
    // The hashing step; it must touch nothing but the check (it runs on a worker thread and
    // may outlive the dialog). Empty: nothing to hash.
    virtual std::function<void(TLoginCheck&)> LoginCheckHasher() const { return {}; }
    virtual bool FinishLoginCheck(const TLoginCheck& check, bool login, TLoginRefusal& refusal);
};

// The answer of the login dialog.
struct TLoginDialogResult {
    bool ok = false;         // logged in
    bool autoLogin = false;  // the next start may log in without the dialog
};

// The start-up's login loop by login type (Global()->LoginType), free of widgets:
// - ltVro, or the database option PflichtLogin: the dialog; anything but OK ends the program;
//   its auto-login choice makes the type ltLast and remembers the login by a new token;
// - ltLast: the stored user and token are checked silently; failure falls back to ltVro;
// - ltWindows: the account (getpwuid) is mapped through Kostenstellen.WindowsUser of the
//   staff; no match (2170), several (2171), a refused employee or a failing lookup fall back
//   to ltVro.
// On success the current user is set. UserPassword holds only the token (never a password),
// and only for ltLast, never after a master login.
// The loop answers what the window does next, and the window answers back: it shows the login
// dialog (DialogAnswered), maps the account through the staff (StaffByAccount: AccountMapped, or
// AccountLookupFailed when the lookup throws), tells a language text with its argument (Told),
// until a user is logged in or the dialog was cancelled.
struct TLoginLoopOutcome {
    enum class Kind { ShowDialog, MapAccount, Tell, LoggedIn, Cancelled };
    Kind kind = Kind::ShowDialog;
    int textNumber = 0;  // Tell: the language text
    QString arg;         // Tell: its argument; MapAccount: the account
};
class TLoginLoop final {
public:
    // account: this computer's account (ltWindows); empty: none.
    TLoginLoop(TShellRights& rights, QString account) : m_rights(rights), m_account(std::move(account)) {}
    TLoginLoopOutcome Start() { return next(); }
    TLoginLoopOutcome DialogAnswered(const TLoginDialogResult& result);
    // matches: the employees the account maps to; kuerzel: the one when it is one.
    TLoginLoopOutcome AccountMapped(int matches, const QString& kuerzel);
    TLoginLoopOutcome AccountLookupFailed(const QString& message);
    TLoginLoopOutcome Told() { return next(); }

private:
    TLoginLoopOutcome next();
    TLoginLoopOutcome loggedIn();
    TLoginLoopOutcome accountRefused(int matches);
    QString newLoginToken();
    bool checkLoginToken(const QString& token);

    TShellRights& m_rights;
    QString m_account;
    QString m_token;
};

// The start-up login with the account of the mobile service: the local check first (silent,
// and on success nothing else happens, the connection settings included); without a firm typed
// the local check again with its messages; else the service's
// "checklogin.php" with the typed firm, user and password, its refusal (or an unreachable
// service) shown as plain text. After the service's OK, and only when the typed firm is the
// stored one or none is stored yet, the settings take the typed values and are saved and the
// new-employee wizard is offered (newEmployee: the new row's ID, empty when cancelled).
// Then the local check with its messages decides, for the wizard's short name when it made
// one. Throws VarodanError for a password that cannot be scrambled. The service's refusal, an
// unreachable service and settings that cannot be saved go to showError as they come up.
using TNewEmployeeRun = std::function<QString(const QString& kuerzel, const QString& name, const QString& password)>;
using TLoginErrorShow = std::function<void(const QString& text)>;
bool MobileLogin(TShellRights& rights, TPrgData& settings, const QString& firma, const QString& user,
                 const QString& password, const TNewEmployeeRun& newEmployee, const TLoginErrorShow& showError);
// The part of MobileLogin after a refused silent local check with a firm typed: the service,
// the settings, the wizard and the last local check.
bool MobileLoginByService(TShellRights& rights, TPrgData& settings, const QString& firma, const QString& user,
                          const QString& password, const TNewEmployeeRun& newEmployee, const TLoginErrorShow& showError);
// Its steps before the last local check: the service, the settings and the wizard. False when
// the service refused (its answer shown); else kuerzel is the short name the local check takes.
// A cancel in the wait window passes on as THttpCancelled, without a box.
bool MobileServiceLogin(TPrgData& settings, const QString& firma, const QString& user, const QString& password,
                        const TNewEmployeeRun& newEmployee, QString& kuerzel, const TLoginErrorShow& showError);

// The password as the login check takes it; throws VarodanError for characters that cannot be
// scrambled.
QString ScrambledPassword(const QString& plain);

// A key typed into the user field opens the employee picker unless it is a control key
// (copy, backspace, tab, return, paste, cut, escape) or no single printable character.
bool OpensUserPicker(const QString& keyText);

// The text number that refuses a password change, 0 when the new password may be stored:
// the old one is checked as the login checks it (its refusal shown, 2270 for a wrong one),
// then the two new entries must be equal (2271). Throws VarodanError for a new password that
// cannot be scrambled.
int CheckPasswordChange(TShellRights& rights, const QString& user, const QString& oldPlain,
                        const QString& newPlain, const QString& repeat);
// The second half of that check, after the old password was accepted: 2271 when the two new
// entries differ, else 0; throws VarodanError for a new password that cannot be scrambled.
int CheckNewPassword(const QString& newPlain, const QString& repeat);
// Stores the new password of the staff row (empty: none) in the form the rights service
// gives; throws DatabaseError.
void StorePassword(TShellRights& rights, const QString& user, const QString& newPlain);
// Its write alone, of the stored form already made (StoredPassword; empty: none).
void WriteStoredPassword(const QString& user, const QString& stored);

// The staff rows (Personal) whose WindowsUser is the account; with exactly one, its short name.
int StaffByAccount(const QString& account, QString& kuerzel);

// Whether a staff row (Personal) has this short name.
bool IsStaffShortName(const QString& kuerzel);

// The first employee of a database without staff (Kostenstellen rows with Personal set).
bool HasEmployee();
// Empty when the input can be stored, else the message to show (an empty password is refused:
// the first employee gets every right).
QString CheckFirstEmployee(const QString& kuerzel, const QString& name, const QString& password,
                           const QString& repeat);
// The short name of the staff row with this ID, empty when there is none.
QString StaffShortNameById(const QString& id);
// Adds the employee (next staff number, Personal set, the stored password); throws
// DatabaseError.
void CreateFirstEmployee(const QString& kuerzel, const QString& name, const QString& storedPassword);
