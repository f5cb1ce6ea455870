#pragma once

#include <QStringList>
#include <vector>

struct sqlite3;
struct SqliteFunctionDef;

// The stored SQL functions of the schema (project walks, partial-service lookup, month keys,
// target hours, invoice deductions, dates) as C++ functions for SQLite. PostgreSQL gets the
// same functions in PL/pgSQL (SqlFunctionsPg.h); both must answer alike.
//
// Dates arrive as text "yyyy-MM-dd HH:mm:ss" (a date alone, a "T" and fractions are accepted)
// and date results leave in that form. Lookups run through statements prepared once per
// connection; they are finalized when the connection closes (through SQLite's close trace,
// which therefore must stay ours on these connections).

// Names in the order the schema check asks for them; the last three belong to the full
// edition only.
QStringList StoredFunctionNames(unsigned char editionFlags);

// The C++ implementations, for the connection factory's registration table.
const std::vector<SqliteFunctionDef>& StoredSqliteFunctions();

// Adds StoredSqliteFunctions() to the factory's table (once per process), so every
// connection opened afterwards has them.
void AddStoredSqliteFunctions();

// Registers the functions on one open connection (for a connection opened before they were
// added to the table), all or only the one named; throws DatabaseError when SQLite refuses.
void RegisterStoredSqliteFunctions(sqlite3* handle, const QString& onlyName = QString());
