/*
 * Works out the sizes of a fixed-size print and splits captions into lines for screen and print
 * alike. Screen sizes are scaled by the ratio, the columns are squeezed or kept, and fixed sizes
 * then replace the computed ones. The row height comes last because it needs the header band.
 */
#include "PlannerPrintLayout.h"

#include <cmath>

namespace {

double scaled(int screen, double ratio) { return std::round(screen * ratio); }

}  // namespace

TPlannerPrintLayout PlannerPrintLayout(const TPlannerPrintInput& in)
{
    TPlannerPrintLayout out;
    if (in.positions <= 0 || in.rows <= 0)
        return out;
    const double r = in.ratio > 0 ? in.ratio : 1.0;
    const double width = in.xSize - scaled(in.marginLeft + in.marginRight, r);
    const double height = in.ySize - scaled(in.headerSize + in.footerSize, r);
    if (width <= 0 || height <= 0)
        return out;
    out.area = QRectF(scaled(in.marginLeft, r), scaled(in.headerSize, r), width, height);
    out.positions = in.positions;
    out.rows = in.rows;

    const int count = in.positions + (in.sideBarVisible ? 1 : 0);
    const double gridColumn = scaled(in.columnWidth, r);
    out.squeezed = width < count * gridColumn || in.fitToPage;
    if (out.squeezed) {
        out.columnWidth = width / count;
        if (in.sideBarVisible && in.columnWidth > 0) {
            // the side bar keeps its share of the grid's width, the positions split the rest
            out.sideBarWidth = double(in.sideBarWidth) / (double(in.columnWidth) * in.positions) * width;
            // With width 1000, a side bar of 50 and three columns of 100, the side bar gets 50 /
            // 300 of the width, about 167, and each column about 278.
            out.columnWidth = (width - out.sideBarWidth) / in.positions;
        }
    } else {
        out.columnWidth = gridColumn;
        out.sideBarWidth = in.sideBarVisible ? scaled(in.sideBarWidth, r) : 0;
    }
    if (in.sideBarVisible && in.sideBarWidthOverride > 0)
        out.sideBarWidth = in.sideBarWidthOverride;
    if (in.cellWidth > 0)
        out.columnWidth = in.cellWidth;

    if (in.headerVisible && in.rowHeight > 0) {
        // Header 32 over 40 rows of 24 is 1/30 of the height: 64 of 1920 pixels. A result below 10
        // becomes 20.
        out.headerBand = double(in.headerHeight) / (double(in.rowHeight) * in.rows) * height;
        if (out.headerBand < 10)
            out.headerBand = 20;
    }
    out.rowHeight = in.cellHeight > 0 ? in.cellHeight : (height - out.headerBand) / in.rows;
    return out;
}

QStringList PlannerCaptionLines(const QString& caption)
{
    QString text = caption;
    text.replace(QLatin1String("\\n"), QLatin1String("\n"));
    text.remove(QLatin1Char('\r'));
    return text.split(QLatin1Char('\n'));
}
