#pragma once

#include <QDate>
#include <QString>

class TSollStdBerechnung;

// The target hours of the employee with that short name from first to last (both included),
// by the holidays of the employee's region and his entry and leaving dates; 0 for an unknown
// short name or a region the calculator has no holidays for.
double GetSollStdZeitraum(TSollStdBerechnung& calc, const QString& kuerzel, const QDate& first, const QDate& last);
