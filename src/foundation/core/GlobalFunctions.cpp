/*
 * Helpers that test, take apart or rewrite short texts, numbers and dates and keep no state
 * between calls. Their results depend on the arguments and, in a few cases, on the system account,
 * the loaded language texts or today's date. The parsers answer a missing pattern with defaults or
 * the unchanged input instead of failing. The exception is the replacement of today placeholders,
 * which throws on an offset out of range; ReplaceToday does the same work for callers that have no
 * use for the offset.
 */
#include "GlobalFunctions.h"

#include "DateFunctions.h"
#include "Sprache.h"
#include "TextFunctions.h"

#include <pwd.h>
#include <unistd.h>

#include <vector>

namespace {

// Without the closing brace, so that one search finds the plain form and the forms with an offset.
const QString kToday = QStringLiteral("{today");

bool isPictureNumberChar(QChar c)
{
    return (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char(',')
        || c == QLatin1Char('-') || c == QLatin1Char('.');
}

// Removes a trailing AND / OR connector, so the conditions before a removed one stay valid.
QString withoutTrailingConnector(QString text)
{
    // "A = 1 AND" becomes "A = 1". The character before the word must not be a letter, digit or
    // underscore, so a text ending in "BRAND" keeps its end. The size test comes first because it
    // keeps that look-back inside the text. One connector at most is removed.
    text = text.trimmed();
    for (const QLatin1String word : {QLatin1String("AND"), QLatin1String("OR")}) {
        if (text.size() > word.size() && text.endsWith(word, Qt::CaseInsensitive)
            && !text.at(text.size() - word.size() - 1).isLetterOrNumber()
            && text.at(text.size() - word.size() - 1) != QLatin1Char('_')) {
            text.chop(word.size());
            return text.trimmed();
        }
    }
    return text;
}

}  // namespace

QString GetWindowsUserName()
{
    // getpwuid_r: thread-safe, and the account cannot be faked through USER or LOGNAME.
    long size = sysconf(_SC_GETPW_R_SIZE_MAX);
    // sysconf gives -1 when the system names no size.
    if (size <= 0)
        size = 16384;
    std::vector<char> buffer(static_cast<size_t>(size));
    passwd pwd{};
    passwd* result = nullptr;
    // An account without an entry is reported as success with a null result, so the return value
    // alone is not enough.
    if (getpwuid_r(geteuid(), &pwd, buffer.data(), buffer.size(), &result) != 0 || !result
        || !result->pw_name)
        return {};
    // pw_name points into buffer, so the text has to be copied before the function returns.
    return QString::fromLocal8Bit(result->pw_name);
}

QString GetFieldTypeName(QChar typeChar)
{
    switch (typeChar.unicode()) {
    case 'B': return QStringLiteral("Boolean");
    case 'D': return QStringLiteral("Datum");
    case 'F': return QStringLiteral("Zahl");
    case 'M': return QStringLiteral("Monat");
    case 'S': return QStringLiteral("Text");
    default: return QStringLiteral("unbekannt");
    }
}

bool GetFieldBool(const QVariant& value, bool defaultValue)
{
    // Any other non-null number, such as -1 or 2, counts as false.
    return value.isNull() ? defaultValue : value.toInt() == 1;
}

bool IsAggregateExpr(const QString& text)
{
    if (!text.contains(QLatin1Char(',')))
        return false;
    const QString head = text.left(3);
    return head == QLatin1String("SUM") || head == QLatin1String("MIN")
        || head == QLatin1String("MAX") || head == QLatin1String("AVG");
}

bool IsSelectWithWhere(const QString& text)
{
    const QString upper = UpperCaseUmlaut(text);
    return !upper.isEmpty() && upper.startsWith(QLatin1String("SELECT"))
        && upper.contains(QLatin1String("WHERE"));
}

bool IsMonthFormat(const QString& format)
{
    return format.contains(QLatin1Char('m')) && format.contains(QLatin1Char('y'));
}

void GetPauseCheckText(int code, QString& text)
{
    // The position in this table is the code, so the order matters: code 4 gives 5319.
    static const int kTexts[] = {5320, 5321, 5322, 5323, 5319};
    // 129 gives 1 and so text 5321. The remainder keeps the sign of code, hence the test for
    // negative values before the table is read.
    const int c = code % 128;
    if (c < 0 || c > 4)
        return;
    const TSprachStringsTxt* strings = SprachStrings();
    // A valid code empties text when no language texts are loaded, while an invalid one has left
    // it untouched above.
    text = strings ? strings->LoadStr(kTexts[c]) : QString();
}

double ApplyPercents(double value, double percent1, double percent2)
{
    // The second percentage applies to the result of the first: 100 with 10 and 20 gives 132, not
    // 130.
    return value * (1 + percent1 / 100) * (1 + percent2 / 100);
}

double GetPeriodShare(const QDateTime& periodStart, const QDateTime& periodEnd,
                      const QDateTime& start, const QDateTime& end)
{
    // In day numbers, where a null date is day 0, as the stored values are.
    const double p1 = DateTimeToDayNumber(periodStart);
    const double p2 = DateTimeToDayNumber(periodEnd);
    const double s0 = DateTimeToDayNumber(start);
    const double e0 = DateTimeToDayNumber(end);
    // Keeps the division below from dividing by zero. A period that ends before it starts also
    // gives 0, through the test of s against e.
    if (p2 == p1)
        return 0;
    // Both ends are cut to the period. For a period from day 100 to 110 and a span from 95 to 105,
    // s is 100, e is 105 and the share 0.5. A null start is day 0 and so moves up to the start of
    // an ordinary period.
    const double s = qMax(s0, p1);
    const double e = (e0 > p2 || e0 == 0) ? p2 : e0;
    if (s >= e)
        return 0;
    return (e - s) / (p2 - p1);
}

bool IsPictureText(const QString& text)
{
    return text.trimmed().startsWith(QLatin1String("Picture:"), Qt::CaseInsensitive);
}

TPictureText ParsePictureText(const QString& text)
{
    TPictureText result;
    // The prefix must be the very first text here; blanks before it, which IsPictureText accepts,
    // lead to an empty result.
    if (UpperCaseUmlaut(text.left(8)) != QLatin1String("PICTURE:"))
        return result;
    QString rest = text;
    rest.remove(QLatin1Char('\r'));
    rest.remove(QLatin1Char('\n'));
    // mid(8) drops the prefix "PICTURE:". Line breaks are gone by now, so a file name wrapped over
    // two lines is read as one.
    result.FileName = GetToken(rest, true, QLatin1Char('|')).mid(8);
    const QString upper = UpperCaseUmlaut(rest);
    // Reads the value after a tag up to the next "|" and skips characters that cannot belong to a
    // number: "SIZEX=12,5 mm|" hands on "12,5". A missing tag gives 0, and the order of the tags
    // does not matter.
    const auto number = [&upper](const QString& tag) {
        const qsizetype at = upper.indexOf(tag);
        if (at < 0)
            return 0.0;
        QString digits;
        for (qsizetype i = at + tag.size(); i < upper.size() && upper.at(i) != QLatin1Char('|'); ++i)
            if (isPictureNumberChar(upper.at(i)))
                digits += upper.at(i);
        return StrToFloatSafe(digits);
    };
    result.SizeX = number(QStringLiteral("SIZEX="));
    result.SizeY = number(QStringLiteral("SIZEY="));
    result.OffsX = number(QStringLiteral("OFFSX="));
    result.OffsY = number(QStringLiteral("OFFSY="));
    return result;
}

TBeteiligteFilter ExtractBeteiligteFilter(const QString& filter, bool withTablePrefix)
{
    TBeteiligteFilter result;
    result.RemainingFilter = filter;
    // Positions found in this copy are used to cut filter itself, so the upper-casing must keep
    // the length of the text.
    const QString upper = UpperCaseUmlaut(filter);
    const qsizetype start = upper.indexOf(withTablePrefix ? QLatin1String("(TERMINE.BETEILIGTE")
                                                          : QLatin1String("(BETEILIGTE"));
    if (start < 0)
        return result;
    const qsizetype equals = filter.indexOf(QLatin1Char('='), start);
    const qsizetype close = filter.indexOf(QLatin1Char(')'), start);
    // An equals sign behind the closing bracket belongs to a later condition; Value then stays
    // empty, though the condition is still taken out.
    if (equals >= 0 && (close < 0 || equals < close)) {
        QString value = close < 0 ? filter.mid(equals + 1) : filter.mid(equals + 1, close - equals - 1);
        TrimSpaces(value);
        TrimChar(value, QLatin1Char('\''));
        result.Value = value;
    }
    // The rest resumes at the next opening bracket, so the connector after the removed condition
    // goes with it: "(A = 1) AND (BETEILIGTE = 'x') AND (B = 2)" leaves "(A = 1) AND (B = 2)".
    const qsizetype next = close < 0 ? -1 : filter.indexOf(QLatin1Char('('), close);
    if (next >= 0) {
        result.RemainingFilter = QString(filter.left(start) + filter.mid(next)).trimmed();
    } else {
        // The participant condition was the last one: the conditions before it remain.
        result.RemainingFilter = withoutTrailingConnector(filter.left(start));
    }
    return result;
}

QString IntersectFieldLists(const QStringList& lists)
{
    QStringList restricting;
    for (const QString& entry : lists)
        if (!entry.isEmpty() && entry != QLatin1String("*"))
            restricting << entry;
    if (restricting.isEmpty())
        return QStringLiteral("*");
    // The first restricting entry supplies the candidates and their order; the others can only
    // strike some out. "A,B,C", "*" and "C,A" give "A,C".
    QStringList kept;
    for (QString value : restricting.first().split(QLatin1Char(','))) {
        TrimSpaces(value);
        if (value.isEmpty() || kept.contains(value))
            continue;
        bool everywhere = true;
        for (const QString& entry : restricting)
            everywhere = everywhere && IsInDelimitedList(value, entry, QLatin1Char(','));
        if (everywhere)
            kept << value;
    }
    // Restrictions without a common value give an empty text, as distinct from the "*" returned
    // when nothing restricts.
    return kept.join(QLatin1Char(','));
}

QString ReplaceTodayPlaceholders(const QString& sql, int& dayOffset, const SqlDateLiteral& literal)
{
    dayOffset = 0;
    QString text = sql;
    // Each turn replaces one placeholder and searches again from the start, so the text put in
    // must not contain "{today" itself, or the loop would not end.
    while (true) {
        const qsizetype pos = text.indexOf(kToday);
        if (pos < 0)
            break;
        const qsizetype close = text.indexOf(QLatin1Char('}'), pos);
        if (close < 0)
            break;  // no closing brace: nothing more to replace
        const QString placeholder = text.mid(pos, close - pos + 1);
        QString compact = placeholder;
        RemoveBlanks(compact);
        int offset = 0;
        // "{today}" has 7 characters, so a longer text can carry a sign at position 6. "{today +
        // 3}" shrinks to "{today+3}", whose number is the 9 - 8 = 1 character from position 7.
        // Without a sign there the offset stays 0.
        if (compact.size() > 7 && (compact.at(6) == QLatin1Char('+') || compact.at(6) == QLatin1Char('-'))) {
            // Read wide and bounded, so no offset can overflow (negating INT_MIN would).
            const QString number = compact.mid(7, compact.size() - 8);
            bool wide = false;
            qlonglong value = number.toLongLong(&wide);
            if (!wide)
                value = StrToIntSafe(number);
            constexpr qlonglong kMaxDayOffset = 1000000;  // some 2,700 years
            // Checked before the value is narrowed to int.
            if (value < -kMaxDayOffset || value > kMaxDayOffset)
                throw ConvertError(QStringLiteral("'%1': the day offset is out of range").arg(placeholder));
            offset = int(compact.at(6) == QLatin1Char('-') ? -value : value);
        }
        dayOffset = offset;
        if (literal) {
            // the quotes around the placeholder and a TIMESTAMP keyword before it go too
            qsizetype from = pos;
            qsizetype to = close + 1;
            if (from > 0 && to < text.size() && text.at(from - 1) == QLatin1Char('\'')
                && text.at(to) == QLatin1Char('\'')) {
                --from;
                ++to;
            }
            // Looks back over blanks for the keyword. In "D >= TIMESTAMP '{today}'" from moves
            // first to the quote, then to the T, leaving "D >= " before the literal. A letter or
            // digit directly before the keyword means it is the end of a longer name, which stays.
            qsizetype k = from;
            while (k > 0 && text.at(k - 1) == QLatin1Char(' '))
                --k;
            const QLatin1String keyword("TIMESTAMP");
            if (k >= keyword.size()
                && QStringView(text).mid(k - keyword.size(), keyword.size()).compare(keyword, Qt::CaseInsensitive) == 0
                && (k == keyword.size() || !text.at(k - keyword.size() - 1).isLetterOrNumber()))
                from = k - keyword.size();
            text.replace(from, to - from, literal(QDate::currentDate().addDays(offset)));
            continue;
        }
        const QString date = QLatin1Char('\'') + DateToIsoStr(QDate::currentDate().addDays(offset))
            + QLatin1Char('\'');
        const QString replacement = text.contains(QLatin1String("TIMESTAMP"))
            ? date
            : QStringLiteral("TIMESTAMP ") + date;
        // The date brings its own quotes, so a quoted placeholder is replaced together with its
        // quotes; otherwise they would be doubled.
        const QString quoted = QLatin1Char('\'') + placeholder + QLatin1Char('\'');
        text = text.contains(quoted) ? ReplaceFirstStr(text, quoted, replacement)
                                     : ReplaceFirstStr(text, placeholder, replacement);
    }
    return text;
}

QString ReplaceToday(const QString& sql, const SqlDateLiteral& literal)
{
    int offset = 0;
    return ReplaceTodayPlaceholders(sql, offset, literal);
}
