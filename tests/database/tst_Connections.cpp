// Connections as the connection factory makes them: libpq's connection text kept whole (quoting,
// every keyword, the password file, the password prompt), a lost server connection opened
// again, and the local file checks before SQLite opens a file.
#include "ConnectionFactory.h"
#include "DriverError.h"
#include "DatabaseError.h"
#include "PgPassFile.h"
#include "PgPasswordRole.h"
#include "SqlExec.h"
#include "TestDatabase.h"
#include "TestMain.h"
#include "Transaction.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

#include <optional>
#include <grp.h>
#include <sys/stat.h>
#include <vector>
#include <unistd.h>

namespace {

// The file checks look at the rights of the real user; root may write every file, so a test run
// as root looks through the eyes of an ordinary account for a while (the saved id brings root back).
class AsOrdinaryUser final {
public:
    // Serves as user id, group id and, in giveToOrdinaryUser, as the owner of the files handed
    // over, so the account the test acts as owns exactly those files.
    static constexpr uid_t kUid = 65534;
    // m_switched first means "we are root" and after the last line "the change worked". A run
    // under an ordinary account leaves at once and keeps its own rights, which are already those
    // the checks need.
    AsOrdinaryUser() : m_switched(::geteuid() == 0)
    {
        if (!m_switched)
            return;
        // With a size of 0 getgroups only returns the number of groups; the second call fills the
        // list and trims it to the number really written.
        m_groups.resize(::getgroups(0, nullptr));
        m_groups.resize(::getgroups(int(m_groups.size()), m_groups.data()));
        // The order matters: the user id goes last, because without root's user id the groups
        // could no longer be changed. The third argument keeps 0 as the saved id, which is what
        // lets the destructor return to root. Each call runs only if the one before it succeeded.
        m_switched = ::setgroups(0, nullptr) == 0 && ::setresgid(kUid, kUid, 0) == 0 && ::setresuid(kUid, kUid, 0) == 0;
    }
    ~AsOrdinaryUser()
    {
        // The reverse of the constructor: the user id comes back first, since setting the group id
        // and the group list needs root's rights again. The list saved in m_groups is put back
        // last.
        if (m_switched && ::setresuid(0, 0, 0) == 0 && ::setresgid(0, 0, 0) == 0)
            (void)::setgroups(m_groups.size(), m_groups.data());
    }
    // A copy would give root back when it goes out of scope, while the first object still counts
    // on the ordinary account.
    AsOrdinaryUser(const AsOrdinaryUser&) = delete;
    AsOrdinaryUser& operator=(const AsOrdinaryUser&) = delete;

private:
    bool m_switched;
    std::vector<gid_t> m_groups;
};

// Does nothing in a run without root, where the files already belong to the account that made them
// and a change of owner would be refused anyway.
void giveToOrdinaryUser(const QString& path)
{
    if (::geteuid() == 0)
        (void)::chown(QFile::encodeName(path).constData(), AsOrdinaryUser::kUid, AsOrdinaryUser::kUid);
}

}  // namespace

// Qt Test runs the slots in the order declared here and calls a _data slot before the test of the
// same name, once per row. The tests share the database in m_tdb; the engine it uses decides which
// of them skip themselves, by isPg().
class TestConnections final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();

    void connectionTextIsReadByLibpq_data();
    void connectionTextIsReadByLibpq();
    void serverPasswords_data();
    void serverPasswords();
    void typedPasswordRemembered();
    void lostConnectionIsOpenedAgain();
    void localFileFaults_data();
    void localFileFaults();
    void readOnlySideFileIsMadeUsable();

private:
    bool isPg() const { return m_tdb.engine() == DbEngine::Postgres; }
    TestDatabase m_tdb;
};

void TestConnections::initTestCase() { VARODAN_CREATE_TEST_DB(m_tdb); }

void TestConnections::connectionTextIsReadByLibpq_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("password");  // "!" : refused
    QTest::addColumn<QString>("database");
    QTest::addColumn<QString>("options");
    QTest::newRow("quoted password with a blank")
        << "host=db port=5433 dbname=buero user=pellix password='geheim wort'" << "geheim wort" << "buero" << "";
    // In the raw string the text holds \' and \\, which libpq reads as a plain quote and a single
    // backslash; the expected password shows the result with both escapes gone.
    QTest::newRow("quote and backslash in a password")
        << R"(dbname=buero password='it\'s a \\ test')" << R"(it's a \ test)" << "buero" << "";
    // The options hold the keywords that have no field of their own. They come out with every
    // value quoted and, in this row, in another order than typed: connect_timeout stands before
    // sslmode.
    QTest::newRow("keywords kept") << "dbname=buero sslmode=require connect_timeout=3" << "" << "buero"
                                   << "connect_timeout='3' sslmode='require'";
    QTest::newRow("URI") << "postgresql://pellix:pw@db:5433/buero?sslmode=verify-full" << "pw" << "buero"
                         << "sslmode='verify-full'";
    QTest::newRow("unknown keyword") << "dbname=buero colour=blau" << "!" << "" << "";
    QTest::newRow("unclosed quote") << "dbname=buero password='offen" << "!" << "" << "";
    // This is valid for libpq and still has to be refused: Qt splits its connect options at
    // semicolons, so a value that contains one would be cut in two.
    QTest::newRow("semicolon in a keyword") << "dbname=buero application_name='a;b'" << "!" << "" << "";
}

void TestConnections::connectionTextIsReadByLibpq()
{
    QFETCH(QString, text);
    QFETCH(QString, password);
    QFETCH(QString, database);
    QFETCH(QString, options);
    if (password == QLatin1String("!")) {
        try {
            PgParamsFromConnectionString(text);
            QFAIL("accepted");
        } catch (const DatabaseError& e) {
            QVERIFY2(e.message().startsWith(QStringLiteral("Die Verbindungsangabe ist ungültig")), qPrintable(e.message()));
            // This has its force in the row with the unclosed quote, where "offen" is the password
            // typed: a message that quoted the faulty text would show it to whoever reads the
            // error box.
            QVERIFY(!e.message().contains(QLatin1String("offen")));  // no piece of the text shown
        }
        return;
    }
    const ConnectionParams p = PgParamsFromConnectionString(text);
    QCOMPARE(p.password, password);
    QCOMPARE(p.database, database);
    QCOMPARE(p.options, options);
    // and back: libpq reads the made text to the same values
    QCOMPARE(PgParamsFromConnectionString(PgConnectionString(p, true)).password, password);
}

void TestConnections::serverPasswords_data()
{
    QTest::addColumn<QString>("password");   // in the connection text
    QTest::addColumn<QString>("passFile");   // line of the password file, empty: none
    QTest::addColumn<QString>("prompt");     // the prompt's answer, empty: cancels
    QTest::addColumn<QString>("extra");      // more keywords
    QTest::addColumn<int>("outcome");        // -1 connects, else the DbErrorKind
    const int ok = -1, auth = int(DbErrorKind::Authentication), conn = int(DbErrorKind::Connection);
    // The password column goes into the connection text as it stands, so a blank needs libpq's
    // quotes here. The password file and the prompt take the same password bare, as the rows below
    // show.
    QTest::newRow("quoted password with a blank") << "'geheim wort'" << "" << "" << "" << ok;
    QTest::newRow("wrong password") << "falsch" << "" << "" << "" << auth;
    QTest::newRow("password file") << "" << "geheim wort" << "" << "" << ok;
    QTest::newRow("no password anywhere") << "" << "" << "" << "" << auth;
    QTest::newRow("asked for") << "" << "" << "geheim wort" << "" << ok;
    QTest::newRow("refused, then asked for") << "falsch" << "" << "geheim wort" << "" << ok;
    QTest::newRow("sslmode disable") << "'geheim wort'" << "" << "" << "sslmode=disable" << ok;
    // the test server has no TLS: a required one shows that the keyword reached libpq
    QTest::newRow("sslmode require") << "'geheim wort'" << "" << "" << "sslmode=require" << conn;
}

// Each row makes a role whose password is "geheim wort", offers a password by text, file or
// prompt, and opens through OpenConnectionAsking. A row that should connect must end in the try
// block with outcome -1; the others must throw a DatabaseError whose kind equals outcome.
void TestConnections::serverPasswords()
{
    if (!isPg())
        QSKIP("server roles only");
    QFETCH(QString, password);
    QFETCH(QString, passFile);
    QFETCH(QString, prompt);
    QFETCH(QString, extra);
    QFETCH(int, outcome);
    // The process id keeps the roles of two test runs on the same server apart.
    const QString role = QStringLiteral("varodan_pw_%1").arg(QCoreApplication::applicationPid());
    const PgPasswordRole account(m_tdb.params(), role, QStringLiteral("geheim wort"));
    QVERIFY2(account.ready(), "the test server's host-based rules cannot be changed");
    // The prompt set below captures locals of this function by reference, so it has to be gone
    // when the function ends. A failed QVERIFY returns early, which is why a destructor does the
    // clearing and not a last line.
    struct Restore {
        ~Restore()
        {
            SetPasswordPrompt({});
            qunsetenv("PGPASSFILE");
        }
    } restore;

    QTemporaryDir dir;
    const QString passPath = dir.filePath(QStringLiteral("pgpass"));
    {
        // The file is made even when the row gives no line for it. As PGPASSFILE names it, libpq
        // does not look into the password file of the account running the test, which could
        // otherwise let "no password anywhere" connect.
        QFile f(passPath);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // The stars match any host, port and database; the role name limits the line to the
        // account made above.
        if (!passFile.isEmpty())
            f.write(QStringLiteral("*:*:*:%1:%2\n").arg(role, passFile).toUtf8());
        // libpq ignores a password file that the group or others can read, so the row "password
        // file" would fail with wider rights.
        f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }
    qputenv("PGPASSFILE", QFile::encodeName(passPath));
    int asked = 0;
    // Answers once, and only for the role under test. Calls are counted before the check, so a
    // second request after a refused answer is seen, but returns false and ends the attempt
    // instead of trying the same password again.
    SetPasswordPrompt([&](const QString&, const QString& who, bool, QString& answer) {
        ++asked;
        if (prompt.isEmpty() || asked > 1 || who != role)
            return false;
        answer = prompt;
        return true;
    });

    const ConnectionParams server = m_tdb.params();
    QString text = QStringLiteral("host=%1 port=%2 dbname=%3 user=%4 %5")
                       .arg(server.host).arg(server.port).arg(m_tdb.params().database, role, extra);
    // With no password in the row the keyword is left out altogether, so that the password file or
    // the prompt has to supply it.
    if (!password.isEmpty())
        text += QStringLiteral(" password=") + password;
    ConnectionParams p = PgParamsFromConnectionString(text);
    const QString name = ThreadConnectionName(QStringLiteral("pwtest"));
    try {
        // The handle and the query below live inside the try block and are gone before
        // CloseConnection. Qt complains about a connection that is removed while a QSqlDatabase or
        // QSqlQuery still refers to it.
        const QSqlDatabase db = OpenConnectionAsking(p, name);
        QCOMPARE(outcome, -1);
        // Asks the server who is logged in: a connection made with the test database's own account
        // would also open, but prove nothing about the password.
        QSqlQuery who = ExecQuery(db, QStringLiteral("SELECT current_user"));
        QVERIFY(who.next());
        QCOMPARE(who.value(0).toString(), role);
        // A password that came from the text or the file must not lead to a question; where the
        // prompt gave it, one question is enough, also in the row whose first password was
        // refused.
        QCOMPARE(asked, prompt.isEmpty() ? 0 : 1);
    } catch (const DatabaseError& e) {
        QVERIFY2(outcome == int(e.kind()), qPrintable(e.message()));
        QVERIFY(!e.message().contains(QLatin1String("geheim")));
        // a refused connection carries libpq's words apart, for the error box's details
        if (e.kind() == DbErrorKind::Connection) {
            // The kind alone does not say which class was thrown. The cast gives null for another
            // one, and the check below tests that before it reads the driver's text.
            const auto* driver = dynamic_cast<const DriverError*>(&e);
            QVERIFY(driver && !driver->driverText().isEmpty());
            QVERIFY(e.message().startsWith(QLatin1String("Verbindung zur Datenbank")));
            QVERIFY(!driver->driverText().contains(QLatin1String("geheim")));
        }
    }
    CloseConnection(name);
}

// A password typed at the prompt and accepted reaches the hook, which keeps it in libpq's
// password file: the next opening needs no prompt.
void TestConnections::typedPasswordRemembered()
{
    if (!isPg())
        QSKIP("server roles only");
    const QString role = QStringLiteral("varodan_pwk_%1").arg(QCoreApplication::applicationPid());
    // The colon is chosen on purpose: it separates the fields of a password file, so it has to be
    // escaped when stored. Written bare, the line would be read with the wrong password and the
    // second opening would not get in without a question.
    const PgPasswordRole account(m_tdb.params(), role, QStringLiteral("geheim:wort"));
    QVERIFY2(account.ready(), "the test server's host-based rules cannot be changed");
    QTemporaryDir dir;
    // The file does not exist yet; storing the accepted password has to create it.
    qputenv("PGPASSFILE", QFile::encodeName(dir.filePath(QStringLiteral("pgpass"))));
    int asked = 0;
    int accepted = 0;
    // When asked again because the password was refused, it cancels, so a wrong stored or typed
    // password shows up as a failure and not as an endless round of questions.
    SetPasswordPrompt([&](const QString&, const QString&, bool refused, QString& answer) {
        ++asked;
        answer = refused ? QString() : QStringLiteral("geheim:wort");
        return !refused;
    });
    SetPasswordAcceptedHook([&accepted](const ConnectionParams& params) {
        ++accepted;
        StorePgPassword(params);
    });
    // Both callbacks refer to the local counters, so both are removed however the test ends.
    struct Restore {
        ~Restore()
        {
            SetPasswordPrompt({});
            SetPasswordAcceptedHook({});
            qunsetenv("PGPASSFILE");
        }
    } restore;
    const ConnectionParams server = m_tdb.params();
    // The parameters are built anew on each call and carry no password, so nothing typed at the
    // first opening can reach the second one except through the file.
    const auto open = [&] {
        ConnectionParams p;
        p.engine = DbEngine::Postgres;
        p.host = server.host;
        p.port = server.port;
        p.database = server.database;
        p.user = role;
        const QString name = ThreadConnectionName(QStringLiteral("pwkeep"));
        OpenConnectionAsking(p, name);
        CloseConnection(name);
    };
    open();
    QCOMPARE(asked, 1);
    QCOMPARE(accepted, 1);
    open();  // from the file now
    QCOMPARE(asked, 1);
    // The hook is for typed passwords: one that libpq took from the file must not be stored again.
    QCOMPARE(accepted, 1);
}

void TestConnections::lostConnectionIsOpenedAgain()
{
    if (!isPg())
        QSKIP("a local file has no link to lose");
    QSqlDatabase db = m_tdb.db();
    ExecSql(db, QStringLiteral("CREATE TABLE Verlust (N INTEGER)"));
    // Asks m_tdb for its connection on every call instead of keeping db from above, as the link is
    // replaced in the course of the test.
    auto save = [&](int n) {
        ExecQuery(m_tdb.db(), QStringLiteral("INSERT INTO Verlust (N) VALUES (:n)"), {{QStringLiteral(":n"), n}});
    };
    // The server ends the session as a restart does (administrator command).
    auto dropLink = [&] {
        const QString adminName = ThreadConnectionName(QStringLiteral("verlust-admin"));
        {
            // A second connection does the killing, and pg_backend_pid() spares it from its own
            // command. The inner block ends the handle's life before the connection is closed.
            QSqlDatabase admin = OpenConnection(m_tdb.params(), adminName);
            const SqlBinds others{{QStringLiteral(":d"), m_tdb.params().database}};
            ExecQuery(admin, QStringLiteral("SELECT pg_terminate_backend(pid) FROM pg_stat_activity "
                                            "WHERE datname = :d AND pid <> pg_backend_pid()"),
                      others);
            // the sessions end some time after the signal; the test's link is lost once they have
            const auto left = [&] {
                // A query without a row gives -1, which the loop below treats like sessions still
                // running, so it goes on waiting.
                QSqlQuery q = ExecQuery(admin, QStringLiteral("SELECT COUNT(*) FROM pg_stat_activity "
                                                              "WHERE datname = :d AND pid <> pg_backend_pid()"),
                                        others);
                return q.next() ? q.value(0).toInt() : -1;
            };
            // Looks every 20 ms for at most 30 seconds. Going on too early could let the next
            // statement still reach the old session.
            QDeadlineTimer deadline(30000);
            while (left() != 0 && !deadline.hasExpired())
                QTest::qWait(20);
        }
        CloseConnection(adminName);
    };
    save(1);
    dropLink();
    save(2);  // the statement is repeated on a new link
    dropLink();
    {
        Transaction t(m_tdb.db());  // BEGIN itself finds the lost link
        save(3);
        t.commit();
    }
    // Inside a transaction its work is gone with the link: said in German, nothing repeated.
    {
        Transaction t(m_tdb.db());
        // This row reaches the server over the working link, but is never committed, so it
        // vanishes when the session is ended.
        save(4);
        dropLink();
        try {
            // Must fail and not be repeated on a new link: 5 would then be stored by itself, while
            // 4 from the same transaction is lost.
            save(5);
            QFAIL("saved on a lost link");
        } catch (const DatabaseError& e) {
            QCOMPARE(e.kind(), DbErrorKind::Connection);
            QVERIFY2(e.message().startsWith(QLatin1String("Die Verbindung zum Datenbankserver ist unterbrochen")),
                     qPrintable(e.message()));
        }
    }
    save(6);
    QSqlQuery q = ExecQuery(m_tdb.db(), QStringLiteral("SELECT N FROM Verlust ORDER BY N"));
    QList<int> kept;
    while (q.next())
        kept << q.value(0).toInt();
    // 2 and 3 appear once each, so opening again neither lost nor doubled them. 4 and 5 are
    // missing together, and 6 shows that the connection works again after the failed transaction.
    QCOMPARE(kept, (QList<int>{1, 2, 3, 6}));
}

void TestConnections::localFileFaults_data()
{
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QString>("says");
    QTest::newRow("missing") << "missing" << "ist nicht vorhanden";
    QTest::newRow("no database") << "garbage" << "ist keine Datenbank oder sie ist beschädigt";
    QTest::newRow("character device") << "device" << "ist keine gewöhnliche Datei";
    QTest::newRow("folder") << "folder" << "ist keine gewöhnliche Datei";
    QTest::newRow("read-only file") << "readonly" << "ist schreibgeschützt";
    QTest::newRow("read-only folder") << "readonlyfolder" << "ist schreibgeschützt";
}

void TestConnections::localFileFaults()
{
    if (isPg())
        QSKIP("local files only");
    QFETCH(QString, fault);
    QFETCH(QString, says);
    QTemporaryDir dir;
    // A temporary folder is open to its owner alone. In a run as root the ordinary account must be
    // able to enter it, or it would fail on the way to the file and not on the file's own rights.
    QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
                                          | QFileDevice::ReadOther | QFileDevice::ExeOther);
    ConnectionParams p;
    p.file = dir.filePath(QStringLiteral("daten.db"));
    // The row "missing" matches none of these branches: its path simply points to a file nobody
    // made.
    if (fault == QLatin1String("garbage")) {
        QFile f(p.file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // An SQLite file starts with a fixed header text; 8192 times 'x' is long enough for a
        // database, but has no such header.
        f.write(QByteArray(8192, 'x'));
    } else if (fault == QLatin1String("device")) {
        p.file = QStringLiteral("/dev/null");
    } else if (fault == QLatin1String("folder")) {
        p.file = dir.path();
    } else if (fault.startsWith(QLatin1String("readonly"))) {
        // a database that this account may only read
        const QString other = QStringLiteral("tmp-") + QString::number(::getpid());
        {
            // Makes a real database first, so that the opening below can only fail over the
            // rights. The table gives it content, as SQLite may leave a new file empty until
            // something is stored.
            ConnectionParams writable;
            writable.file = p.file;
            writable.create = true;
            QSqlDatabase db = OpenConnection(writable, other);
            ExecSql(db, QStringLiteral("CREATE TABLE T (N INTEGER)"));
        }
        // Closed before the rights change, so that a side file found at the end can only come from
        // the refused opening.
        CloseConnection(other);
        if (fault == QLatin1String("readonly")) {
            // Both ways of running are covered: an ordinary run is stopped by the owner's rights,
            // a run as root by the rights of others, since the file then still belongs to root.
            QFile::setPermissions(p.file, QFileDevice::ReadOwner | QFileDevice::ReadOther);
        } else {
            // Here the file itself stays writable for the account and only the folder is closed.
            // SQLite has to create its side files next to the database, so that alone makes
            // writing impossible.
            giveToOrdinaryUser(p.file);
            QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner | QFileDevice::ReadOther
                                                  | QFileDevice::ExeOther);
        }
    }
    try {
        // Optional, as only the read-only rows need the other account. It is destroyed while the
        // exception leaves the try block, so the catch part and the clean-up below run as the
        // first user again.
        std::optional<AsOrdinaryUser> user;
        if (fault.startsWith(QLatin1String("readonly")))
            user.emplace();
        OpenConnection(p, QStringLiteral("localfault"));
        QFAIL("opened");
    } catch (const DatabaseError& e) {
        QCOMPARE(e.kind(), DbErrorKind::LocalFile);
        QVERIFY2(e.message().contains(says), qPrintable(e.message()));
        QVERIFY2(e.message().contains(p.file), qPrintable(e.message()));
    }
    // QTemporaryDir can delete the file inside only if the folder is writable again.
    QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    // nothing left behind that a later start could not use
    QVERIFY(!QFileInfo::exists(p.file + QStringLiteral("-shm")));
    QVERIFY(!QFileInfo::exists(p.file + QStringLiteral("-wal")));
}

void TestConnections::readOnlySideFileIsMadeUsable()
{
    if (isPg())
        QSKIP("local files only");
    // A start on a read-only file once left a -shm of mode 0400: our own is given the
    // database's mode again, so the database opens once it is writable.
    QTemporaryDir dir;
    // Unlike in localFileFaults, others may write here too: the ordinary account needs to create
    // and delete side files in this folder.
    QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
                                          | QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther);
    ConnectionParams p;
    p.file = dir.filePath(QStringLiteral("daten.db"));
    p.create = true;
    OpenConnection(p, QStringLiteral("sidefile"));
    CloseConnection(QStringLiteral("sidefile"));
    // From here on the file has to be found, not made.
    p.create = false;
    QFile shm(p.file + QStringLiteral("-shm"));
    QVERIFY(shm.open(QIODevice::WriteOnly));
    shm.close();
    shm.setPermissions(QFileDevice::ReadOwner);
    // Only a file's owner may change its mode, so the side file must belong to the account that is
    // going to repair it.
    giveToOrdinaryUser(p.file);
    giveToOrdinaryUser(shm.fileName());
    {
        AsOrdinaryUser user;
        QSqlDatabase db = OpenConnection(p, QStringLiteral("sidefile"));
        // Opening alone might get by with reading; creating a table shows that the database can be
        // written.
        ExecSql(db, QStringLiteral("CREATE TABLE T (N INTEGER)"));
    }
    CloseConnection(QStringLiteral("sidefile"));
    // SQLite removes its side files at the last close; one that stays is usable
    QVERIFY(!shm.exists() || (QFileInfo(shm.fileName()).permissions() & QFileDevice::WriteOwner));
}

VARODAN_TEST_MAIN(TestConnections)
#include "tst_Connections.moc"
