/*
 * Puts a month calendar between a bar of arrows and a row of jump buttons and keeps the caption
 * and week numbers in step with it. The calendar holds the date: the buttons only change it there,
 * and its OnChange leads to monthChanged, which refreshes the label and the week column. Holidays
 * come from a region's definitions, which SetRegion copies into m_zyr and lends to the calendar as
 * a plain pointer. That pointer has to be withdrawn before m_zyr is destroyed.
 */
#include "FrameKalender.h"

#include "DateFunctions.h"
#include "MyArrowButton.h"
#include "MyCalendar.h"
#include "SollIst.h"
#include "Sprache.h"
#include "StringgridExt.h"
#include "ZyrDate.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

#include <utility>

namespace {

// Number of the text shown above the week numbers.
constexpr int kKalenderWeekText = 6050;

// An arrow has no text, so the hint also serves as its accessible name.
TMyArrowButton* makeKalenderArrow(QWidget* parent, TArrowStyles style, const QString& name, const QString& hint)
{
    auto* b = new TMyArrowButton(parent);
    b->setObjectName(name);
    b->SetArrowStyle(style);
    b->setToolTip(hint);
    b->setAccessibleName(hint);
    b->setFixedSize(20, 18);
    return b;
}

QToolButton* makeKalenderButton(QWidget* parent, const QString& name, const QString& text)
{
    auto* b = new QToolButton(parent);
    b->setObjectName(name);
    b->setText(text);
    b->setAccessibleName(text);
    b->setFixedSize(73, 21);
    return b;
}

}  // namespace

// The widgets are created first, then the handlers are connected, and monthChanged runs last
// because it uses the label, the calendar and the week column.
TFrameKalender::TFrameKalender(QWidget* AOwner) : QWidget(AOwner), m_zyr(std::make_unique<TZyrDate>())
{
    setObjectName(QStringLiteral("FrameKalender"));
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(2);

    PanelMonat = new QWidget(this);
    PanelMonat->setObjectName(QStringLiteral("PanelMonat"));
    PanelMonat->setFixedHeight(26);
    // A child widget does not paint its palette's window colour by itself; without this the grey
    // set below would not show.
    PanelMonat->setAutoFillBackground(true);
    QPalette pal = PanelMonat->palette();
    pal.setColor(QPalette::Window, QColor(231, 231, 231));
    PanelMonat->setPalette(pal);
    auto* top = new QHBoxLayout(PanelMonat);
    top->setContentsMargins(2, 2, 2, 2);
    BtnPrevYear = makeKalenderArrow(PanelMonat, TArrowStyles::asDoubleLeft, QStringLiteral("BtnPrevYear"), QStringLiteral("Jahr zurück"));
    BtnPrevMonth = makeKalenderArrow(PanelMonat, TArrowStyles::asLeft, QStringLiteral("BtnPrevMonth"), QStringLiteral("Monat zurück"));
    LabelMonat = new QLabel(PanelMonat);
    LabelMonat->setAlignment(Qt::AlignCenter);
    LabelMonat->setTextFormat(Qt::PlainText);
    BtnNextMonth = makeKalenderArrow(PanelMonat, TArrowStyles::asRight, QStringLiteral("BtnNextMonth"), QStringLiteral("Monat vor"));
    BtnNextYear = makeKalenderArrow(PanelMonat, TArrowStyles::asDoubleRight, QStringLiteral("BtnNextYear"), QStringLiteral("Jahr vor"));
    top->addWidget(BtnPrevYear);
    top->addWidget(BtnPrevMonth);
    top->addWidget(LabelMonat, 1);
    top->addWidget(BtnNextMonth);
    top->addWidget(BtnNextYear);
    lay->addWidget(PanelMonat);

    auto* middle = new QHBoxLayout;
    middle->setSpacing(0);
    // One column with seven rows: row 0 for the heading, rows 1 to 6 for the weeks a month can
    // touch.
    sgWeekNumber = new TStringgridExt(1, 7, false, this);
    sgWeekNumber->setObjectName(QStringLiteral("sgWeekNumber"));
    sgWeekNumber->setFixedWidth(20);
    sgWeekNumber->horizontalHeader()->hide();
    sgWeekNumber->verticalHeader()->hide();
    sgWeekNumber->setColumnWidth(0, 20);
    sgWeekNumber->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    sgWeekNumber->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    sgWeekNumber->setFrameShape(QFrame::NoFrame);
    sgWeekNumber->setStyleSheet(QStringLiteral("QTableView { gridline-color: silver; }"));
    // Disabled, so the column takes neither clicks nor focus. It starts hidden to match
    // m_showWeekNumber.
    sgWeekNumber->setEnabled(false);
    sgWeekNumber->hide();
    Calendar = new TMyCalendar(this);
    Calendar->setObjectName(QStringLiteral("Calendar"));
    Calendar->SetWeekends(DayOfWeekBit(TDayOfWeekName::Sat) | DayOfWeekBit(TDayOfWeekName::Sun));
    middle->addWidget(sgWeekNumber);
    middle->addWidget(Calendar, 1);
    lay->addLayout(middle, 1);

    auto* bottom = new QHBoxLayout;
    BtnHeute = makeKalenderButton(this, QStringLiteral("BtnHeute"), QStringLiteral("Heute"));
    Btn2Wo = makeKalenderButton(this, QStringLiteral("Btn2Wo"), QStringLiteral("+ 2 Wochen"));
    Btn4Wo = makeKalenderButton(this, QStringLiteral("Btn4Wo"), QStringLiteral("+ 3 Wochen"));
    bottom->addWidget(BtnHeute);
    bottom->addWidget(Btn2Wo);
    bottom->addWidget(Btn4Wo);
    lay->addLayout(bottom);

    Calendar->OnChange = [this](QObject*) { monthChanged(); };
    connect(BtnHeute, &QToolButton::clicked, this, [this] { Calendar->SetCalendarDate(QDate::currentDate()); });
    connect(Btn2Wo, &QToolButton::clicked, this, [this] { Calendar->SetCalendarDate(Calendar->CalendarDate().addDays(14)); });
    // OnBtn4Wo is looked up at the click, so it can be set at any time after construction. When
    // set, it replaces the jump and the date stays as it is.
    connect(Btn4Wo, &QToolButton::clicked, this, [this] {
        if (OnBtn4Wo)
            OnBtn4Wo();
        else
            Calendar->SetCalendarDate(Calendar->CalendarDate().addDays(21));
    });
    connect(BtnPrevYear, &QToolButton::clicked, this, [this] { Calendar->PrevYear(); });
    connect(BtnPrevMonth, &QToolButton::clicked, this, [this] { Calendar->PrevMonth(); });
    connect(BtnNextMonth, &QToolButton::clicked, this, [this] { Calendar->NextMonth(); });
    connect(BtnNextYear, &QToolButton::clicked, this, [this] { Calendar->NextYear(); });
    // Fills the caption and week numbers for the starting date, before the user has changed
    // anything.
    monthChanged();
}

// Members are destroyed before the child widgets, which go in the QWidget destructor. The calendar
// therefore outlives m_zyr and must drop its pointer to it here.
TFrameKalender::~TFrameKalender()
{
    Calendar->SetZyr(nullptr);
}

// Asks Btn2Wo alone, so this is false after HideBtn2Wo even though the other button remains.
// isHidden() gives the button's own state, whether or not the frame is on screen.
bool TFrameKalender::WeekButtons() const { return !Btn2Wo->isHidden(); }

void TFrameKalender::SetWeekButtons(bool on)
{
    Btn2Wo->setVisible(on);
    Btn4Wo->setVisible(on);
}

void TFrameKalender::SetWeekSelect(bool on)
{
    m_weekSelect = on;
    Calendar->SetRowSelect(on);
}

// The region is remembered even when no holidays can be set for it, so Region() returns what was
// last asked for.
void TFrameKalender::SetRegion(const QString& region)
{
    m_region = region;
    // The holiday definitions are read once, when a region is first asked for.
    if (!m_sollStdBer)
        m_sollStdBer = std::make_unique<TSollStdBerechnung>();
    // SetHolidaysFromRegion runs only when the region's holidays could be set. If either step
    // fails, the calendar gets null rather than the m_zyr filled for an earlier region.
    if (m_sollStdBer->SetHolidays(region) && m_zyr->SetHolidaysFromRegion(m_sollStdBer->Holidays(), region))
        Calendar->SetZyr(m_zyr.get());
    else
        Calendar->SetZyr(nullptr);
    // Needed on both paths: a second region refills the same m_zyr, so the pointer alone does not
    // show that its contents changed.
    Calendar->UpdateCalendar();
}

// monthChanged fills the column even while it is hidden, so showing it needs no refill.
void TFrameKalender::SetShowWeekNumber(bool on)
{
    m_showWeekNumber = on;
    sgWeekNumber->setVisible(on);
}

bool TFrameKalender::HolidayHintVisible() const { return Calendar->HolidayHintVisible(); }

QString TFrameKalender::Caption() const { return LabelMonat->text(); }

void TFrameKalender::monthChanged()
{
    const QDate date = Calendar->CalendarDate();
    LabelMonat->setText(GetMonthName(date, true));
    // A seventh of the calendar's height lines the rows up with a heading and six weeks: 133
    // pixels give 19 each. The minimum of 1 covers a height below 7, where the division gives 0.
    const int rowHeight = qMax(1, Calendar->height() / 7);
    for (int r = 0; r < 7; ++r)
        sgWeekNumber->setRowHeight(r, rowHeight);
    // The heading falls back to "KW" when there is no text table or its text is empty.
    const TSprachStringsTxt* texts = SprachStrings();
    const QString kw = texts ? texts->LoadStr(kKalenderWeekText) : QString();
    sgWeekNumber->SetCells(0, 0, kw.isEmpty() ? QStringLiteral("KW") : kw);
    const QDate first = FirstOfMonth(date);
    // Each row asks for the ISO week of its own date instead of counting up, which keeps the turn
    // of the year right: for 1 January 2021 row 1 shows 53 and row 2, for 8 January, shows 1.
    for (int r = 1; r <= 6; ++r)
        sgWeekNumber->SetCells(0, r, QString::number(first.addDays(7 * (r - 1)).weekNumber()));
}

void TFrameKalender::SetBtn4WoCaption(const QString& caption)
{
    Btn4Wo->setText(caption);
    Btn4Wo->setAccessibleName(caption);
}

// Leaves Btn4Wo as it is; a later SetWeekButtons(true) would bring Btn2Wo back.
void TFrameKalender::HideBtn2Wo() { Btn2Wo->hide(); }
QDate TFrameKalender::CalendarDate() const { return Calendar->CalendarDate(); }
void TFrameKalender::SetCalendarDate(const QDate& date) { Calendar->SetCalendarDate(date); }
void TFrameKalender::FocusCalendar() { Calendar->setFocus(); }

// Replaces the previous handler and drops the sender argument. An empty function is allowed and
// makes a click do nothing here.
void TFrameKalender::SetOnDayClick(std::function<void()> fn)
{
    Calendar->OnClick = [fn = std::move(fn)](QObject*) {
        if (fn)
            fn();
    };
}
