#pragma once

#include <QDate>
#include <QString>

#include <functional>

// Weekdays as the calendar counts them (0 = Sunday).
enum class TDayOfWeekName { Sun, Mon, Tue, Wed, Thu, Fri, Sat };
// A set of weekdays: bit n for TDayOfWeekName n.
using TDaysOfWeek = unsigned;
constexpr TDaysOfWeek DayOfWeekBit(TDayOfWeekName day) { return 1u << unsigned(day); }

// The month view of a calendar, without widgets: seven columns, a header row of weekday
// names and six week rows. Day 1 always lies in week row 1; a month starting on the first
// weekday of the grid therefore fills row 1 from column 0.
class TMonthGrid final {
public:
    enum class CellKind { Header, Empty, ThisMonth, PrevMonth, NextMonth };
    enum class CellColor { Black, Silver, Weekend };
    struct Cell {
        CellKind kind = CellKind::Empty;
        int day = 0;   // day of the month shown (of the neighbouring month for its days)
        QDate date;    // null for the header and empty cells
        QString text;  // weekday name, day number, or empty
    };

    explicit TMonthGrid(const QDate& date = QDate::currentDate()) : m_date(date) {}

    QDate Date() const { return m_date; }
    // Any valid date; an invalid one is ignored.
    void SetDate(const QDate& date);
    TDayOfWeekName StartOfWeek() const { return m_startOfWeek; }
    void SetStartOfWeek(TDayOfWeekName day) { m_startOfWeek = day; }
    TDaysOfWeek Weekends() const { return m_weekends; }
    void SetWeekends(TDaysOfWeek days) { m_weekends = days; }
    bool ShowDaysOutside() const { return m_showDaysOutside; }
    void SetShowDaysOutside(bool value) { m_showDaysOutside = value; }

    // Grid number of day 1: the day number of column 0 of week row 1 (1 down to -5).
    int MonthOffset() const;
    // Day number of a cell counted from day 1 of the month (below 1 and beyond its length
    // for neighbouring days).
    int GridDay(int col, int row) const { return col + MonthOffset() + row * 7 - 7; }
    Cell CellAt(int col, int row) const;
    // Text colour of a cell; isHoliday may be empty.
    CellColor ColorOf(int col, int row, const std::function<bool(const QDate&)>& isHoliday) const;
    // Column (x) and row (y) of a day of this month.
    void CellOfDay(int day, int& col, int& row) const;

    // Parts of the date: values below 1, beyond 12 (month) or the month's length (day), and
    // unchanged values are ignored (false); a new month or year shortens the day as needed.
    bool SetDay(int day);
    bool SetMonth(int month);
    bool SetYear(int year);
    // Steps keep the day, or take the last day of a shorter target month.
    void NextMonth() { m_date = m_date.addMonths(1); }
    void PrevMonth() { m_date = m_date.addMonths(-1); }
    // 29 February becomes 28 February first.
    void NextYear() { m_date = m_date.addYears(1); }
    void PrevYear() { m_date = m_date.addYears(-1); }

private:
    QDate m_date;
    TDayOfWeekName m_startOfWeek = TDayOfWeekName::Mon;
    TDaysOfWeek m_weekends = DayOfWeekBit(TDayOfWeekName::Sun);
    bool m_showDaysOutside = false;
};

// Where a key or click takes the selection of a calendar chained with a previous and a next
// one: the calendar that takes date (and the focus when it is another), and how many months
// the others move.
struct TCalendarMove {
    enum Target { None, Self, Prev, Next } target = None;
    QDate date;
    int selfMonths = 0;  // only when another calendar is the target
    int prevMonths = 0;
    int nextMonths = 0;
};

enum class TCalendarKey { Left, Right, Up, Down };
// Left/Right step a day, Up/Down a week (Up and Down only in week selection).
TCalendarMove CalendarKeyMove(const QDate& date, TCalendarKey key, bool hasPrev, bool hasNext);
// A click on a cell: a day above 20 in week row 1 is of the previous month, a day up to 14
// in week rows 5 and 6 of the next; the header and empty cells do nothing.
TCalendarMove CalendarClick(const TMonthGrid& grid, int col, int row, bool hasPrev, bool hasNext);
