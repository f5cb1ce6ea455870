#pragma once

#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class TGenerateDB;
class TProjektParamList;

// The parameter definition lists of all master tables that have user-defined parameters.
// With the reduced set only the project, time-entry and partial-service lists exist.
class TAllParams final {
public:
    explicit TAllParams(bool reducedSet);
    ~TAllParams();
    TAllParams(const TAllParams&) = delete;
    TAllParams& operator=(const TAllParams&) = delete;

    TProjektParamList* ProjParams() const { return FindParamsByName(QStringLiteral("ProjektParam")); }
    TProjektParamList* ZeitParams() const { return FindParamsByName(QStringLiteral("ZeitParam")); }
    TProjektParamList* TlParams() const { return FindParamsByName(QStringLiteral("TlParam")); }
    TProjektParamList* AufwParams() const { return FindParamsByName(QStringLiteral("AufwParam")); }
    TProjektParamList* RgParams() const { return FindParamsByName(QStringLiteral("RgParam")); }
    TProjektParamList* AngParams() const { return FindParamsByName(QStringLiteral("AngParam")); }
    TProjektParamList* TeilRgParams() const { return FindParamsByName(QStringLiteral("TeilRgParam")); }
    TProjektParamList* TeilAngParams() const { return FindParamsByName(QStringLiteral("TeilAngParam")); }
    int ParamsListsCount() const { return int(m_lists.size()); }

    TProjektParamList* FindParamsByName(const QString& name) const;        // by value table
    TProjektParamList* FindParamsByMasterName(const QString& name) const;  // by master table
    TProjektParamList* FindParamsByLfdNr(int nr) const;
    TProjektParamList* GetParamsList(int index) const { return m_lists.at(size_t(index)).get(); }

    QString ParamTableNameByTableName(const QString& tableName) const;
    QString TableNameByParamTableName(const QString& paramTableName) const;
    void LoadParamDefs();
    QString StripViewPrefix(const QString& originField) const;
    // Creates the value tables missing in the current database; messages (when given) gets
    // the protocol lines.
    void CheckTables(QStringList* messages);
    void CheckIfFieldExists(const QString& fieldName, int fieldType, int size) const;

    // Lets the schema creator make the value tables (and archive tables) of these lists.
    void ConnectSchemaCreator(TGenerateDB& generator);

private:
    std::vector<std::unique_ptr<TProjektParamList>> m_lists;
};

// The program's registry; null until the program sets it.
TAllParams* AllParams();
void SetAllParams(std::unique_ptr<TAllParams> params);

TProjektParamList* ParamListByTableName(const QString& tableName);
bool IsParamTableName(const QString& text);
