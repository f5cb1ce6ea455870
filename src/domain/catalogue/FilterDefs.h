#pragma once

#include <QChar>
#include <QString>

class TProjektParam;

// One filterable field: what a filter condition refers to and how its values are typed.
class TFilterField final {
public:
    QString FieldName;      // SQL field name
    QString TableName;      // empty when the field needs no table prefix
    QString DisplayName;    // what conditions show and refer to
    QString func;           // SQL expression used in place of the field; empty for none
    // "S" text, "F" number, "D" date, "T" date and time, "M" month, "B" Boolean, blank other;
    // character 0 until set.
    QChar FieldTyp;
    const TProjektParam* ProjektParam = nullptr;  // the user-defined parameter, not owned
    int Index = -1;
    QString ValueLookUpList;  // lookup list of the language file that translates values

    // Copies everything but func.
    void Assign(const TFilterField& source)
    {
        FieldName = source.FieldName;
        TableName = source.TableName;
        DisplayName = source.DisplayName;
        FieldTyp = source.FieldTyp;
        ProjektParam = source.ProjektParam;
        Index = source.Index;
        ValueLookUpList = source.ValueLookUpList;
    }
};
