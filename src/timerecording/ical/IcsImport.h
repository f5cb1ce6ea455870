#pragma once

#include "VarodanError.h"

#include <QByteArray>
#include <QDateTime>
#include <QSqlDatabase>
#include <QString>

#include <memory>
#include <vector>

// One event of the file as a work entry to import.
struct TIcsItem {
    QString PrjNr;
    QString PrjBez;
    QDateTime StartDateTime;  // the workstation's local time
    QDateTime EndDateTime;
    QString Bemerk;  // line breaks as CRLF
    QString ErrorText;
    bool DoImport = false;
    // Why the event can never be imported whatever the project ("ganztägiger Termin", "Ende
    // nicht nach Beginn"); empty when it can.
    QString Refusal;

    double Anzahl() const;  // hours, whole minutes
};

// A file that is no iCalendar file or holds a broken event: nothing is listed.
class TIcsReadError final : public VarodanError {
public:
    TIcsReadError(const QString& fileName, const QString& detail);
};

// The project number of an event's summary: after a leading "#" up to the next "#", or without
// a second "#" up to the first blank (none: empty).
QString IcsProjectNr(const QString& summary);

// The events of iCalendar text in file order, without project descriptions or checks.
// TIcsReadError naming fileName and the first bad property.
std::vector<std::unique_ptr<TIcsItem>> ReadIcsText(const QByteArray& text, const QString& fileName);

// Reads an .ics file into work entries of one employee, checks them against his stored work
// entries and the project tree, and saves the importable ones.
class TImportIcs final {
public:
    explicit TImportIcs(const QSqlDatabase& db);
    ~TImportIcs();

    // Empties the list, reads the file and checks it for the employee MaNr (Kostenstellen.NR).
    // A file that cannot be read or parsed leaves the list empty (TIcsReadError, VarodanError).
    void Import(const QString& fileName, const QString& MaNr);
    // The same for text already read (fileName only names it in errors).
    void ImportText(const QByteArray& text, const QString& fileName, const QString& MaNr);
    // Decides DoImport and ErrorText of every item, in order: an overlap with the employee's
    // stored work entries of the day or with an earlier importable item; then the project.
    void CheckErrors(const QString& MaNr);
    // Writes the importable items in one transaction after checking them again; VarodanError
    // 476 when an entry saved meanwhile now overlaps. Returns the rows written. The hours of
    // each project reload once after the commit.
    int SaveToDB(const QString& MaNr);

    TIcsItem* Items(int index) const;  // null beyond the end
    int Count() const { return int(m_list.size()); }

private:
    // True when the flags changed.
    bool check(const QString& MaNr);

    QSqlDatabase m_db;
    std::vector<std::unique_ptr<TIcsItem>> m_list;
};
