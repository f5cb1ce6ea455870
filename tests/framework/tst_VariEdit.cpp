/*
 * Checks the brace rules for {variables} in a text and the editor that highlights one of them.
 * FindVariAt and VariInsertText run over tables of plain strings, while the widget tests click and
 * type in a TVariEdit and compare its signals, highlight and document. FindVariAt gives the
 * 0-based indexes of the two braces, but AktP1 and AktP2 count from 1: {Jahr} in Nr-{Jahr}-{lfd}
 * is 3 and 8 in the first form, 4 and 9 in the second.
 */
#include "TestMain.h"
#include "VariEdit.h"
#include "VariRules.h"

#include <QSignalSpy>
#include <QTest>
#include <QTextBlock>

class TestVariEdit : public QObject {
    Q_OBJECT

    // Clicks between the characters at pos - 1 and pos.
    static void clickAt(TVariEdit& edit, int pos)
    {
        QTextCursor c(edit.document());
        c.setPosition(pos);
        // cursorRect() is in viewport coordinates, so the click has to go to the viewport and not
        // to the editor itself.
        QTest::mouseClick(edit.viewport(), Qt::LeftButton, {}, edit.cursorRect(c).center());
        // A mismatch is recorded as a failure but returns from this helper, so the calling test
        // runs on.
        QCOMPARE(edit.textCursor().position(), pos);
    }

private Q_SLOTS:
    void findVariAt_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("caret");
        QTest::addColumn<int>("open");
        QTest::addColumn<int>("close");
        const QString schema = QStringLiteral("Nr-{Jahr}-{lfd}");
        QTest::newRow("start of text") << schema << 0 << -1 << -1;
        QTest::newRow("before the brace") << schema << 3 << -1 << -1;
        // A caret belongs to a variable from just after the opening brace (4) to just behind the
        // closing one (9); 3 and 10 are already outside.
        QTest::newRow("after the brace") << schema << 4 << 3 << 8;
        QTest::newRow("inside") << schema << 6 << 3 << 8;
        QTest::newRow("before the closing brace") << schema << 8 << 3 << 8;
        QTest::newRow("just behind the closing brace") << schema << 9 << 3 << 8;
        QTest::newRow("between two variables") << schema << 10 << -1 << -1;
        QTest::newRow("second variable") << schema << 12 << 10 << 14;
        QTest::newRow("end of text") << schema << 15 << 10 << 14;
        // The text has 15 characters, so 15 is the last caret position and 16 must give no span.
        QTest::newRow("past the end") << schema << 16 << -1 << -1;
        QTest::newRow("nested: outer start") << "{a{b}" << 1 << 0 << 4;
        // Caret 2 stands before the inner brace, so the nearest opening brace on its left is at 0,
        // and the span runs over the inner one to the first closing brace at 4.
        QTest::newRow("nested: between") << "{a{b}" << 2 << 0 << 4;
        QTest::newRow("nested: inner") << "{a{b}" << 3 << 2 << 4;
        QTest::newRow("nested: end") << "{a{b}" << 5 << 2 << 4;
        // Both braces are there but in the wrong order, so no caret position finds a pair.
        QTest::newRow("reversed: after a") << "a}b{" << 1 << -1 << -1;
        QTest::newRow("reversed: after }") << "a}b{" << 2 << -1 << -1;
        QTest::newRow("reversed: after b") << "a}b{" << 3 << -1 << -1;
        QTest::newRow("reversed: end") << "a}b{" << 4 << -1 << -1;
        QTest::newRow("empty variable") << "x{}" << 2 << 1 << 2;
        QTest::newRow("empty text") << "" << 0 << -1 << -1;
    }
    void findVariAt()
    {
        QFETCH(QString, text);
        QFETCH(int, caret);
        QFETCH(int, open);
        QFETCH(int, close);
        const TVariSpan span = FindVariAt(text, caret);
        // An open of -1 in the table means that no variable is expected; the bounds are then not
        // compared.
        QCOMPARE(span.IsValid(), open >= 0);
        if (span.IsValid())
            QCOMPARE(span, (TVariSpan{open, close}));
    }

    void insertText_data()
    {
        QTest::addColumn<QString>("vari");
        QTest::addColumn<QString>("inserted");
        QTest::newRow("plain name") << "Jahr" << "{Jahr}";
        QTest::newRow("with braces") << "{Jahr}" << "{Jahr}";
        // A text that starts with a closing brace is also taken as it is, with no braces put
        // around it.
        QTest::newRow("closing brace first") << "}x" << "}x";
    }
    void insertText()
    {
        QFETCH(QString, vari);
        QFETCH(QString, inserted);
        QCOMPARE(VariInsertText(vari), inserted);
    }

    void clickAndKeysHighlight()
    {
        TVariEdit edit;
        edit.setPlainText(QStringLiteral("Nr-{Jahr}-{lfd}"));
        edit.resize(300, 80);
        edit.show();
        // The clicks need a window that is shown and laid out.
        QVERIFY(QTest::qWaitForWindowExposed(&edit));
        QSignalSpy selected(&edit, &TVariEdit::OnSelectVari);
        QSignalSpy deselected(&edit, &TVariEdit::OnDeselectVari);

        clickAt(edit, 6);
        QCOMPARE(selected.count(), 1);
        QCOMPARE(selected.last().at(0).toString(), QStringLiteral("Jahr"));
        QCOMPARE(edit.AktP1(), 4);
        QCOMPARE(edit.AktP2(), 9);
        QCOMPARE(edit.HighlightedText(), QStringLiteral("{Jahr}"));
        // The highlight is an extra selection, which is painted over the text and leaves the
        // document and the caret's own selection alone.
        const QList<QTextEdit::ExtraSelection> sels = edit.extraSelections();
        QCOMPARE(sels.size(), 1);
        QCOMPARE(sels.first().format.background().color(), QColor(226, 208, 165));
        // the highlight is no edit: text, selection and undo history stay as they were
        QCOMPARE(edit.toPlainText(), QStringLiteral("Nr-{Jahr}-{lfd}"));
        QVERIFY(!edit.textCursor().hasSelection());
        QVERIFY(!edit.document()->isUndoAvailable());

        clickAt(edit, 2);  // leaving the variable
        QCOMPARE(deselected.count(), 1);
        QCOMPARE(edit.AktP1(), 0);
        QVERIFY(edit.extraSelections().isEmpty());

        // End puts the caret at 15, just behind the last brace, which still counts as inside
        // {lfd}.
        QTest::keyClick(&edit, Qt::Key_End);
        QCOMPARE(selected.count(), 2);
        QCOMPARE(selected.last().at(0).toString(), QStringLiteral("lfd"));
        QTest::keyClick(&edit, Qt::Key_Home);
        QCOMPARE(deselected.count(), 2);

        // with a selection the caret check waits
        QTest::keyClick(&edit, Qt::Key_Right, Qt::ShiftModifier);
        // Two selects and two deselects came before, so a sum of 4 means that Shift+Right sent
        // neither signal.
        QCOMPARE(selected.count() + deselected.count(), 4);
    }

    void insertVariReplacesHighlight()
    {
        TVariEdit edit;
        edit.setPlainText(QStringLiteral("Nr-{Jahr}-{lfd}"));
        edit.resize(300, 80);
        edit.show();
        QVERIFY(QTest::qWaitForWindowExposed(&edit));
        clickAt(edit, 6);

        edit.InsertVari(QStringLiteral("Monat"));
        QCOMPARE(edit.toPlainText(), QStringLiteral("Nr-{Monat}-{lfd}"));
        QCOMPARE(edit.HighlightedText(), QStringLiteral("{Monat}"));
        QCOMPARE(edit.AktP1(), 4);
        // {Monat} has 7 characters and starts at index 3, so its closing brace is at index 9,
        // which is 10 counted from 1. The caret stays at 6.
        QCOMPARE(edit.AktP2(), 10);
        QCOMPARE(edit.textCursor().position(), 6);
        QVERIFY(edit.hasFocus());

        // the edit is one step of the undo history
        edit.undo();
        QCOMPARE(edit.toPlainText(), QStringLiteral("Nr-{Jahr}-{lfd}"));

        // without a highlight the variable goes in at the caret and is highlighted
        edit.DeselectVari();
        // Position 3 is directly before the brace of {Jahr} and so outside it; the click
        // highlights nothing and InsertVari has nothing to replace.
        clickAt(edit, 3);
        edit.InsertVari(QStringLiteral("{Tag}"));
        QCOMPARE(edit.toPlainText(), QStringLiteral("Nr-{Tag}{Jahr}-{lfd}"));
        QCOMPARE(edit.HighlightedText(), QStringLiteral("{Tag}"));
    }

    void selectVariHighlightsFirstOccurrence()
    {
        TVariEdit edit;
        edit.setPlainText(QStringLiteral("{lfd}-{Jahr}-{lfd}"));
        // The name occurs twice; the braces at 0 and 4 of the first occurrence are expected, not
        // those at 14 and 18.
        edit.SelectVari(QStringLiteral("{lfd}"));
        QCOMPARE(edit.AktP1(), 1);
        QCOMPARE(edit.AktP2(), 5);
        edit.SelectVari(QStringLiteral("{Monat}"));  // not in the text: the highlight stays
        QCOMPARE(edit.AktP1(), 1);
        // typing in front moves the highlighted braces with the text
        QTextCursor c(edit.document());
        // The new cursor stands at position 0 and edits the document past the editor's own caret;
        // two characters in front move AktP1 from 1 to 3.
        c.insertText(QStringLiteral("ab"));
        QCOMPARE(edit.AktP1(), 3);
        QCOMPARE(edit.HighlightedText(), QStringLiteral("{lfd}"));
        QVERIFY(!edit.accessibleName().isEmpty());
    }
};

VARODAN_TEST_MAIN(TestVariEdit)
#include "tst_VariEdit.moc"
