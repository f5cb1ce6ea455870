#pragma once

#include <QChar>
#include <QString>

struct TMemField;

// One group level (1 to 4) of a user-defined report, or its grand total: the field it breaks
// on and the texts of its title and sum lines.
class TReportBenutzerGruppe final {
public:
    QString Expression;     // field the group breaks on; empty: level not used
    QString SqlFunc;        // SQL expression of a computed group field
    QString DataField;      // the query field (equals Expression)
    QString DisplayFormat;  // of a date or number group field, else empty
    QString DisplayName;
    QChar FieldTyp;         // type letter of the group field
    bool Summierung = false;  // print the sum band (for the total: the grand-total band)
    QString TitelStr;       // title text; "{column}" stands for a column's value
    QString SummStr;        // sum-line text with the same placeholders
    double PosText = 0;     // mm, left edge of the title and sum texts

    // Takes the texts; with a field also its name, display name, SQL and (date-time and float
    // fields only) display format. Without one the field's names and format are emptied and
    // Expression stays as it was.
    void SetParams(const TMemField* field, bool summ, const QString& titelStr, const QString& summStr, double pos,
                   const QString& sqlFunc);
};
