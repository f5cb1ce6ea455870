/*
 * Operates the report dialogs and popups with simulated clicks and keys and checks the frames,
 * colours, pictures, formats and settings they hand back. Child widgets are looked up by object
 * name, so renaming one in a dialog breaks the test that uses it. A handler for a modal dialog is
 * registered with OnNextModal before the click or call that opens it, because that call returns
 * only once the dialog is closed. Message boxes are replaced by a recorder that notes the text and
 * replies with m_answer; a test that changes the answer sets it back to mrOk. The test database is
 * shared by the whole run, so pictures and settings stored by one test are there for the next.
 */
#include "DialogFormat.h"
#include "DialogGlobKopfz.h"
#include "DialogRepGrafik.h"
#include "DialogReportCustom.h"
#include "FilterDefs.h"
#include "FrameDialogs.h"
#include "GrpFuncPickers.h"
#include "MessageBoxRecorder.h"
#include "MessageDlg.h"
#include "MyJvColorButton.h"
#include "NextModal.h"
#include "PopFormButton.h"
#include "ProgramInfo.h"
#include "SchemaTables.h"
#include "Sprache.h"
#include "SqlDialect.h"
#include "SqlExec.h"
#include "TestDatabase.h"
#include "TestMain.h"
#include "TestSupport.h"
#include "WidgetDriver.h"
#include "ZahlEdit.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QSpinBox>
#include <QTabBar>
#include <QTabWidget>
#include <QDir>
#include <QDoubleSpinBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

namespace {

// A picture file of a size in dir; empty when it cannot be written.
QString pictureFile(const QTemporaryDir& dir, const QString& name, int width, int height)
{
    const QString path = dir.filePath(name);
    QImage image(width, height, QImage::Format_RGB32);
    // A new QImage has uninitialised pixels, so it is filled before it is saved. The file format
    // follows from the ending of the name.
    image.fill(Qt::darkCyan);
    return image.save(path) ? path : QString();
}

// Picks a line style as a user would. The list is found by its accessible name, and the row number
// equals the style digit in the frame number: row 2 followed by "all sides" gives 2222. The row
// has to exist, since the item's rectangle supplies the point to click.
void selectFrameStyle(TDialogCellRahmen& dlg, int row)
{
    QListWidget* list = nullptr;
    for (QListWidget* w : dlg.findChildren<QListWidget*>())
        if (w->accessibleName() == QLatin1String("Linienart"))
            list = w;
    // The click goes to the viewport, because visualItemRect is given in its coordinates and it is
    // the widget that receives an item view's mouse events.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(row)).center());
}

// Each new dialog as the user sees it (TestPicturePath).
void saveDialogShot(QWidget* w, const QString& name)
{
    // The result of save() is not checked, so a picture that cannot be written does not fail the
    // test.
    w->grab().save(TestPicturePath(QStringLiteral("screenshots/%1.png").arg(name)));
}

}  // namespace

// The frame dialog and frame popup, and the picture dialog, driven by keys and clicks.
class TestReportDialogs final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        // Comes before the first dialog is built, so settings are looked for in the temporary
        // directory from the start.
        SetSettingsDir(UseTemporaryConfigDir());
        SetProgramVariantFlags(EditionPellix);
        InitProductNames();
        // The texts expected below use a decimal comma, such as "SizeX=40,0" and "7,5", and depend
        // on this default locale.
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        VARODAN_CREATE_TEST_DB(m_tdb);
        // Pictures receives the files loaded by the picture dialog, DlgSettings the named settings
        // of the dialogs.
        for (const char* table : {"Pictures", "DlgSettings"})
            for (const QString& sql : m_tdb.dialect().createTableStatements(*FindTableDef(QString::fromLatin1(table)), false))
                ExecSql(m_tdb.db(), sql);
        // Without a presenter of its own a test would stop at a message box nobody closes.
        // Changing m_answer later changes the reply, which the tests use to answer No, Yes or
        // Cancel.
        SetMsgDlgPresenter(RecordMessages(m_messages, m_answer));
        SetSprachStrings(std::make_unique<TSprachStringsTxt>(QStringLiteral("ger")));
    }
    void cleanupTestCase()
    {
        // The presenter works on members of this object, so it is taken out before they are
        // destroyed.
        SetMsgDlgPresenter({});
        SetSprachStrings(nullptr);
    }

    // Thick lines all round, then the top side off and on again by its button and by the
    // preview's top triangle; a click on a diagonal changes nothing.
    void frameDialogToggles()
    {
        TDialogCellRahmen dlg;
        auto* Preview = driver::Child<TRahmenPreview>(&dlg, "Preview");
        // The click points below depend on this size. With 160 x 80 the diagonal from the top left
        // runs through (40,20), while (80,5), (5,40) and (155,40) lie in the top, left and right
        // triangles.
        Preview->setFixedSize(160, 80);
        dlg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        selectFrameStyle(dlg, 2);
        QTest::mouseClick(driver::Child<QPushButton>(&dlg, "BtnAlle"), Qt::LeftButton);
        // One digit per side in the order left, right, top, bottom. The top button turns 2222 into
        // 2202 and back, and the click near the left edge later clears the thousands digit, which
        // leaves 202.
        QCOMPARE(dlg.RahmenTyp(), 2222);
        QTest::mouseClick(driver::Child<QPushButton>(&dlg, "BtnOben"), Qt::LeftButton);
        QCOMPARE(dlg.RahmenTyp(), 2202);
        QTest::mouseClick(driver::Child<QPushButton>(&dlg, "BtnOben"), Qt::LeftButton);
        QCOMPARE(dlg.RahmenTyp(), 2222);
        QTest::mouseClick(Preview, Qt::LeftButton, {}, QPoint(80, 5));
        QCOMPARE(dlg.RahmenTyp(), 2202);
        QTest::mouseClick(Preview, Qt::LeftButton, {}, QPoint(40, 20));  // on the diagonal
        QCOMPARE(dlg.RahmenTyp(), 2202);
        QTest::mouseClick(Preview, Qt::LeftButton, {}, QPoint(5, 40));
        QCOMPARE(dlg.RahmenTyp(), 202);
        // The style chosen now applies to the next side that is clicked. The right side has
        // another style, so it changes to 1 instead of being switched off.
        selectFrameStyle(dlg, 1);
        QTest::mouseClick(Preview, Qt::LeftButton, {}, QPoint(155, 40));  // right: thick to thin
        // The text form is padded to four digits, where RahmenTyp() would give the number 102.
        QCOMPARE(dlg.RahmenTypAsString(), QStringLiteral("0102"));
        saveDialogShot(&dlg, QStringLiteral("DialogCellRahmen"));
        QTest::mouseClick(driver::Child<QPushButton>(&dlg, "CancelBtn"), Qt::LeftButton);
        QCOMPARE(dlg.result(), int(QDialog::Rejected));
    }

    // "Weitere ..." cancelled keeps the popup open with the dialog's frame; a preset closes it,
    // hands its frame out and is remembered as the last frame.
    void framePopup()
    {
        QWidget window;
        window.setGeometry(50, 50, 300, 200);
        auto* owner = new QPushButton(QStringLiteral("Rahmen"), &window);
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QString delivered;
        // Starts at -1 so that the test can tell that PopUpClosed has not run yet after the dialog
        // behind "Weitere ..." was cancelled.
        int deliveredResult = -1;
        auto* popup = new TPopUpFormVRahmen(owner);
        // The popup is not deleted here: it goes away by itself after closing, and the QPointer
        // turning null shows that it did.
        QPointer<TPopUpForm> guard(popup);
        popup->SetDefaultVertikal(false);
        popup->SetIndex(QStringLiteral("1"));
        // A short index is filled up to four digits, so "1" means the bottom side alone.
        QCOMPARE(popup->Index(), QStringLiteral("0001"));
        // The callback writes to local variables by reference, so the popup must be gone before
        // this function returns; the wait for guard below sees to that.
        popup->PopUpClosed = [&](TPopUpForm*, int mr, const QString& text) {
            deliveredResult = mr;
            delivered = text;
        };
        popup->move(window.geometry().bottomLeft());
        popup->show();
        QVERIFY(QTest::qWaitForWindowExposed(popup));
        QCOMPARE(driver::Child<QToolButton>(popup, "Buttons3")->toolTip(), QStringLiteral("dünne Linie oben"));
        saveDialogShot(popup, QStringLiteral("PopUpFormVRahmen"));

        // Registered before the click on BtnWeitere, which does not return until the dialog is
        // closed from in here. The dialog is expected to start with the popup's frame, 1.
        OnNextModal(this, [](QWidget* w) {
            auto* dlg = qobject_cast<TDialogCellRahmen*>(w);
            QVERIFY(dlg);
            QCOMPARE(dlg->RahmenTyp(), 1);
            selectFrameStyle(*dlg, 2);
            QTest::mouseClick(driver::Child<QPushButton>(dlg, "BtnAlle"), Qt::LeftButton);
            QTest::mouseClick(driver::Child<QPushButton>(dlg, "CancelBtn"), Qt::LeftButton);
        });
        QTest::mouseClick(driver::Child<QPushButton>(popup, "BtnWeitere"), Qt::LeftButton);
        QVERIFY(guard);
        // The dialog was left with Cancel, yet its frame 2222 is now the popup's index. Nothing
        // has been delivered, because the popup itself is still open.
        QCOMPARE(popup->Index(), QStringLiteral("2222"));
        QCOMPARE(deliveredResult, -1);

        QTest::mouseClick(driver::Child<QToolButton>(popup, "Buttons3"), Qt::LeftButton);
        // The popup is deleted with a delay, so the check is repeated while events are processed
        // instead of made once.
        QTRY_VERIFY(guard.isNull());
        QCOMPARE(deliveredResult, int(mrOk));
        QCOMPARE(delivered, QStringLiteral("0010"));

        // A second popup object shows that the last frame outlives the first one: Buttons8 carries
        // frame 10, the "0010" delivered by the preset before.
        auto* again = new TPopUpFormVRahmen(owner);
        QPointer<TPopUpForm> guard2(again);
        again->show();
        QVERIFY(QTest::qWaitForWindowExposed(again));
        QCOMPARE(driver::Child<QToolButton>(again, "Buttons8")->property("frame").toInt(), 10);
        again->close();
        QTRY_VERIFY(guard2.isNull());
    }

    // A new picture of 300 x 150 pixels is 30 x 15 mm; its text has no offsets; the aspect is
    // kept while "Seitenverhältnis beibehalten" is checked and not after.
    void pictureDialog()
    {
        QTemporaryDir dir;
        const QString path = pictureFile(dir, QStringLiteral("logo.png"), 300, 150);
        QVERIFY(!path.isEmpty());

        TDialogRepGrafik dlg;
        dlg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        // This also stores the picture under its file name, which the reopened dialog below relies
        // on.
        QVERIFY(dlg.LoadPictureFile(path));
        // Ten pixels count as one millimetre, so 300 x 150 pixels become 30 x 15.
        QCOMPARE(driver::Child<QDoubleSpinBox>(&dlg, "EditGrafikB")->value(), 30.0);
        QCOMPARE(driver::Child<QDoubleSpinBox>(&dlg, "EditGrafikH")->value(), 15.0);
        saveDialogShot(&dlg, QStringLiteral("DialogRepGrafik"));

        // Typing goes to the line edit inside the spin box. Selecting its text first makes the
        // keys replace the value; with the ratio of 2 a width of 60 sets the height to 30.
        QLineEdit* width = driver::Child<QDoubleSpinBox>(&dlg, "EditGrafikB")->findChild<QLineEdit*>();
        width->selectAll();
        QTest::keyClicks(width, QStringLiteral("60"));
        QCOMPARE(driver::Child<QDoubleSpinBox>(&dlg, "EditGrafikH")->value(), 30.0);
        auto* CBRatio = driver::Child<QCheckBox>(&dlg, "CBRatio");
        // Clicks near the left edge, where the box itself is drawn; the middle of a wide check box
        // may lie beside its text and then does nothing.
        QTest::mouseClick(CBRatio, Qt::LeftButton, {}, QPoint(5, CBRatio->height() / 2));
        QVERIFY(!CBRatio->isChecked());
        width->selectAll();
        QTest::keyClicks(width, QStringLiteral("40"));
        // The ratio would have given 20 for a width of 40; the height stays at 30 because the box
        // is no longer checked.
        QCOMPARE(driver::Child<QDoubleSpinBox>(&dlg, "EditGrafikH")->value(), 30.0);
        QTest::mouseClick(driver::Child<QPushButton>(&dlg, "OKBtn"), Qt::LeftButton);
        QCOMPARE(dlg.result(), int(QDialog::Accepted));
        // Sizes are written with one decimal and the locale's comma. Offsets of zero are left out,
        // which is why the text ends after SizeY.
        QCOMPARE(dlg.PictureText(), QStringLiteral("Picture:logo.png|SizeX=40,0|SizeY=30,0"));

        // reopened from its text: the stored picture gives the ratio back
        TDialogRepGrafik reopened;
        // The fields are filled before show(), and the spin boxes are expected to hold them once
        // the dialog is visible.
        reopened.dname = QStringLiteral("logo.png");
        reopened.SizeX = 30;
        reopened.SizeY = 15;
        reopened.OffsY = -2.5;
        reopened.show();
        QVERIFY(QTest::qWaitForWindowExposed(&reopened));
        QCOMPARE(reopened.Ratio(), 2.0);
        QCOMPARE(driver::Child<QDoubleSpinBox>(&reopened, "EditGrafikH")->value(), 15.0);
        QCOMPARE(driver::Child<QDoubleSpinBox>(&reopened, "EditOffsY")->value(), -2.5);
        QTest::mouseClick(driver::Child<QPushButton>(&reopened, "OKBtn"), Qt::LeftButton);
        // OffsX is zero and stays out of the text, while OffsY is written, so the two offsets are
        // handled separately.
        QCOMPARE(reopened.PictureText(), QStringLiteral("Picture:logo.png|SizeX=30,0|SizeY=15,0|OffsY=-2,5"));
    }

    // A section's picture button: the section's picture text fills the dialog and OK writes
    // the edited one back; a section of text opens it empty and Cancel leaves the text.
    void sectionPicture()
    {
        QTemporaryDir dir;
        // stored, as the dialog's file button does
        QVERIFY(TDialogRepGrafik().LoadPictureFile(pictureFile(dir, QStringLiteral("abschnitt.png"), 200, 100)));
        QPlainTextEdit section;
        section.setPlainText(QStringLiteral("Picture:abschnitt.png|SizeX=30,0|SizeY=15,0|OffsY=-2,5"));
        QString shown;
        OnNextModal(this, [&shown](QWidget* w) {
            auto* dlg = qobject_cast<TDialogRepGrafik*>(w);
            QVERIFY(dlg);
            // arg() formats a double with a decimal point whatever the default locale is, hence
            // "-2.5" here although the section's text has "-2,5".
            shown = QStringLiteral("%1 %2 %3 %4").arg(dlg->dname).arg(driver::Child<QDoubleSpinBox>(dlg, "EditGrafikB")->value()).arg(driver::Child<QDoubleSpinBox>(dlg, "EditGrafikH")->value()).arg(driver::Child<QDoubleSpinBox>(dlg, "EditOffsY")->value());
            QLineEdit* width = driver::Child<QDoubleSpinBox>(dlg, "EditGrafikB")->findChild<QLineEdit*>();
            width->selectAll();
            // The picture is 200 x 100, so a width of 40 gives a height of 20 in the text written
            // back. The position -2,5 is not touched and has to survive the editing.
            QTest::keyClicks(width, QStringLiteral("40"));
            QTest::mouseClick(driver::Child<QPushButton>(dlg, "OKBtn"), Qt::LeftButton);
        });
        TDialogRepGrafik::EditSectionPicture(nullptr, &section);
        QCOMPARE(shown, QStringLiteral("abschnitt.png 30 15 -2.5"));
        QCOMPARE(section.toPlainText(), QStringLiteral("Picture:abschnitt.png|SizeX=40,0|SizeY=20,0|OffsY=-2,5"));

        section.setPlainText(QStringLiteral("[Seite] von [Seiten]"));
        OnNextModal(this, [&shown](QWidget* w) {
            auto* dlg = qobject_cast<TDialogRepGrafik*>(w);
            QVERIFY(dlg);
            shown = dlg->dname + QString::number(driver::Child<QDoubleSpinBox>(dlg, "EditGrafikB")->value());
            dlg->reject();
        });
        TDialogRepGrafik::EditSectionPicture(nullptr, &section);
        // An empty picture name followed by a width of 0: the variables in the section were not
        // taken for a picture.
        QCOMPARE(shown, QStringLiteral("0"));
        QCOMPARE(section.toPlainText(), QStringLiteral("[Seite] von [Seiten]"));
    }

    // Without a loaded picture width and height are independent, even with the aspect kept.
    void pictureWithoutRatio()
    {
        TDialogRepGrafik dlg;
        dlg.dname = QStringLiteral("fehlt.png");
        dlg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        // A ratio of 0 stands for an unknown one. Typing a height then leaves the width at 0
        // instead of calculating it.
        QCOMPARE(dlg.Ratio(), 0.0);
        QLineEdit* height = driver::Child<QDoubleSpinBox>(&dlg, "EditGrafikH")->findChild<QLineEdit*>();
        height->selectAll();
        QTest::keyClicks(height, QStringLiteral("12"));
        QCOMPARE(driver::Child<QDoubleSpinBox>(&dlg, "EditGrafikB")->value(), 0.0);
        QCOMPARE(driver::Child<QDoubleSpinBox>(&dlg, "EditGrafikH")->value(), 12.0);
        // A picture that is not stored raises no message. The list has not been emptied since the
        // start of the run, so this also requires that the tests before it raised none.
        QVERIFY(m_messages.isEmpty());
    }


    // A frame button's choice goes into the frame edit of its tag only.
    void reportDialogFrameButtons()
    {
        TDialogReportCustom dlg(QStringLiteral("DlgReportProbe"), QStringLiteral("Probe"));
        // The frame buttons are on the second page, which has to be in front before they can be
        // clicked.
        driver::Child<QTabBar>(&dlg, "PageControl")->setCurrentIndex(1);
        dlg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        saveDialogShot(&dlg, QStringLiteral("DialogReportCustom"));
        auto* pfBtnRahmSum = driver::Child<TPopFormButton>(&dlg, "pfBtnRahmSum");
        QTest::mouseClick(pfBtnRahmSum, Qt::LeftButton);
        // The popup is created by the click, so the test waits until the button knows it before
        // using it.
        QTRY_VERIFY(pfBtnRahmSum->PaletteForm());
        auto* popup = qobject_cast<TPopUpFormVRahmen*>(pfBtnRahmSum->PaletteForm());
        QVERIFY(popup);
        QVERIFY(!popup->DefaultVertikal());
        QPointer<TPopUpForm> guard(popup);
        QTest::mouseClick(driver::Child<QToolButton>(popup, "Buttons6"), Qt::LeftButton);  // thick line at the top
        QTRY_VERIFY(guard.isNull());
        // The button for the sums may change its own edit alone; the edits for group and detail
        // still have "0".
        QCOMPARE(driver::Child<QLineEdit>(&dlg, "EditRiSum")->text(), QStringLiteral("0020"));
        QCOMPARE(driver::Child<QLineEdit>(&dlg, "EditRiGrp")->text(), QStringLiteral("0"));
        QCOMPARE(driver::Child<QLineEdit>(&dlg, "EditRiDetail")->text(), QStringLiteral("0"));
        // GetLayout turns the edit's text "0020" into the number 20, the same digits without the
        // leading zeros.
        QCOMPARE(dlg.GetLayout().Frame(lbSum1).RahmenTyp(), 20);
    }

    // The group header colour follows into the sums; the sums' colour stays their own.
    void reportDialogColourFollows()
    {
        TDialogReportCustom dlg(QStringLiteral("DlgReportProbe"), QStringLiteral("Probe"));
        driver::Child<QTabBar>(&dlg, "PageControl")->setCurrentIndex(1);
        dlg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        // Prepares the answer for one colour dialog, so it has to be called again before each
        // click that opens one.
        const auto pick = [this](const QColor& colour) {
            OnNextModal(this, [colour](QWidget* w) {
                auto* d = qobject_cast<QColorDialog*>(w);
                QVERIFY(d);
                d->setCurrentColor(colour);
                d->accept();
            });
        };
        pick(Qt::red);
        auto* ColButtonGrp = driver::Child<TMyJvColorButton>(&dlg, "ColButtonGrp");
        QTest::mouseClick(ColButtonGrp, Qt::LeftButton);
        // The colour value has red in its lowest byte, the reverse of the usual RGB notation:
        // Qt::red is 0x0000FF and Qt::blue is 0xFF0000.
        QCOMPARE(ColButtonGrp->Color(), 0x0000FF);
        auto* ColButtonSum = driver::Child<TMyJvColorButton>(&dlg, "ColButtonSum");
        QCOMPARE(ColButtonSum->Color(), 0x0000FF);
        pick(Qt::blue);
        // The link works in one direction: picking a colour for the sums leaves the group header
        // as it is.
        QTest::mouseClick(ColButtonSum, Qt::LeftButton);
        QCOMPARE(ColButtonSum->Color(), 0xFF0000);
        QCOMPARE(ColButtonGrp->Color(), 0x0000FF);
    }

    // The layout: one object, the base's levels 2 to 4 empty, the page's values.
    void reportDialogLayout()
    {
        TDialogReportCustom dlg(QStringLiteral("DlgReportProbe"), QStringLiteral("Probe"));
        driver::Child<TZahlEdit>(&dlg, "EditHGrp")->setText(QStringLiteral("7,5"));
        driver::Child<QLineEdit>(&dlg, "EditRiDetail")->setText(QStringLiteral("0011"));
        driver::Child<QCheckBox>(&dlg, "CBGrau")->setChecked(true);
        // GetLayout hands out a reference to a single object and fills it again on each call. The
        // 9 written into level 3 is therefore gone after the second call, and a reference kept
        // from before shows the new values too.
        TReportLayout& first = dlg.GetLayout();
        first.Height(lbGrp3) = 9;
        TReportLayout& second = dlg.GetLayout();
        QCOMPARE(&first, &second);
        QCOMPARE(second.Height(lbGrp3), 0.0);
        QCOMPARE(second.Height(lbSum4), 0.0);
        QCOMPARE(second.Frame(lbGrp2).RahmenTyp(), 0);
        // The text "7,5" is read with the decimal comma. The values checked further down without
        // being set here, such as detail height 5 and margins 20 and 10, are the dialog's
        // defaults.
        QCOMPARE(second.Height(lbGrp1), 7.5);
        QCOMPARE(second.Height(lbDetail), 5.0);
        QCOMPARE(second.Frame(lbDetail).RahmenTyp(), 11);
        QVERIFY(second.ZeilenGrau);
        QCOMPARE(second.RandL, 20.0);
        QCOMPARE(second.RandR, 10.0);
        QCOMPARE(second.Font(lbGes).Name, QStringLiteral("Arial"));
        QCOMPARE(second.Font(lbGes).Size, 10.0);
        QVERIFY(!dlg.AdvFilter());
        auto* CBAdvQuery = driver::Child<QCheckBox>(&dlg, "CBAdvQuery");
        QTest::mouseClick(CBAdvQuery, Qt::LeftButton, {}, QPoint(5, CBAdvQuery->height() / 2));
        QVERIFY(dlg.AdvFilter());
    }

    // A setting from before the group header colour: white details unless alternating.
    void reportDialogOldSetting_data()
    {
        QTest::addColumn<bool>("withGrp");
        QTest::addColumn<bool>("grau");
        QTest::addColumn<int>("detail");
        // The detail colour in the profile is 0x00FF00 in each row. It turns white just when the
        // line for the group header colour is missing and the details do not alternate.
        QTest::newRow("old, not alternating") << false << false << 0xFFFFFF;
        QTest::newRow("old, alternating") << false << true << 0x00FF00;
        QTest::newRow("new") << true << false << 0x00FF00;
    }
    void reportDialogOldSetting()
    {
        QFETCH(bool, withGrp);
        QFETCH(bool, grau);
        QFETCH(int, detail);
        TDialogReportCustom dlg(QStringLiteral("DlgReportProbe"), QStringLiteral("Probe"));
        auto* ColorButton = driver::Child<TMyJvColorButton>(&dlg, "ColorButton");
        // The colour and the check box are set before ProfileLines() is called, as the lines are
        // taken from the controls.
        ColorButton->SetColor(0x00FF00);
        driver::Child<QCheckBox>(&dlg, "CBGrau")->setChecked(grau);
        QStringList lines = dlg.ProfileLines();
        // Removing the ColButtonGrp line makes the profile look like one stored before that colour
        // existed.
        if (!withGrp)
            lines.removeIf([](const QString& l) { return l.startsWith(QLatin1String("ColButtonGrp")); });
        // Another colour is set in between, so a final 0x00FF00 must come from the applied profile
        // and not from the value set at the start.
        ColorButton->SetColor(0x123456);
        dlg.ApplyProfileText(lines.join(QLatin1Char('\n')), QStringLiteral("alt"));
        // Runs after the profile has been applied, since it corrects the colour that was loaded
        // from it.
        dlg.AlteEinstellungAnpassen();
        QCOMPARE(ColorButton->Color(), detail);
    }

    // The report's filterable fields from its field text, by the catalogue's parser.
    void reportDialogFilterFields()
    {
        TDialogReportCustom dlg(QStringLiteral("DlgReportProbe"), QStringLiteral("Probe"));
        dlg.SetFilterFields(QString(), false);
        QCOMPARE(dlg.GetReportFilterFieldsCount(), 0);
        // Neither name is in the catalogue, and the type given with "|S" does not turn an unknown
        // name into a field.
        dlg.SetFilterFields(QStringLiteral("Nix.Nix, Nix.Auch|S"), false);
        QCOMPARE(dlg.GetReportFilterFieldsCount(), 0);
    }

    // A new global header and footer: header height 0, footer 5,0 with a thin top line; the
    // "Datum" button writes the date variable into the left header section.
    void globalDialogDefaults()
    {
        TDialogGlobKopfz dlg;
        dlg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        saveDialogShot(&dlg, QStringLiteral("DialogGlobKopfz"));
        QCOMPARE(driver::Child<TZahlEdit>(&dlg, "EditHKopf")->text(), QStringLiteral("0"));
        QCOMPARE(driver::Child<TZahlEdit>(&dlg, "EditHFuss")->text(), QStringLiteral("5,0"));
        QCOMPARE(driver::Child<QLineEdit>(&dlg, "EditRiFuss")->text(), QStringLiteral("2"));
        QVERIFY(!driver::Child<QCheckBox>(&dlg, "cbHeaderPage1")->isChecked());
        QVERIFY(!dlg.Geaendert());
        // No section has been entered yet, and the variable is expected in mKopfLinks. The button
        // number picks the text: VarButtons3 writes text 3032 and VarButtons6 below writes 3035.
        QTest::mouseClick(driver::Child<QPushButton>(&dlg, "VarButtons3"), Qt::LeftButton);
        QCOMPARE(driver::Child<QPlainTextEdit>(&dlg, "mKopfLinks")->toPlainText(), QLatin1Char('[') + SprachStrings()->LoadStr(3032) + QLatin1Char(']'));
        QVERIFY(dlg.Geaendert());
        // the section left last takes the next variable; a picture there only after the question
        auto* mFussRechts = driver::Child<QPlainTextEdit>(&dlg, "mFussRechts");
        mFussRechts->setPlainText(QStringLiteral("Picture:logo.png|SizeX=30,0|SizeY=15,0"));
        // The target is the section that lost the focus last, not the one that has it. mFussRechts
        // gets the focus and gives it up to mKopfMitte, so it is the one the next variable goes
        // to.
        mFussRechts->setFocus();
        driver::Child<QPlainTextEdit>(&dlg, "mKopfMitte")->setFocus();
        QVERIFY(dlg.TargetMemo() == mFussRechts);
        // A section with a picture asks before it is overwritten. No leaves the picture text,
        // while Yes replaces the whole text with the variable instead of adding to it.
        m_answer = mrNo;
        QTest::mouseClick(driver::Child<QPushButton>(&dlg, "VarButtons6"), Qt::LeftButton);
        QVERIFY(mFussRechts->toPlainText().startsWith(QLatin1String("Picture:")));
        m_answer = mrYes;
        QTest::mouseClick(driver::Child<QPushButton>(&dlg, "VarButtons6"), Qt::LeftButton);
        QCOMPARE(mFussRechts->toPlainText(), QLatin1Char('[') + SprachStrings()->LoadStr(3035) + QLatin1Char(']'));
        // Back to the usual answer, as m_answer is shared with the tests that follow.
        m_answer = mrOk;
    }

    // OK without a change closes with OK; after a change "no" closes with Cancel and the stored
    // setting stays as it was.
    void globalDialogNoAfterChange()
    {
        const SqlDialect& d = m_tdb.dialect();
        QSqlQuery q = PrepareQuery(
            m_tdb.db(), QStringLiteral("INSERT INTO DlgSettings (IdDlg, DlgName, Name, Vorg, IsFolder, %1, MarkDelete, Data) "
                                       "VALUES (1, 'DialogGlobKopfz', 'Firma', 0, 0, 0, 0, :data)")
                            .arg(d.quoteIdentifier(QStringLiteral("Level"))));
        // The text is compared in full at the end of the test, line ends included, so a rewrite of
        // the setting by the dialog would show.
        const QString stored = QStringLiteral("EditHKopf=7,5\r\nmKopfMitte.Lines=Firma\r\n");
        d.bindValue(q, QStringLiteral(":data"), stored);
        ExecQuery(q);
        {
            TDialogGlobKopfz dlg;
            // Names the setting to load and is set before show(); the header height of 7,5 from
            // the database proves that it was read.
            dlg.EinstName = QStringLiteral("Firma");
            dlg.show();
            QVERIFY(QTest::qWaitForWindowExposed(&dlg));
            QCOMPARE(driver::Child<TZahlEdit>(&dlg, "EditHKopf")->text(), QStringLiteral("7,5"));
            QTest::mouseClick(driver::Child<QPushButton>(&dlg, "OKBtn"), Qt::LeftButton);
            QCOMPARE(dlg.result(), int(QDialog::Accepted));
        }
        TDialogGlobKopfz dlg;
        dlg.EinstName = QStringLiteral("Firma");
        dlg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        // This key makes the dialog count as changed. The first dialog above had no change and
        // closed without a question.
        QTest::keyClicks(driver::Child<TZahlEdit>(&dlg, "EditHKopf"), QStringLiteral("0"));
        // Emptied so that the count of 1 below refers to this one click on OK.
        m_messages.clear();
        // Cancel on the question must keep the dialog open with the change still in it, so the
        // same dialog can be asked again with No.
        m_answer = mrCancel;
        QTest::mouseClick(driver::Child<QPushButton>(&dlg, "OKBtn"), Qt::LeftButton);
        QVERIFY(dlg.isVisible());
        QCOMPARE(m_messages.size(), 1);
        QVERIFY2(m_messages[0].endsWith(QStringLiteral("\n\nWollen Sie die geänderten Einstellungen speichern?")), qPrintable(m_messages[0]));
        m_answer = mrNo;
        QTest::mouseClick(driver::Child<QPushButton>(&dlg, "OKBtn"), Qt::LeftButton);
        QCOMPARE(dlg.result(), int(QDialog::Rejected));
        m_answer = mrOk;
        QSqlQuery back = ExecQuery(m_tdb.db(), QStringLiteral("SELECT Data FROM DlgSettings WHERE Name = 'Firma'"));
        QVERIFY(back.next());
        QCOMPARE(back.value(0).toString(), stored);
    }

    // The group function popup: "none" shown as text 1005 selects the first entry, and a click
    // on it gives text 1005 back; another entry gives its own text.
    void grpFuncPopup_data()
    {
        // Entry n of the list has the text 3050 + n, so 3055 selects entry 5 and a click on entry
        // 7 gives 3057. Entry 0 is the exception: both 1005 and 3050 select it, but it is
        // delivered as 1005.
        QTest::addColumn<QString>("index");
        QTest::addColumn<int>("selected");
        QTest::addColumn<int>("click");
        QTest::addColumn<int>("result");  // language text of the result
        QTest::newRow("none to sum") << SprachStrings()->LoadStr(1005) << 0 << 1 << 3051;
        QTest::newRow("count to none") << SprachStrings()->LoadStr(3055) << 5 << 0 << 1005;
        QTest::newRow("list's none to value") << SprachStrings()->LoadStr(3050) << 0 << 7 << 3057;
    }
    void grpFuncPopup()
    {
        QFETCH(QString, index);
        QFETCH(int, selected);
        QFETCH(int, click);
        QFETCH(int, result);
        QWidget window;
        auto* owner = new QPushButton(QStringLiteral("Funktion"), &window);
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        auto* popup = new TPopUpFormWahlGrpFunc(owner);
        QPointer<TPopUpForm> guard(popup);
        QString delivered;
        // Text is taken over for mrOk alone, so a popup closed without a choice would leave
        // delivered empty and fail the last check.
        popup->PopUpClosed = [&delivered](TPopUpForm*, int mr, const QString& text) {
            if (mr == mrOk)
                delivered = text;
        };
        popup->SetIndex(index);
        popup->show();
        QVERIFY(QTest::qWaitForWindowExposed(popup));
        // Saves the picture for one row, as the rows would otherwise write the same file one after
        // another.
        if (selected == 5)
            saveDialogShot(popup, QStringLiteral("PopUpFormWahlGrpFunc"));
        auto* Frame = driver::Child<TFrameWahlGrpFunc>(popup, "Frame");
        QCOMPARE(int(Frame->GrpFunc()), selected);
        // The help text follows the selection with its own block of numbers: entry 5 shows text
        // 13055.
        QCOMPARE(driver::Child<QLabel>(Frame, "LabelHilfe1")->text(), SprachStrings()->LoadStr(13050 + selected));
        QListWidget* list = driver::Child<QListWidget>(Frame, "ListGrpFunc");
        // The click on an entry is enough to choose it and close the popup; there is no OK to
        // press.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(click)).center());
        QTRY_VERIFY(guard.isNull());
        QCOMPARE(delivered, SprachStrings()->LoadStr(result));
    }

    // Number page by keys: unit "%" and prefix "+" around the default mask; date page: year and
    // month with "/"; a text no rule fits leaves the controls as they are.
    void formatDialog()
    {
        {
            TDialogFormat dlg;
            dlg.SetTyp(ftZahl);
            dlg.show();
            QVERIFY(QTest::qWaitForWindowExposed(&dlg));
            QCOMPARE(driver::Child<QLineEdit>(&dlg, "EditFormat")->text(), QStringLiteral("#,##0.00"));
            // The unit combo box can be edited, so the text is typed into its inner line edit. End
            // in the prefix box then picks the last entry, "+".
            driver::Child<QComboBox>(&dlg, "ComboEinheit")->lineEdit()->selectAll();
            QTest::keyClicks(driver::Child<QComboBox>(&dlg, "ComboEinheit")->lineEdit(), QStringLiteral("%"));
            QTest::keyClick(driver::Child<QComboBox>(&dlg, "ComboPrefix"), Qt::Key_End);
            QCOMPARE(dlg.Format, QStringLiteral("\"+\"#,##0.00\" %\""));
            saveDialogShot(&dlg, QStringLiteral("DialogFormat"));
            QTest::mouseClick(driver::Child<QPushButton>(&dlg, "OKBtn"), Qt::LeftButton);
            QCOMPARE(dlg.result(), int(QDialog::Accepted));
        }
        {
            TDialogFormat dlg;
            dlg.SetTyp(ftDatum);
            dlg.show();
            QVERIFY(QTest::qWaitForWindowExposed(&dlg));
            QCOMPARE(dlg.Format, QStringLiteral("dd.mm.yyyy"));
            // End selects the last order, year and month without a day, and two steps down lead
            // from the point to the slash, which the mask puts in quotes.
            QTest::keyClick(driver::Child<QComboBox>(&dlg, "ComboReihenf"), Qt::Key_End);
            QTest::keyClick(driver::Child<QComboBox>(&dlg, "ComboTrenn"), Qt::Key_Down);
            QTest::keyClick(driver::Child<QComboBox>(&dlg, "ComboTrenn"), Qt::Key_Down);
            QCOMPARE(dlg.Format, QStringLiteral("yyyy\"/\"mm"));
        }
        {
            TDialogFormat dlg;
            // Set before SetTyp, so the dialog opens with a text that its rules cannot read. It
            // stays on the number page with 2 decimals, and the text itself is kept in EditFormat.
            dlg.Format = QStringLiteral("ja;vielleicht");
            dlg.SetTyp(ftZahl);
            dlg.show();
            QVERIFY(QTest::qWaitForWindowExposed(&dlg));
            QCOMPARE(driver::Child<QTabWidget>(&dlg, "Pages")->currentIndex(), int(ftZahl));
            QCOMPARE(driver::Child<QSpinBox>(&dlg, "SpinNachkomma")->value(), 2);
            QCOMPARE(driver::Child<QLineEdit>(&dlg, "EditFormat")->text(), QStringLiteral("ja;vielleicht"));
            // The first change of a control replaces the unknown text with a mask built from the
            // controls: 2 decimals plus one give "#,##0.000".
            QTest::keyClick(driver::Child<QSpinBox>(&dlg, "SpinNachkomma"), Qt::Key_Up);
            QCOMPARE(dlg.Format, QStringLiteral("#,##0.000"));
        }
    }

    void everyControlNamed()
    {
        TDialogCellRahmen frame;
        TDialogRepGrafik picture;
        TDialogReportCustom report(QStringLiteral("DlgReportProbe"), QStringLiteral("Probe"));
        TDialogGlobKopfz glob;
        TDialogFormat format;
        // Brings the bar format into the dialog, so its controls are checked as well.
        format.SetMitBalken(true);
        // The casts give the list one common element type, as the five dialogs are of different
        // classes.
        for (QWidget* dlg : {static_cast<QWidget*>(&frame), static_cast<QWidget*>(&picture), static_cast<QWidget*>(&report),
                             static_cast<QWidget*>(&glob), static_cast<QWidget*>(&format)}) {
            for (QWidget* w : dlg->findChildren<QWidget*>()) {
                // The dialogs are not shown, so isVisible() would be false for their children;
                // isVisibleTo tells whether a child would be visible if its dialog were. The inner
                // line edit of a spin box or combo box is skipped, because the name belongs to the
                // control around it.
                if (w->window() != dlg || !w->isVisibleTo(dlg) || w->parent()->inherits("QAbstractSpinBox")
                    || w->parent()->inherits("QComboBox"))
                    continue;  // a combo box's own list window
                // Restricted to the kinds of widgets a user operates; labels and plain containers
                // need no name here. A failure prints object name and class, so the control can be
                // found.
                if (w->inherits("QAbstractButton") || w->inherits("QAbstractSpinBox") || w->inherits("QAbstractItemView")
                    || w->inherits("QComboBox") || w->inherits("QLineEdit") || w->inherits("QPlainTextEdit"))
                    QVERIFY2(!w->accessibleName().isEmpty(), qPrintable(w->objectName() + QLatin1Char(' ')
                                                                        + QString::fromLatin1(w->metaObject()->className())));
            }
        }
    }

private:
    // One database for the whole run. Qt Test calls the slots in the order of their declaration,
    // so rows and pictures from earlier slots are still in it.
    TestDatabase m_tdb;
    // Grows with each message shown and is emptied by hand, so a test that counts messages has to
    // clear it first.
    QStringList m_messages;
    // The button the recorder reports for the next message box. Tests that change it restore mrOk
    // at their end.
    int m_answer = mrOk;
};

VARODAN_TEST_MAIN(TestReportDialogs)
#include "tst_ReportDialogs.moc"
