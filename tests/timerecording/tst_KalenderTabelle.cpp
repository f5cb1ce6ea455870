// The calendar window's page "Tabelle" under real keys and clicks: a cell typed into and saved is
// written to Zeiten, a row changed elsewhere is refused, an engine error keeps the row in edit
// state, a new row and a delete go through, the jumps between grid and calendar select the
// entry, and a picked activity's remark fills only an empty remark.
#include "DatabaseErrorBox.h"
#include "ConnectionGlobals.h"
#include "DBNaviGrid.h"
#include "EntryFixture.h"
#include "ExtIniFile.h"
#include "FilterBar.h"
#include "FrameGridTaetigkeiten.h"
#include "Global.h"
#include "KalenderControls.h"
#include "KalenderFenster.h"
#include "KalenderTabelle.h"
#include "MemTable.h"
#include "MessageBoxRecorder.h"
#include "MessageDlg.h"
#include "MyJvDBGrid.h"
#include "MyPlanner.h"
#include "MyVirtualStringTree.h"
#include "PlannerItem.h"
#include "PopFormButton.h"
#include "ProgramInfo.h"
#include "Sprache.h"
#include "SqlExec.h"
#include "StringgridExt.h"
#include "TaetigPopUpForm.h"
#include "TestDatabase.h"
#include "TestMain.h"
#include "TestSupport.h"
#include "UserOptions.h"
#include "VstGridModel.h"
#include "WidgetDriver.h"

#include <QAction>
#include <QCheckBox>
#include <QContextMenuEvent>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QScopeGuard>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <optional>

// Drives the calendar window's table page with synthetic mouse and key events and compares three
// things afterwards: the page's in-memory table, the rows in Zeiten and the texts of the message
// boxes. One database, employee, project and set of activities serve the whole run, while init
// empties the entries and option files before each test. A test typically saves its entries first,
// then opens a fresh window, clicks tab 1, edits through typeIntoCell and writes with a click on
// the navigator's OK button. A check that fails inside a helper leaves only that helper, so the
// calling test goes on with the failure recorded.
class TestKalenderTabelle final : public QObject {
    Q_OBJECT
    TestDatabase m_fixture;
    // Optional so that the recorder comes into being in initTestCase and goes in cleanupTestCase,
    // not with the test object. Its texts pile up within a test, so a check on their number covers
    // every box shown since init cleared them.
    std::optional<MessageBoxRecorder> m_boxes;
    QSqlDatabase db() const { return m_fixture.db(); }

    // Gives the caller a shown window of its own, which closes with the unique_ptr. An empty write
    // filter is the default; deleteUnderWriteFilter passes an SQL condition on Zeiten instead.
    std::unique_ptr<TKalenderFenster> openTabWindow(const QString& writeFilter = {})
    {
        TWindowRequest request;
        request.name = QStringLiteral("FrmKlnd");
        request.right = 2;
        request.writeFilter = writeFilter;
        auto w = std::make_unique<TKalenderFenster>(request);
        w->resize(1100, 700);
        w->show();
        // QVERIFY expands to a plain return, which would not compile in a function that returns a
        // value. The lambda gives it a void body; on a timeout the failure is recorded and the
        // window is still handed back.
        [&] { QVERIFY(QTest::qWaitForWindowExposed(w.get())); }();
        return w;
    }
    // The page as a user opens it: a click on its tab.
    static void clickTab(TKalenderFenster& w, int page)
    {
        // Page 0 is the calendar and page 1 the table. The click goes to the tab bar instead of
        // setting the index, so whatever the window does on a page change runs as it does for a
        // user.
        QTabBar* bar = driver::Child<QTabWidget>(&w, "PageControl")->tabBar();
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(page).center());
        QCOMPARE(driver::Child<QTabWidget>(&w, "PageControl")->currentIndex(), page);
    }
    static TKalenderTabelle& tabelle(const TKalenderFenster& w)
    {
        return *driver::Child<TKalenderTabelle>(&w, "TabelleSheet");
    }
    static TDBNaviGrid* navi(const TKalenderTabelle& t) { return driver::Child<TDBNaviGrid>(&t, "NaviTabelle"); }
    // Returns a point in viewport coordinates, so it has to be used with grid->viewport(). The
    // scroll comes first because visualRect depends on the scroll position; a rectangle taken
    // before it would point to the wrong place. The model column is the field's index in the
    // in-memory table.
    static QPoint cellPoint(TKalenderTabelle& t, int row, const QString& field)
    {
        TMyJvDBGrid* grid = t.DBGrid();
        const QModelIndex index = grid->model()->index(row, t.MemTable().FieldIndex(field));
        grid->scrollTo(index);
        return grid->visualRect(index).center();
    }
    // A click on the cell, then the text typed over its value and Enter.
    static void typeIntoCell(TKalenderTabelle& t, int row, const QString& field, const QString& text)
    {
        TMyJvDBGrid* grid = t.DBGrid();
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cellPoint(t, row, field));
        // F2 opens the editor on the cell the click made current, and the editor is then found as
        // the focus widget. If focus stayed on the grid no editor opened, and the check stops
        // before keys are sent to the wrong widget. Ctrl+A selects the old value so that the typed
        // text replaces it.
        QTest::keyClick(grid, Qt::Key_F2);
        QWidget* editor = QApplication::focusWidget();
        QVERIFY(editor && editor != grid);
        QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(editor, text);
        QTest::keyClick(editor, Qt::Key_Return);
        // the delegate commits the editor from the event loop
        QTRY_VERIFY(!grid->EditorOpen());
    }
    // A QAction has no place on screen, so the toolbar is asked for the button that stands for it.
    // The result is null when the action is not in this toolbar, which the check catches before
    // the click.
    static void clickNavi(TKalenderTabelle& t, QAction* action)
    {
        QWidget* button = navi(t)->AdvToolBar2->widgetForAction(action);
        QVERIFY(button);
        QTest::mouseClick(button, Qt::LeftButton);
    }
    // Puts an entry into Zeiten through the calendar's own save class, so the rows look like those
    // the program writes. Times are fractions of a day: 7 to 18 becomes 7/24 = 0.2917 to 18/24 =
    // 0.75, and the divisor 24.0 keeps the division from being done in integers. Callers use the
    // return value as the row's ID.
    int tabSaveEntry(const QDate& day, int fromHour, int toHour, const QString& bemerk = {})
    {
        TKalenderSave save(db());
        TItemData item;
        item.Typ = ztArbeit;
        item.Source = sZeiten;
        item.Kuerzel = QStringLiteral("AB");
        item.PrjNr = QStringLiteral("4711");
        item.Taetig = QStringLiteral("Planung");
        item.Memo = bemerk;
        item.StartTime = fromHour / 24.0;
        item.EndTime = toHour / 24.0;
        return save.Save(item, day, 0);
    }
    // Each row comes back as one string with its fields joined by a bar, for example
    // "...|8|4711|M1|0|Planung". Ordering by ID keeps the result independent of the order in which
    // the engine returns the rows.
    QStringList zeitenRows() const
    {
        return EntryRows(db(), QStringLiteral("SELECT DATUM, ANZAHL, PROJ_NR, NR, KOSTEN, BEZEICH FROM Zeiten ORDER BY ID"));
    }
    // Goes through SqlDialect so that the expected text has the form in which the database helper
    // reports a date and time, whatever the test engine is.
    static QString stamp(const QDate& day, int hour)
    {
        return SqlDialect::dateTimeText(QDateTime(day, QTime(hour, 0)));
    }

private Q_SLOTS:
    void initTestCase()
    {
        SetSettingsDir(UseTemporaryConfigDir());
        SetProgramVariantFlags(EditionPellix);
        InitProductNames();
        SetSprachStrings(std::make_unique<TSprachStringsTxt>(QStringLiteral("ger")));
        VARODAN_CREATE_TEST_DB(m_fixture);
        CreateKalenderTestTables(db());
        ExecSql(db(), QStringLiteral("INSERT INTO Projekte (PROJ_NR, PROJ_BESCH) VALUES ('4711', 'Bürobau')"));
        // The short name AB ties the pieces together: it is this employee, the current user set
        // below and the Kuerzel of each entry tabSaveEntry writes. The expected NR of M1 in the
        // saved rows comes from here.
        ExecQuery(db(), QStringLiteral("INSERT INTO Kostenstellen (NR, Kuerzel, BEZEICH, EintrDat) VALUES ('M1', 'AB', 'Berta Anders', :e)"),
                  {{QStringLiteral(":e"), QDateTime(QDate(2020, 1, 1), QTime(0, 0))}});
        // Only "01.01" carries a remark, so activityRemark has to pick that one. The first element
        // names std::tuple to fix the element type, which lets the second be written as a bare
        // brace list.
        for (const auto& [k, b, bem] : {std::tuple{"01", "Planung", ""}, {"01.01", "Bauleitung", "Montage vor Ort"}})
            ExecQuery(db(), QStringLiteral("INSERT INTO Taetigkeiten (Kuerzel, BEZEICH, Bemerk) VALUES (:k, :b, :m)"),
                      {{":k", QString::fromLatin1(k)}, {":b", QString::fromLatin1(b)}, {":m", QString::fromLatin1(bem)}});
        AddEntryTestWeek(db(), QStringLiteral("M1"));
        SetCurrentUserName(QStringLiteral("AB"));
        m_boxes.emplace(mrYes);
    }
    void cleanupTestCase()
    {
        m_boxes.reset();
        SetAllParams(nullptr);
        SetSprachStrings(nullptr);
    }
    // Qt Test calls this before every test function and again before every data row. Deleting the
    // option files keeps a column width or sort order saved by one test out of the next;
    // layoutKeptBetweenSessions can still rely on them because it opens both of its windows within
    // one call.
    void init()
    {
        SetGlobal(std::make_unique<TGlobal>());
        ExecSql(db(), QStringLiteral("DELETE FROM Zeiten"));
        ExecSql(db(), QStringLiteral("DELETE FROM Pausen"));
        QFile::remove(UserOptionsFileName());
        QFile::remove(RegistryFileName());
        m_boxes->clear();
        m_boxes->answer = mrYes;
    }

    // Hours typed into a row and saved reach Zeiten with the employee's cost centre; a row
    // changed elsewhere since the page read it is refused when its edit begins.
    void editWrittenThrough()
    {
        const QDate day = QDate::currentDate();
        tabSaveEntry(day, 7, 18);
        auto w = openTabWindow();
        clickTab(*w, 1);
        TKalenderTabelle& t = tabelle(*w);
        QCOMPARE(t.MemTable().RecordCount(), 1);
        QCOMPARE(t.MemTable().FieldValue(QStringLiteral("Zeit")).toString(), QStringLiteral("07:00"));
        typeIntoCell(t, 0, QStringLiteral("ANZAHL"), QStringLiteral("8"));
        QVERIFY2(t.MemTable().Editing(), qPrintable(m_boxes->texts().join(QLatin1Char('\n'))));
        // typeIntoCell only brings the value into the in-memory table and leaves the row in edit
        // state. Zeiten is written by this click, which is why Editing is checked as true before
        // it and false after it.
        clickNavi(t, navi(t)->tbbOK);
        QVERIFY2(m_boxes->texts().isEmpty(), qPrintable(m_boxes->texts().join(QLatin1Char('\n'))));
        QVERIFY(!t.MemTable().Editing());
        QCOMPARE(zeitenRows(), QStringList{stamp(day, 7) + QStringLiteral("|8|4711|M1|0|Planung")});
        // a second edit of the same row builds on what was just written
        typeIntoCell(t, 0, QStringLiteral("Zeit"), QStringLiteral("0800"));
        clickNavi(t, navi(t)->tbbOK);
        QVERIFY2(m_boxes->texts().isEmpty(), qPrintable(m_boxes->texts().join(QLatin1Char('\n'))));
        QCOMPARE(zeitenRows(), QStringList{stamp(day, 8) + QStringLiteral("|8|4711|M1|0|Planung")});

        // Changes the row behind the page's back, in a different field from the one edited next.
        // The box is expected from typeIntoCell alone, with no click on OK, and the hours stay at
        // 8 instead of becoming 6.
        ExecSql(db(), QStringLiteral("UPDATE Zeiten SET BEZEICH = 'anderswo'"));
        typeIntoCell(t, 0, QStringLiteral("ANZAHL"), QStringLiteral("6"));
        QCOMPARE(m_boxes->texts().size(), 1);
        QVERIFY2(m_boxes->texts().first().contains(QStringLiteral("anderen Arbeitsplatz")), qPrintable(m_boxes->texts().first()));
        QVERIFY(!t.MemTable().Editing());
        QCOMPARE(zeitenRows(), QStringList{stamp(day, 8) + QStringLiteral("|8|4711|M1|0|anderswo")});
    }

    // After every save both end columns show the end Zeiten holds: the hours changed, the
    // start changed, with the end column of the time of day shown and hidden.
    void endAsStoredAfterSave_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("endzeitShown");
        QTest::addColumn<QString>("end");
        // The entry runs from 07:00 to 09:00, two hours. Typing 3 hours keeps the start and gives
        // 07:00 + 3 = 10:00; typing the start 08:00 keeps the two hours and also gives 10:00. Each
        // case runs with the column hidden and shown, which makes four rows.
        for (const bool shown : {false, true}) {
            const char* suffix = shown ? ", time of day shown" : "";
            QTest::addRow("hours%s", suffix) << "ANZAHL" << "3" << shown << "10:00";
            QTest::addRow("start%s", suffix) << "Zeit" << "0800" << shown << "10:00";
        }
    }
    void endAsStoredAfterSave()
    {
        QFETCH(QString, field);
        QFETCH(QString, text);
        QFETCH(bool, endzeitShown);
        QFETCH(QString, end);
        const QDate day = QDate::currentDate();
        tabSaveEntry(day, 7, 9);
        auto w = openTabWindow();
        clickTab(*w, 1);
        TKalenderTabelle& t = tabelle(*w);
        TMemTable& mem = t.MemTable();
        QCOMPARE(mem.RecordCount(), 1);
        // Hiding the column affects only the grid. The value is read from the in-memory table
        // below, so the end time is checked even when no cell displays it.
        t.DBGrid()->setColumnHidden(mem.FieldIndex(QStringLiteral("Endzeit")), !endzeitShown);
        const int enddat = mem.FieldIndex(QStringLiteral("ENDDAT"));
        QCOMPARE(mem.DisplayText(0, enddat), day.toString(QStringLiteral("dd.MM.yyyy")) + QStringLiteral(" 09:00"));
        for (int save = 0; save < 2; ++save) {
            // the second save of the same row, its value typed again, changes nothing
            typeIntoCell(t, 0, field, text);
            clickNavi(t, navi(t)->tbbOK);
            QVERIFY2(m_boxes->texts().isEmpty(), qPrintable(m_boxes->texts().join(QLatin1Char('\n'))));
            QVERIFY(!mem.Editing());
            // The stored end is read straight from Zeiten and then compared with both fields of
            // the page: ENDDAT, displayed with date and time, and Endzeit, which holds the time of
            // day alone.
            const QStringList stored = EntryRows(db(), QStringLiteral("SELECT ENDDAT FROM Zeiten"));
            QCOMPARE(stored, QStringList{SqlDialect::dateTimeText(QDateTime(day, QTime::fromString(end, QStringLiteral("hh:mm"))))});
            QCOMPARE(mem.DisplayText(0, enddat), day.toString(QStringLiteral("dd.MM.yyyy")) + u' ' + end);
            QCOMPARE(mem.FieldValue(QStringLiteral("Endzeit")).toString(), end);
        }
    }

    // The grid's column widths and its sort column come back when the window opens again.
    void layoutKeptBetweenSessions()
    {
        const QDate day = QDate::currentDate();
        // The hours run against the dates: four hours yesterday, one hour today. The page first
        // lists 4, 1, and sorting by ANZAHL turns that into 1, 4, so a lost sort order cannot go
        // unnoticed.
        tabSaveEntry(day.addDays(-1), 10, 14);
        tabSaveEntry(day, 8, 9);
        const auto hoursOfRows = [](TKalenderTabelle& t) {
            QStringList hours;
            for (t.MemTable().First(); !t.MemTable().Eof(); t.MemTable().Next())
                hours << t.MemTable().FieldValue(QStringLiteral("ANZAHL")).toString();
            return hours;
        };
        {
            auto w = openTabWindow();
            clickTab(*w, 1);
            TKalenderTabelle& t = tabelle(*w);
            QCOMPARE(hoursOfRows(t), (QStringList{QStringLiteral("4"), QStringLiteral("1")}));
            QHeaderView* h = t.DBGrid()->horizontalHeader();
            const int anzahl = t.MemTable().FieldIndex(QStringLiteral("ANZAHL"));
            h->resizeSection(anzahl, 123);
            // The click lands 10 pixels inside the section because a press close to a section
            // border starts a resize instead of a sort.
            QTest::mouseClick(h->viewport(), Qt::LeftButton, {}, QPoint(h->sectionViewportPosition(anzahl) + 10, h->height() / 2));
            QCOMPARE(hoursOfRows(t), (QStringList{QStringLiteral("1"), QStringLiteral("4")}));
            // The first window is closed and then destroyed at the end of this block, before the
            // second one opens. The second can therefore get the width of 123 and the sort order
            // only from what was kept outside the window.
            QVERIFY(w->close());
        }
        auto w = openTabWindow();
        clickTab(*w, 1);
        TKalenderTabelle& t = tabelle(*w);
        QCOMPARE(t.DBGrid()->horizontalHeader()->sectionSize(t.MemTable().FieldIndex(QStringLiteral("ANZAHL"))), 123);
        QCOMPARE(hoursOfRows(t), (QStringList{QStringLiteral("1"), QStringLiteral("4")}));
    }

    // A project chosen on a new row fills the time parameters' defaults; on a stored row the
    // parameters stay as they are.
    void newRowTakesParamDefaults()
    {
        TProjektParamList& list = *AllParams()->ZeitParams();
        TProjektParam* ort = list.Add();
        ort->SetDisplayName(QStringLiteral("Ort"));
        ort->Default = QStringLiteral("Baustelle");
        // The parameter list is shared by the whole run, so the entry must go even when a check
        // returns early. The guard deletes the last element and thus relies on nothing being added
        // after it. Declared before the window, it runs after the window is destroyed.
        const auto dropParam = qScopeGuard([&list] { list.Delete(list.Count() - 1); });
        if (!db().record(QStringLiteral("ZeitParam")).contains(QStringLiteral("Ort")))
            ExecSql(db(), QStringLiteral("ALTER TABLE ZeitParam ADD Ort VARCHAR(50)"));
        tabSaveEntry(QDate::currentDate(), 7, 9);
        auto w = openTabWindow();
        clickTab(*w, 1);
        TKalenderTabelle& t = tabelle(*w);
        const QString noValue;
        typeIntoCell(t, 0, QStringLiteral("PROJ_NR"), QStringLiteral("0815"));
        QCOMPARE(t.MemTable().FieldValue(QStringLiteral("PROJ_NR")).toString(), QStringLiteral("0815"));
        QCOMPARE(t.MemTable().FieldValue(QStringLiteral("Ort")).toString(), noValue);
        // Drops the project typed into the stored row, so that the new row starts with no edit
        // pending and Zeiten keeps its value.
        t.MemTable().Cancel();
        clickNavi(t, navi(t)->tbbNew);
        QVERIFY(t.MemTable().Editing());
        QCOMPARE(t.MemTable().FieldValue(QStringLiteral("Ort")).toString(), noValue);
        // The row number is taken from RecNo because the table already holds a stored row and the
        // new one need not stand at row 0.
        typeIntoCell(t, t.MemTable().RecNo(), QStringLiteral("PROJ_NR"), QStringLiteral("4711"));
        QCOMPARE(t.MemTable().FieldValue(QStringLiteral("Ort")).toString(), QStringLiteral("Baustelle"));
        t.MemTable().Cancel();
    }

    // An engine error while writing the row shows the error box and keeps the row in edit
    // state with the user's values; nothing is written.
    void engineErrorKeepsTheRow()
    {
        const QDate day = QDate::currentDate();
        tabSaveEntry(day, 7, 9);
        tabSaveEntry(day.addDays(-1), 7, 9);
        // Only yesterday's entry lies before today's midnight, so it alone is renamed. This must
        // happen before the index is created: both entries start out as "Planung", and a unique
        // index over two equal values would be refused.
        ExecQuery(db(), QStringLiteral("UPDATE Zeiten SET BEZEICH = 'Vergeben' WHERE DATUM < :d"),
                  {{QStringLiteral(":d"), QDateTime(day, QTime(0, 0))}});
        ExecSql(db(), QStringLiteral("CREATE UNIQUE INDEX ITabTestBezeich ON Zeiten (BEZEICH)"));
        QStringList boxes;
        // Reads the summary from the error box in place of a user. The responder captures a local
        // list by reference, so the guard below has to remove it before the list goes out of
        // scope, also on an early return.
        SetDatabaseErrorResponder([&boxes](TDatabaseErrorBox& box) {
            boxes << driver::Child<QLabel>(&box, "LabelSummary")->text();
        });
        const auto noResponder = qScopeGuard([] { SetDatabaseErrorResponder(nullptr); });
        auto w = openTabWindow();
        clickTab(*w, 1);
        TKalenderTabelle& t = tabelle(*w);
        QCOMPARE(t.MemTable().RecordCount(), 2);
        typeIntoCell(t, 1, QStringLiteral("BEZEICH"), QStringLiteral("Vergeben"));
        clickNavi(t, navi(t)->tbbOK);
        // Dropped before the first check that could end the test; otherwise a failure would leave
        // the unique index in place, and later tests that save two "Planung" entries would fail
        // too.
        ExecSql(db(), QStringLiteral("DROP INDEX ITabTestBezeich"));
        // said in German by its kind, the engine's text only under "Details"
        QCOMPARE(boxes, QStringList{DatabaseErrorSummary(DbErrorKind::UniqueViolation)});
        QVERIFY2(m_boxes->texts().isEmpty(), qPrintable(m_boxes->texts().join(u'|')));
        QVERIFY(t.MemTable().Editing());
        QCOMPARE(t.MemTable().FieldValue(QStringLiteral("BEZEICH")).toString(), QStringLiteral("Vergeben"));
        QCOMPARE(EntryRows(db(), QStringLiteral("SELECT BEZEICH FROM Zeiten ORDER BY DATUM")),
                 (QStringList{QStringLiteral("Vergeben"), QStringLiteral("Planung")}));
    }

    // "neue Arbeitszeit" starts a row of the single employee on the calendar's day; saved, it
    // is inserted; "Arbeitszeit löschen" asks and deletes it.
    void insertAndDelete()
    {
        auto w = openTabWindow();
        clickTab(*w, 1);
        TKalenderTabelle& t = tabelle(*w);
        QCOMPARE(t.MemTable().RecordCount(), 0);
        clickNavi(t, navi(t)->tbbNew);
        QCOMPARE(t.MemTable().FieldValue(QStringLiteral("Kuerzel")).toString(), QStringLiteral("AB"));
        typeIntoCell(t, 0, QStringLiteral("Zeit"), QStringLiteral("0900"));
        typeIntoCell(t, 0, QStringLiteral("ANZAHL"), QStringLiteral("2"));
        // without a project the row is refused with 451 and stays
        clickNavi(t, navi(t)->tbbOK);
        QCOMPARE(m_boxes->texts().size(), 1);
        QCOMPARE(m_boxes->texts().first(), SprachStrings()->LoadStr(451));
        QVERIFY(t.MemTable().Editing());
        typeIntoCell(t, 0, QStringLiteral("PROJ_NR"), QStringLiteral("4711"));
        clickNavi(t, navi(t)->tbbOK);
        // Still one text, the 451 from the attempt before, so the second save went through without
        // a box. The saved row ends in an empty field because no activity was entered.
        QCOMPARE(m_boxes->texts().size(), 1);
        QCOMPARE(zeitenRows(), QStringList{stamp(w->Day(), 9) + QStringLiteral("|2|4711|M1|0|")});
        QVERIFY(t.CurrentID() > 0);

        m_boxes->answer = mrYes;
        clickNavi(t, navi(t)->tbbDelete);
        QCOMPARE(m_boxes->texts().size(), 2);
        QCOMPARE(zeitenRows(), QStringList());
        QCOMPARE(t.MemTable().RecordCount(), 0);
    }

    // The page's delete: a row outside the write filter is refused with 5328 before the
    // question; inside it, it is asked and deleted.
    void deleteUnderWriteFilter_data()
    {
        QTest::addColumn<QString>("writeFilter");
        QTest::addColumn<bool>("deleted");
        // The entry lasts from 8 to 10, so ANZAHL is 2: the condition 2 < 5 holds and the row may
        // be deleted, while 2 > 5 does not and the row is refused.
        QTest::newRow("inside the write filter") << "Zeiten.ANZAHL < 5" << true;
        QTest::newRow("outside the write filter") << "Zeiten.ANZAHL > 5" << false;
    }
    void deleteUnderWriteFilter()
    {
        QFETCH(QString, writeFilter);
        QFETCH(bool, deleted);
        tabSaveEntry(QDate::currentDate(), 8, 10);
        auto w = openTabWindow(writeFilter);
        clickTab(*w, 1);
        TKalenderTabelle& t = tabelle(*w);
        QCOMPARE(t.MemTable().RecordCount(), 1);
        clickNavi(t, navi(t)->tbbDelete);
        // One box in either case, the question or the refusal. Since the recorder answers yes, a
        // second text in the refused case would show that the question had been asked as well.
        QCOMPARE(m_boxes->texts().size(), 1);
        if (!deleted)
            QCOMPARE(m_boxes->texts().first(), SprachStrings()->LoadStr(5328));
        QCOMPARE(zeitenRows().size(), deleted ? 0 : 1);
        QCOMPARE(t.MemTable().RecordCount(), deleted ? 0 : 1);
    }

    // A row another workstation changed since the page read it is kept, and the user told.
    void deleteOfAChangedRow()
    {
        const int id = tabSaveEntry(QDate::currentDate(), 8, 10);
        auto w = openTabWindow();
        clickTab(*w, 1);
        TKalenderTabelle& t = tabelle(*w);
        QCOMPARE(t.MemTable().RecordCount(), 1);
        // Writes past the page, which still holds the row as it read it. The recorder answers yes
        // to any question, so the row can survive only because the delete itself notices the
        // change.
        ExecQuery(db(), QStringLiteral("UPDATE Zeiten SET Bemerk = 'dort' WHERE ID = :id"), {{QStringLiteral(":id"), id}});
        m_boxes->answer = mrYes;
        clickNavi(t, navi(t)->tbbDelete);
        QCOMPARE(zeitenRows().size(), 1);
        QVERIFY2(m_boxes->texts().join(QLatin1Char('|')).contains(QStringLiteral("anderen Arbeitsplatz")),
                 qPrintable(m_boxes->texts().join(QLatin1Char('|'))));
    }

    // "in Tabelle anzeigen" on an entry selects its row; "im Kalender anzeigen" on a row shows
    // its day and selects its entry.
    void jumps()
    {
        const QDate day = QDate::currentDate();
        // Two weeks back puts this entry outside what the calendar shows but not outside the
        // table: the planner holds one item, the grid two rows. The way back must therefore move
        // the calendar's day and not merely select an item.
        tabSaveEntry(day.addDays(-14), 8, 9);
        const int id = tabSaveEntry(day, 10, 12);
        auto w = openTabWindow();
        w->SetKalenderAnsicht(0);
        QCOMPARE(Planner(*w)->ItemCount(), 1);
        Planner(*w)->SetTopRow(36);
        QTest::mouseClick(Planner(*w)->viewport(), Qt::LeftButton, {}, Planner(*w)->ItemRect(Planner(*w)->Item(0)).center());
        QVERIFY(Planner(*w)->SelectedItem());
        // A context menu event from the keyboard carries no useful position, so the menu has to
        // act on the selected item. That is why the entry is clicked and its selection checked
        // first.
        QContextMenuEvent menuKey(QContextMenuEvent::Keyboard, QPoint(), QPoint());
        QApplication::sendEvent(Planner(*w), &menuKey);
        auto* itemMenu = driver::Child<QMenu>(w, "PopupMenuItem");
        QVERIFY(itemMenu->isVisible());
        QAction* miTabelle = itemMenu->findChild<QAction*>(QStringLiteral("miTabelle"));
        QVERIFY(miTabelle && miTabelle->isEnabled());
        QTest::mouseClick(itemMenu, Qt::LeftButton, {}, itemMenu->actionGeometry(miTabelle).center());
        QCOMPARE(driver::Child<QTabWidget>(w, "PageControl")->currentIndex(), 1);
        QCOMPARE(tabelle(*w).MemTable().RecordCount(), 2);
        QCOMPARE(tabelle(*w).CurrentID(), id);

        // back: the first row, two weeks earlier
        TKalenderTabelle& t = tabelle(*w);
        QTest::mouseClick(t.DBGrid()->viewport(), Qt::LeftButton, {}, cellPoint(t, 0, QStringLiteral("PROJ_NR")));
        // The planner item's Tag is compared with this ID at the end. Checking that it differs
        // from the entry shown before makes sure that the jump starts from the other row.
        const int first = t.CurrentID();
        QVERIFY(first != id);
        const QPoint at = cellPoint(t, 0, QStringLiteral("PROJ_NR"));
        QContextMenuEvent gridMenu(QContextMenuEvent::Mouse, at, t.DBGrid()->viewport()->mapToGlobal(at));
        QApplication::sendEvent(t.DBGrid()->viewport(), &gridMenu);
        auto* popup = driver::Child<QMenu>(&t, "PopupGridTabelle");
        QVERIFY(popup->isVisible());
        QAction* imKalender = driver::Child<QAction>(&t, "imKalenderanzeigen1");
        QTest::mouseClick(popup, Qt::LeftButton, {}, popup->actionGeometry(imKalender).center());
        QCOMPARE(driver::Child<QTabWidget>(w, "PageControl")->currentIndex(), 0);
        QCOMPARE(w->Day(), day.addDays(-14));
        QVERIFY(Planner(*w)->SelectedItem());
        QCOMPARE(Planner(*w)->SelectedItem()->Tag, first);
    }

    // A value typed into the filter bar limits the grid's rows, and with "gilt auch für
    // Kalender" the calendar's entries; "Drucken" hands the grid to the report preview.
    void filterBarAndPrint()
    {
        const QDate day = QDate::currentDate();
        tabSaveEntry(day, 8, 10);
        const int other = tabSaveEntry(day, 11, 12);
        auto w = openTabWindow();
        w->SetKalenderAnsicht(0);
        clickTab(*w, 1);
        TKalenderTabelle& t = tabelle(*w);
        QCOMPARE(t.MemTable().RecordCount(), 2);
        TFilterBarFrame* bar = driver::Child<TFilterBarFrame>(&t, "FilterBar");
        const int field = t.MemTable().FieldIndex(QStringLiteral("ANZAHL"));
        // The filter bar's columns are not the field indexes, so the bar is asked for the match.
        // It may be filled only from the event loop, hence the wait until a column is reported.
        QTRY_VERIFY(bar->ColumnOfField(field) > 0);
        TStringgridExt* grid = driver::Child<TStringgridExt>(bar, "sgFilter");
        const QPoint cell = grid->visualRect(grid->model()->index(0, bar->ColumnOfField(field))).center();
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell);
        QTest::keyClick(grid, Qt::Key_F2);
        QWidget* editor = QApplication::focusWidget();
        QVERIFY(editor && editor != grid);
        QTest::keyClicks(editor, QStringLiteral("=1"));
        QTest::keyClick(editor, Qt::Key_Return);
        // The entries last two hours and one hour, so "=1" leaves the second. The filter takes
        // effect with a delay, which is why the count is polled.
        QTRY_COMPARE(t.MemTable().RecordCount(), 1);
        QCOMPARE(t.CurrentID(), other);
        QTest::mouseClick(driver::Child<QCheckBox>(&t, "cbFilterAuchKalender"), Qt::LeftButton);
        QVERIFY(w->FilterAuchKalender());

        TMyJvDBGrid* printed = nullptr;
        // The hook stores the grid in a local variable, so it is taken out right after the click;
        // a preview opened later would otherwise write to a variable that no longer exists.
        TMyJvDBGrid::SetPreviewHook([&printed](TMyJvDBGrid& grid, bool) { printed = &grid; });
        QTest::mouseClick(driver::Child<QToolButton>(&t, "tbbDrucken"), Qt::LeftButton);
        TMyJvDBGrid::SetPreviewHook(nullptr);
        QCOMPARE(printed, t.DBGrid());
        QCOMPARE(printed->ReportCaption, QStringLiteral("Arbeitszeiten"));

        clickTab(*w, 0);
        QCOMPARE(Planner(*w)->ItemCount(), 1);
        QTabBar* tabs = driver::Child<QTabWidget>(w, "PageControl")->tabBar();
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(1).center());
        // The table keeps its filter here; only the tick is removed. The calendar then shows both
        // entries again, which ties its limit to the check box and not to the filter as such.
        QTest::mouseClick(driver::Child<QCheckBox>(&t, "cbFilterAuchKalender"), Qt::LeftButton);
        clickTab(*w, 0);
        QCOMPARE(Planner(*w)->ItemCount(), 2);
    }

    // The activity picker of the grid: the chosen activity's remark fills an empty remark and
    // leaves a written one.
    void activityRemark_data()
    {
        QTest::addColumn<QString>("bemerk");
        QTest::addColumn<QString>("expected");
        QTest::newRow("empty remark filled") << "" << "Montage vor Ort";
        QTest::newRow("written remark kept") << "eigene Notiz" << "eigene Notiz";
    }
    void activityRemark()
    {
        QFETCH(QString, bemerk);
        QFETCH(QString, expected);
        tabSaveEntry(QDate::currentDate(), 8, 10, bemerk);
        auto w = openTabWindow();
        clickTab(*w, 1);
        TKalenderTabelle& t = tabelle(*w);
        QTest::mouseClick(t.DBGrid()->viewport(), Qt::LeftButton, {}, cellPoint(t, 0, QStringLiteral("BEZEICH")));
        TPopFormButton* button = navi(t)->PopFormButton;
        // The picker's button belongs to the navigator and appears once a cell of the activity
        // column is current, so the test waits for it after the click on BEZEICH.
        QTRY_VERIFY(button->isVisible());
        QTest::mouseClick(button, Qt::LeftButton);
        auto* picker = qobject_cast<TPopUpFormWahlTaetig*>(button->PaletteForm());
        QVERIFY(picker);
        QVERIFY(QTest::qWaitForWindowExposed(picker));
        const TTaetigItem* item = nullptr;
        auto* frameGridTaetig = driver::Child<TFrameGridTaetigkeiten>(picker, "FrameGridTaetig");
        // The activity is looked up by its short code instead of a fixed row, so the test does not
        // depend on the order in which the picker lists them. The item must be found before its
        // index can be turned into a point to click.
        for (const TVstGridDataCustom* i : frameGridTaetig->Model()->ItemsInViewOrder())
            if (static_cast<const TTaetigItem*>(i)->Kuerzel() == QLatin1String("01.01"))
                item = static_cast<const TTaetigItem*>(i);
        QVERIFY(item);
        const QRect r = frameGridTaetig->vst->visualRect(frameGridTaetig->Model()->IndexOfItem(item, 2));
        QTest::mouseClick(frameGridTaetig->vst->viewport(), Qt::LeftButton, {}, r.center());
        QTRY_VERIFY(!button->PaletteDisplayed());
        // Picking an activity puts the row into edit state by itself, without a typed key. The
        // values are checked here in the table and once more in Zeiten after the save.
        QVERIFY(t.MemTable().Editing());
        QCOMPARE(t.MemTable().FieldValue(QStringLiteral("BEZEICH")).toString(), QStringLiteral("Bauleitung"));
        QCOMPARE(t.MemTable().FieldValue(QStringLiteral("Bemerk")).toString(), expected);
        clickNavi(t, navi(t)->tbbOK);
        QVERIFY2(m_boxes->texts().isEmpty(), qPrintable(m_boxes->texts().join(QLatin1Char('\n'))));
        QCOMPARE(EntryRows(db(), QStringLiteral("SELECT BEZEICH, Bemerk FROM Zeiten")), QStringList{QStringLiteral("Bauleitung|") + expected});
    }
};

// The class with Q_OBJECT is defined in this source file and not in a header, so the moc output
// has to be included after it; without that include the meta-object code would be missing at link
// time.
VARODAN_TEST_MAIN(TestKalenderTabelle)
#include "tst_KalenderTabelle.moc"
