// The new-project wizard's rules: page order, special functions, levels, the finish checks and
// the write of both rows, on both engines.
#include "PrjTestTables.h"
#include "NeuPrjWizardWork.h"
#include "ProgramInfo.h"
#include "SqlExec.h"
#include "TestDatabase.h"
#include "TestMain.h"
#include "VarodanError.h"

#include <QSqlQuery>
#include <QTest>

namespace {

// The table name is put into the text because a table cannot be a bound value; the callers pass
// literals only. Reading on until next() fails leaves no half-read result open on the table.
int neuPrjZeilen(const QSqlDatabase& db, const char* table)
{
    QSqlQuery q = ExecQuery(db, QStringLiteral("SELECT COUNT(*) FROM %1").arg(QString::fromLatin1(table)));
    const int n = q.next() ? q.value(0).toInt() : -1;
    while (q.next()) {
    }
    return n;
}

// level, numbering parameters (off), number and name, parameters, special function, partial
// services, activities (always off)
const QList<bool> kNeuPrjAktiv{true, false, true, true, true, true, false};

}  // namespace

// The page, level and special function tests are pure calculation; finish() and finishWrites()
// need the database and the starting rows from init().
class TstNeuPrjWizardWork : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void seiten();
    void sonder_data();
    void sonder();
    void ebene_data();
    void ebene();
    void finish_data();
    void finish();
    void finishWrites();

private:
    TestDatabase m_db;
};

void TstNeuPrjWizardWork::initTestCase()
{
    SetProgramVariantFlags(EditionPellix);
    InitProductNames();
    VARODAN_CREATE_TEST_DB(m_db);
    // Builds on the open test database, so it has to follow its creation; cleanupTestCase()
    // releases it again.
    PrjTestTablesCreate(m_db);
}

void TstNeuPrjWizardWork::cleanupTestCase()
{
    PrjTestTablesRelease();
}

// Leaves one project and no parameter row, the counts that finish() expects to find unchanged.
void TstNeuPrjWizardWork::init()
{
    ExecSql(m_db.db(), QStringLiteral("DELETE FROM Projekte"));
    ExecSql(m_db.db(), QStringLiteral("DELETE FROM ProjektParam"));
    // stored with a trailing blank, as old rows may be
    ExecSql(m_db.db(), QStringLiteral("INSERT INTO Projekte (PROJ_NR, PROJ_BESCH, Ebene) VALUES ('P1 ', 'Eins', 1)"));
}

// Forward passes disabled pages and ends on the partial services page; back always reaches the
// first page.
void TstNeuPrjWizardWork::seiten()
{
    // The numbering parameters page is off, so the step from the level page goes straight to
    // number and name.
    QCOMPARE(NeuPrjNaechsteSeite(npsEbene, kNeuPrjAktiv), int(npsNrName));
    QCOMPARE(NeuPrjNaechsteSeite(npsSonder, kNeuPrjAktiv), int(npsTl));
    // Partial services is still ahead here. From there only the disabled activities page follows,
    // which makes it the last page in the next check.
    QVERIFY(!NeuPrjLetzteSeite(npsSonder, kNeuPrjAktiv));
    QVERIFY(NeuPrjLetzteSeite(npsTl, kNeuPrjAktiv));
    QCOMPARE(NeuPrjVorigeSeite(npsNrName, kNeuPrjAktiv), int(npsEbene));
    // Works on a copy, with the numbering page switched on: it is now met in both directions.
    QList<bool> mitNrParams = kNeuPrjAktiv;
    mitNrParams[npsNrParams] = true;
    QCOMPARE(NeuPrjNaechsteSeite(npsEbene, mitNrParams), int(npsNrParams));
    QCOMPARE(NeuPrjVorigeSeite(npsNrName, mitNrParams), int(npsNrParams));
    // the last page is taken even when disabled
    QCOMPARE(NeuPrjNaechsteSeite(npsTl, kNeuPrjAktiv), int(npsVorg));
    QList<bool> ersteAus = kNeuPrjAktiv;
    // With the first page off there is no enabled page to go back to, and the first one is
    // returned all the same.
    ersteAus[npsEbene] = false;
    QCOMPARE(NeuPrjVorigeSeite(npsNrName, ersteAus), int(npsEbene));
}

void TstNeuPrjWizardWork::sonder_data()
{
    // index is the position in the wizard's list and code the value stored in Sonder. The two run
    // differently: holiday is index 2 but code 1.
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("code");
    QTest::addColumn<bool>("skip");
    // Without a special function SkipUeA stays off; each special function in the rows below
    // switches it on.
    QTest::newRow("keine") << 0 << 0 << false;
    QTest::newRow("internal") << 1 << 6 << true;
    QTest::newRow("holiday") << 2 << 1 << true;
    QTest::newRow("illness") << 3 << 2 << true;
    QTest::newRow("training") << 4 << 7 << true;
    QTest::newRow("paid absence") << 5 << 4 << true;
}

void TstNeuPrjWizardWork::sonder()
{
    QFETCH(int, index);
    QFETCH(int, code);
    QFETCH(bool, skip);
    QCOMPARE(NeuPrjSonderCode(index), code);
    QCOMPARE(NeuPrjSkipUeA(index), skip);
}

void TstNeuPrjWizardWork::ebene_data()
{
    QTest::addColumn<bool>("unter");
    QTest::addColumn<int>("eltern");
    QTest::addColumn<int>("ebene");
    // The parent's level is ignored when the project is not a sub-project.
    QTest::newRow("top") << false << 3 << 1;
    QTest::newRow("below level 3") << true << 3 << 4;
    // A parent level of 0 does not give 0 + 1: a sub-project still lands on level 2, below the
    // top.
    QTest::newRow("parent not found") << true << 0 << 2;
}

void TstNeuPrjWizardWork::ebene()
{
    QFETCH(bool, unter);
    QFETCH(int, eltern);
    QFETCH(int, ebene);
    QCOMPARE(NeuPrjEbene(unter, eltern), ebene);
}

// A refused finish writes neither row.
void TstNeuPrjWizardWork::finish_data()
{
    QTest::addColumn<QString>("nr");
    QTest::addColumn<QString>("bez");
    QTest::addColumn<QString>("param");
    QTest::addColumn<QString>("filter");
    // Positive values are text numbers; -1 stands for the missing right to write, -2 for another
    // VarodanError without a number.
    QTest::addColumn<int>("fehler");
    QTest::newRow("exists") << "P1" << "x" << "Ort" << "" << 412;
    // Neither the blanks typed nor the one stored in 'P1 ' may hide that the number is taken.
    QTest::newRow("exists, trailing blanks typed") << "P1  " << "x" << "Ort" << "" << 412;
    QTest::newRow("empty number") << "  " << "x" << "Ort" << "" << 470;
    QTest::newRow("empty description") << "P2" << " " << "Ort" << "" << 471;
    // The parameter Ort is saved as Berlin, so a filter that asks for Bonn refuses the new
    // project.
    QTest::newRow("write filter refuses") << "P2" << "x" << "Ort" << "Ort = 'Bonn'" << -1;
    // "Fehlt" is meant as a column that ProjektParam does not have, so the failure comes from the
    // parameter row and not from the project's own fields.
    QTest::newRow("parameter row fails") << "P2" << "x" << "Fehlt" << "" << -2;
}

void TstNeuPrjWizardWork::finish()
{
    QFETCH(QString, nr);
    QFETCH(QString, bez);
    QFETCH(QString, param);
    QFETCH(QString, filter);
    QFETCH(int, fehler);
    TNeuPrjDaten d;
    d.ProjNr = nr;
    d.ProjBesch = bez;
    d.Params.insert(param, QStringLiteral("Berlin"));
    // Stays 0 if nothing is thrown, which no row expects; a finish that wrongly succeeds therefore
    // fails the comparison.
    int gefangen = 0;
    try {
        NeuPrjSpeichern(d, filter);
    } catch (const VarodanError& e) {
        gefangen = e.textNumber() ? e.textNumber() : (e.message() == QLatin1String("Keine Rechte zum Schreiben dieser Daten") ? -1 : -2);
    }
    QCOMPARE(gefangen, fehler);
    // The one project is the row from init(). After a failed parameter row this also shows that
    // the project's insert was undone.
    QCOMPARE(neuPrjZeilen(m_db.db(), "Projekte"), 1);
    QCOMPARE(neuPrjZeilen(m_db.db(), "ProjektParam"), 0);
}

void TstNeuPrjWizardWork::finishWrites()
{
    TNeuPrjDaten d;
    d.ProjNr = QStringLiteral("P1.1 ");
    d.Vorg = QStringLiteral("P1");
    // Gives 3 + 1 = 4. The stored P1 is on level 1, so the 4 read back below shows that the level
    // is taken from the data and not worked out from the parent.
    d.Ebene = NeuPrjEbene(true, 3);
    d.ProjBesch = QStringLiteral("Urlaub");
    d.SonderIndex = 2;
    d.SkipUeA = NeuPrjSkipUeA(2);
    d.Params.insert(QStringLiteral("Ort"), QStringLiteral("Berlin"));
    // The filter mixes a column of ProjektParam with one of Projekte, so it has to be judged over
    // both rows. It sees the stored code 1 for Sonder, not the list index 2.
    const qint64 id = NeuPrjSpeichern(d, QStringLiteral("Ort = 'Berlin' AND Sonder = 1"));
    QVERIFY(id > 0);
    QSqlQuery q = ExecQuery(m_db.db(), QStringLiteral("SELECT PROJ_NR, VORG, Ebene, Sonder, SkipUeA, SortNr, TlSpec FROM Projekte WHERE ID = :id"),
                            {{QStringLiteral(":id"), id}});
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toString(), QStringLiteral("P1.1"));
    QCOMPARE(q.value(1).toString(), QStringLiteral("P1"));
    QCOMPARE(q.value(2).toInt(), 4);
    QCOMPARE(q.value(3).toInt(), 1);
    QVERIFY(q.value(4).toBool());
    // The sort number is built from the trimmed number, without the blank that was typed.
    QCOMPARE(q.value(5).toString(), Global()->PrjSortParams().GetPrjSortNr(QStringLiteral("P1.1")));
    QVERIFY(q.value(6).toBool());
    while (q.next()) {
    }
    QSqlQuery p = ExecQuery(m_db.db(), QStringLiteral("SELECT PROJ_NR, Ort FROM ProjektParam"));
    QVERIFY(p.next());
    // The parameter row carries the same trimmed number, which is what links it to its project.
    QCOMPARE(p.value(0).toString(), QStringLiteral("P1.1"));
    QCOMPARE(p.value(1).toString(), QStringLiteral("Berlin"));
    while (p.next()) {
    }
}

VARODAN_TEST_MAIN(TstNeuPrjWizardWork)
#include "tst_NeuPrjWizardWork.moc"
