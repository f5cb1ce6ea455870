#pragma once

#include <QString>
#include <vector>

struct sqlite3;
struct sqlite3_context;
struct sqlite3_value;

using SqliteFunctionPtr = void (*)(sqlite3_context*, int, sqlite3_value**);

// One SQL function registered on every SQLite connection the factory opens.
struct SqliteFunctionDef {
    const char* name = nullptr;
    int argc = -1;              // -1: any number of arguments
    SqliteFunctionPtr function = nullptr;
    bool deterministic = true;
};

// The table of functions. Later code adds its own (before the first connection opens) with
// AddSqliteFunctions; a name registered twice keeps the later entry.
const std::vector<SqliteFunctionDef>& SqliteFunctionTable();
void AddSqliteFunctions(const std::vector<SqliteFunctionDef>& functions);

// Registers the table on one connection; throws DatabaseError when SQLite refuses one.
void RegisterSqliteFunctions(sqlite3* handle);

// Sets what app_user() answers on that connection.
void SetSqliteAppUser(sqlite3* handle, const QString& user);

class QSqlDatabase;
// The sqlite3 handle behind a QSQLITE connection; throws when it is none.
sqlite3* SqliteHandle(const QSqlDatabase& db);
