#pragma once

#include <QRectF>
#include <QStringList>

// What the fixed-size print of the planner is laid out from. Sizes marked "screen" are the
// planner's own pixel sizes; ratio turns them into target pixels.
struct TPlannerPrintInput {
    int positions = 1;      // positions printed
    int rows = 1;           // rows printed
    int xSize = 0;          // target rectangle in device pixels
    int ySize = 0;
    double ratio = 1.0;     // target pixels per inch / the planner's screen pixels per inch
    // screen: page margins and the heights of the page's header and footer text
    int marginLeft = 0;
    int marginRight = 0;
    int headerSize = 0;
    int footerSize = 0;
    // screen: the planner's parts
    bool sideBarVisible = true;
    int sideBarWidth = 50;
    int columnWidth = 100;
    bool headerVisible = true;
    int headerHeight = 16;
    int rowHeight = 24;     // the display scale
    // print options: fit the columns to the page, and fixed sizes in target pixels (0: computed)
    bool fitToPage = false;
    int cellHeight = 0;
    int cellWidth = 0;
    int sideBarWidthOverride = 0;
};

// The fixed-size print in target pixels: the usable area, the side-bar column, the header
// band, then one column per position and the rows evenly below the band.
struct TPlannerPrintLayout {
    QRectF area;            // origin and usable width and height
    double sideBarWidth = 0;
    double columnWidth = 0;
    double headerBand = 0;
    double rowHeight = 0;
    bool squeezed = false;  // the columns were narrowed to the width (or fitted to the page)
    int positions = 0;
    int rows = 0;

    double ColumnX(int index) const { return area.left() + sideBarWidth + index * columnWidth; }
    double RowY(int index) const { return area.top() + headerBand + index * rowHeight; }
    QRectF HeaderRect(int index) const { return {ColumnX(index), area.top(), columnWidth, headerBand}; }
    QRectF CellRect(int posIndex, int rowIndex) const { return {ColumnX(posIndex), RowY(rowIndex), columnWidth, rowHeight}; }
    QRectF SideBarRect(int rowIndex) const { return {area.left(), RowY(rowIndex), sideBarWidth, rowHeight}; }
};

// Nothing to print (empty layout) when there is no position or row or no room.
TPlannerPrintLayout PlannerPrintLayout(const TPlannerPrintInput& in);

// A caption's lines: a literal backslash-n pair and a real line break both start a new line,
// a carriage return is dropped.
QStringList PlannerCaptionLines(const QString& caption);
