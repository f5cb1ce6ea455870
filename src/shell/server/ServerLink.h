#pragma once

#include <QHostAddress>
#include <QObject>
#include <QString>

#include <functional>

class QTcpSocket;
class QUdpSocket;
class QWidget;

// The main window's link to the program's server: one TCP client (IdTCPClient) that the main
// window hands to data windows and dialogs, and in network mode the registration, the UDP
// listener for the server's notifications and the farewell. Outside network mode the link is
// only connected for the restart request, so a start and a close send nothing.
class TServerLink final : public QObject {
    Q_OBJECT
public:
    struct Env {
        std::function<QString()> computerName;        // this workstation, as the server knows it
        std::function<QString()> userName;            // the logged-in user's short name
        std::function<void(const QString&)> refresh;  // a "REFRESH" datagram, not forced
    };
    // dialogParent: the window the version warning belongs to.
    TServerLink(Env env, QWidget* dialogParent, QObject* parent = nullptr);
    ~TServerLink() override;

    QTcpSocket* IdTCPClient() const { return m_client; }
    bool Connected() const;

    bool NetworkMode() const { return m_networkMode; }
    void SetNetworkMode(bool on) { m_networkMode = on; }
    int UserID() const { return m_userId; }           // client number; -1 when none
    quint16 UserUDPPort() const { return m_udpPort; }  // port of the listener
    bool ListenerActive() const;

    // Connects the link to host (see ConnectServer); a failure is shown as a box once the
    // language texts exist, before that it passes silently.
    bool Connect(const QString& host);
    // After a failed connection set-up: connect to host, send "RESTOREDBSRVR", disconnect.
    void RequestRestart(const QString& host);
    // After the login: the listener port from the settings; in network mode, when the link is
    // up, "HELLO" (and "GETVERSION" on an empty answer, warning below "2022.02"), the listener
    // and the database user. Throws VarodanError on a time-out or a lost connection.
    void Register();
    // At shutdown: "BYE" in network mode with a client number, then the link goes down (in any
    // mode). Throws VarodanError when the link breaks meanwhile (it is down then as well).
    void Farewell();

    // The first version that registers correctly.
    static QString MinServerVersion() { return QStringLiteral("2022.02"); }

private:
    void UDPServerUDPRead();
    void takeDatagram(const QByteArray& data);
    bool activateListener();

    Env m_env;
    QWidget* m_dialogParent = nullptr;
    QTcpSocket* m_client = nullptr;
    QUdpSocket* m_listener = nullptr;
    QHostAddress m_serverAddress;  // datagrams from anywhere else are dropped
    bool m_networkMode = false;
    int m_userId = -1;
    quint16 m_udpPort = 0;
    int m_registrations = 0;
};
