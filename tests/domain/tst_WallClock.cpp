// Clock times on a day, in the zone of a German office: the days the clock is put forward and
// back, midnights, ends after midnight and the way back from a stored date-time.
#include "TestMain.h"
#include "WallClock.h"

#include <QTest>

#include <ctime>

// Every row counts minutes on the clock face from midnight of the given day, so 1440 and more
// belong to the next day and negative values to the day before.
class TestWallClock final : public QObject {
    Q_OBJECT

public:
    // before the application object, so that Qt reads the zone from the start
    static void initMain()
    {
        // The UTC columns below hold only in this zone, so the result must not depend on the
        // machine the test runs on.
        qputenv("TZ", "Europe/Berlin");
        // Makes the C library read the changed TZ variable again.
        tzset();
    }

private Q_SLOTS:
    void initTestCase()
    {
        // Summer time is 7200 seconds ahead of UTC and winter time 3600. If the zone did not take
        // effect, the failure shows here and Qt Test skips the test functions.
        QCOMPARE(QDateTime(QDate(2026, 3, 29), QTime(12, 0)).offsetFromUtc(), 7200);
        QCOMPARE(QDateTime(QDate(2026, 1, 10), QTime(12, 0)).offsetFromUtc(), 3600);
    }

    void clockTime_data()
    {
        QTest::addColumn<QDate>("day");
        QTest::addColumn<int>("minutes");
        QTest::addColumn<QString>("shown");    // date and time the stored value shows
        QTest::addColumn<bool>("exists");
        QTest::addColumn<QString>("utc");      // the moment
        const QDate spring(2026, 3, 29), autumn(2026, 10, 25);
        QTest::newRow("spring 08:00") << spring << 480 << "2026-03-29 08:00" << true << "2026-03-29 06:00";
        QTest::newRow("spring 01:30") << spring << 90 << "2026-03-29 01:30" << true << "2026-03-29 00:30";
        QTest::newRow("spring 03:30") << spring << 210 << "2026-03-29 03:30" << true << "2026-03-29 01:30";
        QTest::newRow("spring 03:00") << spring << 180 << "2026-03-29 03:00" << true << "2026-03-29 01:00";
        // The clock jumps from 02:00 to 03:00 on this day. A time inside the gap is stored one
        // hour later, so 120 minutes give 03:00, and only exists tells it from a real 03:00.
        QTest::newRow("spring 02:00 skipped") << spring << 120 << "2026-03-29 03:00" << false << "2026-03-29 01:00";
        QTest::newRow("spring 02:30 skipped") << spring << 150 << "2026-03-29 03:30" << false << "2026-03-29 01:30";
        QTest::newRow("spring 02:59 skipped") << spring << 179 << "2026-03-29 03:59" << false << "2026-03-29 01:59";
        QTest::newRow("autumn 07:00") << autumn << 420 << "2026-10-25 07:00" << true << "2026-10-25 06:00";
        // Still summer time, hence two hours back to 23:30 UTC on the day before; 03:30 in the
        // next row is already winter time and only one hour ahead.
        QTest::newRow("autumn 01:30") << autumn << 90 << "2026-10-25 01:30" << true << "2026-10-24 23:30";
        QTest::newRow("autumn 03:30") << autumn << 210 << "2026-10-25 03:30" << true << "2026-10-25 02:30";
        // either of the two 02:30 that day: the stored text is the same
        QTest::newRow("autumn 02:30 doubled") << autumn << 150 << "2026-10-25 02:30" << true << "";
        QTest::newRow("autumn midnight") << autumn << 0 << "2026-10-25 00:00" << true << "2026-10-24 22:00";
        QTest::newRow("end 24:00 on spring day") << spring << 1440 << "2026-03-30 00:00" << true << "2026-03-29 22:00";
        // 1920 minutes must show 08:00 on the second day. Adding them as elapsed time to
        // Saturday's midnight would show 09:00, because the night is an hour short.
        QTest::newRow("saturday to spring 08:00") << QDate(2026, 3, 28) << 1440 + 480 << "2026-03-29 08:00" << true
                                                  << "2026-03-29 06:00";
        QTest::newRow("new year's eve 23:00") << QDate(2026, 12, 31) << 1380 << "2026-12-31 23:00" << true
                                              << "2026-12-31 22:00";
        QTest::newRow("into new year 01:30") << QDate(2026, 12, 31) << 1440 + 90 << "2027-01-01 01:30" << true
                                             << "2027-01-01 00:30";
        QTest::newRow("before the day") << QDate(2026, 10, 26) << -60 << "2026-10-25 23:00" << true << "2026-10-25 22:00";
    }
    void clockTime()
    {
        QFETCH(QDate, day);
        QFETCH(int, minutes);
        QFETCH(QString, shown);
        QFETCH(bool, exists);
        QFETCH(QString, utc);
        const TWallClockTime t = WallClockTime(day, minutes);
        QCOMPARE(t.exists, exists);
        QVERIFY(t.at.isValid());
        QCOMPARE(t.at.toString(QStringLiteral("yyyy-MM-dd HH:mm")), shown);
        if (!utc.isEmpty())
            QCOMPARE(t.at.toUTC().toString(QStringLiteral("yyyy-MM-dd HH:mm")), utc);
        // A skipped time cannot make the round trip: 02:30 is stored as 03:30, which reads back as
        // 210 and not as 150.
        if (exists)
            QCOMPARE(WallClockMinutes(day, t.at), minutes);
    }

    // The hours of an entry are what the clock shows, however long the night was.
    void hours_data()
    {
        QTest::addColumn<QDate>("day");
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::addColumn<double>("hours");
        // Only one hour passes between these two moments, 00:30 to 01:30 UTC, and in the autumn
        // row three, 23:30 to 02:30 UTC. Both must give 2.0.
        QTest::newRow("spring 01:30-03:30") << QDate(2026, 3, 29) << 90 << 210 << 2.0;
        QTest::newRow("autumn 01:30-03:30") << QDate(2026, 10, 25) << 90 << 210 << 2.0;
        QTest::newRow("autumn 22:00-06:00 next day") << QDate(2026, 10, 24) << 1320 << 1440 + 360 << 8.0;
        QTest::newRow("new year 22:00-02:00") << QDate(2026, 12, 31) << 1320 << 1440 + 120 << 4.0;
    }
    void hours()
    {
        QFETCH(QDate, day);
        QFETCH(int, from);
        QFETCH(int, to);
        QFETCH(double, hours);
        // Both ends are counted from the same day, so an end after midnight has to be passed as
        // 1440 plus its minutes.
        QCOMPARE(WallClockHours(WallClockTime(day, from).at, WallClockTime(day, to).at), hours);
    }

    // A null day must be reported through exists; the date-time that comes with it is not checked.
    void invalidDay() { QVERIFY(!WallClockTime(QDate(), 480).exists); }
};

VARODAN_TEST_APPLESS_MAIN(TestWallClock)
#include "tst_WallClock.moc"
