/*
 * Checks how colours are packed into integers and how lists of them are built: from a fixed table,
 * as a spectrum of hues, and at random. Many expected colours are written through the packing and
 * conversion functions, which the first tests pin down, so an error there shows up in them first.
 * Random choices use an injected generator with a fixed seed, which makes the runs repeatable.
 */
#include "ColorWork.h"
#include "TestMain.h"

#include <QObject>
#include <QRandomGenerator>
#include <QTest>

#include <cmath>

// Colour lists and the fixed colour table.
class TestColorWork final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void colorIntegers()
    {
        // Red sits in the lowest byte, then green, then blue: 228 + 217 * 256 + 214 * 65536 =
        // 14080484.
        QCOMPARE(RGBColor(228, 217, 214), 14080484);
        QCOMPARE(RGBColor(95, 58, 116), 7617119);
        QCOMPARE(ColorRed(2298344), 232);
        QCOMPARE(ColorGreen(2298344), 17);
        QCOMPARE(ColorBlue(2298344), 35);
    }

    // Hue, luminance and saturation run on a scale of 240, so green at 120 degrees is hue 80.
    // Without saturation the hue drops out: 120 / 240 of 255 is 127.5, cut to 127.
    void hlsConversion_data()
    {
        QTest::addColumn<int>("hue");
        QTest::addColumn<int>("lum");
        QTest::addColumn<int>("sat");
        QTest::addColumn<int>("color");
        QTest::newRow("red") << 0 << 120 << 240 << RGBColor(255, 0, 0);
        QTest::newRow("green") << 80 << 120 << 240 << RGBColor(0, 255, 0);
        QTest::newRow("blue") << 160 << 120 << 240 << RGBColor(0, 0, 255);
        QTest::newRow("grey") << 50 << 120 << 0 << RGBColor(127, 127, 127);
        QTest::newRow("white") << 0 << 240 << 240 << RGBColor(255, 255, 255);
        QTest::newRow("pastel of the table") << 0 << 202 << 228 << RGBColor(253, 176, 176);
    }
    void hlsConversion()
    {
        QFETCH(int, hue);
        QFETCH(int, lum);
        QFETCH(int, sat);
        QFETCH(int, color);
        QCOMPARE(ColorHLSToRGB(hue, lum, sat), color);
    }

    void colorsOutOfConstWrap()
    {
        TColorWork cw;
        cw.CreateColorsOutOfConst(52);
        QCOMPARE(cw.Count(), 52);
        QCOMPARE(cw.GetColor(0), RGBColor(253, 177, 236));
        QCOMPARE(cw.GetColor(49), RGBColor(253, 247, 177));
        // The table has 50 colours, so index 50 starts over with the first and index 51 repeats
        // the second.
        QCOMPARE(cw.GetColor(50), cw.GetColor(0));
        QCOMPARE(cw.GetColor(51), RGBColor(177, 253, 248));
        QCOMPARE(cw.GetColorItem(51)->hkorr, 0.0);
        // An index outside the list is answered with 0 or a null pointer, not with an error.
        QCOMPARE(cw.GetColor(cw.Count()), 0);
        QCOMPARE(cw.GetColor(-1), 0);
        QCOMPARE(cw.GetColorItem(cw.Count()), nullptr);
        cw.CreateColorsOutOfConst(3);  // clears first
        QCOMPARE(cw.Count(), 3);
    }

    void nextColor_data()
    {
        QTest::addColumn<int>("color");
        QTest::addColumn<int>("next");
        // 0 stands for no colour yet and leads to the first entry, as does the last entry.
        // FixedColor counts from 1.
        QTest::newRow("none") << 0 << FixedColor(1);
        QTest::newRow("entry 1") << FixedColor(1) << FixedColor(2);
        QTest::newRow("entry 50") << FixedColor(50) << FixedColor(1);
    }
    void nextColor()
    {
        QFETCH(int, color);
        QFETCH(int, next);
        TColorWork cw;
        QCOMPARE(cw.GetNextColor(color), next);
    }

    void nextColorOfForeignColorIsFromTheTable()
    {
        // For a colour outside the table the answer is drawn at random, so each of twenty draws is
        // looked up in the whole table.
        QRandomGenerator random(7);
        TColorWork cw(&random);
        for (int i = 0; i < 20; ++i) {
            const int c = cw.GetNextColor(RGBColor(0, 0, 1));  // not in the table, not 0
            bool found = false;
            for (int e = 1; e <= FixedColorCount; ++e)
                found = found || FixedColor(e) == c;
            QVERIFY(found);
        }
    }

    void spektrum_data()
    {
        QTest::addColumn<int>("n");
        QTest::addColumn<bool>("korrektur");
        QTest::addColumn<QList<int>>("colors");
        QTest::addColumn<QList<double>>("hkorr");
        const int red = ColorHLSToRGB(0, 120, 240);
        // Asking for no colours still yields one, the start hue, which is why the count is
        // compared with qMax(n, 1).
        QTest::newRow("none") << 0 << false << QList<int>{red} << QList<double>{1};
        QTest::newRow("one") << 1 << false << QList<int>{red} << QList<double>{1};
        // Uncorrected hues run from 0 to 220 in n - 1 equal steps. Hue 240 would be red again, so
        // stopping at 220 keeps the last colour apart from the first.
        QTest::newRow("three")
            << 3 << false << QList<int>{red, ColorHLSToRGB(110, 120, 240), ColorHLSToRGB(220, 120, 240)}
            << QList<double>{1, 1, 1};
        // m = 110: factors 1 - sin(0) and 1 - sin(2 pi) keep the hues, sin's noise rounds away.
        QTest::newRow("three corrected")
            << 3 << true << QList<int>{red, ColorHLSToRGB(110, 120, 240), ColorHLSToRGB(220, 120, 240)}
            << QList<double>{1, 1, 1};
        // m = 55: factors 1, 1 - sin(pi) = 1, 1 - sin(2 pi) = 1, 1 - sin(3 pi) = 1.
        QTest::newRow("five corrected") << 5 << true
                                        << QList<int>{red, ColorHLSToRGB(55, 120, 240), ColorHLSToRGB(110, 120, 240),
                                                      ColorHLSToRGB(165, 120, 240), ColorHLSToRGB(220, 120, 240)}
                                        << QList<double>{1, 1, 1, 1, 1};
        // m = 220 / 7: the second step is stretched by 1 - sin(4 pi / 7) (about 0.025).
        QTest::newRow("eight corrected, second hue") << 8 << true << QList<int>{red, ColorHLSToRGB(31, 120, 240),
                                                                                 ColorHLSToRGB(32, 120, 240)}
                                                     << QList<double>{1, 1, 1 - std::sin(4 * M_PI / 7)};
    }
    void spektrum()
    {
        QFETCH(int, n);
        QFETCH(bool, korrektur);
        QFETCH(QList<int>, colors);
        QFETCH(QList<double>, hkorr);
        TColorWork cw;
        cw.SetMitKorrektur(korrektur);
        cw.CreateSpektrum(n, 120, 240);
        QCOMPARE(cw.Count(), qMax(n, 1));
        // Only the items listed in the data row are compared, so the eight-colour row stops after
        // its third: hue 31.43, then 31.43 * 1.025 = 32.2, which gives 32.
        for (int i = 0; i < colors.size(); ++i) {
            QCOMPARE(cw.GetColor(i), colors.at(i));
            QVERIFY(qAbs(cw.GetColorItem(i)->hkorr - hkorr.at(i)) < 1e-9);
        }
    }

    void randomColorsAreLight()
    {
        QRandomGenerator random(42);
        TColorWork cw(&random);
        cw.CreateColors(200);
        QCOMPARE(cw.Count(), 200);
        for (int i = 0; i < cw.Count(); ++i) {
            const int c = cw.GetColor(i);
            for (int channel : {ColorRed(c), ColorGreen(c), ColorBlue(c)})
                QVERIFY2(channel >= 128 && channel <= 255, qPrintable(QString::number(c)));
        }
        // Comparing the last of 200 colours covers the whole sequence, since one draw more or less
        // before it would shift the result.
        QRandomGenerator same(42);
        TColorWork again(&same);
        again.CreateColors(200);
        QCOMPARE(again.GetColor(199), cw.GetColor(199));  // injected generator decides
    }
};

VARODAN_TEST_GUILESS_MAIN(TestColorWork)
#include "tst_ColorWork.moc"
