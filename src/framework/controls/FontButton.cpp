/*
 * A push button keeps a font choice in its own caption ("name size"), its own font's style flags
 * and m_color, and FontString reads the choice back from these. A click opens the font dialog on
 * m_selectedFont and an accepted choice rewrites them. If a stored family isn't installed, the
 * caption shows the application font's family plus a note, while m_missingFamily keeps the stored
 * name.
 */
#include "FontButton.h"

#include "ControlRules.h"
#include "DialogRunner.h"
#include "Drawing.h"

#include <QColor>
#include <QFontDatabase>
#include <QFontDialog>
#include <QFontInfo>
#include <QGuiApplication>

TFontButton::TFontButton(QWidget* parent) : QPushButton(parent)
{
    connect(this, &QPushButton::clicked, this, &TFontButton::chooseFont);
}

QString TFontButton::FontString() const
{
    if (text().isEmpty())
        return QString();
    TFontTextFields f;
    SplitFontCaption(caption(), f.name, f.size);
    // The stored family survives a round trip: "Foo;10;..." shown as "Arial 10 (statt Foo)" is
    // still written as Foo. Once other code replaces the caption, the note is gone and the new
    // name counts.
    if (!m_note.isEmpty() && text().endsWith(m_note))
        f.name = m_missingFamily;
    const QFont own = font();
    f.bold = own.bold();
    f.italic = own.italic();
    f.underline = own.underline();
    f.strikeOut = own.strikeOut();
    f.color = m_color;
    return FormatFontText(f);
}

void TFontButton::SetFontString(const QString& text)
{
    const auto f = ParseFontText(text);
    if (!f)
        return;
    const bool missing = !f->name.isEmpty() && !QFontDatabase::hasFamily(f->name);
    const QString shown = missing ? QFontInfo(QGuiApplication::font()).family() : f->name;
    // Clears the previous note, tool tip and family first. The new note can only follow setText,
    // because it is appended to the caption then shown.
    setMissingFamily(QString());
    setText(shown + QLatin1Char(' ') + f->size);
    if (missing)
        setMissingFamily(f->name);
    QFont style;
    style.setBold(f->bold);
    style.setItalic(f->italic);
    style.setUnderline(f->underline);
    style.setStrikeOut(f->strikeOut);
    setStyleAndColor(style, f->color);
    // Reads the caption and style just set, so it must come last. For a missing family the dialog
    // thus starts with the substitute.
    SetFont(m_selectedFont);
    m_selectedFontValid = true;
}

void TFontButton::SetSelectedFont(const QFont& font)
{
    m_selectedFont = font;
    m_selectedFontValid = true;
    setMissingFamily(QString());
    // The caption holds whole points: 10.5 is shown and stored as 11, while m_selectedFont keeps
    // 10.5 for the next dialog.
    setText(font.family() + QLatin1Char(' ') + QString::number(qRound(font.pointSizeF())));
    setStyleAndColor(font, m_color);
}

void TFontButton::SetFont(QFont& aFont) const
{
    QString name;
    QString size;
    SplitFontCaption(caption(), name, size);
    aFont.setFamily(name);
    if (size.toInt() > 0)
        aFont.setPointSize(size.toInt());
    const QFont own = font();
    aFont.setBold(own.bold());
    aFont.setItalic(own.italic());
    aFont.setUnderline(own.underline());
    aFont.setStrikeOut(own.strikeOut());
}

void TFontButton::setMissingFamily(const QString& family)
{
    // Must be read before m_note changes, since caption() needs the old note to strip it.
    const QString base = caption();
    m_missingFamily = family;
    m_note = family.isEmpty() ? QString() : QStringLiteral(" (statt %1)").arg(family);
    setText(base + m_note);
    const QString why = family.isEmpty() ? QString()
                                         : QStringLiteral("Die Schrift %1 fehlt auf diesem System.").arg(family);
    setToolTip(why);
    setAccessibleDescription(why);
}

QString TFontButton::caption() const
{
    const QString t = text();
    return !m_note.isEmpty() && t.endsWith(m_note) ? t.chopped(m_note.size()) : t;
}

void TFontButton::setStyleAndColor(const QFont& style, int color)
{
    QFont own = font();
    own.setBold(style.bold());
    own.setItalic(style.italic());
    own.setUnderline(style.underline());
    own.setStrikeOut(style.strikeOut());
    setFont(own);
    // The number is kept even if it gives no valid colour. Only the display falls back to black.
    m_color = color;
    QPalette pal = palette();
    const QColor shown = ColorToQColor(color);
    pal.setColor(QPalette::ButtonText, shown.isValid() ? shown : QColor(Qt::black));
    setPalette(pal);
}

void TFontButton::chooseFont()
{
    // Without a valid m_selectedFont, it is first filled from the caption and style. An empty
    // caption leaves it as it is.
    if (!m_selectedFontValid)
        SetFontString(FontString());
    QFontDialog dialog(m_selectedFont, this);
    if (RunDialog(dialog) == QDialog::Accepted)
        SetSelectedFont(dialog.selectedFont());
}
