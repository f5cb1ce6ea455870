#pragma once

#include "Outcome.h"
#include "ReportBenutzerGruppe.h"
#include "ReportDesignRules.h"
#include "ReportDesignSpalte.h"
#include "ReportDesignStore.h"
#include "ReportImmerFilter.h"
#include "ReportInterfaces.h"
#include "ReportLayout.h"
#include "SqlExec.h"
#include "VroTypes.h"

#include <QList>
#include <QPair>
#include <QRect>
#include <QString>
#include <QStringList>

#include <array>
#include <exception>
#include <functional>
#include <memory>
#include <vector>

class TMemTable;
class TReportSQL;
class TReportSpalte;
class TTableWork;
class TFilterField;

// The global header and footer setting in use, as the report takes it.
struct TDesignGlobKopfz {
    bool used = false;
    double hHeader = 0, hFooter = 0;
    QString riHeader, riFooter;
    int colHeader = 0, colFooter = 0;
    QString fontHeader, fontFooter;
    bool headerPage1 = false;
    std::array<QString, 6> texts;
};

// What the column dialog shows and hands back for one column of the field grid.
struct TDesignColumnValues {
    QString FieldName;
    QString Titel;
    bool CalcField = false;
    QString Formel;  // the calculated column's formula
    int WertTyp = 0;
    QString Format;
    int AusrFeld = 0;
    int AusrTitel = 0;
    double Breite = 0;
    QString Xpos;
    QString YPos;
    bool PosTitelZeile = false;
    bool AbstStandard = true;  // the position is computed
    int GrpFunc = 0;
};

// The column dialog as one command of the data page opens it: what it starts with, whether it
// offers a formula (and over which fields), and where its answer goes.
struct TDesignColumnDialog {
    bool open = false;   // false: there is no column to edit
    int col = -1;        // the column edited; -1: a new column
    int level = 1;       // a new column's tree level
    TDesignColumnValues values;
    QStringList treePaths;    // a calculated column's formula may use these fields
    QStringList otherFields;  // and the other columns' names
    bool formula = false;     // the dialog shows values.Formel
};

// The picker a filter condition's value cell offers ("Kostante"): its kind, a parameter's list,
// the lookup list of a "Sonder" or "Locked" picker.
struct TDesignPickerSpec {
    TDesignValuePicker kind = TDesignValuePicker::None;
    QStringList items;
    QString lookupName;
};

// The pages the statement is built from, as they stand.
struct TDesignQueryInput {
    bool hasTables = true;          // the tree offers a table
    QList<QPair<QString, bool>> sort;  // chosen sort fields, descending
    int filterCheck = -1;           // the condition grid's check: 0 parentheses, 1 and/or, else sound
    QString filterText;
    SqlBinds filterBinds;
    TReportCondition immer;  // the report's fixed condition
    QString immerRefusal;    // why the window could not give it (a date that is none); empty: none
    QString reportRechteFilter;
    QString prjRechteFilter;
    int einstId = -1;
    bool allRecords = false;  // false: a trial of one row
    int previewRows = 0;      // a preview: at most that many (0: not one)
    bool readRows = true;     // false: the statement is built, no rows are read (a design read)
};

// What a column command changed: the grid's columns to take away or add, the cells to show
// anew (their text is the core's CellText), and the detail row's height when positions moved.
struct TDesignColumnsOutcome {
    int removeColumn = 0;  // grid column to remove first (0: none)
    int gridColumns = 0;   // the grid's column count afterwards, titles included (0: unchanged)
    QList<QPair<int, int>> cells;  // (col, row) in shown order
    bool positions = false;  // positions recomputed: detailHeightMm holds the detail row's height
    double detailHeightMm = 0;
    bool buildQuery = false;  // a column was added or removed: the trial statement is built again
};

// The editor a cell of the field grid offers over it.
struct TDesignCellEditor {
    enum class Kind { None, List, Popup, Dialog };
    Kind kind = Kind::None;
    QStringList choices;  // a list's items
    int current = -1;     // the item the cell holds
};

// One band row of the layout or header page as the user set it.
struct TDesignBandValues {
    TLayoutBand band = lbDetail;
    QString font;       // the font button's text
    double height = 0;  // mm
    QString frame;      // the frame as text
    int colour = 0;
    bool newPage = false;  // "Neue Seite", where the row has one
};

// One table of the field tree: its short name with a dot, its fields and parameters; an address
// parameter offers the parts of an address.
struct TDesignTreeNode {
    QString text;
    QStringList parts;
};
struct TDesignTreeTable {
    QString root;
    QList<TDesignTreeNode> nodes;
};

// One sort level of the group texts: grouped, the field sorted by (empty: none) and its texts.
struct TDesignGroupInput {
    bool grouped = false;
    QString sortField;
    QString titel;
    QString summe;
    QString pos;  // mm, comma or point
};

// The report designer without widgets: the statement builder and the catalogue it works on,
// the grid columns' tree levels, the rows the last build read, the group levels, the named
// filter sets, the tables of the stored design and the global header in use. Commands return
// outcomes and never show a box; the window (TDlgReportBenutzer) keeps the pages and maps the
// outcomes to boxes.
class TReportBenutzerKern final {
public:
    TReportBenutzerKern();
    ~TReportBenutzerKern();
    TReportBenutzerKern(const TReportBenutzerKern&) = delete;
    TReportBenutzerKern& operator=(const TReportBenutzerKern&) = delete;

    TReportSQL& ReportSQL() const { return *m_reportSQL; }
    TTableWork& TableWork() const { return *m_tbwork; }

    // ---- columns, held typed: column col (1 on) is the field grid's column col
    const QList<TDesignColumn>& Columns() const { return m_columns; }
    // The text the grid shows in a cell: the row's title in column 0 (in the language loaded);
    // empty outside the columns.
    QString CellText(int col, int row) const;
    // The grid's row titles to show anew.
    static TDesignColumnsOutcome RowTitles();
    // The grid's mirror: a cell written (by the user or the stored design) and columns added or
    // taken away (gridColumns: the grid's count afterwards, titles included; first: the first
    // grid column concerned). A change the core made itself is already in place.
    void CellEdited(int col, int row, const QString& text);
    void GridColumnsChanged(int gridColumns, int first, int count, bool inserted);
    // The first column names a field.
    bool HasColumn() const { return !m_columns.isEmpty() && !m_columns[0].field.isEmpty(); }
    // The column dialog confirmed for a new column (from the tree at level, or calculated) or for
    // column col; autoPositions: the x positions follow, the detail row's height with them.
    TDesignColumnsOutcome AddColumn(const TDesignColumnValues& v, int level, bool autoPositions, double detailHeightMm);
    TDesignColumnsOutcome EditColumn(int col, const TDesignColumnValues& v, bool autoPositions, double detailHeightMm);
    // "Feld löschen" on column col (under 1: the first); the last column only gets emptied.
    TDesignColumnsOutcome RemoveColumn(int col, bool autoPositions, double detailHeightMm);
    // A list or popup cell was given a value: a group function other than "first value of a
    // group" drops the details, an alignment or the title's place moves the positions.
    TDesignColumnsOutcome CellChosen(int col, int row, bool autoPositions, double detailHeightMm);
    // The formula dialog of column col confirmed: its field name and formula.
    TDesignColumnsOutcome FormulaChosen(int col, const QString& field, const QString& formula);
    // New x positions of the columns that have a field, and the detail row's height.
    TDesignColumnsOutcome ComputePositions(double detailHeightMm);
    // The editor over a cell: a list (alignments, title place, details of "first value of a
    // group"), a popup (frame, group function), a dialog (formula, format), or none.
    TDesignCellEditor CellEditorOf(int col, int row) const;
    // What the column dialog starts with for the tree node at path (node: its shown text); false
    // when the path names no field (a calculated column is offered instead).
    bool NewColumnValues(const QString& path, const QString& node, TDesignColumnValues& v) const;
    // The column dialog of "Feld einfügen" on the tree node at path (a calculated column when it
    // names no field), of "berechn. Feld", and of "Feld bearbeiten" on column col (not opened on
    // a column without a field); confirmed, the new or edited column goes in (AddColumn,
    // EditColumn).
    TDesignColumnDialog NewColumnDialog(const QString& path, const QString& node, int level) const;
    TDesignColumnDialog CalcColumnDialog() const;
    TDesignColumnDialog EditColumnDialog(int col) const;
    TDesignColumnsOutcome ConfirmColumn(const TDesignColumnDialog& d, const TDesignColumnValues& v, bool autoPositions,
                                        double detailHeightMm);
    // The other columns' names a formula may use, but that of column exceptCol.
    QStringList OtherCalcFields(int exceptCol) const;
    // The field tree of the report's tables, and the paths of its fields ("Kürzel.Feld").
    QList<TDesignTreeTable> Tree() const;
    QStringList TreePaths() const;
    std::unique_ptr<TReportSpalte> Spalte(int col) const;
    // The report columns of the columns that have a field.
    std::vector<std::shared_ptr<const TReportSpalte>> Spalten() const;
    QList<TSortColumn> SortColumns() const;
    QChar FormatTypOf(int col) const;
    // What the format dialog of column col offers: a date or time field dates, a yes/no field
    // yes/no, any other numbers.
    enum class FormatKind { Number, Date, Bool };
    FormatKind FormatKindOf(int col) const;

    // The texts the grid's list cells show, in the language loaded.
    static TDesignGridTexts GridTexts();
    // The tree level of grid column col (1 on): 2 for a part of an address, 1 when unknown.
    int Level(int col) const { return col >= 1 && col <= m_columns.size() ? m_columns[col - 1].level : 1; }
    // Column col removed from the grid; with lastColumn only its cells were emptied.
    void ColumnRemoved(int col, bool lastColumn);
    void ClearLevels();
    // The texts a sort level offers for its group title and sum when the user wants them.
    static QPair<QString, QString> GroupTextsOf(const QString& sortField);

    // ---- filter fields and named filter sets
    // The filterable fields of the columns (formulas the catalogue refuses offer none).
    void RefreshFilterFields();
    const std::vector<std::unique_ptr<TFilterField>>& FilterFields() const { return m_filterFields; }
    // Copies of them for the condition grid, each with its SQL expression.
    std::vector<std::unique_ptr<TFilterField>> FilterFieldCopies() const;
    const TFilterEinstList& FilterEinstList() const { return m_filterEinst; }
    // Keeps the condition rows (cells in stored form) under name: refused with 3012 without a
    // name; Done.
    TOutcome SaveFilterEinst(const QString& name, const QList<QStringList>& rows);
    // Before a set is deleted: Nothing for an unknown name, else the question 3011.
    TOutcome AskDeleteFilterEinst(const QString& name) const;
    bool DeleteFilterEinst(const QString& name) { return m_filterEinst.Remove(name); }
    // The cells of a set: {col, row, value}; rowCount gets the condition grid's rows. False for
    // an unknown name.
    struct TFilterCell {
        int col = 0;
        int row = 0;
        QString value;
    };
    bool FilterEinstCells(const QString& name, int firstCol, int colEnd, QList<TFilterCell>& cells,
                          int& rowCount) const;
    // The same with the field column fieldCol in the form the condition grid shows it: a set
    // keeps a field as its grid saves it (FilterFieldSaveName), so that it outlives a renamed
    // shown name; fields: the grid's fields. A field they lack is kept as stored.
    bool FilterEinstCells(const QString& name, int firstCol, int colEnd, int fieldCol,
                          const std::vector<std::unique_ptr<TFilterField>>& fields, QList<TFilterCell>& cells,
                          int& rowCount) const;
    // Keeps the condition rows as the grid shows them under name, the field at index fieldIndex
    // of a row in its saved form (a field the grid lacks: empty).
    TOutcome SaveFilterEinst(const QString& name, QList<QStringList> rows, int fieldIndex,
                                           const std::vector<std::unique_ptr<TFilterField>>& fields);
    // A shown field name as the condition grid saves it: table and field, else the field, else
    // the shown name, of the first field of that shown name; empty for a name fields lack.
    static QString FilterFieldSaveName(const std::vector<std::unique_ptr<TFilterField>>& fields, const QString& shown);
    // The value picker of a condition on field def whose row has the SQL word condition.
    static TDesignPickerSpec ConstantPickerOf(const TFilterField& def, const QString& condition);
    // The sets' lines in the design and back.
    QStringList CustomDataLines() const;
    void ReadCustomData(const QStringList& lines, int first);

    // ---- the stored design's tables
    // Before a design is read: no tables, no older table form, no sets, no levels, no rows.
    void ResetForRead();
    // A stored line the design's tables take; false for any other.
    bool AcceptStoredLine(const QString& key, const QString& value);
    // A stored line of control compo's property prop the core takes: the tables' lines and the
    // field grid's row titles (the language's, never the stored ones).
    bool TakeStoredLine(const QString& compo, const QString& prop, const QString& value);
    // After reading: a design of the older three-table form gets its tables.
    void FinishRead();
    QStringList TableLines() const;

    // ---- the statement and its rows
    // Builds the statement of the pages and reads its rows. Nothing: no table or no column,
    // or not to run (a trial while reading, a statement missing a table or field). Refused:
    // 132 parentheses, 133 and/or, an error's own text (error), "Bitte eine Sortierung
    // wählen", 3027 a field's table missing, 3025 a field unknown, the engine's refusal
    // (engine set). Done: Rows() holds them, PreviewMore() whether more follow.
    TOutcome BuildQuery(const TDesignQueryInput& in);
    // The statement of the last build; empty when none was built.
    const QString& Statement() const { return m_statement; }
    std::shared_ptr<TMemTable> Rows() const { return m_rows; }
    void ResetRows() { m_rows.reset(); }
    bool PreviewMore() const { return m_previewMore; }
    int PreviewRows() const { return m_previewRows; }
    // Off: every build makes the statement but reads no rows (as one without in.readRows).
    bool SqlQueryActivate = true;
    // "n Datensätze", ", weitere vorhanden".
    QString RowCountText() const;

    // ---- the report's groups and header
    // Levels 1 to 4 of the sort page and the total; the groups break on the rows read.
    void BuildGroups(const std::array<TDesignGroupInput, 4>& levels, bool total, const QString& totalText,
                     const QString& totalPos);
    const std::array<TReportBenutzerGruppe, 5>& Groups() const { return m_groups; }
    TDesignGlobKopfz Glob;
    // Header lines 1 to 3 and footer lines 4 to 6: the global setting's when used, else the pages'.
    QString KopfZeilenText(int index, const std::array<QString, 6>& pages) const;
    bool HeaderPage1(bool page) const { return Glob.used ? Glob.headerPage1 : page; }
    // The layout's header and footer as the global setting in use has them (its font texts read
    // by fontOf), and a subtitle with text given a height.
    void CompleteLayout(TReportLayout& l, bool hasSubtitle,
                        const std::function<TReportFont(const QString&)>& fontOf) const;
    // The same after the page's band rows went in, and "Neue Seite" of levels 2 to 4 after it
    // (off for a level without a row).
    void CompleteLayout(TReportLayout& l, const QList<TDesignBandValues>& bands, bool hasSubtitle,
                        const std::function<TReportFont(const QString&)>& fontOf) const;
    // The report's columns, rows, statement, groups and header lines (pages: the page's six
    // sections, headerPage1: its "auf 1. Seite").
    void FillSetup(TReportSetup& s, const std::array<QString, 6>& pages, bool headerPage1) const;
    // The footer sections a new design starts with: the print date left, the company in the
    // middle, the page number right.
    static std::array<QString, 3> DefaultFooterTexts();
    // Variable index (0 page number .. 5 user) as a header section holds it: "[Seite]".
    static QString VariableText(int index);
    // Before a variable button writes into section: the question 3028 when the section holds a
    // picture (which the variable replaces), else Nothing.
    static TOutcome AskVariableInto(const QString& section);
    // OK with "verwenden" on and no setting chosen is refused with 3029.
    static TOutcome CheckAccept(bool globUsed, const QString& globName);
    // The names of the global header settings; none without a database.
    static QStringList GlobalHeaderNames();
    // A field chosen for a grouped level (0 to 3): the question 3000 whether its texts are
    // filled in; else Nothing.
    static TOutcome AskGroupTexts(int level, bool chosen);

    // A table was chosen: an empty title takes the first table's name; empty when the title
    // stays as it is.
    QString TitleOfChosenTable(const QString& title) const;

    // The statement page is shown when the user's options ask for it.
    static bool ShowsStatement();

    // The rows one page of the preview reads.
    static int PreviewPageRows();
    static void SetPreviewPageRows(int rows);

private:
    // What the column dialog starts with for column col.
    TDesignColumnValues ColumnValuesOf(int col) const;
    static QChar formatTypOf(const std::function<std::unique_ptr<TReportSpalte>()>& spalte);
    static TDesignColumn columnOf(const TDesignColumn& old, const TDesignColumnValues& v, bool append);
    static TDesignColumnValues valuesOf(const TDesignColumn& c, TTableWork& tbwork);
    static void computePositions(QList<TDesignColumn>& columns, double& detailHeightMm);
    void refreshFilterFields(const QList<TDesignColumn>& columns);
    void buildGroups(const QList<TDesignColumn>& columns, const std::array<TDesignGroupInput, 4>& levels, bool total,
                     const QString& totalText, const QString& totalPos);
    // the whole of column col to show anew, and the positions when they follow
    TDesignColumnsOutcome columnShown(int col, bool recompute, double detailHeightMm);

    std::unique_ptr<TTableWork> m_tbwork;
    std::unique_ptr<TReportSQL> m_reportSQL;
    std::shared_ptr<TMemTable> m_rows;
    int m_previewRows = 0;
    bool m_previewMore = false;
    QString m_statement;
    QList<TDesignColumn> m_columns;  // the grid's columns 1.. (index 0 = column 1)
    std::vector<std::unique_ptr<TFilterField>> m_filterFields;
    std::array<TReportBenutzerGruppe, 5> m_groups;
    TOldTableForm m_oldForm;
    TUnknownTableNames m_unknownTables;
    TFilterEinstList m_filterEinst;
};

// A language text, or fallback where the language lacks it.
QString DesignText(int nr, const char* fallback);
