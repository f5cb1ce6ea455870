#pragma once

#include <QString>

class QSqlDatabase;

// The stored profile a dialog opens with: the row of table Favoriten without a user first, then
// the user's own; -1 when there is none (or no such table).
int StandardEinstId(const QSqlDatabase& db, const QString& dlgName, const QString& user);
