// The command surface of the main window: menus, tool bars, the task panel, their states by
// edition, rights, busy phase and target, the kept layout, and the help menu.
#include "CommandStates.h"
#include "ConnectionGlobals.h"
#include "DialogRunner.h"
#include "DlgInfo.h"
#include "ExtIniFile.h"
#include "FormList.h"
#include "FrameAufgaben.h"
#include "Global.h"
#include "HelpSystem.h"
#include "MainForm.h"
#include "MainFormControls.h"
#include "MainGuard.h"
#include "MainCommands.h"
#include "MainExtras.h"
#include "MainKern.h"
#include "MessageDlg.h"
#include "MyComboBox.h"
#include "ProgramInfo.h"
#include "ReportCommands.h"
#include "Sprache.h"
#include "VroChildForm.h"
#include "WindowDispatcher.h"
#include "UrlOpener.h"
#include "WindowList.h"

#include <QDockWidget>
#include <QKeySequence>
#include <QLineEdit>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QStandardItemModel>
#include <QToolBar>
#include <QToolButton>

#include <cstddef>
#include <optional>
#include <utility>
#include <vector>

using mainform::guardedCall;

namespace {

// Passed to both saveState and restoreState. Qt refuses a state saved under another number, so
// raising it makes LoadToolBarLayout fall back to the default bars once.
const int kToolBarStateVersion = 1;
// Name of the dynamic property that keeps an entry's hint on its action: finishItem writes it,
// createActions reads it back for the accessible names.
const char* const kHint = "hint";

// Removes every ampersand, so "&Datei" gives "Datei" and a doubled one vanishes too. The text
// comes by value, so the caller's string stays as it was.
QString withoutAmp(QString text) { return text.remove(QLatin1Char('&')); }

}  // namespace

// Works in two passes: the builder makes all controls, then finishItem looks each one up by name
// and completes it. m_kern and m_reportCommands must exist before the call, because finishItem and
// buildSpecial use them without a check.
void TVarodanMainForm::createActions()
{
    menuBar()->setObjectName(QStringLiteral("MainMenu"));
    // While there are no language strings the lookup returns an empty QString, so the steps can
    // still be made.
    const std::vector<TMainBuildStep> steps =
        MainBuildSteps([](int nr) { return SprachStrings() ? SprachStrings()->LoadStr(nr) : QString(); });
    // The builder takes plain descriptions, so each is copied and given the caption of its step;
    // the description the step points to stays unchanged.
    std::vector<TControlDescription> controls;
    controls.reserve(steps.size());
    for (const TMainBuildStep& step : steps) {
        TControlDescription c = *step.control;
        c.caption = step.caption;
        controls.push_back(std::move(c));
    }
    TControlBuilder builder(this, this, [this](const TControlDescription& item, bool) { runEntry(item); });
    // buildSpecial attaches what it makes to the parent itself, so the builder gets nullptr and no
    // widget to place.
    builder.SetMake([this](const TControlDescription& item, QWidget* parent) -> QWidget* {
        buildSpecial(item, parent);
        return nullptr;
    });
    builder.BuildMainWindow(controls, this);
    // The order of the steps counts here: finishItem fills m_tableCommands in this order, and
    // ApplyCommandStates later pairs that list with the kern's states by index.
    for (const TMainBuildStep& step : steps)
        finishItem(step);
    // Same order as m_clipboardActions, so key i belongs to action i.
    for (QAction* a : std::as_const(m_clipboardActions))
        m_clipboardKeys.append(a->shortcut());
    m_tbApplyFilter = Action(QStringLiteral("TB_ApplyFilter"));
    m_aufgabenleiste = Action(QStringLiteral("Aufgabenleiste1"));
    m_mnuStammdaten = findChild<QMenu*>(QStringLiteral("Stammdaten1Menu"));
    m_stammdatenAction = Action(QStringLiteral("AdvToolBarMenuButton1"));
    // Only widgets without an accessible name get one, so the view box keeps the name buildSpecial
    // gave it. The hint wins over the caption, which is taken without its ampersands.
    for (QToolBar* t : std::as_const(m_toolBars))
        for (QAction* a : t->actions())
            if (QWidget* w = t->widgetForAction(a); w && w->accessibleName().isEmpty())
                w->setAccessibleName(a->property(kHint).toString().isEmpty() ? withoutAmp(a->text())
                                                                             : a->property(kHint).toString());
    updateSymbolChecks();
    createToolPanel();
}

// One entry of the command surface as built (TControlBuilder::BuildMainWindow): its tool bar's
// role, its hint and tool tip, its place in the command table, its group and what it opens.
void TVarodanMainForm::finishItem(const TMainBuildStep& step)
{
    const TControlDescription& item = *step.control;
    using Kind = TControlDescription::Kind;
    QAction* a = nullptr;
    switch (item.kind) {
    case Kind::Menu:
        // Menus carry the step's name plus "Menu": a step named "Stammdaten1" is found as
        // "Stammdaten1Menu". From here on the menu is represented by its menuAction.
        a = findChild<QMenu*>(step.name + QStringLiteral("Menu"))->menuAction();
        break;
    case Kind::ToolBar: {
        auto* t = findChild<QToolBar*>(step.name);
        // the button that shows the symbols a narrow bar hides is a checkable tool button
        if (auto* more = t->findChild<QToolButton*>(QStringLiteral("qt_toolbar_ext_button")))
            more->setAccessibleName(QStringLiteral("weitere Symbole"));
        // Kept in the order built; LoadToolBarLayout lays out the default from this list, and
        // ToolBar() finds only bars that are in it.
        m_toolBars.append(t);
        // Also fires when a bar is hidden or shown by the rights or by restoreState, so the check
        // marks follow without those places having to think of them.
        connect(t, &QToolBar::visibilityChanged, this, [this] { updateSymbolChecks(); });
        return;
    }
    case Kind::Action:
    case Kind::MenuEntry:
        a = Action(step.name);
        break;
    default:
        return;
    }
    // Tests for null, not for empty: an empty hint that is not null is still stored.
    if (!step.hint.isNull())
        a->setProperty(kHint, step.hint);
    if (!step.toolTip.isEmpty())
        a->setToolTip(step.toolTip);
    // The action joins m_tableCommands only if the kern accepted the command, which keeps both
    // lists the same length and in step. A shared entry is registered with its tool tip as hint,
    // and the property is then set to the same text.
    if (step.table && m_kern->AddTableCommand(*step.command, step.shared ? a->toolTip() : step.hint)) {
        if (step.shared)
            a->setProperty(kHint, a->toolTip());
        m_tableCommands.append(a);
    }
    if (item.kind == Kind::Menu || step.shared)
        return;
    // the window's own actions follow the groups of the active window's requests
    if (const TMainGroup group = item.kind == Kind::Action ? MainGroupOf(TMainVerb(item.command), TChildCommand(item.value))
                                                           : TMainGroup::None;
        group != TMainGroup::None)
        (group == TMainGroup::Record ? m_recordActions : group == TMainGroup::Filter ? m_filterActions : m_clipboardActions)
            .append(a);
    // Tag 0 means no tag; the property then stays unset.
    if (item.tag)
        a->setProperty("tag", item.tag);
    // Only window and dialog needs are kept as routes. The key is the step's name while runEntry
    // searches by the item's objectName, so the two must agree.
    if (step.route == TCmdNeed::Window || step.route == TCmdNeed::Dialog)
        m_entryRoutes.insert(step.name, {step.route, step.target});
}

// A triggered entry: the window or dialog the table routes it to, then its verb. Commands that
// show a modal dialog run queued, so the menu (or a screen reader's click) returns before the
// dialog's own event loop starts. A modal dialog keeps the user from the menus; a command that
// comes by another road (the accessibility bus) does nothing while one runs, so that it neither
// opens a window or dialog in the dialog's event loop nor closes the window the dialog waits on.
// Asked when triggered: a queued command runs later.
void TVarodanMainForm::runEntry(const TControlDescription& item)
{
    // The route does not replace the verb: an entry may have both. A window opens at once, while a
    // dialog is only queued and so comes after a verb that runs directly. The target is copied
    // into the lambda because the iterator may no longer be valid when it runs.
    if (const auto route = m_entryRoutes.constFind(item.objectName); route != m_entryRoutes.cend() && !CommandsHeld()) {
        if (route->first == TCmdNeed::Window)
            openCommand(route->second);
        else
            QMetaObject::invokeMethod(this, [this, target = route->second] { runDialogCommand(target); }, Qt::QueuedConnection);
    }
    const auto verb = TMainVerb(item.command);
    if (verb == TMainVerb::None || CommandsHeld())
        return;
    // The queued lambda holds its own copy of the item, since the reference need not outlive this
    // call.
    if (MainVerbQueued(verb))
        QMetaObject::invokeMethod(this, [this, item] { runVerb(item); }, Qt::QueuedConnection);
    else
        runVerb(item);
}

// Called back during BuildMainWindow for entries the builder can't make itself. The parent is
// either a menu or a bar, so one of the two casts gives null; each name below relies on standing
// in the right kind of parent. An unknown name builds nothing.
void TVarodanMainForm::buildSpecial(const TControlDescription& item, QWidget* parent)
{
    auto* menu = qobject_cast<QMenu*>(parent);
    auto* bar = qobject_cast<QToolBar*>(parent);
    const QString& name = item.objectName;
    if (name == QLatin1String("ReportMenuItems")) {
        m_reportCommands->AddMenuItems(menu);
    } else if (name == QLatin1String("ReportToolBar")) {
        m_reportCommands->AttachToolBar(bar);
    } else if (name == QLatin1String("TB_ComboAnsicht")) {
        m_comboAnsicht = new TMyComboBox(bar);
        m_comboAnsicht->setObjectName(name);
        m_comboAnsicht->setAccessibleName(QStringLiteral("Ansicht wählen"));
        // The line edit inside the box is an accessible object of its own, so it needs the name as
        // well.
        m_comboAnsicht->lineEdit()->setAccessibleName(QStringLiteral("Ansicht wählen"));
        m_comboAnsicht->setToolTip(QStringLiteral("Ansicht wählen"));
        m_comboAnsicht->setMaxVisibleItems(12);
        m_comboAnsicht->setMinimumContentsLength(16);
        m_comboAnsicht->SetSeperatorItem(0);
        bar->addWidget(m_comboAnsicht);
        // activated is sent only for a choice by the user, not when the index changes from code,
        // so filling the box does not load a view.
        connect(m_comboAnsicht, qOverload<int>(&QComboBox::activated), this,
                [this](int index) {
                    if (!CommandsHeld())
                        guardedCall([this, index] { comboAnsichtActivated(index); });
                });
    }
}

// Runs one verb inside guardedCall. What the item's other fields mean depends on the verb: value
// is the child command for Child, target is the bar's name for ToggleBar.
void TVarodanMainForm::runVerb(const TControlDescription& item)
{
    guardedCall([&] {
        switch (TMainVerb(item.command)) {
        case TMainVerb::None: break;
        case TMainVerb::Child: runOnActive(TChildCommand(item.value)); break;
        case TMainVerb::CalendarAppend:
            // Goes to the calendar window whichever window is active; without an instance nothing
            // happens.
            if (QWidget* cal = m_dispatcher->Instance(QStringLiteral("FrmKlnd")))
                runOn(cal, TChildCommand::Append);
            break;
        case TMainVerb::DefineFilter: defineFilter(); break;
        case TMainVerb::ApplyFilter: FilterSetzen(); break;
        case TMainVerb::Quit: close(); break;
        case TMainVerb::PreDefView: PreDefAnsicht1(); break;
        case TMainVerb::ToolPanel: toggleToolPanel(); break;
        case TMainVerb::ViewsManager: AnsichtenManager(); break;
        case TMainVerb::ResetAll: ResetAllWindows(); break;
        case TMainVerb::ResetActive: ResetActiveWindow(); break;
        case TMainVerb::CloseAll: CloseAllWindows(); break;
        case TMainVerb::SwitchUser: benutzerWechseln(); break;
        case TMainVerb::HelpContents: ShowHelpContext(100); break;
        case TMainVerb::Manual: openHelp(THelpCommand::Manual); break;
        case TMainVerb::FirstSteps: openHelp(THelpCommand::FirstSteps); break;
        case TMainVerb::RemoteSupport: openHelp(THelpCommand::RemoteSupport); break;
        case TMainVerb::Homepage: openHelp(THelpCommand::Homepage); break;
        case TMainVerb::About:
            ShowAboutBox(nullptr, QStringLiteral("2023"), QStringLiteral("02"), QString(), QString(), this);
            break;
        case TMainVerb::ToggleBar: toggleBar(item.target); break;
        case TMainVerb::LargeSymbols: SetLargeSymbols(!m_largeSymbols); break;
        case TMainVerb::SyncWarning: OpenWindow(QStringLiteral("FrmSync")); break;
        }
    });
}

// Shows or hides one bar by name; an unknown name changes nothing. isHidden tells whether the bar
// itself was hidden, so the toggle is also right while the main window is not on screen.
void TVarodanMainForm::toggleBar(const QString& name)
{
    QToolBar* t = ToolBar(name);
    if (!t)
        return;
    t->setVisible(t->isHidden());
    // Only bars the rights deal with are reported, so the kern learns that the user has chosen for
    // this bar.
    if (const std::optional<TRightsBar> bar = RightsBarOf(name))
        m_kern->BarChosen(*bar);
    if (!t->isHidden())
        SetLargeSymbols(m_largeSymbols);  // a bar shown again takes the current size
    // Needed for the hiding case; after showing, SetLargeSymbols has already updated the checks.
    updateSymbolChecks();
}

// The tool bars' pop-up menu shows the entries of "Symbolleisten".
QMenu* TVarodanMainForm::createPopupMenu()
{
    // Qt asks for a new menu each time and the caller takes it over, so none is kept. The actions
    // are the same objects as in the menu bar, which keeps check marks and states common to both.
    auto* menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("pmSymbol"));
    menu->addActions(findChild<QMenu*>(QStringLiteral("Symbolleisten1Menu"))->actions());
    return menu;
}

// Sets the check marks from the real state of the bars and m_largeSymbols; the marks are never the
// source. Entries with other verbs give a null action and are passed over.
void TVarodanMainForm::updateSymbolChecks()
{
    for (const TControlDescription& item : MainFormControls()) {
        const auto verb = TMainVerb(item.command);
        QAction* a = verb == TMainVerb::ToggleBar || verb == TMainVerb::LargeSymbols ? Action(item.objectName) : nullptr;
        // An entry whose bar can't be found is unchecked. isHidden rather than isVisible is asked,
        // so bars count as shown while the main window is still invisible or minimized.
        if (QToolBar* t = ToolBar(item.target); a && verb == TMainVerb::ToggleBar)
            a->setChecked(t && !t->isHidden());
        else if (a)
            a->setChecked(m_largeSymbols);
    }
}

// Null for an unknown name, and for any bar finishItem has not yet added.
QToolBar* TVarodanMainForm::ToolBar(const QString& name) const
{
    for (QToolBar* t : m_toolBars)
        if (t->objectName() == name)
            return t;
    return nullptr;
}

// Sets the icon size of all bars, hidden ones included: 24 pixels when large, else 16.
void TVarodanMainForm::SetLargeSymbols(bool large)
{
    m_largeSymbols = large;
    const int size = large ? 24 : 16;
    for (QToolBar* t : std::as_const(m_toolBars))
        t->setIconSize(QSize(size, size));
    updateSymbolChecks();
}

void TVarodanMainForm::createToolPanel()
{
    m_toolPanel = new QDockWidget(QStringLiteral("Aufgaben"), this);
    // saveState and restoreState recognise a dock by its object name, so changing it would lose
    // the kept place.
    m_toolPanel->setObjectName(QStringLiteral("ToolPanelAufgaben"));
    m_toolPanel->setAccessibleName(QStringLiteral("Aufgaben"));
    m_frameAufgaben = new TFrameAufgaben(m_toolPanel);
    m_frameAufgaben->CreateAufgList();
    // Off until ApplyCommandStates turns it on.
    m_frameAufgaben->setEnabled(false);
    m_toolPanel->setWidget(m_frameAufgaben);
    addDockWidget(Qt::LeftDockWidgetArea, m_toolPanel);
    // Only a starting width; LoadToolPanelState may replace it.
    resizeDocks({m_toolPanel}, {220}, Qt::Horizontal);
    connect(m_frameAufgaben, &TFrameAufgaben::TaskChosen, this, [this](int id) {
        if (!CommandsHeld())
            RunTask(id);
    });
    // Also catches the user closing the panel with its own button, which does not pass through
    // toggleToolPanel.
    connect(m_toolPanel, &QDockWidget::visibilityChanged, this, [this] {
        if (m_aufgabenleiste)
            m_aufgabenleiste->setChecked(!m_toolPanel->isHidden());
    });
}

void TVarodanMainForm::toggleToolPanel()
{
    m_toolPanel->setVisible(m_toolPanel->isHidden());
    m_aufgabenleiste->setChecked(!m_toolPanel->isHidden());
}

// ---- states

TCommandContext TVarodanMainForm::CommandContext() const
{
    // Gathers what only the window can know: forms, windows, dialogs and reports that are there,
    // and what is open. The kern takes this over at the end and returns the context the callers
    // get.
    TCommandContext ctx;
    ctx.rechteAusblenden = GlobalVars().RechteAusblenden;
    if (TFormList* list = FormList())
        for (int i = 0; i < list->Count(); ++i)
            if (const TFormItem* item = list->GetItem(i); item && !item->Name.isEmpty())
                ctx.formListNames << item->Name;
    // Asks only about targets the commands name, so a registered window that no command needs does
    // not appear in the set. Dialogs and reports below work the same way.
    for (const QString& window : CommandTargets(TCmdNeed::Window))
        if (HasWindowFactory(window))
            ctx.windows.insert(window);
    for (const QString& dialog : CommandTargets(TCmdNeed::Dialog))
        if (HasDialog(dialog))
            ctx.dialogs.insert(dialog);
    for (const QString& report : CommandTargets(TCmdNeed::Report))
        if (m_reportCommands->ReportReady(report))
            ctx.readyReports.insert(report);
    ctx.lastReportSet = m_reportCommands->LastReportSet();
    ctx.activeWindow = activeChild() != nullptr;
    ctx.anyWindow = WindowList() && WindowList()->Count() > 0;
    return m_kern->CommandContext(std::move(ctx));
}

// Works out all states anew from the current context and writes them to menus, bars, task panel
// and view box, so it can be called after any change without knowing what changed.
void TVarodanMainForm::ApplyCommandStates()
{
    const TMainStates states = m_kern->States(CommandContext());
    for (int i = 0; i < m_tableCommands.size(); ++i) {
        QAction* a = m_tableCommands.at(i);
        // Entry i of the table belongs to m_tableCommands[i]; an action added to or removed from
        // only one of the lists would shift every state after it.
        const TCommandState& st = states.table.at(std::size_t(i)).second;
        a->setVisible(st.visible);
        a->setEnabled(st.enabled);
        a->setToolTip(st.toolTip);
        a->setStatusTip(st.statusTip);
        // The table's tool buttons tell a screen reader what they wait for.
        for (QObject* o : a->associatedObjects())
            if (auto* button = qobject_cast<QToolButton*>(o))
                button->setAccessibleDescription(st.enabled ? QString() : a->toolTip());
    }
    m_mnuStammdaten->menuAction()->setVisible(states.stammdaten);
    m_stammdatenAction->setVisible(states.stammdaten);
    m_stammdatenAction->setEnabled(states.controls);
    for (const auto& [task, st] : states.tasks) {
        const int number = TaskNumberOf(task);
        if (TAufgData* d = m_frameAufgaben->FindItemByID(number))
            d->Visible = st.visible;
        m_frameAufgaben->SetTaskState(number, st.enabled, st.toolTip);
    }
    // Called once after the loop, when the Visible flags of all tasks are set.
    m_frameAufgaben->AufgabenEinlesen();
    m_frameAufgaben->setEnabled(states.controls);  // stays off until the first busy phase ended
    for (QAction* topItem : menuBar()->actions())
        topItem->setEnabled(states.controls);
    m_comboAnsicht->setEnabled(states.controls);
    if (auto* model = qobject_cast<QStandardItemModel*>(m_comboAnsicht->model()); model && model->item(0)) {
        // The row itself is not hidden, so a view that should be invisible is shown as disabled
        // instead.
        model->item(0)->setEnabled(states.firstView.visible && states.firstView.enabled);
        model->item(0)->setToolTip(states.firstView.toolTip);
    }
    if (m_tbWarningAction)
        m_tbWarningAction->setEnabled(HasWindowFactory(QStringLiteral("FrmSync")));
    m_reportCommands->ApplyStates(m_kern->Busy());
}

// The kern is told first that rights apply, then the command states follow, then the bars. The
// layout of the task panel and the views come last.
void TVarodanMainForm::ApplyMenuRights()
{
    m_kern->RightsApplied();
    ApplyCommandStates();
    // Only bars hidden at this moment that the rights deal with; the kern needs them to decide
    // which to hide and which to bring back.
    TRightsBars hidden;
    for (const QToolBar* t : m_toolBars)
        if (const std::optional<TRightsBar> bar = RightsBarOf(t->objectName()); bar && t->isHidden())
            hidden << *bar;
    const TBarChanges bars = m_kern->BarRights(CommandContext(), hidden);
    for (const TRightsBar bar : bars.hide)
        ToolBar(RightsBarName(bar))->hide();
    for (const TRightsBar bar : bars.show)
        ToolBar(RightsBarName(bar))->show();  // shown again only when the rights had hidden it
    guardedCall([this] { LoadToolPanelState(); });
    FillViewCombo();
}

// ---- kept layout

void TVarodanMainForm::LoadToolBarLayout()
{
    const TMainLayoutStore store = layoutStore();
    if (!store.Active())
        return;
    // An empty state or one that restoreState refuses leads to the default below.
    if (const QByteArray state = store.ReadToolBarState(); !state.isEmpty() && restoreState(state, kToolBarStateVersion))
        return;
    // The default: every bar in the order built, the edit bar hidden, the sync bar last.
    for (QToolBar* t : std::as_const(m_toolBars)) {
        // Adding a bar that is already in the window moves it to the end, so going through the
        // list restores the order built.
        addToolBar(Qt::TopToolBarArea, t);
        t->setVisible(t->objectName() != QLatin1String("atbEdit"));
    }
}

void TVarodanMainForm::SaveToolBarLayout()
{
    // Bars the rights hid are kept as the user left them.
    if (layoutStore().Active())
        for (const TRightsBar bar : m_kern->HiddenByRights())
            ToolBar(RightsBarName(bar))->show();
    // Must come after the bars were shown, because saveState records the visibility of each bar.
    layoutStore().WriteToolBarState(saveState(kToolBarStateVersion));
}

// Made anew on each call, so a changed registry file or product name takes effect at once.
TMainLayoutStore TVarodanMainForm::layoutStore() const
{
    return TMainLayoutStore(RegistryFileName(), RegistryProductName(), objectName());
}

// Restores more than the panel: the last report and the symbol size are kept in the same layout.
// With an inactive store everything stays as it is.
void TVarodanMainForm::LoadToolPanelState()
{
    if (!layoutStore().Active())
        return;
    const TMainLayout layout = layoutStore().ReadLayout();
    m_lastReport = layout.lastReport;
    m_reportCommands->RestoreLastReport(m_lastReport);
    const TToolPanelPlace place = ToolPanelPlaceOf(layout.dock, m_panelWindows->mapToGlobal(QPoint(0, 0)),
                                                   m_toolPanel->width(), m_panelWindows->height());
    // Floating is set first, since a geometry only holds for a panel out of the dock. A docked
    // panel takes the kept width; a negative width leaves the present one.
    m_toolPanel->setFloating(place.floating);
    if (place.floating)
        m_toolPanel->setGeometry(place.geometry);
    else if (place.width >= 0)
        resizeDocks({m_toolPanel}, {place.width}, Qt::Horizontal);
    m_toolPanel->setVisible(layout.dock.visible);
    m_aufgabenleiste->setChecked(layout.dock.visible);
    SetLargeSymbols(layout.largeSymbols);
}

void TVarodanMainForm::SaveToolPanelState()
{
    // The report commands hold the current value, so it is fetched before writing.
    m_lastReport = m_reportCommands->Road().LastReportID();
    // Only visibility, floating and width are written, not the position; on loading,
    // ToolPanelPlaceOf works out the place from the corner of PanelWindows.
    layoutStore().WriteLayout({{!m_toolPanel->isHidden(), m_toolPanel->isFloating(), m_toolPanel->width()},
                               m_lastReport, m_largeSymbols});
}

// ---- commands

void TVarodanMainForm::runDialogCommand(const QString& name)
{
    // A refused command has already shown its text in extrasRefused, so nothing more is said here.
    guardedCall([this, &name] {
        if (!extrasRefused(name))
            RunDialog(name, this);
    });
}

// Goes through all registered names, so CloseWindow is also called for windows that are not open.
void TVarodanMainForm::closeAllBut(const QString& name)
{
    for (const QString& open : RegisteredWindowNames())
        if (open != name)
            CloseWindow(open);
}

void TVarodanMainForm::fitToPanel(const QString& name)
{
    QWidget* w = m_dispatcher->Instance(name);
    if (!w)
        return;
    // A TvroChildForm sets its own bounds relative to the parent. For other widgets the
    // surrounding sub-window is resized, and only if it has a parent itself, so a top-level window
    // is left alone.
    if (auto* child = qobject_cast<TvroChildForm*>(w))
        child->SetBoundsRelToParent(0, 0, m_panelWindows->width(), m_panelWindows->height());
    else if (QWidget* sub = w->parentWidget(); sub && sub->parentWidget())
        sub->setGeometry(QRect(QPoint(0, 0), m_panelWindows->viewport()->size()));
}

// An unknown number does nothing, so a number the panel stored earlier may lack a command.
void TVarodanMainForm::RunTask(int number)
{
    const std::optional<TCommandId> task = TaskCommandOf(number);
    if (!task)
        return;
    guardedCall([this, task] {
        // The parts of the outcome are optional and run in this order. Others are closed before
        // the target opens, and fitting comes last because fitToPanel needs the window's instance.
        const TTaskOutcome outcome = TaskOutcome(*task);
        if (!outcome.dialog.isEmpty())
            runDialogCommand(outcome.dialog);
        if (!outcome.keepOnly.isEmpty())
            closeAllBut(outcome.keepOnly);
        if (!outcome.open.isEmpty())
            openCommand(outcome.open);
        if (outcome.fit)
            fitToPanel(outcome.open);
    });
}

void TVarodanMainForm::benutzerWechseln()
{
    // Done before the login, so the windows stay closed even if the switch is cancelled.
    CloseAllWindows();
    // Cancelling the switch leaves the current user logged in.
    if (OpenDatabase(true, true))
        ApplyMenuRights();
}

// ---- help

void TVarodanMainForm::openHelp(THelpCommand command)
{
    // An opened address ends the call. If opening fails, the text appears only when
    // tellWhenNotOpened is set; with no valid address it appears only when there is one.
    const THelpRoad road = MainHelpRoad(command);
    if (road.url.isValid() && OpenUrl(road.url))
        return;
    if (road.url.isValid() ? road.tellWhenNotOpened : !road.missing.isEmpty())
        ShowMessageDlg(road.missing, mtInformation, mbOK);
}
