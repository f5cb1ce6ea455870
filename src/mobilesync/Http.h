#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

#include <memory>

class QNetworkAccessManager;

// "localhost" or a loopback address.
bool IsLoopbackHost(const QString& host);

// One text field of a multipart form, in order.
using THttpForm = QList<QPair<QString, QString>>;

// The answer of a request: the raw bytes and the content decoded in the declared character set
// (one byte per character when none is declared).
struct THttpAnswer {
    QByteArray Bytes;
    QString Text;
};

// Synchronous HTTP client of the mobile service: every request waits in a local event loop.
// A connection failure, an HTTP error status, a deadline passed or an answer over the cap
// throws VarodanError; error texts never show the value of a "Pass" key. TLS certificates are
// verified. Plain http only to loopback unless AllowPlainHttp.
class THttp final {
public:
    explicit THttp(bool UseSSLDll = false);
    ~THttp();
    THttp(const THttp&) = delete;
    THttp& operator=(const THttp&) = delete;

    QString ProxyServer;
    int ProxyPort = 0;
    QString ProxyUserName;
    QString ProxyPassword;
    bool ProxyBasicAuthentication = false;
    bool AllowPlainHttp = false;

    // Deadlines: without data, and for the whole request (ms).
    int IdleTimeoutMs = 30000;
    int TotalTimeoutMs = 120000;
    qint64 MaxAnswerBytes = 32 * 1024 * 1024;

    QString Get(const QString& address) { return GetAnswer(address).Text; }
    QString Post(const QString& address, const THttpForm& form) { return PostAnswer(address, form).Text; }
    THttpAnswer GetAnswer(const QString& address);
    THttpAnswer PostAnswer(const QString& address, const THttpForm& form);

    // The address with the value of every "Pass" query key replaced by "***".
    static QString RedactUrl(const QString& address);

private:
    class Request;
    std::unique_ptr<QNetworkAccessManager> m_nam;
};
