#pragma once

#include <QString>

// Edition flags and the process-wide names and folders derived from them. Folder texts end
// with "/" when not empty. Written at start (StartProgram), read everywhere afterwards.

// Edition byte: bit 0 always set, bit 2 the smaller editions, bit 3 the mobile edition.
enum : unsigned char {
    EditionFull = 1,     // Varodan
    EditionQuendor = 5,  // Quendor
    EditionPellix = 13,  // Pellix (this program)
};

unsigned char ProgramVariantFlags();
void SetProgramVariantFlags(unsigned char flags);
bool IsSmallEdition();   // bit 2
bool IsMobileEdition();  // bit 3

// Derives the names below from ProgramVariantFlags (bit 3 first, then bit 2).
void InitProductNames();

QString ProductName();
QString RegistryProductName();  // empty until InitProductNames ran
QString SettingsFileName();
QString EditionSubFolder();     // "Pellix/", "Quendor/" or empty
QString SettingsFolderName();
QString QuickTimeRunValue();
QString SyncRunValue();
QString HelpFileName();
void SetHelpFileName(const QString& name);

QString ProgramDir();   // folder of the running executable
QString TempDir();      // the system's temporary folder, normalised
QString SettingsDir();  // the per-user configuration folder; empty until set
void SetSettingsDir(const QString& dir);

// Folder of the files that ship with the program (language file, default data, holiday set):
// VARODAN_RESOURCE_DIR when set, else "../share/varodan" relative to the executable
// (installed), else a "resources" folder beside the executable or up to two folders above it
// (build tree).
QString ResourceDir();
