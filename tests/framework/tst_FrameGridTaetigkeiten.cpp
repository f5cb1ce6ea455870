/*
 * Drives the activities grid with simulated keys and clicks and checks both what the user sees and
 * what ends up in the items behind it. Every test starts from a new, shown frame with two groups
 * of two activities each, so edits, checks and moves do not reach the next test. The helpers find
 * an item by its text, turn it into a model index and then into a point to click. The remark
 * column does not edit in place: it calls the RemarkEditor hook, which the set-up replaces by a
 * recording one, or opens the memo dialog when no hook is set.
 */
#include "DialogMemoParam.h"
#include "ExtIniFile.h"
#include "FrameGridTaetigkeiten.h"
#include "MyVirtualStringTree.h"
#include "PopFormButton.h"
#include "PopUpForm.h"
#include "ProgramInfo.h"
#include "TestMain.h"
#include "TestSupport.h"
#include "TreeGridRules.h"
#include "VstGridModel.h"
#include "WidgetDriver.h"

#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QTemporaryDir>
#include <QTest>

// The grid frame through the activities grid, under real keys and clicks.
class TestFrameGridTaetigkeiten final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { SetSettingsDir(UseTemporaryConfigDir()); }  // the memo editor keeps its place
    void init();
    void cleanup();

    void typedCharacterStartsTheEditor();
    void burstKeepsEveryKey();
    void controlKeysOpenNoEditor_data();
    void controlKeysOpenNoEditor();
    void enterWalksTheCellsAndAddsARow();
    void clicksOutsideFocusableCellsKeepTheFocus();
    void checkClicks();
    void groupFollowsItsActivities();
    void remarkEditorOpensOnlyFromColumn3();
    void typedKeyOpensTheMemoEditor_data();
    void typedKeyOpensTheMemoEditor();
    void moveKeepsTheRowSelectedAndRenumbers();
    void columnWidthsRoundTrip();
    void accessibleNames();

private:
    // Searches the whole tree below the root by text, so groups such as "G2" are found as well as
    // activities, and the result is null when nothing matches. After an edit the old text finds
    // nothing, so tests that rename an item take its pointer first.
    TTaetigItem* item(const QString& bezeich) const
    {
        return static_cast<TTaetigItem*>(TreeGridFindByIndex(*m_frame->Root(), bezeich));
    }
    QModelIndex indexOf(const QString& bezeich, int column) const
    {
        return m_frame->Model()->IndexOfItem(item(bezeich), column);
    }
    // The point is in viewport coordinates, so clicks have to be sent to vst->viewport() and not
    // to the tree itself.
    QPoint cellCenter(const QString& bezeich, int column) const
    {
        return m_frame->vst->visualRect(indexOf(bezeich, column)).center();
    }
    void focus(const QString& bezeich, int column) { m_frame->vst->setCurrentIndex(indexOf(bezeich, column)); }
    void load(const QStringList& lines);
    QString checkedRows() const;

    std::unique_ptr<TFrameGridTaetigkeiten> m_frame;
    QStringList m_remarks;  // what the remark editor was opened with
};

void TestFrameGridTaetigkeiten::init()
{
    m_frame = std::make_unique<TFrameGridTaetigkeiten>();
    m_frame->resize(600, 400);
    m_remarks.clear();
    // Stands in for the real editor: it notes the text it was opened with, adds "!" and reports
    // acceptance. A remark ending in "!" therefore shows that the edited text was taken over.
    m_frame->RemarkEditor = [this](QString& text) {
        m_remarks << text;
        text += QLatin1Char('!');
        return true;
    };
    // An activity has its group's number in front, so 01.01 lands below 01. The empty first entry
    // produces no row: a list with nothing else leaves the tree empty.
    load({QString(), QStringLiteral("01|G1"), QStringLiteral("01.01|a"), QStringLiteral("01.02|b"),
          QStringLiteral("02|G2"), QStringLiteral("02.01|c"), QStringLiteral("02.02|d")});
    m_frame->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_frame.get()));
    m_frame->vst->setFocus();
}

void TestFrameGridTaetigkeiten::cleanup() { m_frame.reset(); }

// Reads the lines into the item tree first and then has the grid show it. Both calls are needed
// whenever a test changes the content.
void TestFrameGridTaetigkeiten::load(const QStringList& lines)
{
    m_frame->LoadFromStringList(lines);
    m_frame->FillGrid();
}

// Walks the rows from the top as they are displayed and returns the positions of the checked ones,
// counted from 0. Group rows count too, so a position equals the number in a name only in a flat
// list.
QString TestFrameGridTaetigkeiten::checkedRows() const
{
    QStringList rows;
    int row = 0;
    for (QModelIndex i = m_frame->Model()->index(0, 0); i.isValid(); i = m_frame->vst->indexBelow(i), ++row)
        if (m_frame->Model()->IsChecked(i))
            rows << QString::number(row);
    return rows.join(QLatin1Char(','));
}

void TestFrameGridTaetigkeiten::typedCharacterStartsTheEditor()
{
    focus(QStringLiteral("a"), 2);
    QTest::keyClick(m_frame->vst, Qt::Key_X);
    QVERIFY(m_frame->vst->IsEditing());
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    QVERIFY(editor);
    // The typed character replaces the old "a" instead of being added to it, and the cursor stands
    // behind it, ready for the next one.
    QCOMPARE(editor->text(), QStringLiteral("x"));
    QCOMPARE(editor->cursorPosition(), 1);
    // The pending key has to be used up as soon as the editor has taken it over.
    QVERIFY(m_frame->EditKey().isEmpty());
    TTaetigItem* edited = item(QStringLiteral("a"));
    QTest::keyClick(editor, Qt::Key_Return);
    // The new text may reach the item only through the event loop, hence the waiting comparison.
    // The pointer was taken earlier because the name "a" is gone by now.
    QTRY_COMPARE(edited->Bezeich(), QStringLiteral("x"));
    // The abbreviation column is not edited in place.
    focus(QStringLiteral("b"), 1);
    QTest::keyClick(m_frame->vst, Qt::Key_Y);
    QVERIFY(!m_frame->vst->IsEditing());
}

// Keys typed in one burst, with no event processing between them, as a fast typist or a
// screen reader's typing sends them: the key that opened the editor stays.
void TestFrameGridTaetigkeiten::burstKeepsEveryKey()
{
    focus(QStringLiteral("a"), 2);
    TTaetigItem* edited = item(QStringLiteral("a"));
    QTest::keyClick(m_frame->vst, Qt::Key_X);
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    QVERIFY(editor);
    QTest::keyClicks(editor, QStringLiteral("yz"));
    // If the first key were still selected when the next one arrived, "y" would replace it and the
    // text would be "yz".
    QCOMPARE(editor->text(), QStringLiteral("xyz"));
    QTest::keyClick(editor, Qt::Key_Return);
    QTRY_COMPARE(edited->Bezeich(), QStringLiteral("xyz"));
}

void TestFrameGridTaetigkeiten::controlKeysOpenNoEditor_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    // Qt can deliver text with such keys too, a tab character for Tab for example, so the mere
    // presence of text must not open the editor.
    QTest::newRow("Backspace") << int(Qt::Key_Backspace) << int(Qt::NoModifier);
    QTest::newRow("Tab") << int(Qt::Key_Tab) << int(Qt::NoModifier);
    QTest::newRow("Escape") << int(Qt::Key_Escape) << int(Qt::NoModifier);
    QTest::newRow("Ctrl-C") << int(Qt::Key_C) << int(Qt::ControlModifier);
    QTest::newRow("Ctrl-V") << int(Qt::Key_V) << int(Qt::ControlModifier);
}

void TestFrameGridTaetigkeiten::controlKeysOpenNoEditor()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    focus(QStringLiteral("a"), 2);
    QTest::keyClick(m_frame->vst, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QVERIFY(!m_frame->vst->IsEditing());
    // The cell keeps its value as well: Backspace does not empty it, and Ctrl-V does not paste
    // over it.
    QCOMPARE(item(QStringLiteral("a"))->Bezeich(), QStringLiteral("a"));
}

void TestFrameGridTaetigkeiten::enterWalksTheCellsAndAddsARow()
{
    focus(QStringLiteral("b"), 2);
    QTest::keyClick(m_frame->vst, Qt::Key_Return);
    // Enter moves one column on, from 2 to 3, and leaves the row only from the last column.
    QCOMPARE(m_frame->vst->currentIndex(), indexOf(QStringLiteral("b"), 3));
    QVERIFY(m_remarks.isEmpty());  // reaching the remark column opens no editor
    // Last column: the next row's column 1 (a group row counts, header editing is on here).
    QTest::keyClick(m_frame->vst, Qt::Key_Return);
    QCOMPARE(m_frame->vst->currentIndex(), indexOf(QStringLiteral("G2"), 1));

    // The last cell of the last row: a new activity in the last group, focused in column 1.
    focus(QStringLiteral("d"), 3);
    QTest::keyClick(m_frame->vst, Qt::Key_Return);
    const THierarchieItem* g2 = item(QStringLiteral("G2"));
    QCOMPARE(g2->ChildCount(), 3);
    const auto* added = static_cast<const TTaetigItem*>(g2->GetLastChild());
    // The new activity gets the next free number of its group: after 02.01 and 02.02 comes 02.03.
    // Its Id stays at -1.
    QCOMPARE(added->Kuerzel(), QStringLiteral("02.03"));
    QCOMPARE(added->Id, -1);
    QCOMPARE(m_frame->vst->currentIndex(), m_frame->Model()->IndexOfItem(added, 1));

    // Nothing to add to: focus stays.
    m_frame->LoadFromStringList({QString()});
    m_frame->FillGrid();
    // Without any group or activity there is no place for a new record, so AddItem() returns false
    // and the tree stays empty.
    QVERIFY(!m_frame->AddItem());
    QCOMPARE(m_frame->Root()->ChildCount(), 0);
}

void TestFrameGridTaetigkeiten::clicksOutsideFocusableCellsKeepTheFocus()
{
    // With header editing off, group rows may not take the focus, neither by mouse nor by
    // keyboard.
    m_frame->AllowHeaderEditing = false;
    focus(QStringLiteral("a"), 2);
    const QModelIndex start = m_frame->vst->currentIndex();
    // Column 0 cannot take the focus even in an activity's row. The next click hits column 2,
    // which could, but in a group row.
    QTest::mouseClick(m_frame->vst->viewport(), Qt::LeftButton, {}, cellCenter(QStringLiteral("b"), 0));
    QCOMPARE(m_frame->vst->currentIndex(), start);
    QTest::mouseClick(m_frame->vst->viewport(), Qt::LeftButton, {}, cellCenter(QStringLiteral("G2"), 2));
    QCOMPARE(m_frame->vst->currentIndex(), start);
    // Arrow keys skip the group row too.
    focus(QStringLiteral("b"), 2);
    QTest::keyClick(m_frame->vst, Qt::Key_Down);
    // G2 lies between b and c. Down passes over it and keeps the column.
    QCOMPARE(m_frame->vst->currentIndex(), indexOf(QStringLiteral("c"), 2));
    // The counter-check: a click on an ordinary cell does move the focus, so the clicks above were
    // refused and not lost.
    QTest::mouseClick(m_frame->vst->viewport(), Qt::LeftButton, {}, cellCenter(QStringLiteral("d"), 2));
    QCOMPARE(m_frame->vst->currentIndex(), indexOf(QStringLiteral("d"), 2));
}

void TestFrameGridTaetigkeiten::checkClicks()
{
    // A flat list without groups makes name and row agree: t5 is row 5.
    QStringList lines{QString()};
    for (int i = 0; i < 10; ++i)
        lines << QStringLiteral("t%1").arg(i);
    load(lines);
    m_frame->SetMultiSelect(true);
    const auto click = [this](int row, Qt::KeyboardModifiers mods) {
        QTest::mouseClick(m_frame->vst->viewport(), Qt::LeftButton, mods, cellCenter(QStringLiteral("t%1").arg(row), 2));
    };
    click(2, {});
    QCOMPARE(checkedRows(), QStringLiteral("2"));
    // Shift checks the range from the last plain click to this one, rows 2 to 5. Ctrl then adds
    // row 7 without touching the others.
    click(5, Qt::ShiftModifier);
    QCOMPARE(checkedRows(), QStringLiteral("2,3,4,5"));
    click(7, Qt::ControlModifier);
    QCOMPARE(checkedRows(), QStringLiteral("2,3,4,5,7"));
    QCOMPARE(m_frame->GetCheckCount(), 5);
    // A click below the last row changes nothing.
    QTest::mouseClick(m_frame->vst->viewport(), Qt::LeftButton, {}, QPoint(50, m_frame->vst->viewport()->height() - 3));
    QCOMPARE(checkedRows(), QStringLiteral("2,3,4,5,7"));
    // A plain click drops all earlier checks and leaves only its own row.
    click(1, {});
    QCOMPARE(checkedRows(), QStringLiteral("1"));
}

void TestFrameGridTaetigkeiten::groupFollowsItsActivities()
{
    m_frame->SetMultiSelect(true);
    QStringList reported;
    // Each report becomes one string of number and state: "01.01 1" is an activity switched on,
    // "01 0" a group switched off.
    m_frame->OnChecked = [&](const QString& k, bool on) { reported << QStringLiteral("%1 %2").arg(k).arg(int(on)); };
    const QModelIndex g1 = indexOf(QStringLiteral("G1"), 0);
    const QModelIndex g2 = indexOf(QStringLiteral("G2"), 0);
    QTest::mouseClick(m_frame->vst->viewport(), Qt::LeftButton, {}, cellCenter(QStringLiteral("a"), 2));
    QVERIFY(m_frame->Model()->IsChecked(g1));
    QTest::mouseClick(m_frame->vst->viewport(), Qt::LeftButton, Qt::ControlModifier, cellCenter(QStringLiteral("b"), 2));
    QVERIFY(m_frame->Model()->IsChecked(g1));
    // A plain click elsewhere: group 1 loses its last activity, group 2 gains its first.
    QTest::mouseClick(m_frame->vst->viewport(), Qt::LeftButton, {}, cellCenter(QStringLiteral("c"), 2));
    QVERIFY(!m_frame->Model()->IsChecked(g1));
    QVERIFY(m_frame->Model()->IsChecked(g2));
    QVERIFY(reported.contains(QStringLiteral("01.01 1")));
    QVERIFY(reported.contains(QStringLiteral("01 0")));
    // The clicked activity is reported last, after the changes that the click caused in other
    // rows, such as group 1 being switched off.
    QCOMPARE(reported.last(), QStringLiteral("02.01 1"));
}

void TestFrameGridTaetigkeiten::remarkEditorOpensOnlyFromColumn3()
{
    TTaetigItem* a = item(QStringLiteral("a"));
    a->Bemerkung = QStringLiteral("alt");
    focus(QStringLiteral("a"), 3);
    QVERIFY(driver::Child<TPopFormButton>(m_frame, "PopFormButton")->isVisible());
    // The button works on this item, so it has to follow the focus. It becomes null as soon as the
    // focus leaves column 3.
    QCOMPARE(m_frame->PopUpNode(), a);
    QTest::keyClick(m_frame->vst, Qt::Key_Escape);
    QTest::keyClick(m_frame->vst, Qt::Key_C, Qt::ControlModifier);
    QVERIFY(m_remarks.isEmpty());
    QTest::keyClick(m_frame->vst, Qt::Key_Q);
    QCOMPARE(m_remarks, QStringList{QStringLiteral("q")});  // the old remark is replaced
    // The editor was opened with "q", added its "!" and accepted, and the result went straight
    // into the item.
    QCOMPARE(a->Bemerkung, QStringLiteral("q!"));
    // A key left standing here would open the editor with "q" again on the next click, instead of
    // with the saved remark.
    QVERIFY(m_frame->PopupKey.isNull());
    QVERIFY(!m_frame->vst->IsEditing());
    // The cell's button opens it with the remark.
    QTest::mouseClick(driver::Child<TPopFormButton>(m_frame, "PopFormButton"), Qt::LeftButton);
    QCOMPARE(m_remarks.last(), QStringLiteral("q!"));
    QCOMPARE(a->Bemerkung, QStringLiteral("q!!"));
    // Other columns hide the button.
    focus(QStringLiteral("a"), 2);
    QVERIFY(!driver::Child<TPopFormButton>(m_frame, "PopFormButton")->isVisible());
    QVERIFY(!m_frame->PopUpNode());
}

void TestFrameGridTaetigkeiten::typedKeyOpensTheMemoEditor_data()
{
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QString>("remark");
    QTest::newRow("OK takes the text") << true << QStringLiteral("xy");
    QTest::newRow("Abbrechen keeps the old remark") << false << QStringLiteral("alt");
}

// Without an editor of the owner, the memo editor opens, titled "Bemerkungen", without help.
void TestFrameGridTaetigkeiten::typedKeyOpensTheMemoEditor()
{
    QFETCH(bool, ok);
    QFETCH(QString, remark);
    // Clearing the hook makes the frame fall back to its own memo dialog.
    m_frame->RemarkEditor = nullptr;
    TTaetigItem* a = item(QStringLiteral("a"));
    a->Bemerkung = QStringLiteral("alt");
    focus(QStringLiteral("a"), 3);
    QString seen;
    QString title;
    // Starts as true so that the check below fails if the dialog never appeared. The empty strings
    // serve the same end.
    bool helpShown = true;
    // The key click further down does not return while the modal dialog is open. The timer is
    // therefore set beforehand and fires inside the dialog's own event loop, where it reads the
    // dialog, types and closes it.
    QTimer::singleShot(0, this, [&] {
        auto* dlg = qobject_cast<TDialogMemoParam*>(QApplication::activeModalWidget());
        if (!dlg)
            return;
        seen = dlg->Text();
        title = dlg->windowTitle();
        helpShown = driver::Child<QPushButton>(dlg, "HelpBtn")->isVisible();
        QVERIFY(!driver::Child<QPushButton>(dlg, "OKBtn")->accessibleName().isEmpty() && !driver::Child<QPlainTextEdit>(dlg, "Memo")->accessibleName().isEmpty());
        // The caret stands behind the first key, so this "y" turns "x" into "xy".
        QTest::keyClick(driver::Child<QPlainTextEdit>(dlg, "Memo"), Qt::Key_Y);
        QTest::mouseClick(ok ? driver::Child<QPushButton>(dlg, "OKBtn") : driver::Child<QPushButton>(dlg, "CancelBtn"), Qt::LeftButton);
    });
    QTest::keyClick(m_frame->vst, Qt::Key_X);
    QCOMPARE(seen, QStringLiteral("x"));
    QCOMPARE(title, QStringLiteral("Bemerkungen"));
    QVERIFY(!helpShown);
    QCOMPARE(a->Bemerkung, remark);
}

void TestFrameGridTaetigkeiten::moveKeepsTheRowSelectedAndRenumbers()
{
    focus(QStringLiteral("c"), 2);
    m_frame->MoveUpDown(true);
    TTaetigItem* c = item(QStringLiteral("c"));
    QCOMPARE(m_frame->SelectedRecord(), c);
    // c was the first activity of group 2. Moving it up puts it at the end of group 1, behind
    // 01.01 and 01.02, so it becomes 01.03.
    QCOMPARE(c->Kuerzel(), QStringLiteral("01.03"));
    QVERIFY(m_frame->DeleteRecord());
    // Searched by name, because the pointer c must not be used once the record is deleted.
    QVERIFY(!item(QStringLiteral("c")));
    // d was 02.02. With c gone from the group it moves up to 02.01.
    QCOMPARE(item(QStringLiteral("d"))->Kuerzel(), QStringLiteral("02.01"));
}

void TestFrameGridTaetigkeiten::columnWidthsRoundTrip()
{
    QTemporaryDir dir;
    TExtIniFile ini(QString(), dir.filePath(QStringLiteral("grid.ini")), TExtIniTyp::teInifile);
    QHeaderView* header = m_frame->vst->header();
    const int designed = header->sectionSize(2);
    m_frame->LoadColumns(QStringLiteral("FrmTaetig"), ini);
    // Nothing is stored yet, so loading has to leave the designed width alone instead of setting
    // 0.
    QCOMPARE(header->sectionSize(2), designed);
    header->resizeSection(2, 150);
    m_frame->SaveColumns(QStringLiteral("FrmTaetig"), ini);
    QCOMPARE(ini.ReadInteger(QStringLiteral("FrmTaetig"), QStringLiteral("Col2"), 0), 150);
    // A third width, neither designed nor saved, so that the 150 below can only come from the
    // file.
    header->resizeSection(2, 90);
    m_frame->LoadColumns(QStringLiteral("FrmTaetig"), ini);
    QCOMPARE(header->sectionSize(2), 150);
}

void TestFrameGridTaetigkeiten::accessibleNames()
{
    // The search covers all levels below the frame, so a button added anywhere in it must get an
    // accessible name too. The message gives the object name of the widget that has none.
    for (QWidget* w : m_frame->findChildren<QWidget*>()) {
        if (qobject_cast<TMyVirtualStringTree*>(w) || qobject_cast<QAbstractButton*>(w))
            QVERIFY2(!w->accessibleName().isEmpty(), qPrintable(w->objectName()));
    }
}

VARODAN_TEST_MAIN(TestFrameGridTaetigkeiten)
#include "tst_FrameGridTaetigkeiten.moc"
