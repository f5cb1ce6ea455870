#pragma once

#include <QLabel>

// A label that can look like a link and, with WordWrap, breaks long texts itself at blanks
// and after its own characters (WordWrapChars, "-"): the first lines keep as many words as
// fit. "&" is shown as it is.
class TMyLabel final : public QLabel {
    Q_OBJECT
public:
    explicit TMyLabel(QWidget* parent = nullptr);
    explicit TMyLabel(const QString& text, QWidget* parent = nullptr);

    QString WordWrapChars() const { return m_wordWrapChars; }
    void SetWordWrapChars(const QString& chars);
    bool LinkStyle() const { return m_linkStyle; }
    // Off restores the parent's font and colours.
    void SetLinkStyle(bool value);
    bool WordWrap() const { return m_wordWrap; }
    void SetWordWrap(bool value);
    // The text as drawn in the current size.
    QString ShownText() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_wordWrapChars = QStringLiteral("-");
    bool m_linkStyle = false;
    bool m_wordWrap = false;
};
