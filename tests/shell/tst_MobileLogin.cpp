// The start-up login with the mobile account against a fake of the service, on both engines:
// the road without widgets as a table, then the dialog with real keys and clicks.
#include "ConnectionGlobals.h"
#include "DialogPassword.h"
#include "DialogPasswordMobile.h"
#include "DlgNeuMA.h"
#include "FakeHttpService.h"
#include "FirstEmployeeWizard.h"
#include "FixedPopUpForms.h"
#include "FormWait.h"
#include "Global.h"
#include "LoginWork.h"
#include "MessageBoxRecorder.h"
#include "MessageDlg.h"
#include "PellixRights.h"
#include "PopFormButton.h"
#include "PrgData.h"
#include "ProgramInfo.h"
#include "RechteWork.h"
#include "Sprache.h"
#include "SqlExec.h"
#include "TestDatabase.h"
#include "TestMain.h"
#include "TestPasswordHash.h"
#include "TestSupport.h"
#include "DBUtil.h"
#include "WaitDialog.h"
#include "WidgetDriver.h"

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTest>
#include <QTimer>

namespace {

// Gives the ID of the staff row with this short code as text, or an empty string when there is
// none. The tests read the empty result as "no such employee", and the wizard callback in
// mobileRoad passes the ID back to the login. The filter on Personal leaves out rows of the same
// table that are not staff.
QString mobileStaffId(const QSqlDatabase& db, const QString& kuerzel)
{
    QSqlQuery q = ExecQuery(db, QStringLiteral("SELECT ID FROM Kostenstellen WHERE Kuerzel = :k AND Personal = :p"),
                            {{QStringLiteral(":k"), kuerzel}, {QStringLiteral(":p"), true}});
    return q.next() ? q.value(0).toString() : QString();
}

// Settings as a start finds them: firm, user and password of the account, the fake's address.
void storeMobileSettings(const QString& url, const QString& firma, const QString& user, const QString& password)
{
    // Loading first means that settings not named here are saved back as they were read.
    TPrgData d;
    d.Load();
    d.SetUrl(url);
    d.Firma = firma;
    d.Username = user;
    d.Password = password;
    d.Save();
}

}  // namespace

// The tests share one database, one fake service and one message list. Qt Test calls init and
// cleanup around each data row as well as each plain test, so staff, requests, messages and the
// current user start fresh for a row; the settings file does not, which is why each test begins by
// storing its own account.
class TstMobileLogin : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();
    void mobileRoad_data();
    void mobileRoad();
    void mobileDialog();
    void mobileDialogCancelWhileServiceDelays();

private:
    TestDatabase m_db;
    // Listens from initTestCase on. Its requests are cleared in init, so a count of targets refers
    // to the current test or row alone.
    FakeHttpService m_fake;
    // Filled by the recording presenter and, in mobileRoad, also by the showError callback, so one
    // list holds both kinds in the order they came.
    QStringList m_messages;
    TMsgDlgPresenter m_previous;
};

void TstMobileLogin::initTestCase()
{
    // The cost is a process-wide setting; cleanupTestCase puts the program's own value back.
    TRechteWork::SetPasswordHashCost(TRechteWork::PasswordHashCost::Smallest);
    SetProgramVariantFlags(EditionPellix);
    InitProductNames();
    // The tests save accounts through TPrgData, so the temporary directory has to be in place
    // before the first Load or Save.
    SetSettingsDir(UseTemporaryConfigDir());
    VARODAN_CREATE_TEST_DB(m_db);
    SetGlobal(std::make_unique<TGlobal>());
    SetSprachStrings(std::make_unique<TSprachStringsTxt>(QStringLiteral("ger")));
    TGenerateDB(m_db.name()).CreateTables(true);
    // A failure here keeps Qt Test from running the test functions, which need the fake's address.
    QVERIFY(m_fake.listen());
}

void TstMobileLogin::cleanupTestCase()
{
    TRechteWork::SetPasswordHashCost(TRechteWork::PasswordHashCost::Program);
    // The responders left by the dialog tests capture locals of those tests by reference, so they
    // must not stay set once the tests are over.
    SetLoginDialogResponder(nullptr);
    SetNeuMaResponder(nullptr);
    SetSprachStrings(nullptr);
    SetGlobal(nullptr);
}

void TstMobileLogin::init()
{
    m_messages.clear();
    m_fake.clearAnswers();
    m_fake.clearRequests();
    // Messages are recorded instead of shown, since a modal box would wait for a click that nobody
    // makes.
    m_previous = SetMsgDlgPresenter(RecordMessages(m_messages));
    // Staff made by an earlier row goes first; otherwise NEU would already be known and the wizard
    // would not be needed.
    ExecSql(m_db.db(), QStringLiteral("DELETE FROM WochenStd"));
    ExecSql(m_db.db(), QStringLiteral("DELETE FROM Kostenstellen"));
    // one employee known locally; the hashing's work factors are not what these tests are about
    CreateFirstEmployee(QStringLiteral("MU"), QStringLiteral("Max Ulm"), CheapPasswordHash(ScrambledPassword(QStringLiteral("Lokal-1"))));
    // Refused logins are checked against an empty user name, so a name left by an earlier login
    // would spoil them.
    SetCurrentUserName(QString());
}

void TstMobileLogin::cleanup() { SetMsgDlgPresenter(m_previous); }

void TstMobileLogin::mobileRoad_data()
{
    QTest::addColumn<QString>("storedFirma");
    QTest::addColumn<QString>("firma");     // typed
    QTest::addColumn<QString>("user");      // typed
    QTest::addColumn<QString>("password");  // typed
    QTest::addColumn<QByteArray>("answer");  // of checklogin.php; empty: service unreachable
    QTest::addColumn<bool>("createInWizard");
    QTest::addColumn<bool>("loggedIn");
    QTest::addColumn<int>("wizards");
    // Tells whether the typed firm, user and password replace the stored account. This is separate
    // from loggedIn: the service's OK can store them although the login then fails.
    QTest::addColumn<bool>("settingsTaken");
    QTest::addColumn<QString>("message");  // the one message shown, empty for none

    // MU and Lokal-1 match the local employee, so the service is not asked and the typed firm
    // Fremd is not stored.
    QTest::newRow("local success asks nothing")
        << "Acme" << "Fremd" << "MU" << "Lokal-1" << QByteArray("OK") << true << true << 0 << false << "";
    QTest::newRow("unknown, service OK, wizard creates")
        << "" << "Acme" << "NEU" << "Dienst-1" << QByteArray("OK") << true << true << 1 << true << "";
    QTest::newRow("unknown, stored firm typed, wizard creates")
        << "Acme" << "Acme" << "NEU" << "Dienst-1" << QByteArray("OK") << true << true << 1 << true << "";
    // The service has accepted the account by the time the wizard is cancelled, so the settings
    // are taken while the login ends with the local refusal.
    QTest::newRow("wizard cancelled")
        << "" << "Acme" << "NEU" << "Dienst-1" << QByteArray("OK") << false << false << 1 << true
        << "Der Benutzer NEU ist nicht bekannt.";
    // The service is asked and says OK, but the typed firm Fremd differs from the stored Acme, so
    // neither wizard nor new settings follow.
    QTest::newRow("another firm gives no wizard")
        << "Acme" << "Fremd" << "NEU" << "Dienst-1" << QByteArray("OK") << true << false << 0 << false
        << "Der Benutzer NEU ist nicht bekannt.";
    // MU exists locally with another password. The OK still leads to one wizard run; as that
    // creates nothing, the message is the one about the wrong password.
    QTest::newRow("local password differs, service OK")
        << "" << "Acme" << "MU" << "Dienst-1" << QByteArray("OK") << false << false << 1 << true
        << "Das Passwort für MU ist falsch.";
    QTest::newRow("no firm typed: the local refusal")
        << "Acme" << "" << "MU" << "Falsch-1" << QByteArray("OK") << true << false << 0 << false
        << "Das Passwort für MU ist falsch.";
    QTest::newRow("refusal shows the service's text")
        << "Acme" << "Acme" << "NEU" << "Dienst-1" << QByteArray("Login <b>falsch</b>") << true << false << 0 << false
        << "Login <b>falsch</b>";
    // The null answer selects the closed port. The message column stays empty because the wording
    // of the connection error is not fixed here; mobileRoad checks it in its own branch.
    QTest::newRow("service unreachable") << "Acme" << "Acme" << "NEU" << "Dienst-1" << QByteArray() << true << false
                                         << 0 << false << "";
}

// Calls MobileLogin directly, with lambdas in place of the wizard and the error box, then checks
// in turn the result, the messages, the request sent and the settings on disk.
void TstMobileLogin::mobileRoad()
{
    QFETCH(QString, storedFirma);
    QFETCH(QString, firma);
    QFETCH(QString, user);
    QFETCH(QString, password);
    QFETCH(QByteArray, answer);
    QFETCH(bool, createInWizard);
    QFETCH(bool, loggedIn);
    QFETCH(int, wizards);
    QFETCH(bool, settingsTaken);
    QFETCH(QString, message);

    // a closed port on loopback when the service is unreachable
    const QString url = answer.isEmpty() ? QStringLiteral("http://127.0.0.1:1/pellix/") : m_fake.baseUrl();
    storeMobileSettings(url, storedFirma, QStringLiteral("ALT"), QStringLiteral("Alt-Pw"));
    m_fake.setAnswer(QStringLiteral("checklogin.php"), FakeHttpService::answer(answer));
    // Loaded after the account was stored, so the login starts from what a program start would
    // read.
    TPrgData settings;
    settings.Load();

    TPellixRights rights;
    int runs = 0;
    // Stands in for the wizard. The login has to hand over the typed user as both short code and
    // name, with the typed password. A mismatch returns the same empty ID as a cancel, so a row
    // that expects a login then fails.
    const TNewEmployeeRun wizard = [&](const QString& kuerzel, const QString& name, const QString& pw) {
        ++runs;
        if (kuerzel != user || name != user || pw != password || !createInWizard)
            return QString();
        CreateFirstEmployee(kuerzel, name, CheapPasswordHash(ScrambledPassword(pw)));
        return mobileStaffId(m_db.db(), kuerzel);
    };
    // the errors of the service's side land with the rights' boxes, in the order they come up
    const TLoginErrorShow showError = [this](const QString& text) { m_messages << text; };
    QCOMPARE(MobileLogin(rights, settings, firma, user, password, wizard, showError), loggedIn);
    QCOMPARE(runs, wizards);
    QCOMPARE(CurrentUserName(), loggedIn ? user : QString());

    if (message.isEmpty() && !answer.isEmpty()) {
        QVERIFY2(m_messages.isEmpty(), qPrintable(m_messages.join(u'|')));
    } else if (!message.isEmpty()) {
        QCOMPARE(m_messages, QStringList{message});
    } else {
        QCOMPARE(m_messages.size(), 1);  // the connection error, without the password
        QVERIFY2(!m_messages.first().contains(password), qPrintable(m_messages.first()));
    }

    // A local success is a login without a wizard run. For loggedIn true and wizards 0 the first
    // part is false, so no request is expected; with wizards 1 it is true and a typed firm
    // decides.
    const bool asked = !(loggedIn && wizards == 0) && !firma.isEmpty();
    if (answer.isEmpty() || !asked) {
        QVERIFY(m_fake.targets().isEmpty());
    } else {
        QCOMPARE(m_fake.targets().size(), 1);
        const QByteArray target = m_fake.targets().first();
        // Compared byte for byte. This works without percent-encoding because the values that get
        // here consist of ASCII letters, digits and hyphens; a row with spaces or umlauts would
        // need the encoded form here.
        const QByteArray expected = "/pellix/checklogin.php?Firma=" + firma.toUtf8() + "&Username=" + user.toUtf8() +
                                    "&Pass=" + password.toUtf8();
        QCOMPARE(target, expected);
    }

    // Read from disk again, since the object given to MobileLogin would not show what was saved.
    TPrgData back;
    back.Load();
    QCOMPARE(back.Firma, settingsTaken ? firma : storedFirma);
    QCOMPARE(back.Username, settingsTaken ? user : QStringLiteral("ALT"));
    QCOMPARE(back.Password, settingsTaken ? password : QStringLiteral("Alt-Pw"));
    QFile file(back.FileName());
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray stored = file.readAll();
    // Neither the typed nor the old password may stand readable in the file, although Load has
    // just given the stored one back.
    QVERIFY(!stored.contains(password.toUtf8()));
    QVERIFY(!stored.contains("Alt-Pw"));
}

// The dialog at start: without a stored firm the hint shows and the firm has the focus; keys in
// the user field do not open the picker; an unknown user is let in through the wizard; the next
// start offers the stored firm and user, and "Passwort speichern" fills in the password.
void TstMobileLogin::mobileDialog()
{
    storeMobileSettings(m_fake.baseUrl(), QString(), QString(), QString());
    // Resets the process-wide settings object, so values from an earlier test cannot reach the
    // dialog.
    PrgData() = TPrgData();
    m_fake.setAnswer(QStringLiteral("checklogin.php"), FakeHttpService::answer("OK"));
    TPellixRights rights;
    Global()->PflichtLogin = false;
    QStringList wizardPreset;
    // Notes the preset short code and name before finishing the wizard. A second run would append
    // two more entries and fail the comparison below.
    SetNeuMaResponder([&wizardPreset](TDialogNeuMa& w) {
        wizardPreset << driver::Child<QLineEdit>(&w, "EditKuerzel")->text() << driver::Child<QLineEdit>(&w, "EditName")->text();
        FinishFirstEmployeeWizard(w);
    });
    // The responder plays the user. A failing check inside it returns from the lambda alone, so
    // ShowLoginDialog still goes on and the test continues behind it.
    SetLoginDialogResponder([](TDialogPassword& base) {
        auto* d = qobject_cast<TDialogPasswordMobile*>(&base);
        QVERIFY(d);
        d->show();
        QVERIFY(QTest::qWaitForWindowExposed(d));
        QVERIFY(d->HintPanel()->isVisible());
        QCOMPARE(QApplication::focusWidget(), d->EditFirma());
        QVERIFY(!d->SavePasswordBox()->isChecked());
        QTest::keyClicks(d->EditFirma(), QStringLiteral("Acme"));
        QTest::keyClick(d->EditFirma(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), d->EditMa());
        QTest::keyClicks(d->EditMa(), QStringLiteral("NEU"));
        QVERIFY(!d->UserPickerButton()->PaletteForm());
        QCOMPARE(d->EditMa()->text(), QStringLiteral("NEU"));
        QTest::keyClicks(d->EditPassword(), QStringLiteral("Dienst-1"));
        d->grab().save(TestPicturePath(QStringLiteral("login-mobile.png")));
        QTest::mouseClick(d->OkButton(), Qt::LeftButton);
    });
    TLoginDialogResult r = ShowLoginDialog(rights, nullptr);
    QVERIFY(r.ok);
    QCOMPARE(wizardPreset, (QStringList{QStringLiteral("NEU"), QStringLiteral("NEU")}));
    QCOMPARE(CurrentUserName(), QStringLiteral("NEU"));
    QVERIFY(!mobileStaffId(m_db.db(), QStringLiteral("NEU")).isEmpty());
    QCOMPARE(m_fake.targets().size(), 1);
    QVERIFY2(m_messages.isEmpty(), qPrintable(m_messages.join(u'|')));

    // Next start: firm and user offered, the password not (the box is off); ticking it is
    // remembered, and the start after fills in the stored password. Nothing asks the service.
    SetLoginDialogResponder([](TDialogPassword& base) {
        auto* d = qobject_cast<TDialogPasswordMobile*>(&base);
        QVERIFY(d);
        d->show();
        QVERIFY(QTest::qWaitForWindowExposed(d));
        QVERIFY(!d->HintPanel()->isVisible());
        QCOMPARE(d->EditFirma()->text(), QStringLiteral("Acme"));
        QCOMPARE(d->EditMa()->text(), QStringLiteral("NEU"));
        QCOMPARE(QApplication::focusWidget(), d->EditPassword());
        QVERIFY(d->EditPassword()->text().isEmpty());
        // Clicks near the left edge, on the box itself: a check box reacts to its indicator and
        // text, not to empty space beside them, which the centre of a wide widget may hit.
        QTest::mouseClick(d->SavePasswordBox(), Qt::LeftButton, {}, QPoint(5, d->SavePasswordBox()->height() / 2));
        QTest::keyClicks(d->EditPassword(), QStringLiteral("Dienst-1"));
        QTest::mouseClick(d->OkButton(), Qt::LeftButton);
    });
    SetCurrentUserName(QString());
    r = ShowLoginDialog(rights, nullptr);
    QVERIFY(r.ok);
    SetLoginDialogResponder([](TDialogPassword& base) {
        auto* d = qobject_cast<TDialogPasswordMobile*>(&base);
        QVERIFY(d);
        // Checked before show(), so box and password have to be filled in by the time the
        // responder gets the dialog.
        QVERIFY(d->SavePasswordBox()->isChecked());
        QCOMPARE(d->EditPassword()->text(), QStringLiteral("Dienst-1"));
        d->show();
        QTest::mouseClick(d->CancelButton(), Qt::LeftButton);
    });
    r = ShowLoginDialog(rights, nullptr);
    QVERIFY(!r.ok);
    // Still the one request of the first start: the second login succeeded without the service and
    // the third was cancelled.
    QCOMPARE(m_fake.targets().size(), 1);
    QVERIFY2(m_messages.isEmpty(), qPrintable(m_messages.join(u'|')));
}

// The service delays its answer: the dialog's check shows the wait window naming it, and its
// "Abbrechen" is taken at once; a cancel logs nobody in, shows no box, keeps what was typed and
// leaves the stored account and the staff alone.
void TstMobileLogin::mobileDialogCancelWhileServiceDelays()
{
    constexpr int slowMs = 60000;  // a cancel that waited for the answer misses slowMs / 2 by far
    storeMobileSettings(m_fake.baseUrl(), QStringLiteral("Acme"), QStringLiteral("ALT"), QStringLiteral("Alt-Pw"));
    PrgData() = TPrgData();
    // The headers go out at once and the two bytes of the body after slowMs, so the check is
    // caught waiting in the middle of an answer.
    m_fake.setTimedAnswer(QStringLiteral("checklogin.php"),
                          {{0, "HTTP/1.1 200 OK\r\nContent-Length: 2\r\nConnection: close\r\n\r\n"}, {slowMs, "OK"}});
    TPellixRights rights;
    Global()->PflichtLogin = false;
    int wizards = 0;
    SetNeuMaResponder([&wizards](TDialogNeuMa&) { ++wizards; });
    // Hands over the presenter in use, which is kept and moved back after the dialog;
    // InstallWaitDialog then puts the real wait window in place.
    std::unique_ptr<TWaitPresenter> previousWait = SetWaitPresenter(nullptr);
    InstallWaitDialog();
    QString waitText;
    // Stays -1 if the responder returns before measuring, which the check at the end rejects.
    qint64 cancelMs = -1;
    SetLoginDialogResponder([&waitText, &cancelMs](TDialogPassword& base) {
        auto* d = qobject_cast<TDialogPasswordMobile*>(&base);
        QVERIFY(d);
        d->show();
        QVERIFY(QTest::qWaitForWindowExposed(d));
        QCOMPARE(d->EditFirma()->text(), QStringLiteral("Acme"));
        d->EditMa()->setText(QStringLiteral("NEU"));
        QTest::keyClicks(d->EditPassword(), QStringLiteral("Dienst-1"));
        // the wait window comes up inside the check; the poll runs in its loop
        QElapsedTimer t;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, d, [&] {
            auto* wait = qobject_cast<TFormWait*>(QApplication::activeModalWidget());
            // The first tick that finds the window fills waitText, and later ticks return here, so
            // "Abbrechen" is clicked once.
            if (!wait || !waitText.isEmpty())
                return;
            waitText = driver::Child<QLabel>(wait, "MessageText1")->text();
            // Started just before the click, so the time covers the cancel and not the wait for
            // the window.
            t.start();
            QTest::mouseClick(driver::Child<QPushButton>(wait, "BtnCancel"), Qt::LeftButton);
        });
        poll.start(50);
        QTest::mouseClick(d->OkButton(), Qt::LeftButton);
        // Needs both: the window was seen and is gone again. Testing for its absence alone would
        // pass before it came up.
        QTRY_VERIFY_WITH_TIMEOUT(!waitText.isEmpty() && !qobject_cast<TFormWait*>(QApplication::activeModalWidget()), 20000);
        cancelMs = t.elapsed();
        poll.stop();
        QVERIFY(d->isVisible());
        QCOMPARE(d->EditPassword()->text(), QStringLiteral("Dienst-1"));
        QCOMPARE(d->EditMa()->text(), QStringLiteral("NEU"));
        QTest::mouseClick(d->CancelButton(), Qt::LeftButton);
    });
    const TLoginDialogResult r = ShowLoginDialog(rights, nullptr);
    // Restored ahead of the checks, because a failing one leaves the function and later code would
    // keep the wait dialog.
    SetWaitPresenter(std::move(previousWait));
    QVERIFY(!r.ok);
    QCOMPARE(waitText, SprachStrings()->LoadStr(14172));
    // The limit is 60000 / 2 = 30000 ms.
    QVERIFY2(cancelMs >= 0 && cancelMs < slowMs / 2, qPrintable(QString::number(cancelMs)));
    QCOMPARE(m_fake.targets().size(), 1);
    QVERIFY2(m_messages.isEmpty(), qPrintable(m_messages.join(u'|')));
    QCOMPARE(wizards, 0);
    QCOMPARE(CurrentUserName(), QString());
    QVERIFY(mobileStaffId(m_db.db(), QStringLiteral("NEU")).isEmpty());
    TPrgData back;
    back.Load();
    QCOMPARE(back.Username, QStringLiteral("ALT"));
    QCOMPARE(back.Password, QStringLiteral("Alt-Pw"));
}

VARODAN_TEST_MAIN(TstMobileLogin)
#include "tst_MobileLogin.moc"
