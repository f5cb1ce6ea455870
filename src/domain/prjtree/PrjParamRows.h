#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <vector>

class TProjektParamList;
class TProjParamValues;
class TProjParamValuesList;

// Reads the parameter values of one row by columns resolved once per query (not by name per
// row): the visible parameters of the list, an address with its "_Data" column.
class PrjParamRowReader final {
public:
    explicit PrjParamRowReader(const TProjektParamList* ppList) : m_ppList(ppList) {}

    void resolve(const std::function<int(const QString&)>& indexOf);
    void read(TProjParamValues& values, const std::function<QVariant(int)>& value) const;

private:
    struct Column {
        int param = 0;  // index in the list
        int column = -1;
        int dataColumn = -1;
    };
    const TProjektParamList* m_ppList = nullptr;
    std::vector<Column> m_columns;
};

// Loads the value sets of the numbers not yet in the list with one query over the value table;
// a number without a row gets an empty set, so it is not asked for again.
void LoadMissingParamValues(TProjParamValuesList& list, const QStringList& prjNrs);
