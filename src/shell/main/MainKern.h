#pragma once

#include "ChildCommands.h"
#include "CommandStates.h"
#include "MainLayout.h"
#include "MainLogin.h"
#include "Outcome.h"
#include "ViewsWork.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <utility>
#include <vector>

// The active child window as the main window's core sees it: its caption, its typed record
// commands and its filter. The main window wraps its child windows in it.
class TChildTarget {
public:
    virtual ~TChildTarget() = default;
    virtual QString Caption() const = 0;
    // False when the window does not know the command (it ran nothing).
    virtual bool RunCommand(TChildCommand command, const QString& data) = 0;
    // The filter dialog; true when a filter was defined (not yet applied).
    virtual bool DefineFilter() = 0;
    virtual void ApplyFilter() = 0;
    virtual void DeleteFilter() = 0;
};

// Which groups of the main window's own commands are enabled.
struct TCommandGroups {
    bool record = false;     // new, save, delete, cancel (and the menus' save and delete)
    bool filter = false;     // define and apply a filter
    bool clipboard = false;  // cut, copy, paste; their keys go nowhere while off
    bool menus = false;      // the top menus, the views box and the task panel
};

// What the command states come to for the window's own controls.
struct TMainStates {
    std::vector<std::pair<TCommandId, TCommandState>> table;  // of the commands asked for, in their order
    bool stammdaten = false;  // the "Stammdaten" menu and its tool button show
    bool controls = false;    // menus, task panel, views box and that button take input
    std::vector<std::pair<TCommandId, TCommandState>> tasks;  // the task panel's tasks (TaskCommands)
    TCommandState firstView;  // the views box's predefined view (AnsichtKalender)
};

// The tool bars the rights hide while none of their commands shows (StandardBarCommands,
// BasicDataBarCommands), and those a rights change hides or shows again.
enum class TRightsBar { Standard, BasicData };
using TRightsBars = QList<TRightsBar>;
struct TBarChanges {
    TRightsBars hide;
    TRightsBars show;
};

// The main window's state and rules without widgets: the login and busy state, which command
// groups are enabled, the rights behind the commands and the extras commands, the views box,
// and the typed commands sent to the active child window. The rights are looked up per area as
// the states ask (TRight: the rights service's answer for the logged-in user).
class TMainKern final {
public:
    // right: the logged-in user's right on an area (defaultRight when there is no row).
    using TRight = std::function<int(const QString& area, int defaultRight)>;
    explicit TMainKern(TRight right);

    // ---- start-up: its activation part runs once after each creation of the form
    void ArmActivation() { m_activationDue = true; }
    // True once after ArmActivation (and once before any).
    bool TakeActivation() { return std::exchange(m_activationDue, false); }

    // ---- login and busy state
    bool LoggedIn() const { return m_loggedIn; }
    bool RightsLoaded() const { return m_rightsLoaded; }
    bool Busy() const { return m_busy; }
    // A busy phase switches every group off; its end switches them on again (all of them).
    void SetBusy(bool busy);
    // The busy phase of a start or database switch ends: the commands follow the login.
    void EndBusy() { SetBusy(!m_loggedIn); }
    void LoginSucceeded();
    // After the login the record and filter commands wait for a window that asks for them.
    void AfterLogin();
    // A login succeeded and the windows are about to be offered: the record and filter commands
    // wait for a window (AfterLogin), the layout is kept from now on, and the outcome says the
    // rest (facts: ProgramLoginFacts in the program).
    TAfterLoginOutcome LoginCompleted(const TLoginFacts& facts);
    // The user's layout is read after the login: from now on it is kept at the end.
    void LayoutApplied() { m_keepLayout = true; }
    void RightsApplied() { m_rightsLoaded = true; }
    // The active window's requests (messages of the command-state kinds).
    void SetRecordEnabled(bool on) { m_groups.record = on; }
    void SetFilterEnabled(bool on) { m_groups.filter = on; }
    TCommandGroups Groups() const { return m_groups; }

    // The layout of this program's edition (the full edition's commands stay hidden).
    bool PellixLayout() const { return m_pellixLayout; }

    // ---- rights
    int Right(const QString& area, int defaultRight) const;
    // The user's right on the options dialog: the firm's right, raised by the overview
    // report's (OptionenRechtOf).
    int OptionenRecht() const;
    // The context of the command states: env brings the registries and the open windows,
    // the core adds the edition, login, rights and busy state (and the home page, unless env
    // names the addresses set).
    TCommandContext CommandContext(TCommandContext env) const;

    // The states of the table's commands (ids) and of the window's own controls.
    TMainStates States(const TCommandContext& ctx, const TCommandIds& ids) const;
    // An entry of the window's command table, in the order of its controls, with the tool tip
    // it keeps while its state says nothing. False when the command is in the table already (a
    // shared entry shown again).
    bool AddTableCommand(TCommandId id, const QString& hint);
    // The states of the entries added, their tool tips resolved (the state's, else the kept
    // hint) and a disabled entry's reason as its status tip; then the window's own controls.
    TMainStates States(const TCommandContext& ctx) const;
    // While the rights hide commands, a tool bar without a visible command is hidden (hidden:
    // whether a bar is hidden now); one the rights hid shows again when a command returns. The
    // user's own choice stays.
    TBarChanges BarRights(const TCommandContext& ctx, const TRightsBars& hidden);
    // The user showed or hid the bar: it is no longer the rights' doing.
    void BarChosen(TRightsBar bar) { m_hiddenByRights.removeAll(bar); }
    // The bars the rights hide now; they are kept as the user left them.
    TRightsBars HiddenByRights() const { return m_hiddenByRights; }

    // ---- the views box
    // Its entries (ViewBoxOf), kept for the commands that offer or select them.
    TViewBox FillViewBox(const QString& preDefCaption, const QStringList& names, const QString& shown);
    // The views the options dialog offers as start view (OptionViews over the box's entries).
    QStringList OptionViews(bool command) const;
    // The entry that shows a named view; -1 none.
    int ViewBoxIndex(const QString& name) const { return ::ViewBoxIndex(m_viewBox.entries, name); }

    // ---- commands
    // A typed command on the active window (none: Nothing). An exception of the window is
    // returned, never thrown.
    TOutcome RunChildCommand(TChildTarget* active, TChildCommand command, const QString& data = {}) const;
    // A refresh of a window by name: a window that cannot reload answers Nothing (a refresh
    // reaches windows that show nothing to reload); only a failure is told.
    TOutcome ReloadWindow(TChildTarget* window, const QString& data) const;
    // "Filter definieren": Done when a filter was defined in the window's dialog (the window then
    // puts the filter button down and applies it with ApplyFilter), else Nothing.
    TOutcome DefineFilter(TChildTarget* active) const;
    // "Filter setzen": the button's state decides between applying and removing.
    TOutcome ApplyFilter(TChildTarget* active, bool buttonDown) const;

    // The rights check of an extras command ("DlgOptionen", "DlgProjektparameter", ...), a
    // refusal with its language text; paramDefsInUse (ParamDefsInUse) counts only where
    // ExtrasAsksParamDefs, and is asked of the database only then.
    TOutcome ExtrasCommand(const QString& command, bool anyChildOpen, bool paramDefsInUse = false) const;
    // A session that never got past the login keeps neither the last view nor the layout; an
    // aborted start leaves the stored geometry alone.
    TCloseOutcome CloseOutcome(int defaultView, bool startAborted) const;

private:
    TRight m_right;
    bool m_loggedIn = false;
    bool m_rightsLoaded = false;
    bool m_busy = true;
    bool m_pellixLayout = true;
    bool m_keepLayout = false;  // the session got past the login
    bool m_reportMenuBuilt = false;
    bool m_activationDue = true;
    TCommandGroups m_groups;
    TRightsBars m_hiddenByRights;
    TViewBox m_viewBox;
    TCommandIds m_tableIds;
    QStringList m_tableHints;
};
