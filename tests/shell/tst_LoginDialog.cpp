// The login dialog and the first employee under QTest with real clicks, on both engines.
#include "ConnectionGlobals.h"
#include "DBPopUpForm.h"
#include "DBUtil.h"
#include "DialogNeuPassword.h"
#include "DialogPassword.h"
#include "DlgNeuMA.h"
#include "FixedPopUpForms.h"
#include "Global.h"
#include "LoginWork.h"
#include "MemTable.h"
#include "MessageBoxRecorder.h"
#include "MessageDialog.h"
#include "MyJvDBGrid.h"
#include "PopFormButton.h"
#include "RechteWork.h"
#include "PellixRights.h"
#include "ProgramInfo.h"
#include "Sprache.h"
#include "SqlExec.h"
#include "TestDatabase.h"
#include "TestMain.h"
#include "TestPasswordHash.h"
#include "TestSupport.h"
#include "VarodanError.h"
#include "WidgetDriver.h"

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QScopeGuard>
#include <QTest>
#include <QTreeWidget>

#include <optional>

namespace {

// A check hashes off the GUI thread and a refusal waits its growing delay; under the sanitizers
// on a loaded machine both together took up to 9 s. QTRY waits only until the answer comes.
constexpr int kLoginWait = 60000;

// Typed as keys; characters a keyboard event cannot carry are inserted as an input method would.
void typeInto(QLineEdit* edit, const QString& text)
{
    for (const QChar c : text) {
        if (c.unicode() < 128)
            QTest::keyClick(edit, c.toLatin1());
        else
            edit->insert(QString(c));
    }
}

}  // namespace

class TstLoginDialog : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void firstEmployeeRefusals_data();
    void firstEmployeeRefusals();
    void firstEmployeeAndLogin();
    void rememberedLoginStart();
    void systemAccountStart_data();
    void systemAccountStart();
    void passwordChange_data();
    void passwordChange();
    void userPickerAndChangeDialog();
    void refusedLoginKeepsEventLoop();
    void passwordChangeKeepsEventLoop();

private:
    TestDatabase m_db;
    QStringList m_messages;
    std::optional<MessageBoxRecorder> m_boxRecorder;
};

void TstLoginDialog::initTestCase()
{
    // The program's hashes with the smallest work factors: these tests are about the dialogs,
    // not the hashing, which takes seconds under the sanitizers. passwordChangeKeepsEventLoop
    // keeps the program's, as the hash is what runs beside the event loop there.
    TRechteWork::SetPasswordHashCost(TRechteWork::PasswordHashCost::Smallest);
    SetProgramVariantFlags(EditionPellix);
    InitProductNames();
    SetSettingsDir(UseTemporaryConfigDir());  // the start's dialog reads the mobile account
    VARODAN_CREATE_TEST_DB(m_db);
    SetGlobal(std::make_unique<TGlobal>());
    SetSprachStrings(std::make_unique<TSprachStringsTxt>(QStringLiteral("ger")));
    // the standard data: a new database comes with the shipped holiday regions
    TGenerateDB(m_db.name()).CreateTables(true);
    InstallMessageDialog();
    m_boxRecorder.emplace(MessageBoxRecorder::RealDialog, &m_messages);
}

void TstLoginDialog::cleanupTestCase()
{
    m_boxRecorder.reset();
    SetLoginDialogResponder(nullptr);
    SetNeuMaResponder(nullptr);
    SetSprachStrings(nullptr);
    SetGlobal(nullptr);
    TRechteWork::SetPasswordHashCost(TRechteWork::PasswordHashCost::Program);
}

void TstLoginDialog::init() { m_messages.clear(); }

void TstLoginDialog::firstEmployeeRefusals_data()
{
    QTest::addColumn<QString>("kuerzel");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("repeat");
    QTest::addColumn<QString>("message");
    QTest::newRow("no short name") << "" << "Anna Muster" << "a" << "a" << "Kürzel";
    QTest::newRow("no name") << "AM" << " " << "a" << "a" << "Namen";
    QTest::newRow("passwords differ") << "AM" << "Anna Muster" << "geheim" << "geheimm" << "stimmen nicht";
    QTest::newRow("no password") << "AM" << "Anna Muster" << "" << "" << "braucht deshalb ein Passwort";
    QTest::newRow("not storable") << "AM" << "Anna Muster" << "€x漢" << "€x漢" << "";
}

void TstLoginDialog::firstEmployeeRefusals()
{
    QFETCH(QString, kuerzel);
    QFETCH(QString, name);
    QFETCH(QString, password);
    QFETCH(QString, repeat);
    QFETCH(QString, message);
    TPellixRights rights;
    TDialogPassword dlg(rights, TDialogPassword::Mode::FirstEmployee);
    dlg.show();
    typeInto(dlg.EditMa(), kuerzel);
    typeInto(dlg.EditName(), name);
    typeInto(dlg.EditPassword(), password);
    typeInto(dlg.EditRepeat(), repeat);
    QTest::mouseClick(dlg.OkButton(), Qt::LeftButton);
    QVERIFY(dlg.isVisible());
    QCOMPARE(m_messages.size(), 1);
    QVERIFY2(m_messages.first().contains(message), qPrintable(m_messages.first()));
    QVERIFY(!HasEmployee());
}

void TstLoginDialog::firstEmployeeAndLogin()
{
    TPellixRights rights;
    QVERIFY(!HasEmployee());
    // First start: OK opens the wizard preset from the form; cancelling it keeps the form open
    // with nothing stored, finishing it (with a region of the new database's standard set and
    // the short name changed there) logs the new employee in.
    int wizards = 0;
    SetNeuMaResponder([&wizards](TDialogNeuMa& w) {
        ++wizards;
        QCOMPARE(driver::Child<QLineEdit>(&w, "EditKuerzel")->text(), QStringLiteral("AM"));
        QCOMPARE(driver::Child<QLineEdit>(&w, "EditName")->text(), QStringLiteral("Anna Muster"));
        w.show();
        if (wizards == 1) {
            QTest::mouseClick(driver::Child<QPushButton>(&w, "BtnAbbruch"), Qt::LeftButton);
            return;
        }
        driver::Child<QLineEdit>(&w, "EditRegion")->setFocus();
        QTest::keyClick(driver::Child<QLineEdit>(&w, "EditRegion"), 'D');
        auto* picker = qobject_cast<TPopUpFormWahlRegion*>(driver::Child<TPopFormButton>(&w, "BtnRegion")->PaletteForm());
        QVERIFY(picker);
        auto* treeNT = driver::Child<QTreeWidget>(picker, "TreeNT");
        QTest::keyClicks(treeNT, QStringLiteral("-BY"));
        QTest::keyClick(treeNT, Qt::Key_Return);
        QTRY_COMPARE(driver::Child<QLineEdit>(&w, "EditRegion")->text(), QStringLiteral("D-BY"));
        driver::Child<QLineEdit>(&w, "EditKuerzel")->selectAll();
        QTest::keyClicks(driver::Child<QLineEdit>(&w, "EditKuerzel"), QStringLiteral("AMU"));
        QTest::mouseClick(driver::Child<QPushButton>(&w, "BtnWeiter"), Qt::LeftButton);
        QTest::mouseClick(driver::Child<QPushButton>(&w, "BtnWeiter"), Qt::LeftButton);
    });
    SetLoginDialogResponder([](TDialogPassword& d) {
        QCOMPARE(d.mode(), TDialogPassword::Mode::FirstEmployee);
        QTest::keyClicks(d.EditMa(), QStringLiteral("AM"));
        QTest::keyClicks(d.EditName(), QStringLiteral("Anna Muster"));
        QTest::keyClicks(d.EditPassword(), QStringLiteral("Sommer-2024"));
        QTest::keyClicks(d.EditRepeat(), QStringLiteral("Sommer-2024"));
        QTest::mouseClick(d.AutoLoginBox(), Qt::LeftButton, {}, QPoint(5, d.AutoLoginBox()->height() / 2));
        d.show();
        QTest::mouseClick(d.OkButton(), Qt::LeftButton);
        QVERIFY(d.isVisible());
        QVERIFY(!HasEmployee());
        QTest::mouseClick(d.OkButton(), Qt::LeftButton);
    });
    TLoginDialogResult r = ShowLoginDialog(rights, nullptr);
    SetNeuMaResponder(nullptr);
    QCOMPARE(wizards, 2);
    QVERIFY(r.ok);
    QVERIFY(r.autoLogin);
    QCOMPARE(CurrentUserName(), QStringLiteral("AMU"));
    QVERIFY(UserPassword().isEmpty());  // no form of the password is kept
    QVERIFY2(m_messages.isEmpty(), qPrintable(m_messages.join(u'|')));
    {
        QSqlQuery q(m_db.db());
        QVERIFY(q.exec(QStringLiteral("SELECT Password, BEZEICH, NR, Region FROM Kostenstellen WHERE Kuerzel = 'AMU'")));
        QVERIFY(q.next());
        const QString stored = q.value(0).toString();
        QVERIFY2(stored.startsWith(QStringLiteral("$argon2id$")), qPrintable(stored));
        QVERIFY(!stored.contains(QStringLiteral("Sommer")));
        QCOMPARE(q.value(1).toString(), QStringLiteral("Anna Muster"));
        QVERIFY(!q.value(2).toString().isEmpty());
        QCOMPARE(q.value(3).toString(), QStringLiteral("D-BY"));
        QVERIFY(q.exec(QStringLiteral("SELECT COUNT(*) FROM WochenStd")));
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toInt(), 1);
    }
    ExecSql(m_db.db(), QStringLiteral("UPDATE Kostenstellen SET Kuerzel = 'AM' WHERE Kuerzel = 'AMU'"));

    // Later: the login form with the last user; a wrong password keeps it open with 2270.
    SetCurrentUserName(QStringLiteral("AM"));
    SetLoginDialogResponder([this](TDialogPassword& d) {
        QCOMPARE(d.mode(), TDialogPassword::Mode::Login);
        QCOMPARE(d.EditMa()->text(), QStringLiteral("AM"));
        d.show();
        QTest::keyClicks(d.EditPassword(), QStringLiteral("Winter"));
        QTest::mouseClick(d.OkButton(), Qt::LeftButton);
        QVERIFY(d.isVisible());
        QTRY_COMPARE_WITH_TIMEOUT(m_messages.value(0), QStringLiteral("Das Passwort für AM ist falsch."), kLoginWait);
        QTRY_VERIFY_WITH_TIMEOUT(d.OkButton()->isEnabled(), kLoginWait);
        QVERIFY(d.EditPassword()->text().isEmpty());
        QTest::keyClicks(d.EditPassword(), QStringLiteral("Sommer-2024"));
        QTest::mouseClick(d.OkButton(), Qt::LeftButton);
    });
    r = ShowLoginDialog(rights, nullptr);
    QVERIFY(r.ok);
    QVERIFY(!r.autoLogin);  // "dieses Fenster immer zeigen" stayed ticked

    // An unknown user: 2276; Cancel ends the dialog without login.
    m_messages.clear();
    SetLoginDialogResponder([this](TDialogPassword& d) {
        d.EditMa()->setText(QStringLiteral("XY"));  // pasted: a typed key opens the user picker
        QTest::keyClicks(d.EditPassword(), QStringLiteral("Sommer-2024"));
        QTest::mouseClick(d.OkButton(), Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(m_messages.value(0), QStringLiteral("Der Benutzer XY ist nicht bekannt."), kLoginWait);
        QTest::mouseClick(d.CancelButton(), Qt::LeftButton);
    });
    QVERIFY(!ExecuteLogin(rights));
}

namespace {

// One start's login loop with the real rights service and staff; the dialog goes to the
// responder, the texts told are kept. True when a user logged in.
bool runStartLogin(TShellRights& rights, const QString& account, QStringList& shownMessages)
{
    TLoginLoop loop(rights, account);
    for (TLoginLoopOutcome o = loop.Start();;) {
        switch (o.kind) {
        case TLoginLoopOutcome::Kind::ShowDialog:
            o = loop.DialogAnswered(ShowLoginDialog(rights, nullptr));
            break;
        case TLoginLoopOutcome::Kind::MapAccount:
            try {
                QString kuerzel;
                const int matches = StaffByAccount(o.arg, kuerzel);
                o = loop.AccountMapped(matches, kuerzel);
            } catch (const VarodanError& e) {
                o = loop.AccountLookupFailed(e.message());
            }
            break;
        case TLoginLoopOutcome::Kind::Tell:
            shownMessages << SprachStrings()->GetMsgString(o.textNumber, o.arg);
            o = loop.Told();
            break;
        case TLoginLoopOutcome::Kind::LoggedIn:
            return true;
        case TLoginLoopOutcome::Kind::Cancelled:
            return false;
        }
    }
}

}  // namespace

// "zuletzt angemeldeter Benutzer" chosen in the options, nothing remembered yet: the start
// shows the login dialog without an error; a login that ticks the box off is remembered by a
// token and the next start is silent; an old settings file's password only brings the dialog.
void TstLoginDialog::rememberedLoginStart()
{
    TPellixRights rights;
    CreateFirstEmployee(QStringLiteral("RL"), QStringLiteral("Rita Lang"),
                        rights.StoredPassword(ScrambledPassword(QStringLiteral("Herbst-7"))));
    Global()->PflichtLogin = false;
    Global()->LoginType = ltLast;
    SetCurrentUserName(QStringLiteral("RL"));
    SetUserPassword(QString());
    QStringList shown;
    int dialogs = 0;
    SetLoginDialogResponder([&](TDialogPassword& d) {
        ++dialogs;
        QVERIFY2(m_messages.isEmpty(), qPrintable(m_messages.join(u'|')));  // nothing before the dialog
        QCOMPARE(d.EditMa()->text(), QStringLiteral("RL"));
        d.show();
        QTest::keyClicks(d.EditPassword(), QStringLiteral("Herbst-7"));
        QTest::mouseClick(d.AutoLoginBox(), Qt::LeftButton, {}, QPoint(5, d.AutoLoginBox()->height() / 2));
        QTest::mouseClick(d.OkButton(), Qt::LeftButton);
    });
    QVERIFY(runStartLogin(rights, {}, shown));
    QCOMPARE(dialogs, 1);
    QVERIFY(m_messages.isEmpty() && shown.isEmpty());
    QCOMPARE(int(Global()->LoginType), int(ltLast));
    const QString token = UserPassword();
    QVERIFY(!token.isEmpty());
    QVERIFY(token != ScrambledPassword(QStringLiteral("Herbst-7")));

    // The next start logs in silently.
    SetCurrentUserName(QStringLiteral("RL"));
    QVERIFY(runStartLogin(rights, {}, shown));
    QCOMPARE(dialogs, 1);
    QCOMPARE(CurrentUserName(), QStringLiteral("RL"));
    QCOMPARE(UserPassword(), token);
    QVERIFY(m_messages.isEmpty() && shown.isEmpty());

    // A file from before holds the scrambled password: the dialog, still without an error.
    SetUserPassword(ScrambledPassword(QStringLiteral("Herbst-7")));
    SetLoginDialogResponder([&](TDialogPassword& d) {
        ++dialogs;
        QVERIFY2(m_messages.isEmpty(), qPrintable(m_messages.join(u'|')));
        QTest::mouseClick(d.CancelButton(), Qt::LeftButton);
    });
    QVERIFY(!runStartLogin(rights, {}, shown));
    QCOMPARE(dialogs, 2);
    QVERIFY(m_messages.isEmpty() && shown.isEmpty());
}

// The system-account login: only a staff row that may log in maps the account; anything else,
// a failing lookup included, brings the login dialog instead of ending the program.
void TstLoginDialog::systemAccountStart_data()
{
    QTest::addColumn<QString>("account");
    QTest::addColumn<bool>("silent");    // logged in without the dialog
    QTest::addColumn<QString>("message");  // part of the message before the dialog
    QTest::newRow("mapped employee") << "rita" << true << "";
    QTest::newRow("no mapping") << "niemand" << false << "keinem Mitarbeiter";
    QTest::newRow("a cost centre's account") << "kasse" << false << "keinem Mitarbeiter";
    QTest::newRow("an employee who has left") << "alt" << false << "ausgetreten";
    QTest::newRow("two employees") << "geteilt" << false << "mehreren Mitarbeitern";
    QTest::newRow("column missing") << "" << false << "keinem Mitarbeiter";
}

void TstLoginDialog::systemAccountStart()
{
    QFETCH(QString, account);
    QFETCH(bool, silent);
    QFETCH(QString, message);
    ExecSql(m_db.db(), QStringLiteral("DELETE FROM Kostenstellen"));
    const auto add = [this](const QString& nr, const QString& kuerzel, bool personal, const QString& windowsUser,
                            const QVariant& austr) {
        ExecQuery(m_db.db(),
                  QStringLiteral("INSERT INTO Kostenstellen (NR, Kuerzel, Personal, WindowsUser, AustrDat) "
                                 "VALUES (:n, :k, :p, :w, :a)"),
                  {{QStringLiteral(":n"), nr}, {QStringLiteral(":k"), kuerzel}, {QStringLiteral(":p"), personal},
                   {QStringLiteral(":w"), windowsUser}, {QStringLiteral(":a"), austr}});
    };
    const QVariant none(QMetaType::fromType<QDateTime>());
    add(QStringLiteral("1"), QStringLiteral("RL"), true, QStringLiteral("rita"), none);
    add(QStringLiteral("2"), QStringLiteral("KA"), false, QStringLiteral("kasse"), none);
    add(QStringLiteral("3"), QStringLiteral("AL"), true, QStringLiteral("alt"),
        QDateTime(QDate::currentDate().addDays(-1), QTime(0, 0)));
    add(QStringLiteral("4"), QStringLiteral("GE"), true, QStringLiteral("geteilt"), none);
    add(QStringLiteral("5"), QStringLiteral("GE"), true, QString(), none);
    const bool dropColumn = account.isEmpty();
    if (dropColumn) {
        ExecSql(m_db.db(), QStringLiteral("ALTER TABLE Kostenstellen DROP COLUMN WindowsUser"));
        account = QStringLiteral("rita");
    }
    const auto restore = qScopeGuard([&] {
        if (dropColumn)
            ExecSql(m_db.db(), QStringLiteral("ALTER TABLE Kostenstellen ADD COLUMN WindowsUser VARCHAR(50)"));
    });

    TPellixRights rights;
    Global()->PflichtLogin = false;
    Global()->LoginType = ltWindows;
    SetCurrentUserName(QString());
    QStringList shown;
    int dialogs = 0;
    SetLoginDialogResponder([&](TDialogPassword& d) {
        ++dialogs;
        QTest::mouseClick(d.CancelButton(), Qt::LeftButton);
    });
    QCOMPARE(runStartLogin(rights, account, shown), silent);
    QCOMPARE(dialogs, silent ? 0 : 1);
    shown << m_messages;
    if (silent) {
        QCOMPARE(CurrentUserName(), QStringLiteral("RL"));
        QVERIFY2(shown.isEmpty(), qPrintable(shown.join(u'|')));
    } else {
        QCOMPARE(shown.size(), 1);
        QVERIFY2(shown.first().contains(message), qPrintable(shown.first()));
    }
}

namespace {

void addLoginStaff(const QSqlDatabase& db, const QString& nr, const QString& kuerzel, const QString& name,
                   const QVariant& password, const QVariant& austr)
{
    ExecQuery(db,
              QStringLiteral("INSERT INTO Kostenstellen (NR, Kuerzel, BEZEICH, Personal, Password, AustrDat) "
                             "VALUES (:n, :k, :b, :p, :pw, :a)"),
              {{QStringLiteral(":n"), nr}, {QStringLiteral(":k"), kuerzel}, {QStringLiteral(":b"), name},
               {QStringLiteral(":p"), true}, {QStringLiteral(":pw"), password}, {QStringLiteral(":a"), austr}});
}

QVariant storedPasswordOf(const QSqlDatabase& db, const QString& kuerzel)
{
    QSqlQuery q = ExecQuery(db, QStringLiteral("SELECT Password FROM Kostenstellen WHERE Kuerzel = :k"),
                            {{QStringLiteral(":k"), kuerzel}});
    return q.next() ? q.value(0) : QVariant();
}

}  // namespace

// A password change checks the old password as the login does (the hash, the old scrambled
// form), wants the new one twice, stores only its hash, and logs nobody in.
void TstLoginDialog::passwordChange_data()
{
    QTest::addColumn<bool>("legacy");  // stored in the old scrambled form instead of a hash
    QTest::addColumn<QString>("oldTyped");
    QTest::addColumn<QString>("newPw");
    QTest::addColumn<QString>("repeat");
    QTest::addColumn<int>("refusal");
    QTest::newRow("old right") << false << "Alt-1" << "Neu-2" << "Neu-2" << 0;
    QTest::newRow("old wrong") << false << "Alt-2" << "Neu-2" << "Neu-2" << 2270;
    QTest::newRow("old scrambled form") << true << "Alt-1" << "Neu-2" << "Neu-2" << 0;
    QTest::newRow("old scrambled form, wrong") << true << "alt-1" << "Neu-2" << "Neu-2" << 2270;
    QTest::newRow("new ones unequal") << false << "Alt-1" << "Neu-2" << "Neu-3" << 2271;
    QTest::newRow("empty new means none") << false << "Alt-1" << "" << "" << 0;
}

void TstLoginDialog::passwordChange()
{
    QFETCH(bool, legacy);
    QFETCH(QString, oldTyped);
    QFETCH(QString, newPw);
    QFETCH(QString, repeat);
    QFETCH(int, refusal);
    ExecSql(m_db.db(), QStringLiteral("DELETE FROM Kostenstellen"));
    const QString oldScrambled = ScrambledPassword(QStringLiteral("Alt-1"));
    addLoginStaff(m_db.db(), QStringLiteral("1"), QStringLiteral("PW"), QStringLiteral("Paul Wendt"),
                  legacy ? oldScrambled : CheapPasswordHash(oldScrambled), QVariant());
    const QVariant before = storedPasswordOf(m_db.db(), QStringLiteral("PW"));
    TPellixRights rights;
    SetCurrentUserName(QStringLiteral("ZZ"));
    QCOMPARE(CheckPasswordChange(rights, QStringLiteral("PW"), oldTyped, newPw, repeat), refusal);
    QCOMPARE(CurrentUserName(), QStringLiteral("ZZ"));
    if (refusal == 2270)
        QCOMPARE(m_messages.value(0), QStringLiteral("Das Passwort für PW ist falsch."));
    if (refusal != 0) {
        QCOMPARE(storedPasswordOf(m_db.db(), QStringLiteral("PW")), before);
        return;
    }
    StorePassword(rights, QStringLiteral("PW"), newPw);
    const QVariant stored = storedPasswordOf(m_db.db(), QStringLiteral("PW"));
    if (newPw.isEmpty())
        QVERIFY(stored.isNull() || stored.toString().isEmpty());
    else
        QVERIFY2(TRechteWork::IsPasswordHash(stored.toString()), qPrintable(stored.toString()));
    QVERIFY(rights.CheckPassword(QStringLiteral("PW"), ScrambledPassword(newPw), false));
    QVERIFY(!rights.CheckPassword(QStringLiteral("PW"), oldScrambled, false));
}

// Typing into the user field opens the employee picker without leavers; "&ändern" changes the
// password of the chosen user, who then logs in with it.
void TstLoginDialog::userPickerAndChangeDialog()
{
    ExecSql(m_db.db(), QStringLiteral("DELETE FROM Kostenstellen"));
    const QString hash = CheapPasswordHash(ScrambledPassword(QStringLiteral("Alt-1")));
    addLoginStaff(m_db.db(), QStringLiteral("1"), QStringLiteral("AL"), QStringLiteral("Albert Leer"), hash,
                  QDateTime(QDate::currentDate().addDays(-10), QTime(0, 0)));
    addLoginStaff(m_db.db(), QStringLiteral("2"), QStringLiteral("AM"), QStringLiteral("Anna Muster"), hash,
                  QVariant());
    TPellixRights rights;
    Global()->PflichtLogin = false;
    SetCurrentUserName(QString());
    TDialogPassword dlg(rights, TDialogPassword::Mode::Login);
    dlg.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    dlg.EditMa()->setFocus();
    QTest::keyClick(dlg.EditMa(), 'a');
    auto* picker = qobject_cast<TPopUpFormWahlMA*>(dlg.UserPickerButton()->PaletteForm());
    QVERIFY(picker);
    QVERIFY(!picker->MitAusgeschiedene());
    QCOMPARE(picker->Table().RecordCount(), 1);  // the leaver is not offered
    QTest::keyClick(driver::Child<TMyJvDBGrid>(picker, "DBGrid1"), Qt::Key_Return);
    QTRY_COMPARE(dlg.EditMa()->text(), QStringLiteral("AM"));
    QCOMPARE(dlg.NameLabel()->text(), QStringLiteral("Anna Muster"));
    dlg.grab().save(TestPicturePath(QStringLiteral("login-dialog.png")));

    QString neuTitle;
    QTimer::singleShot(0, this, [&] {
        auto* d = qobject_cast<TDialogNeuPassword*>(QApplication::activeModalWidget());
        if (!d)
            return;
        neuTitle = d->windowTitle();
        QTest::keyClicks(d->EditOld(), QStringLiteral("Alt-1"));
        QTest::keyClicks(d->EditNew(), QStringLiteral("Neu-9"));
        QTest::keyClicks(d->EditRepeat(), QStringLiteral("Neu-9"));
        d->grab().save(TestPicturePath(QStringLiteral("login-new-password.png")));
        QTest::mouseClick(d->OkButton(), Qt::LeftButton);
    });
    QTest::mouseClick(dlg.ChangeButton(), Qt::LeftButton);
    QCOMPARE(neuTitle, QStringLiteral("Neues Passwort"));
    QCOMPARE(m_messages, QStringList{QStringLiteral("Das Passwort wurde geändert.")});
    QVERIFY(CurrentUserName().isEmpty());  // nobody logged in by the change
    QTest::keyClicks(dlg.EditPassword(), QStringLiteral("Neu-9"));
    QTest::mouseClick(dlg.OkButton(), Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(dlg.result(), int(QDialog::Accepted), kLoginWait);
    QCOMPARE(CurrentUserName(), QStringLiteral("AM"));
}

// A refused login waits its growing delay on a timer: right after OK the buttons are disabled,
// the event loop keeps running (a timer ticks) and the refusal comes only after the delay; a
// second refusal waits longer than the first. The delay is the wait here, not the hash: the
// stored hash has the smallest work factors.
void TstLoginDialog::refusedLoginKeepsEventLoop()
{
    ExecSql(m_db.db(), QStringLiteral("DELETE FROM Kostenstellen"));
    addLoginStaff(m_db.db(), QStringLiteral("1"), QStringLiteral("AM"), QStringLiteral("Anna Muster"),
                  CheapPasswordHash(ScrambledPassword(QStringLiteral("Sommer-2024"))), QVariant());
    TPellixRights rights;
    SetCurrentUserName(QStringLiteral("AM"));
    TDialogPassword d(rights, TDialogPassword::Mode::Login);
    d.show();
    QVERIFY(QTest::qWaitForWindowExposed(&d));
    m_messages.clear();
    int ticks = 0;
    QTimer ticker;
    connect(&ticker, &QTimer::timeout, this, [&ticks] { ++ticks; });
    ticker.start(10);
    QList<qint64> answeredAfter;
    for (int round = 0; round < 2; ++round) {
        QTest::keyClicks(d.EditPassword(), QStringLiteral("Winter"));
        QElapsedTimer clock;
        clock.start();
        QTest::mouseClick(d.OkButton(), Qt::LeftButton);
        QVERIFY(!d.OkButton()->isEnabled());
        QVERIFY(!d.ChangeButton()->isEnabled());
        QVERIFY(m_messages.isEmpty());
        ticks = 0;
        QTRY_VERIFY_WITH_TIMEOUT(m_messages.size() == 1, kLoginWait);
        answeredAfter << clock.elapsed();
        QVERIFY2(ticks >= 5, qPrintable(QString::number(ticks)));  // the loop ran during the wait
        QCOMPARE(m_messages.first(), QStringLiteral("Das Passwort für AM ist falsch."));
        QTRY_VERIFY_WITH_TIMEOUT(d.OkButton()->isEnabled(), kLoginWait);
        QVERIFY(d.ChangeButton()->isEnabled());
        QVERIFY(d.isVisible());
        m_messages.clear();
    }
    QVERIFY2(answeredAfter[0] >= TRechteWork::FailureDelayMs(1), qPrintable(QString::number(answeredAfter[0])));
    QVERIFY2(answeredAfter[1] >= TRechteWork::FailureDelayMs(2), qPrintable(QString::number(answeredAfter[1])));
    // the right password still logs in, through the same road
    QTest::keyClicks(d.EditPassword(), QStringLiteral("Sommer-2024"));
    QTest::mouseClick(d.OkButton(), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(!d.isVisible(), kLoginWait);
    QCOMPARE(d.result(), int(QDialog::Accepted));
    QVERIFY(m_messages.isEmpty());
}

// The old password of a change is checked as the login is: right after OK the button is
// disabled and the event loop keeps running while the hash and the refusal's delay run; the
// right old password then gives the new one, its stored form hashed off the GUI thread too.
void TstLoginDialog::passwordChangeKeepsEventLoop()
{
    TRechteWork::SetPasswordHashCost(TRechteWork::PasswordHashCost::Program);
    const auto cheapAgain = qScopeGuard([] { TRechteWork::SetPasswordHashCost(TRechteWork::PasswordHashCost::Smallest); });
    ExecSql(m_db.db(), QStringLiteral("DELETE FROM Kostenstellen"));
    addLoginStaff(m_db.db(), QStringLiteral("1"), QStringLiteral("PW"), QStringLiteral("Paul Wendt"),
                  TRechteWork::MakePasswordHash(ScrambledPassword(QStringLiteral("Alt-1"))), QVariant());
    TPellixRights rights;
    SetCurrentUserName(QStringLiteral("ZZ"));
    TDialogNeuPassword d(rights, QStringLiteral("PW"));
    d.show();
    QVERIFY(QTest::qWaitForWindowExposed(&d));
    m_messages.clear();
    int ticks = 0;
    QTimer ticker;
    connect(&ticker, &QTimer::timeout, this, [&ticks] { ++ticks; });
    ticker.start(10);
    QTest::keyClicks(d.EditOld(), QStringLiteral("Falsch"));
    QTest::keyClicks(d.EditNew(), QStringLiteral("Neu-9"));
    QTest::keyClicks(d.EditRepeat(), QStringLiteral("Neu-9"));
    QTest::mouseClick(d.OkButton(), Qt::LeftButton);
    QVERIFY(!d.OkButton()->isEnabled());
    QVERIFY(m_messages.isEmpty());  // nothing answered inside the click
    ticks = 0;
    QTRY_VERIFY_WITH_TIMEOUT(m_messages.size() == 1, kLoginWait);
    QVERIFY2(ticks >= 5, qPrintable(QString::number(ticks)));
    QCOMPARE(m_messages.first(), QStringLiteral("Das Passwort für PW ist falsch."));
    QVERIFY(d.OkButton()->isEnabled());
    QVERIFY(d.isVisible());
    QVERIFY(d.EditOld()->hasFocus());

    m_messages.clear();
    d.EditOld()->clear();
    QTest::keyClicks(d.EditOld(), QStringLiteral("Alt-1"));
    QTest::mouseClick(d.OkButton(), Qt::LeftButton);
    QVERIFY(!d.OkButton()->isEnabled());
    ticks = 0;
    QTRY_COMPARE_WITH_TIMEOUT(d.result(), int(QDialog::Accepted), kLoginWait);
    QVERIFY2(ticks >= 5, qPrintable(QString::number(ticks)));  // both hashes ran beside the loop
    QCOMPARE(d.NewPassword(), QStringLiteral("Neu-9"));
    QVERIFY(m_messages.isEmpty());
    QCOMPARE(CurrentUserName(), QStringLiteral("ZZ"));  // nobody logged in by the check
    // the new password's stored form was made before the dialog closed
    QVERIFY(TRechteWork::IsPasswordHash(d.StoredPassword()));
    WriteStoredPassword(QStringLiteral("PW"), d.StoredPassword());
    QVERIFY(rights.CheckPassword(QStringLiteral("PW"), ScrambledPassword(QStringLiteral("Neu-9")), false));
}

VARODAN_TEST_MAIN(TstLoginDialog)
#include "tst_LoginDialog.moc"
