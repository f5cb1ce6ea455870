/*
 * Reads and writes one text column in the IniData row with the lowest ID. The column name is
 * quoted into the SQL, since an identifier cannot be a bind value, while the text is bound.
 */
#include "IniDataText.h"

#include "SqlDialect.h"
#include "SqlExec.h"

#include <QSqlDatabase>
#include <QSqlQuery>

QString ReadIniDataText(const QSqlDatabase& db, const QString& field)
{
    const SqlDialect& dialect = SqlDialect::of(db);
    QSqlQuery q = ExecQuery(db, QStringLiteral("SELECT %1 FROM IniData ORDER BY ID").arg(dialect.quoteIdentifier(field))
                                    + dialect.limit(1));
    return q.next() ? q.value(0).toString() : QString();
}

void WriteIniDataText(const QSqlDatabase& db, const QString& field, const QString& text)
{
    const QString column = SqlDialect::of(db).quoteIdentifier(field);
    const SqlBinds binds{{QStringLiteral(":text"), text}};
    const QSqlQuery update = ExecQuery(
        db, QStringLiteral("UPDATE IniData SET %1 = :text WHERE ID = (SELECT MIN(ID) FROM IniData)").arg(column),
        binds);
    // In an empty table MIN(ID) is NULL and matches nothing, so no row was updated.
    if (update.numRowsAffected() <= 0)
        ExecQuery(db, QStringLiteral("INSERT INTO IniData (%1) VALUES (:text)").arg(column), binds);
}
