#pragma once

#include "ConnectionFactory.h"

#include <QString>

#include <functional>

// libpq's own password file: PGPASSFILE, else ~/.pgpass. Lines "host:port:database:user:password",
// ':' and '\' in a field escaped by '\'; libpq ignores the file unless only its owner may read it.
QString PgPassFileName();
QString PgPassEscape(const QString& field);
// The line libpq finds for this connection: the host as libpq matches it ("localhost" for
// none), "*" for an unset port or database.
QString PgPassLine(const ConnectionParams& params);
// Writes the connection's password into the file: a line of the same host, port, database and
// user is replaced, every other line is kept; the file is (re)written with mode 0600. Throws
// VarodanError when it cannot be written.
void StorePgPassword(const ConnectionParams& params);

// Called on the main thread after the server accepted a password typed at the prompt, with the
// parameters it opened (password included). The prompt uses it to keep the password on request.
using PasswordAcceptedHook = std::function<void(const ConnectionParams& params)>;
void SetPasswordAcceptedHook(PasswordAcceptedHook hook);
const PasswordAcceptedHook& PasswordAccepted();
