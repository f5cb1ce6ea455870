/*
 * Pins down the conversions between dates, times and their texts: day numbers, month keys, local,
 * ISO and calendar forms, and date literals inside SQL text. Many tests are tables, where a _data
 * function fills the rows and the function of the same name runs once for each. Local forms depend
 * on format settings shared by the whole process, so init restores the defaults before each run
 * and a test may change them freely. Unreadable input is expected either as a ConvertError, whose
 * message the helper convertError returns for comparison, or as an invalid date.
 */
#include "DateFunctions.h"
#include "FormatSettings.h"
#include "TestMain.h"

#include <QTest>

namespace {

// Turns an expected exception into a text that can be compared. If nothing is thrown, the marker
// text comes back, so a failed comparison shows that the error was missing. Exceptions of other
// types pass through to the test.
QString convertError(const std::function<void()>& call)
{
    try {
        call();
    } catch (const ConvertError& e) {
        return e.message();
    }
    return QStringLiteral("<no error>");
}

}  // namespace

class TestDateFunctions : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The defaults are the German forms that the tests below count on: 05.03.2024, a 24-hour clock
    // and month names such as März.
    void init() { setFormatSettings(FormatSettings{}); }

    // Day 0 is 30 December 1899, but 0 also stands for an invalid date in both directions, so that
    // one day cannot be told from no date. The time is the fraction of a day: 18:00 is 18/24 =
    // 0.75.
    void dayNumbers()
    {
        QCOMPARE(DateToDayNumber(QDate()), 0);
        QCOMPARE(DayNumberToDate(0), QDate());
        QCOMPARE(DateToDayNumber(QDate(2024, 3, 15)), 45366);
        QCOMPARE(DayNumberToDate(45366), QDate(2024, 3, 15));
        QCOMPARE(DateTimeToDayNumber(QDateTime(QDate(2024, 3, 15), QTime(18, 0))), 45366.75);
        // Before day zero the fraction still counts forward from midnight.
        QCOMPARE(DayNumberToDateTime(-1.25), QDateTime(QDate(1899, 12, 29), QTime(6, 0)));
        // The whole part -1 gives 29 December and the 0.25 gives 06:00; plain arithmetic would
        // land at 18:00 on 28 December. The way back has to follow the same rule to reach -1.25
        // again.
        QCOMPARE(DateTimeToDayNumber(DayNumberToDateTime(-1.25)), -1.25);
    }

    // A key is the year in four digits followed by the month in two, so keys sort in order of time
    // as plain text. EncodeMonthKey takes the month first and widens two-digit years: 39 becomes
    // 2039, 40 becomes 1940. An invalid date gives an empty text.
    void monthKeys()
    {
        QCOMPARE(DateToMonthKey(QDate(2024, 3, 5)), QString("202403"));
        QCOMPARE(DateToMonthKey(QDate(2024, 12, 31)), QString("202412"));
        QCOMPARE(DateToMonthKey(QDate()), QString());
        QCOMPARE(EncodeMonthKey(12, 24), QString("202412"));
        QCOMPARE(EncodeMonthKey(3, 24), QString("202403"));
        QCOMPARE(EncodeMonthKey(3, 2024), QString("202403"));
        QCOMPARE(EncodeMonthKey(3, 39), QString("203903"));
        QCOMPARE(EncodeMonthKey(3, 40), QString("194003"));
        QCOMPARE(DateToMMYY(QDate(2005, 11, 30)), QString("11/05"));
        QCOMPARE(DateToMMYY(QDate()), QString());
    }

    // The rows sit on both sides of each limit: 0 to 39 belong to 2000 and later, 40 to 99 to the
    // 1900s, and from 100 on a year is left alone. A negative year falls under the first rule: -1
    // + 2000 = 1999.
    void expandYear_data()
    {
        QTest::addColumn<int>("year");
        QTest::addColumn<int>("expected");
        QTest::newRow("0") << 0 << 2000;
        QTest::newRow("39") << 39 << 2039;
        QTest::newRow("40") << 40 << 1940;
        QTest::newRow("99") << 99 << 1999;
        QTest::newRow("100") << 100 << 100;
        QTest::newRow("2024") << 2024 << 2024;
        QTest::newRow("-1") << -1 << 1999;
    }
    void expandYear()
    {
        QFETCH(int, year);
        // QTEST compares with the column "expected" of the current row.
        QTEST(ExpandYear(year), "expected");
    }

    // The validity check must agree with the reader on every text it accepts.
    void monthTexts_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<QDate>("date");
        const QDate march24(2024, 3, 1);
        QTest::newRow("slash") << "03/24" << true << march24;
        QTest::newRow("point") << "03.24" << true << march24;
        QTest::newRow("key") << "202403" << true << march24;
        QTest::newRow("key of December") << "202412" << true << QDate(2024, 12, 1);
        QTest::newRow("four-digit year") << "03/2024" << true << march24;
        QTest::newRow("four-digit year, point") << "03.2024" << true << march24;
        QTest::newRow("four-digit year, one-digit month") << "3/2024" << true << march24;
        QTest::newRow("leading slash") << "/03/24" << true << march24;
        QTest::newRow("one-digit month") << "3/24" << true << QDate(2004, 3, 1);
        QTest::newRow("last century") << "12/99" << true << QDate(1999, 12, 1);
        QTest::newRow("december") << "12/24" << true << QDate(2024, 12, 1);
        // The rejected texts in these rows give an invalid date from the reader and no exception.
        QTest::newRow("month 0") << "00/24" << false << QDate();
        QTest::newRow("two slashes") << "1/2/24" << false << QDate();
        QTest::newRow("no year") << "03/" << false << QDate();
        // The check refuses this key although the reader makes December 1900 of it. Agreement is
        // only asked for texts that the check accepts, so the check may be the stricter one.
        QTest::newRow("key of 1900") << "190012" << false << QDate(1900, 12, 1);
        QTest::newRow("empty") << "" << false << QDate();
    }
    void monthTexts()
    {
        QFETCH(QString, text);
        QFETCH(bool, valid);
        QCOMPARE(IsValidMonthStr(text), valid);
        QTEST(MonthStrToDate(text), "date");
    }

    // Unlike month 00, which quietly gives an invalid date, a month above 12 makes the reader
    // throw. A caller must ask IsValidMonthStr first or be ready for the ConvertError.
    void monthAbove12Raises()
    {
        QVERIFY(!IsValidMonthStr("13/24"));
        QCOMPARE(convertError([] { MonthStrToDate("13/24"); }),
                 QString("'13/24' is not a valid date"));
    }

    // NextMonth keeps the day where it can and otherwise takes the last day of the month: 31
    // January 2024 becomes 29 February. MonthDiff ignores the days and counts months from the
    // first date to the second: 2023-11 to 2024-02 is 12 + 2 - 11 = 3, and swapping the dates
    // turns the sign.
    void monthArithmetic()
    {
        QCOMPARE(FirstOfMonth(QDate(2024, 3, 15)), QDate(2024, 3, 1));
        QCOMPARE(NextMonth(QDate(2024, 1, 31)), QDate(2024, 2, 29));
        QCOMPARE(NextMonth(QDate(2024, 12, 10)), QDate(2025, 1, 10));
        QCOMPARE(NextMonth(QDate()), QDate());
        QCOMPARE(MonthDiff(QDate(2023, 11, 30), QDate(2024, 2, 1)), 3);
        QCOMPARE(MonthDiff(QDate(2024, 2, 1), QDate(2023, 11, 30)), -3);
    }

    void monthNamesComeFromFormatSettings()
    {
        QCOMPARE(GetMonthName(QDate(2024, 3, 5), true), QString("März 2024"));
        QCOMPARE(GetMonthName(QDate(2024, 10, 5), false), QString("Oktober"));
        QCOMPARE(GetMonthName(QDate(), true), QString());
        FormatSettings fs;
        // The name lists count from zero, so index 2 is March. The long name serves GetMonthName,
        // the short one the MMM in the date format.
        fs.longMonthNames[2] = "March";
        fs.shortMonthNames[2] = "Mar";
        fs.shortDateFormat = "d. MMM yyyy";
        setFormatSettings(fs);
        QCOMPARE(GetMonthName(QDate(2024, 3, 5), false), QString("March"));
        QCOMPARE(DateToStrLocal(QDate(2024, 3, 5)), QString("5. Mar 2024"));
    }

    void localDates_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("normalized");  // empty: ConvertError
        const QString de = "dd.MM.yyyy";
        // Rows without a year are completed with the current one, so their expected text is built
        // at run time.
        const QString year = QString::number(QDate::currentDate().year());
        QTest::newRow("full") << de << "15.03.2024" << "15.03.2024";
        QTest::newRow("short parts") << de << "5.3.2024" << "05.03.2024";
        // Blanks around the date are dropped, and two-digit years widen as in ExpandYear: 24
        // becomes 2024, 99 in the next row becomes 1999.
        QTest::newRow("two-digit year") << de << " 5.3.24 " << "05.03.2024";
        QTest::newRow("two-digit year 1900s") << de << "1.12.99" << "01.12.1999";
        QTest::newRow("no year") << de << "5.3." << "05.03." + year;
        QTest::newRow("no year, no point") << de << "5.3" << "05.03." + year;
        QTest::newRow("month-first format") << "MM/dd/yyyy" << "3/5/2024" << "03/05/2024";
        QTest::newRow("year-first format") << "yyyy-MM-dd" << "2024-3-5" << "2024-03-05";
        QTest::newRow("no such day") << de << "31.02.2024" << "";
        // Only the separator of the settings counts: slashes fail under a format with points,
        // although the numbers alone would make a date.
        QTest::newRow("wrong separator") << de << "5/3/2024" << "";
        QTest::newRow("letters") << de << "abc" << "";
        QTest::newRow("empty") << de << "" << "";
        QTest::newRow("one number") << de << "12" << "";
        QTest::newRow("four numbers") << de << "1.2.2024.4" << "";
        QTest::newRow("time after date") << de << "1.2.2024 10:00" << "";
    }
    void localDates()
    {
        QFETCH(QString, format);
        QFETCH(QString, typed);
        QFETCH(QString, normalized);
        FormatSettings fs;
        fs.shortDateFormat = format;
        // The separator is taken from the format itself. In dd.MM.yyyy and MM/dd/yyyy it stands at
        // index 2; in yyyy-MM-dd index 2 is still a letter, so index 4 is used.
        fs.dateSeparator = format.at(2).isLetter() ? format.at(4) : format.at(2);
        setFormatSettings(fs);
        if (normalized.isEmpty()) {
            // The message must quote the text exactly as typed, even when it is empty.
            QCOMPARE(convertError([&] { NormalizeDateStr(typed); }),
                     QString("'%1' is not a valid date").arg(typed));
        } else {
            QCOMPARE(NormalizeDateStr(typed), normalized);
        }
    }

    // EncodeDateToStr follows the local format and throws for a day that does not exist.
    // DecodeIsoDateParts is more lenient: it widens the year 24 to 2024, takes a one-digit month
    // and ignores the time. DateToIsoStr pads the year but does not widen it, so year 5 becomes
    // 0005. PadLeftStr only fills up and leaves a text longer than the width uncut.
    void encodeAndIsoParts()
    {
        QCOMPARE(EncodeDateToStr(2024, 3, 5), QString("05.03.2024"));
        QVERIFY(convertError([] { EncodeDateToStr(2024, 2, 30); }) != "<no error>");
        const DateParts p = DecodeIsoDateParts("24-3-15 10:00");
        QCOMPARE(p.year, 2024);
        QCOMPARE(p.month, 3);
        QCOMPARE(p.day, 15);
        QCOMPARE(DateToIsoStr(QDate(2024, 3, 5)), QString("2024-03-05"));
        QCOMPARE(DateToIsoStr(QDate(5, 1, 2)), QString("0005-01-02"));
        QCOMPARE(DateToIsoStr(QDate()), QString());
        QCOMPARE(PadLeftStr("7", 3, '0'), QString("007"));
        QCOMPARE(PadLeftStr("1234", 3, '0'), QString("1234"));
    }

    // The settings use Qt's letters, with MM for months and mm for minutes. The texts returned
    // here use mm for months and nn for minutes, so the two kinds of format must not be mixed. An
    // AP in the time format adds a blank and two letter places to the edit mask.
    void formatLetters()
    {
        QCOMPARE(GetShortDateFmt(), QString("dd.mm.yyyy"));
        QCOMPARE(GetShortTimeFmt(), QString("HH:nn"));
        QCOMPARE(GetTimeEditMask(), QString("!90:00;1;_"));
        FormatSettings fs;
        fs.shortTimeFormat = "h:mm AP";
        setFormatSettings(fs);
        QCOMPARE(GetTimeEditMask(), QString("!90:00 LL;1;_"));
    }

    void timeToStrExt_data()
    {
        QTest::addColumn<bool>("is24");
        QTest::addColumn<QTime>("time");
        QTest::addColumn<QString>("expected");
        QTest::newRow("after midnight 12h") << false << QTime(0, 5) << "12:05 AM";
        QTest::newRow("noon 12h") << false << QTime(12, 0) << "12:00 PM";
        QTest::newRow("evening 12h") << false << QTime(23, 59, 59) << "11:59:59 PM";
        QTest::newRow("no seconds") << true << QTime(13, 30) << "13:30";
        // The part after the point is the plain number of milliseconds, not a decimal fraction: .7
        // means 7 ms.
        QTest::newRow("milliseconds") << true << QTime(13, 30, 5, 7) << "13:30:05.7";
        // Milliseconds are only written after seconds, and seconds only when they are not zero, so
        // these 500 ms are lost.
        QTest::newRow("ms need seconds") << true << QTime(10, 0, 0, 500) << "10:00";
        QTest::newRow("none") << true << QTime() << "";
    }
    void timeToStrExt()
    {
        QFETCH(bool, is24);
        QFETCH(QTime, time);
        QFETCH(QString, expected);
        QCOMPARE(TimeToStrExt(is24, time), expected);
        // 10:00:00.500 is left out here because its text "10:00" no longer holds the 500 ms.
        if (time.isValid() && (time.second() || !time.msec()))  // written in full: reads back
            QCOMPARE(StrToTimeExt(expected), time);
    }

    void strToTimeExt_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QTime>("time");  // invalid: ConvertError
        // On the 12-hour clock, 12 AM is hour 0 and 12 PM stays 12; other PM hours gain 12, so
        // 1:15 PM is 13:15. An hour of 13 with PM is refused below.
        QTest::newRow("12 AM") << "12:15 AM" << QTime(0, 15);
        QTest::newRow("1 PM") << "1:15 PM" << QTime(13, 15);
        QTest::newRow("12 PM") << "12:15 PM" << QTime(12, 15);
        QTest::newRow("lower case, no blank") << "8:05am" << QTime(8, 5);
        QTest::newRow("seconds and ms") << "13:30:05.7" << QTime(13, 30, 5, 7);
        QTest::newRow("blanks") << " 8:05 " << QTime(8, 5);
        QTest::newRow("no colon") << "7" << QTime();
        QTest::newRow("hour 24") << "24:00" << QTime();
        QTest::newRow("13 PM") << "13:00 PM" << QTime();
        QTest::newRow("minute 60") << "10:60" << QTime();
    }
    void strToTimeExt()
    {
        QFETCH(QString, text);
        QFETCH(QTime, time);
        // A row with an invalid time expects the error, and the message quotes the text of the
        // row.
        if (time.isValid())
            QCOMPARE(StrToTimeExt(text), time);
        else
            QCOMPARE(convertError([&] { StrToTimeExt(text); }),
                     QString("'%1' is not a valid time").arg(text));
    }

    void isoStrToDate_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QDate>("date");
        // The date alone cannot say what is expected: an empty text gives an invalid date without
        // an error, while a malformed one throws. Hence the separate column.
        QTest::addColumn<bool>("raises");
        QTest::newRow("plain") << "2024-03-15" << QDate(2024, 3, 15) << false;
        QTest::newRow("time ignored") << "2024-03-15 10:30" << QDate(2024, 3, 15) << false;
        QTest::newRow("empty") << "" << QDate() << false;
        QTest::newRow("no dashes") << "20240315" << QDate() << true;
        QTest::newRow("one dash") << "2024-03" << QDate() << true;
        QTest::newRow("no such day") << "2024-02-30" << QDate() << true;
    }
    void isoStrToDate()
    {
        QFETCH(QString, text);
        QFETCH(bool, raises);
        if (raises)
            QCOMPARE(convertError([&] { IsoStrToDate(text); }),
                     QString("'%1' is not a valid date").arg(text));
        else
            QTEST(IsoStrToDate(text), "date");
    }

    // The flag chooses the 24-hour clock; without it AM or PM is appended. For the calendar form,
    // month 13 and hour 25 must both throw and not roll over into the next year or day.
    void isoAndCalendarTimestamps()
    {
        const QDateTime dt(QDate(2024, 3, 15), QTime(8, 5));
        QCOMPARE(DateTimeToIsoStr(true, dt), QString("2024-03-15 08:05"));
        QCOMPARE(DateTimeToIsoStr(false, dt), QString("2024-03-15 08:05 AM"));
        QCOMPARE(IcsStrToDateTime("20240315T101530"),
                 QDateTime(QDate(2024, 3, 15), QTime(10, 15, 30)));
        QVERIFY(convertError([] { IcsStrToDateTime("20241315T000000"); }) != "<no error>");
        QVERIFY(convertError([] { IcsStrToDateTime("20240315T250000"); }) != "<no error>");
    }

    // Minutes are not carried over into hours: 6000 seconds are 100 minutes and widen the text to
    // 100:00.
    void secsToMinSecStr_data()
    {
        QTest::addColumn<int>("seconds");
        QTest::addColumn<QString>("expected");
        QTest::newRow("65") << 65 << "01:05";
        QTest::newRow("600") << 600 << "10:00";
        QTest::newRow("0") << 0 << "00:00";
        QTest::newRow("5999") << 5999 << "99:59";
        QTest::newRow("6000") << 6000 << "100:00";
    }
    void secsToMinSecStr()
    {
        QFETCH(int, seconds);
        QTEST(SecsToMinSecStr(seconds), "expected");
    }

    // Positions count from 1, and 0 with an empty text means that nothing was found. In DATUM =
    // '15.03.2024' nine characters come before the date, so it is found at 10. Days and months
    // need the full width of the format, and a digit directly before a candidate rules it out, so
    // 115.03.2024 does not yield 15.03.2024.
    void findDateInText_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("pos");
        QTest::addColumn<QString>("found");
        QTest::newRow("quoted") << "dd.MM.yyyy" << "DATUM = '15.03.2024'" << 10 << "15.03.2024";
        QTest::newRow("first of two") << "dd.MM.yyyy" << "a 01.02.2024 b 03.04.2025" << 3
                                      << "01.02.2024";
        QTest::newRow("preceded by digit") << "dd.MM.yyyy" << "115.03.2024" << 0 << "";
        QTest::newRow("short parts") << "dd.MM.yyyy" << "5.3.2024" << 0 << "";
        // The search must go on after a start that does not work out: the 1. at the front fails at
        // the x, and the real date follows at position 5.
        QTest::newRow("after failed start") << "dd.MM.yyyy" << "1.x 15.03.2024" << 5
                                            << "15.03.2024";
        QTest::newRow("iso") << "yyyy-MM-dd" << "TIMESTAMP '2024-03-15'" << 12 << "2024-03-15";
        QTest::newRow("nothing") << "dd.MM.yyyy" << "" << 0 << "";
    }
    void findDateInText()
    {
        QFETCH(QString, format);
        QFETCH(QString, text);
        const FoundDate r = FindDateInText(format, text);
        QTEST(r.pos, "pos");
        QTEST(r.text, "found");
    }

    void convertSqlDates_data()
    {
        QTest::addColumn<QString>("local");
        QTest::addColumn<QString>("sql");
        QTest::newRow("single quotes")
            << "DATUM >= '15.03.2024'" << "DATUM >= TIMESTAMP '2024-03-15'";
        QTest::newRow("double quotes")
            << "DATUM >= \"15.03.2024\"" << "DATUM >= TIMESTAMP '2024-03-15'";
        QTest::newRow("range")
            << "(DATUM >= '01.03.2024') AND (DATUM < '01.04.2024')"
            << "(DATUM >= TIMESTAMP '2024-03-01') AND (DATUM < TIMESTAMP '2024-04-01')";
        QTest::newRow("same date twice")
            << "A = '01.03.2024' OR B = '01.03.2024'"
            << "A = TIMESTAMP '2024-03-01' OR B = TIMESTAMP '2024-03-01'";
        // A project number of digits and points must stay as it is.
        QTest::newRow("no date") << "PROJ_NR = '2024.1'" << "PROJ_NR = '2024.1'";
        // Dates inside longer literals are text, not dates.
        QTest::newRow("date inside a note") << "NOTIZ = 'Stand 01.02.2024' AND D < '01.02.2024'"
                                            << "NOTIZ = 'Stand 01.02.2024' AND D < TIMESTAMP '2024-02-01'";
        // A doubled quote is a quote character inside the literal, not its end, so the date still
        // belongs to a longer text.
        QTest::newRow("after a doubled quote") << "A = 'x''01.02.2024'" << "A = 'x''01.02.2024'";
        QTest::newRow("longer number") << "NR = 101.02.20245" << "NR = 101.02.20245";
    }
    void convertSqlDates()
    {
        QFETCH(QString, local);
        QFETCH(QString, sql);
        QCOMPARE(ConvertSqlDates(local, false), sql);
        QString back = ConvertSqlDates(sql, true);
        back.replace('"', '\'');  // the way back always gives the quotes of the literal
        // The expected text gets the same replacement, because the row with double quotes comes
        // back with single ones. The copy keeps local unchanged, as replace works in place.
        QCOMPARE(back, QString(local).replace('"', '\''));
    }

    void convertSqlDatesEdges()
    {
        // A date without quotes is converted too, and the literal brings its own quotes.
        QCOMPARE(ConvertSqlDates("DATUM > 15.03.2024", false),
                 QString("DATUM > TIMESTAMP '2024-03-15'"));
        // An impossible date that fills a whole literal throws. The same date inside a longer
        // literal, further down, is left alone as text.
        QCOMPARE(convertError([] { ConvertSqlDates("DATUM = '31.02.2024'", false); }),
                 QString("'31.02.2024' is not a valid date"));
        QVERIFY(convertError([] { ConvertSqlDates("D = '2024-13-45'", true); }) != "<no error>");
        // Only the keyword of a literal goes on the way back.
        QCOMPARE(ConvertSqlDates("LAST_TIMESTAMP >= TIMESTAMP '2024-03-15' AND "
                                 "CAST(X AS TIMESTAMP) > timestamp'2024-01-01'",
                                 true),
                 QString("LAST_TIMESTAMP >= '15.03.2024' AND CAST(X AS TIMESTAMP) > '01.01.2024'"));
        // The database layer can put its engine's literal in.
        const auto textLiteral = [](const QDate& d) -> QString {
            return "'" + d.toString("yyyy-MM-dd") + " 00:00:00'";
        };
        // The function passed in replaces the TIMESTAMP form. The way back must also know a
        // literal without the keyword and drop its 00:00:00.
        QCOMPARE(ConvertSqlDates("D = '15.03.2024'", false, textLiteral),
                 QString("D = '2024-03-15 00:00:00'"));
        QCOMPARE(ConvertSqlDates("D = '2024-03-15 00:00:00'", true), QString("D = '15.03.2024'"));
        // an invalid date in a longer literal is no date at all
        QCOMPARE(ConvertSqlDates("N = 'Termin 31.02.2024'", false), QString("N = 'Termin 31.02.2024'"));
        QCOMPARE(convertError([] { ConvertSqlDates("D > 31.02.2024", false); }),
                 QString("'31.02.2024' is not a valid date"));
        // A date in an SQL comment stays untouched.
        QCOMPARE(ConvertSqlDates("D = 1 -- seit 01.02.2024\n", false), QString("D = 1 -- seit 01.02.2024\n"));
    }
};

VARODAN_TEST_GUILESS_MAIN(TestDateFunctions)
#include "tst_DateFunctions.moc"
