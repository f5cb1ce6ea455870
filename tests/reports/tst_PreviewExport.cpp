/*
 * Checks the functions behind an export from the preview: which file types are offered, how the
 * file name is formed, which type a typed name leads to, whether the target is locked, plus the
 * text search and the filling of address cells. PreviewExportFilters builds the type list and
 * PreviewFilterForName gives back a position in it, so a change in the order of the list touches
 * the tests of both. Most tests are tables of input and expected result. They share no state, and
 * files are made in temporary directories.
 */
#include "MemTable.h"
#include "PreviewExport.h"
#include "ReportPages.h"
#include "TestMain.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Writes one line per entry as name, extension and type number, so a single comparison covers
// content, order and number of entries.
QString pvxFilterRows(const std::vector<TPreviewFilter>& list)
{
    QStringList rows;
    for (const TPreviewFilter& f : list)
        rows << QStringLiteral("%1|%2|%3").arg(f.Name, f.Ext).arg(int(f.Typ));
    return rows.join(QLatin1Char('\n'));
}

// Makes one page per inner list, with the texts below each other: 5 high, 6 apart, the first at
// 10. Items hold indexes for font and text, so both have to be entered in the same TReportPages
// that takes the page.
TReportPages pvxPages(const QList<QStringList>& texts)
{
    TReportPages pages;
    const int font = pages.FontIndex(QFont(QStringLiteral("DejaVu Sans"), 10));
    for (const QStringList& pageTexts : texts) {
        TPageDisplay page;
        double y = 10;
        for (const QString& t : pageTexts) {
            TDisplayItem item;
            item.kind = TDisplayItem::Text;
            item.rect = QRectF(10, y, 100, 5);
            item.font = font;
            item.text = pages.StringIndex(t);
            page.Items.push_back(item);
            y += 6;
        }
        pages.Pages.push_back(page);
    }
    return pages;
}

}  // namespace

class TestPreviewExport final : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The type list per report kind: the own workbook only when the form answers it, data
    // entries only with a dataset.
    void filterList_data()
    {
        QTest::addColumn<bool>("dataSet");
        QTest::addColumn<QString>("myFormats");
        QTest::addColumn<QString>("expected");
        QTest::newRow("pages only") << false << QString()
                                    << "PDF document|PDF|0\nText file|TXT|2\nHTML document|HTM|1";
        // An empty text gives the same list as the null one above.
        QTest::newRow("form without own format") << false << "" << "PDF document|PDF|0\nText file|TXT|2\nHTML document|HTM|1";
        QTest::newRow("own workbook") << false << "XLSX"
                                      << "Excel (Layout) neu|XLSX|5\nPDF document|PDF|0\nText file|TXT|2\nHTML document|HTM|1";
        // A format the list does not know is passed over without an error.
        QTest::newRow("unknown own format") << false << "QRX" << "PDF document|PDF|0\nText file|TXT|2\nHTML document|HTM|1";
        // With a dataset, TXT and HTM appear twice, so the names say whether data or layout is
        // written. PDF gets the addition too although it has no data entry, and CSV exists for
        // data alone.
        QTest::newRow("dataset") << true << QString()
                                 << "Excel (Daten) ab MS Office 2007|XLSX|4\nPDF document (Layout)|PDF|0\n"
                                    "Text file (Daten)|TXT|4\nText file (Layout)|TXT|2\nHTML document (Daten)|HTM|4\n"
                                    "HTML document (Layout)|HTM|1\nCSV-Datei (Daten)|CSV|4";
        // The own workbook comes before the data workbook, which matters where the first entry
        // with an extension wins. The semicolon after the format does no harm.
        QTest::newRow("dataset and own workbook")
            << true << "XLSX;"
            << "Excel (Layout) neu|XLSX|5\nExcel (Daten) ab MS Office 2007|XLSX|4\nPDF document (Layout)|PDF|0\n"
               "Text file (Daten)|TXT|4\nText file (Layout)|TXT|2\nHTML document (Daten)|HTM|4\n"
               "HTML document (Layout)|HTM|1\nCSV-Datei (Daten)|CSV|4";
    }
    void filterList()
    {
        QFETCH(bool, dataSet);
        QFETCH(QString, myFormats);
        QFETCH(QString, expected);
        TPreviewFilterInput in;
        in.HasDataSet = dataSet;
        in.MyFormats = myFormats;
        QCOMPARE(pvxFilterRows(PreviewExportFilters(in)), expected);
    }

    // One table serves two functions, picked by the first column. Extensions come in upper case,
    // as in the type list, and are written in lower case.
    void fileNames_data()
    {
        QTest::addColumn<QString>("function");
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("ext");
        QTest::addColumn<QString>("expected");
        QTest::newRow("title") << "suggest" << "Projektliste" << "PDF" << "Projektliste.pdf";
        // Colons go at both ends, but the inner one stays.
        QTest::newRow("colons trimmed") << "suggest" << "::Zeiten: 2026:" << "XLSX" << "Zeiten: 2026.xlsx";
        // A slash would make "Jan" a folder, so it becomes an underscore.
        QTest::newRow("slash") << "suggest" << "Jan/Feb" << "TXT" << "Jan_Feb.txt";
        QTest::newRow("replace") << "replace" << "/tmp/a/Bericht.pdf" << "HTM" << "/tmp/a/Bericht.htm";
        QTest::newRow("add") << "replace" << "/tmp/a/Bericht" << "CSV" << "/tmp/a/Bericht.csv";
        // The dot belongs to the folder, so the name has no extension yet and gets one added.
        QTest::newRow("dot in folder") << "replace" << "/tmp/a.b/Bericht" << "TXT" << "/tmp/a.b/Bericht.txt";
        // What follows the last dot is replaced; ".2026" stays part of the name.
        QTest::newRow("two dots") << "replace" << "Bericht.2026.pdf" << "XLSX" << "Bericht.2026.xlsx";
    }
    void fileNames()
    {
        QFETCH(QString, function);
        QFETCH(QString, input);
        QFETCH(QString, ext);
        QFETCH(QString, expected);
        // A function word other than "suggest" runs ReplaceExportExtension.
        QCOMPARE(function == QLatin1String("suggest") ? PreviewExportFileName(input, ext) : ReplaceExportExtension(input, ext),
                 expected);
    }

    // The entry an export writes: the chosen type, unless the typed name ends in another
    // entry's extension (typed after the type was chosen); then the first entry with it.
    void filterForName_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("chosen");
        QTest::addColumn<int>("written");
        // the list with a dataset and the own workbook: 0 own XLSX, 1 data XLSX, 2 PDF, 3 data
        // TXT, 4 layout TXT, 5 data HTM, 6 layout HTM, 7 CSV
        QTest::newRow("name of the chosen type") << "/tmp/a/Zettel.pdf" << 2 << 2;
        QTest::newRow("PDF typed, workbook left chosen") << "/tmp/a/Zettel.pdf" << 0 << 2;
        QTest::newRow("upper case") << "Zettel.PDF" << 0 << 2;
        // The chosen entry comes before the order of the list: 4 fits the extension and stays,
        // although 3 has it too and stands earlier.
        QTest::newRow("the chosen of two with that extension") << "Zettel.txt" << 4 << 4;
        // PDF was chosen and does not fit, so the search runs from the top and meets the data
        // entry 3 before the layout entry 4.
        QTest::newRow("the first with that extension") << "Zettel.txt" << 2 << 3;
        // Both 0 and 1 are XLSX; the own workbook wins by its place.
        QTest::newRow("workbook typed") << "Zettel.xlsx" << 7 << 0;
        // As with the file names, a dot in the folder is no extension, so the choice stays.
        QTest::newRow("no extension") << "/tmp/a.pdf/Zettel" << 6 << 6;
        QTest::newRow("unknown extension") << "Zettel.docx" << 2 << 2;
        // With nothing before the dot, ".pdf" is the name itself and not an extension; otherwise 2
        // would be expected.
        QTest::newRow("hidden file") << "/tmp/a/.pdf" << 0 << 0;
        QTest::newRow("two dots") << "Zettel.2026.htm" << 0 << 5;
    }
    void filterForName()
    {
        QFETCH(QString, name);
        QFETCH(int, chosen);
        TPreviewFilterInput in;
        in.HasDataSet = true;
        in.MyFormats = QStringLiteral("XLSX");
        const std::vector<TPreviewFilter> filters = PreviewExportFilters(in);
        // The positions in the table hold for this list of eight. If an entry is added or moved,
        // the numbers there have to follow.
        QCOMPARE(filters.size(), size_t(8));
        QTEST(int(PreviewFilterForName(filters, size_t(chosen), name)), "written");
    }

    // The lock is a file beside the target, called ".~lock." plus the full file name plus "#". Its
    // being there is enough: the one made here is empty.
    void lockedTarget()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("Bericht.xlsx"));
        QVERIFY(!IsExportTargetLocked(file));  // missing and unlocked
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("x");
        f.close();
        // An existing target with content does not count as locked by itself.
        QVERIFY(!IsExportTargetLocked(file));
        QFile lock(dir.filePath(QStringLiteral(".~lock.Bericht.xlsx#")));
        QVERIFY(lock.open(QIODevice::WriteOnly));
        lock.close();
        QVERIFY(IsExportTargetLocked(file));
        // The lock holds for the file it names, not for the whole folder.
        QVERIFY(!IsExportTargetLocked(dir.filePath(QStringLiteral("Anderer.xlsx"))));
    }

    // Hits are page numbers counted from 1, in the order of the pages built in search().
    void search_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("matchCase");
        QTest::addColumn<QList<int>>("hits");
        QTest::newRow("any case") << "umsatz" << false << QList<int>{2, 4};
        QTest::newRow("match case") << "Umsatz" << true << QList<int>{2};
        // Page 3 holds the tokens ##PAGE## and ##ANZ##. The search must see the text as shown,
        // with page number and page count put in.
        QTest::newRow("page token") << "Seite 3 von 4" << false << QList<int>{3};
        QTest::newRow("none") << "Gewinn" << false << QList<int>{};
        // An empty search text finds nothing rather than every page.
        QTest::newRow("empty") << "" << false << QList<int>{};
    }
    void search()
    {
        QFETCH(QString, text);
        QFETCH(bool, matchCase);
        QFETCH(QList<int>, hits);
        const TReportPages pages = pvxPages({{QStringLiteral("Kopf")},
                                             {QStringLiteral("Umsatz 2026")},
                                             {QStringLiteral("Seite ##PAGE## von ##ANZ##")},
                                             {QStringLiteral("kein"), QStringLiteral("UMSATZ")}});
        // Page 4 has its match in the second text, so the search must go through all items of a
        // page.
        QCOMPARE(SearchReportPages(pages, text, matchCase), hits);
    }

    // Address cells take the attribute of the address whose key stands before the TAB of the
    // source's "_Data" field; no key, an unknown address or a plain text stay as they should.
    void adrCells_data()
    {
        QTest::addColumn<QVariant>("data");  // Kunde_Data
        QTest::addColumn<QString>("cell");
        QTest::addColumn<QString>("shown");
        // The key is K1, the part before the TAB; the folder name behind it must not reach the
        // lookup.
        QTest::newRow("key with folder") << QVariant(QStringLiteral("K1\tKontakte")) << "@Adr:Kunde.Ort" << "Ort von K1";
        QTest::newRow("key alone") << QVariant(QStringLiteral("K2")) << "@Adr:Kunde.Firma" << "Firma von K2";
        QTest::newRow("no key") << QVariant() << "@Adr:Kunde.Ort" << "";
        QTest::newRow("unknown address") << QVariant(QStringLiteral("K9")) << "@Adr:Kunde.Ort" << "";
        // Without the "@" the cell is ordinary text and is kept as it is, even though a usable key
        // stands beside it.
        QTest::newRow("plain text") << QVariant(QStringLiteral("K1")) << "Adr:Kunde.Ort" << "Adr:Kunde.Ort";
    }
    void adrCells()
    {
        QFETCH(QVariant, data);
        QFETCH(QString, cell);
        TMemTable table;
        // The names are tied together: "@Adr:Kunde.Ort" in column 2 points to the source Kunde,
        // whose key is read from Kunde_Data in column 1, and asks for the attribute Ort.
        for (const char* name : {"Kunde", "Kunde_Data", "Kunde_Ort"}) {
            TMemField f;
            f.FieldName = QString::fromLatin1(name);
            f.ReadOnly = true;
            table.AddField(f);
        }
        table.Open();
        table.Append();
        table.SetValueDirect(0, 0, QStringLiteral("Kunde"));
        table.SetValueDirect(0, 1, data);
        table.SetValueDirect(0, 2, cell);
        table.Post();
        // Depends on the cell text alone: the rows without a key or with an unknown address count
        // as well.
        QCOMPARE(HasAdrCells(table), cell.startsWith(QLatin1String("@Adr:")));
        // Answers with attribute and key, "Ort von K1" for example, so the shown text proves that
        // both arrived correctly. K9 is the unknown address and gives an empty text.
        const auto lookup = [](const QString& key, const QString& attribute) {
            return key == QLatin1String("K9") ? QString() : attribute + QStringLiteral(" von ") + key;
        };
        // The result is a table of its own with the same column positions; the source stays
        // available for the comparison below.
        const std::unique_ptr<TMemTable> out = ResolveAdrCells(table, lookup);
        QCOMPARE(out->RecordCount(), 1);
        QFETCH(QString, shown);
        QCOMPARE(out->Value(0, 2).toString(), shown);
        // The key column must come through unchanged, TAB and folder included.
        QCOMPARE(out->Value(0, 1), table.Value(0, 1));
    }
};

// pvxPages creates a QFont, and Qt wants a QGuiApplication to exist before that.
VARODAN_TEST_MAIN(TestPreviewExport)
#include "tst_PreviewExport.moc"
