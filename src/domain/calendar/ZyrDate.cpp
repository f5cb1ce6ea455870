/*
 * Calculates with calendar dates and keeps a list of holidays whose days are worked out from short
 * text rules. Dates pass through day numbers, with 0 for 1 January 1900, where offsets and weekday
 * searches are plain integer steps. FillHolidays evaluates the rules for one year and
 * buildDayIndex records the result per day of that year; holidayOn reads this index and refills it
 * when asked about another year. Even a simple question such as IsWorkDay can therefore rewrite
 * the Day and benutzen fields of the list. Whatever changes the list calls ResetCurrYear, so that
 * the next lookup does not use the old index.
 */
#include "ZyrDate.h"

#include "HolidayWork.h"
#include "FormatSettings.h"

#include <QTime>

namespace {

// Weekday of a day number (day 0, 1 January 1900, was a Monday); works below 0 too.
int weekdayOf(int dn)
{
    // 0 is Sunday and 6 Saturday. The second modulo is for negative numbers: day -2 gives -1 % 7 =
    // -1, then 6, a Saturday.
    return ((dn + 1) % 7 + 7) % 7;
}

// Accepts ASCII digits only; QChar::isDigit would also let through digits of other scripts, for
// which subtracting '0' gives nonsense.
bool isDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

// A run of 1..maxLen digits and nothing else.
bool readDigits(const QString& text, int maxLen, int& value)
{
    // value is untouched on this exit, but a non-digit further on leaves it partly filled, so it
    // counts only when the result is true.
    if (text.isEmpty() || text.size() > maxLen)
        return false;
    value = 0;
    for (QChar c : text) {
        if (!isDigit(c))
            return false;
        value = value * 10 + (c.unicode() - '0');
    }
    return true;
}

// Parsed form of a holiday rule. Any syntax or number error sets error; such a rule gives
// no day and its holiday is not in use.
struct Rule {
    bool error = false;
    // The three shift flags, named for the day the holiday falls on and the day it moves to;
    // FillHolidays applies them.
    bool sunMon = false;
    bool satMon = false;
    bool satFri = false;
    int exceptID = -1;  // ID the collision test ignores, -1 none
    bool fixed = false;
    int onlyYear = 0;   // fixed date that exists in this year only
    QChar base;         // E, O, X, A, or null for a day-and-month base
    int day = 0;
    int month = 0;
    int offset = 0;     // days
    bool search = false;
    bool searchForward = true;
    // 0 = Sunday to 6 = Saturday, as weekdayOf counts.
    int weekday = 0;
};

// A rule is a body, then options set off by slashes. The body is F with day, month and perhaps a
// year, or another letter followed by a base, an optional signed offset in D or W and an optional
// weekday search. Only the form is checked: a day such as 31 April passes here and yields no day
// in ruleDay.
Rule parseRule(const QString& work)
{
    Rule r;
    // Upper case throughout, so the options and letters below match however the rule was typed.
    const QString s = work.trimmed().toUpper();
    r.sunMon = s.contains(QLatin1String("/SUNMON"));
    r.satMon = s.contains(QLatin1String("/SATMON"));
    r.satFri = s.contains(QLatin1String("/SATFRI"));
    const qsizetype p = s.indexOf(QLatin1Char('P'));
    // The three characters after P must all be digits, so a shorter number is accepted only at the
    // very end of the text.
    if (p >= 0 && !readDigits(s.mid(p + 1, 3), 3, r.exceptID)) {
        r.error = true;
        return r;
    }

    const QString body = s.section(QLatin1Char('/'), 0, 0);
    if (body.size() < 2 || !body.at(0).isLetter()) {
        r.error = true;
        return r;
    }
    // Day and month as two digits each at a 0-based position.
    auto dayMonth = [&](qsizetype pos) {
        // readDigits is content with a single digit, hence the size checks: a text that breaks off
        // after "1" must not pass as a month.
        return readDigits(body.mid(pos, 2), 2, r.day) && body.mid(pos, 2).size() == 2
            && readDigits(body.mid(pos + 2, 2), 2, r.month) && body.mid(pos + 2, 2).size() == 2;
    };

    // F3112 is 31 December of each year; four more digits tie it to one year. Year 0 is refused
    // because onlyYear uses 0 for no restriction.
    if (body.at(0) == QLatin1Char('F')) {
        r.fixed = true;
        if (!dayMonth(1))
            r.error = true;
        else if (body.size() >= 6 && (!readDigits(body.mid(5, 4), 4, r.onlyYear) || r.onlyYear == 0))
            r.error = true;
        return r;
    }

    // Position of the offset's sign: 2 after a base letter, 5 after four digits of day and month.
    qsizetype next = 2;
    const QChar c = body.at(1);
    if (c == QLatin1Char('E') || c == QLatin1Char('O') || c == QLatin1Char('X') || c == QLatin1Char('A')) {
        r.base = c;
    } else {
        if (!dayMonth(1)) {
            r.error = true;
            return r;
        }
        next = 5;
    }
    if (body.size() == next)  // the base alone
        return r;

    // Only + counts forward; another character in this place counts back.
    const bool forward = body.at(next) == QLatin1Char('+');
    qsizetype i = next + 1;
    const qsizetype digitsStart = i;
    while (i < body.size() && isDigit(body.at(i)))
        ++i;
    // Without digits the count is one, so +W means one week later. Five digits at most keep count
    // * 7 well inside an int.
    int count = 1;
    if (i > digitsStart && !readDigits(body.mid(digitsStart, i - digitsStart), 5, count)) {
        r.error = true;
        return r;
    }
    // A null character when the text ends here, which falls through to the error branch: an offset
    // needs its unit.
    const QChar unit = i < body.size() ? body.at(i) : QChar();
    if (unit == QLatin1Char('D'))
        r.offset = count;
    else if (unit == QLatin1Char('W'))
        r.offset = count * 7;
    else {
        r.error = true;
        return r;
    }
    if (!forward)
        r.offset = -r.offset;
    ++i;
    // Whatever follows the unit is a weekday search, a sign and two digits from 00 to 06.
    if (i < body.size()) {
        r.search = true;
        r.searchForward = body.at(i) == QLatin1Char('+');
        const QString wd = body.mid(i + 1, 2);
        if (wd.size() != 2 || !readDigits(wd, 2, r.weekday) || r.weekday > 6)
            r.error = true;
    }
    return r;
}

// Day number of a parsed rule in year (before the shifts); -1 when there is none.
int ruleDay(const Rule& r, int year)
{
    int dn = TZyrDate::InvalidDay;
    // A day the year lacks, such as 29 February in a common year, comes back as InvalidDay and
    // ends as -1.
    if (r.fixed || r.base.isNull()) {
        dn = TZyrDate::DMYtoDate(r.day, r.month, year);
    } else if (r.base == QLatin1Char('E')) {
        dn = TZyrDate::DateToDayNumber(TZyrDate::EasterSunday(year));
    } else if (r.base == QLatin1Char('O')) {
        dn = TZyrDate::DateToDayNumber(TZyrDate::EasterSundayOrthodox(year));
    } else {
        // X is 24 December itself. A steps back to the Sunday on or before it and three more
        // weeks, to the first Sunday of Advent: in 2024 the 24th is a Tuesday, so 22 December and
        // then 1 December.
        dn = TZyrDate::DMYtoDate(24, 12, year);
        if (dn != TZyrDate::InvalidDay && r.base == QLatin1Char('A'))
            dn = dn - weekdayOf(dn) - 21;
    }
    // Tested before the offset is added, because InvalidDay plus an offset could look like a real
    // day.
    if (dn == TZyrDate::InvalidDay)
        return -1;
    dn += r.offset;
    // The day reached by the offset counts as a hit itself, so at most six steps follow. Going
    // back to a Wednesday (3) from 22 November 2024, a Friday, ends on 20 November.
    if (r.search) {
        const int step = r.searchForward ? 1 : -1;
        while (weekdayOf(dn) != r.weekday)
            dn += step;
    }
    // Offset and search may leave the supported range at either end; such a day is dropped instead
    // of being cut to 16 bits.
    return dn >= 0 && dn <= TZyrDate::LastDay ? dn : -1;
}

// 0 leaves that side open. From 2010 with a last year of 1994 means valid up to 1994 and again
// from 2010, so 2000 is out.
bool inValidity(int year, int abYear, int bisYear)
{
    // A last year below the first one reads "up to ... and from ...", as the validity text shows.
    if (abYear > 0 && bisYear > 0 && bisYear < abYear)
        return year <= bisYear || year >= abYear;
    return year >= abYear && (bisYear == 0 || year <= bisYear);
}

}  // namespace

// Keeps a parsed rule together with the text it came from, so that a change of year does not parse
// everything again. parsed tells a fresh slot from one whose text happens to be equal.
struct TZyrDate::ParsedRule {
    bool parsed = false;
    QString work;
    Rule rule;
};

// Both are defined here and not in the header, since m_rules needs the complete ParsedRule.
TZyrDate::TZyrDate() = default;
TZyrDate::~TZyrDate() = default;

bool TZyrDate::DateOk(int day, int month, int year)
{
    return year >= FirstYear && year <= LastYear && month >= 1 && month <= 12 && day >= 1
        && day <= DaysInMonth(month, year);
}

// Counts in years that begin in March, so the leap day comes last and month lengths follow one
// formula. 1 March 1900 gives 0 + 0 + 1 + 58 = 59.
quint16 TZyrDate::DMYtoDate(int day, int month, int year)
{
    if (!DateOk(day, month, year))
        return InvalidDay;
    // 1900 was no leap year, which the four-year cycle below does not know, so its first two
    // months are counted by hand: 31 January is 30 and 1 February is 31.
    if (year == 1900 && month == 1)
        return quint16(day - 1);
    if (year == 1900 && month == 2)
        return quint16(day + 30);
    int m, y;
    if (month >= 3) {
        m = month - 3;
        y = year - 1900;
    } else {
        // January and February belong to the March year that began the year before.
        m = month + 9;
        y = year - 1901;
    }
    // (m * 153 + 2) / 5 is the number of days before month m: 31 for April (m = 1), 61 for May (m
    // = 2). One leap day every four years suffices because 16-bit day numbers end before 2100.
    return quint16((m * 153 + 2) / 5 + (y * 1461) / 4 + day + 58);
}

void TZyrDate::DateToDMY(quint16 jul, int& day, int& month, int& year)
{
    // Day, month and year are all 0 for a number beyond the range.
    if (jul > LastDay) {
        day = month = year = 0;
        return;
    }
    if (jul < 59) {
        year = 1900;
        month = jul < 31 ? 1 : 2;
        day = jul < 31 ? jul + 1 : jul - 30;
        return;
    }
    const int x = jul - 59;  // 0 = 1 March 1900
    // Undoes DMYtoDate. For day 1519, x is 1460, y is 5843 / 1461 = 3, r is 365 and m is 11, which
    // gives 29 February 1904.
    const int y = (4 * x + 3) / 1461;
    const int r = x - (y * 1461) / 4;
    const int m = (5 * r + 2) / 153;
    day = r - (153 * m + 2) / 5 + 1;
    month = m < 10 ? m + 3 : m - 9;
    year = 1900 + y + (m < 10 ? 0 : 1);
}

QDate TZyrDate::DayNumberToDate(quint16 jul)
{
    if (jul > LastDay)
        return {};
    int d, m, y;
    DateToDMY(jul, d, m, y);
    return QDate(y, m, d);
}

// An invalid date and one outside the supported years both give InvalidDay, the latter through
// DateOk.
quint16 TZyrDate::DateToDayNumber(const QDate& date)
{
    if (!date.isValid())
        return InvalidDay;
    return DMYtoDate(date.day(), date.month(), date.year());
}

bool TZyrDate::LeapYear(int year)
{
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int TZyrDate::DaysInMonth(int month, int year)
{
    static constexpr int days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // 0 days for an impossible month lets callers such as NrDowInMonth recognise it.
    if (month < 1 || month > 12)
        return 0;
    return month == 2 && LeapYear(year) ? 29 : days[month - 1];
}

// 0 = Sunday. March is month 1, and January and February are months 11 and 12 of the year before.
// For 1 January 1900 the sum is 28 + 1 + 99 + 24 + 4 - 36 = 120, and 120 % 7 = 1, a Monday.
int TZyrDate::DayOfWeek(int day, int month, int year)
{
    int m = month - 2;
    int y = year;
    if (month < 3) {
        m = month + 10;
        y = year - 1;
    }
    int w = ((m * 26 - 2) / 10 + day + (y % 100) + (y % 100) / 4 + y / 400 - 2 * (y / 100)) % 7;
    // The century term can make the sum negative, and % then keeps the sign.
    return w < 0 ? w + 7 : w;
}

int TZyrDate::DayOfWeek(const QDate& date)
{
    // Qt counts Monday 1 to Sunday 7; the modulo turns Sunday into 0 to match the other overload.
    return date.dayOfWeek() % 7;
}

// 1 for 1 January; 1 March is 1 + 31 + 29 = 61 in a leap year. The day itself is not checked.
int TZyrDate::DayOfYear(int day, int month, int year)
{
    int n = day;
    for (int m = 1; m < month && m <= 12; ++m)
        n += DaysInMonth(m, year);
    return n;
}

// Day 60 is 29 February in a leap year and 1 March otherwise. A number outside the year sets day
// and month to 0 but still returns the year.
void TZyrDate::YearDayToDMY(int gYear, int dayNumber, int& day, int& month, int& year)
{
    year = gYear;
    if (dayNumber < 1 || dayNumber > (LeapYear(gYear) ? 366 : 365)) {
        day = month = 0;
        return;
    }
    month = 1;
    while (dayNumber > DaysInMonth(month, gYear)) {
        dayNumber -= DaysInMonth(month, gYear);
        ++month;
    }
    day = dayNumber;
}

// Week numbers as in ISO 8601: weeks begin on Monday, and week 1 is the one with the year's first
// Thursday.
int TZyrDate::WeekOfYear(int day, int month, int year)
{
    static constexpr int A[7] = {-1, 0, 1, 2, 3, -3, -2};
    static constexpr int B[7] = {-4, 2, 1, 0, -1, -2, -3};
    const int doy = DayOfYear(day, month, year);
    // a - 1 is the distance from the Monday of week 1. With 1 January on a Thursday that Monday is
    // three days earlier, so a is 4.
    const int a = doy + A[DayOfWeek(1, 1, year)];
    // b + 1 is the day of the year of this week's Thursday. If that lies past 31 December, the
    // week is week 1 of the next year: 30 December 2024 gives 365 + 2 = 367 against 366.
    const int b = doy + B[DayOfWeek(day, month, year)];
    // Days before the Monday of week 1 take the last week of the year before: 1 January 2021, a
    // Friday, gives a = -2 and so week 53 of 2020.
    if (a <= 0)
        return WeekOfYear(31, 12, year - 1);
    if (b >= DayOfYear(31, 12, year))
        return 1;
    return (a - 1) / 7 + 1;
}

int TZyrDate::WeekOfYear(const QDate& date)
{
    return WeekOfYear(date.day(), date.month(), date.year());
}

// Gives a null date for a week the year does not have, such as week 53 in a year of 52.
QDate TZyrDate::WeekStart(int n, int year)
{
    // 28 December always lies in the last week of its year.
    if (n < 1 || year < FirstYear || year > LastYear || n > WeekOfYear(28, 12, year))
        return {};
    const QDate jan1(year, 1, 1);
    // Week 1 may begin in the old year; its start is then cut to 1 January. For 2025 this returns
    // Wednesday 1 January, not Monday 30 December 2024.
    if (n == 1 && WeekOfYear(1, 1, year) == 1)
        return jan1;
    // 4 January is in week 1 whatever its weekday, so the Monday on or before it starts the count.
    const QDate jan4(year, 1, 4);
    const QDate monday1 = jan4.addDays(-(jan4.dayOfWeek() - 1));
    return monday1.addDays(7 * (n - 1));
}

QDate TZyrDate::Today()
{
    return QDate::currentDate();
}

int TZyrDate::ThisYear()
{
    return Today().year();
}

int TZyrDate::ThisMonth()
{
    return Today().month();
}

QDate TZyrDate::EasterSunday(int year)
{
    if (year < FirstYear || year > LastYear)
        return {};
    // Gauss, in Lichtenberg's extended form.
    const int k = year / 100;
    const int m = 15 + (3 * k + 3) / 4 - (8 * k + 13) / 25;
    const int s = 2 - (3 * k + 3) / 4;
    const int a = year % 19;
    const int d = (19 * a + m) % 30;
    const int r = d / 29 + (d / 28 - d / 29) * (a / 11);
    // The spring full moon as a day of March, sz the first Sunday in March, oe the 1 to 7 days
    // from full moon to Easter. For 2024 these are 25, 3 and 6, which gives 31 March. A full moon
    // on a Sunday moves Easter a week on.
    const int og = 21 + d - r;
    const int sz = 7 - (year + year / 4 + s) % 7;
    const int oe = 7 - (og - sz) % 7;
    const int march = og + oe;
    return march > 31 ? QDate(year, 4, march - 31) : QDate(year, 3, march);
}

QDate TZyrDate::EasterSundayOrthodox(int year)
{
    if (year < FirstYear || year > LastYear)
        return {};
    // Julian computus, moved to the Gregorian calendar by 13 days (right up to 2099).
    const int d = (19 * (year % 19) + 15) % 30;
    const int e = (2 * (year % 4) + 4 * (year % 7) + 6 * d + 6) % 7;
    // Counted as a day of March in the Gregorian calendar and at least 35, so the result is in
    // April or May. For 2024, 25 + 6 + 35 = 66 is 5 May.
    const int s = d + e + 35;
    return s <= 61 ? QDate(year, 4, s - 31) : QDate(year, 5, s - 61);
}

// Finds Easter from a table of full moons instead of a formula, and also takes two-digit years: 0
// to 79 mean 2000 to 2079, 80 to 99 mean 1980 to 1999.
QDate TZyrDate::EasterSunday_alt(int year)
{
    if (year >= 0 && year < 80)
        year += 2000;
    else if (year >= 80 && year < 100)
        year += 1900;
    if (year < FirstYear || year > LastYear)
        return {};
    // Paschal full moons of the Gregorian calendar 1900-2199 by golden number - 1.
    static constexpr int moon[19][2] = {{14, 4}, {3, 4}, {23, 3}, {11, 4}, {31, 3}, {18, 4}, {8, 4},
        {28, 3}, {16, 4}, {5, 4}, {25, 3}, {13, 4}, {2, 4}, {22, 3}, {10, 4}, {30, 3}, {17, 4},
        {7, 4}, {27, 3}};
    const int full = DMYtoDate(moon[year % 19][0], moon[year % 19][1], year);
    // The Sunday strictly after the full moon. In 2024 that moon falls on Monday 25 March, and 25
    // - 1 + 7 is the 31st.
    return DayNumberToDate(quint16(full - weekdayOf(full) + 7));
}

// Day of the month of the nr-th weekday dow (0 = Sunday), or 0 for a bad weekday or month. An nr
// above 4 means the last one, and below 1 counts as the first.
int TZyrDate::NrDowInMonth(int nr, int dow, int month, int year)
{
    const int days = DaysInMonth(month, year);
    if (dow < 0 || dow > 6 || days == 0)
        return 0;
    // The first such weekday, between 1 and 7. March 2024 began on a Friday (5), so its first
    // Sunday is 1 + (0 - 5 + 7) % 7 = 3. The fourth is thus on the 28th at the latest and exists
    // in each month.
    int d = 1 + (dow - DayOfWeek(1, month, year) + 7) % 7;
    if (nr > 4) {
        while (d + 7 <= days)
            d += 7;
    } else if (nr > 1) {
        d += 7 * (nr - 1);
    }
    return d;
}

void TZyrDate::GetDST(int year, QDate& start, QDate& stop)
{
    // Summer time runs from the last Sunday of March to the last Sunday of October.
    start = QDate(year, 3, NrDowInMonth(5, 0, 3, year));
    stop = QDate(year, 10, NrDowInMonth(5, 0, 10, year));
}

// The order of the two dates does not matter. From 20 November 2023 to 10 February 2024 gives 20
// days, 2 months and 0 years.
void TZyrDate::DateDiff(const QDate& date1, const QDate& date2, int& days, int& months, int& years)
{
    const QDate& early = date1 <= date2 ? date1 : date2;
    const QDate& late = date1 <= date2 ? date2 : date1;
    const int d1 = early.day(), m1 = early.month(), y1 = early.year();
    int d2 = late.day(), m2 = late.month(), y2 = late.year();
    if (d2 < d1) {
        // Borrows the length of the earlier date's month: 30 + 10 - 20 = 20. m2 may drop to 0
        // here, which the month step below then makes good from the year.
        days = DaysInMonth(m1, y1) + d2 - d1;
        --m2;
    } else {
        days = d2 - d1;
    }
    if (m2 < m1) {
        months = m2 - m1 + 12;
        --y2;
    } else {
        months = m2 - m1;
    }
    years = y2 - y1;
}

QString TZyrDate::DateString(const QString& picture, const QDate& date)
{
    if (!date.isValid())
        return {};
    // the program's names ("Di", "März"), never the workstation's
    const FormatSettings& fs = formatSettings();
    const int day = date.dayOfWeek() % 7 + 1;  // 1 = Sunday
    QString out;
    qsizetype i = 0;
    while (i < picture.size()) {
        const QChar c = picture.at(i);
        // Takes a run of one repeated character at a time. Upper and lower case differ: DD.MM.YYYY
        // gives 05.03.2024, dd.mm.yy gives 5.3.24. Dots and unknown runs such as dddd are copied
        // as they stand.
        qsizetype j = i;
        while (j < picture.size() && picture.at(j) == c)
            ++j;
        const QString run = picture.mid(i, j - i);
        i = j;
        QString rep;
        bool replaced = true;
        if (run == QLatin1String("dd"))
            rep = QString::number(date.day());
        else if (run == QLatin1String("DD"))
            rep = QStringLiteral("%1").arg(date.day(), 2, 10, QLatin1Char('0'));
        else if (run == QLatin1String("ddd"))
            rep = fs.shortDayName(day);
        else if (run == QLatin1String("DDD"))
            rep = fs.longDayName(day);
        else if (run == QLatin1String("mm"))
            rep = QString::number(date.month());
        else if (run == QLatin1String("MM"))
            rep = QStringLiteral("%1").arg(date.month(), 2, 10, QLatin1Char('0'));
        else if (run == QLatin1String("mmm"))
            rep = fs.shortMonthName(date.month());
        else if (run == QLatin1String("MMM"))
            rep = fs.longMonthName(date.month());
        else if (run == QLatin1String("yy"))
            rep = QStringLiteral("%1").arg(date.year() % 100, 2, 10, QLatin1Char('0'));
        else if (run == QLatin1String("YYYY") || run == QLatin1String("yyyy"))
            rep = QStringLiteral("%1").arg(date.year(), 4, 10, QLatin1Char('0'));
        else
            replaced = false;
        out += replaced ? rep.replace(QLatin1Char(' '), QLatin1Char('0')) : run;
    }
    return out;
}

int TZyrDate::HMSToSecs(int h, int m, int s)
{
    return h * 3600 + m * 60 + s;
}

// Hours are not wrapped at 24: 90061 seconds are 25 hours, 1 minute and 1 second.
void TZyrDate::SecsToHMS(int secs, int& h, int& m, int& s)
{
    h = secs / 3600;
    m = secs % 3600 / 60;
    s = secs % 60;
}

int TZyrDate::MidnightSecs()
{
    return QTime::currentTime().msecsSinceStartOfDay() / 1000;
}

// Seconds since 1 January 1970 as the local clock shows them, with 86400 to each day; this is not
// the UTC-based Unix time.
qint64 TZyrDate::ThisTime()
{
    return QDate(1970, 1, 1).daysTo(Today()) * 86400 + MidnightSecs();
}

QString TZyrDate::GetLongMonthName(int i)
{
    return formatSettings().longMonthName(i);
}

QString TZyrDate::GetShortMonthName(int i)
{
    return formatSettings().shortMonthName(i);
}

QString TZyrDate::GetDayName(int i)
{
    if (i < 0 || i > 7)
        return {};
    // 1 = Monday .. 7 (or 0) = Sunday
    return formatSettings().shortDayName((i == 0 ? 7 : i) % 7 + 1);
}

// Tells whether the rule can be read, not whether it yields a day in a given year.
bool TZyrDate::CheckRule(const QString& work)
{
    return !parseRule(work).error;
}

// --- holiday list -----------------------------------------------------------------------

THoliday* TZyrDate::Holiday(int index) const
{
    // Counts from 0 and gives null outside the list, while GetHoliday counts from 1.
    return index >= 0 && index < MaxHoliday() ? m_holidays[size_t(index)].get() : nullptr;
}

// The pointer returned survives further additions, because the list holds pointers and not the
// holidays themselves.
THoliday* TZyrDate::AddHoliday(std::unique_ptr<THoliday> holiday)
{
    m_holidays.push_back(std::move(holiday));
    ResetCurrYear();
    return m_holidays.back().get();
}

void TZyrDate::ClearHolidays()
{
    m_holidays.clear();
    ResetCurrYear();
}

// A length of 0 makes holidayOn refill before it answers. The holidays keep their last computed
// days until then.
void TZyrDate::ResetCurrYear()
{
    m_currYear = 0;
    m_yearLength = 0;
}

// Only reads the days as they stand and starts no fill, so FillHolidays can use it while it is
// still working through the list. Holidays of the same name do not count as a collision.
const THoliday* TZyrDate::otherHolidayOn(const QDate& day, const THoliday& self, int ausserID) const
{
    for (const auto& h : m_holidays) {
        if (h.get() != &self && h->benutzen && h->Day == day && h->Name != self.Name && h->ID != ausserID)
            return h.get();
    }
    return nullptr;
}

// Sets Day and benutzen of the holidays for year and returns false if a rule could not be read.
// The others are still computed in that case.
bool TZyrDate::FillHolidays(int year)
{
    m_currYear = year;
    // The substitute belongs to the year filled before. It has to go first, or it would be
    // evaluated as a rule and pile up from year to year.
    if (!m_holidays.empty() && m_holidays.back()->IsSubst3112)
        m_holidays.pop_back();

    bool allOk = true;
    m_rules.resize(m_holidays.size());
    for (size_t i = 0; i < m_holidays.size(); ++i) {
        THoliday& h = *m_holidays[i];
        // Slots go by position, so the text is compared as well; after a change to the list a slot
        // may hold another holiday's rule.
        if (!m_rules[i].parsed || m_rules[i].work != h.work)
            m_rules[i] = {true, h.work, parseRule(h.work)};
        const Rule& r = m_rules[i].rule;
        if (r.error) {
            allOk = false;
            h.benutzen = false;
            h.Day = QDate();
            continue;
        }
        h.benutzen = inValidity(year, h.AbYear, h.BisYear);
        if (r.onlyYear != 0 && r.onlyYear != year) {
            h.benutzen = false;  // its day stays as it was
            continue;
        }
        int dn = ruleDay(r, year);
        if (dn >= 0) {
            // Every shift tests the weekday before any shift. The collision test sees the days
            // the other holidays hold now: this year's for those before, the previous result
            // for those after. Days carried into the next year only meet stored days.
            const int w0 = weekdayOf(dn);
            auto collides = [&](int d) { return otherHolidayOn(DayNumberToDate(quint16(d)), h, r.exceptID); };
            // The collision test also runs when the day is no Sunday. In 2022, 25 December was a
            // Sunday and moves to the 26th; a later holiday on the 26th with the same option then
            // finds that day taken and goes to the 27th.
            if (r.sunMon) {
                if (w0 == 0)
                    ++dn;
                if (collides(dn))
                    ++dn;
            }
            if (r.satMon && w0 == 6) {
                // Saturday to Monday, and on to Tuesday if another holiday already has that
                // Monday.
                dn += 2;
                if (collides(dn))
                    ++dn;
            }
            if (r.satFri && w0 == 6)
                --dn;
        }
        // A shift can step over either end of the range, so it is tested again before the cast.
        h.Day = dn >= 0 && dn <= LastDay ? DayNumberToDate(quint16(dn)) : QDate();
    }
    m_dateError = allOk ? 0 : 1;

    // If the next 1 January is a Saturday and moves to Friday, the free day falls on 31 December
    // of this year, where this year's rules do not see it. An extra entry stands in for it: 1
    // January 2022 was a Saturday, so 2021 gets one on 31 December.
    if (!m_holidays.empty()) {
        const THoliday& first = *m_holidays.front();
        if (first.work.startsWith(QLatin1String("F0101")) && first.work.contains(QLatin1String("/SatFri"))
            && DayOfWeek(1, 1, year + 1) == 6 && DateOk(31, 12, year)) {
            auto subst = std::make_unique<THoliday>();
            subst->work = QStringLiteral("F3112");
            subst->Name = first.Name;
            subst->Day = QDate(year, 12, 31);
            subst->IsSubst3112 = true;
            m_holidays.push_back(std::move(subst));
        }
    }
    // Comes last so that the shifted days and the substitute are included.
    buildDayIndex();
    return allOk;
}

// Maps the offset from 1 January to a position in m_holidays, -1 for no holiday. Unused holidays
// and days shifted into a neighbouring year are left out.
void TZyrDate::buildDayIndex()
{
    m_dayIndex.fill(-1);
    const QDate start(m_currYear, 1, 1);
    if (!start.isValid()) {
        m_yearLength = 0;
        return;
    }
    m_yearStartJd = start.toJulianDay();
    m_yearLength = start.daysInYear();
    for (size_t i = 0; i < m_holidays.size(); ++i) {
        const THoliday& h = *m_holidays[i];
        if (!h.benutzen || !h.Day.isValid())
            continue;
        const qint64 off = h.Day.toJulianDay() - m_yearStartJd;
        // If two holidays share a day, the one earlier in the list keeps it and supplies name and
        // factor.
        if (off >= 0 && off < m_yearLength && m_dayIndex[size_t(off)] < 0)
            m_dayIndex[size_t(off)] = qint16(i);
    }
}

// Finds the holiday through the index, filling the date's year first if necessary. The pointer
// should not be kept: a later fill may free the substitute day or move the others.
const THoliday* TZyrDate::holidayOn(const QDate& date)
{
    if (!date.isValid())
        return nullptr;
    qint64 off = date.toJulianDay() - m_yearStartJd;
    if (m_yearLength == 0 || off < 0 || off >= m_yearLength) {
        FillHolidays(date.year());
        off = date.toJulianDay() - m_yearStartJd;
        // Still outside if no index could be built for that year.
        if (off < 0 || off >= m_yearLength)
            return nullptr;
    }
    const int i = m_dayIndex[size_t(off)];
    return i < 0 ? nullptr : m_holidays[size_t(i)].get();
}

bool TZyrDate::IsHoliday(const QDate& date)
{
    return holidayOn(date) != nullptr;
}

bool TZyrDate::IsHoliday(int day, int month, int year)
{
    return IsHoliday(QDate(year, month, day));
}

// 0 also stands for no holiday, so a holiday whose factor is 0 can only be told apart with
// IsHoliday.
double TZyrDate::HolidayFaktor(const QDate& date)
{
    const THoliday* h = holidayOn(date);
    return h ? h->Faktor : 0.0;
}

double TZyrDate::HolidayFaktor(int day, int month, int year)
{
    return HolidayFaktor(QDate(year, month, day));
}

// Monday to Friday without a holiday; a holiday counts here whatever its factor. The weekday is
// tested first, which spares the lookup on weekends.
bool TZyrDate::IsWorkDay(const QDate& date)
{
    return date.isValid() && date.dayOfWeek() <= 5 && !holidayOn(date);
}

bool TZyrDate::IsWorkDay(int day, int month, int year)
{
    return IsWorkDay(QDate(year, month, day));
}

QString TZyrDate::GetHolidayName(const QDate& date)
{
    const THoliday* h = holidayOn(date);
    return h ? h->Name : QString();
}

QString TZyrDate::GetHolidayName(int day, int month, int year)
{
    return GetHolidayName(QDate(year, month, day));
}

// Walks the list instead of the index, because the index knows just one holiday per day and the
// one asked for may be hidden behind it.
const THoliday* TZyrDate::IsOtherHoliday(const QDate& date, const QString& name, int ausserID)
{
    if (!date.isValid())
        return nullptr;
    if (date.year() != m_currYear || m_yearLength == 0)
        FillHolidays(date.year());
    for (const auto& h : m_holidays) {
        if (h->benutzen && h->Day == date && h->Name != name && h->ID != ausserID)
            return h.get();
    }
    return nullptr;
}

// True means that entry n exists; its date may still be null, and the holiday need not be in use
// that year.
bool TZyrDate::GetHoliday(int n, QDate& date, QString& name)
{
    if (n < 1 || n > MaxHoliday()) {
        date = QDate();
        name.clear();
        return false;
    }
    if (m_yearLength == 0)
        FillHolidays(m_currYear != 0 ? m_currYear : ThisYear());
    if (n > MaxHoliday()) {  // the fill may have removed the substitute day
        date = QDate();
        name.clear();
        return false;
    }
    const THoliday& h = *m_holidays[size_t(n - 1)];
    date = h.Day;
    name = h.Name;
    return true;
}

// -1 for an invalid date or a reversed pair. From Monday to Friday of one week it gives 4, but
// with workonly 3 at most, as only the days strictly between are counted.
int TZyrDate::DayDiff(const QDate& date1, const QDate& date2, bool workonly)
{
    if (!date1.isValid() || !date2.isValid() || date2 < date1)
        return -1;
    if (!workonly)
        return int(date1.daysTo(date2));
    int n = 0;
    for (QDate d = date1.addDays(1); d < date2; d = d.addDays(1)) {
        if (IsWorkDay(d))
            ++n;
    }
    return n;
}

int TZyrDate::WorkDaysInMonth(int month, int year)
{
    const QDate first(year, month, 1);
    if (!first.isValid())
        return 0;
    int n = 0;
    for (int d = 0; d < first.daysInMonth(); ++d) {
        if (IsWorkDay(first.addDays(d)))
            ++n;
    }
    return n;
}

// The start day is not counted: one workday after a Friday is Monday, if that is no holiday. Zero
// or a negative count returns the date unchanged, even on a weekend.
QDate TZyrDate::AddWorkdays(const QDate& date1, int workdays)
{
    QDate d = date1;
    if (!d.isValid())
        return d;
    // Beyond the calculator's years no day is a holiday, so the loop always ends.
    for (int passed = 0; passed < workdays;) {
        d = d.addDays(1);
        if (IsWorkDay(d))
            ++passed;
    }
    return d;
}

// --- calculator and definitions ---------------------------------------------------------

bool TZyrDate::SetHolidaysFromRegion(const THolidays& holidayObj, const QString& region)
{
    // The part before the first dash names the country, while the region is looked up by the whole
    // text.
    const qsizetype dash = region.indexOf(QLatin1Char('-'));
    const TCountry* country = dash < 0 ? nullptr : holidayObj.FindCountry(region.left(dash));
    const TRegion* reg = country ? country->FindRegion(region) : nullptr;
    // Leaves before anything is cleared, so an unknown region keeps the current list.
    if (!reg)
        return false;
    m_holidays.clear();
    for (const auto& ref : reg->HolidayIds) {
        // Works on copies, so FillHolidays does not alter the definitions; the ID is what
        // CopyHolidaysToRegion later uses to find the way back.
        auto h = std::make_unique<THoliday>();
        h->ID = ref->Holiday->ID;
        h->work = ref->Holiday->work;
        h->Name = ref->Holiday->Name;
        h->benutzen = ref->benutzen;
        // 50 percent becomes a factor of 0.5. Percentage and years of validity come from the
        // region's reference, not from the holiday.
        h->Faktor = ref->Prozent / 100.0;
        h->AbYear = ref->AbYear;
        h->BisYear = ref->BisYear;
        m_holidays.push_back(std::move(h));
    }
    ResetCurrYear();
    return true;
}

// Hands back the results of the last fill, so FillHolidays has to have run for the wanted year.
// The day goes to the holiday, the in-use mark to the region's reference; IDs unknown to the
// region are skipped.
void TZyrDate::CopyHolidaysToRegion(TRegion& region) const
{
    for (const auto& h : m_holidays) {
        if (THolidayID* ref = region.FindHolidayID(h->ID)) {
            ref->Holiday->Day = h->Day;
            ref->benutzen = h->benutzen;
        }
    }
}

// Like the region variant, but factor and years come from the holiday itself. The in-use mark is
// not copied, as FillHolidays sets it.
bool TZyrDate::SetHolidaysFromCountry(const TCountry* country)
{
    if (!country)
        return false;
    m_holidays.clear();
    for (const auto& src : country->Holidays) {
        auto h = std::make_unique<THoliday>();
        h->ID = src->ID;
        h->work = src->work;
        h->Name = src->Name;
        h->AbYear = src->AbYear;
        h->BisYear = src->BisYear;
        h->Faktor = src->Faktor;
        m_holidays.push_back(std::move(h));
    }
    ResetCurrYear();
    return true;
}

void TZyrDate::CopyHolidaysToCountry(TCountry& country) const
{
    // Comes first, so that holidays without a match in the list do not keep days of an earlier
    // year.
    country.ResetHolidayDays();
    for (const auto& h : m_holidays) {
        if (THoliday* target = country.FindHoliday(h->ID)) {
            target->Day = h->Day;
            target->benutzen = h->benutzen;
            target->Faktor = h->Faktor;
        }
    }
}
