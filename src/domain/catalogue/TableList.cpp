/*
 * Holds one process-wide registry of catalogue tables, built from a fixed row list, and answers
 * lookups on it. BuildTableList turns each row into a heading or a table entry, leaves out rows
 * the running edition does not have, and looks the tables up in the catalogue it is given. The
 * name and id lookups go through the inherited first-match searches, and the table lookups build
 * on them. Until the first build and after FreeTableList, TableList() gives null.
 */
#include "TableList.h"

#include "DmTables.h"
#include "ProgramInfo.h"
#include "Sprache.h"

namespace {

std::unique_ptr<TTableList> g_tableList;

QString languageText(int number)
{
    const TSprachStringsTxt* texts = SprachStrings();
    return texts ? texts->LoadStr(number) : QString();
}

struct TableRow {
    int id;
    const char* table;  // nullptr: a heading
    int text;           // heading text
    bool fullOnly;
};

// In registry order. Ids are the table registry's own (13 is UmsPlan here, the calendar among
// the windows).
const TableRow kTableRows[] = {
    {100, nullptr, 7650, false},
    {1, "Gesamt", 0, true},
    {7, "Zeiten", 0, false},
    {18, "Vorgaenge", 0, false},
    {2, "Projekte", 0, false},
    {3, "Rechnungen", 0, true},
    {8, "RgDetails", 0, true},
    {13, "UmsPlan", 0, true},
    {15, "ResPlan", 0, true},
    {16, "Pausen", 0, false},
    {27, "AufwZeiten", 0, true},
    {200, nullptr, 7651, false},
    {4, "Kostenstellen", 0, false},
    {5, "Gruppen", 0, false},
    {6, "Teilleistungen", 0, false},
    {9, "Kostensaetze", 0, true},
    {24, "KstSatzGruppen", 0, true},
    {22, "PersGrp", 0, true},
    {23, "PersGrpMa", 0, true},
    {25, "Taetigkeiten", 0, false},
    {26, "WochenStd", 0, false},
    {300, nullptr, 7659, false},
    {11, "MaSoll", 0, true},
    {12, "Soll_Ist", 0, false},
    {28, "Logging", 0, false},
};

}  // namespace

TTableItem::TTableItem(int aID, const TdmTable* aTable, bool aVisible) : Table(aTable), Visible(aVisible)
{
    ID = aID;
    // A null table leaves both names empty. Lookups by name then pass the entry over, because they
    // refuse an empty name, but its id still finds it.
    if (Table) {
        Name = Table->TableName();
        const TSprachStringsTxt* texts = SprachStrings();
        DisplayName = texts ? texts->GetFieldDisplayName(Name, false) : QString();
        if (DisplayName.isEmpty())  // a table without a display text shows its name
            DisplayName = Name;
    }
}

std::unique_ptr<TTableItem> TTableItem::Header(int aID, int textNumber)
{
    auto item = std::make_unique<TTableItem>(aID, nullptr, true);
    item->isHeader = true;
    item->DisplayName = languageText(textNumber);
    return item;
}

TTableItem* TTableList::TableItemByName(const QString& Name) const { return itemByName(Name); }

TTableItem* TTableList::TableItemByID(int ID) const { return itemByID(ID); }

TTableItem* TTableList::TableItemByDisplayName(const QString& DisplayName) const
{
    if (DisplayName.isEmpty())
        return nullptr;
    // Headings take part too, so a heading's text gives an entry whose Table is null.
    return findFirst([&DisplayName](const TTableItem& i) { return i.DisplayName == DisplayName; });
}

const TdmTable* TTableList::TableByName(const QString& Name) const
{
    const TTableItem* item = TableItemByName(Name);
    return item ? item->Table : nullptr;
}

const TdmTable* TTableList::TableByID(int ID) const
{
    // Null can mean an unknown id, a heading such as 100, or an entry without a catalogue table.
    const TTableItem* item = TableItemByID(ID);
    return item ? item->Table : nullptr;
}

bool TTableList::isTableField(const QString& Name) const
{
    // Splits at the first dot: "Zeiten.Datum" asks table "Zeiten" for field "Datum".
    const qsizetype dot = Name.indexOf(QLatin1Char('.'));
    if (dot < 0)
        return false;
    const TdmTable* table = TableByName(Name.left(dot));
    return table && table->FindField(Name.mid(dot + 1)) != nullptr;
}

TTableList* TableList() { return g_tableList.get(); }

void BuildTableList() { BuildTableList(dmTab()); }

void BuildTableList(const TdmTab& catalogue)
{
    auto list = std::make_unique<TTableList>();
    const bool fullEdition = ProgramVariantFlags() == EditionFull;
    for (const TableRow& row : kTableRows) {
        // Headings are added before the edition is looked at, so fullOnly has no effect on them.
        if (!row.table)
            list->Add(TTableItem::Header(row.id, row.text));
        else if (!row.fullOnly || fullEdition)
            list->Add(std::make_unique<TTableItem>(
                row.id, catalogue.FindTableByName(QLatin1String(row.table)), true));
    }
    // The finished list replaces the old one in a single step. This destroys the old entries, so
    // item pointers from an earlier TableList() must not be used afterwards.
    g_tableList = std::move(list);
}

void FreeTableList() { g_tableList.reset(); }
