// Target hours per day for 200 employees over ten years, with the holidays of their regions,
// against a plain loop that only looks the weekday up in a precomputed week array. The
// weekly hours come from the database once per employee; holidays are looked up per day.
// Exits non-zero when the ratio leaves its band.

#include "BenchRatio.h"
#include "ConnectionFactory.h"
#include "HolidayWork.h"
#include "ProgramInfo.h"
#include "SchemaTables.h"
#include "SollIst.h"
#include "SqlDialect.h"
#include "SqlExec.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <malloc.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <optional>

namespace {

constexpr int kEmployees = 200;
// The plain loop leaves the holidays out: measured about 1.2. Either side grown twice as slow
// falls out of the band.
constexpr double kLimit = 1.8;
constexpr double kFloor = 0.8;
const QDate kFrom(2015, 1, 1);
const QDate kTo(2024, 12, 31);

struct Employee {
    QString nr;
    QString region;
    std::unique_ptr<TWochenStdList> hours;
    std::array<double, 7> week{};  // the plain loop's array
};

void Fill(QSqlDatabase& db, const QStringList& regions, std::vector<Employee>& employees)
{
    const SqlDialect& dialect = SqlDialect::of(db);
    for (const char* name : {"WochenStd", "IniData"}) {
        for (const QString& sql : dialect.createTableStatements(*FindTableDef(QString::fromLatin1(name)), false))
            ExecSql(db, sql);
    }
    QFile file(ResourceDir() + QStringLiteral("holidays-std.txt"));
    if (!file.open(QIODevice::ReadOnly))
        throw VarodanError(QStringLiteral("holidays-std.txt not found"));
    QSqlQuery ini = PrepareQuery(db, QStringLiteral("INSERT INTO IniData (Holidays) VALUES (:h)"));
    ini.bindValue(QStringLiteral(":h"), QString::fromUtf8(file.readAll()));
    ExecQuery(ini);

    QRandomGenerator rng(4711);
    for (int e = 0; e < kEmployees; ++e) {
        Employee emp;
        emp.nr = QString::number(1000 + e);
        emp.region = regions[int(rng.bounded(regions.size()))];
        TWochenStdList list;
        // An open start, one or two changes within the ten years and a few single days.
        const int changes = 1 + int(rng.bounded(2));
        for (int c = 0; c <= changes; ++c) {
            auto week = std::make_unique<TWochenStd>();
            if (c > 0)
                week->AbDatum = kFrom.addDays(qint64(rng.bounded(3650)));
            week->Std1 = week->Std2 = week->Std3 = week->Std4 = 4 + rng.bounded(5);
            week->Std5 = 4 + rng.bounded(3);
            list.Add(std::move(week));
        }
        for (int s = 0; s < 3; ++s) {
            auto single = std::make_unique<TWochenStd>();
            single->isSingle = true;
            single->AbDatum = kFrom.addDays(qint64(rng.bounded(3650)));
            single->Std1 = single->Std2 = single->Std3 = single->Std4 = single->Std5 = 2;
            list.Add(std::move(single));
        }
        list.SaveToDB(emp.nr, db);
        employees.push_back(std::move(emp));
    }
}

}  // namespace

int main(int argc, char** argv)
{
    // Each run lets its calculator go; glibc would hand the freed heap back to the kernel and
    // the next run would fault it in again, which on a busy machine costs several times the
    // calculation itself.
    mallopt(M_TRIM_THRESHOLD, 1 << 30);
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    ConnectionParams params;
    params.file = dir.filePath(QStringLiteral("bench.db"));
    params.create = true;
    const QString connection = QStringLiteral("bench");
    int rc = 0;
    {
        QSqlDatabase db = OpenConnection(params, connection);
        THolidays definitions;
        definitions.LoadFromFile(ResourceDir() + QStringLiteral("holidays-std.txt"));
        QStringList regions;
        for (const auto& country : definitions.Countries) {
            for (const auto& region : country->Regions)
                regions << region->kuerzel;
        }
        std::vector<Employee> employees;
        Fill(db, regions, employees);

        // Each employee's weekly hours are read once.
        QElapsedTimer load;
        load.start();
        TSollStdBerechnung reader(db);
        for (Employee& e : employees) {
            e.hours = reader.LoadWochenStd(e.nr);
            const auto* last = static_cast<const TWochenStd*>(e.hours->LastHistoryItem());
            for (int d = 0; d < 7; ++d)
                e.week[size_t(d)] = last->StdOfWeekDay(d + 1);
        }
        const qint64 loadNs = load.nsecsElapsed();

        // The day answers must be the same as those of the per-day lookup.
        {
            TSollStdBerechnung check(db);
            for (size_t e = 0; e < employees.size(); e += 37) {
                const Employee& emp = employees[e];
                check.SetHolidays(emp.region);
                double perDay = 0;
                for (QDate d = kFrom; d <= kTo; d = d.addDays(1))
                    perDay += check.SollStdTag(d, *emp.hours);
                const double period =
                    check.GetSollStundenBereich(kFrom, kTo, kFrom.addYears(-1), QDate(), emp.nr);
                if (std::abs(perDay - period) > 1e-6) {
                    std::printf("mismatch for %s: %f per day, %f per period\n", qPrintable(emp.nr),
                                perDay, period);
                    return 2;
                }
            }
        }

        double sum = 0;
        double plainSum = 0;
        const qint64 answers = qint64(employees.size()) * (kTo.toJulianDay() - kFrom.toJulianDay() + 1);
        // A fresh calculator per run: holidays are computed inside the timed part; it is let go
        // outside it.
        std::optional<TSollStdBerechnung> calc;
        const BenchSide target{QStringLiteral("target hours"),
                               [&] {
                                   calc.emplace(db);
                                   double s = 0;
                                   for (const Employee& e : employees) {
                                       calc->SetHolidays(e.region);
                                       s += calc->GetSollStundenBereichExt(kFrom, kTo, kFrom.addYears(-1), QDate(),
                                                                           *e.hours).SollStd;
                                   }
                                   sum = s;
                               },
                               {}, [&] { calc.reset(); }};
        const BenchSide plain{QStringLiteral("plain loop"), [&] {
            double p = 0;
            for (const Employee& e : employees) {
                for (QDate d = kFrom; d <= kTo; d = d.addDays(1))
                    p += e.week[size_t(d.dayOfWeek() - 1)];
            }
            plainSum = p;
        }};
        std::printf("weekly hours read once: %.2f ms for %d employees\n", loadNs / 1e6, kEmployees);
        BenchRatio spec{QStringLiteral("Target hours"), kLimit, target, plain};
        spec.floor = kFloor;
        const BenchVerdict v = MeasureRatio(spec);
        std::printf("day answers: %lld (target hours %.1f, plain %.1f)\n", static_cast<long long>(answers),
                    sum, plainSum);
        rc = v.pass ? 0 : 1;
    }
    CloseConnection(connection);
    return rc;
}
