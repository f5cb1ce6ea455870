/*
 * Keeps a highlight on the variable around the caret of a template editor. Releasing a mouse
 * button or key leads to checkCaret, which asks FindVariAt for the braces, then highlights and
 * reports them or clears the highlight. The extra selection and the pair m_aktP1 and m_aktP2
 * describe the same range and are set together; m_aktP1 of 0 means there is none. InsertVari uses
 * that pair to know what to replace.
 */
#include "VariEdit.h"

#include "VariRules.h"

#include <QTextCursor>

namespace {

const QColor& variHighlightColor()
{
    static const QColor color(226, 208, 165);
    return color;
}

}  // namespace

TVariEdit::TVariEdit(QWidget* parent) : QTextEdit(parent)
{
    setAcceptRichText(false);
    setTabChangesFocus(true);
    setAccessibleName(QStringLiteral("Vorlage"));  // callers name it after what it edits
    // the highlight's cursor moves with edits; the brace positions follow it
    connect(this, &QTextEdit::textChanged, this, [this] {
        if (m_aktP1 == 0)
            return;
        const QList<QTextEdit::ExtraSelection> sels = extraSelections();
        // If an edit removed all of the highlighted text, its cursor has collapsed and there is no
        // variable left to track.
        if (sels.isEmpty() || !sels.first().cursor.hasSelection()) {
            DeselectVari();
            return;
        }
        // Back to 1-based: a selection from 3 to 9 gives 4 and 9, the places of the two braces.
        m_aktP1 = sels.first().cursor.selectionStart() + 1;
        m_aktP2 = sels.first().cursor.selectionEnd();
    });
}

QString TVariEdit::HighlightedText() const
{
    return m_aktP1 > 0 ? toPlainText().mid(m_aktP1 - 1, m_aktP2 - m_aktP1 + 1) : QString();
}

// The cursor's end lies behind the last character, hence to + 1. For "{Jahr}" in "Nr-{Jahr}", from
// 3 and to 8 select 3 to 9.
void TVariEdit::highlight(int from, int to)
{
    QTextEdit::ExtraSelection sel;
    sel.format.setBackground(variHighlightColor());
    sel.cursor = QTextCursor(document());
    sel.cursor.setPosition(from);
    sel.cursor.setPosition(to + 1, QTextCursor::KeepAnchor);
    setExtraSelections({sel});
    m_aktP1 = from + 1;
    m_aktP2 = to + 1;
}

// An empty or absent text leaves an existing highlight as it is.
void TVariEdit::SelectVari(const QString& VariText)
{
    const int at = VariText.isEmpty() ? -1 : toPlainText().indexOf(VariText);
    if (at >= 0)
        highlight(at, at + int(VariText.size()) - 1);
}

void TVariEdit::DeselectVari()
{
    setExtraSelections({});
    m_aktP1 = 0;
    m_aktP2 = 0;
}

void TVariEdit::InsertVari(const QString& VariText)
{
    // Taken before the insertion, which may move the caret.
    const int caret = textCursor().position();
    QTextCursor c = textCursor();
    if (m_aktP1 > 0) {
        c.setPosition(m_aktP1 - 1);
        c.setPosition(m_aktP2, QTextCursor::KeepAnchor);
    }
    const QString text = VariInsertText(VariText);
    // Read before insertText, after which the cursor stands behind the new text.
    const int from = c.selectionStart();
    c.insertText(text);
    setFocus();
    QTextCursor back = textCursor();
    // The text may have become shorter than the old caret position, so it is limited to the end.
    back.setPosition(std::min(caret, int(toPlainText().size())));
    setTextCursor(back);
    if (text.isEmpty())
        DeselectVari();
    else
        highlight(from, from + int(text.size()) - 1);
}

// While text is selected, the highlight stays and nothing is reported. Otherwise one of the two
// signals goes out on every call, even if the variable is the same as before.
void TVariEdit::checkCaret()
{
    const QTextCursor c = textCursor();
    if (c.hasSelection())
        return;
    const QString text = toPlainText();
    const TVariSpan span = FindVariAt(text, c.position());
    if (span.IsValid()) {
        highlight(span.Open, span.Close);
        Q_EMIT OnSelectVari(text.mid(span.Open + 1, span.Close - span.Open - 1));
    } else {
        DeselectVari();
        Q_EMIT OnDeselectVari();
    }
}

void TVariEdit::mouseReleaseEvent(QMouseEvent* e)
{
    // The base class goes first, so that checkCaret sees the final caret and selection.
    QTextEdit::mouseReleaseEvent(e);
    checkCaret();
}

void TVariEdit::keyReleaseEvent(QKeyEvent* e)
{
    QTextEdit::keyReleaseEvent(e);
    checkCaret();
}
