/*
 * Keeps one colour integer and converts it to a QColor just for the dialog, the description and
 * the swatch. Text, dialog and code all set it through SetColor, so OnChange fires the same way
 * for each of them.
 */
#include "MyJvColorButton.h"

#include "DialogRunner.h"
#include "Drawing.h"

#include <QColorDialog>
#include <QPainter>

TMyJvColorButton::TMyJvColorButton(QWidget* parent) : QToolButton(parent)
{
    setAccessibleName(QStringLiteral("Farbe"));
    setMinimumSize(32, 22);
    connect(this, &QToolButton::clicked, this, &TMyJvColorButton::chooseColor);
    SetColor(0);
}

void TMyJvColorButton::SetTextValue(const QString& value)
{
    const QString t = value.trimmed();
    // "123abc" gives 123 and "-5" gives -5; a lone sign, no digits or a number too large for int
    // makes toInt fail and gives 0.
    qsizetype end = (!t.isEmpty() && (t.at(0) == u'-' || t.at(0) == u'+')) ? 1 : 0;
    while (end < t.size() && t.at(end) >= u'0' && t.at(end) <= u'9')
        ++end;
    bool ok = false;
    const int color = QStringView(t).left(end).toInt(&ok);
    SetColor(ok ? color : 0);
}

void TMyJvColorButton::SetColor(int color)
{
    const bool changed = color != m_color;
    // Stored before OnChange runs, so a handler that calls Color() gets the new value.
    m_color = color;
    setAccessibleDescription(ColorToQColor(color).name());
    update();
    if (changed && OnChange)
        OnChange(this);
}

void TMyJvColorButton::chooseColor()
{
    QColorDialog dialog(ColorToQColor(m_color), this);
    dialog.setWindowTitle(accessibleName());
    if (RunDialog(dialog) == QDialog::Accepted && dialog.selectedColor().isValid())
        SetColor(QColorToColor(dialog.selectedColor()));
}

void TMyJvColorButton::paintEvent(QPaintEvent* event)
{
    QToolButton::paintEvent(event);
    QPainter p(this);
    // On a 32 by 22 button the outlined swatch covers x 5 to 26 and y 5 to 16, which leaves 5 px
    // on each side.
    const QRect swatch = rect().adjusted(5, 5, -6, -6);
    p.setPen(palette().color(QPalette::Dark));
    p.setBrush(QBrush(ColorToQColor(m_color), Qt::SolidPattern));
    p.drawRect(swatch);
}
