// The holidays page without widgets: rows of a region, ticks, shares and years, new, edited and
// removed holidays, and the definitions to the database, to a file and back, on both engines.
#include "DBUtil.h"
#include "EDBUtils.h"
#include "FeiertageWork.h"
#include "Global.h"
#include "ProgramInfo.h"
#include "SqlExec.h"
#include "TestDatabase.h"
#include "TestMain.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

// 2024: Easter Sunday 31 March; 1 May a Wednesday.
const char* const kFeiertageFixture =
    "[D;Deutschland]\n"
    "H010=F0101;Neujahr\n"
    "H040=VE-02d;Karfreitag\n"
    "H070=F0105;Tag der Arbeit\n"
    "H130=F3110;Reformationstag\n"
    "H180=F0310;Tag der Deutschen Einheit;>=1990\n"
    "H190=F0111;Allerheiligen\n"
    "\n"
    "R01=D-BW;Baden-Württemberg;10,40P50,70P30>=2025,180\n"
    "R02=D-BE;Berlin;10,40,70,130\n"
    "[A;Österreich]\n"
    "H010=F0101;Neujahr\n"
    "R01=A-W;Wien;10\n";

void feiertageAt(TFeiertageWork& w, const char* text, const QString& region)
{
    w.Holidays().LoadFromText(QString::fromUtf8(text));
    w.ShowRegion(region);
}

// The row of a holiday; id 0 when the country has none.
TFeiertagZeile feiertagRow(const QList<TFeiertagZeile>& rows, int id)
{
    for (const TFeiertagZeile& z : rows)
        if (z.id == id)
            return z;
    return {};
}

QStringList feiertagNames(const TFeiertageWork& w)
{
    QStringList names;
    for (const TFeiertagZeile& z : w.Rows())
        names << z.name;
    return names;
}

void writeFeiertagFile(const QString& path, const QByteArray& text)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(text);
}

}  // namespace

class TstFeiertageWork : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void rows_data();
    void rows();
    void regionKeys_data();
    void regionKeys();
    void year();
    void ticks();
    void shareAndYears();
    void newAndEdited();
    void removal();
    void databaseRoundTrip();
    void import_data();
    void import();

private:
    TestDatabase m_db;
};

void TstFeiertageWork::initTestCase()
{
    SetProgramVariantFlags(EditionPellix);
    VARODAN_CREATE_TEST_DB(m_db);
    SetGlobal(std::make_unique<TGlobal>());
    // an English workstation: the days are named in German all the same
    QLocale::setDefault(QLocale::c());
    TGenerateDB(m_db.name()).CreateTables(false);
}

// id, then the row as shown in 2024 for region D-BW.
void TstFeiertageWork::rows_data()
{
    QTest::addColumn<int>("id");
    QTest::addColumn<QString>("datum");
    QTest::addColumn<QString>("anteil");
    QTest::addColumn<QString>("gueltig");
    QTest::addColumn<bool>("checked");
    QTest::newRow("linked, full") << 10 << "Mo, 01.01." << "voll" << "" << true;
    QTest::newRow("linked, half a day") << 40 << "Fr, 29.03." << "halb" << "" << true;
    QTest::newRow("linked, not yet in use") << 70 << "Mi, 01.05." << "" << "ab 2025" << false;
    QTest::newRow("linked by the country rule, 2017 only") << 130 << "Do, 31.10." << "" << "nur 2017" << false;
    QTest::newRow("holiday's own years taken") << 180 << "Do, 03.10." << "voll" << "ab 1990" << true;
    QTest::newRow("not linked: not computed") << 190 << "" << "" << "" << false;
}

void TstFeiertageWork::rows()
{
    QFETCH(int, id);
    QFETCH(QString, datum);
    QFETCH(QString, anteil);
    QFETCH(QString, gueltig);
    QFETCH(bool, checked);
    TFeiertageWork w(2024);
    feiertageAt(w, kFeiertageFixture, QStringLiteral("D-BW"));
    const QList<TFeiertagZeile> rows = w.Rows();
    QCOMPARE(rows.size(), 6);  // every holiday of the country
    const TFeiertagZeile z = feiertagRow(rows, id);
    QCOMPARE(z.id, id);
    QCOMPARE(z.datum, datum);
    QCOMPARE(z.anteil, anteil);
    QCOMPARE(z.gueltig, gueltig);
    QCOMPARE(z.checked, checked);
    QVERIFY(!w.Changed());
}

// An unknown key keeps the shown region and its rows.
void TstFeiertageWork::regionKeys_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<bool>("taken");
    QTest::addColumn<QString>("shown");
    QTest::newRow("other region") << "D-BE" << true << "D-BE";
    QTest::newRow("other country") << "A-W" << true << "A-W";
    QTest::newRow("country only") << "D" << false << "D-BW";
    QTest::newRow("unknown region") << "D-XX" << false << "D-BW";
    QTest::newRow("region under the wrong country") << "A-BW" << false << "D-BW";
    QTest::newRow("typing under way") << "D-B" << false << "D-BW";
    QTest::newRow("empty") << "" << false << "D-BW";
}

void TstFeiertageWork::regionKeys()
{
    QFETCH(QString, key);
    QFETCH(bool, taken);
    QFETCH(QString, shown);
    TFeiertageWork w(2024);
    feiertageAt(w, kFeiertageFixture, QStringLiteral("D-BW"));
    QCOMPARE(w.ShowRegion(key), taken);
    QCOMPARE(w.RegionKey(), shown);
    QCOMPARE(w.Region()->kuerzel, shown);
    QCOMPARE(w.Country()->kuerzel, shown.section(QLatin1Char('-'), 0, 0));
    QCOMPARE(w.Rows().size(), shown.startsWith(QLatin1Char('A')) ? 1 : 6);
    QCOMPARE(w.RegionKeys(), QStringList({"D-BW", "D-BE", "A-W"}));
}

void TstFeiertageWork::year()
{
    TFeiertageWork w(2024);
    feiertageAt(w, kFeiertageFixture, QStringLiteral("D-BW"));
    for (const char* partial : {"", "2", "202", "20x5", "1899", "2079"}) {
        QVERIFY2(!w.SetYearText(QLatin1String(partial)), partial);
        QCOMPARE(w.Year(), 2024);
    }
    QVERIFY(w.SetYearText(QStringLiteral("2025")));
    QCOMPARE(w.Year(), 2025);
    TFeiertagZeile z = feiertagRow(w.Rows(), 70);
    QCOMPARE(z.checked, true);
    QCOMPARE(z.anteil, QStringLiteral("30 %"));
    QCOMPARE(feiertagRow(w.Rows(), 40).datum, QStringLiteral("Fr, 18.04."));
    QVERIFY(!w.Changed());
}

void TstFeiertageWork::ticks()
{
    TFeiertageWork w(2024);
    feiertageAt(w, kFeiertageFixture, QStringLiteral("D-BW"));
    w.Tick(190, true);
    QVERIFY(w.Changed());
    TFeiertagZeile z = feiertagRow(w.Rows(), 190);
    QVERIFY(z.checked);
    QCOMPARE(z.datum, QStringLiteral("Fr, 01.11."));
    QCOMPARE(z.anteil, QStringLiteral("voll"));
    // ticking an existing link keeps it; unticking and ticking again resets share and years
    w.Tick(70, true);
    QCOMPARE(feiertagRow(w.Rows(), 70).gueltig, QStringLiteral("ab 2025"));
    w.Tick(70, false);
    QVERIFY(!feiertagRow(w.Rows(), 70).linked);
    w.Tick(70, true);
    z = feiertagRow(w.Rows(), 70);
    QVERIFY(z.checked);
    QCOMPARE(z.prozent, 100);
    QCOMPARE(z.gueltig, QString());
    // only the shown region's links change
    QVERIFY(w.ShowRegion(QStringLiteral("D-BE")));
    QCOMPARE(feiertagRow(w.Rows(), 70).gueltig, QString());
    QVERIFY(!feiertagRow(w.Rows(), 190).linked);
    QVERIFY(!feiertagRow(w.Rows(), 180).linked);
}

void TstFeiertageWork::shareAndYears()
{
    TFeiertageWork w(2024);
    feiertageAt(w, kFeiertageFixture, QStringLiteral("D-BW"));
    w.SetShare(190, 50);  // not linked: nothing
    QVERIFY(!w.Changed());
    w.SetShare(10, 25);
    w.SetYears(10, 2020, 2030);
    QVERIFY(w.Changed());
    TFeiertagZeile z = feiertagRow(w.Rows(), 10);
    QCOMPARE(z.anteil, QStringLiteral("25 %"));
    QCOMPARE(z.gueltig, QStringLiteral("ab 2020 bis 2030"));
    QStringList text;
    w.Holidays().SaveToStringList(text);
    QVERIFY2(text.contains(QStringLiteral("R01=D-BW;Baden-Württemberg;10P25>=2020<=2030,40P50,70P30>=2025,130>=2017<=2017,180>=1990")),
             qPrintable(text.join(QLatin1Char('\n'))));
}

// New and edited holidays: the list follows the dates of the shown year.
void TstFeiertageWork::newAndEdited()
{
    TFeiertageWork w(2024);
    feiertageAt(w, kFeiertageFixture, QStringLiteral("D-BW"));
    const int id = w.AddHoliday(QStringLiteral("F1506"), QStringLiteral("Betriebsausflug"));
    QCOMPARE(id, 200);
    QVERIFY(w.Changed());
    TFeiertagZeile z = feiertagRow(w.Rows(), id);
    QVERIFY(z.checked);
    QCOMPARE(z.datum, QStringLiteral("Sa, 15.06."));
    // sorted by the days of all holidays of the country
    QCOMPARE(feiertagNames(w), QStringList({"Neujahr", "Karfreitag", "Tag der Arbeit", "Betriebsausflug",
                                            "Tag der Deutschen Einheit", "Reformationstag", "Allerheiligen"}));
    w.EditHoliday(id, QStringLiteral("F0201"), QStringLiteral("Inventur"));
    QCOMPARE(feiertagNames(w).mid(0, 2), QStringList({"Neujahr", "Inventur"}));
    QCOMPARE(feiertagRow(w.Rows(), id).datum, QStringLiteral("Di, 02.01."));
    // other regions do not get the new holiday
    QVERIFY(w.ShowRegion(QStringLiteral("D-BE")));
    QVERIFY(!feiertagRow(w.Rows(), id).linked);
}

void TstFeiertageWork::removal()
{
    TFeiertageWork w(2024);
    feiertageAt(w, kFeiertageFixture, QStringLiteral("D-BW"));
    w.RemoveFromRegion(190);  // not linked here
    QVERIFY(!w.Changed());
    w.RemoveFromRegion(40);
    QVERIFY(w.Changed());
    QVERIFY(!feiertagRow(w.Rows(), 40).linked);
    QVERIFY(w.ShowRegion(QStringLiteral("D-BE")));
    QVERIFY(feiertagRow(w.Rows(), 40).checked);
    w.RemoveEverywhere(40);
    QCOMPARE(feiertagRow(w.Rows(), 40).id, 0);
    QVERIFY(w.ShowRegion(QStringLiteral("D-BW")));
    QCOMPARE(w.Rows().size(), 5);
    QVERIFY(w.Holidays().FindCountry(QStringLiteral("A"))->FindHoliday(10));
}

void TstFeiertageWork::databaseRoundTrip()
{
    ExecSql(m_db.db(), QStringLiteral("DELETE FROM IniData"));
    TFeiertageWork w(2024);
    feiertageAt(w, kFeiertageFixture, QStringLiteral("D-BW"));
    w.Tick(190, true);
    w.Save(m_db.db());
    TFeiertageWork back(2024);
    back.Load(m_db.db());
    QVERIFY(back.ShowRegion(QStringLiteral("D-BW")));
    QVERIFY(feiertagRow(back.Rows(), 190).checked);
    QCOMPARE(feiertagRow(back.Rows(), 40).anteil, QStringLiteral("halb"));
    QCOMPARE(back.Holidays().SaveToText(), w.Holidays().SaveToText());
    QCOMPARE(back.RegionKeys().size(), 3);
    // loading replaces all countries
    back.Load(m_db.db());
    QCOMPARE(back.RegionKeys().size(), 3);
}

// file: the import file's text ("-" none); replaced, region shown after, message contains.
void TstFeiertageWork::import_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<bool>("replaced");
    QTest::addColumn<QString>("region");
    QTest::addColumn<QString>("message");
    QTest::newRow("keeps the region")
        << QByteArray("[D;Deutschland]\nH010=F0101;Neujahr\nR01=D-BW;BW;10\nR02=D-BY;Bayern;10\n") << true << "D-BW" << "";
    QTest::newRow("region gone: the first")
        << QByteArray("[CH;Schweiz]\nH010=F0101;Neujahr\nR01=CH-ZH;Zürich;10\n") << true << "CH-ZH" << "";
    QTest::newRow("bad lines listed")
        << QByteArray("H005=F0101;vor dem Land\n[D;Deutschland]\nH010=F0101;Neujahr\nR01=D-BW;BW;10,999\n") << true
        << "D-BW" << "Zeile 1";
    QTest::newRow("missing file keeps all") << QByteArray("-") << false << "D-BW" << "nicht gefunden";
    QTest::newRow("no country keeps all") << QByteArray("H010=F0101;Neujahr\n") << false << "D-BW"
                                          << "enthält keine Feiertage";
    QTest::newRow("empty file keeps all") << QByteArray() << false << "D-BW" << "enthält keine Feiertage";
}

void TstFeiertageWork::import()
{
    QFETCH(QByteArray, file);
    QFETCH(bool, replaced);
    QFETCH(QString, region);
    QFETCH(QString, message);
    ExecSql(m_db.db(), QStringLiteral("DELETE FROM IniData"));
    TFeiertageWork w(2024);
    feiertageAt(w, kFeiertageFixture, QStringLiteral("D-BW"));
    w.Save(m_db.db());
    const QString stored = w.Holidays().SaveToText();
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Feiertage.hld"));
    if (file != "-")
        writeFeiertagFile(path, file);
    const TFeiertageImport r = w.Import(path, m_db.db());
    QCOMPARE(r.replaced, replaced);
    QCOMPARE(w.RegionKey(), region);
    QCOMPARE(w.Changed(), replaced);
    if (message.isEmpty())
        QVERIFY2(r.message.isEmpty(), qPrintable(r.message));
    else
        QVERIFY2(r.message.contains(message), qPrintable(r.message));
    TFeiertageWork back(2024);
    back.Load(m_db.db());
    if (replaced) {
        QCOMPARE(back.Holidays().SaveToText(), w.Holidays().SaveToText());
        QVERIFY(back.Holidays().SaveToText() != stored);
    } else {
        QCOMPARE(back.Holidays().SaveToText(), stored);
        QCOMPARE(w.Holidays().SaveToText(), stored);
        QCOMPARE(w.Rows().size(), 6);
    }
    // an export reads back to the same definitions
    const QString out = dir.filePath(QStringLiteral("out.hld"));
    w.Export(out);
    TFeiertageWork again(2024);
    again.Holidays().LoadFromFile(out);
    QCOMPARE(again.Holidays().SaveToText(), w.Holidays().SaveToText());
}

VARODAN_TEST_MAIN(TstFeiertageWork)
#include "tst_FeiertageWork.moc"
