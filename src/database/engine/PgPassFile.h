#pragma once

#include "ConnectionFactory.h"

#include <QString>

#include <functional>

// libpq's own password file: PGPASSFILE, else ~/.pgpass. Lines "host:port:database:user:password",
// ':' and '\' in a field escaped by '\', a field "*" matching anything; libpq reads the first
// line that matches and ignores the file unless it is a regular file only its owner may read.
QString PgPassFileName();
// A field as the file holds it; a value that is "*" itself is escaped, so it is no wildcard.
QString PgPassEscape(const QString& field);
// The line libpq finds for this connection: the host as libpq matches it ("localhost" for
// none), "*" for an unset port or database, libpq's default role (PGUSER, the system account)
// for none. Throws VarodanError, naming the field, for a value the file cannot hold (a line
// break or a NUL).
QString PgPassLine(const ConnectionParams& params);
// Writes the connection's password into the file: a line of the same host, port, database and
// user is replaced, every other line is kept as it was; the line stands before any other line
// libpq would take for this connection. Only a regular file is read (a bounded size) and it is
// replaced whole, mode 0600. Throws VarodanError when it cannot be written; the file is then
// unchanged.
void StorePgPassword(const ConnectionParams& params);

// Called on the main thread after the server accepted a password typed at the prompt, with the
// parameters it opened (password included). The prompt uses it to keep the password on request.
using PasswordAcceptedHook = std::function<void(const ConnectionParams& params)>;
void SetPasswordAcceptedHook(PasswordAcceptedHook hook);
const PasswordAcceptedHook& PasswordAccepted();
