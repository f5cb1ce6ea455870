/*
 * Writes single rows of a record set to a database table with bound INSERT, UPDATE and DELETE
 * statements. The constructor reads the table's columns once; targets pairs them with the record
 * set's fields at each call, and Insert and Update build their statements from that list. Only the
 * connection's name is kept, and each write fetches the connection and its dialect again by that
 * name.
 */
#include "MemTableWrite.h"

#include "MemTable.h"
#include "SqlExec.h"

#include <QSqlDatabase>
#include <QSqlQuery>

TMemRowWriter::TMemRowWriter(const QSqlDatabase& db, const QString& tableName)
    : m_connection(db.connectionName()), m_table(tableName)
{
    const SqlDialect& dialect = SqlDialect::of(db);
    dialect.quoteIdentifier(tableName);  // throws on a bad name
    m_columns = dialect.tableColumns(db, tableName);
}

QList<TMemRowWriter::Target> TMemRowWriter::targets(const TMemTable& mem) const
{
    QList<Target> list;
    for (int f = 0; f < mem.FieldCount(); ++f) {
        const TMemField& field = mem.Field(f);
        // A tag of 1000 excludes the field in either mode, a tag of 5 only when m_onlyUntagged is
        // set. ID stays out because it is the key: Update takes it as an argument and Insert
        // returns it.
        if (field.Tag >= 1000 || (m_onlyUntagged && field.Tag != 0) || field.Calculated || field.FieldName.compare(QLatin1String("ID"), Qt::CaseInsensitive) == 0)
            continue;
        for (const DbColumnInfo& c : m_columns)
            if (c.name.compare(field.FieldName, Qt::CaseInsensitive) == 0) {
                // The column name is taken in the catalogue's spelling, since the match ignores
                // case.
                list.append({f, c.name, c.type});
                break;
            }
    }
    return list;
}

qint64 TMemRowWriter::Insert(const TMemTable& mem, int row) const
{
    // The false keeps Qt from opening the connection here, so the caller must already have it
    // open.
    const QSqlDatabase db = QSqlDatabase::database(m_connection, false);
    const SqlDialect& dialect = SqlDialect::of(db);
    QStringList cols, params;
    SqlBinds binds;
    for (const Target& t : targets(mem)) {
        const QVariant v = mem.Value(row, t.field);
        if (v.isNull())
            continue;
        // The number is the count of binds so far and not the field's index, so skipped nulls
        // leave no gap: values in fields 0 and 2 with a null in 1 give :p0 and :p1.
        const QString p = QStringLiteral(":p%1").arg(binds.size());
        cols << dialect.quoteIdentifier(t.column);
        params << p;
        binds.append({p, dialect.toColumnValue(v, t.type)});
    }
    QString sql = QStringLiteral("INSERT INTO ") + dialect.quoteIdentifier(m_table);
    // When no field has a value there is no column list to write, and an empty pair of brackets
    // would not be valid SQL for both engines.
    sql += cols.isEmpty() ? QStringLiteral(" DEFAULT VALUES")
                          : QStringLiteral(" (") + cols.join(QStringLiteral(", ")) + QStringLiteral(") VALUES (")
                                + params.join(QStringLiteral(", ")) + QLatin1Char(')');
    sql += dialect.returning(QStringLiteral("ID"));
    QSqlQuery q = PrepareQuery(db, sql);
    for (const auto& [name, value] : binds)
        dialect.bindValue(q, name, value);
    return ExecInsertReturningId(q);
}

bool TMemRowWriter::Update(const TMemTable& mem, int row, qint64 id) const
{
    const QSqlDatabase db = QSqlDatabase::database(m_connection, false);
    const SqlDialect& dialect = SqlDialect::of(db);
    QStringList sets;
    SqlBinds binds;
    for (const Target& t : targets(mem)) {
        const QString p = QStringLiteral(":p%1").arg(binds.size());
        sets << dialect.quoteIdentifier(t.column) + QStringLiteral(" = ") + p;
        const QVariant v = mem.Value(row, t.field);
        binds.append({p, v.isNull() ? QVariant() : dialect.toColumnValue(v, t.type)});
    }
    const QString where = QStringLiteral(" WHERE ") + dialect.quoteIdentifier(QStringLiteral("ID")) + QStringLiteral(" = :id");
    binds.append({QStringLiteral(":id"), id});
    QString sql;
    if (sets.isEmpty())  // nothing to write: still tell whether the row exists
        sql = QStringLiteral("UPDATE ") + dialect.quoteIdentifier(m_table) + QStringLiteral(" SET ")
              + dialect.quoteIdentifier(QStringLiteral("ID")) + QStringLiteral(" = ") + dialect.quoteIdentifier(QStringLiteral("ID")) + where;
    else
        sql = QStringLiteral("UPDATE ") + dialect.quoteIdentifier(m_table) + QStringLiteral(" SET ") + sets.join(QStringLiteral(", ")) + where;
    QSqlQuery q = ExecQuery(db, sql, binds);
    // Qt reports -1 when the number of rows is not known; that counts as not found here too.
    return q.numRowsAffected() > 0;
}

bool TMemRowWriter::Delete(qint64 id) const
{
    const QSqlDatabase db = QSqlDatabase::database(m_connection, false);
    const SqlDialect& dialect = SqlDialect::of(db);
    QSqlQuery q = ExecQuery(db,
                            QStringLiteral("DELETE FROM ") + dialect.quoteIdentifier(m_table) + QStringLiteral(" WHERE ")
                                + dialect.quoteIdentifier(QStringLiteral("ID")) + QStringLiteral(" = :id"),
                            {{QStringLiteral(":id"), id}});
    return q.numRowsAffected() > 0;
}
