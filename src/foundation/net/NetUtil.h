#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

class QTcpSocket;

// The text link to the program's server over the main window's TCP client. Calls wait in a
// local event loop that keeps the window painting but takes no user input.
//
// Text on the link, in both directions and in the server's datagrams, is one byte per
// character (Latin-1; characters beyond it go out as "?"). The server passes refresh lines on
// to the other workstations as datagrams, which carry no other encoding, so a line must come
// back there exactly as it was sent.

// A reply must be complete within this time plus kServerLineAllowanceUs per announced line,
// whatever pace the server keeps; it may have at most kServerMaxReplyLines lines and
// kServerMaxReplyBytes bytes. A reply beyond any of these is an error and the connection is
// closed, so no rest of it can be taken for the next reply.
constexpr int kServerReadTimeoutMs = 3000;
constexpr int kServerLineAllowanceUs = 100;
constexpr int kServerMaxReplyLines = 100000;
constexpr qint64 kServerMaxReplyBytes = 4 * 1024 * 1024;

// Connects to host on TCPPortEDB() and drops the server's greeting line; true when connected
// (at once when it already was). On failure, a missing greeting included, returns false with
// the link down and failure saying where it could not connect and why (shown by the caller).
bool ConnectServer(QTcpSocket* client, const QString& host, QString* failure = nullptr);
// Disconnects; errors are swallowed.
void DisconnectServer(QTcpSocket* client);
// The logged-in users as the server lists them; empty without a connection (nothing is sent).
// Throws VarodanError on a time-out, a lost connection or a malformed or too large reply.
void GetServerUserList(QTcpSocket* client, QStringList& list);
// Writes "MsgList" and lines as a counted list (32-bit count in network byte order, then one
// line each); the server expects no answer. False, with nothing sent, when the link is down,
// so the caller can deliver the lines itself.
bool SendMsgList(QTcpSocket* client, const QStringList& lines);
// Writes one line; false, with nothing sent, when the link is down (or client is null).
bool SendServerLine(QTcpSocket* client, const QString& line);
// One line of answer without its line end, within kServerReadTimeoutMs. Throws VarodanError
// on a time-out, a lost connection or a line beyond kServerMaxReplyBytes (the link is then
// closed).
QString ReadServerLine(QTcpSocket* client);
// A line as it goes on the wire: inner line breaks as blanks, Latin-1, CR LF.
QByteArray ServerLineBytes(const QString& line);
// Bytes from the server (a line without its end, a datagram) as text.
QString ServerText(const QByteArray& bytes);
// At least three "." and only digits, ",", "-" and ".".
bool IsIPAddress(const QString& text);
