/*
 * Works out bounds for child windows as plain rectangle arithmetic and leaves it to the caller to
 * apply the returned QRect. SizeByBorder keeps no state. The TChildGeometry methods share
 * IsMaximized, Restore and the two stick flags, so their results depend on earlier calls.
 */
#include "ChildGeometry.h"

#include <QtGlobal>

namespace {

// The low edge moves by d, the high edge stays.
void moveLowEdge(int& pos, int& size, int d, int minSize)
{
    // The high edge is fixed before the size is clamped, so the clamp cannot shift it: pos 100,
    // size 200, d 250 and minSize 64 give high 300, size 64 and pos 236.
    const int high = pos + size;
    size = qMax(size - d, minSize);
    pos = high - size;
}

}  // namespace

QRect SizeByBorder(const QRect& start, TBorderPart part, int dx, int dy, const QSize& minSize)
{
    int left = start.x();
    int top = start.y();
    int width = start.width();
    int height = start.height();
    const bool leftEdge = part == TBorderPart::Left || part == TBorderPart::TopLeft || part == TBorderPart::BottomLeft;
    const bool rightEdge =
        part == TBorderPart::Right || part == TBorderPart::TopRight || part == TBorderPart::BottomRight;
    const bool topEdge = part == TBorderPart::Top || part == TBorderPart::TopLeft || part == TBorderPart::TopRight;
    const bool bottomEdge =
        part == TBorderPart::Bottom || part == TBorderPart::BottomLeft || part == TBorderPart::BottomRight;
    if (leftEdge)
        moveLowEdge(left, width, dx, minSize.width());
    if (rightEdge)
        width = qMax(width + dx, minSize.width());
    if (topEdge)
        moveLowEdge(top, height, dy, minSize.height());
    if (bottomEdge)
        height = qMax(height + dy, minSize.height());
    return QRect(left, top, width, height);
}

QRect TChildGeometry::Stored(int left, int top, int width, int height, const QSize& current, const QSize& area)
{
    if (width < -99)
        width = current.width();
    if (height < -99)
        height = current.height();
    // Tested after the substitution above, so a kept current size that fills the area counts as
    // maximised too.
    if (area.isValid() && width == area.width() && height == area.height())
        IsMaximized = true;
    return QRect(left, top, width, height);
}

QRect TChildGeometry::ToggleMaximize(const QRect& current, const QSize& area)
{
    QRect result;
    if (IsMaximized) {
        // Restore fills the area when the window was opened maximised; going back to it would
        // change nothing, hence the designed size.
        result = Restore.size() == area ? QRect(QPoint(0, 0), DesignSize) : Restore;
    } else {
        Restore = current;
        result = QRect(QPoint(0, 0), area);
    }
    IsMaximized = !IsMaximized;
    return result;
}

QRect TChildGeometry::AdjustSizeToParent(const QRect& current, const QSize& area)
{
    if (!area.isValid())
        return current;
    QRect r = current;
    // With y 100, a height of 550 in an area 600 high is cut to 500 and sets the flag; when the
    // area grows to 700, the height becomes 600 and the flag is cleared.
    if (StickToBottom) {
        r.setHeight(area.height() - r.y());
        StickToBottom = false;
    } else if (r.y() + r.height() > area.height()) {
        r.setHeight(area.height() - r.y());
        StickToBottom = true;
    }
    if (StickToRight) {
        r.setWidth(area.width() - r.x());
        StickToRight = false;
    } else if (r.x() + r.width() > area.width()) {
        r.setWidth(area.width() - r.x());
        StickToRight = true;
    }
    return r;
}
