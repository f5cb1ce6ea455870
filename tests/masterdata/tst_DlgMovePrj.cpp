// The structure dialogs. Move: OK only with a picked target, a typed key opens the picker, the
// result. Duplicate: the proposed number, the sub-project box, refused numbers.
#include "DlgLoeschenProjekt.h"
#include "DlgMovePrj.h"
#include "DlgNeuPrjNr.h"
#include "MessageBoxRecorder.h"
#include "MessageDlg.h"
#include "NextModal.h"
#include "PopFormButton.h"
#include "PrjOrdnerOeffnen.h"
#include "PrjTestTables.h"
#include "SchemaTables.h"
#include "VarodanError.h"
#include "PrjTree.h"
#include "PrjTreeItem.h"
#include "ProgramInfo.h"
#include "SqlExec.h"
#include "TestDatabase.h"
#include "TestMain.h"
#include "PopUpForm.h"
#include "WidgetDriver.h"
#include "TestSupport.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QDir>
#include <QTemporaryDir>
#include <QTest>
#include <QSqlQuery>

// Drives the dialogs for moving, duplicating and deleting a project, and the call that opens a
// project folder, against four small projects. initTestCase fills the table Projekte and loads
// m_tree from it once, and the tests then look their projects up in that tree by number. The move
// and duplicate tests read back labels, edits and results without changing the project rows, so
// their order does not matter. Tests that expect a message box swap the global presenter for a
// recorder and put the old one back before comparing. The last test saves a picture of each of the
// three dialogs.
class TstDlgMovePrj : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void okNachWahl();
    void ergebnis_data();
    void ergebnis();
    void tasteOeffnetWahl();
    void duplikatVorschlag();
    void duplikatNr_data();
    void duplikatNr();
    void ordner_data();
    void ordner();
    void screenshots();

private:
    TestDatabase m_db;
    // A pointer and not a plain member, so that cleanupTestCase can drop the tree before the
    // tables it was loaded from.
    std::unique_ptr<TPrjTree> m_tree;
};

void TstDlgMovePrj::initTestCase()
{
    SetProgramVariantFlags(EditionPellix);
    InitProductNames();
    VARODAN_CREATE_TEST_DB(m_db);
    PrjTestTablesCreate(m_db);
    // The tests count on exactly the four projects inserted next, so rows from the table setup
    // have to go first.
    ExecSql(m_db.db(), QStringLiteral("DELETE FROM Projekte"));
    // A and B stand at the top, B.1 lies below B. A_(1) is no child of A but a top project that
    // occupies the number the first copy of A would get; duplikatVorschlag depends on this, and on
    // A having no sub-projects.
    ExecSql(m_db.db(), QStringLiteral("INSERT INTO Projekte (PROJ_NR, VORG, Ebene, PROJ_BESCH) VALUES "
                                      "('A', NULL, 1, 'Rathaus'), ('B', NULL, 1, 'Schule'), "
                                      "('A_(1)', NULL, 1, 'Kopie'), ('B.1', 'B', 2, 'Turnhalle')"));
    // Has to follow the inserts, because the tree takes its projects from the table at this point.
    m_tree = std::make_unique<TPrjTree>();
    m_tree->LoadFromDB(true);
}

void TstDlgMovePrj::cleanupTestCase()
{
    m_tree.reset();
    PrjTestTablesRelease();
}

// Takes the OK button through its states: disabled without a target, enabled with B, disabled
// again once the target is taken away. The target is set directly, so no picker is involved.
void TstDlgMovePrj::okNachWahl()
{
    TDialogMovePrj dlg;
    dlg.SetPrjAlt(m_tree->FindPrjByNr(QStringLiteral("A")));
    QCOMPARE(driver::Child<QLabel>(&dlg, "LabelPrj")->text(), QStringLiteral("A  Rathaus"));
    auto* btnOK = driver::Child<QPushButton>(&dlg, "BtnOK");
    QVERIFY(!btnOK->isEnabled());
    dlg.SetPrjZiel(m_tree->FindPrjByNr(QStringLiteral("B")));
    QVERIFY(btnOK->isEnabled());
    QCOMPARE(driver::Child<QLineEdit>(&dlg, "EditZiel")->text(), QStringLiteral("B"));
    QCOMPARE(driver::Child<QLabel>(&dlg, "LabelZielBez")->text(), QStringLiteral("Schule"));
    dlg.SetPrjZiel(nullptr);  // the picker closed without a project
    QVERIFY(!btnOK->isEnabled());
}

void TstDlgMovePrj::ergebnis_data()
{
    QTest::addColumn<QString>("ziel");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QString>("result");
    QTest::newRow("OK with a target") << "B" << true << "B";
    QTest::newRow("Abbrechen") << "B" << false << "";
    // The target is the moved project itself. OK is clicked, yet the result has to be empty, just
    // as after Abbrechen.
    QTest::newRow("onto itself") << "A" << true << "";
}

void TstDlgMovePrj::ergebnis()
{
    QFETCH(QString, ziel);
    QFETCH(bool, ok);
    QFETCH(QString, result);
    // Registered before the dialog opens, because PrjVerschiebenDialog returns only after the
    // dialog has closed and the clicks must come from inside that call.
    OnNextModal(this, [&](QWidget* w) {
        // The cast is unchecked and holds only as long as the move dialog is the next modal widget
        // to appear.
        auto* dlg = static_cast<TDialogMovePrj*>(w);
        dlg->SetPrjZiel(m_tree->FindPrjByNr(ziel));
        // A mouse click has no effect on a disabled button, so the rows with OK also need
        // SetPrjZiel to have enabled it, even for the target A.
        QTest::mouseClick(ok ? driver::Child<QPushButton>(dlg, "BtnOK") : driver::Child<QPushButton>(dlg, "BtnAbbrechen"), Qt::LeftButton);
    });
    QCOMPARE(PrjVerschiebenDialog(nullptr, m_tree->FindPrjByNr(QStringLiteral("A"))), result);
}

// A character typed into the target edit opens the picker; editing keys do not.
void TstDlgMovePrj::tasteOeffnetWahl()
{
    TDialogMovePrj dlg;
    dlg.SetPrjAlt(m_tree->FindPrjByNr(QStringLiteral("A")));
    dlg.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    auto* editZiel = driver::Child<QLineEdit>(&dlg, "EditZiel");
    // Backspace comes first, while the picker is still closed; after the letter below the check
    // would prove nothing.
    QTest::keyClick(editZiel, Qt::Key_Backspace);
    auto* popFormBtnZiel = driver::Child<TPopFormButton>(&dlg, "PopFormBtnZiel");
    QVERIFY(!popFormBtnZiel->PaletteDisplayed());
    QTest::keyClick(editZiel, Qt::Key_B);
    QVERIFY(popFormBtnZiel->PaletteDisplayed());
    // The typed letter opens the picker but must not stay behind as text, since this edit shows
    // the number of a picked project.
    QVERIFY(editZiel->text().isEmpty());
    popFormBtnZiel->Click();  // closes it again
}

// "_(1)" is taken, so "_(2)"; the sub-project box only where there are sub-projects.
void TstDlgMovePrj::duplikatVorschlag()
{
    TDialogNeuPrjNr a(*m_tree, *m_tree->FindPrjByNr(QStringLiteral("A")));
    QCOMPARE(driver::Child<QLineEdit>(&a, "EditNeuNr")->text(), QStringLiteral("A_(2)"));
    QVERIFY(!driver::Child<QCheckBox>(&a, "cbMitUnterPrj")->isEnabled());
    // Nothing is called B_(1) yet, so counting starts at 1 here, and B.1 below B makes the box
    // usable.
    TDialogNeuPrjNr b(*m_tree, *m_tree->FindPrjByNr(QStringLiteral("B")));
    QCOMPARE(driver::Child<QLineEdit>(&b, "EditNeuNr")->text(), QStringLiteral("B_(1)"));
    QVERIFY(driver::Child<QCheckBox>(&b, "cbMitUnterPrj")->isEnabled());
}

void TstDlgMovePrj::duplikatNr_data()
{
    QTest::addColumn<QString>("nr");
    QTest::addColumn<int>("meldung");  // text number of the refusal; 0: accepted, -1: taken
    QTest::newRow("free") << "C" << 0;
    QTest::newRow("empty") << "" << 470;
    // One character more than the 30 that the refusal has to name.
    QTest::newRow("31 characters") << QString(31, QLatin1Char('X')) << 9932;
    QTest::newRow("taken") << "B.1" << -1;
}

// Typed and confirmed with Return: a refused number keeps the dialog open with its reason.
void TstDlgMovePrj::duplikatNr()
{
    QFETCH(QString, nr);
    QFETCH(int, meldung);
    QStringList boxes;
    // The recorder collects the message texts in the local list, and the presenter set until now
    // is kept so that it can be put back.
    const TMsgDlgPresenter before = SetMsgDlgPresenter(RecordMessages(boxes));
    TDialogNeuPrjNr dlg(*m_tree, *m_tree->FindPrjByNr(QStringLiteral("B")));
    dlg.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    // The click goes to the left edge at half height, where the tick box is; the middle of a wide
    // check box can lie beside its clickable part. B has a sub-project, so the box is enabled, and
    // GetMitUnterPrj below has to report the tick.
    QTest::mouseClick(driver::Child<QCheckBox>(&dlg, "cbMitUnterPrj"), Qt::LeftButton, {}, QPoint(4, driver::Child<QCheckBox>(&dlg, "cbMitUnterPrj")->height() / 2));
    auto* editNeuNr = driver::Child<QLineEdit>(&dlg, "EditNeuNr");
    editNeuNr->selectAll();
    // Removes the proposed number. In the row "empty" nothing is typed afterwards, so Return
    // confirms an empty edit.
    QTest::keyClick(editNeuNr, Qt::Key_Delete);
    QTest::keyClicks(editNeuNr, nr);
    QTest::keyClick(editNeuNr, Qt::Key_Return);
    // Comes before the compares because a failing QCOMPARE leaves the test at once, and the
    // recorder would then outlive the list it fills.
    SetMsgDlgPresenter(before);
    // Comparing two truth values covers both directions: 0 demands an accepted dialog, while 470,
    // 9932 and -1 demand one that was not accepted.
    QCOMPARE(dlg.result() == QDialog::Accepted, meldung == 0);
    QCOMPARE(dlg.isVisible(), meldung != 0);
    if (meldung == 0) {
        QVERIFY(boxes.isEmpty());
        QCOMPARE(dlg.GetNeuNr(), nr);
        QVERIFY(dlg.GetMitUnterPrj());
    } else {
        QCOMPARE(boxes.size(), 1);
        if (meldung == 470)
            QCOMPARE(boxes[0], QStringLiteral("Bitte geben Sie eine Projektnummer ein."));
        else if (meldung == 9932)
            QVERIFY(boxes[0].contains(QStringLiteral("30")));
        else
            QVERIFY(boxes[0].contains(QStringLiteral("B.1 ist schon vorhanden")));
    }
}

void TstDlgMovePrj::ordner_data()
{
    QTest::addColumn<QString>("schema");
    QTest::addColumn<bool>("anlegen");
    QTest::addColumn<QString>("ergebnis");  // opened folder below the root, "box" or "refused"
    QTest::newRow("existing") << "{Prj}" << true << "A";
    QTest::newRow("missing") << "{Prj}" << false << "box";
    // With the root tmp/Projekte this schema leads to tmp/A, a neighbour of the root and no longer
    // below it.
    QTest::newRow("leaving the root") << "..\\{Prj}" << false << "refused";
}

// Only an existing folder below the root goes to the opener, as a local-file URL.
void TstDlgMovePrj::ordner()
{
    QFETCH(QString, schema);
    QFETCH(bool, anlegen);
    QFETCH(QString, ergebnis);
    const QSqlDatabase db = m_db.db();
    // The first data row creates the table if the setup has not done so, and later rows find it in
    // place.
    if (!TableExists(db, QStringLiteral("Steuerung")))
        for (const QString& sql : m_db.dialect().createTableStatements(*FindTableDef(QStringLiteral("Steuerung")), false))
            ExecSql(db, sql);
    // The schema of the previous data row has to go, so that the one inserted next is the only
    // one.
    ExecSql(db, QStringLiteral("DELETE FROM Steuerung"));
    ExecQuery(db, QStringLiteral("INSERT INTO Steuerung (ID, NewRgPrefix) VALUES (11, :s)"), {{QStringLiteral(":s"), schema}});
    QTemporaryDir tmp;
    // The root is a subfolder of the temporary folder, so even a path that climbs out of it by one
    // level stays within what is removed afterwards.
    const QString root = tmp.path() + QStringLiteral("/Projekte");
    QVERIFY(QDir().mkpath(root));
    if (anlegen)
        QVERIFY(QDir().mkpath(root + QStringLiteral("/A")));
    Global()->PrjOrdnerUseDirAllg = false;
    Global()->PrjOrdnerDirSpec = root;
    QList<QUrl> opened;
    QStringList boxes;
    const TMsgDlgPresenter before = SetMsgDlgPresenter(RecordMessages(boxes));
    // Notes the URL and reports success, so no file manager starts during the test.
    const auto opener = [&](const QUrl& url) {
        opened << url;
        return true;
    };
    bool refused = false;
    bool result = false;
    // The refusal arrives as an exception. Catching it here lets the presenter be put back and
    // turns the outcome into a value the row can be compared with.
    try {
        result = PrjOrdnerOeffnen(QStringLiteral("A"), QDateTime(QDate(2026, 4, 1), QTime(0, 0)), opener);
    } catch (const VarodanError&) {
        refused = true;
    }
    SetMsgDlgPresenter(before);
    if (ergebnis == QLatin1String("refused")) {
        QVERIFY(refused);
        QVERIFY(opened.isEmpty());
    } else if (ergebnis == QLatin1String("box")) {
        QVERIFY(!result);
        QCOMPARE(boxes.size(), 1);
        QVERIFY(opened.isEmpty());
    } else {
        QVERIFY(result);
        // Comparing the whole list also proves that the opener was called just once, with root/A
        // for the project A.
        QCOMPARE(opened, QList<QUrl>{QUrl::fromLocalFile(root + QLatin1Char('/') + ergebnis)});
    }
}

// Pictures of the project dialogs for a look by eye.
void TstDlgMovePrj::screenshots()
{
    TDialogMovePrj move;
    move.SetPrjAlt(m_tree->FindPrjByNr(QStringLiteral("A")));
    move.SetPrjZiel(m_tree->FindPrjByNr(QStringLiteral("B")));
    TDialogNeuPrjNr dup(*m_tree, *m_tree->FindPrjByNr(QStringLiteral("B")));
    // The edition is global, so the full one is set only while the delete dialog is built and
    // Pellix is restored right after it.
    SetProgramVariantFlags(EditionFull);
    TDialogLoeschenProjekt del;
    SetProgramVariantFlags(EditionPellix);
    del.SetFrage(QStringLiteral("Soll das Projekt B mit allen Unterprojekten gelöscht werden?"));
    // The pair type is written out because the three dialogs have different classes and the list
    // needs one common type. They are shown one after the other, and a picture that cannot be
    // saved fails the test.
    for (const auto& [dlg, name] : {std::pair<QDialog*, const char*>{&move, "dlg_verschieben.png"},
                                    {&dup, "dlg_duplizieren.png"}, {&del, "dlg_loeschen.png"}}) {
        dlg->show();
        QVERIFY(QTest::qWaitForWindowExposed(dlg));
        QVERIFY(dlg->grab().save(TestPicturePath(QLatin1String(name))));
        dlg->hide();
    }
}

VARODAN_TEST_MAIN(TstDlgMovePrj)
#include "tst_DlgMovePrj.moc"
