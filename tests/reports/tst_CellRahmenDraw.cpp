#include "CellRahmenDraw.h"
#include "CellRahmenWork.h"
#include "TestMain.h"

#include <QImage>
#include <QPainter>
#include <QTest>

namespace {

// Black pixels of one row or column of the picture, as "x" and ".".
QString drawnLine(const QImage& image, bool row, int at, int from, int to)
{
    QString s;
    for (int i = from; i <= to; ++i)
        s += (row ? image.pixel(i, at) : image.pixel(at, i)) == qRgb(0, 0, 0) ? QLatin1Char('x') : QLatin1Char('.');
    return s;
}

}  // namespace

// Cell frames painted into an image, without antialiasing.
class TestCellRahmenDraw final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void kinds_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<bool>("guides");
        QTest::addColumn<QString>("column4");   // pixels x=2..6 on row 10 (left side at x=4)
        QTest::addColumn<QString>("top");       // pixels y=2..6 on column 10 (top side at y=4)
        QTest::addColumn<QString>("bottomEnd");  // x=20..22: the bottom side ends one pixel past the right side
        QTest::newRow("none") << 0 << false << "....." << "....." << "...";
        QTest::newRow("thin") << 1111 << false << "..x.." << "..x.." << "xx.";
        QTest::newRow("thick left") << 2000 << false << ".xx.." << "....." << "...";
        QTest::newRow("double left and top") << 3030 << false << ".x.x." << ".x.x." << "...";
    }
    void kinds()
    {
        QFETCH(int, code);
        QFETCH(bool, guides);
        QImage image(30, 30, QImage::Format_RGB32);
        image.fill(Qt::white);
        TCellRahmen frame;
        frame.SetRahmenTyp(code);
        frame.SetDrawEmptyLines(guides);
        QPainter p(&image);
        const QPen before(Qt::green, 5);
        p.setPen(before);
        DrawRahmen(frame, p, QRect(QPoint(4, 4), QPoint(20, 20)));
        QCOMPARE(p.pen(), before);  // the guide's pen is released
        p.end();
        QTEST(drawnLine(image, true, 10, 2, 6), "column4");
        QTEST(drawnLine(image, false, 10, 2, 6), "top");
        QTEST(drawnLine(image, true, 20, 20, 22), "bottomEnd");
    }
    // Empty sides as dotted guides: every other pixel of the left side.
    void guides()
    {
        QImage image(30, 30, QImage::Format_RGB32);
        image.fill(Qt::white);
        TCellRahmen frame;
        frame.SetRahmenTyp(1000);
        frame.SetDrawEmptyLines(true);
        QPainter p(&image);
        DrawRahmen(frame, p, QRect(QPoint(4, 4), QPoint(20, 20)));
        p.end();
        QCOMPARE(drawnLine(image, false, 4, 6, 18), QStringLiteral("xxxxxxxxxxxxx"));  // thin left side
        const QString right = drawnLine(image, false, 20, 6, 18);
        QVERIFY2(right.contains(QLatin1String("x.x")) && !right.contains(QLatin1String("xx")), qPrintable(right));
        frame.SetDrawEmptyLines(false);
        image.fill(Qt::white);
        p.begin(&image);
        DrawRahmen(frame, p, QRect(QPoint(4, 4), QPoint(20, 20)));
        p.end();
        QCOMPARE(drawnLine(image, false, 20, 6, 18), QStringLiteral("............."));
    }
};

VARODAN_TEST_MAIN(TestCellRahmenDraw)
#include "tst_CellRahmenDraw.moc"
