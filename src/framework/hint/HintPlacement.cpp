/*
 * Computes where a hint window goes and how large its text makes it, from the arguments alone and
 * without touching a window.
 */
#include "HintPlacement.h"

#include <QFontMetrics>
#include <QString>

QPoint HintPlacement(QPoint p, QSize window, THintAlign align, const QRect& workArea, int desktopWidth)
{
    int x = align == THintAlign::halRight ? p.x() - window.width() : p.x();
    int y = p.y();
    // With a work area ending at 1040, height 42 and p.y() = 1010, the bottom would be 1052, so y
    // becomes 968.
    if (y + window.height() > workArea.y() + workArea.height())
        y = qMax(p.y() - window.height(), 0);
    const int workRight = workArea.x() + workArea.width();
    if (x < workArea.x())
        x = workArea.x();
    else if (x + window.width() > desktopWidth)
        x = desktopWidth - window.width();
    else if (x < workRight && x + window.width() > workRight)
        x = workRight - window.width();
    return {x, y};
}

QSize HintWindowSize(const QFontMetrics& metrics, const QString& text)
{
    const QRect r = metrics.boundingRect(QRect(0, 0, 200, 0), Qt::TextWordWrap, text);
    return {r.width() + 10 + 5, r.height() + 8 + 2};
}
