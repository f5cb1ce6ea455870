#pragma once

#include <QDate>
#include <QString>

// Clock times as the calendar's tests type them, and the two days of 2026 on which a German
// office's clock changes.
inline const QDate kSpring(2026, 3, 29);   // a Sunday; 02:00-03:00 does not exist
inline const QDate kAutumn(2026, 10, 25);  // a Sunday; 02:00-03:00 twice

// "hh:mm" as minutes from the day's midnight on the clock; 24:00 and later are on the next day.
inline int clockMinutes(const QString& hhmm)
{
    return hhmm.left(2).toInt() * 60 + hhmm.mid(3, 2).toInt();
}

// "hh:mm" as the fraction of a day the entry records keep.
inline double clockFraction(const char* hhmm)
{
    return clockMinutes(QString::fromLatin1(hhmm)) / 1440.0;
}
