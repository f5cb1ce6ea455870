/*
 * Runs the progress dialog against a FakeServer and checks its labels, progress bar, closing and
 * LastResult. initTestCase points the global port at the server and installs a presenter that
 * records problems in m_problems instead of showing them. The server cases script timed replies,
 * connect a socket, hand it to the dialog and let the QTRY macros turn the event loop until the
 * window has caught up. The list is shared between cases and not cleared: the cancel case needs it
 * empty, so it must run before the error case.
 */
#include "ConnectionGlobals.h"
#include "DialogRechenfehler.h"
#include "DlgRechnen.h"
#include "FakeServer.h"
#include "NetUtil.h"
#include "ProgramInfo.h"
#include "Sprache.h"
#include "TestMain.h"
#include "WidgetDriver.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTcpSocket>
#include <QTest>

#include <memory>

// The progress window as its user sees it, driven by a stand-in server.
class TestDlgRechnen final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void withoutKindShowsTheEnd();
    void serverRunShowsProgressAndCancels();
    void serverErrorShowsTheProblem();

private:
    FakeServer m_server;
    QStringList m_problems;
    TRechenfehlerPresenter m_previous;
};

void TestDlgRechnen::initTestCase()
{
    SetSprachStrings(std::make_unique<TSprachStringsTxt>(QStringLiteral("ger")));
    SetProgramVariantFlags(EditionPellix);
    QVERIFY(m_server.listen());
    SetTCPPortEDB(m_server.port());
    SetDatabaseName(QStringLiteral("Buero"));
    // Entries have the form help number, blank, text. The old presenter is kept because
    // cleanupTestCase has to put it back.
    m_previous = SetRechenfehlerPresenter([this](const QString& text, int help) {
        m_problems << QStringLiteral("%1 %2").arg(help).arg(text);
    });
}

void TestDlgRechnen::cleanupTestCase()
{
    // The installed lambda captures this, so it must be gone before the test object is.
    SetRechenfehlerPresenter(m_previous);
    SetSprachStrings(nullptr);
}

void TestDlgRechnen::withoutKindShowsTheEnd()
{
    // With neither a start kind nor a client there is nothing to compute, and the window goes
    // straight to its end state.
    TDialogRechnen dlg;
    dlg.MitLabelHinweis = true;
    dlg.show();
    QTRY_VERIFY(dlg.Fertig() && driver::Child<QPushButton>(&dlg, "BtnClose")->text() == QStringLiteral("Schließen"));
    QCOMPARE(driver::Child<QLabel>(&dlg, "LabelTitel")->text(), QStringLiteral("Die Berechnung ist beendet."));
    QCOMPARE(driver::Child<QLabel>(&dlg, "LabelHinweis")->text(),
             QStringLiteral("Bitte ändern Sie während der Berechnung keine Daten."));
    QVERIFY(!driver::Child<QLabel>(&dlg, "LabelDatensatz")->isVisible());
    QTest::mouseClick(driver::Child<QPushButton>(&dlg, "BtnClose"), Qt::LeftButton);
    QVERIFY(!dlg.isVisible());
    QCOMPARE(dlg.result(), int(QDialog::Accepted));
}

void TestDlgRechnen::serverRunShowsProgressAndCancels()
{
    // The finish line is scheduled far behind the progress lines (5000 against 10), so the run is
    // still going when Escape is pressed.
    m_server.setTimedReply(QStringLiteral("RECHNENURLAUB"),
                           {{10, "MSG1:Urlaubskonten\r\nMSG2:12,345\r\n"}, {5000, "RECHNENFERTIG\r\n"}});
    m_server.setTimedReply(QStringLiteral("RECHNENABBRUCH"), {{100, "RECHNENABBRUCH\r\n"}});
    QTcpSocket client;
    QVERIFY(ConnectServer(&client, QStringLiteral("127.0.0.1")));
    TDialogRechnen dlg;
    dlg.SetAutoStart(asUrlaub);
    dlg.SetMaNr(QStringLiteral("007"));
    dlg.SetIdTCPClient(&client);
    dlg.show();
    // MSG2 carries record and total: 12 of 345 is 3.47 percent, shown as 3. MSG1 comes first, so
    // once the total is there the title is too.
    QTRY_COMPARE(driver::Child<QLabel>(&dlg, "LabelAnzahl")->text(), QStringLiteral("345"));
    QCOMPARE(driver::Child<QLabel>(&dlg, "LabelTitel")->text(), QStringLiteral("Urlaubskonten"));
    QCOMPARE(driver::Child<QLabel>(&dlg, "LabelDatensatz")->text(), QStringLiteral("12"));
    QCOMPARE(driver::Child<QLabel>(&dlg, "LabelPrz")->text(), QStringLiteral("3 %"));
    QCOMPARE(driver::Child<QProgressBar>(&dlg, "ProgressBar")->value(), 3);
    QVERIFY(driver::Child<QLabel>(&dlg, "LabelDatensatz")->isVisible());

    // Escape does not close a running window; it cancels like the button.
    QTest::keyClick(&dlg, Qt::Key_Escape);
    QTRY_VERIFY(m_server.receivedLines().contains(QStringLiteral("RECHNENABBRUCH")));
    QVERIFY(dlg.isVisible());
    QTRY_VERIFY(!dlg.isVisible());  // the server's answer ends the run, the window closes itself
    QCOMPARE(dlg.LastResult(), brCancel);
    QVERIFY(m_problems.isEmpty());
}

void TestDlgRechnen::serverErrorShowsTheProblem()
{
    // The finish line follows the error in the same reply, and the result must still be brError.
    m_server.setTimedReply(QStringLiteral("RECHNENTIMES"), {{10, "ERROR:kaputt\r\nRECHNENFERTIG\r\n"}});
    QTcpSocket client;
    QVERIFY(ConnectServer(&client, QStringLiteral("127.0.0.1")));
    TDialogRechnen dlg;
    dlg.SetAutoStart(asAlles);
    dlg.SetIdTCPClient(&client);
    dlg.show();
    QTRY_VERIFY(!dlg.isVisible());
    QCOMPARE(dlg.LastResult(), brError);
    QCOMPARE(m_problems, QStringList{"170 Bei der Berechnung auf dem Server ist ein Fehler aufgetreten:\n\rkaputt"});
}

VARODAN_TEST_MAIN(TestDlgRechnen)
#include "tst_DlgRechnen.moc"
