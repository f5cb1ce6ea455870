#pragma once

#include <QString>

class QLocale;

// Display format texts of report columns and parameters, built from the format dialog's
// choices and read back into them.

struct TNumberFormatChoice {
    int Decimals = 2;
    bool Thousands = true;
    QString Unit;    // empty for none
    QString Prefix;  // empty for none
};

struct TBarFormatChoice {
    bool Rand = true;   // "mit Rand bis Maximalwert"
    bool Zahl = false;  // "mit Zahlenwert"
    int ColorPos = 0;
    int ColorNeg = 0;
};

struct TDateFormatChoice {
    QString Order = QStringLiteral("dmy");  // the letters d, m, y in the chosen order
    int Day = 2;    // 0 none, 1 "d", 2 "dd"
    int Month = 1;  // 0 "m", 1 "mm", 2 "mmm", 3 "mmmm"; -1 no choice (built as "mm")
    int Year = 4;   // 2 or 4 digits
    QChar Separator = QLatin1Char('.');
    bool Time = false;
};

enum class TFormatPage { Zahl, Datum, Logisch, Balken };

QString BuildNumberFormat(const TNumberFormatChoice& c);
QString BuildBarFormat(const TBarFormatChoice& c);
QString BuildDateFormat(const TDateFormatChoice& c, const QLocale& locale);

// The page a format text belongs to (first matching rule: "Balken", a "0" or "#", no ";",
// else logical).
TFormatPage FormatPageOf(const QString& format);
// Reads the text into the choice; false, leaving it unchanged, when the text is not of that page.
bool ReadNumberFormat(const QString& format, TNumberFormatChoice& c);
bool ReadBarFormat(const QString& format, TBarFormatChoice& c);
bool ReadDateFormat(const QString& format, const QLocale& locale, TDateFormatChoice& c);

// Index of an order text in the order box ("dmy" 0, "mdy" 1, "ymd" 2, "ydm" 3, "my" 4,
// "ym" 5); -1 for another.
int DateOrderIndex(const QString& order);
QString DateOrderOf(int index);

// The locale's short time and date formats in the format texts' masks ("hh:nn", "dd.mm.yy").
QString LocaleTimeMask(const QLocale& locale);
QString LocaleDateMask(const QLocale& locale);
