/*
 * Checks recorded working times against limits for unbroken work, pauses and hours per day. Times
 * are day numbers, whole days with the time as fraction, while limits and durations are in hours.
 * They come from AddTime, after which the caller runs Execute, or from LoadFromDB, which runs it
 * for each employee. Execute sorts the times, joins them into work blocks with pauses between and
 * tests these. Findings gather in fErrors, grouped by employee, until they are cleared.
 */
#include "CheckPausenWork.h"

#include "ConnectionFactory.h"
#include "DateFunctions.h"
#include "GlobalLookups.h"
#include "SqlExec.h"
#include "StoredDate.h"
#include "TextFunctions.h"

#include <QSqlQuery>

#include <algorithm>
#include <cmath>

namespace {

// Marks the pause blocks that BuildWorkBlocks puts in; IsPause goes by this text alone, and times
// loaded or added leave Prj unset.
const QString kPause = QStringLiteral("Pause");

// A stored date-time as a day number, 0 when there is none.
double storedDayNumber(const QVariant& value)
{
    // The seconds become a fraction of the day: 06:00 is 21600 / 86400 = 0.25.
    const TStoredStamp stamp = StoredStamp(value);
    return stamp.isValid() ? DateToDayNumber(stamp.day) + stamp.secondOfDay / 86400.0 : 0;
}

// The calendar day of a day number (its whole part).
int dayOf(double dayNumber) { return int(std::floor(dayNumber)); }

QString hours(double value) { return FloatToStrExt(value, 0, 2); }

// Rounds to the minute: a fraction of 0.25 is 360 minutes, 06:00. The final modulo is for the last
// half minute of a day, which rounds up to 1440 and must read 00:00, not 24:00.
QString timeText(double dayNumber)
{
    const int minutes = int(std::lround((dayNumber - std::floor(dayNumber)) * 1440.0)) % 1440;
    return QStringLiteral("%1:%2").arg(minutes / 60, 2, 10, QLatin1Char('0')).arg(minutes % 60, 2, 10, QLatin1Char('0'));
}

// ":k0, :k1, ..." with the values appended to binds.
QString inList(const QString& prefix, const QStringList& values, SqlBinds& binds)
{
    // Two values with the prefix "k" give ":k0, :k1". The prefix must differ from the other names
    // in the same binds. No values give an empty text, which IN () does not take, so callers have
    // to stop before that.
    QStringList names;
    names.reserve(values.size());
    for (int i = 0; i < values.size(); ++i) {
        names << QStringLiteral(":%1%2").arg(prefix).arg(i);
        binds.append({names.last(), values.at(i)});
    }
    return names.join(QStringLiteral(", "));
}

}  // namespace

bool TComeGoTime::IsPause() const { return Prj == kPause; }

TCheckPausenWork::TCheckPausenWork(const TCheckPausen& options)
    : fErrors(std::make_unique<TCheckPauseError>()),
      fMaxStd1(float(options.MaxStd1)),
      fMinPause1(float(options.MinPause1)),
      fMaxStd2(float(options.MaxStd2)),
      fMinPause2(float(options.MinPause2)),
      fFirstPause(float(options.FirstPause)),
      fLastPause(float(options.LastPause)),
      fMaxStdDay(float(options.MaxStdDay)),
      fOptions(options)
{
}

// A connection given here is used for every query; the flag, not the state of m_db, tells that one
// was given.
TCheckPausenWork::TCheckPausenWork(const TCheckPausen& options, const QSqlDatabase& db) : TCheckPausenWork(options)
{
    m_db = db;
    m_hasDb = true;
}

// Without a connection of its own the object asks for the default one at each call and keeps none.
QSqlDatabase TCheckPausenWork::db() const { return m_hasDb ? m_db : DatabaseConnection(); }

// List and counter belong together: each finding raises the counter as it is added, so they have
// to be reset as one.
void TCheckPausenWork::ClearErrors()
{
    fErrors->FreeAll();
    fErrorCount = 0;
}

// The employee of the last LoadFromDB stays set. The work blocks stay as well, until the next
// Execute rebuilds them.
void TCheckPausenWork::Clear()
{
    fSingleTimes.clear();
    ClearErrors();
}

// Times may be added in any order, since Execute sorts them. Nothing is checked before Execute,
// and LoadFromDB replaces what was added.
void TCheckPausenWork::AddTime(double StartTime, double EndTime)
{
    TComeGoTime t;
    t.StartDateTime = StartTime;
    t.EndDateTime = EndTime;
    fSingleTimes.append(t);
}

QString TCheckPausenWork::ErrorsAsString() const
{
    QStringList lines;
    // Walks through groups and findings alike; only items of type 1 give a line, so the employee's
    // name does not appear in the text.
    for (THierarchieItem* item = fErrors->GetNext(); item; item = item->GetNext()) {
        const auto* e = static_cast<const TCheckPauseError*>(item);
        if (e->ItemType == 1)
            lines << timeText(e->von) + QStringLiteral(" bis ") + timeText(e->bis) + QLatin1Char(' ') + e->Text;
    }
    return lines.join(QStringLiteral("\r\n"));
}

void TCheckPausenWork::LoadFromDB(const QDate& DayStart, const QDate& DayEnd, const QString& Kuerzel)
{
    LoadFromDB(DayStart, DayEnd, QStringList{Kuerzel});
}

// Does not clear earlier findings: call ClearErrors first for a fresh check. Afterwards the times
// and blocks of the last employee remain.
void TCheckPausenWork::LoadFromDB(const QDate& DayStart, const QDate& DayEnd, const QStringList& Kuerzel)
{
    if (Kuerzel.isEmpty())
        return;
    QHash<QString, QString> nrOf;
    {
        SqlBinds binds;
        const QString list = inList(QStringLiteral("k"), Kuerzel, binds);
        QSqlQuery q = ExecQuery(db(), QStringLiteral("SELECT Kuerzel, NR FROM Kostenstellen WHERE Kuerzel IN (%1)").arg(list), binds);
        while (q.next())
            nrOf.insert(q.value(0).toString(), q.value(1).toString());
    }
    // Short names without an employee number are left out of the query, but still get their turn
    // below.
    QStringList nrs;
    for (const QString& k : Kuerzel)
        if (!nrOf.value(k).isEmpty())
            nrs << nrOf.value(k);
    // One read for all employees together; the loop then hands each one their share.
    QHash<QString, QList<TComeGoTime>> times = nrs.isEmpty() ? QHash<QString, QList<TComeGoTime>>() : readEntries(DayStart, DayEnd, nrs);
    for (const QString& k : Kuerzel) {
        fMaNr = nrOf.value(k);
        fMaKuerzel = k;
        // take removes the list from the hash, so a short name given twice is checked with its
        // times only once. An empty list leads to no findings.
        fSingleTimes = fMaNr.isEmpty() ? QList<TComeGoTime>() : times.take(fMaNr);
        Execute();
    }
}

// Gives the working spans by employee number. An entry with a pause is cut in two there, so that
// BuildWorkBlocks finds the pause as a gap.
QHash<QString, QList<TComeGoTime>> TCheckPausenWork::readEntries(const QDate& DayStart, const QDate& DayEnd, const QStringList& nrs)
{
    const QSqlDatabase d = db();
    // Both statements below share these binds and the period text, so a placeholder added to one
    // must suit the other.
    SqlBinds binds{{QStringLiteral(":von"), QDateTime(DayStart, QTime(0, 0))},
                   {QStringLiteral(":bis"), QDateTime(DayEnd.addDays(1), QTime(0, 0))}};
    const QString nrList = inList(QStringLiteral("nr"), nrs, binds);
    const bool skipUrlaub = fOptions.SkipUrlaub;
    const QString prjFilter = fOptions.PrjFilter.trimmed();
    // the period half-open on Datum, so the index answers
    const QString period = QStringLiteral("(Zeiten.NR IN (%1)) AND (Zeiten.DATUM >= :von) AND (Zeiten.DATUM < :bis)").arg(nrList);
    QString sql = QStringLiteral("SELECT Zeiten.ID, Zeiten.NR, Zeiten.DATUM, Zeiten.ENDDAT FROM Zeiten");
    // The project table is joined only if one of the two conditions looks at it.
    if (skipUrlaub || !prjFilter.isEmpty())
        sql += QStringLiteral(" LEFT JOIN Projekte ON Zeiten.PROJ_NR = Projekte.PROJ_NR");
    sql += QStringLiteral(" WHERE ") + period;
    // an entry without a project row is work, not an absence
    if (skipUrlaub)
        sql += QStringLiteral(" AND (COALESCE(Projekte.Sonder, 0) NOT IN (1, 2))");
    // Entries that meet the stored condition are left out. The inner brackets keep an OR in it
    // under the NOT.
    if (!prjFilter.isEmpty())
        sql += QStringLiteral(" AND (NOT ((") + prjFilter + QStringLiteral(")))");
    sql += QStringLiteral(" ORDER BY Zeiten.DATUM");

    QHash<QString, QList<TComeGoTime>> times;
    // Positions instead of pointers, because appending may move a list's elements. They stay valid
    // since nothing is removed or sorted until Execute.
    QHash<int, QPair<QString, int>> entryOf;  // Zeiten.ID -> number and position
    auto addRow = [&](const QVariant& id, const QVariant& nr, const QVariant& start, const QVariant& end) {
        TComeGoTime t;
        t.ID = id.toInt();
        t.StartDateTime = storedDayNumber(start);
        t.EndDateTime = storedDayNumber(end);
        QList<TComeGoTime>& list = times[nr.toString()];
        entryOf.insert(t.ID, {nr.toString(), int(list.size())});
        list.append(t);
    };
    if (prjFilter.isEmpty()) {
        QSqlQuery q = ExecQuery(d, sql, binds);
        while (q.next())
            addRow(q.value(0), q.value(1), q.value(2), q.value(3));
    } else {
        // the stored condition is user text: it runs read-only, one statement only
        const ReadOnlyResult r = ExecReadOnlyQuery(d, sql, binds);
        for (const QVariantList& row : r.rows)
            addRow(row.at(0), row.at(1), row.at(2), row.at(3));
    }
    if (entryOf.isEmpty())
        return times;

    // the pauses of the loaded entries; a pause row stored without a start is centred
    QSqlQuery p = ExecQuery(d,
                            QStringLiteral("SELECT Pausen.ID_Zeiten, Pausen.DATUM, Pausen.ANZAHL FROM Pausen"
                                           " JOIN Zeiten ON Zeiten.ID = Pausen.ID_Zeiten WHERE ")
                                + period + QStringLiteral(" ORDER BY Pausen.DATUM"),
                            binds);
    while (p.next()) {
        const auto found = entryOf.constFind(p.value(0).toInt());
        if (found == entryOf.constEnd())
            continue;  // an entry left out by the filters
        QList<TComeGoTime>& list = times[found->first];
        TComeGoTime& t = list[found->second];
        // Hours into days, the unit of the day numbers.
        const double m = p.value(2).toDouble() / 24.0;
        if (m <= 0)
            continue;
        // a stored entry ends after its work hours, without its pause
        const double end = t.EndDateTime + m;
        // A stored pause without a time of day counts as having no start and is centred. From
        // 08:00 to a stored end of 16:00 with 0.5 hours, the end shown is 16:30, the middle 12:15
        // and the pause starts at 12:00. The inner max keeps the upper bound from falling below
        // the lower one, which std::clamp requires.
        const double stored = storedDayNumber(p.value(1));
        double r = 0;
        if (stored > 0 && std::abs(stored - std::floor(stored)) > 1e-9)
            // a moved entry keeps its pause's time: clamped into the entry as it is shown
            r = std::clamp(stored, t.StartDateTime, std::max(t.StartDateTime, end - m));
        else
            r = t.StartDateTime + (end - t.StartDateTime) / 2 - m / 2;
        // The entry now ends where the pause starts, and the rest becomes a span of its own. In
        // the example above that is 08:00 to 12:00 and 12:30 to 16:30, still 8 hours of work.
        TComeGoTime rest;
        rest.StartDateTime = r + m;
        rest.EndDateTime = end;
        t.EndDateTime = r;
        // Has to come last: t refers into this list and may be invalid after the append.
        list.append(rest);
    }
    return times;
}

// Each step needs the result of the one before. Findings are added to those already there, so a
// second run on the same times reports them twice.
void TCheckPausenWork::Execute()
{
    SortSingleTimes();
    BuildWorkBlocks();
    CheckPauseRules();
}

void TCheckPausenWork::SortSingleTimes()
{
    // Needed for loaded times too, as readEntries appends the part after a pause at the end of the
    // list.
    std::stable_sort(fSingleTimes.begin(), fSingleTimes.end(),
                     [](const TComeGoTime& a, const TComeGoTime& b) { return a.StartDateTime < b.StartDateTime; });
}

// 08:00-12:00, 12:00-13:00 and 13:30-17:00 become the block 08:00-13:00, the pause 13:00-13:30 and
// the block 13:30-17:00. Needs the times sorted by start.
void TCheckPausenWork::BuildWorkBlocks()
{
    fWorkTimes.clear();
    if (fSingleTimes.isEmpty())
        return;
    TComeGoTime block;
    block.StartDateTime = fSingleTimes.first().StartDateTime;
    block.EndDateTime = fSingleTimes.first().EndDateTime;
    for (int i = 0; i < fSingleTimes.size(); ++i) {
        // gaps within the tolerance and overlaps merge; a span inside the block keeps its end
        block.EndDateTime = std::max(block.EndDateTime, fSingleTimes.at(i).EndDateTime);
        if (i + 1 < fSingleTimes.size() && fSingleTimes.at(i + 1).StartDateTime > block.EndDateTime + Tolerance) {
            const TComeGoTime& next = fSingleTimes.at(i + 1);
            fWorkTimes.append(block);
            // A gap that reaches into another day is time off, not a pause; the two work blocks
            // then stand next to each other in the list.
            if (dayOf(block.EndDateTime) == dayOf(next.StartDateTime)) {
                TComeGoTime pause;
                pause.StartDateTime = block.EndDateTime;
                pause.EndDateTime = next.StartDateTime;
                pause.Prj = kPause;
                fWorkTimes.append(pause);
            }
            block = TComeGoTime();
            block.StartDateTime = next.StartDateTime;
            block.EndDateTime = next.EndDateTime;
        }
    }
    // The loop stores a block only when a gap follows, so the last one is still open here.
    fWorkTimes.append(block);
}

// A pause ends exactly where the next block starts, so a block after a pause is not the first of
// its day. The test for index 0 must come first to keep i - 1 in range.
bool TCheckPausenWork::IsFirstBlockOfDay(int i) const
{
    return i == 0 || dayOf(fWorkTimes.at(i - 1).EndDateTime) != dayOf(fWorkTimes.at(i).StartDateTime);
}

bool TCheckPausenWork::IsLastBlockOfDay(int i) const
{
    return i == fWorkTimes.size() - 1 || dayOf(fWorkTimes.at(i + 1).StartDateTime) != dayOf(fWorkTimes.at(i).EndDateTime);
}

void TCheckPausenWork::CheckPauseRules()
{
    // Filled locally and handed over at the end, so that an employee without findings gets no
    // group.
    auto group = std::make_unique<TCheckPauseError>();
    group->ItemType = 0;
    group->Name = fMaKuerzel;
    auto add = [&](double day, double von, double bis, const QString& text) {
        auto e = std::make_unique<TCheckPauseError>();
        e->ItemType = 1;
        e->Date = DayNumberToDate(dayOf(day));
        e->von = von;
        e->bis = bis;
        e->Text = text;
        group->AddChild(std::move(e));
        ++fErrorCount;
    };
    const double maxStd1 = fMaxStd1, maxStd2 = fMaxStd2, minPause1 = fMinPause1, minPause2 = fMinPause2;
    // The longest stretch without a pause is the smaller of the two limits, 6 hours with the
    // default values.
    const double blockMax = std::min(maxStd1, maxStd2);
    // hours from day numbers carry rounding: a span of exactly a limit sits on it, not beyond
    constexpr double onLimit = 1.0 / 3600;
    for (int i = 0; i < fWorkTimes.size(); ++i) {
        const TComeGoTime& b = fWorkTimes.at(i);
        if (!b.IsPause() && b.Anzahl() > blockMax + onLimit)
            add(b.StartDateTime, b.StartDateTime, b.EndDateTime, QStringLiteral("> ") + hours(blockMax) + QStringLiteral(" Stunden"));
        // a pause block always has a block before and after it
        if (b.IsPause() && i > 0 && i + 1 < fWorkTimes.size()) {
            // Judges a pause with the work right before and after it; the span d includes the
            // pause itself. With the defaults, 08:00-13:00 and 13:30-17:30 span 9.5 hours: 0.5
            // hours of pause meet the first limit but not the 0.75 needed beyond 9, so it is
            // reported.
            const TComeGoTime& a = fWorkTimes.at(i - 1);
            const TComeGoTime& c = fWorkTimes.at(i + 1);
            const double d = (c.EndDateTime - a.StartDateTime) * 24.0;
            const double pause = b.Anzahl();
            if ((d > maxStd1 + onLimit && pause < minPause1 - Tolerance) || (d > maxStd2 + onLimit && pause < minPause2 - Tolerance))
                add(a.StartDateTime, a.StartDateTime, c.EndDateTime,
                    QStringLiteral(" (") + hours(d) + QStringLiteral(" Stunden):") + QStringLiteral(" nur ") + hours(pause)
                        + QStringLiteral(" Stunden Pause"));
            // A first block shorter than FirstPause means the pause came too early: 08:00 to 08:40
            // is 0.67 hours, below the default of 1. A day without a pause never gets here.
            if (IsFirstBlockOfDay(i - 1) && a.Anzahl() < fFirstPause - onLimit)
                add(a.StartDateTime, a.StartDateTime, a.EndDateTime,
                    QStringLiteral("Pause nur ") + hours(a.Anzahl()) + QStringLiteral(" Stunden nach Arbeitsbegin"));
            if (IsLastBlockOfDay(i + 1) && c.Anzahl() < fLastPause - onLimit)
                add(c.StartDateTime, c.StartDateTime, c.EndDateTime,
                    QStringLiteral("Pause nur ") + hours(c.Anzahl()) + QStringLiteral(" Stunden vor Arbeitsende"));
        }
    }
    // A limit of 0 or less turns the daily check off.
    if (fMaxStdDay > 0) {
        // The inner loop moves i on, at least by one because the first block always matches its
        // own day. A block past midnight counts in full for the day it starts on.
        for (int i = 0; i < fWorkTimes.size();) {
            const int day = dayOf(fWorkTimes.at(i).StartDateTime);
            double sum = 0, first = fWorkTimes.at(i).StartDateTime, lastEnd = first;
            for (; i < fWorkTimes.size() && dayOf(fWorkTimes.at(i).StartDateTime) == day; ++i)
                if (!fWorkTimes.at(i).IsPause()) {
                    sum += fWorkTimes.at(i).Anzahl();
                    lastEnd = fWorkTimes.at(i).EndDateTime;
                }
            if (sum > double(fMaxStdDay) + Tolerance)
                add(day, first, lastEnd, QStringLiteral("Gesamte Arbeitszeit ohne Pausen ") + hours(sum) + QStringLiteral(" Stunden"));
        }
    }
    // Passes the group to fErrors, so nothing may be added to it after this.
    if (group->ChildCount() > 0)
        fErrors->AddChild(std::move(group));
}

// All limits are in hours: beyond 6 a pause of 0.5, beyond 9 one of 0.75, at least 1 hour of work
// before the first and after the last pause, and 10 hours a day.
TCheckPausen CheckPausenDefaults()
{
    TCheckPausen o;
    o.MaxStd1 = 6;
    o.MinPause1 = 0.5;
    o.MaxStd2 = 9;
    o.MinPause2 = 0.75;
    o.FirstPause = 1;
    o.LastPause = 1;
    o.MaxStdDay = 10;
    o.SkipUrlaub = true;
    o.AskAfterError = true;
    return o;
}

// Empty or "*" means all active staff; "AB, ,CD" gives AB and CD. A text of commas alone gives an
// empty list, with which LoadFromDB does nothing.
QStringList CheckPausenStaff(const QString& text)
{
    const QString t = text.trimmed();
    if (t.isEmpty() || t == QLatin1String("*"))
        return GetActiveStaffList();
    QStringList list;
    for (const QString& k : t.split(QLatin1Char(','), Qt::SkipEmptyParts))
        if (!k.trimmed().isEmpty())
            list << k.trimmed();
    return list;
}

// Turns a quoted list into plain short names: "'AB', 'CD'" becomes AB,CD, a form CheckPausenStaff
// can split. Doubled quotes within a quoted name become single ones.
QString CheckPausenMaText(const QString& text)
{
    QString t = text.trimmed();
    RemoveBrackets(t, QLatin1Char('('));
    QStringList items;
    for (QString item : t.split(QLatin1Char(','))) {
        item = item.trimmed();
        // The length test keeps a lone quote, which both starts and ends with one, from being cut.
        if (item.size() >= 2 && item.startsWith(QLatin1Char('\'')) && item.endsWith(QLatin1Char('\'')))
            item = item.mid(1, item.size() - 2).replace(QStringLiteral("''"), QStringLiteral("'"));
        items << item;
    }
    return items.join(QLatin1Char(','));
}
