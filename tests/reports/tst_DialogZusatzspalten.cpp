#include "DialogWahlParameter.h"
#include "DialogZusatzspalten.h"
#include "DlgStdZ.h"
#include "FilterConditions.h"
#include "FilterDefs.h"
#include "FilterFrame.h"
#include "ListPopUpForms.h"
#include "NextModal.h"
#include "PopFormButton.h"
#include "StzFixture.h"
#include "StzDialogRules.h"
#include "TestMain.h"
#include "MessageDlg.h"
#include "WidgetDriver.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QListWidget>

namespace {

// Opens the editor of a grid cell by F2 and returns it.
QWidget* zusSpCellEditor(TFilterFrame* fg, int row, int col)
{
    fg->setFocus();
    fg->setCurrentCell(row, col);
    QTest::keyClick(fg, Qt::Key_F2);
    QWidget* editor = QApplication::focusWidget();
    return editor && editor != fg ? editor : nullptr;
}

// Chooses text in the list editor of a cell as a user does: open it, pick the entry.
bool zusSpChoose(TFilterFrame* fg, int row, int col, const QString& text)
{
    auto* combo = qobject_cast<QComboBox*>(zusSpCellEditor(fg, row, col));
    if (!combo || combo->findText(text) < 0)
        return false;
    combo->setCurrentIndex(combo->findText(text));
    Q_EMIT combo->activated(combo->currentIndex());
    return true;
}

// Types text into the text editor of a cell and confirms it with Return.
bool zusSpType(TFilterFrame* fg, int row, int col, const QString& text)
{
    QWidget* edit = zusSpCellEditor(fg, row, col);
    if (!qobject_cast<QLineEdit*>(edit))
        return false;
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(edit, Qt::Key_Delete);
    QTest::keyClicks(edit, text);
    QTest::keyClick(edit, Qt::Key_Return);
    return true;
}

}  // namespace

// The parameter-condition dialog and, on it, the time sheet's conditional columns: fields by
// parameter type, the picker each parameter gets, the columns through the grid with real keys
// and clicks, and from the settings dialog's "Bearbeiten" into its stored settings.
class TestDialogZusatzspalten final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        VARODAN_CREATE_TEST_DB(m_tdb);
        FillStzFixture(m_tdb, m_dir.path());
        TProjektParamList& l = m_params;
        const struct {
            const char* name;
            int typ;
            TPPWahlTyp wahl;
        } defs[] = {{"Text", iftString, ppwNone},  {"Betrag", iftFloat, ppwNone}, {"Termin", iftDate, ppwNone},
                    {"Erledigt", iftBool, ppwNone}, {"Anzahl", iftInteger, ppwNone}, {"Notiz", iftMemo, ppwNone},
                    {"Farbe", iftString, ppwListe}, {"Leiter", iftString, ppwMa},   {"Team", iftString, ppwMaMulti},
                    {"Land", iftString, ppwRegion}};
        int id = 0;
        for (const auto& d : defs) {
            addStzParam(l, QString::fromUtf8(d.name), d.typ, ++id);
            l.Items(l.Count() - 1)->Wahl = d.wahl;
        }
        l.ParamByDisplayName(QStringLiteral("Farbe"))->List = {QStringLiteral("rot"), QStringLiteral("grün")};
    }
    void cleanupTestCase() { FreeStzFixture(); }

    // One field per parameter in list order, typed by the parameter; showing again does not
    // add them twice.
    void paramFields()
    {
        TDialogWahlParameter dlg;
        dlg.SetParams(&m_params);
        for (int round = 0; round < 2; ++round) {
            dlg.show();
            QVERIFY(QTest::qWaitForWindowExposed(&dlg));
            dlg.hide();
        }
        QStringList fields;
        for (const auto& f : driver::Child<TFilterFrame>(&dlg, "fg")->Conditions().FieldList)
            fields << f->DisplayName + u':' + f->FieldTyp + u':' + f->TableName;
        QCOMPARE(fields, (QStringList{"Text:S:", "Betrag:F:", "Termin:D:", "Erledigt:B:", "Anzahl: :", "Notiz:S:",
                                      "Farbe:S:", "Leiter:S:", "Team:S:", "Land:S:"}));
    }

    // The value cell's "..." opens the parameter's picker beside the cell, preselecting the
    // cell; parameters without a pick mode and unknown fields get none.
    void pickers_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("picker");  // empty: none
        QTest::newRow("logical") << "Erledigt" << "TPopUpFormBoolean";
        QTest::newRow("list values") << "Farbe" << "TPopUpFormWahlListe";
        QTest::newRow("employee") << "Leiter" << "TPopUpFormWahlMA";
        QTest::newRow("holiday region") << "Land" << "TPopUpFormWahlRegion";
        QTest::newRow("several employees") << "Team" << "";
        QTest::newRow("date") << "Termin" << "";
        QTest::newRow("no parameter") << "Weg" << "";
    }
    void pickers()
    {
        QFETCH(QString, field);
        QFETCH(QString, picker);
        TDialogWahlParameter dlg;
        dlg.SetParams(&m_params);
        dlg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        TFilterFrame* fg = driver::Child<TFilterFrame>(&dlg, "fg");
        fg->SetCells(TFilterFrame::colFeld, 1, field);
        fg->SetCells(TFilterFrame::colBed, 1, QStringLiteral("="));
        fg->SetCells(TFilterFrame::colWert, 1, QStringLiteral("alt"));
        auto* edit = qobject_cast<QLineEdit*>(zusSpCellEditor(fg, 1, TFilterFrame::colWert));
        QVERIFY(edit);
        auto* button = edit->findChild<QAbstractButton*>();
        QVERIFY(button && button->isVisible());
        QTest::mouseClick(button, Qt::LeftButton);
        TPopUpForm* open = driver::Child<TPopFormButton>(&dlg, "PopFormBtnXg")->PaletteForm();
        if (picker.isEmpty()) {
            QVERIFY(!open);
            return;
        }
        QVERIFY(open);
        QCOMPARE(QString::fromLatin1(open->metaObject()->className()), picker);
        QVERIFY(QTest::qWaitForWindowExposed(open));
        open->ClosePopup(mrCancel);
        QTRY_VERIFY(!driver::Child<TPopFormButton>(&dlg, "PopFormBtnXg")->PaletteForm());
        QCOMPARE(fg->Cells(TFilterFrame::colWert, 1), QStringLiteral("alt"));
    }

    // A list value clicked in the picker goes into the value cell.
    void listValueIntoCell()
    {
        TDialogWahlParameter dlg;
        dlg.SetParams(&m_params);
        dlg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        TFilterFrame* fg = driver::Child<TFilterFrame>(&dlg, "fg");
        QVERIFY(zusSpChoose(fg, 1, TFilterFrame::colFeld, QStringLiteral("Farbe")));
        auto* edit = qobject_cast<QLineEdit*>(zusSpCellEditor(fg, 1, TFilterFrame::colWert));
        QVERIFY(edit);
        QTest::mouseClick(edit->findChild<QAbstractButton*>(), Qt::LeftButton);
        auto* list = qobject_cast<TPopUpFormWahlListe*>(driver::Child<TPopFormButton>(&dlg, "PopFormBtnXg")->PaletteForm());
        QVERIFY(list);
        QVERIFY(QTest::qWaitForWindowExposed(list));
        auto* listBox = driver::Child<QListWidget>(list, "ListBox");
        QCOMPARE(listBox->count(), 2);
        QListWidgetItem* gruen = listBox->item(1);
        QTest::mouseClick(listBox->viewport(), Qt::LeftButton, {}, listBox->visualItemRect(gruen).center());
        QTRY_COMPARE(fg->Cells(TFilterFrame::colWert, 1), QStringLiteral("grün"));
    }

    // The list shows as rows: its count and two empty rows more, at least three.
    void listToGrid_data()
    {
        QTest::addColumn<int>("columns");
        QTest::addColumn<int>("rows");
        QTest::newRow("none") << 0 << 3;
        QTest::newRow("one") << 1 << 3;
        QTest::newRow("two") << 2 << 4;
    }
    void listToGrid()
    {
        QFETCH(int, columns);
        std::vector<TZusSpalte> list = StzCustomDataLesen(
            QStringList{"Bezahlt\tBezahlt\t=\tja", "Alt\tWeg\t>\t1"}.mid(0, columns), AllParams()->ZeitParams());
        TDialogZusatzspalten dlg(list);
        dlg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        TFilterFrame* fg = driver::Child<TFilterFrame>(&dlg, "fg");
        QTEST(fg->RowCount(), "rows");
        if (columns > 1) {
            QCOMPARE(fg->Cells(TFilterFrame::colKlAuf, 1), QStringLiteral("Bezahlt"));
            QCOMPARE(fg->Cells(TFilterFrame::colFeld, 1), QStringLiteral("Bezahlt"));
            QCOMPARE(fg->Cells(TFilterFrame::colBed, 1), QStringLiteral("="));
            QCOMPARE(fg->Cells(TFilterFrame::colWert, 1), QStringLiteral("ja"));
            QCOMPARE(fg->Cells(TFilterFrame::colKlAuf, 2), QStringLiteral("Alt"));
            QVERIFY(fg->Cells(TFilterFrame::colFeld, 2).isEmpty());  // its parameter is gone
        }
        if (columns == 2) {  // the dialog grabbed as shown
            QTemporaryDir pictures;
            QVERIFY(dlg.grab().save(pictures.filePath(QStringLiteral("zusatzspalten-dialog.png"))));
            for (QWidget* w : dlg.findChildren<QWidget*>())
                if ((qobject_cast<QAbstractButton*>(w) || qobject_cast<QAbstractItemView*>(w)) && w->isVisibleTo(&dlg))
                    QVERIFY2(!w->accessibleName().isEmpty(), qPrintable(w->objectName()));
        }
        QVERIFY(dlg.ProfileBar()->isHidden());
        QVERIFY(fg->isColumnHidden(TFilterFrame::colKlZu) && fg->isColumnHidden(TFilterFrame::colAndOr));
    }

    // Typed and chosen: OK keeps the rows with a name, in grid order, the parameter found by
    // its display name; the comparisons offered are the six the query knows; Cancel keeps the
    // list.
    void gridToList()
    {
        const QStringList before{"Alt\tOrt\t=\tBonn", "Weg\t\t<\t2"};
        std::vector<TZusSpalte> list = StzCustomDataLesen(before, AllParams()->ZeitParams());
        {
            TDialogZusatzspalten dlg(list);
            dlg.show();
            QVERIFY(QTest::qWaitForWindowExposed(&dlg));
            QVERIFY(zusSpType(driver::Child<TFilterFrame>(&dlg, "fg"), 1, TFilterFrame::colKlAuf, QStringLiteral("Neu")));
            QTest::mouseClick(driver::Child<QPushButton>(&dlg, "CancelBtn"), Qt::LeftButton);
        }
        QCOMPARE(StzCustomDataLines(list), before);

        TDialogZusatzspalten dlg(list);
        dlg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        TFilterFrame* fg = driver::Child<TFilterFrame>(&dlg, "fg");
        auto* bed = qobject_cast<QComboBox*>(zusSpCellEditor(fg, 1, TFilterFrame::colBed));
        QVERIFY(bed);
        QStringList offered;
        for (int i = 0; i < bed->count(); ++i)
            offered << bed->itemText(i);
        QCOMPARE(offered, StzZusSpBedingungen());
        QTest::keyClick(bed, Qt::Key_Escape);
        // row 1 loses its name, row 2 becomes another column, row 3 gets only a parameter
        QVERIFY(zusSpType(fg, 1, TFilterFrame::colKlAuf, QString()));
        QVERIFY(zusSpType(fg, 2, TFilterFrame::colKlAuf, QStringLiteral("Über 1")));
        QVERIFY(zusSpChoose(fg, 2, TFilterFrame::colFeld, QStringLiteral("Faktor")));
        QVERIFY(zusSpChoose(fg, 2, TFilterFrame::colBed, QStringLiteral(">=")));
        QVERIFY(zusSpType(fg, 2, TFilterFrame::colWert, QStringLiteral("1,5")));
        QVERIFY(zusSpChoose(fg, 3, TFilterFrame::colFeld, QStringLiteral("Ort")));
        // the row buttons work on these rows too
        fg->setCurrentCell(2, TFilterFrame::colKlAuf);
        QTest::mouseClick(driver::Child<QPushButton>(&dlg, "BtnZeileEinf"), Qt::LeftButton);
        QVERIFY(zusSpType(fg, 2, TFilterFrame::colKlAuf, QStringLiteral("Bezahlt")));
        QVERIFY(zusSpChoose(fg, 2, TFilterFrame::colFeld, QStringLiteral("Bezahlt")));
        QVERIFY(zusSpChoose(fg, 2, TFilterFrame::colBed, QStringLiteral("=")));
        QVERIFY(zusSpType(fg, 2, TFilterFrame::colWert, QStringLiteral("ja")));
        QTest::mouseClick(driver::Child<QPushButton>(&dlg, "OKBtn"), Qt::LeftButton);
        QCOMPARE(dlg.result(), int(QDialog::Accepted));
        QCOMPARE(StzCustomDataLines(list), (QStringList{"Bezahlt\tBezahlt\t=\tja", "Über 1\tFaktor\t>=\t1,5"}));
        QCOMPARE(list[1].ID, 1);
    }

    // "Bearbeiten" in the settings dialog: the columns edited there are listed, stored with
    // the setting and handed to the report.
    void fromSettingsDialog()
    {
        TDialogStundenzettel dlg;
        dlg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        // hidden: conditional columns come from stored settings; the handler still edits them
        auto* MemoZusSp = driver::Child<QPlainTextEdit>(&dlg, "MemoZusSp");
        auto* BtnZusSp = driver::Child<QPushButton>(&dlg, "btnZusSp");
        QVERIFY(!BtnZusSp->isVisible() && !MemoZusSp->isVisible());
        bool edited = false;
        OnNextModal(this, [&](QWidget* w) {
            auto* zus = qobject_cast<TDialogZusatzspalten*>(w);
            if (!zus) {
                w->close();
                return;
            }
            QApplication::setActiveWindow(zus);
            TFilterFrame* fg = driver::Child<TFilterFrame>(zus, "fg");
            edited = zusSpType(fg, 1, TFilterFrame::colKlAuf, QStringLiteral("Bezahlt"))
                     && zusSpChoose(fg, 1, TFilterFrame::colFeld, QStringLiteral("Bezahlt"))
                     && zusSpChoose(fg, 1, TFilterFrame::colBed, QStringLiteral("="))
                     && zusSpType(fg, 1, TFilterFrame::colWert, QStringLiteral("ja"));
            QTest::mouseClick(driver::Child<QPushButton>(zus, "OKBtn"), Qt::LeftButton);
        });
        BtnZusSp->click();
        QVERIFY(edited);
        QCOMPARE(MemoZusSp->toPlainText(), QStringLiteral("Bezahlt: Bezahlt=ja"));
        QCOMPARE(dlg.ZusSpList().size(), size_t(1));
        const QStringList lines = dlg.ProfileLines();
        QCOMPARE(lines.mid(lines.indexOf(QStringLiteral("[CustomData]")) + 1), QStringList{"Bezahlt\tBezahlt\t=\tja"});
        QCOMPARE(dlg.StundenzettelSetup().Zusatzspalten, QStringList{"Bezahlt\tBezahlt\t=\tja"});
    }

private:
    TestDatabase m_tdb;
    QTemporaryDir m_dir;
    TProjektParamList m_params{QStringLiteral("TstWahlParam"), QStringLiteral("TstWahlParamDef"),
                               QStringLiteral("Projekte"), QStringLiteral("PROJ_NR"), QStringLiteral("PROJ_NR"),
                               QLatin1Char('S')};
};

VARODAN_TEST_MAIN(TestDialogZusatzspalten)
#include "tst_DialogZusatzspalten.moc"
