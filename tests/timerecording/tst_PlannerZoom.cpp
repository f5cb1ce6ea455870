// The planner's pixel sizes: the zoom that fits the working hours into its height, the header's
// and footer's heights and the entries' title font at a resolution.
#include "Global.h"
#include "PlannerZoom.h"
#include "TestMain.h"

#include <QString>
#include <QTest>

class TestPlannerZoom final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void zoom()
    {
        // 7 to 18 o'clock in quarter hours: 44 rows in 500 - 32 - 18 pixels
        const TZoom z = ZoomToFit(true, 500, 32, 18, 7, 18, 15);
        QCOMPARE(z.scale, 10);
        QCOMPARE(z.topRow, 28);
        const TZoom off = ZoomToFit(false, 500, 32, 18, 7, 18, 15);
        QCOMPARE(off.scale, 24);
        QCOMPARE(off.topRow, -1);
        // a window too small still shows a pixel per row
        QCOMPARE(ZoomToFit(true, 40, 32, 18, 7, 18, 15).scale, 1);
    }

    // Zoomed, every row of the band fits the area between header and footer, at the most
    // pixels a row that still fit: band lengths and units against window heights.
    void zoomFitsEveryRow_data()
    {
        QTest::addColumn<double>("zoomStart");
        QTest::addColumn<double>("zoomEnd");
        QTest::addColumn<int>("unit");
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("height");  // the planner's
        const struct {
            const char* name;
            double start, end;
            int unit, rows;
        } bands[] = {{"7-18 quarters", 7, 18, 15, 44}, {"8-17 quarters", 8, 17, 15, 36},  {"6-22 quarters", 6, 22, 15, 64},
                     {"7-18 half hours", 7, 18, 30, 22}, {"7-18 five minutes", 7, 18, 5, 132}, {"0-24 hours", 0, 24, 60, 24},
                     {"7:30-16:15 quarters", 7.5, 16.25, 15, 35}};
        for (const auto& band : bands)
            for (const int height : {522 + 32 + 18, 400, 611, 700, 1001, 1440})
                QTest::addRow("%s, %d px", band.name, height) << band.start << band.end << band.unit << band.rows << height;
    }
    void zoomFitsEveryRow()
    {
        QFETCH(double, zoomStart);
        QFETCH(double, zoomEnd);
        QFETCH(int, unit);
        QFETCH(int, rows);
        QFETCH(int, height);
        constexpr int header = 32, footer = 18;
        const int area = height - header - footer;
        const TZoom z = ZoomToFit(true, height, header, footer, zoomStart, zoomEnd, unit);
        QVERIFY2(rows * z.scale <= area, qPrintable(QStringLiteral("%1 rows of %2 px in %3 px").arg(rows).arg(z.scale).arg(area)));
        QVERIFY2(rows * (z.scale + 1) > area, qPrintable(QStringLiteral("%1 px a row leave room").arg(z.scale)));
    }

    // The window's zoom with the options' hours: "scale/top row".
    void kalenderZoom_data()
    {
        QTest::addColumn<double>("zoomStart");  // 0: unset
        QTest::addColumn<double>("zoomEnd");
        QTest::addColumn<bool>("zoom");
        QTest::addColumn<bool>("visible");
        QTest::addColumn<QString>("result");
        QTest::newRow("unset hours fit") << 0.0 << 0.0 << true << true << "10/28";
        QTest::newRow("own hours fit") << 8.0 << 16.0 << true << true << "14/32";
        QTest::newRow("not zoomed: from the start hour") << 8.0 << 16.0 << false << true << "24/32";
        QTest::newRow("not zoomed, unset start") << 0.0 << 0.0 << false << false << "24/28";
        // zoomed before the window shows: nothing to fit yet, the top row stays
        QTest::newRow("zoomed, not shown") << 8.0 << 16.0 << true << false << "24/-1";
    }
    void kalenderZoom()
    {
        QFETCH(double, zoomStart);
        QFETCH(double, zoomEnd);
        QFETCH(bool, zoom);
        QFETCH(bool, visible);
        QFETCH(QString, result);
        TCalendarOptions o;
        o.ZoomStart = zoomStart;
        o.ZoomEnd = zoomEnd;
        const TZoom z = KalenderZoom(o, zoom, visible, 500, 32, 18, 15);
        QCOMPARE(QStringLiteral("%1/%2").arg(z.scale).arg(z.topRow), result);
    }

    // The header's second line for a holiday, the footer's for the extended status line, the
    // entries' titles: in pixels at the resolution.
    void pixelSizes()
    {
        QCOMPARE(KalenderHeaderHeight({QString(), QString()}, 96), 16);
        QCOMPARE(KalenderHeaderHeight({QString(), QStringLiteral("Pfingsten")}, 192), 64);
        QCOMPARE(KalenderFooterHeight(cslExt, 96), 36);
        QCOMPARE(KalenderFooterHeight(cslSingle, 96), 18);
        QCOMPARE(PlannerItemFontHeight(8, 96), 11);
        QCOMPARE(PlannerItemFontHeight(8, 144), 16);
    }
};

VARODAN_TEST_GUILESS_MAIN(TestPlannerZoom)
#include "tst_PlannerZoom.moc"
