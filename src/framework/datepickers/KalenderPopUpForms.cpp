/*
 * Implements a pop-up date picker and three variants that add a day offset from today, a time of
 * day or a button for no date. SetIndex parses the incoming text into m_date, and FormShow moves
 * the calendar there and fills the variant's own fields. A day click or a variant's button closes
 * with mrOk, and GetDateText builds the text from what the widgets and flags hold at that moment.
 * Variants call the base FormShow first and then add their part.
 */
#include "KalenderPopUpForms.h"

#include "ChoiceRules.h"
#include "DateFunctions.h"
#include "FrameKalender.h"
#include "MessageDlg.h"
#include "MyCalendar.h"
#include "SpinEdit.h"

#include <QApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

TPopUpFormKalender::TPopUpFormKalender(QWidget* AOwner, const QString& aRegion)
    : TPopUpFormKalender(AOwner, aRegion, QStringLiteral("PopUpFormKalender"), QSize(230, 186))
{
}

// The variants come through this constructor with their own form name and size and put their extra
// row below the calendar. m_date starts as the current time, so FormShow has a date even if
// SetIndex was never called.
TPopUpFormKalender::TPopUpFormKalender(QWidget* AOwner, const QString& aRegion, const QString& formName,
                                       const QSize& designSize)
    : TPopUpForm(AOwner, formName, designSize), m_date(QDateTime::currentDateTime())
{
    SetResizable(false);
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    FrameKalender = new TFrameKalender(this);
    m_layout->addWidget(FrameKalender, 1);
    FrameKalender->SetOnDayClick([this] { ClosePopup(mrOk); });
    SetWeekSelect(false);
    m_showHolidays = !aRegion.isEmpty();
    if (m_showHolidays) {
        // Holidays are an extra: if loading them throws, the picker logs a warning and still opens
        // without the marks.
        try {
            FrameKalender->SetRegion(aRegion);
        } catch (const std::exception& e) {
            qWarning("Holidays not shown: %s", e.what());
        }
    }
}

// A text that cannot be read as a date clears the base's index and makes the picker open on the
// current date. m_rawIndex keeps the text as it came in, even in that case.
void TPopUpFormKalender::SetIndex(const QString& value)
{
    TPopUpForm::SetIndex(value);
    m_rawIndex = value;
    bool ok = false;
    const QDateTime d = ReadPickerDateTime(value, ok);
    if (!ok) {
        TPopUpForm::SetIndex(QString());
        m_date = QDateTime::currentDateTime();
        return;
    }
    m_date = d;
}

bool TPopUpFormKalender::WeekSelect() const { return FrameKalender->WeekSelect(); }
void TPopUpFormKalender::SetWeekSelect(bool on) { FrameKalender->SetWeekSelect(on); }
bool TPopUpFormKalender::ShowWeekNumber() const { return FrameKalender->ShowWeekNumber(); }
void TPopUpFormKalender::SetShowWeekNumber(bool on) { FrameKalender->SetShowWeekNumber(on); }
// Unlike the constructor, this passes an exception from loading the holidays on to the caller.
void TPopUpFormKalender::SetRegion(const QString& region) { FrameKalender->SetRegion(region); }

// The date is applied on showing, not in SetIndex, so navigation left over from an earlier showing
// is replaced by m_date.
void TPopUpFormKalender::FormShow()
{
    TPopUpForm::FormShow();
    FrameKalender->SetCalendarDate(m_date.date());
    FrameKalender->FocusCalendar();
}

// Reads the calendar, not m_date, so the result is the day the user has moved to.
QString TPopUpFormKalender::GetDateText() const { return DateToStrLocal(FrameKalender->CalendarDate()); }

// --- today placeholder

TPopUpFormKalenderToday::TPopUpFormKalenderToday(QWidget* AOwner, const QString& aRegion)
    : TPopUpFormKalender(AOwner, aRegion, QStringLiteral("PopUpFormKalenderToday"), QSize(228, 206))
{
    GroupBox1 = new QGroupBox(QStringLiteral("alternativ:"), this);
    auto* row = new QHBoxLayout(GroupBox1);
    row->setContentsMargins(4, 2, 4, 2);
    Label1 = new QLabel(QStringLiteral("Heute "), GroupBox1);
    rbPlus = new QRadioButton(QStringLiteral("+"), GroupBox1);
    rbPlus->setObjectName(QStringLiteral("rbPlus"));
    rbPlus->setAccessibleName(QStringLiteral("plus"));
    rbMinus = new QRadioButton(QStringLiteral("-"), GroupBox1);
    rbMinus->setObjectName(QStringLiteral("rbMinus"));
    rbMinus->setAccessibleName(QStringLiteral("minus"));
    // The buttons share a parent and so exclude each other; checking one clears the other.
    // Together with the 5 below, the row starts as today minus 5 days.
    rbMinus->setChecked(true);
    EditTage = new TMySpinEdit(GroupBox1);
    EditTage->setObjectName(QStringLiteral("EditTage"));
    EditTage->setAccessibleName(QStringLiteral("Tage"));
    EditTage->SetValueType(TValueType::tInteger);
    // The field holds only the number of days, hence no negative values; the sign comes from the
    // radio buttons.
    EditTage->SetMinValue(0);
    EditTage->SetMaxValue(9999);
    EditTage->SetZahlInt(5);
    Label2 = new QLabel(QStringLiteral("Tage"), GroupBox1);
    Button1 = new QPushButton(QStringLiteral("OK"), GroupBox1);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setAccessibleName(QStringLiteral("OK"));
    for (QWidget* w : std::initializer_list<QWidget*>{Label1, rbPlus, rbMinus, EditTage, Label2, Button1})
        row->addWidget(w);
    MainLayout()->addWidget(GroupBox1);
    // The flag is set before closing, so that a GetDateText call made while the picker closes
    // already sees it. A day click leaves it unset and yields the plain date.
    connect(Button1, &QPushButton::clicked, this, [this] {
        m_useToday = true;
        ClosePopup(mrOk);
    });
}

void TPopUpFormKalenderToday::FormShow()
{
    TPopUpFormKalender::FormShow();
    // Works on the raw text, because the base's index is emptied when the text is no readable
    // date. Other texts leave the row as it was.
    if (RawIndex().contains(QLatin1String("{today"))) {
        // The offset is split into sign and amount: -3 checks minus and shows 3, while 0 counts as
        // plus.
        const int offset = KalenderTodayOffset(RawIndex());
        (offset < 0 ? rbMinus : rbPlus)->setChecked(true);
        EditTage->SetZahlInt(qAbs(offset));
    }
}

// Gives the calendar's date unless Button1 closed the picker; then the text is made from the
// number of days and the chosen sign.
QString TPopUpFormKalenderToday::GetDateText() const
{
    if (!m_useToday)
        return TPopUpFormKalender::GetDateText();
    return KalenderTodayText(EditTage->ZahlInt(), rbPlus->isChecked());
}

// --- date and time

TPopUpFormKalenderZeit::TPopUpFormKalenderZeit(QWidget* AOwner, const QString& aRegion)
    : TPopUpFormKalender(AOwner, aRegion, QStringLiteral("PopUpFormKalenderZeit"), QSize(230, 217))
{
    auto* row = new QHBoxLayout;
    row->setContentsMargins(4, 2, 4, 2);
    Label1 = new QLabel(QStringLiteral("Uhrzeit:"), this);
    EditZeit = new QLineEdit(this);
    EditZeit->setObjectName(QStringLiteral("EditZeit"));
    EditZeit->setAccessibleName(QStringLiteral("Uhrzeit"));
    // The first digit may be left out, the other three are required. The mask checks digits only
    // and would take 29:75, so the range needs the separate check at OK.
    EditZeit->setInputMask(QStringLiteral("09:99;_"));
    EditZeit->setMaxLength(5);
    Label1->setBuddy(EditZeit);
    btnOK = new QPushButton(QStringLiteral("OK"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnOK->setAccessibleName(QStringLiteral("OK"));
    row->addWidget(Label1);
    row->addWidget(EditZeit, 1);
    row->addWidget(btnOK);
    MainLayout()->addLayout(row);
    connect(btnOK, &QPushButton::clicked, this, [this] {
        if (!ValidPickerTime(EditZeit->text())) {
            // The picker stays open, with the focus back in the field for correction.
            QApplication::beep();
            EditZeit->setFocus();
            return;  // only 00:00 to 23:59
        }
        ClosePopup(mrOk);
    });
}

// "HH:mm" pads to two digits, so five past seven becomes 07:05 and fills the mask's places;
// seconds are dropped.
void TPopUpFormKalenderZeit::FormShow()
{
    TPopUpFormKalender::FormShow();
    EditZeit->setText(DateToShow().time().toString(QStringLiteral("HH:mm")));
}

// Returning early keeps these keys from the base handler. Return and the keypad's Enter have
// separate key codes, so both are tested. With the focus elsewhere they reach the base as usual.
bool TPopUpFormKalenderZeit::FormKeyPress(QKeyEvent* event)
{
    // Enter and Escape in the time field neither choose nor close.
    const int key = event->key();
    if (EditZeit->hasFocus() && (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape))
        return true;
    return TPopUpFormKalender::FormKeyPress(event);
}

// A day click closes the picker without passing the check behind btnOK, so the time is tested
// again here.
void TPopUpFormKalenderZeit::DeliverResult()
{
    // A time outside the day is never written, however the picker closed.
    if (ValidPickerTime(EditZeit->text()))
        TPopUpFormKalender::DeliverResult();
}

QString TPopUpFormKalenderZeit::GetDateText() const
{
    return KalenderZeitText(FrameKalender->CalendarDate(), EditZeit->text());
}

// --- empty date

TPopUpFormKalenderLeer::TPopUpFormKalenderLeer(QWidget* AOwner, const QString& aRegion)
    : TPopUpFormKalender(AOwner, aRegion, QStringLiteral("PopUpFormKalenderLeer"), QSize(230, 186))
{
    FrameKalender->HideBtn2Wo();
    SetLeerDatumCaption(QStringLiteral("Entfernen"));
    FrameKalender->OnBtn4Wo = [this] {
        // Set before closing, so that GetDateText returns the empty text from then on.
        m_isLeer = true;
        ClosePopup(mrOk);
    };
}

// Keeps the caption and passes it to the frame, which uses it as both button text and accessible
// name.
void TPopUpFormKalenderLeer::SetLeerDatumCaption(const QString& caption)
{
    m_leerDatumCaption = caption;
    FrameKalender->SetBtn4WoCaption(caption);
}

QString TPopUpFormKalenderLeer::GetDateText() const
{
    return m_isLeer ? QString() : TPopUpFormKalender::GetDateText();
}
