#pragma once

#include <QDateTime>
#include <QHash>
#include <QSqlQuery>
#include <QString>

#include <memory>
#include <vector>

class QSqlRecord;
class QVariant;
class TProjektParamList;

// The fields of one record by name, whatever holds it (a query record, a row in memory).
class TParamFieldSource {
public:
    virtual ~TParamFieldSource() = default;
    // False when the record has no such field or it is null; otherwise its value.
    virtual bool FieldValue(const QString& fieldName, QVariant& value) const = 0;
};

// The value of one user-defined parameter; Typ is the parameter type of the value as last set.
class TProjParamValue final {
public:
    int Typ() const { return m_typ; }
    QString Fieldname() const { return m_fieldName; }
    void SetFieldname(const QString& name) { m_fieldName = name; }
    int ID() const { return m_id; }
    void SetID(int id) { m_id = id; }

    QString AsString() const;          // numbers with two decimals and the locale's separator
    void SetAsString(const QString& s);
    QString AsMemo() const { return AsString(); }
    void SetAsMemo(const QString& s);
    double AsFloat() const;
    void SetAsFloat(double x);
    QDateTime AsDateTime() const;      // null for none; throws ConvertError for a text that is no date
    void SetAsDateTime(const QDateTime& d);
    bool AsBoolean() const;
    void SetAsBoolean(bool b);
    QString AdrData() const { return m_adrData; }
    void SetAdrData(const QString& data) { m_adrData = data; }
    void SetAdresse(const QString& fileAs, const QString& adrData);
    void Clear();  // keeps type, field name and ID

private:
    QString m_string;
    double m_float = 0.0;
    QString m_adrData;
    int m_typ = 0;
    QString m_fieldName;
    int m_id = 0;
};

// The parameter values of one master record (LinkFieldValue) for a definition list (not owned).
class TProjParamValues final {
public:
    explicit TProjParamValues(const TProjektParamList* appList);
    ~TProjParamValues();
    TProjParamValues(const TProjParamValues&) = delete;
    TProjParamValues& operator=(const TProjParamValues&) = delete;

    int Count() const { return int(m_items.size()); }
    TProjParamValue* Items(int index) const { return m_items.at(size_t(index)).get(); }
    TProjParamValue* Add();
    void Clear() { m_items.clear(); }

    QString LinkFieldValue() const { return m_linkFieldValue; }
    void SetLinkFieldValue(const QString& value) { m_linkFieldValue = value; }
    const TProjektParamList* ParamList() const { return m_ppList; }

    TProjParamValue* FindByName(const QString& fieldName) const;
    TProjParamValue* FindByID(int id) const;

    bool LoadFromDB(const QString& aLinkFieldValue);  // false when the record has no value row
    void LoadFromDataset(const QSqlRecord& ds);
    // The visible parameters' fields of one record; a missing or null field gives no value.
    void LoadFromSource(const TParamFieldSource& source);
    void LoadFields();
    void CopyValuesFrom(const TProjParamValues& ppv);
    void ClearValues();
    // The statements are prepared once per object and connection, so one object writing many
    // records one after another (a mirror) does not prepare them again for each.
    // knownNew: the caller knows the record has no value row yet, so none is looked for.
    void SaveToDB(const QString& aLinkFieldValue, bool knownNew = false);

    // Text form: one "field=value" line per value, each ended by CR LF. A line break inside a
    // text, memo or address value is written as "\n" and read back as CR LF.
    QString AsString() const;
    void SetAsString(const QString& text);  // the empty text changes nothing

private:
    QSqlQuery& statement(const QSqlDatabase& db, const QString& sql);

    std::vector<std::unique_ptr<TProjParamValue>> m_items;
    const TProjektParamList* m_ppList = nullptr;
    QString m_linkFieldValue;
    QHash<QString, QSqlQuery> m_statements;  // by connection name and text
};

// Cache of value sets per master record.
class TProjParamValuesList final {
public:
    explicit TProjParamValuesList(const TProjektParamList* appList) : m_ppList(appList) {}

    int Count() const { return int(m_items.size()); }
    TProjParamValues* Items(int index) const { return m_items.at(size_t(index)).get(); }
    TProjParamValues* AddProjParamValues(const QString& linkFieldValue);
    // Exact match, through an index by link value: the link value of a listed set is not
    // changed afterwards.
    TProjParamValues* FindByLinkFieldValue(const QString& linkFieldValue) const;
    // Puts values (its link value set) in place of the set of the same link value, or appends it.
    TProjParamValues* SetProjParamValues(std::unique_ptr<TProjParamValues> values);
    void Clear();
    const TProjektParamList* ParamList() const { return m_ppList; }

private:
    std::vector<std::unique_ptr<TProjParamValues>> m_items;
    QHash<QString, size_t> m_index;  // link value to position in m_items
    const TProjektParamList* m_ppList = nullptr;
};

// A parameter reference inside a numbering schema: "Name:start:length" (1-based start, 0 = not set).
class TNeuNrParam final {
public:
    QString Name() const { return m_name; }
    void SetName(const QString& name) { m_name = name; }
    QString OriValue() const { return m_oriValue; }
    void SetOriValue(const QString& value) { m_oriValue = value; }
    int TeilStrPos() const { return m_teilStrPos; }
    int TeilStrAnz() const { return m_teilStrAnz; }

    QString Value() const;
    QString AsString() const;
    void SetAsString(const QString& text);

private:
    QString m_name;
    QString m_oriValue;
    int m_teilStrPos = 0;
    int m_teilStrAnz = 0;
};

class TNeuNrParamList final {
public:
    int Count() const { return int(m_items.size()); }
    TNeuNrParam* Items(int index) const { return m_items.at(size_t(index)).get(); }
    TNeuNrParam* Add();
    void Clear() { m_items.clear(); }
    TNeuNrParam* FindByName(const QString& name) const;

private:
    std::vector<std::unique_ptr<TNeuNrParam>> m_items;
};
