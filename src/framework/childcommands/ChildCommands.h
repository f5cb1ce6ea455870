#pragma once

#include <QFlags>
#include <QString>

// The commands the main window's edit and record bars send to the active child window, and the
// reload the server link and other windows ask for. Each has a typed method in TvroChildForm.
enum class TChildCommand : unsigned {
    CutToClipboard = 0x001,
    CopyToClipBoard = 0x002,
    PasteFromClipBoard = 0x004,
    SelectAll = 0x008,
    Append = 0x010,
    Post = 0x020,
    Delete = 0x040,
    Cancel = 0x080,
    Suchen = 0x100,
    PrintPreview = 0x200,
    Reload = 0x400,
};
Q_DECLARE_FLAGS(TChildCommands, TChildCommand)
Q_DECLARE_OPERATORS_FOR_FLAGS(TChildCommands)

// Every command, in the order above.
TChildCommands AllChildCommands();
// The command as the user knows it from the menu ("Datensatz speichern").
QString ChildCommandCaption(TChildCommand c);
// Text 14150: the window (its caption) does not know the command.
QString CommandNotSupportedText(const QString& window, TChildCommand c);
