// The statement of a user-defined report (projects, their time entries and the entries'
// partial services, sorted by project) built by the report SQL builder and read through the
// read-only path into vectors, against the same columns with the partial services joined on
// their unique key by a plain query read through QSqlQuery. 100,000 time entries (200
// employees over 5 years, 2,000 projects with 5 partial services each: a tenth of a large
// office, in the same proportions, so the fill stays short in CI). On both engines. Exits
// non-zero when a ratio leaves its band or the rows differ.

#include "BenchEngines.h"
#include "BenchRatio.h"
#include "ProgramInfo.h"
#include "ReportSQLWork.h"
#include "SchemaTables.h"
#include "Sprache.h"
#include "TableList.h"
#include "TableWorks.h"
#include "Transaction.h"

#include <QElapsedTimer>
#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <cstdio>
#include <vector>

namespace {

constexpr int kEmployees = 200;
constexpr int kYears = 5;
constexpr int kEntriesPerYear = 100;
constexpr int kProjects = 2000;
constexpr int kServices = 5;
// Measured about 1.0 on SQLite and 0.9 on PostgreSQL: either side grown twice as slow falls out
// of the band.
constexpr double kLimit = 1.6;
constexpr double kFloor = 0.6;

struct ReportRows {
    std::vector<QString> prjNr;
    std::vector<double> anzahl;
    std::vector<QString> datum;
};

void FillReportFixture(const QSqlDatabase& db)
{
    const SqliteFillCache cache(db);
    const SqlDialect& dialect = SqlDialect::of(db);
    for (const char* name : {"Projekte", "Zeiten", "Teilleistungen"})
        for (const QString& sql : dialect.createTableStatements(*FindTableDef(QString::fromLatin1(name)), false))
            ExecSql(db, sql);
    Transaction transaction(db);
    QVariantList values;
    for (int p = 0; p < kProjects; ++p)
        values << QStringLiteral("P%1").arg(p, 5, 10, QLatin1Char('0'));
    BenchInsertBatched(db, QStringLiteral("INSERT INTO Projekte (PROJ_NR) VALUES "), 1, values, 100);
    values.clear();
    for (int p = 0; p < kProjects; ++p)
        for (int s = 0; s < kServices; ++s)
            values << QStringLiteral("P%1").arg(p, 5, 10, QLatin1Char('0')) << QStringLiteral("T%1").arg(s);
    BenchInsertBatched(db, QStringLiteral("INSERT INTO Teilleistungen (PROJ_NR, KUERZEL) VALUES "), 2, values, 50);
    values.clear();
    int n = 0;
    for (int e = 0; e < kEmployees; ++e)
        for (int y = 0; y < kYears; ++y)
            for (int i = 0; i < kEntriesPerYear; ++i, ++n) {
                const QDate day = QDate(2020 + y, 1, 1).addDays(i * 3);
                values << QString::number(1000 + e) << QStringLiteral("P%1").arg(n % kProjects, 5, 10, QLatin1Char('0'))
                       << SqlDialect::dateTimeText(day.startOfDay()) << double(1 + n % 8)
                       << QStringLiteral("T%1").arg(n % (kServices + 1));  // one code in six has no partial service
            }
    BenchInsertBatched(db, QStringLiteral("INSERT INTO Zeiten (NR, PROJ_NR, DATUM, ANZAHL, TEILLEIST) VALUES "), 5,
                       values, 20);
    transaction.commit();
    if (dialect.engine() == DbEngine::Postgres)
        ExecSql(db, QStringLiteral("ANALYZE"));
}

// "short name.display name" of a catalogue field, as the designer shows it
QString ShownName(const char* kuerzel, const char* table, const char* field)
{
    QString paramTable;
    return QLatin1String(kuerzel) + QLatin1Char('.')
        + TTableWork().GetFieldDisplayName(QLatin1String(table), QLatin1String(field), paramTable);
}

ReportRows ByBuilder(const QSqlDatabase& db)
{
    TReportSQL report(SqlDialect::of(db));
    report.AddTable(QStringLiteral("Projekte"), {}, {}, {});
    report.AddTable(QStringLiteral("Zeiten"), QStringLiteral("Projekte"), QStringLiteral("PROJ_NR"), QStringLiteral("PROJ_NR"));
    report.AddTable(QStringLiteral("Teilleistungen"), QStringLiteral("Zeiten"), QStringLiteral("TEILLEIST"),
                    QStringLiteral("KUERZEL"));
    report.AddSelectField(ShownName("Prj", "Projekte", "PROJ_NR"), {}, gfNone);
    report.AddSelectField(ShownName("Zeit", "Zeiten", "DATUM"), {}, gfNone);
    report.AddSelectField(ShownName("Zeit", "Zeiten", "ANZAHL"), {}, gfNone);
    report.AddSortField(ShownName("Prj", "Projekte", "PROJ_NR"), false);
    report.CreateSQL({}, {}, {}, {}, {}, {}, -1, true);
    if (!report.MissingFields().isEmpty())
        throw VarodanError(QStringLiteral("unresolved: ") + report.MissingFields().join(u", "));
    ReadOnlyResult result = report.Open(db);
    ReportRows rows;
    const int prj = result.columnIndex(QStringLiteral("proj_nr"));
    const int datum = result.columnIndex(QStringLiteral("datum"));
    const int anzahl = result.columnIndex(QStringLiteral("anzahl"));
    for (const QVariantList& r : result.rows) {
        rows.prjNr.push_back(r.at(prj).toString());
        rows.datum.push_back(r.at(datum).toString());
        rows.anzahl.push_back(r.at(anzahl).toDouble());
    }
    return rows;
}

ReportRows ByPlainQuery(const QSqlDatabase& db)
{
    QSqlQuery q(db);
    q.setForwardOnly(true);
    q.prepare(QStringLiteral("SELECT p.PROJ_NR, z.DATUM, z.ANZAHL FROM Projekte p LEFT JOIN Zeiten z ON p.PROJ_NR = "
                             "z.PROJ_NR LEFT JOIN Teilleistungen t ON t.PROJ_NR = z.PROJ_NR AND t.KUERZEL = z.TEILLEIST "
                             "ORDER BY p.PROJ_NR"));
    ExecQuery(q);
    ReportRows rows;
    while (q.next()) {
        rows.prjNr.push_back(q.value(0).toString());
        rows.datum.push_back(q.value(1).toString());
        rows.anzahl.push_back(q.value(2).toDouble());
    }
    return rows;
}

double Sum(const std::vector<double>& values)
{
    double sum = 0;
    for (double v : values)
        sum += v;
    return sum;
}

// False when the ratio builder / plain is outside its band or the rows differ.
bool RunReportBench(const QSqlDatabase& db, const char* engine)
{
    QElapsedTimer fill;
    fill.start();
    FillReportFixture(db);
    std::printf("%s fixture: %.0f ms\n", engine, fill.nsecsElapsed() / 1e6);
    ReportRows builder, plain;
    const BenchVerdict v = MeasureRatio(WithFloor({QStringLiteral("%1: report statement").arg(QLatin1String(engine)), kLimit,
                                         {QStringLiteral("builder"), [&] { builder = ByBuilder(db); }},
                                         {QStringLiteral("plain"), [&] { plain = ByPlainQuery(db); }}}, kFloor));
    const double builderSum = Sum(builder.anzahl), plainSum = Sum(plain.anzahl);
    std::printf("%s: builder %zu rows, sum %.1f; plain %zu rows, sum %.1f\n", engine, builder.prjNr.size(), builderSum,
                plain.prjNr.size(), plainSum);
    if (builder.prjNr.size() != plain.prjNr.size() || builderSum != plainSum) {
        std::printf("%s: rows differ\n", engine);
        return false;
    }
    return v.pass;
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    QFile texts(dir.filePath(QStringLiteral("strings_bench.txt")));
    if (!texts.open(QIODevice::WriteOnly))
        return 2;
    texts.write("[FIELDS]\n@Projekte\tPrj\n@Zeiten\tZeit\n@Teilleistungen\tTl\n");
    texts.close();
    auto strings = std::make_unique<TSprachStringsTxt>();
    strings->LoadFromFile(texts.fileName());
    SetSprachStrings(std::move(strings));
    SetProgramVariantFlags(EditionPellix);
    BuildTableList();
    try {
        return BenchOnEngines(QStringLiteral("reportsql"), RunReportBench);
    } catch (const std::exception& e) {
        std::printf("error: %s\n", e.what());
        return 2;
    }
}
