#pragma once

#include "ReportSpalte.h"
#include "SqlExec.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class SqlDialect;
class TProjektParamList;
class TTableItem;
class TTableList;
class TTableWork;

// One table of a user-defined report and its link to the table it joins.
class TReportTable final {
public:
    const TTableItem* Table() const { return fTable; }
    const TTableItem* JoinTable() const { return fJoinTable; }
    QString TableName() const;  // empty without registry entry
    QString TableDisplayName() const;
    QString TabKuerzel() const { return fTabKuerzel; }
    QString JoinTableName() const;
    QString JoinDisplayName() const;
    QString LinkFieldJoinName() const { return fLinkFieldJoinName; }
    QString LinkFieldSelfName() const { return fLinkFieldSelfName; }
    QString LinkFieldJoinDisplayName() const { return fLinkFieldJoinDisplayName; }
    QString LinkFieldSelfDisplayName() const { return fLinkFieldSelfDisplayName; }

private:
    friend class TReportSQL;
    const TTableItem* fTable = nullptr;  // not owned
    QString fTabKuerzel;
    // The name as stored, so a table the registry lacks can be named in MissingFields.
    QString fWantedName;
    const TTableItem* fJoinTable = nullptr;  // not owned
    QString fLinkFieldJoinName;
    QString fLinkFieldJoinDisplayName;
    QString fLinkFieldSelfName;
    QString fLinkFieldSelfDisplayName;
};

// One report column or one sort level.
class TSelectField final {
public:
    QString DisplayName;
    QString FieldName;
    QString TableName;
    QString Formel;  // the formula; for a sort level " DESC" or empty
    TGrpFunc GrpFunkt = gfNone;
    QString OriTableName;
    bool isAdressDetail = false;
    QString DBFunction;

    // A formula with SUM, MIN, MAX or AVG followed by "(", unless it is a subquery or a
    // report function that the report form computes.
    bool isSQLAggregateFuction() const;
};

// Builds the statement of a user-defined report from its tables, columns, sort levels and
// filters. Every name from stored settings is checked against the table registry and the
// catalogue and quoted by the dialect; what does not resolve is left out and listed in
// MissingFields. Filters are checked and wrapped before they are combined, values are bound
// (Binds), and the statement runs through ExecReadOnlyQuery (Open).
class TReportSQL final {
public:
    // The process-wide table registry, or the one given (not owned).
    explicit TReportSQL(const SqlDialect& dialect, const TTableList* registry = nullptr);
    ~TReportSQL();
    TReportSQL(const TReportSQL&) = delete;
    TReportSQL& operator=(const TReportSQL&) = delete;

    // Tables; item 0 is the main table.
    TReportTable* AddTable(const QString& tableName, const QString& joinTableName, const QString& linkFieldJoin,
                           const QString& linkFieldSelf);
    TReportTable* AddEmptyTable();
    void SetTableByName(TReportTable& table, const QString& name);
    void SetJoinTableByName(TReportTable& table, const QString& name);
    void SetLinkFieldJoin(TReportTable& table, const QString& fieldName);
    void SetLinkFieldSelf(TReportTable& table, const QString& fieldName);
    bool FindMatchingFieldNames(TReportTable& table);
    void DeleteTable(TReportTable* table);
    void ClearTables() { fTables.clear(); }
    TReportTable* FindTable(const QString& name) const;
    bool HasTable(const QString& name) const { return FindTable(name) != nullptr; }
    int RowOf(const QString& tableName) const;
    TReportTable* GetTable(int index) const;
    int TableCount() const { return int(fTables.size()); }

    // Columns and sort levels.
    TSelectField* AddSelectField(const QString& aDisplayName, const QString& aFormel, TGrpFunc aGrpFunkt);
    TSelectField* AddSortField(const QString& aDisplayName, bool desc);
    void ClearSelectFields() { fFields.clear(); }
    void ClearSortFields() { fSortFields.clear(); }
    TSelectField* GetSelectField(int index) const;
    int SelectFieldsCount() const { return int(fFields.size()); }
    TSelectField* FindSelectField(const QString& fieldName) const;
    TSelectField* FindSelectFieldByDisplayName(const QString& name) const;
    bool HasAggregateFields() const;
    void CheckFormeln();

    // mainFilter and immerFilter come with their own binds (their placeholder names may
    // collide: each source's names are kept apart); the read filter is the stored text of
    // lines "DBID TAB condition" or one condition in parentheses; aktEinst is the DBID of the
    // current stored setting (-1 none). A trial statement (allRecords false) gives one row.
    // Throws DatabaseError for a filter that is not one balanced condition, ConvertError for
    // a read-filter line without a number, VarodanError for a formula naming unknown fields.
    void CreateSQL(const QString& mainFilter, const SqlBinds& mainBinds, const QString& immerFilter,
                   const SqlBinds& immerBinds, const QString& reportRechteFilter, const QString& prjRechteFilter,
                   int aktEinst, bool allRecords);
    // The statement's rows (empty result when there is no statement).
    ReadOnlyResult Open(const QSqlDatabase& db) const;

    QString SelectStr() const { return fSelectStr; }
    QString FromStr() const { return fFromStr; }
    QString WhereStr() const { return fWhereStr; }
    QString OrderStr() const { return fOrderStr; }
    QString SQLStr() const { return fSQLStr; }
    const SqlBinds& Binds() const { return fBinds; }
    const QStringList& VorhFelder() const { return fVorhFelder; }
    QString MissingField() const { return fMissingField; }
    // Everything left out: columns, tables, link fields and sort levels that did not resolve.
    const QStringList& MissingFields() const { return fMissingFields; }
    bool UseSubProjs() const { return fUseSubProjs; }

    // The condition of the last line for that setting; empty without one or without a setting.
    static QString GetReportRechteFilterLine(const QString& filter, int aktEinst);
    // The project-rights filter with its first word qualified by table; empty when the word
    // is no field of Projekte or a project parameter.
    QString ResolvePrjFilterField(const QString& prjRechteFilter);

private:
    void BuildSelectList();
    void BuildFromClause(const QString& prjFilter);
    void BuildWhereClause(const QString& mainFilter, const QString& immerFilter, const QString& reportRechteFilter,
                          const QString& prjFilter, int aktEinst);
    void AddMainVorgField();
    void BuildOrderClause();
    bool UsesParamTable(const QString& table, const TProjektParamList& list);
    QString paramJoin(const QString& table, const QString& prjFilter);
    QString qualified(const QString& table, const QString& field) const;
    QString bindValue(const QString& prefix, const QVariant& value);
    void missing(const QString& what);
    bool usePrjSort() const;

    const SqlDialect& m_dialect;
    std::unique_ptr<TTableWork> tbwork;
    std::vector<std::unique_ptr<TSelectField>> fFields;
    std::vector<std::unique_ptr<TReportTable>> fTables;
    std::vector<std::unique_ptr<TSelectField>> fSortFields;
    QString fSelectStr, fFromStr, fWhereStr, fOrderStr;
    QStringList fVorhFelder;
    QString fSQLStr;
    QString fMissingField;
    QStringList fMissingFields;
    bool fUseSubProjs = false;
    SqlBinds fBinds;
    QStringList fGroupExpressions;  // the plain select expressions a grouped report groups by
    QString fMainVorgExpression;
};
