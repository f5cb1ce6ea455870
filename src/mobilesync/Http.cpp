/*
 * Makes Qt's asynchronous requests blocking: the caller gets a decoded answer or an exception.
 * GetAnswer and PostAnswer each set up a Request, let prepare check the address and set the proxy,
 * start the transfer, and leave the reply to run. There a local event loop turns until the reply
 * finishes; a deadline, the size cap or a cancel notes its reason and aborts the reply, which
 * finishes it too. Only after the loop is the outcome judged, so the order of the checks there
 * decides which error the caller sees.
 */
#include "Http.h"

#include "Sprache.h"
#include "WaitDialog.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QHostAddress>
#include <QIODevice>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QThread>
#include <QTimer>
#include <QUrl>
#include <QVariant>

#include <algorithm>
#include <cstring>
#include <utility>

namespace {

// An absent or unknown character set falls back to Latin-1, which maps each byte to one character
// and so cannot fail.
QString decodeAnswer(const QByteArray& bytes, const QByteArray& contentType)
{
    // From text/html; charset="utf-8" this captures utf-8: the quotes are left out, and a
    // semicolon or blank ends the name.
    static const QRegularExpression re(QStringLiteral("charset\\s*=\\s*\"?([^\";\\s]+)"),
                                       QRegularExpression::CaseInsensitiveOption);
    const auto m = re.match(QString::fromLatin1(contentType));
    if (m.hasMatch()) {
        QStringDecoder dec(m.captured(1).toLatin1().constData());
        if (dec.isValid())
            return dec.decode(bytes);
    }
    return QString::fromLatin1(bytes);
}

QString httpText(int id, const QString& fallback)
{
    const TSprachStringsTxt* texts = SprachStrings();
    const QString s = texts ? texts->LoadStr(id) : QString();
    return s.isEmpty() ? fallback : s;
}

// A form's body that can be read once. The network layer sends a request again when the line
// closes before any answer; the service may have stored the first one, so a form would be
// stored twice. A body that cannot start over makes that a failure the caller sees instead.
class OneShotBody final : public QIODevice {
public:
    explicit OneShotBody(QByteArray data) : m_data(std::move(data)) { open(QIODevice::ReadOnly); }
    bool isSequential() const override { return true; }
    // The base class has a read buffer of its own; bytes moved there count in m_read but have not
    // reached the reader yet, so both parts are added.
    qint64 bytesAvailable() const override { return m_data.size() - m_read + QIODevice::bytesAvailable(); }
    // When the network layer wants to send again, this refusal ends the reply with an error that
    // run reports as a broken connection.
    bool reset() override { return false; }

protected:
    qint64 readData(char* data, qint64 maxSize) override
    {
        // On a sequential device 0 would mean that more may follow; -1 marks the end.
        if (m_read >= m_data.size())
            return -1;
        const qint64 n = std::min<qint64>(maxSize, m_data.size() - m_read);
        std::memcpy(data, m_data.constData() + m_read, size_t(n));
        m_read += n;
        return n;
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    QByteArray m_data;
    qint64 m_read = 0;
};

bool onGuiThread()
{
    const QCoreApplication* app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

}  // namespace

bool IsLoopbackHost(const QString& host)
{
    if (host.compare(QStringLiteral("localhost"), Qt::CaseInsensitive) == 0)
        return true;
    QHostAddress a;
    return a.setAddress(host) && a.isLoopback();
}

THttp::THttp(bool /*UseSSLDll*/) : m_nam(std::make_unique<QNetworkAccessManager>()) {}

// Defined here because the header only forward-declares QNetworkAccessManager, and unique_ptr
// needs the full type to delete it.
THttp::~THttp() = default;

// Works on any text that contains an address: ?Firma=a&Pass=x&Username=b becomes
// ?Firma=a&Pass=***&Username=b. The value ends at the next & or #, so such characters inside a
// password must arrive percent-encoded.
QString THttp::RedactUrl(const QString& address)
{
    static const QRegularExpression re(QStringLiteral("([?&]Pass=)[^&#]*"), QRegularExpression::CaseInsensitiveOption);
    QString s = address;
    return s.replace(re, QStringLiteral("\\1***"));
}

// One request from send to answer, under its deadlines and the answer cap.
class THttp::Request final {
public:
    Request(THttp& http, const QString& address) : m_http(http), m_address(address) {}

    // Must run before the transfer starts, since it sets the proxy on the shared manager. A
    // refused address throws here, before anything is sent.
    QNetworkRequest prepare()
    {
        const QUrl url(m_address, QUrl::StrictMode);
        const QString scheme = url.scheme().toLower();
        if (!url.isValid() || url.host().isEmpty() || (scheme != QLatin1String("https") && scheme != QLatin1String("http")))
            fail(QStringLiteral("Ungültige Adresse"));
        if (scheme == QLatin1String("http") && !m_http.AllowPlainHttp && !IsLoopbackHost(url.host()))
            fail(QStringLiteral("Unverschlüsselte Adresse abgelehnt"));
        // Set anew for each request, so changed proxy fields apply from the next one. NoProxy is
        // explicit because the manager would otherwise follow the application's default proxy.
        QNetworkProxy proxy(QNetworkProxy::NoProxy);
        if (!m_http.ProxyServer.isEmpty()) {
            proxy = QNetworkProxy(QNetworkProxy::HttpProxy, m_http.ProxyServer, quint16(m_http.ProxyPort));
            if (m_http.ProxyBasicAuthentication) {
                proxy.setUser(m_http.ProxyUserName);
                proxy.setPassword(m_http.ProxyPassword);
            }
        }
        m_http.m_nam->setProxy(proxy);
        QNetworkRequest req(url);
        // A redirect is not followed; its 3xx status comes back and run rejects it, so the query
        // with the account goes to no other address.
        req.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
        // Switches off Qt's own timeout; the two timers in run are the deadlines.
        req.setTransferTimeout(0);
        return req;
    }

    THttpAnswer run(QNetworkReply* reply)
    {
        // Declared first and so destroyed last: by then the loop is gone, and with it the
        // connections whose lambdas use the locals below. It also frees the reply on every throw.
        std::unique_ptr<QNetworkReply> owner(reply);
        QEventLoop loop;
        QTimer idle;
        QTimer total;
        QTimer interruption;
        idle.setSingleShot(true);
        total.setSingleShot(true);
        QString failure;
        bool cancelled = false;
        QByteArray body;
        // The first reason wins. It is stored before the abort, because aborting emits finished
        // and ends the loop.
        auto abortWith = [&](const QString& why) {
            if (failure.isEmpty())
                failure = why;
            reply->abort();
        };
        // A cancel after a deadline has already struck stays a timeout, and the caller gets the
        // ordinary error.
        auto cancel = [&] {
            if (failure.isEmpty())
                cancelled = true;
            abortWith(httpText(14170, QStringLiteral("Abgebrochen")));
        };
        QObject::connect(&idle, &QTimer::timeout, &loop, [&] { abortWith(QStringLiteral("Zeitüberschreitung: keine Daten")); });
        QObject::connect(&total, &QTimer::timeout, &loop, [&] { abortWith(QStringLiteral("Zeitüberschreitung")); });
        // Arriving data restarts the idle deadline but not the total one. The cap is checked while
        // receiving, so an endless answer cannot fill the memory.
        QObject::connect(reply, &QNetworkReply::readyRead, &loop, [&] {
            idle.start(m_http.IdleTimeoutMs);
            body += reply->readAll();
            if (body.size() > m_http.MaxAnswerBytes)
                abortWith(QStringLiteral("Antwort zu groß"));
        });
        // Refuses a declared oversize before its body is loaded. A missing length reads as 0 and
        // passes; the count in readyRead covers that case.
        QObject::connect(reply, &QNetworkReply::metaDataChanged, &loop, [&] {
            const qint64 len = reply->header(QNetworkRequest::ContentLengthHeader).toLongLong();
            if (len > m_http.MaxAnswerBytes)
                abortWith(QStringLiteral("Antwort zu groß"));
        });
        // Sending counts as activity too, otherwise a slow upload would hit the idle deadline.
        QObject::connect(reply, &QNetworkReply::uploadProgress, &loop, [&] { idle.start(m_http.IdleTimeoutMs); });
        QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
        // A run on a worker thread is stopped through the thread's interruption.
        const bool gui = onGuiThread();
        if (!gui) {
            QObject::connect(&interruption, &QTimer::timeout, &loop, [&] {
                if (QThread::currentThread()->isInterruptionRequested())
                    cancel();
            });
            // The interruption flag has no signal, so it is polled every 50 ms.
            interruption.start(50);
        }
        idle.start(m_http.IdleTimeoutMs);
        total.start(m_http.TotalTimeoutMs);
        TWaitDialog wait;
        // A reply that has already finished emits no further signal, so the loop must not be
        // entered for it.
        if (!reply->isFinished() && !(gui && WaitPresenter())) {
            loop.exec(QEventLoop::ExcludeUserInputEvents);
        } else if (!reply->isFinished()) {
            // A quick answer shows no window; until the window is up, input waits in the queue.
            QTimer delay;
            delay.setSingleShot(true);
            QObject::connect(&delay, &QTimer::timeout, &loop, &QEventLoop::quit);
            delay.start(std::max(0, m_http.WaitDelayMs));
            // Ends at the delay or at the finished reply, whichever comes first.
            loop.exec(QEventLoop::ExcludeUserInputEvents);
            if (!reply->isFinished()) {
                wait.SetProgressBar(false);
                wait.SetCancelButton(true);
                wait.SetOnCancel(cancel);
                wait.BeginWait(m_http.WaitText.isEmpty() ? httpText(14171, QStringLiteral("Der mobile Dienst wird abgefragt ..."))
                                                         : m_http.WaitText);
                // Asked again in case the reply ended while the window was opening. User input is
                // let in only with the window visible, so that its cancel button works.
                if (!reply->isFinished())
                    loop.exec(wait.Visible() ? QEventLoop::AllEvents : QEventLoop::ExcludeUserInputEvents);
                wait.EndWait();
            }
        }
        // Fetches what came after the last readyRead; an aborted reply is closed and is not read.
        if (reply->isOpen())
            body += reply->readAll();
        if (failure.isEmpty() && body.size() > m_http.MaxAnswerBytes)
            failure = QStringLiteral("Antwort zu groß");
        // Has to come before the failure check: a cancel fills failure as well and would otherwise
        // surface as a plain error.
        if (cancelled)
            throw THttpCancelled(QStringLiteral("%1: %2").arg(RedactUrl(m_address), failure));
        if (!failure.isEmpty())
            fail(failure);
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        // The head said yes, then the line closed inside the body: the answer is not to be read.
        // So did a line that closed before any answer (a form is not sent a second time), and
        // one that closed before the declared length came, which the network layer may let
        // pass as a whole answer. (A compressed answer's length is not that of its text.)
        const QVariant declared = reply->header(QNetworkRequest::ContentLengthHeader);
        const bool encoded = !reply->rawHeader("Content-Encoding").isEmpty() &&
                             reply->rawHeader("Content-Encoding").compare("identity", Qt::CaseInsensitive) != 0;
        // Example: status 200, declared length 500, 320 bytes received and no encoding: cut.
        const bool cut = (status == 0 && (reply->error() == QNetworkReply::RemoteHostClosedError ||
                                          reply->error() == QNetworkReply::ContentReSendError)) ||
                         (status >= 200 && status < 300 && declared.isValid() && !encoded && body.size() < declared.toLongLong());
        if ((reply->error() != QNetworkReply::NoError && status >= 200 && status < 300) || cut)
            fail(QStringLiteral("Die Verbindung brach ab, bevor die Antwort vollständig war. Es ist nichts verloren gegangen; "
                                "der Vorgang kann wiederholt werden."));
        // A 404 gives "HTTP-Status 404", and a 302 is refused here even without a Qt error. Status
        // 0 means that no HTTP answer came, so Qt's text is used.
        if (reply->error() != QNetworkReply::NoError || status < 200 || status >= 300) {
            QString why = status ? QStringLiteral("HTTP-Status %1").arg(status) : reply->errorString();
            // Qt's error text may quote the address.
            if (!status)
                why = RedactUrl(why);
            fail(why);
        }
        THttpAnswer a;
        a.Bytes = body;
        a.Text = decodeAnswer(body, reply->header(QNetworkRequest::ContentTypeHeader).toByteArray());
        return a;
    }

    [[noreturn]] void fail(const QString& why) const
    {
        throw VarodanError(QStringLiteral("%1: %2").arg(RedactUrl(m_address), why));
    }

private:
    THttp& m_http;
    QString m_address;
};

THttpAnswer THttp::GetAnswer(const QString& address)
{
    Request r(*this, address);
    const QNetworkRequest req = r.prepare();
    return r.run(m_nam->get(req));
}

// The whole body is built in memory first, since both the boundary check and the declared length
// need it complete.
THttpAnswer THttp::PostAnswer(const QString& address, const THttpForm& form)
{
    Request r(*this, address);
    QNetworkRequest req = r.prepare();
    // a boundary that no value holds
    QByteArray boundary;
    // Compares the UTF-8 bytes, as they are written to the body; a value holding the boundary
    // would end its part early.
    const auto clashes = [&] {
        return std::any_of(form.cbegin(), form.cend(), [&](const QPair<QString, QString>& f) {
            return f.first.toUtf8().contains(boundary) || f.second.toUtf8().contains(boundary);
        });
    };
    do {
        boundary = "varodan_" + QByteArray::number(QRandomGenerator::global()->generate64(), 36) +
                   QByteArray::number(QRandomGenerator::global()->generate64(), 36);
    } while (clashes());
    QByteArray body;
    for (const auto& field : form) {
        QString name = field.first;
        // A quote would end the name attribute. Values need no escaping, as only the boundary ends
        // them.
        name.replace(QLatin1Char('"'), QStringLiteral("%22"));
        body += "--" + boundary + "\r\nContent-Disposition: form-data; name=\"" + name.toUtf8() + "\"\r\n\r\n" +
                field.second.toUtf8() + "\r\n";
    }
    body += "--" + boundary + "--\r\n";
    req.setHeader(QNetworkRequest::ContentTypeHeader, QByteArray("multipart/form-data; boundary=\"" + boundary + "\""));
    // A sequential device cannot tell its size, so the length is declared here, before the body is
    // moved away below.
    req.setHeader(QNetworkRequest::ContentLengthHeader, body.size());
    // streamed from the body itself, so that the network layer cannot send it a second time
    req.setAttribute(QNetworkRequest::DoNotBufferUploadDataAttribute, true);
    auto* device = new OneShotBody(std::move(body));
    QNetworkReply* reply = m_nam->post(req, device);
    // The device must live as long as the upload; as a child it is deleted together with the reply
    // that run owns.
    device->setParent(reply);
    return r.run(reply);
}
