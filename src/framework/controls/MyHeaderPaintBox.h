/*
 * Holds the three settings of the bar, which starts switched on, 5 px high and violet. They do not
 * influence the widget's size: no size hint is given here, so the layout or the caller must
 * provide the height.
 */
#pragma once

#include <QColor>
#include <QWidget>

// A white header area with an optional coloured bar along its bottom.
class TMyHeaderPaintBox final : public QWidget {
    Q_OBJECT
public:
    explicit TMyHeaderPaintBox(QWidget* parent = nullptr);

    bool BottomLine() const { return m_bottomLine; }
    void SetBottomLine(bool value);
    int BottomLineHeight() const { return m_bottomLineHeight; }
    void SetBottomLineHeight(int value);
    QColor BottomLineColor() const { return m_bottomLineColor; }
    void SetBottomLineColor(const QColor& value);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool m_bottomLine = true;
    int m_bottomLineHeight = 5;
    QColor m_bottomLineColor{95, 58, 116};
};
