#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>

class QSqlDatabase;
class ReadOnlyRowSink;

// The engine halves of ExecReadOnlyQuery, chosen by the dialect. The text has passed
// CheckUserStatement; binds are ":name" placeholders with their values.
void RunReadOnlySqlite(const QSqlDatabase& db, const QString& sql,
                       const QList<QPair<QString, QVariant>>& binds, ReadOnlyRowSink& sink);
void RunReadOnlyPg(const QSqlDatabase& db, const QString& sql,
                   const QList<QPair<QString, QVariant>>& binds, ReadOnlyRowSink& sink);
