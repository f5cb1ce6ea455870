#pragma once

#include <QString>

class QSqlDatabase;
class QSqlDriver;
class QSqlError;
class QSqlQuery;

// Thin wrappers that turn a failing statement into a DatabaseError carrying its kind.
QSqlQuery PrepareQuery(const QSqlDatabase& db, const QString& sql);
void ExecQuery(QSqlQuery& query);
void ExecSql(const QSqlDatabase& db, const QString& sql);  // a statement without values
[[noreturn]] void ThrowSqlError(const QSqlDriver* driver, const QSqlError& error, const QString& sql);
[[noreturn]] void ThrowSqlError(const QSqlDatabase& db, const QSqlError& error, const QString& sql);
// Runs a prepared INSERT ... RETURNING and gives the returned key.
qint64 ExecInsertReturningId(QSqlQuery& query);
