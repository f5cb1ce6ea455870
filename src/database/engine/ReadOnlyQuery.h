#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>

class QSqlDatabase;
struct ReadOnlyResult;

// The engine halves of ExecReadOnlyQuery, chosen by the dialect. The text has passed
// CheckUserStatement; binds are ":name" placeholders with their values.
ReadOnlyResult RunReadOnlySqlite(const QSqlDatabase& db, const QString& sql,
                                 const QList<QPair<QString, QVariant>>& binds);
ReadOnlyResult RunReadOnlyPg(const QSqlDatabase& db, const QString& sql,
                             const QList<QPair<QString, QVariant>>& binds);
