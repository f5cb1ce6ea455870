#include "FakeServer.h"

#include <QTcpServer>
#include <QTcpSocket>
#include <QtEndian>

FakeServer::FakeServer(QObject* parent) : QObject(parent), m_server(new QTcpServer(this))
{
    connect(m_server, &QTcpServer::newConnection, this, &FakeServer::onNewConnection);
}

FakeServer::~FakeServer() = default;

bool FakeServer::listen() { return m_server->listen(QHostAddress::LocalHost, 0); }

quint16 FakeServer::port() const { return m_server->serverPort(); }

void FakeServer::close() { m_server->close(); }

void FakeServer::setReply(const QString& command, const QByteArray& reply) { m_replies.insert(command, reply); }

QByteArray FakeServer::listReply(const QStringList& lines) { return listReply(qint32(lines.size()), lines); }

QByteArray FakeServer::listReply(qint32 count, const QStringList& lines)
{
    char head[4];
    qToBigEndian(count, head);
    QByteArray reply(head, 4);
    for (const QString& line : lines)
        reply += line.toUtf8() + "\r\n";
    return reply;
}

void FakeServer::onNewConnection()
{
    while (QTcpSocket* socket = m_server->nextPendingConnection()) {
        ++m_connections;
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { onReadyRead(socket); });
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    }
}

void FakeServer::onReadyRead(QTcpSocket* socket)
{
    while (socket->canReadLine()) {
        QByteArray line = socket->readLine();
        while (line.endsWith('\n') || line.endsWith('\r'))
            line.chop(1);
        const QString text = QString::fromUtf8(line);
        m_lines.append(text);
        const QString command = text.section(QLatin1Char(' '), 0, 0);
        const auto it = m_replies.constFind(command);
        if (it != m_replies.constEnd())
            socket->write(it.value());
    }
}
