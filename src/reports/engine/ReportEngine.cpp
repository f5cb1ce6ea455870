/*
 * Turns a report's bands and rows into pages of drawing items, with positions in millimetres.
 * BeginLayout creates a Run and starts the first page; LayoutStep then fetches records, and
 * record() sends group footers, group headers and the detail band through printBand, which
 * measures a band, breaks the page if needed and hands it to place. The Run carries the state
 * between steps: the vertical position y, the bottom limit, the row and the last group keys.
 * BeginLayout has to come before LayoutStep, which otherwise reports an ended layout at once.
 */
#include "ReportEngine.h"

#include "MemTable.h"

#include <QFontMetricsF>
#include <QTextLayout>

#include <algorithm>
#include <limits>
#include <unordered_map>

QString TReportLabel::PrintText(const TReport&)
{
    QString text = Caption;
    if (OnPrint)
        OnPrint(*this, text);
    return text;
}

QString TReportDBText::PrintText(const TReport& report)
{
    QString text;
    if (report.DataSet && report.DataSet->RecNo() >= 0) {
        const int field = report.DataSet->FieldIndex(DataField);
        if (field >= 0)
            text = report.DataSet->DisplayText(report.DataSet->RecNo(), field);
    }
    if (OnPrint)
        OnPrint(*this, text);
    return text;
}

QString TReportPageNumber::PrintText(const TReport&)
{
    // The text carries a page marker, not digits, so OnPrint sees the marker and an AutoSize label
    // gets the marker's width.
    QString text = Text + QLatin1String("##PAGE##");
    if (OnPrint)
        OnPrint(*this, text);
    return text;
}

namespace {

constexpr double MmPerLayoutPixel = 25.4 / ReportLayoutDpi;
constexpr double MmPer96Pixel = 25.4 / 96;

// Body bands can cause a page break and mark the page as filled. The kinds excluded here are
// printed while a page starts or ends, so they must not start another.
bool isBodyBand(TBandKind kind)
{
    return kind != TBandKind::PageHeader && kind != TBandKind::PageFooter && kind != TBandKind::ColumnHeader;
}

// A label's lines as they will print, measured at the layout resolution.
struct MeasuredText {
    QStringList lines;
    double lineHeight = 0;
    double width = 0;
};

}  // namespace

struct TReport::Run {
    TReport& report;
    TReportPages& out;
    QImage measureDevice = ReportMeasureDevice();
    double y = 0;
    double bottomLimit = 0;
    // Without this flag a band too tall for any page, or one with ForceNewPage that is already at
    // the top, would leave a page behind that holds nothing but headers.
    bool pageHasBody = false;
    TReportBand* pageHeader = nullptr;
    TReportBand* pageFooter = nullptr;
    TReportBand* columnHeader = nullptr;

    Run(TReport& r, TReportPages& pages) : report(r), out(pages)
    {
        pageHeader = report.firstBand(TBandKind::PageHeader);
        pageFooter = report.firstBand(TBandKind::PageFooter);
        columnHeader = report.firstBand(TBandKind::ColumnHeader);
    }

    // Metrics per label, made anew only when its font changed.
    struct LabelMetrics {
        QFont font;
        QFontMetricsF metrics;
    };
    std::unordered_map<const TReportLabel*, LabelMetrics> metricsCache;

    const QFontMetricsF& metricsOf(const TReportLabel& label)
    {
        auto it = metricsCache.find(&label);
        // The font is compared on each call because a print handler may change it between records.
        if (it == metricsCache.end() || !(it->second.font == label.Font))
            it = metricsCache.insert_or_assign(&label, LabelMetrics{label.Font, QFontMetricsF(label.Font, &measureDevice)}).first;
        return it->second.metrics;
    }

    // Splits the text in one of three ways: taken whole when it fits, wrapped by QTextLayout, or
    // cut at its line feeds. AutoSize switches wrapping off, since such a label has no fixed width
    // to wrap to.
    MeasuredText measure(const TReportLabel& label, const QString& text, double widthMm)
    {
        MeasuredText m;
        const QFontMetricsF& fm = metricsOf(label);
        m.lineHeight = fm.height() * MmPerLayoutPixel;
        const bool wraps = label.WordWrap && !label.AutoSize;
        // Most cells hold one line that fits: one measurement instead of a text layout.
        if (wraps && !text.contains(QLatin1Char('\n')) && fm.horizontalAdvance(text) * MmPerLayoutPixel <= widthMm) {
            m.lines << text;
        } else if (wraps) {
            QString laidText = text;
            // QTextLayout starts a new line at a line separator but not at a line feed, so the
            // feeds are swapped before the layout.
            laidText.replace(QLatin1Char('\n'), QChar::LineSeparator);
            QTextLayout layout(laidText, label.Font, &measureDevice);
            QTextOption option;
            option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
            layout.setTextOption(option);
            layout.beginLayout();
            for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
                line.setLineWidth(widthMm / MmPerLayoutPixel);
                QString part = laidText.mid(line.textStart(), line.textLength());
                // A line's range includes the blanks and the separator at its end. They are cut
                // off, or right-aligned and centred text would sit too far left.
                while (!part.isEmpty() && (part.back().isSpace() || part.back() == QChar::LineSeparator))
                    part.chop(1);
                m.lines << part;
            }
            layout.endLayout();
        } else {
            m.lines = text.split(QLatin1Char('\n'));
        }
        // Cut before the width is taken, so a dropped line cannot widen an AutoSize label.
        if (label.MaxLines >= 0 && m.lines.size() > label.MaxLines)
            m.lines.resize(label.MaxLines);
        // Only a label that sizes itself needs its width.
        if (label.AutoSize)
            for (const QString& line : std::as_const(m.lines))
                m.width = std::max(m.width, fm.horizontalAdvance(line) * MmPerLayoutPixel);
        return m;
    }

    void addLine(double x1, double y1, double x2, double y2, double penMm, const QColor& color = Qt::black)
    {
        TDisplayItem item;
        item.kind = TDisplayItem::Line;
        item.line = QLineF(x1, y1, x2, y2);
        item.penMm = penMm;
        item.color = color;
        out.Pages.back().Items.push_back(item);
    }

    // One side of a frame: kind 1 thin, 2 thick, 3 double; horizontal or vertical at pos.
    void addFrameSide(int kind, bool horizontal, double pos, double from, double to)
    {
        if (kind < 1 || kind > 3)
            return;
        const auto one = [&](double at, double pen) {
            if (horizontal)
                addLine(from, at, to, at, pen);
            else
                addLine(at, from, at, to, pen);
        };
        // A double frame is two thin strokes centred 0.26 mm to either side of pos, which leaves a
        // gap of 0.26 mm between them. Kinds 1 and 2 give one stroke of 0.26 or 0.53 mm.
        if (kind == 3) {
            one(pos - MmPer96Pixel, MmPer96Pixel);
            one(pos + MmPer96Pixel, MmPer96Pixel);
        } else {
            one(pos, kind * MmPer96Pixel);
        }
    }

    struct PlacedLabel {
        const TReportLabel* label;
        MeasuredText text;
        QRectF rect;
    };

    // Runs the band's events, measures it and puts it on the page (a fixed top for the footer).
    bool printBand(TReportBand* band, double fixedTop = -1)
    {
        // Missing and disabled bands are skipped without events, so callers pass optional bands
        // unchecked. The child of a disabled band is skipped too.
        if (!band || !band->Enabled)
            return false;
        bool print = true;
        if (band->BeforePrint)
            band->BeforePrint(*band, print);
        // A refused band takes no space, starts no page and does not print its child, but both
        // handlers still hear of it.
        if (!print) {
            if (band->AfterPrint)
                band->AfterPrint(*band, false);
            if (report.OnBandPrinted)
                report.OnBandPrinted(*band, false);
            return false;
        }
        double height = band->Height;
        std::vector<PlacedLabel> labels;
        for (const auto& control : band->Controls) {
            auto* label = dynamic_cast<TReportLabel*>(control.get());
            if (!label || !label->Enabled)
                continue;
            PlacedLabel placed{label, measure(*label, label->PrintText(report), label->Geometry.width()),
                               label->Geometry};
            if (label->AutoSize) {
                // The edge the text is aligned to stays put; grow is negative when the text is
                // narrower. For a label from 10 to 30 mm and text of 26 mm, grow is 6:
                // right-aligned it runs from 4 to 30, centred from 7 to 33, else from 10 to 36.
                const double grow = placed.text.width - placed.rect.width();
                if (label->Alignment & Qt::AlignRight)
                    placed.rect.setLeft(placed.rect.left() - grow);
                else if (label->Alignment & Qt::AlignHCenter)
                    placed.rect.adjust(-grow / 2, 0, grow / 2, 0);
                else
                    placed.rect.setWidth(placed.text.width);
            }
            if (label->AutoStretch) {
                placed.rect.setHeight(std::max(placed.rect.height(), placed.text.lines.size() * placed.text.lineHeight));
                height = std::max(height, placed.rect.bottom());
            }
            labels.push_back(std::move(placed));
        }
        const bool body = isBodyBand(band->Kind);
        // The break comes after measuring, so the stretched height decides. The small tolerance
        // absorbs rounding in the summed y, so a band that ends exactly at the limit stays on the
        // page.
        if (fixedTop < 0 && body && pageHasBody && (band->ForceNewPage || y + height > bottomLimit + 1e-9))
            newPage();
        const double top = fixedTop >= 0 ? fixedTop : y;
        place(*band, top, height, labels);
        if (fixedTop < 0)
            y += height;
        if (body)
            pageHasBody = true;
        if (band->AfterPrint)
            band->AfterPrint(*band, true);
        if (report.OnBandPrinted)
            report.OnBandPrinted(*band, true);
        printBand(band->ChildBand);
        return true;
    }

    // Items are appended as background, shapes and pictures, texts with their frames, then the
    // band frame, so that later ones lie over earlier ones. No page starts in here, so page and
    // Pages.back() in the helpers mean the same page.
    void place(const TReportBand& band, double top, double height, const std::vector<PlacedLabel>& labels)
    {
        TPageDisplay& page = out.Pages.back();
        const double left = report.LeftMargin / 10.0;
        const double width = report.BandWidthMm();
        page.Bands.push_back({band.Name, int(band.Kind), top, height});
        if (band.Color.isValid() && band.Color != QColor(Qt::white)) {
            TDisplayItem fill;
            fill.kind = TDisplayItem::Rect;
            fill.rect = QRectF(left, top, width, height);
            fill.color = band.Color;
            page.Items.push_back(fill);
        }
        for (const auto& control : band.Controls) {
            if (!control->Enabled)
                continue;
            const QRectF r = control->Geometry.translated(left, top);
            if (const auto* shape = dynamic_cast<const TReportShape*>(control.get())) {
                placeShape(*shape, r);
            } else if (const auto* image = dynamic_cast<const TReportImage*>(control.get())) {
                if (image->Picture.isNull())
                    continue;
                TDisplayItem item;
                item.kind = TDisplayItem::Image;
                item.rect = r;
                item.image = out.ImageIndex(image->Picture);
                page.Items.push_back(item);
            }
        }
        for (const PlacedLabel& placed : labels) {
            const QRectF r = placed.rect.translated(left, top);
            const int font = out.FontIndex(placed.label->Font);
            for (qsizetype i = 0; i < placed.text.lines.size(); ++i) {
                TDisplayItem item;
                item.kind = TDisplayItem::Text;
                item.rect = QRectF(r.left(), r.top() + i * placed.text.lineHeight, r.width(), placed.text.lineHeight);
                item.font = font;
                item.text = out.StringIndex(placed.text.lines.at(i));
                item.alignment = int((placed.label->Alignment & Qt::AlignHorizontal_Mask) | Qt::AlignVCenter);
                item.color = placed.label->FontColor;
                page.Items.push_back(item);
            }
            const TCellRahmen& lf = placed.label->Frame;
            if (lf.RahmenTyp() != 0) {
                // In a band stretched to 12 mm, a 5 mm AutoStretch cell at its top gets side lines
                // of 12 mm, so the frames of one row end level.
                const double bottom = placed.label->AutoStretch ? std::max(r.bottom(), top + height) : r.bottom();
                addFrameSide(lf.lTyp(), false, r.left(), r.top(), bottom);
                addFrameSide(lf.rTyp(), false, r.right(), r.top(), bottom);
                addFrameSide(lf.oTyp(), true, r.top(), r.left(), r.right());
                addFrameSide(lf.uTyp(), true, bottom, r.left(), r.right());
            }
        }
        const TCellRahmen& f = band.Frame;
        addFrameSide(f.lTyp(), false, left, top, top + height);
        addFrameSide(f.rTyp(), false, left + width, top, top + height);
        addFrameSide(f.oTyp(), true, top, left, left + width);
        addFrameSide(f.uTyp(), true, top + height, left, left + width);
    }

    void placeShape(const TReportShape& shape, const QRectF& r)
    {
        // A single line runs through the middle of the control: with top 20 and height 10 mm a
        // HorzLine lies at 25 mm.
        switch (shape.Shape) {
        case TReportShape::HorzLine:
            addLine(r.left(), r.center().y(), r.right(), r.center().y(), shape.PenWidthMm, shape.Color);
            break;
        case TReportShape::VertLine:
            addLine(r.center().x(), r.top(), r.center().x(), r.bottom(), shape.PenWidthMm, shape.Color);
            break;
        case TReportShape::TopAndBottom:
            addLine(r.left(), r.top(), r.right(), r.top(), shape.PenWidthMm, shape.Color);
            addLine(r.left(), r.bottom(), r.right(), r.bottom(), shape.PenWidthMm, shape.Color);
            break;
        case TReportShape::LeftAndRight:
            addLine(r.left(), r.top(), r.left(), r.bottom(), shape.PenWidthMm, shape.Color);
            addLine(r.right(), r.top(), r.right(), r.bottom(), shape.PenWidthMm, shape.Color);
            break;
        case TReportShape::Rectangle:
            if (shape.Brush.isValid()) {
                TDisplayItem fill;
                fill.kind = TDisplayItem::Rect;
                fill.rect = r;
                fill.color = shape.Brush;
                out.Pages.back().Items.push_back(fill);
                break;
            }
            addLine(r.left(), r.top(), r.right(), r.top(), shape.PenWidthMm, shape.Color);
            addLine(r.left(), r.bottom(), r.right(), r.bottom(), shape.PenWidthMm, shape.Color);
            addLine(r.left(), r.top(), r.left(), r.bottom(), shape.PenWidthMm, shape.Color);
            addLine(r.right(), r.top(), r.right(), r.bottom(), shape.PenWidthMm, shape.Color);
            break;
        }
    }

    void startPage()
    {
        // The full page is emptied but stays in the list, because the page number and the
        // first-page tests below rely on the count.
        if (!report.KeepPages && !out.Pages.empty())
            out.Pages.back() = TPageDisplay();
        out.Pages.emplace_back();
        y = report.TopMargin / 10.0;
        // Body bands must end above the footer: 297 mm less a 10 mm margin and a 5 mm footer gives
        // 282 mm.
        bottomLimit = report.PageHeightMm() - report.BottomMargin / 10.0;
        if (pageFooter && pageFooter->Enabled)
            bottomLimit -= pageFooter->Height;
        pageHasBody = false;
        // The new page is already counted, so a size of 1 means the first page.
        if (out.Pages.size() > 1 || report.FirstPageHeader)
            printBand(pageHeader);
        if (out.Pages.size() == 1)
            printBand(report.firstBand(TBandKind::Title));
        printBand(columnHeader);
    }

    void endPage(bool last)
    {
        if (pageFooter && pageFooter->Enabled && (!last || report.LastPageFooter))
            printBand(pageFooter, report.PageHeightMm() - report.BottomMargin / 10.0 - pageFooter->Height);
    }

    void newPage()
    {
        // The footer must be printed before startPage appends a page, because place writes to the
        // last one.
        endPage(false);
        startPage();
    }

    void groupFooters(const std::vector<TReportBand*>& groups, size_t downTo)
    {
        // Inner groups close first: with three groups and downTo 1, footers 2 and 1 print and
        // group 0 stays open. A group without a footer passes null, which printBand skips.
        for (size_t j = groups.size(); j-- > downTo;)
            printBand(groups[j]->FooterBand);
    }

    // The loop's state between steps of a layout.
    std::vector<TReportBand*> groups;
    TReportBand* detail = nullptr;
    TMemTable* data = nullptr;
    std::vector<QVariant> lastKeys;
    bool any = false;
    int row = 0;

    void begin()
    {
        // Groups, detail band and table are looked up after this handler, so it can still set
        // them.
        if (report.BeforePrint)
            report.BeforePrint();
        startPage();
        for (const auto& band : report.m_bands)
            if (band->Kind == TBandKind::GroupHeader)
                groups.push_back(band.get());
        detail = report.firstBand(TBandKind::Detail);
        data = report.DataSet;
    }

    bool nextRecord()
    {
        // A table takes precedence over NeedData. At its end the cursor stays on the last row,
        // which the closing footers then read.
        if (data) {
            if (row >= data->RecordCount())
                return false;
            data->SetRecNo(row++);
            return true;
        }
        return report.NeedData && report.NeedData();
    }

    void record()
    {
        std::vector<QVariant> keys;
        for (TReportBand* g : groups)
            keys.push_back(g->GroupKey ? g->GroupKey() : QVariant());
        size_t level = 0;
        if (any) {
            // level is the outermost group whose key changed; it and the groups inside it restart.
            // Going from (A, 1) to (B, 1) gives level 0 and restarts both, though the inner key is
            // the same; (A, 1) to (A, 2) gives 1.
            while (level < keys.size() && keys[level] == lastKeys[level])
                ++level;
            if (level < keys.size()) {
                // Footers close the old group while its last record is current.
                if (data)
                    data->SetRecNo(row - 2);
                // row is already past the new record: when it is 5, the new record is 4 and the
                // old group ended at 3, hence row - 2 for the footers and row - 1 afterwards.
                groupFooters(groups, level);
                if (data)
                    data->SetRecNo(row - 1);
            }
        }
        for (size_t j = level; j < groups.size(); ++j)
            printBand(groups[j]);
        printBand(detail);
        lastKeys = std::move(keys);
        any = true;
    }

    void end()
    {
        if (any)
            groupFooters(groups, 0);
        printBand(report.firstBand(TBandKind::Summary));
        endPage(true);
    }

    // Records until the pages started reach pageCount; true when the report has ended.
    bool runUntil(size_t pageCount)
    {
        // The count is tested between records, so a record that starts several pages is finished
        // and the count can exceed the target.
        while (out.Pages.size() < pageCount) {
            if (!nextRecord()) {
                end();
                return true;
            }
            record();
        }
        return false;
    }
};

// Constructor and destructor are defined here because m_run needs the complete Run type, which the
// header just declares.
TReport::TReport() = default;
TReport::~TReport() = default;

// Bands are held by pointer, so the returned one stays valid as more are added. Order matters:
// firstBand takes the first of a kind, and groups nest in the order added.
TReportBand* TReport::AddBand(TBandKind kind, const QString& name, double height)
{
    m_bands.push_back(std::make_unique<TReportBand>(kind, name));
    m_bands.back()->Height = height;
    return m_bands.back().get();
}

TReportBand* TReport::AddGroup(const QString& name, std::function<QVariant()> key, const QString& footerName)
{
    TReportBand* header = AddBand(TBandKind::GroupHeader, name);
    header->GroupKey = std::move(key);
    if (!footerName.isEmpty())
        header->FooterBand = AddBand(TBandKind::GroupFooter, footerName);
    return header;
}

TReportBand* TReport::AddChild(TReportBand* parent, const QString& name, double height)
{
    TReportBand* child = AddBand(TBandKind::Child, name, height);
    parent->ChildBand = child;
    return child;
}

TReportBand* TReport::firstBand(TBandKind kind) const
{
    for (const auto& band : m_bands)
        if (band->Kind == kind)
            return band.get();
    return nullptr;
}

const TReportPages& TReport::Prepare()
{
    BeginLayout();
    FinishLayout();
    return m_pages;
}

void TReport::BeginLayout()
{
    m_run.reset();
    m_pages = TReportPages();
    m_pages.Landscape = Landscape;
    m_pages.Title = DocumentTitle.isEmpty() ? Title : DocumentTitle;
    m_pages.PageWidthMm = PageWidthMm();
    m_pages.PageHeightMm = PageHeightMm();
    m_pages.Complete = false;
    auto run = std::make_unique<Run>(*this, m_pages);
    // m_run is set after begin has returned, so an exception from a handler leaves no running
    // layout behind.
    run->begin();
    m_run = std::move(run);
}

bool TReport::LayoutStep(int pages)
{
    if (!m_run)
        return true;
    try {
        // A page is whole once the next one has started.
        const size_t target = m_pages.Pages.size() + size_t(std::max(1, pages));
        // With one page begun and pages = 1 the target is 2, reached when page 2 starts. At least
        // one page is added, since a step of zero would return false without progress.
        if (!m_run->runUntil(target))
            return false;
    } catch (...) {
        // An interrupted step cannot be resumed, so the run ends; the pages stay, with Complete
        // still false.
        m_run.reset();
        throw;
    }
    m_run.reset();
    m_pages.Complete = true;
    return true;
}

void TReport::FinishLayout()
{
    while (!LayoutStep(std::numeric_limits<int>::max() / 2)) {
    }
}

void TReport::StopLayout() { m_run.reset(); }

// The last page is still being filled while a run exists, so it is left out.
int TReport::FinishedPages() const { return m_run ? std::max(0, m_pages.PageCount() - 1) : m_pages.PageCount(); }
