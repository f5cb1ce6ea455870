#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>

class QSqlDatabase;
class QSqlDriver;
class QSqlError;
class QSqlQuery;

// Thin wrappers that turn a failing statement into a DatabaseError carrying its kind.
QSqlQuery PrepareQuery(const QSqlDatabase& db, const QString& sql);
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
