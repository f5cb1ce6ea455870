// The times export of 200,000 time entries (40 employees over 5 years; the full-size fixture
// of 1,000,000 only makes the fill slower, the ratio is the same) against a forward-only query
// writing the same fields with QTextStream, on both engines: at most half again the plain
// writer. Exits non-zero when a ratio exceeds the limit or the rows differ in number.

#include "BenchEngines.h"
#include "BenchRatio.h"
#include "BulkStatement.h"
#include "SchemaTables.h"
#include "TimesExport.h"
#include "Transaction.h"

#include <QApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QTextStream>

#include <cstdio>

namespace {

constexpr double kLimit = 1.5;
constexpr int kEmployees = 40;
constexpr int kPerEmployee = 5000;

void FillTimes(const QSqlDatabase& db)
{
    const SqlDialect& d = SqlDialect::of(db);
    for (const char* name : {"Kostenstellen", "Zeiten"})
        for (const QString& sql : d.createTableStatements(*FindTableDef(QString::fromLatin1(name)), false))
            ExecSql(db, sql);
    SqliteFillCache cache(db);
    Transaction transaction(db);
    QVariantList staff;
    for (int e = 0; e < kEmployees; ++e)
        staff << QStringLiteral("%1").arg(e, 4, 10, QLatin1Char('0')) << QStringLiteral("M%1").arg(e);
    BenchInsertBatched(db, QStringLiteral("INSERT INTO Kostenstellen (NR, Kuerzel) VALUES "), 2, staff, 50);
    // The entries through the bulk write path (a prepared statement stepped row by row on
    // SQLite, COPY on PostgreSQL), in the one transaction.
    auto zeit = PrepareBulkStatement(db, QStringLiteral("INSERT INTO Zeiten (NR, PROJ_NR, Datum, BEZEICH, ANZAHL, Bemerk) "
                                                        "VALUES (?, ?, ?, ?, ?, ?)"));
    const QDateTime start(QDate(2020, 1, 1), QTime(8, 0));
    for (int e = 0; e < kEmployees; ++e)
        for (int i = 0; i < kPerEmployee; ++i) {
            zeit->bind(0, QStringLiteral("%1").arg(e, 4, 10, QLatin1Char('0')));
            zeit->bind(1, QStringLiteral("P%1").arg(i % 300));
            zeit->bind(2, start.addSecs(qint64(i) * 31500));
            zeit->bind(3, QStringLiteral("Tätigkeit %1 \"x\"").arg(i % 50));
            zeit->bind(4, (i % 16) * 0.5);
            zeit->bind(5, QStringLiteral("Bemerkung"));
            zeit->exec();
        }
    zeit->finish();
    transaction.commit();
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
    try {
        return BenchOnEngines(QStringLiteral("times"), [](const QSqlDatabase& db, const char* engine) {
            QElapsedTimer fill;
            fill.start();
            FillTimes(db);
            std::printf("%s fixture: %lld ms\n", engine, fill.elapsed());
            QTemporaryDir dir;
            const QString ours = dir.filePath(QStringLiteral("ours.txt"));
            const QString plain = dir.filePath(QStringLiteral("plain.txt"));
            qint64 nOurs = 0, nPlain = 0;
            BenchRatio spec{QStringLiteral("%1: times export").arg(QLatin1String(engine)), kLimit,
                            {QStringLiteral("times export"),
                             [&] { nOurs = TTimesExport::Write(db, {QDate(), QDate(), false, QString()}, ours); }},
                            {QStringLiteral("plain QTextStream"), [&] { nPlain = Plain(db, plain); }}};
            spec.minRounds = 1;  // a run takes a good part of a second
            spec.maxRounds = 3;
            const BenchVerdict v = MeasureRatio(spec);
            std::printf("%s: times export %lld entries, plain %lld\n", engine, nOurs, nPlain);
            if (nOurs != nPlain || nOurs != qint64(kEmployees) * kPerEmployee) {
                std::printf("%s: entries differ\n", engine);
                return false;
            }
            return v.pass;
        });
    } catch (const std::exception& e) {
        std::printf("error: %s\n", e.what());
        return 2;
    }
}
