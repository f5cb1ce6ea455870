/*
 * Runs SQL through Qt's query classes and turns a driver failure into a thrown DriverError that
 * carries a kind and the SQL text. A statement is prepared, bound and executed in that order; when
 * preparing or executing fails, a lost link may be reopened and the step repeated once before
 * ThrowSqlError ends the call. SQL text from users takes a separate path: its wording is checked
 * first, then the dialect runs it and hands the rows to a sink that counts them.
 */
#include "SqlExec.h"

#include "ConnectionGlobals.h"
#include "ConnectionFactory.h"
#include "DriverError.h"
#include "SqlDialect.h"
#include "SqlText.h"

#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

void ThrowSqlError(const QSqlDriver* driver, const QSqlError& error, const QString& sql)
{
    const SqlDialect* dialect = SqlDialect::ofDriver(driver);
    DbErrorKind kind = dialect ? dialect->errorKind(error) : DbErrorKind::Other;
    // Asked only when the dialect gave no kind of its own, or the driver has no dialect, so a
    // recognised kind such as Locked is never overwritten.
    if (kind == DbErrorKind::Other && ConnectionLost(driver))
        kind = DbErrorKind::Connection;  // the server went away under the statement
    QString message = error.text();
    if (kind == DbErrorKind::Connection)
        message = QStringLiteral("Die Verbindung zum Datenbankserver ist unterbrochen, der Server ist nicht "
                                 "erreichbar. Was gerade gespeichert werden sollte, ist nicht gespeichert; bitte "
                                 "versuchen Sie es noch einmal.\n\n") + message;
    else if (kind == DbErrorKind::Locked)
        message = QStringLiteral("An einem anderen Arbeitsplatz wird gerade in die Datenbank geschrieben. Was "
                                 "gerade gespeichert werden sollte, ist nicht gespeichert; bitte versuchen Sie es in "
                                 "einem Augenblick noch einmal.\n\n") + message;
    if (!sql.isEmpty())
        message += QLatin1Char('\n') + sql.left(2000);  // SQL text only; values are bound
    // Taken from the error again, because message may by now begin with the explanation for the
    // user; the second text holds only the driver's words and the SQL.
    const QString driverText = error.text().trimmed();
    throw DriverError(message, kind,
                      (driverText.isEmpty() ? QStringLiteral("(ohne Text)") : driverText)
                          + (sql.isEmpty() ? QString() : QLatin1Char('\n') + sql.left(2000)));
}

void ThrowSqlError(const QSqlDatabase& db, const QSqlError& error, const QString& sql)
{
    ThrowSqlError(db.driver(), error, sql);
}

namespace {

// PostgreSQL refuses a NUL in a text with a syntax error (or cuts a text parameter there, as
// SQLite does): both engines refuse it alike here.
void refuseNulText(const QVariant& value, const QString& sql)
{
    // Only a QString is examined; a byte array may contain zero bytes and passes.
    if (value.typeId() == QMetaType::QString && value.toString().contains(QChar(0)))
        throw DatabaseError(QStringLiteral("Ein Text enthält ein NUL-Zeichen und kann nicht gespeichert werden.\n")
                            + sql.left(2000));
}

}  // namespace

namespace {

// After a failed statement outside a transaction: a server link that was lost (a server
// restart) is opened again once, so the statement can be repeated.
bool reopenedAfterLoss(const QSqlDriver* driver, const QSqlError& error)
{
    const SqlDialect* dialect = SqlDialect::ofDriver(driver);
    const bool said = dialect && dialect->errorKind(error) == DbErrorKind::Connection;
    return ReopenLostConnection(driver, said);
}

}  // namespace

QSqlQuery PrepareQuery(const QSqlDatabase& db, const QString& sql)
{
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (!q.prepare(sql)) {
        // If the repeated prepare fails too, lastError() below is that of the second attempt.
        if (reopenedAfterLoss(db.driver(), q.lastError()) && q.prepare(sql))
            return q;
        ThrowSqlError(db.driver(), q.lastError(), sql);
    }
    return q;
}

QSqlQuery PrepareKeptQuery(const QSqlDatabase& db, const QString& sql)
{
    QSqlQuery q = PrepareQuery(db, sql);
    // Set after preparing but before the first execution, which is when the fetch mode takes
    // effect.
    q.setForwardOnly(false);
    return q;
}

void ExecQuery(QSqlQuery& query)
{
    // Copied before running, because preparing the statement again drops the bound values.
    const QVariantList values = query.boundValues();
    for (const QVariant& value : values)
        refuseNulText(value, query.lastQuery());
    if (!query.exec()) {
        // Error and text are saved first, since finish() and a new prepare() may replace what the
        // query reports.
        const QSqlError error = query.lastError();
        const QString sql = query.lastQuery();
        query.finish();
        if (reopenedAfterLoss(query.driver(), error) && query.prepare(sql)) {
            // Binding by position works for named placeholders as well, because the same text is
            // prepared again and keeps their order.
            for (int i = 0; i < values.size(); ++i)
                query.bindValue(i, values.at(i));
            if (query.exec())
                return;
            ThrowSqlError(query.driver(), query.lastError(), sql);
        }
        // Also reached when the link was reopened but preparing again failed: the first error is
        // the one reported.
        ThrowSqlError(query.driver(), error, sql);
    }
}

QSqlQuery ExecQuery(const QSqlDatabase& db, const QString& sql, const SqlBinds& binds)
{
    QSqlQuery query = PrepareQuery(db, sql);
    const SqlDialect& dialect = SqlDialect::of(db);
    for (const auto& [placeholder, value] : binds)
        dialect.bindValue(query, placeholder, value);
    ExecQuery(query);
    return query;
}

void ExecSql(const QSqlDatabase& db, const QString& sql)
{
    QSqlQuery q(db);
    if (!q.exec(sql) && !(reopenedAfterLoss(db.driver(), q.lastError()) && q.exec(sql)))
        ThrowSqlError(db.driver(), q.lastError(), sql);
}

qint64 ExecInsertReturningId(QSqlQuery& query)
{
    ExecQuery(query);
    // A statement can succeed without returning a row, for example when a conflict clause skips
    // the insert.
    if (!query.next())
        throw DatabaseError(QStringLiteral("INSERT lieferte keinen Schlüssel"));
    const qint64 id = query.value(0).toLongLong();
    // Ends the result so that the caller can bind new values and run the prepared query again.
    query.finish();
    return id;
}

void CheckReadOnlyStatement(const QString& sql)
{
    const QString first = CheckUserStatement(sql);
    // The comparison is case-sensitive and relies on CheckUserStatement giving the first word in
    // capitals.
    if (first != QLatin1String("SELECT") && first != QLatin1String("WITH") && first != QLatin1String("VALUES"))
        throw DatabaseError(QStringLiteral("SQL-Text abgelehnt: nur eine Abfrage (SELECT) ist erlaubt:\n%1")
                                .arg(sql.left(2000)));
}

void ExecReadOnlyQuery(const QSqlDatabase& db, const QString& sql, const SqlBinds& binds, ReadOnlyRowSink& sink)
{
    CheckReadOnlyStatement(sql);
    // These values do not pass through ExecQuery, so the NUL check is made here.
    for (const auto& bind : binds)
        refuseNulText(bind.second, sql);
    // Stops a result past the row limit while it is read, before it fills the memory.
    class Bounded final : public ReadOnlyRowSink {
    public:
        Bounded(ReadOnlyRowSink& target, const QString& sql) : m_target(target), m_sql(sql) {}
        void columns(const QStringList& names, const QList<QMetaType>& types) override { m_target.columns(names, types); }
        void row(QVariantList& values) override
        {
            // With a limit of 3, rows 1 to 3 reach the target and the fourth throws; the target
            // then already holds three rows, so a sink must cope with a partial result.
            if (++m_rows > m_limit)
                throw DatabaseError(QStringLiteral("Die Abfrage liefert mehr als %L1 Zeilen und wurde abgebrochen. "
                                                   "Bitte schränken Sie sie ein (zum Beispiel mit einem Filter).\n")
                                        .arg(m_limit)
                                    + m_sql.left(2000));
            m_target.row(values);
        }

    private:
        ReadOnlyRowSink& m_target;
        const QString& m_sql;
        // Read once per statement, so the limit tested and the one named in the message agree.
        const qint64 m_limit = UserSqlRowLimit();
        qint64 m_rows = 0;
    } bounded(sink, sql);
    SqlDialect::of(db).runReadOnly(db, sql, binds, bounded);
}

ReadOnlyResult ExecReadOnlyQuery(const QSqlDatabase& db, const QString& sql, const SqlBinds& binds)
{
    class Collect final : public ReadOnlyRowSink {
    public:
        ReadOnlyResult result;
        void columns(const QStringList& names, const QList<QMetaType>& types) override
        {
            result.columns = names;
            result.types = types;
        }
        // Moving is allowed by the sink's contract and avoids copying each row.
        void row(QVariantList& values) override { result.rows.append(std::move(values)); }
    } collect;
    ExecReadOnlyQuery(db, sql, binds, collect);
    // A member of a local object is not moved implicitly on return; without std::move all rows
    // would be copied.
    return std::move(collect.result);
}

int ReadOnlyResult::columnIndex(const QString& name) const
{
    // With duplicate names the first column wins: for "ID", "id" the answer is 0.
    for (int i = 0; i < columns.size(); ++i)
        if (columns.at(i).compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}
