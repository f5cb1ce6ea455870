// The report preview over time entries (two group levels with sums, one column whose value a
// function computes per record; 100,000 rows make 1,875 pages), timed from the click that
// opens it, as the user waits. Each ratio sets the preview against the same work done the
// plainest way, so that a side made twice as slow fails it:
// - click to first page shown, 2,000 pages against 50 (limit 1.6): the preview lays the first
//   page out and shows it while the rest is laid out in slices, so the report's size must not
//   show; laying the whole report out first would take about a hundred times as long. Measured
//   0.45 to 1.26 on this busy machine.
// - the same click with 2,000 pages against the plainest way to that first page: the engine
//   lays one page out and its display list is painted into an image of the view (band 1.3 to 4;
//   measured 2.6 to 2.9, the window's controls on top of the page): a preview that got slower
//   at every size, which the growth check cannot see, fails here.
// - flipping to the next page until the window has repainted, against painting that page's
//   display list into an image of the view's size (band 0.7 to 1.8; measured 1.06 to 1.35). The fair
//   baseline is the page's own drawing, so the flip is timed with the page view and its bars;
//   the thumbnail list scrolls and repaints its rows with every page, which is no part of the
//   page: that flip is printed beside it (1.6 to 3.4).
// - the whole layout of 2,000 pages in the open window (slices, page count, thumbnail list)
//   until its last page, against the engine's plain loop building the same pages (limit 1.5;
//   measured 1.01 to 1.37): the window adds its own 20 to 40 ms. The page count and the list
//   follow the layout every 80 ms, not every slice: their repaints cost it a tenth more.

#include "BenchRatio.h"
#include "BenchWidgets.h"
#include "MemTable.h"
#include "MyStdPreview.h"
#include "ReportEngine.h"
#include "ReportPages.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <QSize>

#include <cstdio>
#include <limits>
#include <memory>
#include <vector>

namespace {

// The click to the first page against laying that page out and painting it: the window's own
// cost (its controls, the slices' start) on top of the page.
// Measured about 2.6: either side grown twice as slow falls out of the band.
constexpr double kFirstPageLimit = 4.0;
constexpr double kFirstPageFloor = 1.3;
// Flipping measured 1.06 to 1.35 against painting: either side grown twice as slow falls out.
constexpr double kFlipLimit = 1.8;
constexpr double kFlipFloor = 0.7;

// 100,000 rows make 1,875 pages
int rowsForPages(int pages) { return pages * 160 / 3; }

void fillBenchZeiten(TMemTable& t, int rows)
{
    const auto field = [&t](const char* name, ColumnType type) {
        TMemField f;
        f.FieldName = QString::fromLatin1(name);
        f.DataType = type;
        f.Size = 20;
        if (type == ColumnType::Float)
            f.DisplayFormat = QStringLiteral("#,##0.00");
        t.AddField(f);
    };
    field("KST_NR", ColumnType::Varchar);
    field("PROJ_NR", ColumnType::Varchar);
    field("DATUM", ColumnType::Varchar);
    field("TEXT", ColumnType::Varchar);
    field("STUNDEN", ColumnType::Float);
    t.Open();
    for (int r = 0; r < rows; ++r) {
        t.Append();
        t.SetValue(0, QStringLiteral("M%1").arg(r / 5000, 3, 10, QLatin1Char('0')));
        t.SetValue(1, QStringLiteral("P%1").arg(r / 250, 5, 10, QLatin1Char('0')));
        t.SetValue(2, QStringLiteral("2026-%1-%2").arg(1 + r % 12, 2, 10, QLatin1Char('0')).arg(1 + r % 28, 2, 10, QLatin1Char('0')));
        t.SetValue(3, QStringLiteral("Tätigkeit %1").arg(r));
        t.SetValue(4, 1 + (r % 17) * 0.25);
        t.Post();
    }
}

void buildBenchReport(TReport& report, TMemTable& t, std::vector<double>& sums)
{
    report.Title = QStringLiteral("Zeiten");
    report.DataSet = &t;
    sums.assign(3, 0);
    report.BeforePrint = [&sums] { sums.assign(3, 0); };
    report.AddBand(TBandKind::ColumnHeader, QStringLiteral("Titel"), 6)
        ->Add<TReportLabel>(QStringLiteral("T"), QRectF(0, 0, 60, 5))->Caption = QStringLiteral("Mitarbeiter / Projekt");
    for (int level = 1; level <= 2; ++level) {
        TReportBand* head = report.AddGroup(QStringLiteral("G%1").arg(level), [&t, level] { return t.Value(level - 1); },
                                            QStringLiteral("G%1F").arg(level));
        head->Height = 6;
        auto* title = head->Add<TReportDBText>(QStringLiteral("GT%1").arg(level), QRectF(level * 5, 0, 60, 5));
        title->DataField = QString::fromLatin1(level == 1 ? "KST_NR" : "PROJ_NR");
        head->BeforePrint = [&sums, level](TReportBand&, bool&) { sums[size_t(level)] = 0; };
        head->FooterBand->Height = 6;
        auto* sum = head->FooterBand->Add<TReportLabel>(QStringLiteral("S%1").arg(level), QRectF(130, 0, 30, 5));
        sum->Alignment = Qt::AlignRight;
        sum->OnPrint = [&sums, level](TReportLabel&, QString& text) { text = QString::number(sums[size_t(level)], 'f', 2); };
    }
    TReportBand* detail = report.AddBand(TBandKind::Detail, QStringLiteral("D"), 5);
    const char* fields[] = {"DATUM", "TEXT", "STUNDEN"};
    const double lefts[] = {10, 35, 130};
    for (int i = 0; i < 3; ++i) {
        auto* text = detail->Add<TReportDBText>(QString::fromLatin1(fields[i]), QRectF(lefts[i], 0, i == 1 ? 90 : 25, 5));
        text->DataField = QString::fromLatin1(fields[i]);
    }
    auto* function = detail->Add<TReportLabel>(QStringLiteral("Fn"), QRectF(160, 0, 20, 5));
    function->Alignment = Qt::AlignRight;
    function->OnPrint = [&t](TReportLabel&, QString& text) { text = QString::number(t.Value(4).toDouble() * 85, 'f', 2); };
    detail->BeforePrint = [&t, &sums](TReportBand&, bool&) {
        const double h = t.Value(4).toDouble();
        for (double& s : sums)
            s += h;
    };
    TReportBand* summary = report.AddBand(TBandKind::Summary, QStringLiteral("Ges"), 6);
    auto* total = summary->Add<TReportLabel>(QStringLiteral("S0"), QRectF(130, 0, 30, 5));
    total->OnPrint = [&sums](TReportLabel&, QString& text) { text = QString::number(sums[0], 'f', 2); };
}

// A report over its own rows.
struct BenchReport {
    TMemTable table;
    TReport report;
    std::vector<double> sums;
    explicit BenchReport(int pages)
    {
        fillBenchZeiten(table, rowsForPages(pages));
        buildBenchReport(report, table, sums);
    }
};

// The offscreen platform writes a warning to stderr for every window whose size limits its
// layout sets; a real display takes them silently, so the window's time leaves that write out.
QtMessageHandler g_previousHandler = nullptr;

void dropSizeHintWarning(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (type == QtWarningMsg && message == QLatin1String("This plugin does not support propagateSizeHints()"))
        return;
    if (g_previousHandler)
        g_previousHandler(type, context, message);
    else
        std::fprintf(stderr, "%s\n", qPrintable(message));
}

// What the events of a closed window or of thumbnails left behind still do, outside the time.
void drainEvents()
{
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QApplication::processEvents();
    }
}

// A page's display list painted at the view's zoom into an image of the view's size: what the
// view draws for it, done the plainest way.
void paintPageInto(const TReportPages& pages, int page, QSize viewSize, double zoom)
{
    QImage image(viewSize, QImage::Format_RGB32);
    image.fill(Qt::gray);
    const double dpi = QImage(1, 1, QImage::Format_RGB32).logicalDpiX() * zoom / 100;
    QImage sheet(qRound(pages.PageWidthMm / 25.4 * dpi), qRound(pages.PageHeightMm / 25.4 * dpi), QImage::Format_RGB32);
    sheet.setDotsPerMeterX(qRound(dpi / 0.0254));
    sheet.setDotsPerMeterY(qRound(dpi / 0.0254));
    sheet.fill(Qt::white);
    {
        QPainter painter(&sheet);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::TextAntialiasing);
        pages.Paint(painter, page);
    }
    QPainter(&image).drawImage(10, 10, sheet);
}

// The click: the window made over the report, shown, until its first page is painted.
double clickToFirstPage(TReport& report)
{
    QElapsedTimer timer;
    timer.start();
    auto window = std::make_unique<TMyStandardPreview>(report);
    window->resize(1200, 800);
    window->show();
    while (BenchChild<TPreviewView>(window, "QRPreview")->Painted == 0)
        QApplication::processEvents();
    const double ms = double(timer.nsecsElapsed()) / 1e6;
    window->close();
    window.reset();
    drainEvents();
    return ms;
}

}  // namespace

int main(int argc, char** argv)
{
    g_previousHandler = qInstallMessageHandler(dropSizeHintWarning);
    QApplication app(argc, argv);
    BenchReport small(50);
    BenchReport large(2000);
    bool pass = true;

    // 1. click to first page: the report's size must not show
    {
        BenchRatio spec{QStringLiteral("Preview: click to first page, 2,000 pages against 50"), 1.6,
                        {QStringLiteral("2,000 pages"), {}, {}, {}, {}, [&] { return clickToFirstPage(large.report); }},
                        {QStringLiteral("50 pages"), {}, {}, {}, {}, [&] { return clickToFirstPage(small.report); }}};
        const BenchVerdict v = MeasureRatio(spec);
        if (!v.pass) {
            std::printf("FAIL: the first page of 2,000 pages shows more than 1.6 times later than that of 50\n");
            pass = false;
        }
    }

    // 1b. the same click against the plainest way to that first page: the engine lays out one
    // page and its display list is painted into an image of the view (the view's size and zoom
    // read from a window shown once); a window slower at every size fails here
    {
        QSize viewSize;
        double zoom = 100;
        {
            TMyStandardPreview window(small.report);
            window.resize(1200, 800);
            window.show();
            while (window.LayingOut() || !window.ControlsShown())
                QApplication::processEvents();
            viewSize = BenchChild<TPreviewView>(&window, "QRPreview")->viewport()->size();
            zoom = BenchChild<TPreviewView>(&window, "QRPreview")->Zoom();
            window.close();
        }
        drainEvents();
        BenchRatio spec{QStringLiteral("Preview: click to first page against laying out and painting it"), kFirstPageLimit,
                        {QStringLiteral("2,000 pages, window"), {}, {}, {}, {}, [&] { return clickToFirstPage(large.report); }},
                        {QStringLiteral("one page laid out and painted"), [&] {
                             large.report.BeginLayout();
                             large.report.LayoutStep(1);
                             paintPageInto(large.report.Pages(), 0, viewSize, zoom);
                             large.report.StopLayout();
                         }}};
        spec.floor = kFirstPageFloor;
        spec.median = true;
        const BenchVerdict v = MeasureRatio(spec);
        if (!v.pass) {
            std::printf("FAIL: the click to the first page against laying out and painting it left its band\n");
            pass = false;
        }
    }

    // 2. flipping a page against painting it: the page view with its bars (the verdict), and
    // printed beside it with the thumbnail list, whose rows scroll and repaint with every page
    for (const bool thumbs : {false, true}) {
        TMyStandardPreview window(small.report);
        window.ShowThumbs = window.ShowSearch = thumbs;
        window.resize(1200, 800);
        window.show();
        while (window.LayingOut() || !window.ControlsShown())
            QApplication::processEvents();
        drainEvents();
        const TReportPages& pages = small.report.Pages();
        const int count = pages.PageCount();
        std::printf("flip: %d pages, view %dx%d, zoom %.0f %%\n", count, BenchChild<TPreviewView>(&window, "QRPreview")->viewport()->width(),
                    BenchChild<TPreviewView>(&window, "QRPreview")->viewport()->height(), BenchChild<TPreviewView>(&window, "QRPreview")->Zoom());
        const QSize viewSize = BenchChild<TPreviewView>(&window, "QRPreview")->viewport()->size();
        const double zoom = BenchChild<TPreviewView>(&window, "QRPreview")->Zoom();
        int painted = 0;
        TPreviewView* const view = BenchChild<TPreviewView>(&window, "QRPreview");
        const auto flip = [&]() -> double {
            const int before = view->Painted;
            QElapsedTimer timer;
            timer.start();
            window.SelectPage(window.CurrentPage() % count + 1);
            // the window's repaint, as the user sees it; new thumbnails are drawn after it, once
            // the event loop is idle (the after step)
            QCoreApplication::sendPostedEvents();
            while (view->Painted == before)
                QApplication::processEvents();
            return double(timer.nsecsElapsed()) / 1e6;
        };
        // The same page at the same zoom as the view shows it, painted into an image of the view.
        const auto paintPage = [&] { paintPageInto(pages, painted++ % count, viewSize, zoom); };
        BenchRatio spec{thumbs ? QStringLiteral("Preview: flipping a page with the thumbnail list against painting it")
                               : QStringLiteral("Preview: flipping a page against painting it"),
                        thumbs ? std::numeric_limits<double>::infinity() : kFlipLimit,
                        {QStringLiteral("next page shown"), {}, {}, drainEvents, {}, flip},
                        {QStringLiteral("page display list into an image"), paintPage}};
        spec.floor = thumbs ? 0.0 : kFlipFloor;
        const BenchVerdict v = MeasureRatio(spec);
        if (!v.pass) {
            std::printf("FAIL: flipping a page against painting it left its band\n");
            pass = false;
        }
        window.close();
    }

    // 3. the whole layout in the open window against the plain loop
    {
        std::printf("whole layout: %d pages\n", large.report.Prepare().PageCount());
        const auto inWindow = [&]() -> double {
            QElapsedTimer timer;
            timer.start();
            auto window = std::make_unique<TMyStandardPreview>(large.report);
            window->resize(1200, 800);
            window->show();
            while (window->LayingOut())
                QApplication::processEvents();
            const double ms = double(timer.nsecsElapsed()) / 1e6;
            window->close();
            window.reset();
            drainEvents();
            return ms;
        };
        BenchRatio spec{QStringLiteral("Preview: whole layout in the window against the plain loop"), 1.5,
                        {QStringLiteral("preview until the last page"), {}, {}, {}, {}, inWindow},
                        {QStringLiteral("plain layout loop"), [&] { large.report.Prepare(); }}};
        // rounds of one run each: more of them, for a best run on a busy machine
        spec.minRounds = 5;
        spec.maxRounds = 8;
        const BenchVerdict v = MeasureRatio(spec);
        if (!v.pass) {
            std::printf("FAIL: the layout in the preview costs more than 1.5 times the plain loop\n");
            pass = false;
        }
    }
    return pass ? 0 : 1;
}
