/*
 * Drives the report designer through clicks and keys and checks what reaches its grid, its pages,
 * its stored lines and the finished report. A typical test records message boxes, opens a new
 * designer on the table Zeiten, takes fields from the tree and then reads cells and controls. The
 * tests share one database and one runner that confirms the column dialog; a test steers that
 * dialog through a function member, which has to be emptied again afterwards. Counts and sums rest
 * on the three Zeiten rows inserted at the start, so the test that alters one restores it. The
 * last test carries a design through OK into the report form and reads the laid-out texts.
 */
#include "AllParams.h"
#include "CalcFieldFrame.h"
#include "DBUtil.h"
#include "DialogGlobKopfz.h"
#include "DialogNeuFeld.h"
#include "DialogRunnerGuard.h"
#include "FrameDialogs.h"
#include "MessageBoxRecorder.h"
#include "MyJvColorButton.h"
#include "RepDesignSchema.h"
#include "ReportLayout.h"
#include "ReportPreviewGrid.h"
#include "WidgetDriver.h"
#include "ZahlEdit.h"
#include "DlgRepBenutzer.h"
#include "EinstText.h"
#include "FilterFrame.h"
#include "FrameRepTables.h"
#include "Global.h"
#include "MemTable.h"
#include "MessageDlg.h"
#include "PopFormButton.h"
#include "ProgramInfo.h"
#include "ReportBenutzer.h"
#include "ReportPages.h"
#include "ReportSQLWork.h"
#include "ReportSpalte.h"
#include "Sprache.h"
#include "SqlExec.h"
#include "StringgridExt.h"
#include "TableList.h"
#include "TestDatabase.h"
#include "TestMain.h"
#include "UserOptions.h"

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QImage>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTableWidget>
#include <QScopeGuard>
#include <QTest>
#include <QTreeWidget>

#include <functional>
#include <optional>

namespace {

// Answers every message box with a fixed button and keeps the texts.
struct RepBenMessages {
    QStringList texts;
    // The tests change this after construction, when the presenter is already installed, and
    // expect the new value to be used for the next box. Without a change, questions are answered
    // with No.
    int answer = mrNo;
    // Holds the presenter found at construction, so that the destructor can put it back. Where the
    // recorder is declared before the dialog, it also outlives it and catches messages from the
    // dialog's closing.
    TMsgDlgPresenter old;
    RepBenMessages()
    {
        old = SetMsgDlgPresenter(RecordMessages(texts, answer));
    }
    ~RepBenMessages() { SetMsgDlgPresenter(old); }
};

// Finds the node by its exact text at any depth and takes the first hit. It scrolls before it asks
// for the rectangle, because scrolling also opens collapsed parents, and a node inside a closed
// parent has no rectangle to click. A failed check here ends this helper, not the calling test,
// which goes on with the failure recorded.
void clickTreeNode(QTreeWidget* tree, const QString& text)
{
    const QList<QTreeWidgetItem*> found = tree->findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
    QVERIFY2(!found.isEmpty(), qPrintable(text));
    tree->scrollToItem(found.first());
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(found.first()).center());
    QCOMPARE(tree->currentItem(), found.first());
}

// Looks the tab up by its visible German text, so a renamed tab makes the search run through and
// end in the failure below. The click goes to the middle of the tab's rectangle, as the bar has no
// click by index.
void clickTab(QTabBar* bar, const QString& text)
{
    for (int i = 0; i < bar->count(); ++i)
        if (bar->tabText(i) == text) {
            QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(i).center());
            return;
        }
    QFAIL(qPrintable(text));
}

}  // namespace

// The general report's designer under real clicks and keys on the fixture's engine: fields in
// and out of the grid, the sort page's question and greyed group edits, header variables, the
// preview page, a stored design read back, and the designed report laid out by the report form.
class TestDlgRepBenutzer final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Prepares the shared state in steps: database, designer schema, table list, global object,
    // then the rows. The column dialog's runner comes last and stays installed until
    // cleanupTestCase.
    void initTestCase()
    {
        VARODAN_CREATE_TEST_DB(m_tdb);
        InitRepDesignSchema(m_tdb);
        BuildTableList();
        SetGlobal(std::make_unique<TGlobal>());
        // Three records whose ANZAHL values 2, 4 and 3 add up to the 9 of the report's grand
        // total. Two belong to M1 and one to M2, which gives two groups. The doubled quote in the
        // second text is stored as a single one, so the value reads like the end of a statement
        // followed by a DELETE; previewPage expects to see it unchanged.
        ExecSql(m_tdb.db(), QStringLiteral("INSERT INTO Zeiten (NR, PROJ_NR, DATUM, BEZEICH, ANZAHL) VALUES "
                                           "('M1', 'P1', '2024-03-01 00:00:00', 'Planung', 2), "
                                           "('M1', 'P1', '2024-03-02 00:00:00', 'x''); DELETE FROM Zeiten; --', 4), "
                                           "('M2', 'P2', '2024-03-03 00:00:00', 'Bau', 3)"));
        // the column dialog is shown and confirmed with its OK button
        m_columnDialog.emplace([this](QDialog& runDlg) {
            // The runner gets the dialog where it would otherwise be run modally, so the test
            // shows it and clicks in it without a nested event loop.
            auto& d = DialogAs<TDialogNeuFeld>(runDlg);
            d.show();
            // The test's function runs while the dialog is visible and before OK, so what it
            // enters is confirmed with the click. If it is empty, the dialog is confirmed with the
            // values it opened with.
            if (m_onColumnDialog)
                m_onColumnDialog(d);
            QTest::mouseClick(driver::Child<QPushButton>(&d, "OKBtn"), Qt::LeftButton);
            d.hide();
            // The caller gets the dialog's own result, so it can tell OK from a dialog that stayed
            // unconfirmed, just as after a modal run.
            return d.result();
        });
    }
    void cleanupTestCase()
    {
        // The runner's lambda holds a pointer to this test object and is therefore taken out
        // before the remaining shared objects are released.
        m_columnDialog.reset();
        FreeTableList();
        SetAllParams(nullptr);
        SetSprachStrings(nullptr);
        SetGlobal(nullptr);
    }

    // Fields come in from the tree, positions follow; deleting the only column leaves one
    // empty column and "Feld löschen" off.
    void columnsInAndOut()
    {
        RepBenMessages messages;
        TDlgReportBenutzer dlg;
        openWithZeiten(dlg);
        auto* BtnSpalteLoeschen = driver::Child<QPushButton>(&dlg, "BtnSpalteLoeschen");
        QVERIFY(!BtnSpalteLoeschen->isEnabled());
        addField(dlg, QStringLiteral("Kst.-St."));
        addField(dlg, QStringLiteral("Anzahl"));
        // Column 0 holds the row captions, so two fields make three columns and the first field
        // sits in column 1.
        QCOMPARE(dlg.ColCount(), 3);
        auto* xg = driver::Child<TStringgridExt>(&dlg, "xg");
        QCOMPARE(xg->Cells(1, drField), QStringLiteral("Zeiten.Kst.-St."));
        QCOMPARE(xg->Cells(2, drField), QStringLiteral("Zeiten.Anzahl"));
        QCOMPARE(xg->Cells(0, drField), QStringLiteral("Feld"));
        // the second column starts where the first ends
        QCOMPARE(xg->Cells(2, drXPos), xg->Cells(1, drWidth));
        QVERIFY(BtnSpalteLoeschen->isEnabled());
        QCOMPARE(driver::Child<QComboBox>(&dlg, "ComboBoxSort1")->count(), 3);  // none and both fields
        // setCurrentCell takes the row first, while Cells takes the column first. This selects row
        // 0 in column 1, which is the Kst.-St. column, for the deletion.
        xg->setCurrentCell(0, 1);
        QTest::mouseClick(BtnSpalteLoeschen, Qt::LeftButton);
        // Anzahl moves from column 2 to column 1 when the column before it goes.
        QCOMPARE(dlg.ColCount(), 2);
        QCOMPARE(xg->Cells(1, drField), QStringLiteral("Zeiten.Anzahl"));
        // Deleting the last field clears its column instead of removing it: the count stays at 2,
        // the caption column and one empty column, and GetSpalte(1) returns null.
        QTest::mouseClick(BtnSpalteLoeschen, Qt::LeftButton);
        QCOMPARE(dlg.ColCount(), 2);
        QVERIFY(xg->Cells(1, drField).isEmpty());
        QVERIFY(!BtnSpalteLoeschen->isEnabled());
        QVERIFY(!dlg.GetSpalte(1));
        // The entry for no sorting is left when no field remains.
        QCOMPARE(driver::Child<QComboBox>(&dlg, "ComboBoxSort1")->count(), 1);
        QVERIFY(messages.texts.isEmpty());
    }

    // "Feld einfügen" starts the column dialog from the field, "Feld bearbeiten" from the
    // column's cells, "berechn. Feld" adds a formula column; the list cells take their texts.
    void columnDialog()
    {
        RepBenMessages messages;
        TDlgReportBenutzer dlg;
        openWithZeiten(dlg);
        auto* BtnFeldBearbeiten = driver::Child<QPushButton>(&dlg, "BtnFeldBearbeiten");
        QVERIFY(!BtnFeldBearbeiten->isEnabled());
        // The column dialog's function is still empty here, so the column keeps the values
        // proposed for the field, which the next checks read.
        addField(dlg, QStringLiteral("Anzahl"));
        auto* xg = driver::Child<TStringgridExt>(&dlg, "xg");
        QCOMPARE(xg->Cells(1, drAlignF), QStringLiteral("rechts"));  // a number
        QCOMPARE(xg->Cells(1, drTitle), QStringLiteral("Anzahl"));
        QVERIFY(BtnFeldBearbeiten->isEnabled());

        // Stays in force for each column dialog that follows, until it is replaced or emptied. It
        // checks that the dialog starts from the column's present title before changing title and
        // width.
        m_onColumnDialog = [](TDialogNeuFeld& d) {
            QCOMPARE(driver::Child<QLineEdit>(&d, "EditTitel")->text(), QStringLiteral("Anzahl"));
            driver::Child<QLineEdit>(&d, "EditTitel")->setText(QStringLiteral("Stunden"));
            driver::Child<QDoubleSpinBox>(&d, "EditBreite")->setValue(33);
        };
        // Row first, then column: this makes column 1 the current one, which the button then
        // edits.
        xg->setCurrentCell(drTitle, 1);
        QTest::mouseClick(BtnFeldBearbeiten, Qt::LeftButton);
        // Editing writes back into the same column: the count stays at 2, and the field remains
        // Zeiten.Anzahl under its new title.
        QCOMPARE(dlg.ColCount(), 2);
        QCOMPARE(xg->Cells(1, drTitle), QStringLiteral("Stunden"));
        QCOMPARE(xg->Cells(1, drWidth), QStringLiteral("33"));
        QCOMPARE(xg->Cells(1, drField), QStringLiteral("Zeiten.Anzahl"));

        m_onColumnDialog = [](TDialogNeuFeld& d) {
            // Tells the formula form of the dialog from the form for a table field; both come
            // through the same runner.
            QVERIFY(d.CalcField);
            auto* frame = driver::Child<TCalcFieldFrame>(&d, "CalcFieldFrame");
            // The existing field must be offered exactly once for use in the formula, under its
            // full name and not under the title "Stunden" it was given above.
            QVERIFY(driver::Child<QListWidget>(frame, "ListAndere")->findItems(QStringLiteral("Zeiten.Anzahl"), Qt::MatchExactly).size() == 1);
            driver::Child<QLineEdit>(&d, "EditTitel")->setText(QStringLiteral("Doppelt"));
            frame->SetText(QStringLiteral("{Zeiten.Anzahl} * 2"));
        };
        QTest::mouseClick(driver::Child<QPushButton>(&dlg, "BtnBerechnet"), Qt::LeftButton);
        // The function is a member shared by the tests. Left set, it would rewrite title and
        // formula in the next column dialog, including those that other tests open when they add a
        // field.
        m_onColumnDialog = nullptr;
        QCOMPARE(dlg.ColCount(), 3);
        QCOMPARE(xg->Cells(2, drField), QStringLiteral("Doppelt"));
        QCOMPARE(xg->Cells(2, drFormula), QStringLiteral("{Zeiten.Anzahl} * 2"));
        QVERIFY2(messages.texts.isEmpty(), qPrintable(messages.texts.join(QLatin1Char('|'))));
        // The rows can be read with the formula column in the design, and the two designed columns
        // give two fields.
        QVERIFY(dlg.Rows());
        QCOMPARE(dlg.Rows()->FieldCount(), 2);

        // the frame row draws a sample of the frame over its number
        xg->SetCells(2, drFrame, QStringLiteral("1111"));
        const QImage grid = xg->grab().toImage();
        // visualRect is relative to the viewport, but the image shows the whole grid with its
        // frame. Shifting by the viewport's position makes both use the same origin.
        const QRect frameCell = xg->visualRect(xg->model()->index(drFrame, 2)).translated(xg->viewport()->pos());
        // a frame's line is a long dark run, which the number's digits never give
        int longest = 0;
        // Scans the cell line by line for the longest horizontal run of dark pixels. A light pixel
        // sets the run back to 0: 10 dark, 1 light and 12 dark pixels give 12, not 22. The bounds
        // against the image keep the scan inside it when the cell is partly out of view.
        for (int y = frameCell.top(); y < frameCell.bottom() && y < grid.height(); ++y) {
            int run = 0;
            for (int x = frameCell.left(); x < frameCell.right() && x < grid.width(); ++x) {
                run = qGray(grid.pixel(x, y)) < 128 ? run + 1 : 0;
                longest = std::max(longest, run);
            }
        }
        // Fifteen pixels separate a drawn frame line from the strokes of digits. A change of font
        // size or column width in the grid can move both sides of this limit.
        QVERIFY2(longest >= 15, qPrintable(QString::number(longest)));
        // the value alignment's cell offers its three texts in place
        const QRect cell = xg->visualRect(xg->model()->index(drAlignF, 2));
        QTest::mouseClick(xg->viewport(), Qt::LeftButton, {}, cell.center());
        auto* CellCombo = driver::Named<QComboBox>(&dlg, QStringLiteral("Auswahl der Zelle"));
        QVERIFY(CellCombo->isVisible());
        auto* CellDlgBtn = driver::Child<QPushButton>(&dlg, "CellDlgBtn");
        QVERIFY(!CellDlgBtn->isVisible());
        // The key press below goes to the combo box in the cell, so it takes the focus first.
        CellCombo->setFocus();
        QCOMPARE(CellCombo->currentText(), QStringLiteral("links"));
        // One step down leads from "links" to "rechts". The cell must change at once, without
        // Return or leaving the box.
        QTest::keyClick(CellCombo, Qt::Key_Down);
        QCOMPARE(xg->Cells(2, drAlignF), QStringLiteral("rechts"));
        // the formula's cell offers its dialog, a text cell nothing
        const QRect formula = xg->visualRect(xg->model()->index(drFormula, 2));
        QTest::mouseClick(xg->viewport(), Qt::LeftButton, {}, formula.center());
        QVERIFY(!CellCombo->isVisible());
        QVERIFY(CellDlgBtn->isVisible());
        // that dialog shows the column's name and formula and the other columns a formula may
        // use; OK writes name and formula back
        QString shownName, shownFormula;
        // The lambda below copies what it sees into these variables, and they are compared after
        // the dialog has closed. The test macros leave with a plain return, which a lambda that
        // returns a result cannot contain.
        QStringList others;
        {
            // This runner handles the formula dialog and lives in a block of its own, so it ends
            // right after the click. Later tests need the column dialog's runner from initTestCase
            // again.
            const DialogRunnerGuard calcDialog(RunnerOf<TDialogCalcField>([&](TDialogCalcField& calc) {
                calc.show();
                auto* name = driver::Child<QLineEdit>(&calc, "EditName");
                auto* frame = driver::Child<TCalcFieldFrame>(&calc, "CalcFieldFrame");
                auto* list = driver::Child<QListWidget>(frame, "ListAndere");
                shownName = name->text();
                shownFormula = frame->Text();
                for (int i = 0; i < list->count(); ++i)
                    others << list->item(i)->text();
                // Name and formula are changed together, because the checks below expect both
                // cells to be written back from one OK.
                name->setText(QStringLiteral("Dreifach"));
                frame->SetText(QStringLiteral("{Zeiten.Anzahl} * 3"));
                QTest::mouseClick(driver::Child<QPushButton>(&calc, "OKBtn"), Qt::LeftButton);
                calc.hide();
                return calc.result();
            }));
            QTest::mouseClick(CellDlgBtn, Qt::LeftButton);
        }
        QCOMPARE(shownName, QStringLiteral("Doppelt"));
        QCOMPARE(shownFormula, QStringLiteral("{Zeiten.Anzahl} * 2"));
        // The edited column itself is missing from the list, so the dialog does not offer a
        // formula its own result.
        QCOMPARE(others, QStringList{QStringLiteral("Zeiten.Anzahl")});
        QCOMPARE(xg->Cells(2, drField), QStringLiteral("Dreifach"));
        QCOMPARE(xg->Cells(2, drFormula), QStringLiteral("{Zeiten.Anzahl} * 3"));
        const QRect title = xg->visualRect(xg->model()->index(drTitle, 2));
        // A plain text cell must hide the dialog button left over from the formula cell and must
        // not bring up the popup button either.
        QTest::mouseClick(xg->viewport(), Qt::LeftButton, {}, title.center());
        QVERIFY(!CellDlgBtn->isVisible() && !driver::Child<TPopFormButton>(&dlg, "CellPopBtn")->isVisible());
        // the sort page's field box offers the titles and fills the title edit used last
        QCOMPARE(driver::Child<QComboBox>(&dlg, "cbFieldGrp")->count(), 2);
        // The box shows the title typed in the column dialog, "Stunden", and not the field name
        // Zeiten.Anzahl.
        QCOMPARE(driver::Child<QComboBox>(&dlg, "cbFieldGrp")->itemText(0), QStringLiteral("Stunden"));
    }

    // Choosing a sort field asks whether to fill the level's texts; a level off greys them.
    void sortLevelTexts_data()
    {
        // The second column is the group title expected after the question. With Yes it is built
        // from the field's caption and the same name in braces, which the report later replaces by
        // the group's value.
        QTest::addColumn<int>("answer");
        QTest::addColumn<QString>("title");
        QTest::newRow("No keeps the texts") << int(mrNo) << "alt";
        QTest::newRow("Yes fills them") << int(mrYes) << "Kst.-St. {Kst.-St.}";
    }
    void sortLevelTexts()
    {
        QFETCH(int, answer);
        QFETCH(QString, title);
        RepBenMessages messages;
        // Has to be set before the sort field is chosen, since the question comes up during that
        // key press.
        messages.answer = answer;
        TDlgReportBenutzer dlg;
        openWithZeiten(dlg);
        addField(dlg, QStringLiteral("Kst.-St."));
        clickTab(driver::Child<QTabBar>(&dlg, "PageControl"), QStringLiteral("Sortierung"));
        auto* EditGrpTitel1 = driver::Child<QLineEdit>(&dlg, "EditGrpTitel1");
        // Gives the No case something to keep. setText works although the edit is still greyed.
        EditGrpTitel1->setText(QStringLiteral("alt"));
        auto* CBGrp1 = driver::Child<QCheckBox>(&dlg, "CBGrp1");
        QVERIFY(!CBGrp1->isEnabled());
        QVERIFY(!EditGrpTitel1->isEnabled());
        auto* ComboBoxSort1 = driver::Child<QComboBox>(&dlg, "ComboBoxSort1");
        ComboBoxSort1->setFocus();
        // A real key is used because QComboBox emits activated for user input and not for
        // setCurrentIndex. One step down from the empty entry chooses the single field.
        QTest::keyClick(ComboBoxSort1, Qt::Key_Down);
        QCOMPARE(ComboBoxSort1->currentText(), QStringLiteral("Zeiten.Kst.-St."));
        QCOMPARE(messages.texts.size(), 1);
        QCOMPARE(EditGrpTitel1->text(), title);
        QVERIFY(CBGrp1->isEnabled());
        // The click goes to the box at the left edge. The middle of a check box wider than its
        // text may lie outside the area that reacts to the mouse.
        QTest::mouseClick(CBGrp1, Qt::LeftButton, {}, QPoint(5, CBGrp1->height() / 2));
        QVERIFY(EditGrpTitel1->isEnabled());
        QVERIFY(driver::Child<QLineEdit>(&dlg, "EditSumm1")->isEnabled());
        // The second click switches the level off again, and its edits must turn grey once more.
        QTest::mouseClick(CBGrp1, Qt::LeftButton, {}, QPoint(5, CBGrp1->height() / 2));
        QVERIFY(!driver::Child<QLineEdit>(&dlg, "EditPosGrp1")->isEnabled());
    }

    // The variable buttons put "[" + the variable's text + "]" into the section last used.
    void headerVariables()
    {
        TDlgReportBenutzer dlg;
        dlg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        clickTab(driver::Child<QTabBar>(&dlg, "PageControl"), QStringLiteral("Kopfzeile/Fußzeile"));
        // before any section is touched, a variable goes to the header's left, not where a fill left a cursor
        QTest::mouseClick(driver::Child<QPushButton>(&dlg, "VariButtons2"), Qt::LeftButton);
        // Sections are addressed by number: 1 is the header's left and 2 its middle. Section 6
        // comes filled with "Seite [Seite]" and must stay as it is, which shows that the variable
        // did not land there.
        QCOMPARE(dlg.GetKopfZeilenText(1), QStringLiteral("[Anz.Seiten]"));
        QCOMPARE(dlg.GetKopfZeilenText(6), QStringLiteral("Seite [Seite]"));
        driver::Child<QPlainTextEdit>(&dlg, "mKopfLinks")->clear();
        QPlainTextEdit* middle = driver::Child<QPlainTextEdit>(&dlg, "mKopfMitte");
        // The click makes the middle section the one last used, so the variable buttons below
        // write there although clicking them may move the focus.
        QTest::mouseClick(middle->viewport(), Qt::LeftButton);
        QTest::keyClicks(middle, QStringLiteral("S. "));
        QTest::mouseClick(driver::Child<QPushButton>(&dlg, "VariButtons1"), Qt::LeftButton);
        QCOMPARE(middle->toPlainText(), QStringLiteral("S. [Seite]"));
        // The second variable follows the first directly, so the cursor has to stand behind the
        // inserted text after each button.
        QTest::mouseClick(driver::Child<QPushButton>(&dlg, "VariButtons2"), Qt::LeftButton);
        QCOMPARE(dlg.GetKopfZeilenText(2), QStringLiteral("S. [Seite][Anz.Seiten]"));
        QCOMPARE(dlg.GetKopfZeilenText(6), QStringLiteral("Seite [Seite]"));
        // the variable box replaces no picture and asks nothing
        RepBenMessages messages;
        // setPlainText leaves the cursor at the start of the text. That is why the variable chosen
        // next appears in front of "Picture:" and not behind it.
        middle->setPlainText(QStringLiteral("Picture:logo.png|SizeX=30,0|SizeY=10,0"));
        driver::Child<QComboBox>(&dlg, "cbVari")->setFocus();
        QTest::keyClick(driver::Child<QComboBox>(&dlg, "cbVari"), Qt::Key_Down);
        QVERIFY2(middle->toPlainText().contains(QLatin1String("[Seite]Picture:")), qPrintable(middle->toPlainText()));
        QVERIFY(messages.texts.isEmpty());
        middle->setPlainText(QStringLiteral("Picture:logo.png|SizeX=30,0|SizeY=10,0"));
        // The button, unlike the box, asks before it replaces a picture. The recorder answers No
        // by default, so the picture text must come through unchanged.
        QTest::mouseClick(driver::Child<QPushButton>(&dlg, "VariButtons3"), Qt::LeftButton);
        QCOMPARE(messages.texts.size(), 1);  // 3028: the picture goes only after a Yes
        QCOMPARE(middle->toPlainText(), QStringLiteral("Picture:logo.png|SizeX=30,0|SizeY=10,0"));
    }

    // A global header setting in use replaces the page's own texts, heights and frames; in use
    // without a setting, OK says so and the dialog stays open.
    void globalHeader()
    {
        RepBenMessages messages;
        QStringList lines;
        {
            // This dialog is never shown; it serves to produce stored lines in the real format.
            // Its values differ from the designer's own, so that the checks at the end can tell
            // where a value came from.
            TDialogGlobKopfz g;
            driver::Child<TZahlEdit>(&g, "EditHKopf")->setText(QStringLiteral("12,5"));
            driver::Child<QLineEdit>(&g, "EditRiKopf")->setText(QStringLiteral("2"));
            driver::Child<QPlainTextEdit>(&g, "mKopfLinks")->setPlainText(QStringLiteral("Firmenkopf"));
            driver::Child<QCheckBox>(&g, "cbHeaderPage1")->setChecked(false);
            lines = g.ProfileLines();
        }
        // The row must exist before the designer is created, because its box of global settings is
        // expected to hold one entry right after opening. The column name Level is quoted by the
        // dialect, as it is a reserved word in some engines.
        ExecQuery(m_tdb.db(),
                  QStringLiteral("INSERT INTO DlgSettings (IdDlg, DlgName, Name, Vorg, IsFolder, %1, MarkDelete, Data) "
                                 "VALUES (1, 'DialogGlobKopfz', 'Firma', 0, 0, 0, 0, :data)")
                      .arg(m_tdb.dialect().quoteIdentifier(QStringLiteral("Level"))),
                  {{QStringLiteral(":data"), JoinEinstLines(lines)}});
        TDlgReportBenutzer dlg;
        dlg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        clickTab(driver::Child<QTabBar>(&dlg, "PageControl"), QStringLiteral("Kopfzeile/Fußzeile"));
        auto* cbGlobEinst = driver::Child<QComboBox>(&dlg, "cbGlobEinst");
        QCOMPARE(cbGlobEinst->count(), 1);
        QVERIFY(!cbGlobEinst->isEnabled());
        auto* cbGlobVerw = driver::Child<QCheckBox>(&dlg, "cbGlobVerw");
        QTest::mouseClick(cbGlobVerw, Qt::LeftButton, {}, QPoint(5, cbGlobVerw->height() / 2));
        QVERIFY(cbGlobEinst->isEnabled());
        QVERIFY(!driver::Child<QPlainTextEdit>(&dlg, "mKopfLinks")->isEnabled());
        QVERIFY(!driver::Child<TZahlEdit>(&dlg, "EditHKopf")->isEnabled());
        // Sets up the case in which the global header is switched on but no setting is chosen. OK
        // must then report it and leave the dialog open.
        cbGlobEinst->setCurrentIndex(-1);
        QTest::mouseClick(driver::Child<QPushButton>(&dlg, "OKBtn"), Qt::LeftButton);
        QCOMPARE(messages.texts.size(), 1);
        QVERIFY2(messages.texts.first().contains(QStringLiteral("globale Kopf-/Fußzeile")), qPrintable(messages.texts.first()));
        QVERIFY(dlg.isVisible());
        // Without a chosen setting the page's own text still counts, even though its edits are
        // greyed.
        QCOMPARE(dlg.GetKopfZeilenText(1), driver::Child<QPlainTextEdit>(&dlg, "mKopfLinks")->toPlainText());
        cbGlobEinst->setCurrentIndex(0);
        // Called directly after the index is set in code. From here on, texts, first-page flag,
        // heights and frames come from the stored setting: "12,5" arrives as 12.5, and frame "2"
        // as the type FrameOfText gives for it.
        dlg.GetGlobKopfz();
        QCOMPARE(dlg.GetKopfZeilenText(1), QStringLiteral("Firmenkopf"));
        QVERIFY(!dlg.GetHeaderPage1());
        const TReportLayout& l = dlg.GetLayout();
        QCOMPARE(l.Height(lbHeader), 12.5);
        QCOMPARE(l.Frame(lbHeader).RahmenTyp(), FrameOfText(QStringLiteral("2")));
        // The database is shared, and storedDesign later inserts a row of its own with the same
        // IdDlg, so this one is removed.
        ExecSql(m_tdb.db(), QStringLiteral("DELETE FROM DlgSettings WHERE DlgName = 'DialogGlobKopfz'"));
    }

    // The rows the designer adds to the layout page reach the layout; grouped levels show theirs.
    void layoutRows()
    {
        TDlgReportBenutzer dlg;
        dlg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        clickTab(driver::Child<QTabBar>(&dlg, "PageControl"), QStringLiteral("Layout"));
        const TDesignBandRow* title = dlg.BandRow(lbTitle);
        const TDesignBandRow* grp3 = dlg.BandRow(lbGrp3);
        const TDesignBandRow* sum3 = dlg.BandRow(lbSum3);
        // The sum row has no check box for a new page, and its pointer is null. Code that walks
        // over the rows has to test newPage before using it.
        QVERIFY(title && grp3 && sum3 && grp3->newPage && !sum3->newPage);
        QVERIFY(title->height->isVisible());
        QVERIFY(!grp3->height->isVisible());  // level 3 is not grouped
        // Switching the level on shows its group row and its sum row together.
        driver::Child<QCheckBox>(&dlg, "CBGrp3")->setChecked(true);
        QVERIFY(grp3->height->isVisible() && sum3->height->isVisible());
        // Typed with a decimal comma; the layout must hold 7.5 and the stored line "7,5".
        grp3->height->setText(QStringLiteral("7,5"));
        QTest::mouseClick(grp3->newPage, Qt::LeftButton, {}, QPoint(5, grp3->newPage->height() / 2));
        auto* rbLinienSpalten = driver::Child<QRadioButton>(&dlg, "rbLinienSpalten");
        QTest::mouseClick(rbLinienSpalten, Qt::LeftButton, {}, QPoint(5, rbLinienSpalten->height() / 2));
        // The colour is set in code and its change handler is called by hand. Just the group row
        // of level 3 is coloured, yet the layout must give this colour to the sum band of level 3
        // as well, while level 2 stays white.
        grp3->colour->SetColor(0x00FFFF);
        grp3->colour->OnChange(grp3->colour);
        const TReportLayout& l = dlg.GetLayout();
        // Title and sum rows were not touched, so these are the values the designer starts with.
        QCOMPARE(l.Height(lbTitle), 11.0);
        QCOMPARE(l.Frame(lbTitle).RahmenTyp(), FrameOfText(QStringLiteral("7")));
        QCOMPARE(l.Frame(lbSum2).RahmenTyp(), FrameOfText(QStringLiteral("1")));
        QCOMPARE(l.Height(lbGrp3), 7.5);
        // NewPageGrp counts from 0, so the box of level 3 sets index 2.
        QVERIFY(l.NewPageGrp[2] && !l.NewPageGrp[1] && !l.NewPageDetail);
        QVERIFY(!l.LinienBreit);
        QCOMPARE(l.Color(lbSum3), 0x00FFFF);
        QCOMPARE(l.Color(lbSum2), 0xFFFFFF);
        const QStringList lines = dlg.ProfileLines();
        // The stored lines name the controls of the added rows, so those names are part of the
        // format: renaming one would make older designs lose its value.
        QVERIFY(lines.contains(QStringLiteral("EditHGrp3=7,5")));
        QVERIFY(lines.contains(QStringLiteral("CBNeuPageGrp3=1")));
    }

    // A named filter set keeps the condition rows and puts them back into a grid of at least
    // ten rows; it goes with the stored design and is deleted after the question.
    void filterSets_data()
    {
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("gridRows");
        // The grid has a header row besides the conditions and at least ten rows in total: 12
        // conditions give 13 rows, while 3 would need 4 and get 10.
        QTest::newRow("12 rows") << 12 << 13;
        QTest::newRow("3 rows") << 3 << 10;
    }
    void filterSets()
    {
        QFETCH(int, rows);
        QFETCH(int, gridRows);
        RepBenMessages messages;
        messages.answer = mrYes;
        TDlgReportBenutzer dlg;
        openWithZeiten(dlg);
        addField(dlg, QStringLiteral("Anzahl"));
        clickTab(driver::Child<QTabBar>(&dlg, "PageControl"), QStringLiteral("Filter"));
        // Saving without a name must bring one message and store nothing.
        QTest::mouseClick(driver::Child<QPushButton>(&dlg, "BtnFilterEinstSpeichern"), Qt::LeftButton);
        QCOMPARE(messages.texts.size(), 1);  // 3012: no name
        auto* FilterFrame = driver::Named<TFilterFrame>(&dlg, QStringLiteral("Filter"));
        // Row 0 is the header, so the last condition needs rows + 1. The grid is enlarged where
        // needed but not made smaller.
        FilterFrame->setRowCount(std::max(rows + 1, FilterFrame->RowCount()));
        for (int r = 1; r <= rows; ++r) {
            FilterFrame->SetCells(TFilterFrame::colFeld, r, QStringLiteral("Zeiten.Anzahl"));
            FilterFrame->SetCells(TFilterFrame::colBed, r, QStringLiteral(">"));
            // Each row gets its own number as value, so a lost or shifted row shows up when the
            // last one is checked.
            FilterFrame->SetCells(TFilterFrame::colWert, r, QString::number(r));
        }
        driver::Child<QComboBox>(&dlg, "EditFilterEinst")->setFocus();
        QTest::keyClicks(driver::Child<QComboBox>(&dlg, "EditFilterEinst"), QStringLiteral("Viele"));
        QTest::mouseClick(driver::Child<QPushButton>(&dlg, "BtnFilterEinstSpeichern"), Qt::LeftButton);
        QCOMPARE(dlg.FilterEinstList().Items().size(), 1);
        // The set counts conditions without the header row, hence rows and not rows + 1.
        QCOMPARE(dlg.FilterEinstList().Items().first().RowCount(), rows);
        // stored with the design and read into another dialog
        const QStringList lines = dlg.ProfileLines();
        QVERIFY(lines.contains(QStringLiteral("[CustomData]")));
        QVERIFY(lines.contains(QStringLiteral("Name=Viele")));
        TDlgReportBenutzer back;
        // Reading into a second dialog that starts without filter sets shows that the set travels
        // in the stored lines and not in shared memory.
        back.ApplyProfileText(JoinEinstLines(lines), QStringLiteral("Viele"));
        QCOMPARE(back.FilterEinstList().Items().size(), 1);
        QCOMPARE(driver::Child<QComboBox>(&back, "EditFilterEinst")->count(), 1);

        // the value cell of a condition carries the two value pickers, other cells none
        FilterFrame->setCurrentCell(1, TFilterFrame::colWert);
        auto* PopFormBtnWert = driver::Child<TPopFormButton>(&dlg, "PopFormBtnWert");
        auto* PopFormBtnXg = driver::Child<TPopFormButton>(&dlg, "PopFormBtnXg");
        // QTRY_VERIFY keeps the event loop running while it waits, so the buttons may appear a
        // little after the cell change.
        QTRY_VERIFY(PopFormBtnXg->isVisible() && PopFormBtnWert->isVisible());
        QVERIFY(PopFormBtnWert->x() < PopFormBtnXg->x());
        FilterFrame->setCurrentCell(1, TFilterFrame::colFeld);
        QTRY_VERIFY(!PopFormBtnXg->isVisible());

        // With the grid emptied, conditions found afterwards can come from the set alone. The box
        // is put on no entry so that the key press below is a real change onto the first one.
        FilterFrame->ClearGrid();
        driver::Child<QComboBox>(&dlg, "EditFilterEinst")->setCurrentIndex(-1);
        driver::Child<QComboBox>(&dlg, "EditFilterEinst")->setFocus();
        QTest::keyClick(driver::Child<QComboBox>(&dlg, "EditFilterEinst"), Qt::Key_Down);  // the picker chooses the set
        QCOMPARE(FilterFrame->RowCount(), gridRows);
        QCOMPARE(FilterFrame->Cells(TFilterFrame::colFeld, rows), QStringLiteral("Zeiten.Anzahl"));
        // Checks the last condition: for 12 rows, row 12 must hold "12".
        QCOMPARE(FilterFrame->Cells(TFilterFrame::colWert, rows), QString::number(rows));
        QTest::mouseClick(driver::Child<QPushButton>(&dlg, "BtnFilterEinstLoeschen"), Qt::LeftButton);
        QCOMPARE(messages.texts.size(), 2);  // 3011 with the name
        QVERIFY(messages.texts.last().contains(QLatin1String("Viele")));
        // With the Yes from the recorder, the set leaves the list and the grid is emptied too.
        QVERIFY(dlg.FilterEinstList().Items().isEmpty());
        QVERIFY(FilterFrame->Cells(TFilterFrame::colFeld, 1).isEmpty());
    }

    // The SQL page shows the statement read-only, and only when the settings file asks for it.
    void sqlPage_data()
    {
        QTest::addColumn<QString>("setting");
        QTest::addColumn<bool>("visible");
        QTest::newRow("no setting") << "" << false;
        QTest::newRow("switched on") << "[Interface]\nShowUserDefSQL=1\n" << true;
        QTest::newRow("switched off") << "[Interface]\nShowUserDefSQL=0\n" << false;
    }
    void sqlPage()
    {
        QFETCH(QString, setting);
        QFETCH(bool, visible);
        // The file is removed first, so that a leftover from another run cannot decide the case
        // without a setting.
        QFile ini(UserOptionsFileName());
        ini.remove();
        if (!setting.isEmpty()) {
            QVERIFY(ini.open(QIODevice::WriteOnly));
            ini.write(setting.toUtf8());
            ini.close();
        }
        RepBenMessages messages;
        TDlgReportBenutzer dlg;
        openWithZeiten(dlg);
        // The dialog has read the setting by now, so the file can go before the checks and cannot
        // leak into the next data row, even if one fails.
        ini.remove();
        QCOMPARE(driver::Child<QTabBar>(&dlg, "PageControl")->isTabVisible(dlg.SqlPageIndex()), visible);
        addField(dlg, QStringLiteral("Anzahl"));
        auto* MemoSQL = driver::Named<QPlainTextEdit>(&dlg, QStringLiteral("SQL"));
        QVERIFY(MemoSQL->isReadOnly());
        // The statement is built in all three cases, including those in which the page is hidden.
        QVERIFY2(MemoSQL->toPlainText().startsWith(QLatin1String("SELECT")), qPrintable(MemoSQL->toPlainText()));
        // The statement is derived from the design and so does not belong in the stored lines.
        QVERIFY(!dlg.ProfileLines().join(QLatin1Char('\n')).contains(QLatin1String("SELECT")));
    }

    // The preview page reads every record; its buttons move through them.
    void previewPage()
    {
        RepBenMessages messages;
        TDlgReportBenutzer dlg;
        openWithZeiten(dlg);
        addField(dlg, QStringLiteral("Anzahl"));
        addField(dlg, QStringLiteral("Tätigkeit"));
        clickTab(driver::Child<QTabBar>(&dlg, "PageControl"), QStringLiteral("Vorschau"));
        QCOMPARE(driver::Child<QLabel>(&dlg, "LabelAnzahl")->text(), QStringLiteral("3 Datensätze"));
        auto* DBGrid1 = driver::Child<TReportPreviewGrid>(&dlg, "DBGrid1");
        QCOMPARE(DBGrid1->rowCount(), 3);
        // Engines differ in the case of returned field names, so the header is compared in upper
        // case.
        QCOMPARE(DBGrid1->HeaderText(0).toUpper(), QStringLiteral("ANZAHL"));
        QCOMPARE(DBGrid1->currentRow(), 0);
        QTest::mouseClick(driver::Child<QPushButton>(&dlg, "BtnLetzter"), Qt::LeftButton);
        // The buttons are checked as a walk over rows 0 to 2: last gives 2, previous 1, then first
        // and next give 1 again.
        QCOMPARE(DBGrid1->currentRow(), 2);
        QTest::mouseClick(driver::Child<QPushButton>(&dlg, "BtnVoriger"), Qt::LeftButton);
        QCOMPARE(DBGrid1->currentRow(), 1);
        QTest::mouseClick(driver::Child<QPushButton>(&dlg, "BtnErster"), Qt::LeftButton);
        QTest::mouseClick(driver::Child<QPushButton>(&dlg, "BtnNaechster"), Qt::LeftButton);
        QCOMPARE(DBGrid1->currentRow(), 1);
        // a value that looks like a statement is only a value
        QStringList values;
        for (int r = 0; r < 3; ++r)
            values << DBGrid1->Cell(r, 1);
        // No sort field is chosen, so the text is searched among all three rows and not expected
        // in a fixed one.
        QVERIFY(values.contains(QStringLiteral("x'); DELETE FROM Zeiten; --")));
        QVERIFY(messages.texts.isEmpty());
    }

    // The preview shows numbers as the data windows do, in German.
    void previewGermanNumbers()
    {
        RepBenMessages messages;
        ExecSql(m_tdb.db(), QStringLiteral("UPDATE Zeiten SET ANZAHL = 2.5 WHERE BEZEICH = 'Bau'"));
        // The guard also runs when a check ends the test early. Without it the grand total in
        // designedReportRuns would be 8.5 instead of 9.
        const auto restore = qScopeGuard(
            [&] { ExecSql(m_tdb.db(), QStringLiteral("UPDATE Zeiten SET ANZAHL = 3 WHERE BEZEICH = 'Bau'")); });
        TDlgReportBenutzer dlg;
        openWithZeiten(dlg);
        addField(dlg, QStringLiteral("Anzahl"));
        clickTab(driver::Child<QTabBar>(&dlg, "PageControl"), QStringLiteral("Vorschau"));
        QStringList values;
        for (int r = 0; r < driver::Child<TReportPreviewGrid>(&dlg, "DBGrid1")->rowCount(); ++r)
            values << driver::Child<TReportPreviewGrid>(&dlg, "DBGrid1")->Cell(r, 0);
        // No sort field is set, so the texts are sorted here before comparing. The whole numbers
        // appear as "2" and "4" without decimals.
        values.sort();
        QCOMPARE(values, QStringList({QStringLiteral("2"), QStringLiteral("2,5"), QStringLiteral("4")}));
    }

    // The preview reads one page (and a row to know more follow); "weitere Datensätze" reads
    // the next, until none is left.
    void previewReadsAPage()
    {
        RepBenMessages messages;
        // The page size is static and applies to every designer, so it is set before the dialog
        // opens and the guard puts 500 back. With 2 rows a page, the three records need two pages.
        TDlgReportBenutzer::SetPreviewPageRows(2);
        const auto restore = qScopeGuard([] { TDlgReportBenutzer::SetPreviewPageRows(500); });
        TDlgReportBenutzer dlg;
        openWithZeiten(dlg);
        addField(dlg, QStringLiteral("Anzahl"));
        clickTab(driver::Child<QTabBar>(&dlg, "PageControl"), QStringLiteral("Vorschau"));
        auto* DBGrid1 = driver::Child<TReportPreviewGrid>(&dlg, "DBGrid1");
        QCOMPARE(DBGrid1->rowCount(), 2);
        // The extra row read to see whether more follow is not counted: two records are held,
        // although a third is known to exist.
        QCOMPARE(dlg.Rows()->RecordCount(), 2);
        QCOMPARE(driver::Child<QLabel>(&dlg, "LabelAnzahl")->text(), QStringLiteral("2 Datensätze, weitere vorhanden"));
        auto* BtnMehr = driver::Child<QPushButton>(&dlg, "BtnMehr");
        QVERIFY(BtnMehr->isEnabled());
        QTest::mouseClick(BtnMehr, Qt::LeftButton);
        // The next page is appended and not swapped in: 2 rows plus the remaining 1 make 3, and
        // the button turns off because nothing is left.
        QCOMPARE(DBGrid1->rowCount(), 3);
        QCOMPARE(driver::Child<QLabel>(&dlg, "LabelAnzahl")->text(), QStringLiteral("3 Datensätze"));
        QVERIFY(!BtnMehr->isEnabled());
        QCOMPARE(DBGrid1->currentRow(), 2);  // the first row of the new page
        QVERIFY(messages.texts.isEmpty());
    }

    // A design written through the settings base and read into a new dialog keeps its tables,
    // grid, sort, group texts and header; the stored lines hold language-neutral values.
    void storedDesign()
    {
        RepBenMessages messages;
        // Yes lets the choice of the sort field fill the group title, which is checked in the new
        // dialog further down.
        messages.answer = mrYes;
        QStringList lines;
        {
            TDlgReportBenutzer dlg;
            openWithZeiten(dlg);
            addField(dlg, QStringLiteral("Kst.-St."));
            addField(dlg, QStringLiteral("Anzahl"));
            driver::Child<TStringgridExt>(&dlg, "xg")->SetCells(2, drAlignF, QStringLiteral("rechts"));
            driver::Child<QComboBox>(&dlg, "ComboBoxSort1")->setFocus();
            QTest::keyClick(driver::Child<QComboBox>(&dlg, "ComboBoxSort1"), Qt::Key_Down);
            driver::Child<QCheckBox>(&dlg, "CBGrp1")->setChecked(true);
            driver::Child<QLineEdit>(&dlg, "EditTitel")->setText(QStringLiteral("Stunden"));
            driver::Child<QPlainTextEdit>(&dlg, "mKopfLinks")->setPlainText(QStringLiteral("Kopf"));
            // Taken while the dialog still lives. The block then closes it, so the second dialog
            // has nothing but the stored row to read from.
            lines = dlg.ProfileLines();
        }
        QVERIFY(lines.contains(QStringLiteral("ReportTable0.TableName=Zeiten")));
        // Stored cells are addressed by column, then row. The field is kept under its database
        // name NR, while the grid shows it as Kst.-St.
        QVERIFY(lines.contains(QStringLiteral("xg.cells[1,0]=Zeiten.NR")));
        QVERIFY(lines.contains(QStringLiteral("xg.cells[2,6]=1")));  // stored row 6: value alignment "rechts"
        ExecQuery(m_tdb.db(),
                  QStringLiteral("INSERT INTO DlgSettings (IdDlg, DlgName, Name, Vorg, IsFolder, %1, MarkDelete, Data) "
                                 "VALUES (1, 'DlgReportBenutzer', 'Meine', 0, 0, 0, 0, :data)")
                      .arg(m_tdb.dialect().quoteIdentifier(QStringLiteral("Level"))),
                  {{QStringLiteral(":data"), JoinEinstLines(lines)}});
        TDlgReportBenutzer back;
        // Finds the setting by name and loads it; an index below 0 would mean that no such setting
        // was found.
        QVERIFY(back.GetEinstByName(QStringLiteral("Meine")) >= 0);
        QCOMPARE(back.ReportSQL().TableCount(), 1);
        QCOMPARE(back.ColCount(), 3);
        QCOMPARE(driver::Child<TStringgridExt>(&back, "xg")->Cells(1, drField), QStringLiteral("Zeiten.Kst.-St."));
        QCOMPARE(driver::Child<TStringgridExt>(&back, "xg")->Cells(2, drAlignF), QStringLiteral("rechts"));
        QCOMPARE(driver::Child<TStringgridExt>(&back, "xg")->Cells(0, drAlignF), QStringLiteral("Ausrichtung Wert"));
        QCOMPARE(driver::Child<QComboBox>(&back, "ComboBoxSort1")->currentText(), QStringLiteral("Zeiten.Kst.-St."));
        QVERIFY(driver::Child<QCheckBox>(&back, "CBGrp1")->isChecked());
        // The filled text comes back from the stored lines; this dialog has asked no question of
        // its own.
        QCOMPARE(driver::Child<QLineEdit>(&back, "EditGrpTitel1")->text(), QStringLiteral("Kst.-St. {Kst.-St.}"));
        QCOMPARE(driver::Child<QLineEdit>(&back, "EditTitel")->text(), QStringLiteral("Stunden"));
        QCOMPARE(back.GetKopfZeilenText(1), QStringLiteral("Kopf"));
        QCOMPARE(driver::Child<QTreeWidget>(&back, "TreeView")->topLevelItemCount(), 1);
    }

    // Stored cells of older designs: a renamed field shows its new name, a formula already in
    // its shown form is kept as it is.
    void olderStoredCells_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("shown");
        // The stored row number inside the brackets and the grid row in the second column are
        // given separately, because the stored format keeps its own numbering.
        QTest::newRow("renamed field") << "xg.cells[1,0]=Zeiten.Beschreibung" << int(drField) << "Zeiten.Tätigkeit";
        QTest::newRow("shown formula kept") << "xg.cells[1,2]={Proj.Proj.-Nr.} + 1" << int(drFormula)
                                            << "{Proj.Proj.-Nr.} + 1";
        // The number stands for a position in the list of alignments: 1 is "rechts", as in
        // storedDesign, and 2 is "zentriert".
        QTest::newRow("value alignment by number") << "xg.cells[1,6]=2" << int(drAlignF) << "zentriert";
    }
    void olderStoredCells()
    {
        QFETCH(QString, line);
        QFETCH(int, row);
        QFETCH(QString, shown);
        TDlgReportBenutzer dlg;
        // The first line marks the values as language-neutral. The column count of 2 makes room
        // for the caption column and the one cell column under test.
        dlg.ApplyProfileText(JoinEinstLines({QStringLiteral("{LOCALIZED=OFF}"), QStringLiteral("xg.ColCount=2"), line}),
                             QStringLiteral("alt"));
        QCOMPARE(driver::Child<TStringgridExt>(&dlg, "xg")->Cells(1, row), shown);
    }

    // OK reads the rows once; the report form lays the designed columns and groups out.
    void designedReportRuns()
    {
        RepBenMessages messages;
        messages.answer = mrYes;
        TDlgReportBenutzer dlg;
        openWithZeiten(dlg);
        addField(dlg, QStringLiteral("Kst.-St."));
        addField(dlg, QStringLiteral("Anzahl"));
        driver::Child<QComboBox>(&dlg, "ComboBoxSort1")->setFocus();
        QTest::keyClick(driver::Child<QComboBox>(&dlg, "ComboBoxSort1"), Qt::Key_Down);
        driver::Child<QCheckBox>(&dlg, "CBGrp1")->setChecked(true);
        // The cell holds the function's shown text, so it is taken from GrpFuncToStr and not
        // written out.
        driver::Child<TStringgridExt>(&dlg, "xg")->SetCells(2, drGrpFunc, GrpFuncToStr(gfSumme));
        driver::Child<QCheckBox>(&dlg, "CBGesSum")->setChecked(true);
        driver::Child<QLineEdit>(&dlg, "EditSummGes")->setText(QStringLiteral("Gesamt"));
        QTest::mouseClick(driver::Child<QPushButton>(&dlg, "OKBtn"), Qt::LeftButton);
        QCOMPARE(dlg.result(), int(QDialog::Accepted));
        // The setup carries everything the report form needs: the rows already read, columns,
        // groups, layout and titles.
        const TReportSetup s = dlg.Setup();
        QVERIFY(s.Rows);
        QCOMPARE(s.Rows->RecordCount(), 3);
        QCOMPARE(int(s.Spalten.size()), 2);
        // Sort level 1 is at index 1 of the groups. Its expression is the database name, compared
        // in upper case because engines differ.
        QCOMPARE(s.Gruppen[1].Expression.toUpper(), QStringLiteral("NR"));
        // Builds the report from the setup: columns, layout, title and rows are handed over first,
        // then the form arranges columns, bands and groups from them. CalculateSQL has to succeed
        // before the pages are prepared.
        TReportBenutzer rep(m_tdb.db());
        for (const auto& c : s.Spalten)
            rep.AddSpalte(*c);
        rep.SetLayout(s.Layout);
        rep.SetTitel(s.Titel, s.MemoTitel);
        rep.SetQuery(s.Rows, s.Query, s.Binds);
        rep.SetSpalten();
        rep.SetBandRahmen();
        rep.SetGruppen(s.Gruppen);
        rep.SetHierarchiePrjNrList();
        QVERIFY(rep.CalculateSQL());
        const TReportPages& pages = rep.Report().Prepare();
        QStringList texts;
        for (int p = 0; p < pages.PageCount(); ++p)
            texts += pages.PageTexts(p);
        // The group title "Kst.-St. {Kst.-St.}" with the braces replaced by the value of the first
        // group, M1.
        QVERIFY2(texts.contains(QStringLiteral("Kst.-St. M1")), qPrintable(texts.join(QLatin1Char('|'))));
        const qsizetype total = texts.indexOf(QStringLiteral("Gesamt"));
        QVERIFY2(total >= 0, qPrintable(texts.join(QLatin1Char('|'))));
        // The sum follows its caption directly in the page's texts: 2 + 4 + 3 = 9, shown as
        // "9,00". value returns an empty string past the end, so a missing sum fails the
        // comparison and does not crash.
        QCOMPARE(texts.value(total + 1), QStringLiteral("9,00"));  // the field's own format
        QVERIFY(messages.texts.size() == 1);  // the question of the sort level
    }

private:
    // Shows the designer and gives it the table Zeiten without using the table page: the table
    // goes into the SQL object, the frame's controls are filled from it, and the handler for a
    // chosen table is called by hand. That last step is needed for the tree of fields and the
    // proposed title, which are checked at the end.
    void openWithZeiten(TDlgReportBenutzer& dlg)
    {
        dlg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        TReportSQL& sql = dlg.ReportSQL();
        TReportTable* t = sql.AddEmptyTable();
        sql.SetTableByName(*t, QStringLiteral("Zeiten"));
        auto* FrameTables = driver::Child<TFrameReportTables>(&dlg, "FrameTables");
        FrameTables->ReportSQLToControls();
        FrameTables->OnAfterSelectTable(FrameTables);
        QCOMPARE(driver::Child<QTreeWidget>(&dlg, "TreeView")->topLevelItemCount(), 1);
        QCOMPARE(driver::Child<QLineEdit>(&dlg, "EditTitel")->text(), QStringLiteral("Zeiten"));
    }
    // Adds a field as a new column. The click on the button brings up the column dialog, which the
    // runner confirms, so a function left in m_onColumnDialog takes part here too.
    void addField(TDlgReportBenutzer& dlg, const QString& node)
    {
        clickTreeNode(driver::Child<QTreeWidget>(&dlg, "TreeView"), node);
        QVERIFY(driver::Child<QPushButton>(&dlg, "BtnSpalteHinzu")->isEnabled());
        QTest::mouseClick(driver::Child<QPushButton>(&dlg, "BtnSpalteHinzu"), Qt::LeftButton);
    }

    TestDatabase m_tdb;
    // Empty unless a test sets it; the runner checks for that before calling.
    std::function<void(TDialogNeuFeld&)> m_onColumnDialog;
    // Optional, so that initTestCase can install the runner and cleanupTestCase can remove it at a
    // fixed point, before the test object goes.
    std::optional<DialogRunnerGuard> m_columnDialog;
};

VARODAN_TEST_MAIN(TestDlgRepBenutzer)
#include "tst_DlgRepBenutzer.moc"
