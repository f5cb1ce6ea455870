/*
 * Plays a web server inside the test's own event loop. Each accepted socket has a buffer in
 * m_buffers that grows until a head and its whole body are there; the request is then recorded,
 * and an answer is chosen by the end of its path and written by timers, the last of which closes
 * the connection. A test calls either listen() or listenTls() first, since the port and the base
 * URL are only known after that. Nothing is answered unless the event loop runs.
 */
#include "FakeHttpService.h"

#include <QHostAddress>
#include <QPointer>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslServer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

FakeHttpService::FakeHttpService(QObject* parent) : QObject(parent), m_server(new QTcpServer(this))
{
    connect(m_server, &QTcpServer::newConnection, this, &FakeHttpService::onNewConnection);
}

FakeHttpService::~FakeHttpService() = default;

bool FakeHttpService::listen() { return m_server->listen(QHostAddress(QHostAddress::LocalHost), 0); }

bool FakeHttpService::listenTls(const QSslCertificate& cert, const QSslKey& key)
{
    auto* server = new QSslServer(this);
    QSslConfiguration conf = QSslConfiguration::defaultConfiguration();
    conf.setLocalCertificate(cert);
    conf.setPrivateKey(key);
    server->setSslConfiguration(conf);
    // The plain server goes away together with its newConnection connection, so the new one needs
    // its own.
    delete m_server;
    m_server = server;
    m_tls = true;
    // Not newConnection: over TLS a socket joins the pending queue only after its handshake, and
    // this signal is sent when it is there to be fetched.
    connect(m_server, &QTcpServer::pendingConnectionAvailable, this, &FakeHttpService::onNewConnection);
    return listen();
}

quint16 FakeHttpService::port() const { return m_server->serverPort(); }

QString FakeHttpService::baseUrl(const QString& path) const
{
    // path is filled in last, so a percent sequence in it, such as %20, is not taken for a place
    // marker.
    return QStringLiteral("%1://127.0.0.1:%2%3").arg(m_tls ? QStringLiteral("https") : QStringLiteral("http")).arg(port()).arg(path);
}

void FakeHttpService::setAnswer(const QString& script, const QByteArray& raw)
{
    m_answers.insert(script, {{0, raw}});
}

void FakeHttpService::setTimedAnswer(const QString& script, const QList<QPair<int, QByteArray>>& parts)
{
    m_answers.insert(script, parts);
}

QByteArray FakeHttpService::answer(const QByteArray& body, int status, const QByteArray& contentType)
{
    QByteArray head = "HTTP/1.1 " + QByteArray::number(status) + (status == 200 ? " OK" : " Error") + "\r\n";
    if (!contentType.isEmpty())
        head += "Content-Type: " + contentType + "\r\n";
    head += "Content-Length: " + QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n";
    return head + body;
}

QList<QByteArray> FakeHttpService::targets() const
{
    QList<QByteArray> t;
    for (const QByteArray& r : m_requests) {
        const QByteArray line = r.left(r.indexOf("\r\n"));
        const QList<QByteArray> words = line.split(' ');
        // A malformed first line gives an empty entry, so the positions still match those in
        // requests().
        t << (words.size() > 1 ? words.at(1) : QByteArray());
    }
    return t;
}

void FakeHttpService::onNewConnection()
{
    // One signal may stand for several waiting connections, so the queue is emptied each time.
    while (QTcpSocket* s = m_server->nextPendingConnection()) {
        s->setParent(this);
        connect(s, &QTcpSocket::readyRead, this, [this, s] { onReadyRead(s); });
        connect(s, &QTcpSocket::disconnected, this, [this, s] {
            m_buffers.remove(s);
            s->deleteLater();
        });
    }
}

void FakeHttpService::onReadyRead(QTcpSocket* socket)
{
    // buf refers into m_buffers, so no entry may be added to the hash while it is in use.
    QByteArray& buf = m_buffers[socket];
    buf += socket->readAll();
    const qsizetype headEnd = buf.indexOf("\r\n\r\n");
    if (headEnd < 0)
        return;
    const QByteArray head = buf.left(headEnd);
    qsizetype length = 0;
    for (const QByteArray& line : head.split('\n')) {
        const QByteArray l = line.trimmed();
        if (l.toLower().startsWith("content-length:"))
            length = l.mid(15).trimmed().toLongLong();
        // Some clients hold the body back until they get this interim answer. It is sent only
        // while the buffer ends exactly with the head, so not once body bytes have come.
        if (l.toLower().startsWith("expect: 100-continue") && buf.size() == headEnd + 4)
            socket->write("HTTP/1.1 100 Continue\r\n\r\n");
    }
    // With headEnd 120 and a length of 10 the request is whole at 134 bytes; until then the next
    // readyRead continues. Without a Content-Length the head alone is enough.
    if (buf.size() < headEnd + 4 + length)
        return;
    const QByteArray request = buf.left(headEnd + 4 + length);
    buf.clear();
    m_requests << request;
    QByteArray target = request.left(request.indexOf("\r\n")).split(' ').value(1);
    respond(socket, target.left(target.indexOf('?') < 0 ? target.size() : target.indexOf('?')));
}

void FakeHttpService::respond(QTcpSocket* socket, const QByteArray& path)
{
    // Later matches replace earlier ones: the answer for the empty script, then a script the path
    // ends with, then a queued answer. QHash has no fixed order, so scripts set together should
    // not both fit the same path.
    QList<QPair<int, QByteArray>> parts = m_answers.value(QString());
    for (auto it = m_answers.cbegin(); it != m_answers.cend(); ++it)
        if (!it.key().isEmpty() && QString::fromUtf8(path).endsWith(it.key()))
            parts = it.value();
    for (auto it = m_queued.begin(); it != m_queued.end(); ++it)
        if (!it.value().isEmpty() && QString::fromUtf8(path).endsWith(it.key())) {
            parts = {{0, it.value().takeFirst()}};
            break;
        }
    if (parts.isEmpty())
        parts = {{0, answer("not found", 404)}};
    // The client may leave before a timer fires; the pointer is then null and the part is dropped.
    QPointer<QTcpSocket> s(socket);
    int at = 0;
    for (int i = 0; i < parts.size(); ++i) {
        // All timers start now, so the delays are added up: 100, 200 and 50 send at 100, 300 and
        // 350 ms.
        at += parts.at(i).first;
        const QByteArray bytes = parts.at(i).second;
        const bool last = i == parts.size() - 1;
        QTimer::singleShot(at, this, [s, bytes, last] {
            if (!s)
                return;
            s->write(bytes);
            if (last)
                s->disconnectFromHost();
        });
    }
}
