#pragma once

#include <QStringList>

// Splits a script into its statements at ";" outside string literals ('...'), quoted
// identifiers ("..."), dollar-quoted bodies ($$...$$, $tag$...$tag$), comments (-- to the end
// of the line, /* ... */) and the BEGIN ... END body of a CREATE TRIGGER (CASE ... END inside
// it included). Comments are dropped; statements are trimmed and empty ones left out. An
// unterminated literal, identifier, body or block comment runs to the end of the text (the
// engine then reports the statement).
QStringList SplitSqlScript(const QString& text);

// A statement that begins, ends or marks a transaction (BEGIN, START, COMMIT, END, ROLLBACK,
// ABORT, SAVEPOINT, RELEASE). A script runs whole in one transaction: such statements in it
// are refused.
bool IsTransactionStatement(const QString& statement);
