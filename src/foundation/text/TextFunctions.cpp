/*
 * Edits, searches and splits texts, converts numbers and Booleans to and from text, and reads the
 * masks of display formats. Positions passed in or handed back are 1-based with 0 for "none",
 * while the Qt calls inside count from 0, hence the many steps by one. Number output is built in
 * layers: fixedText makes the digits, FloatToStrDot handles the width, FloatToStrExt puts in the
 * locale's decimal separator, and FloatToStrCut and FloatToStrThousand rework that result.
 * Separators come from formatSettings() at each call. Functions taking a QString& may change the
 * caller's text.
 */
#include "TextFunctions.h"

#include "FormatSettings.h"

#include <QLocale>
#include <QStringList>
#include <algorithm>
#include <cmath>
#include <limits>

namespace {

const QChar kBlank = QLatin1Char(' ');

// 1-based position of sub in text from position from, 0 when none.
int posFrom(const QString& sub, const QString& text, int from)
{
    // indexOf() would find an empty text at once and would count a negative start from the end of
    // the text.
    if (sub.isEmpty() || from < 1)
        return 0;
    // Adding 1 makes the position 1-based and turns Qt's -1 into 0.
    return int(text.indexOf(sub, from - 1)) + 1;
}

// QString::split gives one empty item for an empty text; here an empty list has no items, so
// nothing is compared or quoted.
QStringList splitStrict(const QString& list, QChar delimiter)
{
    if (list.isEmpty())
        return {};
    return list.split(delimiter);
}

bool isDigit(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }

bool isMaskChar(QChar c)
{
    return c == QLatin1Char('#') || c == QLatin1Char('0') || c == QLatin1Char(',') ||
           c == QLatin1Char('.');
}

// Qt can print a negative zero; the stored and shown forms never carry one.
double noNegativeZero(double value) { return value == 0.0 ? 0.0 : value; }

// Negative decimals ask for the shortest form, others for exactly that many. The width only pads
// on the left; a longer number is never cut.
QString fixedText(double value, int width, int decimals)
{
    value = noNegativeZero(value);
    QString text;
    if (decimals < 0) {
        // Shortest exact form, capped at 20 decimals; never the binary noise of 'f', 20.
        text = QString::number(value, 'f', QLocale::FloatingPointShortest);
        const qsizetype point = text.indexOf(QLatin1Char('.'));
        if (point >= 0 && text.size() - point - 1 > 20)
            text = QString::number(value, 'f', 20);
        // Without a decimal point the zeros belong to the number: 100 would shrink to 1.
        if (text.contains(QLatin1Char('.'))) {
            while (text.endsWith(QLatin1Char('0')))
                text.chop(1);
            if (text.endsWith(QLatin1Char('.')))
                text.chop(1);
        }
        // -1e-25 has 25 decimals, is capped to 20 zeros, trimmed to "-0" and so ends up here.
        if (text == QLatin1String("-0"))
            text = QStringLiteral("0");
    } else {
        // -0.004 with two decimals gives "-0.00"; no digit from 1 to 9 is left, so the sign goes
        // and "0.00" remains.
        text = QString::number(value, 'f', decimals);
        // A value that rounds to zero shows no sign ("-0.00"); -inf keeps its sign.
        if (std::isfinite(value) && text.startsWith(QLatin1Char('-')) &&
            std::none_of(text.cbegin(), text.cend(), [](QChar c) {
                return c >= QLatin1Char('1') && c <= QLatin1Char('9');
            }))
            text.remove(0, 1);
    }
    if (width > 0)
        text = text.rightJustified(width, kBlank);
    return text;
}

}  // namespace

// ---- text editing

void TrimSpaces(QString& text) { TrimChar(text, kBlank); }

void TrimChar(QString& text, QChar ch)
{
    TrimCharLeft(text, ch);
    TrimCharRight(text, ch);
}

void TrimCharLeft(QString& text, QChar ch)
{
    qsizetype i = 0;
    while (i < text.size() && text.at(i) == ch)
        ++i;
    text.remove(0, i);
}

void TrimCharRight(QString& text, QChar ch)
{
    qsizetype n = text.size();
    while (n > 0 && text.at(n - 1) == ch)
        --n;
    text.truncate(n);
}

QString TrimCharCopy(const QString& text, QChar ch)
{
    QString result = text;
    TrimChar(result, ch);
    return result;
}

// Each end is handled by itself and loses at most one quote. For a text that is a single quote the
// first step empties it and the second finds nothing.
void RemoveQuotes(QString& text)
{
    if (text.startsWith(QLatin1Char('"')))
        text.remove(0, 1);
    if (text.endsWith(QLatin1Char('"')))
        text.chop(1);
}

void RemoveBrackets(QString& text, QChar opening)
{
    // For an opening character other than these brackets the partner stays a blank, so one blank
    // at the end is removed.
    QChar closing = kBlank;
    if (opening == QLatin1Char('('))
        closing = QLatin1Char(')');
    else if (opening == QLatin1Char('['))
        closing = QLatin1Char(']');
    else if (opening == QLatin1Char('{'))
        closing = QLatin1Char('}');
    if (text.startsWith(opening))
        text.remove(0, 1);
    if (text.endsWith(closing))
        text.chop(1);
}

void RemoveBlanks(QString& text) { text.remove(kBlank); }

QString RepeatChar(QChar ch, int count) { return count > 0 ? QString(count, ch) : QString(); }

QString ReplaceFirstStr(const QString& text, const QString& oldText, const QString& newText)
{
    // An empty oldText is never found, so the text comes back unchanged.
    const int p = posFrom(oldText, text, 1);
    if (p == 0)
        return text;
    QString result = text;
    result.replace(p - 1, oldText.size(), newText);
    return result;
}

int CountChar(QChar ch, const QString& text) { return int(text.count(ch)); }

int CountSubStr(const QString& sub, const QString& text)
{
    if (sub.isEmpty())
        return 0;
    int count = 0;
    qsizetype i = text.indexOf(sub);
    while (i >= 0) {
        ++count;
        // Goes on behind the whole match, so matches do not overlap: "aa" occurs twice in "aaaa".
        i = text.indexOf(sub, i + sub.size());
    }
    return count;
}

int LastPos(const QString& sub, const QString& text)
{
    if (sub.isEmpty())
        return 0;
    return int(text.lastIndexOf(sub)) + 1;
}

bool IsQuoted(const QString& text)
{
    return text.startsWith(QLatin1Char('\'')) && text.endsWith(QLatin1Char('\''));
}

// Changes only ä, ö, ü and a..z; "ß" and other accented letters stay. One character always gives
// one character, so positions in a text survive, unlike with toUpper().
QChar UpCaseUmlaut(QChar ch)
{
    switch (ch.unicode()) {
    case 0x00E4: return QChar(0x00C4);
    case 0x00F6: return QChar(0x00D6);
    case 0x00FC: return QChar(0x00DC);
    default: break;
    }
    if (ch >= QLatin1Char('a') && ch <= QLatin1Char('z'))
        return QChar(ch.unicode() - 'a' + 'A');
    return ch;
}

QChar LowCaseUmlaut(QChar ch)
{
    switch (ch.unicode()) {
    case 0x00C4: return QChar(0x00E4);
    case 0x00D6: return QChar(0x00F6);
    case 0x00DC: return QChar(0x00FC);
    default: break;
    }
    if (ch >= QLatin1Char('A') && ch <= QLatin1Char('Z'))
        return QChar(ch.unicode() - 'A' + 'a');
    return ch;
}

QString UpperCaseUmlaut(const QString& text)
{
    QString result = text;
    for (QChar& c : result)
        c = UpCaseUmlaut(c);
    return result;
}

QString LowerCaseUmlaut(const QString& text)
{
    QString result = text;
    for (QChar& c : result)
        c = LowCaseUmlaut(c);
    return result;
}

// "Größe m²" becomes "Groesse_m2". Characters without a case of their own, such as "é", are passed
// on, and the result can be longer than the text.
QString MakeAsciiName(const QString& text)
{
    QString result;
    result.reserve(text.size());
    for (const QChar c : text) {
        switch (c.unicode()) {
        case ' ': result += QLatin1Char('_'); break;
        case 0x00B2: result += QLatin1Char('2'); break;
        case 0x00B3: result += QLatin1Char('3'); break;
        case 0x00C4: result += QLatin1String("Ae"); break;
        case 0x00D6: result += QLatin1String("Oe"); break;
        case 0x00DC: result += QLatin1String("Ue"); break;
        case 0x00E4: result += QLatin1String("ae"); break;
        case 0x00F6: result += QLatin1String("oe"); break;
        case 0x00FC: result += QLatin1String("ue"); break;
        case 0x00DF: result += QLatin1String("ss"); break;
        default: result += c; break;
        }
    }
    return result;
}

// ---- tokens and brackets

QString GetToken(QString& text, bool Delete, QChar separator)
{
    // Called repeatedly with Delete it walks through a list: "a;b" gives "a" and leaves "b", then
    // gives "b" and leaves an empty text. Two separators in a row give an empty token.
    const qsizetype i = text.indexOf(separator);
    if (i < 0) {
        QString token = text;
        if (Delete)
            text.clear();
        return token;
    }
    QString token = text.left(i);
    if (Delete)
        text.remove(0, i + 1);
    return token;
}

QString GetFirstWord(QString& text, bool Delete)
{
    // Trims the caller's text even when Delete is false.
    TrimSpaces(text);
    qsizetype i = text.indexOf(kBlank);
    if (i < 0)
        i = text.size();
    QString word = text.left(i);
    // The blank behind the word stays in the text and is dropped by the trim of the next call.
    if (Delete)
        text.remove(0, i);
    return word;
}

// With Delete the word is removed even when it is no number and the result is 0.
int GetFirstInt(QString& text, bool Delete) { return StrToIntSafe(GetFirstWord(text, Delete)); }

TextBetween FindTextBetween(const QString& text, const QString& startDelimiter,
                            const QString& endDelimiter, int offset)
{
    TextBetween r;
    const int start = posFrom(startDelimiter, text, qMax(offset, 1));
    if (start == 0)
        return r;
    // The search starts one character behind the beginning of the start delimiter, so equal
    // delimiters of one character find two different places.
    const int end = posFrom(endDelimiter, text, start + 1);
    if (end == 0)
        return r;
    r.startPos = start;
    r.endPos = end;
    const int from = start + int(startDelimiter.size());  // 1-based first character between
    // An end delimiter found inside a longer start delimiter leaves the text empty though both
    // positions are set: "ab" and "b" in "abab" give start 1, end 2 and from 3.
    if (end > from)
        r.text = text.mid(from - 1, end - from);
    return r;
}

QString GetTextBetween(const QString& text, const QString& startDelimiter,
                       const QString& endDelimiter, int offset)
{
    return FindTextBetween(text, startDelimiter, endDelimiter, offset).text;
}

// Walks forwards from an opening bracket and backwards from a closing one, counting nested
// brackets of the same kind; other kinds are ignored. In "a(b(c)d)" position 2 gives 8: the inner
// pair raises depth to 1 and lowers it again before the last bracket is reached.
int FindMatchingBracket(const QString& text, int position)
{
    if (position < 1 || position > text.size())
        return 0;
    const QChar c = text.at(position - 1);
    static const QString opening = QStringLiteral("([{");
    // Same order as opening, since the index in one text picks the partner in the other.
    static const QString closing = QStringLiteral(")]}");
    int step = 0;
    QChar partner;
    if (const qsizetype k = opening.indexOf(c); k >= 0) {
        step = 1;
        partner = closing.at(k);
    } else if (const qsizetype k2 = closing.indexOf(c); k2 >= 0) {
        step = -1;
        partner = opening.at(k2);
    } else {
        return 0;
    }
    int depth = 0;
    for (int i = position - 1 + step; i >= 0 && i < text.size(); i += step) {
        const QChar t = text.at(i);
        if (t == c) {
            ++depth;
        } else if (t == partner) {
            if (depth == 0)
                return i + 1;
            --depth;
        }
    }
    return 0;
}

QString RemoveBracketPair(const QString& text, int position)
{
    const int partner = FindMatchingBracket(text, position);
    if (partner == 0)
        return text;
    QString result = text;
    // The later bracket goes first; removing the earlier one would shift the other's position.
    result.remove(qMax(position, partner) - 1, 1);
    result.remove(qMin(position, partner) - 1, 1);
    return result;
}

QString ExtractFieldCondition(const QString& field, const QString& filter)
{
    // ASCII case only: every position in the upper-cased text is the same in the filter
    // (toUpper turns "ß" into "SS" and shifts everything behind it).
    const auto asciiUpper = [](QString text) {
        for (QChar& c : text)
            if (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
                c = QChar(c.unicode() - 'a' + 'A');
        return text;
    };
    const QString upperField = asciiUpper(field);
    const QString upperFilter = asciiUpper(filter);
    // A plain text search: the name may stand anywhere in the filter, not only behind a bracket.
    if (upperField.isEmpty() || !upperFilter.contains(upperField))
        return QString();

    // Look for a bracketed token that names something other than this field.
    bool otherFound = false;
    qsizetype from = 0;
    while (!otherFound) {
        const qsizetype open = upperFilter.indexOf(QLatin1Char('('), from);
        if (open < 0)
            break;
        // The token is what follows the bracket up to the next blank, so a field name is
        // recognized when a blank separates it from its operator. One more "(" in front and one
        // ")" behind are taken off.
        qsizetype blank = upperFilter.indexOf(kBlank, open + 1);
        if (blank < 0)
            blank = upperFilter.size();
        QString token = upperFilter.mid(open + 1, blank - open - 1);
        if (token.startsWith(QLatin1Char('(')))
            token.remove(0, 1);
        if (token.endsWith(QLatin1Char(')')))
            token.chop(1);
        // A token with a quote is a value, as in "in ('A','B')", and names no other field. The
        // search goes on at the blank behind the token, which always lies further on, so the loop
        // ends.
        if (token == upperField || token.contains(QLatin1Char('\'')))
            from = blank;
        else
            otherFound = true;
    }
    // No bracket names another field, so the whole filter belongs to this one, including parts
    // outside brackets.
    if (!otherFound)
        return filter;

    // Take the whole bracket group that holds the field's first occurrence.
    qsizetype open = upperFilter.lastIndexOf(QLatin1Char('('), upperFilter.indexOf(upperField));
    if (open < 0)
        return QString();
    // Steps out over brackets standing directly in front: from "((ART = 1) or (ART = 2)) and (NR =
    // 3)" the field ART gets "((ART = 1) or (ART = 2))" and not just its first comparison.
    while (open > 0 && upperFilter.at(open - 1) == QLatin1Char('('))
        --open;
    // Works on the original filter, whose positions equal those of the upper-cased copy. The
    // 1-based close less the 0-based open is the length including both brackets.
    const int close = FindMatchingBracket(filter, int(open) + 1);
    if (close == 0)
        return QString();
    return filter.mid(open, close - open);
}

// ---- delimited lists

bool IsInDelimitedList(const QString& value, const QString& list, QChar delimiter)
{
    const QStringList items = splitStrict(list, delimiter);
    for (QString item : items) {
        // Only the items are trimmed, not the value, and case matters: "B" is found in "A; B", "b"
        // is not.
        TrimSpaces(item);
        if (item == value)
            return true;
    }
    return false;
}

QString QuoteDelimitedItems(const QString& list, QChar quote, QChar delimiter)
{
    QStringList items = splitStrict(list, delimiter);
    for (QString& item : items)
        item = quote + item + quote;
    return items.join(delimiter);
}

QString UnquoteDelimitedText(const QString& list, QChar quote, QChar delimiter)
{
    // A quoted item runs to its closing quote (a doubled quote stands for one) and may hold
    // the delimiter; text after the closing quote up to the delimiter is kept.
    QStringList items;
    if (list.isEmpty())
        return QString();
    qsizetype i = 0;
    const qsizetype n = list.size();
    while (true) {
        QString item;
        if (i < n && list.at(i) == quote) {
            ++i;
            while (i < n) {
                if (list.at(i) == quote) {
                    // With a single quote as quote character, 'a;b''c';d gives the items a;b'c and
                    // d: the doubled quote adds one quote, and the delimiter inside the quotes
                    // ends nothing. A missing closing quote lets the item run to the end of the
                    // list.
                    if (i + 1 < n && list.at(i + 1) == quote) {
                        item += quote;
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                item += list.at(i++);
            }
        }
        // Copies an unquoted item as a whole, or what follows a closing quote.
        while (i < n && list.at(i) != delimiter)
            item += list.at(i++);
        items.append(item);
        // Tested after appending, so a delimiter at the very end still yields its last, empty item
        // and the join gives it back.
        if (i >= n)
            break;
        ++i;  // the delimiter
    }
    return items.join(delimiter);
}

// ---- numbers

QString IntToStrPad(int value, int width, QChar ch)
{
    // 7 with width 3 and "0" gives "007"; a number longer than the width stays whole.
    return QString::number(value).rightJustified(qMax(width, 0), ch);
}

// Reads an optional sign and the leading digits and stops at the first other character: "12abc"
// gives 12, "abc" gives 0. It never throws.
int StrToIntSafe(const QString& text)
{
    QString t = text;
    TrimSpaces(t);
    qsizetype i = 0;
    bool negative = false;
    if (i < t.size() && (t.at(i) == QLatin1Char('-') || t.at(i) == QLatin1Char('+'))) {
        negative = t.at(i) == QLatin1Char('-');
        ++i;
    }
    // Digits up to the first one that would overflow, as the conversion stops there.
    const qint64 limit = negative ? -qint64(std::numeric_limits<int>::min())
                                  : qint64(std::numeric_limits<int>::max());
    // 64 bits hold both the negated smallest int, 2147483648, and one digit beyond the limit.
    qint64 value = 0;
    for (; i < t.size() && isDigit(t.at(i)); ++i) {
        const qint64 next = value * 10 + (t.at(i).unicode() - '0');
        // "99999999999" stops after nine digits and gives 999999999, as the tenth would pass
        // 2147483647.
        if (next > limit)
            break;
        value = next;
    }
    return int(negative ? -value : value);
}

double StrToFloatSafe(const QString& text)
{
    QString t = text;
    TrimSpaces(t);
    // Accepts a comma or a point as decimal sign. "1.234,5" turns into "1.234.5", which is no
    // number and gives 0, so thousand separators have to be removed before the call.
    const qsizetype comma = t.indexOf(QLatin1Char(','));
    if (comma >= 0)
        t[comma] = QLatin1Char('.');
    bool ok = false;
    const double value = t.toDouble(&ok);
    return (ok && std::isfinite(value)) ? value : 0.0;
}

double StrToFloatThousand(const QString& text)
{
    QString t = text;
    // With the default settings "1.234,5" becomes 1234.5. The point is always taken as a separator
    // there, so "1.5" is read as 15.
    t.remove(formatSettings().thousandSeparator);
    return StrToFloatSafe(t);
}

QString LocalToDotNumber(const QString& text)
{
    const FormatSettings& fs = formatSettings();
    QString t = text;
    // Has to come before the decimal separator is replaced: by default the thousand separator is
    // itself the point, and the new decimal point would be removed with it.
    t.remove(fs.thousandSeparator);
    const qsizetype i = t.indexOf(fs.decimalSeparator);
    if (i >= 0)
        t[i] = QLatin1Char('.');
    return t;
}

QString DotToLocalNumber(const QString& text)
{
    const FormatSettings& fs = formatSettings();
    QString t = text;
    // Looks at each character once. Two replacements one after the other would turn a comma into a
    // point and that point back into a comma. By default "1,234.5" becomes "1.234,5".
    for (QChar& c : t) {
        if (c == QLatin1Char(','))
            c = fs.thousandSeparator;
        else if (c == QLatin1Char('.'))
            c = fs.decimalSeparator;
    }
    return t;
}

QString FloatToStrDot(double value, int width, int decimals)
{
    // A negative width means "leave zero blank"; other values are then written without padding.
    if (width < 0 && value == 0.0)
        return QString();
    QString text = fixedText(value, width, decimals);
    if (width <= 0)
        text = text.trimmed();
    return text;
}

QString FloatToStrExt(double value, int width, int decimals)
{
    QString text = FloatToStrDot(value, width, decimals);
    text.replace(QLatin1Char('.'), formatSettings().decimalSeparator);
    return text;
}

QString FloatToStrCut(double value, int width, int decimals)
{
    QString text = FloatToStrExt(value, width, decimals);
    const QChar sep = formatSettings().decimalSeparator;
    // A whole number must keep its zeros; the trimming below is for decimals only.
    if (!text.contains(sep))
        return text;
    TrimCharRight(text, QLatin1Char('0'));
    // "3,00" is first cut to "3," and loses the separator here. The padding in front stays, so the
    // text can be shorter than the width asked for.
    TrimCharRight(text, sep);
    return text;
}

QString FloatToStrThousand(double value, int width, int decimals)
{
    const FormatSettings& fs = formatSettings();
    QString text = FloatToStrExt(value, width, decimals);
    // The sign is taken off before grouping, otherwise "-123" would count as four digits and
    // become "-.123".
    const bool negative = text.contains(QLatin1Char('-'));
    text.remove(QLatin1Char('-'));
    // Drops the padding as well, so a positive width has no effect on the result.
    text = text.trimmed();
    const qsizetype sep = text.indexOf(fs.decimalSeparator);
    QString integerPart = sep >= 0 ? text.left(sep) : text;
    const QString fraction = sep >= 0 ? text.mid(sep) : QString();
    // Runs from the right, so the places still to come are not shifted: "1234567" becomes
    // "1234.567" and then "1.234.567".
    for (qsizetype i = integerPart.size() - 3; i > 0; i -= 3)
        integerPart.insert(i, fs.thousandSeparator);
    text = integerPart + fraction;
    // The text is empty when a negative width met a zero value.
    if (negative && !text.isEmpty())
        text.prepend(QLatin1Char('-'));
    return text;
}

// Tests the characters only, not their order, and an empty text passes too.
bool IsNumberStr(const QString& text)
{
    for (const QChar c : text) {
        if (!isDigit(c) && c != QLatin1Char(',') && c != QLatin1Char('-') &&
            c != QLatin1Char('.'))
            return false;
    }
    return true;
}

// The minus sign is dropped as well: "-1,5 kg" gives "1,5".
QString KeepNumberChars(const QString& text)
{
    QString result;
    for (const QChar c : text) {
        if (isDigit(c) || c == QLatin1Char(',') || c == QLatin1Char('.'))
            result += c;
    }
    return result;
}

float MinSingle(float a, float b) { return a < b ? a : b; }
double MinDouble(double a, double b) { return a < b ? a : b; }
int MinInt(int a, int b) { return a < b ? a : b; }

// NaN fails both comparisons and gives 0.
int SignFloat(double value) { return value > 0 ? 1 : (value < 0 ? -1 : 0); }

// ---- booleans

int BoolToInt(bool b) { return b ? 1 : 0; }
bool IntToBool(int i) { return i != 0; }
QChar BoolToChar(bool b) { return b ? QLatin1Char('1') : QLatin1Char('0'); }

QString BoolToText(bool b, const QString& pair)
{
    const qsizetype i = pair.indexOf(QLatin1Char(';'));
    // Without a semicolon there is no pair to choose from, and the result is "1" or "0".
    if (i < 0)
        return QString(BoolToChar(b));
    return b ? pair.left(i) : pair.mid(i + 1);
}

bool StrIsTrue(const QString& text)
{
    // Case does not matter, but blanks around the word are not removed, so " ja" is not true.
    const QString t = text.toUpper();
    return t == QLatin1String("TRUE") || t == QLatin1String("JA") || t == QLatin1String("WAHR") ||
           t == QLatin1String("1");
}

QString BoolStrToTrueFalse(const QString& text, const QString& pair)
{
    const QString t = text.toUpper();
    QString p = pair;
    // Without a pair the text itself tells which one applies: "Nein" selects "JA;NEIN", whose
    // first word differs from it, so the result is "False".
    if (p.isEmpty()) {
        if (t == QLatin1String("JA") || t == QLatin1String("NEIN"))
            p = QStringLiteral("JA;NEIN");
        else if (t == QLatin1String("WAHR") || t == QLatin1String("FALSCH"))
            p = QStringLiteral("WAHR;FALSCH");
        else if (t == QLatin1String("TRUE") || t == QLatin1String("FALSE"))
            p = QStringLiteral("TRUE;FALSE");
    }
    const QString yes = p.section(QLatin1Char(';'), 0, 0).toUpper();
    return t == yes ? QStringLiteral("True") : QStringLiteral("False");
}

// ---- font styles

int FontStyleToInt(FontStyles styles) { return int(styles.toInt()) & 0xF; }
FontStyles IntToFontStyle(int value) { return FontStyles::fromInt(value & 0xF); }

// ---- display formats

FormatMaskPos FindFormatMask(const QString& format)
{
    const qsizetype hash = format.indexOf(QLatin1Char('#'));
    const qsizetype zero = format.indexOf(QLatin1Char('0'));
    // The mask starts at the first "#" or "0", whichever comes earlier. A plain minimum would pick
    // the -1 of a character that is absent.
    qsizetype start = hash < 0 ? zero : (zero < 0 ? hash : qMin(hash, zero));
    if (start < 0)
        return {};
    qsizetype end = start;
    // The mask runs on over "#", "0", "," and "." and ends before any other character; #,##0.00
    // "kg" gives 1 to 8, both included.
    while (end + 1 < format.size() && isMaskChar(format.at(end + 1)))
        ++end;
    return {int(start) + 1, int(end) + 1};
}

QString GetFormatMask(const QString& format)
{
    const FormatMaskPos m = FindFormatMask(format);
    return m.start ? format.mid(m.start - 1, m.end - m.start + 1) : QString();
}

QString GetFormatPrefix(const QString& format)
{
    const FormatMaskPos m = FindFormatMask(format);
    if (!m.start)
        return QString();
    QString prefix = format.left(m.start - 1);
    // Takes off the quotes but keeps blanks inside them, so "EUR "#,##0.00 has a prefix ending in
    // a blank.
    RemoveQuotes(prefix);
    return prefix;
}

QString GetFormatSuffix(const QString& format)
{
    const FormatMaskPos m = FindFormatMask(format);
    if (!m.start)
        return QString();
    // A quote behind the mask marks the start of the suffix; only without one does the first blank
    // do so. A format such as 0% has neither and gives no suffix.
    qsizetype i = format.indexOf(QLatin1Char('"'), m.end - 1);
    if (i < 0)
        i = format.indexOf(kBlank, m.end - 1);
    if (i < 0)
        return QString();
    QString suffix = format.mid(i + 1);
    RemoveQuotes(suffix);
    // Blanks at the ends go even when they were quoted, so the suffix carries no space between
    // number and unit.
    TrimSpaces(suffix);
    return suffix;
}

bool FormatHasThousandSep(const QString& format)
{
    // A comma anywhere in the mask is enough, whatever its place.
    return GetFormatMask(format).contains(QLatin1Char(','));
}

int GetFormatDecimals(const QString& format)
{
    const QString mask = GetFormatMask(format);
    const qsizetype point = mask.indexOf(QLatin1Char('.'));
    // In "#,##0.00" the point is at index 5 of 8 characters: 8 - 5 - 1 = 2 decimals. "#" counts
    // like "0" there.
    return point < 0 ? 0 : int(mask.size() - point - 1);
}
