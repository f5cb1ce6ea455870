// Script splitting and the creation of a local database file.

#include "DBUtil.h"
#include "DbCatalog.h"
#include "EDBUtils.h"
#include "ProgramInfo.h"
#include "SchemaTables.h"
#include "SqlDialect.h"
#include "SqlScript.h"
#include "TestMain.h"
#include "TestSupport.h"

#include <QFileInfo>
#include <QSqlDatabase>
#include <QTemporaryDir>
#include <QTest>

// Runs script texts through SplitSqlScript and compares the resulting lists, then creates local
// database files in temporary folders and inspects what lies on disk and in the catalogue.
// initTestCase comes first and redirects the settings directory for the whole process. The
// creating tests set the program variant before they use a generator, since that setting is shared
// process-wide. Catalogue entries outlive the temporary folder of a test, so names must differ
// between tests or be removed again.
class tst_SchemaFiles final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        SetSettingsDir(UseTemporaryConfigDir());
        qputenv("VARODAN_RESOURCE_DIR", "/nonexistent");
    }

    void splitScript_data()
    {
        QTest::addColumn<QString>("script");
        QTest::addColumn<QStringList>("statements");

        QTest::newRow("plain") << "A; B;\n C" << QStringList{"A", "B", "C"};
        // Blank pieces are dropped: this text falls into five pieces at its semicolons, and "A" is
        // the one that holds more than white space.
        QTest::newRow("empty statements") << " ; ;A;;\n" << QStringList{"A"};
        QTest::newRow("semicolon in literal") << "INSERT INTO t VALUES ('a;b'); X"
                                              << QStringList{"INSERT INTO t VALUES ('a;b')", "X"};
        QTest::newRow("doubled quote") << "SELECT 'it''s;' ; X" << QStringList{"SELECT 'it''s;'", "X"};
        QTest::newRow("quoted identifier") << "SELECT \"a;b\" FROM t; X" << QStringList{"SELECT \"a;b\" FROM t", "X"};
        // A line comment goes up to its line break, which stays. The blank before the dashes stays
        // too, hence "A \n B".
        QTest::newRow("line comment") << "A -- c; d\n B; C" << QStringList{"A \n B", "C"};
        // A block comment leaves one blank in its place, otherwise "A" and "B" would grow together
        // into one word.
        QTest::newRow("block comment") << "A/* ; */B; C" << QStringList{"A B", "C"};
        QTest::newRow("comment only") << "-- nothing;\n/* ; */" << QStringList();
        QTest::newRow("dash in literal") << "SELECT '--;' ; X" << QStringList{"SELECT '--;'", "X"};
        // A literal left open takes the rest of the script as one statement; the splitter reports
        // no error.
        QTest::newRow("unterminated literal") << "SELECT 'a; b" << QStringList{"SELECT 'a; b"};
        QTest::newRow("trigger body")
            << "CREATE TRIGGER t AFTER INSERT ON a FOR EACH ROW BEGIN UPDATE b SET x = 1; DELETE FROM c; END; X"
            << QStringList{"CREATE TRIGGER t AFTER INSERT ON a FOR EACH ROW BEGIN UPDATE b SET x = 1; DELETE FROM c; END", "X"};
        // The "end" of a CASE must not count as the end of the trigger body, or the statement
        // would be cut before "update b". Lower-case keywords and "temp" have to be recognised as
        // well.
        QTest::newRow("case inside a trigger body")
            << "create temp trigger t after update on a begin select case when new.x then 1 end; update b set y = 2; end; X"
            << QStringList{"create temp trigger t after update on a begin select case when new.x then 1 end; update b set y = 2; end", "X"};
        QTest::newRow("dollar quoted function")
            << "CREATE FUNCTION f() RETURNS int AS $$ BEGIN RETURN 1; END; $$ LANGUAGE plpgsql; X"
            << QStringList{"CREATE FUNCTION f() RETURNS int AS $$ BEGIN RETURN 1; END; $$ LANGUAGE plpgsql", "X"};
        // Inside $q$ a bare $$ is plain text, because a dollar quote ends at the same tag that
        // opened it.
        QTest::newRow("tagged dollar quote") << "SELECT $q$a;$$;b$q$; X" << QStringList{"SELECT $q$a;$$;b$q$", "X"};
        // BEGIN opens a body only within a trigger; on its own it is an ordinary statement that
        // ends at its semicolon.
        QTest::newRow("transaction statements split as usual") << "BEGIN; A; COMMIT" << QStringList{"BEGIN", "A", "COMMIT"};
    }

    void splitScript()
    {
        QFETCH(QString, script);
        QFETCH(QStringList, statements);
        QCOMPARE(SplitSqlScript(script), statements);
    }

    // The local engine: the file is made owner-only and catalogued; a name is used once.
    void createLocalDatabase()
    {
        SetProgramVariantFlags(EditionPellix);
        InitProductNames();
        QTemporaryDir dir;
        // Neither "new" nor "sub" exists yet, so Execute has to make both levels.
        const QString folder = dir.path() + "/new/sub";
        TGenerateDB generator("Buero", "Testbüro");
        generator.Execute(folder, true);

        const QString file = folder + "/Buero.db";
        // The mask keeps the four group and other bits and ignores the owner's; an empty set means
        // nobody else can read or write the file.
        QCOMPARE(QFileInfo(file).permissions() & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther),
                 QFile::Permissions());
        QCOMPARE(FindDbCatalogEntry("buero").value().path, file);
        QCOMPARE(GetDatabasePath("Buero"), folder + '/');
        QVERIFY(TableExists("Zeiten", "Buero"));
        const QSqlDatabase db = DatabaseConnection("Buero");
        // The engine reports one table more than the edition's list holds, hence the + 1.
        QCOMPARE(int(SqlDialect::of(db).tableNames(db).size()), int(EditionTables(EditionPellix).size()) + 1);

        QVERIFY_THROWS_EXCEPTION(DatabaseError, TGenerateDB("Buero").CreateDatabase(folder));
        // With "../x" the file would land outside the given folder, so the name is refused.
        QVERIFY_THROWS_EXCEPTION(DatabaseError, TGenerateDB("../x").CreateDatabase(folder));
        CloseThreadConnections();
    }

    // A name the catalogue refuses leaves no file behind, so the same folder takes a good name
    // afterwards; the catalogue keeps the name as given.
    void refusedNameLeavesNothing_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("bracket") << "Bü]ro";
        QTest::newRow("login section") << "Login";
        QTest::newRow("leading blank") << " Randblank";
    }
    void refusedNameLeavesNothing()
    {
        QFETCH(QString, name);
        SetProgramVariantFlags(EditionPellix);
        QTemporaryDir dir;
        QVERIFY_THROWS_EXCEPTION(DatabaseError, TGenerateDB(name).CreateDatabase(dir.path()));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList());
        QVERIFY(!FindDbCatalogEntry(name));

        TGenerateDB good("Büro 2");
        good.CreateDatabase(dir.path());
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"Büro 2.db"});
        QCOMPARE(FindDbCatalogEntry("büro 2").value().name, QString("Büro 2"));
        // The next data row creates "Büro 2" again, and a name still in the catalogue would be
        // refused.
        RemoveDbCatalogEntry("Büro 2");
    }

    // Files beside the database that the creator did not make itself stay, "*.old" ones too.
    void usersOldFilesStay()
    {
        SetProgramVariantFlags(EditionPellix);
        QTemporaryDir dir;
        TGenerateDB generator("Alt");
        generator.CreateDatabase(dir.path());
        for (const char* name : {"Projekte.Old", "notizen.old", "keep.txt"}) {
            QFile f(dir.filePath(QString::fromLatin1(name)));
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        // A second run over the existing database, now with the foreign files beside it.
        generator.CreateTables(false);
        for (const char* name : {"Projekte.Old", "notizen.old", "keep.txt"})
            QVERIFY2(QFileInfo::exists(dir.filePath(QString::fromLatin1(name))), name);
        CloseThreadConnections();
    }

    // Opening a catalogued SQLite file that is gone is an error naming it; only creation
    // makes a file, owner-only.
    void missingFileIsNotCreatedOnOpen()
    {
        QTemporaryDir dir;
        ConnectionParams p;
        p.file = dir.filePath("weg.db");
        try {
            OpenConnection(p, "missing");
            QFAIL("opened a missing file");
        } catch (const DatabaseError& e) {
            QVERIFY(e.message().contains(p.file));
            QCOMPARE(e.kind(), DbErrorKind::LocalFile);  // a local file gets no server advice
        }
        // SQLite by default creates a file it cannot find, so the failed open must not have left
        // an empty one.
        QVERIFY(!QFileInfo::exists(p.file));
        p.create = true;
        OpenConnection(p, "missing");
        CloseConnection("missing");
        QCOMPARE(QFileInfo(p.file).permissions() & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther),
                 QFile::Permissions());
    }
};

VARODAN_TEST_GUILESS_MAIN(tst_SchemaFiles)
#include "tst_SchemaFiles.moc"
