#include "BulkStatement.h"

#include "DatabaseError.h"
#include "SqlDialect.h"
#include "SqlExec.h"
#include "SqliteFunctions.h"

#include <QDateTime>
#include <QSqlQuery>
#include <QVariant>

#include <sqlite3.h>

namespace {

class QueryBulkStatement final : public BulkStatement {
public:
    QueryBulkStatement(const QSqlDatabase& db, const QString& sql)
        : m_dialect(SqlDialect::of(db)), m_query(PrepareQuery(db, sql))
    {
    }
    void bind(int index, const QVariant& value) override
    {
        m_query.bindValue(index, m_dialect.toDbValue(value));
    }
    void exec() override { ExecQuery(m_query); }

private:
    const SqlDialect& m_dialect;
    QSqlQuery m_query;
};

DbErrorKind sqliteErrorKind(int code)
{
    switch (code & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return DbErrorKind::Locked;
    default:
        break;
    }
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
        if (sqlite3_prepare_v2(m_handle, text.constData(), int(text.size()), &m_stmt, nullptr) != SQLITE_OK)
            fail();
    }
    ~SqliteBulkStatement() override { sqlite3_finalize(m_stmt); }

    void bind(int index, const QVariant& value) override
    {
        const int i = index + 1;
        int rc = SQLITE_OK;
        if (value.isNull()) {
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
        if (rc != SQLITE_OK)
            fail();
    }

    void exec() override
    {
        const int rc = sqlite3_step(m_stmt);
        sqlite3_reset(m_stmt);
        sqlite3_clear_bindings(m_stmt);
        if (rc != SQLITE_DONE && rc != SQLITE_ROW)
            fail();
    }

private:
    int bindText(int i, const QString& text)
    {
        const QByteArray utf8 = text.toUtf8();
        return sqlite3_bind_text(m_stmt, i, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
    }

    [[noreturn]] void fail() const
    {
        const int code = sqlite3_extended_errcode(m_handle);
        throw DatabaseError(QString::fromUtf8(sqlite3_errmsg(m_handle)) + QStringLiteral("\n") + m_sql,
                            sqliteErrorKind(code));
    }

    sqlite3* m_handle = nullptr;
    sqlite3_stmt* m_stmt = nullptr;
    QString m_sql;
};

}  // namespace

std::unique_ptr<BulkStatement> PrepareBulkStatement(const QSqlDatabase& db, const QString& sql)
{
    if (SqlDialect::of(db).engine() == DbEngine::Sqlite)
        return std::make_unique<SqliteBulkStatement>(db, sql);
    return std::make_unique<QueryBulkStatement>(db, sql);
}
