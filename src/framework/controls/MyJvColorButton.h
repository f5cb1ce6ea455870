#pragma once

#include <QToolButton>

#include <functional>

// A button showing a colour swatch; a click chooses another colour. The colour is the stored
// integer (blue * 65536 + green * 256 + red, or a system colour).
class TMyJvColorButton final : public QToolButton {
    Q_OBJECT
public:
    explicit TMyJvColorButton(QWidget* parent = nullptr);

    int Color() const { return m_color; }
    void SetColor(int color);

    std::function<void(QObject* Sender)> OnChange;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void chooseColor();

    int m_color = 0;
};
