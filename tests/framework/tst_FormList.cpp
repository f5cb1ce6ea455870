/*
 * Checks the global window and report registries as plain data, without creating any window. The
 * set-up fixes the edition and the language strings and builds both registries, the window list
 * from a table catalogue. The test slots then only read, through FormList() and ReportList(), so
 * they do not depend on each other's order. The clean-up frees the registries before the catalogue
 * that the window list was built from.
 */
#include "DmTables.h"
#include "FormList.h"
#include "ProgramInfo.h"
#include "Sprache.h"
#include "TestMain.h"

#include <QTest>

// The registries of windows and reports without any window: contents and lookups.
class TestFormList final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();

    void windowRegistry();
    void windowLookups_data();
    void windowLookups();
    void reportRegistry();

private:
    // Owned here. windowRegistry() compares table pointers with it, so it has to be the same
    // object that BuildFormList() was given.
    TdmTab* m_catalogue = nullptr;
};

void TestFormList::initTestCase()
{
    SetProgramVariantFlags(EditionPellix);
    SetSprachStrings(std::make_unique<TSprachStringsTxt>(QStringLiteral("ger")));
    m_catalogue = new TdmTab;
    BuildFormList(*m_catalogue);
    // No dialogs are handed over, which is why ReportByID() and ReportItemByDlgName() find nothing
    // in reportRegistry().
    BuildReportList({});
}

void TestFormList::cleanupTestCase()
{
    FreeFormList();
    FreeReportList();
    QCOMPARE(FormList(), nullptr);
    delete m_catalogue;
    SetSprachStrings(nullptr);
}

void TestFormList::windowRegistry()
{
    const TFormList& list = *FormList();
    QList<int> ids;
    for (int i = 0; i < list.Count(); ++i) {
        const TFormItem* item = list.GetItem(i);
        ids << item->ID;
        // Ids divisible by 100 are headings: 300 % 100 is 0, while 13 % 100 leaves 13.
        QCOMPARE(item->isHeader, item->ID % 100 == 0);
        QVERIFY(item->visible());
        QVERIFY(!item->DisplayName.isEmpty());  // every text is in the language file
        QCOMPARE(item->Form(), nullptr);        // no window list
    }
    // The list has its own order, not that of the ids: a heading comes first, then its windows,
    // such as 200 followed by 4, 6 and 16.
    QCOMPARE(ids, (QList<int>{100, 13, 33, 200, 4, 6, 16, 300, 11, 400, 8, 26, 30, 19}));
    const TFormItem* calendar = list.FormItemByID(13);
    QCOMPARE(calendar->Name, QString("FrmKlnd"));
    QCOMPARE(calendar->DisplayName, SprachStrings()->LoadStr(7613));
    QCOMPARE(calendar->FormName, QString("KalenderFenster"));
    QCOMPARE(calendar->Table(), m_catalogue->FindTableByName(QStringLiteral("Zeiten")));
    QCOMPARE(list.FormItemByID(33)->Table(), nullptr);
}

void TestFormList::windowLookups_data()
{
    QTest::addColumn<QString>("lookup");
    QTest::addColumn<QString>("key");
    QTest::addColumn<int>("expectedId");  // 0: none
    QTest::newRow("name") << "name" << "FrmPers" << 4;
    QTest::newRow("name ignores case") << "name" << "frmklnd" << 13;
    QTest::newRow("unknown name") << "name" << "FrmProj" << 0;
    QTest::newRow("empty name is no heading") << "name" << "" << 0;
    QTest::newRow("form name") << "form" << "PersonalFenster" << 4;
    QTest::newRow("form name exact") << "form" << "personalfenster" << 0;
    QTest::newRow("empty form name") << "form" << "" << 0;
    QTest::newRow("id of a heading") << "id" << "300" << 300;
    QTest::newRow("unknown id") << "id" << "12" << 0;
}

void TestFormList::windowLookups()
{
    QFETCH(QString, lookup);
    QFETCH(QString, key);
    QFETCH(int, expectedId);
    const TFormList& list = *FormList();
    // A lookup other than "name" or "form" goes by id, with the key turned into a number: "300"
    // becomes 300.
    const TFormItem* item = lookup == "name" ? list.FormItemByName(key)
        : lookup == "form"                   ? list.FormItemByFormName(key)
                                             : list.FormItemByID(key.toInt());
    // No item counts as 0, which cannot be mistaken for a hit because no entry has that id.
    QCOMPARE(item ? item->ID : 0, expectedId);
    if (lookup == "name")
        QCOMPARE(list.FormByName(key), nullptr);
}

void TestFormList::reportRegistry()
{
    const TReportList& list = *ReportList();
    QList<int> ids;
    for (int i = 0; i < list.Count(); ++i)
        ids << list.GetItem(i)->ID;
    QCOMPARE(ids, (QList<int>{100, 705, 300, 707, 711, 500, 714}));
    QCOMPARE(list.ReportItemByName(QStringLiteral("repuser"))->ID, 714);
    QCOMPARE(list.ReportItemByID(711)->Name, QString("RepStdZ"));
    QCOMPARE(list.ReportItemByID(711)->DisplayName, SprachStrings()->LoadStr(7711));
    QVERIFY(list.ReportItemByID(500)->isHeader);
    QCOMPARE(list.ReportItemByID(708), nullptr);
    QCOMPARE(list.ReportItemByName(QString()), nullptr);
    QCOMPARE(list.ReportByID(705), nullptr);  // no dialogs given
    QCOMPARE(list.ReportItemByDlgName(QStringLiteral("DlgReportZeiten")), nullptr);
}

VARODAN_TEST_GUILESS_MAIN(TestFormList)
#include "tst_FormList.moc"
