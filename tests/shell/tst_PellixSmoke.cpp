// Pellix's start-up in-process on a temporary configuration folder: first start with the first
// employee, every registered window opened twice (one instance), all closed, a picture of the
// main window; and a start on a missing database ending with code 1.
#include "ConnectionFactory.h"
#include "ConnectionGlobals.h"
#include "DbCatalog.h"
#include "SqlExec.h"
#include "DialogPassword.h"
#include "FirstEmployeeWizard.h"
#include "Global.h"
#include "MainForm.h"
#include "MessageBoxRecorder.h"
#include "MessageDialog.h"
#include "PellixRun.h"
#include "PgPasswordRole.h"
#include "ProgramInfo.h"
#include "TestMain.h"
#include "TestSupport.h"
#include "VroChildForm.h"
#include "WindowDispatcher.h"
#include "WindowList.h"
#include "WidgetDriver.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

// Starts the whole program again and again through RunPellix and judges it from outside, by its
// exit code, the message boxes it raised, the status bar and the catalogue file. Dialogs are
// answered by responders that must be set before RunPellix, because the call comes back only after
// the start has ended. Values from the running main window are gathered in onRunning and compared
// afterwards. The tests share one configuration folder, so what one of them writes to
// Databases.ini or Pellix.ini is still there for the next, and QtTest runs them in the order of
// declaration.
class TstPellixSmoke : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanup();
    void firstStartAndWindows();
    void missingDatabase();
    void emptyPgDatabase();
    void localDatabaseFaults_data();
    void localDatabaseFaults();
    void pgBesideLocalDatabase();
    void refusedPasswordIsNotStored();
};

namespace {

// Adds a section to the database catalogue of the configuration folder.
void addCatalogueSection(const QString& text)
{
    QFile f(QDir(qEnvironmentVariable("VARODAN_CONFIG_DIR")).filePath(QStringLiteral("Databases.ini")));
    // Append keeps the sections of earlier tests. A failed check returns from this helper only:
    // the test is marked as failed, but its caller goes on.
    QVERIFY(f.open(QIODevice::Append));
    // The leading line break puts the section header at the start of a line even if the file so
    // far ends without one.
    f.write(QStringLiteral("\n%1\n").arg(text).toUtf8());
}

// Replaces the whole of Pellix.ini, so after this call the database name is the only setting left
// in it.
void makeActive(const QString& name)
{
    QFile f(QDir(qEnvironmentVariable("VARODAN_CONFIG_DIR")).filePath(QStringLiteral("Pellix.ini")));
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(QStringLiteral("[Data]\nRemoteUserDB=%1\n").arg(name).toUtf8());
}

}  // namespace

void TstPellixSmoke::initTestCase()
{
    UseTemporaryConfigDir();
    QApplication::setApplicationName(QStringLiteral("Pellix"));
    InstallMessageDialog();
}

// QtTest calls this after every test, also after a failed one. The responders are global, and one
// left behind would answer the dialogs of the next test.
void TstPellixSmoke::cleanup()
{
    SetLoginDialogResponder(nullptr);
    SetNeuMaResponder(nullptr);
}

void TstPellixSmoke::firstStartAndWindows()
{
    // Declared before the recorder, which holds a pointer to it: locals die in reverse order, so
    // the list outlives the recorder.
    QStringList messages;
    MessageBoxRecorder boxes(MessageBoxRecorder::RealDialog, &messages);
    SetNeuMaResponder(FinishFirstEmployeeWizard);
    // Types as a user would, through key and mouse events, so that the dialog's own input handling
    // takes part. Password and repetition have to be equal.
    SetLoginDialogResponder([](TDialogPassword& d) {
        QTest::keyClicks(d.EditMa(), QStringLiteral("AM"));
        QTest::keyClicks(d.EditName(), QStringLiteral("Anna Muster"));
        QTest::keyClicks(d.EditPassword(), QStringLiteral("Sommer-2024"));
        QTest::keyClicks(d.EditRepeat(), QStringLiteral("Sommer-2024"));
        QTest::mouseClick(d.OkButton(), Qt::LeftButton);
    });
    // Besides the windows of this edition, a plain window shows the one-instance rule.
    RegisterWindowFactory(QStringLiteral("FrmSmoke"), [](const TWindowRequest& r) {
        auto* w = new TvroChildForm(r.name, r.right, r.readFilter, r.writeFilter, r.iniFileName);
        w->setObjectName(QStringLiteral("SmokeFenster"));
        w->setWindowTitle(QStringLiteral("Smoke"));
        return w;
    });
    QStringList opened;
    QString user, unsync;
    // The counts start at -1 because 0 is a valid result for two of them; a callback that never
    // ran then fails the comparisons.
    int subWindows = -1, afterClose = -1, listed = -1, listedAfter = -1;
    TPellixRunOptions options;
    // Nothing is checked inside the callback: a failing QCOMPARE would leave the lambda before
    // main.close(). The captured locals live until RunPellix has returned.
    options.onRunning = [&](TVarodanMainForm& main) {
        user = main.StatusUser();
        unsync = main.StatusUnsync();
        for (const QString& name : RegisteredWindowNames()) {
            QWidget* first = main.OpenWindow(name);
            QWidget* second = main.OpenWindow(name);
            // The test for null matters, since two failed openings would otherwise compare as
            // equal and count as one instance.
            if (first && first == second)
                opened << name;
        }
        // Has to equal the number of names although each was opened twice; a second instance of a
        // window would raise the count.
        subWindows = int(driver::Child<QMdiArea>(&main, "PanelWindows")->subWindowList().size());
        listed = WindowList()->Count();
        // Taken before the windows are closed, so the picture shows the main window with its child
        // windows.
        main.grab().save(TestPicturePath(QStringLiteral("pellix-main.png")));
        main.send(ShellMsg::CloseAllWindows);
        (void)QTest::qWaitFor([&main] { return driver::Child<QMdiArea>(&main, "PanelWindows")->subWindowList().isEmpty(); }, 30000);
        // Read whether or not the wait above ran into its 30 seconds, so a window that refuses to
        // close shows up as a number in the failure text.
        afterClose = int(driver::Child<QMdiArea>(&main, "PanelWindows")->subWindowList().size());
        listedAfter = WindowList()->Count();
        main.close();
    };
    QCOMPARE(RunPellix(options), 0);
    // Taken out before the checks below, so that none of them can fail first and leave the extra
    // window to the later tests.
    UnregisterWindowFactory(QStringLiteral("FrmSmoke"));
    QVERIFY2(messages.isEmpty(), qPrintable(messages.join(QLatin1Char('\n'))));
    QCOMPARE(user, QStringLiteral("Benutzer: AM"));
    QCOMPARE(unsync, QStringLiteral("alle Zeiten gesendet"));
    // FrmSmoke is no longer registered here and is therefore added by hand. The comparison covers
    // the order too, with FrmSmoke as the last one opened.
    QCOMPARE(opened, RegisteredWindowNames() << QStringLiteral("FrmSmoke"));
    QCOMPARE(subWindows, int(opened.size()));
    QCOMPARE(afterClose, 0);
    // The child windows announced themselves to the open-window list and left it again.
    QCOMPARE(listed, int(opened.size()));
    QCOMPARE(listedAfter, 0);
    QVERIFY(QFile::exists(TestPicturePath(QStringLiteral("pellix-main.png"))));
    // The database of this first start. pgBesideLocalDatabase later names the same path in its
    // local catalogue entry.
    QVERIFY(QFile::exists(SettingsDir() + QStringLiteral("db/Pellix.db")));
}

void TstPellixSmoke::missingDatabase()
{
    // The settings name a database the catalogue does not know.
    {
        // The enclosing block destroys the QFile before the start, which writes the buffered text
        // to disk and closes the file.
        QFile f(QDir(qEnvironmentVariable("VARODAN_CONFIG_DIR")).filePath(QStringLiteral("Pellix.ini")));
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write("[Data]\nRemoteUserDB=Verschwunden\n");
    }
    QStringList messages;
    MessageBoxRecorder boxes(MessageBoxRecorder::RealDialog, &messages);
    // Reaching the login is a failure in itself. QFAIL leaves only the lambda, but the test stays
    // marked as failed.
    SetLoginDialogResponder([](TDialogPassword&) { QFAIL("no login on a missing database"); });
    QCOMPARE(RunPellix(TPellixRunOptions{}), 1);
    // Comparing the whole list also shows that there was exactly one box.
    QCOMPARE(messages, QStringList{QStringLiteral("Datenbank Verschwunden nicht gefunden.")});
}

namespace {

struct PgStart {
    // Stays -1 until RunPellix has returned, so it cannot be mistaken for the exit codes 0 and 1.
    int code = -1;
    QStringList messages;
    QString database;  // the status bar's database text
};

// Pellix started with "--pg" on a new, empty database of the test server (dropped afterwards):
// the first employee is made and the main window closed again.
PgStart startOnNewPgDatabase(const QString& conn, const QString& name, const QString& keywords = {},
                             const QString& owner = {})
{
    PgStart result;
    // These parameters keep the database named in conn. PostgreSQL cannot drop the database a
    // session is connected to, so creating and dropping run from there.
    const ConnectionParams admin = PgParamsFromConnectionString(conn);
    {
        // Qt regards a connection as in use while a QSqlDatabase handle to it exists; the block
        // ends the handle before CloseConnection.
        QSqlDatabase db = OpenConnection(admin, QStringLiteral("smoke-admin"));
        // Process ids come round again, so a run that was broken off may have left a database of
        // this name.
        ExecSql(db, QStringLiteral("DROP DATABASE IF EXISTS %1").arg(name));
        // PostgreSQL accepts an encoding that differs from the template's only with template0.
        // With the owner r the text ends in "TEMPLATE template0 OWNER r", without one right after
        // template0.
        ExecSql(db, QStringLiteral("CREATE DATABASE %1 ENCODING 'UTF8' TEMPLATE template0%2")
                        .arg(name, owner.isEmpty() ? QString() : QStringLiteral(" OWNER ") + owner));
    }
    CloseConnection(QStringLiteral("smoke-admin"));
    QString pg = conn;
    // Takes out the server's own database name: "host=h dbname=a user=u" becomes "host=h  user=u",
    // and the new name is appended below.
    pg.remove(QRegularExpression(QStringLiteral("\\bdbname=\\S*")));
    // The extra keywords come last, after those of conn. A user or password given here has to win
    // over one that conn already names.
    pg += QStringLiteral(" dbname=") + name + QLatin1Char(' ') + keywords;
    MessageBoxRecorder boxes(MessageBoxRecorder::RealDialog, &result.messages);
    SetNeuMaResponder(FinishFirstEmployeeWizard);
    SetLoginDialogResponder([](TDialogPassword& d) {
        // An empty database has to lead to the first-employee form. In another mode the lambda
        // ends here and nothing is typed.
        QCOMPARE(d.mode(), TDialogPassword::Mode::FirstEmployee);
        QTest::keyClicks(d.EditMa(), QStringLiteral("PG"));
        QTest::keyClicks(d.EditName(), QStringLiteral("Paula Graf"));
        QTest::keyClicks(d.EditPassword(), QStringLiteral("x"));
        QTest::keyClicks(d.EditRepeat(), QStringLiteral("x"));
        QTest::mouseClick(d.OkButton(), Qt::LeftButton);
    });
    TPellixRunOptions options;
    options.pgConnection = pg;
    options.onRunning = [&result](TVarodanMainForm& main) {
        // Copied out while the window still exists, as the caller sees the result only after
        // RunPellix has returned.
        result.database = main.StatusDatabase();
        main.close();
    };
    result.code = RunPellix(options);
    {
        QSqlDatabase db = OpenConnection(admin, QStringLiteral("smoke-admin"));
        // FORCE ends sessions that are still connected; without it a single open one would make
        // the DROP fail.
        ExecSql(db, QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(name));
    }
    CloseConnection(QStringLiteral("smoke-admin"));
    return result;
}

}  // namespace

void TstPellixSmoke::emptyPgDatabase()
{
    // "--pg": an empty PostgreSQL database becomes the active one and gets its tables.
    const QString conn = qEnvironmentVariable("VARODAN_TEST_PG");
    if (conn.isEmpty())
        QSKIP("VARODAN_TEST_PG is not set");
    // The process id keeps test runs apart that use the same server at the same time.
    const QString name = QStringLiteral("varodan_smoke_%1").arg(QCoreApplication::applicationPid());
    const PgStart start = startOnNewPgDatabase(conn, name);
    QVERIFY2(start.messages.isEmpty(), qPrintable(start.messages.join(QLatin1Char('\n'))));
    QCOMPARE(start.code, 0);
    QCOMPARE(start.database, QStringLiteral("Datenbank: ") + name);
}

void TstPellixSmoke::localDatabaseFaults_data()
{
    QTest::addColumn<QByteArray>("content");  // empty: no file
    QTest::addColumn<QString>("says");
    QTest::newRow("deleted file") << QByteArray() << "ist nicht vorhanden";
    // An SQLite file begins with a fixed header text, so 4096 times the letter x is a readable
    // file but no database.
    QTest::newRow("no database") << QByteArray(4096, 'x') << "ist keine Datenbank oder sie ist beschädigt";
}

// A local file that is gone or no database: a German box naming the file, no server advice, code 1.
void TstPellixSmoke::localDatabaseFaults()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, says);
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("buero.db"));
    if (!content.isEmpty()) {
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(content);
    }
    // "deleted file" gives Buero1 and "no database" Buero2. The names must differ because the
    // section of the first row is still in the catalogue during the second.
    const QString name = QStringLiteral("Buero%1").arg(QTest::currentDataTag()[0] == 'd' ? 1 : 2);
    addCatalogueSection(QStringLiteral("[%1]\nEngine=sqlite\nPath=%2").arg(name, file));
    makeActive(name);
    QStringList messages;
    MessageBoxRecorder boxes(MessageBoxRecorder::RealDialog, &messages);
    SetLoginDialogResponder([](TDialogPassword&) { QFAIL("no login without a database"); });
    QCOMPARE(RunPellix(TPellixRunOptions{}), 1);
    // Checked before first(), which must not be called on an empty list.
    QCOMPARE(messages.size(), 1);
    QVERIFY2(messages.first().contains(file) && messages.first().contains(says), qPrintable(messages.first()));
    QVERIFY2(!messages.first().contains(QStringLiteral("Ports")), qPrintable(messages.first()));
    // This is SQLite's own English error text, which must not reach the user.
    QVERIFY(!messages.first().contains(QStringLiteral("file is not a database")));
}

// "--pg" with a database whose name a local database holds (names count without case): both
// entries stay, the server database takes a free name and the box says which.
void TstPellixSmoke::pgBesideLocalDatabase()
{
    const QString conn = qEnvironmentVariable("VARODAN_TEST_PG");
    if (conn.isEmpty())
        QSKIP("VARODAN_TEST_PG is not set");
    const QString name = QStringLiteral("varodan_beside_%1").arg(QCoreApplication::applicationPid());
    // Differs from the server's name in upper and lower case only, which is what makes the two
    // collide.
    const QString localName = QStringLiteral("Varodan_Beside_%1").arg(QCoreApplication::applicationPid());
    const QString localFile = SettingsDir() + QStringLiteral("db/Pellix.db");
    // Has to be in the catalogue before the start, since the clash is with an entry that exists
    // already.
    addCatalogueSection(QStringLiteral("[%1]\nEngine=sqlite\nPath=%2").arg(localName, localFile));
    const PgStart start = startOnNewPgDatabase(conn, name, QStringLiteral("sslmode=disable"));
    QCOMPARE(start.code, 0);
    const QString serverName = name + QStringLiteral(" (Server)");
    QCOMPARE(start.messages.size(), 1);
    QVERIFY2(start.messages.first().contains(serverName), qPrintable(start.messages.first()));
    // The status bar shows the name of the catalogue entry, not that of the database on the
    // server.
    QCOMPARE(start.database, QStringLiteral("Datenbank: ") + serverName);
    const auto local = FindDbCatalogEntry(localName);
    QVERIFY(local);
    QCOMPARE(local->engine, DbEngine::Sqlite);
    QCOMPARE(local->path, localFile);
    const auto server = FindDbCatalogEntry(serverName);
    QVERIFY(server);
    QCOMPARE(server->engine, DbEngine::Postgres);
    // Only the entry got a new name; the database to connect to keeps its own.
    QCOMPARE(server->database, name);
    QCOMPARE(server->options, QStringLiteral("sslmode='disable'"));  // every keyword kept
}

// "--pg" with a password the server refuses: Pellix asks, works with the answer, and keeps
// neither password for the next start.
void TstPellixSmoke::refusedPasswordIsNotStored()
{
    const QString conn = qEnvironmentVariable("VARODAN_TEST_PG");
    if (conn.isEmpty())
        QSKIP("VARODAN_TEST_PG is not set");
    const QString role = QStringLiteral("varodan_smoke_role_%1").arg(QCoreApplication::applicationPid());
    // The role owns the database created below, and PostgreSQL does not drop a role that still
    // owns one. startOnNewPgDatabase drops the database before it returns, while account is still
    // alive.
    const PgPasswordRole account(PgParamsFromConnectionString(conn), role, QStringLiteral("richtig"));
    QVERIFY2(account.ready(), "the test server's host-based rules cannot be changed");
    int asked = 0;
    SetPasswordPrompt([&asked](const QString&, const QString&, bool refused, QString& password) {
        ++asked;
        password = QStringLiteral("richtig");
        // Accepts only the first question, and only if it follows a refusal. Later ones return
        // false, so a password refused again cannot make the test ask for ever.
        return refused && asked == 1;
    });
    const QString name = QStringLiteral("varodan_refused_%1").arg(QCoreApplication::applicationPid());
    const PgStart start =
        startOnNewPgDatabase(conn, name, QStringLiteral("user=%1 password=falsch").arg(role), role);
    // The prompt refers to the local variable asked, and cleanup() does not reset it, so it has to
    // go before this function ends.
    SetPasswordPrompt({});
    QVERIFY2(start.messages.isEmpty(), qPrintable(start.messages.join(QLatin1Char('\n'))));
    QCOMPARE(start.code, 0);
    QCOMPARE(asked, 1);
    const auto entry = FindDbCatalogEntry(name);
    QVERIFY(entry);
    QCOMPARE(entry->role, role);
    QVERIFY(entry->password.isEmpty());
    QFile catalogue(DbCatalogFileName());
    QVERIFY(catalogue.open(QIODevice::ReadOnly));
    // Searches the whole file, so the sections written by earlier tests count as well.
    QVERIFY(!catalogue.readAll().contains("Password"));
}

VARODAN_TEST_MAIN(TstPellixSmoke)
#include "tst_PellixSmoke.moc"
