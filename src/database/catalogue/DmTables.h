#pragma once

#include "TableDef.h"

#include <QString>

#include <memory>
#include <vector>

class TdmTable;

// One field of the table catalogue: what reports, filters and grids need to know of a column.
// Display formats use the letters the field display functions read (Qt's: "MM/yy", "hh:mm").
struct TdmField {
    QString FieldName;
    ColumnType DataType = ColumnType::Varchar;
    int Size = 0;               // text length, or the shown length of a memo
    QString DisplayLabel;       // empty: the field name is shown
    QString DisplayFormat;
    QString DisplayValues;      // Boolean fields: "yes;no" texts, empty for the default
    int DisplayWidth = 0;       // characters; 0: the default of the type
    bool Visible = true;
    bool FixedChar = false;
    bool Calculated = false;    // not a stored column; Origin holds its SQL expression
    QString Origin;             // "Table.Field" or the expression of a calculated field
    const TdmTable* DataSet = nullptr;  // the catalogue table it belongs to; none for free fields

    QString DisplayName() const { return DisplayLabel.isEmpty() ? FieldName : DisplayLabel; }
};

// A table of the catalogue: component name, database table name and its fields in order.
// Parameter value tables have no fixed fields; their columns follow the parameter definitions.
class TdmTable final {
public:
    TdmTable(QString name, QString tableName, std::vector<TdmField> fields);
    TdmTable(const TdmTable&) = delete;
    TdmTable& operator=(const TdmTable&) = delete;

    QString Name() const { return m_name; }
    QString TableName() const { return m_tableName; }
    const std::vector<TdmField>& Fields() const { return m_fields; }
    int FieldCount() const { return int(m_fields.size()); }
    // The first field of that name, ignoring case; none when missing.
    const TdmField* FindField(const QString& fieldName) const;
    bool Active() const { return m_active; }

private:
    friend class TdmTab;
    TdmField* field(const char* fieldName);

    QString m_name;
    QString m_tableName;
    std::vector<TdmField> m_fields;
    bool m_active = false;
};

// The catalogue of the database tables with their fields, display labels and formats. Nothing
// here reads rows: other parts take field definitions and labels from it and find tables by name.
class TdmTab final {
public:
    // Builds every table and applies the locale format and the labels of the running edition.
    TdmTab();
    ~TdmTab();
    TdmTab(const TdmTab&) = delete;
    TdmTab& operator=(const TdmTab&) = delete;

    // Tables in creation order.
    int TableCount() const { return int(m_tables.size()); }
    const TdmTable* Table(int index) const { return m_tables.at(size_t(index)).get(); }
    // By component name ("TableZeiten"), exact; none when missing.
    const TdmTable* TableByComponentName(const QString& name) const;
    // The first table in creation order whose table name equals the name, ignoring case.
    const TdmTable* FindTableByName(const QString& tableName) const;

    // The parameter value tables of projects, time entries and partial services are checked
    // against the current database and marked open; throws DatabaseError when one is missing.
    void OpenTableProjektParam();
    void CloseTableProjektParam();
    bool TableProjektParamActive() const;

    // Reapplies the locale's date and time format to Zeiten.DATUM and the edition's labels.
    void DataModuleCreate();

private:
    void ApplyEditionLabels();
    TdmTable* table(const char* name) const;

    std::vector<std::unique_ptr<TdmTable>> m_tables;
};

// The component list with every field as the catalogue defines it (before locale and edition).
std::vector<std::unique_ptr<TdmTable>> CreateCatalogueTables();

// The program's catalogue, created on first use.
TdmTab& dmTab();
