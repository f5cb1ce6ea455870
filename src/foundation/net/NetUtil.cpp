#include "NetUtil.h"

#include "ConnectionGlobals.h"
#include "TextFunctions.h"
#include "VarodanError.h"

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTcpSocket>
#include <QTimer>
#include <QtEndian>

#include <functional>

namespace {

constexpr int kConnectTimeoutMs = 5000;

// Runs a local event loop until done() holds, the socket drops or the time is up. User input
// stays queued meanwhile, so no window reacts to clicks while the link waits.
bool waitUntil(QTcpSocket* socket, int timeoutMs, const std::function<bool()>& done)
{
    if (done())
        return true;
    if (socket->state() == QAbstractSocket::UnconnectedState)
        return false;  // no signal would end the wait
    QEventLoop loop;
    QTimer timer;
    timer.setSingleShot(true);
    // a coarse timer may fire up to 5 % early, which would cut the server's time short
    timer.setTimerType(Qt::PreciseTimer);
    const auto check = [&] {
        if (done() || socket->state() == QAbstractSocket::UnconnectedState)
            loop.quit();
    };
    QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
    QObject::connect(socket, &QIODevice::readyRead, &loop, check);
    QObject::connect(socket, &QAbstractSocket::stateChanged, &loop, check);
    QObject::connect(socket, &QAbstractSocket::errorOccurred, &loop, check);
    timer.start(timeoutMs);
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    return done();
}

// Closes the link before throwing: the unread rest of a reply must not be taken for the next.
[[noreturn]] void failReply(QTcpSocket* socket, const QString& message)
{
    socket->abort();
    throw VarodanError(message);
}

[[noreturn]] void throwReadError(QTcpSocket* socket)
{
    if (socket->state() != QAbstractSocket::ConnectedState)
        failReply(socket, QStringLiteral("Die Verbindung zum Server wurde getrennt."));
    failReply(socket, QStringLiteral("Zeitüberschreitung beim Lesen vom Server."));
}

int remainingMs(const QDeadlineTimer& deadline) { return int(qMax<qint64>(0, deadline.remainingTime())); }

qint32 readInt32(QTcpSocket* socket, const QDeadlineTimer& deadline)
{
    if (!waitUntil(socket, remainingMs(deadline), [socket] { return socket->bytesAvailable() >= 4; }))
        throwReadError(socket);
    char bytes[4];
    socket->read(bytes, 4);
    return qFromBigEndian<qint32>(bytes);
}

// The lines of one reply, taken from the socket in whatever pieces they arrive and split here,
// so a line costs what it holds (a readLine() per line would reserve a buffer each time).
class ReplyLines final {
public:
    ReplyLines(QTcpSocket* socket, const QDeadlineTimer& deadline) : m_socket(socket), m_deadline(deadline) {}

    // One line without its line feed and a carriage return before it.
    QString next()
    {
        qsizetype end;
        while ((end = m_buffer.indexOf('\n', m_pos)) < 0) {
            if (m_buffer.size() - m_pos > m_budget)
                failReply(m_socket, QStringLiteral("Die Antwort des Servers ist zu lang."));
            if (!waitUntil(m_socket, remainingMs(m_deadline), [this] { return m_socket->bytesAvailable() > 0; }))
                throwReadError(m_socket);
            // only what is there: read(n) reserves n bytes first
            m_buffer += m_socket->read(qMin(m_socket->bytesAvailable(), m_budget + 1));
        }
        const qsizetype length = end + 1 - m_pos;
        if (length > m_budget)
            failReply(m_socket, QStringLiteral("Die Antwort des Servers ist zu lang."));
        m_budget -= length;
        QByteArray line = m_buffer.mid(m_pos, end - m_pos);
        m_pos = end + 1;
        if (m_pos > 65536 && m_pos > m_buffer.size() / 2) {
            m_buffer.remove(0, m_pos);
            m_pos = 0;
        }
        if (line.endsWith('\r'))
            line.chop(1);
        return ServerText(line);
    }
    // More than the announced lines is no reply of this protocol either.
    void finish()
    {
        if (m_pos < m_buffer.size())
            failReply(m_socket, QStringLiteral("Die Antwort des Servers hat mehr Zeilen als angekündigt."));
    }

private:
    QTcpSocket* m_socket;
    QDeadlineTimer m_deadline;
    qint64 m_budget = kServerMaxReplyBytes;
    QByteArray m_buffer;
    qsizetype m_pos = 0;
};

// Hands the bytes to the socket and pushes them out; false when the link takes them no longer.
bool writeAllToServer(QTcpSocket* socket, const QByteArray& bytes)
{
    if (socket->write(bytes) != bytes.size())
        return false;
    socket->flush();
    return true;
}

}  // namespace

bool ConnectServer(QTcpSocket* client, const QString& host, QString* failure)
{
    if (client->state() == QAbstractSocket::ConnectedState)
        return true;
    const quint16 port = TCPPortEDB();
    client->abort();
    // IPv4, as the server expects; its datagrams come from the same address (see the shell's link).
    client->connectToHost(host, port, QIODevice::ReadWrite, QAbstractSocket::IPv4Protocol);
    const bool connected = waitUntil(client, kConnectTimeoutMs, [client] {
        return client->state() == QAbstractSocket::ConnectedState;
    });
    QString reason;
    if (connected) {
        // The server greets every new client with one line, which is of no use here.
        try {
            (void)ReadServerLine(client);
            return true;
        } catch (const VarodanError& e) {
            reason = e.message();
        }
    } else {
        reason = client->state() != QAbstractSocket::UnconnectedState ? QStringLiteral("Zeitüberschreitung")
                                                                        : client->errorString();
    }
    client->abort();
    if (failure)
        *failure = QStringLiteral("Verbindung zu ") + host + QStringLiteral(", Port ") + QString::number(port) +
                   QStringLiteral(" nicht möglich.") + QLatin1Char('\n') + reason;
    return false;
}

void DisconnectServer(QTcpSocket* client)
{
    if (client->state() == QAbstractSocket::UnconnectedState)
        return;
    client->disconnectFromHost();
    if (client->state() != QAbstractSocket::UnconnectedState &&
        !waitUntil(client, 1000, [client] { return client->state() == QAbstractSocket::UnconnectedState; }))
        client->abort();
}

void GetServerUserList(QTcpSocket* client, QStringList& list)
{
    list.clear();
    if (client->state() != QAbstractSocket::ConnectedState)
        return;
    if (!SendServerLine(client, QStringLiteral("GETUSERLIST ") + (UseTestDatDir() ? QLatin1Char('1') : QLatin1Char('0'))))
        throwReadError(client);
    // One deadline for the whole reply: a server that sends one line now and then cannot hold
    // the program (which takes no input meanwhile) any longer than that.
    QElapsedTimer started;
    started.start();
    QDeadlineTimer deadline(kServerReadTimeoutMs);
    const qint32 count = readInt32(client, deadline);
    if (count < 0 || count > kServerMaxReplyLines)
        failReply(client, QStringLiteral("Ungültige Antwort des Servers: %1 Zeilen.").arg(count));
    deadline = QDeadlineTimer(kServerReadTimeoutMs + qint64(count) * kServerLineAllowanceUs / 1000 - started.elapsed());
    ReplyLines reply(client, deadline);
    QStringList lines;
    for (qint32 i = 0; i < count; ++i)
        lines.append(reply.next());
    reply.finish();
    list = lines;
}

bool SendMsgList(QTcpSocket* client, const QStringList& lines)
{
    if (!client || client->state() != QAbstractSocket::ConnectedState)
        return false;
    QByteArray bytes = QByteArrayLiteral("MsgList\r\n");
    char count[4];
    qToBigEndian<qint32>(qint32(lines.size()), count);
    bytes.append(count, 4);
    for (const QString& line : lines)
        bytes += ServerLineBytes(line);
    return writeAllToServer(client, bytes);
}

QByteArray ServerLineBytes(const QString& line)
{
    // A line break inside a line would split it into two on the server.
    QString oneLine = line;
    oneLine.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    return oneLine.toLatin1() + "\r\n";
}

QString ServerText(const QByteArray& bytes) { return QString::fromLatin1(bytes); }

bool SendServerLine(QTcpSocket* client, const QString& line)
{
    if (!client || client->state() != QAbstractSocket::ConnectedState)
        return false;
    return writeAllToServer(client, ServerLineBytes(line));
}

QString ReadServerLine(QTcpSocket* client)
{
    const auto lineOrTooLong = [client] {
        return client->canReadLine() || client->bytesAvailable() > kServerMaxReplyBytes;
    };
    if (!waitUntil(client, kServerReadTimeoutMs, lineOrTooLong))
        throwReadError(client);
    if (!client->canReadLine())
        failReply(client, QStringLiteral("Die Antwort des Servers ist zu lang."));
    QByteArray line = client->readLine(kServerMaxReplyBytes + 1);
    if (!line.endsWith('\n'))
        failReply(client, QStringLiteral("Die Antwort des Servers ist zu lang."));
    line.chop(1);
    if (line.endsWith('\r'))
        line.chop(1);
    return ServerText(line);
}

bool IsIPAddress(const QString& text) { return CountChar(QLatin1Char('.'), text) >= 3 && IsNumberStr(text); }
