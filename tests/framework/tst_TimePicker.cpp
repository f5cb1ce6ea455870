// The clock-face time picker: the geometry of its rings and the minute marks as tables of
// cases, then the picker under real clicks and keys.

#include "CircleMarks.h"
#include "FormatSettings.h"
#include "FrameTimePick.h"
#include "Global.h"
#include "PopupFormTimePicker.h"
#include "ProgramInfo.h"
#include "TestMain.h"
#include "TestSupport.h"
#include "WidgetDriver.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

// Each test starts with a fresh window holding one line edit, built by init() and destroyed by
// cleanup(). The geometry tests leave both alone and work on ClockLayout(), ClockMinuteMark() and
// TCircleMarkList directly. The others open a picker with showPicker(), look up its parts by name
// and finally check what reached the line edit.
class TestTimePicker final : public QObject {
    Q_OBJECT

    std::unique_ptr<QWidget> m_window;
    // Owned by m_window through the Qt parent, so it is valid only from init() to cleanup().
    QLineEdit* m_edit = nullptr;

    // The picker is a child of m_window, so one left open by a failed check goes away in
    // cleanup(). Callers that close it keep the result in a QPointer, because the picker deletes
    // itself after Return, Escape or OK.
    TPopupFormTimePicker* showPicker(const QString& index)
    {
        auto* p = new TPopupFormTimePicker(m_window.get());
        p->EditResult = m_edit;
        p->SetIndex(index);
        p->move(m_window->geometry().bottomLeft());
        p->show();
        if (!QTest::qWaitForWindowExposed(p))
            qWarning("picker not exposed");
        return p;
    }

    // The centre of a mark as the face lays it out now.
    static QPoint markAt(const TCircleMarkList& ring, int number)
    {
        for (const TCircleMark& m : ring.Marks())
            if (m.Number == number)
                return m.Center;
        // QTest takes a null point as the centre of the widget, so an unknown number ends in a
        // click beside the marks and fails in the checks that follow.
        return {};
    }

private Q_SLOTS:
    void initTestCase()
    {
        SetSettingsDir(UseTemporaryConfigDir());
        SetProgramVariantFlags(EditionPellix);
        InitProductNames();
        setFormatSettings(FormatSettings());
    }

    // QtTest calls this before every test function and every data row, so no row sees a field
    // changed by an earlier one.
    void init()
    {
        m_window = std::make_unique<QWidget>();
        auto* lay = new QHBoxLayout(m_window.get());
        // "alt" is no possible time, so a field still showing it proves that the picker has not
        // written its result.
        m_edit = new QLineEdit(QStringLiteral("alt"), m_window.get());
        m_edit->setAccessibleName(QStringLiteral("Beginn"));
        lay->addWidget(m_edit);
        m_window->resize(200, 40);
        m_window->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    }

    void cleanup() { m_window.reset(); }

    void layoutOfTheFace()
    {
        // The centre is half of each side, with 223 / 2 rounded down to 111, and the disc takes
        // half of the shorter side. The rings lie 86 - 56 = 30 apart, the mark size the tests pass
        // to CreateMarks().
        const TClockLayout l = ClockLayout(QSize(268, 223));
        QCOMPARE(l.Center, QPoint(134, 111));
        QCOMPARE(l.OuterRadius, 86);
        QCOMPARE(l.InnerRadius, 56);
        QCOMPARE(l.DiscRadius, 111);
    }

    void marks_data()
    {
        QTest::addColumn<int>("ring");  // 1 outer hours, 2 inner hours, 3 minutes
        QTest::addColumn<int>("number");
        QTest::addColumn<QPoint>("center");
        QTest::addColumn<QPoint>("lineEnd");
        QTest::newRow("3 on the right") << 1 << 3 << QPoint(220, 111) << QPoint(210, 111);
        QTest::newRow("12 at the top") << 1 << 12 << QPoint(134, 25) << QPoint(134, 35);
        QTest::newRow("6 at the bottom") << 1 << 6 << QPoint(134, 197) << QPoint(134, 187);
        // The one mark off the axes, and so the one that shows rounding. At 60 degrees above the
        // horizontal, x = 134 + 86 * 0.5 = 177 and y = 111 - 86 * 0.866 = 36.5, giving 37. The
        // line ends 10 short of the centre, at radius 76: (172, 45).
        QTest::newRow("1 at one o'clock") << 1 << 1 << QPoint(177, 37) << QPoint(172, 45);
        QTest::newRow("15 inside on the right") << 2 << 15 << QPoint(190, 111) << QPoint(180, 111);
        QTest::newRow("0 inside at the top") << 2 << 0 << QPoint(134, 55) << QPoint(134, 65);
        QTest::newRow("minute 15 on the right") << 3 << 15 << QPoint(220, 111) << QPoint(210, 111);
        QTest::newRow("minute 0 at the top") << 3 << 0 << QPoint(134, 25) << QPoint(134, 35);
    }
    void marks()
    {
        QFETCH(int, ring);
        QFETCH(int, number);
        const TClockLayout l = ClockLayout(QSize(268, 223));
        TCircleMarkList list;
        // After the mark size come the first number, the step and the highest number; whatever
        // exceeds the highest becomes 0. Thus 13 to 23 is followed by 0 instead of 24, and 55 by 0
        // instead of 60, while a limit of 99 lets 12 stand.
        if (ring == 1)
            list.CreateMarks(30, 1, 1, 99);
        else if (ring == 2)
            list.CreateMarks(30, 13, 1, 23);
        else
            list.CreateMarks(30, 5, 5, 59);
        list.SetLayout(l.Center, ring == 2 ? l.InnerRadius : l.OuterRadius);
        // QVERIFY leaves the function if the ring lacks the number, so SelectedMark() is
        // dereferenced below only when there is a selection.
        QVERIFY(list.SelectNumber(number));
        QCOMPARE(list.SelectedNumber(), number);
        QCOMPARE(list.SelectedText(), QString::number(number));
        QTEST(list.SelectedMark()->Center, "center");
        QTEST(list.SelectedMark()->SelectLineEnd, "lineEnd");
    }

    // The order counts as well as the numbers: index 0 is the mark at one o'clock, and the marks
    // run clockwise to index 11 at the top.
    void numbersOfTheRings()
    {
        TCircleMarkList outer, inner, minutes;
        outer.CreateMarks(30, 1, 1, 99);
        inner.CreateMarks(30, 13, 1, 23);
        minutes.CreateMarks(30, 5, 5, 59);
        QList<int> o, i, m;
        for (int k = 0; k < 12; ++k) {
            o << outer.Marks()[size_t(k)].Number;
            i << inner.Marks()[size_t(k)].Number;
            m << minutes.Marks()[size_t(k)].Number;
        }
        QCOMPARE(o, (QList<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}));
        QCOMPARE(i, (QList<int>{13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 0}));
        QCOMPARE(m, (QList<int>{5, 10, 15, 20, 25, 30, 35, 40, 45, 50, 55, 0}));
    }

    void hits_data()
    {
        QTest::addColumn<QPoint>("point");
        QTest::addColumn<int>("number");
        QTest::newRow("centre of 3") << QPoint(220, 111) << 3;
        // This point is 15 right of and 15 below the centre of 3, about 21 away in a straight
        // line. It still hits, so the target is a square with its edge included, not a circle of
        // radius 15.
        QTest::newRow("right edge of 3 included") << QPoint(235, 126) << 3;
        QTest::newRow("just outside 3") << QPoint(236, 111) << -1;
        QTest::newRow("centre of the face") << QPoint(134, 111) << -1;
    }
    void hits()
    {
        QFETCH(QPoint, point);
        TCircleMarkList list;
        list.CreateMarks(30, 1, 1, 99);
        list.SetLayout(QPoint(134, 111), 86);
        // Starting with 7 selected makes a miss visible: the click has to clear the old selection,
        // not merely leave it.
        list.SelectNumber(7);
        const bool hit = list.CheckMouseClick(point);
        QCOMPARE(hit, list.SelectedNumber() >= 0);
        QTEST(list.SelectedNumber(), "number");
        // Counts the flags on the marks themselves, since SelectedNumber() alone would not reveal
        // a 7 still flagged beside a newly hit 3.
        int selected = 0;
        for (const TCircleMark& m : list.Marks())
            selected += m.Selected ? 1 : 0;
        QCOMPARE(selected, list.SelectedNumber() >= 0 ? 1 : 0);
    }

    void minuteMarks_data()
    {
        QTest::addColumn<int>("minute");
        QTest::addColumn<int>("mark");
        // Minutes go to the nearest multiple of five, so 2 gives 0 and 3 gives 5. From 58 on that
        // would be 60, which belongs to the next hour, so the result stays at 55. The first entry
        // spells out std::pair because the element type is deduced from it.
        for (auto [minute, mark] : {std::pair{0, 0}, {2, 0}, {3, 5}, {7, 5}, {30, 30}, {32, 30}, {57, 55}, {58, 55}, {59, 55}})
            QTest::addRow("%d", minute) << minute << mark;
    }
    void minuteMarks()
    {
        QFETCH(int, minute);
        QTEST(ClockMinuteMark(minute), "mark");
    }

    // -1 means that the ring has no selected mark. An hour sits on one ring only: 1 to 12 outside,
    // 13 to 23 and 0 inside. Text that is no time selects nothing, yet still reads 00:00.
    void preset_data()
    {
        QTest::addColumn<QString>("index");
        QTest::addColumn<int>("inner");
        QTest::addColumn<int>("outer");
        QTest::addColumn<int>("minute");
        QTest::addColumn<QString>("result");
        QTest::newRow("14:07 inside, minutes rounded") << "14:07" << 14 << -1 << 5 << "14:05";
        QTest::newRow("14:58 stays in the hour") << "14:58" << 14 << -1 << 55 << "14:55";
        QTest::newRow("00:30 inside") << "00:30" << 0 << -1 << 30 << "00:30";
        QTest::newRow("09:00 outside") << "09:00" << -1 << 9 << 0 << "09:00";
        QTest::newRow("12:15 outside") << "12:15" << -1 << 12 << 15 << "12:15";
        QTest::newRow("long format") << "23:41:50" << 23 << -1 << 40 << "23:40";
        QTest::newRow("no time") << "abc" << -1 << -1 << -1 << "00:00";
    }
    void preset()
    {
        QFETCH(QString, index);
        QFETCH(int, inner);
        QFETCH(int, outer);
        QFETCH(int, minute);
        QFETCH(QString, result);
        QPointer<TPopupFormTimePicker> p = showPicker(index);
        TFrameTimePick* f = driver::Child<TFrameTimePick>(p, "FrameTimePick");
        QCOMPARE(f->CircleMarks2().SelectedNumber(), inner);
        QCOMPARE(f->CircleMarks1().SelectedNumber(), outer);
        QCOMPARE(f->CircleMarks3().SelectedNumber(), minute);
        // Tells a chosen midnight from no choice at all, as both show 00:00 in the labels.
        QCOMPARE(f->HourSelected(), inner >= 0 || outer >= 0);
        QCOMPARE(QString(driver::Child<QLabel>(f, "lbHour")->text() + QLatin1Char(':') + driver::Child<QLabel>(f, "lbMinute")->text()), result);
        QCOMPARE(driver::Child<TClockFace>(f, "PaintBoxHour")->accessibleDescription(), result);
        QCOMPARE(p->ResultText(), result);
        QTest::keyClick(p, Qt::Key_Return);
        // The picker is deleted through the event loop, so wait for it before reading the field.
        QTRY_VERIFY(p.isNull());
        QCOMPARE(m_edit->text(), result);
    }

    void chooseHourThenMinute()
    {
        QPointer<TPopupFormTimePicker> p = showPicker(QStringLiteral("08:00"));
        TFrameTimePick* f = driver::Child<TFrameTimePick>(p, "FrameTimePick");
        QCOMPARE(driver::Child<QTabWidget>(f, "PageControl")->currentIndex(), 0);
        const QPoint hour = markAt(f->CircleMarks2(), 15);
        // Press and release are sent separately because they do different work: the press selects
        // the hour, the release turns to the minute page.
        QTest::mousePress(driver::Child<TClockFace>(f, "PaintBoxHour"), Qt::LeftButton, {}, hour);
        QCOMPARE(driver::Child<QLabel>(f, "lbHour")->text(), QStringLiteral("15"));
        QCOMPARE(f->CircleMarks1().SelectedNumber(), -1);  // the other ring gives up the 8
        QCOMPARE(driver::Child<QTabWidget>(f, "PageControl")->currentIndex(), 0);       // the minutes come on release
        QTest::mouseRelease(driver::Child<TClockFace>(f, "PaintBoxHour"), Qt::LeftButton, {}, hour);
        QCOMPARE(driver::Child<QTabWidget>(f, "PageControl")->currentIndex(), 1);
        QCOMPARE(driver::Child<TClockFace>(f, "PaintBoxMinute")->accessibleDescription(), QStringLiteral("15:00"));
        QTest::mouseClick(driver::Child<TClockFace>(f, "PaintBoxMinute"), Qt::LeftButton, {}, markAt(f->CircleMarks3(), 45));
        QCOMPARE(driver::Child<QLabel>(f, "lbMinute")->text(), QStringLiteral("45"));
        QVERIFY(!p.isNull());  // a minute does not close the picker
        QCOMPARE(m_edit->text(), QStringLiteral("alt"));
        // A click between the marks keeps the minute.
        QTest::mouseClick(driver::Child<TClockFace>(f, "PaintBoxMinute"), Qt::LeftButton, {}, f->CircleMarks3().Center());
        QCOMPARE(f->CircleMarks3().SelectedNumber(), 45);
        // Going back to the hour page must keep the chosen 45, which the final 15:45 confirms.
        QTest::mouseClick(driver::Child<QLabel>(f, "lbHour"), Qt::LeftButton);
        QCOMPARE(driver::Child<QTabWidget>(f, "PageControl")->currentIndex(), 0);
        QTest::mouseClick(driver::Child<QPushButton>(p, "btnOK"), Qt::LeftButton);
        QTRY_VERIFY(p.isNull());
        QCOMPARE(m_edit->text(), QStringLiteral("15:45"));
    }

    void escapeLeavesTheField()
    {
        QPointer<TPopupFormTimePicker> p = showPicker(QStringLiteral("10:10"));
        TFrameTimePick* f = driver::Child<TFrameTimePick>(p, "FrameTimePick");
        // Choosing 4 first gives Escape a pending change to discard. The switch to the minute page
        // proves that the click hit the mark.
        QTest::mouseClick(driver::Child<TClockFace>(f, "PaintBoxHour"), Qt::LeftButton, {}, markAt(f->CircleMarks1(), 4));
        QCOMPARE(driver::Child<QTabWidget>(f, "PageControl")->currentIndex(), 1);
        QTest::keyClick(p, Qt::Key_Escape);
        QTRY_VERIFY(p.isNull());
        QCOMPARE(m_edit->text(), QStringLiteral("alt"));
    }

    void accessibleNames()
    {
        QPointer<TPopupFormTimePicker> p = showPicker(QStringLiteral("07:20"));
        // The search covers children at every depth, including those Qt creates inside its own
        // widgets. The two clock faces are checked by name afterwards, as the loop passes over a
        // widget that takes no focus.
        for (QWidget* w : p->findChildren<QWidget*>())
            if (w->focusPolicy() != Qt::NoFocus)
                QVERIFY2(!w->accessibleName().isEmpty(), w->metaObject()->className());
        QVERIFY(!driver::Child<TClockFace>(p, "PaintBoxHour")->accessibleName().isEmpty());
        QVERIFY(!driver::Child<TClockFace>(p, "PaintBoxMinute")->accessibleName().isEmpty());
        QCOMPARE(driver::Child<TClockFace>(p, "PaintBoxMinute")->accessibleDescription(), QStringLiteral("07:20"));
        p->close();
    }
};

// The Q_OBJECT class is defined in a .cpp, so its moc output has to be included here, after the
// class.
VARODAN_TEST_MAIN(TestTimePicker)
#include "tst_TimePicker.moc"
