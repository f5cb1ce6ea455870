/*
 * Stateless helpers turn the values and texts of input controls into what these show next or
 * store. The spin functions answer nothing when the value must stay as it is. ParseFontText and
 * FormatFontText convert between the stored font text and its fields, and SplitFontCaption takes a
 * caption apart. QtInputMask and MaskTextToDate both read formatSettings(), so a date field's mask
 * and its test for emptiness agree only while the separators stay the same between the two calls.
 * The label and arrow functions work from measured sizes alone.
 */
#include "ControlRules.h"

#include "DateFunctions.h"
#include "Drawing.h"
#include "FormatSettings.h"
#include "TextFunctions.h"

#include <QDate>
#include <QFontMetrics>
#include <QPolygon>
#include <QStringList>

#include <cmath>

std::optional<double> SpinStepUp(TValueType type, double realValue, int intValue, int incInt, double incReal,
                                 double maxValue)
{
    if (type == TValueType::tReal) {
        const double v = realValue + incReal;
        // Landing exactly on the limit is allowed: 9 + 1 with maxValue 10 gives 10. The lower
        // limit isn't tested, so a value below it can still step up towards the range.
        if (v > maxValue)
            return std::nullopt;
        return v;
    }
    if (realValue + incInt > maxValue)
        return std::nullopt;
    return double(intValue) + incInt;
}

std::optional<double> SpinStepDown(TValueType type, double realValue, int intValue, int incInt, double incReal,
                                   double minValue)
{
    if (type == TValueType::tReal) {
        if (realValue - incReal < minValue)
            return std::nullopt;
        return realValue - incReal;
    }
    if (realValue - incInt < minValue)
        return std::nullopt;
    return double(intValue) - incInt;
}

std::optional<double> SpinClamp(TValueType type, double realValue, int intValue, double minValue, double maxValue)
{
    if (minValue == maxValue)
        return std::nullopt;
    if (type == TValueType::tReal) {
        if (realValue < minValue)
            return minValue;
        if (realValue > maxValue)
            return maxValue;
        return std::nullopt;
    }
    // lround rounds halves away from zero, so limits 0.5 and 9.5 become 1 and 10: an intValue of 0
    // gives 1, while 10 stays.
    const int lo = int(std::lround(minValue));
    const int hi = int(std::lround(maxValue));
    if (intValue < lo)
        return double(lo);
    if (intValue > hi)
        return double(hi);
    return std::nullopt;
}

std::optional<TFontTextFields> ParseFontText(const QString& text)
{
    if (text.isEmpty())
        return std::nullopt;
    const QStringList f = text.split(QLatin1Char(';'));
    // Reading past the end gives an empty string, so a short text is accepted: "Arial;10;1" is
    // Arial, 10, bold, with the other styles off and colour 0.
    auto field = [&f](int i) { return i < f.size() ? f.at(i) : QString(); };
    TFontTextFields r;
    r.name = field(0);
    r.size = field(1);
    r.bold = StrToIntSafe(field(2)) != 0;
    r.italic = StrToIntSafe(field(3)) != 0;
    r.underline = StrToIntSafe(field(4)) != 0;
    r.strikeOut = StrToIntSafe(field(5)) != 0;
    r.color = StrToIntSafe(field(6));
    return r;
}

QString FormatFontText(const TFontTextFields& fields)
{
    auto flag = [](bool on) { return on ? QStringLiteral("1") : QStringLiteral("0"); };
    return QStringList{fields.name,           fields.size,           flag(fields.bold),
                       flag(fields.italic),   flag(fields.underline), flag(fields.strikeOut),
                       QString::number(fields.color)}
        .join(QLatin1Char(';'));
}

void SplitFontCaption(const QString& caption, QString& name, QString& size)
{
    // Walks left over the trailing digits: for "Arial 12" start goes from 8 to 6, giving size "12"
    // and name "Arial". isDigit also accepts digits of other scripts, hence the limit to codes
    // below 128.
    qsizetype start = caption.size();
    while (start > 0 && caption.at(start - 1).isDigit() && caption.at(start - 1).unicode() < 128)
        --start;
    size = caption.mid(start);
    name = caption.left(start).trimmed();
}

QString QtInputMask(const QString& mask)
{
    const QStringList sections = mask.split(QLatin1Char(';'));
    const QString body = sections.value(0);
    // The second section isn't used. The blank is the first character of the third, or "_" when
    // that is missing or empty.
    const QString blank = sections.size() > 2 && !sections.at(2).isEmpty() ? sections.at(2).left(1)
                                                                            : QStringLiteral("_");
    // Characters with a meaning in a Qt mask. As literals they need a backslash, or Qt would take
    // a "d" in the text for a digit position.
    static const QString qtMeta = QStringLiteral("AaNnXx90DdHhBb#><!{}[]\\");
    auto literal = [](QString& out, QChar c) {
        if (qtMeta.contains(c))
            out += QLatin1Char('\\');
        out += c;
    };
    const FormatSettings& fs = formatSettings();
    QString out;
    for (qsizetype i = 0; i < body.size(); ++i) {
        const QChar c = body.at(i);
        switch (c.unicode()) {
        case '!':  // trimming of blanks: Qt keeps the text as typed
            break;
        case '\\':
            // The escaped character is consumed here, so the switch never sees it as a mask
            // character. A backslash at the very end adds nothing.
            if (i + 1 < body.size())
                literal(out, body.at(++i));
            break;
        case '<':
            // "<>" ends case conversion, which Qt writes as "!". Both characters are taken
            // together, since a lone "<" or ">" passes through as Qt's own lower or upper case
            // switch.
            if (i + 1 < body.size() && body.at(i + 1) == QLatin1Char('>')) {
                out += QLatin1Char('!');
                ++i;
            } else {
                out += c;
            }
            break;
        case '>': out += c; break;
        // The digits swap roles: in Qt "9" requires a digit and "0" leaves it optional.
        case '0': out += QLatin1Char('9'); break;
        case '9': out += QLatin1Char('0'); break;
        case '#': out += c; break;
        case 'L': out += QLatin1Char('A'); break;
        case 'l': out += QLatin1Char('a'); break;
        case 'A': out += QLatin1Char('N'); break;
        case 'a': out += QLatin1Char('n'); break;
        case 'C': out += QLatin1Char('X'); break;
        case 'c': out += QLatin1Char('x'); break;
        case '_': out += QLatin1Char(' '); break;
        // The separators go through literal too, as the settings may hold a character that Qt
        // would read as part of the mask.
        case ':': literal(out, fs.timeSeparator); break;
        case '/': literal(out, fs.dateSeparator); break;
        default: literal(out, c);
        }
    }
    return out + QLatin1Char(';') + blank;
}

bool IsEmptyDateMaskText(const QString& shownText, const FormatSettings& settings)
{
    QString empty = settings.shortDateFormat;
    // Each letter becomes one blank, so the length counts: "dd/MM/yyyy" with "." as separator is
    // empty only as two blanks, ".", two blanks, ".", four blanks.
    for (QChar& c : empty) {
        if (c == QLatin1Char('d') || c == QLatin1Char('M') || c == QLatin1Char('y'))
            c = QLatin1Char(' ');
        else if (c == QLatin1Char('/'))
            c = settings.dateSeparator;
    }
    return shownText == empty;
}

TDateFieldWrite MaskTextToDate(const QString& shownText, QDate& date)
{
    if (shownText.trimmed().isEmpty() || IsEmptyDateMaskText(shownText, formatSettings()))
        return TDateFieldWrite::Clear;
    QString t = shownText;
    // Unfilled positions are blanks, so " 1. 2.2024" is decoded as "1.2.2024".
    t.remove(QLatin1Char(' '));
    // A text that can't be decoded may come back as an invalid date or as a ConvertError. Both
    // mean Keep, and date is written only for Set.
    try {
        const QDate d = DecodeDateStr(t);
        if (!d.isValid())
            return TDateFieldWrite::Keep;
        date = d;
        return TDateFieldWrite::Set;
    } catch (const ConvertError&) {
        return TDateFieldWrite::Keep;
    }
}

QString BreakLabelText(const QString& text, const QFontMetrics& metrics, int clientWidth, int clientHeight,
                       const QString& wordWrapChars)
{
    QString s = text;
    QSize size = metrics.size(0, s);
    qsizetype i = s.size() - 1;
    // Each break is measured before the next is tried. If only one word fits the width, "aaa bbb
    // ccc" becomes "aaa bbb", "ccc" and then three lines. Reaching clientHeight ends the loop even
    // if a line is still too wide.
    while (i >= 0 && size.width() > clientWidth && size.height() < clientHeight) {
        const QChar c = s.at(i);
        if (c == QLatin1Char(' ') || c == QLatin1Char('\t')) {
            s[i] = QLatin1Char('\n');
            // The test for an existing line break prevents an empty line, and nothing is inserted
            // after the last character. The index then moves left, away from the inserted break.
            size = metrics.size(0, s);
        } else if (wordWrapChars.contains(c) && i + 1 < s.size() && s.at(i + 1) != QLatin1Char('\n')) {
            s.insert(i + 1, QLatin1Char('\n'));
            size = metrics.size(0, s);
        }
        --i;
    }
    return s;
}

int ArrowGlyphSize(int dpi)
{
    // The listed sizes differ from plain proportion, which would give 15 at 120 dpi and 18 at 144.
    switch (dpi) {
    case 96: return 12;
    case 120: return 16;
    case 144: return 20;
    default: return ScaleFromDesign(12, dpi);
    }
}

std::vector<QPolygon> ArrowTriangles(TArrowStyles style, int w, int h)
{
    auto triangle = [w, h](int a, int d) {
        // a is the x of the tip, d the direction in which the base lies. For asLeft at 12 x 12 the
        // tip is (4, 6) and the base runs from (7, 3) to (7, 9).
        const int baseX = a + d * (w / 4);
        return QPolygon({QPoint(a, h / 2), QPoint(baseX, h / 4), QPoint(baseX, 3 * (h / 4))});
    };
    switch (style) {
    case TArrowStyles::asLeft: return {triangle(w / 3, 1)};
    // The right-hand styles mirror the left ones at x = w - 1 - x: at width 12 the tip moves from
    // 4 to 7 and the base from 7 to 4.
    case TArrowStyles::asRight: return {triangle(w - w / 3 - 1, -1)};
    case TArrowStyles::asDoubleLeft: return {triangle(w / 12, 1), triangle(w / 2, 1)};
    case TArrowStyles::asDoubleRight: return {triangle(w - w / 12 - 1, -1), triangle(w / 2 - 1, -1)};
    }
    return {};
}
