#pragma once

#include <QColor>
#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QRect>

class QTimer;
class QWidget;

// Where the busy bar stands: it is painted from x1 to x2 over the full height (nothing when
// x1 lies right of x2).
struct TAnimationStep {
    int x1 = 0;
    int x2 = 0;
    int phase = 0;
    bool operator==(const TAnimationStep&) const = default;
};

// The next position of the bar in an area of the given width (it moves by width / 50).
// With fillComplete the bar fills the area from the left, empties towards the right, fills
// again from the right and empties towards the left; without it a bar of about 100 pixels
// runs from left to right and starts again at the left.
TAnimationStep NextAnimationStep(const TAnimationStep& step, int width, bool fillComplete);

// The busy bar of the start-up. Painting is only allowed on the main thread, and the main
// thread blocks while the database opens; so the bar runs on the main thread. It steps from a
// timer, and from Tick(), which the blocking work calls (the SQLite progress handler, the
// start-up between its steps). It never processes events.
class TAnimationThread final : public QObject {
    Q_OBJECT
public:
    // Starts at once; paintRect is in the surface's coordinates.
    TAnimationThread(QWidget* paintsurface, const QRect& paintrect, const QColor& bkColor, const QColor& barcolor,
                     int interval, bool FillComplete);
    ~TAnimationThread() override;

    // Steps and repaints when the interval has passed since the last step.
    void Tick();
    // Steps and repaints now.
    void Step();
    // Ends the animation: the surface is repainted and the object frees itself later.
    void Terminate();

    TAnimationStep Position() const { return m_step; }

private:
    class TBarWidget;
    QPointer<QWidget> m_surface;
    QPointer<TBarWidget> m_bar;
    QTimer* m_timer = nullptr;
    QElapsedTimer m_sinceStep;
    TAnimationStep m_step;
    int m_interval = 25;
    bool m_fillComplete = false;
    bool m_terminated = false;
};
