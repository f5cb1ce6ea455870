// The main window's commands under QTest on the offscreen platform, with fake windows and
// dialogs in the dispatcher's tables: states by registration, the task panel, the kept layout
// across two starts, views on files, the views manager and the about box.
#include "CommandStates.h"
#include "DatabaseErrorBox.h"
#include "DialogNeuName.h"
#include "DialogPassword.h"
#include "DialogRunnerGuard.h"
#include "FirstEmployeeWizard.h"
#include "DlgAnsicht.h"
#include "DlgInfo.h"
#include "DriverError.h"
#include "ExtIniFile.h"
#include "FrameAufgaben.h"
#include "IniFile.h"
#include "MainForm.h"
#include "MessageBoxRecorder.h"
#include "MessageDialog.h"
#include "MyComboBox.h"
#include "PellixRun.h"
#include "ProgramInfo.h"
#include "RecordingChildForm.h"
#include "ShellMsg.h"
#include "Sprache.h"
#include "TestMain.h"
#include "TestSupport.h"
#include "UrlOpener.h"
#include "ViewsWork.h"
#include "VroChildForm.h"
#include "WidgetDriver.h"
#include "WindowDispatcher.h"
#include "WindowList.h"
#include "WidgetDriver.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QDir>
#include <QDockWidget>
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScopeGuard>
#include <QSet>
#include <QStatusBar>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QTreeView>

#include <memory>
#include <optional>

namespace {

// Logs in as the first employee, or with the password on later starts.
void loginResponder(TDialogPassword& d)
{
    // The wizard responder is set before the click on OK, so it is ready when that click leads on
    // to the wizard. Both branches type the same password, because the config folder from
    // initTestCase serves the whole test program and the later runs must log in as the employee
    // the first run made.
    if (d.mode() == TDialogPassword::Mode::FirstEmployee) {
        SetNeuMaResponder(FinishFirstEmployeeWizard);
        QTest::keyClicks(d.EditMa(), QStringLiteral("AM"));
        QTest::keyClicks(d.EditName(), QStringLiteral("Anna Muster"));
        QTest::keyClicks(d.EditRepeat(), QStringLiteral("Sommer-2024"));
    }
    QTest::keyClicks(d.EditPassword(), QStringLiteral("Sommer-2024"));
    QTest::mouseClick(d.OkButton(), Qt::LeftButton);
}

// Two names are in play: the dispatcher finds the factory under the first, while openForms() and
// the sections of a view file show the second. A test therefore opens "FrmKlnd" and then expects
// "KalenderFenster".
void registerFakeWindow(const QString& name, const QString& formName)
{
    // The form name is captured by value, since the factory stays in the dispatcher's table long
    // after this call has returned.
    RegisterWindowFactory(name, [formName](const TWindowRequest& r) {
        auto* w = new TvroChildForm(r.name, r.right, r.readFilter, r.writeFilter, r.iniFileName);
        w->setObjectName(formName);
        w->setWindowTitle(formName);
        return w;
    });
}

// Object names of the open windows, sorted so that a test can compare them whatever order the
// windows were opened in. Entries whose form is already gone are skipped, and without a window
// list the result is empty.
QStringList openForms()
{
    QStringList forms;
    for (int i = 0; WindowList() && i < WindowList()->Count(); ++i)
        if (QWidget* w = WindowList()->GetItem(i)->Form.data())
            forms << w->objectName();
    forms.sort();
    return forms;
}

// Looks up a task by the id stored under Qt::UserRole + 1, in a model of two levels: groups, then
// tasks. An unknown id gives an invalid index. An entry without that role reads as 0, so 0 is no
// usable id here.
QModelIndex taskIndex(QTreeView* tree, int id)
{
    const QAbstractItemModel* m = tree->model();
    for (int g = 0; g < m->rowCount(); ++g) {
        const QModelIndex group = m->index(g, 0);
        for (int t = 0; t < m->rowCount(group); ++t) {
            const QModelIndex task = m->index(t, 0, group);
            if (task.data(Qt::UserRole + 1).toInt() == id)
                return task;
        }
    }
    return {};
}

// Clicks the middle of the task's row. visualRect() counts in viewport coordinates, so the click
// goes to the viewport and not to the tree itself. A failed check leaves this helper alone; the
// calling test runs on, already marked as failed.
void clickTask(QTreeView* tree, int id)
{
    const QModelIndex index = taskIndex(tree, id);
    QVERIFY(index.isValid());
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualRect(index).center());
}

// Takes its own copy because remove() changes the string in place: "&Datei" becomes "Datei".
QString noAmp(QString s) { return s.remove(QLatin1Char('&')); }

// A window whose reload meets a lost server.
class LostServerChildForm final : public TvroChildForm {
public:
    // The name matches the one reloadErrorInGerman registers its factory under and sends its
    // reload message to.
    LostServerChildForm() : TvroChildForm(QStringLiteral("FrmProj"), 2, QString(), QString(), QString()) {}
    // Reload has to be listed here, because the shell passes over a window that does not support
    // it: in recordCommandsReachWindow the copy-only window gets the reload message and logs
    // nothing.
    TChildCommands SupportedCommands() const override { return TChildCommand::Reload; }
    void Reload(const QString&) override
    {
        // The kind decides which summary the error box shows; the engine's wording is expected
        // under the details.
        throw DriverError(QStringLiteral("server closed the connection unexpectedly"), DbErrorKind::Connection,
                          QStringLiteral("server closed the connection unexpectedly"));
    }
};

}  // namespace

// Qt Test runs the slots in the order they are declared, with init() and cleanup() around each
// test and each data row. The tests share one config folder, so layouts and views saved by one run
// are found by the next; a test that depends on a clean start has to clear them itself. As the
// class stands in a .cpp file with Q_OBJECT, the .moc include at the end is needed.
class TstMainCommands : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void commandsAndTasks();
    void recordCommandsReachWindow();
    void reloadErrorInGerman();
    void layoutRoundTrip();
    void viewsOnFiles();
    void viewsManager_data();
    void viewsManager();
    void viewsManagerRename();
    void aboutBox();
    void commandsWaitForRunningDialog();

private:
    void answer(const QStringList& yesNo);
    // Filled by the recorder through a pointer. Most runs of the program end with a check that it
    // is empty, so an unexpected box fails the test and shows its text.
    QStringList m_messages;
    QStringList m_answers;  // "Ja" / "Nein" for the next questions
    // Declared last and so destroyed first, before the two lists it works on. Being optional, it
    // can be replaced in the middle of a test and ended in cleanup().
    std::optional<MessageBoxRecorder> m_boxRecorder;
};

// Runs once before all tests. The temporary config folder comes first, so that no later step works
// on the user's own settings.
void TstMainCommands::initTestCase()
{
    UseTemporaryConfigDir();
    QApplication::setApplicationName(QStringLiteral("Pellix"));
    InstallMessageDialog();
    SetLoginDialogResponder(loginResponder);
}

void TstMainCommands::init()
{
    // The dialogs tested alone need the language texts a run of the program frees again.
    if (!SprachStrings())
        SetSprachStrings(std::make_unique<TSprachStringsTxt>(QStringLiteral("ger")));
}

// Runs after a failed test too. A failing check returns from the test at once, so whatever must be
// undone in any case belongs here and not at the end of a test.
void TstMainCommands::cleanup()
{
    m_boxRecorder.reset();
    SetUrlOpener(nullptr);
    // The factories of some tests refer to local variables of the test, such as cal and sync in
    // recordCommandsReachWindow. They must not stay in the table once the test has returned.
    for (const QString& n : RegisteredWindowNames())
        UnregisterWindowFactory(n);
    // The report dialog of commandsAndTasks counts into a local variable, so it goes for the same
    // reason as the factories.
    for (const char* d : {"DlgBericht", "DlgOptionen"})
        UnregisterDialog(QLatin1String(d));
    m_messages.clear();
    m_answers.clear();
}

// Starts recording message boxes and queues the answers, one for each box in the order they
// appear. With {"Nein"} the first box gets "Nein", and a second one its first button. Messages
// recorded so far are kept, so a test that calls this twice and counts messages clears them in
// between.
void TstMainCommands::answer(const QStringList& yesNo)
{
    m_answers = yesNo;
    // emplace() destroys an earlier recorder before it builds the new one, so two are never alive
    // together.
    m_boxRecorder.emplace(MessageBoxRecorder::RealDialog, &m_messages);
    m_boxRecorder->answerBy = [this](const TMsgDlgRequest& r) {
        return m_answers.isEmpty() ? MessageBoxRecorder::FirstButton : MessageBoxRecorder::resultOf(r, m_answers.takeFirst());
    };
}

// The values are gathered in locals while the program runs and compared after RunPellix() has
// returned. A failing QCOMPARE inside the callback would only leave the callback, and main.close()
// at its end would be skipped.
void TstMainCommands::commandsAndTasks()
{
    answer({});
    registerFakeWindow(QStringLiteral("FrmKlnd"), QStringLiteral("KalenderFenster"));
    registerFakeWindow(QStringLiteral("FrmSync"), QStringLiteral("SyncFenster"));
    int reports = 0;
    // Stands in for the dialog behind task 301; its counter shows how often the task really ran.
    RegisterDialog(QStringLiteral("DlgBericht"), [&reports](QWidget*) {
        ++reports;
        return 2;
    });
    QStringList menus;
    QSet<QChar> mnemonics;
    QString personalTip, personalDesc, taskTip;
    bool personalEnabled = true, kalenderEnabled = false, preDefEnabled = false, stdTaskEnabled = true;
    int afterClick = 0, afterSecond = 0, afterArrows = 0, afterEnter = 0, downId = 0, upId = 0;
    QStringList syncOpen, calendarOnly;
    bool frameEnabled = false, stammdatenButton = false;
    // The commands on the active (or every open) window wait for one.
    const QStringList onWindow = {"ProjekteSpeichern1", "ProjekteLoeschen1", "ZeitenSpeichern1", "ZeitenLoeschen1",
                                  "ausschneiden1", "kopieren1", "einfgen1", "Allesmarkieren1", "Suchen1", "Drucken1",
                                  "aktuelleszurcksetzen1", "allesschliessen1", "ExportTabelle1"};
    QStringList enabledWithout, enabledWith, enabledAfterClose;
    QString noWindowTip;
    // Gives the enabled commands in the order of onWindow. A result equal to onWindow thus means
    // that all are on, an empty one that all are off, and a failed comparison names the commands
    // that differ.
    auto enabledOf = [&onWindow](TVarodanMainForm& main) {
        QStringList on;
        for (const QString& n : onWindow)
            if (main.Action(n)->isEnabled())
                on << n;
        return on;
    };
    TPellixRunOptions options;
    options.onRunning = [&](TVarodanMainForm& main) {
        // Taken before any window is opened here; the same list is taken again with the calendar
        // open and once more after it is closed.
        enabledWithout = enabledOf(main);
        noWindowTip = main.Action(QStringLiteral("kopieren1"))->toolTip();
        for (QAction* a : main.menuBar()->actions()) {
            menus << noAmp(a->text());
            // Collects the letter after the ampersand, so "&Datei" gives "d". A menu without a
            // letter, or two menus with the same one, leaves the set smaller than the list of six
            // menus, which fails the size check below.
            const qsizetype amp = a->text().indexOf(QLatin1Char('&'));
            if (amp >= 0)
                mnemonics.insert(a->text().at(amp + 1).toLower());
        }
        kalenderEnabled = main.Action(QStringLiteral("Tb_Kalender"))->isEnabled();
        preDefEnabled = main.Action(QStringLiteral("PreDefAnsicht1"))->isEnabled();
        // This test registers windows for the calendar and the synchronisation, but none for the
        // personnel command, so that command must be disabled and say why in its tip.
        QAction* personal = main.Action(QStringLiteral("Tb_Personal"));
        personalEnabled = personal->isEnabled();
        personalTip = personal->toolTip();
        // The description sits on the tool button and not on the action, so it is read from the
        // widget the bar made for the action. It must equal the tip, so that a screen reader tells
        // the same as the mouse pointer.
        personalDesc = driver::Child<QToolBar>(&main, "atbBasicData")->widgetForAction(personal)->accessibleDescription();
        // The basic data bar's menu button pops up the "Stammdaten" submenu itself.
        QAction* stammdaten = main.Action(QStringLiteral("AdvToolBarMenuButton1"));
        // A null result of the cast, when the bar made some other widget, ends as a failed check
        // below and not as a crash.
        auto* button = qobject_cast<QToolButton*>(driver::Child<QToolBar>(&main, "atbBasicData")->widgetForAction(stammdaten));
        stammdatenButton = button && button->popupMode() == QToolButton::InstantPopup
                           && stammdaten->menu<QMenu*>() == driver::Child<QMenu>(&main, "Stammdaten1Menu");
        frameEnabled = driver::Child<TFrameAufgaben>(&main, "FrameAufgaben")->isEnabled();

        QTreeView* tree = driver::Child<QTreeView>(&main, "vstAufg");
        // Nothing is registered for task 202 either, so it is the waiting task of the panel: its
        // item is disabled and its tip names it.
        const QModelIndex std1 = taskIndex(tree, 202);
        stdTaskEnabled = std1.flags() & Qt::ItemIsEnabled;
        taskTip = std1.data(Qt::ToolTipRole).toString();
        // The same task twice runs twice; moving the focus runs nothing; Enter runs it.
        clickTask(tree, 301);
        afterClick = reports;
        clickTask(tree, 301);
        afterSecond = reports;
        tree->setFocus();
        // From 102 the Down key must land on 301 and Up must lead back to 102, past the disabled
        // task 202 and the group headings. The counter stays at 2 through all the arrow keys.
        tree->setCurrentIndex(taskIndex(tree, 102));
        // The cursor steps over headings and the waiting task.
        QTest::keyClick(tree, Qt::Key_Down);
        downId = tree->currentIndex().data(Qt::UserRole + 1).toInt();
        QTest::keyClick(tree, Qt::Key_Up);
        upId = tree->currentIndex().data(Qt::UserRole + 1).toInt();
        // Puts the cursor on 301 again, so that the Return key below raises the counter from 2 to
        // 3.
        QTest::keyClick(tree, Qt::Key_Down);
        afterArrows = reports;
        QTest::keyClick(tree, Qt::Key_Return);
        afterEnter = reports;
        // Task 302 opens the synchronisation; task 102 leaves only the calendar open.
        clickTask(tree, 302);
        syncOpen = openForms();
        clickTask(tree, 102);
        // Lets the event loop run, so that windows closed by the task are gone from the list
        // before it is read.
        QTest::qWait(0);
        calendarOnly = openForms();
        enabledWith = enabledOf(main);
        main.Action(QStringLiteral("allesschliessen1"))->trigger();
        // Read straight after the trigger, without the event loop in between: the states must
        // already be right when the command returns.
        enabledAfterClose = enabledOf(main);
        main.close();
    };
    // Returns when the main window has been closed, so the locals filled in the callback are
    // complete from here on.
    QCOMPARE(RunPellix(options), 0);
    QVERIFY2(m_messages.isEmpty(), qPrintable(m_messages.join(QLatin1Char('\n'))));
    QCOMPARE(menus, (QStringList{"Datei", "Bearbeiten", "Auswertungen", "Ansicht", "Extras", "Hilfe"}));
    QCOMPARE(mnemonics.size(), menus.size());  // each top menu opens with its own Alt key
    QVERIFY(kalenderEnabled);
    QVERIFY(preDefEnabled);
    QVERIFY(!personalEnabled);
    QCOMPARE(personalTip, QStringLiteral("Noch nicht verfügbar: Personal"));
    QCOMPARE(personalDesc, personalTip);
    QVERIFY(stammdatenButton);
    QVERIFY(frameEnabled);
    QVERIFY(!stdTaskEnabled);
    QCOMPARE(taskTip, QStringLiteral("Noch nicht verfügbar: Stundenübersicht"));
    QCOMPARE(afterClick, 1);
    QCOMPARE(afterSecond, 2);
    QCOMPARE(afterArrows, 2);
    QCOMPARE(downId, 301);
    QCOMPARE(upId, 102);
    QCOMPARE(afterEnter, 3);
    QCOMPARE(syncOpen, QStringList{QStringLiteral("SyncFenster")});
    QCOMPARE(calendarOnly, QStringList{QStringLiteral("KalenderFenster")});
    QCOMPARE(enabledWithout, QStringList());
    QCOMPARE(noWindowTip, QStringLiteral("Kein Fenster geöffnet"));
    QCOMPARE(enabledWith, onWindow);
    QCOMPARE(enabledAfterClose, QStringList());
}

// The edit and record bars' commands reach the typed method of the window; a window without
// the command is named in the status bar instead of the command getting lost.
void TstMainCommands::recordCommandsReachWindow()
{
    answer({});
    // The windows belong to the program and do not outlive the run. The guarded pointers turn null
    // when a window is deleted, and the logs are copied while the program still runs.
    QPointer<RecordingChildForm> cal, sync;
    RegisterWindowFactory(QStringLiteral("FrmKlnd"), [&cal](const TWindowRequest&) {
        // Supports all commands, so each one triggered below must leave its entry in the log.
        cal = new RecordingChildForm(AllChildCommands(), QStringLiteral("FrmKlnd"));
        cal->setObjectName(QStringLiteral("KalenderFenster"));
        cal->setWindowTitle(QStringLiteral("Arbeitszeiten"));
        return cal.data();
    });
    RegisterWindowFactory(QStringLiteral("FrmSync"), [&sync](const TWindowRequest&) {
        // Supports copying alone, which makes it the counterpart for the commands a window does
        // not know.
        sync = new RecordingChildForm(TChildCommand::CopyToClipBoard, QStringLiteral("FrmSync"));
        sync->setObjectName(QStringLiteral("SyncFenster"));
        sync->setWindowTitle(QStringLiteral("Synchronisieren"));
        return sync.data();
    });
    // Pairs an action with the method it must reach. Several actions may share a method:
    // "tb_Save", "ProjekteSpeichern1" and "ZeitenSpeichern1" all end in "Post". The log is
    // compared as a whole, so the order of the rows counts as well.
    const struct {
        const char* action;
        const char* reached;
    } cases[] = {
        {"ausschneiden1", "CutToClipboard"}, {"kopieren1", "CopyToClipBoard"},
        {"einfgen1", "PasteFromClipBoard"},  {"Allesmarkieren1", "SelectAll"},
        {"TB_Neu", "Append"},                {"tb_Save", "Post"},
        {"tb_Delete", "Delete"},             {"tb_Cancel", "Cancel"},
        {"Suchen1", "Suchen"},               {"Drucken1", "PrintPreview"},
        {"ProjekteSpeichern1", "Post"},      {"ProjekteLoeschen1", "Delete"},
        {"ZeitenSpeichern1", "Post"},        {"ZeitenLoeschen1", "Delete"},
    };
    QStringList reached, expected, disabled, syncLog, calAfterSync;
    QString status;
    TPellixRunOptions options;
    options.onRunning = [&](TVarodanMainForm& main) {
        main.OpenWindow(QStringLiteral("FrmKlnd"), QString());
        QTest::qWait(0);
        // The state of the record commands comes by message. With it set to 1, none of the actions
        // in the table may be disabled.
        SendShellMsg(ShellMsg::CommandState, int(cskRecordCommands), 1);
        for (const auto& c : cases) {
            QAction* a = main.Action(QLatin1String(c.action));
            // Collected by name, so that a failure tells which command was off and not just that
            // the log is too short.
            if (!a->isEnabled())
                disabled << QLatin1String(c.action);
            a->trigger();
            expected << QLatin1String(c.reached);
        }
        SendShellMsg(ShellMsg::ReloadDataWindow, QStringLiteral("FrmKlnd"));
        // The reload is the last of 15 entries, after the 14 rows of the table.
        expected << QStringLiteral("Reload:");
        // A window that was never made shows up in the comparison as a readable text, where a null
        // pointer would end the test program.
        reached = cal ? cal->log : QStringList{QStringLiteral("no calendar")};

        // The synchronisation window knows copying only.
        main.OpenWindow(QStringLiteral("FrmSync"), QString());
        QTest::qWait(0);
        SendShellMsg(ShellMsg::CommandState, int(cskRecordCommands), 1);
        main.Action(QStringLiteral("kopieren1"))->trigger();
        // The action can be triggered although the window lacks the command, so the shell has to
        // answer in its place. The status bar is read right after it, before another message can
        // replace the text.
        main.Action(QStringLiteral("tb_Save"))->trigger();
        status = main.statusBar()->currentMessage();
        // Must leave no trace in the log, as this window does not support Reload.
        SendShellMsg(ShellMsg::ReloadDataWindow, QStringLiteral("FrmSync"));
        syncLog = sync ? sync->log : QStringList{QStringLiteral("no window")};
        // The calendar is still open behind the active window. Its log must not have grown, which
        // shows that the commands went to the active window and not to all of them.
        calAfterSync = cal ? cal->log : QStringList();
        main.close();
    };
    QCOMPARE(RunPellix(options), 0);
    QVERIFY2(m_messages.isEmpty(), qPrintable(m_messages.join(QLatin1Char('\n'))));
    QCOMPARE(disabled, QStringList());
    QCOMPARE(reached, expected);
    QCOMPARE(syncLog, QStringList{QStringLiteral("CopyToClipBoard")});
    QCOMPARE(calAfterSync, expected);
    QCOMPARE(status, QStringLiteral("Das Fenster \"Synchronisieren\" kennt den Befehl \"Datensatz speichern\" nicht."));
}

// A window's reload that meets an engine error says so in German; the engine's text is
// under "Details" only, never a message of its own.
void TstMainCommands::reloadErrorInGerman()
{
    answer({});
    QStringList boxes;
    QString details;
    // Reads the box while it is up, since its labels are gone afterwards. Boxes are collected in a
    // list, so a second one for the same error would fail the comparison.
    SetDatabaseErrorResponder([&](TDatabaseErrorBox& box) {
        boxes << driver::Child<QLabel>(&box, "LabelSummary")->text();
        details = driver::Child<QPlainTextEdit>(&box, "MemoDetails")->toPlainText();
    });
    // The responder refers to the two locals above and has to be taken out on each way out of the
    // test, a failed check included.
    const auto restore = qScopeGuard([] { SetDatabaseErrorResponder(nullptr); });
    RegisterWindowFactory(QStringLiteral("FrmProj"), [](const TWindowRequest&) {
        auto* w = new LostServerChildForm;
        w->setWindowTitle(QStringLiteral("Projekte"));
        return w;
    });
    TPellixRunOptions options;
    options.onRunning = [&](TVarodanMainForm& main) {
        main.OpenWindow(QStringLiteral("FrmProj"), QString());
        QTest::qWait(0);
        // The exception from Reload() must end inside the shell, as an error box; this call
        // returns normally and the main window can still be closed.
        SendShellMsg(ShellMsg::ReloadDataWindow, QStringLiteral("FrmProj"));
        main.close();
    };
    QCOMPARE(RunPellix(options), 0);
    QCOMPARE(boxes, QStringList{DatabaseErrorSummary(DbErrorKind::Connection)});
    QVERIFY(details.contains(QLatin1String("server closed the connection")));
    QVERIFY2(m_messages.isEmpty(), qPrintable(m_messages.join(QLatin1Char('\n'))));
}

// Three starts on the same settings file: the first changes the default layout, the second must
// find those changes and takes them back, the third meets a damaged entry. Closing the main window
// is what saves the layout each time.
void TstMainCommands::layoutRoundTrip()
{
    answer({});
    // First start on this folder or not: the layout of the previous test is reset first.
    QFile::remove(RegistryFileName());
    QStringList firstVisible;
    bool editHidden = false, syncLast = false;
    TPellixRunOptions first;
    first.onRunning = [&](TVarodanMainForm& main) {
        // Lets the pending layout work finish, since the positions of the tool bars are compared
        // below.
        QCoreApplication::processEvents();
        for (QToolBar* t : main.findChildren<QToolBar*>())
            if (!t->isHidden())
                firstVisible << t->objectName();
        // isHidden() tells whether the bar itself was hidden, whatever the state of its parent
        // window.
        editHidden = driver::Child<QToolBar>(&main, "atbEdit")->isHidden();
        QToolBar* sync = driver::Child<QToolBar>(&main, "atbSync");
        // Holds until a bar disproves it: a visible one in the top area that lies in a lower row,
        // or further right in the same row. With the sync bar at x 400, a bar in its row at x 500
        // makes it false.
        syncLast = true;
        for (QToolBar* t : main.findChildren<QToolBar*>())
            if (t != sync && !t->isHidden() && main.toolBarArea(t) == Qt::TopToolBarArea
                && (t->y() > sync->y() || (t->y() == sync->y() && t->x() > sync->x())))
                syncLast = false;
        // A user hides the filter bar and the task panel and takes large symbols.
        main.Action(QStringLiteral("symbFilter1"))->trigger();
        main.Action(QStringLiteral("Aufgabenleiste1"))->trigger();
        main.Action(QStringLiteral("symbGross1"))->trigger();
        main.close();
    };
    QCOMPARE(RunPellix(first), 0);
    QVERIFY(editHidden);
    QVERIFY(syncLast);
    QVERIFY(!firstVisible.contains(QStringLiteral("atbEdit")));
    QVERIFY(firstVisible.contains(QStringLiteral("atbFilter")));

    // Each value starts as the opposite of what is expected, so a callback that never ran cannot
    // pass the checks.
    bool filterHidden = false, panelHidden = false, large = false, grossChecked = false, filterChecked = true,
         panelChecked = true, popupShared = false;
    QSize iconSize;
    TPellixRunOptions second;
    second.onRunning = [&](TVarodanMainForm& main) {
        filterHidden = driver::Child<QToolBar>(&main, "atbFilter")->isHidden();
        panelHidden = driver::Child<QDockWidget>(&main, "ToolPanelAufgaben")->isHidden();
        large = main.LargeSymbols();
        iconSize = driver::Child<QToolBar>(&main, "atbStandard")->iconSize();
        grossChecked = main.Action(QStringLiteral("symbGross1"))->isChecked();
        filterChecked = main.Action(QStringLiteral("symbFilter1"))->isChecked();
        panelChecked = main.Action(QStringLiteral("Aufgabenleiste1"))->isChecked();
        // The tool bars' pop-up menu shows the same entries, so its checks agree.
        const std::unique_ptr<QMenu> popup(static_cast<QMainWindow&>(main).createPopupMenu());
        // Comparing the lists compares pointers, so the pop-up must hold the very same actions as
        // the menu and not copies with a check mark of their own. The test for an empty list keeps
        // two empty menus from counting as equal.
        popupShared = popup->objectName() == QLatin1String("pmSymbol") && !popup->actions().isEmpty()
                      && popup->actions() == driver::Child<QMenu>(&main, "Symbolleisten1Menu")->actions();
        // Back to the defaults for the next start.
        main.Action(QStringLiteral("symbFilter1"))->trigger();
        main.Action(QStringLiteral("Aufgabenleiste1"))->trigger();
        main.Action(QStringLiteral("symbGross1"))->trigger();
        main.close();
    };
    QCOMPARE(RunPellix(second), 0);
    QVERIFY2(m_messages.isEmpty(), qPrintable(m_messages.join(QLatin1Char('\n'))));
    QVERIFY(filterHidden);
    QVERIFY(panelHidden);
    QVERIFY(large);
    QCOMPARE(iconSize, QSize(24, 24));
    QVERIFY(grossChecked);
    QVERIFY(!filterChecked);
    QVERIFY(!panelChecked);
    QVERIFY(popupShared);

    // An unreadable stored layout gives the default again.
    {
        TExtIniFile reg(RegistryFileName(), QStringLiteral("Software\\") + RegistryProductName(), TExtIniTyp::teRegistry);
        reg.WriteString(QStringLiteral("ToolBarsTop"), QStringLiteral("State"), QStringLiteral("AAAA"));
        // Written out before the object goes, so that the third start reads the changed entry.
        reg.UpdateFile();
    }
    // The expected state is that of the first start: edit bar hidden, filter bar shown.
    bool editAgainHidden = false, filterShown = false;
    TPellixRunOptions third;
    third.onRunning = [&](TVarodanMainForm& main) {
        editAgainHidden = driver::Child<QToolBar>(&main, "atbEdit")->isHidden();
        filterShown = !driver::Child<QToolBar>(&main, "atbFilter")->isHidden();
        main.close();
    };
    QCOMPARE(RunPellix(third), 0);
    QVERIFY(editAgainHidden);
    QVERIFY(filterShown);
}

// Goes through saving and loading in one run, where each step starts from the windows the step
// before left open.
void TstMainCommands::viewsOnFiles()
{
    answer({});
    registerFakeWindow(QStringLiteral("FrmKlnd"), QStringLiteral("KalenderFenster"));
    registerFakeWindow(QStringLiteral("FrmPers"), QStringLiteral("PersonalFenster"));
    registerFakeWindow(QStringLiteral("FrmKsGr"), QStringLiteral("GruppenFenster"));
    QString viewsFolder;
    QStringList afterLoad, afterMissing, afterLast, afterPreDef, afterEntry0, comboItems;
    QString activeAfterLoad;
    QSize restoredSize;
    bool emptyHasActive = true, twoHasActive = false, twoHasMain = false;
    TPellixRunOptions options;
    options.onRunning = [&](TVarodanMainForm& main) {
        viewsFolder = main.ViewsFolder();
        main.send(ShellMsg::CloseAllWindows);  // the last layout of the test before
        // A maximised main window would not keep the size set further down.
        main.showNormal();
        // The step with the missing last layout needs this file to be absent; closing the main
        // window at the end writes it anew.
        QFile::remove(TViewStore(viewsFolder).PathOf(LastViewName()));
        // No window open: no ActiveWindow section.
        main.SaveView(QStringLiteral("Leer"), false);
        emptyHasActive = TIniFile(TViewStore(viewsFolder).PathOf(QStringLiteral("Leer"))).SectionExists(QStringLiteral("ActiveWindow"));

        main.OpenWindow(QStringLiteral("FrmKlnd"));
        QWidget* pers = main.OpenWindow(QStringLiteral("FrmPers"));
        WindowList()->ActivateWindow(pers);
        main.resize(900, 700);
        main.SaveView(QStringLiteral("Zwei"), true);
        const TIniFile two(TViewStore(viewsFolder).PathOf(QStringLiteral("Zwei")));
        // The file names the active window by its object name, not by the name it is opened with.
        twoHasActive = two.ReadString(QStringLiteral("ActiveWindow"), QStringLiteral("ActiveWindow"), QString())
                       == QLatin1String("PersonalFenster");
        twoHasMain = two.SectionExists(main.objectName()) && two.SectionExists(QStringLiteral("KalenderFenster"));

        // Other windows close, the view's windows open, the main window takes its size again.
        main.send(ShellMsg::CloseAllWindows);
        main.OpenWindow(QStringLiteral("FrmKsGr"));
        // Differs from the saved 900 x 700, so that size can only come back from the view.
        main.resize(1000, 760);
        main.LoadView(QStringLiteral("Zwei"));
        afterLoad = openForms();
        activeAfterLoad = WindowList()->ActiveWindow() ? WindowList()->ActiveWindow()->objectName() : QString();
        restoredSize = main.size();

        // A missing named view closes every window; a missing last layout touches nothing.
        main.LoadView(QStringLiteral("Fehlt"));
        afterMissing = openForms();
        // Opened on purpose, to see that loading the absent last layout leaves it alone.
        main.OpenWindow(QStringLiteral("FrmKsGr"));
        main.LoadView(LastViewName());
        afterLast = openForms();

        // A file asking for the predefined view: the calendar, then the window after it.
        {
            // The file lives in a block of its own, so it is closed and its text written before
            // the view is loaded.
            QFile f(TViewStore(viewsFolder).PathOf(QStringLiteral("Vordefiniert")));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("[predefview]\nView=1\n[PersonalFenster]\nLeft=5\n");
        }
        main.LoadView(QStringLiteral("Vordefiniert"));
        afterPreDef = openForms();

        // The box lists its fixed first entry and then the views saved above by name. "Fehlt" is
        // not among them, since loading a missing view makes no file.
        main.FillViewCombo();
        TMyComboBox* combo = driver::Child<TMyComboBox>(&main, "TB_ComboAnsicht");
        for (int i = 0; i < combo->count(); ++i)
            comboItems << combo->itemText(i);
        // Entry 0 of the views box leaves only the calendar.
        main.OpenWindow(QStringLiteral("FrmKsGr"));
        combo->setCurrentIndex(0);
        // Setting the index in code does not send activated(), which stands for a choice by the
        // user, so it is sent by hand.
        Q_EMIT combo->activated(0);
        afterEntry0 = openForms();
        main.close();
    };
    QCOMPARE(RunPellix(options), 0);
    QVERIFY2(m_messages.isEmpty(), qPrintable(m_messages.join(QLatin1Char('\n'))));
    QVERIFY(!emptyHasActive);
    QVERIFY(twoHasActive);
    QVERIFY(twoHasMain);
    QCOMPARE(afterLoad, (QStringList{"KalenderFenster", "PersonalFenster"}));
    QCOMPARE(activeAfterLoad, QStringLiteral("PersonalFenster"));
    QCOMPARE(restoredSize, QSize(900, 700));
    QCOMPARE(afterMissing, QStringList());
    QCOMPARE(afterLast, QStringList{QStringLiteral("GruppenFenster")});
    QCOMPARE(afterPreDef, (QStringList{"KalenderFenster", "PersonalFenster"}));
    QCOMPARE(comboItems, (QStringList{"Kalenderansicht", "Leer", "Vordefiniert", "Zwei"}));
    QCOMPARE(afterEntry0, QStringList{QStringLiteral("KalenderFenster")});
    // The close saved the last layout (the calendar) for the next start.
    QVERIFY(TIniFile(TViewStore(viewsFolder).PathOf(LastViewName())).SectionExists(QStringLiteral("KalenderFenster")));
}

// The action is the dialog's result: 1 for opening and 2 for saving close it, while 0 for nothing
// done and 3 for a deleted view leave it open. Questions count as messages too, so a confirmed
// overwrite has one.
void TstMainCommands::viewsManager_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("answers");
    QTest::addColumn<int>("action");
    QTest::addColumn<int>("messages");
    QTest::addColumn<QStringList>("filesAfter");
    const QStringList files = {"Alt", "Büro"};
    // The folder stays as it was: the dialog only reports the chosen name, and the view is not
    // written by it.
    QTest::newRow("save new") << "btnSave" << "Neu" << QStringList{} << 2 << 0 << files;
    QTest::newRow("save empty") << "btnSave" << "  " << QStringList{} << 0 << 1 << files;
    QTest::newRow("save with slash") << "btnSave" << "a/b" << QStringList{} << 0 << 1 << files;
    QTest::newRow("save with leading dot") << "btnSave" << ".x" << QStringList{} << 0 << 1 << files;
    QTest::newRow("save as last layout") << "btnSave" << "_lastview_" << QStringList{} << 0 << 1 << files;
    QTest::newRow("overwrite refused") << "btnSave" << "Alt" << QStringList{"Nein"} << 0 << 1 << files;
    // After "Ja" the old file is already removed by the dialog, which leaves "Büro" alone in the
    // folder.
    QTest::newRow("overwrite") << "btnSave" << "Alt" << QStringList{"Ja"} << 2 << 1 << QStringList{"Büro"};
    QTest::newRow("delete refused") << "btnLoeschen" << "Alt" << QStringList{"Nein"} << 0 << 1 << files;
    QTest::newRow("delete") << "btnLoeschen" << "Alt" << QStringList{"Ja"} << 3 << 1 << QStringList{"Büro"};
    QTest::newRow("open") << "btnOeffnen" << "Büro" << QStringList{} << 1 << 0 << files;
    // A name that leads out of the views folder must be refused with a message, just like the
    // invalid names for saving.
    QTest::newRow("open invalid") << "btnOeffnen" << "../x" << QStringList{} << 0 << 1 << files;
}

void TstMainCommands::viewsManager()
{
    QFETCH(QString, button);
    QFETCH(QString, name);
    QFETCH(QStringList, answers);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // Empty files will do, as the dialog works with their names and not with their contents.
    for (const char* f : {"Alt.view", "Büro.view"}) {
        QFile file(dir.filePath(QString::fromUtf8(f)));
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    answer(answers);
    TDialogAnsicht dlg(dir.path());
    dlg.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    QCOMPARE(driver::Child<QListWidget>(&dlg, "ListBox")->count(), 2);
    // Choosing an entry of the list fills the name; typing replaces it.
    QListWidget* list = driver::Child<QListWidget>(&dlg, "ListBox");
    // Item 1 is "Büro", since the list is sorted and "Alt" comes first.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(1)).center());
    QCOMPARE(driver::Child<QLineEdit>(&dlg, "EditName")->text(), QStringLiteral("Büro"));
    driver::Child<QLineEdit>(&dlg, "EditName")->selectAll();
    // Inserting over the selected text replaces it, as typing would.
    driver::Child<QLineEdit>(&dlg, "EditName")->insert(name);
    QTest::mouseClick(dlg.findChild<QPushButton*>(button), Qt::LeftButton);
    QTEST(dlg.Action(), "action");
    QTEST(int(m_messages.size()), "messages");
    QTEST(TViewStore(dir.path()).Names(), "filesAfter");
    const int action = dlg.Action();
    QCOMPARE(dlg.isVisible(), action == 0 || action == 3);
    if (action == 1 || action == 2)
        QCOMPARE(dlg.AnsichtName(), name);
    if (action == 3)
        QCOMPARE(driver::Child<QListWidget>(&dlg, "ListBox")->count(), 1);
    // Only a refused name is meant here. In the rows with answers the single message is the
    // question, which has another text.
    if (m_messages.size() == 1 && action == 0 && answers.isEmpty())
        QVERIFY(m_messages.first().contains(QStringLiteral("gültigen Namen für die Ansicht")));
}

void TstMainCommands::viewsManagerRename()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    for (const char* f : {"Alt.view", "Büro.view"}) {
        QFile file(dir.filePath(QString::fromUtf8(f)));
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    QString typed;
    // Has to be called before the click on the rename button: that click does not return while the
    // name dialog is open, so the timer fires inside the dialog's own event loop and fills it in
    // from there. The name is kept in a variable outside, because the timer runs after this helper
    // has returned.
    auto renameTo = [&typed](const QString& newName) {
        typed = newName;
        QTimer::singleShot(0, [&typed] {
            // If another window or none is modal, nothing is typed and the checks after the click
            // report the failure.
            auto* d = qobject_cast<TDialogNeuName*>(QApplication::activeModalWidget());
            if (!d)
                return;
            driver::Child<QLineEdit>(d, "EditNeuName")->clear();
            driver::Child<QLineEdit>(d, "EditNeuName")->insert(typed);
            QTest::mouseClick(driver::Child<QPushButton>(d, "OKBtn"), Qt::LeftButton);
        });
    };
    answer({"Ja", "Ja"});
    TDialogAnsicht dlg(dir.path());
    dlg.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    driver::Child<QListWidget>(&dlg, "ListBox")->setCurrentRow(0);
    QCOMPARE(driver::Child<QLineEdit>(&dlg, "EditName")->text(), QStringLiteral("Alt"));
    renameTo(QStringLiteral("Neu"));
    QTest::mouseClick(driver::Child<QPushButton>(&dlg, "btnRename"), Qt::LeftButton);
    QCOMPARE(TViewStore(dir.path()).Names(), (QStringList{"Büro", "Neu"}));
    // The list keeps the renamed entry in its row, while the names read from the folder are
    // sorted: "Neu" is first here but second there.
    QCOMPARE(driver::Child<QListWidget>(&dlg, "ListBox")->item(0)->text(), QStringLiteral("Neu"));
    QCOMPARE(driver::Child<QLineEdit>(&dlg, "EditName")->text(), QStringLiteral("Neu"));
    QCOMPARE(dlg.Action(), int(TDialogAnsicht::aListChanged));
    // To a name that exists: the rename fails with its message and nothing changes.
    m_messages.clear();
    // Two boxes are expected this time: the question, answered with "Ja", and the failure message,
    // closed with "OK".
    answer({"Ja", "OK"});
    renameTo(QStringLiteral("Büro"));
    QTest::mouseClick(driver::Child<QPushButton>(&dlg, "btnRename"), Qt::LeftButton);
    QCOMPARE(TViewStore(dir.path()).Names(), (QStringList{"Büro", "Neu"}));
    QCOMPARE(m_messages.size(), 2);
    QCOMPARE(m_messages.last(), SprachStrings()->LoadStr(1304));
}

void TstMainCommands::aboutBox()
{
    QList<QUrl> opened;
    // Takes the place of the system's browser and mail program, so the clicks only leave their
    // addresses in the list. cleanup() takes it out again.
    SetUrlOpener([&opened](const QUrl& u) {
        opened << u;
        return true;
    });
    TContactData contact;
    contact.maker = QStringLiteral("Varodan-Projekt");
    contact.url = QStringLiteral("https://varodan.example");
    contact.email = QStringLiteral("info@varodan.example");
    {
        TDLGAboutBox box(nullptr, contact);
        box.SetVersion(QStringLiteral("2023.02"));
        QVERIFY(!box.Formvisible());
        box.show();
        QVERIFY(QTest::qWaitForWindowExposed(&box));
        QVERIFY(box.Formvisible());
        QCOMPARE(box.windowTitle(), QStringLiteral("Info"));
        QCOMPARE(driver::Child<QLabel>(&box, "LabelVersion")->text(), QStringLiteral("2023.02"));
        QCOMPARE(driver::Child<QLabel>(&box, "LabelVDatum")->text(), QStringLiteral("16.11.2023"));
        QVERIFY(driver::Child<QWidget>(&box, "PanelVersion")->isHidden());  // no server link
        QVERIFY(!driver::Child<QLabel>(&box, "Image1")->pixmap().isNull());
        // With the focus on OK from the start, the Return key closes the box.
        QCOMPARE(box.focusWidget(), static_cast<QWidget*>(driver::Child<QPushButton>(&box, "BtnOK")));
        QTest::mouseClick(driver::Child<QPushButton>(&box, "LabelURL"), Qt::LeftButton);
        QTest::mouseClick(driver::Child<QPushButton>(&box, "LabelEMail"), Qt::LeftButton);
        // The web address is opened as given, the mail address gets "mailto:" in front.
        QCOMPARE(opened, (QList<QUrl>{QUrl(QStringLiteral("https://varodan.example")),
                                      QUrl(QStringLiteral("mailto:info@varodan.example"))}));
        // The clicks on the links may have moved the focus, so it is put back before the key is
        // sent.
        driver::Child<QPushButton>(&box, "BtnOK")->setFocus();
        QTest::keyClick(driver::Child<QPushButton>(&box, "BtnOK"), Qt::Key_Return);
        QCOMPARE(box.result(), int(QDialog::Accepted));
        QVERIFY(!box.isVisible());
    }
    // Links that are no web or mail address are neither shown nor opened.
    opened.clear();
    // Both values would do something other than open a web page or a plain mail: one names a local
    // file, the other carries a mail text behind the address.
    contact.url = QStringLiteral("file:///etc/passwd");
    contact.email = QStringLiteral("x@y.example?body=z");
    TDLGAboutBox box(nullptr, contact);
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    QVERIFY(driver::Child<QPushButton>(&box, "LabelURL")->isHidden());
    QVERIFY(driver::Child<QPushButton>(&box, "LabelEMail")->isHidden());
    // click() also works on a button that is not shown, so this checks that the address is held
    // back as well and not just its button.
    driver::Child<QPushButton>(&box, "LabelURL")->click();
    QVERIFY(opened.isEmpty());
    // Every button of the box has an accessible name.
    for (QAbstractButton* b : box.findChildren<QAbstractButton*>())
        QVERIFY2(!b->accessibleName().isEmpty(), qPrintable(b->objectName()));
}

// A menu command that reaches the main window while a modal dialog runs (the accessibility bus
// triggers menu items whatever the modality) does nothing: run in the dialog's event loop, it
// opened windows there, and "Beenden" freed the window the dialog waited on. The program's own
// click on a menu item (a dialog's button that runs a report by its tag) still goes through.
void TstMainCommands::commandsWaitForRunningDialog()
{
    answer({});
    registerFakeWindow(QStringLiteral("FrmKlnd"), QStringLiteral("KalenderFenster"));
    QStringList fromOutside, closeFromOutside, ownClick, afterRun;
    bool runningAfterQuit = false;
    TPellixRunOptions options;
    options.onRunning = [&](TVarodanMainForm& main) {
        // a view an earlier test left may have opened windows at the start
        main.Action(QStringLiteral("allesschliessen1"))->trigger();
        // Closed windows are deleted later by the event loop. Sending those deletions now empties
        // the list, so that the checks below start without any window.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QDialog dialog(&main);
        // Runs in place of the dialog's own loop when RunDialog() is called, so the commands
        // inside arrive exactly while a modal dialog is running.
        const DialogRunnerGuard runner([&](QDialog&) {
            main.Action(QStringLiteral("Tb_Kalender"))->trigger();
            main.Action(QStringLiteral("Beenden1"))->trigger();
            // Gives a queued quit the chance to take effect, so that the main window still being
            // visible means something.
            QCoreApplication::processEvents();
            fromOutside = openForms();
            runningAfterQuit = main.isVisible();
            // A direct call is not held back like a menu command. It opens the calendar, which the
            // next trigger must then fail to close.
            main.OpenWindow(QStringLiteral("FrmKlnd"));
            main.Action(QStringLiteral("allesschliessen1"))->trigger();
            closeFromOutside = openForms();
            SendShellMsg(ShellMsg::RunReport, 807, 0);  // "alle Fenster schließen" by its tag
            ownClick = openForms();
            return int(QDialog::Rejected);
        });
        RunDialog(dialog);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);  // the closed calendar
        // The same command that did nothing during the dialog must work again once it has ended.
        main.Action(QStringLiteral("Tb_Kalender"))->trigger();
        afterRun = openForms();
        main.close();
    };
    QCOMPARE(RunPellix(options), 0);
    QCOMPARE(fromOutside, QStringList());
    QVERIFY(runningAfterQuit);
    QCOMPARE(closeFromOutside, QStringList{QStringLiteral("KalenderFenster")});
    QCOMPARE(ownClick, QStringList());
    QCOMPARE(afterRun, QStringList{QStringLiteral("KalenderFenster")});
}

VARODAN_TEST_MAIN(TstMainCommands)
#include "tst_MainCommands.moc"
