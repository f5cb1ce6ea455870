#include "ReadOnlyQuery.h"

#include "PgResult.h"
#include "SqlDialect.h"
#include "SqlExec.h"
#include "SqlText.h"
#include "SqliteFunctions.h"

#include <QDateTime>
#include <QHash>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>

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

// Ends the read-only frame whatever happens: a new transaction is rolled back, a caller's
// transaction goes back to its savepoint and is left as it was before.
class PgReadOnlyFrame final {
public:
    PgReadOnlyFrame(const QSqlDatabase& db, PGconn* conn) : m_conn(conn)
    {
        switch (PQtransactionStatus(conn)) {
        case PQTRANS_IDLE:
            if (!pgCommand(conn, "BEGIN READ ONLY"))
                throwPgError(db, conn, nullptr, QStringLiteral("BEGIN READ ONLY"));
            m_savepoint = false;
            break;
        case PQTRANS_INTRANS:
            if (!pgCommand(conn, "SAVEPOINT varodan_read_only"))
                throwPgError(db, conn, nullptr, QStringLiteral("SAVEPOINT"));
            m_savepoint = true;
            if (!pgCommand(conn, "SET TRANSACTION READ ONLY")) {
                end();
                throwPgError(db, conn, nullptr, QStringLiteral("SET TRANSACTION READ ONLY"));
            }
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

private:
    void end()
    {
        if (m_ended)
            return;
        m_ended = true;
        // Rolled back even after success: a read-only transaction may still have written to
        // temporary tables.
        if (m_savepoint) {
            pgCommand(m_conn, "ROLLBACK TO SAVEPOINT varodan_read_only");
            pgCommand(m_conn, "RELEASE SAVEPOINT varodan_read_only");
        } else {
            pgCommand(m_conn, "ROLLBACK");
        }
    }

    PGconn* m_conn;
    bool m_savepoint = false;
    bool m_ended = false;
};

}  // namespace

void RunReadOnlySqlite(const QSqlDatabase& db, const QString& sql, const SqlBinds& binds, ReadOnlyRowSink& sink)
{
    const AuthorizerGuard guard(SqliteHandle(db));
    QSqlQuery query = ExecQuery(db, sql, binds);
    const QSqlRecord record = query.record();
    const int columns = record.count();
    QStringList names;
    QList<QMetaType> types;
    for (int i = 0; i < columns; ++i) {
        names.append(record.fieldName(i));
        types.append(record.field(i).metaType());
    }
    sink.columns(names, types);
    QVariantList row;
    while (query.next()) {
        row.clear();
        row.reserve(columns);
        for (int i = 0; i < columns; ++i)
            row.append(query.value(i));
        sink.row(row);
    }
    if (query.lastError().isValid())
        ThrowSqlError(db, query.lastError(), sql);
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
            QVariant value;
            bool found = false;
            for (const auto& [placeholder, v] : binds) {
                if (placeholder.mid(placeholder.startsWith(QLatin1Char(':')) ? 1 : 0).compare(ref.name, Qt::CaseInsensitive) == 0) {
                    value = v;
                    found = true;
                    break;
                }
            }
            if (!found)
                throw DatabaseError(QStringLiteral("Kein Wert für den Parameter :%1").arg(ref.name));
            numbers.insert(key, int(values.size()) + 1);
            values.append(dialect.toDbValue(value));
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

    const PgReadOnlyFrame frame(db, conn);
    const QByteArray utf8 = text.toUtf8();
    const PgResult r(PQexecParams(conn, utf8.constData(), int(values.size()), nullptr,
                                  pointers.data(), lengths.data(), formats.data(), 0));
    const ExecStatusType status = r ? PQresultStatus(r.get()) : PGRES_FATAL_ERROR;
    if (status != PGRES_TUPLES_OK && status != PGRES_COMMAND_OK)
        throwPgError(db, conn, r.get(), sql);

    const int columns = PQnfields(r.get());
    QStringList names;
    QList<QMetaType> types;
    std::vector<Oid> oids;
    std::vector<QMetaType::Type> metaTypes;
    for (int c = 0; c < columns; ++c) {
        names.append(QString::fromUtf8(PQfname(r.get(), c)));
        oids.push_back(PQftype(r.get(), c));
        metaTypes.push_back(pgMetaTypeOf(oids.back()));
        types.append(QMetaType(metaTypes.back()));
    }
    sink.columns(names, types);
    const int rows = PQntuples(r.get());
    QVariantList cells;
    for (int row = 0; row < rows; ++row) {
        cells.clear();
        cells.reserve(columns);
        for (int c = 0; c < columns; ++c)
            cells.append(pgValue(r.get(), row, c, oids[size_t(c)], metaTypes[size_t(c)]));
        sink.row(cells);
    }
}
