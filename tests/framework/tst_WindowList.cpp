/*
 * Checks the list of open child windows, and the form and report registries that look windows up,
 * with a recording host in the main window's place. Each test starts with an empty window list
 * bound to a new host. When a child closes, it sends WindowClosed, and the host's handler takes it
 * off the list; the list itself sends the activation and command messages that the tests compare.
 * Tests clear the record where their set-up has already sent messages, and cleanup frees the lists
 * before the windows and the host.
 */
#include "FormList.h"
#include "RecordingShellHost.h"
#include "TestMain.h"
#include "WindowList.h"

#include <QCloseEvent>
#include <QTest>
#include <QWidget>

#include <memory>

namespace {

// A child window as the window base behaves: it leaves the window list through the main
// window when it closes; it may refuse to close.
class ChildWindow final : public QWidget {
public:
    // The form name becomes the object name, by which FindFormByName searches. The other name is
    // kept for the message sent on closing.
    ChildWindow(const QString& formName, const QString& fensterName) : m_fensterName(fensterName)
    {
        setObjectName(formName);
    }
    bool refuseClose = false;

protected:
    // On refusal the event is ignored and no message goes out, so the window stays both visible
    // and listed. Otherwise the message is sent while the window still exists, because the handler
    // casts the parameter back to a widget.
    void closeEvent(QCloseEvent* event) override
    {
        if (refuseClose) {
            event->ignore();
            return;
        }
        SendShellMsg(ShellMsg::WindowClosed, m_fensterName, ObjectParam(this));
        event->accept();
    }

private:
    QString m_fensterName;
};

// Lists the command groups in the order they were switched. An unexpected state or a given target
// adds -1 behind the kind, which makes the comparison in the test fail.
QList<int> commandStates(const RecordingShellHost& host)
{
    QList<int> kinds;
    for (const auto& c : host.callsOf(ShellMsg::CommandState)) {
        kinds << c.wParam.toInt();
        if (c.lParam.toInt() != 0 || c.targetGiven)
            kinds << -1;  // only "off" to the main window is expected
    }
    return kinds;
}

}  // namespace

// The open-window list and its messages, checked through a recording main window.
class TestWindowList final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void activationTellsTheOthers();
    void removingWindows();
    void freedWindowIsNeverTouched();
    void closeAllEndsWithRefusingWindow();
    void lookups();
    void registryFindsOpenWindows();

private:
    ChildWindow* window(const QString& formName, const QString& fensterName);

    std::unique_ptr<RecordingShellHost> m_host;
    // Owns the windows in the order of creation, so pop_back frees the one made last.
    std::vector<std::unique_ptr<ChildWindow>> m_windows;
};

void TestWindowList::init()
{
    m_host = std::make_unique<RecordingShellHost>();
    CreateWindowList(m_host.get());
    // The main window's part: 1071 removes the sender from the list.
    m_host->setHandler([](const RecordingShellHost::Call& c) -> qint64 {
        if (c.msg == ShellMsg::WindowClosed && !c.targetGiven)
            WindowList()->DeleteWindow(qobject_cast<QWidget*>(ParamObject(c.lParam)));
        return 0;
    });
}

// The lists go first because they refer to the windows and the host. The calls also have to work
// when a list was never built or is already freed, as most tests build no registry and one frees
// the window list itself.
void TestWindowList::cleanup()
{
    FreeWindowList();
    FreeFormList();
    FreeReportList();
    m_windows.clear();
    m_host.reset();
}

// The pointer returned stays valid while the vector grows, since only the owning pointers move.
// The window is neither shown nor listed yet.
ChildWindow* TestWindowList::window(const QString& formName, const QString& fensterName)
{
    m_windows.push_back(std::make_unique<ChildWindow>(formName, fensterName));
    return m_windows.back().get();
}

void TestWindowList::activationTellsTheOthers()
{
    TWindowList& list = *WindowList();
    ChildWindow* a = window("KalenderFenster", "FrmKlnd");
    ChildWindow* b = window("PersonalFenster", "FrmPers");
    ChildWindow* c = window("GruppenFenster", "FrmKsGr");

    list.AddWindow(a, "FrmKlnd");
    // The first window has no others to tell, so adding it sends nothing, though it becomes the
    // active one.
    QVERIFY(m_host->calls().isEmpty());
    QCOMPARE(list.ActiveWindow(), a);

    list.AddWindow(b, "FrmPers");
    // Adding b activates it, and a alone is told, with 0 as its state.
    QCOMPARE(m_host->calls().size(), 1);
    const auto& first = m_host->calls().first();
    QCOMPARE(first.msg, ShellMsg::WindowActivated);
    QCOMPARE(first.target.data(), a);
    QCOMPARE(first.wParam.toInt(), 0);
    QCOMPARE(first.lParam.toInt(), 0);
    QCOMPARE(list.ActiveWindow(), b);

    m_host->clear();
    list.ActivateWindow(b);  // already active
    list.ActivateWindow(nullptr);
    QVERIFY(m_host->calls().isEmpty());

    list.AddWindow(c, "FrmKsGr");
    // Both other windows are told, in list order, and not just b, which was active before.
    QCOMPARE(m_host->calls().size(), 2);
    QCOMPARE(m_host->calls()[0].target.data(), a);
    QCOMPARE(m_host->calls()[1].target.data(), b);
    QVERIFY(!m_host->calls()[0].posted);
    QCOMPARE(list.ActiveWindowListItem()->Fenstername, QString("FrmKsGr"));
}

void TestWindowList::removingWindows()
{
    TWindowList& list = *WindowList();
    ChildWindow* a = window("KalenderFenster", "FrmKlnd");
    ChildWindow* b = window("PersonalFenster", "FrmPers");
    list.AddWindow(a, "FrmKlnd");
    list.AddWindow(b, "FrmPers");
    // Drops the message that a received when b was added.
    m_host->clear();

    list.DeleteWindow(a);  // not the active one, another stays listed
    QVERIFY(m_host->calls().isEmpty());
    QCOMPARE(list.ActiveWindow(), b);
    QCOMPARE(list.Count(), 1);

    list.AddWindow(a, "FrmKlnd");
    list.DeleteWindow(a);  // the active one: nothing active until the next activation
    QCOMPARE(list.ActiveWindow(), nullptr);
    QCOMPARE(list.ActiveWindowListItem(), nullptr);
    m_host->clear();

    list.DeleteWindow(b);  // the last one: the main window switches its commands off
    // The list is empty now, so each of the three command groups is switched off once, and the
    // count below rules out further messages.
    QCOMPARE(commandStates(*m_host), (QList<int>{cskRecordCommands, cskFilterCommands, cskClipboard}));
    QCOMPARE(m_host->calls().size(), 3);
    QCOMPARE(list.Count(), 0);
}

void TestWindowList::freedWindowIsNeverTouched()
{
    TWindowList& list = *WindowList();
    ChildWindow* a = window("KalenderFenster", "FrmKlnd");
    ChildWindow* b = window("PersonalFenster", "FrmPers");
    list.AddWindow(a, "FrmKlnd");
    list.AddWindow(b, "FrmPers");
    m_windows.pop_back();  // b is freed without leaving the list
    // The list notices that b is gone and gives null; it does not fall back to a.
    QCOMPARE(list.ActiveWindow(), nullptr);
    QCOMPARE(list.FindFormByName("PersonalFenster"), nullptr);
    QCOMPARE(list.ActiveWindowListItem(), nullptr);

    m_host->clear();
    list.ActivateWindow(a);  // b gets no message
    QVERIFY(m_host->calls().isEmpty());
    // The entry of b was dropped on this activation, leaving a alone.
    QCOMPARE(list.Count(), 1);

    m_windows.clear();  // a too: the next change empties the list
    // Null matches no window, but the call still clears out entries whose window is gone. That
    // empties the list and switches the commands off.
    list.DeleteWindow(nullptr);
    QCOMPARE(commandStates(*m_host), (QList<int>{cskRecordCommands, cskFilterCommands, cskClipboard}));
}

void TestWindowList::closeAllEndsWithRefusingWindow()
{
    TWindowList& list = *WindowList();
    ChildWindow* a = window("KalenderFenster", "FrmKlnd");
    ChildWindow* b = window("PersonalFenster", "FrmPers");
    ChildWindow* c = window("GruppenFenster", "FrmKsGr");
    for (ChildWindow* w : {a, b, c}) {
        w->show();
        list.AddWindow(w, w->objectName());
    }
    b->refuseClose = true;
    m_host->clear();

    list.CloseAll();
    // a and c are both gone although b stands between them, so one refusal does not keep the
    // others open.
    QCOMPARE(list.Count(), 1);
    QCOMPARE(list.GetItem(0)->Form.data(), b);
    QVERIFY(!a->isVisible());
    QVERIFY(b->isVisible());
    // With b still listed the commands must stay on; they go off after the second CloseAll below.
    QVERIFY(m_host->callsOf(ShellMsg::CommandState).isEmpty());

    b->refuseClose = false;
    list.CloseAll();
    QCOMPARE(list.Count(), 0);
    QCOMPARE(commandStates(*m_host), (QList<int>{cskRecordCommands, cskFilterCommands, cskClipboard}));
}

void TestWindowList::lookups()
{
    TWindowList& list = *WindowList();
    ChildWindow* a = window("KalenderFenster", "FrmKlnd");
    list.AddWindow(a, "FrmKlnd");
    QCOMPARE(list.FindFormByName("KalenderFenster"), a);
    QCOMPARE(list.FindFormByName("kalenderfenster"), nullptr);  // component names are exact
    QCOMPARE(list.FindFormByFensterName("FrmKlnd"), a);
    QCOMPARE(list.GetItem(0)->Fenstername, QString("FrmKlnd"));
    // With one entry only index 0 is valid. An index just past the end or below zero gives null.
    QCOMPARE(list.GetItem(list.Count()), nullptr);
    QCOMPARE(list.GetItem(-1), nullptr);
}

void TestWindowList::registryFindsOpenWindows()
{
    BuildFormList();
    ChildWindow* calendar = window("KalenderFenster", "FrmKlnd");
    // The registry reports only windows that are in the window list; creating the window is not
    // enough.
    QCOMPARE(FormList()->FormByName("FrmKlnd"), nullptr);
    WindowList()->AddWindow(calendar, "FrmKlnd");
    QCOMPARE(FormList()->FormByName("frmklnd"), calendar);  // registry names ignore case
    QCOMPARE(FormList()->FormByID(13), calendar);
    QCOMPARE(FormList()->FormByID(4), nullptr);
    // Freed early to show that the registry asks the current list each time and keeps no pointer
    // of its own.
    FreeWindowList();
    QCOMPARE(FormList()->FormByID(13), nullptr);  // no window list, no open window

    QWidget zeitenDlg;
    zeitenDlg.setObjectName("DlgReportZeiten");
    QWidget userDlg;
    userDlg.setObjectName("DlgReportBenutzer");
    BuildReportList({nullptr, &zeitenDlg, nullptr, &userDlg});
    QCOMPARE(ReportList()->ReportItemByDlgName("DlgReportZeiten")->ID, 707);
    // Dialog names are compared exactly, unlike the form names above.
    QCOMPARE(ReportList()->ReportItemByDlgName("dlgreportzeiten"), nullptr);
    QCOMPARE(ReportList()->ReportByName("RepUser"), &userDlg);
    QCOMPARE(ReportList()->ReportByID(705), nullptr);
}

VARODAN_TEST_MAIN(TestWindowList)
#include "tst_WindowList.moc"
