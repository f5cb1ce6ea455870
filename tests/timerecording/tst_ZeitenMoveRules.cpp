// Times of moved, sized and pasted entries from planner rows, and the full-day span, without
// widgets or database.
#include "TestMain.h"
#include "ZeitenMoveRules.h"

#include <QTest>

namespace {

// Times are fractions of a day, so 12 hours become 0.5. Hours past 24 give a value above 1, which
// is how an entry running into the next day is written here.
double mvHours(double h) { return h / 24.0; }

}  // namespace

class TestZeitenMoveRules final : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void moved_data()
    {
        QTest::addColumn<int>("toBegin");
        QTest::addColumn<int>("unit");
        QTest::addColumn<double>("start");
        QTest::addColumn<double>("end");
        QTest::addColumn<double>("newStart");
        QTest::addColumn<double>("newEnd");
        // Row 52 of 15 minutes is minute 780, so 13:00; the length of 4.5 hours is kept and the
        // end becomes 17.5.
        QTest::newRow("same day, later") << 52 << 15 << 8.0 << 12.5 << 13.0 << 17.5;
        QTest::newRow("earlier, 30-minute rows") << 14 << 30 << 9.0 << 10.0 << 7.0 << 8.0;
        // Row 92 is 23:00 and three hours follow: the end stays 26, counted on from the start's
        // day, and is not wrapped to 2.
        QTest::newRow("over midnight") << 92 << 15 << 8.0 << 11.0 << 23.0 << 26.0;
        QTest::newRow("from after midnight to the morning") << 0 << 60 << 22.0 << 25.0 << 0.0 << 3.0;
    }
    void moved()
    {
        QFETCH(int, toBegin);
        QFETCH(int, unit);
        QFETCH(double, start);
        QFETCH(double, end);
        QFETCH(double, newStart);
        QFETCH(double, newEnd);
        const TItemTimes t = MovedTimes(toBegin, unit, {mvHours(start), mvHours(end)});
        // QCOMPARE on doubles allows a tiny relative difference, which absorbs the rounding of
        // dividing by 24 and multiplying back. Against an expected 0 that tolerance vanishes, so
        // the start at midnight must come out as exactly 0.
        QCOMPARE(t.start * 24, newStart);
        QCOMPARE(t.end * 24, newEnd);
    }

    void sized_data()
    {
        QTest::addColumn<int>("begin");
        QTest::addColumn<int>("end");
        QTest::addColumn<int>("unit");
        QTest::addColumn<double>("newStart");
        QTest::addColumn<double>("newEnd");
        QTest::newRow("longer") << 32 << 52 << 15 << 8.0 << 13.0;
        // The end row is exclusive: 96 rows of 15 minutes end at 24, not at 0 of the next day.
        QTest::newRow("to midnight") << 88 << 96 << 15 << 22.0 << 24.0;
        QTest::newRow("one row") << 8 << 9 << 60 << 8.0 << 9.0;
    }
    void sized()
    {
        QFETCH(int, begin);
        QFETCH(int, end);
        QFETCH(int, unit);
        QFETCH(double, newStart);
        QFETCH(double, newEnd);
        const TItemTimes t = SizedTimes(begin, end, unit);
        QCOMPARE(t.start * 24, newStart);
        QCOMPARE(t.end * 24, newEnd);
    }

    // One selected row keeps the copied length; several rows give the selection's.
    void pasted_data()
    {
        QTest::addColumn<int>("begin");
        QTest::addColumn<int>("end");
        QTest::addColumn<double>("newStart");
        QTest::addColumn<double>("newEnd");
        QTest::newRow("one cell") << 40 << 41 << 10.0 << 12.5;
        // Rows 40 and 41 are selected, 42 being the exclusive end: 10:00 to 10:30, although the
        // copied entry is longer.
        QTest::newRow("two rows") << 40 << 42 << 10.0 << 10.5;
        QTest::newRow("eight rows") << 56 << 64 << 14.0 << 16.0;
        QTest::newRow("one cell late in the evening") << 92 << 93 << 23.0 << 25.5;
    }
    void pasted()
    {
        QFETCH(int, begin);
        QFETCH(int, end);
        QFETCH(double, newStart);
        QFETCH(double, newEnd);
        // The copied entry lasts 2.5 hours, so one cell at row 40 gives 10.0 to 12.5, and at row
        // 92 it runs past midnight to 25.5.
        const TItemTimes t = PasteTimes(begin, end, 15, {mvHours(8), mvHours(10.5)});
        QCOMPARE(t.start * 24, newStart);
        QCOMPARE(t.end * 24, newEnd);
    }

    void fullDaySpan_data()
    {
        QTest::addColumn<double>("calStart");
        QTest::addColumn<double>("soll");
        QTest::addColumn<int>("text");
        QTest::addColumn<double>("start");
        QTest::addColumn<double>("end");
        QTest::newRow("7.5 and 8 hours") << 7.5 << 8.0 << 0 << 7.5 << 15.5;
        QTest::newRow("half a day") << 8.0 << 4.0 << 0 << 8.0 << 12.0;
        // The limit itself still counts as no span: 0.1 hours give a text number and zero times,
        // while 0.25 below gives text 0 and a real span from calStart.
        QTest::newRow("0.1 hours") << 8.0 << 0.1 << 482 << 0.0 << 0.0;
        QTest::newRow("none") << 8.0 << 0.0 << 482 << 0.0 << 0.0;
        QTest::newRow("just over 0.1") << 8.0 << 0.25 << 0 << 8.0 << 8.25;
    }
    void fullDaySpan()
    {
        QFETCH(double, calStart);
        QFETCH(double, soll);
        QFETCH(int, text);
        QFETCH(double, start);
        QFETCH(double, end);
        const TFullDaySpan span = FullDaySpan(calStart, soll);
        QCOMPARE(span.text, text);
        QCOMPARE(span.times.start * 24, start);
        QCOMPARE(span.times.end * 24, end);
    }
};

VARODAN_TEST_GUILESS_MAIN(TestZeitenMoveRules)
#include "tst_ZeitenMoveRules.moc"
