// The account dialog's rules: cell texts, the balance picker's results, and the save that
// writes only what the dialog owns, on both engines.
#include "ConnectionFactory.h"
#include "DBUtil.h"
#include "DatabaseError.h"
#include "Global.h"
#include "ProgramInfo.h"
#include "SollIst.h"
#include "Sprache.h"
#include "SqlExec.h"
#include "TestDatabase.h"
#include "TestMain.h"
#include "Transaction.h"
#include "UeberstKontoEdit.h"
#include "WriteUnits.h"

#include <QSqlQuery>
#include <QTest>

namespace {

// 2025: opening row, January +10, February +15 (its stored total 99 is stale on purpose);
// 2026: opening row, January +5.
void addKontoFixture(const QSqlDatabase& db)
{
    // The members after the month are target hours, actual hours, stored overtime total, holiday
    // hours and stored holiday total.
    struct Row {
        const char* monat;
        double soll, ist, ukum, url, urlkum;
    };
    // In an opening row (month 00) the holiday hours are the entitlement and add to the total; in
    // a month they are taken from it: 200, 200 - 8 = 192, 192 - 16 = 176, 176 + 210 = 386.
    // Overtime should run 10, 25, 25, 30, and only the 99 breaks that chain.
    const Row rows[] = {{"202500", 0, 0, 0, 200, 200},   {"202501", 160, 170, 10, 8, 192},
                        {"202502", 160, 175, 99, 16, 176}, {"202600", 0, 0, 25, 210, 386},
                        {"202601", 160, 165, 30, 0, 386}};
    // UeberstMan and UrlaubMan are left out of the insert, so no row starts with a balance set by
    // hand.
    for (const Row& r : rows)
        ExecQuery(db,
                  QStringLiteral("INSERT INTO Soll_Ist (NR, Monat, SollStunden, IStStunden, StdAbbau, UeberstKum, "
                                 "StdUrlaub, UrlaubKum, BemerkUeberst) VALUES ('001', :m, :s, :i, 0, :uk, :u, :uc, '')"),
                  {{QStringLiteral(":m"), QString::fromLatin1(r.monat)},
                   {QStringLiteral(":s"), r.soll},
                   {QStringLiteral(":i"), r.ist},
                   {QStringLiteral(":uk"), r.ukum},
                   {QStringLiteral(":u"), r.url},
                   {QStringLiteral(":uc"), r.urlkum}});
}

// Returns the edit object's own row, not a copy, so later changes through SetBalance are visible
// in it. The result is null for a month that was not loaded.
TUeberstMonat* kontoMonat(TUeberstKontoEdit& k, const QString& monat)
{
    for (TUeberstMonat* m : k.Work().Monate())
        if (m->Monat == monat)
            return m;
    return nullptr;
}

// Reads past the edit object to see what was really stored. The column name is spliced into the
// SQL, since a name cannot be bound, so pass literals only. A missing row and a NULL column both
// give a null QVariant; a test for NULL therefore needs another check that the row exists.
QVariant kontoValue(const QSqlDatabase& db, const QString& column, const QString& monat)
{
    QSqlQuery q = ExecQuery(db, QStringLiteral("SELECT %1 FROM Soll_Ist WHERE NR = '001' AND Monat = :m").arg(column),
                            {{QStringLiteral(":m"), monat}});
    return q.next() ? q.value(0) : QVariant();
}

}  // namespace

class TstUeberstKontoEdit : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cells_data();
    void cells();
    void typedNumbers_data();
    void typedNumbers();
    void picker_data();
    void picker();
    void loadShowsStoredTotals();
    void payOutCarriesOn();
    void saveKeepsRecalculation();
    void resetSavesNull();
    void writersWaitForTheEmployeesMonths_data();
    void writersWaitForTheEmployeesMonths();

private:
    TestDatabase m_db;
};

void TstUeberstKontoEdit::initTestCase()
{
    SetProgramVariantFlags(EditionPellix);
    InitProductNames();
    VARODAN_CREATE_TEST_DB(m_db);
    SetGlobal(std::make_unique<TGlobal>());
    SetSprachStrings(std::make_unique<TSprachStringsTxt>(QStringLiteral("ger")));
    // Builds the program's tables rather than a chosen few, as the writers tested here also need
    // others, such as IniData.
    TGenerateDB(m_db.name()).CreateTables(false);
}

// Gives up the two process-wide objects in the reverse order of their creation.
void TstUeberstKontoEdit::cleanupTestCase()
{
    SetSprachStrings(nullptr);
    SetGlobal(nullptr);
}

// Only Soll_Ist is reset; whatever a test puts into another table stays for the following ones.
void TstUeberstKontoEdit::init()
{
    ExecSql(m_db.db(), QStringLiteral("DELETE FROM Soll_Ist"));
    addKontoFixture(m_db.db());
}

void TstUeberstKontoEdit::cells_data()
{
    QTest::addColumn<bool>("urlaub");
    QTest::addColumn<QString>("monat");
    QTest::addColumn<QStringList>("texts");  // columns 1 .. last
    QTest::addColumn<QString>("total");
    // The 10,00 in the fourth column is 170 - 160. The running total is not part of the cells and
    // is compared separately.
    QTest::newRow("overtime, month") << false << "202501"
                                     << QStringList{"01", "160,00", "170,00", "10,00", "", "Notiz"} << "10,00";
    // The row has a remark and a stored total of 0, yet both stay blank on the overtime side.
    QTest::newRow("overtime, year row: the year only") << false << "202500"
                                                       << QStringList{"2025", "", "", "", "", ""} << "";
    QTest::newRow("holiday, month") << true << "202501" << QStringList{"01", "8,00", "", "Notiz"} << "192,00";
    // The plus sign marks the entitlement. Unlike on the overtime side, the opening row shows its
    // total here, while its remark stays hidden.
    QTest::newRow("holiday, year row: + entitlement")
        << true << "202500" << QStringList{"2025", "+200,00", "", ""} << "200,00";
}

void TstUeberstKontoEdit::cells()
{
    QFETCH(bool, urlaub);
    QFETCH(QString, monat);
    QFETCH(QStringList, texts);
    QFETCH(QString, total);
    // Every row gets a remark on both sides, so the year rows prove that it is hidden and not
    // merely absent.
    ExecSql(m_db.db(), QStringLiteral("UPDATE Soll_Ist SET BemerkUeberst = 'Notiz', BemerkUrlaub = 'Notiz'"));
    TUeberstKontoEdit k;
    k.Load(QStringLiteral("001"));
    const TKontoSeite seite = urlaub ? TKontoSeite::Urlaub : TKontoSeite::Ueberstunden;
    TUeberstMonat* m = kontoMonat(k, monat);
    QVERIFY(m);
    QStringList got;
    // Columns count from 1, and the length of the expected list decides how many are read.
    for (int c = 1; c <= texts.size(); ++c)
        got << KontoCellText(*m, seite, c);
    QCOMPARE(got, texts);
    QCOMPARE(KontoTotalText(*m, seite), total);
    QVERIFY(!KontoTotalIsManual(*m, seite));
    // A balance set by hand must mark its own side only; the other side of the same row stays
    // calculated.
    k.SetBalance(m, seite, true, 1.5);
    QVERIFY(KontoTotalIsManual(*m, seite));
    QVERIFY(!KontoTotalIsManual(*m, urlaub ? TKontoSeite::Ueberstunden : TKontoSeite::Urlaub));
}

void TstUeberstKontoEdit::typedNumbers_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<double>("value");
    // Blanks around the number are ignored, and comma and point both serve as the decimal
    // separator.
    QTest::newRow("comma") << " 12,5 " << true << 12.5;
    QTest::newRow("point") << "-3.25" << true << -3.25;
    QTest::newRow("word") << "zehn" << false << 0.0;
    QTest::newRow("empty") << "" << false << 0.0;
    QTest::newRow("two separators") << "1,2,3" << false << 0.0;
}

void TstUeberstKontoEdit::typedNumbers()
{
    QFETCH(QString, text);
    QFETCH(bool, ok);
    QFETCH(double, value);
    // Text that is no number gives an empty optional rather than 0, so a typed 0 can be told from
    // an unusable entry.
    const std::optional<double> v = ParseKontoZahl(text);
    QCOMPARE(v.has_value(), ok);
    if (ok)
        QCOMPARE(*v, value);
}

void TstUeberstKontoEdit::picker_data()
{
    QTest::addColumn<int>("modus");
    QTest::addColumn<double>("wert");
    QTest::addColumn<double>("aktStd");
    QTest::addColumn<bool>("useMan");
    // The entered value replaces the balance; the current 25 plays no part.
    QTest::newRow("absolute") << int(TWahlUeberstModus::Absolut) << 40.0 << 40.0 << true;
    QTest::newRow("pay out 10 of 25") << int(TWahlUeberstModus::Auszahlen) << 10.0 << 15.0 << true;
    // The entered 10 is ignored: the current balance comes back with the manual flag off.
    QTest::newRow("reset") << int(TWahlUeberstModus::Zuruecksetzen) << 10.0 << 25.0 << false;
}

void TstUeberstKontoEdit::picker()
{
    QFETCH(int, modus);
    QFETCH(double, wert);
    QFETCH(double, aktStd);
    QFETCH(bool, useMan);
    const TWahlUeberstErgebnis r = WahlUeberstErgebnis(TWahlUeberstModus(modus), 25.0, wert);
    QCOMPARE(r.aktStd, aktStd);
    QCOMPARE(r.useMan, useMan);
}

void TstUeberstKontoEdit::loadShowsStoredTotals()
{
    TUeberstKontoEdit k;
    k.Load(QStringLiteral("001"));
    // Loading shows what is stored, even the stale 99, and does not count as a change.
    QCOMPARE(KontoTotalText(*kontoMonat(k, QStringLiteral("202502")), TKontoSeite::Ueberstunden), QStringLiteral("99,00"));
    QVERIFY(!k.Changed());
    k.SetRemark(kontoMonat(k, QStringLiteral("202501")), TKontoSeite::Urlaub, QStringLiteral("x"));
    QCOMPARE(kontoMonat(k, QStringLiteral("202502"))->UeberstKum, 99.0);  // a remark recomputes nothing
    // Setting January to the 10 it already has is enough to recompute the months after it:
    // February becomes 10 + 15 = 25.
    k.SetBalance(kontoMonat(k, QStringLiteral("202501")), TKontoSeite::Ueberstunden, true, 10.0);
    QCOMPARE(kontoMonat(k, QStringLiteral("202502"))->UeberstKum, 25.0);
}

void TstUeberstKontoEdit::payOutCarriesOn()
{
    TUeberstKontoEdit k;
    k.Load(QStringLiteral("001"));
    // Replaces the stale 99 first, so that the payout below starts from the real balance of 25.
    k.Work().Rechnen();
    TUeberstMonat* feb = kontoMonat(k, QStringLiteral("202502"));
    QCOMPARE(feb->UeberstKum, 25.0);
    const TWahlUeberstErgebnis r = WahlUeberstErgebnis(TWahlUeberstModus::Auszahlen, feb->UeberstKum, 10.0);
    // Paying out 10 of 25 leaves 15, kept as a balance set by hand.
    k.SetBalance(feb, TKontoSeite::Ueberstunden, r.useMan, r.aktStd);
    QCOMPARE(feb->UeberstKum, 15.0);
    // The 15 passes through the opening row of 2026 and gains January's 5, which makes 20.
    QCOMPARE(kontoMonat(k, QStringLiteral("202601"))->UeberstKum, 20.0);
    k.Save();
    QCOMPARE(kontoValue(m_db.db(), QStringLiteral("UeberstMan"), QStringLiteral("202502")).toDouble(), 15.0);
    QCOMPARE(kontoValue(m_db.db(), QStringLiteral("UeberstKum"), QStringLiteral("202601")).toDouble(), 20.0);
}

// Another workstation recalculates target hours and totals between load and OK: the dialog
// writes back only the rows and columns it changed.
void TstUeberstKontoEdit::saveKeepsRecalculation()
{
    TUeberstKontoEdit k;
    k.Load(QStringLiteral("001"));
    // Written past the edit object after its Load, which therefore still holds 160 and 10 for
    // January.
    ExecSql(m_db.db(), QStringLiteral("UPDATE Soll_Ist SET SollStunden = 150, UeberstKum = 77 WHERE Monat = '202501'"));
    // The changed row is February, so Save has no reason to touch January's row.
    k.SetRemark(kontoMonat(k, QStringLiteral("202502")), TKontoSeite::Ueberstunden, QStringLiteral("ausbezahlt"));
    k.Save();
    QCOMPARE(kontoValue(m_db.db(), QStringLiteral("SollStunden"), QStringLiteral("202501")).toDouble(), 150.0);
    QCOMPARE(kontoValue(m_db.db(), QStringLiteral("UeberstKum"), QStringLiteral("202501")).toDouble(), 77.0);
    QCOMPARE(kontoValue(m_db.db(), QStringLiteral("BemerkUeberst"), QStringLiteral("202502")).toString(),
             QStringLiteral("ausbezahlt"));

    // a balance change recomputes: the target hours stay as recalculated elsewhere
    k.SetBalance(kontoMonat(k, QStringLiteral("202600")), TKontoSeite::Urlaub, true, 100.0);
    k.Save();
    QCOMPARE(kontoValue(m_db.db(), QStringLiteral("SollStunden"), QStringLiteral("202501")).toDouble(), 150.0);
    // On an opening row the manual balance stands for itself: the entitlement of 210 is not added,
    // and January, with no holiday taken, carries on the 100.
    QCOMPARE(kontoValue(m_db.db(), QStringLiteral("UrlaubMan"), QStringLiteral("202600")).toDouble(), 100.0);
    QCOMPARE(kontoValue(m_db.db(), QStringLiteral("UrlaubKum"), QStringLiteral("202601")).toDouble(), 100.0);
}

void TstUeberstKontoEdit::resetSavesNull()
{
    // Both sides start with a manual balance, so the test can tell a reset of one from a reset of
    // both.
    ExecSql(m_db.db(), QStringLiteral("UPDATE Soll_Ist SET UeberstMan = 40, UrlaubMan = 50 WHERE Monat = '202501'"));
    TUeberstKontoEdit k;
    k.Load(QStringLiteral("001"));
    TUeberstMonat* jan = kontoMonat(k, QStringLiteral("202501"));
    QVERIFY(jan->UseUeberstMan());
    const TWahlUeberstErgebnis r = WahlUeberstErgebnis(TWahlUeberstModus::Zuruecksetzen, jan->UeberstKum, 0.0);
    k.SetBalance(jan, TKontoSeite::Ueberstunden, r.useMan, r.aktStd);
    k.Save();
    // NULL means that no balance was set by hand; a stored 0 would be a different statement.
    QVERIFY(kontoValue(m_db.db(), QStringLiteral("UeberstMan"), QStringLiteral("202501")).isNull());
    QCOMPARE(kontoValue(m_db.db(), QStringLiteral("UrlaubMan"), QStringLiteral("202501")).toDouble(), 50.0);
}


void TstUeberstKontoEdit::writersWaitForTheEmployeesMonths_data()
{
    // The number picks the branch of the run lambda in the test.
    QTest::addColumn<int>("writer");
    QTest::newRow("month rows generated") << 0;
    QTest::newRow("account recounted and saved") << 1;
    QTest::newRow("account dialog saved") << 2;
}

void TstUeberstKontoEdit::writersWaitForTheEmployeesMonths()
{
    QFETCH(int, writer);
    // The test relies on row-level waiting and on lock_timeout, which SQLite does not have.
    if (m_db.engine() == DbEngine::Sqlite)
        QSKIP("the local engine lets one writer at a time in anyway");
    const QSqlDatabase db = m_db.db();
    QSqlQuery h = ExecQuery(db, QStringLiteral("SELECT COUNT(*) FROM IniData"));
    // Supplies the entry T-N that Generieren is called with below. It is added only once, because
    // init() does not clear this table between the data rows.
    if (h.next() && h.value(0).toInt() == 0)
        ExecSql(db, QStringLiteral("INSERT INTO IniData (Holidays) VALUES ('[T;Test]\nR01=T-N;Ohne;\n')"));
    h.finish();
    TUeberstKontoEdit k;
    k.Load(QStringLiteral("001"));
    // Leaves an unsaved change in the edit object, so that its Save has something to write.
    k.SetBalance(kontoMonat(k, QStringLiteral("202501")), TKontoSeite::Ueberstunden, true, 3);
    // Called twice, once while the employee's months are held elsewhere and once while only
    // another employee's are.
    const auto run = [&] {
        if (writer == 0) {
            TSollStdBerechnung calc(db);
            // March 2025 is not among the fixture's rows, so there is a month to generate.
            calc.Generieren(QStringLiteral("001"), QStringLiteral("T-N"), QDate(), QDate(), false, QDate(2025, 3, 1),
                            QDate(2025, 3, 1));
        } else if (writer == 1) {
            TUeberstKtoWork work;
            work.SetMA(QStringLiteral("001"));
            work.LoadFromDB();
            work.Rechnen();
            work.SaveToDB();
        } else {
            k.Save();
        }
    };

    // another workstation posting into the employee's months holds them: the writer waits
    {
        QSqlDatabase other = OpenConnection(m_db.params(), QStringLiteral("konto_other"));
        // The lock lasts as long as its transaction, so BEGIN keeps it until the ROLLBACK.
        ExecSql(other, QStringLiteral("BEGIN"));
        LockSollIst(other, QStringLiteral("001"));
        // Both connections are driven by this one thread, so without a timeout the writer would
        // wait for ever on a lock that nobody is left to release.
        ExecSql(db, QStringLiteral("SET lock_timeout = '100ms'"));
        bool locked = false;
        try {
            run();
        } catch (const DatabaseError& e) {
            // Only a lock error counts as waiting; another database error leaves the flag false
            // and fails the test.
            locked = e.kind() == DbErrorKind::Locked;
        }
        // The lock, the connection and the timeout are cleared away before the result is checked,
        // so a failure at that check leaves none of them behind.
        ExecSql(other, QStringLiteral("ROLLBACK"));
        other.close();
        // Qt wants no QSqlDatabase object left on a connection when it is removed, so the handle
        // is emptied first. The name can then be used again below.
        other = QSqlDatabase();
        QSqlDatabase::removeDatabase(QStringLiteral("konto_other"));
        ExecSql(db, QStringLiteral("SET lock_timeout = 0"));
        QVERIFY2(locked, "the writer did not wait for the employee's months");
    }
    // another employee's months do not hold it up
    QSqlDatabase other = OpenConnection(m_db.params(), QStringLiteral("konto_other"));
    ExecSql(other, QStringLiteral("BEGIN"));
    // The same lock for employee 002: the writer working on 001 must get through within the 100
    // ms, which shows that the lock is held per employee.
    LockSollIst(other, QStringLiteral("002"));
    ExecSql(db, QStringLiteral("SET lock_timeout = '100ms'"));
    try {
        run();
    } catch (const std::exception& e) {
        // The failure message is fixed, so the cause is printed separately.
        qWarning("%s", e.what());
        QFAIL("another employee's lock held the writer up");
    }
    ExecSql(other, QStringLiteral("ROLLBACK"));
    other.close();
    other = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("konto_other"));
    ExecSql(db, QStringLiteral("SET lock_timeout = 0"));
}

VARODAN_TEST_MAIN(TstUeberstKontoEdit)
#include "tst_UeberstKontoEdit.moc"
