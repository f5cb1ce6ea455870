/*
 * Drives the option functions through the process-wide objects they work on: Global(), Firma(),
 * GetProxy() and DatabaseID() hold the values in memory, IniData holds them as one INI text. A
 * typical test stores a text, loads it, changes a value in memory, saves, and reads the stored
 * text back with TIniFile. SaveDBOptions needs LoadDBOptions before it, whereas SaveFirmaToDB
 * works without. Because that state outlives a test, init empties both tables and renews the
 * objects before each test and each data row.
 */
#include "ConnectionGlobals.h"
#include "DBOptions.h"
#include "Global.h"
#include "IniFile.h"
#include "ProxyWork.h"
#include "SchemaTables.h"
#include "SqlExec.h"
#include "TestDatabase.h"
#include "TestMain.h"

#include <QSqlQuery>
#include <QTest>

// Database-wide options in IniData and stored project sort numbers, on both engines.
class TestDBOptions final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void saveBeforeLoadWritesNothing();
    void roundTripKeepsUnknownSections();
    void saveKeepsAnotherWorkstationsChange();
    void firmaSectionOnly();
    void proxyOfNamedDatabase();
    void sortNumbers_data();
    void sortNumbers();
    void sortNumberOfLongProjectNumber();

private:
    QString storedText();
    void setStoredText(const QString& text);
    void setStoredTextOfFirstRow(const QString& text);

    TestDatabase m_tdb;
};

void TestDBOptions::initTestCase()
{
    VARODAN_CREATE_TEST_DB(m_tdb);
    // Only the two tables used here are made, from the program's own schema and in the dialect of
    // the engine under test.
    for (const char* name : {"IniData", "Projekte"})
        for (const QString& sql : m_tdb.dialect().createTableStatements(*FindTableDef(QString::fromLatin1(name)), true))
            ExecSql(m_tdb.db(), sql);
}

// Also called by hand in roundTripKeepsUnknownSections, where it stands for a new program start.
// saveBeforeLoadWritesNothing relies on it to leave the options marked as not loaded.
void TestDBOptions::init()
{
    ExecSql(m_tdb.db(), QStringLiteral("DELETE FROM IniData"));
    ExecSql(m_tdb.db(), QStringLiteral("DELETE FROM Projekte"));
    ResetConnectionGlobals();
    SetDatabaseName(m_tdb.name());
    ResetGlobalVars();
    SetGlobal(std::make_unique<TGlobal>());
    SetFirma(std::make_unique<TFirma>());
    Firma()->Init();
    GetProxy() = TProxy();
}

void TestDBOptions::cleanup()
{
    SetGlobal(nullptr);
    SetFirma(nullptr);
}

QString TestDBOptions::storedText()
{
    QSqlQuery q(m_tdb.db());
    q.exec(QStringLiteral("SELECT Data FROM IniData"));
    return q.next() ? q.value(0).toString() : QStringLiteral("<none>");
}

// Adds a row, so it belongs on the empty table that init leaves. To change a text already stored,
// use setStoredTextOfFirstRow.
void TestDBOptions::setStoredText(const QString& text)
{
    QSqlQuery q = PrepareQuery(m_tdb.db(), QStringLiteral("INSERT INTO IniData (Data) VALUES (:d)"));
    q.bindValue(QStringLiteral(":d"), text);
    ExecQuery(q);
}

void TestDBOptions::setStoredTextOfFirstRow(const QString& text)
{
    // Has no WHERE and would change every row; that is enough because there is only one.
    QSqlQuery q = PrepareQuery(m_tdb.db(), QStringLiteral("UPDATE IniData SET Data = :d"));
    q.bindValue(QStringLiteral(":d"), text);
    ExecQuery(q);
}

void TestDBOptions::saveBeforeLoadWritesNothing()
{
    SaveDBOptions();
    QCOMPARE(storedText(), QStringLiteral("<none>"));
    LoadDBOptions();  // an empty table gives the defaults
    QVERIFY(GlobalVars().DBOptionsLoaded);
    QCOMPARE(Global()->CheckPausen.MaxStdDay, 10.0);
    SaveDBOptions();  // the first save creates the row
    QVERIFY(storedText().contains(QLatin1String("[CheckPausen]")));
}

void TestDBOptions::roundTripKeepsUnknownSections()
{
    // Holidays2 and the key Fremd mean nothing to the options and must come back untouched, while
    // PflichtLogin next to Fremd is a key that is read.
    setStoredText(QStringLiteral("[Holidays2]\nX=1\n[Interface]\nPflichtLogin=1\nFremd=y\n"));
    LoadDBOptions();
    QVERIFY(Global()->PflichtLogin);
    Global()->Ust = 0.07;
    Global()->PrjSortParams().PrjSortTyp = pstNumeric;
    Firma()->name = QStringLiteral("Büro Süd");
    SetDatabaseID(QStringLiteral("ID-1"));
    GetProxy().ProxyType = proxManuel;
    GetProxy().ProxyServer = QStringLiteral("p");
    GetProxy().ProxyPassword = QStringLiteral("geheim");
    SaveDBOptions();

    const QString text = storedText();
    // The proxy password must not be readable in the table, yet loading has to give it back, as
    // checked further down.
    QVERIFY(!text.contains(QLatin1String("geheim")));
    // Clears memory and tables, so the values compared below can come only from the text put back
    // in the next line.
    init();
    setStoredText(text);
    LoadDBOptions();
    QCOMPARE(Global()->Ust, 0.07);
    QCOMPARE(Global()->PrjSortParams().PrjSortTyp, pstNumeric);
    QCOMPARE(Firma()->name, QStringLiteral("Büro Süd"));
    QCOMPARE(DatabaseID(), QStringLiteral("ID-1"));
    QCOMPARE(GetProxy().ProxyPassword, QStringLiteral("geheim"));
    TIniFile ini;
    ini.LoadFromString(text);
    QCOMPARE(ini.ReadString(QStringLiteral("Holidays2"), QStringLiteral("X"), QString()), QStringLiteral("1"));
    QCOMPARE(ini.ReadString(QStringLiteral("Interface"), QStringLiteral("Fremd"), QString()), QStringLiteral("y"));
}

// This workstation loaded the options; another one then stored a new company name. Saving a
// changed currency here must neither write the old name back nor lose the new currency.
void TestDBOptions::saveKeepsAnotherWorkstationsChange()
{
    setStoredText(QStringLiteral("[Firma]\nName=Alt\nWaehrung=EUR\n"));
    LoadDBOptions();
    QCOMPARE(Firma()->name, QStringLiteral("Alt"));
    // Plays the other workstation: the row changes behind the back of the options already loaded
    // here, where the name is still "Alt".
    setStoredTextOfFirstRow(QStringLiteral("[Firma]\nName=Neu\nWaehrung=EUR\n[Fremd]\nK=1\n"));
    Firma()->Waehrung = QStringLiteral("CHF");
    SaveDBOptions();

    TIniFile ini;
    ini.LoadFromString(storedText());
    QCOMPARE(ini.ReadString(QStringLiteral("Firma"), QStringLiteral("Name"), QString()), QStringLiteral("Neu"));
    QCOMPARE(ini.ReadString(QStringLiteral("Firma"), QStringLiteral("Waehrung"), QString()), QStringLiteral("CHF"));
    QCOMPARE(ini.ReadString(QStringLiteral("Fremd"), QStringLiteral("K"), QString()), QStringLiteral("1"));
    // Keys nobody stored yet are filled in.
    QVERIFY(ini.SectionExists(QStringLiteral("CheckPausen")));

    // A second save here still leaves the other workstation's name alone.
    Firma()->Waehrung = QStringLiteral("USD");
    // In memory the name is still "Alt", in the table it is "Neu". If the first save had taken the
    // stored text as its new point of comparison, "Alt" would now look like a change made here and
    // overwrite "Neu".
    SaveDBOptions();
    ini.LoadFromString(storedText());
    QCOMPARE(ini.ReadString(QStringLiteral("Firma"), QStringLiteral("Name"), QString()), QStringLiteral("Neu"));
    QCOMPARE(ini.ReadString(QStringLiteral("Firma"), QStringLiteral("Waehrung"), QString()), QStringLiteral("USD"));
}

void TestDBOptions::firmaSectionOnly()
{
    setStoredText(QStringLiteral("[USt]\nUst=0.05\n"));
    Firma()->StdSa = 4;
    Firma()->SetStandardStd();
    SaveFirmaToDB();  // also before the options were loaded
    TIniFile ini;
    ini.LoadFromString(storedText());
    // 44.00 is what SetStandardStd arrives at with StdSa at 4 and the other values as init left
    // them; it is stored with two decimals and a point.
    QCOMPARE(ini.ReadString(QStringLiteral("Firma"), QStringLiteral("StandardStd"), QString()), QStringLiteral("44.00"));
    QCOMPARE(ini.ReadString(QStringLiteral("USt"), QStringLiteral("Ust"), QString()), QStringLiteral("0.05"));
    // The section already there stays first and Firma is added behind it. Nothing else appears,
    // whereas SaveDBOptions also fills in sections such as CheckPausen.
    QCOMPARE(ini.ReadSections(), (QStringList{"USt", "Firma"}));
}

void TestDBOptions::proxyOfNamedDatabase()
{
    TProxy proxy;
    proxy.ProxyType = proxManuel;
    proxy.ProxyServer = QStringLiteral("px");
    proxy.ProxyPort = 8080;
    // The table is empty at this point, so writing has to create the row as well. The values
    // travel through local TProxy objects and not through GetProxy().
    WriteProxyToDB(proxy, m_tdb.name());
    TProxy read;
    ReadProxyFromDB(read, m_tdb.name());
    QCOMPARE(read.ProxyServer, QStringLiteral("px"));
    QCOMPARE(read.ProxyPort, 8080);
}

void TestDBOptions::sortNumbers_data()
{
    QTest::addColumn<int>("typ");
    QTest::addColumn<QString>("only");
    QTest::addColumn<QStringList>("expected");  // SortNr of "  12", "AB-123", "X" in that order

    // The key is an underscore and the number without its leading blanks, filled with zeros to
    // nine characters: "  12" becomes seven zeros and 12, "AB-123" gets three zeros.
    QTest::newRow("numeric, all") << int(pstNumeric) << "" << QStringList{"_000000012", "_000AB-123", "_00000000X"};
    QTest::newRow("numeric, one project") << int(pstNumeric) << "X" << QStringList{"old", "old", "_00000000X"};
    // With the parameters of the test the block starts at character 1 and is 3 long: "  12" gives
    // "  1" with its blanks kept, "AB-123" gives "AB-", and "X" is shorter and stays as it is.
    QTest::newRow("block") << int(pstBlock) << "" << QStringList{"_  1", "_AB-", "_X"};
    QTest::newRow("alpha") << int(pstAlpha) << "" << QStringList{"  12", "AB-123", "X"};
}

void TestDBOptions::sortNumbers()
{
    QFETCH(int, typ);
    QFETCH(QString, only);
    QFETCH(QStringList, expected);
    const QStringList numbers{"  12", "AB-123", "X"};
    for (const QString& nr : numbers) {
        // 'old' marks a row that was not touched, which is how the row for one project shows that
        // the others were left alone.
        QSqlQuery q = PrepareQuery(m_tdb.db(), QStringLiteral("INSERT INTO Projekte (PROJ_NR, SortNr) VALUES (:n, 'old')"));
        q.bindValue(QStringLiteral(":n"), nr);
        ExecQuery(q);
    }
    TPrjSortParams params;
    params.PrjSortTyp = TPrjSortTyp(typ);
    params.SortAb1 = 1;
    params.SortAnz1 = 3;
    params.SortAb2 = 0;  // skipped
    params.SortAnz2 = 4;
    SavePrjSortNrToDB(params, only);

    QStringList stored;
    // Reads number by number, so the result has the order of the expected list whatever order the
    // table returns.
    for (const QString& nr : numbers) {
        QSqlQuery q = PrepareQuery(m_tdb.db(), QStringLiteral("SELECT SortNr FROM Projekte WHERE PROJ_NR = :n"));
        q.bindValue(QStringLiteral(":n"), nr);
        ExecQuery(q);
        QVERIFY(q.next());
        stored << q.value(0).toString();
    }
    QCOMPARE(stored, expected);
}

// A project number of full length gets a sort key one character longer; it must be stored
// whole on both engines.
void TestDBOptions::sortNumberOfLongProjectNumber()
{
    const QString nr(30, QLatin1Char('7'));
    QSqlQuery q = PrepareQuery(m_tdb.db(), QStringLiteral("INSERT INTO Projekte (PROJ_NR) VALUES (:n)"));
    q.bindValue(QStringLiteral(":n"), nr);
    ExecQuery(q);
    TPrjSortParams params;
    params.PrjSortTyp = pstNumeric;
    const QString expected = params.GetPrjSortNr(nr);
    // Guards the test itself: with a key of 30 characters or fewer the comparison below would say
    // nothing about a column that is too short.
    QVERIFY(expected.size() > 30);
    SavePrjSortNrToDB(params, QString());
    QSqlQuery r = PrepareQuery(m_tdb.db(), QStringLiteral("SELECT SortNr FROM Projekte"));
    ExecQuery(r);
    QVERIFY(r.next());
    QCOMPARE(r.value(0).toString(), expected);
}

VARODAN_TEST_GUILESS_MAIN(TestDBOptions)
#include "tst_DBOptions.moc"
