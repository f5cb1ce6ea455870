/*
 * Keeps the holiday definitions in memory, computes their days for the shown year and region, and
 * applies the edits of the holidays page. m_country and m_region point into m_holidays, so they
 * are dropped whenever its countries are replaced and set again by ShowRegion. Edits that can move
 * a holiday's day go through recomputeCountry, which sorts the country's list and ends in
 * computeRegion; changes to the region's links alone need only the latter. Rows then reads the
 * result for display.
 */
#include "FeiertageWork.h"

#include <QFileInfo>

#include <algorithm>

QString FeiertagAnteilText(int prozent)
{
    if (prozent == 100)
        return QStringLiteral("voll");
    if (prozent == 50)
        return QStringLiteral("halb");
    return QString::number(prozent) + QStringLiteral(" %");
}

namespace {

// The file's text is filled in last, so a percent sign with a digit in it isn't taken for a
// placeholder.
QString feiertagLoadErrorText(const THolidayLoadError& e)
{
    switch (e.kind) {
    case THolidayLoadError::OutsideCountry:
        return QStringLiteral("Zeile %1, vor dem ersten Land: %2").arg(e.Line).arg(e.Text);
    case THolidayLoadError::UnknownHoliday:
        return QStringLiteral("Zeile %1, unbekannter Feiertag: %2").arg(e.Line).arg(e.Text);
    case THolidayLoadError::RuleError:
        return QStringLiteral("Zeile %1, ungültige Regel (nie verwendet): %2").arg(e.Line).arg(e.Text);
    }
    return {};
}

}  // namespace

TFeiertageWork::TFeiertageWork(int year) : m_year(year) {}

void TFeiertageWork::Load(const QSqlDatabase& db)
{
    // Both pointers refer to countries that clear() removes, so they go first. m_regionKey stays,
    // but Rows is empty until ShowRegion succeeds again.
    m_country = nullptr;
    m_region = nullptr;
    m_holidays.clear();
    m_holidays.LoadFromDB(db);
}

void TFeiertageWork::Save(const QSqlDatabase& db) { m_holidays.SaveToDB(db); }

bool TFeiertageWork::SetYearText(const QString& text)
{
    // Text still being typed, such as "202", is refused here and the shown year stays.
    if (text.trimmed().size() < 4)
        return false;
    bool ok = false;
    const int year = text.trimmed().toInt(&ok);
    if (!ok || year < TZyrDate::FirstYear || year > TZyrDate::LastYear)
        return false;
    m_year = year;
    computeRegion();
    return true;
}

bool TFeiertageWork::ShowRegion(const QString& key)
{
    TRegion* region = m_holidays.FindRegion(key);
    // The part before the first hyphen is the country's key: "AB-CD" looks for country "AB". The
    // region must also be found within that country, as the same object. Nothing is assigned
    // before these checks pass, so a refused key changes nothing.
    TCountry* country = m_holidays.FindCountry(key.section(QLatin1Char('-'), 0, 0));
    if (!region || !country || country->FindRegion(key) != region)
        return false;
    m_regionKey = region->kuerzel;
    m_country = country;
    m_region = region;
    computeRegion();
    return true;
}

QStringList TFeiertageWork::RegionKeys() const
{
    QStringList keys;
    for (const auto& c : m_holidays.Countries)
        for (const auto& r : c->Regions)
            keys << r->kuerzel;
    return keys;
}

// Works in a fixed order: clear the days of the whole country, load the region's holidays into the
// calculator, compute the year, copy the days back. If the region can't be loaded, the days stay
// cleared.
void TFeiertageWork::computeRegion()
{
    if (!m_country || !m_region)
        return;
    // Days of another region or year must not show as this one's.
    m_country->ResetHolidayDays();
    if (m_calc.SetHolidaysFromRegion(m_holidays, m_regionKey)) {
        m_calc.FillHolidays(m_year);  // an invalid rule shows as computed
        m_calc.CopyHolidaysToRegion(*m_region);
    }
}

// Computes the days of all the country's holidays to sort the list by date; holidays on the same
// day keep their order. Those days are then cleared again, and computeRegion fills in the ones for
// the shown region.
void TFeiertageWork::recomputeCountry()
{
    if (!m_country)
        return;
    m_calc.SetHolidaysFromCountry(m_country);
    m_calc.FillHolidays(m_year);
    m_calc.CopyHolidaysToCountry(*m_country);
    std::stable_sort(m_country->Holidays.begin(), m_country->Holidays.end(),
                     [](const auto& a, const auto& b) { return a->Day < b->Day; });
    m_country->ResetHolidayDays();
    computeRegion();
}

QList<TFeiertagZeile> TFeiertageWork::Rows() const
{
    QList<TFeiertagZeile> rows;
    if (!m_country)
        return rows;
    for (const auto& h : m_country->Holidays) {
        TFeiertagZeile z;
        z.id = h->ID;
        z.name = h->Name;
        if (h->Day.isValid())
            z.datum = TZyrDate::DateString(QStringLiteral("ddd, DD.MM."), h->Day);
        // Without a link in the shown region the row keeps its defaults: not linked, not checked,
        // share 0.
        if (const THolidayID* link = m_region ? m_region->FindHolidayID(h->ID) : nullptr) {
            z.linked = true;
            z.checked = link->benutzen;
            z.prozent = link->Prozent;
            if (link->benutzen)
                z.anteil = FeiertagAnteilText(link->Prozent);
            z.gueltig = link->GueltigAsString();
        }
        rows << z;
    }
    return rows;
}

void TFeiertageWork::Tick(int id, bool on)
{
    if (!m_country || !m_region)
        return;
    THoliday* h = m_country->FindHoliday(id);
    if (!h)
        return;
    // Only a missing link is created, so ticking twice neither doubles it nor resets its share and
    // years.
    if (on && !m_region->FindHolidayID(id)) {
        auto link = std::make_unique<THolidayID>();
        link->Holiday = h;
        m_region->HolidayIds.push_back(std::move(link));
    } else if (!on) {
        m_region->DeleteHolidayID(id);
    }
    m_changed = true;
    computeRegion();
}

void TFeiertageWork::SetShare(int id, int percent)
{
    if (THolidayID* link = m_region ? m_region->FindHolidayID(id) : nullptr) {
        // Limits the share to 0 to 100, so 130 is stored as 100. A holiday without a link in the
        // region is left alone.
        link->Prozent = qBound(0, percent, 100);
        link->benutzen = true;
        m_changed = true;
    }
}

void TFeiertageWork::SetYears(int id, int abYear, int bisYear)
{
    if (THolidayID* link = m_region ? m_region->FindHolidayID(id) : nullptr) {
        link->AbYear = abYear;
        link->BisYear = bisYear;
        link->benutzen = true;
        m_changed = true;
    }
}

int TFeiertageWork::AddHoliday(const QString& code, const QString& name)
{
    if (!m_country || !m_region)
        return 0;
    THoliday* h = m_country->AddHoliday(m_regionKey, name, code);
    if (!h)
        return 0;
    m_changed = true;
    recomputeCountry();
    // The sort in recomputeCountry moves the list's pointers, not the holidays themselves, so h is
    // still valid here.
    return h->ID;
}

void TFeiertageWork::EditHoliday(int id, const QString& code, const QString& name)
{
    THoliday* h = m_country ? m_country->FindHoliday(id) : nullptr;
    if (!h)
        return;
    h->work = code;
    h->Name = name;
    m_changed = true;
    // A new code can give another day and so another place in the list, which is why the whole
    // country is computed again.
    recomputeCountry();
}

void TFeiertageWork::RemoveEverywhere(int id)
{
    if (THoliday* h = m_country ? m_country->FindHoliday(id) : nullptr) {
        m_country->DeleteHoliday(h);
        m_changed = true;
        recomputeCountry();
    }
}

// Takes away the link only; the holiday stays in the country and in Rows. Unlike unticking through
// Tick, it marks a change only if there was a link.
void TFeiertageWork::RemoveFromRegion(int id)
{
    if (m_region && m_region->FindHolidayID(id)) {
        m_region->DeleteHolidayID(id);
        m_changed = true;
        computeRegion();
    }
}

void TFeiertageWork::Export(const QString& fileName) { m_holidays.SaveToFile(fileName); }

TFeiertageImport TFeiertageWork::Import(const QString& fileName, const QSqlDatabase& db)
{
    TFeiertageImport result;
    if (!QFileInfo::exists(fileName)) {
        result.message = QStringLiteral("Die Datei „%1“ wurde nicht gefunden. Die Feiertage bleiben unverändert.").arg(fileName);
        return result;
    }
    THolidays fresh;
    const QList<THolidayLoadError> errors = fresh.LoadFromFile(fileName);
    QStringList lines;
    for (const THolidayLoadError& e : errors)
        lines << feiertagLoadErrorText(e);
    if (fresh.Countries.empty()) {
        result.message = QStringLiteral("Die Datei „%1“ enthält keine Feiertage. Die Feiertage bleiben unverändert.").arg(fileName);
        if (!lines.isEmpty())
            result.message += QStringLiteral("\n\n") + lines.join(QLatin1Char('\n'));
        return result;
    }
    // Saved before the shown definitions are touched: if saving throws, the page keeps its old
    // state.
    fresh.SaveToDB(db);
    m_holidays.Countries = std::move(fresh.Countries);
    // The old countries are gone after the move, and ShowRegion leaves the pointers as they are
    // when it fails, so they must be cleared before it.
    m_country = nullptr;
    m_region = nullptr;
    result.replaced = true;
    m_changed = true;
    // Stays with the shown region if the new definitions have it, else takes their first one. If
    // that can't be shown either, the key is emptied and no region is shown.
    const QString key = m_holidays.FindRegion(m_regionKey) ? m_regionKey : m_holidays.FindFirstRegion();
    if (!ShowRegion(key))
        m_regionKey.clear();
    if (!lines.isEmpty())
        result.message = QStringLiteral("Nicht oder nicht wirksam übernommene Zeilen:\n") + lines.join(QLatin1Char('\n'));
    return result;
}
