/*
 * Plays the line-based server inside the test's event loop. Bytes of each client gather in its
 * Peer until a line, a list count or a list line is complete; lines are logged and answered at
 * once or by timers, while counted lists are only logged. The logs are shared by all clients and
 * keep growing, and the connections stay open until the client leaves or dropClients() is called.
 */
#include "FakeServer.h"

#include <QPointer>
#include <QTimer>

#include <QTcpServer>
#include <QTcpSocket>
#include <QUdpSocket>
#include <QtEndian>

FakeServer::FakeServer(QObject* parent) : QObject(parent), m_server(new QTcpServer(this))
{
    connect(m_server, &QTcpServer::newConnection, this, &FakeServer::onNewConnection);
}

FakeServer::~FakeServer() = default;

bool FakeServer::listen() { return m_server->listen(QHostAddress::LocalHost, 0); }

quint16 FakeServer::port() const { return m_server->serverPort(); }

// Only stops listening; clients already connected stay until dropClients().
void FakeServer::close() { m_server->close(); }

int FakeServer::openConnections() const
{
    int open = 0;
    // An entry remains until its socket is destroyed, which is later than the disconnect, so the
    // state has to be checked.
    for (auto it = m_peers.constBegin(); it != m_peers.constEnd(); ++it)
        if (it.key()->state() == QAbstractSocket::ConnectedState)
            ++open;
    return open;
}

void FakeServer::dropClients()
{
    // Works on a copy of the keys, so changes to m_peers during abort() cannot upset the loop.
    const QList<QTcpSocket*> sockets = m_peers.keys();
    for (QTcpSocket* socket : sockets)
        socket->abort();
}

void FakeServer::setReply(const QString& command, const QByteArray& reply) { m_replies.insert(command, reply); }

void FakeServer::setTimedReply(const QString& command, const QList<QPair<int, QByteArray>>& parts)
{
    m_timedReplies.insert(command, parts);
}

void FakeServer::sendTimed(QTcpSocket* socket, QList<QPair<int, QByteArray>> parts)
{
    if (parts.isEmpty())
        return;
    const QPair<int, QByteArray> part = parts.takeFirst();
    QPointer<QTcpSocket> guard(socket);
    // One timer at a time: each part starts the wait for the next, so delays of 100 and 50 send at
    // 100 and 150 ms.
    QTimer::singleShot(part.first, this, [this, guard, bytes = part.second, parts] {
        if (!guard)
            return;
        guard->write(bytes);
        sendTimed(guard, parts);
    });
}

QByteArray FakeServer::listReply(const QStringList& lines) { return listReply(qint32(lines.size()), lines); }

// Takes the count apart from the lines, so a test can announce more or fewer than it sends. A
// count of 2 becomes the bytes 0, 0, 0, 2.
QByteArray FakeServer::listReply(qint32 count, const QStringList& lines)
{
    char head[4];
    qToBigEndian(count, head);
    QByteArray reply(head, 4);
    for (const QString& line : lines)
        reply += line.toLatin1() + "\r\n";
    return reply;
}

bool FakeServer::sendDatagram(const QByteArray& data, quint16 port, const QHostAddress& from)
{
    QUdpSocket sender;
    if (!sender.bind(from, 0))
        return false;
    return sender.writeDatagram(data, QHostAddress(QHostAddress::LocalHost), port) == data.size();
}

void FakeServer::onNewConnection()
{
    while (QTcpSocket* socket = m_server->nextPendingConnection()) {
        ++m_connections;
        m_peers.insert(socket, Peer{});
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { onReadyRead(socket); });
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        // The socket serves only as a key here, as it is already being destroyed.
        connect(socket, &QObject::destroyed, this, [this, socket] { m_peers.remove(socket); });
        if (!m_greeting.isEmpty())
            socket->write(m_greeting);
    }
}

// Reads by hand rather than by readLine(): the 32-bit count of a list may hold a line feed.
void FakeServer::onReadyRead(QTcpSocket* socket)
{
    const QByteArray bytes = socket->readAll();
    m_bytes += bytes;
    Peer& peer = m_peers[socket];
    peer.buffer += bytes;
    // Takes complete units until the buffer runs short; the rest waits for the next readyRead.
    // "MsgList", a count of 2, then "a" and "b" move listLeft from -1 to -2, 2, 1 and back to -1,
    // and log the list a, b.
    for (;;) {
        if (peer.listLeft == -2) {
            if (peer.buffer.size() < 4)
                return;
            peer.listLeft = qFromBigEndian<qint32>(peer.buffer.constData());
            peer.buffer.remove(0, 4);
            // No lines follow a count of zero or less: an empty list is logged and the next bytes
            // are read as ordinary lines.
            if (peer.listLeft <= 0) {
                m_lists.append(QStringList());
                peer.listLeft = -1;
            }
            continue;
        }
        const qsizetype end = peer.buffer.indexOf('\n');
        if (end < 0)
            return;
        QByteArray line = peer.buffer.left(end);
        peer.buffer.remove(0, end + 1);
        if (line.endsWith('\r'))
            line.chop(1);
        const QString text = QString::fromLatin1(line);
        if (peer.listLeft > 0) {
            peer.list.append(text);
            if (--peer.listLeft == 0) {
                m_lists.append(peer.list);
                peer.list.clear();
                peer.listLeft = -1;
            }
            continue;
        }
        // The command is answered before its list is read. Only a line that is exactly "MsgList"
        // announces one.
        takeLine(socket, text);
        if (text == QLatin1String("MsgList"))
            peer.listLeft = -2;
    }
}

void FakeServer::takeLine(QTcpSocket* socket, const QString& text)
{
    m_lines.append(text);
    const QString command = text.section(QLatin1Char(' '), 0, 0);
    const auto it = m_replies.constFind(command);
    if (it != m_replies.constEnd())
        socket->write(it.value());
    // Looked up separately, so a command with both kinds of reply gets the plain one first and
    // then the timed parts.
    const auto timed = m_timedReplies.constFind(command);
    if (timed != m_timedReplies.constEnd())
        sendTimed(socket, timed.value());
}
