/*
 * Checks the workbook writer from its text helpers and cell model up to the saved .xlsx package.
 * Most tests fill a TExcelXML, save it into a temporary folder and look at the result from
 * outside: unzip extracts single parts for comparison, xmllint checks that they are well-formed,
 * and Python with openpyxl reads the values back. Where such a tool is missing, the test is
 * skipped or leaves out that step. Further tests cover rows written out while the workbook is
 * still being filled, and saves that fail, where the old file has to stay as it was.
 */
#include "ExcelXML.h"
#include "ProgramInfo.h"
#include "TestMain.h"
#include "TestSupport.h"

#include <QDir>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <functional>

#include <sys/resource.h>

namespace {

using ExcelFill = std::function<void(TExcelXML&)>;

// Searches the PATH, so a test can be skipped on a machine without the tool instead of failing
// there.
bool HaveTool(const char* name)
{
    return !QStandardPaths::findExecutable(QLatin1StringView(name)).isEmpty();
}

// One entry of a saved package, read with unzip.
QByteArray ExcelPart(const QString& file, const QString& part)
{
    // Option -p sends the bare content of the entry to standard output. A missing entry, or an
    // unzip that does not run, gives an empty result and no error, so callers have to check for
    // content themselves.
    QProcess p;
    QString pattern = part;  // unzip takes names as patterns
    // An opening bracket would start a character set. As "[[]" it is a set that holds just the
    // bracket: "[Content_Types].xml" becomes "[[]Content_Types].xml" and matches the entry by its
    // real name.
    pattern.replace(u'[', QStringLiteral("[[]"));
    p.start(QStringLiteral("unzip"), {QStringLiteral("-p"), file, pattern});
    p.waitForFinished(30000);
    return p.readAllStandardOutput();
}


}  // namespace

// Lets a test table carry a std::function in a column. The macro must stand outside any namespace
// and ahead of the first use in addColumn and QFETCH.
Q_DECLARE_METATYPE(ExcelFill)

// The workbook writer: column letters, header codes, sheet names, each generated part and the
// saved file as other programs read it.
class TestExcelXML final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        // A failure in initTestCase stops the whole run, so a missing template shows up as one
        // clear message and not as a row of failed saves.
        QVERIFY2(QFile::exists(ResourceDir() + QStringLiteral("ExcelTemplate.xlsx")), "the packed workbook template is missing");
    }

    void columnLetters_data()
    {
        // Letters count in base 26 without a zero digit: ZZ is 26 * 26 + 26 = 702 and AAA follows
        // as 703. XFD is 24 * 676 + 6 * 26 + 4 = 16384. Column 0 stands for no column and has no
        // letters.
        QTest::addColumn<int>("col");
        QTest::addColumn<QString>("letters");
        QTest::newRow("none") << 0 << "";
        QTest::newRow("first") << 1 << "A";
        QTest::newRow("last single") << 26 << "Z";
        QTest::newRow("first double") << 27 << "AA";
        QTest::newRow("last double") << 702 << "ZZ";
        QTest::newRow("first triple") << 703 << "AAA";
        QTest::newRow("last of a sheet") << 16384 << "XFD";
    }
    void columnLetters()
    {
        QFETCH(int, col);
        QFETCH(QString, letters);
        // Both directions are checked with the same row, so the two functions have to be exact
        // inverses, the pair of 0 and empty text included.
        QCOMPARE(ExcelColumnLetters(col), letters);
        QCOMPARE(ExcelColumnNumber(letters), col);
    }

    void headerText_data()
    {
        QTest::addColumn<QString>("left");
        QTest::addColumn<QString>("center");
        QTest::addColumn<QString>("right");
        QTest::addColumn<QString>("expected");
        // Empty sections leave no code behind: with just the right text set, neither &L nor &C
        // appears.
        QTest::newRow("right only") << "" << "" << "Stand" << "&RStand";
        QTest::newRow("all three") << "a" << "b" << "c" << "&La&Cb&Rc";
        QTest::newRow("tokens") << "##DATE## ##TIME##" << "" << "##PAGE##/##ANZ##" << "&L&D &T&R&P/&N";
        // a user's "&" would otherwise start a code
        QTest::newRow("ampersand doubled") << "Meier & Co" << "" << "" << "&LMeier && Co";
        // The user's "&" is doubled, the one that belongs to the page code is not: "&L", then
        // "&&", then "&P".
        QTest::newRow("ampersand before token") << "&##PAGE##" << "" << "" << "&L&&&P";
        // The limit of 255 counts the section code as well: 2 characters for "&L" leave room for
        // 253 of the 300.
        QTest::newRow("cut to 255") << QString(300, u'x') << "" << "" << "&L" + QString(253, u'x');
        // the cut would leave a lone "&": it goes too
        QTest::newRow("cut inside a doubled ampersand") << QString(252, u'x') + "&&" << "" << ""
                                                       << "&L" + QString(252, u'x');
    }
    void headerText()
    {
        QFETCH(QString, left);
        QFETCH(QString, center);
        QFETCH(QString, right);
        THeaderFooter h{left, center, right, true};
        QTEST(h.ExcelText(), "expected");
        // Checked for all rows, so the limit holds whichever sections and tokens are set.
        QVERIFY(h.ExcelText().size() <= 255);
    }

    void sheetName_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("expected");
        QTest::newRow("plain") << "Zeiten" << "Zeiten";
        QTest::newRow("brackets dropped") << "[Jan]" << "Jan";
        // Excel refuses these characters in a sheet name; they are dropped without a replacement,
        // so the letters close up.
        QTest::newRow("all refused characters") << "a:b*c?d/e\\f" << "abcdef";
        // Apostrophes are refused by Excel at the start and end of a name.
        QTest::newRow("edge apostrophes") << "'x'" << "x";
        // One below the 31 characters that Excel allows.
        QTest::newRow("cut to 30") << QString(40, u'n') << QString(30, u'n');
    }
    void sheetName()
    {
        QFETCH(QString, name);
        TExcelXML x;
        x.SetSheetName(name);
        QTEST(x.SheetName(), "expected");
    }

    void cellValues()
    {
        TExcelXML x;
        // Asking for a cell that does not exist creates it, with number as its type and the
        // writer's current settings, such as the font size checked below.
        TExcelCell& c = x.GetCells(QStringLiteral("B12"));
        QCOMPARE(c.Col(), QStringLiteral("B"));
        QCOMPARE(c.Row(), 12);
        QCOMPARE(c.Typ, ectNumber);
        QCOMPARE(c.FontSize, 10);  // taken over from the writer
        // The sum is 0.30000000000000004 as a double; the text must show 0.3 and not the rounding
        // noise.
        c.SetAsFloat(0.1 + 0.2);
        QCOMPARE(c.AsString(), QStringLiteral("0.3"));
        QCOMPARE(c.AsInteger(), 0);
        c.SetAsFloat(2.5);
        // A half is rounded up, not to the even neighbour, which would give 2.
        QCOMPARE(c.AsInteger(), 3);
        c.SetAsString(QStringLiteral("x"));
        // Text that is no number reads as 0 and raises no error.
        QCOMPARE(c.AsFloat(), 0.0);
        c.SetAsDateTime(45000.5);
        // A date is not converted to an integer: AsInteger gives 0 although the day number is
        // 45000. AsDateTime returns the full value.
        QCOMPARE(c.AsInteger(), 0);
        QCOMPARE(c.AsDateTime(), 45000.5);
        QVERIFY(x.CellExists(QStringLiteral("B12")));
        // The reference is compared as written, so lower case finds nothing.
        QVERIFY(!x.CellExists(QStringLiteral("b12")));
        // Comparing addresses shows that a second request returns the stored cell itself and not a
        // copy or a new one.
        QCOMPARE(&x.GetCells(QStringLiteral("B12")), &x.Sheets()[0].Cells[0]);
    }

    // Each row fills a writer and names a part of the saved package and the fragments it must
    // hold, in that order, and one it must not hold.
    void parts_data()
    {
        QTest::addColumn<ExcelFill>("fill");
        QTest::addColumn<QString>("part");
        QTest::addColumn<QStringList>("inOrder");
        QTest::addColumn<QString>("absent");
        const QString sheet = QStringLiteral("xl/worksheets/sheet1.xml");
        const QString sst = QStringLiteral("xl/sharedStrings.xml");
        const QString styles = QStringLiteral("xl/styles.xml");
        const QString wb = QStringLiteral("xl/workbook.xml");
        // Shortens the rows that need a single text cell. The inner lambda captures by value,
        // because it runs in parts(), long after this function has returned.
        auto text = [](const char* ref, const QString& s) {
            return ExcelFill([=](TExcelXML& x) { x.GetCells(QLatin1StringView(ref)).SetAsString(s); });
        };
        QTest::newRow("empty workbook: one sheet") << ExcelFill([](TExcelXML&) {}) << wb
                                                   << QStringList{R"(<sheet name="Tabelle1" sheetId="1" r:id="rId1"/>)"} << "";
        // The part must exist even without strings, with both counts at 0.
        QTest::newRow("empty workbook: no strings") << ExcelFill([](TExcelXML&) {}) << sst
                                                    << QStringList{R"(count="0" uniqueCount="0")"} << "<si>";
        // readers refuse an empty range
        QTest::newRow("empty sheet spans A1") << ExcelFill([](TExcelXML&) {}) << sheet
                                              << QStringList{R"(<dimension ref="A1"/>)", "<sheetData></sheetData>"} << "";
        // The larger reference comes first, so the range cannot be taken from the order of the
        // calls: the columns run from B to F, the rows from 3 to 40.
        QTest::newRow("dimension") << ExcelFill([](TExcelXML& x) {
            x.GetCells("F40").SetAsFloat(1);
            x.GetCells("B3").SetAsFloat(1);
        }) << sheet << QStringList{R"(<dimension ref="B3:F40"/>)"} << "";
        // "count" counts the cells that use a string, "uniqueCount" the different strings: two
        // cells with the same text give 2 and 1.
        QTest::newRow("equal strings shared") << ExcelFill([](TExcelXML& x) {
            x.GetCells("A1").SetAsString("x");
            x.GetCells("A2").SetAsString("x");
        }) << sst << QStringList{R"(count="2" uniqueCount="1")", "<si><t>x</t></si></sst>"} << "";
        // With t="s" the value is a position in the shared strings, counted from 0, and not the
        // text itself.
        QTest::newRow("string cell refers to its index") << text("A1", "x") << sheet
                                                         << QStringList{R"(<c r="A1" t="s"><v>0</v></c>)"} << "";
        // XML 1.0 forbids these characters: written raw, the workbook no longer opens
        for (const char16_t c : {u'\x01', u'\x0B', u'\x0C', u'\x1F', u'\xFFFE', u'\xFFFF'}) {
            // The code has four hex digits in upper case, padded with zeros: U+000B becomes
            // _x000B_.
            const QString code = u"_x" + QString::number(unsigned(c), 16).toUpper().rightJustified(4, u'0') + u"_";
            // The raw character is the fragment that must be absent, so an escape written next to
            // it would not pass.
            QTest::addRow("U+%04X escaped", unsigned(c)) << text("A1", u"a" + QString(QChar(c)) + u"b") << sst
                                                         << QStringList{"<t>a" + code + "b</t>"} << QString(QChar(c));
        }
        // allowed in XML: kept as they are
        for (const char16_t c : {u'\t', u'\n', u'\r'}) {
            QTest::addRow("U+%04X kept", unsigned(c)) << text("A1", u"a" + QString(QChar(c)) + u"b") << sst
                                                      << QStringList{"<t>a" + QString(QChar(c)) + "b</t>"} << QStringLiteral("_x00");
        }
        // A reader would take _x0041_ for the letter A. Writing its first underscore as _x005F_
        // keeps the user's text as it was typed.
        QTest::newRow("escape-like text kept") << text("A1", "_x0041_") << sst << QStringList{"<t>_x005F_x0041_</t>"} << "";
        QTest::newRow("markup escaped") << text("A1", "<a & \"b\">") << sst
                                        << QStringList{"<t>&lt;a &amp; &quot;b&quot;&gt;</t>"} << "";
        // Without the attribute a reader may drop the blanks at the edges. The next row shows that
        // a blank inside the text does not need it.
        QTest::newRow("edge blanks preserved") << text("A1", " a ") << sst
                                               << QStringList{R"(<t xml:space="preserve"> a </t>)"} << "";
        QTest::newRow("inner blank not marked") << text("A1", "a b") << sst << QStringList{"<t>a b</t>"} << "preserve";
        // Sorted as plain text, AA would come before B. The cells are also asked for out of order,
        // so both rows and columns have to be sorted: B1, AA1, then B2.
        QTest::newRow("column order: B before AA") << ExcelFill([](TExcelXML& x) {
            x.GetCells("AA1").SetAsFloat(1);
            x.GetCells("B2").SetAsFloat(2);
            x.GetCells("B1").SetAsFloat(3);
        }) << sheet << QStringList{R"(<row r="1")", R"(<c r="B1")", R"(<c r="AA1")", R"(<row r="2")", R"(<c r="B2")"} << "";
        // C to H are the columns 3 to 8; row 2 holds just B and gives 2:2, not the range of the
        // whole sheet.
        QTest::newRow("each row spans its own columns") << ExcelFill([](TExcelXML& x) {
            x.GetCells("C1").SetAsFloat(1);
            x.GetCells("H1").SetAsFloat(2);
            x.GetCells("B2").SetAsFloat(3);
        }) << sheet << QStringList{R"(<row r="1" spans="3:8")", R"(<row r="2" spans="2:2")"} << "spans=\"1:5\"";
        // A single filled cell is written as a range from itself to itself, unlike the bare A1 of
        // an empty sheet.
        QTest::newRow("last column") << ExcelFill([](TExcelXML& x) { x.GetCells(ExcelColumnLetters(16384) + "1").SetAsFloat(7); })
                                     << sheet << QStringList{R"(<dimension ref="XFD1:XFD1"/>)", R"(<c r="XFD1"><v>7</v>)"} << "";
        // A cell set to empty keeps its element, but without a value.
        QTest::newRow("number, formula, empty") << ExcelFill([](TExcelXML& x) {
            x.GetCells("A1").SetAsFloat(1234.5);
            x.GetCells("A2").Formel = "SUM(A1:A1)";
            x.GetCells("A3").Typ = ectEmpty;
        }) << sheet << QStringList{"<v>1234.5</v>", "<f>SUM(A1:A1)</f>", R"(<c r="A3"/>)"} << "";
        // These two patterns have the fixed numbers 2 and 4 in the file format, so no list of
        // custom formats may appear.
        QTest::newRow("built-in format 0.00") << ExcelFill([](TExcelXML& x) {
            x.GetCells("A1").Format = "0.00";
            x.GetCells("A2").Format = "#,##0.00";
        }) << styles << QStringList{R"(<xf numFmtId="2" )", R"(<xf numFmtId="4" )"} << "<numFmts";
        // The pattern is translated on the way out: dots become slashes and the minutes "nn"
        // become "mm". Custom formats are numbered from 164 on, above the built-in ones.
        QTest::newRow("date format made custom") << ExcelFill([](TExcelXML& x) {
            TExcelCell& c = x.GetCells("A1");
            c.SetAsDateTime(45000.25);
            c.Format = "dd.mm.yyyy hh:nn";
        }) << styles << QStringList{R"(<numFmts count="1"><numFmt numFmtId="164" formatCode="dd/mm/yyyy hh:mm"/>)",
                                    R"(<xf numFmtId="164" fontId="0" fillId="0" borderId="0" xfId="0" applyNumberFormat="1"/>)"}
                                    << "";
        // The fills 0 and 1 are reserved in the file format, so the first real colour gets 2 and
        // makes the count 3. Colours hold red in the lowest byte: 0x0000FF is written as FFFF0000,
        // with the opacity in front.
        QTest::newRow("white has no fill, the first colour is 2") << ExcelFill([](TExcelXML& x) {
            x.GetCells("A1").BgColor = ExcelWhite;
            x.GetCells("A2").BgColor = 0x0000FF;  // red
        }) << styles << QStringList{R"(<fills count="3">)", R"(<fgColor rgb="FFFF0000"/>)", R"(fillId="2")"} << R"(fillId="3")";
        // Each of the four decimal digits sets the line of one side; 1 is thin. Border 0 is the
        // one without lines, so this one gets the number 1 and the count is 2.
        QTest::newRow("border 1111 thin all round") << ExcelFill([](TExcelXML& x) { x.GetCells("A1").Border = 1111; }) << styles
            << QStringList{R"(<borders count="2">)", R"(<left style="thin"><color indexed="64"/></left><right style="thin">)",
                           R"(<bottom style="thin"><color indexed="64"/></bottom><diagonal/>)", R"(borderId="1" xfId="0" applyBorder="1")"}
            << "";
        // The first digit is the left side and the second the right: 2300 gives medium left,
        // double right and nothing at the top and bottom.
        QTest::newRow("border digits 2 and 3") << ExcelFill([](TExcelXML& x) { x.GetCells("A1").Border = 2300; }) << styles
            << QStringList{R"(<left style="medium">)", R"(<right style="double">)", "<top/><bottom/>"} << "";
        // only 1 to 3 are frame codes
        QTest::newRow("border digit 5 draws no line") << ExcelFill([](TExcelXML& x) { x.GetCells("A1").Border = 5100; }) << styles
            << QStringList{R"(<border><left/><right style="thin">)"} << R"(style="")";
        // Font and alignment are set on the writer before the cell is asked for, since a cell
        // takes them over when it is created. The default font stays in front, hence two fonts.
        QTest::newRow("font and alignment") << ExcelFill([](TExcelXML& x) {
            x.FontStyle = efsBold | efsStrikeOut;
            x.FontColor = 0x0000FF;
            x.Alignment = ecaCenter;
            x.GetCells("A1").WordWrap = true;
        }) << styles << QStringList{R"(<fonts count="2")", R"(<font><b/><strike/><sz val="10"/><color rgb="FFFF0000"/>)",
                                    R"(applyFont="1" applyAlignment="1"><alignment horizontal="center" wrapText="1"/></xf>)"}
                      << "";
        QTest::newRow("default margins") << ExcelFill([](TExcelXML&) {}) << sheet
            << QStringList{R"(<pageMargins left="0.6999" right="0.6999" top="0.7874" bottom="0.7874" header="0.3000" footer="0.3000"/>)"}
            << "<headerFooter";
        QTest::newRow("landscape") << ExcelFill([](TExcelXML& x) { x.Orientation = eoLandscape; }) << sheet
                                   << QStringList{R"(<pageSetup orientation="landscape"/>)"} << "";
        // A width is written times 4.625: 1.0 gives 4.63, 4.0 gives 18.50. The first width for
        // column 3, 2.0, would give 9.25 and must not be left over.
        QTest::newRow("column widths ascending, last wins") << ExcelFill([](TExcelXML& x) {
            x.AddColWidth(3, 2.0);
            x.AddColWidth(1, 1.0);
            x.AddColWidth(3, 4.0);
        }) << sheet << QStringList{R"(<cols><col min="1" max="1" width="4.63" customWidth="1"/><col min="3" max="3" width="18.50")"}
                    << "9.25";
        // The "&" of each code is itself escaped in the XML, so &R appears as &amp;R.
        QTest::newRow("header right only with tokens") << ExcelFill([](TExcelXML& x) {
            x.SetHeader("", "", "Seite ##PAGE## von ##ANZ##", true);
        }) << sheet << QStringList{"<headerFooter><oddHeader>&amp;RSeite &amp;P von &amp;N</oddHeader></headerFooter>"} << "";
        // Leaving the header off page 1 gives that page a header and footer of its own. The footer
        // therefore has to be written a second time as firstFooter, or page 1 would lose it as
        // well.
        QTest::newRow("header not on page 1") << ExcelFill([](TExcelXML& x) {
            x.SetHeader("Kopf", "", "", false);
            x.SetFooter("", "Fuß", "");
        }) << sheet << QStringList{R"(<headerFooter differentFirst="1"><oddHeader>&amp;LKopf</oddHeader>)",
                                   "<oddFooter>&amp;CFuß</oddFooter><firstFooter>&amp;CFuß</firstFooter>"} << "";
        // Two steps follow each other: a&b is doubled to a&&b for the codes, then each "&" is
        // escaped for the XML.
        QTest::newRow("footer only") << ExcelFill([](TExcelXML& x) { x.SetFooter("a&b", "", ""); }) << sheet
                                     << QStringList{"<headerFooter><oddFooter>&amp;La&amp;&amp;b</oddFooter>"} << "firstFooter";
        // Names are compared after cleaning and without regard to case, so "jan" clashes with
        // "Jan" and gets a number but keeps its own spelling. An empty name takes the position of
        // the sheet: Tabelle4.
        QTest::newRow("sheet names cleaned and unique") << ExcelFill([](TExcelXML& x) {
            x.SetSheetName("[Jan]");
            x.AddSheet("jan");
            x.AddSheet("Jan");
            x.AddSheet("");
        }) << wb << QStringList{R"(name="Jan" sheetId="1")", "name=\"jan (2)\" sheetId=\"2\"", "name=\"Jan (3)\" sheetId=\"3\"",
                                R"(name="Tabelle4" sheetId="4" r:id="rId4")"} << "";
        // The sheets take the first numbers, so with two of them the theme moves to rId3 and the
        // shared strings to rId5.
        QTest::newRow("relationships after the sheets") << ExcelFill([](TExcelXML& x) { x.AddSheet("Zwei"); })
            << "xl/_rels/workbook.xml.rels"
            << QStringList{R"(Id="rId2")", R"(Target="worksheets/sheet2.xml")", R"(Id="rId3")",
                           R"(Target="theme/theme1.xml")", R"(Id="rId5")", "relationships/sharedStrings\""}
            << "";
        QTest::newRow("content types per sheet") << ExcelFill([](TExcelXML& x) { x.AddSheet("Zwei"); }) << "[Content_Types].xml"
            << QStringList{R"(PartName="/xl/worksheets/sheet1.xml")", R"(PartName="/xl/worksheets/sheet2.xml")",
                           R"(PartName="/docProps/app.xml")"} << "";
        // The number of sheets appears twice, as a count and as the size of the name list; both
        // have to follow an added sheet.
        QTest::newRow("sheet count in the properties") << ExcelFill([](TExcelXML& x) { x.AddSheet("Zwei"); }) << "docProps/app.xml"
            << QStringList{"<vt:i4>2</vt:i4>", R"(<vt:vector size="2" baseType="lpstr"><vt:lpstr>Tabelle1</vt:lpstr><vt:lpstr>Zwei</vt:lpstr>)"}
            << "";
        // The writer is given no theme here, so this part can come just from the template.
        QTest::newRow("template parts kept") << ExcelFill([](TExcelXML&) {}) << "xl/theme/theme1.xml"
                                             << QStringList{"<a:clrScheme"} << "";
    }
    void parts()
    {
        if (!HaveTool("unzip"))
            QSKIP("unzip is not installed");
        QFETCH(ExcelFill, fill);
        QFETCH(QString, part);
        QFETCH(QStringList, inOrder);
        QFETCH(QString, absent);
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("t.xlsx"));
        TExcelXML x;
        fill(x);
        QVERIFY(x.SaveToFile(file));
        const QString xml = QString::fromUtf8(ExcelPart(file, part));
        // Also catches a part that is missing, since ExcelPart then returns an empty text.
        QVERIFY2(xml.startsWith(QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>")), qPrintable(xml.left(200)));
        qsizetype from = 0;
        for (const QString& fragment : inOrder) {
            const qsizetype at = xml.indexOf(fragment, from);
            QVERIFY2(at >= 0, qPrintable(QStringLiteral("missing after %1: %2\nin %3").arg(from).arg(fragment, xml)));
            // The next search begins behind this fragment, so the list tests the order too, and a
            // fragment listed twice has to occur twice.
            from = at + fragment.size();
        }
        if (!absent.isEmpty())
            QVERIFY2(!xml.contains(absent), qPrintable(xml));
    }

    // The saved file as archive testers, XML checkers and another reader see it.
    void readBack()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("back.xlsx"));
        TExcelXML x;
        x.SetSheetName(QStringLiteral("Daten"));
        x.GetCells(QStringLiteral("A1")).SetAsString(QStringLiteral("Größe & Preis"));
        // Set on the writer for B1 and taken back after it, before C1 is created. The alignment
        // set further down is not taken back, so C1 and the cells of row 2 are all read back as
        // right-aligned, while A1 and B1 are not.
        x.FontStyle = efsBold;
        // From the highest colour byte down these are blue FF, green CC and red 99, so the reader
        // reports FF99CCFF.
        x.BgColor = 0x00FFCC99;  // light blue, blue byte first
        TExcelCell& b1 = x.GetCells(QStringLiteral("B1"));
        b1.SetAsFloat(1234.5);
        b1.Format = QStringLiteral("#,##0.00");
        b1.Border = 1010;
        x.FontStyle = 0;
        x.BgColor = ExcelWhite;
        x.Alignment = ecaRight;
        TExcelCell& c1 = x.GetCells(QStringLiteral("C1"));
        c1.SetAsDateTime(45292.5);  // 1 January 2024, noon
        c1.Format = QStringLiteral("dd.mm.yyyy hh:nn");
        x.GetCells(QStringLiteral("A2")).SetAsString(QStringLiteral(" a "));
        x.GetCells(QStringLiteral("B2")).SetAsInteger(-7);
        x.GetCells(QStringLiteral("C2")).Formel = QStringLiteral("B1*2");
        x.AddColWidth(2, 2.0);
        // Margins are given in centimetres and stored in inches: 2.54 is read back as 1.0.
        x.MarginLeft = 2.54;
        x.SetHeader(QStringLiteral("Liste & Co"), QString(), QStringLiteral("Seite ##PAGE##"), true);
        x.SetFooter(QString(), QStringLiteral("Fuß"), QString());
        // The same name as the first sheet, which must come out as "Daten (2)".
        x.AddSheet(QStringLiteral("Daten"));
        QVERIFY(x.SaveToFile(file));

        // Not a QSKIP: the check with Python further down needs no unzip and still has to run.
        if (!HaveTool("unzip")) {
            qInfo("unzip is not installed: archive test skipped");
        } else {
            QProcess p;
            p.start(QStringLiteral("unzip"), {QStringLiteral("-t"), file});
            QVERIFY(p.waitForFinished(30000));
            QVERIFY2(p.exitCode() == 0, p.readAllStandardOutput().constData());
            if (!HaveTool("xmllint")) {
                qInfo("xmllint is not installed: XML check skipped");
            } else {
                QProcess l;
                // Option -Z1 lists the entry names alone, one to a line.
                l.start(QStringLiteral("unzip"), {QStringLiteral("-Z1"), file});
                QVERIFY(l.waitForFinished(30000));
                const QStringList entries = QString::fromUtf8(l.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
                // With two sheets the package has eleven entries. The content types come first.
                QCOMPARE(entries.size(), 11);
                QCOMPARE(entries.first(), QStringLiteral("[Content_Types].xml"));
                for (const QString& e : entries) {
                    // The same file is overwritten for each entry, so just one part lies on the
                    // disk at a time.
                    const QString out = dir.filePath(QStringLiteral("part.xml"));
                    WriteTestFile(out, ExcelPart(file, e));
                    QProcess v;
                    // --noout suppresses the printed document; the exit code tells whether the
                    // part is well-formed.
                    v.start(QStringLiteral("xmllint"), {QStringLiteral("--noout"), out});
                    QVERIFY(v.waitForFinished(30000));
                    QVERIFY2(v.exitCode() == 0, qPrintable(e + u' ' + QString::fromUtf8(v.readAllStandardError())));
                }
            }
        }

        QProcess py;
        const QString script = QFINDTESTDATA("excel_readback.py");
        QVERIFY(!script.isEmpty());
        // the system's Python carries the distribution's modules; a private one on the path may not
        QString python = QStandardPaths::findExecutable(QStringLiteral("python3"), {QStringLiteral("/usr/bin")});
        // Without a python3 in /usr/bin, the one found through the PATH has to do.
        if (python.isEmpty())
            python = QStringLiteral("python3");
        py.start(python, {script, file});
        QVERIFY(py.waitForFinished(60000));
        const QString err = QString::fromUtf8(py.readAllStandardError());
        // A missing module skips the test; any other error of the script still fails it in the
        // check below.
        if (py.exitCode() != 0 && err.contains(QStringLiteral("No module named 'openpyxl'")))
            QSKIP("python3-openpyxl is not installed");
        QVERIFY2(py.exitCode() == 0, qPrintable(err));
        const QStringList lines = QString::fromUtf8(py.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
        // Shows the values as the reader sees them: the date number 45292.5 as a real date with
        // its time, the formula as text with "=" in front, the column width 2.0 as 9.25.
        const QStringList expected = {
            "sheets Daten|Daten (2)",
            "A1 'Größe & Preis' General False None None None None",
            "B1 1234.5 #,##0.00 True FF99CCFF thin thin None",
            "C1 datetime.datetime(2024, 1, 1, 12, 0) dd/mm/yyyy hh:mm False None None None right",
            "A2 ' a ' General False None None None right",
            "B2 -7 General False None None None right",
            "C2 '=B1*2' General False None None None right",
            "margins 1.0 0.6999 0.7874 0.7874 0.3 0.3",
            "header Liste && Co Seite &P",  // openpyxl keeps the codes as written
            "footer Fuß",
            "width 9.25",
        };
        QCOMPARE(lines, expected);
    }

    void failures_data()
    {
        // An empty text keeps the writer's own template; any other text is written to a file that
        // serves as the template.
        QTest::addColumn<QString>("templateBytes");  // a dash: no template file
        QTest::addColumn<bool>("targetIsFolder");
        // An empty message means that the failure must come without a text, not that the text is
        // left unchecked.
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("info");  // told as an information, not an error
        QTest::newRow("missing template") << "-" << false << "ExcelTemplate.xlsx nicht gefunden" << true;
        QTest::newRow("corrupt template") << "not a zip" << false << "" << false;
        // a target that cannot be replaced stands for a file another program holds
        QTest::newRow("target cannot be replaced") << "" << true << "kann nicht überschrieben werden. Wahrscheinlich" << false;
    }
    void failures()
    {
        QFETCH(QString, templateBytes);
        QFETCH(bool, targetIsFolder);
        QFETCH(QString, message);
        QFETCH(bool, info);
        QTemporaryDir dir;
        TExcelXML x;
        x.GetCells(QStringLiteral("A1")).SetAsString(QStringLiteral("neu"));
        if (templateBytes == u"-")
            x.TemplatePath = dir.filePath(QStringLiteral("none.xlsx"));
        else if (!templateBytes.isEmpty()) {
            x.TemplatePath = dir.filePath(QStringLiteral("bad.xlsx"));
            WriteTestFile(x.TemplatePath, templateBytes.toUtf8());
        }
        const QString target = dir.filePath(QStringLiteral("old.xlsx"));
        if (targetIsFolder) {
            // A folder with something in it stands where the file should go. It cannot be replaced
            // by a file, so the save gets as far as its last step and fails there.
            QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("old.xlsx/inside")));
        } else {
            WriteTestFile(target, "old");
        }
        // The three cases fail at different points, and each must report false and leave the
        // target as it was.
        QVERIFY(!x.SaveToFile(target));
        const TXlsxFailure& failure = x.SaveFailure();
        if (message.isEmpty())
            QVERIFY2(failure.text.isEmpty(), qPrintable(failure.text));
        else
            QVERIFY2(failure.text.contains(message), qPrintable(failure.text));
        QCOMPARE(failure.info, info);
        if (targetIsFolder)
            QVERIFY(QFileInfo(target + QStringLiteral("/inside")).isDir());
        else {
            QFile f(target);
            QVERIFY(f.open(QIODevice::ReadOnly));
            QCOMPARE(f.readAll(), QByteArray("old"));
        }
        // Counts files whose name contains "old.xlsx", so a temporary file named after the target
        // would show up as one too many.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files).filter(QStringLiteral("old.xlsx")).size(), targetIsFolder ? 0 : 1);
    }

    // Rows handed on as they are finished (each compressed into the part at once) give the
    // same parts as rows held to the end: columns out of order within a row, styles and
    // strings met while streaming, column widths given after the rows, a second sheet; and
    // another reader gets the values back.
    void streamedRows()
    {
        if (!HaveTool("unzip"))
            QSKIP("unzip is not installed");
        constexpr int rows = 6000;  // more than one compression step of the rows
        // Fills both writers with the same calls; they differ just in the flush. A failed QVERIFY
        // in here returns from the lambda and not from the test, so the code after the call still
        // runs.
        auto fill = [](TExcelXML& x, bool flush) {
            for (int r = 1; r <= rows; ++r) {
                // The text repeats after 700 rows, so shared strings are met again long after the
                // rows that first used them have been written out. Column 3 comes before column 1
                // to break the order within the row.
                x.GetCellAt(3, r).SetAsString(QStringLiteral("Text %1 & <%2>").arg(r % 700).arg(QChar(u'ä')));
                x.GetCellAt(1, r).SetAsFloat(r * 0.25);
                if (r % 7 == 0) {
                    // Set for the date cell alone and cleared again, since cells created later
                    // would take it over.
                    x.Format = QStringLiteral("dd.mm.yyyy");
                    x.GetCellAt(2, r).SetAsDateTime(45000 + r % 365);
                    x.Format.clear();
                }
                if (r % 10 == 0)
                    x.GetCellAt(1, r).Border = 1111;
                if (flush)
                    QVERIFY(x.FlushRows());
            }
            // In the sheet part the widths stand ahead of the rows, so the streaming writer has to
            // manage with learning them last.
            x.AddColWidth(2, 3.0);
            x.AddSheet(QStringLiteral("Zwei"));
            x.GetCellAt(2, 1).SetAsString(QStringLiteral("zweites Blatt"));
            if (flush)
                QVERIFY(x.FlushRows());
            // Comes after the last flush, so this cell is still held in memory when the sheet is
            // checked below.
            x.GetCellAt(1, 2).SetAsBoolean(true);
        };
        QTemporaryDir dir;
        const QString held = dir.filePath(QStringLiteral("held.xlsx"));
        const QString streamed = dir.filePath(QStringLiteral("streamed.xlsx"));
        {
            TExcelXML x;
            fill(x, false);
            QVERIFY(x.SaveToFile(held));
        }
        TExcelXML x;
        fill(x, true);
        QVERIFY(x.Sheets()[0].Cells.empty());
        // Flushed cells still count: two in each of the 6000 rows and one more in each seventh
        // row, 12000 + 857 = 12857.
        QCOMPARE(x.Sheets()[0].CellCount(), qint64(rows * 2 + rows / 7));
        QCOMPARE(x.Sheets()[0].FlushedRow(), rows);
        // B1 of the second sheet has been flushed, A2 has not, so one cell is left.
        QCOMPARE(x.Sheets()[1].Cells.size(), size_t(1));
        QVERIFY(x.SaveToFile(streamed));
        const QStringList parts = {"xl/worksheets/sheet1.xml", "xl/worksheets/sheet2.xml", "xl/sharedStrings.xml", "xl/styles.xml"};
        for (const QString& part : parts) {
            const QByteArray a = ExcelPart(held, part);
            // Two empty results would be equal as well; the minimum size makes sure that there is
            // something to compare.
            QVERIFY2(a.size() > 200, qPrintable(part));
            QVERIFY2(a == ExcelPart(streamed, part), qPrintable(part));
        }
        // The range is known only after the last row, yet it stands ahead of the rows in the part.
        QVERIFY(ExcelPart(streamed, QStringLiteral("xl/worksheets/sheet1.xml")).contains(R"(<dimension ref="A1:C6000"/>)"));
        QProcess t;
        t.start(QStringLiteral("unzip"), {QStringLiteral("-t"), streamed});
        QVERIFY(t.waitForFinished(30000));
        QVERIFY2(t.exitCode() == 0, t.readAllStandardOutput().constData());

        // saved again with more rows: the first ones stay, the new ones follow
        x.GetCellAt(1, 3).SetAsFloat(9);
        QVERIFY(x.SaveToFile(streamed));
        QVERIFY(ExcelPart(streamed, QStringLiteral("xl/worksheets/sheet2.xml")).contains(R"(<c r="A3"><v>9</v></c>)"));
        // The first sheet was not touched between the two saves and must match the held version
        // again, although its rows are no longer in memory.
        QVERIFY(ExcelPart(streamed, QStringLiteral("xl/worksheets/sheet1.xml")) == ExcelPart(held, QStringLiteral("xl/worksheets/sheet1.xml")));

        const QString script = QStringLiteral(
            "import sys, openpyxl\n"
            "wb = openpyxl.load_workbook(sys.argv[1])\n"
            "ws = wb.worksheets[0]\n"
            "print(ws.max_row, ws.max_column, ws['A6000'].value, ascii(ws['C5999'].value), ws['B5999'].value,\n"
            "      ws['B5999'].number_format, ws['A6000'].border.top.style)\n"
            "print(wb.worksheets[1]['B1'].value, wb.worksheets[1]['A2'].value, wb.worksheets[1]['A3'].value)\n");
        QProcess py;
        QString python = QStandardPaths::findExecutable(QStringLiteral("python3"), {QStringLiteral("/usr/bin")});
        if (python.isEmpty())
            python = QStringLiteral("python3");
        py.start(python, {QStringLiteral("-c"), script, streamed});
        QVERIFY(py.waitForFinished(60000));
        const QString err = QString::fromUtf8(py.readAllStandardError());
        if (py.exitCode() != 0 && err.contains(QStringLiteral("No module named 'openpyxl'")))
            QSKIP("python3-openpyxl is not installed");
        QVERIFY2(py.exitCode() == 0, qPrintable(err));
        const QStringList lines = QString::fromUtf8(py.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
        // A6000 is 6000 * 0.25 = 1500. For row 5999, 5999 % 700 gives text 399, and as a multiple
        // of 7 it has a date: 45000 + 5999 % 365 = 45159, which is 21 August 2023. Row 6000 is a
        // multiple of 10 and has the border.
        QCOMPARE(lines, (QStringList{"6000 3 1500 'Text 399 & <\\xe4>' 2023-08-21 00:00:00 dd/mm/yyyy thin",
                                     "zweites Blatt True 9"}));
    }

    // A cell asked for in a row already written out is refused, and the save fails with the
    // reason instead of writing a workbook without it; the current row still takes any column.
    void cellOfFlushedRowRefused()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("t.xlsx"));
        TExcelXML x;
        x.GetCellAt(1, 1).SetAsFloat(1);
        x.GetCellAt(1, 2).SetAsFloat(2);
        // Writes out rows 1 and 2, so row 3 is the first that can still be filled.
        QVERIFY(x.FlushRows());
        x.GetCellAt(2, 3).SetAsFloat(3);
        x.GetCellAt(1, 3).SetAsFloat(4);
        // Column 2 was asked for before column 1, which is no error while the row is still held.
        QVERIFY(x.StreamError().isEmpty());
        // The call still returns a cell to write to, so the caller notices nothing here; the
        // refusal shows in the lookup below and in the failed save.
        x.GetCells(QStringLiteral("B2")).SetAsString(QStringLiteral("zu spät"));
        QVERIFY(!x.CellExistsAt(2, 2));
        QVERIFY(!x.SaveToFile(file));
        const QString failure = x.SaveFailure().text;
        QVERIFY2(failure.contains(QStringLiteral("Zelle B2")) && failure.contains(QStringLiteral("schon geschrieben")),
                 qPrintable(failure));
        // Reported as an error and not as an information, unlike a missing template.
        QVERIFY(!x.SaveFailure().info);
        QVERIFY(!QFile::exists(file));
    }

    // A disk that fills up while the rows are written out or while the archive is written
    // (here: a limit on file sizes) fails the save with a message; the old file stays, and
    // neither a half workbook nor a temporary file is left.
    void writeFails_data()
    {
        QTest::addColumn<bool>("streamed");
        QTest::newRow("while the rows are written out") << true;
        QTest::newRow("while the archive is written") << false;
    }
    void writeFails()
    {
        QFETCH(bool, streamed);
        QTemporaryDir dir;
        const QString spoolDir = dir.filePath(QStringLiteral("tmp"));
        QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("tmp")));
        const QByteArray oldTmp = qgetenv("TMPDIR");
        // Temporary files follow TMPDIR on Unix. With a folder of its own, the test can see at the
        // end whether one was left behind; it has to be set before the writer is created.
        qputenv("TMPDIR", spoolDir.toLocal8Bit());
        const QString target = dir.filePath(QStringLiteral("old.xlsx"));
        WriteTestFile(target, "old");
        QString failure;
        rlimit oldLimit{};
        getrlimit(RLIMIT_FSIZE, &oldLimit);
        // A write beyond the limit raises SIGXFSZ, which ends the process by default. When it is
        // ignored, the write fails with an error instead, as on a full disk.
        const auto oldSignal = std::signal(SIGXFSZ, SIG_IGN);
        bool saved = true;
        {
            // The writer lives in a block of its own, so its temporary files have to be gone
            // before the folders are checked.
            TExcelXML x;
            rlimit limit = oldLimit;
            // Lowers just the soft limit; the hard one stays, so the old value can be set again
            // without special rights.
            limit.rlim_cur = 64 * 1024;
            setrlimit(RLIMIT_FSIZE, &limit);
            // digits that hardly compress: far more than the limit
            quint64 v = 88172645463325252ull;
            bool flushed = true;
            for (int r = 1; r <= 20000; ++r) {
                for (int c = 1; c <= 5; ++c) {
                    v ^= v << 13, v ^= v >> 7, v ^= v << 17;
                    // Up to 12 digits carry about 40 bits, or 5 bytes. The 100000 cells therefore
                    // need around 500000 bytes even when well compressed, against a limit of
                    // 65536.
                    x.GetCellAt(c, r).SetAsFloat(double(v % 1000000000000ull) / 1000);
                }
                if (streamed)
                    flushed = x.FlushRows() && flushed;
            }
            // Streamed rows hit the limit while they are being written out. Held rows touch no
            // file before the save, so there the flag stays true.
            QCOMPARE(flushed, !streamed);
            saved = x.SaveToFile(target);
            // Lifted after the save, so that the limit does not disturb the checks that follow.
            setrlimit(RLIMIT_FSIZE, &oldLimit);
            failure = x.SaveFailure().text;
        }
        std::signal(SIGXFSZ, oldSignal);
        // qgetenv returns a null array for a variable that was not set, which differs from one set
        // to empty; such a variable is removed again, not set to an empty text.
        if (oldTmp.isNull())
            qunsetenv("TMPDIR");
        else
            qputenv("TMPDIR", oldTmp);
        QVERIFY(!saved);
        QVERIFY2(failure.contains(QStringLiteral("konnte nicht geschrieben werden")), qPrintable(failure));
        QFile f(target);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), QByteArray("old"));
        // The folder "tmp" does not count, since just files are listed. Anything beside the old
        // file would be a leftover of the failed save.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("old.xlsx")});
        QCOMPARE(QDir(spoolDir).entryList(QDir::Files | QDir::Hidden), QStringList());
    }

    // A second save over the first replaces it and keeps the cells.
    void saveTwice()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("t.xlsx"));
        WriteTestFile(file, "old");
        TExcelXML x;
        x.GetCells(QStringLiteral("A1")).SetAsString(QStringLiteral("x"));
        QVERIFY(x.SaveToFile(file));
        const qint64 first = QFileInfo(file).size();
        // The old content had 3 bytes, so the size shows that the first save has replaced it.
        QVERIFY(first > 100);
        // Changes the existing cell; its new fill has to be added to the styles, which is why the
        // second file is larger.
        x.GetCells(QStringLiteral("A1")).BgColor = 0xFF;
        QVERIFY(x.SaveToFile(file));
        QVERIFY(QFileInfo(file).size() > first);
        QCOMPARE(x.Sheets()[0].Cells.size(), size_t(1));
    }

    // Another reader gets the values back: text with an ampersand and characters XML forbids
    // (a raw one makes the workbook unreadable; this reader shows their codes), a date, a cell
    // appended out of order.
    void openpyxlReadsValues()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("t.xlsx"));
        TExcelXML x;
        x.GetCells(QStringLiteral("A1")).SetAsString(QStringLiteral("Müller & Co"));
        // The literal is split because a hex escape takes in all hex digits that follow: in one
        // piece, \x1F and the letter b would be read as a single number.
        x.GetCells(QStringLiteral("A2")).SetAsString(QString::fromUtf16(u"a\x1F" u"b\x0B" u"c\tx\xFFFE" u"d_x0041_"));
        x.GetCells(QStringLiteral("C2")).SetAsFloat(1234.5);
        // B2 is created after C2, so it has to be moved ahead of it when the row is written.
        TExcelCell& date = x.GetCells(QStringLiteral("B2"));
        date.Format = QStringLiteral("yyyy-mm-dd");
        date.SetAsDateTime(45366);  // 2024-03-15
        QVERIFY(x.SaveToFile(file));
        const QString script = QStringLiteral(
            "import sys, openpyxl\n"
            "ws = openpyxl.load_workbook(sys.argv[1]).worksheets[0]\n"
            "for ref in ('A1', 'A2', 'B2', 'C2'):\n"
            "    print(ref, ascii(ws[ref].value))\n");
        QProcess py;
        QString python = QStandardPaths::findExecutable(QStringLiteral("python3"), {QStringLiteral("/usr/bin")});
        if (python.isEmpty())
            python = QStringLiteral("python3");
        py.start(python, {QStringLiteral("-c"), script, file});
        QVERIFY(py.waitForFinished(60000));
        const QString err = QString::fromUtf8(py.readAllStandardError());
        if (py.exitCode() != 0 && err.contains(QStringLiteral("No module named 'openpyxl'")))
            QSKIP("python3-openpyxl is not installed");
        QVERIFY2(py.exitCode() == 0, qPrintable(err));
        const QStringList lines = QString::fromUtf8(py.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
        // The forbidden characters come back as their codes, the tab as itself, and the typed
        // _x0041_ unchanged and not as the letter A. ascii() in the script keeps the output
        // independent of the console's encoding.
        QCOMPARE(lines, (QStringList{"A1 'M\\xfcller & Co'", "A2 'a_x001F_b_x000B_c\\tx_xFFFE_d_x0041_'",
                                     "B2 datetime.datetime(2024, 3, 15, 0, 0)", "C2 1234.5"}));
    }
};

// Runs without a GUI application, as no widget is used here. The .moc file below is needed because
// the Q_OBJECT class is declared in this .cpp file.
VARODAN_TEST_GUILESS_MAIN(TestExcelXML)
#include "tst_ExcelXML.moc"
