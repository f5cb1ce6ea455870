/*
 * Builds and runs the UPDATE and INSERT statements of the history code and converts dates, numbers
 * and language texts between database and display. Values travel as bound parameters, while table
 * and column names are quoted by the dialect of the connection in use. The struct holds no state,
 * so its functions can be called in any order.
 */
#include "HistoryDb.h"

#include "ConnectionFactory.h"
#include "SqlDialect.h"
#include "Sprache.h"
#include "SqlExec.h"
#include "TextFunctions.h"

#include <QSqlDatabase>
#include <QSqlQuery>

QSqlDatabase HistoryDb::Current()
{
    return DatabaseConnection();
}

// Needs at least one column, because SET cannot be empty. Two columns a and b give "SET a = :v0, b
// = :v1", with the names quoted; the numbered placeholders keep column names out of the parameter
// names.
bool HistoryDb::Update(const QSqlDatabase& db, const QString& table, int id, const SqlBinds& columns)
{
    const SqlDialect& dialect = SqlDialect::of(db);
    QStringList sets;
    SqlBinds binds;
    for (int i = 0; i < columns.size(); ++i) {
        const QString placeholder = QStringLiteral(":v%1").arg(i);
        sets << dialect.quoteIdentifier(columns[i].first) + QStringLiteral(" = ") + placeholder;
        binds.append({placeholder, columns[i].second});
    }
    binds.append({QStringLiteral(":id"), id});
    // Both texts go in through one arg call, so a percent sign within a name is not taken for a
    // further placeholder.
    const QSqlQuery query = ExecQuery(db,
                                      QStringLiteral("UPDATE %1 SET %2 WHERE ID = :id")
                                          .arg(dialect.quoteIdentifier(table), sets.join(QStringLiteral(", "))),
                                      binds);
    return query.numRowsAffected() > 0;
}

// The dialect appends its clause for returning the new ID, and binds each value itself so that it
// can adapt the type.
int HistoryDb::Insert(const QSqlDatabase& db, const QString& table, const SqlBinds& columns)
{
    const SqlDialect& dialect = SqlDialect::of(db);
    QStringList names;
    QStringList placeholders;
    for (int i = 0; i < columns.size(); ++i) {
        names << dialect.quoteIdentifier(columns[i].first);
        placeholders << QStringLiteral(":v%1").arg(i);
    }
    QSqlQuery query = PrepareQuery(
        db, QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                    .arg(dialect.quoteIdentifier(table), names.join(QStringLiteral(", ")),
                         placeholders.join(QStringLiteral(", ")))
                + dialect.returning(QStringLiteral("ID")));
    for (int i = 0; i < columns.size(); ++i)
        dialect.bindValue(query, placeholders[i], columns[i].second);
    return int(ExecInsertReturningId(query));
}

QDate HistoryDb::ToDate(const QVariant& dbValue)
{
    // SQLite's stored text: the date needs no time zone (a local date-time asks the system's
    // zone data on every call)
    if (dbValue.typeId() == QMetaType::QString) {
        const QString text = dbValue.toString();
        // Accepts text that starts like "2024-03-15" and cuts out 2024, 03 and 15 by position; a
        // time after it is ignored. Other text, or an impossible date such as month 13, goes on to
        // the general conversion below.
        if (text.size() >= 10 && text.at(4) == QLatin1Char('-') && text.at(7) == QLatin1Char('-')) {
            const QDate d(text.left(4).toInt(), text.mid(5, 2).toInt(), text.mid(8, 2).toInt());
            if (d.isValid())
                return d;
        }
    }
    return SqlDialect::toDateTime(dbValue).date();
}

QVariant HistoryDb::FromDate(const QSqlDatabase& db, const QDate& date)
{
    // A typed null, so the column is written as NULL.
    if (!date.isValid())
        return QVariant(QMetaType::fromType<QString>());
    return SqlDialect::of(db).toDbValue(QVariant(date));
}

QString HistoryDb::LanguageText(int number)
{
    // A missing text falls through to the built-in ones, just like a missing language file.
    if (const TSprachStringsTxt* texts = SprachStrings()) {
        const QString text = texts->LoadStr(number);
        if (!text.isEmpty())
            return text;
    }
    // Without a language file the German texts of the two overtime settings.
    switch (number) {
    case 1030:
        return QStringLiteral("nicht bezahlt");
    case 1031:
        return QStringLiteral("bezahlt");
    default:
        return QString();
    }
}

QString HistoryDb::FloatText(double value)
{
    return FloatToStrExt(value, 0, 2);
}

double HistoryDb::TextToFloat(const QString& text)
{
    return StrToFloatSafe(text);
}
