#pragma once

#include <QChar>
#include <QString>
#include <QStringList>

// The process-wide format settings: date and time formats, separators, month and day names.
// One injectable object instead of the machine locale, so formatting is the same everywhere
// (tests pin it; the language texts replace the names when a language file is loaded).
// Formats use Qt's format letters ("dd.MM.yyyy", "HH:mm:ss").
struct FormatSettings {
    QString shortDateFormat = QStringLiteral("dd.MM.yyyy");
    QString longDateFormat = QStringLiteral("dddd, d. MMMM yyyy");
    QString shortTimeFormat = QStringLiteral("HH:mm");
    QString longTimeFormat = QStringLiteral("HH:mm:ss");
    QChar decimalSeparator = QLatin1Char(',');
    QChar thousandSeparator = QLatin1Char('.');
    QChar dateSeparator = QLatin1Char('.');
    QChar timeSeparator = QLatin1Char(':');
    QString timeAmString;  // empty in the 24-hour German default
    QString timePmString;
    // Index 0 = January.
    QStringList shortMonthNames = defaultShortMonthNames();
    QStringList longMonthNames = defaultLongMonthNames();
    // Index 0 = Sunday.
    QStringList shortDayNames = defaultShortDayNames();
    QStringList longDayNames = defaultLongDayNames();

    static QStringList defaultShortMonthNames();
    static QStringList defaultLongMonthNames();
    static QStringList defaultShortDayNames();
    static QStringList defaultLongDayNames();

    // Names by 1-based number (month 1..12, day 1..7 with 1 = Sunday); empty when out of range.
    QString shortMonthName(int month) const;
    QString longMonthName(int month) const;
    QString shortDayName(int day) const;
    QString longDayName(int day) const;
};

const FormatSettings& formatSettings();
void setFormatSettings(const FormatSettings& settings);

// Makes Qt's default locale, which QLocale(), the number and date widgets and Qt's day and month
// names follow, the one of the program's language, never the workstation's: German (decimal
// comma, "Di", "März") for "ger" or no language, English for another. Both programs call it at
// start and the options when the language changes.
void UseProgramLocale(const QString& langCode = QString());
