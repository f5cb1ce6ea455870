#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <QTime>

#include <vector>

// The numbered marks of one clock ring: where each mark and its selection line stand, which
// mark a point hits, and which mark is selected. Pure geometry; the clock face paints it.

struct TCircleMark {
    int Number = 0;
    int Width = 0;         // diameter
    QPoint Center;
    QPoint SelectLineEnd;  // the selection line runs from the ring's centre to here
    bool Selected = false;

    // The mark's square: centre +- Width div 2, edges included.
    QRect Rect() const;
    bool PointInMark(const QPoint& p) const { return Rect().contains(p); }
};

class TCircleMarkList final {
public:
    static constexpr int MarksCount = 12;

    // Twelve marks numbered from startNumber in steps; a number above maxNumber wraps to 0.
    void CreateMarks(int width, int startNumber, int step, int maxNumber);
    // Lays the marks out clockwise from one o'clock: mark i at (i + 1) * 30 degrees.
    void SetLayout(const QPoint& center, int radius);
    QPoint Center() const { return m_center; }
    int Radius() const { return m_radius; }
    int MarkWidth() const { return m_markWidth; }
    const std::vector<TCircleMark>& Marks() const { return m_marks; }

    // Selects the first mark with that number / containing the point; true when one was found.
    // When none is found nothing stays selected.
    bool SelectNumber(int number);
    bool CheckMouseClick(const QPoint& p);
    void ResetSelected();
    const TCircleMark* SelectedMark() const;
    int SelectedNumber() const;  // -1 when none
    QString SelectedText() const;

private:
    bool select(int index);

    std::vector<TCircleMark> m_marks;
    QPoint m_center;
    int m_radius = 0;
    int m_markWidth = 0;
    int m_selected = -1;
};

// The rings of a clock face of that size: centre, outer ring (hours 1 to 12 and the minutes),
// inner ring (hours 13 to 23 and 0) and the background disc.
struct TClockLayout {
    QPoint Center;
    int OuterRadius = 0;
    int InnerRadius = 0;
    int DiscRadius = 0;
};
TClockLayout ClockLayout(const QSize& box);

// The minute mark for a minute: the nearest multiple of 5, and 55 where that would be 60.
int ClockMinuteMark(int minute);

// A time as the picker reads its index (the format settings' short or long time format); ok
// false when it is none.
QTime ReadClockTime(const QString& text, bool& ok);
