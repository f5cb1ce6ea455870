/*
 * Builds a plain text editor with its own edit menu and paints optional paragraph marks over its
 * text. The menu's actions and their enabled state both look up the focused control at that
 * moment, so they serve a focused line edit or, failing that, the memo itself. The marks exist
 * only as paint on the viewport and never enter the document, so text read from the memo is free
 * of them.
 */
#include "BemerkMemo.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QTextBlock>
#include <QTextLayout>

namespace {

// The items act on the focused control, a line edit of the dialog as well as the memo.
QLineEdit* memoFocusedLineEdit() { return qobject_cast<QLineEdit*>(QApplication::focusWidget()); }

}  // namespace

TBemerkMemo::TBemerkMemo(QWidget* parent) : QPlainTextEdit(parent)
{
    pmBemerkung = new QMenu(this);
    pmBemerkung->setObjectName(QStringLiteral("pmBemerkung"));
    const auto item = [this](const QString& caption, const char* name, auto action) {
        QAction* a = pmBemerkung->addAction(caption);
        a->setObjectName(QString::fromLatin1(name));
        connect(a, &QAction::triggered, this, action);
        return a;
    };
    mpUndo = item(QStringLiteral("Rückgängig"), "mpUndo", [this] {
        if (QLineEdit* e = memoFocusedLineEdit())
            e->undo();
        else
            undo();
    });
    pmBemerkung->addSeparator();
    mpCut = item(QStringLiteral("Ausschneiden"), "mpCut", [this] {
        if (QLineEdit* e = memoFocusedLineEdit())
            e->cut();
        else
            cut();
    });
    mpCopy = item(QStringLiteral("Kopieren"), "mpCopy", [this] {
        if (QLineEdit* e = memoFocusedLineEdit())
            e->copy();
        else
            copy();
    });
    mpPaste = item(QStringLiteral("Einfügen"), "mpPaste", [this] {
        if (QLineEdit* e = memoFocusedLineEdit())
            e->paste();
        else
            paste();
    });
    mpDelete = item(QStringLiteral("Löschen"), "mpDelete", [this] {
        // Without a selection del() would remove the character right of the cursor, while the
        // memo's branch removes nothing; UpdateMenu disables the item in that case.
        if (QLineEdit* e = memoFocusedLineEdit())
            e->del();
        else
            textCursor().removeSelectedText();
    });
    pmBemerkung->addSeparator();
    mpSelectAll = item(QStringLiteral("Alles auswählen"), "mpSelectAll", [this] {
        if (QLineEdit* e = memoFocusedLineEdit())
            e->selectAll();
        else
            selectAll();
    });
    connect(pmBemerkung, &QMenu::aboutToShow, this, &TBemerkMemo::UpdateMenu);
}

void TBemerkMemo::SetShowParagraphs(bool on)
{
    m_showParagraphs = on;
    // Without this the marks would appear or vanish only at the next repaint.
    viewport()->update();
}

void TBemerkMemo::UpdateMenu()
{
    bool canUndo = document()->isUndoAvailable();
    bool selected = textCursor().hasSelection();
    if (const QLineEdit* e = memoFocusedLineEdit()) {
        canUndo = e->isUndoAvailable();
        selected = e->hasSelectedText();
    }
    mpUndo->setEnabled(canUndo);
    mpCut->setEnabled(selected);
    mpCopy->setEnabled(selected);
    mpDelete->setEnabled(selected);
    // Only text counts, so a clipboard holding just an image leaves the item disabled.
    mpPaste->setEnabled(!QApplication::clipboard()->text().isEmpty());
}

void TBemerkMemo::contextMenuEvent(QContextMenuEvent* event) { pmBemerkung->exec(event->globalPos()); }

void TBemerkMemo::paintEvent(QPaintEvent* event)
{
    QPlainTextEdit::paintEvent(event);
    if (!m_showParagraphs)
        return;
    // Drawn with the text on every repaint, so typing, pasting and undoing keep the marks.
    QPainter painter(viewport());
    painter.setPen(palette().color(QPalette::Disabled, QPalette::Text));
    const QFontMetrics fm(font());
    const QString mark(QChar(0x00B6));
    for (QTextBlock block = firstVisibleBlock(); block.isValid(); block = block.next()) {
        const QRectF box = blockBoundingGeometry(block).translated(contentOffset());
        // Blocks run from top to bottom, so the first one that starts below the viewport ends the
        // loop, and a long text costs only its visible part.
        if (box.top() > viewport()->height())
            break;
        const QTextLayout* layout = block.layout();
        if (!layout || layout->lineCount() == 0)
            continue;
        // A paragraph wrapped over three lines gets one mark, behind the third. drawText expects
        // the baseline, hence the ascent added to the line's top.
        const QTextLine last = layout->lineAt(layout->lineCount() - 1);
        const QPointF at(box.left() + last.x() + last.naturalTextWidth() + 5, box.top() + last.y() + last.ascent());
        painter.drawText(at, mark);
    }
}
