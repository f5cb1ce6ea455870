// "Alles" of the period frame over 200,000 Zeiten rows: a click on the button (earliest entry
// after 1900 and latest entry, shown in the frame) against the same two dates read by
// "ORDER BY Datum LIMIT 1" and its descending twin. The ratio must stay at or below 2 on both
// engines.

#include "BenchEngines.h"
#include "BenchWidgets.h"
#include "BenchRatio.h"
#include "BulkStatement.h"
#include "FrameZeitraum.h"
#include "SchemaTables.h"
#include "SqlDialect.h"
#include "SqlExec.h"
#include "TestDatabase.h"
#include "Transaction.h"

#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>

#include <cstdio>

bool BenchBtnAlles();

namespace {

constexpr int kZeiten = 200000;
// Measured about 1.1 on SQLite and 0.8 on PostgreSQL: either side grown twice as slow falls out
// of the band.
constexpr double kAllesLimit = 1.55;
constexpr double kAllesFloor = 0.55;

void fillZeiten(const QSqlDatabase& db)
{
    const SqliteFillCache cache(db);
    const SqlDialect& dialect = SqlDialect::of(db);
    for (const QString& sql : dialect.createTableStatements(*FindTableDef(u"Zeiten"), false))
        ExecSql(db, sql);
    Transaction t(db);
    {
        const auto insert = PrepareBulkStatement(
            db, QStringLiteral("INSERT INTO Zeiten (NR, PROJ_NR, DATUM, ANZAHL) VALUES (?, ?, ?, ?)"));
        const QDateTime start(QDate(2012, 1, 2), QTime(7, 0));
        for (int i = 0; i < kZeiten; ++i) {
            // ten employees, a few entries a day over some years, not in date order
            const int slot = (i * 7919) % kZeiten;
            insert->bind(0, QStringLiteral("MA%1").arg(i % 10));
            insert->bind(1, QStringLiteral("P%1").arg(i % 300));
            insert->bind(2, dialect.toColumnValue(start.addSecs(qint64(slot) * 1800), ColumnType::Timestamp));
            insert->bind(3, 0.5);
            insert->exec();
        }
        insert->finish();
    }
    t.commit();
    UsersStatistics(db);
}

// Returns frame / plain judged against the limit; false also when the two disagree on the
// period.
bool runAlles(const char* engine, const QSqlDatabase& db)
{
    fillZeiten(db);
    TFrameWahlZeitraum frame;
    const QString limit = SqlDialect::of(db).limit(1);
    const QString asc = QStringLiteral("SELECT Datum FROM Zeiten ORDER BY Datum") + limit;
    const QString desc = QStringLiteral("SELECT Datum FROM Zeiten ORDER BY Datum DESC") + limit;
    QDate first, last;
    const BenchVerdict v = MeasureRatio(WithFloor(
        {QStringLiteral("%1: period frame \"Alles\" over %2 Zeiten").arg(QLatin1String(engine)).arg(kZeiten), kAllesLimit,
         {QStringLiteral("a click"), [&] { BenchChild<QPushButton>(&frame, "BtnAlles")->click(); }},
         {QStringLiteral("ORDER BY Datum LIMIT 1 and its descending twin"), [&] {
              QSqlQuery a = ExecQuery(db, asc);
              if (a.next())
                  first = SqlDialect::toDateTime(a.value(0)).date();
              QSqlQuery d = ExecQuery(db, desc);
              if (d.next())
                  last = SqlDialect::toDateTime(d.value(0)).date();
          }}}, kAllesFloor));
    const QString frameShown = BenchChild<QLineEdit>(&frame, "EditVon")->text() + QLatin1Char('-') + BenchChild<QLineEdit>(&frame, "EditBis")->text();
    const QString plainShown =
        first.toString(QStringLiteral("MM/yy")) + QLatin1Char('-') + last.toString(QStringLiteral("MM/yy"));
    std::printf("%s: the frame shows %s, the queries give %s\n", engine, qPrintable(frameShown), qPrintable(plainShown));
    if (frameShown != plainShown) {
        std::printf("%s: the periods differ\n", engine);
        return false;
    }
    return v.pass;
}

}  // namespace

bool BenchBtnAlles()
{
    bool pass = true;
    {
        TestDatabase sqlite;
        if (sqlite.create(QStringLiteral("sqlite")) != TestDatabase::Outcome::Ready) {
            std::printf("SQLite: %s\n", qPrintable(sqlite.message()));
            return false;
        }
        pass = runAlles("SQLite", sqlite.db()) && pass;
    }
    if (!qEnvironmentVariable("VARODAN_TEST_PG").isEmpty()) {
        TestDatabase pg;
        if (pg.create(QStringLiteral("pg")) == TestDatabase::Outcome::Ready) {
            pass = runAlles("PostgreSQL", pg.db()) && pass;
        } else {
            std::printf("PostgreSQL: %s\n", qPrintable(pg.message()));
            pass = false;
        }
    }
    return pass;
}
