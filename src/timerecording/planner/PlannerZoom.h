#pragma once

#include "VroTypes.h"

#include <QStringList>

struct TCalendarOptions;

// Pixels per row and the first row shown with zoom on (the most at which every row of the band
// fits the area between header and footer); 24 pixels and no change with zoom off.
struct TZoom {
    int scale = 24;
    int topRow = -1;  // -1: keep
};
TZoom ZoomToFit(bool zoom, int plannerHeight, int headerHeight, int footerHeight, double zoomStart,
                double zoomEnd, int kalenderUnit);
// The planner's scale and top row: zoomed (and shown), the option's hours (7 to 18 o'clock where
// unset) fill its height; not zoomed, it shows from the start hour on; zoomed but not shown yet,
// the top row stays (-1).
TZoom KalenderZoom(const TCalendarOptions& o, bool zoom, bool visible, int plannerHeight, int headerHeight, int footerHeight,
                   int unit);
// The planner's header: two lines when a day has a holiday; the footer: two lines for the
// extended status line; in pixels at dpi.
int KalenderHeaderHeight(const QStringList& holidayNames, int dpi);
int KalenderFooterHeight(TCalShowStatusLine mode, int dpi);
// The pixel height of the entries' titles: size x pixels per inch / 72, rounded.
int PlannerItemFontHeight(int pointSize, int dpi);
