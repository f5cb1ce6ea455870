/*
 * Converts one column of the designer's field grid between its text cells, the typed TDesignColumn
 * and the finished TReportSpalte, and between shown and stored, language-neutral text. List cells
 * travel as the index of their text in TDesignGridTexts, so the order of those lists carries the
 * meaning. Stored designs have their own row order, held in one table, and name fields by table
 * and field instead of by display name, in braced texts as in parameter cells. Nothing is
 * remembered between calls: grid texts and the TTableWork come in as arguments, parameter lists
 * and language strings from global accessors that are checked for null before use.
 */
#include "ReportDesignSpalte.h"

#include "AllParams.h"
#include "DmTables.h"
#include "ProjektParam.h"
#include "ReportSpalte.h"
#include "TableWorks.h"
#include "MyAdress.h"
#include "Sprache.h"

#include <functional>

namespace {

// An index other than 0 or 1 gives centred, and that includes the -1 of a cell whose text was not
// recognised.
TReportAlignment designAlignment(int index) { return index == 0 ? raLeft : (index == 1 ? raRight : raCenter); }

// The table a field of the four master tables comes from: the table itself for its own
// fields, its parameter table for a parameter, none for a name neither knows.
QString designMasterTable(const QString& table, const QString& fieldPart)
{
    static const QStringList masters{QStringLiteral("PROJEKTE"), QStringLiteral("GESAMT"), QStringLiteral("RECHNUNGEN"),
                                     QStringLiteral("ZEITEN")};
    // The names in the list are upper case because the table name is raised before the comparison.
    // A table outside the list is returned as it came.
    if (!masters.contains(table.toUpper()))
        return table;
    // The table's own fields are searched before its parameters, so a field wins over a parameter
    // with the same display name. StoreParamFieldCell keeps the same precedence.
    if (const TdmTable* t = dmTab().FindTableByName(table))
        for (const TdmField& f : t->Fields())
            if (f.DisplayName().compare(fieldPart, Qt::CaseInsensitive) == 0)
                return table;
    if (const TProjektParamList* list = AllParams() ? AllParams()->FindParamsByMasterName(table) : nullptr)
        if (list->ParamByDisplayName(fieldPart))
            return list->DatName();
    return {};
}

}  // namespace

// A list shorter than drRowCount is accepted: value() yields an empty string past the end, which
// reads as 0 for numbers. The level has no cell and keeps its default of 1.
TDesignColumn DesignColumnOfCells(const QStringList& cells, const TDesignGridTexts& texts)
{
    TDesignColumn c;
    c.field = cells.value(drField);
    c.title = cells.value(drTitle);
    c.subtitle = cells.value(drSubtitle);
    c.frame = cells.value(drFrame);
    c.formula = cells.value(drFormula);
    c.xText = cells.value(drXPos);
    c.line = cells.value(drLine).toInt();
    c.width = cells.value(drWidth).toDouble();
    // indexOf gives -1 for a text that is not in the list. With left, right, centred in
    // alignments, the text for right becomes 1.
    c.alignF = int(texts.alignments.indexOf(cells.value(drAlignF)));
    c.alignT = int(texts.alignments.indexOf(cells.value(drAlignT)));
    c.titlePos = int(texts.titlePositions.indexOf(cells.value(drTitlePos)));
    c.format = cells.value(drFormat);
    c.grpFunc = int(StrToGrpFunc(cells.value(drGrpFunc)));
    c.details = int(texts.details.indexOf(cells.value(drDetails)));
    return c;
}

// The reverse of DesignColumnOfCells for one row. An index of -1 gives an empty cell, since
// value() answers an index outside the list with an empty string.
QString DesignCellText(const TDesignColumn& c, int shownRow, const TDesignGridTexts& texts)
{
    switch (shownRow) {
    case drField: return c.field;
    case drTitle: return c.title;
    case drSubtitle: return c.subtitle;
    case drFrame: return c.frame;
    case drFormula: return c.formula;
    case drXPos: return c.xText;
    // Zero is shown as an empty cell, and an empty cell is read back as 0, so the round trip keeps
    // the value.
    case drLine: return c.line ? QString::number(c.line) : QString();
    case drWidth: return c.width ? QString::number(c.width) : QString();
    case drAlignF: return texts.alignments.value(c.alignF);
    case drAlignT: return texts.alignments.value(c.alignT);
    case drTitlePos: return texts.titlePositions.value(c.titlePos);
    case drFormat: return c.format;
    case drGrpFunc: return c.grpFunc > gfNone ? GrpFuncToStr(TGrpFunc(c.grpFunc)) : QString();
    case drDetails: return texts.details.value(c.details);
    default: return {};
    }
}

QStringList DesignCellsOf(const TDesignColumn& column, const TDesignGridTexts& texts)
{
    QStringList cells;
    // The enumerators of TDesignRow count up from 0, so a cell's place in the result equals its
    // shown row.
    for (int r = 0; r < drRowCount; ++r)
        cells << DesignCellText(column, r, texts);
    return cells;
}

std::unique_ptr<TReportSpalte> GetDesignSpalte(const QStringList& cells, TTableWork& tbwork,
                                               const TDesignGridTexts& texts)
{
    return GetDesignSpalte(DesignColumnOfCells(cells, texts), tbwork);
}

// Works out alignment, title position and details first, then builds the column in one of three
// ways: from a formula, as a bare column for a field the tables do not know, or from a real field.
// The settings shared by all three follow at the end.
std::unique_ptr<TReportSpalte> GetDesignSpalte(const TDesignColumn& c, TTableWork& tbwork)
{
    if (c.field.isEmpty())
        return nullptr;
    const TReportAlignment alignF = designAlignment(c.alignF);
    const TReportAlignment alignT = designAlignment(c.alignT);
    // The first part is the table's short name and the rest stays together, later dots included:
    // "A.B.C" gives "A" and "B.C". Without a dot the field part is empty.
    const QString shortName = c.field.section(QLatin1Char('.'), 0, 0);
    const QString fieldPart = c.field.section(QLatin1Char('.'), 1);
    const QString table = tbwork.GetTableName(shortName);
    const TGrpFunc grp = TGrpFunc(c.grpFunc);
    // An unrecognised title position falls back to ptKopf. Other values are cast directly, so the
    // order of titlePositions has to match TPosTitel.
    const TPosTitel posTitel = c.titlePos < 0 ? ptKopf : TPosTitel(c.titlePos);
    // Translates the grid's list order into TShowDetails by name, so the enum's own numbering does
    // not matter here. Index 2 gives sdFirst, while -1 or an index past the end gives sdStandard.
    static constexpr TShowDetails detailOrder[] = {sdStandard, sdNone, sdFirst, sdAll};
    const TShowDetails details = c.details >= 0 && c.details < 4 ? detailOrder[c.details] : sdStandard;

    std::unique_ptr<TReportSpalte> sp;
    const QString& formula = c.formula;
    // With a formula the field is not looked up at all, so the branch on a null field below is
    // reached just for an unknown field without formula.
    const TdmField* field = formula.isEmpty() ? tbwork.GetField(shortName, fieldPart) : nullptr;
    if (!formula.isEmpty()) {
        // A "[" decides the kind of formula: with it the text is taken as written, without it
        // GetAusdruck resolves it. That call may throw, and it runs before the column is created.
        const bool vorh = formula.contains(QLatin1Char('['));
        const QString sqlFunc = vorh ? formula : tbwork.GetAusdruck(formula);
        sp = std::make_unique<TReportSpalte>(c.title, fieldPart, c.field, sqlFunc, c.xText, c.line, c.width, alignF,
                                             alignT, posTitel, c.format, grp);
        sp->spTyp = vorh ? spCalcVorhFields : spCalcFunc;
        // The search runs over the resolved text, not the typed one, so an operator that
        // GetAusdruck brings in also sets the type to F.
        for (QChar op : {QLatin1Char('+'), QLatin1Char('-'), QLatin1Char('*'), QLatin1Char('/')})
            if (sqlFunc.contains(op))
                sp->FieldType = QLatin1Char('F');
    } else if (!field) {
        // An unknown field still yields a column, with title and layout but empty field names. A
        // null result therefore means an empty field cell, not a failed lookup.
        sp = std::make_unique<TReportSpalte>(c.title, QString(), QString(), QString(), c.xText, c.line, c.width, alignF,
                                             alignT, posTitel, c.format, grp);
    } else {
        sp = std::make_unique<TReportSpalte>(c.title, fieldPart, field->FieldName, QString(), c.xText, c.line, c.width,
                                             alignF, alignT, posTitel, c.format, grp);
        sp->FieldType = tbwork.GetFieldTyp(table, field->FieldName);
        // Parameters are reached through their master table in the grid, but the column needs the
        // table that holds the value. The name is empty if neither the table nor its parameters
        // know the field.
        sp->TableName = designMasterTable(table, fieldPart);
    }
    sp->Subtitle = c.subtitle;
    sp->SetRahmentyp(c.frame.toInt());
    sp->ShowDetails = details;
    return sp;
}

bool IsFilterableColumn(const TReportSpalte& column)
{
    // The bracket is looked for in both members because a formula column keeps its formula in
    // SqlFunc and the cell's text in Field. The "RECNR" test is case-sensitive.
    return !column.isReportFunctionField() && !column.Field.startsWith(QLatin1String("RECNR")) &&
           !column.Field.contains(QLatin1Char('[')) && !column.SqlFunc.contains(QLatin1Char('['));
}

namespace {

// The index is the stored row, the value the shown one: stored row 2 holds the formula, shown in
// row 4, and stored row 11 the subtitle, shown in row 2. Each shown row has to appear exactly
// once, or StoredRowOfShown can't invert the table. Reordering it changes how designs already
// stored are read.
constexpr int kShownOfStored[drRowCount] = {drField,  drTitle,  drFormula,  drXPos,   drLine,     drWidth,  drAlignF,
                                            drAlignT, drTitlePos, drFormat, drGrpFunc, drSubtitle, drFrame, drDetails};

QString storedNameOf(const TBracedColumn& c)
{
    return c.tableName.isEmpty() ? c.fieldName : c.tableName + QLatin1Char('.') + c.fieldName;
}

// Replaces every "{name}" whose name one of the columns claims.
QString replaceBraced(const QString& text, const std::function<QString(const QString&)>& map)
{
    QString out;
    int i = 0;
    while (i < text.size()) {
        const int open = text.indexOf(QLatin1Char('{'), i);
        // One test on close covers both a text without a further "{" and a "{" that is never
        // closed. In either case the rest is copied unchanged and the loop ends.
        const int close = open < 0 ? -1 : text.indexOf(QLatin1Char('}'), open + 1);
        if (close < 0) {
            out += text.mid(i);
            break;
        }
        const QString name = text.mid(open + 1, close - open - 1);
        const QString mapped = map(name);
        // A name that no column claims stays as it was, braces included. In "Sum {A} h", open is 4
        // and close is 6, so "Sum " and the braced name are written and the scan goes on at 7.
        // Inserted text is not scanned again.
        out += text.mid(i, open - i) + QLatin1Char('{') + (mapped.isEmpty() ? name : mapped) + QLatin1Char('}');
        i = close + 1;
    }
    return out;
}

}  // namespace

int ShownRowOfStored(int storedRow) { return storedRow >= 0 && storedRow < drRowCount ? kShownOfStored[storedRow] : -1; }

// Searches the table backwards, from value to index. A row outside the grid is not found and gives
// -1.
int StoredRowOfShown(int shownRow)
{
    for (int s = 0; s < drRowCount; ++s)
        if (kShownOfStored[s] == shownRow)
            return s;
    return -1;
}

QString StoreDesignCell(int shownRow, const QString& cell, const TDesignGridTexts& texts)
{
    if (cell.isEmpty())
        return cell;
    // The position of the text is stored instead of the text, so a design can be opened in another
    // language: the centred text becomes "2". A text the list lacks is stored as an empty cell.
    if (shownRow == drAlignF || shownRow == drAlignT || shownRow == drTitlePos) {
        const int i = (shownRow == drTitlePos ? texts.titlePositions : texts.alignments).indexOf(cell);
        return i < 0 ? QString() : QString::number(i);
    }
    if (shownRow == drGrpFunc)
        return QString::number(int(StrToGrpFunc(cell)));
    return cell;
}

QString ReadDesignCell(int shownRow, const QString& stored, const TDesignGridTexts& texts)
{
    if (stored.isEmpty())
        return stored;
    bool ok = false;
    const int i = stored.toInt(&ok);
    // Text that is no number gives an empty cell, as does an index the list does not have.
    if (shownRow == drAlignF || shownRow == drAlignT || shownRow == drTitlePos)
        return ok ? (shownRow == drTitlePos ? texts.titlePositions : texts.alignments).value(i) : QString();
    // The range is checked before the cast, so a number outside gfNone to gfWert never reaches
    // GrpFuncToStr.
    if (shownRow == drGrpFunc)
        return ok && i >= int(gfNone) && i <= int(gfWert) ? GrpFuncToStr(TGrpFunc(i)) : QString();
    return stored;
}

// Display names are compared exactly, and the first match wins if two columns share one. With
// table T and field F, the column's "{name}" becomes "{T.F}".
QString StoreBracedNames(const QString& text, const QList<TBracedColumn>& columns)
{
    return replaceBraced(text, [&columns](const QString& name) {
        for (const TBracedColumn& c : columns)
            if (c.displayName == name)
                return storedNameOf(c);
        return QString();
    });
}

QString ReadBracedNames(const QString& text, const QList<TBracedColumn>& columns)
{
    return replaceBraced(text, [&columns](const QString& name) {
        // Unlike the display names on storing, table and field names match here in either case.
        for (const TBracedColumn& c : columns)
            if (storedNameOf(c).compare(name, Qt::CaseInsensitive) == 0)
                return c.displayName;
        return QString();
    });
}

TDesignColumnDefaults DesignColumnDefaultsOf(const TdmField& field, const TProjektParam* param)
{
    TDesignColumnDefaults d;
    bool number = false;
    // With a parameter given, the field is not consulted at all, neither for type nor for format.
    if (param) {
        // memo and address parameters are texts, whole numbers are numbers
        d.wertTyp = param->Typ == iftFloat || param->Typ == iftInteger ? 1
                    : param->Typ == iftDate                           ? 2
                    : param->Typ == iftBool                           ? 5
                                                                      : 0;
        d.format = param->Format;
        number = d.wertTyp == 1;
    } else {
        switch (field.DataType) {
        case ColumnType::Float:
            d.wertTyp = 1;
            number = true;
            break;
        case ColumnType::Integer:
        case ColumnType::SmallInt:
        case ColumnType::BigInt:
        case ColumnType::Identity:
            // Whole-number fields set just the flag: they are aligned like numbers, while wertTyp
            // stays 0.
            number = true;
            break;
        case ColumnType::Timestamp:
            d.wertTyp = 2;
            break;
        case ColumnType::Boolean:
            d.wertTyp = 5;
            break;
        default:
            break;
        }
        d.format = field.DisplayFormat;
    }
    // numbers stand right, their titles centred over them
    d.ausrFeld = number ? 1 : 0;
    d.ausrTitel = number ? 2 : 0;
    return d;
}

QString StoreParamFieldCell(const QString& shown, TTableWork& tbwork)
{
    const qsizetype dot = shown.indexOf(QLatin1Char('.'));
    // The dot must follow at least one character, so a cell without a table name is turned away
    // together with one without a dot.
    if (dot <= 0 || !AllParams())
        return {};
    const QString table = tbwork.GetTableName(shown.left(dot));
    const QString rest = shown.mid(dot + 1);
    const TProjektParamList* list = table.isEmpty() ? nullptr : AllParams()->FindParamsByMasterName(table);
    if (!list)
        return {};
    // the table's own fields come first
    if (const TdmTable* t = tbwork.GetTableByName(table))
        for (const TdmField& f : t->Fields())
            if (f.DisplayName().compare(rest, Qt::CaseInsensitive) == 0)
                return {};
    // the list's lookup also takes "parameter.part": only the whole name is a parameter
    if (const TProjektParam* p = list->ParamByDisplayName(rest); p && p->DisplayName().compare(rest, Qt::CaseInsensitive) == 0)
        return list->DatName() + QLatin1Char('.') + p->FieldName();
    // The split is at the last dot, so a parameter whose display name itself has dots is still
    // found: "A.B.C" is tried as parameter "A.B" with part "C".
    const qsizetype part = rest.lastIndexOf(QLatin1Char('.'));
    const TProjektParam* p = part > 0 ? list->ParamByDisplayName(rest.left(part)) : nullptr;
    const QString contact = p && p->Typ == iftAdress ? AdrDisplayToFieldName(rest.mid(part + 1)) : QString();
    // contact is empty whenever p is null or no address parameter, so this test also guards the
    // use of p below.
    if (contact.isEmpty())
        return {};
    return list->DatName() + QLatin1Char('.') + p->FieldName() + QLatin1Char('.') + contact;
}

QString ReadParamFieldCell(const QString& stored)
{
    const QStringList parts = stored.split(QLatin1Char('.'));
    // Two parts name a parameter, three a part of an address parameter. Other counts are no stored
    // form.
    if (parts.size() < 2 || parts.size() > 3 || !AllParams())
        return {};
    const TProjektParamList* list = AllParams()->FindParamsByName(parts[0]);
    const TProjektParam* p = list ? list->ParamByFieldName(parts[1]) : nullptr;
    if (!p || !SprachStrings())
        return {};
    QString shown = SprachStrings()->GetFieldDisplayName(list->MasterDatName(), true) + QLatin1Char('.') + p->DisplayName();
    // A third part is accepted just for an address parameter and a contact field that has a
    // display name. Otherwise the whole cell is refused rather than shown shortened.
    if (parts.size() == 3) {
        const QString contact = AdrFieldToDisplayName(parts[2]);
        if (p->Typ != iftAdress || contact.isEmpty())
            return {};
        shown += QLatin1Char('.') + contact;
    }
    return shown;
}
