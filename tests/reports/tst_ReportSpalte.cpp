/*
 * Checks report columns, TReportSpalte, and their list, TReportSpaltenList, without a database or
 * widgets. Most tests fill the public fields of a single column and compare what its methods
 * derive from them: frame codes, group values, field kinds and the semicolon-separated text form.
 * The list tests add columns, resolve formulas between them, and build header, detail and sum rows
 * from an in-memory table. Texts come from the German file loaded in initTestCase. The tests for
 * the default columns install fresh Global and Firma objects first, because the generated columns
 * depend on both.
 */
#include "DateFunctions.h"
#include "FieldText.h"
#include "Global.h"
#include "MemTable.h"
#include "ReportSpalte.h"
#include "Sprache.h"
#include "TestMain.h"

#include <QTest>

// Report columns without widgets: frame codes, group functions, the text form, formulas and
// the tab-separated rows.
class TestReportSpalte final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        SetSprachStrings(std::make_unique<TSprachStringsTxt>(QStringLiteral("ger")));
        // Checked at once, because the headers and the names of the group functions come from this
        // file. If it is missing, the run ends here with a clear message instead of many failed
        // text comparisons.
        QVERIFY2(!SprachStrings()->LoadStr(3051).isEmpty(), "the shipped German file did not load");
    }
    void cleanupTestCase()
    {
        SetSprachStrings(nullptr);
        SetGlobal(nullptr);
        SetFirma(nullptr);
    }

    void frameCodes_data()
    {
        QTest::addColumn<int>("before");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("code");
        QTest::addColumn<bool>("raises");
        // A frame code has one decimal digit per side, in the order left, right, top, bottom. 1203
        // therefore means left 1, right 2, top 0 and bottom 3.
        QTest::newRow("four digits") << 0 << "1203" << 1203 << false;
        // Short numbers are read as if they had leading zeros: 12 is 0012, with top 1 and bottom
        // 2.
        QTest::newRow("two digits") << 0 << "12" << 12 << false;
        // A single digit is an old code and is translated, not stored. 5 becomes 0002 and replaces
        // the earlier 1111 completely, and 7 below becomes 0022, top and bottom.
        QTest::newRow("old code 5: thick bottom") << 1111 << "5" << 2 << false;
        QTest::newRow("old code 7") << 0 << "7" << 22 << false;
        QTest::newRow("old 9 leaves the frame") << 1203 << "9" << 1203 << false;
        // Empty text clears the frame, unlike the old code 9 above, which keeps it.
        QTest::newRow("empty is none") << 1203 << "" << 0 << false;
        QTest::newRow("one letter raises") << 1203 << "x" << 1203 << true;
        QTest::newRow("text raises") << 1203 << "12a" << 1203 << true;
    }
    void frameCodes()
    {
        QFETCH(int, before);
        QFETCH(QString, text);
        QFETCH(int, code);
        QFETCH(bool, raises);
        TCellRahmen cr;
        cr.SetRahmenTyp(before);
        if (raises)
            QVERIFY_THROWS_EXCEPTION(ConvertError, cr.SetRahmenTypAsString(text));
        else
            cr.SetRahmenTypAsString(text);
        // Also compared after an exception: a text that cannot be read must leave the earlier
        // frame untouched.
        QCOMPARE(cr.RahmenTyp(), code);
        // The written form has four digits with leading zeros, so the value 2 gives "0002". It can
        // thus not be taken for a one-digit old code when read again.
        QCOMPARE(cr.RahmenTypAsString(), QString::asprintf("%.4d", code));
    }
    void frameSides()
    {
        TCellRahmen cr;
        cr.SetRahmenTyp(1203);
        QCOMPARE(cr.lTyp(), 1);
        QCOMPARE(cr.rTyp(), 2);
        QCOMPARE(cr.oTyp(), 0);
        QCOMPARE(cr.uTyp(), 3);
        QCOMPARE(TCellRahmen().RahmenTypAsString(), QStringLiteral("0000"));
        // Setting one side changes only its own digit. The top is the tens digit, so 1203 becomes
        // 1213.
        cr.SetoTyp(1);
        QCOMPARE(cr.RahmenTyp(), 1213);
        // the text cell keeps 1 mm off framed sides (25.4 pixels per inch: 1 pixel per mm)
        TReportSpalte c;
        c.LeftF = 10;
        c.Width = 30;
        // Left and right are framed here, so the text starts 1 pixel further in, at 11, and loses
        // 1 pixel on both sides: 30 - 2 = 28.
        c.cr.SetRahmenTyp(1203);
        QCOMPARE(c.TextCellLeft(25.4), 11.0);
        QCOMPARE(c.TextCellWidth(25.4), 28.0);
        // The code 1 is 0001, a bottom line only. It takes no room at the sides, so position and
        // width are the full ones again.
        c.cr.SetRahmenTyp(1);
        QCOMPARE(c.TextCellLeft(25.4), 10.0);
        QCOMPARE(c.TextCellWidth(25.4), 30.0);
    }

    void sumValues_data()
    {
        QTest::addColumn<int>("func");
        QTest::addColumn<int>("level");
        QTest::addColumn<QChar>("type");
        QTest::addColumn<double>("gsum1");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<double>("value");
        // Sum = 10, 4, 2, 0, 1; Anz = 5, 2, 0, 1, 1; GSum = 20, 8, 4, 0, 0
        const QChar f = QLatin1Char('F'), s = QLatin1Char(' ');
        QTest::newRow("none") << int(gfNone) << 2 << s << 8.0 << true << 0.0;
        QTest::newRow("sum") << int(gfSumme) << 1 << s << 8.0 << true << 4.0;
        // Sum 4 divided by the count 2 at level 1. At level 2 in the next row the count is 0, so
        // the result is marked invalid instead of dividing by it.
        QTest::newRow("mean") << int(gfMW) << 1 << s << 8.0 << true << 2.0;
        QTest::newRow("mean of no records") << int(gfMW) << 2 << s << 8.0 << false << 0.0;
        // The sum 4 of level 1 against the grand total GSum[0] = 20 gives 20 percent. Level 0 is
        // that total itself and has no percentage.
        QTest::newRow("percent of total") << int(gfPrzGes) << 1 << s << 8.0 << true << 20.0;
        QTest::newRow("percent of total at level 0") << int(gfPrzGes) << 0 << s << 8.0 << false << 0.0;
        // The base is the total one level up: 2 of GSum[1] = 8 is 25 percent. The next row sets
        // this base to 0.0005, which counts as zero, and level 0 has no level above it.
        QTest::newRow("percent of group") << int(gfPrzGrp) << 2 << s << 8.0 << true << 25.0;
        QTest::newRow("percent of group, tiny base") << int(gfPrzGrp) << 2 << s << 0.0005 << false << 0.0;
        QTest::newRow("percent of group at level 0") << int(gfPrzGrp) << 0 << s << 8.0 << false << 0.0;
        QTest::newRow("count") << int(gfAnz) << 0 << s << 8.0 << true << 5.0;
        // The field type F marks a number, for which the group value can be read from Sum. For any
        // other type there is no number to return.
        QTest::newRow("group value of a number") << int(gfWert1Grp) << 1 << f << 8.0 << true << 4.0;
        QTest::newRow("group value of a text") << int(gfWert1Grp) << 1 << s << 8.0 << false << 0.0;
        QTest::newRow("last value") << int(gfWert) << 1 << f << 8.0 << false << 0.0;
        // The arrays have five levels, 0 to 4. Level 5 must be rejected as invalid and not be
        // read.
        QTest::newRow("level out of range") << int(gfSumme) << 5 << s << 8.0 << false << 0.0;
    }
    void sumValues()
    {
        QFETCH(int, func);
        QFETCH(int, level);
        QFETCH(QChar, type);
        QFETCH(double, gsum1);
        QFETCH(bool, valid);
        QFETCH(double, value);
        TReportSpalte c;
        c.GrpFunc = TGrpFunc(func);
        c.FieldType = type;
        c.Sum = {10, 4, 2, 0, 1};
        c.Anz = {5, 2, 0, 1, 1};
        c.GSum = {20, gsum1, 4, 0, 0};
        // Starts with the opposite of the expected flag, so the comparison below fails if
        // GetSumValue does not set it.
        bool isValid = !valid;
        QCOMPARE(c.GetSumValue(level, isValid), value);
        QCOMPARE(isValid, valid);
    }
    void groupFunctionTexts()
    {
        // Runs through the enumeration by number, from gfNone to gfWert. It works only if all the
        // texts differ, since two equal ones would lead back to the same function.
        for (int v = gfNone; v <= gfWert; ++v)
            QCOMPARE(int(StrToGrpFunc(GrpFuncToStr(TGrpFunc(v)))), v);
        QCOMPARE(GrpFuncToStr(gfSumme), SprachStrings()->LoadStr(3051));
        QCOMPARE(int(StrToGrpFunc(QStringLiteral("gibt es nicht"))), int(gfNone));
    }

    void fieldKinds_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("kinds");  // a auftr, r rg, g gk, l geleistet, h hierarchy
        QTest::newRow("order sum") << "Projekte" << "AUFTR_SUM" << "ah";
        QTest::newRow("invoiced") << "Projekte" << "RECH_NETTO" << "rh";
        QTest::newRow("paid") << "Projekte" << "EING_NETTO" << "rh";
        QTest::newRow("overheads") << "Projekte" << "GK" << "gh";
        QTest::newRow("hours") << "Projekte" << "GesStd" << "gh";
        QTest::newRow("performed") << "Projekte" << "Geleistet" << "lh";
        // Field names are compared exactly, so the lower-case spelling belongs to no kind. The
        // table counts too: the same field name under Zeiten gives nothing.
        QTest::newRow("case counts") << "Projekte" << "auftr_sum" << "";
        QTest::newRow("other table") << "Zeiten" << "AUFTR_SUM" << "";
    }
    void fieldKinds()
    {
        QFETCH(QString, table);
        QFETCH(QString, field);
        QFETCH(QString, kinds);
        TReportSpalte c;
        c.TableName = table;
        c.Field = field;
        // Each letter in the kinds text stands for one check, and a missing letter expects false.
        // A field that falls into a wrong additional kind is therefore noticed as well.
        QCOMPARE(c.isAuftrSumField(), kinds.contains('a'));
        QCOMPARE(c.isRgNrField(), kinds.contains('r'));
        QCOMPARE(c.isGkField(), kinds.contains('g'));
        QCOMPARE(c.isGeleistetField(), kinds.contains('l'));
        QCOMPARE(c.isHierarchieField(), kinds.contains('h'));
    }
    void functionAndBarColumns_data()
    {
        QTest::addColumn<QString>("sqlFunc");
        QTest::addColumn<QString>("mask");
        QTest::addColumn<bool>("function");
        QTest::addColumn<bool>("bar");
        // What makes a report function is the comma, that is, a second argument. SUM with one
        // argument is left to the database, and the name has to be in capitals.
        QTest::newRow("report function") << "SUM(Zeiten.ANZAHL, 1)" << "" << true << false;
        QTest::newRow("no comma") << "SUM(Zeiten.ANZAHL)" << "" << false << false;
        QTest::newRow("lower case") << "sum(Zeiten.ANZAHL, 1)" << "" << false << false;
        QTest::newRow("AVG") << "AVG(x, 2)" << "" << true << false;
        QTest::newRow("bar") << "" << "Balken" << false << true;
        // The mask only has to begin with the word Balken; settings may follow after a semicolon.
        QTest::newRow("bar with colours") << "" << "Balken;1;2" << false << true;
        QTest::newRow("bar lower case") << "" << "balken" << false << false;
    }
    void functionAndBarColumns()
    {
        QFETCH(QString, sqlFunc);
        QFETCH(QString, mask);
        TReportSpalte c;
        c.SqlFunc = sqlFunc;
        c.Mask = mask;
        QTEST(c.isReportFunctionField(), "function");
        QTEST(c.isBalkenField(), "bar");
    }

    void textForm_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("expected");  // Name, DisplayName, LeftF, Width, AlF, AlT, Mask, Subtitle
        QTest::addColumn<QString>("written");       // empty: text itself
        // The text form has eight fields separated by semicolons, and the two lengths are written
        // with a decimal point and two places. Empty trailing fields keep their separators.
        QTest::newRow("plain") << "KUERZEL;Kürzel;0.00;1.50;0;0;;"
                               << QStringList{"KUERZEL", "Kürzel", "0", "1.5", "0", "0", "", ""} << "";
        // Fields that contain a semicolon or a quote are enclosed in quotes, with inner quotes
        // doubled. The mask #,##0.00 "€" is therefore stored with three quotes at its end.
        QTest::newRow("quoted semicolon and quote")
            << "X;\"a;b\";25.00;10.00;1;2;\"#,##0.00 \"\"€\"\"\";\"Sub \"\"t\"\"\""
            << QStringList{"X", "a;b", "25", "10", "1", "2", "#,##0.00 \"€\"", "Sub \"t\""} << "";
        // Blanks around a number and a decimal comma are accepted when reading. Writing uses the
        // normal form, so 12,5 comes back as 12.50, followed by the two empty fields that were not
        // given.
        QTest::newRow("six fields, comma decimal")
            << "A;B; 12,5 ;3;1;2" << QStringList{"A", "B", "12.5", "3", "1", "2", "", ""} << "A;B;12.50;3.00;1;2;;";
        // Numbers are read up to the first character that does not fit: 7x gives 7 and 2.5mm gives
        // 2.5. The alignment 9 does not exist and becomes 0, and a ninth field is dropped.
        QTest::newRow("extra fields ignored, tolerant numbers")
            << "A;B;7x;2.5mm;1z;9;M;S;surplus"
            << QStringList{"A", "B", "7", "2.5", "1", "0", "M", "S"} << "A;B;7.00;2.50;1;0;M;S";
        QTest::newRow("name only") << "A" << QStringList{"A", "", "0", "0", "0", "0", "", ""} << "A;;0.00;0.00;0;0;;";
    }
    void textForm()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, expected);
        QFETCH(QString, written);
        TReportSpalte c;
        c.SetAsString(text);
        const QStringList got = {c.Name, c.DisplayName, QString::number(c.LeftF), QString::number(c.Width),
                                 QString::number(c.AlignmentF), QString::number(c.AlignmentT), c.Mask, c.Subtitle};
        QCOMPARE(got, expected);
        QCOMPARE(c.AsString(), written.isEmpty() ? text : written);
        // Group function, title position and frame are not part of the text form, so they keep
        // their defaults. Code that stores a column this way has to save them separately.
        QCOMPARE(int(c.GrpFunc), int(gfNone));
        QCOMPARE(int(c.PosTitel), int(ptNone));
        QCOMPARE(c.cr.RahmenTypAsString(), QStringLiteral("0000"));
        // Reading and writing once more must change nothing, even for the tolerant inputs, whose
        // first writing differs from the original text.
        TReportSpalte back;
        back.SetAsString(c.AsString());
        QCOMPARE(back.AsString(), c.AsString());
    }
    void designerConstructor()
    {
        TReportSpalte inRow(QStringLiteral("N"), {}, QStringLiteral("F"), QStringLiteral("  a+b "), QStringLiteral("5;0"),
                            0, 20, raRight, raLeft, ptZeile, {}, gfSumme);
        QCOMPARE(inRow.DisplayName, QStringLiteral("N"));
        QCOMPARE(inRow.SqlFunc, QStringLiteral("a+b"));
        QCOMPARE(inRow.LeftT, 5.0);
        QCOMPARE(inRow.LeftF, 25.0);
        QCOMPARE(inRow.Top, 1);
        // With the title in the head, the field stands under it and takes the title's left edge of
        // 5; the given 40 is not used. The next column has its title in the row, where the 40
        // counts.
        TReportSpalte head(QStringLiteral("N"), QStringLiteral("D"), {}, {}, QStringLiteral("5;40"), 2, 20, raRight,
                           raLeft, ptKopf, {}, gfNone);
        QCOMPARE(head.LeftF, 5.0);
        QCOMPARE(head.Top, 2);
        TReportSpalte given(QStringLiteral("N"), {}, {}, {}, QStringLiteral("5;40"), 1, 20, raRight, raLeft, ptZeile,
                            {}, gfNone);
        QCOMPARE(given.LeftF, 40.0);
    }

    void checkFormeln()
    {
        TReportSpaltenList list;
        // The list takes over the column, and the returned plain pointer stays usable as long as
        // the list keeps it. That is why f and e can be compared after CheckFormeln.
        const auto add = [&](const char* table, const char* field, const char* func) {
            auto c = std::make_unique<TReportSpalte>();
            c->TableName = QLatin1String(table);
            c->Field = QLatin1String(field);
            c->SqlFunc = QString::fromUtf8(func);
            return list.Add(std::move(c));
        };
        add("Zeiten", "ANZAHL", "");
        add("", "Calc", "#Zeiten.ANZAHL# * 2");
        // Holds all three cases. Calc has a formula of its own and keeps its marks, Unbekannt is
        // not in the list and keeps them too, and both uses of the plain column are replaced.
        TReportSpalte* f = add("", "F", "#Calc# + #Zeiten.ANZAHL# - #Unbekannt# + #Zeiten.ANZAHL#");
        TReportSpalte* e = add("", "E", "#Zeiten.ANZAHL# ## #Zeiten.ANZAHL#");
        list.CheckFormeln();
        QCOMPARE(list.At(1)->SqlFunc, QStringLiteral("Zeiten.ANZAHL * 2"));
        QCOMPARE(f->SqlFunc, QStringLiteral("#Calc# + Zeiten.ANZAHL - #Unbekannt# + Zeiten.ANZAHL"));
        QCOMPARE(e->SqlFunc, QStringLiteral("Zeiten.ANZAHL ## #Zeiten.ANZAHL#"));  // an empty pair ends the scan
        QCOMPARE(list.FindByFieldname(QStringLiteral("Zeiten.ANZAHL")), list.At(0));
        QCOMPARE(list.FindByFieldname(QStringLiteral("zeiten.anzahl")), nullptr);
    }

    void defaultEffortColumns_data()
    {
        QTest::addColumn<bool>("bemerk");
        QTest::addColumn<bool>("rgOri");
        QTest::addColumn<QString>("header");
        QTest::newRow("without remark, without invoice")
            << false << false << "Kürzel\tDatum\tTätigkeit\tPers.-Grp.\tTeillstg.\tAnzahl\tStundensatz\tBetrag";
        // the remark column before the right-aligned quantity gets a second tab
        QTest::newRow("with remark and invoice")
            << true << true
            << "Kürzel\tDatum\tTätigkeit\tPers.-Grp.\tBemerkung\t\tAnzahl\tStundensatz\tBetrag\tOriginal-Rg.";
    }
    void defaultEffortColumns()
    {
        QFETCH(bool, bemerk);
        QFETCH(bool, rgOri);
        SetGlobal(std::make_unique<TGlobal>());
        // Must be set before GenerateDefaultAufw, which reads it to decide between the remark and
        // the Teilleistung as the fifth column.
        Global()->RgPreviewOptions.ShowBemerk = bemerk;
        SetFirma(std::make_unique<TFirma>());
        Firma()->Waehrung = QStringLiteral("CHF");
        TReportSpaltenList list;
        // An empty column placed in the list beforehand. The header still starts with Kürzel, so
        // generating replaces the old columns and does not append to them.
        list.Add(std::make_unique<TReportSpalte>());
        list.GenerateDefaultAufw(rgOri);
        QTEST(list.Header(), "header");
        const TReportSpalte* kost = list.At(6);
        QCOMPARE(kost->Name, QStringLiteral("KOST_EIN"));
        // The currency is written into the mask as quoted text when the columns are generated. A
        // later change of Firma()->Waehrung would not alter existing columns.
        QCOMPARE(kost->Mask, QStringLiteral("#,##0.00 \"CHF\""));
        QCOMPARE(kost->LeftF, 15.5);
        QCOMPARE(int(kost->AlignmentF), int(raRight));
        QCOMPARE(int(kost->AlignmentT), int(raCenter));
        // The fifth column is the remark with 2.0 or the Teilleistung with 3.8, so its width
        // depends on the option.
        QCOMPARE(list.At(4)->Width, bemerk ? 2.0 : 3.8);
        QCOMPARE(list.At(1)->Mask, QStringLiteral("dd.mm.yyyy"));
    }
    void tabRows()
    {
        SetGlobal(std::make_unique<TGlobal>());
        Global()->RgPreviewOptions.ShowBemerk = true;
        SetFirma(std::make_unique<TFirma>());
        Firma()->Waehrung = QStringLiteral("EUR");
        TReportSpaltenList list;
        list.GenerateDefaultAufw(false);
        TMemTable data;
        const auto field = [&](const char* name, ColumnType type) {
            TMemField f;
            f.FieldName = QLatin1String(name);
            f.DataType = type;
            data.AddField(f);
        };
        // Only five of the fields are created. Columns whose field is not in the table must give
        // empty cells, not an error.
        field("kuerzel", ColumnType::Varchar);  // found regardless of case
        field("DATUM", ColumnType::Timestamp);
        field("BEMERK", ColumnType::Clob);
        field("ANZAHL", ColumnType::Float);
        field("KOSTEN", ColumnType::Float);
        data.Open();
        data.Append();
        data.SetFieldValue(QStringLiteral("kuerzel"), QStringLiteral("MS"));
        data.SetFieldValue(QStringLiteral("DATUM"), QDateTime(QDate(2024, 3, 5), QTime(0, 0)));
        data.SetFieldValue(QStringLiteral("BEMERK"), QStringLiteral("Plan"));
        data.SetFieldValue(QStringLiteral("ANZAHL"), 1234.5);
        data.SetFieldValue(QStringLiteral("KOSTEN"), 99.0);
        data.Post();
        list.SetDataset(&data);
        // the money columns carry the currency in their mask
        const QString mask = list.At(7)->Mask;
        // The two tabs after Plan are the separator and the additional tab of the remark column.
        // The quantity uses German separators, and the empty cell after it is the hourly rate,
        // which has no field here.
        QCOMPARE(list.DetailRow(), "MS\t05.03.2024\t\t\tPlan\t\t1.234,50\t\t" +
                                       FieldToDisplayText(TFieldKind::fkFloat, 99.0, mask));
        // The first argument is the number of hours and goes under the quantity, the second goes
        // under the amount. The other cells stay empty, so the sums line up with the detail rows.
        QCOMPARE(list.SumRow(8, 1500.25),
                 "Summe\t\t\t\t\t\t8,00\t\t" + FieldToDisplayText(TFieldKind::fkFloat, 1500.25, mask));
        QVERIFY(list.SumRow(0, 1).endsWith(QLatin1String("EUR")));
        // Detaches the table before it goes out of scope; data is declared after the list and is
        // destroyed first. Without a table a row still has all its tabs, seven separators and the
        // additional one.
        list.SetDataset(nullptr);
        QCOMPARE(list.DetailRow(), QStringLiteral("\t\t\t\t\t\t\t\t"));  // eight columns, the remark tab
    }
    void sumValuesByRecord()
    {
        TReportSpaltenList list;
        TReportSpalte* c = list.Add(std::make_unique<TReportSpalte>());
        TReportSpalte* other = list.Add(std::make_unique<TReportSpalte>());
        for (int id : {0, 1}) {
            auto v = std::make_unique<TSqlSumValue>();
            v->ID = id;
            // The record with ID 0 has the value 10 and the one with ID 1 has 11, so a mix-up of
            // position or ID shows in the result.
            v->Value = 10 + id;
            c->SqlSumValues.push_back(std::move(v));
        }
        // Filled on purpose: this column has no values by record, and SetSumValues must reset it
        // to 0 instead of leaving the amount of an earlier record.
        other->AktSumValue = 7;
        list.SetSumValues(1);
        QCOMPARE(c->AktSumValue, 11.0);
        QCOMPARE(other->AktSumValue, 0.0);
        // As long as no text is stored, the value is formatted with two decimals in the default
        // locale. A text in fAsString takes precedence, as the next lines show.
        QCOMPARE(c->FindssvByID(0)->AsString(), QLocale().toString(10.0, 'f', 2));
        c->FindssvByID(0)->fAsString = QStringLiteral("zehn");
        QCOMPARE(c->FindssvByID(0)->AsString(), QStringLiteral("zehn"));
        // An unknown ID gives a null pointer, so callers have to check before using the result.
        QCOMPARE(c->FindssvByID(5), nullptr);
    }
    void qrLabelColour()
    {
        // Records the last fill it was given. The start values, -1 and not transparent, differ
        // from what the calls below should leave behind.
        struct Control final : TReportValueControl {
            int color = -1;
            bool transparent = false;
            void SetFill(int c, bool t) override { color = c, transparent = t; }
        } control;
        TReportSpalte c;
        c.SetQrLabelColor(kReportColorRed);  // no control: nothing happens
        c.SetQrLabel(&control);
        c.SetQrLabelColor(kReportColorRed);
        QCOMPARE(control.color, kReportColorRed);
        QVERIFY(!control.transparent);
        // No colour is passed on as white together with the transparent flag, so the control never
        // receives the special value itself.
        c.SetQrLabelColor(kReportColorNone);
        QCOMPARE(control.color, 0xFFFFFF);
        QVERIFY(control.transparent);
    }
};

// The .moc include has to follow the class, because the Q_OBJECT class is defined in this .cpp and
// its generated code is compiled here.
VARODAN_TEST_GUILESS_MAIN(TestReportSpalte)
#include "tst_ReportSpalte.moc"
