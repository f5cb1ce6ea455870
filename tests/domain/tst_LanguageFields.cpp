#include "DmTables.h"
#include "FilterDefs.h"
#include "ProgramInfo.h"
#include "Sprache.h"
#include "TableList.h"
#include "TableWorks.h"
#include "TestMain.h"

#include <QHash>
#include <QSet>
#include <QTest>

// The field section of the shipped German language file against the catalogue and the table
// registry: display expressions of report designers and formulas only resolve through it.
class TestLanguageFields final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void cleanup();

    void registryTablesResolve_data();
    void registryTablesResolve();
    void everyCatalogueFieldHasItsLabel();
    void personnelNamesReplaceCostCentreNames();
    void filterFieldDisplayNames_data();
    void filterFieldDisplayNames();

private:
    void build(unsigned char flags);

    std::unique_ptr<TdmTab> m_catalogue;  // outlives the registry that refers to it
};

void TestLanguageFields::cleanup()
{
    FreeTableList();
    m_catalogue.reset();
    SetSprachStrings(nullptr);
    SetProgramVariantFlags(EditionPellix);
}

void TestLanguageFields::build(unsigned char flags)
{
    SetProgramVariantFlags(flags);
    SetSprachStrings(std::make_unique<TSprachStringsTxt>(QStringLiteral("ger")));
    QVERIFY2(!SprachStrings()->LoadStr(50).isEmpty(), "the shipped German file did not load");
    m_catalogue = std::make_unique<TdmTab>();
    BuildTableList(*m_catalogue);
    QVERIFY(TableList());
}

void TestLanguageFields::registryTablesResolve_data()
{
    QTest::addColumn<int>("flags");
    QTest::newRow("Pellix") << int(EditionPellix);
    QTest::newRow("Quendor") << int(EditionQuendor);
    QTest::newRow("full") << int(EditionFull);
}

void TestLanguageFields::registryTablesResolve()
{
    QFETCH(int, flags);
    build(static_cast<unsigned char>(flags));
    const TTableList& list = *TableList();
    TTableWork work(&list);
    for (int i = 0; i < list.Count(); ++i) {
        const TTableItem* item = list.GetItem(i);
        if (item->isHeader)
            continue;
        const QString& name = item->Name;
        QVERIFY2(!SprachStrings()->GetFieldDisplayName(name, false).isEmpty(), qPrintable(name));
        QCOMPARE(list.TableItemByDisplayName(item->DisplayName), item);

        const QString shortName = SprachStrings()->GetFieldDisplayName(name, true);
        QVERIFY2(!shortName.isEmpty() && !shortName.contains(QLatin1Char('.')), qPrintable(name));
        QCOMPARE(work.GetTableName(shortName), name);

        int resolved = 0;
        for (const TdmField& field : item->Table->Fields()) {
            const QString label = field.DisplayName();
            QString tableName;
            QString tableKuerzel;
            const TdmField* found = work.GetFieldInfo(shortName + QLatin1Char('.') + label, tableName, tableKuerzel);
            const QString path = name + QLatin1Char('.') + field.FieldName;
            QVERIFY2(found, qPrintable(path));
            // Two fields of one table may share a label; the path then means the first of them.
            QCOMPARE(found->DataSet, item->Table);
            QVERIFY2(found->DisplayName().compare(label, Qt::CaseInsensitive) == 0, qPrintable(path));
            QCOMPARE(tableName, name);
            QCOMPARE(tableKuerzel, shortName);
            resolved += found == &field;
        }
        QVERIFY2(resolved > 0, qPrintable(name));
    }
}

void TestLanguageFields::everyCatalogueFieldHasItsLabel()
{
    build(EditionFull);
    // The labels the catalogue gives each field name, over all its tables.
    QHash<QString, QSet<QString>> labels;
    for (int t = 0; t < m_catalogue->TableCount(); ++t)
        for (const TdmField& f : m_catalogue->Table(t)->Fields())
            if (!f.DisplayLabel.isEmpty())
                labels[f.FieldName].insert(f.DisplayLabel);
            else
                labels[f.FieldName];

    const TSprachStringsTxt& texts = *SprachStrings();
    for (auto it = labels.cbegin(); it != labels.cend(); ++it) {
        const QString text = texts.GetFieldDisplayName(it.key(), false);
        QVERIFY2(!text.isEmpty(), qPrintable(it.key()));
        // A field named like a registered table shows the table's name.
        if (TableList()->TableItemByName(it.key()))
            continue;
        if (!it.value().isEmpty())
            QVERIFY2(it.value().contains(text), qPrintable(it.key() + QLatin1String(": ") + text));
    }
}

void TestLanguageFields::personnelNamesReplaceCostCentreNames()
{
    // The small editions show the cost centres under the personnel names at start-up.
    build(EditionPellix);
    TSprachStringsTxt& texts = *SprachStrings();
    const QString display = texts.GetFieldDisplayName(QStringLiteral("Personal"), false);
    const QString shortName = texts.GetFieldDisplayName(QStringLiteral("Personal"), true);
    QVERIFY(!display.isEmpty());
    QVERIFY(shortName != display);
    texts.ChangeFieldDisplayName(QStringLiteral("Kostenstellen"), display, shortName);

    TTableWork work(TableList());
    QCOMPARE(work.GetTableName(shortName), QString("Kostenstellen"));
    QString tableName;
    QString tableKuerzel;
    const TdmField* field = work.GetFieldInfo(shortName + QLatin1String(".Name"), tableName, tableKuerzel);
    QVERIFY(field);
    QCOMPARE(field->FieldName, QString("BEZEICH"));
    QCOMPARE(tableName, QString("Kostenstellen"));
}

void TestLanguageFields::filterFieldDisplayNames_data()
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("displayName");
    QTest::newRow("field") << "Zeiten.DATUM" << "Zeiten.Datum";
    QTest::newRow("description of its table") << "Zeiten.BEZEICH" << "Zeiten.Tätigkeit";
    QTest::newRow("description of another table") << "Kostenstellen.BEZEICH" << "Kostenstellen.Name";
    QTest::newRow("field without a catalogue label") << "Soll_Ist.SollStunden" << "Soll/Ist.Sollstunden";
    QTest::newRow("no table") << "PROJ_NR" << "Proj.-Nr.";
}

void TestLanguageFields::filterFieldDisplayNames()
{
    QFETCH(QString, item);
    QFETCH(QString, displayName);
    build(EditionPellix);
    const std::unique_ptr<TFilterField> field = StrToFilterField(item);
    QVERIFY(field);
    QCOMPARE(field->DisplayName, displayName);
}

VARODAN_TEST_GUILESS_MAIN(TestLanguageFields)
#include "tst_LanguageFields.moc"
