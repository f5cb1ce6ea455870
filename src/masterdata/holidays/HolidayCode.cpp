/*
 * Translates between the text code of a holiday rule and the form the user fills in. Reading first
 * guesses a page from the shape of the code, then writes that guess back as a code and compares
 * the days of both over all supported years. Only a guess that yields the same days is kept; any
 * other code lands unchanged on the free text page.
 */
#include "HolidayCode.h"

#include "HolidayWork.h"
#include "ZyrDate.h"

#include <memory>

namespace {

// Days a month has in a common year (February 28): where "letzter" starts searching back.
int daysInCommonYear(int month) { return TZyrDate::DaysInMonth(month, 2001); }

// A range beyond the end of the code gives an empty or shorter text; an empty one sets ok to
// false, so short codes need no length check here.
int digits(const QString& code, int from, int count, bool* ok)
{
    return code.mid(from, count).toInt(ok);
}

// The page the rules of the code's shape propose, before checking that it writes the code back.
bool proposeForm(const QString& code, THolidayCodeForm& form)
{
    const QString c = code.toUpper();
    bool ok1 = false;
    bool ok2 = false;
    if (c.startsWith(QLatin1Char('F'))) {
        form.page = THolidayCodePage::FixesDatum;
        // "F2512" gives day 25 and month 12.
        form.tag = digits(c, 1, 2, &ok1);
        form.monat = digits(c, 3, 2, &ok2);
        return ok1 && ok2 && form.tag >= 1 && form.tag <= 31 && form.monat >= 1 && form.monat <= 12;
    }
    if (c.size() > 1 && c.startsWith(QLatin1Char('V')) && c.at(1).isDigit()) {
        bool ok3 = false;
        bool ok4 = false;
        form.page = THolidayCodePage::FixerWochentag;
        const int start = digits(c, 1, 2, &ok1);
        form.monat = digits(c, 3, 2, &ok2);
        const int count = digits(c, 6, 1, &ok3);
        form.wochentag = digits(c, 9, 2, &ok4);
        // "V0105+1w+06" gives month 5, count 1 and weekday 6. A start other than 01 is proposed as
        // "letzter", which is 4. A count of 4 from day 01 ends up there too, so it survives only
        // if the comparison of days agrees.
        form.welcher = start == 1 ? count : 4;
        return ok1 && ok2 && ok3 && ok4 && form.monat >= 1 && form.monat <= 12 && form.welcher >= 0
               && form.welcher <= 4 && form.wochentag >= 0 && form.wochentag <= 6;
    }
    if (c.size() >= 5 && c.startsWith(QLatin1Char('V'))
        && (c.at(1) == QLatin1Char('E') || c.at(1) == QLatin1Char('X') || c.at(1) == QLatin1Char('A'))) {
        form.page = THolidayCodePage::AbhaengigVon;
        form.fest = c.at(1);
        const bool minus = c.at(2) == QLatin1Char('-');
        int n = 0;
        QChar unit;
        // The number has one or two digits, so the unit stands at index 4 or 5: "VE+1W" or
        // "VE+39D".
        if (c.at(4) == QLatin1Char('D') || c.at(4) == QLatin1Char('W')) {
            n = digits(c, 3, 1, &ok1);
            unit = c.at(4);
        } else {
            n = digits(c, 3, 2, &ok1);
            unit = c.size() > 5 ? c.at(5) : QChar();
        }
        if (unit == QLatin1Char('W')) {
            n *= 7;
            if (minus)
                n += 7;
        }
        // A further number of days follows the unit. For "VX-04W+03" the steps are 4 * 7 = 28,
        // plus 7 = 35, minus 3 = 32 days before.
        if (c.size() > 6) {
            const int more = digits(c, 7, 2, &ok2);
            if (!ok2)
                return false;
            n += minus ? -more : more;
        }
        form.tage = n;
        form.vor = minus;
        return ok1 && n >= 0 && n <= 999;
    }
    return false;
}

}  // namespace

QString WriteHolidayCode(const THolidayCodeForm& form)
{
    switch (form.page) {
    case THolidayCodePage::FixesDatum:
        return QStringLiteral("F%1%2").arg(form.tag, 2, 10, QLatin1Char('0')).arg(form.monat, 2, 10, QLatin1Char('0'));
    case THolidayCodePage::FixerWochentag: {
        // For May and weekday 6, welcher 1 writes "V0105+1w+06" and welcher 4 writes
        // "V3105-0w-06".
        const bool letzter = form.welcher >= 4;
        const int start = letzter ? daysInCommonYear(form.monat) : 1;
        const QString sign = letzter ? QStringLiteral("-") : QStringLiteral("+");
        return QStringLiteral("V%1%2%3%4w%5%6")
            .arg(start, 2, 10, QLatin1Char('0'))
            .arg(form.monat, 2, 10, QLatin1Char('0'))
            .arg(sign)
            .arg(letzter ? 0 : form.welcher)
            .arg(sign)
            .arg(form.wochentag, 2, 10, QLatin1Char('0'));
    }
    case THolidayCodePage::AbhaengigVon:
        return QStringLiteral("V%1%2%3d")
            .arg(form.fest)
            .arg(form.vor ? QStringLiteral("-") : QStringLiteral("+"))
            .arg(form.tage, 2, 10, QLatin1Char('0'));
    case THolidayCodePage::Allgemein:
        break;
    }
    return form.text;
}

// Codes that differ only in case are equal at once. Otherwise both rules are calculated year by
// year, and the first differing day ends the search.
bool SameHolidayDays(const QString& a, const QString& b)
{
    if (a.compare(b, Qt::CaseInsensitive) == 0)
        return true;
    TZyrDate calc;
    for (const QString& code : {a, b}) {
        auto h = std::make_unique<THoliday>();
        h->work = code;
        h->Name = code;  // names apart: no collision rule between the two
        calc.AddHoliday(std::move(h));
    }
    for (int year = TZyrDate::FirstYear; year <= TZyrDate::LastYear; ++year) {
        const bool okA = calc.FillHolidays(year);
        Q_UNUSED(okA);
        const THoliday* ha = calc.Holiday(0);
        const THoliday* hb = calc.Holiday(1);
        // A holiday not in use that year counts as an invalid date, so two unused ones are equal,
        // while used and unused differ.
        const QDate da = ha->benutzen ? ha->Day : QDate();
        const QDate db = hb->benutzen ? hb->Day : QDate();
        if (da != db)
            return false;
    }
    return true;
}

THolidayCodeForm ReadHolidayCode(const QString& code, const THolidayCodeForm& current)
{
    if (code.isEmpty())
        return current;
    THolidayCodeForm form = current;
    if (!code.contains(QLatin1Char('/')) && proposeForm(code, form) && TZyrDate::CheckRule(code)
        && SameHolidayDays(code, WriteHolidayCode(form)))
        return form;
    // proposeForm may have filled some fields before it gave up, so the form starts again from the
    // current one.
    form = current;
    form.page = THolidayCodePage::Allgemein;
    form.text = code;
    return form;
}
