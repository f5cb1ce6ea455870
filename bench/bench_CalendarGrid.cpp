// The calendar's page "Tabelle" over a year of all staff (200 employees, about 160,000 work
// entries): the page's query with its filters' road, loaded into the page's record set with the
// time of day and the end, against the same statement read through the same read-only road into
// plain vectors: each row's values kept as the road gives them and its time of day and end
// formatted from the start's digits, the rows kept until the next run as the page keeps its
// record set (a baseline that freed its rows at once measured 0.57 to 0.75: freeing 160,000
// rows at the end of each run cost it more than the page). A fair baseline is that plain read:
// the page may add its record set's bookkeeping, not a date made per row (making every
// SQLite date text a local date-time, a time-zone lookup each, measured 1.8 to 2.4). The page
// measures 1.05 to 1.5 times it on SQLite (medians; 1.8 once on a very busy machine; about
// 1.25 on PostgreSQL, printed). SQLite's band, 0.8 to 2, holds either side grown twice as slow
// out: planted, the page measured 2.3 to 3.9, the baseline 0.66 to 0.74. Exits non-zero
// outside the band or when the rows differ in number.

#include "BenchRatio.h"
#include "BenchTestEngines.h"
#include "BulkStatement.h"
#include "KalenderTabelleRules.h"
#include "MemTable.h"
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
#include <stdexcept>
#include <vector>

namespace {

constexpr double kLimit = 2.0;
constexpr double kFloor = kFairFloor;
constexpr int kEmployees = 200;
constexpr int kYear = 2024;
// three or four entries on most working days: a year of the whole staff comes to about
// 170,000 rows
constexpr int kPerDay = 4;

void fillGrid(const QSqlDatabase& db)
{
    const SqlDialect& dialect = SqlDialect::of(db);
    for (const char* name : {"Zeiten", "Kostenstellen"})
        for (const QString& s : dialect.createTableStatements(*FindTableDef(QString::fromLatin1(name)), false))
            ExecSql(db, s);
    // In one transaction: the staff in bulk (COPY on PostgreSQL).
    Transaction transaction(db);
    auto kst = PrepareBulkStatement(db, QStringLiteral("INSERT INTO Kostenstellen (NR, Kuerzel, GRUPPE) VALUES (?, ?, 'G')"));
    for (int m = 0; m < kEmployees; ++m) {
        kst->bind(0, QStringLiteral("M%1").arg(m));
        kst->bind(1, QStringLiteral("K%1").arg(m));
        kst->exec();
    }
    kst->finish();
    // The entries made by the engine in one statement: day k of the year, employee m, entry e at
    // 7, 10, 13 or 16 o'clock for two and a half hours. The year begins on a Monday, so days k
    // with k mod 7 of 5 and 6 are the weekend. Written day by day as the program would.
    if (QDate(kYear, 1, 1).dayOfWeek() != Qt::Monday)
        throw std::logic_error("the fixture's year must begin on a Monday");
    const auto mod = [](const QString& a, int b) { return QStringLiteral("((%1) - (%1) / %2 * %2)").arg(a).arg(b); };
    const QString day = QStringLiteral("k + e / 8.0");  // 3 hours are an eighth of a day
    ExecSql(db, QStringLiteral("INSERT INTO Zeiten (NR, PROJ_NR, DATUM, ENDDAT, ANZAHL, KOSTEN, GRUPPE, TEILLEIST, BEZEICH, "
                               "Bemerk, BesLeist) WITH RECURSIVE d(k) AS (SELECT 0 UNION ALL SELECT k + 1 FROM d WHERE k < %1), "
                               "emp(m) AS (SELECT 0 UNION ALL SELECT m + 1 FROM emp WHERE m < %2), "
                               "ent(e) AS (SELECT 0 UNION ALL SELECT e + 1 FROM ent WHERE e < %3) "
                               "SELECT 'M' || m, 'P' || %4, %5, %6, 2.5, 150.0, 'G', 'LP1', 'Planung', "
                               "CASE WHEN e = 1 THEN 'Abstimmung mit dem Bauherrn' END, %7 FROM d, emp, ent "
                               "WHERE %8 < 5 AND %9 <> 0 AND (e <> 3 OR %10 = 0) ORDER BY k, m, e")
                    .arg(QDate(kYear, 1, 1).daysTo(QDate(kYear + 1, 1, 1)) - 1)
                    .arg(kEmployees - 1)
                    .arg(kPerDay - 1)
                    .arg(mod(QStringLiteral("m + ") +
                                 dialect.datePart(QStringLiteral("DAY"), dialect.addDays(dialect.literal(QDate(kYear, 1, 1).startOfDay()),
                                                                                         QStringLiteral("k"))),
                             50))
                    .arg(dialect.addDays(dialect.literal(QDateTime(QDate(kYear, 1, 1), QTime(7, 0))), day),
                         dialect.addDays(dialect.literal(QDateTime(QDate(kYear, 1, 1), QTime(9, 30))), day),
                         dialect.literal(false), mod(QStringLiteral("k"), 7), mod(QStringLiteral("k + 1 + m + e"), 23),
                         mod(QStringLiteral("k + 1 + m"), 4)));
    transaction.commit();
}

// The page's statement through the same read-only road, each row kept as the road gives it,
// as the page's record set keeps it: typing every value anew into a struct of its own costs
// more than the page does, and such a baseline could not catch the page growing slower.
class GridRawSink final : public ReadOnlyRowSink {
public:
    struct Row {
        std::vector<QVariant> values;
        QString zeit, ende;  // the time of day and the end as the grid shows them
    };
    std::vector<Row> rows;
    void columns(const QStringList& names, const QList<QMetaType>&) override
    {
        for (int i = 0; i < names.size(); ++i) {  // PostgreSQL names them in lower case
            if (names.at(i).compare(QLatin1String("DATUM"), Qt::CaseInsensitive) == 0)
                datum = i;
            if (names.at(i).compare(QLatin1String("ANZAHL"), Qt::CaseInsensitive) == 0)
                anzahl = i;
        }
    }
    // the values taken out of the road's list, which it fills again for the next row; the
    // start's hour and minute read from the date as the engine gives it (SQLite's text by its
    // digits)
    void row(QVariantList& v) override
    {
        Row& r = rows.emplace_back();
        r.values.reserve(size_t(v.size()));
        for (QVariant& value : v)
            r.values.push_back(std::move(value));
        const QVariant& d = r.values[size_t(datum)];
        double start = 0;
        if (d.typeId() == QMetaType::QString) {
            const QString text = d.toString();
            start = text.mid(11, 2).toInt() + text.mid(14, 2).toInt() / 60.0;
        } else {
            const QTime t = d.toDateTime().time();
            start = t.hour() + t.minute() / 60.0;
        }
        r.zeit = TabelleTimeText(start);
        r.ende = TabelleTimeText(start + r.values[size_t(anzahl)].toDouble());
    }

private:
    int datum = -1, anzahl = -1;
};

// The sink keeps its rows until the next run, as the page keeps its record set until the next
// load: both free the last rows within the timed run.
int rawGrid(const QSqlDatabase& db, const TKalenderFilter& sql, GridRawSink& sink)
{
    sink.rows.clear();
    ExecReadOnlyQuery(db, sql.sql, sql.binds, sink);
    return int(sink.rows.size());
}

// False on a fault or, with a limit, a ratio page / raw above it.
bool measure(const QSqlDatabase& db, const char* engine, double limit)
{
    TTabelleSqlParts parts;
    parts.kuerzel = KuerzelCondition(false, {}, QStringLiteral("*"));
    const TKalenderFilter sql = TabelleSql(parts, SqlDialect::of(db));
    TMemTable mem;
    AddTabelleFields(mem, false, false);
    int shown = 0, plain = 0;
    GridRawSink sink;
    BenchRatio ratio{QStringLiteral("%1: page Tabelle over a year of %2 employees").arg(QLatin1String(engine)).arg(kEmployees), limit,
                     {QStringLiteral("page"), [&] { shown = LoadTabelle(db, parts, mem); }},
                     {QStringLiteral("raw query"), [&] { plain = rawGrid(db, sql, sink); }}};
    // runs of about a second: five rounds or more, their median
    ratio.minRounds = 5;
    ratio.maxRounds = 7;
    ratio.median = true;
    if (!std::isinf(limit))
        ratio.floor = kFloor;
    const BenchVerdict v = MeasureRatio(ratio);
    std::printf("%s: page %d rows, raw query %d rows\n", engine, shown, plain);
    if (plain != shown || shown < 150000) {
        std::printf("error: %d page rows against %d raw rows\n", shown, plain);
        return false;
    }
    return v.pass;
}

}  // namespace

int main(int argc, char** argv)
{
    return RunOnTestEngines(argc, argv, kLimit, fillGrid, measure);
}
