#pragma once

#include "ChildCommands.h"
#include "CommandStates.h"
#include "HelpWork.h"
#include "MainCommandSurface.h"
#include "Outcome.h"
#include "ViewsWork.h"

#include <QByteArray>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QStringList>

#include <exception>
#include <functional>
#include <optional>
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

// The windows a task of the task panel closes, opens and fits, or the dialog it runs.
struct TTaskPlan {
    QString keepOnly;  // every other window is closed first; empty: none is
    QString open;      // opened through its window command
    bool fit = false;  // the opened window fills the windows area
    QString dialog;    // a dialog command instead
};

// The view the program opens after the login (option "Standardansicht").
struct TStartView {
    enum class Kind { None, Last, Named };
    Kind kind = Kind::None;
    QString name;  // the view's name; LastViewName() for Last
};

// What the session knows when a login succeeded.
struct TLoginFacts {
    bool networkMode = false;
    bool serverSet = false;   // a server host is configured
    bool attendance = false;  // the attendance program is switched on
    int defaultView = 0;      // option "Standardansicht" (see StartView)
    QString defaultViewName;
};

// How the views manager was closed (its action's numbers) and what follows, in this order: the
// chosen view is loaded and selected in the views box, or the view is saved, then the box is
// filled again.
enum class TViewsChoice { Nothing = 0, Open = 1, Save = 2, ListChanged = 3 };
struct TViewsManagerPlan {
    bool load = false;
    bool save = false;
    bool refill = false;
};

// What follows a successful login, in its order.
struct TAfterLoginPlan {
    bool connectServer = false;    // the server link goes up before the session registers
    QString note;                  // for the status bar; empty: none
    bool buildReportMenu = false;  // only the first login builds the report menu
    TStartView view;
};

// What the main window keeps when it closes.
struct TClosePlan {
    bool lastView = false;  // the open windows as the view of the next start
    bool layout = false;    // tool bars and task panel
    bool geometry = false;  // the main window's own place and size
};

// What the main window keeps of its layout between sessions.
struct TMainLayout {
    TToolPanelDock dock;  // the task panel
    int lastReport = 701;
    bool largeSymbols = false;
};

// Where the task panel goes: docked at its kept width (-1 keeps the current one), or floating
// over the top left of the windows area, as high as the area but at least 200.
struct TToolPanelPlace {
    bool floating = false;
    QRect geometry;  // floating only
    int width = -1;  // docked only
};
// areaTopLeft: the windows area's top left on the screen.
TToolPanelPlace ToolPanelPlaceOf(const TToolPanelDock& dock, QPoint areaTopLeft, int currentWidth, int areaHeight);

// What the command states come to for the window's own controls.
struct TMainStates {
    std::vector<TCommandState> table;  // of the names asked for, in their order
    bool stammdaten = false;           // the "Stammdaten" menu and its tool button show
    bool controls = false;             // menus, task panel, views box and that button take input
    std::vector<std::pair<int, TCommandState>> tasks;  // the task panel's routed tasks by id
    TCommandState firstView;           // the views box's predefined view
};

// The status bar's count of time entries not yet sent, and its colours (RGB).
struct TUnsyncDisplay {
    QString text;
    bool warning = false;  // the warning button shows
    int textColor = -1;    // -1: the window's own
    int background = 0x00FF00;
};
TUnsyncDisplay UnsyncDisplay(int count);

// The tool bars a rights change hides or shows again.
struct TBarChanges {
    QStringList hide;
    QStringList show;
};

// The active data window as the table export sees it.
class TTableExportTarget {
public:
    virtual ~TTableExportTarget() = default;
    virtual QString Caption() const = 0;
    // False when the window has nothing to export now; why says so.
    virtual bool Available(QString& why) = 0;
    virtual void Export(const QString& file) = 0;
};

// The save dialog of the table export.
struct TExportFileDialog {
    QString folder;
    QString filter;          // every format the windows write
    QString selectedFilter;  // CSV first
    QString suffix;
    QString file;            // proposed from the window's caption
};

// The table export's first answer: the window's refusal to tell, or the save dialog to show
// when no file was given; ok when the export goes on.
struct TTableExportStart {
    bool ok = false;
    QString refusal;                          // told; empty: nothing to tell
    std::optional<TExportFileDialog> dialog;  // the file is asked first
};

// What the new-database dialog was confirmed with.
struct TNewDatabase {
    QString name;
    QString description;
    QString folder;  // empty: on the database server
    bool defaultData = false;
};

// The main window's layout in the registry file: the tool bars' state under the product's key,
// the task panel, the last report and the symbol size in the window's section of its
// "Windows" key. Without a registry file nothing is read or kept. A damaged value reads as its
// default.
class TMainLayoutStore {
public:
    // file: the registry file; product: the product's name in its keys; section: the window's
    TMainLayoutStore(QString file, QString product, QString section);
    bool Active() const { return !m_file.isEmpty(); }
    QByteArray ReadToolBarState() const;  // empty: none stored or no base64
    void WriteToolBarState(const QByteArray& state) const;
    TMainLayout ReadLayout() const;
    void WriteLayout(const TMainLayout& layout) const;
    // Whether the window of the section starts filtered by projects (FilterProjects, on when
    // nothing readable is stored).
    bool FilterProjects(const QString& section) const;

private:
    QString m_file, m_product, m_section;
};

// The main window's state and rules without widgets: the login and busy state, which command
// groups are enabled, the rights behind the commands, what a window command, a task or an
// extras command does, and the typed commands sent to the active child window.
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
    // wait for a window (AfterLogin), the layout is kept from now on, and the plan says the rest.
    TAfterLoginPlan LoginCompleted(const TLoginFacts& facts);
    // The same with this program's facts (server host, options); networkMode: the server link's.
    TAfterLoginPlan LoginCompleted(bool networkMode);
    // This computer's short name; empty when the system has none (then only forced refresh
    // lines reach it).
    static QString ComputerName();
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
    // the core adds the edition, login, rights and busy state.
    TCommandContext CommandContext(TCommandContext env) const;

    // The states of the table's commands (tableNames) and of the window's own controls.
    TMainStates States(const TCommandContext& ctx, const QStringList& tableNames) const;
    // An entry of the window's command table, in the order of its controls, with the tool tip
    // it keeps while its state says nothing. False when the name is in the table already (a
    // shared entry shown again).
    bool AddTableCommand(const QString& name, const QString& hint);
    // The states of the entries added, their tool tips resolved (the state's, else the kept
    // hint) and a disabled entry's reason as its status tip; then the window's own controls.
    TMainStates States(const TCommandContext& ctx) const;
    // While the rights hide commands, a tool bar without a visible command is hidden (hidden:
    // whether a bar is hidden now); one the rights hid shows again when a command returns. The
    // user's own choice stays.
    TBarChanges BarRights(const TCommandContext& ctx, const QStringList& hidden);
    // The user showed or hid the bar: it is no longer the rights' doing.
    void BarChosen(const QString& bar) { m_hiddenByRights.removeAll(bar); }
    // The bars the rights hide now; they are kept as the user left them.
    QStringList HiddenByRights() const { return m_hiddenByRights; }

    // ---- the views box
    // Its entries (ViewBoxOf), kept for the commands that offer or select them.
    TViewBox FillViewBox(const QString& preDefCaption, const QStringList& names, const QString& shown);
    // The views the options dialog offers as start view (OptionViews over the box's entries).
    QStringList OptionViews(bool command) const { return OptionViews(m_viewBox.entries, command); }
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
    static bool ExtrasAsksParamDefs(const QString& command, bool anyChildOpen);
    // Whether the parameter definitions are in use (the partial services' list says so; none:
    // not), asked for the definitions' command.
    static bool ParamDefsInUse();
    // The views the options dialog offers as start view: the views box's entries; the options
    // command keeps the box's separator entry, message 2043's road leaves empty entries out.
    static QStringList OptionViews(const QStringList& boxEntries, bool command);
    // Saves the options dialog's values: the database's only while the database it opened on is
    // still the active one, then the user's (so a refused save leaves the user file alone).
    static void SaveOptions(const QString& databaseBefore);
    // A window command: the address window is refused with an outside address source; the
    // windows that start filtered by projects open the project window first while the value
    // stored in their section is on (filterProjectsOf is asked only for those).
    struct TOpenPlan {
        int refusal = 0;  // language text; 0 opens
        QStringList windows;
    };
    static TOpenPlan OpenCommand(const QString& windowName, int adrSource,
                                 const std::function<bool(const QString& section)>& filterProjectsOf);
    // The same with the program's address source and the values the layout store keeps.
    static TOpenPlan OpenCommand(const QString& windowName, const TMainLayoutStore& store);
    static TTaskPlan TaskPlan(int taskId);
    static TViewsManagerPlan ViewsManagerPlan(TViewsChoice choice);
    // What a help verb (Manual, FirstSteps, RemoteSupport, Homepage) opens in this program's
    // folder and language.
    static THelpRoad HelpRoad(TMainVerb verb);
    // "aktive Tabelle" on the active data window (none: nothing happens): what the window
    // refuses is told; an empty chosenFile asks for the file (the dialog), and only such a file
    // is offered to open once written (ExportTableTo answers true). The export folder follows
    // the file.
    static TTableExportStart ExportTableStart(TTableExportTarget* target, const QString& chosenFile);
    static bool ExportTableTo(TTableExportTarget& target, const QString& file, bool picked);
    // "Neue Datenbank" confirmed: why its folder is refused (empty: it is not), asked before the
    // windows close; then, the windows closed, the database made while the wait window shows
    // waitText (a refused folder thrown as its text). Engine errors are thrown; the dialog keeps
    // its input for another OK either way.
    static QString CreateDatabaseRefusal(const TNewDatabase& input);
    static void CreateDatabase(const TNewDatabase& input, const QString& waitText);
    // defaultView: 0 none, 1 the layout of the last end, 2 the named view (an invalid name opens
    // none).
    static TStartView StartView(int defaultView, const QString& defaultViewName);
    // A session that never got past the login keeps neither the last view nor the layout; an
    // aborted start leaves the stored geometry alone.
    TClosePlan ClosePlan(int defaultView, bool startAborted) const;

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
    QStringList m_hiddenByRights;
    TViewBox m_viewBox;
    QStringList m_tableNames;
    QStringList m_tableHints;
};
