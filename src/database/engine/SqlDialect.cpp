/*
 * Turns the program's database needs into SQL text and catalogue queries for SQLite and
 * PostgreSQL, with one shared object per engine, picked by engine, connection or driver. The
 * common methods build statements such as CREATE TABLE, CREATE INDEX and upsert from pieces the
 * engines override, mainly quoteIdentifier, columnType and lengthCheck. Names made on the way in
 * are read again on the way out: index names carry the table's name, which collectIndexes strips,
 * and width checks carry a prefix that errorKind looks for. Dates are bound as text of one fixed
 * shape and read back by toDateTime and sameStoredValue. Users' read-only statements pass through
 * writeVorgBetweenCalls before the engine runs them. On PostgreSQL, lockTimeoutStatement and
 * lockUnit take effect only inside a transaction, so they follow beginStatement.
 */
#include "SqlDialect.h"

#include "AppLock.h"
#include "LoggingTriggers.h"
#include "ReadOnlyQuery.h"
#include "SqlExec.h"
#include "SqliteFunctions.h"
#include "SqlText.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>

#include <sqlite3.h>

#include <algorithm>
#include <cmath>

namespace {

// Doubling the inner quotes keeps the whole value one SQL literal: O'Neil becomes 'O''Neil'. A
// null string gives the empty literal '', so callers test for NULL first.
QString quotedText(const QString& text)
{
    QString t = text;
    t.replace(QLatin1Char('\''), QLatin1String("''"));
    return QLatin1Char('\'') + t + QLatin1Char('\'');
}

// Fixed notation without an exponent, rounded to five decimals: 1.234567 is written as 1.23457.
QString doubleText(double value) { return QString::number(value, 'f', 5); }

// Name prefix of the CHECK that holds a SQLite text column to its width.
constexpr const char* kLengthCheckPrefix = "len_";

// Takes the outer quotes off a name made by quoteIdentifier. Inner quotes need no care, since such
// a name has passed isValidIdentifier and holds none.
QString unquoted(const QString& quoted)
{
    return quoted.size() >= 2 && quoted.startsWith(QLatin1Char('"')) ? quoted.mid(1, quoted.size() - 2) : quoted;
}

// Gate in front of names that are placed in SQL text, where a bind value cannot stand. The message
// shows at most 64 characters of the refused name.
void ensureIdentifier(const QString& name)
{
    if (!SqlDialect::isValidIdentifier(name))
        throw DatabaseError(QStringLiteral("Ungültiger Bezeichner: \"%1\"").arg(name.left(64)));
}

// Column type from a declared type text (SQLite) or a catalogue data type (PostgreSQL).
ColumnType columnTypeFromText(const QString& declared, bool identity)
{
    // The tests run in order and the first match wins, so an identity column is settled before its
    // INTEGER type is looked at. Upper case first, because SQLite returns the type as it was
    // written and PostgreSQL returns it in lower case.
    const QString t = declared.toUpper();
    if (identity)
        return ColumnType::Identity;
    // Prefix tests, since SQLite's text carries the width, as in VARCHAR(40), while PostgreSQL
    // spells the type "character varying".
    if (t.startsWith(QLatin1String("VARCHAR")) || t.startsWith(QLatin1String("CHARACTER VARYING")))
        return ColumnType::Varchar;
    if (t == QLatin1String("TEXT") || t == QLatin1String("CLOB"))
        return ColumnType::Clob;
    if (t == QLatin1String("BLOB") || t == QLatin1String("BYTEA"))
        return ColumnType::Blob;
    if (t == QLatin1String("SMALLINT"))
        return ColumnType::SmallInt;
    if (t == QLatin1String("BIGINT"))
        return ColumnType::BigInt;
    if (t.startsWith(QLatin1String("INT")))
        return ColumnType::Integer;
    if (t.contains(QLatin1String("FLOA")) || t.contains(QLatin1String("DOUB"))
        || t.contains(QLatin1String("REAL")) || t.startsWith(QLatin1String("NUMERIC")))
        return ColumnType::Float;
    if (t.startsWith(QLatin1String("BOOL")))
        return ColumnType::Boolean;
    if (t.startsWith(QLatin1String("TIMESTAMP")) || t.startsWith(QLatin1String("DATE")))
        return ColumnType::Timestamp;
    // Unknown or missing types are treated as unlimited text. A SQLite result column declared
    // without a type ends here.
    return ColumnType::Clob;
}

// Runs a catalogue query with its values bound and returns it already executed, so callers go
// straight to next(). The names are given without the colon: {"t", table} fills ":t".
QSqlQuery runCatalogue(const QSqlDatabase& db, const QString& sql,
                       std::initializer_list<std::pair<const char*, QString>> values)
{
    QSqlQuery q = PrepareQuery(db, sql);
    for (const auto& [name, value] : values)
        q.bindValue(QLatin1Char(':') + QLatin1String(name), value);
    ExecQuery(q);
    return q;
}

// ---------------------------------------------------------------------------------------------
class SqliteDialect final : public SqlDialect {
public:
    void runReadOnly(const QSqlDatabase& db, const QString& sql,
                     const QList<QPair<QString, QVariant>>& binds, ReadOnlyRowSink& sink) const override
    {
        // users' statements: their sub-project calls are written as on PostgreSQL, so that
        // both engines answer alike
        RunReadOnlySqlite(db, writeVorgBetweenCalls(sql), binds, sink);
    }
    // IMMEDIATE takes SQLite's write lock at the start. A plain BEGIN would take it at the first
    // write, where a transaction that has already read can fail with a busy error halfway through
    // its work.
    QString beginStatement(bool write) const override
    {
        return write ? QStringLiteral("BEGIN IMMEDIATE") : QStringLiteral("BEGIN");
    }
    // Nothing to do per unit: SQLite allows one writer per database file, and a write transaction
    // claims that place with BEGIN IMMEDIATE.
    void lockUnit(const QSqlDatabase&, const QString&, UnitLock) const override {}
    // An empty text means there is no such statement for this engine.
    QString lockTimeoutStatement(int) const override { return {}; }
    QString textToBlob(const QString& expression) const override
    {
        return QStringLiteral("CAST(%1 AS BLOB)").arg(expression);
    }
    // The findings come back as result rows, a single row "ok" when there are none, so success of
    // the statement alone says nothing about the table's state.
    QStringList checkTableStatements(const QString& table) const override
    {
        return {QStringLiteral("PRAGMA integrity_check(%1)").arg(quoteIdentifier(table))};
    }
    // Builds the table's indexes anew from its rows. This mends an index that no longer agrees
    // with the table, but cannot bring back damaged rows.
    QStringList repairTableStatements(const QString& table) const override
    {
        return {QStringLiteral("REINDEX %1").arg(quoteIdentifier(table))};
    }
    QStringList optimizeTableStatements(const QString& table) const override
    {
        return {QStringLiteral("ANALYZE %1").arg(quoteIdentifier(table))};
    }
    // VACUUM fails inside an open transaction, so this must run after a commit. It rewrites the
    // whole file and needs it free of other users.
    QStringList optimizeAllFinishStatements() const override { return {QStringLiteral("VACUUM")}; }
    // A file's statistics exist only when someone runs ANALYZE; without them the planner walks
    // the date index of a period covering years. The closing check samples, so it stays short
    // on large tables, and does not wait long for another writer.
    QStringList statisticsRefreshStatements() const override { return {QStringLiteral("ANALYZE")}; }
    QStringList statisticsClosingStatements() const override
    {
        return {QStringLiteral("PRAGMA busy_timeout = 200"), QStringLiteral("PRAGMA analysis_limit = 1000"),
                QStringLiteral("PRAGMA optimize")};
    }
    DbEngine engine() const override { return DbEngine::Sqlite; }
    QString driverName() const override { return QStringLiteral("QSQLITE"); }

    // Keeps the case as given, as SQLite compares names without regard to ASCII case. No quote
    // needs doubling, because the check lets only letters, digits and underscores through.
    QString quoteIdentifier(const QString& name) const override
    {
        ensureIdentifier(name);
        return QLatin1Char('"') + name + QLatin1Char('"');
    }

    QString literal(const QVariant& value) const override
    {
        if (value.isNull())
            return QStringLiteral("NULL");
        switch (value.typeId()) {
        case QMetaType::QDateTime:
        case QMetaType::QDate:
            return quotedText(dateTimeText(toDateTime(value)));
        // Written as 0 and 1, the form in which booleanTest expects to find them stored.
        case QMetaType::Bool:
            return value.toBool() ? QStringLiteral("1") : QStringLiteral("0");
        case QMetaType::Double:
        case QMetaType::Float:
            return doubleText(value.toDouble());
        case QMetaType::Int: case QMetaType::UInt: case QMetaType::LongLong:
        case QMetaType::ULongLong: case QMetaType::Short: case QMetaType::UShort:
            return value.toString();
        default:
            return quotedText(value.toString());
        }
    }

    // Local time in the shape "yyyy-MM-dd HH:mm:ss", the same as dateTimeText writes. Stored dates
    // are text, so comparing and sorting them works only while every writer keeps to this shape.
    QString currentTimestamp() const override
    {
        return QStringLiteral("datetime('now', 'localtime')");
    }
    QString dateOf(const QString& e) const override
    {
        // Midnight is appended so that the result has the full stored shape: '2024-03-15 14:30:00'
        // becomes '2024-03-15 00:00:00' and compares equal to a stored date without time of day.
        return QStringLiteral("(date(%1) || ' 00:00:00')").arg(e);
    }
    QString addDays(const QString& e, const QString& days) const override
    {
        // Joins the number to a modifier for datetime(): 7 gives '7 days', -7 gives '-7 days'. The
        // inner brackets are needed because || binds tighter than +, so a sum would otherwise be
        // torn apart.
        return QStringLiteral("datetime(%1, (%2) || ' days')").arg(e, days);
    }
    QString datePart(const QString& part, const QString& e) const override
    {
        const QString p = part.toUpper();
        // Going back three days and then on to the next Thursday lands in the same week, and that
        // Thursday's day of the year gives the number. Monday 2024-12-30 goes to 12-27, then to
        // Thursday 2025-01-02, day 2: (2 - 1) / 7 + 1 = 1. Sunday 2025-01-05 goes back to the same
        // Thursday and gives 1 too. This agrees with EXTRACT(WEEK) on PostgreSQL.
        if (p == QLatin1String("WEEK"))  // the week of the Thursday of e's Monday-to-Sunday week
            return QStringLiteral("((CAST(strftime('%j', date(%1, '-3 days', 'weekday 4')) AS INTEGER) - 1) / 7 + 1)")
                .arg(e);
        const char* format = p == QLatin1String("YEAR") ? "%Y" : p == QLatin1String("MONTH") ? "%m"
                           : p == QLatin1String("DAY")  ? "%d" : nullptr;
        if (!format)
            throw DatabaseError(QStringLiteral("Unbekannter Datumsteil: %1").arg(part.left(32)));
        // strftime returns padded text such as '03'; the cast makes it the number 3. Both parts go
        // in with one arg call, so a percent sign in the format or the expression is not taken for
        // a place marker.
        return QStringLiteral("CAST(strftime('%1', %2) AS INTEGER)").arg(QLatin1String(format), e);
    }
    // Positions count from 1 on both engines.
    QString substringOf(const QString& e, const QString& from, const QString& count) const override
    {
        return QStringLiteral("substr(%1, %2, %3)").arg(e, from, count);
    }
    QString dateOnly(const QString& e) const override { return QStringLiteral("date(%1)").arg(e); }
    QString timeOnly(const QString& e) const override { return QStringLiteral("time(%1)").arg(e); }
    // COALESCE turns a NULL answer into 0, so the test is true or false and stays usable under
    // NOT. The patterns formBefore and formAfter in writeVorgBetweenCalls recognise exactly this
    // text; a change here has to be made there as well.
    QString vorgBetween(const QString& prjNr, const QString& from, const QString& to) const override
    {
        // the function keeps its answers per project for the statement's run
        return QStringLiteral("COALESCE(VorgBetween(%1, %2, %3), 0) = 1").arg(prjNr, from, to);
    }
    // NULL counts as false: the test for false accepts it through COALESCE, and the test for true
    // does not let it through a WHERE.
    QString booleanTest(const QString& e, bool value) const override
    {
        // stored as 0 and 1
        return value ? QStringLiteral("(%1 = 1)").arg(e) : QStringLiteral("(COALESCE(%1, 0) = 0)").arg(e);
    }

    QString columnType(ColumnType type, int size, bool primaryIdentity) const override
    {
        // The size matters for Varchar alone. SQLite stores by affinity and gives BOOLEAN or
        // TIMESTAMP no meaning of their own, but it keeps the declared words, and
        // columnTypeFromText reads the column's type back from them.
        switch (type) {
        case ColumnType::Identity:
            // the rowid alias; AUTOINCREMENT so a deleted key is never handed out again
            return primaryIdentity ? QStringLiteral("INTEGER PRIMARY KEY AUTOINCREMENT")
                                   : QStringLiteral("INTEGER");
        case ColumnType::Integer: return QStringLiteral("INTEGER");
        case ColumnType::SmallInt: return QStringLiteral("SMALLINT");
        case ColumnType::BigInt: return QStringLiteral("BIGINT");
        case ColumnType::Float: return QStringLiteral("FLOAT");
        case ColumnType::Boolean: return QStringLiteral("BOOLEAN");
        case ColumnType::Timestamp: return QStringLiteral("TIMESTAMP");
        case ColumnType::Varchar: return QStringLiteral("VARCHAR(%1)").arg(size);
        case ColumnType::Clob: return QStringLiteral("TEXT");
        case ColumnType::Blob: return QStringLiteral("BLOB");
        }
        return {};
    }
    // Without the special case, '2024-03-15 08:30:00' would be cut down to the number 2024.
    QString castExpression(const QString& expression, ColumnType type, int size) const override
    {
        // dates are stored as text here; a cast to TIMESTAMP would take numeric affinity
        if (type == ColumnType::Timestamp)
            return QStringLiteral("CAST(%1 AS TEXT)").arg(expression);
        return SqlDialect::castExpression(expression, type, size);
    }
    // With AUTOINCREMENT, SQLite raises its own counter when a row is inserted with a higher key,
    // so there is nothing to catch up.
    void syncIdentity(const QSqlDatabase&, const QString&) const override {}
    void createTemporaryTableLike(const QSqlDatabase& db, const QString& table,
                                  const QString& selection) const override;
    // The schema prefix makes a missing temporary table an error. The bare name would fall through
    // to a permanent table with the same name.
    QString temporaryTable(const QString& table) const override
    {
        return QStringLiteral("temp.") + quoteIdentifier(table);
    }
    // SQLite does not enforce the width in VARCHAR(40), so a CHECK does it. A column "name" of
    // size 40 gets CONSTRAINT "len_name" CHECK (length("name") <= 40). Length counts characters,
    // and a NULL passes. The leading space lets columnDefinition append the text directly.
    QString lengthCheck(const QString& quotedColumn, ColumnType type, int size) const override
    {
        if (type != ColumnType::Varchar || size <= 0)
            return {};
        // named so the error can be told apart from other CHECKs
        return QStringLiteral(" CONSTRAINT \"%1%2\" CHECK (length(%3) <= %4)")
            .arg(QLatin1String(kLengthCheckPrefix), unquoted(quotedColumn), quotedColumn)
            .arg(size);
    }

    // Looks in the main schema alone, so a temporary table of that name does not count. Views do
    // count, unlike in tableNames.
    bool permanentTableExists(const QSqlDatabase& db, const QString& table) const override
    {
        QSqlQuery q = runCatalogue(db, QStringLiteral(
            "SELECT 1 FROM main.sqlite_master WHERE type IN ('table', 'view') "
            "AND lower(name) = lower(:t)"), {{"t", table}});
        return q.next();
    }

    QStringList primaryKeyColumns(const QSqlDatabase& db, const QString& table) const override
    {
        // pk holds the column's position within the key, starting at 1, and 0 for columns outside
        // it. Sorting by it gives the order of the key, which can differ from that of the table.
        QSqlQuery q = runCatalogue(db, QStringLiteral(
            "SELECT name FROM pragma_table_info(:t) WHERE pk > 0 ORDER BY pk"), {{"t", table}});
        QStringList columns;
        while (q.next())
            columns << q.value(0).toString();
        return columns;
    }

    QStringList tableNames(const QSqlDatabase& db) const override
    {
        // The first filter leaves out SQLite's own tables, such as the one AUTOINCREMENT creates.
        // UNION merges a temporary and a permanent table of the same name into one entry.
        QSqlQuery q = runCatalogue(db, QStringLiteral(
            "SELECT name FROM main.sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite%' "
            "UNION SELECT name FROM temp.sqlite_master WHERE type = 'table' ORDER BY 1"), {});
        QStringList names;
        while (q.next())
            names << q.value(0).toString();
        return names;
    }

    QList<DbColumnInfo> tableColumns(const QSqlDatabase& db, const QString& table) const override
    {
        // only the AUTOINCREMENT key is an identity: a plain INTEGER PRIMARY KEY is a column
        // the program fills, as on PostgreSQL
        QSqlQuery q = runCatalogue(db, QStringLiteral(
            "SELECT name, type, pk, (SELECT count(*) FROM sqlite_schema m WHERE m.type = 'table' "
            "AND lower(m.name) = lower(:t) AND upper(m.sql) LIKE '%AUTOINCREMENT%') "
            "FROM pragma_table_info(:t) ORDER BY cid"), {{"t", table}});
        // Takes a single number in brackets: VARCHAR(40) gives 40. A type with two numbers, such
        // as NUMERIC(10,2), does not match, and the size keeps its default.
        static const QRegularExpression sizeRe(QStringLiteral("\\((\\d+)\\)"));
        QList<DbColumnInfo> columns;
        while (q.next()) {
            const QString declared = q.value(1).toString();
            DbColumnInfo c;
            c.name = q.value(0).toString();
            // Three conditions together: first column of the key, AUTOINCREMENT in the table's
            // stored CREATE text, and the type INTEGER. The second condition is a property of the
            // whole table, so the other two are needed to find the right column.
            const bool identity = q.value(2).toInt() == 1 && q.value(3).toInt() > 0
                && declared.compare(QLatin1String("INTEGER"), Qt::CaseInsensitive) == 0;
            c.type = columnTypeFromText(declared, identity);
            const auto m = sizeRe.match(declared);
            if (m.hasMatch())
                c.size = m.captured(1).toInt();
            columns << c;
        }
        return columns;
    }

    QList<DbIndexInfo> tableIndexes(const QSqlDatabase& db, const QString& table) const override
    {
        // One row per index column, with the rows of an index next to each other and in column
        // order, as collectIndexes requires. Origin 'pk' leaves out the index SQLite makes for the
        // primary key; primaryKeyColumns reports that.
        QSqlQuery q = runCatalogue(db, QStringLiteral(
            "SELECT l.name, l.\"unique\", i.name FROM pragma_index_list(:t) l "
            "JOIN pragma_index_info(l.name) i WHERE l.origin <> 'pk' ORDER BY l.seq DESC, i.seqno"),
            {{"t", table}});
        return collectIndexes(q, table);
    }

    bool functionExists(const QSqlDatabase& db, const QString& function) const override
    {
        // SQLite's own functions are no answer: only those the program registered count
        bool registered = false;
        for (const SqliteFunctionDef& f : SqliteFunctionTable())
            registered = registered || function.compare(QLatin1String(f.name), Qt::CaseInsensitive) == 0;
        if (!registered)
            return false;
        // SQLite functions are registered per connection, so a name from the program's table still
        // has to be looked up in this one.
        QSqlQuery q = runCatalogue(db, QStringLiteral(
            "SELECT 1 FROM pragma_function_list WHERE lower(name) = lower(:n)"), {{"n", function}});
        return q.next();
    }
    // SQLite has no user accounts, so there is nothing a name could be missing from.
    bool userExists(const QSqlDatabase&, const QString&) const override { return true; }

    bool triggerExists(const QSqlDatabase& db, const QString& table,
                       const QString& trigger) const override
    {
        QSqlQuery q = runCatalogue(db, QStringLiteral(
            "SELECT 1 FROM sqlite_master WHERE type = 'trigger' AND lower(name) = lower(:n) "
            "AND lower(tbl_name) = lower(:t)"), {{"n", trigger}, {"t", table}});
        return q.next();
    }

    void setApplicationUser(const QSqlDatabase& db, const QString& user) const override;
    QString applicationUserExpression() const override { return QStringLiteral("app_user()"); }

    QStringList loggingTriggerStatements(const QSqlDatabase&, const LoggingTriggerDef& trigger) const override
    {
        // The drop comes first, so the statements can also be run where the trigger already exists
        // and then replace it.
        return QStringList{dropTriggerStatement(trigger.table, trigger.triggerName())}
               + SqliteLoggingTriggerStatements(trigger);
    }
    QList<LoggingTriggerDef> loggingTriggers(const QSqlDatabase& db) const override { return SqliteLoggingTriggers(db); }
    // Trigger names are unique within a SQLite schema, so the table is not needed here;
    // PostgreSQL's form has to name it.
    QString dropTriggerStatement(const QString&, const QString& trigger) const override
    {
        return QStringLiteral("DROP TRIGGER IF EXISTS %1").arg(quoteIdentifier(trigger));
    }

    DbErrorKind errorKind(const QSqlError& error) const override
    {
        const int code = error.nativeErrorCode().toInt();
        // The low byte of an extended result code is its primary code: 517 & 0xff = 5, a busy
        // error with further detail. The full code is kept for the tests that need the detail.
        const int primary = code & 0xff;
        const QString text = error.databaseText();
        if (primary == 5 || primary == 6)  // SQLITE_BUSY, SQLITE_LOCKED
            return DbErrorKind::Locked;
        if (text.contains(QLatin1String("no such table")))
            return DbErrorKind::MissingTable;
        // 2067 and 1555 are the extended codes for a UNIQUE and a PRIMARY KEY conflict; both share
        // the primary code 19 with other constraint errors, so the primary code would not do. The
        // text is tested as well, in case the driver delivers the plain code.
        if (text.contains(QLatin1String("UNIQUE constraint failed")) || code == 2067 || code == 1555)
            return DbErrorKind::UniqueViolation;
        // SQLite's message names the constraint that failed, so the prefix given by lengthCheck
        // tells a text that is too long from other CHECKs, which end as Other.
        if (text.contains(QLatin1String("CHECK constraint failed: ") + QLatin1String(kLengthCheckPrefix)))
            return DbErrorKind::ValueTooLong;
        if (text.contains(QLatin1String("database is locked")))
            return DbErrorKind::Locked;
        return DbErrorKind::Other;
    }

    // Serves both dialects. Expects rows of index name, unique flag and column name, sorted so
    // that the rows of one index follow each other. For a table t, the rows ("t_nr", 1, "a") and
    // ("t_nr", 1, "b") become one unique index "nr" with the columns a and b. Taking off the
    // table's name reverses what createIndexStatement put in front.
    static QList<DbIndexInfo> collectIndexes(QSqlQuery& q, const QString& table)
    {
        QList<DbIndexInfo> result;
        const QString prefix = table + QLatin1Char('_');
        while (q.next()) {
            QString name = q.value(0).toString();
            if (name.startsWith(prefix, Qt::CaseInsensitive))
                name = name.mid(prefix.size());
            // A change of name starts a new entry; rows out of order would split one index into
            // several.
            if (result.isEmpty() || result.last().name != name)
                result.append({name, {}, q.value(1).toBool()});
            result.last().columns << q.value(2).toString();
        }
        return result;
    }
};

// ---------------------------------------------------------------------------------------------
class PgDialect final : public SqlDialect {
public:
    void runReadOnly(const QSqlDatabase& db, const QString& sql,
                     const QList<QPair<QString, QVariant>>& binds, ReadOnlyRowSink& sink) const override
    {
        // users' statements: a sub-project call in them is planned over the rows, not run as
        // the stored function's walk per row
        RunReadOnlyPg(db, writeVorgBetweenCalls(sql), binds, sink);
    }
    // READ ONLY makes the server refuse ordinary writes in the transaction. A write transaction
    // needs no early lock here, as PostgreSQL locks rows as they are changed.
    QString beginStatement(bool write) const override
    {
        return write ? QStringLiteral("BEGIN") : QStringLiteral("BEGIN READ ONLY");
    }
    // Gives the UTF-8 bytes whatever encoding the database itself uses.
    QString textToBlob(const QString& expression) const override
    {
        return QStringLiteral("convert_to(%1, 'UTF8')").arg(expression);
    }
    // SET LOCAL ends with the transaction, so this has to run after beginStatement. The lower
    // bound of 1 matters because PostgreSQL reads 0 as no limit at all: a remaining time of 0 or
    // less becomes 1 ms, not an endless wait. When the time runs out, errorKind reports Locked.
    QString lockTimeoutStatement(int ms) const override
    {
        return QStringLiteral("SET LOCAL lock_timeout = %1").arg(qMax(1, ms));
    }
    // The lock is released by commit or rollback, so there is no unlock call; outside a
    // transaction it would be gone as soon as the SELECT ended. Shared holders tolerate each
    // other, while the exclusive form waits for all of them. The prefix makes the key's text
    // differ from that of a lock taken on the bare name.
    void lockUnit(const QSqlDatabase& db, const QString& unit, UnitLock mode) const override
    {
        ExecQuery(db,
                  mode == UnitLock::Shared ? QStringLiteral("SELECT pg_advisory_xact_lock_shared(:k)")
                                           : QStringLiteral("SELECT pg_advisory_xact_lock(:k)"),
                  {{QStringLiteral(":k"), AdvisoryLockKey(QStringLiteral("unit:") + unit)}});
    }
    // Rebuilding the indexes reads the table's rows and is check and repair in one, which is why
    // repairTableStatements has nothing to add. It blocks writers to the table while it runs.
    QStringList checkTableStatements(const QString& table) const override
    {
        return {QStringLiteral("REINDEX TABLE %1").arg(quoteIdentifier(table))};
    }
    QStringList repairTableStatements(const QString&) const override { return {}; }
    // Like SQLite's VACUUM, this is refused inside a transaction block.
    QStringList optimizeTableStatements(const QString& table) const override
    {
        return {QStringLiteral("VACUUM (ANALYZE) %1").arg(quoteIdentifier(table))};
    }
    QStringList optimizeAllFinishStatements() const override { return {}; }
    // the server's autovacuum keeps them current; a refresh only hastens it after bulk work
    QStringList statisticsRefreshStatements() const override { return {QStringLiteral("ANALYZE")}; }
    QStringList statisticsClosingStatements() const override { return {}; }
    DbEngine engine() const override { return DbEngine::Postgres; }
    QString driverName() const override { return QStringLiteral("QPSQL"); }

    // PostgreSQL folds unquoted names to lower case but takes quoted ones literally, so the name
    // is lowered to mean the same table either way. The catalogue queries below compare with
    // lower(:t) for the same reason.
    QString quoteIdentifier(const QString& name) const override
    {
        ensureIdentifier(name);
        return QLatin1Char('"') + name.toLower() + QLatin1Char('"');
    }

    QString literal(const QVariant& value) const override
    {
        if (value.isNull())
            return QStringLiteral("NULL");
        switch (value.typeId()) {
        case QMetaType::QDateTime:
        case QMetaType::QDate:
            // The keyword gives the text its type at once, so the server does not have to infer it
            // from the surrounding expression.
            return QStringLiteral("TIMESTAMP ") + quotedText(dateTimeText(toDateTime(value)));
        // PostgreSQL does not compare a Boolean with a number, so 0 and 1 would not do here.
        case QMetaType::Bool:
            return value.toBool() ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
        case QMetaType::Double:
        case QMetaType::Float:
            return doubleText(value.toDouble());
        case QMetaType::Int: case QMetaType::UInt: case QMetaType::LongLong:
        case QMetaType::ULongLong: case QMetaType::Short: case QMetaType::UShort:
            return value.toString();
        default:
            return quotedText(value.toString());
        }
    }

    // Local time without a zone, in whole seconds to fit the TIMESTAMP(0) columns. PostgreSQL
    // returns the start of the transaction, so the value stays the same for all statements in it.
    QString currentTimestamp() const override { return QStringLiteral("LOCALTIMESTAMP(0)"); }
    QString dateOf(const QString& e) const override
    {
        return QStringLiteral("date_trunc('day', %1)").arg(e);
    }
    QString addDays(const QString& e, const QString& days) const override
    {
        return QStringLiteral("(%1 + (%2) * INTERVAL '1 day')").arg(e, days);
    }
    QString datePart(const QString& part, const QString& e) const override
    {
        const QString p = part.toUpper();
        // The part is placed in the SQL text as a bare word, so nothing but these four gets
        // through.
        if (p != QLatin1String("YEAR") && p != QLatin1String("MONTH") && p != QLatin1String("WEEK")
            && p != QLatin1String("DAY"))
            throw DatabaseError(QStringLiteral("Unbekannter Datumsteil: %1").arg(part.left(32)));
        // EXTRACT does not return an integer type, hence the cast. WEEK is the ISO week, which the
        // SQLite formula computes by hand.
        return QStringLiteral("CAST(EXTRACT(%1 FROM %2) AS INTEGER)").arg(p, e);
    }
    // The cast lets numbers and dates be cut as well, which SQLite's substr does by itself.
    QString substringOf(const QString& e, const QString& from, const QString& count) const override
    {
        return QStringLiteral("SUBSTRING(CAST(%1 AS TEXT) FROM %2 FOR %3)").arg(e, from, count);
    }
    QString dateOnly(const QString& e) const override { return QStringLiteral("CAST(%1 AS DATE)").arg(e); }
    QString timeOnly(const QString& e) const override { return QStringLiteral("CAST(%1 AS TIME(0))").arg(e); }
    // With the range 'A' to 'C', the number 'B' lies inside and is looked up as 'A', while 'X' is
    // looked up as itself. A NULL number matches no key and gives false. COLLATE "C" compares byte
    // by byte, so the range does not depend on the database's locale. The number is written four
    // times, which is why writeVorgBetweenCalls admits only plain arguments.
    QString vorgBetween(const QString& prjNr, const QString& from, const QString& to) const override
    {
        // Two lookups the planner joins (hash semi-join, anti-join) instead of a test per row:
        // a number in the range is looked up by the range's start, any other by itself, among
        // the numbers answering true; a number without a project row in the range is found
        // by the start. Only with the empty number in the range is the anti-join not empty.
        return QStringLiteral(
                   "(EXISTS (SELECT 1 FROM VorgBetweenKeys(%2, %3) vbk(vbk_nr) WHERE vbk.vbk_nr = CASE WHEN %1 COLLATE \"C\" "
                   "BETWEEN %2 AND %3 OR (%1 IS NOT NULL AND '' COLLATE \"C\" BETWEEN %2 AND %3) THEN %2 ELSE %1 END) "
                   "AND NOT EXISTS (SELECT 1 FROM VorgBetweenOutside(%2, %3) vbo(vbo_nr) WHERE vbo.vbo_nr = %1))")
            .arg(prjNr, from, to);
    }
    // IS TRUE and IS NOT TRUE answer true or false even for NULL, which counts as false as on
    // SQLite.
    QString booleanTest(const QString& e, bool value) const override
    {
        return value ? QStringLiteral("(%1 IS TRUE)").arg(e) : QStringLiteral("(%1 IS NOT TRUE)").arg(e);
    }

    QString columnType(ColumnType type, int size, bool primaryIdentity) const override
    {
        switch (type) {
        // BY DEFAULT lets an INSERT bring its own id, as a copy of existing rows needs. Such rows
        // do not move the sequence, so syncIdentity has to follow them.
        case ColumnType::Identity:
            return primaryIdentity
                ? QStringLiteral("INTEGER GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY")
                : QStringLiteral("INTEGER GENERATED BY DEFAULT AS IDENTITY");
        case ColumnType::Integer: return QStringLiteral("INTEGER");
        case ColumnType::SmallInt: return QStringLiteral("SMALLINT");
        case ColumnType::BigInt: return QStringLiteral("BIGINT");
        case ColumnType::Float: return QStringLiteral("DOUBLE PRECISION");
        case ColumnType::Boolean: return QStringLiteral("BOOLEAN");
        case ColumnType::Timestamp: return QStringLiteral("TIMESTAMP(0)");
        case ColumnType::Varchar: return QStringLiteral("VARCHAR(%1)").arg(size);
        case ColumnType::Clob: return QStringLiteral("TEXT");
        case ColumnType::Blob: return QStringLiteral("BYTEA");
        }
        return {};
    }
    // Sets the sequence behind the id column to match the rows. The third argument of setval says
    // whether the value is already used: a highest id of 41 gives (41, true) and the next id is
    // 42; an empty table gives (1, false) and the next id is 1. GREATEST keeps the value at 1 or
    // above, the least a normal sequence accepts. Without a sequence on id the query finds no row
    // and changes nothing, but the column itself must exist.
    void syncIdentity(const QSqlDatabase& db, const QString& table) const override
    {
        const QString t = quoteIdentifier(table);
        QSqlQuery q = PrepareQuery(db, QStringLiteral(
            "SELECT setval(s, GREATEST(COALESCE((SELECT max(id) FROM %1), 0), 1), "
            "(SELECT max(id) FROM %1) IS NOT NULL) "
            "FROM pg_get_serial_sequence(:t, 'id') AS s WHERE s IS NOT NULL").arg(t));
        // The quoted name is bound on purpose: pg_get_serial_sequence reads its first argument as
        // an identifier, not as plain text.
        q.bindValue(QStringLiteral(":t"), t);
        ExecQuery(q);
    }
    void createTemporaryTableLike(const QSqlDatabase& db, const QString& table,
                                  const QString& selection) const override
    {
        // from the described selection: it holds user text and never runs here
        ExecSql(db, QStringLiteral("CREATE TEMP TABLE %1 (%2)")
                        .arg(quoteIdentifier(table), PgResultColumnDefinitions(db, selection).join(QLatin1String(", "))));
    }
    void createReaderRole(const QSqlDatabase& db) const override { CreatePgReaderRole(db); }

    QString temporaryTable(const QString& table) const override
    {
        return QStringLiteral("pg_temp.") + quoteIdentifier(table);
    }
    // The server enforces VARCHAR(n) itself and reports state 22001, which errorKind maps to
    // ValueTooLong.
    QString lengthCheck(const QString&, ColumnType, int) const override { return {}; }

    bool permanentTableExists(const QSqlDatabase& db, const QString& table) const override
    {
        // The relkinds are tables, partitioned tables, views, materialised views and foreign
        // tables. current_schemas(false) leaves out the schemas that are searched implicitly, such
        // as pg_catalog, and the session's temporary schema is excluded by name.
        QSqlQuery q = runCatalogue(db, QStringLiteral(
            "SELECT 1 FROM pg_class c JOIN pg_namespace n ON n.oid = c.relnamespace "
            "WHERE c.relname = lower(:t) AND c.relkind IN ('r', 'p', 'v', 'm', 'f') "
            "AND n.oid <> pg_my_temp_schema() AND n.nspname = ANY (current_schemas(false))"),
            {{"t", table}});
        return q.next();
    }

    QStringList primaryKeyColumns(const QSqlDatabase& db, const QString& table) const override
    {
        // indkey lists the column numbers in key order; WITH ORDINALITY keeps that position, which
        // a plain join would lose. pg_table_is_visible picks the table that an unqualified name
        // would reach when several schemas have one.
        QSqlQuery q = runCatalogue(db, QStringLiteral(
            "SELECT a.attname FROM pg_index ix JOIN pg_class c ON c.oid = ix.indrelid "
            "JOIN LATERAL unnest(ix.indkey) WITH ORDINALITY AS k(attnum, pos) ON true "
            "JOIN pg_attribute a ON a.attrelid = c.oid AND a.attnum = k.attnum "
            "WHERE c.relname = lower(:t) AND pg_table_is_visible(c.oid) AND ix.indisprimary "
            "ORDER BY k.pos"), {{"t", table}});
        QStringList columns;
        while (q.next())
            columns << q.value(0).toString();
        return columns;
    }

    bool userExists(const QSqlDatabase& db, const QString& user) const override
    {
        // rolcanlogin leaves out roles that only group rights, such as the reader role. The name
        // is compared exactly, including case.
        QSqlQuery q = runCatalogue(db, QStringLiteral(
            "SELECT 1 FROM pg_roles WHERE rolname = :n AND rolcanlogin"), {{"n", user}});
        return q.next();
    }

    QStringList tableNames(const QSqlDatabase& db) const override
    {
        // Temporary tables of this session are listed with the permanent ones, as on SQLite; views
        // are not.
        QSqlQuery q = runCatalogue(db, QStringLiteral(
            "SELECT c.relname FROM pg_class c JOIN pg_namespace n ON n.oid = c.relnamespace "
            "WHERE c.relkind IN ('r', 'p') AND (n.nspname = current_schema() "
            "OR n.oid = pg_my_temp_schema()) ORDER BY 1"), {});
        QStringList names;
        while (q.next())
            names << q.value(0).toString();
        return names;
    }

    QList<DbColumnInfo> tableColumns(const QSqlDatabase& db, const QString& table) const override
    {
        // temporary tables live in the session's own schema, which pg_table_is_visible finds
        QSqlQuery q = runCatalogue(db, QStringLiteral(
            "SELECT a.attname, format_type(a.atttypid, NULL), a.attidentity <> '', "
            "CASE WHEN a.atttypmod > 4 THEN a.atttypmod - 4 ELSE 0 END "
            "FROM pg_attribute a JOIN pg_class c ON c.oid = a.attrelid "
            "WHERE c.relname = lower(:t) AND c.relkind = 'r' AND pg_table_is_visible(c.oid) "
            "AND a.attnum > 0 AND NOT a.attisdropped ORDER BY a.attnum"), {{"t", table}});
        QList<DbColumnInfo> columns;
        while (q.next()) {
            DbColumnInfo c;
            c.name = q.value(0).toString();
            c.type = columnTypeFromText(q.value(1).toString(), q.value(2).toBool());
            // The computed size is meaningful for varchar alone, because other types use atttypmod
            // for other things.
            if (c.type == ColumnType::Varchar)
                c.size = q.value(3).toInt();
            columns << c;
        }
        return columns;
    }

    QList<DbIndexInfo> tableIndexes(const QSqlDatabase& db, const QString& table) const override
    {
        // Delivers the rows in the form and order collectIndexes expects. An expression inside an
        // index has the column number 0, matches no attribute and so does not appear among the
        // columns.
        QSqlQuery q = runCatalogue(db, QStringLiteral(
            "SELECT ic.relname, ix.indisunique, a.attname "
            "FROM pg_index ix JOIN pg_class c ON c.oid = ix.indrelid "
            "JOIN pg_class ic ON ic.oid = ix.indexrelid "
            "JOIN LATERAL unnest(ix.indkey) WITH ORDINALITY AS k(attnum, pos) ON true "
            "JOIN pg_attribute a ON a.attrelid = c.oid AND a.attnum = k.attnum "
            "WHERE c.relname = lower(:t) AND pg_table_is_visible(c.oid) AND NOT ix.indisprimary "
            "ORDER BY ic.oid, k.pos"), {{"t", table}});
        return SqliteDialect::collectIndexes(q, table);
    }

    bool functionExists(const QSqlDatabase& db, const QString& function) const override
    {
        // Searching the current schema alone leaves out the server's built-in functions, in line
        // with the SQLite side. Overloads of one name are not told apart.
        QSqlQuery q = runCatalogue(db, QStringLiteral(
            "SELECT 1 FROM pg_proc p JOIN pg_namespace n ON n.oid = p.pronamespace "
            "WHERE n.nspname = current_schema() AND p.proname = lower(:n)"), {{"n", function}});
        return q.next();
    }

    bool triggerExists(const QSqlDatabase& db, const QString& table,
                       const QString& trigger) const override
    {
        // Internal triggers are those the server makes itself for constraints such as foreign
        // keys.
        QSqlQuery q = runCatalogue(db, QStringLiteral(
            "SELECT 1 FROM pg_trigger t JOIN pg_class c ON c.oid = t.tgrelid "
            "WHERE NOT t.tgisinternal AND t.tgname = lower(:n) AND c.relname = lower(:t) "
            "AND pg_table_is_visible(c.oid)"), {{"n", trigger}, {"t", table}});
        return q.next();
    }

    // The false keeps the setting for the session rather than for the current transaction.
    // set_config accepts a bind value, which a SET statement does not.
    void setApplicationUser(const QSqlDatabase& db, const QString& user) const override
    {
        runCatalogue(db, QStringLiteral("SELECT set_config('varodan.app_user', :u, false)"),
                     {{"u", user}});
    }
    // The second argument makes a setting that was never set return NULL instead of an error, and
    // the login's own name then takes its place.
    QString applicationUserExpression() const override
    {
        return QStringLiteral("coalesce(current_setting('varodan.app_user', true), CURRENT_USER)");
    }

    QStringList loggingTriggerStatements(const QSqlDatabase& db, const LoggingTriggerDef& trigger) const override
    {
        return QStringList{dropTriggerStatement(trigger.table, trigger.triggerName())}
               + PgLoggingTriggerStatements(db, trigger);
    }
    QList<LoggingTriggerDef> loggingTriggers(const QSqlDatabase& db) const override { return PgLoggingTriggers(db); }
    // Trigger names belong to their table on PostgreSQL, so two tables may use the same one and ON
    // is required.
    QString dropTriggerStatement(const QString& table, const QString& trigger) const override
    {
        return QStringLiteral("DROP TRIGGER IF EXISTS %1 ON %2").arg(quoteIdentifier(trigger), quoteIdentifier(table));
    }

    DbErrorKind errorKind(const QSqlError& error) const override
    {
        const QString state = error.nativeErrorCode();
        if (state == QLatin1String("42P01"))
            return DbErrorKind::MissingTable;
        if (state == QLatin1String("23505"))
            return DbErrorKind::UniqueViolation;
        if (state == QLatin1String("22001"))
            return DbErrorKind::ValueTooLong;
        // Lock timeout, deadlock and serialization failure: in all three another transaction stood
        // in the way and this one has to be run again from its start.
        if (state == QLatin1String("55P03") || state == QLatin1String("40P01")
            || state == QLatin1String("40001"))
            return DbErrorKind::Locked;
        // 57P01..57P03: the server shut down or restarted under the connection
        if (error.type() == QSqlError::ConnectionError || state.startsWith(QLatin1String("08"))
            || state.startsWith(QLatin1String("57P0")))
            return DbErrorKind::Connection;
        return DbErrorKind::Other;
    }
};

// Creates the table empty; its rows have to be inserted separately. The selection is prepared to
// learn its columns but never stepped, so it does not run.
void SqliteDialect::createTemporaryTableLike(const QSqlDatabase& db, const QString& table,
                                             const QString& selection) const
{
    // SQLite's CREATE TABLE AS keeps only affinities; the declared types of the source columns
    // keep dates and Booleans recognisable
    sqlite3* handle = SqliteHandle(db);
    sqlite3_stmt* stmt = nullptr;
    const QByteArray utf8 = selection.toUtf8();
    if (sqlite3_prepare_v2(handle, utf8.constData(), int(utf8.size()), &stmt, nullptr) != SQLITE_OK) {
        // The message has to be copied before the next call on the connection, which may overwrite
        // it. Finalizing is harmless when the preparation failed and left the pointer null.
        const QString message = QString::fromUtf8(sqlite3_errmsg(handle));
        sqlite3_finalize(stmt);
        // This error does not come from a QSqlQuery, so errorKind has no QSqlError to judge, and
        // the missing table is recognised here by the same text.
        throw DatabaseError(message + QLatin1Char('\n') + selection.left(2000),
                            message.contains(QLatin1String("no such table"))
                                ? DbErrorKind::MissingTable : DbErrorKind::Other);
    }
    QStringList columns;
    for (int i = 0; i < sqlite3_column_count(stmt); ++i) {
        // Result column names can be any text, such as count(*), so they are quoted here instead
        // of going through quoteIdentifier, which would refuse them.
        QString name = QString::fromUtf8(sqlite3_column_name(stmt, i));
        name.replace(QLatin1Char('"'), QLatin1String("\"\""));
        // Null for a column that is computed rather than read from a table; it is then created
        // without a type. A column a declared INTEGER next to count(*) gives "a" INTEGER,
        // "count(*)".
        const char* type = sqlite3_column_decltype(stmt, i);
        columns << QLatin1Char('"') + name + QLatin1Char('"')
                + (type ? QLatin1Char(' ') + QString::fromUtf8(type) : QString());
    }
    sqlite3_finalize(stmt);
    ExecSql(db, QStringLiteral("CREATE TEMP TABLE %1 (%2)")
                    .arg(quoteIdentifier(table), columns.join(QLatin1String(", "))));
}

void SqliteDialect::setApplicationUser(const QSqlDatabase& db, const QString& user) const
{
    SetSqliteAppUser(SqliteHandle(db), user);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
const SqlDialect& SqlDialect::forEngine(DbEngine engine)
{
    // Each object is made at the first call and lives until the program ends, so the returned
    // references stay valid. The dialect classes have no fields of their own, which lets one
    // object serve every connection.
    static const SqliteDialect sqlite;
    static const PgDialect pg;
    if (engine == DbEngine::Postgres)
        return pg;
    return sqlite;
}

// For callers that need a dialect: an unknown driver is an error here, whereas ofDriver leaves the
// decision to the caller by returning null.
const SqlDialect& SqlDialect::of(const QSqlDatabase& db)
{
    if (db.driverName() == QLatin1String("QPSQL"))
        return forEngine(DbEngine::Postgres);
    if (db.driverName() == QLatin1String("QSQLITE"))
        return forEngine(DbEngine::Sqlite);
    throw DatabaseError(QStringLiteral("Nicht unterstützter Datenbanktreiber: %1").arg(db.driverName()));
}

// Judges by the database type the driver reports, not by its registered name. Null for a missing
// driver or another database.
const SqlDialect* SqlDialect::ofDriver(const QSqlDriver* driver)
{
    if (!driver)
        return nullptr;
    if (driver->dbmsType() == QSqlDriver::PostgreSQL)
        return &forEngine(DbEngine::Postgres);
    if (driver->dbmsType() == QSqlDriver::SQLite)
        return &forEngine(DbEngine::Sqlite);
    return nullptr;
}

bool SqlDialect::isValidIdentifier(const QString& name)
{
    // anchored at both ends of the whole text ("$" alone would accept a final line feed)
    static const QRegularExpression re(QRegularExpression::anchoredPattern(QStringLiteral("[A-Za-z_][A-Za-z0-9_]*")));
    // PostgreSQL cuts names after 63 bytes, which could make two long names collide; with ASCII
    // alone, characters and bytes are the same count. Empty names, a leading digit and umlauts are
    // refused as well.
    return name.size() <= 63 && re.match(name).hasMatch();
}

// For names that come from elsewhere and need not fit isValidIdentifier. The case is kept and
// inner quotes are doubled: a"b becomes "a""b". Just the empty name and the zero character are
// refused, as neither can stand in a quoted name.
QString SqlDialect::quoteCatalogueName(const QString& name)
{
    if (name.isEmpty() || name.contains(QChar(0)))
        throw DatabaseError(QStringLiteral("Ungültiger Bezeichner: \"%1\"").arg(name.left(64)));
    QString quoted = name;
    quoted.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

QString SqlDialect::quoteAlias(const QString& name)
{
    // the same quoting: any text, inner quotes doubled, case kept
    return quoteCatalogueName(name);
}

QString SqlDialect::quoteIdentifiers(const QStringList& names) const
{
    QStringList quoted;
    for (const QString& n : names)
        quoted << quoteIdentifier(n);
    return quoted.join(QLatin1String(", "));
}

// The shape is always 19 characters with the largest unit first, so comparing as text is comparing
// in time. Fractions of a second are dropped. An invalid date gives a null string.
QString SqlDialect::dateTimeText(const QDateTime& value)
{
    return value.isValid() ? value.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) : QString();
}

QVariant SqlDialect::toDbValue(const QVariant& value) const
{
    if (value.isNull())
        return value;
    switch (value.typeId()) {
    case QMetaType::QDateTime:
    case QMetaType::QDate: {
        const QDateTime dt = toDateTime(value);
        // An invalid date is not null as a QVariant, so it is turned into a typed NULL here and
        // does not reach the database as an empty text.
        return dt.isValid() ? QVariant(dateTimeText(dt)) : QVariant(QMetaType::fromType<QString>());
    }
    default:
        return value;
    }
}

void SqlDialect::bindValue(QSqlQuery& query, const QString& placeholder, const QVariant& value) const
{
    query.bindValue(placeholder, toDbValue(value));
}

QDateTime SqlDialect::toDateTime(const QVariant& v)
{
    if (v.isNull())
        return {};
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime();
    // startOfDay rather than midnight, because a clock change can skip midnight in some time
    // zones.
    if (v.typeId() == QMetaType::QDate)
        return v.toDate().startOfDay();
    const QString text = v.toString().trimmed();
    // Tries the program's own shape first. Cutting to 19 characters drops a fraction such as
    // ".123". The ISO form with a T comes next, and last the date alone, so a readable date
    // followed by unreadable text still gives that day. If nothing fits, the result is invalid.
    QDateTime dt = QDateTime::fromString(text.left(19), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    if (!dt.isValid())
        dt = QDateTime::fromString(text, Qt::ISODate);
    if (!dt.isValid()) {
        const QDate d = QDate::fromString(text.left(10), QStringLiteral("yyyy-MM-dd"));
        if (d.isValid())
            dt = d.startOfDay();
    }
    return dt;
}

bool SqlDialect::sameStoredValue(const QVariant& stored, const QVariant& value)
{
    // Everything that would be stored as NULL counts as null here: a null string and an invalid
    // date as well as an empty variant. An empty but non-null string is a value and differs from
    // NULL.
    const bool valueNull = value.isNull() || (value.typeId() == QMetaType::QString && value.toString().isNull()) ||
                           ((value.typeId() == QMetaType::QDateTime || value.typeId() == QMetaType::QDate) &&
                            !toDateTime(value).isValid());
    if (valueNull || stored.isNull())
        return valueNull && stored.isNull();
    // The type of the new value decides how to compare, and the stored one is converted to suit,
    // since the same column comes back in different types from the two engines.
    switch (value.typeId()) {
    case QMetaType::QDateTime:
    case QMetaType::QDate: {
        // Date and time of day apart: a stored text is not turned into a local time, which
        // asks the system's time zone on every row.
        QDate day;
        QTime time;
        const QString text = stored.typeId() == QMetaType::QString ? stored.toString() : QString();
        // Both separators are accepted at position 10. Anything else, including a real QDateTime,
        // takes the slower way through toDateTime.
        if (text.size() == 19 && (text.at(10) == QLatin1Char(' ') || text.at(10) == QLatin1Char('T'))) {
            day = QDate::fromString(QStringView(text).left(10), u"yyyy-MM-dd");
            time = QTime::fromString(QStringView(text).mid(11), u"HH:mm:ss");
        } else {
            const QDateTime a = toDateTime(stored);
            day = a.date();
            time = a.time();
        }
        const QDateTime b = toDateTime(value);
        // Compared to the second, because dateTimeText stores no fractions: 08:30:00.250 equals a
        // stored 08:30:00. A stored text that is no date is never equal.
        return day.isValid() && time.isValid() && day == b.date() && time.hour() == b.time().hour() &&
               time.minute() == b.time().minute() && time.second() == b.time().second();
    }
    case QMetaType::Double:
    case QMetaType::Float: {
        bool ok = false;
        const double a = stored.toDouble(&ok);
        // The margin absorbs the last binary digits, so 0.1 + 0.2 equals a stored 0.3. A stored
        // text that is not a number is never equal.
        return ok && std::abs(a - value.toDouble()) <= 1e-9;
    }
    case QMetaType::Bool: {
        // SQLite keeps a Boolean as 0/1, PostgreSQL as a Boolean.
        if (stored.typeId() == QMetaType::Bool)
            return stored.toBool() == value.toBool();
        bool ok = false;
        const qlonglong a = stored.toLongLong(&ok);
        return ok && (a != 0) == value.toBool();
    }
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong: {
        bool ok = false;
        const qlonglong a = stored.typeId() == QMetaType::Bool ? qlonglong(stored.toBool()) : stored.toLongLong(&ok);
        // For a stored Boolean no conversion runs and ok stays false, so its type is asked once
        // more.
        return (ok || stored.typeId() == QMetaType::Bool) && a == value.toLongLong();
    }
    case QMetaType::QString:
        return stored.toString() == value.toString();
    default:
        // Values of other types, byte arrays among them, are reported as different without being
        // looked at.
        return false;
    }
}

namespace {

// Letters are meant in the Unicode sense, so an umlaut belongs to the word around it and does not
// split off a false function name.
bool isCallNamePart(QChar c) { return c.isLetterOrNumber() || c == QLatin1Char('_'); }

// The end of a quoted text or name starting at i (after its closing quote); the text's end
// when it is not closed.
qsizetype skipQuotedRun(const QString& sql, qsizetype i)
{
    const QChar quote = sql.at(i);
    for (++i; i < sql.size(); ++i) {
        if (sql.at(i) != quote)
            continue;
        // In 'it''s' the pair in the middle is stepped over as one character of the text, and the
        // run ends at the last quote. The character at i has to be the opening quote, since it
        // decides which one closes.
        if (i + 1 < sql.size() && sql.at(i + 1) == quote)
            ++i;  // doubled quote
        else
            return i + 1;
    }
    return sql.size();
}

// A column ("t.c", quoted parts allowed), a text or number literal or a named placeholder:
// what may be copied into the set-based form, which uses its arguments several times and
// puts COLLATE after the number.
bool isPlainArgument(const QString& argument)
{
    // Accepts p.nr, "p"."nr", 'a''b', -5 and :from; refuses upper(x) and a || b. Repeating a call
    // could cost a run for each copy, and COLLATE after a || b would bind to b alone.
    static const QRegularExpression plain(QStringLiteral(
        R"(^(?:'(?:[^']|'')*'|-?[0-9]+(?:\.[0-9]+)?|:[A-Za-z_][A-Za-z0-9_]*)"
        R"(|(?:[A-Za-z_][A-Za-z0-9_]*|"[^"]+")(?:\.(?:[A-Za-z_][A-Za-z0-9_]*|"[^"]+"))*)$)"));
    return plain.match(argument).hasMatch();
}

}  // namespace

// Copies the text piece by piece and replaces each plain call with the engine's own form: WHERE
// VorgBetween(p.nr, 'A', 'C') becomes WHERE (...) with the result of vorgBetween in the brackets.
// Whatever is not clearly such a call is copied unchanged.
QString SqlDialect::writeVorgBetweenCalls(const QString& sql) const
{
    static const QString name = QStringLiteral("VorgBetween");
    if (!sql.contains(name, Qt::CaseInsensitive))
        return sql;
    QString out;
    qsizetype i = 0;
    while (i < sql.size()) {
        const QChar c = sql.at(i);
        // Quoted runs are copied whole, so the function's name inside a text, or as a quoted name,
        // is not touched.
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            const qsizetype end = skipQuotedRun(sql, i);
            out += sql.mid(i, end - i);
            i = end;
            continue;
        }
        // comments stay as they are; a quote in them opens no text
        const QStringView rest = QStringView(sql).mid(i);
        if (rest.startsWith(u"--") || rest.startsWith(u"/*")) {
            const bool line = rest.startsWith(u"--");
            const qsizetype stop = sql.indexOf(line ? QStringLiteral("\n") : QStringLiteral("*/"), i + 2);
            const qsizetype end = stop < 0 ? sql.size() : stop + (line ? 1 : 2);
            out += sql.mid(i, end - i);
            i = end;
            continue;
        }
        if (!isCallNamePart(c)) {
            out += c;
            ++i;
            continue;
        }
        // Reads the whole word before comparing, so a longer name that merely contains VorgBetween
        // is not taken for the call.
        qsizetype end = i;
        while (end < sql.size() && isCallNamePart(sql.at(end)))
            ++end;
        const QString word = sql.mid(i, end - i);
        // A dot in front means a schema's function or a column of that name, which is left alone.
        // Space between the name and its bracket is allowed.
        const bool qualified = i > 0 && sql.at(i - 1) == QLatin1Char('.');
        qsizetype open = end;
        while (open < sql.size() && sql.at(open).isSpace())
            ++open;
        if (qualified || word.compare(name, Qt::CaseInsensitive) != 0 || open >= sql.size()
            || sql.at(open) != QLatin1Char('(')) {
            out += word;
            i = end;
            continue;
        }
        // the arguments, split at the commas outside brackets and quotes
        QStringList args;
        int depth = 0;
        qsizetype k = open + 1;
        qsizetype argStart = k;
        qsizetype close = -1;
        while (k < sql.size() && close < 0) {
            const QChar d = sql.at(k);
            if (d == QLatin1Char('\'') || d == QLatin1Char('"')) {
                k = skipQuotedRun(sql, k);
                continue;
            }
            // Depth counts the brackets opened inside the call, so a closing one at depth 0 is the
            // call's own. In VorgBetween(f(a, b), 'x', 'y') the comma inside f stands at depth 1
            // and does not split, which leaves three arguments.
            if (d == QLatin1Char('('))
                ++depth;
            else if (d == QLatin1Char(')') && depth-- == 0)
                close = k;
            // The closing bracket ends the last argument just as a comma ends the others. Empty
            // brackets therefore give one empty argument, which the count of three refuses later.
            if ((d == QLatin1Char(',') && depth == 0) || close >= 0) {
                args << sql.mid(argStart, k - argStart).trimmed();
                argStart = k + 1;
            }
            ++k;
        }
        // SQLite's form holds the call itself: a text written before is left as it is
        static const QRegularExpression formBefore(QStringLiteral(R"(COALESCE\(\s*$)"),
                                                   QRegularExpression::CaseInsensitiveOption);
        static const QRegularExpression formAfter(QStringLiteral(R"(^\s*,\s*0\s*\)\s*=\s*1)"));
        // Recognises COALESCE(VorgBetween(...), 0) = 1, so text that already went through the
        // SQLite form is not wrapped a second time. The part before is tested in out, as
        // everything ahead of the call has been copied there; 32 characters behind it are enough
        // for the rest of the form.
        const bool written = close >= 0 && formBefore.match(out).hasMatch()
                          && formAfter.match(sql.mid(close + 1, 32)).hasMatch();
        if (close < 0 || written || args.size() != 3
            || !std::all_of(args.cbegin(), args.cend(), isPlainArgument)) {
            // the stored function answers; a call in its arguments is looked at on its own
            out += word;
            // Moves past the name alone, not the whole call, so the scan goes on at the bracket
            // and reaches the arguments.
            i = end;
            continue;
        }
        // The outer brackets keep the replacement one operand, whatever operator or NOT stands
        // beside the call.
        out += QLatin1Char('(') + vorgBetween(args[0], args[1], args[2]) + QLatin1Char(')');
        i = close + 1;
    }
    return out;
}

// Begins with a space, as returning does, so it can be appended straight to a statement.
QString SqlDialect::limit(int rows) const { return QStringLiteral(" LIMIT %1").arg(rows); }

// The name is quoted because LEFT is also the join keyword, and so is RIGHT below. SQLite has no
// built-in function of either name, so there they have to be registered with the connection.
QString SqlDialect::leftText(const QString& expression, const QString& count) const
{
    return QStringLiteral("\"left\"(%1, %2)").arg(expression, count);
}

QString SqlDialect::rightText(const QString& expression, const QString& count) const
{
    return QStringLiteral("\"right\"(%1, %2)").arg(expression, count);
}

QString SqlDialect::returning(const QString& column) const
{
    return QStringLiteral(" RETURNING ") + quoteIdentifier(column);
}

// For table t with the columns id and name and the key id, the result is INSERT INTO "t" ("id",
// "name") VALUES (:id, :name) ON CONFLICT ("id") DO UPDATE SET "name" = excluded."name". Both
// engines demand a primary key or unique index on exactly the key columns. The placeholders use
// the column names as they were passed in.
QString SqlDialect::upsert(const QString& table, const QStringList& columns,
                           const QStringList& keyColumns) const
{
    QStringList placeholders, updates;
    for (const QString& c : columns) {
        placeholders << QLatin1Char(':') + c;
        if (!keyColumns.contains(c, Qt::CaseInsensitive))
            updates << quoteIdentifier(c) + QLatin1String(" = excluded.") + quoteIdentifier(c);
    }
    QString sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3) ON CONFLICT (%4) ")
                      .arg(quoteIdentifier(table), quoteIdentifiers(columns),
                           placeholders.join(QLatin1String(", ")), quoteIdentifiers(keyColumns));
    // When every column belongs to the key there is nothing to update, and an empty SET would be a
    // syntax error; an existing row is then left as it is.
    sql += updates.isEmpty() ? QStringLiteral("DO NOTHING")
                             : QStringLiteral("DO UPDATE SET ") + updates.join(QLatin1String(", "));
    return sql;
}

QString SqlDialect::castExpression(const QString& expression, ColumnType type, int size) const
{
    // Identity describes how a column is filled and is no type one can cast to. VARCHAR without a
    // positive width is not valid either, so it becomes unlimited text.
    if (type == ColumnType::Identity)
        type = ColumnType::Integer;
    if (type == ColumnType::Varchar && size <= 0)
        type = ColumnType::Clob;
    return QStringLiteral("CAST(%1 AS %2)").arg(expression, columnType(type, size, false));
}

// The column is quoted once and the quoted form is handed to lengthCheck, which uses it inside the
// CHECK. On PostgreSQL that last part is empty.
QString SqlDialect::columnDefinition(const QString& name, ColumnType type, int size,
                                     bool primaryIdentity) const
{
    const QString column = quoteIdentifier(name);
    return column + QLatin1Char(' ') + columnType(type, size, primaryIdentity)
        + lengthCheck(column, type, size);
}

// Unlike toDbValue, which goes by the value's own type, this converts to the type of the target
// column, as is needed when values come from another table or engine.
QVariant SqlDialect::toColumnValue(const QVariant& value, ColumnType type) const
{
    if (value.isNull())
        return QVariant();
    switch (type) {
    case ColumnType::Boolean:
        if (value.typeId() == QMetaType::QString) {
            // Trimmed and in lower case, the empty text, "0", "f" and "false" mean false; all
            // other text means true. QVariant's own rule does not know "f".
            const QString t = value.toString().trimmed().toLower();
            return QVariant(!(t.isEmpty() || t == QLatin1String("0") || t == QLatin1String("f")
                              || t == QLatin1String("false")));
        }
        return QVariant(value.toBool());
    case ColumnType::Timestamp: {
        const QDateTime dt = toDateTime(value);
        // A text that cannot be read as a date becomes NULL.
        return dt.isValid() ? toDbValue(dt) : QVariant();
    }
    case ColumnType::Float:
        // Text that is not a number becomes 0, not NULL, and the whole-number types below behave
        // the same.
        return QVariant(value.toDouble());
    case ColumnType::Identity:
    case ColumnType::Integer:
    case ColumnType::SmallInt:
    case ColumnType::BigInt:
        return QVariant(value.toLongLong());
    case ColumnType::Varchar:
    case ColumnType::Clob:
        return QVariant(value.toString());
    case ColumnType::Blob:
        return QVariant(value.toByteArray());
    }
    return value;
}

// Index names share one namespace within a schema, so the table's name goes in front: table t and
// index nr give "t_nr". The joined name has to fit the limit of 63 characters. A where text makes
// a partial index and is taken over as written.
QString SqlDialect::createIndexStatement(const QString& table, const IndexDef& index) const
{
    QStringList cols;
    for (const char* c : index.columns)
        cols << QString::fromLatin1(c);
    return QStringLiteral("CREATE %1INDEX %2 ON %3 (%4)%5")
        .arg(index.unique ? QStringLiteral("UNIQUE ") : QString(),
             quoteIdentifier(table + QLatin1Char('_') + QString::fromLatin1(index.name)),
             quoteIdentifier(table), quoteIdentifiers(cols),
             index.where ? QStringLiteral(" WHERE ") + QString::fromLatin1(index.where) : QString());
}

// The table comes first and its indexes after it, so the statements must run in the order
// returned. Columns and indexes marked as mobile are left out unless that edition is asked for.
QStringList SqlDialect::createTableStatements(const TableDef& table, bool mobileEdition) const
{
    const QString name = QString::fromLatin1(table.name);
    const QString pk = table.primaryKey ? QString::fromLatin1(table.primaryKey) : QString();
    QStringList lines;
    bool pkInline = false;
    for (const ColumnDef& c : table.columns) {
        if (c.mobileOnly && !mobileEdition)
            continue;
        const QString col = QString::fromLatin1(c.name);
        const bool isPk = !pk.isEmpty() && col.compare(pk, Qt::CaseInsensitive) == 0;
        // Refused because columnType makes a plain INTEGER of such a column on SQLite, which would
        // never number itself.
        if (c.type == ColumnType::Identity && !isPk)
            throw DatabaseError(QStringLiteral("Identitätsspalte %1.%2 ist nicht der Primärschlüssel")
                                    .arg(name, col));
        // The type text of an identity key already says PRIMARY KEY, and a second clause at the
        // end would make the statement fail. A key of another type gets that clause instead.
        pkInline = pkInline || (isPk && c.type == ColumnType::Identity);
        lines << columnDefinition(col, c.type, c.size, isPk && c.type == ColumnType::Identity);
    }
    if (!pk.isEmpty() && !pkInline)
        lines << QStringLiteral("PRIMARY KEY (%1)").arg(quoteIdentifier(pk));

    QStringList statements;
    statements << QStringLiteral("CREATE TABLE %1 (\n  %2\n)")
                      .arg(quoteIdentifier(name), lines.join(QLatin1String(",\n  ")));
    for (const IndexDef& index : table.indexes)
        if (!index.mobileOnly || mobileEdition)
            statements << createIndexStatement(name, index);
    return statements;
}

// Goes through tableNames, so temporary tables count and views do not, and every call runs a
// catalogue query. The comparison ignores case because PostgreSQL lists the names in lower case.
bool SqlDialect::tableExists(const QSqlDatabase& db, const QString& table) const
{
    for (const QString& t : tableNames(db))
        if (t.compare(table, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}
