#pragma once

class QPainter;
class QRect;
class TCellRahmen;

// Draws the four sides of a frame into a rectangle in black: left, right, top, bottom. Kind 1
// a 1-pixel line, 2 a 2-pixel line, 3 two 1-pixel lines one pixel to either side, higher kinds
// with the painter's current pen width; kind 0 a dotted guide only with DrawEmptyLines. The
// painter's pen is restored afterwards.
void DrawRahmen(const TCellRahmen& frame, QPainter& painter, const QRect& rect);
