// The order of the start-up steps and the login loop by login type, without widgets.
#include "ConnectionGlobals.h"
#include "DatabaseError.h"
#include "Global.h"
#include "LoginWork.h"
#include "StartupWork.h"
#include "TestMain.h"

#include <QTest>

namespace {

// Records the steps; a step named in failAt throws, "DatabaseExists" in missing gives false.
class RecordingSteps final : public TStartupSteps {
public:
    QStringList log;
    // Compared with each step name; the empty default matches none, so every step succeeds.
    QString failAt;
    bool missing = false;
    bool loginOk = true;
    // Passed on in the exception that step() throws. The start-up code chooses by it whether the
    // hint about ports and server name is added to the error text.
    DbErrorKind kind = DbErrorKind::Other;

    // Logs before it throws, so a failing step still appears in the list, directly ahead of
    // whatever the start-up code does in response.
    void step(const QString& name)
    {
        log << name;
        if (name == failAt)
            throw DatabaseError(QStringLiteral("kaputt"), kind);
    }
    void PrepareDatabase() override { step(QStringLiteral("PrepareDatabase")); }
    // A missing database is reported by the return value and a failing query by an exception.
    // These are two separate paths with different error texts.
    bool DatabaseExists() override
    {
        step(QStringLiteral("DatabaseExists"));
        return !missing;
    }
    void CreateRights() override { step(QStringLiteral("CreateRights")); }
    void BuildRegistries() override { step(QStringLiteral("BuildRegistries")); }
    void BeginBusy() override { step(QStringLiteral("BeginBusy")); }
    void OpenDatabase() override { step(QStringLiteral("OpenDatabase")); }
    void EndBusy() override { step(QStringLiteral("EndBusy")); }
    void ShowUnsyncCount() override { step(QStringLiteral("ShowUnsyncCount")); }
    bool Login() override
    {
        step(QStringLiteral("Login"));
        return loginOk;
    }
    void AfterLogin() override { step(QStringLiteral("AfterLogin")); }
    // Logs directly instead of through step(), so showing an error cannot fail itself, and the
    // full text becomes part of the order being checked.
    void ShowStartError(const QString& text) override { log << QStringLiteral("Error: ") + text; }
    QString ActiveDatabase() const override { return QStringLiteral("Pellix"); }
};

// The rights service: known users with their scrambled passwords (also their remembered
// tokens); "ADMIN" is the master one; refused users may not log in at all.
class FakeRights final : public TShellRights {
public:
    QMap<QString, QString> users;
    QStringList refused;
    // Collects the users asked about, apart from the list kept in loginLoop, which merges the two
    // at the end. Entries from CheckLoginAllowed start with "allowed? " to tell them from token
    // and password checks.
    QStringList checks;
    bool admin = false;
    // An unknown user is refused just like one on the refused list. Unlike the token and password
    // checks, success here does not set the current user name.
    bool CheckLoginAllowed(const QString& user) override
    {
        checks << QStringLiteral("allowed? ") + user;
        return users.contains(user) && !refused.contains(user);
    }
    QString NewLoginToken(const QString& user) override { return users.contains(user) ? QStringLiteral("#7") : QString(); }
    // An empty token fails even if the stored value were empty too. The query is logged before the
    // decision, so the row without a remembered token still shows "check MU".
    bool CheckLoginToken(const QString& user, const QString& token) override
    {
        checks << user;
        if (users.contains(user) && !token.isEmpty() && users.value(user) == token) {
            SetCurrentUserName(user);
            return true;
        }
        return false;
    }
    // Every call sets the admin flag anew, so an ordinary or failed login clears the one from
    // before. The master value still needs a known user, and the current user name changes only on
    // success.
    bool CheckPassword(const QString& user, const QString& scrambled, bool) override
    {
        checks << user;
        admin = scrambled == QStringLiteral("ADMIN") && users.contains(user);
        if (admin || (users.contains(user) && users.value(user) == scrambled)) {
            SetCurrentUserName(user);
            return true;
        }
        return false;
    }
    // Compares only: it writes no log entry, leaves the current user and the admin flag alone and
    // does not accept the master value.
    bool VerifyPassword(const QString& user, const QString& scrambled, bool) override
    {
        return users.contains(user) && users.value(user) == scrambled;
    }
    bool AlwaysAdmin() const override { return admin; }
    QString StoredPassword(const QString& s) override { return s; }
    int GetRechte(const QString&, const QString&, QString&, QString&, int) override { return 0; }
    bool isNo(int) const override { return false; }
};

}  // namespace

class TstStartup : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void startupOrder_data();
    void startupOrder();
    void loginLoop_data();
    void loginLoop();
};

// QTest calls this before each test function and each data row. Login type, user and password are
// global, so a row would otherwise start with what the previous one left behind.
void TstStartup::init()
{
    ResetConnectionGlobals();
    SetGlobal(std::make_unique<TGlobal>());
}

void TstStartup::cleanup() { SetGlobal(nullptr); }

// The start has two phases with a result each. An activateResult of -1 marks rows that end in the
// first phase; the second is not run for them.
void TstStartup::startupOrder_data()
{
    QTest::addColumn<QString>("failAt");
    QTest::addColumn<bool>("missing");
    QTest::addColumn<bool>("loginOk");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<int>("createResult");
    QTest::addColumn<int>("activateResult");

    const QStringList create{"PrepareDatabase", "DatabaseExists", "CreateRights"};
    // The steps of the second phase up to the login. AfterLogin is kept out because the cancelled
    // row needs the list without it.
    const QStringList activate{"BuildRegistries", "BeginBusy", "OpenDatabase", "EndBusy", "ShowUnsyncCount", "Login"};
    const int running = int(TStartupResult::Running), failed = int(TStartupResult::Failed),
              cancelled = int(TStartupResult::Cancelled);
    // Three steps to create, six to activate and AfterLogin make ten entries; both phases report
    // Running.
    QTest::newRow("normal start") << "" << false << true << 0 << create + activate + QStringList{"AfterLogin"} << running
                                  << running;
    // The text joins the name from ActiveDatabase with the message of the exception, separated by
    // a blank line. Nothing after the failed step may run.
    QTest::newRow("database cannot be prepared")
        << "PrepareDatabase" << false << true << 0
        << QStringList{"PrepareDatabase", "Error: Die Datenbank \"Pellix\" kann nicht geöffnet werden.\n\nkaputt"}
        << failed << -1;
    // DatabaseExists returns false without throwing, so the text carries no exception message, and
    // CreateRights is not reached.
    QTest::newRow("database not in the catalogue")
        << "" << true << true << 0
        << QStringList{"PrepareDatabase", "DatabaseExists", "Error: Datenbank Pellix nicht gefunden."} << failed << -1;
    // The first phase succeeds, the second fails while busy. EndBusy must still run after the
    // error, or the busy state would stay on; ShowUnsyncCount and Login are left out.
    QTest::newRow("connection fails with the server hint")
        << "OpenDatabase" << false << true << int(DbErrorKind::Connection)
        << create
               + QStringList{"BuildRegistries", "BeginBusy", "OpenDatabase",
                             "Error: Die Datenbank \"Pellix\" kann nicht geöffnet werden.\n\nkaputt\n\n"
                             "Bitte kontrollieren Sie die Ports und den Servernamen. "
                             "Evtl. Servernamen durch IP-Adresse ersetzen.",
                             "EndBusy"}
        << running << failed;
    // Cancelling is not an error: all steps up to Login run, no message appears, and only
    // AfterLogin is missing.
    QTest::newRow("login cancelled ends") << "" << false << false << 0 << create + activate << running << cancelled;
}

void TstStartup::startupOrder()
{
    QFETCH(QString, failAt);
    QFETCH(bool, missing);
    QFETCH(bool, loginOk);
    QFETCH(int, kind);
    QFETCH(QStringList, expected);
    QFETCH(int, createResult);
    QFETCH(int, activateResult);
    RecordingSteps steps;
    steps.failAt = failAt;
    steps.missing = missing;
    steps.loginOk = loginOk;
    steps.kind = DbErrorKind(kind);
    QCOMPARE(int(RunStartupCreate(steps)), createResult);
    // The second phase depends on the first having ended with Running, as in a real start. Both
    // write to the same log, which is compared once at the end.
    if (createResult == int(TStartupResult::Running))
        QCOMPARE(int(RunStartupActivate(steps)), activateResult);
    QCOMPARE(steps.log, expected);
}

// "log" lists the expected conversation, "typeAfter" and "passwordKept" the state left behind.
// "matches" is the number of employees found for the account, with -1 for a lookup that fails.
void TstStartup::loginLoop_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<bool>("pflicht");
    QTest::addColumn<QString>("storedUser");
    QTest::addColumn<QString>("storedPassword");
    QTest::addColumn<QString>("account");
    QTest::addColumn<int>("matches");
    QTest::addColumn<QList<int>>("dialogAnswers");  // 0 cancel, 1 OK, 2 OK with auto-login
    QTest::addColumn<bool>("loggedIn");
    QTest::addColumn<QStringList>("log");
    QTest::addColumn<int>("typeAfter");
    QTest::addColumn<bool>("passwordKept");

    // The dialog answer stores a password, so passwordKept false means that the loop has to clear
    // it after a login without auto-login.
    QTest::newRow("ltVro: dialog OK") << int(ltVro) << false << "" << "" << "" << 0 << QList<int>{1} << true
                                      << QStringList{"dialog"} << int(ltVro) << false;
    // Ticking auto-login changes two things at once: the type moves to ltLast, and a non-empty
    // password remains for the next start.
    QTest::newRow("ltVro: auto-login ticked off") << int(ltVro) << false << "" << "" << "" << 0 << QList<int>{2} << true
                                                  << QStringList{"dialog"} << int(ltLast) << true;
    QTest::newRow("ltVro: cancel ends") << int(ltVro) << false << "" << "" << "" << 0 << QList<int>{0} << false
                                        << QStringList{"dialog"} << int(ltVro) << false;
    QTest::newRow("ltLast: stored login") << int(ltLast) << false << "MU" << "#1#2" << "" << 0 << QList<int>{} << true
                                          << QStringList{"check MU"} << int(ltLast) << true;
    // "#9" does not equal the stored "#1#2". The loop drops to ltVro and shows the dialog, and
    // after an OK without auto-login the password is gone.
    QTest::newRow("ltLast: wrong stored password falls back")
        << int(ltLast) << false << "MU" << "#9" << "" << 0 << QList<int>{1} << true << QStringList{"check MU", "dialog"}
        << int(ltVro) << false;
    // The type has already fallen back to ltVro when the dialog is cancelled, but the stored
    // password stays: only a completed login clears it.
    QTest::newRow("ltLast: unknown stored user, then cancel")
        << int(ltLast) << false << "XX" << "#1#2" << "" << 0 << QList<int>{0} << false
        << QStringList{"check XX", "dialog"} << int(ltVro) << true;
    QTest::newRow("ltLast without a remembered token: the dialog, no message")
        << int(ltLast) << false << "MU" << "" << "" << 0 << QList<int>{1} << true << QStringList{"check MU", "dialog"}
        << int(ltVro) << false;
    // The log has no "check MU", so the stored login is not even tried. Type and password stay as
    // they were, although the answer is an OK without auto-login that would clear the password
    // under ltVro.
    QTest::newRow("ltLast with PflichtLogin shows the dialog")
        << int(ltLast) << true << "MU" << "#1#2" << "" << 0 << QList<int>{1} << true << QStringList{"dialog"}
        << int(ltLast) << true;
    // The account is mapped to MU, who then only needs to be allowed to log in. Neither a password
    // nor a dialog is involved.
    QTest::newRow("ltWindows: one match") << int(ltWindows) << false << "" << "" << "mueller" << 1 << QList<int>{} << true
                                          << QStringList{"map mueller", "check allowed? MU"} << int(ltWindows) << false;
    QTest::newRow("ltWindows: no match falls back")
        << int(ltWindows) << false << "" << "" << "fremd" << 0 << QList<int>{1} << true
        << QStringList{"map fremd", "message 2170 fremd", "dialog"} << int(ltVro) << false;
    // The account maps to exactly one employee, but loginLoop puts MU on the refused list for this
    // name. The loop goes to the dialog without a message, unlike the rows with no match or
    // several.
    QTest::newRow("ltWindows: a refused employee falls back")
        << int(ltWindows) << false << "" << "" << "ausgetreten" << 1 << QList<int>{1} << true
        << QStringList{"map ausgetreten", "check allowed? MU", "dialog"} << int(ltVro) << false;
    // A failed lookup is told with the same text number as no match, 2170; the error text from the
    // lookup does not appear in the message argument.
    QTest::newRow("ltWindows: a failing lookup falls back")
        << int(ltWindows) << false << "" << "" << "kaputt" << -1 << QList<int>{1} << true
        << QStringList{"map kaputt", "message 2170 kaputt", "dialog"} << int(ltVro) << false;
    QTest::newRow("ltWindows: two matches fall back")
        << int(ltWindows) << false << "" << "" << "doppelt" << 2 << QList<int>{1} << true
        << QStringList{"map doppelt", "message 2171 doppelt", "dialog"} << int(ltVro) << false;
}

void TstStartup::loginLoop()
{
    QFETCH(int, type);
    QFETCH(bool, pflicht);
    QFETCH(QString, storedUser);
    QFETCH(QString, storedPassword);
    QFETCH(QString, account);
    QFETCH(int, matches);
    QFETCH(QList<int>, dialogAnswers);
    QFETCH(bool, loggedIn);
    QFETCH(QStringList, log);
    QFETCH(int, typeAfter);
    QFETCH(bool, passwordKept);

    // The globals must be set before the loop object starts, because they decide whether it begins
    // with the dialog, the stored login or the account.
    Global()->LoginType = TLoginType(type);
    Global()->PflichtLogin = pflicht;
    SetCurrentUserName(storedUser);
    SetUserPassword(storedPassword);
    FakeRights rights;
    rights.users[QStringLiteral("MU")] = QStringLiteral("#1#2");
    if (account == QLatin1String("ausgetreten"))
        rights.refused << QStringLiteral("MU");
    QStringList seen;
    // The window's part: the dialog answers in turn, the staff knows "MU" by the account
    // (matches < 0: the lookup fails), the texts told are logged.
    TLoginLoop loop(rights, account);
    bool done = false, ok = false;
    // The loop object only says what is needed next. Each case carries that out and gets the
    // following outcome from the matching reply, so "o" moves on inside the switch and the for
    // statement has no step of its own.
    for (TLoginLoopOutcome o = loop.Start(); !done;) {
        switch (o.kind) {
        case TLoginLoopOutcome::Kind::ShowDialog: {
            seen << QStringLiteral("dialog");
            TLoginDialogResult r;
            // When the prepared answers run out, the dialog counts as cancelled. A dialog too many
            // therefore ends the loop and shows up in the log instead of repeating forever.
            const int answer = dialogAnswers.isEmpty() ? 0 : dialogAnswers.takeFirst();
            r.ok = answer > 0;
            r.autoLogin = answer == 2;
            // Plays the part of the dialog: user and password must be in the globals before
            // DialogAnswered is called.
            if (r.ok) {
                SetCurrentUserName(QStringLiteral("MU"));
                SetUserPassword(QStringLiteral("#1#2"));
            }
            o = loop.DialogAnswered(r);
            break;
        }
        case TLoginLoopOutcome::Kind::MapAccount:
            seen << QStringLiteral("map ") + o.arg;
            // A negative count reports a failure; any other passes the count on, with a name only
            // for exactly one match. For 0 and 2 the name is empty, so the loop must decide by the
            // count.
            o = matches < 0 ? loop.AccountLookupFailed(QStringLiteral("no such column: WindowsUser"))
                            : loop.AccountMapped(matches, matches == 1 ? QStringLiteral("MU") : QString());
            break;
        case TLoginLoopOutcome::Kind::Tell:
            seen << QStringLiteral("message %1 %2").arg(o.textNumber).arg(o.arg);
            o = loop.Told();
            break;
        case TLoginLoopOutcome::Kind::LoggedIn:
        case TLoginLoopOutcome::Kind::Cancelled:
            ok = o.kind == TLoginLoopOutcome::Kind::LoggedIn;
            done = true;
            break;
        }
    }
    QCOMPARE(ok, loggedIn);
    // Puts each check in front of the first dialog, or at the end if there was none. "map
    // ausgetreten", "dialog" with the check "allowed? MU" becomes "map ausgetreten", "check
    // allowed? MU", "dialog". The checks keep their order among themselves, but one made after the
    // dialog would also land before it.
    for (const QString& c : rights.checks)
        seen.insert(seen.indexOf(QStringLiteral("dialog")) < 0 ? seen.size() : seen.indexOf(QStringLiteral("dialog")),
                    QStringLiteral("check ") + c);
    QCOMPARE(seen, log);
    QCOMPARE(int(Global()->LoginType), typeAfter);
    QCOMPARE(!UserPassword().isEmpty(), passwordKept);
    // In the Windows rows the name starts out empty and CheckLoginAllowed does not set it, so for
    // a login without the dialog this shows that the loop sets the user itself.
    if (loggedIn)
        QCOMPARE(CurrentUserName(), QStringLiteral("MU"));
}

VARODAN_TEST_MAIN(TstStartup)
#include "tst_Startup.moc"
