#pragma once

#include "ConnectionFactory.h"

#include <QList>
#include <QString>
#include <optional>

// Our catalogue of databases by name, in the file "Databases.ini" of the configuration folder
// (mode 0600, as it may hold passwords). One section per database:
//   Engine=sqlite  Path=<file>
//   Engine=pg      Host= Port= Database= Role= Password=<scrambled> Options=<libpq keywords>
// Section [Login] holds the login used when an entry names no role or password:
//   User, Password (scrambled). There is no built-in password: without one libpq's own sources
//   (PGPASSWORD, the password file) are used, then the user is asked.
struct DbCatalogEntry {
    QString name;
    DbEngine engine = DbEngine::Sqlite;
    QString path;       // SQLite file
    QString host;
    int port = 5432;
    QString database;
    QString role;
    QString password;   // plain text in memory only; stored scrambled
    QString options;    // the other libpq keywords of the connection text, kept as given
};

QString DbCatalogFileName();
QList<DbCatalogEntry> DbCatalogEntries();
// Case-insensitive; blanks around the name do not count.
std::optional<DbCatalogEntry> FindDbCatalogEntry(const QString& name);
// Adds or replaces under the trimmed name. Names that are empty, hold "[", "]", a line break or NUL,
// or are "Login" or "Server" (sections of settings) throw DatabaseError. Changes to the
// catalogue are made under its file lock and never through a symbolic link.
void SaveDbCatalogEntry(const DbCatalogEntry& entry);
void RemoveDbCatalogEntry(const QString& name);

QString DbLoginUser();
QString DbLoginPassword();
void SetDbLogin(const QString& user, const QString& password);

// The PostgreSQL server of a remote catalogue: section [Server] Host (default "localhost"),
// Port (default 5432), Role and Password (default the login), database "postgres".
ConnectionParams DbServerParams();

// The entry's connection, with the login (or a password asked for in this run) filling a
// missing role or password.
ConnectionParams ConnectionParamsOf(const DbCatalogEntry& entry);

// A password the user typed for an entry in this run: used by every thread's connection to it,
// never written to the catalogue.
void SetSessionPassword(const QString& name, const QString& password);
