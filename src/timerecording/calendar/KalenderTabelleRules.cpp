#include "KalenderTabelleRules.h"

#include "SqlDialect.h"
#include "SqlExec.h"

#include <QSqlQuery>

int TabelleCheckBeforePost(const TTabellePostRow& row, const TTabellePostRules& rules)
{
    if (row.prjLocked)
        return 490;
    if (row.prjNr.trimmed().isEmpty())
        return 451;
    if (rules.pflichtTeilleist && row.teilleist.trimmed().isEmpty())
        return 454;
    if (rules.pflichtVorgang && row.vorgNr.trimmed().isEmpty())
        return 449;
    if (rules.pflichtTaetig && row.bezeich.trimmed().isEmpty())
        return 455;
    if (rules.pflichtBemerk && row.bemerk.trimmed().isEmpty())
        return 456;
    if (row.kuerzel.trimmed().isEmpty())
        return 472;
    if (!row.datum.isValid())
        return 473;
    if (row.anzahl <= 0.0001)
        return 474;
    if (rules.prjRechteFilter && !row.prjInRechte)
        return 5308;
    return 0;
}

bool CheckOverlapDB(const QSqlDatabase& db, int id, const QString& nr, double hours, double zeitHours, const QDate& datum,
                    bool checkOverlap)
{
    if (!checkOverlap || zeitHours == 0)
        return false;
    SqlBinds binds{{QStringLiteral(":von"), QDateTime(datum, QTime(0, 0))},
                   {QStringLiteral(":bis"), QDateTime(datum.addDays(1), QTime(0, 0))},
                   {QStringLiteral(":nr"), nr}};
    QString sql = QStringLiteral("SELECT DATUM, ANZAHL FROM Zeiten WHERE DATUM >= :von AND DATUM < :bis AND NR = :nr");
    if (id > 0) {
        sql += QStringLiteral(" AND ID <> :id");
        binds.append({QStringLiteral(":id"), id});
    }
    const double s = zeitHours + 1.0 / 60;
    const double e = s + hours - 2.0 / 60;
    QSqlQuery q = ExecQuery(db, sql, binds);
    while (q.next()) {
        const QTime t = SqlDialect::toDateTime(q.value(0)).time();
        const double a = t.msecsSinceStartOfDay() / 3600000.0;
        const double b = a + q.value(1).toDouble();
        if ((s < a && a < e) || (s > a && s < b))
            return true;
    }
    return false;
}
