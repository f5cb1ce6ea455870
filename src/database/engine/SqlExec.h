#pragma once

#include <QList>
#include <QPair>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariant>

class QSqlDriver;
class QSqlError;

// Thin wrappers that turn a failing statement into a DatabaseError carrying its kind.
QSqlQuery PrepareQuery(const QSqlDatabase& db, const QString& sql);
// A bound text holding a NUL character is refused before the statement runs.
void ExecQuery(QSqlQuery& query);
// Placeholder and value pairs of a statement.
using SqlBinds = QList<QPair<QString, QVariant>>;
// Prepares, binds through the dialect (so dates are stored as the engine wants them) and runs.
QSqlQuery ExecQuery(const QSqlDatabase& db, const QString& sql, const SqlBinds& binds = {});
// A statement kept for running again (per record, per employee). Its rows are taken at once:
// PostgreSQL streams a forward-only query and its connection stays busy as long as the query
// object lives, even after finish(), so a read-only statement on it would be refused.
QSqlQuery PrepareKeptQuery(const QSqlDatabase& db, const QString& sql);
void ExecSql(const QSqlDatabase& db, const QString& sql);  // a statement without values
[[noreturn]] void ThrowSqlError(const QSqlDriver* driver, const QSqlError& error, const QString& sql);
[[noreturn]] void ThrowSqlError(const QSqlDatabase& db, const QSqlError& error, const QString& sql);
// Runs a prepared INSERT ... RETURNING and gives the returned key.
qint64 ExecInsertReturningId(QSqlQuery& query);

// Rows of a statement run by ExecReadOnlyQuery, fetched whole.
struct ReadOnlyResult {
    QStringList columns;
    // One per column: the type the engine's Qt driver would report in a query's record, so a
    // record set defines the same fields as from a QSqlQuery of that statement (SQLite: the
    // declared type, else the storage class of the first row).
    QList<QMetaType> types;
    QList<QVariantList> rows;
    int columnIndex(const QString& name) const;  // case-insensitive, -1 when missing
};
// Takes the rows of ExecReadOnlyQuery one at a time, so that a large result is not held twice.
// columns() comes once before the first row; the row's values may be moved away. A sink must
// not use the connection: the statement is still running.
class ReadOnlyRowSink {
public:
    virtual ~ReadOnlyRowSink() = default;
    virtual void columns(const QStringList& names, const QList<QMetaType>& types) = 0;
    virtual void row(QVariantList& values) = 0;
};
// Runs SQL text that users or stored settings supply (filters, display expressions, report
// and formula SQL): exactly one statement that cannot write; values are bound. Text with a
// statement separator, unbalanced parentheses or "$" is refused (CheckUserStatement), as is a
// statement that is no SELECT, WITH or VALUES. PostgreSQL runs it through the extended protocol
// (one statement only) in a read-only transaction that is rolled back afterwards; SQLite
// compiles and runs it under an authorizer that allows reading only.
// Inside a caller's transaction the caller's work is neither committed nor broken: PostgreSQL
// runs the statement in a read-only savepoint that is rolled back (even a failing statement
// leaves the caller's transaction usable); SQLite refuses writes by the authorizer alone.
// On PostgreSQL the statement runs as the database's reader role where it exists (see
// CreatePgReaderRole). A statement that runs longer than UserSqlTimeLimit() seconds, returns
// more than UserSqlRowLimit() rows or values of more than UserSqlByteLimit() bytes (one row
// alone is stopped before it reaches the client) ends with a DatabaseError saying so.
ReadOnlyResult ExecReadOnlyQuery(const QSqlDatabase& db, const QString& sql, const SqlBinds& binds = {});
// The same, handing the rows to a sink as they are read.
void ExecReadOnlyQuery(const QSqlDatabase& db, const QString& sql, const SqlBinds& binds, ReadOnlyRowSink& sink);
// The text checks of ExecReadOnlyQuery alone, for a statement that must run elsewhere (into a
// temporary table): throws DatabaseError unless it is exactly one SELECT, WITH or VALUES.
void CheckReadOnlyStatement(const QString& sql);
