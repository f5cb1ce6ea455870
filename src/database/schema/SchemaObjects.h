#pragma once

class QSqlDatabase;

// The stored SQL functions, the two rounding triggers and the view "AufwZeiten" of the
// schema, made by the schema creator after the tables. Edition bit 2 leaves out the full
// edition's functions (SumRgAbzNetto, SumRgAbzBrutto, GetProjektPath), the trigger on
// Rechnungen and the view. A refused statement throws DatabaseError; nothing is caught.
//
// On SQLite the functions live in the program (registered on every connection): creating or
// checking them registers those the connection lacks. Triggers are named "<table>_BeforeUpdate".

void CreateStoredFunctions(const QSqlDatabase& db, unsigned char editionFlags);
// Creates the functions the database lacks; GetProjektPath is not checked.
void CheckStoredFunctions(const QSqlDatabase& db, unsigned char editionFlags);

void CreateStoredTriggers(const QSqlDatabase& db, unsigned char editionFlags);
// Re-creates the trigger on Projekte when it is missing (the one on Rechnungen is not checked).
void CheckStoredTriggers(const QSqlDatabase& db);

void CreateStoredViews(const QSqlDatabase& db, unsigned char editionFlags);
