// Painting of the planner on the screen and its fixed-size print.

#include "Drawing.h"
#include "MyPlanner.h"
#include "PlannerPrintLayout.h"

#include <QPaintDevice>
#include <QPainter>
#include <QTextDocument>

#include <algorithm>
#include <cmath>

namespace {

// Takes the pixel size from QFontInfo because QFont::pixelSize() is -1 for a font set in points.
// With ratio 6.25 a 13 pixel font becomes lround(81.25) = 81. The lower bound of 1 keeps a tiny
// ratio from passing 0 to setPixelSize, which Qt rejects.
QFont scaledPlannerFont(const QFont& font, double ratio)
{
    QFont f = font;
    f.setPixelSize(std::max(1, int(std::lround(QFontInfo(font).pixelSize() * ratio))));
    return f;
}

}  // namespace

int TMyPlanner::hourNumberHeight() const
{
    return int(std::lround(QFontMetrics(m_sideBarFont).height() * m_hourFontRatio));
}

// Draws the hour right-aligned beside a strip kept for the small "00". With clip the number stays
// inside its row; paintPlanner passes false for the large numbers, which may run on into the rows
// below.
void TMyPlanner::paintHourNumber(QPainter& p, const QRect& hourRect, int hour, bool clip) const
{
    p.save();
    if (clip)
        p.setClipRect(hourRect, Qt::IntersectClip);
    QFont big = m_sideBarFont;
    // The digits get three quarters of the box as font size, which leaves room for ascent and
    // descent: a box of 40 pixels gives 30.
    big.setPixelSize(std::max(1, hourNumberHeight() * 3 / 4));
    const QFont small = m_sideBarFont;
    const int minutesWidth = QFontMetrics(small).horizontalAdvance(QStringLiteral("00")) + 3;
    p.setPen(palette().color(QPalette::WindowText));
    p.setFont(big);
    const QRect numberRect(hourRect.left(), hourRect.top(), hourRect.width() - minutesWidth, hourNumberHeight());
    p.drawText(numberRect, Qt::AlignRight | Qt::AlignTop, QString::number(hour));
    p.setFont(small);
    // QRect::right() is left + width - 1, so the + 1 makes this strip begin exactly where
    // numberRect ends.
    p.drawText(QRect(hourRect.right() - minutesWidth + 1, hourRect.top() + 2, minutesWidth, QFontMetrics(small).height()),
               Qt::AlignLeft | Qt::AlignTop, QStringLiteral("00"));
    p.restore();
}

// Draws a header or footer caption cut to r. Even with rich set, a text without markup takes the
// plain path, where PlannerCaptionLines splits it and the lines are centred.
void TMyPlanner::paintCaption(QPainter& p, const QRectF& r, const QString& caption, bool rich) const
{
    if (caption.isEmpty())
        return;
    p.save();
    p.setClipRect(r, Qt::IntersectClip);
    if (rich && Qt::mightBeRichText(caption)) {
        QTextDocument doc;
        // A QTextDocument starts from the application's font, so the painter's font has to be
        // handed over.
        doc.setDefaultFont(p.font());
        doc.setDocumentMargin(1);
        doc.setHtml(caption);
        doc.setTextWidth(r.width());
        p.translate(r.topLeft());
        doc.drawContents(&p, QRectF(0, 0, r.width(), r.height()));
    } else {
        p.setPen(palette().color(QPalette::ButtonText));
        p.drawText(r, Qt::AlignCenter, PlannerCaptionLines(caption).join(QLatin1Char('\n')));
    }
    p.restore();
}

// Fills the cell, lets the handler draw on it and puts the lines on last, so that neither fill nor
// handler covers them. Screen and print share it; with print set, time line rows are drawn like
// other cells.
void TMyPlanner::paintCell(QPainter& p, const QRect& r, int pos, int row, bool selected, bool print)
{
    // On the screen such a row ends here: no cell colour, background handler or grid lines follow,
    // so the side bar's background from paintPlanner shows through.
    if (!print && TPlannerLayout::IsTimeLineRow(row)) {
        if (OnPlannerDrawTimeLine) {
            OnPlannerDrawTimeLine(pos, p, r);
        } else {
            p.setPen(Qt::red);
            const int x = r.left() + r.width() / 2;
            p.drawLine(x, r.bottom() - 4, x, r.bottom());
        }
        return;
    }
    // The selection colour wins over the active and inactive colours.
    p.fillRect(r, selected ? SelectionColor : IsActive(pos, row) ? Color : InactiveColor);
    if (OnPlannerBkgDraw)
        OnPlannerBkgDraw(p, r, pos, row);
    // The hour colour needs ShowTimes and applies to the bottom line only; the right line goes
    // back to the grid colour.
    const bool hourLine = ShowTimes && TPlannerLayout::IsHourLine(row, 0, DisplayUnit());
    p.setPen(hourLine ? HourLineColor : GridLineColor);
    p.drawLine(r.left(), r.bottom(), r.right(), r.bottom());
    p.setPen(GridLineColor);
    p.drawLine(r.right(), r.top(), r.right(), r.bottom());
}

void TMyPlanner::paintItem(QPainter& p, TPlannerItem* item, const QRect& r, bool selected)
{
    // Leaves the cell's grid lines visible. A place of 100 x 24 at 0,0 gives a box of 97 x 21 at
    // 1,1, whose one-pixel frame ends at x 98, just before the cell's right line at 99. Places of
    // three pixels or less have no box left and are skipped.
    const QRect box = r.adjusted(1, 1, -2, -2);
    if (box.width() <= 0 || box.height() <= 0)
        return;
    p.save();
    if (item->ColorTo.isValid())
        ZeichneVerlauf(p, item->Color, item->ColorTo, 16, box, true);
    else
        p.fillRect(box, item->Color);
    QRect textRect = box;
    p.setClipRect(box, Qt::IntersectClip);
    if (item->CaptionVisible) {
        // In a low entry the bar is cut to the box and may fill it completely; textRect then has
        // no height left.
        const QRect bar(box.left(), box.top(), box.width(), std::min(box.height(), p.fontMetrics().height() + 2));
        p.fillRect(bar, item->CaptionBackground);
        p.setPen(Qt::black);
        p.drawText(bar.adjusted(2, 0, -2, 0), Qt::AlignLeft | Qt::AlignVCenter,
                   p.fontMetrics().elidedText(item->CaptionText, Qt::ElideRight, bar.width() - 4));
        textRect.setTop(bar.bottom() + 1);
    }
    p.setPen(Qt::black);
    if (OnItemDrawText)
        OnItemDrawText(p, item, textRect);
    else
        p.drawText(textRect.adjusted(2, 1, -2, -1), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, item->Text);
    // The frame's right and bottom edges lie one pixel outside box, so the clip would cut them
    // off. This also lifts the caller's clip until restore(). In paintPlanner the header and
    // footer are painted later and cover what a frame leaves there.
    p.setClipping(false);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(selected ? QColor(Qt::black) : QColor(Qt::darkGray), selected ? 2 : 1));
    // A two-pixel pen straddles its path, so the top left corner moves in by one to keep the thick
    // frame from growing outwards.
    p.drawRect(selected ? box.adjusted(1, 1, 0, 0) : box);
    p.restore();
}

// Paints from back to front: background, side bar and cells, entries, header and footer, the
// OnPlannerGridAfterDraw handler, then large hour numbers. Each layer may cover the ones before
// it, so changing the order changes the picture.
void TMyPlanner::paintPlanner(QPainter& p)
{
    const TPlannerLayout& layout = Layout();
    const TPlannerGeometry& g = layout.Geometry();
    const QRect all(0, 0, g.width, g.height);
    // the painted area first takes the side bar's background; cells cover all but the rest
    if (SideBarColorTo.isValid())
        ZeichneVerlauf(p, SideBarColor, SideBarColorTo, GradientSteps, all, false);
    else
        p.fillRect(all, SideBarColor);
    p.setPen(palette().color(QPalette::Light));
    p.drawLine(0, 0, g.width - 1, 0);
    p.setPen(palette().color(QPalette::Dark));
    p.drawLine(g.width - 1, 0, g.width - 1, g.height - 1);

    const bool large = LargeHourNumbers();
    const int unit = DisplayUnit();
    // The band between header and footer that clips rows and entries. With height 600, header 32
    // and footer 18 it starts at y 32 and is 550 high.
    const QRect gridBand(0, g.headerHeight, g.width, g.height - g.headerHeight - g.footerHeight);
    p.save();
    p.setClipRect(gridBand);
    p.setFont(m_sideBarFont);
    for (int row = g.topRow; row <= layout.LastVisibleRow(); ++row) {
        const QRect side = layout.SideBarRect(row);
        if (TPlannerLayout::IsHourLine(row, 0, unit)) {
            p.setPen(HourLineColor);
            p.drawLine(side.left() + 4, side.bottom(), side.right() - 1, side.bottom());
        }
        // row * unit counts minutes from the first row: with unit 15, row 32 gives 480 and shows
        // 8, while row 33 gives 495 and shows nothing. Large numbers wait until the grid is
        // finished, since later rows would paint over them.
        if (!large && row * unit % 60 == 0)
            paintHourNumber(p, side, row * unit / 60, true);
        for (int pos = 0; pos < Positions(); ++pos)
            paintCell(p, layout.CellRect(pos, row), pos, row, IsSelected(pos, row), false);
    }
    p.setFont(font());
    for (int i = 0; i < ItemCount(); ++i) {
        // A copy, because a drag replaces the place for this painting only and must not change the
        // layout. Column and column count stay those of the slot the entry came from.
        TItemSlot slot = layout.Slot(i);
        if (m_drag.started && m_drag.item == i)
            slot.place = m_drag.to;  // a dragged entry shows at its snapped place
        const QRect r = layout.SlotRect(slot);
        if (r.intersects(gridBand))
            paintItem(p, Item(i), r, Item(i) == m_selectedItem);
    }
    p.restore();

    const QPalette& pal = palette();
    for (int pos = 0; pos < Positions(); ++pos) {
        const QRect r = layout.HeaderRect(pos);
        if (r.height() <= 0)
            break;
        p.fillRect(r, pal.color(QPalette::Button));
        ZeichneRahmen(p, pal.color(QPalette::Dark), r, false, true, false, true);
        paintCaption(p, r.adjusted(2, 0, -2, 0), HeaderCaption(pos), false);
    }
    if (g.footerHeight > 0) {
        for (int pos = 0; pos < Positions(); ++pos) {
            const QRect r = layout.FooterRect(pos);
            p.fillRect(r, pal.color(QPalette::Base));
            ZeichneRahmen(p, pal.color(QPalette::Dark), r, true, false, false, true);
            paintCaption(p, r.adjusted(1, 1, -1, 0), FooterCaption(pos), true);
        }
    }
    if (OnPlannerGridAfterDraw)
        OnPlannerGridAfterDraw(p);
    if (large) {
        // over the finished grid, reaching into the rows below the hour
        p.save();
        // The restore() after the entries ended the first clip, so the band is set again. The
        // numbers may leave their row but still stop at header and footer.
        p.setClipRect(gridBand);
        for (int row = g.topRow; row <= layout.LastVisibleRow(); ++row)
            if (row * unit % 60 == 0)
                paintHourNumber(p, layout.SideBarRect(row), row * unit / 60, false);
        p.restore();
    }
}

// Prints positions and rows, both ends included, into aXSize x aYSize device pixels. The ranges
// are cut to what the planner has, and a ToRow of 0 or less means the last row. PlannerPrintLayout
// works out the sizes; captions, side bar with cells, and entries are then drawn from its
// rectangles.
void TMyPlanner::PrintSelectionToFixedSize(QPainter& canvas, int FromPos, int ToPos, int FromRow, int ToRow, int aXSize,
                                           int aYSize)
{
    if (ToPos < FromPos)
        return;
    FromPos = std::max(0, FromPos);
    ToPos = std::min(ToPos, Positions() - 1);
    if (ToRow <= 0)
        ToRow = RowCount() - 1;
    FromRow = std::max(0, FromRow);
    ToRow = std::min(ToRow, RowCount() - 1);
    if (ToPos < FromPos || ToRow < FromRow || !canvas.device())
        return;
    QPoint origin;
    // Only when both sizes are missing does the painter's clip, or else the whole device, supply
    // the target and its origin. Otherwise the print starts at the painter's own 0,0.
    if (aXSize <= 0 && aYSize <= 0) {
        const QRect clip = canvas.hasClipping() ? canvas.clipBoundingRect().toAlignedRect()
                                                : QRect(0, 0, canvas.device()->width(), canvas.device()->height());
        origin = clip.topLeft();
        aXSize = clip.width();
        aYSize = clip.height();
    }
    // A 600 dpi printer against a 96 dpi screen gives 6.25, so a 50 pixel side bar becomes 313
    // target pixels when nothing is squeezed.
    const double ratio = double(canvas.device()->logicalDpiX()) / logicalDpiX();
    TPlannerPrintInput in;
    in.positions = ToPos - FromPos + 1;
    in.rows = ToRow - FromRow + 1;
    in.xSize = aXSize;
    in.ySize = aYSize;
    in.ratio = ratio;
    in.marginLeft = m_printOptions.marginLeft;
    in.marginRight = m_printOptions.marginRight;
    in.headerSize = m_printOptions.headerSize;
    in.footerSize = m_printOptions.footerSize;
    in.sideBarVisible = m_sideBarWidth > 0;
    in.sideBarWidth = m_sideBarWidth;
    in.columnWidth = Layout().ColumnWidth();
    in.headerVisible = m_headerHeight > 0;
    in.headerHeight = m_headerHeight;
    in.rowHeight = m_scale;
    in.fitToPage = m_printOptions.fitToPage;
    in.cellHeight = m_printOptions.cellHeight;
    in.cellWidth = m_printOptions.cellWidth;
    in.sideBarWidthOverride = m_printOptions.sideBarWidth;
    const TPlannerPrintLayout pl = PlannerPrintLayout(in);
    // An empty layout keeps positions at 0. Leaving before save() means there is no painter state
    // to undo.
    if (pl.positions == 0)
        return;

    canvas.save();
    canvas.translate(origin);
    canvas.setFont(scaledPlannerFont(font(), ratio));
    canvas.setPen(Qt::black);
    const double textOffset = std::round(40 * ratio);
    // The page's header text stands in the strip above the area and its footer text in the strip
    // below, so neither takes room from the grid.
    if (!m_printOptions.headerText.isEmpty())
        canvas.drawText(QRectF(pl.area.left() + textOffset, 0, pl.area.width() - textOffset, pl.area.top()),
                        Qt::AlignLeft | Qt::AlignVCenter, m_printOptions.headerText);
    if (!m_printOptions.footerText.isEmpty())
        canvas.drawText(QRectF(pl.area.left(), pl.area.bottom(), pl.area.width(), aYSize - pl.area.bottom()),
                        Qt::AlignRight | Qt::AlignVCenter, m_printOptions.footerText);

    for (int i = 0; i < pl.positions; ++i) {
        const int pos = FromPos + i;
        // Set before the caption is asked for; after the loop it holds the last position of the
        // cut range.
        m_lastPrintedPosition = pos;
        if (pl.headerBand > 0) {
            const QRectF r = pl.HeaderRect(i);
            canvas.setPen(Qt::black);
            canvas.drawRect(r);
            canvas.drawText(r, Qt::AlignCenter, PlannerCaptionLines(HeaderCaption(pos)).join(QLatin1Char('\n')));
        }
    }
    const int unit = DisplayUnit();
    const QFont sideFont = scaledPlannerFont(m_sideBarFont, ratio);
    for (int j = 0; j < pl.rows; ++j) {
        const int row = FromRow + j;
        if (pl.sideBarWidth > 0) {
            const QRectF side = pl.SideBarRect(j);
            canvas.fillRect(side, SideBarColor);
            canvas.setPen(TPlannerLayout::IsHourLine(row, 0, unit) ? HourLineColor : GridLineColor);
            canvas.drawLine(QPointF(side.left(), side.bottom()), QPointF(side.right(), side.bottom()));
            // The print labels full hours as one text such as "8:00", without the screen's split
            // into large and small digits.
            if (row * unit % 60 == 0) {
                canvas.save();
                canvas.setFont(sideFont);
                canvas.setPen(Qt::black);
                canvas.drawText(side.adjusted(0, 0, -2, 0), Qt::AlignRight | Qt::AlignTop,
                                QStringLiteral("%1:00").arg(row * unit / 60));
                canvas.restore();
            }
        }
        for (int i = 0; i < pl.positions; ++i)
            paintCell(canvas, pl.CellRect(i, j).toRect(), FromPos + i, row, false, true);
    }
    // entries in a second pass, cut to the printed rows, overlapping ones side by side
    const TPlannerLayout& layout = Layout();
    for (int k = 0; k < ItemCount(); ++k) {
        const TItemSlot& slot = layout.Slot(k);
        const TItemPlace& place = slot.place;
        // place.end is exclusive, unlike ToRow: an entry with begin 28 and end 32 covers rows 28
        // to 31, so it is printed from FromRow 31 but left out from FromRow 32.
        if (place.pos < FromPos || place.pos > ToPos || place.end <= FromRow || place.begin > ToRow)
            continue;
        const int i = place.pos - FromPos;
        // Overlapping entries share the column evenly: in a column 300 wide, slot column 1 of 3
        // runs from 100 to 200.
        const double left = pl.ColumnX(i) + pl.columnWidth * slot.column / slot.columns;
        const double right = pl.ColumnX(i) + pl.columnWidth * (slot.column + 1) / slot.columns;
        // Cuts the entry to the printed rows. Begin 20 and end 40 in a print of rows 28 to 35 give
        // RowY(0) and RowY(8), because ToRow + 1 is the exclusive end.
        const double top = pl.RowY(std::max(place.begin, FromRow) - FromRow);
        const double bottom = pl.RowY(std::min(place.end, ToRow + 1) - FromRow);
        paintItem(canvas, Item(k), QRectF(left, top, right - left, bottom - top).toRect(), false);
    }
    canvas.restore();
}
