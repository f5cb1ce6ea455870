/*
 * Drives a child window from opening to closing: dragging, maximizing, stored geometry, messages
 * to the shell host, commands, filter state and closes that arrive while a dialog runs. Each test
 * gets a settings file that does not exist yet, a new recording host and an empty window area.
 * openForm() places a form in that area, and from then on closing the form or destroying the area
 * frees it, so tests that close a form watch it or its sub-window through a QPointer. The settings
 * directory has to be set before the first test, because init() deletes the settings file by name.
 */
#include "DialogRunner.h"
#include "ExtIniFile.h"
#include "IniFile.h"
#include "ProgramInfo.h"
#include "RecordingChildForm.h"
#include "RecordingShellHost.h"
#include "TestMain.h"
#include "VarodanError.h"
#include "VroChildForm.h"

#include <QAbstractButton>
#include <QDialog>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QTemporaryDir>
#include <QApplication>
#include <QTest>
#include <QTimer>

#include <memory>

namespace {

// The last part is the object name of the form, so tests that store or read geometry here must
// open the form as PersonalFenster.
const QString kSection = QStringLiteral("Software\\Pellix\\Windows\\PersonalFenster");

}  // namespace

// The child window in a window area, driven with real mouse events.
class TestVroChildForm final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        SetSettingsDir(m_dir.path());
        SetProgramVariantFlags(EditionPellix);
        InitProductNames();
    }
    void init()
    {
        // Forms write their geometry on closing; without this a later test would open with the
        // bounds an earlier one left behind. A file that does not exist is no error here.
        QFile::remove(RegistryFileName());
        m_host = std::make_unique<RecordingShellHost>();
        m_area = std::make_unique<QMdiArea>();
        m_area->resize(800, 600);
        m_area->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_area.get()));
    }
    void cleanup()
    {
        // The area goes first: it destroys the forms still inside it while the host they report to
        // exists.
        m_area.reset();
        m_host.reset();
    }

    void dragCaptionBar();
    void dragBorders_data();
    void dragBorders();
    void maximizeBoxToggles();
    void storedAreaSizeOpensMaximized();
    void messagesAndGeometryOnClose();
    void secondInstanceWritesNothing();
    void inactiveCaptionOnMessage();
    void adjustToShrunkArea();
    void withoutAreaAndFilterState();
    void runCommand_data();
    void runCommand();
    void unsupportedCommand();
    void closeWaitsForItsDialog_data();
    void closeWaitsForItsDialog();

private:
    TvroChildForm* openForm(const QString& formName);
    // The sub-window holds the position within the area; the form itself sits at (0, 0) inside it.
    QRect bounds(TvroChildForm* form) const { return form->SubWindow()->geometry(); }

    QTemporaryDir m_dir;
    // Declared before the area, so that the members are also destroyed in the order cleanup()
    // uses, area first.
    std::unique_ptr<RecordingShellHost> m_host;
    std::unique_ptr<QMdiArea> m_area;
};

void TestVroChildForm::runCommand_data()
{
    QTest::addColumn<TChildCommand>("command");
    QTest::addColumn<QString>("data");
    // The entry that RecordingChildForm is expected to write to its log when the method is called.
    QTest::addColumn<QString>("reached");
    QTest::newRow("cut") << TChildCommand::CutToClipboard << QString() << "CutToClipboard";
    QTest::newRow("copy") << TChildCommand::CopyToClipBoard << QString() << "CopyToClipBoard";
    QTest::newRow("paste") << TChildCommand::PasteFromClipBoard << QString() << "PasteFromClipBoard";
    QTest::newRow("select all") << TChildCommand::SelectAll << QString() << "SelectAll";
    QTest::newRow("append") << TChildCommand::Append << QString() << "Append";
    QTest::newRow("post") << TChildCommand::Post << QString() << "Post";
    QTest::newRow("delete, the whole row") << TChildCommand::Delete << QString() << "Delete";
    QTest::newRow("cancel") << TChildCommand::Cancel << QString() << "Cancel";
    QTest::newRow("search") << TChildCommand::Suchen << QString() << "Suchen";
    QTest::newRow("print") << TChildCommand::PrintPreview << QString() << "PrintPreview";
    // The one row with data: the log entry carries it after the colon, which proves that
    // RunCommand hands it on to the method.
    QTest::newRow("reload with its data") << TChildCommand::Reload << QStringLiteral("4711") << "Reload:4711";
}

// Each command reaches its own method, and only it.
void TestVroChildForm::runCommand()
{
    QFETCH(TChildCommand, command);
    QFETCH(QString, data);
    QFETCH(QString, reached);
    RecordingChildForm all(AllChildCommands());
    QVERIFY(all.RunCommand(command, data));
    // Comparing the whole list also fails when a second method was called or the same one twice.
    QCOMPARE(all.log, QStringList{reached});

    // A window without the command runs nothing and says so.
    RecordingChildForm others(AllChildCommands() & ~TChildCommands(command));
    QVERIFY(!others.Supports(command));
    QVERIFY(!others.RunCommand(command, data));
    QVERIFY(others.log.isEmpty());
}

// The base's methods refuse with text 14150 naming the window and the command.
void TestVroChildForm::unsupportedCommand()
{
    TvroChildForm plain(QStringLiteral("FrmPers"), 2, QString(), QString(), QString());
    plain.setWindowTitle(QStringLiteral("Mitarbeiter"));
    // The base class declares no commands. RunCommand then refuses by returning false, while a
    // direct call of the method, as below, throws.
    QCOMPARE(plain.SupportedCommands(), TChildCommands());
    QVERIFY(!plain.RunCommand(TChildCommand::Post));
    try {
        plain.Post();
        // Reached only if Post() returns normally; the test must not pass without the exception.
        QFAIL("no error");
    } catch (const VarodanError& e) {
        QCOMPARE(e.textNumber(), 14150);
        QCOMPARE(e.message(), QStringLiteral("Das Fenster \"Mitarbeiter\" kennt den Befehl \"Datensatz speichern\" nicht."));
    }
}

void TestVroChildForm::closeWaitsForItsDialog_data()
{
    // the dialog's parent: the window, a widget inside it, or a widget the window does not own
    QTest::addColumn<QString>("owner");
    QTest::addColumn<bool>("viaSubWindow");
    // True when the close must be turned down as long as the dialog runs.
    QTest::addColumn<bool>("refused");
    QTest::newRow("own dialog, window closed") << QStringLiteral("form") << false << true;
    QTest::newRow("own dialog, sub-window closed") << QStringLiteral("form") << true << true;
    QTest::newRow("dialog of an inner widget") << QStringLiteral("inner") << false << true;
    // The dialog belongs to the area and not to the form, so the form may be freed while it runs.
    QTest::newRow("dialog of another window") << QStringLiteral("area") << true << false;
    // a window run modally (an event loop of its own) that closes itself ends its run
    QTest::newRow("window run modally") << QStringLiteral("self") << false << false;
}

// A close that comes in a dialog's event loop (a command through the accessibility bus, a
// posted close) must not free the window the dialog belongs to while the dialog runs.
void TestVroChildForm::closeWaitsForItsDialog()
{
    QFETCH(QString, owner);
    QFETCH(bool, viaSubWindow);
    QFETCH(bool, refused);
    TvroChildForm* form = openForm(QStringLiteral("PersonalFenster"));
    const QPointer<TvroChildForm> alive(form);
    if (owner == QLatin1String("self")) {
        // Counts as a running dialog for as long as this object lives, without an event loop being
        // started.
        const TModalRun run(*form);
        QVERIFY(DialogRunning());
        form->close();
        // Closing deletes the form through a posted event. No event loop runs here, so the event
        // is delivered by hand before the pointer is checked.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(alive.isNull());
        return;
    }
    // A child of the form, so a dialog on it reaches the form only by way of the parent chain.
    auto* inner = new QWidget(form);
    QWidget* parent = owner == QLatin1String("form") ? form : owner == QLatin1String("inner") ? inner : m_area.get();
    // The dialog dies with its parent, so a plain pointer could dangle if the form were freed too
    // early.
    const QPointer<QDialog> dialog(new QDialog(parent));
    bool runningSeen = false;
    bool freedWhileRunning = false;
    // The timer fires once RunDialog() below has its event loop running, which puts the close in
    // the middle of the dialog. With the dialog as context it does not fire after the dialog is
    // gone.
    QTimer::singleShot(0, dialog, [&] {
        runningSeen = DialogRunning();
        if (viaSubWindow)
            form->SubWindow()->close();
        else
            form->close();
        // Delivers a pending delete now, while the dialog still runs; otherwise a wrongly accepted
        // close would show up only later.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // The results are stored and checked after the dialog. A failing check in here would leave
        // the lambda before reject(), and the dialog would never end.
        freedWhileRunning = alive.isNull();
        if (dialog)
            dialog->reject();
    });
    RunDialog(*dialog);
    QVERIFY(runningSeen);
    QVERIFY(!DialogRunning());
    QCOMPARE(freedWhileRunning, !refused);
    if (refused) {
        // A refused close must leave the window on screen, not merely keep the object alive.
        QVERIFY(alive && alive->isVisible());
        // The dialog is a child of the form or of its inner widget, so it is deleted before the
        // form is closed for good. The QPointer turns null by itself.
        delete dialog.data();
        form->close();  // once the dialog has returned, the close is taken
        QTRY_VERIFY(alive.isNull());
    } else {
        // Its parent is the area, so freeing the form must not have taken the dialog along.
        QVERIFY(dialog);
        delete dialog.data();
    }
}

// Opens a form in the area and shows it. The object name is set before that, because stored
// geometry is looked up under it. The caller gets a plain pointer that it must not delete: the
// form goes with its sub-window, on closing or with the area. SetParentPanel() has to come before
// SubWindow() is used.
TvroChildForm* TestVroChildForm::openForm(const QString& formName)
{
    auto* form = new TvroChildForm(QStringLiteral("FrmPers"), 2, QStringLiteral("R"), QString(), QString());
    form->setObjectName(formName);
    form->setWindowTitle(QStringLiteral("Mitarbeiter"));
    form->SetParentPanel(m_area.get());
    form->SubWindow()->show();
    return form;
}

void TestVroChildForm::dragCaptionBar()
{
    TvroChildForm* form = openForm(QStringLiteral("PersonalFenster"));
    form->SetBoundsRelToParent(40, 30, 300, 200);
    auto* header = form->findChild<QWidget*>(QStringLiteral("PanelHeader"));
    QVERIFY(header);
    QTest::mousePress(header, Qt::LeftButton, {}, QPoint(50, 10));
    QTest::mouseMove(header, QPoint(80, 30));
    // The pointer went from (50, 10) to (80, 30), that is by (30, 20), so the corner moves from
    // (40, 30) to (70, 50) and the size stays.
    QCOMPARE(bounds(form), QRect(70, 50, 300, 200));
    // The next move is relative to the press, wherever the bar is now.
    QTest::mouseMove(header, QPoint(50 - 30 + 5, 10 - 20 + 5));
    // Mouse positions are relative to the bar, which has itself moved by (30, 20). The press point
    // is now (20, -10) on it, and 5 more each way gives (40 + 5, 30 + 5).
    QCOMPARE(bounds(form), QRect(45, 35, 300, 200));
    // On the bar's present place this point is 20 left of and 10 above the pointer's last
    // position. The window stays at (45, 35), so the release itself moves nothing.
    QTest::mouseRelease(header, Qt::LeftButton, {}, QPoint(25, -5));
    QCOMPARE(form->LeftRelToParent(), 45);
    QCOMPARE(form->TopRelToParent(), 35);
}

void TestVroChildForm::dragBorders_data()
{
    QTest::addColumn<QString>("border");
    QTest::addColumn<QRect>("result");
    // From (100, 100, 300, 200), dragged by (20, -10).
    QTest::newRow("left") << QStringLiteral("BorderLeft") << QRect(120, 100, 280, 200);
    // A side follows one direction only: the width grows by 20, and the -10 is ignored.
    QTest::newRow("right") << QStringLiteral("BorderRight") << QRect(100, 100, 320, 200);
    // The top edge goes up by 10 and the height grows by 10, so the lower edge stays at 300.
    QTest::newRow("top") << QStringLiteral("BorderTop") << QRect(100, 90, 300, 210);
    QTest::newRow("bottom") << QStringLiteral("BorderBottom") << QRect(100, 100, 300, 190);
    // A corner joins the two sides: the left edge takes 20 off the width and the top edge adds 10
    // to the height, while the opposite corner stays in place.
    QTest::newRow("top left") << QStringLiteral("BorderTopLeft") << QRect(120, 90, 280, 210);
    QTest::newRow("top right") << QStringLiteral("BorderTopRight") << QRect(100, 90, 320, 210);
    QTest::newRow("bottom right") << QStringLiteral("BorderBottomRight") << QRect(100, 100, 320, 190);
    QTest::newRow("bottom left") << QStringLiteral("BorderBottomLeft") << QRect(120, 100, 280, 190);
}

void TestVroChildForm::dragBorders()
{
    QFETCH(QString, border);
    QFETCH(QRect, result);
    TvroChildForm* form = openForm(QStringLiteral("PersonalFenster"));
    form->SetBoundsRelToParent(100, 100, 300, 200);
    // The border parts are found by object name, so the names in the table must match those the
    // form gives them.
    auto* part = form->findChild<QWidget*>(border);
    QVERIFY(part);
    QVERIFY(part->isVisible());
    QVERIFY(!part->accessibleName().isEmpty());
    QTest::mousePress(part, Qt::LeftButton, {}, QPoint(3, 3));
    // From (3, 3) to (23, -7) is the (20, -10) the table is worked out for.
    QTest::mouseMove(part, QPoint(23, -7));
    QTest::mouseRelease(part, Qt::LeftButton, {}, QPoint(23, -7));
    QCOMPARE(bounds(form), result);
    // The form fills its sub-window and keeps its borders at the edges.
    QCOMPARE(form->geometry(), QRect(QPoint(0, 0), result.size()));
    // QRect::bottomRight() is the last pixel inside, so width - 1 would be the form's edge. With
    // width - 2 one pixel stays free outside the part: for 280 x 200 the corner is at (278, 198).
    QCOMPARE(form->findChild<QWidget*>(QStringLiteral("BorderBottomRight"))->geometry().bottomRight(),
             QPoint(result.width() - 2, result.height() - 2));
}

void TestVroChildForm::maximizeBoxToggles()
{
    TvroChildForm* form = openForm(QStringLiteral("PersonalFenster"));
    form->SetBoundsRelToParent(40, 30, 300, 200);
    auto* box = form->findChild<QAbstractButton*>(QStringLiteral("pbMaximize"));
    QVERIFY(box);
    QCOMPARE(box->accessibleName(), QStringLiteral("Maximieren"));
    QTest::mouseClick(box, Qt::LeftButton);
    QVERIFY(form->IsMaximized());
    // Maximized means filling the viewport of the area, not the whole QMdiArea widget.
    QCOMPARE(bounds(form), QRect(QPoint(0, 0), m_area->viewport()->size()));
    QTest::mouseClick(box, Qt::LeftButton);
    QVERIFY(!form->IsMaximized());
    // The bounds from before the first click have to be kept while the window is maximized.
    QCOMPARE(bounds(form), QRect(40, 30, 300, 200));
}

void TestVroChildForm::storedAreaSizeOpensMaximized()
{
    // Measured at run time, because the viewport can be smaller than the 800 x 600 of the area.
    const QSize area = m_area->viewport()->size();
    {
        TIniFile file(RegistryFileName());
        file.WriteInteger(kSection, QStringLiteral("Left"), 0);
        file.WriteInteger(kSection, QStringLiteral("Top"), 0);
        file.WriteInteger(kSection, QStringLiteral("Width"), area.width());
        file.WriteInteger(kSection, QStringLiteral("Height"), area.height());
        file.WriteString(kSection, QStringLiteral("Docked"), QStringLiteral("0"));  // reads as docked
        // The values must be in the file before openForm() makes the form that reads them.
        file.UpdateFile();
    }
    TvroChildForm* form = openForm(QStringLiteral("PersonalFenster"));
    // No key says maximized; bounds that cover exactly the area are enough for the form to open in
    // that state.
    QVERIFY(form->IsMaximized());
    QCOMPARE(bounds(form), QRect(QPoint(0, 0), area));
    // There are no earlier bounds to go back to, as the stored ones are the maximized ones, so the
    // form falls back on its designed size.
    QTest::mouseClick(form->findChild<QAbstractButton*>(QStringLiteral("pbMaximize")), Qt::LeftButton);
    QVERIFY(!form->IsMaximized());
    QCOMPARE(bounds(form), QRect(0, 0, 395, 334));  // the designed size
}

void TestVroChildForm::messagesAndGeometryOnClose()
{
    TvroChildForm* form = openForm(QStringLiteral("PersonalFenster"));
    form->SetBoundsRelToParent(40, 30, 310, 220);
    m_area->setActiveSubWindow(form->SubWindow());
    // Waits for the activation before closing, so that its message is in the log ahead of
    // WindowClosed.
    QTRY_VERIFY(!m_host->callsOf(ShellMsg::WindowActivated).isEmpty());
    QPointer<QMdiSubWindow> sub = form->SubWindow();
    auto* close = form->findChild<QAbstractButton*>(QStringLiteral("pbClose"));
    QCOMPARE(close->accessibleName(), QStringLiteral("Schließen"));
    QTest::mouseClick(close, Qt::LeftButton);

    QList<ShellMsg> order;
    for (const auto& c : m_host->calls()) {
        // Every message names the form by the first constructor argument, not by its object name
        // or title, and is sent without an explicit target.
        QCOMPARE(c.wParam.toString(), QStringLiteral("FrmPers"));
        QCOMPARE(c.targetGiven, false);
        order << c.msg;
    }
    QCOMPARE(order, (QList<ShellMsg>{ShellMsg::WindowShown, ShellMsg::WindowActivated, ShellMsg::WindowClosed}));
    // Has to come before the wait below: that wait runs the event loop, which frees the form.
    QCOMPARE(ParamObject(m_host->calls().constLast().lParam), form);
    QTRY_VERIFY(sub.isNull());  // closing frees the window

    const TIniFile file(RegistryFileName());
    // Opened anew, so the values come from disk. The comparison covers the key order too and fails
    // on any additional key.
    QCOMPARE(file.ReadSection(kSection), (QStringList{QStringLiteral("Left"), QStringLiteral("Top"),
                                                      QStringLiteral("Width"), QStringLiteral("Height"),
                                                      QStringLiteral("Docked")}));
    QCOMPARE(file.ReadString(kSection, QStringLiteral("Left"), QString()), QStringLiteral("40"));
    QCOMPARE(file.ReadString(kSection, QStringLiteral("Top"), QString()), QStringLiteral("30"));
    QCOMPARE(file.ReadString(kSection, QStringLiteral("Width"), QString()), QStringLiteral("310"));
    QCOMPARE(file.ReadString(kSection, QStringLiteral("Height"), QString()), QStringLiteral("220"));
    QCOMPARE(file.ReadString(kSection, QStringLiteral("Docked"), QString()), QStringLiteral("1"));
}

// The name with the suffix _1 stands for a further window of the same kind. It still reports its
// closing to the host but must leave no geometry behind.
void TestVroChildForm::secondInstanceWritesNothing()
{
    TvroChildForm* form = openForm(QStringLiteral("PersonalFenster_1"));
    form->SetBoundsRelToParent(40, 30, 310, 220);
    QPointer<QMdiSubWindow> sub = form->SubWindow();
    form->close();  // directly, as the window list does
    QTRY_VERIFY(sub.isNull());
    QCOMPARE(m_host->callsOf(ShellMsg::WindowClosed).size(), 1);
    // init() removed the file, so either it was not written at all or it must have no section for
    // this name.
    QVERIFY(!QFile::exists(RegistryFileName()) ||
            TIniFile(RegistryFileName()).ReadSection(kSection + QStringLiteral("_1")).isEmpty());
}

void TestVroChildForm::inactiveCaptionOnMessage()
{
    TvroChildForm* form = openForm(QStringLiteral("PersonalFenster"));
    auto* header = form->findChild<QWidget*>(QStringLiteral("PanelHeader"));
    // The first value after the message tells the form whether it is the active window: 1 gives
    // the coloured caption, 0 the white one.
    form->ShellMessage(ShellMsg::WindowActivated, 1, 0);
    // grab() renders the header into a pixmap, so the colour does not depend on what covers the
    // window on screen.
    QCOMPARE(header->grab().toImage().pixelColor(2, 2), QColor(228, 217, 214));
    form->ShellMessage(ShellMsg::WindowActivated, 0, 0);
    QCOMPARE(header->grab().toImage().pixelColor(2, 2), QColor(Qt::white));
}

void TestVroChildForm::adjustToShrunkArea()
{
    TvroChildForm* form = openForm(QStringLiteral("PersonalFenster"));
    const QSize area = m_area->viewport()->size();
    form->SetBoundsRelToParent(10, 50, 200, area.height());
    form->AdjustSizeToParent();
    // With its top at 50 and the full height of the area the window hangs out by 50 at the bottom.
    // Only the height gives way: in an area 600 high it becomes 550.
    QCOMPARE(bounds(form), QRect(10, 50, 200, area.height() - 50));
}

void TestVroChildForm::withoutAreaAndFilterState()
{
    // Lives on the stack and never enters an area, so no sub-window owns it and the calls below
    // work on the form itself.
    TvroChildForm form(QStringLiteral("FrmPers"), 1, QStringLiteral("Kuerzel = 'AB'"), QString(), QString());
    QCOMPARE(form.RechteFilterW, QStringLiteral("Kuerzel = 'AB'"));  // empty write filter takes the read one
    QCOMPARE(form.AktFilterID, -1);
    // the filter dialog opens; Cancel defines nothing
    QTimer::singleShot(50, &form, [] {
        // DefineFilter() blocks in its modal dialog, so the close is scheduled beforehand; without
        // it the test would hang.
        if (QWidget* m = QApplication::activeModalWidget())
            m->close();
    });
    QVERIFY(!form.DefineFilter());
    // Without a filter text the hint is empty; with one it starts with a space, as the next
    // comparison shows.
    QCOMPARE(form.GetFilterHint(), QString());
    form.FilterDisplay = QStringLiteral("Status = offen");
    QCOMPARE(form.GetFilterHint(), QStringLiteral(" Status = offen"));
    form.AktFilterID = 7;
    form.DeleteFilter();
    QCOMPARE(form.AktFilterID, -1);

    form.SetLeftRelToParent(33);
    form.SetTopRelToParent(44);
    // With no sub-window to move, the two setters change the form's own position.
    QCOMPARE(form.pos(), QPoint(33, 44));
    QCOMPARE(form.LeftRelToParent(), 33);
    form.AdjustSizeToParent();  // nothing without an area
    QCOMPARE(form.pos(), QPoint(33, 44));
    auto* box = form.findChild<QAbstractButton*>(QStringLiteral("pbMaximize"));
    // click() works on a button that is not shown. There is no area to fill, so the form must stay
    // unmaximized.
    box->click();
    QVERIFY(!form.IsMaximized());
}

VARODAN_TEST_MAIN(TestVroChildForm)
#include "tst_VroChildForm.moc"
