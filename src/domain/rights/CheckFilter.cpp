/*
 * Decides whether a row passes a user-written SQL condition by letting the database engine
 * evaluate it. An unsaved row is first assembled in memory, columns before values, with a hook for
 * subclasses after each step, and is then sent as a one-row derived table of bound values. A
 * stored row is looked up in its own table by ID with the condition added to the WHERE clause.
 * Both ways prepare the filter text alike and take one returned row as a pass. Additional fields
 * stay in the object between checks until they are cleared.
 */
#include "CheckFilter.h"

#include "AllParams.h"
#include "ConnectionFactory.h"
#include "ProjektParam.h"
#include "RechteWork.h"
#include "SqlDialect.h"
#include "SqlExec.h"
#include "TextFunctions.h"
#include "VarodanError.h"

#include <QDateTime>
#include <QSqlDatabase>

namespace {

// Compares without regard to case, as SQL treats unquoted column names, so "Nr" and "NR" are one
// column of the row.
int findField(const QList<TCheckField>& fields, const QString& name)
{
    for (int i = 0; i < fields.size(); ++i)
        if (fields.at(i).Name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

// The value a null gets, as the row of a data set reports it.
QVariant emptyValue(ColumnType type)
{
    switch (type) {
    case ColumnType::Identity:
    case ColumnType::Integer:
    case ColumnType::SmallInt:
    case ColumnType::BigInt: return 0;
    case ColumnType::Float: return 0.0;
    case ColumnType::Boolean: return false;
    case ColumnType::Timestamp: return QDateTime(QDate(1899, 12, 30), QTime(0, 0));  // day 0
    // Text and each type not listed above end up here.
    default: return QString();
    }
}

QString preparedFilter(const QString& filter)
{
    QString text = filter.trimmed();
    // CheckFilterToday needs a variable for the day offset; the checks here use just the replaced
    // text.
    int offset = 0;
    TRechteWork::CheckFilterToday(text, offset);
    return text;
}

}  // namespace

TCheckFilter::TCheckFilter() = default;
TCheckFilter::~TCheckFilter() = default;

void TCheckFilter::AddAdditionalField(const QString& FieldName, int size, const QString& Value)
{
    m_additionalFields.append({FieldName, ColumnType::Varchar, size, Value, false});
}

void TCheckFilter::ClearAdditionalFields()
{
    m_additionalFields.clear();
}

// Both hooks do nothing by default, so a subclass overrides just the one it needs.
void TCheckFilter::AfterCreateFieldDefs(const TCheckRecord&, QList<TCheckField>&) {}
void TCheckFilter::AfterCopyFields(const TCheckRecord&, QList<TCheckField>&) {}

bool TCheckFilter::ExecuteCheck(const TCheckRecord& Source, const QString& RechteFilter)
{
    return ExecuteCheckParam(Source, nullptr, QString(), RechteFilter);
}

bool TCheckFilter::ExecuteCheckParam(const TCheckRecord& Source, const TCheckRecord* ParamSource,
                                     const QString& LinkField, const QString& RechteFilter)
{
    // The columns: the source's, the parameter source's not yet present, the additional ones.
    QList<TCheckField> row;
    // The first column of a name wins, so where several sources share a name, type and size come
    // from Source. Values stay null until all columns are known.
    for (const TCheckField& f : Source.Fields)
        if (!f.Calculated && findField(row, f.Name) < 0)
            row.append({f.Name, f.Type, f.Size, QVariant(), false});
    if (ParamSource)
        for (const TCheckField& f : ParamSource->Fields)
            if (!f.Calculated && findField(row, f.Name) < 0)
                row.append({f.Name, f.Type, f.Size, QVariant(), false});
    // If the row already has a column of this name, its type and size stay, but the value is still
    // replaced further down.
    for (const TCheckField& f : m_additionalFields)
        if (findField(row, f.Name) < 0)
            row.append({f.Name, ColumnType::Varchar, f.Size, QVariant(), false});
    AfterCreateFieldDefs(Source, row);

    // The values, in the same order as a copy of the data set's row.
    auto copyFrom = [&row](const TCheckRecord& from, const QString& skip) {
        for (const TCheckField& f : from.Fields) {
            // The skipped column is left as it was. With LinkField "ID", Source ID 5 and
            // ParamSource ID 7, the row keeps 5; without a LinkField the later copy would make it
            // 7.
            if (f.Calculated || (!skip.isEmpty() && f.Name.compare(skip, Qt::CaseInsensitive) == 0))
                continue;
            const int i = findField(row, f.Name);
            if (i >= 0)
                row[i].Value = f.Value;
        }
    };
    copyFrom(Source, QString());
    if (ParamSource)
        copyFrom(*ParamSource, LinkField);
    // Copied last, so an additional field overrides a value of the same name from either record.
    // The index relies on AfterCreateFieldDefs leaving these columns in the row.
    for (const TCheckField& f : m_additionalFields)
        row[findField(row, f.Name)].Value = f.Value;
    AfterCopyFields(Source, row);

    const QString filter = preparedFilter(RechteFilter);
    // An empty filter passes even a row without columns; a filter with no columns to test fails
    // without asking the database.
    if (filter.isEmpty() || row.isEmpty())
        return filter.isEmpty();

    const QSqlDatabase db = DatabaseConnection();
    const SqlDialect& dialect = SqlDialect::of(db);
    QStringList columns;
    SqlBinds binds;
    for (int i = 0; i < row.size(); ++i) {
        const TCheckField& f = row.at(i);
        const QString placeholder = QStringLiteral(":v%1").arg(i + 1);
        // A bare placeholder in a select list has no column type of its own; the cast gives the
        // engine the declared one, so comparisons in the filter work as on the real table.
        columns << dialect.castExpression(placeholder, f.Type, f.Size) + QStringLiteral(" AS ")
                       + dialect.quoteIdentifier(f.Name);
        // A null number is sent as 0, so a filter such as "Std = 0" matches it, while "Std IS
        // NULL" does not.
        binds.append({placeholder, f.Value.isNull() ? emptyValue(f.Type) : f.Value});
    }
    // The derived table bears the name of the real one, so a filter that prefixes its columns with
    // the table name still resolves.
    const QString alias = dialect.quoteIdentifier(Source.TableName.isEmpty() ? QStringLiteral("CheckRow")
                                                                              : Source.TableName);
    // The three texts go in with a single arg call, which replaces them in one pass. With chained
    // calls, a "%1" inside the filter, as in LIKE '%1', would be taken for a place marker.
    const QString sql = QStringLiteral("SELECT 1 FROM (SELECT %1) AS %2 WHERE (%3)")
                            .arg(columns.join(QStringLiteral(", ")), alias, filter);
    return !ExecReadOnlyQuery(db, sql, binds).rows.isEmpty();
}

bool TCheckFilter::CheckID(const QString& TableSource, qint64 ID, const QString& RechteFilter)
{
    QString source = TableSource.trimmed();
    const QString table = GetFirstWord(source, false);
    const QSqlDatabase db = DatabaseConnection();
    const SqlDialect& dialect = SqlDialect::of(db);
    const QString quotedTable = dialect.quoteIdentifier(table);  // throws on a bad name
    QString sql = QStringLiteral("SELECT 1 FROM ") + TableSource.trimmed();
    // The joins of the table's parameters must stand before WHERE; they let the filter name
    // columns of the joined tables.
    if (TAllParams* all = AllParams())
        if (TProjektParamList* params = all->FindParamsByMasterName(table); params && params->Count() > 0)
            sql += QLatin1Char(' ') + params->JoinSqlString(&dialect);
    // ID is qualified with the table because a joined table may have an ID column too, which would
    // make the bare name ambiguous.
    sql += QStringLiteral(" WHERE (%1.%2 = :id)").arg(quotedTable, dialect.quoteIdentifier(QStringLiteral("ID")));
    const QString filter = preparedFilter(RechteFilter);
    // Without a filter the query still tests that the row exists, so an unknown ID fails here even
    // when nothing is restricted.
    if (!filter.isEmpty())
        sql += QStringLiteral(" AND (") + filter + QLatin1Char(')');
    return !ExecReadOnlyQuery(db, sql, {{QStringLiteral(":id"), ID}}).rows.isEmpty();
}
