// The HTTP client of the mobile service against a loopback fake: decoding, multipart forms,
// broken and slow peers, deadlines, the answer cap and the address rules.
#include "FakeHttpService.h"
#include "Http.h"
#include "SelfSignedCert.h"
#include "TestMain.h"
#include "VarodanError.h"

#include <QElapsedTimer>
#include <QSslCertificate>
#include <QSslKey>
#include <QSslSocket>
#include <QTest>

#include <optional>

using HttpParts = QList<QPair<int, QByteArray>>;

namespace {

// The failure of a GET, or of a POST with the form.
QString httpFailureOf(THttp& http, const QString& url, const std::optional<THttpForm>& form = std::nullopt)
{
    // An empty result means that the call succeeded. Callers check for that first, since
    // contains() with an empty text is true for any message. Only VarodanError is caught; another
    // exception leaves the case.
    try {
        if (form)
            http.Post(url, *form);
        else
            http.Get(url);
    } catch (const VarodanError& e) {
        return e.message();
    }
    return {};
}

}  // namespace

// A case tells the fake what to send for a script name, sets the limits of its own THttp and makes
// one call. Failures come back as text through httpFailureOf, and m_fake shows what really went
// over the line. The fake serves all cases and init clears only its requests, not its answers, so
// a case sets the answer for its script itself or uses a name of its own.
class TestHttp final : public QObject {
    Q_OBJECT
    FakeHttpService m_fake;

private Q_SLOTS:
    void initTestCase() { QVERIFY(m_fake.listen()); }
    void init() { m_fake.clearRequests(); }

    void decodesDeclaredCharset_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QByteArray>("contentType");
        QTest::addColumn<QString>("text");
        QTest::newRow("utf-8") << QByteArray("Gr\xc3\xbc\xc3\x9f") << QByteArray("text/html; charset=UTF-8") << QStringLiteral("Grüß");
        // Byte 80 is the euro sign only in windows-1252; read as Latin-1 it would be a control
        // character, so this row tells the two apart.
        QTest::newRow("windows-1252") << QByteArray("\x80 \xe4") << QByteArray("text/plain; charset=windows-1252") << QStringLiteral("€ ä");
        QTest::newRow("quoted charset") << QByteArray("\xc3\xa4") << QByteArray("text/plain; charset=\"utf-8\"") << QStringLiteral("ä");
        // Each byte becomes the character with the same number, EF to U+00EF. The UTF-8 byte order
        // mark is therefore neither recognised nor dropped.
        QTest::newRow("none: one byte per character") << QByteArray("\xef\xbb\xbfOK") << QByteArray("text/plain")
                                                      << QStringLiteral("\u00ef\u00bb\u00bfOK");
        // An unknown name is no failure: the bytes are read as if no charset had been declared.
        QTest::newRow("unknown charset") << QByteArray("\xe4") << QByteArray("text/plain; charset=x-nonsense") << QStringLiteral("\u00e4");
    }
    void decodesDeclaredCharset()
    {
        QFETCH(QByteArray, body);
        QFETCH(QByteArray, contentType);
        QFETCH(QString, text);
        m_fake.setAnswer(QStringLiteral("a.php"), FakeHttpService::answer(body, 200, contentType));
        THttp http;
        const THttpAnswer a = http.GetAnswer(m_fake.baseUrl() + QStringLiteral("a.php?x=1"));
        QCOMPARE(a.Text, text);
        // The undecoded bytes stay available beside the text, whatever charset was used.
        QCOMPARE(a.Bytes, body);
        QCOMPARE(m_fake.targets(), QList<QByteArray>{"/pellix/a.php?x=1"});
    }

    void postSendsMultipartFieldsInOrder()
    {
        m_fake.setAnswer(QStringLiteral("up.php"), FakeHttpService::answer("ID=7"));
        THttp http;
        const THttpForm form{{QStringLiteral("ID"), QStringLiteral("-1")},
                             {QStringLiteral("Bemerk"), QStringLiteral("Zeile 1\r\nZeile 2 äß")},
                             {QStringLiteral("Params"), QString()}};
        QCOMPARE(http.Post(m_fake.baseUrl() + QStringLiteral("up.php"), form), QStringLiteral("ID=7"));
        const QByteArray raw = m_fake.lastRequest();
        QVERIFY(raw.startsWith("POST /pellix/up.php HTTP/1.1\r\n"));
        QVERIFY(raw.contains("multipart/form-data"));
        // Each pattern spans the end of the part's header, the blank line, the value and its line
        // end, so it also shows that nothing follows the name in the header.
        const qsizetype id = raw.indexOf("name=\"ID\"\r\n\r\n-1\r\n");
        // The value travels as UTF-8, and its own line break arrives unchanged.
        const qsizetype bemerk = raw.indexOf("name=\"Bemerk\"\r\n\r\nZeile 1\r\nZeile 2 \xc3\xa4\xc3\x9f\r\n");
        // An empty field is still sent: blank line, no value, line end.
        const qsizetype params = raw.indexOf("name=\"Params\"\r\n\r\n\r\n");
        // indexOf gives -1 for a missing field. This check catches a missing ID, and the two
        // comparisons below catch the other fields being absent as well as out of order.
        QVERIFY(id > 0);
        QVERIFY(bemerk > id);
        QVERIFY(params > bemerk);
    }

    // A line that closes before the answer fails the form at once: sent again, the service
    // could store it twice. The form's fields arrive as they were sent.
    void postGoesOnceWhenTheLineCloses()
    {
        // Three closed lines are queued although one is expected to be used, so a client that
        // tried again would meet the same fault and show up in the request count.
        for (int i = 0; i < 3; ++i)
            m_fake.queueAnswer(QStringLiteral("up.php"), QByteArray());
        THttp http;
        const THttpForm form{{QStringLiteral("ID"), QStringLiteral("-1")}, {QStringLiteral("Bemerk"), QStringLiteral("Mittag")}};
        const QString msg = httpFailureOf(http, m_fake.baseUrl() + QStringLiteral("up.php?Pass=geheim"), form);
        QVERIFY2(msg.contains(QStringLiteral("Die Verbindung brach ab, bevor die Antwort vollständig war. Es ist nichts verloren")),
                 qPrintable(msg));
        QCOMPARE(m_fake.requests().size(), 1);
        // The trailing "--" opens the boundary after the last field, so the value arrived
        // complete.
        QVERIFY2(m_fake.lastRequest().contains("name=\"Bemerk\"\r\n\r\nMittag\r\n--"), m_fake.lastRequest().constData());
    }

    // Each broken or slow peer fails, and quickly: the short deadlines are what stop it.
    void brokenPeersFail_data()
    {
        QTest::addColumn<HttpParts>("parts");
        QTest::addColumn<QString>("why");
        // The head promises 100 bytes and the rows using it send fewer, so the answer stays
        // incomplete.
        const QByteArray head = "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nContent-Length: 100\r\n\r\n";
        // the head's status is no answer: the line broke off, which the message says
        QTest::newRow("drop mid-body") << HttpParts{{0, head + "only part"}}
                                       << QStringLiteral("Die Verbindung brach ab, bevor die Antwort vollständig war. Es ist nichts verloren");
        QTest::newRow("drop after the head") << HttpParts{{0, head}, {50, QByteArray()}}
                                             << QStringLiteral("Die Verbindung brach ab, bevor die Antwort vollständig war");
        // The empty text is contained in any message: this row asks only for a failure, not for a
        // certain reason.
        QTest::newRow("garbage") << HttpParts{{0, "\x01\x02 no http at all\r\n\r\n"}} << QString();
        // without the idle and the total deadline these peers would hold the call for a minute
        QTest::newRow("silent peer") << HttpParts{{0, head}, {60000, "x"}} << QStringLiteral("keine Daten");
        // One byte every 100 ms keeps within the idle limit of 600 ms, and 900 declared bytes stay
        // under the cap of 1000. 600 bytes would take a minute, so only the total limit of 1500 ms
        // can end this call.
        HttpParts drip{{0, "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nContent-Length: 900\r\n\r\n"}};
        for (int i = 0; i < 600; ++i)
            drip.append({100, "x"});
        QTest::newRow("slow drip past the deadline") << drip << QStringLiteral("Zeitüberschreitung");
        QTest::newRow("500 page") << HttpParts{{0, FakeHttpService::answer("<br>Fatal error", 500)}}
                                  << QStringLiteral("HTTP-Status 500");
        QTest::newRow("404") << HttpParts{{0, FakeHttpService::answer("nope", 404)}}
                             << QStringLiteral("HTTP-Status 404");
        // The client does not follow the redirect but reports the status itself.
        QTest::newRow("redirect") << HttpParts{
            {0, "HTTP/1.1 302 Found\r\nLocation: http://127.0.0.1:1/\r\nContent-Length: 0\r\n\r\n"}}
                                  << QStringLiteral("HTTP-Status 302");
        // Only three bytes are sent, so the refusal must come from the declared length and not
        // from counting the body.
        QTest::newRow("declared oversize") << HttpParts{
            {0, "HTTP/1.1 200 OK\r\nContent-Length: 999999999\r\n\r\nabc"}} << QStringLiteral("zu groß");
        // Without a declared length the cap of 1000 has to act on the bytes as they come in, here
        // 5000.
        QTest::newRow("oversize without length") << HttpParts{
            {0, "HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n" + QByteArray(5000, 'x')}} << QStringLiteral("zu groß");
    }
    void brokenPeersFail()
    {
        QFETCH(HttpParts, parts);
        QFETCH(QString, why);
        m_fake.setTimedAnswer(QStringLiteral("b.php"), parts);
        THttp http;
        http.IdleTimeoutMs = 600;
        http.TotalTimeoutMs = 1500;
        http.MaxAnswerBytes = 1000;
        QElapsedTimer t;
        t.start();
        const QString msg = httpFailureOf(http, m_fake.baseUrl() + QStringLiteral("b.php?Firma=F&Pass=geheim&Username=U"));
        QVERIFY2(!msg.isEmpty(), "no failure");
        QVERIFY2(msg.contains(why), qPrintable(msg));
        // A head with status 200 did arrive in several rows, but naming it as the reason would
        // mislead.
        QVERIFY2(!msg.contains(QStringLiteral("HTTP-Status 200")), qPrintable(msg));
        QVERIFY2(!msg.contains(QStringLiteral("geheim")), qPrintable(msg));
        // The message does quote the address, with the password value masked.
        QVERIFY(msg.contains(QStringLiteral("Pass=***")));
        // Far above the 1.5 s limit to allow for a slow machine, yet far below the minute the slow
        // peers would take.
        QVERIFY2(t.elapsed() < 20000, qPrintable(QString::number(t.elapsed())));
    }

    void refusesAddressesWithoutRequest_data()
    {
        QTest::addColumn<QString>("url");
        QTest::newRow("plain http to another host") << QStringLiteral("http://192.0.2.1/pellix/x.php?Pass=geheim");
        QTest::newRow("no scheme") << QStringLiteral("127.0.0.1/x.php");
        QTest::newRow("ftp") << QStringLiteral("ftp://127.0.0.1/x.php");
    }
    void refusesAddressesWithoutRequest()
    {
        QFETCH(QString, url);
        THttp http;
        const QString msg = httpFailureOf(http, url);
        QVERIFY(!msg.isEmpty());
        QVERIFY(!msg.contains(QStringLiteral("geheim")));
        QVERIFY(m_fake.requests().isEmpty());
    }

    void connectionRefusedFails()
    {
        THttp http;
        http.IdleTimeoutMs = 2000;
        // Port 1 normally has no listener, so the connection is refused at once.
        const QString msg = httpFailureOf(http, QStringLiteral("http://127.0.0.1:1/x.php?Pass=geheim"));
        QVERIFY(!msg.isEmpty());
        QVERIFY(!msg.contains(QStringLiteral("geheim")));
    }

    void selfSignedCertificateIsRefused()
    {
        if (!QSslSocket::supportsSsl())
            QSKIP("no TLS backend");
        // A second fake is needed because m_fake speaks plain http.
        FakeHttpService tls;
        QVERIFY(tls.listenTls(QSslCertificate(QByteArray(kSelfSignedCertPem)),
                              QSslKey(QByteArray(kSelfSignedKeyPem), QSsl::Ec)));
        tls.setAnswer(QString(), FakeHttpService::answer("OK"));
        THttp http;
        http.IdleTimeoutMs = 3000;
        const QString url = tls.baseUrl() + QStringLiteral("checklogin.php?Firma=F&Pass=geheim");
        // Without this check a fake that fell back to plain http would leave the certificate
        // untested.
        QVERIFY(url.startsWith(QStringLiteral("https://127.0.0.1:")));
        const QString msg = httpFailureOf(http, url);
        QVERIFY2(!msg.isEmpty(), "an unverified peer was accepted");
        QVERIFY(!msg.contains(QStringLiteral("geheim")));
        // The refusal comes during the handshake, before the address with the password is sent.
        QVERIFY(tls.requests().isEmpty());
    }

    // The proxy gets the absolute address and, after its challenge, the credentials.
    void sendsThroughProxyWithCredentials()
    {
        // Port 9 is not the fake's own, so an "OK" can only have come by way of the proxy.
        const QByteArray target = "http://127.0.0.1:9/pellix/p.php?Firma=F";
        // The queued answer is used up once, then the one set below applies: the first request
        // meets the challenge, the repeated one gets "OK".
        m_fake.queueAnswer(QStringLiteral("p.php"),
                           "HTTP/1.1 407 Proxy Authentication Required\r\nProxy-Authenticate: Basic realm=\"p\"\r\n"
                           "Content-Length: 0\r\nConnection: close\r\n\r\n");
        m_fake.setAnswer(QStringLiteral("p.php"), FakeHttpService::answer("OK"));
        THttp http;
        http.ProxyServer = QStringLiteral("127.0.0.1");
        http.ProxyPort = m_fake.port();
        http.ProxyUserName = QStringLiteral("proxyuser");
        http.ProxyPassword = QStringLiteral("proxypass");
        http.ProxyBasicAuthentication = true;
        QCOMPARE(http.Get(QString::fromLatin1(target)), QStringLiteral("OK"));
        // last() must not be called on an empty list, so this check comes first.
        QVERIFY(!m_fake.targets().isEmpty());
        QCOMPARE(m_fake.targets().last(), target);
        // Basic authentication sends user and password joined by a colon in Base64.
        const QByteArray auth = QByteArray("Proxy-Authorization: Basic ") + QByteArray("proxyuser:proxypass").toBase64();
        QVERIFY2(m_fake.lastRequest().contains(auth),
                 m_fake.lastRequest().constData());
    }

    void redactUrl_data()
    {
        QTest::addColumn<QString>("in");
        QTest::addColumn<QString>("out");
        // The value ends at the next "&"; the encoded %26 inside it does not end it, so nothing of
        // "a%26b" is left over.
        QTest::newRow("middle") << "https://h/x.php?Firma=F&Pass=a%26b&Username=U" << "https://h/x.php?Firma=F&Pass=***&Username=U";
        QTest::newRow("first") << "https://h/x.php?Pass=x&Ma=U" << "https://h/x.php?Pass=***&Ma=U";
        // An empty value is masked too, so the result does not tell that it was empty.
        QTest::newRow("last") << "https://h/x.php?Firma=F&Pass=" << "https://h/x.php?Firma=F&Pass=***";
        // The key must be exactly "Pass"; a longer one that begins with it is left as it is.
        QTest::newRow("other key kept") << "https://h/x.php?Passwort=1" << "https://h/x.php?Passwort=1";
    }
    void redactUrl()
    {
        QFETCH(QString, in);
        QFETCH(QString, out);
        QCOMPARE(THttp::RedactUrl(in), out);
    }
};

VARODAN_TEST_GUILESS_MAIN(TestHttp)
#include "tst_Http.moc"
