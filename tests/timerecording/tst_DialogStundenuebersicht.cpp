// The hours overview window under keys and clicks: an empty start month computes nothing,
// typing an employee computes at once, a read filter naming one employee locks the choice,
// "&Drucken" hands the tree and the report fields to the print hook, and a failing query keeps
// the grids.
#include "ConnectionGlobals.h"
#include "MessageBoxRecorder.h"
#include "OverviewFixture.h"
#include "DatabaseErrorBox.h"
#include "DialogStundenuebersicht.h"
#include "Drawing.h"
#include "FrameZeitraum.h"
#include "Global.h"
#include "MessageDlg.h"
#include "MsgboxSQLError.h"
#include "NextModal.h"
#include "ProgramInfo.h"
#include "SchemaTables.h"
#include "Sprache.h"
#include "SqlDialect.h"
#include "SqlExec.h"
#include "TestDatabase.h"
#include "TestMain.h"
#include "TestSupport.h"
#include "WaitDialog.h"
#include "WidgetDriver.h"

#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QScopeGuard>
#include <QRadioButton>
#include <QTableWidget>
#include <QTest>
#include <QCheckBox>
#include <QGroupBox>

namespace {

// Presses "Abbrechen" as soon as the wait window opens, and counts the windows.
class CancellingPresenter final : public TWaitPresenter {
public:
    // Keeps a reference to the caller's counter, so that variable must outlive the presenter.
    explicit CancellingPresenter(int& opened) : m_opened(opened) {}
    // The cancel callback runs before the window is returned, so the computation is already
    // cancelled when its caller first gets hold of the window. The callback is optional and is
    // tested before the call.
    std::unique_ptr<TWaitWindow> OpenWindow(const TWaitWindowSetup& setup) override
    {
        ++m_opened;
        auto w = std::make_unique<Window>(setup.progressBar && setup.cancelButton);
        if (setup.onCancel)
            setup.onCancel();
        return w;
    }
    void RestoreCursor() override {}

private:
    // A wait window without a widget: it ignores texts and progress and reports itself as
    // cancelled.
    class Window final : public TWaitWindow {
    public:
        explicit Window(bool asked) : m_asked(asked) {}
        void SetText1(const QString&) override {}
        void SetText2(const QString&) override {}
        void SetProgress(int, int) override {}
        int Progress(int) const override { return 0; }
        // Code that asks the window instead of using the callback also sees the cancel, and
        // SetAbgebrochen() cannot take it back.
        bool Abgebrochen() const override { return true; }
        void SetAbgebrochen(bool) override {}
        // Visible only if the caller asked for both a progress bar and a cancel button, since
        // without the button nobody could have pressed "Abbrechen".
        bool IsVisible() const override { return m_asked; }
        void SetCaption(const QString&) override {}
        void SetCancelButtonCaption(const QString&) override {}
        void SetPopupParent(QObject*) override {}
        QObject* PopupParent() const override { return nullptr; }
        void ProcessEvents() override {}

    private:
        bool m_asked;  // with progress bar and cancel button
    };
    int& m_opened;
};

}  // namespace

// The employees, projects and hours are written once in initTestCase() and the tests calculate
// with them, so a change to that data moves the expected numbers in several tests. Messages land
// in m_messages, which init() empties before each test.
class TestDialogStundenuebersicht final : public QObject {
    Q_OBJECT
    TestDatabase m_fixture;
    QStringList m_messages;
    // The presenter that was active before the tests; cleanupTestCase() puts it back.
    TMsgDlgPresenter m_previous;
    QSqlDatabase db() const { return m_fixture.db(); }

    // Opens a window of its own for a test, which owns it through the returned pointer. The
    // default right shows the full set of choices; printHandsTreeAndFields() passes 1 and finds
    // the group of contents hidden.
    std::unique_ptr<TDialogStundenuebersicht> openWindow(const QString& readFilter = {}, int right = 2)
    {
        TWindowRequest request;
        request.name = QStringLiteral("FrmStd1");
        request.right = right;
        request.readFilter = readFilter;
        auto w = std::make_unique<TDialogStundenuebersicht>(request);
        // A fixed day keeps month defaults derived from today independent of the day the test
        // runs.
        w->Today = [] { return QDate(2026, 12, 15); };
        w->resize(1100, 600);
        w->show();
        // On failure QVERIFY leaves the enclosing function with a plain return, which does not
        // compile in one that returns a pointer. The lambda takes that return; the failure is
        // recorded and the window is still handed back.
        [&] { QVERIFY(QTest::qWaitForWindowExposed(w.get())); }();
        return w;
    }
    // The result grid, the sums below it and "Start Berechnung".
    static TStdUebersGrid* grid(const TDialogStundenuebersicht& w) { return driver::Child<TStdUebersGrid>(&w, "Stringgrid"); }
    static QTableWidget* sums(const TDialogStundenuebersicht& w) { return driver::Child<QTableWidget>(&w, "StringgridSum"); }
    static QPushButton* startButton(const TDialogStundenuebersicht& w) { return driver::Child<QPushButton>(&w, "btnStart"); }
    // January and February 2026 cover the three entries of initTestCase(), so a computation over
    // them has 12 hours to find.
    static void chooseMonths(TDialogStundenuebersicht& w)
    {
        auto* frame = driver::Child<TFrameWahlZeitraum>(&w, "FrameZeitraum");
        frame->SetMonatVon(QStringLiteral("01/26"));
        frame->SetMonatBis(QStringLiteral("02/26"));
    }

private Q_SLOTS:
    void initTestCase()
    {
        // Settings go to a temporary directory, so the run neither reads nor changes those of the
        // user. This has to happen before the first window opens.
        SetSettingsDir(UseTemporaryConfigDir());
        SetProgramVariantFlags(EditionPellix);
        InitProductNames();
        SetSprachStrings(std::make_unique<TSprachStringsTxt>(QStringLiteral("ger")));
        VARODAN_CREATE_TEST_DB(m_fixture);
        CreateOverviewTables(m_fixture, {"Projekte", "Kostenstellen", "Zeiten", "Soll_Ist", "DlgSettings"});
        ExecSql(db(), QStringLiteral("INSERT INTO Projekte (PROJ_NR, VORG, PROJ_BESCH) VALUES ('100', '', 'Haus'), ('200', '', 'Brücke')"));
        ExecQuery(db(), QStringLiteral("INSERT INTO Kostenstellen (NR, Kuerzel, BEZEICH, Personal) VALUES ('M1', 'AB', 'Berta Anders', :t), "
                                       "('M2', 'CD', 'Carl Dorn', :t)"),
                  {{QStringLiteral(":t"), true}});
        // Writes one entry at 08:00 of the given day, without costs.
        const auto zeit = [this](const char* nr, const char* prj, const QDate& day, double std) {
            ExecQuery(db(), QStringLiteral("INSERT INTO Zeiten (NR, PROJ_NR, DATUM, ANZAHL, KOSTEN) VALUES (:n, :p, :d, :a, 0)"),
                      {{QStringLiteral(":n"), QString::fromLatin1(nr)},
                       {QStringLiteral(":p"), QString::fromLatin1(prj)},
                       {QStringLiteral(":d"), QDateTime(day, QTime(8, 0))},
                       {QStringLiteral(":a"), std}});
        };
        // The sums the tests expect: employee M1 has 4 hours on project 100 in January and 3 on
        // project 200 in February, M2 has 5 on project 200 in January. Together that is 12, spread
        // over two projects and two employees.
        zeit("M1", "100", QDate(2026, 1, 5), 4);
        zeit("M1", "200", QDate(2026, 2, 5), 3);
        zeit("M2", "200", QDate(2026, 1, 6), 5);
        // Only January has a target for M1. February has none, so its difference stays empty in
        // typingTheEmployeeComputes().
        ExecSql(db(), QStringLiteral("INSERT INTO Soll_Ist (NR, Monat, SollStunden) VALUES ('M1', '202601', 160)"));
        SetCurrentUserName(QStringLiteral("AB"));
        // From here on messages are recorded instead of shown, since an open message box would
        // wait for a click that no test makes.
        m_previous = SetMsgDlgPresenter(RecordMessages(m_messages));
    }
    void cleanupTestCase()
    {
        // The recorder writes into a member of this object, so it has to be replaced before the
        // object goes away.
        SetMsgDlgPresenter(m_previous);
        SetStdUebersPrintHook({});
        SetSprachStrings(nullptr);
    }
    void init()
    {
        // A new global object for each test, so nothing an earlier window left in it reaches the
        // next one.
        SetGlobal(std::make_unique<TGlobal>());
        m_messages.clear();
    }

    // Month fields that cannot be read compute nothing, and "Start Berechnung" says what is
    // missing.
    void emptyStartComputesNothing_data()
    {
        QTest::addColumn<QString>("von");
        QTest::addColumn<QString>("bis");
        QTest::addColumn<QString>("message");  // part of it
        // With both fields empty a single message is expected, and it speaks of the start.
        QTest::newRow("both empty") << "" << "" << "„von“";
        QTest::newRow("start empty") << "" << "02/26" << "ersten Monat";
        // 13 is no month, so a text in the right form must still be refused, and the message
        // quotes it as typed.
        QTest::newRow("start no month") << "13/26" << "02/26" << "„13/26“ unter „von“";
        // The start is valid here, so the message has to name the end field.
        QTest::newRow("end no month") << "01/26" << "xx" << "„xx“ unter „bis“";
    }
    void emptyStartComputesNothing()
    {
        QFETCH(QString, von);
        QFETCH(QString, bis);
        QFETCH(QString, message);
        auto w = openWindow();
        driver::Child<QLineEdit>(w, "EditVon")->setText(von);
        driver::Child<QLineEdit>(w, "EditBis")->setText(bis);
        QTest::mouseClick(startButton(*w), Qt::LeftButton);
        // No columns at all, not even headings: the computation did not begin. The window was
        // opened anew, so there is no earlier result to confuse this with.
        QCOMPARE(grid(*w)->columnCount(), 0);
        QCOMPARE(sums(*w)->columnCount(), 0);
        QCOMPARE(m_messages.size(), 1);
        QVERIFY2(m_messages.first().contains(message), qPrintable(m_messages.first()));
        w->close();
    }

    // In a tall area the window takes its whole height, and the result grid the room the
    // choices leave (not the two rows a fixed default height left).
    void resultGridFillsTheArea()
    {
        QMdiArea area;
        area.resize(1200, 1000);
        area.show();
        // The area must be laid out first, because the height expected below is taken from its
        // viewport.
        QVERIFY(QTest::qWaitForWindowExposed(&area));
        TWindowRequest request;
        request.name = QStringLiteral("FrmStd1");
        request.right = 2;
        // Not made by openWindow(), which shows the window on its own; here it has to be given the
        // area as its parent before it is shown.
        auto* w = new TDialogStundenuebersicht(request);
        w->Today = [] { return QDate(2026, 12, 15); };
        w->SetParentPanel(&area);
        QCOMPARE(w->GetDefaultHeight(), area.viewport()->height());
        w->show();
        chooseMonths(*w);
        QTest::mouseClick(startButton(*w), Qt::LeftButton);
        const int rowHeight = grid(*w)->verticalHeader()->defaultSectionSize();
        // The layout settles in the event loop, so the check is repeated until it holds or times
        // out. On failure the text gives the height reached.
        QTRY_VERIFY2(grid(*w)->viewport()->height() >= 15 * rowHeight,
                     qPrintable(QString::number(grid(*w)->viewport()->height())));
        w->close();
    }

    // Rows per project, one employee typed: the keys compute once they are handled; the target rows
    // appear.
    void typingTheEmployeeComputes()
    {
        auto w = openWindow();
        chooseMonths(*w);
        QTest::mouseClick(driver::Child<QRadioButton>(w, "rbEinMa"), Qt::LeftButton);
        QVERIFY(driver::Child<QRadioButton>(w, "rbEinMa")->isChecked());
        // The choice of former employees has no meaning once a single employee is chosen, so the
        // box must be disabled.
        QVERIFY(!driver::Child<QCheckBox>(w, "cbAusgeschiedene")->isEnabled());
        auto* ma = driver::Child<QLineEdit>(w, "EditMa");
        // Cleared first, so that the keys leave exactly "AB" in the field whatever the window had
        // put there.
        ma->clear();
        QTest::keyClicks(ma, QStringLiteral("AB"));
        // the keys get their answer first; the computation follows
        QVERIFY(grid(*w)->rowCount() != 2);
        // Waits with the event loop running, because the computation starts only after the key
        // events are done.
        QTRY_COMPARE(grid(*w)->rowCount(), 2);
        // Four columns: the project, the two months and the total.
        QCOMPARE(grid(*w)->columnCount(), 4);
        QCOMPARE(grid(*w)->HeaderText(1), QStringLiteral("01/26"));
        QCOMPARE(grid(*w)->Cell(0, 0), QStringLiteral("100"));
        // what the view shows: the hours in their month, the total last, months centred
        const QAbstractItemModel* shown = grid(*w)->model();
        // Hours show with a decimal comma and two places. A month without hours stays empty rather
        // than showing a zero, as the next check on project 100 in February demands.
        QCOMPARE(shown->index(0, 1).data().toString(), QStringLiteral("4,00"));
        QVERIFY(shown->index(0, 2).data().toString().isEmpty());
        QCOMPARE(shown->index(1, 0).data().toString(), QStringLiteral("200"));
        QCOMPARE(shown->index(1, 2).data().toString(), QStringLiteral("3,00"));
        QCOMPARE(shown->index(1, 3).data().toString(), QStringLiteral("3,00"));
        QCOMPARE(shown->headerData(2, Qt::Horizontal).toString(), QStringLiteral("02/26"));
        // The mask drops the vertical part of the alignment, which would otherwise make the
        // comparison fail.
        QCOMPARE(shown->index(0, 1).data(Qt::TextAlignmentRole).value<Qt::Alignment>() & Qt::AlignHorizontal_Mask,
                 Qt::AlignHCenter);
        QCOMPARE(shown->index(0, 0).data(Qt::TextAlignmentRole).value<Qt::Alignment>() & Qt::AlignHorizontal_Mask,
                 Qt::AlignLeft);
        // For a single employee there are three rows below the grid, with the target in row 1 and
        // the difference in row 2. January gives 4 - 160 = -156.
        QCOMPARE(sums(*w)->rowCount(), 3);
        QCOMPARE(sums(*w)->item(1, 0)->text(), QStringLiteral("Soll"));
        // 4 hours against 160: the shortfall's colours
        const TStdUebersFarbe minus = StdUebersDifferenzFarbe(-156);
        QCOMPARE(sums(*w)->item(2, 1)->text(), QStringLiteral("-156,00"));
        QCOMPARE(sums(*w)->item(2, 1)->background().color(), ColorToQColor(minus.hintergrund));
        QCOMPARE(sums(*w)->item(2, 1)->foreground().color(), ColorToQColor(minus.text));
        // the busy bar of PostgreSQL's run ends with the result
        const auto* bar = driver::Child<QProgressBar>(w, "ProgressBar");
        // In Qt a progress bar whose range is 0 to 0 shows a moving busy sign. A maximum of 100
        // therefore shows that the bar has left that state.
        QCOMPARE(bar->maximum(), 100);
        QCOMPARE(bar->value(), 100);
        // February has 3 hours but no target in Soll_Ist, so no difference is shown, not 3,00.
        QVERIFY(sums(*w)->item(2, 2)->text().isEmpty());
        // The typed short name has been resolved to the employee's number.
        QCOMPARE(w->KstNr(), QStringLiteral("M1"));
        // rows per employee: the employee choice is off, the project choice on
        QTest::mouseClick(driver::Child<QRadioButton>(w, "rbLeftColMa"), Qt::LeftButton);
        QVERIFY(!ma->isEnabled());
        QVERIFY(driver::Child<QLineEdit>(w, "EditProjekt")->isEnabled());
        // This click computes before it returns, so the checks below need no waiting, unlike the
        // typed keys above.
        QTest::mouseClick(startButton(*w), Qt::LeftButton);
        QCOMPARE(grid(*w)->rowCount(), 2);
        QCOMPARE(grid(*w)->Cell(1, 0), QStringLiteral("CD"));
        // With several employees in the rows, the target and the difference disappear and one row
        // of sums remains.
        QCOMPARE(sums(*w)->rowCount(), 1);
        w->close();
    }

    // The window takes the employee from the filter text and then locks both the choice of
    // employees and the layout with one row per employee. CD has hours on project 200 alone, hence
    // the single row.
    void readFilterLocksTheEmployee()
    {
        auto w = openWindow(QStringLiteral("(Kostenstellen.KUERZEL = 'CD')"));
        QCOMPARE(driver::Child<QLineEdit>(w, "EditMa")->text(), QStringLiteral("CD"));
        QVERIFY(driver::Child<QRadioButton>(w, "rbEinMa")->isChecked());
        QVERIFY(!driver::Child<QRadioButton>(w, "rbAlleMa")->isEnabled());
        QVERIFY(driver::Child<QRadioButton>(w, "rbLeftColProj")->isChecked());
        QVERIFY(!driver::Child<QRadioButton>(w, "rbLeftColMa")->isEnabled());
        chooseMonths(*w);
        QTest::mouseClick(startButton(*w), Qt::LeftButton);
        QCOMPARE(grid(*w)->rowCount(), 1);
        QCOMPARE(grid(*w)->Cell(0, 0), QStringLiteral("200"));
        w->close();
    }

    // Checks the print button first without a hook, where a message must appear, and then with
    // one. "Start Berechnung" is not clicked, yet the hook must receive a filled tree.
    void printHandsTreeAndFields()
    {
        auto w = openWindow(QString(), 1);
        QVERIFY(driver::Child<QGroupBox>(w, "GroupInhalt")->isHidden());
        chooseMonths(*w);
        SetStdUebersPrintHook({});
        QTest::mouseClick(driver::Child<QPushButton>(w, "BtnDrucken"), Qt::LeftButton);
        QCOMPARE(m_messages, QStringList{QStringLiteral("Noch nicht verfügbar: Drucken")});
        int calls = 0;
        TStdUebersReportFelder got;
        // The hook holds references to local variables, so it is taken out again before the test
        // ends.
        SetStdUebersPrintHook([&](const TStdUebers& tree, const TStdUebersReportFelder& f) {
            ++calls;
            got = f;
            // The addresses are compared: the hook gets the window's own tree, not a copy. A
            // failed comparison leaves only the lambda, which is why the call is counted first.
            QCOMPARE(&tree, &w->StdUebers());
            QCOMPARE(tree.Level1Count(), 2);
        });
        driver::Child<QLineEdit>(w, "EditReportTitel")->setText(QStringLiteral("Jahr"));
        // "RbHoch" stands for portrait, so querformat must arrive as false.
        QTest::mouseClick(driver::Child<QRadioButton>(w, "RbHoch"), Qt::LeftButton);
        QTest::mouseClick(driver::Child<QPushButton>(w, "BtnDrucken"), Qt::LeftButton);
        QCOMPARE(calls, 1);
        QCOMPARE(got.titel, QStringLiteral("Jahr"));
        QVERIFY(!got.querformat);
        QCOMPARE(got.infoText, QStringLiteral("Stunden aller Mitarbeiter (Std)"));
        QCOMPARE(got.zeitraumText, QStringLiteral("01/26 bis 02/26"));
        QCOMPARE(got.colCount, 3);
        QCOMPARE(got.rowCount, 3);
        SetStdUebersPrintHook({});
        w->close();
    }

    // "Abbrechen" in the wait window (with its progress bar) stops a computation that would not
    // end by itself: no error shows and the grids keep the last result.
    void cancelKeepsTheGrids()
    {
        auto w = openWindow();
        chooseMonths(*w);
        // A complete result first, so that there is something the cancelled run could destroy.
        QTest::mouseClick(startButton(*w), Qt::LeftButton);
        QCOMPARE(grid(*w)->rowCount(), 2);
        int opened = 0;
        std::unique_ptr<TWaitPresenter> previous = SetWaitPresenter(std::make_unique<CancellingPresenter>(opened));
        // The guard runs even when a failed check leaves the test early. It also removes the
        // presenter before the counter it refers to goes out of scope, since locals are destroyed
        // in reverse order.
        const auto restore = qScopeGuard([&] { SetWaitPresenter(std::move(previous)); });
        bool errorShown = false;
        // A cancelled statement also ends with an error from the database; this responder notices
        // if that error is shown to the user.
        SetDatabaseErrorResponder([&](TDatabaseErrorBox&) { errorShown = true; });
        const auto responder = qScopeGuard([] { SetDatabaseErrorResponder(nullptr); });
        // The condition counts up to two billion row by row, so the statement will not end in
        // useful time unless it is cancelled. Wrapped in EXISTS it is a valid condition for the
        // query's filter.
        w->RechteFilterR = QStringLiteral("EXISTS (WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n "
                                          "WHERE x < 2000000000) SELECT 1 FROM n WHERE x = 2000000000)");
        // Without a delay the wait window opens at once.
        w->WaitDelayMs = 0;
        QTest::mouseClick(startButton(*w), Qt::LeftButton);
        QCOMPARE(opened, 1);
        QVERIFY(!errorShown);
        QVERIFY(m_messages.isEmpty());
        QCOMPARE(grid(*w)->rowCount(), 2);
        // 4 + 3 + 5 hours: the tree behind the grid must keep the old result too, not just the
        // cells on show.
        QCOMPARE(w->StdUebers().StdSum(), 12.0);
        w->close();
    }

    // A read filter the engine refuses shows the statement and keeps the grids.
    void queryErrorKeepsTheGrids()
    {
        auto w = openWindow();
        chooseMonths(*w);
        QTest::mouseClick(startButton(*w), Qt::LeftButton);
        QCOMPARE(grid(*w)->rowCount(), 2);
        // No table has this column, so the engine rejects the statement itself, before there are
        // any rows to read.
        w->RechteFilterR = QStringLiteral("NoSuchColumn = 1");
        QString summary, details;
        // The texts are copied while the error box is open, because it is not available after the
        // responder returns.
        SetDatabaseErrorResponder([&](TDatabaseErrorBox& box) {
            summary = driver::Child<QLabel>(&box, "LabelSummary")->text();
            details = driver::Child<QPlainTextEdit>(&box, "MemoDetails")->toPlainText();
        });
        QTest::mouseClick(startButton(*w), Qt::LeftButton);
        // The responder refers to local variables and is removed as soon as the click has been
        // handled.
        SetDatabaseErrorResponder(nullptr);
        // German words first; the engine's text and the statement only in the details
        QVERIFY(!summary.isEmpty());
        // Compared without regard to case, because PostgreSQL folds unquoted names to lower case
        // in its messages.
        QVERIFY2(!summary.contains(QStringLiteral("NoSuchColumn"), Qt::CaseInsensitive), qPrintable(summary));
        QVERIFY2(details.contains(QStringLiteral("NoSuchColumn"), Qt::CaseInsensitive), qPrintable(details));
        // The two rows of the first computation are still there, so the failed query did not clear
        // the grid.
        QCOMPARE(grid(*w)->rowCount(), 2);
        w->close();
    }
};

VARODAN_TEST_MAIN(TestDialogStundenuebersicht)
#include "tst_DialogStundenuebersicht.moc"
