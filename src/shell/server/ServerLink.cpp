/*
 * Keeps one TCP connection to the program's server and a UDP socket on which the server sends its
 * notifications. Connect comes first; Register then announces this workstation, learns the client
 * number and port, and binds the listener. Incoming datagrams are filtered by sender and either
 * handed to the refresh callback or answered over the TCP link. Farewell undoes this in reverse,
 * closing the listener before the link.
 */
#include "ServerLink.h"

#include "ConnectionGlobals.h"
#include "DatabaseErrorBox.h"
#include "EDBUtils.h"
#include "EngineErrorNotice.h"
#include "MessageDlg.h"
#include "NetUtil.h"
#include "ProgramInfo.h"
#include "Sprache.h"
#include "TaskDialog.h"
#include "VarodanError.h"

#include <QNetworkDatagram>
#include <QTcpSocket>
#include <QUdpSocket>

namespace {

// Writes a line on a link the caller found up; a link that breaks meanwhile is an error.
void sendServerLinkLine(QTcpSocket* client, const QString& line)
{
    // The abort drops the socket at once, so Connected() is already false when the caller sees the
    // exception.
    if (!SendServerLine(client, line)) {
        client->abort();
        throw VarodanError(QStringLiteral("Die Verbindung zum Server wurde getrennt."));
    }
}

}  // namespace

// Both sockets get this object as their QObject parent and are deleted with it. The listener is
// created only when it is first activated.
TServerLink::TServerLink(Env env, QWidget* dialogParent, QObject* parent)
    : QObject(parent), m_env(std::move(env)), m_dialogParent(dialogParent), m_client(new QTcpSocket(this))
{
    m_client->setObjectName(QStringLiteral("IdTCPClient"));
}

TServerLink::~TServerLink() = default;

bool TServerLink::Connected() const { return m_client->state() == QAbstractSocket::ConnectedState; }

bool TServerLink::ListenerActive() const { return m_listener && m_listener->state() == QAbstractSocket::BoundState; }

bool TServerLink::Connect(const QString& host)
{
    QString failure;
    if (ConnectServer(m_client, host, &failure))
        return true;
    if (SprachStrings())
        ShowMessageDlg(failure, mtCustom, mbOK);
    return false;
}

void TServerLink::RequestRestart(const QString& host)
{
    // The result of sending is ignored and the link is closed either way, so this request never
    // leaves a connection behind.
    if (Connect(host))
        SendServerLine(m_client, QStringLiteral("RESTOREDBSRVR"));
    DisconnectServer(m_client);
}

void TServerLink::Register()
{
    // Set before the early return, so UserUDPPort() gives the configured port even when no
    // registration takes place.
    m_udpPort = UDPPortEDB();
    if (!m_networkMode || !Connected())
        return;
    const QString user = m_env.userName ? m_env.userName() : QString();
    const QString computer = m_env.computerName ? m_env.computerName() : QString();
    // The count numbers the registrations of this run.
    sendServerLinkLine(m_client, QStringLiteral("HELLO ") + computer + QLatin1Char(' ') + user + QLatin1Char(' ') +
                                     QString::number(++m_registrations));
    const QString answer = ReadServerLine(m_client).trimmed();
    if (!answer.isEmpty()) {
        const QStringList words = answer.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        bool idOk = false, portOk = false;
        // The answer is "number port": "17 5005" gives id 17 and port 5005. A missing word reads
        // as an empty string and fails the conversion, as does a port above 65535; both values are
        // checked before either member changes.
        const int id = words.value(0).toInt(&idOk);
        const quint16 port = words.value(1).toUShort(&portOk);
        if (!idOk || !portOk)
            throw VarodanError(QStringLiteral("Ungültige Antwort des Servers auf die Anmeldung: ") + answer);
        m_userId = id;
        m_udpPort = port;
    } else {
        // An empty answer assigns no client number, so m_userId keeps its value and the listener
        // uses the configured port. The version only decides about the warning; registration goes
        // on after it.
        sendServerLinkLine(m_client, QStringLiteral("GETVERSION"));
        const QString version = ReadServerLine(m_client).trimmed();
        // Compared as text, which works for year.month with two-digit months: "2021.11" sorts
        // before "2022.02".
        if (!version.isEmpty() && version.compare(MinServerVersion()) < 0)
            TaskDialogInfo(m_dialogParent, QStringLiteral("Anmeldung am Server nicht korrekt."),
                           QStringLiteral("Am Server läuft noch eine veraltete Version (") + version + QLatin1Char(')'),
                           ProductName() +
                               QStringLiteral(" wurde am Server nicht korrekt installiert. Die Benachrichtigungen bei "
                                              "Terminen und Vorgängen funktionieren nicht. Bitte kontaktieren Sie "
                                              "den Support."),
                           false);
    }
    if (!activateListener())
        throw VarodanError(QStringLiteral("Nachrichten des Servers können auf Port %1 nicht empfangen werden: %2")
                               .arg(m_udpPort)
                               .arg(m_listener->errorString()));
    EnsureDBUser(user);
}

bool TServerLink::activateListener()
{
    // Created and connected once. A second registration reuses the socket, so readyRead does not
    // call the slot twice for one signal.
    if (!m_listener) {
        m_listener = new QUdpSocket(this);
        m_listener->setObjectName(QStringLiteral("UDPServer"));
        connect(m_listener, &QUdpSocket::readyRead, this, &TServerLink::UDPServerUDPRead);
    }
    // A bound socket cannot be bound again, so it is closed first; this also lets a new
    // registration move to another port.
    m_listener->close();
    // Only the server's own address may notify; the link is up, so its peer is the server.
    m_serverAddress = m_client->peerAddress();
    return m_listener->bind(QHostAddress::AnyIPv4, m_udpPort);
}

void TServerLink::Farewell()
{
    // Closed first so that no notification is taken while the link is being shut down.
    if (m_listener)
        m_listener->close();
    try {
        if (m_networkMode && Connected() && m_userId >= 0)
            sendServerLinkLine(m_client, QStringLiteral("BYE ") + QString::number(m_userId));
    } catch (...) {
        DisconnectServer(m_client);
        throw;
    }
    DisconnectServer(m_client);
}

void TServerLink::UDPServerUDPRead()
{
    // Drains the queue, because QUdpSocket does not signal readyRead again while an announced
    // datagram is left unread.
    while (m_listener->hasPendingDatagrams()) {
        const QNetworkDatagram datagram = m_listener->receiveDatagram();
        if (!datagram.isValid())
            break;
        // isEqual is used because its default mode also matches an IPv4 address with its
        // IPv6-mapped form, which a TCP peer address may have.
        if (!datagram.senderAddress().isEqual(m_serverAddress))
            continue;
        // Caught per datagram: an exception must not travel into Qt's event loop, and the
        // datagrams behind a failing one are still handled.
        try {
            takeDatagram(datagram.data());
        } catch (const std::exception& e) {
            ShowActionError(e, ActionFailedText(14206, "Eine Nachricht des Servers konnte nicht verarbeitet werden."));
        }
    }
}

void TServerLink::takeDatagram(const QByteArray& data)
{
    const QString text = ServerText(data);
    // A prefix test, since the whole text goes on to the callback, whereas "NOCHDA" must match
    // exactly. Other texts are ignored.
    if (text.startsWith(QLatin1String("REFRESH"))) {
        if (m_env.refresh)
            m_env.refresh(text);
    } else if (text == QLatin1String("NOCHDA")) {
        if (Connected())
            sendServerLinkLine(m_client, QStringLiteral("NOCHDA ") + (m_env.computerName ? m_env.computerName() : QString()) +
                                             QLatin1Char(' ') + (m_env.userName ? m_env.userName() : QString()) +
                                             QStringLiteral(" 0"));
    }
}
