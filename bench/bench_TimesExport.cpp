// The times export of 200,000 time entries (40 employees over 5 years; the full-size fixture
// of 1,000,000 only makes the fill slower, the ratio is the same) against a forward-only query
// writing the same fields with QTextStream, on both engines: at most half again the plain
// writer. Alternating rounds, best of each. Exits non-zero when a ratio exceeds the limit.

#include "BenchEngines.h"
#include "SchemaTables.h"
#include "TimesExport.h"

#include <QApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QTextStream>

#include <algorithm>

namespace {

constexpr double kLimit = 1.5;
constexpr int kEmployees = 40;
constexpr int kPerEmployee = 5000;
constexpr int kRounds = 3;

void FillTimes(const QSqlDatabase& db)
{
    const SqlDialect& d = SqlDialect::of(db);
    for (const char* name : {"Kostenstellen", "Zeiten"})
        for (const QString& sql : d.createTableStatements(*FindTableDef(QString::fromLatin1(name)), false))
            ExecSql(db, sql);
    SqliteFillCache cache(db);
    QVariantList staff;
    for (int e = 0; e < kEmployees; ++e)
        staff << QStringLiteral("%1").arg(e, 4, 10, QLatin1Char('0')) << QStringLiteral("M%1").arg(e);
    BenchInsertBatched(db, QStringLiteral("INSERT INTO Kostenstellen (NR, Kuerzel) VALUES "), 2, staff, 50);
    QVariantList rows;
    rows.reserve(kEmployees * kPerEmployee * 6);
    const QDateTime start(QDate(2020, 1, 1), QTime(8, 0));
    for (int e = 0; e < kEmployees; ++e)
        for (int i = 0; i < kPerEmployee; ++i)
            rows << QStringLiteral("%1").arg(e, 4, 10, QLatin1Char('0')) << QStringLiteral("P%1").arg(i % 300)
                 << start.addSecs(qint64(i) * 31500) << QStringLiteral("Tätigkeit %1 \"x\"").arg(i % 50) << (i % 16) * 0.5
                 << QStringLiteral("Bemerkung");
    BenchInsertBatched(db, QStringLiteral("INSERT INTO Zeiten (NR, PROJ_NR, Datum, BEZEICH, ANZAHL, Bemerk) VALUES "), 6,
                       rows, 16);
}

qint64 Plain(const QSqlDatabase& db, const QString& file)
{
    QSqlQuery q = ExecQuery(db, TTimesExport::BuildQuery({QDate(), QDate(), false, QString()}).Sql);
    QFile f(file);
    f.open(QIODevice::WriteOnly);
    QTextStream out(&f);
    qint64 n = 0;
    while (q.next()) {
        for (int i = 0; i < 9; ++i) {
            if (i)
                out << '\t';
            out << q.value(i).toString();
        }
        out << "\r\n";
        ++n;
    }
    return n;
}

}  // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    return BenchOnEngines(QStringLiteral("times"), kLimit, [](const QSqlDatabase& db, const char* engine) -> double {
        FillTimes(db);
        QTemporaryDir dir;
        const QString ours = dir.filePath(QStringLiteral("ours.txt"));
        const QString plain = dir.filePath(QStringLiteral("plain.txt"));
        qint64 bestOurs = -1, bestPlain = -1, nOurs = 0, nPlain = 0;
        for (int round = 0; round < kRounds; ++round) {
            QElapsedTimer t;
            t.start();
            nOurs = TTimesExport::Write(db, {QDate(), QDate(), false, QString()}, ours);
            const qint64 a = t.nsecsElapsed();
            t.restart();
            nPlain = Plain(db, plain);
            const qint64 b = t.nsecsElapsed();
            bestOurs = bestOurs < 0 ? a : std::min(bestOurs, a);
            bestPlain = bestPlain < 0 ? b : std::min(bestPlain, b);
        }
        if (nOurs != nPlain || nOurs != qint64(kEmployees) * kPerEmployee)
            return -1;
        const double ratio = double(bestOurs) / double(bestPlain);
        std::printf("%s: %lld entries, times export %.0f ms, plain QTextStream %.0f ms, ratio %.2f (limit %.1f)\n", engine,
                    nOurs, bestOurs / 1e6, bestPlain / 1e6, ratio, kLimit);
        return ratio;
    });
}
