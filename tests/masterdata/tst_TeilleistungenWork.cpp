// The partial-services rules, and their writes on both engines.
#include "SchemaTables.h"
#include "SqlExec.h"
#include "TeilleistungenWork.h"
#include "TestDatabase.h"
#include "TestMain.h"
#include "VarodanError.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>

namespace {

// Checks the rules for partial services and the writes behind them. The pure functions (coupling
// of sum, rate and hours, roll-up, group lists, rights) run on plain values, mostly from data
// tables. The write tests start from the rows that init() restores, change them through a
// TTeilleistungenWork bound to one project, and mostly read the tables back with plain SQL.
// tlwKeysOf flattens such a result into one string, ':' between columns and ' ' between rows, so
// its queries need an ORDER BY when several rows come back. The pushes handed back by Post and
// Delete go into a TlwPushLog, which shows what would be announced and in which order.
QString tlwKeysOf(const QSqlDatabase& db, const QString& sql)
{
    QStringList out;
    QSqlQuery q = ExecQuery(db, sql);
    while (q.next()) {
        QStringList cols;
        for (int i = 0; i < q.record().count(); ++i)
            cols << q.value(i).toString();
        out << cols.join(QLatin1Char(':'));
    }
    return out.join(QLatin1Char(' '));
}

// Records the pushes to the mobile service the changes answer.
struct TlwPushLog {
    QStringList calls;
    // A deletion is logged as "del P1/LP9", anything else as "up P1/LP9/Neun", so one list
    // comparison covers kind, key, text and order.
    void take(const TTeillstPush& p)
    {
        calls << (p.Geloescht ? QString("del " + p.PrjNr + "/" + p.Kuerzel) : QString("up " + p.PrjNr + "/" + p.Kuerzel + "/" + p.Bez));
    }
};

}  // namespace

class TstTeilleistungenWork : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    // Qt Test pairs a slot called x_data with x by name and runs x once per row of its table, with
    // init() before each run.
    void coupling_data();
    void coupling();
    void rollUp_data();
    void rollUp();
    void groupValue();
    void rights_data();
    void rights();
    void renameCarriesTimeEntries();
    void renameOntoTakenKeyRefused();
    void insertNeverRenames();
    void allInPopup();
    void standardOfTwoGroups();
    void noGroupQueriesNothing();
    void pushAfterCommit();
    void rollUpWritesProject();

private:
    // One schema serves the whole run; only the rows are replaced between tests.
    TestDatabase m_tdb;
};

void TstTeilleistungenWork::initTestCase()
{
    VARODAN_CREATE_TEST_DB(m_tdb);
    for (const char* name : {"Projekte", "Teilleistungen", "Zeiten", "StdTlGruppen", "StdTl"})
        for (const QString& s : m_tdb.dialect().createTableStatements(*FindTableDef(QString::fromLatin1(name)), false))
            ExecSql(m_tdb.db(), s);
}

// Empties the five tables and refills three of them; the standard groups and their entries stay
// empty until a test adds its own.
void TstTeilleistungenWork::init()
{
    const QSqlDatabase db = m_tdb.db();
    for (const char* t : {"Projekte", "Teilleistungen", "Zeiten", "StdTlGruppen", "StdTl"})
        ExecSql(db, QStringLiteral("DELETE FROM ") + QString::fromLatin1(t));
    ExecSql(db, QStringLiteral("INSERT INTO Projekte (PROJ_NR, PROJ_BESCH) VALUES ('P1', 'Neubau')"));
    // P2 reuses the key LP1, so a write that forgets to filter by project shows up in the expected
    // strings. InPopup differs within P1, so switching all rows on or off changes at least one of
    // them.
    const QList<std::tuple<QString, QString, QString, double, double, bool>> rows = {
        {"P1", "LP1", "Grundlagen", 1000, 10, true}, {"P1", "LP2", "Entwurf", 3000, 50, false},
        {"P2", "LP1", "Andere", 500, 0, false}};
    for (const auto& [prj, krz, bez, sum, done, pop] : rows)
        ExecQuery(db, QStringLiteral("INSERT INTO Teilleistungen (PROJ_NR, KUERZEL, BEZEICH, AUFTR_SUM, Geleistet, "
                                     "InPopup) VALUES (:p, :k, :b, :s, :g, :i)"),
                  {{":p", prj}, {":k", krz}, {":b", bez}, {":s", sum}, {":g", done}, {":i", pop}});
    // P1/LP1 has two time entries, so a rename has to move more than one row, and P2/LP1 has to
    // stay behind.
    for (const char* row : {"('P1', 'LP1')", "('P1', 'LP1')", "('P1', 'LP2')", "('P2', 'LP1')"})
        ExecSql(db, QStringLiteral("INSERT INTO Zeiten (PROJ_NR, TEILLEIST) VALUES ") + QString::fromLatin1(row));
}

// Each row gives the three values before the change, the field that was edited, the option, and
// the three values expected afterwards.
void TstTeilleistungenWork::coupling_data()
{
    QTest::addColumn<double>("sum");
    QTest::addColumn<double>("rate");
    QTest::addColumn<double>("hours");
    QTest::addColumn<int>("changed");
    QTest::addColumn<bool>("option");
    QTest::addColumn<double>("sumOut");
    QTest::addColumn<double>("rateOut");
    QTest::addColumn<double>("hoursOut");

    // The column holds an int, so the enum is cast here and cast back in coupling().
    const int rate = int(TTlFeld::StdSatz);
    const int hours = int(TTlFeld::SollStd);
    // The hours follow from sum / rate: 1000 / 50 = 20.
    QTest::newRow("rate from order sum") << 1000.0 << 50.0 << 0.0 << rate << true << 1000.0 << 50.0 << 20.0;
    // With no sum to divide, the calculation turns round: 60 * 20 hours = 1200.
    QTest::newRow("no order sum: sum from hours") << 0.0 << 60.0 << 20.0 << rate << true << 1200.0 << 60.0 << 20.0;
    // A rate of 0 cannot divide the sum, so the hours keep their 20.
    QTest::newRow("rate 0 gives nothing") << 1000.0 << 0.0 << 20.0 << rate << true << 1000.0 << 0.0 << 20.0;
    // Editing the hours moves the rate, not the sum: 1000 / 40 = 25.
    QTest::newRow("hours give the rate") << 1000.0 << 50.0 << 40.0 << hours << true << 1000.0 << 25.0 << 40.0;
    QTest::newRow("hours 0 keep the rate") << 1000.0 << 50.0 << 0.0 << hours << true << 1000.0 << 50.0 << 0.0;
    // 800 / 50 would be 16 hours, but editing the sum leaves the 20 alone.
    QTest::newRow("order sum: no coupling") << 800.0 << 50.0 << 20.0 << int(TTlFeld::AuftrSum) << true << 800.0 << 50.0 << 20.0;
    QTest::newRow("option off") << 1000.0 << 50.0 << 0.0 << rate << false << 1000.0 << 50.0 << 0.0;
}

void TstTeilleistungenWork::coupling()
{
    QFETCH(double, sum);
    QFETCH(double, rate);
    QFETCH(double, hours);
    QFETCH(int, changed);
    QFETCH(bool, option);
    // All three results are compared, so a field that should have stayed untouched is checked as
    // well.
    const TTlWerte out = TlKopplung({sum, rate, hours}, TTlFeld(changed), option);
    QTEST(out.AuftrSum, "sumOut");
    QTEST(out.StdSatz, "rateOut");
    QTEST(out.SollStd, "hoursOut");
}

void TstTeilleistungenWork::rollUp_data()
{
    QTest::addColumn<QList<double>>("sums");
    QTest::addColumn<QList<double>>("done");
    QTest::addColumn<double>("total");
    QTest::addColumn<double>("percent");

    // Weighted by sum: (1000 * 10 + 3000 * 50) / 4000 = 40, where a plain mean would give 30.
    QTest::newRow("weighted") << QList<double>{1000, 3000} << QList<double>{10, 50} << 4000.0 << 40.0;
    // The total is still returned, but at 0.001 it is too small to divide by, so the percentage is
    // 0 although both parts stand at 50.
    QTest::newRow("total of 0.001") << QList<double>{0.0005, 0.0005} << QList<double>{50, 50} << 0.001 << 0.0;
    QTest::newRow("none") << QList<double>{} << QList<double>{} << 0.0 << 0.0;
}

void TstTeilleistungenWork::rollUp()
{
    QFETCH(QList<double>, sums);
    QFETCH(QList<double>, done);
    QList<TTlSumme> rows;
    // The loop runs over sums and indexes done in step, so both lists of a data row must have the
    // same length.
    for (int i = 0; i < sums.size(); ++i)
        rows << TTlSumme{sums.at(i), done.at(i)};
    const TTlSumme s = TlRollUp(rows);
    QTEST(s.AuftrSum, "total");
    QTEST(s.Geleistet, "percent");
}

void TstTeilleistungenWork::groupValue()
{
    QCOMPARE(TlGruppenWert({QStringLiteral("A"), QStringLiteral("B")}), QStringLiteral("'A','B'"));
    // A null QString compares equal to an empty one, so either passes.
    QCOMPARE(TlGruppenWert({}), QString());
    // Reading back is more lenient than writing: a blank after the comma, an unquoted key and a
    // repeated key are accepted, and the first occurrence sets the order.
    QCOMPARE(TlGruppenAusWert(QStringLiteral("'A', 'B','A',C")), (QStringList{"A", "B", "C"}));
    // The first argument decides whenever it is set, so 0 wins over the text "x". Only without it
    // does the text count, and a blank text counts as none.
    QVERIFY(IstHoaiAuftrag(1, QVariant()));
    QVERIFY(!IstHoaiAuftrag(0, QStringLiteral("x")));
    QVERIFY(IstHoaiAuftrag(QVariant(), QStringLiteral("x")));
    QVERIFY(!IstHoaiAuftrag(QVariant(), QStringLiteral(" ")));
}

// Hiding the sum and write protection are separate flags: 1 only protects, 3 only hides, 4 does
// both.
void TstTeilleistungenWork::rights_data()
{
    QTest::addColumn<int>("level");
    QTest::addColumn<bool>("sumShown");
    QTest::addColumn<bool>("readOnly");
    QTest::newRow("0") << 0 << true << false;
    QTest::newRow("1") << 1 << true << true;
    QTest::newRow("3") << 3 << false << false;
    QTest::newRow("4") << 4 << false << true;
}

void TstTeilleistungenWork::rights()
{
    QFETCH(int, level);
    const TTlRecht r = TlRechtFlags(level);
    QTEST(r.AuftrSumSichtbar, "sumShown");
    QTEST(r.NurLesen, "readOnly");
}

void TstTeilleistungenWork::renameCarriesTimeEntries()
{
    TTeilleistungenWork w(QStringLiteral("P1"));
    TlwPushLog log;
    QList<TTeilleistung> rows = w.Load();
    // Load returns the rows of its own project only, two of the three in the table.
    QCOMPARE(rows.size(), 2);
    TTeilleistung row = rows.first();
    row.Kuerzel = QStringLiteral("LP0");
    // The old key is passed beside the row because the row already carries the new one; it tells
    // Post which time entries to take along.
    log.take(w.Post(row, QStringLiteral("LP1")));
    const QSqlDatabase db = m_tdb.db();
    QCOMPARE(tlwKeysOf(db, "SELECT PROJ_NR, TEILLEIST FROM Zeiten ORDER BY PROJ_NR, TEILLEIST"),
             QStringLiteral("P1:LP0 P1:LP0 P1:LP2 P2:LP1"));
    QCOMPARE(tlwKeysOf(db, "SELECT PROJ_NR, KUERZEL FROM Teilleistungen ORDER BY PROJ_NR, KUERZEL"),
             QStringLiteral("P1:LP0 P1:LP2 P2:LP1"));
    QCOMPARE(log.calls, QStringList{"up P1/LP0/Grundlagen"});  // under the new key, the old one stays
}

void TstTeilleistungenWork::renameOntoTakenKeyRefused()
{
    TTeilleistungenWork w(QStringLiteral("P1"));
    TlwPushLog log;
    TTeilleistung row = w.Load().first();
    row.Kuerzel = QStringLiteral("LP2");
    try {
        // Post throws before take() is reached, which is why the log must be empty below.
        log.take(w.Post(row, QStringLiteral("LP1")));
        QFAIL("a taken key was accepted");
    } catch (const VarodanError& e) {
        QCOMPARE(e.textNumber(), 9938);
    }
    const QSqlDatabase db = m_tdb.db();
    // Both tables must look exactly as init() left them: a refused rename moves neither the key
    // nor any time entry.
    QCOMPARE(tlwKeysOf(db, "SELECT PROJ_NR, TEILLEIST FROM Zeiten ORDER BY PROJ_NR, TEILLEIST"),
             QStringLiteral("P1:LP1 P1:LP1 P1:LP2 P2:LP1"));
    QCOMPARE(tlwKeysOf(db, "SELECT PROJ_NR, KUERZEL FROM Teilleistungen ORDER BY PROJ_NR, KUERZEL"),
             QStringLiteral("P1:LP1 P1:LP2 P2:LP1"));
    QVERIFY(log.calls.isEmpty());
}

void TstTeilleistungenWork::insertNeverRenames()
{
    TTeilleistungenWork w(QStringLiteral("P1"));
    TTeilleistung row;
    row.Kuerzel = QStringLiteral("LP3");
    row.Bezeich = QStringLiteral("Neu");
    w.Post(row, QStringLiteral("LP1"));  // a stale old key must not matter for a new row
    // The row was posted without an ID; Post writes the new one back into the caller's object.
    QVERIFY(row.ID > 0);
    const QSqlDatabase db = m_tdb.db();
    QCOMPARE(tlwKeysOf(db, "SELECT PROJ_NR, TEILLEIST FROM Zeiten ORDER BY PROJ_NR, TEILLEIST"),
             QStringLiteral("P1:LP1 P1:LP1 P1:LP2 P2:LP1"));
    QCOMPARE(w.Load().size(), 3);
}

void TstTeilleistungenWork::allInPopup()
{
    TTeilleistungenWork w(QStringLiteral("P1"));
    const QSqlDatabase db = m_tdb.db();
    // The CASE turns each engine's own form of a boolean into 1 or 0, so one expected string fits
    // both.
    const char* sql = "SELECT PROJ_NR, KUERZEL, CASE WHEN InPopup THEN 1 ELSE 0 END FROM Teilleistungen "
                      "ORDER BY PROJ_NR, KUERZEL";
    w.AlleInPopup(true);
    QCOMPARE(tlwKeysOf(db, sql), QStringLiteral("P1:LP1:1 P1:LP2:1 P2:LP1:0"));
    w.AlleInPopup(false);
    QCOMPARE(tlwKeysOf(db, sql), QStringLiteral("P1:LP1:0 P1:LP2:0 P2:LP1:0"));
}

void TstTeilleistungenWork::standardOfTwoGroups()
{
    const QSqlDatabase db = m_tdb.db();
    ExecSql(db, "INSERT INTO StdTlGruppen (Gruppe, BEZEICH) VALUES ('HOC', 'Hochbau'), ('TIE', 'Tiefbau'), "
                "('X', 'Sonst')");
    ExecSql(db, "INSERT INTO StdTl (Gruppe, KUERZEL, BEZEICH) VALUES ('HOC', 'LP1', 'Grundlagen H'), "
                "('HOC', 'LP3', 'Genehmigung'), ('TIE', 'T1', 'Tief'), ('X', 'X1', 'Sonst')");
    QCOMPARE(LoadStdTlGruppen().size(), 3);
    // Two entries of HOC and one of TIE; the entry of group X is left out.
    QCOMPARE(LoadStdTl({"HOC", "TIE"}).size(), 3);
    TTeilleistungenWork w(QStringLiteral("P1"));
    w.StdTeilleistungenAnlegen(TlGruppenWert({"HOC", "TIE"}));
    // LP1 already exists in the project and keeps "Grundlagen" instead of taking "Grundlagen H";
    // only the missing keys LP3 and T1 are added.
    QCOMPARE(tlwKeysOf(db, "SELECT KUERZEL, BEZEICH FROM Teilleistungen WHERE PROJ_NR = 'P1' ORDER BY KUERZEL"),
             QStringLiteral("LP1:Grundlagen LP2:Entwurf LP3:Genehmigung T1:Tief"));
}

void TstTeilleistungenWork::noGroupQueriesNothing()
{
    const QSqlDatabase db = m_tdb.db();
    // An entry without a group would turn up if an empty selection were taken as "group is NULL"
    // or as "no filter".
    ExecSql(db, "INSERT INTO StdTl (Gruppe, KUERZEL, BEZEICH) VALUES (NULL, 'N1', 'Ohne Gruppe')");
    QVERIFY(LoadStdTl({}).isEmpty());
    TTeilleistungenWork w(QStringLiteral("P1"));
    w.StdTeilleistungenAnlegen(QString());
    QCOMPARE(w.Load().size(), 2);
    // A key is a bound value, never SQL.
    QVERIFY(LoadStdTl({"') OR ('1'='1"}).isEmpty());
}

void TstTeilleistungenWork::pushAfterCommit()
{
    TTeilleistungenWork w(QStringLiteral("P1"));
    TlwPushLog log;
    TTeilleistung row;
    row.Kuerzel = QStringLiteral("LP9");
    row.Bezeich = QStringLiteral("Neun");
    log.take(w.Post(row, QString()));
    // Works only after the Post above, which put the ID of the new row into row.
    log.take(w.Delete(row.ID, row.Kuerzel));
    QCOMPARE(log.calls, (QStringList{"up P1/LP9/Neun", "del P1/LP9"}));

    // The row is written before its push goes: a failing service leaves it.
    TTeilleistung other;
    other.Kuerzel = QStringLiteral("LP8");
    log.take(w.Post(other, QString()));
    // LP1, LP2 and LP8; LP9 was deleted again.
    QCOMPARE(w.Load().size(), 3);
    // Without a description the push still goes out, with an empty last part.
    QCOMPARE(log.calls.last(), QStringLiteral("up P1/LP8/"));

    // A push not sent (synchronisation off, tst_FrameTeillst): the write stays.
    TTeilleistungenWork plain(QStringLiteral("P1"));
    TTeilleistung third;
    third.Kuerzel = QStringLiteral("LP7");
    QCOMPARE(plain.Post(third, QString()).Kuerzel, QStringLiteral("LP7"));
    QCOMPARE(plain.Load().size(), 4);
}

void TstTeilleistungenWork::rollUpWritesProject()
{
    TTeilleistungenWork w(QStringLiteral("P1"));
    // The result tells whether a project row was written.
    QVERIFY(w.RollUpInsProjekt());
    const QSqlDatabase db = m_tdb.db();
    // 4000 is the sum of both parts and 40 their weighted percentage, as in the "weighted" row of
    // rollUp_data().
    QCOMPARE(tlwKeysOf(db, "SELECT AUFTR_SUM, Geleistet FROM Projekte WHERE PROJ_NR = 'P1'"), QStringLiteral("4000:40"));
    // P3 has neither a project row nor partial services, so nothing is written and the answer is
    // false.
    QVERIFY(!TTeilleistungenWork(QStringLiteral("P3")).RollUpInsProjekt());
}

// The test class is defined in this .cpp, so the .moc include has to come after it.
VARODAN_TEST_GUILESS_MAIN(TstTeilleistungenWork)
#include "tst_TeilleistungenWork.moc"
