#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariant>

class QSqlDatabase;
class ReadOnlyRowSink;

// The engine halves of ExecReadOnlyQuery, chosen by the dialect. The text has passed
// CheckUserStatement; binds are ":name" placeholders with their values.
void RunReadOnlySqlite(const QSqlDatabase& db, const QString& sql,
                       const QList<QPair<QString, QVariant>>& binds, ReadOnlyRowSink& sink);
void RunReadOnlyPg(const QSqlDatabase& db, const QString& sql,
                   const QList<QPair<QString, QVariant>>& binds, ReadOnlyRowSink& sink);

// PostgreSQL: the name of the database's reader role as an SQL expression. User-written SQL
// runs as this role (a NOLOGIN role with SELECT on the program's tables and no server
// rights) where it exists and the login is a member of it. Named after the database, as a
// role belongs to the whole server.
inline constexpr char kPgReaderRoleName[] = "'varodan_leser_' || left(md5(current_database()), 12)";
// Makes the reader role, grants it SELECT on the tables of the current schema (now and those
// the login creates later) and makes the login a member. Does nothing when the login lacks
// the right to create roles or grant them.
void CreatePgReaderRole(const QSqlDatabase& db);
// "name type" of each result column of a selection, from the server's description of the
// prepared selection, which is never run. Placeholders count as NULL.
QStringList PgResultColumnDefinitions(const QSqlDatabase& db, const QString& selection);
