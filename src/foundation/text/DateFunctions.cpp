/*
 * Converts dates and times between Qt values and day numbers, month texts, locale text, ISO text
 * and the date literals of SQL statements. The locale functions read formatSettings() at the time
 * of the call, so the same text can be read differently once the settings change. DecodeDateStr
 * and formatDate are the two ends of the locale path; NormalizeDateStr chains them, and
 * ConvertSqlDates uses both to rewrite whole statements. Two-digit years go through ExpandYear,
 * except in the functions that take the year as written. Formatting an invalid date gives an empty
 * string, while text that must be a date and is not one raises ConvertError.
 */
#include "DateFunctions.h"

#include "FormatSettings.h"
#include "TextFunctions.h"

#include <QRegularExpression>
#include <algorithm>
#include <cmath>

namespace {

// Day 0 of the numbering, so 1900-01-01 is day 2 and earlier dates are negative.
const QDate kDayZero(1899, 12, 30);

[[noreturn]] void throwInvalidDate(const QString& text)
{
    throw ConvertError(QStringLiteral("'%1' is not a valid date").arg(text));
}

[[noreturn]] void throwInvalidTime(const QString& text)
{
    throw ConvertError(QStringLiteral("'%1' is not a valid time").arg(text));
}

QString twoDigits(int value) { return IntToStrPad(value, 2, QLatin1Char('0')); }

// A quote inside the text must be doubled, otherwise Qt would end the literal there and read the
// rest as format letters: o'clock becomes 'o''clock'.
QString quotedFormatText(QString text)
{
    text.replace(QLatin1Char('\''), QLatin1String("''"));
    return QLatin1Char('\'') + text + QLatin1Char('\'');
}

// Qt writes English names for "ddd"/"MMM"; the names of the format settings go in as quoted
// literals instead.
QString formatDate(const QDate& date, const QString& format)
{
    if (!date.isValid())
        return QString();
    const FormatSettings& fs = formatSettings();
    QString qtFormat;
    for (qsizetype i = 0; i < format.size();) {
        const QChar c = format.at(i);
        // Quoted parts are copied with their quotes, so a "d" or "M" inside them is not taken for
        // a name. An unclosed quote takes the rest of the format.
        if (c == QLatin1Char('\'')) {
            const qsizetype close = format.indexOf(QLatin1Char('\''), i + 1);
            const qsizetype next = close < 0 ? format.size() : close + 1;
            qtFormat += format.mid(i, next - i);
            i = next;
            continue;
        }
        qsizetype n = 1;
        while (i + n < format.size() && format.at(i + n) == c)
            ++n;
        if ((c == QLatin1Char('d') || c == QLatin1Char('M')) && n >= 3) {
            const bool isLong = n >= 4;
            // Qt counts Monday as 1 and Sunday as 7, the settings count from Sunday: 7 % 7 + 1 =
            // 1, and Monday gives 2.
            const int dayIndex = date.dayOfWeek() % 7 + 1;  // 1 = Sunday
            const QString name =
                c == QLatin1Char('d')
                    ? (isLong ? fs.longDayName(dayIndex) : fs.shortDayName(dayIndex))
                    : (isLong ? fs.longMonthName(date.month()) : fs.shortMonthName(date.month()));
            qtFormat += quotedFormatText(name);
            // A name uses up at most four letters. A longer run is continued in the next round:
            // "ddddd" gives the long day name and then a plain "d".
            n = isLong ? 4 : 3;
        } else {
            qtFormat += format.mid(i, n);
        }
        i += n;
    }
    return date.toString(qtFormat);
}

// Both "M" and "m" count as month letters, so the patterns work with the Qt spelling and with the
// lower-case one from GetShortDateFmt.
bool isDateLetter(QChar c)
{
    return c == QLatin1Char('M') || c == QLatin1Char('d') || c == QLatin1Char('m') ||
           c == QLatin1Char('y');
}

// The lookahead leaves the quote in place while the blanks before it go with the keyword:
// TIMESTAMP '05.03.2024' becomes '05.03.2024'.
QString stripTimestampKeyword(const QString& text)
{
    // Only the keyword of a literal goes; identifiers holding the word and
    // "CAST(... AS TIMESTAMP)" stay intact.
    static const QRegularExpression keyword(QStringLiteral("\\bTIMESTAMP\\s*(?=['\"])"),
                                            QRegularExpression::CaseInsensitiveOption);
    QString result = text;
    result.remove(keyword);
    return result;
}

}  // namespace

// ---- day numbers

int DateToDayNumber(const QDate& date)
{
    // 0 stands for "no date", and DayNumberToDate turns it back into a null date. Day zero itself
    // therefore does not survive the round trip.
    return date.isValid() ? int(kDayZero.daysTo(date)) : 0;
}

QDate DayNumberToDate(int dayNumber)
{
    return dayNumber == 0 ? QDate() : kDayZero.addDays(dayNumber);
}

// The whole part counts days and the fraction is the time of day. For dates before day zero the
// fraction is subtracted, so 06:00 on 1899-12-29 is -1.25, not -0.75. DayNumberToDateTime relies
// on exactly this form.
double DateTimeToDayNumber(const QDateTime& dateTime)
{
    if (!dateTime.isValid())
        return 0.0;
    const int days = DateToDayNumber(dateTime.date());
    const double fraction = dateTime.time().msecsSinceStartOfDay() / 86400000.0;
    // The fraction is the time of day on both sides of day zero.
    return days < 0 ? days - fraction : days + fraction;
}

QDateTime DayNumberToDateTime(double dayNumber)
{
    if (dayNumber == 0.0 || !std::isfinite(dayNumber))
        return QDateTime();
    // Truncating towards zero, not flooring, matches the writing side: -1.25 splits into day -1
    // and 0.25, which is 06:00.
    const double days = std::trunc(dayNumber);
    // Rounding is needed because most times have no exact binary fraction; cutting off could lose
    // a millisecond. A fraction that rounds up to a full day is carried into the next date by
    // addMSecs.
    const int msecs = int(std::llround(std::fabs(dayNumber - days) * 86400000.0));
    QDateTime result(kDayZero.addDays(qint64(days)), QTime(0, 0));
    return result.addMSecs(msecs);
}

// ---- month keys

QString DateToMonthKey(const QDate& date)
{
    if (!date.isValid())
        return QString();
    // Year and month without a separator, March 2024 being "202403". readMonthText takes the parts
    // from fixed places, so the key reads back only with a four-digit year.
    return QString::number(date.year()) + twoDigits(date.month());
}

// A short year is expanded first, so month 3 and year 24 give "202403". The month is not checked
// here; IsValidMonthStr does that for the finished key.
QString EncodeMonthKey(int month, int year)
{
    return QString::number(ExpandYear(year)) + twoDigits(month);
}

namespace {

struct MonthText {
    int month = 0;
    int year = 0;
    // Cleared when a text with "/" does not have exactly one separator left. Only IsValidMonthStr
    // looks at it.
    bool wellFormed = true;
};

// What StrToIntSafe reads digits from (it gives 0 for no digits, too).
bool startsWithNumber(QString text)
{
    TrimSpaces(text);
    if (text.startsWith(QLatin1Char('-')) || text.startsWith(QLatin1Char('+')))
        text.remove(0, 1);
    return !text.isEmpty() && text.at(0) >= QLatin1Char('0') && text.at(0) <= QLatin1Char('9');
}

// The common reading of month texts and month keys. A four-digit year after the "/" is
// read whole ("03/2024", "3/2024").
MonthText readMonthText(const QString& input)
{
    QString text = input;
    text.replace(QLatin1Char('.'), QLatin1Char('/'));
    MonthText r;
    // Without a separator the text is a month key: four places for the year, two for the month.
    // Dots were turned into slashes before, so "03.2024" does not end up here.
    if (!text.contains(QLatin1Char('/'))) {
        r.year = StrToIntSafe(text.mid(0, 4));
        r.month = StrToIntSafe(text.mid(4, 2));
        return r;
    }
    // One leading separator is dropped before counting and cutting, because the places used below
    // start at the month.
    if (text.startsWith(QLatin1Char('/')))
        text.remove(0, 1);
    r.wellFormed = text.count(QLatin1Char('/')) == 1;
    r.month = StrToIntSafe(text.mid(0, 2));
    const QString afterSlash = text.mid(text.indexOf(QLatin1Char('/')) + 1);
    qsizetype digits = 0;
    while (digits < afterSlash.size() && afterSlash.at(digits) >= QLatin1Char('0') &&
           afterSlash.at(digits) <= QLatin1Char('9'))
        ++digits;
    // Exactly four digits are needed here. With "03/24" only two are counted, and the year comes
    // from the fixed places below as 24, expanded to 2024.
    if (digits == 4) {
        r.year = afterSlash.left(4).toInt();
        return r;
    }
    // Otherwise the year is at fixed places 4-5, so "3/24" is read as 2004. A missing year
    // stays 0 ("03/" is no month) instead of expanding to 2000.
    const QString yearText = text.mid(3, 2);
    r.year = startsWithNumber(yearText) ? ExpandYear(StrToIntSafe(yearText)) : 0;
    return r;
}

}  // namespace

// A month or year of 0 counts as "nothing entered" and gives a null date, whereas an impossible
// month such as "13/2024" throws. Extra separators are tolerated: "03/20/24" gives March 2020,
// though IsValidMonthStr refuses it. The result is the first of the month.
QDate MonthStrToDate(const QString& text)
{
    const MonthText m = readMonthText(text);
    if (m.year == 0 || m.month == 0)
        return QDate();
    const QDate date(m.year, m.month, 1);
    if (!date.isValid())
        throwInvalidDate(text);
    return date;
}

// Stricter than MonthStrToDate and without exceptions, so it can be asked before converting.
bool IsValidMonthStr(const QString& text)
{
    const MonthText m = readMonthText(text);
    return m.wellFormed && m.month >= 1 && m.month <= 12 && m.year > 1900;
}

QString DateToMMYY(const QDate& date)
{
    if (!date.isValid())
        return QString();
    // The century is lost here. MonthStrToDate restores it through ExpandYear, so only months from
    // 1940 to 2039 come back unchanged.
    return twoDigits(date.month()) + QLatin1Char('/') + twoDigits(date.year() % 100);
}

QString GetMonthName(const QDate& date, bool withYear)
{
    if (!date.isValid())
        return QString();
    // The language texts put their month names into the format settings when loaded.
    QString name = formatSettings().longMonthName(date.month());
    if (withYear)
        name += QLatin1Char(' ') + IntToStrPad(date.year(), 4, QLatin1Char('0'));
    return name;
}

QDate FirstOfMonth(const QDate& date)
{
    return date.isValid() ? QDate(date.year(), date.month(), 1) : QDate();
}

// Keeps the day where possible; addMonths falls back to the last day of a shorter month, so
// January 31 becomes February 28 or 29.
QDate NextMonth(const QDate& date) { return date.isValid() ? date.addMonths(1) : QDate(); }

// Counts calendar months and ignores the day: January 31 to February 1 is 1. The result is
// negative when the second date lies in an earlier month.
int MonthDiff(const QDate& first, const QDate& second)
{
    return (second.year() * 12 + second.month()) - (first.year() * 12 + first.month());
}

// The two-digit window runs from 1940 to 2039: 39 becomes 2039, 40 becomes 1940. Years from 100 on
// stay as they are, and negative ones count back from 2000, so -1 is 1999.
int ExpandYear(int year)
{
    if (year < 0)
        return year + 2000;
    if (year < 40)
        return year + 2000;
    if (year < 100)
        return year + 1900;
    return year;
}

// ---- locale dates

QString DateToStrLocal(const QDate& date)
{
    return formatDate(date, formatSettings().shortDateFormat);
}

// Either returns a valid date or throws; empty text throws as well. With the format dd.MM.yyyy,
// "5.3.24", "5.3." and "05.03.2024" are accepted.
QDate DecodeDateStr(const QString& text)
{
    // Typed dates are read leniently: one or two digits for day and month, two or four for
    // the year, the year may be left out (current year); the order follows the format.
    const FormatSettings& fs = formatSettings();
    const QString t = text.trimmed();
    QList<int> numbers;
    QList<qsizetype> digitCounts;
    qsizetype i = 0;
    while (i < t.size() && numbers.size() < 3) {
        qsizetype start = i;
        // isDigit also accepts digits of other scripts, hence the additional limit to ASCII.
        while (i < t.size() && t.at(i).isDigit() && t.at(i).unicode() < 128)
            ++i;
        // Catches an empty field, as in "5..24", and keeps the numbers short enough for toInt.
        if (i == start || i - start > 4)
            throwInvalidDate(text);
        numbers.append(t.mid(start, i - start).toInt());
        digitCounts.append(i - start);
        if (i < t.size()) {
            if (t.at(i) != fs.dateSeparator)
                throwInvalidDate(text);
            ++i;
        }
    }
    const bool trailingSeparator = !t.isEmpty() && t.endsWith(fs.dateSeparator);
    // A closing separator is allowed only when the year was left out: "5.3." passes, "5.3.2024."
    // does not. Text remaining after the third number is refused too.
    if (i < t.size() || numbers.size() < 2 || (trailingSeparator && numbers.size() == 3))
        throwInvalidDate(text);

    // Order of day, month and year in the format.
    const QString& f = fs.shortDateFormat;
    struct Field {
        QChar letter;
        qsizetype index;
    };
    QList<Field> order{{QLatin1Char('d'), f.indexOf(QLatin1Char('d'))},
                       {QLatin1Char('M'), f.indexOf(QLatin1Char('M'))},
                       {QLatin1Char('y'), f.indexOf(QLatin1Char('y'))}};
    // A format that lacks one of the three letters says nothing usable about the order, so day,
    // month, year is assumed.
    if (order[0].index < 0 || order[1].index < 0 || order[2].index < 0)
        order = {{QLatin1Char('d'), 0}, {QLatin1Char('M'), 1}, {QLatin1Char('y'), 2}};
    std::sort(order.begin(), order.end(),
              [](const Field& a, const Field& b) { return a.index < b.index; });
    // With two numbers the year drops out but the other two keep their order: under yyyy-MM-dd,
    // "3-5" is March 5. This also keeps the order list as long as the number list, which the loop
    // below depends on.
    if (numbers.size() == 2)
        order.removeIf([](const Field& x) { return x.letter == QLatin1Char('y'); });

    int year = QDate::currentDate().year();
    int month = 0;
    int day = 0;
    for (qsizetype k = 0; k < order.size(); ++k) {
        const int v = numbers.at(k);
        if (order.at(k).letter == QLatin1Char('d'))
            day = v;
        else if (order.at(k).letter == QLatin1Char('M'))
            month = v;
        else
            year = digitCounts.at(k) <= 2 ? ExpandYear(v) : v;
    }
    const QDate date(year, month, day);
    if (!date.isValid())
        throwInvalidDate(text);
    return date;
}

// Splits at the first two hyphens and does not check the result as a date. Parts that are absent
// keep the defaults of DateParts, so "24-3" sets year 2024 and month 3 and leaves the day alone.
DateParts DecodeIsoDateParts(const QString& text)
{
    DateParts p;
    const qsizetype first = text.indexOf(QLatin1Char('-'));
    const qsizetype second = first < 0 ? -1 : text.indexOf(QLatin1Char('-'), first + 1);
    if (first < 0) {
        p.year = StrToIntSafe(text);
    } else {
        p.year = StrToIntSafe(text.left(first));
        if (second < 0) {
            p.month = StrToIntSafe(text.mid(first + 1));
        } else {
            p.month = StrToIntSafe(text.mid(first + 1, second - first - 1));
            p.day = StrToIntSafe(text.mid(second + 1));
        }
    }
    p.year = ExpandYear(p.year);
    return p;
}

// Takes the year literally, without ExpandYear, so 24 means the year 24.
QString EncodeDateToStr(int year, int month, int day)
{
    const QDate date(year, month, day);
    if (!date.isValid())
        throwInvalidDate(QStringLiteral("%1-%2-%3").arg(year).arg(month).arg(day));
    return DateToStrLocal(date);
}

QString NormalizeDateStr(const QString& text) { return DateToStrLocal(DecodeDateStr(text)); }

QString GetShortDateFmt()
{
    QString f = formatSettings().shortDateFormat;
    // The lower-case month letter is understood by isDateLetter, and QtDateTimeFormat turns it
    // back into "M" when it does not follow an hour.
    return f.replace(QLatin1Char('M'), QLatin1Char('m'));
}

// Translates a format in which "m" can be month or minute into Qt's, where the case decides.
// "dd.mm.yyyy hh:mm" becomes "dd.MM.yyyy HH:mm": the second "mm" follows the hour, the first does
// not. Letters are matched without regard to case.
QString QtDateTimeFormat(const QString& format)
{
    QString out;
    bool afterHour = false;  // an "m" right after an hour (separators between) is minutes
    for (qsizetype i = 0; i < format.size();) {
        const QChar c = format.at(i);
        // Either kind of quote opens a literal, but Qt knows only the single one, so the content
        // is quoted anew. The jump past the literal leaves afterHour untouched, so text between
        // hour and minute does not turn the minutes into a month.
        if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            qsizetype end = format.indexOf(c, i + 1);
            if (end < 0)
                end = format.size();
            out += quotedFormatText(format.mid(i + 1, end - i - 1));
            i = end + 1;
            continue;
        }
        const char16_t l = c.toLower().unicode();
        qsizetype run = 1;
        while (i + run < format.size() && format.at(i + run).toLower() == c.toLower())
            ++run;
        switch (l) {
        case u'm':
            // Three or more letters are a month name even after an hour. Resetting the flag makes
            // a further "m" a month again.
            out += QString(run, afterHour && run <= 2 ? QLatin1Char('m') : QLatin1Char('M'));
            afterHour = false;
            break;
        // "n" is minutes wherever it stands, which is why GetShortTimeFmt uses it.
        case u'n':
            out += QString(qMin<qsizetype>(run, 2), QLatin1Char('m'));
            afterHour = false;
            break;
        case u'h':
            out += QString(qMin<qsizetype>(run, 2), QLatin1Char('H'));
            afterHour = true;
            break;
        case u'd':
        case u'y':
        case u's':
        case u'z':
            out += QString(run, QChar(l));
            afterHour = false;
            break;
        default:
            // Separators keep "after an hour"; other letters are text, not Qt format letters.
            if (c.isLetter()) {
                out += quotedFormatText(format.mid(i, run));
                afterHour = false;
            } else {
                out += format.mid(i, run);
            }
            break;
        }
        i += run;
    }
    return out;
}

QString GetShortTimeFmt()
{
    QString f = formatSettings().shortTimeFormat;
    return f.replace(QLatin1Char('m'), QLatin1Char('n'));
}

QString GetTimeEditMask()
{
    // Qt marks the 12-hour clock with "AP"; "AM" is the other spelling of the marker.
    const QString f = formatSettings().shortTimeFormat.toUpper();
    if (f.contains(QLatin1String("AM")) || f.contains(QLatin1String("AP")))
        return QStringLiteral("!90:00 LL;1;_");
    return QStringLiteral("!90:00;1;_");
}

// Text already longer than the wanted length is returned whole, not cut, and a negative length
// counts as 0.
QString PadLeftStr(const QString& text, int length, QChar ch)
{
    return text.rightJustified(qMax(length, 0), ch);
}

// ---- ISO dates and times

QString DateToIsoStr(const QDate& date)
{
    if (!date.isValid())
        return QString();
    return IntToStrPad(date.year(), 4, QLatin1Char('0')) + QLatin1Char('-') +
           twoDigits(date.month()) + QLatin1Char('-') + twoDigits(date.day());
}

// Seconds appear only when they are not 0, and milliseconds only together with seconds, so
// 08:30:00.250 is written "08:30". On the 12-hour clock 00:05 becomes "12:05 AM" and 13:05 becomes
// "01:05 PM".
QString TimeToStrExt(bool is24Hour, const QTime& time)
{
    if (!time.isValid())
        return QString();
    int hour = time.hour();
    bool afternoon = false;
    if (!is24Hour) {
        afternoon = hour > 11;
        if (afternoon)
            hour -= 12;
        if (hour == 0)
            hour = 12;
    }
    QString text = twoDigits(hour) + QLatin1Char(':') + twoDigits(time.minute());
    if (time.second() != 0) {
        text += QLatin1Char(':') + twoDigits(time.second());
        if (time.msec() != 0)
            text += QLatin1Char('.') + QString::number(time.msec());
    }
    if (!is24Hour)
        text += afternoon ? QLatin1String(" PM") : QLatin1String(" AM");
    return text;
}

QString DateTimeToIsoStr(bool is24Hour, const QDateTime& dateTime)
{
    if (!dateTime.isValid())
        return QString();
    return DateToIsoStr(dateTime.date()) + QLatin1Char(' ') +
           TimeToStrExt(is24Hour, dateTime.time());
}

// Empty text gives a null date, the counterpart of DateToIsoStr. Otherwise two hyphens are
// required, and the year is taken as written, without ExpandYear.
QDate IsoStrToDate(const QString& text)
{
    if (text.isEmpty())
        return QDate();
    const qsizetype first = text.indexOf(QLatin1Char('-'));
    const qsizetype second = first < 0 ? -1 : text.indexOf(QLatin1Char('-'), first + 1);
    if (second < 0)
        throwInvalidDate(text);
    const QDate date(StrToIntSafe(text.left(first)),
                     StrToIntSafe(text.mid(first + 1, second - first - 1)),
                     StrToIntSafe(text.mid(second + 1)));
    if (!date.isValid())
        throwInvalidDate(text);
    return date;
}

QTime StrToTimeExt(const QString& text)
{
    QString t = text;
    enum { Hours24, Morning, Afternoon } kind = Hours24;
    // The marker may stand anywhere and in either case. It is cut out before the numbers are read.
    if (const qsizetype am = t.indexOf(QLatin1String("AM"), 0, Qt::CaseInsensitive); am >= 0) {
        t.remove(am, 2);
        kind = Morning;
    } else if (const qsizetype pm = t.indexOf(QLatin1String("PM"), 0, Qt::CaseInsensitive);
               pm >= 0) {
        t.remove(pm, 2);
        kind = Afternoon;
    }
    t = t.trimmed();
    const qsizetype colon = t.indexOf(QLatin1Char(':'));
    // At least hour and minute are needed; a bare "8" or an empty text throws.
    if (colon < 0)
        throwInvalidTime(text);
    int hour = StrToIntSafe(t.left(colon));
    int minute = 0;
    int second = 0;
    int msec = 0;
    const QString rest = t.mid(colon + 1);
    const qsizetype colon2 = rest.indexOf(QLatin1Char(':'));
    if (colon2 < 0) {
        minute = StrToIntSafe(rest);
    } else {
        minute = StrToIntSafe(rest.left(colon2));
        const QString secs = rest.mid(colon2 + 1);
        const qsizetype point = secs.indexOf(QLatin1Char('.'));
        second = StrToIntSafe(point < 0 ? secs : secs.left(point));
        if (point >= 0)
            msec = StrToIntSafe(secs.mid(point + 1));
    }
    // Twelve is the special hour of the 12-hour clock: "12:15 AM" is 00:15 and "12:15 PM" stays
    // 12:15, while "1:05 PM" becomes 13:05. "13:00 PM" gives hour 25 and fails the check below.
    if (kind == Morning && hour == 12)
        hour = 0;
    else if (kind == Afternoon && hour != 12)
        hour += 12;
    const QTime time(hour, minute, second, msec);
    if (!time.isValid())
        throwInvalidTime(text);
    return time;
}

// Reads fixed places of a text like "20240305T143000": the date from the first eight characters,
// the time from the tenth on. The ninth character and those after the fifteenth are not looked at,
// and the result is in local time.
QDateTime IcsStrToDateTime(const QString& text)
{
    const QDate date(StrToIntSafe(text.mid(0, 4)), StrToIntSafe(text.mid(4, 2)),
                     StrToIntSafe(text.mid(6, 2)));
    const QTime time(StrToIntSafe(text.mid(9, 2)), StrToIntSafe(text.mid(11, 2)),
                     StrToIntSafe(text.mid(13, 2)));
    if (!date.isValid() || !time.isValid())
        throwInvalidDate(text);
    return QDateTime(date, time);
}

// Minutes are not carried into hours: 65 gives "01:05" and 3600 gives "60:00".
QString SecsToMinSecStr(int seconds)
{
    const int minutes = seconds / 60;
    const QString m = QString::number(minutes);
    return (minutes < 10 ? QLatin1String("0") : QLatin1String("")) + m + QLatin1Char(':') +
           twoDigits(seconds % 60);
}

// Finds the first stretch of text with the form of the format and returns its position counted
// from 1. With "dd.MM.yyyy", "am 05.03.2024" gives 4 and "05.03.2024". Only the form is compared,
// so the digits need not make a real date; no hit gives an empty FoundDate.
FoundDate FindDateInText(const QString& format, const QString& text)
{
    if (format.isEmpty())
        return {};
    QChar separator;
    // The last character that is no date letter serves as the separator. It stays null for a
    // format of letters only, and then just digits can match.
    for (qsizetype i = format.size() - 1; i >= 0; --i) {
        if (!isDateLetter(format.at(i))) {
            separator = format.at(i);
            break;
        }
    }
    qsizetype fp = 0;
    qsizetype start = -1;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        const QChar f = format.at(fp);
        const bool isAsciiDigit = c >= QLatin1Char('0') && c <= QLatin1Char('9');
        const bool match = (isAsciiDigit && isDateLetter(f)) ||
                           (!separator.isNull() && c == separator && f == separator);
        if (!match) {
            start = -1;
            fp = 0;
            continue;
        }
        if (start < 0)
            start = i;
        if (fp == format.size() - 1)
            return {int(start) + 1, text.mid(start, i - start + 1)};
        ++fp;
    }
    return {};
}

namespace {

bool isAsciiDigit(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }

// The text at "at" has the pattern's form: a digit for each date letter, the other
// characters as they are.
bool matchesDatePattern(const QString& pattern, const QString& text, qsizetype at)
{
    // Checked first, so the loop can index the text without leaving it.
    if (at + pattern.size() > text.size())
        return false;
    for (qsizetype k = 0; k < pattern.size(); ++k) {
        const QChar f = pattern.at(k);
        const QChar c = text.at(at + k);
        if (isDateLetter(f) ? !isAsciiDigit(c) : c != f)
            return false;
    }
    return true;
}

// Index of the closing quote of the literal opened at "open" (doubled quotes belong to it),
// or -1 when it is not closed.
qsizetype closingQuote(const QString& text, qsizetype open)
{
    const QChar q = text.at(open);
    for (qsizetype j = open + 1; j < text.size(); ++j) {
        if (text.at(j) != q)
            continue;
        // A doubled quote is skipped as a pair. In 'it''s' the search passes the two in the middle
        // and returns the last one; for an empty literal it returns the quote right after the
        // opening one.
        if (j + 1 < text.size() && text.at(j + 1) == q) {
            ++j;
            continue;
        }
        return j;
    }
    return -1;
}

}  // namespace

// One pass over the text, so the cost grows with its length only. A literal whose whole text
// is a date becomes the date literal; dates inside longer literals (notes, numbers) and in
// comments are left alone; a date standing outside quotes is converted too.
QString ConvertSqlDates(const QString& sql, bool toLocale, const SqlDateLiteral& literal)
{
    const FormatSettings& fs = formatSettings();
    QString pattern = QStringLiteral("yyyy-MM-dd");
    if (!toLocale) {
        pattern = fs.shortDateFormat;
        // A "/" in the short format stands for the date separator, and DecodeDateStr accepts only
        // that separator, so the pattern has to contain the real character.
        pattern.replace(QLatin1Char('/'), fs.dateSeparator);
    }
    if (pattern.isEmpty())
        return sql;
    const auto toSql = [&](const QString& text) {
        QDate date;
        try {
            date = DecodeDateStr(text);
        } catch (const ConvertError&) {
            throwInvalidDate(text);
        }
        if (!date.isValid())
            throwInvalidDate(text);
        // The text returned here replaces the source literal together with its quotes, so a
        // supplied function has to deliver complete SQL, quotes included.
        return literal ? literal(date)
                       : QStringLiteral("TIMESTAMP '") + DateToIsoStr(date) + QLatin1Char('\'');
    };
    // The pattern compares only the form, so "2024-99-99" gets this far. It then throws and the
    // whole conversion is abandoned.
    const auto toLocal = [](const QString& text) {
        const QDate date = QDate::fromString(text, QStringLiteral("yyyy-MM-dd"));
        if (!date.isValid())
            throwInvalidDate(text);
        return EncodeDateToStr(date.year(), date.month(), date.day());
    };
    // A timestamp at midnight is treated as a plain date on the way to the locale: '2024-03-05
    // 00:00:00' loses its time. With another time the literal stays as it is.
    static const QString midnight = QStringLiteral(" 00:00:00");

    QString out;
    out.reserve(sql.size() + sql.size() / 4);
    const qsizetype n = sql.size();
    qsizetype i = 0;
    while (i < n) {
        const QChar c = sql.at(i);
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            const qsizetype close = closingQuote(sql, i);
            const qsizetype end = close < 0 ? n : close + 1;
            const qsizetype length = close < 0 ? 0 : close - i - 1;
            // The length check is what keeps a longer literal that merely begins with a date from
            // being converted. An unclosed literal never qualifies and is copied to the end of the
            // text.
            const bool wholeDate = close >= 0 && matchesDatePattern(pattern, sql, i + 1)
                && (length == pattern.size()
                    || (toLocale && length == pattern.size() + midnight.size()
                        && QStringView(sql).mid(i + 1 + pattern.size(), midnight.size()) == midnight));
            if (!wholeDate)
                out += QStringView(sql).mid(i, end - i);
            else if (toLocale)
                out += QLatin1Char('\'') + toLocal(sql.mid(i + 1, pattern.size())) + QLatin1Char('\'');
            else
                out += toSql(sql.mid(i + 1, pattern.size()));
            i = end;
            continue;
        }
        if ((c == QLatin1Char('-') || c == QLatin1Char('/')) && i + 1 < n
            && sql.at(i + 1) == (c == QLatin1Char('-') ? QLatin1Char('-') : QLatin1Char('*'))) {
            const qsizetype close = c == QLatin1Char('-') ? sql.indexOf(QLatin1Char('\n'), i)
                                                          : sql.indexOf(QLatin1String("*/"), i + 2);
            const qsizetype end = close < 0 ? n : (c == QLatin1Char('-') ? close : close + 2);
            out += QStringView(sql).mid(i, end - i);
            i = end;
            continue;
        }
        // Together with the digit check behind the date, this keeps parts of longer numbers or
        // identifiers from matching: neither "x2024-03-05" nor "2024-03-051" is converted.
        const bool startsWord = i == 0 || !(sql.at(i - 1).isLetterOrNumber() || sql.at(i - 1) == QLatin1Char('_'));
        if (startsWord && isAsciiDigit(c) && matchesDatePattern(pattern, sql, i)
            && (i + pattern.size() == n || !isAsciiDigit(sql.at(i + pattern.size())))) {
            const QString text = sql.mid(i, pattern.size());
            out += toLocale ? toLocal(text) : toSql(text);
            i += pattern.size();
            continue;
        }
        out += c;
        ++i;
    }
    // The keyword can go only now, after the literals have been converted; what follows it is then
    // a locale date, no longer a timestamp literal.
    return toLocale ? stripTimestampKeyword(out) : out;
}
