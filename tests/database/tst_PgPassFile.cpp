// libpq's password file as the prompt writes it: fields escaped as libpq reads them, the
// file the owner's alone, a line of the same connection replaced and every other one kept.
#include "PgPassFile.h"
#include "TestMain.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

class TstPgPassFile : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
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
        QTest::newRow("colon and backslash escaped") << "db" << 5432 << "P" << "a:b\\c" << "db:5432:P:anna:a\\:b\\\\c";
        QTest::newRow("socket, default port") << "" << 0 << "P" << "x" << "localhost:*:P:anna:x";
    }
    void line()
    {
        QFETCH(QString, host);
        QFETCH(int, port);
        QFETCH(QString, database);
        QFETCH(QString, password);
        QFETCH(QString, line);
        ConnectionParams p;
        p.engine = DbEngine::Postgres;
        p.host = host;
        p.port = port;
        p.database = database;
        p.user = QStringLiteral("anna");
        p.password = password;
        QCOMPARE(PgPassLine(p), line);
    }

    void storeReplacesAndKeeps()
    {
        const QString name = PgPassFileName();
        QCOMPARE(name, m_dir.filePath(QStringLiteral("pgpass")));
        {
            QFile f(name);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("# eigene Zeile\nanderer:5432:*:bob:b\\:1\ndb:5432:P:anna:alt\n");
            f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup);
        }
        ConnectionParams p;
        p.engine = DbEngine::Postgres;
        p.host = QStringLiteral("db");
        p.port = 5432;
        p.database = QStringLiteral("P");
        p.user = QStringLiteral("anna");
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
