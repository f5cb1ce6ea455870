#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

class QFontMetrics;
class QString;

enum class THintAlign { halLeft, halRight };

// Top-left of a hint window of the given size shown at point p: below-right of it (left of it
// with halRight), above it when it would pass the bottom of the work area (never above 0),
// pulled in at the left of the work area, the desktop width and the work area's right edge.
QPoint HintPlacement(QPoint p, QSize window, THintAlign align, const QRect& workArea, int desktopWidth);
// The size of the window for the text: word-wrapped to 200 px, plus margins.
QSize HintWindowSize(const QFontMetrics& metrics, const QString& text);
