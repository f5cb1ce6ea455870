/*
 * Fills a group level from the chosen field and its texts, the texts being taken over even without
 * a field.
 */
#include "ReportBenutzerGruppe.h"

#include "MemTable.h"

void TReportBenutzerGruppe::SetParams(const TMemField* field, bool summ, const QString& titelStr,
                                      const QString& summStr, double pos, const QString& sqlFunc)
{
    Summierung = summ;
    TitelStr = titelStr;
    SummStr = summStr;
    PosText = pos;
    if (!field) {
        DataField.clear();
        DisplayName.clear();
        DisplayFormat.clear();
        return;
    }
    Expression = field->FieldName;
    DataField = field->FieldName;
    DisplayName = field->DisplayName();
    SqlFunc = sqlFunc;
    const TFieldKind kind = field->Kind();
    // Other field kinds get an empty format, so that none lingers from a field chosen earlier.
    DisplayFormat = kind == TFieldKind::fkDateTime || kind == TFieldKind::fkFloat ? field->DisplayFormat : QString();
}
