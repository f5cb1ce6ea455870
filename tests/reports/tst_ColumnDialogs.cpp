/*
 * Checks the dialogs that define a report column: title and layout, calculated fields, the
 * function wizard, the value filter and the lookup picker. Settings go in through public members
 * or a stored formula, keys and clicks change them, and the members or the composed formula are
 * compared afterwards. Texts, table list and database are set up once for the run and shared,
 * while each test creates its own dialogs. Modal windows are handled by a callback registered
 * before the click that opens them. Pictures saved along the way are not compared with anything.
 */
#include "CalcFieldFrame.h"
#include "CalcFieldWizard.h"
#include "DialogFormat.h"
#include "DialogNeuFeld.h"
#include "FilterConditions.h"
#include "FilterFrame.h"
#include "GrpFuncPickers.h"
#include "MessageBoxRecorder.h"
#include "MessageDlg.h"
#include "NextModal.h"
#include "PopFormButton.h"
#include "ProgramInfo.h"
#include "Sprache.h"
#include "TableList.h"
#include "TestDatabase.h"
#include "TestMain.h"
#include "TestSupport.h"
#include "WidgetDriver.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

namespace {

// The language texts these dialogs show, a lookup list, and the table and field names of the
// registry's tables.
const char kColumnDialogTexts[] =
    "[MESSAGES]\n"
    "1005\tkeine\n"
    "2800\tFeld der Tabelle %s:\n"
    "3001\tName fehlt\n"
    "3002\tLeerzeichen\n"
    "3003\tPunkt\n"
    "3004\tBerechnetes Feld definieren\n"
    "3005\tFeld %s\n"
    "3006\tProzent\n"
    "3018\tVielfache von %s\n"
    "3019\tText\n"
    "3020\tDatumsteile\n"
    "3021\tRunden\n"
    "3022\tMinMaxSumme\n"
    "3023\tMinMax\n"
    "3024\tSQL\n"
    "3050\t(keine)\n"
    "3051\tSumme\n"
    "7100\tTabelle fehlt\n"
    "7101\tWert fehlt\n"
    "7102\tHauptfeld fehlt\n"
    "7103\tDetailfeld fehlt\n"
    "[FIELDS]\n"
    "@Projekte\tProj\n"
    "@Zeiten\tZeiten\n"
    "PROJ_NR\tProjNr\n"
    "ANZAHL\tAnzahl\n"
    "DATUM\tDatum\n"
    "[LOOKUP:Sonder]\n"
    "normal\t0\n"
    "gesperrt\t1\n";

// Clicks the middle of a row. The rectangle is in viewport coordinates, so the click goes to the
// viewport and not to the list itself. The row has to exist and be scrolled into view.
void clickListRow(QListWidget* list, int row)
{
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(row)).center());
}

// Home goes to the first entry and each Down moves one further, so row 2 is Home, Down, Down,
// whatever was selected before. Using keys makes the box report the change as user input.
void chooseComboRow(QComboBox* box, int row)
{
    box->setFocus();
    QTest::keyClick(box, Qt::Key_Home);
    for (int i = 0; i < row; ++i)
        QTest::keyClick(box, Qt::Key_Down);
}

void saveColumnShot(QWidget* w, const QString& name)
{
    // The result of save is not checked, so a picture that cannot be written does not fail a test.
    // grab also renders a widget that is already closed.
    w->grab().save(TestPicturePath(QStringLiteral("screenshots/%1.png").arg(name)));
}

}  // namespace

// The column dialog and the calculated-field editor with its wizard, filter and lookup
// pickers, driven by keys and clicks.
class TestColumnDialogs final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        // Settings are redirected to a temporary directory before anything else, so the run
        // neither reads nor changes the user's own.
        SetSettingsDir(UseTemporaryConfigDir());
        SetProgramVariantFlags(EditionPellix);
        InitProductNames();
        // The wizard's hint is expected with a decimal comma, "0,25", so the locale is fixed and
        // not taken from the machine.
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        VARODAN_CREATE_TEST_DB(m_tdb);  // the filter dialog builds its condition for the engine
        // The texts are loaded by file name, so they are written out first; the file is closed
        // before loading so that its content is complete on disk.
        QFile file(m_dir.filePath(QStringLiteral("strings_tst.txt")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(kColumnDialogTexts);
        file.close();
        auto texts = std::make_unique<TSprachStringsTxt>();
        texts->LoadFromFile(file.fileName());
        SetSprachStrings(std::move(texts));
        // Built after the texts are in place and freed before they are removed in cleanupTestCase;
        // keep this nesting when adding to either side.
        BuildTableList();
        // Messages are appended to m_messages and no box opens, so a refused OK returns at once
        // and the dialog can be inspected.
        SetMsgDlgPresenter(RecordMessages(m_messages));
    }
    void cleanupTestCase()
    {
        // The recorder writes to a member of this object, so it is removed before the object goes.
        SetMsgDlgPresenter({});
        FreeTableList();
        SetSprachStrings(nullptr);
    }
    void init() { m_messages.clear(); }

    // A calculated field stays open on each bad title with its message; an empty title shows
    // page "Titel"; a function without a table gives its error; a good name closes with OK.
    void calcFieldTitles_data()
    {
        // One value is typed into the name field; the title follows it, so the same text is judged
        // as the title. Kind 0 is the field formula, kind 1 the function.
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("kind");  // row of the kind box
        QTest::addColumn<QString>("message");
        QTest::newRow("empty") << QString() << 0 << QStringLiteral("Name fehlt");
        QTest::newRow("blank") << QStringLiteral("zwei Worte") << 0 << QStringLiteral("Leerzeichen");
        QTest::newRow("point") << QStringLiteral("a.b") << 0 << QStringLiteral("Punkt");
        QTest::newRow("percent") << QStringLiteral("Anteil%") << 0 << QStringLiteral("Prozent");
        // The name is the same as in the good row, so only the kind makes the difference: a
        // function without a table is refused.
        QTest::newRow("no table") << QStringLiteral("Summe1") << 1 << QStringLiteral("Tabelle fehlt");
        QTest::newRow("good") << QStringLiteral("Summe1") << 0 << QString();
    }
    void calcFieldTitles()
    {
        QFETCH(QString, name);
        QFETCH(int, kind);
        QFETCH(QString, message);
        TDialogNeuFeld dlg;
        // Set before show, as it decides that the dialog opens on the calculation page with the
        // prompt for a calculated field.
        dlg.CalcField = true;
        dlg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        QCOMPARE(driver::Child<QTabWidget>(&dlg, "Pages")->currentIndex(), int(TDialogNeuFeld::PageBerechnet));
        QCOMPARE(driver::Child<QLabel>(&dlg, "LabelPrompt")->text(), QStringLiteral("Berechnetes Feld definieren"));
        QTest::keyClicks(driver::Child<QLineEdit>(&dlg, "EditName"), name);
        // The title copies the name while it is typed, so no second entry is needed before OK.
        QCOMPARE(driver::Child<QLineEdit>(&dlg, "EditTitel")->text(), name);
        chooseComboRow(driver::Child<QComboBox>(driver::Child<TCalcFieldFrame>(&dlg, "CalcFieldFrame"), "ComboArt"), kind);
        QTest::mouseClick(driver::Child<QPushButton>(&dlg, "OKBtn"), Qt::LeftButton);
        // The row without a message is the one that closes the dialog. The remaining checks are
        // for a dialog that stayed open, hence the early return.
        if (message.isEmpty()) {
            saveColumnShot(&dlg, QStringLiteral("DialogNeuFeld_berechnet"));
            QVERIFY(m_messages.isEmpty());
            QCOMPARE(dlg.result(), int(QDialog::Accepted));
            QCOMPARE(dlg.FieldName, name);
            return;
        }
        // Exactly one message is expected, so a bad title must not also bring up the error of a
        // later check.
        QCOMPARE(m_messages, QStringList{message});
        QVERIFY(dlg.isVisible());
        QCOMPARE(driver::Child<QLineEdit>(&dlg, "EditName")->text(), name);  // entries kept
        // Only the missing title sends the user elsewhere: the page changes from the calculation
        // to the title, and the cursor waits in the title field.
        if (name.isEmpty()) {
            QCOMPARE(driver::Child<QTabWidget>(&dlg, "Pages")->currentIndex(), int(TDialogNeuFeld::PageTitel));
            QCOMPARE(QApplication::focusWidget(), driver::Child<QLineEdit>(&dlg, "EditTitel"));
        }
    }

    // "12;40" with the title in the row; x1 and x2 follow "Standardwerte" and the title's
    // place; with the title as header only x1 is stored.
    void columnDistances()
    {
        TDialogNeuFeld dlg;
        dlg.FieldName = QStringLiteral("Anzahl");
        dlg.Titel = QStringLiteral("Stunden");
        // x1 and x2 are kept in one string, separated by a semicolon: 12 goes to EditX1 and 40 to
        // EditX2.
        dlg.Xpos = QStringLiteral("12;40");
        dlg.PosTitelZeile = true;
        dlg.AbstStandard = false;
        dlg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        auto* Pages = driver::Child<QTabWidget>(&dlg, "Pages");
        // The dialog was not opened for a calculated field, so that page is hidden and the title
        // page comes first.
        QVERIFY(!Pages->isTabVisible(TDialogNeuFeld::PageBerechnet));
        QCOMPARE(Pages->currentIndex(), int(TDialogNeuFeld::PageTitel));
        QCOMPARE(driver::Child<QLabel>(&dlg, "LabelPrompt")->text(), QStringLiteral("Feld Anzahl"));
        auto* EditX1 = driver::Child<QLineEdit>(&dlg, "EditX1");
        QCOMPARE(EditX1->text(), QStringLiteral("12"));
        auto* EditX2 = driver::Child<QLineEdit>(&dlg, "EditX2");
        QCOMPARE(EditX2->text(), QStringLiteral("40"));
        QVERIFY(EditX1->isEnabled());
        QVERIFY(EditX2->isEnabled());
        // The title's alignment can be chosen only when the title is a header; here it stands in
        // the row.
        QVERIFY(!driver::Child<QComboBox>(&dlg, "cbAusrTitel")->isEnabled());
        saveColumnShot(&dlg, QStringLiteral("DialogNeuFeld"));

        // The page is switched first because a control on a hidden page cannot be clicked as a
        // user would.
        Pages->setCurrentIndex(TDialogNeuFeld::PageAnordnung);
        auto* cbAbstStandard = driver::Child<QCheckBox>(&dlg, "cbAbstStandard");
        // The click is aimed at the left edge, where the box itself is. A check box or radio
        // button reacts only over its box and text, so the centre of a widget stretched by the
        // layout could miss. The other clicks at x = 5 follow the same rule.
        QTest::mouseClick(cbAbstStandard, Qt::LeftButton, {}, QPoint(5, cbAbstStandard->height() / 2));
        QVERIFY(!EditX1->isEnabled());
        QVERIFY(!EditX2->isEnabled());
        // The second click takes the standard distances off again, so both fields become editable
        // and the stored flag ends as false.
        QTest::mouseClick(cbAbstStandard, Qt::LeftButton, {}, QPoint(5, cbAbstStandard->height() / 2));
        Pages->setCurrentIndex(TDialogNeuFeld::PageTitel);
        auto* rbTitelKopf = driver::Child<QRadioButton>(&dlg, "rbTitelKopf");
        // With the title as header the second distance has no use: EditX2 is locked, and OK stores
        // "12" where "12;40" was read.
        QTest::mouseClick(rbTitelKopf, Qt::LeftButton, {}, QPoint(5, rbTitelKopf->height() / 2));
        QVERIFY(EditX1->isEnabled());
        QVERIFY(!EditX2->isEnabled());
        QVERIFY(driver::Child<QComboBox>(&dlg, "cbAusrTitel")->isEnabled());
        QTest::mouseClick(driver::Child<QPushButton>(&dlg, "OKBtn"), Qt::LeftButton);
        QCOMPARE(dlg.result(), int(QDialog::Accepted));
        QCOMPARE(dlg.Xpos, QStringLiteral("12"));
        QVERIFY(!dlg.PosTitelZeile);
        QVERIFY(!dlg.AbstStandard);
        QCOMPARE(dlg.Titel, QStringLiteral("Stunden"));
    }

    // Line 1 of a record is stored empty, other lines by number.
    void columnLine_data()
    {
        QTest::addColumn<int>("ups");
        QTest::addColumn<QString>("ypos");
        QTest::newRow("line 1") << 0 << QString();
        QTest::newRow("line 3") << 2 << QStringLiteral("3");
    }
    void columnLine()
    {
        QFETCH(int, ups);
        QFETCH(QString, ypos);
        TDialogNeuFeld dlg;
        // A value that is no number does not stop the dialog from opening; the spin box starts at
        // 1, as the check further down shows.
        dlg.YPos = QStringLiteral("x");  // unreadable: line 1
        dlg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        driver::Child<QTabWidget>(&dlg, "Pages")->setCurrentIndex(TDialogNeuFeld::PageAnordnung);
        auto* cbZeile = driver::Child<QCheckBox>(&dlg, "cbZeile");
        // Switched on before the line number is changed, in the order a user would go.
        QTest::mouseClick(cbZeile, Qt::LeftButton, {}, QPoint(5, cbZeile->height() / 2));
        QCOMPARE(driver::Child<QSpinBox>(&dlg, "EditZeile")->value(), 1);
        for (int i = 0; i < ups; ++i)
            QTest::keyClick(driver::Child<QSpinBox>(&dlg, "EditZeile"), Qt::Key_Up);
        if (ups == 2)
            saveColumnShot(&dlg, QStringLiteral("DialogNeuFeld_mehrzeilig"));
        QTest::mouseClick(driver::Child<QPushButton>(&dlg, "OKBtn"), Qt::LeftButton);
        QCOMPARE(dlg.result(), int(QDialog::Accepted));
        QCOMPARE(dlg.YPos, ypos);
    }

    // The format, alignment and group function pages by keys and clicks; "..." opens the
    // format dialog on the page of the value's kind and takes its text.
    void columnFormatAndGroupFunction()
    {
        TDialogNeuFeld dlg;
        // Value kind 2 enables the format button and makes the format dialog start on its date
        // page.
        dlg.WertTyp = 2;
        dlg.GrpFunc = 1;
        dlg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        driver::Child<QTabWidget>(&dlg, "Pages")->setCurrentIndex(TDialogNeuFeld::PageFormat);
        QVERIFY(driver::Child<QPushButton>(&dlg, "btnFormat")->isEnabled());
        // Registered before the click, because the click returns only when the modal dialog has
        // closed. A failed QVERIFY in the lambda leaves just the lambda and not the test function.
        OnNextModal(this, [](QWidget* w) {
            auto* format = qobject_cast<TDialogFormat*>(w);
            QVERIFY(format);
            QCOMPARE(driver::Child<QTabWidget>(format, "Pages")->currentIndex(), int(ftDatum));
            QTest::mouseClick(driver::Child<QPushButton>(format, "OKBtn"), Qt::LeftButton);
        });
        QTest::mouseClick(driver::Child<QPushButton>(&dlg, "btnFormat"), Qt::LeftButton);
        // The format dialog was confirmed without a change, so this is the text its date page
        // offers by itself.
        QCOMPARE(driver::Child<QLineEdit>(&dlg, "EditFormat")->text(), QStringLiteral("dd.mm.yyyy"));
        chooseComboRow(driver::Child<QComboBox>(&dlg, "cbAusrFeld"), 2);
        driver::Child<QTabWidget>(&dlg, "Pages")->setCurrentIndex(TDialogNeuFeld::PageGrpFunc);
        auto* FrameGrpFunc = driver::Child<TFrameWahlGrpFunc>(&dlg, "FrameGrpFunc");
        // The picker starts from the stored function 1; clicking row 5 then yields function 5, so
        // here row and function number agree.
        QCOMPARE(int(FrameGrpFunc->GrpFunc()), 1);
        clickListRow(driver::Child<QListWidget>(FrameGrpFunc, "ListGrpFunc"), 5);
        QTest::mouseClick(driver::Child<QPushButton>(&dlg, "OKBtn"), Qt::LeftButton);
        QCOMPARE(dlg.Format, QStringLiteral("dd.mm.yyyy"));
        QCOMPARE(dlg.AusrFeld, 2);
        QCOMPARE(dlg.GrpFunc, 5);

        // A column with the default value kind, for contrast with the date column above.
        TDialogNeuFeld text;
        text.show();
        QVERIFY(QTest::qWaitForWindowExposed(&text));
        QVERIFY(!driver::Child<QPushButton>(&text, "btnFormat")->isEnabled());  // text columns have no format dialog
    }

    // Kind 1 by its buttons: a database field, an operator, another column that is also a
    // database field, nothing without a choice.
    void calcFrameFieldButtons()
    {
        TCalcFieldFrame frame;
        frame.resize(620, 360);
        frame.AddField(QStringLiteral("Zeiten.Anzahl"));
        frame.AddField(QStringLiteral("Proj.ProjNr"));
        auto* ListAndere = driver::Child<QListWidget>(&frame, "ListAndere");
        // Contains one entry that is also a database field and one that is not, since the two are
        // written differently into the formula.
        ListAndere->addItems({QStringLiteral("Zeiten.Anzahl"), QStringLiteral("Summe1")});
        frame.show();
        QVERIFY(QTest::qWaitForWindowExposed(&frame));
        // Nothing is selected yet, so the button must leave the formula empty.
        QTest::mouseClick(driver::Child<QPushButton>(&frame, "BtnUebernehmen"), Qt::LeftButton);
        QCOMPARE(frame.Text(), QString());
        clickListRow(driver::Child<QListWidget>(&frame, "ListDBFelder"), 0);
        QTest::mouseClick(driver::Child<QPushButton>(&frame, "BtnUebernehmen"), Qt::LeftButton);
        auto* plus = driver::Named<QPushButton>(&frame, QStringLiteral("Zeichen +"));
        auto* two = driver::Named<QPushButton>(&frame, QStringLiteral("Zeichen 2"));
        QCOMPARE(plus->text(), QStringLiteral("+"));
        QCOMPARE(two->text(), QStringLiteral("2"));
        QTest::mouseClick(plus, Qt::LeftButton);
        clickListRow(ListAndere, 0);
        QTest::mouseClick(driver::Child<QPushButton>(&frame, "BtnUebernehmenAndere"), Qt::LeftButton);
        QTest::mouseClick(plus, Qt::LeftButton);
        clickListRow(ListAndere, 1);
        QTest::mouseClick(driver::Child<QPushButton>(&frame, "BtnUebernehmenAndere"), Qt::LeftButton);
        QTest::mouseClick(two, Qt::LeftButton);
        // Traced by clicks: the database field gives {Zeiten.Anzahl}, plus gives " + " with
        // blanks, the other column that is also a field gives [{Zeiten.Anzahl}], Summe1 gives
        // [Summe1], and the digit is added without a blank.
        QCOMPARE(frame.Text(), QStringLiteral("{Zeiten.Anzahl} + [{Zeiten.Anzahl}] + [Summe1]2"));
        QCOMPARE(frame.CalcFieldTyp(), cftField);
        QVERIFY(frame.Errortext().isEmpty());
        saveColumnShot(&frame, QStringLiteral("CalcFieldFrame"));
    }

    // Running numbers: the kind box gives "RECNR;2" until "fortlaufend über alles" is chosen;
    // the dialog reopened on a formula selects its button, "RECNR" alone the first.
    void calcFrameRunningNumber_data()
    {
        QTest::addColumn<QString>("formula");
        // The digit after the semicolon is the choice: 2 counts per group, 1 through the whole
        // report.
        QTest::addColumn<bool>("fortlaufend");
        QTest::newRow("per group") << QStringLiteral("RECNR;2") << false;
        QTest::newRow("whole report") << QStringLiteral("RECNR;1") << true;
        QTest::newRow("no digit") << QStringLiteral("RECNR") << true;
    }
    void calcFrameRunningNumber()
    {
        QFETCH(QString, formula);
        QFETCH(bool, fortlaufend);
        {
            // The inner block ends the life of this frame before the dialog is created, so each
            // part works with a single set of controls.
            TCalcFieldFrame frame;
            frame.show();
            QVERIFY(QTest::qWaitForWindowExposed(&frame));
            // Row 2 is the running number. Choosing it already composes a formula, with counting
            // per group as the starting choice.
            chooseComboRow(driver::Child<QComboBox>(&frame, "ComboArt"), 2);
            QCOMPARE(frame.CalcFieldTyp(), cftRecnr);
            QCOMPARE(frame.Text(), QStringLiteral("RECNR;2"));
            auto* RBFortlaufend = driver::Child<QRadioButton>(&frame, "RBFortlaufend");
            QTest::mouseClick(RBFortlaufend, Qt::LeftButton, {}, QPoint(5, RBFortlaufend->height() / 2));
            QCOMPARE(frame.Text(), QStringLiteral("RECNR;1"));
        }
        TDialogCalcField dlg;
        driver::Child<QLineEdit>(&dlg, "EditName")->setText(QStringLiteral("Nr"));
        auto* CalcFieldFrame = driver::Child<TCalcFieldFrame>(&dlg, "CalcFieldFrame");
        // The formula is loaded before the dialog is shown, the way an existing column would be
        // reopened.
        CalcFieldFrame->SetControls(formula);
        dlg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        QCOMPARE(driver::Child<QRadioButton>(CalcFieldFrame, "RBFortlaufend")->isChecked(), fortlaufend);
        QCOMPARE(driver::Child<QRadioButton>(CalcFieldFrame, "RBGruppe")->isChecked(), !fortlaufend);
        // The page of the stack has the same number as the row of the kind box, so 2 shows that
        // the formula was recognised as a running number.
        QCOMPARE(driver::Child<QStackedWidget>(CalcFieldFrame, "PagesArt")->currentIndex(), 2);
        QTest::mouseClick(driver::Child<QPushButton>(&dlg, "OKBtn"), Qt::LeftButton);
        QCOMPARE(dlg.result(), int(QDialog::Accepted));
        // "RECNR" without a digit selects the first button, yet it is returned without ";1": just
        // opening and confirming does not rewrite a stored formula.
        QCOMPARE(CalcFieldFrame->Text(), formula);  // unchanged while nothing is chosen
    }

    // A stored function formula read back into the controls and composed again; "MIN" offers
    // date fields in "Wert:", "SUM" does not; the errors of missing parts in order.
    void calcFrameFunction_data()
    {
        QTest::addColumn<QString>("formula");
        // Main field and detail field are joined by an equals sign, and the condition after " and
        // " is the filter.
        QTest::newRow("server") << QStringLiteral("Select SUM({Zeiten.Anzahl}) From {Zeiten.} Where ({Proj.Proj.-Nr.} = "
                                                  "{Zeiten.Proj.-Nr.}) and {Anzahl} > 2");
        // The join with sub-projects names the detail field first and the main field second, the
        // reverse of the plain comparison above.
        QTest::newRow("server, sub-projects")
            << QStringLiteral("Select MAX({Zeiten.Anzahl}) From {Zeiten.} Where (isSubProjOf({Zeiten.Proj.-Nr.}, "
                              "{Proj.Proj.-Nr.}, true))");
        // In the local form the parts are separated by commas: value, main field, detail field,
        // filter and the mark for sub-projects. The filter is empty here, which leaves the blank
        // between two commas.
        QTest::newRow("local, sub-projects")
            << QStringLiteral("MIN ({Zeiten.Datum / Uhrzeit}, {Proj.Proj.-Nr.}, {Zeiten.Proj.-Nr.}, ,/SUB)");
    }
    void calcFrameFunction()
    {
        QFETCH(QString, formula);
        TCalcFieldFrame frame;
        // The main fields on offer. The first is a project number and the second is not, which
        // decides further down whether sub-projects can be chosen.
        frame.VorhFelder = {QStringLiteral("Proj.Proj.-Nr."), QStringLiteral("Proj.Name")};
        frame.SetControls(formula);
        frame.show();
        QVERIFY(QTest::qWaitForWindowExposed(&frame));
        QCOMPARE(driver::Child<QLineEdit>(&frame, "EditTabelle")->text(), QStringLiteral("Zeiten"));
        QCOMPARE(driver::Child<QLabel>(&frame, "LabelDetail")->text(), QStringLiteral("Feld der Tabelle Zeiten:"));
        auto* ComboHauptFeld = driver::Child<QComboBox>(&frame, "ComboHauptFeld");
        QCOMPARE(ComboHauptFeld->currentText(), QStringLiteral("Proj.Proj.-Nr."));
        QCOMPARE(driver::Child<QComboBox>(&frame, "ComboDetailFeld")->currentText(), QStringLiteral("Proj.-Nr."));
        auto* CBSubProj = driver::Child<QCheckBox>(&frame, "CBSubProj");
        // All three formulas can be tested with one rule: the two with sub-projects contain "SUB"
        // in some case, while "SUM" in the first does not match.
        QCOMPARE(CBSubProj->isChecked(), formula.contains(QLatin1String("SUB"), Qt::CaseInsensitive));
        QVERIFY(CBSubProj->isEnabled());
        QVERIFY(frame.Errortext().isEmpty());
        // composing again gives the stored text back
        auto* RBServer = driver::Child<QRadioButton>(&frame, "RBServer");
        // Going through both ways of calculation makes the frame compose the formula from its
        // controls, so the comparison does not merely see the text that was loaded. The last click
        // returns to the way the formula started with.
        QTest::mouseClick(RBServer, Qt::LeftButton, {}, QPoint(5, RBServer->height() / 2));
        auto* RBLokal = driver::Child<QRadioButton>(&frame, "RBLokal");
        QTest::mouseClick(RBLokal, Qt::LeftButton, {}, QPoint(5, RBLokal->height() / 2));
        if (formula.startsWith(QLatin1String("Select")))
            QTest::mouseClick(RBServer, Qt::LeftButton, {}, QPoint(5, RBServer->height() / 2));
        QCOMPARE(frame.Text(), formula);

        // Row 1 is MIN and row 0 is SUM. A date has a smallest value but no sum, so the value box
        // is refilled whenever the function changes.
        chooseComboRow(driver::Child<QComboBox>(&frame, "ComboFunktion"), 1);  // MIN
        auto* ComboWert = driver::Child<QComboBox>(&frame, "ComboWert");
        QVERIFY(ComboWert->findText(QStringLiteral("Datum / Uhrzeit")) >= 0);
        chooseComboRow(driver::Child<QComboBox>(&frame, "ComboFunktion"), 0);  // SUM
        QCOMPARE(ComboWert->findText(QStringLiteral("Datum / Uhrzeit")), -1);
        QVERIFY(ComboWert->findText(QStringLiteral("Anzahl")) >= 0);
        // Applies to the local formula, whose value was the date: its choice is lost, the error
        // says so, and a new value is chosen so that the next error can appear.
        if (formula.contains(QLatin1String("Datum"))) {  // the date value is gone with "SUM"
            QCOMPARE(ComboWert->currentIndex(), -1);
            QCOMPARE(frame.Errortext(), QStringLiteral("Wert fehlt"));
            chooseComboRow(ComboWert, 0);
        }
        // Row 1 is "Proj.Name". The sub-project box is locked, and the formula no longer mentions
        // sub-projects even if the box was checked before.
        chooseComboRow(ComboHauptFeld, 1);
        QVERIFY(!CBSubProj->isEnabled());  // "Proj.Name" is no project number
        QVERIFY(!frame.Text().contains(QLatin1String("SubProj"), Qt::CaseInsensitive));
        // Set directly, since the keys used elsewhere always land on an entry and cannot empty the
        // box.
        ComboHauptFeld->setCurrentIndex(-1);
        QCOMPARE(frame.Errortext(), QStringLiteral("Hauptfeld fehlt"));
        saveColumnShot(&frame, QStringLiteral("CalcFieldFrame_Funktion"));
    }

    // An unknown table leaves the function page's table empty and keeps the formula; the
    // filter button does nothing without a table.
    void calcFrameUnknownTable()
    {
        TCalcFieldFrame frame;
        const QString formula = QStringLiteral("Select SUM({Nix.Wert}) From {Nix.} Where ({A} = {Nix.B})");
        frame.SetControls(formula);
        frame.show();
        QVERIFY(QTest::qWaitForWindowExposed(&frame));
        // The formula is still recognised as a function, page 1, although its table is not known.
        QCOMPARE(driver::Child<QStackedWidget>(&frame, "PagesArt")->currentIndex(), 1);
        QCOMPARE(driver::Child<QLineEdit>(&frame, "EditTabelle")->text(), QString());
        // The formula comes back as it was loaded, so opening a column whose table is unknown does
        // not destroy it.
        QCOMPARE(frame.Text(), formula);
        QCOMPARE(frame.Errortext(), QStringLiteral("Tabelle fehlt"));
        // No callback for a modal window is registered here, so a dialog opened by this click
        // would have nobody to close it.
        QTest::mouseClick(driver::Child<QPushButton>(&frame, "BtnFilter"), Qt::LeftButton);  // no dialog opens
        QCOMPARE(frame.Text(), formula);
    }

    // "Wählen" offers the fields of the function's table; a condition taken with OK becomes
    // the formula's filter after " and ", Cancel changes nothing.
    void calcFrameFilter()
    {
        TCalcFieldFrame frame;
        frame.VorhFelder = {QStringLiteral("Proj.Proj.-Nr.")};
        // Already ends in a join condition, so a filter has to be appended to it and must not
        // replace it.
        const QString base = QStringLiteral("Select SUM({Zeiten.Anzahl}) From {Zeiten.} Where ({Proj.Proj.-Nr.} = {Zeiten.Proj.-Nr.})");
        frame.SetControls(base);
        frame.show();
        QVERIFY(QTest::qWaitForWindowExposed(&frame));
        QStringList offered;
        // The field names are read while the dialog exists and kept in a local of the test,
        // because the dialog is gone once the click returns. This first round ends with Cancel.
        OnNextModal(this, [&offered](QWidget* w) {
            auto* dlg = qobject_cast<TNKFilterDialogWert*>(w);
            QVERIFY(dlg);
            offered = driver::Child<TFilterFrame>(dlg, "fg")->Conditions().FieldDisplayNames();
            QTest::mouseClick(driver::Child<QPushButton>(dlg, "CancelBtn"), Qt::LeftButton);
        });
        QTest::mouseClick(driver::Child<QPushButton>(&frame, "BtnFilter"), Qt::LeftButton);
        QTRY_VERIFY(!offered.isEmpty());
        QVERIFY(offered.contains(QStringLiteral("Anzahl")));
        QVERIFY(offered.contains(QStringLiteral("Datum / Uhrzeit")));
        // After Cancel the formula has to be the one loaded at the start.
        QCOMPARE(frame.Text(), base);

        // The second round enters the condition Anzahl > 2 cell by cell and confirms it.
        OnNextModal(this, [](QWidget* w) {
            auto* dlg = qobject_cast<TNKFilterDialogWert*>(w);
            QVERIFY(dlg);
            TFilterFrame* fg = driver::Child<TFilterFrame>(dlg, "fg");
            fg->SetCells(TFilterFrame::colFeld, 1, QStringLiteral("Anzahl"));
            fg->SetCells(TFilterFrame::colBed, 1, QStringLiteral(">"));
            fg->SetCells(TFilterFrame::colWert, 1, QStringLiteral("2"));
            QTest::mouseClick(driver::Child<QPushButton>(dlg, "OKBtn"), Qt::LeftButton);
        });
        QTest::mouseClick(driver::Child<QPushButton>(&frame, "BtnFilter"), Qt::LeftButton);
        QVERIFY(m_messages.isEmpty());
        const QString filter = driver::Child<QPlainTextEdit>(&frame, "MemoFilter")->toPlainText();
        // The exact text depends on how the filter frame writes a condition, so only the field
        // name is checked; the formula is then compared with whatever the memo holds.
        QVERIFY2(filter.contains(QLatin1String("Anzahl")), qPrintable(filter));
        QCOMPARE(frame.Text(), base + QStringLiteral(" and ") + filter);
        QVERIFY(!frame.Filter().isEmpty());
    }

    // The wizard offers the functions of the field's type; rounding to 0,25 keeping the
    // minimum; a Boolean field only the free entry, whose text stays as typed.
    void wizard_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("typ");
        // The expected entries are texts from the language table at the top, in the order in which
        // the box shows them. The free entry, "SQL", is the last in each row.
        QTest::addColumn<QStringList>("groups");
        QTest::newRow("number") << QStringLiteral("Zeiten.Anzahl") << QStringLiteral("Zahl")
                                << QStringList{QStringLiteral("MinMaxSumme"), QStringLiteral("Runden"), QStringLiteral("SQL")};
        QTest::newRow("date") << QStringLiteral("Zeiten.Datum / Uhrzeit") << QStringLiteral("Datum")
                              << QStringList{QStringLiteral("Datumsteile"), QStringLiteral("MinMax"), QStringLiteral("SQL")};
        QTest::newRow("text") << QStringLiteral("Zeiten.Tätigkeit") << QStringLiteral("Text")
                              << QStringList{QStringLiteral("Text"), QStringLiteral("SQL")};
        QTest::newRow("Boolean") << QStringLiteral("Zeiten.besondere Lstg.") << QStringLiteral("Boolean")
                                 << QStringList{QStringLiteral("SQL")};
        // A field that cannot be found is labelled "unbekannt" and gets the text functions, while
        // a Boolean field gets nothing but the free entry.
        QTest::newRow("unknown") << QStringLiteral("Proj.Gibtsnicht") << QStringLiteral("unbekannt")
                                 << QStringList{QStringLiteral("Text"), QStringLiteral("SQL")};
    }
    void wizard()
    {
        QFETCH(QString, field);
        QFETCH(QString, typ);
        QFETCH(QStringList, groups);
        TDialogFunktionen dlg;
        // Set before show: the type label and the list of functions are derived from the field.
        dlg.SetFieldDisplayName(field);
        dlg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        QCOMPARE(driver::Child<QLabel>(&dlg, "LabelTyp")->text(), typ);
        QStringList shown;
        auto* ComboFunktion = driver::Child<QComboBox>(&dlg, "ComboFunktion");
        for (int i = 0; i < ComboFunktion->count(); ++i)
            shown << ComboFunktion->itemText(i);
        QCOMPARE(shown, groups);
        if (typ == QLatin1String("Zahl")) {
            // The first group is preselected with the minimum, so a formula exists before anything
            // is clicked.
            QCOMPARE(dlg.Formel(), QStringLiteral("MIN ({Zeiten.Anzahl})"));
            QVERIFY(driver::Child<QRadioButton>(&dlg, "RBSum")->isVisible());
            chooseComboRow(ComboFunktion, 1);
            auto* RBRound3 = driver::Child<QRadioButton>(&dlg, "RBRound3");
            QTest::mouseClick(RBRound3, Qt::LeftButton, {}, QPoint(5, RBRound3->height() / 2));
            QCOMPARE(driver::Child<QLabel>(&dlg, "LabelRundHinweis")->text(), QStringLiteral("Vielfache von 0,25"));
            auto* CBMindestwert = driver::Child<QCheckBox>(&dlg, "CBMindestwert");
            QTest::mouseClick(CBMindestwert, Qt::LeftButton, {}, QPoint(5, CBMindestwert->height() / 2));
            // Multiplying by 4, rounding and dividing by 4 gives steps of 0.25: 1.1 becomes 4.4,
            // then 4, then 1. With the minimum checked, 0.1 gives 0.25 and not 0. The formula uses
            // a decimal point while the hint above shows a comma.
            QCOMPARE(dlg.Formel(), QStringLiteral("IF ({Zeiten.Anzahl} < 0.25 THEN\n  0.25\nELSE\n  ROUND({Zeiten.Anzahl} * 4) / 4)"));
            saveColumnShot(&dlg, QStringLiteral("DialogFunktionen"));
        } else if (typ == QLatin1String("Datum")) {
            auto* RBExtract3 = driver::Child<QRadioButton>(&dlg, "RBExtract3");
            QTest::mouseClick(RBExtract3, Qt::LeftButton, {}, QPoint(5, RBExtract3->height() / 2));
            QCOMPARE(dlg.Formel(), QStringLiteral("EXTRACT(WEEK FROM {Zeiten.Datum / Uhrzeit})"));
            // The example is worked out for today, so the expected week number is taken from the
            // current date.
            QVERIFY(driver::Child<QLabel>(&dlg, "LabelBeispiel")->text().endsWith(QStringLiteral(" -> ") + QString::number(QDate::currentDate().weekNumber())));
            chooseComboRow(ComboFunktion, 1);
            // isVisibleTo asks whether the button would show with its dialog, so the result tells
            // that it was hidden on purpose.
            QVERIFY(!driver::Child<QRadioButton>(&dlg, "RBSum")->isVisibleTo(&dlg));
        } else if (typ == QLatin1String("Text")) {
            auto* RBSubstring = driver::Child<QRadioButton>(&dlg, "RBSubstring");
            QTest::mouseClick(RBSubstring, Qt::LeftButton, {}, QPoint(5, RBSubstring->height() / 2));
            QTest::keyClick(driver::Child<QSpinBox>(&dlg, "SpinAnzahl"), Qt::Key_Up);
            // The count starts at 1, and one key press makes it 2; the start position stays at 1.
            QCOMPARE(dlg.Formel(), QStringLiteral("SUBSTRING({Zeiten.Tätigkeit} FROM 1 FOR 2)"));
        }
        // the free entry keeps what is typed
        chooseComboRow(ComboFunktion, groups.size() - 1);
        // Emptied first, so that what is compared below is only the typed text.
        driver::Child<QPlainTextEdit>(&dlg, "MemoFormel")->clear();
        QTest::keyClicks(driver::Child<QPlainTextEdit>(&dlg, "MemoFormel"), QStringLiteral("COALESCE(x, 0)"));
        QTest::mouseClick(driver::Child<QPushButton>(&dlg, "OKBtn"), Qt::LeftButton);
        QCOMPARE(dlg.result(), int(QDialog::Accepted));
        QCOMPARE(dlg.Formel(), QStringLiteral("COALESCE(x, 0)"));
    }

    // "mit Funktion übernehmen" inserts what the wizard builds; hidden outside reports, where
    // the running number is not offered either.
    void calcFrameWithFunction()
    {
        TCalcFieldFrame frame;
        frame.AddField(QStringLiteral("Zeiten.Anzahl"));
        frame.show();
        QVERIFY(QTest::qWaitForWindowExposed(&frame));
        // The wizard works on the field chosen here, which then appears in the formula it returns.
        clickListRow(driver::Child<QListWidget>(&frame, "ListDBFelder"), 0);
        // The maximum is picked because the minimum is the wizard's starting choice; a formula
        // with MAX proves that the click was taken over.
        OnNextModal(this, [](QWidget* w) {
            auto* wizard = qobject_cast<TDialogFunktionen*>(w);
            QVERIFY(wizard);
            auto* RBMax = driver::Child<QRadioButton>(wizard, "RBMax");
            QTest::mouseClick(RBMax, Qt::LeftButton, {}, QPoint(5, RBMax->height() / 2));
            QTest::mouseClick(driver::Child<QPushButton>(wizard, "OKBtn"), Qt::LeftButton);
        });
        QTest::mouseClick(driver::Child<QPushButton>(&frame, "BtnMitFunktion"), Qt::LeftButton);
        QCOMPARE(frame.Text(), QStringLiteral("MAX ({Zeiten.Anzahl})"));
        // Outside reports the kind box shrinks to two entries, so the third, the running number,
        // can no longer be reached.
        frame.SetIsReport(false);
        QVERIFY(!driver::Child<QPushButton>(&frame, "BtnMitFunktion")->isVisible());
        QCOMPARE(driver::Child<QComboBox>(&frame, "ComboArt")->count(), 2);
    }

    // Values of the function filter: a main-data field stays as it is named, a table field is
    // shown by its display names, anything else as the filter frame shows it; the two buttons
    // appear only over a value cell.
    void valueFilterDialog()
    {
        // Declared before the dialog because the dialog keeps only a pointer to it, so the list
        // has to live longer.
        const QStringList vorh{QStringLiteral("Proj.ProjNr")};
        TNKFilterDialogWert dlg;
        dlg.SetStandardGelesen(true);
        dlg.VorhFelder = &vorh;
        // The field is in the main-data list and already in display form, so it comes back the
        // same.
        QCOMPARE(dlg.WertToDisplay(0, QStringLiteral("#{Proj.ProjNr}#")), QStringLiteral("#{Proj.ProjNr}#"));
        QCOMPARE(dlg.WertToDisplay(0, QStringLiteral("#Zeiten.ANZAHL#")), QStringLiteral("#{Zeiten.Anzahl}#"));
        // Missing number signs and braces are added, and the column name DATUM is replaced by its
        // display name.
        QCOMPARE(dlg.WertToDisplay(0, QStringLiteral("Zeiten.DATUM")), QStringLiteral("#{Zeiten.Datum / Uhrzeit}#"));
        QCOMPARE(dlg.WertToDisplay(0, QStringLiteral("#Fremd#")), QStringLiteral("#{Fremd}#"));
        // A constant gets neither number signs nor braces, which is how the two kinds of value can
        // be told apart in the cell.
        QCOMPARE(dlg.WertToDisplay(0, QStringLiteral("12")), QStringLiteral("12"));
        dlg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        TFilterFrame* fg = driver::Child<TFilterFrame>(&dlg, "fg");
        fg->setCurrentCell(1, TFilterFrame::colFeld);
        auto* BtnFeldwert = driver::Child<TPopFormButton>(&dlg, "BtnFeldwert");
        // The current cell is in the field column, where a value picker makes no sense; moving to
        // the value column of the same row brings both buttons up.
        QVERIFY(!BtnFeldwert->isVisible());
        fg->setCurrentCell(1, TFilterFrame::colWert);
        QVERIFY(BtnFeldwert->isVisible());
        QVERIFY(driver::Child<QPushButton>(&dlg, "BtnKonstante")->isVisible());
        saveColumnShot(&dlg, QStringLiteral("NKFilterDialogWert"));
        // A guarded pointer, because the picker deletes itself after a choice; it turns null then,
        // which the test waits for.
        QPointer<TPopUpForm> picker;
        QTest::mouseClick(BtnFeldwert, Qt::LeftButton);
        // The assignment inside the condition is intended: it is repeated until the button has
        // created its form.
        QTRY_VERIFY((picker = BtnFeldwert->PaletteForm()));
        auto* list = picker->findChild<QListWidget*>();
        QVERIFY(list);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(0)).center());
        QTRY_VERIFY(picker.isNull());
        // The picked entry is written into the cell in the marked form of a field, not as plain
        // text.
        QCOMPARE(fg->Cells(TFilterFrame::colWert, 1), QStringLiteral("#{Proj.ProjNr}#"));
        fg->setCurrentCell(1, TFilterFrame::colAndOr);
        QVERIFY(!driver::Child<QPushButton>(&dlg, "BtnKonstante")->isVisible());
    }

    // The lookup picker lists a lookup list's entries and gives the clicked one; an unknown
    // list gives none.
    void lookupPicker()
    {
        QWidget window;
        window.setGeometry(50, 50, 300, 200);
        auto* owner = new QPushButton(QStringLiteral("Sonder"), &window);
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        // This popup is never shown and so never closes itself; the test deletes it.
        auto* empty = new TPopUpFormWahlLookup(owner);
        empty->SetLookupName(QStringLiteral("Gibtsnicht"));
        QCOMPARE(driver::Child<QListWidget>(empty, "ListBox")->count(), 0);
        delete empty;

        auto* popup = new TPopUpFormWahlLookup(owner);
        // Shows below that the popup has removed itself after the click, so the test must not use
        // or delete it any more.
        QPointer<TPopUpForm> guard(popup);
        QString delivered;
        // Text is taken only when the popup closes with mrOk, so a cancelled popup would leave the
        // string empty and fail the last check.
        popup->PopUpClosed = [&](TPopUpForm*, int mr, const QString& text) {
            if (mr == mrOk)
                delivered = text;
        };
        // Given before the list is loaded; filling it then selects the matching row, here 1 for
        // "gesperrt".
        popup->SetIndex(QStringLiteral("gesperrt"));
        popup->SetLookupName(QStringLiteral("Sonder"));
        QCOMPARE(driver::Child<QListWidget>(popup, "ListBox")->count(), 2);
        QCOMPARE(driver::Child<QListWidget>(popup, "ListBox")->currentRow(), 1);
        popup->move(window.geometry().bottomLeft());
        popup->show();
        QVERIFY(QTest::qWaitForWindowExposed(popup));
        saveColumnShot(popup, QStringLiteral("PopUpFormWahlLookup"));
        clickListRow(driver::Child<QListWidget>(popup, "ListBox"), 0);
        QTRY_VERIFY(guard.isNull());
        // The picker delivers the displayed text and not the number stored beside it in the lookup
        // list.
        QCOMPARE(delivered, QStringLiteral("normal"));
    }

    // Each control a user can operate needs an accessible name, so that screen readers and tests
    // can address it. The dialogs are checked without being shown; a failure prints object name,
    // class and text of the control.
    void everyControlNamed()
    {
        TDialogNeuFeld column;
        column.CalcField = true;
        TDialogCalcField calc;
        TDialogFunktionen wizard;
        // A number field gives the wizard its largest set of groups among the rows tested above,
        // together with the free entry.
        wizard.SetFieldDisplayName(QStringLiteral("Zeiten.Anzahl"));
        TNKFilterDialogWert filter;
        for (QWidget* dlg : {static_cast<QWidget*>(&column), static_cast<QWidget*>(&calc), static_cast<QWidget*>(&wizard),
                             static_cast<QWidget*>(&filter)}) {
            for (QWidget* w : dlg->findChildren<QWidget*>()) {
                // Leaves out widgets that belong to another window and the inner parts of spin
                // boxes and combo boxes, such as their line edits: the name is expected on the
                // outer control.
                if (w->window() != dlg || w->parent()->inherits("QAbstractSpinBox") || w->parent()->inherits("QComboBox")
                    || w->inherits("QHeaderView") || w->inherits("QTableCornerButton"))
                    continue;  // a combo box's own list window, the grid's headers
                // Labels, frames and containers are passed over; the test is by class name, so
                // derived classes of these kinds are included.
                if (w->inherits("QAbstractButton") || w->inherits("QAbstractSpinBox") || w->inherits("QAbstractItemView")
                    || w->inherits("QComboBox") || w->inherits("QLineEdit") || w->inherits("QPlainTextEdit"))
                    QVERIFY2(!w->accessibleName().isEmpty(), qPrintable(w->objectName() + QLatin1Char(' ')
                                                                        + QString::fromLatin1(w->metaObject()->className())
                                                                        + QLatin1Char(' ') + w->property("text").toString()));
            }
        }
        // Filled in only after the check, to get a picture of the dialog with a formula and a name
        // in it.
        driver::Child<TCalcFieldFrame>(&calc, "CalcFieldFrame")->SetControls(QStringLiteral("{Zeiten.Anzahl} * 2"));
        driver::Child<QLineEdit>(&calc, "EditName")->setText(QStringLiteral("Doppelt"));
        calc.show();
        QVERIFY(QTest::qWaitForWindowExposed(&calc));
        saveColumnShot(&calc, QStringLiteral("DialogCalcField"));
    }

private:
    // Kept for the whole run, as the filter dialog needs an engine to write its conditions for.
    TestDatabase m_tdb;
    // Holds the file with the language texts and is deleted together with this object.
    QTemporaryDir m_dir;
    // Texts of the messages shown since the last init, in order.
    QStringList m_messages;
};

VARODAN_TEST_MAIN(TestColumnDialogs)
#include "tst_ColumnDialogs.moc"
