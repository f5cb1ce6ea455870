/*
 * Shows a text in a top-level window of its own and hides it again by timer. ShowHint reaches
 * showNow at once or through the delay timer; showNow settles position and size, shows the window
 * and restarts the hide timer. The window paints by calling back into paintHint, which relies on
 * the size showNow stored. The delay timer repeats, so whatever hides the window has to stop it
 * too, or its next tick would bring the hint back.
 */
#include "Hint.h"

#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <QTimer>
#include <QWidget>

// The window of the hint: frameless, on top, never activated.
class TMyHintForm final : public QWidget {
public:
    explicit TMyHintForm(THint* hint)
        : QWidget(nullptr, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint), m_hint(hint)
    {
        setAttribute(Qt::WA_ShowWithoutActivating);
        setFocusPolicy(Qt::NoFocus);
        setFont(QFont(QStringLiteral("Tahoma")));
        QPalette pal = palette();
        pal.setColor(QPalette::Window, QColor(255, 255, 225));
        pal.setColor(QPalette::WindowText, Qt::black);
        setPalette(pal);
        setAutoFillBackground(true);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        m_hint->paintHint(p);
    }

private:
    THint* m_hint;
};

namespace {

QScreen* hintScreenNear(QPoint p)
{
    if (QScreen* s = QGuiApplication::screenAt(p))
        return s;
    QScreen* best = QGuiApplication::primaryScreen();
    // Minus one means that no screen was measured yet, so the first one is taken; on equal
    // distance the earlier screen stays.
    qint64 bestDist = -1;
    for (QScreen* s : QGuiApplication::screens()) {
        const QRect g = s->geometry();
        // Distance beyond the nearer edge, zero between the edges: on a screen with columns 0 to
        // 1919, x = 1950 gives 31.
        const qint64 dx = p.x() < g.left() ? g.left() - p.x() : p.x() > g.right() ? p.x() - g.right() : 0;
        const qint64 dy = p.y() < g.top() ? g.top() - p.y() : p.y() > g.bottom() ? p.y() - g.bottom() : 0;
        const qint64 d = dx * dx + dy * dy;
        if (bestDist < 0 || d < bestDist) {
            bestDist = d;
            best = s;
        }
    }
    return best;
}

// Right edge of all screens together: a virtual desktop starting at -1920 with width 3840 gives
// 1920.
int hintDesktopWidth()
{
    const QScreen* s = QGuiApplication::primaryScreen();
    if (!s)
        return 0;
    const QRect v = s->virtualGeometry();
    return v.x() + v.width();
}

}  // namespace

THint::THint(QObject* owner)
    : QObject(owner), m_timer(new QTimer(this)), m_timerDelay(new QTimer(this)), m_hw(new TMyHintForm(this))
{
    m_timer->setInterval(3000);
    m_timer->setSingleShot(true);
    // With a delay of 500 each tick restarts this timer before it can fire; with 5000 it fires
    // 3000 ms after the first show and ends the ticking.
    connect(m_timer, &QTimer::timeout, this, [this] {
        m_hw->hide();
        m_visible = false;
        m_timerDelay->stop();
    });
    connect(m_timerDelay, &QTimer::timeout, this, &THint::showNow);
    if (auto* w = qobject_cast<QWidget*>(owner))
        SetParent(w->window());
}

// The window has no Qt parent, so it is deleted here; the timers are children of this object.
THint::~THint() { delete m_hw; }

void THint::SetText(const QString& text)
{
    QString t = text;
    t.replace(QLatin1String("/n"), QLatin1String("\n"));
    m_changed = t != m_text;
    m_text = t;
}

void THint::SetX(int x)
{
    m_x = x;
    m_hw->move(m_x, m_y);
}

void THint::SetY(int y)
{
    m_y = y;
    m_hw->move(m_x, m_y);
}

void THint::SetPoint(QPoint p)
{
    const QScreen* screen = hintScreenNear(p);
    const QRect work = screen ? screen->availableGeometry() : QRect();
    const QPoint at = HintPlacement(p, m_hw->size(), m_align, work, hintDesktopWidth());
    m_x = at.x();
    m_y = at.y();
    m_hw->move(at);
}

void THint::SetDelay(int ms)
{
    m_delay = ms;
    m_timerDelay->setInterval(ms);
}

int THint::HideTime() const { return m_timer->interval(); }

void THint::SetHideTime(int ms) { m_timer->setInterval(ms); }

void THint::SetParent(QWidget* parent)
{
    m_parent = parent;
    // A tool tip window stays a top-level window; the parent only groups it with its form.
}

QWidget* THint::Window() const { return m_hw; }

// A call while the delay is running does not restart it, so repeated calls cannot postpone the
// hint.
void THint::ShowHint()
{
    if (m_delay == 0)
        showNow();
    else if (!m_timerDelay->isActive())
        m_timerDelay->start(m_delay);
}

void THint::HideHint()
{
    m_hw->hide();
    m_visible = false;
    m_timerDelay->stop();
    m_timer->stop();
}

void THint::showNow()
{
    if (OnGetMousePos)
        OnGetMousePos(this, m_x, m_y);
    const QSize size = HintWindowSize(m_hw->fontMetrics(), m_text);
    // A window size of 135 x 42 gives a rectangle of 130 x 40, which OnCalcRect may change before
    // the margins are added back.
    QRect r(m_x, m_y, size.width() - 5, size.height() - 2);
    if (OnCalcRect)
        OnCalcRect(this, r);
    m_w = r.width() + 5;
    m_h = r.height() + 2;
    const int desktop = hintDesktopWidth();
    if (m_x + m_w > desktop)
        m_x = desktop - m_w;
    m_hw->setGeometry(m_x, m_y, m_w, m_h);
    m_hw->show();
    m_hw->raise();
    // A window that is already visible and keeps its geometry would not repaint for a new text by
    // itself.
    if (m_changed) {
        m_hw->update();
        m_changed = false;
    }
    m_timer->start();
    m_visible = true;
}

void THint::paintHint(QPainter& canvas)
{
    // the computed text rectangle, moved to (2, 2)
    const QRect r(QPoint(2, 2), QSize(m_w - 5, m_h - 2));
    if (OnDrawText)
        OnDrawText(this, canvas, r);
    else
        DefaultDrawText(canvas, m_hw->rect());
}

void THint::DefaultDrawText(QPainter& canvas, const QRect& rect) const
{
    canvas.setPen(m_hw->palette().color(QPalette::WindowText));
    canvas.drawText(rect.adjusted(2, 2, 0, 0), Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop, m_text);
}
