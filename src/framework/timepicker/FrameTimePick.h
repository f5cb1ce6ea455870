#pragma once

#include "CircleMarks.h"

#include <QTime>
#include <QWidget>

class QLabel;
class QTabWidget;

// One clock face: paints its rings from their geometry and reports presses and releases.
class TClockFace final : public QWidget {
    Q_OBJECT
public:
    // hourFace: the two hour rings (outer 1 to 12, inner 13 to 23 and 0); else the minute ring.
    TClockFace(bool hourFace, TCircleMarkList* outer, TCircleMarkList* inner, QWidget* parent);

    static const QColor MarkColor;
    static const QColor MarkTextColor;
    static const QColor MarkSelectedColor;
    static const QColor MarkSelectedTextColor;
    static const QColor BackGroundColor;

    // Lays the rings out for the face's current size.
    void Layout();

Q_SIGNALS:
    void Pressed(const QPoint& pos);
    void Released();

protected:
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    bool m_hourFace;
    TCircleMarkList* m_outer;
    TCircleMarkList* m_inner;
};

// The time on two clock faces: first the hour (the minute face comes up when the mouse is
// released over a chosen hour), then the minutes in steps of five.
class TFrameTimePick final : public QWidget {
    Q_OBJECT
public:
    explicit TFrameTimePick(QWidget* parent = nullptr);

    // Seconds are dropped; the minutes go to their nearest mark (55 for 58 and 59).
    QTime Time() const { return QTime(m_hour, m_minute); }
    void SetTime(const QTime& time);
    bool HourSelected() const { return m_hourSelected; }
    // Page 0 the hours, 1 the minutes.
    void ShowPage(int page);

    const TCircleMarkList& CircleMarks1() const { return m_marks1; }
    const TCircleMarkList& CircleMarks2() const { return m_marks2; }
    const TCircleMarkList& CircleMarks3() const { return m_marks3; }

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void hourPressed(const QPoint& pos);
    void minutePressed(const QPoint& pos);
    void setHour(int hour);
    void setMinute(int minute);
    void describe();

    TCircleMarkList m_marks1;
    TCircleMarkList m_marks2;
    TCircleMarkList m_marks3;
    int m_hour = 0;
    int m_minute = 0;
    bool m_hourSelected = false;

    QWidget* PanelTime = nullptr;
    QLabel* lbHour = nullptr;
    QLabel* lbdp = nullptr;
    QLabel* lbMinute = nullptr;
    QTabWidget* PageControl = nullptr;
    QWidget* TabHour = nullptr;
    QWidget* TabMinute = nullptr;
    TClockFace* PaintBoxHour = nullptr;
    TClockFace* PaintBoxMinute = nullptr;
};
