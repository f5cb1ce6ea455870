/*
 * Spreads the cost of unpaid overtime over an employee's projects by lowering the hourly rate of
 * the bookings that take part, and stores the resulting costs in Gesamt. AusgleichRechnen fixes
 * the months and the employees, loads each rate history once and calls MonatAusgleichen per month
 * and employee with the target hours from GetSollStd. Each such call commits on its own, so a
 * cancel between months keeps what is already balanced. The progress handler and cancel flag must
 * be set before the run starts.
 */
#include "UebStdAusgleich.h"

#include "DateFunctions.h"
#include "SollIst.h"
#include "Sprache.h"
#include "SqlDialect.h"
#include "SqlExec.h"
#include "StdSatzHistoryWork.h"
#include "Transaction.h"
#include "WaitDialog.h"

#include <QDateTime>
#include <QSqlQuery>
#include <QTime>

namespace {

QString ausglText(int id)
{
    const TSprachStringsTxt* texts = SprachStrings();
    return texts ? texts->LoadStr(id) : QString();
}

}  // namespace

TUebStdAusgleich::TUebStdAusgleich(const QSqlDatabase& db)
    : m_db(db), m_sollStdBer(std::make_unique<TSollStdBerechnung>(db))
{
}

TUebStdAusgleich::~TUebStdAusgleich() = default;

// A stored row wins over the calculation, even if it holds 0 or NULL, which reads as 0. A result
// of 0 makes MonatAusgleichen return without touching the month.
double TUebStdAusgleich::GetSollStd(const TUebStdMitarbeiter& ma, const QDate& Monat)
{
    QSqlQuery q = ExecQuery(m_db, QStringLiteral("SELECT SollStunden FROM Soll_Ist WHERE NR = :nr AND Monat = :m"),
                            {{QStringLiteral(":nr"), ma.Nr}, {QStringLiteral(":m"), DateToMonthKey(Monat)}});
    if (q.next())
        return q.value(0).toDouble();
    if (!m_sollStdBer->SetHolidays(ma.Region))
        return 0.0;
    return m_sollStdBer->GetSollStunden(Monat, ma.EintrDat, ma.AustrDat, ma.Nr);
}

// Returns the bookings with the rate used for each, or nothing when there are no target hours.
// Without a rate entry the rate is 0, and the costs are written as 0.
std::vector<TProjAusgl> TUebStdAusgleich::MonatAusgleichen(const QString& Nr, const QDate& Monat, double SollStd,
                                                           const TStdSatzHistoryItem* shi)
{
    std::vector<TProjAusgl> rows;
    if (SollStd <= 0)
        return rows;
    double rate = 0.0;
    double included = 0.0;
    bool paid = true;
    if (shi) {
        rate = shi->StdSatz;
        included = shi->UeberStdIncl;
        paid = shi->UeberstBez;
    }
    // Balancing needs a rate and some overtime that the salary covers: either overtime is unpaid,
    // or more than 0.1 hours are included.
    const bool allowed = shi && rate != 0 && (!paid || included > 0.1);

    const QDate first = FirstOfMonth(Monat);
    {
        // The month is taken as a half-open range, from its first day up to but excluding the
        // first of the next, so a time of day on the last day still counts.
        QSqlQuery q = ExecQuery(
            m_db,
            QStringLiteral("SELECT Gesamt.ID, Gesamt.PROJ_NR, Gesamt.TEILLEIST, Gesamt.ANZAHL, Projekte.ID, "
                           "Projekte.SkipUeA, Projekte.Sonder FROM Gesamt LEFT JOIN Projekte "
                           "ON Gesamt.PROJ_NR = Projekte.PROJ_NR "
                           "WHERE Gesamt.Nr = :nr AND Gesamt.MONAT >= :m1 AND Gesamt.MONAT < :m2 "
                           "ORDER BY Gesamt.PROJ_NR, Gesamt.TEILLEIST, Gesamt.ID"),
            {{QStringLiteral(":nr"), Nr},
             {QStringLiteral(":m1"), QDateTime(first, QTime(0, 0))},
             {QStringLiteral(":m2"), QDateTime(first.addMonths(1), QTime(0, 0))}});
        while (q.next()) {
            TProjAusgl row;
            row.Id = q.value(0).toLongLong();
            row.Nr = q.value(1).toString();
            row.Teillst = q.value(2).toString();
            row.Std = q.value(3).toDouble();
            const bool found = !q.value(4).isNull();
            const QVariant skip = q.value(5);
            // A SkipUeA that is set decides alone; if it is NULL, the project takes part when
            // Sonder is 0 or NULL. A booking without a known project keeps the full rate.
            row.ausgl = found && ((skip.isNull() && q.value(6).toInt() == 0) || (!skip.isNull() && !skip.toBool()));
            rows.push_back(row);
        }
    }

    double sum = 0.0;
    double sumSqPart = 0.0;  // hours squared of the rows that take part
    for (const TProjAusgl& row : rows) {
        sum += row.Std;
        if (row.ausgl)
            sumSqPart += row.Std * row.Std;
    }
    const double over = sum - SollStd;
    // No more hours can be included than were worked beyond the target: with 12 hours over and 20
    // included, 12 remain. With fewer hours than the target, the paid hours come out as the target
    // itself.
    if (included > 0 && included > over)
        included = over;
    // Unpaid overtime without a stated number counts as included in full, so just the target hours
    // are paid.
    if (included == 0 && !paid)
        included = over;
    const double paidHours = SollStd + (over - included);
    const double budget = paidHours * rate;

    for (TProjAusgl& row : rows)
        row.indsatz = rate;
    // Example with target 160, rate 50, unpaid overtime and two bookings of 120 and 80 hours: the
    // budget is 160 * 50 = 8000, avg is 40 and x is 20800 / 200 = 104. The rates become about
    // 38.46 and 42.31, and the costs add up to 8000 again.
    if (sum - paidHours >= 0.5 && allowed && sumSqPart > 0 && sum > 0) {
        // A row that takes part gets rate - (hours / x) * (rate - avg); the total meets the
        // budget exactly at x = (sum of its hours squared) / (sum of all hours).
        const double avg = budget / sum;
        const double x = sumSqPart / sum;
        bool positive = true;
        for (TProjAusgl& row : rows) {
            if (row.ausgl)
                row.indsatz = rate - (row.Std / x) * (rate - avg);
            positive = positive && row.indsatz > 0;
        }
        // If few hours have to carry the whole reduction, a rate can drop to zero or below: with
        // 20 of 200 hours taking part, rate 50 and avg 40, x is 2 and the rate would be -50. The
        // whole month then goes back to the plain rate.
        if (!positive)
            for (TProjAusgl& row : rows)
                row.indsatz = rate;
    }

    // The costs of one employee and month change together. They are also written when nothing was
    // balanced, which replaces the results of an earlier run.
    Transaction transaction(m_db);
    QSqlQuery update = PrepareQuery(m_db, QStringLiteral("UPDATE Gesamt SET KOSTEN = :k WHERE ID = :id"));
    for (const TProjAusgl& row : rows) {
        update.bindValue(QStringLiteral(":k"), row.Std * row.indsatz);
        update.bindValue(QStringLiteral(":id"), row.Id);
        ExecQuery(update);
    }
    transaction.commit();
    return rows;
}

QString TUebStdAusgleich::AusgleichRechnen(bool MitWaitbox, bool AlleMon, bool AlleMa, const QString& EditMonat1text,
                                        const QString& EditMonat2text, const QString& EditMatext, bool MitMsg)
{
    TWaitDialog waitBox;
    bool waitOpen = false;
    // A progress handler takes the place of the wait box, even when MitWaitbox is set.
    if (m_onSetProgress) {
        m_onSetProgress(nullptr, 0, 0);
    } else if (MitWaitbox && (AlleMon || AlleMa)) {
        waitBox.SetProgressBar(true);
        waitBox.BeginWait(ausglText(5110));
        waitOpen = true;
    }
    const auto cancelled = [&] { return (m_cancel && m_cancel->load()) || (waitOpen && waitBox.Cancel()); };

    QDate von;
    QDate bis;
    if (AlleMon) {
        // An aggregate query returns a row even when no booking matches, with NULL for both dates;
        // the validity test before the loop covers that case.
        QSqlQuery q = ExecQuery(m_db, QStringLiteral("SELECT MIN(MONAT), MAX(MONAT) FROM Gesamt WHERE MONAT > :d"),
                                {{QStringLiteral(":d"), QDateTime(QDate(1899, 12, 30), QTime(0, 0))}});
        if (q.next()) {
            von = SqlDialect::toDateTime(q.value(0)).date();
            bis = SqlDialect::toDateTime(q.value(1)).date();
        }
    } else {
        von = MonthStrToDate(EditMonat1text);
        // An empty second month limits the run to the first one.
        bis = EditMonat2text.isEmpty() ? von : MonthStrToDate(EditMonat2text);
    }

    std::vector<TUebStdMitarbeiter> staff;
    {
        QSqlQuery q = AlleMa ? ExecQuery(m_db,
                                         QStringLiteral("SELECT NR, Region, EintrDat, AustrDat FROM Kostenstellen "
                                                        "WHERE Personal = :p ORDER BY NR"),
                                         {{QStringLiteral(":p"), true}})
                             : ExecQuery(m_db,
                                         QStringLiteral("SELECT NR, Region, EintrDat, AustrDat FROM Kostenstellen "
                                                        "WHERE Kuerzel = :k ORDER BY NR"),
                                         {{QStringLiteral(":k"), EditMatext}});
        while (q.next()) {
            staff.push_back({q.value(0).toString(), q.value(1).toString(), SqlDialect::toDateTime(q.value(2)).date(),
                             SqlDialect::toDateTime(q.value(3)).date()});
            // Several entries may share the Kuerzel; the one with the lowest NR is used.
            if (!AlleMa)
                break;
        }
    }
    // each employee's rate history is read once for the run
    std::vector<std::unique_ptr<TStdSatzList>> rates;
    // Filled in the order of staff, so that the same index finds an employee and the matching
    // history.
    for (const TUebStdMitarbeiter& ma : staff) {
        rates.push_back(std::make_unique<TStdSatzList>());
        rates.back()->LoadFromDB(ma.Nr, m_db);
    }

    if (von.isValid() && bis.isValid()) {
        // Starting on the first keeps each step on a first of the month, so the month of bis is
        // included whatever its day.
        von = FirstOfMonth(von);
        const int maximum = MonthDiff(von, bis);
        int count = 0;
        // Cancelling is checked between months, so a month that has begun is finished for all
        // employees.
        for (QDate monat = von; monat <= bis && !cancelled(); monat = monat.addMonths(1)) {
            if (waitOpen)
                waitBox.SetText2(GetMonthName(monat, true));
            for (size_t i = 0; i < staff.size(); ++i) {
                // The rate valid on the first of the month applies to the whole month.
                const TStdSatzHistoryItem* shi = rates[i]->StdSatzHistoryItemInDay(monat);
                // Where overtime is paid and none is included there is nothing to spread, and the
                // stored costs stay as they are.
                if (shi && !(shi->UeberstBez && shi->UeberStdIncl <= 0))
                    MonatAusgleichen(staff[i].Nr, monat, GetSollStd(staff[i], monat), shi);
            }
            ++count;
            if (m_onSetProgress)
                m_onSetProgress(nullptr, quint16(count), quint16(maximum));
        }
    }
    if (waitOpen) {
        // Read before EndWait, while the box is still open to be asked.
        const bool wasCancelled = cancelled();
        waitBox.EndWait();
        if (wasCancelled)
            return ausglText(2261);
        if (MitMsg)
            return ausglText(2260);
    }
    // Without a wait box the result is empty, also after a cancel, so such a caller has to look at
    // its own flag.
    return {};
}
