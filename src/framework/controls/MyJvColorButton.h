#pragma once

#include <QToolButton>

#include "TextValueControl.h"

#include <functional>

// A button showing a colour swatch; a click chooses another colour. The colour is the stored
// integer (blue * 65536 + green * 256 + red, or a system colour).
class TMyJvColorButton final : public QToolButton, public TTextValueControl {
    Q_OBJECT
public:
    explicit TMyJvColorButton(QWidget* parent = nullptr);

    int Color() const { return m_color; }
    void SetColor(int color);
    // The colour as a decimal integer; a value that is no number gives its leading digits (0 without).
    QString TextValue() const override { return QString::number(m_color); }
    void SetTextValue(const QString& value) override;

    std::function<void(QObject* Sender)> OnChange;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void chooseColor();

    int m_color = 0;
};
