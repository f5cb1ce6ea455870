/*
 * Drives a TFrameReportZeiten through its widgets and checks what it makes of the input. Each test
 * builds its own frame, so nothing carries over from one to the next. Children are looked up by
 * object name, so a renamed widget fails at run time, not when compiling. FilterInput() reads the
 * page's choices into a TZeitenFilterInput, and ZeitenImmerFilter turns that into SQL text with
 * its binds.
 */
#include "DateFunctions.h"
#include "FrameReportZeiten.h"
#include "SqlDialect.h"
#include "TestMain.h"
#include "WidgetDriver.h"
#include "TestSupport.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>

// The data-source page of the times report by keys and clicks: edits choose their line, a
// month fills both dates, and the page's choices become the fixed condition.
class TestFrameReportZeiten final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void editsChooseTheirLine_data()
    {
        QTest::addColumn<QString>("edit");
        QTest::addColumn<QString>("radio");
        QTest::addColumn<bool>("byClick");  // entering it, else typing
        QTest::newRow("typing a project") << "EditProjekt1" << "RbEinProj" << false;
        QTest::newRow("typing the upper project") << "EditProjekt2" << "RbEinProj" << false;
        QTest::newRow("entering the employee") << "EditMa" << "RbEinMa" << true;
        QTest::newRow("typing a date") << "EditDatum1" << "RbEinDatum" << false;
        QTest::newRow("entering the month") << "EditMonat" << "RbEinDatum" << true;
        QTest::newRow("entering a time") << "EditUhrzeitBis" << "RbUhrzeitZwischen" << true;
    }
    void editsChooseTheirLine()
    {
        QFETCH(QString, edit);
        QFETCH(QString, radio);
        QFETCH(bool, byClick);
        TFrameReportZeiten frame;
        frame.show();
        QVERIFY(QTest::qWaitForWindowExposed(&frame));
        auto* e = frame.findChild<QLineEdit*>(edit);
        auto* r = frame.findChild<QRadioButton*>(radio);
        // The radio button has to start unchecked, or the check after the input would pass without
        // the edit having done anything.
        QVERIFY(e && r && !r->isChecked());
        if (byClick)
            QTest::mouseClick(e, Qt::LeftButton);
        else
            QTest::keyClicks(e, QStringLiteral("12"));
        QVERIFY(r->isChecked());
    }
    void loadingSelectsNothing()
    {
        TFrameReportZeiten frame;
        // With this flag set, text put into an edit leaves RbAlleProj checked, unlike the typing
        // in editsChooseTheirLine.
        frame.SetLoadingEinst(true);
        driver::Child<QLineEdit>(&frame, "EditProjekt1")->setText(QStringLiteral("100"));
        QVERIFY(driver::Child<QRadioButton>(&frame, "RbAlleProj")->isChecked());
    }

    void monthSetsBothDates()
    {
        TFrameReportZeiten frame;
        // February 2024 has 29 days, so an end of month taken as the 28th would show up here.
        frame.SetMonat(DateToMMYY(QDate(2024, 2, 1)));
        driver::Child<QRadioButton>(&frame, "RbEinDatum")->setChecked(true);
        const TZeitenFilterInput in = frame.FilterInput();
        QCOMPARE(in.Datum1, QDate(2024, 2, 1));
        QCOMPARE(in.Datum2, QDate(2024, 2, 29));
    }

    // The choices as the fixed condition, typed as a user types them.
    void filterOfChoices()
    {
        TFrameReportZeiten frame;
        frame.show();
        QVERIFY(QTest::qWaitForWindowExposed(&frame));
        QTest::keyClicks(driver::Child<QLineEdit>(&frame, "EditMa"), QStringLiteral("ABC"));
        auto* EditUhrzeitVon = driver::Child<QLineEdit>(&frame, "EditUhrzeitVon");
        QTest::mouseClick(EditUhrzeitVon, Qt::LeftButton);
        // The click leaves the cursor where it hit; Home makes the digits fill the time from its
        // first place.
        QTest::keyClick(EditUhrzeitVon, Qt::Key_Home);
        QTest::keyClicks(EditUhrzeitVon, QStringLiteral("2200"));
        auto* EditUhrzeitBis = driver::Child<QLineEdit>(&frame, "EditUhrzeitBis");
        QTest::mouseClick(EditUhrzeitBis, Qt::LeftButton);
        QTest::keyClick(EditUhrzeitBis, Qt::Key_Home);
        QTest::keyClicks(EditUhrzeitBis, QStringLiteral("0600"));
        // From 22:00 to 06:00 the window runs over midnight, so the condition excludes the hours
        // between: not (time > 06:00:00 and ...). That is why the end is bound before the start.
        const TReportCondition c = ZeitenImmerFilter(SqlDialect::forEngine(DbEngine::Sqlite), frame.FilterInput());
        QVERIFY2(c.Text.startsWith(QStringLiteral("((Kostenstellen.Kuerzel=:imf1) and (not(((time(Zeiten.Datum) > :imf2) and")),
                 qPrintable(c.Text));
        QCOMPARE(c.Binds.size(), 3);  // employee, window end and start
        QCOMPARE(c.Binds[1].second.toString(), QStringLiteral("06:00:00"));
        // The bad date is noticed when the choices are read with the date line chosen, not when
        // the text is set.
        driver::Child<QRadioButton>(&frame, "RbEinDatum")->setChecked(true);
        driver::Child<QLineEdit>(&frame, "EditDatum1")->setText(QStringLiteral("kein Datum"));
        QVERIFY_THROWS_EXCEPTION(ConvertError, frame.FilterInput());
    }

    void accessibleNames()
    {
        TFrameReportZeiten frame;
        // The frame is not shown yet, so isVisible() would be false for each child; isHidden()
        // picks out those hidden on purpose.
        for (QWidget* w : frame.findChildren<QWidget*>())
            if (w->focusPolicy() != Qt::NoFocus && !w->isHidden())
                QVERIFY2(!w->accessibleName().isEmpty(), qPrintable(w->objectName()));
        frame.resize(520, 420);
        frame.show();
        QVERIFY(QTest::qWaitForWindowExposed(&frame));
        frame.grab().save(TestPicturePath(QStringLiteral("frame_report_zeiten.png")));
    }
};

VARODAN_TEST_MAIN(TestFrameReportZeiten)
#include "tst_FrameReportZeiten.moc"
