/*
 * Plain arithmetic for the roll-out panel, free of widget state: heights converted between 96 dpi
 * and the screen, the header button's rectangle, and the pace of the height animation.
 */
#include "RollOutRules.h"

#include "Drawing.h"

#include <cmath>
#include <cstdlib>

int RollOutCollapsedHeight(int fcHeight, int dpi) { return ScaleFromDesign(fcHeight, dpi); }

int RollOutStoredHeight(int height, int dpi)
{
    // rounded half to even, as ScaleFromDesign the other way
    return dpi > 0 ? int(std::lrint(double(height) * 96 / dpi)) : height;
}

QRect RollOutButtonRect(TMyPlacement placement, int bevelWidth, int buttonWidth, int buttonHeight, int panelWidth,
                        int panelHeight)
{
    // A QRect built from two points includes both corners, so the adjustment takes one pixel off
    // right and bottom.
    const int bw = bevelWidth;
    if (placement == TMyPlacement::plLeft)
        return QRect(QPoint(bw, bw), QPoint(buttonHeight + bw, panelHeight - bw)).adjusted(0, 0, -1, -1);
    const int w = buttonWidth < 1 ? panelWidth : buttonWidth;
    return QRect(QPoint(bw, bw), QPoint(w - 2 * bw, buttonHeight + bw)).adjusted(0, 0, -1, -1);
}

int RollOutStepDelay(TMyRollOutSpeed speed)
{
    switch (speed) {
    case TMyRollOutSpeed::rsFast: return 5;
    case TMyRollOutSpeed::rsMedium: return 10;
    case TMyRollOutSpeed::rsSlow: return 15;
    case TMyRollOutSpeed::rsNone: return 0;
    }
    return 0;
}

int RollOutNextStep(int current, int target, int totalDifference)
{
    // A difference of 148 gives steps of 14, so the eleventh is cut to 8. The minimum of 1 keeps
    // differences below 10 moving.
    const int step = qMax(1, std::abs(totalDifference) / 10);
    if (current < target)
        return qMin(current + step, target);
    return qMax(current - step, target);
}
