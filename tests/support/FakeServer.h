#pragma once

#include <QByteArray>
#include <QHash>
#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QStringList>

class QTcpServer;
class QTcpSocket;

// Stand-in for the program's server on loopback: greets each client with one line, reads text
// lines and answers each with the bytes scripted for its command (the first word of the line).
// Lines without a script get no answer, so a test can wait into the client's time-out. After
// "MsgList" it reads the counted list that follows. It also sends the server's datagrams.
// Text is one byte per character (Latin-1), as on the real link.
class FakeServer final : public QObject {
    Q_OBJECT
public:
    explicit FakeServer(QObject* parent = nullptr);
    ~FakeServer() override;

    bool listen();  // on 127.0.0.1, a free port
    quint16 port() const;
    void close();

    // The line sent to every new client (raw bytes, line end included); empty: none, so the
    // client waits into its time-out.
    void setGreeting(const QByteArray& greeting) { m_greeting = greeting; }
    // Answers every line whose first word is command with reply (raw bytes).
    void setReply(const QString& command, const QByteArray& reply);
    // Answers command with the parts in turn, each after its delay (ms) from the one before.
    void setTimedReply(const QString& command, const QList<QPair<int, QByteArray>>& parts);
    void clearReplies()
    {
        m_replies.clear();
        m_timedReplies.clear();
    }

    // The lines received, without line ends, in order; a counted list after "MsgList" is not
    // among them but in receivedLists().
    QStringList receivedLines() const { return m_lines; }
    QList<QStringList> receivedLists() const { return m_lists; }
    QByteArray receivedBytes() const { return m_bytes; }  // everything, as it came
    int connectionCount() const { return m_connections; }
    int openConnections() const;
    // Closes every client connection at once (a server that goes away).
    void dropClients();

    // The reply form of a list: 32-bit count in network byte order, then one line each.
    static QByteArray listReply(const QStringList& lines);
    static QByteArray listReply(qint32 count, const QStringList& lines);

    // A datagram to port on 127.0.0.1, sent from the address from (any 127.x.y.z works on
    // Linux loopback, so a test can play another host). False when it could not be sent.
    static bool sendDatagram(const QByteArray& data, quint16 port,
                             const QHostAddress& from = QHostAddress(QHostAddress::LocalHost));

private:
    struct Peer {
        QByteArray buffer;
        qint32 listLeft = -1;  // lines of a counted list still to come; -1: none, -2: count due
        QStringList list;
    };
    void onNewConnection();
    void onReadyRead(QTcpSocket* socket);
    void takeLine(QTcpSocket* socket, const QString& text);

    QTcpServer* m_server = nullptr;
    QByteArray m_greeting = QByteArrayLiteral("VarodanServer bereit\r\n");
    void sendTimed(QTcpSocket* socket, QList<QPair<int, QByteArray>> parts);

    QHash<QString, QByteArray> m_replies;
    QHash<QString, QList<QPair<int, QByteArray>>> m_timedReplies;
    QHash<QTcpSocket*, Peer> m_peers;
    QStringList m_lines;
    QList<QStringList> m_lists;
    QByteArray m_bytes;
    int m_connections = 0;
};
