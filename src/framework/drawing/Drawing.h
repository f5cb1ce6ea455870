#pragma once

class QColor;
class QImage;
class QPainter;
class QRect;
class QWidget;

// Rectangles are Qt rectangles; "right" and "bottom" below mean x + width and y + height.

// A colour integer of the options and stored settings (blue * 65536 + green * 256 + red, or a
// system colour with top byte 0xFF) as QColor; system colours come from the application's
// palette. clNone and clDefault give an invalid colour.
QColor ColorToQColor(int color);
// The colour integer of an RGB colour.
int QColorToColor(const QColor& color);

// Gradient in bands from "from" towards "to" (the last band stops one step short of "to");
// neighbouring bands overlap by one pixel. Steps of 0 count as 1.
void ZeichneVerlauf(QPainter& canvas, const QColor& from, const QColor& to, int steps, const QRect& rect,
                    bool horizontal);
// The chosen sides of the rectangle's frame in one colour; bottom and right lie on the last
// row and column inside the rectangle.
void ZeichneRahmen(QPainter& canvas, const QColor& color, const QRect& rect, bool top, bool bottom, bool left,
                   bool right);
// Checkerboard of squares of the given size, clipped to the rectangle; rows start alternately
// with colour 1 and colour 2.
void ZeichneKaromuster(QPainter& canvas, const QColor& color1, const QColor& color2, const QRect& rect, int size);
// A flat check box in the rectangle shrunk by 4 pixels on every side.
void ZeichneCheckBox(QPainter& canvas, const QRect& rect, bool checked);
// Softens the rectangle (device pixels) of the image or pixmap the painter paints on; other
// devices cannot be read back and stay unchanged.
void ZeichneUnscharf(QPainter& canvas, const QRect& rect, int strength);
// The softening filter, in place: in scan order each differing neighbour (left, right, above,
// below, inside the rectangle) of a pixel is pulled towards it by 50 / (strength + 50).
void BitmapUnscharf(QImage& bitmap, const QRect& rect, int strength);
// Stretches the image to percent of its size (sides rounded); false leaves it unchanged.
bool ScaleBitmap(QImage& bitmap, int percent);

// A size designed at 96 dpi at the given dpi, a half rounded to even.
int ScaleFromDesign(int px, int dpi);

// Where per-control scaling would go; Qt scales the controls itself, so they do nothing.
inline void ScaleVirtualTree(QWidget*, int) {}
inline void ScaleRollOut(QWidget*) {}
inline void ScaleStringGrid(QWidget*, int) {}
inline void ScaleLabel(QWidget*, int) {}
