/*
 * Drives the XLSX export filter by its calls and checks the cells its writer holds in memory, the
 * state after a failed or stopped export and the saved workbook. Cells go into the current row by
 * column number, counted from 1, and are looked up again by a reference such as "B1". The last
 * test goes a longer way: it fills a memory table, exports it and lets python3 with openpyxl read
 * the file back. The tests share no filter, but the options dialog is installed through a free
 * function and outlives a test unless it is taken out again.
 */
#include "DataSetXlsx.h"
#include "DateFunctions.h"
#include "MemTable.h"
#include "MyXLSFilter.h"
#include "TestMain.h"
#include "TestSupport.h"

#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

namespace {


// Looks in the last sheet, so after AddSheet the same reference means a cell of the new sheet.
// Gives nullptr when nothing was written there. The pointer leads into the sheet's Cells, so fetch
// it again after adding cells.
const TExcelCell* FilterCell(TMyXLSFilter& f, const QString& ref)
{
    const TExcelSheet& sheet = f.Writer().Sheets()[f.Writer().Sheets().size() - 1];
    const int i = sheet.IndexOf(ref);
    return i < 0 ? nullptr : &sheet.Cells[size_t(i)];
}

}  // namespace

// The workbook export filter: cell kinds and alignments, row frames and fills, options, the
// row limit and the data window's record set as a workbook.
class TestMyXLSFilter final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // ecaDefault stands where the spreadsheet itself already puts the value on the wanted side:
    // text on the left, numbers on the right. Dates get an explicit ecaRight all the same, unlike
    // numbers.
    void alignment_data()
    {
        QTest::addColumn<int>("filterAlignment");
        QTest::addColumn<int>("text");
        QTest::addColumn<int>("number");
        QTest::addColumn<int>("dateTime");
        QTest::addColumn<int>("empty");
        QTest::newRow("left") << int(faLeft) << int(ecaDefault) << int(ecaLeft) << int(ecaLeft) << int(ecaLeft);
        QTest::newRow("right") << int(faRight) << int(ecaRight) << int(ecaDefault) << int(ecaRight) << int(ecaRight);
        QTest::newRow("center") << int(faCenter) << int(ecaCenter) << int(ecaCenter) << int(ecaCenter) << int(ecaCenter);
    }
    void alignment()
    {
        QFETCH(int, filterAlignment);
        TMyXLSFilter f(QStringLiteral("x.xlsx"));
        f.SetAlignment(TFilterAlignment(filterAlignment));
        f.AddStringCell(1, QStringLiteral("t"));
        f.AddFloatCell(2, 1.5);
        f.AddDateTimeCell(3, 45000);
        f.AddEmptyCell(4);
        QTEST(int(FilterCell(f, "A1")->Alignment), "text");
        QTEST(int(FilterCell(f, "B1")->Alignment), "number");
        QTEST(int(FilterCell(f, "C1")->Alignment), "dateTime");
        QTEST(int(FilterCell(f, "D1")->Alignment), "empty");
        QCOMPARE(FilterCell(f, "D1")->Typ, ectEmpty);
    }

    // A border code is four decimal digits. Without middle lines the thousands digit goes to the
    // first column and the hundreds digit to the last, while tens and units go to each column of
    // the range: 1111 over A to C gives 1011, 0011 and 0111. With middle lines each column takes
    // the full code. -1 means that no cell was written.
    void rowBorder_data()
    {
        QTest::addColumn<int>("col1");
        QTest::addColumn<int>("col2");
        QTest::addColumn<bool>("middleLines");
        QTest::addColumn<int>("border");
        QTest::addColumn<QList<int>>("codes");  // of columns A, B, C
        QTest::newRow("outer frame") << 1 << 3 << false << 1111 << QList<int>{1011, 11, 111};
        QTest::newRow("middle lines") << 1 << 3 << true << 1111 << QList<int>{1111, 1111, 1111};
        QTest::newRow("one column") << 2 << 2 << false << 1110 << QList<int>{-1, 1110, -1};
        // Column B expects 0 and not -1: it gets a cell although none of the digits falls to it.
        QTest::newRow("left and right only") << 1 << 3 << false << 2300 << QList<int>{2000, 0, 300};
    }
    void rowBorder()
    {
        QFETCH(int, col1);
        QFETCH(int, col2);
        QFETCH(bool, middleLines);
        QFETCH(int, border);
        QFETCH(QList<int>, codes);
        TMyXLSFilter f(QStringLiteral("x.xlsx"));
        f.SetRowBorder(col1, col2, middleLines, border);
        for (int i = 0; i < 3; ++i) {
            const TExcelCell* c = FilterCell(f, ExcelColumnLetters(i + 1) + "1");
            // A missing cell must differ from one without a frame, whose code is 0.
            QCOMPARE(c ? c->Border : -1, codes[i]);
        }
    }

    // One filter runs through all blocks, so row, font and format set in one block are still there
    // in the next. Keep the order when adding checks.
    void cells()
    {
        TMyXLSFilter f(QStringLiteral("x.xlsx"));
        // column 0 and empty texts write nothing
        f.AddStringCell(0, QStringLiteral("x"));
        // An empty text in a valid column leaves no cell, whereas AddEmptyCell with a valid column
        // stores one of type ectEmpty, as alignment() shows.
        f.AddStringCell(1, QString());
        f.AddFloatCell(0, 1);
        f.AddDateTimeCell(0, 1);
        f.AddEmptyCell(0);
        QVERIFY(f.Writer().Sheets()[0].Cells.empty());

        // fill and frame set before the value stay with it
        f.SetRowFormat(1, 2, 0x00FF00);
        QCOMPARE(FilterCell(f, "A1")->Typ, ectEmpty);
        QCOMPARE(FilterCell(f, "B1")->BgColor, TExcelColor(0x00FF00));
        f.SetRowBorder(1, 2, false, 1111);
        f.SetCellAttributes(1, true);
        // Font and format are set on the filter, not on a cell, so they have to come before the
        // value that shall carry them.
        f.SetFont(12, efsBold, 0xFF);
        f.SetFormat(QStringLiteral("0.00"));
        f.AddFloatCell(1, 2.5);
        const TExcelCell* a1 = FilterCell(f, "A1");
        QCOMPARE(a1->Typ, ectNumber);
        QCOMPARE(a1->BgColor, TExcelColor(0x00FF00));
        // A is the first of two columns, so 1111 loses its hundreds digit here, which belongs to
        // B.
        QCOMPARE(a1->Border, 1011);
        QVERIFY(a1->WordWrap);
        QCOMPARE(a1->FontSize, 12);
        QCOMPARE(a1->FontStyle, int(efsBold));
        QCOMPARE(a1->Format, QStringLiteral("0.00"));

        // a date without a format takes the short date
        f.SetFormat(QString());
        f.NewRow();
        f.AddDateTimeCell(1, 45000);
        QCOMPARE(FilterCell(f, "A2")->Format, GetShortDateFmt());

        // the format list by element name
        f.AddFormat(QStringLiteral("Betrag"), QStringLiteral("#,##0.00"));
        // This name is not in the list, so no format comes from it; the name added above then
        // brings its own into the writer.
        f.CheckFormat(QStringLiteral("Menge"));
        QCOMPARE(f.Format(), QString());
        f.CheckFormat(QStringLiteral("Betrag"));
        QCOMPARE(f.Writer().Format, QStringLiteral("#,##0.00"));

        // a new sheet starts at row 1 without font style
        f.AddSheet(QStringLiteral("Zwei"));
        // The counter stood at 2 after the NewRow above.
        QCOMPARE(f.AktRow(), 1);
        QCOMPARE(f.AktSheetName(), QStringLiteral("Zwei"));
        f.AddStringCell(1, QStringLiteral("neu"));
        // The bold set for the first sheet must not reach this one. A1 is now the cell of "Zwei",
        // as FilterCell reads the last sheet.
        QCOMPARE(FilterCell(f, "A1")->FontStyle, 0);
        // A1 and A2 with values and B1, which has just fill and frame.
        QCOMPARE(f.Writer().Sheets()[0].CellCount(), qint64(3));
    }

    // With the dialog off the export goes on without asking and keeps its options. With the dialog
    // wanted but none installed the result is false, the same as for a cancel, and the accept
    // column has no effect.
    void showDialog_data()
    {
        QTest::addColumn<bool>("doShow");
        QTest::addColumn<bool>("installed");
        QTest::addColumn<bool>("accept");
        QTest::addColumn<bool>("result");
        QTest::addColumn<bool>("title");
        QTest::newRow("dialog off") << false << true << true << true << false;
        QTest::newRow("accepted") << true << true << true << true << true;
        QTest::newRow("cancelled") << true << true << false << false << false;
        QTest::newRow("no dialog installed") << true << false << true << false << false;
    }
    void showDialog()
    {
        QFETCH(bool, doShow);
        QFETCH(bool, installed);
        QFETCH(bool, accept);
        int calls = 0;
        if (installed)
            SetExportOptionsDialog([&](TExportReportOptions& o) {
                ++calls;
                // Sets the options even when the user cancels. The cancelled row expects no title,
                // so ShowDialog must not take over what a refused dialog has written.
                o = {eroTitle, eroGroups};
                return accept;
            });
        TMyXLSFilter f(QStringLiteral("x.xlsx"));
        f.DoShowDialog = doShow;
        QTEST(f.ShowDialog(), "result");
        QTEST(f.HasTitleOrSubtitle(), "title");
        // A dialog that is switched off must not be called at all, and a wanted one must not be
        // called twice.
        QCOMPARE(calls, doShow && installed ? 1 : 0);
        // The installed lambda refers to locals of this function, so it has to go before they do.
        // The row without a dialog also relies on nothing being left from the row before.
        SetExportOptionsDialog(nullptr);
    }

    // The row counter goes past 65,535; past the last row of a sheet the export stops.
    void rowLimit()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("voll.xlsx"));
        TMyXLSFilter f(file);
        // The filter starts in row 1, so 69,999 calls lead to row 70,000.
        for (int r = 1; r < 70000; ++r)
            f.NewRow();
        f.AddFloatCell(1, 7);
        QVERIFY(FilterCell(f, "A70000"));
        while (f.AktRow() < TMyQrFilter::MaxRows)
            f.NewRow();
        // Standing in the last row is still allowed; the next NewRow is what stops the export.
        QVERIFY(f.Failure().text.isEmpty());
        f.NewRow();  // row 1,048,577
        const QString full = f.Failure().text;
        QVERIFY2(full.startsWith(QStringLiteral("Das Arbeitsblatt ist voll")), qPrintable(full));
        // The full sheet is a real error, while the missing template in finishErrors is reported
        // with info set.
        QVERIFY(!f.Failure().info);
        QVERIFY(f.Stopped());
        // The refused NewRow leaves the counter on the last row.
        QCOMPARE(f.AktRow(), TMyQrFilter::MaxRows);
        // Callers may go on writing after the stop. These calls must neither change the message
        // nor lead to a file.
        f.AddStringCell(1, QStringLiteral("zu viel"));
        f.NewRow();
        f.Finish();
        QVERIFY(!f.ExportOK());
        QCOMPARE(f.Failure().text, full);  // the stop is what the caller tells, not a save error
        QVERIFY(!QFile::exists(file));
    }

    // A failed Finish can be repeated on the same filter: once the cause is gone, the second call
    // saves the file and clears the old failure.
    void finishErrors()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("a.xlsx"));
        TMyXLSFilter f(file);
        f.AddStringCell(1, QStringLiteral("x"));
        // Nothing creates this file in the new directory. The message names ExcelTemplate.xlsx
        // whatever the path says.
        f.Writer().TemplatePath = dir.filePath(QStringLiteral("fehlt.xlsx"));
        f.Finish();
        QVERIFY(!f.ExportOK());
        QCOMPARE(f.Failure().text, QStringLiteral("ExcelTemplate.xlsx nicht gefunden"));
        QVERIFY(f.Failure().info);
        // With an empty path the export does without a template.
        f.Writer().TemplatePath.clear();
        f.Finish();
        QVERIFY(f.ExportOK());
        QVERIFY(f.Failure().text.isEmpty());
        QVERIFY(QFile::exists(file));
    }

    // A data window's record set: title row, display formats, real dates, read back.
    void dataSet()
    {
        // Searches /usr/bin and not the PATH. The result is empty if there is no python3, which is
        // looked at after the export itself has been checked.
        const QString python = QStandardPaths::findExecutable(QStringLiteral("python3"), {QStringLiteral("/usr/bin")});
        TMemTable t;
        auto add = [&](const char* name, const char* label, ColumnType type, const char* format) {
            TMemField f;
            f.FieldName = QLatin1StringView(name);
            f.DisplayLabel = QString::fromUtf8(label);
            f.DataType = type;
            f.DisplayFormat = QLatin1StringView(format);
            t.AddField(f);
        };
        add("NR", "Nr.", ColumnType::Integer, "");
        add("NAME", "Name", ColumnType::Varchar, "");
        add("SATZ", "Satz", ColumnType::Float, "#,##0.00");
        add("DATUM", "Datum", ColumnType::Timestamp, "");
        add("BEGINN", "Beginn", ColumnType::Timestamp, "");
        add("AKTIV", "Aktiv", ColumnType::Boolean, "");
        t.Open();
        // DATUM holds midnight or NULL, BEGINN one time of 12:30 and one midnight. The expected
        // text gives both BEGINN cells the format with time, so the format follows the column and
        // not the single value.
        const QVariantList rows[] = {
            {1, QStringLiteral("Müller & Co"), 12.5, QDateTime(D(2024, 2, 29), QTime(0, 0)), QDateTime(D(2024, 1, 1), QTime(12, 30)), true},
            {2, QVariant(), 1234.5, QVariant(), QDateTime(D(2024, 1, 2), QTime(0, 0)), false},
        };
        for (const QVariantList& row : rows) {
            t.Append();
            for (int i = 0; i < row.size(); ++i)
                t.SetValue(i, row[i]);
            t.Post();
        }
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("tab.xlsx"));
        // Square brackets are not allowed in Excel sheet names, hence the title "Tabelle 1" in the
        // expected text.
        QVERIFY(ExportMemTableXlsx(t, {0, 1, 2, 3, 4, 5}, file, QStringLiteral("Tabelle [1]")));
        if (python.isEmpty())
            QSKIP("python3 is not installed");
        // Prints the sheet title and then one line per row, with cells parted by "|". A cell shows
        // its Python value, its number format and "b" if bold, such as "12.5 #,##0.00" or "'Nr.'
        // General b".
        const char* script = "import sys, openpyxl\n"
                             "ws = openpyxl.load_workbook(sys.argv[1]).active\n"
                             "print(ws.title)\n"
                             "for row in ws.iter_rows():\n"
                             "    print('|'.join(repr(c.value) + ' ' + c.number_format + (' b' if c.font.b else '') for c in row))\n";
        QProcess py;
        py.start(python, {QStringLiteral("-c"), QLatin1StringView(script), file});
        QVERIFY(py.waitForFinished(60000));
        const QString err = QString::fromUtf8(py.readAllStandardError());
        // A failed import names the module on stderr, and the test is skipped then; other script
        // errors fail it below.
        if (py.exitCode() != 0 && err.contains(QStringLiteral("openpyxl")))
            QSKIP("python3-openpyxl is not installed");
        QVERIFY2(py.exitCode() == 0, qPrintable(err));
        const QString dateFormat = ExcelDateFormat(QString()).replace(u'.', u'/');
        // The workbook has slashes for the dots of the date and mm for the minutes, which are nn
        // in the program's own format.
        const QString dateTimeFormat = ExcelDateFormat(GetShortDateFmt() + u' ' + GetShortTimeFmt())
                                           .replace(u'.', u'/')
                                           .replace(QStringLiteral("nn"), QStringLiteral("mm"));
        // The title row is bold, NULL comes back as None with the General format, and booleans are
        // the texts Ja and Nein. The second record has one date, so its %1 is the format with
        // time.
        const QStringList expected = {
            "Tabelle 1",
            "'Nr.' General b|'Name' General b|'Satz' General b|'Datum' General b|'Beginn' General b|'Aktiv' General b",
            QStringLiteral("1 General|'Müller & Co' General|12.5 #,##0.00|datetime.datetime(2024, 2, 29, 0, 0) %1|"
                           "datetime.datetime(2024, 1, 1, 12, 30) %2|'Ja' General").arg(dateFormat, dateTimeFormat),
            QStringLiteral("2 General|None General|1234.5 #,##0.00|None General|datetime.datetime(2024, 1, 2, 0, 0) %1|"
                           "'Nein' General").arg(dateTimeFormat),
        };
        QCOMPARE(QString::fromUtf8(py.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts), expected);
    }
};

// The Q_OBJECT class stands in a source file, so its moc output has to be included below.
VARODAN_TEST_GUILESS_MAIN(TestMyXLSFilter)
#include "tst_MyXLSFilter.moc"
