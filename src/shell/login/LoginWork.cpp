/*
 * Decides who is logged in at start-up and after a password entry, and reads and writes the staff
 * rows behind it, without building a window itself. TLoginLoop is a small state machine driven by
 * the window: it hands back an outcome, and the window's answer leads it to the next one. Its
 * state lies in its own token and in the global LoginType, which its methods change to steer the
 * next pass. The mobile login adds a remote check, but the local rights check still has the last
 * word. Staff queries filter on Personal, so a row without that flag never counts as an employee.
 */
#include "LoginWork.h"

#include "ConnectionFactory.h"
#include "ConnectionGlobals.h"
#include "DatabaseError.h"
#include "ExceptionText.h"
#include "Global.h"
#include "GlobalLookups.h"
#include "Http.h"
#include "NeuMaWork.h"
#include "Pellix.h"
#include "PrgData.h"
#include "Schl.h"
#include "SqlExec.h"
#include "Transaction.h"
#include "VarodanError.h"

#include <QSqlQuery>

// Only packs the two inputs; nothing is read or verified yet. Together with the empty default
// hasher this leaves all the work to FinishLoginCheck, so a rights class that overrides none of
// the steps still fits a dialog that works in steps.
TLoginCheck TShellRights::PrepareLoginCheck(const QString& user, const QString& scrambled)
{
    TLoginCheck check;
    check.user = user;
    check.password = scrambled;
    return check;
}

bool TShellRights::FinishLoginCheck(const TLoginCheck& check, bool login, TLoginRefusal& refusal)
{
    // Both calls are silent because the reason goes back through refusal, and the caller shows it
    // when its wait is over. Only the login branch sets the current user.
    const bool ok = login ? CheckPassword(check.user, check.password, false)
                          : VerifyPassword(check.user, check.password, false);
    if (!ok) {
        // Filled only on failure, so refusal keeps its old content after a success. The bool
        // carries no reason, so this default gives text 2270 for every refusal.
        refusal.user = check.user;
        refusal.textNumber = 2270;
    }
    return ok;
}

// Turns the login type into the window's next step. It passes the loop at most twice: a refused
// token sets ltVro, and the second pass ends at ShowDialog.
TLoginLoopOutcome TLoginLoop::next()
{
    TGlobal& g = *Global();
    for (;;) {
        // Tested first, so PflichtLogin overrides a remembered login and an account login without
        // changing LoginType.
        if (g.LoginType == ltVro || g.PflichtLogin)
            return {TLoginLoopOutcome::Kind::ShowDialog, 0, {}};
        if (g.LoginType == ltLast) {
            // silent: a token that no longer fits only brings the dialog
            m_token = UserPassword();
            // The user checked here is the current user name, so the remembered name must be set
            // before the loop starts.
            if (checkLoginToken(m_token))
                return loggedIn();
            m_token.clear();
            // Without this change the loop would check the same token forever. It also means that
            // a later dialog login without auto-login clears the stored token in loggedIn.
            g.LoginType = ltVro;
            continue;
        }
        // ltWindows: any failure of the lookup brings the dialog, never the end of the program
        if (m_account.isEmpty())
            return accountRefused(0);
        // The loop stops here without a lookup of its own; it goes on when the window calls
        // AccountMapped or AccountLookupFailed.
        return {TLoginLoopOutcome::Kind::MapAccount, 0, m_account};
    }
}

// Expects the dialog to have set the current user already, since the new token is made for that
// name. A cancel changes neither the type nor the token.
TLoginLoopOutcome TLoginLoop::DialogAnswered(const TLoginDialogResult& result)
{
    if (!result.ok)
        return {TLoginLoopOutcome::Kind::Cancelled, 0, {}};
    // The type is set before loggedIn runs, because loggedIn saves a token only under ltLast.
    if (result.autoLogin) {
        Global()->LoginType = ltLast;
        m_token = newLoginToken();
    }
    return loggedIn();
}

// The staff rule is asked only for exactly one match and tells its refusal itself. So one refused
// employee leads straight to the dialog, while 0 or 2 matches first bring text 2170 or 2171.
TLoginLoopOutcome TLoginLoop::AccountMapped(int matches, const QString& kuerzel)
{
    try {
        if (matches == 1 && m_rights.CheckLoginAllowed(kuerzel)) {
            SetCurrentUserName(kuerzel);
            return loggedIn();
        }
    } catch (const VarodanError& e) {
        qWarning("Anmeldung über das Benutzerkonto nicht möglich: %s", qUtf8Printable(e.message()));
    }
    return accountRefused(matches);
}

// A failed lookup is handled like no match: the log gets the reason, the user gets text 2170 and
// then the dialog.
TLoginLoopOutcome TLoginLoop::AccountLookupFailed(const QString& message)
{
    qWarning("Anmeldung über das Benutzerkonto nicht möglich: %s", qUtf8Printable(message));
    return accountRefused(0);
}

// No single employee (told) or a refused one: the dialog follows.
TLoginLoopOutcome TLoginLoop::accountRefused(int matches)
{
    // Must come before either return: Told() and the call below both run next(), which would
    // otherwise ask for the same account again.
    Global()->LoginType = ltVro;
    if (matches != 1)
        return {TLoginLoopOutcome::Kind::Tell, matches > 1 ? 2171 : 2170, m_account};
    return next();
}

// Each successful path ends here. Under ltLast an empty token writes nothing, which is the case
// when no new token could be made.
TLoginLoopOutcome TLoginLoop::loggedIn()
{
    // Only the remembered login keeps its token in the settings file; a dialog that
    // PflichtLogin forced leaves the remembered one as it was.
    if (Global()->LoginType != ltLast || m_rights.AlwaysAdmin())
        SetUserPassword(QString());
    else if (!m_token.isEmpty())
        SetUserPassword(m_token);
    return {TLoginLoopOutcome::Kind::LoggedIn, 0, {}};
}

// A failure costs only the remembering: the login that has just succeeded stands, and the empty
// result is not saved.
QString TLoginLoop::newLoginToken()
{
    try {
        return m_rights.NewLoginToken(CurrentUserName());
    } catch (const VarodanError& e) {
        qWarning("Anmeldung wird nicht gespeichert: %s", qUtf8Printable(e.message()));
        return {};
    }
}

// An error counts as a refused token, so a start with a failing check ends at the dialog.
bool TLoginLoop::checkLoginToken(const QString& token)
{
    try {
        return m_rights.CheckLoginToken(CurrentUserName(), token);
    } catch (const VarodanError& e) {
        qWarning("Gespeicherte Anmeldung nicht geprüft: %s", qUtf8Printable(e.message()));
        return false;
    }
}

// The size counts UTF-16 units: "a" or a space opens the picker, while empty text, "ab" or a
// character stored as a surrogate pair does not.
bool OpensUserPicker(const QString& keyText)
{
    return keyText.size() == 1 && keyText.at(0).isPrint();
}

int CheckPasswordChange(TShellRights& rights, const QString& user, const QString& oldPlain,
                        const QString& newPlain, const QString& repeat)
{
    // VerifyPassword is used instead of CheckPassword so that the current user stays. It has shown
    // its own refusal by the time 2270 is returned.
    if (!rights.VerifyPassword(user, ScrambledPassword(oldPlain), true))
        return 2270;
    return CheckNewPassword(newPlain, repeat);
}

int CheckNewPassword(const QString& newPlain, const QString& repeat)
{
    // The comparison is exact, with no trimming. Two empty entries are equal and pass this test.
    if (newPlain != repeat)
        return 2271;
    ScrambledPassword(newPlain);  // refuses what cannot be stored before anything is written
    return 0;
}

// Hashes and writes on the calling thread. Where the hash is made on a worker thread,
// WriteStoredPassword is called alone afterwards, as a Qt database connection belongs to the
// thread that opened it.
void StorePassword(TShellRights& rights, const QString& user, const QString& newPlain)
{
    WriteStoredPassword(user, rights.StoredPassword(ScrambledPassword(newPlain)));
}

void WriteStoredPassword(const QString& user, const QString& stored)
{
    // An empty form is bound as a NULL of string type, so "no password" is stored as NULL and not
    // as an empty string.
    ExecQuery(DatabaseConnection(),
              QStringLiteral("UPDATE Kostenstellen SET Password = :pw WHERE Kuerzel = :k AND Personal = :p"),
              {{QStringLiteral(":pw"), stored.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(stored)},
               {QStringLiteral(":k"), user},
               {QStringLiteral(":p"), true}});
}

int StaffByAccount(const QString& account, QString& kuerzel)
{
    QSqlQuery q = ExecQuery(DatabaseConnection(),
                            QStringLiteral("SELECT Kuerzel FROM Kostenstellen WHERE WindowsUser = :a AND Personal = :p"),
                            {{QStringLiteral(":a"), account}, {QStringLiteral(":p"), true}});
    // Reads all matches, because the count decides the message. The name is held apart, so kuerzel
    // stays untouched unless n is 1: two rows return 2 and change nothing.
    int n = 0;
    QString found;
    while (q.next()) {
        found = q.value(0).toString();
        ++n;
    }
    if (n == 1)
        kuerzel = found;
    return n;
}

bool MobileLogin(TShellRights& rights, TPrgData& settings, const QString& firma, const QString& user,
                 const QString& password, const TNewEmployeeRun& newEmployee, const TLoginErrorShow& showError)
{
    // Scrambled before any check, so a password that cannot be scrambled throws before the service
    // is contacted.
    const QString scrambled = ScrambledPassword(password);
    if (rights.CheckPassword(user, scrambled, false))
        return true;
    // Without a firm there is no account to ask: the local refusal is the answer.
    if (firma.isEmpty())
        return rights.CheckPassword(user, scrambled, true);
    return MobileLoginByService(rights, settings, firma, user, password, newEmployee, showError);
}

bool MobileLoginByService(TShellRights& rights, TPrgData& settings, const QString& firma, const QString& user,
                          const QString& password, const TNewEmployeeRun& newEmployee, const TLoginErrorShow& showError)
{
    const QString scrambled = ScrambledPassword(password);
    QString kuerzel;
    if (!MobileServiceLogin(settings, firma, user, password, newEmployee, kuerzel, showError))
        return false;
    // The service's OK alone logs nobody in: the name must also pass the local check, which sets
    // the current user.
    return rights.CheckPassword(kuerzel, scrambled, true);
}

bool MobileServiceLogin(TPrgData& settings, const QString& firma, const QString& user, const QString& password,
                        const TNewEmployeeRun& newEmployee, QString& kuerzel, const TLoginErrorShow& showError)
{
    // showError may be empty, and calling an empty std::function would throw.
    const auto show = [&showError](const QString& text) {
        if (showError)
            showError(text);
    };
    // The stored firm is compared with the typed one further down, so it must be loaded first. An
    // error from Load passes to the caller.
    if (!settings.Loaded())
        settings.Load();
    try {
        // The connection is built from the stored settings, while CheckLogin gets the typed
        // values. The settings stay unchanged until the service has accepted them.
        TPellix service(settings.Firma, settings.Username, settings.Password, settings.RealUrl());
        if (!service.CheckLogin(firma, user, password)) {
            show(service.LastError);  // the service's answer
            return false;
        }
    } catch (const THttpCancelled&) {
        throw;  // the user's own cancel wants no box
    } catch (const VarodanError& e) {
        show(ExceptionText(e));
        return false;
    }
    // The typed user is the default short name. With "A" stored and "B" typed it stays so, nothing
    // is saved, and the local check decides alone.
    kuerzel = user;
    // An account of another firm must neither create a local user nor become the stored
    // account (which would let its next login through).
    if (settings.Firma.isEmpty() || settings.Firma == firma) {
        settings.Firma = firma;
        settings.Username = user;
        settings.Password = password;
        try {
            settings.Save();
        } catch (const VarodanError& e) {
            show(ExceptionText(e));  // the login goes on; only the settings are not kept
        }
        // The typed user serves as both short name and name for the wizard. A missing callback or
        // a cancelled wizard gives an empty ID and keeps that user.
        const QString id = newEmployee ? newEmployee(user, user, password) : QString();
        if (!id.isEmpty())
            kuerzel = StaffShortNameById(id);  // the wizard lets the short name be changed
    }
    return true;
}

QString ScrambledPassword(const QString& plain) { return TSchlWork::EncodeSchl(plain); }

bool IsStaffShortName(const QString& kuerzel)
{
    QSqlQuery q = ExecQuery(DatabaseConnection(),
                            QStringLiteral("SELECT COUNT(*) FROM Kostenstellen WHERE Kuerzel = :k AND Personal = :p"),
                            {{QStringLiteral(":k"), kuerzel}, {QStringLiteral(":p"), true}});
    return q.next() && q.value(0).toLongLong() > 0;
}

bool HasEmployee()
{
    QSqlQuery q = ExecQuery(DatabaseConnection(),
                            QStringLiteral("SELECT COUNT(*) FROM Kostenstellen WHERE Personal = :p"),
                            {{QStringLiteral(":p"), true}});
    return q.next() && q.value(0).toLongLong() > 0;
}

QString StaffShortNameById(const QString& id)
{
    QSqlQuery q = ExecQuery(DatabaseConnection(),
                            QStringLiteral("SELECT Kuerzel FROM Kostenstellen WHERE ID = :id AND Personal = :p"),
                            {{QStringLiteral(":id"), id.toLongLong()}, {QStringLiteral(":p"), true}});
    // Text that is not a number is searched as ID 0.
    return q.next() ? q.value(0).toString() : QString();
}

// The first failing test gives the message. Lengths are measured after trimming, as
// CreateFirstEmployee stores the trimmed values: "ABCDEF" with spaces around it counts 6 and
// passes.
QString CheckFirstEmployee(const QString& kuerzel, const QString& name, const QString& password,
                           const QString& repeat)
{
    const QString k = kuerzel.trimmed();
    if (k.isEmpty())
        return QStringLiteral("Bitte geben Sie ein Kürzel ein.");
    if (k.size() > 6)
        return QStringLiteral("Das Kürzel darf höchstens 6 Zeichen lang sein.");
    if (name.trimmed().isEmpty())
        return QStringLiteral("Bitte geben Sie einen Namen ein.");
    if (name.trimmed().size() > 50)
        return QStringLiteral("Der Name darf höchstens 50 Zeichen lang sein.");
    if (password.isEmpty())
        return FirstEmployeePasswordText();
    if (password != repeat)
        return QStringLiteral("Die beiden neuen Passwörter stimmen nicht überein.");
    try {
        // The result is dropped; only whether it throws matters here.
        ScrambledPassword(password);
    } catch (const VarodanError& e) {
        return e.message();
    }
    return {};
}

// Takes the password in its stored form and tests nothing, so CheckFirstEmployee must have
// accepted the input before.
void CreateFirstEmployee(const QString& kuerzel, const QString& name, const QString& storedPassword)
{
    QSqlDatabase db = DatabaseConnection();
    // Opened before the number is fetched, so that fetching it and inserting the row belong
    // together. An error in between leaves before the commit.
    Transaction transaction(db);
    QString nr = GetNextPersonalNr();
    if (nr.isEmpty())
        nr = QStringLiteral("001");
    ExecQuery(db,
              QStringLiteral("INSERT INTO Kostenstellen (NR, BEZEICH, Kuerzel, Personal, Password) "
                             "VALUES (:nr, :bez, :k, :p, :pw)"),
              {{QStringLiteral(":nr"), nr},
               {QStringLiteral(":bez"), name.trimmed()},
               {QStringLiteral(":k"), kuerzel.trimmed()},
               {QStringLiteral(":p"), true},
               {QStringLiteral(":pw"), storedPassword.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(storedPassword)}});
    transaction.commit();
}
