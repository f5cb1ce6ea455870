/*
 * Checks the rules behind the small controls by calling plain functions with plain values, so no
 * control has to be built or shown. A function ending in _data fills a table, and Qt Test runs the
 * function of the same name once for each row, fetching the columns by name. Refusable results
 * come back as optionals, and the tables mark a refusal with NaN or -1. The format settings are
 * put in place once before the first test, and the rows with dotted dates depend on them. Text
 * widths are measured at run time instead of being written down as pixel numbers.
 */
#include "ControlRules.h"
#include "FormatSettings.h"
#include "HintPlacement.h"
#include "RollOutRules.h"
#include "TestMain.h"

#include <QDate>
#include <QFontMetrics>
#include <QPolygon>
#include <QTest>

Q_DECLARE_METATYPE(TValueType)
Q_DECLARE_METATYPE(TDateFieldWrite)
Q_DECLARE_METATYPE(THintAlign)

// Rules of the small controls without widgets: spin steps, font text, masks, hint placement,
// label breaks and the dpi formulas.
class TestControlRules final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls this once, before the first test. With another date separator, rows such as
    // "!99/99/0000" to "00.00.9999" would no longer match.
    void initTestCase() { setFormatSettings(FormatSettings()); }  // German formats

    // The limit is tested with the real value, while an integer step starts from the truncated
    // one. From "2.5" the step gives 2 + 1 = 3, but "98.5" is refused at 99 because 98.5 + 1 =
    // 99.5, although 98 + 1 would fit.
    void spinSteps_data()
    {
        QTest::addColumn<TValueType>("type");
        QTest::addColumn<QString>("text");  // as typed: real and whole value
        QTest::addColumn<bool>("up");
        QTest::addColumn<int>("incInt");
        QTest::addColumn<double>("minValue");
        QTest::addColumn<double>("maxValue");
        QTest::addColumn<double>("result");  // NaN: refused
        const auto I = TValueType::tInteger;
        const auto R = TValueType::tReal;
        QTest::newRow("99 at max 99") << I << "99" << true << 1 << 0.0 << 99.0 << qQNaN();
        QTest::newRow("98 plus 5 passes 99") << I << "98" << true << 5 << 0.0 << 99.0 << qQNaN();
        QTest::newRow("98 plus 1") << I << "98" << true << 1 << 0.0 << 99.0 << 99.0;
        QTest::newRow("integer step from a fraction") << I << "2.5" << true << 1 << 0.0 << 99.0 << 3.0;
        QTest::newRow("fraction tested against max") << I << "98.5" << true << 1 << 0.0 << 99.0 << qQNaN();
        QTest::newRow("down to min") << I << "2" << false << 1 << 1.0 << 99.0 << 1.0;
        QTest::newRow("down below min") << I << "1" << false << 1 << 1.0 << 99.0 << qQNaN();
        // Equal limits have no special meaning for steps: 0 + 1 lies above 0 and 0 - 1 below it.
        // Clamping reads the same pair as no limits at all.
        QTest::newRow("equal limits refuse up") << I << "0" << true << 1 << 0.0 << 0.0 << qQNaN();
        QTest::newRow("equal limits refuse down") << R << "0" << false << 1 << 0.0 << 0.0 << qQNaN();
        QTest::newRow("real up") << R << "1.5" << true << 1 << 0.0 << 10.0 << 2.5;
        QTest::newRow("real up to max") << R << "9" << true << 1 << 0.0 << 10.0 << 10.0;
        QTest::newRow("real past max") << R << "9.5" << true << 1 << 0.0 << 10.0 << qQNaN();
        QTest::newRow("real down negative") << R << "-1" << false << 1 << -5.0 << 5.0 << -2.0;
    }
    void spinSteps()
    {
        QFETCH(TValueType, type);
        QFETCH(QString, text);
        QFETCH(bool, up);
        QFETCH(int, incInt);
        QFETCH(double, minValue);
        QFETCH(double, maxValue);
        QFETCH(double, result);
        const double real = text.toDouble();
        const int whole = int(real);
        // Each direction gets the one limit it can run into. Integers step by incInt and not by
        // the 1.0: 98 plus 5 is refused, while 98 + 1.0 would still fit.
        const auto v = up ? SpinStepUp(type, real, whole, incInt, 1.0, maxValue)
                          : SpinStepDown(type, real, whole, incInt, 1.0, minValue);
        QCOMPARE(v.has_value(), !qIsNaN(result));
        if (v)
            QCOMPARE(*v, result);
    }

    // Equal limits switch clamping off, so 150 between 0 and 0 stays. For an integer the limit
    // itself is rounded: with a minimum of 0.6 the value 0 becomes 1.
    void spinClamp_data()
    {
        QTest::addColumn<TValueType>("type");
        QTest::addColumn<double>("value");
        QTest::addColumn<double>("minValue");
        QTest::addColumn<double>("maxValue");
        QTest::addColumn<double>("result");  // -1: unchanged
        const auto I = TValueType::tInteger;
        const auto R = TValueType::tReal;
        QTest::newRow("150 to 99") << I << 150.0 << 1.0 << 99.0 << 99.0;
        QTest::newRow("0 to 1") << I << 0.0 << 1.0 << 99.0 << 1.0;
        QTest::newRow("inside") << I << 50.0 << 1.0 << 99.0 << -1.0;
        QTest::newRow("equal limits keep") << I << 150.0 << 0.0 << 0.0 << -1.0;
        QTest::newRow("integer to rounded limit") << I << 0.0 << 0.6 << 9.4 << 1.0;
        QTest::newRow("real below") << R << 0.25 << 0.5 << 2.0 << 0.5;
        QTest::newRow("real above") << R << 2.25 << 0.5 << 2.0 << 2.0;
    }
    void spinClamp()
    {
        QFETCH(TValueType, type);
        QFETCH(double, value);
        QFETCH(double, minValue);
        QFETCH(double, maxValue);
        QFETCH(double, result);
        const auto v = SpinClamp(type, value, int(value), minValue, maxValue);
        // The -1 marker works because the clamped results in the table are not negative. A row
        // that clamps to a negative limit would need another marker.
        QCOMPARE(v.has_value(), result >= 0);
        if (v)
            QCOMPARE(*v, result);
    }

    // The fields are name, size, bold, italic, underline, strikeout and colour, in this order. A
    // line that is parsed and formatted again must come out unchanged.
    void fontText()
    {
        const QString text = QStringLiteral("name;12;0;1;1;0;255");
        const auto f = ParseFontText(text);
        QVERIFY(f.has_value());
        QCOMPARE(f->name, QStringLiteral("name"));
        QCOMPARE(f->size, QStringLiteral("12"));
        QVERIFY(!f->bold && f->italic && f->underline && !f->strikeOut);
        QCOMPARE(f->color, 255);
        QCOMPARE(FormatFontText(*f), text);
        QVERIFY(!ParseFontText(QString()).has_value());
        // any non-zero number switches a style on; missing fields are off
        const auto g = ParseFontText(QStringLiteral("Arial;10;-1;2"));
        QVERIFY(g->bold && g->italic && !g->underline);
        QCOMPARE(g->color, 0);
    }

    // The size is the number after the last space, so "Font 2000 9" splits into "Font 2000" and
    // "9". A caption without such a number is all name, with an empty size.
    void fontCaption_data()
    {
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("size");
        QTest::newRow("name and size") << "Liberation Sans 12" << "Liberation Sans" << "12";
        QTest::newRow("digits in the name") << "Font 2000 9" << "Font 2000" << "9";
        QTest::newRow("no size") << "Arial" << "Arial" << "";
        QTest::newRow("empty") << "" << "" << "";
    }
    void fontCaption()
    {
        QFETCH(QString, caption);
        QString name;
        QString size;
        SplitFontCaption(caption, name, size);
        QTEST(name, "name");
        QTEST(size, "size");
    }

    // The two notations use 9 and 0 the other way round: in Qt 9 demands a digit and 0 allows one,
    // so "90:00" turns into "09:99". The leading "!" and the middle field are dropped, and a slash
    // becomes the date separator of the settings.
    void inputMask_data()
    {
        QTest::addColumn<QString>("mask");
        QTest::addColumn<QString>("qt");
        QTest::newRow("time") << "!90:00;1;_" << "09:99;_";
        QTest::newRow("date with separators") << "!99/99/0000;1;_" << "00.00.9999;_";
        QTest::newRow("letters, blank space") << "LLl;0; " << "AAa; ";
        // D and h are plain text in the source mask but have a meaning in a Qt mask, so they need
        // a backslash in the result.
        QTest::newRow("Qt letters as literals") << "0D-h;1;_" << "9\\D-\\h;_";
        QTest::newRow("escaped mask letter") << "\\0 00;1;*" << "\\0 99;*";
        QTest::newRow("no blank given") << ">cC" << ">xX;_";
    }
    void inputMask()
    {
        QFETCH(QString, mask);
        QTEST(QtInputMask(mask), "qt");
    }

    // Blank input clears the field, input that is no date keeps it, and a real day is written.
    // 2024 is a leap year, so 29.02. is set while 31.02. is kept.
    void maskDates_data()
    {
        QTest::addColumn<QString>("shown");
        QTest::addColumn<TDateFieldWrite>("write");
        QTest::addColumn<QDate>("date");
        QTest::newRow("empty text") << "" << TDateFieldWrite::Clear << QDate();
        QTest::newRow("empty mask") << "  .  .    " << TDateFieldWrite::Clear << QDate();
        QTest::newRow("31 February") << "31.02.2024" << TDateFieldWrite::Keep << QDate();
        QTest::newRow("half typed") << "3 .  .    " << TDateFieldWrite::Keep << QDate();
        QTest::newRow("leap day") << "29.02.2024" << TDateFieldWrite::Set << QDate(2024, 2, 29);
    }
    void maskDates()
    {
        QFETCH(QString, shown);
        QFETCH(TDateFieldWrite, write);
        QFETCH(QDate, date);
        QDate field(2000, 1, 1);
        QCOMPARE(MaskTextToDate(shown, field), write);
        if (write == TDateFieldWrite::Set)
            QCOMPARE(field, date);
    }

    // The slashes in the format stand for dateSeparator, so the blank mask here has dashes between
    // two, two and four spaces. The dotted mask is then no longer an empty one, though it is under
    // the default settings.
    void emptyDateMaskFollowsSettings()
    {
        FormatSettings us;
        us.shortDateFormat = QStringLiteral("MM/dd/yyyy");
        us.dateSeparator = QLatin1Char('-');
        QVERIFY(IsEmptyDateMaskText(QStringLiteral("  -  -    "), us));
        QVERIFY(!IsEmptyDateMaskText(QStringLiteral("  .  .    "), us));
        QVERIFY(IsEmptyDateMaskText(QStringLiteral("  .  .    "), FormatSettings()));
    }

    // The two axes solve an overlap differently. At the right edge the window is pushed back: 900
    // + 200 passes 1000, which gives 1000 - 200 = 800. At the bottom it flips above the point: 720
    // + 50 passes 740, which gives 720 - 50 = 670.
    void hintPlacement_data()
    {
        QTest::addColumn<QPoint>("point");
        QTest::addColumn<THintAlign>("align");
        QTest::addColumn<QPoint>("placed");
        // work area 0,0 1000x740 on a 1000 px wide desktop; window 200 x 50
        const auto L = THintAlign::halLeft;
        QTest::newRow("free") << QPoint(100, 100) << L << QPoint(100, 100);
        QTest::newRow("right edge") << QPoint(900, 100) << L << QPoint(800, 100);
        QTest::newRow("bottom edge above the point") << QPoint(100, 720) << L << QPoint(100, 670);
        QTest::newRow("bottom never above 0") << QPoint(100, 30) << L << QPoint(100, 30);
        QTest::newRow("left of the work area") << QPoint(-40, 100) << L << QPoint(0, 100);
        QTest::newRow("right aligned") << QPoint(300, 100) << THintAlign::halRight << QPoint(100, 100);
        QTest::newRow("right aligned at the left") << QPoint(50, 100) << THintAlign::halRight << QPoint(0, 100);
    }
    void hintPlacement()
    {
        QFETCH(QPoint, point);
        QFETCH(THintAlign, align);
        QTEST(HintPlacement(point, QSize(200, 50), align, QRect(0, 0, 1000, 740), 1000), "placed");
    }

    // The work area decides, not the desktop: 900 + 200 would fit into 2000 but passes 1000. In
    // the tiny area 20 + 50 passes 40, and 20 - 50 = -30 is raised to 0.
    void hintPlacementSecondScreen()
    {
        // Work area of a left screen 0..999 on a desktop of two screens: pulled to its edge.
        QCOMPARE(HintPlacement(QPoint(900, 10), QSize(200, 50), THintAlign::halLeft, QRect(0, 0, 1000, 740), 2000),
                 QPoint(800, 10));
        // A tiny work area at the top: above is cut at 0.
        QCOMPARE(HintPlacement(QPoint(10, 20), QSize(200, 50), THintAlign::halLeft, QRect(0, 0, 1000, 40), 1000),
                 QPoint(10, 0));
    }

    // A space or tab is replaced by the line feed, while a hyphen stays at the end of its line.
    // Text without a place to break comes back whole, even when it is too wide.
    void labelBreaks_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("widthOf");  // the client is as wide as this text
        QTest::addColumn<QString>("broken");
        QTest::newRow("after the hyphen") << "Projekt-Controlling" << "Controlling  "
                                          << "Projekt-\nControlling";
        QTest::newRow("first lines keep what fits") << "aa bb cc dd" << "aa bb cc"
                                                    << "aa bb cc\ndd";
        QTest::newRow("fits") << "aa bb" << "aa bb cc" << "aa bb";
        QTest::newRow("tab breaks") << "aaaa\tbbbb" << "aaaa" << "aaaa\nbbbb";
        QTest::newRow("no break place") << "Zeiterfassung" << "Zeit" << "Zeiterfassung";
    }
    void labelBreaks()
    {
        QFETCH(QString, text);
        QFETCH(QString, widthOf);
        const QFontMetrics fm{QFont()};
        // The extra pixel keeps the sample text itself from being too wide, and ten lines of
        // height make sure that the width alone decides about the breaks.
        const int width = fm.horizontalAdvance(widthOf) + 1;
        QTEST(BreakLabelText(text, fm, width, 10 * fm.height(), QStringLiteral("-")), "broken");
    }

    void labelBreakNeedsRoomBelow()
    {
        // A client only one line high gets no break: the text could not show a second line.
        const QFontMetrics fm{QFont()};
        QCOMPARE(BreakLabelText(QStringLiteral("aa bb"), fm, fm.horizontalAdvance(QStringLiteral("aa")),
                                fm.height(), QStringLiteral("-")),
                 QStringLiteral("aa bb"));
    }

    // The glyph is not simply 12 * dpi / 96: that would give 15 at 120 dpi and 18 at 144 dpi,
    // where 16 and 20 are expected.
    void dpiFormulas_data()
    {
        QTest::addColumn<int>("dpi");
        QTest::addColumn<int>("glyph");
        QTest::addColumn<int>("collapsed");  // height of a panel collapsed to 22 px at 96 dpi
        QTest::newRow("96") << 96 << 12 << 22;
        QTest::newRow("120") << 120 << 16 << 28;  // 27.5 to even
        QTest::newRow("144") << 144 << 20 << 33;
        QTest::newRow("192") << 192 << 24 << 44;
    }
    void dpiFormulas()
    {
        QFETCH(int, dpi);
        QFETCH(int, collapsed);
        QTEST(ArrowGlyphSize(dpi), "glyph");
        QCOMPARE(RollOutCollapsedHeight(22, dpi), collapsed);
        // Scaling to the screen and back must return the stored 22, or the height would drift with
        // repeated conversion. At 120 dpi 28 * 96 / 120 = 22.4, which ends at 22.
        QCOMPARE(RollOutStoredHeight(RollOutCollapsedHeight(22, dpi), dpi), 22);
    }

    // The first point of a triangle is its tip, at half the height of the area, and the other two
    // form the upright base. In a double arrow the outer triangle comes first, with its tip at 14
    // against 7.
    void arrowTriangles()
    {
        const auto left = ArrowTriangles(TArrowStyles::asLeft, 12, 12);
        QCOMPARE(left.size(), std::size_t(1));
        QCOMPARE(left[0], QPolygon({QPoint(4, 6), QPoint(7, 3), QPoint(7, 9)}));
        const auto right = ArrowTriangles(TArrowStyles::asRight, 12, 12);
        QCOMPARE(right[0], QPolygon({QPoint(7, 6), QPoint(4, 3), QPoint(4, 9)}));
        const auto doubleRight = ArrowTriangles(TArrowStyles::asDoubleRight, 16, 16);
        QCOMPARE(doubleRight.size(), std::size_t(2));
        QCOMPARE(doubleRight[0].at(0), QPoint(14, 8));
        QCOMPARE(doubleRight[1].at(0), QPoint(7, 8));
    }

    // A QRect built from two points includes both corners, so the right edge is one less than the
    // computed limit: 80 - 2 * 1 = 78 gives 77, and a width of 0 takes the panel's 145 - 2 = 143,
    // which gives 142.
    void rollOutButton()
    {
        // plTop with a width: from the bevel to W - 2 * bevel; 0 spans the panel
        QCOMPARE(RollOutButtonRect(TMyPlacement::plTop, 1, 80, 20, 145, 170), QRect(QPoint(1, 1), QPoint(77, 20)));
        QCOMPARE(RollOutButtonRect(TMyPlacement::plTop, 1, 0, 20, 145, 170), QRect(QPoint(1, 1), QPoint(142, 20)));
        QCOMPARE(RollOutButtonRect(TMyPlacement::plLeft, 0, 80, 20, 145, 170), QRect(QPoint(0, 0), QPoint(19, 169)));
    }

    // Ten steps of 14 cover 140 of the 148 pixels, and an eleventh takes the last 8. For 3 pixels
    // each step is a single pixel, since a step of 0 would never arrive.
    void rollOutAnimation_data()
    {
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::addColumn<int>("steps");
        QTest::newRow("collapse 170 to 22") << 170 << 22 << 11;  // 14 px steps, the last cut
        QTest::newRow("expand 22 to 170") << 22 << 170 << 11;
        QTest::newRow("a few pixels") << 22 << 25 << 3;
        QTest::newRow("none") << 30 << 30 << 0;
    }
    void rollOutAnimation()
    {
        QFETCH(int, from);
        QFETCH(int, to);
        QFETCH(int, steps);
        int h = from;
        int n = 0;
        // The bound of 1000 ends the loop if a step stands still or jumps past the target. The
        // comparison of h below then fails, where the test would otherwise hang.
        while (h != to && n < 1000) {
            h = RollOutNextStep(h, to, to - from);
            ++n;
        }
        QCOMPARE(h, to);
        QCOMPARE(n, steps);
        QCOMPARE(RollOutStepDelay(TMyRollOutSpeed::rsMedium), 10);
        QCOMPARE(RollOutStepDelay(TMyRollOutSpeed::rsNone), 0);
    }
};

VARODAN_TEST_MAIN(TestControlRules)
#include "tst_ControlRules.moc"
