#pragma once

#include <QDate>
#include <QStringView>
#include <QVariant>

#include <optional>

// A stored date-time as day and second of the day. SQLite hands back text; it is read digit by
// digit, since a local QDateTime costs a time-zone lookup per value, which took longer than all
// the rest of a row. PostgreSQL's values and other texts go through the dialect.
struct TStoredStamp {
    QDate day;              // invalid: no date
    int secondOfDay = 0;

    bool isValid() const { return day.isValid(); }
    int minuteOfDay() const { return secondOfDay / 60; }
};

// "yyyy-MM-dd HH:mm", with 'T' or ' ' between date and time and optional ":ss"; what follows
// (fractions, a zone) is ignored. None for any other text or an impossible date or time.
std::optional<TStoredStamp> ParseStoredDateText(QStringView text);
// Any value of a date column; invalid for null and for a value that is no date.
TStoredStamp StoredStamp(const QVariant& value);
