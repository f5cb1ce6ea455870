/*
 * Draws a cell frame as four black lines. DrawRahmen reads the kind of each side and hands it to
 * drawSide, which sets a pen of its own; the caller's pen is therefore saved first and put back
 * last.
 */
#include "CellRahmenDraw.h"

#include "CellRahmenWork.h"

#include <QPainter>
#include <QPen>

namespace {

void drawSide(QPainter& painter, int kind, bool drawEmpty, const QPoint& from, const QPoint& to, bool vertical,
              qreal currentWidth)
{
    if (kind == 0) {
        if (!drawEmpty)
            return;
        QPen dots(Qt::black, 0);  // cosmetic, every other pixel
        dots.setDashPattern({1, 1});
        painter.setPen(dots);
        painter.drawLine(from, to);
        return;
    }
    if (kind == 3) {
        painter.setPen(QPen(Qt::black, 1));
        // The shift is at right angles to the line: a vertical side at x = 10 becomes lines at 9
        // and 11.
        const QPoint shift = vertical ? QPoint(1, 0) : QPoint(0, 1);
        painter.drawLine(from - shift, to - shift);
        painter.drawLine(from + shift, to + shift);
        return;
    }
    const qreal width = kind == 1 ? 1 : kind == 2 ? 2 : currentWidth;
    painter.setPen(QPen(Qt::black, width, Qt::SolidLine));
    painter.drawLine(from, to);
}

}  // namespace

void DrawRahmen(const TCellRahmen& frame, QPainter& painter, const QRect& rect)
{
    const QPen saved = painter.pen();
    // A cosmetic pen has width 0 and counts as 1 here.
    const qreal current = saved.widthF() > 0 ? saved.widthF() : 1;
    const bool empty = frame.DrawEmptyLines();
    drawSide(painter, frame.lTyp(), empty, rect.bottomLeft(), rect.topLeft(), true, current);
    drawSide(painter, frame.rTyp(), empty, rect.bottomRight(), rect.topRight(), true, current);
    // QRect's right edge is left + width - 1, so for x = 0 and width 10 the line runs to 10
    // instead of 9.
    drawSide(painter, frame.oTyp(), empty, rect.topLeft(), rect.topRight() + QPoint(1, 0), false, current);
    drawSide(painter, frame.uTyp(), empty, rect.bottomLeft(), rect.bottomRight() + QPoint(1, 0), false, current);
    painter.setPen(saved);
}
