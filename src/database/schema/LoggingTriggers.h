#pragma once

#include <QList>
#include <QString>
#include <QStringList>

class QSqlDatabase;

// The value columns of Logging a change-logging trigger writes (Old<kind>Value, New<kind>Value).
enum class LoggingValueKind { String, Integer, Float, Date };

// One change-logging trigger: after an update of one column, or after a delete, it inserts one
// row into Logging (table, column, the row's ID, old and new value, time, application user).
// The engine's trigger is named "<table>_<name>", as the schema's triggers are.
struct LoggingTriggerDef {
    QString name;                 // the rule's name
    QString table;
    QString column;               // update: the watched column; delete: the key column logged
    bool update = false;          // else a delete rule
    bool enabled = true;          // a disabled rule keeps its trigger with a false condition
    LoggingValueKind kind = LoggingValueKind::String;  // delete rules log the key as text
    // SQLite writes a row a second time to round this column (RoundedColumn): the change is
    // compared and logged rounded, so it is logged once and with the value as stored.
    bool roundedColumn = false;

    QString triggerName() const { return table + QLatin1Char('_') + name; }
};

// Engine texts behind SqlDialect's logging-trigger functions; other code calls the dialect.
QStringList SqliteLoggingTriggerStatements(const LoggingTriggerDef& trigger);
QList<LoggingTriggerDef> SqliteLoggingTriggers(const QSqlDatabase& db);
QStringList PgLoggingTriggerStatements(const QSqlDatabase& db, const LoggingTriggerDef& trigger);
QList<LoggingTriggerDef> PgLoggingTriggers(const QSqlDatabase& db);
