#pragma once

#include "DropTermineWork.h"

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
};
