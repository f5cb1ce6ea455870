#pragma once

#include <QRect>

enum class TMyPlacement { plTop, plLeft };
enum class TMyRollOutSpeed { rsFast, rsMedium, rsSlow, rsNone };

// Sizes of the roll-out panel at a logical dpi: heights of the collapsed panel are kept for
// 96 dpi (22 at 96 dpi is 33 at 144 dpi).
int RollOutCollapsedHeight(int fcHeight, int dpi);
int RollOutStoredHeight(int height, int dpi);
// The header button: across the top (plTop; a ButtonWidth below 1 spans the panel) or down
// the left side (plLeft). Sizes are already scaled; rectangles are Qt rectangles.
QRect RollOutButtonRect(TMyPlacement placement, int bevelWidth, int buttonWidth, int buttonHeight, int panelWidth,
                        int panelHeight);
// Milliseconds between animation steps; 0 for rsNone.
int RollOutStepDelay(TMyRollOutSpeed speed);
// The next height on the way from current to target: a tenth of the whole difference (at
// least 1 px), never past the target.
int RollOutNextStep(int current, int target, int totalDifference);
