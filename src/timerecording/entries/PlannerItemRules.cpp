/*
 * Turns typed times, dates and day counts into values and messages for the entry dialogs.
 * ReadEntryTime and FormatHhMm are the base: the pause and quarter-hour helpers, TEntryTimeLink
 * and CheckEntryTimes read through the first, and minutes since midnight are the common unit.
 * CheckEntryTimes passes the times it accepts on to CheckClockTimes, and CheckSerieRange passes
 * its parsed dates on to CheckSerieDates, so callers with ready values can enter at the second
 * step. A check stops at the first fault and returns a text number with arguments, which
 * EntryInputText turns into a message for the input checks.
 */
#include "PlannerItemRules.h"

#include "DateFunctions.h"
#include "FormatSettings.h"
#include "Sprache.h"
#include "TextFunctions.h"
#include "WallClock.h"
#include "ZyrDate.h"

#include <cmath>
#include <utility>

namespace {

constexpr int kEntryDayMinutes = 24 * 60;

int entryMinutesOf(const QTime& t) { return t.hour() * 60 + t.minute(); }

// Digits only, one or two for the hour, two for the minutes, around the time separator.
bool readEntryHourMinute(const QString& text, int& hour, int& minute)
{
    const QString t = text.trimmed();
    const qsizetype sep = t.indexOf(formatSettings().timeSeparator);
    // For "8:30" sep is 1 and 4 - 1 - 1 = 2 digits follow; "8:3" fails here, as does an empty
    // mask, which is trimmed to the bare separator.
    if (sep < 1 || sep > 2 || t.size() - sep - 1 != 2)
        return false;
    bool okH = false;
    bool okM = false;
    const QString h = t.left(sep);
    const QString m = t.mid(sep + 1);
    // isDigit also accepts digits of other scripts, hence the second test for ASCII. Ranges such
    // as 24:00 or 8:75 are left to the caller's QTime check.
    for (const QChar c : QString(h + m))
        if (!c.isDigit() || c.unicode() > 127)
            return false;
    hour = h.toInt(&okH);
    minute = m.toInt(&okM);
    return okH && okM;
}

QString entryShortTimeText(const QTime& time) { return time.toString(QtDateTimeFormat(formatSettings().shortTimeFormat)); }

}  // namespace

bool ReadEntryTime(const QString& text, QTime& time)
{
    if (text.contains(QLatin1String("AM"), Qt::CaseInsensitive) || text.contains(QLatin1String("PM"), Qt::CaseInsensitive)) {
        // the 12-hour clock of a format with AM and PM
        try {
            time = StrToTimeExt(text);
            return true;
        } catch (const ConvertError&) {
            return false;
        }
    }
    int hour = 0;
    int minute = 0;
    if (!readEntryHourMinute(text, hour, minute))
        return false;
    const QTime t(hour, minute);
    if (!t.isValid())
        return false;
    time = t;
    return true;
}

QString FormatHhMm(int minutes)
{
    // The addition and second modulo lift negative values into the day: -15 gives 1425 and shows
    // 23:45, while 1500 wraps to 60 and shows 01:00.
    const int m = ((minutes % kEntryDayMinutes) + kEntryDayMinutes) % kEntryDayMinutes;
    return QStringLiteral("%1%2%3")
        .arg(m / 60, 2, 10, QLatin1Char('0'))
        .arg(formatSettings().timeSeparator)
        .arg(m % 60, 2, 10, QLatin1Char('0'));
}

double PauseStdFromText(const QString& text)
{
    QTime t;
    return ReadEntryTime(text, t) ? entryMinutesOf(t) / 60.0 : 0.0;
}

// Rounds to the nearest minute, since a decimal such as 0.3333 hours gives 19.998 minutes and
// plain truncation would show 00:19 instead of 00:20.
QString PauseTextFromStd(double hours) { return FormatHhMm(int(std::lround(hours * 60))); }

bool StepQuarterHour(const QString& text, bool up, QString& out)
{
    QTime t;
    if (!ReadEntryTime(text, t))
        return false;
    const int result = entryMinutesOf(t) + (up ? 15 : -15);
    if (result < 0 || result >= kEntryDayMinutes)
        return false;
    out = FormatHhMm(result);
    return true;
}

QString StepDayCount(const QString& text, bool up)
{
    return FloatToStrExt(StrToFloatSafe(text) + (up ? 1 : -1), 0, 1);
}

QString DayCountText(const QDate& first, const QDate& last) { return FloatToStrExt(double(first.daysTo(last) + 1), 0, 1); }

// floor instead of truncation matters below one day: 2.5 gives floor(1.5) = 1, the day after
// first, but 0.5 gives floor(-0.5) = -1, the day before it, the same as a count of 0.
QDate LastDayOfCount(const QDate& first, const QString& count)
{
    // whole days of the stored date-time form: a fraction of a day stays on its day
    return first.addDays(qint64(std::floor(StrToFloatSafe(count) - 1)));
}

QString SollStdLabelText(double hours)
{
    const TSprachStringsTxt* s = SprachStrings();
    return QStringLiteral("(") + FloatToStrExt(hours, 0, 1) + QLatin1Char(' ') + (s ? s->LoadStr(155) : QString())
           + QLatin1Char(')');
}

bool TaetigFilterOnlyOwnTable(const QString& filter)
{
    // Strips each own-table prefix and then looks for a leftover dot. "Taetigkeiten.NR = 1"
    // passes; "Projekte.NR = 1" does not, nor does a filter with a dot inside a literal.
    return !QString(filter).remove(QStringLiteral("Taetigkeiten."), Qt::CaseInsensitive).contains(QLatin1Char('.'));
}

void TEntryTimeLink::StartOrEndChanged()
{
    if (m_dauerSetzen)
        UpdateDauer();
}

void TEntryTimeLink::DauerChanged()
{
    if (m_endTimeSetzen)
        UpdateEndTime();
}

void TEntryTimeLink::UpdateDauer()
{
    if (!m_active)
        return;
    m_endTimeSetzen = false;
    if (m_kind == Kind::Times) {
        QTime start;
        QTime end;
        if (ReadEntryTime(text(TEntryField::Start), start) && ReadEntryTime(text(TEntryField::End), end)) {
            // 22:00 to 06:00 gives 360 - 1320 = -960, which the added day turns into 480, shown as
            // 08:00. Equal times stay 0 and show 00:00.
            int minutes = entryMinutesOf(end) - entryMinutesOf(start);
            if (minutes < 0)
                minutes += kEntryDayMinutes;  // the end lies on the next day
            m_set(TEntryField::Dauer, FormatHhMm(minutes));
        }
    } else {
        try {
            const QDate first = DecodeDateStr(text(TEntryField::Start));
            const QDate last = DecodeDateStr(text(TEntryField::End));
            m_set(TEntryField::Dauer, DayCountText(first, last));
            if (OnRangeChanged)
                OnRangeChanged(first, last);
        } catch (const ConvertError&) {
            // the day count keeps its text while a date is being typed
        }
    }
    m_endTimeSetzen = true;
}

void TEntryTimeLink::UpdateEndTime()
{
    if (!m_active)
        return;
    m_dauerSetzen = false;
    if (m_kind == Kind::Times) {
        QTime start;
        QTime dauer;
        // QTime::addSecs wraps at midnight, so 22:00 plus 08:00 shows 06:00; the overnight end can
        // then be told only by its being earlier than the start.
        if (ReadEntryTime(text(TEntryField::Start), start) && ReadEntryTime(text(TEntryField::Dauer), dauer))
            m_set(TEntryField::End, entryShortTimeText(start.addSecs(qint64(entryMinutesOf(dauer)) * 60)));
    } else {
        try {
            const QDate first = DecodeDateStr(text(TEntryField::Start));
            const QDate last = LastDayOfCount(first, text(TEntryField::Dauer));
            if (OnRangeChanged)
                OnRangeChanged(first, last);
            m_set(TEntryField::End, DateToStrLocal(last));
        } catch (const ConvertError&) {
        }
    }
    m_dauerSetzen = true;
}

bool MustClearField(int index, int itemID, bool saveControlsValues, const std::array<bool, 8>& merken)
{
    // Decided before the other rules, so the pause's own entry in merken is never looked at here.
    if (index == mfPause)
        return itemID < 0;
    if (itemID >= 0)
        return false;
    const bool remember = index >= 0 && index < int(merken.size()) && merken[size_t(index)];
    return !(remember && saveControlsValues);
}

TStandardPauseResult ApplyStandardPause(bool newEntry, const TStandardPause& pause, const QDateTime& start,
                                        const QDateTime& end)
{
    TStandardPauseResult r;
    r.start = start;
    r.end = end;
    if (!newEntry || !pause.use || pause.hours <= 0 || !start.isValid() || !end.isValid())
        return r;
    // The pause is placed on the day the entry starts. Its end is counted in minutes from that
    // day's midnight and may pass 1440: 23:45 with 0.5 hours ends at 1425 + 30 = 1455, 00:15 on
    // the next day.
    const QDateTime ps = WallClockTime(start.date(), pause.start).at;
    const QDateTime pe = WallClockTime(start.date(), entryMinutesOf(pause.start) + int(std::lround(pause.hours * 60))).at;
    const auto within = [&](const QDateTime& t) { return t >= start && t <= end; };
    // A pause touches the entry when either of its ends lies within it, limits included, or when
    // it covers the entry whole. With a pause from 12:00 to 12:30, an entry from 08:00 to 12:00
    // qualifies and its end moves to 12:30; one ending at 11:59 comes back unchanged.
    if (!within(ps) && !within(pe) && !(ps <= start && pe >= end))
        return r;
    r.applied = true;
    r.pauseStd = pause.hours;
    r.pauseStart = pause.start;
    if (ps < start)
        r.start = ps;
    if (pe > end)
        r.end = pe;
    return r;
}

// The checks run in a fixed order and the first failure is the one reported, so moving one changes
// which message the user sees. Entries that are not work skip the project, activity and
// partial-service checks and end after the one for ma.
TEntryCheckResult CheckEntryOK(const TEntryCheck& c)
{
    const auto fail = [](int text, const QString& a1 = {}, const QString& a2 = {}, bool info = false) {
        return TEntryCheckResult{text, a1, a2, info};
    };
    const auto empty = [](const QString& s) { return s.trimmed().isEmpty(); };
    const bool work = c.typ == ztArbeit;
    if (c.endMustFollowStart && !(c.end > c.start))
        return fail(474);
    if (work && c.paramsOK && !c.paramsOK())
        return fail(552);
    // An existing entry may change its type among the kinds that are not work, but not between
    // work and the others; a new entry has no old type to compare.
    if (c.itemID >= 0 && (c.oldTyp == ztArbeit) != work)
        return fail(5324, GetZeitTypText(c.oldTyp), GetZeitTypText(c.typ), true);
    if (work) {
        if (empty(c.prjNr))
            return fail(451);
        if (c.pflichtTeilleist && empty(c.teillst))
            return fail(454);
        if (c.pflichtTaetig && empty(c.taetig))
            return fail(455);
        if (c.pflichtVorgang && empty(c.vorgang))
            return fail(449);
        if (c.pflichtBemerk && empty(c.bemerk))
            return fail(456);
    }
    if (empty(c.ma))
        return fail(453);
    if (!work)
        return {};
    // An optional partial service left empty is not looked up; one typed in must belong to the
    // project, provided a callback was set.
    if ((c.pflichtTeilleist || !empty(c.teillst)) && c.teillstAllowed && !c.teillstAllowed(c.prjNr, c.teillst))
        return fail(458, c.teillst, c.prjNr, true);
    return {};
}

namespace {

// An unfilled time mask ("  :  ") or nothing at all.
bool blankTimeText(const QString& text)
{
    return QString(text).remove(formatSettings().timeSeparator).remove(QLatin1Char('_')).trimmed().isEmpty();
}

TEntryInputResult inputFault(int text, TEntryInputField field, const QString& a1 = {}, const QString& a2 = {},
                             const QString& a3 = {})
{
    TEntryInputResult r;
    r.text = text;
    r.field = field;
    r.arg1 = a1;
    r.arg2 = a2;
    r.arg3 = a3;
    return r;
}

}  // namespace

QString EntryInputText(const TEntryInputResult& r)
{
    const TSprachStringsTxt* s = SprachStrings();
    // Without loaded strings or a text for the number, the bare number is shown instead of an
    // empty message. The placeholder %s1 marks a text that takes up to three arguments; others get
    // only the first.
    if (!s || s->LoadStr(r.text).isEmpty())
        return QString::number(r.text);
    return s->LoadStr(r.text).contains(QLatin1String("%s1")) ? s->GetMsgString3(r.text, r.arg1, r.arg2, r.arg3)
                                                              : s->GetMsgString(r.text, r.arg1);
}

TEntryInputResult CheckEntryTimes(const TEntryTimesInput& in)
{
    QTime start, end;
    if (!ReadEntryTime(in.start, start))
        return inputFault(14000, TEntryInputField::Start, QStringLiteral("Beginn"), in.start.trimmed());
    if (!ReadEntryTime(in.end, end))
        return inputFault(14000, TEntryInputField::End, QStringLiteral("Ende"), in.end.trimmed());
    int minutes = entryMinutesOf(end) - entryMinutesOf(start);
    if (minutes == 0)
        return inputFault(14001, TEntryInputField::End, entryShortTimeText(start));
    if (minutes < 0)
        minutes += kEntryDayMinutes;
    if (!in.work)
        return CheckClockTimes(in.day, entryMinutesOf(start), entryMinutesOf(start) + minutes);
    // Starts at 00:00 so that a blank pause text, which skips the parse, counts as no pause.
    QTime pause(0, 0);
    if (!blankTimeText(in.pauseDauer) && !ReadEntryTime(in.pauseDauer, pause))
        return inputFault(14002, TEntryInputField::PauseDauer, in.pauseDauer.trimmed());
    QTime pauseStart;
    if (!in.pauseMitte && entryMinutesOf(pause) > 0 && !ReadEntryTime(in.pauseStart, pauseStart))
        return inputFault(14000, TEntryInputField::PauseStart, QStringLiteral("Pause Beginn"), in.pauseStart.trimmed());
    // A pause as long as the entry is refused too: 08:00 to 08:30 with 00:30 leaves no time.
    if (entryMinutesOf(pause) >= minutes)
        return inputFault(14003, TEntryInputField::PauseDauer, FormatHhMm(entryMinutesOf(pause)), FormatHhMm(minutes));
    // The end is passed on the start day's minute scale: 22:00 to 06:00 becomes 1320 and 1800, so
    // CheckClockTimes can tell the next day. -1 means no pause start to check.
    return CheckClockTimes(in.day, entryMinutesOf(start), entryMinutesOf(start) + minutes,
                           !in.pauseMitte && entryMinutesOf(pause) > 0 ? entryMinutesOf(pauseStart) : -1);
}

TEntryInputResult CheckClockTimes(const QDate& day, int startMin, int endMin, int pauseStartMin)
{
    const auto skipped = [&](int minutes, TEntryInputField field, const QString& name) {
        const TWallClockTime t = WallClockTime(day, minutes);
        if (t.exists)
            return TEntryInputResult{};
        const QDate onDay = day.addDays(minutes / kEntryDayMinutes);
        return inputFault(14020, field, name, FormatHhMm(minutes), DateToStrLocal(onDay));
    };
    if (!day.isValid())
        return {};
    for (const TEntryInputResult& r : {skipped(startMin, TEntryInputField::Start, QStringLiteral("Beginn")),
                                       skipped(endMin, TEntryInputField::End, QStringLiteral("Ende"))})
        if (!r.ok())
            return r;
    if (pauseStartMin > 0) {
        // a pause start before the entry's start lies on the next day
        const int at = pauseStartMin < startMin ? pauseStartMin + kEntryDayMinutes : pauseStartMin;
        return skipped(at, TEntryInputField::PauseStart, QStringLiteral("Pause Beginn"));
    }
    return {};
}

bool CrossesMidnight(const QString& start, const QString& end)
{
    QTime s, e;
    return ReadEntryTime(start, s) && ReadEntryTime(end, e) && e < s;
}

QList<TItemData> SplitAtMidnight(const TItemData& item)
{
    const int startMin = DayFractionToMinutes(item.StartTime);
    const int endMin = DayFractionToMinutes(item.EndTime);
    // An end of exactly 24:00 still belongs to the start day, so no empty second part arises.
    if (endMin <= kEntryDayMinutes)
        return {item};
    TItemData first = item;
    TItemData second = item;
    first.EndTime = 1.0;
    second.StartTime = 0;
    second.EndTime = (endMin - kEntryDayMinutes) / double(kEntryDayMinutes);
    const int pauseStartMin = DayFractionToMinutes(item.PauseStartTime);
    // a pause start before the entry's start lies on the next day
    const bool pauseInFirst = pauseStartMin > 0 ? pauseStartMin >= startMin : (startMin + endMin) / 2 < kEntryDayMinutes;
    // The pause hours stay whole in one part and are cleared in the other, so the two parts
    // together hold them once. From 1320 to 1800 without a pause start, the middle 1560 is past
    // 1440 and the second part keeps them.
    TItemData& without = pauseInFirst ? second : first;
    without.PauseStd = 0;
    without.PauseStartTime = 0;
    return {first, second};
}

TSerieRangeResult CheckSerieRange(const TSerieRangeInput& in)
{
    TSerieRangeResult r;
    std::array<QDate, 2> dates;
    for (size_t i = 0; i < dates.size(); ++i) {
        const QString name = i == 0 ? QStringLiteral("Beginn") : QStringLiteral("Ende");
        const TEntryInputField field = i == 0 ? TEntryInputField::Start : TEntryInputField::End;
        const QString text = (i == 0 ? in.first : in.last).trimmed();
        try {
            // A failed decode leaves dates[i] null, so the validity test below covers both a
            // thrown error and an invalid result.
            dates[i] = DecodeDateStr(text);
        } catch (const ConvertError&) {
        }
        if (!dates[i].isValid()) {
            // Assigns only the inherited fault part; the result's own dates stay null.
            static_cast<TEntryInputResult&>(r) = inputFault(14006, field, name, text);
            return r;
        }
    }
    return CheckSerieDates(dates[0], dates[1], in.kuerzel, in.eintrDat, in.austrDat);
}

TSerieRangeResult CheckSerieDates(const QDate& first, const QDate& last, const QString& kuerzel, const QDate& eintrDat,
                                  const QDate& austrDat)
{
    TSerieRangeResult r;
    const auto fail = [&r](const TEntryInputResult& fault) {
        static_cast<TEntryInputResult&>(r) = fault;
        return r;
    };
    const QDate lowest(TZyrDate::FirstYear, 1, 1);
    const QDate highest(TZyrDate::LastYear, 12, 31);
    const std::array<QDate, 2> dates{first, last};
    for (size_t i = 0; i < dates.size(); ++i) {
        const QDate& d = dates[i];
        const bool isFirst = i == 0;
        const QString name = isFirst ? QStringLiteral("Beginn") : QStringLiteral("Ende");
        const TEntryInputField field = isFirst ? TEntryInputField::Start : TEntryInputField::End;
        if (!d.isValid())
            return fail(inputFault(14006, field, name, QString()));
        if (d < lowest || d > highest)
            return fail(inputFault(14007, field, name, DateToStrLocal(d),
                                   DateToStrLocal(lowest) + QStringLiteral(" bis ") + DateToStrLocal(highest)));
    }
    if (last < first)
        return fail(inputFault(14008, TEntryInputField::End, DateToStrLocal(last), DateToStrLocal(first)));
    // The days of entry and of leaving are themselves allowed; an invalid date sets no limit.
    if (eintrDat.isValid() && first < eintrDat)
        return fail(inputFault(14009, TEntryInputField::Start, DateToStrLocal(first), kuerzel, DateToStrLocal(eintrDat)));
    if (austrDat.isValid() && last > austrDat)
        return fail(inputFault(14010, TEntryInputField::End, DateToStrLocal(last), kuerzel, DateToStrLocal(austrDat)));
    r.first = first;
    r.last = last;
    return r;
}
