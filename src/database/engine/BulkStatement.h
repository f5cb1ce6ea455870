#pragma once

#include <QString>
#include <memory>

class QByteArray;
class QSqlDatabase;
class QVariant;

// A prepared statement for writing many rows inside the caller's transaction (imports,
// recalculations, copies). Values are converted as the dialect binds them (dates become text).
// Both engines run it on the engine's own handle, without the driver's per-row conversions:
// SQLite steps a prepared statement; PostgreSQL sends a plain INSERT of bound values as
// COPY ... FROM STDIN in batches and runs every other statement (RETURNING, upserts, updates)
// as a prepared libpq statement. The object must be destroyed before its connection closes.
class BulkStatement {
public:
    virtual ~BulkStatement() = default;
    // Positional values, 0-based, in the order of the statement's placeholders ("?", or
    // ":name" counted at its first place, as SQLite numbers them); a value not bound for a row
    // is NULL.
    virtual void bind(int index, const QVariant& value) = 0;
    // Runs the statement with the bound values, or queues the row for the next batch. Throws
    // DatabaseError naming the refused row (1-based, counted over this statement's rows).
    virtual void exec() = 0;
    // Writes the rows still queued; call it before reading them back or committing (the
    // destructor writes them too, but can only log a refusal, after which the commit fails).
    virtual void finish() = 0;
    // A column of the row the last exec() returned (RETURNING); null when there is none.
    virtual QVariant value(int column) const = 0;
};

std::unique_ptr<BulkStatement> PrepareBulkStatement(const QSqlDatabase& db, const QString& sql);

// Appends one value as a field of PostgreSQL's COPY text format: NULL as \N, backslash, tab
// and line breaks escaped, dates as "yyyy-MM-dd HH:mm:ss", Booleans as 1 and 0, floats in
// their shortest exact form, bytes as \x hex.
void AppendCopyField(QByteArray& row, const QVariant& value);
