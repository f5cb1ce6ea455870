#include "ZahlText.h"

#include "FormatSettings.h"
#include "Sprache.h"

#include <QString>
#include <QStringList>

#include <cmath>

namespace {

// Only 0 to 9, unlike QChar::isDigit, which also takes the digits of other scripts.
bool isDigit(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }

// Digits with thousand separators between groups of three, the first group of one to three.
bool groupedDigits(const QString& digits, QChar thousand)
{
    // A doubled or trailing separator yields an empty group and is refused. With "." as separator
    // "1.234" passes, while "1234.567" fails on its first group of four.
    const QStringList groups = digits.split(thousand);
    for (qsizetype i = 0; i < groups.size(); ++i) {
        const QString& g = groups.at(i);
        if (g.isEmpty() || g.size() > 3 || (i > 0 && g.size() != 3))
            return false;
        for (QChar c : g)
            if (!isDigit(c))
                return false;
    }
    return true;
}

// An empty text passes, so the caller tests for both halves being empty itself.
bool onlyDigits(const QString& text)
{
    for (QChar c : text)
        if (!isDigit(c))
            return false;
    return true;
}

}  // namespace

bool ReadZahlText(const QString& text, bool useThousandSep, double& value)
{
    QString t = text.trimmed();
    if (t.isEmpty()) {
        value = 0;
        return true;
    }
    const FormatSettings& fs = formatSettings();
    const QChar thousand = fs.thousandSeparator;
    // "." stands for the decimal separator too where it cannot be a thousand separator
    const bool pointIsDecimal = fs.decimalSeparator != QLatin1Char('.') && !(useThousandSep && thousand == QLatin1Char('.'));
    QString sign;
    if (t.at(0) == QLatin1Char('-') || t.at(0) == QLatin1Char('+')) {
        sign = t.left(1);
        t.remove(0, 1);
    }
    qsizetype decimal = -1;
    for (qsizetype i = 0; i < t.size(); ++i) {
        const QChar c = t.at(i);
        if (c == fs.decimalSeparator || (pointIsDecimal && c == QLatin1Char('.'))) {
            // A second decimal separator of either kind refuses the text.
            if (decimal >= 0)
                return false;
            decimal = i;
        }
    }
    QString whole = decimal < 0 ? t : t.left(decimal);
    const QString fraction = decimal < 0 ? QString() : t.mid(decimal + 1);
    if (whole.isEmpty() && fraction.isEmpty())
        return false;
    if (!onlyDigits(fraction))
        return false;
    if (useThousandSep && whole.contains(thousand)) {
        if (!groupedDigits(whole, thousand))
            return false;
        whole.remove(thousand);
    } else if (!onlyDigits(whole)) {
        return false;
    }
    // Missing halves become "0": with a decimal comma, "-,5" turns into "-0.5" and "3," into
    // "3.0".
    const QString plain = sign + (whole.isEmpty() ? QStringLiteral("0") : whole) + QLatin1Char('.')
                          + (fraction.isEmpty() ? QStringLiteral("0") : fraction);
    bool ok = false;
    const double v = plain.toDouble(&ok);
    // Refuses digit strings too long for a double.
    if (!ok || !std::isfinite(v))
        return false;
    // Turns the -0.0 read from "-0" into a plain 0.
    value = v == 0.0 ? 0.0 : v;
    return true;
}

bool IsZahlText(const QString& text, bool useThousandSep)
{
    double value = 0;
    return ReadZahlText(text, useThousandSep, value);
}

QString NoZahlTextMessage(const QString& text)
{
    constexpr int kNoNumberText = 10601;
    if (const TSprachStringsTxt* texts = SprachStrings(); texts && !texts->LoadStr(kNoNumberText).isEmpty())
        return texts->GetMsgString(kNoNumberText, text);
    return QStringLiteral("\"%1\" ist keine gültige Zahl.").arg(text);
}
