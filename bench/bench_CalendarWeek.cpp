// A week of the working-time calendar for all 200 employees: about 1,000 entries with pauses,
// series and absences among a year of data, from the entry queries to the laid-out planner,
// against the calendar's two raw queries (entries with their joins, absences) read into plain
// vectors, the dates kept as the engine gives them and read plainly, and the same layout. A
// fair baseline pays for what the calendar does (no time-zone lookup per value, which the
// calendar avoids, and the layout it also runs), so the ratio sits near 1. SQLite may take at most 2 times as long, PostgreSQL is printed. Exits non-zero
// above the limit or when the entries differ in number.

#include "BenchRatio.h"
#include "BenchTestEngines.h"
#include "BulkStatement.h"
#include "KalenderQueries.h"
#include "PlannerLayout.h"
#include "ProgramInfo.h"
#include "SchemaTables.h"
#include "SqlDialect.h"
#include "SqlExec.h"
#include "TestDatabase.h"
#include "Transaction.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlQuery>

#include <cstdio>
#include <limits>
#include <vector>

namespace {

constexpr double kLimit = 2.0;
constexpr int kEmployees = 200;
const QDate kWeek(2024, 6, 3);  // a Monday in the middle of the year

void fillCalendar(const QSqlDatabase& db)
{
    const SqlDialect& dialect = SqlDialect::of(db);
    for (const char* name : {"Zeiten", "Pausen", "Kostenstellen", "ZeitSerien", "Projekte", "ZeitParam"})
        if (const TableDef* def = FindTableDef(QString::fromLatin1(name)))
            for (const QString& s : dialect.createTableStatements(*def, false))
                ExecSql(db, s);
    // In bulk in one transaction (COPY on PostgreSQL); the entries get their keys here, so
    // that the breaks and series can name them without a statement's round trip per entry.
    Transaction transaction(db);
    auto kst = PrepareBulkStatement(db, QStringLiteral("INSERT INTO Kostenstellen (NR, Kuerzel, GRUPPE) VALUES (?, ?, 'G')"));
    for (int m = 0; m < kEmployees; ++m) {
        kst->bind(0, QStringLiteral("M%1").arg(m));
        kst->bind(1, QStringLiteral("K%1").arg(m));
        kst->exec();
    }
    kst->finish();
    auto prj = PrepareBulkStatement(db, QStringLiteral("INSERT INTO Projekte (PROJ_NR, PROJ_BESCH, Color) VALUES (?, ?, ?)"));
    for (int p = 0; p < 50; ++p) {
        prj->bind(0, QStringLiteral("P%1").arg(p));
        prj->bind(1, QStringLiteral("Projekt %1").arg(p));
        prj->bind(2, p * 1000);
        prj->exec();
    }
    prj->finish();
    auto zeit = PrepareBulkStatement(db, QStringLiteral("INSERT INTO Zeiten (ID, NR, PROJ_NR, DATUM, ENDDAT, ANZAHL, BEZEICH) "
                                                        "VALUES (?, ?, ?, ?, ?, ?, 'Planung')"));
    auto pause = PrepareBulkStatement(db, QStringLiteral("INSERT INTO Pausen (ID_Zeiten, NR, ANZAHL, TEILLEIST, DATUM) VALUES (?, ?, 0.5, 'P', ?)"));
    auto absence = PrepareBulkStatement(db, QStringLiteral("INSERT INTO Pausen (NR, DATUM, ENDDAT, ANZAHL, TEILLEIST) VALUES (?, ?, ?, 8, 'U')"));
    auto serie = PrepareBulkStatement(db, QStringLiteral("INSERT INTO ZeitSerien (IDSerie, IDZeit) VALUES (?, ?)"));
    qint64 id = 0;
    // one entry per employee and working day of the year, every tenth a series member, every
    // fiftieth day of an employee an absence instead
    for (QDate day(2024, 1, 1); day.year() == 2024; day = day.addDays(1)) {
        if (day.dayOfWeek() > 5)
            continue;
        for (int m = 0; m < kEmployees; ++m) {
            const QString nr = QStringLiteral("M%1").arg(m);
            const QDateTime start(day, QTime(7 + m % 3, 0));
            if ((day.dayOfYear() + m) % 50 == 0) {
                absence->bind(0, nr);
                absence->bind(1, SqlDialect::dateTimeText(start));
                absence->bind(2, SqlDialect::dateTimeText(start.addSecs(8 * 3600)));
                absence->exec();
                continue;
            }
            zeit->bind(0, ++id);
            zeit->bind(1, nr);
            zeit->bind(2, QStringLiteral("P%1").arg((m + day.day()) % 50));
            zeit->bind(3, SqlDialect::dateTimeText(start));
            zeit->bind(4, SqlDialect::dateTimeText(start.addSecs(7 * 3600)));
            zeit->bind(5, 7.5);
            zeit->exec();
            pause->bind(0, id);
            pause->bind(1, nr);
            pause->bind(2, SqlDialect::dateTimeText(start.addSecs(4 * 3600)));
            pause->exec();
            if (m % 10 == 0) {
                serie->bind(0, id);
                serie->bind(1, id);
                serie->exec();
            }
        }
    }
    for (BulkStatement* statement : {zeit.get(), pause.get(), absence.get(), serie.get()})
        statement->finish();
    transaction.commit();
}

// The window's road: both entry queries, then the planner's layout of the week.
int calendarRoad(const QSqlDatabase& db, TPlannerLayout& layout)
{
    TKalenderSelection selection{kWeek, kWeek.addDays(6), KuerzelCondition(false, {}, QStringLiteral("*")), {}, {}, {}};
    const QList<TKalenderRow> rows = LoadKalenderEntries(db, selection);
    std::vector<TPlannerSpan> spans;
    spans.reserve(size_t(rows.size()));
    for (const TKalenderRow& row : rows)
        spans.push_back({int(kWeek.daysTo(row.day)), DayFractionToMinutes(row.data.StartTime), DayFractionToMinutes(row.data.EndTime)});
    layout.SetItems(spans);
    return int(rows.size());
}

struct RawRow {
    qint64 id = 0;
    QVariant datum;  // as the engine gives it, as the calendar reads it: a local date-time costs a time-zone lookup
    double anzahl = 0;
    QString prjNr, bezeich, kuerzel, projBesch;
    double pauseStd = 0;
    qint64 serie = 0;
};

// Minutes since midnight of a date-time as the engine gives it: SQLite's text read plainly,
// PostgreSQL's date-time as it comes.
int plainMinutes(const QVariant& value)
{
    if (value.typeId() == QMetaType::QString) {
        const QString text = value.toString();
        return text.mid(11, 2).toInt() * 60 + text.mid(14, 2).toInt();
    }
    const QTime t = value.toDateTime().time();
    return t.hour() * 60 + t.minute();
}

// The same two queries written plainly, read into vectors, and the week's entries given to the
// same planner layout: the layout is the same work on both sides (bench_PlannerLayout times it
// on its own), so the ratio compares the roads from the database to the planner.
int rawQueries(const QSqlDatabase& db, TPlannerLayout& layout)
{
    const SqlBinds binds{{QStringLiteral(":von"), QDateTime(kWeek, QTime(0, 0))},
                         {QStringLiteral(":bis"), QDateTime(kWeek.addDays(7), QTime(0, 0))}};
    std::vector<RawRow> rows;
    QSqlQuery z = ExecQuery(db,
                            QStringLiteral("SELECT Zeiten.ID, Zeiten.DATUM, Zeiten.ANZAHL, Zeiten.PROJ_NR, Zeiten.BEZEICH, "
                                           "Kostenstellen.Kuerzel, Projekte.PROJ_BESCH, Pausen.ANZAHL, ZeitSerien.IDSerie "
                                           "FROM Zeiten LEFT JOIN Kostenstellen ON Zeiten.NR = Kostenstellen.NR "
                                           "LEFT JOIN Projekte ON Zeiten.PROJ_NR = Projekte.PROJ_NR "
                                           "LEFT JOIN ZeitSerien ON Zeiten.ID = ZeitSerien.IDZeit "
                                           "LEFT JOIN Pausen ON Zeiten.ID = Pausen.ID_Zeiten "
                                           "WHERE Zeiten.DATUM >= :von AND Zeiten.DATUM < :bis ORDER BY Zeiten.DATUM"),
                            binds);
    while (z.next())
        rows.push_back({z.value(0).toLongLong(), z.value(1), z.value(2).toDouble(), z.value(3).toString(),
                        z.value(4).toString(), z.value(5).toString(), z.value(6).toString(), z.value(7).toDouble(),
                        z.value(8).toLongLong()});
    QSqlQuery p = ExecQuery(db,
                            QStringLiteral("SELECT Pausen.ID, Pausen.DATUM, Pausen.ANZAHL, Pausen.TEILLEIST, Kostenstellen.Kuerzel "
                                           "FROM Pausen LEFT JOIN Kostenstellen ON Pausen.NR = Kostenstellen.NR "
                                           "WHERE Pausen.ID_Zeiten IS NULL AND Pausen.DATUM >= :von AND Pausen.DATUM < :bis "
                                           "ORDER BY Pausen.DATUM"),
                            binds);
    while (p.next())
        rows.push_back({p.value(0).toLongLong(), p.value(1), p.value(2).toDouble(), p.value(3).toString(),
                        {}, p.value(4).toString(), {}, 0, 0});
    std::vector<TPlannerSpan> spans;
    spans.reserve(rows.size());
    for (const RawRow& row : rows) {
        const QDate day = row.datum.typeId() == QMetaType::QString ? QDate::fromString(row.datum.toString().left(10), Qt::ISODate)
                                                                    : row.datum.toDateTime().date();
        const int start = plainMinutes(row.datum);
        spans.push_back({int(kWeek.daysTo(day)), start, start + int(row.anzahl * 60)});
    }
    layout.SetItems(spans);
    return int(rows.size());
}

// False on a fault or, with a limit, a ratio calendar / raw above it.
bool measure(const QSqlDatabase& db, const char* engine, double limit)
{
    TPlannerLayout layout, plainLayout;
    for (TPlannerLayout* l : {&layout, &plainLayout}) {
        l->SetPositions(7);
        l->SetDisplayUnit(15);
    }
    int entries = 0, plain = 0;
    const BenchVerdict v =
        MeasureRatio({QStringLiteral("%1: week of %2 employees").arg(QLatin1String(engine)).arg(kEmployees), limit,
                      {QStringLiteral("calendar"), [&] { entries = calendarRoad(db, layout); }},
                      {QStringLiteral("raw queries and layout"), [&] { plain = rawQueries(db, plainLayout); }}});
    std::printf("%s: calendar %d entries, raw queries %d rows\n", engine, entries, plain);
    if (plain != entries || entries == 0) {
        std::printf("error: %d entries against %d raw rows\n", entries, plain);
        return false;
    }
    return v.pass;
}

}  // namespace

int main(int argc, char** argv)
{
    return RunOnTestEngines(argc, argv, kLimit, fillCalendar, measure);
}
