#pragma once

#include "ChildCommands.h"

// The main window's own commands by typed id and the rules on them; the window keeps which
// controls start them (MainFormControls.h). The command table's rules by right, edition and
// target stay with CommandStates.h.

// What an entry of the menus and tool bars does when triggered, besides the command table's
// routing.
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

// The group whose state enables one of the window's own actions (TCommandGroups): the record
// commands, the filter's and the clipboard's follow the active window's requests.
enum class TMainGroup { None, Record, Filter, Clipboard };
TMainGroup MainGroupOf(TMainVerb verb, TChildCommand child);

// The verb shows a modal dialog: it runs after the menu returned (queued), so the menu (or a
// screen reader's click) returns before the dialog's own event loop starts.
bool MainVerbQueued(TMainVerb verb);
// The verb opens its window itself (placed and sized): the command table does not route it.
bool MainVerbOwnTrigger(TMainVerb verb);
