#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariant>

class QSqlDatabase;
class QSqlDriver;
class QSqlError;
class QSqlQuery;

// Thin wrappers that turn a failing statement into a DatabaseError carrying its kind.
QSqlQuery PrepareQuery(const QSqlDatabase& db, const QString& sql);
// A bound text holding a NUL character is refused before the statement runs.
void ExecQuery(QSqlQuery& query);
// Placeholder and value pairs of a statement.
using SqlBinds = QList<QPair<QString, QVariant>>;
// Prepares, binds through the dialect (so dates are stored as the engine wants them) and runs.
QSqlQuery ExecQuery(const QSqlDatabase& db, const QString& sql, const SqlBinds& binds = {});
void ExecSql(const QSqlDatabase& db, const QString& sql);  // a statement without values
[[noreturn]] void ThrowSqlError(const QSqlDriver* driver, const QSqlError& error, const QString& sql);
[[noreturn]] void ThrowSqlError(const QSqlDatabase& db, const QSqlError& error, const QString& sql);
// Runs a prepared INSERT ... RETURNING and gives the returned key.
qint64 ExecInsertReturningId(QSqlQuery& query);

// Rows of a statement run by ExecReadOnlyQuery, fetched whole.
struct ReadOnlyResult {
    QStringList columns;
    QList<QVariantList> rows;
    int columnIndex(const QString& name) const;  // case-insensitive, -1 when missing
};
// Runs SQL text that users or stored settings supply (filters, display expressions, report
// and formula SQL): exactly one statement that cannot write; values are bound.
ReadOnlyResult ExecReadOnlyQuery(const QSqlDatabase& db, const QString& sql, const SqlBinds& binds = {});
