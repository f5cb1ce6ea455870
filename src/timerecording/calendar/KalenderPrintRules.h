#pragma once

// The planner rows a calendar print covers: from the row of the start hour to the row before
// the end hour, in the window's time unit (minutes per row).
struct TKalenderPrintRows {
    int startRow = 0;
    int endRow = 0;
};
TKalenderPrintRows KalenderPrintRows(double startHour, double endHour, int unitMinutes);

// The print dialog's start values: a start of 0 becomes 7, an end of 0 becomes 18.
void KalenderPrintDefaults(double& startHour, double& endHour);
