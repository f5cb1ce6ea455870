// The main window's link to the program's server against the loopback fake: restart request,
// registration and farewell, the server's datagrams; and whole runs of Pellix with network
// mode off (nothing sent) and on (through the real dispatcher).
#include "ConnectionGlobals.h"
#include "DatabaseError.h"
#include "DialogPassword.h"
#include "FirstEmployeeWizard.h"
#include "Diverse.h"
#include "FakeServer.h"
#include "IniFile.h"
#include "MainForm.h"
#include "MessageBoxRecorder.h"
#include "MessageDialog.h"
#include "MessageDlg.h"
#include "NetUtil.h"
#include "Pellix.h"
#include "PellixRun.h"
#include "ServerLink.h"
#include "ShellMessages.h"
#include "Sprache.h"
#include "StartupWork.h"
#include "TaskDialog.h"
#include "TestMain.h"
#include "TestSupport.h"
#include "VarodanError.h"
#include "VroChildForm.h"
#include "WindowDispatcher.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QUdpSocket>

#include <optional>

namespace {

// A port no one listens on now.
quint16 freeUdpPort()
{
    // Binding to port 0 lets the system pick an unused port. The probe gives it up again when it
    // goes out of scope, so the caller can have a listener bind that number afterwards.
    QUdpSocket probe;
    probe.bind(QHostAddress::AnyIPv4, 0);
    return probe.localPort();
}

// Window that records its reloads.
class ReloadWindow final : public TvroChildForm {
    Q_OBJECT
public:
    // The log belongs to the test function and is only pointed to, so it has to outlive the
    // window.
    ReloadWindow(const TWindowRequest& r, QStringList* log)
        : TvroChildForm(r.name, r.right, r.readFilter, r.writeFilter, r.iniFileName), m_log(log)
    {
        // The object name is the request name plus "Fenster", and Reload() logs it with the data:
        // a reload of FrmEins with "42" becomes "FrmEinsFenster:42".
        setObjectName(r.name + QStringLiteral("Fenster"));
        setWindowTitle(r.name);
    }
    TChildCommands SupportedCommands() const override { return TChildCommand::Reload; }
    void Reload(const QString& data) override { *m_log << objectName() + QLatin1Char(':') + data; }

private:
    QStringList* m_log;
};

}  // namespace

// Qt Test calls init() and cleanup() around every test function and every data row, so each one
// starts with its own fake server, empty lists and reset port settings. The first group of tests
// drives a TServerLink directly through makeLink(); the later ones run the whole program with
// RunPellix() and look at it from the onRunning callback. In both, the proof is what the fake
// received, together with the boxes and warnings recorded here.
class TstServerLink : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void restartRequest();
    void connectFailureShownOnceTextsExist();
    void restartAfterFailedConnection();
    void registration_data();
    void registration();
    void noRegistrationWithoutNetworkMode_data();
    void noRegistrationWithoutNetworkMode();
    void farewell_data();
    void farewell();
    void datagrams_data();
    void datagrams();

    void mobileAccountAtOpen_data();
    void mobileAccountAtOpen();
    void pellixWithoutNetworkModeSendsNothing();
    void pellixInNetworkMode();
    void pellixWithSilentServerGoesOn();
    void pellixAsksForRestartWhenTheConnectionFails();  // last: it changes the active database

private:
    std::unique_ptr<TServerLink> makeLink();
    // Registers with the answer "<id> <free port>"; false when it did not.
    bool registerLink(TServerLink& link, int id);
    void writeSettings(const QString& host);
    void answerLogin();

    // Valid only between init() and cleanup(), which create and delete it for each test.
    FakeServer* m_server = nullptr;
    // Texts that links from makeLink() pass on as refreshes. Whole program runs go through the
    // real dispatcher and leave this list empty.
    QStringList m_refreshed;
    // Filled by m_boxRecorder through a pointer, so it is declared before the recorder and
    // destroyed after it.
    QStringList m_messages;
    std::optional<MessageBoxRecorder> m_boxRecorder;
    // Content texts of the task dialogs, noted by the responder that init() installs.
    QStringList m_warnings;
};

void TstServerLink::initTestCase()
{
    // Comes first, so that settings read or written later lie in a temporary directory and not in
    // the user's own.
    UseTemporaryConfigDir();
    QApplication::setApplicationName(QStringLiteral("Pellix"));
    InstallMessageDialog();
}

void TstServerLink::init()
{
    // The TCP and UDP ports are process-wide values that tests change. The reset has to come
    // before SetTCPPortEDB() below, or it would undo the fake's port.
    ResetConnectionGlobals();
    m_server = new FakeServer(this);
    QVERIFY(m_server->listen());
    // ConnectServer() and Connect() are given only a host, so this global is what leads them to
    // the fake. The port is read after listen(), once the fake has one.
    SetTCPPortEDB(m_server->port());
    m_refreshed.clear();
    m_messages.clear();
    m_warnings.clear();
    m_boxRecorder.emplace(MessageBoxRecorder::RealDialog, &m_messages);
    // The responder notes the text and clicks the first button, so a modal warning cannot hold up
    // the test.
    SetTaskDialogResponder([this](TTaskDialogWindow& d) {
        m_warnings << d.ContentLabel()->text();
        d.Buttons().first()->click();
    });
}

void TstServerLink::cleanup()
{
    // The hooks are taken down before the next test. The login responder is set by only some
    // tests, but clearing it here covers them all, even when a failed check has left the test
    // function early.
    m_boxRecorder.reset();
    SetTaskDialogResponder(nullptr);
    SetLoginDialogResponder(nullptr);
    // Deleted here and not left to the parent, because the parent is the test object, which lives
    // through all tests and would collect one listening server for each.
    delete m_server;
    m_server = nullptr;
}

std::unique_ptr<TServerLink> TstServerLink::makeLink()
{
    // Fixed names make the lines to the server predictable: registration sends "HELLO PC-1 MK 1",
    // and the answer to NOCHDA is "NOCHDA PC-1 MK 0".
    TServerLink::Env env;
    env.computerName = [] { return QStringLiteral("PC-1"); };
    env.userName = [] { return QStringLiteral("MK"); };
    env.refresh = [this](const QString& text) { m_refreshed << text; };
    return std::make_unique<TServerLink>(std::move(env), nullptr);
}

bool TstServerLink::registerLink(TServerLink& link, int id)
{
    // With id 7 and free port 50000 the fake answers "7 50000". The reply must be in place before
    // Register() sends its HELLO.
    m_server->setReply(QStringLiteral("HELLO"), QStringLiteral("%1 %2\r\n").arg(id).arg(freeUdpPort()).toLatin1());
    // Register() needs both network mode and an open connection; with either one missing it sends
    // nothing, as noRegistrationWithoutNetworkMode() checks.
    link.SetNetworkMode(true);
    if (!ConnectServer(link.IdTCPClient(), QStringLiteral("127.0.0.1")))
        return false;
    link.Register();
    // Success is read from the link's state: it took the client number from the answer and its
    // datagram listener is open.
    return link.UserID() == id && link.ListenerActive();
}

void TstServerLink::restartRequest()
{
    auto link = makeLink();
    // No Connect() comes before this: the request opens its own connection and has closed it again
    // on return.
    link->RequestRestart(QStringLiteral("127.0.0.1"));
    QVERIFY(!link->Connected());
    // The fake notices the closed connection only while the event loop runs. Once it has,
    // everything sent before the close has arrived and the lines can be compared.
    QTRY_COMPARE_WITH_TIMEOUT(m_server->openConnections(), 0, 30000);
    QCOMPARE(m_server->receivedLines(), QStringList{"RESTOREDBSRVR"});
    QCOMPARE(m_server->connectionCount(), 1);
}

// A link that cannot connect says where, in a box; before the language texts exist (early
// start-up) it stays silent.
void TstServerLink::connectFailureShownOnceTextsExist()
{
    // Listening briefly and closing again yields a port number on which a connection is refused.
    // It replaces the fake's port from init().
    QTcpServer probe;
    QVERIFY(probe.listen(QHostAddress::LocalHost, 0));
    const quint16 port = probe.serverPort();
    probe.close();
    SetTCPPortEDB(port);
    auto link = makeLink();
    // Precondition of the silent case: no text table is set yet.
    QVERIFY(!SprachStrings());
    QVERIFY(!link->Connect(QStringLiteral("127.0.0.1")));
    QVERIFY(m_messages.isEmpty());
    SetSprachStrings(std::make_unique<TSprachStringsTxt>());
    // The result is kept and checked only after the texts are removed. A failing QVERIFY returns
    // at once and would leave the global table set for the tests that follow.
    const bool connected = link->Connect(QStringLiteral("127.0.0.1"));
    SetSprachStrings(nullptr);
    QVERIFY(!connected);
    QCOMPARE(m_messages.size(), 1);
    QVERIFY2(m_messages.first().startsWith(QStringLiteral("Verbindung zu 127.0.0.1, Port %1 nicht möglich.\n").arg(port)),
             qPrintable(m_messages.first()));
}

// A connection fault of the start-up asks for the restart once, after its box; other faults
// do not.
void TstServerLink::restartAfterFailedConnection()
{
    // Only PrepareDatabase() fails; the other steps succeed or do nothing. The log takes just the
    // box and the restart request, so comparing it checks their order as well as their number.
    struct Steps final : TStartupSteps {
        DbErrorKind kind = DbErrorKind::Connection;
        QStringList log;
        void PrepareDatabase() override { throw DatabaseError(QStringLiteral("kein Server"), kind); }
        bool DatabaseExists() override { return true; }
        void CreateRights() override {}
        void BuildRegistries() override {}
        void BeginBusy() override {}
        void OpenDatabase() override {}
        void EndBusy() override {}
        void ShowUnsyncCount() override {}
        bool Login() override { return true; }
        void AfterLogin() override {}
        void ShowStartError(const QString&) override { log << QStringLiteral("box"); }
        void RequestServerRestart() override { log << QStringLiteral("restart"); }
        QString ActiveDatabase() const override { return QStringLiteral("Pellix"); }
    } steps;
    // The exception does not get through to the caller: RunStartupCreate() turns it into the
    // result Failed, for both kinds of fault.
    QCOMPARE(RunStartupCreate(steps), TStartupResult::Failed);
    QCOMPARE(steps.log, (QStringList{"box", "restart"}));
    steps.log.clear();
    steps.kind = DbErrorKind::Other;
    QCOMPARE(RunStartupCreate(steps), TStartupResult::Failed);
    QCOMPARE(steps.log, QStringList{"box"});
}

void TstServerLink::registration_data()
{
    QTest::addColumn<QByteArray>("hello");    // answer to "HELLO"; "<port>" stands for a free port
    QTest::addColumn<QByteArray>("version");  // answer to "GETVERSION"
    QTest::addColumn<int>("userId");
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QStringList>("warnings");
    // Each row expects this line first. Only the rows with an empty answer expect GETVERSION after
    // it.
    const QStringList hello{"HELLO PC-1 MK 1"};
    QTest::newRow("client number and port") << QByteArray("7 <port>\r\n") << QByteArray() << 7 << hello << QStringList();
    // Client number 0 is valid; only -1 means unregistered. The row also shows that extra blanks,
    // text after the port and a bare line feed do not disturb the reading.
    QTest::newRow("client number 0, blanks around")
        << QByteArray("  0   <port> extra\n") << QByteArray() << 0 << hello << QStringList();
    // An empty answer leaves the client number at -1 and makes the link ask for the version.
    // "2022.01" brings the warning, while "2022.02" and an empty version do not.
    QTest::newRow("empty answer, old server")
        << QByteArray("\r\n") << QByteArray("2022.01\r\n") << -1 << hello + QStringList{"GETVERSION"}
        << QStringList{"Am Server läuft noch eine veraltete Version (2022.01)"};
    QTest::newRow("empty answer, current server") << QByteArray("\r\n") << QByteArray("2022.02\r\n") << -1
                                                  << hello + QStringList{"GETVERSION"} << QStringList();
    QTest::newRow("empty answer, no version") << QByteArray("\r\n") << QByteArray("\r\n") << -1
                                              << hello + QStringList{"GETVERSION"} << QStringList();
}

void TstServerLink::registration()
{
    QFETCH(QByteArray, hello);
    QFETCH(QByteArray, version);
    QFETCH(int, userId);
    QFETCH(QStringList, lines);
    QFETCH(QStringList, warnings);
    const quint16 port = freeUdpPort();
    // This port has to be free too, because the listener opens on it when the answer names no
    // port.
    SetUDPPortEDB(freeUdpPort());
    const quint16 settingsPort = UDPPortEDB();
    // The placeholder is filled in at run time: "7 <port>" becomes "7 50000" if 50000 is the free
    // port. Empty answers pass unchanged.
    m_server->setReply(QStringLiteral("HELLO"), hello.replace("<port>", QByteArray::number(port)));
    m_server->setReply(QStringLiteral("GETVERSION"), version);
    auto link = makeLink();
    link->SetNetworkMode(true);
    QVERIFY(ConnectServer(link->IdTCPClient(), QStringLiteral("127.0.0.1")));
    link->Register();
    QCOMPARE(link->UserID(), userId);
    // A client number of 0 or more comes with its own port from the answer; with -1 the port from
    // the settings stays in force.
    QCOMPARE(link->UserUDPPort(), userId >= 0 ? port : settingsPort);
    // Holds for the rows without a client number as well: the listener opens even then.
    QVERIFY(link->ListenerActive());
    QCOMPARE(m_server->receivedLines(), lines);
    QCOMPARE(m_warnings, warnings);
    QVERIFY(link->Connected());
}

void TstServerLink::noRegistrationWithoutNetworkMode_data()
{
    QTest::addColumn<bool>("networkMode");
    QTest::addColumn<bool>("connected");
    QTest::newRow("network mode off, link up") << false << true;
    QTest::newRow("network mode on, link down") << true << false;
}

void TstServerLink::noRegistrationWithoutNetworkMode()
{
    QFETCH(bool, networkMode);
    QFETCH(bool, connected);
    // This value is only compared. No listener may open in this test, so the port need not be
    // free.
    SetUDPPortEDB(8100);
    auto link = makeLink();
    link->SetNetworkMode(networkMode);
    if (connected)
        QVERIFY(ConnectServer(link->IdTCPClient(), QStringLiteral("127.0.0.1")));
    link->Register();
    QCOMPARE(link->UserUDPPort(), quint16(8100));
    QCOMPARE(link->UserID(), -1);
    QVERIFY(!link->ListenerActive());
    // The wait runs the event loop, giving a line sent by mistake time to arrive. The check below
    // looks at the raw bytes, so even an unfinished line would show.
    QTest::qWait(50);
    QVERIFY(m_server->receivedBytes().isEmpty());
}

void TstServerLink::farewell_data()
{
    QTest::addColumn<bool>("networkMode");
    QTest::addColumn<int>("userId");  // -1: not registered
    QTest::addColumn<QStringList>("lines");
    QTest::newRow("registered") << true << 7 << QStringList{"BYE 7"};
    QTest::newRow("client number 0") << true << 0 << QStringList{"BYE 0"};
    QTest::newRow("never registered") << true << -1 << QStringList();
    QTest::newRow("network mode off") << false << -1 << QStringList();
}

void TstServerLink::farewell()
{
    QFETCH(bool, networkMode);
    QFETCH(int, userId);
    QFETCH(QStringList, lines);
    auto link = makeLink();
    // A userId of -1 means connected but not registered. Those rows check that the farewell closes
    // the connection without sending a BYE.
    if (userId >= 0)
        QVERIFY(registerLink(*link, userId));
    else
        QVERIFY(ConnectServer(link->IdTCPClient(), QStringLiteral("127.0.0.1")));
    // Set only now, because registerLink() turns network mode on itself.
    link->SetNetworkMode(networkMode);
    // A registered link has already sent its HELLO, which is skipped below. With id 7, before is 1
    // and the rest of the list must be just "BYE 7".
    const qsizetype before = m_server->receivedLines().size();
    link->Farewell();
    QVERIFY(!link->Connected());
    QVERIFY(!link->ListenerActive());
    QTRY_COMPARE_WITH_TIMEOUT(m_server->openConnections(), 0, 30000);
    QCOMPARE(m_server->receivedLines().mid(before), lines);
}

void TstServerLink::datagrams_data()
{
    QTest::addColumn<QByteArray>("datagram");
    QTest::addColumn<bool>("fromServer");
    QTest::addColumn<QStringList>("refreshed");
    QTest::addColumn<QStringList>("lines");  // sent to the server in reply
    QTest::newRow("refresh") << QByteArray("REFRESH FrmPers,PC-1") << true << QStringList{"REFRESH FrmPers,PC-1"}
                             << QStringList();
    // Byte dc is read as a single Latin-1 character and gives "Ü"; read as UTF-8 it would not be
    // valid.
    QTest::newRow("refresh, one character per byte")
        << QByteArray("REFRESH FrmPers,B\xdcRO") << true << QStringList{"REFRESH FrmPers,BÜRO"} << QStringList();
    QTest::newRow("refresh from another address") << QByteArray("REFRESH FrmPers,PC-1") << false << QStringList()
                                                  << QStringList();
    // Only the exact text is answered: the next row, with one trailing blank, gets no reply.
    QTest::newRow("nochda") << QByteArray("NOCHDA") << true << QStringList() << QStringList{"NOCHDA PC-1 MK 0"};
    QTest::newRow("nochda with trailing text") << QByteArray("NOCHDA ") << true << QStringList() << QStringList();
    QTest::newRow("nochda from another address") << QByteArray("NOCHDA") << false << QStringList() << QStringList();
    QTest::newRow("anything else") << QByteArray("HALLO") << true << QStringList() << QStringList();
}

void TstServerLink::datagrams()
{
    QFETCH(QByteArray, datagram);
    QFETCH(bool, fromServer);
    QFETCH(QStringList, refreshed);
    QFETCH(QStringList, lines);
    auto link = makeLink();
    QVERIFY(registerLink(*link, 3));
    const qsizetype before = m_server->receivedLines().size();
    // Also a loopback address, so the datagram reaches the listener but carries a sender other
    // than the server's 127.0.0.1.
    const QHostAddress other(QStringLiteral("127.0.0.2"));
    QVERIFY(FakeServer::sendDatagram(datagram, link->UserUDPPort(), fromServer ? QHostAddress(QHostAddress::LocalHost) : other));
    // A last datagram that always counts marks the end: what came before it was taken or dropped.
    QVERIFY(FakeServer::sendDatagram("REFRESH Ende,PC-1", link->UserUDPPort()));
    QTRY_VERIFY_WITH_TIMEOUT(m_refreshed.contains(QStringLiteral("REFRESH Ende,PC-1")), 30000);
    m_refreshed.removeAll(QStringLiteral("REFRESH Ende,PC-1"));
    QCOMPARE(m_refreshed, refreshed);
    // The reply travels over TCP and may come in after the marker datagram, so expected lines are
    // waited for by count. Where none is expected, a short wait gives a stray one time to show up.
    if (!lines.isEmpty())
        QTRY_COMPARE_WITH_TIMEOUT(m_server->receivedLines().size(), before + lines.size(), 30000);
    else
        QTest::qWait(50);
    QCOMPARE(m_server->receivedLines().mid(before), lines);
}

void TstServerLink::writeSettings(const QString& host)
{
    // Read by the start-up; the first start adds the database to it.
    TIniFile ini(QDir(qEnvironmentVariable("VARODAN_CONFIG_DIR")).filePath(QStringLiteral("Pellix.ini")));
    ini.SetPrivateFile(true);
    ini.WriteString(QStringLiteral("Data"), QStringLiteral("ServerHost"), host);
    // A whole run takes its port from the settings file, so the fake's port has to be written
    // there as well.
    ini.WriteInteger(QStringLiteral("Network"), QStringLiteral("TCPPortEDB"), m_server->port());
    ini.UpdateFile();
}

void TstServerLink::answerLogin()
{
    // Works for whichever start comes first: in FirstEmployee mode it creates the employee AM with
    // this password, and later starts log in with the same data. It stays installed until
    // cleanup().
    SetLoginDialogResponder([](TDialogPassword& d) {
        d.EditMa()->clear();  // a later start shows the last user
        if (d.mode() == TDialogPassword::Mode::FirstEmployee)
            QTest::keyClicks(d.EditMa(), QStringLiteral("AM"));
        else
            d.EditMa()->setText(QStringLiteral("AM"));  // pasted: a typed key opens the user picker
        if (d.mode() == TDialogPassword::Mode::FirstEmployee) {
            // Set before the OK click below, so that the responder is ready when the wizard opens.
            SetNeuMaResponder(FinishFirstEmployeeWizard);
            QTest::keyClicks(d.EditName(), QStringLiteral("Anna Muster"));
            QTest::keyClicks(d.EditRepeat(), QStringLiteral("Sommer-2024"));
        }
        QTest::keyClicks(d.EditPassword(), QStringLiteral("Sommer-2024"));
        QTest::mouseClick(d.OkButton(), Qt::LeftButton);
    });
}

// The whole run with the server host set and the fake listening: nothing reaches it.
void TstServerLink::mobileAccountAtOpen_data()
{
    QTest::addColumn<bool>("doSync");
    QTest::addColumn<bool>("connected");
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QString>("account");  // firm|user|password afterwards; empty: sync off
    const QStringList ask{QStringLiteral("GETMOBILEDATA")};
    // The fourth field is the firm, the fifth the user, and everything after the fifth comma the
    // password. A comma inside the password therefore stays, while the blanks around user and
    // password are dropped.
    QTest::newRow("account from the server") << true << true << QByteArray("1,2,0,Firma A,MU, ge,heim \r\n") << ask
                                             << QStringLiteral("Firma A|MU|ge,heim");
    // The server is asked, but an empty password is no usable account, so syncing stays off. The
    // same goes for an answer with too few fields.
    QTest::newRow("no password") << true << true << QByteArray("1,2,0,Firma A,MU,\r\n") << ask << QString();
    QTest::newRow("short answer") << true << true << QByteArray("ERROR\r\n") << ask << QString();
    QTest::newRow("switched off") << false << true << QByteArray("1,2,0,F,U,P\r\n") << QStringList() << QString();
    QTest::newRow("no server link") << true << false << QByteArray("1,2,0,F,U,P\r\n") << QStringList() << QString();
}

// Opening a database switches pushing to the mobile service on only with an account the
// server hands out; without a link nothing is sent.
void TstServerLink::mobileAccountAtOpen()
{
    QFETCH(bool, doSync);
    QFETCH(bool, connected);
    QFETCH(QByteArray, reply);
    QFETCH(QStringList, lines);
    QFETCH(QString, account);
    m_server->setReply(QStringLiteral("GETMOBILEDATA"), reply);
    // One instance serves the whole process. Without clearing its fields, an account from an
    // earlier row could pass for the result of this one.
    TPellixSync& sync = PellixSyncInstance();
    sync.Firma.clear();
    sync.Username.clear();
    sync.Password.clear();
    QTcpSocket client;
    if (connected)
        QVERIFY(ConnectServer(&client, QStringLiteral("127.0.0.1")));
    StartMobileSync(doSync, &client);
    QTest::qWait(50);  // a line that should not come has its chance
    QTRY_COMPARE_WITH_TIMEOUT(m_server->receivedLines(), lines, 30000);
    // Syncing follows the account received and not the doSync argument: in the rows "no password"
    // and "short answer" doSync is true and the result is still off.
    QCOMPARE(sync.DoSync, !account.isEmpty());
    if (!account.isEmpty())
        QCOMPARE(QStringList({sync.Firma, sync.Username, sync.Password}).join(QLatin1Char('|')), account);
    QVERIFY(sync.PellixUrl().startsWith(QStringLiteral("https://")));
}

void TstServerLink::pellixWithoutNetworkModeSendsNothing()
{
    writeSettings(QStringLiteral("127.0.0.1"));
    answerLogin();
    bool ran = false;
    TPellixRunOptions options;
    // The callback has to close the main window, which ends the run and lets RunPellix() return.
    options.onRunning = [&](TVarodanMainForm& main) {
        // The socket object exists even with network mode off; it is just not used. The flag also
        // proves that the callback was reached at all.
        ran = !main.ServerLink().NetworkMode() && main.IdTCPClient();
        main.close();
    };
    QCOMPARE(RunPellix(options), 0);
    QVERIFY(ran);
    QVERIFY2(m_messages.isEmpty(), qPrintable(m_messages.join(QLatin1Char('\n'))));
    QTest::qWait(50);
    // This counts connections ever made, not those still open, so a brief one would be noticed
    // too.
    QCOMPARE(m_server->connectionCount(), 0);
    QVERIFY(m_server->receivedBytes().isEmpty());
}

// Registration after the login, datagrams through the real dispatcher, farewell at the end.
void TstServerLink::pellixInNetworkMode()
{
    // Chosen before the run, because the HELLO answer has to name the port and the callback sends
    // its datagrams to it.
    const quint16 udp = freeUdpPort();
    m_server->setReply(QStringLiteral("HELLO"), QStringLiteral("4 %1\r\n").arg(udp).toLatin1());
    writeSettings(QStringLiteral("127.0.0.1"));
    answerLogin();
    QStringList reloads;
    // The factories hold a reference to the local list, so they are unregistered right after the
    // run, before any check can leave the function.
    for (const QString& name : {QStringLiteral("FrmEins"), QStringLiteral("FrmZwei")})
        RegisterWindowFactory(name, [&reloads](const TWindowRequest& r) { return new ReloadWindow(r, &reloads); });
    // The real computer name: a whole run does not use the fixed names from makeLink().
    const QString computer = GetComputerNameStr();
    // Neither a client number nor the -1 of an unregistered link, so a callback that never ran
    // shows up in the comparison.
    int userId = -2;
    bool linkHanded = false;
    TPellixRunOptions options;
    options.networkMode = true;
    options.onRunning = [&](TVarodanMainForm& main) {
        userId = main.ServerLink().UserID();
        QWidget* eins = main.OpenWindow(QStringLiteral("FrmEins"));
        main.OpenWindow(QStringLiteral("FrmZwei"));  // the active window now
        linkHanded = eins && main.IdTCPClient()->state() == QAbstractSocket::ConnectedState;
        const auto send = [udp](const QString& text) { return FakeServer::sendDatagram(text.toLatin1(), udp); };
        // Of the four datagrams only the last may cause a reload. Each carries different data or
        // none, so if the second got through, the log would hold "FrmEinsFenster:1" and the
        // comparison would name the culprit.
        send(QStringLiteral("REFRESH FrmZwei,") + computer);            // the active window changed it itself
        send(QStringLiteral("REFRESH FrmEins,ANDERER-PC,1"));            // another computer's change
        FakeServer::sendDatagram((QStringLiteral("REFRESH FrmEins,") + computer + QStringLiteral(",2")).toLatin1(), udp,
                                 QHostAddress(QStringLiteral("127.0.0.2")));  // not from the server
        // The lower-case name shows that the computer name is compared without regard to case.
        // Sent last, this datagram also ends the wait below.
        send(QStringLiteral("REFRESH FrmEins,") + computer.toLower() + QStringLiteral(",42"));
        (void)QTest::qWaitFor([&reloads] { return !reloads.isEmpty(); }, 30000);
        // Reached even when the wait times out, so the run still ends and the comparison of the
        // reloads reports the failure.
        main.close();
    };
    QCOMPARE(RunPellix(options), 0);
    UnregisterWindowFactory(QStringLiteral("FrmEins"));
    UnregisterWindowFactory(QStringLiteral("FrmZwei"));
    QVERIFY2(m_messages.isEmpty(), qPrintable(m_messages.join(QLatin1Char('\n'))));
    QCOMPARE(userId, 4);
    QVERIFY(linkHanded);
    QCOMPARE(reloads, QStringList{"FrmEinsFenster:42"});
    QTRY_COMPARE_WITH_TIMEOUT(m_server->openConnections(), 0, 30000);
    // "AM" is the user from the login dialog, which shows that registration happens after the
    // login. The 4 in the farewell is the number from the fake's answer.
    QCOMPARE(m_server->receivedLines(), (QStringList{QStringLiteral("HELLO ") + computer + QStringLiteral(" AM 1"), "BYE 4"}));
}

// A server that does not answer the registration: the time-out is reported and the program
// goes on without the link.
void TstServerLink::pellixWithSilentServerGoesOn()
{
    // No reply is set for HELLO here, and the fake is new for each test, so the registration is
    // received but stays unanswered.
    writeSettings(QStringLiteral("127.0.0.1"));
    answerLogin();
    bool running = false, linkDown = false;
    TPellixRunOptions options;
    options.networkMode = true;
    options.onRunning = [&](TVarodanMainForm& main) {
        running = true;
        linkDown = main.IdTCPClient()->state() == QAbstractSocket::UnconnectedState;
        main.close();
    };
    QCOMPARE(RunPellix(options), 0);
    QVERIFY(running);
    QVERIFY(linkDown);
    QCOMPARE(m_messages, QStringList{"Zeitüberschreitung beim Lesen vom Server."});
    // Without an answer there is no client number, and so no BYE is sent at the end.
    QCOMPARE(m_server->receivedLines().size(), 1);  // the registration, no farewell
}

// A database server that cannot be reached: the box, then the restart request, then the end.
void TstServerLink::pellixAsksForRestartWhenTheConnectionFails()
{
    // The settings still point to the fake while the database connection goes to a closed port, so
    // the database fails but the restart request arrives.
    writeSettings(QStringLiteral("127.0.0.1"));
    quint16 closedPort = 0;
    {
        // The inner block closes the probe at its end, leaving a port that refuses connections.
        QTcpServer probe;
        QVERIFY(probe.listen(QHostAddress::LocalHost, 0));
        closedPort = probe.serverPort();
    }
    // QFAIL returns only from the lambda, but it still marks the test as failed.
    SetLoginDialogResponder([](TDialogPassword&) { QFAIL("no login without a database"); });
    TPellixRunOptions options;
    // Names its own server and port, independent of the settings. connect_timeout limits the
    // attempt to five seconds.
    options.pgConnection =
        QStringLiteral("host=127.0.0.1 port=%1 dbname=varodan_nirgends user=niemand connect_timeout=5").arg(closedPort);
    // The exit code is 1 here, against 0 for the runs that got as far as the main window.
    QCOMPARE(RunPellix(options), 1);
    QCOMPARE(m_messages.size(), 1);
    QVERIFY2(m_messages.first().contains(QStringLiteral("Bitte kontrollieren Sie die Ports und den Servernamen.")),
             qPrintable(m_messages.first()));
    QTRY_COMPARE_WITH_TIMEOUT(m_server->openConnections(), 0, 30000);
    // A single connection carrying a single line: the restart is requested once, and no
    // registration or farewell goes with it.
    QCOMPARE(m_server->connectionCount(), 1);
    QCOMPARE(m_server->receivedLines(), QStringList{"RESTOREDBSRVR"});
}

VARODAN_TEST_MAIN(TstServerLink)
#include "tst_ServerLink.moc"
