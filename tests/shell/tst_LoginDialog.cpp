// The login dialog and the first employee under QTest with real clicks, on both engines.
#include "ConnectionGlobals.h"
#include "DBUtil.h"
#include "DialogPassword.h"
#include "Global.h"
#include "LoginWork.h"
#include "MessageDialog.h"
#include "PellixRights.h"
#include "ProgramInfo.h"
#include "Sprache.h"
#include "TestDatabase.h"
#include "TestMain.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTest>

namespace {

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

private:
    TestDatabase m_db;
    QStringList m_messages;
};

void TstLoginDialog::initTestCase()
{
    SetProgramVariantFlags(EditionPellix);
    InitProductNames();
    VARODAN_CREATE_TEST_DB(m_db);
    SetGlobal(std::make_unique<TGlobal>());
    SetSprachStrings(std::make_unique<TSprachStringsTxt>(QStringLiteral("ger")));
    TGenerateDB(m_db.name()).CreateTables(false);
    InstallMessageDialog();
    SetMessageDialogResponder([this](TMessageDialog& d) {
        m_messages << d.Text();
        QTest::mouseClick(d.Buttons().first(), Qt::LeftButton);
    });
}

void TstLoginDialog::cleanupTestCase()
{
    SetMessageDialogResponder(nullptr);
    SetLoginDialogResponder(nullptr);
    SetSprachStrings(nullptr);
    SetGlobal(nullptr);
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
    // First start: the dialog asks for the first employee and logs him in.
    SetLoginDialogResponder([](TDialogPassword& d) {
        QCOMPARE(d.mode(), TDialogPassword::Mode::FirstEmployee);
        QTest::keyClicks(d.EditMa(), QStringLiteral("AM"));
        QTest::keyClicks(d.EditName(), QStringLiteral("Anna Muster"));
        QTest::keyClicks(d.EditPassword(), QStringLiteral("Sommer-2024"));
        QTest::keyClicks(d.EditRepeat(), QStringLiteral("Sommer-2024"));
        QTest::mouseClick(d.AutoLoginBox(), Qt::LeftButton, {}, QPoint(5, d.AutoLoginBox()->height() / 2));
        QTest::mouseClick(d.OkButton(), Qt::LeftButton);
    });
    TLoginDialogResult r = ShowLoginDialog(rights, nullptr);
    QVERIFY(r.ok);
    QVERIFY(r.autoLogin);
    QCOMPARE(CurrentUserName(), QStringLiteral("AM"));
    QCOMPARE(UserPassword(), ScrambledPassword(QStringLiteral("Sommer-2024")));
    QVERIFY(m_messages.isEmpty());
    {
        QSqlQuery q(m_db.db());
        QVERIFY(q.exec(QStringLiteral("SELECT Password, BEZEICH, NR FROM Kostenstellen WHERE Kuerzel = 'AM'")));
        QVERIFY(q.next());
        const QString stored = q.value(0).toString();
        QVERIFY2(stored.startsWith(QStringLiteral("$argon2id$")), qPrintable(stored));
        QVERIFY(!stored.contains(QStringLiteral("Sommer")));
        QCOMPARE(q.value(1).toString(), QStringLiteral("Anna Muster"));
        QVERIFY(!q.value(2).toString().isEmpty());
    }

    // Later: the login form with the last user; a wrong password keeps it open with 2270.
    SetCurrentUserName(QStringLiteral("AM"));
    SetLoginDialogResponder([this](TDialogPassword& d) {
        QCOMPARE(d.mode(), TDialogPassword::Mode::Login);
        QCOMPARE(d.EditMa()->text(), QStringLiteral("AM"));
        d.show();
        QTest::keyClicks(d.EditPassword(), QStringLiteral("Winter"));
        QTest::mouseClick(d.OkButton(), Qt::LeftButton);
        QVERIFY(d.isVisible());
        QCOMPARE(m_messages.value(0), QStringLiteral("Das Passwort für AM ist falsch."));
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
        d.EditMa()->clear();
        QTest::keyClicks(d.EditMa(), QStringLiteral("XY"));
        QTest::keyClicks(d.EditPassword(), QStringLiteral("Sommer-2024"));
        QTest::mouseClick(d.OkButton(), Qt::LeftButton);
        QCOMPARE(m_messages.value(0), QStringLiteral("Der Benutzer XY ist nicht bekannt."));
        QTest::mouseClick(d.CancelButton(), Qt::LeftButton);
    });
    QVERIFY(!ExecuteLogin(rights));
}

VARODAN_TEST_MAIN(TstLoginDialog)
#include "tst_LoginDialog.moc"
