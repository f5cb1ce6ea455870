#pragma once

#include <QString>

class QSqlDatabase;

// The memo fields of table IniData (Data, Holidays, Mapping) belong to its first row, the one
// with the lowest ID. Engine errors pass to the caller as DatabaseError.

// The field's text; empty when the table has no row or the field is NULL.
QString ReadIniDataText(const QSqlDatabase& db, const QString& field);
// Replaces the field's text; the first write to an empty table inserts the row.
void WriteIniDataText(const QSqlDatabase& db, const QString& field, const QString& text);
