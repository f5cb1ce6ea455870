// The connected computers dialog with the fake server, under QTest with real clicks.
#include "ConnectionGlobals.h"
#include "Diverse.h"
#include "DlgBenutzer.h"
#include "FakeServer.h"
#include "MessageBoxRecorder.h"
#include "MessageDlg.h"
#include "NetUtil.h"
#include "Sprache.h"
#include "TestMain.h"
#include "WidgetDriver.h"
#include "TestSupport.h"

#include <QGroupBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTcpSocket>
#include <QTest>

// Drives TDlgBenutzer with clicks on its own buttons against a FakeServer and compares what the
// memo shows with the lines the server received. init makes a new listening server, an unconnected
// socket and an empty message list for each run; whether a test then connects the socket decides
// which behaviour of the dialog it sees. Port, test database flag, language strings and message
// presenter are process-wide, so they are set before a dialog is built, and cleanup takes the last
// three back.
class TstDlgBenutzer : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void listAndCheck_data();
    void listAndCheck();
    void withoutLink();

private:
    FakeServer* m_server = nullptr;
    QTcpSocket* m_client = nullptr;
    QStringList m_messages;
};

void TstDlgBenutzer::init()
{
    ResetConnectionGlobals();
    m_server = new FakeServer(this);
    QVERIFY(m_server->listen());
    // Must follow listen(), which fixes the port. ConnectServer() is handed only the socket and
    // the host, so the port reaches it through this global.
    SetTCPPortEDB(m_server->port());
    m_client = new QTcpSocket(this);
    m_messages.clear();
    SetSprachStrings(std::make_unique<TSprachStringsTxt>(QStringLiteral("ger")));
    SetMsgDlgPresenter(RecordMessages(m_messages));
}

void TstDlgBenutzer::cleanup()
{
    SetMsgDlgPresenter({});
    SetSprachStrings(nullptr);
    SetUseTestDatDir(false);
    // The parent would free both only with the test object itself; deleting them here ends the
    // connection before the next row starts.
    delete m_client;
    delete m_server;
}

void TstDlgBenutzer::listAndCheck_data()
{
    QTest::addColumn<bool>("testDb");
    QTest::addColumn<QStringList>("lines");
    QTest::newRow("two computers") << false << QStringList{"mk\tPC-1", "Jürgen\tPC-2"};
    QTest::newRow("test database") << true << QStringList{"am\tPC-3"};
}

// Showing fills the list from the server; "Benutzer prüfen" sends "CHECKNOCHDA" and keeps the
// list; "Liste Aktualisieren" asks again.
void TstDlgBenutzer::listAndCheck()
{
    QFETCH(bool, testDb);
    QFETCH(QStringList, lines);
    SetUseTestDatDir(testDb);
    // Set before the dialog exists, because showing it already sends the request.
    m_server->setReply(QStringLiteral("GETUSERLIST"), FakeServer::listReply(lines));
    QVERIFY(ConnectServer(m_client, QStringLiteral("127.0.0.1")));
    TDlgBenutzer dlg(m_client);
    dlg.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    QVERIFY(driver::Child<QPlainTextEdit>(&dlg, "Memo")->isReadOnly());
    QCOMPARE(driver::Child<QGroupBox>(&dlg, "GroupBox")->title(), QStringLiteral("Angemeldete Benutzer"));
    QCOMPARE(driver::Child<QPlainTextEdit>(&dlg, "Memo")->toPlainText(), lines.join(u'\n'));
    // The test database flag travels as the argument: true asks "GETUSERLIST 1", false
    // "GETUSERLIST 0".
    const QString request = testDb ? QStringLiteral("GETUSERLIST 1") : QStringLiteral("GETUSERLIST 0");
    QCOMPARE(m_server->receivedLines(), QStringList{request});

    QTest::mouseClick(driver::Child<QPushButton>(&dlg, "BtnPruefen"), Qt::LeftButton);
    // The line reaches the server through the event loop, so the comparison is retried.
    QTRY_COMPARE(m_server->receivedLines(), (QStringList{request, QStringLiteral("CHECKNOCHDA")}));
    QCOMPARE(driver::Child<QPlainTextEdit>(&dlg, "Memo")->toPlainText(), lines.join(u'\n'));

    QTest::mouseClick(driver::Child<QPushButton>(&dlg, "BtnAktualisieren"), Qt::LeftButton);
    // Compared without retrying: the request has to be out, and its answer in the memo, when the
    // click returns.
    QCOMPARE(m_server->receivedLines(), (QStringList{request, QStringLiteral("CHECKNOCHDA"), request}));
    QCOMPARE(driver::Child<QPlainTextEdit>(&dlg, "Memo")->toPlainText(), lines.join(u'\n'));
    QVERIFY(m_messages.isEmpty());
    dlg.grab().save(TestPicturePath(QStringLiteral("dlgbenutzer.png")));
    QTest::mouseClick(driver::Child<QPushButton>(&dlg, "BtnOk"), Qt::LeftButton);
    QCOMPARE(dlg.result(), int(QDialog::Accepted));
}

// Without a connected link the list holds only this computer; nothing is sent.
void TstDlgBenutzer::withoutLink()
{
    TDlgBenutzer dlg(m_client);
    dlg.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    QCOMPARE(driver::Child<QPlainTextEdit>(&dlg, "Memo")->toPlainText(), GetComputerNameStr());
    QTest::mouseClick(driver::Child<QPushButton>(&dlg, "BtnPruefen"), Qt::LeftButton);
    QTest::mouseClick(driver::Child<QPushButton>(&dlg, "BtnAktualisieren"), Qt::LeftButton);
    QCOMPARE(driver::Child<QPlainTextEdit>(&dlg, "Memo")->toPlainText(), GetComputerNameStr());
    // The server is listening all the time, so a count of 0 shows that neither button opened a
    // connection by itself.
    QCOMPARE(m_server->connectionCount(), 0);
    // A null socket has to act like an unconnected one.
    TDlgBenutzer none(nullptr);
    none.show();
    QCOMPARE(driver::Child<QPlainTextEdit>(&none, "Memo")->toPlainText(), GetComputerNameStr());
}

VARODAN_TEST_MAIN(TstDlgBenutzer)
#include "tst_DlgBenutzer.moc"
