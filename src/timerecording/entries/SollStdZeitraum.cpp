/*
 * Looks up one employee by short name and lets the passed calculator sum the target hours of the
 * range.
 */
#include "SollStdZeitraum.h"

#include "ConnectionFactory.h"
#include "SollIst.h"
#include "SqlDialect.h"
#include "SqlExec.h"

#include <QSqlQuery>

double GetSollStdZeitraum(TSollStdBerechnung& calc, const QString& kuerzel, const QDate& first, const QDate& last)
{
    QSqlQuery q = ExecQuery(DatabaseConnection(),
                            QStringLiteral("SELECT NR, Region, EintrDat, AustrDat FROM Kostenstellen WHERE Kuerzel = :k"),
                            {{QStringLiteral(":k"), kuerzel}});
    if (!q.next())
        return 0;
    const QString nr = q.value(0).toString();
    const QString region = q.value(1).toString();
    const QDate eintr = SqlDialect::toDateTime(q.value(2)).date();
    const QDate austr = SqlDialect::toDateTime(q.value(3)).date();
    q.finish();
    // The region's holidays must be set before the hours are computed; when that fails, 0 is
    // returned without computing, the same value as for an unknown short name.
    if (!calc.SetHolidays(region))
        return 0;
    return calc.GetSollStundenBereich(first, last, eintr, austr, nr);
}
