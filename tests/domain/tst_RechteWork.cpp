/*
 * Checks who may log in and what a right number means. A login test writes staff rows and, if
 * needed, a master password hash, calls CheckPassword, CheckLoginAllowed or CheckLoginToken, and
 * then looks at the result, the refusal text, the current user name and the stored row. Passwords
 * go in scrambled by TSchlWork::EncodeSchl, and the hashes are made from that scrambled text, not
 * from the plain one. The hash cost, the language strings and the current user name are
 * process-wide: initTestCase lowers the cost before the first hash is made, and init empties the
 * tables and resets the name before each row.
 */
#include "ConnectionGlobals.h"
#include "IniDataText.h"
#include "IniFile.h"
#include "MessageBoxRecorder.h"
#include "MessageDlg.h"
#include "RechteWork.h"
#include "Schl.h"
#include "SchemaTables.h"
#include "Sprache.h"
#include "SqlExec.h"
#include "TestDatabase.h"
#include "TestMain.h"
#include "TestPasswordHash.h"

#include <QDateTime>
#include <QHash>
#include <QScopeGuard>
#include <QSqlQuery>
#include <QTest>

#include <optional>

namespace {

// The stored hash of a password, made once for the whole program with the smallest work
// factors: the program's deliberately slow key derivation takes seconds under the sanitizers
// for each hash and each check of one, and the checks only need a valid one. For the same
// reason the program's own hashes (a re-hash, the stand-in check for a user without a hash)
// take the smallest factors too; hashOfNewPassword makes its own with the program's.
QString rechteHashOf(const QString& password)
{
    // Keyed by the plain password. A salted hash would come out different each time, but one hash
    // stays valid for any number of checks, so keeping the first is enough.
    static QHash<QString, QString> made;
    auto it = made.constFind(password);
    // The password is scrambled before it is hashed because the login check receives the scrambled
    // text. A hash of the plain text would never match.
    if (it == made.constEnd())
        it = made.insert(password, CheapPasswordHash(TSchlWork::EncodeSchl(password)));
    return it.value();
}

}  // namespace

// Right values, lookups, the rights list in table Rechte and the login check with its
// password hashes, on both engines.
class TestRechteWork final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanupTestCase();

    void classification_data();
    void classification();
    void desktopLookupsGrantFullRight();
    void findRechtTakesLastEntry();
    void saveToDbWritesAreasAndNulls();
    void groupRight();
    void checkPassword_data();
    void checkPassword();
    void masterLoginResetByNormalLogin();
    void hashOfNewPassword();
    void staffRule_data();
    void staffRule();
    void failedLoginsWaitLongerAndAreLogged();
    void rememberedLoginToken();

private:
    void addUser(const QString& kuerzel, const QVariant& password, bool personal = true,
                 const QVariant& austrDat = QVariant());
    QString storedPassword(const QString& kuerzel) const;
    void setMasterHash(const QString& hash);

    TestDatabase m_tdb;
    QStringList m_messages;
    // Optional because it takes effect from its construction to its destruction: it is made at the
    // end of initTestCase and dropped first in cleanupTestCase.
    std::optional<MessageBoxRecorder> m_boxes;
};

void TestRechteWork::initTestCase()
{
    // Has to come before any hash is made or checked, and cleanupTestCase sets it back.
    TRechteWork::SetPasswordHashCost(TRechteWork::PasswordHashCost::Smallest);
    VARODAN_CREATE_TEST_DB(m_tdb);
    // Creates just the three tables these tests use, from the program's own table definitions in
    // the dialect of the engine under test.
    for (const char* name : {"Kostenstellen", "IniData", "Rechte"})
        for (const QString& sql : m_tdb.dialect().createTableStatements(*FindTableDef(QString::fromLatin1(name)), false))
            ExecSql(m_tdb.db(), sql);
    SetSprachStrings(std::make_unique<TSprachStringsTxt>(QStringLiteral("ger")));
    // The refusal texts compared further down are looked up in this file, so there is no point in
    // going on without it.
    QVERIFY2(!SprachStrings()->LoadStr(2276).isEmpty(), "the shipped German file did not load");
    // The recorder answers each box with mrOk, so nothing waits for a click, and notes its text in
    // m_messages.
    m_boxes.emplace(mrOk, MessageBoxRecorder::Presenter, &m_messages);
}

void TestRechteWork::cleanupTestCase()
{
    m_boxes.reset();
    SetSprachStrings(nullptr);
    TRechteWork::SetPasswordHashCost(TRechteWork::PasswordHashCost::Program);
}

// VORHER is a user name no test logs in with. If it is still there after a call, the call has not
// changed the current user.
void TestRechteWork::init()
{
    for (const char* name : {"Kostenstellen", "IniData", "Rechte"})
        ExecSql(m_tdb.db(), QStringLiteral("DELETE FROM %1").arg(QLatin1String(name)));
    m_messages.clear();
    SetCurrentUserName(QStringLiteral("VORHER"));
}

// The number is the short name followed by the count of rows so far: the first MM becomes MM0, a
// second one MM1. This stays unique because no test deletes rows between two calls. personal =
// false makes the row a cost centre, and a null austrDat means that no leaving date is stored.
void TestRechteWork::addUser(const QString& kuerzel, const QVariant& password, bool personal, const QVariant& austrDat)
{
    // the number must be unique; the short name need not be
    QSqlQuery n = ExecQuery(m_tdb.db(), QStringLiteral("SELECT COUNT(*) FROM Kostenstellen"));
    // On failure this leaves addUser alone; the calling test goes on without the row.
    QVERIFY(n.next());
    ExecQuery(m_tdb.db(),
              QStringLiteral("INSERT INTO Kostenstellen (NR, Kuerzel, Personal, Password, AustrDat) "
                             "VALUES (:n, :k, :p, :pw, :a)"),
              {{QStringLiteral(":n"), QString(kuerzel + QString::number(n.value(0).toInt()))},
               {QStringLiteral(":k"), kuerzel},
               {QStringLiteral(":p"), personal},
               {QStringLiteral(":pw"), password},
               {QStringLiteral(":a"), austrDat.isNull() ? QVariant(QMetaType::fromType<QDateTime>()) : austrDat}});
}

// Reads the first row found, without an order, so it is meant for tests with one row per short
// name. NULL, an empty password and a missing row all come back as an empty text.
QString TestRechteWork::storedPassword(const QString& kuerzel) const
{
    QSqlQuery q = ExecQuery(m_tdb.db(), QStringLiteral("SELECT Password FROM Kostenstellen WHERE Kuerzel = :k"),
                            {{QStringLiteral(":k"), kuerzel}});
    return q.next() ? q.value(0).toString() : QString();
}

// Writes the whole settings text anew. With an empty hash the key is left out altogether, which is
// how a database without a master password looks.
void TestRechteWork::setMasterHash(const QString& hash)
{
    TIniFile ini;
    ini.WriteString(QStringLiteral("Firma"), QStringLiteral("Name"), QStringLiteral("Büro"));
    if (!hash.isEmpty())
        ini.WriteString(QStringLiteral("Rechte"), QStringLiteral("MasterPasswordHash"), hash);
    WriteIniDataText(m_tdb.db(), QStringLiteral("Data"), ini.SaveToString());
}

// Below 1000 the number is the right itself: 0 full, 1 read only, 2 none, with -1 treated like 2.
// From 1000 on it is a set of options in which several answers can hold at once: 1000 and 2000
// count as full and as no, and are visible all the same. Code that asks isFull alone would miss
// that.
void TestRechteWork::classification_data()
{
    QTest::addColumn<int>("recht");
    QTest::addColumn<bool>("full");
    QTest::addColumn<bool>("readOnly");
    QTest::addColumn<bool>("no");
    QTest::addColumn<bool>("visible");
    QTest::addColumn<bool>("nurEinst");
    QTest::newRow("0 full") << 0 << true << false << false << true << false;
    QTest::newRow("1 read only") << 1 << false << true << false << true << false;
    QTest::newRow("2 none") << 2 << false << false << true << false << false;
    QTest::newRow("-1 not found") << -1 << false << false << true << false << false;
    // An undefined value is neither full, read only nor none, yet it is visible.
    QTest::newRow("3 unknown") << 3 << false << false << false << true << false;
    QTest::newRow("999") << 999 << false << false << false << true << false;
    QTest::newRow("1000 no options") << 1000 << true << false << true << true << false;
    QTest::newRow("1001 main") << 1001 << true << false << false << true << false;
    QTest::newRow("1002 only settings") << 1002 << false << false << false << false << true;
    QTest::newRow("1003 main and settings") << 1003 << true << false << false << true << true;
    // 1256 is 1000 plus 256, and 256 cut to one byte is 0, so the answers are the same as for
    // 1000.
    QTest::newRow("1256 wraps to none") << 1256 << true << false << true << true << false;
    QTest::newRow("2000 picker none") << 2000 << true << false << true << true << false;
    QTest::newRow("2001 picker main") << 2001 << true << false << false << true << false;
    QTest::newRow("2002 picker only settings") << 2002 << false << false << false << false << true;
}

void TestRechteWork::classification()
{
    QFETCH(int, recht);
    QFETCH(bool, full);
    QFETCH(bool, readOnly);
    QFETCH(bool, no);
    QFETCH(bool, visible);
    QFETCH(bool, nurEinst);
    QCOMPARE(TRechteWork::isFull(recht), full);
    QCOMPARE(TRechteWork::isReadOnly(recht), readOnly);
    QCOMPARE(TRechteWork::isNo(recht), no);
    QCOMPARE(TRechteWork::isVisible(recht), visible);
    QCOMPARE(TRechteWork::isNurEinst(recht), nurEinst);
}

// The desktop program grants the full right to everybody and leaves the filters alone.
void TestRechteWork::desktopLookupsGrantFullRight()
{
    addUser(QStringLiteral("MM"), QString());
    addUser(QStringLiteral("AB"), QString());
    // A cost centre, not an employee; it must be missing from the list and the count below.
    addUser(QStringLiteral("K1"), QString(), false);
    TRechteWork rechte;
    // Set beforehand to show that the lookup neither fills nor clears the filter.
    QString read = QStringLiteral("vorher lesen");
    QString write;
    // XY is not in the table at all and still gets 0, the full right.
    QCOMPARE(rechte.GetRechte(QStringLiteral("XY"), QStringLiteral("FrmProj"), read, write, -1), 0);
    QCOMPARE(read, QStringLiteral("vorher lesen"));
    QVERIFY(write.isEmpty());
    QVERIFY(rechte.MaHatRechte(QStringLiteral("unbekannt"), QStringLiteral("FrmPers")));
    // The old entry has to go: GetMaMitRecht replaces the list and does not append to it.
    QStringList list{QStringLiteral("alt")};
    rechte.GetMaMitRecht(QStringLiteral("FrmKlnd"), list);
    QCOMPARE(list, (QStringList{QStringLiteral("MM"), QStringLiteral("AB")}));
    QCOMPARE(rechte.AnzRechte(QStringLiteral("FrmKlnd")), 2);
}

void TestRechteWork::findRechtTakesLastEntry()
{
    TRechteWork rechte;
    // Two forms and one report make three entries. The second call appends FrmProj again without
    // looking for the existing one, which makes four.
    rechte.LoadFromFormRepList(QStringLiteral("MM"), {QStringLiteral("FrmProj"), QStringLiteral("FrmPers")},
                               {QStringLiteral("RepZeiten")});
    rechte.LoadFromFormRepList(QStringLiteral("MM"), {QStringLiteral("FrmProj")}, {});
    QCOMPARE(int(rechte.RechtList().size()), 4);
    // Loaded entries start with right 0, so the 1 tells the later FrmProj entry from the earlier
    // one.
    rechte.RechtList().back()->Recht = 1;
    // Compares addresses, so an equal entry elsewhere in the list would not pass. The list owns
    // the entries, and the pointer is good only as long as its entry stays in the list.
    QCOMPARE(rechte.FindRecht(QStringLiteral("MM"), QStringLiteral("FrmProj")), rechte.RechtList().back().get());
    QVERIFY(!rechte.FindRecht(QStringLiteral("mm"), QStringLiteral("FrmProj")));  // exact comparison
    QCOMPARE(rechte.FindRecht(QStringLiteral("MM"), QStringLiteral("RepZeiten"))->Recht, 0);
    rechte.SetAllNo();
    QCOMPARE(rechte.RechtList().front()->Recht, 2);
    // Also overwrites the 1 set above: SetAllFull turns each entry to 0, as SetAllNo turned it to
    // 2.
    rechte.SetAllFull();
    QCOMPARE(rechte.RechtList().back()->Recht, 0);
}

void TestRechteWork::saveToDbWritesAreasAndNulls()
{
    // An older row for the same user and area. After saving there must be one FrmProj row with
    // right 1, not two rows and not the old right 2.
    ExecQuery(m_tdb.db(), QStringLiteral("INSERT INTO Rechte (Kuerzel, Bereich, Recht, Filter) VALUES ('MM', 'FrmProj', 2, 'alt')"));
    TRechteWork rechte;
    // Fills the list directly, without LoadFromFormRepList, so that an entry without an area can
    // be put in as well.
    auto add = [&rechte](const QString& bereich, int recht, const QString& filter, const QString& write) {
        auto r = std::make_unique<TRecht>();
        r->Kuerzel = QStringLiteral("MM");
        r->Bereich = bereich;
        r->Recht = recht;
        r->Filter = filter;
        r->FilterWrite = write;
        rechte.RechtList().push_back(std::move(r));
    };
    // The doubled quotes belong to the filter text, which is itself a piece of SQL. They must come
    // back doubled; a single quote would mean that the text had been pasted into the statement.
    add(QStringLiteral("FrmProj"), 1, QString(), QStringLiteral("NR = 'O''Neil'"));
    add(QString(), 0, QStringLiteral("nie"), QString());  // no area: skipped
    add(QStringLiteral("FrmPers"), 0, QStringLiteral("1=1"), QString());
    rechte.SaveToDB();

    // Sorted by area, so FrmPers comes first although it was added last.
    QSqlQuery q = ExecQuery(m_tdb.db(), QStringLiteral(
        "SELECT Bereich, Recht, Filter, FilterWrite, FilterDisplay FROM Rechte ORDER BY Bereich"));
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toString(), QStringLiteral("FrmPers"));
    QCOMPARE(q.value(2).toString(), QStringLiteral("1=1"));
    QVERIFY(q.value(3).isNull());
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toString(), QStringLiteral("FrmProj"));
    QCOMPARE(q.value(1).toInt(), 1);
    QVERIFY(q.value(2).isNull());  // cleared to NULL, not an empty text
    QCOMPARE(q.value(3).toString(), QStringLiteral("NR = 'O''Neil'"));
    QVERIFY(q.value(4).isNull());
    // No third row: the entry without an area was not written.
    QVERIFY(!q.next());
}

// Group rights are in the same table as user rights, under the group name with "GRP:" in front.
// Only right 0 counts as having the right; read only (1) and a missing row both give false.
void TestRechteWork::groupRight()
{
    ExecQuery(m_tdb.db(), QStringLiteral("INSERT INTO Rechte (Kuerzel, Bereich, Recht) VALUES ('GRP:BAU', 'FrmProj', 0)"));
    ExecQuery(m_tdb.db(), QStringLiteral("INSERT INTO Rechte (Kuerzel, Bereich, Recht) VALUES ('GRP:BAU', 'FrmPers', 1)"));
    const TRechteWork rechte;
    QVERIFY(rechte.GrpHatRechte(QStringLiteral("BAU"), QStringLiteral("FrmProj")));
    QVERIFY(!rechte.GrpHatRechte(QStringLiteral("BAU"), QStringLiteral("FrmPers")));
    QVERIFY(!rechte.GrpHatRechte(QStringLiteral("BAU"), QStringLiteral("FrmKlnd")));
    // The quotes are part of the name looked for, and no group is called that. Inside the SQL text
    // the OR would be true for each row.
    QVERIFY(!rechte.GrpHatRechte(QStringLiteral("BAU' OR '1'='1"), QStringLiteral("FrmKlnd")));
}

namespace {
// How the password column of the test user is filled: a hash, the scrambled text itself, an empty
// text or SQL NULL. The rows carry it as an int, which needs no meta type registration.
enum class Stored { Hash, Legacy, Empty, Null };
}

void TestRechteWork::checkPassword_data()
{
    QTest::addColumn<int>("stored");      // how the user's password is stored
    QTest::addColumn<bool>("withMaster"); // the database has a master password
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("given");   // plain text; the test scrambles it as the dialog does
    QTest::addColumn<bool>("ok");
    QTest::addColumn<int>("message");     // language text shown, 0 none
    QTest::addColumn<bool>("admin");

    const QString mm = QStringLiteral("MM");
    const QString right = QStringLiteral("geheim");
    const QString master = QStringLiteral("Hauptschlüssel");
    QTest::newRow("hash, right") << int(Stored::Hash) << false << mm << right << true << 0 << false;
    // Differs from the right password in one capital letter, so the check is case-sensitive.
    QTest::newRow("hash, wrong") << int(Stored::Hash) << false << mm << QStringLiteral("Geheim") << false << 2270 << false;
    QTest::newRow("hash, empty given") << int(Stored::Hash) << false << mm << QString() << false << 2270 << false;
    QTest::newRow("legacy, right") << int(Stored::Legacy) << false << mm << right << true << 0 << false;
    QTest::newRow("legacy, wrong") << int(Stored::Legacy) << false << mm << QStringLiteral("geheim2") << false << 2270 << false;
    // A user with no password set gets in with an empty entry, whether the column holds an empty
    // text or NULL. Anything typed is refused.
    QTest::newRow("empty, empty given") << int(Stored::Empty) << false << mm << QString() << true << 0 << false;
    QTest::newRow("null, empty given") << int(Stored::Null) << false << mm << QString() << true << 0 << false;
    QTest::newRow("empty, something given") << int(Stored::Empty) << false << mm << right << false << 2270 << false;
    QTest::newRow("unknown user") << int(Stored::Hash) << false << QStringLiteral("XY") << right << false << 2276 << false;
    // The master password works only for a user who exists; the refusal is the same as without it.
    QTest::newRow("unknown user, master") << int(Stored::Hash) << true << QStringLiteral("XY") << master << false << 2276 << false;
    QTest::newRow("master") << int(Stored::Hash) << true << mm << master << true << 0 << true;
    QTest::newRow("master on legacy user") << int(Stored::Legacy) << true << mm << master << true << 0 << true;
    QTest::newRow("master without option") << int(Stored::Hash) << false << mm << master << false << 2270 << false;
    // A master password in the database does not make a normal login an admin login.
    QTest::newRow("own password beside master") << int(Stored::Hash) << true << mm << right << true << 0 << false;
    QTest::newRow("user name is a value") << int(Stored::Hash) << false << QStringLiteral("MM' OR '1'='1") << right << false << 2276 << false;
}

void TestRechteWork::checkPassword()
{
    QFETCH(int, stored);
    QFETCH(bool, withMaster);
    QFETCH(QString, user);
    QFETCH(QString, given);
    QFETCH(bool, ok);
    QFETCH(int, message);
    QFETCH(bool, admin);

    const QString legacy = TSchlWork::EncodeSchl(QStringLiteral("geheim"));
    QVariant value;
    switch (Stored(stored)) {
    case Stored::Hash: value = rechteHashOf(QStringLiteral("geheim")); break;
    case Stored::Legacy: value = legacy; break;
    case Stored::Empty: value = QString(); break;
    case Stored::Null: value = QVariant(QMetaType::fromType<QString>()); break;
    }
    addUser(QStringLiteral("MM"), value);
    setMasterHash(withMaster ? rechteHashOf(QStringLiteral("Hauptschlüssel"))
                             : QString());

    TRechteWork rechte;
    // Replaces the wait after a refused login with nothing, so the refused rows take no extra
    // time.
    rechte.SetFailureWait([](int) {});
    const QString scrambled = TSchlWork::EncodeSchl(given);
    TLoginRefusal refusal;
    QCOMPARE(rechte.CheckPassword(user, scrambled, &refusal), ok);
    QCOMPARE(rechte.AlwaysAdmin(), admin);
    // The current user changes only when the login succeeds; after a refusal the name set by
    // init() is still there.
    QCOMPARE(CurrentUserName(), ok ? user : QStringLiteral("VORHER"));
    QCOMPARE(refusal.textNumber, message);
    // Without a message number the refusal text must be empty; otherwise it is the language text
    // with the user's name filled in.
    QCOMPARE(LoginRefusalText(refusal), message ? SprachStrings()->GetMsgString(message, user) : QString());
    QVERIFY2(m_messages.isEmpty(), qPrintable(m_messages.join(QLatin1Char('|'))));  // the caller says it

    const QString after = storedPassword(QStringLiteral("MM"));
    // A login with the user's own password is the moment when a scrambled text is replaced by a
    // hash. The master password says nothing about the user's own, so after a master login the old
    // text must stay, as it must after a refusal.
    if (Stored(stored) == Stored::Legacy && ok && !admin) {
        // re-hashed: no longer the scrambled text, and the same password logs in again
        QVERIFY(TRechteWork::IsPasswordHash(after));
        QVERIFY(after.size() <= 100);
        m_messages.clear();
        // The refusal argument may be left out. This call now checks against the new hash, where
        // the first one compared with the scrambled text.
        QVERIFY(rechte.CheckPassword(user, scrambled));
        QVERIFY(!rechte.CheckPassword(user, TSchlWork::EncodeSchl(QStringLiteral("anders"))));
        QVERIFY(m_messages.isEmpty());
    } else if (Stored(stored) == Stored::Legacy) {
        QCOMPARE(after, legacy);
    }
}

// The same object is used for one login after another, so AlwaysAdmin must not outlive the login
// that set it. Both a normal login and a refused one take it back.
void TestRechteWork::masterLoginResetByNormalLogin()
{
    addUser(QStringLiteral("MM"), rechteHashOf(QStringLiteral("a")));
    setMasterHash(rechteHashOf(QStringLiteral("m")));
    TRechteWork rechte;
    rechte.SetFailureWait([](int) {});
    QVERIFY(rechte.CheckPassword(QStringLiteral("MM"), TSchlWork::EncodeSchl(QStringLiteral("m"))));
    QVERIFY(rechte.AlwaysAdmin());
    QVERIFY(rechte.CheckPassword(QStringLiteral("MM"), TSchlWork::EncodeSchl(QStringLiteral("a"))));
    QVERIFY(!rechte.AlwaysAdmin());
    QVERIFY(rechte.CheckPassword(QStringLiteral("MM"), TSchlWork::EncodeSchl(QStringLiteral("m"))));
    QVERIFY(!rechte.CheckPassword(QStringLiteral("MM"), TSchlWork::EncodeSchl(QStringLiteral("x"))));
    QVERIFY(!rechte.AlwaysAdmin());
}

void TestRechteWork::hashOfNewPassword()
{
    TRechteWork::SetPasswordHashCost(TRechteWork::PasswordHashCost::Program);
    // Goes back to the small cost even if a check fails half way; otherwise each later hash in
    // this program would be slow.
    const auto cheapAgain = qScopeGuard([] { TRechteWork::SetPasswordHashCost(TRechteWork::PasswordHashCost::Smallest); });
    // An empty password gives an empty text and no hash, which fits the rule that an empty column
    // accepts an empty entry.
    QVERIFY(TRechteWork::MakePasswordHash(QString()).isEmpty());
    const QString scrambled = TSchlWork::EncodeSchl(QStringLiteral("Passwort"));
    const QString a = TRechteWork::MakePasswordHash(scrambled);
    const QString b = TRechteWork::MakePasswordHash(scrambled);
    QVERIFY(a.startsWith(QLatin1String("$argon2id$")));
    QVERIFY(a.size() <= 100);  // fits Kostenstellen.Password
    QVERIFY(a != b);           // salted
    // Verifying works for either hash, as the salt is part of the hash text; here the second one
    // is taken.
    QVERIFY(TRechteWork::VerifyPasswordHash(b, scrambled));
    QVERIFY(!TRechteWork::VerifyPasswordHash(scrambled, scrambled));  // a scrambled text is no hash
}

// Only staff rows are users: a cost centre with the short name lets nobody in, a short name of
// several employees and an employee who has left are refused. The system-account login
// (CheckLoginAllowed) follows the same rule without a password.
void TestRechteWork::staffRule_data()
{
    QTest::addColumn<QString>("rows");    // per row: s(taff) or c(ost centre), h(ash) or n(o password), l(eft yesterday) or t(oday)
    QTest::addColumn<QString>("given");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QString>("message");  // part of the text shown
    QTest::addColumn<bool>("allowed");     // CheckLoginAllowed

    QTest::newRow("cost centre without password") << "cn" << "" << false << "nicht bekannt" << false;
    // The cost centre is stored first and has no password. If the check took the first row with
    // the short name, the employee's own password would be refused here.
    QTest::newRow("cost centre before the employee, own password") << "cn sh" << "geheim" << true << "" << true;
    // An empty entry would match the cost centre's missing password, but only the employee's hash
    // counts. CheckLoginAllowed still says yes, since it looks at no password.
    QTest::newRow("cost centre before the employee, empty password") << "cn sh" << "" << false << "falsch" << true;
    QTest::newRow("two employees") << "sh sh" << "geheim" << false << "mehreren Mitarbeitern" << false;
    // The empty entry fits one of the two employees, and yet the short name is refused because it
    // is not unique.
    QTest::newRow("two employees, one without password") << "sh sn" << "" << false << "mehreren Mitarbeitern" << false;
    QTest::newRow("left yesterday") << "shl" << "geheim" << false << "ausgetreten" << false;
    // The password is checked before the leaving date: a wrong one gets the usual "falsch", and
    // the departure is mentioned only with the right one.
    QTest::newRow("left yesterday, wrong password") << "shl" << "falsch" << false << "falsch" << false;
    // The last day still counts as employed; the login ends on the day after.
    QTest::newRow("leaves today") << "sht" << "geheim" << true << "" << true;
}

void TestRechteWork::staffRule()
{
    QFETCH(QString, rows);
    QFETCH(QString, given);
    QFETCH(QString, message);
    const QString hash = rechteHashOf(QStringLiteral("geheim"));
    const QDate today = QDate::currentDate();
    // Each word is one row. "cn sh" adds a cost centre without a password and then an employee
    // with a hash, both called MM. A third letter sets the leaving date: l is yesterday, t is
    // today.
    for (const QString& r : rows.split(u' ')) {
        QVariant austr;
        if (r.size() > 2)
            austr = QDateTime(r.at(2) == u'l' ? today.addDays(-1) : today, QTime(0, 0));
        addUser(QStringLiteral("MM"), r.at(1) == u'h' ? QVariant(hash) : QVariant(QMetaType::fromType<QString>()),
                r.at(0) == u's', austr);
    }
    TRechteWork rechte;
    rechte.SetFailureWait([](int) {});
    TLoginRefusal refusal;
    // QTEST compares with the column named "ok" of the current row, so that column needs no
    // QFETCH.
    QTEST(rechte.CheckPassword(QStringLiteral("MM"), TSchlWork::EncodeSchl(given), &refusal), "ok");
    const QString said = LoginRefusalText(refusal);
    if (message.isEmpty())
        QVERIFY2(said.isEmpty(), qPrintable(said));
    else
        QVERIFY2(said.contains(message), qPrintable(said));
    QFETCH(bool, allowed);
    TLoginRefusal notAllowed;
    QCOMPARE(rechte.CheckLoginAllowed(QStringLiteral("MM"), &notAllowed), allowed);
    // The refusal text and the return value must agree: a text exactly when the login is not
    // allowed.
    QCOMPARE(LoginRefusalText(notAllowed).isEmpty(), allowed);
    QVERIFY2(m_messages.isEmpty(), qPrintable(m_messages.join(u'|')));  // the caller says it
}

void TestRechteWork::failedLoginsWaitLongerAndAreLogged()
{
    addUser(QStringLiteral("MM"), rechteHashOf(QStringLiteral("geheim")));
    TRechteWork rechte;
    QList<int> waits;
    // Collects the waiting times instead of waiting, so the delays can be compared without
    // spending them.
    rechte.SetFailureWait([&waits](int ms) { waits << ms; });
    // The message handler is a plain function pointer, so its lambda can capture nothing and needs
    // a static list. That list outlives the test, hence the clear().
    static QStringList logged;
    logged.clear();
    const QtMessageHandler previous = qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& m) {
        logged << m;
    });
    // A text that appears in no other message, so that finding it in the log can only mean that
    // the typed password was written there.
    const QString typed = QStringLiteral("Rate-Versuch");
    for (const QString& user : {QStringLiteral("MM"), QStringLiteral("XY"), QStringLiteral("MM")})
        QVERIFY(!rechte.CheckPassword(user, TSchlWork::EncodeSchl(typed)));
    QVERIFY(rechte.CheckPassword(QStringLiteral("MM"), TSchlWork::EncodeSchl(QStringLiteral("geheim"))));
    QVERIFY(!rechte.CheckPassword(QStringLiteral("MM"), TSchlWork::EncodeSchl(typed)));
    // The old handler is back before the comparisons, so their own output is shown and does not
    // land in the list.
    qInstallMessageHandler(previous);

    QCOMPARE(waits, (QList<int>{250, 500, 1000, 250}));  // unknown users count too; a success starts again
    // One line for each of the four refused logins and none for the successful one. The second
    // refusal was for XY, so its line has index 1.
    QCOMPARE(logged.size(), 4);
    QVERIFY(logged.at(1).contains(QLatin1String("XY")));
    for (const QString& line : std::as_const(logged)) {
        // The scrambled form must not be logged either.
        QVERIFY2(!line.contains(typed) && !line.contains(TSchlWork::EncodeSchl(typed)), qPrintable(line));
    }
    // The wait doubles from 250 but stops growing at 8000 ms, however many failures there are.
    QCOMPARE(TRechteWork::FailureDelayMs(20), 8000);
}

// The remembered login keeps a random token, never the password; the database keeps only its
// hash, and a new token or a departure ends the old one.
void TestRechteWork::rememberedLoginToken()
{
    const QString scrambled = TSchlWork::EncodeSchl(QStringLiteral("geheim"));
    addUser(QStringLiteral("MM"), rechteHashOf(QStringLiteral("geheim")));
    // Same password as MM, but with a leaving date three days ago.
    addUser(QStringLiteral("AU"), rechteHashOf(QStringLiteral("geheim")), true,
            QDateTime(QDate::currentDate().addDays(-3), QTime(0, 0)));
    TRechteWork rechte;
    const QString token = rechte.NewLoginToken(QStringLiteral("MM"));
    QVERIFY(TSchlWork::IsSchlCode(token));  // the settings file keeps it as it is
    QVERIFY(token != scrambled);
    QSqlQuery q = ExecQuery(m_tdb.db(), QStringLiteral("SELECT LoginToken FROM Kostenstellen WHERE Kuerzel = 'MM'"));
    QVERIFY(q.next());
    const QString tokenHash = q.value(0).toString();
    // Ends the open read before NewLoginToken writes to the same table on this connection.
    q.finish();
    QCOMPARE(tokenHash.size(), 64);
    QVERIFY(tokenHash != token);

    QVERIFY(rechte.CheckLoginToken(QStringLiteral("MM"), token));
    QCOMPARE(CurrentUserName(), QStringLiteral("MM"));
    QVERIFY(!rechte.AlwaysAdmin());
    // MM is logged in from the check above; the name is reset before the refusals.
    SetCurrentUserName(QStringLiteral("VORHER"));
    QVERIFY(!rechte.CheckLoginToken(QStringLiteral("MM"), scrambled));  // an old file's password is no token
    QVERIFY(!rechte.CheckLoginToken(QStringLiteral("MM"), QString()));
    QVERIFY(!rechte.CheckLoginToken(QStringLiteral("XY"), token));
    // The row has room for one hash, so a new token replaces the old one and the first token stops
    // working.
    const QString next = rechte.NewLoginToken(QStringLiteral("MM"));
    QVERIFY(next != token);
    QVERIFY(!rechte.CheckLoginToken(QStringLiteral("MM"), token));
    QVERIFY(rechte.CheckLoginToken(QStringLiteral("MM"), next));

    SetCurrentUserName(QStringLiteral("VORHER"));
    QVERIFY(rechte.NewLoginToken(QStringLiteral("AU")).isEmpty());
    // Stores a hash by hand, because NewLoginToken gives a departed user no token. This is the
    // case of somebody who leaves while a login is still remembered.
    ExecQuery(m_tdb.db(), QStringLiteral("UPDATE Kostenstellen SET LoginToken = :h WHERE Kuerzel = 'AU'"),
              {{QStringLiteral(":h"), tokenHash}});
    QVERIFY(!rechte.CheckLoginToken(QStringLiteral("AU"), token));
    QCOMPARE(CurrentUserName(), QStringLiteral("VORHER"));
    QVERIFY(m_messages.isEmpty());  // silent
}

VARODAN_TEST_GUILESS_MAIN(TestRechteWork)
#include "tst_RechteWork.moc"
