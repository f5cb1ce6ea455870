#pragma once

#include <QString>

class SqlDialect;

// The SQL of a report formula (after TTableWork::GetAusdruck) in the engine's own words: the
// formula wizard writes "EXTRACT(part FROM x)", "SUBSTRING(x FROM a FOR b)", "CAST (x as Date)",
// "CAST (x as Time)" and "IF (c THEN a ELSE b)", which not every engine reads. Other text,
// literals and quoted names stay as they are; nested shapes are rewritten from the inside.
// Throws DatabaseError for an unknown date part.
QString RewriteFormulaSql(const SqlDialect& dialect, const QString& sql);
