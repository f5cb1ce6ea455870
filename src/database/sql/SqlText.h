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

// One item of a selection's top-level select list: its text and where it ends in the
// selection; its result name (the alias, or the column of a plain column reference), empty
// for an expression without an alias and for "*".
struct SqlSelectItem {
    QString text;
    QString expression;  // the text without its alias
    QString name;
    qsizetype end = 0;
    bool star = false;
};
// The items of the first select list; empty when the text does not start with SELECT.
QList<SqlSelectItem> SelectListItems(const QString& sql);
// The selection with every unaliased expression of its select list named "Column<n>" (n its
// position from 1), so both engines give the result column the same name.
QString NameSelectExpressions(const QString& sql);
