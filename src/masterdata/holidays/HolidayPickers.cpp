/*
 * Holds the state of two choices, a share of the day as text and a range of years as numbers,
 * apart from any widget; each starts from stored values, is changed by setters and read back
 * through its result methods.
 */
#include "HolidayPickers.h"

THolidayShareChoice::THolidayShareChoice(const QString& value)
{
    const QString v = value.trimmed();
    if (v == QLatin1String("100")) {
        m_choice = Voll;
    } else if (v == QLatin1String("50")) {
        m_choice = Halb;
    } else {
        m_choice = Sonstiges;
        m_box = v;
    }
}

void THolidayShareChoice::choose(Choice c)
{
    m_choice = c;
    if (c != Sonstiges)
        m_box.clear();
}

QString THolidayShareChoice::result() const
{
    switch (m_choice) {
    case Voll:
        return QStringLiteral("100");
    case Halb:
        return QStringLiteral("50");
    case Sonstiges:
        break;
    }
    return m_box;
}

THolidayYearChoice::THolidayYearChoice(int abYear, int bisYear, int currentYear)
    : m_currentYear(currentYear), m_immer(abYear <= 0 && bisYear <= 0), m_ab(abYear > 0), m_bis(bisYear > 0),
      m_abYear(qMax(0, abYear)), m_bisYear(qMax(0, bisYear))
{
}

void THolidayYearChoice::setAb(bool on)
{
    m_ab = on;
    // Unticking keeps the year, so only a year of 0 is filled: ticking with bis at 2030 gives ab
    // 2030.
    if (on && m_abYear == 0)
        m_abYear = m_bisYear > 0 ? m_bisYear : m_currentYear;
}

void THolidayYearChoice::setBis(bool on)
{
    m_bis = on;
    if (on && m_bisYear == 0)
        m_bisYear = m_abYear > 0 ? m_abYear : m_currentYear;
}
