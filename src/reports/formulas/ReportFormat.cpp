/*
 * Translates between the choices of the format dialog and the format texts stored with columns and
 * parameters. FormatPageOf decides which kind a text is, and each Read function asks it first, so
 * a text of another kind is refused before the choice is touched. The Build functions write the
 * shapes that the Read functions take apart again. Parts that a reader cannot make out mostly keep
 * the value the caller put in, so the choice should hold sensible defaults beforehand. Time and
 * date masks come from the locale passed in.
 */
#include "ReportFormat.h"

#include "TextFunctions.h"

#include <QLocale>
#include <QStringList>

namespace {

// The position in this list is the index that DateOrderIndex and DateOrderOf exchange, so a
// reordering changes the meaning of both.
const QStringList& dateOrders()
{
    static const QStringList orders{QStringLiteral("dmy"), QStringLiteral("mdy"), QStringLiteral("ymd"),
                                    QStringLiteral("ydm"), QStringLiteral("my"),  QStringLiteral("ym")};
    return orders;
}

// The trimming also takes off the blank that BuildNumberFormat puts between number and unit.
QString unquoted(QString text)
{
    return text.remove(QLatin1Char('"')).trimmed();
}

}  // namespace

// Prefix "ca.", thousands, two decimals and unit "EUR" give "ca."#,##0.00" EUR", with the quotes
// as part of the text.
QString BuildNumberFormat(const TNumberFormatChoice& c)
{
    QString f;
    if (!c.Prefix.isEmpty())
        f += QLatin1Char('"') + c.Prefix + QLatin1Char('"');
    if (c.Thousands)
        f += QLatin1String("#,##");
    // This digit is written for every choice, and FormatPageOf knows a number format by it.
    f += QLatin1Char('0');
    if (c.Decimals > 0)
        f += QLatin1Char('.') + QString(c.Decimals, QLatin1Char('0'));
    if (!c.Unit.isEmpty())
        f += QLatin1String("\" ") + c.Unit + QLatin1Char('"');
    return f;
}

QString BuildBarFormat(const TBarFormatChoice& c)
{
    return QStringLiteral("Balken;%1;%2;%3;%4")
        .arg(c.Rand ? 1 : 0)
        .arg(c.Zahl ? 1 : 0)
        .arg(c.ColorPos)
        .arg(c.ColorNeg);
}

QString BuildDateFormat(const TDateFormatChoice& c, const QLocale& locale)
{
    // The slash is stored inside double quotes, other separators bare; ReadDateFormat searches for
    // the character itself and finds it either way.
    const QString sep = c.Separator == QLatin1Char('/') ? QStringLiteral("\"/\"") : QString(c.Separator);
    QString f;
    for (const QChar part : c.Order) {
        QString component;
        if (part == QLatin1Char('d')) {
            if (c.Day <= 0)
                continue;  // no day: neither the day nor its separator
            component = QString(c.Day, QLatin1Char('d'));
        } else if (part == QLatin1Char('m')) {
            // Month counts from 0, so 2 gives "mmm"; the -1 for no choice gives "mm".
            component = QString(c.Month < 0 ? 2 : c.Month + 1, QLatin1Char('m'));
        } else {
            component = QString(c.Year == 2 ? 2 : 4, QLatin1Char('y'));
        }
        // The separator is set only between two components. Order "dmy" without a day therefore
        // gives "mm.yyyy", with no leading dot.
        if (!f.isEmpty())
            f += sep;
        f += component;
    }
    if (c.Time)
        f += QLatin1Char(' ') + LocaleTimeMask(locale);
    return f;
}

// The order of the tests matters: a bar format such as "Balken;1;0;255;0" also contains "0" and
// would otherwise count as a number. An empty text ends up as a date.
TFormatPage FormatPageOf(const QString& format)
{
    if (format.startsWith(QLatin1String("Balken")))
        return TFormatPage::Balken;
    if (format.contains(QLatin1Char('0')) || format.contains(QLatin1Char('#')))
        return TFormatPage::Zahl;
    if (!format.contains(QLatin1Char(';')))
        return TFormatPage::Datum;
    return TFormatPage::Logisch;
}

bool ReadNumberFormat(const QString& format, TNumberFormatChoice& c)
{
    if (FormatPageOf(format) != TFormatPage::Zahl)
        return false;
    c.Decimals = GetFormatDecimals(format);
    c.Thousands = FormatHasThousandSep(format);
    c.Unit = unquoted(GetFormatSuffix(format));
    c.Prefix = unquoted(GetFormatPrefix(format));
    return true;
}

bool ReadBarFormat(const QString& format, TBarFormatChoice& c)
{
    if (FormatPageOf(format) != TFormatPage::Balken)
        return false;
    // value() gives an empty text for a missing part, so absent flags read as false and an absent
    // ColorPos as 0. ColorNeg keeps its old value when there is no fifth part.
    const QStringList parts = format.split(QLatin1Char(';'));
    c.Rand = parts.value(1).startsWith(QLatin1Char('1'));
    c.Zahl = parts.value(2).startsWith(QLatin1Char('1'));
    c.ColorPos = parts.value(3).toInt();
    if (parts.size() > 4)
        c.ColorNeg = parts.value(4).toInt();
    return true;
}

bool ReadDateFormat(const QString& format, const QLocale& locale, TDateFormatChoice& c)
{
    if (FormatPageOf(format) != TFormatPage::Datum)
        return false;
    QString date = format;
    const QString timeMask = LocaleTimeMask(locale);
    // Accepts the time with its minutes written as "m" too, so both "hh:nn" and "hh:mm" are found.
    const QString timeAsIs = QString(timeMask).replace(QLatin1Char('n'), QLatin1Char('m'));
    c.Time = false;
    for (const QString& t : {timeMask, timeAsIs}) {
        const qsizetype at = date.indexOf(t, 0, Qt::CaseInsensitive);
        if (at >= 0) {
            c.Time = true;
            // The time has to go before the letters are counted, or the "m" of its minutes would
            // count as months.
            date = date.left(at);
            break;
        }
    }
    const auto count = [&date](char letter) { return int(date.count(QLatin1Char(letter), Qt::CaseInsensitive)); };
    if (count('d') <= 2)
        c.Day = count('d');
    const int months = count('m');
    if (months == 0)
        c.Month = -1;  // no selection
    else if (months <= 4)
        c.Month = months - 1;
    if (count('y') == 2 || count('y') == 4)
        c.Year = count('y');
    qsizetype lastSep = -1;
    for (const QChar s : {QLatin1Char('.'), QLatin1Char(','), QLatin1Char('/'), QLatin1Char('-')}) {
        const qsizetype at = date.lastIndexOf(s);
        // The separator standing furthest to the right wins; if none is found, Separator stays as
        // it was.
        if (at > lastSep) {
            lastSep = at;
            c.Separator = s;
        }
    }
    QString order;
    // Each letter counts at its first appearance, so "yyyy-mm-dd" gives "ymd" and "mm.yyyy" gives
    // "my". An order not in the list leaves c.Order alone.
    for (const QChar ch : date.toLower()) {
        if ((ch == QLatin1Char('d') || ch == QLatin1Char('m') || ch == QLatin1Char('y')) && !order.contains(ch))
            order += ch;
    }
    if (DateOrderIndex(order) >= 0)
        c.Order = order;
    return true;
}

int DateOrderIndex(const QString& order)
{
    return int(dateOrders().indexOf(order));
}

// An index outside the list, such as the -1 from DateOrderIndex, gives "dmy".
QString DateOrderOf(int index)
{
    return dateOrders().value(index, QStringLiteral("dmy"));
}

QString LocaleTimeMask(const QLocale& locale)
{
    QString t = locale.timeFormat(QLocale::ShortFormat);
    // In these masks "m" means the month, so Qt's minutes become "n": "HH:mm" turns into "hh:nn".
    t.replace(QLatin1Char('H'), QLatin1Char('h')).replace(QLatin1Char('m'), QLatin1Char('n'));
    return t;
}

QString LocaleDateMask(const QLocale& locale)
{
    QString d = locale.dateFormat(QLocale::ShortFormat);
    // Qt writes the locale's separator itself, so there is no "/" to translate
    return d.replace(QLatin1Char('M'), QLatin1Char('m'));
}
