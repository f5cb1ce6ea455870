#pragma once

#include "SqlDialect.h"

#include <QSqlDatabase>
#include <QString>

#include <functional>

class QSqlDatabase;
class QSqlDriver;

// Where a connection goes. SQLite uses only file; PostgreSQL the rest.
struct ConnectionParams {
    DbEngine engine = DbEngine::Sqlite;
    QString file;
    QString host;       // empty: libpq's default (PGHOST, the local socket)
    int port = 5432;    // <= 0: libpq's default
    QString database;
    QString user;       // empty: libpq's default (PGUSER, the system account)
    QString password;   // empty: libpq's own sources (PGPASSWORD, the password file)
    // Every other libpq keyword, as libpq's "key='value'" text (sslmode, connect_timeout, ...).
    QString options;
    // SQLite: make the file (mode 0600) when it is missing. Otherwise a missing file is an
    // error, so a catalogue entry whose file was moved never becomes a new, empty database.
    bool create = false;
};

// Every connection of the programs, their threads and the tests is made here, so all get the
// same set-up. SQLite: WAL, busy timeout, case-sensitive LIKE, synchronous=FULL and the SQL
// functions of SqliteFunctionTable(). PostgreSQL: TCP keepalives and a connect timeout (the
// entry's own keywords win).
// Opens (or reopens) the connection of that name on the calling thread; throws DatabaseError:
// kind LocalFile for a SQLite file that is missing, no regular file, read-only (or whose side
// files are) or no database; Authentication when the server wants a password or refused it;
// Connection when the server cannot be reached.
QSqlDatabase OpenConnection(const ConnectionParams& params, const QString& connectionName);
void CloseConnection(const QString& connectionName);

// A server connection that was lost (server restart, network) is opened again in place, so
// every copy of the QSqlDatabase works again. False when it is not lost or cannot be reopened.
// Never inside a transaction: its work is gone with the old connection.
// knownLost: the engine's error already said so (the link may not know it yet).
bool ReopenLostConnection(QSqlDatabase& db, bool knownLost = false);
// The same for the calling thread's connection that runs on this driver.
bool ReopenLostConnection(const QSqlDriver* driver, bool knownLost = false);
// True when the connection's server link is gone (PostgreSQL's state after a failed call).
bool ConnectionLost(const QSqlDatabase& db);
bool ConnectionLost(const QSqlDriver* driver);

// Asks the user for the role's password when the server wants one that neither the catalogue
// nor libpq's own sources (PGPASSWORD, the password file) gave, or refused it. Called on the
// main thread only; false: cancelled. refused: a password was given and not accepted.
using PasswordPrompt = std::function<bool(const QString& server, const QString& role, bool refused, QString& password)>;
void SetPasswordPrompt(PasswordPrompt prompt);
// Opens with the prompt's help: an Authentication error asks for a password and tries again
// until it is accepted or the prompt is cancelled; the accepted password is written into params.
QSqlDatabase OpenConnectionAsking(ConnectionParams& params, const QString& connectionName);

// Connection names carry the thread: one connection per thread and database.
QString ThreadConnectionName(const QString& key);

// The calling thread's connection to a catalogued database (empty: the current database),
// opened on first use.
QSqlDatabase DatabaseConnection(const QString& databaseName = {});
void CloseThreadConnections();  // every connection of the calling thread

// The active database of the connection globals (DatabaseName); every catalogue function
// uses it when given none.
QString CurrentDatabaseName();
void SetCurrentDatabaseName(const QString& name);

// The program's login name, given to every connection opened from now on and to the calling
// thread's open connections; logging triggers record it.
QString ApplicationUser();
void SetApplicationUser(const QString& user);

// A libpq connection text ("key=value ..." with libpq's quoting, or a postgresql:// URI), read
// by libpq itself: host, port, dbname, user and password into their fields, every other keyword
// into options. Throws DatabaseError for a text libpq does not accept.
ConnectionParams PgParamsFromConnectionString(const QString& text);
// The connection as libpq's text, every value quoted (the password left out unless asked).
QString PgConnectionString(const ConnectionParams& params, bool withPassword = false);
