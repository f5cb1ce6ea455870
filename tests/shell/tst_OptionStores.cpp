// The options behind the dialog on both engines: every row's default when its key is missing,
// non-default values surviving save and reload through the user file, the database options
// and "Fonts.ini"; table maintenance; new databases; the parameter-definition refusals.
#include "AllParams.h"
#include "ConnectionGlobals.h"
#include "ConnectionFactory.h"
#include "DBOptions.h"
#include "DataWindowRules.h"
#include "DbCatalog.h"
#include "EDBUtils.h"
#include "ExtrasWork.h"
#include "Global.h"
#include "OptionRows.h"
#include "ProgramInfo.h"
#include "ProjektParam.h"
#include "SchemaTables.h"
#include "Sprache.h"
#include "SqlExec.h"
#include "TableMaintenance.h"
#include "AppLock.h"
#include "TestDatabase.h"
#include "TestMain.h"
#include "UserOptions.h"
#include "VarodanError.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QTime>

namespace {

// A value other than the row's default, of the same kind.
QVariant otherValue(const TOptionRow& r)
{
    // Every branch must give a value that differs from the row's default, because a row left at
    // its default would read back the same even if it had never been stored. The fixed samples
    // further down, such as 30, 0.75 or 13:15, do so only while no row of that kind has the sample
    // as its default.
    switch (r.conv) {
    case TOptionConv::Bool:
    case TOptionConv::NotBool:
        return !r.def.toBool();
    case TOptionConv::Int:
        return r.def.toInt() + 3;
    case TOptionConv::Index:
        // Stays within the indexes 0 to 2 for a default that is not negative: 0 becomes 1, and 2
        // wraps round to 0.
        return (r.def.toInt() + 1) % 3;
    case TOptionConv::UnitCombo:
        return 30;
    case TOptionConv::HoursTime:
        return r.def.toDouble() + 1.5;
    case TOptionConv::Number2:
    case TOptionConv::DurationHHMM:
        return 0.75;
    case TOptionConv::TimeOfDay:
        return QTime(13, 15);
    case TOptionConv::Color:
        return 0x123456;
    case TOptionConv::Font:  // the calendar font keeps no colour
        return r.section == QLatin1String("Kalender") ? QStringLiteral("Arial;11;1;0;0;0;0")
                                                       : QStringLiteral("Arial;11;1;0;0;0;255");
    case TOptionConv::LangCode:
        return QStringLiteral("eng");
    case TOptionConv::Text:
        break;
    }
    // The non-ASCII letters show a store that loses them, and the key makes the text differ from
    // key to key, so that two rows swapped in a store are noticed.
    return QVariant(QStringLiteral("Wert äß ") + r.key);
}

bool sameValue(const QVariant& a, const QVariant& b)
{
    // One double is enough to compare both sides as numbers, with a tolerance, because a fraction
    // that went through a store need not come back with the same bits.
    if (a.typeId() == QMetaType::Double || b.typeId() == QMetaType::Double)
        return qAbs(a.toDouble() - b.toDouble()) < 1e-6;
    // The two sides may hold the time in different variant types; toTime() brings them to one type
    // before they are compared.
    if (a.typeId() == QMetaType::QTime || b.typeId() == QMetaType::QTime)
        return a.toTime() == b.toTime();
    return a == b;
}

}  // namespace

// The tests share the one database made in initTestCase. init empties the option stores before
// each test and cleanup drops the global objects after it; other traces, such as an extra table or
// a catalogue entry, a test has to remove itself.
class TstOptionStores : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void defaultsWhenMissing();
    void nonDefaultValuesSurvive();
    void maintainOneTable_data();
    void maintainOneTable();
    void unknownTableRefused_data();
    void unknownTableRefused();
    void allTablesGoOnAfterAFailure_data();
    void allTablesGoOnAfterAFailure();
    void parameterTables();
    void newDatabase();
    void switchToActiveTestDatabase();
    void editParamDefsRefusals();

private:
    void resetOptions();
    void loadAll();
    TestDatabase m_tdb;
};

void TstOptionStores::initTestCase()
{
    QCoreApplication::setApplicationName(QStringLiteral("Pellix"));
    InitProductNames();
    VARODAN_CREATE_TEST_DB(m_tdb);
    // A name without a schema definition is passed over without an error, so a misspelt table here
    // shows up only later, in a test that uses it.
    for (const char* name : {"IniData", "ParameterDefs", "ZeitParamDef", "TlParamDef", "ProjektParamDef"}) {
        if (const TableDef* def = FindTableDef(QString::fromLatin1(name)))
            for (const QString& sql : m_tdb.dialect().createTableStatements(*def, true))
                ExecSql(m_tdb.db(), sql);
    }
}

// Puts the options in memory back to a fresh start and leaves the stores alone. The database name
// is set after the connection globals are reset, so that the fixture's name is what remains, and
// the new TFirma is installed before Init() is called on it through Firma().
void TstOptionStores::resetOptions()
{
    ResetConnectionGlobals();
    SetDatabaseName(m_tdb.name());
    ResetGlobalVars();
    SetGlobal(std::make_unique<TGlobal>());
    SetFirma(std::make_unique<TFirma>());
    Firma()->Init();
    OptionFonts() = TOptionFonts();
}

// Reads the three stores in the order in which they depend on each other: the user file may name
// the database, and that name has to stand before the database options are read.
void TstOptionStores::loadAll()
{
    LoadUserOptions();
    if (DatabaseName().isEmpty())
        SetDatabaseName(m_tdb.name());  // no database named in the settings file
    LoadDBOptions();
    OptionFonts() = ReadFontSettings(FontsIniFileName());
}

// Empties all three stores as well as the memory. resetOptions() alone would leave the previous
// test's keys to be read by the next loadAll(). A file that is not there makes QFile::remove
// return false, which does not matter here.
void TstOptionStores::init()
{
    ExecSql(m_tdb.db(), QStringLiteral("DELETE FROM IniData"));
    QFile::remove(UserOptionsFileName());
    QFile::remove(FontsIniFileName());
    resetOptions();
}

void TstOptionStores::cleanup()
{
    SetGlobal(nullptr);
    SetFirma(nullptr);
    SetAllParams(nullptr);
}

// Relies on init having emptied the stores: loadAll() then finds no keys, and what the getters
// return can come only from the defaults.
void TstOptionStores::defaultsWhenMissing()
{
    loadAll();
    for (const TOptionRow& r : OptionRows()) {
        QVariant want = r.def;
        if (r.key == QLatin1String("Name"))
            want = Firma()->name;  // language text 170 where the texts are loaded
        QVERIFY2(sameValue(r.get(), want), qPrintable(QStringLiteral("%1 [%2] %3: %4 instead of %5")
                                                          .arg(r.page, r.section, r.key, r.get().toString(), want.toString())));
    }
}

void TstOptionStores::nonDefaultValuesSurvive()
{
    loadAll();
    SetRemoteTestDB(m_tdb.name());  // "verwenden" cleared opens the test database: the fixture
    // Holds pointers to the rows, not copies, so OptionRows() has to hand out rows that live
    // beyond the loop that collects them.
    QList<QPair<const TOptionRow*, QVariant>> set;
    for (const TOptionRow& r : OptionRows()) {
        const QVariant v = otherValue(r);
        r.set(v);
        set.append({&r, v});
    }
    // Setting all rows also touches the ones that choose the database. If the active name had
    // moved away from the fixture, the saving below would go to another database.
    QCOMPARE(DatabaseName(), m_tdb.name());
    SaveUserOptions();
    SaveDBOptions();
    WriteFontSettings(FontsIniFileName(), OptionFonts());
    // Without this reset the getters would return the values still in memory, and the comparison
    // would pass even if nothing had been saved.
    resetOptions();
    loadAll();
    for (const auto& [r, v] : set)
        QVERIFY2(sameValue(r->get(), v), qPrintable(QStringLiteral("%1 [%2] %3: %4 instead of %5")
                                                        .arg(r->page, r->section, r->key, r->get().toString(), v.toString())));
}

void TstOptionStores::maintainOneTable_data()
{
    QTest::addColumn<bool>("optimize");
    QTest::addColumn<QString>("name");
    QTest::newRow("check") << false << "IniData";
    QTest::newRow("optimize") << true << "IniData";
    // The name is matched without regard to case, so this row has to run like the first one
    // instead of being refused as unknown.
    QTest::newRow("check, other spelling") << false << "inidata";
}

void TstOptionStores::maintainOneTable()
{
    QFETCH(bool, optimize);
    QFETCH(QString, name);
    QStringList lines;
    TTableMaintenance m(m_tdb.db(), [&lines](const QString& l) { lines << l; });
    m.RunOne(optimize ? TMaintenanceAction::Optimize : TMaintenanceAction::Check, name);
    // A run on one table logs exactly two lines, and the first ends with the table's name. Which
    // spelling it uses, the caller's or the schema's, is left open.
    QCOMPARE(lines.size(), 2);
    QVERIFY(lines.first().endsWith(QLatin1String(" IniData"), Qt::CaseInsensitive));
}

void TstOptionStores::unknownTableRefused_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("unknown") << "Gibtsnicht";
    // The whole text counts as one table name and is unknown as such; the check on IniData at the
    // end of the test shows that the second statement was not run.
    QTest::newRow("statement in the name") << "IniData; DROP TABLE IniData";
    QTest::newRow("empty") << "";
}

void TstOptionStores::unknownTableRefused()
{
    QFETCH(QString, name);
    QStringList lines;
    TTableMaintenance m(m_tdb.db(), [&lines](const QString& l) { lines << l; });
    // The refusal has to come as an exception before the first log line, so a caller never sees a
    // run that seems to have begun.
    QVERIFY_THROWS_EXCEPTION(VarodanError, m.RunOne(TMaintenanceAction::Check, name));
    QVERIFY(lines.isEmpty());
    QVERIFY(m_tdb.dialect().tableExists(m_tdb.db(), QStringLiteral("IniData")));
}

void TstOptionStores::allTablesGoOnAfterAFailure_data()
{
    QTest::addColumn<bool>("optimize");
    QTest::newRow("check") << false;
    QTest::newRow("optimize") << true;
}

void TstOptionStores::allTablesGoOnAfterAFailure()
{
    QFETCH(bool, optimize);
    // A table whose name the dialect refuses to quote fails; the run goes on.
    ExecSql(m_tdb.db(), QStringLiteral("CREATE TABLE \"Aa Kaputt\" (x INTEGER)"));
    QStringList lines;
    int lastPercent = 0;
    TTableMaintenance m(m_tdb.db(), [&lines](const QString& l) { lines << l; }, [&lastPercent](int p) { lastPercent = p; });
    // The result is kept and checked only after the DROP below. A failing QVERIFY leaves the
    // function at once, and the table left behind would make the CREATE TABLE of the next data row
    // fail.
    const bool ok = m.RunAll(optimize ? TMaintenanceAction::Optimize : TMaintenanceAction::Check);
    ExecSql(m_tdb.db(), QStringLiteral("DROP TABLE \"Aa Kaputt\""));
    QVERIFY(!ok);
    // The progress has to reach the end although one table failed.
    QCOMPARE(lastPercent, 100);
    // QStringList::indexOf takes a regular expression as a match of the whole line, hence the
    // leading ".*" for whatever stands before the name.
    const int failed = lines.indexOf(QRegularExpression(QStringLiteral(".* Aa Kaputt$")));
    QVERIFY2(failed >= 0, qPrintable(lines.join(QLatin1Char('\n'))));
    // With the failing table's line at index 0 this asks for at least three lines: the table, its
    // error and one more.
    QVERIFY(lines.size() > failed + 2);  // its error, then the other tables
    bool iniDataDone = false;
    for (const QString& l : lines)
        iniDataDone = iniDataDone || l.endsWith(QLatin1String(" IniData"), Qt::CaseInsensitive);
    QVERIFY(iniDataDone);
}

void TstOptionStores::parameterTables()
{
    SetAllParams(std::make_unique<TAllParams>(true));
    QStringList lines;
    TTableMaintenance m(m_tdb.db(), [&lines](const QString& l) { lines << l; });
    m.RunParamTables(*AllParams());
    // Comes before first() and last(), which must not be called on an empty list.
    QVERIFY2(lines.size() >= 2, qPrintable(lines.join(QLatin1Char('\n'))));
    QCOMPARE(lines.first(), QStringLiteral("--- Check Parameter-Tabellen"));
    QCOMPARE(lines.last(), QStringLiteral("--- fertig"));
    // After the run the table of each parameter list has to exist; whether it was there before is
    // not asked.
    for (int i = 0; i < AllParams()->ParamsListsCount(); ++i)
        QVERIFY(m_tdb.dialect().tableExists(m_tdb.db(), AllParams()->GetParamsList(i)->DatName()));
}

void TstOptionStores::newDatabase()
{
    QTemporaryDir root;
    QVERIFY(root.isValid());
    QVERIFY(QDir(root.path()).mkdir(QStringLiteral("db")));
    const QString active = root.path() + QStringLiteral("/db/");
    // "db" exists, so the proposal is the same path with a number added: ".../db/" gives
    // ".../db1/".
    QCOMPARE(ProposeNewDbFolder(active), root.path() + QStringLiteral("/db1/"));
    // The active database's own folder: none on the server engine.
    const QString own = GetDatabasePath(m_tdb.name());
    QCOMPARE(own.isEmpty(), m_tdb.engine() == DbEngine::Postgres);
    // An empty path gives an empty proposal, a real folder gives one that is not empty.
    QCOMPARE(ProposeNewDbFolder(own).isEmpty(), own.isEmpty());

    // A folder holding a database file: 1113, nothing created.
    QFile file(active + QStringLiteral("Alt.db"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    // The process id keeps runs on the same machine from meeting under one name in the database
    // catalogue.
    const QString name = QStringLiteral("Neu") + QString::number(QCoreApplication::applicationPid());
    // The return value is the refusal's text; an empty string means that the database was created.
    const QString refusal = CreateNewDatabaseAt(name, QStringLiteral("Neu"), active, false);
    QVERIFY(!refusal.isEmpty());
    QVERIFY(refusal.contains(active));
    QVERIFY(!FindDbCatalogEntry(name));
    QCOMPARE(QDir(active).entryList(QDir::Files), QStringList{QStringLiteral("Alt.db")});
    // A relative folder is refused too, and again no catalogue entry may be left behind.
    QVERIFY(!CreateNewDatabaseAt(name, QString(), QStringLiteral("relativ/db"), false).isEmpty());
    QVERIFY(!FindDbCatalogEntry(name));

    if (m_tdb.engine() == DbEngine::Sqlite) {
        // A free folder gets the new database beside the active one, not opened.
        const QString free = ProposeNewDbFolder(active);
        QVERIFY(CreateNewDatabaseAt(name, QStringLiteral("Neu"), free, false).isEmpty());
        QVERIFY(QFile::exists(free + name + QStringLiteral(".db")));
        QVERIFY(FindDbCatalogEntry(name));
        QCOMPARE(DatabaseName(), m_tdb.name());
        // The temporary folder deletes itself, but the catalogue entry would stay and point to a
        // file that is gone.
        RemoveDbCatalogEntry(name);
    }
}

void TstOptionStores::switchToActiveTestDatabase()
{
    SetRemoteTestDB(m_tdb.name());
    SetRemoteUserDB(QStringLiteral("Arbeit"));
    // The active database already is the test database, so only the way to "Arbeit" counts as a
    // switch.
    QVERIFY(!SwitchToTestNeeded(DatabaseName(), RemoteTestDB()));
    QVERIFY(SwitchToWorkNeeded(DatabaseName(), RemoteUserDB()));

    // The command on the already active test database: no flag, no name, no reopening.
    QStringList opened;
    // Notes the active name at the moment of the call, which shows that ActivateDatabase sets the
    // name before it opens. The result is true only if that connection is open and has the option
    // table.
    auto open = [&opened] {
        opened << DatabaseName();
        QSqlDatabase db = DatabaseConnection(DatabaseName());
        return db.isOpen() && db.tables().contains(QStringLiteral("IniData"), Qt::CaseInsensitive);
    };
    SetUseTestDatDir(false);
    // False stands here for "nothing to do": the callback is not called, and the flag cleared
    // above stays cleared.
    QVERIFY(!ActivateDatabase(true, open));
    QVERIFY(opened.isEmpty());
    QVERIFY(!UseTestDatDir());
    QCOMPARE(DatabaseName(), m_tdb.name());
    // From the work database the switch sets both and opens the test database.
    SetDatabaseName(RemoteUserDB());
    QVERIFY(ActivateDatabase(true, open));
    QCOMPARE(opened, QStringList{m_tdb.name()});
    QVERIFY(UseTestDatDir());
    QCOMPARE(DatabaseName(), m_tdb.name());
    // Back to the work database, and nothing more when it is active.
    QVERIFY(!ActivateDatabase(false, [&opened] {
        opened << DatabaseName();
        return false;
    }));
    // One opening from the switch to the test database and one from the failed way back. The
    // failure gives false as well, yet the flag and the name stay on the work database.
    QCOMPARE(opened.size(), 2);
    QVERIFY(!UseTestDatDir());
    QCOMPARE(DatabaseName(), QStringLiteral("Arbeit"));
    QVERIFY(!ActivateDatabase(false, [&opened] {
        opened << DatabaseName();
        return true;
    }));
    QCOMPARE(opened.size(), 2);
}

void TstOptionStores::editParamDefsRefusals()
{
    SetAllParams(std::make_unique<TAllParams>(true));
    const TProjektParamList* tl = AllParams()->TlParams();
    QVERIFY(tl);
    // The result is the number of the refusal's text, and 0 means that editing is allowed. The
    // flag gives 6318, and a number other than 0, negative ones included, gives 2275.
    QCOMPARE(EditParamDefsRefusalOf(tl, true, 0), 6318);
    QCOMPARE(EditParamDefsRefusalOf(tl, false, 0), 0);
    QCOMPARE(EditParamDefsRefusalOf(tl, false, 2), 2275);
    QCOMPARE(EditParamDefsRefusalOf(tl, false, -1), 2275);
    // Without a list there is nothing to refuse, even with a number that would give 2275 for a
    // real list.
    QCOMPARE(EditParamDefsRefusalOf(nullptr, false, 1), 0);
    // Another workstation edits the definitions.
    const QString otherName = ThreadConnectionName(QStringLiteral("paramdefs-other"));
    {
        // The lock is taken on a second connection, as another workstation would hold it. The
        // block ends the lock and the QSqlDatabase handle before CloseConnection, because Qt wants
        // no handle in use when a connection is removed.
        QSqlDatabase other = OpenConnection(m_tdb.params(), otherName);
        TAppLock held(other, tl->ParamDefLockName());
        QVERIFY(held.TryAcquire());
        QCOMPARE(EditParamDefsRefusalOf(tl, false, 0), 6319);
        // With both reasons present the flag wins over the lock: 6318, not 6319.
        QCOMPARE(EditParamDefsRefusalOf(tl, true, 0), 6318);
    }
    CloseConnection(otherName);
    QCOMPARE(EditParamDefsRefusalOf(tl, false, 0), 0);
}

VARODAN_TEST_GUILESS_MAIN(TstOptionStores)
#include "tst_OptionStores.moc"
