/*
 * Reads, edits and writes holiday definitions kept as text: a "[code;name]" line opens a country,
 * H lines define its holidays and R lines its regions with references to them. Text from a file or
 * the database goes through LoadFromText to LoadFromStringList, which collects errors by line and
 * carries on; saving runs the reverse way. Countries own their holidays and regions, while a
 * region's references hold plain pointers to holidays, so holidays must be loaded before and
 * deleted after the references to them.
 */
#include "HolidayWork.h"

#include "ConnectionFactory.h"
#include "Diverse.h"
#include "IniDataText.h"
#include "ProgramInfo.h"
#include "VarodanError.h"
#include "ZyrDate.h"

#include <QFile>
#include <QSaveFile>
#include <QSqlDatabase>
#include <QStringDecoder>

#include <algorithm>
#include <cmath>

namespace {

// The limit of 4 MiB, 4194304 bytes, is handed to ReadWholeFile.
constexpr qint64 kMaxHolidayFileBytes = 4 * 1024 * 1024;

// Tolerant number reading of the definition text: blanks trimmed, conversion stops at the
// first character that does not belong to the number, nothing readable gives 0.
int readInt(const QString& text)
{
    const QString t = text.trimmed();
    qsizetype i = 0;
    bool negative = false;
    if (i < t.size() && (t.at(i) == QLatin1Char('-') || t.at(i) == QLatin1Char('+'))) {
        negative = t.at(i) == QLatin1Char('-');
        ++i;
    }
    qint64 value = 0;
    for (; i < t.size() && t.at(i) >= QLatin1Char('0') && t.at(i) <= QLatin1Char('9'); ++i) {
        value = value * 10 + (t.at(i).unicode() - '0');
        if (value > 1000000000)
            break;
    }
    return int(negative ? -value : value);
}

double readFloat(const QString& text)
{
    QString t = text.trimmed();
    // Accepts a decimal comma as well: "12,5" gives 12.5.
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    qsizetype i = 0;
    if (i < t.size() && (t.at(i) == QLatin1Char('-') || t.at(i) == QLatin1Char('+')))
        ++i;
    // A second point ends the number, so "1.2.3" reads as 1.2.
    bool point = false;
    while (i < t.size() && ((t.at(i) >= QLatin1Char('0') && t.at(i) <= QLatin1Char('9'))
               || (!point && t.at(i) == QLatin1Char('.')))) {
        point = point || t.at(i) == QLatin1Char('.');
        ++i;
    }
    bool ok = false;
    const double v = t.left(i).toDouble(&ok);
    // A lone sign or an empty text does not convert and gives 0.
    return ok ? v : 0.0;
}

// Takes the text up to the next separator from rest (all of it when there is none).
QString takeUpTo(QString& rest, QChar sep)
{
    // The separator itself is dropped from both parts. Without one, rest becomes empty, which ends
    // the loops that call this.
    const qsizetype p = rest.indexOf(sep);
    QString part = p < 0 ? rest : rest.left(p);
    rest = p < 0 ? QString() : rest.mid(p + 1);
    return part;
}

// Parses a line such as "H010=rule;Name;>=1990;P50": ID 10, the rule up to the first semicolon,
// the name, then optional fields in any order. Here AbYear becomes 1990 and Faktor 0.5; "F0.5"
// would set the same factor. Optional fields with another start are ignored.
void readHolidayLine(const QString& line, TCountry& country)
{
    QString rest = line.mid(1);
    auto h = std::make_unique<THoliday>();
    h->ID = readInt(takeUpTo(rest, QLatin1Char('=')));
    h->work = takeUpTo(rest, QLatin1Char(';'));
    h->Name = takeUpTo(rest, QLatin1Char(';'));
    while (!rest.isEmpty()) {
        const QString field = takeUpTo(rest, QLatin1Char(';')).trimmed();
        rest = rest.trimmed();
        if (field.startsWith(QLatin1String(">=")))
            h->AbYear = readInt(field.mid(2));
        else if (field.startsWith(QLatin1String("<=")))
            h->BisYear = readInt(field.mid(2));
        else if (field.startsWith(QLatin1Char('F')))
            h->Faktor = readFloat(field.mid(1));
        else if (field.startsWith(QLatin1Char('P')))
            h->Faktor = readFloat(field.mid(1)) / 100.0;
    }
    country.Holidays.push_back(std::move(h));
}

// Parses a line such as "R01=D-BY;Name;130P50>=2017,140". The label before the equals sign is
// thrown away. Each reference names a holiday by ID, with an optional percentage and year limits,
// and is resolved at once, so the country's H lines have to come before its R lines.
void readRegionLine(const QString& line, int lineNo, TCountry& country, QList<THolidayLoadError>& errors)
{
    QString rest = line;
    takeUpTo(rest, QLatin1Char('='));
    auto region = std::make_unique<TRegion>();
    region->kuerzel = takeUpTo(rest, QLatin1Char(';'));
    region->name = takeUpTo(rest, QLatin1Char(';'));
    const QStringList refs = rest.split(QLatin1Char(','));
    for (const QString& refText : refs) {
        QString t = refText.trimmed();
        // Skips gaps, for instance from an empty reference list or a comma at the end.
        if (t.isEmpty())
            continue;
        int ab = 0;
        int bis = 0;
        qsizetype p = t.indexOf(QLatin1String(">="));
        if (p >= 0) {
            // The operator takes two characters and the year four, hence six are removed:
            // "130>=2017<=2020P50" shrinks to "130<=2020P50" and, after the next step, to
            // "130P50".
            ab = readInt(t.mid(p + 2, 4));
            t.remove(p, 6);
        }
        p = t.indexOf(QLatin1String("<="));
        if (p >= 0) {
            bis = readInt(t.mid(p + 2, 4));
            t.remove(p, 6);
        }
        p = t.indexOf(QLatin1Char('P'));
        const QString percent = p < 0 ? QString() : t.mid(p + 1).trimmed();
        THoliday* holiday = country.FindHoliday(readInt(p < 0 ? t : t.left(p)));
        if (!holiday) {
            // Only this reference is dropped; the rest of the region still loads.
            errors.append({THolidayLoadError::UnknownHoliday, lineNo, refText.trimmed()});
            continue;
        }
        auto ref = std::make_unique<THolidayID>();
        ref->Holiday = holiday;
        // Year 0 means no limit, so the reference takes the holiday's own. The copied years then
        // belong to the reference, and referenceText writes them out with it.
        ref->AbYear = ab > 0 ? ab : holiday->AbYear;
        ref->BisYear = bis > 0 ? bis : holiday->BisYear;
        // Rounds because a factor like 0.29 times 100 comes out just below 29 and would be cut to
        // 28.
        ref->Prozent = percent.isEmpty() ? int(std::lround(holiday->Faktor * 100)) : readInt(percent);
        region->HolidayIds.push_back(std::move(ref));
    }
    // Reformation Day was a holiday in every German state in 2017; older texts lack it.
    if (country.kuerzel == QLatin1String("D") && !region->FindHolidayID(130)) {
        if (THoliday* reformation = country.FindHoliday(130)) {
            auto ref = std::make_unique<THolidayID>();
            ref->Holiday = reformation;
            ref->AbYear = 2017;
            ref->BisYear = 2017;
            region->HolidayIds.push_back(std::move(ref));
        }
    }
    country.Regions.push_back(std::move(region));
}

// Writes the form readRegionLine reads, e.g. "130P50>=2017". A percentage of 100 and unset years
// are left out. The holiday pointer must not be null.
QString referenceText(const THolidayID& ref)
{
    QString s = QString::number(ref.Holiday->ID);
    if (ref.Prozent < 100)
        s += QLatin1Char('P') + QString::number(ref.Prozent);
    if (ref.AbYear != 0)
        s += QLatin1String(">=") + QString::number(ref.AbYear);
    if (ref.BisYear != 0)
        s += QLatin1String("<=") + QString::number(ref.BisYear);
    return s;
}

}  // namespace

// --- THoliday, THolidayID, TRegion --------------------------------------------------------

QString THoliday::AsString() const
{
    // Gives the part after the equals sign; SaveToStringList puts the "H010=" in front.
    QString s = work + QLatin1Char(';') + Name;
    if (AbYear != 0)
        s += QLatin1String(";>=") + QString::number(AbYear);
    if (BisYear != 0)
        s += QLatin1String(";<=") + QString::number(BisYear);
    return s;
}

// Words the years of validity in German: equal years give "nur 2017", 1990 and 1995 give "ab 1990
// bis 1995". A start after the end means a gap, so 1995 and 1990 give "bis 1990 und ab 1995".
// Without limits the text is empty.
QString THolidayID::GueltigAsString() const
{
    const QString ab = QString::number(AbYear);
    const QString bis = QString::number(BisYear);
    if (AbYear != 0 && AbYear == BisYear)
        return QStringLiteral("nur ") + ab;
    if (AbYear != 0 && BisYear != 0)
        return AbYear < BisYear ? QStringLiteral("ab ") + ab + QStringLiteral(" bis ") + bis
                                : QStringLiteral("bis ") + bis + QStringLiteral(" und ab ") + ab;
    if (AbYear != 0)
        return QStringLiteral("ab ") + ab;
    if (BisYear != 0)
        return QStringLiteral("bis ") + bis;
    return {};
}

// The pointer returned stays owned by the region and is valid until that reference is removed.
THolidayID* TRegion::FindHolidayID(int id) const
{
    for (const auto& ref : HolidayIds) {
        if (ref->Holiday && ref->Holiday->ID == id)
            return ref.get();
    }
    return nullptr;
}

void TRegion::DeleteHolidayID(int id)
{
    // Removes the first match only; an ID without a reference changes nothing.
    const auto it = std::find_if(HolidayIds.begin(), HolidayIds.end(),
        [id](const auto& ref) { return ref->Holiday && ref->Holiday->ID == id; });
    if (it != HolidayIds.end())
        HolidayIds.erase(it);
}

QString TRegion::AsString() const
{
    QStringList refs;
    for (const auto& ref : HolidayIds)
        refs << referenceText(*ref);
    return kuerzel + QLatin1Char(';') + name + QLatin1Char(';') + refs.join(QLatin1Char(','));
}

// --- TCountry ------------------------------------------------------------------------------

TRegion* TCountry::FindRegion(const QString& k) const
{
    for (const auto& r : Regions) {
        if (r->kuerzel == k)
            return r.get();
    }
    return nullptr;
}

THoliday* TCountry::FindHoliday(int id) const
{
    for (const auto& h : Holidays) {
        if (h->ID == id)
            return h.get();
    }
    return nullptr;
}

int TCountry::MaxID() const
{
    // Stays 0 for a country without holidays, so AddHoliday gives the first one ID 10.
    int maxId = 0;
    for (const auto& h : Holidays)
        maxId = std::max(maxId, h->ID);
    return maxId;
}

THoliday* TCountry::AddHoliday(const QString& region, const QString& name, const QString& work)
{
    // Looked up before anything is created, so an unknown region returns null and leaves the
    // country unchanged.
    TRegion* reg = FindRegion(region);
    if (!reg)
        return nullptr;
    auto h = std::make_unique<THoliday>();
    // Lies above every ID in use and is therefore unique: after 130 comes 140.
    h->ID = MaxID() + 10;
    h->Name = name;
    h->work = work;
    // Taken before the move empties h. The object stays at its address even when the vector grows,
    // so the reference and the caller can keep this pointer.
    THoliday* added = h.get();
    Holidays.push_back(std::move(h));
    auto ref = std::make_unique<THolidayID>();
    ref->Holiday = added;
    reg->HolidayIds.push_back(std::move(ref));
    return added;
}

void TCountry::DeleteHoliday(const THoliday* holiday)
{
    if (!holiday)
        return;
    // References first: they point at the holiday about to be freed.
    for (const auto& r : Regions) {
        auto& ids = r->HolidayIds;
        ids.erase(std::remove_if(ids.begin(), ids.end(), [holiday](const auto& ref) { return ref->Holiday == holiday; }),
            ids.end());
    }
    // Frees the holiday, so the caller's pointer is invalid from here on.
    Holidays.erase(std::remove_if(Holidays.begin(), Holidays.end(), [holiday](const auto& h) { return h.get() == holiday; }),
        Holidays.end());
}

void TCountry::SortHolidays()
{
    // Stable, so holidays with the same ID keep their order, and with it the one FindHoliday
    // returns.
    std::stable_sort(Holidays.begin(), Holidays.end(), [](const auto& a, const auto& b) { return a->ID < b->ID; });
}

void TCountry::ResetHolidayDays()
{
    for (const auto& h : Holidays)
        h->Day = QDate();
}

// --- THolidays -----------------------------------------------------------------------------

QString THolidays::StandardFileName()
{
    return ResourceDir() + QStringLiteral("holidays-std.txt");
}

void THolidays::clear()
{
    Countries.clear();
}

// Replaces all countries, so pointers into the old ones become invalid. Faulty lines are reported
// with their number counted from 1 and loading goes on; lines with any other first letter are
// ignored.
QList<THolidayLoadError> THolidays::LoadFromStringList(const QStringList& sl)
{
    clear();
    QList<THolidayLoadError> errors;
    TCountry* country = nullptr;
    for (qsizetype i = 0; i < sl.size(); ++i) {
        const QString line = sl.at(i).trimmed();
        const int lineNo = int(i + 1);
        if (line.isEmpty())
            continue;
        const QChar first = line.at(0);
        if (first == QLatin1Char('[')) {
            auto c = std::make_unique<TCountry>();
            // Cuts off the first and last character, the brackets: "[D;Deutschland]" gives code
            // "D" and name "Deutschland".
            QString body = line.mid(1, line.size() - 2);
            c->kuerzel = takeUpTo(body, QLatin1Char(';'));
            c->name = body;
            country = c.get();
            Countries.push_back(std::move(c));
        } else if (first == QLatin1Char('H') || first == QLatin1Char('R')) {
            if (!country) {
                // An H or R line before the first country has nowhere to go and is reported and
                // skipped.
                errors.append({THolidayLoadError::OutsideCountry, lineNo, line});
                continue;
            }
            if (first == QLatin1Char('H')) {
                readHolidayLine(line, *country);
                // A rule that fails the check is reported, yet the holiday stays in the list, so
                // references to it still resolve.
                if (!TZyrDate::CheckRule(country->Holidays.back()->work))
                    errors.append({THolidayLoadError::RuleError, lineNo, line});
            } else {
                readRegionLine(line, lineNo, *country, errors);
            }
        }
    }
    return errors;
}

// Appends to the list without clearing it. It isn't const because it sorts the references of each
// region in place.
void THolidays::SaveToStringList(QStringList& sl)
{
    for (const auto& c : Countries) {
        sl << QLatin1Char('[') + c->kuerzel + QLatin1Char(';') + c->name + QLatin1Char(']');
        // Holidays go out before the regions, since reading resolves references against holidays
        // already loaded. IDs are padded to three digits, so 5 becomes "H005=".
        for (const auto& h : c->Holidays)
            sl << QStringLiteral("H%1=").arg(h->ID, 3, 10, QLatin1Char('0')) + h->AsString();
        sl << QString();
        // Region labels are numbered afresh for each country; loading ignores them.
        int n = 0;
        for (const auto& r : c->Regions) {
            // Reads the ID through the pointer, so every reference needs its holiday here.
            std::stable_sort(r->HolidayIds.begin(), r->HolidayIds.end(),
                [](const auto& a, const auto& b) { return a->Holiday->ID < b->Holiday->ID; });
            sl << QStringLiteral("R%1=").arg(++n, 2, 10, QLatin1Char('0')) + r->AsString();
        }
        sl << QString();
    }
}

QList<THolidayLoadError> THolidays::LoadFromText(const QString& text)
{
    QStringList lines = text.split(QLatin1Char('\n'));
    for (QString& l : lines) {
        // Removes the CR left over from CRLF line ends.
        if (l.endsWith(QLatin1Char('\r')))
            l.chop(1);
    }
    return LoadFromStringList(lines);
}

QString THolidays::SaveToText()
{
    QStringList sl;
    SaveToStringList(sl);
    QString text;
    for (const QString& l : sl)
        text += l + QLatin1Char('\n');
    return text;
}

QList<THolidayLoadError> THolidays::LoadFromDB()
{
    return LoadFromDB(DatabaseConnection());
}

QList<THolidayLoadError> THolidays::LoadFromDB(const QSqlDatabase& db)
{
    // Uses the same entry name as SaveToDB; the two must stay equal.
    return LoadFromText(ReadIniDataText(db, QStringLiteral("Holidays")));
}

void THolidays::SaveToDB()
{
    SaveToDB(DatabaseConnection());
}

void THolidays::SaveToDB(const QSqlDatabase& db)
{
    WriteIniDataText(db, QStringLiteral("Holidays"), SaveToText());
}

QList<THolidayLoadError> THolidays::LoadFromFile(const QString& dname)
{
    // A missing file returns no errors and leaves the current holidays in place, as nothing has
    // been cleared yet.
    if (!QFile::exists(dname))
        return {};
    QByteArray bytes = ReadWholeFile(dname, kMaxHolidayFileBytes);
    // Removes a UTF-8 byte order mark; in the fallback below it would become three characters
    // before the first bracket and hide the first country.
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes.remove(0, 3);
    // Stateless makes a sequence cut off at the end count as an error instead of waiting for more
    // bytes.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // The decoding runs on conversion to QString, so hasError tells something only after this
    // line.
    QString text = utf8.decode(bytes);
    if (utf8.hasError()) {
        // Text that isn't valid UTF-8 is read again as windows-1252, where a single byte 0xFC is
        // "ü".
        QStringDecoder ansi("windows-1252");
        text = ansi.decode(bytes);
    }
    return LoadFromText(text);
}

void THolidays::SaveToFile(const QString& dname)
{
    // QSaveFile writes to a temporary file and replaces the target on commit, so a failed write
    // leaves the old file as it was.
    QSaveFile file(dname);
    if (!file.open(QIODevice::WriteOnly) || file.write(SaveToText().toUtf8()) < 0 || !file.commit())
        throw VarodanError(QStringLiteral("Die Datei %1 konnte nicht geschrieben werden: %2").arg(dname, file.errorString()));
}

TCountry* THolidays::FindCountry(const QString& k) const
{
    for (const auto& c : Countries) {
        if (c->kuerzel == k)
            return c.get();
    }
    return nullptr;
}

TCountry* THolidays::FindCountryByRegion(const QString& r) const
{
    // The country code is the part before the dash: "D-BY" leads to "D", and a code without a dash
    // is used whole.
    const qsizetype dash = r.indexOf(QLatin1Char('-'));
    return FindCountry(dash < 0 ? r : r.left(dash));
}

TRegion* THolidays::FindRegion(const QString& r) const
{
    const TCountry* c = FindCountryByRegion(r);
    // Searches with the full code, so regions must carry the country prefix in their own code, as
    // in "D-BY".
    return c ? c->FindRegion(r) : nullptr;
}

QString THolidays::FindFirstRegion() const
{
    // Looks at the first country only: if that has no regions the result is empty, even when later
    // ones have some.
    if (Countries.empty() || Countries.front()->Regions.empty())
        return {};
    return Countries.front()->Regions.front()->kuerzel;
}
