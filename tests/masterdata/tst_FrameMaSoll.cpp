// The budget-hours page and the remaining-hours estimator under real clicks.
#include "DBNaviGrid.h"
#include "DBPopUpForm.h"
#include "FrameMaSoll.h"
#include "FrameSollStd.h"
#include "MemTable.h"
#include "MasterdataAnswers.h"
#include "MyJvDBGrid.h"
#include "PopFormButton.h"
#include "SchemaTables.h"
#include "SqlExec.h"
#include "TestDatabase.h"
#include "TestMain.h"
#include "WidgetDriver.h"

#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QHeaderView>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlQuery>
#include <QTest>

namespace {

// Reads the stored SollStd of one of P1's partial services straight from the database, past the
// page's own table. A missing row comes back as the text "no row", which converts to 0 as a
// number, so a comparison with a non-zero sum fails instead of passing by accident.
QVariant fmsTlSoll(const QSqlDatabase& db, const QString& tl)
{
    QSqlQuery q = ExecQuery(db, "SELECT SollStd FROM Teilleistungen WHERE PROJ_NR = 'P1' AND KUERZEL = :k", {{":k", tl}});
    return q.next() ? q.value(0) : QVariant(QStringLiteral("no row"));
}

}  // namespace

// Database and answer stub live for the whole run, while init() refills the rows and builds a new
// page before each test. A test may therefore change data and page state freely, but tables
// created once in initTestCase() keep whatever init() doesn't delete.
class TstFrameMaSoll : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void postMoveDelete();
    void deleteAnsweredNo();
    void titleSorts();
    void columnPickers_data();
    void columnPickers();
    void rights();
    void resPlanBox();
    void estimator();
    void screenshot();

private:
    // Declared before m_page, so it is destroyed after it and a remaining page never outlives its
    // database.
    TestDatabase m_tdb;
    std::unique_ptr<TFrameMaSollStd> m_page;
    TMasterdataAnswers m_answers;
};

void TstFrameMaSoll::initTestCase()
{
    VARODAN_CREATE_TEST_DB(m_tdb);
    for (const char* name : {"Projekte", "Teilleistungen", "Kostenstellen", "MaSoll", "StdSatzHistory", "PersGrp"})
        for (const QString& s : m_tdb.dialect().createTableStatements(*FindTableDef(QString::fromLatin1(name)), false))
            ExecSql(m_tdb.db(), s);
    ExecSql(m_tdb.db(), "INSERT INTO Kostenstellen (NR, Kuerzel) VALUES ('001', 'AB'), ('002', 'CD')");
    // There is no WHERE clause, so both cost centres get the flag. columnPickers expects the
    // employee picker to offer exactly two entries.
    ExecQuery(m_tdb.db(), "UPDATE Kostenstellen SET Personal = :p", {{":p", true}});
    ExecSql(m_tdb.db(), "INSERT INTO PersGrp (Kuerzel, BEZEICH) VALUES ('ARC', 'Architekten'), ('ING', 'Ingenieure')");
    // Message questions are answered from m_answers from here on, so a test must set Answer before
    // it triggers an action that asks.
    m_answers.Install();
}

void TstFrameMaSoll::cleanupTestCase()
{
    // The page goes first, while the answers are still installed and the database is still there.
    m_page.reset();
    m_answers.Uninstall();
}

void TstFrameMaSoll::init()
{
    const QSqlDatabase db = m_tdb.db();
    ExecSql(db, "DELETE FROM Teilleistungen");
    ExecSql(db, "DELETE FROM MaSoll");
    // SollStd is left out here on purpose of the sums: the values fmsTlSoll() finds later come
    // from the page's posts and deletes.
    ExecSql(db, "INSERT INTO Teilleistungen (PROJ_NR, KUERZEL) VALUES ('P1', 'LP1'), ('P1', 'LP2')");
    // P1 gets 10 h on LP1 and 4 h on LP2. The 99 h of P2 use the same employee and the same LP1,
    // so a count or sum that ignored the project would show at once.
    ExecSql(db, "INSERT INTO MaSoll (PROJ_NR, NR, TEILLEIST, SollStd) VALUES ('P1', '001', 'LP1', 10), "
                "('P1', '002', 'LP2', 4), ('P2', '001', 'LP1', 99)");
    // The group row has PERSGRP in place of NR. With it P1 has three rows, and LP1 totals 10 + 5 =
    // 15 h.
    ExecSql(db, "INSERT INTO MaSoll (PROJ_NR, PERSGRP, TEILLEIST, SollStd) VALUES ('P1', 'ING', 'LP1', 5)");
    m_answers.Clear();
    // The new page is constructed before the assignment destroys the one from the previous test.
    m_page = std::make_unique<TFrameMaSollStd>();
    m_page->resize(800, 300);
    m_page->SetRecht(0);
    m_page->Init(QStringLiteral("P1"));
    m_page->show();
    // The tests aim mouse clicks at computed cell and header positions, so the window has to be on
    // screen first.
    QVERIFY(QTest::qWaitForWindowExposed(m_page.get()));
}

void TstFrameMaSoll::postMoveDelete()
{
    int afterPost = 0;
    // Counts the page's notifications. The two posts and the one delete below must add up to 3, so
    // a delete reports through the same hook as a post.
    m_page->OnAfterPost = [&afterPost] { ++afterPost; };
    auto* maSollNaviGrid = driver::Child<TDBNaviGrid>(m_page, "MaSollNaviGrid");
    TMemTable& m = maSollNaviGrid->MemTable();
    QCOMPARE(m.RecordCount(), 3);
    QCOMPARE(m.FieldValue(QStringLiteral("PERSGRP")).toString(), QStringLiteral("ING"));  // no short name sorts first
    m.Next();
    QCOMPARE(m.FieldValue(QStringLiteral("Kuerzel")).toString(), QStringLiteral("AB"));
    // Moves the 10 h row from LP1 to LP2. Both sums must follow: LP1 drops from 15 to 5, and LP2
    // rises from 4 to 14. Updating only the new partial service would leave LP1 wrong.
    m.Edit();
    m.SetFieldValue(QStringLiteral("TEILLEIST"), QStringLiteral("LP2"));
    QVERIFY(maSollNaviGrid->Post());
    const QSqlDatabase db = m_tdb.db();
    QCOMPARE(fmsTlSoll(db, "LP1").toDouble(), 5.0);
    QCOMPARE(fmsTlSoll(db, "LP2").toDouble(), 14.0);

    // Only the short name is set on the new row, not NR. After the post the row must carry the
    // matching number 002 and a positive ID, and LP1 grows from 5 to 7.5 h.
    maSollNaviGrid->tbbNew->trigger();
    m.SetFieldValue(QStringLiteral("Kuerzel"), QStringLiteral("CD"));
    m.SetFieldValue(QStringLiteral("TEILLEIST"), QStringLiteral("LP1"));
    m.SetFieldValue(QStringLiteral("Sollstd"), 2.5);
    QVERIFY(maSollNaviGrid->Post());
    QVERIFY(m.FieldValue(QStringLiteral("ID")).toLongLong() > 0);
    QCOMPARE(m.FieldValue(QStringLiteral("NR")).toString(), QStringLiteral("002"));
    QCOMPARE(fmsTlSoll(db, "LP1").toDouble(), 7.5);

    m_answers.Answer = QStringLiteral("Ja");
    // Deletes the current row, which is the one just posted, so LP1 returns from 7.5 to 5 h.
    maSollNaviGrid->tbbDelete->trigger();
    QCOMPARE(fmsTlSoll(db, "LP1").toDouble(), 5.0);
    QCOMPARE(afterPost, 3);
}

void TstFrameMaSoll::deleteAnsweredNo()
{
    m_answers.Answer = QStringLiteral("Nein");
    // The current row is the first one, ING on LP1. The single question has to name both, so the
    // user can tell which row is meant, and "Nein" must leave all three rows in place.
    driver::Child<TDBNaviGrid>(m_page, "MaSollNaviGrid")->tbbDelete->trigger();
    QCOMPARE(m_answers.Messages.size(), 1);
    QVERIFY(m_answers.Messages.first().contains(QStringLiteral("ING")));
    QVERIFY(m_answers.Messages.first().contains(QStringLiteral("LP1")));
    QCOMPARE(driver::Child<TDBNaviGrid>(m_page, "MaSollNaviGrid")->MemTable().RecordCount(), 3);
}

void TstFrameMaSoll::titleSorts()
{
    auto* maSollNaviGrid = driver::Child<TDBNaviGrid>(m_page, "MaSollNaviGrid");
    TMemTable& m = maSollNaviGrid->MemTable();
    QHeaderView* header = maSollNaviGrid->DBGrid->horizontalHeader();
    const int col = maSollNaviGrid->FieldByName(QStringLiteral("Sollstd"));
    // Takes the middle of the header section in viewport coordinates, away from the section edges,
    // where a press would start resizing instead of a click.
    const QPoint at(header->sectionViewportPosition(col) + header->sectionSize(col) / 2, header->height() / 2);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, at);
    // P1's hours are 10, 4 and 5, so ascending order puts 4 on top. Row 0 is read from the table,
    // which shows that the records themselves are reordered.
    QCOMPARE(m.Value(0, col).toDouble(), 4.0);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, at);
    QCOMPARE(m.Value(0, col).toDouble(), 10.0);  // descending on the second click
}

void TstFrameMaSoll::columnPickers_data()
{
    // The names must match the QFETCH calls in columnPickers(), and each row below must supply its
    // values in this order.
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("offered");
    QTest::addColumn<QString>("kuerzel");
    QTest::addColumn<QString>("persGrp");
    QTest::addColumn<QString>("teilleist");
    QTest::addColumn<QString>("nr");
    // The first row is ING's on LP1.
    QTest::newRow("employee clears the group") << "Kuerzel" << "CD" << 2 << "CD" << "" << "LP1" << "002";
    QTest::newRow("group clears the employee") << "PERSGRP" << "ARC" << 2 << "" << "ARC" << "LP1" << "";
    // Two are offered, LP1 and LP2, although columnPickers() adds LP9 under P2 and takes LP2 out
    // of the popup flag. Choosing a partial service leaves the group ING untouched.
    QTest::newRow("only this project's partial services") << "TEILLEIST" << "LP2" << 2 << "" << "ING" << "LP2" << "";
}

// A click on a cell of a picker column, then on its button; keys choose in the picker.
void TstFrameMaSoll::columnPickers()
{
    QFETCH(QString, field);
    QFETCH(QString, typed);
    // LP9 has InPopup set, so only the project can keep it out of the list. init() deletes it
    // again before the next data row.
    ExecSql(m_tdb.db(), "INSERT INTO Teilleistungen (PROJ_NR, KUERZEL, InPopup) VALUES ('P2', 'LP9', true)");
    ExecSql(m_tdb.db(), "UPDATE Teilleistungen SET InPopup = false WHERE KUERZEL = 'LP2'");  // offered all the same
    TMyJvDBGrid* grid = driver::Child<TDBNaviGrid>(m_page, "MaSollNaviGrid")->DBGrid;
    const QModelIndex cell = grid->model()->index(0, driver::Child<TDBNaviGrid>(m_page, "MaSollNaviGrid")->FieldByName(field));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(cell).center());
    QTRY_VERIFY(driver::Child<TDBNaviGrid>(m_page, "MaSollNaviGrid")->PopFormButton->isVisible());
    QTest::mouseClick(driver::Child<TDBNaviGrid>(m_page, "MaSollNaviGrid")->PopFormButton, Qt::LeftButton);
    // The form deletes itself after a choice, and the QPointer then turns null. The wait further
    // down relies on that, and picker must not be used after it.
    QPointer<TPopUpForm> form = driver::Child<TDBNaviGrid>(m_page, "MaSollNaviGrid")->PopFormButton->PaletteForm();
    auto* picker = qobject_cast<TCustomDBPopUpForm*>(form.data());
    QVERIFY(picker);
    QTRY_VERIFY(picker->isVisible());
    QFETCH(int, offered);
    QCOMPARE(picker->Table().RecordCount(), offered);
    auto* dbGrid1 = driver::Child<TMyJvDBGrid>(picker, "DBGrid1");
    dbGrid1->setFocus();
    // The typed text moves the picker to the matching entry, and Return takes it over.
    QTest::keyClicks(dbGrid1, typed);
    QTest::keyClick(dbGrid1, Qt::Key_Return);
    QTRY_VERIFY(form.isNull());

    TMemTable& m = driver::Child<TDBNaviGrid>(m_page, "MaSollNaviGrid")->MemTable();
    // The choice only puts the record into edit mode. Nothing is stored until Post(), after which
    // the row is read back by its ID from the database.
    QVERIFY(m.Editing());
    QFETCH(QString, kuerzel);
    QFETCH(QString, persGrp);
    QFETCH(QString, teilleist);
    QCOMPARE(m.FieldValue(QStringLiteral("Kuerzel")).toString(), kuerzel);
    QCOMPARE(m.FieldValue(QStringLiteral("PERSGRP")).toString(), persGrp);
    QCOMPARE(m.FieldValue(QStringLiteral("TEILLEIST")).toString(), teilleist);
    QVERIFY(driver::Child<TDBNaviGrid>(m_page, "MaSollNaviGrid")->Post());
    QFETCH(QString, nr);
    QSqlQuery q = ExecQuery(m_tdb.db(), "SELECT COALESCE(NR, ''), TEILLEIST FROM MaSoll WHERE ID = :id",
                            {{":id", m.FieldValue(QStringLiteral("ID"))}});
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toString(), nr);
    QCOMPARE(q.value(1).toString(), teilleist);
}

void TstFrameMaSoll::rights()
{
    // Right 3 still allows new rows but hides the estimate button, right 1 blocks both, and right
    // 0 brings the button back. The button and the editing actions thus follow different rules.
    m_page->SetRecht(3);
    auto* btnErmitteln = driver::Child<QPushButton>(m_page, "BtnErmitteln");
    QVERIFY(!btnErmitteln->isVisible());
    QVERIFY(driver::Child<TDBNaviGrid>(m_page, "MaSollNaviGrid")->tbbNew->isEnabled());
    m_page->SetRecht(1);
    QVERIFY(!btnErmitteln->isVisible());
    QVERIFY(!driver::Child<TDBNaviGrid>(m_page, "MaSollNaviGrid")->tbbNew->isEnabled());
    m_page->SetRecht(0);
    QVERIFY(btnErmitteln->isVisible());
}

void TstFrameMaSoll::resPlanBox()
{
    QList<bool> written;
    m_page->OnNoSollStdResPlanChanged = [&written](bool v) { written << v; };
    // The box shows the opposite of the flag: a null value counts as not set and checks the box,
    // while true unchecks it.
    m_page->SetNoSollStdResPlan(QVariant());
    auto* cbAusEinsatzplanung = driver::Child<QCheckBox>(m_page, "CbAusEinsatzplanung");
    QVERIFY(cbAusEinsatzplanung->isChecked());
    m_page->SetNoSollStdResPlan(true);
    QVERIFY(!cbAusEinsatzplanung->isChecked());
    QTest::mouseClick(cbAusEinsatzplanung, Qt::LeftButton);
    // Exactly one entry proves that the two setter calls above did not fire the callback; only the
    // user's click did. Checking the box writes false.
    QCOMPARE(written, QList<bool>{false});
    int dlgOk = 0;
    m_page->OnAfterDlgSollStd = [&dlgOk] { ++dlgOk; };
    // Confirming the dialog sets the flag to true, so true follows false in the list, and the
    // page's own hook runs once.
    m_page->DlgSollStdOK();
    QCOMPARE(dlgOk, 1);
    QCOMPARE(written, (QList<bool>{false, true}));

    // The button opens the one dialog; its OK reloads the page.
    QTest::mouseClick(driver::Child<QPushButton>(m_page, "BtnErmitteln"), Qt::LeftButton);
    TDialogSollStdAuftragSum* dlg = TDialogSollStdAuftragSum::Instance();
    QVERIFY(dlg);
    // A second click must return the same instance. The test only gets this far because opening
    // the dialog doesn't block the caller.
    QTest::mouseClick(driver::Child<QPushButton>(m_page, "BtnErmitteln"), Qt::LeftButton);
    QCOMPARE(TDialogSollStdAuftragSum::Instance(), dlg);
    QTest::mouseClick(driver::Child<QPushButton>(dlg, "BtnOK"), Qt::LeftButton);
    // The hook runs during the click on OK, so it is compared at once, whereas the instance
    // disappears later and has to be waited for.
    QCOMPARE(dlgOk, 2);
    QTRY_VERIFY(!TDialogSollStdAuftragSum::Instance());
    QVERIFY(m_answers.Messages.isEmpty());
}

void TstFrameMaSoll::estimator()
{
    TRestStdEingabe in;
    // 4000 of 10000 is 40 %, the same as Geleistet, so the preset mode and the linear one both
    // arrive at 120 h.
    in.GK = 4000;
    in.GesStd = 80;
    in.AuftrSum = 10000;
    in.Geleistet = 40;
    TPopUpFormWahlStd popup(in);
    popup.show();
    QCOMPARE(popup.Value(), QStringLiteral("120.00"));
    QTest::mouseClick(driver::Child<QRadioButton>(&popup, "RbLinear"), Qt::LeftButton);
    // 80 h / 0.40 = 200 h in total, less the 80 h already spent leaves 120 h.
    QCOMPARE(popup.Value(), QStringLiteral("120.00"));  // 80 h at 40 %
    QTest::mouseClick(driver::Child<QRadioButton>(&popup, "RbPauschal"), Qt::LeftButton);
    auto* edWochen = driver::Child<QDoubleSpinBox>(&popup, "EdWochen");
    // Selecting first makes the typed number replace the old one. The separator comes from the
    // box's own locale, while Value() is expected with a point. 2.5 weeks give 100.00, that is 40
    // h a week.
    edWochen->selectAll();
    QTest::keyClicks(edWochen, QStringLiteral("2") + edWochen->locale().decimalPoint() + QStringLiteral("5"));
    QCOMPARE(popup.Value(), QStringLiteral("100.00"));
    QTest::mouseClick(driver::Child<QPushButton>(&popup, "BtnOK"), Qt::LeftButton);
    QCOMPARE(popup.result(), int(QDialog::Accepted));
}

void TstFrameMaSoll::screenshot()
{
    // The pictures are made only on request. The directory must already exist, because saving an
    // image doesn't create it and the check would fail.
    const QString dir = qEnvironmentVariable("VARODAN_SHOT_DIR");
    if (dir.isEmpty())
        QSKIP("VARODAN_SHOT_DIR not set");
    QVERIFY(m_page->grab().save(dir + QStringLiteral("/budgetstunden.png")));
    auto* maSollNaviGrid = driver::Child<TDBNaviGrid>(m_page, "MaSollNaviGrid");
    TMyJvDBGrid* grid = maSollNaviGrid->DBGrid;
    const QModelIndex cell = grid->model()->index(1, maSollNaviGrid->FieldByName(QStringLiteral("TEILLEIST")));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(cell).center());
    QTRY_VERIFY(maSollNaviGrid->PopFormButton->isVisible());
    QTest::mouseClick(maSollNaviGrid->PopFormButton, Qt::LeftButton);
    QPointer<TPopUpForm> picker = maSollNaviGrid->PopFormButton->PaletteForm();
    QVERIFY(picker);
    QVERIFY(QTest::qWaitForWindowExposed(picker.data()));
    QVERIFY(picker->grab().save(dir + QStringLiteral("/budgetstunden-teilleistung.png")));
    // Escape closes the picker without a choice, and the wait makes sure it is gone before the
    // next popup opens.
    QTest::keyClick(picker.data(), Qt::Key_Escape);
    QTRY_VERIFY(picker.isNull());
    TPopUpFormWahlStd popup(TRestStdEingabe{4000, 80, 40, 10000, 0});
    // The same figures as in estimator(), but given by position, so they depend on the order in
    // which TRestStdEingabe declares its fields.
    popup.show();
    QVERIFY(QTest::qWaitForWindowExposed(&popup));
    QVERIFY(popup.grab().save(dir + QStringLiteral("/reststunden.png")));
}

// The moc file is included below because the Q_OBJECT class is defined in this source file and not
// in a header.
VARODAN_TEST_MAIN(TstFrameMaSoll)
#include "tst_FrameMaSoll.moc"
