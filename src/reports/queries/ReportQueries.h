#pragma once

#include <QByteArray>
#include <QDate>
#include <QHash>
#include <QString>
#include <QStringList>

#include <optional>

class QSqlDatabase;

// The reports' own small queries beside the report statements, without widgets. Each throws
// DatabaseError when the engine refuses it.

// Names of the stored global header and footer settings (no folders, none marked deleted),
// sorted, each once.
QStringList GlobKopfzEinstNames(const QSqlDatabase& db);

// Pictures of report headers and footers in table Pictures, one row per name (a file name
// without its folder), the file's bytes as they were; a later picture of the same name
// replaces the row.
void SavePictureRow(const QSqlDatabase& db, const QString& name, int width, int height, const QByteArray& bytes);
// The bytes stored under that name; none for an empty or unknown name.
std::optional<QByteArray> LoadPictureRow(const QSqlDatabase& db, const QString& name);

// Target hours of an employee (cost centre number) by month key "yyyyMM", months first to
// last; empty without an employee.
QHash<QString, double> ReportSollStunden(const QSqlDatabase& db, const QString& kstNr, const QDate& first,
                                         const QDate& last);
