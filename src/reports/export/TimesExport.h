#pragma once

#include "SqlExec.h"

#include <QByteArray>
#include <QDate>
#include <QString>

class QSqlDatabase;

// The export of time entries as a tab-separated text file for other programs: a title line of
// captions and one line per entry, in Windows-1252 with fixed formats (dates "dd.mm.yyyy
// hh:mm:ss", "," as decimal separator) whatever the program's own settings.
struct TTimesExportSpec {
    QDate Von;            // none: no period condition
    QDate Bis;            // none: the single day Von
    bool NurMitarbeiter = true;
    QString Kuerzel;      // the employee's short name with NurMitarbeiter
};

struct TTimesExportQuery {
    QString Sql;
    SqlBinds Binds;
};

// The month buttons of the period.
enum class TPeriodButton { LetzterMonat, AktMonat, Zurueck, Vor };

class TTimesExport {
public:
    // First day of the month a button chooses: last or this month from today, the month before
    // or after the "bis" date (today when that is empty).
    static QDate PeriodMonth(TPeriodButton button, const QDate& bis, const QDate& today);

    static TTimesExportQuery BuildQuery(const TTimesExportSpec& spec);
    // Writes the file beside the target and renames it over the target; the old file stays
    // when anything fails. Gives the number of entries; throws VarodanError or DatabaseError.
    static qint64 Write(const QSqlDatabase& db, const TTimesExportSpec& spec, const QString& fileName);

    // Text in Windows-1252; characters the code page lacks become "?".
    static void AppendCp1252(QByteArray& out, QStringView text);
    // The number as the file shows it: shortest form up to 15 digits, "," as decimal separator.
    static QString NumberText(double value);
    // "dd.mm.yyyy", with " hh:mm:ss" unless midnight exactly.
    static QString DateTimeText(const QDateTime& dt);
    // The proposed file name for a user.
    static QString DefaultFileName(const QString& userKuerzel) { return QStringLiteral("Zeiten_") + userKuerzel + QStringLiteral(".txt"); }
};
