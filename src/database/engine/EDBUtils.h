#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

class QSqlDatabase;
class QSqlField;

class TzyqTable;

// Catalogue functions over the engine layer. A database argument names an entry of our
// catalogue; empty means the current database. Errors pass to the caller as DatabaseError.

// Nothing to configure before connecting: the connection factory sets every connection up
// from the catalogue and the settings. Kept for the start-up sequence.
inline void SetEDBSessionParams() {}

// Records the program's login name as the application user of the sessions (written by the
// logging triggers in place of CURRENT_USER). There are no per-user database accounts.
void EnsureDBUser(const QString& userName);
// Creates nothing: the database knows one login; the program's user is a session setting.
inline void CreateDBUser(const QString&) {}

void DeleteAllFromTable(const QString& table, const QString& database = {});
bool TableExists(const QString& table, const QString& database = {});
bool ColumnExists(const QString& table, const QString& column, const QString& database = {});
void DropTable(const QString& table, const QString& database = {});
// Only the program's stored functions (StoredFunctionNames) count, never an engine built-in.
bool FunctionExists(const QString& function, const QString& database = {});
// trigger as the schema names it per table ("BeforeUpdate"): the table prefix that makes the
// name unique in the database is added here.
bool DBTriggerExists(const QString& table, const QString& trigger, const QString& database = {});
// PostgreSQL: whether a login role of that name exists (the program's own login among them);
// SQLite has no logins and answers true.
bool UserExists(const QString& userName, const QString& database = {});

// The same on an open connection.
void DeleteAllFromTable(const QSqlDatabase& db, const QString& table);
bool TableExists(const QSqlDatabase& db, const QString& table);
bool ColumnExists(const QSqlDatabase& db, const QString& table, const QString& column);
void DropTable(const QSqlDatabase& db, const QString& table);

// Our catalogue of databases; with IsRemote() set the names are the databases of the
// PostgreSQL server named in the catalogue's [Server] section.
bool DatabaseExists(const QString& name);
QString GetDatabasePath(const QString& name);  // folder of a SQLite file ("/"-terminated), else empty
void GetDatabaseNames(QStringList* names);     // none: does nothing
bool RemoteCatalogue();               // IsRemote()
void SetRemoteCatalogue(bool remote);  // SetIsRemote()

// Recreates the columns, key and indexes of a table in another (or the same) database.
void CopyTableStructure(const QString& sourceTable, const QString& sourceDatabase,
                        const QString& destTable, const QString& destDatabase);

// A temporary table with the columns of one or two open tables (a name present in the first
// is skipped in the second) and extra text columns (name, length).
void CreateTempTableFromFields(const QString& tableName, const TzyqTable* data1,
                               const TzyqTable* data2, const QString& database,
                               const QList<QPair<QString, int>>& extraColumns);

// Comparison text of a value for display texts (" is null", " = 'text'", " = 12.50000", ...).
// Queries bind their values instead.
QString FieldValueToSQL(const QSqlField& field);

inline void DebugStep(const QString&) {}
