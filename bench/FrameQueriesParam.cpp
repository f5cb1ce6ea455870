// The parameter grid: GetParameter and PostParameter of one record with 20 parameters on a
// value table of 20,000 rows against one of 20 rows. Each read and write is one keyed row on
// the indexed link column, so the ratio must stay at or below 1.5 (best of alternating rounds).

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
#include <QElapsedTimer>

#include <cstdio>
#include <memory>

namespace {

constexpr int kParamCount = 20;
constexpr int kBigRows = 20000;
constexpr int kSmallRows = 20;
constexpr int kRecordsPerRound = 20;
constexpr double kParamLimit = 1.5;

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
        p->ID = i + 1;
        p->SortNr = i + 1;
    }
    for (const QString& s : list->CreateSQL(&SqlDialect::of(db)))
        ExecSql(db, s);
    return list;
}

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
        const auto insert = PrepareBulkStatement(db, QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                                         .arg(list.DatName(), columns.join(QLatin1Char(',')),
                                                              marks.join(QLatin1Char(','))));
        const QDateTime day(QDate(2024, 1, 1), QTime(0, 0));
        for (int r = 1; r <= rows; ++r) {
            insert->bind(0, r);
            for (int i = 0; i < list.Count(); ++i) {
                QVariant v;
                switch (list.Items(i)->Typ) {
                case iftFloat: v = r * 0.5 + i; break;
                case iftDate: v = d.toColumnValue(day.addDays(r % 365), ColumnType::Timestamp); break;
                case iftBool: v = d.toColumnValue((r + i) % 2 == 0, ColumnType::Boolean); break;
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

// One round: read, change and write kRecordsPerRound records spread over the table.
double benchParamRound(TFrameProjektparameter& frame, const TProjektParamList& list, int rows, int round)
{
    QElapsedTimer timer;
    timer.start();
    for (int k = 0; k < kRecordsPerRound; ++k) {
        const QString key = QString::number(1 + (k * 997 + round * 13) % rows);
        frame.GetParameterFromIndex(key);
        frame.SetValueByName(*list.Items(0), QStringLiteral("Runde %1").arg(round));
        frame.PostParameterToIndex(key);
    }
    return double(timer.nsecsElapsed()) / 1e6;
}

// big / small, or -1 on a fault.
double runBenchParam(const char* engine, const QSqlDatabase& db, int rounds)
{
    const auto big = makeBenchParamList(db, QStringLiteral("BigParam"));
    const auto small = makeBenchParamList(db, QStringLiteral("SmallParam"));
    fillBenchParamTable(db, *big, kBigRows);
    fillBenchParamTable(db, *small, kSmallRows);
    TFrameProjektparameter bigFrame;
    TFrameProjektparameter smallFrame;
    bigFrame.Init(big.get());
    smallFrame.Init(small.get());
    double bestBig = 1e18, bestSmall = 1e18;
    for (int r = 0; r < rounds; ++r) {
        bestBig = std::min(bestBig, benchParamRound(bigFrame, *big, kBigRows, r));
        bestSmall = std::min(bestSmall, benchParamRound(smallFrame, *small, kSmallRows, r));
    }
    // the last write must be there, and the read must show it
    bigFrame.GetParameterFromIndex(QStringLiteral("1"));
    const bool ok = bigFrame.ParamValuesAlt()->Count() == kParamCount &&
                    bigFrame.sgParam->Cells(1, 1).startsWith(QStringLiteral("Runde"));
    const double ratio = bestBig / bestSmall;
    std::printf("%s: parameter grid, GetParameter and PostParameter of %d records with %d parameters: "
                "%d value rows %.2f ms, %d value rows %.2f ms; ratio %.2f\n",
                engine, kRecordsPerRound, kParamCount, kBigRows, bestBig, kSmallRows, bestSmall, ratio);
    return ok ? ratio : -1;
}

bool benchParamEngine(const QString& engine, const char* label, int rounds)
{
    TestDatabase fixture;
    const TestDatabase::Outcome outcome = fixture.create(engine);
    if (outcome != TestDatabase::Outcome::Ready) {
        std::printf("%s: %s\n", label, qPrintable(fixture.message()));
        return outcome == TestDatabase::Outcome::Skip;
    }
    const double ratio = runBenchParam(label, fixture.db(), rounds);
    if (ratio < 0 || ratio > kParamLimit) {
        std::printf("%s: %s\n", label, ratio < 0 ? "values not written" : "parameter ratio above the limit of 1.5");
        return false;
    }
    return true;
}

}  // namespace

bool BenchParameter()
{
    try {
        bool pass = benchParamEngine(QStringLiteral("sqlite"), "SQLite", 9);
        if (!qEnvironmentVariable("VARODAN_TEST_PG").isEmpty())
            pass = benchParamEngine(QStringLiteral("pg"), "PostgreSQL", 5) && pass;
        return pass;
    } catch (const std::exception& e) {
        std::printf("parameter grid: %s\n", e.what());
        return false;
    }
}
