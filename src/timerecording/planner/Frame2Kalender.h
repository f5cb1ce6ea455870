#pragma once

#include <QDate>
#include <QWidget>

#include <functional>
#include <memory>

class QLabel;
class QToolButton;
class TMyArrowButton;
class TMyCalendar;
class TSollStdBerechnung;
class TZyrDate;

// The navigation calendar beside the planner: two months one above the other, the second one
// month after the first, chained so that keys and clicks run across both; the region's
// holidays coloured in both, month and year buttons and "Heute". Only the calendar that last
// had the focus (the active one) shows its selected day.
class TFrame2Kalender final : public QWidget {
    Q_OBJECT
public:
    explicit TFrame2Kalender(QWidget* AOwner = nullptr);
    ~TFrame2Kalender() override;

    bool WeekSelect() const { return m_weekSelect; }
    // The height of the footer below the calendars ("Heute").
    int FooterHeight() const { return PanelFooter->height(); }
    // Whole weeks are selected in both calendars (the planner's week views).
    void SetWeekSelect(bool on);
    // The date of the active calendar; null before either calendar had the focus.
    QDate CalendarDate() const;
    // Both calendars to the date, the second then one month on; the first becomes active.
    void SetCalendarDate(const QDate& date);
    QString Region() const { return m_region; }
    // Loads the region's holidays; both calendars colour them.
    void SetRegion(const QString& region);
    double ScaleFactor() const { return m_scaleFactor; }
    // Heights of the calendar panels, the footer and the frame, then ScaleControls.
    void SetScaleFactor(double factor);
    // Title panels, their arrow buttons and "Heute" at the scale factor.
    void ScaleControls();
    TMyCalendar* ActiveCalendar() const { return m_activeCalendar; }

    // The clock of "Heute"; empty: the system's date.
    std::function<QDate()> Today;
    // A click on a day of either month, Enter in a calendar, and "Heute" after moving there.
    std::function<void(const QDate&)> OnDayChosen;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void setActiveCalendar(TMyCalendar* calendar);
    void placeArrows();
    void moveBoth(void (TMyCalendar::*step)());
    void chosen();

    std::unique_ptr<TSollStdBerechnung> SollStdBer;
    std::unique_ptr<TZyrDate> m_zyr;
    TMyCalendar* m_activeCalendar = nullptr;
    QString m_region;
    bool m_weekSelect = false;
    double m_scaleFactor = 1.0;

    QWidget* PanelMonat1 = nullptr;
    QLabel* LabelMonat1 = nullptr;
    TMyArrowButton* BtnPrevYear = nullptr;
    TMyArrowButton* BtnPrevMonth = nullptr;
    TMyArrowButton* BtnNextMonth = nullptr;
    TMyArrowButton* BtnNextYear = nullptr;
    QWidget* PanelKalender1 = nullptr;
    TMyCalendar* Calendar1 = nullptr;
    QWidget* PanelMonat2 = nullptr;
    QLabel* LabelMonat2 = nullptr;
    QWidget* PanelKalender2 = nullptr;
    TMyCalendar* Calendar2 = nullptr;
    QWidget* PanelFooter = nullptr;
    QToolButton* BtnHeute = nullptr;
};
