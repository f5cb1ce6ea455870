#pragma once

#include "SqlExec.h"

#include <QDate>
#include <QString>
#include <QVariant>

class QSqlDatabase;

// Database access shared by the history and target-hours units (internal to the domain).
struct HistoryDb {
    // The calling thread's connection to the current database.
    static QSqlDatabase Current();
    // UPDATE table SET columns WHERE ID = id; false when no row has that ID.
    static bool Update(const QSqlDatabase& db, const QString& table, int id, const SqlBinds& columns);
    // INSERT ... RETURNING ID.
    static int Insert(const QSqlDatabase& db, const QString& table, const SqlBinds& columns);
    static QDate ToDate(const QVariant& dbValue);  // null when none
    static QVariant FromDate(const QSqlDatabase& db, const QDate& date);  // NULL for a null date

    // Texts and numbers of the user's language.
    static QString LanguageText(int number);
    static QString FloatText(double value);  // two decimals
    static double TextToFloat(const QString& text);
};
