// Moves, resizes, the window's clipboard, series and absences in the calendar window under real
// drags, keys and clicks, the save timer fired by the test: a move, a drop back, a Ctrl drag
// (copy and moved entry saved together, no copy after a refused move), two moves in a row, a
// period change with a move pending, a resize, a paste, the series question and the absences.
#include "AllParams.h"
#include "ConnectionGlobals.h"
#include "DialogRunnerGuard.h"
#include "DlgPlannerItemZeitraum.h"
#include "DlgPrjSonder.h"
#include "DlgWahlMA.h"
#include "EntryFixture.h"
#include "Global.h"
#include "KalenderControls.h"
#include "KalenderFenster.h"
#include "MessageBoxRecorder.h"
#include "MessageDlg.h"
#include "MyPlanner.h"
#include "PlannerItem.h"
#include "PrjTree.h"
#include "ProgramInfo.h"
#include "ProjektParam.h"
#include "SchemaTables.h"
#include "Sprache.h"
#include "SqlDialect.h"
#include "SqlExec.h"
#include "TaskDialog.h"
#include "TestDatabase.h"
#include "TestMain.h"
#include "TestSupport.h"
#include "ZeitSerie.h"
#include "PopFormButton.h"
#include "PrjTreeItem.h"
#include "PopUpForm.h"
#include "UserOptions.h"
#include "WidgetDriver.h"

#include <QAbstractButton>
#include <QAction>
#include <QDir>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <optional>

#include <ctime>

namespace {

// Monday of the week the tests show.
const QDate kMoveMonday(2024, 5, 6);

// A command of the planner's menus, by the name of its action.
void command(TKalenderFenster& w, const char* name)
{
    // A check that fails in here returns only from this helper: the calling test is marked as
    // failed but runs on. The enabled check matters because QAction::trigger() does nothing on a
    // disabled action, which would otherwise show up only later, as a missing row.
    QAction* a = w.findChild<QAction*>(QString::fromLatin1(name));
    QVERIFY2(a && a->isEnabled(), name);
    a->trigger();
}

}  // namespace

// Each test writes its starting rows first, then opens a window, acts on it through events or
// commands, and compares the table rows with the items drawn. Rows of the planner are quarter
// hours, so row = hour * 4: row 32 is 08:00, 52 is 13:00, 56 is 14:00. Positions are days from the
// first day shown, 0 being Monday. The database, the message recorder and the project tree are
// shared by the tests, so a test that changes them must leave them as init() expects.
class TestKalenderMove final : public QObject {
    Q_OBJECT
    TestDatabase m_fixture;
    // Filled at the end of initTestCase() and emptied in cleanupTestCase(), so it lives across the
    // tests; init() only clears the texts it collected. That is why a test can expect exactly one
    // text.
    std::optional<MessageBoxRecorder> m_boxes;
    // the modal dialogs of a test; none answered outside one
    std::optional<DialogRunnerGuard> m_dialogs;
    // Counts how often the window asked for its save timer. No real timer runs, so a move stays
    // pending until the test itself calls TimerZeitenSpeichernTimer().
    int m_timerStarts = 0;
    QSqlDatabase db() const { return m_fixture.db(); }

    // Entries must be saved before this is called if the test wants to find them drawn at once.
    // The window's callback refers to this test object, so the window must not outlive it; the
    // tests keep it in a local variable.
    std::unique_ptr<TKalenderFenster> openWindow()
    {
        TWindowRequest request;
        request.name = QStringLiteral("FrmKlnd");
        request.right = 2;
        auto w = std::make_unique<TKalenderFenster>(request);
        w->resize(1000, 700);
        // Replaces the start of the timer by a count. With a real timer the checks on the rows
        // before saving would depend on how fast the test runs.
        w->StartMoveTimer = [this] { ++m_timerStarts; };
        w->show();
        // QVERIFY returns without a value on failure, which a function returning a pointer cannot
        // do, hence the lambda called on the spot. A failure leaves only the lambda; the window is
        // still returned.
        [&] { QVERIFY(QTest::qWaitForWindowExposed(w.get())); }();
        w->SetDay(kMoveMonday);
        w->SetKalenderAnsicht(2);
        // Row 28 is 07:00 (28 / 4), so the morning and early afternoon cells the tests drag
        // between lie inside the viewport.
        Planner(*w)->SetTopRow(28);
        return w;
    }
    // Writes an entry without going through the window and returns what Save() gives, which
    // paste() uses as the entry's ID. Hours are turned into fractions of a day: 8 becomes 8 / 24 =
    // 0.333. A pause is given in hours and starts at 10:00 whatever the entry's times; without one
    // its start stays 0.
    int saveEntry(const QDate& day, double fromHour, double toHour, double pause = 0)
    {
        TKalenderSave save(db());
        TItemData item;
        item.Kuerzel = QStringLiteral("AB");
        item.PrjNr = QStringLiteral("4711");
        item.StartTime = fromHour / 24.0;
        item.EndTime = toHour / 24.0;
        item.PauseStd = pause;
        item.PauseStartTime = pause > 0 ? 10.0 / 24.0 : 0;
        return save.Save(item, day, 0);
    }
    // Sorted by start so that the expected lists do not depend on the order of writing. A row
    // reads as start, end and hours with "|" between them.
    QStringList zeiten() const { return EntryRows(db(), QStringLiteral("SELECT DATUM, ENDDAT, ANZAHL FROM Zeiten ORDER BY DATUM")); }
    // Finds an entry by where it is drawn, not by its row in the table, so it also finds an
    // unsaved move or copy. Only starts on the full hour can match: 13 looks for minute 780. Gives
    // nullptr if nothing starts there.
    TPlannerItem* itemAt(TKalenderFenster& w, const QDate& day, int startHour) const
    {
        for (int i = 0; i < Planner(w)->ItemCount(); ++i) {
            TPlannerItem* item = Planner(w)->Item(i);
            if (item->ItemPos() == int(w.FirstDay().daysTo(day)) && item->StartMinute() == startHour * 60)
                return item;
        }
        return nullptr;
    }
    // A drag in small steps from a point of the entry by the distance between two cells.
    void drag(TKalenderFenster& w, QPoint from, int fromPos, int fromRow, int toPos, int toRow) const
    {
        // The pointer travels by the distance between two cell centres instead of jumping to the
        // centre of the target. It so keeps its offset inside the cell, and a grip near an edge
        // stays near that edge.
        const TPlannerLayout& layout = Planner(w)->Layout();
        const QPoint to = from + layout.CellRect(toPos, toRow).center() - layout.CellRect(fromPos, fromRow).center();
        QWidget* vp = Planner(w)->viewport();
        QTest::mousePress(vp, Qt::LeftButton, {}, from);
        // The fourth step lands exactly on the target (4 / 4 of the way), so the release comes
        // where the last move already was. The steps between give the planner a real movement to
        // follow.
        for (int step = 1; step <= 4; ++step)
            QTest::mouseMove(vp, from + (to - from) * step / 4);
        QTest::mouseRelease(vp, Qt::LeftButton, {}, to);
    }
    // The item must exist, as it is read straight away. toRow is the row where the entry shall
    // begin, not the row under the pointer.
    void moveItem(TKalenderFenster& w, TPlannerItem* item, int toPos, int toRow) const
    {
        const QRect r = Planner(w)->ItemRect(item);
        // A third of the way down is clear of the bottom edge, where a drag changes the length
        // instead of moving the entry.
        const QPoint from(r.center().x(), r.top() + r.height() / 3);
        // The pointer's target is shifted by its distance from the entry's top. An entry from
        // 08:00 to 10:00 begins in row 32 and is gripped in row 34; for toRow 52 the pointer goes
        // to 34 + 52 - 32 = 54, which puts the top on row 52.
        drag(w, from, item->ItemPos(), Planner(w)->Layout().RowAt(from.y()), toPos,
             Planner(w)->Layout().RowAt(from.y()) + toRow - item->ItemBegin());
    }
    // Keeps a picture of a dialog for looking at; nothing is compared with it, but a picture that
    // cannot be written fails the test.
    void grab(QWidget& widget, const QString& name)
    {
        const QString dir = TestPicturePath(QStringLiteral("grabs"));
        QDir().mkpath(dir);
        QVERIFY(widget.grab().save(dir + QLatin1Char('/') + name + QStringLiteral(".png")));
    }

private Q_SLOTS:
    void initTestCase()
    {
        // The temporary directory comes first so that the settings read and removed later are not
        // those of the person running the tests.
        SetSettingsDir(UseTemporaryConfigDir());
        SetProgramVariantFlags(EditionPellix);
        InitProductNames();
        SetSprachStrings(std::make_unique<TSprachStringsTxt>(QStringLiteral("ger")));
        VARODAN_CREATE_TEST_DB(m_fixture);
        for (const char* name : {"Projekte", "Teilleistungen", "Kostenstellen", "WochenStd", "IniData", "Pausen", "Zeiten",
                                 "ZeitSerien", "Soll_Ist", "ProjektParamDef", "ZeitParamDef", "Taetigkeiten", "Vorgaenge"})
            for (const QString& s : m_fixture.dialect().createTableStatements(*FindTableDef(QString::fromLatin1(name)), false))
                ExecSql(db(), s);
        ExecSql(db(), QStringLiteral("INSERT INTO IniData (Holidays) VALUES ('[T;Test]')"));
        // Has to be in place before the loop below, which takes its statements from the two lists.
        // ZeitParam is not among the tables named above, and the ALTER TABLE further down needs it
        // to exist.
        SetAllParams(std::make_unique<TAllParams>(true));
        for (TProjektParamList* list : {AllParams()->ZeitParams(), AllParams()->ProjParams()})
            for (const QString& s : list->CreateSQL())
                ExecSql(db(), s);
        // a parameter column, so that a pasted entry's parameters show
        ExecSql(db(), QStringLiteral("ALTER TABLE ZeitParam ADD COLUMN Kunde VARCHAR(20)"));
        // the tree is read once, when the first window opens
        for (const auto& [nr, bez, sonder] : {std::tuple{"4711", "Bürobau", 0}, std::tuple{"U1", "Urlaub", 1},
                                              std::tuple{"K1", "Krank", 2}, std::tuple{"K2", "Krank Kind", 2}})
            ExecQuery(db(), QStringLiteral("INSERT INTO Projekte (PROJ_NR, PROJ_BESCH, Sonder) VALUES (:n, :b, :s)"),
                      {{QStringLiteral(":n"), QString::fromUtf8(nr)}, {QStringLiteral(":b"), QString::fromUtf8(bez)},
                       {QStringLiteral(":s"), sonder}});
        // Links the short name AB, which the entries and the user name use, with the number M1,
        // which the tests later read from the rows. The entry date lies before every day the tests
        // use.
        ExecQuery(db(), QStringLiteral("INSERT INTO Kostenstellen (NR, Kuerzel, BEZEICH, EintrDat) VALUES ('M1', 'AB', 'Berta Anders', :e)"),
                  {{QStringLiteral(":e"), QDateTime(QDate(2020, 1, 1), QTime(0, 0))}});
        AddEntryTestWeek(db(), QStringLiteral("M1"));
        SetCurrentUserName(QStringLiteral("AB"));
        m_boxes.emplace(mrYes);
    }
    void cleanupTestCase()
    {
        // Message boxes and task dialogs lose their test handlers before the parameters and the
        // language strings go.
        m_boxes.reset();
        SetTaskDialogResponder({});
        SetAllParams(nullptr);
        SetSprachStrings(nullptr);
    }
    void init()
    {
        // A new object for each test, and for each data row too, since Qt calls init() before
        // every row. Options changed by one row cannot reach the next.
        SetGlobal(std::make_unique<TGlobal>());
        Global()->CalendarOptions.Start[2] = 7.5;
        for (const char* table : {"Zeiten", "Pausen", "ZeitSerien", "ZeitParam"})
            ExecSql(db(), QStringLiteral("DELETE FROM %1").arg(QLatin1String(table)));
        // The window remembers the project chosen for vacation and sickness here. Left filled, the
        // value would keep fullDayAbsences() from being asked for the sickness project.
        GlobalVars().PrjUrlaub.clear();
        GlobalVars().PrjKrank.clear();
        // each test starts from the stored settings' defaults (one employee's entries)
        QFile::remove(UserOptionsFileName());
        m_boxes->clear();
        m_timerStarts = 0;
        m_dialogs.emplace(TModalRunner());
    }
    // Runs after a failed test as well. The dialog handlers refer to local variables of the test,
    // so none may stay installed once it has returned.
    void cleanup() { m_dialogs.reset(); }

    // Dragged to 13:00 the entry keeps its length; the row changes when the timer fires, its
    // pause keeps its time of day.
    void moveSavesWhenTheTimerFires()
    {
        // Four hours less the half-hour pause give 3.5 hours, and the stored end is 11:30, as the
        // expected row below shows.
        saveEntry(kMoveMonday, 8, 12, 0.5);
        auto w = openWindow();
        moveItem(*w, itemAt(*w, kMoveMonday, 8), 0, 52);
        QVERIFY2(m_boxes->texts().isEmpty(), qPrintable(m_boxes->texts().join(u'\n')));
        QCOMPARE(m_timerStarts, 1);
        QVERIFY(w->MovePending());
        // The drop alone writes nothing: the item is already drawn at its new place while the
        // table still has the old times.
        QCOMPARE(zeiten(), QStringList{"2024-05-06 08:00:00|2024-05-06 11:30:00|3.5"});
        w->TimerZeitenSpeichernTimer();
        QVERIFY(!w->MovePending());
        QCOMPARE(zeiten(), QStringList{"2024-05-06 13:00:00|2024-05-06 16:30:00|3.5"});
        // The pause now lies before the entry, which begins at 13:00: moving an entry does not
        // shift its pause along.
        QCOMPARE(EntryRows(db(), QStringLiteral("SELECT DATUM, ANZAHL FROM Pausen")), QStringList{"2024-05-06 10:00:00|0.5"});
        QVERIFY(itemAt(*w, kMoveMonday, 13));
    }

    // Dropped where it started, nothing is saved; with Ctrl held the copy shown goes again.
    void dropBackSavesNothing_data()
    {
        QTest::addColumn<bool>("ctrl");
        QTest::newRow("plain") << false;
        QTest::newRow("Ctrl") << true;
    }
    void dropBackSavesNothing()
    {
        QFETCH(bool, ctrl);
        saveEntry(kMoveMonday, 8, 10);
        auto w = openWindow();
        TPlannerItem* item = itemAt(*w, kMoveMonday, 8);
        const QRect r = Planner(*w)->ItemRect(item);
        const QPoint from(r.center().x(), r.top() + r.height() / 3);
        // The mouse events below are sent without a modifier, so the key press is what tells the
        // planner about Ctrl. It is released only after the drop, because the key must still be
        // down then.
        if (ctrl)
            QTest::keyPress(Planner(*w), Qt::Key_Control);
        QWidget* vp = Planner(*w)->viewport();
        QTest::mousePress(vp, Qt::LeftButton, {}, from);
        // A few pixels are enough to start the drag: with Ctrl the copy is there at once, before
        // any drop. Going back to the starting point then has to remove it again.
        QTest::mouseMove(vp, from + QPoint(0, 3 * Planner(*w)->DisplayScale()));
        if (ctrl)
            QCOMPARE(Planner(*w)->ItemCount(), 2);
        QTest::mouseMove(vp, from);
        QTest::mouseRelease(vp, Qt::LeftButton, {}, from);
        if (ctrl)
            QTest::keyRelease(Planner(*w), Qt::Key_Control);
        QCOMPARE(m_timerStarts, 0);
        QVERIFY(!w->MovePending());
        QCOMPARE(Planner(*w)->ItemCount(), 1);
        QCOMPARE(zeiten(), QStringList{"2024-05-06 08:00:00|2024-05-06 10:00:00|2"});
    }

    // Ctrl drag to Tuesday: on a free time the copy and the moved entry are saved together;
    // onto another entry the move is refused with 476 and no copy stays.
    void ctrlDragToAnotherDay_data()
    {
        QTest::addColumn<bool>("occupied");
        QTest::newRow("free") << false;
        QTest::newRow("occupied") << true;
    }
    void ctrlDragToAnotherDay()
    {
        QFETCH(bool, occupied);
        saveEntry(kMoveMonday, 8, 10);
        // 09:00 to 11:00 overlaps the dragged 08:00 to 10:00 by an hour without sharing its start,
        // so the refusal cannot rest on equal start times.
        if (occupied)
            saveEntry(kMoveMonday.addDays(1), 9, 11);
        const QStringList before = zeiten();
        auto w = openWindow();
        // One item in the free case and two in the occupied one; after a refusal the number must
        // be the same again.
        const int items = Planner(*w)->ItemCount();
        QTest::keyPress(Planner(*w), Qt::Key_Control);
        moveItem(*w, itemAt(*w, kMoveMonday, 8), 1, 32);
        QTest::keyRelease(Planner(*w), Qt::Key_Control);
        // nothing written before the timer
        QCOMPARE(zeiten(), before);
        if (occupied) {
            QCOMPARE(m_boxes->texts().size(), 1);
            QVERIFY(m_boxes->texts().first().contains(QStringLiteral("überschneidet")));
            QVERIFY(!w->MovePending());
            QCOMPARE(Planner(*w)->ItemCount(), items);
            QVERIFY(itemAt(*w, kMoveMonday, 8));
            // The refused move has left nothing pending, so there is nothing for the timer to save
            // in this case.
            return;
        }
        QVERIFY2(w->MovePending(), qPrintable(m_boxes->texts().join(u'\n')));
        QCOMPARE(Planner(*w)->ItemCount(), 2);
        w->TimerZeitenSpeichernTimer();
        QVERIFY2(m_boxes->texts().isEmpty(), qPrintable(m_boxes->texts().join(u'\n')));
        QCOMPARE(zeiten(), (QStringList{"2024-05-06 08:00:00|2024-05-06 10:00:00|2", "2024-05-07 08:00:00|2024-05-07 10:00:00|2"}));
        QCOMPARE(Planner(*w)->ItemCount(), 2);
        // The entry standing on Monday is tied to a stored row as well, so both halves of the Ctrl
        // drag were saved and not merely drawn.
        QVERIFY(w->RowOf(itemAt(*w, kMoveMonday, 8)));
    }

    // An entry on a locked project does not move: text 2601.
    void lockedProjectStays()
    {
        saveEntry(kMoveMonday, 8, 10);
        auto w = openWindow();
        TPrjTreeItem* node = GetPrjTree()->FindPrjByNr(QStringLiteral("4711"));
        QVERIFY(node);
        node->Locked = true;
        moveItem(*w, itemAt(*w, kMoveMonday, 8), 0, 52);
        // Unlocked before the first check: a failing check leaves the function, and the tree is
        // shared, so the lock would otherwise stay on for the tests that follow.
        node->Locked = false;
        QCOMPARE(m_boxes->texts().size(), 1);
        QVERIFY2(m_boxes->texts().first().contains(QStringLiteral("gesperrt")), qPrintable(m_boxes->texts().first()));
        QVERIFY(!w->MovePending());
        QVERIFY(itemAt(*w, kMoveMonday, 8));
        QCOMPARE(zeiten(), QStringList{"2024-05-06 08:00:00|2024-05-06 10:00:00|2"});
    }

    // A second entry dragged before the timer fires saves the first; a period change saves a
    // pending move; a resize is saved by the timer.
    void pendingMovesAreSavedFirst()
    {
        saveEntry(kMoveMonday, 8, 10);
        saveEntry(kMoveMonday.addDays(1), 8, 10);
        auto w = openWindow();
        moveItem(*w, itemAt(*w, kMoveMonday, 8), 0, 52);
        moveItem(*w, itemAt(*w, kMoveMonday.addDays(1), 8), 1, 56);
        // Both drags asked for the timer, yet it never fired. Monday's new time below was
        // therefore written by the start of the second drag, while Tuesday's row still has its old
        // one.
        QCOMPARE(m_timerStarts, 2);
        QCOMPARE(zeiten(), (QStringList{"2024-05-06 13:00:00|2024-05-06 15:00:00|2", "2024-05-07 08:00:00|2024-05-07 10:00:00|2"}));
        // the first entry moved again, then the next week
        moveItem(*w, itemAt(*w, kMoveMonday, 13), 0, 60);
        // By now Tuesday's move has been saved by the third drag, and Monday's move to 15:00 (row
        // 60) is the one pending. Changing the week must write it before the items shown are
        // replaced.
        QTest::mouseClick(Planner(*w)->NextButton(), Qt::LeftButton);
        QVERIFY(!w->MovePending());
        QCOMPARE(zeiten(), (QStringList{"2024-05-06 15:00:00|2024-05-06 17:00:00|2", "2024-05-07 14:00:00|2024-05-07 16:00:00|2"}));
        QVERIFY2(m_boxes->texts().isEmpty(), qPrintable(m_boxes->texts().join(u'\n')));

        // the bottom edge of Tuesday's entry from 16:00 to 17:00
        QTest::mouseClick(Planner(*w)->PrevButton(), Qt::LeftButton);
        TPlannerItem* item = itemAt(*w, kMoveMonday.addDays(1), 14);
        QVERIFY(item);
        const QRect r = Planner(*w)->ItemRect(item);
        // The grip is just inside the bottom edge. The entry covers rows 56 to 63, so 63 is its
        // last row; four rows further, 67 is the quarter hour that ends at 17:00.
        drag(*w, QPoint(r.center().x(), r.bottom() - 1), 1, 63, 1, 67);
        QVERIFY(w->MovePending());
        w->TimerZeitenSpeichernTimer();
        QCOMPARE(zeiten().last(), QStringLiteral("2024-05-07 14:00:00|2024-05-07 17:00:00|3"));
    }

    // Copied entry pasted on one cell keeps its length; on several rows it takes theirs.
    void paste_data()
    {
        QTest::addColumn<int>("rows");
        QTest::addColumn<QString>("row");
        QTest::newRow("one cell") << 1 << "2024-05-08 14:00:00|2024-05-08 16:00:00|2";
        QTest::newRow("four rows") << 4 << "2024-05-08 14:00:00|2024-05-08 15:00:00|1";
    }
    void paste()
    {
        QFETCH(int, rows);
        QFETCH(QString, row);
        // The ID ties the parameter row to the entry. It is written before the window opens, so it
        // is there by the time the entry is copied.
        const int id = saveEntry(kMoveMonday, 8, 10);
        ExecQuery(db(), QStringLiteral("INSERT INTO ZeitParam (ID_Zeiten, Kunde) VALUES (:id, 'Meier')"), {{QStringLiteral(":id"), id}});
        auto w = openWindow();
        // The click selects the entry, and the copy command takes what is selected. The second
        // click moves the selection to Wednesday 14:00, where the paste goes.
        QTest::mouseClick(Planner(*w)->viewport(), Qt::LeftButton, {}, Planner(*w)->ItemRect(itemAt(*w, kMoveMonday, 8)).center());
        w->CopyToClipBoard();
        QTest::mouseClick(Planner(*w)->viewport(), Qt::LeftButton, {}, Planner(*w)->Layout().CellRect(2, 56).center());
        // Shift+Down adds one row each time. For four rows it is pressed three times, giving rows
        // 56 to 59, an hour from 14:00 to 15:00; for a single cell it is not pressed and the
        // copied two hours count.
        for (int i = 1; i < rows; ++i)
            QTest::keyClick(Planner(*w), Qt::Key_Down, Qt::ShiftModifier);
        w->PasteFromClipBoard();
        QVERIFY2(m_boxes->texts().isEmpty(), qPrintable(m_boxes->texts().join(u'\n')));
        QCOMPARE(zeiten(), (QStringList{"2024-05-06 08:00:00|2024-05-06 10:00:00|2", row}));
        QVERIFY(itemAt(*w, kMoveMonday.addDays(2), 14));
        // the parameters came along
        QCOMPARE(EntryRows(db(), QStringLiteral("SELECT Kunde FROM ZeitParam WHERE ID_Zeiten = (SELECT MAX(ID) FROM Zeiten)")),
                 QStringList{"Meier"});
        // pasted again onto itself: refused
        w->PasteFromClipBoard();
        // The selection still lies on the time just filled, so the second paste meets its own
        // first result: one message and no third row.
        QCOMPARE(m_boxes->texts().size(), 1);
        QCOMPARE(zeiten().size(), 2);
    }

    // A series from the window's command; Delete on a member asks what to delete.
    void seriesAndItsQuestion_data()
    {
        QTest::addColumn<QString>("link");
        QTest::addColumn<QStringList>("left");
        QTest::newRow("whole") << "komplette Arbeitszeitserie löschen" << QStringList();
        QTest::newRow("from the member on") << "Einträge ab 07.05.2024 löschen" << QStringList{"2024-05-06 08:00:00|2024-05-06 16:30:00|8"};
        // The gap is in the middle of the series: Monday and Wednesday stay, which neither of the
        // two cases above would leave.
        QTest::newRow("only the member") << "nur den Eintrag vom 07.05.2024 löschen"
                                         << QStringList{"2024-05-06 08:00:00|2024-05-06 16:30:00|8", "2024-05-08 07:30:00|2024-05-08 16:00:00|8"};
        QTest::newRow("nothing") << "nichts"
                                 << QStringList{"2024-05-06 08:00:00|2024-05-06 16:30:00|8", "2024-05-07 08:00:00|2024-05-07 16:30:00|8",
                                                "2024-05-08 07:30:00|2024-05-08 16:00:00|8"};
    }
    void seriesAndItsQuestion()
    {
        QFETCH(QString, link);
        QFETCH(QStringList, left);
        auto w = openWindow();
        // Position, first row and the row after the last: a single cell on Monday at 10:00. The
        // series does not keep this time; its days start at 08:00 or 07:30.
        Planner(*w)->SetSelection({0, 40, 41});
        // Noted in the handler and checked after the command, because a handler that returns a
        // value cannot use QVERIFY.
        bool plus = false;
        m_dialogs->Set(RunnerOf<TDialogPlannerItemZeitraum>([&plus](TDialogPlannerItemZeitraum& dlg) {
            // "+" adds a typed activity, as in the one-entry dialog
            plus = driver::Child<QPushButton>(&dlg, "btnTaetigHinzu")->isVisibleTo(&dlg) && dlg.OnAddTaetig;
            dlg.SetStartDateText(QStringLiteral("06.05.2024"));
            dlg.SetEndDateText(QStringLiteral("08.05.2024"));
            dlg.SetPrjNr(QStringLiteral("4711"));
            dlg.SetPauseStd(0.5);
            dlg.SetPauseStart(QTime(12, 0));
            return 1;
        }));
        command(*w, "miZeitraum");
        QVERIFY(plus);
        QVERIFY2(m_boxes->texts().isEmpty(), qPrintable(m_boxes->texts().join(u'\n')));
        // Both dates count: 6, 7 and 8 May make three entries.
        QCOMPARE(zeiten().size(), 3);
        QCOMPARE(Planner(*w)->ItemCount(), 3);
        QStringList links;
        // The captions are all collected before anything is clicked, since the click answers the
        // dialog. For the same reason the handler returns right after it. The handler uses local
        // variables, so it is removed again before the checks, which may leave the function.
        SetTaskDialogResponder([&](TTaskDialogWindow& dlg) {
            for (QAbstractButton* b : dlg.Buttons())
                links << b->text();
            for (QAbstractButton* b : dlg.Buttons())
                if (b->text() == link) {
                    QTest::mouseClick(b, Qt::LeftButton);
                    return;
                }
        });
        TPlannerItem* member = itemAt(*w, kMoveMonday.addDays(1), 8);
        QTest::mouseClick(Planner(*w)->viewport(), Qt::LeftButton, {}, Planner(*w)->ItemRect(member).center());
        QTest::keyClick(Planner(*w), Qt::Key_Delete);
        SetTaskDialogResponder({});
        // Checked for every choice, as it shows that the question was about the selected member,
        // Tuesday, and not about the first day of the series.
        QVERIFY(links.contains(QStringLiteral("nur den Eintrag vom 07.05.2024 löschen")));
        // no 5309 confirmation
        QVERIFY2(m_boxes->texts().isEmpty(), qPrintable(m_boxes->texts().join(u'\n')));
        QCOMPARE(zeiten(), left);
        QCOMPARE(Planner(*w)->ItemCount(), left.size());
    }

    // Vacation on Wednesday in single-employee mode: 07:30-15:30 on the vacation project; the
    // sickness project is chosen once among two and kept; a Saturday gives 482.
    void fullDayAbsences()
    {
        auto w = openWindow();
        QVERIFY(w->EinUser().nurEinUser);
        // Only the day of the selection counts for a full-day absence: the cell is at 10:00, the
        // entry starts at 07:30.
        Planner(*w)->SetSelection({2, 40, 41});
        command(*w, "miUrlaub");
        // Only one project was set up as vacation, so it is taken without a dialog; no dialog
        // handler is installed up to here.
        QCOMPARE(GlobalVars().PrjUrlaub, QStringLiteral("U1"));
        QCOMPARE(EntryRows(db(), QStringLiteral("SELECT PROJ_NR, DATUM, ENDDAT, ANZAHL FROM Zeiten")),
                 QStringList{"U1|2024-05-08 07:30:00|2024-05-08 15:30:00|8"});
        // the whole day is taken
        command(*w, "miUrlaub");
        QCOMPARE(m_boxes->texts().size(), 1);
        QVERIFY(m_boxes->texts().first().contains(QStringLiteral("überschneidet")));
        m_boxes->clear();

        int asked = 0;
        QString title;
        int rows = 0;
        // The handler only records what it sees. If the dialog does not appear it returns 0
        // instead of accepting, and the checks on the title and the project then fail.
        m_dialogs->Set(RunnerOf<TDialogPrjSonder>([&](TDialogPrjSonder& dlg) -> int {
            ++asked;
            dlg.show();
            if (!QTest::qWaitForWindowExposed(&dlg))
                return 0;
            title = dlg.windowTitle();
            auto* grid = driver::Child<QTableWidget>(&dlg, "DBGrid1");
            rows = grid->rowCount();
            // Moves from the first project to the second, so K2 below shows that the choice was
            // used and not simply the first row.
            QTest::keyClick(grid, Qt::Key_Down);
            grab(dlg, QStringLiteral("DialogPrjSonder"));
            return int(QDialog::Accepted);
        }));
        Planner(*w)->SetSelection({3, 40, 41});
        command(*w, "miKrank");
        QCOMPARE(asked, 1);
        QCOMPARE(title, QStringLiteral("Projekt für Krankheit"));
        QCOMPARE(rows, 2);
        QCOMPARE(GlobalVars().PrjKrank, QStringLiteral("K2"));
        Planner(*w)->SetSelection({5, 40, 41});
        command(*w, "miKrank");
        // Still one question: K2 was remembered from Thursday. The single message comes from
        // Saturday, since the earlier text was cleared, and no third entry was written.
        QCOMPARE(asked, 1);
        QCOMPARE(m_boxes->texts().size(), 1);
        QVERIFY2(m_boxes->texts().first().startsWith(QStringLiteral("Für diesen Tag sind keine Sollstunden")), qPrintable(m_boxes->texts().first()));
        QCOMPARE(EntryRows(db(), QStringLiteral("SELECT PROJ_NR, ANZAHL FROM Zeiten ORDER BY DATUM")), (QStringList{"U1|8", "K2|8"}));
    }

    // With several employees shown a full-day vacation asks for the employee, the current
    // user preset: Abbrechen writes nothing, OK writes the day for the typed employee.
    void fullDayAbsenceAsksTheEmployee()
    {
        auto w = openWindow();
        // Shows the entries of all employees, so the window can no longer tell whose absence is
        // meant.
        w->SetKalSelectedMa(QStringLiteral("*"), false);
        QStringList asked;
        // The handler reads this by reference, so one handler serves both runs: cancelled first,
        // accepted after the value is changed.
        int answer = QDialog::Rejected;
        m_dialogs->Set(RunnerOf<TDialogWahlMA>([&](TDialogWahlMA& dlg) {
            asked << driver::Child<QLabel>(&dlg, "lbHeader")->text() << driver::Child<QLineEdit>(&dlg, "EditMA")->text();
            if (answer == QDialog::Rejected)
                return ClickDialogButton(dlg, QStringLiteral("Abbrechen"));
            auto* edit = driver::Child<QLineEdit>(&dlg, "EditMA");
            // Typing would otherwise add to the preset and give "ABAB".
            edit->selectAll();
            QTest::keyClicks(edit, QStringLiteral("AB"));
            QTest::mouseClick(driver::Child<QPushButton>(&dlg, "OKBtn"), Qt::LeftButton);
            return dlg.result();
        }));
        Planner(*w)->SetSelection({2, 40, 41});
        command(*w, "miUrlaub");
        QCOMPARE(asked, (QStringList{QStringLiteral("Für welchen Mitarbeiter soll ein ganztägiger Urlaub eingetragen werden?"),
                                     QStringLiteral("AB")}));
        QCOMPARE(EntryRows(db(), QStringLiteral("SELECT COUNT(*) FROM Zeiten")), QStringList{"0"});
        answer = QDialog::Accepted;
        command(*w, "miUrlaub");
        QVERIFY2(m_boxes->texts().isEmpty(), qPrintable(m_boxes->texts().join(u'\n')));
        QCOMPARE(EntryRows(db(), QStringLiteral("SELECT NR, PROJ_NR, DATUM, ENDDAT FROM Zeiten")),
                 QStringList{"M1|U1|2024-05-08 07:30:00|2024-05-08 15:30:00"});
    }

    // In single-employee mode a pause from the selection, without a dialog; with several
    // employees shown the entry dialog opens with the kind preset.
    void quickAbsence()
    {
        auto w = openWindow();
        Planner(*w)->SetSelection({2, 48, 50});
        int dialogs = 0;
        // Counts the times it is opened. The first absence must not open it, which the check on 0
        // shows.
        m_dialogs->Set(RunnerOf<TDialogPlannerItemZeit>([&](TDialogPlannerItemZeit&) { return ++dialogs, 2; }));
        w->CreateAbsenceItem(ztPause);
        QCOMPARE(dialogs, 0);
        // Rows 48 to 50 give 12:00 and two quarter hours, 0.5. ID_Zeiten is empty because this
        // pause belongs to no working time entry.
        QCOMPARE(EntryRows(db(), QStringLiteral("SELECT DATUM, ANZAHL, TEILLEIST, ID_Zeiten, NR FROM Pausen")),
                 QStringList{"2024-05-08 12:00:00|0.5|P||M1"});
        w->SetKalSelectedMa(QStringLiteral("*"), false);
        // Starts with another kind than the one expected, so the check fails if the dialog never
        // opens.
        TZeitTyp shown = ztArbeit;
        m_dialogs->Set(RunnerOf<TDialogPlannerItemZeit>([&](TDialogPlannerItemZeit& dlg) {
            shown = dlg.Typ();
            return 2;
        }));
        w->CreateAbsenceItem(ztUeberst);
        QCOMPARE(shown, ztUeberst);
        // Still the one pause from before: the dialog returned 2 and nothing was written.
        QCOMPARE(EntryRows(db(), QStringLiteral("SELECT COUNT(*) FROM Pausen")), QStringList{"1"});
    }

    // On the day a German office's clock is put forward (02:00 to 03:00 skipped) each road onto
    // 02:30 is refused in its own words before anything is written; no box names an exception's
    // class or a field the road does not have.
    void skippedClockTimeOnEveryRoad_data()
    {
        QTest::addColumn<QString>("road");
        QTest::addColumn<QString>("shown");
        const QString why = QStringLiteral("diese Uhrzeit gibt es an dem Tag nicht, weil die Uhr vorgestellt wird.");
        QTest::newRow("move") << "move" << "Der Eintrag kann nicht nach 02:30 am 29.03.2026 verschoben werden: " + why;
        QTest::newRow("Ctrl drag") << "Ctrl drag" << "Der Eintrag kann nicht nach 02:30 am 29.03.2026 verschoben werden: " + why;
        QTest::newRow("drag the end") << "drag the end"
                                      << "Der Eintrag kann nicht in der Länge geändert werden: er würde dann um 02:30 am "
                                         "29.03.2026 enden; " + why;
        QTest::newRow("paste") << "paste" << "Der kopierte Eintrag kann nicht nach 02:30 am 29.03.2026 eingefügt werden: " + why;
        QTest::newRow("absence") << "absence" << "Die Abwesenheit kann nicht um 02:30 am 29.03.2026 eingetragen werden: " + why;
    }
    void skippedClockTimeOnEveryRoad()
    {
        QFETCH(QString, road);
        QFETCH(QString, shown);
        // Sets the time zone for this test only, as 02:30 is missing on that day only where the
        // clock changes. Declared before the window, it is destroyed after it, and the destructor
        // restores the zone even when a check leaves the function early.
        struct ZoneGuard {
            QByteArray old = qgetenv("TZ");
            ZoneGuard()
            {
                qputenv("TZ", "Europe/Berlin");
                // The C library takes over a changed TZ only with this call, so it is needed after
                // setting and after restoring.
                tzset();
            }
            ~ZoneGuard()
            {
                if (old.isEmpty())
                    qunsetenv("TZ");
                else
                    qputenv("TZ", old);
                tzset();
            }
        } zone;
        const QDate spring(2026, 3, 29);
        saveEntry(spring, 8, 10);
        // Ends at 01:30, before the skipped hour, so that only its end has to be dragged into it.
        saveEntry(spring, 1, 1.5);
        const QStringList before = zeiten();
        auto w = openWindow();
        w->SetDay(spring);
        // openWindow() scrolled to 07:00; the night rows 4 to 10 must be in view for the mouse to
        // reach them.
        Planner(*w)->SetTopRow(0);
        const int pos = int(w->FirstDay().daysTo(spring));
        // The day is a Sunday, so this also makes sure that the view shows the whole week and not
        // just the working days.
        QVERIFY(pos >= 0 && pos < Planner(*w)->Positions());
        // rows of a quarter of an hour: 02:30 is row 10
        if (road == QLatin1String("move") || road == QLatin1String("Ctrl drag")) {
            if (road == QLatin1String("Ctrl drag"))
                QTest::keyPress(Planner(*w), Qt::Key_Control);
            moveItem(*w, itemAt(*w, spring, 8), pos, 10);
            if (road == QLatin1String("Ctrl drag"))
                QTest::keyRelease(Planner(*w), Qt::Key_Control);
            // The drop itself is accepted and left pending; the refusal comes when the timer
            // saves. Without the call below there would be no message to compare.
            QVERIFY2(w->MovePending(), qPrintable(m_boxes->texts().join(u'\n')));
            w->TimerZeitenSpeichernTimer();
        } else if (road == QLatin1String("drag the end")) {
            // the bottom edge of 01:00 to 01:30 down to 02:30
            const QRect r = Planner(*w)->ItemRect(itemAt(*w, spring, 1));
            // Row 5 is the entry's last quarter hour. Dragged to row 9, from 02:15 to 02:30, the
            // entry would end at 02:30, the time that does not exist.
            drag(*w, QPoint(r.center().x(), r.bottom() - 1), pos, 5, pos, 9);
            QVERIFY2(w->MovePending(), qPrintable(m_boxes->texts().join(u'\n')));
            w->TimerZeitenSpeichernTimer();
        } else if (road == QLatin1String("paste")) {
            QTest::mouseClick(Planner(*w)->viewport(), Qt::LeftButton, {}, Planner(*w)->ItemRect(itemAt(*w, spring, 8)).center());
            w->CopyToClipBoard();
            QTest::mouseClick(Planner(*w)->viewport(), Qt::LeftButton, {}, Planner(*w)->Layout().CellRect(pos, 10).center());
            w->PasteFromClipBoard();
        } else {
            // Rows 10 and 11, from 02:30 to 03:00. As in quickAbsence(), the pause comes from the
            // selection without a dialog.
            Planner(*w)->SetSelection({pos, 10, 12});
            w->CreateAbsenceItem(ztPause);
        }
        // Comparing the whole list also shows that there was just one message, without a second
        // from a layer below.
        QCOMPARE(m_boxes->texts(), QStringList{shown});
        for (const char* name : {"VarodanError", "DatabaseError", "Exception", "Im Feld"})
            QVERIFY2(!m_boxes->texts().first().contains(QLatin1String(name)), qPrintable(m_boxes->texts().first()));
        QCOMPARE(zeiten(), before);
        QCOMPARE(EntryRows(db(), QStringLiteral("SELECT COUNT(*) FROM Pausen")), QStringList{"0"});
    }

    // The employee choice: its controls, the short name typed, OK and Cancel.
    void employeeChoice()
    {
        // Shown with show() instead of being run modally, so the test can type and click directly
        // without a dialog handler.
        TDialogWahlMA dlg;
        dlg.SetKuerzel(QStringLiteral("AB"));
        dlg.SetHeadertext(QStringLiteral("Für welchen Mitarbeiter soll ein ganztägiger Urlaub eingetragen werden?"));
        dlg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        QCOMPARE(dlg.windowTitle(), QStringLiteral("Wahl Mitarbeiter"));
        // The accessible name is what a screen reader speaks, so none of these controls may be
        // without one.
        for (const char* name : {"EditMA", "PopFormBtnUser", "OKBtn", "CancelBtn"})
            QVERIFY2(!driver::Child<QWidget>(&dlg, name)->accessibleName().isEmpty(), name);
        grab(dlg, QStringLiteral("DialogWahlMA"));
        auto* edit = driver::Child<QLineEdit>(&dlg, "EditMA");
        edit->selectAll();
        QTest::keyClicks(edit, QStringLiteral("CD"));
        QTest::mouseClick(driver::Child<QPushButton>(&dlg, "OKBtn"), Qt::LeftButton);
        QCOMPARE(dlg.result(), int(mrOk));
        // The typed name has replaced the preset AB, and it is read after OK has closed the
        // dialog.
        QCOMPARE(dlg.Kuerzel(), QStringLiteral("CD"));
    }
};

// The class with Q_OBJECT is defined in this source file and not in a header, so its moc file has
// to be included here, after the class.
VARODAN_TEST_MAIN(TestKalenderMove)
#include "tst_KalenderMove.moc"
