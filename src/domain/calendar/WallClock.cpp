#include "WallClock.h"

#include <QTime>

TWallClockTime WallClockTime(const QDate& day, int minutes)
{
    TWallClockTime r;
    if (!day.isValid()) {
        r.exists = false;
        return r;
    }
    const int days = minutes >= 0 ? minutes / 1440 : -((-minutes + 1439) / 1440);
    const int ofDay = minutes - days * 1440;
    const QDate date = day.addDays(days);
    const QTime time(ofDay / 60, ofDay % 60);
    const QDateTime at(date, time);
    // Qt marks a skipped time invalid or moves it; either way it does not show what was typed
    if (at.isValid() && at.date() == date && at.time() == time) {
        r.at = at;
        return r;
    }
    r.exists = false;
    // the offset in force before the skip: that of the last minute of the clock that exists
    for (int back = 1; back <= 2 * 1440; ++back) {
        const QDateTime before = QDateTime(date, QTime(0, 0), Qt::UTC).addSecs(qint64(ofDay - back) * 60);
        const QDateTime local(before.date(), before.time());
        if (local.isValid() && local.date() == before.date() && local.time() == before.time()) {
            r.at = QDateTime(date, time, Qt::UTC).addSecs(-local.offsetFromUtc()).toLocalTime();
            break;
        }
    }
    return r;
}

int WallClockMinutes(const QDate& day, const QDateTime& at)
{
    const QTime t = at.time();
    return int(day.daysTo(at.date())) * 1440 + t.hour() * 60 + t.minute();
}

double WallClockHours(const QDateTime& start, const QDateTime& end)
{
    if (!start.isValid() || !end.isValid())
        return 0;
    const QDate day = start.date();
    return (WallClockMinutes(day, end) - WallClockMinutes(day, start)) / 60.0;
}
