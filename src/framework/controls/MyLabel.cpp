/*
 * Leaves drawing to QLabel until word wrap is on, then breaks the text itself and paints the
 * result. The breaks are worked out from the current font and contents size at every paint, so a
 * resize needs no stored state to be renewed. WordWrap here is a flag of its own, separate from
 * QLabel's property.
 */
#include "MyLabel.h"

#include "ControlRules.h"

#include <QPainter>

TMyLabel::TMyLabel(QWidget* parent) : QLabel(parent) { setTextFormat(Qt::PlainText); }

TMyLabel::TMyLabel(const QString& text, QWidget* parent) : QLabel(text, parent) { setTextFormat(Qt::PlainText); }

void TMyLabel::SetWordWrapChars(const QString& chars)
{
    m_wordWrapChars = chars;
    update();
}

void TMyLabel::SetLinkStyle(bool value)
{
    m_linkStyle = value;
    if (value) {
        QFont f = font();
        f.setUnderline(true);
        setFont(f);
        QPalette pal = palette();
        pal.setColor(QPalette::WindowText, Qt::blue);
        setPalette(pal);
        setCursor(Qt::PointingHandCursor);
    } else {
        // Empty font and palette: inherit the parent's again.
        setFont(QFont());
        setPalette(QPalette());
        unsetCursor();
    }
}

void TMyLabel::SetWordWrap(bool value)
{
    m_wordWrap = value;
    update();
}

QString TMyLabel::ShownText() const
{
    if (!m_wordWrap)
        return text();
    const QRect r = contentsRect();
    return BreakLabelText(text(), fontMetrics(), r.width(), r.height(), m_wordWrapChars);
}

void TMyLabel::paintEvent(QPaintEvent* event)
{
    if (!m_wordWrap) {
        QLabel::paintEvent(event);
        return;
    }
    QPainter p(this);
    const QRect r = contentsRect();
    const QString shown = ShownText();
    // Only the alignment is passed: without Qt::TextWordWrap the painter adds no breaks to those
    // in the text, and without a mnemonic flag "&" stays visible.
    const int flags = int(alignment());
    if (isEnabled()) {
        p.setPen(palette().color(QPalette::WindowText));
        p.drawText(r, flags, shown);
    } else {
        // Disabled text looks engraved: a light copy one pixel right and down, then the dark text
        // over it. The reverse order would cover the dark strokes.
        p.setPen(palette().color(QPalette::Light));
        p.drawText(r.translated(1, 1), flags, shown);
        p.setPen(palette().color(QPalette::Dark));
        p.drawText(r, flags, shown);
    }
}
