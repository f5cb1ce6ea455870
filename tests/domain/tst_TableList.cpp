/*
 * Builds the global table registry for a chosen edition and checks its entries, their order and
 * the lookups by name, id and display text. The registry, the language strings and the edition
 * flags are process-wide state, so build sets them up for a test and cleanup resets them after it.
 * Registry entries point into the catalogue held by the test object, which therefore has to exist
 * first and go last.
 */
#include "DmTables.h"
#include "ProgramInfo.h"
#include "Sprache.h"
#include "TableList.h"
#include "TestMain.h"

#include <QTest>

// The table registry over the field catalogue: contents by edition and the lookups.
class TestTableList final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void cleanup();

    void contentsByEdition_data();
    void contentsByEdition();
    void lookups();
    void tableFields_data();
    void tableFields();

private:
    void build(unsigned char flags);

    std::unique_ptr<TdmTab> m_catalogue;  // outlives the registry that refers to it
};

// Qt Test calls this after every test function and data row, also after a failed one. The registry
// is freed before the catalogue its entries point to, and the edition returns to Pellix so that no
// row inherits the flags of the previous one.
void TestTableList::cleanup()
{
    FreeTableList();
    m_catalogue.reset();
    SetSprachStrings(nullptr);
    SetProgramVariantFlags(EditionPellix);
}

// The edition and the strings are set before the registry is built, since its contents depend on
// the one and its display names on the other.
void TestTableList::build(unsigned char flags)
{
    SetProgramVariantFlags(flags);
    SetSprachStrings(std::make_unique<TSprachStringsTxt>(QStringLiteral("ger")));
    m_catalogue = std::make_unique<TdmTab>();
    BuildTableList(*m_catalogue);
    QVERIFY(TableList());
}

// The id lists are compared in order, so they fix the sequence as well as the selection. Multiples
// of 100 are headings, each followed by the tables of its section; the full edition adds tables
// inside the same three sections.
void TestTableList::contentsByEdition_data()
{
    QTest::addColumn<int>("flags");
    QTest::addColumn<QList<int>>("ids");
    QTest::newRow("Pellix") << int(EditionPellix)
                            << QList<int>{100, 7, 18, 2, 16, 200, 4, 5, 6, 25, 26, 300, 12, 28};
    QTest::newRow("Quendor") << int(EditionQuendor)
                             << QList<int>{100, 7, 18, 2, 16, 200, 4, 5, 6, 25, 26, 300, 12, 28};
    QTest::newRow("full") << int(EditionFull)
                          << QList<int>{100, 1, 7, 18, 2, 3, 8, 13, 15, 16, 27, 200, 4, 5, 6, 9, 24, 22, 23,
                                        25, 26, 300, 11, 12, 28};
}

void TestTableList::contentsByEdition()
{
    QFETCH(int, flags);
    QFETCH(QList<int>, ids);
    build(static_cast<unsigned char>(flags));
    const TTableList& list = *TableList();
    QList<int> actual;
    for (int i = 0; i < list.Count(); ++i) {
        const TTableItem* item = list.GetItem(i);
        actual << item->ID;
        QCOMPARE(item->isHeader, item->ID % 100 == 0);
        QVERIFY(item->Visible);
        // every table entry refers to its catalogue table
        QCOMPARE(item->Table == nullptr, item->isHeader);
        QCOMPARE(item->Name.isEmpty(), item->isHeader);
    }
    QCOMPARE(actual, ids);
    QCOMPARE(list.GetItem(0)->DisplayName, SprachStrings()->LoadStr(7650));
    QVERIFY(!list.GetItem(0)->DisplayName.isEmpty());
}

void TestTableList::lookups()
{
    build(EditionPellix);
    const TTableList& list = *TableList();
    // Names are matched regardless of case, whereas a display name has to match exactly, as the
    // upper-case search further down shows.
    const TTableItem* zeiten = list.TableItemByName(QStringLiteral("zeiten"));
    QVERIFY(zeiten);
    QCOMPARE(zeiten->ID, 7);
    QCOMPARE(zeiten->Name, QString("Zeiten"));
    // Comparing pointers proves that both lookups return the same entry, not an equal copy.
    QCOMPARE(list.TableItemByID(7), zeiten);
    QCOMPARE(list.TableByName(QStringLiteral("ZEITEN")), zeiten->Table);
    QCOMPARE(list.TableByID(7), zeiten->Table);
    QCOMPARE(zeiten->Table->TableName(), QString("Zeiten"));
    QCOMPARE(list.TableItemByDisplayName(zeiten->DisplayName), zeiten);
    QVERIFY(!zeiten->DisplayName.isEmpty());
    QCOMPARE(list.TableItemByDisplayName(zeiten->DisplayName.toUpper()), nullptr);
    QCOMPARE(list.TableItemByDisplayName(QString()), nullptr);

    QCOMPARE(list.TableItemByName(QString()), nullptr);  // headings have no name
    // A heading can be found by its id, though not by name.
    QCOMPARE(list.TableItemByID(200)->isHeader, true);
    QCOMPARE(list.TableItemByID(13), nullptr);  // UmsPlan: full edition only
    QCOMPARE(list.TableByName(QStringLiteral("Rechnungen")), nullptr);
    QCOMPARE(list.TableByID(999), nullptr);
}

// A name counts as a table field when it has the form table.field, the table is registered in the
// current edition and the field exists in it. Case does not matter in either part.
void TestTableList::tableFields_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("expected");
    QTest::newRow("field") << "Zeiten.DATUM" << true;
    QTest::newRow("any case") << "kostenstellen.kuerzel" << true;
    QTest::newRow("no point") << "Zeiten" << false;
    QTest::newRow("unknown field") << "Zeiten.Unbekannt" << false;
    // Rechnungen is not registered in the Pellix edition that the test builds, so its fields are
    // refused as well.
    QTest::newRow("unregistered table") << "Rechnungen.RG_NR" << false;
    QTest::newRow("empty field") << "Zeiten." << false;
}

void TestTableList::tableFields()
{
    QFETCH(QString, name);
    QFETCH(bool, expected);
    build(EditionPellix);
    QCOMPARE(TableList()->isTableField(name), expected);
}

VARODAN_TEST_GUILESS_MAIN(TestTableList)
#include "tst_TableList.moc"
