#pragma once

#include <QDate>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class QSqlDatabase;

// The rules of the target hours dialog "Sollstunden generieren" without its widgets.

// A month text "mm/yy", "mm.yy" or "yyyymm" as the first day of that month; null when it is
// none.
QDate SollMonthFromText(const QString& text);

struct TSollStdRange {
    QDate first;  // first days of months; null when not given
    QDate last;
};

// "Monat von:": the first month, and the second or (empty) the first again.
TSollStdRange SollRangeFromTexts(const QString& month1, const QString& month2);
// "alles": the months of the earliest and the latest time entry; none without time entries.
std::optional<TSollStdRange> SollRangeAlles(const QSqlDatabase& db);

// The yearly holiday is generated only for a complete calendar year.
bool SollJahresurlaubMoeglich(const TSollStdRange& range);
// The text beside "Jahresurlaub generieren".
QString SollUrlaubLabel(const TSollStdRange& range);

struct TSollStdRun {
    bool alleMa = false;
    QString kuerzel;  // with alleMa false
    TSollStdRange range;
    bool jahresurlaub = false;  // honoured only for a complete calendar year
};

// Called before each employee (index, count, number); false cancels.
using TSollStdProgress = std::function<bool(int index, int count, const QString& nr)>;

enum class TSollStdOutcome { Done, Cancelled };

// Generates the months of every chosen employee in one transaction; a cancel or an error rolls
// everything back (errors are thrown). Gives the number of employees in *count when given.
// skipped: the numbers of employees whose region has no holiday definitions (nothing written
// for them).
TSollStdOutcome GenerateSollStunden(const QSqlDatabase& db, const TSollStdRun& run, const TSollStdProgress& progress,
                                    int* count = nullptr, QStringList* skipped = nullptr);
