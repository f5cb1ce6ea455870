#pragma once

#include <QDateTime>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

// One dropped appointment or task.
struct TDropTermin {
    QString TerminTitel;
    QDateTime StartTime;
    QDateTime EndTime;  // null for a task: it has a due date only
    QString Bemerk;
    QString Kategorie;

    QString TerminAsString() const;
    // Why it is not booked ("Aufgabe ohne Ende", "Ende nicht nach Beginn"); empty when it is.
    QString NotBookedReason() const;
};

// The selection of the mail program's current folder: the folder path (store first, parts
// separated by "|"), its default item type (1 appointment, 3 task) and the selected items.
struct TAppointmentSelection {
    QString folderName;
    int defaultItemType = 0;
    std::vector<TDropTermin> items;
};

// Where dropped appointments are read from. The mail program's automation exists only on
// the desktop system it ships for; here the only source says it is not available.
class TAppointmentSource {
public:
    virtual ~TAppointmentSource() = default;
    virtual bool Available() const = 0;
    // False with the reason in errorText when the selection cannot be read.
    virtual bool ReadSelection(TAppointmentSelection& selection, QString& errorText) = 0;
};

class TOutlookUnavailable final : public TAppointmentSource {
public:
    bool Available() const override { return false; }
    bool ReadSelection(TAppointmentSelection& selection, QString& errorText) override;
};

// The answer of CheckDrop: whether the items are to be booked, and why not when the source
// could not read them (the text the caller shows as an error).
struct TDropCheck {
    bool accepted = false;
    QString error;
    explicit operator bool() const { return accepted; }
};

// The dropped items and the test of a drag.
class TDropTerminListCustom {
public:
    // Without a source the mail program counts as not available.
    explicit TDropTerminListCustom(std::shared_ptr<TAppointmentSource> source = {});
    virtual ~TDropTerminListCustom();

    // The data of a mail program's item (not a link or a file), offered by an available source.
    bool DragOver(const QStringList& formats) const;
    static bool IsAppointmentDrag(const QStringList& formats);
    // Reads the selected items; accepted when they come from an appointment or task folder. A
    // source that cannot read answers why in error.
    TDropCheck CheckDrop(const QByteArray& objectDescriptor);

    // Writes the items as bookings; the base writes nothing.
    virtual bool SaveDroppedTermine(const QString& PrjNr, const QString& Teillst, const QString& Ma);

    QString FolderName() const { return m_folderName; }
    bool isAppointment() const { return m_isAppointment; }
    bool isTask() const { return m_isTask; }
    std::vector<TDropTermin>& Items() { return m_items; }
    const std::vector<TDropTermin>& Items() const { return m_items; }
    // One line per item: title, start "ddddd t", " - ", end "t"; items not booked say why.
    QString TermineAsString() const;

private:
    std::shared_ptr<TAppointmentSource> m_source;
    std::vector<TDropTermin> m_items;
    QString m_folderName;
    bool m_isAppointment = false;
    bool m_isTask = false;
};

// Books dropped items as work entries of Zeiten.
class TDropTerminListZeiten final : public TDropTerminListCustom {
public:
    explicit TDropTerminListZeiten(std::shared_ptr<TAppointmentSource> source = {}, const QSqlDatabase& db = {});
    // All bookable items in one transaction; false (nothing written) for an unknown employee
    // or when no item can be booked. Errors of the database propagate and leave nothing.
    bool SaveDroppedTermine(const QString& PrjNr, const QString& Teillst, const QString& Ma) override;

private:
    QSqlDatabase m_db;
};

// "Soll dieser Termin ... gebucht werden?"
QString DropQuestionText(int count, const QString& ma, const QString& prjNr, const QString& teillst);
// Anzahl of a booking: hours rounded to 8 decimals.
double DropAnzahl(const QDateTime& start, const QDateTime& end);
