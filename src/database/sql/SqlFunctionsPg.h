#pragma once

#include <QString>
#include <QStringList>

// The stored SQL functions of the schema in PL/pgSQL: the same answers as the C++ functions
// of SqlFunctions.h give on SQLite.

// CREATE FUNCTION statement of one function (name as in StoredFunctionNames); empty when the
// name is unknown.
QString PgFunctionStatement(const QString& name);

// Statements that create the rounding trigger of a table ("Projekte" or "Rechnungen") with
// its trigger function; empty for another table.
QStringList PgRoundingTriggerStatements(const QString& table);
