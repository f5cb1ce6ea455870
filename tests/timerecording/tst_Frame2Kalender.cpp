// The two-month navigation calendar on both engines (the holidays come from the database):
// the second month follows the first, keys run across both, "Heute" with a set clock, month
// and year buttons, the scaled sizes and the region's holidays in both calendars.

#include "Frame2Kalender.h"
#include "DateFunctions.h"
#include "FormatSettings.h"
#include "HolidayWork.h"
#include "MyArrowButton.h"
#include "MyCalendar.h"
#include "SchemaTables.h"
#include "SqlDialect.h"
#include "SqlExec.h"
#include "TestDatabase.h"
#include "TestMain.h"
#include "WidgetDriver.h"
#include "TestSupport.h"

#include <QCoreApplication>
#include <QLabel>
#include <QTest>
#include <QToolButton>

namespace {

// The point of a day of the calendar's month.
QPoint frameDayPoint(const TMyCalendar& calendar, int day)
{
    // The grid is rebuilt from the calendar's own month and first weekday, so it numbers the cells
    // as the calendar draws them. Without the first weekday a day could land in another column and
    // the mouse would hit the wrong date.
    TMonthGrid grid(calendar.CalendarDate());
    grid.SetStartOfWeek(calendar.StartOfWeek());
    int col = 0;
    int row = 0;
    grid.CellOfDay(day, col, row);
    // The centre keeps the point clear of the cell borders, so rounding at an edge cannot pick a
    // neighbouring day.
    return calendar.CellRect(col, row).center();
}

}  // namespace

// The holidays are stored once for the whole run, while each test builds its own frame, so no
// date, focus or region carries over from one test to the next.
class TestFrame2Kalender final : public QObject {
    Q_OBJECT

    TestDatabase m_fixture;

    // The frame's first or second month and its title.
    static TMyCalendar* calendar(const TFrame2Kalender& frame, int month)
    {
        // Anything but 1 selects the second calendar; the title lookup below follows the same
        // rule.
        return driver::Child<TMyCalendar>(&frame, month == 1 ? "Calendar1" : "Calendar2");
    }
    static QLabel* monthTitle(const TFrame2Kalender& frame, int month)
    {
        return driver::Child<QLabel>(&frame, month == 1 ? "LabelMonat1" : "LabelMonat2");
    }

private Q_SLOTS:
    void initTestCase()
    {
        setFormatSettings(FormatSettings());
        VARODAN_CREATE_TEST_DB(m_fixture);
        // The table has to exist before the holidays are saved at the end of this method.
        const TableDef* def = FindTableDef(QStringLiteral("IniData"));
        QVERIFY(def);
        for (const QString& sql : m_fixture.dialect().createTableStatements(*def, false))
            ExecSql(m_fixture.db(), sql);
        THolidays holidays;
        // The two regions differ in one holiday: D-BW lists 10 and 20, D-NW lists 10 alone. 6
        // January therefore tells them apart, while 1 January belongs to both. An empty result
        // means the text was accepted.
        QVERIFY(holidays
                    .LoadFromText(QStringLiteral("[D;Deutschland]\nH010=F0101;Neujahr\nH020=F0601;Heilige Drei Könige\n"
                                                 "R01=D-BW;Baden-Württemberg;10,20\nR02=D-NW;Nordrhein-Westfalen;10\n"))
                    .isEmpty());
        holidays.SaveToDB();
    }

    void todayShowsItsMonthAndTheNext_data()
    {
        QTest::addColumn<QDate>("today");
        QTest::addColumn<QDate>("second");
        // February has no day 31, so the second calendar falls back to the last day: the 28th
        // here, the 29th in the leap year of the next row.
        QTest::newRow("31 January") << QDate(2025, 1, 31) << QDate(2025, 2, 28);
        QTest::newRow("31 January of a leap year") << QDate(2024, 1, 31) << QDate(2024, 2, 29);
        // The month after December lies in the next year, and day 15 is kept.
        QTest::newRow("December") << QDate(2025, 12, 15) << QDate(2026, 1, 15);
    }
    void todayShowsItsMonthAndTheNext()
    {
        QFETCH(QDate, today);
        QFETCH(QDate, second);
        TFrame2Kalender frame;
        // The replaced clock has to be in place before the click, because the button's date comes
        // from it. The result then doesn't depend on the day the test runs.
        frame.Today = [today] { return today; };
        QList<QDate> chosen;
        frame.OnDayChosen = [&chosen](const QDate& d) { chosen << d; };
        // Qt Test delivers the click straight to the button, so the frame need not be shown.
        QTest::mouseClick(driver::Child<QToolButton>(&frame, "BtnHeute"), Qt::LeftButton);
        QCOMPARE(calendar(frame, 1)->CalendarDate(), today);
        QCOMPARE(calendar(frame, 2)->CalendarDate(), second);
        QCOMPARE(frame.CalendarDate(), today);
        // Comparing the whole list also proves that one click reports the day exactly once.
        QCOMPARE(chosen, QList<QDate>{today});
        QCOMPARE(monthTitle(frame, 1)->text(), GetMonthName(today, true));
        QCOMPARE(monthTitle(frame, 2)->text(), GetMonthName(second, true));
    }

    void dateOfTheActiveCalendar()
    {
        TFrame2Kalender frame;
        QVERIFY(!frame.CalendarDate().isValid());  // no calendar had the focus yet
        QVERIFY(!frame.ActiveCalendar());
        // Setting a date makes the first calendar the active one, even though nothing has the
        // keyboard focus.
        frame.SetCalendarDate(QDate(2025, 3, 10));
        QCOMPARE(frame.CalendarDate(), QDate(2025, 3, 10));
        QCOMPARE(frame.ActiveCalendar(), calendar(frame, 1));
        // The second calendar takes the same day one month on, here 10 April for 10 March.
        QCOMPARE(calendar(frame, 2)->CalendarDate(), QDate(2025, 4, 10));
        // only the active calendar shows its selected day
        QVERIFY(calendar(frame, 1)->SelectionShown());
        QVERIFY(!calendar(frame, 2)->SelectionShown());
    }

    void keysAndClicksRunAcrossBoth()
    {
        TFrame2Kalender frame;
        frame.resize(220, frame.height());
        QList<QDate> chosen;
        frame.OnDayChosen = [&chosen](const QDate& d) { chosen << d; };
        frame.SetCalendarDate(QDate(2025, 1, 30));
        // A widget has the focus only while its window is active, so the hasFocus check below
        // needs a shown and activated frame.
        frame.show();
        QVERIFY(QTest::qWaitForWindowActive(&frame));
        QTest::mouseClick(calendar(frame, 1), Qt::LeftButton, {}, frameDayPoint(*calendar(frame, 1), 31));
        QCOMPARE(frame.CalendarDate(), QDate(2025, 1, 31));
        QCOMPARE(chosen, QList<QDate>{QDate(2025, 1, 31)});
        // 31 January is the last day of the first calendar, so one step right has to hand over
        // focus, active calendar and selection to the second one, at 1 February.
        QTest::keyClick(calendar(frame, 1), Qt::Key_Right);
        QVERIFY(calendar(frame, 2)->hasFocus());
        QCOMPARE(frame.ActiveCalendar(), calendar(frame, 2));
        QCOMPARE(frame.CalendarDate(), QDate(2025, 2, 1));
        QVERIFY(calendar(frame, 2)->SelectionShown());
        QVERIFY(!calendar(frame, 1)->SelectionShown());
        // Return reports the day the arrow key reached, without a mouse click.
        QTest::keyClick(calendar(frame, 2), Qt::Key_Return);
        QCOMPARE(chosen.last(), QDate(2025, 2, 1));
        // a click on a day of the second month
        QTest::mouseClick(calendar(frame, 2), Qt::LeftButton, {}, frameDayPoint(*calendar(frame, 2), 14));
        QCOMPARE(chosen.last(), QDate(2025, 2, 14));
        QCOMPARE(frame.CalendarDate(), QDate(2025, 2, 14));
        // back into the first month
        QTest::mouseClick(calendar(frame, 1), Qt::LeftButton, {}, frameDayPoint(*calendar(frame, 1), 5));
        // The first calendar still shows January after the work in the second, so its day 5 is 5
        // January and the selection comes back to it.
        QCOMPARE(frame.ActiveCalendar(), calendar(frame, 1));
        QCOMPARE(frame.CalendarDate(), QDate(2025, 1, 5));
    }

    void monthAndYearButtons_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QDate>("first");
        QTest::addColumn<QDate>("second");
        // The start is 31 January and 28 February 2025. Each calendar moves by its own date: 31
        // January is cut to 28 February, and 28 February becomes 28 March.
        QTest::newRow("next month") << QStringLiteral("BtnNextMonth") << QDate(2025, 2, 28) << QDate(2025, 3, 28);
        // The second date shows that it isn't derived from the first again: 28 February goes back
        // to 28 January, although the first calendar stands on the 31st.
        QTest::newRow("previous month") << QStringLiteral("BtnPrevMonth") << QDate(2024, 12, 31) << QDate(2025, 1, 28);
        QTest::newRow("next year") << QStringLiteral("BtnNextYear") << QDate(2026, 1, 31) << QDate(2026, 2, 28);
        // 28 February 2025 goes back to 28 February 2024, not to the leap day. "Heute" on 31
        // January 2024 gives the 29th instead, because there the second date follows from the
        // first.
        QTest::newRow("previous year") << QStringLiteral("BtnPrevYear") << QDate(2024, 1, 31) << QDate(2024, 2, 28);
    }
    void monthAndYearButtons()
    {
        QFETCH(QString, button);
        QFETCH(QDate, first);
        QFETCH(QDate, second);
        TFrame2Kalender frame;
        frame.SetCalendarDate(QDate(2025, 1, 31));
        auto* b = frame.findChild<TMyArrowButton*>(button);
        QVERIFY(b);
        QTest::mouseClick(b, Qt::LeftButton);
        QCOMPARE(calendar(frame, 1)->CalendarDate(), first);
        QCOMPARE(calendar(frame, 2)->CalendarDate(), second);
        QCOMPARE(monthTitle(frame, 1)->text(), GetMonthName(first, true));
    }

    void scaledSizes_data()
    {
        QTest::addColumn<double>("factor");
        QTest::addColumn<QList<int>>("sizes");  // calendar panel, footer, frame, title, arrow w x h, Heute w x h, right gap
        QTest::newRow("96 dpi") << 1.0 << QList<int>{132, 30, 348, 26, 20, 18, 73, 21, 3};
        // Halves go to the even neighbour: 73 x 1.5 = 109.5 gives 110 and 21 x 1.5 = 31.5 gives
        // 32, but 3 x 1.5 = 4.5 gives 4.
        QTest::newRow("144 dpi: halves to even") << 1.5 << QList<int>{198, 45, 522, 39, 30, 27, 110, 32, 4};
        // The same rounding takes 30 x 1.25 = 37.5 up to 38, but 26 x 1.25 = 32.5 down to 32 and
        // 18 x 1.25 = 22.5 down to 22.
        QTest::newRow("120 dpi") << 1.25 << QList<int>{165, 38, 435, 32, 25, 22, 91, 26, 4};
    }
    void scaledSizes()
    {
        QFETCH(double, factor);
        QFETCH(QList<int>, sizes);
        TFrame2Kalender frame;
        frame.resize(240, frame.height());
        frame.SetScaleFactor(factor);
        frame.show();
        QVERIFY(QTest::qWaitForWindowExposed(&frame));
        QCOMPARE(frame.ScaleFactor(), factor);
        const auto height = [&frame](const char* name) { return driver::Child<QWidget>(&frame, name)->height(); };
        const auto geometry = [&frame](const char* name) { return driver::Child<QWidget>(&frame, name)->geometry(); };
        // The values stand in the order of the sizes column. QRect::right() is the last pixel
        // inside the rectangle, so the gap to the panel's edge needs the extra -1.
        const QList<int> got{height("PanelKalender1"), height("PanelFooter"), frame.height(), height("PanelMonat1"),
                             geometry("BtnNextYear").width(), geometry("BtnNextYear").height(), geometry("BtnHeute").width(),
                             geometry("BtnHeute").height(), geometry("PanelMonat1").width() - geometry("BtnNextYear").right() - 1};
        QCOMPARE(got, sizes);
        QCOMPARE(height("PanelKalender2"), sizes[0]);
        QCOMPARE(height("PanelMonat2"), sizes[3]);
        // The arrow buttons of each pair touch: one starts on the pixel right after the other's
        // last one.
        QCOMPARE(geometry("BtnPrevMonth").x(), geometry("BtnPrevYear").right() + 1);
        QCOMPARE(geometry("BtnNextMonth").right() + 1, geometry("BtnNextYear").x());
    }

    void weekSelectInBoth()
    {
        TFrame2Kalender frame;
        frame.SetWeekSelect(true);
        QVERIFY(calendar(frame, 1)->RowSelect());
        QVERIFY(calendar(frame, 2)->RowSelect());
        frame.SetWeekSelect(false);
        QVERIFY(!calendar(frame, 2)->RowSelect());
    }

    void regionHolidaysInBothCalendars()
    {
        TFrame2Kalender frame;
        frame.resize(220, frame.height());
        frame.show();
        QVERIFY(QTest::qWaitForWindowExposed(&frame));
        frame.SetRegion(QStringLiteral("D-BW"));
        QCOMPARE(frame.Region(), QStringLiteral("D-BW"));
        // 6 January in the first month, 1 January in the second
        frame.SetCalendarDate(QDate(2025, 1, 15));
        QTest::mouseMove(calendar(frame, 1), frameDayPoint(*calendar(frame, 1), 6));
        QVERIFY(calendar(frame, 1)->HolidayHintVisible());
        // With December in front, January 2025 moves to the second calendar, where 1 January must
        // show its hint too.
        frame.SetCalendarDate(QDate(2024, 12, 15));
        QTest::mouseMove(calendar(frame, 2), frameDayPoint(*calendar(frame, 2), 1));
        QVERIFY(calendar(frame, 2)->HolidayHintVisible());
        QVERIFY(frame.grab().save(TestPicturePath(QStringLiteral("frame2kalender.png"))));
        // a region without Heilige Drei Könige, and none at all
        frame.SetRegion(QStringLiteral("D-NW"));
        frame.SetCalendarDate(QDate(2025, 1, 15));
        // Day 7 is no holiday. Passing over it first makes the pointer arrive on day 6 afresh, so
        // a missing hint is the answer for the new region.
        QTest::mouseMove(calendar(frame, 1), frameDayPoint(*calendar(frame, 1), 7));
        QTest::mouseMove(calendar(frame, 1), frameDayPoint(*calendar(frame, 1), 6));
        QVERIFY(!calendar(frame, 1)->HolidayHintVisible());
        // Without a region even 1 January, a holiday in both stored regions, gives no hint.
        frame.SetRegion(QString());
        QTest::mouseMove(calendar(frame, 1), frameDayPoint(*calendar(frame, 1), 1));
        QVERIFY(!calendar(frame, 1)->HolidayHintVisible());
    }

    void everyControlHasAnAccessibleName()
    {
        TFrame2Kalender frame;
        for (const char* name : {"BtnPrevYear", "BtnPrevMonth", "BtnNextMonth", "BtnNextYear", "BtnHeute", "Calendar1", "Calendar2"}) {
            auto* w = driver::Child<QWidget>(&frame, name);
            // The object name goes into the failure message, as the loop would otherwise not tell
            // which control lacks its name.
            QVERIFY2(!w->accessibleName().isEmpty(), qPrintable(w->objectName()));
        }
        QCOMPARE(driver::Child<QToolButton>(&frame, "BtnHeute")->accessibleName(), QStringLiteral("Heute"));
        QCOMPARE(driver::Child<TMyArrowButton>(&frame, "BtnPrevYear")->accessibleName(), QStringLiteral("Jahr zurück"));
    }
};

// Q_OBJECT stands in a .cpp file here, so the generated moc code has to be included after the
// class.
VARODAN_TEST_MAIN(TestFrame2Kalender)
#include "tst_Frame2Kalender.moc"
