#include "ConnectionGlobals.h"
#include "FakeServer.h"
#include "MessageBoxRecorder.h"
#include "MessageDlg.h"
#include "NetUtil.h"
#include "Sprache.h"
#include "TestMain.h"
#include "VarodanError.h"

#include <QElapsedTimer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QTest>

namespace {

// Bytes of a literal, zero bytes included.
template <std::size_t N>
QByteArray rawBytes(const char (&text)[N])
{
    return QByteArray(text, qsizetype(N - 1));
}

}  // namespace

class TestNetUtil final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void userList_data();
    void userList();
    void userListWithoutConnectionSendsNothing();
    void badReplies_data();
    void badReplies();
    void silentServerTimesOut();
    void drippingServerIsCutOff();
    void oversizedRepliesCloseTheLink_data();
    void oversizedRepliesCloseTheLink();
    void manyEmptyLinesAreQuick();
    void greetingIsDropped();
    void missingGreetingFailsTheConnect();
    void msgListBytes_data();
    void msgListBytes();
    void msgListWithoutLinkSendsNothing();
    void oneLineAnswers();
    void lineReadErrors_data();
    void lineReadErrors();
    void connectedClientIsKept();
    void refusedPortIsReported();
    void disconnect();
    void ipAddress_data();
    void ipAddress();

private:
    bool connectClient();

    FakeServer* m_server = nullptr;
    QTcpSocket* m_client = nullptr;
    QStringList m_messages;
};

void TestNetUtil::init()
{
    ResetConnectionGlobals();
    m_server = new FakeServer(this);
    QVERIFY(m_server->listen());
    SetTCPPortEDB(m_server->port());
    m_client = new QTcpSocket(this);
    m_messages.clear();
    SetMsgDlgPresenter(RecordMessages(m_messages));
}

void TestNetUtil::cleanup()
{
    SetMsgDlgPresenter({});
    SetSprachStrings(nullptr);
    delete m_client;
    delete m_server;
}

bool TestNetUtil::connectClient() { return ConnectServer(m_client, QStringLiteral("127.0.0.1")); }

void TestNetUtil::userList_data()
{
    QTest::addColumn<bool>("testDb");
    QTest::addColumn<QStringList>("lines");
    QTest::newRow("none") << false << QStringList();
    QTest::newRow("two users, test database") << true << QStringList{"mk\tPC-1", "Jürgen\tPC-2"};
}

void TestNetUtil::userList()
{
    QFETCH(bool, testDb);
    QFETCH(QStringList, lines);
    SetUseTestDatDir(testDb);
    m_server->setReply(QStringLiteral("GETUSERLIST"), FakeServer::listReply(lines));
    QVERIFY(connectClient());
    QStringList list{QStringLiteral("old")};
    GetServerUserList(m_client, list);
    QCOMPARE(list, lines);
    QCOMPARE(m_server->receivedLines(), QStringList{testDb ? "GETUSERLIST 1" : "GETUSERLIST 0"});
}

void TestNetUtil::userListWithoutConnectionSendsNothing()
{
    QStringList list{QStringLiteral("old")};
    GetServerUserList(m_client, list);
    QVERIFY(list.isEmpty());
    QCOMPARE(m_server->connectionCount(), 0);
}

void TestNetUtil::badReplies_data()
{
    QTest::addColumn<QByteArray>("reply");
    QTest::newRow("negative count") << FakeServer::listReply(-1, {});
    QTest::newRow("count beyond any reply") << FakeServer::listReply(0x7fffffff, {"a"});
    QTest::newRow("fewer lines than counted") << FakeServer::listReply(3, {"a"});
}

void TestNetUtil::badReplies()
{
    QFETCH(QByteArray, reply);
    m_server->setReply(QStringLiteral("GETUSERLIST"), reply);
    QVERIFY(connectClient());
    QStringList list;
    QVERIFY_THROWS_EXCEPTION(VarodanError, GetServerUserList(m_client, list));
    QVERIFY(list.isEmpty());
}

void TestNetUtil::silentServerTimesOut()
{
    QVERIFY(connectClient());  // no reply scripted
    QStringList list;
    QElapsedTimer timer;
    timer.start();
    try {
        GetServerUserList(m_client, list);
        QFAIL("no time-out");
    } catch (const VarodanError& e) {
        QVERIFY2(e.message().contains(QStringLiteral("Zeitüberschreitung")), qPrintable(e.message()));
    }
    QVERIFY(timer.elapsed() >= kServerReadTimeoutMs - 100);
    // one time-out for the whole wait (a busy machine adds to it, never triples it)
    QVERIFY2(timer.elapsed() < 3 * kServerReadTimeoutMs, qPrintable(QString::number(timer.elapsed())));
}

// A server that sends one line now and then, each well within the time-out, is cut off when
// the reply as a whole is due.
void TestNetUtil::drippingServerIsCutOff()
{
    QTcpServer server;
    QVERIFY(server.listen(QHostAddress::LocalHost));
    SetTCPPortEDB(server.serverPort());
    QTimer drip;
    QTcpSocket* peer = nullptr;
    connect(&server, &QTcpServer::newConnection, this, [&] {
        peer = server.nextPendingConnection();
        peer->write("hallo\r\n");
        connect(peer, &QTcpSocket::readyRead, peer, [&] {
            peer->readAll();
            peer->write(FakeServer::listReply(1000, {}));
            drip.start(200);
        });
    });
    connect(&drip, &QTimer::timeout, this, [&] {
        if (peer)
            peer->write("user\tPC\n");
    });
    QVERIFY(connectClient());
    QStringList list;
    QElapsedTimer timer;
    timer.start();
    QVERIFY_THROWS_EXCEPTION(VarodanError, GetServerUserList(m_client, list));
    // a deadline per line would let the 1,000 lines drip for 200 s
    QVERIFY2(timer.elapsed() < 30000, qPrintable(QString::number(timer.elapsed())));
    QCOMPARE(m_client->state(), QAbstractSocket::UnconnectedState);
    drip.stop();
}

void TestNetUtil::oversizedRepliesCloseTheLink_data()
{
    QTest::addColumn<QByteArray>("reply");
    const QByteArray longLine(kServerMaxReplyBytes + 10, 'x');
    QTest::newRow("line just over the limit") << FakeServer::listReply(2, {QString::fromLatin1(longLine), "b"});
    QTest::newRow("too many lines") << FakeServer::listReply(kServerMaxReplyLines + 1, {"a"});
}

// The rest of a reply that is too large must never be read as the next reply.
void TestNetUtil::oversizedRepliesCloseTheLink()
{
    QFETCH(QByteArray, reply);
    m_server->setReply(QStringLiteral("GETUSERLIST"), reply);
    QVERIFY(connectClient());
    QStringList list;
    QVERIFY_THROWS_EXCEPTION(VarodanError, GetServerUserList(m_client, list));
    QVERIFY(list.isEmpty());
    QCOMPARE(m_client->state(), QAbstractSocket::UnconnectedState);
}

void TestNetUtil::manyEmptyLinesAreQuick()
{
    m_server->setReply(QStringLiteral("GETUSERLIST"), FakeServer::listReply(QStringList(kServerMaxReplyLines, QString())));
    QVERIFY(connectClient());
    QStringList list;
    QElapsedTimer timer;
    timer.start();
    GetServerUserList(m_client, list);
    QCOMPARE(list.size(), kServerMaxReplyLines);
    // linear: a wait or a scan of the reply per line would take minutes for these lines
    QVERIFY2(timer.elapsed() < 30000, qPrintable(QString::number(timer.elapsed())));
}

// The greeting comes before any answer and is never taken for one.
void TestNetUtil::greetingIsDropped()
{
    m_server->setGreeting("VarodanServer 2022.04 bereit\r\n");
    m_server->setReply(QStringLiteral("GETUSERLIST"), FakeServer::listReply({"mk\tPC-1"}));
    QVERIFY(connectClient());
    QCOMPARE(m_client->bytesAvailable(), 0);
    QStringList list;
    GetServerUserList(m_client, list);
    QCOMPARE(list, QStringList{"mk\tPC-1"});
}

void TestNetUtil::missingGreetingFailsTheConnect()
{
    m_server->setGreeting({});
    QElapsedTimer timer;
    timer.start();
    QString failure;
    QVERIFY(!ConnectServer(m_client, QStringLiteral("127.0.0.1"), &failure));
    QVERIFY2(timer.elapsed() < 3 * kServerReadTimeoutMs, qPrintable(QString::number(timer.elapsed())));
    QCOMPARE(m_client->state(), QAbstractSocket::UnconnectedState);
    QVERIFY2(failure.contains(QStringLiteral("Zeitüberschreitung")), qPrintable(failure));
}

void TestNetUtil::msgListBytes_data()
{
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QByteArray>("expected");  // after "MsgList\r\n"
    QTest::newRow("one refresh line") << QStringList{"REFRESH FrmPers,PC-1"}
                                      << rawBytes("\0\0\0\1REFRESH FrmPers,PC-1\r\n");
    QTest::newRow("empty list") << QStringList() << rawBytes("\0\0\0\0");
    // A count of 10 or 13 is a line feed or a carriage return byte: it must still be a count.
    QStringList ten, thirteen;
    QByteArray tenBytes = rawBytes("\0\0\0\n"), thirteenBytes = rawBytes("\0\0\0\r");
    for (int i = 0; i < 13; ++i) {
        const QString line = QStringLiteral("REFRESH FrmZeit,PC-%1").arg(i);
        if (i < 10) {
            ten << line;
            tenBytes += line.toLatin1() + "\r\n";
        }
        thirteen << line;
        thirteenBytes += line.toLatin1() + "\r\n";
    }
    QTest::newRow("ten lines") << ten << tenBytes;
    QTest::newRow("thirteen lines") << thirteen << thirteenBytes;
    QTest::newRow("one byte per character") << QStringList{"REFRESH FrmPers,BÜRO-3", "a\u20acb"}
                                            << rawBytes("\0\0\0\2REFRESH FrmPers,B\xdcRO-3\r\na?b\r\n");
    QTest::newRow("line break inside a line") << QStringList{"a\r\nb"} << rawBytes("\0\0\0\1a  b\r\n");
}

void TestNetUtil::msgListBytes()
{
    QFETCH(QStringList, lines);
    QFETCH(QByteArray, expected);
    QVERIFY(connectClient());
    QVERIFY(SendMsgList(m_client, lines));
    const QByteArray all = QByteArrayLiteral("MsgList\r\n") + expected;
    QTRY_COMPARE_WITH_TIMEOUT(m_server->receivedBytes().size(), all.size(), 30000);
    QCOMPARE(m_server->receivedBytes(), all);
    QCOMPARE(m_server->receivedLines(), QStringList{"MsgList"});
    QCOMPARE(m_server->receivedLists().size(), 1);
    QCOMPARE(m_server->receivedLists().first().size(), lines.size());
}

void TestNetUtil::msgListWithoutLinkSendsNothing()
{
    QVERIFY(!SendMsgList(nullptr, {"REFRESH FrmPers,PC-1"}));
    QVERIFY(!SendMsgList(m_client, {"REFRESH FrmPers,PC-1"}));
    QVERIFY(!SendServerLine(m_client, QStringLiteral("CHECKNOCHDA")));
    QVERIFY(connectClient());
    DisconnectServer(m_client);
    QVERIFY(!SendMsgList(m_client, {"REFRESH FrmPers,PC-1"}));
    QTest::qWait(50);
    QVERIFY(m_server->receivedBytes().isEmpty());
}

// One line is taken at a time; what follows it stays for the next read.
void TestNetUtil::oneLineAnswers()
{
    m_server->setReply(QStringLiteral("GETVERSION"), rawBytes("2022.02\r\nJ\xfcrgen\n"));
    QVERIFY(connectClient());
    QVERIFY(SendServerLine(m_client, QStringLiteral("GETVERSION")));
    QCOMPARE(ReadServerLine(m_client), QStringLiteral("2022.02"));
    QCOMPARE(ReadServerLine(m_client), QStringLiteral("Jürgen"));
    QCOMPARE(m_server->receivedLines(), QStringList{"GETVERSION"});
}

void TestNetUtil::lineReadErrors_data()
{
    QTest::addColumn<bool>("drop");
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("minMs");
    QTest::newRow("silent server") << false << QStringLiteral("Zeitüberschreitung") << kServerReadTimeoutMs - 100;
    QTest::newRow("server goes away") << true << QStringLiteral("getrennt") << 0;
}

void TestNetUtil::lineReadErrors()
{
    QFETCH(bool, drop);
    QFETCH(QString, message);
    QFETCH(int, minMs);
    QVERIFY(connectClient());
    QVERIFY(SendServerLine(m_client, QStringLiteral("HELLO PC-1 MK 1")));
    if (drop) {
        QTRY_COMPARE_WITH_TIMEOUT(m_server->receivedLines().size(), 1, 30000);
        m_server->dropClients();
    }
    QElapsedTimer timer;
    timer.start();
    try {
        (void)ReadServerLine(m_client);
        QFAIL("no error");
    } catch (const VarodanError& e) {
        QVERIFY2(e.message().contains(message), qPrintable(e.message()));
    }
    QVERIFY(timer.elapsed() >= minMs);
    QVERIFY2(timer.elapsed() < 3 * kServerReadTimeoutMs, qPrintable(QString::number(timer.elapsed())));
    QCOMPARE(m_client->state(), QAbstractSocket::UnconnectedState);
}

void TestNetUtil::connectedClientIsKept()
{
    QVERIFY(connectClient());
    const quint16 port = m_client->peerPort();
    SetTCPPortEDB(1);
    QVERIFY(ConnectServer(m_client, QStringLiteral("elsewhere.invalid")));
    QCOMPARE(m_client->peerPort(), port);
    QCOMPARE(m_server->connectionCount(), 1);
}

void TestNetUtil::refusedPortIsReported()
{
    QTcpServer probe;
    QVERIFY(probe.listen(QHostAddress::LocalHost, 0));
    const quint16 port = probe.serverPort();
    probe.close();
    SetTCPPortEDB(port);

    SetSprachStrings(std::make_unique<TSprachStringsTxt>());  // the texts exist, as in a running program
    QString failure;
    QVERIFY(!ConnectServer(m_client, QStringLiteral("127.0.0.1"), &failure));
    QVERIFY2(failure.startsWith(QStringLiteral("Verbindung zu 127.0.0.1, Port %1 nicht möglich.\n").arg(port)),
             qPrintable(failure));
    QVERIFY(!connectClient());  // without a place for the reason: false all the same
    QVERIFY(m_messages.isEmpty());  // the caller shows the reason, never the link
}

void TestNetUtil::disconnect()
{
    DisconnectServer(m_client);  // not connected: nothing happens
    QVERIFY(connectClient());
    DisconnectServer(m_client);
    QCOMPARE(m_client->state(), QAbstractSocket::UnconnectedState);
}

void TestNetUtil::ipAddress_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("expected");
    QTest::newRow("address") << "192.168.0.10" << true;
    QTest::newRow("host name") << "server1" << false;
    QTest::newRow("two dots") << "10.0.1" << false;
    QTest::newRow("letters") << "10.0.1.a" << false;
}

void TestNetUtil::ipAddress()
{
    QFETCH(QString, text);
    QFETCH(bool, expected);
    QCOMPARE(IsIPAddress(text), expected);
}

VARODAN_TEST_GUILESS_MAIN(TestNetUtil)
#include "tst_NetUtil.moc"
