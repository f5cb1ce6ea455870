#include "ZahlText.h"

#include "FormatSettings.h"
#include "Sprache.h"

#include <QString>

bool IsZahlText(const QString& text, bool useThousandSep)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return true;
    const FormatSettings& fs = formatSettings();
    const QChar thousand = fs.thousandSeparator;
    const auto isDecimal = [&](QChar c) {
        if (c == fs.decimalSeparator)
            return true;
        return c == QLatin1Char('.') && !(useThousandSep && thousand == QLatin1Char('.'));
    };
    qsizetype i = 0;
    if (t.at(0) == QLatin1Char('-') || t.at(0) == QLatin1Char('+'))
        ++i;
    bool digits = false;
    bool decimalSeen = false;
    bool lastWasThousand = false;
    for (; i < t.size(); ++i) {
        const QChar c = t.at(i);
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) {
            digits = true;
            lastWasThousand = false;
        } else if (useThousandSep && c == thousand && !decimalSeen && digits) {
            lastWasThousand = true;
        } else if (isDecimal(c) && !decimalSeen && !lastWasThousand) {
            decimalSeen = true;
        } else {
            return false;
        }
    }
    return digits && !lastWasThousand;
}

QString NoZahlTextMessage(const QString& text)
{
    constexpr int kNoNumberText = 10601;
    if (const TSprachStringsTxt* texts = SprachStrings(); texts && !texts->LoadStr(kNoNumberText).isEmpty())
        return texts->GetMsgString(kNoNumberText, text);
    return QStringLiteral("\"%1\" ist keine gültige Zahl.").arg(text);
}
