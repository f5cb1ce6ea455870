/*
 * Sorts the main window's verbs by pure functions without state: the enabling group of a verb,
 * whether it runs queued, and whether it opens its window without the command table's routing.
 */
#include "MainCommands.h"

TMainGroup MainGroupOf(TMainVerb verb, TChildCommand child)
{
    if (verb == TMainVerb::DefineFilter || verb == TMainVerb::ApplyFilter)
        return TMainGroup::Filter;
    if (verb != TMainVerb::Child)
        return TMainGroup::None;
    // The set is built from flags, so one testFlag call asks for three commands; Append fails here
    // and is found in the Record set below.
    if (TChildCommands(TChildCommand::CutToClipboard | TChildCommand::CopyToClipBoard | TChildCommand::PasteFromClipBoard)
            .testFlag(child))
        return TMainGroup::Clipboard;
    if (TChildCommands(TChildCommand::Append | TChildCommand::Post | TChildCommand::Delete | TChildCommand::Cancel)
            .testFlag(child))
        return TMainGroup::Record;
    return TMainGroup::None;
}

bool MainVerbQueued(TMainVerb verb)
{
    switch (verb) {
    case TMainVerb::ViewsManager:
    case TMainVerb::ResetAll:
    case TMainVerb::SwitchUser:
    case TMainVerb::HelpContents:
    case TMainVerb::Manual:
    case TMainVerb::FirstSteps:
    case TMainVerb::RemoteSupport:
    case TMainVerb::Homepage:
    case TMainVerb::About:
        return true;
    default:
        return false;
    }
}

bool MainVerbOwnTrigger(TMainVerb verb) { return verb == TMainVerb::PreDefView; }
