// One text parameter of the time entries' values retyped to a number on 100,000 rows (200
// employees, two years of entries) through the parameter definitions' OK, against the raw
// statements that reshape the same table in one transaction: a number column filled from the
// converted texts, then the table rebuilt in its new layout. Both engines, each within 0.8 to
// 1.5 times the raw statements. Exits non-zero outside that band or when the results differ.
//
// A fair baseline does the conversion's work the plainest way: the same rows read, each text
// turned into a number by the program's own reading of a number (a decimal comma, thousands
// points), the same bulk write, update and rebuild; only the program's bookkeeping (column
// names, the stored definitions) is its own.
//
// A run lasts a few tenths of a second: one run of 500,000 rows in one or two rounds swung
// from 0.4 to 2.4 on a busy machine. Seven rounds, each side's run taking turns with the
// other's, and the median of the rounds' ratios hold still.
#include "AllParams.h"
#include "BenchEngines.h"
#include "BenchRatio.h"
#include "BulkStatement.h"
#include "EDBUtils.h"
#include "ParamDefWork.h"
#include "ProjektParam.h"
#include "SchemaTables.h"
#include "SqlDialect.h"
#include "SqlExec.h"
#include "TableRebuild.h"
#include "TextFunctions.h"
#include "TestDatabase.h"
#include "Transaction.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSqlQuery>

#include <cstdio>
#include <memory>

namespace {

constexpr int kEmployees = 200;
constexpr int kDays = 500;  // two years of working days
constexpr double kLimit = 1.5;

// The value table as the definitions make it, refilled from the copy before every run.
void resetValueTable(const QSqlDatabase& db, const TProjektParamList& list)
{
    if (TableExists(db, QStringLiteral("ZeitParam")))
        ExecSql(db, QStringLiteral("DROP TABLE ZeitParam"));
    Transaction t(db);
    for (const QString& sql : list.CreateSQL(&SqlDialect::of(db)))
        ExecSql(db, sql);
    ExecSql(db, QStringLiteral("INSERT INTO ZeitParam (ID, ID_Zeiten, Menge, Notiz) "
                               "SELECT ID, ID_Zeiten, Menge, Notiz FROM ZeitParamVorlage"));
    list.SaveParamDef();
    t.commit();
}

void fillTemplate(const QSqlDatabase& db, int rows)
{
    const SqliteFillCache cache(db);
    for (const QString& sql : SqlDialect::of(db).createTableStatements(*FindTableDef(QStringLiteral("ZeitParamDef")), false))
        ExecSql(db, sql);
    const SqlDialect& d = SqlDialect::of(db);
    ExecSql(db, QStringLiteral("CREATE TABLE ZeitParamVorlage (%1, %2, %3, %4)")
                    .arg(d.columnDefinition(QStringLiteral("ID"), ColumnType::BigInt, 0, false),
                         d.columnDefinition(QStringLiteral("ID_Zeiten"), ColumnType::BigInt, 0, false),
                         d.columnDefinition(QStringLiteral("Menge"), ColumnType::Varchar, 20, false),
                         d.columnDefinition(QStringLiteral("Notiz"), ColumnType::Varchar, 40, false)));
    Transaction t(db);
    QVariantList values;
    values.reserve(rows * 4);
    for (int i = 1; i <= rows; ++i)
        values << i << i << QStringLiteral("%1,%2").arg(i % 12).arg(i % 4 * 25) << QStringLiteral("Eintrag %1").arg(i % 97);
    BenchInsertBatched(db, QStringLiteral("INSERT INTO ZeitParamVorlage (ID, ID_Zeiten, Menge, Notiz) VALUES "), 4,
                       values, 25);
    t.commit();
}

// The plain form: a number column filled from the converted values in one bulk write and one
// UPDATE, then the table in its new layout.
void rawReshape(const QSqlDatabase& db)
{
    const SqlDialect& d = SqlDialect::of(db);
    Transaction t(db);
    ExecSql(db, QStringLiteral("ALTER TABLE ZeitParam ADD COLUMN %1").arg(d.columnDefinition(QStringLiteral("MengeZahl"), ColumnType::Float, 0, false)));
    QSqlQuery rows = ExecQuery(db, QStringLiteral("SELECT ID, Menge FROM ZeitParam WHERE Menge IS NOT NULL"));
    QList<QPair<qint64, double>> converted;
    while (rows.next())
        converted.append({rows.value(0).toLongLong(), StrToFloatSafe(rows.value(1).toString())});
    rows.finish();
    ExecSql(db, QStringLiteral("CREATE TEMPORARY TABLE RawConvert (ID BIGINT PRIMARY KEY, %1)")
                    .arg(d.columnDefinition(QStringLiteral("V"), ColumnType::Float, 0, false)));
    {
        const std::unique_ptr<BulkStatement> insert = PrepareBulkStatement(db, QStringLiteral("INSERT INTO RawConvert (ID, V) VALUES (?, ?)"));
        for (const auto& [id, value] : converted) {
            insert->bind(0, id);
            insert->bind(1, value);
            insert->exec();
        }
        insert->finish();
    }
    ExecSql(db, QStringLiteral("UPDATE ZeitParam SET MengeZahl = c.V FROM %1 AS c WHERE ZeitParam.ID = c.ID")
                    .arg(d.temporaryTable(QStringLiteral("RawConvert"))));
    ExecSql(db, QStringLiteral("DROP TABLE ") + d.temporaryTable(QStringLiteral("RawConvert")));
    ReshapeTable(db, QStringLiteral("ZeitParam"),
                 {{QStringLiteral("ID"), ColumnType::Identity, 0, QStringLiteral("ID")},
                  {QStringLiteral("ID_Zeiten"), ColumnType::BigInt, 0, QStringLiteral("ID_Zeiten")},
                  {QStringLiteral("Menge"), ColumnType::Float, 0, QStringLiteral("MengeZahl")},
                  {QStringLiteral("Notiz"), ColumnType::Varchar, 40, QStringLiteral("Notiz")}});
    t.commit();
}

double sumOfNumbers(const QSqlDatabase& db)
{
    QSqlQuery q = ExecQuery(db, QStringLiteral("SELECT SUM(Menge) FROM ZeitParam"));
    return q.next() ? q.value(0).toDouble() : -1;
}

bool runEngine(const QString& engine, int rows)
{
    TestDatabase tdb;
    const TestDatabase::Outcome outcome = tdb.create(engine);
    if (outcome == TestDatabase::Outcome::Skip) {
        std::printf("%s: skipped (%s)\n", qPrintable(engine), qPrintable(tdb.message()));
        return true;
    }
    if (outcome != TestDatabase::Outcome::Ready)
        throw VarodanError(tdb.message());
    const QSqlDatabase db = tdb.db();
    // the list every run starts from, and the caller's list the OK changes
    TAllParams originalParams(true);
    TAllParams params(true);
    for (TAllParams* all : {&originalParams, &params}) {
        TProjektParamList& l = *all->ZeitParams();
        l.Clear();
        for (const auto& [name, size] : {std::pair{"Menge", 20}, {"Notiz", 40}}) {
            TProjektParam* p = l.Add();
            p->SetDisplayName(QString::fromLatin1(name));
            p->ID = l.Count();
            p->Size = size;
        }
    }
    const TProjektParamList& original = *originalParams.ZeitParams();
    TProjektParamList& list = *params.ZeitParams();
    QElapsedTimer fill;
    fill.start();
    fillTemplate(db, rows);
    std::printf("%s fixture: %d rows, %.0f ms\n", qPrintable(engine), rows, fill.nsecsElapsed() / 1e6);

    bool written = true;
    double dialogSum = 0, rawSum = 0;
    BenchRatio spec{QStringLiteral("%1: text parameter to number through OK against the raw reshape").arg(engine), kLimit,
                    {QStringLiteral("OK"),
                     [&] {
                         TParamDefEdit edit(list, 0);
                         edit.Show(0);
                         const auto yes = [](int, const QString&) { return true; };
                         written = written && edit.ChangeType(iftFloat, yes)
                                   && edit.Ok(yes, [](int, const QString& text) { std::printf("%s\n", qPrintable(text)); });
                     },
                     [&] {
                         list.CopyFromParamList(original, true);
                         resetValueTable(db, list);
                     },
                     [&] { dialogSum = sumOfNumbers(db); }},
                    {QStringLiteral("raw statements"), [&] { rawReshape(db); },
                     [&] {
                         list.CopyFromParamList(original, true);
                         resetValueTable(db, list);
                     },
                     [&] { rawSum = sumOfNumbers(db); }}};
    // a round is one run of each side, after one run of each to warm up
    spec.roundMs = 1;
    spec.minRounds = 7;
    spec.maxRounds = 9;
    spec.median = true;
    spec.floor = kFairFloor;
    const BenchVerdict v = MeasureRatio(spec);
    if (!written || qAbs(dialogSum - rawSum) > 1e-6 * qAbs(rawSum)) {
        std::printf("%s: results differ (written %d, sums %f and %f)\n", qPrintable(engine), int(written), dialogSum, rawSum);
        return false;
    }
    return v.pass;
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // a smaller count for a quick look: bench_ParamConvert ROWS
    const int rows = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : kEmployees * kDays;
    try {
        bool pass = runEngine(QStringLiteral("sqlite"), rows);
        pass = runEngine(QStringLiteral("pg"), rows) && pass;
        return pass ? 0 : 1;
    } catch (const std::exception& e) {
        std::printf("error: %s\n", e.what());
        return 2;
    }
}
