/*
 * Turns calendar options, available heights and dpi into the planner's pixel sizes. The functions
 * keep no state; KalenderZoom supplies default hours and leaves the calculation to ZoomToFit.
 */
#include "PlannerZoom.h"

#include "Global.h"

#include <algorithm>
#include <cmath>

TZoom ZoomToFit(bool zoom, int plannerHeight, int headerHeight, int footerHeight, double zoomStart, double zoomEnd,
                int kalenderUnit)
{
    TZoom z;
    if (!zoom)
        return z;
    const int unit = kalenderUnit > 0 ? kalenderUnit : 15;
    const int rowStart = int(std::lround(zoomStart * 60.0 / unit));
    const int rowEnd = int(std::lround(zoomEnd * 60.0 / unit));
    if (rowEnd <= rowStart)
        return z;
    // Rounded down: a row rounded up pushes the band's last rows under the footer.
    const int area = plannerHeight - headerHeight - footerHeight;
    // 7 to 18 o'clock at 15 minutes is rows 28 to 72, so 44 rows; 600 pixels give 13 each and
    // leave 28 over. Without room the scale is still 1.
    z.scale = std::max(1, area / (rowEnd - rowStart));
    z.topRow = rowStart;
    return z;
}

TZoom KalenderZoom(const TCalendarOptions& o, bool zoom, bool visible, int plannerHeight, int headerHeight, int footerHeight, int unit)
{
    const double start = o.ZoomStart > 0 ? o.ZoomStart : 7;
    TZoom z = ZoomToFit(zoom && visible, plannerHeight, headerHeight, footerHeight, start, o.ZoomEnd > 0 ? o.ZoomEnd : 18, unit);
    // ZoomToFit leaves the top row at -1 with zoom off, so the start hour is applied here while
    // the scale stays 24.
    if (z.topRow < 0 && !zoom)
        z.topRow = int(std::lround(start * 60.0 / unit));
    return z;
}

int KalenderHeaderHeight(const QStringList& holidayNames, int dpi)
{
    const bool any = std::any_of(holidayNames.begin(), holidayNames.end(), [](const QString& n) { return !n.isEmpty(); });
    return int(std::lround((any ? 32 : 16) * dpi / 96.0));
}

int KalenderFooterHeight(TCalShowStatusLine mode, int dpi) { return int(std::lround((mode == cslExt ? 36 : 18) * dpi / 96.0)); }

int PlannerItemFontHeight(int pointSize, int dpi)
{
    return int(std::lround(double(pointSize) * dpi / 72.0));
}
