#pragma once

#include "SqlDialect.h"

#include <QString>

class QSqlDatabase;

// Where a connection goes. SQLite uses only file; PostgreSQL the rest.
struct ConnectionParams {
    DbEngine engine = DbEngine::Sqlite;
    QString file;
    QString host;
    int port = 5432;
    QString database;
    QString user;
    QString password;
    // SQLite: make the file (mode 0600) when it is missing. Otherwise a missing file is an
    // error, so a catalogue entry whose file was moved never becomes a new, empty database.
    bool create = false;
};

// Every connection of the programs, their threads and the tests is made here, so all get the
// same set-up. SQLite: WAL, busy timeout, case-sensitive LIKE, synchronous=FULL and the SQL
// functions of SqliteFunctionTable(). PostgreSQL: TCP keepalives and a connect timeout.
// Opens (or reopens) the connection of that name on the calling thread; throws DatabaseError.
QSqlDatabase OpenConnection(const ConnectionParams& params, const QString& connectionName);
void CloseConnection(const QString& connectionName);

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

// libpq's "key=value key=value" form (host, port, dbname, user, password).
ConnectionParams PgParamsFromConnectionString(const QString& text);
