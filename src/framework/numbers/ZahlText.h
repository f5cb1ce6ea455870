#pragma once

class QString;

// Whether the numeric edit accepts the text: blanks around, an optional sign, digits and one
// decimal separator (the locale one, or "." where it is not the thousand separator);
// thousand separators only with useThousandSep and only before the decimal separator. An
// empty text stands for 0. Separators come from formatSettings().
bool IsZahlText(const QString& text, bool useThousandSep);
// The message that refuses such a text.
QString NoZahlTextMessage(const QString& text);
