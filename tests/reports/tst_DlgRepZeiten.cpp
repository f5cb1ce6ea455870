/*
 * Drives the times report designer and the dialogs around it on a test database, checking tables,
 * stored settings, filters and row counts. The four bookings inserted in initTestCase are the
 * basis of the expected counts. A test typically makes its choices in a dialog, inserts a field
 * from the tree, which already makes the designer read, and then looks at the preview, the rows or
 * the profile lines. Settings travel as text lines, two of them through the DlgSettings table,
 * whose rows stay there for the tests that follow. Modal dialogs are served by a timer queued
 * before the click that opens them.
 */
#include "AllParams.h"
#include "DBUtil.h"
#include "DialogFilterRepEinst.h"
#include "DlgRepZeiten.h"
#include "DlgTabellen.h"
#include "EinstText.h"
#include "EinstWork.h"
#include "FilterDefs.h"
#include "FilterDialog.h"
#include "FilterFrame.h"
#include "FrameRepTables.h"
#include "FrameReportZeiten.h"
#include "Global.h"
#include "MemTable.h"
#include "MessageBoxRecorder.h"
#include "MessageDlg.h"
#include "ProgramInfo.h"
#include "RepDesignFixture.h"
#include "ReportPreviewGrid.h"
#include "ReportSQLWork.h"
#include "Sprache.h"
#include "SqlExec.h"
#include "TableList.h"
#include "TestDatabase.h"
#include "TestMain.h"
#include "FilterConditions.h"
#include "WidgetDriver.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QRadioButton>
#include <QStandardItem>
#include <QTabBar>
#include <QTest>
#include <QTimer>
#include <QTreeView>
#include <QTreeWidget>
#include <QToolButton>

namespace {

// Keeps the recorder and its list together. The list comes first because the recorder writes to it
// by address and must be gone before the list is.
struct RepZeitenMessages {
    QStringList texts;
    MessageBoxRecorder boxes{mrNo, MessageBoxRecorder::Presenter, &texts};
};

// Names come in index order, so comparing the result checks the order of the tables as well as
// which ones there are.
QStringList repZeitenTableNames(const TReportSQL& sql)
{
    QStringList names;
    for (int i = 0; i < sql.TableCount(); ++i)
        names << sql.GetTable(i)->TableName();
    return names;
}

// Inserts a field the way a user does: finds the table's root, selects the field below it with a
// click and presses the insert button. A failed check leaves only this function, not the test that
// called it, so later failures in that test can be a consequence.
void repZeitenAddField(TDlgReportZeiten& dlg, const QString& table, const QString& field)
{
    QTreeWidget* tree = RepDesignControl<QTreeWidget>(dlg, QStringLiteral("verfügbar"));
    QVERIFY(tree);
    // Roots carry the table name with a dot, as in "Zeiten."; the exact match keeps out tables
    // that merely begin with the same name.
    const QList<QTreeWidgetItem*> roots = tree->findItems(table + QLatin1Char('.'), Qt::MatchExactly);
    QVERIFY2(!roots.isEmpty(), qPrintable(table));
    QTreeWidgetItem* node = nullptr;
    for (int i = 0; i < roots.first()->childCount(); ++i)
        if (roots.first()->child(i)->text(0) == field)
            node = roots.first()->child(i);
    QVERIFY2(node, qPrintable(field));
    // The click goes to a point in the viewport, so the item must first be scrolled into view;
    // otherwise its rectangle may lie outside.
    tree->scrollToItem(node);
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(node).center());
    // Must be in place before the button is pressed, and stays until the function ends.
    DialogRunnerGuard columns(ConfirmRepDesignColumns());
    QTest::mouseClick(RepDesignControl<QPushButton>(dlg, QStringLiteral("Feld einfügen")), Qt::LeftButton);
}

}  // namespace

// The times report's designer on the fixture's engine: its fixed tables, the tables dialog with
// them locked, stored settings that keep only the further tables, and the data-source page's
// choices narrowing the rows the report reads.
class TestDlgRepZeiten final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        VARODAN_CREATE_TEST_DB(m_tdb);
        InitRepDesignSchema(m_tdb);
        InitRepDesignRegistry();
        // The quote is doubled only for the SQL literal; the stored short name is O'Neil. Bookings
        // refer to NR, while the tests type the short name, so M1 has to be found through this
        // table.
        ExecSql(m_tdb.db(), QStringLiteral("INSERT INTO Kostenstellen (NR, Kuerzel) VALUES ('M1', 'O''Neil'), ('M2', 'ABC')"));
        ExecSql(m_tdb.db(), QStringLiteral("INSERT INTO Projekte (PROJ_NR, Vorg) VALUES ('1000', NULL), ('2000', NULL)"));
        // Each employee has one booking on each project. The third starts at 23:00 on 31 March, so
        // an upper limit of midnight at the start of that day would lose it; the fourth, on 1
        // April, lies just outside the month.
        ExecSql(m_tdb.db(), QStringLiteral("INSERT INTO Zeiten (NR, PROJ_NR, DATUM, ENDDAT, ANZAHL) VALUES "
                                           "('M1', '1000', '2024-03-01 08:00:00', '2024-03-01 10:00:00', 2), "
                                           "('M1', '2000', '2024-03-02 08:00:00', '2024-03-02 12:00:00', 4), "
                                           "('M2', '1000', '2024-03-31 23:00:00', '2024-03-31 23:30:00', 0.5), "
                                           "('M2', '2000', '2024-04-01 08:00:00', '2024-04-01 09:00:00', 1)"));
    }
    void cleanupTestCase() { FreeRepDesignFixture(); }

    // The three standard tables are there from the start; older three-table lines of a stored
    // setting do not replace them.
    void standardTables()
    {
        TDlgReportZeiten dlg;
        const QStringList standard{QStringLiteral("Zeiten"), QStringLiteral("Kostenstellen"), QStringLiteral("Projekte")};
        QCOMPARE(repZeitenTableNames(dlg.ReportSQL()), standard);
        // Kostenstellen is linked by its own field NR, and Projekte at index 2 joins Zeiten
        // directly, not the table before it.
        QCOMPARE(dlg.ReportSQL().GetTable(1)->LinkFieldSelfName(), QStringLiteral("NR"));
        QCOMPARE(dlg.ReportSQL().GetTable(2)->JoinTableName(), QStringLiteral("Zeiten"));
        // These lines name Projekte as first table. The order is compared after the settings are
        // read once more, so neither step may let them through.
        dlg.ApplyProfileText(JoinEinstLines({QStringLiteral("ComboTab1.Text=Projekte"), QStringLiteral("ComboTab1.ItemIndex=2"),
                                             QStringLiteral("EditTab2=4")}),
                             QStringLiteral("alt"));
        dlg.EinstellungenLesen();
        QCOMPARE(repZeitenTableNames(dlg.ReportSQL()), standard);
        QVERIFY(!driver::Child<TFrameReportTables>(&dlg, "FrameTables")->isVisible());
    }

    // A setting with five tables stores only the fourth and fifth and reads them back after
    // the standard tables.
    void storedTables()
    {
        QStringList lines;
        {
            TDlgReportZeiten dlg;
            // The second argument is the table joined to. The two additions use different ones,
            // Zeiten and Kostenstellen, so that a lost or mixed-up join shows after reading back.
            dlg.ReportSQL().AddTable(QStringLiteral("Taetigkeiten"), QStringLiteral("Zeiten"), QStringLiteral("TAETIGKEIT"),
                                     QStringLiteral("NAME"));
            dlg.ReportSQL().AddTable(QStringLiteral("Gruppen"), QStringLiteral("Kostenstellen"), QStringLiteral("GRUPPE"),
                                     QStringLiteral("NAME"));
            // A radio button and an edit field are set, so both kinds of control have to survive
            // the way through the stored lines.
            driver::Child<QRadioButton>(&dlg, "RbEinMa")->setChecked(true);
            driver::Child<QLineEdit>(&dlg, "EditMa")->setText(QStringLiteral("ABC"));
            lines = dlg.ProfileLines();
        }
        QStringList tableLines = lines.filter(QStringLiteral("ReportTable"));
        // Eight lines cover the two further tables together. Numbers are indexes from 0, so with
        // the standard tables at 0 to 2 the stored ones begin with ReportTable3; a line for a
        // standard table would raise the count.
        QCOMPARE(tableLines.size(), 8);
        QVERIFY(tableLines.contains(QStringLiteral("ReportTable3.TableName=Taetigkeiten")));
        QVERIFY(tableLines.contains(QStringLiteral("ReportTable4.TableName=Gruppen")));
        QVERIFY(lines.contains(QStringLiteral("EditMa=ABC")));
        // The setting goes in as a row of its own, under the DlgName by which this report finds
        // its settings. Level is an identifier and is quoted for the dialect, while the lines are
        // bound because they may hold any character.
        ExecQuery(m_tdb.db(),
                  QStringLiteral("INSERT INTO DlgSettings (IdDlg, DlgName, Name, Vorg, IsFolder, %1, MarkDelete, Data) "
                                 "VALUES (1, 'DlgReportZeiten', 'Fuenf', 0, 0, 0, 0, :data)")
                      .arg(m_tdb.dialect().quoteIdentifier(QStringLiteral("Level"))),
                  {{QStringLiteral(":data"), JoinEinstLines(lines)}});
        TDlgReportZeiten back;
        // No profile text is applied by hand: after this lookup the tables and the page's controls
        // are expected to hold what the database row contains.
        QVERIFY(back.GetEinstByName(QStringLiteral("Fuenf")) >= 0);
        QCOMPARE(repZeitenTableNames(back.ReportSQL()),
                 (QStringList{QStringLiteral("Zeiten"), QStringLiteral("Kostenstellen"), QStringLiteral("Projekte"),
                              QStringLiteral("Taetigkeiten"), QStringLiteral("Gruppen")}));
        QCOMPARE(back.ReportSQL().GetTable(4)->JoinTableName(), QStringLiteral("Kostenstellen"));
        QVERIFY(driver::Child<QRadioButton>(&back, "RbEinMa")->isChecked());
        QCOMPARE(driver::Child<QLineEdit>(&back, "EditMa")->text(), QStringLiteral("ABC"));
        // a setting of the general designer is not one of this report's
        QCOMPARE(back.DlgName(), QStringLiteral("DlgReportZeiten"));
    }

    // "Tabellen bearbeiten" shows the tables with the standard ones locked; OK keeps an added
    // table, Cancel puts the tables back.
    void tablesDialog_data()
    {
        QTest::addColumn<bool>("ok");
        QTest::addColumn<int>("tables");
        // Three standard tables plus the added one make 4; after Cancel the 3 remain.
        QTest::newRow("OK keeps") << true << 4;
        QTest::newRow("Cancel restores") << false << 3;
    }
    void tablesDialog()
    {
        QFETCH(bool, ok);
        QFETCH(int, tables);
        TDlgReportZeiten dlg;
        dlg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        // -1 stays if the callback finds no tables dialog, which then fails against the expected
        // 3.
        int disabled = -1;
        // The click below blocks while the dialog is open, so this has to be queued first and must
        // close the dialog for the test to go on.
        QTimer::singleShot(0, this, [&] {
            auto* tab = qobject_cast<TDialogTabellen*>(QApplication::activeModalWidget());
            if (!tab)
                return;
            disabled = tab->DisabledRows();
            // Added in both cases, so that Cancel has a change to undo.
            tab->ReportSQL()->AddTable(QStringLiteral("Taetigkeiten"), QStringLiteral("Zeiten"),
                                       QStringLiteral("TAETIGKEIT"), QStringLiteral("NAME"));
            QTest::mouseClick(ok ? driver::Child<QPushButton>(tab, "OKBtn") : driver::Child<QPushButton>(tab, "CancelBtn"), Qt::LeftButton);
        });
        QTest::mouseClick(driver::Child<QPushButton>(&dlg, "btnTabellen"), Qt::LeftButton);
        QCOMPARE(disabled, 3);
        QCOMPARE(dlg.ReportSQL().TableCount(), tables);
        // The field tree has to follow the tables: one root for each, also after Cancel.
        QCOMPARE(driver::Child<QTreeWidget>(&dlg, "TreeView")->topLevelItemCount(), ok ? 4 : 3);
    }

    // The data-source page narrows the rows OK reads; a short name with a quote is a value.
    void choicesNarrowRows_data()
    {
        QTest::addColumn<QString>("ma");
        QTest::addColumn<QString>("von");
        QTest::addColumn<QString>("bis");
        QTest::addColumn<int>("rows");
        QTest::newRow("all") << "" << "" << "" << 4;
        QTest::newRow("employee with a quote") << "O'Neil" << "" << "" << 2;
        // Both dates count in full: 1, 2 and 31 March at 23:00 give 3, and 1 April is left out.
        QTest::newRow("March, last evening counts") << "" << "01.03.2024" << "31.03.2024" << 3;
        // ABC has two bookings, on 31 March and 1 April; only the first is in the range.
        QTest::newRow("employee and dates") << "ABC" << "01.03.2024" << "31.03.2024" << 1;
    }
    void choicesNarrowRows()
    {
        QFETCH(QString, ma);
        QFETCH(QString, von);
        QFETCH(QString, bis);
        QFETCH(int, rows);
        RepZeitenMessages messages;
        TDlgReportZeiten dlg;
        dlg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        // Empty test values leave their fields untouched, so the page keeps its initial choice.
        if (!ma.isEmpty())
            QTest::keyClicks(driver::Child<QLineEdit>(&dlg, "EditMa"), ma);
        if (!von.isEmpty()) {
            QTest::keyClicks(driver::Child<QLineEdit>(&dlg, "EditDatum1"), von);
            QTest::keyClicks(driver::Child<QLineEdit>(&dlg, "EditDatum2"), bis);
        }
        // Comes after the choices, because inserting a field can already make the designer read.
        repZeitenAddField(dlg, QStringLiteral("Zeiten"), QStringLiteral("Anzahl"));
        // the preview page reads all rows, behind the inserted data-source page too
        auto* PageControl = driver::Child<QTabBar>(&dlg, "PageControl");
        // Searched by caption, as the inserted page shifts the indexes. Without a match the loop
        // ends at 0.
        int last = PageControl->count() - 1;
        while (last > 0 && PageControl->tabText(last) != QStringLiteral("Vorschau"))
            --last;
        QVERIFY(PageControl->isTabVisible(last));
        QTest::mouseClick(PageControl, Qt::LeftButton, {}, PageControl->tabRect(last).center());
        QCOMPARE(driver::Child<TReportPreviewGrid>(&dlg, "DBGrid1")->rowCount(), rows);
        QTest::mouseClick(driver::Child<QPushButton>(&dlg, "OKBtn"), Qt::LeftButton);
        // An accepted result shows that OK closed the dialog and did not hold it open over the
        // choices.
        QCOMPARE(dlg.result(), int(QDialog::Accepted));
        QVERIFY2(messages.texts.isEmpty(), qPrintable(messages.texts.join(QLatin1Char('|'))));
        // The same count is expected a second time, now in the rows handed to the report and not
        // just in the preview.
        const TReportSetup s = dlg.Setup();
        QVERIFY(s.Rows);
        QCOMPARE(s.Rows->RecordCount(), rows);
    }

    // The "..." of a setting in the choice with read filters offers the fields of that setting
    // as the designer reads it; the filter chosen lands in FilterList.
    void settingReadFilter()
    {
        RepZeitenMessages messages;
        TDlgReportZeiten designer;
        designer.show();
        QVERIFY(QTest::qWaitForWindowExposed(&designer));
        repZeitenAddField(designer, QStringLiteral("Zeiten"), QStringLiteral("Anzahl"));
        // The designer serves only to produce real profile lines with a single field,
        // Zeiten.Anzahl, which is then the one field the filter may offer.
        const QStringList lines = designer.ProfileLines();
        designer.hide();
        // storedTables inserts its setting with 1 into the same table and does not remove it, so
        // this one takes another number.
        const int id = 2;
        ExecQuery(m_tdb.db(),
                  QStringLiteral("INSERT INTO DlgSettings (IdDlg, DlgName, Name, Vorg, IsFolder, %1, MarkDelete, Data) "
                                 "VALUES (%2, 'DlgReportZeiten', 'Anzahlen', 0, 0, 0, 0, :data)")
                      .arg(m_tdb.dialect().quoteIdentifier(QStringLiteral("Level")))
                      .arg(id),
                  {{QStringLiteral(":data"), JoinEinstLines(lines)}});
        TDlgReportZeiten fresh;  // knows no fields until it reads the setting
        // Declared after fresh, whose address it is given, and therefore destroyed before it.
        TDialogFilterBenutzerRepEinst choice;
        choice.SetReportDialog(&fresh);
        choice.show();
        QVERIFY(QTest::qWaitForWindowExposed(&choice));
        TEinstData* setting = nullptr;
        // Looked up by name, since settings left by other tests can be in the list too.
        for (TEinstData* s : choice.Settings(false))
            if (s->Name == QLatin1String("Anzahlen"))
                setting = s;
        QVERIFY(setting);
        // Column 1 shows the filter of a setting. The index is kept, because the same cell is read
        // again once a filter has been chosen.
        const QModelIndex cell = setting->Node()->index().siblingAtColumn(1);
        auto* vst = driver::Child<QTreeView>(&choice, "vst");
        QTest::mouseClick(vst->viewport(), Qt::LeftButton, {}, vst->visualRect(cell).center());
        // Waits for the button, which may appear only after further events have been handled.
        QTRY_VERIFY(driver::Child<QToolButton>(&choice, "BtnFilter")->isVisible());
        QStringList offered;
        QTimer::singleShot(0, this, [&] {
            auto* filter = qobject_cast<TNKFilterDialog*>(QApplication::activeModalWidget());
            if (!filter)
                return;
            TFilterFrame* fg = driver::Child<TFilterFrame>(filter, "fg");
            // The offered fields are noted before the condition is entered, and compared after the
            // dialog has closed; an empty list also reveals that the callback found no filter
            // dialog.
            for (const auto& f : fg->Conditions().FieldList)
                offered << f->DisplayName;
            // The condition goes in the way the grid shows it, field by display name, then
            // operator, then value: Zeiten.Anzahl > 1.
            fg->SetCells(TFilterFrame::colFeld, 1, QStringLiteral("Zeiten.Anzahl"));
            fg->SetCells(TFilterFrame::colBed, 1, QStringLiteral(">"));
            fg->SetCells(TFilterFrame::colWert, 1, QStringLiteral("1"));
            QTest::mouseClick(driver::Child<QPushButton>(filter, "OKBtn"), Qt::LeftButton);
        });
        QTest::mouseClick(driver::Child<QToolButton>(&choice, "BtnFilter"), Qt::LeftButton);
        QCOMPARE(offered, QStringList{QStringLiteral("Zeiten.Anzahl")});
        // An empty filter fails with the collected messages, which can tell why nothing was taken
        // over.
        QVERIFY2(!setting->Filter.isEmpty(), qPrintable(messages.texts.join(QLatin1Char('|'))));
        QCOMPARE(cell.data().toString(), setting->FilterDisplay);
        // Built before OK is clicked, while setting still points to something: number, tab, filter
        // text.
        const QString line = QString::number(setting->DBID) + QLatin1Char('\t') + setting->Filter;
        QTest::mouseClick(driver::Child<QPushButton>(&choice, "OKBtn"), Qt::LeftButton);  // the settings go with the closed choice
        QCOMPARE(choice.FilterList.size(), 1);
        // Only the beginning is compared, so an entry may carry more after the filter text.
        QVERIFY(choice.FilterList.first().startsWith(line));
    }

    // A date that is none is reported, not run.
    void badDateReported()
    {
        RepZeitenMessages messages;
        TDlgReportZeiten dlg;
        dlg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        QTest::keyClicks(driver::Child<QLineEdit>(&dlg, "EditDatum1"), QStringLiteral("31.02.x"));
        repZeitenAddField(dlg, QStringLiteral("Zeiten"), QStringLiteral("Anzahl"));
        // As with valid dates, inserting the field sets off the reading, so the message has to be
        // there without a click on OK, and no rows may exist.
        QVERIFY(!messages.texts.isEmpty());
        QVERIFY(!dlg.Rows());
    }

private:
    // One database for all tests in the class: rows a test inserts are seen by those that run
    // after it.
    TestDatabase m_tdb;
};

VARODAN_TEST_MAIN(TestDlgRepZeiten)
#include "tst_DlgRepZeiten.moc"
