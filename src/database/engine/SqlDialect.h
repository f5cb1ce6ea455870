#pragma once

#include "DatabaseError.h"
#include "TableDef.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariant>

class QDateTime;
class QSqlDatabase;
class QSqlDriver;
class QSqlError;
class QSqlQuery;
struct LoggingTriggerDef;
class ReadOnlyRowSink;

enum class DbEngine { Sqlite, Postgres };

// How a writer holds a unit: alone, or beside other shared holders (excluding an exclusive one).
enum class UnitLock { Exclusive, Shared };

// A column as the engine's catalogue reports it.
struct DbColumnInfo {
    QString name;
    ColumnType type = ColumnType::Varchar;
    int size = 0;
};

// An index or unique key as the catalogue reports it; the name without the table prefix.
struct DbIndexInfo {
    QString name;
    QStringList columns;
    bool unique = false;
};

// Everything that differs between the two engines. No other code asks which engine it is on.
class SqlDialect {
public:
    virtual ~SqlDialect() = default;

    static const SqlDialect& of(const QSqlDatabase& db);  // by the connection's driver
    static const SqlDialect& forEngine(DbEngine engine);
    static const SqlDialect* ofDriver(const QSqlDriver* driver);  // none for other drivers

    virtual DbEngine engine() const = 0;
    virtual QString driverName() const = 0;

    // Identifiers: checked against [A-Za-z_][A-Za-z0-9_]* and always quoted, so reserved words
    // (User, Default, ...) work; PostgreSQL gets them lower-cased, as unquoted names fold there.
    static bool isValidIdentifier(const QString& name);
    virtual QString quoteIdentifier(const QString& name) const = 0;  // throws on a bad name
    QString quoteIdentifiers(const QStringList& names) const;          // "a, b, c"
    // A name exactly as the engine's catalogue reports it, quoted, for a stored column whose
    // name is no identifier (made by older versions): only for names read from the catalogue,
    // so that such a column can be renamed or dropped. Throws on an empty name or a NUL.
    static QString quoteCatalogueName(const QString& name);
    // A result column's name of any text (display names with blanks, umlauts or quotes) in
    // double quotes, inner quotes doubled; both engines keep its case. Throws on a NUL.
    static QString quoteAlias(const QString& name);

    // Values: what to bind for a value (dates become "yyyy-MM-dd HH:mm:ss" text, never a raw
    // QDateTime, which Qt writes with a "T"), and reading a stored date back.
    static QString dateTimeText(const QDateTime& value);
    QVariant toDbValue(const QVariant& value) const;
    void bindValue(QSqlQuery& query, const QString& placeholder, const QVariant& value) const;
    static QDateTime toDateTime(const QVariant& dbValue);  // null when none
    // True when a value read from a column already holds what binding value would write, so
    // that writing it again can be left out: NULL only against NULL (a null text or date, an
    // invalid variant), numbers within 1e-9, dates to the second, texts exactly. Unsure means
    // false, which only costs a write.
    static bool sameStoredValue(const QVariant& stored, const QVariant& value);
    // A value read from any engine as the Qt type that binds as a column of that type on this
    // engine (PostgreSQL refuses 0/1 for a Boolean, SQLite gets dates as text). NULL stays NULL.
    QVariant toColumnValue(const QVariant& value, ColumnType type) const;

    // SQL text of a value, for display texts and logs only; queries bind values.
    virtual QString literal(const QVariant& value) const = 0;

    // Expressions.
    virtual QString currentTimestamp() const = 0;                  // local time, seconds
    virtual QString dateOf(const QString& expression) const = 0;   // midnight of that day
    virtual QString addDays(const QString& expression, const QString& days) const = 0;
    // Whether the project number or one of its parents lies in [from, to], for the program's
    // conditions over many rows: true where the stored function VorgBetween answers true,
    // false elsewhere (also where it answers null, so that both engines agree under "not").
    // PostgreSQL looks the rows up in the subtree's numbers, which the planner joins, instead
    // of walking the parents for every row. from and to are used several times: pass literals
    // or named placeholders.
    virtual QString vorgBetween(const QString& prjNr, const QString& from, const QString& to) const = 0;
    // The calls VorgBetween(number, from, to) in condition text (a typed filter, a stored rights
    // filter, a display expression) written in the form above. Only a call whose arguments are
    // each a column, a text or number literal or a named placeholder is rewritten: any other
    // stays a call of the stored function, so no argument text is copied into the form. Texts
    // and quoted names are left alone. runReadOnly does it for every user statement.
    QString writeVorgBetweenCalls(const QString& sql) const;
    // Whether a Boolean column holds yes (value true) or no (false; NULL counts as no), so that
    // both engines agree; a bracketed condition.
    virtual QString booleanTest(const QString& expression, bool value) const = 0;
    // Parts of a date expression as integers: "YEAR", "MONTH", "WEEK" (the ISO week, so that
    // the last days of December may fall in week 1) or "DAY"; a bracketed expression. Throws
    // DatabaseError for another part.
    virtual QString datePart(const QString& part, const QString& expression) const = 0;
    // count characters from position from (1-based).
    virtual QString substringOf(const QString& expression, const QString& from, const QString& count) const = 0;
    // The day of a date expression as "yyyy-MM-dd" text (SQLite) or a date (PostgreSQL), and its
    // time of day as "HH:mm:ss" text or a time.
    virtual QString dateOnly(const QString& expression) const = 0;
    virtual QString timeOnly(const QString& expression) const = 0;
    // LEFT and RIGHT in characters; SQLite accepts them only as quoted function names.
    QString leftText(const QString& expression, const QString& count) const;
    QString rightText(const QString& expression, const QString& count) const;
    QString limit(int rows) const;                                  // " LIMIT n" ("RANGE 1 TO n")
    QString returning(const QString& column) const;                 // " RETURNING col"
    // INSERT of columns (bound as :column) that updates the other columns when the key exists.
    QString upsert(const QString& table, const QStringList& columns,
                   const QStringList& keyColumns) const;

    // DDL: CREATE TABLE plus its unique keys and indexes (named "<table>_<name>"). The identity
    // column starts at 1; columns marked mobileOnly appear only for the mobile edition.
    QStringList createTableStatements(const TableDef& table, bool mobileEdition) const;
    QString createIndexStatement(const QString& table, const IndexDef& index) const;
    virtual QString columnType(ColumnType type, int size, bool primaryIdentity) const = 0;
    // A bound value as a typed column of a derived table ("CAST(:v AS type)"), compared in SQL
    // the way a stored column of that type would be.
    virtual QString castExpression(const QString& expression, ColumnType type, int size) const;
    // The UTF-8 bytes of a text expression, as a BLOB value (a plain cast to PostgreSQL's
    // bytea would read backslashes as escapes).
    virtual QString textToBlob(const QString& expression) const = 0;
    // "name TYPE" of a column as CREATE TABLE and ADD COLUMN write it. SQLite does not enforce
    // a VARCHAR's width, so there the column gets a CHECK that refuses what PostgreSQL refuses.
    QString columnDefinition(const QString& name, ColumnType type, int size,
                             bool primaryIdentity) const;
    // An empty temporary table (of this connection) with the result columns of the selection,
    // typed as the columns they come from. ":name" placeholders in the selection are allowed.
    // After rows were written with explicit keys: moves the table's identity counter past the
    // largest key, so the next generated key cannot collide (SQLite's AUTOINCREMENT does this
    // by itself).
    virtual void syncIdentity(const QSqlDatabase& db, const QString& table) const = 0;
    virtual void createTemporaryTableLike(const QSqlDatabase& db, const QString& table,
                                          const QString& selection) const = 0;
    // The role user-written SQL runs as (see ExecReadOnlyQuery), made by the schema creator
    // where the login may; nothing where the engine has no roles.
    virtual void createReaderRole(const QSqlDatabase&) const {}
    // The quoted name of a table in the connection's temporary schema only: a statement with
    // it can never reach a permanent table of the same name.
    virtual QString temporaryTable(const QString& table) const = 0;

    // Catalogue of one database, including the connection's temporary tables. Names compare
    // case-insensitively.
    virtual QStringList tableNames(const QSqlDatabase& db) const = 0;
    bool tableExists(const QSqlDatabase& db, const QString& table) const;
    // A table or view of that name outside the temporary schema.
    virtual bool permanentTableExists(const QSqlDatabase& db, const QString& table) const = 0;
    // Columns of the table's primary key, in key order; empty when it has none.
    virtual QStringList primaryKeyColumns(const QSqlDatabase& db, const QString& table) const = 0;
    virtual QList<DbColumnInfo> tableColumns(const QSqlDatabase& db, const QString& table) const = 0;
    virtual QList<DbIndexInfo> tableIndexes(const QSqlDatabase& db, const QString& table) const = 0;
    // A function the program stored or registered (not a built-in of the engine).
    virtual bool functionExists(const QSqlDatabase& db, const QString& function) const = 0;
    // trigger: the engine's full trigger name.
    virtual bool triggerExists(const QSqlDatabase& db, const QString& table,
                               const QString& trigger) const = 0;
    // Whether the database knows that login: PostgreSQL's roles; SQLite has no logins and
    // answers true.
    virtual bool userExists(const QSqlDatabase& db, const QString& user) const = 0;

    // The program's login name for the session, read by logging triggers through
    // applicationUserExpression() in place of CURRENT_USER.
    virtual void setApplicationUser(const QSqlDatabase& db, const QString& user) const = 0;
    virtual QString applicationUserExpression() const = 0;

    // Change-logging triggers (LoggingTriggers.h). The statements that create one (dropping a
    // trigger of its name first, and on PostgreSQL creating the shared trigger function when
    // the database lacks it); the program's logging triggers of the database, those that write
    // Logging only; and dropping one by its full name.
    virtual QStringList loggingTriggerStatements(const QSqlDatabase& db, const LoggingTriggerDef& trigger) const = 0;
    virtual QList<LoggingTriggerDef> loggingTriggers(const QSqlDatabase& db) const = 0;
    virtual QString dropTriggerStatement(const QString& table, const QString& trigger) const = 0;

    virtual DbErrorKind errorKind(const QSqlError& error) const = 0;

    // Runs one checked statement so that it cannot write (see ExecReadOnlyQuery).
    virtual void runReadOnly(const QSqlDatabase& db, const QString& sql,
                             const QList<QPair<QString, QVariant>>& binds, ReadOnlyRowSink& sink) const = 0;
    // BEGIN of a Transaction guard: a writing one takes the write lock at once on SQLite, so it
    // waits its turn within the busy time-out instead of failing when it first writes.
    virtual QString beginStatement(bool write) const = 0;
    // Makes the writers of one unit (an employee's months, the stored profiles) take turns
    // until the transaction ends. Taken inside a writing Transaction before the unit's first
    // row is touched, units always in the same order, so concurrent writers wait instead of
    // deadlocking. SQLite: nothing to do, its writing BEGIN already serialises every writer.
    virtual void lockUnit(const QSqlDatabase& db, const QString& unit, UnitLock mode) const = 0;
    // Inside a writing transaction: a statement that waits longer than ms for a table another
    // connection holds fails (kind Locked) instead of waiting for it. Empty where the engine's
    // busy time-out already bounds the wait (SQLite).
    virtual QString lockTimeoutStatement(int ms) const = 0;

    // Table maintenance of the options dialog, for a table name already checked against the
    // catalogue: checking (and rebuilding its indexes), optimising, and what runs once after
    // optimising every table (empty when nothing). A check statement that finds faults answers
    // rows of text other than "ok".
    virtual QStringList checkTableStatements(const QString& table) const = 0;
    // The repair after a check that found faults (SQLite rebuilds the indexes then only, so a
    // check takes no write lock that another workstation's save would wait for).
    virtual QStringList repairTableStatements(const QString& table) const = 0;
    virtual QStringList optimizeTableStatements(const QString& table) const = 0;
    virtual QStringList optimizeAllFinishStatements() const = 0;
    // The planner's statistics, kept without the user: renewed after work that changed much
    // (refresh), and brought up to date cheaply where stale when a connection closes (closing).
    virtual QStringList statisticsRefreshStatements() const = 0;
    virtual QStringList statisticsClosingStatements() const = 0;

protected:
    // " CONSTRAINT ... CHECK (...)" that holds a text column to its width, or empty.
    virtual QString lengthCheck(const QString& quotedColumn, ColumnType type, int size) const = 0;
};
