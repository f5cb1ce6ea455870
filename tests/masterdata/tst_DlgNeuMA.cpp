// The new-employee wizard under QTest with real keys and clicks, on both engines.
#include "ConnectionGlobals.h"
#include "DBUtil.h"
#include "DlgNeuMA.h"
#include "FixedPopUpForms.h"
#include "Global.h"
#include "HolidayWork.h"
#include "MessageBoxRecorder.h"
#include "MessageDialog.h"
#include "PopFormButton.h"
#include "ProgramInfo.h"
#include "RechteWork.h"
#include "SpinEdit.h"
#include "Sprache.h"
#include "SqlExec.h"
#include "TestDatabase.h"
#include "TestMain.h"
#include "UeberstAusglPopUpForm.h"
#include "WidgetDriver.h"
#include "TestSupport.h"

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlQuery>
#include <QTest>
#include <QTreeWidget>

#include <optional>

// Runs the new-employee wizard against a real test database, from the preset fields to the rows it
// writes, and checks the overtime picker of its salary page. initTestCase sets up what the wizard
// shares with the program: the global settings, the German texts, the tables and two regions to
// choose from. init then empties the employee tables and the message list and resets the wizard
// setting, so no test sees the traces of another. Message boxes are recorded in m_messages, which
// the tests compare with the expected German texts.
class TstDlgNeuMA : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void pagesAndCreate();
    void cancelKeepsWizardChoice();
    void overtimePicker_data();
    void overtimePicker();

private:
    TestDatabase m_db;
    QStringList m_messages;
    // Optional because the recorder may start only after InstallMessageDialog and has to end in
    // cleanupTestCase, before the texts and settings are released.
    std::optional<MessageBoxRecorder> m_boxRecorder;
};

void TstDlgNeuMA::initTestCase()
{
    // A global setting that keeps password hashing short during the tests; cleanupTestCase
    // switches back to the program's own cost.
    TRechteWork::SetPasswordHashCost(TRechteWork::PasswordHashCost::Smallest);
    SetProgramVariantFlags(EditionPellix);
    InitProductNames();
    VARODAN_CREATE_TEST_DB(m_db);
    SetGlobal(std::make_unique<TGlobal>());
    // German is needed because the compares are written in German and overtimePicker_data loads
    // its texts 1030 and 1031 from here.
    SetSprachStrings(std::make_unique<TSprachStringsTxt>(QStringLiteral("ger")));
    TGenerateDB(m_db.name()).CreateTables(false);
    THolidays holidays;
    // An empty return value means that the text was read without complaint. The two regions start
    // alike, which makes the search for D-BY in pagesAndCreate a real choice.
    QVERIFY(holidays
                .LoadFromText(QStringLiteral("[D;Deutschland]\nH010=F0101;Neujahr\n"
                                             "R01=D-BW;Baden-Württemberg;10\nR02=D-BY;Bayern;10\n"))
                .isEmpty());
    holidays.SaveToDB();
    InstallMessageDialog();
    m_boxRecorder.emplace(MessageBoxRecorder::RealDialog, &m_messages);
}

void TstDlgNeuMA::cleanupTestCase()
{
    TRechteWork::SetPasswordHashCost(TRechteWork::PasswordHashCost::Program);
    // Ends the recording while the texts and the global settings still exist.
    m_boxRecorder.reset();
    SetSprachStrings(nullptr);
    SetGlobal(nullptr);
}

void TstDlgNeuMA::init()
{
    m_messages.clear();
    // cancelKeepsWizardChoice expects no employee at all, and pagesAndCreate looks its employee up
    // by "NU", so rows of an earlier test would spoil both.
    ExecSql(m_db.db(), QStringLiteral("DELETE FROM Kostenstellen"));
    ExecSql(m_db.db(), QStringLiteral("DELETE FROM WochenStd"));
    SetCurrentUserName(QString());
    // cancelKeepsWizardChoice switches this off, so it has to be on again before each test.
    Global()->PersAssi = true;
}

// Preset from a login: no region yet (572), one from its picker by keys, the page buttons and
// their texts, then the employee written with the hours typed.
void TstDlgNeuMA::pagesAndCreate()
{
    TDialogNeuMa dlg(QStringLiteral("NU"), QStringLiteral("Nora Uhl"), QStringLiteral("Start-1"));
    dlg.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    QCOMPARE(driver::Child<QLineEdit>(&dlg, "EditKuerzel")->text(), QStringLiteral("NU"));
    QCOMPARE(driver::Child<QLineEdit>(&dlg, "EditName")->text(), QStringLiteral("Nora Uhl"));
    // The caller passes no number, so the wizard has to propose one by itself.
    QVERIFY(!driver::Child<QLineEdit>(&dlg, "EditNr")->text().isEmpty());
    auto* btnZurueck = driver::Child<QPushButton>(&dlg, "BtnZurueck");
    QVERIFY(!btnZurueck->isEnabled());
    auto* btnWeiter = driver::Child<QPushButton>(&dlg, "BtnWeiter");
    QCOMPARE(btnWeiter->text(), QStringLiteral("&Weiter >>"));
    QCOMPARE(driver::Child<QLabel>(&dlg, "LabelCaption")->text(), QStringLiteral("Allgemeine Angaben"));

    QTest::mouseClick(btnWeiter, Qt::LeftButton);
    QCOMPARE(m_messages, QStringList{QStringLiteral("Bitte geben Sie eine Region ein.")});
    // The refused step leaves the wizard on its first page, with the missing region still to be
    // filled in.
    QCOMPARE(dlg.PageIndex(), 0);

    auto* editRegion = driver::Child<QLineEdit>(&dlg, "EditRegion");
    editRegion->setFocus();
    QTest::keyClick(editRegion, 'D');
    // The letter typed into the edit has opened the picker. qobject_cast gives null for a form of
    // another class, which the check below turns into a clear failure.
    auto* picker = qobject_cast<TPopUpFormWahlRegion*>(driver::Child<TPopFormButton>(&dlg, "BtnRegion")->PaletteForm());
    QVERIFY(picker);
    auto* treeNT = driver::Child<QTreeWidget>(picker, "TreeNT");
    // The D was typed into the edit and these keys continue it in the tree, which makes D-BY. D-BW
    // is the same up to D-B, so only the Y decides.
    QTest::keyClicks(treeNT, QStringLiteral("-BY"));
    QCOMPARE(picker->SelectedRegion(), QStringLiteral("D-BY"));
    QTest::keyClick(treeNT, Qt::Key_Return);
    // Waits with a time limit, because the choice may reach the edit only after further events
    // have been handled.
    QTRY_COMPARE(editRegion->text(), QStringLiteral("D-BY"));

    QTest::mouseClick(btnWeiter, Qt::LeftButton);
    QCOMPARE(dlg.PageIndex(), 1);
    QCOMPARE(btnWeiter->text(), QStringLiteral("&Fertigstellen"));
    QVERIFY(btnZurueck->isEnabled());
    QCOMPARE(driver::Child<QLabel>(&dlg, "LabelCaption")->text(), QStringLiteral("Arbeitszeit"));
    // One step back and forward again: the last page has renamed the button to "Fertigstellen",
    // and going back has to restore its old text.
    QTest::mouseClick(btnZurueck, Qt::LeftButton);
    QCOMPARE(dlg.PageIndex(), 0);
    QCOMPARE(btnWeiter->text(), QStringLiteral("&Weiter >>"));
    QTest::mouseClick(btnWeiter, Qt::LeftButton);

    // The hour fields count from 0, so number 4 is the Friday, while the columns count from 1, so
    // the same value is read from Std5 below.
    QDoubleSpinBox* friday = driver::Child<QDoubleSpinBox>(&dlg, "EditStd_4");
    friday->selectAll();
    QTest::keyClicks(friday, QStringLiteral("6"));
    QTest::mouseClick(driver::Child<QPushButton>(&dlg, "BtnStandard40"), Qt::LeftButton);  // has no action
    // The typed 6 has to survive the click; standard hours filled in by the button would have
    // replaced it.
    QCOMPARE(friday->value(), 6.0);
    dlg.grab().save(TestPicturePath(QStringLiteral("neuma-hours.png")));
    QTest::mouseClick(btnWeiter, Qt::LeftButton);
    QCOMPARE(dlg.result(), int(QDialog::Accepted));
    // The one message is the refused region from the start. If another box has appeared, the
    // failure prints all texts joined by a bar.
    QVERIFY2(m_messages.size() == 1, qPrintable(m_messages.join(u'|')));

    QSqlQuery q = ExecQuery(m_db.db(), QStringLiteral("SELECT ID, Region, NR FROM Kostenstellen WHERE Kuerzel = 'NU'"));
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toString(), dlg.NewID());
    QCOMPARE(q.value(1).toString(), QStringLiteral("D-BY"));
    // The hours are tied to the employee by NR and not by ID, so the number read from the first
    // query leads to them.
    QSqlQuery h = ExecQuery(m_db.db(), QStringLiteral("SELECT Std5, Std1 FROM WochenStd WHERE NR = :n"),
                            {{QStringLiteral(":n"), q.value(2)}});
    QVERIFY(h.next());
    QCOMPARE(h.value(0).toDouble(), 6.0);
    // Monday was never touched and shows that the preset 8 hours are written along with the typed
    // ones.
    QCOMPARE(h.value(1).toDouble(), 8.0);
}

// Unticking "Diesen Assistenten weiterhin verwenden" and cancelling still switches it off.
void TstDlgNeuMA::cancelKeepsWizardChoice()
{
    TDialogNeuMa dlg(QStringLiteral("NU"), QStringLiteral("Nora Uhl"), QString());
    dlg.show();
    dlg.grab().save(TestPicturePath(QStringLiteral("neuma-general.png")));
    // Aimed at the tick box on the left edge, since the middle of the widget may lie beside its
    // clickable part.
    QTest::mouseClick(driver::Child<QCheckBox>(&dlg, "cbWeiterVerwenden"), Qt::LeftButton, {}, QPoint(5, driver::Child<QCheckBox>(&dlg, "cbWeiterVerwenden")->height() / 2));
    QTest::mouseClick(driver::Child<QPushButton>(&dlg, "BtnAbbruch"), Qt::LeftButton);
    QCOMPARE(dlg.result(), int(QDialog::Rejected));
    QVERIFY(dlg.NewID().isEmpty());
    // init has set this to true, so false can only come from the unticked box, even though the
    // wizard was cancelled and wrote no employee.
    QVERIFY(!Global()->PersAssi);
    QSqlQuery q = ExecQuery(m_db.db(), QStringLiteral("SELECT COUNT(*) FROM Kostenstellen"));
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toInt(), 0);
}

void TstDlgNeuMA::overtimePicker_data()
{
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("checked");  // the radio button the value selects
    QTest::addColumn<QString>("choose");
    QTest::addColumn<QString>("result");
    // The two words come from the language texts and not from literals. They can be loaded here
    // because QTest calls the data function after initTestCase.
    const QString alle = SprachStrings()->LoadStr(1030);
    const QString keine = SprachStrings()->LoadStr(1031);
    QTest::newRow("nothing yet, hours typed") << "" << "Anzahl Stunden" << "12,5" << "12,5";
    QTest::newRow("all, then none") << alle << "alle" << "keine" << keine;
    QTest::newRow("none, then all") << keine << "keine" << "alle" << alle;
    // An empty choice means that only OK is clicked, so the value must pass through the picker
    // unchanged.
    QTest::newRow("hours kept") << "7,25" << "Anzahl Stunden" << "" << "7,25";
}

// "Überstunden inclusive:" of the salary page: the shown value selects its choice, the number
// field is usable only with "Anzahl Stunden:", OK writes the choice into the field.
void TstDlgNeuMA::overtimePicker()
{
    QFETCH(QString, shown);
    QFETCH(QString, checked);
    QFETCH(QString, choose);
    QFETCH(QString, result);
    TDialogNeuMa dlg(QStringLiteral("NU"), QStringLiteral("Nora Uhl"), QString());
    dlg.show();
    // Set before the picker opens, because the picker takes its first choice from the text shown
    // in this edit.
    driver::Child<QLineEdit>(&dlg, "EditUeberstAusgl")->setText(shown);
    driver::Child<TPopFormButton>(&dlg, "BtnUeberstAusgl")->Click();
    auto* picker = qobject_cast<TPopUpFormWahlUeberstAusgl*>(driver::Child<TPopFormButton>(&dlg, "BtnUeberstAusgl")->PaletteForm());
    QVERIFY(picker);
    QTRY_VERIFY(picker->isVisible());
    QRadioButton* selected = nullptr;
    auto* rbAlle = driver::Child<QRadioButton>(picker, "RbAlle");
    auto* rbAnzahl = driver::Child<QRadioButton>(picker, "RbAnzahl");
    auto* rbKeine = driver::Child<QRadioButton>(picker, "RbKeine");
    for (QRadioButton* b : {rbAlle, rbKeine, rbAnzahl})
        if (b->isChecked())
            selected = b;
    // Without a checked button the pointer stays null, and the next line would read through it.
    QVERIFY(selected);
    QCOMPARE(selected->accessibleName(), checked);
    auto* editAnzahl = driver::Child<TMySpinEdit>(picker, "EditAnzahl");
    QCOMPARE(editAnzahl->isEnabled(), rbAnzahl->isChecked());
    // An empty field counts as hours not yet entered, so the number starts at zero with two
    // decimals.
    if (shown.isEmpty())
        QCOMPARE(editAnzahl->text(), QStringLiteral("0,00"));
    if (choose == QLatin1String("alle") || choose == QLatin1String("keine")) {
        QRadioButton* b = choose == QLatin1String("alle") ? rbAlle : rbKeine;
        QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(5, b->height() / 2));
        QVERIFY(!editAnzahl->isEnabled());
    } else if (!choose.isEmpty()) {
        // The typed hours have to replace the old content: "12,5" takes the place of "0,00"
        // instead of being added to it.
        editAnzahl->selectAll();
        QTest::keyClicks(editAnzahl, choose);
    }
    QTest::mouseClick(driver::Child<QPushButton>(picker, "BtnOk"), Qt::LeftButton);
    QTRY_COMPARE(driver::Child<QLineEdit>(&dlg, "EditUeberstAusgl")->text(), result);
}

VARODAN_TEST_MAIN(TstDlgNeuMA)
#include "tst_DlgNeuMA.moc"
