/*
 * Paints into small images and compares single pixels with values worked out by hand, and also
 * checks the colour conversion and the rounding of scaled sizes. Where a painter is used, it lives
 * in an inner block, so that painting has ended before the pixels are read. The cases share no
 * state; they start from a fresh canvas, by default white, so a white pixel means that nothing was
 * drawn there.
 */
#include "Drawing.h"
#include "TestMain.h"

#include "ColorWork.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QPalette>
#include <QTest>

namespace {

// A new QImage has undefined content, hence the fill. RGB32 has no alpha, so pixels compare equal
// to opaque colours.
QImage canvas(int w, int h, const QColor& fill = Qt::white)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(fill);
    return image;
}

}  // namespace

// The drawing functions, checked pixel by pixel on images.
class TestDrawing final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void colorIntegers()
    {
        QCOMPARE(ColorToQColor(RGBColor(228, 217, 214)), QColor(228, 217, 214));
        // Red sits in the lowest byte: 95 + 58 * 256 + 116 * 65536 = 7617119.
        QCOMPARE(QColorToColor(QColor(95, 58, 116)), 7617119);
        // A top byte of FF marks a system colour, which is looked up in the application palette
        // and so has no fixed RGB value here.
        QCOMPARE(ColorToQColor(int(0xFF000005)), QApplication::palette().color(QPalette::Base));  // clWindow
        QCOMPARE(ColorToQColor(int(0xFF00000D)), QApplication::palette().color(QPalette::Highlight));
        QVERIFY(!ColorToQColor(0x1FFFFFFF).isValid());  // clNone
    }

    void gradientBands()
    {
        // 16 steps from 205 to 231 grey over a 20-pixel-high cell.
        QImage image = canvas(10, 30);
        {
            QPainter p(&image);
            // Band k has the colour 205 + round(k * 26 / 16). Band 2 gives 205 + round(3.25) =
            // 208, and the last one, k = 15, gives 205 + round(24.375) = 229, so the end colour
            // 231 is never reached.
            ZeichneVerlauf(p, QColor(205, 205, 205), QColor(231, 231, 231), 16, QRect(0, 5, 10, 20), false);
        }
        QCOMPARE(image.pixelColor(3, 4), QColor(Qt::white));       // above the cell
        QCOMPARE(image.pixelColor(3, 5), QColor(205, 205, 205));   // the top band: the first colour
        // The second band (205 + round(26 / 16)) overlaps the first by one pixel, the third the second.
        QCOMPARE(image.pixelColor(3, 6), QColor(207, 207, 207));
        QCOMPARE(image.pixelColor(3, 7), QColor(208, 208, 208));
        QCOMPARE(image.pixelColor(3, 24), QColor(229, 229, 229));  // last band: one step short of the end
        QCOMPARE(image.pixelColor(3, 25), QColor(Qt::white));      // ends at the bottom
        QCOMPARE(image.pixelColor(9, 24), QColor(229, 229, 229));
    }

    void gradientHorizontal()
    {
        QImage image = canvas(30, 4);
        {
            QPainter p(&image);
            // With 2 steps the second band is the start plus half the difference: 200 / 2, 100 /
            // 2, 0. Pixel 10 belongs to both bands and shows the later one.
            ZeichneVerlauf(p, QColor(0, 0, 0), QColor(200, 100, 0), 2, QRect(0, 0, 21, 4), true);
        }
        // d = 10: bands 0..10 and 10..20 (overlapping), the second in the middle colour.
        QCOMPARE(image.pixelColor(9, 2), QColor(0, 0, 0));
        QCOMPARE(image.pixelColor(10, 2), QColor(100, 50, 0));
        QCOMPARE(image.pixelColor(20, 2), QColor(100, 50, 0));
        QCOMPARE(image.pixelColor(21, 2), QColor(Qt::white));
    }

    void gradientStepsZero()
    {
        QImage image = canvas(8, 8);
        {
            QPainter p(&image);
            // Zero steps cannot be used as a divisor; the whole cell gets the first colour
            // instead. The cell covers rows 1 to 6, so row 7 stays white.
            ZeichneVerlauf(p, QColor(10, 20, 30), QColor(250, 250, 250), 0, QRect(1, 1, 6, 6), false);
        }
        for (int y = 1; y < 7; ++y)
            QCOMPARE(image.pixelColor(3, y), QColor(10, 20, 30));
        QCOMPARE(image.pixelColor(3, 7), QColor(Qt::white));
    }

    void frameSides_data()
    {
        QTest::addColumn<bool>("top");
        QTest::addColumn<bool>("bottom");
        QTest::addColumn<bool>("left");
        QTest::addColumn<bool>("right");
        // Rows with a single side set would reveal two swapped flags, which the row with all sides
        // cannot.
        QTest::newRow("top") << true << false << false << false;
        QTest::newRow("bottom") << false << true << false << false;
        QTest::newRow("left") << false << false << true << false;
        QTest::newRow("right") << false << false << false << true;
        QTest::newRow("all") << true << true << true << true;
    }
    void frameSides()
    {
        QFETCH(bool, top);
        QFETCH(bool, bottom);
        QFETCH(bool, left);
        QFETCH(bool, right);
        QImage image = canvas(12, 12);
        {
            QPainter p(&image);
            // Right and bottom are exclusive, so those lines lie on column 9 and row 7, inside the
            // rectangle.
            ZeichneRahmen(p, Qt::red, QRect(2, 2, 8, 6), top, bottom, left, right);  // right 10, bottom 8
        }
        const auto red = [&](int x, int y) { return image.pixelColor(x, y) == QColor(Qt::red); };
        // The four probes sit away from the corners, so no neighbouring side can colour them.
        QCOMPARE(red(5, 2), top);
        QCOMPARE(red(5, 7), bottom);
        QCOMPARE(red(2, 5), left);
        QCOMPARE(red(9, 5), right);
        // The corner belongs to both lines and is red as soon as one of them is drawn.
        QCOMPARE(red(2, 2), top || left);
        QVERIFY(!red(5, 5));   // inside
        QVERIFY(!red(10, 5));  // right of the rectangle
        QVERIFY(!red(5, 8));   // below the rectangle
    }

    void checkerboard()
    {
        QImage image = canvas(12, 12);
        {
            QPainter p(&image);
            // Squares start at the rectangle's corner, not at the image's: columns 1-4, 5-8 and
            // the cut one at 9, rows 1-4 and the cut 5-7. The colour alternates with column plus
            // row.
            ZeichneKaromuster(p, Qt::black, Qt::yellow, QRect(1, 1, 9, 7), 4);
        }
        QCOMPARE(image.pixelColor(1, 1), QColor(Qt::black));
        QCOMPARE(image.pixelColor(5, 1), QColor(Qt::yellow));
        QCOMPARE(image.pixelColor(9, 1), QColor(Qt::black));   // third, cut square
        QCOMPARE(image.pixelColor(1, 5), QColor(Qt::yellow));  // second row starts with colour 2
        QCOMPARE(image.pixelColor(5, 5), QColor(Qt::black));
        QCOMPARE(image.pixelColor(10, 1), QColor(Qt::white));  // clipped
        QCOMPARE(image.pixelColor(1, 8), QColor(Qt::white));
        {
            QPainter p(&image);
            ZeichneKaromuster(p, Qt::red, Qt::red, image.rect(), 0);  // no squares, no endless loop
        }
        QCOMPARE(image.pixelColor(0, 0), QColor(Qt::white));
    }

    void softening()
    {
        // A black pixel in the middle of a white 3 x 3 image, strength 5. In scan order each
        // pixel pulls its differing neighbours: N := P + (N - P) * 50 / 55, truncated. The
        // centre goes 0 -> 24 (pulled by the pixel above) -> 45 (left) -> 63 (right) -> 79
        // (below), while it pulls its own neighbours up to 235 first.
        QImage image = canvas(3, 3);
        image.setPixelColor(1, 1, Qt::black);
        // The work is done in place, so later pixels see already changed neighbours. The first
        // pull on the centre is 255 + (0 - 255) * 50 / 55 = 255 - 231 = 24.
        BitmapUnscharf(image, image.rect(), 5);
        // The values are not symmetric because they depend on the scan order; a change of that
        // order changes this table.
        const int expected[3][3] = {{255, 235, 253}, {237, 79, 237}, {253, 239, 251}};
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 3; ++x) {
                const int v = expected[y][x];
                QCOMPARE(image.pixelColor(x, y), QColor(v, v, v));
            }
    }

    void softeningKeepsOtherChannelsApart()
    {
        QImage image = canvas(2, 1, QColor(100, 200, 10));
        image.setPixelColor(1, 0, QColor(0, 200, 110));
        // Strength 50 makes the factor 50 / (50 + 50). Red of the second pixel goes from 0 to 50
        // and blue from 110 to 60, while the equal green does not move.
        BitmapUnscharf(image, image.rect(), 50);  // pulled half way
        QCOMPARE(image.pixelColor(1, 0), QColor(50, 200, 60));
        QCOMPARE(image.pixelColor(0, 0), QColor(75, 200, 35));  // then the second pulls the first
    }

    void softeningOnPainter()
    {
        QImage image = canvas(4, 1);
        image.setPixelColor(2, 0, QColor(0, 0, 0));
        {
            QPainter p(&image);
            // Only columns 0 and 1 are covered. Both are white, so nothing changes, and the black
            // neighbour neither pulls nor is pulled.
            ZeichneUnscharf(p, QRect(0, 0, 2, 1), 5);  // the black pixel lies outside
        }
        QCOMPARE(image.pixelColor(2, 0), QColor(0, 0, 0));
        QCOMPARE(image.pixelColor(1, 0), QColor(Qt::white));
        {
            QPainter p(&image);
            ZeichneUnscharf(p, QRect(1, 0, 3, 1), 5);
        }
        // 1 pulls 2 to 24; 2 pulls 1 and 3 to 234; 3 pulls 2 to 234 - 190.
        QCOMPARE(image.pixelColor(1, 0), QColor(234, 234, 234));
        // The last pull works on 24: 234 + (24 - 234) * 50 / 55 = 234 - 190 = 44.
        QCOMPARE(image.pixelColor(2, 0), QColor(44, 44, 44));
        QCOMPARE(image.pixelColor(3, 0), QColor(234, 234, 234));
        QCOMPARE(image.pixelColor(0, 0), QColor(Qt::white));  // outside the rectangle
    }

    void scaleBitmap_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<int>("percent");
        QTest::addColumn<QSize>("result");
        QTest::newRow("half") << QSize(40, 20) << 50 << QSize(20, 10);
        // 41 becomes 20.5 and rounds down to 20, while 23 becomes 11.5 and rounds up to 12; both
        // go to the even number.
        QTest::newRow("half of odd sides, to even") << QSize(41, 23) << 50 << QSize(20, 12);
        QTest::newRow("double") << QSize(3, 5) << 200 << QSize(6, 10);
    }
    void scaleBitmap()
    {
        QFETCH(QSize, size);
        QFETCH(int, percent);
        QFETCH(QSize, result);
        QImage image = canvas(size.width(), size.height(), Qt::blue);
        // The image is replaced in place, and the return value tells whether that happened.
        QVERIFY(ScaleBitmap(image, percent));
        QCOMPARE(image.size(), result);
        QCOMPARE(image.pixelColor(0, 0), QColor(Qt::blue));
    }

    void scaleBitmapToNothingFails()
    {
        QImage image = canvas(4, 4);
        // Zero percent would leave an image without pixels, so the call reports failure and the
        // image keeps its size.
        QVERIFY(!ScaleBitmap(image, 0));
        QCOMPARE(image.size(), QSize(4, 4));
    }

    void scaleFromDesign_data()
    {
        // Design sizes are meant for 96 dpi, so the result is px * dpi / 96, with halves going to
        // the even number: 217 * 144 / 96 = 325.5 gives 326.
        QTest::addColumn<int>("px");
        QTest::addColumn<int>("dpi");
        QTest::addColumn<int>("result");
        QTest::newRow("96") << 219 << 96 << 219;
        QTest::newRow("120") << 219 << 120 << 274;  // 273.75
        QTest::newRow("144, half to even") << 219 << 144 << 328;  // 328.5
        QTest::newRow("144, half to even up") << 217 << 144 << 326;  // 325.5
    }
    void scaleFromDesign()
    {
        QFETCH(int, px);
        QFETCH(int, dpi);
        QFETCH(int, result);
        QCOMPARE(ScaleFromDesign(px, dpi), result);
    }

    void checkBoxIsDrawnInside()
    {
        QImage image = canvas(24, 24);
        {
            QPainter p(&image);
            // How a check box looks depends on the style, so the test asks only that something
            // changed in the inner 16 x 16 pixels and that the top row and left column stayed
            // white.
            ZeichneCheckBox(p, image.rect(), true);
        }
        bool changed = false;
        for (int y = 4; y < 20; ++y)
            for (int x = 4; x < 20; ++x)
                changed = changed || image.pixelColor(x, y) != QColor(Qt::white);
        QVERIFY(changed);
        for (int i = 0; i < 24; ++i) {
            QCOMPARE(image.pixelColor(i, 0), QColor(Qt::white));
            QCOMPARE(image.pixelColor(0, i), QColor(Qt::white));
        }
    }
};

// The moc include has to follow the class, because a Q_OBJECT class defined in a .cpp file gets
// its meta-object code from there.
VARODAN_TEST_MAIN(TestDrawing)
#include "tst_Drawing.moc"
