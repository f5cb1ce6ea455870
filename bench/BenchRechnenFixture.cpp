/*
 * Creates the tables and functions of a benchmark database, then inserts the fixture's rows in one
 * transaction. Master rows go in before the time entries that refer to them. While the entries are
 * written, the same hours and costs are added up in memory in the caller's Reference, so a
 * benchmark can compare what the database computes with sums that never passed through it. The
 * random numbers have a fixed seed, so equal arguments give equal rows.
 */
#include "BenchRechnenFixture.h"

#include "AllParams.h"
#include "BenchEngines.h"
#include "BulkStatement.h"
#include "ConnectionFactory.h"
#include "DBUtil.h"
#include "DateFunctions.h"
#include "SqlExec.h"
#include "Transaction.h"

#include <QDateTime>
#include <QRandomGenerator>
#include <QSqlDatabase>

namespace benchrechnen {

// Three digits is a minimum width: 7 gives "M007" and 1000 gives "M1000", so text order matches
// number order up to 999.
QString employee(int i) { return QStringLiteral("M%1").arg(i, 3, 10, QLatin1Char('0')); }

void fill(const QSqlDatabase& db, int employees, int perMonth, Reference& ref, int years)
{
    // The last year stays the same however many are asked for: 2014 + 10 - 1 = 2023 for one year,
    // 2014 for all ten.
    const int firstYear = kFirstYear + kYears - years;
    const QString name = CurrentDatabaseName();
    TGenerateDB generator(name);
    AllParams()->ConnectSchemaCreator(generator);
    generator.CreateTables(false);
    generator.CreateFunctions();

    Transaction transaction(db);
    {
        auto prj = PrepareBulkStatement(db, QStringLiteral("INSERT INTO Projekte (PROJ_NR, Sonder, Abgeschlossen) VALUES (?, ?, ?)"));
        for (int s = 1; s <= 5; ++s) {
            prj->bind(0, QStringLiteral("S%1").arg(s));
            prj->bind(1, s);
            prj->bind(2, false);
            prj->exec();
        }
        for (int p = 0; p < kProjects; ++p) {
            prj->bind(0, QStringLiteral("P%1").arg(p));
            prj->bind(1, 0);
            prj->bind(2, false);
            prj->exec();
        }
        prj->finish();
        auto kst = PrepareBulkStatement(db, QStringLiteral("INSERT INTO Kostenstellen (NR, Kuerzel, BEZEICH, Personal) VALUES (?, ?, ?, ?)"));
        auto soll = PrepareBulkStatement(db, QStringLiteral("INSERT INTO Soll_Ist (NR, Monat, SollStunden, StdUrlaub) VALUES (?, ?, ?, ?)"));
        for (int m = 0; m < employees; ++m) {
            kst->bind(0, employee(m));
            kst->bind(1, QStringLiteral("K%1").arg(m));
            kst->bind(2, QStringLiteral("Mitarbeiter %1").arg(m));
            kst->bind(3, true);
            kst->exec();
            for (int y = firstYear; y < kFirstYear + kYears; ++y) {
                soll->bind(0, employee(m));
                // Month "00" makes a key such as "201400", which sorts before January's. This row
                // carries the 30 of StdUrlaub and no SollStunden; the month rows are the reverse.
                soll->bind(1, QString(QString::number(y) + QStringLiteral("00")));
                soll->bind(2, QVariant());
                soll->bind(3, 30.0);
                soll->exec();
                for (int mon = 1; mon <= 12; ++mon) {
                    soll->bind(0, employee(m));
                    soll->bind(1, EncodeMonthKey(mon, y));
                    soll->bind(2, 160.0);
                    soll->bind(3, QVariant());
                    soll->exec();
                }
            }
        }
        kst->finish();
        soll->finish();
    }
    // Each draw below moves the sequence on, so adding, dropping or reordering one changes all
    // rows after it.
    QRandomGenerator random(4711);
    // A local date and time costs a time-zone lookup to make; each day's is made once.
    QHash<QDate, QVariant> made;
    // The returned reference points into the hash, and a later insert may move it, so it is bound
    // at once.
    const auto dayAt8 = [&made](QDate day) -> const QVariant& {
        auto it = made.find(day);
        if (it == made.end())
            it = made.insert(day, QVariant(QDateTime(day, QTime(8, 0))));
        return it.value();
    };
    auto zeit = PrepareBulkStatement(
        db, QStringLiteral("INSERT INTO Zeiten (NR, PROJ_NR, TEILLEIST, DATUM, ANZAHL, KOSTEN) VALUES (?, ?, ?, ?, ?, ?)"));
    for (int m = 0; m < employees; ++m) {
        // The braces fix the order of the three draws. They may coincide, so an employee can have
        // fewer than three projects.
        const std::array<int, 3> own{int(random.bounded(kProjects)), int(random.bounded(kProjects)),
                                     int(random.bounded(kProjects))};
        const double rate = 40 + m % 30;
        for (int y = firstYear; y < kFirstYear + kYears; ++y) {
            for (int mon = 1; mon <= 12; ++mon) {
                const QString key = EncodeMonthKey(mon, y);
                auto& sums = ref.months[{employee(m), key}];
                for (int e = 0; e < perMonth; ++e) {
                    const int pick = int(random.bounded(20));
                    const int sonder = pick < 5 ? pick + 1 : 0;  // a quarter are absences
                    // Pick 2 becomes S3; pick 7 becomes own[1] with "T1", since 7 % 3 = 1 and 7 %
                    // 2 = 1.
                    const QString prj = sonder ? QStringLiteral("S%1").arg(sonder)
                                               : QStringLiteral("P%1").arg(own[size_t(pick % 3)]);
                    const QString tl = sonder ? QString() : QStringLiteral("T%1").arg(pick % 2);
                    // Quarter hours from 0.25 to 4, and whole-numbered rates, are exact in binary,
                    // so the sums do not depend on the order of adding.
                    const double hours = 0.25 * double(1 + random.bounded(16));
                    const double cost = hours * rate;
                    const QDate day(y, mon, 1 + int(random.bounded(28)));
                    zeit->bind(0, employee(m));
                    zeit->bind(1, prj);
                    zeit->bind(2, tl.isEmpty() ? QVariant() : QVariant(tl));
                    zeit->bind(3, dayAt8(day));
                    zeit->bind(4, hours);
                    zeit->bind(5, cost);
                    zeit->exec();
                    // Slot 0 takes all hours, absences included; slots 1 to 5 the hours of S1 to
                    // S5; slots 6 to 9 the costs of S1 to S4. An S3 entry adds to slots 0, 3 and
                    // 8.
                    sums[0] += hours;
                    if (sonder)
                        sums[size_t(sonder)] += hours;
                    if (sonder >= 1 && sonder <= 4)
                        sums[size_t(5 + sonder)] += cost;
                    auto& g = ref.gesamt[prj + u'|' + key + u'|' + employee(m) + u'|' + tl];
                    g.first += hours;
                    g.second += cost;
                }
            }
        }
    }
    zeit->finish();
    zeit.reset();
    transaction.commit();
    UsersStatistics(db);
}

}  // namespace benchrechnen
