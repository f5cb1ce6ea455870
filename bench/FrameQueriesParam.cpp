// The parameter grid: GetParameter and PostParameter of one record with 20 parameters on a
// value table of 20,000 rows against one of 20 rows. Each read and write is one keyed row on
// the indexed link column, so the ratio must stay at or below 1.5.

#include "BenchRatio.h"
#include "BenchWidgets.h"
#include "BulkStatement.h"
#include "FrameProjektparameter.h"
#include "ProjParamValues.h"
#include "ProjektParam.h"
#include "SqlDialect.h"
#include "SqlExec.h"
#include "StringgridExt.h"
#include "TestDatabase.h"
#include "Transaction.h"
#include "VroTypes.h"

#include <QApplication>
#include <QDateTime>

#include <cstdio>
#include <memory>

namespace {

// Creates two parameter tables of different size and times the same load, change and write cycle
// on both, once per engine. One parameter list describes each table to the CREATE statements, to
// the bulk INSERT and to the frame, so the column names and types agree throughout. The order is
// fixed: create the table, fill it, hand the list to the frame, measure, then read a record back.
// A run counter per side picks the keys and the text written.
constexpr int kParamCount = 20;
constexpr int kBigRows = 20000;
constexpr int kSmallRows = 20;
constexpr int kRecordsPerRun = 20;
constexpr double kParamLimit = 1.5;

// Cycles through five types, so 20 parameters give four of each. Index 0 is a string, which
// benchParamRun relies on when it writes text into the first parameter.
int benchParamTyp(int i)
{
    static const int types[] = {iftString, iftFloat, iftDate, iftBool, iftMemo};
    return types[i % 5];
}

std::unique_ptr<TProjektParamList> makeBenchParamList(const QSqlDatabase& db, const QString& table)
{
    auto list = std::make_unique<TProjektParamList>(table, table + QStringLiteral("Def"), QStringLiteral("Zeiten"),
                                                    QStringLiteral("ID"), QStringLiteral("ID_Zeiten"), QLatin1Char('I'));
    list->SetLinkDetailIndexName(QStringLiteral("ID_Zeiten"));
    for (int i = 0; i < kParamCount; ++i) {
        TProjektParam* p = list->Add();
        p->SetDisplayName(QStringLiteral("P%1").arg(i));
        p->Typ = benchParamTyp(i);
        // IDs and sort numbers count from 1, while the list index counts from 0.
        p->ID = i + 1;
        p->SortNr = i + 1;
    }
    // The statements come from the finished list, so all parameters must be added before this
    // point.
    for (const QString& s : list->CreateSQL(&SqlDialect::of(db)))
        ExecSql(db, s);
    return list;
}

// Writes rows with the link keys 1 to rows without gaps; benchParamRun computes its keys from that
// range.
void fillBenchParamTable(const QSqlDatabase& db, const TProjektParamList& list, int rows)
{
    const SqlDialect& d = SqlDialect::of(db);
    QStringList columns{QStringLiteral("ID_Zeiten")};
    QStringList marks{QStringLiteral("?")};
    for (int i = 0; i < list.Count(); ++i) {
        columns << list.Items(i)->FieldName();
        marks << QStringLiteral("?");
    }
    Transaction t(db);
    {
        // The inner block ends the statement's life before the commit.
        const auto insert = PrepareBulkStatement(db, QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                                         .arg(list.DatName(), columns.join(QLatin1Char(',')),
                                                              marks.join(QLatin1Char(','))));
        const QDateTime day(QDate(2024, 1, 1), QTime(0, 0));
        for (int r = 1; r <= rows; ++r) {
            // Mark 0 is the link key, so parameter i binds at i + 1.
            insert->bind(0, r);
            for (int i = 0; i < list.Count(); ++i) {
                QVariant v;
                switch (list.Items(i)->Typ) {
                // Row 3, parameter 1 gives 3 * 0.5 + 1 = 2.5.
                case iftFloat: v = r * 0.5 + i; break;
                case iftDate: v = d.toColumnValue(day.addDays(r % 365), ColumnType::Timestamp); break;
                case iftBool: v = d.toColumnValue((r + i) % 2 == 0, ColumnType::Boolean); break;
                // Strings and memos both land here; row 1 starts with "Wert 1 / 0" in its first
                // parameter.
                default: v = QStringLiteral("Wert %1 / %2").arg(r).arg(i);
                }
                insert->bind(i + 1, v);
            }
            insert->exec();
        }
        insert->finish();
    }
    t.commit();
}

// One run: read, change and write kRecordsPerRun records spread over the table.
void benchParamRun(TFrameProjektparameter& frame, const TProjektParamList& list, int rows, int run)
{
    for (int k = 0; k < kRecordsPerRun; ++k) {
        // The modulo keeps the key within 1 to rows. In run 0, k = 1 gives 998 on 20,000 rows and
        // 18 on 20 rows. The step 997 shares no factor with either size, so the 20 keys of one run
        // are distinct and the small table has each of its rows written once per run.
        const QString key = QString::number(1 + (k * 997 + run * 13) % rows);
        frame.GetParameterFromIndex(key);
        // The run number makes the text differ from the one the previous run left, so the write
        // changes the value.
        frame.SetValueByName(*list.Items(0), QStringLiteral("Runde %1").arg(run));
        frame.PostParameterToIndex(key);
    }
}

// False on a fault or a ratio big / small above the limit.
bool runBenchParam(const char* engine, const QSqlDatabase& db)
{
    const auto big = makeBenchParamList(db, QStringLiteral("BigParam"));
    const auto small = makeBenchParamList(db, QStringLiteral("SmallParam"));
    fillBenchParamTable(db, *big, kBigRows);
    fillBenchParamTable(db, *small, kSmallRows);
    TFrameProjektparameter bigFrame;
    TFrameProjektparameter smallFrame;
    // The frames get plain pointers. The lists are declared before them and are therefore
    // destroyed after them.
    bigFrame.Init(big.get());
    smallFrame.Init(small.get());
    int bigRun = 0;
    int smallRun = 0;
    const BenchVerdict v = MeasureRatio(
        {QStringLiteral("%1: parameter grid, GetParameter and PostParameter of %2 records with %3 parameters")
             .arg(QLatin1String(engine))
             .arg(kRecordsPerRun)
             .arg(kParamCount),
         kParamLimit,
         {QStringLiteral("%1 value rows").arg(kBigRows), [&] { benchParamRun(bigFrame, *big, kBigRows, bigRun++); }},
         {QStringLiteral("%1 value rows").arg(kSmallRows), [&] { benchParamRun(smallFrame, *small, kSmallRows, smallRun++); }}});
    // the last write must be there, and the read must show it
    bigFrame.GetParameterFromIndex(QStringLiteral("1"));
    // Run 0 writes key 1 at k = 0, replacing the text "Wert 1 / 0" from the fill, so the prefix
    // "Runde" shows that a write reached the table and came back.
    if (bigFrame.ParamValuesAlt()->Count() != kParamCount || !BenchChild<TStringgridExt>(&bigFrame, "sgParam")->Cells(1, 1).startsWith(QStringLiteral("Runde"))) {
        std::printf("%s: values not written\n", engine);
        return false;
    }
    return v.pass;
}

bool benchParamEngine(const QString& engine, const char* label)
{
    TestDatabase fixture;
    const TestDatabase::Outcome outcome = fixture.create(engine);
    if (outcome != TestDatabase::Outcome::Ready) {
        std::printf("%s: %s\n", label, qPrintable(fixture.message()));
        // A skipped engine counts as passed; any other outcome but Ready fails.
        return outcome == TestDatabase::Outcome::Skip;
    }
    return runBenchParam(label, fixture.db());
}

}  // namespace

bool BenchParameter()
{
    try {
        bool pass = benchParamEngine(QStringLiteral("sqlite"), "SQLite");
        // PostgreSQL takes part only when the variable is set. The call stands left of the &&, so
        // it runs even after SQLite has failed.
        if (!qEnvironmentVariable("VARODAN_TEST_PG").isEmpty())
            pass = benchParamEngine(QStringLiteral("pg"), "PostgreSQL") && pass;
        return pass;
    } catch (const std::exception& e) {
        std::printf("parameter grid: %s\n", e.what());
        return false;
    }
}
