#pragma once

// Start-up shared by both programs and the tests, before any window exists: sets the edition
// flags, derives the product names, the help file name and the settings folder
// (VARODAN_CONFIG_DIR when set, else $XDG_CONFIG_HOME/Varodan/) and creates that folder when
// it is missing (mode 0700). Throws VarodanError when no settings folder can be determined.
void StartProgram(unsigned char flags);
