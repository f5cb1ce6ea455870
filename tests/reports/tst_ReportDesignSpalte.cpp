/*
 * Checks how one column of the designer grid becomes a report column, and how its cells are
 * translated between the shown texts and the stored, language-neutral form. The setup loads a
 * small text catalogue, creates two project parameters and builds the table list; the slots then
 * rely on this global state. A grid column is passed as a list of cells, which GetDesignSpalte
 * turns into a column object with the help of the catalogue, the parameters and the designer's
 * choice texts. Store and read functions are tested as pairs, so that a cell comes back as it was
 * shown wherever its text is known.
 */
#include "AllParams.h"
#include "DmTables.h"
#include "MyAdress.h"
#include "ProgramInfo.h"
#include "ProjektParam.h"
#include "ReportDesignSpalte.h"
#include "ReportSpalte.h"
#include "Sprache.h"
#include "TableList.h"
#include "TableWorks.h"
#include "TestMain.h"
#include "VarodanError.h"

#include <QTemporaryDir>
#include <QTest>

// The report column of one designer grid column, by the catalogue and the parameters.
namespace {

// Each line is a key, a tab and the text. In the second section a key with @ holds the table's
// short name, so "Prj.Proj.-Nr." resolves through "@Projekte" and "PROJ_NR". That shown name
// contains a dot itself, so the last dot does not separate table and field.
const char kDesignSpalteTexts[] =
    "[MESSAGES]\n"
    "1003\tJa\n"
    "1005\tkeine\n"
    "3055\tAnzahl\n"
    "6501\tFirma\n"
    "[FIELDS]\n"
    "@Projekte\tPrj\n"
    "Projekte\tProjekte\n"
    "@Zeiten\tZeit\n"
    "Zeiten\tZeiten\n"
    "PROJ_NR\tProj.-Nr.\n"
    "ANZAHL\tAnzahl\n";

// The order inside each list matters, since the position is what gets stored: "zentriert" and
// "Titel in der Zeile" are both at index 2 and are stored as "2".
const TDesignGridTexts kDesignTexts{{"links", "rechts", "zentriert"},
                                    {"keine", "Titel als Spaltenkopf", "Titel in der Zeile"},
                                    {"Standard", "keine", "erste", "alle"}};

// Builds a complete grid column in which field, formula and field alignment can vary. The title
// alignment stays empty on purpose, as spalte() checks what an empty cell leads to.
QStringList designColumn(const QString& field, const QString& formula, const QString& alignF = QStringLiteral("rechts"))
{
    // The list starts with drRowCount empty strings, so cells can be assigned by row constant and
    // the rows not set here stay empty.
    QStringList cells(drRowCount);
    cells[drField] = field;
    cells[drTitle] = QStringLiteral("Titel");
    cells[drFormula] = formula;
    cells[drXPos] = QStringLiteral("10");
    cells[drLine] = QStringLiteral("2");
    cells[drWidth] = QStringLiteral("25");
    cells[drAlignF] = alignF;
    cells[drTitlePos] = QStringLiteral("Titel in der Zeile");
    cells[drDetails] = QStringLiteral("erste");
    cells[drFrame] = QStringLiteral("1111");
    return cells;
}

// Asks the parameter for its field name, so the expected values do not depend on how that name is
// formed. It can be used in _data slots because Qt Test runs initTestCase before them.
QString paramField(const char* display)
{
    return AllParams()->ProjParams()->ParamByDisplayName(QString::fromUtf8(display))->FieldName();
}

}  // namespace

// Unlike a set of independent checks, these slots need initTestCase to have succeeded; Qt Test
// skips them when it fails.
class TestReportDesignSpalte final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Sets up texts, program variant, parameters and table list in this order, so the table list
    // is built when the names and parameters are already in place.
    void initTestCase()
    {
        QFile file(m_dir.filePath(QStringLiteral("strings_tst.txt")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(kDesignSpalteTexts);
        // Closing writes the buffered text to disk; the loader opens the file by its name and
        // would otherwise risk reading an incomplete catalogue.
        file.close();
        auto texts = std::make_unique<TSprachStringsTxt>();
        texts->LoadFromFile(file.fileName());
        // Ownership of the catalogue passes on here, so the local pointer is empty afterwards.
        SetSprachStrings(std::move(texts));
        SetProgramVariantFlags(EditionFull);
        // Must come before the Add() calls below, which reach the parameter list through
        // AllParams().
        SetAllParams(std::make_unique<TAllParams>(true));
        TProjektParam* p = AllParams()->ProjParams()->Add();
        p->SetDisplayName(QStringLiteral("Bauherr"));
        p->Typ = iftString;
        p->ID = 1;
        p->Size = 50;
        // The second parameter has the address type, so it has parts such as "Prj.Kunde.Firma";
        // the text parameter "Bauherr" has none.
        TProjektParam* adr = AllParams()->ProjParams()->Add();
        adr->SetDisplayName(QStringLiteral("Kunde"));
        adr->Typ = iftAdress;
        adr->ID = 2;
        BuildTableList();
    }
    void cleanupTestCase() { FreeTableList(); }

    void spalte_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("formula");
        QTest::addColumn<int>("typ");
        QTest::addColumn<QString>("sqlFunc");
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("fieldType");
        QTest::newRow("table field") << "Prj.Proj.-Nr." << "" << int(spNormal) << "" << "Projekte" << "S";
        // The prefix names the project table, but the value belongs to a parameter, so the
        // column's table becomes ProjektParam.
        QTest::newRow("field against a parameter") << "Prj.Bauherr" << "" << int(spNormal) << "" << "ProjektParam" << "S";
        // An unknown field still yields a column, recognisable by its empty table name and a blank
        // as type.
        QTest::newRow("field the catalogue lacks") << "Prj.Gibtsnicht" << "" << int(spNormal) << "" << "" << " ";
        // Square brackets refer to values already in the report, so the formula stays as typed.
        // Braces, as in the next row, name catalogue fields and are translated for the query.
        QTest::newRow("formula of report values") << "Summe" << "[Titel] + 1" << int(spCalcVorhFields) << "[Titel] + 1"
                                                  << "" << "F";
        QTest::newRow("formula by the catalogue") << "Doppelt" << "{Zeit.Anzahl} * 2" << int(spCalcFunc) << "*" << ""
                                                  << "F";
    }
    void spalte()
    {
        QFETCH(QString, field);
        QFETCH(QString, formula);
        QFETCH(QString, sqlFunc);
        TTableWork tbwork;
        const auto sp = GetDesignSpalte(designColumn(field, formula), tbwork, kDesignTexts);
        QVERIFY(sp);
        QTEST(int(sp->spTyp), "typ");
        // "*" in the data row is a marker, not the expected text: the translated formula only has
        // to contain the field ANZAHL and the multiplication sign, which leaves the exact SQL
        // open.
        if (sqlFunc == QLatin1String("*"))
            QVERIFY2(sp->SqlFunc.contains(QLatin1String("ANZAHL")) && sp->SqlFunc.contains(QLatin1Char('*')),
                     qPrintable(sp->SqlFunc));
        else
            QCOMPARE(sp->SqlFunc, sqlFunc);
        QTEST(sp->TableName, "table");
        // The type is a single character, turned into a string to match the type of the data
        // column.
        QTEST(QString(sp->FieldType), "fieldType");
        QCOMPARE(sp->AlignmentF, raRight);
        QCOMPARE(sp->AlignmentT, raCenter);  // an empty cell is neither left nor right
        QCOMPARE(sp->PosTitel, ptZeile);
        QCOMPARE(sp->ShowDetails, sdFirst);
        QCOMPARE(sp->Width, 25.0);
        QCOMPARE(sp->Top, 2);
        QCOMPARE(sp->Rahmentyp(), 1111);
    }

    // What the column dialog starts with: value kind, format and alignments by the field's
    // type, a parameter's own type and format before its value table's column.
    void columnDefaults_data()
    {
        // The formats "field" and "param" are markers that show which of the two sources the
        // default was taken from.
        QTest::addColumn<int>("dataType");
        QTest::addColumn<int>("paramTyp");  // -1: no parameter
        QTest::addColumn<int>("wertTyp");
        QTest::addColumn<QString>("format");
        QTest::addColumn<int>("ausrFeld");
        QTest::addColumn<int>("ausrTitel");
        QTest::newRow("text") << int(ColumnType::Varchar) << -1 << 0 << "field" << 0 << 0;
        QTest::newRow("floating point") << int(ColumnType::Float) << -1 << 1 << "field" << 1 << 2;
        // A whole number keeps value kind 0 like text, but takes the alignments of a number, 1 and
        // 2.
        QTest::newRow("whole number") << int(ColumnType::Integer) << -1 << 0 << "field" << 1 << 2;
        QTest::newRow("date and time") << int(ColumnType::Timestamp) << -1 << 2 << "field" << 0 << 0;
        QTest::newRow("Boolean") << int(ColumnType::Boolean) << -1 << 5 << "field" << 0 << 0;
        // The parameter's type decides although the column holds text: value kind 1 and alignments
        // 1 and 2, as for a floating point field.
        QTest::newRow("number parameter in a text column") << int(ColumnType::Varchar) << int(iftFloat) << 1 << "param"
                                                           << 1 << 2;
        QTest::newRow("address parameter") << int(ColumnType::Varchar) << int(iftAdress) << 0 << "param" << 0 << 0;
    }
    void columnDefaults()
    {
        QFETCH(int, dataType);
        QFETCH(int, paramTyp);
        QFETCH(QString, format);
        TdmField field;
        field.DataType = ColumnType(dataType);
        field.DisplayFormat = QStringLiteral("field");
        TProjektParam param;
        param.Typ = paramTyp;
        param.Format = QStringLiteral("param");
        // -1 becomes a null pointer, which means that the field has no parameter; the parameter
        // object filled above is then not used.
        const TDesignColumnDefaults d = DesignColumnDefaultsOf(field, paramTyp < 0 ? nullptr : &param);
        QTEST(d.wertTyp, "wertTyp");
        QCOMPARE(d.format, format);
        QTEST(d.ausrFeld, "ausrFeld");
        QTEST(d.ausrTitel, "ausrTitel");
    }

    // Parameter columns are stored under their value table, address parts with the contact
    // field's name; table fields and calculated columns are not this form.
    void paramFieldCells_data()
    {
        // An empty stored text means that the cell is not a parameter column and
        // StoreParamFieldCell leaves it to others.
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("stored");
        QTest::newRow("parameter") << "Prj.Bauherr" << "ProjektParam." + paramField("Bauherr");
        QTest::newRow("address part") << "Prj.Kunde.Firma"
                                      << "ProjektParam." + paramField("Kunde") + "." + ContactFieldName(1);
        QTest::newRow("table field") << "Prj.Proj.-Nr." << "";
        // Bauherr is a text parameter, so an address part after its name is not accepted.
        QTest::newRow("part of a text parameter") << "Prj.Bauherr.Firma" << "";
        QTest::newRow("calculated column") << "Summe" << "";
    }
    void paramFieldCells()
    {
        QFETCH(QString, shown);
        QFETCH(QString, stored);
        TTableWork tbwork;
        QCOMPARE(StoreParamFieldCell(shown, tbwork), stored);
        // Only a cell that was really converted can be read back; for the others there is no
        // stored form to compare.
        if (!stored.isEmpty())
            QCOMPARE(ReadParamFieldCell(stored), shown);
    }

    // Without field and formula there is no column and the result is null, even though title,
    // width and the other cells are filled. A formula with an unknown name and extra SQL must end
    // in an exception, not in a column.
    void emptyAndBadColumns()
    {
        TTableWork tbwork;
        QVERIFY(!GetDesignSpalte(designColumn({}, {}), tbwork, kDesignTexts));
        QVERIFY_THROWS_EXCEPTION(VarodanError,
                                 GetDesignSpalte(designColumn(QStringLiteral("X"), QStringLiteral("{Geheim.X}; DELETE")),
                                                 tbwork, kDesignTexts));
    }

    // Being calculated does not rule a column out: the catalogue formula can be filtered, the one
    // made of report values cannot.
    void filterable_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("formula");
        QTest::addColumn<bool>("filterable");
        QTest::newRow("table field") << "Prj.Proj.-Nr." << "" << true;
        QTest::newRow("record number") << "RECNR" << "" << false;
        QTest::newRow("formula of report values") << "Summe" << "[Titel] + 1" << false;
        QTest::newRow("formula by the catalogue") << "Doppelt" << "{Zeit.Anzahl} * 2" << true;
    }
    void filterable()
    {
        QFETCH(QString, field);
        QFETCH(QString, formula);
        TTableWork tbwork;
        const auto sp = GetDesignSpalte(designColumn(field, formula), tbwork, kDesignTexts);
        QVERIFY(sp);
        // The rule looks at the column's field, so the name is set directly here, whatever
        // GetDesignSpalte made of it.
        if (field == QLatin1String("RECNR"))
            sp->Field = field;
        QTEST(IsFilterableColumn(*sp), "filterable");
    }

    // Stored positions follow their own order, in which the frame comes before the details. Both
    // directions are checked for each row, so the mappings stay inverse to each other; a new grid
    // row needs an entry in this list too.
    void storedRowOrder()
    {
        const QList<int> shown{drField, drTitle, drFormula, drXPos, drLine, drWidth, drAlignF,
                               drAlignT, drTitlePos, drFormat, drGrpFunc, drSubtitle, drFrame, drDetails};
        for (int s = 0; s < drRowCount; ++s) {
            QCOMPARE(ShownRowOfStored(s), shown.at(s));
            QCOMPARE(StoredRowOfShown(shown.at(s)), s);
        }
        // A position outside the rows gives -1 in either direction.
        QCOMPARE(ShownRowOfStored(drRowCount), -1);
        QCOMPARE(StoredRowOfShown(-1), -1);
    }

    // Choice cells are stored as the index of their text, so they can be read in another language.
    // Free text such as the title passes unchanged.
    void neutralCells_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("readBack");
        QTest::newRow("alignment") << int(drAlignF) << "zentriert" << "2" << "zentriert";
        QTest::newRow("title alignment") << int(drAlignT) << "links" << "0" << "links";
        QTest::newRow("title in the line") << int(drTitlePos) << "Titel in der Zeile" << "2" << "Titel in der Zeile";
        // A text that is not in the list has no index, so it is stored as empty and does not come
        // back.
        QTest::newRow("unknown alignment text") << int(drAlignF) << "schief" << "" << "";
        QTest::newRow("title unchanged") << int(drTitle) << "Std." << "Std." << "Std.";
        QTest::newRow("empty") << int(drAlignF) << "" << "" << "";
    }
    void neutralCells()
    {
        QFETCH(int, row);
        QFETCH(QString, shown);
        QFETCH(QString, stored);
        QCOMPARE(StoreDesignCell(row, shown, kDesignTexts), stored);
        QTEST(ReadDesignCell(row, stored, kDesignTexts), "readBack");
    }

    // The number stored is the enum value itself, so reordering the group functions would change
    // the meaning of stored columns. A number without a function, such as 99, reads as empty.
    void groupFunctionAsOrdinal()
    {
        QCOMPARE(StoreDesignCell(drGrpFunc, GrpFuncToStr(gfAnz), kDesignTexts), QString::number(int(gfAnz)));
        QCOMPARE(ReadDesignCell(drGrpFunc, QString::number(int(gfAnz)), kDesignTexts), GrpFuncToStr(gfAnz));
        QCOMPARE(ReadDesignCell(drGrpFunc, QStringLiteral("0"), kDesignTexts), GrpFuncToStr(gfNone));
        QVERIFY(ReadDesignCell(drGrpFunc, QStringLiteral("99"), kDesignTexts).isEmpty());
    }

    // Group texts show column names in braces and store them as table and field, so "{Proj.-Nr.}"
    // becomes "{Projekte.PROJ_NR}" and back.
    void bracedNamesInGroupTexts_data()
    {
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("stored");
        QTest::newRow("column with table") << "Projekt {Proj.-Nr.}: {Bauherr}" << "Projekt {Projekte.PROJ_NR}: {ProjektParam.Bauherr}";
        QTest::newRow("calculated column") << "Summe {Doppelt}" << "Summe {Doppelt}";
        // An unknown name and an opening brace without its partner are ordinary text and must
        // survive both directions unchanged.
        QTest::newRow("unknown name kept") << "{Gibtsnicht} {" << "{Gibtsnicht} {";
    }
    void bracedNamesInGroupTexts()
    {
        QFETCH(QString, shown);
        QFETCH(QString, stored);
        // Each entry holds the shown name, the table and the field. The calculated column has no
        // table, so its name is stored without a prefix.
        const QList<TBracedColumn> cols{{"Proj.-Nr.", "Projekte", "PROJ_NR"},
                                        {"Bauherr", "ProjektParam", "Bauherr"},
                                        {"Doppelt", "", "Doppelt"}};
        QCOMPARE(StoreBracedNames(shown, cols), stored);
        QCOMPARE(ReadBracedNames(stored, cols), shown);
    }

private:
    // Removes the folder with the catalogue file when the test object is destroyed, so it has to
    // be a member and not a local of initTestCase.
    QTemporaryDir m_dir;
};

VARODAN_TEST_MAIN(TestReportDesignSpalte)
#include "tst_ReportDesignSpalte.moc"
