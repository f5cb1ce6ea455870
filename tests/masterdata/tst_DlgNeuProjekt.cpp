// The new-project wizard driven by keys and clicks: its pages and captions, the proposals of a
// chosen parent, refused finishes that write nothing, and what follows a finished wizard
// (folders, standard partial services, the tree item, the notice and the mobile pushes).
#include "DlgNeuProjekt.h"
#include "FrameProjektparameter.h"
#include "FrameTeillst.h"
#include "FrmProjekt.h"
#include "MessageBoxRecorder.h"
#include "NeuPrjWizardWork.h"
#include "NextModal.h"
#include "PrjMobilClient.h"
#include "PrjTestTables.h"
#include "PrjTree.h"
#include "PrjTreeItem.h"
#include "PrjTreeModel.h"
#include "RecordingShellHost.h"
#include "TestMain.h"
#include "WidgetDriver.h"
#include "WindowTable.h"
#include "TestSupport.h"

#include <QButtonGroup>
#include <QDoubleSpinBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlQuery>
#include <QStackedWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QTreeView>

namespace {

// Reads the first column of the first row. No row gives -1, so a missing row can be told from a
// count of 0; a NULL reads as 0. The query is finished before returning so that it holds no open
// cursor while later statements run.
int neuDlgZahl(const QSqlDatabase& db, const QString& sql)
{
    QSqlQuery q = ExecQuery(db, sql);
    const int n = q.next() ? q.value(0).toInt() : -1;
    q.finish();
    return n;
}

// Creates a table from the program's own definition unless it is there already, so the order of
// the calls does not matter. The name must be known to FindTableDef, because the result is
// dereferenced at once.
void neuDlgTabelle(TestDatabase& tdb, const char* name)
{
    if (!TableExists(tdb.db(), QString::fromLatin1(name)))
        for (const QString& sql : tdb.dialect().createTableStatements(*FindTableDef(QString::fromLatin1(name)), false))
            ExecSql(tdb.db(), sql);
}

// On the indicator: a radio button stretched by its layout takes no click beyond its text.
void neuDlgWahl(QAbstractButton* rb)
{
    QTest::mouseClick(rb, Qt::LeftButton, {}, QPoint(8, rb->height() / 2));
}

// QVERIFY leaves only this helper when the window does not appear: the test is marked as failed,
// but the caller still runs on.
void neuDlgZeigen(TDlgNeuesProjekt& dlg)
{
    dlg.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
}

// Number and description typed, then forward up to the last page.
void neuDlgBisZumEnde(TDlgNeuesProjekt& dlg, const QString& nr, const QString& bez)
{
    auto* weiter = dlg.findChild<QPushButton*>(QStringLiteral("BtnWeiter"));
    auto* editNr = dlg.findChild<QLineEdit*>(QStringLiteral("EditPrjNr"));
    auto* editBesch = dlg.findChild<QLineEdit*>(QStringLiteral("EditBesch"));
    // The wizard must stand on the name page or before it; from a later page this loop would never
    // reach its end. The numbering-parameters page, if shown, is simply passed.
    while (dlg.Seite() != npsNrName)
        QTest::mouseClick(weiter, Qt::LeftButton);
    // The field may hold a proposal such as "A.", which would mix with the typed number. An empty
    // nr types nothing and leaves the field empty, which the "no number" row needs.
    editNr->clear();
    QTest::keyClicks(editNr, nr);
    editBesch->clear();
    QTest::keyClicks(editBesch, bez);
    // Stops on the last page without finishing, so the caller can still set something there and
    // then choose between finish and "Abbruch". Missing entries do not hold up the way here, since
    // they are checked only at the finish.
    while (dlg.Seite() != npsTl)
        QTest::mouseClick(weiter, Qt::LeftButton);
}

}  // namespace

// Runs the wizard directly, through NeuesProjektAnlegen and from the project window, against one
// database shared by all tests. init runs before each test and each data row and puts back the
// same four projects, the shared tree and the global options, so expected counts such as 4 hold
// whatever ran before. Modal dialogs are answered by a handler registered with OnNextModal before
// the call that opens them, and message texts are gathered in m_boxes instead of waiting for a
// click.
class TstDlgNeuProjekt : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void seitenUndSchreiben();
    void unterprojekt_data();
    void unterprojekt();
    void automatisch_data();
    void automatisch();
    void ohneProjekte();
    void abgelehnt_data();
    void abgelehnt();
    void anlegen_data();
    void anlegen();
    void nichtsAngelegt_data();
    void nichtsAngelegt();
    void fensterKnopf();
    void screenshots();

private:
    // Relies on "Ort" being the first parameter that initTestCase adds.
    TProjektParam& ort() const { return *AllParams()->ProjParams()->Items(0); }

    TestDatabase m_db;
    // Texts of the messages since the last init; tests check both their number and their wording.
    QStringList m_boxes;
};

void TstDlgNeuProjekt::initTestCase()
{
    SetProgramVariantFlags(EditionPellix);
    InitProductNames();
    VARODAN_CREATE_TEST_DB(m_db);
    PrjTestTablesCreate(m_db);
    for (const char* name : {"StdTlGruppen", "StdTl", "Steuerung", "PrjFolder", "ProjektParamDef"})
        neuDlgTabelle(m_db, name);
    // "Ort" and the three parameters of the customer option's gross order sum
    SetAllParams(std::make_unique<TAllParams>(true));
    int id = 0;
    // id is still 0 for "Ort", which makes it the only string; the other three become floats. It
    // is raised after that test, so the IDs run from 1 to 4.
    for (const char* name : {"Ort", "Nebenkost", "MwSt", "AsumBrutto"}) {
        TProjektParam* p = AllParams()->ProjParams()->Add();
        p->SetDisplayName(QString::fromLatin1(name));
        p->Typ = id ? iftFloat : iftString;
        p->ID = ++id;
    }
    // The columns of ProjektParam follow the parameter list, so the table is built anew once all
    // four parameters are in it. Queries on the columns Ort and AsumBrutto depend on this.
    ExecSql(m_db.db(), QStringLiteral("DROP TABLE ProjektParam"));
    for (const QString& sql : AllParams()->ProjParams()->CreateSQL())
        ExecSql(m_db.db(), sql);
    SetMsgDlgPresenter(RecordMessages(m_boxes));
}

void TstDlgNeuProjekt::cleanupTestCase()
{
    SetAllParams(nullptr);
    PrjTestTablesRelease();
}

void TstDlgNeuProjekt::init()
{
    const QSqlDatabase db = m_db.db();
    for (const char* table : {"Projekte", "ProjektParam", "Teilleistungen", "StdTl", "StdTlGruppen", "Steuerung", "PrjFolder"})
        ExecSql(db, QStringLiteral("DELETE FROM %1").arg(QString::fromLatin1(table)));
    // A chain of three levels below A and a single project B. The tests use this shape: A.1.1
    // gives a parent on level 3, B is the number already taken, and A.1.1 makes A.1.2 the next
    // free number below A.1.
    ExecSql(db, QStringLiteral("INSERT INTO Projekte (PROJ_NR, VORG, Ebene, PROJ_BESCH, Color) VALUES "
                               "('A', NULL, 1, 'Rathaus', 0), ('A.1', 'A', 2, 'Anbau', 0), "
                               "('A.1.1', 'A.1', 3, 'Keller', 0), ('B', NULL, 1, 'Schule', 0)"));
    ExecSql(db, QStringLiteral("INSERT INTO PrjFolder (ID, NAME, Vorg) VALUES (1, 'Pläne', NULL)"));
    // G2 goes in before G1, so a preset of G1 shows that the smallest key was taken and not the
    // first row. Each group owns one partial service, which tells anlegen the group that was used.
    ExecSql(db, QStringLiteral("INSERT INTO StdTlGruppen (Gruppe, BEZEICH) VALUES ('G2', 'Zwei'), ('G1', 'Eins')"));
    ExecSql(db, QStringLiteral("INSERT INTO StdTl (Gruppe, KUERZEL, BEZEICH) VALUES ('G1', 'PL', 'Planung'), "
                               "('G2', 'BL', 'Bauleitung')"));
    // The rows above were written past the shared tree, so it has to be read again before a wizard
    // or window uses it.
    GetPrjTree()->LoadFromDB(true);
    // abgelehnt and anlegen change these settings for some of their rows; without the reset they
    // would leak into the tests that follow.
    ort().Pflicht = false;
    GlobalVars().PrjOrdnerAnlegen = false;
    GlobalVars().OptQuarne = false;
    m_boxes.clear();
}

// A top-level project through every page: headings, the captions of the forward button, the
// special function's codes, the parameter and the colour go into the rows; the partial
// services choice is remembered for the next wizard.
void TstDlgNeuProjekt::seitenUndSchreiben()
{
    {
        TDlgNeuesProjekt dlg{QString(), QString()};
        neuDlgZeigen(dlg);
        QCOMPARE(dlg.Seite(), int(npsEbene));
        QCOMPARE(driver::Child<QLabel>(&dlg, "LabelTitel")->text(), QStringLiteral("Ebene"));
        QVERIFY(driver::Child<QRadioButton>(&dlg, "RbOberste")->isChecked());
        // A top-level project has no parent, so there is nothing to choose in the tree yet.
        QVERIFY(!driver::Child<QTreeView>(&dlg, "TreePrj")->isEnabled());
        auto* btnZurueck = driver::Child<QPushButton>(&dlg, "BtnZurueck");
        QVERIFY(!btnZurueck->isEnabled());
        auto* btnWeiter = driver::Child<QPushButton>(&dlg, "BtnWeiter");
        QCOMPARE(btnWeiter->text(), QStringLiteral("&Weiter >>"));
        QCOMPARE(driver::Child<QLineEdit>(&dlg, "EditTlGruppe")->text(), QStringLiteral("G1"));  // the smallest group
        QTest::mouseClick(btnWeiter, Qt::LeftButton);
        QCOMPARE(dlg.Seite(), int(npsNrName));  // the numbering parameters are not in use
        QCOMPARE(driver::Child<QLabel>(&dlg, "LabelTitel")->text(), QStringLiteral("Projektnummer und Beschreibung"));
        QVERIFY(btnZurueck->isEnabled());
        // The trailing blanks are typed on purpose: the number is expected back as plain "C" in
        // PROJ_NR and in the row.
        QTest::keyClicks(driver::Child<QLineEdit>(&dlg, "EditPrjNr"), QStringLiteral("C  "));
        QTest::keyClicks(driver::Child<QLineEdit>(&dlg, "EditBesch"), QStringLiteral("Turnhalle"));
        QTest::mouseClick(btnWeiter, Qt::LeftButton);
        QCOMPARE(dlg.Seite(), int(npsParams));
        driver::Child<TFrameProjektparameter>(&dlg, "FrameParams")->SetValueByName(ort(), QStringLiteral("Berlin"));
        QTest::mouseClick(btnWeiter, Qt::LeftButton);
        QCOMPARE(dlg.Seite(), int(npsSonder));
        // The button's id is not the stored code: button 2 ends up as 1 in the Sonder column. The
        // checked RbUeANicht is found there without a click of its own and is stored as SkipUeA.
        neuDlgWahl(driver::Child<QButtonGroup>(&dlg, "RgSonder")->button(2));  // "Projekt für Urlaub"
        QVERIFY(driver::Child<QRadioButton>(&dlg, "RbUeANicht")->isChecked());
        QTest::mouseClick(btnWeiter, Qt::LeftButton);
        QCOMPARE(dlg.Seite(), int(npsTl));
        QCOMPARE(btnWeiter->text(), QStringLiteral("&Fertigstellen"));
        // One step back and forward again shows that the caption changes in both directions, not
        // just on first reaching the last page.
        QTest::mouseClick(btnZurueck, Qt::LeftButton);
        QCOMPARE(dlg.Seite(), int(npsSonder));
        QCOMPARE(btnWeiter->text(), QStringLiteral("&Weiter >>"));
        QTest::mouseClick(btnWeiter, Qt::LeftButton);
        neuDlgWahl(driver::Child<QRadioButton>(&dlg, "RbTlSelbst"));
        QTest::keyClick(&dlg, Qt::Key_Return);  // the default button finishes
        QCOMPARE(dlg.result(), int(QDialog::Accepted));
        QCOMPARE(dlg.PROJ_NR, QStringLiteral("C"));
        QVERIFY(m_boxes.isEmpty());
    }
    QSqlQuery q = ExecQuery(m_db.db(), QStringLiteral("SELECT VORG, Ebene, Sonder, SkipUeA, Color, PROJ_BESCH "
                                                      "FROM Projekte WHERE PROJ_NR = 'C'"));
    QVERIFY(q.next());
    QVERIFY(q.value(0).toString().isEmpty());
    QCOMPARE(q.value(1).toInt(), 1);
    QCOMPARE(q.value(2).toInt(), 1);
    QVERIFY(q.value(3).toBool());
    // The seeded projects have colour 0 and nothing here picks one, so a value other than 0 must
    // come from the wizard itself.
    QVERIFY(q.value(4).toInt() != 0);
    QCOMPARE(q.value(5).toString(), QStringLiteral("Turnhalle"));
    q.finish();
    QCOMPARE(neuDlgZahl(m_db.db(), QStringLiteral("SELECT COUNT(*) FROM ProjektParam WHERE PROJ_NR = 'C' AND Ort = 'Berlin'")), 1);

    // A second wizard, built after the first is gone, starts with type 2 because RbTlSelbst was
    // chosen before.
    TDlgNeuesProjekt naechster{QString(), QString()};
    QCOMPARE(naechster.GetNeuPrjTLTyp(), 2);
}

// A parent chosen in the tree, or handed in by the window, gives the level below it, proposes
// its number with "." and presets its description.
void TstDlgNeuProjekt::unterprojekt_data()
{
    QTest::addColumn<bool>("uebergeben");
    QTest::addColumn<QString>("eltern");
    QTest::addColumn<int>("ebene");
    QTest::addColumn<QString>("bez");
    QTest::newRow("chosen in the tree, level 3") << false << "A.1.1" << 4 << "Keller";
    QTest::newRow("handed in, level 1") << true << "A" << 2 << "Rathaus";
}

void TstDlgNeuProjekt::unterprojekt()
{
    QFETCH(bool, uebergeben);
    QFETCH(QString, eltern);
    QFETCH(int, ebene);
    QFETCH(QString, bez);
    TDlgNeuesProjekt dlg{QString(), QString()};
    // Only VORG settles the parent and makes the wizard open on the name page. PROJ_NR merely
    // marks a project, so the wizard still starts on the level page with the top level chosen.
    if (uebergeben)
        dlg.VORG = eltern;
    else
        dlg.PROJ_NR = QStringLiteral("B");  // preselected only
    neuDlgZeigen(dlg);
    if (!uebergeben) {
        QVERIFY(driver::Child<QRadioButton>(&dlg, "RbOberste")->isChecked());
        neuDlgWahl(driver::Child<QRadioButton>(&dlg, "RbUnterprojekt"));
        auto* treePrj = driver::Child<QTreeView>(&dlg, "TreePrj");
        QVERIFY(treePrj->isEnabled());
        // A node inside a collapsed branch has no visible rectangle, and the click on A.1.1 would
        // miss it.
        treePrj->expandAll();
        auto* model = static_cast<TPrjTreeModel*>(treePrj->model());
        const QModelIndex knoten = model->FindTreeItemVst(eltern, true);
        QVERIFY(knoten.isValid());
        // visualRect gives viewport coordinates, so the click goes to the viewport and not to the
        // tree widget.
        QTest::mouseClick(treePrj->viewport(), Qt::LeftButton, {}, treePrj->visualRect(knoten).center());
        QCOMPARE(driver::Child<QLineEdit>(&dlg, "EditPrjNr")->text(), eltern + QLatin1Char('.'));
        QTest::mouseClick(driver::Child<QPushButton>(&dlg, "BtnWeiter"), Qt::LeftButton);
    }
    QCOMPARE(dlg.Seite(), int(npsNrName));
    QVERIFY(driver::Child<QRadioButton>(&dlg, "RbUnterprojekt")->isChecked());
    QCOMPARE(dlg.VORG, eltern);
    QCOMPARE(dlg.fEbene, ebene);
    QCOMPARE(driver::Child<QLineEdit>(&dlg, "EditBesch")->text(), bez);
    QTest::keyClicks(driver::Child<QLineEdit>(&dlg, "EditPrjNr"), uebergeben ? QStringLiteral("A.2") : QString());
    // The helper clears the field, so its present text is handed back in to be typed again. The
    // exact number does not matter here, as the row is looked up by its parent and the description
    // "Neu".
    neuDlgBisZumEnde(dlg, driver::Child<QLineEdit>(&dlg, "EditPrjNr")->text(), QStringLiteral("Neu"));
    QTest::mouseClick(driver::Child<QPushButton>(&dlg, "BtnWeiter"), Qt::LeftButton);
    QCOMPARE(dlg.result(), int(QDialog::Accepted));
    QCOMPARE(neuDlgZahl(m_db.db(), QStringLiteral("SELECT Ebene FROM Projekte WHERE VORG = '%1' AND PROJ_BESCH = 'Neu'").arg(eltern)),
             ebene);
}

// Automatic numbering replaces the proposal on the name page: the project schema with the
// values of the numbering-parameters page (which prefill the project's parameters), or the
// sub-project schema below the chosen parent; the number is read-only unless the schema allows
// a change.
void TstDlgNeuProjekt::automatisch_data()
{
    // The ID of the Steuerung row that holds the schema: 4 for projects, 10 for sub-projects.
    QTest::addColumn<int>("art");
    QTest::addColumn<QString>("schema");
    QTest::addColumn<bool>("aenderbar");
    QTest::addColumn<QString>("eltern");  // empty: top level
    QTest::addColumn<QString>("nummer");
    // The parameter value replaces its placeholder and the counter fills three digits: "Bonn", "-"
    // and 001 for the first number.
    QTest::newRow("project schema with a parameter") << 4 << "{Param:Ort}-{000}" << false << "" << "Bonn-001";
    QTest::newRow("project schema, number changeable") << 4 << "P{00}" << true << "" << "P01";
    // The schema is appended to the parent's number. A.1.1 exists already, so the counter moves on
    // to 2 and gives A.1.2.
    QTest::newRow("sub-project schema") << 10 << ".{0}" << true << "A.1" << "A.1.2";
}

void TstDlgNeuProjekt::automatisch()
{
    QFETCH(int, art);
    QFETCH(QString, schema);
    QFETCH(bool, aenderbar);
    QFETCH(QString, eltern);
    QFETCH(QString, nummer);
    // Written before the wizard is built. The flag for a changeable number is stored in NewRgZeros
    // for these rows.
    ExecQuery(m_db.db(), QStringLiteral("INSERT INTO Steuerung (ID, NewRgAuto, NewRgPrefix, NewRgZeros) VALUES (:id, 1, :s, :z)"),
              {{QStringLiteral(":id"), art}, {QStringLiteral(":s"), schema}, {QStringLiteral(":z"), aenderbar}});
    TDlgNeuesProjekt dlg{QString(), QString()};
    neuDlgZeigen(dlg);
    const bool mitParam = schema.contains(QLatin1String("{Param:"));
    QCOMPARE(dlg.ShowNeuNrParamPage(), mitParam);
    if (!eltern.isEmpty()) {
        neuDlgWahl(driver::Child<QRadioButton>(&dlg, "RbUnterprojekt"));
        // Setting the current index is enough to choose the parent, without a mouse click. The
        // plain proposal "A.1." appears first and gives way to the automatic number on the name
        // page.
        driver::Child<QTreeView>(&dlg, "TreePrj")->setCurrentIndex(static_cast<TPrjTreeModel*>(driver::Child<QTreeView>(&dlg, "TreePrj")->model())->FindTreeItemVst(eltern, true));
        QCOMPARE(driver::Child<QLineEdit>(&dlg, "EditPrjNr")->text(), eltern + QLatin1Char('.'));
    }
    auto* btnWeiter = driver::Child<QPushButton>(&dlg, "BtnWeiter");
    QTest::mouseClick(btnWeiter, Qt::LeftButton);
    if (mitParam) {
        QCOMPARE(dlg.Seite(), int(npsNrParams));
        QCOMPARE(driver::Child<QLabel>(&dlg, "LabelTitel")->text(), QStringLiteral("Parameter der Projektnummer"));
        driver::Child<TFrameProjektparameter>(&dlg, "FrameNrParams")->SetValueByName(ort(), QStringLiteral("Bonn"));
        QTest::mouseClick(btnWeiter, Qt::LeftButton);
    }
    QCOMPARE(dlg.Seite(), int(npsNrName));
    QCOMPARE(driver::Child<QLineEdit>(&dlg, "EditPrjNr")->text(), nummer);
    QCOMPARE(driver::Child<QLineEdit>(&dlg, "EditPrjNr")->isReadOnly(), !aenderbar);
    // The focus goes to the first field that can be edited: the number if it may be changed,
    // otherwise the description.
    QCOMPARE(QApplication::focusWidget(), aenderbar ? driver::Child<QLineEdit>(&dlg, "EditPrjNr") : driver::Child<QLineEdit>(&dlg, "EditBesch"));
    QTest::keyClicks(driver::Child<QLineEdit>(&dlg, "EditBesch"), QStringLiteral("x"));
    QTest::mouseClick(btnWeiter, Qt::LeftButton);
    // "Bonn" was entered for the number only, yet it must show up in the project's own parameters.
    // Without a numbering parameter the field stays empty.
    QCOMPARE(driver::Child<TFrameProjektparameter>(&dlg, "FrameParams")->GetValueByName(ort()), mitParam ? QStringLiteral("Bonn") : QString());
    // The first click leads from the parameters to the name page, the second to the page before
    // it. That is the numbering-parameters page only if the schema uses a parameter; otherwise it
    // is skipped on the way back as well.
    QTest::mouseClick(driver::Child<QPushButton>(&dlg, "BtnZurueck"), Qt::LeftButton);
    QTest::mouseClick(driver::Child<QPushButton>(&dlg, "BtnZurueck"), Qt::LeftButton);
    QCOMPARE(dlg.Seite(), mitParam ? int(npsNrParams) : int(npsEbene));
}

// Without any project only the top level can be chosen.
void TstDlgNeuProjekt::ohneProjekte()
{
    // init has just filled the table and the tree, so both are emptied before the wizard is built.
    ExecSql(m_db.db(), QStringLiteral("DELETE FROM Projekte"));
    GetPrjTree()->LoadFromDB(true);
    TDlgNeuesProjekt dlg{QString(), QString()};
    neuDlgZeigen(dlg);
    QVERIFY(driver::Child<QRadioButton>(&dlg, "RbOberste")->isChecked());
    QVERIFY(!driver::Child<QRadioButton>(&dlg, "RbUnterprojekt")->isEnabled());
}

// A refused finish says why, shows the page to mend and writes neither row.
void TstDlgNeuProjekt::abgelehnt_data()
{
    QTest::addColumn<QString>("nr");
    QTest::addColumn<QString>("bez");
    QTest::addColumn<bool>("pflicht");
    QTest::addColumn<QString>("filter");
    // Looked for as a part of the message, so the name of the parameter is enough in the row for
    // the mandatory one.
    QTest::addColumn<QString>("meldung");
    QTest::addColumn<int>("seite");
    QTest::newRow("number taken") << "B" << "x" << false << "" << "Die Projektnummer B ist schon vorhanden." << int(npsNrName);
    // The blanks are cut off before the comparison, and the message names the number without them.
    QTest::newRow("taken but for trailing blanks") << "B   " << "x" << false << "" << "Die Projektnummer B ist schon vorhanden."
                                                   << int(npsNrName);
    QTest::newRow("no number") << "" << "x" << false << "" << "Bitte geben Sie eine Projektnummer ein." << int(npsNrName);
    QTest::newRow("no description") << "C" << "" << false << "" << "Bitte geben Sie eine Projektbeschreibung ein."
                                    << int(npsNrName);
    QTest::newRow("mandatory parameter empty") << "C" << "x" << true << "" << "Ort" << int(npsParams);
    // Ort is left empty, so the new project does not meet the filter. No field is to blame, and
    // the wizard stays on its last page.
    QTest::newRow("write filter refuses") << "C" << "x" << false << "Ort = 'Bonn'"
                                          << "Keine Rechte zum Schreiben dieser Daten" << int(npsTl);
}

void TstDlgNeuProjekt::abgelehnt()
{
    QFETCH(QString, nr);
    QFETCH(QString, bez);
    QFETCH(bool, pflicht);
    QFETCH(QString, filter);
    QFETCH(QString, meldung);
    QFETCH(int, seite);
    // Set before the wizard is built; init takes it back before the next row.
    ort().Pflicht = pflicht;
    TDlgNeuesProjekt dlg{QString(), filter};
    neuDlgZeigen(dlg);
    // Even the rows with missing entries get to the last page, so each refusal comes from the
    // click on the finish button below.
    neuDlgBisZumEnde(dlg, nr, bez);
    QTest::mouseClick(driver::Child<QPushButton>(&dlg, "BtnWeiter"), Qt::LeftButton);
    QCOMPARE(m_boxes.size(), 1);
    QVERIFY2(m_boxes.first().contains(meldung), qPrintable(m_boxes.first()));
    QVERIFY(dlg.isVisible());
    QCOMPARE(dlg.Seite(), seite);
    QCOMPARE(driver::Child<QPushButton>(&dlg, "BtnWeiter")->text(), seite == npsTl ? QStringLiteral("&Fertigstellen") : QStringLiteral("&Weiter >>"));
    // The cursor waits in the field to mend. Only the row without a description expects EditBesch;
    // the others on this page are about the number.
    if (seite == npsNrName)
        QCOMPARE(QApplication::focusWidget(), bez.isEmpty() ? driver::Child<QLineEdit>(&dlg, "EditBesch") : driver::Child<QLineEdit>(&dlg, "EditPrjNr"));
    // The four seeded projects and no parameter row: a refusal must not leave one of the two
    // tables written.
    QCOMPARE(neuDlgZahl(m_db.db(), QStringLiteral("SELECT COUNT(*) FROM Projekte")), 4);
    QCOMPARE(neuDlgZahl(m_db.db(), QStringLiteral("SELECT COUNT(*) FROM ProjektParam")), 0);
}

// After the finish: the folder by the numbering schema (a refused name shows and keeps the
// project), the standard partial services of the group, the item below its parent in the
// shared tree, 2026 and the pushes only with synchronisation on.
void TstDlgNeuProjekt::anlegen_data()
{
    QTest::addColumn<QString>("ordnerSchema");
    QTest::addColumn<bool>("sync");
    QTest::addColumn<bool>("ordnerDa");
    QTest::addColumn<int>("meldungen");
    QTest::addColumn<QString>("gruppe");  // ticked in the group picker; empty keeps the preset
    QTest::addColumn<QString>("teilleistung");
    QTest::addColumn<bool>("quarne");  // the customer option's gross order sum
    QTest::newRow("no folders, synchronisation on") << "" << true << false << 0 << "" << "PL" << false;
    // "{Prj}" becomes the project number. With the "Pläne" entry that init puts into PrjFolder,
    // the expected path is A.2/Pläne below the root.
    QTest::newRow("folder, synchronisation off") << "{Prj}" << false << true << 0 << "" << "PL" << false;
    // The ".." would place the folder beside the root instead of in it. That gives one message and
    // no folder, while the project itself is still expected in the table.
    QTest::newRow("folder name leaves the root") << "..\\{Prj}" << false << false << 1 << "" << "PL" << false;
    QTest::newRow("other group picked") << "" << false << false << 0 << "G2" << "BL" << false;
    QTest::newRow("gross order sum") << "" << false << false << 0 << "" << "PL" << true;
}

void TstDlgNeuProjekt::anlegen()
{
    QFETCH(QString, ordnerSchema);
    QFETCH(bool, sync);
    QFETCH(bool, ordnerDa);
    QFETCH(int, meldungen);
    QFETCH(QString, gruppe);
    QFETCH(QString, teilleistung);
    QFETCH(bool, quarne);
    GlobalVars().OptQuarne = quarne;
    // Deleted with its contents at the end of each row, so a folder made by one row cannot satisfy
    // the check of another.
    QTemporaryDir tmp;
    const QString root = tmp.path() + QStringLiteral("/Projekte");
    QVERIFY(QDir().mkpath(root));
    Global()->PrjOrdnerUseDirAllg = false;
    Global()->PrjOrdnerDirSpec = root;
    GlobalVars().PrjOrdnerAnlegen = !ordnerSchema.isEmpty();
    // Row 11 of Steuerung holds the schema for the folder name; it is written only for the rows
    // that create folders.
    if (!ordnerSchema.isEmpty())
        ExecQuery(m_db.db(), QStringLiteral("INSERT INTO Steuerung (ID, NewRgPrefix) VALUES (11, :s)"),
                  {{QStringLiteral(":s"), ordnerSchema}});
    // Keeps the pushes in the order they were made, so the comparison at the end also demands the
    // project before its partial services.
    QStringList gesendet;
    TPrjMobil mobil;
    mobil.SyncOn = [sync] { return sync; };
    mobil.UploadPrj = [&](const QString& nr, const QString& bez, bool tlSpec) {
        gesendet << QStringLiteral("UploadPrj %1 %2 %3").arg(nr, bez).arg(tlSpec);
        return true;
    };
    mobil.UploadTeilleistAlle = [&](const QString& nr) { gesendet << QStringLiteral("UploadTeilleistAlle ") + nr; };
    RecordingShellHost host;
    // Has to be registered first, because NeuesProjektAnlegen does not return until the wizard is
    // closed. It runs inside that call, so the captured gruppe is still alive.
    OnNextModal(this, [&gruppe](QWidget* w) {
        auto* dlg = qobject_cast<TDlgNeuesProjekt*>(w);
        QVERIFY(dlg);
        QCOMPARE(dlg->Seite(), int(npsNrName));  // the parent was handed in
        driver::Child<QDoubleSpinBox>(dlg, "EditAuftrSum")->setFocus();
        // With the old value selected, the typed digits replace it instead of being added to it.
        driver::Child<QDoubleSpinBox>(dlg, "EditAuftrSum")->selectAll();
        QTest::keyClicks(driver::Child<QDoubleSpinBox>(dlg, "EditAuftrSum"), QStringLiteral("1000"));
        neuDlgBisZumEnde(*dlg, QStringLiteral("A.2"), QStringLiteral("Dach"));
        const TProjektParamList& params = *AllParams()->ProjParams();
        // The parameter page has been passed by now, but its frame still takes values. The finish
        // uses them, as the gross sum checked below shows.
        driver::Child<TFrameProjektparameter>(dlg, "FrameParams")->SetValueByName(*params.ParamByFieldName(QStringLiteral("Nebenkost")), QStringLiteral("10"));
        driver::Child<TFrameProjektparameter>(dlg, "FrameParams")->SetValueByName(*params.ParamByFieldName(QStringLiteral("MwSt")), QStringLiteral("19"));
        neuDlgWahl(driver::Child<QRadioButton>(dlg, "RbTlStandard"));
        if (!gruppe.isEmpty()) {
            // Set before the button is clicked, which opens the picker. All groups but the wanted
            // one are unticked, including the preset G1, so that just one remains.
            dlg->OnGruppenPicker = [&gruppe](TPopUpFormWahlStdTlGruppe2& picker) {
                for (int r = 0; r < driver::Child<QTableWidget>(&picker, "GridGruppen")->rowCount(); ++r) {
                    QTableWidgetItem* key = driver::Child<QTableWidget>(&picker, "GridGruppen")->item(r, 0);
                    key->setCheckState(key->text() == gruppe ? Qt::Checked : Qt::Unchecked);
                }
                picker.accept();
            };
            QTest::mouseClick(driver::Child<QPushButton>(dlg, "BtnTlGruppeWahl"), Qt::LeftButton);
        }
        QTest::mouseClick(driver::Child<QPushButton>(dlg, "BtnWeiter"), Qt::LeftButton);
    });
    TNeuPrjAufruf aufruf;
    aufruf.Vorg = QStringLiteral("A");
    QCOMPARE(NeuesProjektAnlegen(nullptr, aufruf, mobil), QStringLiteral("A.2"));
    QCOMPARE(m_boxes.size(), meldungen);
    QCOMPARE(QDir(root + QStringLiteral("/A.2/Pläne")).exists(), ordnerDa);
    QCOMPARE(neuDlgZahl(m_db.db(), QStringLiteral("SELECT COUNT(*) FROM Projekte WHERE PROJ_NR = 'A.2'")), 1);
    QSqlQuery tl = ExecQuery(m_db.db(), QStringLiteral("SELECT KUERZEL FROM Teilleistungen WHERE PROJ_NR = 'A.2'"));
    QVERIFY(tl.next());
    QCOMPARE(tl.value(0).toString(), teilleistung);  // that group's only
    QVERIFY(!tl.next());
    // The tree is not loaded again here, so the item must have been added by NeuesProjektAnlegen
    // itself, with its description and below A.
    const TPrjTreeItem* pti = GetPrjTree()->FindPrjByNr(QStringLiteral("A.2"));
    QVERIFY(pti);
    QCOMPARE(pti->PrjBez(), QStringLiteral("Dach"));
    QCOMPARE(pti->PrjParent(), GetPrjTree()->FindPrjByNr(QStringLiteral("A")));
    QCOMPARE(host.callsOf(ShellMsg::ProjectNumberChanged).size(), 1);
    QSqlQuery brutto = ExecQuery(m_db.db(), QStringLiteral("SELECT AsumBrutto FROM ProjektParam WHERE PROJ_NR = 'A.2'"));
    QVERIFY(brutto.next());
    // 1000 * 1.10 = 1100 and 1100 * 1.19 = 1309.00. Comparing rounded cents, 130900, keeps small
    // floating-point errors out of the test.
    if (quarne)
        QCOMPARE(qRound(brutto.value(0).toDouble() * 100), 130900);  // 1000 plus 10 %, plus 19 %
    else
        QVERIFY(brutto.value(0).isNull());
    brutto.finish();
    const QStringList erwartet = sync ? QStringList{QStringLiteral("UploadPrj A.2 Dach 1"), QStringLiteral("UploadTeilleistAlle A.2")}
                                      : QStringList();
    QCOMPARE(gesendet, erwartet);
}

// A read-only right shows 2277 without a wizard; "Abbruch" creates nothing.
void TstDlgNeuProjekt::nichtsAngelegt_data()
{
    QTest::addColumn<int>("recht");
    // Also tells whether a wizard is expected: one message means the right was refused, none means
    // the wizard opens and is cancelled.
    QTest::addColumn<int>("meldungen");
    QTest::newRow("read only (1)") << 1 << 1;
    QTest::newRow("read only (4)") << 4 << 1;
    QTest::newRow("Abbruch") << 2 << 0;
}

void TstDlgNeuProjekt::nichtsAngelegt()
{
    QFETCH(int, recht);
    QFETCH(int, meldungen);
    bool gezeigt = false;
    // Registered only when a wizard is due, as the refused rights must open none.
    if (meldungen == 0)
        OnNextModal(this, [&gezeigt](QWidget* w) {
            auto* dlg = qobject_cast<TDlgNeuesProjekt*>(w);
            QVERIFY(dlg);
            // The checks in this handler count for nothing if it never runs, so the flag is
            // compared after the call.
            gezeigt = true;
            // The entries are complete and would pass the finish, so the unchanged table is due to
            // "Abbruch" alone.
            neuDlgBisZumEnde(*dlg, QStringLiteral("C"), QStringLiteral("x"));
            QTest::mouseClick(driver::Child<QPushButton>(dlg, "BtnAbbruch"), Qt::LeftButton);
        });
    int uploads = 0;
    TPrjMobil mobil;
    // Synchronisation is on, so a push would be possible; with it off, a count of 0 would prove
    // nothing.
    mobil.SyncOn = [] { return true; };
    mobil.UploadPrj = [&](const QString&, const QString&, bool) { return ++uploads > 0; };
    RecordingShellHost host;
    TNeuPrjAufruf aufruf;
    aufruf.Recht = recht;
    QVERIFY(NeuesProjektAnlegen(nullptr, aufruf, mobil).isEmpty());
    QCOMPARE(gezeigt, meldungen == 0);
    QCOMPARE(m_boxes.size(), meldungen);
    if (meldungen)
        QCOMPARE(m_boxes.first(), QStringLiteral("Sie haben für dieses Fenster nur Leserechte."));
    QCOMPARE(neuDlgZahl(m_db.db(), QStringLiteral("SELECT COUNT(*) FROM Projekte")), 4);
    QCOMPARE(uploads, 0);
    QVERIFY(host.callsOf(ShellMsg::ProjectNumberChanged).isEmpty());
}

// The window's "neues Projekt" runs the wizard and shows the new project as its current one.
void TstDlgNeuProjekt::fensterKnopf()
{
    QMdiArea area;
    area.resize(1000, 800);
    area.show();
    TWindowRequest request;
    request.name = QStringLiteral("FrmProj");
    // The right that lets nichtsAngelegt open the wizard; 1 and 4 would bring up the read-only
    // message.
    request.right = 2;
    auto w = std::make_unique<TProjektFenster>(request);
    w->SetParentPanel(&area);
    w->SetDoGroesseSpeichern(false);
    w->show();
    // Lets the window handle its pending show and layout events before a button in it is clicked.
    QApplication::processEvents();
    OnNextModal(this, [](QWidget* modal) {
        auto* dlg = qobject_cast<TDlgNeuesProjekt*>(modal);
        QVERIFY(dlg);
        neuDlgBisZumEnde(*dlg, QStringLiteral("C"), QStringLiteral("Sporthalle"));
        QTest::mouseClick(driver::Child<QPushButton>(dlg, "BtnWeiter"), Qt::LeftButton);
    });
    // Created after the window has opened, so the calls counted below come from the new project
    // and not from the start of the window.
    RecordingShellHost host;
    QTest::mouseClick(driver::Named<QToolButton>(&*w, QStringLiteral("neues Projekt")), Qt::LeftButton);
    QCOMPARE(w->AktProj, QStringLiteral("C"));
    // The current cell may lie in any column, while the number stands in column 0.
    QCOMPARE(driver::Named<QTreeView>(&*w, QStringLiteral("Projektstruktur"))->currentIndex().siblingAtColumn(0).data().toString(), QStringLiteral("C"));
    QCOMPARE(host.callsOf(ShellMsg::ProjectNumberChanged).size(), 1);
    const auto links = host.callsOf(ShellMsg::ProjectLinkChanged);
    QVERIFY(!links.isEmpty());
    // Choosing the new project may send more than one link message; what counts is that the last
    // one names C.
    QCOMPARE(links.last().wParam.toStringList().value(0), QStringLiteral("C"));  // other windows follow
    QVERIFY(m_boxes.isEmpty());
    w->close();
}

// Pictures of the level, number and partial services pages for a look by eye.
void TstDlgNeuProjekt::screenshots()
{
    TDlgNeuesProjekt dlg{QString(), QString()};
    // Only marks A.1 in the tree; the click on RbUnterprojekt is still needed to leave the top
    // level.
    dlg.PROJ_NR = QStringLiteral("A.1");
    neuDlgZeigen(dlg);
    neuDlgWahl(driver::Child<QRadioButton>(&dlg, "RbUnterprojekt"));
    // The pages are listed in the order the wizard shows them, because the inner loop can only go
    // forward. It compares with "<", so the page constants must rise in that order too.
    for (const auto& [seite, name] : {std::pair<int, const char*>{npsEbene, "wiz_ebene.png"},
                                      {npsNrName, "wiz_nummer.png"}, {npsTl, "wiz_teilleistungen.png"}}) {
        while (dlg.Seite() < seite)
            QTest::mouseClick(driver::Child<QPushButton>(&dlg, "BtnWeiter"), Qt::LeftButton);
        QVERIFY(dlg.grab().save(TestPicturePath(QLatin1String(name))));
    }
}

VARODAN_TEST_MAIN(TstDlgNeuProjekt)
#include "tst_DlgNeuProjekt.moc"
