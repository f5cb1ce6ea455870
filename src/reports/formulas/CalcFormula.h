#pragma once

#include "VroTypes.h"

#include <QChar>
#include <QString>
#include <QStringList>

// The parts of a calculated field's formula that the editor shows in its controls. Field names
// are "table.field" in the form the formula uses (stored or shown); Tabelle is the detail
// table of kinds 2 and 4.
struct TCalcFormulaParts {
    TCalcFieldTyp Typ = cftField;
    QString Funktion;  // "SUM", "MIN", "MAX" (a stored local formula may also say "AVG")
    QString Tabelle;
    QString WertFeld;
    QString HauptFeld;   // the main-data link field
    QString DetailFeld;  // the detail table's link field
    QString Filter;
    bool SubProj = false;      // sub-projects linked
    bool Fortlaufend = false;  // kind 3: counting over the whole report instead of per group
};

// The formula of the parts; kind 1 (composed by hand) and kinds 2 and 4 without a detail table
// give an empty text.
QString ComposeCalcFormula(const TCalcFormulaParts& parts);
// A stored formula split into its parts; kind 1 for any text of no other kind.
TCalcFormulaParts ReadCalcFormula(const QString& formula);
// Why a function definition (kinds 2 and 4) is incomplete: language text 7100 no table, 7101
// no value field, 7102 no main link field, 7103 no detail link field; 0 when complete.
int CalcFormulaError(const TCalcFormulaParts& parts);
// Why a calculated field's name cannot be a column name: 3001 empty, 3002 a blank, 3003 a
// point, 3006 a percent sign (first failing check); 0 when it can.
int CheckCalcFieldName(const QString& name);
// Another column of the report as a formula refers to it; "[{name}]" when the name is also
// one of the database field entries.
QString CalcColumnReference(const QString& name, const QStringList& databaseFields);

// The function wizard: its groups (language texts 3019 to 3024) for a field's type letter, and
// the expressions it writes for a field display name.
QList<int> WizardGroups(QChar typ);
QString WizardText(const QString& function, const QString& field);  // "UPPER", "LOWER", "MIN", ...
QString WizardSubstring(const QString& field, int from, int count);
QString WizardExtract(const QString& part, const QString& field);  // "YEAR", "MONTH", "WEEK", "DAY"
QString WizardCast(const QString& field, bool time);
// Rounding to 1/n (n 1, 2 or 4); with keepMinimum values below 1/n become 1/n.
QString WizardRound(const QString& field, int n, bool keepMinimum);
