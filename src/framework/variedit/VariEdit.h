#pragma once

#include <QTextEdit>

// A plain-text editor for templates with variables in braces ("Nr-{Jahr}-{lfd}"). When the
// caret stands in a variable after a click or a key, the variable is highlighted and reported.
// The highlight is an extra selection: the text and its undo history stay untouched.
class TVariEdit final : public QTextEdit {
    Q_OBJECT
public:
    explicit TVariEdit(QWidget* parent = nullptr);

    // 1-based positions of the highlighted variable's braces; 0 when none.
    int AktP1() const { return m_aktP1; }
    int AktP2() const { return m_aktP2; }
    QString HighlightedText() const;

    // Highlights the first occurrence of the text; nothing when it does not occur.
    void SelectVari(const QString& VariText);
    void DeselectVari();
    // Replaces the highlighted variable (else the selection) with the text, in braces unless it
    // begins or ends with "}"; the caret returns to where it was and the new text is highlighted.
    void InsertVari(const QString& VariText);

Q_SIGNALS:
    void OnSelectVari(const QString& Vari);  // the text between the braces
    void OnDeselectVari();

protected:
    void mouseReleaseEvent(QMouseEvent* e) override;
    void keyReleaseEvent(QKeyEvent* e) override;

private:
    void checkCaret();
    void highlight(int from, int to);  // 0-based, inclusive

    int m_aktP1 = 0;
    int m_aktP2 = 0;
};
