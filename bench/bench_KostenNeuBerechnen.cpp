// KostenNeuBerechnen over 500,000 time entries of 200 employees with three rate rows each
// (one undated, two dated), against a plain "UPDATE Zeiten SET KOSTEN = ANZAHL * 2" (then * 3)
// of the same rows. On SQLite the recomputation's ratio must stay within its band. Exits
// non-zero outside it or when a cost is wrong.

#include "BenchEngines.h"
#include "BenchRatio.h"
#include "ConnectionFactory.h"
#include "DBPostWork.h"
#include "SchemaTables.h"
#include "SqlDialect.h"
#include "SqlExec.h"

#include <QCoreApplication>
#include <QDate>
#include <QRandomGenerator>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <cstdio>

namespace {

constexpr int kEmployees = 200;
constexpr int kRows = 500000;
// Measured about 1.3; one run swings by up to twice between runs, so the verdict takes the
// median of five rounds. Either side grown twice as slow falls out of the band.
constexpr double kLimit = 1.9;
constexpr double kFloor = 0.85;

QString employee(int i) { return QStringLiteral("M%1").arg(i, 3, 10, QLatin1Char('0')); }

void fill(const QSqlDatabase& db)
{
    const SqlDialect& dialect = SqlDialect::of(db);
    for (const char* table : {"StdSatzHistory", "Zeiten"})
        for (const QString& sql : dialect.createTableStatements(*FindTableDef(QString::fromLatin1(table)), false))
            ExecSql(db, sql);
    QSqlDatabase writer = db;
    writer.transaction();
    QVariantList rates;
    for (int m = 0; m < kEmployees; ++m) {
        rates << employee(m) << QVariant(QMetaType(QMetaType::QString)) << 10.0;
        rates << employee(m) << QStringLiteral("2022-01-01 00:00:00") << 20.0;
        rates << employee(m) << QStringLiteral("2023-07-01 00:00:00") << 30.0;
    }
    BenchInsertBatched(db, QStringLiteral("INSERT INTO StdSatzHistory (NR, AbDatum, KOST_EIN) VALUES "), 3, rates, 400);
    QRandomGenerator random(4711);
    const QDate start(2021, 1, 1);
    QVariantList rows;
    for (int i = 0; i < kRows; ++i)
        rows << employee(int(random.bounded(kEmployees)))
             << start.addDays(random.bounded(4 * 365)).toString(u"yyyy-MM-dd 00:00:00") << 1.5;
    BenchInsertBatched(db, QStringLiteral("INSERT INTO Zeiten (NR, DATUM, ANZAHL) VALUES "), 3, rows, 400);
    writer.commit();
    UsersStatistics(db);
}

// Every entry's cost follows its date's rate.
bool costsRight(const QSqlDatabase& db)
{
    QSqlQuery q = ExecQuery(db, QStringLiteral(
        "SELECT COUNT(*) FROM Zeiten WHERE KOSTEN IS NULL OR KOSTEN <> ANZAHL * CASE "
        "WHEN DATUM >= '2023-07-01 00:00:00' THEN 30 WHEN DATUM >= '2022-01-01 00:00:00' THEN 20 ELSE 10 END"));
    return q.next() && q.value(0).toInt() == 0;
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    try {
        QTemporaryDir dir;
        ConnectionParams sqlite;
        sqlite.file = dir.filePath(QStringLiteral("bench.db"));
        sqlite.create = true;
        int status = 0;
        {
            const QSqlDatabase db = OpenConnection(sqlite, QStringLiteral("bench-sqlite"));
            {
                const SqliteFillCache cache(db);
                fill(db);
            }
            // Each plain run writes other values than the run before: SQLite leaves a row whose
            // new record equals the old one unwritten, which would make the plain update measure
            // nothing.
            int factor = 2;
            QString plainSql;
            BenchRatio spec{QStringLiteral("SQLite: %1 rows").arg(kRows), kLimit,
                            {QStringLiteral("KostenNeuBerechnen"), [&] { KostenNeuBerechnen(db, QString(), QDate()); }},
                            {QStringLiteral("plain update"), [&] { ExecSql(db, plainSql); },
                             [&] { plainSql = QStringLiteral("UPDATE Zeiten SET KOSTEN = ANZAHL * %1").arg(factor++); }}};
            // a run takes about a second; the median of five rounds of one run each side
            spec.minRounds = 5;
            spec.maxRounds = 5;
            spec.median = true;
            spec.floor = kFloor;
            const BenchVerdict v = MeasureRatio(spec);
            // The last run may have been the plain update.
            KostenNeuBerechnen(db, QString(), QDate());
            const bool right = costsRight(db);
            if (!right)
                std::printf("SQLite: costs wrong\n");
            status = right && v.pass ? 0 : 1;
        }
        CloseConnection(QStringLiteral("bench-sqlite"));
        return status;
    } catch (const std::exception& e) {
        std::printf("error: %s\n", e.what());
        return 2;
    }
}
