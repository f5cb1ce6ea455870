/*
 * Shows two month calendars one above the other, the lower one a month ahead, with arrows that
 * move both and a button for today. One of them is the active calendar: it alone shows its
 * selection, and its date is what CalendarDate() returns and OnDayChosen receives. Focus, Enter
 * and SetCalendarDate() decide which one is active. Sizes follow one scale factor, and the arrows
 * are placed by hand over the upper title, so they must be moved whenever that title is resized.
 * Both calendars borrow the holiday object owned by the frame.
 */
#include "Frame2Kalender.h"

#include "DateFunctions.h"
#include "Drawing.h"
#include "MyArrowButton.h"
#include "MyCalendar.h"
#include "SollIst.h"
#include "ZyrDate.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

namespace {

constexpr int kTitleColor = 15198183;

// Sizes at the scale factor, a half rounded to even as the designed sizes were.
int scaledSize(double factor, int size) { return int(std::nearbyint(factor * size)); }

// Returns the panel and hands its label back through the reference; Qt's parent chain owns both.
QWidget* makeTitlePanel(QWidget* parent, const QString& name, QLabel*& label, const QString& labelName)
{
    auto* panel = new QWidget(parent);
    panel->setObjectName(name);
    // Without this a plain child widget would not paint the window colour set in its palette.
    panel->setAutoFillBackground(true);
    QPalette pal = panel->palette();
    pal.setColor(QPalette::Window, ColorToQColor(kTitleColor));
    panel->setPalette(pal);
    label = new QLabel(panel);
    label->setObjectName(labelName);
    label->setAlignment(Qt::AlignCenter);
    label->setTextFormat(Qt::PlainText);
    auto* lay = new QVBoxLayout(panel);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->addWidget(label);
    return panel;
}

TMyArrowButton* makeMonthArrow(QWidget* parent, TArrowStyles style, const QString& name, const QString& hint)
{
    auto* b = new TMyArrowButton(parent);
    b->setObjectName(name);
    b->SetArrowStyle(style);
    b->setToolTip(hint);
    // The button shows an arrow and no text, so the hint also serves as its name for screen
    // readers.
    b->setAccessibleName(hint);
    return b;
}

QWidget* makeCalendarPanel(QWidget* parent, const QString& name, TMyCalendar*& calendar, const QString& calendarName)
{
    auto* panel = new QWidget(parent);
    panel->setObjectName(name);
    calendar = new TMyCalendar(panel);
    calendar->setObjectName(calendarName);
    calendar->SetWeekends(DayOfWeekBit(TDayOfWeekName::Sat) | DayOfWeekBit(TDayOfWeekName::Sun));
    auto* lay = new QVBoxLayout(panel);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->addWidget(calendar);
    return panel;
}

}  // namespace

TFrame2Kalender::TFrame2Kalender(QWidget* AOwner)
    : QWidget(AOwner), SollStdBer(std::make_unique<TSollStdBerechnung>()), m_zyr(std::make_unique<TZyrDate>())
{
    setObjectName(QStringLiteral("Frame2Kalender"));
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);

    PanelMonat1 = makeTitlePanel(this, QStringLiteral("PanelMonat1"), LabelMonat1, QStringLiteral("LabelMonat1"));
    // The arrows are children of the title panel but not in its layout, which holds the label
    // alone; placeArrows() positions them.
    BtnPrevYear = makeMonthArrow(PanelMonat1, TArrowStyles::asDoubleLeft, QStringLiteral("BtnPrevYear"), QStringLiteral("Jahr zurück"));
    BtnPrevMonth = makeMonthArrow(PanelMonat1, TArrowStyles::asLeft, QStringLiteral("BtnPrevMonth"), QStringLiteral("Monat zurück"));
    BtnNextMonth = makeMonthArrow(PanelMonat1, TArrowStyles::asRight, QStringLiteral("BtnNextMonth"), QStringLiteral("Monat vor"));
    BtnNextYear = makeMonthArrow(PanelMonat1, TArrowStyles::asDoubleRight, QStringLiteral("BtnNextYear"), QStringLiteral("Jahr vor"));
    PanelKalender1 = makeCalendarPanel(this, QStringLiteral("PanelKalender1"), Calendar1, QStringLiteral("Calendar1"));
    PanelMonat2 = makeTitlePanel(this, QStringLiteral("PanelMonat2"), LabelMonat2, QStringLiteral("LabelMonat2"));
    PanelKalender2 = makeCalendarPanel(this, QStringLiteral("PanelKalender2"), Calendar2, QStringLiteral("Calendar2"));
    Calendar1->setAccessibleName(QStringLiteral("Kalender 1"));
    Calendar2->setAccessibleName(QStringLiteral("Kalender 2"));
    PanelFooter = new QWidget(this);
    PanelFooter->setObjectName(QStringLiteral("PanelFooter"));
    BtnHeute = new QToolButton(PanelFooter);
    BtnHeute->setObjectName(QStringLiteral("BtnHeute"));
    BtnHeute->setText(QStringLiteral("Heute"));
    BtnHeute->setAccessibleName(QStringLiteral("Heute"));
    auto* footer = new QHBoxLayout(PanelFooter);
    footer->setContentsMargins(2, 2, 2, 2);
    footer->addWidget(BtnHeute);
    footer->addStretch(1);

    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(0);
    for (QWidget* w : {PanelMonat1, PanelKalender1, PanelMonat2, PanelKalender2, PanelFooter})
        lay->addWidget(w);

    // Links the two in both directions, so each knows its neighbour.
    Calendar1->SetNextCalendar(Calendar2);
    Calendar2->SetPrevCalendar(Calendar1);
    // Set before the first dates below, so that a change reported by those calls already reaches
    // the titles.
    Calendar1->OnChange = [this](QObject*) { LabelMonat1->setText(GetMonthName(Calendar1->CalendarDate(), true)); };
    Calendar2->OnChange = [this](QObject*) { LabelMonat2->setText(GetMonthName(Calendar2->CalendarDate(), true)); };
    for (TMyCalendar* c : {Calendar1, Calendar2}) {
        c->installEventFilter(this);
        // A click reports the date of the active calendar, which eventFilter() switches when a
        // calendar receives the focus.
        c->OnClick = [this](QObject*) { chosen(); };
    }
    PanelMonat1->installEventFilter(this);
    const QDate today = QDate::currentDate();
    // Dates go straight to the calendars here, so unlike SetCalendarDate() this makes neither of
    // them active.
    Calendar1->SetCalendarDate(today);
    Calendar2->SetCalendarDate(today.addMonths(1));

    connect(BtnPrevYear, &QToolButton::clicked, this, [this] { moveBoth(&TMyCalendar::PrevYear); });
    connect(BtnPrevMonth, &QToolButton::clicked, this, [this] { moveBoth(&TMyCalendar::PrevMonth); });
    connect(BtnNextMonth, &QToolButton::clicked, this, [this] { moveBoth(&TMyCalendar::NextMonth); });
    connect(BtnNextYear, &QToolButton::clicked, this, [this] { moveBoth(&TMyCalendar::NextYear); });
    connect(BtnHeute, &QToolButton::clicked, this, [this] {
        // The Today hook, when set, replaces the system date. Moving first makes Calendar1 active,
        // so that chosen() reports this day and not the one selected before.
        SetCalendarDate(Today ? Today() : QDate::currentDate());
        chosen();
    });
    // Last, because it sizes and places controls that must all exist by now.
    SetScaleFactor(1.0);
}

// Members are destroyed before the child widgets, which ~QWidget deletes. Without this the
// calendars would outlive m_zyr with a dangling pointer to it.
TFrame2Kalender::~TFrame2Kalender()
{
    Calendar1->SetZyr(nullptr);
    Calendar2->SetZyr(nullptr);
}

void TFrame2Kalender::SetWeekSelect(bool on)
{
    m_weekSelect = on;
    Calendar1->SetRowSelect(on);
    // Takes over what Calendar1 reports after the call, so the two cannot differ.
    Calendar2->SetRowSelect(Calendar1->RowSelect());
}

QDate TFrame2Kalender::CalendarDate() const
{
    // An invalid date means that no calendar is active yet.
    return m_activeCalendar ? m_activeCalendar->CalendarDate() : QDate();
}

// An invalid date changes nothing. Otherwise the upper calendar gets the date and becomes active,
// and the lower one gets the same day a month later, cut to the month's end: 31 January 2024 gives
// 29 February. OnDayChosen is not called from here.
void TFrame2Kalender::SetCalendarDate(const QDate& date)
{
    if (!date.isValid())
        return;
    Calendar1->SetCalendarDate(date);
    Calendar2->SetCalendarDate(date.addMonths(1));
    setActiveCalendar(Calendar1);
}

void TFrame2Kalender::SetRegion(const QString& region)
{
    m_region = region;
    TZyrDate* zyr = nullptr;
    // The order matters: the second call uses the holidays the first has loaded. If either fails,
    // both calendars get null instead of the data of the previous region.
    if (SollStdBer->SetHolidays(region) && m_zyr->SetHolidaysFromRegion(SollStdBer->Holidays(), region))
        zyr = m_zyr.get();
    for (TMyCalendar* c : {Calendar1, Calendar2}) {
        c->SetZyr(zyr);
        c->UpdateCalendar();
    }
}

void TFrame2Kalender::SetScaleFactor(double factor)
{
    // Zero, negative and NaN factors fall back to 1.0. Stored first, since ScaleControls() and
    // placeArrows() read the member.
    m_scaleFactor = factor > 0 ? factor : 1.0;
    PanelKalender1->setFixedHeight(scaledSize(m_scaleFactor, 132));
    PanelKalender2->setFixedHeight(scaledSize(m_scaleFactor, 132));
    PanelFooter->setFixedHeight(scaledSize(m_scaleFactor, 30));
    // At factor 1 the parts need 2 * 26 + 2 * 132 + 30 = 346, leaving 2 pixels. Each size is
    // rounded separately, so at 1.25 they take 2 * 32 + 2 * 165 + 38 = 432 of 435. Change a part
    // and this total has to follow.
    setFixedHeight(scaledSize(m_scaleFactor, 348));
    ScaleControls();
}

void TFrame2Kalender::ScaleControls()
{
    for (auto [panel, label] : {std::pair{PanelMonat1, LabelMonat1}, std::pair{PanelMonat2, LabelMonat2}}) {
        panel->setFixedHeight(scaledSize(m_scaleFactor, 26));
        QFont f = label->font();
        // A font's pixel size must be above zero, which a very small factor would otherwise round
        // down to.
        f.setPixelSize(std::max(1, scaledSize(m_scaleFactor, 11)));
        label->setFont(f);
    }
    for (TMyArrowButton* b : {BtnPrevYear, BtnPrevMonth, BtnNextMonth, BtnNextYear})
        b->setFixedSize(scaledSize(m_scaleFactor, 20), scaledSize(m_scaleFactor, 18));
    BtnHeute->setFixedSize(scaledSize(m_scaleFactor, 73), scaledSize(m_scaleFactor, 21));
    placeArrows();
}

// Puts the back arrows at the left edge and the forward arrows at the right, centred vertically.
// At factor 1 and a panel width of 200, y is (26 - 18) / 2 = 4, the left pair sits at 0 and 20,
// and the right pair at 157 and 177, ending 3 pixels before the edge. One width serves all four
// because ScaleControls() gives them the same size.
void TFrame2Kalender::placeArrows()
{
    const int w = BtnPrevYear->width();
    const int y = std::max(0, (PanelMonat1->height() - BtnPrevYear->height()) / 2);
    BtnPrevYear->move(0, y);
    BtnPrevMonth->move(w, y);
    const int right = PanelMonat1->width() - scaledSize(m_scaleFactor, 3);
    BtnNextYear->move(right - w, y);
    BtnNextMonth->move(right - 2 * w, y);
    // The label fills the whole panel, so the arrows have to lie above it to be seen and clicked.
    for (TMyArrowButton* b : {BtnPrevYear, BtnPrevMonth, BtnNextMonth, BtnNextYear})
        b->raise();
}

// Showing the selection in one calendar at a time tells the user which date counts. With null
// neither shows one.
void TFrame2Kalender::setActiveCalendar(TMyCalendar* calendar)
{
    m_activeCalendar = calendar;
    Calendar1->SetSelectionShown(calendar == Calendar1);
    Calendar2->SetSelectionShown(calendar == Calendar2);
}

// Takes the step as a member pointer, so the four arrows share this code. It neither switches the
// active calendar nor calls chosen(): paging alone chooses no day.
void TFrame2Kalender::moveBoth(void (TMyCalendar::*step)())
{
    (Calendar1->*step)();
    (Calendar2->*step)();
}

void TFrame2Kalender::chosen()
{
    // Does nothing without a listener or before a calendar is active.
    if (OnDayChosen && m_activeCalendar)
        OnDayChosen(m_activeCalendar->CalendarDate());
}

bool TFrame2Kalender::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == PanelMonat1 && event->type() == QEvent::Resize) {
        // The panel gets its real width from the layout, after the constructor has placed the
        // arrows, and the right pair depends on that width.
        placeArrows();
    } else if (watched == Calendar1 || watched == Calendar2) {
        auto* calendar = static_cast<TMyCalendar*>(watched);
        if (event->type() == QEvent::FocusIn) {
            // Only marks the calendar; the event goes on to it, and no day is reported yet.
            setActiveCalendar(calendar);
        } else if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                // Enter counts for the calendar that received the key, so it is made active before
                // its date is reported.
                setActiveCalendar(calendar);
                chosen();
                // Consumes the key, so neither the calendar nor a surrounding dialog's default
                // button reacts to it as well.
                return true;
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}
