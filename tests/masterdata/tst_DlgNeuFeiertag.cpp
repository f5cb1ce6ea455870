// The holiday dialog under QTest with real keys and clicks: pages, codes and the name check.
#include "DlgNeuFeiertag.h"
#include "MessageBoxRecorder.h"
#include "MessageDlg.h"
#include "TestMain.h"
#include "WidgetDriver.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

// Checks how the holiday dialog turns its pages into a holiday code and a code back into its
// pages. One test works forwards with keys and clicks and reads HolidayCode after each page, the
// other sets codes and looks at the page and fields they fill. Messages go to m_messages through a
// recorder that init sets and cleanup takes out again, so each test starts with an empty list.
class TstDlgNeuFeiertag : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void newHolidayOnPages();
    void editedCodeOpensItsPage();

private:
    QStringList m_messages;
};

void TstDlgNeuFeiertag::init()
{
    m_messages.clear();
    SetMsgDlgPresenter(RecordMessages(m_messages));
}

void TstDlgNeuFeiertag::cleanup() { SetMsgDlgPresenter({}); }

// Opens on "fixes Datum" with the first entries; the last Monday of February by keys; OK
// without a name stays open.
void TstDlgNeuFeiertag::newHolidayOnPages()
{
    TDialogNeuFeiertag dlg;
    dlg.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    QCOMPARE(dlg.windowTitle(), QStringLiteral("Neuer Feiertag"));
    QCOMPARE(dlg.HolidayCode(), QStringLiteral("F0101"));

    QTabBar* bar = driver::Child<QTabWidget>(&dlg, "Pages")->tabBar();
    // Changing the page also changes the source of the code: from here on it comes from the
    // weekday fields and no longer from the fixed date.
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(1).center());
    driver::Child<QComboBox>(&dlg, "CbWelcher")->setFocus();
    QTest::keyClick(driver::Child<QComboBox>(&dlg, "CbWelcher"), Qt::Key_End);  // "letzter"
    driver::Child<QComboBox>(&dlg, "CbWtMonat")->setFocus();
    QTest::keyClick(driver::Child<QComboBox>(&dlg, "CbWtMonat"), Qt::Key_Down);  // Februar
    // "Last" counts back from the end of the month, so February gives 28 and 02, and the final 01
    // is the Monday. The May code in the other test starts with 3105 for the same reason.
    QCOMPARE(dlg.HolidayCode(), QStringLiteral("V2802-0w-01"));

    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(2).center());
    auto* editTage = driver::Child<QSpinBox>(&dlg, "EditTage");
    editTage->setFocus();
    // Without the selection the typed 11 would be added to the number already there.
    editTage->selectAll();
    QTest::keyClicks(editTage, QStringLiteral("11"));
    driver::Child<QComboBox>(&dlg, "CbFest")->setFocus();
    QTest::keyClick(driver::Child<QComboBox>(&dlg, "CbFest"), Qt::Key_End);  // "1. Advent"
    // CbVorNach was not touched and stands on "vor", which gives the minus sign: 11 days before
    // the first Advent Sunday.
    QCOMPARE(dlg.HolidayCode(), QStringLiteral("VA-11d"));

    QTest::mouseClick(driver::Child<QPushButton>(&dlg, "OKBtn"), Qt::LeftButton);
    // Comparing the whole list shows that this was the first and only message so far.
    QCOMPARE(m_messages, QStringList{QStringLiteral("Bitte geben Sie einen Namen für den Feiertag ein.")});
    QVERIFY(dlg.isVisible());
    QTest::keyClicks(driver::Child<QLineEdit>(&dlg, "EditName"), QStringLiteral("Betriebsausflug"));
    QTest::mouseClick(driver::Child<QPushButton>(&dlg, "OKBtn"), Qt::LeftButton);
    QCOMPARE(dlg.result(), int(QDialog::Accepted));
    QCOMPARE(dlg.HolidayName(), QStringLiteral("Betriebsausflug"));
}

void TstDlgNeuFeiertag::editedCodeOpensItsPage()
{
    TDialogNeuFeiertag dlg;
    dlg.SetHolidayName(QStringLiteral("Buß- und Bettag"));
    dlg.SetHolidayCode(QStringLiteral("VA-1w-03"));
    QCOMPARE(dlg.windowTitle(), QStringLiteral("Feiertag bearbeiten"));
    QCOMPARE(driver::Child<QTabWidget>(&dlg, "Pages")->currentIndex(), int(THolidayCodePage::AbhaengigVon));
    // The code says one week back and weekday 03, a Wednesday. From a Sunday that is 7 days plus 4
    // more, so the dialog shows 11 days.
    QCOMPARE(driver::Child<QSpinBox>(&dlg, "EditTage")->value(), 11);
    QCOMPARE(driver::Child<QComboBox>(&dlg, "CbVorNach")->currentText(), QStringLiteral("vor"));
    QCOMPARE(driver::Child<QComboBox>(&dlg, "CbFest")->currentText(), QStringLiteral("1. Advent"));
    // The week form is not kept: the same day comes back written in days, although nothing was
    // edited.
    QCOMPARE(dlg.HolidayCode(), QStringLiteral("VA-11d"));
    dlg.SetHolidayCode(QStringLiteral("V3105-0w-01"));
    QCOMPARE(driver::Child<QComboBox>(&dlg, "CbWelcher")->currentText(), QStringLiteral("letzter"));
    QCOMPARE(driver::Child<QComboBox>(&dlg, "CbWochentag")->currentText(), QStringLiteral("Montag"));
    QCOMPARE(driver::Child<QComboBox>(&dlg, "CbWtMonat")->currentText(), QStringLiteral("Mai"));
    // Eight digits instead of four also belong to the general page, and the code has to come back
    // unchanged.
    dlg.SetHolidayCode(QStringLiteral("F01012000"));
    QCOMPARE(driver::Child<QTabWidget>(&dlg, "Pages")->currentIndex(), int(THolidayCodePage::Allgemein));
    QCOMPARE(dlg.HolidayCode(), QStringLiteral("F01012000"));
    dlg.SetHolidayCode(QString());  // changes nothing
    QCOMPARE(dlg.HolidayCode(), QStringLiteral("F01012000"));
}

VARODAN_TEST_MAIN(TstDlgNeuFeiertag)
#include "tst_DlgNeuFeiertag.moc"
