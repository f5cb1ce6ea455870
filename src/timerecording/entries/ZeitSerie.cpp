/*
 * Writes a run of daily working-time rows for one employee as a linked series, and deletes such a
 * series again. Create computes hours and costs for each day first, then inserts the rows, their
 * pauses and their series links in one transaction; Delete sums the rows it is about to remove,
 * then removes them. Both run through writeOnce, which commits or rolls back the whole, and both
 * carry month totals through postMonth, with sign +1 or -1. When Create returns 0, callers tell
 * the causes apart by the member flags and m_lockedQuestion.
 */
#include "ZeitSerie.h"

#include "BulkStatement.h"
#include "DatabaseError.h"
#include "ItemData.h"
#include "PlannerItemRules.h"
#include "ProgramInfo.h"
#include "SaveStunden.h"
#include "SollIst.h"
#include "SqlDialect.h"
#include "SqlExec.h"
#include "StdSatzHistoryWork.h"
#include "Transaction.h"
#include "WallClock.h"

#include <QSqlQuery>

#include <cmath>

namespace {

// Thrown by the progress callback's refusal, so the transaction rolls back on the way out.
struct TSerieCancel {};

// Qt counts Monday as 1 and Sunday as 7; calStart is indexed from 0 to 6.
int serieWeekday(const QDate& d) { return d.dayOfWeek() - 1; }

// The day of a stored date; text is read by its date part first, a format parse per row would
// cost more than the rest of the delete.
QDate serieDayOf(const QVariant& v)
{
    if (v.typeId() == QMetaType::QString) {
        const QDate d = QDate::fromString(v.toString().left(10), Qt::ISODate);
        if (d.isValid())
            return d;
    }
    return SqlDialect::toDateTime(v).date();
}

bool sameMonth(const QDate& a, const QDate& b) { return a.year() == b.year() && a.month() == b.month(); }

}  // namespace

TZeitSerie::TZeitSerie(const QSqlDatabase& db, TPrjTreeCustom* tree) : m_db(db), m_tree(tree) {}

// With several rows for a short name, the lowest ID decides, as in Create. On false both dates
// keep what they held.
bool ReadEmployment(const QSqlDatabase& db, const QString& kuerzel, QDate& eintrDat, QDate& austrDat)
{
    QSqlQuery q = ExecQuery(db, QStringLiteral("SELECT EintrDat, AustrDat FROM Kostenstellen WHERE Kuerzel = :k ORDER BY ID"),
                            {{QStringLiteral(":k"), kuerzel}});
    if (!q.next())
        return false;
    eintrDat = SqlDialect::toDateTime(q.value(0)).date();
    austrDat = SqlDialect::toDateTime(q.value(1)).date();
    return true;
}

// Runs work a single time, with no retry, under a transaction guard. A lock turns into false plus
// a stored question; other database errors, and the cancel type, pass to the caller after the
// rollback. A lock inside an outer transaction is rethrown too, since that one is still open and
// belongs to the caller.
template <typename Work>
bool TZeitSerie::writeOnce(const QString& table, Work work)
{
    m_lockedQuestion.clear();
    try {
        Transaction transaction(m_db);
        work();
        transaction.commit();
        return true;
    } catch (const DatabaseError& e) {
        // the guard has rolled back: the question is asked with no transaction open
        if (e.kind() != DbErrorKind::Locked || InTransaction(m_db))
            throw;
        m_lockedQuestion = TSaveStunden::LockedQuestion(table, e);
        return false;
    }
}

void TZeitSerie::postMonth(const QString& prjNr, const QString& teilleist, const QString& nr, const QString& gruppe,
                           const QDate& day, double hours, double costs, int sign)
{
    TSaveStunden save(m_db, m_tree);
    int sonder = 0;
    // Adding fills the new side and leaves the old at 0; removing does the reverse. A month of 160
    // hours with sign -1 is posted as old 160, new 0, which takes it off the sums.
    const double altStd = sign < 0 ? hours : 0, altKst = sign < 0 ? costs : 0;
    const double neuStd = sign > 0 ? hours : 0, neuKst = sign > 0 ? costs : 0;
    // project hours count staff hours only, as the recalculation counts them
    QSqlQuery k = ExecQuery(m_db, QStringLiteral("SELECT Personal FROM Kostenstellen WHERE NR = :nr"), {{QStringLiteral(":nr"), nr}});
    const bool personal = k.next() && k.value(0).toBool();
    k.finish();
    save.SaveProjektGKSummenDiff(prjNr, teilleist, day, altStd, altKst, neuStd, neuKst, personal, sonder);
    save.SaveSollIstSummen(nr, day, gruppe, sonder, altStd, altKst, neuStd, neuKst);
}

// Returns the series number, or 0. An unknown short name leaves m_employeeFound false; a refused
// date range throws VarodanError before anything is written.
int TZeitSerie::Create(const TSerieInput& in)
{
    m_employeeFound = false;
    m_cancelled = false;
    m_lockedQuestion.clear();
    QSqlQuery e = ExecQuery(m_db, QStringLiteral("SELECT NR, GRUPPE, Region, EintrDat, AustrDat FROM Kostenstellen WHERE Kuerzel = :k ORDER BY ID"),
                            {{QStringLiteral(":k"), in.kuerzel}});
    if (!e.next())
        return 0;
    m_employeeFound = true;
    const QString nr = e.value(0).toString();
    const QString gruppe = e.value(1).toString();
    const QString region = e.value(2).toString();
    const QDate eintr = SqlDialect::toDateTime(e.value(3)).date();
    const QDate austr = SqlDialect::toDateTime(e.value(4)).date();
    e.finish();
    // rows of no hours before the entry or after the leaving date, or outside the days the
    // program keeps, would only count as unsent for the mobile service
    const TSerieRangeResult range = CheckSerieDates(in.first, in.last, in.kuerzel, eintr, austr);
    if (!range.ok())
        throw VarodanError(EntryInputText(range), range.text);

    // target hours and rates are read before the transaction: they do not change with it
    TSollStdBerechnung calc(m_db);
    calc.SetHolidays(region);
    const std::unique_ptr<TWochenStdList> weeks = calc.LoadWochenStd(nr);
    TStdSatzList rates;
    rates.LoadFromDB(nr, m_db);
    // Both ends count: Monday to Friday is 4 + 1 = 5. The date check above has refused a last day
    // before the first, so total is at least 1.
    const int total = int(in.first.daysTo(in.last)) + 1;
    struct Day {
        QDateTime datum;
        double hours;
        double costs;
    };
    std::vector<Day> days;
    days.reserve(size_t(total));
    for (QDate d = in.first; d <= in.last; d = d.addDays(1)) {
        // Start times are decimal hours: 7.5 * 60 rounds to 450 minutes, 07:30 on the clock of
        // that day.
        const double start = calStart.at(size_t(serieWeekday(d)));
        const bool employed = (!eintr.isValid() || d >= eintr) && (!austr.isValid() || d <= austr);
        // A negative target is raised to 0. Days without hours still get a row, so the series has
        // one per calendar day.
        const double hours = employed ? std::max(0.0, calc.SollStdTag(d, *weeks)) : 0.0;
        days.push_back({WallClockTime(d, int(std::lround(start * 60.0))).at, hours, hours * rates.StdSatzInDay(d)});
    }

    int serie = 0;
    bool done = false;
    try {
    done = writeOnce(QStringLiteral("Zeiten"), [&] {
        serie = 0;
        const SqlDialect& dialect = SqlDialect::of(m_db);
        QString columns = QStringLiteral("DATUM, ANZAHL, Bemerk, PROJ_NR, TEILLEIST, BesLeist, ENDDAT, BEZEICH, NR, KOSTEN, GRUPPE");
        QString marks = QStringLiteral("?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?");
        if (in.withVorgang) {
            columns += QStringLiteral(", VORG_NR");
            marks += QStringLiteral(", ?");
        }
        const std::unique_ptr<BulkStatement> zeiten = PrepareBulkStatement(
            m_db, QStringLiteral("INSERT INTO Zeiten (%1) VALUES (%2)").arg(columns, marks) + dialect.returning(QStringLiteral("ID")));
        const std::unique_ptr<BulkStatement> pausen = PrepareBulkStatement(
            m_db, QStringLiteral("INSERT INTO Pausen (ID_Zeiten, ANZAHL, NR, TEILLEIST, DATUM) VALUES (?, ?, ?, ?, ?)"));
        const std::unique_ptr<BulkStatement> serien =
            PrepareBulkStatement(m_db, QStringLiteral("INSERT INTO ZeitSerien (IDSerie, IDZeit) VALUES (?, ?)"));
        double monthStd = 0, monthKst = 0;
        for (size_t i = 0; i < days.size(); ++i) {
            const Day& day = days[i];
            zeiten->bind(0, day.datum);
            zeiten->bind(1, day.hours);
            zeiten->bind(2, in.bemerk);
            zeiten->bind(3, in.prjNr);
            zeiten->bind(4, in.teilleist);
            zeiten->bind(5, in.besLeist);
            // start, hours and pause on the clock, also on the days the clock changes
            const int minutes = WallClockMinutes(day.datum.date(), day.datum) + int(std::lround((day.hours + std::max(0.0, in.pauseStd)) * 60.0));
            // A start at 450 with 8 hours and a pause of 0.5 adds 510 and ends at 960, 16:00; a
            // sum past 1440 ends on the next day.
            zeiten->bind(6, WallClockTime(day.datum.date(), minutes).at);
            zeiten->bind(7, in.bezeich);
            zeiten->bind(8, nr);
            zeiten->bind(9, day.costs);
            zeiten->bind(10, gruppe);
            if (in.withVorgang)
                zeiten->bind(11, in.vorgang);
            zeiten->exec();
            const int id = zeiten->value(0).toInt();
            // The first row's ID doubles as the series number. Rows 41, 42 and 43 are linked as
            // (41, 41), (41, 42) and (41, 43), so the first row is a member as well.
            if (serie == 0)
                serie = id;
            if (in.pauseStd > 0) {
                pausen->bind(0, id);
                pausen->bind(1, in.pauseStd);
                pausen->bind(2, nr);
                pausen->bind(3, TeilleistOfZeitTyp(ztPause));
                pausen->bind(4, in.pauseStart.isValid() ? QVariant(WallClockTime(day.datum.date(), in.pauseStart).at) : QVariant());
                pausen->exec();
            }
            serien->bind(0, serie);
            serien->bind(1, id);
            serien->exec();
            if (postParameter)
                postParameter(id);
            monthStd += day.hours;
            monthKst += day.costs;
            const QDate d = day.datum.date();
            // A month closes on the series' last day or when the next day falls in another month.
            // A series from late January into March posts three times, each time with the sums of
            // its own days.
            if (i + 1 == days.size() || !sameMonth(d, days[i + 1].datum.date())) {
                pausen->finish();
                serien->finish();
                postMonth(in.prjNr, in.teilleist, nr, gruppe, d, monthStd, monthKst, +1);
                monthStd = monthKst = 0;
            }
            // progress gets the days done, from 1 to total. The throw leaves through writeOnce, so
            // rows and month sums already written are rolled back together.
            if (progress && !progress(int(i) + 1, total))
                throw TSerieCancel();
        }
        pausen->finish();
        serien->finish();
        // the months were posted on their last days: the booking period starts at the first
        if (!days.empty()) {
            int sonder = 0;
            TSaveStunden(m_db, m_tree).SaveProjektGKSummenDiff(in.prjNr, in.teilleist, days.front().datum.date(), 0,
                                                               0, 0, 0, false, sonder);
        }
    });
    } catch (const TSerieCancel&) {
        done = false;
    }
    // A lock and a refused progress both arrive here and set m_cancelled; after a lock,
    // m_lockedQuestion has been set as well.
    if (!done) {
        m_cancelled = true;
        return 0;
    }
    return serie;
}

// A valid from narrows the delete to rows at or after that date and time; an invalid one takes the
// whole series. When no row matches, no month is posted and the result is still true.
bool TZeitSerie::Delete(int idSerie, const QDateTime& from)
{
    const bool fromOn = from.isValid();
    const QString datumCond = fromOn ? QStringLiteral(" AND Zeiten.DATUM >= :datum") : QString();
    SqlBinds binds{{QStringLiteral(":serie"), idSerie}};
    if (fromOn)
        binds.append({QStringLiteral(":datum"), from});
    // from a date on the members are told by their row's date
    const QString members = fromOn ? QStringLiteral("SELECT ZeitSerien.IDZeit FROM ZeitSerien JOIN Zeiten ON Zeiten.ID = ZeitSerien.IDZeit "
                                                    "WHERE ZeitSerien.IDSerie = :serie")
                                         + datumCond
                                   : QStringLiteral("SELECT IDZeit FROM ZeitSerien WHERE IDSerie = :serie");
    return writeOnce(QStringLiteral("Zeiten"), [&] {
        // the members as a set: a join ordered by date walks the dates and looks each one up
        QSqlQuery q = ExecQuery(m_db,
                                QStringLiteral("SELECT Zeiten.NR, Zeiten.PROJ_NR, Zeiten.TEILLEIST, Zeiten.GRUPPE, Zeiten.DATUM, "
                                               "Zeiten.ANZAHL, Zeiten.KOSTEN FROM Zeiten "
                                               "WHERE Zeiten.ID IN (SELECT IDZeit FROM ZeitSerien WHERE IDSerie = :serie)")
                                    + datumCond + QStringLiteral(" ORDER BY Zeiten.DATUM, Zeiten.ID"),
                                binds);
        struct Month {
            QString nr, teilleist, gruppe;
            QDate last;
            double hours = 0, costs = 0;
        };
        QString prjNr;
        std::vector<Month> months;
        bool first = true;
        while (q.next()) {
            const QDate d = serieDayOf(q.value(4));
            if (first)
                prjNr = q.value(1).toString();
            // Rows come ordered by date, so a new month starts whenever the month differs from the
            // previous row's. first is tested before months.back(), which needs a non-empty
            // vector.
            if (first || !sameMonth(months.back().last, d))
                months.push_back({});
            first = false;
            Month& m = months.back();
            m.nr = q.value(0).toString();
            m.teilleist = q.value(2).toString();
            m.gruppe = q.value(3).toString();
            m.last = d;
            m.hours += q.value(5).toDouble();
            m.costs += q.value(6).toDouble();
        }
        q.finish();
        // the members' own rows go first, while the series still names them
        if (SqlDialect::of(m_db).tableExists(m_db, QStringLiteral("ZeitParam")))
            ExecQuery(m_db, QStringLiteral("DELETE FROM ZeitParam WHERE ID_Zeiten IN (%1)").arg(members), binds);
        // Pauses go before their Zeiten rows: with a from date, members joins Zeiten, and once
        // those rows are gone it would find nothing to delete here.
        ExecQuery(m_db, QStringLiteral("DELETE FROM Pausen WHERE ID_Zeiten IN (%1)").arg(members), binds);
        ExecQuery(m_db, QStringLiteral("DELETE FROM Zeiten WHERE ID IN (%1)").arg(members), binds);
        if (!fromOn)
            ExecQuery(m_db, QStringLiteral("DELETE FROM ZeitSerien WHERE IDSerie = :serie"), {{QStringLiteral(":serie"), idSerie}});
        // Still inside the transaction, so a posting that throws also brings the deleted rows
        // back.
        for (const Month& m : months)
            postMonth(prjNr, m.teilleist, m.nr, m.gruppe, m.last, m.hours, m.costs, -1);
    });
}
