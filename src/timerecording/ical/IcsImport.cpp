#include "IcsImport.h"

#include "PrjTree.h"
#include "PrjTreeItem.h"
#include "Sprache.h"
#include "SqlDialect.h"
#include "SqlExec.h"
#include "StdSatzHistoryWork.h"
#include "Transaction.h"
#include "ZeitenBuchung.h"
#include "BulkStatement.h"
#include "ItemData.h"

#include <QFile>
#include <QHash>
#include <QSet>
#include <QSqlQuery>
#include <QTimeZone>

#include <libical/ical.h>

#include <cmath>

namespace {

// libical's parse result, freed on every road out.
struct IcalFree {
    void operator()(icalcomponent* c) const { icalcomponent_free(c); }
};
using IcalPtr = std::unique_ptr<icalcomponent, IcalFree>;

QString icsText(int number)
{
    const TSprachStringsTxt* s = SprachStrings();
    const QString text = s ? s->LoadStr(number) : QString();
    return text.isEmpty() ? QString::number(number) : text;
}

QString propertyText(icalproperty* p)
{
    return QString::fromUtf8(icalproperty_as_ical_string(p)).trimmed();
}

// The first property libical refused in the event, as it wrote it.
QString firstIcalError(icalcomponent* event)
{
    icalproperty* p = icalcomponent_get_first_property(event, ICAL_XLICERROR_PROPERTY);
    return p ? QString::fromUtf8(icalproperty_get_xlicerror(p)) : QString();
}

struct IcsTime {
    QDateTime local;
    bool isDate = false;
    bool valid = false;
};

// UTC and zoned values become local time; a floating value or one in the workstation's own
// zone keeps its written time.
IcsTime localTimeOf(const icaltimetype& t)
{
    IcsTime r;
    if (icaltime_is_null_time(t))
        return r;
    const QDate date(t.year, t.month, t.day);
    const QTime time = t.is_date ? QTime(0, 0) : QTime(t.hour, t.minute, t.second);
    if (!date.isValid() || !time.isValid())
        return r;
    r.valid = true;
    r.isDate = t.is_date;
    if (t.is_date) {
        r.local = QDateTime(date, time);
    } else if (icaltime_is_utc(t)) {
        r.local = QDateTime(date, time, Qt::UTC).toLocalTime();
    } else if (t.zone) {
        auto* zone = const_cast<icaltimezone*>(t.zone);
        const char* location = icaltimezone_get_location(zone);
        if (location && QTimeZone::systemTimeZoneId() == QByteArray(location)) {
            r.local = QDateTime(date, time);
        } else {
            const time_t secs = icaltime_as_timet_with_zone(t, zone);
            r.local = QDateTime::fromSecsSinceEpoch(qint64(secs)).toLocalTime();
        }
    } else {
        r.local = QDateTime(date, time);
    }
    return r;
}

// DTSTART or DTEND as written, for the error box.
QString dateProperty(icalcomponent* event, icalproperty_kind kind, const char* name)
{
    icalproperty* p = icalcomponent_get_first_property(event, kind);
    return p ? propertyText(p) : QString::fromLatin1(name);
}

std::unique_ptr<TIcsItem> readEvent(icalcomponent* event, const QString& fileName)
{
    const QString icalError = firstIcalError(event);
    if (!icalError.isEmpty())
        throw TIcsReadError(fileName, icalError);
    auto item = std::make_unique<TIcsItem>();
    const IcsTime start = localTimeOf(icalcomponent_get_dtstart(event));
    if (!start.valid)
        throw TIcsReadError(fileName, dateProperty(event, ICAL_DTSTART_PROPERTY, "DTSTART"));
    // DTEND, else DTSTART + DURATION (libical does both)
    const icaltimetype endRaw = icalcomponent_get_dtend(event);
    IcsTime end = localTimeOf(endRaw);
    if (!icaltime_is_null_time(endRaw) && !end.valid)
        throw TIcsReadError(fileName, dateProperty(event, ICAL_DTEND_PROPERTY, "DTEND"));
    item->StartDateTime = start.local;
    item->EndDateTime = end.valid ? end.local : start.local;
    if (const char* summary = icalcomponent_get_summary(event))
        item->PrjNr = IcsProjectNr(QString::fromUtf8(summary));
    if (const char* description = icalcomponent_get_description(event)) {
        QString text = QString::fromUtf8(description).trimmed();
        text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
        text.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
        item->Bemerk = text;
    }
    if (start.isDate)
        item->Refusal = QStringLiteral("ganztägiger Termin");
    else if (item->EndDateTime <= item->StartDateTime)
        item->Refusal = QStringLiteral("Ende nicht nach Beginn");
    return item;
}

int minuteOfDay(const QDateTime& dt) { return dt.time().hour() * 60 + dt.time().minute(); }

// Stored work entries of the employee, per day, as minute spans.
using DaySpans = QHash<QDate, QList<QPair<int, int>>>;

DaySpans storedSpans(const QSqlDatabase& db, const QString& MaNr, const QDate& first, const QDate& last)
{
    DaySpans spans;
    if (!first.isValid())
        return spans;
    QSqlQuery q = ExecQuery(db,
                            QStringLiteral("SELECT DATUM, ANZAHL FROM Zeiten WHERE NR = :nr AND DATUM >= :von AND DATUM < :bis"),
                            {{QStringLiteral(":nr"), MaNr},
                             {QStringLiteral(":von"), QDateTime(first, QTime(0, 0))},
                             {QStringLiteral(":bis"), QDateTime(last.addDays(1), QTime(0, 0))}});
    while (q.next()) {
        const QDateTime datum = SqlDialect::toDateTime(q.value(0));
        const int s = minuteOfDay(datum);
        spans[datum.date()].append({s, s + int(std::lround(q.value(1).toDouble() * 60.0))});
    }
    return spans;
}

}  // namespace

double TIcsItem::Anzahl() const
{
    return double(StartDateTime.secsTo(EndDateTime) / 60) / 60.0;
}

TIcsReadError::TIcsReadError(const QString& fileName, const QString& detail)
    : VarodanError(QStringLiteral("Die Datei \"%1\" ist keine lesbare iCalendar-Datei: %2").arg(fileName, detail))
{
}

QString IcsProjectNr(const QString& summary)
{
    const QString s = summary.trimmed();
    if (!s.startsWith(QLatin1Char('#')))
        return {};
    const int hash = s.indexOf(QLatin1Char('#'), 1);
    if (hash > 0)
        return s.mid(1, hash - 1);
    const int blank = s.indexOf(QLatin1Char(' '), 1);
    return blank > 0 ? s.mid(1, blank - 1) : QString();
}

std::vector<std::unique_ptr<TIcsItem>> ReadIcsText(const QByteArray& text, const QString& fileName)
{
    IcalPtr root(icalparser_parse_string(text.constData()));
    if (!root)
        throw TIcsReadError(fileName, QStringLiteral("kein VCALENDAR"));
    icalcomponent* calendar = root.get();
    if (icalcomponent_isa(calendar) != ICAL_VCALENDAR_COMPONENT) {
        // several top-level components come wrapped in an XROOT
        calendar = icalcomponent_isa(calendar) == ICAL_XROOT_COMPONENT
                       ? icalcomponent_get_first_component(calendar, ICAL_VCALENDAR_COMPONENT)
                       : nullptr;
        if (!calendar)
            throw TIcsReadError(fileName, QStringLiteral("kein VCALENDAR"));
    }
    std::vector<std::unique_ptr<TIcsItem>> items;
    for (icalcomponent* event = icalcomponent_get_first_component(calendar, ICAL_VEVENT_COMPONENT); event;
         event = icalcomponent_get_next_component(calendar, ICAL_VEVENT_COMPONENT))
        items.push_back(readEvent(event, fileName));
    return items;
}

TImportIcs::TImportIcs(const QSqlDatabase& db) : m_db(db) {}

TImportIcs::~TImportIcs() = default;

void TImportIcs::Import(const QString& fileName, const QString& MaNr)
{
    m_list.clear();
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw VarodanError(QStringLiteral("Die Datei \"%1\" kann nicht geöffnet werden: %2").arg(fileName, file.errorString()));
    ImportText(file.readAll(), fileName, MaNr);
}

void TImportIcs::ImportText(const QByteArray& text, const QString& fileName, const QString& MaNr)
{
    m_list.clear();
    m_list = ReadIcsText(text, fileName);
    TPrjTree* tree = GetPrjTree();
    tree->EnsureLoaded();
    for (auto& item : m_list)
        if (const TPrjTreeItem* pti = item->PrjNr.isEmpty() ? nullptr : tree->FindPrjByNr(item->PrjNr))
            item->PrjBez = pti->PrjBez();
    CheckErrors(MaNr);
}

void TImportIcs::CheckErrors(const QString& MaNr)
{
    check(MaNr);
}

bool TImportIcs::check(const QString& MaNr)
{
    QDate first, last;
    for (const auto& item : m_list) {
        const QDate d = item->StartDateTime.date();
        if (!first.isValid() || d < first)
            first = d;
        if (!last.isValid() || d > last)
            last = d;
    }
    DaySpans spans = storedSpans(m_db, MaNr, first, last);
    TPrjTree* tree = GetPrjTree();
    tree->EnsureLoaded();
    bool changed = false;
    for (auto& item : m_list) {
        const bool before = item->DoImport;
        item->DoImport = false;
        const int s = minuteOfDay(item->StartDateTime);
        const int e = s + int(std::lround(item->Anzahl() * 60.0));
        QList<QPair<int, int>>& day = spans[item->StartDateTime.date()];
        bool overlap = false;
        for (const auto& other : day)
            overlap = overlap || EntriesOverlap(s, e, other.first, other.second);
        if (!item->Refusal.isEmpty()) {
            item->ErrorText = item->Refusal;
        } else if (overlap) {
            item->ErrorText = QStringLiteral("zeitliche Überlappung");
        } else if (item->PrjNr.isEmpty()) {
            item->ErrorText = QStringLiteral("Projekt fehlt");
        } else if (!tree->FindPrjByNr(item->PrjNr)) {
            item->ErrorText = QStringLiteral("Projekt %1 nicht vorhanden").arg(item->PrjNr);
        } else {
            item->DoImport = true;
            item->ErrorText.clear();
            // later events of the file must not lie on this one
            day.append({s, e});
        }
        changed = changed || before != item->DoImport;
    }
    return changed;
}

TIcsItem* TImportIcs::Items(int index) const
{
    return index >= 0 && index < Count() ? m_list.at(size_t(index)).get() : nullptr;
}

int TImportIcs::SaveToDB(const QString& MaNr)
{
    QSet<QString> projects;
    int written = 0;
    {
        Transaction transaction(m_db);
        QString kuerzel;
        {
            QSqlQuery k = ExecQuery(m_db, QStringLiteral("SELECT Kuerzel FROM Kostenstellen WHERE NR = :nr"),
                                    {{QStringLiteral(":nr"), MaNr}});
            if (k.next())
                kuerzel = k.value(0).toString();
        }
        // the calendar's saves of this employee wait until the import is in
        SqlDialect::of(m_db).lockUnit(m_db, QStringLiteral("Zeiten:") + kuerzel, UnitLock::Exclusive);
        if (check(MaNr))
            throw VarodanError(icsText(476), 476);
        TStdSatzList rates;
        rates.LoadFromDB(MaNr, m_db);
        const std::unique_ptr<BulkStatement> insert = PrepareBulkStatement(
            m_db, QStringLiteral("INSERT INTO Zeiten (NR, PROJ_NR, DATUM, ENDDAT, ANZAHL, KOSTEN, Bemerk) VALUES (?, ?, ?, ?, ?, ?, ?)")
                      + SqlDialect::of(m_db).returning(QStringLiteral("ID")));
        TZeitenBuchung buchung(m_db);
        for (const auto& item : m_list) {
            if (!item->DoImport)
                continue;
            const double anzahl = item->Anzahl();
            insert->bind(0, MaNr);
            insert->bind(1, item->PrjNr);
            insert->bind(2, item->StartDateTime);
            insert->bind(3, item->EndDateTime);
            insert->bind(4, anzahl);
            insert->bind(5, anzahl * rates.StdSatzInDay(item->StartDateTime.date()));
            insert->bind(6, item->Bemerk);
            insert->exec();
            buchung.Nachher(insert->value(0).toInt());
            projects.insert(item->PrjNr);
            ++written;
        }
        insert->finish();
        buchung.Buchen();
        transaction.commit();
    }
    TPrjTree* tree = GetPrjTree();
    for (const QString& nr : projects)
        tree->ReloadStdValues(nr);
    return written;
}
