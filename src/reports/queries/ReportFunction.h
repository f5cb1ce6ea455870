#pragma once

#include "SqlExec.h"

#include <QHash>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <vector>

class SqlDialect;

// A report function of a column: FUNC(Aggregated, Master, Detail, Condition[, /SUB]) parsed
// and turned into read-only statements. Names between "#" in the condition become binds.
struct TReportFunction {
    QString Func;          // SUM, MIN, MAX or AVG
    QString AggTable, AggField;
    QString MasterField;   // field of the report query (without its table)
    QString DetailTable, DetailField;
    QString Condition;     // "#name#" replaced by ":h1", ":h2", ...
    QStringList HashNames; // the names of those placeholders, in order, without table part
    bool Sub = false;
    bool Valid = false;
    QString Error;

    // Parses the column's SqlFunc; an unknown function or a bad name leaves Valid false.
    static TReportFunction Parse(QString sqlFunc);
    // The statement grouped by the detail (or the parent project with "/SUB"): key, value.
    QString GroupedSQL(const SqlDialect& dialect, const QString& paramJoin) const;
    // The statement of one record: the value of the rows whose detail is :m.
    QString RecordSQL(const SqlDialect& dialect, const QString& paramJoin) const;
    // The join of the aggregated table's parameter table when the condition names it; empty
    // otherwise.
    QString ParamJoin(const SqlDialect& dialect, const QString& datName, const QString& linkMaster,
                      const QString& linkDetail) const;
};

// The statements of one report function on a connection: read-only, every value bound.
class TReportFunctionQuery {
public:
    TReportFunctionQuery(const QSqlDatabase& db, const TReportFunction& f, const QString& paramJoin);
    // The value per detail key (as text) for the whole column in one statement; only for a
    // function without "#name#" values.
    QHash<QString, QVariant> Grouped() const;
    // The value of one record: its master value and one value per name of HashNames; null
    // when no row matches.
    QVariant Value(const QVariant& master, const QVariantList& hashValues) const;

private:
    QSqlDatabase m_db;
    QString m_grouped;
    QString m_record;
};

// The group sums of the user report's "percent of the group" columns straight from the
// database: the sums over the report statement's FROM part (its joins included) and its own
// condition, restricted to the rows that share the current record's group values.
struct TGroupSumLevel {
    QString Expression;  // the group's expression in the statement
    QVariant Value;      // the current record's value; null matches IS NULL
};
struct TGroupSumStatement {
    QString Sql;
    SqlBinds Binds;
};
// One statement with one sum per expression; the report's binds and one per level.
TGroupSumStatement GroupSumStatement(const QString& reportStatement, const SqlBinds& reportBinds,
                                     const QStringList& sumExpressions, const std::vector<TGroupSumLevel>& levels);
// Runs it: one value per expression, 0 where the sum is null.
std::vector<double> GroupSums(const QSqlDatabase& db, const TGroupSumStatement& statement, qsizetype count);


