/*
 * Builds monthly courses in two stages: table rows are first collected as plain amounts per month,
 * then finishLoad fills the gaps and turns costs and invoice amounts into running totals.
 * LoadFromDB is the single-project case of LoadManyFromDB, so both share this path. The second
 * stage must run once per course and only after its last row, because repeating it would add up
 * totals again. AddVerlauf and ValueFromDate expect courses that have passed both stages.
 */
#include "PrjVerlaufWork.h"

#include "ConnectionFactory.h"
#include "DateFunctions.h"
#include "SqlDialect.h"
#include "SqlExec.h"

#include <QSqlQuery>

#include <algorithm>

QDate TPrjVerlaufItem::MonatAsDateTime() const { return MonthStrToDate(Monat); }

// Searches linearly, so it also works while loading, when the months are not yet in order.
TPrjVerlaufItem* TPrjVerlauf::find(const QString& monat) const
{
    for (const auto& item : m_list)
        if (item->Monat == monat)
            return item.get();
    return nullptr;
}

// The stated argument sets the order sum and performed value of a new month: -1 while loading
// marks them as not stated, 0 when courses are added gives the sums a clean start. New months go
// to the end, so callers sort afterwards.
TPrjVerlaufItem* TPrjVerlauf::findOrAdd(const QString& monat, double stated)
{
    if (TPrjVerlaufItem* item = find(monat))
        return item;
    auto item = std::make_unique<TPrjVerlaufItem>();
    item->Monat = monat;
    item->AuftrSum = stated;
    item->geleistet = stated;
    m_list.push_back(std::move(item));
    return m_list.back().get();
}

void TPrjVerlauf::sort()
{
    // Year-first keys of equal length sort by time as plain text: "202312" comes before "202401".
    std::stable_sort(m_list.begin(), m_list.end(), [](const auto& a, const auto& b) { return a->Monat < b->Monat; });
}

void TPrjVerlauf::LoadFromDB(const QString& prjNr, bool onlyCosts)
{
    // The number read from a row must equal prjNr exactly; rows with a different spelling get no
    // target and are dropped.
    LoadManyFromDB({prjNr}, onlyCosts, [this, &prjNr](const QString& nr) { return nr == prjNr ? this : nullptr; });
}

void TPrjVerlauf::LoadManyFromDB(const QStringList& prjNrs, bool onlyCosts, const TTarget& target)
{
    QStringList distinct = prjNrs;
    // A number repeated in two runs would have its rows added twice.
    distinct.removeDuplicates();
    std::vector<TPrjVerlauf*> loaded;
    // Each number needs a course of its own. One returned for two numbers would be listed twice
    // here and accumulated twice below.
    for (const QString& nr : distinct)
        if (TPrjVerlauf* v = target(nr)) {
            v->Clear();
            loaded.push_back(v);
        }
    // Bound lists stay well below the engines' limits on parameters per statement.
    constexpr qsizetype kRun = 500;
    // 1200 numbers are read in runs of 500, 500 and 200. Totals are formed only after the last
    // run.
    for (qsizetype i = 0; i < distinct.size(); i += kRun)
        loadRows(distinct.mid(i, kRun), onlyCosts, target);
    for (TPrjVerlauf* v : loaded)
        v->finishLoad();
}

// Adds the rows of one run to their courses without clearing them or forming totals.
void TPrjVerlauf::loadRows(const QStringList& prjNrs, bool onlyCosts, const TTarget& target)
{
    const QSqlDatabase db = DatabaseConnection();
    const SqlDialect& d = SqlDialect::of(db);
    const QStringList tables = d.tableNames(db);
    auto has = [&](const char* name) { return tables.contains(QLatin1String(name), Qt::CaseInsensitive); };
    SqlBinds nrs;
    QStringList placeholders;
    for (const QString& nr : prjNrs) {
        // The size before appending numbers the placeholders :n0, :n1 and so on, so each name
        // matches the value bound with it.
        placeholders << QStringLiteral(":n%1").arg(nrs.size());
        nrs.append({placeholders.back(), nr});
    }
    const QString in = QStringLiteral(" WHERE PROJ_NR IN (%1)").arg(placeholders.join(QLatin1String(", ")));
    // Rows come grouped by project, so the target is looked up once per project.
    QString lastNr;
    TPrjVerlauf* v = nullptr;
    // Relies on the ORDER BY PROJ_NR of the queries. A null target means the project's rows are
    // skipped.
    auto courseOf = [&](const QString& nr) {
        if (v == nullptr || nr != lastNr) {
            lastNr = nr;
            v = target(nr);
        }
        return v;
    };

    if (has("Gesamt")) {
        QSqlQuery q = ExecQuery(db, QStringLiteral("SELECT PROJ_NR, Monat, Kosten FROM Gesamt") + in +
                                        QStringLiteral(" ORDER BY PROJ_NR"), nrs);
        v = nullptr;
        while (q.next()) {
            const QDateTime monat = SqlDialect::toDateTime(q.value(1));
            // Several rows of one month add up; a row without a valid month is left out.
            if (TPrjVerlauf* c = courseOf(q.value(0).toString()); c && monat.isValid())
                c->findOrAdd(DateToMonthKey(monat.date()), -1.0)->Kosten += q.value(2).toDouble();
        }
    }
    if (!onlyCosts && has("Rechnungen")) {
        QSqlQuery q = ExecQuery(db,
                                QStringLiteral("SELECT PROJ_NR, RECH_DATUM, RECH_NETTO, EING_DATUM, EING_NETTO, "
                                               "SKONTO_NETTO FROM Rechnungen") + in + QStringLiteral(" ORDER BY PROJ_NR"),
                                nrs);
        v = nullptr;
        while (q.next()) {
            TPrjVerlauf* c = courseOf(q.value(0).toString());
            if (!c)
                continue;
            // One invoice can feed two months. Issued in January 2024 and paid in March, its net
            // amount and discount go to 202401 and its receipt to 202403.
            const QDateTime rech = SqlDialect::toDateTime(q.value(1));
            if (rech.isValid()) {
                TPrjVerlaufItem* item = c->findOrAdd(DateToMonthKey(rech.date()), -1.0);
                item->RechNetto += q.value(2).toDouble();
                item->SkontoNetto += q.value(5).toDouble();
            }
            const QDateTime eing = SqlDialect::toDateTime(q.value(3));
            // A receipt date with day number 0 or below counts as no receipt.
            if (eing.isValid() && DateTimeToDayNumber(eing) > 0)
                c->findOrAdd(DateToMonthKey(eing.date()), -1.0)->EingNetto += q.value(4).toDouble();
        }
    }
    if (!onlyCosts && has("Projektkosten")) {
        QSqlQuery q = ExecQuery(db, QStringLiteral("SELECT PROJ_NR, MONAT, AUFTR_SUM, BEARB FROM Projektkosten") + in +
                                        QStringLiteral(" ORDER BY PROJ_NR, ID"), nrs);
        v = nullptr;
        while (q.next()) {
            TPrjVerlauf* c = courseOf(q.value(0).toString());
            const QString monat = q.value(1).toString().trimmed();
            if (!c || !IsValidMonthStr(monat))
                continue;
            TPrjVerlaufItem* item = c->findOrAdd(monat, -1.0);
            // These values are assigned, not added. With the rows ordered by ID, the last row of a
            // month wins.
            item->AuftrSum = q.value(2).toDouble();
            item->geleistet = q.value(3).toDouble();
        }
    }
}

// Turns the collected months into a gapless, sorted course. An empty course stays empty.
void TPrjVerlauf::finishLoad()
{
    if (m_list.empty())
        return;

    // Months without data get an item, so the totals carry through them.
    sort();
    QDate month = MonthStrToDate(m_list.front()->Monat);
    const QDate last = MonthStrToDate(m_list.back()->Monat);
    // With data for January and April, this appends February and March. They land at the end of
    // the list, hence the second sort.
    for (; month < last; month = NextMonth(month))
        findOrAdd(DateToMonthKey(month), -1.0);
    sort();

    const TPrjVerlaufItem* prev = nullptr;
    double auftr = 0.0;
    double geleistet = 0.0;
    // Monthly costs of 100, 0 and 50 become 100, 100 and 150. The stated values are carried
    // instead: 5000, -1 and 6000 become 5000, 5000 and 6000, and months before the first statement
    // get 0. Any negative value counts as not stated.
    for (const auto& item : m_list) {
        if (prev) {
            item->Kosten += prev->Kosten;
            item->RechNetto += prev->RechNetto;
            item->EingNetto += prev->EingNetto;
            item->SkontoNetto += prev->SkontoNetto;
        }
        if (item->AuftrSum < 0)
            item->AuftrSum = auftr;
        else
            auftr = item->AuftrSum;
        if (item->geleistet < 0)
            item->geleistet = geleistet;
        else
            geleistet = item->geleistet;
        prev = item.get();
    }
}

// Both courses must be finished, since their totals are added month by month. The flags choose
// which groups of values take part.
void TPrjVerlauf::AddVerlauf(const TPrjVerlauf& other, bool auftrSum, bool geleistet, bool rechnungen, bool kosten)
{
    auto addItem = [&](const TPrjVerlaufItem& from, const QString& monat) {
        TPrjVerlaufItem* item = findOrAdd(monat, 0.0);
        if (kosten)
            item->Kosten += from.Kosten;
        if (auftrSum)
            item->AuftrSum += from.AuftrSum;
        if (geleistet)
            item->geleistet += from.geleistet;
        if (rechnungen) {
            item->RechNetto += from.RechNetto;
            item->EingNetto += from.EingNetto;
            item->SkontoNetto += from.SkontoNetto;
        }
    };
    if (other.m_list.empty())
        return;
    const TPrjVerlaufItem& otherLast = *other.m_list.back();
    if (!m_list.empty()) {
        // Align the last months: the course that ends earlier keeps its last totals.
        const QDate ownEnd = MonthStrToDate(m_list.back()->Monat);
        const QDate otherEnd = otherLast.MonatAsDateTime();
        // If this course ends in 202403 and the other in 202405, its March totals are copied to
        // April and May first, so the other's values are added on top of them.
        if (otherEnd > ownEnd) {
            const TPrjVerlaufItem copy = *m_list.back();
            for (QDate m = NextMonth(ownEnd); m <= otherEnd; m = NextMonth(m)) {
                auto item = std::make_unique<TPrjVerlaufItem>(copy);
                item->Monat = DateToMonthKey(m);
                m_list.push_back(std::move(item));
            }
        } else {
            // The other course ended earlier or at the same time. Its last totals are added to
            // each later month up to the own end, creating months that lie between the two
            // courses.
            for (QDate m = NextMonth(otherEnd); m <= ownEnd; m = NextMonth(m))
                addItem(otherLast, DateToMonthKey(m));
        }
    }
    for (const auto& item : other.m_list)
        addItem(*item, item->Monat);
    // Months before the own start were appended at the end.
    sort();
}

// For a course from 202401 to 202406, a date in 202409 gives the June values, while one in 202312
// gives 0. The field name is compared without regard to case.
double TPrjVerlauf::ValueFromDate(const QString& fieldName, const QDate& date) const
{
    const QString key = DateToMonthKey(date);
    const TPrjVerlaufItem* item = find(key);
    if (!item) {
        for (auto it = m_list.rbegin(); it != m_list.rend(); ++it)
            if ((*it)->AuftrSum >= 0) {
                if (key > (*it)->Monat)
                    item = it->get();
                break;
            }
    }
    if (!item)
        return 0.0;
    const QString name = fieldName.toUpper();
    if (name == QLatin1String("RECH_NETTO"))
        return item->RechNetto;
    if (name == QLatin1String("GK"))
        return item->Kosten;
    if (name == QLatin1String("AUFTR_SUM"))
        return item->AuftrSum;
    if (name == QLatin1String("GELEISTET"))
        return item->geleistet;
    // Still open: 1000 invoiced, 700 received and 20 discount leave 280.
    if (name == QLatin1String("OFFEN_NETTO"))
        return item->RechNetto - item->EingNetto - item->SkontoNetto;
    return 0.0;
}
