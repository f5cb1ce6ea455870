#include "IniFile.h"
#include "ProxyWork.h"
#include "Schl.h"
#include "TestMain.h"

#include <QTest>

class TestProxyWork final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void cleanup();
    void proxyList_data();
    void proxyList();
    void environment_data();
    void environment();
    void systemTypeReadsEnvironment();
    void statusAndUse();
    void passwordStoredScrambled();
    void legacyClearPasswordIsRead();
    void missingKeysKeepValues();
};

void TestProxyWork::cleanup()
{
    for (const char* name : {"http_proxy", "https_proxy", "no_proxy", "HTTP_PROXY", "HTTPS_PROXY", "NO_PROXY"})
        qunsetenv(name);
}

void TestProxyWork::proxyList_data()
{
    QTest::addColumn<QString>("list");
    QTest::addColumn<QString>("server");
    QTest::addColumn<int>("port");
    QTest::newRow("host and port") << "proxy.local:8080" << "proxy.local" << 8080;
    QTest::newRow("per protocol") << "https=s.local:443;http=h.local:3128" << "h.local" << 3128;
    QTest::newRow("no http entry") << "https=s.local:443;ftp=f:21" << "https=s.local" << 0;
    QTest::newRow("no colon keeps values") << "proxy.local" << "old" << 1;
    // The colons of an IPv6 address are no port separator.
    QTest::newRow("IPv6") << "http=[fd00::1]:3128;https=[fd00::2]:443" << "fd00::1" << 3128;
    QTest::newRow("empty keeps values") << "" << "old" << 1;
}

void TestProxyWork::proxyList()
{
    QFETCH(QString, list);
    QFETCH(QString, server);
    QFETCH(int, port);
    TProxy p;
    p.ProxyServer = QStringLiteral("old");
    p.ProxyPort = 1;
    p.ReadFromProxyList(list, QStringLiteral("http"));
    QCOMPARE(p.ProxyServer, server);
    QCOMPARE(p.ProxyPort, port);
}

void TestProxyWork::environment_data()
{
    QTest::addColumn<QString>("http");
    QTest::addColumn<QString>("https");
    QTest::addColumn<QString>("noProxy");
    QTest::addColumn<QString>("expected");
    QTest::newRow("none") << "" << "" << "" << "";
    QTest::newRow("scheme, user info and path stripped")
        << "http://max:geheim@proxy.local:3128/" << "" << "" << "http=proxy.local:3128";
    QTest::newRow("both") << "h:1" << "https://s:2" << "localhost" << "http=h:1;https=s:2";
    QTest::newRow("no_proxy everything") << "h:1" << "" << "*" << "";
    QTest::newRow("IPv6") << "http://[fd00::1]:3128" << "" << "" << "http=[fd00::1]:3128";
}

void TestProxyWork::environment()
{
    QFETCH(QString, http);
    QFETCH(QString, https);
    QFETCH(QString, noProxy);
    QFETCH(QString, expected);
    qputenv("http_proxy", http.toUtf8());
    qputenv("https_proxy", https.toUtf8());
    qputenv("no_proxy", noProxy.toUtf8());
    QCOMPARE(TProxy::GetSystemProxyServer(), expected);
}

void TestProxyWork::systemTypeReadsEnvironment()
{
    qputenv("http_proxy", "http://u:p@sys.local:8080");
    TIniFile ini;
    ini.LoadFromString(QStringLiteral("[Proxy]\nUseProxy=1\nProxyServer=stored\nProxyPort=1\n"));
    TProxy p;
    p.ReadFromIni(ini);
    QCOMPARE(p.ProxyType, proxSystem);
    QCOMPARE(p.ProxyServer, QStringLiteral("sys.local"));
    QCOMPARE(p.ProxyPort, 8080);
}

void TestProxyWork::statusAndUse()
{
    TProxy p;
    QCOMPARE(p.ProxyStatus(), QStringLiteral("kein Proxy"));
    p.ProxyType = proxManuel;
    QCOMPARE(p.ProxyStatus(), QStringLiteral("manuelle Konfiguration"));
    QVERIFY(!p.UseProxy());  // no server
    p.ProxyServer = QStringLiteral("h");
    QVERIFY(p.UseProxy());
    p.ProxyType = proxSystem;
    QCOMPARE(p.ProxyStatus(), QStringLiteral("Systemeinstellungen verwenden"));
    p.ProxyType = proxNone;
    QVERIFY(!p.UseProxy());
}

void TestProxyWork::passwordStoredScrambled()
{
    TProxy p;
    p.ProxyType = proxManuel;
    p.ProxyServer = QStringLiteral("h");
    p.ProxyPort = 81;
    p.ProxyUsername = QStringLiteral("max");
    p.ProxyPassword = QStringLiteral("#geheim");
    TIniFile ini;
    p.WriteToIni(ini);
    const QString stored = ini.ReadString(QStringLiteral("Proxy"), QStringLiteral("ProxyPassword"), QString());
    QVERIFY(!stored.contains(QLatin1String("geheim")));
    QCOMPARE(stored, TSchlWork::EncodeSchl(QStringLiteral("#geheim")));

    TProxy r;
    r.ReadFromIni(ini);
    QCOMPARE(r.ProxyType, proxManuel);
    QCOMPARE(r.ProxyServer, QStringLiteral("h"));
    QCOMPARE(r.ProxyPort, 81);
    QCOMPARE(r.ProxyUsername, QStringLiteral("max"));
    QCOMPARE(r.ProxyPassword, QStringLiteral("#geheim"));
}

void TestProxyWork::legacyClearPasswordIsRead()
{
    // Only what the program wrote in code form is decoded; "#300" and "#065" it never writes.
    for (const QString& clear : {QStringLiteral("alt#1"), QStringLiteral("#300"), QStringLiteral("#065")}) {
        TIniFile ini;
        ini.LoadFromString(QStringLiteral("[Proxy]\nUseProxy=2\nProxyPassword=") + clear + QLatin1Char('\n'));
        TProxy p;
        p.ReadFromIni(ini);
        QCOMPARE(p.ProxyPassword, clear);
    }
}

void TestProxyWork::missingKeysKeepValues()
{
    TProxy p;
    p.ProxyType = proxManuel;
    p.ProxyServer = QStringLiteral("h");
    p.ProxyPassword = QStringLiteral("pw");
    TIniFile ini;
    ini.LoadFromString(QStringLiteral("[Proxy]\nUseProxy=7\n"));  // no type of that number
    p.ReadFromIni(ini);
    QCOMPARE(p.ProxyType, proxManuel);
    QCOMPARE(p.ProxyServer, QStringLiteral("h"));
    QCOMPARE(p.ProxyPassword, QStringLiteral("pw"));
}

VARODAN_TEST_GUILESS_MAIN(TestProxyWork)
#include "tst_ProxyWork.moc"
