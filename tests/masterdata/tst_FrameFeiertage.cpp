// The holidays page under QTest with real keys and clicks: year box, region box, ticks, the
// pickers, new, edited and removed holidays through their dialogs, export, import and save.
#include "DBUtil.h"
#include "DialogRunnerGuard.h"
#include "DlgNeuFeiertag.h"
#include "EDBUtils.h"
#include "FrameFeiertg.h"
#include "Global.h"
#include "MessageBoxRecorder.h"
#include "MessageDlg.h"
#include "MyVirtualStringTree.h"
#include "PopFormButton.h"
#include "ProgramInfo.h"
#include "SqlExec.h"
#include "TaskDialog.h"
#include "TestDatabase.h"
#include "TestMain.h"
#include "VstGridModel.h"
#include "WidgetDriver.h"
#include "TestSupport.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

#include <optional>

namespace {

const char* const kFrameFeiertageFixture =
    "[D;Deutschland]\n"
    "H010=F0101;Neujahr\n"
    "H040=VE-02d;Karfreitag\n"
    "H070=F0105;Tag der Arbeit\n"
    "H190=F0111;Allerheiligen\n"
    "R01=D-BW;Baden-Württemberg;10,40,70>=2025\n"
    "R02=D-BE;Berlin;10,40,70,190\n";

TFeiertagGrid* frameGrid(TFrameFeiertage& page)
{
    return page.findChild<TFeiertagGrid*>(QStringLiteral("GridFeiertage"));
}

int frameRowOf(TFrameFeiertage& page, int id)
{
    TVstGridModel* m = frameGrid(page)->Model();
    for (int r = 0; r < m->rowCount(); ++r)
        if (m->ItemFromIndex(m->index(r, 0))->Id == id)
            return r;
    return -1;
}

QString frameCell(TFrameFeiertage& page, int id, int column)
{
    const int r = frameRowOf(page, id);
    return r < 0 ? QStringLiteral("<none>") : frameGrid(page)->Model()->index(r, column).data().toString();
}

bool frameTicked(TFrameFeiertage& page, int id)
{
    return frameGrid(page)->Model()->IsChecked(frameGrid(page)->Model()->index(frameRowOf(page, id), 0));
}

// A click on the row's check box.
void frameClickCheck(TFrameFeiertage& page, int id)
{
    TMyVirtualStringTree* v = frameGrid(page)->vst;
    const QRect cell = v->visualRect(frameGrid(page)->Model()->index(frameRowOf(page, id), 0));
    QStyleOptionViewItem opt;
    opt.initFrom(v);
    opt.rect = cell;
    opt.features |= QStyleOptionViewItem::HasCheckIndicator;
    const QRect box = v->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &opt, v);
    QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, box.center());
}

void frameClickCell(TFrameFeiertage& page, int id, int column)
{
    TMyVirtualStringTree* v = frameGrid(page)->vst;
    QTest::mouseClick(v->viewport(), Qt::LeftButton, {},
                      v->visualRect(frameGrid(page)->Model()->index(frameRowOf(page, id), column)).center());
}

TPopUpForm* frameOpenPicker(TFrameFeiertage& page, int id, int column)
{
    frameClickCell(page, id, column);
    auto* button = frameGrid(page)->findChild<TPopFormButton*>(QStringLiteral("PopFormButton"));
    if (!button || !QTest::qWaitFor([&] { return button->isVisible(); }, 30000))
        return nullptr;
    QTest::mouseClick(button, Qt::LeftButton);
    return button->PaletteForm();
}

bool frameShown(TFrameFeiertage& page)
{
    page.resize(700, 400);
    page.show();
    if (!QTest::qWaitForWindowExposed(&page))
        return false;
    page.Show();
    return true;
}

// The holiday dialog filled by keys: the name, then a code typed on "allgemein".
TModalRunner frameFillDialog(const QString& name, const QString& code, QString* shownCode = nullptr)
{
    return [=](QDialog& runDlg) {
        auto& dlg = DialogAs<TDialogNeuFeiertag>(runDlg);
        dlg.show();
        if (shownCode)
            *shownCode = dlg.HolidayCode();
        auto* editName = dlg.findChild<QLineEdit*>(QStringLiteral("EditName"));
        editName->selectAll();
        QTest::keyClicks(editName, name);
        if (!code.isEmpty()) {
            dlg.findChild<QTabWidget*>(QStringLiteral("Pages"))->setCurrentIndex(3);
            auto* editCode = dlg.findChild<QLineEdit*>(QStringLiteral("EditCode"));
            editCode->selectAll();
            QTest::keyClicks(editCode, code);
        }
        QTest::mouseClick(dlg.findChild<QPushButton*>(QStringLiteral("OKBtn")), Qt::LeftButton);
        return dlg.result();
    };
}

}  // namespace

class TstFrameFeiertage : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void noUserRegion();
    void yearRegionAndTicks();
    void pickers();
    void newEditedAndRemoved();
    void exportImportAndSave();

private:
    TestDatabase m_db;
    QStringList m_messages;
    int m_answer = mrYes;
    std::optional<MessageBoxRecorder> m_boxes;
};

void TstFrameFeiertage::initTestCase()
{
    SetProgramVariantFlags(EditionPellix);
    InitProductNames();
    VARODAN_CREATE_TEST_DB(m_db);
    SetGlobal(std::make_unique<TGlobal>());
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    TGenerateDB(m_db.name()).CreateTables(false);
    m_boxes.emplace(mrOk, MessageBoxRecorder::Presenter, &m_messages);
    m_boxes->answerBy = [this](const TMsgDlgRequest& r) { return r.buttons & mbYes ? m_answer : int(mrOk); };
}

void TstFrameFeiertage::cleanupTestCase()
{
    m_boxes.reset();
    SetTaskDialogResponder(nullptr);
    SetGlobal(nullptr);
}

void TstFrameFeiertage::init()
{
    ExecSql(m_db.db(), QStringLiteral("DELETE FROM IniData"));
    THolidays h;
    h.LoadFromText(QString::fromUtf8(kFrameFeiertageFixture));
    h.SaveToDB(m_db.db());
    GlobalVars().UserRegion = QStringLiteral("D-BW");
    m_messages.clear();
    m_answer = mrYes;
}

void TstFrameFeiertage::noUserRegion()
{
    GlobalVars().UserRegion.clear();
    TFrameFeiertage page;
    page.show();
    page.Show();
    QCOMPARE(m_messages, QStringList({"Keine Region für den aktuellen Benutzer gesetzt."}));
    QCOMPARE(driver::Child<TFeiertagGrid>(&page, "GridFeiertage")->Model()->rowCount(), 0);
    // a region chosen afterwards shows
    QTest::keyClicks(driver::Child<QComboBox>(&page, "CbRegion")->lineEdit(), QStringLiteral("D-BE"));
    QCOMPARE(driver::Child<QLabel>(&page, "LabelRegion")->text(), QStringLiteral("Berlin"));
    QCOMPARE(driver::Child<TFeiertagGrid>(&page, "GridFeiertage")->Model()->rowCount(), 4);
}

void TstFrameFeiertage::yearRegionAndTicks()
{
    TFrameFeiertage page;
    QVERIFY(frameShown(page));
    page.Show();  // each showing, one load
    QVERIFY(m_messages.isEmpty());
    QCOMPARE(driver::Child<QLabel>(&page, "LabelRegion")->text(), QStringLiteral("Baden-Württemberg"));
    QCOMPARE(driver::Child<TFeiertagGrid>(&page, "GridFeiertage")->Model()->rowCount(), 4);
    auto* editYear = driver::Child<QSpinBox>(&page, "EditYear");
    editYear->setFocus();
    editYear->selectAll();
    QTest::keyClicks(editYear, QStringLiteral("2024"));
    QVERIFY(!frameTicked(page, 70));
    QCOMPARE(frameCell(page, 40, 1), QStringLiteral("Fr, 29.03."));
    editYear->selectAll();
    QTest::keyClicks(editYear, QStringLiteral("2025"));
    QVERIFY(frameTicked(page, 70));
    QCOMPARE(frameCell(page, 40, 1), QStringLiteral("Fr, 18.04."));
    QVERIFY(!page.Changed());

    // an unknown key keeps the page
    driver::Child<QComboBox>(&page, "CbRegion")->lineEdit()->selectAll();
    QTest::keyClicks(driver::Child<QComboBox>(&page, "CbRegion")->lineEdit(), QStringLiteral("D-XX"));
    QCOMPARE(driver::Child<QLabel>(&page, "LabelRegion")->text(), QStringLiteral("Baden-Württemberg"));
    QCOMPARE(page.Work()->RegionKey(), QStringLiteral("D-BW"));

    // ticked by a click on its box, unticked by Space
    frameClickCheck(page, 190);
    QTRY_VERIFY(frameTicked(page, 190));
    QTRY_COMPARE(frameCell(page, 190, 2), QStringLiteral("voll"));
    QVERIFY(page.Changed());
    frameClickCell(page, 190, 1);
    QTest::keyClick(driver::Child<TFeiertagGrid>(&page, "GridFeiertage")->vst, Qt::Key_Space);
    QTRY_COMPARE(frameCell(page, 190, 2), QString());
    QVERIFY(!frameTicked(page, 190));
    QVERIFY(!page.Work()->Region()->FindHolidayID(190));
}

void TstFrameFeiertage::pickers()
{
    TFrameFeiertage page;
    QVERIFY(frameShown(page));
    // an unlinked holiday has no picker
    QVERIFY(!frameOpenPicker(page, 190, 2));

    auto* share = qobject_cast<TPopUpFormWahlHolidayTyp*>(frameOpenPicker(page, 10, 2));
    QVERIFY(share);
    QVERIFY(driver::Child<QRadioButton>(share, "RbVoll")->isChecked());
    auto* editProzent = driver::Child<QSpinBox>(share, "EditProzent");
    QVERIFY(!editProzent->isEnabled());
    QTest::mouseClick(driver::Child<QRadioButton>(share, "RbSonst"), Qt::LeftButton);
    QVERIFY(editProzent->isEnabled());
    editProzent->setFocus();
    editProzent->selectAll();
    QTest::keyClicks(editProzent, QStringLiteral("25"));
    QTest::mouseClick(driver::Child<QPushButton>(share, "BtnOK"), Qt::LeftButton);
    QTRY_COMPARE(frameCell(page, 10, 2), QStringLiteral("25 %"));
    QVERIFY(page.Changed());
    page.grab().save(TestPicturePath(QStringLiteral("feiertage-page.png")));

    auto* years = qobject_cast<TPopUpFormWahlHolidayYear*>(frameOpenPicker(page, 40, 3));
    QVERIFY(years);
    QVERIFY(driver::Child<QCheckBox>(years, "CbImmer")->isChecked());
    QVERIFY(!driver::Child<QCheckBox>(years, "CbAb")->isEnabled());
    QTest::mouseClick(driver::Child<QCheckBox>(years, "CbImmer"), Qt::LeftButton);
    QTest::mouseClick(driver::Child<QCheckBox>(years, "CbAb"), Qt::LeftButton);
    auto* editAb = driver::Child<QSpinBox>(years, "EditAb");
    QCOMPARE(editAb->value(), TZyrDate::ThisYear());
    editAb->setFocus();
    editAb->selectAll();
    QTest::keyClicks(editAb, QStringLiteral("2020"));
    QTest::keyClick(editAb, Qt::Key_Return);
    QTRY_COMPARE(frameCell(page, 40, 3), QStringLiteral("ab 2020"));
}

void TstFrameFeiertage::newEditedAndRemoved()
{
    TFrameFeiertage page;
    QVERIFY(frameShown(page));
    auto* editYear = driver::Child<QSpinBox>(&page, "EditYear");
    editYear->setFocus();
    editYear->selectAll();
    QTest::keyClicks(editYear, QStringLiteral("2025"));

    DialogRunnerGuard dialogs(frameFillDialog(QStringLiteral("Betriebsausflug"), QStringLiteral("F1506")));
    QTest::mouseClick(driver::Child<QPushButton>(&page, "BtnNeu"), Qt::LeftButton);
    QCOMPARE(frameCell(page, 200, 0), QStringLiteral("Betriebsausflug"));
    QCOMPARE(frameCell(page, 200, 1), QStringLiteral("So, 15.06."));
    QVERIFY(frameTicked(page, 200));
    QCOMPARE(frameRowOf(page, 200), 3);  // after 1 May, before 1 November

    QString shown;
    dialogs.Set(frameFillDialog(QStringLiteral("Inventur"), QStringLiteral("F0201"), &shown));
    frameClickCell(page, 200, 1);
    QTest::mouseClick(driver::Child<QPushButton>(&page, "BtnEdit"), Qt::LeftButton);
    QCOMPARE(shown, QStringLiteral("F1506"));
    QCOMPARE(frameCell(page, 200, 0), QStringLiteral("Inventur"));
    QCOMPARE(frameRowOf(page, 200), 1);

    // the three links: Abbruch, only here, everywhere
    QStringList instructions;
    int link = 102;
    SetTaskDialogResponder([&](TTaskDialogWindow& w) {
        instructions << w.windowTitle();
        QTest::mouseClick(w.Button(link), Qt::LeftButton);
    });
    frameClickCell(page, 40, 1);
    auto* btnDelete = driver::Child<QPushButton>(&page, "BtnDelete");
    QTest::mouseClick(btnDelete, Qt::LeftButton);
    QVERIFY(frameTicked(page, 40));
    link = 101;
    QTest::mouseClick(btnDelete, Qt::LeftButton);
    QVERIFY(!frameTicked(page, 40));
    QVERIFY(page.Work()->Country()->FindRegion(QStringLiteral("D-BE"))->FindHolidayID(40));
    link = 100;
    QTest::mouseClick(btnDelete, Qt::LeftButton);
    QCOMPARE(frameRowOf(page, 40), -1);
    QVERIFY(!page.Work()->Country()->FindRegion(QStringLiteral("D-BE"))->FindHolidayID(40));
    SetTaskDialogResponder(nullptr);
    QCOMPARE(instructions, QStringList({"Feiertag entfernen", "Feiertag entfernen", "Feiertag entfernen"}));
}

void TstFrameFeiertage::exportImportAndSave()
{
    QTemporaryDir dir;
    TFrameFeiertage page;
    page.show();
    page.Show();
    const QString out = dir.filePath(QStringLiteral("Feiertage.hld"));
    page.ChooseExportFile = [&](QWidget*) { return out; };
    QTest::mouseClick(driver::Child<QPushButton>(&page, "BtnExport"), Qt::LeftButton);
    QVERIFY(QFile::exists(out));

    // a file with a bad line: replaced and saved at once, the line listed
    const QString in = dir.filePath(QStringLiteral("neu.hld"));
    {
        QFile f(in);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("[D;Deutschland]\nH010=F0101;Neujahr\nR01=D-BW;BW;10,999\n");
    }
    page.ChooseImportFile = [&](QWidget*) { return in; };
    m_answer = mrNo;
    auto* btnImport = driver::Child<QPushButton>(&page, "BtnImport");
    QTest::mouseClick(btnImport, Qt::LeftButton);
    auto* gridFeiertage = driver::Child<TFeiertagGrid>(&page, "GridFeiertage");
    QCOMPARE(gridFeiertage->Model()->rowCount(), 4);
    m_answer = mrYes;
    QTest::mouseClick(btnImport, Qt::LeftButton);
    QCOMPARE(m_messages.size(), 3);
    QVERIFY2(m_messages.last().contains(QStringLiteral("999")), qPrintable(m_messages.last()));
    QCOMPARE(gridFeiertage->Model()->rowCount(), 1);
    QVERIFY(page.Changed());
    THolidays stored;
    stored.LoadFromDB(m_db.db());
    QCOMPARE(stored.FindCountry(QStringLiteral("D"))->Holidays.size(), size_t(1));

    // the export reads back; then the page's changes saved
    page.ChooseImportFile = [&](QWidget*) { return out; };
    QTest::mouseClick(btnImport, Qt::LeftButton);
    QCOMPARE(gridFeiertage->Model()->rowCount(), 4);
    frameClickCheck(page, 190);
    QTRY_VERIFY(frameTicked(page, 190));
    page.Save();
    stored.LoadFromDB(m_db.db());
    QVERIFY(stored.FindRegion(QStringLiteral("D-BW"))->FindHolidayID(190));
}

VARODAN_TEST_MAIN(TstFrameFeiertage)
#include "tst_FrameFeiertage.moc"
