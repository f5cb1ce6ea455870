#include "ReadOnlyQuery.h"

#include "ConnectionGlobals.h"
#include "PgResult.h"
#include "SqlDialect.h"
#include "SqlExec.h"
#include "SqlText.h"
#include "SqliteFunctions.h"

#include <QDateTime>
#include <QDeadlineTimer>
#include <QHash>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>

#include <libpq-fe.h>
#include <sqlite3.h>

#include <memory>
#include <vector>

namespace {

// ---- SQLite: an authorizer allows reading only while the statement is compiled and run
// (SQLite compiles a statement again when the schema changed under it).

int readOnlyAuthorizer(void*, int action, const char*, const char*, const char*, const char*)
{
    switch (action) {
    case SQLITE_SELECT:
    case SQLITE_READ:
    case SQLITE_FUNCTION:
    case SQLITE_RECURSIVE:
        return SQLITE_OK;
    default:
        return SQLITE_DENY;
    }
}

class AuthorizerGuard final {
public:
    explicit AuthorizerGuard(sqlite3* handle) : m_handle(handle)
    {
        sqlite3_set_authorizer(m_handle, readOnlyAuthorizer, nullptr);
    }
    ~AuthorizerGuard() { sqlite3_set_authorizer(m_handle, nullptr, nullptr); }
    AuthorizerGuard(const AuthorizerGuard&) = delete;
    AuthorizerGuard& operator=(const AuthorizerGuard&) = delete;

private:
    sqlite3* m_handle;
};

// Stops a statement that runs past the time limit: SQLite calls this every few thousand steps.
class ProgressGuard final {
public:
    ProgressGuard(sqlite3* handle, int seconds) : m_handle(handle), m_deadline(qint64(seconds) * 1000)
    {
        sqlite3_progress_handler(m_handle, 4000, &ProgressGuard::expired, this);
    }
    ~ProgressGuard() { sqlite3_progress_handler(m_handle, 0, nullptr, nullptr); }
    ProgressGuard(const ProgressGuard&) = delete;
    ProgressGuard& operator=(const ProgressGuard&) = delete;

private:
    static int expired(void* self) { return static_cast<ProgressGuard*>(self)->m_deadline.hasExpired() ? 1 : 0; }

    sqlite3* m_handle;
    QDeadlineTimer m_deadline;
};

[[noreturn]] void throwTimeLimit(int seconds, const QString& sql)
{
    throw DatabaseError(QStringLiteral("Die Abfrage wurde abgebrochen, weil sie länger als %1 Sekunden "
                                       "dauerte. Bitte schränken Sie sie ein (zum Beispiel mit einem Filter).\n")
                            .arg(seconds)
                        + sql.left(2000));
}

[[noreturn]] void throwByteLimit(qint64 bytes, const QString& sql)
{
    const qint64 mb = 1024 * 1024;
    throw DatabaseError((bytes % mb == 0 ? QStringLiteral("Die Abfrage liefert mehr als %L1 MB und wurde abgebrochen. ")
                                             .arg(bytes / mb)
                                       : QStringLiteral("Die Abfrage liefert mehr als %L1 Bytes und wurde abgebrochen. ")
                                             .arg(bytes))
                        + QStringLiteral("Bitte schränken Sie sie ein (zum Beispiel mit einem Filter).\n") + sql.left(2000));
}

// The bytes of a result's values, counted before they are converted, so that a result past the
// byte limit is stopped before it fills the memory twice.
class ByteBudget final {
public:
    explicit ByteBudget(const QString& sql) : m_sql(sql) {}
    void add(qint64 bytes)
    {
        m_used += bytes;
        if (m_used > m_limit)
            throwByteLimit(m_limit, m_sql);
    }
    qint64 limit() const { return m_limit; }

private:
    const QString& m_sql;
    const qint64 m_limit = UserSqlByteLimit();
    qint64 m_used = 0;
};

// SQLite makes no text or blob longer than the byte limit while the statement runs: a value
// past it (repeat, zeroblob, group_concat) fails with SQLITE_TOOBIG before it is made whole.
class LengthGuard final {
public:
    LengthGuard(sqlite3* handle, qint64 bytes) : m_handle(handle), m_old(sqlite3_limit(handle, SQLITE_LIMIT_LENGTH, -1))
    {
        sqlite3_limit(m_handle, SQLITE_LIMIT_LENGTH, int(qMin<qint64>(bytes, m_old)));
    }
    ~LengthGuard() { sqlite3_limit(m_handle, SQLITE_LIMIT_LENGTH, m_old); }
    LengthGuard(const LengthGuard&) = delete;
    LengthGuard& operator=(const LengthGuard&) = delete;

private:
    sqlite3* m_handle;
    int m_old;
};

// The value bound to a placeholder, named without its ":" and matched ignoring case; null when
// the caller gave none.
const QVariant* findBind(const SqlBinds& binds, QStringView name)
{
    for (const auto& [placeholder, value] : binds)
        if (QStringView(placeholder).mid(placeholder.startsWith(QLatin1Char(':')) ? 1 : 0).compare(name, Qt::CaseInsensitive) == 0)
            return &value;
    return nullptr;
}

// ---- SQLite: the C interface directly, as the Qt driver would read and bind, without its
// row cache and without converting every text to UTF-16 inside SQLite first.

QSqlError sqliteError(sqlite3* handle, const char* driverText, int code)
{
    return QSqlError(QString::fromLatin1(driverText), QString::fromUtf8(sqlite3_errmsg(handle)),
                     QSqlError::StatementError, QString::number(code));
}

// Binds a value as the Qt driver does; dates arrive as text from the dialect.
int bindSqliteValue(sqlite3_stmt* stmt, int index, const QVariant& value)
{
    if (value.isNull())
        return sqlite3_bind_null(stmt, index);
    const auto text = [&](const QString& s) {
        const QByteArray utf8 = s.toUtf8();
        return sqlite3_bind_text(stmt, index, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
    };
    switch (value.typeId()) {
    case QMetaType::QByteArray: {
        const QByteArray bytes = value.toByteArray();
        return sqlite3_bind_blob(stmt, index, bytes.constData(), int(bytes.size()), SQLITE_TRANSIENT);
    }
    case QMetaType::Int:
    case QMetaType::Bool:
    case QMetaType::UInt:
    case QMetaType::LongLong:
        return sqlite3_bind_int64(stmt, index, value.toLongLong());
    case QMetaType::Double:
        return sqlite3_bind_double(stmt, index, value.toDouble());
    case QMetaType::QTime:
        return text(value.toTime().toString(QStringLiteral("hh:mm:ss.zzz")));
    default:
        return text(value.toString());
    }
}

// The type of a result column as the Qt driver puts it in a query's record: from the declared
// type, else from the storage class in the first row.
QMetaType::Type sqliteColumnMetaType(sqlite3_stmt* stmt, int column, bool hasRow)
{
    if (const char* declared = sqlite3_column_decltype(stmt, column); declared && *declared) {
        const QByteArray t = QByteArray(declared).toLower();
        if (t == "integer" || t == "int")
            return QMetaType::Int;
        if (t == "double" || t == "float" || t == "real" || t.startsWith("numeric"))
            return QMetaType::Double;
        if (t == "blob")
            return QMetaType::QByteArray;
        if (t == "boolean" || t == "bool")
            return QMetaType::Bool;
        return QMetaType::QString;
    }
    switch (hasRow ? sqlite3_column_type(stmt, column) : SQLITE_NULL) {
    case SQLITE_INTEGER: return QMetaType::Int;
    case SQLITE_FLOAT: return QMetaType::Double;
    case SQLITE_BLOB: return QMetaType::QByteArray;
    case SQLITE_TEXT: return QMetaType::QString;
    default: return QMetaType::UnknownType;
    }
}

// A value of the current row as the Qt driver gives it: whole numbers as 64 bits, NULL as a
// null text.
QVariant sqliteValue(sqlite3_stmt* stmt, int column)
{
    switch (sqlite3_column_type(stmt, column)) {
    case SQLITE_INTEGER:
        return QVariant(qlonglong(sqlite3_column_int64(stmt, column)));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_column_double(stmt, column));
    case SQLITE_NULL:
        return QVariant(QMetaType::fromType<QString>());
    case SQLITE_BLOB: {
        const char* data = static_cast<const char*>(sqlite3_column_blob(stmt, column));
        return QVariant(QByteArray(data, sqlite3_column_bytes(stmt, column)));
    }
    default: {
        const char* data = reinterpret_cast<const char*>(sqlite3_column_text(stmt, column));
        return QVariant(QString::fromUtf8(data, sqlite3_column_bytes(stmt, column)));
    }
    }
}

// ---- PostgreSQL: libpq directly, because the Qt driver sends prepared text through the simple
// protocol, which runs every statement in it. PQexecParams uses the extended protocol, which
// takes exactly one statement.

PGconn* pgConnection(const QSqlDatabase& db)
{
    const QVariant handle = db.driver() ? db.driver()->handle() : QVariant();
    // the driver declares the handle by libpq's struct name
    if (!handle.isValid()
        || (qstrcmp(handle.typeName(), "PGconn*") != 0 && qstrcmp(handle.typeName(), "pg_conn*") != 0))
        throw DatabaseError(QStringLiteral("Keine PostgreSQL-Verbindung"), DbErrorKind::Connection);
    PGconn* conn = *static_cast<PGconn* const*>(handle.constData());
    if (!conn || PQstatus(conn) != CONNECTION_OK)
        throw DatabaseError(QStringLiteral("Die Verbindung zur Datenbank ist unterbrochen."),
                            DbErrorKind::Connection);
    return conn;
}


[[noreturn]] void throwPgError(const QSqlDatabase& db, PGconn* conn, const PGresult* result,
                               const QString& sql)
{
    const char* state = result ? PQresultErrorField(result, PG_DIAG_SQLSTATE) : nullptr;
    const QString text = QString::fromUtf8(result ? PQresultErrorMessage(result) : PQerrorMessage(conn)).trimmed();
    const QSqlError error(QString(), text, QSqlError::StatementError,
                          state ? QString::fromLatin1(state) : QString());
    ThrowSqlError(db, error, sql);
}

// Runs text of our own (transaction control); false when the server refused it.
bool pgCommand(PGconn* conn, const char* command)
{
    const PgResult r(PQexec(conn, command));
    return r && PQresultStatus(r.get()) == PGRES_COMMAND_OK;
}

// One statement of a pipeline, with its parameters in libpq's form.
struct PgStatement {
    QByteArray text;
    int count = 0;
    const char* const* values = nullptr;
    const int* lengths = nullptr;
    const int* formats = nullptr;
};

// Sends statements together, so that the server is waited for once, not once per statement;
// each goes through the extended protocol, which takes exactly one statement per text. The
// answers of all but the last are read whole (leading()); the last one's rows are read one at a
// time (next()), so that the server runs it as a plain statement (a cursor would keep it from
// parallel plans) while the reader can still stop it. Whatever happens, the connection leaves
// pipeline mode idle again: a last statement still sending rows is cancelled on the server and
// the rest of its answer is read and dropped.
class PgPipeline final {
public:
    PgPipeline(PGconn* conn, const std::vector<PgStatement>& statements) : m_conn(conn), m_count(statements.size())
    {
        if (!PQenterPipelineMode(conn))
            return;
        m_entered = true;
        for (const PgStatement& s : statements) {
            if (!PQsendQueryParams(conn, s.text.constData(), s.count, nullptr, s.values, s.lengths, s.formats, 0))
                break;
            ++m_sent;
        }
        m_synced = PQpipelineSync(conn) == 1;
    }
    ~PgPipeline()
    {
        if (!m_entered)
            return;
        if (m_synced && m_readingLast && !m_lastDone) {
            if (PGcancel* cancel = PQgetCancel(m_conn)) {
                char error[256];
                PQcancel(cancel, error, int(sizeof error));
                PQfreeCancel(cancel);
            }
            while (PGresult* r = PQgetResult(m_conn))
                PQclear(r);
        } else if (m_synced) {
            for (size_t i = m_read; i < m_sent; ++i)
                while (PGresult* r = PQgetResult(m_conn))
                    PQclear(r);
        }
        // the sync point's answer; bounded, so a broken connection cannot hold us here
        for (int guard = 0; guard < 4 && !PQexitPipelineMode(m_conn); ++guard) {
            PGresult* r = PQgetResult(m_conn);
            if (!r && PQstatus(m_conn) != CONNECTION_OK)
                break;
            PQclear(r);
        }
    }
    PgPipeline(const PgPipeline&) = delete;
    PgPipeline& operator=(const PgPipeline&) = delete;

    // The result of each statement but the last: its error where it failed, "aborted" after an
    // earlier error, null where it was not sent or the connection failed.
    std::vector<PgResult> leading()
    {
        std::vector<PgResult> results(m_count > 0 ? m_count - 1 : 0);
        for (size_t i = 0; i < results.size(); ++i) {
            if (!m_synced || i >= m_sent)
                break;
            // a statement's answers end with a null; an error outweighs what came before it
            while (PGresult* r = PQgetResult(m_conn)) {
                if (!results[i] || PQresultStatus(r) == PGRES_FATAL_ERROR)
                    results[i].reset(r);
                else
                    PQclear(r);
            }
            m_read = i + 1;
        }
        return results;
    }
    // The last statement's next answer: one row each (PGRES_SINGLE_TUPLE), then the end
    // (PGRES_TUPLES_OK, no rows) or an error; null after that or when it was not sent. Call
    // after leading().
    PgResult next()
    {
        if (!m_synced || m_sent < m_count || m_lastDone || m_read + 1 != m_count)
            return PgResult();
        if (!m_readingLast) {
            m_readingLast = true;
            // refused only where no answer of this statement is coming row by row (a pipeline
            // aborted by an earlier error); an answer then comes whole, which next() hands on
            PQsetSingleRowMode(m_conn);
        }
        PGresult* r = PQgetResult(m_conn);
        if (!r || PQresultStatus(r) != PGRES_SINGLE_TUPLE) {
            // the statement's last answer; the null after it is read too
            if (r)
                while (PGresult* rest = PQgetResult(m_conn))
                    PQclear(rest);
            m_lastDone = true;
            m_read = m_count;
        }
        return PgResult(r);
    }

private:
    PGconn* m_conn;
    size_t m_count;
    size_t m_sent = 0;
    size_t m_read = 0;
    bool m_entered = false;
    bool m_synced = false;
    bool m_readingLast = false;
    bool m_lastDone = false;
};

// A word no statement of ours gives otherwise: the error of a row past the byte limit.
constexpr char kPgRowTooLarge[] = "varodan_zeile_zu_gross";

// The user's statement with a bound on each row's size, checked by the server: a row past it
// ends the statement with an error before it is sent. The server sends a row as one message,
// which no cancel stops halfway, so a row of hundreds of megabytes would otherwise be received
// whole. The middle level (OFFSET 0) keeps the server from folding the statement into the
// check, which would compute its columns twice. The statement stands on lines of its own, so a
// comment at its end ends before the frame does.
QByteArray pgBoundedRows(const QString& statement, qint64 bytes)
{
    return QByteArrayLiteral("SELECT varodan_zeile.* FROM (SELECT * FROM (\n") + statement.toUtf8()
           + QByteArrayLiteral("\n) AS varodan_abfrage OFFSET 0) AS varodan_zeile WHERE CAST(CASE WHEN "
                               "pg_column_size(varodan_zeile.*) > ")
           + QByteArray::number(bytes) + QByteArrayLiteral(" THEN '") + kPgRowTooLarge
           + QByteArrayLiteral("' END AS integer) IS NULL");
}

bool pgSucceeded(const PgResult& r)
{
    const ExecStatusType status = r ? PQresultStatus(r.get()) : PGRES_FATAL_ERROR;
    return status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK;
}

// As the Qt driver types the columns of a query's record.
QMetaType::Type pgMetaTypeOf(Oid type)
{
    switch (type) {
    case 16: return QMetaType::Bool;
    case 20: return QMetaType::LongLong;
    case 21: case 23: return QMetaType::Int;
    case 26: return QMetaType::UInt;
    case 700: case 701: case 1700: return QMetaType::Double;
    case 1082: return QMetaType::QDate;
    case 1083: return QMetaType::QTime;
    case 1114: case 1184: return QMetaType::QDateTime;
    case 17: return QMetaType::QByteArray;
    default: return QMetaType::QString;
    }
}

QVariant pgValue(const PGresult* r, int row, int col, Oid type, QMetaType::Type metaType)
{
    const auto nullOf = [](QMetaType::Type t) { return QVariant(QMetaType(t)); };
    if (PQgetisnull(r, row, col))
        return nullOf(metaType);
    const char* raw = PQgetvalue(r, row, col);
    const QString text = QString::fromUtf8(raw, PQgetlength(r, row, col));
    switch (metaType) {
    case QMetaType::Bool: return text == QLatin1String("t");
    case QMetaType::LongLong: return text.toLongLong();
    case QMetaType::Int: return text.toInt();
    case QMetaType::UInt: return text.toUInt();
    case QMetaType::Double: return text.toDouble();
    case QMetaType::QDate: return QDate::fromString(text, Qt::ISODate);
    case QMetaType::QTime: return QTime::fromString(text.left(12), Qt::ISODateWithMs);
    case QMetaType::QDateTime: {
        QString iso = text;
        iso.replace(10, 1, QLatin1Char('T'));
        if (type == 1184) {
            // "+01" or "+05:30" after the time
            const qsizetype sign = qMax(iso.lastIndexOf(QLatin1Char('+')), iso.lastIndexOf(QLatin1Char('-')));
            if (sign > 10 && iso.size() - sign == 3)
                iso += QLatin1String(":00");
            return QDateTime::fromString(iso, Qt::ISODateWithMs).toLocalTime();
        }
        return QDateTime::fromString(iso, Qt::ISODateWithMs);
    }
    case QMetaType::QByteArray: {
        size_t length = 0;
        unsigned char* bytes = PQunescapeBytea(reinterpret_cast<const unsigned char*>(raw), &length);
        const QByteArray result(reinterpret_cast<const char*>(bytes), qsizetype(length));
        PQfreemem(bytes);
        return result;
    }
    default: return text;
    }
}

// The frame around a user statement: a read-only transaction (a caller's transaction: a
// read-only savepoint in it), the reader role, the statement time limit. Its opening statements
// hold no user text and no values; they go to the server in one pipeline with the user's
// statement. The frame ends whatever happens: a new transaction is rolled
// back, a caller's transaction goes back to its savepoint and is left as it was before.
class PgReadOnlyFrame final {
public:
    explicit PgReadOnlyFrame(PGconn* conn) : m_conn(conn)
    {
        switch (PQtransactionStatus(conn)) {
        case PQTRANS_IDLE:
            m_savepoint = false;
            break;
        case PQTRANS_INTRANS:
            m_savepoint = true;
            break;
        case PQTRANS_INERROR:
            throw DatabaseError(QStringLiteral(
                "Die laufende Transaktion ist nach einem Fehler abgebrochen; die Abfrage wird nicht ausgeführt."));
        default:
            throw DatabaseError(QStringLiteral("Die Verbindung ist mit einer anderen Abfrage beschäftigt."));
        }
    }
    ~PgReadOnlyFrame() { end(); }
    PgReadOnlyFrame(const PgReadOnlyFrame&) = delete;
    PgReadOnlyFrame& operator=(const PgReadOnlyFrame&) = delete;

    // The statements that open the frame, each running for at most timeoutMs.
    std::vector<PgStatement> opening(qint64 timeoutMs) const
    {
        std::vector<PgStatement> statements;
        if (m_savepoint) {
            statements.push_back({QByteArrayLiteral("SAVEPOINT varodan_read_only")});
            statements.push_back({QByteArrayLiteral("SET TRANSACTION READ ONLY")});
        } else {
            statements.push_back({QByteArrayLiteral("BEGIN READ ONLY")});
        }
        // One statement sets both, each for this transaction only: the time limit; the
        // database's reader role where the schema creator made it and this login may take it
        // (no server rights, SELECT on the tables only). The role is looked up by name, not
        // through the pg_roles view, whose planning cost more than the rest of the frame.
        statements.push_back({QByteArrayLiteral("SELECT set_config('statement_timeout', '") + QByteArray::number(timeoutMs)
                              + QByteArrayLiteral("', true), "
                                                  "CASE WHEN pg_has_role(to_regrole(quote_ident(")
                              + kPgReaderRoleName + QByteArrayLiteral(")), 'MEMBER') THEN set_config('role', ")
                              + kPgReaderRoleName + QByteArrayLiteral(", true) END")});
        return statements;
    }
    // After the pipeline: whether its first statement opened the frame, so that it is ended.
    void opened(const PgResult& first) { m_open = pgSucceeded(first); }

private:
    void end()
    {
        if (!m_open)
            return;
        m_open = false;
        // Rolled back even after success: a read-only transaction may still have written to
        // temporary tables.
        pgCommand(m_conn, m_savepoint ? "ROLLBACK TO SAVEPOINT varodan_read_only; RELEASE SAVEPOINT varodan_read_only"
                                      : "ROLLBACK");
    }

    PGconn* m_conn;
    bool m_savepoint = false;
    bool m_open = false;
};

}  // namespace

void RunReadOnlySqlite(const QSqlDatabase& db, const QString& sql, const SqlBinds& binds, ReadOnlyRowSink& sink)
{
    sqlite3* handle = SqliteHandle(db);
    const AuthorizerGuard guard(handle);
    const int seconds = UserSqlTimeLimit();
    const ProgressGuard progress(handle, seconds);
    ByteBudget budget(sql);
    const LengthGuard length(handle, budget.limit());
    const auto fail = [&](const char* driverText, int code) {
        if (code == SQLITE_INTERRUPT)
            throwTimeLimit(seconds, sql);
        if (code == SQLITE_TOOBIG)
            throwByteLimit(budget.limit(), sql);
        ThrowSqlError(db, sqliteError(handle, driverText, code), sql);
    };

    const QByteArray utf8 = sql.toUtf8();
    sqlite3_stmt* raw = nullptr;
    const char* tail = nullptr;
    int rc = sqlite3_prepare_v2(handle, utf8.constData(), int(utf8.size()), &raw, &tail);
    const std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)> stmt(raw, sqlite3_finalize);
    if (rc != SQLITE_OK)
        fail("Unable to execute statement", rc);
    if (!stmt)  // only blanks or a comment: no statement to run
        throw DatabaseError(QStringLiteral("Die Abfrage enthält keine Anweisung.\n") + sql.left(2000));
    if (tail && !QByteArrayView(tail, utf8.constData() + utf8.size() - tail).trimmed().isEmpty())
        throw DatabaseError(QStringLiteral("Die Abfrage enthält mehr als eine Anweisung.\n") + sql.left(2000));

    const int parameters = sqlite3_bind_parameter_count(stmt.get());
    for (int p = 1; p <= parameters; ++p) {
        const char* name = sqlite3_bind_parameter_name(stmt.get(), p);
        const QString key = name ? QString::fromUtf8(name) : QStringLiteral("?%1").arg(p);
        const QVariant* value = findBind(binds, key.mid(1));
        if (!name || !value)
            throw DatabaseError(QStringLiteral("Kein Wert für den Parameter %1").arg(key));
        rc = bindSqliteValue(stmt.get(), p, SqlDialect::of(db).toDbValue(*value));
        if (rc != SQLITE_OK)
            fail("Unable to bind parameters", rc);
    }

    rc = sqlite3_step(stmt.get());
    if (rc != SQLITE_ROW && rc != SQLITE_DONE)
        fail("Unable to fetch row", rc);
    const int columns = sqlite3_column_count(stmt.get());
    QStringList names;
    QList<QMetaType> types;
    for (int i = 0; i < columns; ++i) {
        names.append(QString::fromUtf8(sqlite3_column_name(stmt.get(), i)).remove(QLatin1Char('"')));
        types.append(QMetaType(sqliteColumnMetaType(stmt.get(), i, rc == SQLITE_ROW)));
    }
    sink.columns(names, types);
    QVariantList row;
    while (rc == SQLITE_ROW) {
        qint64 bytes = 0;
        for (int i = 0; i < columns; ++i) {
            // asked of texts and blobs only: SQLite turns a number asked for its bytes into text
            const int type = sqlite3_column_type(stmt.get(), i);
            bytes += type == SQLITE_TEXT || type == SQLITE_BLOB ? qMax(8, sqlite3_column_bytes(stmt.get(), i)) : 8;
        }
        budget.add(bytes);
        row.clear();
        row.reserve(columns);
        for (int i = 0; i < columns; ++i)
            row.append(sqliteValue(stmt.get(), i));
        sink.row(row);
        rc = sqlite3_step(stmt.get());
    }
    if (rc != SQLITE_DONE)
        fail("Unable to fetch row", rc);
}

void RunReadOnlyPg(const QSqlDatabase& db, const QString& sql, const SqlBinds& binds, ReadOnlyRowSink& sink)
{
    PGconn* conn = pgConnection(db);
    const SqlDialect& dialect = SqlDialect::of(db);

    // ":name" becomes "$n"; a name used twice is one parameter.
    QHash<QString, int> numbers;
    QList<QVariant> values;
    QString text = sql;
    const QList<SqlParamRef> refs = FindSqlParameters(sql);
    QList<int> refNumbers;
    for (const SqlParamRef& ref : refs) {
        const QString key = ref.name.toLower();
        if (!numbers.contains(key)) {
            const QVariant* value = findBind(binds, ref.name);
            if (!value)
                throw DatabaseError(QStringLiteral("Kein Wert für den Parameter :%1").arg(ref.name));
            numbers.insert(key, int(values.size()) + 1);
            values.append(dialect.toDbValue(*value));
        }
        refNumbers.append(numbers.value(key));
    }
    for (qsizetype k = refs.size() - 1; k >= 0; --k)
        text.replace(refs[k].pos, refs[k].length, QLatin1Char('$') + QString::number(refNumbers[k]));

    std::vector<QByteArray> buffers;
    std::vector<const char*> pointers;
    std::vector<int> lengths;
    std::vector<int> formats;
    buffers.reserve(size_t(values.size()));
    for (const QVariant& v : values) {
        if (v.isNull()) {
            buffers.emplace_back();
            pointers.push_back(nullptr);
            lengths.push_back(0);
            formats.push_back(0);
            continue;
        }
        int format = 0;
        switch (v.typeId()) {
        case QMetaType::Bool: buffers.push_back(v.toBool() ? "true" : "false"); break;
        case QMetaType::Double:
        case QMetaType::Float: buffers.push_back(QByteArray::number(v.toDouble(), 'g', 17)); break;
        case QMetaType::QByteArray: buffers.push_back(v.toByteArray()); format = 1; break;
        case QMetaType::QTime: buffers.push_back(v.toTime().toString(Qt::ISODateWithMs).toUtf8()); break;
        default: buffers.push_back(v.toString().toUtf8()); break;
        }
        pointers.push_back(buffers.back().constData());
        lengths.push_back(int(buffers.back().size()));
        formats.push_back(format);
    }

    PgReadOnlyFrame frame(conn);
    const int seconds = UserSqlTimeLimit();
    ByteBudget budget(sql);
    const auto check = [&](const PgResult& r, ExecStatusType expected) {
        const ExecStatusType status = r ? PQresultStatus(r.get()) : PGRES_FATAL_ERROR;
        if (status == expected)
            return;
        const char* state = r ? PQresultErrorField(r.get(), PG_DIAG_SQLSTATE) : nullptr;
        if (state && qstrcmp(state, "57014") == 0)  // query_canceled: the statement timeout
            throwTimeLimit(seconds, sql);
        if (state && qstrcmp(state, "22P02") == 0
            && QByteArrayView(PQresultErrorMessage(r.get())).contains(kPgRowTooLarge))
            throwByteLimit(budget.limit(), sql);
        throwPgError(db, conn, r.get(), sql);
    };

    // The frame and the user's statement in one wait on the server; its rows are read as they
    // come, so a result past the row limit is stopped (the sink throws) before it fills the
    // memory. The user's text is the statement alone, its values bound.
    std::vector<PgStatement> statements = frame.opening(qMax<qint64>(1, qint64(seconds) * 1000));
    const size_t opening = statements.size();
    statements.push_back({pgBoundedRows(text, budget.limit()), int(values.size()), pointers.data(), lengths.data(),
                          formats.data()});
    PgPipeline pipeline(conn, statements);
    const std::vector<PgResult> results = pipeline.leading();
    frame.opened(results.front());
    for (size_t i = 0; i < opening; ++i)
        if (!pgSucceeded(results[i]))
            throwPgError(db, conn, results[i].get(), QString::fromUtf8(statements[i].text));

    std::vector<Oid> oids;
    std::vector<QMetaType::Type> metaTypes;
    QVariantList cells;
    for (bool first = true;; first = false) {
        const PgResult answer = pipeline.next();
        const bool row = answer && PQresultStatus(answer.get()) == PGRES_SINGLE_TUPLE;
        if (!row)
            check(answer, PGRES_TUPLES_OK);
        const PGresult* r = answer.get();
        const int columns = PQnfields(r);
        if (first) {
            QStringList names;
            QList<QMetaType> types;
            for (int c = 0; c < columns; ++c) {
                names.append(QString::fromUtf8(PQfname(r, c)));
                oids.push_back(PQftype(r, c));
                metaTypes.push_back(pgMetaTypeOf(oids.back()));
                types.append(QMetaType(metaTypes.back()));
            }
            sink.columns(names, types);
        }
        // one row while they come; the closing answer holds none (all where the server
        // answered whole)
        const int rows = PQntuples(r);
        for (int n = 0; n < rows; ++n) {
            qint64 bytes = 0;
            for (int c = 0; c < columns; ++c)
                bytes += qMax(8, PQgetlength(r, n, c));
            budget.add(bytes);
            cells.clear();
            cells.reserve(columns);
            for (int c = 0; c < columns; ++c)
                cells.append(pgValue(r, n, c, oids[size_t(c)], metaTypes[size_t(c)]));
            sink.row(cells);
        }
        if (!row)
            break;
    }
}

void CreatePgReaderRole(const QSqlDatabase& db)
{
    // One block, so a refusal for lack of rights is caught on the server and never breaks the
    // caller's transaction.
    ExecSql(db, QStringLiteral(R"(DO $$
DECLARE
    reader text := %1;
BEGIN
    IF NOT EXISTS (SELECT 1 FROM pg_roles WHERE rolname = reader) THEN
        BEGIN
            EXECUTE format('CREATE ROLE %I NOLOGIN', reader);
        EXCEPTION WHEN duplicate_object OR unique_violation THEN
            NULL;  -- another session made it meanwhile
        END;
    END IF;
    EXECUTE format('GRANT USAGE ON SCHEMA %I TO %I', current_schema(), reader);
    EXECUTE format('GRANT SELECT ON ALL TABLES IN SCHEMA %I TO %I', current_schema(), reader);
    EXECUTE format('ALTER DEFAULT PRIVILEGES IN SCHEMA %I GRANT SELECT ON TABLES TO %I', current_schema(), reader);
    IF NOT pg_has_role(reader, 'MEMBER') THEN
        BEGIN
            EXECUTE format('GRANT %I TO %I', reader, current_user);
        EXCEPTION WHEN duplicate_object OR unique_violation THEN
            NULL;  -- granted by another session meanwhile
        END;
    END IF;
EXCEPTION WHEN insufficient_privilege THEN
    RAISE NOTICE 'reader role not made: %', SQLERRM;
END
$$)").arg(QString::fromLatin1(kPgReaderRoleName)));
}

QStringList PgResultColumnDefinitions(const QSqlDatabase& db, const QString& selection)
{
    PGconn* conn = pgConnection(db);
    const QByteArray text = ReplaceSqlParameters(selection, QStringLiteral("NULL")).toUtf8();
    // the unnamed statement: the extended protocol takes one statement and only parses it here
    const PgResult prepared(PQprepare(conn, "", text.constData(), 0, nullptr));
    if (!prepared || PQresultStatus(prepared.get()) != PGRES_COMMAND_OK)
        throwPgError(db, conn, prepared.get(), selection);
    const PgResult described(PQdescribePrepared(conn, ""));
    if (!described || PQresultStatus(described.get()) != PGRES_COMMAND_OK)
        throwPgError(db, conn, described.get(), selection);
    QStringList definitions;
    for (int c = 0; c < PQnfields(described.get()); ++c) {
        QSqlQuery q = ExecQuery(db, QStringLiteral("SELECT format_type(CAST(:o AS oid), CAST(:m AS integer))"),
                                {{QStringLiteral(":o"), qlonglong(PQftype(described.get(), c))},
                                 {QStringLiteral(":m"), PQfmod(described.get(), c)}});
        q.next();
        QString name = QString::fromUtf8(PQfname(described.get(), c));
        name.replace(QLatin1Char('"'), QLatin1String("\"\""));
        definitions << QLatin1Char('"') + name + QStringLiteral("\" ") + q.value(0).toString();
    }
    return definitions;
}
