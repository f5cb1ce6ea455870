#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

#include "VarodanError.h"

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

// A request ended by the user's cancel (or the thread's interruption), not by a failure.
class THttpCancelled final : public VarodanError {
public:
    using VarodanError::VarodanError;
};

// Synchronous HTTP client of the mobile service: every request waits in a local event loop.
// A connection failure, an HTTP error status, a deadline passed or an answer over the cap
// throws VarodanError, a cancel THttpCancelled; error texts never show the value of a "Pass"
// key. TLS certificates are verified. Plain http only to loopback unless AllowPlainHttp.
// On the GUI thread a request that takes longer than WaitDelayMs opens the application-modal
// wait window naming WaitText; its "Abbrechen" aborts the reply. The window keeps input away
// from the other windows, so the loop accepts user input. On another thread, an interruption
// requested of the thread aborts the reply.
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
    // What the wait window says runs; empty: a general text.
    QString WaitText;
    int WaitDelayMs = 300;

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
