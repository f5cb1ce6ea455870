#pragma once

#include <QString>

// Special folders of the desktop, taken from the XDG locations.
//
// GetSpecialFolder types: 0 start menu and 1 its programs (applications folder), 2 program
// files and 12 its 32-bit twin ("/usr"), 3 this computer (none), 4 desktop folder, 5 documents,
// 6 per-user application data, 7 application data shared by the editions (per user here:
// $XDG_CONFIG_HOME), 8 favourites (none), 9 templates, 10 desktop, 11 send-to (none).

// The folder without trailing "/"; empty for an unknown type or a folder that has no
// counterpart here.
QString GetSpecialFolder(int type);
// The folder of the type with a trailing "/" for the types that have a named shell folder
// (0, 1, 5-10); empty otherwise, never a lone "/".
QString GetShellFolderByType(int type);
// Per-user shell folders by number, 1..20 (13 = the user's documents folder), with a
// trailing "/"; empty when the folder has no counterpart here.
QString GetShellFolder(int type);
