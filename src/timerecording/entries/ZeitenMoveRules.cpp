/*
 * Turns planner rows into entry times as fractions of a day, and reads what the planner needs for
 * full-day absences: a day's target hours and the special projects. The time rules are plain
 * arithmetic: row times minutes per row, divided by the 1440 minutes of a day, so row 16 at 30
 * minutes gives 480 / 1440, which is 8:00. The queries only read.
 */
#include "ZeitenMoveRules.h"

#include "SollIst.h"
#include "SqlDialect.h"
#include "SqlExec.h"

#include <QSqlQuery>

TItemTimes MovedTimes(int toBegin, int unit, const TItemTimes& before)
{
    const double start = toBegin * unit / 1440.0;
    return {start, start + (before.end - before.start)};
}

TItemTimes SizedTimes(int toBegin, int toEnd, int unit) { return {toBegin * unit / 1440.0, toEnd * unit / 1440.0}; }

TItemTimes PasteTimes(int begin, int end, int unit, const TItemTimes& copied)
{
    const double start = begin * unit / 1440.0;
    if (end - begin > 1)
        return {start, end * unit / 1440.0};
    return {start, start + (copied.end - copied.start)};
}

TFullDaySpan FullDaySpan(double calStart, double sollStd)
{
    TFullDaySpan span;
    if (sollStd <= 0.1) {
        span.text = 482;
        return span;
    }
    // A start at 8 with 8 target hours gives 8/24 to 16/24, so 8:00 to 16:00.
    span.times = {calStart / 24.0, (sollStd + calStart) / 24.0};
    return span;
}

TDaySollStd DaySollStd(const QSqlDatabase& db, const QString& kuerzel, const QDate& day)
{
    TDaySollStd result;
    QSqlQuery q = ExecQuery(db, QStringLiteral("SELECT NR, Region, EintrDat, AustrDat FROM Kostenstellen WHERE Kuerzel = :k ORDER BY ID"),
                            {{QStringLiteral(":k"), kuerzel}});
    if (!q.next())
        return result;
    result.found = true;
    const QString nr = q.value(0).toString();
    const QString region = q.value(1).toString();
    const QDate eintr = SqlDialect::toDateTime(q.value(2)).date();
    const QDate austr = SqlDialect::toDateTime(q.value(3)).date();
    q.finish();
    // The entry and leaving days themselves still count as employed, and a missing date sets no
    // limit. Outside the employment found stays true with 0 hours, unlike an unknown short name.
    if ((eintr.isValid() && day < eintr) || (austr.isValid() && day > austr))
        return result;
    TSollStdBerechnung calc(db);
    calc.SetHolidays(region);
    result.hours = calc.SollStdTag(day, *calc.LoadWochenStd(nr));
    return result;
}

QList<QPair<QString, QString>> SonderProjekte(const QSqlDatabase& db, int code)
{
    QList<QPair<QString, QString>> rows;
    QSqlQuery q = ExecQuery(db, QStringLiteral("SELECT PROJ_NR, PROJ_BESCH FROM Projekte WHERE Sonder = :s ORDER BY PROJ_NR"),
                            {{QStringLiteral(":s"), code}});
    while (q.next())
        rows.append({q.value(0).toString(), q.value(1).toString()});
    return rows;
}
