#pragma once

#include <QString>

// Imports one report settings file into the database's profile store, the dialog name of the
// file ignored. 0 when imported, else the store's error (-4: exists and not replaced).
int ImportSettingsFile(const QString& file, const QString& dbName, bool replace);
