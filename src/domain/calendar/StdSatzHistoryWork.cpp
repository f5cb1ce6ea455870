/*
 * Keeps the dated hourly rates and yearly amounts of a cost centre, stores them through the base
 * history list and spreads the yearly amounts over months and ranges. Items convert between query
 * columns, table fields and the overtime text, while the list finds the entry valid on a day and
 * computes from it. Saving also carries today's values into Kostenstellen, so that record and the
 * history change together. The rebuild runs the other way: it derives rates from the rows in
 * Zeiten, thins them out through AddRateChange and saves the result per employee.
 */
#include "StdSatzHistoryWork.h"

#include "HistoryDb.h"
#include "ProgramInfo.h"
#include "SqlExec.h"
#include "Transaction.h"

#include <QSqlQuery>
#include <QSqlRecord>

#include <cmath>

namespace {

const QString kTable = QStringLiteral("StdSatzHistory");

double Num(const QSqlRecord& record, const char* name)
{
    return record.value(QLatin1String(name)).toDouble();
}

bool SameMonth(const QDate& a, const QDate& b)
{
    return a.year() == b.year() && a.month() == b.month();
}

}  // namespace

// --- TStdSatzHistoryItem ---

void TStdSatzHistoryItem::FillWithQuery(const QSqlQuery& query, int first)
{
    // KOST_EIN, Gehalt, SozLast, Urlaub, UeberstBez, UeberStdIncl (TStdSatzList::GetSelectFields)
    StdSatz = query.value(first).toDouble();
    Gehalt = query.value(first + 1).toDouble();
    SozLast = query.value(first + 2).toDouble();
    Urlaub = query.value(first + 3).toDouble();
    UeberstBez = query.value(first + 4).toBool();
    UeberStdIncl = query.value(first + 5).toDouble();
}

void TStdSatzHistoryItem::FillTableWithValues(THistoryFieldValues& values) const
{
    values.append({QStringLiteral("KOST_EIN"), StdSatz});
    values.append({QStringLiteral("Gehalt"), Gehalt});
    values.append({QStringLiteral("SozLast"), SozLast});
    values.append({QStringLiteral("Urlaub"), Urlaub});
    values.append({QStringLiteral("UeberstBez"), UeberstBez});
    values.append({QStringLiteral("UeberStdIncl"), UeberStdIncl});
}

// Given an item of another type, only the base part is taken over and the fields declared here
// keep their values.
void TStdSatzHistoryItem::assign(const TValueHistoryItem& vhi)
{
    TValueHistoryItem::assign(vhi);
    if (const auto* other = dynamic_cast<const TStdSatzHistoryItem*>(&vhi)) {
        StdSatz = other->StdSatz;
        Gehalt = other->Gehalt;
        SozLast = other->SozLast;
        Urlaub = other->Urlaub;
        UeberstBez = other->UeberstBez;
        UeberStdIncl = other->UeberStdIncl;
    }
}

double TStdSatzHistoryItem::shiWert(tShiWertTyp shiWertTyp) const
{
    switch (shiWertTyp) {
    case shiGehalt:
        return Gehalt;
    case shiSozLast:
        return SozLast;
    case shiUrlaub:
        return Urlaub;
    }
    // Reached only by a value outside the enumeration.
    return 0.0;
}

// Included hours take precedence over the flag: with UeberStdIncl above 0 the number is shown and
// UeberstBez is not looked at.
QString TStdSatzHistoryItem::UeberstBezAsText() const
{
    if (UeberStdIncl > 0)
        return HistoryDb::FloatText(UeberStdIncl);
    return HistoryDb::LanguageText(UeberstBez ? 1031 : 1030);
}

// Counterpart of UeberstBezAsText. The two language texts are compared first, and any other text
// is read as a number of hours. "10" gives UeberStdIncl 10 with UeberstBez false, while a number
// not above 0 gives UeberstBez true with 0 hours. The texts must come from the same language
// setting that displayed them, or they fall through to the number branch.
void TStdSatzHistoryItem::SetUeberstBezAsText(const QString& text)
{
    if (text == HistoryDb::LanguageText(1030)) {
        UeberstBez = false;
        UeberStdIncl = 0;
    } else if (text == HistoryDb::LanguageText(1031)) {
        UeberstBez = true;
        UeberStdIncl = 0;
    } else {
        const double hours = HistoryDb::TextToFloat(text);
        UeberstBez = !(hours > 0);
        UeberStdIncl = hours > 0 ? hours : 0.0;
    }
}

// --- TStdSatzList ---

TStdSatzList::TStdSatzList() : TStdSatzList(EditionHasTable()) {}

TStdSatzList::TStdSatzList(bool withTable) : TValueHistoryList(withTable ? kTable : QString()) {}

bool TStdSatzList::EditionHasTable()
{
    return !IsMobileEdition();
}

QString TStdSatzList::GetSelectFields() const
{
    // FillWithQuery reads these columns by position, counted from the end of the base fields, so a
    // new column must take the same place in both. FillTableWithValues, assign and the UPDATE in
    // SaveToDB each name the fields again and need it too.
    return TValueHistoryList::GetSelectFields()
           + QStringLiteral(", KOST_EIN, Gehalt, SozLast, Urlaub, UeberstBez, UeberStdIncl");
}

std::unique_ptr<TValueHistoryItem> TStdSatzList::CreateValueHistoryItem() const
{
    return std::make_unique<TStdSatzHistoryItem>();
}

void TStdSatzList::SaveToDB(const QString& Nr)
{
    if (!HasTable())
        return;
    SaveToDB(Nr, HistoryDb::Current());
}

// The history rows and the copy in Kostenstellen are committed together, so the record cannot end
// up with values the saved history does not have.
void TStdSatzList::SaveToDB(const QString& Nr, const QSqlDatabase& db)
{
    if (!HasTable())
        return;
    Transaction transaction(db);
    TValueHistoryList::SaveToDB(Nr, db);
    // Without an entry valid today the record keeps its old values. An entry dated in the future
    // is not copied by a save made before its day; the one valid until then is.
    if (const TStdSatzHistoryItem* akt = StdSatzHistoryItemInDay(QDate::currentDate())) {
        ExecQuery(db,
                  QStringLiteral("UPDATE Kostenstellen SET KOST_EIN = :k, Gehalt = :g, "
                                 "SozLast = :s, Urlaub = :u, UeberstBez = :b, "
                                 "UeberStdIncl = :i WHERE NR = :nr"),
                  {{QStringLiteral(":k"), akt->StdSatz},
                   {QStringLiteral(":g"), akt->Gehalt},
                   {QStringLiteral(":s"), akt->SozLast},
                   {QStringLiteral(":u"), akt->Urlaub},
                   {QStringLiteral(":b"), akt->UeberstBez},
                   {QStringLiteral(":i"), akt->UeberStdIncl},
                   {QStringLiteral(":nr"), Nr}});
    }
    transaction.commit();
}

TStdSatzHistoryItem* TStdSatzList::StdSatzHistoryItemInDay(const QDate& Day) const
{
    // The unchecked cast relies on the list holding only TStdSatzHistoryItem objects, the type
    // CreateValueHistoryItem makes.
    return static_cast<TStdSatzHistoryItem*>(HistoryItemInDay(Day));
}

TStdSatzHistoryItem* TStdSatzList::StdSatzHistoryItemInDayExact(const QDate& Day) const
{
    return static_cast<TStdSatzHistoryItem*>(HistoryItemInDayExact(Day));
}

double TStdSatzList::StdSatzInDay(const QDate& Day) const
{
    const TStdSatzHistoryItem* item = StdSatzHistoryItemInDay(Day);
    return item ? item->StdSatz : 0.0;
}

double TStdSatzList::AktStdSatz() const
{
    return StdSatzInDay(QDate::currentDate());
}

// Share of one calendar month in a yearly amount; the day within the month does not matter. The
// entry valid on the first decides: if there is none the month gives 0, and if no change follows
// within the month it gives a plain twelfth.
double TStdSatzList::ShiWertInMonat(tShiWertTyp kind, const QDate& Day) const
{
    const QDate first(Day.year(), Day.month(), 1);
    const TStdSatzHistoryItem* item = StdSatzHistoryItemInDay(first);
    if (!item)
        return 0.0;
    const TValueHistoryItem* next = NextHistoryItem(item);
    if (next && next->AbDatum.isValid() && SameMonth(next->AbDatum, first)) {
        // A change within the month: each day carries the share of the entry valid on it.
        const int days = first.daysInMonth();
        // Example for a month of 31 days: 37200 a year is 100 a day and 74400 is 200 a day. A
        // change on the 16th gives 15 x 100 + 16 x 200 = 4700. Looking up each day also covers
        // several changes in one month.
        double sum = 0.0;
        for (int d = 0; d < days; ++d) {
            if (const TStdSatzHistoryItem* valid = StdSatzHistoryItemInDay(first.addDays(d)))
                sum += valid->shiWert(kind) / 12.0 / days;
        }
        return sum;
    }
    return item->shiWert(kind) / 12.0;
}

double TStdSatzList::ShiWertInBereich(tShiWertTyp kind, const QDate& VonDay, const QDate& BisDay,
                                      const QDate& EintrDat, const QDate& AustrDat) const
{
    // The range is narrowed to the time of employment; a null entry or leaving date leaves its
    // side as given.
    QDate start = VonDay;
    if (EintrDat.isValid() && EintrDat > start)
        start = EintrDat;
    QDate end = BisDay;
    if (AustrDat.isValid() && AustrDat < end)
        end = AustrDat;
    // Also catches an employee who left before VonDay or joined after BisDay.
    if (!start.isValid() || !end.isValid() || end < start)
        return 0.0;
    double sum = 0.0;
    // The first month counts even for a range of a single day. 1 January to 31 March adds January,
    // February and March and stops at 1 April.
    for (int k = 0;; ++k) {
        // Counted from start each time, because addMonths shortens to the month's last day: 31
        // January gives 28 February, then 31 March again. Stepping on from the previous date would
        // stay at the 28th.
        const QDate mon = start.addMonths(k);
        if (k > 0 && !(mon < end))
            break;
        sum += ShiWertInMonat(kind, mon);
    }
    return sum;
}

double TStdSatzList::ShiWertInBereichDb(tShiWertTyp kind, const QDate& VonDay,
                                        const QDate& BisDay) const
{
    // Both dates stay null, and the range unclipped, when there is no table, no Nr or no matching
    // row.
    QDate eintrDat;
    QDate austrDat;
    if (HasTable() && !Nr().isEmpty()) {
        const QSqlDatabase db = Database();
        QSqlQuery query = ExecQuery(
            db, QStringLiteral("SELECT EintrDat, AustrDat FROM Kostenstellen WHERE NR = :nr"),
            {{QStringLiteral(":nr"), Nr()}});
        if (query.next()) {
            eintrDat = HistoryDb::ToDate(query.value(0));
            austrDat = HistoryDb::ToDate(query.value(1));
        }
    }
    return ShiWertInBereich(kind, VonDay, BisDay, eintrDat, austrDat);
}

double TStdSatzList::GehaltInBereich(const QDate& VonDay, const QDate& BisDay) const
{
    return ShiWertInBereichDb(shiGehalt, VonDay, BisDay);
}

double TStdSatzList::SozLastInBereich(const QDate& VonDay, const QDate& BisDay) const
{
    return ShiWertInBereichDb(shiSozLast, VonDay, BisDay);
}

double TStdSatzList::UrlaubInBereich(const QDate& VonDay, const QDate& BisDay) const
{
    return ShiWertInBereichDb(shiUrlaub, VonDay, BisDay);
}

// Expects changes in date order. Take 50 since 1 January and 60 since 1 March. A 50 on 6 March
// comes five days later and equals the rate before the last, so the 60 is removed and nothing
// added. A 70 on 6 March replaces the 60, leaving 50 and then 70 from 6 March. From ten days on
// the entry is simply appended.
int TStdSatzList::AddRateChange(std::unique_ptr<TStdSatzHistoryItem> entry)
{
    if (Count() > 0) {
        TValueHistoryItem* last = GetItem(Count() - 1);
        if (HistoryDayValue(entry->AbDatum) - HistoryDayValue(last->AbDatum) < 10) {
            if (Count() >= 2) {
                const auto* beforeLast = static_cast<const TStdSatzHistoryItem*>(GetItem(Count() - 2));
                if (std::fabs(entry->StdSatz - beforeLast->StdSatz) < 0.01) {
                    RemoveItem(last);  // the short change is undone
                    return -1;
                }
            }
            // The raw pointer is taken before the move empties entry; the index is looked up after
            // RemoveItem, which shifts the positions.
            const TValueHistoryItem* added = entry.get();
            Add(std::move(entry));
            RemoveItem(last);  // the new change replaces the short one
            return IndexOf(added);
        }
    }
    return Add(std::move(entry));
}

void TStdSatzList::StdSaetzeAusKosten(const QString& Nr, const TStdSatzProgress& progress)
{
    if (!HasTable())
        return;
    StdSaetzeAusKosten(Nr, HistoryDb::Current(), progress);
}

// This list is the workspace for each employee in turn, so its previous content is lost and
// afterwards it holds the last employee's entries.
void TStdSatzList::StdSaetzeAusKosten(const QString& Nr, const QSqlDatabase& db,
                                      const TStdSatzProgress& progress)
{
    if (!HasTable())
        return;
    struct Employee {
        QString nr;
        QString kuerzel;
        double kostEin, gehalt, sozLast, urlaub, ueberStdIncl;
        bool ueberstBez;
    };
    // Read completely before the first write, which closes the query and gives the total for the
    // percentage.
    std::vector<Employee> employees;
    {
        QString sql = QStringLiteral("SELECT Nr, Kuerzel, KOST_EIN, Gehalt, SozLast, Urlaub, "
                                     "UeberstBez, UeberStdIncl FROM Kostenstellen "
                                     "WHERE Personal = :personal");
        SqlBinds binds{{QStringLiteral(":personal"), true}};
        if (!Nr.isEmpty()) {
            sql += QStringLiteral(" AND NR = :nr");
            binds.append({QStringLiteral(":nr"), Nr});
        }
        QSqlQuery query = ExecQuery(db, sql, binds);
        while (query.next()) {
            const QSqlRecord r = query.record();
            employees.push_back({r.value(0).toString(), r.value(1).toString(), Num(r, "KOST_EIN"),
                                 Num(r, "Gehalt"), Num(r, "SozLast"), Num(r, "Urlaub"),
                                 Num(r, "UeberStdIncl"), r.value(QStringLiteral("UeberstBez")).toBool()});
        }
    }

    // One transaction spans all employees, as the old rows are deleted before the new ones are
    // saved; the commit comes after the last employee.
    Transaction transaction(db);
    int count = 0;
    for (const Employee& e : employees) {
        ++count;
        if (progress)
            progress(e.kuerzel, int(std::lround(double(count) / double(employees.size()) * 100.0)));

        // The rate of a time row is its costs per hour; rows without hours carry no rate.
        struct Rate {
            QDate day;
            double rate;
        };
        std::vector<Rate> rates;
        QSqlQuery times = ExecQuery(
            db, QStringLiteral("SELECT Datum, Anzahl, Kosten FROM Zeiten WHERE NR = :nr ORDER BY Datum"),
            {{QStringLiteral(":nr"), e.nr}});
        while (times.next()) {
            const QVariant anzahl = times.value(1);
            const QVariant kosten = times.value(2);
            // Zero hours must be skipped before the division below. A row with 4 hours and costs
            // of 240 gives a rate of 60.
            if (anzahl.isNull() || kosten.isNull() || anzahl.toDouble() == 0.0)
                continue;
            rates.push_back({HistoryDb::ToDate(times.value(0)), kosten.toDouble() / anzahl.toDouble()});
        }

        Clear();
        DeleteFromDB(e.nr, db);
        // Only the date and the rate differ between entries. The other amounts come from the
        // present Kostenstellen record, so earlier values of them in the history are not
        // preserved.
        auto makeEntry = [&e](const QDate& day, double rate) {
            auto item = std::make_unique<TStdSatzHistoryItem>();
            item->AbDatum = day;
            item->StdSatz = rate;
            item->Gehalt = e.gehalt;
            item->SozLast = e.sozLast;
            item->Urlaub = e.urlaub;
            item->UeberstBez = e.ueberstBez;
            item->UeberStdIncl = e.ueberStdIncl;
            return item;
        };
        double c = -1.0;
        if (!rates.empty()) {
            c = rates.front().rate;
            // The first rate gets no start date. As c already equals it, the loop below adds
            // nothing for the first row.
            Add(makeEntry(QDate(), c));
        } else {
            // Without usable time rows the rate of the cost-centre record becomes the only entry.
            Add(makeEntry(QDate(), e.kostEin));
        }
        for (const Rate& r : rates) {
            // Compared with the last rate taken over, not with the previous row, so slow drift is
            // noticed: after 50.00, a 50.008 is passed over but a following 50.016 counts as a
            // change.
            if (std::fabs(r.rate - c) > 0.01) {
                c = r.rate;
                AddRateChange(makeEntry(r.day, r.rate));
            }
        }
        // Through SaveToDB the rate valid today also reaches KOST_EIN.
        SaveToDB(e.nr, db);
    }
    transaction.commit();
}
