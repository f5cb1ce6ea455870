#pragma once

#include "Hierarchie.h"

#include <QDateTime>
#include <QString>

#include <memory>
#include <vector>

// One column of the project overview. Ids: 0 project number, 1 description, 2 + i the i-th
// project parameter, 200 + 100 x i + k the k-th contact field of the address parameter i.
class TPrjColumnDef final : public THierarchieItem {
public:
    void Assign(const TPrjColumnDef& other);
    bool isProjParam() const { return Id > 1; }

    QString FieldName;
    QString DisplayName;
    int Width = 0;
    int Position = 0;
    bool visible = false;
    int Typ = 0;      // TvroFieldType ordinal
    QString Format;   // numeric mask, or "yes;no" texts
};

// The column definitions of the overview, kept in "PrjCols.txt" of the configuration folder
// (read as UTF-8 with a byte-order mark, else Windows-1252; written in Windows-1252).
class TPrjColumnDefList final {
public:
    // fileName empty: the configuration folder's "PrjCols.txt".
    explicit TPrjColumnDefList(const QString& fileName = {});
    ~TPrjColumnDefList();
    TPrjColumnDefList(const TPrjColumnDefList&) = delete;
    TPrjColumnDefList& operator=(const TPrjColumnDefList&) = delete;

    void Clear();
    int Count() const { return int(m_list.size()); }
    TPrjColumnDef* GetItem(int index) const { return m_list.at(size_t(index)); }
    void SetItem(int index, TPrjColumnDef* def) { m_list.at(size_t(index)) = def; }
    TPrjColumnDef& Root() { return m_root; }
    bool SingleColumn() const { return m_singleColumn; }
    void SetSingleColumn(bool on) { m_singleColumn = on; }
    QString ConfigFileName() const { return m_configFileName; }

    // Builds the definitions of the project number, description, the project parameters and
    // the contact fields of address parameters; the saved visibility, position and width
    // apply unless useDefaults.
    void ReadFromFile(bool useDefaults);
    void SaveToFile() const;  // throws VarodanError when the file cannot be written
    bool FileisChanged() const;
    void SortByPosition();
    TPrjColumnDef* FindColDefByID(int id) const;
    void ShowColumn(int id, int position);
    void HideColumn(int id);
    bool HasPrjParams() const;

private:
    TPrjColumnDef m_root;
    std::vector<TPrjColumnDef*> m_list;
    bool m_singleColumn = false;
    QDateTime m_lastReadDateTime;
    QString m_configFileName;
};

// A value of one project in one overview column.
class TPrjColumn final {
public:
    int Typ() const;
    QString Value() const;  // display text

    QString sValue;
    bool bValue = false;
    double fValue = 0.0;
    const TPrjColumnDef* fColDef = nullptr;
};

// The overview values of one project.
class TPrjColumnList final {
public:
    TPrjColumn* AddFloatColumn(const QString& fieldName, double value, const TPrjColumnDef* def);
    TPrjColumn* AddBoolColumn(const QString& fieldName, bool value, const TPrjColumnDef* def);
    TPrjColumn* AddStringColumn(const QString& fieldName, const QString& value, const TPrjColumnDef* def);
    TPrjColumn* FindColumnByName(const QString& fieldName) const;  // by its definition's field name
    void SetColumnStringValue(const QString& fieldName, const QString& value);
    void SetColumnFloatValue(const QString& fieldName, double value);
    void SetColumnBoolValue(const QString& fieldName, bool value);
    void Clear() { m_list.clear(); }
    int Count() const { return int(m_list.size()); }
    TPrjColumn* GetItem(int index) const { return m_list.at(size_t(index)).get(); }
    QString SingleColumnValue() const;

private:
    TPrjColumn* add(const TPrjColumnDef* def);
    std::vector<std::unique_ptr<TPrjColumn>> m_list;
};
