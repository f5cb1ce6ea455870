/*
 * Works out how many hours an employee should work per day, month or range, and compares them with
 * recorded time. TWochenStdList turns a history of weekly hours into one value per day.
 * TSollStdBerechnung puts the free share of each day beside it, and the range methods sum over
 * these two shared buffers, which FillTage overwrites on each call. SetHolidays has to select a
 * region first, otherwise days count as if there were no holidays. Generieren writes the monthly
 * targets to Soll_Ist and then brings the running balances up to date; FillSollIstStdList combines
 * stored balances, time entries and targets into a list by day.
 */
#include "SollIst.h"

#include "ConnectionFactory.h"
#include "DateFunctions.h"
#include "HistoryDb.h"
#include "HolidayWork.h"
#include "KontoWalk.h"
#include "SqlDialect.h"
#include "SqlExec.h"
#include "StdSatzHistoryWork.h"
#include "Transaction.h"
#include "WriteUnits.h"
#include "VarodanError.h"
#include "ZyrDate.h"

#include <QHash>
#include <QSqlQuery>

#include <algorithm>
#include <cmath>

namespace {

const QString kWochenStd = QStringLiteral("WochenStd");

QDate LastOfMonth(const QDate& date)
{
    return QDate(date.year(), date.month(), date.daysInMonth());
}

// Hours and entitlement are stored with single precision.
double AsSingle(double value)
{
    // The trip through float keeps about seven significant digits, so 0.1 comes back as
    // 0.100000001490116.
    return double(float(value));
}

}  // namespace

// --- TWochenStd ---

void TWochenStd::FillWithQuery(const QSqlQuery& query, int first)
{
    // Std1 .. Std7, isSingle (TWochenStdList::GetSelectFields)
    double* const std[] = {&Std1, &Std2, &Std3, &Std4, &Std5, &Std6, &Std7};
    // Columns are read by position starting at first, and a NULL column becomes 0.0 hours.
    for (int i = 0; i < 7; ++i)
        *std[i] = query.value(first + i).toDouble();
    isSingle = query.value(first + 7).toBool();
}

void TWochenStd::FillTableWithValues(THistoryFieldValues& values) const
{
    const double std[] = {Std1, Std2, Std3, Std4, Std5, Std6, Std7};
    for (int i = 0; i < 7; ++i)
        values.append({QStringLiteral("Std%1").arg(i + 1), std[i]});
    values.append({QStringLiteral("isSingle"), isSingle});
}

// The hours are copied only when the source is a TWochenStd as well; from another item type just
// the base part is taken and the hours here stay as they were.
void TWochenStd::assign(const TValueHistoryItem& vhi)
{
    TValueHistoryItem::assign(vhi);
    if (const auto* other = dynamic_cast<const TWochenStd*>(&vhi)) {
        Std1 = other->Std1;
        Std2 = other->Std2;
        Std3 = other->Std3;
        Std4 = other->Std4;
        Std5 = other->Std5;
        Std6 = other->Std6;
        Std7 = other->Std7;
    }
}

// Hours are compared exactly, without a tolerance, and an item of another type is never the same.
bool TWochenStd::IsSameAs(const TValueHistoryItem& vhi) const
{
    const auto* other = dynamic_cast<const TWochenStd*>(&vhi);
    return other && TValueHistoryItem::IsSameAs(vhi) && Std1 == other->Std1 && Std2 == other->Std2
           && Std3 == other->Std3 && Std4 == other->Std4 && Std5 == other->Std5
           && Std6 == other->Std6 && Std7 == other->Std7;
}

// WeekDay follows QDate::dayOfWeek, 1 for Monday to 7 for Sunday. Other numbers give 0.0, which
// covers the 0 that an invalid date returns.
double TWochenStd::StdOfWeekDay(int WeekDay) const
{
    switch (WeekDay) {
    case 1: return Std1;
    case 2: return Std2;
    case 3: return Std3;
    case 4: return Std4;
    case 5: return Std5;
    case 6: return Std6;
    case 7: return Std7;
    default: return 0.0;
    }
}

double TWochenStd::GesamtStd() const
{
    return Std1 + Std2 + Std3 + Std4 + Std5 + Std6 + Std7;
}

// Averages over the days that have hours, not over seven days: 8, 8, 8, 8, 4, 0, 0 gives 36 / 5 =
// 7.2. Days of 0.01 hours or less are left out, and a week without hours gives 0.0 instead of a
// division by zero.
double TWochenStd::DurchSchnStd() const
{
    double sum = 0.0;
    int days = 0;
    for (int d = 1; d <= 7; ++d) {
        const double h = StdOfWeekDay(d);
        if (h > 0.01) {
            sum += h;
            ++days;
        }
    }
    return days > 0 ? sum / days : 0.0;
}

// --- TWochenStdList ---

TWochenStdList::TWochenStdList() : TValueHistoryList(kWochenStd) {}

// FillWithQuery takes these eight columns by their position after the base fields, so a change of
// order or number here needs the same change there.
QString TWochenStdList::GetSelectFields() const
{
    return TValueHistoryList::GetSelectFields()
           + QStringLiteral(", Std1, Std2, Std3, Std4, Std5, Std6, Std7, isSingle");
}

std::unique_ptr<TValueHistoryItem> TWochenStdList::CreateValueHistoryItem() const
{
    return std::make_unique<TWochenStd>();
}

bool TWochenStdList::IsOwnItem(const TValueHistoryItem& vhi) const
{
    return dynamic_cast<const TWochenStd*>(&vhi) != nullptr;
}

// For an empty Nr the first entry becomes a standard week: m_standardTagesStd from Monday to
// Friday, nothing at the weekend. The standard value therefore has to be set before loading.
void TWochenStdList::LoadFromDB(const QString& Nr)
{
    TValueHistoryList::LoadFromDB(Nr);
    if (Nr.isEmpty() && Count() > 0) {
        auto* item = static_cast<TWochenStd*>(GetItem(0));
        item->Std1 = item->Std2 = item->Std3 = item->Std4 = item->Std5 = m_standardTagesStd;
        item->Std6 = item->Std7 = 0.0;
    }
}

TWochenStd* TWochenStdList::WochenStundenInDay(const QDate& Day) const
{
    return static_cast<TWochenStd*>(HistoryItemInDay(Day));  // only TWochenStd get in
}

TWochenStd* TWochenStdList::AktWochenStunden() const
{
    return WochenStundenInDay(QDate::currentDate());
}

// Days before m_eintrDat have no hours even when an entry covers them. FillSollStdTage applies the
// same rule to whole ranges, so both must be changed together.
double TWochenStdList::SollStdInDay(const QDate& Day) const
{
    if (Count() == 0 || (m_eintrDat.isValid() && Day < m_eintrDat))
        return 0.0;
    const TWochenStd* item = WochenStundenInDay(Day);
    return item ? item->StdOfWeekDay(Day.dayOfWeek()) : 0.0;
}

double TWochenStdList::SollStdInBereich(const QDate& VonDay, const QDate& BisDay) const
{
    // FillSollStdTage answers a reversed range with no days at all, so this case has to be caught
    // before the call.
    if (BisDay < VonDay)
        return SollStdInDay(VonDay);  // the first day always counts
    std::vector<double> hours;
    FillSollStdTage(VonDay, BisDay, hours);
    double sum = 0.0;
    for (double h : hours)
        sum += h;
    return sum;
}

// hours[i] belongs to VonDay + i, both ends included. A reversed or invalid range leaves hours
// empty, while a valid range without entries gives zeros, so callers can rely on the length.
// Ordinary entries are written first and single days afterwards on top of them; the order of the
// two passes decides which one wins.
void TWochenStdList::FillSollStdTage(const QDate& VonDay, const QDate& BisDay,
                                     std::vector<double>& hours) const
{
    hours.clear();
    if (!VonDay.isValid() || !BisDay.isValid() || BisDay < VonDay)
        return;
    const qint64 j0 = VonDay.toJulianDay();
    const qint64 n = BisDay.toJulianDay() - j0 + 1;
    hours.assign(size_t(n), 0.0);
    if (Count() == 0)
        return;
    // Index of the first day that counts. With VonDay 1 March and an entry date of 10 March it is
    // 9; an entry date after BisDay is clamped to n, and then neither pass writes anything.
    const qint64 first =
        m_eintrDat.isValid() ? std::clamp<qint64>(m_eintrDat.toJulianDay() - j0, 0, n) : 0;

    // Ordinary entries: one lookup per stretch between two start dates.
    for (qint64 i = first; i < n;) {
        const QDate day = VonDay.addDays(i);
        qint64 next = n;
        // Finds where the entry valid on day ends. Stopping at the first later start date is right
        // only while the entries are in ascending order of AbDatum. That date is after day, so
        // next is greater than i and the outer loop advances. From 1 March with the next entry on
        // 15 March, next is 14.
        for (int k = 0; k < Count(); ++k) {
            const TValueHistoryItem* item = GetItem(k);
            if (!item->deleted && item->AbDatum > day) {
                next = std::min(n, item->AbDatum.toJulianDay() - j0);
                break;
            }
        }
        // Without an entry for the stretch its days keep the zeros assigned above.
        if (const auto* entry = static_cast<const TWochenStd*>(OrdinaryItemInDay(day))) {
            const double week[7] = {entry->Std1, entry->Std2, entry->Std3, entry->Std4,
                                    entry->Std5, entry->Std6, entry->Std7};
            // The weekday is computed once per stretch and then counted on, with 0 for Monday and
            // a wrap after 6, which spares a date conversion for each day.
            int wd = day.dayOfWeek() - 1;
            for (qint64 k = i; k < next; ++k) {
                hours[size_t(k)] = week[wd];
                wd = wd == 6 ? 0 : wd + 1;
            }
        }
        i = next;
    }

    // Single-day entries override their day; the first visible one of a day counts.
    qint64 lastSet = -1;
    for (int k = 0; k < SingleDaysCount(); ++k) {
        const auto* single = static_cast<const TWochenStd*>(GetSingleDays(k));
        if (single->deleted || !single->AbDatum.isValid())
            continue;
        const qint64 index = single->AbDatum.toJulianDay() - j0;
        // A single day before the entry date or outside the range is ignored. lastSet remembers
        // only the day written last, so entries for the same day have to stand next to each other
        // for the first one to win.
        if (index < first || index >= n || index == lastSet)
            continue;
        hours[size_t(index)] = single->StdOfWeekDay(single->AbDatum.dayOfWeek());
        lastSet = index;
    }
}

// Overwrites the entry that applies today and keeps its start date, so earlier days covered by
// that entry get the new hours too. When no entry applies today, nothing is saved.
void TWochenStdList::SaveAktWochenStunden(const QString& Nr, double Std1, double Std2, double Std3,
                                          double Std4, double Std5, double Std6, double Std7)
{
    LoadFromDB(Nr);
    TWochenStd* item = AktWochenStunden();
    if (!item)
        return;
    item->Std1 = Std1;
    item->Std2 = Std2;
    item->Std3 = Std3;
    item->Std4 = Std4;
    item->Std5 = Std5;
    item->Std6 = Std6;
    item->Std7 = Std7;
    SaveToDB(Nr);
}

// --- TSollIstStdList ---

int TSollIstStdList::IndexByDate(const QDate& aDate) const
{
    if (m_days.empty() || !aDate.isValid())
        return -1;
    // The entries are consecutive days, so the offset from the first one finds the day.
    const qint64 offset = aDate.toJulianDay() - m_days.front().Date.toJulianDay();
    // The date is compared as well, so a list with gaps cannot return a wrong day; it then falls
    // through to the linear search.
    if (offset >= 0 && offset < qint64(m_days.size()) && m_days[size_t(offset)].Date == aDate)
        return int(offset);
    for (size_t i = 0; i < m_days.size(); ++i) {
        if (m_days[i].Date == aDate)
            return int(i);
    }
    return -1;
}

// The pointer leads into m_days and must not be kept across a change of the list.
TSollIstStd* TSollIstStdList::FindByDate(const QDate& aDate)
{
    const int index = IndexByDate(aDate);
    return index >= 0 ? &m_days[size_t(index)] : nullptr;
}

// Sums the week from Monday to Sunday that contains aDate. For a Thursday, dayOfWeek is 4 and the
// Monday is found at 1 - 4 = -3 days. When that Monday is not in the list both sums stay 0; a week
// cut off by the end of the list gives the sum of the days present. Counting on by index needs
// consecutive days.
void TSollIstStdList::GetWochenStd(const QDate& aDate, double& WochStdIst, double& WochStdSoll) const
{
    WochStdIst = 0.0;
    WochStdSoll = 0.0;
    const QDate monday = aDate.addDays(1 - aDate.dayOfWeek());
    const int first = IndexByDate(monday);
    if (first < 0)
        return;
    for (int i = first; i < Count() && i < first + 7; ++i) {
        WochStdIst += m_days[size_t(i)].IstStd;
        WochStdSoll += m_days[size_t(i)].SollStd;
    }
}

// --- TSollStdBerechnung ---

// Holiday factors of one region for a run of whole years, indexed by day from baseJd.
struct TSollStdBerechnung::RegionFactors {
    // lastYear below firstYear marks a run without any computed year; ExtendFactors tests for this
    // state.
    int firstYear = 0;
    int lastYear = -1;
    qint64 baseJd = 0;
    std::vector<double> factors;
};

// Without a current database an invalid connection is passed on. The object can still be
// constructed then, but it has no holiday definitions, and Db() throws as soon as a query is
// needed.
TSollStdBerechnung::TSollStdBerechnung()
    : TSollStdBerechnung(CurrentDatabaseName().isEmpty() ? QSqlDatabase() : DatabaseConnection())
{
}

// m_hasDb records the state of the connection at construction and is not tested again by Db().
TSollStdBerechnung::TSollStdBerechnung(const QSqlDatabase& db)
    : m_holidays(std::make_unique<THolidays>()), m_zyr(std::make_unique<TZyrDate>()), m_db(db),
      m_hasDb(db.isValid() && db.isOpen())
{
    if (m_hasDb)
        m_holidays->LoadFromDB(m_db);
}

// Defined here because destroying the unique_ptr to RegionFactors needs the complete type, which
// exists only in this file.
TSollStdBerechnung::~TSollStdBerechnung() = default;

QSqlDatabase TSollStdBerechnung::Db() const
{
    if (!m_hasDb)
        throw VarodanError(QStringLiteral("Keine Datenbank für die Sollstunden geöffnet."));
    return m_db;
}

QString TSollStdBerechnung::FirstRegion() const
{
    return m_holidays->FindFirstRegion();
}

// Returns false when no holidays apply; HolidayFaktor then answers 0.0 for every day, and sums
// count the full weekly hours.
bool TSollStdBerechnung::SetHolidays(const QString& Region)
{
    if (!Region.isEmpty() && Region == m_aktRegion)
        return true;
    // an empty or unknown region means no holidays, never the previous region's
    m_aktRegion.clear();
    m_aktFactors = nullptr;
    if (Region.isEmpty())
        return false;
    // Only regions that loaded successfully enter m_factors, so an unknown one is looked up again
    // on each call. The factors are held by pointer, which keeps m_aktFactors valid when further
    // regions are added.
    auto found = m_factors.find(Region);
    if (found == m_factors.end()) {
        if (!m_zyr->SetHolidaysFromRegion(*m_holidays, Region)) {
            m_zyr->ClearHolidays();
            m_zyrRegion.clear();
            return false;
        }
        m_zyrRegion = Region;
        found = m_factors.emplace(Region, std::make_unique<RegionFactors>()).first;
    }
    // A region met before keeps its computed days; Zyr is loaded again only when needed.
    m_aktRegion = Region;
    m_aktFactors = found->second.get();
    return true;
}

// Loads the current region into m_zyr if it holds another one. After selecting A, then B, then A
// again, the last step finds the factors of A in the cache while m_zyr still holds B; anything
// that asks m_zyr has to call this first. The result tells whether a region is selected.
bool TSollStdBerechnung::UseZyrRegion()
{
    if (m_zyrRegion != m_aktRegion) {
        if (!m_zyr->SetHolidaysFromRegion(*m_holidays, m_aktRegion))
            m_zyr->ClearHolidays();
        m_zyrRegion = m_aktRegion;
    }
    return !m_aktRegion.isEmpty();
}

// Makes the run of f cover year, including the years in between. f must belong to the current
// region, because the holidays are computed for that one. Extending at the front moves baseJd, so
// an index worked out before the call is no longer valid.
void TSollStdBerechnung::ExtendFactors(RegionFactors& f, int year)
{
    // The factor of a day is that of the first holiday in use on it, as Zyr answers it; the
    // days are taken from the computed holidays instead of asking Zyr day by day.
    auto computeYear = [this](int y, double* days) {
        const QDate first(y, 1, 1);
        // The holiday objects hold the day and the in-use flag of the year last computed, so this
        // call has to come before the loop reads them.
        m_zyr->FillHolidays(y);
        const qint64 length = first.daysInYear();
        // Marks the days already taken. The factor itself cannot serve for this, since a holiday
        // may carry 0.0. If two holidays in use fall on one day with 0.5 and 1.0 in this order,
        // 0.5 stays.
        std::vector<bool> set(size_t(length), false);
        for (int i = 0; i < m_zyr->MaxHoliday(); ++i) {
            const THoliday* h = m_zyr->Holiday(i);
            if (!h->benutzen || !h->Day.isValid())
                continue;
            const qint64 off = h->Day.toJulianDay() - first.toJulianDay();
            if (off >= 0 && off < length && !set[size_t(off)]) {
                days[off] = h->Faktor;
                set[size_t(off)] = true;
            }
        }
    };
    UseZyrRegion();
    // Years are added at either end so the run stays contiguous.
    if (f.lastYear < f.firstYear) {
        f.firstYear = f.lastYear = year;
        f.baseJd = QDate(year, 1, 1).toJulianDay();
        f.factors.assign(size_t(QDate(year, 1, 1).daysInYear()), 0.0);
        computeYear(year, f.factors.data());
        return;
    }
    while (year < f.firstYear) {
        const int y = f.firstYear - 1;
        const QDate first(y, 1, 1);
        // The year gets a buffer of its own and is then inserted at the front; baseJd has to move
        // back with it, or the indexes would be off by a whole year.
        std::vector<double> days(size_t(first.daysInYear()), 0.0);
        computeYear(y, days.data());
        f.factors.insert(f.factors.begin(), days.begin(), days.end());
        f.firstYear = y;
        f.baseJd = first.toJulianDay();
    }
    while (year > f.lastYear) {
        const int y = f.lastYear + 1;
        // The old size is where the new year begins. The pointer passed to computeYear is taken
        // after the resize, because growing may move the storage.
        const size_t old = f.factors.size();
        f.factors.resize(old + size_t(QDate(y, 1, 1).daysInYear()), 0.0);
        computeYear(y, f.factors.data() + old);
        f.lastYear = y;
    }
}

// Returns the free share of the day: 0.0 for none, 1.0 for a whole holiday. Years outside the
// range of TZyrDate count as having no holidays. Missing years are computed on first use.
double TSollStdBerechnung::HolidayFaktor(const QDate& Day)
{
    if (!m_aktFactors || !Day.isValid())
        return 0.0;
    RegionFactors& f = *m_aktFactors;
    qint64 index = Day.toJulianDay() - f.baseJd;
    if (index < 0 || index >= qint64(f.factors.size())) {
        const int year = Day.year();
        if (year < TZyrDate::FirstYear || year > TZyrDate::LastYear)
            return 0.0;
        ExtendFactors(f, year);
        // Computed anew because the base may have moved. With a run starting on 1 January 2024, 31
        // December 2023 has index -1; after 2023 is added in front it has index 364.
        index = Day.toJulianDay() - f.baseJd;
    }
    return f.factors[size_t(index)];
}

// Fills m_tagStd with the weekly hours and m_tagFrei with the free shares, both with index 0 at
// VonDay and of equal length. The callers loop over m_tagStd and read m_tagFrei with the same
// index, so m_tagFrei is sized before any early return.
void TSollStdBerechnung::FillTage(const QDate& VonDay, const QDate& BisDay,
                                  const TWochenStdList& WochenStd)
{
    WochenStd.FillSollStdTage(VonDay, BisDay, m_tagStd);
    m_tagFrei.assign(m_tagStd.size(), 0.0);
    if (!m_aktFactors || m_tagStd.empty())
        return;
    // Holidays exist within the calendar's years only.
    const QDate lo = std::max(VonDay, QDate(TZyrDate::FirstYear, 1, 1));
    const QDate hi = std::min(BisDay, QDate(TZyrDate::LastYear, 12, 31));
    if (hi < lo)
        return;
    RegionFactors& f = *m_aktFactors;
    // The run has no gaps, so covering the first and the last year covers all between them, and
    // the loop below can read without a bounds check.
    ExtendFactors(f, lo.year());
    ExtendFactors(f, hi.year());
    const qint64 j0 = VonDay.toJulianDay();
    for (qint64 j = lo.toJulianDay(); j <= hi.toJulianDay(); ++j)
        m_tagFrei[size_t(j - j0)] = f.factors[size_t(j - f.baseJd)];
}

// The standard hours are set before loading, because the load for an empty Nr writes them into the
// first entry. For a given Nr a database is required, and Db() throws without one.
std::unique_ptr<TWochenStdList> TSollStdBerechnung::LoadWochenStd(const QString& Nr) const
{
    auto list = std::make_unique<TWochenStdList>();
    list->SetStandardTagesStd(m_standardTagesStd);
    if (Nr.isEmpty())
        list->LoadFromDB(Nr);
    else
        list->LoadFromDB(Nr, Db());
    return list;
}

// Eight hours on a day with factor 0.5 give 4. Days without hours skip the holiday lookup and with
// it the possible computation of a whole year.
double TSollStdBerechnung::SollStdTag(const QDate& Day, const TWochenStdList& WochenStd)
{
    const double hours = WochenStd.SollStdInDay(Day);
    return hours == 0.0 ? 0.0 : hours * (1.0 - HolidayFaktor(Day));
}

double TSollStdBerechnung::GetSollStunden(const QDate& Monat, const QDate& EintrDat,
                                          const QDate& AustrDat, const QString& Nr)
{
    return GetSollStunden(Monat, EintrDat, AustrDat, *LoadWochenStd(Nr));
}

// Any day of the month may be passed as Monat. The month is cut to the time of employment, where
// an invalid date means no limit: an entry date of 16 April counts 16 to 30 April. A month wholly
// outside gives 0.
double TSollStdBerechnung::GetSollStunden(const QDate& Monat, const QDate& EintrDat,
                                          const QDate& AustrDat, const TWochenStdList& WochenStd)
{
    const QDate first(Monat.year(), Monat.month(), 1);
    const QDate last = LastOfMonth(first);
    if ((EintrDat.isValid() && EintrDat > last) || (AustrDat.isValid() && AustrDat < first))
        return 0.0;
    const QDate von = EintrDat.isValid() && EintrDat > first ? EintrDat : first;
    const QDate bis = AustrDat.isValid() && AustrDat < last ? AustrDat : last;
    FillTage(von, bis, WochenStd);
    double sum = 0.0;
    for (size_t i = 0; i < m_tagStd.size(); ++i)
        sum += m_tagStd[i] * (1.0 - m_tagFrei[i]);
    return sum;
}

TSollStdResult TSollStdBerechnung::GetSollStundenBereichExt(const QDate& DateStart,
                                                            const QDate& DateEnd,
                                                            const QDate& EintrDat,
                                                            const QDate& AustrDat, const QString& Nr)
{
    return GetSollStundenBereichExt(DateStart, DateEnd, EintrDat, AustrDat, *LoadWochenStd(Nr));
}

TSollStdResult TSollStdBerechnung::GetSollStundenBereichExt(const QDate& DateStart,
                                                            const QDate& DateEnd,
                                                            const QDate& EintrDat,
                                                            const QDate& AustrDat,
                                                            const TWochenStdList& WochenStd)
{
    TSollStdResult result;
    if ((EintrDat.isValid() && EintrDat > DateEnd) || (AustrDat.isValid() && AustrDat < DateStart))
        return result;
    const QDate end = AustrDat.isValid() && AustrDat < DateEnd ? AustrDat : DateEnd;
    const QDate start = EintrDat.isValid() && EintrDat > DateStart ? EintrDat : DateStart;
    FillTage(start, end, WochenStd);
    // Negative when the range starts after today, and then all its days are planned. The
    // comparison below casts i to signed for this reason; an unsigned one would turn the negative
    // value into a huge number.
    const qint64 todayIndex = QDate::currentDate().toJulianDay() - start.toJulianDay();
    for (size_t i = 0; i < m_tagStd.size(); ++i) {
        const double hours = m_tagStd[i];
        if (hours == 0.0)
            continue;
        const double h = hours * (1.0 - m_tagFrei[i]);
        result.SollStd += h;
        if (qint64(i) >= todayIndex)
            result.PlanStd += h;
        if (hours > 0)
            result.ArbTage += 1.0 - m_tagFrei[i];
    }
    return result;
}

double TSollStdBerechnung::GetSollStundenBereich(const QDate& DateStart, const QDate& DateEnd,
                                                 const QDate& EintrDat, const QDate& AustrDat,
                                                 const QString& Nr)
{
    return GetSollStundenBereichExt(DateStart, DateEnd, EintrDat, AustrDat, Nr).SollStd;
}

double TSollStdBerechnung::GetFeiertagsStundenBereich(const QDate& DateStart, const QDate& DateEnd,
                                                      const QDate& EintrDat, const QDate& AustrDat,
                                                      const QString& Nr)
{
    return GetFeiertagsStundenBereich(DateStart, DateEnd, EintrDat, AustrDat, *LoadWochenStd(Nr));
}

// Counterpart of the target hours: sums the hours that fall away through holidays. Over the same
// range this sum and SollStd together give the plain weekly hours. A holiday on a day without
// hours adds nothing.
double TSollStdBerechnung::GetFeiertagsStundenBereich(const QDate& DateStart, const QDate& DateEnd,
                                                      const QDate& EintrDat, const QDate& AustrDat,
                                                      const TWochenStdList& WochenStd)
{
    if ((EintrDat.isValid() && EintrDat > DateEnd) || (AustrDat.isValid() && AustrDat < DateStart))
        return 0.0;
    const QDate end = AustrDat.isValid() && AustrDat < DateEnd ? AustrDat : DateEnd;
    const QDate start = EintrDat.isValid() && EintrDat > DateStart ? EintrDat : DateStart;
    FillTage(start, end, WochenStd);
    double sum = 0.0;
    for (size_t i = 0; i < m_tagStd.size(); ++i)
        sum += m_tagStd[i] * m_tagFrei[i];
    return sum;
}

void TSollStdBerechnung::FillSollIstStdList(const QDate& DateStart, const QDate& DateEnd,
                                            const QDate& EintrDat, const QDate& AustrDat,
                                            const QString& Nr)
{
    // Cleared before the early returns, so a range outside the employment leaves an empty list and
    // not the previous one.
    m_sollIstStdList.Clear();
    const auto wochenStd = LoadWochenStd(Nr);
    QDate start = DateStart;
    QDate end = DateEnd;
    if ((EintrDat.isValid() && EintrDat > DateEnd) || (AustrDat.isValid() && AustrDat < DateStart))
        return;
    if (EintrDat.isValid() && EintrDat > start)
        start = EintrDat;
    if (AustrDat.isValid() && AustrDat < end)
        end = AustrDat;
    FillTage(start, end, *wochenStd);
    for (size_t i = 0; i < m_tagStd.size(); ++i)
        m_sollIstStdList.Add({m_tagStd[i] * (1.0 - m_tagFrei[i]), 0.0, 0.0, start.addDays(qint64(i))});
    if (m_sollIstStdList.Count() == 0)
        return;

    const QSqlDatabase db = Db();
    // Actual hours: every time entry of the days, the last day included at any time of day.
    QSqlQuery times = ExecQuery(
        db,
        QStringLiteral("SELECT DATUM, ANZAHL FROM Zeiten WHERE NR = :nr AND DATUM >= :von "
                       "AND DATUM < :bis"),
        {{QStringLiteral(":nr"), Nr},
         {QStringLiteral(":von"), HistoryDb::FromDate(db, start)},
         {QStringLiteral(":bis"), HistoryDb::FromDate(db, end.addDays(1))}});
    while (times.next()) {
        if (TSollIstStd* day = m_sollIstStdList.FindByDate(HistoryDb::ToDate(times.value(0))))
            day->IstStd += times.value(1).toDouble();
    }

    // Stored balances: the month before the start and every month of the list.
    const QString prevKey = DateToMonthKey(FirstOfMonth(start).addDays(-1));
    // Keeps the QVariant rather than a number, so that a NULL balance, like a missing month, can
    // be told from a stored 0.
    QHash<QString, QVariant> kum;
    QSqlQuery rows = ExecQuery(
        db,
        QStringLiteral("SELECT Monat, UeberstKum FROM Soll_Ist WHERE NR = :nr AND Monat >= :m1 "
                       "AND Monat <= :m2"),
        {{QStringLiteral(":nr"), Nr},
         {QStringLiteral(":m1"), prevKey},
         {QStringLiteral(":m2"), DateToMonthKey(end)}});
    while (rows.next())
        kum.insert(rows.value(0).toString(), rows.value(1));

    // Starts at 0 when the month before has no row or no balance.
    double running = kum.value(prevKey).toDouble();
    for (int i = 0; i < m_sollIstStdList.Count(); ++i) {
        TSollIstStd* day = m_sollIstStdList.GetItem(i);
        // With 5.0 carried over, 7.5 worked and a target of 8.0 the day ends at 4.5. If 31 March
        // has a stored 6.0, it replaces the sum and April continues from 6.0.
        const QVariant monthEnd =
            day->Date == LastOfMonth(day->Date) ? kum.value(DateToMonthKey(day->Date)) : QVariant();
        // A month end takes that month's stored balance; a month not yet computed has none.
        if (!monthEnd.isNull())
            running = monthEnd.toDouble();
        else
            running += day->IstStd - day->SollStd;
        day->UeberStd = running;
    }
}

// Carries a change of recorded work into the list in memory without reading the database again.
// Two more hours on the 10th raise the actual hours of that day and the balance of it and all
// later days in the list, month ends included. Other kinds of time and dates outside the list
// change nothing.
void TSollStdBerechnung::ChangeSollIstStdList(const QDate& Date, double DiffIstStd, TZeitTyp Typ)
{
    if (Typ != ztArbeit)
        return;
    const int index = m_sollIstStdList.IndexByDate(Date);
    if (index < 0)
        return;
    m_sollIstStdList.GetItem(index)->IstStd += DiffIstStd;
    for (int i = index; i < m_sollIstStdList.Count(); ++i)
        m_sollIstStdList.GetItem(i)->UeberStd += DiffIstStd;
}

QDate TSollStdBerechnung::GetEndDateFromSollStd(const QDate& DateStart, double SollStd,
                                                const QString& Nr)
{
    return GetEndDateFromSollStd(DateStart, SollStd, *LoadWochenStd(Nr));
}

// Returns the day on which the target hours added up from DateStart reach SollStd. Twenty hours
// from a Monday at eight hours a day give 8, 16, 24, so the Wednesday. For zero or less it is the
// day before DateStart, a range without days.
QDate TSollStdBerechnung::GetEndDateFromSollStd(const QDate& DateStart, double SollStd,
                                                const TWochenStdList& WochenStd)
{
    QDate day = DateStart.addDays(-1);
    if (SollStd <= 0)
        return day;
    // Past the last change of the history only its last entry applies; when that gives no
    // hours, the sum can no longer grow.
    QDate lastChange;
    // A null QDate sorts before valid ones, so the first valid start date replaces the initial
    // value.
    for (int i = 0; i < WochenStd.TotalCount(); ++i)
        lastChange = std::max(lastChange, WochenStd.GetTotalItems(i)->AbDatum);
    const auto* last = static_cast<const TWochenStd*>(WochenStd.LastHistoryItem());
    const bool growsForever = last && last->GesamtStd() > 0.0;
    double sum = 0.0;
    for (;;) {
        day = day.addDays(1);
        sum += SollStdTag(day, WochenStd);
        // The tolerance absorbs rounding: ten times 0.1 adds up to slightly less than 1.0 and
        // would otherwise cost another day.
        if (sum >= SollStd - 1e-9)
            return day;
        if (!growsForever && day > lastChange)
            throw VarodanError(QStringLiteral("Die Sollstunden %1 werden mit den Wochenstunden "
                                              "nicht erreicht.")
                                   .arg(SollStd));
    }
}

// Writes the monthly targets from mon1 to mon2 for one employee. An empty or unknown region
// returns false before anything is read or written, so existing targets are not replaced by ones
// without holidays.
bool TSollStdBerechnung::Generieren(const QString& Nr, const QString& Region, const QDate& EintrDat,
                                    const QDate& AustrDat, bool MitJahresurlaub, const QDate& mon1,
                                    const QDate& mon2)
{
    if (!SetHolidays(Region))
        return false;
    const QSqlDatabase db = Db();
    const auto wochenStd = LoadWochenStd(Nr);
    const QDate first = FirstOfMonth(mon1);
    // The key of the year's opening row sorts before its months: a month key beginning with 2024
    // gives 202400.
    const QString openingKey = DateToMonthKey(first).left(4) + QStringLiteral("00");

    QHash<QString, int> existing;
    {
        // The block ends the query before the writes to the same table begin.
        QSqlQuery rows = ExecQuery(
            db,
            QStringLiteral("SELECT ID, Monat FROM Soll_Ist WHERE NR = :nr AND Monat >= :m1 "
                           "AND Monat <= :m2"),
            {{QStringLiteral(":nr"), Nr},
             {QStringLiteral(":m1"), openingKey},
             {QStringLiteral(":m2"), DateToMonthKey(mon2)}});
        while (rows.next())
            existing.insert(rows.value(1).toString(), rows.value(0).toInt());
    }

    // prepared once per column: a run over many months writes a row per month
    QHash<QString, QSqlQuery> updates;
    QHash<QString, QSqlQuery> inserts;
    // Updates the row if the key was there at the start, otherwise inserts one. existing is not
    // extended after an insert, so a new key may be written only once per run; a second call would
    // insert it again. Column names cannot be bound as parameters and are quoted into the
    // statement.
    auto writeRow = [&](const QString& key, const QString& column, double value) {
        const auto it = existing.constFind(key);
        if (it != existing.constEnd()) {
            auto u = updates.find(column);
            if (u == updates.end())
                u = updates.insert(column, PrepareQuery(db, QStringLiteral("UPDATE Soll_Ist SET %1 = :v WHERE ID = :id")
                                                                .arg(SqlDialect::of(db).quoteIdentifier(column))));
            u->bindValue(QStringLiteral(":v"), value);
            u->bindValue(QStringLiteral(":id"), it.value());
            ExecQuery(*u);
        } else {
            auto i = inserts.find(column);
            if (i == inserts.end())
                i = inserts.insert(column, PrepareQuery(db, QStringLiteral("INSERT INTO Soll_Ist (NR, Monat, %1) VALUES (:nr, :m, :v)")
                                                                .arg(SqlDialect::of(db).quoteIdentifier(column))));
            i->bindValue(QStringLiteral(":nr"), Nr);
            i->bindValue(QStringLiteral(":m"), key);
            i->bindValue(QStringLiteral(":v"), value);
            ExecQuery(*i);
        }
    };

    // Entitlement, targets and balances become permanent together with the single commit at the
    // end. The balances are walked last because they build on the rows written before.
    Transaction transaction(db);
    // the employee's months are one unit of the writers of running totals
    LockSollIst(db, Nr);
    if (MitJahresurlaub) {
        TStdSatzList rates;
        rates.LoadFromDB(Nr, db);
        const double urlaub = AsSingle(rates.UrlaubInBereich(first, LastOfMonth(mon2)));
        // Without an entitlement the opening row stays: it may hold a balance of its own.
        if (urlaub > 0)
            writeRow(openingKey, QStringLiteral("StdUrlaub"), urlaub);
    }
    // mon is always the first of a month, so mon2 may be any day of the last month to be included.
    for (QDate mon = first; mon <= mon2; mon = mon.addMonths(1)) {
        const double hours = AsSingle(GetSollStunden(mon, EintrDat, AustrDat, *wochenStd));
        const QString key = DateToMonthKey(mon);
        if (hours > 0) {
            writeRow(key, QStringLiteral("SollStunden"), hours);
        } else if (existing.contains(key)) {
            // A month whose target falls to zero, for instance after an earlier leaving date,
            // loses its whole row, stored balance included.
            ExecQuery(db, QStringLiteral("DELETE FROM Soll_Ist WHERE ID = :id"),
                      {{QStringLiteral(":id"), existing.value(key)}});
        }
    }
    // new target hours change the running balances from their month on
    WalkKontoSalden(db, Nr);
    transaction.commit();
    return true;
}

QDate TSollStdBerechnung::AddWorkdays(const QDate& Date1, int Workdays)
{
    // m_zyr may still hold a region used earlier, as SetHolidays does not reload it for cached
    // ones.
    UseZyrRegion();
    return m_zyr->AddWorkdays(Date1, Workdays);
}

bool TSollStdBerechnung::EintrDatVorhanden(const TWochenStdList& WochenStdList)
{
    return WochenStdList.EintrDatVorhanden();
}
