#pragma once

class QString;

// Whether the numeric edit accepts the text: blanks around, an optional sign, digits and one
// decimal separator (the locale one, or "." where it is not the thousand separator);
// thousand separators only with useThousandSep, only before the decimal separator and only
// between groups of three digits ("7.5" is no grouping: never read as 75). An empty text
// stands for 0. Separators come from formatSettings().
bool IsZahlText(const QString& text, bool useThousandSep);
// The same rule, with the number it reads: false (value untouched) for a text that is none.
bool ReadZahlText(const QString& text, bool useThousandSep, double& value);
// The message that refuses such a text.
QString NoZahlTextMessage(const QString& text);
