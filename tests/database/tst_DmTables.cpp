/*
 * Compares the field catalogue in TdmTab with the database schema, and checks how its labels,
 * visibility and formats follow the edition, the language texts and the locale. No database is
 * opened; the schema comes from the table definitions. Each test builds its own catalogue, and
 * does so after making its settings, since the expected values depend on them. Those settings are
 * process-wide, so cleanup puts them back after every test and data row. Pointers to tables and
 * fields are used only while their catalogue lives.
 */
#include "DmTables.h"
#include "FormatSettings.h"
#include "ProgramInfo.h"
#include "SchemaTables.h"
#include "Sprache.h"
#include "TestMain.h"

#include <QTemporaryDir>
#include <QTest>


namespace {

// Catalogue fields whose schema column has another type on purpose: the catalogue shows the
// break note of Pausen as text, the schema stores it as binary.
bool typeDiffersOnPurpose(const QString& table, const QString& field)
{
    return table == QLatin1String("Pausen") && field == QLatin1String("Bemerk");
}

// Columns of later schema versions, added by the set-up tool's upgrade.
bool addedByUpgrade(const QString& table, const QString& field)
{
    // These names must be spelled as in the catalogue: this comparison heeds upper and lower case,
    // unlike the search for the column in everyFieldIsAColumnOfItsTable.
    return table == QLatin1String("Teilleistungen")
        && (field == QLatin1String("StartDate") || field == QLatin1String("EndDate"));
}

// The table whose columns a catalogue table shows; the expense view selects the columns of the
// expense postings.
const TableDef* schemaTableOf(const QString& table)
{
    // Gives null for a table without a definition; the caller decides whether that is allowed.
    return FindTableDef(table == QLatin1String("AufwZeiten") ? QStringLiteral("Gesamt") : table);
}

// Whole numbers of any width count as the same, and so does Identity, a whole number that the
// database assigns itself. Integer against Identity passes; any other pair has to be equal.
bool compatible(ColumnType catalogue, ColumnType schema)
{
    if (catalogue == schema)
        return true;
    const auto integral = [](ColumnType t) {
        return t == ColumnType::Integer || t == ColumnType::SmallInt || t == ColumnType::BigInt
            || t == ColumnType::Identity;
    };
    return integral(catalogue) && integral(schema);
}

}  // namespace

class TestDmTables final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void cleanup();

    void everyFieldIsAColumnOfItsTable();
    void registeredTablesOfEveryEdition_data();
    void registeredTablesOfEveryEdition();
    void findTableByName_data();
    void findTableByName();
    void fieldDefinitions_data();
    void fieldDefinitions();
    void invoiceFieldsNameTheirOrigin();
    void editionLabels_data();
    void editionLabels();
    void timeEntryDateFollowsLocale();
};

// Runs after every data row too, so a row for the full edition does not change the labels seen by
// the next test.
void TestDmTables::cleanup()
{
    SetProgramVariantFlags(EditionPellix);
    SetSprachStrings(nullptr);
    setFormatSettings(FormatSettings());
}

// A typo in the field data would only show when a report asks for the column.
void TestDmTables::everyFieldIsAColumnOfItsTable()
{
    const TdmTab catalogue;
    for (int i = 0; i < catalogue.TableCount(); ++i) {
        const TdmTable* t = catalogue.Table(i);
        const TableDef* def = schemaTableOf(t->TableName());
        if (!def) {
            // Parameter value tables are made from the parameter definitions, the change log
            // by its own set-up.
            if (t->TableName() != QLatin1String("Logging")) {
                // A table missing from the schema passes only if it has no fields and its name
                // ends in "Param". A mistyped table name with fields therefore fails here and is
                // not skipped.
                QVERIFY2(t->Fields().empty(), qPrintable(t->TableName()));
                QVERIFY2(t->TableName().endsWith(QLatin1String("Param")), qPrintable(t->TableName()));
            }
            continue;
        }
        for (const TdmField& f : t->Fields()) {
            // Each field points back to its table. A field copied from another component that
            // still pointed there would be caught here.
            QCOMPARE(f.DataSet, t);
            // A calculated field is filled from an expression, so no column can be expected for
            // it.
            if (f.Calculated || addedByUpgrade(t->TableName(), f.FieldName))
                continue;
            // Stays null if no name fits, and the check below stops the test before the type is
            // read through it. Case is ignored, as the catalogue and the schema may spell a name
            // differently.
            const ColumnDef* column = nullptr;
            for (const ColumnDef& c : def->columns)
                if (f.FieldName.compare(QLatin1String(c.name), Qt::CaseInsensitive) == 0)
                    column = &c;
            const QString where = t->Name() + QLatin1Char('.') + f.FieldName;
            QVERIFY2(column, qPrintable(where + QStringLiteral(" is no column")));
            if (!typeDiffersOnPurpose(t->TableName(), f.FieldName))
                QVERIFY2(compatible(f.DataType, column->type), qPrintable(where + QStringLiteral(" has another type")));
        }
    }
}

void TestDmTables::registeredTablesOfEveryEdition_data()
{
    QTest::addColumn<QStringList>("tables");
    const QStringList all = {"Zeiten", "Vorgaenge", "Projekte", "Pausen", "Kostenstellen", "Gruppen",
                             "Teilleistungen", "Taetigkeiten", "WochenStd", "Soll_Ist", "Logging"};
    // The rows only list names and set no edition, so the catalogue must hold these tables with
    // their fields regardless of the row.
    QTest::newRow("Pellix") << all;
    QTest::newRow("full") << all + QStringList{"Gesamt", "Rechnungen", "RgDetails", "UmsPlan", "ResPlan", "AufwZeiten",
                                               "Kostensaetze", "KstSatzGruppen", "PersGrp", "PersGrpMa", "MaSoll", "Adress"};
}

// Every table that filters, reports and rights of an edition work on has its fields.
void TestDmTables::registeredTablesOfEveryEdition()
{
    QFETCH(QStringList, tables);
    const TdmTab catalogue;
    for (const QString& name : tables) {
        const TdmTable* t = catalogue.FindTableByName(name);
        QVERIFY2(t && !t->Fields().empty(), qPrintable(name));
    }
}

void TestDmTables::findTableByName_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("component");
    // Several components can show the same database table. A search by table name returns the one
    // registered first, here TableKstSt; the others are reached by TableByComponentName.
    QTest::newRow("lower case, earlier of two") << "kostenstellen" << "TableKstSt";
    QTest::newRow("groups") << "GRUPPEN" << "TableGrp";
    QTest::newRow("tasks") << "Vorgaenge" << "TableVorg";
    QTest::newRow("offers") << "angebote" << "TableAngeb";
    QTest::newRow("parameter table") << "zeitparam" << "TableZeitParam";
    // Close to "Zeiten", so a search that is content with the beginning of a name would fail this
    // row.
    QTest::newRow("unknown") << "Zeiten2" << "";
    QTest::newRow("empty") << "" << "";
}

void TestDmTables::findTableByName()
{
    QFETCH(QString, name);
    QFETCH(QString, component);
    const TdmTab catalogue;
    const TdmTable* t = catalogue.FindTableByName(name);
    // Null is turned into an empty string, which is what the rows for an unknown and an empty name
    // expect.
    QCOMPARE(t ? t->Name() : QString(), component);
}

void TestDmTables::fieldDefinitions_data()
{
    QTest::addColumn<QString>("component");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("displayName");
    QTest::addColumn<QString>("format");
    QTest::addColumn<bool>("visible");
    // Written in small letters although other tests ask for "GK": the search for a field ignores
    // case.
    QTest::newRow("float with format") << "TableProj" << "gk" << "Kosten" << "#,##0.00" << true;
    // Without a label of its own a field shows its field name, so the two columns are equal here.
    QTest::newRow("no label shows the name") << "TableProj" << "Geleistet" << "Geleistet" << "##0.0" << true;
    QTest::newRow("month format") << "TableAufw" << "MONAT" << "Monat" << "MM/yy" << true;
    QTest::newRow("hidden") << "TableVorg" << "ADRESSE_DATA" << "ADRESSE_DATA" << "" << false;
    QTest::newRow("same table, own labels") << "TablePers" << "KOST_EIN" << "Std.-Satz" << "" << true;
    QTest::newRow("copied component") << "TableKstGrp" << "BEZEICH" << "Bezeichnung" << "" << true;
    QTest::newRow("end time") << "TablePausen" << "ENDDAT" << "Endzeit" << "HH:mm" << true;
}

void TestDmTables::fieldDefinitions()
{
    QFETCH(QString, component);
    QFETCH(QString, field);
    QFETCH(QString, displayName);
    QFETCH(QString, format);
    QFETCH(bool, visible);
    // Set before the catalogue is built, because labels and visibility depend on the edition.
    SetProgramVariantFlags(EditionFull);
    const TdmTab catalogue;
    const TdmTable* t = catalogue.TableByComponentName(component);
    QVERIFY(t);
    const TdmField* f = t->FindField(field);
    QVERIFY(f);
    QCOMPARE(f->DisplayName(), displayName);
    QCOMPARE(f->DisplayFormat, format);
    QCOMPARE(f->Visible, visible);
    QVERIFY(!t->FindField(QStringLiteral("NoSuchField")));
}

void TestDmTables::invoiceFieldsNameTheirOrigin()
{
    const TdmTab catalogue;
    // Both components have to name the invoice table in front of the column, so that the origin is
    // the same whichever of them a field is taken from.
    for (const char* component : {"TableRg", "TableTeilRg"}) {
        const TdmTable* t = catalogue.TableByComponentName(QLatin1String(component));
        QCOMPARE(t->FindField(QStringLiteral("RECH_NR"))->Origin, QStringLiteral("Rechnungen.RECH_NR"));
        QCOMPARE(t->FindField(QStringLiteral("Skonto_Prz"))->Origin, QStringLiteral("Rechnungen.Skonto_Prz"));
    }
    const TdmTable* prj = catalogue.TableByComponentName(QStringLiteral("TableProj"));
    const TdmField* calculated = prj->FindField(QStringLiteral("Hierarchie"));
    // For a calculated field the origin holds the expression and not a column; an ordinary field
    // such as GK below leaves it empty.
    QVERIFY(calculated->Calculated);
    QCOMPARE(calculated->Origin, QStringLiteral("GetProjektPath(PROJ_NR)"));
    QVERIFY(prj->FindField(QStringLiteral("GK"))->Origin.isEmpty());
}

void TestDmTables::editionLabels_data()
{
    QTest::addColumn<int>("edition");
    QTest::addColumn<QString>("timeNr");
    QTest::addColumn<QString>("staffNr");
    QTest::addColumn<bool>("groupsVisible");
    QTest::newRow("Pellix") << int(EditionPellix) << "Mitarbeiter" << "Personal-Nr." << false;
    QTest::newRow("Quendor") << int(EditionQuendor) << "Mitarbeiter" << "Personal-Nr." << false;
    QTest::newRow("full") << int(EditionFull) << "Kst.-St." << "Kst.-St." << true;
}

void TestDmTables::editionLabels()
{
    QFETCH(int, edition);
    QFETCH(QString, timeNr);
    QFETCH(QString, staffNr);
    QFETCH(bool, groupsVisible);
    QTemporaryDir dir;
    QFile file(dir.filePath(QStringLiteral("strings_tst.txt")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    // Each line is a number, a tab and the text. The rows for the smaller editions expect exactly
    // these two texts; "Kst.-St." of the full edition is not among them and must come from
    // elsewhere.
    file.write("[MESSAGES]\n203\tPersonal-Nr.\n204\tMitarbeiter\n");
    // Closing writes out what is still buffered, so that LoadFromFile finds the whole text.
    file.close();
    auto texts = std::make_unique<TSprachStringsTxt>();
    texts->LoadFromFile(file.fileName());
    SetSprachStrings(std::move(texts));
    // Texts and edition both have to be in place before the next line builds the catalogue.
    SetProgramVariantFlags(static_cast<unsigned char>(edition));

    const TdmTab catalogue;
    QCOMPARE(catalogue.TableByComponentName(QStringLiteral("TableZeiten"))->FindField(QStringLiteral("NR"))->DisplayName(),
             timeNr);
    const TdmTable* kst = catalogue.TableByComponentName(QStringLiteral("TableKstSt"));
    QCOMPARE(kst->FindField(QStringLiteral("NR"))->DisplayName(), staffNr);
    // The person group fields belong to the full edition; in the two others they still exist, so a
    // search finds them, but they are hidden.
    QCOMPARE(kst->FindField(QStringLiteral("PersGrpZeit"))->Visible, groupsVisible);
    QCOMPARE(kst->FindField(QStringLiteral("PersGrp"))->Visible, groupsVisible);
    // The employee component keeps its own labels.
    QVERIFY(catalogue.TableByComponentName(QStringLiteral("TablePers"))->FindField(QStringLiteral("PersGrp"))->Visible);
}

void TestDmTables::timeEntryDateFollowsLocale()
{
    FormatSettings fs;
    // Deliberately unlike the day-first German order, so a format fixed in the catalogue could not
    // pass. The expected result is the date format, a blank and the time format.
    fs.shortDateFormat = QStringLiteral("MM/dd/yyyy");
    fs.shortTimeFormat = QStringLiteral("h:mm AP");
    setFormatSettings(fs);
    const TdmTab catalogue;
    const TdmTable* zeiten = catalogue.TableByComponentName(QStringLiteral("TableZeiten"));
    QCOMPARE(zeiten->FindField(QStringLiteral("DATUM"))->DisplayFormat, QStringLiteral("MM/dd/yyyy h:mm AP"));
    // Only the time entries follow the locale.
    QCOMPARE(catalogue.TableByComponentName(QStringLiteral("TablePausen"))->FindField(QStringLiteral("DATUM"))->DisplayFormat,
             QString());
}

VARODAN_TEST_GUILESS_MAIN(TestDmTables)
#include "tst_DmTables.moc"
