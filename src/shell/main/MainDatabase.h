#pragma once

#include "Outcome.h"

#include <QString>

// Creating a database from the main window's "Neue Datenbank".

// What the new-database dialog was confirmed with.
struct TNewDatabase {
    QString name;
    QString description;
    QString folder;  // empty: on the database server
    bool defaultData = false;
};
// Why its folder is refused (empty: it is not), asked before the windows close.
QString CreateDatabaseRefusal(const TNewDatabase& input);
// Then, the windows closed, the database is made while the wait window shows waitText: Done, a
// refused folder Refused with its text, an engine's error Failed with the error. The dialog
// keeps its input for another OK unless it is Done.
TOutcome CreateDatabase(const TNewDatabase& input, const QString& waitText);
