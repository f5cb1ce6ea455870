#pragma once

#include <QString>
#include <QStringList>

#include <memory>

class TProjektParam;
class TReportSpalte;
class TTableWork;
struct TdmField;

// The language texts the field grid's list cells show.
struct TDesignGridTexts {
    QStringList alignments;  // left, right, centred
    QStringList titlePositions;  // none, column header, in the line
    QStringList details;  // standard, none, first, all
};

// Rows of the designer's field grid, in shown order.
enum TDesignRow {
    drField, drTitle, drSubtitle, drFrame, drFormula, drXPos, drLine, drWidth, drAlignF, drAlignT, drTitlePos,
    drFormat, drGrpFunc, drDetails, drRowCount
};

// One column of the field grid, typed; the grid's texts are made from it and read into it.
// A list cell whose text is none of the language's holds -1; a number cell that is empty, 0.
struct TDesignColumn {
    QString field;
    QString title;
    QString subtitle;
    QString frame;
    QString formula;
    QString xText;  // "x" or, with the title in the line, "x1;x2"; empty: computed
    int line = 0;
    double width = 0;
    int alignF = -1;    // 0 left, 1 right, 2 centred
    int alignT = -1;
    int titlePos = -1;  // 0 none, 1 over the column, 2 in the line
    QString format;
    int grpFunc = 0;    // a TGrpFunc
    int details = -1;   // 0 standard, 1 none, 2 first, 3 all
    int level = 1;      // tree level the field came from (2: a part of an address)
};
// A grid column's cells (shown order) read into a column, and the cells shown for one.
TDesignColumn DesignColumnOfCells(const QStringList& cells, const TDesignGridTexts& texts);
QString DesignCellText(const TDesignColumn& column, int shownRow, const TDesignGridTexts& texts);
QStringList DesignCellsOf(const TDesignColumn& column, const TDesignGridTexts& texts);
// The report column of a typed column; none when its field is empty (throws like the cells' form).
std::unique_ptr<TReportSpalte> GetDesignSpalte(const TDesignColumn& column, TTableWork& tbwork);

// The report column of one grid column (cells in shown order); none when its field is empty.
// A formula without "[" goes through the catalogue's expression check, which throws on text it
// cannot resolve.
std::unique_ptr<TReportSpalte> GetDesignSpalte(const QStringList& cells, TTableWork& tbwork,
                                               const TDesignGridTexts& texts);

// Whether a column may be offered as a filter field: no report function, not "RECNR..." and
// no "[" in it.
bool IsFilterableColumn(const TReportSpalte& column);

// The field grid's rows are stored in another order than shown: the shown row of a stored row
// and back; -1 outside the grid.
int ShownRowOfStored(int storedRow);
int StoredRowOfShown(int shownRow);
// Language-neutral form of a cell in a stored design: alignments and the title position as the
// index of their text, the group function as its ordinal; other rows unchanged. Reading turns
// an index the texts lack into an empty cell.
QString StoreDesignCell(int shownRow, const QString& cell, const TDesignGridTexts& texts);
QString ReadDesignCell(int shownRow, const QString& stored, const TDesignGridTexts& texts);

// Group title and sum texts: a braced name that is a report column's display name is stored as
// that column's table and field (its field alone without table); reading turns them back.
struct TBracedColumn {
    QString displayName;
    QString tableName;
    QString fieldName;
};
QString StoreBracedNames(const QString& text, const QList<TBracedColumn>& columns);
QString ReadBracedNames(const QString& text, const QList<TBracedColumn>& columns);

// What the column dialog starts with for a table field: the value kind (0 text, 1 number,
// 2 date and time, 5 Boolean), its format, and value and title alignment (0 left, 1 right,
// 2 centred). A parameter's own type and format win over its value table's field.
struct TDesignColumnDefaults {
    int wertTyp = 0;
    QString format;
    int ausrFeld = 0;
    int ausrTitel = 0;
};
TDesignColumnDefaults DesignColumnDefaultsOf(const TdmField& field, const TProjektParam* param);

// The field cell of a parameter column in its stored, language-neutral form: the parameter's
// value table, "." and its field, and for a part of an address parameter "." and the contact
// field's name. Empty when the cell names no parameter (a table field, a calculated column).
QString StoreParamFieldCell(const QString& shown, TTableWork& tbwork);
// Back to the shown form (master table's short name, parameter and part display names);
// empty when the text is no such stored form.
QString ReadParamFieldCell(const QString& stored);
