#include "ReportExport.h"
#include "ReportLayout.h"
#include "ReportTabelle.h"
#include "Sprache.h"
#include "TestMain.h"
#include "TestSupport.h"

#include <QCoreApplication>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

namespace {

// The cells of every page as "first-last row:first-last column", pages split by " | "; read from
// the default cell texts "row; column".
QString tabellePageOrder(const TReportPages& pages)
{
    static const QRegularExpression cell(QStringLiteral("^(\\d+); (\\d+)$"));
    QStringList out;
    for (int p = 0; p < pages.PageCount(); ++p) {
        int r1 = INT_MAX, r2 = 0, c1 = INT_MAX, c2 = 0;
        for (const QString& text : pages.PageTexts(p)) {
            const auto m = cell.match(text);
            if (!m.hasMatch())
                continue;
            const int r = m.captured(1).toInt(), c = m.captured(2).toInt();
            r1 = std::min(r1, r), r2 = std::max(r2, r), c1 = std::min(c1, c), c2 = std::max(c2, c);
        }
        out << QStringLiteral("%1-%2:%3-%4").arg(r1).arg(r2).arg(c1).arg(c2);
    }
    return out.join(QStringLiteral(" | "));
}

// Vertical lines of a page at x (mm from the paper's edge).
int tabelleLinesAt(const TReportPages& pages, int page, double x)
{
    int n = 0;
    for (const TDisplayItem& item : pages.Pages.at(size_t(page)).Items)
        if (item.kind == TDisplayItem::Line && qAbs(item.line.x1() - x) < 1e-6 && qAbs(item.line.x2() - x) < 1e-6)
            ++n;
    return n;
}

// The left edge of the first text item reading text on a page; -1 when none.
double tabelleTextLeft(const TReportPages& pages, int page, const QString& text)
{
    for (const TDisplayItem& item : pages.Pages.at(size_t(page)).Items)
        if (item.kind == TDisplayItem::Text && pages.Expanded(item.text, page) == text)
            return item.rect.left();
    return -1;
}

bool tabelleHasTool(const QString& tool) { return !QStandardPaths::findExecutable(tool).isEmpty(); }

}  // namespace

// The table over pages: its page arithmetic, the order of rows and column strips, the cells
// of a strip, and the laid-out pages as files.
class TestReportTabelle final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { SetSprachStrings(std::make_unique<TSprachStringsTxt>(QStringLiteral("ger"))); }
    void cleanupTestCase() { SetSprachStrings(nullptr); }

    // Landscape, 20 mm row titles and 50 mm columns give 5 columns a page; 5.9 mm rows give 25
    // rows a page (210 mm counted in either orientation).
    void pageOrder_data()
    {
        QTest::addColumn<int>("cols");
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("orientation");
        QTest::addColumn<double>("colWidth");
        QTest::addColumn<double>("rowHeight");
        QTest::addColumn<int>("colsPerPage");
        QTest::addColumn<int>("rowsPerPage");
        QTest::addColumn<QString>("order");
        QTest::newRow("14 by 5, 30 by 25") << 14 << 30 << 1 << 50.0 << 5.9 << 5 << 25
                                           << "1-25:1-5 | 1-25:6-10 | 1-25:11-14 | 26-30:1-5 | 26-30:6-10 | 26-30:11-14";
        QTest::newRow("50 rows by 25") << 5 << 50 << 1 << 50.0 << 5.9 << 5 << 25 << "1-25:1-5 | 26-50:1-5";
        QTest::newRow("one page") << 3 << 4 << 1 << 50.0 << 5.9 << 5 << 25 << "1-4:1-3";
        QTest::newRow("portrait counts 210 mm") << 3 << 30 << 0 << 50.0 << 5.9 << 3 << 25 << "1-25:1-3 | 26-30:1-3";
        QTest::newRow("column wider than the page") << 2 << 2 << 1 << 400.0 << 5.9 << 1 << 25 << "1-2:1-1 | 1-2:2-2";
        QTest::newRow("row taller than the page") << 1 << 2 << 1 << 50.0 << 200.0 << 5 << 1 << "1-1:1-1 | 2-2:1-1";
    }
    void pageOrder()
    {
        QFETCH(int, cols);
        QFETCH(int, rows);
        QFETCH(int, orientation);
        QFETCH(double, colWidth);
        QFETCH(double, rowHeight);
        QFETCH(int, colsPerPage);
        QFETCH(int, rowsPerPage);
        QFETCH(QString, order);
        TReportTabelleCustom t;
        t.SetOrientation(orientation);
        t.LeftColWidth = 20;
        t.ColWidth = colWidth;
        t.DetailBandHeight = rowHeight;
        t.Init(cols, rows);
        QCOMPARE(t.ColsPerPage(), colsPerPage);
        QCOMPARE(t.RowsPerPage(), rowsPerPage);
        const TReportPages& pages = t.Prepare();
        QCOMPARE(tabellePageOrder(pages), order);
        QCOMPARE(t.PagesCount(), pages.PageCount());
        // The footer counts the same pages.
        const QString last = QStringLiteral("Seite %1 von %1").arg(pages.PageCount());
        QVERIFY2(pages.PageTexts(pages.PageCount() - 1).contains(last), qPrintable(last));
    }

    // Every page repeats the row titles and its strip's column titles; in the last strip the
    // slots past the last column print nothing and lose their frame.
    void lastStrip()
    {
        TReportTabelleCustom t;
        t.LeftColWidth = 20;
        t.ColWidth = 50;
        t.DetailBandHeight = 5.9;
        t.SetSp1Title(QStringLiteral("Projekt"));
        t.Init(14, 3);
        const TReportPages& pages = t.Prepare();
        QCOMPARE(pages.PageCount(), 3);
        for (int p = 0; p < 3; ++p) {
            const QStringList texts = pages.PageTexts(p);
            for (const char* repeated : {"Projekt", "1", "3", "Stundenübersicht"})
                QVERIFY2(texts.contains(QString::fromUtf8(repeated)), repeated);
            QVERIFY(texts.contains(QStringLiteral("Title %1").arg(5 * p + 1)));
        }
        QVERIFY(!pages.PageTexts(2).contains(QStringLiteral("Title 15")));
        const double slot5Right = 15 + 20 + 5 * 50;
        QVERIFY(tabelleLinesAt(pages, 0, slot5Right) > 0);
        QCOMPARE(tabelleLinesAt(pages, 2, slot5Right), 0);
        QVERIFY(tabelleLinesAt(pages, 2, slot5Right - 50) > 0);  // column 14
    }

    // Without a description width the first data column starts right of the row titles.
    void descriptionColumn_data()
    {
        QTest::addColumn<double>("nameWidth");
        QTest::addColumn<double>("firstColumnLeft");
        QTest::newRow("without") << 0.0 << 35.0;
        QTest::newRow("with") << 30.0 << 65.0;
    }
    void descriptionColumn()
    {
        QFETCH(double, nameWidth);
        QFETCH(double, firstColumnLeft);
        TReportTabelleCustom t;
        t.ColNameWidth = nameWidth;
        t.Init(2, 2);
        const TReportPages& pages = t.Prepare();
        QCOMPARE(tabelleTextLeft(pages, 0, QStringLiteral("Title 1")), firstColumnLeft);
        QCOMPARE(tabelleTextLeft(pages, 0, QStringLiteral("Title 0")) >= 0, nameWidth > 0);
        QCOMPARE(pages.PageTexts(0).contains(QStringLiteral("1; 0")), nameWidth > 0);
    }

    // Margins from a layout; a second Init rebuilds the strips; a table without rows prints one
    // page with its titles.
    void marginsAndInit()
    {
        TReportTabelleCustom t;
        TReportLayout layout;
        layout.RandL = 30;
        layout.RandO = 20;
        t.SetRaender(layout);
        QCOMPARE(t.Report().LeftMargin, 300);
        QCOMPARE(t.Report().TopMargin, 200);
        t.Init(10, 5);
        QCOMPARE(t.ColsPerPage(), (297 - 30 - 10 - 20) / 30);
        t.ColWidth = 100;
        t.Init(10, 5);
        QCOMPARE(t.ColsPerPage(), 2);
        QCOMPARE(t.PagesCount(), 5);
        QCOMPARE(t.Prepare().PageCount(), 5);
        t.Init(3, 0);
        QCOMPARE(t.Prepare().PageCount(), 1);
        QCOMPARE(t.PagesCount(), 1);
    }

    // The laid-out pages as PDF (A4 in the report's orientation), HTML and text, and a picture
    // of the first page beside the test program.
    void exportFiles()
    {
        TReportTabelleCustom t;
        t.SetTitle(QStringLiteral("Tabelle <1>"));
        t.ColWidth = 50;
        t.DetailBandHeight = 5.9;
        t.Init(7, 30);
        QTemporaryDir dir;
        QString error;
        for (const char* name : {"t.pdf", "t.html", "t.txt"})
            QVERIFY2(t.ExportFile(dir.filePath(QString::fromLatin1(name)), &error), qPrintable(error));
        QVERIFY(!t.ExportFile(dir.filePath(QStringLiteral("t.doc")), &error));
        QVERIFY(!error.isEmpty());
        QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("t.doc"))));

        QFile html(dir.filePath(QStringLiteral("t.html")));
        QVERIFY(html.open(QIODevice::ReadOnly));
        const QString htmlText = QString::fromUtf8(html.readAll());
        QVERIFY(htmlText.contains(QStringLiteral("Tabelle &lt;1&gt;")));
        QCOMPARE(htmlText.count(QStringLiteral("class=\"page\"")), 4);
        QFile txt(dir.filePath(QStringLiteral("t.txt")));
        QVERIFY(txt.open(QIODevice::ReadOnly));
        const QString plain = QString::fromUtf8(txt.readAll());
        QCOMPARE(plain.count(QLatin1Char('\f')), 4);
        QVERIFY(plain.contains(QStringLiteral("Seite 4 von 4")));
        QVERIFY(QRegularExpression(QStringLiteral("\\n *1 +1; 1 +1; 2")).match(plain).hasMatch());

        const TReportPages& pages = t.Report().Pages();
        QImage image(1123, 794, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        pages.Paint(painter, 0);
        painter.end();
        image.save(TestPicturePath(QStringLiteral("table_report_page1.png")));

        if (!tabelleHasTool(QStringLiteral("pdfinfo")))
            QSKIP("pdfinfo (poppler-utils) is not installed");
        QProcess info;
        info.start(QStringLiteral("pdfinfo"), {dir.filePath(QStringLiteral("t.pdf"))});
        QVERIFY(info.waitForFinished(30000));
        const QString out = QString::fromUtf8(info.readAllStandardOutput());
        QVERIFY2(out.contains(QRegularExpression(QStringLiteral("Pages:\\s+4\\n"))), qPrintable(out));
        QVERIFY2(out.contains(QRegularExpression(QStringLiteral("Page size:\\s+842 x 595 pts \\(A4\\)"))), qPrintable(out));
    }
};

VARODAN_TEST_MAIN(TestReportTabelle)
#include "tst_ReportTabelle.moc"
