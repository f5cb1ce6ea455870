#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class TTrigger;
class TTriggerList;

// What the rule grid shows and how its edits change the rules, without widgets. Row 0 is the
// header; row i + 1 holds rule i; the grid has at least two rows, so an empty list shows one
// empty row. Nothing reaches the database here: the host saves with CheckTrigger and SaveToDB.
class TTriggerGrid final {
public:
    enum Column { ColRule = 0, ColName, ColTable, ColAction, ColField, ColEnabled, ColumnCount };

    // Not owned; none shows an empty grid.
    void SetTriggerList(TTriggerList* list) { m_list = list; }
    TTriggerList* TriggerList() const { return m_list; }

    static QString HeaderText(int column);
    static int ColumnWidth(int column);  // pixels at 96 dpi
    // The action drop-down, in the order of TTriggerAction.
    static QStringList ActionCaptions();

    int RowCount() const;
    TTrigger* RuleAt(int row) const;  // none for the header and an empty row
    // Name, the table's display name, the action's caption, the column's display name; the
    // enabled column is drawn as a check box and has no text.
    QString CellText(int row, int column) const;
    bool CellChecked(int row) const;
    // The field column of a delete rule has no editor and a light grey background.
    bool CellGreyed(int row, int column) const;

    // The field drop-down of an update rule: display names of the visible fields of its
    // registered table except ID. Empty for a delete rule or an unknown table.
    QStringList FieldChoices(int row) const;

    void SetName(int row, const QString& name);
    void SetAction(int row, int index);
    void SetField(int row, int choiceIndex);
    // The table picker closed with a choice: the table's registry name.
    void TableChosen(int row, const QString& tableName);
    // Space key or a click in the enabled column.
    void ToggleEnabled(int row);

    // "Zeile an Ende anfügen": a new enabled delete rule at the end; returns its row.
    int AppendRow();
    // "Zeile löschen": puts "Soll der Trigger <name> auf die Tabelle <table> gelöscht werden?"
    // to ask and removes the rule on Yes. False when the row holds no rule or the answer was No
    // (also without ask).
    bool DeleteRow(int row, const std::function<bool(const QString& question)>& ask);

private:
    QStringList fieldNames(int row) const;

    TTriggerList* m_list = nullptr;
};
