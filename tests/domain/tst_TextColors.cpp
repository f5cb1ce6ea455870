/*
 * Measures text and background colours with ContrastRatio and holds them against MinTextContrast.
 * Fixed examples first pin down the ratio itself, since the remaining checks rely on it. The
 * colour pairs of the default options then have to pass as they are, while calendar texts go
 * through ReadableTextColor, which may replace a colour. Colours are plain int values, and no
 * window or database is needed.
 */
#include "ColorWork.h"
#include "Global.h"
#include "TestMain.h"
#include "TextColors.h"

#include <QTest>

// Text on a background as the windows paint it: the contrast ratio, every pair the program
// defines (the options' default colours among them) at 4.5 : 1 at least, and the entry texts
// of the calendar readable on any colour a user gives a project.
class TestTextColors final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void contrastRatio_data()
    {
        QTest::addColumn<int>("color1");
        QTest::addColumn<int>("color2");
        QTest::addColumn<double>("ratio");
        // The largest possible ratio: with relative luminance 1 for white and 0 for black it is (1
        // + 0.05) / (0 + 0.05) = 21. Swapping the colours must not change it, and equal colours
        // give 1.
        QTest::newRow("black on white") << RGBColor(0, 0, 0) << RGBColor(255, 255, 255) << 21.0;
        QTest::newRow("either order") << RGBColor(255, 255, 255) << RGBColor(0, 0, 0) << 21.0;
        QTest::newRow("equal colours") << RGBColor(90, 40, 200) << RGBColor(90, 40, 200) << 1.0;
        QTest::newRow("dark red on bright red") << RGBColor(128, 0, 0) << RGBColor(255, 0, 0) << 2.74;
        // Just above the limit of 4.5, so a small error in the luminance formula would show here.
        QTest::newRow("grey on white") << RGBColor(118, 118, 118) << RGBColor(255, 255, 255) << 4.54;
    }
    void contrastRatio()
    {
        QFETCH(int, color1);
        QFETCH(int, color2);
        QFETCH(double, ratio);
        // The expected ratios are rounded to two decimals, hence the tolerance of 0.01.
        QVERIFY2(qAbs(ContrastRatio(color1, color2) - ratio) < 0.01, qPrintable(QString::number(ContrastRatio(color1, color2))));
    }

    void programPairs_data()
    {
        QTest::addColumn<int>("text");
        QTest::addColumn<int>("background");
        const QList<TTextColorPair> pairs = TextColorPairs(TGlobalColors());
        // An empty or shortened list would otherwise leave programPairs with little or nothing to
        // check and still look like a success.
        QVERIFY(pairs.size() >= 6);
        for (const TTextColorPair& p : pairs)
            QTest::newRow(qPrintable(p.where)) << p.text << p.background;
    }
    void programPairs()
    {
        QFETCH(int, text);
        QFETCH(int, background);
        const double ratio = ContrastRatio(text, background);
        QVERIFY2(ratio >= MinTextContrast, qPrintable(QString::number(ratio, 'f', 2)));
    }

    // The calendar's entry details on the colours an entry can have: the project colours, white,
    // the options' colours of the other kinds of time (without project colours), and colours a
    // user may choose, dark ones too.
    void readableOnAnyColour_data()
    {
        QTest::addColumn<int>("text");
        QTest::addColumn<int>("background");
        const TGlobalColors o;
        // The mid grey is a tight case: its luminance is about 0.184, so white on it reaches 1.05
        // / 0.234 = 4.48 and misses the limit, while black reaches 0.234 / 0.05 = 4.69.
        QList<QPair<QString, int>> backgrounds{{QStringLiteral("white"), TextColors::White},
                                               {QStringLiteral("breaks"), o.clKalPausen},
                                               {QStringLiteral("overtime"), o.clKalUeberst},
                                               {QStringLiteral("other"), o.clKalSonst},
                                               {QStringLiteral("unpaid"), o.clKalUnbez},
                                               {QStringLiteral("black"), RGBColor(0, 0, 0)},
                                               {QStringLiteral("navy"), RGBColor(0, 0, 128)},
                                               {QStringLiteral("mid grey"), RGBColor(119, 119, 119)},
                                               {QStringLiteral("bright red"), RGBColor(255, 0, 0)},
                                               {QStringLiteral("yellow"), RGBColor(255, 255, 0)}};
        // FixedColor counts from 1, so the upper bound is included.
        for (int i = 1; i <= FixedColorCount; ++i)
            backgrounds.append({QStringLiteral("project colour %1").arg(i), FixedColor(i)});
        const QList<QPair<QString, int>> texts{{QStringLiteral("service"), TextColors::EintragTeilleistung},
                                               {QStringLiteral("activity"), TextColors::EintragTaetigkeit},
                                               {QStringLiteral("employee"), TextColors::EintragKuerzel},
                                               {QStringLiteral("task"), TextColors::EintragVorgang},
                                               {QStringLiteral("title"), TextColors::Black}};
        // Pairs each text colour with each background; the row name tells which combination
        // failed.
        for (const auto& [textName, text] : texts)
            for (const auto& [bgName, bg] : backgrounds)
                QTest::addRow("%s on %s", qPrintable(textName), qPrintable(bgName)) << text << bg;
    }
    void readableOnAnyColour()
    {
        QFETCH(int, text);
        QFETCH(int, background);
        // The outcome may be another colour than the one asked for: black text on the black
        // background has a ratio of 1 and cannot stay.
        const int shown = ReadableTextColor(text, background);
        QVERIFY2(ContrastRatio(shown, background) >= MinTextContrast, qPrintable(QString::number(ContrastRatio(shown, background), 'f', 2)));
        // a colour that can be read stays as it is
        if (ContrastRatio(text, background) >= MinTextContrast)
            QCOMPARE(shown, text);
    }

    void systemColoursLeftToTheTheme()
    {
        // Stands for a colour the system theme decides. Its high byte is set, so it is not a plain
        // red, green and blue value from which a contrast could be computed.
        constexpr int btnFace = int(0xFF00000Fu);
        QCOMPARE(ReadableTextColor(TextColors::EintragTaetigkeit, btnFace), TextColors::EintragTaetigkeit);
        TGlobalColors o;
        // A pair whose background is such a colour must be left out of the list, since its ratio
        // would mean nothing.
        o.clKalWeekend = btnFace;
        for (const TTextColorPair& p : TextColorPairs(o))
            QVERIFY2(p.background != btnFace, qPrintable(p.where));
    }
};

VARODAN_TEST_GUILESS_MAIN(TestTextColors)
#include "tst_TextColors.moc"
