#pragma once

#include "MonthGrid.h"
#include "Drawing.h"
#include "TextColors.h"

#include <QColor>
#include <QPointer>
#include <QWidget>

#include <functional>

class THint;
class TZyrDate;

// The month calendar of the date pickers and the calendar window's navigator: a painted grid
// over TMonthGrid with weekend and holiday colours, optional grey days of the neighbouring
// months, a holiday hint and today framed. Chained with a previous and a next calendar, keys
// and clicks flow from one month view into the next. The date is its accessible description.
class TMyCalendar final : public QWidget {
    Q_OBJECT
public:
    explicit TMyCalendar(QWidget* parent = nullptr);
    ~TMyCalendar() override;

    QDate CalendarDate() const { return m_grid.Date(); }
    // Moves to the date and fires OnChange.
    void SetCalendarDate(const QDate& date);
    int Day() const { return m_grid.Date().day(); }
    int Month() const { return m_grid.Date().month(); }
    int Year() const { return m_grid.Date().year(); }
    // See TMonthGrid; a change turns UseCurrentDate off and fires OnChange.
    void SetDay(int day);
    void SetMonth(int month);
    void SetYear(int year);
    void NextMonth();
    void PrevMonth();
    void NextYear();
    void PrevYear();

    bool ReadOnly() const { return m_readOnly; }
    void SetReadOnly(bool value) { m_readOnly = value; }
    TDayOfWeekName StartOfWeek() const { return m_grid.StartOfWeek(); }
    void SetStartOfWeek(TDayOfWeekName day);
    bool UseCurrentDate() const { return m_useCurrentDate; }
    // On: the calendar shows today.
    void SetUseCurrentDate(bool value);
    QColor WeekendColor() const { return m_weekendColor; }
    void SetWeekendColor(const QColor& color);
    TDaysOfWeek Weekends() const { return m_grid.Weekends(); }
    void SetWeekends(TDaysOfWeek days);
    bool ShowDaysOutside() const { return m_grid.ShowDaysOutside(); }
    void SetShowDaysOutside(bool value);
    // Whole weeks are selected: Up and Down then move by chained weeks.
    bool RowSelect() const { return m_rowSelect; }
    void SetRowSelect(bool value);
    // Off: the selected day is drawn like the others (a second calendar that is not active).
    bool SelectionShown() const { return m_selectionShown; }
    void SetSelectionShown(bool value);
    // The holiday calculator (not owned); none: no holiday colours or hints.
    void SetZyr(TZyrDate* zyr);
    void SetNextCalendar(TMyCalendar* next) { m_next = next; }
    void SetPrevCalendar(TMyCalendar* prev) { m_prev = prev; }
    TMyCalendar* NextCalendar() const { return m_next; }
    TMyCalendar* PrevCalendar() const { return m_prev; }

    bool HolidayHintVisible() const { return m_holidayHintVisible; }
    QString CellText(int col, int row) const { return m_grid.CellAt(col, row).text; }
    // The cell under a point of the widget; false outside the grid.
    bool MouseToCell(QPoint pos, int& col, int& row) const;
    QRect CellRect(int col, int row) const;
    void UpdateCalendar();

    std::function<void(QObject* Sender)> OnChange;
    std::function<void(QObject* Sender)> OnClick;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    QSize sizeHint() const override;

private:
    void changed();
    void applyMove(const TCalendarMove& move);
    void moveMonths(int months);
    void hideHolidayHint();

    TMonthGrid m_grid;
    bool m_readOnly = false;
    bool m_useCurrentDate = true;
    bool m_rowSelect = false;
    bool m_selectionShown = true;
    bool m_holidayHintVisible = false;
    QColor m_weekendColor = ColorToQColor(TextColors::WarnText);
    TZyrDate* m_zyr = nullptr;
    QPointer<TMyCalendar> m_next;
    QPointer<TMyCalendar> m_prev;
    THint* m_wertHint;
};
