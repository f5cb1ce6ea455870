// The data window under real keys and clicks on the offscreen platform, on both engines:
// write-through, refresh messages, grid commands, close questions and the stored layout.

#include "ConnectionGlobals.h"
#include "DatabaseErrorBox.h"
#include "DatenFormular.h"
#include "DlgSuchen.h"
#include "ExtIniFile.h"
#include "FilterBar.h"
#include "FilterDialog.h"
#include "FakeServer.h"
#include "ListPopUpForms.h"
#include "MemTable.h"
#include "MessageBoxRecorder.h"
#include "MessageDlg.h"
#include "MsgboxSQLError.h"
#include "MyJvDBGrid.h"
#include "NextModal.h"
#include "PopFormButton.h"
#include "PopUpForm.h"
#include "ProgramInfo.h"
#include "RecordingShellHost.h"
#include "SelectColumnExt.h"
#include "SqlDialect.h"
#include "Sprache.h"
#include "SqlExec.h"
#include "StringgridExt.h"
#include "TestMain.h"
#include "WidgetDriver.h"
#include "zyqTable.h"
#include "TestDatabase.h"
#include "VarodanError.h"
#include "WidgetDriver.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QAction>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlQuery>
#include <QTcpSocket>
#include <QProcess>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

namespace {

// Opens a data window on a small table, works it with key and mouse events, and compares the
// stored rows, the recorded messages and the calls to the shell with what a user should get.
// initTestCase() creates the table once; init() refills it with three rows before each test and
// installs recorders for messages and engine errors, and cleanup() takes them out again. Tests
// choose the reply to a question by setting m_answer before the action. Stored values are read
// with scalar(), past the window's own record set, so a value that was merely displayed does not
// count as written.
const TableDef kTestliste{
    "Testliste", "0.00", SetNone, nullptr,
    {{"ID", ColumnType::Identity}, {"KUERZEL", ColumnType::Varchar, 20}, {"NAME", ColumnType::Varchar, 40},
     {"SATZ", ColumnType::Float}},
};

// The window under test. "FrmTest" shows up in its refresh messages and in the name of its filter
// dialog, "TestFenster" is the section of its stored column layout, and the default number 7 is
// what a reopen request carries.
class TTestFenster final : public TDatenFormular {
public:
    // With recht 2 the rows can be changed; pasteIntoReadOnlyWindow() passes 1 and gets refusals.
    // Without a link the refresh messages go to the shell host instead of the server.
    explicit TTestFenster(QTcpSocket* link = nullptr, int recht = 2, int windowId = 7)
        : TDatenFormular(QString(), nullptr, windowId, QString(), QString(), recht, QStringLiteral("FrmTest"), link)
    {
        setObjectName(QStringLiteral("TestFenster"));
        SetTableName(QStringLiteral("Testliste"));
        // rows in the order the fixture writes them: without an order PostgreSQL returns them as
        // they lie, and rows written after a vacuum may land in freed slots in another order
        OrderString = QStringLiteral("ORDER BY KUERZEL");
        resize(600, 400);
    }
    // Makes the next Post() fail after its row was sent, which lets a test look at the rollback.
    // Set it before Post() or close().
    bool FailParamRow = false;
    // Stands in for the parameter row that is saved along with the record. It throws on request
    // and otherwise writes nothing.
    void SaveParamRecord() override
    {
        if (FailParamRow)
            throw VarodanError(QStringLiteral("Parameterzeile abgelehnt"));
    }
};

// The window's grid, found as a user's tool finds it.
TMyJvDBGrid* grid(const TDatenFormular& w)
{
    return driver::Child<TMyJvDBGrid>(&w, "DBGrid1");
}

}  // namespace

class TestDatenFormular final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        SetProgramVariantFlags(EditionPellix);
        InitProductNames();
        VARODAN_CREATE_TEST_DB(m_fixture);
        // The dialect may need several statements for one table, for example for the identity
        // column, so the list is run in order.
        for (const QString& sql : m_fixture.dialect().createTableStatements(kTestliste, false))
            ExecSql(db(), sql);
    }
    void init()
    {
        // Rows are deleted but the table stays, so the ID counter need not restart. Tests read an
        // ID from the window or the database and must not assume 1, 2, 3.
        ExecSql(db(), QStringLiteral("DELETE FROM Testliste"));
        // The amounts add up to 1.5 + 2.5 + 3.5 = 7.5, which the footer checks rely on. The first
        // entry names the tuple type and the others are converted to it.
        for (const auto& [k, n, s] : {std::tuple{"AB", "Anton Berg", 1.5}, {"CD", "Clara Dorn", 2.5}, {"EF", "Emil Fuchs", 3.5}})
            ExecQuery(db(), QStringLiteral("INSERT INTO Testliste (KUERZEL, NAME, SATZ) VALUES (:k, :n, :s)"),
                      {{":k", QString::fromLatin1(k)}, {":n", QString::fromLatin1(n)}, {":s", s}});
        m_messages.clear();
        m_answer = mrYes;
        // The presenter replaces the message dialogs, so no box waits for a user. It replies with
        // the current m_answer, which a test may change after this call.
        SetMsgDlgPresenter(RecordMessages(m_messages, m_answer));
        m_host = std::make_unique<RecordingShellHost>();
        // A closing window stores its column layout in this file; left in place, it would decide
        // the columns of the next test's window.
        QFile::remove(RegistryFileName());
        // an engine error's box is answered at once; its German sentence is kept
        m_engineErrors.clear();
        SetDatabaseErrorResponder([this](TDatabaseErrorBox& box) {
            m_engineErrors << driver::Child<QLabel>(&box, "LabelSummary")->text();
        });
    }
    void cleanup()
    {
        // The recorders are detached after every test because the responder captures this object
        // and some tests install one that refers to their own local variables.
        m_host.reset();
        SetMsgDlgPresenter({});
        SetDatabaseErrorResponder(nullptr);
    }

    void writeThrough()
    {
        // The steps build on one another: the row added first is emptied and then deleted behind
        // the window's back, so their order matters.
        TTestFenster w;
        show(w);
        TMemTable& t = w.MemTable();
        QCOMPARE(t.RecordCount(), 3);

        // an insert gets its ID from the database
        w.Append();
        t.SetFieldValue(QStringLiteral("KUERZEL"), QStringLiteral("GH"));
        t.SetFieldValue(QStringLiteral("SATZ"), 4.5);
        QVERIFY(w.Post());
        // The ID was not set by the test; after Post() the record must hold the one the database
        // assigned, otherwise later updates could not address the row.
        const qint64 id = t.FieldValue(QStringLiteral("ID")).toLongLong();
        QVERIFY(id > 0);
        QCOMPARE(scalar("SELECT KUERZEL FROM Testliste WHERE ID = :id", id).toString(), QStringLiteral("GH"));
        QCOMPARE(t.RecordCount(), 4);

        // an emptied field becomes NULL
        t.SetFieldValue(QStringLiteral("KUERZEL"), QString());
        QVERIFY(w.Post());
        // A real NULL is required here, not an empty string; scalar() passes the difference on.
        QVERIFY(scalar("SELECT KUERZEL FROM Testliste WHERE ID = :id", id).isNull());

        // an update of a row deleted meanwhile is reported and stays in edit state
        ExecQuery(db(), QStringLiteral("DELETE FROM Testliste WHERE ID = :id"), {{":id", id}});
        t.SetFieldValue(QStringLiteral("NAME"), QStringLiteral("weg"));
        m_messages.clear();
        // The update finds no row to change. That counts as a failure: one message appears, and
        // the user's input stays in the record instead of being lost.
        QVERIFY(!w.Post());
        QCOMPARE(t.State(), TDataSetState::dsEdit);
        QCOMPARE(m_messages.size(), 1);
        QVERIFY(m_messages[0].startsWith(QStringLiteral("Fehler beim Schreiben.")));
        // Leaves the edit state, so that the Append() below starts from a settled record and does
        // not try to post this one again.
        t.Cancel();

        // a failing parameter row rolls its row back
        w.FailParamRow = true;
        w.Append();
        t.SetFieldValue(QStringLiteral("KUERZEL"), QStringLiteral("XY"));
        QVERIFY(!w.Post());
        QCOMPARE(t.State(), TDataSetState::dsInsert);
        // The database may already have handed out an ID before the rollback. It must not remain
        // in the record, or a second Post() would take the new row for a stored one.
        QVERIFY(t.FieldValue(QStringLiteral("ID")).isNull());
        QCOMPARE(scalar("SELECT COUNT(*) FROM Testliste WHERE KUERZEL = 'XY'", 0).toInt(), 0);
        t.Cancel();
    }

    // The main window runs the active window's commands through the child-window base.
    void typedCommands()
    {
        TTestFenster w;
        show(w);
        // Calls go through the base class, as the main window knows its children by that type
        // alone.
        TvroChildForm& child = w;
        TMemTable& t = w.MemTable();
        QVERIFY(child.RunCommand(TChildCommand::Append));
        t.SetFieldValue(QStringLiteral("KUERZEL"), QStringLiteral("GH"));
        QVERIFY(child.RunCommand(TChildCommand::Post));
        QCOMPARE(scalar("SELECT COUNT(*) FROM Testliste WHERE KUERZEL = 'GH'", 0).toInt(), 1);
        // The delete command asks first; this is the reply it receives.
        m_answer = mrYes;
        QVERIFY(child.RunCommand(TChildCommand::Delete));
        QCOMPARE(scalar("SELECT COUNT(*) FROM Testliste WHERE KUERZEL = 'GH'", 0).toInt(), 0);
        ExecSql(db(), QStringLiteral("INSERT INTO Testliste (KUERZEL) VALUES ('IJ')"));
        QVERIFY(child.RunCommand(TChildCommand::Reload));
        // Three rows from init() plus IJ give four: GH was deleted again, and IJ appears because
        // Reload queries the table anew.
        QCOMPARE(t.RecordCount(), 4);
        // These commands are just asked about and not run.
        for (TChildCommand c : {TChildCommand::Cancel, TChildCommand::SelectAll, TChildCommand::CopyToClipBoard,
                                TChildCommand::Suchen, TChildCommand::PrintPreview, TChildCommand::PasteFromClipBoard,
                                TChildCommand::CutToClipboard})
            QVERIFY(child.Supports(c));
        // no command is reachable by its name any more
        for (const char* method : {"Append()", "Post()", "Delete()", "Reload(QString)"})
            QVERIFY2(w.metaObject()->indexOfMethod(method) < 0, method);
    }

    // With "vor dem Speichern nachfragen" a changed stored row is asked about once, whichever
    // way it is posted; "no" keeps the record in edit state and unwritten.
    void askBeforeSave_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<int>("answer");
        QTest::addColumn<int>("rowAfter");

        // A save keeps the cursor on row 0 with either answer. Only a move to the next row that
        // was answered with yes ends on row 1.
        QTest::newRow("save, yes") << "save" << int(mrYes) << 0;
        QTest::newRow("save, no") << "save" << int(mrNo) << 0;
        QTest::newRow("next row, yes") << "row" << int(mrYes) << 1;
        QTest::newRow("next row, no") << "row" << int(mrNo) << 0;
        QTest::newRow("title click, yes") << "title" << int(mrYes) << 0;
        QTest::newRow("title click, no") << "title" << int(mrNo) << 0;
    }
    void askBeforeSave()
    {
        QFETCH(QString, how);
        QFETCH(int, answer);
        QFETCH(int, rowAfter);

        // The setting is global. The guard switches it off again even when a failed check leaves
        // the function early, otherwise later tests would meet unexpected questions.
        SetAskBeforeSave(true);
        const auto reset = qScopeGuard([] { SetAskBeforeSave(false); });
        TTestFenster w;
        show(w);
        TMemTable& t = w.MemTable();
        // Taken before the change, since the row is looked up by its ID afterwards.
        const qint64 id = t.FieldValue(QStringLiteral("ID")).toLongLong();
        const int name = t.FieldIndex(QStringLiteral("NAME"));
        t.SetFieldValue(QStringLiteral("NAME"), QStringLiteral("Neu"));
        m_messages.clear();
        m_answer = answer;
        // Three ways that force the pending row to be posted: the toolbar's save action, moving
        // the cursor to another row, and sorting by a title, which has to query the rows again. In
        // the sorted list the changed row stays first because its SATZ of 1.5 is the lowest.
        if (how == QLatin1String("save"))
            driver::Child<QToolBar>(&w, "AdvToolBar1")->findChild<QAction*>(QStringLiteral("btnSave"))->trigger();
        else if (how == QLatin1String("row"))
            grid(w)->setCurrentIndex(grid(w)->model()->index(1, name));
        else
            w.TitleClick(t.FieldIndex(QStringLiteral("SATZ")));
        // Queued follow-up work runs before the count, so a second question asked late would be
        // noticed as well.
        QApplication::processEvents();
        QCOMPARE(m_messages, QStringList{QStringLiteral("Wirklich speichern?")});
        const bool yes = answer == mrYes;
        QCOMPARE(scalar("SELECT NAME FROM Testliste WHERE ID = :id", id).toString(),
                 yes ? QStringLiteral("Neu") : QStringLiteral("Anton Berg"));
        // After "no" the record must still be in edit state with the user's text, while the table
        // keeps "Anton Berg".
        QCOMPARE(t.Editing(), !yes);
        QCOMPARE(t.RecNo(), rowAfter);
    }

    // A bound filter bar is the window's quick filter: each change queries the rows again.
    void filterBarIsTheQuickFilter()
    {
        TTestFenster w;
        show(w);
        // Declared after the window, so the bar is destroyed first and does not outlive the grid
        // it is bound to.
        TFilterBarFrame bar(&w);
        w.BindFilterBar(&bar);
        QCOMPARE(bar.DBGrid(), static_cast<QTableView*>(grid(w)));
        // Lower-case "dorn" finds "Clara Dorn": plain text in the bar searches inside the value
        // and ignores case.
        bar.SetDefaultFilter(QStringLiteral("NAME"), QStringLiteral("dorn"));
        QCOMPARE(w.MemTable().RecordCount(), 1);
        QCOMPARE(w.MemTable().FieldValue(QStringLiteral("KUERZEL")).toString(), QStringLiteral("CD"));
        QVERIFY(w.LastSql().Text().contains(QStringLiteral("Like")));
        // Conditions of different columns are combined with "and". The row left over has SATZ 2.5,
        // which is below 3, so nothing remains.
        bar.SetDefaultFilter(QStringLiteral("SATZ"), QStringLiteral(">=3"));
        QCOMPARE(w.MemTable().RecordCount(), 0);
        // An emptied cell drops its own condition and keeps the other: SATZ >= 3 now leaves EF
        // with 3.5.
        bar.SetDefaultFilter(QStringLiteral("NAME"), QString());
        QCOMPARE(w.MemTable().RecordCount(), 1);
        QCOMPARE(w.MemTable().FieldValue(QStringLiteral("KUERZEL")).toString(), QStringLiteral("EF"));
    }

    // The bar's picker for a column of PopUpCols: the chosen value is bound into the quick
    // filter and the rows are queried again; Escape keeps the cell and the rows.
    void filterBarPicker_data()
    {
        QTest::addColumn<QString>("before");
        QTest::addColumn<QList<int>>("keys");
        QTest::addColumn<QString>("after");
        QTest::addColumn<QStringList>("rows");
        // The list holds AB, CD, EF, O'N. One step down from AB lands on CD, and the chosen value
        // replaces the typed "ab" with a leading "=" for an exact match.
        QTest::newRow("chosen") << "ab" << QList<int>{Qt::Key_Down, Qt::Key_Return} << "=CD" << QStringList{"CD"};
        QTest::newRow("a quote in the value is bound")
            << "" << QList<int>{Qt::Key_End, Qt::Key_Return} << "=O'N" << QStringList{"O'N"};
        // Moving inside the list changes nothing until Return. After Escape the cell still says
        // "f", which of the four keys only EF contains.
        QTest::newRow("Escape") << "f" << QList<int>{Qt::Key_Down, Qt::Key_Escape} << "f" << QStringList{"EF"};
    }
    void filterBarPicker()
    {
        QFETCH(QString, before);
        QFETCH(QList<int>, keys);
        // A fourth row whose key holds an apostrophe; pasted into the statement as it is, it would
        // end the string literal too early.
        ExecQuery(db(), QStringLiteral("INSERT INTO Testliste (KUERZEL, NAME) VALUES (:k, 'Otto')"),
                  {{":k", QStringLiteral("O'N")}});
        TTestFenster w;
        // The column has to be registered before the window is shown and the bar is bound to it.
        w.PopUpCols->Add(QStringLiteral("KUERZEL"), true, true);
        show(w);
        TFilterBarFrame bar(&w);
        w.BindFilterBar(&bar);
        // Called for the field of the clicked cell. Returning null means that the field has no
        // picker, which the click on NAME below depends on.
        bar.OnCreatePopUpForm = [](QWidget* owner, const QString& field) -> TPopUpForm* {
            if (field != QLatin1String("KUERZEL"))
                return nullptr;
            auto* list = new TPopUpFormWahlListe(owner);
            for (const char* k : {"AB", "CD", "EF", "O'N"})
                list->Add(QString::fromLatin1(k));
            return list;
        };
        // No layout places the bar in this test, so it needs a size of its own before a cell can
        // be hit with the mouse.
        bar.setGeometry(0, 0, w.width(), bar.sizeHint().height());
        bar.show();
        TMemTable& t = w.MemTable();
        // Translates a field to the bar's column and clicks the middle of its cell. The column is
        // returned because the cell is read again after the choice.
        const auto click = [&](const QString& field) {
            const int c = bar.ColumnOfField(t.FieldIndex(field));
            TStringgridExt* grid = driver::Child<TStringgridExt>(&bar, "sgFilter");
            QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(grid->model()->index(0, c)).center());
            return c;
        };
        // a field without a picker shows no buttons
        click(QStringLiteral("NAME"));
        QVERIFY(!driver::Child<TPopFormButton>(&bar, "pfBtn")->isVisible());
        QVERIFY(!driver::Child<QToolButton>(&bar, "btnMenu")->isVisible());
        // Set before the picker opens, so that the list can start from the cell's present value.
        bar.SetDefaultFilter(QStringLiteral("KUERZEL"), before);
        const int c = click(QStringLiteral("KUERZEL"));
        QVERIFY(driver::Child<TPopFormButton>(&bar, "pfBtn")->isVisible());
        QTest::mouseClick(driver::Child<TPopFormButton>(&bar, "pfBtn"), Qt::LeftButton);
        TPopUpForm* open = driver::Child<TPopFormButton>(&bar, "pfBtn")->PaletteForm();
        QVERIFY(open);
        // Keys sent before the list is on the screen might not reach it.
        QVERIFY(QTest::qWaitForWindowExposed(open));
        // The key goes to the widget that has the focus inside the picker, or to the picker itself
        // when none has. It is looked up again for each key, as the focus may move.
        for (int key : keys)
            QTest::keyClick(open->focusWidget() ? open->focusWidget() : open, Qt::Key(key));
        // The button forgets its form when the picker closes, which may take a turn of the event
        // loop, so this is polled.
        QTRY_VERIFY(!driver::Child<TPopFormButton>(&bar, "pfBtn")->PaletteForm());
        QTEST(driver::Child<TStringgridExt>(&bar, "sgFilter")->Cells(c, 0), "after");
        QStringList rows;
        // Walks the record set from the start: the rows themselves must fit the filter, not just
        // their number.
        for (t.First(); !t.Eof(); t.Next())
            rows << t.FieldValue(QStringLiteral("KUERZEL")).toString();
        QTEST(rows, "rows");
        QVERIFY(!w.LastSql().Text().contains(QStringLiteral("O'N")));  // bound, not pasted
        QVERIFY(m_messages.isEmpty());
    }

    // The bar's menu button opens the operator menu; its extended filter opens the window's
    // filter dialog.
    void filterBarMenu()
    {
        TTestFenster w;
        w.PopUpCols->Add(QStringLiteral("NAME"), false, true);
        show(w);
        TFilterBarFrame bar(&w);
        w.BindFilterBar(&bar);
        bar.setGeometry(0, 0, w.width(), bar.sizeHint().height());
        bar.show();
        const int c = bar.ColumnOfField(w.MemTable().FieldIndex(QStringLiteral("NAME")));
        TStringgridExt* grid = driver::Child<TStringgridExt>(&bar, "sgFilter");
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(grid->model()->index(0, c)).center());
        QVERIFY(driver::Child<QToolButton>(&bar, "btnMenu")->isVisible());
        QTest::mouseClick(driver::Child<QToolButton>(&bar, "btnMenu"), Qt::LeftButton);
        // The menu must be on the screen before the rectangle of its entry can be used for a
        // click.
        QTRY_VERIFY(driver::Child<QMenu>(&bar, "pmOperator")->isVisible());
        QAction* ext = driver::Child<QMenu>(&bar, "pmOperator")->findChild<QAction*>(QStringLiteral("erweiterteFilterdefinition1"));
        QVERIFY(ext);
        QString dialog;
        // Has to be registered before the click, since a modal dialog does not return control
        // until it is closed. The callback then runs inside the dialog and cancels it.
        OnNextModal(this, [&](QWidget* m) {
            auto* dlg = qobject_cast<TFilterDialog*>(m);
            // "other" tells a wrong dialog from none at all, which would leave the name empty.
            dialog = dlg ? dlg->DlgName() : QStringLiteral("other");
            if (dlg)
                QTest::mouseClick(driver::Child<QPushButton>(dlg, "CancelBtn"), Qt::LeftButton);
        });
        QMenu* menu = driver::Child<QMenu>(&bar, "pmOperator");
        // A real click on the entry's rectangle also takes the menu's own path, which triggering
        // the action directly would skip.
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(ext).center());
        QTRY_COMPARE(dialog, QStringLiteral("FilterFrmTest"));
        // A cancelled dialog must leave the filter switched off and the three rows in place.
        QVERIFY(!w.Query1Filtered);
        QCOMPARE(w.MemTable().RecordCount(), 3);
    }

    // The filter is user text: a statement smuggled into it runs nowhere. The window opens,
    // shows the SQL error box and stays empty; the rows are all still there.
    void smuggledStatementInTheFilter_data()
    {
        QTest::addColumn<QString>("filter");
        QTest::addColumn<bool>("temporaryTable");
        // The first parenthesis would close the one the window puts around the condition, and the
        // trailing comment marks would hide the rest of the statement.
        const QString separator = QStringLiteral("1=1); DELETE FROM Testliste; --");
        // Balanced and without a semicolon, so this text has to be refused for the write inside it
        // and not for its outer shape.
        const QString subquery = QStringLiteral(
            "ID IN (WITH weg AS (DELETE FROM Testliste RETURNING ID) SELECT ID FROM weg)");
        QTest::newRow("second statement") << separator << false;
        QTest::newRow("write in a subquery") << subquery << false;
        QTest::newRow("second statement, temporary table") << separator << true;
        QTest::newRow("write in a subquery, temporary table") << subquery << true;
    }
    void smuggledStatementInTheFilter()
    {
        QFETCH(QString, filter);
        QFETCH(bool, temporaryTable);
        // Closes each SQL error box and keeps its title. It is declared outside the block so that
        // it is still there while the window is being destroyed.
        RejectModals<TMsgboxSQLError> closer;
        QStringList& boxes = closer.Titles;
        {
            TTestFenster w;
            // The mode and the filter are set before show(), because showing the window runs the
            // first query.
            w.SetUseZyqTable(temporaryTable);
            w.FilterSql.Text = filter;
            w.Query1Filtered = true;
            show(w);  // an error here would end the test: nothing passes the event loop
            QCOMPARE(w.MemTable().RecordCount(), 0);
            // One refusal must be reported once. It may come from the database layer as a message
            // or from the engine as an error box, so the sum of both lists is checked.
            if (temporaryTable)
                QCOMPARE(m_messages.size() + m_engineErrors.size(), 1);  // the temporary table reports by a message
            else
                QTRY_COMPARE(boxes.size() + m_engineErrors.size(), 1);
            // without the filter the window reads its rows again
            w.DeleteFilter();
            QCOMPARE(w.MemTable().RecordCount(), 3);
        }
        // Counted after the window is gone, so anything done while it closed is included.
        QCOMPARE(scalar("SELECT COUNT(*) FROM Testliste", 0).toInt(), 3);
    }

    void refreshWithoutLink()
    {
        TTestFenster w;
        show(w);
        // Forgets what opening the window told the shell, so that the single call below belongs to
        // the post.
        m_host->clear();
        w.MemTable().First();
        w.MemTable().SetFieldValue(QStringLiteral("NAME"), QStringLiteral("Neu"));
        QVERIFY(w.Post());
        const auto calls = m_host->callsOf(ShellMsg::RefreshWindow);
        QCOMPARE(calls.size(), 1);
        QVERIFY(calls[0].wParam.toString().startsWith(QStringLiteral("REFRESH FrmTest,")));
    }

    void refreshOverTheLink()
    {
        FakeServer server;
        QVERIFY(server.listen());
        QTcpSocket link;
        link.connectToHost(QStringLiteral("127.0.0.1"), server.port());
        // The window is given a link that is already connected; it decides by the link where its
        // refresh message goes.
        QVERIFY(link.waitForConnected(30000));
        TTestFenster w(&link);
        show(w);
        m_host->clear();
        w.MemTable().First();
        w.Delete(true);  // answered Yes
        // the list after "MsgList" is counted, so the server keeps it apart from the plain lines
        QTRY_VERIFY_WITH_TIMEOUT(!server.receivedLists().isEmpty(), 30000);
        QVERIFY(server.receivedLists().constFirst().join('\n').contains(QStringLiteral("REFRESH FrmTest,")));
        // The plain line "MsgList" announces the list that carries the refresh text, so it must be
        // the first line received.
        QCOMPARE(server.receivedLines().value(0), QStringLiteral("MsgList"));
        // With a link, the message goes to the server and must not reach the local shell as well,
        // or the windows here would refresh twice.
        QVERIFY(m_host->callsOf(ShellMsg::RefreshWindow).isEmpty());
        QCOMPARE(scalar("SELECT COUNT(*) FROM Testliste", 0).toInt(), 2);
    }

    void copyMarkedRows()
    {
        TTestFenster w;
        show(w);
        w.SetRowSelect(true);
        TMyJvDBGrid* g = grid(w);
        // Rows 0 and 2 are marked and the row between them is left out, so the copy must follow
        // the marks and not a range.
        g->selectionModel()->select(g->model()->index(0, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
        g->selectionModel()->select(g->model()->index(2, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
        g->setFocus();
        w.CopyToClipBoard();
        const QString text = QApplication::clipboard()->text();
        const QStringList lines = text.split(QStringLiteral("\r\n"));
        // Each row ends with a line break, so two rows split into three parts, the last of them
        // empty.
        QCOMPARE(lines.size(), 3);
        QVERIFY(lines[2].isEmpty());
        for (int i = 0; i < 2; ++i)
            QCOMPARE(lines[i].count(QLatin1Char('\t')), 3);  // four visible columns
        QVERIFY(lines[1].contains(QStringLiteral("EF")));
        QVERIFY(text.endsWith(QStringLiteral("\r\n")));
    }

    void paste()
    {
        TTestFenster w;
        show(w);
        TMyJvDBGrid* g = grid(w);
        g->setFocus();
        // A single value goes into the current cell, here NAME in the second row.
        g->setCurrentIndex(g->model()->index(1, w.MemTable().FieldIndex(QStringLiteral("NAME"))));
        // The text has no line break, so it fills a field and adds no row, even though a tab
        // follows the word.
        QApplication::clipboard()->setText(QStringLiteral("Wort\t"));
        m_host->clear();
        w.PasteFromClipBoard();
        QCOMPARE(w.MemTable().RecordCount(), 3);
        QCOMPARE(w.MemTable().FieldValue(QStringLiteral("NAME")).toString(), QStringLiteral("Wort"));
        // The pasted word is an edit like typed text and is written by this Post().
        QVERIFY(w.Post());
        QCOMPARE(m_host->callsOf(ShellMsg::RefreshWindow).size(), 1);  // later posts still tell

        // two lines become two rows, written, without refresh messages
        m_host->clear();
        // The leading tab leaves the ID column empty, so the database assigns it. The remaining
        // parts fall on KUERZEL, NAME and SATZ, in the order of the grid.
        QApplication::clipboard()->setText(QStringLiteral("\tX1\tErste\t1\r\n\tX2\tZweite\t2\r\n"));
        w.PasteFromClipBoard();
        QCOMPARE(w.MemTable().RecordCount(), 5);
        // Several lines are posted during the paste itself; no Post() is called here, yet the rows
        // are found in the table.
        QCOMPARE(scalar("SELECT COUNT(*) FROM Testliste WHERE KUERZEL IN ('X1', 'X2')", 0).toInt(), 2);
        QVERIFY(m_host->callsOf(ShellMsg::RefreshWindow).isEmpty());
    }

    void pasteIntoReadOnlyWindow()
    {
        TTestFenster w(nullptr, 1);
        show(w);
        grid(w)->setFocus();
        QApplication::clipboard()->setText(QStringLiteral("a\tb\r\nc\td\r\n"));
        // Two lines would add two rows, but the right is checked once for the whole paste, so a
        // single message appears.
        w.PasteFromClipBoard();
        QCOMPARE(w.MemTable().RecordCount(), 3);
        QCOMPARE(m_messages.size(), 1);
        // The refusal adds a second message. A yes to a delete question would not help, as the
        // count of three rows shows.
        w.Delete(true);
        QCOMPARE(m_messages.size(), 2);
        QCOMPARE(scalar("SELECT COUNT(*) FROM Testliste", 0).toInt(), 3);
    }

    void keys()
    {
        TTestFenster w;
        show(w);
        TMyJvDBGrid* g = grid(w);
        // Fields in the order shown, which can differ from the order in the table and leaves out
        // hidden ones.
        const std::vector<int> fields = g->VisibleFieldsInOrder();
        g->setFocus();
        g->setCurrentIndex(g->model()->index(2, fields.back()));
        // Tab on the last cell of the last row starts a new record and puts the cursor in its
        // first visible cell.
        QTest::keyClick(g, Qt::Key_Tab);
        QCOMPARE(w.MemTable().State(), TDataSetState::dsInsert);
        QCOMPARE(w.MemTable().RecordCount(), 4);
        QCOMPARE(g->currentIndex().column(), fields.front());
        // Drops the new row, so the count is back at three and the four rows after F5 come from
        // the insert below.
        w.Cancel();

        // F5 reloads: a row written elsewhere appears
        ExecQuery(db(), QStringLiteral("INSERT INTO Testliste (KUERZEL) VALUES ('ZZ')"));
        QTest::keyClick(g, Qt::Key_F5);
        QCOMPARE(w.MemTable().RecordCount(), 4);
    }

    void enterAsTab()
    {
        TTestFenster w;
        show(w);
        TMyJvDBGrid* g = grid(w);
        g->EnterAsTab = true;
        g->setFocus();
        const std::vector<int> fields = g->VisibleFieldsInOrder();
        g->setCurrentIndex(g->model()->index(0, fields[1]));
        // With EnterAsTab set, Return moves to the next visible field of the row, as Tab would.
        QTest::keyClick(g, Qt::Key_Return);
        QCOMPARE(g->currentIndex().column(), fields[2]);
    }

    void titleClickSorts()
    {
        TTestFenster w;
        show(w);
        const int name = w.MemTable().FieldIndex(QStringLiteral("NAME"));
        QHeaderView* h = grid(w)->horizontalHeader();
        // A point five pixels inside the left edge of the NAME title, at half its height; both
        // clicks use it.
        const QPoint p(h->sectionViewportPosition(name) + 5, h->height() / 2);
        QTest::mouseClick(h->viewport(), Qt::LeftButton, {}, p);
        QCOMPARE(w.MemTable().Value(0, name).toString(), QStringLiteral("Anton Berg"));
        // A second click on the same title turns the order round: "Emil Fuchs" comes first and the
        // query contains DESC.
        QTest::mouseClick(h->viewport(), Qt::LeftButton, {}, p);
        QCOMPARE(w.MemTable().Value(0, name).toString(), QStringLiteral("Emil Fuchs"));
        QVERIFY(w.LastSql().Text().contains(QStringLiteral(" DESC")));
        // Compared in upper case because PostgreSQL reports unquoted column names in lower case.
        QCOMPARE(w.SortField.toUpper(), QStringLiteral("NAME"));
    }

    void mouseDragMarksRows_data()
    {
        QTest::addColumn<int>("fromRow");
        QTest::addColumn<int>("toRow");
        QTest::addColumn<QList<int>>("marked");
        QTest::addColumn<double>("sum");
        // Start and end in the same row: no marks, so the footer keeps the sum of all rows, 7.5.
        QTest::newRow("a jitter inside the row marks nothing") << 0 << 0 << QList<int>{} << 7.5;
        QTest::newRow("down one row") << 0 << 1 << QList<int>{0, 1} << 4.0;
        QTest::newRow("down over every row") << 0 << 2 << QList<int>{0, 1, 2} << 7.5;
        // Dragging upwards marks the same way. Rows 1 and 2 give 2.5 + 3.5 = 6.0, and the cursor
        // ends on row 1.
        QTest::newRow("up from the last row") << 2 << 1 << QList<int>{1, 2} << 6.0;
    }
    void mouseDragMarksRows()
    {
        QFETCH(int, fromRow);
        QFETCH(int, toRow);
        QFETCH(QList<int>, marked);
        QFETCH(double, sum);
        TTestFenster w;
        show(w);
        TMyJvDBGrid* g = grid(w);
        const int satz = w.MemTable().FieldIndex(QStringLiteral("SATZ"));
        // The footer sums the fields named here; it has to be visible for its values and its
        // position to be checked.
        g->SetFooterFields({QStringLiteral("SATZ")});
        w.ShowSummenzeile(true);
        QWidget* vp = g->viewport();
        // the footer takes the bottom margin only: the title row stays above the rows
        QVERIFY(!g->horizontalHeader()->geometry().intersects(vp->geometry()));
        QVERIFY(!g->Footer()->geometry().intersects(vp->geometry()));
        const int x = g->columnViewportPosition(w.MemTable().FieldIndex(QStringLiteral("NAME"))) + 10;
        // Four pixels below the top edge of the row, so the press is clearly inside it.
        const int startY = g->rowViewportPosition(fromRow) + 4;
        QTest::mousePress(vp, Qt::LeftButton, {}, QPoint(x, startY));
        // The press alone already moves the record to the pressed row, before any marking begins.
        QCOMPARE(w.MemTable().RecNo(), fromRow);
        if (fromRow == toRow) {
            for (int dy : {2, 4, 2})  // never five pixels from the pressed point
                QTest::mouseMove(vp, QPoint(x + dy, startY + dy));
        } else {
            // a real drag: a move every few pixels
            // to the far side of the target row, so that the drag is seen there twice
            const int endY = toRow > fromRow ? g->rowViewportPosition(toRow) + g->rowHeight(toRow) - 4
                                             : g->rowViewportPosition(toRow) + 4;
            // Steps of six pixels, with the sign of the direction. The loop condition turns round
            // with it, so that a drag upwards ends as well.
            const int step = endY > startY ? 6 : -6;
            for (int y = startY + step; step > 0 ? y <= endY : y >= endY; y += step)
                QTest::mouseMove(vp, QPoint(x, y));
        }
        // The release lies in the target row, so it cannot extend the marking to another one.
        QTest::mouseRelease(vp, Qt::LeftButton, {}, QPoint(x, g->rowViewportPosition(toRow) + 4));
        const std::vector<int> rows = g->MarkedRows();
        QCOMPARE(QList<int>(rows.begin(), rows.end()), marked);
        // Marking rows switches the window to row selection; a jitter inside one row must not.
        QCOMPARE(w.RowSelectMode, !marked.isEmpty());
        QCOMPARE(w.MemTable().RecNo(), toRow);
        // the footer sums the marked rows, or all rows without marks
        QCOMPARE(g->Footer()->ValueOf(satz), QString::number(sum, 'f', 2).replace(u'.', u','));  // as the cells show numbers

        // the next press ends the marking and the footer sums all rows again
        QTest::mouseClick(vp, Qt::LeftButton, {}, QPoint(x, g->rowViewportPosition(0) + 4));
        QVERIFY(g->MarkedRows().empty());
        QVERIFY(!w.RowSelectMode);
        QCOMPARE(g->Footer()->ValueOf(satz), QStringLiteral("7,50"));
    }

    void naviHintsFromTheRecordNoun()
    {
        // The texts are a global source that the window reads for its hints, so they must be in
        // place before the window is created.
        SetSprachStrings(std::make_unique<TSprachStringsTxt>(QStringLiteral("ger")));
        // 10040 is 10000 + 10 x 4, the noun that belongs to window number 4. The expected texts
        // are built from the same source, so the test does not depend on their wording.
        const QString noun = SprachStrings()->LoadStr(10040);
        QVERIFY(!noun.isEmpty());
        {
            TTestFenster w(nullptr, 2, 4);
            const QList<QAction*> actions = driver::Child<QToolBar>(&w, "AdvToolBar1")->actions();
            auto* deleteAction = driver::Child<QAction>(&w, "AdvToolBarButtonDelete");
            QCOMPARE(actions.first()->toolTip(), SprachStrings()->LoadStr(9300).replace(QLatin1String("%s"), noun));
            QCOMPARE(deleteAction->toolTip(), SprachStrings()->LoadStr(9305).replace(QLatin1String("%s"), noun));
            // The grid's menu repeats the insert and the delete hint in its first two entries;
            // both places must show the same noun.
            const QList<QAction*> menu = w.findChild<QMenu*>(QStringLiteral("PopupGrid"))->actions();
            QCOMPARE(menu.at(0)->text(), SprachStrings()->LoadStr(9304).replace(QLatin1String("%s"), noun));
            QCOMPARE(menu.at(1)->text(), deleteAction->toolTip());
        }
        {
            // a window without a noun keeps the designed texts
            TTestFenster w;
            QCOMPARE(w.findChild<QMenu*>(QStringLiteral("PopupGrid"))->actions().at(0)->text(), QStringLiteral("Neu"));
            QCOMPARE(w.findChild<QMenu*>(QStringLiteral("PopupGrid"))->actions().at(1)->text(), QStringLiteral("Löschen"));
            QCOMPARE(driver::Child<QToolBar>(&w, "AdvToolBar1")->actions().first()->toolTip(),
                     QStringLiteral("Erster"));
        }
        // Takes the global texts away after both windows are gone, so later tests see the designed
        // texts again.
        SetSprachStrings(nullptr);
    }

    void temporaryTableMode()
    {
        QString tempName;
        {
            TTestFenster w;
            // Switched on before the window is shown, so that its first query already fills the
            // temporary table.
            w.SetUseZyqTable(true);
            w.ImmerFilter.Text = QStringLiteral("SATZ > :min");
            // The value is bound, so it must survive the detour through the temporary table. Above
            // 2.0 lie 2.5 and 3.5, which gives two rows, and the descending order by NAME puts EF
            // first.
            w.ImmerFilter.Binds = {{QStringLiteral(":min"), 2.0}};
            w.OrderString = QStringLiteral("ORDER By NAME DESC");
            show(w);
            TMemTable& t = w.MemTable();
            QVERIFY(w.zyqTemporary().Active());
            tempName = w.zyqTemporary().TableName();
            QVERIFY(!tempName.isEmpty());
            // bound condition and order as the query says, typed values, the count alone
            QCOMPARE(t.RecordCount(), 2);
            QCOMPARE(t.Value(0, t.FieldIndex(QStringLiteral("KUERZEL"))).toString(), QStringLiteral("EF"));
            // The copy must keep the number a number; as text, the amounts would sort and compare
            // wrongly.
            QCOMPARE(t.Value(0, t.FieldIndex(QStringLiteral("SATZ"))).typeId(), int(QMetaType::Double));
            QCOMPARE(w.findChild<QLabel*>(QStringLiteral("LbRecNr"))->text(), QStringLiteral("2"));
            // A temporary table belongs to its connection. The count works because the test and
            // the window share one.
            QVERIFY(scalar(qPrintable(QStringLiteral("SELECT COUNT(*) FROM ") + m_fixture.dialect().temporaryTable(tempName)), 0).toInt() == 2);

            // rows are written through to the real table
            w.Append();
            t.SetFieldValue(QStringLiteral("KUERZEL"), QStringLiteral("TT"));
            // 9.0 passes the condition above 2.0, so the new row is still there after the reload
            // and makes the count three.
            t.SetFieldValue(QStringLiteral("SATZ"), 9.0);
            QVERIFY(w.Post());
            const qint64 id = t.FieldValue(QStringLiteral("ID")).toLongLong();
            QVERIFY(id > 0);
            QCOMPARE(scalar("SELECT KUERZEL FROM Testliste WHERE ID = :id", id).toString(), QStringLiteral("TT"));
            w.Reload(QString());
            QCOMPARE(t.RecordCount(), 3);

            // back to the plain record set: the temporary table is dropped
            w.SetUseZyqTable(false);
            QVERIFY(!w.zyqTemporary().Active());
            // Switching the mode drops the table but does not read any rows; this call queries
            // them again from the real table.
            w.SetSQL();
            QCOMPARE(t.RecordCount(), 3);
            QVERIFY(w.findChild<QLabel*>(QStringLiteral("LbRecNr"))->text().contains(QStringLiteral(" 3")));
            // Switched on once more so that a temporary table exists at the moment the window is
            // destroyed.
            w.SetUseZyqTable(true);
            w.SetSQL();
            // The name is fetched again because the table is a new one and may be called
            // differently.
            tempName = w.zyqTemporary().TableName();
        }
        // closing the window drops its temporary table
        bool gone = false;
        try {
            // The query has to fail, since reading a table that was dropped is an error on both
            // engines.
            ExecQuery(db(), QStringLiteral("SELECT COUNT(*) FROM ") + m_fixture.dialect().temporaryTable(tempName));
        } catch (const std::exception&) {
            gone = true;
        }
        QVERIFY(gone);
    }

    void temporaryTableErrorsGoToTheCaller()
    {
        TTestFenster w;
        w.SetUseZyqTable(true);
        w.ImmerFilter.Text = QStringLiteral("NO_SUCH_COLUMN = 1");
        bool thrown = false;
        try {
            // Called directly, without show(), so an error of the query reaches this function as
            // an exception.
            w.SetSQL();
        } catch (const std::exception&) {
            thrown = true;
        }
        QVERIFY(thrown);
        QVERIFY(m_messages.isEmpty());  // no SQL error box
    }

    void closeAnswers_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("closed");
        QTest::addColumn<QString>("stored");
        QTest::newRow("yes posts") << int(mrYes) << true << "Geändert";
        // "No" closes as well, but the stored name stays the old one. "Cancel" leaves both the
        // window and the table as they were.
        QTest::newRow("no discards") << int(mrNo) << true << "Anton Berg";
        QTest::newRow("cancel keeps it open") << int(mrCancel) << false << "Anton Berg";
    }
    void closeAnswers()
    {
        QFETCH(int, answer);
        // Created on the heap because the window deletes itself once it has closed.
        auto* w = new TTestFenster;
        // Becomes null when the window is destroyed, which makes the closing observable without
        // touching a deleted object.
        QPointer<TTestFenster> guard(w);
        show(*w);
        w->MemTable().First();
        w->MemTable().SetFieldValue(QStringLiteral("NAME"), QStringLiteral("Geändert"));
        m_answer = answer;
        w->close();
        // The deletion is posted as an event and this function does not return to the event loop,
        // so it must be delivered by hand before the guard is read.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QTEST(guard.isNull(), "closed");
        QTEST(scalar("SELECT NAME FROM Testliste WHERE KUERZEL = 'AB'", 0).toString(), "stored");
        // Removes the window that "cancel" left open; in the two other cases the pointer is null
        // and nothing happens.
        delete guard.data();
    }

    void refusedPostKeepsWindowOpen()
    {
        auto* w = new TTestFenster;
        QPointer<TTestFenster> guard(w);
        show(*w);
        w->MemTable().First();
        // The post that the answer "yes" starts during close() must fail, so this is set
        // beforehand.
        w->FailParamRow = true;
        w->MemTable().SetFieldValue(QStringLiteral("NAME"), QStringLiteral("X"));
        m_answer = mrYes;
        w->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // A refused row stops the closing; otherwise the user's input would be gone together with
        // the window.
        QVERIFY(!guard.isNull());
        delete w;
    }

    // The cell's picker opens from the keyboard too, as a window a screen reader finds by
    // what it picks; Escape closes it and the grid has the focus again.
    void pickerKeys_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::newRow("Alt+Down") << int(Qt::Key_Down) << int(Qt::AltModifier);
        QTest::newRow("F4") << int(Qt::Key_F4) << int(Qt::NoModifier);
    }
    void pickerKeys()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        TTestFenster w;
        w.PopUpCols->Add(QStringLiteral("KUERZEL"), false, true);
        // Supplies the form for the cell's button. The list has a single entry, as the choice
        // itself is not tested here.
        w.findChild<TPopFormButton*>(QStringLiteral("PopFormButton"))->OnCreatePopUpForm = [](QWidget* owner) -> TPopUpForm* {
            auto* list = new TPopUpFormWahlListe(owner);
            list->Add(QStringLiteral("AB"));
            return list;
        };
        show(w);
        w.activateWindow();
        // The keyboard focus is given to the active window only, and the focus checks at the end
        // depend on it.
        QVERIFY(QTest::qWaitForWindowActive(&w));
        grid(w)->setFocus();
        // The last row is chosen on purpose: there a plain arrow down could add a record, which
        // Alt+Down must not do.
        grid(w)->setCurrentIndex(grid(w)->model()->index(2, w.MemTable().FieldIndex(QStringLiteral("KUERZEL"))));
        // The button follows the current cell and appears because KUERZEL was registered in
        // PopUpCols.
        QTRY_VERIFY(w.findChild<TPopFormButton*>(QStringLiteral("PopFormButton"))->isVisible());
        QTest::keyClick(grid(w), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        // A guarded pointer, since the picker is deleted when it closes and is still asked about
        // afterwards.
        QPointer<TPopUpForm> picker = w.findChild<TPopFormButton*>(QStringLiteral("PopFormButton"))->PaletteForm();
        QVERIFY(picker);
        QVERIFY(QTest::qWaitForWindowExposed(picker.data()));
        QCOMPARE(picker->accessibleName(), QStringLiteral("Auswahl Wert"));
        QCOMPARE(w.MemTable().RecordCount(), 3);  // Alt+Down on the last row adds none
        // Escape goes to whatever has the focus in the application, usually something inside the
        // picker, or to the picker itself when nothing has it.
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : picker.data(), Qt::Key_Escape);
        QTRY_VERIFY(picker.isNull());
        QTRY_VERIFY(grid(w)->hasFocus());
    }

    // An engine error on post, delete and refresh is said in German by its kind; the engine's
    // own text is only under "Details", never the message's main sentence.
    void engineErrorsInGerman_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<int>("kind");
        QTest::newRow("post of a taken key") << "post" << int(DbErrorKind::UniqueViolation);
        QTest::newRow("delete from a table gone") << "delete" << int(DbErrorKind::MissingTable);
        QTest::newRow("refresh of a table gone") << "refresh" << int(DbErrorKind::MissingTable);
    }
    void engineErrorsInGerman()
    {
        QFETCH(QString, action);
        QFETCH(int, kind);
        QStringList boxes;
        QString details;
        // Replaces the responder from init() for this test because the details are needed too. It
        // refers to local variables; cleanup() removes it before another test runs.
        SetDatabaseErrorResponder([&](TDatabaseErrorBox& box) {
            boxes << driver::Child<QLabel>(&box, "LabelSummary")->text();
            details = driver::Child<QPlainTextEdit>(&box, "MemoDetails")->toPlainText();
        });
        // Undoes the change to the schema even when a check fails early; without it the next
        // init() would not find its table. Declared before the window, it runs after the window
        // has been destroyed.
        const auto restore = qScopeGuard([this] {
            ExecSql(db(), QStringLiteral("DROP INDEX IF EXISTS TestlisteKuerzel"));
            // Renamed back only if it was renamed, as the post case leaves the table alone.
            if (m_fixture.dialect().tableExists(db(), QStringLiteral("TestlisteWeg")))
                ExecSql(db(), QStringLiteral("ALTER TABLE TestlisteWeg RENAME TO Testliste"));
        });
        TTestFenster w;
        show(w);
        TMemTable& t = w.MemTable();
        t.First();
        if (action == QLatin1String("post")) {
            // The index is created while the window is open. The first row, AB, is then given the
            // key CD, which the second row already has, so the engine refuses the update.
            ExecSql(db(), QStringLiteral("CREATE UNIQUE INDEX TestlisteKuerzel ON Testliste (KUERZEL)"));
            t.SetFieldValue(QStringLiteral("KUERZEL"), QStringLiteral("CD"));
            QVERIFY(!w.Post());
            t.Cancel();
        } else {
            // To the window the table is gone under its name, while its rows are kept for the way
            // back.
            ExecSql(db(), QStringLiteral("ALTER TABLE Testliste RENAME TO TestlisteWeg"));
            if (action == QLatin1String("delete")) {
                m_answer = mrYes;
                w.Delete(true);
            } else {
                QHeaderView* header = grid(w)->horizontalHeader();
                const int col = t.FieldIndex(QStringLiteral("NAME"));
                // Sorting by a title makes the window query its rows again, which is the refresh
                // meant here.
                QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                                  QPoint(header->sectionViewportPosition(col) + 5, header->height() / 2));
            }
        }
        // The comparison with a list of one also proves that the error is not reported twice.
        QCOMPARE(boxes, QStringList{DatabaseErrorSummary(DbErrorKind(kind))});
        QVERIFY(!details.isEmpty());
        for (const QString& m : std::as_const(m_messages))
            QVERIFY2(!m.contains(details.left(20)), qPrintable(m));  // no raw engine text as a message
    }

    void storedColumns()
    {
        {
            // The file is written and released inside this block, before the window that reads it
            // is created.
            TExtIniFile reg(RegistryFileName(), QStringLiteral("Software\\") + RegistryProductName() + QStringLiteral("\\Windows"),
                            TExtIniTyp::teRegistry);
            // Read as position 3, width 120, visible; the number in the entry's name is the
            // column's place in the grid.
            reg.WriteString(QStringLiteral("TestFenster"), QStringLiteral("Col3"), QStringLiteral("120 KUERZEL 1"));
            // No flag is stored here, so the negative width hides the column.
            reg.WriteString(QStringLiteral("TestFenster"), QStringLiteral("Col0"), QStringLiteral("-1 NAME"));
            // Writes the entries to the file, where the window will look for them.
            reg.UpdateFile();
        }
        {
            TTestFenster w;
            show(w);
            QHeaderView* h = grid(w)->horizontalHeader();
            const int k = w.MemTable().FieldIndex(QStringLiteral("KUERZEL"));
            const int n = w.MemTable().FieldIndex(QStringLiteral("NAME"));
            QCOMPARE(h->visualIndex(k), 3);
            QCOMPARE(h->sectionSize(k), 120);
            QVERIFY(!h->isSectionHidden(k));
            QVERIFY(h->isSectionHidden(n));
            // Closing stores the layout again, which the second half of the test reads.
            w.close();
        }
        // Opened after the window has closed, so that it reads what the window wrote and not an
        // earlier state.
        TExtIniFile reg(RegistryFileName(), QStringLiteral("Software\\") + RegistryProductName() + QStringLiteral("\\Windows"),
                        TExtIniTyp::teRegistry);
        // the hidden NAME column at position 0 keeps the width stored before
        QCOMPARE(reg.ReadString(QStringLiteral("TestFenster"), QStringLiteral("Col0"), QString()).toUpper(), QStringLiteral("-1 NAME 0"));
        QVERIFY(reg.ReadString(QStringLiteral("TestFenster"), QStringLiteral("Col3"), QString()).toUpper().startsWith(QStringLiteral("120 KUERZEL")));
    }

    void resetColumns()
    {
        auto* w = new TTestFenster;
        show(*w);
        // An unchanged window stores its columns on closing too; the check below makes sure that
        // there is something to reset.
        w->close();
        TExtIniFile reg(RegistryFileName(), QStringLiteral("Software\\") + RegistryProductName() + QStringLiteral("\\Windows"),
                        TExtIniTyp::teRegistry);
        QVERIFY(!reg.ReadString(QStringLiteral("TestFenster"), QStringLiteral("Col3"), QString()).isEmpty());
        auto* w2 = new TTestFenster;
        show(*w2);
        m_host->clear();
        w2->ResetColumns();
        const auto calls = m_host->callsOf(ShellMsg::ReopenWindow);
        QCOMPARE(calls.size(), 1);
        // The request carries the window's number, by which the shell knows which window to open
        // again.
        QCOMPARE(calls[0].wParam.toInt(), 7);
        // This close follows the reset and must not write the present columns back, or the reset
        // would have no effect.
        w2->close();
        // A new reader is needed, since the one above took its values before the reset.
        TExtIniFile again(RegistryFileName(), QStringLiteral("Software\\") + RegistryProductName() + QStringLiteral("\\Windows"),
                          TExtIniTyp::teRegistry);
        // The table has four columns, so the entries run from Col0 to Col3.
        for (int i = 0; i < 4; ++i)
            QVERIFY(again.ReadString(QStringLiteral("TestFenster"), QStringLiteral("Col%1").arg(i), QString()).isEmpty());
        // Both windows were closed and wait for their deletion, which is carried out here.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    void fontsIniForTheWholeWindow()
    {
        // Written before the window is created, so that the window finds the font when it sets
        // itself up.
        QFile f(SettingsDir() + QStringLiteral("/Fonts.ini"));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("[Tabellen]\nNurTabelle=0\nFontName=Liberation Serif\nFontSize=13\n");
        f.close();
        TTestFenster w;
        show(w);
        // Removed before the checks, because a failed check leaves the function and would pass the
        // font on to later tests.
        QFile::remove(SettingsDir() + QStringLiteral("/Fonts.ini"));
        QCOMPARE(w.font().pointSize(), 13);
        // A label outside the grid has the size too, which is what NurTabelle=0 asks for.
        QCOMPARE(w.findChild<QLabel*>(QStringLiteral("LbRecNr"))->font().pointSize(), 13);
    }

    void columnDialog()
    {
        TTestFenster w;
        show(w);
        TMyJvDBGrid* g = grid(w);
        const int name = w.MemTable().FieldIndex(QStringLiteral("NAME"));
        // Runs while the dialog is open and does the user's work in it. It has to end with OK,
        // because ShowColumnsDialogExt() waits for the dialog.
        g->OnColumnsDialogShown = [&](TfrmSelectColumnExt* dlg) {
            driver::Child<QListWidget>(dlg, "clbList")->setCurrentRow(0);
            dlg->MoveUp();  // the first entry stays first
            QCOMPARE(dlg->TagAt(0), g->FieldAtPosition(0));
            driver::Child<QListWidget>(dlg, "clbList")->setCurrentRow(dlg->Count() - 1);
            dlg->MoveDown();  // and the last stays last
            // NAME to the front, KUERZEL hidden
            for (int i = 0; i < dlg->Count(); ++i)
                if (dlg->TagAt(i) == name)
                    driver::Child<QListWidget>(dlg, "clbList")->setCurrentRow(i);
            // Moves NAME up one place at a time. The selection has to travel with the entry, or
            // the loop would not reach row 0.
            while (driver::Child<QListWidget>(dlg, "clbList")->currentRow() > 0)
                dlg->MoveUp();
            // KUERZEL is searched again by its caption because the moves have changed the
            // positions. Case is ignored, as the engines return names differently.
            for (int i = 0; i < dlg->Count(); ++i)
                if (dlg->CaptionAt(i).compare(QStringLiteral("KUERZEL"), Qt::CaseInsensitive) == 0)
                    driver::Child<QListWidget>(dlg, "clbList")->item(i)->setCheckState(Qt::Unchecked);
            driver::Child<QPushButton>(dlg, "ButtonOK")->click();
        };
        QVERIFY(g->ShowColumnsDialogExt());
        // The order in the dialog becomes the order in the grid, and the entry without a tick
        // becomes a hidden column.
        QCOMPARE(g->FieldAtPosition(0), name);
        QVERIFY(g->horizontalHeader()->isSectionHidden(w.MemTable().FieldIndex(QStringLiteral("KUERZEL"))));
    }

    void searchDialog()
    {
        TTestFenster w;
        show(w);
        // A shared dialog that lives on after this test, so the window must be detached from it at
        // the end.
        TDlgSuchen& dlg = DlgSuchen();
        dlg.SetDatWin(&w);
        // KUERZEL and NAME are text fields without a tag: nothing to search
        QCOMPARE(dlg.FieldCount(), 0);
        // Fields count from 0, so one is added to give every field a tag other than 0.
        for (int f = 0; f < w.MemTable().FieldCount(); ++f)
            w.MemTable().FieldRef(f).Tag = f + 1;
        // Detached and attached again, because the dialog builds its field list when a window is
        // set.
        dlg.SetDatWin(nullptr);
        dlg.SetDatWin(&w);
        // ID and SATZ have a tag now as well, but they are numbers and are not offered.
        QCOMPARE(dlg.FieldCount(), 2);
        // Searches at the start of a value. "clara" finds "Clara Dorn" whatever its case, and the
        // cursor goes to that row and to the NAME column.
        driver::Child<QRadioButton>(&dlg, "rbAnfang")->setChecked(true);
        driver::Child<QLineEdit>(&dlg, "EditSuch")->setText(QStringLiteral("clara"));
        dlg.SuchStart();
        QCOMPARE(w.MemTable().FieldValue(QStringLiteral("KUERZEL")).toString(), QStringLiteral("CD"));
        QCOMPARE(grid(w)->SelectedField(), w.MemTable().FieldIndex(QStringLiteral("NAME")));
        m_messages.clear();
        driver::Child<QLineEdit>(&dlg, "EditSuch")->setText(QStringLiteral("Dorn"));  // inside, not at the start
        dlg.SuchStart();
        QCOMPARE(m_messages.size(), 1);
        dlg.SetDatWin(nullptr);
    }

    void exportFormats()
    {
        TTestFenster w;
        show(w);
        const QString dir = SettingsDir();
        w.Exportieren(dir + QStringLiteral("/liste.csv"));
        QFile f(dir + QStringLiteral("/liste.csv"));
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray data = f.readAll();
        // The three bytes are the UTF-8 byte order mark, by which spreadsheet programs recognise
        // the encoding.
        QVERIFY(data.startsWith("\xEF\xBB\xBF"));
        QVERIFY(data.contains("\"Anton Berg\""));

        // a workbook with the grid's rows; the old format is refused and nothing written
        m_messages.clear();
        const QString xlsx = dir + QStringLiteral("/liste.xlsx");
        w.Exportieren(xlsx);
        QVERIFY(m_messages.isEmpty());
        QFile book(xlsx);
        QVERIFY(book.open(QIODevice::ReadOnly));
        // An xlsx workbook is a zip archive, and those begin with the letters PK.
        QCOMPARE(book.read(2), QByteArray("PK"));
        // The content is looked at only where the unzip program is installed; elsewhere the
        // signature has to do.
        if (!QStandardPaths::findExecutable(QStringLiteral("unzip")).isEmpty()) {
            QProcess unzip;
            unzip.start(QStringLiteral("unzip"), {QStringLiteral("-p"), xlsx, QStringLiteral("xl/sharedStrings.xml")});
            QVERIFY(unzip.waitForFinished(30000));
            QVERIFY(unzip.readAllStandardOutput().contains("<t>Anton Berg</t>"));
        }
        w.Exportieren(dir + QStringLiteral("/liste.xls"));
        QCOMPARE(m_messages.size(), 1);
        QVERIFY(!QFile::exists(dir + QStringLiteral("/liste.xls")));

        // a workbook that cannot be written: the window shows the writer's reason
        QVERIFY(QDir(dir).mkpath(QStringLiteral("ordner.xlsx/inside")));
        w.Exportieren(dir + QStringLiteral("/ordner.xlsx"));
        // Counts on from the refusal of the old format above, since the list is not emptied in
        // between.
        QCOMPARE(m_messages.size(), 2);
        QVERIFY2(m_messages.last().contains(QStringLiteral("ordner.xlsx kann nicht überschrieben werden")),
                 qPrintable(m_messages.last()));
    }

private:
    QSqlDatabase db() const { return m_fixture.db(); }
    QVariant scalar(const char* sql, qint64 id)
    {
        QSqlQuery q = ExecQuery(db(), QString::fromLatin1(sql),
                                QString::fromLatin1(sql).contains(QLatin1String(":id")) ? SqlBinds{{":id", id}} : SqlBinds{});
        return q.next() ? q.value(0) : QVariant(QStringLiteral("<none>"));
    }
    void show(TDatenFormular& w)
    {
        w.show();
        // Mouse and key events need a window that is really on the screen, so the helper waits for
        // it.
        QVERIFY(QTest::qWaitForWindowExposed(&w));
    }

    TestDatabase m_fixture;
    // Renewed by init() for each test; it keeps the calls that the windows make to the shell.
    std::unique_ptr<RecordingShellHost> m_host;
    QStringList m_messages;
    QStringList m_engineErrors;
    // The reply given to every recorded question, reset to yes by init().
    int m_answer = mrYes;
};

VARODAN_TEST_MAIN(TestDatenFormular)
#include "tst_DatenFormular.moc"
