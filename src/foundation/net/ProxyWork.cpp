#include "ProxyWork.h"

#include "IniFile.h"
#include "Schl.h"

namespace {

const QString kProxy = QStringLiteral("Proxy");

// "http://user:secret@host:3128/" -> "host:3128"
QString stripProxyUrl(QString value)
{
    value = value.trimmed();
    const qsizetype scheme = value.indexOf(QLatin1String("://"));
    if (scheme >= 0)
        value = value.mid(scheme + 3);
    const qsizetype slash = value.indexOf(QLatin1Char('/'));
    if (slash >= 0)
        value.truncate(slash);
    const qsizetype at = value.lastIndexOf(QLatin1Char('@'));
    if (at >= 0)
        value = value.mid(at + 1);
    return value;
}

QString environmentValue(const char* lower, const char* upper)
{
    QString value = qEnvironmentVariable(lower);
    if (value.isEmpty())
        value = qEnvironmentVariable(upper);
    return value;
}

}  // namespace

QString TProxy::ProxyStatus() const
{
    switch (ProxyType) {
    case proxSystem:
        return QStringLiteral("Systemeinstellungen verwenden");
    case proxManuel:
        return QStringLiteral("manuelle Konfiguration");
    case proxNone:
        break;
    }
    return QStringLiteral("kein Proxy");
}

void TProxy::ReadFromIni(const TIniFile& ini)
{
    const int type = ini.ReadInteger(kProxy, QStringLiteral("UseProxy"), ProxyType);
    if (type >= proxNone && type <= proxManuel)
        ProxyType = TProxyType(type);
    if (ProxyType == proxSystem) {
        ReadFromSystem(QStringLiteral("http"));
    } else {
        ProxyServer = ini.ReadString(kProxy, QStringLiteral("ProxyServer"), ProxyServer);
        ProxyPort = ini.ReadInteger(kProxy, QStringLiteral("ProxyPort"), ProxyPort);
    }
    ProxyUsername = ini.ReadString(kProxy, QStringLiteral("ProxyUsername"), ProxyUsername);
    if (ini.ValueExists(kProxy, QStringLiteral("ProxyPassword"))) {
        const QString stored = ini.ReadString(kProxy, QStringLiteral("ProxyPassword"), QString());
        // Older versions wrote it in clear; a clear password may look like code text ("#300").
        ProxyPassword = TSchlWork::IsSchlCode(stored) ? TSchlWork::DecodeSchl(stored) : stored;
    }
}

void TProxy::WriteToIni(TIniFile& ini) const
{
    ini.WriteInteger(kProxy, QStringLiteral("UseProxy"), ProxyType);
    ini.WriteString(kProxy, QStringLiteral("ProxyServer"), ProxyServer);
    ini.WriteInteger(kProxy, QStringLiteral("ProxyPort"), ProxyPort);
    ini.WriteString(kProxy, QStringLiteral("ProxyUsername"), ProxyUsername);
    ini.WriteString(kProxy, QStringLiteral("ProxyPassword"),
                    ProxyPassword.isEmpty() ? QString() : TSchlWork::EncodeSchl(ProxyPassword));
}

void TProxy::ReadFromSystem(const QString& protocol) { ReadFromProxyList(GetSystemProxyServer(), protocol); }

void TProxy::ReadFromProxyList(QString list, const QString& protocol)
{
    if (list.isEmpty())
        return;
    const QString entry = protocol + QLatin1Char('=');
    const qsizetype p = list.indexOf(entry, 0, Qt::CaseInsensitive);
    if (p >= 0) {
        list = list.mid(p + entry.size());
        const qsizetype semicolon = list.indexOf(QLatin1Char(';'));
        if (semicolon >= 0)
            list.truncate(semicolon);
    }
    // An IPv6 address stands in brackets ("[fd00::1]:3128"); its colons are no port separator.
    const qsizetype close = list.startsWith(QLatin1Char('[')) ? list.indexOf(QLatin1Char(']')) : -1;
    const qsizetype colon = list.indexOf(QLatin1Char(':'), close < 0 ? 0 : close);
    if (colon < 0)
        return;
    ProxyServer = close < 0 ? list.left(colon) : list.mid(1, close - 1);
    bool ok = false;
    const int port = list.mid(colon + 1).toInt(&ok);
    ProxyPort = ok ? port : 0;
}

QString TProxy::GetSystemProxyServer()
{
    if (environmentValue("no_proxy", "NO_PROXY").trimmed() == QLatin1String("*"))
        return QString();
    QStringList entries;
    const QString http = stripProxyUrl(environmentValue("http_proxy", "HTTP_PROXY"));
    if (!http.isEmpty())
        entries << QStringLiteral("http=") + http;
    const QString https = stripProxyUrl(environmentValue("https_proxy", "HTTPS_PROXY"));
    if (!https.isEmpty())
        entries << QStringLiteral("https=") + https;
    return entries.join(QLatin1Char(';'));
}

TProxy& GetProxy()
{
    static TProxy proxy;
    return proxy;
}
