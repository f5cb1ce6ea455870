#pragma once

#include <QString>

#include <memory>
#include <vector>

class QSqlDatabase;
class TMemTable;
class TProjektParam;
class TProjektParamList;
class TProjParamValue;
class TProjParamValues;

// What the parameter grid holds for one row: the value cell, the state of a Boolean row, and
// the address object's display text and reference for an address row.
struct TParamCell {
    const TProjektParam* Param = nullptr;
    QString Text;
    bool Checked = false;
    QString AdrFileAs;
    QString AdrData;
};

// The value cell of a parameter for a stored value (none: empty): a float by the parameter's
// format, a date by its format (day 0, 30.12.1899, empty), an address its display text.
QString ParamCellText(const TProjektParam& param, const TProjParamValue* value);

// Converts every cell before anything is written: a float keeps its sign (thousand separators
// dropped), a date is read by the format settings, an integer must be one. An empty cell has
// no value (NULL), unless its parameter is mandatory: EPflichtParam (text 552). A Boolean row
// always has its state. Throws ConvertError naming the parameter for a cell that is no value.
std::unique_ptr<TProjParamValues> ParamCellsToValues(const TProjektParamList& list,
                                                     const std::vector<TParamCell>& cells);

// The number a float cell stands for: digits, separators and a leading minus are kept.
// Throws ConvertError when no number is left.
double ParamTextToFloat(const QString& text);

// The cell a parameter's default gives for a new record of project prjNr; an address default is
// "display text TAB reference".
TParamCell ParamDefaultCell(const TProjektParam& param, const QString& prjNr);

// Writes the value row of one master record (linkText) in one transaction: updated when it
// exists, else inserted with the link. Every visible parameter is written, NULL where values
// has none; column names are checked and quoted, values bound.
void WriteParamRow(const QSqlDatabase& db, const TProjektParamList& list, const QString& linkText,
                   const TProjParamValues& values);

// The visible parameters' values of a record set's current row (NULL fields give none).
void ParamValuesFromMemRow(const TMemTable& table, TProjParamValues& values);
// Writes the values into the record set's current row (no post); fields it lacks are skipped.
void ParamValuesToMemRow(const TProjektParamList& list, const TProjParamValues& values, TMemTable& table);
// Defines the fields of the value table (link, parameters, address references).
void DefineParamFields(const TProjektParamList& list, TMemTable& table);
