/*
 * Turns the month texts of the target hours dialog into a range and generates the hours for one or
 * for all employees. SollRangeFromTexts or SollRangeAlles supplies the range as first days of
 * months, and GenerateSollStunden runs it. A null date means "no month" throughout: the text
 * functions return it instead of throwing, and the run then generates nothing.
 */
#include "SollStundenWork.h"

#include "DateFunctions.h"
#include "HistoryDb.h"
#include "SollIst.h"
#include "SqlDialect.h"
#include "SqlExec.h"
#include "Transaction.h"

#include <QSqlQuery>

#include <vector>

QDate SollMonthFromText(const QString& text)
{
    if (!IsValidMonthStr(text.trimmed()))
        return QDate();
    // The text can pass the check and still fail to convert; both cases end as a null date.
    try {
        return MonthStrToDate(text.trimmed());
    } catch (const ConvertError&) {
        return QDate();
    }
}

TSollStdRange SollRangeFromTexts(const QString& month1, const QString& month2)
{
    TSollStdRange range;
    range.first = SollMonthFromText(month1);
    // Only an empty second text repeats the first month. An unreadable one gives null and so makes
    // the range invalid.
    range.last = month2.trimmed().isEmpty() ? range.first : SollMonthFromText(month2);
    return range;
}

std::optional<TSollStdRange> SollRangeAlles(const QSqlDatabase& db)
{
    QSqlQuery q = ExecQuery(db, QStringLiteral("SELECT MIN(Datum), MAX(Datum) FROM Zeiten"));
    // MIN over an empty table still returns one row, holding NULL.
    if (!q.next() || q.value(0).isNull())
        return std::nullopt;
    const QDate first = HistoryDb::ToDate(q.value(0));
    const QDate last = HistoryDb::ToDate(q.value(1));
    if (!first.isValid() || !last.isValid())
        return std::nullopt;
    return TSollStdRange{FirstOfMonth(first), FirstOfMonth(last)};
}

bool SollJahresurlaubMoeglich(const TSollStdRange& range)
{
    // 01/2024 to 12/2024 qualifies; 01/2024 to 12/2025 does not.
    return range.first.isValid() && range.last.isValid() && range.first.year() == range.last.year()
           && range.first.month() == 1 && range.last.month() == 12;
}

QString SollUrlaubLabel(const TSollStdRange& range)
{
    if (SollJahresurlaubMoeglich(range))
        return QStringLiteral("evtl. manuell geänderter Urlaub für %1 wird überschrieben.").arg(range.first.year());
    return QStringLiteral("Ermittlung Urlaubsstunden nur für ein komplettes Kalenderjahr möglich.");
}

TSollStdOutcome GenerateSollStunden(const QSqlDatabase& db, const TSollStdRun& run, const TSollStdProgress& progress,
                                    int* count, QStringList* skipped)
{
    if (skipped)
        skipped->clear();
    struct Employee {
        QString nr;
        QString region;
        QDate eintr;
        QDate austr;
    };
    std::vector<Employee> employees;
    {
        const SqlDialect& dialect = SqlDialect::of(db);
        QString sql = QStringLiteral("SELECT NR, Region, Urlaub, EintrDat, AustrDat FROM Kostenstellen WHERE %1")
                          .arg(dialect.booleanTest(QStringLiteral("Kostenstellen.Personal"), true));
        SqlBinds binds;
        if (!run.alleMa) {
            sql += QStringLiteral(" AND Kostenstellen.Kuerzel = :k");
            binds.append({QStringLiteral(":k"), run.kuerzel});
        }
        sql += QStringLiteral(" ORDER BY NR");
        QSqlQuery q = ExecQuery(db, sql, binds);
        while (q.next())
            employees.push_back({q.value(0).toString(), q.value(1).toString(), HistoryDb::ToDate(q.value(3)),
                                 HistoryDb::ToDate(q.value(4))});
    }
    // Set before the range check, so the caller learns the number even if nothing is generated.
    if (count)
        *count = int(employees.size());
    if (!run.range.first.isValid() || !run.range.last.isValid() || run.range.last < run.range.first)
        return TSollStdOutcome::Done;
    const bool urlaub = run.jahresurlaub && SollJahresurlaubMoeglich(run.range);
    Transaction transaction(db);
    TSollStdBerechnung calc(db);
    for (size_t i = 0; i < employees.size(); ++i) {
        const Employee& e = employees[i];
        if (progress && !progress(int(i), int(employees.size()), e.nr))
            return TSollStdOutcome::Cancelled;  // the guard rolls back
        // Generieren stands first in the condition so that it runs even when the caller passes no
        // skipped list.
        if (!calc.Generieren(e.nr, e.region, e.eintr, e.austr, urlaub, run.range.first, run.range.last) && skipped)
            skipped->append(e.nr);
    }
    transaction.commit();
    return TSollStdOutcome::Done;
}
