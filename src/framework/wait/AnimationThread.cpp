/*
 * Moves a busy bar by small steps and paints each one at once. The timer and Tick both lead to
 * Step, which lets NextAnimationStep compute the next position, hands it to the bar widget and
 * repaints. The position depends solely on the last step, the width and the mode, so the sequence
 * can be followed without a widget. Terminate ends all this; later calls of Tick and Step do
 * nothing.
 */
#include "AnimationThread.h"

#include <QPainter>
#include <QTimer>
#include <QWidget>

// Phases run 0, 1, 2, 3 with fillComplete, and 0, 3 without it. At width 500 the bar moves 10
// pixels a step.
TAnimationStep NextAnimationStep(const TAnimationStep& step, int width, bool fillComplete)
{
    const int delta = width / 50;
    TAnimationStep s = step;
    switch (s.phase) {
    case 0:
        s.x2 += delta;
        if (fillComplete) {
            if (s.x2 > width) {
                s.x2 = width;
                s.phase = 1;
            }
        } else {
            // The left edge waits until the right one has passed 100: x2 of 110 puts x1 at 10, and
            // the bar stays 100 wide from then on.
            if (s.x2 > 100)
                s.x1 += delta;
            else
                s.x1 = 0;
            // The right edge runs on beyond the area until the left one has left it too, so the
            // bar slides out completely.
            if (s.x1 > width) {
                s.x2 = width;
                s.phase = 3;
            }
        }
        break;
    case 1:
        s.x1 += delta;
        if (s.x1 >= s.x2) {
            s.x1 = s.x2;
            s.phase = 2;
        }
        break;
    case 2:
        s.x1 -= delta;
        if (s.x1 < 1) {
            s.x1 = 0;
            s.phase = 3;
        }
        break;
    case 3:
        s.x2 -= delta;
        if (fillComplete) {
            if (s.x2 < 1) {
                s.x2 = 0;
                s.phase = 0;
            }
        } else {
            // Here x1 stays right of x2, so nothing is painted on the way back. At width 500 this
            // makes a pause of 60 steps before the bar enters again from the left.
            if (s.x2 >= width - 100)
                s.x1 = width;
            else
                s.x1 -= delta;
            if (s.x1 < 1) {
                s.x2 = 0;
                s.phase = 0;
            }
        }
        break;
    default:
        s = TAnimationStep();
        break;
    }
    return s;
}

// Covers the paint area of the surface and paints background and bar.
class TAnimationThread::TBarWidget final : public QWidget {
public:
    TBarWidget(QWidget* parent, const QColor& bk, const QColor& bar) : QWidget(parent), m_bk(bk), m_barColor(bar)
    {
        // Tells Qt not to clear the background, so paintEvent has to fill the whole rectangle
        // itself.
        setAttribute(Qt::WA_OpaquePaintEvent);
        // Mouse events go to the surface below.
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    TAnimationStep step;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.fillRect(rect(), m_bk);
        if (step.x2 > step.x1)
            p.fillRect(QRect(step.x1, 0, step.x2 - step.x1, height()), m_barColor);
    }

private:
    QColor m_bk;
    QColor m_barColor;
};

TAnimationThread::TAnimationThread(QWidget* paintsurface, const QRect& paintrect, const QColor& bkColor,
                                   const QColor& barcolor, int interval, bool FillComplete)
    : QObject(paintsurface), m_surface(paintsurface), m_interval(interval), m_fillComplete(FillComplete)
{
    if (paintsurface) {
        // The bar is a child of the surface and may be deleted with it; the QPointer then turns
        // null, and Step and the destructor cope with that.
        m_bar = new TBarWidget(paintsurface, bkColor, barcolor);
        m_bar->setGeometry(paintrect);
        m_bar->show();
    }
    m_timer = new QTimer(this);
    // A timer of 0 would fire on every pass of the event loop. Tick compares with the unraised
    // value.
    m_timer->setInterval(qMax(1, interval));
    connect(m_timer, &QTimer::timeout, this, &TAnimationThread::Step);
    m_timer->start();
    m_sinceStep.start();
}

TAnimationThread::~TAnimationThread() { delete m_bar.data(); }

void TAnimationThread::Tick()
{
    if (!m_terminated && m_sinceStep.elapsed() >= m_interval)
        Step();
}

void TAnimationThread::Step()
{
    if (m_terminated || !m_bar)
        return;
    m_step = NextAnimationStep(m_step, m_bar->width(), m_fillComplete);
    m_bar->step = m_step;
    // Painted at once: the main thread may not return to the event loop for a while.
    m_bar->repaint();
    // Restarted after painting, so a step by the timer also postpones the next one by Tick.
    m_sinceStep.restart();
}

// The flag is set first and makes a second call harmless. The object lives on until the event loop
// handles deleteLater, so callers must drop their pointer by then.
void TAnimationThread::Terminate()
{
    if (m_terminated)
        return;
    m_terminated = true;
    m_timer->stop();
    delete m_bar.data();
    if (m_surface)
        m_surface->update();
    deleteLater();
}
