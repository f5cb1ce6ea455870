#pragma once

#include "DataWindowRules.h"

#include <QList>
#include <QString>

// One cell of the filter bar: the grid column's field, its type letter ("S" text and memo,
// "F" floating-point number, "D" date, "B" Boolean, a blank for the rest, integers included),
// the typed text and the operator chosen last from the menu (0: none).
struct TFilterBarCell {
    QString FieldName;  // SQL name; empty: the column has no field
    QString DisplayName;
    QChar Typ = QLatin1Char(' ');
    QString Text;
    int Tag = 0;
};

// The conditions of the filter bar, without widgets. Every value is parsed by its field's type
// and bound; a value that cannot be read adds no condition. Text compares upper-cased on both
// sides; a text cell without a sign is a contain pattern (or a begin pattern after "beginnt
// mit"), also when its sign was edited away. Whole-day dates are half-open ranges.
class TFilterBarConditions {
public:
    enum Tag { tagEq = 1, tagLt, tagGt, tagLe, tagGe, tagNe, tagBeginntMit, tagEnthaelt, tagIstLeer };

    TFilterBarConditions();

    bool DatumGanztag = false;
    QString BindPrefix = QStringLiteral("fbar");
    QString cIstLeer;   // language text 1027, the cell text of the empty test
    QString BoolPair;   // language texts 50 and 51, "Ja;Nein"

    // ">=", "<=", "<>", then "=", ">", "<" at the start give the sign; the rest is the value.
    static void SplitCell(const QString& text, QString& sign, QString& value);

    // The condition of all cells joined by " and ", the readable text joined by " und ".
    TSqlCondition Build(const QList<TFilterBarCell>& cells, QString* display = nullptr) const;

private:
    bool buildOne(const TFilterBarCell& cell, int& counter, QString& sql, SqlBinds& binds, QString& display) const;
};
