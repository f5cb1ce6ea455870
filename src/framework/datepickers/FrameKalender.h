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
class TStringgridExt;
class TZyrDate;

// A one-month calendar with year and month arrows, "Heute", jumps of two and three weeks,
// optional ISO week numbers and optional public-holiday marks of a region.
class TFrameKalender final : public QWidget {
    Q_OBJECT
public:
    explicit TFrameKalender(QWidget* AOwner = nullptr);
    ~TFrameKalender() override;

    bool WeekButtons() const;
    void SetWeekButtons(bool on);
    bool WeekSelect() const { return m_weekSelect; }
    // A click selects a whole week.
    void SetWeekSelect(bool on);
    QString Region() const { return m_region; }
    // Loads the region's holidays; the calendar marks them.
    void SetRegion(const QString& region);
    bool ShowWeekNumber() const { return m_showWeekNumber; }
    void SetShowWeekNumber(bool on);
    bool HolidayHintVisible() const;
    QString Caption() const;

    // Called by "+ 3 Wochen" instead of the jump when set (the empty-date picker's "Entfernen").
    std::function<void()> OnBtn4Wo;
    // The empty-date picker shows "+ 3 Wochen" under its own caption and no "+ 2 Wochen".
    void SetBtn4WoCaption(const QString& caption);
    void HideBtn2Wo();

    QDate CalendarDate() const;
    void SetCalendarDate(const QDate& date);
    void FocusCalendar();
    // Called when a day is clicked.
    void SetOnDayClick(std::function<void()> fn);

private:
    void monthChanged();

    std::unique_ptr<TSollStdBerechnung> m_sollStdBer;
    std::unique_ptr<TZyrDate> m_zyr;
    QString m_region;
    bool m_weekSelect = false;
    bool m_showWeekNumber = false;

    QWidget* PanelMonat = nullptr;
    QLabel* LabelMonat = nullptr;
    TMyArrowButton* BtnPrevYear = nullptr;
    TMyArrowButton* BtnPrevMonth = nullptr;
    TMyArrowButton* BtnNextMonth = nullptr;
    TMyArrowButton* BtnNextYear = nullptr;
    TMyCalendar* Calendar = nullptr;
    TStringgridExt* sgWeekNumber = nullptr;
    QToolButton* BtnHeute = nullptr;
    QToolButton* Btn2Wo = nullptr;
    QToolButton* Btn4Wo = nullptr;
};
