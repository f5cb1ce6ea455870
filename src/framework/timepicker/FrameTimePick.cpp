/*
 * Shows a time of day as two clock pages and lets the mouse choose hour and minute. The frame owns
 * three mark lists, and the faces paint them through pointers, so selecting a mark in the frame
 * shows on a face only after its update(). A press travels from the face by signal to the frame,
 * which hit-tests the lists and stores the number. Geometry depends on the face's size, so Layout
 * has to run before a point is tested. The stored hour and minute, not the marks, are what Time()
 * returns.
 */
#include "FrameTimePick.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

const QColor TClockFace::MarkColor(192, 192, 192);
const QColor TClockFace::MarkTextColor(0, 0, 0);
const QColor TClockFace::MarkSelectedColor(0, 128, 128);
const QColor TClockFace::MarkSelectedTextColor(255, 255, 255);
const QColor TClockFace::BackGroundColor(255, 245, 210);

TClockFace::TClockFace(bool hourFace, TCircleMarkList* outer, TCircleMarkList* inner, QWidget* parent)
    : QWidget(parent), m_hourFace(hourFace), m_outer(outer), m_inner(inner)
{
    // Qt does not clear the background with this attribute set, so paintEvent has to cover the
    // whole rectangle itself, which its white fill does first.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void TClockFace::Layout()
{
    const TClockLayout l = ClockLayout(size());
    m_outer->SetLayout(l.Center, l.OuterRadius);
    // The minute face is built with a null inner ring, so just the outer one is laid out there.
    if (m_inner)
        m_inner->SetLayout(l.Center, l.InnerRadius);
}

void TClockFace::resizeEvent(QResizeEvent* e)
{
    Layout();
    QWidget::resizeEvent(e);
}

void TClockFace::paintEvent(QPaintEvent*)
{
    // The lists are laid out again here so that marks and disc come from the same size.
    Layout();
    const TClockLayout l = ClockLayout(size());
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(rect(), Qt::white);
    p.setPen(Qt::NoPen);
    p.setBrush(BackGroundColor);
    p.drawEllipse(l.Center, l.DiscRadius, l.DiscRadius);
    // Draws every mark of a ring, disc first and number on top. The pen is switched off for the
    // disc because the previous mark's text left one set, which would outline it.
    const auto drawRing = [&p](const TCircleMarkList& ring) {
        for (const TCircleMark& m : ring.Marks()) {
            p.setPen(Qt::NoPen);
            p.setBrush(m.Selected ? MarkSelectedColor : MarkColor);
            p.drawEllipse(m.Rect());
            p.setPen(m.Selected ? MarkSelectedTextColor : MarkTextColor);
            p.drawText(m.Rect().adjusted(0, 0, 1, 1), Qt::AlignCenter | Qt::TextSingleLine, QString::number(m.Number));
        }
    };
    // A ring with nothing selected draws no line. As hour selection leaves at most one ring with a
    // selected mark, the hour face shows a single hand.
    const auto drawLine = [&p](const TCircleMarkList& ring) {
        if (const TCircleMark* m = ring.SelectedMark()) {
            p.setPen(QPen(MarkSelectedColor, 2));
            p.drawLine(ring.Center(), m->SelectLineEnd);
        }
    };
    drawRing(*m_outer);
    if (m_hourFace && m_inner)
        drawRing(*m_inner);
    // The lines come after both rings, so the inner marks do not cover a line that runs to the
    // outer ring.
    drawLine(*m_outer);
    if (m_hourFace && m_inner)
        drawLine(*m_inner);
}

void TClockFace::mousePressEvent(QMouseEvent* e)
{
    if (e->button() == Qt::LeftButton)
        Q_EMIT Pressed(e->position().toPoint());
    QWidget::mousePressEvent(e);
}

void TClockFace::mouseReleaseEvent(QMouseEvent* e)
{
    if (e->button() == Qt::LeftButton)
        Q_EMIT Released();
    QWidget::mouseReleaseEvent(e);
}

// --- frame

TFrameTimePick::TFrameTimePick(QWidget* parent) : QWidget(parent)
{
    // The last argument is the wrap limit. The first ring runs 1 to 12 and never reaches 99; the
    // second counts 13 to 23 and its twelfth number, 24, becomes 0; the third counts 5 to 55 and
    // its 60 becomes 0.
    m_marks1.CreateMarks(30, 1, 1, 99);
    m_marks2.CreateMarks(30, 13, 1, 23);
    m_marks3.CreateMarks(30, 5, 5, 59);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    PanelTime = new QWidget(this);
    auto* row = new QHBoxLayout(PanelTime);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    QFont bold = font();
    bold.setBold(true);
    bold.setPixelSize(16);
    lbHour = new QLabel(QStringLiteral("00"), PanelTime);
    lbHour->setObjectName(QStringLiteral("lbHour"));
    lbHour->setAccessibleName(QStringLiteral("Stunden"));
    lbdp = new QLabel(QStringLiteral(":"), PanelTime);
    lbMinute = new QLabel(QStringLiteral("00"), PanelTime);
    lbMinute->setObjectName(QStringLiteral("lbMinute"));
    lbMinute->setAccessibleName(QStringLiteral("Minuten"));
    for (QLabel* l : {lbHour, lbdp, lbMinute}) {
        l->setFont(bold);
        row->addWidget(l);
    }
    // A QLabel has no clicked signal, so eventFilter watches both labels and turns a press into a
    // page change.
    lbHour->installEventFilter(this);
    lbMinute->installEventFilter(this);
    layout->addWidget(PanelTime, 0, Qt::AlignHCenter);

    PageControl = new QTabWidget(this);
    PageControl->setObjectName(QStringLiteral("PageControl"));
    PageControl->setAccessibleName(QStringLiteral("Uhrzeit"));
    PageControl->tabBar()->setAccessibleName(QStringLiteral("Stunden oder Minuten"));
    TabHour = new QWidget;
    TabMinute = new QWidget;
    PaintBoxHour = new TClockFace(true, &m_marks1, &m_marks2, TabHour);
    PaintBoxHour->setObjectName(QStringLiteral("PaintBoxHour"));
    PaintBoxHour->setAccessibleName(QStringLiteral("Stunde wählen"));
    PaintBoxMinute = new TClockFace(false, &m_marks3, nullptr, TabMinute);
    PaintBoxMinute->setObjectName(QStringLiteral("PaintBoxMinute"));
    PaintBoxMinute->setAccessibleName(QStringLiteral("Minute wählen"));
    for (auto [tab, face] : {std::pair{TabHour, PaintBoxHour}, std::pair{TabMinute, PaintBoxMinute}}) {
        auto* l = new QVBoxLayout(tab);
        l->setContentsMargins(0, 0, 0, 0);
        l->addWidget(face);
    }
    PageControl->addTab(TabHour, QStringLiteral("Stunden"));
    PageControl->addTab(TabMinute, QStringLiteral("Minuten"));
    layout->addWidget(PageControl, 1);

    connect(PaintBoxHour, &TClockFace::Pressed, this, &TFrameTimePick::hourPressed);
    // The page changes on release, not on press, so the newly chosen mark can be seen while the
    // button is down.
    connect(PaintBoxHour, &TClockFace::Released, this, [this] {
        if (m_hourSelected)
            ShowPage(1);
    });
    connect(PaintBoxMinute, &TClockFace::Pressed, this, &TFrameTimePick::minutePressed);
    connect(PageControl, &QTabWidget::currentChanged, this, [this](int page) { ShowPage(page); });
    // The first tab is already current, so no currentChanged comes for it; this direct call gives
    // the labels their first colours.
    ShowPage(0);
    describe();
}

void TFrameTimePick::ShowPage(int page)
{
    // The nested call finds the index already equal and goes straight to the colours, so the
    // recursion ends after one level. Without this test, the caller's second pass would just
    // repeat the same colours.
    if (PageControl->currentIndex() != page)
        PageControl->setCurrentIndex(page);  // comes back here through currentChanged
    const QColor active(Qt::black);
    const QColor inactive(Qt::gray);
    QPalette ph = lbHour->palette();
    ph.setColor(QPalette::WindowText, page == 0 ? active : inactive);
    lbHour->setPalette(ph);
    QPalette pm = lbMinute->palette();
    pm.setColor(QPalette::WindowText, page == 1 ? active : inactive);
    lbMinute->setPalette(pm);
}

bool TFrameTimePick::eventFilter(QObject* watched, QEvent* e)
{
    if (e->type() == QEvent::MouseButtonPress) {
        if (watched == lbHour)
            ShowPage(0);
        else if (watched == lbMinute)
            ShowPage(1);
    }
    // The press is not consumed; the label still receives it after the page change.
    return QWidget::eventFilter(watched, e);
}

void TFrameTimePick::hourPressed(const QPoint& pos)
{
    // A miss on both rings keeps the hour as it was.
    PaintBoxHour->Layout();
    // CheckMouseClick drops the old selection on a miss, so both numbers are kept for restoring.
    // With 3 selected, a press between the rings clears both lists, and oldOuter = 3 brings the
    // mark back while oldInner = -1 is skipped. The tests use >= 0 because 0 is a real hour on the
    // inner ring.
    const int oldOuter = m_marks1.SelectedNumber();
    const int oldInner = m_marks2.SelectedNumber();
    if (m_marks1.CheckMouseClick(pos)) {
        m_marks2.ResetSelected();
        setHour(m_marks1.SelectedNumber());
    } else if (m_marks2.CheckMouseClick(pos)) {
        // The outer ring needs no reset here, since its own missed test has just cleared it.
        setHour(m_marks2.SelectedNumber());
    } else {
        if (oldOuter >= 0)
            m_marks1.SelectNumber(oldOuter);
        if (oldInner >= 0)
            m_marks2.SelectNumber(oldInner);
    }
    PaintBoxHour->update();
}

void TFrameTimePick::minutePressed(const QPoint& pos)
{
    PaintBoxMinute->Layout();
    // Same restore as for the hours: a miss puts the old mark back and leaves m_minute alone.
    const int old = m_marks3.SelectedNumber();
    if (m_marks3.CheckMouseClick(pos))
        setMinute(m_marks3.SelectedNumber());
    else if (old >= 0)
        m_marks3.SelectNumber(old);
    PaintBoxMinute->update();
}

void TFrameTimePick::setHour(int hour)
{
    // The fields are set before describe(), which reads them through Time(). The label is padded
    // to two digits, so 7 shows as "07".
    m_hour = hour;
    m_hourSelected = true;
    lbHour->setText(QStringLiteral("%1").arg(hour, 2, 10, QLatin1Char('0')));
    describe();
}

void TFrameTimePick::setMinute(int minute)
{
    m_minute = minute;
    lbMinute->setText(QStringLiteral("%1").arg(minute, 2, 10, QLatin1Char('0')));
    describe();
}

void TFrameTimePick::describe()
{
    // The faces are painted, so assistive tools get the time as text; both faces carry the full
    // time and not just their own half.
    const QString text = Time().toString(QStringLiteral("HH:mm"));
    PaintBoxHour->setAccessibleDescription(text);
    PaintBoxMinute->setAccessibleDescription(text);
}

void TFrameTimePick::SetTime(const QTime& time)
{
    if (!time.isValid())
        return;
    const int hour = time.hour();
    // Midnight belongs to the inner ring with 13 to 23, while 12 is on the outer one. The other
    // ring is reset first so that two hours are never marked at once. For 00:58 the inner ring
    // selects 0, the minute goes to mark 55, and Time() then gives 00:55.
    const bool inner = hour == 0 || hour >= 13;
    TCircleMarkList& ring = inner ? m_marks2 : m_marks1;
    (inner ? m_marks1 : m_marks2).ResetSelected();
    if (ring.SelectNumber(hour))
        setHour(hour);
    const int minute = ClockMinuteMark(time.minute());
    if (m_marks3.SelectNumber(minute))
        setMinute(minute);
    PaintBoxHour->update();
    PaintBoxMinute->update();
}
