/*
 * Checks that the database options pass correctly between INI text and the global objects. A test
 * parses text with iniOf and hands it to ReadDBOptionsFromIni, or sets the globals, calls
 * WriteDBOptionsToIni and looks at the written keys. The options live in state shared by the whole
 * process (Global(), Firma(), GlobalVars(), GetProxy()), so init builds it anew before each test
 * and cleanup lets it go. The round trip goes both ways and calls init itself in between.
 */
#include "ConnectionGlobals.h"
#include "DBOptionsIni.h"
#include "FormatSettings.h"
#include "Global.h"
#include "IniFile.h"
#include "ProxyWork.h"
#include "TestMain.h"

#include <QTest>

namespace {

TIniFile iniOf(const QString& text)
{
    TIniFile ini;
    ini.LoadFromString(text);
    return ini;
}

}  // namespace

// Qt Test finds the private slots through the meta-object. The names init and cleanup are special:
// they run around each test function and each data row. A slot ending in _data only supplies rows
// for the slot without that ending.
class TestDBOptionsIni final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void emptyTextGivesDefaults();
    void missingKeysKeepCurrentValues();
    void onlyTheMisspelledCompanyKeyCounts();
    void floatsReadWithCommaOrPoint_data();
    void floatsReadWithCommaOrPoint();
    void floatsAreWrittenWithPoint();
    void comeGoKeysOnlyWithCustomerSwitch();
    void roundTripKeepsUnknownSections();
};

// TFirma runs its Init before SetFirma takes over ownership. GetProxy() gives a reference, so
// assigning a fresh TProxy resets the shared object in place.
void TestDBOptionsIni::init()
{
    ResetConnectionGlobals();
    ResetGlobalVars();
    SetGlobal(std::make_unique<TGlobal>());
    auto firma = std::make_unique<TFirma>();
    firma->Init();
    SetFirma(std::move(firma));
    GetProxy() = TProxy();
}

// init leaves the format settings alone, so a test that changes them relies on the reset here.
void TestDBOptionsIni::cleanup()
{
    SetGlobal(nullptr);
    SetFirma(nullptr);
    setFormatSettings(FormatSettings());
}

// The values compared are the state after reading, whether they were set by the constructors, by
// Init or by the reader's own fallback. Changing a default in any of these places shows up here.
void TestDBOptionsIni::emptyTextGivesDefaults()
{
    ReadDBOptionsFromIni(iniOf(QString()));
    const TGlobal& g = *Global();
    const TCheckPausen& cp = g.CheckPausen;
    QCOMPARE(g.Ust, 0.19);
    QCOMPARE(g.ComeGoMa, QStringLiteral("*"));
    QCOMPARE(cp.MaxStd1, 6.0);
    QCOMPARE(cp.MinPause1, 0.5);
    QCOMPARE(cp.MaxStd2, 9.0);
    QCOMPARE(cp.MinPause2, 0.75);
    QCOMPARE(cp.FirstPause, 1.0);
    QCOMPARE(cp.LastPause, 1.0);
    QCOMPARE(cp.MaxStdDay, 10.0);
    QVERIFY(cp.AskAfterError && cp.SkipUrlaub && !cp.DoCheck);
    QCOMPARE(Firma()->StandardStd, 40.0);
    QCOMPARE(Firma()->StdFr, 8.0);
    QCOMPARE(Firma()->StdSa, 0.0);
    QCOMPARE(Firma()->SelbstkostenNeu, 0.0);
    QCOMPARE(GlobalVars().AdrSource.AccessProvider, QStringLiteral("Microsoft.ACE.OLEDB.12.0"));
    QCOMPARE(g.PrjSortParams().MaxDigits, 10);
}

// A key that is absent must not reset an option. The options set here have no key in the text and
// keep their values, while MerkenPrj=0 is present and clears MerkenFelder[0] but leaves its
// neighbour at index 7 set.
void TestDBOptionsIni::missingKeysKeepCurrentValues()
{
    Global()->PflichtLogin = true;
    Global()->ComeGoMinutes = 12;
    GlobalVars().MerkenFelder[7] = true;
    GlobalVars().GrpIstStd = QStringLiteral("Technik");
    ReadDBOptionsFromIni(iniOf(QStringLiteral("[Interface]\nPflichtBemerk=0\nMerkenPrj=0\n")));
    QVERIFY(Global()->PflichtLogin);
    QCOMPARE(Global()->ComeGoMinutes, 12);
    QVERIFY(!GlobalVars().MerkenFelder[0]);
    QVERIFY(GlobalVars().MerkenFelder[7]);
    QCOMPARE(GlobalVars().GrpIstStd, QStringLiteral("Technik"));
}

// The field is KfmGK but the key that counts is KrmGK. Both reads work on the same Firma():
// KfmGK=0 leaves the flag true, which also proves the starting value for the second read, where
// KrmGK=0 clears it. A reader changed to the other spelling would ignore files that hold KrmGK.
void TestDBOptionsIni::onlyTheMisspelledCompanyKeyCounts()
{
    ReadDBOptionsFromIni(iniOf(QStringLiteral("[Firma]\nKfmGK=0\n")));
    QVERIFY(Firma()->KfmGK);
    ReadDBOptionsFromIni(iniOf(QStringLiteral("[Firma]\nKrmGK=0\n")));
    QVERIFY(!Firma()->KfmGK);
}

void TestDBOptionsIni::floatsReadWithCommaOrPoint_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("ust");
    QTest::addColumn<double>("maxStd1");
    QTest::newRow("point") << "0.07" << 0.07 << 5.5;
    QTest::newRow("comma") << "0,07" << 0.07 << 5.5;
}

void TestDBOptionsIni::floatsReadWithCommaOrPoint()
{
    QFETCH(QString, text);
    QFETCH(double, ust);
    QFETCH(double, maxStd1);
    // The second number uses the same separator as the row's first one, so the comma row reads
    // 0,07 and 5,5 and the point row 0.07 and 5.5.
    const QString maxText = text.contains(QLatin1Char(',')) ? QStringLiteral("5,5") : QStringLiteral("5.5");
    ReadDBOptionsFromIni(iniOf(QStringLiteral("[USt]\nUst=%1\n[CheckPausen]\nMaxStd1=%2\nMaxStd2=viel\n")
                                   .arg(text, maxText)));
    QCOMPARE(Global()->Ust, ust);
    QCOMPARE(Global()->CheckPausen.MaxStd1, maxStd1);
    QCOMPARE(Global()->CheckPausen.MaxStd2, 9.0);  // unreadable: default
}

void TestDBOptionsIni::floatsAreWrittenWithPoint()
{
    FormatSettings german;  // decimal comma
    setFormatSettings(german);
    // The number of decimals depends on the key: the rate 0.07 is written as 0.0700, the hours 7.5
    // as 7.50. The separator stays a point although the format settings ask for a comma.
    Global()->Ust = 0.07;
    Firma()->StdMo = 7.5;
    Global()->CheckPausen.MinPause2 = 0.75;
    TIniFile ini;
    WriteDBOptionsToIni(ini);
    QCOMPARE(ini.ReadString(QStringLiteral("USt"), QStringLiteral("Ust"), QString()), QStringLiteral("0.0700"));
    QCOMPARE(ini.ReadString(QStringLiteral("Firma"), QStringLiteral("StdMo"), QString()), QStringLiteral("7.50"));
    QCOMPARE(ini.ReadString(QStringLiteral("CheckPausen"), QStringLiteral("MinPause2"), QString()),
             QStringLiteral("0.75"));
}

void TestDBOptionsIni::comeGoKeysOnlyWithCustomerSwitch()
{
    // With the switch off, writing leaves the ComeGo keys as they are in the file: P1 stays
    // although the global now holds P2, and the missing ComeGoMa is not added.
    TIniFile ini = iniOf(QStringLiteral("[Interface]\nComeGoPrj=P1\nComeGoMinutes=7\n"));
    ReadDBOptionsFromIni(ini);
    Global()->ComeGoPrj = QStringLiteral("P2");
    WriteDBOptionsToIni(ini);
    QCOMPARE(ini.ReadString(QStringLiteral("Interface"), QStringLiteral("ComeGoPrj"), QString()), QStringLiteral("P1"));
    QVERIFY(!ini.ValueExists(QStringLiteral("Interface"), QStringLiteral("ComeGoMa")));

    // The same globals written into the same INI now replace P1 with P2 and add ComeGoMa with its
    // default.
    GlobalVars().OptFennick = true;
    WriteDBOptionsToIni(ini);
    QCOMPARE(ini.ReadString(QStringLiteral("Interface"), QStringLiteral("ComeGoPrj"), QString()), QStringLiteral("P2"));
    QCOMPARE(ini.ReadString(QStringLiteral("Interface"), QStringLiteral("ComeGoMa"), QString()), QStringLiteral("*"));
}

void TestDBOptionsIni::roundTripKeepsUnknownSections()
{
    // One foreign section and one foreign key inside a known section. Writing into this same
    // object must keep both.
    TIniFile ini = iniOf(QStringLiteral("[Eigenes]\nA=1\n[Firma]\nFremd=x\n"));
    ReadDBOptionsFromIni(ini);
    TGlobal& g = *Global();
    SetDatabaseID(QStringLiteral("DB-7"));
    g.Ust = 0.16;
    g.PrjSortParams().PrjSortTyp = pstBlock;
    g.PrjSortParams().SortAb2 = 4;
    g.PrjSortParams().MaxDigits = 12;  // not stored
    g.CalendarOptions.GlobalKalenderUnit = 30;
    g.CheckPausen.PrjFilter = QStringLiteral("PROJ_NR LIKE 'A%'");
    g.CheckPausen.MaxStdDay = 9.5;
    g.PellixUrl = QStringLiteral("https://m.example/x");
    g.SchlussRgOptions.UstAlsDifferenz = true;
    Firma()->name = QStringLiteral("Büro Nord");
    Firma()->SelbstkostenNeu = 61.1234;
    Firma()->KfmGK = false;
    GlobalVars().PrjUrlaub = QStringLiteral("U-1");
    GlobalVars().MerkenFelder[3] = false;
    GetProxy().ProxyType = proxManuel;
    GetProxy().ProxyServer = QStringLiteral("proxy");
    GetProxy().ProxyPort = 3128;
    WriteDBOptionsToIni(ini);

    const QString text = ini.SaveToString();
    // Resetting the globals here means that the values checked below can only come from the text.
    // It also replaces the TGlobal that g refers to, so g must not be used any more and Global()
    // is fetched again as r.
    init();
    ReadDBOptionsFromIni(iniOf(text));
    const TGlobal& r = *Global();
    QCOMPARE(DatabaseID(), QStringLiteral("DB-7"));
    QCOMPARE(r.Ust, 0.16);
    QCOMPARE(r.PrjSortParams().PrjSortTyp, pstBlock);
    QCOMPARE(r.PrjSortParams().SortAb2, 4);
    QCOMPARE(r.PrjSortParams().MaxDigits, 10);
    QCOMPARE(r.CalendarOptions.GlobalKalenderUnit, 30);
    QCOMPARE(r.CheckPausen.PrjFilter, QStringLiteral("PROJ_NR LIKE 'A%'"));
    QCOMPARE(r.CheckPausen.MaxStdDay, 9.5);
    QCOMPARE(r.PellixUrl, QStringLiteral("https://m.example/x"));
    QVERIFY(r.SchlussRgOptions.UstAlsDifferenz);
    QCOMPARE(Firma()->name, QStringLiteral("Büro Nord"));
    QCOMPARE(Firma()->SelbstkostenNeu, 61.1234);
    QVERIFY(!Firma()->KfmGK);
    QCOMPARE(GlobalVars().PrjUrlaub, QStringLiteral("U-1"));
    QVERIFY(!GlobalVars().MerkenFelder[3]);
    QCOMPARE(GetProxy().ProxyServer, QStringLiteral("proxy"));
    QCOMPARE(GetProxy().ProxyPort, 3128);

    // Parsed again from the saved text, so the foreign entries are checked in what was really
    // stored and not in the object that was written to.
    const TIniFile stored = iniOf(text);
    QCOMPARE(stored.ReadString(QStringLiteral("Eigenes"), QStringLiteral("A"), QString()), QStringLiteral("1"));
    QCOMPARE(stored.ReadString(QStringLiteral("Firma"), QStringLiteral("Fremd"), QString()), QStringLiteral("x"));
    QVERIFY(!stored.ValueExists(QStringLiteral("Archiv"), QStringLiteral("ArchivMonat")));  // never written
}

// The moc file is included below because the Q_OBJECT class is declared in a .cpp file; without it
// the meta-object code would be missing at link time.
VARODAN_TEST_GUILESS_MAIN(TestDBOptionsIni)
#include "tst_DBOptionsIni.moc"
