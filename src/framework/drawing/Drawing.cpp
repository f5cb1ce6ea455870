/*
 * Painting helpers on a QPainter, a softening filter and scaling for images, and the conversion
 * between colour integers and QColor. The drawing functions take QColor, so a stored colour
 * integer is converted first, system colours through the application's palette. Gradient, frame
 * and checkerboard are built from filled rectangles and leave the painter's pen in the colour they
 * used last, so a caller that needs its own pen must set it again. Softening a painter's device
 * means copying the pixels out, filtering the copy with the image function and painting it back.
 */
#include "Drawing.h"

#include "ColorWork.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QPalette>
#include <QPixmap>
#include <QStyle>
#include <QStyleOptionButton>

#include <cmath>

namespace {

// The top bytes of these two are 0x1F and 0x20, so the system colour test on 0xFF does not catch
// them; ColorToQColor has to compare them by value first.
constexpr int kClNone = 0x1FFFFFFF;
constexpr int kClDefault = 0x20000000;

// lrint follows the current rounding mode, by default to nearest with halves to even: 2.5 gives 2,
// 3.5 gives 4.
int roundEven(double value) { return int(std::lrint(value)); }

// The system colour of the palette that stands for the given system colour index.
QColor systemColor(int index)
{
    // Read on each call, so a changed application palette shows at the next conversion.
    const QPalette pal = QApplication::palette();
    switch (index) {
    case 5:   // window
        return pal.color(QPalette::Base);
    case 7:   // menu text
    case 8:   // window text
        return pal.color(QPalette::Text);
    case 9:   // caption text
    case 14:  // highlighted text
        return pal.color(QPalette::HighlightedText);
    case 2:   // active caption
    case 13:  // highlight
    case 29:  // menu highlight
        return pal.color(QPalette::Highlight);
    case 16:  // button shadow
        return pal.color(QPalette::Mid);
    case 21:  // 3D dark shadow
        return pal.color(QPalette::Shadow);
    case 17:  // grey text
        return pal.color(QPalette::Disabled, QPalette::Text);
    case 18:  // button text
        return pal.color(QPalette::ButtonText);
    case 20:  // button highlight
        return pal.color(QPalette::Light);
    case 22:  // 3D light
        return pal.color(QPalette::Midlight);
    case 23:  // info text
        return pal.color(QPalette::ToolTipText);
    case 24:  // info background
        return pal.color(QPalette::ToolTipBase);
    case 26:  // hot light
        return pal.color(QPalette::Link);
    case 6:   // window frame
        return pal.color(QPalette::Dark);
    case 12:  // application workspace
        return pal.color(QPalette::Dark);
    default:  // button face, menu, borders, scroll bars and the like
        return pal.color(QPalette::Button);
    }
}

QImage* imageOf(QPaintDevice* device)
{
    // QPaintDevice is no QObject, so devType has to confirm the kind before the static_cast.
    return device && device->devType() == QInternal::Image ? static_cast<QImage*>(device) : nullptr;
}

QPixmap* pixmapOf(QPaintDevice* device)
{
    return device && device->devType() == QInternal::Pixmap ? static_cast<QPixmap*>(device) : nullptr;
}

// Pulls each channel of n towards p.
QRgb pullTowards(QRgb n, QRgb p, int strength)
{
    // Strength 0 leaves the neighbour as it is; at strength 50 a value of 200 next to 100 becomes
    // 100 + 100 * 50 / 100 = 150. The divisor must not be 0, which BitmapUnscharf ensures
    // beforehand.
    const auto ch = [&](int nv, int pv) { return pv + (nv - pv) * 50 / (strength + 50); };
    return qRgba(ch(qRed(n), qRed(p)), ch(qGreen(n), qGreen(p)), ch(qBlue(n), qBlue(p)), qAlpha(n));
}

}  // namespace

QColor ColorToQColor(int color)
{
    if (color == kClNone || color == kClDefault)
        return QColor();
    // Tested as unsigned because a top byte of 0xFF makes the int negative. 0xFF000005 leads to
    // index 5.
    if ((quint32(color) & 0xFF000000u) == 0xFF000000u)
        return systemColor(color & 0xFF);
    return QColor(ColorRed(color), ColorGreen(color), ColorBlue(color));
}

// Alpha is dropped, and an invalid QColor has zero channels, so clNone does not survive the way
// there and back.
int QColorToColor(const QColor& color) { return RGBColor(color.red(), color.green(), color.blue()); }

void ZeichneVerlauf(QPainter& canvas, const QColor& from, const QColor& to, int steps, const QRect& rect,
                    bool horizontal)
{
    if (steps < 1)
        steps = 1;
    const int left = rect.x();
    const int top = rect.y();
    const int right = rect.x() + rect.width();
    const int bottom = rect.y() + rect.height();
    // One pixel is held back for the extra pixel of each band: a width of 101 in 10 steps gives d
    // = 10, with starts 0, 10 to 90 and bands 11 wide, the last ending on pixel 100.
    const double d = horizontal ? double(right - 1 - left) / steps : double(bottom - 1 - top) / steps;
    QColor band;
    for (int i = 0; i < steps; ++i) {
        const auto ch = [&](int f, int t) { return f + roundEven(double(i) * (t - f) / steps); };
        band = QColor(ch(from.red(), to.red()), ch(from.green(), to.green()), ch(from.blue(), to.blue()));
        // Computed from i rather than summed up, so rounding errors do not accumulate. With d =
        // 2.4 the starts are 0, 2, 5, 7, and a width of 2 + 1 still closes the gap from 2 to 5.
        const int start = roundEven(i * d);
        const int end = start + roundEven(d) + 1;  // exclusive
        const QRect r = horizontal ? QRect(left + start, top, end - start, bottom - top)
                                   : QRect(left, top + start, right - left, end - start);
        canvas.fillRect(r, band);
    }
    canvas.setPen(band);
    canvas.setBrush(band);
}

void ZeichneRahmen(QPainter& canvas, const QColor& color, const QRect& rect, bool top, bool bottom, bool left,
                   bool right)
{
    // Lines exclude their end point; as pixel rows and columns they are one pixel short.
    const int l = rect.x();
    const int t = rect.y();
    const int r = rect.x() + rect.width();
    const int b = rect.y() + rect.height();
    if (top && r > l)
        canvas.fillRect(QRect(l, t, r - l, 1), color);
    if (bottom && r > l)
        canvas.fillRect(QRect(l, b - 1, r - l, 1), color);
    if (left && b > t)
        canvas.fillRect(QRect(l, t, 1, b - t), color);
    if (right && b > t)
        canvas.fillRect(QRect(r - 1, t, 1, b - t), color);
    // Set even when no side was chosen; the brush is left alone.
    canvas.setPen(color);
}

void ZeichneKaromuster(QPainter& canvas, const QColor& color1, const QColor& color2, const QRect& rect, int size)
{
    if (size < 1)
        return;
    canvas.save();
    canvas.setClipRect(rect);
    // The extra square covers the remainder: width 25 at size 10 needs 3 columns. Width 20 also
    // gives 3, and the clip cuts the third away.
    const int cols = rect.width() / size + 1;
    const int rows = rect.height() / size + 1;
    for (int row = 0; row < rows; ++row)
        for (int col = 0; col < cols; ++col)
            canvas.fillRect(QRect(rect.x() + col * size, rect.y() + row * size, size, size),
                            (row + col) % 2 == 0 ? color1 : color2);
    canvas.restore();
    // Pen and brush are set after restore, which would otherwise undo them. The colour is that of
    // the last square in the loop, even if it was clipped away.
    const QColor last = ((rows - 1) + (cols - 1)) % 2 == 0 ? color1 : color2;
    canvas.setPen(last);
    canvas.setBrush(last);
}

void ZeichneCheckBox(QPainter& canvas, const QRect& rect, bool checked)
{
    QStyleOptionButton option;
    option.rect = rect.adjusted(4, 4, -4, -4);
    option.state = QStyle::State_Enabled | (checked ? QStyle::State_On : QStyle::State_Off);
    option.features = QStyleOptionButton::Flat;
    QApplication::style()->drawPrimitive(QStyle::PE_IndicatorCheckBox, &option, &canvas);
}

void ZeichneUnscharf(QPainter& canvas, const QRect& rect, int strength)
{
    QImage part;
    QPaintDevice* device = canvas.device();
    if (QImage* image = imageOf(device))
        part = image->copy(rect);
    else if (QPixmap* pixmap = pixmapOf(device))
        part = pixmap->copy(rect).toImage();
    else
        return;
    if (part.isNull())
        return;
    BitmapUnscharf(part, part.rect(), strength);
    canvas.save();
    // The copy is in device pixels, so the caller's transform and clip must not shift or cut it.
    // Source mode then replaces the old pixels, alpha included, instead of blending over them.
    canvas.resetTransform();
    canvas.setClipping(false);
    canvas.setCompositionMode(QPainter::CompositionMode_Source);
    canvas.drawImage(rect.topLeft(), part);
    canvas.restore();
}

void BitmapUnscharf(QImage& bitmap, const QRect& rect, int strength)
{
    if (strength + 50 <= 0)
        return;
    const QRect area = rect & bitmap.rect();
    if (area.isEmpty())
        return;
    // The loop below reads pixels as QRgb words, which needs a 32-bit format with unmultiplied
    // alpha. The image keeps the new format afterwards.
    if (bitmap.format() != QImage::Format_RGB32 && bitmap.format() != QImage::Format_ARGB32)
        bitmap.convertTo(bitmap.hasAlphaChannel() ? QImage::Format_ARGB32 : QImage::Format_RGB32);
    const int x0 = area.left();
    const int x1 = area.right();
    const int y0 = area.top();
    const int y1 = area.bottom();
    for (int y = y0; y <= y1; ++y) {
        // Null at the edge of the area, not of the image, so pixels outside the rectangle stay
        // unchanged.
        QRgb* above = y > y0 ? reinterpret_cast<QRgb*>(bitmap.scanLine(y - 1)) : nullptr;
        QRgb* line = reinterpret_cast<QRgb*>(bitmap.scanLine(y));
        QRgb* below = y < y1 ? reinterpret_cast<QRgb*>(bitmap.scanLine(y + 1)) : nullptr;
        for (int x = x0; x <= x1; ++x) {
            // May already have been pulled by earlier pixels, so the effect runs on in scan order:
            // a row 0, 100, 100 at strength 50 ends as 25, 63, 75.
            const QRgb p = line[x];
            const auto pull = [&](QRgb& n) {
                if ((n & 0xFFFFFF) != (p & 0xFFFFFF))
                    n = pullTowards(n, p, strength);
            };
            if (x > x0)
                pull(line[x - 1]);
            if (x < x1)
                pull(line[x + 1]);
            if (above)
                pull(above[x]);
            if (below)
                pull(below[x]);
        }
    }
}

bool ScaleBitmap(QImage& bitmap, int percent)
{
    const int width = roundEven(bitmap.width() * double(percent) / 100);
    const int height = roundEven(bitmap.height() * double(percent) / 100);
    // Small images can round down to nothing: 1 pixel at 50 percent is 0.5, which becomes 0.
    if (width <= 0 || height <= 0)
        return false;
    QImage scaled = bitmap.scaled(width, height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    if (scaled.isNull())
        return false;
    bitmap = std::move(scaled);
    return true;
}

// 5 pixels at 144 dpi are 7.5 and give 8; 3 pixels are 4.5 and give 4.
int ScaleFromDesign(int px, int dpi) { return roundEven(double(px) * dpi / 96.0); }
