/*
 * These tests cover the column definitions of the project overview, their settings file and the
 * lists that hold column values. The definitions combine two fixed columns with one per project
 * parameter, and initTestCase sets up three parameters for that. The tests of the definition list
 * remove or overwrite the file, load it, change visibility and position, and compare the ids of
 * the visible columns in order. Ids 0 and 1 are the fixed columns, 2 to 4 are Bauherr, Kunde and
 * Honorar. The value tests need no file and build their definitions by hand.
 */
#include "AllParams.h"
#include "FormatSettings.h"
#include "PrjColumnWork.h"
#include "ProjektParam.h"
#include "TestMain.h"
#include "TestSupport.h"

#include <QFile>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QTest>

namespace {

void addPrjParam(TProjektParamList& list, const QString& name, int typ, const QString& format)
{
    TProjektParam* p = list.Add();
    p->SetDisplayName(name);
    p->Typ = typ;
    p->Format = format;
    // The count already includes the new entry, so ids start at 1.
    p->ID = list.Count();
}

// The ids of the visible columns in list order after sorting.
QList<int> visibleIds(TPrjColumnDefList& list)
{
    // This sorts the caller's own list, so indexes into it may mean other columns afterwards.
    list.SortByPosition();
    QList<int> ids;
    for (int i = 0; i < list.Count(); ++i)
        if (list.GetItem(i)->visible)
            ids << list.GetItem(i)->Id;
    return ids;
}

}  // namespace

// Column definitions of the project overview with their file, and the column values.
class TestPrjColumns final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();

    void defaults();
    void readFile_data();
    void readFile();
    void saveAndReadBack();
    void showAndHide();
    void values_data();
    void values();
    void valueList();

private:
    QString fileName() const { return m_dir.filePath(QStringLiteral("PrjCols.txt")); }
    void writeFile(const QByteArray& bytes) const;

    // One directory serves the whole class, so a file written by one test is still there for the
    // next. Tests that want the defaults remove it first.
    QTemporaryDir m_dir;
};

void TestPrjColumns::initTestCase()
{
    UseTemporaryConfigDir();
    // Expected texts such as "1.234,50" depend on these settings, so they are set to the defaults
    // before any value is formatted.
    setFormatSettings(FormatSettings{});
    auto params = std::make_unique<TAllParams>(true);
    addPrjParam(*params->ProjParams(), QStringLiteral("Bauherr"), iftString, {});
    addPrjParam(*params->ProjParams(), QStringLiteral("Kunde"), iftAdress, {});
    addPrjParam(*params->ProjParams(), QStringLiteral("Honorar"), iftFloat, QStringLiteral("#,##0.00"));
    // The parameters become global here. They have to be complete by then, because the column
    // lists in the tests are given just a file name and find the parameters themselves.
    SetAllParams(std::move(params));
}

void TestPrjColumns::cleanupTestCase() { SetAllParams(nullptr); }

void TestPrjColumns::writeFile(const QByteArray& bytes) const
{
    QFile f(fileName());
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

void TestPrjColumns::defaults()
{
    QFile::remove(fileName());
    TPrjColumnDefList list(fileName());
    list.ReadFromFile(false);
    // Two fixed columns, three parameters and 38 contact fields make 43 definitions.
    QCOMPARE(list.Count(), 2 + 3 + 38);
    const TPrjColumnDef* nr = list.FindColDefByID(0);
    const TPrjColumnDef* besch = list.FindColDefByID(1);
    QCOMPARE(nr->FieldName, QStringLiteral("PROJ_NR"));
    QCOMPARE(nr->Width, 100);
    QCOMPARE(nr->DisplayName, QStringLiteral("Projektnummer"));
    QCOMPARE(besch->FieldName, QStringLiteral("PROJ_BESCH"));
    QCOMPARE(besch->Width, 200);
    QCOMPARE(visibleIds(list), (QList<int>{0, 1}));
    // Contact fields of the address parameter (the second) hang below its definition.
    const TPrjColumnDef* kunde = list.FindColDefByID(3);
    QCOMPARE(kunde->ChildCount(), 38);
    // Kunde has id 3 and its first contact field id 300. The field name carries the parameter's
    // name as a prefix, "Kunde.".
    const TPrjColumnDef* first = list.FindColDefByID(300);
    QVERIFY(first);
    QCOMPARE(first->Parent(), kunde);
    QVERIFY(first->FieldName.startsWith(QStringLiteral("Kunde.")));
    QCOMPARE(first->Typ, int(iftAdress));
    QVERIFY(first->isProjParam());
    QVERIFY(!nr->isProjParam());
    // The 42 before Honorar are the two fixed columns, Bauherr, Kunde and the 38 contact fields,
    // which gives 142. The added 100 puts hidden columns behind the visible ones when sorted.
    QCOMPARE(list.FindColDefByID(4)->Position, 42 + 100);  // hidden: the count before it + 100
    QVERIFY(list.HasPrjParams());  // hidden parameter columns count as well
    // Filling in defaults does not count as a change.
    QVERIFY(!list.FileisChanged());
}

void TestPrjColumns::readFile_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QList<int>>("visible");
    QTest::addColumn<bool>("single");

    // The byte fc is the ü of "Gebühr" in Windows-1252; the escape ends there because h is no hex
    // digit. The text also mixes the case of the keys and holds a comment line, an ID that must
    // not be taken over, and a section without "Visible=".
    const QByteArray body = "[Honorar]\r\nDisplayName=Geb\xfchr\r\nWidth=80\r\nPosition=1\r\nVisible=1\r\n\r\n; Spalten\r\n"
                            "[PROJ_BESCH]\r\nwidth=150\r\nPOSITION=2\r\nvisible=1\r\nID=77\r\n\r\n"
                            "[Bauherr]\r\nWidth=90\r\nPosition=1\r\n\r\n"
                            "[Header]\r\nSingleColumn=1\r\n";
    // PROJ_NR has no section and stays at 0, Honorar is at 1 and PROJ_BESCH at 2, hence 0, 4, 1.
    QTest::newRow("windows-1252") << body << QList<int>{0, 4, 1} << true;
    // The same text with ü as two bytes. The byte-order mark in front sets it apart from the
    // Windows-1252 file.
    QByteArray utf8 = "\xEF\xBB\xBF" + QString::fromLatin1(body).toUtf8();
    QTest::newRow("utf-8 with byte-order mark") << utf8 << QList<int>{0, 4, 1} << true;
    QTest::newRow("header only") << QByteArray("[Header]\nSingleColumn=0\n") << QList<int>{0, 1} << false;
}

void TestPrjColumns::readFile()
{
    QFETCH(QByteArray, bytes);
    writeFile(bytes);
    TPrjColumnDefList list(fileName());
    list.ReadFromFile(false);
    QTEST(visibleIds(list), "visible");
    QTEST(list.SingleColumn(), "single");
    // This row has no column sections, so the widths and positions checked below do not apply to
    // it.
    if (QByteArray(QTest::currentDataTag()) == "header only")
        return;
    const TPrjColumnDef* honorar = list.FindColDefByID(4);
    QCOMPARE(honorar->Width, 80);
    QCOMPARE(honorar->DisplayName, QStringLiteral("Honorar"));  // the caption is not taken from the file
    const TPrjColumnDef* besch = list.FindColDefByID(1);
    QCOMPARE(besch->Width, 150);
    // "ID=77" in the file has no effect. The section name identifies the column, and the id stays
    // the built-in one.
    QCOMPARE(besch->Id, 1);
    // A section without "Visible=": hidden with its saved position and width.
    const TPrjColumnDef* bauherr = list.FindColDefByID(2);
    QVERIFY(!bauherr->visible);
    QCOMPARE(bauherr->Position, 1);
    QCOMPARE(bauherr->Width, 90);
    // PROJ_NR has no section: its default position.
    QCOMPARE(list.FindColDefByID(0)->Position, 0);
    QVERIFY(list.HasPrjParams());
    // Defaults ignore the file.
    list.ReadFromFile(true);
    QCOMPARE(visibleIds(list), (QList<int>{0, 1}));
    QVERIFY(!list.SingleColumn());
}

void TestPrjColumns::saveAndReadBack()
{
    QFile::remove(fileName());
    TPrjColumnDefList list(fileName());
    list.ReadFromFile(false);
    // Honorar goes to position 1 and PROJ_BESCH moves to 2. Hiding PROJ_NR then moves both up, to
    // 0 and 1.
    list.ShowColumn(4, 1);
    list.FindColDefByID(4)->DisplayName = QStringLiteral("Gebühr");
    list.HideColumn(0);
    list.SetSingleColumn(true);
    list.SaveToFile();

    QFile f(fileName());
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    // The hidden PROJ_NR leaves no section behind, so reading back cannot tell that it was hidden
    // and applies its default.
    QVERIFY(!bytes.contains("[PROJ_NR]"));
    QVERIFY(bytes.contains("[Honorar]\r\nDisplayName=Geb\xfchr\r\n"));  // Windows-1252
    QVERIFY(bytes.endsWith("[Header]\r\nSingleColumn=1\r\n"));

    TPrjColumnDefList back(fileName());
    back.ReadFromFile(false);
    QVERIFY(back.SingleColumn());
    // PROJ_NR and Honorar both have position 0 now; the expected order has PROJ_NR first in this
    // tie.
    QCOMPARE(visibleIds(back), (QList<int>{0, 4, 1}));  // PROJ_NR visible again, default position
    QCOMPARE(back.FindColDefByID(0)->Position, 0);
    QCOMPARE(back.FindColDefByID(4)->Position, 0);
    QVERIFY(!back.FileisChanged());
}

void TestPrjColumns::showAndHide()
{
    QFile::remove(fileName());
    TPrjColumnDefList list(fileName());
    list.ReadFromFile(false);
    list.ShowColumn(2, 2);
    list.ShowColumn(4, 3);
    QCOMPARE(visibleIds(list), (QList<int>{0, 1, 2, 4}));
    // Inserting at 2 moves Bauherr from 2 to 3 and Honorar from 3 to 4, so no two visible columns
    // share a place.
    list.ShowColumn(3, 2);  // the former 2 and 3 move on
    QCOMPARE(list.FindColDefByID(2)->Position, 3);
    QCOMPARE(list.FindColDefByID(4)->Position, 4);
    QCOMPARE(visibleIds(list), (QList<int>{0, 1, 3, 2, 4}));
    // Hiding closes the gap: Kunde moves from 2 to 1, and the hidden column itself is set to 0.
    list.HideColumn(1);
    QCOMPARE(list.FindColDefByID(1)->Position, 0);
    QCOMPARE(list.FindColDefByID(3)->Position, 1);
    QCOMPARE(visibleIds(list), (QList<int>{0, 3, 2, 4}));
    list.ShowColumn(999, 0);  // unknown: nothing happens
    QCOMPARE(list.FindColDefByID(0)->Position, 0);
}

void TestPrjColumns::values_data()
{
    QTest::addColumn<int>("typ");
    QTest::addColumn<QString>("format");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("text");
    QTest::newRow("number") << int(iftFloat) << "#,##0.00" << QVariant(1234.5) << "1.234,50";
    // The format of a yes/no column holds two texts, the one for yes before the semicolon and the
    // one for no after it.
    QTest::newRow("yes") << int(iftBool) << "Ja;Nein" << QVariant(true) << "Ja";
    QTest::newRow("no") << int(iftBool) << "Ja;Nein" << QVariant(false) << "Nein";
    QTest::newRow("yes without texts") << int(iftBool) << "" << QVariant(true) << "1";
    // A text column leaves its value alone even when a number format is set.
    QTest::newRow("text") << int(iftString) << "#,##0.00" << QVariant("Stadt") << "Stadt";
}

void TestPrjColumns::values()
{
    QFETCH(int, typ);
    QFETCH(QString, format);
    QFETCH(QVariant, value);
    TPrjColumnDef def;
    // With a definition given, its field name counts and the name passed to the Add method is not
    // used, as the lookups at the end check.
    def.FieldName = QStringLiteral("F");
    def.Typ = typ;
    def.Format = format;
    TPrjColumnList list;
    if (typ == iftFloat)
        list.AddFloatColumn(QStringLiteral("ignored"), value.toDouble(), &def);
    else if (typ == iftBool)
        list.AddBoolColumn(QStringLiteral("ignored"), value.toBool(), &def);
    else
        list.AddStringColumn(QStringLiteral("ignored"), value.toString(), &def);
    QTEST(list.GetItem(0)->Value(), "text");
    QCOMPARE(list.FindColumnByName(QStringLiteral("F")), list.GetItem(0));
    QVERIFY(!list.FindColumnByName(QStringLiteral("ignored")));
}

void TestPrjColumns::valueList()
{
    TPrjColumnDef nr;
    // The definitions are declared before the list and so outlive it; the columns get their
    // addresses.
    nr.FieldName = QStringLiteral("PROJ_NR");
    TPrjColumnDef honorar;
    honorar.FieldName = QStringLiteral("Honorar");
    honorar.Typ = iftFloat;
    honorar.Format = QStringLiteral("0.0");
    TPrjColumnList list;
    list.AddStringColumn({}, QStringLiteral("P1"), &nr);
    list.AddFloatColumn({}, 0, &honorar);
    list.SetColumnFloatValue(QStringLiteral("Honorar"), 2.26);
    list.SetColumnStringValue(QStringLiteral("PROJ_NR"), QStringLiteral("P2"));
    list.SetColumnBoolValue(QStringLiteral("Fehlt"), true);  // no such column: nothing happens
    // The values are joined by a blank in column order. With the format "0.0", 2.26 is rounded to
    // "2,3".
    QCOMPARE(list.SingleColumnValue(), QStringLiteral("P2 2,3"));
    QCOMPARE(list.GetItem(1)->Typ(), int(iftFloat));
    // A column without a definition reports type 0 and does not fail.
    TPrjColumn bare;
    QCOMPARE(bare.Typ(), 0);
}

VARODAN_TEST_GUILESS_MAIN(TestPrjColumns)
#include "tst_PrjColumns.moc"
