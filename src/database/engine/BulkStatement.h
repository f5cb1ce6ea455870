#pragma once

#include <QString>
#include <memory>

class QSqlDatabase;
class QVariant;

// A prepared statement for writing many rows inside the caller's transaction (imports,
// recalculations, copies). Values are converted as the dialect binds them (dates become text
// on SQLite). On SQLite the statement runs straight on the engine's handle, without the
// driver's per-row conversions; the object must be destroyed before its connection closes.
class BulkStatement {
public:
    virtual ~BulkStatement() = default;
    // Positional values, 0-based, in the order of the statement's "?" placeholders.
    virtual void bind(int index, const QVariant& value) = 0;
    // Runs the statement with the bound values; throws DatabaseError on failure.
    virtual void exec() = 0;
};

std::unique_ptr<BulkStatement> PrepareBulkStatement(const QSqlDatabase& db, const QString& sql);
