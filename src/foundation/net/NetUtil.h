#pragma once

#include <QString>
#include <QStringList>

class QTcpSocket;

// The text link to the program's server over the main window's TCP client. Calls wait in a
// local event loop that keeps the window painting but takes no user input.

// A reply must be complete within this time plus kServerLineAllowanceUs per announced line,
// whatever pace the server keeps; it may have at most kServerMaxReplyLines lines and
// kServerMaxReplyBytes bytes. A reply beyond any of these is an error and the connection is
// closed, so no rest of it can be taken for the next reply.
constexpr int kServerReadTimeoutMs = 3000;
constexpr int kServerLineAllowanceUs = 100;
constexpr int kServerMaxReplyLines = 100000;
constexpr qint64 kServerMaxReplyBytes = 4 * 1024 * 1024;

// Connects to host on TCPPortEDB(); true when connected (at once when it already was). On
// failure returns false and, once the language texts exist, shows where it could not connect.
bool ConnectServer(QTcpSocket* client, const QString& host);
// Disconnects; errors are swallowed.
void DisconnectServer(QTcpSocket* client);
// The logged-in users as the server lists them; empty without a connection (nothing is sent).
// Throws VarodanError on a time-out, a lost connection or a malformed or too large reply.
void GetServerUserList(QTcpSocket* client, QStringList& list);
// Writes "MsgList" and lines as a counted list (32-bit count in network byte order, then one
// line each); the server expects no answer. False, with nothing sent, when the link is down,
// so the caller can deliver the lines itself.
bool SendMsgList(QTcpSocket* client, const QStringList& lines);
// At least three "." and only digits, ",", "-" and ".".
bool IsIPAddress(const QString& text);
