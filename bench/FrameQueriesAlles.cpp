// "Alles" of the period frame over 200,000 Zeiten rows: a click on the button (earliest entry
// after 1900 and latest entry, shown in the frame) against the same two dates read by
// "ORDER BY Datum LIMIT 1" and its descending twin. Alternating rounds, best of each; the
// ratio must stay at or below 2 on both engines.

#include "BenchEngines.h"
#include "BulkStatement.h"
#include "FrameZeitraum.h"
#include "SchemaTables.h"
#include "SqlDialect.h"
#include "SqlExec.h"
#include "TestDatabase.h"
#include "Transaction.h"

#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>

#include <cstdio>

bool BenchBtnAlles();

namespace {

constexpr int kZeiten = 200000;
constexpr int kRepeat = 50;  // clicks or query pairs per measurement
constexpr double kAllesLimit = 2.0;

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
    ExecSql(db, QStringLiteral("ANALYZE"));
}

double clickAlles(TFrameWahlZeitraum& frame, QString& shown)
{
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < kRepeat; ++i)
        frame.BtnAlles->click();
    const double ms = double(timer.nsecsElapsed()) / 1e6;
    shown = frame.EditVon->text() + QLatin1Char('-') + frame.EditBis->text();
    return ms;
}

double plainOrderBy(const QSqlDatabase& db, QString& shown)
{
    const QString limit = SqlDialect::of(db).limit(1);
    const QString asc = QStringLiteral("SELECT Datum FROM Zeiten ORDER BY Datum") + limit;
    const QString desc = QStringLiteral("SELECT Datum FROM Zeiten ORDER BY Datum DESC") + limit;
    QElapsedTimer timer;
    timer.start();
    QDate first, last;
    for (int i = 0; i < kRepeat; ++i) {
        QSqlQuery a = ExecQuery(db, asc);
        if (a.next())
            first = SqlDialect::toDateTime(a.value(0)).date();
        QSqlQuery d = ExecQuery(db, desc);
        if (d.next())
            last = SqlDialect::toDateTime(d.value(0)).date();
    }
    const double ms = double(timer.nsecsElapsed()) / 1e6;
    shown = first.toString(QStringLiteral("MM/yy")) + QLatin1Char('-') + last.toString(QStringLiteral("MM/yy"));
    return ms;
}

// Returns frame / plain, or -1 when the two disagree on the period.
double runAlles(const char* engine, const QSqlDatabase& db, int rounds)
{
    fillZeiten(db);
    TFrameWahlZeitraum frame;
    double bestFrame = 1e18, bestPlain = 1e18;
    QString frameShown, plainShown;
    for (int r = 0; r < rounds; ++r) {
        bestFrame = std::min(bestFrame, clickAlles(frame, frameShown));
        bestPlain = std::min(bestPlain, plainOrderBy(db, plainShown));
    }
    const double ratio = bestFrame / bestPlain;
    std::printf("%s: period frame \"Alles\" over %d Zeiten, %d clicks: %.2f ms (%s); ORDER BY Datum LIMIT 1 and "
                "its descending twin, %d pairs: %.2f ms (%s); ratio %.2f\n",
                engine, kZeiten, kRepeat, bestFrame, qPrintable(frameShown), kRepeat, bestPlain,
                qPrintable(plainShown), ratio);
    return frameShown == plainShown ? ratio : -1;
}

bool checkAlles(const char* engine, double ratio)
{
    if (ratio >= 0 && ratio <= kAllesLimit)
        return true;
    std::printf("%s: %s\n", engine, ratio < 0 ? "the periods differ" : "\"Alles\" ratio above the limit of 2");
    return false;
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
        pass = checkAlles("SQLite", runAlles("SQLite", sqlite.db(), 7)) && pass;
    }
    if (!qEnvironmentVariable("VARODAN_TEST_PG").isEmpty()) {
        TestDatabase pg;
        if (pg.create(QStringLiteral("pg")) == TestDatabase::Outcome::Ready) {
            pass = checkAlles("PostgreSQL", runAlles("PostgreSQL", pg.db(), 7)) && pass;
        } else {
            std::printf("PostgreSQL: %s\n", qPrintable(pg.message()));
            pass = false;
        }
    }
    return pass;
}
