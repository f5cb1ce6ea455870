// The report functions of a user report: a SUM column without "#" over 20,000 projects and
// 1,000,000 time entries (one grouped read-only statement, values stored per record) against
// one GROUP BY read through QSqlQuery into a hash, looked up per project and printed per
// record as the program keeps each value with its text. On both engines: SQLite 0.99-1.02,
// PostgreSQL 1.05-1.10. The PostgreSQL ratio was 2.0-2.2 while the program read user
// statements through a cursor, which the server plans without parallel workers: the grouping
// ran on one core while the baseline's ran on three.
// A column with "#" (one bound statement per record) is reported beside, over 10 projects
// (the time entries have no index on the project, so each record reads them all). Exits
// non-zero when the ratio leaves its band or the sums differ.

#include "BenchEngines.h"
#include "BenchRatio.h"
#include "MemTable.h"
#include "ProgramInfo.h"
#include "ReportBenutzer.h"
#include "SchemaTables.h"
#include "SqlDialect.h"
#include "SqlExec.h"
#include "TableList.h"
#include "Transaction.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QHash>
#include <QLocale>
#include <QString>
#include <QSqlQuery>
#include <QStringList>

#include <cstdio>
#include <memory>
#include <vector>

namespace {

constexpr int kProjects = 20000;
constexpr int kEntries = 1000000;
constexpr int kHashProjects = 10;
// Measured 0.94 to 1.01 on SQLite and 0.86 to 1.18 on PostgreSQL: either side grown twice as
// slow falls out of the band.
constexpr double kLimit = 1.6;
constexpr double kFloor = 0.6;

void FillCalcFixture(const QSqlDatabase& db)
{
    const SqliteFillCache cache(db);
    const SqlDialect& dialect = SqlDialect::of(db);
    const bool pg = dialect.engine() == DbEngine::Postgres;
    // The indexes are made after the rows: built once over the filled tables they cost a
    // fraction of keeping them up row by row.
    QStringList indexes;
    for (const char* name : {"Projekte", "Zeiten"}) {
        const QStringList statements = dialect.createTableStatements(*FindTableDef(QString::fromLatin1(name)), false);
        ExecSql(db, statements.first());
        indexes += statements.mid(1);
    }
    // The numbers 0 to last: a plain series on PostgreSQL, a recursive one on SQLite.
    const auto numbers = [pg](const QString& insert, const QString& select, int last) {
        return (pg ? QStringLiteral("%1 %2 FROM generate_series(0, %3) AS n(i)")
                   : QStringLiteral("%1 WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < %3) %2 FROM n"))
            .arg(insert, select, QString::number(last));
    };
    Transaction transaction(db);
    ExecSql(db, numbers(QStringLiteral("INSERT INTO Projekte (PROJ_NR, PROJ_BESCH)"),
                        QStringLiteral("SELECT 'P' || i, 'B' || (i % 7)"), kProjects - 1));
    ExecSql(db, numbers(QStringLiteral("INSERT INTO Zeiten (NR, PROJ_NR, BEZEICH, ANZAHL)"),
                        QStringLiteral("SELECT 'M' || (i % 200), 'P' || (i % %1), 'B' || (i % 5), 1 + i % 8").arg(kProjects),
                        kEntries - 1));
    transaction.commit();
    if (pg)
        ExecSql(db, QStringLiteral("SET maintenance_work_mem = '256MB'"));
    for (const QString& sql : indexes)
        ExecSql(db, sql);
    if (pg) {
        ExecSql(db, QStringLiteral("RESET maintenance_work_mem"));
        ExecSql(db, QStringLiteral("ANALYZE"));
    }
}

std::shared_ptr<TMemTable> ProjectRows(const QSqlDatabase& db, int limit)
{
    auto rows = std::make_shared<TMemTable>();
    rows->LoadFromReadOnlyQuery(db, QStringLiteral("SELECT Projekte.PROJ_NR, Projekte.PROJ_BESCH FROM Projekte "
                                                   "ORDER BY Projekte.PROJ_NR LIMIT %1").arg(limit), {});
    return rows;
}

std::unique_ptr<TReportBenutzer> CalcReport(const QSqlDatabase& db, std::shared_ptr<TMemTable> rows, const QString& sqlFunc)
{
    auto rep = std::make_unique<TReportBenutzer>(db);
    rep->OnMessage = [](const QString& text) { std::printf("message: %s\n", qPrintable(text)); };
    TReportSpalte column;
    column.Name = QStringLiteral("Stunden");
    column.Field = QStringLiteral("Stunden");
    column.SqlFunc = sqlFunc;
    column.Width = 25;
    column.Mask = QStringLiteral("0.00");
    rep->AddSpalte(column);
    rep->SetQuery(std::move(rows), {}, {});
    rep->SetSpalten();
    return rep;
}

double ColumnSum(const TReportSpalte& column)
{
    double sum = 0;
    for (const auto& v : column.SqlSumValues)
        sum += v->Value;
    return sum;
}

bool RunCalcBench(const QSqlDatabase& db, const char* engine)
{
    QElapsedTimer fill;
    fill.start();
    FillCalcFixture(db);
    std::printf("%s fixture: %.0f ms\n", engine, fill.nsecsElapsed() / 1e6);
    auto report = CalcReport(db, ProjectRows(db, kProjects),
                             QStringLiteral("SUM(Zeiten.ANZAHL, Projekte.PROJ_NR, Zeiten.PROJ_NR)"));
    const TMemTable& rows = *report->Query1();
    std::vector<double> plain;
    std::vector<QString> plainTexts;
    const BenchVerdict v = MeasureRatio(WithFloor(
        {QStringLiteral("%1: report function without \"#\"").arg(QLatin1String(engine)), kLimit,
         {QStringLiteral("CalculateSQL"), [&] { report->CalculateSQL(); }},
         {QStringLiteral("GROUP BY into a hash"), [&] {
              QSqlQuery q(db);
              q.setForwardOnly(true);
              q.prepare(QStringLiteral("SELECT PROJ_NR, SUM(ANZAHL) FROM Zeiten GROUP BY PROJ_NR"));
              ExecQuery(q);
              QHash<QString, double> byProject;
              while (q.next())
                  byProject.insert(q.value(0).toString(), q.value(1).toDouble());
              // per record the value and its printed text, as the program stores them
              const QLocale german(QLocale::German);
              plain.assign(size_t(rows.RecordCount()), 0);
              plainTexts.assign(size_t(rows.RecordCount()), QString());
              for (int r = 0; r < rows.RecordCount(); ++r) {
                  plain[size_t(r)] = byProject.value(rows.Value(r, 0).toString());
                  plainTexts[size_t(r)] = german.toString(plain[size_t(r)], 'f', 2);
              }
          }}}, kFloor));
    double plainSum = 0;
    for (double p : plain)
        plainSum += p;
    const double calcSum = ColumnSum(*report->Spalten().At(0));
    std::printf("%s: %d records, sums %.1f and %.1f\n", engine, rows.RecordCount(), calcSum, plainSum);
    if (calcSum != plainSum || report->Spalten().At(0)->SqlSumValues.size() != size_t(kProjects)) {
        std::printf("%s: sums differ\n", engine);
        return false;
    }
    // Beside: the record's own value in the condition, one bound statement per record.
    auto hashed = CalcReport(db, ProjectRows(db, kHashProjects),
                             QStringLiteral("SUM(Zeiten.ANZAHL, Projekte.PROJ_NR, Zeiten.PROJ_NR, Zeiten.BEZEICH <> #PROJ_BESCH#)"));
    QElapsedTimer timer;
    timer.start();
    hashed->CalculateSQL();
    const double ms = timer.nsecsElapsed() / 1e6;
    std::printf("%s: column with \"#\" over %d projects: %.0f ms, %.2f ms per record (no verdict)\n", engine, kHashProjects,
                ms, ms / kHashProjects);
    return v.pass;
}

}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    SetProgramVariantFlags(EditionPellix);
    BuildTableList();
    try {
        return BenchOnEngines(QStringLiteral("calculatesql"), RunCalcBench);
    } catch (const std::exception& e) {
        std::printf("error: %s\n", e.what());
        return 2;
    }
}
