/*
 * Checks the shared settings types: building a sortable project number, comparing and copying its
 * parameters, choosing document folders, and the initial values of a company record. The sort
 * number and folder tests are table driven, and one folder table serves three kinds of document.
 * The company name test goes through the global language texts, which it replaces and clears again
 * at its end, so that other tests do not see them.
 */
#include "Global.h"
#include "Sprache.h"
#include "TestMain.h"

#include <QTest>

class TestGlobal final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void prjSortNr_data();
    void prjSortNr();
    void sortParamsCompare();
    void docDirs_data();
    void docDirs();
    void firmaName();
    void standardStd();
};

void TestGlobal::prjSortNr_data()
{
    QTest::addColumn<int>("typ");
    QTest::addColumn<QList<int>>("blocks");  // Ab1, Anz1, Ab2, Anz2, Ab3, Anz3
    QTest::addColumn<int>("maxDigits");
    QTest::addColumn<QString>("nr");
    QTest::addColumn<QString>("expected");

    const QList<int> none{0, 0, 0, 0, 0, 0};
    // The alpha type returns the number untouched, blanks included; the numeric type trims it
    // first.
    QTest::newRow("alpha keeps blanks") << int(pstAlpha) << none << 10 << " 12 " << " 12 ";
    // The padded length counts the underscore: "_" plus nine digits makes 10.
    QTest::newRow("numeric pads to MaxDigits") << int(pstNumeric) << none << 10 << "  123 " << "_000000123";
    QTest::newRow("numeric, 9 digits") << int(pstNumeric) << none << 10 << "123456789" << "_123456789";
    // With 11 digits there is no room for padding; the number is kept whole and not cut to 10.
    QTest::newRow("numeric, longer than MaxDigits") << int(pstNumeric) << none << 10 << "12345678901"
                                                    << "_12345678901";
    // Starts count from 1: two characters from 1 give "AB", three from 4 give "123", and start 0
    // adds nothing. The hyphen falls between the blocks.
    QTest::newRow("block, third start 0 skipped") << int(pstBlock) << QList<int>{1, 2, 4, 3, 0, 5} << 10 << "AB-123"
                                                  << "_AB123";
    // Four characters from 5 run past the end and give "23", start 9 gives nothing, and one from 1
    // gives "A". Blocks are joined in the order given, not by position.
    QTest::newRow("block beyond the number") << int(pstBlock) << QList<int>{5, 4, 9, 2, 1, 1} << 10 << "AB-123"
                                             << "_23A";
    QTest::newRow("block, negative length is empty") << int(pstBlock) << QList<int>{1, -3, 2, 1, 0, 0} << 10 << "XYZ"
                                                     << "_Y";
}

void TestGlobal::prjSortNr()
{
    QFETCH(int, typ);
    QFETCH(QList<int>, blocks);
    QFETCH(int, maxDigits);
    QFETCH(QString, nr);
    QFETCH(QString, expected);
    TPrjSortParams p;
    p.PrjSortTyp = TPrjSortTyp(typ);
    p.SortAb1 = blocks[0];
    p.SortAnz1 = blocks[1];
    p.SortAb2 = blocks[2];
    p.SortAnz2 = blocks[3];
    p.SortAb3 = blocks[4];
    p.SortAnz3 = blocks[5];
    p.MaxDigits = maxDigits;
    QCOMPARE(p.GetPrjSortNr(nr), expected);
    QCOMPARE(p.UsePrjSort(), typ != pstAlpha);
}

void TestGlobal::sortParamsCompare()
{
    TPrjSortParams a;
    TPrjSortParams b;
    QVERIFY(!a.isChanged(b));
    // Changes the last of the six block fields, so a comparison that stops early would miss it;
    // the type is tried separately below.
    b.SortAnz3 = 1;
    QVERIFY(a.isChanged(b));
    a.assign(b);
    QVERIFY(!a.isChanged(b));
    b.PrjSortTyp = pstNumeric;
    QVERIFY(a.isChanged(b));
}

void TestGlobal::docDirs_data()
{
    QTest::addColumn<QString>("allg");
    QTest::addColumn<bool>("useAllg");
    QTest::addColumn<QString>("ownDir");
    QTest::addColumn<QString>("expected");
    QTest::newRow("own folder, empty") << "/data" << false << "" << "/";
    QTest::newRow("own folder") << "/data" << false << "/rg" << "/rg/";
    QTest::newRow("general folder, empty") << "" << true << "/rg" << "";
    // The general folder wins over the own one, and a closing slash is added: "/data" becomes
    // "/data/".
    QTest::newRow("general folder") << "/data" << true << "/rg" << "/data/";
}

void TestGlobal::docDirs()
{
    QFETCH(QString, allg);
    QFETCH(bool, useAllg);
    QFETCH(QString, ownDir);
    QFETCH(QString, expected);
    TGlobal g;
    g.SetAllgDocDir(allg);
    // The three kinds get the same switch and folder, so each row checks that they follow the same
    // rule.
    g.RgUseDocDirAllg = g.AngUseDocDirAllg = g.PrjOrdnerUseDirAllg = useAllg;
    g.RgDocDirSpec = g.AngDocDirSpec = g.PrjOrdnerDirSpec = ownDir;
    QCOMPARE(g.RgDocDir(), expected);
    QCOMPARE(g.AngDocDir(), expected);
    QCOMPARE(g.PrjOrdnerDir(), expected);
}

void TestGlobal::firmaName()
{
    SetSprachStrings(nullptr);
    TFirma f;
    f.Init();
    QVERIFY(f.name.isEmpty());
    QCOMPARE(f.Waehrung, QStringLiteral("€"));
    QCOMPARE(f.ZahlgZiel, 28);

    // Text 170 supplies the default company name. The text object is moved into the global holder,
    // so texts must not be used after that.
    auto texts = std::make_unique<TSprachStringsTxt>();
    texts->Add(170, QStringLiteral("Meine Firma"));
    SetSprachStrings(std::move(texts));
    f.InitName();
    QCOMPARE(f.name, QStringLiteral("Meine Firma"));
    // InitName fills in a missing name but must not overwrite one that is already set.
    f.name = QStringLiteral("Planbüro");
    f.InitName();
    QCOMPARE(f.name, QStringLiteral("Planbüro"));
    SetSprachStrings(nullptr);
}

void TestGlobal::standardStd()
{
    TFirma f;
    f.Init();
    f.StdSa = 4;
    f.SetStandardStd();
    // The result also rests on values set by Init, since StdSa is the one field changed here;
    // altering those defaults alters the expected 44.
    QCOMPARE(f.StandardStd, 44.0);
}

VARODAN_TEST_GUILESS_MAIN(TestGlobal)
#include "tst_Global.moc"
