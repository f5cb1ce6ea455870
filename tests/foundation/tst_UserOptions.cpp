/*
 * Runs the saved user options through load and save and checks both the global state and the file
 * on disk. A test puts INI text into the options file, calls LoadUserOptions(), and compares the
 * values now held in TGlobal, the TGlobalVars and the connection globals; for saving it changes
 * those globals, calls SaveUserOptions() and parses the file again. The globals are shared by the
 * whole process, so init() has to reset them and delete the file before a test runs. A test that
 * skipped this would see values left by the one before.
 */
#include "ConnectionGlobals.h"
#include "Global.h"
#include "IniFile.h"
#include "ProgramInfo.h"
#include "Schl.h"
#include "TestMain.h"
#include "TestSupport.h"
#include "UserOptions.h"

#include <QFile>
#include <QTest>

// Qt Test runs the private slots in the order of declaration, with init() and cleanup() around
// each test and again around each data row of ports().
class TestUserOptions final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Runs once, before the first init(). The settings directory is switched to a temporary one
    // first because init() deletes the options file and the tests overwrite it.
    void initTestCase();
    void init();
    void cleanup();

    void missingFileGivesDefaults();
    void ports_data();
    void ports();
    void testDatabaseChoosesNameAndArchive();
    void sumRowKeysAreSeparate();
    void badPauseStartFallsBack();
    void roundTripKeepsValuesAndUnknownKeys();
    void passwordIsStoredScrambledInPrivateFile();
    void customerSwitchesAreNotWritten();

private:
    void writeFile(const QString& text);
    // Parses the file from disk on each call, so a check made after SaveUserOptions() sees what
    // was written and not what the globals hold.
    TIniFile readFile() const { return TIniFile(UserOptionsFileName()); }
};

void TestUserOptions::initTestCase()
{
    SetSettingsDir(UseTemporaryConfigDir());
    SetProgramVariantFlags(EditionPellix);
    InitProductNames();
}

// Leaves the state of a first start: no options file, reset globals and a fresh TGlobal. The
// result of remove() is ignored since the file may well not exist yet.
void TestUserOptions::init()
{
    QFile::remove(UserOptionsFileName());
    ResetConnectionGlobals();
    ResetGlobalVars();
    SetGlobal(std::make_unique<TGlobal>());
}

// Gives up the TGlobal made by init(). Global() is dereferenced without a check in the tests, so
// they rely on init() having put a new one in place.
void TestUserOptions::cleanup() { SetGlobal(nullptr); }

// Passes the text through TIniFile, so the file has the form that class itself writes. WriteOnly
// truncates, so a second call within a test replaces the earlier content and leaves no old keys
// behind.
void TestUserOptions::writeFile(const QString& text)
{
    TIniFile ini;
    ini.LoadFromString(text);
    QFile f(UserOptionsFileName());
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(ini.SaveToString().toUtf8());
}

// Pins the defaults that hold when there is nothing to read. A changed default has to be changed
// here as well, because users without a stored value will get the new one.
void TestUserOptions::missingFileGivesDefaults()
{
    LoadUserOptions(true);
    const TGlobal& g = *Global();
    QCOMPARE(TCPPortEDB(), quint16(9100));
    QCOMPARE(UDPPortEDB(), quint16(8100));
    QCOMPARE(RemotePortEDB(), quint16(13007));
    QCOMPARE(RemoteTimeout(), quint16(180));
    QCOMPARE(g.LangCode, QStringLiteral("ger"));
    QCOMPARE(g.Colors.clMainForm, 10461087);
    QCOMPARE(g.Colors.clKalWeekend, -16777192);
    QCOMPARE(g.Colors.clResalternate, 14021887);
    QCOMPARE(g.CalendarOptions.ZoomStart, 7.0);
    QCOMPARE(g.CalendarOptions.ZoomEnd, 18.0);
    QCOMPARE(g.CalendarOptions.StandardPauseStart, QTime(12, 0));
    QCOMPARE(g.CalendarOptions.StandardPauseStd, 0.5);
    QCOMPARE(g.CalendarOptions.Start[6], 8.0);
    QVERIFY(g.CalendarOptions.Workday[4] && !g.CalendarOptions.Workday[5]);
    QCOMPARE(g.ArchivDB, QStringLiteral("Archiv"));
    QVERIFY(GlobalVars().SavePopupSize);
    // Loading must not create the file as a side effect; init() removed it and nothing has been
    // saved since.
    QVERIFY(!QFile::exists(UserOptionsFileName()));

    // With false nothing is read.
    writeFile(QStringLiteral("[Interface]\nLanguageCode=eng\n"));
    LoadUserOptions(false);
    QCOMPARE(Global()->LangCode, QStringLiteral("ger"));
}

// The stored ports 9099, 8090 and 12005 are replaced on loading by 9090, 8080 and 13005, while
// 9100 stays. 70000 does not fit into quint16; cutting it to 16 bits would give 4464, but the
// default 9100 is expected instead.
void TestUserOptions::ports_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<int>("stored");
    QTest::addColumn<int>("loaded");
    QTest::newRow("old TCP port") << "TCPPortEDB" << 9099 << 9090;
    QTest::newRow("current TCP port") << "TCPPortEDB" << 9100 << 9100;
    QTest::newRow("old UDP port") << "UDPPortEDB" << 8090 << 8080;
    QTest::newRow("old remote port") << "RemotePortEDB" << 12005 << 13005;
    QTest::newRow("no port number") << "TCPPortEDB" << 70000 << 9100;
}

void TestUserOptions::ports()
{
    QFETCH(QString, key);
    QFETCH(int, stored);
    QFETCH(int, loaded);
    writeFile(QStringLiteral("[Network]\n%1=%2\n").arg(key).arg(stored));
    LoadUserOptions(true);
    // Picks the getter that belongs to the key of the row. A key that is neither of the two named
    // ones is taken as the remote port, so a row for a further key needs its own branch.
    const auto current = [&key] {
        return key == QLatin1String("TCPPortEDB")   ? TCPPortEDB()
               : key == QLatin1String("UDPPortEDB") ? UDPPortEDB()
                                                    : RemotePortEDB();
    };
    QCOMPARE(int(current()), loaded);
    SaveUserOptions();  // written as held
    // The fallback -1 is no possible port, so a key missing from the saved file fails the
    // comparison.
    QCOMPARE(readFile().ReadInteger(QStringLiteral("Network"), key, -1), loaded);
}

void TestUserOptions::testDatabaseChoosesNameAndArchive()
{
    // With UseTestDatDir=1 the name comes from RemoteTestDB, and with no ArchivDB key the archive
    // name is built from it: "Probe" gives "ProbeArchiv". The folder is also tidied, from
    // "/srv//daten" to "/srv/daten/" with one closing slash.
    writeFile(QStringLiteral("[Data]\nRemoteUserDB=Buero\nRemoteTestDB=Probe\nUseTestDatDir=1\n"
                             "UserDatDir=/srv//daten\n"));
    // Set to true beforehand so that the later !IsRemote() shows that loading really cleared it.
    SetIsRemote(true);
    LoadUserOptions(true);
    QCOMPARE(DatabaseName(), QStringLiteral("Probe"));
    QCOMPARE(Global()->ArchivDB, QStringLiteral("ProbeArchiv"));
    QVERIFY(!IsRemote());
    QCOMPARE(UserDatDir(), QStringLiteral("/srv/daten/"));

    // With UseTestDatDir=0 the name comes from RemoteUserDB, and a stored ArchivDB is taken as it
    // is instead of a name ending in "Archiv".
    writeFile(QStringLiteral("[Data]\nRemoteUserDB=Buero\nUseTestDatDir=0\nArchivDB=Alt\n"));
    LoadUserOptions(true);
    QCOMPARE(DatabaseName(), QStringLiteral("Buero"));
    QCOMPARE(Global()->ArchivDB, QStringLiteral("Alt"));
}

// Switches off one sum row in the file and expects the other four to keep their default true.
// Reading two of them from the same key would turn a second one off too.
void TestUserOptions::sumRowKeysAreSeparate()
{
    writeFile(QStringLiteral("[Interface]\nTabSumKal=0\n"));
    LoadUserOptions(true);
    const TGlobalVars& v = GlobalVars();
    QVERIFY(!v.TabSumKal);
    QVERIFY(v.TabSumUmsPlan && v.TabSumResPlan && v.TabSumAufw && v.TabSumRg);
}

void TestUserOptions::badPauseStartFallsBack()
{
    // "Mittag" is no time, so the start falls back to 12:00. "0,75" with a decimal comma must be
    // read as 0.75, not cut to 0 or replaced by the default 0.5.
    writeFile(QStringLiteral("[Calendar]\nStandardPauseStart=Mittag\nStandardPauseStd=0,75\n"));
    LoadUserOptions(true);
    QCOMPARE(Global()->CalendarOptions.StandardPauseStart, QTime(12, 0));
    QCOMPARE(Global()->CalendarOptions.StandardPauseStd, 0.75);
}

void TestUserOptions::roundTripKeepsValuesAndUnknownKeys()
{
    // Neither key belongs to a value set below. They are there to show that saving updates the
    // existing file and does not write a new one from the known options alone.
    writeFile(QStringLiteral("[Sync]\nLast=2024\n[Interface]\nOwnKey=x\n"));
    LoadUserOptions(true);
    TGlobal& g = *Global();
    TGlobalVars& v = GlobalVars();
    SetCurrentUserName(QStringLiteral("mk"));
    SetServerHost(QStringLiteral("server1"));
    SetTCPPortEDB(9200);
    SetUseServer(true);
    g.LoginType = ltLast;
    g.LangCode = QStringLiteral("eng");
    g.Colors.clKalHoliday = 123;
    g.Colors.UsePrjColors = false;
    g.CalendarOptions.Start[2] = 7.25;
    g.CalendarOptions.Workday[6] = true;
    g.CalendarOptions.StandardPauseStart = QTime(12, 30);
    // Four decimals on purpose: QCOMPARE on doubles tolerates only tiny relative differences, so a
    // saver that rounded to 0.33 would fail after the reload.
    g.CalendarOptions.StandardPauseStd = 0.3333;
    g.CalendarOptions.ShowStatusLine = cslExt;
    g.ResplanOptions.LoadSectionsAtStart = false;
    g.PellixUsername = QStringLiteral("user");
    v.TabSumRg = false;
    v.SavePopupSize = false;
    v.MenuStyle = QStringLiteral("Office");
    v.AdrSource.OutlookFolderName = QStringLiteral("Kontakte");
    SaveUserOptions();

    // Wipes the values from memory before loading; without this the comparisons below would pass
    // even if nothing had been written.
    ResetConnectionGlobals();
    ResetGlobalVars();
    SetGlobal(std::make_unique<TGlobal>());
    LoadUserOptions(true);
    const TGlobal& r = *Global();
    QCOMPARE(CurrentUserName(), QStringLiteral("mk"));
    QCOMPARE(ServerHost(), QStringLiteral("server1"));
    QCOMPARE(TCPPortEDB(), quint16(9200));
    QVERIFY(UseServer());
    QCOMPARE(r.LoginType, ltLast);
    QCOMPARE(r.LangCode, QStringLiteral("eng"));
    QCOMPARE(r.Colors.clKalHoliday, 123);
    QVERIFY(!r.Colors.UsePrjColors);
    QCOMPARE(r.CalendarOptions.Start[2], 7.25);
    QVERIFY(r.CalendarOptions.Workday[6]);
    QCOMPARE(r.CalendarOptions.StandardPauseStart, QTime(12, 30));
    QCOMPARE(r.CalendarOptions.StandardPauseStd, 0.3333);
    QCOMPARE(r.CalendarOptions.ShowStatusLine, cslExt);
    QVERIFY(!r.ResplanOptions.LoadSectionsAtStart);
    QCOMPARE(r.PellixUsername, QStringLiteral("user"));
    QVERIFY(!GlobalVars().TabSumRg);
    QVERIFY(!GlobalVars().SavePopupSize);
    QCOMPARE(GlobalVars().MenuStyle, QStringLiteral("Office"));
    QCOMPARE(GlobalVars().AdrSource.OutlookFolderName, QStringLiteral("Kontakte"));

    const TIniFile file = readFile();
    QCOMPARE(file.ReadString(QStringLiteral("Sync"), QStringLiteral("Last"), QString()), QStringLiteral("2024"));
    QCOMPARE(file.ReadString(QStringLiteral("Interface"), QStringLiteral("OwnKey"), QString()), QStringLiteral("x"));
    // The time is stored as hours and minutes, so seconds would not survive a round trip.
    QCOMPARE(file.ReadString(QStringLiteral("Calendar"), QStringLiteral("StandardPauseStart"), QString()),
             QStringLiteral("12:30"));
    QCOMPARE(file.ReadString(QStringLiteral("Data"), QStringLiteral("ServerHost"), QString()),
             QStringLiteral("server1"));
}

void TestUserOptions::passwordIsStoredScrambledInPrivateFile()
{
    Global()->PellixPassword = QStringLiteral("geheim");
    SaveUserOptions();
    // In QFileDevice::Permissions the lowest hex digit holds the bits for others and the next one
    // those of the group. The mask 0x0077 picks both, and the result must be empty, which leaves
    // access to the owner.
    QCOMPARE(QFile::permissions(UserOptionsFileName()) & 0x0077, QFileDevice::Permissions());
    const QString stored = readFile().ReadString(QStringLiteral("Pellix"), QStringLiteral("Password"), QString());
    // The leading '#' marks a scrambled text. The next two checks show that the clear text is not
    // in it and that DecodeSchl() gets it back.
    QVERIFY(stored.startsWith(QLatin1Char('#')));
    QVERIFY(!stored.contains(QLatin1String("geheim")));
    QCOMPARE(TSchlWork::DecodeSchl(stored), QStringLiteral("geheim"));

    // Cleared so that the value compared next must have come from the file.
    Global()->PellixPassword.clear();
    LoadUserOptions(true);
    QCOMPARE(Global()->PellixPassword, QStringLiteral("geheim"));

    writeFile(QStringLiteral("[Pellix]\nPassword=#1x2\n"));  // damaged code text
    LoadUserOptions(true);
    QVERIFY(Global()->PellixPassword.isEmpty());

    // The login password is held as stored (scrambled); a clear one from an old file is
    // scrambled before it is written, a scrambled one is written unchanged.
    const QString scrambled = TSchlWork::EncodeSchl(QStringLiteral("login"));
    // "#300" begins with the marker but is expected to be encoded like clear text, so the '#'
    // alone does not make a password count as scrambled. The third value is real output of
    // EncodeSchl() and must not be encoded twice.
    for (const QString& held : {QStringLiteral("klartext"), QStringLiteral("#300"), scrambled}) {
        SetUserPassword(held);
        SaveUserOptions();
        const QString written = readFile().ReadString(QStringLiteral("Password"), QStringLiteral("UserPassword"), QString());
        // Comparing with a second call of EncodeSchl() works because the same text is expected to
        // give the same code each time.
        QCOMPARE(written, held == scrambled ? scrambled : TSchlWork::EncodeSchl(held));
    }
}

// These settings are read from the file but left alone on saving. The file says OptFennick=1, the
// program then holds false, and after saving the file must still say 1; the same goes for the
// binding address.
void TestUserOptions::customerSwitchesAreNotWritten()
{
    writeFile(QStringLiteral("[Interface]\nOptFennick=1\n[Network]\nBindingIP=10.0.0.1\n"));
    LoadUserOptions(true);
    QVERIFY(GlobalVars().OptFennick);
    QCOMPARE(BindingIP(), QStringLiteral("10.0.0.1"));
    GlobalVars().OptFennick = false;
    SetBindingIP(QStringLiteral("10.0.0.2"));
    SaveUserOptions();
    const TIniFile file = readFile();
    QCOMPARE(file.ReadString(QStringLiteral("Interface"), QStringLiteral("OptFennick"), QString()), QStringLiteral("1"));
    QCOMPARE(file.ReadString(QStringLiteral("Network"), QStringLiteral("BindingIP"), QString()),
             QStringLiteral("10.0.0.1"));
    // A switch that was absent before must not appear with its default either.
    QVERIFY(!file.ValueExists(QStringLiteral("Interface"), QStringLiteral("OptHollem")));
}

VARODAN_TEST_GUILESS_MAIN(TestUserOptions)
#include "tst_UserOptions.moc"
