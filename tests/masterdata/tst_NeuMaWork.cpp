// The new employee's checks and write, on both engines.
#include "ConnectionFactory.h"
#include "DBUtil.h"
#include "DatabaseError.h"
#include "Global.h"
#include "NeuMaWork.h"
#include "ProgramInfo.h"
#include "RechteWork.h"
#include "Schl.h"
#include "SollIst.h"
#include "Sprache.h"
#include "SqlExec.h"
#include "TestDatabase.h"
#include "TestMain.h"
#include "VarodanError.h"

#include <QScopeGuard>
#include <QSemaphore>
#include <QSqlQuery>
#include <QTest>
#include <QThread>

#include <algorithm>

namespace {

// An input that passes the general page on top of the rows from init(); each test changes only the
// fields it is about. It has no password, which is accepted only while another employee exists.
TNeuMaInput validNeuMa()
{
    TNeuMaInput in;
    in.Nr = QStringLiteral("020");
    in.Name = QStringLiteral("Nina Neu");
    in.Kuerzel = QStringLiteral("NN");
    in.Region = QStringLiteral("BY");
    in.EintrDat = QDate(2026, 3, 1);
    return in;
}

// Writes straight to the table, past the checks of CreateNeuMa. Employees and cost centres share
// Kostenstellen, and Personal tells them apart.
void addNeuMaFixtureRow(const QSqlDatabase& db, const QString& nr, const QString& kuerzel, const QString& name,
                        bool personal)
{
    ExecQuery(db, QStringLiteral("INSERT INTO Kostenstellen (NR, Kuerzel, BEZEICH, Personal) VALUES (:n, :k, :b, :p)"),
              {{QStringLiteral(":n"), nr}, {QStringLiteral(":k"), kuerzel}, {QStringLiteral(":b"), name},
               {QStringLiteral(":p"), personal}});
}

// Gives -1 when no row comes back, so a missing result cannot pass for an expected count of 0.
qint64 countOf(const QSqlDatabase& db, const QString& sql)
{
    QSqlQuery q = ExecQuery(db, sql);
    return q.next() ? q.value(0).toLongLong() : -1;
}

}  // namespace

// One database serves the whole class; init() clears the two tables before each test and each data
// row, so the tests may count rows absolutely.
class TstNeuMaWork : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void checks_data();
    void checks();
    void create_data();
    void create();
    void failingWeeklyHoursKeepNothing();
    void shortNameTakenMeanwhile();
    void twoWizardsAtOnce();
    void firstEmployeeNeedsPassword_data();
    void firstEmployeeNeedsPassword();

private:
    TestDatabase m_db;
};

void TstNeuMaWork::initTestCase()
{
    // The cost setting is static and outlives the test object, so cleanupTestCase() sets it back
    // to the program's value.
    TRechteWork::SetPasswordHashCost(TRechteWork::PasswordHashCost::Smallest);
    SetProgramVariantFlags(EditionPellix);
    InitProductNames();
    VARODAN_CREATE_TEST_DB(m_db);
    SetGlobal(std::make_unique<TGlobal>());
    SetSprachStrings(std::make_unique<TSprachStringsTxt>(QStringLiteral("ger")));
    // The tables are built through the database's name, so the test database must exist by now.
    TGenerateDB(m_db.name()).CreateTables(false);
}

void TstNeuMaWork::cleanupTestCase()
{
    TRechteWork::SetPasswordHashCost(TRechteWork::PasswordHashCost::Program);
    // The texts were set after the global object and are released before it.
    SetSprachStrings(nullptr);
    SetGlobal(nullptr);
}

void TstNeuMaWork::init()
{
    ExecSql(m_db.db(), QStringLiteral("DELETE FROM Kostenstellen"));
    ExecSql(m_db.db(), QStringLiteral("DELETE FROM WochenStd"));
    // a cost centre (no employee) also holds its short name and number
    addNeuMaFixtureRow(m_db.db(), QStringLiteral("900"), QStringLiteral("KASSE"), QStringLiteral("Kasse"), false);
    // an employee already there: a new one may come without a password
    addNeuMaFixtureRow(m_db.db(), QStringLiteral("001"), QStringLiteral("AM"), QStringLiteral("Anna Muster"), true);
}

// The general page stops at the first failing field, in this order.
void TstNeuMaWork::checks_data()
{
    QTest::addColumn<QString>("nr");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("kuerzel");
    QTest::addColumn<QString>("region");
    QTest::addColumn<int>("textNumber");
    QTest::addColumn<QString>("text");  // part of the refusal's own text
    // A textNumber of 0 with an empty text means accepted; 0 with a text means a refusal that
    // carries its own words instead of a number.
    QTest::newRow("complete") << "020" << "Nina Neu" << "NN" << "BY" << 0 << "";
    QTest::newRow("everything empty: number first") << " " << "" << "" << "" << 494 << "";
    // Name and region are empty as well, yet the short name is reported: it is checked before
    // both. The blank counts as empty.
    QTest::newRow("no short name") << "020" << "" << " " << "" << 472 << "";
    QTest::newRow("no name") << "020" << " " << "NN" << "" << 491 << "";
    QTest::newRow("no region") << "020" << "Nina Neu" << "NN" << "" << 572 << "";
    // The leading blank must not hide the clash: the short name is compared trimmed, and a cost
    // centre's short name counts as taken too.
    QTest::newRow("short name of a cost centre") << "900" << "Nina Neu" << " KASSE" << "BY" << 413 << "";
    QTest::newRow("number of a cost centre") << " 900 " << "Nina Neu" << "NN" << "BY" << 410 << "";
    QTest::newRow("short name too long") << "020" << "Nina Neu" << "NINANEU" << "BY" << 0 << "Kürzel";
    // Eleven characters; the refusal is recognised by the field's name in its text.
    QTest::newRow("number too long") << "12345678901" << "Nina Neu" << "NN" << "BY" << 0 << "Nummer";
    QTest::newRow("name too long") << "020" << QString(51, u'x') << "NN" << "BY" << 0 << "Name";
}

void TstNeuMaWork::checks()
{
    QFETCH(QString, nr);
    QFETCH(QString, name);
    QFETCH(QString, kuerzel);
    QFETCH(QString, region);
    QFETCH(int, textNumber);
    QFETCH(QString, text);
    TNeuMaInput in = validNeuMa();
    in.Nr = nr;
    in.Name = name;
    in.Kuerzel = kuerzel;
    in.Region = region;
    const TNeuMaRefusal r = CheckNeuMaGeneral(in);
    QCOMPARE(r.textNumber, textNumber);
    // A numbered refusal must leave its own text empty, just as an accepted input does.
    QVERIFY2(text.isEmpty() ? r.text.isEmpty() : r.text.contains(text), qPrintable(r.text));
    // For the two clashes, arg1 is the trimmed value that was typed and arg2 the name of the row
    // holding it. Both rows clash with cost centre 900, hence "Kasse".
    if (textNumber == 413 || textNumber == 410) {
        QCOMPARE(r.arg1, (textNumber == 413 ? kuerzel : nr).trimmed());
        QCOMPARE(r.arg2, QStringLiteral("Kasse"));
    }
}

// The row and its weekly hours: number and short name trimmed, the password only as its hash.
void TstNeuMaWork::create_data()
{
    QTest::addColumn<QString>("password");
    QTest::addColumn<bool>("withEntryDate");
    QTest::newRow("password, entry date") << "Start-1" << true;
    QTest::newRow("no password, no entry date") << "" << false;
}

void TstNeuMaWork::create()
{
    QFETCH(QString, password);
    QFETCH(bool, withEntryDate);
    TNeuMaInput in = validNeuMa();
    in.Nr = QStringLiteral("  020 ");
    in.Kuerzel = QStringLiteral(" NN");
    in.Password = password;
    in.MaTyp = 2;
    in.Gruppe = QStringLiteral("BUE");
    if (!withEntryDate)
        in.EintrDat = QDate();
    // Monday to Sunday style positions 1 to 7. Places 1, 5, 6 and 7 differ from each other, so
    // hours landing in a wrong column would show in the checks below.
    in.Std = {8.5, 8.0, 8.0, 8.0, 6.25, 0.0, 1.5};
    const qint64 id = CreateNeuMa(in);
    // Searching for 'NN' without the blank finds the row only if the short name was trimmed before
    // it was stored.
    QSqlQuery q = ExecQuery(m_db.db(),
                            QStringLiteral("SELECT ID, NR, Kuerzel, BEZEICH, Region, Password, EintrDat, MaTyp, GRUPPE, "
                                           "Personal FROM Kostenstellen WHERE Kuerzel = 'NN'"));
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toLongLong(), id);
    QCOMPARE(q.value(1).toString(), QStringLiteral("020"));
    QCOMPARE(q.value(3).toString(), QStringLiteral("Nina Neu"));
    QCOMPARE(q.value(4).toString(), QStringLiteral("BY"));
    const QString stored = q.value(5).toString();
    // An empty password is stored as empty, not as the hash of an empty text.
    if (password.isEmpty()) {
        QVERIFY(stored.isEmpty());
    } else {
        QVERIFY2(TRechteWork::IsPasswordHash(stored), qPrintable(stored));
        // The hash is made from the encoded password, so the plain text has to go through
        // EncodeSchl() before it is compared.
        QVERIFY(TRechteWork::VerifyPasswordHash(stored, TSchlWork::EncodeSchl(password)));
    }
    // An invalid QDate must arrive as NULL.
    QCOMPARE(q.value(6).isNull(), !withEntryDate);
    QCOMPARE(q.value(7).toInt(), 2);
    QCOMPARE(q.value(8).toString(), QStringLiteral("BUE"));
    QVERIFY(q.value(9).toBool());
    QVERIFY(!q.next());

    TWochenStdList hours;
    // The hours are linked by the trimmed number, so loading them with "020" also proves the
    // trimming in WochenStd.
    hours.LoadFromDB(QStringLiteral("020"), m_db.db());
    // The seven values share one row; there is not a row for each day.
    QCOMPARE(countOf(m_db.db(), QStringLiteral("SELECT COUNT(*) FROM WochenStd")), 1);
    auto* ws = static_cast<TWochenStd*>(hours.GetItem(0));
    QVERIFY(ws);
    QVERIFY(!ws->isSingle);
    // No start date is set: the first hours apply without a lower limit in time.
    QVERIFY(!ws->AbDatum.isValid());
    QCOMPARE(ws->Std1, 8.5);
    QCOMPARE(ws->Std5, 6.25);
    QCOMPARE(ws->Std6, 0.0);
    QCOMPARE(ws->Std7, 1.5);
}

// The weekly hours cannot be written: the employee is not kept either.
void TstNeuMaWork::failingWeeklyHoursKeepNothing()
{
    // a table of that name without the hour columns
    ExecSql(m_db.db(), QStringLiteral("ALTER TABLE WochenStd RENAME TO WochenStdKept"));
    ExecSql(m_db.db(), QStringLiteral("CREATE TABLE WochenStd (ID INTEGER, NR VARCHAR(10))"));
    // The guard also runs when a check below returns early; without it the later tests would find
    // the table without hour columns.
    const auto restore = qScopeGuard([this] {
        ExecSql(m_db.db(), QStringLiteral("DROP TABLE WochenStd"));
        ExecSql(m_db.db(), QStringLiteral("ALTER TABLE WochenStdKept RENAME TO WochenStd"));
    });
    QVERIFY_THROWS_EXCEPTION(DatabaseError, CreateNeuMa(validNeuMa()));
    // The failed hours must take the row in Kostenstellen with them, so both inserts have to stay
    // in one transaction.
    QCOMPARE(countOf(m_db.db(), QStringLiteral("SELECT COUNT(*) FROM Kostenstellen WHERE Kuerzel = 'NN'")), 0);
}

// Another workstation took the short name after the general page was checked.
void TstNeuMaWork::shortNameTakenMeanwhile()
{
    const TNeuMaInput in = validNeuMa();
    QVERIFY(CheckNeuMaGeneral(in).isEmpty());
    // The number 021 differs from the input's 020, so the short name is the only thing that
    // clashes.
    addNeuMaFixtureRow(m_db.db(), QStringLiteral("021"), QStringLiteral("NN"), QStringLiteral("Norbert Nachbar"), true);
    // A plain try block, because the text number and the message are both examined; the throw
    // macro would only check the type.
    try {
        CreateNeuMa(in);
        QFAIL("the taken short name was stored");
    } catch (const VarodanError& e) {
        QCOMPARE(e.textNumber(), 413);
        // The message names the present holder, so the refusal comes from a lookup of the other
        // row.
        QVERIFY2(e.message().contains(QStringLiteral("Norbert Nachbar")), qPrintable(e.message()));
    }
    // The one row is the neighbour's, and no weekly hours were left behind for the refused
    // employee.
    QCOMPARE(countOf(m_db.db(), QStringLiteral("SELECT COUNT(*) FROM Kostenstellen WHERE Kuerzel = 'NN'")), 1);
    QCOMPARE(countOf(m_db.db(), QStringLiteral("SELECT COUNT(*) FROM WochenStd")), 0);
}

// Two workstations finish the wizard for the same short name at the same moment: each waits
// after its checks for the other to get as far; only one employee is kept.
void TstNeuMaWork::twoWizardsAtOnce()
{
    QSemaphore reached;
    // Each station writes only its own element, and the array is read after both threads have
    // ended, so it needs no lock. A -1 left over means that a station never reached a result.
    std::array<int, 2> outcome{-1, -1};  // 0 stored, else the text number
    const auto station = [&outcome, &reached](int n) {
        TNeuMaInput in = validNeuMa();
        // The numbers become 030 and 031, so the two inputs clash in the short name alone.
        in.Nr = QStringLiteral("03%1").arg(n);
        try {
            // The constructor does the checks and Schreiben() the writing; the split lets the test
            // hold a station between the two.
            TNeuMaAnlage anlage(in);
            reached.release();
            // the other one blocks before its checks: no rendezvous
            reached.tryAcquire(2, 1500);
            anlage.Schreiben();
            outcome[size_t(n)] = 0;
        } catch (const VarodanError& e) {
            outcome[size_t(n)] = e.textNumber();
        }
        // A Qt database connection belongs to the thread that opened it, so it is closed here,
        // before the thread ends.
        CloseThreadConnections();
    };
    std::unique_ptr<QThread> a(QThread::create(station, 0));
    std::unique_ptr<QThread> b(QThread::create(station, 1));
    a->start();
    b->start();
    QVERIFY(a->wait(30000));
    QVERIFY(b->wait(30000));
    // Either station may win. Sorting puts the stored one (0) before the refused one (413); a
    // leftover -1 would come first and fail the comparison.
    std::sort(outcome.begin(), outcome.end());
    QCOMPARE(outcome, (std::array<int, 2>{0, 413}));
    QCOMPARE(countOf(m_db.db(), QStringLiteral("SELECT COUNT(*) FROM Kostenstellen WHERE Kuerzel = 'NN'")), 1);
    // One row of hours: the loser left nothing in the second table either.
    QCOMPARE(countOf(m_db.db(), QStringLiteral("SELECT COUNT(*) FROM WochenStd")), 1);
}

// The first employee gets every right: the check and the write refuse him without a password.
void TstNeuMaWork::firstEmployeeNeedsPassword_data()
{
    QTest::addColumn<bool>("staffThere");
    QTest::addColumn<QString>("password");
    QTest::addColumn<bool>("refused");
    // The refusal depends on both values: it needs an empty password and no employee in the table.
    QTest::newRow("first, no password") << false << "" << true;
    QTest::newRow("first, password") << false << "Start-1" << false;
    QTest::newRow("second, no password") << true << "" << false;
}

void TstNeuMaWork::firstEmployeeNeedsPassword()
{
    QFETCH(bool, staffThere);
    QFETCH(QString, password);
    QFETCH(bool, refused);
    // Only rows with Personal set go. Cost centre 900 stays, which shows that a cost centre does
    // not count as a first employee.
    if (!staffThere)
        ExecQuery(m_db.db(), QStringLiteral("DELETE FROM Kostenstellen WHERE Personal = :p"),
                  {{QStringLiteral(":p"), true}});
    TNeuMaInput in = validNeuMa();
    in.Password = password;
    const TNeuMaRefusal r = CheckNeuMaGeneral(in);
    QCOMPARE(!r.isEmpty(), refused);
    if (refused) {
        QCOMPARE(r.text, FirstEmployeePasswordText());
        // The write refuses by itself, so a caller that skips the general page's check gets no
        // further.
        QVERIFY_THROWS_EXCEPTION(VarodanError, CreateNeuMa(in));
        QCOMPARE(countOf(m_db.db(), QStringLiteral("SELECT COUNT(*) FROM Kostenstellen WHERE Kuerzel = 'NN'")), 0);
    } else {
        QVERIFY(CreateNeuMa(in) > 0);
    }
}

VARODAN_TEST_MAIN(TstNeuMaWork)
#include "tst_NeuMaWork.moc"
