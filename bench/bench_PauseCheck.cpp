// The side panel's pause check of a week with "*" over 200 active employees (about 1,000
// entries with their pauses among a year of data), against its four statements written
// plainly (the active staff, their numbers, their work entries without absences, the pauses of
// those entries) read into plain vectors. A fair baseline runs the check's statements and
// keeps the dates as the engine gives them: the check reads SQLite's date text digit by digit,
// and a baseline converting each value to a local date-time (a time-zone lookup) took 14 times
// the check; one that left out the staff statements the check runs, or grew its vector anew
// in every run, measured 0.58 to 0.8. The check adds its sums and rules to the statements: it
// measures 1.15 to 1.5 of the baseline on SQLite (medians of nine to fifteen rounds of a
// quarter second). SQLite's band, 0.95 to 1.95, lies within twice that on either side, so
// either side grown twice as slow falls out of it (on a busy machine a check run twice
// measured 2 to 3.5, a baseline run twice 0.52 to 0.79, once 1.02). Exits non-zero outside
// the band or when the check read another number of entries.

#include "BenchRatio.h"
#include "BenchTestEngines.h"
#include "BulkStatement.h"
#include "CheckPausenWork.h"
#include "ProgramInfo.h"
#include "SchemaTables.h"
#include "SqlDialect.h"
#include "SqlExec.h"
#include "TestDatabase.h"
#include "Transaction.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlQuery>

#include <cmath>
#include <cstdio>
#include <limits>
#include <vector>

namespace {

constexpr double kLimit = 1.95;
constexpr double kFloor = 0.95;
constexpr int kEmployees = 200;
const QDate kWeek(2024, 6, 3);  // a Monday in the middle of the year

void fillEntries(const QSqlDatabase& db)
{
    const SqlDialect& dialect = SqlDialect::of(db);
    for (const char* name : {"Zeiten", "Pausen", "Kostenstellen", "Projekte"})
        for (const QString& s : dialect.createTableStatements(*FindTableDef(QString::fromLatin1(name)), false))
            ExecSql(db, s);
    // In bulk in one transaction (COPY on PostgreSQL); the entries get their keys here, so
    // that the pauses can name them without a statement's round trip per entry.
    Transaction transaction(db);
    auto kst = PrepareBulkStatement(db, QStringLiteral("INSERT INTO Kostenstellen (NR, Kuerzel, BEZEICH, Personal) VALUES (?, ?, ?, ?)"));
    for (int m = 0; m < kEmployees; ++m) {
        kst->bind(0, QStringLiteral("M%1").arg(m));
        kst->bind(1, QStringLiteral("K%1").arg(m));
        kst->bind(2, QStringLiteral("Name %1").arg(m));
        kst->bind(3, true);
        kst->exec();
    }
    kst->finish();
    auto prj = PrepareBulkStatement(db, QStringLiteral("INSERT INTO Projekte (PROJ_NR, Sonder) VALUES (?, ?)"));
    for (int p = 0; p < 50; ++p) {
        prj->bind(0, QStringLiteral("P%1").arg(p));
        prj->bind(1, p == 0 ? 1 : 0);
        prj->exec();
    }
    prj->finish();
    auto zeit = PrepareBulkStatement(db, QStringLiteral("INSERT INTO Zeiten (ID, NR, PROJ_NR, DATUM, ENDDAT, ANZAHL) VALUES (?, ?, ?, ?, ?, ?)"));
    auto pause = PrepareBulkStatement(db, QStringLiteral("INSERT INTO Pausen (ID_Zeiten, NR, ANZAHL, TEILLEIST, DATUM) VALUES (?, ?, 0.5, 'P', ?)"));
    qint64 id = 0;
    // one entry per employee and working day, most with a pause, some too long
    for (QDate day(2024, 1, 1); day.year() == 2024; day = day.addDays(1)) {
        if (day.dayOfWeek() > 5)
            continue;
        for (int m = 0; m < kEmployees; ++m) {
            const QString nr = QStringLiteral("M%1").arg(m);
            const QDateTime start(day, QTime(7 + m % 3, 0));
            const int hours = 7 + (m + day.day()) % 5;
            zeit->bind(0, ++id);
            zeit->bind(1, nr);
            zeit->bind(2, QStringLiteral("P%1").arg((m + day.day()) % 50));
            zeit->bind(3, SqlDialect::dateTimeText(start));
            zeit->bind(4, SqlDialect::dateTimeText(start.addSecs(hours * 3600)));
            zeit->bind(5, double(hours));
            zeit->exec();
            if (m % 4 == 0)
                continue;
            pause->bind(0, id);
            pause->bind(1, nr);
            pause->bind(2, SqlDialect::dateTimeText(start.addSecs(4 * 3600)));
            pause->exec();
        }
    }
    zeit->finish();
    pause->finish();
    transaction.commit();
}

// The side panel's road: all active staff, one load for all of them, the findings.
int checkRoad(const QSqlDatabase& db, int& findings)
{
    TCheckPausenWork cpw(CheckPausenDefaults(), db);
    cpw.LoadFromDB(kWeek, kWeek.addDays(6), CheckPausenStaff(QStringLiteral("*")));
    findings = cpw.ErrorCount();
    return int(cpw.SingleTimes().size());  // the last employee's spans; the count is checked below
}

struct RawPauseRow {
    qint64 id = 0;
    QString nr;
    QVariant start, end;  // as the engine gives them, as the check reads them: a local date-time costs a time-zone lookup
    double anzahl = 0;
};

// ":k0, :k1, ..." with the values appended to binds.
QString rawMarks(const QString& prefix, const QStringList& values, SqlBinds& binds)
{
    QStringList marks;
    for (int i = 0; i < values.size(); ++i) {
        marks << QStringLiteral(":%1%2").arg(prefix).arg(i);
        binds.append({marks.last(), values.at(i)});
    }
    return marks.join(QStringLiteral(", "));
}

// The check's four statements written plainly (the active staff, their numbers, their work
// entries without absences, the pauses of those entries), read into one vector. The vector
// keeps its capacity from run to run: grown anew it passes malloc's mmap threshold and maps
// fresh pages from the system in every run, which the check's small per-employee lists never
// do (that alone took the baseline to 1.7 times the check).
int rawQueries(const QSqlDatabase& db, std::vector<RawPauseRow>& rows)
{
    rows.clear();
    QStringList kuerzel;
    for (QSqlQuery q = ExecQuery(db,
                                 QStringLiteral("SELECT Kuerzel FROM Kostenstellen WHERE (Personal = :personal) "
                                                "AND ((AustrDat IS NULL) OR (AustrDat >= :today)) ORDER BY BEZEICH"),
                                 {{QStringLiteral(":personal"), true},
                                  {QStringLiteral(":today"), QDateTime(QDate::currentDate(), QTime(0, 0))}});
         q.next();)
        kuerzel << q.value(0).toString();
    SqlBinds staffBinds;
    const QString staffList = rawMarks(QStringLiteral("k"), kuerzel, staffBinds);
    QStringList nrs;
    for (QSqlQuery q = ExecQuery(db, QStringLiteral("SELECT Kuerzel, NR FROM Kostenstellen WHERE Kuerzel IN (%1)").arg(staffList),
                                 staffBinds);
         q.next();)
        nrs << q.value(1).toString();
    SqlBinds binds{{QStringLiteral(":von"), QDateTime(kWeek, QTime(0, 0))},
                   {QStringLiteral(":bis"), QDateTime(kWeek.addDays(7), QTime(0, 0))}};
    const QString period = QStringLiteral("(Zeiten.NR IN (%1)) AND (Zeiten.DATUM >= :von) AND (Zeiten.DATUM < :bis)")
                               .arg(rawMarks(QStringLiteral("nr"), nrs, binds));
    QSqlQuery z = ExecQuery(db,
                            QStringLiteral("SELECT Zeiten.ID, Zeiten.NR, Zeiten.DATUM, Zeiten.ENDDAT FROM Zeiten "
                                           "LEFT JOIN Projekte ON Zeiten.PROJ_NR = Projekte.PROJ_NR WHERE ")
                                + period + QStringLiteral(" AND (COALESCE(Projekte.Sonder, 0) NOT IN (1, 2)) ORDER BY Zeiten.DATUM"),
                            binds);
    while (z.next())
        rows.push_back({z.value(0).toLongLong(), z.value(1).toString(), z.value(2), z.value(3), 0});
    const int entries = int(rows.size());
    QSqlQuery p = ExecQuery(db,
                            QStringLiteral("SELECT Pausen.ID_Zeiten, Pausen.DATUM, Pausen.ANZAHL FROM Pausen "
                                           "JOIN Zeiten ON Zeiten.ID = Pausen.ID_Zeiten WHERE ")
                                + period + QStringLiteral(" ORDER BY Pausen.DATUM"),
                            binds);
    while (p.next())
        rows.push_back({p.value(0).toLongLong(), {}, p.value(1), {}, p.value(2).toDouble()});
    return entries;
}

// The entries the check reads: counted once outside the timing.
int checkedEntries(const QSqlDatabase& db)
{
    int count = 0;
    TCheckPausenWork cpw(CheckPausenDefaults(), db);
    for (const QString& k : CheckPausenStaff(QStringLiteral("*"))) {
        cpw.LoadFromDB(kWeek, kWeek.addDays(6), k);
        for (const TComeGoTime& t : cpw.SingleTimes())
            count += t.ID > 0 ? 1 : 0;
    }
    return count;
}

bool measure(const QSqlDatabase& db, const char* engine, double limit)
{
    int findings = 0, plain = 0;
    std::vector<RawPauseRow> rows;
    BenchRatio spec{QStringLiteral("%1: pause check of a week of %2 employees").arg(QLatin1String(engine)).arg(kEmployees),
                    limit,
                    {QStringLiteral("pause check"), [&] { checkRoad(db, findings); }},
                    {QStringLiteral("raw queries"), [&] { plain = rawQueries(db, rows); }}};
    if (!std::isinf(limit))
        spec.floor = kFloor;
    // runs of milliseconds on a busy machine: the best rounds of each side came from different
    // spells and swung by more than twice; the median of rounds that share a spell holds
    spec.median = true;
    spec.minRounds = 9;
    spec.maxRounds = 15;
    // runs of about 5 ms: rounds of a quarter second, so that one interruption weighs little,
    // each side's runs back to back (run by run, a side run twice came out at 1.2 to 1.6)
    spec.roundMs = 250;
    spec.byRound = true;
    const BenchVerdict v = MeasureRatio(spec);
    const int entries = checkedEntries(db);
    std::printf("%s: check read %d entries with %d findings, raw queries %d entries\n", engine, entries, findings, plain);
    if (plain != entries || entries == 0 || findings == 0) {
        std::printf("error: %d entries against %d raw rows\n", entries, plain);
        return false;
    }
    return v.pass;
}

}  // namespace

int main(int argc, char** argv)
{
    return RunOnTestEngines(argc, argv, kLimit, fillEntries, measure);
}
