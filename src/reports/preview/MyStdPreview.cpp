/*
 * Shows laid-out report pages in a dialog with zoom, thumbnails, search, printing and export. The
 * page view paints one cached page image, whose first rendering starts on worker threads while the
 * window opens. The first paint sends a queued signal, which brings up the bars and side panel and
 * starts the layout timer. The timer lays out further pages in short slices on the GUI thread, and
 * pagesLaidOut passes the new count to the view, thumbnails and labels. Actions that need the
 * complete report call FinishLayout first.
 */
#include "MyStdPreview.h"

#include "Contacts.h"
#include "DialogRunner.h"
#include "ExceptionText.h"
#include "MemTable.h"
#include "MessageDlg.h"
#include "MyXLSFilter.h"
#include "PreviewExport.h"
#include "ReportCustom.h"
#include "ReportEngine.h"
#include "ReportPages.h"
#include "Sprache.h"
#include "ZahlEdit.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDesktopServices>
#include <QDialogButtonBox>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QAbstractListModel>
#include <QListView>
#include <QListWidget>
#include <QMessageBox>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollBar>
#include <QThread>
#include <QThreadPool>
#include <QSplitter>
#include <QStatusBar>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QTimer>
#include <QWindow>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>
#include <array>
#include <atomic>
#include <condition_variable>
#include <functional>
#include <exception>
#include <mutex>
#include <limits>
#include <utility>
#include <vector>
#include <cmath>
#include <QPushButton>

// One instance is shared by the whole process. A preview copies it in its constructor and clears
// some of its callbacks in done().
TPreviewHooks& PreviewHooks()
{
    static TPreviewHooks hooks;
    return hooks;
}

void InstallReportPreviewHooks()
{
    TPreviewHooks& h = PreviewHooks();
    // The list is left untouched for a missing form or one without its own export filter, so the
    // caller's initial value stands.
    h.OnGetMyExportFilterList = [](TReportCustom* form, QString& list) {
        if (form && form->HasMyExportFilter())
            list = QStringLiteral("XLSX");
    };
    // A null filter is passed on as well: exportTo uses it to detach its local filter from the
    // form.
    h.OnSetExportFilter = [](TReportCustom* form, TMyQrFilter* filter) {
        if (form)
            form->PreviewSetMyExportFilter(filter);
    };
}

namespace {

// A message box titled as the preview, run through RunDialog; the button clicked.
int runMessageBox(QWidget* preview, QMessageBox::Icon icon, const QString& text,
                  QMessageBox::StandardButtons buttons = QMessageBox::Ok,
                  QMessageBox::StandardButton defaultButton = QMessageBox::NoButton)
{
    QMessageBox box(icon, preview->windowTitle(), text, buttons, preview);
    box.setDefaultButton(defaultButton);
    return RunDialog(box);
}

QString pvText(int id, const QString& fallback, const QString& repl = QString())
{
    // The fallback serves both when no language texts are loaded and when the number has no text.
    QString text = SprachStrings() ? SprachStrings()->LoadStr(id) : QString();
    if (text.isEmpty())
        text = fallback;
    return text.replace(QStringLiteral("%s"), repl).replace(QStringLiteral("/n"), QStringLiteral("\n"));
}

// An empty page image at a resolution: the display list paints at the device's dots per inch.
QImage pageCanvas(const TReportPages& pages, QSize size)
{
    QImage image(size.expandedTo(QSize(1, 1)), QImage::Format_RGB32);
    // The resolution follows from the pixel width: 794 pixels for 210 mm give 794 * 25.4 / 210 =
    // 96.04 dpi, which is 3781 dots per metre.
    const double dpi = size.width() * 25.4 / pages.PageWidthMm;
    const int dotsPerMeter = std::max(1, qRound(dpi / 0.0254));
    image.setDotsPerMeterX(dotsPerMeter);
    image.setDotsPerMeterY(dotsPerMeter);
    return image;
}

// clip: the part of the page that image holds, in the page's pixels; none for the whole page
void paintOn(QImage& image, const TReportPages& pages, int page, const QRect& clip = QRect())
{
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    // A null clip has its top at 0, so nothing shifts. For a band that starts at page row 250, the
    // shift puts that row on row 0 of the band's image, while the clip itself stays in page
    // pixels.
    painter.translate(0, -clip.top());
    pages.Paint(painter, page, clip);
}

QImage renderPage(const TReportPages& pages, int page, QSize size)
{
    QImage image = pageCanvas(pages, size);
    // A new QImage holds uninitialised pixels, so the paper has to be filled before painting.
    image.fill(Qt::white);
    paintOn(image, pages, page);
    return image;
}

// What painting one page reads, copied so that other threads paint it without touching the
// shown pages (fonts, strings and images are Qt's shared values: copies may go to other threads).
// The other pages stay empty: only their count is read, for the page count token.
TReportPages onePageCopy(const TReportPages& pages, int page)
{
    TReportPages copy;
    copy.PageWidthMm = pages.PageWidthMm;
    copy.PageHeightMm = pages.PageHeightMm;
    copy.Landscape = pages.Landscape;
    copy.Complete = pages.Complete;
    copy.Fonts = pages.Fonts;
    copy.Strings = pages.Strings;
    copy.Images = pages.Images;
    // The vector keeps its full length so that page indexes and the page count stay those of the
    // report. The given index must be valid.
    copy.Pages.resize(pages.Pages.size());
    copy.Pages[size_t(page)].Items = pages.Pages[size_t(page)].Items;
    return copy;
}

}  // namespace

// A page rendered ahead in horizontal bands of one image: worker threads take bands from the
// top, and the GUI thread, once it needs the image, takes those still left and waits for the
// rest. A band paints only the items that reach into it. Painting text on several threads at
// once is slower per thread (Qt's font and pen data are shared), so the bands pay off only on
// the cores the GUI thread leaves idle while it shows the window.
class TPageRenderAhead final {
public:
    TPageRenderAhead(const TReportPages& pages, int page, QSize size)
        : m_pages(onePageCopy(pages, page)), m_page(page), m_image(pageCanvas(pages, size)),
          m_bands(4)
    {
        m_bits = m_image.bits();  // detached here, before any thread writes into it
    }

    // Queues a helper for each core besides the GUI thread's, at least one.
    static std::shared_ptr<TPageRenderAhead> Start(const TReportPages& pages, int page, QSize size)
    {
        // Each queued task holds its own reference, so the image memory stays valid for a running
        // helper even after the view has dropped its pointer.
        auto ahead = std::make_shared<TPageRenderAhead>(pages, page, size);
        // With 8 cores this gives 3 helpers, as there are four bands and the GUI thread takes
        // bands too. With one core, 0 is raised to 1.
        const int helpers = std::clamp(QThread::idealThreadCount() - 1, 1, 3);
        for (int i = 0; i < helpers; ++i)
            QThreadPool::globalInstance()->start([ahead] { ahead->renderBands(); });
        return ahead;
    }

    QImage Take()
    {
        // The caller works on bands itself, so the wait below ends even if the pool has not
        // started a helper yet.
        renderBands();
        std::unique_lock lock(m_mutex);
        // The count is raised under the mutex after a band is painted, so seeing it complete also
        // makes the other threads' pixels visible here. A helper that starts later finds no band
        // left and does not touch the image.
        m_doneChanged.wait(lock, [this] { return m_done == m_bands; });
        return m_image;
    }

private:
    void renderBands()
    {
        // The atomic increment hands a band to exactly one thread; numbers from m_bands on mean
        // that nothing is left.
        for (int band = m_next++; band < m_bands; band = m_next++) {
            // Multiplying before dividing leaves no gap and no overlap: a height of 1001 gives the
            // limits 0, 250, 500, 750 and 1001.
            const int top = m_image.height() * band / m_bands;
            const int bottom = m_image.height() * (band + 1) / m_bands;
            // This image wraps a slice of the shared buffer without copying or owning it. Using
            // the stored pointer instead of bits() avoids detach checks on m_image from several
            // threads.
            QImage part(m_bits + qsizetype(top) * m_image.bytesPerLine(), m_image.width(), bottom - top,
                        m_image.bytesPerLine(), m_image.format());
            // A wrapped image starts with default dots per metre. Without these two lines the
            // bands would be painted at another resolution than the page.
            part.setDotsPerMeterX(m_image.dotsPerMeterX());
            part.setDotsPerMeterY(m_image.dotsPerMeterY());
            part.fill(Qt::white);
            paintOn(part, m_pages, m_page, QRect(0, top, m_image.width(), bottom - top));
            std::lock_guard lock(m_mutex);
            if (++m_done == m_bands)
                m_doneChanged.notify_all();
        }
    }

    const TReportPages m_pages;
    const int m_page;
    QImage m_image;
    uchar* m_bits = nullptr;
    const int m_bands;
    std::atomic<int> m_next{0};
    std::mutex m_mutex;
    std::condition_variable m_doneChanged;
    int m_done = 0;
};

namespace {

constexpr int PageGap = 10;  // pixels around the page in the view

// The order is tied to the two index constants below, which zoomBoxChosen compares with.
const char* const ZoomItems[] = {"200 %", "150 %", "100 %", "75 %", "50%", "25 %", "10 %", "Seitenbreite", "ganze Seite"};
constexpr int ZoomItemPageWidth = 7;
constexpr int ZoomItemWholePage = 8;

// Tool buttons and the zoom box measure their texts for their sizes; every preview builds its
// bar anew, so what one measured is kept for the process, per text, font, resolution, style and
// look. Compared field by field: a font's key string costs more than the lookup saves.
struct TMeasuredHint {
    QString text;
    QFont font;
    QString style;
    int dpi = 0;
    int look = 0;
    QSize hint;
};

QSize measuredHint(const QWidget& w, const QString& text, int look, const std::function<QSize()>& measure)
{
    // The list has no lock, so calls must stay on the GUI thread, where widgets live anyway.
    // Entries are not removed again, and the search is linear, which suits a small number of texts
    // and looks.
    static std::vector<TMeasuredHint> measured;
    const QString style = w.style()->name();
    const int dpi = w.logicalDpiY();
    for (const TMeasuredHint& m : measured)
        if (m.look == look && m.dpi == dpi && m.text == text && m.style == style && m.font == w.font())
            return m.hint;
    measured.push_back({text, w.font(), style, dpi, look, measure()});
    return measured.back().hint;
}

class TPreviewButton final : public QToolButton {
public:
    using QToolButton::QToolButton;
    QSize sizeHint() const override
    {
        // The text is compared here because changeEvent reacts to font and style changes but not
        // to a new text.
        if (!m_hint.isValid() || m_hintText != text()) {
            const QSize iconArea = iconSize();
            // Packs icon size, button style, auto-raise and missing icon into one number without
            // overlap, given a height below 4096 and a style below 8. A 16 by 16 icon area, style
            // 0, auto-raise and no icon give ((16 * 4096 + 16) * 8 + 0) * 4 + 2 + 1 = 2097667.
            const int look = ((iconArea.width() * 4096 + iconArea.height()) * 8 + int(toolButtonStyle())) * 4 +
                             int(autoRaise()) * 2 + int(icon().isNull());
            // The qualified call reaches the base class; a plain sizeHint() would call this
            // override again without end.
            m_hint = measuredHint(*this, text(), look, [this] { return QToolButton::sizeHint(); });
            m_hintText = text();
        }
        return m_hint;
    }

protected:
    void changeEvent(QEvent* event) override
    {
        if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
            m_hint = QSize();
        QToolButton::changeEvent(event);
    }

private:
    mutable QSize m_hint;
    mutable QString m_hintText;
};

// The zoom box measures all its entries for its size; they are the same in every preview.
class TPreviewZoomBox final : public QComboBox {
public:
    using QComboBox::QComboBox;
    QSize sizeHint() const override { return known(false); }
    QSize minimumSizeHint() const override { return known(true); }

protected:
    void changeEvent(QEvent* event) override
    {
        if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
            m_hints = {};
        QComboBox::changeEvent(event);
    }

private:
    QSize known(bool minimum) const
    {
        // Slot 0 holds the preferred size and slot 1 the minimum size.
        QSize& hint = m_hints[size_t(minimum)];
        if (!hint.isValid() || m_count != count()) {
            // A changed number of entries outdates both sizes, so both are cleared before the new
            // count is stored.
            if (m_count != count())
                m_hints = {};
            // The count becomes part of the key: nine entries give look -19 for the preferred and
            // -20 for the minimum size, eight entries give -17 and -18.
            m_count = count();
            // negative looks: apart from every button's
            hint = measuredHint(*this, QString(), -1 - 2 * count() - int(minimum), [this, minimum] {
                return minimum ? QComboBox::minimumSizeHint() : QComboBox::sizeHint();
            });
        }
        return hint;
    }

    mutable std::array<QSize, 2> m_hints{};
    mutable int m_count = -1;
};

// The thumbnail rows: one per page, numbered; nothing is made per page until a row is painted.
class TThumbModel final : public QAbstractListModel {
public:
    TThumbModel(int pages, QObject* parent) : QAbstractListModel(parent), m_pages(pages) {}
    // Rows follow the pages as they are laid out.
    void SetPageCount(int pages)
    {
        // Qt requires the row range to be announced before the count changes. Going from 3 to 5
        // pages inserts rows 3 to 4, and going back removes the same rows, so the view needs no
        // reset.
        if (pages > m_pages) {
            beginInsertRows(QModelIndex(), m_pages, pages - 1);
            m_pages = pages;
            endInsertRows();
        } else if (pages < m_pages) {
            beginRemoveRows(QModelIndex(), pages, m_pages - 1);
            m_pages = pages;
            endRemoveRows();
        }
    }
    // The list is flat: a valid parent asks for the children of a row, and rows have none.
    int rowCount(const QModelIndex& parent = QModelIndex()) const override { return parent.isValid() ? 0 : m_pages; }
    QVariant data(const QModelIndex& index, int role) const override
    {
        if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::AccessibleTextRole))
            return {};
        return QString::number(index.row() + 1);
    }

private:
    int m_pages;
};

// Thumbnails are drawn by the list only for rows it paints, that is rows in view.
class TThumbDelegate final : public QStyledItemDelegate {
public:
    explicit TThumbDelegate(TMyStandardPreview* preview) : QStyledItemDelegate(preview), m_preview(preview) {}
    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override
    {
        // The extra 20 pixels match the grid size set in ResizeThumb; paint uses 10 of them above
        // the picture.
        return QSize(m_preview->ThumbDrawWidth + 20, m_preview->ThumbDrawHeight + 20);
    }
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const QRect cell = option.rect;
        painter->fillRect(cell, (option.state & QStyle::State_Selected) ? option.palette.highlight() : option.palette.base());
        // Painting does not render: a missing thumbnail comes back null, is queued by the preview
        // and appears with a later repaint.
        const QPixmap thumb = m_preview->CachedThumbnail(index.row());
        const QPoint at(cell.left() + m_preview->ThumbLeftMargin, cell.top() + 10);
        painter->drawPixmap(at, thumb);
        if (!thumb.isNull()) {
            painter->setPen(option.palette.dark().color());
            // The rectangle grows by one pixel to the top and left, because drawRect already
            // reaches one pixel beyond the right and bottom edge. The frame thus lies just outside
            // the picture.
            painter->drawRect(QRect(at, thumb.size()).adjusted(-1, -1, 0, 0));
        }
        const QString number = QString::number(index.row() + 1);
        // Text bounds start above the baseline, with a negative top. Subtracting it moves the box
        // to the cell's upper edge: with a top of -12, the shift is the cell's top plus 12.
        const QRect box = option.fontMetrics.boundingRect(number).adjusted(-2, 0, 2, 0).translated(cell.topLeft() - QPoint(0, option.fontMetrics.boundingRect(number).top()));
        painter->fillRect(box, option.palette.button());
        painter->setPen(option.palette.buttonText().color());
        painter->drawText(box, Qt::AlignCenter, number);
    }

private:
    TMyStandardPreview* m_preview;
};

}  // namespace

// ---------------------------------------------------------------------------------------------
TPreviewView::TPreviewView(const TReportPages& pages, QWidget* parent)
    : QAbstractScrollArea(parent), m_pages(pages), m_pageCount(pages.PageCount())
{
    setAccessibleName(QStringLiteral("Seitenansicht"));
    setFocusPolicy(Qt::StrongFocus);
    setFrameShape(QFrame::NoFrame);  // the dark ground sets the page off; a frame costs its paint
    // The page covers most of the view: only the ground around it is filled, in paintEvent.
    viewport()->setBackgroundRole(QPalette::Dark);
    // With this attribute Qt does not clear the background, so paintEvent has to cover the whole
    // viewport itself.
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    verticalScrollBar()->setTracking(true);
    horizontalScrollBar()->setTracking(true);
}

QSize TPreviewView::PagePixels() const
{
    // At 96 dpi and 100 % there are 3.78 dots per mm, so an A4 page of 210 by 297 mm becomes 794
    // by 1123 pixels. At least one pixel remains at a tiny zoom.
    const double dotsPerMm = logicalDpiX() / 25.4 * m_zoom / 100;
    return QSize(std::max(1, qRound(m_pages.PageWidthMm * dotsPerMm)), std::max(1, qRound(m_pages.PageHeightMm * dotsPerMm)));
}

void TPreviewView::SetPageCount(int count)
{
    const bool wasEmpty = m_pageCount == 0;
    // The count may stay below the number of pages in m_pages while the last one is still being
    // laid out. The current page is pulled back into the new range.
    m_pageCount = std::clamp(count, 0, m_pages.PageCount());
    m_page = std::clamp(m_page, 0, std::max(0, m_pageCount - 1));
    // Further pages do not change the one on show, so a repaint is needed just when the view turns
    // from empty to filled or back.
    if (wasEmpty != (m_pageCount == 0))
        viewport()->update();
}

void TPreviewView::Repaint()
{
    // Marks the image as outdated and drops one rendered ahead, as both show the page as it was
    // painted earlier.
    m_imagePage = -1;
    m_firstImage.reset();
    viewport()->update();
}

void TPreviewView::SetPage(int page)
{
    if (m_pageCount == 0)
        return;
    page = std::clamp(page, 0, m_pageCount - 1);
    // Asking for the same page is skipped only while its image is current; after a zoom change the
    // update below is still requested.
    if (page == m_page && m_imagePage == page)
        return;
    m_page = page;
    viewport()->update();
}

void TPreviewView::SetZoom(double percent)
{
    percent = std::clamp(percent, 1.0, 1000.0);
    // applyZoom calls this on each resize in the fitted modes, and an unchanged value must not
    // discard the rendered page.
    if (std::abs(percent - m_zoom) < 1e-9)
        return;
    m_zoom = percent;
    m_imagePage = -1;
    updateBars();
    viewport()->update();
}

double TPreviewView::WholePageZoom() const
{
    // The tighter direction decides. A viewport of 1020 by 820 leaves 1000 by 800 within the gaps;
    // for A4 at 96 dpi the width would allow 126 % and the height 71.3 %, so 71.3 is the result.
    const QSize area = viewport()->size() - QSize(2 * PageGap, 2 * PageGap);
    const double dotsPerMm = logicalDpiX() / 25.4 / 100;
    return std::max(1.0, std::min(area.width() / (m_pages.PageWidthMm * dotsPerMm), area.height() / (m_pages.PageHeightMm * dotsPerMm)));
}

double TPreviewView::PageWidthZoom() const
{
    // The vertical bar will show at page width; leave its room.
    const int width = viewport()->width() + (verticalScrollBar()->isVisible() ? 0 : -verticalScrollBar()->sizeHint().width());
    // With an 820 pixel wide viewport, a visible bar, 96 dpi and A4, the 800 pixels left are
    // divided by 7.94 pixels per percent, which gives about 100.8.
    return std::max(1.0, (width - 2 * PageGap) / (m_pages.PageWidthMm * logicalDpiX() / 25.4 / 100));
}

const QImage& TPreviewView::PageImage()
{
    // The size is compared along with the page, since it also reflects a changed screen
    // resolution. The returned reference is to the cache itself, so its content changes with the
    // next page or zoom.
    if (m_imagePage != m_page || m_image.size() != PagePixels()) {
        if (m_firstImage && m_firstImagePage == m_page && m_firstImageSize == PagePixels()) {
            m_image = m_firstImage->Take();
            ++RenderedAhead;
        } else {
            m_image = m_pageCount ? renderPage(m_pages, m_page, PagePixels()) : QImage();
        }
        m_imagePage = m_page;
    }
    // Taken or outdated: a page, zoom or size changed before the first paint renders here.
    m_firstImage.reset();
    return m_image;
}

// Zoom and size are known once the view is laid out; the page renders on worker threads while
// the window is shown, and the first paint renders what bands are left and waits for the rest.
void TPreviewView::showEvent(QShowEvent* event)
{
    QAbstractScrollArea::showEvent(event);
    // Rendering ahead serves the first paint alone. It is left out once something was painted,
    // while a rendering is pending, without pages, or when the image is already there.
    if (Painted > 0 || m_firstImage || m_pageCount == 0 || m_imagePage == m_page)
        return;
    m_firstImagePage = m_page;
    // PageImage takes the prepared image just for this page and size; a zoom change in between
    // makes it render anew.
    m_firstImageSize = PagePixels();
    m_firstImage = TPageRenderAhead::Start(m_pages, m_page, m_firstImageSize);
}

void TPreviewView::updateBars()
{
    const QSize page = PagePixels() + QSize(2 * PageGap, 2 * PageGap);
    // The range is what sticks out of the viewport: a 794 pixel page plus two gaps is 814 wide, so
    // a 600 pixel viewport scrolls from 0 to 214. A page that fits gives 0 to 0.
    horizontalScrollBar()->setRange(0, std::max(0, page.width() - viewport()->width()));
    horizontalScrollBar()->setPageStep(viewport()->width());
    horizontalScrollBar()->setSingleStep(20);
    verticalScrollBar()->setRange(0, std::max(0, page.height() - viewport()->height()));
    verticalScrollBar()->setPageStep(viewport()->height());
    verticalScrollBar()->setSingleStep(20);
}

void TPreviewView::paintEvent(QPaintEvent*)
{
    QPainter painter(viewport());
    const QBrush ground = viewport()->palette().brush(QPalette::Dark);
    if (m_pageCount == 0) {
        // nothing to wait for: the bars follow this first paint all the same
        painter.fillRect(viewport()->rect(), ground);
        if (++Painted == 1)
            Q_EMIT firstPagePainted();
        return;
    }
    const QImage& image = PageImage();
    // Centres a narrow page but keeps the gap at the left once the page is wider than the view. A
    // 794 pixel image in a 1000 pixel viewport starts at 103, less the scroll position.
    const int x = std::max(PageGap, (viewport()->width() - image.width()) / 2) - horizontalScrollBar()->value();
    const int y = PageGap - verticalScrollBar()->value();
    const QRect page(x, y, image.width(), image.height());
    const QRect shadow = page.translated(3, 3);
    // Ground and shadow are cut out around the page, so the pixels under the image are not filled
    // first and then painted over.
    for (const QRect& r : QRegion(viewport()->rect()).subtracted(QRegion(page).united(shadow)))
        painter.fillRect(r, ground);
    for (const QRect& r : QRegion(shadow).subtracted(page))
        painter.fillRect(r, Qt::black);
    painter.drawImage(x, y, image);
    // The counter makes this signal go out once in the view's life, however often it is painted
    // later.
    if (++Painted == 1)
        Q_EMIT firstPagePainted();
}

void TPreviewView::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    // The ranges are set for the present zoom first. If a listener of resized() changes the zoom,
    // SetZoom sets them once more.
    updateBars();
    Q_EMIT resized();
}

void TPreviewView::mousePressEvent(QMouseEvent* event)
{
    // A click on the page brings the keyboard back from the page field or the lists, so the paging
    // keys work again.
    setFocus();
    QAbstractScrollArea::mousePressEvent(event);
}

// ---------------------------------------------------------------------------------------------
TMySearchDlg::TMySearchDlg(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Text Suchen"));
    setAccessibleName(QStringLiteral("Text Suchen"));
    auto* form = new QFormLayout(this);
    Edit = new QLineEdit(this);
    Edit->setObjectName(QStringLiteral("Edit"));
    Edit->setAccessibleName(QStringLiteral("Suchbegriff"));
    form->addRow(QStringLiteral("Suchbegriff"), Edit);
    CaseBox = new QCheckBox(QStringLiteral("Groß-/Kleinschreibung beachten"), this);
    CaseBox->setObjectName(QStringLiteral("CaseBox"));
    CaseBox->setAccessibleName(CaseBox->text());
    form->addRow(CaseBox);
    auto* buttons = new QDialogButtonBox(this);
    QPushButton* ok = buttons->addButton(QStringLiteral("&OK"), QDialogButtonBox::AcceptRole);
    ok->setAccessibleName(QStringLiteral("OK"));
    // Enter in the search field accepts the dialog through this default button.
    ok->setDefault(true);
    buttons->addButton(QStringLiteral("&Abbruch"), QDialogButtonBox::RejectRole)->setAccessibleName(QStringLiteral("Abbruch"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    form->addRow(buttons);
}

void TMySearchDlg::GetText(QString& text) const { text = Edit->text(); }

bool TMySearchDlg::GetCase() const { return CaseBox->isChecked(); }

// ---------------------------------------------------------------------------------------------
TMyStandardPreview::TMyStandardPreview(const TReportPages& pages, const QString& title, TReport* report,
                                       TReportCustom* form, QWidget* parent)
    : QDialog(parent ? parent : PreviewHooks().MainWindow), m_pages(pages), m_title(title), m_report(report), m_form(form)
{
    setWindowFlag(Qt::Window);
    setWindowFlag(Qt::WindowMinMaxButtonsHint);
    // The functions at the end of this file keep the preview as a local variable, so closing the
    // window must not delete it.
    setAttribute(Qt::WA_DeleteOnClose, false);
    // This is a copy, so callbacks set for this window, such as OnCustomPrint, do not reach the
    // shared set.
    Hooks = PreviewHooks();
    PreviewHooks().ReportTitle = title;
    setWindowTitle(QStringLiteral("Report Preview : ") + title);
    setAccessibleName(QStringLiteral("Druckvorschau"));
    m_thumbs.resize(size_t(pages.PageCount()));
    buildUi();
}

namespace {

// The report's first page, the rest left to the preview.
const TReportPages& firstPageLaidOut(TReport& report)
{
    // Runs while the arguments of the delegated constructor are built, so the window starts with a
    // page to measure and show. An exception thrown here reaches the caller, as there is no window
    // yet that could report it.
    report.BeginLayout();
    report.LayoutStep(1);
    return report.Pages();
}

// Pages the layout adds before it gives the event loop its turn: short enough for the window
// to answer a click at once.
constexpr int LayoutSliceMs = 15;
// The page count, field and thumbnail rows follow the layout this often: every slice, their
// repaint would cost the layout a tenth of its time.
constexpr int LaidOutShownMs = 80;

}  // namespace

TMyStandardPreview::TMyStandardPreview(TReport& report, TReportCustom* form, QWidget* parent)
    : TMyStandardPreview(firstPageLaidOut(report), report.Title, &report, form, parent)
{
    // The first step may already have laid out the whole report; then no timer is needed.
    m_layingOut = report.LayoutRunning();
    if (!m_layingOut)
        return;
    // The other constructor counted what m_pages holds. Here the view and the thumbnails are cut
    // to the finished pages, so that a page still being filled is not shown.
    QRPreview->SetPageCount(report.FinishedPages());
    m_thumbs.resize(size_t(QRPreview->PageCount()));
    m_layoutTimer = new QTimer(this);
    // An interval of 0 fires once the event loop has worked off its waiting events, so input comes
    // between two slices. showControls starts the timer.
    m_layoutTimer->setInterval(0);
    connect(m_layoutTimer, &QTimer::timeout, this, &TMyStandardPreview::layoutSlice);
}

// A preview destroyed without done() must still end the report's layout.
TMyStandardPreview::~TMyStandardPreview() { stopLayout(); }

int TMyStandardPreview::PageCount() const { return QRPreview->PageCount(); }

bool TMyStandardPreview::layoutSteps(const std::function<bool()>& steps, bool showNow)
{
    // The callback returns true when the layout has ended, and the window is then brought up to
    // date at once. Otherwise it is refreshed for new pages if showNow is set or 80 ms have passed
    // since the last refresh. Exceptions end here, as they must not pass through Qt's event
    // handling.
    try {
        if (steps())
            pagesLaidOut();
        else if (QRPreview->PageCount() != m_report->FinishedPages()
                 && (showNow || !m_laidOutShown.isValid() || m_laidOutShown.elapsed() >= LaidOutShownMs))
            pagesLaidOut();
        return true;
    } catch (const std::exception& e) {
        // Stopping comes before the message box, whose event loop would otherwise let the timer
        // start further slices.
        stopLayout();
        pagesLaidOut();
        runMessageBox(this, QMessageBox::Warning, ExceptionText(e));
    } catch (...) {
        stopLayout();
        pagesLaidOut();
        runMessageBox(this, QMessageBox::Warning, QStringLiteral("Unbekannter Fehler"));
    }
    return false;
}

void TMyStandardPreview::layoutSlice()
{
    if (!m_layingOut)
        return;
    layoutSteps([this] {
        // The clock is checked between steps, so a slice runs over its time by one step at most.
        QElapsedTimer slice;
        slice.start();
        bool ended = false;
        while (!ended && slice.elapsed() < LayoutSliceMs)
            ended = m_report->LayoutStep(1);
        return ended;
    }, false);
}

bool TMyStandardPreview::FinishLayout()
{
    // A layout that was stopped leaves nothing to run, so later calls return true and work with
    // the pages there are. False is returned just by the call in which the layout fails, after the
    // message was shown.
    if (!m_layingOut)
        return true;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const bool ok = layoutSteps([this] {
        m_report->FinishLayout();
        return true;
    });
    // layoutSteps catches exceptions and returns false, so the override cursor is taken back in
    // both cases.
    QApplication::restoreOverrideCursor();
    return ok;
}

// The pages laid out so far into the view, list and page count; at the end the pages painted
// so far once more, for the page count their texts show.
void TMyStandardPreview::pagesLaidOut()
{
    // Restarts the clock by which layoutSteps spaces the refreshes.
    m_laidOutShown.start();
    const bool ended = m_layingOut && !m_report->LayoutRunning();
    // While the layout runs, the last page in m_pages may be incomplete, so the finished ones
    // count; afterwards it is the full number.
    const int count = m_report->LayoutRunning() ? m_report->FinishedPages() : m_pages.PageCount();
    if (ended) {
        m_layingOut = false;
        if (m_layoutTimer)
            m_layoutTimer->stop();
    }
    if (count != QRPreview->PageCount()) {
        QRPreview->SetPageCount(count);
        m_thumbs.resize(size_t(count));
        // Before attachThumbModel has run, the list has no model and the cast gives null. The
        // model made later starts with the count of that moment.
        if (auto* model = dynamic_cast<TThumbModel*>(ThumbGrid->model()))
            model->SetPageCount(count);
        UpdateInfo();
    }
    if (ended) {
        std::fill(m_thumbs.begin(), m_thumbs.end(), QPixmap());
        QRPreview->Repaint();
        ThumbGrid->viewport()->update();
    }
}

void TMyStandardPreview::stopLayout()
{
    if (!m_layingOut)
        return;
    m_layingOut = false;
    if (m_layoutTimer)
        m_layoutTimer->stop();
    // A preview of ready-made pages has no report to stop.
    if (m_report)
        m_report->StopLayout();
}

int TMyStandardPreview::CurrentPage() const { return QRPreview->Page() + 1; }

void TMyStandardPreview::buildUi()
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* bar = new QToolBar(this);
    bar->setAccessibleName(QStringLiteral("Werkzeugleiste"));
    layout->addWidget(bar);
    m_toolBar = bar;
    const auto button = [this, bar](const QString& text, auto slot) {
        auto* b = new TPreviewButton(bar);
        b->setText(text);
        b->setToolTip(text);
        b->setAccessibleName(text);
        b->setAutoRaise(true);
        connect(b, &QToolButton::clicked, this, slot);
        bar->addWidget(b);
        return b;
    };
    button(QStringLiteral("Ganze Seite"), &TMyStandardPreview::ZoomWholePage);
    button(QStringLiteral("Seitenbreite"), &TMyStandardPreview::ZoomPageWidth);
    button(QStringLiteral("100 %"), [this] { ZoomTo(100); });
    CBZoom = new TPreviewZoomBox(bar);
    CBZoom->setObjectName(QStringLiteral("CBZoom"));
    CBZoom->setEditable(true);
    CBZoom->setAccessibleName(QStringLiteral("Zoom"));
    for (const char* item : ZoomItems)
        CBZoom->addItem(QString::fromUtf8(item));
    // Typed values take effect but are not added to the list, whose indexes have to stay fixed.
    CBZoom->setInsertPolicy(QComboBox::NoInsert);
    // This signal comes from a user's choice and not from setEditText, so applyZoom can write into
    // the box without being called back.
    connect(CBZoom, &QComboBox::activated, this, &TMyStandardPreview::zoomBoxChosen);
    connect(CBZoom->lineEdit(), &QLineEdit::returnPressed, this, &TMyStandardPreview::zoomTextEntered);
    bar->addWidget(CBZoom);
    bar->addSeparator();
    button(QStringLiteral("erste Seite"), [this] { SelectPage(1); });
    button(QStringLiteral("vorherige Seite"), [this] { SelectPage(CurrentPage() - 1); });
    EditSeite = new TZahlEdit(bar);
    EditSeite->setObjectName(QStringLiteral("EditSeite"));
    EditSeite->setAccessibleName(QStringLiteral("Seite"));
    EditSeite->setMaximumWidth(60);
    EditSeite->SetReturnBeep(true);  // Enter goes to the typed page, not to a default button
    connect(EditSeite, &QLineEdit::returnPressed, this, [this] { SelectPage(EditSeite->ZahlInt()); });
    bar->addWidget(EditSeite);
    LabelSeite = new QLabel(bar);
    LabelSeite->setObjectName(QStringLiteral("LabelSeite"));
    bar->addWidget(LabelSeite);
    button(QStringLiteral("nächste Seite"), [this] { SelectPage(CurrentPage() + 1); });
    button(QStringLiteral("letzte Seite"), &TMyStandardPreview::SelectLastPage);
    button(QStringLiteral("Gehe zu"), &TMyStandardPreview::GotoClick);
    button(QStringLiteral("Suchen"), &TMyStandardPreview::SearchClick)->setVisible(ShowSearch);
    bar->addSeparator();
    // The handler can set abbruch to suppress the repaint. Without a handler showControls hides
    // this button.
    TbSeiteEinrichten = button(QStringLiteral("Seite einrichten"), [this] {
        bool abbruch = false;
        if (OnSeiteEinrichten)
            OnSeiteEinrichten(abbruch);
        if (!abbruch)
            QRPreview->viewport()->update();
    });
    button(QStringLiteral("Drucken"), &TMyStandardPreview::PrintClick);
    TbExport = button(QStringLiteral("Export"), &TMyStandardPreview::ExportClick);
    button(QStringLiteral("Schließen"), &QDialog::reject);

    // This is the name Qt itself gives the toolbar's overflow button; if none is found under it,
    // the accessible name is simply not set.
    if (auto* more = bar->findChild<QToolButton*>(QStringLiteral("qt_toolbar_ext_button")))
        more->setAccessibleName(QStringLiteral("Weitere Schaltflächen"));

    auto* splitter = new QSplitter(this);
    splitter->setAccessibleName(QStringLiteral("Teiler"));
    layout->addWidget(splitter, 1);
    // The panel's room is kept while it waits for the first page: the page is laid out once.
    m_sidePanel = new QWidget(splitter);
    auto* sideLayout = new QVBoxLayout(m_sidePanel);
    sideLayout->setContentsMargins(0, 0, 0, 0);
    Tabs = new QTabWidget(m_sidePanel);
    Tabs->setObjectName(QStringLiteral("Tabs"));
    Tabs->setAccessibleName(QStringLiteral("Seitenleiste"));
    sideLayout->addWidget(Tabs);
    ThumbGrid = new QListView(Tabs);
    ThumbGrid->setObjectName(QStringLiteral("ThumbGrid"));
    ThumbGrid->setAccessibleName(QStringLiteral("Piktogramme"));
    ThumbGrid->setItemDelegate(new TThumbDelegate(this));
    ThumbGrid->setUniformItemSizes(true);
    ThumbGrid->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    ThumbGrid->setAutoScroll(false);  // SelectPage scrolls; a new current row alone lays nothing out
    m_thumbViewport = ThumbGrid->viewport();
    // ResizeThumb has to follow the viewport and not the list, as the viewport also gets narrower
    // when a scroll bar appears.
    m_thumbViewport->installEventFilter(this);
    // The order of the tabs matters: showControls and RunSearch address the thumbnails as 0 and
    // the search results as 1.
    Tabs->addTab(ThumbGrid, QStringLiteral("Piktogramme"));
    auto* searchTab = new QWidget(Tabs);
    auto* searchLayout = new QVBoxLayout(searchTab);
    SearchTextLabel = new QLabel(searchTab);
    searchLayout->addWidget(SearchTextLabel);
    SearchResultBox = new QListWidget(searchTab);
    SearchResultBox->setObjectName(QStringLiteral("SearchResultBox"));
    SearchResultBox->setAccessibleName(QStringLiteral("Suchergebnisse"));
    connect(SearchResultBox, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
        // An item without a stored page number yields 0 and leads to page 1.
        const int page = item->data(Qt::UserRole).toInt();
        SelectPage(page >= 1 && page <= PageCount() ? page : 1);
    });
    searchLayout->addWidget(SearchResultBox);
    Tabs->addTab(searchTab, QStringLiteral("Suchergebnisse"));
    QRPreview = new TPreviewView(m_pages, splitter);
    QRPreview->setObjectName(QStringLiteral("QRPreview"));
    QRPreview->installEventFilter(this);
    // In the two fitted modes a resize leads to a new zoom, while a fixed zoom stays.
    connect(QRPreview, &TPreviewView::resized, this, &TMyStandardPreview::applyZoom);
    // Queued, so the widgets are shown after the paint event has returned and not from inside it.
    connect(QRPreview, &TPreviewView::firstPagePainted, this, &TMyStandardPreview::showControls, Qt::QueuedConnection);
    splitter->setStretchFactor(0, 0);
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({220, 800});

    auto* status = new QStatusBar(this);
    status->setSizeGripEnabled(false);
    for (int i = 0; i < 3; ++i) {
        StatusPanels[i] = new QLabel(status);
        StatusPanels[i]->setObjectName(QStringLiteral("StatusPanels%1").arg(i + 1));
        status->addWidget(StatusPanels[i], i == 2 ? 1 : 0);
    }
    StatusPanels[0]->setMinimumWidth(50);
    layout->addWidget(status);
    m_statusBar = status;

    // Until the first page is on the screen only the page view paints; the bars keep their room.
    for (QWidget* w : {static_cast<QWidget*>(bar), static_cast<QWidget*>(status)}) {
        // Without the retained size the page view would take the room of the hidden bars, and
        // showing them would resize it and render the page again.
        QSizePolicy policy = w->sizePolicy();
        policy.setRetainSizeWhenHidden(true);
        w->setSizePolicy(policy);
        w->setVisible(false);
    }
    Tabs->setVisible(false);
}

void TMyStandardPreview::setVisible(bool visible)
{
    const bool first = visible && !m_shownOnce;
    // Geometry and texts are set before QDialog::setVisible, because that call brings the first
    // layout. Later shows skip this and keep the size the window has.
    if (first) {
        placeOnFirstShow();
        UpdateInfo();  // the bars' texts before their first layout, which they size
    }
    QDialog::setVisible(visible);
    // Every widget asked for its polish when it was made; showing polished them all, so the
    // requests would only keep the first page waiting.
    if (first && isVisible()) {
        QCoreApplication::removePostedEvents(this, QEvent::PolishRequest);
        for (QWidget* w : findChildren<QWidget*>())
            QCoreApplication::removePostedEvents(w, QEvent::PolishRequest);
        // The hidden status bar would measure its labels again for its height before the first
        // paint; it does so when it shows, right after the page.
        QCoreApplication::removePostedEvents(m_statusBar, QEvent::LayoutRequest);
    }
}

// Size and place before the first layout, so that the window is laid out once, at its size.
void TMyStandardPreview::placeOnFirstShow()
{
    m_shownOnce = true;
    // With neither thumbnails nor search the panel takes no room. Both flags therefore have to be
    // set before the first show.
    m_sidePanel->setVisible(ShowThumbs || ShowSearch);
    QWidget* main = Hooks.MainWindow;
    // Without a main window in the hooks, the first other visible top-level QMainWindow serves;
    // inherits() accepts derived classes too.
    if (!main)
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w != this && w->isVisible() && w->inherits("QMainWindow")) {
                main = w;
                break;
            }
    // A main window at least 500 pixels wide lends its geometry. A narrower or missing one leads
    // to a maximized preview.
    if (main && main->width() > 499) {
        setGeometry(main->geometry());
    } else {
        // The maximized window's room is the screen's less the frame: sized to it, the platform's
        // resize to the maximized size changes nothing and the window is not laid out again.
        create();
        // The frame can be asked only of a native window, which create() makes ahead of showing.
        // Without a handle the margins count as zero.
        const QMargins frame = windowHandle() ? windowHandle()->frameMargins() : QMargins();
        if (const QScreen* s = screen())
            resize(s->availableGeometry().size().shrunkBy(frame));
        setWindowState(windowState() | Qt::WindowMaximized);
    }
}

void TMyStandardPreview::showControls()
{
    // The controls are brought up once. If the window was closed before the queued signal arrived,
    // nothing is shown and no layout timer starts.
    if (m_controlsShown || !isVisible())
        return;
    m_controlsShown = true;
    // The handler may be set after construction, so the button's visibility is decided here and
    // not in buildUi.
    TbSeiteEinrichten->setVisible(bool(OnSeiteEinrichten));
    Tabs->setTabVisible(0, ShowThumbs);
    Tabs->setTabVisible(1, ShowSearch);
    m_toolBar->setVisible(true);
    m_statusBar->setVisible(true);
    // Replaces the layout request that setVisible removed, now that the labels may be measured.
    QCoreApplication::postEvent(m_statusBar, new QEvent(QEvent::LayoutRequest));
    Tabs->setVisible(ShowThumbs || ShowSearch);
    // Unless SelectPage did so earlier, the list gets its model here, when the first page is
    // already on the screen.
    attachThumbModel();
    // Further pages wait until now, so the layout does not compete with the first paint.
    if (m_layingOut)
        m_layoutTimer->start();
}

void TMyStandardPreview::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // The page gets the focus so that the paging keys work as soon as the window is open.
    QRPreview->setFocus();
    applyZoom();
    UpdateInfo();
}

void TMyStandardPreview::done(int result)
{
    // Accepting, rejecting and closing the window end up here, and a running layout must not go on
    // behind a closed window.
    stopLayout();
    // Hooks that belong to one preview end with it.
    Hooks.OnExport = nullptr;
    TPreviewHooks& global = PreviewHooks();
    // OnGetMyExportFilterList and OnSetExportFilter stay in the shared set, as
    // InstallReportPreviewHooks sets them for later previews too.
    global.OnExport = nullptr;
    global.OnBeforeExport = nullptr;
    global.OnAfterExport = nullptr;
    global.OnAfterChooseFilter = nullptr;
    QDialog::done(result);
}

void TMyStandardPreview::UpdateInfo()
{
    // A preview without pages shows page 0 of 0.
    const int page = PageCount() ? CurrentPage() : 0;
    // The field is written just when it is empty or its number differs, which leaves a matching
    // entry and the cursor in it alone.
    if (EditSeite->text().isEmpty() || EditSeite->ZahlInt() != page)
        EditSeite->SetZahlInt(page);
    LabelSeite->setText(QStringLiteral(" ") + pvText(2700, QStringLiteral("von %s"), QString::number(PageCount())));
    StatusPanels[1]->setText(QStringLiteral("Seite %1 von %2").arg(page).arg(PageCount()));
    StatusPanels[2]->setText(m_title);
}

void TMyStandardPreview::SelectLastPage()
{
    // A failure has already been reported by then, and the jump goes to the last page there is.
    FinishLayout();
    SelectPage(PageCount());
}

void TMyStandardPreview::SelectPage(int pageNumber)
{
    if (m_layingOut && pageNumber > PageCount()) {
        // A page beyond the finished ones is laid out on demand. With 12 pages finished and page
        // 40 asked for, the first step gets 28. The loop goes on until page 40 is finished, or
        // returns true when the report ends earlier.
        layoutSteps([this, pageNumber] {
            while (m_report->FinishedPages() < pageNumber)
                if (m_report->LayoutStep(pageNumber - m_report->FinishedPages()))
                    return true;
            return false;
        });
    }
    if (PageCount() == 0)
        return;
    // Requests past either end stop there, so the buttons can pass CurrentPage() - 1 or + 1
    // unchecked.
    pageNumber = std::clamp(pageNumber, 1, PageCount());
    QRPreview->SetPage(pageNumber - 1);
    {
        attachThumbModel();
        // Without the blocker the new current row would call SelectPage again through
        // currentRowChanged.
        const QSignalBlocker block(ThumbGrid->selectionModel());
        ThumbGrid->setCurrentIndex(ThumbGrid->model()->index(pageNumber - 1, 0));
    }
    ThumbGrid->scrollTo(ThumbGrid->model()->index(pageNumber - 1, 0));
    UpdateInfo();
}

QString TMyStandardPreview::adrAttribute(const QString& key, const QString& attribute)
{
    // The contacts object is created on first use and then kept, so the message about a missing
    // program appears once per preview and not once per cell. If creation fails, the result is
    // empty and the next cell tries again.
    if (!m_contacts) {
        m_contacts = CreateContacts(false);
        if (!m_contacts)
            return {};
        if (!m_contacts->ProgramInstalled() && !m_contacts->ProgramName().isEmpty())
            runMessageBox(this, QMessageBox::Information,
                          pvText(2710, QStringLiteral("%s ist nicht installiert."), m_contacts->ProgramName()));
    }
    // E-mail addresses are requested just when the attribute asks for them, and the request has to
    // come before the lookup.
    if (attribute == pvText(6518, QStringLiteral("E-Mail")))
        m_contacts->SetEMailNeeded(true);
    const TMyAdress* adress = m_contacts->FindAdressByEntryID(key);
    return adress ? ContactAttributeText(*adress, attribute) : QString();
}

void TMyStandardPreview::attachThumbModel()
{
    if (ThumbGrid->model())
        return;
    // setModel gives the list a new selection model, so the connection has to follow it. The check
    // above keeps a second call from connecting twice.
    ThumbGrid->setModel(new TThumbModel(PageCount(), ThumbGrid));
    connect(ThumbGrid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) {
                if (current.isValid())
                    SelectPage(current.row() + 1);
            });
    if (PageCount() > 0) {
        // Marks the page on show as the current row without treating this as a click on a
        // thumbnail.
        const QSignalBlocker block(ThumbGrid->selectionModel());
        ThumbGrid->setCurrentIndex(ThumbGrid->model()->index(CurrentPage() - 1, 0));
    }
}

void TMyStandardPreview::ResizeThumb()
{
    // A 204 pixel wide viewport gives a column of 200, a picture width of 180 and a margin of 10.
    // For A4 and a 15 pixel font the height is 254 - 15 = 239. The lower limits of 10 keep the
    // sizes positive in a very narrow panel.
    const int colWidth = ThumbGrid->viewport()->width() - 4;
    ThumbFontHeight = ThumbGrid->fontMetrics().height();
    ThumbDrawWidth = std::max(10, colWidth - 20);
    ThumbDrawHeight = std::max(10, int(ThumbDrawWidth * m_pages.PageHeightMm / m_pages.PageWidthMm) - ThumbFontHeight);
    ThumbLeftMargin = std::max(0, (colWidth - ThumbDrawWidth) / 2);
    for (QPixmap& thumb : m_thumbs)
        if (!thumb.isNull() && thumb.width() != ThumbDrawWidth)
            thumb = QPixmap();
    // A fixed grid lays the rows out once, when the list next paints.
    ThumbGrid->setGridSize(QSize(ThumbDrawWidth + 20, ThumbDrawHeight + 20));
    ThumbGrid->viewport()->update();
}

QPixmap TMyStandardPreview::Thumbnail(int page)
{
    // A page that is not finished yet is refused like a bad index and gives a null picture.
    if (page < 0 || page >= int(m_thumbs.size()) || page >= PageCount())
        return {};
    QPixmap& thumb = m_thumbs[size_t(page)];
    if (thumb.isNull()) {
        // Rendered in the page's own proportions, then fitted into the lower area that leaves room
        // for a line of text: 180 by 254 fitted into 180 by 239 gives about 169 by 239.
        const QImage image = renderPage(m_pages, page, QSize(ThumbDrawWidth, int(ThumbDrawWidth * m_pages.PageHeightMm / m_pages.PageWidthMm)));
        thumb = QPixmap::fromImage(image.scaled(ThumbDrawWidth, ThumbDrawHeight, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    }
    return thumb;
}

QPixmap TMyStandardPreview::CachedThumbnail(int page)
{
    if (page < 0 || page >= int(m_thumbs.size()))
        return {};
    if (m_thumbs[size_t(page)].isNull()) {
        // This is called while the list paints, so nothing is rendered here. The first missing
        // page starts one timer; pages missed before it fires join the same list, and a repaint
        // follows once they are drawn.
        if (m_pendingThumbs.empty())
            QTimer::singleShot(0, this, [this] {
                // Emptying the list before rendering lets pages missed later start a timer of
                // their own.
                const std::vector<int> pending = std::exchange(m_pendingThumbs, {});
                for (int p : pending)
                    Thumbnail(p);
                ThumbGrid->viewport()->update();
            });
        if (std::find(m_pendingThumbs.begin(), m_pendingThumbs.end(), page) == m_pendingThumbs.end())
            m_pendingThumbs.push_back(page);
    }
    return m_thumbs[size_t(page)];
}

int TMyStandardPreview::ThumbnailsDrawn() const
{
    return int(std::count_if(m_thumbs.begin(), m_thumbs.end(), [](const QPixmap& p) { return !p.isNull(); }));
}

void TMyStandardPreview::applyZoom()
{
    // With a fixed zoom neither branch applies and the value stays, but the box text is still
    // brought in line.
    if (m_zoomMode == ZoomMode::WholePage)
        QRPreview->SetZoom(QRPreview->WholePageZoom());
    else if (m_zoomMode == ZoomMode::PageWidth)
        QRPreview->SetZoom(QRPreview->PageWidthZoom());
    // a line edit lays its text out anew on every set, the same text included
    const QString text = QString::number(qRound(QRPreview->Zoom())) + QStringLiteral(" %");
    if (CBZoom->currentText() != text)
        CBZoom->setEditText(text);
}

void TMyStandardPreview::ZoomWholePage()
{
    m_zoomMode = ZoomMode::WholePage;
    applyZoom();
}

void TMyStandardPreview::ZoomPageWidth()
{
    m_zoomMode = ZoomMode::PageWidth;
    applyZoom();
}

void TMyStandardPreview::ZoomTo(double percent)
{
    // The mode changes first, as a later resize would otherwise return to a fitted zoom. applyZoom
    // then shows the value SetZoom really took: 5000 ends as "1000 %".
    m_zoomMode = ZoomMode::Fixed;
    QRPreview->SetZoom(percent);
    applyZoom();
}

void TMyStandardPreview::zoomBoxChosen(int index)
{
    // The two named entries carry no number, so they are told apart by index; the others are
    // parsed from the text the box now shows.
    if (index == ZoomItemWholePage)
        ZoomWholePage();
    else if (index == ZoomItemPageWidth)
        ZoomPageWidth();
    else
        zoomTextEntered();
}

void TMyStandardPreview::zoomTextEntered()
{
    // Takes the leading digits: "75 %" gives 75 and "12,5 %" gives 12. A text without them, such
    // as "abc", leaves the zoom alone and puts the current value back into the box.
    static const QRegularExpression leadingNumber(QStringLiteral("^\\s*(\\d+)"));
    const QRegularExpressionMatch m = leadingNumber.match(CBZoom->currentText());
    if (m.hasMatch())
        ZoomTo(m.captured(1).toDouble());
    else
        applyZoom();
}

void TMyStandardPreview::GotoClick()
{
    // The prompt names the last page, so the page count must be final.
    if (!FinishLayout())
        return;
    QInputDialog dialog(this);
    dialog.setInputMode(QInputDialog::IntInput);
    dialog.setWindowTitle(pvText(2720, QStringLiteral("Gehe zu")));
    dialog.setLabelText(pvText(2721, QStringLiteral("Seitennummer (1 - %s):"), QString::number(PageCount())));
    // The full int range lets the dialog return numbers outside the report. They lead to page 1
    // below instead of being forced into range by the dialog.
    dialog.setIntRange(std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
    dialog.setIntStep(1);
    dialog.setIntValue(CurrentPage());
    if (RunDialog(dialog) == QDialog::Accepted) {
        const int page = dialog.intValue();
        SelectPage(page >= 1 && page <= PageCount() ? page : 1);
    }
}

void TMyStandardPreview::SearchClick()
{
    TMySearchDlg dialog(this);
    if (RunDialog(dialog) != QDialog::Accepted)
        return;
    QString text;
    dialog.GetText(text);
    RunSearch(text, dialog.GetCase());
}

bool TMyStandardPreview::RunSearch(const QString& text, bool matchCase)
{
    // The layout has to end first, or hits on later pages would be missed. If it fails, the search
    // covers the pages that are there.
    FinishLayout();
    SearchResultBox->clear();
    SearchTextLabel->setText(text);
    const QList<int> hits = SearchReportPages(m_pages, text, matchCase);
    for (int page : hits) {
        auto* item = new QListWidgetItem(QStringLiteral("Seite ") + QString::number(page), SearchResultBox);
        // Hits are page numbers counted from 1, as SelectPage expects them.
        item->setData(Qt::UserRole, page);
    }
    if (hits.isEmpty()) {
        SearchResultBox->addItem(QStringLiteral("No matching text"));
        // Disabled, so that the line saying nothing was found cannot be clicked like a hit.
        SearchResultBox->setEnabled(false);
        return false;
    }
    SearchResultBox->setEnabled(true);
    Tabs->setCurrentIndex(1);
    SearchResultBox->setCurrentRow(0);
    SelectPage(hits.first());
    return true;
}

void TMyStandardPreview::PrintPages(QPrinter& printer)
{
    if (!FinishLayout() || PageCount() == 0)
        return;
    // The pages are laid out over the whole sheet, so the painter's origin has to be the corner of
    // the paper and not that of the printable area.
    printer.setFullPage(true);
    int first = 1, last = PageCount();
    // A first page of 0 means that no range was given, and a last page of 0 means up to the end.
    // In a report of 12 pages, 3 to 99 prints 3 to 12.
    if (printer.printRange() == QPrinter::PageRange && printer.fromPage() > 0) {
        first = std::max(1, printer.fromPage());
        last = std::min(PageCount(), printer.toPage() > 0 ? printer.toPage() : PageCount());
    }
    // The printer makes the copies itself where it can; otherwise each is painted.
    const int copies = printer.supportsMultipleCopies() ? 1 : std::max(1, printer.copyCount());
    const bool collate = printer.collateCopies();
    QPainter painter(&printer);
    bool firstSheet = true;
    const auto sheet = [&](int page) {
        // The painter starts on a fresh page, so a new one is needed before each sheet but the
        // first; otherwise a blank page would come out.
        if (!firstSheet)
            printer.newPage();
        firstSheet = false;
        m_pages.Paint(painter, page - 1);
    };
    // With two copies of pages 1 and 2, collated printing gives 1, 2, 1, 2 and the other order 1,
    // 1, 2, 2.
    if (collate)
        for (int c = 0; c < copies; ++c)
            for (int p = first; p <= last; ++p)
                sheet(p);
    else
        for (int p = first; p <= last; ++p)
            for (int c = 0; c < copies; ++c)
                sheet(p);
}

void TMyStandardPreview::PrintClick()
{
    if (!FinishLayout())
        return;
    // A custom print takes the place of the dialog, of OnPrint and of PrintPages.
    if (Hooks.OnCustomPrint) {
        Hooks.OnCustomPrint(*this);
        return;
    }
    QPrinter printer(QPrinter::HighResolution);
    printer.setFullPage(true);
    printer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), m_pages.Landscape ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF()));
    printer.setDocName(m_title);
    QPrintDialog dialog(&printer, this);
    dialog.setAccessibleName(QStringLiteral("Drucken"));
    dialog.setMinMax(1, std::max(1, PageCount()));
    dialog.setOptions(QAbstractPrintDialog::PrintPageRange | QAbstractPrintDialog::PrintCollateCopies | QAbstractPrintDialog::PrintCurrentPage);
    if (RunDialog(dialog) != QDialog::Accepted)
        return;
    if (OnPrint)
        OnPrint();
    // PrintPages knows ranges but not the choice of the current page, so that choice becomes a
    // range of one: with page 5 on show, 5 to 5.
    if (printer.printRange() == QPrinter::CurrentPage) {
        printer.setPrintRange(QPrinter::PageRange);
        printer.setFromTo(CurrentPage(), CurrentPage());
    }
    PrintPages(printer);
}

void TMyStandardPreview::ExportClick()
{
    if (!FinishLayout())
        return;
    // Stays empty without a hook or a form.
    QString myFormats;
    if (Hooks.OnGetMyExportFilterList && m_form)
        Hooks.OnGetMyExportFilterList(m_form, myFormats);
    TPreviewFilterInput in;
    in.HasDataSet = m_report && m_report->DataSet && m_report->DataSet->FieldCount() > 0;
    in.MyFormats = myFormats;
    // The texts the struct starts with serve as fallbacks where the language has none.
    in.DataSuffix = pvText(2702, in.DataSuffix);
    in.LayoutSuffix = pvText(2703, in.LayoutSuffix);
    in.CsvName = pvText(2704, in.CsvName);
    if (Hooks.OnBeforeExport)
        Hooks.OnBeforeExport(*this);
    // Filters and patterns share their indexes, and the code below relies on at least one filter
    // being returned.
    const std::vector<TPreviewFilter> filters = PreviewExportFilters(in);
    QStringList patterns;
    for (const TPreviewFilter& f : filters)
        patterns << PreviewFilterPattern(f);

    QFileDialog dialog(this, QStringLiteral("Bericht exportieren"));
    dialog.setAccessibleName(QStringLiteral("Bericht exportieren"));
    // Qt's own dialog is needed because its name field is looked up among the child widgets below.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setNameFilters(patterns);
    dialog.selectNameFilter(patterns.first());
    dialog.selectFile(PreviewExportFileName(m_title, filters.front().Ext));
    // A name typed without extension gets the type's before the dialog asks whether to replace
    // a file of that name.
    dialog.setDefaultSuffix(filters.front().Ext.toLower());
    // The captured lists are declared before the dialog and so outlive it.
    connect(&dialog, &QFileDialog::filterSelected, &dialog, [&dialog, &patterns, &filters](const QString& pattern) {
        const qsizetype i = patterns.indexOf(pattern);
        auto* nameBox = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        if (i >= 0)
            dialog.setDefaultSuffix(filters.at(size_t(i)).Ext.toLower());
        if (i < 0 || !nameBox || nameBox->text().isEmpty())
            return;
        // A typed folder is left alone.
        if (QFileInfo(dialog.directory().filePath(nameBox->text())).isDir())
            return;
        nameBox->setText(ReplaceExportExtension(nameBox->text(), filters.at(size_t(i)).Ext));
    });
    if (RunDialog(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        // The hook is also called on cancel, with the first filter, so OnBeforeExport has its
        // counterpart on this path too.
        if (Hooks.OnAfterExport)
            Hooks.OnAfterExport(filters.front().Ext, filters.front().Typ);
        return;
    }
    // An unknown pattern gives index -1, which becomes the first filter.
    const qsizetype chosen = std::max<qsizetype>(0, patterns.indexOf(dialog.selectedNameFilter()));
    const QString fileName = dialog.selectedFiles().first();
    // The file name takes part in the choice, so the result can differ from the pattern picked.
    // From here on this filter decides the extension and the kind of export.
    const TPreviewFilter& filter = filters.at(PreviewFilterForName(filters, size_t(chosen), fileName));
    if (Hooks.OnAfterChooseFilter)
        Hooks.OnAfterChooseFilter(filter.Ext, filter.Typ);
    exportTo(filter, ReplaceExportExtension(fileName, filter.Ext));
    if (Hooks.OnAfterExport)
        Hooks.OnAfterExport(filter.Ext, filter.Typ);
}

void TMyStandardPreview::exportTo(const TPreviewFilter& filter, const QString& fileName)
{
    bool exportOK = false;
    QString error;
    switch (filter.Typ) {
    case ftCustom:
        // The hook does the whole export, so the question about opening the file is skipped.
        if (Hooks.OnExport)
            Hooks.OnExport(*this, fileName);
        return;
    case ftSM: {
        // Without a data set the export ends quietly: exportOK stays false and error is empty.
        if (!m_report || !m_report->DataSet)
            break;
        const TMemTable* data = m_report->DataSet;
        std::unique_ptr<TMemTable> resolved;
        // Address cells are resolved into a separate table, so the report's own data set keeps its
        // keys. adrAttribute supplies the texts.
        if (HasAdrCells(*data))
            resolved = ResolveAdrCells(*data, [this](const QString& key, const QString& attribute) { return adrAttribute(key, attribute); });
        exportOK = ExportReportDataSet(resolved ? *resolved : *data, filter.Ext, fileName, m_title, &error);
        break;
    }
    case ftMyQrFilter: {
        if (!m_form)
            return;
        TMyXLSFilter xls(fileName);
        if (Hooks.OnSetExportFilter)
            Hooks.OnSetExportFilter(m_form, &xls);
        // Cancelling the filter's dialog or choosing Abort ends both the loop and the export,
        // while Retry checks the file again.
        bool go = xls.ShowDialog();
        while (go && IsExportTargetLocked(fileName))
            go = runMessageBox(this, QMessageBox::Warning,
                               pvText(2711, QStringLiteral("Die Datei %s ist geöffnet./nBitte schließen Sie sie und wählen Sie \"Wiederholen\"."), fileName),
                               QMessageBox::Retry | QMessageBox::Abort, QMessageBox::Retry) == QMessageBox::Retry;
        if (go) {
            m_form->ExportToFilter(xls);
            // that run laid the report out without keeping its pages: the shown ones come back
            m_form->Report().Prepare();
            QRPreview->viewport()->update();
            xls.Finish();
            exportOK = xls.ExportOK();
            // Failures of this filter are shown here; error stays empty, so no second message
            // follows below.
            if (!xls.Failure().text.isEmpty())
                ShowMessageDlg(xls.Failure().text, xls.Failure().info ? mtInformation : mtError, mbOK);
        }
        // The hook was given the address of a local object, so a null filter has to take its place
        // before xls goes out of scope.
        if (Hooks.OnSetExportFilter)
            Hooks.OnSetExportFilter(m_form, nullptr);
        // A cancelled export counts as no failure and returns without a message, but not before
        // the filter is detached above.
        if (!go)
            return;
        break;
    }
    default:
        exportOK = SaveReportPages(m_pages, fileName, &error);
        break;
    }
    if (!exportOK) {
        if (!error.isEmpty())
            runMessageBox(this, QMessageBox::Warning, error);
        return;
    }
    if (runMessageBox(this, QMessageBox::Question, pvText(2706, QStringLiteral("Die Datei %s wurde erstellt./nMöchten Sie sie öffnen?"), fileName),
                      QMessageBox::Yes | QMessageBox::No)
        == QMessageBox::Yes)
        QDesktopServices::openUrl(QUrl::fromLocalFile(fileName));
}

bool TMyStandardPreview::handleKey(QKeyEvent* event)
{
    // Compared for equality, so Ctrl together with Shift pages as if Ctrl were not held.
    const bool ctrlOnly = event->modifiers() == Qt::ControlModifier;
    QScrollBar* bar = QRPreview->verticalScrollBar();
    switch (event->key()) {
    case Qt::Key_PageUp:
        SelectPage(ctrlOnly ? 1 : CurrentPage() - 1);
        return true;
    case Qt::Key_PageDown:
        if (ctrlOnly)
            SelectLastPage();
        else
            SelectPage(CurrentPage() + 1);
        return true;
    case Qt::Key_Home:
        SelectPage(1);
        return true;
    case Qt::Key_End:
        SelectLastPage();
        return true;
    case Qt::Key_Up:
        // The key scrolls within the page first. At the upper edge it goes to the end of the
        // previous page, and on page 1 nothing happens.
        if (bar->value() > bar->minimum())
            bar->setValue(bar->value() - bar->singleStep());
        else if (CurrentPage() > 1) {
            SelectPage(CurrentPage() - 1);
            bar->setValue(bar->maximum());
        }
        // The key counts as handled even when nothing moved, so it is not passed on.
        return true;
    case Qt::Key_Down:
        if (bar->value() < bar->maximum())
            bar->setValue(bar->value() + bar->singleStep());
        else if (CurrentPage() < PageCount()) {
            SelectPage(CurrentPage() + 1);
            // Reading goes on at the upper edge of the new page, the counterpart of the jump to
            // the end with the Up key.
            bar->setValue(bar->minimum());
        }
        return true;
    default:
        return false;
    }
}

void TMyStandardPreview::keyPressEvent(QKeyEvent* event)
{
    // Keys not handled here go to QDialog, where Escape closes the window.
    if (!handleKey(event))
        QDialog::keyPressEvent(event);
}

bool TMyStandardPreview::eventFilter(QObject* watched, QEvent* event)
{
    // With the focus in the page view, its base class would use these keys for scrolling alone, so
    // they are taken before it sees them.
    if (watched == QRPreview && event->type() == QEvent::KeyPress && handleKey(static_cast<QKeyEvent*>(event)))
        return true;
    if (watched == m_thumbViewport && event->type() == QEvent::Resize)
        ResizeThumb();
    return QDialog::eventFilter(watched, event);
}

// ---------------------------------------------------------------------------------------------
int ShowPagesPreview(const TReportPages& pages, const QString& title, const std::function<void(TMyStandardPreview&)>& customPrint)
{
    // The custom print goes into this window's copy of the hooks, so it ends with the preview.
    TMyStandardPreview preview(pages, title);
    if (customPrint)
        preview.Hooks.OnCustomPrint = customPrint;
    return RunDialog(preview);
}

void ShowReportPreview(TReport& report, TReportCustom* form)
{
    // The report is used by reference while the dialog is open, as the timer goes on laying out
    // pages in it.
    TMyStandardPreview preview(report, form);
    RunDialog(preview);
}
