/*
 * Date arithmetic behind a one-month calendar, free of widgets. The selected date fixes the month;
 * MonthOffset turns the weekday of its first day into a grid number, and CellAt, CellOfDay and
 * ColorOf build on that number, so they agree on where a day lies. CalendarKeyMove and
 * CalendarClick change nothing themselves: they return a TCalendarMove that the caller has to
 * carry out on the calendars concerned.
 */
#include "MonthGrid.h"

#include "FormatSettings.h"

void TMonthGrid::SetDate(const QDate& date)
{
    if (date.isValid())
        m_date = date;
}

int TMonthGrid::MonthOffset() const
{
    const QDate first(m_date.year(), m_date.month(), 1);
    const int weekday = first.dayOfWeek() % 7 + 1;  // Sunday = 1
    const int a = (weekday - int(m_startOfWeek) + 7) % 7;
    // With weeks from Monday (1) and a first on Wednesday (4), a is 3 and column 0 gets -1, so day
    // 1 lands in column 2. When a is 0 the formula would give 2 and push day 1 off the grid, so -5
    // puts it in column 6.
    return a == 0 ? -5 : 2 - a;
}

TMonthGrid::Cell TMonthGrid::CellAt(int col, int row) const
{
    Cell c;
    if (col < 0 || col > 6 || row < 0 || row > 6)
        return c;
    if (row == 0) {
        c.kind = CellKind::Header;
        c.text = formatSettings().shortDayName((col + int(m_startOfWeek)) % 7 + 1);
        return c;
    }
    const int n = GridDay(col, row);
    const int length = m_date.daysInMonth();
    const QDate first(m_date.year(), m_date.month(), 1);
    if (n >= 1 && n <= length) {
        c.kind = CellKind::ThisMonth;
        c.day = n;
    } else if (!m_showDaysOutside) {
        return c;
    } else if (n < 1) {
        c.kind = CellKind::PrevMonth;
        // n is 0 or negative here: 0 maps to the last day of the previous month, -5 in a 31-day
        // one to 26.
        c.day = n + first.addMonths(-1).daysInMonth();
    } else {
        c.kind = CellKind::NextMonth;
        c.day = n - length;
    }
    c.date = first.addDays(n - 1);
    c.text = QString::number(c.day);
    return c;
}

TMonthGrid::CellColor TMonthGrid::ColorOf(int col, int row, const std::function<bool(const QDate&)>& isHoliday) const
{
    const Cell c = CellAt(col, row);
    // Tested first, so days of other months stay silver even in weekend columns.
    if (c.kind == CellKind::PrevMonth || c.kind == CellKind::NextMonth)
        return CellColor::Silver;
    if (m_weekends & (1u << unsigned((col + int(m_startOfWeek)) % 7)))
        return CellColor::Weekend;
    if (c.kind == CellKind::ThisMonth && isHoliday && isHoliday(c.date))
        return CellColor::Weekend;
    return CellColor::Black;
}

void TMonthGrid::CellOfDay(int day, int& col, int& row) const
{
    // Inverse of GridDay: with offset -5, day 1 gives 6, column 6 of row 1, and day 2 gives 7,
    // column 0 of row 2.
    const int n = day - MonthOffset();
    col = n % 7;
    row = n / 7 + 1;
}

bool TMonthGrid::SetDay(int day)
{
    if (day < 1 || day > m_date.daysInMonth() || day == m_date.day())
        return false;
    m_date = QDate(m_date.year(), m_date.month(), day);
    return true;
}

bool TMonthGrid::SetMonth(int month)
{
    if (month < 1 || month > 12 || month == m_date.month())
        return false;
    const QDate first(m_date.year(), month, 1);
    m_date = QDate(m_date.year(), month, qMin(m_date.day(), first.daysInMonth()));
    return true;
}

bool TMonthGrid::SetYear(int year)
{
    if (year < 1 || year == m_date.year())
        return false;
    const QDate first(year, m_date.month(), 1);
    m_date = QDate(year, m_date.month(), qMin(m_date.day(), first.daysInMonth()));
    return true;
}

TCalendarMove CalendarKeyMove(const QDate& date, TCalendarKey key, bool hasPrev, bool hasNext)
{
    TCalendarMove m;
    m.target = TCalendarMove::Self;
    const int day = date.day();
    const int length = date.daysInMonth();
    switch (key) {
    case TCalendarKey::Left:
        m.date = date.addDays(-1);
        if (day == 1) {
            // With a neighbour, that one takes the date and this calendar stays put. Without one,
            // this calendar goes back itself and the next one steps back with it.
            if (hasPrev)
                m.target = TCalendarMove::Prev;
            else
                m.nextMonths = -1;
        }
        break;
    case TCalendarKey::Right:
        m.date = date.addDays(1);
        if (day == length) {
            if (hasNext)
                m.target = TCalendarMove::Next;
            else
                m.prevMonths = 1;
        }
        break;
    case TCalendarKey::Up:
        m.date = date.addDays(-7);
        if (day < 8) {
            if (hasPrev)
                m.target = TCalendarMove::Prev;
            else
                m.nextMonths = -1;
        }
        break;
    case TCalendarKey::Down:
        m.date = date.addDays(7);
        if (hasNext) {
            if (day > length - 7)
                m.target = TCalendarMove::Next;
        } else if (day >= length - 12) {
            // Seven days on is exactly day 1 of the next month, e.g. from 25 in a 31-day month, so
            // this calendar takes it and the previous one follows.
            if (length - day == 6) {
                m.prevMonths = 1;
            } else if (hasPrev) {
                // The pair scrolls: the previous calendar shows this month, this one the next.
                m.target = TCalendarMove::Prev;
                m.selfMonths = 1;
            }
        }
        break;
    }
    return m;
}

TCalendarMove CalendarClick(const TMonthGrid& grid, int col, int row, bool hasPrev, bool hasNext)
{
    TCalendarMove m;
    const TMonthGrid::Cell cell = grid.CellAt(col, row);
    if (cell.kind == TMonthGrid::CellKind::Header || cell.kind == TMonthGrid::CellKind::Empty)
        return m;
    const QDate first(grid.Date().year(), grid.Date().month(), 1);
    m.target = TCalendarMove::Self;
    // Row and day number suffice to tell the month: in row 1 own days end at 7 while leading days
    // are 23 or higher (28 - 5). Row 5 starts at 23 or later, so a day up to 14 there belongs to
    // the next month.
    if (row == 1 && cell.day > 20) {
        const QDate prev = first.addMonths(-1);
        m.date = QDate(prev.year(), prev.month(), cell.day);
        if (hasPrev)
            m.target = TCalendarMove::Prev;
        else if (hasNext)
            m.nextMonths = -1;
    } else if (row >= 5 && cell.day <= 14) {
        const QDate next = first.addMonths(1);
        m.date = QDate(next.year(), next.month(), cell.day);
    } else {
        m.date = QDate(first.year(), first.month(), cell.day);
    }
    return m;
}
