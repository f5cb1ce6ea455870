/*
 * Draws one month as a 7 by 7 grid of cells and lets mouse and keyboard pick a date. m_grid holds
 * the date and the cell layout; clicks and arrow keys become a TCalendarMove through CalendarClick
 * or CalendarKeyMove, and applyMove carries it out on this widget and its neighbours m_prev and
 * m_next. After construction, date changes go through changed(), which repaints and then calls
 * OnChange, whereas appearance settings only repaint. With m_zyr set, its holidays are coloured
 * and named in a hint.
 */
#include "MyCalendar.h"

#include "DateFunctions.h"
#include "Hint.h"
#include "ZyrDate.h"
#include "TextColors.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

TMyCalendar::TMyCalendar(QWidget* parent) : QWidget(parent), m_wertHint(new THint(this))
{
    setFocusPolicy(Qt::ClickFocus);
    // Without tracking, move events arrive only while a button is held, and the holiday hint would
    // not follow the mouse.
    setMouseTracking(true);
    setAccessibleName(QStringLiteral("Kalender"));
    m_wertHint->SetPoint(QPoint(100, 100));
    m_grid.SetDate(QDate::currentDate());
    UpdateCalendar();
}

TMyCalendar::~TMyCalendar() = default;

void TMyCalendar::UpdateCalendar()
{
    setAccessibleDescription(DateToStrLocal(m_grid.Date()));
    update();
}

// m_grid must already hold the new date, since the accessible text is built from it.
// SetCalendarDate gets here even for an unchanged date, so an OnChange handler that sets the date
// of the same calendar needs its own stop condition.
void TMyCalendar::changed()
{
    UpdateCalendar();
    if (OnChange)
        OnChange(this);
}

void TMyCalendar::SetCalendarDate(const QDate& date)
{
    if (!date.isValid())
        return;
    m_grid.SetDate(date);
    changed();
}

void TMyCalendar::SetDay(int day)
{
    // A rejected or unchanged day leaves m_useCurrentDate as it was and sends no OnChange.
    if (!m_grid.SetDay(day))
        return;
    m_useCurrentDate = false;
    changed();
}

void TMyCalendar::SetMonth(int month)
{
    if (!m_grid.SetMonth(month))
        return;
    m_useCurrentDate = false;
    changed();
}

void TMyCalendar::SetYear(int year)
{
    if (!m_grid.SetYear(year))
        return;
    m_useCurrentDate = false;
    changed();
}

void TMyCalendar::NextMonth()
{
    m_grid.NextMonth();
    changed();
}

void TMyCalendar::PrevMonth()
{
    m_grid.PrevMonth();
    changed();
}

void TMyCalendar::NextYear()
{
    m_grid.NextYear();
    changed();
}

void TMyCalendar::PrevYear()
{
    m_grid.PrevYear();
    changed();
}

void TMyCalendar::SetStartOfWeek(TDayOfWeekName day)
{
    m_grid.SetStartOfWeek(day);
    UpdateCalendar();
}

void TMyCalendar::SetUseCurrentDate(bool value)
{
    // The flag survives the call below because SetCalendarDate does not touch it; switching it off
    // keeps the shown date.
    m_useCurrentDate = value;
    if (value)
        SetCalendarDate(QDate::currentDate());
}

void TMyCalendar::SetWeekendColor(const QColor& color)
{
    m_weekendColor = color;
    update();
}

void TMyCalendar::SetWeekends(TDaysOfWeek days)
{
    m_grid.SetWeekends(days);
    update();
}

void TMyCalendar::SetShowDaysOutside(bool value)
{
    m_grid.SetShowDaysOutside(value);
    update();
}

void TMyCalendar::SetRowSelect(bool value)
{
    m_rowSelect = value;
    update();
}

void TMyCalendar::SetSelectionShown(bool value)
{
    m_selectionShown = value;
    update();
}

void TMyCalendar::SetZyr(TZyrDate* zyr)
{
    m_zyr = zyr;
    update();
}

QRect TMyCalendar::CellRect(int col, int row) const
{
    const int w = width() / 7;
    const int h = height() / 7;
    return {col * w, row * h, w, h};
}

bool TMyCalendar::MouseToCell(QPoint pos, int& col, int& row) const
{
    const int w = width() / 7;
    const int h = height() / 7;
    // Below 7 pixels the cell size is 0 and would divide by zero; a negative x such as -3 would be
    // truncated to column 0.
    if (w <= 0 || h <= 0 || pos.x() < 0 || pos.y() < 0)
        return false;
    col = pos.x() / w;
    row = pos.y() / h;
    // Integer division can leave a strip at the right and bottom: a width of 100 gives cells of
    // 14, so x = 99 yields column 7, which is no cell. col and row are written even then, so use
    // them only on true.
    return col < 7 && row < 7;
}

QSize TMyCalendar::sizeHint() const
{
    const int cell = fontMetrics().horizontalAdvance(QStringLiteral("000")) + 4;
    return {7 * cell, 7 * (fontMetrics().height() + 6)};
}

void TMyCalendar::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const QPalette& pal = palette();
    p.fillRect(rect(), pal.color(QPalette::Base));
    int selCol = 0;
    int selRow = 0;
    m_grid.CellOfDay(m_grid.Date().day(), selCol, selRow);
    const QDate today = QDate::currentDate();
    auto isHoliday = [this](const QDate& d) { return m_zyr && m_zyr->IsHoliday(d); };
    for (int row = 0; row < 7; ++row) {
        for (int col = 0; col < 7; ++col) {
            const QRect r = CellRect(col, row);
            const TMonthGrid::Cell cell = m_grid.CellAt(col, row);
            if (row == 0) {
                p.fillRect(r, pal.color(QPalette::Button));
                p.setPen(pal.color(QPalette::ButtonText));
                p.drawText(r, Qt::AlignCenter, cell.text);
                continue;
            }
            const bool selected =
                m_selectionShown && (m_rowSelect ? row == selRow : (row == selRow && col == selCol));
            if (selected) {
                p.fillRect(r, pal.color(hasFocus() ? QPalette::Highlight : QPalette::Mid));
            }
            QColor color = Qt::black;
            switch (m_grid.ColorOf(col, row, isHoliday)) {
            case TMonthGrid::CellColor::Silver: color = ColorToQColor(TextColors::AndererMonat); break;
            case TMonthGrid::CellColor::Weekend: color = m_weekendColor; break;
            case TMonthGrid::CellColor::Black: break;
            }
            // Only black text switches to the highlight colour; weekend, holiday and other-month
            // colours stay visible on the selection, unless the weekend colour is itself black.
            if (selected && cell.kind == TMonthGrid::CellKind::ThisMonth && color == Qt::black)
                color = pal.color(QPalette::HighlightedText);
            p.setPen(color);
            p.drawText(r, Qt::AlignCenter, cell.text);
            if (cell.kind == TMonthGrid::CellKind::ThisMonth && cell.date == today) {
                const QRect f = r.adjusted(1, 1, -2, -2);
                p.setPen(pal.color(QPalette::Dark));
                p.drawLine(f.topLeft(), f.topRight());
                p.drawLine(f.topLeft(), f.bottomLeft());
                p.setPen(pal.color(QPalette::Light));
                p.drawLine(f.bottomLeft(), f.bottomRight());
                p.drawLine(f.topRight(), f.bottomRight());
            }
        }
    }
    // Drawn after the cells, as their fills would otherwise cover the frame.
    if (hasFocus() && !m_rowSelect && m_selectionShown) {
        p.setPen(QPen(pal.color(QPalette::WindowText), 1, Qt::DotLine));
        p.setBrush(Qt::NoBrush);
        p.drawRect(CellRect(selCol, selRow).adjusted(1, 1, -2, -2));
    }
}

// Goes month by month, so OnChange fires for each step and a shortened day stays short: two steps
// from 31 January end on 28 March (29 in a leap year). The sign decides which loop runs.
void TMyCalendar::moveMonths(int months)
{
    for (int i = 0; i < months; ++i)
        NextMonth();
    for (int i = 0; i > months; --i)
        PrevMonth();
}

void TMyCalendar::applyMove(const TCalendarMove& move)
{
    if (move.target == TCalendarMove::None)
        return;
    // Neighbours move first, so they already show their new months when the target reports its
    // date through OnChange.
    if (m_prev && move.prevMonths != 0)
        m_prev->moveMonths(move.prevMonths);
    if (m_next && move.nextMonths != 0)
        m_next->moveMonths(move.nextMonths);
    TMyCalendar* target = this;
    if (move.target == TCalendarMove::Prev && m_prev)
        target = m_prev;
    else if (move.target == TCalendarMove::Next && m_next)
        target = m_next;
    // selfMonths matters only when another calendar takes the date; otherwise SetCalendarDate
    // below sets this one's month anyway.
    if (target != this) {
        moveMonths(move.selfMonths);
        target->setFocus(Qt::OtherFocusReason);
    }
    // Cleared before the date is set, so an OnChange handler already finds it off.
    target->m_useCurrentDate = false;
    target->SetCalendarDate(move.date);
}

void TMyCalendar::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return QWidget::mousePressEvent(event);
    int col = 0;
    int row = 0;
    if (m_readOnly || !MouseToCell(event->position().toPoint(), col, row))
        return;
    const TCalendarMove move = CalendarClick(m_grid, col, row, m_prev, m_next);
    if (move.target == TCalendarMove::None)
        return;
    applyMove(move);
    // Reported by the clicked calendar, even when a neighbour took the date, and after OnChange.
    if (OnClick)
        OnClick(this);
}

void TMyCalendar::mouseMoveEvent(QMouseEvent* event)
{
    int col = 0;
    int row = 0;
    if (!m_zyr || !MouseToCell(event->position().toPoint(), col, row))
        return;
    const TMonthGrid::Cell cell = m_grid.CellAt(col, row);
    if (cell.kind == TMonthGrid::CellKind::ThisMonth && m_zyr->IsHoliday(cell.date)) {
        m_wertHint->SetText(m_zyr->GetHolidayName(cell.date));
        const QPoint at = mapToGlobal(event->position().toPoint()) + QPoint(5, 20);
        m_wertHint->SetPoint(at);
        m_wertHint->ShowHint();
        m_holidayHintVisible = true;
    } else {
        hideHolidayHint();
    }
}

void TMyCalendar::hideHolidayHint()
{
    m_wertHint->HideHint();
    m_holidayHintVisible = false;
}

void TMyCalendar::keyPressEvent(QKeyEvent* event)
{
    hideHolidayHint();
    // Arrows on the numeric keypad carry this modifier; without the mask they would not count as
    // plain.
    const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
    const bool plain = mods == Qt::NoModifier;
    switch (event->key()) {
    case Qt::Key_Left:
    case Qt::Key_Right:
        // With a modifier the key goes on to QWidget; a plain arrow in read-only mode is swallowed
        // instead.
        if (!plain)
            break;
        if (!m_readOnly)
            applyMove(CalendarKeyMove(m_grid.Date(), event->key() == Qt::Key_Left ? TCalendarKey::Left
                                                                                 : TCalendarKey::Right,
                                      m_prev, m_next));
        return;
    case Qt::Key_PageDown:
        mods & Qt::ControlModifier ? NextYear() : NextMonth();
        return;
    case Qt::Key_PageUp:
        mods & Qt::ControlModifier ? PrevYear() : PrevMonth();
        return;
    case Qt::Key_Up:
    case Qt::Key_Down: {
        if (m_readOnly)
            return;
        const bool up = event->key() == Qt::Key_Up;
        if (m_rowSelect) {
            applyMove(CalendarKeyMove(m_grid.Date(), up ? TCalendarKey::Up : TCalendarKey::Down, m_prev, m_next));
            return;
        }
        // The plain grid moves the current cell up or down to a cell with text; the move
        // counts as a click on it.
        int col = 0;
        int row = 0;
        m_grid.CellOfDay(m_grid.Date().day(), col, row);
        row += up ? -1 : 1;
        // Row 0 is the header, so Up from the first week stops here. An empty cell gets past this
        // test, but CalendarClick returns a move without target for it, which applyMove drops.
        if (row < 1 || row > 6)
            return;
        applyMove(CalendarClick(m_grid, col, row, m_prev, m_next));
        return;
    }
    default: break;
    }
    QWidget::keyPressEvent(event);
}
