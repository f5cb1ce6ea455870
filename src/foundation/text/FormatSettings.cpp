/*
 * Keeps the one settings object of the process and supplies the German names it starts with.
 * Readers get a reference to that object, and setFormatSettings overwrites it as a whole.
 * UseProgramLocale changes Qt's default locale instead and leaves this object as it is, so the two
 * have to be set separately.
 */
#include "FormatSettings.h"

#include <QLocale>

namespace {

// Built on first use, so it is ready even when the first caller is itself a static initializer.
FormatSettings& current()
{
    static FormatSettings s;
    return s;
}

QString nameAt(const QStringList& names, int oneBased)
{
    // The check against the list's own size also covers replaced lists that are shorter than the
    // defaults.
    return (oneBased >= 1 && oneBased <= names.size()) ? names.at(oneBased - 1) : QString();
}

}  // namespace

QStringList FormatSettings::defaultShortMonthNames()
{
    return {QStringLiteral("Jan"), QStringLiteral("Feb"), QStringLiteral("Mrz"),
            QStringLiteral("Apr"), QStringLiteral("Mai"), QStringLiteral("Jun"),
            QStringLiteral("Jul"), QStringLiteral("Aug"), QStringLiteral("Sep"),
            QStringLiteral("Okt"), QStringLiteral("Nov"), QStringLiteral("Dez")};
}

QStringList FormatSettings::defaultLongMonthNames()
{
    return {QStringLiteral("Januar"),    QStringLiteral("Februar"), QStringLiteral("März"),
            QStringLiteral("April"),     QStringLiteral("Mai"),     QStringLiteral("Juni"),
            QStringLiteral("Juli"),      QStringLiteral("August"),  QStringLiteral("September"),
            QStringLiteral("Oktober"),   QStringLiteral("November"), QStringLiteral("Dezember")};
}

// QDate::dayOfWeek() counts from Monday = 1, so it needs dayOfWeek() % 7 + 1 here: Sunday 7
// becomes 1, Monday 1 becomes 2.
QStringList FormatSettings::defaultShortDayNames()
{
    return {QStringLiteral("So"), QStringLiteral("Mo"), QStringLiteral("Di"), QStringLiteral("Mi"),
            QStringLiteral("Do"), QStringLiteral("Fr"), QStringLiteral("Sa")};
}

QStringList FormatSettings::defaultLongDayNames()
{
    return {QStringLiteral("Sonntag"),  QStringLiteral("Montag"),  QStringLiteral("Dienstag"),
            QStringLiteral("Mittwoch"), QStringLiteral("Donnerstag"), QStringLiteral("Freitag"),
            QStringLiteral("Samstag")};
}

QString FormatSettings::shortMonthName(int month) const { return nameAt(shortMonthNames, month); }
QString FormatSettings::longMonthName(int month) const { return nameAt(longMonthNames, month); }
QString FormatSettings::shortDayName(int day) const { return nameAt(shortDayNames, day); }
QString FormatSettings::longDayName(int day) const { return nameAt(longDayNames, day); }

const FormatSettings& formatSettings() { return current(); }

// Assigns in place: references handed out by formatSettings() stay valid and show the new values.
void setFormatSettings(const FormatSettings& settings) { current() = settings; }

void UseProgramLocale(const QString& langCode)
{
    const bool german = langCode.isEmpty() || langCode.compare(QLatin1String("ger"), Qt::CaseInsensitive) == 0;
    QLocale::setDefault(german ? QLocale(QLocale::German, QLocale::Germany) : QLocale(QLocale::English));
}
