/*
 * Checks the calendar's logic without a widget: TMonthGrid for layout, texts, colours and date
 * steps, and CalendarKeyMove and CalendarClick for the effect of a key or click. Those two return
 * a TCalendarMove, which names the calendar that takes the new date, the date itself and the
 * months by which neighbouring calendars scroll. Cells run over columns 0 to 6 and rows 0 to 6,
 * with the day names in row 0 and six weeks below. Day names come from the global format settings,
 * which are therefore set before the first slot runs.
 */
#include "FormatSettings.h"
#include "MonthGrid.h"
#include "TestMain.h"

#include <QTest>

// Both types are columns of the tables below, which needs them known to QMetaType.
Q_DECLARE_METATYPE(TCalendarKey)
Q_DECLARE_METATYPE(TCalendarMove::Target)

namespace {

// One week row as text, empty cells as ".".
QString monthGridRow(const TMonthGrid& grid, int row)
{
    // The dot keeps an empty cell visible in the joined text; without it, cells could shift
    // unnoticed.
    QStringList cells;
    for (int col = 0; col < 7; ++col) {
        const QString t = grid.CellAt(col, row).text;
        cells << (t.isEmpty() ? QStringLiteral(".") : t);
    }
    return cells.join(QLatin1Char(' '));
}

}  // namespace

// The month grid of the calendar control: layout, texts, colours, date parts, clicks and the
// key moves between chained calendars.
class TestMonthGrid final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { setFormatSettings(FormatSettings()); }

    void layout_data()
    {
        QTest::addColumn<QDate>("date");
        QTest::addColumn<int>("startOfWeek");
        QTest::addColumn<bool>("outside");
        QTest::addColumn<int>("offset");
        QTest::addColumn<QString>("row1");
        QTest::addColumn<QString>("row6");
        // The offset is the day number that falls on column 0 of row 1. 1 January is a Friday,
        // column 4 when Monday comes first, so the offset is 1 - 4 = -3. A cell's day number is
        // offset + col + 7 * (row - 1).
        QTest::newRow("January 2021, Friday") << QDate(2021, 1, 15) << 1 << false << -3 << ". . . . 1 2 3"
                                              << ". . . . . . .";
        // Numbers below 1 run back into December: -3 is the 28th, 0 the 31st. Row 6 starts at -3 +
        // 35 = 32, one past the 31 days, so it shows 1 February.
        QTest::newRow("January 2021 with neighbours") << QDate(2021, 1, 15) << 1 << true << -3
                                                      << "28 29 30 31 1 2 3" << "1 2 3 4 5 6 7";
        // Day 1 in column 0 gives offset 1, the highest value. February's 28 days fill rows 1 to
        // 4, so row 6 starts at 36 - 28 = 8 March.
        QTest::newRow("starts on Monday") << QDate(2021, 2, 1) << 1 << true << 1 << "1 2 3 4 5 6 7"
                                          << "8 9 10 11 12 13 14";
        // The other extreme: day 1 in column 6 gives 1 - 6 = -5, and row 6 is still needed for
        // days 30 and 31.
        QTest::newRow("starts on Sunday") << QDate(2021, 8, 31) << 1 << true << -5 << "26 27 28 29 30 31 1"
                                          << "30 31 1 2 3 4 5";
        // 0 stands for Sunday and 1 for Monday. The same month as above now has its first day in
        // column 0, so the offset changes from -5 to 1.
        QTest::newRow("Sunday first column") << QDate(2021, 8, 1) << 0 << false << 1 << "1 2 3 4 5 6 7"
                                             << ". . . . . . .";
    }
    void layout()
    {
        QFETCH(QDate, date);
        QFETCH(int, startOfWeek);
        QFETCH(bool, outside);
        TMonthGrid grid(date);
        grid.SetStartOfWeek(TDayOfWeekName(startOfWeek));
        grid.SetShowDaysOutside(outside);
        // QTEST compares with the named column of the current row, so the expected values need no
        // QFETCH.
        QTEST(grid.MonthOffset(), "offset");
        QTEST(monthGridRow(grid, 1), "row1");
        QTEST(monthGridRow(grid, 6), "row6");
        // day 1 always lies in week row 1, and CellOfDay finds every day where it is drawn
        for (int day = 1; day <= date.daysInMonth(); ++day) {
            // -1 is no valid cell, so a CellOfDay that left the values unset would show up in the
            // checks below.
            int col = -1;
            int row = -1;
            grid.CellOfDay(day, col, row);
            if (day == 1)
                QCOMPARE(row, 1);
            QCOMPARE(grid.CellAt(col, row).text, QString::number(day));
            QCOMPARE(grid.CellAt(col, row).date, QDate(date.year(), date.month(), day));
        }
    }

    void header()
    {
        TMonthGrid grid(QDate(2021, 1, 1));
        // Day names are counted from 1 with Sunday first, so Monday is number 2 and Sunday, in the
        // last column, number 1.
        QCOMPARE(grid.CellAt(0, 0).text, FormatSettings().shortDayName(2));  // Monday first
        QCOMPARE(grid.CellAt(6, 0).text, FormatSettings().shortDayName(1));
        FormatSettings named;
        named.shortDayNames = {QStringLiteral("S"), QStringLiteral("M"), QStringLiteral("D"), QStringLiteral("Mi"),
                               QStringLiteral("Do"), QStringLiteral("F"), QStringLiteral("Sa")};
        // The grid already exists at this point, so the header must read the settings when asked
        // and not keep the names it was created with.
        setFormatSettings(named);
        QCOMPARE(grid.CellAt(0, 0).text, QStringLiteral("M"));
        // The settings are global; the slots that follow expect the defaults.
        setFormatSettings(FormatSettings());
    }

    void colours()
    {
        TMonthGrid grid(QDate(2021, 1, 15));
        grid.SetShowDaysOutside(true);
        const auto isHoliday = [](const QDate& d) { return d == QDate(2021, 1, 6); };
        using C = TMonthGrid::CellColor;
        // Cell (0, 1) is day -3. Days outside the month are grey whatever their weekday.
        QCOMPARE(grid.ColorOf(0, 1, isHoliday), C::Silver);   // 28 December
        QCOMPARE(grid.ColorOf(6, 1, isHoliday), C::Weekend);  // Sunday 3 January
        QCOMPARE(grid.ColorOf(5, 1, isHoliday), C::Black);    // Saturday is no weekend by default
        // Column 2 of row 2 is -3 + 2 + 7 = 6, a Wednesday, so the colour can come only from the
        // holiday callback.
        QCOMPARE(grid.ColorOf(2, 2, isHoliday), C::Weekend);  // 6 January, a holiday
        // An empty callback is allowed and means that no day is a holiday.
        QCOMPARE(grid.ColorOf(2, 2, {}), C::Black);
        QCOMPARE(grid.ColorOf(6, 6, isHoliday), C::Silver);   // 7 February: grey before weekend
        // The weekend is a set of day bits and replaces the default, so Sunday has to be named
        // again next to Saturday.
        grid.SetWeekends(DayOfWeekBit(TDayOfWeekName::Sat) | DayOfWeekBit(TDayOfWeekName::Sun));
        QCOMPARE(grid.ColorOf(5, 1, isHoliday), C::Weekend);
    }

    void dateParts()
    {
        TMonthGrid grid(QDate(2021, 4, 15));
        // False stands for nothing changed, be it because the value does not exist in this month
        // or because it is already set.
        QVERIFY(!grid.SetDay(31));  // April has 30
        QVERIFY(!grid.SetDay(0));
        QVERIFY(!grid.SetDay(15));  // unchanged
        QVERIFY(grid.SetDay(30));
        QVERIFY(!grid.SetMonth(13));
        // The day is 30 by now and February 2021 has 28, so the day is cut to the month's end.
        // SetMonth clamps where SetDay refuses.
        QVERIFY(grid.SetMonth(2));
        QCOMPARE(grid.Date(), QDate(2021, 2, 28));
        grid.SetDate(QDate(2024, 2, 29));
        // 29 February does not exist in 2023; the year is accepted and the day drops to the 28th.
        QVERIFY(grid.SetYear(2023));
        QCOMPARE(grid.Date(), QDate(2023, 2, 28));
        // QDate knows no year 0.
        QVERIFY(!grid.SetYear(0));
    }

    void steps_data()
    {
        QTest::addColumn<QDate>("from");
        QTest::addColumn<int>("step");  // 1 next month, -1 previous month, 12 next year, -12
        QTest::addColumn<QDate>("to");
        // The month counts, not a number of days: the day is kept if the target month has it and
        // otherwise falls to its last day, here 31 to 28.
        QTest::newRow("31 January plus a month") << QDate(2021, 1, 31) << 1 << QDate(2021, 2, 28);
        QTest::newRow("31 January 2024 plus a month") << QDate(2024, 1, 31) << 1 << QDate(2024, 2, 29);
        QTest::newRow("31 March minus a month") << QDate(2021, 3, 31) << -1 << QDate(2021, 2, 28);
        QTest::newRow("December plus a month") << QDate(2021, 12, 5) << 1 << QDate(2022, 1, 5);
        // A step of a year clamps in the same way, in both directions.
        QTest::newRow("29 February 2024 plus a year") << QDate(2024, 2, 29) << 12 << QDate(2025, 2, 28);
        QTest::newRow("29 February 2024 minus a year") << QDate(2024, 2, 29) << -12 << QDate(2023, 2, 28);
    }
    void steps()
    {
        QFETCH(QDate, from);
        QFETCH(int, step);
        TMonthGrid grid(from);
        switch (step) {
        case 1: grid.NextMonth(); break;
        case -1: grid.PrevMonth(); break;
        case 12: grid.NextYear(); break;
        default: grid.PrevYear(); break;
        }
        QTEST(grid.Date(), "to");
    }

    void keyMoves_data()
    {
        QTest::addColumn<QDate>("date");
        QTest::addColumn<TCalendarKey>("key");
        QTest::addColumn<bool>("hasPrev");
        QTest::addColumn<bool>("hasNext");
        QTest::addColumn<TCalendarMove::Target>("target");
        QTest::addColumn<QDate>("to");
        QTest::addColumn<int>("selfMonths");
        QTest::addColumn<int>("prevMonths");
        QTest::addColumn<int>("nextMonths");
        using K = TCalendarKey;
        using T = TCalendarMove;
        const QDate jan31(2021, 1, 31);
        const QDate feb1(2021, 2, 1);
        QTest::newRow("right inside") << QDate(2021, 1, 5) << K::Right << true << true << T::Self << QDate(2021, 1, 6)
                                      << 0 << 0 << 0;
        // With a next calendar the date and the focus of the move go there, and no calendar has to
        // scroll.
        QTest::newRow("right on the last day to next") << jan31 << K::Right << false << true << T::Next << feb1 << 0
                                                       << 0 << 0;
        // No next calendar, so this one turns to February itself. prevMonths 1 moves the calendar
        // before it on as well, which keeps the two on neighbouring months.
        QTest::newRow("right on the last day alone") << jan31 << K::Right << true << false << T::Self << feb1 << 0
                                                     << 1 << 0;
        QTest::newRow("left on day 1 to previous") << feb1 << K::Left << true << true << T::Prev << jan31 << 0 << 0
                                                   << 0;
        // The mirror case: this calendar goes back to January and the one after it follows by -1
        // month.
        QTest::newRow("left on day 1 alone") << feb1 << K::Left << false << true << T::Self << jan31 << 0 << 0 << -1;
        QTest::newRow("up in the first week") << QDate(2021, 2, 3) << K::Up << true << false << T::Prev
                                              << QDate(2021, 1, 27) << 0 << 0 << 0;
        // 3 February less 7 days is 27 January. Leaving the month upwards follows the same rules
        // as Left on day 1.
        QTest::newRow("up in the first week alone") << QDate(2021, 2, 3) << K::Up << false << true << T::Self
                                                    << QDate(2021, 1, 27) << 0 << 0 << -1;
        QTest::newRow("up later") << QDate(2021, 2, 8) << K::Up << true << true << T::Self << QDate(2021, 2, 1) << 0
                                  << 0 << 0;
        QTest::newRow("down in the last week to next") << QDate(2021, 1, 25) << K::Down << false << true << T::Next
                                                       << QDate(2021, 2, 1) << 0 << 0 << 0;
        // 24 + 7 = 31 is still January, so the next calendar is not used; one day later, in the
        // row above, it is.
        QTest::newRow("down before the last week") << QDate(2021, 1, 24) << K::Down << false << true << T::Self
                                                    << QDate(2021, 1, 31) << 0 << 0 << 0;
        QTest::newRow("down, month ends six days on") << QDate(2021, 1, 25) << K::Down << true << false << T::Self
                                                      << QDate(2021, 2, 1) << 0 << 1 << 0;
        // 27 January is still in this month, yet the date goes to the previous calendar while this
        // one scrolls on by a month. The pair then shows January and February instead of December
        // and January.
        QTest::newRow("down late, the pair scrolls") << QDate(2021, 1, 20) << K::Down << true << false << T::Prev
                                                     << QDate(2021, 1, 27) << 1 << 0 << 0;
        // The same key on the same day without a previous calendar: there is nothing to hand the
        // date to, so this is a plain step of a week.
        QTest::newRow("down late alone") << QDate(2021, 1, 20) << K::Down << false << false << T::Self
                                         << QDate(2021, 1, 27) << 0 << 0 << 0;
        // From the 18th the pair stays as it is, while from the 20th it scrolls.
        QTest::newRow("down early") << QDate(2021, 1, 18) << K::Down << true << false << T::Self
                                    << QDate(2021, 1, 25) << 0 << 0 << 0;
    }
    void keyMoves()
    {
        QFETCH(QDate, date);
        QFETCH(TCalendarKey, key);
        QFETCH(bool, hasPrev);
        QFETCH(bool, hasNext);
        const TCalendarMove m = CalendarKeyMove(date, key, hasPrev, hasNext);
        QTEST(m.target, "target");
        QTEST(m.date, "to");
        QTEST(m.selfMonths, "selfMonths");
        QTEST(m.prevMonths, "prevMonths");
        QTEST(m.nextMonths, "nextMonths");
    }

    void clicks_data()
    {
        QTest::addColumn<int>("col");
        QTest::addColumn<int>("row");
        QTest::addColumn<bool>("outside");
        QTest::addColumn<bool>("hasPrev");
        QTest::addColumn<TCalendarMove::Target>("target");
        QTest::addColumn<QDate>("to");
        QTest::addColumn<int>("nextMonths");
        using T = TCalendarMove;
        // January 2021, Monday first: row 1 is 28 29 30 31 1 2 3, row 6 is 1 .. 7 February
        QTest::newRow("a day of the month") << 4 << 2 << true << true << T::Self << QDate(2021, 1, 8) << 0;
        // Column 1 of row 1 is -3 + 1 = -2, which is 29 December. Without a previous calendar this
        // one goes back itself and the next one follows by -1 month.
        QTest::newRow("grey day of December") << 1 << 1 << true << false << T::Self << QDate(2020, 12, 29) << -1;
        QTest::newRow("grey day to the previous") << 1 << 1 << true << true << T::Prev << QDate(2020, 12, 29) << 0;
        // -3 + 2 + 35 = 34, less 31 is 3 February. Unlike a December day, it stays with this
        // calendar although a next one exists.
        QTest::newRow("grey day of February") << 2 << 6 << true << false << T::Self << QDate(2021, 2, 3) << 0;
        // With outside days hidden the cell has no date, so the click has no target and the
        // returned date is null.
        QTest::newRow("empty cell") << 1 << 1 << false << false << T::None << QDate() << 0;
        QTest::newRow("header") << 1 << 0 << true << false << T::None << QDate() << 0;
    }
    void clicks()
    {
        QFETCH(int, col);
        QFETCH(int, row);
        QFETCH(bool, outside);
        QFETCH(bool, hasPrev);
        TMonthGrid grid(QDate(2021, 1, 15));
        grid.SetShowDaysOutside(outside);
        // The last argument says that a next calendar exists; it is the same for all rows, which
        // is why the table has no column for it.
        const TCalendarMove m = CalendarClick(grid, col, row, hasPrev, true);
        QTEST(m.target, "target");
        QTEST(m.date, "to");
        QTEST(m.nextMonths, "nextMonths");
    }
};

VARODAN_TEST_MAIN(TestMonthGrid)
#include "tst_MonthGrid.moc"
