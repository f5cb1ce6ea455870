#pragma once

#include "TableDef.h"

#include <QList>
#include <QString>
#include <QVariant>

// One column of a row to check: its name, type and (for text) length, and its value. A
// calculated column is not part of the row.
struct TCheckField {
    QString Name;
    ColumnType Type = ColumnType::Varchar;
    int Size = 0;
    QVariant Value;  // null: the type's empty value (0, 0.0, false, "", day 0)
    bool Calculated = false;
};

// The current row of a data set: the table it belongs to (the name a filter may prefix its
// columns with) and its columns.
struct TCheckRecord {
    QString TableName;
    QList<TCheckField> Fields;
};

// Whether a record passes a write filter. A stored row is checked by its ID; a new or edited
// row, not saved yet, is checked as a derived table of bound values. The filter is user-written
// SQL: it runs in parentheses through ExecReadOnlyQuery on the current database, "{today}"
// placeholders replaced. An empty filter restricts nothing. Errors of the engine (an invalid
// filter, a missing column) pass to the caller.
class TCheckFilter {
public:
    TCheckFilter();
    virtual ~TCheckFilter();
    TCheckFilter(const TCheckFilter&) = delete;
    TCheckFilter& operator=(const TCheckFilter&) = delete;

    // An extra text column of the checked row (the calendar adds "KUERZEL" of the entry's
    // employee, which the time entries do not store).
    void AddAdditionalField(const QString& FieldName, int size, const QString& Value);
    void ClearAdditionalFields();

    bool ExecuteCheck(const TCheckRecord& Source, const QString& RechteFilter);
    // ParamSource (may be null) adds its columns that Source lacks, except LinkField.
    bool ExecuteCheckParam(const TCheckRecord& Source, const TCheckRecord* ParamSource, const QString& LinkField,
                           const QString& RechteFilter);
    // TableSource: a table, or a join whose first word is the table ("Zeiten LEFT JOIN ...").
    bool CheckID(const QString& TableSource, qint64 ID, const QString& RechteFilter);

protected:
    // After the columns of the row are known (values not set yet).
    virtual void AfterCreateFieldDefs(const TCheckRecord& Source, QList<TCheckField>& Row);
    // After the values were copied, before the row is checked.
    virtual void AfterCopyFields(const TCheckRecord& Source, QList<TCheckField>& Row);

private:
    QList<TCheckField> m_additionalFields;
};
