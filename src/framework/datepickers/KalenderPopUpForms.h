#pragma once

#include "PopUpForm.h"

#include <QDateTime>

class QGroupBox;
class QVBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class TFrameKalender;
class TMySpinEdit;

// Chooses a date on a one-month calendar; a click on a day chooses. Dates are read and written
// in the program's formats.
class TPopUpFormKalender : public TPopUpForm {
    Q_OBJECT
public:
    // With a region the calendar marks that region's holidays.
    TPopUpFormKalender(QWidget* AOwner, const QString& aRegion = {});

    // An index that is no date opens the picker on today and is emptied.
    void SetIndex(const QString& value) override;
    QString ResultText() const override { return GetDateText(); }
    virtual QString GetDateText() const;

    bool WeekSelect() const;
    void SetWeekSelect(bool on);
    bool ShowWeekNumber() const;
    void SetShowWeekNumber(bool on);
    // Marks that region's holidays (loaded from the database).
    void SetRegion(const QString& region);
    // The date and time the picker opens on.
    QDateTime DateToShow() const { return m_date; }

protected:
    TPopUpFormKalender(QWidget* AOwner, const QString& aRegion, const QString& formName, const QSize& designSize);
    void FormShow() override;
    // The index as it was given, before a text that is no date was emptied.
    QString RawIndex() const { return m_rawIndex; }
    QVBoxLayout* MainLayout() const { return m_layout; }

private:
    QVBoxLayout* m_layout = nullptr;
    QDateTime m_date;
    QString m_rawIndex;
    bool m_showHolidays = false;

protected:
    TFrameKalender* FrameKalender = nullptr;
};

// Returns a date, or the placeholder of the current day with a day offset for stored filters.
class TPopUpFormKalenderToday final : public TPopUpFormKalender {
    Q_OBJECT
public:
    TPopUpFormKalenderToday(QWidget* AOwner, const QString& aRegion = {});
    QString GetDateText() const override;
    bool UseToday() const { return m_useToday; }

protected:
    void FormShow() override;

private:
    bool m_useToday = false;

    QGroupBox* GroupBox1 = nullptr;
    QLabel* Label1 = nullptr;
    QRadioButton* rbPlus = nullptr;
    QRadioButton* rbMinus = nullptr;
    TMySpinEdit* EditTage = nullptr;
    QLabel* Label2 = nullptr;
    QPushButton* Button1 = nullptr;
};

// Returns a date with a time of day (00:00 to 23:59).
class TPopUpFormKalenderZeit final : public TPopUpFormKalender {
    Q_OBJECT
public:
    TPopUpFormKalenderZeit(QWidget* AOwner, const QString& aRegion = {});
    QString GetDateText() const override;

protected:
    void FormShow() override;
    bool FormKeyPress(QKeyEvent* event) override;
    void DeliverResult() override;

private:
    QLabel* Label1 = nullptr;
    QLineEdit* EditZeit = nullptr;
    QPushButton* btnOK = nullptr;
};

// Returns a date, or an empty text after "Entfernen".
class TPopUpFormKalenderLeer final : public TPopUpFormKalender {
    Q_OBJECT
public:
    TPopUpFormKalenderLeer(QWidget* AOwner, const QString& aRegion = {});
    QString GetDateText() const override;
    QString LeerDatumCaption() const { return m_leerDatumCaption; }
    void SetLeerDatumCaption(const QString& caption);
    bool IsLeer() const { return m_isLeer; }

private:
    QString m_leerDatumCaption;
    bool m_isLeer = false;
};
