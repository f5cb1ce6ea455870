#pragma once

#include "VarodanError.h"

#include <QByteArray>
#include <QDateTime>
#include <QSqlDatabase>
#include <QString>

#include <functional>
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
    // nicht nach Beginn", "länger als ein Tag", a bad value or time zone); empty when it can.
    QString Refusal;
    // A repeating event (RRULE or RDATE): only its first date is read, the later ones are not.
    bool Repeats = false;

    double Anzahl() const;  // hours the clock shows, whole minutes
    // The entries of the days the event touches, split at 24:00 as the entry dialog splits an
    // entry over midnight, so that each day counts and draws its own hours; an end at 00:00
    // adds no empty part.
    std::vector<TIcsItem> DayParts() const;
};

// A file that is no iCalendar file or holds a broken event: nothing is listed.
class TIcsReadError final : public VarodanError {
public:
    TIcsReadError(const QString& fileName, const QString& detail);
};

// A file whose own time zones hold more parts, extra dates or yearly rules to work out than
// real zones need; nothing is listed, and the message names what was too much.
class TIcsTooMuch final : public VarodanError {
public:
    TIcsTooMuch(const QString& fileName, const QString& what);
};

// The import was cancelled through its progress callback; nothing was kept or written.
class TIcsCancelled final : public VarodanError {
public:
    TIcsCancelled();
};

// Progress of a long read or save, done of total; returning false cancels it (TIcsCancelled).
using IcsProgress = std::function<bool(qint64 done, qint64 total)>;

// The largest .ics file read: years of a busy calendar stay far below it.
constexpr qint64 kMaxIcsFileBytes = 8 * 1024 * 1024;

// The bytes of an .ics file; VarodanError at once for anything but a regular file of at most
// kMaxIcsFileBytes (a pipe or device could block or never end).
QByteArray ReadIcsFile(const QString& fileName);

// The project number of an event's summary: after a leading "#" up to the next "#", or without
// a second "#" up to the first blank (none: empty).
QString IcsProjectNr(const QString& summary);

// The events of every calendar object of iCalendar text (a stream of several, as joined
// exports give), in file order, without project descriptions or checks. An event with a bad
// value, a time zone that cannot be resolved cheaply or more than a day is listed with its
// Refusal. Time zones are taken from the system's zone data by their name; a zone only the
// calendar object defines is evaluated here for yearly rules (an ordinal weekday, also written
// as the weekday among the days of one week) and fixed offsets (within -12:00 and +14:00), else
// taken from the system zone its X-LIC-LOCATION names and refused without one, so no rule is
// ever expanded. A zone applies to the events of the object that defines it. TIcsReadError
// naming fileName when there is no calendar; TIcsTooMuch when its zones hold more than real
// zones need. Safe on any thread.
std::vector<std::unique_ptr<TIcsItem>> ReadIcsText(const QByteArray& text, const QString& fileName,
                                                   const IcsProgress& progress = {});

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
    // The same for events read elsewhere (ReadIcsText on a worker thread).
    void TakeItems(std::vector<std::unique_ptr<TIcsItem>> items, const QString& MaNr);
    // Decides DoImport and ErrorText of every item, in order: its refusal; an overlap, on every
    // day the item touches, with the employee's stored work entries or an earlier importable
    // item; then the project.
    void CheckErrors(const QString& MaNr);
    // Writes the importable items in one transaction after checking them again; VarodanError
    // 476 when an entry saved meanwhile now overlaps, TIcsCancelled when progress cancels; both
    // leave nothing written. Returns the rows written. The hours of each project reload once
    // after the commit. The only place the import writes work entries.
    int SaveToDB(const QString& MaNr, const IcsProgress& progress = {});

    TIcsItem* Items(int index) const;  // null beyond the end
    int Count() const { return int(m_list.size()); }

private:
    // True when the flags changed.
    bool check(const QString& MaNr);

    QSqlDatabase m_db;
    std::vector<std::unique_ptr<TIcsItem>> m_list;
};
