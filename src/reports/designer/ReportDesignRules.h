#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <Qt>

// Rules of the report designer and its tables frame that need no widgets.

// One report column as the position pass reads it from the field grid.
struct TDesignPosColumn {
    QString xText;             // "x" or, with the title in the line, "x1;x2"
    double line = 1;           // line within a multi-line record
    double width = 0;          // mm
    int align = 0;             // value alignment: 0 left, 1 right, 2 centred
    bool titleInLine = false;  // title printed before the value in the same line
};

// One printed line of a multi-line record while positions are computed.
struct TPosiZeile {
    double aktpos = 0;  // next free x in mm
    double pos1 = 0;    // x of the line's first column
    double abst = 0;    // distance between an in-line title and its value
    double yPos = 0;    // line number
};

// Lays the columns out left to right per line (in grid order) and writes their new x texts;
// a left-aligned column after a right-aligned one keeps 5 mm more distance. The detail row
// height grows by 5 mm for every new line that does not fit yet.
void ComputeColumnPositions(QList<TDesignPosColumn>& columns, double& detailHeightMm);

// The tables frame's grid: row 0 titles, row r table r - 1; column 0 the number, 1 the table,
// 2 the link drawing, 3 the join table, 4 and 5 the link fields.
namespace ReportTablesGrid {
constexpr int ColTable = 1;
constexpr int ColLink = 2;
constexpr int ColJoin = 3;
constexpr int ColSelf = 4;
constexpr int ColJoinField = 5;

// Rows 1..disabledRows are fixed, the drawing column never takes the cursor and the main
// table (row 1) has no join.
bool IsSelectable(int row, int col, int disabledRows);
// Fixed cells are painted grey.
bool IsFixedCell(int row, int col, int disabledRows);
// The column taken instead of a refused drawing cell when the arrow keys move over it;
// -1 when the refusal stands.
int SkipLinkColumn(int row, int col, int lastKey);
// The tables row r may join: those of rows 1 to r - 1 (never past the last table).
QStringList JoinChoices(const QStringList& tables, int row);
// "no table" is offered only in the row of the last table.
bool OffersNoTable(int row, int tableCount);
// "letzte Tabelle entfernen" leaves the fixed tables in place.
bool CanRemoveLastTable(int tableCount, int disabledRows);

// One join drawn beside the grid: from the middle of the join table's row to the middle of
// the table's row, at x = index x 5 px (before scaling).
struct TLinkBracket {
    int fromRow = 0;  // visible row of the join table (0 = first visible row)
    int toRow = 0;    // visible row of the table
    int x = 0;
    Qt::GlobalColor colour = Qt::black;
};
Qt::GlobalColor LinkColour(int index);
// rows[i] is {grid row of table i's join table, grid row of table i} (-1 when unknown);
// index 0, the main table, has no link. firstVisibleRow is the grid's first scrolled-in row.
QList<TLinkBracket> LinkBrackets(const QList<QPair<int, int>>& rows, int firstVisibleRow, double scale);
}  // namespace ReportTablesGrid

// One report column as the sort page sees it: its field text (grid row 0), its title (row 1)
// and the tree level it came from (2: one part of an address).
struct TSortColumn {
    QString field;
    QString title;
    int level = 1;
};
// The items of a sort box: "none" first, then the fields of the columns that have one, no
// address parts.
QStringList SortBoxItems(const QList<TSortColumn>& columns, const QString& noneText);
// The titles the field box of the group texts offers: those of the same columns.
QStringList SortFieldTitles(const QList<TSortColumn>& columns);
// The item a refilled box chooses again: the remembered text, or no choice (-1) when the
// column is gone.
int SortBoxReselect(const QStringList& items, const QString& remembered);

// One named set of filter conditions: "RowCount=" and the number of rows, then one line per
// cell, "cells[" col "," row "]=" value.
struct TFilterEinst {
    QString Name;
    QStringList Einst;
    int RowCount() const;
    // rows[r - 1][c - 1] is cell (c, r) in stored form.
    static TFilterEinst FromRows(const QString& name, const QList<QStringList>& rows);
};
class TFilterEinstList {
public:
    // Creates or replaces the set of that name.
    void Put(const TFilterEinst& einst);
    bool Remove(const QString& name);
    const TFilterEinst* FindFilterEinst(const QString& name) const;
    const QList<TFilterEinst>& Items() const { return m_items; }
    void Clear() { m_items.clear(); }

private:
    QList<TFilterEinst> m_items;
};
// The condition grid's row count (title row included) when a set of that many rows is chosen.
int FilterGridRowCount(int storedRows);

// The picker of a filter condition's value cell ("Kostante"): by the project parameter's pick
// mode, then the field's type letter, then the field's name.
enum class TDesignValuePicker {
    None, ParamList, ParamListMulti, Calendar, CalendarTime, Boolean, Month, Project, Projects, CostCentre,
    CostGroup, PartialService, Employee, Employees, Region, Invoice, Activity, StaffGroup, LookupSonder, LookupLocked
};
// The lookup list a "Sonder" or "Locked" picker shows: the field's own, else the one of its name.
QString DesignLookupListOf(const QString& fieldName, const QString& ownList);
// The field name the "anderer Feldwert" picker starts on: the value cell without its "{...}" or
// "#...#".
QString DesignFieldValueOf(const QString& cell);
// field: "TABLE.FIELD" (or the field alone); paramWahl: the parameter's pick mode, -1 without
// one; condition: the row's SQL word ("in", "is null", ...).
TDesignValuePicker DesignValuePickerOf(const QString& field, QChar typ, int paramWahl, const QString& condition);
