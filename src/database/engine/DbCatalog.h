#pragma once

#include "ConnectionFactory.h"

#include <QList>
#include <QString>
#include <optional>

// Our catalogue of databases by name, in the file "Databases.ini" of the configuration folder
// (mode 0600, as it may hold passwords). One section per database:
//   Engine=sqlite  Path=<file>
//   Engine=pg      Host= Port= Database= Role= Password=<scrambled>
// Section [Login] holds the login used when an entry names no role or password:
//   User (default "Administrator"), Password (scrambled; default the program's former fixed one).
struct DbCatalogEntry {
    QString name;
    DbEngine engine = DbEngine::Sqlite;
    QString path;       // SQLite file
    QString host;
    int port = 5432;
    QString database;
    QString role;
    QString password;   // plain text in memory only; stored scrambled
};

QString DbCatalogFileName();
QList<DbCatalogEntry> DbCatalogEntries();
std::optional<DbCatalogEntry> FindDbCatalogEntry(const QString& name);  // case-insensitive
void SaveDbCatalogEntry(const DbCatalogEntry& entry);  // adds or replaces
void RemoveDbCatalogEntry(const QString& name);

QString DbLoginUser();
QString DbLoginPassword();
void SetDbLogin(const QString& user, const QString& password);

// The PostgreSQL server of a remote catalogue: section [Server] Host (default "localhost"),
// Port (default 5432), Role and Password (default the login), database "postgres".
ConnectionParams DbServerParams();

// The entry's connection, with the login filling a missing role or password.
ConnectionParams ConnectionParamsOf(const DbCatalogEntry& entry);
