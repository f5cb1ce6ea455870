#pragma once

#include <QString>

class TIniFile;

enum TProxyType { proxNone, proxSystem, proxManuel };

// The proxy settings of the program's HTTP client. Database-wide: section "Proxy" of the
// options text of table IniData, read and written with the other database-wide options.
class TProxy final {
public:
    TProxyType ProxyType = proxNone;
    QString ProxyServer;
    int ProxyPort = 0;
    QString ProxyUsername;
    QString ProxyPassword;  // clear in memory only; stored scrambled

    bool UseProxy() const { return ProxyType != proxNone && !ProxyServer.isEmpty(); }
    QString ProxyStatus() const;

    // Missing keys keep the current values. The system type takes server and port from the
    // system (ReadFromSystem("http")). A password stored in clear by older versions is read too.
    void ReadFromIni(const TIniFile& ini);
    void WriteToIni(TIniFile& ini) const;

    // Server and port for a protocol from the system's proxy list; nothing changes when there
    // is none, and server and port keep their values when the entry holds no ":".
    void ReadFromSystem(const QString& protocol);
    // The same for a given list: "host:port", or entries "protocol=host:port" separated by ";".
    void ReadFromProxyList(QString list, const QString& protocol);
    // The system proxy from the environment (http_proxy, https_proxy, no_proxy) as a
    // per-protocol list "http=host:port;https=host:port", without scheme and user info;
    // empty when none is set or no_proxy is "*".
    static QString GetSystemProxyServer();
};

// The process-wide proxy settings, created on first use.
TProxy& GetProxy();
