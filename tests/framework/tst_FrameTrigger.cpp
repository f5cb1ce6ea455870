/*
 * Drives a trigger rule grid with real mouse and key events and checks each result in three
 * places: the grid cells, the TTriggerList behind the grid and the database. The helpers locate
 * cells through the grid's model and work the cell editors, drop-downs and the table picker. Each
 * test function gets a fresh list and frame over newly created Zeiten and Logging tables, so a
 * test may drop or fill tables freely. Message dialogs go to a recorder that stores their text and
 * returns a preset answer, so that answer must be set before the click that asks. The frame works
 * on the list by raw pointer, so the list has to outlive it.
 */
#include "DatabaseErrorBox.h"
#include "DmTables.h"
#include "EDBUtils.h"
#include "FixedPopUpForms.h"
#include "FrameTrigger.h"
#include "MessageBoxRecorder.h"
#include "MessageDlg.h"
#include "NextModal.h"
#include "PopFormButton.h"
#include "ProgramInfo.h"
#include "SchemaTables.h"
#include "SqlDialect.h"
#include "SqlExec.h"
#include "StringgridExt.h"
#include "TableList.h"
#include "TestDatabase.h"
#include "TestMain.h"
#include "TriggerWork.h"
#include "WidgetDriver.h"
#include "TestSupport.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QSqlQuery>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

#include <memory>

// The rule grid on both engines under real keys and clicks: a rule built in the grid is saved
// and logs, switched off logs nothing, removed is dropped; faults and refusals keep the grid.
namespace {

// The result is in viewport coordinates, so the click has to go to grid->viewport() and not to the
// grid. The helpers take row before column, while Cells takes column before row: the table cell of
// the first rule is (1, 2) here and Cells(2, 1) there.
QPoint triggerCellCenter(TStringgridExt* grid, int row, int col)
{
    return grid->visualRect(grid->model()->index(row, col)).center();
}

void triggerClickCell(TStringgridExt* grid, int row, int col)
{
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, triggerCellCenter(grid, row, col));
}

// Types into a cell: the first character opens the editor, Enter closes it.
void triggerTypeCell(TStringgridExt* grid, int row, int col, const QString& text)
{
    triggerClickCell(grid, row, col);
    // The cell has to be current before this key, hence the click above. The text must not be
    // empty, because at(0) needs a first character.
    QTest::keyClick(grid, text.at(0).toLatin1());
    const QList<QLineEdit*> editors = grid->viewport()->findChildren<QLineEdit*>();
    QVERIFY(!editors.isEmpty());
    // The last match is taken because a view deletes closed editors with a delay, so an older one
    // may still be a child of the viewport.
    QLineEdit* editor = editors.last();
    // The first character is already in the editor: for "Menge" the M opened it and "enge" is
    // typed here.
    QTest::keyClicks(editor, text.mid(1));
    QTest::keyClick(editor, Qt::Key_Return);
}

// Opens the drop-down of a cell with F2 and clicks its entry.
void triggerChooseInCell(TStringgridExt* grid, int row, int col, const QString& entry)
{
    triggerClickCell(grid, row, col);
    QTest::keyClick(grid, Qt::Key_F2);
    auto* combo = grid->viewport()->findChild<QComboBox*>();
    QVERIFY(combo);
    QVERIFY(!combo->accessibleName().isEmpty());
    QTest::keyClick(combo, Qt::Key_F4);
    QAbstractItemView* view = combo->view();
    // The popup has to be on screen before its rows have usable positions for the click below.
    QTRY_VERIFY(view->isVisible());
    const int i = combo->findText(entry);
    QVERIFY2(i >= 0, qPrintable(entry));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(view->model()->index(i, 0)).center());
    // Waits until the closed combo is really gone; otherwise the next call could find this one
    // instead of its own.
    QTRY_VERIFY(!grid->viewport()->findChild<QComboBox*>());
}

// Opens the table picker of the current row's table cell and clicks the table.
void triggerPickTable(TFrameTrigger* frame, int row, const QString& displayName)
{
    auto* grid = frame->findChild<TStringgridExt*>(QStringLiteral("xgTriggers"));
    auto* button = frame->findChild<TPopFormButton*>(QStringLiteral("pfbWahlTab"));
    QVERIFY(grid && button);
    // The picker button shows only while a cell of column 2 is current, so this click has to come
    // first.
    triggerClickCell(grid, row, 2);
    QVERIFY(button->isVisible());
    QTest::mouseClick(button, Qt::LeftButton);
    auto* picker = qobject_cast<TPopupFormWahlTabelle*>(button->PaletteForm());
    QVERIFY(picker);
    auto* tree = picker->findChild<QTreeWidget*>(QStringLiteral("vst"));
    QVERIFY(tree);
    const QList<QTreeWidgetItem*> found = tree->findItems(displayName, Qt::MatchExactly | Qt::MatchRecursive);
    QVERIFY(!found.isEmpty());
    // Taken before the click, since choosing a table destroys the picker. The guard turns null at
    // that moment, and the wait at the end relies on it.
    QPointer<TPopUpForm> guard(picker);
    // Scrolling also expands collapsed parents; without it a nested or distant item has no visible
    // rectangle to click.
    tree->scrollToItem(found.first());
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(found.first()).center());
    QTRY_VERIFY(guard.isNull());
}

}  // namespace

class TestFrameTrigger final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        SetProgramVariantFlags(EditionPellix);
        VARODAN_CREATE_TEST_DB(m_tdb);
        BuildTableList();
        // The answer is changed by later tests, which rely on the recorder reading m_answer when a
        // dialog is raised. The former presenter is kept so that cleanupTestCase can put it back.
        m_oldPresenter = SetMsgDlgPresenter(RecordMessages(m_messages, m_answer));
    }
    void cleanupTestCase()
    {
        SetMsgDlgPresenter(m_oldPresenter);
        FreeTableList();
    }
    // Qt Test runs this before each test function and each data row, so nothing carries over from
    // a test that dropped a table or left rules behind.
    void init()
    {
        m_messages.clear();
        m_answer = mrYes;
        for (const QString& table : m_tdb.dialect().tableNames(db()))
            DropTable(db(), table);
        for (const char* name : {"Zeiten", "Logging"})
            for (const QString& sql : m_tdb.dialect().createTableStatements(*FindTableDef(QString::fromLatin1(name)), true))
                ExecSql(db(), sql);
        m_list = std::make_unique<TTriggerList>();
        m_frame = std::make_unique<TFrameTrigger>();
        m_frame->resize(480, 220);
        // The list is handed over before Reload, which fills the frame from the database through
        // it.
        m_frame->SetTriggerList(m_list.get());
        m_frame->Reload();
        m_frame->show();
        // Cell rectangles and isVisible checks mean something only once the window is on screen.
        QVERIFY(QTest::qWaitForWindowExposed(m_frame.get()));
    }
    void cleanup()
    {
        // The frame goes first because it still points to the list.
        m_frame.reset();
        m_list.reset();
    }

    // A rule made row by row in the grid is saved, logs one row per change of its column,
    // switched off logs nothing, and removed from the grid is dropped.
    void ruleMadeInTheGrid()
    {
        TStringgridExt* grid = driver::Child<TStringgridExt>(m_frame, "xgTriggers");
        // Row 0 holds the headings, so the rules start at row 1. The first rule takes over the
        // empty row, which is why the count is still 2 after the add.
        QCOMPARE(grid->RowCount(), 2);  // no rule: one empty row
        QVERIFY(driver::Child<TPopFormButton>(m_frame, "pfbWahlTab")->isHidden());
        QTest::mouseClick(driver::Child<QToolButton>(m_frame, "BtnZeileAnf"), Qt::LeftButton);
        QCOMPARE(m_list->Count(), 1);
        QCOMPARE(grid->RowCount(), 2);
        QCOMPARE(grid->Cells(3, 1), QStringLiteral("Löschen"));
        triggerTypeCell(grid, 1, 1, QStringLiteral("Menge"));
        QCOMPARE(m_list->Item(0)->Name(), QStringLiteral("Menge"));

        // typing into the table cell shows the text and changes no rule
        triggerTypeCell(grid, 1, 2, QStringLiteral("Zeiten"));
        QCOMPARE(grid->Cells(2, 1), QStringLiteral("Zeiten"));
        QVERIFY(m_list->Item(0)->Tablename().isEmpty());

        // the picker button sits at the right edge of the table cell and chooses the table
        const TTableItem* zeiten = TableList()->TableItemByName(QStringLiteral("Zeiten"));
        QVERIFY(zeiten);
        triggerPickTable(m_frame.get(), 1, zeiten->DisplayName);
        const QRect cell = grid->visualRect(grid->model()->index(1, 2));
        // Both sides are the last pixel inside the rectangle: a cell at left 100 with width 80
        // gives 179.
        QCOMPARE(driver::Child<TPopFormButton>(m_frame, "pfbWahlTab")->geometry().right(), cell.right());
        QCOMPARE(m_list->Item(0)->Tablename(), QStringLiteral("Zeiten"));
        QCOMPARE(grid->Cells(2, 1), zeiten->DisplayName);
        triggerClickCell(grid, 1, 1);
        QVERIFY(driver::Child<TPopFormButton>(m_frame, "pfbWahlTab")->isHidden());

        // a delete rule has no field editor
        triggerClickCell(grid, 1, 4);
        QTest::keyClick(grid, Qt::Key_F2);
        QVERIFY(!grid->viewport()->findChild<QComboBox*>());
        triggerChooseInCell(grid, 1, 3, QStringLiteral("Ändern"));
        QCOMPARE(m_list->Item(0)->Action(), taUpdate);
        // The drop-down lists display names while the rule stores the field name, so the text to
        // choose is looked up in the table definition.
        const QString anzahl = zeiten->Table->FindField(QStringLiteral("ANZAHL"))->DisplayName();
        triggerChooseInCell(grid, 1, 4, anzahl);
        QCOMPARE(m_list->Item(0)->Fieldname(), QStringLiteral("ANZAHL"));
        QCOMPARE(grid->Cells(4, 1), anzahl);

        QVERIFY(m_frame->Save());
        QCOMPARE(m_messages, QStringList());
        // A second list loaded from the database shows what was really stored, independent of the
        // list the frame works on.
        TTriggerList stored;
        stored.LoadFromDB();
        QCOMPARE(stored.Count(), 1);
        QVERIFY(stored.FindTrigger(QStringLiteral("Menge"), QStringLiteral("Zeiten")));
        // The rule reacts to updates, so the insert only supplies a row to change. The update from
        // 1 to 2 then writes the single log row.
        ExecSql(db(), QStringLiteral("INSERT INTO Zeiten (ANZAHL) VALUES (1)"));
        ExecSql(db(), QStringLiteral("UPDATE Zeiten SET ANZAHL = 2"));
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM Logging WHERE Fieldname = 'ANZAHL'")), 1);
        QCOMPARE(grid->Cells(1, 1), QStringLiteral("Menge"));  // reloaded from the database

        // the check box: a click switches the rule off, space on again, a click off
        QVERIFY(m_list->Item(0)->Enabled());
        triggerClickCell(grid, 1, 5);
        QVERIFY(!m_list->Item(0)->Enabled());
        QTest::keyClick(grid, Qt::Key_Space);
        QVERIFY(m_list->Item(0)->Enabled());
        QVERIFY(!grid->viewport()->findChild<QLineEdit*>());  // space toggled, opened no editor
        triggerClickCell(grid, 1, 5);
        QVERIFY(m_frame->Save());
        QVERIFY(!m_list->Item(0)->Enabled());
        ExecSql(db(), QStringLiteral("UPDATE Zeiten SET ANZAHL = 3"));
        // The one row is left from the first update; a rule still active would have made it 2.
        QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM Logging")), 1);

        // removing asks; No keeps the row
        triggerClickCell(grid, 1, 1);
        m_answer = mrNo;
        QTest::mouseClick(driver::Child<QToolButton>(m_frame, "BtnZeileLoeschen"), Qt::LeftButton);
        QCOMPARE(m_messages.last(),
                 QStringLiteral("Soll der Trigger Menge auf die Tabelle %1 gelöscht werden?").arg(zeiten->DisplayName));
        QCOMPARE(m_list->Count(), 1);
        m_answer = mrYes;
        QTest::mouseClick(driver::Child<QToolButton>(m_frame, "BtnZeileLoeschen"), Qt::LeftButton);
        QCOMPARE(m_list->Count(), 0);
        QCOMPARE(grid->RowCount(), 2);
        QVERIFY(grid->Cells(1, 1).isEmpty());
        QVERIFY(m_frame->Save());
        // The same list is loaded again, so the count of 0 also needs the load to replace the rule
        // it held before.
        stored.LoadFromDB();
        QCOMPARE(stored.Count(), 0);
    }

    // A rule that cannot be saved names its fault; the grid keeps what was typed and the
    // database stays as it was.
    void faultKeepsTheGrid_data()
    {
        // The rows also fix the order of the checks. "no name" and "no table" lack a field too,
        // yet only the name or table fault is expected, so the field is checked last and one fault
        // is reported per save.
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("table");
        QTest::addColumn<QString>("message");
        QTest::newRow("no name") << "" << true << "Name fehlt";
        QTest::newRow("no table") << "Menge" << false << "Tabelle fehlt";
        QTest::newRow("no field") << "Menge" << true << "Feld fehlt";
    }
    void faultKeepsTheGrid()
    {
        QFETCH(QString, name);
        QFETCH(bool, table);
        QFETCH(QString, message);
        TStringgridExt* grid = driver::Child<TStringgridExt>(m_frame, "xgTriggers");
        QTest::mouseClick(driver::Child<QToolButton>(m_frame, "BtnZeileAnf"), Qt::LeftButton);
        if (!name.isEmpty())
            triggerTypeCell(grid, 1, 1, name);
        if (table) {
            triggerPickTable(m_frame.get(), 1, TableList()->TableItemByName(QStringLiteral("Zeiten"))->DisplayName);
        } else {
            // Typed text shows in the cell but sets no table in the rule, so the save must fail
            // although the cell reads "Zeiten".
            triggerTypeCell(grid, 1, 2, QStringLiteral("Zeiten"));
        }
        triggerChooseInCell(grid, 1, 3, QStringLiteral("Ändern"));
        QStringList typed;
        // Columns 1 to 4 hold name, table, action and field; the check box in column 5 is not
        // compared.
        for (int c = 1; c <= 4; ++c)
            typed << grid->Cells(c, 1);

        QVERIFY(!m_frame->Save());
        QCOMPARE(m_messages, QStringList{message});
        QStringList after;
        for (int c = 1; c <= 4; ++c)
            after << grid->Cells(c, 1);
        QCOMPARE(after, typed);
        QCOMPARE(m_list->Count(), 1);
        TTriggerList stored;
        stored.LoadFromDB();
        QCOMPARE(stored.Count(), 0);
    }

    // The database layer refuses the rule (its Logging table is gone): its German sentence as a
    // plain message, no engine box, and the grid keeps the edit.
    void refusedSaveKeepsTheGrid()
    {
        TTrigger* rule = m_list->Add();
        rule->SetName(QStringLiteral("Weg"));
        rule->SetTablename(QStringLiteral("Zeiten"));
        m_frame->FillGrid();
        // Dropped only after the grid is filled, so the failure comes from Save. The next init
        // creates the table again.
        DropTable(db(), QStringLiteral("Logging"));
        triggerTypeCell(driver::Child<TStringgridExt>(m_frame, "xgTriggers"), 1, 1, QStringLiteral("Geloescht"));
        // Must exist before Save so that a database error box would be caught and its title
        // counted; zero titles means none appeared.
        RejectModals<TDatabaseErrorBox> boxes;
        QVERIFY(!m_frame->Save());
        QCOMPARE(boxes.Titles.size(), 0);
        QCOMPARE(m_messages, QStringList{QStringLiteral("Die Tabelle Logging fehlt in der Datenbank.")});
        QCOMPARE(driver::Child<TStringgridExt>(m_frame, "xgTriggers")->Cells(1, 1), QStringLiteral("Geloescht"));
        QCOMPARE(m_list->Item(0)->Name(), QStringLiteral("Geloescht"));
    }

    // Every control a user operates has an accessible name; a picture of it (TestPicturePath).
    void accessibleNamesAndPicture()
    {
        TTrigger* rule = m_list->Add();
        rule->SetName(QStringLiteral("Menge"));
        rule->SetTablename(QStringLiteral("Zeiten"));
        rule->SetFieldname(QStringLiteral("ANZAHL"));
        rule->SetAction(taUpdate);
        rule = m_list->Add();
        rule->SetName(QStringLiteral("Geloescht"));
        rule->SetTablename(QStringLiteral("Zeiten"));
        rule->SetEnabled(false);
        m_frame->FillGrid();
        triggerClickCell(driver::Child<TStringgridExt>(m_frame, "xgTriggers"), 2, 2);
        QVERIFY(driver::Child<TPopFormButton>(m_frame, "pfbWahlTab")->isVisible());
        triggerTypeCell(driver::Child<TStringgridExt>(m_frame, "xgTriggers"), 1, 1, QStringLiteral("Menge"));
        // Header, corner button and other direct children of an item view are exempt, as Qt builds
        // them itself. Cell editors are children of the viewport, so they do need a name.
        for (QWidget* w : m_frame->findChildren<QWidget*>())
            if (w->inherits("QAbstractButton") || w->inherits("QAbstractItemView") || w->inherits("QLineEdit") ||
                w->inherits("QComboBox"))
                QVERIFY2(!w->accessibleName().isEmpty() || w->parent()->inherits("QAbstractItemView") ||
                             w->inherits("QHeaderView") || w->inherits("QTableCornerButton"),
                         qPrintable(w->objectName() + QLatin1Char(' ') + QString::fromLatin1(w->metaObject()->className())));
        // Typing in row 1 moved the current cell out of the table column and hid the picker
        // button; this click brings it back for the picture.
        triggerClickCell(driver::Child<TStringgridExt>(m_frame, "xgTriggers"), 2, 2);
        QVERIFY(m_frame->grab().save(TestPicturePath(QStringLiteral("FrameTrigger.png"))));
    }

private:
    QSqlDatabase db() const { return m_tdb.db(); }
    int count(const QString& sql) const
    {
        QSqlQuery q = ExecQuery(db(), sql);
        // A query without a row gives -1, which no expected count equals, so it cannot pass for a
        // count of 0.
        return q.next() ? q.value(0).toInt() : -1;
    }

    TestDatabase m_tdb;
    std::unique_ptr<TTriggerList> m_list;
    // Declared after m_list, so it is also destroyed before it if cleanup did not run.
    std::unique_ptr<TFrameTrigger> m_frame;
    QStringList m_messages;
    int m_answer = mrYes;
    TMsgDlgPresenter m_oldPresenter;
};

// The class with Q_OBJECT lives in a .cpp file, so its generated moc code has to be included
// below, after the class definition.
VARODAN_TEST_MAIN(TestFrameTrigger)
#include "tst_FrameTrigger.moc"
