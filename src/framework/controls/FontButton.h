#pragma once

#include <QFont>
#include <QPushButton>

#include "TextValueControl.h"

// A button that shows a font as "name size" and exchanges it as one line of text
// (FontString, "name;size;bold;italic;underline;strike-out;colour"), the form in which
// profiles and report settings store fonts. The button's own font carries the style and its
// text colour the stored colour integer; a click chooses another font. A family this system
// lacks is shown (and offered in the font dialog) as the default family, and the button says
// which font it stands for; the stored name is kept until another font is chosen.
class TFontButton final : public QPushButton, public TTextValueControl {
    Q_OBJECT
public:
    explicit TFontButton(QWidget* parent = nullptr);

    QString FontString() const;
    QString TextValue() const override { return FontString(); }
    void SetTextValue(const QString& value) override { SetFontString(value); }
    // An empty text changes nothing.
    void SetFontString(const QString& text);
    QFont SelectedFont() const { return m_selectedFont; }
    void SetSelectedFont(const QFont& font);
    // The colour integer (blue * 65536 + green * 256 + red) that goes with the font.
    int FontColor() const { return m_color; }
    // aFont takes name and size from the caption and the style from the button.
    void SetFont(QFont& aFont) const;
    // The stored family this system lacks; empty when it has it.
    QString MissingFamily() const { return m_missingFamily; }

private:
    void chooseFont();
    void setStyleAndColor(const QFont& style, int color);
    void setMissingFamily(const QString& family);
    QString caption() const;  // the text without the note on a missing family

    QFont m_selectedFont;
    bool m_selectedFontValid = false;
    int m_color = 0;
    QString m_missingFamily;
    QString m_note;  // appended to the caption while a family is missing
};
