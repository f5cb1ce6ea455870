#pragma once

#include "TableDef.h"
#include "VarodanError.h"
#include "VroTypes.h"

#include <QChar>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>
#include <vector>

class QSqlRecord;
class SqlDialect;
class TzyqTable;

// How a parameter value is entered.
// Stored by ordinal (plus 100 for "list values only"): several employees are 3.
enum TPPWahlTyp { ppwNone, ppwListe, ppwMa, ppwMaMulti, ppwRegion, ppwVorgang, ppwListeMulti };

// A mandatory parameter without a value.
class EPflichtParam final : public VarodanError {
public:
    using VarodanError::VarodanError;
};

// Column names of parameters are made from display names and end up in SQL: letters, digits
// and "_", not starting with a digit, no reserved word. Also for names from the mobile service.
bool IsValidParamFieldName(const QString& fieldName);
void CheckParamFieldName(const QString& fieldName);  // throws VarodanError (text 3360)

// One user-defined parameter of a master table. Typ is a TvroFieldType ordinal (iftString to
// iftBool); an address (iftAdress) has a second column, its field name followed by "_Data".
class TProjektParam final {
public:
    TProjektParam() = default;

    void assign(const TProjektParam& source);

    QString FieldName() const { return m_fieldName; }
    QString DisplayName() const { return m_displayName; }
    void SetDisplayName(const QString& name);  // the field name follows it

    bool HasDefault() const { return DefaultTyp != ppdefFix || !Default.isEmpty(); }
    // Column type in the value table; false for an unknown type.
    bool ColumnTypeOf(ColumnType* type, int* size) const;
    QString FieldTypeSQLStr(const SqlDialect& dialect) const;  // empty for an unknown type
    int FieldType() const;         // field-type ordinal: 1 string, 5 Boolean, 6 float, 11 date, 16 memo
    QChar ReportFieldType() const; // "S", "D", "B" or blank

    // Default text of a new record; parameter defaults read the project parameter DefaultParam
    // of project prjNr from the registry's project parameters.
    QString DefaultValue(const QString& prjNr) const;
    QDateTime DefaultValueAsDateTime(const QString& prjNr) const;  // null for none

    int Typ = iftString;
    QString Besch;
    TPPWahlTyp Wahl = ppwNone;
    bool NurLst = false;
    QStringList List;
    QString Format;
    int Size = 50;
    int ID = 0;
    bool ShowInPrjUebers = false;
    bool Pflicht = false;
    QString Default;
    TProjektParamDefaultTyp DefaultTyp = ppdefFix;
    QString DefaultParam;
    int SortNr = 0;
    bool Visible = true;

private:
    QString m_fieldName;
    QString m_displayName;
};

// The parameter definitions of one master table: the definition table DefDatName (one row per
// parameter) and the value table DatName (one row per master record, linked by LinkDetail to
// LinkMaster of MasterDatName). Owns its definitions. Name comparisons ignore case.
// SQL texts quote identifiers with the dialect given, or the current database's when none.
class TProjektParamList final {
public:
    TProjektParamList(const QString& aDatName, const QString& aDefDatName, const QString& aMasterDatName,
                      const QString& aLinkMaster, const QString& aLinkDetail, QChar aLinkDetailType);
    ~TProjektParamList();
    TProjektParamList(const TProjektParamList&) = delete;
    TProjektParamList& operator=(const TProjektParamList&) = delete;

    // The list.
    int Count() const { return int(m_items.size()); }
    TProjektParam* Items(int index) const { return m_items.at(size_t(index)).get(); }
    TProjektParam* Add(std::unique_ptr<TProjektParam> param);
    TProjektParam* Add();  // a new definition with the initial values
    void Delete(int index);
    void Clear() { m_items.clear(); }

    QString DatName() const { return m_datName; }
    void SetDatName(const QString& name) { m_datName = name; }
    QString DefDatName() const { return m_defDatName; }
    void SetDefDatName(const QString& name) { m_defDatName = name; }
    QString MasterDatName() const { return m_masterDatName; }
    QString LinkMaster() const { return m_linkMaster; }
    QString LinkDetail() const { return m_linkDetail; }
    QChar LinkDetailType() const { return m_linkDetailType; }
    int LinkDetailSize() const { return m_linkDetailSize; }
    void SetLinkDetailSize(int size) { m_linkDetailSize = size; }
    QString LinkDetailIndexName() const { return m_linkDetailIndexName; }
    void SetLinkDetailIndexName(const QString& name) { m_linkDetailIndexName = name; }
    QString AktProjekt() const { return m_aktProjekt; }
    void SetAktProjekt(const QString& prjNr) { m_aktProjekt = prjNr; }
    QString Name() const;  // language text naming the parameter set

    // Definition table. Saving replaces all rows in one transaction after checking the names.
    void LoadParamDef();
    // Display names of the definitions LoadParamDef found whose name gives no usable field
    // name: they stay in the list to be renamed or dropped, without a column.
    QStringList InvalidParamNames() const { return m_invalidNames; }
    void SaveParamDef() const;
    // True while another connection holds the definitions (the definition dialog holds the
    // lock named ParamDefLockName() while it edits them).
    bool IsParamDefActive() const;
    QString ParamDefLockName() const { return m_defDatName; }

    void CopyFromParamList(const TProjektParamList& ppList, bool mitAdress);
    void SortBySortNr();
    int GetMaxID() const;
    int GetMaxSortNr() const;

    TProjektParam* ParamByFieldName(const QString& fieldName) const;
    TProjektParam* ParamByID(int id) const;
    TProjektParam* ParamByDisplayName(const QString& displayName) const;
    QString FieldToDisplayName(const QString& fieldName) const;
    QString DisplayToFieldName(const QString& displayName) const;
    TProjektParam* GetFirstAdrParam() const;
    int AdrParamsCount() const;
    bool HasAdrParams() const { return AdrParamsCount() > 0; }
    int VisibleCount() const;
    TProjektParam* GetVisibleItems(int index) const;

    // Every display name at most 20 characters (the definition table's column), every field
    // name a valid identifier, unique in the value table (companion "_Data" columns and the
    // table's own columns included); throws VarodanError otherwise. A definition that stored
    // has under its ID with the same field name may keep a name that is no identifier (made by
    // older versions): it can only be renamed or dropped, never made anew.
    void CheckFieldNames(const TProjektParamList* stored = nullptr) const;

    // Dataset operations on the current record of a table of the master's value columns.
    void SetDefaultValues(TzyqTable& ds) const;
    void CheckPflicht(TzyqTable& ds) const;  // throws EPflichtParam

    // XML form (root "Params"); address parameters are not exported.
    QString AsXML() const;
    void SetAsXML(const QString& xml);  // throws VarodanError on a parser error

    // SQL texts.
    QString FieldList(const SqlDialect* dialect = nullptr) const;
    QString GetProjStr(bool mitAdrData, const SqlDialect* dialect = nullptr) const;
    QString GetJoinStr(const QString& mainTableName, const SqlDialect* dialect = nullptr) const;
    QString JoinSqlString(const SqlDialect* dialect = nullptr) const;
    QString GetFieldStrDummy(bool mitAdrData, const SqlDialect* dialect = nullptr) const;
    QStringList CreateSQL(const SqlDialect* dialect = nullptr) const;  // statements
    QString CreateViewSQL(const SqlDialect* dialect = nullptr) const;
    // Selections of a project's value rows; the project number is bound as ":PrjNr".
    QString SelectArchivSQL(const SqlDialect* dialect = nullptr) const;
    QString DeleteArchivSQL(const SqlDialect* dialect = nullptr) const;

    // Value-table maintenance.
    bool CheckIfFieldExists(const QString& fieldName, int fieldType, int size, bool defDat) const;
    void CheckDatTableFields() const;
    void KuerzelUmbenennen(const QString& krzAlt, const QString& krzNeu) const;
    void AdresseUmbenennen(const QString& adrAlt, const QString& adrNeu) const;
    QString ValueFromIndexAsString(const QString& index, const QString& paramName) const;
    double ValueFromIndexAsFloat(const QString& index, const QString& paramName) const;
    QDateTime ValueFromIndexAsDateTime(const QString& index, const QString& paramName) const;
    bool ValueFromIndexAsBoolean(const QString& index, const QString& paramName) const;
    QString ValueFromIndexAsAdress(const QString& index, const QString& paramName) const;
    void CheckChanges(const TProjektParamList& ppList, int& anzNeu, int& anzEdit, int& anzDel) const;
    bool isDifferentFrom(const TProjektParamList& ppList) const;
    QString GetPrjNrFromParamID(int id) const;
    void DeleteFromPrj(const QString& prjNr, const QString& databaseName) const;

    // The link value as bound: an integer for an integer link.
    QVariant LinkValue(const QString& text) const;

private:
    const SqlDialect& dialectOr(const SqlDialect* dialect) const;
    // The row of the value table for a master key; empty record when there is none.
    bool lookupValue(const QString& index, const QString& paramName, QSqlRecord* row) const;

    std::vector<std::unique_ptr<TProjektParam>> m_items;
    QStringList m_invalidNames;
    QString m_defDatName;
    QString m_datName;
    QString m_linkMaster;
    QString m_linkDetail;
    QChar m_linkDetailType;
    int m_linkDetailSize = 0;
    QString m_linkDetailIndexName;
    QString m_masterDatName;
    QString m_aktProjekt;
};

// Brings the value table of newList from the definitions oldList to those of newList
// (matched by ID) and saves newList's definitions, all in one transaction, after checking the
// definitions: columns are added, dropped, renamed and retyped with their values converted; a
// value that cannot be converted becomes NULL.
void ConvertParamFields(const TProjektParamList& oldList, const TProjektParamList& newList);

// Text of a stored value as a parameter of type typ shows it (numbers with the locale's
// separator, dates in the locale's format, Booleans "True"/"False").
QString ParamFieldText(const QVariant& value, int typ);

// A language text with "%s" replaced, or the German fallback when no language file is loaded.
QString ParamMessage(int number, const QString& repl, const char* fallback);
