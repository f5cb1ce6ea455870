#pragma once

#include <QRect>
#include <QSize>

// The eight parts of a child window's sizing border.
enum class TBorderPart { Left, Right, Top, Bottom, TopLeft, TopRight, BottomRight, BottomLeft };

// Bounds after the border part was dragged by (dx, dy) since the press, starting from the
// bounds at the press. The edges the part does not stand for stay where they are, also when a
// side would shrink below minSize (then that side stops at minSize).
QRect SizeByBorder(const QRect& start, TBorderPart part, int dx, int dy, const QSize& minSize = QSize(0, 0));

// The layout rules of a child window in the main window's window area, free of widgets. All
// bounds are relative to the area; an invalid area size means the window has no area.
class TChildGeometry final {
public:
    explicit TChildGeometry(const QSize& designSize) : DesignSize(designSize) {}

    // Stored bounds to take: a width or height below -99 keeps the current one; bounds of the
    // area's size make the window maximised.
    QRect Stored(int left, int top, int width, int height, const QSize& current, const QSize& area);
    // Bounds after a click on the maximise box (only with an area). Going back from maximised
    // gives the restore bounds, or the designed size at the origin when those fill the area.
    QRect ToggleMaximize(const QRect& current, const QSize& area);
    // Bounds kept inside the area after it was resized: a window that reaches beyond the bottom
    // or right edge is cut there and follows that edge once more at the next resize.
    QRect AdjustSizeToParent(const QRect& current, const QSize& area);

    QSize DesignSize;
    QRect Restore;  // bounds to go back to from the maximised state
    bool IsMaximized = false;
    bool StickToBottom = false;
    bool StickToRight = false;
};
