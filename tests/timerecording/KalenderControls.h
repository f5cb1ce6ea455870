#pragma once

#include "KalenderFenster.h"
#include "MyPlanner.h"
#include "WidgetDriver.h"

// The calendar window's planner, found as a user's tool finds it.
inline TMyPlanner* Planner(const TKalenderFenster& w)
{
    return driver::Child<TMyPlanner>(&w, "DayPlanner");
}
