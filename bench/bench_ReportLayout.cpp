// A dataset report of 30,000 rows by 10 columns (five texts, five numbers) laid out to its
// pages, display lists only, nothing painted, against a plain loop that builds the same pages:
// each cell's text formatted, measured once with the layout's font at the layout resolution
// (the layout measures every text to break lines) and put with its box, colour and font into
// the page's list, its text kept once in the pages' table of texts (a hash from text to its
// number), page by page as the layout broke them. That is the layout's own work written
// plainly, so the ratio sits near 1; drawing the texts as the baseline (outlines at 600 dpi)
// cost a hundred times the layout and could not catch any regression, and a loop that kept
// each text in its item (no table) measured 1.8 to 2.4. The layout measures 1.3 to 1.6 times
// the plain loop: its own bookkeeping per cell (the field found by name, the label's font
// compared for its metrics and its number, a list of lines) is what the plain loop leaves out.
// Its band, 1.0 to 1.9, lies within twice that on either side, so either side grown twice as
// slow falls out of it (a layout twice as slow measured 2.06 to 3.5 on a busy machine).
// Exits non-zero outside the band or when a page lost rows.

#include "BenchRatio.h"
#include "DataReport.h"
#include "MemTable.h"
#include "ReportEngine.h"

#include <QApplication>
#include <QColor>
#include <QElapsedTimer>
#include <QFontMetricsF>
#include <QHash>
#include <QImage>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr double kLimit = 1.9;
constexpr double kFloor = 1.0;
constexpr int kRows = 30000;  // 700 pages: runs of about a second

void fillBenchTable(TMemTable& table)
{
    for (int c = 0; c < 10; ++c) {
        TMemField f;
        f.FieldName = QStringLiteral("F%1").arg(c);
        f.DataType = c < 5 ? ColumnType::Varchar : ColumnType::Float;
        f.Size = 14;
        f.DisplayFormat = c < 5 ? QString() : QStringLiteral("#,##0.00");
        table.AddField(f);
    }
    table.Open();
    for (int r = 0; r < kRows; ++r) {
        table.Append();
        for (int c = 0; c < 5; ++c)
            table.SetValue(c, QStringLiteral("Text %1-%2").arg(r).arg(c));
        for (int c = 5; c < 10; ++c)
            table.SetValue(c, r * 1.25 + c);
        table.Post();
    }
}

// Where the laid-out report put a detail cell: field, box within the band (mm), alignment.
struct BenchCell {
    int field;
    QRectF box;
    int alignment;
};

}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    TMemTable table;
    fillBenchTable(table);

    // The baseline puts the texts where the layout puts them: the rows of each page and the cells.
    TReport probe;
    BuildDataSetReport(probe, table, QStringLiteral("Liste"));
    const TReportPages& laid = probe.Prepare();
    std::vector<double> firstTop;  // per page, mm of its first detail row
    std::vector<int> rowsOfPage;
    int rowsLaid = 0;
    for (const TPageDisplay& page : laid.Pages) {
        int rows = 0;
        for (const TPlacedBand& band : page.Bands)
            if (band.kind == int(TBandKind::Detail)) {
                if (rows++ == 0)
                    firstTop.push_back(band.top);
            }
        rowsOfPage.push_back(rows);
        rowsLaid += rows;
    }
    if (rowsLaid != kRows) {
        std::printf("FAIL: %d of %d rows laid out\n", rowsLaid, kRows);
        return 1;
    }
    std::vector<BenchCell> cells;
    double rowHeight = 0;
    QFont font;
    for (const auto& band : probe.Bands())
        if (band->Kind == TBandKind::Detail) {
            rowHeight = band->Height;
            for (const auto& control : band->Controls) {
                const auto* text = static_cast<const TReportDBText*>(control.get());
                cells.push_back({table.FieldIndex(text->DataField), text->Geometry, int(text->Alignment)});
                font = text->Font;
            }
        }
    const double left = probe.LeftMargin / 10.0;

    const QImage device = ReportMeasureDevice();
    const std::vector<int> firstRow = [&] {
        std::vector<int> first;  // per page
        for (size_t p = 0, row = 0; p < rowsOfPage.size(); row += size_t(rowsOfPage[p]), ++p)
            first.push_back(int(row));
        return first;
    }();
    struct PlainItem {
        QRectF box;
        int text;  // in plainTexts
        int font;
        int alignment;
        QColor color;
    };
    std::vector<std::vector<PlainItem>> plainPages;
    QStringList plainTexts;
    QHash<QString, int> plainTextIndex;
    double measured = 0;  // summed and checked, so the measurements are not left out
    const auto plain = [&] {
        const QFontMetricsF fm(font, &device);
        plainPages.clear();
        plainPages.resize(rowsOfPage.size());
        plainTexts.clear();
        plainTextIndex.clear();
        for (size_t p = 0; p < rowsOfPage.size(); ++p) {
            std::vector<PlainItem>& items = plainPages[p];
            items.reserve(size_t(rowsOfPage[p]) * cells.size());
            for (int i = 0; i < rowsOfPage[p]; ++i) {
                const double top = firstTop[p] + i * rowHeight;
                for (const BenchCell& cell : cells) {
                    const QString text = table.DisplayText(firstRow[p] + i, cell.field);
                    measured += fm.horizontalAdvance(text);
                    auto known = plainTextIndex.constFind(text);
                    if (known == plainTextIndex.cend()) {
                        plainTexts.append(text);
                        known = plainTextIndex.insert(text, int(plainTexts.size()) - 1);
                    }
                    items.push_back({cell.box.translated(left, top), *known, 0, cell.alignment, Qt::black});
                }
            }
        }
    };
    const auto layout = [&table] {
        TReport report;
        BuildDataSetReport(report, table, QStringLiteral("Liste"));
        report.Prepare();
    };

    BenchRatio spec{QStringLiteral("Report layout of %1 rows").arg(kRows), kLimit,
                    {QStringLiteral("layout"), layout},
                    {QStringLiteral("plain loop"), plain}};
    // Runs of seconds: a round is one run.
    spec.roundMs = 0;
    spec.floor = kFloor;
    // the median of rounds in which both sides met the same load
    spec.median = true;
    spec.minRounds = 7;
    spec.maxRounds = 9;
    const BenchVerdict v = MeasureRatio(spec);
    std::printf("report layout: %d pages\n", laid.PageCount());
    if (!(measured > 0)) {
        std::printf("FAIL: the plain loop measured no text\n");
        return 1;
    }
    if (!v.pass) {
        std::printf("FAIL: laying the report out costs %.2f times the plain loop\n", v.ratio);
        return 1;
    }
    return 0;
}
