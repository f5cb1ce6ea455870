#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// Scanning of SQL text outside string literals, quoted identifiers and comments.

struct SqlParamRef {
    QString name;       // without the colon
    qsizetype pos = 0;  // of the colon
    qsizetype length = 0;
};

// Every ":name" placeholder (a name starts with a letter or "_"); "::" casts are no placeholders.
QList<SqlParamRef> FindSqlParameters(const QString& sql);
// The distinct names, sorted case-insensitively.
QStringList SqlParameterNames(const QString& sql);
// Replaces each placeholder by the text given for its name (case-insensitive).
QString ReplaceSqlParameters(const QString& sql, const QString& replacement);

// Finds ORDER BY at the top level of a selection (not inside parentheses, literals or
// comments). Gives its items ("A", "B DESC") and the selection without the clause; a clause
// followed by LIMIT or OFFSET stays in the selection, because the rows it picks depend on it.
// Returns false when the selection has no top-level ORDER BY.
bool SplitOrderBy(const QString& sql, QString* withoutOrderBy, QStringList* items);
