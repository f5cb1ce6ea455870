#pragma once

#include <QString>
#include <QStringList>

class QTcpSocket;

// The text link to the program's server over the main window's TCP client. Calls wait in a
// local event loop that keeps the window painting but takes no user input.

// Reads wait at most this long for the next piece of a reply.
constexpr int kServerReadTimeoutMs = 3000;

// Connects to host on TCPPortEDB(); true when connected (at once when it already was). On
// failure returns false and, once the language texts exist, shows where it could not connect.
bool ConnectServer(QTcpSocket* client, const QString& host);
// Disconnects; errors are swallowed.
void DisconnectServer(QTcpSocket* client);
// The logged-in users as the server lists them; empty without a connection (nothing is sent).
// Throws VarodanError on a time-out, a lost connection or a malformed reply.
void GetServerUserList(QTcpSocket* client, QStringList& list);
// At least three "." and only digits, ",", "-" and ".".
bool IsIPAddress(const QString& text);
