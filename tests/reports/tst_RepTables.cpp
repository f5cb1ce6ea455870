/*
 * Checks that a report's table grid and the TReportSQL behind it stay in step. Each test starts
 * with a new, empty TReportSQL and a visible TFrameReportTables bound to it; the free functions
 * turn a pick into mouse clicks, and the tests then compare the grid cells with what the object
 * holds. A test that fills the object directly hands it over with ReportSQLToControls or the
 * dialog's SetReportSQL. The table list is global and built once for the run. Grid row r shows
 * table r - 1, because row 0 is the heading.
 */
#include "DlgTabellen.h"
#include "FixedPopUpForms.h"
#include "FrameRepTables.h"
#include "PopFormButton.h"
#include "ProgramInfo.h"
#include "ReportSQLWork.h"
#include "SqlDialect.h"
#include "StringgridExt.h"
#include "TableList.h"
#include "TestMain.h"
#include "WidgetDriver.h"
#include "TestSupport.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QComboBox>
#include <QDir>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

#include <memory>

// The report's tables frame under real clicks and keys: tables picked into the grid become the
// main table and joined tables, fixed rows stay as they are, "no table" only in the last row.
namespace {

// Takes row before column as the model does, while the tests read cells with Cells(column, row).
// The click goes to the viewport because visualRect gives viewport coordinates.
void repTablesClickCell(TStringgridExt* grid, int row, int col)
{
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(grid->model()->index(row, col)).center());
}

// Opens the picker of a row's table cell; the caller clicks in it.
TPopupFormWahlTabelle* repTablesOpenPicker(TFrameReportTables* frame, int row)
{
    // The cell click has to come first: the button is looked at only after it, and an invisible
    // one means that this row offers no picker.
    repTablesClickCell(frame->findChild<TStringgridExt*>(QStringLiteral("xgTables")), row, 1);
    auto* button = frame->findChild<TPopFormButton*>(QStringLiteral("pfbWahlTab"));
    if (!button->isVisible())
        return nullptr;
    QTest::mouseClick(button, Qt::LeftButton);
    // The cast gives null when the button holds no form or one of another class, so callers check
    // the result before they use it.
    return qobject_cast<TPopupFormWahlTabelle*>(button->PaletteForm());
}

// A failing QVERIFY in here only leaves this function; the test that called it runs on, with the
// failure already recorded.
void repTablesPick(TFrameReportTables* frame, int row, const QString& tableName)
{
    // Tests name tables by their internal name, but the tree shows display names, so the name is
    // translated before the search.
    const TTableItem* entry = TableList()->TableItemByName(tableName);
    QVERIFY2(entry && entry->Visible, qPrintable(tableName));
    const QString displayName = entry->DisplayName;
    TPopupFormWahlTabelle* picker = repTablesOpenPicker(frame, row);
    QVERIFY(picker);
    auto* tree = picker->findChild<QTreeWidget*>(QStringLiteral("vst"));
    QVERIFY(tree);
    const QList<QTreeWidgetItem*> found = tree->findItems(displayName, Qt::MatchExactly | Qt::MatchRecursive);
    QVERIFY2(!found.isEmpty(), qPrintable(displayName));
    // The pointer turns null once the picker is destroyed, which is how the wait at the end knows
    // that the choice was taken and the form is gone.
    QPointer<TPopUpForm> guard(picker);
    // An item outside the visible part of the tree has no place where a click could hit it.
    tree->scrollToItem(found.first());
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(found.first()).center());
    QTRY_VERIFY(guard.isNull());
}

}  // namespace

class TestRepTables final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        SetProgramVariantFlags(EditionPellix);
        BuildTableList();
    }
    void cleanupTestCase() { FreeTableList(); }

    void init()
    {
        // The frame keeps working on this object through a plain pointer, so the object is made
        // before the frame and released after it.
        m_sql = std::make_unique<TReportSQL>(SqlDialect::forEngine(DbEngine::Sqlite));
        m_frame = std::make_unique<TFrameReportTables>();
        m_frame->resize(900, 260);
        m_frame->SetReportSQL(m_sql.get());
        // Counts the finished selections. The handler is set before Init and ReportSQLToControls,
        // so the count of 1 after the first pick also shows that filling the controls reports
        // none.
        m_frame->OnAfterSelectTable = [this](QObject*) { ++m_selected; };
        m_selected = 0;
        m_frame->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_frame.get()));
        m_frame->Init();
        m_frame->ReportSQLToControls();
    }
    void cleanup()
    {
        m_frame.reset();
        m_sql.reset();
    }

    void emptyBuilderThenMainAndJoinedTable()
    {
        TStringgridExt* grid = driver::Child<TStringgridExt>(m_frame, "xgTables");
        // An empty builder has the heading and one blank row already numbered 1. A pick in the
        // last row adds the next blank row, so the count goes from 2 to 3.
        QCOMPARE(grid->RowCount(), 2);
        QCOMPARE(grid->Cells(0, 1), QStringLiteral("1"));
        QVERIFY(grid->Cells(1, 1).isEmpty());

        repTablesPick(m_frame.get(), 1, QStringLiteral("Projekte"));
        QCOMPARE(m_sql->TableCount(), 1);
        // The first table is the main table and so joins nothing.
        QVERIFY(m_sql->GetTable(0)->JoinTableName().isEmpty());
        QCOMPARE(grid->RowCount(), 3);
        QCOMPARE(grid->Cells(0, 2), QStringLiteral("2"));
        QCOMPARE(m_selected, 1);

        repTablesPick(m_frame.get(), 2, QStringLiteral("Zeiten"));
        QCOMPARE(m_sql->TableCount(), 2);
        // The pointer is read only up to the next pick, which puts another table in its place.
        const TReportTable* joined = m_sql->GetTable(1);
        QCOMPARE(joined->JoinTableName(), QStringLiteral("Projekte"));
        QVERIFY(!joined->LinkFieldSelfName().isEmpty());
        // The proposed link uses a field of the same name in both tables. Grid columns 3, 4 and 5
        // show the joined table and the two link fields by their display names.
        QCOMPARE(joined->LinkFieldSelfName(), joined->LinkFieldJoinName());
        QCOMPARE(grid->Cells(3, 2), joined->JoinDisplayName());
        QCOMPARE(grid->Cells(4, 2), joined->LinkFieldSelfDisplayName());
        QCOMPARE(grid->Cells(5, 2), joined->LinkFieldJoinDisplayName());
        QCOMPARE(m_selected, 2);

        // another table in row 2 keeps the join and proposes the link fields again
        repTablesPick(m_frame.get(), 2, QStringLiteral("Teilleistungen"));
        QCOMPARE(m_sql->TableCount(), 2);
        QCOMPARE(m_sql->GetTable(1)->TableName(), QStringLiteral("Teilleistungen"));
        QCOMPARE(m_sql->GetTable(1)->JoinTableName(), QStringLiteral("Projekte"));
        QCOMPARE(grid->Cells(1, 2), m_sql->GetTable(1)->TableDisplayName());
    }

    void noTableOnlyInTheLastRow()
    {
        m_sql->AddTable(QStringLiteral("Projekte"), {}, {}, {});
        m_sql->AddTable(QStringLiteral("Zeiten"), QStringLiteral("Projekte"), {}, {});
        m_frame->ReportSQLToControls();
        // Row 1 holds the main table and row 2 still follows it, so its "no table" button has to
        // be disabled.
        TPopupFormWahlTabelle* first = repTablesOpenPicker(m_frame.get(), 1);
        QVERIFY(first);
        QVERIFY(!driver::Child<QPushButton>(first, "btnKeine")->isEnabled());
        QPointer<TPopUpForm> guard(first);
        // Escape must close the picker without touching the tables or reporting a selection.
        QTest::keyClick(first, Qt::Key_Escape);
        QTRY_VERIFY(guard.isNull());
        QCOMPARE(m_sql->TableCount(), 2);
        QCOMPARE(m_selected, 0);  // cancel does nothing

        TPopupFormWahlTabelle* last = repTablesOpenPicker(m_frame.get(), 2);
        QVERIFY(last);
        auto* btnKeine = driver::Child<QPushButton>(last, "btnKeine");
        QVERIFY(btnKeine->isEnabled());
        guard = last;
        QTest::mouseClick(btnKeine, Qt::LeftButton);
        QTRY_VERIFY(guard.isNull());
        QCOMPARE(m_sql->TableCount(), 1);
        // Removing the table leaves the heading and the row of "Projekte"; unlike after a pick, no
        // blank row follows.
        QCOMPARE(driver::Child<TStringgridExt>(m_frame, "xgTables")->RowCount(), 2);
        QCOMPARE(m_selected, 1);
    }

    void fixedRowsAndJoinList()
    {
        // The first table is added while the count is 0 and gets no join; the other three join
        // "Projekte". With three rows fixed, only row 4 can be edited.
        for (const char* t : {"Projekte", "Zeiten", "Teilleistungen", "Vorgaenge"})
            m_sql->AddTable(QString::fromLatin1(t), m_sql->TableCount() ? QStringLiteral("Projekte") : QString(), {},
                            {});
        m_frame->SetDisabledRows(3);
        m_frame->ReportSQLToControls();
        TStringgridExt* grid = driver::Child<TStringgridExt>(m_frame, "xgTables");

        repTablesClickCell(grid, 4, 1);
        QCOMPARE(grid->Row(), 4);
        repTablesClickCell(grid, 2, 1);
        QCOMPARE(grid->Row(), 4);  // a fixed row is never selected
        QVERIFY(driver::Child<TPopFormButton>(m_frame, "pfbWahlTab")->isVisible());

        // the join list of row 4: the tables of rows 1 to 3
        repTablesClickCell(grid, 4, 3);
        QCOMPARE(grid->Col(), 3);
        // F2 opens the cell's editor, a combo box made as a child of the viewport, which is why it
        // is searched there.
        QTest::keyClick(grid, Qt::Key_F2);
        auto* combo = grid->viewport()->findChild<QComboBox*>();
        QVERIFY(combo);
        QCOMPARE(combo->accessibleName(), QStringLiteral("verknüpft mit"));
        QStringList items;
        for (int i = 0; i < combo->count(); ++i)
            items << combo->itemText(i);
        QCOMPARE(items, (QStringList{m_sql->GetTable(0)->TableDisplayName(), m_sql->GetTable(1)->TableDisplayName(),
                                     m_sql->GetTable(2)->TableDisplayName()}));
        QTest::keyClick(combo, Qt::Key_F4);
        QAbstractItemView* view = combo->view();
        QTRY_VERIFY(view->isVisible());
        // Entry 1 is the second table, "Zeiten". The choice has to reach both the join name of
        // table 3 and the cell in row 4.
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(view->model()->index(1, 0)).center());
        // The editor goes away only when the event loop runs, so its end is waited for before the
        // keys below are sent to the grid.
        QTRY_VERIFY(!grid->viewport()->findChild<QComboBox*>());
        QCOMPARE(m_sql->GetTable(3)->JoinTableName(), QStringLiteral("Zeiten"));
        QCOMPARE(grid->Cells(3, 4), m_sql->GetTable(1)->TableDisplayName());

        // the arrow keys step over the drawing column
        QTest::keyClick(grid, Qt::Key_Left);
        QCOMPARE(grid->Col(), 1);
        QTest::keyClick(grid, Qt::Key_Right);
        QCOMPARE(grid->Col(), 3);

        // The first click removes the free fourth table, 4 to 3; the second finds only fixed ones
        // and removes nothing. Adding then gives a blank row 4: heading, three tables and the new
        // row make 5.
        QTest::mouseClick(driver::Child<QPushButton>(m_frame, "btnDelTable"), Qt::LeftButton);
        QCOMPARE(m_sql->TableCount(), 3);
        QTest::mouseClick(driver::Child<QPushButton>(m_frame, "btnDelTable"), Qt::LeftButton);
        QCOMPARE(m_sql->TableCount(), 3);  // the fixed tables stay
        QTest::mouseClick(driver::Child<QPushButton>(m_frame, "btnAddTable"), Qt::LeftButton);
        QCOMPARE(grid->RowCount(), 5);
        QCOMPARE(grid->Cells(0, 4), QStringLiteral("4"));
    }

    void dialogShowsTheTables()
    {
        m_sql->AddTable(QStringLiteral("Projekte"), {}, {}, {});
        m_sql->AddTable(QStringLiteral("Zeiten"), QStringLiteral("Projekte"), {}, {});
        m_sql->FindMatchingFieldNames(*m_sql->GetTable(1));
        m_sql->AddTable(QStringLiteral("Teilleistungen"), QStringLiteral("Zeiten"), {}, {});
        // The dialog lives on the stack and ends with the test, before cleanup releases the object
        // it was given.
        TDialogTabellen dlg;
        dlg.SetReportSQL(m_sql.get());
        dlg.SetDisabledRows(1);
        dlg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        auto* FrameTables = driver::Child<TFrameReportTables>(&dlg, "FrameTables");
        // Three tables and the heading, with no blank row at the end.
        QCOMPARE(driver::Child<TStringgridExt>(FrameTables, "xgTables")->RowCount(), 4);
        QCOMPARE(driver::Child<TStringgridExt>(FrameTables, "xgTables")->Cells(3, 3), m_sql->GetTable(2)->JoinDisplayName());
        // Goes through all visible buttons of the dialog, so one added later without an accessible
        // name fails here under its object name.
        for (QWidget* w : dlg.findChildren<QWidget*>())
            if (qobject_cast<QAbstractButton*>(w) && w->isVisible())
                QVERIFY2(!w->accessibleName().isEmpty(), qPrintable(w->objectName()));
        QVERIFY(dlg.grab().save(TestPicturePath(QStringLiteral("screenshots/zusaetzliche_tabellen.png"))));
        QTest::mouseClick(driver::Child<QPushButton>(&dlg, "OKBtn"), Qt::LeftButton);
        QCOMPARE(dlg.result(), int(QDialog::Accepted));
    }

private:
    std::unique_ptr<TReportSQL> m_sql;
    std::unique_ptr<TFrameReportTables> m_frame;
    // Calls of OnAfterSelectTable since init.
    int m_selected = 0;
};

VARODAN_TEST_MAIN(TestRepTables)
#include "tst_RepTables.moc"
