/*
 * Draws an arrow once into a pixmap and lets QToolButton show it as the icon. The glyph is built
 * on a style change or, failing that, at the first paint, and later paints reuse it. A style also
 * brings a German accessible name, which follows the style until a caller has set another.
 */
#include "MyArrowButton.h"

#include <QPainter>
#include <QPixmap>
#include <QPolygon>

namespace {

QString arrowButtonName(TArrowStyles style)
{
    switch (style) {
    case TArrowStyles::asLeft: return QStringLiteral("Zurück");
    case TArrowStyles::asRight: return QStringLiteral("Vor");
    case TArrowStyles::asDoubleLeft: return QStringLiteral("Weit zurück");
    case TArrowStyles::asDoubleRight: return QStringLiteral("Weit vor");
    }
    return QString();
}

}  // namespace

TMyArrowButton::TMyArrowButton(QWidget* parent) : QToolButton(parent)
{
    setAutoRaise(true);
    setAccessibleName(arrowButtonName(m_arrowStyle));
}

void TMyArrowButton::SetArrowStyle(TArrowStyles style)
{
    // A name the caller gave (such as "Nächster Monat") is kept.
    if (accessibleName() != arrowButtonName(m_arrowStyle))
        m_ownName = false;
    // The comparison above needs the old style, so it comes before this assignment; once a
    // caller's name is found, m_ownName stays false.
    m_arrowStyle = style;
    if (m_ownName)
        setAccessibleName(arrowButtonName(style));
    buildGlyph();
}

void TMyArrowButton::buildGlyph()
{
    const int side = ArrowGlyphSize(logicalDpiX());
    QPixmap glyph(side, side);
    glyph.fill(Qt::transparent);
    QPainter p(&glyph);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::black);
    for (const QPolygon& triangle : ArrowTriangles(m_arrowStyle, side, side))
        p.drawPolygon(triangle);
    // The painter must let go of the pixmap before the icon takes it.
    p.end();
    setIconSize(QSize(side, side));
    setIcon(QIcon(glyph));
    m_firstTimePaint = false;
}

void TMyArrowButton::paintEvent(QPaintEvent* event)
{
    if (m_firstTimePaint)
        buildGlyph();
    QToolButton::paintEvent(event);
}
