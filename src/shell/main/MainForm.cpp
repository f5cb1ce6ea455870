/*
 * Joins the shell's windows, menus, messages and login to a core object, m_kern, which decides
 * while this class shows. A command wraps its window in a ChildTarget, hands it to the core and
 * shows the outcome that comes back. Windows are opened through m_dispatcher, which calls back
 * into dockWindow and raiseWindow, and the shared window list tells which one is active. When the
 * core's state changes, applyCommandGroups and ApplyCommandStates carry it to the actions.
 * StartCreate has to run before StartActivate, which works once per arming.
 */
#include "MainForm.h"
#include "MainGuard.h"
#include "MainKern.h"
#include "MainLayout.h"
#include "MainLogin.h"

#include "ConnectionGlobals.h"
#include "DialogPassword.h"
#include "DialogRunner.h"
#include "AnimationThread.h"
#include "CalendarOptionsTarget.h"
#include "Diverse.h"
#include "Drawing.h"
#include "FormPosition.h"
#include "EDBUtils.h"
#include "FormList.h"
#include "Global.h"
#include "GlobalFunctions.h"
#include "GlobalLookups.h"
#include "MessageDlg.h"
#include "NetUtil.h"
#include "OutcomeBox.h"
#include "PrgData.h"
#include "ProgramInfo.h"
#include "ServerLink.h"
#include "LoginWork.h"
#include "Sprache.h"
#include "VarodanError.h"
#include "TableList.h"
#include "VroChildForm.h"
#include "WindowDispatcher.h"
#include "WindowList.h"
#include "WindowTable.h"
#include "ViewsWork.h"
#include "MyComboBox.h"
#include "CommandStates.h"
#include "ReportCommands.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QFrame>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPointer>
#include <QProgressBar>
#include <QStatusBar>
#include <QTimer>
#include <QIcon>
#include <QToolBar>
#include <QToolButton>

namespace {

// The rights service as the dispatcher sees it.
class DispatcherRights final : public TWindowRights {
public:
    explicit DispatcherRights(TShellRights& r) : m_r(r) {}
    int GetRechte(const QString& user, const QString& area, QString& read, QString& write, int def) override
    {
        return m_r.GetRechte(user, area, read, write, def);
    }
    bool isNo(int right) const override { return m_r.isNo(right); }

private:
    // Not owned: it refers to the object m_rights holds, which must live as long as this adapter
    // is used.
    TShellRights& m_r;
};

const char* const kTag = "tag";

// A child window as the core's target of typed commands; a window that is no child window of
// the framework knows no command.
class ChildTarget final : public TChildTarget {
public:
    // The cast gives null for a window of another class, and the commands then answer false or do
    // nothing. A null window may be wrapped too, as defineFilter does, as long as Caption is not
    // called on it.
    explicit ChildTarget(QWidget* window) : m_window(window), m_child(qobject_cast<TvroChildForm*>(window)) {}
    QString Caption() const override { return m_window->windowTitle(); }
    bool RunCommand(TChildCommand command, const QString& data) override
    {
        return m_child && m_child->RunCommand(command, data);
    }
    bool DefineFilter() override { return m_child && m_child->DefineFilter(); }
    void ApplyFilter() override
    {
        if (m_child)
            m_child->ApplyFilter();
    }
    void DeleteFilter() override
    {
        if (m_child)
            m_child->DeleteFilter();
    }

private:
    QWidget* m_window;
    TvroChildForm* m_child;
};

}  // namespace

using mainform::guardedCall;

TVarodanMainForm::TVarodanMainForm(std::unique_ptr<TShellRights> rights, QWidget* parent)
    : QMainWindow(parent), m_rights(std::move(rights)), m_messages(*this)
{
    // The rights and the user name are looked up at each call, not captured here, so the core sees
    // the user of a later login. The read and write texts are dropped; the core gets just the
    // number.
    m_kern = std::make_unique<TMainKern>([this](const QString& area, int def) {
        QString read, write;
        return m_rights->GetRechte(CurrentUserName(), area, read, write, def);
    });
    setObjectName(QStringLiteral("VarodanMainForm"));
    setWindowTitle(QApplication::applicationName());
    setAccessibleName(QApplication::applicationName());
    m_panelWindows = new QMdiArea(this);
    m_panelWindows->setObjectName(QStringLiteral("PanelWindows"));
    m_panelWindows->setAccessibleName(QStringLiteral("Fensterbereich"));
    // Resize events of the area arrive in eventFilter, which fits the child windows to the new
    // size.
    m_panelWindows->installEventFilter(this);
    // The colour has red in its lowest byte, so 0xFF8040 gives red 0x40, green 0x80 and blue 0xFF;
    // passing it to QColor as it is would swap red and blue.
    if (Global())
        m_panelWindows->setBackground(QColor(Global()->Colors.clMainForm & 0xFF, (Global()->Colors.clMainForm >> 8) & 0xFF,
                                             (Global()->Colors.clMainForm >> 16) & 0xFF));
    setCentralWidget(m_panelWindows);
    m_dispatcherRights = std::make_unique<DispatcherRights>(*m_rights);
    // The dispatcher gets its surroundings as callbacks: how to warn, how to dock a new window and
    // how to raise an open one. The rights adapter has to be made before, because it is passed by
    // reference.
    m_dispatcher = std::make_unique<TWindowDispatcher>(
        *m_dispatcherRights, [](const QString& t) { ShowMessageDlg(t, mtWarning, mbOK); },
        [this](QWidget* w, const QString& n) { dockWindow(w, n); }, [this](QWidget* w) { raiseWindow(w); });
    const QString computer = ComputerName();
    m_messages.ThisComputer = RefreshComputerName(computer);
    TServerLink::Env link;
    // The computer name is fixed from here on, while the user name is asked again at each call
    // because it changes with the login.
    link.computerName = [computer] { return computer; };
    link.userName = [] { return CurrentUserName(); };
    link.refresh = [this](const QString& text) { m_messages.RefreshWindowsByMessage(text, false); };
    m_serverLink = new TServerLink(std::move(link), this, this);
    // The link is made after the dispatcher, so its client is handed over afterwards.
    m_dispatcher->SetServerLink(m_serverLink->IdTCPClient());
    createReportCommands();
    createActions();
    // Needs createActions before it: it looks up the warning action and puts the count label on
    // the synchronisation tool bar.
    createStatusBar();
    resize(1200, 800);
    SetShellHost(this);
    registerExtrasCommands();
}

TVarodanMainForm::~TVarodanMainForm()
{
    // Farewell in network mode; the link goes down in any mode.
    guardedCall([this] { m_serverLink->Farewell(); });
    unregisterExtrasCommands();
    // Another host may have been set in the meantime; only this window's own entry is taken back.
    if (ShellHost() == this)
        SetShellHost(nullptr);
    // These lists are reached through global functions, so they are freed by hand. Widgets that
    // still exist are destroyed later, by the base class, which is why handlers running then must
    // ask WindowList() again.
    FreeWindowList();
    FreeFormList();
    FreeReportList();
    FreeTableList();
}

// ---- commands

void TVarodanMainForm::defineFilter()
{
    QWidget* w = activeChild();
    ChildTarget target(w);
    // Without an active window the core gets a null pointer, not a target wrapped around nothing.
    const TOutcome defined = m_kern->DefineFilter(w ? &target : nullptr);
    if (defined.kind != TOutcome::Kind::Done) {
        ShowOutcome(defined);
        return;
    }
    // The button is set before the filter is applied, so that it agrees with the true passed on
    // the next line.
    m_tbApplyFilter->setChecked(true);
    ShowOutcome(m_kern->ApplyFilter(&target, true));
}

// Searches the whole tree of child objects and gives null for an unknown name.
QAction* TVarodanMainForm::Action(const QString& objectName) const { return findChild<QAction*>(objectName); }

bool TVarodanMainForm::Eingeloggt() const { return m_kern->LoggedIn(); }

void TVarodanMainForm::EnableCommands(bool enabled)
{
    // The core keeps the opposite sense: EnableCommands(false) makes it busy. The flag has to be
    // set before the groups are read below.
    m_kern->SetBusy(!enabled);
    applyCommandGroups();
    ApplyCommandStates();
}

void TVarodanMainForm::applyCommandGroups()
{
    const TCommandGroups groups = m_kern->Groups();
    for (QAction* a : std::as_const(m_recordActions))
        a->setEnabled(groups.record);
    for (QAction* a : std::as_const(m_filterActions))
        a->setEnabled(groups.filter);
    for (QAction* a : std::as_const(m_clipboardActions))
        a->setEnabled(groups.clipboard);
    // While off the clipboard keys go nowhere.
    for (int i = 0; i < m_clipboardActions.size(); ++i)
        m_clipboardActions[i]->setShortcut(groups.clipboard ? m_clipboardKeys.value(i) : QKeySequence());
}

// Null when there is no window list or no active window, so callers must test it before using the
// window.
QWidget* TVarodanMainForm::activeChild() const { return WindowList() ? WindowList()->ActiveWindow() : nullptr; }

void TVarodanMainForm::runOnActive(TChildCommand command)
{
    if (QWidget* w = activeChild())
        runOn(w, command);
}

void TVarodanMainForm::runOn(QWidget* window, TChildCommand command, const QString& data)
{
    ChildTarget target(window);
    const TOutcome o = m_kern->RunChildCommand(&target, command, data);
    // A command the window does not know gets a beep and a status text for five seconds; the
    // outcome still goes on to ShowOutcome like the others.
    if (o.kind == TOutcome::Kind::NotSupported) {
        statusBar()->showMessage(o.message, 5000);
        QApplication::beep();
    }
    ShowOutcome(o);
}

void TVarodanMainForm::SetFilterButtonPressed(bool pressed) { m_tbApplyFilter->setChecked(pressed); }

void TVarodanMainForm::FilterSetzen()
{
    // Only the framework's child windows have a filter.
    if (auto* child = qobject_cast<TvroChildForm*>(activeChild())) {
        ChildTarget target(child);
        // The button's checked state is the request itself: pressed passes true, released passes
        // false.
        ShowOutcome(m_kern->ApplyFilter(&target, m_tbApplyFilter->isChecked()));
    }
}

void TVarodanMainForm::SetRecordCommandsEnabled(bool enabled)
{
    m_kern->SetRecordEnabled(enabled);
    // The actions take what Groups() answers, not the argument, so the core stays the one place
    // that decides, here as in applyCommandGroups.
    for (QAction* a : std::as_const(m_recordActions))
        a->setEnabled(m_kern->Groups().record);
}

void TVarodanMainForm::SetFilterCommandsEnabled(bool enabled)
{
    m_kern->SetFilterEnabled(enabled);
    for (QAction* a : std::as_const(m_filterActions))
        a->setEnabled(m_kern->Groups().filter);
}

// ---- status bar

void TVarodanMainForm::createStatusBar()
{
    auto label = [this](const QString& name) {
        auto* l = new QLabel(this);
        l->setObjectName(name);
        l->setTextFormat(Qt::PlainText);  // a screen reader reads the text itself
        return l;
    };
    m_statusUser = label(QStringLiteral("StatusBenutzer"));
    m_statusDatabase = label(QStringLiteral("StatusDatenbank"));
    m_panelAnzSync = label(QStringLiteral("PanelAnzSync"));
    // Without this the label would not paint the background colour that ShowUnsyncCount puts into
    // its palette.
    m_panelAnzSync->setAutoFillBackground(true);
    m_progress = new QProgressBar(this);
    m_progress->setObjectName(QStringLiteral("ProgressBar"));
    m_progress->setAccessibleName(QStringLiteral("Fortschritt"));
    m_progress->setRange(0, 100);
    m_progress->setMaximumWidth(160);
    m_progress->hide();
    m_panelProgress = new QFrame(this);
    m_panelProgress->setObjectName(QStringLiteral("PanelProgress"));
    m_panelProgress->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    m_panelProgress->setAccessibleName(QStringLiteral("Datenbank wird geöffnet"));
    m_panelProgress->setFixedSize(200, 16);
    m_panelProgress->hide();
    statusBar()->addWidget(m_statusUser);
    // The stretch of 1 gives the database text the free width, as the user label has none.
    statusBar()->addWidget(m_statusDatabase, 1);
    statusBar()->addPermanentWidget(m_panelProgress);
    statusBar()->addPermanentWidget(m_progress);
    // The sync bar: the warning (before "jetzt synchronisieren") shows with unsent times, the
    // count comes last.
    m_tbWarningAction = Action(QStringLiteral("tb_Warning"));
    m_tbWarningAction->setVisible(false);
    m_panelAnzSync->setMargin(3);
    ToolBar(QStringLiteral("atbSync"))->addWidget(m_panelAnzSync);
}

QString TVarodanMainForm::StatusUser() const { return m_statusUser->text(); }
QString TVarodanMainForm::StatusDatabase() const { return m_statusDatabase->text(); }
QString TVarodanMainForm::StatusUnsync() const { return m_panelAnzSync->text(); }

void TVarodanMainForm::ShowUnsyncCount()
{
    const TUnsyncDisplay d = UnsyncDisplay(CountUnsentTimes());
    m_panelAnzSync->setText(d.text);
    QPalette p = m_panelAnzSync->palette();
    // A negative text colour means none of its own, so the window's is used. QRgb has red in its
    // high colour byte, unlike the background colour in the constructor, and QColor ignores its
    // alpha here, so 0xFF0000 is an opaque red.
    p.setColor(QPalette::WindowText, d.textColor >= 0 ? QColor(QRgb(d.textColor)) : palette().color(QPalette::WindowText));
    p.setColor(QPalette::Window, QColor(QRgb(d.background)));
    m_panelAnzSync->setPalette(p);
    m_tbWarningAction->setVisible(d.warning);
}

void TVarodanMainForm::SetProgress(int position)
{
    // Zero or less hides the bar; a value above the range still shows, held at the end: 130
    // becomes 100.
    m_progress->setVisible(position > 0);
    m_progress->setValue(qBound(0, position, 100));
}

// ---- windows

void TVarodanMainForm::dockWindow(QWidget* window, const QString& name)
{
    if (auto* child = qobject_cast<TvroChildForm*>(window)) {
        // A child window docks itself and announces itself (1072, 1070, 1071).
        child->SetParentPanel(m_panelWindows);
        child->show();
        return;
    }
    if (window->objectName().isEmpty())
        window->setObjectName(name);
    // A window that already sits in a sub-window is not wrapped a second time, just shown and
    // listed.
    if (!window->parentWidget() || !qobject_cast<QMdiSubWindow*>(window->parentWidget())) {
        QMdiSubWindow* sub = m_panelWindows->addSubWindow(window, Qt::SubWindow | Qt::FramelessWindowHint);
        // Closing either the frame or the window inside it deletes the one closed; the connection
        // below takes the frame along when the window goes first.
        sub->setAttribute(Qt::WA_DeleteOnClose);
        window->setAttribute(Qt::WA_DeleteOnClose);
        // The sub-window goes with its widget (later: it may itself be deleting the widget).
        connect(window, &QObject::destroyed, this, [guard = QPointer<QMdiSubWindow>(sub)] {
            if (guard)
                guard->deleteLater();
        });
        sub->show();
    }
    window->show();
    // A window that does not announce itself is still listed.
    if (WindowList() && !WindowList()->FindFormByFensterName(name)) {
        WindowList()->AddWindow(window, name);
        WindowList()->ActivateWindow(window);
        // The signal comes from QObject's destructor, when the widget part is already gone, so no
        // window pointer is passed on. The list is asked for again because it may have been freed
        // before the window.
        connect(window, &QObject::destroyed, this, [] {
            if (WindowList())
                WindowList()->DeleteWindow(nullptr);
        });
    }
}

void TVarodanMainForm::raiseWindow(QWidget* window)
{
    if (auto* sub = qobject_cast<QMdiSubWindow*>(window->parentWidget())) {
        // Brings a minimised frame back before it is activated. A window outside the area has no
        // such frame and is just restored and raised below.
        sub->showNormal();
        m_panelWindows->setActiveSubWindow(sub);
    }
    window->showNormal();
    window->raise();
}

QWidget* TVarodanMainForm::OpenWindow(const QString& aName, const QString& aIniFileName)
{
    return guardedCall([&]() -> QWidget* {
        // The window's number comes from the form list; 0 is passed when the list is missing or
        // does not know the name.
        const TFormItem* item = FormList() ? FormList()->FormItemByName(aName) : nullptr;
        return m_dispatcher->OpenWindow(aName, aIniFileName, CurrentUserName(), item ? item->ID : 0);
    });
}

bool TVarodanMainForm::IsWindowOpen(const QString& name) const { return m_dispatcher->Instance(name) != nullptr; }

bool TVarodanMainForm::IsActiveWindow(const QString& name) const
{
    QWidget* w = m_dispatcher->Instance(name);
    // The first test matters: with the named window closed and no window active, both pointers
    // would be null and compare as equal.
    return w && w == activeChild();
}

void TVarodanMainForm::ReloadWindow(const QString& name, const QString& data)
{
    // A window that shows nothing to reload has nothing to do.
    if (auto* w = qobject_cast<TvroChildForm*>(m_dispatcher->Instance(name))) {
        ChildTarget target(w);
        ShowOutcome(m_kern->ReloadWindow(&target, data));
    }
}

void TVarodanMainForm::CloseWindow(const QString& name)
{
    if (QWidget* w = m_dispatcher->Instance(name)) {
        w->close();
        // With WA_DeleteOnClose, close() merely posts the deletion; this carries it out before the
        // method returns. The null receiver means that other objects waiting for deletion go as
        // well, so callers must not hold on to them.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

void TVarodanMainForm::CloseAllWindows()
{
    // The listed windows go first; the loop over the registered names then reaches those the
    // dispatcher still knows. Both steps just ask with close(), which a window may refuse.
    if (WindowList())
        WindowList()->CloseAll();
    for (const QString& name : RegisteredWindowNames())
        if (QWidget* w = m_dispatcher->Instance(name))
            w->close();
}

QString TVarodanMainForm::WindowNameOfId(int id) const
{
    const TFormItem* item = FormList() ? FormList()->FormItemByID(id) : nullptr;
    return item ? item->Name : QString();
}

void TVarodanMainForm::WindowShown(const QString& name, QObject* form)
{
    // A name already in the list is left alone, so a window announced twice, or listed by
    // dockWindow before, gets no second entry.
    if (auto* w = qobject_cast<QWidget*>(form); w && WindowList() && !WindowList()->FindFormByFensterName(name)) {
        WindowList()->AddWindow(w, name);
        WindowList()->ActivateWindow(w);
        ApplyCommandStates();
    }
}

// The commands on the active window follow it.
void TVarodanMainForm::WindowActivated(QObject* form)
{
    if (auto* w = qobject_cast<QWidget*>(form); w && WindowList()) {
        WindowList()->ActivateWindow(w);
        ApplyCommandStates();
    }
}

void TVarodanMainForm::WindowClosed(QObject* form)
{
    if (auto* w = qobject_cast<QWidget*>(form); w && WindowList()) {
        WindowList()->DeleteWindow(w);
        ApplyCommandStates();
    }
}

void TVarodanMainForm::CalendarProjectLinkChanged(QObject* sender, const QString& nr, const QString& bez)
{
    QWidget* w = m_dispatcher->Instance(QStringLiteral("FrmKlnd"));
    // The calendar is reached through an interface, hence dynamic_cast, which also gives null when
    // it is not open. It is not told of a change it sent itself, which keeps the message from
    // going round.
    if (auto* cal = dynamic_cast<TCalendarOptionsTarget*>(w); cal && w != sender)
        guardedCall([&] { cal->ProjectLinkChanged(sender, nr, bez); });
}

void TVarodanMainForm::CalendarShowPauseCheck(int mode)
{
    if (auto* cal = dynamic_cast<TCalendarOptionsTarget*>(m_dispatcher->Instance(QStringLiteral("FrmKlnd"))))
        guardedCall([&] { cal->ShowKalenderCheckPausen(mode); });
}

bool TVarodanMainForm::ReportRegistered(int id) const { return ReportList() && ReportList()->ReportItemByID(id); }

TMenuNode TVarodanMainForm::MenuTree() const
{
    // A std::function and not auto, because the lambda calls itself for submenus and needs a name
    // to capture.
    std::function<void(TMenuNode&, const QList<QAction*>&)> add = [&](TMenuNode& node, const QList<QAction*>& actions) {
        for (QAction* a : actions) {
            TMenuNode child;
            // An action without the property gives 0, so untagged entries and separators are in
            // the tree with tag 0.
            child.tag = a->property(kTag).toInt();
            child.item = a;
            if (a->menu())
                add(child, a->menu()->actions());
            node.children.push_back(std::move(child));
        }
    };
    TMenuNode root;
    add(root, menuBar()->actions());
    return root;
}

void TVarodanMainForm::ClickMenuItem(void* item)
{
    // the program's own click (a dialog's button that runs a report) is taken while a dialog runs
    const TOwnCommand own;
    // The pointer must be one that MenuTree stored in a node, and its action must still exist: a
    // cast from void* checks nothing.
    if (auto* a = static_cast<QAction*>(item))
        a->trigger();
}

void TVarodanMainForm::adjustChildrenToArea()
{
    if (!WindowList())
        return;
    for (int i = 0; i < WindowList()->Count(); ++i)
        if (auto* child = qobject_cast<TvroChildForm*>(WindowList()->GetItem(i)->Form.data()))
            child->AdjustSizeToParent();
}

bool TVarodanMainForm::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_panelWindows && event->type() == QEvent::Resize)
        guardedCall([this] { adjustChildrenToArea(); });
    // The event goes on to the base class after the adjustment, so the area still handles its own
    // resize.
    return QMainWindow::eventFilter(watched, event);
}

// ---- messages

qint64 TVarodanMainForm::send(ShellMsg msg, const QVariant& wParam, const QVariant& lParam, QObject* target)
{
    return guardedCall([&]() -> qint64 {
        // Another object as target gets the message itself and the answer is 0; without a target,
        // or with this window, the message handler's answer is returned.
        if (target && target != this) {
            deliverToTarget(msg, wParam, lParam, target);
            return 0;
        }
        return m_messages.Handle(msg, wParam, lParam);
    });
}

void TVarodanMainForm::post(ShellMsg msg, const QVariant& wParam, const QVariant& lParam, QObject* target)
{
    QPointer<QObject> guard(target);
    // The guard is null both when no target was given and when the target has died since. This
    // flag tells the two apart; without it a message to a closed window would be handled as one to
    // the main window.
    const bool toWindow = target != nullptr;
    QTimer::singleShot(0, this, [this, msg, wParam, lParam, guard, toWindow] {
        if (toWindow && !guard)
            return;  // the window is gone
        send(msg, wParam, lParam, guard.data());
    });
}

void TVarodanMainForm::deliverToTarget(ShellMsg msg, const QVariant& wParam, const QVariant& lParam, QObject* target)
{
    // A target of another class gets nothing, and the message is dropped.
    if (auto* child = qobject_cast<TvroChildForm*>(target))
        child->ShellMessage(msg, wParam, lParam);
}

// ---- start-up

bool TVarodanMainForm::StartCreate()
{
    // Armed before the start-up steps run, so that the activation that follows finds it;
    // StartActivate then takes it.
    m_kern->ArmActivation();
    EnableCommands(false);
    CreateWindowList(this);
    const bool ok = RunStartupCreate(*this) == TStartupResult::Running;
    // closeEvent passes this on to the core, which decides with it what is saved at closing.
    GlobalVars().StartAborted = !ok;
    if (ok) {
        // Position and tool bars are guarded apart, so a failure in the one does not keep the
        // other from loading.
        guardedCall([this] {
            LoadFormPosition(TExtIniTyp::teRegistry, QString(), this, nullptr, false, fsMaximized, true, true);
        });
        guardedCall([this] { LoadToolBarLayout(); });
    }
    return ok;
}

TStartupResult TVarodanMainForm::StartActivate()
{
    // Activations after the first one find nothing to take and answer Running without repeating
    // the start-up.
    return m_kern->TakeActivation() ? RunStartupActivate(*this) : TStartupResult::Running;
}

QTcpSocket* TVarodanMainForm::IdTCPClient() const { return m_serverLink->IdTCPClient(); }

void TVarodanMainForm::SetNetworkMode(bool on) { m_serverLink->SetNetworkMode(on); }

void TVarodanMainForm::RequestServerRestart()
{
    if (!ServerHost().isEmpty())
        guardedCall([this] { m_serverLink->RequestRestart(ServerHost()); });
}

void TVarodanMainForm::PrepareDatabase() { PrepareActiveDatabase(); }

// The leading :: reaches the free function, which this method's own name hides.
bool TVarodanMainForm::DatabaseExists() { return ::DatabaseExists(DatabaseName()); }

QString TVarodanMainForm::ActiveDatabase() const { return DatabaseName(); }

void TVarodanMainForm::BuildRegistries()
{
    BuildFormList();
    BuildTableList();
    BuildReportList(ReportDialogsForStart());
    ApplyCommandStates();
}

void TVarodanMainForm::BeginBusy()
{
    m_panelProgress->show();
    const int bevel = m_panelProgress->frameWidth();
    // The animation stays inside the frame: with a frame width of 1, the 200 by 16 panel leaves
    // 198 by 14 to paint.
    m_animation = new TAnimationThread(m_panelProgress, m_panelProgress->rect().adjusted(bevel, bevel, -bevel, -bevel),
                                       m_panelProgress->palette().color(QPalette::Window), ColorToQColor(7617119), 25,
                                       false);
}

void TVarodanMainForm::EndBusy()
{
    if (m_animation)
        m_animation->Terminate();
    m_panelProgress->hide();
    // The core has to leave the busy state before the groups are read, or the actions would take
    // the busy state's answer.
    m_kern->EndBusy();
    applyCommandGroups();
    ApplyCommandStates();
}

void TVarodanMainForm::OpenDatabase()
{
    // The windows go before the database changes under them.
    CloseAllWindows();
    // The opening work calls back while it runs, which gives the animation its ticks.
    OpenDatabaseWork([this] {
        if (m_animation)
            m_animation->Tick();
    });
    StartMobileSync(Global() && Global()->PellixDoSync, IdTCPClient());
    m_statusDatabase->setText(DatabaseStatusText());
    m_messages.ProjektLinkAktProject.clear();
}

bool TVarodanMainForm::OpenDatabase(bool login, bool keepUserOnCancel)
{
    return guardedCall([&] {
        OpenDatabase();
        if (login) {
            m_statusUser->clear();
            // A cancelled login ends the program unless keepUserOnCancel is set; then the opening
            // goes on and the status shows the user who is still current.
            if (!ExecuteLogin(*m_rights, this) && !keepUserOnCancel) {
                // The exit is queued, so the caller gets false and can unwind before the event
                // loop ends.
                QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(0); });
                return false;
            }
            m_statusUser->setText(UserStatusText());
        }
        GlobalVars().UserRegion = GetKuerzelRegion(CurrentUserName());
        // A guard of its own, so that a failure in the report menu does not turn an opened
        // database into a failed call.
        guardedCall([this] { m_reportCommands->BuildUserReportMenu(); });
        return true;
    });
}

bool TVarodanMainForm::Login()
{
    m_statusUser->clear();
    TLoginLoop loop(*m_rights, GetWindowsUserName());
    using Kind = TLoginLoopOutcome::Kind;
    // The login loop says what to do next and this window does it: each case hands its answer back
    // and gets the following step, until someone is logged in or cancels.
    for (TLoginLoopOutcome o = loop.Start(); o.kind != Kind::LoggedIn;) {
        switch (o.kind) {
        case Kind::ShowDialog:
            o = loop.DialogAnswered(ShowLoginDialog(*m_rights, this));
            break;
        case Kind::MapAccount:
            try {
                QString kuerzel;
                const int matches = StaffByAccount(o.arg, kuerzel);
                o = loop.AccountMapped(matches, kuerzel);
            } catch (const VarodanError& e) {
                o = loop.AccountLookupFailed(e.message());
            }
            break;
        case Kind::Tell:
            if (SprachStrings())
                SprachStrings()->MsgBox(o.textNumber, o.arg);
            // Told even when there are no language texts to show a message with; otherwise the
            // same step would come round again without end.
            o = loop.Told();
            break;
        case Kind::Cancelled:
            // The user label stays empty, as it was cleared at the start.
            return false;
        case Kind::LoggedIn:
            break;
        }
    }
    m_kern->LoginSucceeded();
    m_statusUser->setText(UserStatusText());
    applyCommandGroups();
    ApplyCommandStates();
    return true;
}

void TVarodanMainForm::AfterLogin()
{
    const TAfterLoginOutcome outcome = m_kern->LoginCompleted(ProgramLoginFacts(m_serverLink->NetworkMode()));
    // A server that fails is reported and the program goes on without it.
    guardedCall([this, &outcome] {
        if (outcome.connectServer)
            m_serverLink->Connect(ServerHost());
        // Called without connectServer as well, but skipped when Connect throws, since both share
        // one guard.
        m_serverLink->Register();
    });
    GlobalVars().UserRegion = GetKuerzelRegion(CurrentUserName());
    if (!outcome.note.isEmpty())
        statusBar()->showMessage(outcome.note, 5000);
    applyCommandGroups();
    if (outcome.buildReportMenu)
        guardedCall([this] { m_reportCommands->BuildReportMenu(GlobalVars().RechteAusblenden); });
    guardedCall([this] { m_reportCommands->BuildUserReportMenu(); });
    // Comes after the report menus are built, so that their entries exist when the rights are
    // applied.
    ApplyMenuRights();
    // findText gives -1 for a name that is not in the box, and the first entry, index 0, is left
    // out too; so a view is selected from index 1 on, and only a named one.
    if (const int i = m_comboAnsicht->findText(outcome.view.name); i > 0 && outcome.view.kind == TStartView::Kind::Named)
        m_comboAnsicht->setCurrentIndex(i);
    // Loaded even when the box does not list the name, so a view of another kind than Named opens
    // as well.
    if (outcome.view.kind != TStartView::Kind::None)
        guardedCall([this, &outcome] { LoadView(outcome.view.name); });
    // A new mobile account has no projects yet: the user is sent to the synchronisation.
    guardedCall([this] {
        // The window is asked for first: without it the message would send the user to something
        // that cannot be opened.
        if (HasWindowFactory(QStringLiteral("FrmSync")) && FirstSyncDue(PrgData())) {
            ShowInfoMsg(FirstSyncText());
            OpenWindow(QStringLiteral("FrmSync"));
        }
    });
}

void TVarodanMainForm::ShowStartError(const QString& text) { ShowMessageDlg(text, mtError, mbOK); }

void TVarodanMainForm::closeEvent(QCloseEvent* event)
{
    // Every window is closed from here: not while a dialog's exec() waits on a frame of one.
    if (DialogRunning()) {
        event->ignore();
        return;
    }
    const TCloseOutcome outcome = m_kern->CloseOutcome(Global() ? Global()->DefaultView : 0, GlobalVars().StartAborted);
    // The view is saved while the windows are still open; after CloseAllWindows there would be
    // none left for it to record.
    if (outcome.lastView)
        guardedCall([this] { SaveView(LastViewName(), false); });
    CloseAllWindows();
    if (outcome.layout) {
        // Each part is saved under its own guard, so one that fails does not stop the others or
        // the closing.
        guardedCall([this] { SaveToolBarLayout(); });
        guardedCall([this] { SaveToolPanelState(); });
    }
    if (outcome.geometry)
        guardedCall([this] { SaveFormPosition(TExtIniTyp::teRegistry, QString(), this, nullptr, true, true); });
    QMainWindow::closeEvent(event);
}
