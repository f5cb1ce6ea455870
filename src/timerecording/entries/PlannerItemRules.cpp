#include "PlannerItemRules.h"

#include "DateFunctions.h"
#include "FormatSettings.h"
#include "Sprache.h"
#include "TextFunctions.h"

#include <cmath>

namespace {

constexpr int kEntryDayMinutes = 24 * 60;

int entryMinutesOf(const QTime& t) { return t.hour() * 60 + t.minute(); }

// Digits only, one or two for the hour, two for the minutes, around the time separator.
bool readEntryHourMinute(const QString& text, int& hour, int& minute)
{
    const QString t = text.trimmed();
    const qsizetype sep = t.indexOf(formatSettings().timeSeparator);
    if (sep < 1 || sep > 2 || t.size() - sep - 1 != 2)
        return false;
    bool okH = false;
    bool okM = false;
    const QString h = t.left(sep);
    const QString m = t.mid(sep + 1);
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
    const QDateTime ps(start.date(), pause.start);
    const QDateTime pe = ps.addSecs(qint64(std::lround(pause.hours * 3600)));
    const auto within = [&](const QDateTime& t) { return t >= start && t <= end; };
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
    if ((c.pflichtTeilleist || !empty(c.teillst)) && c.teillstAllowed && !c.teillstAllowed(c.prjNr, c.teillst))
        return fail(458, c.teillst, c.prjNr, true);
    return {};
}
