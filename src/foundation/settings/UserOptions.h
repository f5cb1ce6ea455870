#pragma once

#include <QString>

// The per-user options in the user settings file (SettingsDir() + SettingsFileName()): the
// targets are the connection globals, Global(), Firma() and GlobalVars(). Every read passes
// the target's current value or the fixed default as default; keys not named here stay in
// the file untouched. The file is created mode 0600 (it holds passwords).
QString UserOptionsFileName();

// With load false nothing happens. Needs Global() to exist; a missing file gives defaults.
void LoadUserOptions(bool load = true);
// Throws VarodanError when the file cannot be written.
void SaveUserOptions();
