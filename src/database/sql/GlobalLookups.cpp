/*
 * Answers small questions about cost centres, projects, partial services, tasks and the control
 * table, with one short SELECT per step. Each query goes through run, which prepares it on the
 * current connection, binds the named values and executes it; firstText reduces the result to one
 * text, and the cost-centre getters sit on top of that through costCentreValue. Functions that
 * need more than the first value, such as the staff list or the search for a free staff number,
 * walk the returned query themselves. The connection is asked for anew on each call, so nothing is
 * kept between calls.
 */
#include "GlobalLookups.h"

#include "ConnectionFactory.h"
#include "SqlDialect.h"
#include "SqlExec.h"
#include "TextFunctions.h"
#include "zyqTable.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QVariant>

#include <initializer_list>
#include <utility>

namespace {

using Binding = std::pair<const char*, QVariant>;

// Returns the query already executed but still before its first row, so callers must call next()
// before reading a value. The names come without the colon, which is added here: "nr" fills ":nr".
QSqlQuery run(const QString& sql, std::initializer_list<Binding> values)
{
    const QSqlDatabase db = DatabaseConnection();
    const SqlDialect& d = SqlDialect::of(db);
    QSqlQuery q = PrepareQuery(db, sql);
    for (const auto& [name, value] : values)
        d.bindValue(q, QLatin1Char(':') + QLatin1String(name), value);
    ExecQuery(q);
    return q;
}

// The first column of the first row as text; empty when there is no row.
QString firstText(const QString& sql, std::initializer_list<Binding> values)
{
    QSqlQuery q = run(sql, values);
    return q.next() ? q.value(0).toString() : QString();
}

// One column of the first cost centre whose key column equals the key. Rows of a key that is
// not unique come in the order they were written.
QString costCentreValue(const char* keyColumn, const QString& key, const char* resultColumn)
{
    // Both column names are pasted into the SQL text and so must be literals from this code; only
    // the key is bound. The limit text follows ID directly, so it has to bring its own leading
    // blank.
    const SqlDialect& d = SqlDialect::of(DatabaseConnection());
    return firstText(QStringLiteral("SELECT %1 FROM Kostenstellen WHERE %2 = :key ORDER BY ID%3")
                         .arg(QLatin1String(resultColumn), QLatin1String(keyColumn), d.limit(1)),
                     {{"key", key}});
}

QString costCentreValueOrEmpty(const char* keyColumn, const QString& key, const char* resultColumn)
{
    return key.isEmpty() ? QString() : costCentreValue(keyColumn, key, resultColumn);
}

bool isInteger(const QString& text)
{
    bool ok = false;
    text.toLongLong(&ok);
    return ok && !text.isEmpty();
}

// A whole number goes up by one and keeps its width: "009" gives "010", while "999" grows to
// "1000" because padding does not cut. Other text moves its last character on by one code unit,
// "A7" to "A8". The candidate must not be empty, since its last character is read.
QString nextCandidate(const QString& candidate)
{
    if (isInteger(candidate)) {
        const qlonglong next = candidate.toLongLong() + 1;
        return QString::number(next).rightJustified(candidate.size(), QLatin1Char('0'));
    }
    QString result = candidate;
    result[result.size() - 1] = QChar(result.at(result.size() - 1).unicode() + 1);
    return result;
}

// Looks at all cost centres, not just staff, so a number above the highest staff number can still
// be in use.
bool staffNumberTaken(const QString& nr)
{
    return run(QStringLiteral("SELECT ID FROM Kostenstellen WHERE NR = :nr"), {{"nr", nr}}).next();
}

}  // namespace

QString GetKuerzelByNr(const QString& Nr) { return costCentreValueOrEmpty("NR", Nr, "Kuerzel"); }

QString GetNrByKuerzel(const QString& Kuerzel) { return costCentreValueOrEmpty("Kuerzel", Kuerzel, "NR"); }

QString GetRegionByKuerzel(const QString& Kuerzel)
{
    return costCentreValueOrEmpty("Kuerzel", Kuerzel, "Region");
}

QString GetBezeichByKuerzel(const QString& Kuerzel)
{
    return costCentreValueOrEmpty("Kuerzel", Kuerzel, "BEZEICH");
}

QString GetBezeichByNr(const QString& Nr) { return costCentreValueOrEmpty("NR", Nr, "BEZEICH"); }

QString GetKuerzelRegion(const QString& Kuerzel) { return costCentreValue("Kuerzel", Kuerzel, "Region"); }

void GetPrjBeschByNr(const QString& PrjNr, QString& Besch)
{
    const SqlDialect& d = SqlDialect::of(DatabaseConnection());
    QSqlQuery q = run(QStringLiteral("SELECT PROJ_BESCH FROM Projekte WHERE PROJ_NR = :nr ORDER BY ID%1")
                          .arg(d.limit(1)),
                      {{"nr", PrjNr}});
    // A found row overwrites Besch even when its description is null, which reads as an empty
    // text.
    if (q.next())
        Besch = q.value(0).toString();
}

QString GetTeilleistungBezeich(const QString& PrjNr, const QString& Kuerzel)
{
    // Only the second key is checked; an empty project number is still sent to the query.
    if (Kuerzel.isEmpty())
        return {};
    return firstText(QStringLiteral("SELECT BEZEICH FROM Teilleistungen "
                                    "WHERE (PROJ_NR = :nr) AND (KUERZEL = :kuerzel)"),
                     {{"nr", PrjNr}, {"kuerzel", Kuerzel}});
}

QString GetVorgangBezeich(const QString& PrjNr, const QString& VorgNr)
{
    if (VorgNr.isEmpty())
        return {};
    return firstText(QStringLiteral("SELECT BEZEICH FROM Vorgaenge "
                                    "WHERE (PROJ_NR = :nr) AND (VORG_NR = :vorg)"),
                     {{"nr", PrjNr}, {"vorg", VorgNr}});
}

int GetKuerzelByWindowsUser(const QString& WindowsUser, QString& Kuerzel)
{
    QSqlQuery q = run(QStringLiteral("SELECT Kuerzel FROM Kostenstellen WHERE WindowsUser = :user"),
                      {{"user", WindowsUser}});
    int count = 0;
    QString found;
    // The loop runs to the end to get the true count, but keeps the first name only. The caller's
    // Kuerzel is written once the count is known to be 1, so an ambiguous account leaves it alone.
    while (q.next()) {
        if (count == 0)
            found = q.value(0).toString();
        ++count;
    }
    if (count == 1)
        Kuerzel = found;
    return count;
}

QStringList GetActiveStaffList()
{
    // Today is bound as midnight, so a leaving date stored as today at 00:00 still passes the >=
    // test and the person counts as active on the last day.
    QSqlQuery q = run(QStringLiteral("SELECT Kuerzel FROM Kostenstellen "
                                     "WHERE (Personal = :personal) "
                                     "AND ((AustrDat IS NULL) OR (AustrDat >= :today)) "
                                     "ORDER BY BEZEICH"),
                      {{"personal", true}, {"today", QDateTime(QDate::currentDate(), QTime(0, 0))}});
    QStringList list;
    while (q.next())
        list << q.value(0).toString();
    return list;
}

QString GetMostUsedGruppe()
{
    // COUNT(GRUPPE) skips nulls, so staff without a group form a group with count 0 that sorts
    // behind every real one. Between equal counts the order is left to the database.
    return firstText(QStringLiteral("SELECT GRUPPE, COUNT(GRUPPE) AS Anz FROM Kostenstellen "
                                    "WHERE Personal = :personal GROUP BY GRUPPE ORDER BY Anz DESC"),
                     {{"personal", true}});
}

QString GetNextPersonalNr()
{
    // MAX without GROUP BY yields a row even when there is no staff, with null in it, hence the
    // null test besides next(). Falling back to "000" also meets the rule that nextCandidate gets
    // a text that is not empty.
    QSqlQuery q = run(QStringLiteral("SELECT MAX(NR) AS MaxNr FROM Kostenstellen WHERE Personal = :personal"),
                      {{"personal", true}});
    QString candidate = QStringLiteral("000");
    if (q.next() && !q.value(0).isNull() && !q.value(0).toString().isEmpty())
        candidate = q.value(0).toString();
    // Each round builds on the candidate just refused. With "041" as the highest staff number and
    // "042" used by another cost centre, the second round returns "043".
    for (int attempt = 0; attempt < 10; ++attempt) {
        candidate = nextCandidate(candidate);
        if (!staffNumberTaken(candidate))
            return candidate;
    }
    return {};
}

QDateTime GetBerechnenAbDatum()
{
    // Rows without an ID first, as the index that orders them holds them.
    const SqlDialect& d = SqlDialect::of(DatabaseConnection());
    QSqlQuery q = run(QStringLiteral("SELECT BerechnenAbDatum, Gesamt FROM Steuerung "
                                     "ORDER BY CASE WHEN ID IS NULL THEN 0 ELSE 1 END, ID, RecordID%1")
                          .arg(d.limit(1)),
                      {});
    // A missing or invalid date falls through to Gesamt. A record with neither ends at the current
    // time, just as if there were no record.
    if (q.next()) {
        const QDateTime from = SqlDialect::toDateTime(q.value(0));
        if (from.isValid())
            return from;
        if (!q.value(1).isNull() && q.value(1).toBool())
            return QDateTime(QDate(2000, 1, 1), QTime(0, 0));
    }
    return QDateTime::currentDateTime();
}

// The name matters for timestamps alone and is compared in upper case, so "Monat" and "MONAT" both
// give 'M', while a text column of that name stays 'S'.
QChar GetFieldTypeChar(const QString& fieldName, ColumnType type)
{
    switch (type) {
    case ColumnType::Varchar:
    case ColumnType::Clob:
        return QLatin1Char('S');
    case ColumnType::Boolean:
        return QLatin1Char('B');
    case ColumnType::Timestamp:
        return UpperCaseUmlaut(fieldName) == QLatin1String("MONAT") ? QLatin1Char('M') : QLatin1Char('D');
    case ColumnType::Float:
        return QLatin1Char('F');
    default:
        return QLatin1Char(' ');
    }
}

QChar GetFieldTypeChar(const TzyqField& field) { return GetFieldTypeChar(field.name, field.type); }
