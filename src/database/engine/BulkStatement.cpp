/*
 * Runs one SQL statement many times with changing values, past Qt's query classes and directly on
 * libpq or SQLite. PrepareBulkStatement picks the way: a prepared statement on SQLite, COPY for
 * plain inserts on PostgreSQL, and a prepared libpq statement for the rest. Callers bind values by
 * index from 0, call exec() per row, may read an answer with value(), and end with finish(). With
 * COPY, rows wait in a buffer, so an error can surface at a later exec() or in finish(). Bound
 * values are cleared by exec(), and a value not bound again counts as NULL.
 */
#include "BulkStatement.h"

#include "PgResult.h"
#include "DatabaseError.h"
#include "SqlDialect.h"
#include "SqliteFunctions.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QVariant>
#include <QtGlobal>

#include <libpq-fe.h>
#include <sqlite3.h>

#include <atomic>
#include <charconv>
#include <exception>
#include <vector>

namespace {

// Qt treats a null QString as NULL when it binds; so do the bulk paths.
bool isNullValue(const QVariant& value)
{
    return value.isNull()
        || (value.typeId() == QMetaType::QString && static_cast<const QString*>(value.constData())->isNull());
}

// Prefix for error messages; rows are counted from 1, in the order of the exec() calls.
QString rowText(qint64 row) { return QStringLiteral("Zeile %1: ").arg(row); }

// ---------------------------------------------------------------------------------------------
// Values as PostgreSQL reads them in text form (COPY fields and prepared-statement parameters).

// UTF-16 to UTF-8 straight into the buffer; for COPY the characters that end a field or a row,
// and the escape character itself, become backslash sequences.
void appendText(QByteArray& out, QStringView text, bool copy)
{
    const qsizetype start = out.size();
    // The bound holds in each branch: a unit outside the surrogates needs up to three bytes, an
    // escape two for one unit, and a surrogate pair four for two units. The loop can therefore
    // write through a raw pointer without checks.
    out.resize(start + text.size() * 3);  // at most three bytes per UTF-16 unit
    char* p = out.data() + start;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        // The ranges decide the length. The letter ü (U+00FC) takes the two-byte branch and gives
        // c3 bc; the euro sign (U+20AC) takes the three-byte branch and gives e2 82 ac.
        const char16_t c = text[i].unicode();
        if (c < 0x80) {
            if (copy && (c == u'\\' || c == u'\t' || c == u'\n' || c == u'\r')) {
                *p++ = '\\';
                *p++ = c == u'\\' ? '\\' : c == u'\t' ? 't' : c == u'\n' ? 'n' : 'r';
            } else {
                *p++ = char(c);
            }
        } else if (c < 0x800) {
            *p++ = char(0xc0 | (c >> 6));
            *p++ = char(0x80 | (c & 0x3f));
        } else if (QChar::isHighSurrogate(c) && i + 1 < n && QChar::isLowSurrogate(text[i + 1].unicode())) {
            // Also steps over the low half, which must not be read again as a character of its
            // own.
            const char32_t u = QChar::surrogateToUcs4(c, text[++i].unicode());
            *p++ = char(0xf0 | (u >> 18));
            *p++ = char(0x80 | ((u >> 12) & 0x3f));
            *p++ = char(0x80 | ((u >> 6) & 0x3f));
            *p++ = char(0x80 | (u & 0x3f));
        } else {
            // A lone surrogate has no valid UTF-8 form and PostgreSQL would reject the text, so
            // U+FFFD takes its place.
            const char16_t u = QChar::isSurrogate(c) ? char16_t(0xfffd) : c;  // a lone half
            *p++ = char(0xe0 | (u >> 12));
            *p++ = char(0x80 | ((u >> 6) & 0x3f));
            *p++ = char(0x80 | (u & 0x3f));
        }
    }
    // Cuts off the part of the estimate that was not used.
    out.resize(p - out.data());
}

template <typename T>
void appendNumber(QByteArray& out, T value)
{
    // Large enough for the types used here: a 64-bit integer needs up to 20 characters and the
    // shortest form of a double up to 24. That is why the error code of to_chars is not looked at.
    // Its output does not depend on the locale, so the decimal separator is a point.
    char digits[32];
    const auto result = std::to_chars(digits, digits + sizeof digits, value);
    out.append(digits, result.ptr - digits);
}

// Writes a number with leading zeros and moves p behind it: 7 with width 2 gives 07. The value
// must not be negative or have more digits than width, since higher digits would be dropped.
void appendDigits(char*& p, int value, int width)
{
    for (int i = width - 1; i >= 0; --i, value /= 10)
        p[i] = char('0' + value % 10);
    p += width;
}

// "yyyy-MM-dd HH:mm:ss", as SqlDialect::dateTimeText writes it, without its format parser.
void appendDateTime(QByteArray& out, QDate date, QTime time)
{
    // The quick way below has room for exactly four digits of the year, so other years go through
    // the dialect's formatter.
    if (date.year() < 1 || date.year() > 9999) {
        appendText(out, SqlDialect::dateTimeText(QDateTime(date, time)), false);
        return;
    }
    // Exactly the 19 characters of the pattern, without a terminating zero; append() gets the
    // length.
    char text[19];
    char* p = text;
    appendDigits(p, date.year(), 4);
    *p++ = '-';
    appendDigits(p, date.month(), 2);
    *p++ = '-';
    appendDigits(p, date.day(), 2);
    *p++ = ' ';
    appendDigits(p, time.hour(), 2);
    *p++ = ':';
    appendDigits(p, time.minute(), 2);
    *p++ = ':';
    appendDigits(p, time.second(), 2);
    out.append(text, sizeof text);
}

// A value that is not NULL; `copy` escapes it for a COPY field.
void appendValue(QByteArray& out, const QVariant& value, bool copy)
{
    switch (value.typeId()) {
    case QMetaType::QString:
        // Reads the string in place instead of copying it out of the variant; the cast is valid
        // because typeId() has just been checked.
        appendText(out, *static_cast<const QString*>(value.constData()), copy);
        break;
    case QMetaType::Bool:
        // 1 and 0 are read by Boolean and integer columns alike
        out.append(value.toBool() ? '1' : '0');
        break;
    // Signed and unsigned types are handled apart, so an unsigned 64-bit value above the signed
    // maximum keeps its digits.
    case QMetaType::Int: case QMetaType::Short: case QMetaType::LongLong:
        appendNumber(out, value.toLongLong());
        break;
    case QMetaType::UInt: case QMetaType::UShort: case QMetaType::ULongLong:
        appendNumber(out, value.toULongLong());
        break;
    case QMetaType::Double: case QMetaType::Float:
        appendNumber(out, value.toDouble());  // shortest text that reads back to the same double
        break;
    case QMetaType::QDateTime: {
        const QDateTime dt = value.toDateTime();
        appendDateTime(out, dt.date(), dt.time());
        break;
    }
    case QMetaType::QDate:
        appendDateTime(out, value.toDate(), QTime(0, 0));
        break;
    case QMetaType::QByteArray:
        // PostgreSQL's hex form of bytea. COPY removes one level of backslashes, so the field
        // needs two there: the bytes 01 ff become \\x01ff in a COPY field and \x01ff as a
        // parameter.
        out.append(copy ? "\\\\x" : "\\x");
        out.append(value.toByteArray().toHex());
        break;
    default:
        appendText(out, value.toString(), copy);
        break;
    }
}

// An invalid QDateTime or QDate has no text the server could read, so both PostgreSQL paths write
// NULL for it.
bool isInvalidDate(const QVariant& value)
{
    return (value.typeId() == QMetaType::QDateTime && !value.toDateTime().isValid())
        || (value.typeId() == QMetaType::QDate && !value.toDate().isValid());
}

// ---------------------------------------------------------------------------------------------
// PostgreSQL

PGconn* PgHandle(const QSqlDatabase& db)
{
    const QVariant v = db.driver() ? db.driver()->handle() : QVariant();
    // Qt names the type by the struct behind the typedef
    if (!v.isValid() || (qstrcmp(v.typeName(), "pg_conn*") != 0 && qstrcmp(v.typeName(), "PGconn*") != 0))
        throw DatabaseError(QStringLiteral("Keine PostgreSQL-Verbindung"));
    // The variant stores the pointer itself, so constData() is the address of a PGconn*. The
    // connection still belongs to the Qt driver: it must not be closed here, and it has to outlive
    // the statements made from it.
    PGconn* handle = *static_cast<PGconn* const*>(v.constData());
    if (!handle || PQstatus(handle) != CONNECTION_OK)
        throw DatabaseError(QStringLiteral("PostgreSQL-Verbindung ist nicht offen"), DbErrorKind::Connection);
    return handle;
}

QString pgField(const PGresult* result, int field)
{
    // Without a result, or when the field is missing, fromUtf8 gets a null pointer and returns an
    // empty string, so callers just test isEmpty().
    return QString::fromUtf8(result ? PQresultErrorField(result, field) : nullptr);
}

// The error of a failed result (or of the connection when there is none), with its kind as
// the dialect classifies the SQLSTATE.
[[noreturn]] void throwPgError(PGconn* conn, const PGresult* result, const QString& prefix, const QString& sql)
{
    // The primary message is preferred because the complete one also contains the severity and
    // further lines; that one serves when there is no primary message.
    QString message = pgField(result, PG_DIAG_MESSAGE_PRIMARY);
    if (message.isEmpty())
        message = QString::fromUtf8(result ? PQresultErrorMessage(result) : PQerrorMessage(conn)).trimmed();
    const QString detail = pgField(result, PG_DIAG_MESSAGE_DETAIL);
    if (!detail.isEmpty())
        message += QStringLiteral(" (") + detail + QLatin1Char(')');
    const QString state = pgField(result, PG_DIAG_SQLSTATE);
    // Built just to hand the SQLSTATE to the dialect, so that errors from here get the same kinds
    // as errors that come through Qt.
    const QSqlError error(QString(), message, PQstatus(conn) == CONNECTION_OK ? QSqlError::StatementError
                                                                             : QSqlError::ConnectionError, state);
    throw DatabaseError(prefix + message + QLatin1Char('\n') + sql,
                        SqlDialect::forEngine(DbEngine::Postgres).errorKind(error));
}


// "INSERT INTO t (a, b) VALUES (?, ?)": a plain insert of bound values, which COPY can write.
// Gives the COPY statement and its number of columns, or nothing for every other statement.
QByteArray copyStatementFor(const QString& sql, int& count)
{
    // For INSERT INTO t (a, b) VALUES (?, ?) the groups are t, then a, b and then ?, ?, which
    // leads to COPY t (a, b) FROM STDIN. The pattern is anchored at the end, so a RETURNING or ON
    // CONFLICT clause prevents a match, as do literals or function calls among the values.
    static const QRegularExpression insert(QStringLiteral(
        R"(^\s*INSERT\s+INTO\s+("?[A-Za-z_][A-Za-z0-9_]*"?)\s*\(([^()]*)\)\s*VALUES\s*\(([\s?,]*)\)\s*;?\s*$)"),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression column(QStringLiteral(R"(^"?[A-Za-z_][A-Za-z0-9_]*"?$)"));
    const QRegularExpressionMatch m = insert.match(sql);
    if (!m.hasMatch())
        return {};
    // The column list was matched loosely, so each name is checked again before it goes into the
    // COPY statement.
    QStringList columns = m.captured(2).split(QLatin1Char(','));
    for (QString& c : columns) {
        c = c.trimmed();
        if (!column.match(c).hasMatch())
            return {};
    }
    // The pattern would let "? ?" or a missing value pass; after splitting, such a part is not a
    // single question mark and the statement is left to the prepared path.
    QStringList values = m.captured(3).split(QLatin1Char(','));
    for (QString& v : values)
        if (v.trimmed() != QLatin1String("?"))
            return {};
    // Unequal numbers are not reported here. The statement then goes to PQprepare, and the server
    // reports the error.
    if (values.size() != columns.size())
        return {};
    count = int(columns.size());
    return QStringLiteral("COPY %1 (%2) FROM STDIN").arg(m.captured(1), columns.join(QLatin1String(", "))).toUtf8();
}

bool isPlaceholderNameStart(QChar c)
{
    return (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) || (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
        || c == QLatin1Char('_');
}

// The statement with its placeholders numbered as $1, $2, ... (outside literals, quoted names
// and comments): each "?" one more, each ":name" at its first place, as SQLite numbers them
// (so the dialect's upsert runs here too); `count` gets their number.
QByteArray numberedPlaceholders(const QString& sql, int& count)
{
    // The entry at position k belongs to the placeholder $k+1. In a = :x AND b = :x AND c = ? both
    // :x become $1, the question mark becomes $2, and count is 2.
    QStringList names;
    QString out;
    out.reserve(sql.size() + 16);
    count = 0;
    for (qsizetype i = 0; i < sql.size(); ++i) {
        const QChar c = sql.at(i);
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            // A doubled quote inside a literal needs no extra case: 'it''s' is read as two
            // literals side by side, and both are copied unchanged. A literal without an end runs
            // to the end of the statement.
            const qsizetype end = sql.indexOf(c, i + 1);
            const qsizetype stop = end < 0 ? sql.size() : end + 1;
            out += QStringView(sql).mid(i, stop - i);
            i = stop - 1;
        } else if (c == QLatin1Char('-') && sql.mid(i, 2) == QLatin1String("--")) {
            const qsizetype end = sql.indexOf(QLatin1Char('\n'), i);
            const qsizetype stop = end < 0 ? sql.size() : end;
            out += QStringView(sql).mid(i, stop - i);
            i = stop - 1;
        } else if (c == QLatin1Char('?')) {
            out += QLatin1Char('$') + QString::number(++count);
            // The empty entry keeps list position and placeholder number in step. It cannot be
            // found by name, since a searched name has at least a colon and one character.
            names.append(QString());
        } else if (c == QLatin1Char(':') && i + 1 < sql.size() && isPlaceholderNameStart(sql.at(i + 1))
                   && (i == 0 || sql.at(i - 1) != QLatin1Char(':'))) {
            // The colon and the first character of the name have been checked. A cast such as
            // x::text does not get here, because its first colon is followed by no letter and its
            // second one has a colon before it.
            qsizetype end = i + 2;
            while (end < sql.size() && (isPlaceholderNameStart(sql.at(end)) || sql.at(end).isDigit()))
                ++end;
            const QString name = sql.mid(i, end - i);
            qsizetype number = names.indexOf(name);
            if (number < 0) {
                names.append(name);
                number = ++count - 1;
            }
            out += QLatin1Char('$') + QString::number(number + 1);
            // Points at the last character of the name, since the loop adds one.
            i = end - 1;
        } else {
            out += c;
        }
    }
    return out.toUtf8();
}

// Plain inserts: rows are queued as COPY text and written in batches, each batch one
// COPY ... FROM STDIN on the connection, so other statements may run between batches.
class PgCopyStatement final : public BulkStatement {
public:
    PgCopyStatement(PGconn* conn, const QString& sql, QByteArray copySql, int columns)
        : m_conn(conn), m_sql(sql), m_copySql(std::move(copySql)), m_values(std::size_t(columns))
    {
        // One eighth more than a batch, so that the row which crosses the limit usually fits
        // without moving the whole buffer.
        m_buffer.reserve(kBatchBytes + kBatchBytes / 8);
    }
    ~PgCopyStatement() override
    {
        // rows queued while an exception unwinds belong to work that is being rolled back
        if (m_buffer.isEmpty() || std::uncaught_exceptions() > m_exceptions)
            return;
        // An exception must not leave a destructor, so a failure is just logged here. Callers that
        // need to hear of it have to call finish() before the statement goes away.
        try {
            flush();
        } catch (const std::exception& e) {
            qWarning("%s", e.what());
        }
    }

    void bind(int index, const QVariant& value) override
    {
        if (index < 0 || std::size_t(index) >= m_values.size())
            throw DatabaseError(QStringLiteral("Kein Platzhalter %1\n").arg(index) + m_sql);
        m_values[std::size_t(index)] = value;
    }

    // Queues the row as one line of COPY text and sends the batch once it is full. Success here
    // does not mean that the server has accepted the row.
    void exec() override
    {
        ++m_rows;
        for (std::size_t i = 0; i < m_values.size(); ++i) {
            if (i > 0)
                m_buffer.append('\t');
            AppendCopyField(m_buffer, m_values[i]);
            m_values[i] = QVariant();
        }
        m_buffer.append('\n');
        // Checked after a complete row, so a batch always ends at a row boundary and may exceed
        // the limit by a part of that row.
        if (m_buffer.size() >= kBatchBytes)
            flush();
    }

    void finish() override { flush(); }
    QVariant value(int) const override { return {}; }

private:
    // 4 << 20 is 4194304 bytes, far below the int limit of the length that PQputCopyData takes.
    static constexpr qsizetype kBatchBytes = 4 << 20;

    void flush()
    {
        if (m_buffer.isEmpty())
            return;
        // The numbers run through the whole statement, not the batch. With 1000 rows sent and 1500
        // queued so far, this batch covers the rows 1001 to 1500.
        const qint64 first = m_flushed + 1;
        const qint64 last = m_rows;
        m_flushed = m_rows;
        PgResult start(PQexec(m_conn, m_copySql.constData()));
        if (PQresultStatus(start.get()) != PGRES_COPY_IN) {
            // Emptied before throwing, so neither the destructor nor a later flush sends the
            // failed rows again.
            m_buffer.clear();
            throwPgError(m_conn, start.get(), rangeText(first, last), m_sql);
        }
        const bool sent = PQputCopyData(m_conn, m_buffer.constData(), int(m_buffer.size())) == 1
            && PQputCopyEnd(m_conn, nullptr) == 1;
        m_buffer.clear();
        // the server answers once for the whole batch; the failing row is in the error's context
        PgResult failed;
        // libpq wants results fetched until it returns null; before that the connection counts as
        // busy and takes no new command. So the loop goes on after an error and keeps the first
        // failed result for the message.
        while (PGresult* r = PQgetResult(m_conn)) {
            if (PQresultStatus(r) == PGRES_COPY_IN) {  // the end could not be sent: connection lost
                PQclear(r);
                break;
            }
            if (!failed && PQresultStatus(r) != PGRES_COMMAND_OK)
                failed.reset(r);
            else
                PQclear(r);
        }
        if (failed)
            throwPgError(m_conn, failed.get(), failedRow(failed.get(), first, last), m_sql);
        // The sending failed but the server gave no error result, so the message comes from the
        // connection.
        if (!sent)
            throwPgError(m_conn, nullptr, rangeText(first, last), m_sql);
    }

    static QString rangeText(qint64 first, qint64 last)
    {
        return first == last ? rowText(first) : QStringLiteral("Zeilen %1 bis %2: ").arg(first).arg(last);
    }

    static QString failedRow(const PGresult* result, qint64 first, qint64 last)
    {
        static const QRegularExpression line(QStringLiteral(R"(COPY [^,\n]+, line (\d+))"));
        const QRegularExpressionMatch m = line.match(pgField(result, PG_DIAG_CONTEXT));
        if (!m.hasMatch())
            return rangeText(first, last);
        return rowText(first - 1 + m.captured(1).toLongLong());
    }

    PGconn* m_conn;
    QString m_sql;
    QByteArray m_copySql;
    std::vector<QVariant> m_values;
    QByteArray m_buffer;
    qint64 m_rows = 0;     // rows given to exec()
    qint64 m_flushed = 0;  // of which sent to the server
    // The number of exceptions under way when the statement was made. The destructor compares
    // against it and not against zero, so a statement used inside a cleanup during unwinding still
    // writes its rows.
    int m_exceptions = std::uncaught_exceptions();
};

// Statements that need an answer per row (RETURNING, upserts) or are no plain insert: one
// prepared libpq statement, run with text parameters.
class PgPreparedStatement final : public BulkStatement {
public:
    PgPreparedStatement(PGconn* conn, const QString& sql) : m_conn(conn), m_sql(sql)
    {
        // The name must be unique on its connection, and several statements can exist at a time.
        // The counter is atomic because connections in different threads share it.
        static std::atomic<quint64> counter{0};
        m_name = "varodan_bulk_" + QByteArray::number(++counter);
        int count = 0;
        const QByteArray text = numberedPlaceholders(sql, count);
        m_values.resize(std::size_t(count));
        // The null pointer gives no parameter types, so the server derives them from the
        // statement.
        PgResult prepared(PQprepare(m_conn, m_name.constData(), text.constData(), count, nullptr));
        if (PQresultStatus(prepared.get()) != PGRES_COMMAND_OK)
            throwPgError(m_conn, prepared.get(), QString(), m_sql);
    }
    ~PgPreparedStatement() override
    {
        // fails harmlessly in a transaction that is already being rolled back
        PQclear(PQexec(m_conn, QByteArray("DEALLOCATE " + m_name).constData()));
    }

    void bind(int index, const QVariant& value) override
    {
        if (index < 0 || std::size_t(index) >= m_values.size())
            throw DatabaseError(QStringLiteral("Kein Platzhalter %1\n").arg(index) + m_sql);
        m_values[std::size_t(index)] = value;
    }

    void exec() override
    {
        ++m_rows;
        const std::size_t n = m_values.size();
        m_text.clear();
        // Offsets instead of pointers, because m_text may move while it grows; -1 marks NULL. For
        // the values "ab", NULL and 7 the buffer holds ab, a zero byte, 7 and a zero byte, and the
        // offsets are 0, -1 and 3.
        std::vector<qsizetype> offsets(n, -1);
        for (std::size_t i = 0; i < n; ++i) {
            if (!isNullValue(m_values[i]) && !isInvalidDate(m_values[i])) {
                offsets[i] = m_text.size();
                appendValue(m_text, m_values[i], false);
                // Text parameters are passed without lengths, so libpq needs the terminating zero.
                m_text.append('\0');
            }
            m_values[i] = QVariant();
        }
        std::vector<const char*> params(n);
        // The buffer no longer changes from here on, so the pointers stay valid until the call
        // returns.
        for (std::size_t i = 0; i < n; ++i)
            params[i] = offsets[i] < 0 ? nullptr : m_text.constData() + offsets[i];
        // The two null pointers and the 0 choose text form for parameters and result. reset()
        // frees the previous answer, so value() always speaks of the latest exec().
        m_result.reset(PQexecPrepared(m_conn, m_name.constData(), int(n), params.data(), nullptr, nullptr, 0));
        const ExecStatusType status = PQresultStatus(m_result.get());
        if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK)
            throwPgError(m_conn, m_result.get(), rowText(m_rows), m_sql);
    }

    void finish() override {}

    // Reads from the first row of the answer. No row, a column out of range or NULL gives an
    // invalid variant.
    QVariant value(int column) const override
    {
        const PGresult* r = m_result.get();
        if (!r || PQntuples(r) < 1 || column < 0 || column >= PQnfields(r) || PQgetisnull(r, 0, column))
            return {};
        const char* text = PQgetvalue(r, 0, column);
        switch (PQftype(r, column)) {
        case 16:  // bool
            return text[0] == 't';
        case 20: case 21: case 23:  // int8, int2, int4
            return QByteArray(text).toLongLong();
        case 700: case 701: case 1700:  // float4, float8, numeric
            return QByteArray(text).toDouble();
        case 1082: case 1114:  // date, timestamp
            return SqlDialect::toDateTime(QString::fromUtf8(text));
        default:
            return QString::fromUtf8(text);
        }
    }

private:
    PGconn* m_conn;
    QString m_sql;
    QByteArray m_name;
    std::vector<QVariant> m_values;
    QByteArray m_text;
    PgResult m_result;
    qint64 m_rows = 0;
};

// ---------------------------------------------------------------------------------------------
// SQLite

DbErrorKind sqliteErrorKind(int code)
{
    // The low byte is the primary code, so extended variants are caught too: SQLITE_BUSY_SNAPSHOT
    // is 517, and 517 & 0xff is 5, which is SQLITE_BUSY.
    switch (code & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return DbErrorKind::Locked;
    default:
        break;
    }
    // Compares the full extended code, because the primary code is the same for other broken
    // constraints such as NOT NULL.
    if (code == SQLITE_CONSTRAINT_UNIQUE || code == SQLITE_CONSTRAINT_PRIMARYKEY)
        return DbErrorKind::UniqueViolation;
    return DbErrorKind::Other;
}

class SqliteBulkStatement final : public BulkStatement {
public:
    SqliteBulkStatement(const QSqlDatabase& db, const QString& sql)
        : m_handle(SqliteHandle(db)), m_sql(sql)
    {
        const QByteArray text = sql.toUtf8();
        // When this throws, the destructor does not run, but sqlite3_prepare_v2 leaves m_stmt null
        // on an error, so there is nothing to finalize.
        if (sqlite3_prepare_v2(m_handle, text.constData(), int(text.size()), &m_stmt, nullptr) != SQLITE_OK)
            fail(QString());
    }
    ~SqliteBulkStatement() override { sqlite3_finalize(m_stmt); }

    void bind(int index, const QVariant& value) override
    {
        // SQLite numbers its parameters from 1. An index out of range is not checked here; SQLite
        // returns an error, which fail() reports.
        const int i = index + 1;
        int rc = SQLITE_OK;
        if (isNullValue(value)) {
            rc = sqlite3_bind_null(m_stmt, i);
        } else {
            switch (value.typeId()) {
            case QMetaType::Bool:
                rc = sqlite3_bind_int(m_stmt, i, value.toBool() ? 1 : 0);
                break;
            case QMetaType::Int: case QMetaType::UInt: case QMetaType::Short:
            case QMetaType::UShort: case QMetaType::LongLong: case QMetaType::ULongLong:
                rc = sqlite3_bind_int64(m_stmt, i, value.toLongLong());
                break;
            case QMetaType::Double: case QMetaType::Float:
                rc = sqlite3_bind_double(m_stmt, i, value.toDouble());
                break;
            case QMetaType::QByteArray: {
                const QByteArray bytes = value.toByteArray();
                // SQLITE_TRANSIENT makes SQLite copy the bytes, which is needed because the local
                // array is gone before exec() runs. The same holds for bindText.
                rc = sqlite3_bind_blob(m_stmt, i, bytes.constData(), int(bytes.size()), SQLITE_TRANSIENT);
                break;
            }
            case QMetaType::QDateTime: case QMetaType::QDate: {
                const QDateTime dt = SqlDialect::toDateTime(value);
                rc = dt.isValid() ? bindText(i, SqlDialect::dateTimeText(dt)) : sqlite3_bind_null(m_stmt, i);
                break;
            }
            default:
                rc = bindText(i, value.toString());
                break;
            }
        }
        // The row being bound has not been counted by exec() yet, hence the 1 added.
        if (rc != SQLITE_OK)
            fail(rowText(m_rows + 1));
    }

    void exec() override
    {
        ++m_rows;
        m_answer.clear();
        const int rc = sqlite3_step(m_stmt);
        // The first answer row is copied now, because the reset below makes the column values
        // invalid. SQLite carries out the changes of a RETURNING statement within this first step,
        // so stopping after one row loses none of them.
        if (rc == SQLITE_ROW) {
            for (int c = 0; c < sqlite3_column_count(m_stmt); ++c)
                m_answer.append(columnValue(c));
        }
        // Must happen before the next bind, which SQLite refuses while a statement is running. It
        // is done before the error check so that the statement can be used again after a failed
        // row.
        sqlite3_reset(m_stmt);
        sqlite3_clear_bindings(m_stmt);
        if (rc != SQLITE_DONE && rc != SQLITE_ROW)
            fail(rowText(m_rows));
    }

    void finish() override {}
    // A column outside the answer gives an invalid variant, as in the PostgreSQL statement.
    QVariant value(int column) const override { return m_answer.value(column); }

private:
    int bindText(int i, const QString& text)
    {
        const QByteArray utf8 = text.toUtf8();
        return sqlite3_bind_text(m_stmt, i, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
    }

    QVariant columnValue(int c) const
    {
        switch (sqlite3_column_type(m_stmt, c)) {
        case SQLITE_INTEGER:
            return qint64(sqlite3_column_int64(m_stmt, c));
        case SQLITE_FLOAT:
            return sqlite3_column_double(m_stmt, c);
        case SQLITE_TEXT:
            return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(m_stmt, c)),
                                     sqlite3_column_bytes(m_stmt, c));
        case SQLITE_BLOB:
            return QByteArray(static_cast<const char*>(sqlite3_column_blob(m_stmt, c)),
                              sqlite3_column_bytes(m_stmt, c));
        default:
            return {};
        }
    }

    // Reads the error from the connection, so no other SQLite call that could replace it may come
    // between the failure and this function.
    [[noreturn]] void fail(const QString& prefix) const
    {
        const int code = sqlite3_extended_errcode(m_handle);
        throw DatabaseError(prefix + QString::fromUtf8(sqlite3_errmsg(m_handle)) + QStringLiteral("\n") + m_sql,
                            sqliteErrorKind(code));
    }

    sqlite3* m_handle = nullptr;
    sqlite3_stmt* m_stmt = nullptr;
    QString m_sql;
    QVariantList m_answer;
    qint64 m_rows = 0;
};

}  // namespace

void AppendCopyField(QByteArray& row, const QVariant& value)
{
    // Appended directly, without escaping, as the marker COPY reads as NULL. A text consisting of
    // the same two characters gets its backslash doubled by appendText, so the two stay distinct.
    if (isNullValue(value) || isInvalidDate(value))
        row.append("\\N", 2);
    else
        appendValue(row, value, true);
}

std::unique_ptr<BulkStatement> PrepareBulkStatement(const QSqlDatabase& db, const QString& sql)
{
    if (SqlDialect::of(db).engine() == DbEngine::Sqlite)
        return std::make_unique<SqliteBulkStatement>(db, sql);
    PGconn* conn = PgHandle(db);
    int columns = 0;
    QByteArray copy = copyStatementFor(sql, columns);
    // Empty means that the statement is no plain insert, for example an upsert or one with
    // RETURNING.
    if (copy.isEmpty())
        return std::make_unique<PgPreparedStatement>(conn, sql);
    return std::make_unique<PgCopyStatement>(conn, sql, std::move(copy), columns);
}
