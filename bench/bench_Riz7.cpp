// The key figures of cost rates over ten years of monthly totals of 200 employees (about
// 200,000 rows, with weekly-hour and rate histories and the holidays of their regions)
// against the same five aggregate queries written plainly and read into vectors. The figures
// add per employee the histories and the holiday hours; that must stay a small part of the
// time. Exits non-zero when the ratio leaves its band.

#include "BenchEngines.h"
#include "BenchRatio.h"
#include "Global.h"
#include "HolidayWork.h"
#include "ProgramInfo.h"
#include "Riz7.h"
#include "SchemaTables.h"
#include "SqlDialect.h"
#include "SqlExec.h"
#include "TestDatabase.h"
#include "Transaction.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QSqlQuery>
#include <QSqlRecord>

#include <cmath>
#include <cstdio>
#include <optional>
#include <vector>

namespace {

// 200 employees with 8 bookings in each of 120 months give 192,000 rows in Gesamt; the 40 monthly
// rows without an employee add 4,800.
constexpr int kEmployees = 200;
// P0 to P4 are the projects with a Sonder value; the employees' bookings draw from the whole
// range, the fees and invoices only from P5 upwards.
constexpr int kProjects = 300;
// Measured about 1.05: either side grown twice as slow falls out of the band.
constexpr double kLimit = 1.6;
// Half of the measured 1.05 is about 0.53 and lies below this floor, double is 2.1 and lies above
// kLimit, so a slowdown of either side shows.
constexpr double kFloor = 0.65;
// Must be the first of a month: the monthly loops step from this date, and the booked MONAT values
// are the days they reach.
const QDate kFrom(2015, 1, 1);
const QDate kTo(2024, 12, 31);

// Gives a boolean in the form the engine's column holds, so that the value written by Fill and the
// :pers condition in Plain compare equal.
QVariant benchBool(const QSqlDatabase& db, bool value)
{
    return SqlDialect::of(db).toColumnValue(value, ColumnType::Boolean);
}

// Builds the data both sides read: tables, holiday definitions, groups and projects first, then
// the employees with their histories and bookings, last the bookings without an employee and the
// invoices. The plain queries do not touch WochenStd, StdSatzHistory and IniData; those are filled
// for the key figures alone.
void Fill(const QSqlDatabase& db)
{
    const SqliteFillCache cache(db);
    const SqlDialect& dialect = SqlDialect::of(db);
    for (const char* name : {"Projekte", "Kostenstellen", "WochenStd", "StdSatzHistory", "Gesamt", "Rechnungen",
                             "Gruppen", "IniData"})
        for (const QString& sql : dialect.createTableStatements(*FindTableDef(QString::fromLatin1(name)), false))
            ExecSql(db, sql);
    // The file is used twice: its text goes into IniData, and its parsed form supplies the region
    // codes for the employees, so an employee's region is one that the stored definitions know.
    QFile file(ResourceDir() + QStringLiteral("holidays-std.txt"));
    if (!file.open(QIODevice::ReadOnly))
        throw VarodanError(QStringLiteral("holidays-std.txt not found"));
    ExecQuery(db, QStringLiteral("INSERT INTO IniData (Holidays) VALUES (:h)"),
              {{QStringLiteral(":h"), QString::fromUtf8(file.readAll())}});
    THolidays definitions;
    definitions.LoadFromFile(ResourceDir() + QStringLiteral("holidays-std.txt"));
    // Must not end up empty, since each employee picks an entry by index.
    QStringList regions;
    for (const auto& country : definitions.Countries)
        for (const auto& region : country->Regions)
            regions << region->kuerzel;

    // The fixed seed gives the same data on each run. The values come from one sequence, so an
    // additional draw anywhere changes what follows it.
    QRandomGenerator rng(4711);
    Transaction transaction(db);
    // TYP decides which cost queries see a booking: the fourth query in Plain takes TYP 2 (FH)
    // only, the fifth leaves out TYP 1 (PK) and so sums FH and SK.
    for (const auto& [gruppe, typ] : {std::pair{"PK", 1}, {"FH", 2}, {"SK", 3}})
        ExecQuery(db, QStringLiteral("INSERT INTO Gruppen (GRUPPE, TYP) VALUES (:g, :t)"),
                  {{QStringLiteral(":g"), QString::fromLatin1(gruppe)}, {QStringLiteral(":t"), typ}});
    QSqlQuery prj = PrepareQuery(db, QStringLiteral("INSERT INTO Projekte (PROJ_NR, Sonder, AUFTR_SUM, Restzeit) "
                                                    "VALUES (:p, :s, :a, :r)"));
    for (int p = 0; p < kProjects; ++p) {
        prj.bindValue(QStringLiteral(":p"), QStringLiteral("P%1").arg(p));
        // P0 to P4 get 1 to 5, the others 0. In Plain's first query 0 counts in the first sum and
        // 1 to 4 in the second, while hours on P4 (value 5) appear in neither.
        prj.bindValue(QStringLiteral(":s"), p < 5 ? p + 1 : 0);  // holiday, sickness, ..., overtime reduction
        prj.bindValue(QStringLiteral(":a"), 1000.0 * rng.bounded(500));
        prj.bindValue(QStringLiteral(":r"), double(rng.bounded(400)));
        ExecQuery(prj);
    }

    QSqlQuery ma = PrepareQuery(db, QStringLiteral("INSERT INTO Kostenstellen (NR, Kuerzel, MaTyp, Region, EintrDat, "
                                                   "AustrDat, Personal) VALUES (:n, :k, :t, :r, :e, :a, :p)"));
    // The placeholder :h stands four times, so one bound value fills Std1 to Std4; Std5 has its
    // own value and the last two days are 0.
    QSqlQuery week = PrepareQuery(db, QStringLiteral("INSERT INTO WochenStd (NR, Std1, Std2, Std3, Std4, Std5, Std6, "
                                                     "Std7, AbDatum, isSingle) VALUES (:n, :h, :h, :h, :h, :f, 0, 0, "
                                                     ":ab, :s)"));
    QSqlQuery rate = PrepareQuery(db, QStringLiteral("INSERT INTO StdSatzHistory (NR, AbDatum, KOST_EIN, Gehalt, "
                                                     "SozLast) VALUES (:n, :ab, :k, :g, :s)"));
    QSqlQuery booking = PrepareQuery(db, QStringLiteral("INSERT INTO Gesamt (Nr, PROJ_NR, MONAT, GRUPPE, ANZAHL, "
                                                        "KOSTEN) VALUES (:n, :p, :m, :g, :a, :k)"));
    for (int e = 0; e < kEmployees; ++e) {
        const QString nr = QString::number(1000 + e);
        // Each fifth employee, 40 in total, gets an entry date 0 to 2,999 days after kFrom, so
        // before the period ends. The others keep an invalid date, which is bound as NULL below.
        const QDate eintr = e % 5 == 0 ? kFrom.addDays(qint64(rng.bounded(3000))) : QDate();
        // Employees 0, 17, 34 and so on up to 187, twelve in total, get a leaving date within the
        // last 1,500 days of the period. The bookings below are written for all months regardless
        // of these dates.
        const QDate austr = e % 17 == 0 ? kTo.addDays(-qint64(rng.bounded(1500))) : QDate();
        ma.bindValue(QStringLiteral(":n"), nr);
        ma.bindValue(QStringLiteral(":k"), QStringLiteral("K%1").arg(e));
        ma.bindValue(QStringLiteral(":t"), int(rng.bounded(5)));
        ma.bindValue(QStringLiteral(":r"), regions.at(int(rng.bounded(regions.size()))));
        // Dates go through the dialect, which binds them in the engine's own form; an empty
        // QVariant leaves the column NULL.
        dialect.bindValue(ma, QStringLiteral(":e"), eintr.isValid() ? QVariant(eintr.startOfDay()) : QVariant());
        dialect.bindValue(ma, QStringLiteral(":a"), austr.isValid() ? QVariant(austr.startOfDay()) : QVariant());
        // Plain's first query keeps only rows with Personal set, so a false value here would take
        // the employee's hours out of it.
        ma.bindValue(QStringLiteral(":p"), benchBool(db, true));
        ExecQuery(ma);
        // Three weekly-hour rows per employee: the first has no start date, the other two begin on
        // random days within the period, so the hours can change in the middle of a month.
        for (int c = 0; c < 3; ++c) {
            week.bindValue(QStringLiteral(":n"), nr);
            week.bindValue(QStringLiteral(":h"), 4.0 + rng.bounded(5));
            week.bindValue(QStringLiteral(":f"), 4.0 + rng.bounded(3));
            dialect.bindValue(week, QStringLiteral(":ab"),
                              c == 0 ? QVariant() : QVariant(kFrom.addDays(qint64(rng.bounded(3650))).startOfDay()));
            week.bindValue(QStringLiteral(":s"), benchBool(db, false));
            ExecQuery(week);
        }
        // One rate for each 1 January from 2015 to 2024, rising evenly: KOST_EIN goes from 40 to
        // 49, Gehalt from 40,000 to 49,000 and SozLast from 8,000 to 9,800.
        for (int y = 0; y < 10; ++y) {
            rate.bindValue(QStringLiteral(":n"), nr);
            dialect.bindValue(rate, QStringLiteral(":ab"), QVariant(kFrom.addYears(y).startOfDay()));
            rate.bindValue(QStringLiteral(":k"), 40.0 + y);
            rate.bindValue(QStringLiteral(":g"), 40000.0 + 1000 * y);
            rate.bindValue(QStringLiteral(":s"), 8000.0 + 200 * y);
            ExecQuery(rate);
        }
        // Runs over 120 month starts; the last is 1 December 2024, as the next step passes kTo.
        for (QDate m = kFrom; m <= kTo; m = m.addMonths(1)) {
            for (int b = 0; b < 8; ++b) {
                booking.bindValue(QStringLiteral(":n"), nr);
                booking.bindValue(QStringLiteral(":p"), QStringLiteral("P%1").arg(rng.bounded(kProjects)));
                dialect.bindValue(booking, QStringLiteral(":m"), QVariant(m.startOfDay()));
                booking.bindValue(QStringLiteral(":g"), QStringLiteral("PK"));
                // Kept in a variable because the cost is derived from it: 10 hours are booked with
                // a cost of 500.
                const double hours = 1.0 + rng.bounded(30);
                booking.bindValue(QStringLiteral(":a"), hours);
                booking.bindValue(QStringLiteral(":k"), hours * 50);
                ExecQuery(booking);
            }
        }
    }
    // Fees and material without an employee.
    for (QDate m = kFrom; m <= kTo; m = m.addMonths(1)) {
        // Twenty FH and twenty SK rows per month. With NR NULL the join finds no employee, so the
        // Personal condition drops them from the first query, but their costs still count in the
        // sums over KOSTEN.
        for (int b = 0; b < 40; ++b) {
            booking.bindValue(QStringLiteral(":n"), QVariant());
            booking.bindValue(QStringLiteral(":p"), QStringLiteral("P%1").arg(5 + rng.bounded(kProjects - 5)));
            dialect.bindValue(booking, QStringLiteral(":m"), QVariant(m.startOfDay()));
            booking.bindValue(QStringLiteral(":g"), b % 2 ? QStringLiteral("FH") : QStringLiteral("SK"));
            booking.bindValue(QStringLiteral(":a"), 0.0);
            booking.bindValue(QStringLiteral(":k"), 100.0 * (1 + rng.bounded(50)));
            ExecQuery(booking);
        }
    }
    QSqlQuery rg = PrepareQuery(db, QStringLiteral("INSERT INTO Rechnungen (PROJ_NR, RECH_DATUM, RECH_NETTO, EING_DATUM, "
                                                   "EING_NETTO) VALUES (:p, :r, :n, :e, :en)"));
    // Invoices with i divisible by 7 stay unpaid, with no payment date and 0 received. The others
    // are paid in full 30 days later, so one dated in December 2024 can be paid after the period
    // and then falls out of the payment sum.
    for (int i = 0; i < 5000; ++i) {
        const QDate d = kFrom.addDays(qint64(rng.bounded(3650)));
        rg.bindValue(QStringLiteral(":p"), QStringLiteral("P%1").arg(5 + rng.bounded(kProjects - 5)));
        dialect.bindValue(rg, QStringLiteral(":r"), QVariant(d.startOfDay()));
        const double netto = 100.0 * (1 + rng.bounded(200));
        rg.bindValue(QStringLiteral(":n"), netto);
        dialect.bindValue(rg, QStringLiteral(":e"), i % 7 ? QVariant(d.addDays(30).startOfDay()) : QVariant());
        rg.bindValue(QStringLiteral(":en"), i % 7 ? netto : 0.0);
        ExecQuery(rg);
    }
    transaction.commit();
}

// The five aggregates as one would write them by hand, read into vectors.
double Plain(const QSqlDatabase& db, const QDateTime& von, const QDateTime& bis, std::vector<std::vector<double>>& out)
{
    // Both ends are inclusive. Bookings carry the first of their month, so those of December 2024
    // lie before :bis and are counted.
    const SqlBinds period = {{QStringLiteral(":von"), von}, {QStringLiteral(":bis"), bis}};
    // Only the first query contains :pers, so the additional value goes into a copy and the other
    // four get just the period.
    SqlBinds withPers = period;
    withPers.append({QStringLiteral(":pers"), benchBool(db, true)});
    // The order matters: the return value is taken from index 2, the cost sum over projects
    // without a Sonder value. A query inserted before it would change what main compares.
    const QList<QPair<QString, SqlBinds>> queries = {
        {QStringLiteral("SELECT k.Kuerzel, k.NR, k.EintrDat, k.AustrDat, k.HasPrjAnteil, k.PrjAnteil, k.MaTyp, k.Region, "
                        "SUM(CASE WHEN (p.Sonder = 0 OR p.Sonder IS NULL) THEN g.ANZAHL ELSE 0 END), "
                        "SUM(CASE WHEN (p.Sonder > 0 AND p.Sonder <> 5) THEN g.ANZAHL ELSE 0 END) "
                        "FROM Gesamt g LEFT JOIN Kostenstellen k ON g.NR = k.NR LEFT JOIN Projekte p "
                        "ON g.PROJ_NR = p.PROJ_NR WHERE k.Personal = :pers AND g.MONAT >= :von AND g.MONAT <= :bis "
                        "GROUP BY k.Kuerzel, k.NR, k.EintrDat, k.AustrDat, k.HasPrjAnteil, k.PrjAnteil, k.MaTyp, "
                        "k.Region ORDER BY k.NR"),
         withPers},
        {QStringLiteral("SELECT SUM(EING_NETTO) FROM Rechnungen WHERE EING_DATUM IS NOT NULL AND EING_DATUM >= :von "
                        "AND EING_DATUM <= :bis"),
         period},
        {QStringLiteral("SELECT SUM(g.KOSTEN) FROM Gesamt g LEFT JOIN Projekte p ON g.PROJ_NR = p.PROJ_NR "
                        "WHERE (p.Sonder = 0 OR p.Sonder IS NULL) AND g.MONAT >= :von AND g.MONAT <= :bis"),
         period},
        {QStringLiteral("SELECT SUM(g.KOSTEN) FROM Gesamt g LEFT JOIN Gruppen r ON g.GRUPPE = r.GRUPPE "
                        "WHERE r.TYP = 2 AND g.MONAT >= :von AND g.MONAT <= :bis"),
         period},
        {QStringLiteral("SELECT SUM(g.KOSTEN) FROM Gesamt g LEFT JOIN Gruppen r ON g.GRUPPE = r.GRUPPE "
                        "LEFT JOIN Projekte p ON g.PROJ_NR = p.PROJ_NR WHERE (r.TYP <> 1 OR r.GRUPPE IS NULL) "
                        "AND (p.Sonder = 0 OR p.Sonder IS NULL) AND g.MONAT >= :von AND g.MONAT <= :bis"),
         period}};
    out.clear();
    for (const auto& [sql, binds] : queries) {
        QSqlQuery q = ExecQuery(db, sql, binds);
        // Every column is read as a double, text and dates included. Those values are never used;
        // reading them makes this side fetch complete rows as well.
        std::vector<double> values;
        while (q.next())
            for (int c = 0; c < q.record().count(); ++c)
                values.push_back(q.value(c).toDouble());
        out.push_back(std::move(values));
    }
    // A SUM without GROUP BY yields one row even when nothing matches, and its NULL reads as 0.0;
    // the empty case covers a query that returned no row.
    return out.at(2).empty() ? 0.0 : out.at(2).front();
}

}  // namespace

// Returns 0 inside the band, 1 outside it, and 2 when there is no database or the two totals
// disagree.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    int rc = 0;
    {
        // The inner block ends the life of the database, its handle and the measured objects while
        // the application object still exists; rc is declared outside to carry the result past it.
        TestDatabase tdb;
        if (tdb.create(QStringLiteral("sqlite")) != TestDatabase::Outcome::Ready) {
            std::printf("no database: %s\n", qPrintable(tdb.message()));
            return 2;
        }
        const QSqlDatabase db = tdb.db();
        QElapsedTimer fill;
        fill.start();
        Fill(db);
        SetFirma(std::make_unique<TFirma>());
        std::printf("fixture: %.0f ms\n", fill.nsecsElapsed() / 1e6);

        // An invalid QTime with a valid date becomes midnight, so both bounds are the start of
        // their day.
        const QDateTime von(kFrom, QTime());
        const QDateTime bis(kTo, QTime());
        // The results live outside the timed functions, which overwrite them on each run; the
        // comparison below sees those of the last run.
        double gk = 0;
        double plainGk = 0;
        double anzMa = 0;
        // A fresh object per run: holiday factors are computed inside the timed part. Objects
        // and rows are let go outside it.
        std::optional<TRiz7> riz;
        std::vector<std::vector<double>> rows;
        // Each side lists its name, the timed function, a step before it (empty here) and a step
        // after it, which frees what the run has built.
        const BenchVerdict v = MeasureRatio(WithFloor({QStringLiteral("Key figures"), kLimit,
                                             {QStringLiteral("key figures"),
                                              [&] {
                                                  riz.emplace();
                                                  riz->Riz7Berechnen(von, bis);
                                                  gk = riz->GK();
                                                  anzMa = riz->AnzMa();
                                              },
                                              {}, [&] { riz.reset(); }},
                                             {QStringLiteral("plain queries"), [&] { plainGk = Plain(db, von, bis, rows); },
                                              {}, [&] { rows.clear(); }}}, kFloor));
        // The tolerance is relative because sums of doubles depend on the order of adding: at a
        // total of 100 million the sides may differ by 100. The comparison is strict, so two zeros
        // agree.
        if (std::abs(gk - plainGk) > 1e-6 * std::abs(plainGk)) {
            std::printf("mismatch: GK %f, plain %f\n", gk, plainGk);
            return 2;
        }
        std::printf("key figures: GK %.0f, %.1f full-time\n", gk, anzMa);
        rc = v.pass ? 0 : 1;
    }
    return rc;
}
