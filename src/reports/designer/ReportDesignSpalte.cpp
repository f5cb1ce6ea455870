#include "ReportDesignSpalte.h"

#include "AllParams.h"
#include "DmTables.h"
#include "ProjektParam.h"
#include "ReportSpalte.h"
#include "TableWorks.h"

namespace {

TReportAlignment designAlignment(const QStringList& texts, const QString& cell)
{
    const int i = texts.indexOf(cell);
    return i == 0 ? raLeft : (i == 1 ? raRight : raCenter);
}

// The table a field of the four master tables comes from: the table itself for its own
// fields, its parameter table for a parameter, none for a name neither knows.
QString designMasterTable(const QString& table, const QString& fieldPart)
{
    static const QStringList masters{QStringLiteral("PROJEKTE"), QStringLiteral("GESAMT"), QStringLiteral("RECHNUNGEN"),
                                     QStringLiteral("ZEITEN")};
    if (!masters.contains(table.toUpper()))
        return table;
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

std::unique_ptr<TReportSpalte> GetDesignSpalte(const QStringList& cells, TTableWork& tbwork,
                                               const TDesignGridTexts& texts)
{
    const auto cell = [&cells](int row) { return cells.value(row); };
    if (cell(drField).isEmpty())
        return nullptr;
    const TReportAlignment alignF = designAlignment(texts.alignments, cell(drAlignF));
    const TReportAlignment alignT = designAlignment(texts.alignments, cell(drAlignT));
    const QString shortName = cell(drField).section(QLatin1Char('.'), 0, 0);
    const QString fieldPart = cell(drField).section(QLatin1Char('.'), 1);
    const QString table = tbwork.GetTableName(shortName);
    const TGrpFunc grp = StrToGrpFunc(cell(drGrpFunc));
    const int pos = texts.titlePositions.indexOf(cell(drTitlePos));
    const TPosTitel posTitel = pos < 0 ? ptKopf : TPosTitel(pos);
    static constexpr TShowDetails detailOrder[] = {sdStandard, sdNone, sdFirst, sdAll};
    const int d = texts.details.indexOf(cell(drDetails));
    const TShowDetails details = d >= 0 && d < 4 ? detailOrder[d] : sdStandard;
    const int line = cell(drLine).toInt();
    const double width = cell(drWidth).toDouble();

    std::unique_ptr<TReportSpalte> sp;
    const QString formula = cell(drFormula);
    const TdmField* field = formula.isEmpty() ? tbwork.GetField(shortName, fieldPart) : nullptr;
    if (!formula.isEmpty()) {
        const bool vorh = formula.contains(QLatin1Char('['));
        const QString sqlFunc = vorh ? formula : tbwork.GetAusdruck(formula);
        sp = std::make_unique<TReportSpalte>(cell(drTitle), fieldPart, cell(drField), sqlFunc, cell(drXPos), line, width,
                                             alignF, alignT, posTitel, cell(drFormat), grp);
        sp->spTyp = vorh ? spCalcVorhFields : spCalcFunc;
        for (QChar op : {QLatin1Char('+'), QLatin1Char('-'), QLatin1Char('*'), QLatin1Char('/')})
            if (sqlFunc.contains(op))
                sp->FieldType = QLatin1Char('F');
    } else if (!field) {
        sp = std::make_unique<TReportSpalte>(cell(drTitle), QString(), QString(), QString(), cell(drXPos), line, width,
                                             alignF, alignT, posTitel, cell(drFormat), grp);
    } else {
        sp = std::make_unique<TReportSpalte>(cell(drTitle), fieldPart, field->FieldName, QString(), cell(drXPos), line,
                                             width, alignF, alignT, posTitel, cell(drFormat), grp);
        sp->FieldType = tbwork.GetFieldTyp(table, field->FieldName);
        sp->TableName = designMasterTable(table, fieldPart);
    }
    sp->Subtitle = cell(drSubtitle);
    sp->SetRahmentyp(cell(drFrame).toInt());
    sp->ShowDetails = details;
    return sp;
}

bool IsFilterableColumn(const TReportSpalte& column)
{
    return !column.isReportFunctionField() && !column.Field.startsWith(QLatin1String("RECNR")) &&
           !column.Field.contains(QLatin1Char('[')) && !column.SqlFunc.contains(QLatin1Char('['));
}
