#pragma once

#include <QDate>
#include <QDateTime>

// Times of day as the user reads them off the clock. An entry typed 08:00-10:00 is stored as
// 08:00 and 10:00 on its day, also on the days the clock is put forward or back; midnight plus
// elapsed seconds would be an hour off there. Minutes count from the day's midnight on the
// clock; 1440 and above fall on the following days (an end at 24:00 is the next midnight).
struct TWallClockTime {
    // The local date-time that shows that day and time. For a time the clock skips, the moment
    // as far past the skipped span's start as the time is (02:30 is 03:30 when 02:00-03:00 is
    // skipped), so that arithmetic goes on; such a time is not stored as typed.
    QDateTime at;
    bool exists = true;  // false: the clock skips that time on that day, or no valid day
};

TWallClockTime WallClockTime(const QDate& day, int minutes);
inline TWallClockTime WallClockTime(const QDate& day, const QTime& time)
{
    return WallClockTime(day, time.hour() * 60 + time.minute());
}
// Back: a stored date-time as minutes of the clock from day's midnight (negative before it).
int WallClockMinutes(const QDate& day, const QDateTime& at);
// Hours between two clock times of one entry: end minus start on the clock, whatever the
// clock did in between; 0 when either is invalid.
double WallClockHours(const QDateTime& start, const QDateTime& end);
