#pragma once

#include "ChildCommands.h"
#include "CommandStates.h"

#include <QString>

#include <functional>

#include <vector>

// The main window's command surface as data: its actions, menus and tool bars in the order
// they are built, what each entry does when triggered, and the groups its enabling follows.
// The window builds its controls from these rows; the rules of their states stay with the
// command table (CommandStates.h).

// What an entry is.
enum class TMainItemKind {
    Action,     // an action of the main window itself (its key works while no bar shows it)
    Menu,       // a menu of the menu bar
    SubMenu,    // a submenu of the parent menu
    ToolBar,    // a tool bar (parent empty)
    Command,    // a new action in the parent menu or tool bar; the command table routes it
    Shared,     // an action made before, shown again in the parent menu or tool bar
    Separator,  // in the parent menu
    Special,    // a control of its own that the window builds (name says which)
};

// What an entry does when triggered, besides the command table's routing.
enum class TMainVerb {
    None,
    Child,           // the child command on the active window
    CalendarAppend,  // a new entry in the calendar when it is open
    DefineFilter,
    ApplyFilter,
    Quit,
    PreDefView,
    ToolPanel,
    ViewsManager,
    ResetAll,
    ResetActive,
    CloseAll,
    SwitchUser,
    HelpContents,
    Manual,
    FirstSteps,
    RemoteSupport,
    Homepage,
    About,
    ToggleBar,     // shows or hides the entry's tool bar
    LargeSymbols,  // switches between small and large symbols
    SyncWarning,   // the warning of unsent times: the synchronisation window
};

// The group whose state enables an action (TCommandGroups).
enum class TMainGroup { None, Record, Filter, Clipboard };

struct TMainItem {
    TMainItemKind kind;
    const char* parent;   // object name of the menu or tool bar; empty for actions, menus, bars
    const char* name;     // object name
    const char* caption;  // UTF-8; for a tool bar its title
    const char* icon = "";  // resource name without folder and suffix
    TMainVerb verb = TMainVerb::None;
    TChildCommand child = TChildCommand::Reload;  // for TMainVerb::Child
    bool queued = false;    // runs after the menu returned (the verb opens a dialog)
    const char* hint = "";  // the action's (or command's) tool tip when other than the caption
    const char* key = "";   // a standard key's name ("Cut") or a key in portable text
    TMainGroup group = TMainGroup::None;
    int flags = 0;          // TMainItemFlag
    int tag = 0;            // the menu tag the messages click
    int captionText = 0;    // a language text replacing the caption when the file has it
    const char* shows = "";  // a tool bar's menu button: the submenu it pops up
    const char* bar = "";    // a symbol menu entry: the tool bar it shows and hides
};

enum TMainItemFlag {
    MainStateful = 0x01,   // a submenu or action whose state follows the command table
    MainCheckable = 0x02,
    MainChecked = 0x04,
    MainOwnTrigger = 0x08,  // no automatic routing by the command table
    MainHidden = 0x10,      // a tool bar hidden until the user shows it
};

// Every entry, in build order: the actions first, then the menus, then the tool bars.
const std::vector<TMainItem>& MainCommandItems();

// The tool bars the "Symbolleisten" menu shows and hides, with their captions; its entries
// (checkable, ToggleBar) follow the submenu in MainCommandItems, then a separator
// and "große Symbole" (symbGross1, LargeSymbols). The tool bars' pop-up menu shows the same
// entries.
struct TMainSymbolEntry {
    const char* name;     // object name of its entry
    const char* caption;
    const char* bar;
};
const std::vector<TMainSymbolEntry>& MainSymbolEntries();

// An entry as the window builds it: its texts resolved, the place it goes, whether its state
// follows the command table and what the table routes it to.
struct TMainBuildStep {
    const TMainItem* item = nullptr;
    QString name;
    QString caption;  // the language text when the file has it
    QString menu;     // object name of the menu it goes into; empty: none
    QString bar;      // object name of the tool bar it goes into; empty: none
    QString hint;     // the tool tip kept while the table says nothing; null: none kept
    QString toolTip;  // empty: Qt's own
    QString icon;     // resource path; empty: none
    bool table = false;  // a shared entry takes its tool tip as its hint when it joins
    TCmdNeed route = TCmdNeed::Nothing;  // Window or Dialog: triggering opens target
    QString target;
};
// text: a language text by number, empty when the file lacks it.
std::vector<TMainBuildStep> MainBuildSteps(const std::function<QString(int)>& text);
