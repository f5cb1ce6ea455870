/*
 * Holds the state of a report being designed, namely its columns, table statement, filter sets,
 * groups and result rows, and turns edits into instructions for the form. Grid column 0 holds the
 * row titles, so grid column n is m_columns[n - 1]. Column edits return a TDesignColumnsOutcome
 * naming the cells to redraw, while checks and questions come back as a TOutcome for the caller to
 * show. A stored report is read by ResetForRead, then the lines, then FinishRead. For output,
 * BuildQuery fills m_rows, BuildGroups looks up its fields there, and FillSetup hands both on with
 * the columns.
 */
#include "ReportBenutzerKern.h"

#include "AllParams.h"
#include "ConnectionFactory.h"
#include "Contacts.h"
#include "DatabaseError.h"
#include "DmTables.h"
#include "ExtIniFile.h"
#include "FilterDefs.h"
#include "GlobalFunctions.h"
#include "MemTable.h"
#include "ProjektParam.h"
#include "ReportDialogRules.h"
#include "ReportQueries.h"
#include "ReportSQLWork.h"
#include "ReportSpalte.h"
#include "Sprache.h"
#include "SqlDialect.h"
#include "TableList.h"
#include "TableWorks.h"
#include "UserOptions.h"
#include "VarodanError.h"

#include <QDate>
#include <QRegularExpression>

#include <algorithm>

// An empty catalogue text counts as missing, so the fallback is used both when no catalogue is
// loaded and when the number has no text. The fallback is read as UTF-8, which the umlauts in
// these literals need.
QString DesignText(int nr, const char* fallback)
{
    const TSprachStringsTxt* s = SprachStrings();
    const QString t = s ? s->LoadStr(nr) : QString();
    return t.isEmpty() ? QString::fromUtf8(fallback) : t;
}

TReportBenutzerKern::TReportBenutzerKern()
    : m_tbwork(std::make_unique<TTableWork>()),
      m_reportSQL(std::make_unique<TReportSQL>(SqlDialect::of(DatabaseConnection()), TableList()))
{
}

TReportBenutzerKern::~TReportBenutzerKern() = default;

// The order of each list matters: a column stores the position of its choice, and CellEditorOf
// passes that position on as the selected entry. Title position 2, for example, is the title in
// the line, and columnOf and computePositions test for that number.
TDesignGridTexts TReportBenutzerKern::GridTexts()
{
    TDesignGridTexts t;
    t.alignments = {DesignText(1006, "links"), DesignText(1007, "rechts"), DesignText(1008, "zentriert")};
    t.titlePositions = {DesignText(1005, "keine"), DesignText(3057, "Wert"), DesignText(3058, "Titel in der Zeile")};
    t.details = {DesignText(1021, "Standard"), DesignText(3046, "keine"), DesignText(3047, "erster Wert"),
                 DesignText(3048, "alle Werte")};
    return t;
}

// Takes a grid column, so 1 is the first entry, and gives null outside the range. A formula the
// catalogue refuses throws VarodanError from here; formatTypOf catches it, Spalten lets it
// through.
std::unique_ptr<TReportSpalte> TReportBenutzerKern::Spalte(int col) const
{
    return col >= 1 && col <= m_columns.size() ? GetDesignSpalte(m_columns[col - 1], *m_tbwork) : nullptr;
}

// Columns that yield no TReportSpalte are left out, so a position in the result need not match the
// grid column.
std::vector<std::shared_ptr<const TReportSpalte>> TReportBenutzerKern::Spalten() const
{
    std::vector<std::shared_ptr<const TReportSpalte>> out;
    for (int c = 1; c <= m_columns.size(); ++c)
        if (std::unique_ptr<TReportSpalte> sp = Spalte(c))
            out.push_back(std::shared_ptr<const TReportSpalte>(std::move(sp)));
    return out;
}

QString TReportBenutzerKern::CellText(int col, int row) const
{
    // Row titles lie in the catalogue from number 3060 on, in row order: row 2 reads text 3062.
    // Reordering the rows means reordering those texts too.
    if (col == 0)
        return DesignText(3060 + row, "");
    return col >= 1 && col <= m_columns.size() ? DesignCellText(m_columns[col - 1], row, GridTexts()) : QString();
}

// Takes the column apart into its cell texts, replaces one and parses the whole set back. Every
// edit therefore passes through the same conversion, and the column is rewritten as a whole rather
// than one member at a time.
void TReportBenutzerKern::CellEdited(int col, int row, const QString& text)
{
    if (col < 1 || col > m_columns.size() || row < 0 || row >= drRowCount)
        return;
    QStringList cells = DesignCellsOf(m_columns[col - 1], GridTexts());
    if (cells[row] == text)
        return;  // a cell the core wrote itself: the typed value stays as it is
    cells[row] = text;
    // The level is put back by hand after the column is rebuilt from its cell texts; without this,
    // typing in a cell could lose the sort level.
    const int level = m_columns[col - 1].level;
    m_columns[col - 1] = DesignColumnOfCells(cells, GridTexts());
    m_columns[col - 1].level = level;
}

// Follows a change in the grid's column count. When the core made the change itself, as in
// AddColumn, the sizes already agree and nothing is done. Otherwise, with 3 columns, a grid of 5
// and one column inserted at 2, want is 4 and the empty column goes in at index 1, so the later
// columns keep their values.
void TReportBenutzerKern::GridColumnsChanged(int gridColumns, int first, int count, bool inserted)
{
    const qsizetype want = std::max(0, gridColumns - 1);
    if (m_columns.size() == want)
        return;
    const qsizetype at = std::clamp<qsizetype>(first - 1, 0, m_columns.size());
    // The loop stops as soon as the wanted size is reached, even if count is larger, so a change
    // partly applied already is not applied twice.
    for (int i = 0; i < count && m_columns.size() != want; ++i) {
        if (inserted)
            m_columns.insert(at, TDesignColumn());
        else if (at < m_columns.size())
            m_columns.removeAt(at);
    }
    // Evens out what first and count did not account for, so that the list ends up exactly one
    // shorter than the grid.
    m_columns.resize(want);
}

void TReportBenutzerKern::ClearLevels()
{
    for (TDesignColumn& c : m_columns)
        c.level = 1;
}

// The last column is emptied, not removed, because the grid keeps one empty column, which
// AddColumn later fills. The levels go back to 1 in that case only.
void TReportBenutzerKern::ColumnRemoved(int col, bool lastColumn)
{
    if (lastColumn) {
        ClearLevels();
        if (!m_columns.isEmpty())
            m_columns[0] = TDesignColumn();
    } else if (col >= 1 && col - 1 < m_columns.size()) {
        m_columns.removeAt(col - 1);
    }
}

// Starts from the old column, so whatever the dialog does not cover, such as the level, survives.
// With append set, a title outside the line gets position 1 whatever the old value was.
TDesignColumn TReportBenutzerKern::columnOf(const TDesignColumn& old, const TDesignColumnValues& v, bool append)
{
    TDesignColumn c = old;
    c.field = v.FieldName;
    c.title = v.Titel;
    c.formula = v.CalcField ? v.Formel : QString();
    c.xText = v.AbstStandard ? QString() : v.Xpos;
    c.line = v.YPos.isEmpty() ? 1 : v.YPos.toInt();
    c.width = qRound(v.Breite);
    c.alignF = v.AusrFeld;
    c.alignT = v.AusrTitel;
    // a title taken out of the line goes back over the column; any other choice stays
    if (v.PosTitelZeile)
        c.titlePos = 2;
    else if (append || c.titlePos == 2)
        c.titlePos = 1;
    c.format = v.Format;
    c.grpFunc = v.GrpFunc > 0 ? v.GrpFunc : int(gfNone);
    // The detail choice applies only to gfWert1Grp, so any other function resets it to -1, no
    // choice. CellChosen keeps the same rule for edits made in the grid.
    if (v.GrpFunc != int(gfWert1Grp))
        c.details = -1;
    return c;
}

// Fills the dialog from a stored column, the counterpart of columnOf. A column counts as
// calculated when it has a formula or when its field is not found in the tables.
TDesignColumnValues TReportBenutzerKern::valuesOf(const TDesignColumn& c, TTableWork& tbwork)
{
    TDesignColumnValues v;
    QString tableName;
    QString kuerzel;
    const TdmField* f = tbwork.GetFieldInfo(c.field, tableName, kuerzel);
    if (!f || !c.formula.isEmpty()) {
        v.CalcField = true;
        v.WertTyp = 1;
        v.Formel = c.formula;
    } else {
        v.WertTyp = DesignColumnDefaultsOf(*f, nullptr).wertTyp;
    }
    v.Format = c.format;
    v.AusrFeld = std::max(0, c.alignF);
    v.AusrTitel = std::max(0, c.alignT);
    v.FieldName = c.field;
    // A calculated column carries its name in the field member, so that name also serves as its
    // title here.
    v.Titel = v.CalcField ? v.FieldName : c.title;
    v.Breite = c.width;
    v.Xpos = c.xText;
    v.YPos = c.line ? QString::number(c.line) : QString();
    // A position text with two parts, such as "10;40", is taken as the sign that the title stands
    // in the line.
    v.PosTitelZeile = v.Xpos.contains(QLatin1Char(';'));
    // Editing starts with standard spacing off, so confirming the dialog unchanged keeps the
    // column's position text and makes EditColumn skip the recomputation.
    v.AbstStandard = false;
    v.GrpFunc = c.grpFunc;
    return v;
}

TDesignColumnValues TReportBenutzerKern::ColumnValuesOf(int col) const
{
    return col >= 1 && col <= m_columns.size() ? valuesOf(m_columns[col - 1], *m_tbwork) : TDesignColumnValues();
}

// Returns false and leaves v untouched when the path names no field; NewColumnDialog then offers a
// formula instead. The parameter is looked up by its display name, the text of the tree node, and
// may be null.
bool TReportBenutzerKern::NewColumnValues(const QString& path, const QString& node, TDesignColumnValues& v) const
{
    QString tableName;
    QString kuerzel;
    const TdmField* f = path.isEmpty() ? nullptr : m_tbwork->GetFieldInfo(path, tableName, kuerzel);
    if (!f)
        return false;
    const TProjektParamList* params = AllParams() ? AllParams()->FindParamsByName(tableName) : nullptr;
    const TProjektParam* param = params ? params->ParamByDisplayName(node) : nullptr;
    const TDesignColumnDefaults d = DesignColumnDefaultsOf(*f, param);
    v = TDesignColumnValues();
    v.WertTyp = d.wertTyp;
    v.Format = d.format;
    v.AusrFeld = d.ausrFeld;
    v.AusrTitel = d.ausrTitel;
    v.Titel = f->DisplayName();
    v.FieldName = path;
    // Twice the display width, at most 80, or 30 when the field gives none: a display width of 12
    // becomes 24, one of 50 becomes 80.
    v.Breite = f->DisplayWidth > 0 ? std::min(f->DisplayWidth * 2, 80) : 30;
    return true;
}

TDesignColumnDialog TReportBenutzerKern::NewColumnDialog(const QString& path, const QString& node, int level) const
{
    TDesignColumnDialog d;
    if (!NewColumnValues(path, node, d.values))
        return CalcColumnDialog();
    d.open = true;
    d.level = level;
    return d;
}

TDesignColumnDialog TReportBenutzerKern::CalcColumnDialog() const
{
    TDesignColumnDialog d;
    d.open = true;
    d.values.CalcField = true;
    d.values.WertTyp = 1;
    d.values.Breite = 20;
    d.treePaths = TreePaths();
    // No column has the number -1, so nothing is excluded and a new formula may refer to each
    // named column except the running number.
    d.otherFields = OtherCalcFields(-1);
    return d;
}

// An empty or nonexistent column returns the dialog with open not set. CellText gives an empty
// text beyond the last column, which is why only the lower bound is tested first.
TDesignColumnDialog TReportBenutzerKern::EditColumnDialog(int col) const
{
    TDesignColumnDialog d;
    if (col < 1 || CellText(col, drField).isEmpty())
        return d;
    d.open = true;
    d.col = col;
    d.level = Level(col);
    d.values = ColumnValuesOf(col);
    if (d.values.CalcField) {
        d.treePaths = TreePaths();
        d.otherFields = OtherCalcFields(col);
        d.formula = true;
    }
    return d;
}

// A negative col marks a dialog for a new column; any other value goes to EditColumn, which
// ignores numbers outside the list.
TDesignColumnsOutcome TReportBenutzerKern::ConfirmColumn(const TDesignColumnDialog& d, const TDesignColumnValues& v,
                                                         bool autoPositions, double detailHeightMm)
{
    return d.col < 0 ? AddColumn(v, d.level, autoPositions, detailHeightMm)
                     : EditColumn(d.col, v, autoPositions, detailHeightMm);
}

// Lists the columns a formula can refer to by name. The column being edited is passed as
// exceptCol, so it is not offered to its own formula. The running number is recognised by its
// catalogue text, so it is the translated name that must match.
QStringList TReportBenutzerKern::OtherCalcFields(int exceptCol) const
{
    QStringList others;
    const QString recnr = DesignText(6461, "Laufende Nummer");
    for (int c = 1; c <= m_columns.size(); ++c) {
        const QString& field = m_columns[c - 1].field;
        if (c != exceptCol && !field.isEmpty() && field != recnr)
            others << field;
    }
    return others;
}

// Builds the field tree from the report's tables in their order, leaving out tables the catalogue
// does not know, invisible fields and the ID field.
QList<TDesignTreeTable> TReportBenutzerKern::Tree() const
{
    QList<TDesignTreeTable> tree;
    for (int i = 0; i < m_reportSQL->TableCount(); ++i) {
        const TReportTable* t = m_reportSQL->GetTable(i);
        const TdmTable* table = t ? m_tbwork->GetTableByName(t->TableName()) : nullptr;
        if (!table)
            continue;
        // The root text already ends in the dot, so TreePaths only has to append the node: "P."
        // and "Name" give "P.Name".
        TDesignTreeTable root{t->TabKuerzel() + QLatin1Char('.'), {}};
        for (const TdmField& f : table->Fields())
            if (f.Visible && f.FieldName.compare(QLatin1String("ID"), Qt::CaseInsensitive) != 0)
                root.nodes << TDesignTreeNode{f.DisplayName(), {}};
        // the table's own parameters; an address parameter offers the parts of an address
        const TProjektParamList* params = AllParams() ? AllParams()->FindParamsByMasterName(t->TableName()) : nullptr;
        for (int p = 0; params && p < params->Count(); ++p) {
            const TProjektParam* param = params->Items(p);
            TDesignTreeNode node{param->DisplayName(), {}};
            // The contact fields are counted off until GetContactFields returns null; for a
            // parameter of another type the loop does not start.
            for (int k = 0; param->Typ == iftAdress && TCustomContacts::GetContactFields(k); ++k)
                node.parts << TCustomContacts::GetContactFields(k)->DisplayName;
            root.nodes << node;
        }
        tree << root;
    }
    return tree;
}

QStringList TReportBenutzerKern::TreePaths() const
{
    QStringList paths;
    for (const TDesignTreeTable& t : Tree())
        for (const TDesignTreeNode& n : t.nodes)
            paths << t.root + n.text;
    return paths;
}

// Names every cell of the column for redrawing, added to those the position run has named. The
// contains test keeps the position cell, already listed by ComputePositions, from appearing twice.
TDesignColumnsOutcome TReportBenutzerKern::columnShown(int col, bool recompute, double detailHeightMm)
{
    TDesignColumnsOutcome o = recompute ? ComputePositions(detailHeightMm) : TDesignColumnsOutcome();
    for (int r = 0; r < drRowCount; ++r)
        if (!o.cells.contains(qMakePair(col, r)))
            o.cells << qMakePair(col, r);
    return o;
}

// Positions are recomputed only if the report places columns automatically and this one uses
// standard spacing, so a position typed by the user is kept.
TDesignColumnsOutcome TReportBenutzerKern::AddColumn(const TDesignColumnValues& v, int level, bool autoPositions,
                                                     double detailHeightMm)
{
    // the grid's one empty column takes the first field
    if (m_columns.isEmpty() || HasColumn())
        m_columns << TDesignColumn();
    const int col = int(m_columns.size());
    m_columns[col - 1] = columnOf(m_columns[col - 1], v, true);
    // Set after columnOf, which carries over the level of the empty column it started from.
    m_columns[col - 1].level = level;
    TDesignColumnsOutcome o = columnShown(col, autoPositions && v.AbstStandard, detailHeightMm);
    // One more than the column number, since the grid also has the title column. When the grid
    // reports its new size, GridColumnsChanged finds the list already that long and leaves it
    // alone.
    o.gridColumns = col + 1;
    o.buildQuery = true;
    return o;
}

TDesignColumnsOutcome TReportBenutzerKern::EditColumn(int col, const TDesignColumnValues& v, bool autoPositions,
                                                      double detailHeightMm)
{
    if (col < 1 || col > m_columns.size())
        return {};
    m_columns[col - 1] = columnOf(m_columns[col - 1], v, false);
    return columnShown(col, autoPositions && v.AbstStandard, detailHeightMm);
}

TDesignColumnsOutcome TReportBenutzerKern::RemoveColumn(int col, bool autoPositions, double detailHeightMm)
{
    const int c = std::max(1, col);
    // Has to be read before ColumnRemoved shortens the list; afterwards, a report with two columns
    // would look as if its last one had gone.
    const bool last = m_columns.size() <= 1;
    ColumnRemoved(c, last);
    TDesignColumnsOutcome o = autoPositions ? ComputePositions(detailHeightMm) : TDesignColumnsOutcome();
    if (last) {
        for (int r = 0; r < drRowCount; ++r)
            o.cells << qMakePair(1, r);
    } else {
        o.removeColumn = c;  // before the cells: they name the columns left
    }
    o.buildQuery = true;
    return o;
}

// Handles what follows from a choice in a cell. The chosen value must already be in the column,
// put there by CellEdited, because the function is read from the column and not passed in.
TDesignColumnsOutcome TReportBenutzerKern::CellChosen(int col, int row, bool autoPositions, double detailHeightMm)
{
    if (col < 1 || col > m_columns.size())
        return {};
    TDesignColumn& c = m_columns[col - 1];
    TDesignColumnsOutcome o;
    if (row == drGrpFunc && c.grpFunc != int(gfWert1Grp)) {
        c.details = -1;
        o.cells << qMakePair(col, int(drDetails));
    }
    if ((row == drAlignF || row == drTitlePos) && autoPositions) {
        // ComputePositions returns a fresh outcome, so the cells collected so far are set aside
        // and put in front of its own.
        const QList<QPair<int, int>> cells = o.cells;
        o = ComputePositions(detailHeightMm);
        o.cells = cells + o.cells;
    }
    return o;
}

// Both values go through CellEdited, name first, so the column is parsed like typed text; the two
// cells are then named for redrawing.
TDesignColumnsOutcome TReportBenutzerKern::FormulaChosen(int col, const QString& field, const QString& formula)
{
    CellEdited(col, drField, field);
    CellEdited(col, drFormula, formula);
    TDesignColumnsOutcome o;
    o.cells = {{col, drField}, {col, drFormula}};
    return o;
}

// Hands the columns to ComputeColumnPositions in a parallel list, so index c means the same column
// in both. An empty column stays in that list to keep the indexes equal, but gets no position text
// written back.
void TReportBenutzerKern::computePositions(QList<TDesignColumn>& columns, double& detailHeightMm)
{
    QList<TDesignPosColumn> pos;
    for (const TDesignColumn& c : columns)
        pos << TDesignPosColumn{c.xText, double(std::max(1, c.line)), c.width, c.alignF < 0 ? 2 : c.alignF, c.titlePos == 2};
    ComputeColumnPositions(pos, detailHeightMm);
    for (qsizetype c = 0; c < columns.size(); ++c)
        if (!columns[c].field.isEmpty())
            columns[c].xText = pos[c].xText;
}

// The height comes in by value, is adjusted by the computation through a reference and goes back
// in the outcome; the caller has to take it over from there.
TDesignColumnsOutcome TReportBenutzerKern::ComputePositions(double detailHeightMm)
{
    TDesignColumnsOutcome o;
    computePositions(m_columns, detailHeightMm);
    o.positions = true;
    o.detailHeightMm = detailHeightMm;
    for (int c = 1; c <= m_columns.size(); ++c)
        if (!m_columns[c - 1].field.isEmpty())
            o.cells << qMakePair(c, int(drXPos));
    return o;
}

// Chooses the editor by row, with the stored choice as the selected list entry. The detail list
// appears only for gfWert1Grp, matching the reset in columnOf and CellChosen. Rows not named here
// keep the default editor.
TDesignCellEditor TReportBenutzerKern::CellEditorOf(int col, int row) const
{
    TDesignCellEditor e;
    if (col < 1 || col > m_columns.size() || row < 0)
        return e;
    const TDesignColumn& c = m_columns[col - 1];
    const TDesignGridTexts texts = GridTexts();
    using K = TDesignCellEditor::Kind;
    if (row == drAlignF || row == drAlignT)
        e = {K::List, texts.alignments, row == drAlignF ? c.alignF : c.alignT};
    else if (row == drTitlePos)
        e = {K::List, texts.titlePositions, c.titlePos};
    else if (row == drDetails && c.grpFunc == int(gfWert1Grp))
        e = {K::List, texts.details, c.details};
    else if (row == drFrame || row == drGrpFunc)
        e.kind = K::Popup;
    else if (row == drFormula || row == drFormat)
        e.kind = K::Dialog;
    return e;
}

QList<TSortColumn> TReportBenutzerKern::SortColumns() const
{
    QList<TSortColumn> sort;
    for (const TDesignColumn& c : m_columns)
        sort << TSortColumn{c.field, c.title, c.level};
    return sort;
}

// Builds the suggested title and sum text of a group from the part after the first dot: "P.Name"
// gives "Name {Name}" and "Summe Name {Name}". A field without a dot is used whole.
QPair<QString, QString> TReportBenutzerKern::GroupTextsOf(const QString& sortField)
{
    const QString n = sortField.section(QLatin1Char('.'), 1);
    const QString name = n.isEmpty() ? sortField : n;
    return {name + QStringLiteral(" {") + name + QLatin1Char('}'),
            DesignText(5003, "Summe") + QLatin1Char(' ') + name + QStringLiteral(" {") + name + QLatin1Char('}')};
}

QChar TReportBenutzerKern::FormatTypOf(int col) const
{
    return formatTypOf([&] { return Spalte(col); });
}

TReportBenutzerKern::FormatKind TReportBenutzerKern::FormatKindOf(int col) const
{
    const QChar typ = FormatTypOf(col);
    if (typ == QLatin1Char('D') || typ == QLatin1Char('T'))
        return FormatKind::Date;
    return typ == QLatin1Char('B') ? FormatKind::Bool : FormatKind::Number;
}

// The column comes as a function, not as a value, so that an exception while it is being built is
// raised inside the try block. Types other than D, T and B are reported as F.
QChar TReportBenutzerKern::formatTypOf(const std::function<std::unique_ptr<TReportSpalte>()>& spalte)
{
    QChar typ = QLatin1Char('F');
    try {
        if (const std::unique_ptr<TReportSpalte> sp = spalte())
            typ = sp->FieldType;
    } catch (const VarodanError&) {
        // a formula the catalogue refuses: a number format is offered
    }
    return typ == QLatin1Char('D') || typ == QLatin1Char('T') || typ == QLatin1Char('B') ? typ : QLatin1Char('F');
}


void TReportBenutzerKern::RefreshFilterFields() { refreshFilterFields(m_columns); }

TDesignColumnsOutcome TReportBenutzerKern::RowTitles()
{
    TDesignColumnsOutcome o;
    for (int r = 0; r < drRowCount; ++r)
        o.cells.push_back({0, r});
    return o;
}

// The caller owns the copies and can keep them while refreshFilterFields clears and rebuilds the
// list. The formula's func is set explicitly after Assign, so a calculated field can still be
// filtered in the copy.
std::vector<std::unique_ptr<TFilterField>> TReportBenutzerKern::FilterFieldCopies() const
{
    std::vector<std::unique_ptr<TFilterField>> copies;
    for (const auto& f : m_filterFields) {
        copies.push_back(std::make_unique<TFilterField>());
        copies.back()->Assign(*f);
        copies.back()->func = f->func;
    }
    return copies;
}

// Rebuilds the filter fields from scratch, which ends the life of the earlier objects; pointers to
// them must not be kept across this call.
void TReportBenutzerKern::refreshFilterFields(const QList<TDesignColumn>& columns)
{
    m_filterFields.clear();
    for (const TDesignColumn& column : columns) {
        std::unique_ptr<TReportSpalte> sp;
        try {
            sp = GetDesignSpalte(column, *m_tbwork);
        } catch (const VarodanError&) {
            continue;  // a formula the catalogue refuses offers no filter field
        }
        if (!sp || !IsFilterableColumn(*sp))
            continue;
        auto f = std::make_unique<TFilterField>();
        f->FieldName = sp->Field.isEmpty() ? sp->Name : sp->Field;
        f->DisplayName = column.field;
        // A calculated column gets its SQL expression and no table name, and the missing table
        // name also keeps it out of the type lookup below.
        if (!column.formula.isEmpty())
            f->func = sp->SqlFunc;
        else
            f->TableName = sp->TableName;
        // A blank type means the column does not know its own, so it is looked up by table and
        // field name when there is a table.
        f->FieldTyp = sp->FieldType == QLatin1Char(' ') && !f->TableName.isEmpty()
                          ? m_tbwork->GetFieldTyp(f->TableName, f->FieldName)
                          : sp->FieldType;
        if (f->TableName.compare(QLatin1String("Projekte"), Qt::CaseInsensitive) == 0) {
            if (f->FieldName.compare(QLatin1String("SONDER"), Qt::CaseInsensitive) == 0)
                f->ValueLookUpList = QStringLiteral("Sonder");
            else if (f->FieldName.compare(QLatin1String("LOCKED"), Qt::CaseInsensitive) == 0)
                f->ValueLookUpList = QStringLiteral("Locked");
        }
        // Counts the fields kept, not the columns: if the second of three columns cannot be
        // filtered, the others get 0 and 1.
        f->Index = int(m_filterFields.size());
        m_filterFields.push_back(std::move(f));
    }
}

// The name is trimmed first, so one made only of blanks is refused like an empty one.
TOutcome TReportBenutzerKern::SaveFilterEinst(const QString& name, const QList<QStringList>& rows)
{
    const QString n = name.trimmed();
    if (n.isEmpty())
        return TOutcome::Refuse(3012, DesignText(3012, "Bitte geben Sie einen Namen für den Filter ein."), {},
                                TOutcome::Severity::Info);
    m_filterEinst.Put(TFilterEinst::FromRows(n, rows));
    return TOutcome::Of(TOutcome::Kind::Done);
}

// Only prepares the question and deletes nothing. An unknown name yields Nothing, so the user is
// not asked about a filter that does not exist.
TOutcome TReportBenutzerKern::AskDeleteFilterEinst(const QString& name) const
{
    if (!m_filterEinst.FindFilterEinst(name))
        return TOutcome::Of(TOutcome::Kind::Nothing);
    TOutcome o = TOutcome::Of(TOutcome::Kind::Question);
    o.textNumber = 3011;
    o.message = DesignText(3011, "Soll der Filter \"%s\" gelöscht werden?").replace(QStringLiteral("%s"), name);
    return o;
}

// Reads a stored set back into grid cells: "cells[2,1]=abc" becomes column 2, row 1, value "abc".
// Row 0 is excluded, and colEnd is the first column no longer accepted. An unknown name returns
// false and leaves cells and rowCount as they were.
bool TReportBenutzerKern::FilterEinstCells(const QString& name, int firstCol, int colEnd, QList<TFilterCell>& cells,
                                           int& rowCount) const
{
    const TFilterEinst* e = m_filterEinst.FindFilterEinst(name);
    if (!e)
        return false;
    rowCount = FilterGridRowCount(e->RowCount());
    cells.clear();
    static const QRegularExpression cellLine(QStringLiteral("^cells\\[(\\d+),(\\d+)\\]=(.*)$"));
    for (const QString& line : e->Einst) {
        const QRegularExpressionMatch m = cellLine.match(line);
        if (!m.hasMatch())
            continue;
        const int c = m.captured(1).toInt();
        const int r = m.captured(2).toInt();
        // a hand-edited set may name cells the grid lacks
        if (c < firstCol || c >= colEnd || r < 1 || r >= rowCount)
            continue;
        cells << TFilterCell{c, r, m.captured(3)};
    }
    return true;
}

// Turns the shown field name into the one written to a filter set: table and field joined by a
// dot, or without a table the field name, or failing that the shown name. The first field with
// that display name decides; none gives an empty text.
QString TReportBenutzerKern::FilterFieldSaveName(const std::vector<std::unique_ptr<TFilterField>>& fields,
                                                 const QString& shown)
{
    for (const auto& f : fields) {
        if (f->DisplayName != shown)
            continue;
        if (!f->TableName.isEmpty())
            return f->TableName + QLatin1Char('.') + f->FieldName;
        return f->FieldName.isEmpty() ? f->DisplayName : f->FieldName;
    }
    return {};
}

// The rows are taken by value, so the field names are replaced in a copy and the grid of the
// caller keeps its shown names.
TOutcome TReportBenutzerKern::SaveFilterEinst(const QString& name, QList<QStringList> rows, int fieldIndex,
                                                            const std::vector<std::unique_ptr<TFilterField>>& fields)
{
    for (QStringList& row : rows)
        if (fieldIndex >= 0 && fieldIndex < row.size() && !row[fieldIndex].isEmpty())
            row[fieldIndex] = FilterFieldSaveName(fields, row[fieldIndex]);
    return SaveFilterEinst(name, rows);
}

bool TReportBenutzerKern::FilterEinstCells(const QString& name, int firstCol, int colEnd, int fieldCol,
                                           const std::vector<std::unique_ptr<TFilterField>>& fields,
                                           QList<TFilterCell>& cells, int& rowCount) const
{
    if (!FilterEinstCells(name, firstCol, colEnd, cells, rowCount))
        return false;
    for (TFilterCell& cell : cells) {
        if (cell.col != fieldCol)
            continue;
        // The reverse of the saving step: the field whose save name matches supplies the shown
        // name, ignoring case. Without a match the saved name stays in the cell.
        for (const auto& f : fields)
            if (FilterFieldSaveName(fields, f->DisplayName).compare(cell.value, Qt::CaseInsensitive) == 0) {
                cell.value = f->DisplayName;
                break;
            }
    }
    return true;
}

// An empty result means there is nothing to fill in, either because the user already has a title
// or because no table has been chosen.
QString TReportBenutzerKern::TitleOfChosenTable(const QString& title) const
{
    if (!title.isEmpty() || m_reportSQL->TableCount() == 0)
        return {};
    return m_reportSQL->GetTable(0)->TableDisplayName();
}

TDesignPickerSpec TReportBenutzerKern::ConstantPickerOf(const TFilterField& def, const QString& condition)
{
    // The parameter may be null; the picker choice then gets -1 as its kind, and no list items are
    // filled in.
    const TProjektParam* param = def.ProjektParam;
    const QString field = def.TableName.isEmpty() ? def.FieldName : def.TableName + QLatin1Char('.') + def.FieldName;
    TDesignPickerSpec spec;
    spec.kind = DesignValuePickerOf(field, def.FieldTyp, param ? int(param->Wahl) : -1, condition);
    using P = TDesignValuePicker;
    if ((spec.kind == P::ParamList || spec.kind == P::ParamListMulti) && param)
        spec.items = param->List;
    if (spec.kind == P::LookupSonder || spec.kind == P::LookupLocked)
        spec.lookupName = DesignLookupListOf(def.FieldName, def.ValueLookUpList);
    return spec;
}

// Writes each set as a Name= line followed by its own lines. ReadCustomData relies on this order,
// since a set ends only at the next Name= line or at the end of the text.
QStringList TReportBenutzerKern::CustomDataLines() const
{
    QStringList lines{QStringLiteral("[CustomData]")};
    for (const TFilterEinst& e : m_filterEinst.Items())
        lines << QStringLiteral("Name=") + e.Name << e.Einst;
    return lines;
}

// Skips everything before the first Name= line, which includes the "[CustomData]" heading. A set
// with an empty name is dropped with its lines. Sets are added to those present, so ResetForRead
// must run first when a report is loaded anew.
void TReportBenutzerKern::ReadCustomData(const QStringList& lines, int first)
{
    TFilterEinst current;
    // Stores the set collected so far and starts a new one. It is needed once more after the loop,
    // because no further Name= line closes the last set.
    const auto flush = [this, &current] {
        if (!current.Name.isEmpty())
            m_filterEinst.Put(current);
        current = TFilterEinst();
    };
    for (qsizetype i = std::max(0, first); i < lines.size(); ++i) {
        if (lines[i].startsWith(QLatin1String("Name="))) {
            flush();
            current.Name = lines[i].mid(5);
        } else if (!current.Name.isEmpty()) {
            current.Einst << lines[i];
        }
    }
    flush();
}

// Has to run before the stored lines are read, since these add to the tables and filter sets. The
// columns themselves stay; only their levels go back to 1.
void TReportBenutzerKern::ResetForRead()
{
    m_rows.reset();
    ClearLevels();
    m_filterEinst.Clear();
    m_oldForm = TOldTableForm();
    m_reportSQL->ClearTables();
    m_unknownTables.clear();
}

// Tries the current table format first and the older one only for lines it does not accept. Table
// names it cannot resolve are collected in m_unknownTables, which TableLines passes on again when
// writing.
bool TReportBenutzerKern::AcceptStoredLine(const QString& key, const QString& value)
{
    if (ApplyReportTableLine(*m_reportSQL, key, value, &m_unknownTables))
        return true;
    return TableList() && m_oldForm.ApplyLine(key, value, *TableList());
}

bool TReportBenutzerKern::TakeStoredLine(const QString& compo, const QString& prop, const QString& value)
{
    if (AcceptStoredLine(prop.isEmpty() ? compo : compo + QLatin1Char('.') + prop, value))
        return true;
    // Stored row titles, the cells of grid column 0, are reported as handled and dropped, because
    // CellText takes these titles from the catalogue.
    return compo == QLatin1String("xg") && prop.startsWith(QLatin1String("cells[0,"), Qt::CaseInsensitive);
}

// Must follow the last stored line: the old format spreads its tables over several lines, and
// Rebuild works on what ApplyLine has gathered from them.
void TReportBenutzerKern::FinishRead()
{
    if (m_oldForm.table1Read && TableList())
        m_oldForm.Rebuild(*m_reportSQL, *TableList());
}

QStringList TReportBenutzerKern::TableLines() const { return ReportTablesToLines(*m_reportSQL, &m_unknownTables); }

// Builds the statement from columns, sorting and filters and, if wanted, runs it. Done means
// m_rows holds a result, Nothing means there was no reason or no permission to run, and a refusal
// carries the message to show.
TOutcome TReportBenutzerKern::BuildQuery(const TDesignQueryInput& in)
{
    using K = TOutcome::Kind;
    m_previewRows = in.previewRows;
    m_previewMore = false;
    m_statement.clear();
    // The earlier result is dropped before any check, so after a refusal neither RowCountText nor
    // FillSetup can present rows of a former statement.
    m_rows.reset();
    const QList<TDesignColumn>& columns = m_columns;
    if (!in.hasTables || columns.isEmpty() || (columns.size() == 1 && columns[0].field.isEmpty()))
        return TOutcome::Of(TOutcome::Kind::Nothing);
    TReportSQL& sql = *m_reportSQL;
    sql.ClearSelectFields();
    for (const TDesignColumn& c : columns)
        sql.AddSelectField(c.field, c.formula, TGrpFunc(c.grpFunc));
    sql.ClearSortFields();
    for (const auto& [field, desc] : in.sort)
        sql.AddSortField(field, desc);
    // The filter check arrives as a number: 0 stands for unbalanced brackets and 1 for a wrong
    // and/or; other values let the build go on.
    if (in.filterCheck == 0)
        return TOutcome::Refuse(132, DesignText(132, "Die Klammern stimmen nicht überein."), {}, TOutcome::Severity::Info);
    if (in.filterCheck == 1)
        return TOutcome::Refuse(133, DesignText(133, "Fehler bei und/oder."), {}, TOutcome::Severity::Info);
    try {
        sql.CheckFormeln();
        if (!in.immerRefusal.isEmpty())
            return TOutcome::Refuse(0, in.immerRefusal);
        sql.CreateSQL(in.filterText, in.filterBinds, in.immer.Text, in.immer.Binds, in.reportRechteFilter, in.prjRechteFilter,
                      in.einstId, in.allRecords);
    } catch (const VarodanError& e) {
        return TOutcome::Refuse(0, e.message());
    }
    // Stored before the remaining checks, so the statement can still be shown when one of them
    // refuses to run it.
    m_statement = sql.SQLStr();
    if (sql.SQLStr().isEmpty() && sql.HasAggregateFields())
        return TOutcome::Refuse(0, QStringLiteral("Bitte eine Sortierung wählen"), {}, TOutcome::Severity::Info);
    if (!sql.MissingField().isEmpty()) {
        QString tableName;
        QString kuerzel;
        // Tells two cases apart: a field the catalogue knows belongs to a table not in the report,
        // and the message names that table; otherwise the field itself is reported as unknown.
        if (m_tbwork->GetFieldInfo(sql.MissingField(), tableName, kuerzel)) {
            QString text = DesignText(3027, "Die Tabelle des Feldes \"%s\" fehlt im Bericht: %s");
            // The text has two placeholders, and replacing by pattern would fill both with the
            // same value. The first is therefore replaced by position with the field, the second
            // afterwards with the table.
            const qsizetype first = text.indexOf(QLatin1String("%s"));
            if (first >= 0)
                text.replace(first, 2, sql.MissingField());
            return TOutcome::Refuse(3027, text.replace(QStringLiteral("%s"), tableName), {}, TOutcome::Severity::Info);
        }
        return TOutcome::Refuse(3025, DesignText(3025, "Das Feld \"%s\" ist in der Abfrage nicht vorhanden.")
                                          .replace(QStringLiteral("%s"), sql.MissingField()),
                                {}, TOutcome::Severity::Info);
    }
    if (!SqlQueryActivate || !in.readRows || !DesignMayRun(sql))
        return TOutcome::Of(TOutcome::Kind::Nothing);
    auto rows = std::make_shared<TMemTable>();
    try {
        // A preview reads one row beyond its page, to tell whether more follow; a large table
        // is neither read whole nor held.
        const QString statement =
            in.previewRows > 0
                ? sql.SQLStr() + QLatin1Char('\n') + SqlDialect::of(DatabaseConnection()).limit(in.previewRows + 1).trimmed()
                : sql.SQLStr();
        rows->LoadFromReadOnlyQuery(DatabaseConnection(), statement, sql.Binds());
    } catch (const DatabaseError& e) {
        TOutcome o = TOutcome::Refuse(0, e.message());
        // The exception is kept beside the message, so the caller can still get at the original
        // error; current_exception has to be called inside the handler.
        o.error = std::current_exception();
        return o;
    }
    // With a page of 500, the statement asks for 501 rows. If all 501 arrive, the last is deleted
    // again and only m_previewMore remembers it, so the table holds exactly one page.
    if (in.previewRows > 0 && rows->RecordCount() > in.previewRows) {
        m_previewMore = true;
        rows->Last();
        rows->Delete();
    }
    // Assigned only once loading has succeeded. Each run makes a new table instead of refilling
    // the old one, so a holder of the earlier pointer keeps its rows unchanged.
    m_rows = rows;
    return TOutcome::Of(K::Done);
}

QString TReportBenutzerKern::RowCountText() const
{
    if (!m_rows)
        return {};
    return QString::number(m_rows->RecordCount()) + QStringLiteral(" Datensätze") +
           (m_previewMore ? QStringLiteral(", weitere vorhanden") : QString());
}

void TReportBenutzerKern::BuildGroups(const std::array<TDesignGroupInput, 4>& levels, bool total,
                                      const QString& totalText, const QString& totalPos)
{
    buildGroups(m_columns, levels, total, totalText, totalPos);
}

// Fills m_groups[1] to [4] from the four levels and m_groups[0] with the grand total. A group
// needs the field in the loaded rows, so a successful BuildQuery must come first; without rows
// only the total is set.
void TReportBenutzerKern::buildGroups(const QList<TDesignColumn>& columns, const std::array<TDesignGroupInput, 4>& levels,
                                      bool total, const QString& totalText, const QString& totalPos)
{
    // Accepts a decimal comma: "12,5" becomes 12.5. Text that is no number gives 0.
    const auto mm = [](QString text) { return text.replace(QLatin1Char(','), QLatin1Char('.')).toDouble(); };
    for (size_t level = 0; level < levels.size(); ++level) {
        TReportBenutzerGruppe& g = m_groups[level + 1];
        // Cleared before the checks, so a level that is skipped does not keep the group of an
        // earlier call.
        g = TReportBenutzerGruppe();
        const TDesignGroupInput& in = levels[level];
        if (!in.grouped || in.sortField.isEmpty() || !m_rows)
            continue;
        // the column whose field the level sorts by (the last of equal ones)
        qsizetype col = -1;
        for (qsizetype c = 0; c < columns.size(); ++c)
            if (columns[c].field == in.sortField)
                col = c;
        const std::unique_ptr<TReportSpalte> sp = col >= 0 ? GetDesignSpalte(columns[col], *m_tbwork) : nullptr;
        if (!sp)
            continue;
        // The result is searched by field name, or by the column's own name when it has no field,
        // the same choice refreshFilterFields makes. A column missing from the result leaves the
        // level without a group.
        const int fi = m_rows->FieldIndex(sp->Field.isEmpty() ? sp->Name : sp->Field);
        if (fi < 0)
            continue;
        g.Expression = m_rows->Field(fi).FieldName;
        g.SetParams(&m_rows->Field(fi), true, in.titel, in.summe, mm(in.pos),
                    columns[col].formula.isEmpty() ? QString() : sp->SqlFunc);
    }
    m_groups[0] = TReportBenutzerGruppe();
    m_groups[0].SetParams(nullptr, total, QString(), totalText, mm(totalPos), QString());
}

// The index runs from 1 to 6. When a global header and footer is in use, its texts replace those
// of the pages altogether, even where they are empty.
QString TReportBenutzerKern::KopfZeilenText(int index, const std::array<QString, 6>& pages) const
{
    if (index < 1 || index > 6)
        return {};
    return Glob.used ? Glob.texts[size_t(index - 1)] : pages[size_t(index - 1)];
}

void TReportBenutzerKern::CompleteLayout(TReportLayout& l, bool hasSubtitle,
                                         const std::function<TReportFont(const QString&)>& fontOf) const
{
    // a subtitle of height 0 would not be printed at all
    if (l.Height(lbSubTitle) <= 0 && hasSubtitle)
        l.Height(lbSubTitle) = 5;
    if (!Glob.used)
        return;
    l.Height(lbHeader) = Glob.hHeader;
    l.Height(lbFooter) = Glob.hFooter;
    l.Frame(lbHeader).SetRahmenTyp(FrameOfText(Glob.riHeader));
    l.Frame(lbFooter).SetRahmenTyp(FrameOfText(Glob.riFooter));
    l.Colors[size_t(lbHeader)] = Glob.colHeader;
    l.Colors[size_t(lbFooter)] = Glob.colFooter;
    l.Font(lbHeader) = fontOf(Glob.fontHeader);
    l.Font(lbFooter) = fontOf(Glob.fontFooter);
}

// Transfers the band values and then calls the other overload, in this order, because a global
// header and footer must overwrite what the bands gave for those two areas.
void TReportBenutzerKern::CompleteLayout(TReportLayout& l, const QList<TDesignBandValues>& bands, bool hasSubtitle,
                                         const std::function<TReportFont(const QString&)>& fontOf) const
{
    for (const TDesignBandValues& b : bands) {
        l.Font(b.band) = fontOf(b.font);
        l.Height(b.band) = b.height;
        l.Frame(b.band).SetRahmenTyp(FrameOfText(b.frame));
        l.Colors[size_t(b.band)] = b.colour;
    }
    CompleteLayout(l, hasSubtitle, fontOf);
    // Level 1 gets no page break setting here. Level 3, for example, looks for band lbGrp1 + 2 and
    // sets NewPageGrp[2]; a level without a band gets no new page.
    for (int level = 2; level <= 4; ++level) {
        const auto row = std::find_if(bands.begin(), bands.end(),
                                      [level](const TDesignBandValues& b) { return b.band == TLayoutBand(lbGrp1 + level - 1); });
        l.NewPageGrp[size_t(level - 1)] = row != bands.end() && row->newPage;
    }
}

QStringList TReportBenutzerKern::GlobalHeaderNames()
{
    return DatabaseConnection().isOpen() ? GlobKopfzEinstNames(DatabaseConnection()) : QStringList();
}

// The fourth level is the last and is not asked about, nor is a level without a chosen field.
TOutcome TReportBenutzerKern::AskGroupTexts(int level, bool chosen)
{
    if (level >= 4 || !chosen)
        return TOutcome::Of(TOutcome::Kind::Nothing);
    TOutcome o = TOutcome::Of(TOutcome::Kind::Question);
    o.textNumber = 3000;
    o.message = DesignText(3000, "Sollen die Texte der Ebene gefüllt werden?");
    return o;
}

// The option file is read on each call, so a changed setting takes effect without a restart;
// without an entry the statement stays hidden.
bool TReportBenutzerKern::ShowsStatement()
{
    TExtIniFile ini(QString(), UserOptionsFileName(), TExtIniTyp::teInifile);
    return ini.ReadBool(QStringLiteral("Interface"), QStringLiteral("ShowUserDefSQL"), false);
}

// Passes on the state as BuildQuery and BuildGroups left it, so both have to run first. The header
// and footer texts are appended, which is why the setup should arrive with that list empty.
void TReportBenutzerKern::FillSetup(TReportSetup& s, const std::array<QString, 6>& pages, bool headerPage1) const
{
    s.SummierungHierarchie = true;
    s.HierarchieSummSubProj = true;
    s.Spalten = Spalten();
    s.Rows = m_rows;
    s.Query = m_reportSQL->SQLStr();
    s.Binds = m_reportSQL->Binds();
    s.Gruppen = m_groups;
    for (int i = 1; i <= 6; ++i)
        s.KopfFuss << KopfZeilenText(i, pages);
    s.KopfAufSeite1 = HeaderPage1(headerPage1);
}

// Square brackets enclose the name of a variable, the rest is plain text: the first entry reads
// "gedruckt am [Datum]" with the fallback texts.
std::array<QString, 3> TReportBenutzerKern::DefaultFooterTexts()
{
    return {DesignText(3036, "gedruckt am") + QStringLiteral(" [") + DesignText(3032, "Datum") + QLatin1Char(']'),
            QLatin1Char('[') + DesignText(3034, "Firma") + QLatin1Char(']'),
            DesignText(3030, "Seite") + QStringLiteral(" [") + DesignText(3030, "Seite") + QLatin1Char(']')};
}

// The variables are numbered from catalogue text 3030 on, so index 2 gives text 3032, the date
// that DefaultFooterTexts also uses.
QString TReportBenutzerKern::VariableText(int index)
{
    return QLatin1Char('[') + DesignText(3030 + index, "") + QLatin1Char(']');
}

// Asks only when the section holds a picture; for plain text it returns Nothing, and the variable
// can be inserted at once.
TOutcome TReportBenutzerKern::AskVariableInto(const QString& section)
{
    if (!IsPictureText(section))
        return TOutcome::Of(TOutcome::Kind::Nothing);
    TOutcome o = TOutcome::Of(TOutcome::Kind::Question);
    o.textNumber = 3028;
    o.message = DesignText(3028, "Der Abschnitt enthält eine Grafik.");
    return o;
}

// Nothing is the answer for an acceptable input; the only refusal is a global header and footer
// switched on without a name.
TOutcome TReportBenutzerKern::CheckAccept(bool globUsed, const QString& globName)
{
    if (globUsed && globName.isEmpty())
        return TOutcome::Refuse(3029, DesignText(3029, "Bitte eine globale Kopf-/Fußzeile auswählen."), {},
                                TOutcome::Severity::Info);
    return TOutcome::Of(TOutcome::Kind::Nothing);
}

namespace {

// One value for the whole program, shared by all reports and created with 500 at the first call.
// It is returned by reference so that the setter can change it.
int& previewPageRows()
{
    static int rows = 500;
    return rows;
}

}  // namespace

int TReportBenutzerKern::PreviewPageRows() { return previewPageRows(); }
// At least 1, because BuildQuery reads a row count of 0 as no limit and would load the whole
// table.
void TReportBenutzerKern::SetPreviewPageRows(int rows) { previewPageRows() = qMax(1, rows); }
