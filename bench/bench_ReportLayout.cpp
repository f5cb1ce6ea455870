// A dataset report of 100,000 rows by 10 columns (five texts, five numbers) laid out to its
// pages, display lists only, nothing painted, against a plain QPainter loop drawing the same
// cell texts at the same places page by page into one A4 image at the layout resolution. The
// layout measures every text to break lines and pages; it may take at most twice the drawing.
// At 600 dpi the report's 8-point text is too large for the raster engine's glyph cache and is
// drawn as outlines, some 0.4 ms a text: drawing all 2,300 pages would take minutes a run. The
// drawing side therefore draws 16 pages spread evenly over the report, each the same work of 43
// rows, and counts its time for all pages (BenchSide::measure).
// Exits non-zero above the limit or when a page lost rows.

#include "BenchRatio.h"
#include "DataReport.h"
#include "MemTable.h"
#include "ReportEngine.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr double kLimit = 2;
constexpr int kRows = 100000;
constexpr int kDrawnPages = 16;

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

    // The baseline draws where the layout puts things: the rows of each page and the cells.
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
    QImage page(qRound(laid.PageWidthMm / 25.4 * ReportLayoutDpi), qRound(laid.PageHeightMm / 25.4 * ReportLayoutDpi),
                QImage::Format_RGB32);
    page.setDotsPerMeterX(device.dotsPerMeterX());
    page.setDotsPerMeterY(device.dotsPerMeterY());
    page.fill(Qt::white);
    const double px = ReportLayoutDpi / 25.4;
    std::vector<int> firstRow;  // per page
    for (size_t p = 0, row = 0; p < rowsOfPage.size(); row += size_t(rowsOfPage[p]), ++p)
        firstRow.push_back(int(row));
    const size_t pageCount = rowsOfPage.size();
    const size_t step = std::max<size_t>(1, pageCount / kDrawnPages);
    const auto draw = [&]() -> double {
        QElapsedTimer timer;
        timer.start();
        QPainter painter(&page);
        painter.setFont(font);
        size_t drawn = 0;
        for (size_t p = 0; p < pageCount; p += step, ++drawn) {
            page.fill(Qt::white);
            for (int i = 0; i < rowsOfPage[p]; ++i) {
                const double top = firstTop[p] + i * rowHeight;
                for (const BenchCell& cell : cells) {
                    const QRectF r = cell.box.translated(left, top);
                    painter.drawText(QRectF(r.left() * px, r.top() * px, r.width() * px, r.height() * px),
                                     cell.alignment, table.DisplayText(firstRow[p] + i, cell.field));
                }
            }
        }
        painter.end();
        return double(timer.nsecsElapsed()) / 1e6 * double(pageCount) / double(drawn);
    };
    const auto layout = [&table] {
        TReport report;
        BuildDataSetReport(report, table, QStringLiteral("Liste"));
        report.Prepare();
    };

    BenchRatio spec{QStringLiteral("Report layout of 100,000 rows"), kLimit,
                    {QStringLiteral("layout"), layout},
                    {QStringLiteral("QPainter, all pages"), {}, {}, {}, {}, draw}};
    // Runs of seconds: a round is one run.
    spec.roundMs = 0;
    const BenchVerdict v = MeasureRatio(spec);
    std::printf("report layout: %d pages\n", laid.PageCount());
    if (!v.pass) {
        std::printf("FAIL: laying the report out costs more than twice drawing its texts\n");
        return 1;
    }
    return 0;
}
