/*
 * Maps the rows and columns of a grid onto the rules of a TTriggerList and applies edits to them.
 * Row-based reads and edits find their rule through RuleAt, so the header, a blank row or an unset
 * list gives empty results and ignored edits. Captions are looked up in the registered tables at
 * each call and nothing is cached. FieldChoices and SetField both build on fieldNames, which keeps
 * a drop-down index pointing at the same field.
 */
#include "TriggerGrid.h"

#include "DmTables.h"
#include "TableList.h"
#include "TriggerWork.h"

#include <algorithm>

namespace {

const TTableItem* triggerGridTableItem(const QString& table)
{
    return TableList() ? TableList()->TableItemByName(table) : nullptr;
}

}  // namespace

QString TTriggerGrid::HeaderText(int column)
{
    switch (column) {
    case ColName: return QStringLiteral("Name");
    case ColTable: return QStringLiteral("Tabelle");
    case ColAction: return QStringLiteral("Aktion");
    case ColField: return QStringLiteral("Feld");
    case ColEnabled: return QStringLiteral("Aktiv");
    default: return {};
    }
}

int TTriggerGrid::ColumnWidth(int column)
{
    // One width per Column value in enum order; a column added without an entry would get width 0.
    static const int widths[ColumnCount] = {20, 90, 100, 49, 120, 46};
    return column >= 0 && column < ColumnCount ? widths[column] : 0;
}

QStringList TTriggerGrid::ActionCaptions() { return {QStringLiteral("Löschen"), QStringLiteral("Ändern")}; }

int TTriggerGrid::RowCount() const
{
    const int rules = m_list ? m_list->Count() : 0;
    return std::max(rules + 1, 2);
}

TTrigger* TTriggerGrid::RuleAt(int row) const
{
    // With two rules, row 2 gives Item(1) and row 3 gives null.
    if (!m_list || row < 1 || row > m_list->Count())
        return nullptr;
    return m_list->Item(row - 1);
}

QString TTriggerGrid::CellText(int row, int column) const
{
    if (row == 0)
        return HeaderText(column);
    const TTrigger* rule = RuleAt(row);
    if (!rule)
        return {};
    const TTableItem* item = triggerGridTableItem(rule->Tablename());
    switch (column) {
    case ColName:
        return rule->Name();
    case ColTable:
        // An unregistered table still shows its stored name, so the rule stays recognisable.
        return item ? item->DisplayName : rule->Tablename();
    case ColAction:
        return ActionCaptions().value(int(rule->Action()));
    case ColField: {
        if (rule->Action() != taUpdate)
            return {};
        const TdmField* field = item && item->Table ? item->Table->FindField(rule->Fieldname()) : nullptr;
        return field ? field->DisplayName() : rule->Fieldname();
    }
    default:
        return {};
    }
}

bool TTriggerGrid::CellChecked(int row) const
{
    const TTrigger* rule = RuleAt(row);
    return rule && rule->Enabled();
}

bool TTriggerGrid::CellGreyed(int row, int column) const
{
    const TTrigger* rule = RuleAt(row);
    return rule && column == ColField && rule->Action() == taDelete;
}

QStringList TTriggerGrid::fieldNames(int row) const
{
    const TTrigger* rule = RuleAt(row);
    if (!rule || rule->Action() != taUpdate)
        return {};
    const TTableItem* item = triggerGridTableItem(rule->Tablename());
    if (!item || !item->Table)
        return {};
    QStringList names;
    // Calculated fields are left out too, because CheckTrigger rejects them for update rules.
    for (const TdmField& f : item->Table->Fields())
        if (f.Visible && !f.Calculated && f.FieldName.compare(QLatin1String("ID"), Qt::CaseInsensitive) != 0)
            names << f.FieldName;
    return names;
}

QStringList TTriggerGrid::FieldChoices(int row) const
{
    QStringList display;
    const TTrigger* rule = RuleAt(row);
    const QStringList names = fieldNames(row);
    if (names.isEmpty())
        return display;
    // A non-empty name list proves that the rule, its table item and the item's Table exist, so
    // none of them is tested again.
    const TdmTable* table = triggerGridTableItem(rule->Tablename())->Table;
    for (const QString& name : names)
        display << table->FindField(name)->DisplayName();
    return display;
}

void TTriggerGrid::SetName(int row, const QString& name)
{
    if (TTrigger* rule = RuleAt(row))
        rule->SetName(name);
}

void TTriggerGrid::SetAction(int row, int index)
{
    if (TTrigger* rule = RuleAt(row); rule && (index == taDelete || index == taUpdate))
        rule->SetAction(static_cast<TTriggerAction>(index));
}

void TTriggerGrid::SetField(int row, int choiceIndex)
{
    const QStringList names = fieldNames(row);
    // An index can only be in range when fieldNames found an update rule, so RuleAt is not null
    // here.
    if (choiceIndex >= 0 && choiceIndex < names.size())
        RuleAt(row)->SetFieldname(names.at(choiceIndex));
}

void TTriggerGrid::TableChosen(int row, const QString& tableName)
{
    TTrigger* rule = RuleAt(row);
    const TTableItem* item = triggerGridTableItem(tableName);
    if (!rule || !item || !item->Table)
        return;
    // Stores the table's own name rather than the text passed in.
    rule->SetTablename(item->Table->TableName());
}

void TTriggerGrid::ToggleEnabled(int row)
{
    if (TTrigger* rule = RuleAt(row))
        rule->SetEnabled(!rule->Enabled());
}

int TTriggerGrid::AppendRow()
{
    if (!m_list)
        return -1;
    m_list->Add();
    // Rule i sits in row i + 1, so the new last rule, index Count() - 1, is in row Count().
    return m_list->Count();
}

bool TTriggerGrid::DeleteRow(int row, const std::function<bool(const QString& question)>& ask)
{
    TTrigger* rule = RuleAt(row);
    if (!rule)
        return false;
    if (!ask || !ask(QStringLiteral("Soll der Trigger %1 auf die Tabelle %2 gelöscht werden?")
                         .arg(rule->Name(), CellText(row, ColTable))))
        return false;
    // Destroys the rule: pointers obtained from RuleAt for it become invalid, and the rules below
    // move up one row.
    m_list->Remove(rule);
    return true;
}
