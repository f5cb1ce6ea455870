#pragma once

#include "CommandStates.h"
#include "ControlDescription.h"
#include "MainKern.h"

#include <QString>

#include <functional>
#include <optional>
#include <vector>

// The main window's menus and tool bars as control descriptions, in the order they are built:
// the window's own actions first, then the menus, then the tool bars. command is the entry's
// TMainVerb (MainCommands.h), value a Child verb's TChildCommand, tip the tool tip when other
// than the caption; a checkable entry starts checked when checked says so, a hidden tool bar
// shows once the user shows it. The rules of their states stay with the command table
// (CommandStates.h) and the core (MainCommands.h).
const std::vector<TControlDescription>& MainFormControls();

// The tool bars the "Symbolleisten" menu shows and hides (checkable, ToggleBar, target: the
// bar); they follow the submenu in MainFormControls, then a separator and "große Symbole"
// (symbGross1, LargeSymbols). The tool bars' pop-up menu shows the same entries.
const std::vector<TControlDescription>& MainSymbolControls();

// The object name of the control that shows a command of the table; empty for the views box's
// predefined view and the tasks (no entries of these lists).
QString CommandObjectName(TCommandId id);
// The table's command a control shows by its object name; none for the window's other controls.
std::optional<TCommandId> CommandOf(const QString& objectName);

// The object names of the tool bars the rights hide.
QString RightsBarName(TRightsBar bar);
// The bar the rights hide by its object name; none for the others.
std::optional<TRightsBar> RightsBarOf(const QString& name);

// An entry as the window builds it: its texts resolved, the place it goes, whether its state
// follows the command table and what the table routes it to.
struct TMainBuildStep {
    const TControlDescription* control = nullptr;
    QString name;
    QString caption;  // the language text when the file has it
    QString menu;     // object name of the menu it goes into; empty: none
    QString bar;      // object name of the tool bar it goes into; empty: none
    QString hint;     // the tool tip kept while the table says nothing; null: none kept
    QString toolTip;  // empty: Qt's own
    QString icon;     // resource path; empty: none
    bool shared = false;  // an action made before, shown again
    std::optional<TCommandId> command;  // the table's command it shows; none: none
    bool table = false;   // its state follows the table (command set); a shared entry takes its
                          // tool tip as its hint when it joins
    TCmdNeed route = TCmdNeed::Nothing;  // Window or Dialog: triggering opens target
    QString target;
};
// text: a language text by number, empty when the file lacks it.
std::vector<TMainBuildStep> MainBuildSteps(const std::function<QString(int)>& text);
