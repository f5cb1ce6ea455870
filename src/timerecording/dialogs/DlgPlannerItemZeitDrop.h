#pragma once

#include "DlgPlannerItemZeit.h"

// The entry dialog of one appointment dropped from the mail program: a date field beside the
// start time, the end always on the same day. OK refuses an end that does not follow the
// start, so no negative duration reaches a booking.
class TDialogPlannerItemZeitDrop final : public TDialogPlannerItemZeit {
    Q_OBJECT
public:
    explicit TDialogPlannerItemZeitDrop(QWidget* parent = nullptr);

    QDateTime GetStartDateTime() const override;
    QDateTime GetEndDateTime() const override;
    void SetStartDateTime(const QDateTime& value) override;

protected:
    TEntryCheck EntryCheck() const override;
    // The times, then the day field.
    TEntryInputResult CheckInputFields() const override;

private:
    QLineEdit* EditStartDay = nullptr;
    TPopFormButton* PopFormBtnStart = nullptr;
};

// Makes this dialog the one "vorher fragen" shows for a single dropped appointment.
void RegisterDropItemDialog();
