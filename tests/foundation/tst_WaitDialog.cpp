/*
 * Drives TWaitDialog without a real window. The dialog asks the installed presenter for a window,
 * and here a recording presenter hands out fake windows that write their calls into one shared
 * Recorder. The tests then read the log, the count of open windows and the last setup. init()
 * installs the presenter and cleanup() puts the former one back, so the process-wide setting does
 * not leak.
 */
#include "TestMain.h"
#include "WaitDialog.h"

#include <QObject>
#include <QStringList>
#include <QTest>

namespace {

// Records what the wait dialog asks of its windows.
struct Recorder {
    // Entries in the order of the calls, so a test can check the sequence and not just the
    // outcome. Progress and abort changes are not logged; they are read back through the window.
    QStringList log;
    int windowsOpen = 0;
    TWaitWindowSetup lastSetup;
};

// Counts itself in and out, which shows whether the dialog really destroyed its window. It keeps a
// reference, so the Recorder must outlive it.
class RecordingWindow final : public TWaitWindow {
public:
    explicit RecordingWindow(Recorder& r) : m_r(r) { ++m_r.windowsOpen; }
    ~RecordingWindow() override
    {
        --m_r.windowsOpen;
        m_r.log << QStringLiteral("close");
    }
    void SetText1(const QString& text) override { m_r.log << QStringLiteral("text1 ") + text; }
    void SetText2(const QString& text) override { m_r.log << QStringLiteral("text2 ") + text; }
    // Bar 2 goes to slot 1 and every other number to slot 0, so the caller's bar numbers cannot
    // run past the array.
    void SetProgress(int bar, int position) override { m_progress[bar == 2 ? 1 : 0] = position; }
    int Progress(int bar) const override { return m_progress[bar == 2 ? 1 : 0]; }
    bool Abgebrochen() const override { return m_aborted; }
    void SetAbgebrochen(bool value) override { m_aborted = value; }
    bool IsVisible() const override { return true; }
    void SetCaption(const QString& text) override { m_r.log << QStringLiteral("caption ") + text; }
    void SetCancelButtonCaption(const QString& text) override { m_r.log << QStringLiteral("button ") + text; }
    void SetPopupParent(QObject* parent) override { m_parent = parent; }
    QObject* PopupParent() const override { return m_parent; }
    void ProcessEvents() override { m_r.log << QStringLiteral("events"); }

private:
    Recorder& m_r;
    int m_progress[2] = {0, 0};
    bool m_aborted = true;  // a new window must be cleared by BeginWait
    QObject* m_parent = nullptr;
};

class RecordingPresenter final : public TWaitPresenter {
public:
    explicit RecordingPresenter(Recorder& r) : m_r(r) {}
    // Logs "open" before the window exists, so that entry comes ahead of anything the dialog sends
    // to the new window.
    std::unique_ptr<TWaitWindow> OpenWindow(const TWaitWindowSetup& setup) override
    {
        m_r.lastSetup = setup;
        m_r.log << QStringLiteral("open");
        return std::make_unique<RecordingWindow>(m_r);
    }
    void RestoreCursor() override { m_r.log << QStringLiteral("cursor"); }

private:
    Recorder& m_r;
};

}  // namespace

// The wait dialog's states, checked through a recording presenter.
class TestWaitDialog final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init() { m_previous = SetWaitPresenter(std::make_unique<RecordingPresenter>(m_r)); }
    void cleanup()
    {
        // The recording presenter refers to m_r, so it is replaced first. Emptying the recorder
        // then gives the next test a clean log and a count of zero.
        SetWaitPresenter(std::move(m_previous));
        m_r = Recorder();
    }

    // With no window open, cancel and progress have nowhere to go and read back as false and 0.
    // The text is the exception, as the dialog keeps it itself.
    void withoutWindowNothingIsSet()
    {
        TWaitDialog dlg;
        dlg.SetCancel(true);
        dlg.SetProgressBarPosition(40);
        dlg.SetCaption(QStringLiteral("x"));
        dlg.SetText2(QStringLiteral("zwei"));
        QVERIFY(!dlg.Cancel());
        QVERIFY(!dlg.Cancelled());
        QVERIFY(!dlg.Visible());
        QCOMPARE(dlg.ProgressBarPosition(), 0);
        QCOMPARE(dlg.PopupParent(), nullptr);
        QCOMPARE(dlg.Text2(), QStringLiteral("zwei"));  // stored all the same
        QVERIFY(m_r.log.isEmpty());
    }

    void disabledDialogShowsNothing()
    {
        TWaitDialog dlg;
        dlg.SetEnabled(false);
        dlg.BeginWait(QStringLiteral("Lade"));
        dlg.EndWait();
        QVERIFY(m_r.log.isEmpty());  // not even the cursor reset
    }

    void openShowTextAndClose()
    {
        TWaitDialog dlg;
        bool cancelled = false;
        dlg.SetOnCancel([&cancelled] { cancelled = true; });
        dlg.SetProgressBar2(true);
        dlg.BeginWait(QStringLiteral("Lade"));
        QCOMPARE(m_r.lastSetup.designHeight, 219);
        QVERIFY(m_r.lastSetup.progressBar2);
        QVERIFY(m_r.lastSetup.cancelButton);
        // Calls the callback the way a window would on a click, which shows that the function
        // given to SetOnCancel() was passed on in the setup.
        m_r.lastSetup.onCancel();
        QVERIFY(cancelled);
        QVERIFY(!dlg.Cancel());  // cleared on open
        QCOMPARE(dlg.Text1(), QStringLiteral("Lade"));

        // A nested BeginWait() neither opens a second window nor changes the text, yet the single
        // EndWait() below still closes the window, so the calls are not counted.
        dlg.BeginWait(QStringLiteral("noch einmal"));  // keeps the open window
        QCOMPARE(m_r.windowsOpen, 1);
        QCOMPARE(dlg.Text1(), QStringLiteral("Lade"));

        dlg.SetText2(QStringLiteral("Schritt 2"));
        dlg.OnEDBProgress(30);
        dlg.OnEDBProgress2(70);
        QCOMPARE(dlg.ProgressBarPosition(), 30);
        QCOMPARE(dlg.ProgressBarPosition2(), 70);
        dlg.ResetProgress();
        QCOMPARE(dlg.ProgressBarPosition(), 0);
        dlg.SetCancel(true);
        QVERIFY(dlg.Cancelled());
        QVERIFY(dlg.Visible());

        dlg.EndWait();
        QCOMPARE(m_r.windowsOpen, 0);
        QVERIFY(!dlg.Cancel());
        // The second BeginWait() left no trace. Each new text is followed by an event run so it
        // can be painted, and the cursor is reset before the window goes.
        QCOMPARE(m_r.log, (QStringList{QStringLiteral("open"), QStringLiteral("text1 Lade"), QStringLiteral("events"),
                                       QStringLiteral("text2 Schritt 2"), QStringLiteral("events"),
                                       QStringLiteral("cursor"), QStringLiteral("close")}));
    }

    void singleBarWindowIsLower()
    {
        TWaitDialog dlg;
        dlg.SetCancelButton(false);
        dlg.BeginWait(QString());
        // 184 here against 219 for the window with two bars.
        QCOMPARE(m_r.lastSetup.designHeight, 184);
        QVERIFY(!m_r.lastSetup.cancelButton);
    }

    void withoutPresenterNothingOpens()
    {
        // Holds the recording presenter while none is installed. It goes back at the end, so
        // cleanup() finds the state that init() left.
        auto mine = SetWaitPresenter(nullptr);
        TWaitDialog dlg;
        dlg.BeginWait(QStringLiteral("Lade"));
        QVERIFY(!dlg.Visible());
        dlg.EndWait();
        SetWaitPresenter(std::move(mine));
    }

private:
    Recorder m_r;
    std::unique_ptr<TWaitPresenter> m_previous;
};

VARODAN_TEST_GUILESS_MAIN(TestWaitDialog)
#include "tst_WaitDialog.moc"
