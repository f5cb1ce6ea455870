// The holiday dialog under QTest with real keys and clicks: pages, codes and the name check.
#include "DlgNeuFeiertag.h"
#include "MessageBoxRecorder.h"
#include "MessageDlg.h"
#include "TestMain.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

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

    QTabBar* bar = dlg.Pages->tabBar();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(1).center());
    dlg.CbWelcher->setFocus();
    QTest::keyClick(dlg.CbWelcher, Qt::Key_End);  // "letzter"
    dlg.CbWtMonat->setFocus();
    QTest::keyClick(dlg.CbWtMonat, Qt::Key_Down);  // Februar
    QCOMPARE(dlg.HolidayCode(), QStringLiteral("V2802-0w-01"));

    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(2).center());
    dlg.EditTage->setFocus();
    dlg.EditTage->selectAll();
    QTest::keyClicks(dlg.EditTage, QStringLiteral("11"));
    dlg.CbFest->setFocus();
    QTest::keyClick(dlg.CbFest, Qt::Key_End);  // "1. Advent"
    QCOMPARE(dlg.HolidayCode(), QStringLiteral("VA-11d"));

    QTest::mouseClick(dlg.OKBtn, Qt::LeftButton);
    QCOMPARE(m_messages, QStringList{QStringLiteral("Bitte geben Sie einen Namen für den Feiertag ein.")});
    QVERIFY(dlg.isVisible());
    QTest::keyClicks(dlg.EditName, QStringLiteral("Betriebsausflug"));
    QTest::mouseClick(dlg.OKBtn, Qt::LeftButton);
    QCOMPARE(dlg.result(), int(QDialog::Accepted));
    QCOMPARE(dlg.HolidayName(), QStringLiteral("Betriebsausflug"));
}

void TstDlgNeuFeiertag::editedCodeOpensItsPage()
{
    TDialogNeuFeiertag dlg;
    dlg.SetHolidayName(QStringLiteral("Buß- und Bettag"));
    dlg.SetHolidayCode(QStringLiteral("VA-1w-03"));
    QCOMPARE(dlg.windowTitle(), QStringLiteral("Feiertag bearbeiten"));
    QCOMPARE(dlg.Pages->currentIndex(), int(THolidayCodePage::AbhaengigVon));
    QCOMPARE(dlg.EditTage->value(), 11);
    QCOMPARE(dlg.CbVorNach->currentText(), QStringLiteral("vor"));
    QCOMPARE(dlg.CbFest->currentText(), QStringLiteral("1. Advent"));
    QCOMPARE(dlg.HolidayCode(), QStringLiteral("VA-11d"));
    dlg.SetHolidayCode(QStringLiteral("V3105-0w-01"));
    QCOMPARE(dlg.CbWelcher->currentText(), QStringLiteral("letzter"));
    QCOMPARE(dlg.CbWochentag->currentText(), QStringLiteral("Montag"));
    QCOMPARE(dlg.CbWtMonat->currentText(), QStringLiteral("Mai"));
    dlg.SetHolidayCode(QStringLiteral("F01012000"));
    QCOMPARE(dlg.Pages->currentIndex(), int(THolidayCodePage::Allgemein));
    QCOMPARE(dlg.HolidayCode(), QStringLiteral("F01012000"));
    dlg.SetHolidayCode(QString());  // changes nothing
    QCOMPARE(dlg.HolidayCode(), QStringLiteral("F01012000"));
}

VARODAN_TEST_MAIN(TstDlgNeuFeiertag)
#include "tst_DlgNeuFeiertag.moc"
