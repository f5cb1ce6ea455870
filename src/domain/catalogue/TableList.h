#pragma once

#include "FormListCustom.h"

class TdmTab;
class TdmTable;

// An entry of the table registry: a catalogue table with its registry id and display name.
class TTableItem final : public TFormItemCustom {
public:
    // Name is the table's table name, DisplayName its display name in the language texts (the
    // table name when they have none); both stay empty without a table.
    TTableItem(int aID, const TdmTable* aTable, bool aVisible);
    // A heading (no table) with the text of a language text number.
    static std::unique_ptr<TTableItem> Header(int aID, int textNumber);

    const TdmTable* Table = nullptr;  // not owned
    bool Visible = true;
};

// The tables that filters, reports and rights work on, grouped under headings.
class TTableList final : public TFormListCustom<TTableItem> {
public:
    TTableItem* TableItemByName(const QString& Name) const;  // ignoring case; none for ""
    TTableItem* TableItemByID(int ID) const;
    TTableItem* TableItemByDisplayName(const QString& DisplayName) const;  // exact; none for ""
    const TdmTable* TableByName(const QString& Name) const;
    const TdmTable* TableByID(int ID) const;
    // "table.field": the table is registered and its catalogue table has that field.
    bool isTableField(const QString& Name) const;
};

// The process-wide table registry; none before BuildTableList and after FreeTableList.
TTableList* TableList();
// Fills it with the tables of the running edition from the catalogue (the program's when none
// is given); the full edition's tables only when the edition flags are exactly 1.
void BuildTableList();
void BuildTableList(const TdmTab& catalogue);
void FreeTableList();
