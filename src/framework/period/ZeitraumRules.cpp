/*
 * Works out periods from a button press, from the outer dates of the table Zeiten, or from the two
 * month texts of a half-filled pair of edits. The functions keep no state: today, the current
 * period and the database come in as arguments and the result goes back by value. ReadZeitenSpan
 * hands over either two valid dates or two null dates, and ZeitraumAllesSpan turns such a span
 * into the period for the chosen mode.
 */
#include "ZeitraumRules.h"

#include "SqlDialect.h"
#include "SqlExec.h"

#include <QDateTime>
#include <QSqlQuery>

namespace {

// The year a month-mode step starts from: the end's year stands in for an empty start and the
// other way round, today's year when both are empty.
int zeitraumYear(const QDate& date, const QDate& other, const QDate& today)
{
    if (date.isValid())
        return date.year();
    return other.isValid() ? other.year() : today.year();
}

TZeitraum zeitraumWholeMonth(const QDate& anyDay)
{
    const QDate first(anyDay.year(), anyDay.month(), 1);
    // Going over the first of the next month gives the right length for each month: for 15.02.2024
    // it is 01.03.2024 less one day, so 29.02.2024.
    return {first, first.addMonths(1).addDays(-1)};
}

// Date-mode step: the start moves by the months, the end is the day before one month later.
TZeitraum zeitraumMonthStep(const QDate& von, int months)
{
    // addMonths cuts the day to the month's length: 31.01.2023 plus one gives 28.02.2023 to
    // 27.03.2023, and a step back from there starts on 28.01.2023, not on the 31st.
    const QDate start = von.addMonths(months);
    return {start, start.addMonths(1).addDays(-1)};
}

}  // namespace

TZeitraum ZeitraumStep(TWahlZeitraumTyp typ, TZeitraumButton button, const TZeitraum& current, const QDate& today)
{
    if (typ == TWahlZeitraumTyp::twzDays) {
        switch (button) {
        case TZeitraumButton::Akt:
            return zeitraumWholeMonth(today);
        case TZeitraumButton::Last:
            return zeitraumWholeMonth(today.addMonths(-1));
        case TZeitraumButton::Prev:
            return zeitraumMonthStep(current.von.isValid() ? current.von : QDate(today.year(), today.month(), 1), -1);
        case TZeitraumButton::Next:
            return zeitraumMonthStep(current.von.isValid() ? current.von : QDate(today.year(), today.month(), 1), 1);
        }
        return current;
    }
    int yearVon = today.year();
    int yearBis = today.year();
    switch (button) {
    case TZeitraumButton::Akt:
        break;
    case TZeitraumButton::Last:
        yearVon = yearBis = today.year() - 1;
        break;
    case TZeitraumButton::Prev:
    case TZeitraumButton::Next: {
        const int step = button == TZeitraumButton::Prev ? -1 : 1;
        // Both ends move by the same step from their own years, so a longer span keeps its length:
        // 2021 to 2023 with Next gives 01.01.2022 to 01.12.2024.
        yearVon = zeitraumYear(current.von, current.bis, today) + step;
        yearBis = zeitraumYear(current.bis, current.von, today) + step;
        break;
    }
    }
    return {QDate(yearVon, 1, 1), QDate(yearBis, 12, 1)};
}

TZeitraum ReadZeitenSpan(const QSqlDatabase& db)
{
    // One round trip; the index on Datum answers both aggregates.
    QSqlQuery q = ExecQuery(db,
                            QStringLiteral("SELECT (SELECT min(Datum) FROM Zeiten WHERE Datum > :d) AS Von, "
                                           "(SELECT max(Datum) FROM Zeiten) AS Bis"),
                            {{QStringLiteral(":d"), QDateTime(QDate(1900, 1, 1), QTime(0, 0))}});
    TZeitraum span;
    // The outer select has no FROM and yields one row even for an empty table; both aggregates are
    // NULL then.
    if (q.next()) {
        span.von = SqlDialect::toDateTime(q.value(0)).date();
        span.bis = SqlDialect::toDateTime(q.value(1)).date();
    }
    // The minimum skips early dates but the maximum does not, so bis can be set while von is null.
    if (!span.von.isValid())
        span.bis = QDate();  // only entries of 1900 or before: nothing to span
    return span;
}

TZeitraum ZeitraumAllesSpan(TWahlZeitraumTyp typ, const TZeitraum& span)
{
    if (!span.von.isValid() || !span.bis.isValid())
        return {};
    // For 05.03.2021 to 10.02.2022 date mode gives 05.03.2021 to 28.02.2022, month mode 01.03.2021
    // to 01.02.2022.
    if (typ == TWahlZeitraumTyp::twzDays)
        return {span.von, zeitraumWholeMonth(span.bis).bis};
    return {QDate(span.von.year(), span.von.month(), 1), QDate(span.bis.year(), span.bis.month(), 1)};
}

QString ZeitraumMonatVon(const QString& editVon, const QString& editBis)
{
    // Blanks alone count as empty, but a filled text goes back untrimmed.
    if (!editVon.trimmed().isEmpty())
        return editVon;
    if (!editBis.trimmed().isEmpty())
        return QStringLiteral("01/00");
    return QString();
}

QString ZeitraumMonatBis(const QString& editVon, const QString& editBis)
{
    if (!editBis.trimmed().isEmpty())
        return editBis;
    return editVon.trimmed().isEmpty() ? QString() : editVon;
}
