#include "LoggingTriggers.h"

#include "SqlDialect.h"
#include "SqlExec.h"

#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlQuery>

namespace {

// Texts of Logging's columns: Tablename and Fieldname 30, values 50, Username 20 characters.
constexpr int kLogNameWidth = 30;
constexpr int kLogValueWidth = 50;
constexpr int kLogUserWidth = 20;

QString loggingKindName(LoggingValueKind kind)
{
    switch (kind) {
    case LoggingValueKind::Integer: return QStringLiteral("Integer");
    case LoggingValueKind::Float: return QStringLiteral("Float");
    case LoggingValueKind::Date: return QStringLiteral("Date");
    case LoggingValueKind::String: break;
    }
    return QStringLiteral("String");
}

// Names are checked identifiers, so they can stand in a string literal as they are.
QString loggingNameLiteral(const QString& name)
{
    const SqlDialect& sqlite = SqlDialect::forEngine(DbEngine::Sqlite);
    sqlite.quoteIdentifier(name);  // throws on anything but an identifier
    return QLatin1Char('\'') + name.left(kLogNameWidth) + QLatin1Char('\'');
}

// The rule name from the trigger's full name "<table>_<name>".
QString loggingRuleName(const QString& triggerName, const QString& table)
{
    const QString prefix = table + QLatin1Char('_');
    return triggerName.startsWith(prefix, Qt::CaseInsensitive) ? triggerName.mid(prefix.size()) : triggerName;
}

// ---- SQLite: an AFTER trigger inserting into Logging

QString sqliteLoggingValue(const QString& row, const LoggingTriggerDef& t, const QString& column)
{
    const QString value = row + QLatin1Char('.') + column;
    if (t.roundedColumn)
        return QStringLiteral("round(%1, 2)").arg(value);
    if (t.kind == LoggingValueKind::String)
        return QStringLiteral("substr(CAST(%1 AS TEXT), 1, %2)").arg(value).arg(kLogValueWidth);
    return value;
}

const QString kPgLogFunction = QStringLiteral("LogChange");

}  // namespace

QStringList SqliteLoggingTriggerStatements(const LoggingTriggerDef& t)
{
    const SqlDialect& d = SqlDialect::forEngine(DbEngine::Sqlite);
    const QString column = d.quoteIdentifier(t.column);
    QString sql = QStringLiteral("CREATE TRIGGER %1 AFTER %2 ON %3 FOR EACH ROW")
                      .arg(d.quoteIdentifier(t.triggerName()),
                           t.update ? QStringLiteral("UPDATE OF ") + column : QStringLiteral("DELETE"),
                           d.quoteIdentifier(t.table));
    if (!t.enabled)
        sql += QStringLiteral(" WHEN false");
    else if (t.update && t.roundedColumn)
        sql += QStringLiteral(" WHEN round(OLD.%1, 2) IS NOT round(NEW.%1, 2)").arg(column);
    else if (t.update)
        sql += QStringLiteral(" WHEN OLD.%1 IS NOT NEW.%1").arg(column);
    const QString kind = loggingKindName(t.update ? t.kind : LoggingValueKind::String);
    const QString row = t.update ? QStringLiteral("NEW") : QStringLiteral("OLD");
    sql += QStringLiteral(
               " BEGIN INSERT INTO Logging (Tablename, Fieldname, RecordID, Old%1Value, New%1Value, "
               "DateTime, Username, Action) VALUES (%2, %3, %4.ID, %5, %6, %7, substr(%8, 1, %9), %10); END")
               .arg(kind, loggingNameLiteral(t.table), loggingNameLiteral(t.column), row, sqliteLoggingValue(QStringLiteral("OLD"), t, column),
                    sqliteLoggingValue(row, t, column), d.currentTimestamp(), d.applicationUserExpression())
               .arg(kLogUserWidth)
               .arg(t.update ? 1 : 0);
    return {sql};
}

QList<LoggingTriggerDef> SqliteLoggingTriggers(const QSqlDatabase& db)
{
    static const QRegularExpression writesLog(QStringLiteral("\\bINSERT\\s+INTO\\s+\"?Logging\"?\\s*\\("),
                                              QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression updateOf(QStringLiteral("\\bAFTER\\s+UPDATE\\s+OF\\s+\"?([A-Za-z_][A-Za-z0-9_]*)"),
                                             QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression disabled(QStringLiteral("\\bWHEN\\s+(false|0)\\s+BEGIN\\b"),
                                             QRegularExpression::CaseInsensitiveOption);
    QList<LoggingTriggerDef> result;
    QSqlQuery q = ExecQuery(db, QStringLiteral(
        "SELECT name, tbl_name, sql FROM sqlite_master WHERE type = 'trigger' ORDER BY tbl_name, name"));
    while (q.next()) {
        const QString sql = q.value(2).toString();
        if (!writesLog.match(sql).hasMatch())
            continue;
        LoggingTriggerDef t;
        t.table = q.value(1).toString();
        t.name = loggingRuleName(q.value(0).toString(), t.table);
        const QRegularExpressionMatch m = updateOf.match(sql);
        t.update = m.hasMatch();
        if (t.update)
            t.column = m.captured(1);
        t.enabled = !disabled.match(sql).hasMatch();
        result << t;
    }
    return result;
}

// ---- PostgreSQL: one trigger function; each trigger passes table, column, value kind and the
// rule's name (kept in its spelling, as PostgreSQL folds the names of tables and triggers).

QStringList PgLoggingTriggerStatements(const QSqlDatabase& db, const LoggingTriggerDef& t)
{
    const SqlDialect& d = SqlDialect::of(db);
    QStringList statements;
    QSqlQuery exists = ExecQuery(db, QStringLiteral(
        "SELECT 1 FROM pg_proc p JOIN pg_namespace n ON n.oid = p.pronamespace "
        "WHERE p.proname = lower(:f) AND n.nspname = current_schema()"), {{QStringLiteral(":f"), kPgLogFunction}});
    if (!exists.next()) {
        // Values are read by column name from the row as JSON; texts are cut to Logging's widths
        // so logging never makes the user's own statement fail.
        statements << QStringLiteral(
            "CREATE OR REPLACE FUNCTION %1() RETURNS trigger LANGUAGE plpgsql AS $fn$\n"
            "DECLARE\n"
            "  col text := lower(TG_ARGV[1]);\n"
            "  kind text := TG_ARGV[2];\n"
            "  oldv text := to_jsonb(OLD) ->> col;\n"
            "  newv text;\n"
            "  rid integer;\n"
            "  act smallint;\n"
            "  usr text := left(%2, %5);\n"
            "BEGIN\n"
            "  IF TG_OP = 'DELETE' THEN\n"
            "    newv := oldv; rid := (to_jsonb(OLD) ->> 'id')::integer; act := 0;\n"
            "  ELSE\n"
            "    newv := to_jsonb(NEW) ->> col; rid := (to_jsonb(NEW) ->> 'id')::integer; act := 1;\n"
            "  END IF;\n"
            "  IF kind = 'Integer' THEN\n"
            "    INSERT INTO Logging (Tablename, Fieldname, RecordID, OldIntegerValue, NewIntegerValue, DateTime, Username, Action)\n"
            "    VALUES (left(TG_ARGV[0], %3), left(TG_ARGV[1], %3), rid,\n"
            "      CASE oldv WHEN 'true' THEN 1 WHEN 'false' THEN 0 ELSE oldv::numeric::integer END,\n"
            "      CASE newv WHEN 'true' THEN 1 WHEN 'false' THEN 0 ELSE newv::numeric::integer END, %6, usr, act);\n"
            "  ELSIF kind = 'Float' THEN\n"
            "    INSERT INTO Logging (Tablename, Fieldname, RecordID, OldFloatValue, NewFloatValue, DateTime, Username, Action)\n"
            "    VALUES (left(TG_ARGV[0], %3), left(TG_ARGV[1], %3), rid, oldv::double precision, newv::double precision, %6, usr, act);\n"
            "  ELSIF kind = 'Date' THEN\n"
            "    INSERT INTO Logging (Tablename, Fieldname, RecordID, OldDateValue, NewDateValue, DateTime, Username, Action)\n"
            "    VALUES (left(TG_ARGV[0], %3), left(TG_ARGV[1], %3), rid, oldv::timestamp, newv::timestamp, %6, usr, act);\n"
            "  ELSE\n"
            "    INSERT INTO Logging (Tablename, Fieldname, RecordID, OldStringValue, NewStringValue, DateTime, Username, Action)\n"
            "    VALUES (left(TG_ARGV[0], %3), left(TG_ARGV[1], %3), rid, left(oldv, %4), left(newv, %4), %6, usr, act);\n"
            "  END IF;\n"
            "  RETURN NULL;\n"
            "END $fn$")
                          .arg(kPgLogFunction, d.applicationUserExpression())
                          .arg(kLogNameWidth)
                          .arg(kLogValueWidth)
                          .arg(kLogUserWidth)
                          .arg(d.currentTimestamp());
    }
    const QString column = d.quoteIdentifier(t.column);
    QString sql = QStringLiteral("CREATE TRIGGER %1 AFTER %2 ON %3 FOR EACH ROW")
                      .arg(d.quoteIdentifier(t.triggerName()),
                           t.update ? QStringLiteral("UPDATE OF ") + column : QStringLiteral("DELETE"),
                           d.quoteIdentifier(t.table));
    if (!t.enabled)
        sql += QStringLiteral(" WHEN (false)");
    else if (t.update)
        sql += QStringLiteral(" WHEN (OLD.%1 IS DISTINCT FROM NEW.%1)").arg(column);
    sql += QStringLiteral(" EXECUTE FUNCTION %1(%2, %3, '%4', %5)")
               .arg(kPgLogFunction, loggingNameLiteral(t.table), loggingNameLiteral(t.column),
                    loggingKindName(t.update ? t.kind : LoggingValueKind::String), loggingNameLiteral(t.name));
    statements << sql;
    return statements;
}

QList<LoggingTriggerDef> PgLoggingTriggers(const QSqlDatabase& db)
{
    QList<LoggingTriggerDef> result;
    QSqlQuery q = ExecQuery(db, QStringLiteral(
        "SELECT t.tgname, c.relname, encode(t.tgargs, 'escape'), (t.tgtype & 16) <> 0, pg_get_triggerdef(t.oid) "
        "FROM pg_trigger t JOIN pg_class c ON c.oid = t.tgrelid JOIN pg_proc p ON p.oid = t.tgfoid "
        "WHERE NOT t.tgisinternal AND p.proname = lower(:f) AND pg_table_is_visible(c.oid) "
        "ORDER BY c.relname, t.tgname"), {{QStringLiteral(":f"), kPgLogFunction}});
    while (q.next()) {
        const QStringList args = q.value(2).toString().split(QStringLiteral("\\000"));
        LoggingTriggerDef t;
        t.table = args.value(0).isEmpty() ? q.value(1).toString() : args.value(0);
        t.update = q.value(3).toBool();
        if (t.update)
            t.column = args.value(1);
        t.name = args.size() >= 4 && !args.at(3).isEmpty() ? args.at(3) : loggingRuleName(q.value(0).toString(), t.table);
        t.enabled = !q.value(4).toString().contains(QLatin1String(" WHEN (false) "));
        result << t;
    }
    return result;
}
