/*
 * Turns the textual aggregate functions of a report into SQL and runs them, and builds the sums of
 * a report's groups. Parse splits a text such as SUM(...) into its names and condition, replacing
 * record values by binds. TReportFunctionQuery prepares the SQL from that: Grouped fetches the
 * totals of all keys at once, Value asks for one record and is the only way when the condition
 * depends on the record. GroupSumStatement and GroupSums are a separate pair, which reuses the
 * FROM and WHERE parts of the report's own statement.
 */
#include "ReportFunction.h"

#include "SqlDialect.h"

namespace {

// Arguments split at the commas outside parentheses and quotes.
QStringList rbSplitTopLevel(const QString& text)
{
    // The result has at least one part, and a comma at the end yields an empty last part, which
    // Parse relies on. "A.B, f(x, 'y,z')" gives "A.B" and "f(x, 'y,z')". A doubled quote inside a
    // literal toggles twice and so leaves the state unchanged.
    QStringList parts;
    QString cur;
    int depth = 0;
    bool quoted = false;
    for (const QChar ch : text) {
        if (ch == QLatin1Char('\''))
            quoted = !quoted;
        else if (!quoted && ch == QLatin1Char('('))
            ++depth;
        else if (!quoted && ch == QLatin1Char(')'))
            --depth;
        if (!quoted && depth == 0 && ch == QLatin1Char(',')) {
            parts << cur.trimmed();
            cur.clear();
            continue;
        }
        cur += ch;
    }
    parts << cur.trimmed();
    return parts;
}

// Takes exactly "table.field" with two valid identifiers; table and field are left untouched on
// failure.
bool rbSplitName(const QString& name, QString& table, QString& field)
{
    const QStringList parts = name.trimmed().split(QLatin1Char('.'));
    if (parts.size() != 2 || !SqlDialect::isValidIdentifier(parts[0]) || !SqlDialect::isValidIdentifier(parts[1]))
        return false;
    table = parts[0];
    field = parts[1];
    return true;
}

QString rbQualified(const SqlDialect& d, const QString& table, const QString& field)
{
    return d.quoteIdentifier(table) + QLatin1Char('.') + d.quoteIdentifier(field);
}

}  // namespace

// Example: "SUM(Gesamt.KOSTEN, Projekte.PROJ_NR, Gesamt.PROJ_NR, Gesamt.ART = #Art#)" gives the
// aggregate Gesamt.KOSTEN, MasterField PROJ_NR, the detail Gesamt.PROJ_NR, Condition "Gesamt.ART =
// :h1" and HashNames "Art". On failure Error holds the text and Valid is not set.
TReportFunction TReportFunction::Parse(QString s)
{
    TReportFunction f;
    s = s.trimmed();
    // A single missing closing parenthesis is supplied; the last one found below ends the
    // arguments.
    if (s.count(QLatin1Char('(')) > s.count(QLatin1Char(')')))
        s += QLatin1Char(')');
    f.Func = s.left(3).toUpper();
    const qsizetype open = s.indexOf(QLatin1Char('('));
    const qsizetype close = s.lastIndexOf(QLatin1Char(')'));
    // Between the three letters and the parenthesis only blanks may stand: "sum (" is accepted,
    // "SUMME(" is not.
    if (!QStringList{"SUM", "MIN", "MAX", "AVG"}.contains(f.Func) || open < 0 || close < open
        || !s.mid(3, open - 3).trimmed().isEmpty()) {
        f.Error = s;
        return f;
    }
    QStringList args = rbSplitTopLevel(s.mid(open + 1, close - open - 1));
    // The switch may stand at any position and has to go before the arguments are counted, because
    // the rest are read by position. Going backwards keeps the indexes still to be visited valid.
    for (qsizetype i = args.size(); i-- > 0;)
        if (args[i].compare(QLatin1String("/SUB"), Qt::CaseInsensitive) == 0) {
            f.Sub = true;
            args.removeAt(i);
        }
    QString agg, master, detail;
    // This short form is recognised by its trailing comma: "SUM(Gesamt.ART = 3,)" splits into the
    // condition and an empty part.
    if (args.size() == 2 && args[1].isEmpty()) {
        // the condition alone: the total costs of the record's project
        agg = QStringLiteral("Gesamt.KOSTEN");
        master = QStringLiteral("Projekte.PROJ_NR");
        detail = QStringLiteral("Gesamt.PROJ_NR");
        f.Condition = args[0];
        if (f.Condition.endsWith(QLatin1Char(')')) && f.Condition.count(QLatin1Char('(')) < f.Condition.count(QLatin1Char(')')))
            f.Condition.prepend(QLatin1Char('('));
    } else if (args.size() >= 3) {
        agg = args[0];
        master = args[1];
        detail = args[2];
        // Commas at the top level of the condition had split it too, so the parts are joined
        // again; with just three arguments the condition is empty.
        f.Condition = args.mid(3).join(QStringLiteral(", "));
    } else {
        f.Error = s;
        return f;
    }
    QString masterTable;
    if (!rbSplitName(agg, f.AggTable, f.AggField) || !rbSplitName(detail, f.DetailTable, f.DetailField)) {
        f.Error = s;
        return f;
    }
    // The master may also be a bare field name. Its table, when given, is checked but not kept.
    if (!rbSplitName(master, masterTable, f.MasterField)) {
        f.MasterField = master.trimmed();
        if (!SqlDialect::isValidIdentifier(f.MasterField)) {
            f.Error = s;
            return f;
        }
    }
    // "#name#" stands for the current record's value: a bind, never text in the statement.
    QString cond;
    qsizetype pos = 0;
    while (pos < f.Condition.size()) {
        const qsizetype a = f.Condition.indexOf(QLatin1Char('#'), pos);
        const qsizetype b = a < 0 ? -1 : f.Condition.indexOf(QLatin1Char('#'), a + 1);
        // Covers both no "#" left and one without a partner; the rest is then copied unchanged.
        if (b < 0) {
            cond += f.Condition.mid(pos);
            break;
        }
        cond += f.Condition.mid(pos, a - pos);
        QString name = f.Condition.mid(a + 1, b - a - 1).trimmed();
        // Only the part after the last point is kept, so "#Projekte.ART#" is recorded as "ART".
        name = name.mid(name.lastIndexOf(QLatin1Char('.')) + 1);
        f.HashNames << name;
        // The name is already appended, so numbering starts at :h1. A name used twice gets two
        // binds, and TReportFunctionQuery::Value numbers its values the same way.
        cond += QStringLiteral(":h%1").arg(f.HashNames.size());
        pos = b + 1;
    }
    f.Condition = cond.trimmed();
    f.Valid = true;
    return f;
}

QString TReportFunction::GroupedSQL(const SqlDialect& d, const QString& paramJoin) const
{
    // With Sub the rows are gathered under Projekte.Vorg, reached through the project number of
    // the aggregate's table, and the detail field plays no part. Without it FROM names only
    // AggTable, so DetailTable must be that table or the one paramJoin adds.
    const QString key = Sub ? rbQualified(d, QStringLiteral("Projekte"), QStringLiteral("Vorg"))
                            : rbQualified(d, DetailTable, DetailField);
    QString sql = QStringLiteral("SELECT %1 AS k, %2(%3) AS v FROM %4")
                      .arg(key, Func, rbQualified(d, AggTable, AggField), d.quoteIdentifier(AggTable));
    if (Sub)
        sql += QStringLiteral(" LEFT JOIN %1 ON %2 = %3")
                   .arg(d.quoteIdentifier(QStringLiteral("Projekte")), rbQualified(d, AggTable, QStringLiteral("PROJ_NR")),
                        rbQualified(d, QStringLiteral("Projekte"), QStringLiteral("PROJ_NR")));
    // Must come after the FROM part and before WHERE; the text brings its own leading blank or is
    // empty.
    sql += paramJoin;
    if (!Condition.isEmpty())
        sql += QStringLiteral(" WHERE (") + Condition + QLatin1Char(')');
    return sql + QStringLiteral(" GROUP BY ") + key;
}

QString TReportFunction::RecordSQL(const SqlDialect& d, const QString& paramJoin) const
{
    const QString key = Sub ? rbQualified(d, QStringLiteral("Projekte"), QStringLiteral("Vorg"))
                            : rbQualified(d, DetailTable, DetailField);
    QString sql = QStringLiteral("SELECT %1(%2) AS v FROM %3").arg(Func, rbQualified(d, AggTable, AggField), d.quoteIdentifier(AggTable));
    if (Sub)
        sql += QStringLiteral(" LEFT JOIN %1 ON %2 = %3")
                   .arg(d.quoteIdentifier(QStringLiteral("Projekte")), rbQualified(d, AggTable, QStringLiteral("PROJ_NR")),
                        rbQualified(d, QStringLiteral("Projekte"), QStringLiteral("PROJ_NR")));
    // The key is the same as in GroupedSQL but compared with the bind :m. Without GROUP BY the
    // aggregate yields one row even when nothing matches, with NULL for v.
    sql += paramJoin + QStringLiteral(" WHERE ") + key + QStringLiteral(" = :m");
    // The parentheses are needed because AND binds tighter than OR: a condition "a OR b" would
    // otherwise let in rows of other records.
    if (!Condition.isEmpty())
        sql += QStringLiteral(" AND (") + Condition + QLatin1Char(')');
    return sql;
}

QString TReportFunction::ParamJoin(const SqlDialect& d, const QString& datName, const QString& linkMaster,
                                   const QString& linkDetail) const
{
    // The table is joined only when the condition mentions it. Parse has already replaced the
    // "#...#" names by binds, so a table named only there does not count.
    if (datName.isEmpty() || !Condition.contains(datName, Qt::CaseInsensitive))
        return {};
    return QStringLiteral(" LEFT JOIN %1 ON %2 = %3")
        .arg(d.quoteIdentifier(datName), rbQualified(d, AggTable, linkMaster), rbQualified(d, datName, linkDetail));
}

TReportFunctionQuery::TReportFunctionQuery(const QSqlDatabase& db, const TReportFunction& f, const QString& paramJoin)
    : m_db(db)
{
    const SqlDialect& d = SqlDialect::of(db);
    // A condition with record values differs from record to record, so no single grouped statement
    // can serve all of them and m_grouped stays empty. f should come from a Parse that set Valid,
    // since its names go straight into the SQL.
    if (f.HashNames.isEmpty())
        m_grouped = f.GroupedSQL(d, paramJoin);
    m_record = f.RecordSQL(d, paramJoin);
}

QHash<QString, QVariant> TReportFunctionQuery::Grouped() const
{
    QHash<QString, QVariant> byKey;
    if (m_grouped.isEmpty())
        return byKey;
    const ReadOnlyResult res = ExecReadOnlyQuery(m_db, m_grouped);
    // Keys are stored as text, so a lookup has to use the master value's toString as well.
    for (const QVariantList& row : res.rows)
        byKey.insert(row.value(0).toString(), row.value(1));
    return byKey;
}

// hashValues must follow the order of HashNames, one value for each, because the binds are
// numbered by position.
QVariant TReportFunctionQuery::Value(const QVariant& master, const QVariantList& hashValues) const
{
    SqlBinds binds{{QStringLiteral(":m"), master}};
    for (qsizetype h = 0; h < hashValues.size(); ++h)
        binds.append({QStringLiteral(":h%1").arg(h + 1), hashValues[h]});
    const ReadOnlyResult res = ExecReadOnlyQuery(m_db, m_record, binds);
    return res.rows.isEmpty() ? QVariant() : res.rows.first().value(0);
}

TGroupSumStatement GroupSumStatement(const QString& reportStatement, const SqlBinds& reportBinds,
                                     const QStringList& sumExpressions, const std::vector<TGroupSumLevel>& levels)
{
    // The FROM part runs from its line to WHERE, ORDER BY, GROUP BY or LIMIT; the statement
    // builder puts each on a line of its own.
    QStringList fromLines;
    QString ownCondition;
    bool inFrom = false;
    for (const QString& line : reportStatement.split(QLatin1Char('\n'))) {
        const QString t = line.trimmed();
        const QString upper = t.toUpper();
        // Tested apart from the chain below so that the FROM line itself is collected too, along
        // with the joins after it. The select list before it is dropped.
        if (upper.startsWith(QLatin1String("FROM")))
            inFrom = true;
        if (upper.startsWith(QLatin1String("WHERE"))) {
            // 5 is the length of "WHERE". The condition is taken from this one line; lines after
            // it are not collected.
            ownCondition = t.mid(5).trimmed();
            inFrom = false;
        } else if (upper.startsWith(QLatin1String("ORDER BY")) || upper.startsWith(QLatin1String("GROUP BY"))
                   || upper.startsWith(QLatin1String("LIMIT"))) {
            inFrom = false;
        } else if (inFrom) {
            fromLines << t;
        }
    }
    QStringList sums;
    for (qsizetype i = 0; i < sumExpressions.size(); ++i)
        sums << QStringLiteral("SUM(%1) AS SUM_%2").arg(sumExpressions[i]).arg(i);
    TGroupSumStatement st;
    // The report's binds are kept because its FROM part and condition, which are reused, may refer
    // to them.
    st.Binds = reportBinds;
    QStringList conditions;
    for (size_t l = 0; l < levels.size(); ++l) {
        const TGroupSumLevel& g = levels[l];
        // In SQL a comparison with NULL is not true even for NULL, so a group without a value
        // needs IS NULL. The bind number follows the level's position: with levels "Ulm", null and
        // 7 the binds are :grp1 and :grp3.
        if (g.Value.isNull()) {
            conditions << QStringLiteral("(%1) IS NULL").arg(g.Expression);
        } else {
            conditions << QStringLiteral("(%1) = :grp%2").arg(g.Expression).arg(l + 1);
            st.Binds.append({QStringLiteral(":grp%1").arg(l + 1), g.Value});
        }
    }
    // Parenthesised so that an OR in the report's condition cannot reach past the group
    // conditions.
    if (!ownCondition.isEmpty())
        conditions << QLatin1Char('(') + ownCondition + QLatin1Char(')');
    st.Sql = QStringLiteral("SELECT ") + sums.join(QStringLiteral(", ")) + QLatin1Char('\n') + fromLines.join(QLatin1Char('\n'));
    if (!conditions.isEmpty())
        st.Sql += QStringLiteral("\nWHERE ") + conditions.join(QStringLiteral(" AND "));
    return st;
}

// Element i belongs to the i-th sum expression, so count should be their number. The result has
// count elements in any case: a missing row and a NULL sum both give 0.
std::vector<double> GroupSums(const QSqlDatabase& db, const TGroupSumStatement& statement, qsizetype count)
{
    const ReadOnlyResult res = ExecReadOnlyQuery(db, statement.Sql, statement.Binds);
    std::vector<double> sums(size_t(count), 0.0);
    for (qsizetype i = 0; i < count && !res.rows.isEmpty(); ++i)
        sums[size_t(i)] = res.rows.first().value(i).toDouble();
    return sums;
}
