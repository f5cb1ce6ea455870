#pragma once

// The ten-year fixture of the recalculation benchmark, also read by the time sheet's: 200
// employees (NR "M000" ..., short names "K0" ...) with Soll_Ist rows and opening rows from
// 2014, 40 projects plus the special projects S1 to S5, and perMonth time entries of each
// employee and month at 8:00 on days 1 to 28. A reader of a single year takes fewer years,
// ending with the same last one.

#include <QHash>
#include <QString>

#include <array>
#include <map>
#include <utility>

class QSqlDatabase;

namespace benchrechnen {

constexpr int kYears = 10;
constexpr int kFirstYear = 2014;
constexpr int kProjects = 40;

QString employee(int i);

// What the generated rows must give.
struct Reference {
    std::map<std::pair<QString, QString>, std::array<double, 10>> months;  // (nr, yyyymm)
    QHash<QString, std::pair<double, double>> gesamt;                    // prj|month|nr|tl
};

// Creates the schema of the current database and fills it.
void fill(const QSqlDatabase& db, int employees, int perMonth, Reference& ref, int years = kYears);

}  // namespace benchrechnen
