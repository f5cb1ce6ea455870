/*
 * Tests a holiday calculator that holds a list of rules and works out their days for one year at a
 * time, together with its static calendar arithmetic on day numbers from 1 January 1900 to 31
 * December 2078. The static functions are compared with QDate and with two separate Easter
 * algorithms over the whole range, then with hand-picked edge cases. The rule tests load text
 * entries into a new calculator, let FillHolidays or a date query compute a year, and read the
 * result by list position or by date. Fields that the text entries do not carry are set after
 * loading and before the first computation.
 */
#include "HolidayWork.h"
#include "TestMain.h"
#include "ZyrDate.h"

#include <QCalendar>
#include <QLocale>
#include <QTest>

namespace {

// Western Easter by the Meeus/Jones/Butcher algorithm, independent of the calculator's method.
QDate meeusEaster(int y)
{
    // All divisions are integer divisions. For 2024: a = 10, b = 20, c = 24, d = 5, e = 0, f = 1.
    const int a = y % 19, b = y / 100, c = y % 100, d = b / 4, e = b % 4, f = (b + 8) / 25;
    // h is the distance of the Easter full moon from 21 March. For 2024: g = 6 and h = 214 % 30 =
    // 4, so the moon falls on 25 March.
    const int g = (b - f + 1) / 3, h = (19 * a + b - d - g + 15) % 30, i = c / 4, k = c % 4;
    const int l = (32 + 2 * e + 2 * i - h - k) % 7, m = (a + 11 * h + 22 * l) / 451;
    // Month and day come from one number. For 2024, l = 5 and m = 0 give 4 + 5 + 114 = 123; 123 /
    // 31 = 3 and 123 % 31 + 1 = 31, so 31 March.
    return QDate(y, (h + l - 7 * m + 114) / 31, (h + l - 7 * m + 114) % 31 + 1);
}

// Orthodox Easter: Meeus's Julian algorithm, converted through Qt's Julian calendar.
QDate julianEaster(int y)
{
    // The 34 keeps the last dividend from going negative, since d can reach 29 and % keeps the
    // sign in C++. For 2024: c = 10, d = 25, e = 6.
    const int a = y % 4, b = y % 7, c = y % 19, d = (19 * c + 15) % 30, e = (2 * a + 4 * b - d + 34) % 7;
    const int month = (d + e + 114) / 31, day = (d + e + 114) % 31 + 1;
    // QDate stores the day itself and not the calendar it was built with, so the result compares
    // directly with a Gregorian date. For 2024, 22 April Julian is 5 May.
    return QDate(y, month, day, QCalendar(QCalendar::System::Julian));
}

// "ID|rule|name" entries into the calculator.
void loadRules(TZyrDate& zyr, const QStringList& entries)
{
    // The loaded entries must be the whole list, because the tests count them with MaxHoliday and
    // address them by position.
    zyr.ClearHolidays();
    for (const QString& e : entries) {
        // The rule itself may contain slashes, which stay in the middle part. A part that is left
        // out reads as empty, and a missing ID as 0.
        const QStringList p = e.split(QLatin1Char('|'));
        auto h = std::make_unique<THoliday>();
        h->ID = p.value(0).toInt();
        h->work = p.value(1);
        h->Name = p.value(2);
        // Ownership goes to the calculator; tests that need to change the entry later reach it
        // through Holiday(i).
        zyr.AddHoliday(std::move(h));
    }
}

}  // namespace

// Qt Test calls a slot ending in _data first and then runs the slot of the same name once for each
// row. The tests that need a calculator create their own, so neither the list nor the computed
// year carries over between rows.
class TestZyrDate : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The row with day and month names in dateString_data expects German words, whatever locale
    // the machine has.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany)); }

    void dayNumbers_data()
    {
        QTest::addColumn<int>("day");
        QTest::addColumn<int>("month");
        QTest::addColumn<int>("year");
        QTest::addColumn<int>("number");
        // Number 0 is a valid day, so it cannot stand for an error. Dates that do not exist or lie
        // outside the range give 65535 instead.
        QTest::newRow("first day") << 1 << 1 << 1900 << 0;
        // 1900 is divisible by 100 but not by 400, so 28 February (58) is followed directly by 1
        // March (59).
        QTest::newRow("1900 is no leap year") << 28 << 2 << 1900 << 58;
        QTest::newRow("no 29 Feb 1900") << 29 << 2 << 1900 << 65535;
        QTest::newRow("1 Mar 1900") << 1 << 3 << 1900 << 59;
        // 100 years of 365 days plus the 24 leap days from 1904 to 1996.
        QTest::newRow("1 Jan 2000") << 1 << 1 << 2000 << 36524;
        QTest::newRow("2000 is a leap year") << 29 << 2 << 2000 << 36583;
        // 179 years of 365 days plus 44 leap days make 65379 days; counting from 0, the last one
        // is 65378.
        QTest::newRow("last day") << 31 << 12 << 2078 << 65378;
        QTest::newRow("after the last day") << 1 << 1 << 2079 << 65535;
        QTest::newRow("before the first day") << 31 << 12 << 1899 << 65535;
        QTest::newRow("31 April") << 31 << 4 << 2020 << 65535;
        QTest::newRow("day 0") << 0 << 5 << 2020 << 65535;
        QTest::newRow("month 13") << 1 << 13 << 2020 << 65535;
    }
    void dayNumbers()
    {
        QFETCH(int, day);
        QFETCH(int, month);
        QFETCH(int, year);
        QFETCH(int, number);
        QCOMPARE(int(TZyrDate::DMYtoDate(day, month, year)), number);
        QCOMPARE(TZyrDate::DateOk(day, month, year), number != 65535);
        // The way back is tried for real dates only, as QDate has no value for something like 31
        // April.
        if (number != 65535) {
            QCOMPARE(TZyrDate::DayNumberToDate(quint16(number)), QDate(year, month, day));
            QCOMPARE(int(TZyrDate::DateToDayNumber(QDate(year, month, day))), number);
        }
    }

    // Every day of the range against Qt's own calendar: day numbers both ways, weekday,
    // day of year and ISO week.
    void wholeRangeAgainstQDate()
    {
        const QDate origin(1900, 1, 1);
        for (int n = 0; n <= TZyrDate::LastDay; ++n) {
            const QDate expected = origin.addDays(n);
            const int d = expected.day(), m = expected.month(), y = expected.year();
            int dd = 0, mm = 0, yy = 0;
            TZyrDate::DateToDMY(quint16(n), dd, mm, yy);
            // Qt numbers the weekdays from Monday 1 to Sunday 7, while the calculator has Sunday
            // as 0; the remainder by 7 turns one into the other. The single check keeps the loop
            // short, and the message names the first day that differs.
            if (dd != d || mm != m || yy != y || TZyrDate::DMYtoDate(d, m, y) != n
                || TZyrDate::DayOfWeek(d, m, y) != expected.dayOfWeek() % 7
                || TZyrDate::DayOfYear(d, m, y) != expected.dayOfYear()
                || TZyrDate::WeekOfYear(d, m, y) != expected.weekNumber())
                QFAIL(qPrintable(QStringLiteral("mismatch at day %1 (%2)").arg(n).arg(expected.toString(Qt::ISODate))));
        }
        // The values start at -1 so that outputs left untouched would add up to -3 and fail. 65379
        // is the first number past the range.
        int d = -1, m = -1, y = -1;
        TZyrDate::DateToDMY(65379, d, m, y);
        QCOMPARE(d + m + y, 0);
        TZyrDate::DateToDMY(TZyrDate::InvalidDay, d, m, y);
        QCOMPARE(d + m + y, 0);
        QVERIFY(TZyrDate::DayNumberToDate(TZyrDate::InvalidDay).isNull());
    }

    void isoWeek_data()
    {
        QTest::addColumn<QDate>("date");
        QTest::addColumn<int>("week");
        // The Thursday of a week decides which year it belongs to. Here that is 31 December 2020,
        // so the day still counts to the old year.
        QTest::newRow("Friday 1 Jan 2021 in week 53 of 2020") << QDate(2021, 1, 1) << 53;
        // The Thursday of this week is 2 January 2025. The function returns the week alone, so a
        // caller cannot see that the year has changed.
        QTest::newRow("Tuesday 31 Dec 2024 in week 1") << QDate(2024, 12, 31) << 1;
        QTest::newRow("Monday 1 Jan 1900") << QDate(1900, 1, 1) << 1;
        QTest::newRow("Sunday 1 Jan 1905 in week 52 of 1904") << QDate(1905, 1, 1) << 52;
        QTest::newRow("Saturday 31 Dec 2078") << QDate(2078, 12, 31) << 52;
        QTest::newRow("Thursday 31 Dec 2026 in week 53") << QDate(2026, 12, 31) << 53;
    }
    void isoWeek()
    {
        QFETCH(QDate, date);
        QFETCH(int, week);
        QCOMPARE(TZyrDate::WeekOfYear(date), week);
    }

    void easterOverTheWholeRange()
    {
        // Both Western methods must agree with the same reference, so a difference shows which of
        // them is off.
        for (int y = TZyrDate::FirstYear; y <= TZyrDate::LastYear; ++y) {
            QCOMPARE(TZyrDate::EasterSunday(y), meeusEaster(y));
            QCOMPARE(TZyrDate::EasterSunday_alt(y), meeusEaster(y));
            QCOMPARE(TZyrDate::EasterSundayOrthodox(y), julianEaster(y));
        }
    }

    void easter_data()
    {
        QTest::addColumn<int>("year");
        QTest::addColumn<QDate>("western");
        QTest::addColumn<QDate>("orthodox");
        QTest::newRow("2019") << 2019 << QDate(2019, 4, 21) << QDate(2019, 4, 28);
        QTest::newRow("2025 both on one day") << 2025 << QDate(2025, 4, 20) << QDate(2025, 4, 20);
        QTest::newRow("2021") << 2021 << QDate(2021, 4, 4) << QDate(2021, 5, 2);
        QTest::newRow("1900") << 1900 << QDate(1900, 4, 15) << QDate(1900, 4, 22);
        // Years outside the range give a null date and no error of another kind.
        QTest::newRow("before the range") << 1899 << QDate() << QDate();
        QTest::newRow("after the range") << 2079 << QDate() << QDate();
    }
    void easter()
    {
        QFETCH(int, year);
        QFETCH(QDate, western);
        QFETCH(QDate, orthodox);
        QCOMPARE(TZyrDate::EasterSunday(year), western);
        QCOMPARE(TZyrDate::EasterSundayOrthodox(year), orthodox);
    }

    void easterTwoDigitYears()
    {
        // The _alt method also takes two-digit years and chooses the century: 19 becomes 2019 and
        // 85 becomes 1985. A four-digit year past the range still gives a null date.
        QCOMPARE(TZyrDate::EasterSunday_alt(19), QDate(2019, 4, 21));
        QCOMPARE(TZyrDate::EasterSunday_alt(85), QDate(1985, 4, 7));
        QVERIFY(TZyrDate::EasterSunday_alt(2079).isNull());
    }

    // One rule in a list of its own; error means a rule error (never in use, fill fails).
    void ruleLanguage_data()
    {
        QTest::addColumn<QString>("rule");
        QTest::addColumn<int>("year");
        QTest::addColumn<QDate>("day");
        // inUse and ok are separate because a well-formed rule can be out of use in the given
        // year, or in use without having a day in it. A rule error makes both false.
        QTest::addColumn<bool>("inUse");
        QTest::addColumn<bool>("ok");
        QTest::newRow("fixed") << "F2512" << 2024 << QDate(2024, 12, 25) << true << true;
        QTest::newRow("lower case") << "f2512" << 2024 << QDate(2024, 12, 25) << true << true;
        // 31 February is well formed and only has no day, so the fill succeeds and the entry stays
        // in use.
        QTest::newRow("impossible date") << "F3102" << 2024 << QDate() << true << true;
        // Four more digits after day and month tie the rule to a single year; in another year it
        // is out of use but not wrong.
        QTest::newRow("one-off year") << "F31102017" << 2017 << QDate(2017, 10, 31) << true << true;
        QTest::newRow("one-off other year") << "F31102017" << 2018 << QDate() << false << true;
        QTest::newRow("first day of the range") << "F0101" << 1900 << QDate(1900, 1, 1) << true << true;
        QTest::newRow("last day of the range") << "F3112" << 2078 << QDate(2078, 12, 31) << true << true;
        QTest::newRow("Easter") << "VE" << 2024 << QDate(2024, 3, 31) << true << true;
        // The offset is counted from Easter, 20 April 2025: two days back is 18 April, and 39 days
        // ahead in the next row is 29 May.
        QTest::newRow("Good Friday") << "VE-02d" << 2025 << QDate(2025, 4, 18) << true << true;
        QTest::newRow("Ascension") << "VE+39d" << 2025 << QDate(2025, 5, 29) << true << true;
        QTest::newRow("no digits count as 1") << "VE+d" << 2024 << QDate(2024, 4, 1) << true << true;
        QTest::newRow("weeks") << "VE-1w" << 2024 << QDate(2024, 3, 24) << true << true;
        QTest::newRow("Orthodox Easter") << "VO" << 2021 << QDate(2021, 5, 2) << true << true;
        QTest::newRow("Christmas Eve") << "VX" << 2024 << QDate(2024, 12, 24) << true << true;
        // Here 24 December is itself the fourth Sunday of Advent, and three weeks earlier is 3
        // December. In 2024 the last Sunday up to the 24th is the 22nd, which leads to 1 December.
        QTest::newRow("Advent, 24 Dec a Sunday") << "VA" << 2023 << QDate(2023, 12, 3) << true << true;
        QTest::newRow("Advent, 24 Dec a Tuesday") << "VA" << 2024 << QDate(2024, 12, 1) << true << true;
        QTest::newRow("Day of Repentance") << "VA-11d" << 2024 << QDate(2024, 11, 20) << true << true;
        // A signed weekday at the end searches from the base in that direction. 1 May 2024 is a
        // Wednesday, so the next Monday is the 6th; +1w in the next row gives the 13th.
        QTest::newRow("first Monday of May") << "V0105+0w+01" << 2024 << QDate(2024, 5, 6) << true << true;
        QTest::newRow("second Monday of May") << "V0105+1w+01" << 2024 << QDate(2024, 5, 13) << true << true;
        // Searching backwards from Friday 31 May finds Monday 27 May.
        QTest::newRow("last Monday of May") << "V3105-0w-01" << 2024 << QDate(2024, 5, 27) << true << true;
        // 6 May 2024 is already a Monday, so the search ends where it starts and does not go on to
        // the 13th.
        QTest::newRow("search starts on the day itself") << "V0605+0d+01" << 2024 << QDate(2024, 5, 6) << true << true;
        QTest::newRow("date base alone") << "V0105" << 2024 << QDate(2024, 5, 1) << true << true;
        QTest::newRow("Easter in 1900") << "VE+01d" << 1900 << QDate(1900, 4, 16) << true << true;
        // 24 December plus 8 days would be 1 January 2079, past the last year. That leaves the
        // entry without a day but is no rule error.
        QTest::newRow("offset beyond the range") << "VX+8d" << 2078 << QDate() << true << true;
        // 1 January 1900 is a Monday, so the Sunday before it lies in 1899, outside the range.
        QTest::newRow("search before the range") << "V0101-0d-00" << 1900 << QDate() << true << true;
        QTest::newRow("exception ID") << "F2512/SUNMON/P010" << 2024 << QDate(2024, 12, 25) << true << true;
        QTest::newRow("unknown unit") << "VE+2x" << 2024 << QDate() << false << false;
        QTest::newRow("weekday 7") << "V0105+0w+07" << 2024 << QDate() << false << false;
        // The weekday needs two digits; +01 is accepted and +1 is not.
        QTest::newRow("weekday of one digit") << "V0105+0w+1" << 2024 << QDate() << false << false;
        QTest::newRow("P without a number") << "F2512/PXY" << 2024 << QDate() << false << false;
        QTest::newRow("count too long") << "VE+999999d" << 2024 << QDate() << false << false;
        QTest::newRow("empty") << "" << 2024 << QDate() << false << false;
        QTest::newRow("no letter") << "2512" << 2024 << QDate() << false << false;
        QTest::newRow("short fixed date") << "F25" << 2024 << QDate() << false << false;
        QTest::newRow("letters as digits") << "FAB12" << 2024 << QDate() << false << false;
        QTest::newRow("year not a number") << "F2512X" << 2024 << QDate() << false << false;
        QTest::newRow("short date base") << "V01" << 2024 << QDate() << false << false;
    }
    void ruleLanguage()
    {
        QFETCH(QString, rule);
        QFETCH(int, year);
        QFETCH(QDate, day);
        QFETCH(bool, inUse);
        QFETCH(bool, ok);
        TZyrDate zyr;
        loadRules(zyr, {QStringLiteral("10|%1|Test").arg(rule)});
        // The fill, the error state and the static CheckRule must all give the same verdict on a
        // rule.
        QCOMPARE(zyr.FillHolidays(year), ok);
        QCOMPARE(zyr.DateError(), ok ? 0 : 1);
        QCOMPARE(TZyrDate::CheckRule(rule), ok);
        QCOMPARE(zyr.Holiday(0)->Day, day);
        QCOMPARE(zyr.Holiday(0)->benutzen, inUse);
        // IsHoliday can only be asked where the row names a day.
        if (day.isValid())
            QCOMPARE(zyr.IsHoliday(day), inUse);
    }

    void errorInAnEarlierRuleFailsTheFill()
    {
        TZyrDate zyr;
        // The faulty first rule makes the fill report failure, yet the rule after it is still
        // worked out, so Christmas can be queried.
        loadRules(zyr, {"10|VE+2x|Kaputt", "20|F2512|Weihnachten"});
        QVERIFY(!zyr.FillHolidays(2024));
        QCOMPARE(zyr.DateError(), 1);
        QVERIFY(zyr.IsHoliday(QDate(2024, 12, 25)));
    }

    void shifts_data()
    {
        QTest::addColumn<QStringList>("rules");
        QTest::addColumn<int>("year");
        QTest::addColumn<QList<QDate>>("days");
        // SUNMON moves a Sunday to Monday and SATMON a Saturday to Monday. In 2021, 25 December is
        // a Saturday and goes to the 27th; the 26th, a Sunday, would land there too and moves on
        // to the 28th.
        const QStringList christmas{"10|F2512/SUNMON/SATMON|1. Weihnachtstag", "20|F2612/SUNMON|2. Weihnachtstag"};
        QTest::newRow("Christmas on a Saturday") << christmas << 2021 << QList<QDate>{{2021, 12, 27}, {2021, 12, 28}};
        QTest::newRow("Christmas on a Wednesday") << christmas << 2024 << QList<QDate>{{2024, 12, 25}, {2024, 12, 26}};
        // The 25th is a Sunday and takes Monday the 26th. The second holiday falls on that Monday
        // by itself, so it is not the Sunday switch but the collision that pushes it to the 27th.
        QTest::newRow("Christmas on a Sunday")
            << christmas << 2022 << QList<QDate>{{2022, 12, 26}, {2022, 12, 27}};
        // P010 names ID 10 as the holiday that may share the day, so both stay on the 27th.
        QTest::newRow("collision with the exception ID ignored")
            << QStringList{"10|F2512/SUNMON/SATMON|1. Weihnachtstag", "20|F2612/SUNMON/P010|2. Weihnachtstag"} << 2021
            << QList<QDate>{{2021, 12, 27}, {2021, 12, 27}};
        QTest::newRow("later holidays are not yet computed")
            << QStringList{"20|F2612/SUNMON|2. Weihnachtstag", "10|F2512/SUNMON/SATMON|1. Weihnachtstag"} << 2021
            << QList<QDate>{{2021, 12, 27}, {2021, 12, 28}};
        // 1 July 2023 is a Saturday, and the Friday before it lies in the previous month.
        QTest::newRow("Saturday to Friday") << QStringList{"10|F0107/SatFri|Test"} << 2023 << QList<QDate>{{2023, 6, 30}};
        // 25 December 2022 is a Sunday, which SATMON does not touch.
        QTest::newRow("Saturday rule leaves a Sunday")
            << QStringList{"10|F2512/SATMON|Test"} << 2022 << QList<QDate>{{2022, 12, 25}};
        // Entries with equal names may share a day; without that exception the second would move
        // off 1 January.
        QTest::newRow("same name is no collision")
            << QStringList{"10|F0101|Neujahr", "20|F0101/SUNMON|Neujahr"} << 2024
            << QList<QDate>{{2024, 1, 1}, {2024, 1, 1}};
    }
    void shifts()
    {
        QFETCH(QStringList, rules);
        QFETCH(int, year);
        QFETCH(QList<QDate>, days);
        TZyrDate zyr;
        loadRules(zyr, rules);
        QVERIFY(zyr.FillHolidays(year));
        for (int i = 0; i < days.size(); ++i)
            QCOMPARE(zyr.Holiday(i)->Day, days.at(i));
    }

    void substituteNewYearsEve_data()
    {
        QTest::addColumn<QString>("rule");
        QTest::addColumn<int>("year");
        QTest::addColumn<bool>("added");
        // The Friday before Saturday 1 January 2022 is 31 December 2021. It belongs to the year
        // being filled although its rule is for the next one, so the calculator adds an extra
        // entry.
        QTest::newRow("1 Jan 2022 is a Saturday") << "F0101/SatFri" << 2021 << true;
        // The spelling matters here: SATFRI does not bring in the extra entry.
        QTest::newRow("switch in other letters") << "F0101/SATFRI" << 2021 << false;
        QTest::newRow("1 Jan 2023 is a Sunday") << "F0101/SatFri" << 2022 << false;
    }
    void substituteNewYearsEve()
    {
        QFETCH(QString, rule);
        QFETCH(int, year);
        QFETCH(bool, added);
        TZyrDate zyr;
        loadRules(zyr, {QStringLiteral("10|%1|Neujahr").arg(rule), "20|F2512|Weihnachten"});
        zyr.FillHolidays(year);
        // The extra entry counts in MaxHoliday and stands at the end of the list, after the two
        // loaded ones. It takes over the name of its rule but has ID 0.
        QCOMPARE(zyr.MaxHoliday(), added ? 3 : 2);
        QCOMPARE(zyr.GetHolidayName(QDate(year, 12, 31)), added ? QStringLiteral("Neujahr") : QString());
        if (added) {
            QVERIFY(zyr.Holiday(2)->IsSubst3112);
            QCOMPARE(zyr.Holiday(2)->ID, 0);
            // 1 January 2023 is a Sunday, so filling 2022 does not add a new substitute in place
            // of the old one.
            zyr.FillHolidays(year + 1);  // the next year removes it again
            QCOMPARE(zyr.MaxHoliday(), 2);
        }
    }

    void validity_data()
    {
        QTest::addColumn<int>("ab");
        QTest::addColumn<int>("bis");
        QTest::addColumn<int>("year");
        QTest::addColumn<bool>("inUse");
        QTest::newRow("only 2017, in 2016") << 2017 << 2017 << 2016 << false;
        QTest::newRow("only 2017, in 2017") << 2017 << 2017 << 2017 << true;
        QTest::newRow("only 2017, in 2018") << 2017 << 2017 << 2018 << false;
        QTest::newRow("from 2019, in 2018") << 2019 << 0 << 2018 << false;
        QTest::newRow("from 2019, in 2019") << 2019 << 0 << 2019 << true;
        QTest::newRow("up to 1994, in 1994") << 0 << 1994 << 1994 << true;
        QTest::newRow("up to 1994, in 1995") << 0 << 1994 << 1995 << false;
        // With a start later than the end the two limits shut out the years between them: valid up
        // to 2010 and again from 2020. Both limits are inclusive, and 0 leaves a side open.
        QTest::newRow("gap, before") << 2020 << 2010 << 2010 << true;
        QTest::newRow("gap, inside") << 2020 << 2010 << 2015 << false;
        QTest::newRow("gap, after") << 2020 << 2010 << 2020 << true;
    }
    void validity()
    {
        QFETCH(int, ab);
        QFETCH(int, bis);
        QFETCH(int, year);
        QFETCH(bool, inUse);
        TZyrDate zyr;
        loadRules(zyr, {"10|F0105|Tag der Arbeit"});
        // The limits are set before the first query, because that query computes the year and must
        // already see them.
        zyr.Holiday(0)->AbYear = ab;
        zyr.Holiday(0)->BisYear = bis;
        QCOMPARE(zyr.IsHoliday(QDate(year, 5, 1)), inUse);
    }

    void dayQueries()
    {
        TZyrDate zyr;
        loadRules(zyr, {"10|F0101|Neujahr", "20|VE+39d|Christi Himmelfahrt", "30|F0105|Tag der Arbeit",
                           "40|F2412|Heiligabend"});
        // The text entries carry no factor, so it is set on the loaded entry.
        zyr.Holiday(3)->Faktor = 0.5;
        // 2008: Ascension Day fell on 1 May; the first holiday of the list wins.
        QCOMPARE(zyr.GetHolidayName(1, 5, 2008), QStringLiteral("Christi Himmelfahrt"));
        // The query for a day in 2008 has made 2008 the current year without a call to
        // FillHolidays.
        QCOMPARE(zyr.CurrYear(), 2008);
        // The given name is left out of the search, and -1 excludes no ID. The next check also
        // excludes ID 30, the only other holiday on that day, and gets null.
        QCOMPARE(zyr.IsOtherHoliday(QDate(2008, 5, 1), QStringLiteral("Christi Himmelfahrt"), -1)->Name,
            QStringLiteral("Tag der Arbeit"));
        QVERIFY(!zyr.IsOtherHoliday(QDate(2008, 5, 1), QStringLiteral("Christi Himmelfahrt"), 30));
        // Another year is computed on demand, and back again.
        QCOMPARE(zyr.HolidayFaktor(QDate(2024, 12, 24)), 0.5);
        // A day that is no holiday has the factor 0, so half holidays with 0.5 can be told apart
        // from it.
        QCOMPARE(zyr.HolidayFaktor(QDate(2024, 12, 23)), 0.0);
        QVERIFY(zyr.IsHoliday(1, 1, 2008));
        QVERIFY(!zyr.IsWorkDay(QDate(2024, 12, 24)));  // also a half holiday is no working day
        QVERIFY(!zyr.IsWorkDay(QDate(2024, 12, 22)));  // Sunday
        QVERIFY(zyr.IsWorkDay(23, 12, 2024));
        // A null date or a year outside the range is simply no holiday.
        QVERIFY(!zyr.IsHoliday(QDate()));
        QVERIFY(!zyr.IsHoliday(QDate(2100, 1, 1)));  // beyond the calculator's years

        QDate date;
        QString name;
        // GetHoliday takes a position and no date, so the year must be filled beforehand.
        zyr.FillHolidays(2025);
        // GetHoliday counts from 1 whereas Holiday(i) counts from 0: position 2 is the second
        // entry, Ascension Day.
        QVERIFY(zyr.GetHoliday(2, date, name));
        QCOMPARE(date, QDate(2025, 5, 29));
        QCOMPARE(name, QStringLiteral("Christi Himmelfahrt"));
        // There are four entries, so 5 fails. The date still held 29 May 2025 from the call
        // before, and the null shows that a failed call clears it.
        QVERIFY(!zyr.GetHoliday(5, date, name));
        QVERIFY(date.isNull());
    }

    void workingDays_data()
    {
        QTest::addColumn<QDate>("from");
        QTest::addColumn<QDate>("to");
        QTest::addColumn<bool>("workonly");
        QTest::addColumn<int>("expected");
        // In working-day mode neither end is counted. Only Saturday and Sunday lie between these
        // two days, which makes 0, while the plain difference in the next row is 3.
        QTest::newRow("Friday to Monday, working days") << QDate(2024, 6, 7) << QDate(2024, 6, 10) << true << 0;
        QTest::newRow("Friday to Monday, days") << QDate(2024, 6, 7) << QDate(2024, 6, 10) << false << 3;
        QTest::newRow("same day") << QDate(2024, 6, 7) << QDate(2024, 6, 7) << true << 0;
        // -1 marks the wrong order; it is not the difference, which would be three days.
        QTest::newRow("backwards") << QDate(2024, 6, 10) << QDate(2024, 6, 7) << false << -1;
        // 31 December and 2 January count and New Year's Day does not. The span needs the holidays
        // of two years.
        QTest::newRow("over New Year") << QDate(2024, 12, 30) << QDate(2025, 1, 3) << true << 2;
    }
    void workingDays()
    {
        QFETCH(QDate, from);
        QFETCH(QDate, to);
        QFETCH(bool, workonly);
        QFETCH(int, expected);
        TZyrDate zyr;
        loadRules(zyr, {"10|F0101|Neujahr"});
        QCOMPARE(zyr.DayDiff(from, to, workonly), expected);
    }

    void workDaysInMonthAndAdding()
    {
        TZyrDate zyr;
        loadRules(zyr, {"10|F0101|Neujahr", "20|F0105|Tag der Arbeit", "30|VE+39d|Christi Himmelfahrt"});
        // The two holidays are Wednesday 1 May and, 39 days after Easter on 31 March, Thursday 9
        // May.
        QCOMPARE(zyr.WorkDaysInMonth(5, 2024), 21);  // 23 weekdays, two holidays
        // The start, a Friday, is not counted: Monday is the first working day and Tuesday 31
        // December the second. A third has to pass over New Year's Day and ends on 2 January.
        QCOMPARE(zyr.AddWorkdays(QDate(2024, 12, 27), 2), QDate(2024, 12, 31));
        QCOMPARE(zyr.AddWorkdays(QDate(2024, 12, 27), 3), QDate(2025, 1, 2));
        QCOMPARE(zyr.AddWorkdays(QDate(2024, 12, 27), 0), QDate(2024, 12, 27));
    }

    void calendarHelpers()
    {
        // The arguments are occurrence, weekday, month and year, with Sunday as 0. The first
        // Monday of May 2024 is the 6th and the fifth Thursday of February the 29th; weekday 7
        // does not exist and gives 0.
        QCOMPARE(TZyrDate::NrDowInMonth(1, 1, 5, 2024), 6);
        QCOMPARE(TZyrDate::NrDowInMonth(2, 0, 2, 2024), 11);
        QCOMPARE(TZyrDate::NrDowInMonth(5, 4, 2, 2024), 29);
        QCOMPARE(TZyrDate::NrDowInMonth(1, 7, 2, 2024), 0);

        QDate start, stop;
        // Summer time runs from the last Sunday of March to the last Sunday of October.
        TZyrDate::GetDST(2024, start, stop);
        QCOMPARE(start, QDate(2024, 3, 31));
        QCOMPARE(stop, QDate(2024, 10, 27));

        int d = 0, m = 0, y = 0;
        // Days of the year count from 1. Day 60 is 31 + 29, hence 29 February in a leap year and 1
        // March in others; day 366 of 2023 does not exist and gives zeros.
        TZyrDate::YearDayToDMY(2024, 60, d, m, y);
        QCOMPARE(QDate(y, m, d), QDate(2024, 2, 29));
        TZyrDate::YearDayToDMY(2023, 60, d, m, y);
        QCOMPARE(QDate(y, m, d), QDate(2023, 3, 1));
        TZyrDate::YearDayToDMY(2023, 366, d, m, y);
        QCOMPARE(d + m, 0);
    }

    void dateDiff_data()
    {
        QTest::addColumn<QDate>("a");
        QTest::addColumn<QDate>("b");
        QTest::addColumn<int>("days");
        QTest::addColumn<int>("months");
        QTest::addColumn<int>("years");
        // 1 - 31 is negative, so a month of 31 days is borrowed: 1 day, and 3 - 1 - 1 = 1 month.
        QTest::newRow("month end") << QDate(2024, 1, 31) << QDate(2024, 3, 1) << 1 << 1 << 0;
        // Days: 14 - 15 + 31 = 30. The borrowed month leaves -1, which becomes 11 by taking a
        // year, and 2024 - 2020 - 1 = 3 years remain.
        QTest::newRow("borrowing month and year") << QDate(2020, 3, 15) << QDate(2024, 3, 14) << 30 << 11 << 3;
        QTest::newRow("order does not matter") << QDate(2024, 3, 14) << QDate(2020, 3, 15) << 30 << 11 << 3;
        QTest::newRow("same day") << QDate(2024, 3, 14) << QDate(2024, 3, 14) << 0 << 0 << 0;
    }
    void dateDiff()
    {
        QFETCH(QDate, a);
        QFETCH(QDate, b);
        // Starting at -1 lets the row with two equal dates show that zeros are really written.
        int d = -1, m = -1, y = -1;
        TZyrDate::DateDiff(a, b, d, m, y);
        QTEST(d, "days");
        QTEST(m, "months");
        QTEST(y, "years");
    }

    void weekStart_data()
    {
        QTest::addColumn<int>("week");
        QTest::addColumn<int>("year");
        QTest::addColumn<QDate>("start");
        // 1 January 2021 is a Friday in week 53 of 2020, so week 1 begins on the Monday after it.
        QTest::newRow("1 Jan in the last week of 2020") << 1 << 2021 << QDate(2021, 1, 4);
        // The Monday of this week is 30 December 2024, but the result stays within the requested
        // year and is 1 January. Week 2 then starts on a Monday as usual.
        QTest::newRow("1 Jan a Wednesday in week 1") << 1 << 2025 << QDate(2025, 1, 1);
        QTest::newRow("week 2") << 2 << 2025 << QDate(2025, 1, 6);
        QTest::newRow("week 53 exists") << 53 << 2020 << QDate(2020, 12, 28);
        // A week that the year does not have gives a null date.
        QTest::newRow("week 53 missing") << 53 << 2021 << QDate();
        QTest::newRow("week 0") << 0 << 2021 << QDate();
    }
    void weekStart()
    {
        QFETCH(int, week);
        QFETCH(int, year);
        QTEST(TZyrDate::WeekStart(week, year), "start");
    }

    void dateString_data()
    {
        QTest::addColumn<QString>("picture");
        QTest::addColumn<QString>("text");
        // Case decides the form: DD and MM pad with a zero, dd and mm do not. Three letters give
        // the name of the weekday or month.
        QTest::newRow("two digits") << "DD.MM.YYYY" << "05.03.2024";
        QTest::newRow("no leading zeros") << "dd.mm.yy" << "5.3.24";
        QTest::newRow("names") << "DDD, MMM yyyy" << "Dienstag, März 2024";
        // A run of equal letters is matched as a whole, so mmmm is not read as mm twice, and a run
        // of unknown length or case is copied as it stands.
        QTest::newRow("other runs unchanged") << "d D YY mmmm x" << "d D YY mmmm x";
    }
    void dateString()
    {
        QFETCH(QString, picture);
        QTEST(TZyrDate::DateString(picture, QDate(2024, 3, 5)), "text");
    }
};

VARODAN_TEST_GUILESS_MAIN(TestZyrDate)
#include "tst_ZyrDate.moc"
