#pragma once

#include <QStringList>

class QSqlDatabase;

// The stored SQL functions, the two rounding triggers and the view "AufwZeiten" of the
// schema, made by the schema creator after the tables. Edition bit 2 leaves out the full
// edition's functions (SumRgAbzNetto, SumRgAbzBrutto, GetProjektPath), the trigger on
// Rechnungen and the view. A refused statement throws DatabaseError; nothing is caught.
//
// On SQLite the functions live in the program (registered on every connection): creating or
// checking them registers those the connection lacks. Triggers are named "<table>_BeforeUpdate".

void CreateStoredFunctions(const QSqlDatabase& db, unsigned char editionFlags);
// Creates the functions the database lacks and, on PostgreSQL, replaces those whose stored
// definition differs from the program's (this is how a database gets a changed function);
// GetProjektPath is not checked.
void CheckStoredFunctions(const QSqlDatabase& db, unsigned char editionFlags);

void CreateStoredTriggers(const QSqlDatabase& db, unsigned char editionFlags);
// Re-creates the trigger on Projekte when it is missing (the one on Rechnungen is not checked).
void CheckStoredTriggers(const QSqlDatabase& db);

void CreateStoredViews(const QSqlDatabase& db, unsigned char editionFlags);
// Drops the edition's view and makes it again, for tables that changed below it.
void ReplaceStoredViews(const QSqlDatabase& db, unsigned char editionFlags);
// The views of the edition.
QStringList StoredViewNames(unsigned char editionFlags);

// Condition over NEW for a change-logging AFTER UPDATE trigger on a table with a rounding
// trigger. SQLite cannot change NEW, so its rounding trigger writes an unrounded row a second
// time; a log with this condition fires once, for the row as stored. Empty where the engine
// rounds before writing (PostgreSQL) and for tables without a rounding trigger.
QString RoundedRowCondition(const QSqlDatabase& db, const QString& table);
// Whether a rounding trigger writes the row a second time to round that column (SQLite only,
// as above): a change-logging trigger on it compares and logs the rounded values.
bool RoundedColumn(const QSqlDatabase& db, const QString& table, const QString& column);
