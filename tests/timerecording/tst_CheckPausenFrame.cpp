// The pause check's side-panel frame and its dialog under clicks, and the calendar showing
// either, on both engines.
#include "AllParams.h"
#include "CheckPausenWork.h"
#include "ConnectionGlobals.h"
#include "DlgCheckPausen.h"
#include "EntryFixture.h"
#include "ExtIniFile.h"
#include "FrameCheckPause.h"
#include "FrameZeitraum.h"
#include "Global.h"
#include "KalenderFenster.h"
#include "MessageDlg.h"
#include "MyVirtualStringTree.h"
#include "ProgramInfo.h"
#include "ProjektParam.h"
#include "RecordingShellHost.h"
#include "SchemaTables.h"
#include "Sprache.h"
#include "SqlDialect.h"
#include "SqlExec.h"
#include "TestDatabase.h"
#include "TestMain.h"
#include "TestSupport.h"
#include "UserOptions.h"
#include "ZeitenSave.h"
#include "PopFormButton.h"
#include "PopUpForm.h"
#include "WidgetDriver.h"

#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTest>
#include <QToolButton>

namespace {

// Rows of a tree grid, children indented, columns joined by "|".
QStringList checkGridRows(QAbstractItemModel* model, const QModelIndex& parent = {}, const QString& indent = {})
{
    // Header texts and icons play no part, so a test can compare the whole grid with one string
    // list, order of the rows included.
    QStringList rows;
    for (int r = 0; r < model->rowCount(parent); ++r) {
        QStringList cells;
        // Column 0 is left out of the text, yet the recursion below asks for children under column
        // 0, where Qt models hang them by convention.
        for (int c = 1; c < model->columnCount(parent); ++c)
            cells << model->index(r, c, parent).data().toString();
        rows << indent + cells.join(QLatin1Char('|'));
        // Depth first: the children follow their parent at once, two blanks deeper per level. The
        // recursion ends where rowCount is 0.
        rows << checkGridRows(model, model->index(r, 0, parent), indent + QStringLiteral("  "));
    }
    return rows;
}

}  // namespace

// All tests share one database and its three employees. init() empties entries and pauses and
// renews the options, so each test writes the working times it needs and then reads the findings
// from the grid, the status label or the checker.
class TestCheckPausenFrame final : public QObject {
    Q_OBJECT
    TestDatabase m_fixture;
    // QSqlDatabase is a handle, so every copy returned here works on the same connection.
    QSqlDatabase db() const { return m_fixture.db(); }

    // Writes one unbroken entry without a pause row. The end is derived from the hours so that
    // ENDDAT and ANZAHL agree: 11 hours from 07:00 are 39600 seconds and end at 18:00.
    void addWork(const QString& nr, const QDateTime& start, double hours)
    {
        ExecQuery(db(), QStringLiteral("INSERT INTO Zeiten (NR, PROJ_NR, DATUM, ENDDAT, ANZAHL) VALUES (:nr, '4711', :d, :e, :a)"),
                  {{QStringLiteral(":nr"), nr},
                   {QStringLiteral(":d"), start},
                   {QStringLiteral(":e"), start.addSecs(qint64(hours * 3600))},
                   {QStringLiteral(":a"), hours}});
    }

private Q_SLOTS:
    void initTestCase()
    {
        SetSettingsDir(UseTemporaryConfigDir());
        SetProgramVariantFlags(EditionPellix);
        InitProductNames();
        // The tests compare German texts literally, so the language is fixed here.
        SetSprachStrings(std::make_unique<TSprachStringsTxt>(QStringLiteral("ger")));
        VARODAN_CREATE_TEST_DB(m_fixture);
        CreateKalenderTestTables(db());
        ExecSql(db(), QStringLiteral("INSERT INTO Projekte (PROJ_NR, PROJ_BESCH, Sonder) VALUES ('4711', 'Bürobau', 0)"));
        // AB and CD work here, EF has left
        ExecQuery(db(), QStringLiteral("INSERT INTO Kostenstellen (NR, Kuerzel, BEZEICH, Personal, EintrDat) VALUES ('M1', 'AB', 'Anders', :p, :e)"),
                  {{QStringLiteral(":p"), true}, {QStringLiteral(":e"), QDateTime(QDate(2020, 1, 1), QTime(0, 0))}});
        // M2 has neither an entry nor a leaving date and still counts as active in allActiveStaff.
        ExecQuery(db(), QStringLiteral("INSERT INTO Kostenstellen (NR, Kuerzel, BEZEICH, Personal) VALUES ('M2', 'CD', 'Berger', :p)"),
                  {{QStringLiteral(":p"), true}});
        // The leaving date lies before May 2024, so the 11 hours that allActiveStaff books for M3
        // must not show up in the grid.
        ExecQuery(db(), QStringLiteral("INSERT INTO Kostenstellen (NR, Kuerzel, BEZEICH, Personal, AustrDat) VALUES ('M3', 'EF', 'Fuchs', :p, :a)"),
                  {{QStringLiteral(":p"), true}, {QStringLiteral(":a"), QDateTime(QDate(2021, 1, 1), QTime(0, 0))}});
        AddEntryTestWeek(db(), QStringLiteral("M1"));
        SetCurrentUserName(QStringLiteral("AB"));
    }
    void cleanupTestCase()
    {
        SetAllParams(nullptr);
        SetSprachStrings(nullptr);
    }
    // Qt Test runs this before each data row too, so the entries of the "star" row are gone when
    // "empty" adds its own.
    void init()
    {
        SetGlobal(std::make_unique<TGlobal>());
        // shownWhenSwitchedOn turns DoCheck on; setting the defaults again keeps that from
        // reaching another test.
        Global()->CheckPausen = CheckPausenDefaults();
        ExecSql(db(), QStringLiteral("DELETE FROM Zeiten"));
        ExecSql(db(), QStringLiteral("DELETE FROM Pausen"));
        // Without the file, settings saved there by one test cannot decide what a window in the
        // next one shows.
        QFile::remove(RegistryFileName());
    }

    // "*" and an empty text check all active staff; someone who left is not checked.
    void allActiveStaff_data()
    {
        QTest::addColumn<QString>("ma");
        QTest::newRow("star") << "*";
        QTest::newRow("empty") << "";
    }
    void allActiveStaff()
    {
        QFETCH(QString, ma);
        for (const char* nr : {"M1", "M2", "M3"})
            addWork(QString::fromLatin1(nr), QDateTime(QDate(2024, 5, 6), QTime(7, 0)), 11);
        // Employees and period have to be set before Execute(), which fills the grid read below.
        TFrameCheckPausen frame;
        frame.SetMa(ma);
        frame.SetDateVon(QDate(2024, 5, 6));
        frame.SetDateBis(QDate(2024, 5, 12));
        frame.Execute();
        const QStringList rows = checkGridRows(driver::Child<TFrameGridCheckPausen>(&frame, "fgErrors")->vst->model());
        // A group row has its name and three empty cells, hence "AB|||". The 11 unbroken hours
        // break two rules, the 6 hours of one block and the 10 hours of a day, which makes two
        // rows for each of the two employees.
        QCOMPARE(rows, (QStringList{"AB|||", "  06.05.2024|07:00|18:00|> 6,00 Stunden",
                                    "  06.05.2024|07:00|18:00|Gesamte Arbeitszeit ohne Pausen 11,00 Stunden", "CD|||",
                                    "  06.05.2024|07:00|18:00|> 6,00 Stunden",
                                    "  06.05.2024|07:00|18:00|Gesamte Arbeitszeit ohne Pausen 11,00 Stunden"}));
        QCOMPARE(driver::Child<QLabel>(&frame, "lbStatus")->text(), QStringLiteral("nicht eingehaltene Pausenregeln:"));
    }

    // A period in which everybody kept the rules: an empty grid and the text saying so.
    void cleanPeriod()
    {
        // 08:00 to 12:00 stays below the limits for a block and for a day; CD has no entry at all.
        addWork(QStringLiteral("M1"), QDateTime(QDate(2024, 5, 6), QTime(8, 0)), 4);
        TDialogCheckPausen dlg;
        // The list arrives in the form of an SQL IN list, and the field shows it without brackets
        // and quotes.
        dlg.SetMa(QStringLiteral("('AB','CD')"));
        QCOMPARE(driver::Child<QLineEdit>(&dlg, "EditMa")->text(), QStringLiteral("AB,CD"));
        dlg.SetDateVon(QDate(2024, 5, 6));
        dlg.SetDateBis(QDate(2024, 5, 10));
        dlg.show();
        QTest::mouseClick(driver::Child<QPushButton>(&dlg, "btnStart"), Qt::LeftButton);
        // Zero rows at the root mean that not even a group row is made for an employee without
        // findings.
        QCOMPARE(driver::Child<TFrameGridCheckPausen>(&dlg, "fgErrors")->vst->model()->rowCount(), 0);
        QCOMPARE(driver::Child<QLabel>(&dlg, "lbStatus")->text(), QStringLiteral("Alle Pausenregeln wurden eingehalten."));
        dlg.SetCanCangeUser(false);
        QVERIFY(driver::Child<QLineEdit>(&dlg, "EditMa")->isReadOnly());
        // isVisible() is false for every child of a hidden window, so this says something only
        // because the dialog was shown above.
        QVERIFY(!driver::Child<TPopFormButton>(&dlg, "PopFormButtonKstSt")->isVisible());
        dlg.CloseQuietly();
    }

    // 2059 asks the main window: 2 from the frame's button, 1 from "in Sidebar anzeigen" (and
    // then no 0 on closing), 0 when the dialog is simply closed.
    void shellMessages()
    {
        // Has to exist before the first click, as the messages are read back from it at the end.
        RecordingShellHost host;
        TFrameCheckPausen frame;
        QTest::mouseClick(driver::Child<QPushButton>(&frame, "btnFenster"), Qt::LeftButton);
        auto* dlg = TDialogCheckPausen::Open(nullptr);
        QCOMPARE(TDialogCheckPausen::Open(nullptr), dlg);  // one at a time
        dlg->show();
        QTest::mouseClick(driver::Child<QPushButton>(dlg, "btnSidebar"), Qt::LeftButton);
        QTest::mouseClick(driver::Child<QPushButton>(dlg, "btnClose"), Qt::LeftButton);
        // The dialog goes away only once events are processed, hence the waiting check. The next
        // Open() needs it gone, or it would return this same dialog again.
        QTRY_VERIFY(!TDialogCheckPausen::Instance());
        dlg = TDialogCheckPausen::Open(nullptr);
        dlg->show();
        QTest::mouseClick(driver::Child<QPushButton>(dlg, "btnClose"), Qt::LeftButton);
        QTRY_VERIFY(!TDialogCheckPausen::Instance());
        QList<int> params;
        for (const RecordingShellHost::Call& c : host.callsOf(ShellMsg::PauseCheckDisplay)) {
            QVERIFY(c.posted);
            params << c.wParam.toInt();
        }
        // Comparing the whole list also proves that the first closing sent no 0 after the 1.
        QCOMPARE(params, (QList<int>{2, 1, 0}));
    }

    // The calendar shows the check of its period in the side panel, moves it to the dialog and
    // back, and hides it.
    void calendarSidePanel()
    {
        TWindowRequest request;
        request.name = QStringLiteral("FrmKlnd");
        request.right = 2;
        auto w = std::make_unique<TKalenderFenster>(request);
        w->resize(1000, 700);
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        auto* checkButton = driver::Child<QToolButton>(w, "tbbCheckPausen");
        // Booked after the window is up and on its own first day, so the test does not depend on
        // today's date, and the check has to read the entry when it is shown.
        addWork(QStringLiteral("M1"), QDateTime(w->FirstDay(), QTime(7, 0)), 11);
        QVERIFY(!checkButton->isVisible());
        w->ShowKalenderCheckPausen(1);
        QVERIFY(w->FrameCheckPausen());
        QVERIFY(checkButton->isVisible() && checkButton->isChecked());
        // Read before the switch to the dialog, which takes the frame and its grid away.
        auto* findings = driver::Child<TFrameGridCheckPausen>(w->FrameCheckPausen(), "fgErrors");
        const QStringList rows = checkGridRows(findings->vst->model());
        // The rows also carry a date that follows the window's period, so only the text of the
        // finding is looked for.
        QVERIFY2(rows.join(QLatin1Char('\n')).contains(QStringLiteral("Gesamte Arbeitszeit ohne Pausen 11,00 Stunden")), qPrintable(rows.join('\n')));
        w->ShowKalenderCheckPausen(2);
        QVERIFY(!w->FrameCheckPausen());
        QVERIFY(TDialogCheckPausen::Instance());
        QCOMPARE(TDialogCheckPausen::Instance()->DateVon(), w->FirstDay());
        // One block of 11 hours gives two findings, over 6 hours in a block and over 10 in a day.
        // Nobody clicked btnStart, so the dialog ran the check on opening.
        QCOMPARE(TDialogCheckPausen::Instance()->Checker()->ErrorCount(), 2);
        // the tool button hides the dialog, and shows it again where it was last
        QTest::mouseClick(checkButton, Qt::LeftButton);
        QTRY_VERIFY(!TDialogCheckPausen::Instance());
        QVERIFY(!w->FrameCheckPausen());
        QTest::mouseClick(checkButton, Qt::LeftButton);
        // The dialog was the last display, so the click brings it back and not the side panel.
        QVERIFY(TDialogCheckPausen::Instance());
        w->ShowKalenderCheckPausen(1);
        // Frame and dialog exclude each other: asking for the panel closes the dialog, though only
        // after events have run.
        QTRY_VERIFY(!TDialogCheckPausen::Instance());
        QVERIFY(w->FrameCheckPausen());
        w->ShowKalenderCheckPausen(0);
        QVERIFY(!w->FrameCheckPausen());
        QVERIFY(!checkButton->isChecked());
    }

    // With the check switched on in the options the calendar shows it in the side panel by
    // itself; hidden by the user it stays hidden.
    void shownWhenSwitchedOn()
    {
        // Set before the window is built. Nothing here calls ShowKalenderCheckPausen, so the frame
        // can come from the option alone.
        Global()->CheckPausen.DoCheck = true;
        TWindowRequest request;
        request.name = QStringLiteral("FrmKlnd");
        request.right = 2;
        auto w = std::make_unique<TKalenderFenster>(request);
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        QVERIFY(w->FrameCheckPausen());
        // init() left no entries, so the check that ran by itself has nothing to report.
        const QString status = driver::Child<QLabel>(w->FrameCheckPausen(), "lbStatus")->text();
        QCOMPARE(status, QStringLiteral("Alle Pausenregeln wurden eingehalten."));
        QTest::mouseClick(driver::Child<QToolButton>(w, "tbbCheckPausen"), Qt::LeftButton);
        QVERIFY(!w->FrameCheckPausen());
        // DoCheck is still on, so a reload that looked at the option alone would bring the frame
        // back.
        w->Reload();
        QVERIFY(!w->FrameCheckPausen());
    }
};

// The Q_OBJECT class stands in this source file, so the output of moc is included after it.
VARODAN_TEST_MAIN(TestCheckPausenFrame)
#include "tst_CheckPausenFrame.moc"
