#pragma once

#include <QByteArray>
#include <QHash>
#include <QObject>
#include <QStringList>

class QTcpServer;
class QTcpSocket;

// Stand-in for the program's server on loopback: reads text lines and answers each with the
// bytes scripted for its command (the first word of the line). Lines without a script get no
// answer, so a test can wait into the client's time-out.
class FakeServer final : public QObject {
    Q_OBJECT
public:
    explicit FakeServer(QObject* parent = nullptr);
    ~FakeServer() override;

    bool listen();  // on 127.0.0.1, a free port
    quint16 port() const;
    void close();

    // Answers every line whose first word is command with reply (raw bytes).
    void setReply(const QString& command, const QByteArray& reply);
    void clearReplies() { m_replies.clear(); }

    // The lines received, without line ends, in order.
    QStringList receivedLines() const { return m_lines; }
    int connectionCount() const { return m_connections; }

    // The reply form of a list: 32-bit count in network byte order, then one line each.
    static QByteArray listReply(const QStringList& lines);
    static QByteArray listReply(qint32 count, const QStringList& lines);

private:
    void onNewConnection();
    void onReadyRead(QTcpSocket* socket);

    QTcpServer* m_server = nullptr;
    QHash<QString, QByteArray> m_replies;
    QStringList m_lines;
    int m_connections = 0;
};
