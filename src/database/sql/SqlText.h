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
// SQL text that users or stored settings supply (filters, display expressions, report SQL).
// Literals in single quotes, identifiers in double quotes, backticks or brackets are skipped;
// E'', U&'' and U&"" strings, "$" (dollar quoting, positional parameters), a block comment
// inside a block comment (PostgreSQL nests them, SQLite does not), a backslash that would end
// or continue a literal differently where backslashes escape (PostgreSQL with
// standard_conforming_strings off) and a NUL are not allowed, so the text means the same to
// this scan and to both engines. Names of functions that act on the server or outside the
// statement (signalling other sessions, advisory locks, files, large objects, dblink,
// set_config, SQL run from text) are refused wherever they appear, bare or quoted.
// The statement's own first word (SELECT, WITH, ...) upper-cased, after a DatabaseError when
// the text holds a statement separator, an unclosed literal or comment, unbalanced
// parentheses or one of the refused forms. Comments are allowed here.
QString CheckUserStatement(const QString& sql);
// A DatabaseError when a stored filter or expression fragment holds a separator, a comment, an
// unclosed literal, a refused form or parentheses that do not balance (a ")" that would close
// the parentheses it is wrapped in).
void CheckSqlFragment(const QString& fragment);
// The checked fragment in parentheses, ready to be combined with other conditions.
QString WrapSqlFragment(const QString& fragment);
