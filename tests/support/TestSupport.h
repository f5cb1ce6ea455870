#pragma once

#include <QString>

// Points the configuration folder at a fresh temporary folder for the running test process
// (VARODAN_CONFIG_DIR), so tests never touch the user's settings. Returns the folder.
QString UseTemporaryConfigDir();
