#pragma once

#include <QDate>
#include <QString>

#include <array>
#include <memory>
#include <vector>

class THoliday;
class THolidays;
class TCountry;
class TRegion;

// Calendar calculator of the system. Day numbers count days since 1 January 1900 (day 0) up
// to 31 December 2078; weekday numbers are 0 = Sunday ... 6 = Saturday throughout, the
// holiday-rule language included. The calculator holds one list of holidays, computes their
// days for one year at a time and answers day queries through a per-day index of that year,
// so a query costs the same however many holidays the list holds.
class TZyrDate final {
public:
    static constexpr quint16 InvalidDay = 65535;
    static constexpr quint16 LastDay = 65378;  // 31 December 2078
    static constexpr int FirstYear = 1900;
    static constexpr int LastYear = 2078;

    TZyrDate();
    ~TZyrDate();
    TZyrDate(const TZyrDate&) = delete;
    TZyrDate& operator=(const TZyrDate&) = delete;

    // Day numbers and the Gregorian calendar.
    static bool DateOk(int day, int month, int year);
    static quint16 DMYtoDate(int day, int month, int year);  // InvalidDay for an impossible date
    static void DateToDMY(quint16 jul, int& day, int& month, int& year);  // 0, 0, 0 beyond LastDay
    static QDate DayNumberToDate(quint16 jul);                // null beyond LastDay
    static quint16 DateToDayNumber(const QDate& date);        // InvalidDay outside 1900..2078
    static bool LeapYear(int year);
    static int DaysInMonth(int month, int year);              // 0 for a month outside 1..12
    static int DayOfWeek(int day, int month, int year);
    static int DayOfWeek(const QDate& date);
    static int DayOfYear(int day, int month, int year);
    static void YearDayToDMY(int gYear, int dayNumber, int& day, int& month, int& year);
    static int WeekOfYear(int day, int month, int year);      // ISO 8601
    static int WeekOfYear(const QDate& date);
    static QDate WeekStart(int n, int year);                  // null when the year has no week n
    static QDate Today();
    static int ThisYear();
    static int ThisMonth();
    static QDate EasterSunday(int year);                      // null outside 1900..2078
    static QDate EasterSundayOrthodox(int year);
    static QDate EasterSunday_alt(int year);                  // two-digit years allowed
    static int NrDowInMonth(int nr, int dow, int month, int year);  // nr > 4: last one
    static void GetDST(int year, QDate& start, QDate& stop);
    static void DateDiff(const QDate& date1, const QDate& date2, int& days, int& months, int& years);
    static QString DateString(const QString& picture, const QDate& date);
    static int HMSToSecs(int h, int m, int s);
    static void SecsToHMS(int secs, int& h, int& m, int& s);
    static int MidnightSecs();
    static qint64 ThisTime();
    static QString GetLongMonthName(int i);
    static QString GetShortMonthName(int i);
    static QString GetDayName(int i);  // 0 and 7 Sunday, 1 Monday ... 6 Saturday

    // True when the rule text has no syntax or number error (for loaders that report them).
    static bool CheckRule(const QString& work);

    // The holiday list. Changing it makes the next query compute its year again.
    int MaxHoliday() const { return int(m_holidays.size()); }
    THoliday* Holiday(int index) const;  // 0-based
    THoliday* AddHoliday(std::unique_ptr<THoliday> holiday);
    void ClearHolidays();

    // Computes day and in-use flag of every holiday for year; false when a rule had an error
    // (such a holiday is not in use).
    bool FillHolidays(int year);
    int CurrYear() const { return m_currYear; }
    void ResetCurrYear();
    int DateError() const { return m_dateError; }

    // Day queries; a date of another year than CurrYear computes that year first.
    bool IsHoliday(const QDate& date);
    bool IsHoliday(int day, int month, int year);
    double HolidayFaktor(const QDate& date);  // 0 when no holiday in use falls on the date
    double HolidayFaktor(int day, int month, int year);
    bool IsWorkDay(const QDate& date);
    bool IsWorkDay(int day, int month, int year);
    QString GetHolidayName(const QDate& date);
    QString GetHolidayName(int day, int month, int year);
    const THoliday* IsOtherHoliday(const QDate& date, const QString& name, int ausserID);
    bool GetHoliday(int n, QDate& date, QString& name);  // n 1-based; false beyond the list

    // Working days: Monday to Friday and no holiday in use.
    int DayDiff(const QDate& date1, const QDate& date2, bool workonly);  // -1 when date2 < date1
    int WorkDaysInMonth(int month, int year);
    QDate AddWorkdays(const QDate& date1, int workdays);

    // Between the calculator and the holiday definitions.
    bool SetHolidaysFromRegion(const THolidays& holidayObj, const QString& region);
    void CopyHolidaysToRegion(TRegion& region) const;
    bool SetHolidaysFromCountry(const TCountry* country);
    void CopyHolidaysToCountry(TCountry& country) const;

private:
    const THoliday* holidayOn(const QDate& date);
    const THoliday* otherHolidayOn(const QDate& day, const THoliday& self, int ausserID) const;
    void buildDayIndex();

    struct ParsedRule;  // a rule text with its parsed form, kept so a fill does not re-parse

    std::vector<std::unique_ptr<THoliday>> m_holidays;
    std::vector<ParsedRule> m_rules;  // parallel to m_holidays as far as parsed
    int m_currYear = 0;
    int m_dateError = 0;
    qint64 m_yearStartJd = 0;
    int m_yearLength = 0;                  // 0 while no year is computed
    std::array<qint16, 366> m_dayIndex{};  // first holiday in use per day of CurrYear, -1 none
};
