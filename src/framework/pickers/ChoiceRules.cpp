/*
 * Converts between the texts the pickers exchange and the values behind them: delimited lists,
 * yes/no rows, months, dates with times, and the today placeholder. SplitResultFormat delivers the
 * two-part list that BooleanIndexRow and BooleanResult expect; with a list of any other size both
 * use "Ja" and "Nein". A ConvertError from a month or date text is caught here and becomes the
 * current month or a false ok flag.
 */
#include "ChoiceRules.h"

#include "DateFunctions.h"
#include "FormatSettings.h"
#include "GlobalFunctions.h"

#include <QRegularExpression>

QStringList SplitDelimitedText(const QString& text, QChar delimiter)
{
    QStringList out;
    // An empty text has no entries, whereas "a;" split at ";" has two, the second one empty.
    if (text.isEmpty())
        return out;
    QString cur;
    bool quoted = false;
    // A quote opens a quoted entry only as its first character; in a"b it is plain text.
    bool startOfItem = true;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (quoted) {
            if (c == QLatin1Char('"')) {
                // With ";" as delimiter, "a;""b" is read as one entry, a;"b: the first quote
                // opens, the pair gives one quote, the last one closes.
                if (i + 1 < text.size() && text.at(i + 1) == QLatin1Char('"')) {
                    cur += c;
                    ++i;
                } else {
                    quoted = false;
                }
            } else {
                cur += c;
            }
        } else if (c == delimiter) {
            out << cur;
            cur.clear();
            startOfItem = true;
            // Skips the reset at the end of the loop, so the next character still counts as the
            // start of an entry.
            continue;
        } else if (c == QLatin1Char('"') && startOfItem) {
            quoted = true;
        } else {
            cur += c;
        }
        startOfItem = false;
    }
    out << cur;
    return out;
}

QString JoinDelimitedText(const QStringList& items, QChar delimiter)
{
    QStringList parts;
    for (const QString& item : items) {
        if (item.contains(delimiter) || item.contains(QLatin1Char('"'))) {
            QString q = item;
            // Inner quotes are doubled before the outer pair goes on, otherwise the outer ones
            // would be doubled too.
            q.replace(QLatin1String("\""), QLatin1String("\"\""));
            parts << QLatin1Char('"') + q + QLatin1Char('"');
        } else {
            parts << item;
        }
    }
    return parts.join(delimiter);
}

int FindListPrefix(const QStringList& items, const QString& index)
{
    if (index.isEmpty())
        return -1;
    for (int i = 0; i < items.size(); ++i)
        if (items.at(i).startsWith(index, Qt::CaseInsensitive))
            return i;
    return -1;
}

QStringList SplitResultFormat(const QString& format)
{
    const QStringList parts = format.split(QLatin1Char(';'));
    // split keeps empty parts, so ";" passes as two empty texts, while "a" and "a;b;c" give an
    // empty list.
    return parts.size() == 2 ? parts : QStringList();
}

int BooleanIndexRow(const QString& index, const QStringList& resultFormat)
{
    const QString upper = index.toUpper();
    // The order decides: TRUE and FALSE in any case come first, then the format's texts with exact
    // case, then the built-in words. With the format "Nein;Ja" the index "Nein" therefore selects
    // row 0.
    if (upper == QLatin1String("TRUE"))
        return 0;
    if (upper == QLatin1String("FALSE"))
        return 1;
    if (resultFormat.size() == 2) {
        if (index == resultFormat.at(0))
            return 0;
        if (index == resultFormat.at(1))
            return 1;
    }
    if (index.compare(QLatin1String("Ja"), Qt::CaseInsensitive) == 0)
        return 0;
    if (index.compare(QLatin1String("Nein"), Qt::CaseInsensitive) == 0)
        return 1;
    return -1;
}

QString BooleanResult(int row, const QStringList& resultFormat)
{
    if (row < 0 || row > 1)
        return QString();
    if (resultFormat.size() == 2)
        return resultFormat.at(row);
    return row == 0 ? QStringLiteral("Ja") : QStringLiteral("Nein");
}

QDate MonthPickerDate(const QString& index, const QDate& today)
{
    const QDate current(today.year(), today.month(), 1);
    if (index.isEmpty())
        return current;
    QDate d;
    try {
        d = MonthStrToDate(index);
    } catch (const ConvertError&) {
        return current;
    }
    // The range spans exactly one hundred years, so each two-digit year stands for a single year.
    if (!d.isValid() || d.year() < kMonatJahrVon || d.year() > kMonatJahrBis)
        return current;
    return d;
}

QString MonthPickerResult(int month, int year)
{
    // Takes the third and fourth digit, so the year needs four digits: month 3 of 2024 becomes
    // "03/24".
    return QStringLiteral("%1/%2").arg(month, 2, 10, QLatin1Char('0')).arg(QString::number(year).mid(2, 2));
}

QDateTime ReadPickerDateTime(const QString& text, bool& ok)
{
    ok = false;
    const QString t = text.trimmed();
    if (t.isEmpty())
        return {};
    const FormatSettings& fs = formatSettings();
    QDate date;
    QTime time(0, 0);
    // Only the first blank separates, so a time format that holds a blank itself stays whole in
    // timePart.
    const qsizetype blank = t.indexOf(QLatin1Char(' '));
    const QString datePart = blank < 0 ? t : t.left(blank);
    const QString timePart = blank < 0 ? QString() : t.mid(blank + 1).trimmed();
    try {
        date = DecodeDateStr(datePart);
    } catch (const ConvertError&) {
        return {};
    }
    // A missing time means midnight, but a time that fits neither format rejects the whole text.
    if (!timePart.isEmpty()) {
        time = QTime::fromString(timePart, fs.longTimeFormat);
        if (!time.isValid())
            time = QTime::fromString(timePart, fs.shortTimeFormat);
        if (!time.isValid())
            return {};
    }
    if (!date.isValid() || DateToDayNumber(date) == 0)
        return {};
    ok = true;
    return QDateTime(date, time);
}

QString KalenderTodayText(int days, bool plus)
{
    QString s = QStringLiteral("{today");
    // The sign comes from plus, not from days: 3 and false give "{today - 3}"; zero or fewer days
    // give the bare placeholder.
    if (days > 0)
        s += (plus ? QStringLiteral(" + ") : QStringLiteral(" - ")) + QString::number(days);
    return s + QLatin1Char('}');
}

int KalenderTodayOffset(const QString& index)
{
    if (!index.contains(QLatin1String("{today")))
        return 0;
    int offset = 0;
    try {
        // Called for the offset it writes into its second argument; an exception on the way counts
        // as no offset.
        ReplaceTodayPlaceholders(index, offset);
    } catch (const std::exception&) {
        return 0;
    }
    return offset;
}

bool ValidPickerTime(const QString& text)
{
    static const QRegularExpression re(QStringLiteral("^([01][0-9]|2[0-3]):[0-5][0-9]$"));
    const QString t = text.trimmed();
    return t.isEmpty() || t == QLatin1String(":") || re.match(text).hasMatch();
}

QString KalenderZeitText(const QDate& date, const QString& time)
{
    QString t = time.trimmed();
    if (t.isEmpty() || t == QLatin1String(":"))
        t = QStringLiteral("00:00");
    // The time goes in unchecked; ValidPickerTime is the test for it.
    return DateToStrLocal(date) + QLatin1Char(' ') + t;
}
