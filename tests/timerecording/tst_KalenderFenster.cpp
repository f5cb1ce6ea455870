// The working-time calendar window under real keys and clicks: a selection and Enter open the
// entry dialog and save the entry, a double click edits it, Delete asks first, the period, view
// and unit change, and the main window's commands reach it by name.
#include "AllParams.h"
#include "CalendarOptionsTarget.h"
#include "ChildCommands.h"
#include "ConnectionGlobals.h"
#include "DialogRunnerGuard.h"
#include "DlgPlannerItemZeit.h"
#include "EntryFixture.h"
#include "Frame2Kalender.h"
#include "Global.h"
#include "KalenderControls.h"
#include "KalenderFenster.h"
#include "MessageBoxRecorder.h"
#include "MessageDlg.h"
#include "MyPlanner.h"
#include "PlannerItem.h"
#include "ProjektParam.h"
#include "ExtIniFile.h"
#include "FavWork.h"
#include "LogFile.h"
#include "FilterDefs.h"
#include "FilterDialog.h"
#include "Frame2Kalender.h"
#include "KalenderRules.h"
#include "PopupFormWahlMAMulti.h"
#include "PrjTree.h"
#include "PrjTreeItem.h"
#include "ProgramInfo.h"
#include "RecordingShellHost.h"
#include "UserOptions.h"
#include "VroChildForm.h"
#include "SchemaTables.h"
#include "Sprache.h"
#include "SqlDialect.h"
#include "SqlExec.h"
#include "TestDatabase.h"
#include "TestMain.h"
#include "TestSupport.h"
#include "WidgetDriver.h"

#include <QAction>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QFile>
#include <QMenu>
#include <QPushButton>
#include <QPointer>
#include <QLabel>
#include <QLineEdit>
#include <QSqlQuery>
#include <QTest>
#include <QToolButton>
#include <optional>

// One database, one message box recorder and the global objects serve the whole run, while init()
// renews what a test may rely on: the options, an empty Zeiten and Pausen, no stored settings, an
// empty box list. Other tables are not reset there, so a test that changes IniData, Kostenstellen,
// Projekte, Soll_Ist or a project's lock puts that back at its end. Each test opens its own
// window, and answers its modal dialogs by setting a runner before the key or click that opens
// one.
class TestKalenderFenster final : public QObject {
    Q_OBJECT
    TestDatabase m_fixture;
    // Engaged from initTestCase() to cleanupTestCase(). It answers every message box with its
    // answer field and keeps the texts, and since init() clears them, the counts in a test refer
    // to that test's boxes alone unless it clears them again midway.
    std::optional<MessageBoxRecorder> m_boxes;
    // the modal dialogs of a test; none answered outside one
    std::optional<DialogRunnerGuard> m_dialogs;
    QSqlDatabase db() const { return m_fixture.db(); }

    // Opens the window the way a request from outside would, under the name FrmKlnd. An empty
    // write filter is the default; rightsAndLockedProjects passes one to forbid saving. The caller
    // owns the window, and destroying it ends its part in the test.
    std::unique_ptr<TKalenderFenster> openWindow(const QString& writeFilter = {})
    {
        TWindowRequest request;
        request.name = QStringLiteral("FrmKlnd");
        request.right = 2;
        request.writeFilter = writeFilter;
        auto w = std::make_unique<TKalenderFenster>(request);
        w->resize(1000, 700);
        w->show();
        // QVERIFY returns from the enclosing function without a value when it fails, which does
        // not compile in a function returning a pointer. Inside the lambda it only leaves the
        // lambda: the test is marked as failed and the window is still returned.
        [&] { QVERIFY(QTest::qWaitForWindowExposed(w.get())); }();
        return w;
    }
    // Scrolls before it measures, so that the wanted row lies four rows below the top: row 32 puts
    // row 28 on top. The point is in viewport coordinates and holds only until the next scroll or
    // change of scale.
    QPoint cellCenter(TKalenderFenster& w, int pos, int row) const
    {
        Planner(w)->SetTopRow(row - 4);
        return Planner(w)->Layout().CellRect(pos, row).center();
    }
    // Gives -1 when the query yields no row, so a failed count cannot pass for an empty table in
    // the tests that expect 0.
    int zeitenCount() const
    {
        QSqlQuery q = ExecQuery(db(), QStringLiteral("SELECT COUNT(*) FROM Zeiten"));
        return q.next() ? q.value(0).toInt() : -1;
    }
    // Ordered by ID so that the list can be compared as a whole. A NULL text becomes an empty
    // string, which rightsAndLockedProjects relies on when it compares with a list of one
    // QString().
    QStringList kalenderTexts() const
    {
        QStringList texts;
        QSqlQuery q = ExecQuery(db(), QStringLiteral("SELECT BEZEICH FROM Zeiten ORDER BY ID"));
        while (q.next())
            texts << q.value(0).toString();
        return texts;
    }
    // An entry of AB saved as another workstation would: work on a project, or an absence.
    struct TKalFixtureEntry {
        // Hours are counted from midnight and may be fractions: 12.5 is 12:30, and a pauseStd of
        // 0.5 is half an hour. The tests fill this struct by position in braces, so the order of
        // the fields is part of its use.
        double fromHour = 8;
        double toHour = 9;
        TZeitTyp typ = ztArbeit;
        QString prjNr = QStringLiteral("4711");
        bool besLeist = false;
        double pauseStd = 0;
    };
    // Writes through TKalenderSave directly, past any window, so neither a write filter nor a
    // project lock checked by the window applies. A test that already has its window open calls
    // Reload() afterwards to see the entry. The result serves callers as the ID of the row in
    // Zeiten.
    int saveItem(const QDate& day, const TKalFixtureEntry& e)
    {
        TKalenderSave save(db());
        TItemData item;
        item.Typ = e.typ;
        // Work goes to Zeiten and every other kind to Pausen. The project number follows the same
        // split below: an absence is saved with an empty one, whatever the struct holds by
        // default.
        item.Source = e.typ == ztArbeit ? sZeiten : sPausen;
        item.Kuerzel = QStringLiteral("AB");
        item.PrjNr = e.typ == ztArbeit ? e.prjNr : QString();
        // Times are fractions of a day: 8 hours give 8 / 24 = 0.333, and 12.5 hours give 0.521.
        // The date is not part of the item and goes to Save() separately.
        item.StartTime = e.fromHour / 24.0;
        item.EndTime = e.toHour / 24.0;
        item.BesLeist = e.besLeist;
        item.PauseStd = e.pauseStd;
        return save.Save(item, day, 0);
    }
    // The casts are needed because turning an int variable into a double inside braces is a
    // narrowing conversion, which the compiler rejects. The kind, project and pause keep the
    // defaults of the struct.
    int saveEntry(const QDate& day, int fromHour, int toHour) { return saveItem(day, {double(fromHour), double(toHour)}); }

private Q_SLOTS:
    // The order matters. The settings directory is redirected first, so that files written later
    // land in the temporary one; the tables exist before rows go into them; and the parameter
    // lists are created before they are asked for the SQL of their own tables.
    void initTestCase()
    {
        SetSettingsDir(UseTemporaryConfigDir());
        SetProgramVariantFlags(EditionPellix);
        InitProductNames();
        SetSprachStrings(std::make_unique<TSprachStringsTxt>(QStringLiteral("ger")));
        VARODAN_CREATE_TEST_DB(m_fixture);
        // Only the tables named here exist in the test database, so a window feature that reads
        // another one needs it added. Each name must be known to the schema, because the result of
        // FindTableDef is dereferenced at once. One table may need several statements.
        for (const char* name : {"Projekte", "Teilleistungen", "Kostenstellen", "WochenStd", "IniData", "Pausen", "Zeiten",
                                 "ZeitSerien", "Soll_Ist", "ProjektParamDef", "ZeitParamDef", "Taetigkeiten", "Vorgaenge",
                                 "Favoriten", "ProjFav"})
            for (const QString& s : m_fixture.dialect().createTableStatements(*FindTableDef(QString::fromLatin1(name)), false))
                ExecSql(db(), s);
        // The holiday tests change this row with an UPDATE that has no WHERE clause. Without a row
        // to begin with, those updates would touch nothing and their holidays would never be
        // stored.
        ExecSql(db(), QStringLiteral("INSERT INTO IniData (Holidays) VALUES ('[T;Test]')"));
        SetAllParams(std::make_unique<TAllParams>(true));
        for (TProjektParamList* list : {AllParams()->ZeitParams(), AllParams()->ProjParams()})
            for (const QString& s : list->CreateSQL())
                ExecSql(db(), s);
        ExecSql(db(), QStringLiteral("INSERT INTO Projekte (PROJ_NR, PROJ_BESCH) VALUES ('4711', 'Bürobau')"));
        // The employee is known by two keys: the number M1 in NR and the short form AB in Kuerzel.
        // Entries are saved under AB, while the status line test addresses the same person as M1
        // in plain SQL.
        ExecQuery(db(), QStringLiteral("INSERT INTO Kostenstellen (NR, Kuerzel, BEZEICH, EintrDat) VALUES ('M1', 'AB', 'Berta Anders', :e)"),
                  {{QStringLiteral(":e"), QDateTime(QDate(2020, 1, 1), QTime(0, 0))}});
        // The target hours of the status line test rest on this week: 8 hours from Monday to
        // Thursday and 6 on Friday.
        AddEntryTestWeek(db(), QStringLiteral("M1"));
        // Matches the Kuerzel of the employee above, so a window without a stored choice opens on
        // AB as its single employee. The first test checks that before it does anything else.
        SetCurrentUserName(QStringLiteral("AB"));
        m_boxes.emplace(mrYes);
    }
    // The recorder goes first, then the global objects are released while the database, a member
    // of this object, still exists.
    void cleanupTestCase()
    {
        m_boxes.reset();
        SetAllParams(nullptr);
        SetSprachStrings(nullptr);
    }
    // A new TGlobal drops the colours and options set by the test before. The settings files must
    // be gone before a window opens, because storedSettingsAndEmployees shows that a window takes
    // its view, unit and employee choice from them. A runner given to m_dialogs stays in force
    // until the next Set() or until cleanup().
    void init()
    {
        SetGlobal(std::make_unique<TGlobal>());
        Global()->CalendarOptions.ShowStatusLine = cslSingle;
        ExecSql(db(), QStringLiteral("DELETE FROM Zeiten"));
        ExecSql(db(), QStringLiteral("DELETE FROM Pausen"));
        // each test starts from the stored settings' defaults
        QFile::remove(UserOptionsFileName());
        QFile::remove(RegistryFileName());
        m_boxes->clear();
        m_boxes->answer = mrYes;
        m_dialogs.emplace(TModalRunner());
    }
    void cleanup() { m_dialogs.reset(); }

    // 08:00 to 12:00 selected by a click and Shift+Down, Enter: the dialog gets the times and
    // its OK saves the entry, which the planner and the day's total show.
    void selectionAndEnterSaveAnEntry()
    {
        auto w = openWindow();
        w->SetKalenderAnsicht(2);
        // The planner column of the shown day. View 2 is the week of seven days starting on
        // Monday, so on a Wednesday this is 2. Computing it keeps the test independent of the
        // weekday it runs on.
        const int pos = int(w->FirstDay().daysTo(w->Day()));
        QCOMPARE(w->EinUser().einUser, QStringLiteral("AB"));
        QTest::mouseClick(Planner(*w)->viewport(), Qt::LeftButton, {}, cellCenter(*w, pos, 32));
        // A row is 15 minutes here, so row 32 is 32 * 15 = 480 minutes, or 08:00. The click
        // selects rows 32 to 33 with the end excluded, and 15 steps down move the end to 48, which
        // is 12:00.
        for (int i = 0; i < 15; ++i)
            QTest::keyClick(Planner(*w), Qt::Key_Down, Qt::ShiftModifier);
        QCOMPARE(Planner(*w)->Selection(), (TPlannerSelection{pos, 32, 48}));
        QDateTime shownStart, shownEnd;
        // The runner stands in for the user at the modal dialog: it notes the preset times, fills
        // in the input and returns 1 for OK or 2 for Cancel. It captures local variables by
        // reference, which is fine as long as the dialog opens within this test.
        m_dialogs->Set(RunnerOf<TDialogPlannerItemZeit>([&](TDialogPlannerItemZeit& dlg) {
            shownStart = dlg.StartDateTime();
            shownEnd = dlg.EndDateTime();
            dlg.SetPrjNr(QStringLiteral("4711"));
            dlg.SetTaetig(QStringLiteral("Planung"));
            return 1;
        }));
        // Taken before Enter, since the save changes the footer in place. Comparing both values
        // shows that the 4,00 hours come from this entry and were not there already.
        const QString footerBefore = Planner(*w)->FooterCaption(pos);
        QTest::keyClick(Planner(*w), Qt::Key_Return);
        QCOMPARE(shownStart, QDateTime(w->Day(), QTime(8, 0)));
        QCOMPARE(shownEnd, QDateTime(w->Day(), QTime(12, 0)));
        QVERIFY2(m_boxes->texts().isEmpty(), qPrintable(m_boxes->texts().join(QLatin1Char('\n'))));
        QCOMPARE(zeitenCount(), 1);
        QCOMPARE(Planner(*w)->ItemCount(), 1);
        // RowOf() leads from a planner item to the data row behind it. This checks the loaded
        // data, whereas StartMinute() below checks where the item is drawn, in minutes since
        // midnight.
        const TKalenderRow* row = w->RowOf(Planner(*w)->Item(0));
        QVERIFY(row);
        QCOMPARE(row->data.PrjNr, QStringLiteral("4711"));
        QCOMPARE(Planner(*w)->Item(0)->StartMinute(), 8 * 60);
        QVERIFY(footerBefore.startsWith(QStringLiteral("0,00 von")));
        QVERIFY2(Planner(*w)->FooterCaption(pos).startsWith(QStringLiteral("4,00 von")), qPrintable(Planner(*w)->FooterCaption(pos)));

        // the favourites were read for the dialog's pickers, once until they are stale
        TFavWorkPrj* favourites = w->FavoritenPrj();
        QVERIFY(favourites);

        // a double click on the entry shows it; Cancel changes nothing
        QString shownPrj;
        const TFavWorkPrj* givenFavourites = nullptr;
        // Compares addresses: the dialog must receive the very object the window holds, which
        // shows that the favourites were not read a second time for it. The comparison comes
        // before UnLoadPrjDataset() is called on the window.
        m_dialogs->Set(RunnerOf<TDialogPlannerItemZeit>([&](TDialogPlannerItemZeit& dlg) {
            shownPrj = dlg.PrjNr();
            givenFavourites = dlg.fwPrj;
            return 2;
        }));
        // Row 28 is 07:00, so the entry that begins at 08:00 lies in view from its first row. The
        // item's rectangle is asked for only after the scroll, because it depends on the top row.
        Planner(*w)->SetTopRow(28);
        QTest::mouseDClick(Planner(*w)->viewport(), Qt::LeftButton, {}, Planner(*w)->ItemRect(Planner(*w)->Item(0)).center());
        QCOMPARE(shownPrj, QStringLiteral("4711"));
        QCOMPARE(givenFavourites, favourites);
        QCOMPARE(zeitenCount(), 1);
        w->UnLoadPrjDataset();

        // an overlapping second entry is refused with 476
        m_dialogs->Set(RunnerOf<TDialogPlannerItemZeit>([&](TDialogPlannerItemZeit& dlg) {
            dlg.SetPrjNr(QStringLiteral("4711"));
            return 1;
        }));
        // Rows 40 to 44 are 10:00 to 11:00, inside the stored entry from 08:00 to 12:00. The key
        // is Key_Enter on the number pad this time, while the first entry used Key_Return, so both
        // keys are covered.
        Planner(*w)->SetSelection({pos, 40, 44});
        QTest::keyClick(Planner(*w), Qt::Key_Enter);
        QCOMPARE(m_boxes->texts().size(), 1);
        QVERIFY(m_boxes->texts().first().contains(QStringLiteral("überschneidet")));
        QCOMPARE(zeitenCount(), 1);
    }

    // The second column is the number of entries expected to remain, which the test compares with
    // the table as well as with the planner.
    void deleteAsksFirst_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<int>("left");
        QTest::newRow("no keeps it") << int(mrNo) << 1;
        QTest::newRow("yes deletes it") << int(mrYes) << 0;
    }
    // The entry is saved before the window opens, so the window loads it on its own and no reload
    // is needed. View 0 shows a single day, today.
    void deleteAsksFirst()
    {
        QFETCH(int, answer);
        QFETCH(int, left);
        saveEntry(QDate::currentDate(), 8, 10);
        auto w = openWindow();
        w->SetKalenderAnsicht(0);
        QCOMPARE(Planner(*w)->ItemCount(), 1);
        Planner(*w)->SetTopRow(28);
        QTest::mouseClick(Planner(*w)->viewport(), Qt::LeftButton, {}, Planner(*w)->ItemRect(Planner(*w)->Item(0)).center());
        // Delete acts on the selected item. If the click had missed the entry, the row where No is
        // answered could pass without the question ever being tested, so the selection is
        // confirmed first.
        QVERIFY(Planner(*w)->SelectedItem());
        m_boxes->answer = answer;
        QTest::keyClick(Planner(*w), Qt::Key_Delete);
        // Comparing the whole list also proves that no second box followed, such as a notice that
        // the delete had failed.
        QCOMPARE(m_boxes->texts(), QStringList{QStringLiteral("Soll der Eintrag wirklich gelöscht werden?")});
        QCOMPARE(zeitenCount(), left);
        QCOMPARE(Planner(*w)->ItemCount(), left);
    }

    // Another workstation changed the entry while its dialog was open: OK keeps the dialog and
    // the input and offers the stored version; taken, it is shown and the next OK saves over it.
    void changedMeanwhileKeepsTheDialog()
    {
        const int id = saveEntry(QDate::currentDate(), 8, 10);
        auto w = openWindow();
        w->SetKalenderAnsicht(0);
        QCOMPARE(Planner(*w)->ItemCount(), 1);
        QStringList steps;
        m_dialogs->Set(RunnerOf<TDialogPlannerItemZeit>([&](TDialogPlannerItemZeit& dlg) {
            // The runner takes the place of the modal loop, so the dialog is not on screen by
            // itself. It has to be shown for the button clicks, and isVisible() can then tell
            // whether OK closed it.
            dlg.show();
            // Changes the stored row after the dialog has taken its copy, which is what a second
            // workstation would do between opening and OK.
            ExecQuery(db(), QStringLiteral("UPDATE Zeiten SET BEZEICH = 'dort' WHERE ID = :id"), {{QStringLiteral(":id"), id}});
            dlg.SetTaetig(QStringLiteral("hier"));
            // The three OK clicks differ by the answer. No keeps the dialog and the typed text,
            // giving "1 hier"; Yes loads the stored version and stays open, giving "1 dort"; the
            // third finds nothing changed since then, saves and closes, giving "0 dort". The
            // leading digit is isVisible().
            m_boxes->answer = mrNo;
            QTest::mouseClick(driver::Child<QPushButton>(&dlg, "OKBtn"), Qt::LeftButton);
            steps << QStringLiteral("%1 %2").arg(dlg.isVisible()).arg(dlg.Taetig());
            m_boxes->answer = mrYes;
            QTest::mouseClick(driver::Child<QPushButton>(&dlg, "OKBtn"), Qt::LeftButton);
            steps << QStringLiteral("%1 %2").arg(dlg.isVisible()).arg(dlg.Taetig());
            dlg.SetBemerk(QStringLiteral("danach"));
            QTest::mouseClick(driver::Child<QPushButton>(&dlg, "OKBtn"), Qt::LeftButton);
            steps << QStringLiteral("%1 %2").arg(dlg.isVisible()).arg(dlg.Taetig());
            // The dialog's own result is passed on, since here a real click on OK has set it and
            // the runner need not invent one.
            return dlg.result();
        }));
        w->EditItem(Planner(*w)->Item(0));
        QCOMPARE(steps, (QStringList{"1 hier", "1 dort", "0 dort"}));
        // Two boxes for three clicks: the last OK asks nothing, because the dialog by then holds
        // the version that is stored.
        QCOMPARE(m_boxes->texts().size(), 2);
        QVERIFY2(m_boxes->texts().at(0).contains(QStringLiteral("in den Dialog geladen")), qPrintable(m_boxes->texts().at(0)));
        // the language file's "/n" shows as a line break
        QVERIFY2(m_boxes->texts().at(0).contains(QLatin1Char('\n')) && !m_boxes->texts().at(0).contains(QLatin1String("/n")),
                 qPrintable(m_boxes->texts().at(0)));
        // Both values are needed to prove the merge: the text comes from the other workstation's
        // version taken with Yes, the remark from what was typed after it.
        QCOMPARE(kalenderTexts(), QStringList{"dort"});
        QSqlQuery q = ExecQuery(db(), QStringLiteral("SELECT Bemerk FROM Zeiten"));
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toString(), QStringLiteral("danach"));

        // deleted meanwhile: said so, the input stays until Cancel
        m_boxes->clear();
        w->Reload();
        m_dialogs->Set(RunnerOf<TDialogPlannerItemZeit>([&](TDialogPlannerItemZeit& dlg) {
            dlg.show();
            ExecSql(db(), QStringLiteral("DELETE FROM Zeiten"));
            QTest::mouseClick(driver::Child<QPushButton>(&dlg, "OKBtn"), Qt::LeftButton);
            // Read before reject(), which hides the dialog and would make the answer false in any
            // case.
            const bool open = dlg.isVisible();
            dlg.reject();
            return open ? 2 : -1;
        }));
        w->EditItem(Planner(*w)->Item(0));
        QCOMPARE(m_boxes->texts().size(), 1);
        QVERIFY2(m_boxes->texts().first().contains(QStringLiteral("gelöscht")), qPrintable(m_boxes->texts().first()));
        QVERIFY2(m_boxes->texts().first().contains(QLatin1Char('\n')) && !m_boxes->texts().first().contains(QLatin1String("/n")),
                 qPrintable(m_boxes->texts().first()));
        QCOMPARE(zeitenCount(), 0);
        QCOMPARE(Planner(*w)->ItemCount(), 0);
    }

    // Deleting from a stale window: a row another workstation changed is kept, and said so.
    void deleteFromAStaleWindow()
    {
        const int id = saveEntry(QDate::currentDate(), 8, 10);
        auto w = openWindow();
        w->SetKalenderAnsicht(0);
        Planner(*w)->SelectItem(Planner(*w)->Item(0));
        // The window has already loaded the row and the item is already selected, so what it holds
        // is out of date from here on.
        ExecQuery(db(), QStringLiteral("UPDATE Zeiten SET Bemerk = 'dort' WHERE ID = :id"), {{QStringLiteral(":id"), id}});
        QTest::keyClick(Planner(*w), Qt::Key_Delete);
        QCOMPARE(zeitenCount(), 1);
        // The first box is the usual question, answered with Yes by init(). The second is the
        // notice that the row was kept, so its text is found at index 1.
        QCOMPARE(m_boxes->texts().size(), 2);
        QVERIFY2(m_boxes->texts().at(1).contains(QStringLiteral("nicht gelöscht")), qPrintable(m_boxes->texts().at(1)));
        QVERIFY2(m_boxes->texts().at(1).contains(QLatin1Char('\n')) && !m_boxes->texts().at(1).contains(QLatin1String("/n")),
                 qPrintable(m_boxes->texts().at(1)));
        // the window shows the stored row again, which now may go
        QCOMPARE(Planner(*w)->ItemCount(), 1);
        // The refused delete has refreshed the planner, so the item is fetched and selected anew
        // instead of relying on the selection made before it.
        Planner(*w)->SelectItem(Planner(*w)->Item(0));
        QTest::keyClick(Planner(*w), Qt::Key_Delete);
        QCOMPARE(zeitenCount(), 0);
    }

    // An entry from noon to eight the next morning: counted and drawn on both days.
    void entryOverMidnight()
    {
        auto w = openWindow();
        w->SetKalenderAnsicht(2);
        const QDate monday = w->FirstDay();
        m_dialogs->Set(RunnerOf<TDialogPlannerItemZeit>([&](TDialogPlannerItemZeit& dlg) {
            dlg.SetPrjNr(QStringLiteral("4711"));
            dlg.SetStartDateTime(QDateTime(monday, QTime(12, 0)));
            // The end carries the same date as the start and an earlier time, and is taken as the
            // next morning. That makes 20 hours in all: 12 on Monday up to midnight and 8 on
            // Tuesday.
            dlg.SetEndDateTime(QDateTime(monday, QTime(8, 0)));
            return 1;
        }));
        // Column 0 is Monday, and rows 48 to 52 are 12:00 to 13:00. The selection only presets the
        // dialog; the runner's times replace it. EditItem() with a null item then creates a new
        // entry instead of editing one.
        Planner(*w)->SetSelection({0, 48, 52});
        w->EditItem(nullptr);
        QVERIFY2(m_boxes->texts().isEmpty(), qPrintable(m_boxes->texts().join(QLatin1Char('\n'))));
        // The entry is stored as two rows, the second beginning at 00:00, so that each day can be
        // totalled from its own row. The planner accordingly holds two items, one in each column.
        QSqlQuery q = ExecQuery(db(), QStringLiteral("SELECT DATUM, ANZAHL FROM Zeiten ORDER BY DATUM"));
        QStringList rows;
        while (q.next())
            rows << SqlDialect::toDateTime(q.value(0)).toString(QStringLiteral("dd HH:mm")) + QLatin1Char(' ') + q.value(1).toString();
        QCOMPARE(rows, (QStringList{monday.toString(QStringLiteral("dd")) + QStringLiteral(" 12:00 12"),
                                    monday.addDays(1).toString(QStringLiteral("dd")) + QStringLiteral(" 00:00 8")}));
        QCOMPARE(Planner(*w)->ItemCount(), 2);
        QVERIFY2(Planner(*w)->FooterCaption(0).startsWith(QStringLiteral("12,00 von")), qPrintable(Planner(*w)->FooterCaption(0)));
        QVERIFY2(Planner(*w)->FooterCaption(1).startsWith(QStringLiteral("8,00 von")), qPrintable(Planner(*w)->FooterCaption(1)));
    }

    // Views, the period buttons and the time unit.
    void periodViewAndUnit()
    {
        const QDate today = QDate::currentDate();
        // Placed exactly one week back, so the current week is empty and one step to the previous
        // week brings the entry into view on the same weekday.
        saveEntry(today.addDays(-7), 9, 10);
        auto w = openWindow();
        QTest::mouseClick(driver::Child<QToolButton>(w, "tbbKaWoche"), Qt::LeftButton);
        QCOMPARE(Planner(*w)->Positions(), 7);
        QCOMPARE(w->FirstDay().dayOfWeek(), 1);
        QVERIFY(driver::Child<QLineEdit>(w, "EditDate")->text().startsWith(QStringLiteral("KW%1: ").arg(w->FirstDay().weekNumber())));
        QCOMPARE(Planner(*w)->ItemCount(), 0);
        QTest::mouseClick(Planner(*w)->PrevButton(), Qt::LeftButton);
        QCOMPARE(w->Day(), today.addDays(-7));
        QCOMPARE(Planner(*w)->ItemCount(), 1);
        // Changing the view keeps the chosen day, so the day view still shows the entry from a
        // week ago. The step of the period buttons follows the view: 7 days in the week view, 1
        // day here, which leads from today minus 7 to today minus 6.
        QTest::mouseClick(driver::Child<QToolButton>(w, "tbbKaTag"), Qt::LeftButton);
        QCOMPARE(Planner(*w)->Positions(), 1);
        QCOMPARE(Planner(*w)->ItemCount(), 1);
        QTest::mouseClick(Planner(*w)->NextButton(), Qt::LeftButton);
        QCOMPARE(w->Day(), today.addDays(-6));
        QCOMPARE(Planner(*w)->ItemCount(), 0);
        QTest::mouseClick(driver::Child<QToolButton>(w, "tbbKaArbWoche"), Qt::LeftButton);
        QCOMPARE(Planner(*w)->Positions(), 5);

        auto* unit = driver::Child<QComboBox>(w, "CBUnit");
        // The combo box takes the arrow key as a user would press it, so it gets the focus first.
        // One step down leads from the 15 minutes of a fresh window to 30, and both the window and
        // the planner must follow.
        unit->setFocus();
        QTest::keyClick(unit, Qt::Key_Down);
        QCOMPARE(unit->currentText(), QStringLiteral("30 min"));
        QCOMPARE(w->KalenderUnit(), 30);
        QCOMPARE(Planner(*w)->DisplayUnit(), 30);
        QVERIFY(driver::Child<QToolButton>(w, "tbbColor")->isEnabled());
    }

    // The cell menu creates absences; the entry menu edits and deletes.
    void popupMenus()
    {
        auto w = openWindow();
        w->SetKalenderAnsicht(0);
        const QPoint cell = cellCenter(*w, 0, 40);
        QTest::mouseClick(Planner(*w)->viewport(), Qt::LeftButton, {}, cell);
        QMenu* shown = nullptr;
        // Sends the context menu event to the viewport itself, with the local point and its global
        // counterpart, then waits until a popup is active. A failed wait leaves only this lambda
        // and keeps the former value of shown, which the comparison after the call then has to
        // catch.
        const auto openMenu = [&](const QPoint& at) {
            QContextMenuEvent event(QContextMenuEvent::Mouse, at, Planner(*w)->viewport()->mapToGlobal(at));
            QApplication::sendEvent(Planner(*w)->viewport(), &event);
            QTRY_VERIFY(QApplication::activePopupWidget());
            shown = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        };
        openMenu(cell);
        QCOMPARE(shown, driver::Child<QMenu>(w, "PopupMenuPlanner"));
        for (QAction* a : shown->actions())
            QVERIFY2(a->isSeparator() || a->isEnabled(), qPrintable(a->text()));
        // the dialog (several employees shown) opens preset with the kind
        m_dialogs->Set(RunnerOf<TDialogPlannerItemZeit>([&](TDialogPlannerItemZeit& dlg) { return dlg.Typ() == ztPause ? 1 : 0; }));
        // "&Pause erzeugen" by its accelerator
        QTest::keyClick(shown, Qt::Key_P);
        // Waits instead of comparing at once, because the menu action may run only after the key
        // press has returned. The runner answers OK only for a dialog preset to ztPause, so any
        // other kind would leave the planner empty and fail here.
        QTRY_COMPARE(Planner(*w)->ItemCount(), 1);
        const TKalenderRow* row = w->RowOf(Planner(*w)->Item(0));
        QVERIFY(row);
        QCOMPARE(row->data.Typ, ztPause);
        // Choosing the pause from the menu holds for that one entry; the kind for the next new
        // entry is work again.
        QCOMPARE(w->ztDefault, ztArbeit);

        // on the entry: "&Löschen" asks and deletes
        const QPoint onItem = Planner(*w)->ItemRect(Planner(*w)->Item(0)).center();
        // The right button is pressed and released on the entry before the menu event, as a real
        // click would do, so the planner knows which item the menu is meant for.
        QTest::mousePress(Planner(*w)->viewport(), Qt::RightButton, {}, onItem);
        QTest::mouseRelease(Planner(*w)->viewport(), Qt::RightButton, {}, onItem);
        openMenu(onItem);
        QCOMPARE(shown, driver::Child<QMenu>(w, "PopupMenuItem"));
        QTest::keyClick(shown, Qt::Key_L);
        QTRY_COMPARE(Planner(*w)->ItemCount(), 0);
        QCOMPARE(m_boxes->texts(), QStringList{QStringLiteral("Soll der Eintrag wirklich gelöscht werden?")});

        // the menu key opens the cell menu at the selection
        QContextMenuEvent key(QContextMenuEvent::Keyboard, QPoint(1, 1), Planner(*w)->mapToGlobal(QPoint(1, 1)));
        // Sent to the planner itself and not to its viewport, with a point in the corner that
        // names no particular cell. The expected menu is the cell menu, as no entry is left.
        QApplication::sendEvent(Planner(*w), &key);
        auto* cellMenu = driver::Child<QMenu>(w, "PopupMenuPlanner");
        QTRY_COMPARE(qobject_cast<QMenu*>(QApplication::activePopupWidget()), cellMenu);
        // Closes the popup so that none is still open when the window is destroyed.
        QTest::keyClick(cellMenu, Qt::Key_Escape);
    }

    // After a committed save: the refresh line, the hours overview, 1073 and the project link;
    // the log follows option CalLog. Nothing of it after a refused save.
    void messagesAndLogAfterSave()
    {
        RecordingShellHost host;
        // Set before the window opens and together with the removal of the old log file, so the
        // line counts below start from nothing.
        Global()->CalendarOptions.Log = true;
        QFile::remove(QDir(SettingsDir()).filePath(QStringLiteral("LogZeiten.txt")));
        auto w = openWindow();
        w->SetKalenderAnsicht(0);
        // Rows 32 to 40 are 08:00 to 10:00. These are the 2 hours that appear as 2.00 in the first
        // log line.
        Planner(*w)->SetSelection({0, 32, 40});
        m_dialogs->Set(RunnerOf<TDialogPlannerItemZeit>([](TDialogPlannerItemZeit& dlg) {
            dlg.SetPrjNr(QStringLiteral("4711"));
            dlg.SetPrjBez(QStringLiteral("Bürobau"));
            return 1;
        }));
        QTest::keyClick(Planner(*w), Qt::Key_Return);
        QCOMPARE(zeitenCount(), 1);
        const auto refresh = host.callsOf(ShellMsg::RefreshWindow);
        QCOMPARE(refresh.size(), 1);
        QVERIFY(refresh.first().wParam.toString().startsWith(QStringLiteral("REFRESH FrmKlnd,")));
        QCOMPARE(host.callsOf(ShellMsg::UnsentTimesChanged).size(), 1);
        const auto overview = host.callsOf(ShellMsg::ReloadDataWindow);
        QCOMPARE(overview.size(), 1);
        QCOMPARE(overview.first().wParam.toString(), QStringLiteral("FrmStd1"));
        const auto link = host.callsOf(ShellMsg::ProjectLinkChanged);
        QCOMPARE(link.size(), 1);
        QCOMPARE(link.first().wParam.toStringList(), (QStringList{"4711", "Bürobau"}));
        // The link message carries its sender as an object in lParam, so a receiver can tell which
        // window it came from.
        QCOMPARE(ParamObject(link.first().lParam), w.get());
        QVERIFY(w->Log());
        const QStringList lines = w->Log()->Lines();
        QCOMPARE(lines.size(), 2);
        QVERIFY2(lines.at(0).contains(QStringLiteral("Start ZeitenSpeichern ")) && lines.at(0).endsWith(QStringLiteral(" 2.00 4711 AB")),
                 qPrintable(lines.at(0)));
        QVERIFY(lines.at(1).endsWith(QStringLiteral("Ende ZeitenSpeichern")));

        // an overlap is refused: logged, no messages
        host.clear();
        // The selection and the runner are still those of the first save, so Enter asks for the
        // same two hours again and meets the stored entry. The log grows from 2 lines to 4:
        // another start line and, in place of the end line, the error.
        QTest::keyClick(Planner(*w), Qt::Key_Return);
        QCOMPARE(zeitenCount(), 1);
        QCOMPARE(host.calls().size(), 0);
        QCOMPARE(w->Log()->Lines().size(), 4);
        QVERIFY(w->Log()->Lines().at(3).contains(QStringLiteral("VarodanError: ")));

        // the delete sends the refresh line and 1073 again
        Planner(*w)->SelectItem(Planner(*w)->Item(0));
        QTest::keyClick(Planner(*w), Qt::Key_Delete);
        QCOMPARE(zeitenCount(), 0);
        // The host was last cleared before the refused save. A count of 1 therefore belongs to the
        // delete alone and confirms once more that the refusal sent nothing.
        QCOMPARE(host.callsOf(ShellMsg::RefreshWindow).size(), 1);
        QCOMPARE(host.callsOf(ShellMsg::UnsentTimesChanged).size(), 1);
        QVERIFY(w->Log()->Lines().last().endsWith(QStringLiteral("Ende Zeit löschen")));
    }

    // Write filter and locked projects: a refused save writes nothing (2278), a refused delete
    // keeps the entry (5328, 2601).
    void rightsAndLockedProjects_data()
    {
        // Each row pairs one way of being refused with the numbers of the texts expected on save
        // and on delete. The plain literals in the first column are stored as QString, which is
        // the type QFETCH asks for.
        QTest::addColumn<QString>("writeFilter");
        QTest::addColumn<bool>("locked");
        QTest::addColumn<int>("saveText");    // 0: saved
        QTest::addColumn<int>("deleteText");  // 0: asked and deleted
        QTest::newRow("allowed") << "(KUERZEL='AB')" << false << 0 << 0;
        QTest::newRow("other employee") << "(KUERZEL='CD')" << false << 2278 << 5328;
        QTest::newRow("locked project") << QString() << true << 2601 << 2601;
    }
    void rightsAndLockedProjects()
    {
        QFETCH(QString, writeFilter);
        QFETCH(bool, locked);
        QFETCH(int, saveText);
        QFETCH(int, deleteText);
        // Only the first 20 characters of the language text are kept for the comparison, so later
        // parts of the message may differ. For 0 no text is loaded and the result is empty.
        const QString text = [](int n) { return n ? SprachStrings()->LoadStr(n).left(20) : QString(); }(saveText);
        auto w = openWindow(writeFilter);
        // The lock is a flag on the project in the global tree, not in the database. The tree
        // outlives this window, so the flag is taken back at the end of the test; otherwise the
        // following tests would find 4711 locked.
        if (locked && GetPrjTree()) {
            TPrjTreeItem* p = GetPrjTree()->FindPrjByNr(QStringLiteral("4711"));
            QVERIFY(p);
            p->Locked = true;
        }
        w->SetKalenderAnsicht(0);
        Planner(*w)->SetSelection({0, 32, 40});
        m_dialogs->Set(RunnerOf<TDialogPlannerItemZeit>([](TDialogPlannerItemZeit& dlg) {
            dlg.SetPrjNr(QStringLiteral("4711"));
            return 1;
        }));
        // An entry for a locked project cannot be created through the window, so saveEntry()
        // writes it directly and the window reloads. The dialog must then open read-only, and even
        // an OK after a changed text must leave the stored text empty.
        if (locked) {
            // a locked project's entry opens read-only and keeps what it holds
            saveEntry(QDate::currentDate(), 8, 10);
            w->Reload();
            QCOMPARE(Planner(*w)->ItemCount(), 1);
            bool readOnly = false;
            m_dialogs->Set(RunnerOf<TDialogPlannerItemZeit>([&](TDialogPlannerItemZeit& dlg) {
                readOnly = dlg.ReadOnly();
                dlg.SetTaetig(QStringLiteral("geändert"));
                return 1;
            }));
            w->EditItem(Planner(*w)->Item(0));
            QVERIFY(readOnly);
            QCOMPARE(kalenderTexts(), QStringList{QString()});
        } else {
            QTest::keyClick(Planner(*w), Qt::Key_Return);
        }
        // Traced for the three rows: allowed gives 1, the entry just saved; other employee gives
        // 0, as the save was refused; locked project gives 1, the entry written directly before
        // the refused edit.
        QCOMPARE(zeitenCount(), saveText && !locked ? 0 : 1);
        if (saveText) {
            QCOMPARE(m_boxes->texts().size(), 1);
            // Either form is accepted: the beginning of the expected language text, or a message
            // that names the project 4711.
            QVERIFY2(m_boxes->texts().first().startsWith(text) || m_boxes->texts().first().contains(QStringLiteral("4711")),
                     qPrintable(m_boxes->texts().first()));
        } else {
            QCOMPARE(m_boxes->texts(), QStringList());
        }
        // Applies to the refused employee only. The delete below needs an entry to act on, so one
        // is written past the write filter and loaded.
        if (zeitenCount() == 0) {
            saveEntry(QDate::currentDate(), 8, 10);
            w->Reload();
        }
        m_boxes->clear();
        Planner(*w)->SelectItem(Planner(*w)->Item(0));
        QTest::keyClick(Planner(*w), Qt::Key_Delete);
        QCOMPARE(zeitenCount(), deleteText ? 1 : 0);
        // One box in each case: the question when the delete is allowed, or the refusal in its
        // place. The check below makes sure that a refusal comes without the question being asked
        // first.
        QCOMPARE(m_boxes->texts().size(), 1);
        if (deleteText)
            QVERIFY2(m_boxes->texts().first() != QStringLiteral("Soll der Eintrag wirklich gelöscht werden?"), qPrintable(m_boxes->texts().first()));
        if (locked)
            GetPrjTree()->FindPrjByNr(QStringLiteral("4711"))->Locked = false;
    }

    // View, unit, own entries and the employee choice are stored for the next window; the
    // choice of two employees shows no totals.
    void storedSettingsAndEmployees()
    {
        {
            // The inner block closes and destroys the first window before the second one opens, so
            // the second can know the settings only from where the first stored them.
            auto w = openWindow();
            QTest::mouseClick(driver::Child<QToolButton>(w, "tbbKaTag"), Qt::LeftButton);
            // Index 3 is the entry "30 min", which the second window has to show again both as
            // text and as KalenderUnit().
            driver::Child<QComboBox>(w, "CBUnit")->setCurrentIndex(3);
            QTest::mouseClick(driver::Child<QToolButton>(w, "tbbZoom"), Qt::LeftButton);
            QTest::mouseClick(driver::Child<QToolButton>(w, "tbbToolPanel"), Qt::LeftButton);
            QVERIFY(driver::Child<TFrame2Kalender>(w, "Frame2Kalender")->isHidden());
            // The choice is passed as a bracketed list of quoted short names. With two names the
            // window has no single employee, and the weekly total becomes a dash.
            w->TakeEmployeeChoice(QStringLiteral("('AB','CD')"), false);
            QVERIFY(!w->EinUser().nurEinUser);
            QCOMPARE(driver::Child<QLabel>(w, "lbWochenStd")->text(), QStringLiteral("-"));
            // the employee picker opens at its button
            QTest::mouseClick(driver::Child<QToolButton>(w, "tbbMa1"), Qt::LeftButton);
            QTRY_VERIFY(qobject_cast<TPopupFormWahlMAMulti*>(QApplication::activePopupWidget()));
            // A QPointer turns null when its widget is deleted. The picker may be hidden or
            // deleted by Escape, and the wait below accepts both without touching a dead object.
            QPointer<QWidget> picker = QApplication::activePopupWidget();
            QTest::keyClick(picker, Qt::Key_Escape);
            QTRY_VERIFY(!picker || !picker->isVisible());
            QVERIFY(!w->EinUser().nurEinUser);
            w->close();
        }
        auto w = openWindow();
        QCOMPARE(w->KalenderAnsicht(), 0);
        QCOMPARE(w->KalenderUnit(), 30);
        QCOMPARE(driver::Child<QComboBox>(w, "CBUnit")->currentText(), QStringLiteral("30 min"));
        QVERIFY(!driver::Child<QToolButton>(w, "tbbZoom")->isChecked());
        QVERIFY(!driver::Child<QToolButton>(w, "tbbToolPanel")->isChecked());
        QVERIFY(driver::Child<TFrame2Kalender>(w, "Frame2Kalender")->isHidden());
        QVERIFY(!w->EinUser().nurEinUser);
        // Back to one employee, the window has a single user again and the label of the totals
        // names that person.
        w->TakeEmployeeChoice(QStringLiteral("('AB')"), false);
        QCOMPARE(w->EinUser().einUser, QStringLiteral("AB"));
        QCOMPARE(driver::Child<QLabel>(w, "lbGesamtStd")->text(), QStringLiteral("Gesamtstunden von AB"));
    }

    // "Optionen" asks the main window for the calendar page of the options; after OK the
    // display follows the changed options.
    void optionsButton()
    {
        RecordingShellHost host;
        host.setResult(ShellMsg::ShowOptions, mrOk);
        // The handler plays the options dialog: it changes a colour while the call is running and
        // then reports OK. The window must therefore read the colours again after the call
        // returns. Colour values hold red in the lowest byte, so 0x0000FF is red and 0xFF0000
        // blue.
        host.setHandler([](const RecordingShellHost::Call& call) -> qint64 {
            if (call.msg == ShellMsg::ShowOptions)
                Global()->Colors.clKalAusserhalb = 0x0000FF;  // red
            return call.msg == ShellMsg::ShowOptions ? mrOk : 0;
        });
        auto w = openWindow();
        QTest::mouseClick(driver::Child<QToolButton>(w, "btnAnsicht"), Qt::LeftButton);
        const auto calls = host.callsOf(ShellMsg::ShowOptions);
        QCOMPARE(calls.size(), 1);
        QCOMPARE(calls.first().wParam.toInt(), 14);
        QCOMPARE(calls.first().lParam.toInt(), 1);
        QCOMPARE(Planner(*w)->InactiveColor, QColor(Qt::red));
    }

    // Saturday and Sunday are painted in the weekend colour; working days keep the planner's.
    void weekendBackground()
    {
        Global()->Colors.clKalWeekend = 0x00FFFF;  // yellow
        auto w = openWindow();
        w->SetKalenderAnsicht(2);
        // Moves the selection to the first row of Monday, so its highlight does not cover a cell
        // whose colour is sampled.
        Planner(*w)->SetSelection({0, 0, 1});
        const QImage image = Planner(*w)->viewport()->grab().toImage();
        // Samples the centre of a cell two rows below the top row, which is in view at any scroll
        // position. Columns 5 and 6 are Saturday and Sunday, and column 2 is Wednesday.
        const auto at = [&](int pos) { return image.pixelColor(Planner(*w)->Layout().CellRect(pos, Planner(*w)->TopRow() + 2).center()); };
        QCOMPARE(at(5), QColor(Qt::yellow));
        QCOMPARE(at(6), QColor(Qt::yellow));
        QVERIFY(at(2) != QColor(Qt::yellow));
    }

    // Without project colours a work entry's pause is a band in the pause colour in the middle
    // of the entry.
    void pauseBand()
    {
        Global()->Colors.UsePrjColors = false;
        Global()->Colors.clKalPausen = 0xFF0000;  // blue
        // From 08:00 to 12:30 with half an hour of pause. The middle of the entry is 10:15, so the
        // band reaches from 10:00 to 10:30. The samples at 09:15 and 11:15 lie an hour to either
        // side and must keep the entry's own colour.
        saveItem(QDate::currentDate(), {8, 12.5, ztArbeit, QStringLiteral("4711"), false, 0.5});
        auto w = openWindow();
        w->SetKalenderAnsicht(0);
        driver::Child<QToolButton>(w, "tbbZoom")->setChecked(false);
        Planner(*w)->SetTopRow(7 * 4);
        QCOMPARE(Planner(*w)->ItemCount(), 1);
        const QImage image = Planner(*w)->viewport()->grab().toImage();
        // With this variable set, the picture is also written to the file it names, for looking at
        // by eye. The checks do not depend on it.
        if (qEnvironmentVariableIsSet("VARODAN_KAL_SHOT"))
            image.save(qEnvironmentVariable("VARODAN_KAL_SHOT"));
        const QRect r = Planner(*w)->ItemRect(Planner(*w)->Item(0));
        // Pixels per minute, from the height of a row and the minutes it stands for. With rows of
        // 20 pixels for 15 minutes this would be 1.33, and 10:15 would lie 135 minutes or 180
        // pixels below the top of the entry.
        const double perMin = double(Planner(*w)->DisplayScale()) / Planner(*w)->DisplayUnit();
        const auto yOf = [&](int minutes) { return r.top() + int((minutes - 8 * 60) * perMin); };
        QCOMPARE(image.pixelColor(r.center().x(), yOf(10 * 60 + 15)), QColor(Qt::blue));
        QVERIFY(image.pixelColor(r.center().x(), yOf(9 * 60 + 15)) != QColor(Qt::blue));
        QVERIFY(image.pixelColor(r.center().x(), yOf(11 * 60 + 15)) != QColor(Qt::blue));
    }

    // A holiday of the shown region names its day in a second header line and paints it in
    // the holiday colour; a week without one has a header of one line.
    void holidaysInTheHeader()
    {
        ExecQuery(db(), QStringLiteral("UPDATE IniData SET Holidays = :h"),
                {{QStringLiteral(":h"), QStringLiteral("[T;Test]\nH010=F0805;Testfeiertag\n\nR01=T-X;Testregion;10\n")}});
        Global()->ShowKalHoliday = 2;
        Global()->ShowKalHolidayRegion = QStringLiteral("T-X");
        Global()->Colors.clKalHoliday = 0x00FFFF;  // yellow
        auto w = openWindow();
        w->SetKalenderAnsicht(2);
        // 8 May 2024 is a Wednesday, hence column 2 in the checks. The holiday text gives the date
        // as day and month, 0805.
        w->SetDay(QDate(2024, 5, 8));
        QCOMPARE(w->Kern().ShownHoliday(2), QStringLiteral("Testfeiertag"));
        QVERIFY2(Planner(*w)->HeaderCaption(2).endsWith(QStringLiteral("\nTestfeiertag")), qPrintable(Planner(*w)->HeaderCaption(2)));
        // The height is 16 pixels for each header line at 96 dpi and grows with the screen: two
        // lines make 32 there and 48 at 144 dpi. After the step to the next week only one line is
        // left.
        QCOMPARE(Planner(*w)->HeaderHeight(), 32 * w->logicalDpiY() / 96);
        Planner(*w)->SetSelection({0, 0, 1});
        const QImage image = Planner(*w)->viewport()->grab().toImage();
        QCOMPARE(image.pixelColor(Planner(*w)->Layout().CellRect(2, Planner(*w)->TopRow() + 2).center()), QColor(Qt::yellow));
        QTest::mouseClick(Planner(*w)->NextButton(), Qt::LeftButton);
        QCOMPARE(w->Kern().ShownHoliday(2), QString());
        QCOMPARE(Planner(*w)->HeaderHeight(), 16 * w->logicalDpiY() / 96);
        // Puts back the text from initTestCase(), because init() does not touch IniData and later
        // tests expect no holidays.
        ExecSql(db(), QStringLiteral("UPDATE IniData SET Holidays = '[T;Test]'"));
    }

    // The footers, the week and the month count a public holiday of the employee's region as
    // the time sheet, the hours overview and the account do (0 hours owed), whether or not the
    // month's Soll_Ist row exists; the month total takes the last day of the month to its last
    // minute; a screen reader gets every figure with its label.
    void targetHoursAndTotalsInTheStatusLine()
    {
        ExecQuery(db(), QStringLiteral("UPDATE IniData SET Holidays = :h"),
                  {{QStringLiteral(":h"), QStringLiteral("[T;Test]\nH010=F2512;Weihnachten\n\nR01=T-X;Testregion;10\n")}});
        // The totals depend on the region of the employee, whereas the holiday header test above
        // sets a region in the global options.
        ExecSql(db(), QStringLiteral("UPDATE Kostenstellen SET Region = 'T-X' WHERE NR = 'M1'"));
        ExecSql(db(), QStringLiteral("DELETE FROM Soll_Ist"));
        saveEntry(QDate(2026, 12, 24), 8, 12);
        saveEntry(QDate(2026, 12, 31), 8, 10);
        // Written in plain SQL to get a row at 23:59 on the last day. A month total that stopped
        // earlier would miss it. The sum is 4 hours on the 24th, 2 on the 31st and this half hour:
        // 6,50.
        ExecQuery(db(), QStringLiteral("INSERT INTO Zeiten (NR, PROJ_NR, DATUM, ANZAHL) VALUES ('M1', '4711', :d, 0.5)"),
                  {{QStringLiteral(":d"), QDateTime(QDate(2026, 12, 31), QTime(23, 59))}});
        // December 2026: 19 days Monday to Thursday at 8 hours, 4 Fridays at 6, one of them
        // Christmas Day
        const QString month = QStringLiteral("6,50 von 170,00");
        // The pass with the row has to come first: it uses what the two saves above created, and
        // the second pass deletes it. The row count is checked before the window opens, so each
        // pass is known to start from the state it is named for.
        for (const bool withRow : {true, false}) {
            if (!withRow)
                ExecSql(db(), QStringLiteral("DELETE FROM Soll_Ist"));
            // the saves posted the month, which made its row
            QSqlQuery rows = ExecQuery(db(), QStringLiteral("SELECT COUNT(*) FROM Soll_Ist WHERE Monat = '202612'"));
            QVERIFY(rows.next());
            QCOMPARE(rows.value(0).toInt() > 0, withRow);
            auto w = openWindow();
            w->SetKalenderAnsicht(2);
            w->SetDay(QDate(2026, 12, 25));
            // 25 December 2026 is a Friday and the week starts on the 21st, so this is column 4.
            // The column before it holds the 4 hours of the 24th.
            const int friday = int(w->FirstDay().daysTo(QDate(2026, 12, 25)));
            QCOMPARE(Planner(*w)->FooterCaption(friday), QStringLiteral("0,00 von 0,00"));
            QCOMPARE(Planner(*w)->FooterCaption(friday - 1), QStringLiteral("4,00 von 8,00"));
            auto* week = driver::Child<QLabel>(w, "lbWochenStd");
            auto* monat = driver::Child<QLabel>(w, "lbMonatStd");
            // Four days at 8 hours make 32, and Friday owes none. The entries of the 31st fall
            // into the next week and are not counted here.
            QCOMPARE(week->text(), QStringLiteral("4,00 von 32,00"));
            QCOMPARE(monat->text(), month);
            QCOMPARE(week->accessibleName(), QStringLiteral("diese Woche: 4,00 von 32,00"));
            QVERIFY2(monat->accessibleName().endsWith(QStringLiteral(": ") + month), qPrintable(monat->accessibleName()));
            QVERIFY(monat->accessibleName().startsWith(driver::Child<QLabel>(w, "lbMonatStdTxt")->text()));
        }
        ExecSql(db(), QStringLiteral("UPDATE IniData SET Holidays = '[T;Test]'"));
        ExecSql(db(), QStringLiteral("UPDATE Kostenstellen SET Region = NULL WHERE NR = 'M1'"));
        ExecSql(db(), QStringLiteral("DELETE FROM Soll_Ist"));
    }

    // The extended filter limits the work entries and leaves the absences; deleting it shows
    // all again.
    void extendedFilter()
    {
        // A second project, so that the filter has work entries to tell apart. It is deleted at
        // the end, since init() leaves Projekte alone.
        ExecSql(db(), QStringLiteral("INSERT INTO Projekte (PROJ_NR, PROJ_BESCH) VALUES ('4712', 'Brücke')"));
        const QDate today = QDate::currentDate();
        saveEntry(today, 8, 9);
        saveItem(today, {10, 11, ztArbeit, QStringLiteral("4712")});
        saveItem(today, {12, 13, ztPause});
        auto w = openWindow();
        w->SetKalenderAnsicht(0);
        QCOMPARE(Planner(*w)->ItemCount(), 3);
        QCOMPARE(w->GetFilterFieldsCount(), 8);
        std::unique_ptr<TFilterDialog> dialog(w->CreateFilterDialog());
        QVERIFY(qobject_cast<TNKFilterDialog*>(dialog.get()) && qobject_cast<TNKFilterDialog*>(dialog.get())->KalenderToday);
        // The window hands over a new object with each of these calls and the caller has to delete
        // it, hence the unique_ptr here and for the dialog above.
        std::unique_ptr<TFilterField> field(w->GetFilterField(3));
        QCOMPARE(field->TableName + QLatin1Char('.') + field->FieldName, QStringLiteral("Zeiten.PROJ_NR"));
        // The value travels as a bind under the name used in the text, so both have to be set
        // together before ApplyFilter() makes them count.
        w->FilterSql.Text = QStringLiteral("Zeiten.PROJ_NR = :flt0");
        w->FilterSql.Binds = {{QStringLiteral(":flt0"), QStringLiteral("4712")}};
        w->ApplyFilter();
        QStringList shown;
        for (int i = 0; i < Planner(*w)->ItemCount(); ++i)
            shown << ItemTitle(w->RowOf(Planner(*w)->Item(i))->data.Typ, w->RowOf(Planner(*w)->Item(i))->data.PrjNr);
        // Sorted because the order of the planner's items is not what is being tested. The entry
        // for 4711 is gone, while the pause stays although it has no project number.
        shown.sort();
        QCOMPARE(shown, (QStringList{"4712", "Pause"}));
        w->DeleteFilter();
        QCOMPARE(Planner(*w)->ItemCount(), 3);

        // a filter the engine refuses is shown and released through the main window's button
        RecordingShellHost host;
        // Zeiten has no such column, so the database refuses the query.
        w->FilterSql.Text = QStringLiteral("Zeiten.KeineSpalte = 1");
        w->FilterSql.Binds.clear();
        m_boxes->clear();
        w->ApplyFilter();
        QCOMPARE(m_boxes->texts().size(), 1);
        const auto state = host.callsOf(ShellMsg::CommandState);
        QCOMPARE(state.size(), 1);
        // The button state is posted and not sent, so the main window handles it after the current
        // call is over. The 0 in lParam goes with the filter being released.
        QVERIFY(state.first().posted);
        QCOMPARE(state.first().wParam.toInt(), int(cskFilterButton));
        QCOMPARE(state.first().lParam.toInt(), 0);
        // A further reload must not bring up a second box. This and the three entries shown prove
        // that the window has dropped the refused filter and does not try it again.
        w->Reload();
        QCOMPARE(m_boxes->texts().size(), 1);
        QCOMPARE(Planner(*w)->ItemCount(), 3);
        ExecSql(db(), QStringLiteral("DELETE FROM Projekte WHERE PROJ_NR = '4712'"));
    }

    // The quick filter limits the calendar only while it applies to it; a condition on the
    // special service leaves the absences shown.
    void quickFilter()
    {
        const QDate today = QDate::currentDate();
        saveItem(today, {8, 9, ztArbeit, QStringLiteral("4711"), true});
        saveItem(today, {10, 11});
        saveItem(today, {12, 13, ztPause});
        auto w = openWindow();
        w->SetKalenderAnsicht(0);
        QCOMPARE(Planner(*w)->ItemCount(), 3);
        // Two conditions that apply together: the special service is Ja, and the short name is
        // given in small letters although AB is stored, so the comparison has to ignore case.
        TFilterBarCell besLeist;
        besLeist.FieldName = QStringLiteral("BesLeist");
        besLeist.Typ = QLatin1Char('B');
        besLeist.Text = QStringLiteral("Ja");
        TFilterBarCell kuerzel;
        kuerzel.FieldName = QStringLiteral("Kuerzel");
        kuerzel.Typ = QLatin1Char('S');
        kuerzel.Text = QStringLiteral("ab");
        w->SetSchnellFilter({besLeist, kuerzel});
        // Setting the filter alone changes nothing. Only SetFilterAuchKalender(true) makes the
        // calendar follow it, and the label lbGefiltert shows whether that is so.
        QCOMPARE(Planner(*w)->ItemCount(), 3);
        QVERIFY(driver::Child<QLabel>(w, "lbGefiltert")->isHidden());
        w->SetFilterAuchKalender(true);
        QCOMPARE(Planner(*w)->ItemCount(), 2);
        QVERIFY(!driver::Child<QLabel>(w, "lbGefiltert")->isHidden());
        QList<int> starts;
        for (int i = 0; i < Planner(*w)->ItemCount(); ++i)
            starts << Planner(*w)->Item(i)->StartMinute() / 60;
        std::sort(starts.begin(), starts.end());
        // The work entry at 8 has the special service, and the one at 10 has not and drops out.
        // The pause at 12 stays, although an absence has no such mark.
        QCOMPARE(starts, (QList<int>{8, 12}));
        w->SetFilterAuchKalender(false);
        QCOMPARE(Planner(*w)->ItemCount(), 3);
    }

    // The main window reaches the calendar through the child windows' typed commands.
    void typedCommands()
    {
        auto w = openWindow();
        // The commands are called through the base class, as the main window holds its child
        // windows, so the test covers the virtual path and not the calendar's own methods.
        TvroChildForm& child = *w;
        QVERIFY(child.RunCommand(TChildCommand::Append));
        QCOMPARE(m_boxes->texts().size(), 1);
        // Append left a message and no entry: after the reload the planner holds just the one
        // saved here.
        saveEntry(QDate::currentDate(), 14, 15);
        QVERIFY(child.RunCommand(TChildCommand::Reload));
        QCOMPARE(Planner(*w)->ItemCount(), 1);
        Planner(*w)->SelectItem(Planner(*w)->Item(0));
        m_boxes->clear();
        QVERIFY(child.RunCommand(TChildCommand::Delete));
        QCOMPARE(m_boxes->texts().size(), 1);
        QCOMPARE(zeitenCount(), 0);
        TCalendarOptionsTarget& target = *w;
        target.ProjectLinkChanged(nullptr, QStringLiteral("4711"), QStringLiteral("Bürobau"));
        target.ShowKalenderCheckPausen(0);
        // no command is reachable by its name any more
        for (const char* method : {"Append()", "Post()", "Delete()", "Delete(bool)", "Reload(QString)", "PasteFromClipBoard()"})
            QVERIFY2(w->metaObject()->indexOfMethod(method) < 0, method);
        // Registers the window under its name, the same one openWindow() puts into its request.
        // The entry is taken out again afterwards, so that the registry does not keep it beyond
        // this test.
        RegisterTimeRecordingWindows();
        QVERIFY(HasWindowFactory(QStringLiteral("FrmKlnd")));
        UnregisterWindowFactory(QStringLiteral("FrmKlnd"));
    }
};

// Provides main() for the test class. The moc file has to be included after the class, because a
// Q_OBJECT class defined in a source file gets its meta object code from there and that code needs
// the full definition.
VARODAN_TEST_MAIN(TestKalenderFenster)
#include "tst_KalenderFenster.moc"
