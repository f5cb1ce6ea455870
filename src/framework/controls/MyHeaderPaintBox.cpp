/*
 * Repaints the whole area white and then lays the bar over its lowest rows, so the bar must be
 * filled second; each setter stores its value and requests a repaint.
 */
#include "MyHeaderPaintBox.h"

#include <QPainter>

TMyHeaderPaintBox::TMyHeaderPaintBox(QWidget* parent) : QWidget(parent) {}

void TMyHeaderPaintBox::SetBottomLine(bool value)
{
    m_bottomLine = value;
    update();
}

void TMyHeaderPaintBox::SetBottomLineHeight(int value)
{
    m_bottomLineHeight = value;
    update();
}

void TMyHeaderPaintBox::SetBottomLineColor(const QColor& value)
{
    m_bottomLineColor = value;
    update();
}

void TMyHeaderPaintBox::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), Qt::white);
    // With a height of 60 and a bar of 5, the bar fills rows 55 to 59.
    if (m_bottomLine)
        p.fillRect(QRect(0, height() - m_bottomLineHeight, width(), m_bottomLineHeight), m_bottomLineColor);
}
