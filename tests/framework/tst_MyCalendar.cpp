/*
 * Sends real key presses, clicks and mouse moves to shown TMyCalendar widgets and checks the date,
 * focus, change callback and hint that result. Two calendars are chained by setting the link on
 * both sides; keys and clicks at a month's edge then move the date and the focus from one to the
 * other. The slots wait for the window to be active or exposed before sending input, since focus
 * and mouse handling depend on it.
 */
#include "DateFunctions.h"
#include "FormatSettings.h"
#include "HolidayWork.h"
#include "MyCalendar.h"
#include "TestMain.h"
#include "ZyrDate.h"

#include <QHBoxLayout>
#include <QTest>

namespace {

// Asks the widget for the cell's place at the moment of use, so the clicks follow whatever size
// the layout gave it.
QPoint calendarCellCenter(const TMyCalendar& calendar, int col, int row)
{
    return calendar.CellRect(col, row).center();
}

}  // namespace

// The calendar control under real keys and clicks: chained calendars, grey days, date parts
// and the holiday hint.
class TestMyCalendar final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { setFormatSettings(FormatSettings()); }

    void rightOnTheLastDayMovesToTheNext()
    {
        QWidget window;
        // Both calendars belong to window and are deleted with it.
        auto* first = new TMyCalendar(&window);
        auto* second = new TMyCalendar(&window);
        auto* layout = new QHBoxLayout(&window);
        layout->addWidget(first);
        layout->addWidget(second);
        first->SetNextCalendar(second);
        second->SetPrevCalendar(first);
        first->SetCalendarDate(QDate(2021, 1, 30));
        second->SetCalendarDate(QDate(2021, 2, 10));
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        // The click gives first the focus, which the key presses below need. Column 5 of row 5 is
        // -3 + 5 + 28 = 30.
        QTest::mouseClick(first, Qt::LeftButton, {}, calendarCellCenter(*first, 5, 5));  // 30 January
        QVERIFY(first->hasFocus());
        QTest::keyClick(first, Qt::Key_Right);
        QCOMPARE(first->CalendarDate(), QDate(2021, 1, 31));
        // The 31st is the last day, so this second press leaves the month: second takes the focus
        // and jumps from 10 to 1 February, while first keeps its own date.
        QTest::keyClick(first, Qt::Key_Right);
        QVERIFY(second->hasFocus());
        QCOMPARE(second->CalendarDate(), QDate(2021, 2, 1));
        QCOMPARE(first->CalendarDate(), QDate(2021, 1, 31));
        // For screen readers the description carries the selected date and must change along with
        // it.
        QCOMPARE(second->accessibleDescription(), DateToStrLocal(QDate(2021, 2, 1)));
        QCOMPARE(second->accessibleName(), QStringLiteral("Kalender"));
        // On day 1 Left goes back through the other link, the one set with SetPrevCalendar.
        QTest::keyClick(second, Qt::Key_Left);
        QVERIFY(first->hasFocus());
        QCOMPARE(first->CalendarDate(), QDate(2021, 1, 31));
    }

    void greyDayMovesTheMonth()
    {
        TMyCalendar calendar;
        calendar.resize(210, 140);
        calendar.SetShowDaysOutside(true);
        calendar.SetCalendarDate(QDate(2021, 1, 15));
        int changes = 0;
        // Set after SetCalendarDate, so the preparation does not count as a change.
        calendar.OnChange = [&](QObject*) { ++changes; };
        calendar.show();
        QVERIFY(QTest::qWaitForWindowExposed(&calendar));
        QCOMPARE(calendar.CellText(1, 1), QStringLiteral("29"));
        QTest::mouseClick(&calendar, Qt::LeftButton, {}, calendarCellCenter(calendar, 1, 1));
        QCOMPARE(calendar.CalendarDate(), QDate(2020, 12, 29));
        QVERIFY(changes > 0);
        // Once the user has picked a day, the calendar no longer stands for today.
        QVERIFY(!calendar.UseCurrentDate());
        // December 2020 is shown now, and without read-only this click would choose the 17th.
        calendar.SetReadOnly(true);
        QTest::mouseClick(&calendar, Qt::LeftButton, {}, calendarCellCenter(calendar, 3, 3));
        QCOMPARE(calendar.CalendarDate(), QDate(2020, 12, 29));
    }

    void greyDayGoesToTheChainedPrevious()
    {
        QWidget window;
        auto* first = new TMyCalendar(&window);
        auto* second = new TMyCalendar(&window);
        auto* layout = new QHBoxLayout(&window);
        layout->addWidget(first);
        layout->addWidget(second);
        first->SetNextCalendar(second);
        second->SetPrevCalendar(first);
        // Grey days must be switched on for the calendar that is clicked, or cell (1, 1) would be
        // empty.
        second->SetShowDaysOutside(true);
        first->SetCalendarDate(QDate(2020, 12, 3));
        second->SetCalendarDate(QDate(2021, 1, 15));
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QTest::mouseClick(second, Qt::LeftButton, {}, calendarCellCenter(*second, 1, 1));  // 29 December
        QVERIFY(first->hasFocus());
        QCOMPARE(first->CalendarDate(), QDate(2020, 12, 29));
        // The clicked calendar keeps its month and date; the chained one alone takes the day.
        QCOMPARE(second->CalendarDate(), QDate(2021, 1, 15));
    }

    void pageKeysAndDateParts()
    {
        TMyCalendar calendar;
        QVERIFY(calendar.UseCurrentDate());
        QCOMPARE(calendar.CalendarDate(), QDate::currentDate());
        calendar.SetCalendarDate(QDate(2021, 4, 15));
        int changes = 0;
        calendar.OnChange = [&](QObject*) { ++changes; };
        // A refused day leaves everything alone: no callback, and UseCurrentDate stays true. It is
        // true here in spite of SetCalendarDate above, which does not clear it.
        calendar.SetDay(31);  // April has 30 days
        QCOMPARE(changes, 0);
        QVERIFY(calendar.UseCurrentDate());
        // An accepted day calls back once and clears the flag.
        calendar.SetDay(30);
        QCOMPARE(changes, 1);
        QVERIFY(!calendar.UseCurrentDate());
        calendar.show();
        QVERIFY(QTest::qWaitForWindowExposed(&calendar));
        // Page Down goes a month on, from 30 April to 30 May; with Ctrl, Page Up goes back a whole
        // year.
        QTest::keyClick(&calendar, Qt::Key_PageDown);
        QCOMPARE(calendar.CalendarDate(), QDate(2021, 5, 30));
        QTest::keyClick(&calendar, Qt::Key_PageUp, Qt::ControlModifier);
        QCOMPARE(calendar.CalendarDate(), QDate(2020, 5, 30));
        // Up in the plain grid moves a week inside the month only
        QTest::keyClick(&calendar, Qt::Key_Up);
        QCOMPARE(calendar.CalendarDate(), QDate(2020, 5, 23));
        calendar.SetCalendarDate(QDate(2020, 5, 1));
        // A week before 1 May is 24 April; with no chained calendar the key has no effect there.
        QTest::keyClick(&calendar, Qt::Key_Up);
        QCOMPARE(calendar.CalendarDate(), QDate(2020, 5, 1));
    }

    void holidayHint()
    {
        TZyrDate zyr;
        auto holiday = std::make_unique<THoliday>();
        holiday->work = QStringLiteral("F0601");
        holiday->Name = QStringLiteral("Heilige Drei Könige");
        // Ownership of the holiday moves to zyr, so the local pointer must not be used after this.
        zyr.AddHoliday(std::move(holiday));
        // Makes sure that the holiday falls on this date, so that a failure further down points to
        // the hint.
        QVERIFY(zyr.IsHoliday(QDate(2021, 1, 6)));
        TMyCalendar calendar;
        calendar.resize(210, 140);
        // The calendar gets the address of zyr; zyr is declared first and so outlives it.
        calendar.SetZyr(&zyr);
        calendar.SetCalendarDate(QDate(2021, 1, 15));
        calendar.show();
        QVERIFY(QTest::qWaitForWindowExposed(&calendar));
        QTest::mouseMove(&calendar, calendarCellCenter(calendar, 2, 2));  // 6 January
        // Polled, because the hint may come some time after the mouse move.
        QTRY_VERIFY(calendar.HolidayHintVisible());
        // The neighbouring cell is 7 January, no holiday, so moving there must take the hint away.
        QTest::mouseMove(&calendar, calendarCellCenter(calendar, 3, 2));
        QTRY_VERIFY(!calendar.HolidayHintVisible());
    }
};

VARODAN_TEST_MAIN(TestMyCalendar)
#include "tst_MyCalendar.moc"
