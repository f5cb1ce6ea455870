/*
 * Turns a stored date value into a calendar day and a second of that day. StoredStamp tries the
 * fixed-position text reader on strings first, and leaves other types and texts that do not fit to
 * the dialect.
 */
#include "StoredDate.h"

#include "SqlDialect.h"

#include <QDateTime>

namespace {

// The number of count digits from, -1 when one of them is no digit.
int digits(QStringView text, qsizetype from, int count)
{
    // from + count must lie within the text; the size test in ParseStoredDateText sees to that.
    int value = 0;
    for (qsizetype i = from; i < from + count; ++i) {
        const char16_t c = text.at(i).unicode();
        if (c < u'0' || c > u'9')
            return -1;
        value = value * 10 + (c - u'0');
    }
    return value;
}

}  // namespace

std::optional<TStoredStamp> ParseStoredDateText(QStringView text)
{
    if (text.size() < 16 || text.at(4) != u'-' || text.at(7) != u'-' || (text.at(10) != u' ' && text.at(10) != u'T')
        || text.at(13) != u':')
        return std::nullopt;
    const int year = digits(text, 0, 4), month = digits(text, 5, 2), day = digits(text, 8, 2);
    const int hour = digits(text, 11, 2), minute = digits(text, 14, 2);
    // A lone seconds digit is ignored: "2024-03-05 14:30:7" has 18 characters, so it reads as
    // 14:30:00.
    const int second = text.size() >= 19 && text.at(16) == u':' ? digits(text, 17, 2) : 0;
    if (year < 0 || month < 0 || day < 0 || hour < 0 || hour >= 24 || minute < 0 || minute >= 60 || second < 0
        || second >= 60)
        return std::nullopt;
    const QDate date(year, month, day);
    if (!date.isValid())
        return std::nullopt;
    // 14:30:15 becomes 50400 + 1800 + 15 = 52215.
    return TStoredStamp{date, hour * 3600 + minute * 60 + second};
}

TStoredStamp StoredStamp(const QVariant& value)
{
    if (value.isNull())
        return {};
    if (value.typeId() == QMetaType::QString)
        if (const std::optional<TStoredStamp> stamp = ParseStoredDateText(value.toString()))
            return *stamp;
    const QDateTime dt = SqlDialect::toDateTime(value);
    if (!dt.isValid())
        return {};
    const QTime t = dt.time();
    return {dt.date(), t.hour() * 3600 + t.minute() * 60 + t.second()};
}
