#pragma once

#include "ControlRules.h"

#include <QToolButton>

// A flat button with a drawn arrow glyph for month and year steps; the glyph follows the
// screen's logical dpi (ArrowGlyphSize).
class TMyArrowButton final : public QToolButton {
    Q_OBJECT
public:
    explicit TMyArrowButton(QWidget* parent = nullptr);

    TArrowStyles ArrowStyle() const { return m_arrowStyle; }
    void SetArrowStyle(TArrowStyles style);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void buildGlyph();

    TArrowStyles m_arrowStyle = TArrowStyles::asLeft;
    bool m_firstTimePaint = true;
    bool m_ownName = true;
};
