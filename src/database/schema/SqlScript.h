#pragma once

#include <QStringList>

// Splits a script into its statements at ";" outside string literals ('...'), quoted
// identifiers ("...") and comments (-- to the end of the line, /* ... */). Comments are dropped;
// statements are trimmed and empty ones left out. An unterminated literal, identifier or block
// comment runs to the end of the text (the engine then reports the statement).
QStringList SplitSqlScript(const QString& text);
