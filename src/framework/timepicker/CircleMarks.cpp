/*
 * Geometry and selection for a round clock face, plus reading a typed time. CreateMarks makes the
 * numbered marks, and SetLayout then places them on a circle; it must run again after each
 * CreateMarks, since new marks have no position yet. Clicks and numbers both end in select(),
 * which keeps the index and the marks' flags in step.
 */
#include "CircleMarks.h"

#include "DateFunctions.h"
#include "FormatSettings.h"

#include <cmath>
#include <algorithm>
#include <numbers>

QRect TCircleMark::Rect() const
{
    // Both corners belong to a QRect, so a Width of 30 covers 31 pixels, with Center exactly in
    // the middle.
    const int half = Width / 2;
    return QRect(QPoint(Center.x() - half, Center.y() - half), QPoint(Center.x() + half, Center.y() + half));
}

void TCircleMarkList::CreateMarks(int width, int startNumber, int step, int maxNumber)
{
    m_markWidth = width;
    m_marks.clear();
    m_selected = -1;
    int number = startNumber;
    for (int i = 0; i < MarksCount; ++i) {
        // Wraps past the maximum: with start 5, step 5 and maximum 55, the number after 55 is 0,
        // not 60.
        if (number > maxNumber)
            number = 0;
        TCircleMark mark;
        mark.Number = number;
        mark.Width = width;
        m_marks.push_back(mark);
        number += step;
    }
}

void TCircleMarkList::SetLayout(const QPoint& center, int radius)
{
    m_center = center;
    m_radius = radius;
    // With radius 100 and mark width 30 the mark begins at 85 and the line ends at 90.
    const int lineRadius = radius - m_markWidth / 2 + 5;  // five pixels into the mark
    for (int i = 0; i < int(m_marks.size()); ++i) {
        // Angles run clockwise from the top, hence sine for x and minus cosine for y. The first
        // mark is one step past the top, the last on it.
        const double angle = (i + 1) * (2.0 * std::numbers::pi / MarksCount);
        const double s = std::sin(angle);
        const double c = std::cos(angle);
        TCircleMark& m = m_marks[size_t(i)];
        m.Center = QPoint(center.x() + int(std::lround(s * radius)), center.y() - int(std::lround(c * radius)));
        m.SelectLineEnd =
            QPoint(center.x() + int(std::lround(s * lineRadius)), center.y() - int(std::lround(c * lineRadius)));
    }
}

bool TCircleMarkList::select(int index)
{
    for (TCircleMark& m : m_marks)
        m.Selected = false;
    // A negative index means no selection; otherwise it must be within the list.
    m_selected = index;
    if (index < 0)
        return false;
    m_marks[size_t(index)].Selected = true;
    return true;
}

bool TCircleMarkList::SelectNumber(int number)
{
    for (int i = 0; i < int(m_marks.size()); ++i)
        if (m_marks[size_t(i)].Number == number)
            return select(i);
    return select(-1);
}

bool TCircleMarkList::CheckMouseClick(const QPoint& p)
{
    // The first mark containing the point wins; a click outside every mark clears the selection.
    for (int i = 0; i < int(m_marks.size()); ++i)
        if (m_marks[size_t(i)].PointInMark(p))
            return select(i);
    return select(-1);
}

void TCircleMarkList::ResetSelected() { select(-1); }

const TCircleMark* TCircleMarkList::SelectedMark() const
{
    return m_selected < 0 ? nullptr : &m_marks[size_t(m_selected)];
}

// -1 stands for no selection because 0 is a valid mark number.
int TCircleMarkList::SelectedNumber() const { return m_selected < 0 ? -1 : m_marks[size_t(m_selected)].Number; }

QString TCircleMarkList::SelectedText() const
{
    return m_selected < 0 ? QString() : QString::number(m_marks[size_t(m_selected)].Number);
}

TClockLayout ClockLayout(const QSize& box)
{
    TClockLayout l;
    l.Center = QPoint(box.width() / 2, box.height() / 2);
    // A 250 by 300 box gives radii of 100 outer, 65 inner and 125 for the disc, which reaches the
    // shorter sides.
    l.OuterRadius = std::min(box.width(), box.height()) / 2 - 25;
    l.InnerRadius = int(std::lround(l.OuterRadius * 0.65));
    l.DiscRadius = l.OuterRadius + 25;
    return l;
}

int ClockMinuteMark(int minute)
{
    // 32 goes to 30 and 33 to 35. 58 and 59 would round to 60, so they stay at 55.
    const int mark = int(std::lround(minute / 5.0)) * 5;
    return mark >= 60 ? 55 : mark;
}

QTime ReadClockTime(const QString& text, bool& ok)
{
    const FormatSettings& fs = formatSettings();
    const QString t = text.trimmed();
    QTime time;
    // The short format is tried first, then the long one. Blank text skips both and leaves an
    // invalid time, so ok becomes false.
    if (!t.isEmpty()) {
        time = QTime::fromString(t, QtDateTimeFormat(fs.shortTimeFormat));
        if (!time.isValid())
            time = QTime::fromString(t, QtDateTimeFormat(fs.longTimeFormat));
    }
    ok = time.isValid();
    return time;
}
