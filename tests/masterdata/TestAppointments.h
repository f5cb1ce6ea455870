#pragma once

#include "DropTermineWork.h"

#include <memory>

// The mail program's selection as a test sets it.
class TTestAppointments final : public TAppointmentSource {
public:
    TAppointmentSelection selection;
    bool Available() const override { return true; }
    bool ReadSelection(TAppointmentSelection& s, QString&) override
    {
        s = selection;
        return true;
    }

    // One appointment of the calendar folder: "Baubesprechung", 2 March 2026, 9:00 to 10:30.
    static std::shared_ptr<TTestAppointments> OneMeeting()
    {
        auto source = std::make_shared<TTestAppointments>();
        source->selection.folderName = QStringLiteral("Postfach|Kalender");
        source->selection.defaultItemType = 1;
        TDropTermin t;
        t.TerminTitel = QStringLiteral("Baubesprechung");
        t.StartTime = QDateTime(QDate(2026, 3, 2), QTime(9, 0));
        t.EndTime = QDateTime(QDate(2026, 3, 2), QTime(10, 30));
        source->selection.items = {t};
        return source;
    }
};
