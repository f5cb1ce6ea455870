#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPair>
#include <QString>

class QSslCertificate;
class QSslKey;
class QTcpServer;
class QTcpSocket;

// Stand-in for an HTTP/1.1 web service on loopback. Reads each request whole (head and a
// Content-Length body), records it raw and answers with the bytes scripted for its path (the
// script name at the end of the path), then closes the connection. Parts of an answer can be
// sent after delays, and an answer can end early, so a test can play a slow or broken peer.
class FakeHttpService final : public QObject {
    Q_OBJECT
public:
    explicit FakeHttpService(QObject* parent = nullptr);
    ~FakeHttpService() override;

    bool listen();  // on 127.0.0.1, a free port
    // The same over TLS with the given certificate and key; baseUrl() then gives "https://".
    bool listenTls(const QSslCertificate& cert, const QSslKey& key);
    quint16 port() const;
    QString baseUrl(const QString& path = QStringLiteral("/pellix/")) const;

    // Answers every request whose path ends with script; "" matches every other request.
    void setAnswer(const QString& script, const QByteArray& raw);
    // Sends the parts in turn, each after its delay (ms) from the one before, then closes.
    void setTimedAnswer(const QString& script, const QList<QPair<int, QByteArray>>& parts);

    void clearAnswers()
    {
        m_answers.clear();
        m_queued.clear();
    }
    // Answers the next request for script with raw once, before the answer set for it.
    void queueAnswer(const QString& script, const QByteArray& raw) { m_queued[script].append(raw); }

    // A complete answer with status, Content-Type and Content-Length.
    static QByteArray answer(const QByteArray& body, int status = 200,
                             const QByteArray& contentType = "text/html; charset=UTF-8");

    QList<QByteArray> requests() const { return m_requests; }  // head and body, raw
    // The request target of each request ("/pellix/x.php?a=b"), in order.
    QList<QByteArray> targets() const;
    QByteArray lastRequest() const { return m_requests.isEmpty() ? QByteArray() : m_requests.last(); }
    void clearRequests() { m_requests.clear(); }

private:
    void onNewConnection();
    void onReadyRead(QTcpSocket* socket);
    void respond(QTcpSocket* socket, const QByteArray& path);

    QTcpServer* m_server = nullptr;
    QHash<QTcpSocket*, QByteArray> m_buffers;
    QHash<QString, QList<QPair<int, QByteArray>>> m_answers;
    QHash<QString, QList<QByteArray>> m_queued;
    bool m_tls = false;
    QList<QByteArray> m_requests;
};
