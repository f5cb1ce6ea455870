#pragma once

#include <QChar>
#include <QString>

#include <memory>
#include <vector>

class TFilterField;
class TProjektParam;
class TTableList;
class TdmTable;
struct TdmField;

// Resolves what report designers, report queries, filters and formula fields name by display
// texts: table short names to tables, display names to fields (user-defined parameters
// included), fields and SQL expressions to their one-letter report type, and display
// expressions with "{short name.display name}" references to SQL. Works on the table registry.
// Fields it hands out for parameters and address parts live as long as this object.
class TTableWork final {
public:
    // The process-wide table registry, or the one given (not owned).
    TTableWork();
    explicit TTableWork(const TTableList* tableList);
    ~TTableWork();
    TTableWork(const TTableWork&) = delete;
    TTableWork& operator=(const TTableWork&) = delete;

    const TTableList* TableList() const { return m_tableList; }

    // The table name behind a table's short name in the language file; empty when unknown.
    QString GetTableName(const QString& tabKuerzel) const;
    const TdmTable* GetTableByName(const QString& tabName) const;
    const TdmTable* GetTableByID(int id) const;

    // The field a display name means in the table of a short name: a catalogue field, a
    // parameter field, or for "parameter.part" names a display-only text field.
    const TdmField* GetField(const QString& tabKuerzel, const QString& displayName);
    // The same for "short name.display name"; tableName becomes the table the field lives in.
    const TdmField* GetFieldInfo(const QString& dispName, QString& tableName, QString& tableKuerzel);
    // The display name of a field; for a parameter field paramTableName gets its value table.
    QString GetFieldDisplayName(const QString& tableName, const QString& fieldName, QString& paramTableName) const;
    // The field of a table by field name; tabName is expected upper-cased.
    const TdmField* GetFieldDisplay(const QString& tabName, const QString& fieldName);

    // Report types: "S" text, "B" Boolean, "M" month, "D" date, "F" number, "T" date and
    // time, blank for anything else or unknown.
    QChar GetFieldTyp(const QString& tableName, const QString& fieldName) const;
    QChar GetFieldTyp(const QString& fieldPath) const;  // "table.field"
    QChar GetFieldTypFromSQLFunction(const QString& sqlFunc) const;

    // SQL of a display expression. Every "{...}" reference must resolve to a known table or
    // field; throws VarodanError otherwise, so unknown text never reaches the SQL. The result
    // is one balanced expression (CheckSqlFragment) that callers wrap with WrapSqlFragment and
    // run through ExecReadOnlyQuery. A yes/no field compared (=, <>) with a yes or no word
    // becomes the engine's Boolean test of that field; another word is refused. The
    // sub-project call VorgBetween(number, from, to) is written in the dialect's form.
    QString GetAusdruck(const QString& ausdrDisplay);

    // The field of a query's result for table.field: by name, or, when that field comes from
    // another table, the field whose origin is table.field.
    static const TdmField* FindQueryField(const std::vector<TdmField>& queryFields, const QString& tableName,
                                          const QString& fieldName);

private:
    const TdmTable* GetTableByIndex(int n) const;  // from 1
    int registryCount() const;
    const TdmField* paramField(const TdmTable& valueTable, const TProjektParam& param);
    const TdmField* adrField(const QString& fieldName);
    QString resolveReference(const QString& fieldText, QChar& typ);

    const TTableList* m_tableList = nullptr;
    // Display-only fields of "parameter.part" names.
    std::vector<std::unique_ptr<TdmField>> AdrFieldList;
    // Fields of parameter columns, made from the definitions.
    std::vector<std::unique_ptr<TdmField>> m_paramFields;
};

// A filter field for one item of a select list ("table.field", "field" or "expression AS
// name"); none when the item does not name a known table and field.
std::unique_ptr<TFilterField> StrToFilterField(const QString& item);
