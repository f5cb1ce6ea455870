/*
 * Turns the print dialog's hours into planner rows: 7 to 18 at 15 minutes a row gives rows 28 to
 * 71.
 */
#include "KalenderPrintRules.h"

#include <cmath>

TKalenderPrintRows KalenderPrintRows(double startHour, double endHour, int unitMinutes)
{
    const int unit = unitMinutes > 0 ? unitMinutes : 15;
    return {int(std::lround(startHour * 60.0 / unit)), int(std::lround(endHour * 60.0 / unit)) - 1};
}

void KalenderPrintDefaults(double& startHour, double& endHour)
{
    if (startHour == 0)
        startHour = 7;
    if (endHour == 0)
        endHour = 18;
}
