/*
 * Drives the string grid through clipboard, block deletion, cursor keys, the in-place editor and
 * the drawing callbacks. makeGrid() builds a shown and focused grid whose cells hold "column/row",
 * so a wrong cell shows in its text. The callbacks count changes and record when the editor opens
 * and closes, and the tests compare these with the cells and the cursor. Positions are written as
 * QPoint(column, row), while setCurrentCell() and the model take the row first.
 */
#include "StringgridExt.h"
#include "TestMain.h"

#include <QApplication>
#include <QClipboard>
#include <QTest>

// A 4 x 8 grid with a title row and a title column, as the parameter grid has them.
class TestStringgridExt : public QObject {
    Q_OBJECT

    std::unique_ptr<TStringgridExt> m_grid;
    // Number of OnChange calls since makeGrid() finished.
    int m_changes = 0;
    // One entry for each OnSetEditorAktiv call: true on opening, false on closing.
    QList<bool> m_editorStates;

    void makeGrid(bool editing)
    {
        m_grid = std::make_unique<TStringgridExt>(4, 8, editing);
        m_grid->resize(400, 300);
        m_grid->OnChange = [this](TStringgridExt* g) {
            QCOMPARE(g, m_grid.get());
            ++m_changes;
        };
        m_grid->OnSetEditorAktiv = [this](TStringgridExt*, bool on) { m_editorStates.append(on); };
        for (int r = 0; r < 8; ++r)
            for (int c = 0; c < 4; ++c)
                m_grid->SetCells(c, r, QStringLiteral("%1/%2").arg(c).arg(r));
        m_grid->show();
        QVERIFY(QTest::qWaitForWindowActive(m_grid.get()));
        m_grid->setFocus();
        // Filling the cells and showing the grid may already have reached the callbacks, so both
        // records start empty here.
        m_changes = 0;
        m_editorStates.clear();
    }

    // The visible in-place editor, or nullptr. A hidden editor counts as closed, so the tests do
    // not depend on whether it is kept or deleted.
    TInplaceEditExt* editor() const
    {
        auto* e = m_grid->findChild<TInplaceEditExt*>();
        return e && e->isVisible() ? e : nullptr;
    }

    // In viewport coordinates, so clicks at this point have to go to the viewport.
    QPoint cellCenter(int col, int row) const
    {
        return m_grid->visualRect(m_grid->model()->index(row, col)).center();
    }

private Q_SLOTS:
    void cleanup() { m_grid.reset(); }

    void startsOutsideTheTitles()
    {
        makeGrid(false);
        QCOMPARE(QPoint(m_grid->Col(), m_grid->Row()), QPoint(1, 1));
        // Row 0 and column 0 hold the titles, so Up and Left from the first data cell must not
        // move the cursor.
        QTest::keyClick(m_grid.get(), Qt::Key_Up);
        QTest::keyClick(m_grid.get(), Qt::Key_Left);
        QCOMPARE(QPoint(m_grid->Col(), m_grid->Row()), QPoint(1, 1));
        QVERIFY(!m_grid->accessibleName().isEmpty());
    }

    void copyTwoByTwo()
    {
        makeGrid(false);
        // The blanks around b are there to show that copying trims them.
        m_grid->SetCells(2, 2, QStringLiteral("  b "));
        m_grid->setCurrentCell(1, 1);
        QTest::keyClick(m_grid.get(), Qt::Key_Right, Qt::ShiftModifier);
        QTest::keyClick(m_grid.get(), Qt::Key_Down, Qt::ShiftModifier);
        // Read as left column, top row, width and height: columns 1 to 2, rows 1 to 2.
        QCOMPARE(m_grid->Selection(), QRect(1, 1, 2, 2));
        m_grid->CopyToClipboard();
        // Tabs part the columns and CR LF the rows, with no line break after the last row.
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("1/1\t2/1\r\n1/2\tb"));
    }

    void pasteAtRowFour()
    {
        makeGrid(false);
        // Lines of unequal length with a line break at the end, as spreadsheet programs put them
        // on the clipboard.
        QGuiApplication::clipboard()->setText(QStringLiteral("a\tb\r\nc\r\nd\r\n"));
        m_grid->setCurrentCell(4, 2);
        // Three lines from row 4 on fill rows 4, 5 and 6, and 6 is returned. The final line break
        // makes no fourth line, so row 7 keeps its text.
        QCOMPARE(m_grid->PasteFromClipboard(), 6);
        QCOMPARE(m_grid->Cells(2, 4), QStringLiteral("a"));
        QCOMPARE(m_grid->Cells(3, 4), QStringLiteral("b"));
        QCOMPARE(m_grid->Cells(2, 5), QStringLiteral("c"));
        QCOMPARE(m_grid->Cells(2, 6), QStringLiteral("d"));
        // The second line has no second column, so this cell is left alone and not emptied.
        QCOMPARE(m_grid->Cells(3, 5), QStringLiteral("3/5"));
        QCOMPARE(m_grid->Cells(2, 7), QStringLiteral("2/7"));
        // The whole paste counts as one change, not one for each cell.
        QCOMPARE(m_changes, 1);

        QGuiApplication::clipboard()->clear();
        // An empty clipboard gives -1, changes no cell and calls no handler.
        QCOMPARE(m_grid->PasteFromClipboard(), -1);
        QCOMPARE(m_changes, 1);
        QCOMPARE(m_grid->Cells(2, 4), QStringLiteral("a"));
    }

    void deleteBlock()
    {
        makeGrid(false);
        // Row 2, column 1; the two Shift keys extend the block to columns 1 to 2 and rows 2 to 3.
        m_grid->setCurrentCell(2, 1);
        QTest::keyClick(m_grid.get(), Qt::Key_Right, Qt::ShiftModifier);
        QTest::keyClick(m_grid.get(), Qt::Key_Down, Qt::ShiftModifier);
        m_grid->Delete();
        QCOMPARE(m_grid->Cells(1, 2), QString());
        QCOMPARE(m_grid->Cells(2, 3), QString());
        QCOMPARE(m_grid->Cells(3, 2), QStringLiteral("3/2"));
        // After deleting, the selection shrinks to the cell the block started from.
        QCOMPARE(m_grid->Selection(), QRect(1, 2, 1, 1));
    }

    void enterAndTabMoveRowByRow_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<QPoint>("from");
        QTest::addColumn<QPoint>("to");
        QTest::newRow("Enter: right") << int(Qt::Key_Return) << QPoint(1, 3) << QPoint(2, 3);
        // Column 3 is the last one, so the cursor goes on in column 1 of the next row and skips
        // the title column.
        QTest::newRow("Enter: last column to the next row") << int(Qt::Key_Return) << QPoint(3, 3) << QPoint(1, 4);
        QTest::newRow("Enter: last cell stays") << int(Qt::Key_Return) << QPoint(3, 7) << QPoint(3, 7);
        QTest::newRow("Tab: last column to the next row") << int(Qt::Key_Tab) << QPoint(3, 3) << QPoint(1, 4);
        QTest::newRow("Tab: last cell stays") << int(Qt::Key_Tab) << QPoint(3, 7) << QPoint(3, 7);
    }
    void enterAndTabMoveRowByRow()
    {
        QFETCH(int, key);
        QFETCH(QPoint, from);
        QFETCH(QPoint, to);
        // The keys move the cursor the same way with and without editing; each pass gets a fresh
        // grid.
        for (bool editing : {false, true}) {
            makeGrid(editing);
            QLineEdit next;  // Tab must not leave the grid for it
            next.show();
            // The second window may have taken the activation, and the grid needs it back to
            // receive keys and hold the focus.
            m_grid->activateWindow();
            m_grid->setFocus();
            m_grid->setCurrentCell(from.y(), from.x());
            QTest::keyClick(m_grid.get(), Qt::Key(key));
            QCOMPARE(QPoint(m_grid->Col(), m_grid->Row()), to);
            QVERIFY(m_grid->hasFocus());
            // In a grid with editing, Enter still moves on and does not open the editor.
            QVERIFY(!editor());
        }
    }

    // Typing, F2 and a double click each open the editor in a grid with editing; here they must
    // leave cell, editor state and change count alone.
    void noEditorWithoutEditing()
    {
        makeGrid(false);
        QTest::keyClick(m_grid.get(), Qt::Key_X);
        QTest::keyClick(m_grid.get(), Qt::Key_F2);
        QTest::mouseDClick(m_grid->viewport(), Qt::LeftButton, {}, cellCenter(2, 2));
        QVERIFY(!editor());
        QVERIFY(!m_grid->EditorAktiv());
        QCOMPARE(m_grid->Cells(1, 1), QStringLiteral("1/1"));
        QCOMPARE(m_changes, 0);
    }

    // The three ways the editor opens, then how it closes.
    void editing_data()
    {
        QTest::addColumn<QString>("open");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("closeKey");
        QTest::addColumn<QString>("cell");
        QTest::addColumn<int>("changes");
        QTest::addColumn<QPoint>("cursor");
        // A typed character replaces the text, so "2/2" becomes "x".
        QTest::newRow("character, Enter") << "char" << "" << int(Qt::Key_Return) << "x" << 1 << QPoint(3, 2);
        // F2 keeps the text, and closing without a difference reports no change.
        QTest::newRow("F2 unchanged, Enter") << "F2" << "" << int(Qt::Key_Return) << "2/2" << 0 << QPoint(3, 2);
        // The editor opens with the cursor behind the text, so typing 9 gives "2/29".
        QTest::newRow("F2 appends, Tab") << "F2" << "9" << int(Qt::Key_Tab) << "2/29" << 1 << QPoint(3, 2);
        QTest::newRow("F2 appends, Escape keeps the cell") << "F2" << "9" << int(Qt::Key_Escape) << "2/2" << 0
                                                          << QPoint(2, 2);
        // With the text cursor at the end, Right leaves the cell, stores the text and moves one
        // column on.
        QTest::newRow("double click, Right at the end") << "dbl" << "7" << int(Qt::Key_Right) << "2/27" << 1
                                                        << QPoint(3, 2);
        QTest::newRow("double click, Down") << "dbl" << "7" << int(Qt::Key_Down) << "2/27" << 1 << QPoint(2, 3);
    }
    void editing()
    {
        QFETCH(QString, open);
        QFETCH(QString, typed);
        QFETCH(int, closeKey);
        QFETCH(QString, cell);
        QFETCH(int, changes);
        QFETCH(QPoint, cursor);
        makeGrid(true);
        m_grid->setCurrentCell(2, 2);
        if (open == QLatin1String("char"))
            QTest::keyClick(m_grid.get(), 'x');
        else if (open == QLatin1String("F2"))
            QTest::keyClick(m_grid.get(), Qt::Key_F2);
        else
            QTest::mouseDClick(m_grid->viewport(), Qt::LeftButton, {}, cellCenter(2, 2));
        QVERIFY(editor());
        QVERIFY(m_grid->EditorAktiv());
        if (!typed.isEmpty())
            QTest::keyClicks(editor(), typed);
        // Sent to the editor, which has to store or drop the text and pass the cursor move on to
        // the grid.
        QTest::keyClick(editor(), Qt::Key(closeKey));
        QTRY_VERIFY(!editor());
        QCOMPARE(m_grid->Cells(2, 2), cell);
        QCOMPARE(m_changes, changes);
        QCOMPARE(QPoint(m_grid->Col(), m_grid->Row()), cursor);
        QVERIFY(!m_grid->EditorAktiv());
        // Exactly one opening and one closing. The outer parentheses keep the macro from splitting
        // the list at its comma.
        QCOMPARE(m_editorStates, (QList<bool>{true, false}));
    }

    // The delegate asks the grid's callbacks for each cell it draws.
    void drawingCallbacks()
    {
        makeGrid(false);
        QList<QPoint> drawn;
        m_grid->OnGetBackgroundColor = [](TStringgridExt*, int col, int row, QColor& c) {
            if (col == 2 && row == 3)
                c = QColor(255, 0, 0);
        };
        m_grid->OnGetDrawValues = [](TStringgridExt*, int col, int, QFont& f, Qt::Alignment& a) {
            if (col == 3) {
                f.setBold(true);
                a = Qt::AlignRight;
            }
        };
        m_grid->OnDrawCellNew = [&](TStringgridExt* g, int col, int row, const QRect& r, QStyle::State, QPainter*) {
            QCOMPARE(g, m_grid.get());
            // The callback gets the cell's rectangle drawn in by 2 px on each side.
            QCOMPARE(r, m_grid->visualRect(m_grid->model()->index(row, col)).adjusted(2, 2, -2, -2));
            drawn.append(QPoint(col, row));
        };
        // Grabbing paints the viewport right away, so the drawn list is filled when the call
        // returns.
        const QImage img = m_grid->viewport()->grab().toImage();
        const QRect red = m_grid->visualRect(m_grid->model()->index(3, 2));
        // One pixel in from the corner lies outside that inner rectangle, so the background is
        // seen there and not the text.
        QCOMPARE(img.pixelColor(red.topLeft() + QPoint(1, 1)), QColor(255, 0, 0));
        // The cell below the red one was not touched by the callback and has to stay white.
        const QRect plain = m_grid->visualRect(m_grid->model()->index(4, 2));
        QCOMPARE(img.pixelColor(plain.topLeft() + QPoint(1, 1)), QColor(Qt::white));
        // Title cells go through the callback as well, as (0, 0) shows.
        QVERIFY(drawn.contains(QPoint(2, 3)) && drawn.contains(QPoint(0, 0)));
    }

    void pasteIntoTheEditorIgnored()
    {
        makeGrid(true);
        m_grid->setCurrentCell(2, 2);
        QGuiApplication::clipboard()->setText(QStringLiteral("pasted"));
        QTest::keyClick(m_grid.get(), Qt::Key_F2);
        QVERIFY(editor());
        // Both usual paste shortcuts are tried; the editor must keep "2/2" although the clipboard
        // holds text.
        QTest::keyClick(editor(), Qt::Key_V, Qt::ControlModifier);
        QTest::keyClick(editor(), Qt::Key_Insert, Qt::ShiftModifier);
        QCOMPARE(editor()->text(), QStringLiteral("2/2"));
        QVERIFY(!editor()->accessibleName().isEmpty());
    }
};

VARODAN_TEST_MAIN(TestStringgridExt)
#include "tst_StringgridExt.moc"
