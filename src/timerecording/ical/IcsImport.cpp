#include "IcsImport.h"

#include "Diverse.h"
#include "EngineErrorNotice.h"
#include "PlannerStatistics.h"
#include "PrjTree.h"
#include "PrjTreeItem.h"
#include "Sprache.h"
#include "SqlDialect.h"
#include "SqlExec.h"
#include "StdSatzHistoryWork.h"
#include "Transaction.h"
#include "WallClock.h"
#include "ZeitenBuchung.h"
#include "BulkStatement.h"
#include "ItemData.h"

#include <QHash>
#include <QList>
#include <QRegularExpression>
#include <QSet>
#include <QSqlQuery>
#include <QTimeZone>

#include <libical/ical.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <map>

namespace {

constexpr qint64 kDaySecs = 24 * 3600;
// Offsets in use since zones were standardised run from -12:00 (west of the date line) to
// +14:00 (the Line Islands); a file's own zone beyond them moves its events by most of a day.
constexpr int kMinZoneOffsetSecs = -12 * 3600;
constexpr int kMaxZoneOffsetSecs = 14 * 3600;
// What the zones of one file may hold: a zone with its whole history has a few hundred parts
// and extra dates at most, and libical builds every one of them in memory.
constexpr int kMaxZoneParts = 1000;   // STANDARD and DAYLIGHT parts
constexpr int kMaxZoneDates = 10000;  // RDATE values
// Yearly onsets worked out for the events of one file: a few per event for real zones.
constexpr qint64 kMaxZoneExpansions = 1000000;

// libical's parse result and parser, freed on every road out.
struct IcalFree {
    void operator()(icalcomponent* c) const { icalcomponent_free(c); }
};
using IcalPtr = std::unique_ptr<icalcomponent, IcalFree>;
struct IcalParserFree {
    void operator()(icalparser* p) const { icalparser_free(p); }
};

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

// The first property libical refused in the event: "DTSTART:morgen" out of its English
// "Can't parse as DATE-TIME value in DTSTART property. Removing entire property: morgen", else
// its text as it is.
QString firstIcalError(icalcomponent* event)
{
    icalproperty* p = icalcomponent_get_first_property(event, ICAL_XLICERROR_PROPERTY);
    if (!p)
        return {};
    const QString text = QString::fromUtf8(icalproperty_get_xlicerror(p));
    static const QRegularExpression propertyValue(QStringLiteral("in ([A-Z0-9-]+) property.*?: (.*)$"));
    const QRegularExpressionMatch m = propertyValue.match(text);
    return m.hasMatch() ? m.captured(1) + QLatin1Char(':') + m.captured(2) : text;
}

// Ends reading one event, which is listed with this text as its refusal.
struct EventRefusal {
    QString text;
};

EventRefusal badValue(const QString& detail)
{
    return {QStringLiteral("ungültige Angabe: ") + detail};
}

// A date or date-time value as written, without its zone.
struct IcsValue {
    QDate date;
    QTime time;
    bool isDate = false;
    bool utc = false;
    QString tzid;
};

// DTSTART, DTEND and the like; EventRefusal for a value that is no valid date.
IcsValue valueOf(icalproperty* p)
{
    const icalvalue* v = icalproperty_get_value(p);
    const icalvalue_kind kind = v ? icalvalue_isa(v) : ICAL_NO_VALUE;
    if (kind != ICAL_DATE_VALUE && kind != ICAL_DATETIME_VALUE)
        throw badValue(propertyText(p));
    const icaltimetype t = kind == ICAL_DATE_VALUE ? icalvalue_get_date(v) : icalvalue_get_datetime(v);
    IcsValue r;
    r.date = QDate(t.year, t.month, t.day);
    r.isDate = t.is_date;
    r.time = r.isDate ? QTime(0, 0) : QTime(t.hour, t.minute, t.second);
    if (icaltime_is_null_time(t) || !r.date.isValid() || !r.time.isValid())
        throw badValue(propertyText(p));
    r.utc = !r.isDate && icaltime_is_utc(t);
    if (icalparameter* tz = icalproperty_get_first_parameter(p, ICAL_TZID_PARAMETER))
        r.tzid = QString::fromUtf8(icalparameter_get_tzid(tz)).trimmed();
    return r;
}

// Wall times of a zone the file defines are compared as UTC values, so that the workstation's
// own daylight saving never shifts them.
QDateTime wallTime(const QDate& date, const QTime& time) { return QDateTime(date, time, Qt::UTC); }

// One STANDARD or DAYLIGHT part of a zone the file defines.
struct Observance {
    QDateTime start;  // wall time of DTSTART
    int offsetFrom = 0;
    int offsetTo = 0;
    bool yearly = false;
    int month = 0;
    int weekday = 0;   // 1 Monday .. 7 Sunday; 0: none
    int position = 0;  // of the weekday in the month, negative from its end; 0: see monthDays
    int monthDay = 0;  // negative from the month's end; 0: none
    // With a weekday and no position: the days of one week it falls on ("the Sunday of days 21
    // to 27", BYMONTHDAY=21,...,27;BYDAY=SU), ascending, all from the start or all from the end
    std::vector<int> monthDays;
    QDateTime until;
    int count = 0;
    std::vector<QDateTime> dates;  // RDATE, sorted
};

QDate yearlyOnset(const Observance& o, int year)
{
    const QDate first(year, o.month, 1);
    if (o.weekday != 0 && o.position == 0) {
        // the one listed day of the week that falls on the weekday; none in a short month
        for (const int listed : o.monthDays) {
            const int day = listed > 0 ? listed : first.daysInMonth() + listed + 1;
            if (day >= 1 && day <= first.daysInMonth() && QDate(year, o.month, day).dayOfWeek() == o.weekday)
                return QDate(year, o.month, day);
        }
        return {};
    }
    if (o.weekday != 0) {
        QDate d;
        if (o.position > 0) {
            d = first.addDays((o.weekday - first.dayOfWeek() + 7) % 7).addDays(7 * (o.position - 1));
        } else {
            const QDate last = first.addDays(first.daysInMonth() - 1);
            d = last.addDays(-((last.dayOfWeek() - o.weekday + 7) % 7)).addDays(7 * (o.position + 1));
        }
        return d.month() == o.month ? d : QDate();
    }
    const int day = o.monthDay > 0 ? o.monthDay : o.monthDay < 0 ? first.daysInMonth() + o.monthDay + 1 : o.start.date().day();
    return day >= 1 && day <= first.daysInMonth() ? QDate(year, o.month, day) : QDate();
}

// The last onset of the observance's yearly rule at or before t; null when there is none.
QDateTime lastYearlyOnset(const Observance& o, const QDateTime& t)
{
    // this year's onset, else last year's: two dates, never a walk from the start
    for (int year = t.date().year(); year >= t.date().year() - 1; --year) {
        const QDate day = yearlyOnset(o, year);
        const QDateTime onset = wallTime(day, o.start.time());
        if (!day.isValid() || onset > t || onset < o.start || (o.until.isValid() && onset > o.until)
            || (o.count > 0 && year - o.start.date().year() >= o.count))
            continue;
        return onset;
    }
    return {};
}

// A rule that gives one onset a year (RRULE:FREQ=YEARLY;BYMONTH=3;BYDAY=-1SU and the like).
bool readYearlyRule(const icalrecurrencetype& r, Observance& o)
{
    const auto count = [](const short* values, int size) {
        int n = 0;
        while (n < size && values[n] != ICAL_RECURRENCE_ARRAY_MAX)
            ++n;
        return n;
    };
    if (r.freq != ICAL_YEARLY_RECURRENCE || r.interval > 1 || count(r.by_second, ICAL_BY_SECOND_SIZE) > 0
        || count(r.by_minute, ICAL_BY_MINUTE_SIZE) > 0 || count(r.by_hour, ICAL_BY_HOUR_SIZE) > 0
        || count(r.by_year_day, ICAL_BY_YEARDAY_SIZE) > 0 || count(r.by_week_no, ICAL_BY_WEEKNO_SIZE) > 0
        || count(r.by_set_pos, ICAL_BY_SETPOS_SIZE) > 0 || count(r.by_month, ICAL_BY_MONTH_SIZE) > 1)
        return false;
    const int weekdays = count(r.by_day, ICAL_BY_DAY_SIZE);
    const int monthDays = count(r.by_month_day, ICAL_BY_MONTHDAY_SIZE);
    if (weekdays > 1 || (weekdays == 0 && monthDays > 1))
        return false;
    o.yearly = true;
    o.month = count(r.by_month, ICAL_BY_MONTH_SIZE) == 1 ? icalrecurrencetype_month_month(r.by_month[0]) : o.start.date().month();
    if (o.month < 1 || o.month > 12)
        return false;
    if (weekdays == 1) {
        // libical counts Sunday as 1
        o.weekday = (int(icalrecurrencetype_day_day_of_week(r.by_day[0])) + 5) % 7 + 1;
        o.position = icalrecurrencetype_day_position(r.by_day[0]);
        if (o.position < -5 || o.position > 5)
            return false;
        if (monthDays > 0) {
            // the weekday among days of one week, which holds it once at most: the form many
            // zone generators write for an ordinal weekday
            if (o.position != 0)
                return false;
            o.monthDays.assign(r.by_month_day, r.by_month_day + monthDays);
            std::sort(o.monthDays.begin(), o.monthDays.end());
            const int low = o.monthDays.front();
            const int high = o.monthDays.back();
            if (low < -31 || high > 31 || low == 0 || high == 0 || (low < 0) != (high < 0) || high - low > 6)
                return false;
        } else if (o.position == 0) {
            return false;  // every such weekday of the month
        }
    } else if (monthDays == 1) {
        o.monthDay = r.by_month_day[0];
    }
    if (!icaltime_is_null_time(r.until))
        o.until = wallTime(QDate(r.until.year, r.until.month, r.until.day),
                           r.until.is_date ? QTime(23, 59, 59) : QTime(r.until.hour, r.until.minute, r.until.second));
    o.count = std::max(0, r.count);
    return true;
}

QString offsetText(int secs)
{
    const int minutes = std::abs(secs) / 60;
    return QStringLiteral("%1%2:%3")
        .arg(secs < 0 ? QLatin1Char('-') : QLatin1Char('+'))
        .arg(minutes / 60, 2, 10, QLatin1Char('0'))
        .arg(minutes % 60, 2, 10, QLatin1Char('0'));
}

// The parts of a zone of the file's VTIMEZONE; empty, else why the zone is not read.
QString readZoneRules(icalcomponent* zone, std::vector<Observance>& rules)
{
    const QString unsupported = QStringLiteral("nicht unterstützter Regel");
    for (icalcomponent* c = icalcomponent_get_first_component(zone, ICAL_ANY_COMPONENT); c;
         c = icalcomponent_get_next_component(zone, ICAL_ANY_COMPONENT)) {
        const icalcomponent_kind kind = icalcomponent_isa(c);
        if (kind != ICAL_XSTANDARD_COMPONENT && kind != ICAL_XDAYLIGHT_COMPONENT)
            continue;
        icalproperty* start = icalcomponent_get_first_property(c, ICAL_DTSTART_PROPERTY);
        icalproperty* from = icalcomponent_get_first_property(c, ICAL_TZOFFSETFROM_PROPERTY);
        icalproperty* to = icalcomponent_get_first_property(c, ICAL_TZOFFSETTO_PROPERTY);
        if (!start || !from || !to)
            return unsupported;
        Observance o;
        const IcsValue v = valueOf(start);
        o.start = wallTime(v.date, v.time);
        o.offsetFrom = icalproperty_get_tzoffsetfrom(from);
        o.offsetTo = icalproperty_get_tzoffsetto(to);
        for (const int offset : {o.offsetFrom, o.offsetTo})
            if (offset < kMinZoneOffsetSecs || offset > kMaxZoneOffsetSecs)
                return QStringLiteral("Versatz %1 außerhalb von %2 bis %3")
                    .arg(offsetText(offset), offsetText(kMinZoneOffsetSecs), offsetText(kMaxZoneOffsetSecs));
        int ruleCount = 0;
        for (icalproperty* p = icalcomponent_get_first_property(c, ICAL_RRULE_PROPERTY); p;
             p = icalcomponent_get_next_property(c, ICAL_RRULE_PROPERTY))
            if (++ruleCount > 1 || !readYearlyRule(icalproperty_get_rrule(p), o))
                return unsupported;
        for (icalproperty* p = icalcomponent_get_first_property(c, ICAL_RDATE_PROPERTY); p;
             p = icalcomponent_get_next_property(c, ICAL_RDATE_PROPERTY)) {
            const icaldatetimeperiodtype d = icalproperty_get_rdate(p);
            const icaltimetype t = icaltime_is_null_time(d.time) ? d.period.start : d.time;
            const QDate date(t.year, t.month, t.day);
            if (!date.isValid())
                return unsupported;
            o.dates.push_back(wallTime(date, t.is_date ? QTime(0, 0) : QTime(t.hour, t.minute, t.second)));
        }
        std::sort(o.dates.begin(), o.dates.end());
        rules.push_back(std::move(o));
    }
    return rules.empty() ? unsupported : QString();
}

// The zone ready for lookups: a time costs a search among the fixed onsets and a look at each
// yearly rule begun and not ended, whatever the number of parts and extra dates. Wall times are
// held as UTC milliseconds, compared cheaply.
struct ZoneRules {
    struct Onset {
        qint64 at;
        int part;
    };
    struct Yearly {
        int part;
        qint64 start;
        int lastYear;  // of an onset, by the rule's end
    };
    std::vector<Observance> parts;
    std::vector<Onset> fixed;     // each part's start and its extra dates from then on, by time, then part
    std::vector<Yearly> yearly;   // parts with a yearly rule
    int before = 0;               // offset before every part: the earliest one's offset before it
    qint64* expansions = nullptr;  // yearly onsets worked out for the file

    void prepare()
    {
        for (int i = 0; i < int(parts.size()); ++i) {
            const Observance& o = parts.at(size_t(i));
            fixed.push_back({o.start.toMSecsSinceEpoch(), i});
            for (const QDateTime& d : o.dates)
                if (d >= o.start)
                    fixed.push_back({d.toMSecsSinceEpoch(), i});
            if (o.yearly)
                yearly.push_back({i, o.start.toMSecsSinceEpoch(),
                                  o.until.isValid() ? o.until.date().year() : std::numeric_limits<int>::max()});
        }
        std::sort(fixed.begin(), fixed.end(),
                  [](const Onset& a, const Onset& b) { return a.at < b.at || (a.at == b.at && a.part < b.part); });
        const auto earliest = std::min_element(parts.begin(), parts.end(),
                                               [](const Observance& a, const Observance& b) { return a.start < b.start; });
        before = earliest->offsetFrom;
    }
};

// Ends reading a file whose zones need more work than kMaxZoneExpansions.
struct ZoneWorkExceeded {};

// The UTC offset of a wall time in a zone the file defines: that of the part begun last (the
// first part of equal onsets); before every part, the offset the earliest one changed from.
int zoneOffset(const ZoneRules& rules, const QDateTime& wall)
{
    const qint64 t = wall.toMSecsSinceEpoch();
    const int year = wall.date().year();
    int current = -1;
    qint64 currentOnset = 0;
    const auto after = std::upper_bound(rules.fixed.begin(), rules.fixed.end(), t,
                                        [](qint64 v, const ZoneRules::Onset& o) { return v < o.at; });
    if (after != rules.fixed.begin()) {
        currentOnset = (after - 1)->at;
        current = std::lower_bound(rules.fixed.begin(), after, currentOnset,
                                   [](const ZoneRules::Onset& o, qint64 v) { return o.at < v; })
                      ->part;
    }
    for (const ZoneRules::Yearly& y : rules.yearly) {
        // not begun, or ended before last year
        if (y.start > t || y.lastYear < year - 1)
            continue;
        if (rules.expansions && ++*rules.expansions > kMaxZoneExpansions)
            throw ZoneWorkExceeded();
        const QDateTime onset = lastYearlyOnset(rules.parts.at(size_t(y.part)), wall);
        if (!onset.isValid())
            continue;
        const qint64 at = onset.toMSecsSinceEpoch();
        if (current < 0 || at > currentOnset || (at == currentOnset && y.part < current)) {
            current = y.part;
            currentOnset = at;
        }
    }
    return current >= 0 ? rules.parts.at(size_t(current)).offsetTo : rules.before;
}

// The system's zone for a TZID: an IANA name, a Windows name, or an IANA name behind a path
// ("/mozilla.org/20070129_1/Europe/Berlin").
QTimeZone systemZone(const QString& tzid)
{
    const QByteArray id = tzid.toUtf8();
    if (QTimeZone::isTimeZoneIdAvailable(id))
        return QTimeZone(id);
    const QByteArray iana = QTimeZone::windowsIdToDefaultIanaId(id);
    if (!iana.isEmpty() && QTimeZone::isTimeZoneIdAvailable(iana))
        return QTimeZone(iana);
    const QList<QByteArray> parts = id.split('/');
    for (int n = 3; n >= 2; --n) {
        if (parts.size() <= n)
            continue;
        const QByteArray tail = parts.mid(parts.size() - n).join('/');
        if (QTimeZone::isTimeZoneIdAvailable(tail))
            return QTimeZone(tail);
    }
    return {};
}

// The system zone an X-LIC-LOCATION of the file's zone names; invalid when none.
QTimeZone locationZone(icalcomponent* zone)
{
    for (icalproperty* p = icalcomponent_get_first_property(zone, ICAL_X_PROPERTY); p;
         p = icalcomponent_get_next_property(zone, ICAL_X_PROPERTY)) {
        const char* name = icalproperty_get_x_name(p);
        const char* value = icalproperty_get_x(p);
        if (name && value && qstricmp(name, "X-LIC-LOCATION") == 0)
            return systemZone(QString::fromUtf8(value).trimmed());
    }
    return {};
}

// The zones of one calendar object, each resolved once. Zones the system knows by name win
// over the object's definition of them, whose rules might expand without end; a definition
// that cannot be read falls back to the system zone its X-LIC-LOCATION names.
class IcsZones {
public:
    // expansions: the yearly onsets worked out for the whole file, bounded by
    // kMaxZoneExpansions over all its calendar objects
    IcsZones(icalcomponent* calendar, qint64& expansions) : m_expansions(expansions)
    {
        for (icalcomponent* c = icalcomponent_get_first_component(calendar, ICAL_VTIMEZONE_COMPONENT); c;
             c = icalcomponent_get_next_component(calendar, ICAL_VTIMEZONE_COMPONENT))
            if (icalproperty* id = icalcomponent_get_first_property(c, ICAL_TZID_PROPERTY))
                m_defined.insert(QString::fromUtf8(icalproperty_get_tzid(id)).trimmed(), c);
    }

    // The workstation's local time; the written time with a refusal when the zone is not read.
    QDateTime toLocal(const IcsValue& v, QString& refusal)
    {
        if (v.isDate)
            return QDateTime(v.date, v.time);
        if (v.utc)
            return QDateTime(v.date, v.time, Qt::UTC).toLocalTime();
        if (v.tzid.isEmpty())
            return QDateTime(v.date, v.time);
        const Zone& zone = resolve(v.tzid);
        if (!zone.refusal.isEmpty()) {
            refusal = zone.refusal;
            return QDateTime(v.date, v.time);
        }
        if (zone.local)
            return QDateTime(v.date, v.time);
        if (zone.system.isValid())
            return QDateTime(v.date, v.time, zone.system).toLocalTime();
        const QDateTime wall = wallTime(v.date, v.time);
        return wall.addSecs(-zoneOffset(zone.rules, wall)).toLocalTime();
    }

private:
    struct Zone {
        QTimeZone system;
        bool local = false;  // the workstation's own zone: the written time stays
        ZoneRules rules;
        QString refusal;
    };

    const Zone& resolve(const QString& tzid)
    {
        const auto known = m_zones.find(tzid);
        if (known != m_zones.end())
            return known->second;
        Zone zone;
        zone.system = systemZone(tzid);
        if (zone.system.isValid()) {
            zone.local = zone.system.id() == QTimeZone::systemTimeZoneId();
        } else if (icalcomponent* defined = m_defined.value(tzid)) {
            QString why;
            try {
                why = readZoneRules(defined, zone.rules.parts);
            } catch (const EventRefusal&) {
                why = QStringLiteral("nicht unterstützter Regel");
            }
            if (why.isEmpty()) {
                zone.rules.prepare();
                zone.rules.expansions = &m_expansions;
            } else if (const QTimeZone located = locationZone(defined); located.isValid()) {
                zone.rules = {};
                zone.system = located;
                zone.local = located.id() == QTimeZone::systemTimeZoneId();
            } else {
                zone.refusal = QStringLiteral("Zeitzone %1 mit %2").arg(tzid, why);
            }
        } else {
            zone.refusal = QStringLiteral("unbekannte Zeitzone %1").arg(tzid);
        }
        return m_zones.emplace(tzid, std::move(zone)).first->second;
    }

    QHash<QString, icalcomponent*> m_defined;
    std::map<QString, Zone> m_zones;
    qint64& m_expansions;
};

// Seconds of a DURATION, in 64 bits: its parts may each be near 2^32.
qint64 durationSecs(const icaldurationtype& d)
{
    const qint64 secs = ((qint64(d.weeks) * 7 + d.days) * 24 + d.hours) * 3600 + qint64(d.minutes) * 60 + d.seconds;
    return d.is_neg ? -secs : secs;
}

std::unique_ptr<TIcsItem> readEvent(icalcomponent* event, IcsZones& zones)
{
    auto item = std::make_unique<TIcsItem>();
    if (const char* summary = icalcomponent_get_summary(event))
        item->PrjNr = IcsProjectNr(QString::fromUtf8(summary));
    if (const char* description = icalcomponent_get_description(event)) {
        QString text = QString::fromUtf8(description).trimmed();
        text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
        text.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
        item->Bemerk = text;
    }
    // only the first date of a series becomes an entry
    item->Repeats = icalcomponent_get_first_property(event, ICAL_RRULE_PROPERTY) != nullptr
                    || icalcomponent_get_first_property(event, ICAL_RDATE_PROPERTY) != nullptr;
    try {
        const QString icalError = firstIcalError(event);
        if (!icalError.isEmpty())
            throw badValue(icalError);
        icalproperty* startProp = icalcomponent_get_first_property(event, ICAL_DTSTART_PROPERTY);
        if (!startProp)
            throw badValue(QStringLiteral("DTSTART fehlt"));
        const IcsValue start = valueOf(startProp);
        QString zoneRefusal;
        item->StartDateTime = zones.toLocal(start, zoneRefusal);
        // DTEND, else DTSTART + DURATION, else no length
        qint64 secs = 0;
        if (icalproperty* endProp = icalcomponent_get_first_property(event, ICAL_DTEND_PROPERTY)) {
            item->EndDateTime = zones.toLocal(valueOf(endProp), zoneRefusal);
            secs = item->StartDateTime.secsTo(item->EndDateTime);
        } else if (icalproperty* durationProp = icalcomponent_get_first_property(event, ICAL_DURATION_PROPERTY)) {
            secs = durationSecs(icalproperty_get_duration(durationProp));
            // an absurd duration leaves the end open rather than naming a year far off
            if (secs <= kDaySecs)
                item->EndDateTime = item->StartDateTime.addSecs(secs);
        } else {
            item->EndDateTime = item->StartDateTime;
        }
        if (!zoneRefusal.isEmpty())
            item->Refusal = zoneRefusal;
        else if (start.isDate)
            item->Refusal = QStringLiteral("ganztägiger Termin");
        else if (secs > kDaySecs)
            item->Refusal = QStringLiteral("länger als ein Tag");
        else if (secs <= 0)
            item->Refusal = QStringLiteral("Ende nicht nach Beginn");
    } catch (const EventRefusal& refusal) {
        item->Refusal = refusal.text;
    }
    return item;
}

// Components nest a few levels (calendar, event, alarm); libical frees a tree recursively, so
// a file of nothing but BEGIN lines must not build one thousands deep.
constexpr int kMaxNesting = 16;
// libical drops a property it cannot read by walking its component's list, so a component of
// many such lines costs their square; real events have a few dozen lines.
constexpr int kMaxComponentLines = 2000;

// Feeds libical line by line from memory, stops at a nesting too deep, a component of more than
// kMaxComponentLines lines or zones holding more than kMaxZoneParts parts or kMaxZoneDates extra
// dates, and lets the progress callback stop it.
struct LineSource {
    const char* pos;
    const char* end;
    qint64 total;
    const IcsProgress* progress;
    qint64 reported = 0;
    bool cancelled = false;
    bool tooDeep = false;
    bool lineStart = true;
    int depth = 0;
    int lines[kMaxNesting + 1]{};  // property lines of each open component, by depth
    int zoneParts = 0;
    int zoneDates = 0;
    bool inRdate = false;  // the line (or its folded continuation) is an RDATE
    QString tooMuch{};     // what the zones hold too much of

    // Counts the parts and the RDATE values (a comma between two) of the text fed next.
    void count(const char* line, size_t n)
    {
        if (lineStart) {
            const bool folded = n > 0 && (line[0] == ' ' || line[0] == '\t');
            if (!folded)
                inRdate = n > 6 && qstrnicmp(line, "RDATE", 5) == 0 && (line[5] == ':' || line[5] == ';');
            if (inRdate && !folded)
                ++zoneDates;
            if (n >= 14 && (qstrnicmp(line, "BEGIN:STANDARD", 14) == 0 || qstrnicmp(line, "BEGIN:DAYLIGHT", 14) == 0))
                ++zoneParts;
        }
        if (inRdate)
            zoneDates += int(std::count(line, line + n, ','));
        if (zoneParts > kMaxZoneParts)
            tooMuch = QStringLiteral("mehr als %1 Abschnitte von Zeitzonen (STANDARD, DAYLIGHT)").arg(kMaxZoneParts);
        else if (zoneDates > kMaxZoneDates)
            tooMuch = QStringLiteral("mehr als %1 zusätzliche Daten von Zeitzonen (RDATE)").arg(kMaxZoneDates);
    }

    static char* next(char* out, size_t size, void* data)
    {
        auto* self = static_cast<LineSource*>(data);
        if (self->pos >= self->end || size < 2 || self->cancelled || self->tooDeep || !self->tooMuch.isEmpty())
            return nullptr;
        const qint64 done = self->total - (self->end - self->pos);
        if (*self->progress && done - self->reported >= 64 * 1024) {
            self->reported = done;
            if (!(*self->progress)(done, self->total)) {
                self->cancelled = true;
                return nullptr;
            }
        }
        const size_t room = std::min(size - 1, size_t(self->end - self->pos));
        const void* newline = std::memchr(self->pos, '\n', room);
        const size_t n = newline ? size_t(static_cast<const char*>(newline) - self->pos) + 1 : room;
        if (self->lineStart) {
            const bool begin = n >= 6 && qstrnicmp(self->pos, "BEGIN:", 6) == 0;
            const bool end = !begin && n >= 4 && qstrnicmp(self->pos, "END:", 4) == 0;
            if (begin)
                ++self->depth;
            else if (end)
                --self->depth;
            if (self->depth > kMaxNesting) {
                self->tooDeep = true;
                return nullptr;
            }
            int& lines = self->lines[std::max(self->depth, 0)];
            if (begin)
                lines = 0;
            else if (!end && *self->pos != ' ' && *self->pos != '\t' && ++lines > kMaxComponentLines)
                self->tooMuch = QStringLiteral("mehr als %1 Zeilen in einem Abschnitt (BEGIN bis END)").arg(kMaxComponentLines);
        }
        self->count(self->pos, n);
        if (!self->tooMuch.isEmpty())
            return nullptr;
        self->lineStart = newline != nullptr;
        std::memcpy(out, self->pos, n);
        out[n] = '\0';
        self->pos += n;
        return out;
    }
};

// A minute count that runs on across midnight: spans of entries that end the next day stay
// whole.
qint64 minuteStamp(const QDateTime& dt)
{
    return dt.date().toJulianDay() * 1440 + dt.time().hour() * 60 + dt.time().minute();
}

struct Span {
    qint64 s;
    qint64 e;
};

// Work entries under every day they touch.
class DaySpans {
public:
    void add(const Span& span)
    {
        for (qint64 day = firstDay(span); day <= lastDay(span); ++day)
            m_days[day].append(span);
    }
    bool overlaps(const Span& span) const
    {
        // the entry rule on minutes counted from two days before, which fit an int
        const qint64 base = (firstDay(span) - 2) * 1440;
        for (qint64 day = firstDay(span); day <= lastDay(span); ++day)
            for (const Span& other : m_days.value(day))
                if (EntriesOverlap(int(span.s - base), int(span.e - base), int(other.s - base), int(other.e - base)))
                    return true;
        return false;
    }

private:
    static qint64 firstDay(const Span& span) { return span.s / 1440; }
    static qint64 lastDay(const Span& span) { return std::max(span.s, span.e - 1) / 1440; }
    QHash<qint64, QList<Span>> m_days;
};

// Stored work entries of the employee that may touch the days first to last; an entry counts
// for at most a day, whatever its stored hours.
DaySpans storedSpans(const QSqlDatabase& db, const QString& MaNr, const QDate& first, const QDate& last)
{
    DaySpans spans;
    if (!first.isValid())
        return spans;
    QSqlQuery q = ExecQuery(db,
                            QStringLiteral("SELECT DATUM, ANZAHL FROM Zeiten WHERE NR = :nr AND DATUM >= :von AND DATUM < :bis"),
                            {{QStringLiteral(":nr"), MaNr},
                             {QStringLiteral(":von"), QDateTime(first.addDays(-1), QTime(0, 0))},
                             {QStringLiteral(":bis"), QDateTime(last.addDays(1), QTime(0, 0))}});
    while (q.next()) {
        const QDateTime datum = SqlDialect::toDateTime(q.value(0));
        if (!datum.isValid())
            continue;
        const qint64 s = minuteStamp(datum);
        const double hours = std::clamp(q.value(1).toDouble(), 0.0, 24.0);
        spans.add({s, s + std::lround(hours * 60.0)});
    }
    return spans;
}

}  // namespace

double TIcsItem::Anzahl() const
{
    // the hours the clock shows, also over a night the clock is changed
    return WallClockHours(StartDateTime, EndDateTime);
}

std::vector<TIcsItem> TIcsItem::DayParts() const
{
    std::vector<TIcsItem> parts;
    TIcsItem rest = *this;
    // the next midnight lies before the end: the part up to it is the day's
    for (QDateTime midnight = WallClockTime(StartDateTime.date(), 1440).at; midnight < EndDateTime;
         midnight = WallClockTime(midnight.date(), 1440).at) {
        TIcsItem day = rest;
        day.EndDateTime = midnight;
        parts.push_back(std::move(day));
        rest.StartDateTime = midnight;
    }
    parts.push_back(std::move(rest));
    return parts;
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

std::vector<std::unique_ptr<TIcsItem>> ReadIcsText(const QByteArray& text, const QString& fileName, const IcsProgress& progress)
{
    LineSource source{text.constData(), text.constData() + text.size(), text.size(), &progress};
    IcalPtr root;
    {
        const std::unique_ptr<icalparser, IcalParserFree> parser(icalparser_new());
        icalparser_set_gen_data(parser.get(), &source);
        root.reset(icalparser_parse(parser.get(), &LineSource::next));
    }
    if (source.cancelled)
        throw TIcsCancelled();
    if (source.tooDeep)
        throw TIcsReadError(fileName, QStringLiteral("mehr als %1 Ebenen ineinander").arg(kMaxNesting));
    if (!source.tooMuch.isEmpty())
        throw TIcsTooMuch(fileName, source.tooMuch);
    // a stream of several calendar objects (exports joined) comes wrapped in an XROOT
    std::vector<icalcomponent*> calendars;
    if (root && icalcomponent_isa(root.get()) == ICAL_VCALENDAR_COMPONENT) {
        calendars.push_back(root.get());
    } else if (root && icalcomponent_isa(root.get()) == ICAL_XROOT_COMPONENT) {
        for (icalcomponent* c = icalcomponent_get_first_component(root.get(), ICAL_VCALENDAR_COMPONENT); c;
             c = icalcomponent_get_next_component(root.get(), ICAL_VCALENDAR_COMPONENT))
            calendars.push_back(c);
    }
    if (calendars.empty())
        throw TIcsReadError(fileName, QStringLiteral("kein VCALENDAR"));
    qint64 expansions = 0;
    std::vector<std::unique_ptr<TIcsItem>> items;
    for (icalcomponent* calendar : calendars) {
        // a zone applies to the events of the calendar object that defines it
        IcsZones zones(calendar, expansions);
        for (icalcomponent* event = icalcomponent_get_first_component(calendar, ICAL_VEVENT_COMPONENT); event;
             event = icalcomponent_get_next_component(calendar, ICAL_VEVENT_COMPONENT)) {
            if (progress && items.size() % 1000 == 999 && !progress(text.size(), text.size()))
                throw TIcsCancelled();
            try {
                items.push_back(readEvent(event, zones));
            } catch (const ZoneWorkExceeded&) {
                throw TIcsTooMuch(fileName, QStringLiteral("mehr als %1 Berechnungen aus den Regeln von Zeitzonen").arg(kMaxZoneExpansions));
            }
        }
    }
    return items;
}

TIcsTooMuch::TIcsTooMuch(const QString& fileName, const QString& what)
    : VarodanError(QStringLiteral("Die Datei \"%1\" wird nicht eingelesen: sie enthält %2.").arg(fileName, what))
{
}

TIcsCancelled::TIcsCancelled() : VarodanError(QStringLiteral("Der Import wurde abgebrochen.")) {}

QByteArray ReadIcsFile(const QString& fileName)
{
    return ReadWholeFile(fileName, kMaxIcsFileBytes);
}

TImportIcs::TImportIcs(const QSqlDatabase& db) : m_db(db) {}

TImportIcs::~TImportIcs() = default;

void TImportIcs::Import(const QString& fileName, const QString& MaNr)
{
    m_list.clear();
    ImportText(ReadIcsFile(fileName), fileName, MaNr);
}

void TImportIcs::ImportText(const QByteArray& text, const QString& fileName, const QString& MaNr)
{
    m_list.clear();
    TakeItems(ReadIcsText(text, fileName), MaNr);
}

void TImportIcs::TakeItems(std::vector<std::unique_ptr<TIcsItem>> items, const QString& MaNr)
{
    m_list = std::move(items);
    TPrjTree* tree = GetPrjTree();
    ShowEngineFailureOrLog(tree->EnsureLoaded());  // the projects' names only: the import goes on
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
        if (!item->Refusal.isEmpty())
            continue;
        const QDate from = item->StartDateTime.date();
        const QDate to = item->EndDateTime.date();
        if (!first.isValid() || from < first)
            first = from;
        if (!last.isValid() || to > last)
            last = to;
    }
    DaySpans spans = storedSpans(m_db, MaNr, first, last);
    TPrjTree* tree = GetPrjTree();
    ShowEngineFailureOrLog(tree->EnsureLoaded());  // the projects' names only: the import goes on
    bool changed = false;
    for (auto& item : m_list) {
        const bool before = item->DoImport;
        item->DoImport = false;
        if (!item->Refusal.isEmpty()) {
            item->ErrorText = item->Refusal;
        } else {
            const qint64 s = minuteStamp(item->StartDateTime);
            const Span span{s, s + std::lround(item->Anzahl() * 60.0)};
            if (spans.overlaps(span)) {
                item->ErrorText = QStringLiteral("zeitliche Überlappung");
            } else if (item->PrjNr.isEmpty()) {
                item->ErrorText = QStringLiteral("Projekt fehlt");
            } else if (!tree->FindPrjByNr(item->PrjNr)) {
                item->ErrorText = QStringLiteral("Projekt %1 nicht vorhanden").arg(item->PrjNr);
            } else {
                item->DoImport = true;
                item->ErrorText.clear();
                // later events of the file must not lie on this one
                spans.add(span);
            }
        }
        changed = changed || before != item->DoImport;
    }
    return changed;
}

TIcsItem* TImportIcs::Items(int index) const
{
    return index >= 0 && index < Count() ? m_list.at(size_t(index)).get() : nullptr;
}

int TImportIcs::SaveToDB(const QString& MaNr, const IcsProgress& progress)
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
        const qint64 total = std::count_if(m_list.begin(), m_list.end(), [](const auto& item) { return item->DoImport; });
        const std::unique_ptr<BulkStatement> insert = PrepareBulkStatement(
            m_db, QStringLiteral("INSERT INTO Zeiten (NR, PROJ_NR, DATUM, ENDDAT, ANZAHL, KOSTEN, Bemerk) VALUES (?, ?, ?, ?, ?, ?, ?)")
                      + SqlDialect::of(m_db).returning(QStringLiteral("ID")));
        TZeitenBuchung buchung(m_db);
        qint64 done = 0;
        for (const auto& item : m_list) {
            if (!item->DoImport)
                continue;
            // a cancel rolls back what this transaction wrote
            if (progress && done % 100 == 0 && !progress(done, total))
                throw TIcsCancelled();
            ++done;
            for (const TIcsItem& part : item->DayParts()) {
                const double anzahl = part.Anzahl();
                insert->bind(0, MaNr);
                insert->bind(1, part.PrjNr);
                insert->bind(2, part.StartDateTime);
                insert->bind(3, part.EndDateTime);
                insert->bind(4, anzahl);
                insert->bind(5, anzahl * rates.StdSatzInDay(part.StartDateTime.date()));
                insert->bind(6, part.Bemerk);
                insert->exec();
                buchung.Nachher(insert->value(0).toInt());
                ++written;
            }
            projects.insert(item->PrjNr);
        }
        insert->finish();
        buchung.Buchen();
        transaction.commit();
    }
    RefreshPlannerStatistics(m_db, written);
    TPrjTree* tree = GetPrjTree();
    for (const QString& nr : projects)
        tree->ReloadStdValues(nr);
    return written;
}
