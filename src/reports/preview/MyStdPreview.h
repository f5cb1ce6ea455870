#pragma once

#include "ReportExport.h"

#include <QAbstractScrollArea>
#include <QDialog>
#include <QElapsedTimer>
#include <QImage>
#include <QPixmap>

#include <functional>
#include <memory>
#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListView;
class QListWidget;
class QPrinter;
class QSplitter;
class QTabWidget;
class QTimer;
class QToolButton;
class TCustomContacts;
class TMemTable;
class TMyQrFilter;
class TMyStandardPreview;
class TPageRenderAhead;
class TReport;
class TReportCustom;
class TReportPages;
class TZahlEdit;

// Process-wide hooks of the preview windows; each open window takes a copy of those set.
struct TPreviewHooks {
    // Prints in place of the preview's own printing (the calendar's planner pages).
    std::function<void(TMyStandardPreview& preview)> OnCustomPrint;
    std::function<void(TMyStandardPreview& preview, const QString& fileName)> OnExport;
    std::function<void(TMyStandardPreview& preview)> OnBeforeExport;
    // Extension (upper case) and kind of the chosen entry; after an export also when cancelled.
    std::function<void(const QString& ext, TReportFilterType typ)> OnAfterExport;
    std::function<void(const QString& ext, TReportFilterType typ)> OnAfterChooseFilter;
    // Hands the workbook filter (or none when the export ends) to the report form.
    std::function<void(TReportCustom* form, TMyQrFilter* filter)> OnSetExportFilter;
    // The form's own export formats, ";"-separated.
    std::function<void(TReportCustom* form, QString& filterList)> OnGetMyExportFilterList;
    QString ReportTitle;            // of the last preview
    QWidget* MainWindow = nullptr;  // previews take its place and are its popups when set
};
TPreviewHooks& PreviewHooks();

// Installs the program's preview hooks: the report form's workbook export.
void InstallReportPreviewHooks();

// The page view: one page painted at the zoom, scrolled inside the viewport.
class TPreviewView final : public QAbstractScrollArea {
    Q_OBJECT
public:
    explicit TPreviewView(const TReportPages& pages, QWidget* parent = nullptr);
    int Page() const { return m_page; }  // 0-based
    void SetPage(int page);
    // Pages shown: fewer than laid out while the last one is still being filled.
    int PageCount() const { return m_pageCount; }
    void SetPageCount(int count);
    // The page images painted so far are outdated (the page count in their texts changed).
    void Repaint();
    double Zoom() const { return m_zoom; }  // percent of the paper's size on the screen
    void SetZoom(double percent);
    double WholePageZoom() const;
    double PageWidthZoom() const;
    QSize PagePixels() const;
    // The page image at the zoom, rendered on first need.
    const QImage& PageImage();
    int Painted = 0;  // paint events: each drew the page, or the empty ground of a report without pages
    int RenderedAhead = 0;  // page images taken from the worker thread

Q_SIGNALS:
    // The first page is in the window: emitted from inside its paint.
    void firstPagePainted();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

Q_SIGNALS:
    void resized();

private:
    void updateBars();
    const TReportPages& m_pages;
    int m_pageCount = 0;
    int m_page = 0;
    double m_zoom = 100;
    QImage m_image;
    int m_imagePage = -1;
    // The first page rendered on worker threads while the window is being shown; taken by
    // PageImage when page and size still match.
    std::shared_ptr<TPageRenderAhead> m_firstImage;
    int m_firstImagePage = -1;
    QSize m_firstImageSize;
};

// The program's report preview: page view with zoom, navigation, thumbnails, search, print and
// export.
class TMyStandardPreview final : public QDialog {
    Q_OBJECT
public:
    // pages shown (owned by report when one is given); form: the report's form, or none.
    TMyStandardPreview(const TReportPages& pages, const QString& title, TReport* report = nullptr,
                       TReportCustom* form = nullptr, QWidget* parent = nullptr);
    // Lays the report out while it is shown: its first page now, the rest in slices on the
    // event loop once that page is on the screen, the page count following. Printing,
    // exporting, the search and the last page lay the rest out first; closing stops the layout.
    explicit TMyStandardPreview(TReport& report, TReportCustom* form = nullptr, QWidget* parent = nullptr);
    ~TMyStandardPreview() override;

    const TReportPages& Pages() const { return m_pages; }
    TReport* Report() const { return m_report; }
    TReportCustom* Form() const { return m_form; }
    QString Title() const { return m_title; }
    int PageCount() const;    // pages laid out so far
    int CurrentPage() const;  // 1-based
    bool LayingOut() const { return m_layingOut; }
    // The rest of the layout now, when it still runs; false when it failed (the user was told).
    bool FinishLayout();

    // A page not laid out yet is laid out first.
    void SelectPage(int pageNumber);
    void SelectLastPage();
    void UpdateInfo();
    void ResizeThumb();
    // The list's rows, made on first need.
    void attachThumbModel();
    // Whole page, page width or a percentage; the box shows the result.
    void ZoomWholePage();
    void ZoomPageWidth();
    void ZoomTo(double percent);
    void GotoClick();
    void SearchClick();
    void PrintClick();
    void ExportClick();
    // The pages in the printer's range, copies and collation, from the display lists.
    void PrintPages(QPrinter& printer);
    // The search for text on every page into the result list; false when nothing matched.
    bool RunSearch(const QString& text, bool matchCase);

    bool ShowThumbs = true;
    bool ShowSearch = true;
    // Page set-up: the button shows only when set; cancelled leaves the page as it is.
    std::function<void(bool& abbruch)> OnSeiteEinrichten;
    std::function<void()> OnPrint;
    TPreviewHooks Hooks;  // copied from the process-wide ones when the window opens

    int ThumbDrawWidth = 0, ThumbDrawHeight = 0, ThumbFontHeight = 0, ThumbLeftMargin = 0;
    // The thumbnail of a page, drawn when first shown and kept.
    QPixmap Thumbnail(int page);
    int ThumbnailsDrawn() const;
    // The kept thumbnail, or none yet: then it is drawn once the event loop is idle, so that
    // the page view comes first.
    QPixmap CachedThumbnail(int page);

    // The tool bar, side panel and status bar show once the first page is on the screen.
    bool ControlsShown() const { return m_controlsShown; }

    void setVisible(bool visible) override;

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void done(int result) override;

private:
    enum class ZoomMode { Fixed, WholePage, PageWidth };
    void buildUi();
    void placeOnFirstShow();
    void showControls();
    void zoomBoxChosen(int index);
    void zoomTextEntered();
    void applyZoom();
    void exportTo(const struct TPreviewFilter& filter, const QString& fileName);
    void layoutSlice();
    // Runs steps of the layout; a failure stops it and is shown. False when it failed.
    // showNow off: the pages laid out show only when they last showed a while ago.
    bool layoutSteps(const std::function<bool()>& steps, bool showNow = true);
    void pagesLaidOut();
    void stopLayout();
    bool handleKey(QKeyEvent* event);

    const TReportPages& m_pages;
    QString m_title;
    TReport* m_report = nullptr;
    TReportCustom* m_form = nullptr;
    ZoomMode m_zoomMode = ZoomMode::WholePage;
    // The attribute of an address of a dataset export's address cells; the source is made on
    // first use.
    QString adrAttribute(const QString& key, const QString& attribute);
    std::unique_ptr<TCustomContacts> m_contacts;
    std::vector<QPixmap> m_thumbs;
    std::vector<int> m_pendingThumbs;
    bool m_layingOut = false;
    QTimer* m_layoutTimer = nullptr;
    QElapsedTimer m_laidOutShown;
    bool m_shownOnce = false;
    bool m_controlsShown = false;
    QWidget* m_toolBar = nullptr;
    QWidget* m_sidePanel = nullptr;  // holds Tabs
    QWidget* m_statusBar = nullptr;
    QObject* m_thumbViewport = nullptr;  // only compared: it may be gone while children are destroyed

    // Child widgets.
    TPreviewView* QRPreview = nullptr;
    QTabWidget* Tabs = nullptr;
    QListView* ThumbGrid = nullptr;
    QLabel* SearchTextLabel = nullptr;
    QListWidget* SearchResultBox = nullptr;
    QComboBox* CBZoom = nullptr;
    TZahlEdit* EditSeite = nullptr;
    QLabel* LabelSeite = nullptr;
    QToolButton* TbSeiteEinrichten = nullptr;
    QToolButton* TbExport = nullptr;
    QLabel* StatusPanels[3] = {nullptr, nullptr, nullptr};
};

// The search question: "Suchbegriff" and "Groß-/Kleinschreibung beachten".
class TMySearchDlg final : public QDialog {
    Q_OBJECT
public:
    explicit TMySearchDlg(QWidget* parent = nullptr);
    void GetText(QString& text) const;
    bool GetCase() const;

private:
    QLineEdit* Edit = nullptr;
    QCheckBox* CaseBox = nullptr;
};

// The laid-out pages in a modal preview; custom print, when given, replaces the preview's own
// printing for this window.
int ShowPagesPreview(const TReportPages& pages, const QString& title,
                     const std::function<void(TMyStandardPreview&)>& customPrint = {});
