// libpq's password file as the prompt writes it: fields escaped as libpq reads them, the
// file the owner's alone, a line of the same connection replaced and every other one kept.
#include "PgPassFile.h"
#include "TestMain.h"
#include "VarodanError.h"

#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <chrono>
#include <fcntl.h>
#include <future>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

// Checks PgPassLine and StorePgPassword against a real file in a temporary folder. The data slots
// feed rows to their test slots, which build a connection with Params, call the function and
// compare exact text or bytes. PGPASSFILE carries the path between test and code, so initTestCase
// has to set it before any slot asks for the file name. Two slots rewrite that shared file from
// their own starting content; onlyRegularFiles points the variable at a folder of its own and puts
// it back.
ConnectionParams Params(const QString& host, int port, const QString& database, const QString& user,
                        const QString& password)
{
    ConnectionParams p;
    p.engine = DbEngine::Postgres;
    p.host = host;
    p.port = port;
    p.database = database;
    p.user = user;
    p.password = password;
    return p;
}

// A file that cannot be opened gives a text no row expects, so a missing file fails the comparison
// instead of passing for an empty one.
QByteArray Content(const QString& name)
{
    QFile f(name);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(nicht lesbar)");
}

}  // namespace

class TstPgPassFile : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        // Without this, store() would delete and rewrite whatever password file PgPassFileName()
        // falls back to.
        qputenv("PGPASSFILE", m_dir.filePath(QStringLiteral("pgpass")).toUtf8());
    }

    void line_data()
    {
        QTest::addColumn<QString>("host");
        QTest::addColumn<int>("port");
        QTest::addColumn<QString>("database");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("line");
        QTest::newRow("plain") << "db.buero" << 5433 << "Pellix" << "geheim" << "db.buero:5433:Pellix:anna:geheim";
        // The password is a:b\c and is written a\:b\\c. Backslashes must not be doubled after the
        // colon is escaped, or the result would be a\\:b\\c.
        QTest::newRow("colon and backslash escaped") << "db" << 5432 << "P" << "a:b\\c" << "db:5432:P:anna:a\\:b\\\\c";
        QTest::newRow("socket, default port") << "" << 0 << "P" << "x" << "localhost:*:P:anna:x";
        // A bare * in a field matches every database, so the name itself needs the backslash.
        QTest::newRow("a database named star is no wildcard") << "db" << 5432 << "*" << "x" << "db:5432:\\*:anna:x";
    }
    void line()
    {
        QFETCH(QString, host);
        QFETCH(int, port);
        QFETCH(QString, database);
        QFETCH(QString, password);
        QFETCH(QString, line);
        QCOMPARE(PgPassLine(Params(host, port, database, QStringLiteral("anna"), password)), line);
    }

    // What the file holds before and after storing the connection db:5432:P for a role. A value
    // the file cannot hold is refused, naming the field, and the file stays as it was.
    void store_data()
    {
        QTest::addColumn<QByteArray>("before");  // null: no file
        QTest::addColumn<QString>("host");
        QTest::addColumn<QString>("database");
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QByteArray>("after");   // null: refused, the file unchanged
        QTest::addColumn<QString>("refusal");

        // An empty refusal marks a row whose password must be stored.
        const QString none;
        QTest::newRow("new file") << QByteArray() << "db" << "P" << "anna" << "neu" << QByteArray("db:5432:P:anna:neu\n")
                                  << none;
        QTest::newRow("another role of the same database kept")
            << QByteArray("db:5432:P:bob:b\n") << "db" << "P" << "anna" << "neu"
            << QByteArray("db:5432:P:bob:b\ndb:5432:P:anna:neu\n") << none;
        // The role an:na stands in the file as an\:na and has two lines. The first is replaced in
        // place and the second dropped, while the role an keeps its own.
        QTest::newRow("the role's line replaced, a role like it kept")
            << QByteArray("db:5432:P:an\\:na:alt\ndb:5432:P:an:x\ndb:5432:P:an\\:na:alt2\n") << "db" << "P" << "an:na" << "neu"
            << QByteArray("db:5432:P:an\\:na:neu\ndb:5432:P:an:x\n") << none;
        // libpq uses the first line that matches, so a line appended after *:*:*:anna would never
        // be reached. The new one goes directly above it, below the line for another host.
        QTest::newRow("before a wildcard line libpq would take first")
            << QByteArray("other:5432:P:anna:o\n*:*:*:anna:alt\n") << "db" << "P" << "anna" << "neu"
            << QByteArray("other:5432:P:anna:o\ndb:5432:P:anna:neu\n*:*:*:anna:alt\n") << none;
        // The byte e4 followed by a carriage return is not valid UTF-8, so decoding and encoding
        // the kept lines again would change it. The replaced line ends in a plain line feed.
        QTest::newRow("a line with a carriage return replaced, other lines byte for byte")
            << QByteArray("# Kommentar \xe4\r\ndb:5432:P:anna:alt\r\nkaputt\n\n") << "db" << "P" << "anna" << "neu"
            << QByteArray("# Kommentar \xe4\r\ndb:5432:P:anna:neu\nkaputt\n\n") << none;
        // The role vorgabe comes from PGUSER, which store() sets.
        QTest::newRow("no role: the one libpq logs in with")
            << QByteArray() << "db" << "P" << "" << "neu" << QByteArray("db:5432:P:vorgabe:neu\n") << none;

        // A line break would start a second entry: the host "db\n*" would leave a line
        // *:5432:P:anna:neu that matches any host.
        const QByteArray old("db:5432:P:anna:alt\n");
        QTest::newRow("host with a line break") << old << "db\n*" << "P" << "anna" << "neu" << QByteArray() << "Servername";
        QTest::newRow("database with a carriage return") << old << "db" << "P\r" << "anna" << "neu" << QByteArray()
                                                         << "Datenbankname";
        QTest::newRow("role with a line break") << old << "db" << "P" << "anna\n*" << "neu" << QByteArray() << "Rollenname";
        QTest::newRow("password with a line break") << old << "db" << "P" << "anna" << "neu\nx" << QByteArray() << "Passwort";
    }
    void store()
    {
        QFETCH(QByteArray, before);
        QFETCH(QString, host);
        QFETCH(QString, database);
        QFETCH(QString, user);
        QFETCH(QString, password);
        QFETCH(QByteArray, after);
        QFETCH(QString, refusal);
        const QString name = PgPassFileName();
        // All rows share one path, so what the previous row left has to go first.
        QFile::remove(name);
        if (!before.isNull()) {
            // The block closes the file, which flushes it before StorePgPassword reads it.
            QFile f(name);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(before);
            f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        }
        // Set for every row, so the rows with a role also show that a given role wins over PGUSER.
        qputenv("PGUSER", "vorgabe");
        // A failed check returns from the slot at once; the guard clears the variable on that way
        // out too.
        const auto restore = qScopeGuard([] { qunsetenv("PGUSER"); });
        try {
            StorePgPassword(Params(host, 5432, database, user, password));
            QVERIFY2(refusal.isEmpty(), "stored");
        } catch (const VarodanError& e) {
            QVERIFY2(!refusal.isEmpty() && e.message().contains(refusal), qPrintable(e.message()));
            QVERIFY2(!e.message().contains(QLatin1String("neu")), "the password in a message");
        }
        QCOMPARE(Content(name), after.isNull() ? before : after);
        // Qt also reports the current user's rights as ReadUser and WriteUser. They are masked
        // out, leaving exactly owner read and write to compare.
        if (!after.isNull())
            QCOMPARE(QFile(name).permissions() & ~(QFileDevice::ReadUser | QFileDevice::WriteUser),
                     QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }

    // Only a regular file of a sensible size is read and replaced: a FIFO named as the file is
    // refused at once instead of holding the program until some writer opens it, a folder and
    // an oversized file are refused, and none of them is changed.
    void onlyRegularFiles_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("fifo") << "fifo";
        QTest::newRow("folder") << "folder";
        QTest::newRow("two megabytes") << "large";
    }
    void onlyRegularFiles()
    {
        QFETCH(QString, kind);
        QTemporaryDir dir;
        const QString name = dir.filePath(QStringLiteral("pgpass"));
        const QByteArray native = QFile::encodeName(name);
        // The line of the same connection stands behind two megabytes of comment, so a store that
        // went ahead would change the content.
        const QByteArray large = QByteArray(2 * 1024 * 1024, '#') + "\ndb:5432:P:anna:alt\n";
        if (kind == QLatin1String("fifo"))
            QCOMPARE(::mkfifo(native.constData(), 0600), 0);
        else if (kind == QLatin1String("folder"))
            QVERIFY(QDir().mkdir(name));
        else {
            QFile f(name);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(large);
        }
        // Later slots expect the path in m_dir again, so the old value is kept for the guard.
        const QByteArray own = qgetenv("PGPASSFILE");
        qputenv("PGPASSFILE", native);
        const auto restore = qScopeGuard([&own] { qputenv("PGPASSFILE", own); });

        std::promise<QString> outcome;
        std::future<QString> done = outcome.get_future();
        // Runs on its own thread so that a blocked open cannot hang the test. The outcome is the
        // error text, or an empty string if the password was stored, which fails the message check
        // below.
        std::thread store([&outcome] {
            try {
                StorePgPassword(Params(QStringLiteral("db"), 5432, QStringLiteral("P"), QStringLiteral("anna"),
                                       QStringLiteral("neu")));
                outcome.set_value(QString());
            } catch (const std::exception& e) {
                outcome.set_value(QString::fromUtf8(e.what()));
            }
        });
        // far beyond what a refusal takes on any machine; a reader stuck in the FIFO is let go
        const bool ended = done.wait_for(std::chrono::seconds(30)) == std::future_status::ready;
        if (!ended) {
            // Opening the write end releases a reader waiting in open, and closing it gives that
            // reader end of file. With O_NONBLOCK the call fails instead of waiting when nobody
            // reads.
            const int writer = ::open(native.constData(), O_WRONLY | O_NONBLOCK);
            if (writer >= 0)
                ::close(writer);
        }
        // Joined before the next check, since returning with a joinable thread would terminate the
        // program.
        store.join();
        QVERIFY2(ended, "held by the FIFO");
        const QString message = done.get();
        QVERIFY2(message.contains(QLatin1String("nicht gelesen")), qPrintable(message));
        struct stat st {};
        // lstat looks at the name itself, so a regular file put in place of the FIFO or folder
        // would show.
        QCOMPARE(::lstat(native.constData(), &st), 0);
        if (kind == QLatin1String("fifo"))
            QVERIFY(S_ISFIFO(st.st_mode));
        else if (kind == QLatin1String("folder"))
            QVERIFY(S_ISDIR(st.st_mode));
        else
            QCOMPARE(Content(name), large);
    }

    void storeReplacesAndKeeps()
    {
        const QString name = PgPassFileName();
        QCOMPARE(name, m_dir.filePath(QStringLiteral("pgpass")));
        {
            QFile f(name);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("# eigene Zeile\nanderer:5432:*:bob:b\\:1\ndb:5432:P:anna:alt\n");
            // Starts readable by the group, unlike in store(), so the check below shows that the
            // rights are narrowed and not taken over.
            f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup);
        }
        ConnectionParams p;
        p.engine = DbEngine::Postgres;
        p.host = QStringLiteral("db");
        p.port = 5432;
        p.database = QStringLiteral("P");
        p.user = QStringLiteral("anna");
        // Stored as neu\:1, while bob's b\:1 must come through without being escaped a second
        // time.
        p.password = QStringLiteral("neu:1");
        StorePgPassword(p);
        QFile f(name);
        QCOMPARE(f.permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther | QFileDevice::WriteGroup
                                    | QFileDevice::WriteOther),
                 QFileDevice::Permissions());
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(QString::fromUtf8(f.readAll()),
                 QStringLiteral("# eigene Zeile\nanderer:5432:*:bob:b\\:1\ndb:5432:P:anna:neu\\:1\n"));
    }
};

VARODAN_TEST_MAIN(TstPgPassFile)
#include "tst_PgPassFile.moc"
