/*
 * Tests how TSaveStunden carries a changed time entry into stored sums: costs and hours of a
 * project and its parents, and an employee's monthly hours with their running balances. init
 * rebuilds the rows and loads the project tree from them, saver makes a poster working on both,
 * and the tests compare what the tables hold afterwards. For the lock tests holdLock blocks the
 * poster from a second connection until release, which an answer or the end of the test calls.
 * Questions gather in m_questions, message boxes in m_shown, which cleanup requires to be empty.
 */
#include "AllParams.h"
#include "ConnectionFactory.h"
#include "DatabaseError.h"
#include "EDBUtils.h"
#include "Global.h"
#include "MessageBoxRecorder.h"
#include "MessageDlg.h"
#include "PrjTree.h"
#include "PrjTreeItem.h"
#include "SaveStunden.h"
#include "SchemaTables.h"
#include "SollIst.h"
#include "SqlDialect.h"
#include "SqlExec.h"
#include "TestDatabase.h"
#include "TestMain.h"
#include "TestSupport.h"

#include <QDate>
#include <QSqlQuery>
#include <QTest>

#include <memory>

#include <optional>

namespace {

const QString kEmployee = QStringLiteral("E1");
// T-N is the region the employees of these tests are given.
const char* const kHolidayRules = "[T;Test]\nR01=T-N;Ohne;\n";

// Projekte: GK and GesStd of each project and of its partial service "01", as "gk/std".
using Figures = QMap<QString, QString>;

}  // namespace

class TestSaveStunden final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void projectPosting_data();
    void projectPosting();
    void postingWidensBookingPeriod();
    void recountFromMonthlyTotals();
    void lockedProjectRow_data();
    void lockedProjectRow();

    void sollIstPosting_data();
    void sollIstPosting();
    void recount_data();
    void recount();
    void recountWalksMonthsWithoutEntries();
    void lockedSollIstRow();

private:
    QSqlDatabase db() const { return m_tdb.db(); }
    QVariant scalar(const QString& sql, const SqlBinds& binds = {});
    Figures figures();
    void addSollIst(const QString& monat, const SqlBinds& values);
    // Holds the write lock (SQLite) or the row lock (PostgreSQL) of the statement on a second
    // connection until release(); the tested connection gives up waiting after a short time.
    void holdLock(const QString& sql);
    void release();
    // A poster whose lock questions go to m_questions and are answered by m_answer.
    TSaveStunden saver()
    {
        // The poster receives a plain pointer to the tree, so it must not be used after cleanup
        // has reset m_tree. The posters are locals of the tests and end before that.
        TSaveStunden save(db(), m_tree.get());
        // The question is noted before m_answer runs, so an answer can take the length of
        // m_questions as the number of the current question. Any answer but mrYes means giving up.
        save.SetAskRetry([this](const QString& question) {
            m_questions << question;
            return m_answer() == mrYes;
        });
        return save;
    }

    TestDatabase m_tdb;
    std::unique_ptr<TPrjTree> m_tree;
    QStringList m_questions;  // put to the poster's ask
    std::function<int()> m_answer;
    QStringList m_shown;  // boxes: the poster shows none
    std::optional<MessageBoxRecorder> m_boxes;
    // Valid only while a lock is set up; release takes an invalid handle as the sign that there is
    // nothing to do.
    QSqlDatabase m_other;
};

void TestSaveStunden::initTestCase()
{
    VARODAN_CREATE_TEST_DB(m_tdb);
    for (const char* name :
         {"Projekte", "Teilleistungen", "Soll_Ist", "Kostenstellen", "WochenStd", "StdSatzHistory", "IniData", "Gesamt"})
        for (const QString& s : m_tdb.dialect().createTableStatements(*FindTableDef(QString::fromLatin1(name)), false))
            ExecSql(db(), s);
    // Written once for the whole run: init empties other tables but leaves IniData alone.
    ExecQuery(db(), QStringLiteral("INSERT INTO IniData (Holidays) VALUES (:h)"),
              {{QStringLiteral(":h"), QString::fromLatin1(kHolidayRules)}});
    SetAllParams(std::make_unique<TAllParams>(true));
    GlobalVars().LoadPrjParamAtStart = false;
}

void TestSaveStunden::init()
{
    for (const char* name : {"Projekte", "Teilleistungen", "Soll_Ist", "Kostenstellen", "WochenStd", "Gesamt"})
        DeleteAllFromTable(db(), QLatin1String(name));
    // This is global state that sollIstPosting sets, so it would otherwise reach into the next
    // test.
    GlobalVars().GrpIstStd.clear();
    // P > P1 > P11 with a partial service "01" each; P2 stands alone.
    for (const auto& [nr, vorg, ebene] : {std::tuple{"P", "", 1}, std::tuple{"P1", "P", 2},
                                          std::tuple{"P11", "P1", 3}, std::tuple{"P2", "", 1}}) {
        // All projects start with the same 1000/100, so a parent that took over a change shows the
        // same result as the project posted to. P11 alone gets Sonder 1, which lets projectPosting
        // see whose value is reported.
        ExecQuery(db(),
                  QStringLiteral("INSERT INTO Projekte (PROJ_NR, VORG, Ebene, GK, GesStd, Sonder, GeleistetAuto) "
                                 "VALUES (:nr, :v, :e, 1000, 100, :s, :a)"),
                  {{QStringLiteral(":nr"), QLatin1String(nr)},
                   {QStringLiteral(":v"), *vorg ? QVariant(QLatin1String(vorg)) : QVariant()},
                   {QStringLiteral(":e"), ebene},
                   {QStringLiteral(":s"), QLatin1String(nr) == QLatin1String("P11") ? 1 : 0},
                   {QStringLiteral(":a"), true}});
        // 50 of 200 target hours are the 25 percent stored here. The percentages expected later
        // are measured against the same 200.
        ExecQuery(db(),
                  QStringLiteral("INSERT INTO Teilleistungen (PROJ_NR, KUERZEL, GK, GesStd, SollStd, Geleistet) "
                                 "VALUES (:nr, '01', 500, 50, 200, 25)"),
                  {{QStringLiteral(":nr"), QLatin1String(nr)}});
    }
    m_tree = std::make_unique<TPrjTree>();
    // The tree takes its nodes from the database, so it can be loaded only after the projects are
    // inserted.
    m_tree->LoadFromDB(true);
    QVERIFY(m_tree->FindPrjByNr(QStringLiteral("P11")));

    m_questions.clear();
    m_shown.clear();
    // No is the default, so a lock that a test did not expect ends in an error instead of endless
    // retries.
    m_answer = [] { return int(mrNo); };
    m_boxes.emplace(mrNo, MessageBoxRecorder::Presenter, &m_shown);
}

void TestSaveStunden::cleanup()
{
    // A test that failed early may still hold its lock, so this comes first. It also gives the
    // shared connection its normal waiting time back.
    release();
    m_boxes.reset();
    QVERIFY2(m_shown.isEmpty(), qPrintable(m_shown.join(QLatin1Char('|'))));
    m_tree.reset();
}

QVariant TestSaveStunden::scalar(const QString& sql, const SqlBinds& binds)
{
    QSqlQuery q = ExecQuery(db(), sql, binds);
    return q.next() ? q.value(0) : QVariant();
}

Figures TestSaveStunden::figures()
{
    Figures f;
    QSqlQuery p = ExecQuery(db(), QStringLiteral("SELECT PROJ_NR, GK, GesStd FROM Projekte"));
    while (p.next())
        f[p.value(0).toString()] = QStringLiteral("%1/%2").arg(p.value(1).toDouble()).arg(p.value(2).toDouble());
    // Partial services get the key number/KUERZEL and a third part, the done percentage: "P11/01"
    // starts as "500/50/25%". Projects have two parts only.
    QSqlQuery t = ExecQuery(db(), QStringLiteral("SELECT PROJ_NR, KUERZEL, GK, GesStd, Geleistet FROM Teilleistungen"));
    while (t.next())
        f[t.value(0).toString() + QLatin1Char('/') + t.value(1).toString()] =
            QStringLiteral("%1/%2/%3%").arg(t.value(2).toDouble()).arg(t.value(3).toDouble()).arg(t.value(4).toDouble());
    return f;
}

void TestSaveStunden::addSollIst(const QString& monat, const SqlBinds& values)
{
    QStringList cols{QStringLiteral("NR"), QStringLiteral("Monat")};
    QStringList marks{QStringLiteral(":nr"), QStringLiteral(":monat")};
    SqlBinds binds{{QStringLiteral(":nr"), kEmployee}, {QStringLiteral(":monat"), monat}};
    // Each name serves as column and, with a colon, as placeholder: IStStunden is bound to
    // :IStStunden. Names go into the statement as they are, and columns not given are left to the
    // table's default.
    for (const auto& [col, value] : values) {
        cols << col;
        marks << QLatin1Char(':') + col;
        binds.append({QLatin1Char(':') + col, value});
    }
    ExecQuery(db(), QStringLiteral("INSERT INTO Soll_Ist (%1) VALUES (%2)").arg(cols.join(u','), marks.join(u',')),
              binds);
}

void TestSaveStunden::holdLock(const QString& sql)
{
    m_other = OpenConnection(m_tdb.params(), QStringLiteral("savestunden_other"));
    ExecSql(m_other, QStringLiteral("BEGIN"));
    ExecSql(m_other, sql);
    // SQLite locks the whole database, not a row. The statement is therefore committed and stays
    // in effect, and BEGIN IMMEDIATE then takes the write lock without writing. On PostgreSQL the
    // open transaction itself keeps the row locked, and release undoes the change. The statements
    // used touch text columns that no test compares.
    if (m_tdb.engine() == DbEngine::Sqlite) {
        ExecSql(m_other, QStringLiteral("COMMIT"));
        ExecSql(m_other, QStringLiteral("BEGIN IMMEDIATE"));  // the write lock itself
        // Without the short wait each failed attempt would last the 10 seconds that release sets
        // again.
        ExecSql(db(), QStringLiteral("PRAGMA busy_timeout = 100"));
    } else {
        ExecSql(db(), QStringLiteral("SET lock_timeout = '100ms'"));
    }
}

void TestSaveStunden::release()
{
    // Makes repeated calls harmless: in lockedProjectRow an answer, the test and cleanup may all
    // call this for one lock.
    if (!m_other.isValid())
        return;
    if (m_other.isOpen())
        ExecSql(m_other, QStringLiteral("ROLLBACK"));
    m_other.close();
    // The handle has to let go of the connection first, since removeDatabase warns about a
    // connection that is still in use.
    m_other = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("savestunden_other"));
    // For PostgreSQL 0 switches the limit off, so a statement waits for a lock as long as it
    // takes.
    ExecSql(db(), m_tdb.engine() == DbEngine::Sqlite ? QStringLiteral("PRAGMA busy_timeout = 10000")
                                                     : QStringLiteral("SET lock_timeout = 0"));
}

void TestSaveStunden::projectPosting_data()
{
    QTest::addColumn<QString>("teillst");
    QTest::addColumn<bool>("personal");
    QTest::addColumn<bool>("p11PassesUp");
    QTest::addColumn<bool>("p1RollsUpHours");
    QTest::addColumn<QStringList>("changed");  // every figure that differs afterwards

    // Deleting an entry of 8 hours and 400: 1000/100 -> 600/92, 500/50/25% -> 100/42/21%.
    QTest::newRow("whole hierarchy") << "01" << true << true << true
                                     << QStringList{"P=600/92",  "P/01=100/42/21%",  "P1=600/92",
                                                    "P1/01=100/42/21%", "P11=600/92", "P11/01=100/42/21%"};
    QTest::newRow("node passes nothing up")
        << "01" << true << false << true << QStringList{"P11=600/92", "P11/01=100/42/21%"};
    // P1 refuses the hours alone, yet the costs do not arrive either, and P above it is not
    // reached.
    QTest::newRow("parent does not roll up hours")
        << "01" << true << true << false << QStringList{"P11=600/92", "P11/01=100/42/21%"};
    // No level has a service "77". The projects still take the change, and no row is appended,
    // unlike in the recount from monthly totals.
    QTest::newRow("partial service missing")
        << "77" << true << true << true << QStringList{"P=600/92", "P1=600/92", "P11=600/92"};
    // The costs fall by 400 on all levels while the hours stay at 100 and 50, so the percentage
    // remains 50 of 200.
    QTest::newRow("not staff hours") << "01" << false << true << true
                                     << QStringList{"P=600/100",  "P/01=100/50/25%",  "P1=600/100",
                                                    "P1/01=100/50/25%", "P11=600/100", "P11/01=100/50/25%"};
}

void TestSaveStunden::projectPosting()
{
    QFETCH(QString, teillst);
    QFETCH(bool, personal);
    QFETCH(bool, p11PassesUp);
    QFETCH(bool, p1RollsUpHours);
    QFETCH(QStringList, changed);

    // The way up can be closed at either end: by the child that passes nothing on, or by the
    // parent that does not roll up. The data rows close one at a time.
    m_tree->FindPrjByNr(QStringLiteral("P11"))->SetDoCalcUpwards(p11PassesUp);
    TPrjTreeItem* p1 = m_tree->FindPrjByNr(QStringLiteral("P1"));
    p1->SetCalcisStandard(false);
    p1->SetCalcValues(true, false, true, p1RollsUpHours, true, false);

    // Starts from the present state and replaces the listed entries, so rows that are not listed,
    // such as those of P2, have to stay as they are. An entry is split at its equals sign:
    // "P=600/92" sets key P.
    Figures expected = figures();
    for (const QString& c : changed)
        expected[c.section(u'=', 0, 0)] = c.section(u'=', 1);

    TSaveStunden save = saver();
    // Neither a project's value nor the 0 of an unknown project, so a result that was not written
    // would be noticed.
    int sonder = -1;
    // The first pair of numbers is the entry's old hours and costs, the second the new ones. 8 and
    // 400 becoming 0 and 0 is thus a deletion.
    save.SaveProjektGKSummenDiff(QStringLiteral("P11"), teillst, D(2024, 3, 5), 8, 400, 0, 0, personal, sonder);
    QCOMPARE(figures(), expected);
    QCOMPARE(sonder, 1);  // the entry's own project, not the last parent reached

    // Unknown and empty projects post nothing.
    save.SaveProjektGKSummenDiff(QStringLiteral("X"), teillst, D(2024, 3, 5), 8, 400, 0, 0, personal, sonder);
    QCOMPARE(sonder, 0);
    save.SaveProjektGKSummenDiff(QString(), teillst, D(2024, 3, 5), 8, 400, 0, 0, personal, sonder);
    QCOMPARE(figures(), expected);
}

void TestSaveStunden::postingWidensBookingPeriod()
{
    TSaveStunden save = saver();
    int sonder = 0;
    // Posted out of order on purpose: the second date moves the start back, the fourth moves the
    // end on, and 1 February lies inside and changes neither. Each posting adds one hour.
    for (const QDate& d : {D(2024, 3, 5), D(2024, 1, 9), D(2024, 2, 1), D(2024, 7, 31)})
        save.SaveProjektGKSummenDiff(QStringLiteral("P1"), QStringLiteral("01"), d, 0, 0, 1, 10, true, sonder);
    // The postings went to P1 but the parent is read, so the period and the hours, 100 + 4, must
    // both have been passed up.
    QSqlQuery q = ExecQuery(db(), QStringLiteral("SELECT FirstDate, LastDate, GesStd FROM Projekte WHERE PROJ_NR = 'P'"));
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toDate(), D(2024, 1, 9));
    QCOMPARE(q.value(1).toDate(), D(2024, 7, 31));
    QCOMPARE(q.value(2).toDouble(), 104.0);
}

// The full edition recounts a project from its monthly totals and passes the change up.
void TestSaveStunden::recountFromMonthlyTotals()
{
    // X1 is not personnel: its 100 count as costs, while its 5 hours are left out of the staff
    // hours.
    for (const auto& [nr, personal] : {std::pair{"S1", true}, std::pair{"X1", false}})
        ExecQuery(db(), QStringLiteral("INSERT INTO Kostenstellen (NR, Personal) VALUES (:n, :p)"),
                  {{QStringLiteral(":n"), QLatin1String(nr)}, {QStringLiteral(":p"), personal}});
    for (const auto& [nr, tl, std, kosten] : {std::tuple{"S1", "01", 10.0, 500.0}, std::tuple{"X1", "01", 5.0, 100.0},
                                               std::tuple{"S1", "02", 2.0, 50.0}})
        ExecQuery(db(),
                  QStringLiteral("INSERT INTO Gesamt (Nr, PROJ_NR, TEILLEIST, ANZAHL, KOSTEN) VALUES (:n, 'P11', :t, :a, :k)"),
                  {{QStringLiteral(":n"), QLatin1String(nr)}, {QStringLiteral(":t"), QLatin1String(tl)},
                   {QStringLiteral(":a"), std}, {QStringLiteral(":k"), kosten}});
    Figures expected = figures();
    // P11 becomes 650 and 12 staff hours (-350, -88), its "01" 600 and 10 (+100, -40); the
    // parents take the same change, done percentages 10 of 200 hours.
    for (const char* p : {"P", "P1", "P11"}) {
        expected[QLatin1String(p)] = QStringLiteral("650/12");
        expected[QLatin1String(p) + QStringLiteral("/01")] = QStringLiteral("600/10/5%");
    }
    TSaveStunden save = saver();
    // No amounts are handed over. What goes to the parents is the difference between the new
    // totals and the figures stored before, so a second recount of the same totals passes up
    // nothing.
    save.SaveProjektGKSummen(QStringLiteral("P11"), QStringLiteral("01"), true, D(2024, 3, 5));
    QCOMPARE(figures(), expected);

    // A partial service without a row is appended, also to the parents.
    save.SaveProjektGKSummen(QStringLiteral("P11"), QStringLiteral("02"), true, D(2024, 3, 5));
    expected = figures();
    // The new row has no target hours, hence 0 percent. The project itself already contained these
    // 50 and 2 hours and stays at 650/12; adding them again would give 700/14.
    QCOMPARE(expected.value(QStringLiteral("P11/02")), QStringLiteral("50/2/0%"));
    QCOMPARE(expected.value(QStringLiteral("P/02")), QStringLiteral("50/2/0%"));
    QCOMPARE(expected.value(QStringLiteral("P")), QStringLiteral("650/12"));
}

void TestSaveStunden::lockedProjectRow_data()
{
    QTest::addColumn<int>("releaseAtQuestion");  // 0: never, the user says No
    QTest::addColumn<int>("questions");
    QTest::addColumn<bool>("posted");
    QTest::newRow("no after the second failure") << 0 << 1 << false;
    QTest::newRow("free at the first question") << 1 << 1 << true;
    // Three attempts fail, the first in silence and two with a question; the fourth one posts.
    QTest::newRow("free at the second question") << 2 << 2 << true;
}

// The first lock is retried silently, later ones ask; a retry never posts twice.
void TestSaveStunden::lockedProjectRow()
{
    QFETCH(int, releaseAtQuestion);
    QFETCH(int, questions);
    QFETCH(bool, posted);

    const Figures before = figures();
    // The lock is on the topmost parent. On PostgreSQL P11 and P1 can already be written when the
    // posting meets it, so a failed attempt has to be undone as a whole before the next.
    holdLock(QStringLiteral("UPDATE Projekte SET PROJ_BESCH = 'x' WHERE PROJ_NR = 'P'"));
    m_answer = [&] {
        if (releaseAtQuestion == 0)
            return int(mrNo);
        // The current question is already in the list, so the first one is number 1. Releasing
        // before the answer lets the following attempt through.
        if (m_questions.size() == releaseAtQuestion)
            release();
        return int(mrYes);
    };
    TSaveStunden save = saver();
    int sonder = 0;
    bool failed = false;
    try {
        save.SaveProjektGKSummenDiff(QStringLiteral("P11"), QStringLiteral("01"), D(2024, 3, 5), 8, 400, 0, 0, true,
                                     sonder);
    } catch (const DatabaseError& e) {
        failed = true;
        QCOMPARE(e.kind(), DbErrorKind::Locked);
    }
    // Needed where the answer was No and the lock is still held; otherwise it does nothing.
    release();
    QCOMPARE(m_questions.size(), questions);
    // in German; the engine's words go to the log
    QCOMPARE(m_questions.first(), QStringLiteral("Auf Tabelle Projekte kann momentan nicht geschrieben werden.\n\r"
                                                 "Die Daten werden gerade an einem anderen Arbeitsplatz bearbeitet."
                                                 "\n\rErneut versuchen?"));
    QCOMPARE(failed, !posted);
    const Figures after = figures();
    if (!posted) {
        // Giving up must leave no trace, not even on the levels below the locked one.
        QCOMPARE(after, before);
    } else {
        // One deletion of 8 hours: had a failed attempt stayed in place, 84 and 34 hours would
        // stand here instead of 92 and 42.
        QCOMPARE(after.value(QStringLiteral("P")), QStringLiteral("600/92"));
        QCOMPARE(after.value(QStringLiteral("P11/01")), QStringLiteral("100/42/21%"));
    }
}

void TestSaveStunden::sollIstPosting_data()
{
    QTest::addColumn<bool>("hasRow");
    QTest::addColumn<bool>("employee");
    QTest::addColumn<QString>("grpIstStd");
    QTest::addColumn<int>("sonder");
    QTest::addColumn<QString>("expected");  // IStStunden StdUrlaub KstUrlaub StdAbbau SollStunden, or "none"

    QTest::newRow("work") << true << true << "" << 0 << "12 0 0 0 160";
    // Holiday hours count twice over, in the actual hours, 4 + 8 = 12, and in the holiday sums
    // with their costs.
    QTest::newRow("holiday") << true << true << "" << 1 << "12 8 400 0 160";
    QTest::newRow("overtime reduction") << true << true << "" << 5 << "12 0 0 8 160";
    QTest::newRow("group counts") << true << true << "G1" << 1 << "12 8 400 0 160";
    // The setting names a group other than the entry's G1, so nothing is posted, neither actual
    // hours nor holiday.
    QTest::newRow("other group") << true << true << "G2" << 1 << "4 0 0 0 160";
    // The missing month is created with its target hours first: March 2024 has 21 weekdays of 8
    // hours, which makes 168. The posted 8 hours then start from 0.
    QTest::newRow("month generated first") << false << true << "" << 0 << "8 0 0 0 168";
    // Nothing is created for a number without an employee, and no error is raised.
    QTest::newRow("unknown employee") << false << false << "" << 0 << "none";
}

void TestSaveStunden::sollIstPosting()
{
    QFETCH(bool, hasRow);
    QFETCH(bool, employee);
    QFETCH(QString, grpIstStd);
    QFETCH(int, sonder);
    QFETCH(QString, expected);

    if (employee) {
        ExecQuery(db(), QStringLiteral("INSERT INTO Kostenstellen (NR, Region, EintrDat) VALUES (:nr, 'T-N', :e)"),
                  {{QStringLiteral(":nr"), kEmployee},
                   {QStringLiteral(":e"), QDateTime(D(2020, 1, 1), QTime(0, 0))}});
        TWochenStdList week;
        week.LoadFromDB(kEmployee, db());
        auto item = std::make_unique<TWochenStd>();
        // Five days of 8 hours, from which the target hours of a month created on the way are
        // worked out.
        item->Std1 = item->Std2 = item->Std3 = item->Std4 = item->Std5 = 8;
        week.Add(std::move(item));
        week.SaveToDB(kEmployee, db());
    }
    if (hasRow)
        addSollIst(QStringLiteral("202403"), {{QStringLiteral("IStStunden"), 4.0}, {QStringLiteral("SollStunden"), 160.0}});
    GlobalVars().GrpIstStd = grpIstStd;

    TSaveStunden save = saver();
    // The old hours and costs are 0, the new ones 8 and 400, so this is an added entry. It belongs
    // to group G1.
    save.SaveSollIstSummen(kEmployee, D(2024, 3, 5), QStringLiteral("G1"), sonder, 0, 0, 8, 400);

    QSqlQuery q = ExecQuery(db(), QStringLiteral("SELECT IStStunden, StdUrlaub, KstUrlaub, StdAbbau, SollStunden "
                                                 "FROM Soll_Ist WHERE NR = :nr AND Monat = '202403'"),
                            {{QStringLiteral(":nr"), kEmployee}});
    QString got = QStringLiteral("none");
    if (q.next()) {
        QStringList parts;
        for (int i = 0; i < 5; ++i)
            parts << QString::number(q.value(i).toDouble());
        got = parts.join(u' ');
    }
    QCOMPARE(got, expected);
    QVERIFY(m_questions.isEmpty());
}

void TestSaveStunden::recount_data()
{
    QTest::addColumn<QDate>("datum");
    QTest::addColumn<QString>("expected");  // Monat=UrlaubKum/UeberstKum of every row

    // 202310 carries the balances in by hand; 202401 has a manual holiday value; 209902 lies in
    // the future without hours, so its overtime stays. Every month is walked from the first,
    // whichever month was posted: November was never walked and December holds stale balances.
    const char* const walked = "202310=18/3 202311=10/5 202312=2/7 202400=242/7 202401=100/9 209902=92/9";
    // Holiday falls by the hours taken: 18 - 8 = 10, then 10 - 8 = 2. Overtime grows by actual
    // less target hours: 3 + 2 = 5, then 7. The year row adds its 240 to the 2, January's manual
    // 100 replaces the computed holiday, and the last month takes 8 from it.
    QTest::newRow("from November") << D(2023, 11, 20) << walked;
    QTest::newRow("from December") << D(2023, 12, 5) << walked;
    QTest::newRow("from January, year row included") << D(2024, 1, 15) << walked;
}

void TestSaveStunden::recount()
{
    QFETCH(QDate, datum);
    QFETCH(QString, expected);

    ExecQuery(db(), QStringLiteral("INSERT INTO Kostenstellen (NR, Region) VALUES (:nr, 'T-N')"),
              {{QStringLiteral(":nr"), kEmployee}});
    // An invalid QVariant is stored as NULL, which stands for no manual value and keeps the
    // computed balance.
    const auto row = [](double ist, double soll, double urlaub, const QVariant& urlaubMan = {}) {
        return SqlBinds{{QStringLiteral("IStStunden"), ist}, {QStringLiteral("SollStunden"), soll},
                        {QStringLiteral("StdUrlaub"), urlaub}, {QStringLiteral("UrlaubMan"), urlaubMan}};
    };
    addSollIst(QStringLiteral("202310"), {{QStringLiteral("UrlaubMan"), 18.0}, {QStringLiteral("UeberstMan"), 3.0}});
    addSollIst(QStringLiteral("202311"), row(10, 8, 8));
    SqlBinds december = row(10, 8, 8);
    // Stale balances, which must be replaced by 2 and 7 and not carried on.
    december.append({QStringLiteral("UrlaubKum"), 50.0});
    december.append({QStringLiteral("UeberstKum"), 40.0});
    addSollIst(QStringLiteral("202312"), december);
    // Month 00 sorts between December and January, so the walk meets the new year's holiday before
    // the first month that uses it.
    addSollIst(QStringLiteral("202400"), row(0, 0, 240));
    addSollIst(QStringLiteral("202401"), row(10, 8, 8, 100.0));
    // Were the target hours of this month counted, overtime would drop from 9 to -151.
    addSollIst(QStringLiteral("209902"), row(0, 160, 8));

    TSaveStunden save = saver();
    // All amounts are 0, so the hours in the rows stay as they are and only the walk over the
    // balances shows.
    save.SaveSollIstSummen(kEmployee, datum, QString(), 0, 0, 0, 0, 0);

    QStringList got;
    QSqlQuery q = ExecQuery(db(), QStringLiteral("SELECT Monat, UrlaubKum, UeberstKum FROM Soll_Ist ORDER BY Monat"));
    while (q.next())
        got << QStringLiteral("%1=%2/%3").arg(q.value(0).toString()).arg(q.value(1).toDouble()).arg(q.value(2).toDouble());
    QCOMPARE(got.join(u' '), expected);
}

// A year generated with its target hours and no entry yet: the first posting, in December,
// carries every month's missing hours into the balance, as the recalculation's walk does.
void TestSaveStunden::recountWalksMonthsWithoutEntries()
{
    ExecQuery(db(), QStringLiteral("INSERT INTO Kostenstellen (NR, Region) VALUES (:nr, 'T-N')"),
              {{QStringLiteral(":nr"), kEmployee}});
    addSollIst(QStringLiteral("202400"), {{QStringLiteral("StdUrlaub"), 200.0}});
    // The month needs its leading zero: the key is text, and "20241" would not sort in calendar
    // order.
    for (int m = 1; m <= 12; ++m)
        addSollIst(QStringLiteral("2024%1").arg(m, 2, 10, QLatin1Char('0')), {{QStringLiteral("SollStunden"), 160.0}});

    TSaveStunden save = saver();
    save.SaveSollIstSummen(kEmployee, D(2024, 12, 3), QString(), 1, 0, 0, 8, 400);

    QStringList got;
    QSqlQuery q = ExecQuery(db(), QStringLiteral("SELECT Monat, UrlaubKum, UeberstKum FROM Soll_Ist ORDER BY Monat"));
    while (q.next())
        got << QStringLiteral("%1=%2/%3").arg(q.value(0).toString(), q.value(1).toString(), q.value(2).toString());
    QCOMPARE(got.size(), 13);
    QCOMPARE(got.at(0), QStringLiteral("202400=200/0"));
    QCOMPARE(got.at(1), QStringLiteral("202401=200/-160"));
    // Eleven months of 160 missing hours each.
    QCOMPARE(got.at(11), QStringLiteral("202411=200/-1760"));
    // December adds 160 missing hours but gets 8 back, as holiday counts as actual time: -1760 -
    // 160 + 8 = -1912. The same 8 hours lower the holiday balance from 200 to 192.
    QCOMPARE(got.at(12), QStringLiteral("202412=192/-1912"));
}

// Soll_Ist asks at once; No passes the error on and leaves the month as it was.
void TestSaveStunden::lockedSollIstRow()
{
    addSollIst(QStringLiteral("202403"), {{QStringLiteral("IStStunden"), 4.0}});
    holdLock(QStringLiteral("UPDATE Soll_Ist SET BemerkUrlaub = 'x' WHERE Monat = '202403'"));
    TSaveStunden save = saver();
    QVERIFY_THROWS_EXCEPTION(
        DatabaseError, save.SaveSollIstSummen(kEmployee, D(2024, 3, 5), QString(), 0, 0, 0, 8, 400));
    // nobody to ask: No
    TSaveStunden unasked(db(), m_tree.get());
    QVERIFY_THROWS_EXCEPTION(
        DatabaseError, unasked.SaveSollIstSummen(kEmployee, D(2024, 3, 5), QString(), 0, 0, 0, 8, 400));
    // Frees the row before it is read back, and restores the normal waiting time.
    release();
    // The one question comes from the first poster, which got No from the default answer; the
    // second failed without asking.
    QCOMPARE(m_questions.size(), 1);
    QVERIFY(m_questions.first().startsWith(QStringLiteral("Auf Tabelle Soll_Ist kann momentan nicht geschrieben werden.")));
    QCOMPARE(scalar(QStringLiteral("SELECT IStStunden FROM Soll_Ist WHERE Monat = '202403'")).toDouble(), 4.0);
}

VARODAN_TEST_GUILESS_MAIN(TestSaveStunden)
#include "tst_SaveStunden.moc"
