// Whether a login may be remembered for the next start, under QTest with real clicks.
#include "DialogPassword.h"
#include "Global.h"
#include "LoginWork.h"
#include "TestMain.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {

// Takes every password; the last login used the master password when asked to.
class AutoLoginRights final : public TShellRights {
public:
    explicit AutoLoginRights(bool master) : m_master(master) {}
    bool CheckPassword(const QString&, const QString&, bool) override { return true; }
    bool VerifyPassword(const QString&, const QString&, bool) override { return true; }
    // The only answer here that varies between rows; the others are fixed, so a differing result
    // comes from the master flag, the box or the database's requirement.
    bool AlwaysAdmin() const override { return m_master; }
    bool CheckLoginAllowed(const QString&) override { return true; }
    QString NewLoginToken(const QString&) override { return {}; }
    bool CheckLoginToken(const QString&, const QString&) override { return false; }
    QString StoredPassword(const QString&) override { return {}; }
    int GetRechte(const QString&, const QString&, QString&, QString&, int defaultRight) override { return defaultRight; }
    bool isNo(int) const override { return false; }

private:
    bool m_master;
};

}  // namespace

class TstLoginAutoLogin : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Each row writes to Global(), so the object has to exist before the first one runs.
    void initTestCase() { SetGlobal(std::make_unique<TGlobal>()); }
    void cleanupTestCase() { SetGlobal(nullptr); }
    void isAutoLogin_data();
    void isAutoLogin();
};

void TstLoginAutoLogin::isAutoLogin_data()
{
    QTest::addColumn<bool>("master");
    QTest::addColumn<bool>("untick");
    QTest::addColumn<bool>("pflicht");
    QTest::addColumn<bool>("expected");
    // The box is left untouched here, so this row also relies on the dialog opening with it
    // ticked.
    QTest::newRow("box ticked") << false << false << false << false;
    QTest::newRow("box unticked") << false << true << false << true;
    // Differs from the row above only in master, which alone turns the expected true into false.
    QTest::newRow("master login, box unticked") << true << true << false << false;
    QTest::newRow("login required by the database") << false << true << true << false;
}

void TstLoginAutoLogin::isAutoLogin()
{
    QFETCH(bool, master);
    QFETCH(bool, untick);
    QFETCH(bool, pflicht);
    QFETCH(bool, expected);
    // Set before the dialog is built, and in every row, because the global object outlives a row
    // and would carry the last value over.
    Global()->PflichtLogin = pflicht;
    AutoLoginRights rights(master);
    TDialogPassword dlg(rights, TDialogPassword::Mode::Login);
    dlg.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    // isVisible() is true only once the window itself is shown, so this has to follow show().
    QCOMPARE(dlg.AutoLoginBox()->isVisible(), !pflicht);
    if (untick)
        dlg.AutoLoginBox()->setChecked(false);  // hidden when the database requires the login
    // Set as text because a typed key would open the user picker.
    dlg.EditMa()->setText(QStringLiteral("AM"));
    QTest::keyClicks(dlg.EditPassword(), QStringLiteral("x"));
    QTest::mouseClick(dlg.OkButton(), Qt::LeftButton);
    // Read straight after the click without waiting, so the login must finish inside it; checking
    // acceptance first keeps an expected false from passing on a refused login.
    QCOMPARE(dlg.result(), int(QDialog::Accepted));
    QCOMPARE(dlg.IsAutoLogin(), expected);
}

VARODAN_TEST_MAIN(TstLoginAutoLogin)
#include "tst_LoginAutoLogin.moc"
