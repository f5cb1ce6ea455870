/*
 * Tests the preview window TMyStandardPreview from outside: keys, clicks and dialog answers go in,
 * and widgets, counters such as Painted and written files are read back. The previews get finished
 * pages, as from msPages, or a report such as MsLongReport, whose slow rows keep the layout
 * running while the window shows. A modal dialog holds the test inside its exec(), so an
 * MsDialogScript has to exist before the dialog opens. PreviewHooks() is shared by the whole
 * program and is reset before each test. The tests with MsLongReport run under a Watchdog.
 */
#include "MyStdPreview.h"
#include "MyXLSFilter.h"
#include "ReportCustom.h"
#include "ReportEngine.h"
#include "ReportPages.h"
#include "TestMain.h"
#include "Watchdog.h"
#include "WidgetDriver.h"
#include "ZahlEdit.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QMainWindow>
#include <QMessageBox>
#include <QPointer>
#include <QPrinter>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTabWidget>
#include <QThread>
#include <QTemporaryDir>
#include <QTest>
#include <QThreadPool>
#include <QTimer>
#include <QToolButton>

#include <deque>
#include <functional>
#include <memory>
#include <set>
#include <stdexcept>

namespace {

// Builds finished pages without running a report. Each page has its text at index 0 and its line
// at index 1, an order firstPageRenderedAhead relies on. Even pages say "Umsatz Seite", odd ones
// only "Seite", so a search for "Umsatz" in five pages hits pages 2 and 4. A count of 0 gives no
// pages.
TReportPages msPages(int count)
{
    TReportPages pages;
    // Items hold the indexes that FontIndex and StringIndex hand out, not the font or text itself,
    // so they belong to the pages object that gave them.
    const int font = pages.FontIndex(QFont(QStringLiteral("DejaVu Sans"), 10));
    for (int p = 1; p <= count; ++p) {
        TPageDisplay page;
        TDisplayItem item;
        item.kind = TDisplayItem::Text;
        item.rect = QRectF(20, 20, 120, 6);
        item.font = font;
        item.text = pages.StringIndex(p % 2 == 0 ? QStringLiteral("Umsatz Seite ##PAGE##") : QStringLiteral("Seite ##PAGE##"));
        page.Items.push_back(item);
        TDisplayItem line;
        line.kind = TDisplayItem::Line;
        line.line = QLineF(20, 28, 190, 28);
        line.color = Qt::black;
        line.penMm = 0.3;
        page.Items.push_back(line);
        pages.Pages.push_back(page);
    }
    return pages;
}

// Answers the modal dialogs that open, one step per new dialog, in order. A modal dialog still
// open 20 s after it showed (one no step answers, or one its step left open) fails the test with
// its title and text and is closed: its exec() would otherwise hold the test until Qt Test gives
// up on it after minutes.
class MsDialogScript final : public QObject {
public:
    using Step = std::function<void(QWidget*)>;
    explicit MsDialogScript(std::deque<Step> steps) : m_steps(std::move(steps))
    {
        // The test itself is stuck in exec() while a dialog is open, but that event loop still
        // fires timers, so a timer is what can reach the dialog.
        connect(&m_timer, &QTimer::timeout, this, [this] {
            QWidget* w = QApplication::activeModalWidget();
            // The clock starts again whenever the active modal widget changes, also when a message
            // box opens over a dialog and when it goes away, so the 20 s count for one window at a
            // time.
            if (w != m_shown) {
                m_shown = w;
                m_shownSince.start();
            }
            if (w && m_shownSince.elapsed() > 20000) {
                const auto* box = qobject_cast<QMessageBox*>(w);
                // qFail records the failure and goes on. QFAIL would also return from the lambda,
                // before the window is closed, and exec() would go on holding the test.
                QTest::qFail(qPrintable(QStringLiteral("modal window left open: %1 %2")
                                            .arg(w->windowTitle(), box ? box->text() : QString())),
                             __FILE__, __LINE__);
                // reject() ends a dialog even where it ignores close(), as a message box without
                // an escape button does.
                if (auto* dialog = qobject_cast<QDialog*>(w))
                    dialog->reject();
                else
                    w->close();
                return;
            }
            // The property marks a dialog that has had its step. Without it the next tick, 30 ms
            // later, would spend the following step on the same dialog if it is still open.
            if (!w || w->property("msScripted").toBool() || m_steps.empty())
                return;
            w->setProperty("msScripted", true);
            // The step leaves the queue before it runs, so Done() and Answered tell of steps
            // begun, not of steps finished.
            Step step = std::move(m_steps.front());
            m_steps.pop_front();
            ++Answered;
            step(w);
        });
        m_timer.start(30);
    }
    int Answered = 0;
    bool Done() const { return m_steps.empty(); }

private:
    std::deque<Step> m_steps;
    QTimer m_timer;
    // A guarded pointer: a dialog destroyed between two ticks reads as null here, so a new one at
    // the same address still counts as new and gets its full 20 s.
    QPointer<QWidget> m_shown;
    QElapsedTimer m_shownSince;
};

// Presses a standard button of a message box. Any other widget fails the test, but QVERIFY returns
// from this helper alone, and the step that called it runs on.
void msPress(QWidget* box, QMessageBox::StandardButton which)
{
    auto* mb = qobject_cast<QMessageBox*>(box);
    QVERIFY(mb);
    QTest::mouseClick(mb->button(which), Qt::LeftButton);
}

// A report form with its own workbook export: one detail band of three rows.
class MsForm final : public TReportCustom {
public:
    MsForm()
    {
        TReportBand* d = m_report.AddBand(TBandKind::Detail, QStringLiteral("D"), 5);
        d->Add<TReportLabel>(QStringLiteral("L"), QRectF(0, 0, 40, 5))->Caption = QStringLiteral("Zeile");
        // Steps first and then answers, so a RowCount of 3 gives rows 1 to 3 and the fourth call
        // ends the run.
        m_report.NeedData = [this] { return ++m_rows <= RowCount; };
        // The report is run more than once, by Prepare() and again by the export. Without this
        // reset the second run would start above RowCount and have no rows.
        m_report.BeforePrint = [this] { m_rows = 0; };
    }
    bool GetHasMyExportFilter() const override { return true; }
    int m_rows = 0;
    int RowCount = 3;
    QList<bool> handed;  // filter handed (true) or taken back (false)
    // Only takes a note of the call; the base class still does the work, so the export goes on as
    // it would for a form without this override.
    void PreviewSetMyExportFilter(TMyQrFilter* filter) override
    {
        handed << (filter != nullptr);
        TReportCustom::PreviewSetMyExportFilter(filter);
    }
};

// Finds a tool button by its accessible name, which is the German text the tests pass in. The
// first match wins; null comes back if no button has the name, so a changed name breaks the tests
// that click it.
QToolButton* msButton(QWidget* preview, const QString& name)
{
    for (QToolButton* b : preview->findChildren<QToolButton*>())
        if (b->accessibleName() == name)
            return b;
    return nullptr;
}

// A report whose layout spans many slices of the preview: every row takes a little time. The
// page footer shows the page number and count; the last row's text is on the last page only.
struct MsLongReport {
    // The callbacks set in the constructor capture this, so an MsLongReport has to stay where it
    // was built and must outlive each run of its report.
    TReport report;
    int row = 0;
    int rows = 0;
    // Rows count from 1, so -1 matches none of them and no row fails.
    int failAt = -1;  // the row whose band event throws

    // The sleep sets how long the layout takes at least: 20 pages are 1080 rows, and at 400
    // microseconds each that is 432 ms. This leaves time for the first paint and for clicks while
    // pages are still coming. A much shorter sleep could let the layout end before a test has
    // looked.
    explicit MsLongReport(int pages, int rowMicroseconds = 400)
    {
        report.Title = QStringLiteral("Lang");
        // 297 - 20 margins - 7 footer leave 270 mm: 54 rows of 5 mm a page.
        rows = pages * 54;
        TReportBand* footer = report.AddBand(TBandKind::PageFooter, QStringLiteral("F"), 7);
        auto* number = footer->Add<TReportPageNumber>(QStringLiteral("Nr"), QRectF(0, 1, 40, 5));
        number->Text = QStringLiteral("Seite ");
        // The placeholder gives the page count, which is known only at the end of the layout;
        // until then the page shows "…" in its place, as layoutWhileShown checks.
        footer->Add<TReportLabel>(QStringLiteral("Anz"), QRectF(50, 1, 40, 5))->Caption = QStringLiteral("von ##ANZ##");
        TReportBand* detail = report.AddBand(TBandKind::Detail, QStringLiteral("D"), 5);
        // The text is made when the label prints, from the row NeedData has just stepped to. rows
        // is read at that moment too, so a test may change it between two runs.
        detail->Add<TReportLabel>(QStringLiteral("L"), QRectF(0, 0, 80, 5))->OnPrint = [this](TReportLabel&, QString& text) {
            text = row == rows ? QStringLiteral("Letzte Zeile") : QStringLiteral("Zeile %1").arg(row);
        };
        detail->BeforePrint = [this, rowMicroseconds](TReportBand&, bool&) {
            if (row == failAt)
                throw std::runtime_error("Die Zeile ist fehlerhaft.");
            QThread::usleep(rowMicroseconds);
        };
        // A run that reaches its end leaves row at rows + 1. closeWhileLayingOut uses this: a row
        // below rows means that the layout was stopped early.
        report.NeedData = [this] { return ++row <= rows; };
        // Lets the same report be laid out a second time from row 1, as closeWhileLayingOut does
        // with its second preview.
        report.BeforePrint = [this] { row = 0; };
    }
};

}  // namespace

// In each test the pages or the report are declared before the preview and so are destroyed after
// it. Keep that order, so that no preview outlives what it shows.
class TestMyStdPreview final : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Qt Test calls init() before each test function and each of its data rows. Without the reset
    // a hook left by one test would run in the next, with references to locals that are gone.
    void init() { PreviewHooks() = TPreviewHooks(); }

    void keys_data()
    {
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<int>("expected");
        QTest::newRow("PageUp") << 3 << int(Qt::Key_PageUp) << 0 << 2;
        QTest::newRow("PageDown") << 3 << int(Qt::Key_PageDown) << 0 << 4;
        QTest::newRow("Ctrl+PageUp") << 3 << int(Qt::Key_PageUp) << int(Qt::ControlModifier) << 1;
        // The jump to the first page wants Ctrl alone. With Shift added the key moves by one page
        // as it does without modifiers, here from 3 to 2.
        QTest::newRow("Ctrl+Shift+PageUp") << 3 << int(Qt::Key_PageUp) << int(Qt::ControlModifier | Qt::ShiftModifier) << 2;
        QTest::newRow("Ctrl+PageDown") << 3 << int(Qt::Key_PageDown) << int(Qt::ControlModifier) << 5;
        QTest::newRow("Home") << 4 << int(Qt::Key_Home) << 0 << 1;
        QTest::newRow("End") << 2 << int(Qt::Key_End) << 0 << 5;
        // The ends hold and do not wrap: page 1 stays 1 instead of going on to 5, and page 5 stays
        // 5.
        QTest::newRow("PageUp on the first") << 1 << int(Qt::Key_PageUp) << 0 << 1;
        QTest::newRow("PageDown on the last") << 5 << int(Qt::Key_PageDown) << 0 << 5;
    }
    void keys()
    {
        QFETCH(int, start);
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(int, expected);
        const TReportPages pages = msPages(5);
        TMyStandardPreview preview(pages, QStringLiteral("Test"));
        preview.show();
        QVERIFY(QTest::qWaitForWindowExposed(&preview));
        preview.SelectPage(start);
        QTest::keyClick(driver::Child<TPreviewView>(&preview, "QRPreview"), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QCOMPARE(preview.CurrentPage(), expected);
        QCOMPARE(driver::Child<TZahlEdit>(&preview, "EditSeite")->ZahlInt(), expected);
        // The list counts its rows from 0, so page 4 is row 3. Field, list and status line all
        // have to follow the key, not only the page view.
        QCOMPARE(driver::Child<QListView>(&preview, "ThumbGrid")->currentIndex().row(), expected - 1);
        QCOMPARE(driver::Child<QLabel>(&preview, "StatusPanels2")->text(), QStringLiteral("Seite %1 von 5").arg(expected));
    }

    // The first page paints alone; the bars and the side panel follow in their kept room, so
    // the page is neither laid out nor rendered again for them.
    void controlsAfterFirstPage()
    {
        const TReportPages pages = msPages(3);
        TMyStandardPreview preview(pages, QStringLiteral("Test"));
        preview.resize(900, 600);
        QSize viewAtFirstPaint;
        double zoomAtFirstPaint = 0;
        // Starts as true, so the test also fails if the signal does not come at all.
        bool controlsAtFirstPaint = true;
        auto* QRPreview = driver::Child<TPreviewView>(&preview, "QRPreview");
        // The sizes are taken inside the signal, because the controls appear soon afterwards and a
        // look from the test's own loop could come too late.
        connect(QRPreview, &TPreviewView::firstPagePainted, &preview, [&] {
            viewAtFirstPaint = QRPreview->viewport()->size();
            zoomAtFirstPaint = QRPreview->Zoom();
            controlsAtFirstPaint = driver::Child<QComboBox>(&preview, "CBZoom")->isVisible() || driver::Child<QTabWidget>(&preview, "Tabs")->isVisible() || driver::Child<QLabel>(&preview, "StatusPanels2")->isVisible();
        });
        preview.show();
        QTRY_VERIFY(preview.ControlsShown());
        QVERIFY(!controlsAtFirstPaint);
        QVERIFY(driver::Child<QComboBox>(&preview, "CBZoom")->isVisible());
        QVERIFY(driver::Child<QTabWidget>(&preview, "Tabs")->isVisible());
        QVERIFY(driver::Child<QLabel>(&preview, "StatusPanels2")->isVisible());
        // A drawn thumbnail means the side panel is really at work. Only then does it say
        // something that the size, zoom and paint count below have not changed.
        QTRY_VERIFY(preview.ThumbnailsDrawn() > 0);
        QCOMPARE(QRPreview->viewport()->size(), viewAtFirstPaint);
        QCOMPARE(QRPreview->Zoom(), zoomAtFirstPaint);
        QCOMPARE(QRPreview->Painted, 1);
    }

    // A report without pages has no page to wait for: its bars still show.
    void controlsWithoutPages()
    {
        const TReportPages pages = msPages(0);
        TMyStandardPreview preview(pages, QStringLiteral("Leer"));
        preview.resize(900, 600);
        preview.show();
        QTRY_VERIFY(preview.ControlsShown());
        QVERIFY(driver::Child<QComboBox>(&preview, "CBZoom")->isVisible());
        auto* StatusPanels2 = driver::Child<QLabel>(&preview, "StatusPanels2");
        // Being visible is not enough: until the window's layout has given the label a height,
        // nothing of it can be seen.
        QTRY_VERIFY(StatusPanels2->isVisible() && StatusPanels2->height() > 0);
        QCOMPARE(StatusPanels2->text(), QStringLiteral("Seite 0 von 0"));
        QToolButton* close = msButton(&preview, QStringLiteral("Schließen"));
        QVERIFY(close);
        close->click();
        QVERIFY(!preview.isVisible());
    }

    // The first page is rendered on a worker thread while the window shows; the view takes it
    // only while page and zoom are those it was rendered for, and it is the page painted here.
    void firstPageRenderedAhead_data()
    {
        QTest::addColumn<int>("page");  // 0: left as it is, else selected right after show()
        QTest::addColumn<double>("zoom");  // 0: left as it is, else set right after show()
        // How many pages the view took from the worker: 1 if the page is shown as it was rendered,
        // 0 if page or zoom changed first and the view had to render for itself.
        QTest::addColumn<int>("ahead");
        QTest::newRow("as shown") << 0 << 0.0 << 1;
        QTest::newRow("other page before the first paint") << 2 << 0.0 << 0;
        QTest::newRow("other zoom before the first paint") << 0 << 50.0 << 0;
    }
    void firstPageRenderedAhead()
    {
        QFETCH(int, page);
        QFETCH(double, zoom);
        QFETCH(int, ahead);
        TReportPages pages = msPages(3);
        TDisplayItem box;
        box.kind = TDisplayItem::Rect;
        box.rect = QRectF(30, 40, 50, 20);
        box.color = QColor(200, 220, 240);
        pages.Pages[0].Items.push_back(box);
        // a text and a line across the edges where the page is cut in quarters to render
        TDisplayItem text = pages.Pages[0].Items.front();
        // A quarter of a 297 mm page is 74.25 mm, and the text runs from 71 to 78 mm, so it is cut
        // by the first edge.
        text.rect = QRectF(30, 71, 120, 7);
        pages.Pages[0].Items.push_back(text);
        TDisplayItem line = pages.Pages[0].Items[1];
        // 148.5 mm is the middle of the page; at 1 mm width the line lies half above that edge and
        // half below it.
        line.line = QLineF(20, 148.5, 190, 148.5);
        line.penMm = 1;
        pages.Pages[0].Items.push_back(line);
        TMyStandardPreview preview(pages, QStringLiteral("Test"));
        preview.show();
        // Nothing has gone back to the event loop since show(), so page and zoom change before the
        // first paint can come.
        if (page)
            preview.SelectPage(page);
        if (zoom > 0)
            preview.ZoomTo(zoom);
        // The page is waited for by its paint count, since the paint comes through the event loop
        // and RenderedAhead is settled only when the view has its image.
        auto* QRPreview = driver::Child<TPreviewView>(&preview, "QRPreview");
        QTRY_VERIFY(QRPreview->Painted > 0);
        QCOMPARE(QRPreview->RenderedAhead, ahead);
        const QImage shown = QRPreview->PageImage();
        const double shownZoom = QRPreview->Zoom();
        // rendered again here, on this thread
        QRPreview->SetZoom(shownZoom + 1);
        // The detour over another zoom is there so that the next PageImage() at the old zoom
        // renders afresh instead of handing back the image already held.
        QRPreview->PageImage();
        QRPreview->SetZoom(shownZoom);
        const QImage direct = QRPreview->PageImage();
        // An unchanged count shows that the second image did not come from the worker, so two
        // separate renderings are compared.
        QCOMPARE(QRPreview->RenderedAhead, ahead);
        QCOMPARE(shown.size(), direct.size());
        // QImage compares the pixels, so a seam of a single row where the parts were joined is
        // enough to fail.
        QVERIFY(shown == direct);
        // A page of 0 means none was selected, which leaves page 1: max(1, 0) is 1, while max(1,
        // 2) is 2.
        QCOMPARE(preview.CurrentPage(), std::max(1, page));
    }

    // Closed and gone before its first paint: the bands still rendering keep their own copy of
    // the page and finish on their own.
    void closedBeforeFirstPaint()
    {
        const TReportPages pages = msPages(3);
        // How far the workers have come when the window goes depends on timing, so it is tried
        // five times.
        for (int i = 0; i < 5; ++i) {
            auto* preview = new TMyStandardPreview(pages, QStringLiteral("Test"));
            preview->show();
            // Confirms the premise: without a turn of the event loop after show() nothing has been
            // painted yet.
            QCOMPARE(driver::Child<TPreviewView>(preview, "QRPreview")->Painted, 0);
            preview->close();
            delete preview;
        }
        // Rendering may go on after its window was deleted. waitForDone gives false if the pool is
        // still busy after 10 s, so work that hangs fails here instead of going on into the next
        // test.
        QVERIFY(QThreadPool::globalInstance()->waitForDone(10000));
    }

    // A report is shown while it is laid out: its first page paints while the layout still
    // runs, the page count, field and list follow the pages as they come, and once all are
    // laid out the page shown is painted again with the final count in its text.
    void layoutWhileShown()
    {
        const Watchdog guard(QStringLiteral("layout while shown"), 90);
        MsLongReport r(20);
        TMyStandardPreview preview(r.report);
        preview.resize(900, 600);
        QVERIFY(preview.LayingOut());
        // The first page is laid out by the constructor, so there is something to show at once;
        // the others come in slices from the event loop.
        QCOMPARE(preview.PageCount(), 1);
        bool layingOutAtFirstPaint = false;
        auto* QRPreview = driver::Child<TPreviewView>(&preview, "QRPreview");
        connect(QRPreview, &TPreviewView::firstPagePainted, &preview,
                [&] { layingOutAtFirstPaint = preview.LayingOut(); });
        preview.show();
        QTRY_VERIFY(QRPreview->Painted > 0);
        QVERIFY(layingOutAtFirstPaint);
        // the count on the page is not known yet
        QVERIFY(preview.Pages().PageTexts(0).contains(QStringLiteral("von …")));
        // Collects the different page counts seen on the way. At least three of them are wanted
        // below, since a layout done in one go would show hardly any.
        std::set<int> counts;
        // A path prefix for pictures of the window. If the variable is not set, no picture is
        // taken.
        QString shot = qEnvironmentVariable("VARODAN_PREVIEW_SHOT");
        QElapsedTimer waited;
        waited.start();
        // Its own limit of 60 s lies below the watchdog's 90 s, so a layout that does not end
        // fails the check after the loop before the watchdog steps in.
        while (preview.LayingOut() && waited.elapsed() < 60000) {
            QTest::qWait(5);
            counts.insert(preview.PageCount());
            // No event runs between reading the label and reading the count, so the two must have
            // changed together in the same slice.
            QCOMPARE(driver::Child<QLabel>(&preview, "LabelSeite")->text(), QStringLiteral(" von %1").arg(preview.PageCount()));
            if (!shot.isEmpty() && preview.ControlsShown() && preview.PageCount() > 2 && preview.ThumbnailsDrawn() > 1) {
                preview.grab().save(shot + QStringLiteral("-laying-out.png"));
                // An emptied prefix stops further pictures, so one is taken at the first suitable
                // moment.
                shot.clear();
            }
        }
        QVERIFY(!preview.LayingOut());
        QVERIFY2(counts.size() >= 3, qPrintable(QString::number(counts.size())));
        QCOMPARE(preview.PageCount(), 20);
        QCOMPARE(driver::Child<QListView>(&preview, "ThumbGrid")->model()->rowCount(), 20);
        QCOMPARE(driver::Child<QLabel>(&preview, "StatusPanels2")->text(), QStringLiteral("Seite 1 von 20"));
        // The repaint comes through the event loop after the layout has ended, so it has to be
        // waited for; the first paint still had the page without its count.
        QTRY_VERIFY(QRPreview->Painted > 1);
        QVERIFY(preview.Pages().PageTexts(0).contains(QStringLiteral("von 20")));
        preview.SelectPage(20);
        // PageTexts counts from 0, so 19 is page 20, the one with the last row.
        QVERIFY(preview.Pages().PageTexts(19).contains(QStringLiteral("Letzte Zeile")));
    }

    // Closed, escaped or destroyed while the layout runs: the layout stops with the window and
    // the report keeps what was laid out; a new preview of it lays it out afresh.
    void closeWhileLayingOut_data()
    {
        QTest::addColumn<int>("how");  // 0 the close button, 1 Escape, 2 destroyed while shown
        QTest::newRow("close button") << 0;
        QTest::newRow("escape") << 1;
        QTest::newRow("destroyed") << 2;
    }
    void closeWhileLayingOut()
    {
        QFETCH(int, how);
        const Watchdog guard(QStringLiteral("layout stopped and laid out afresh"), 90);
        MsLongReport r(40);
        auto preview = std::make_unique<TMyStandardPreview>(r.report);
        preview->show();
        // The constructor lays out one page, so a second one shows that the slices are running.
        // With 40 pages enough is left for the window to be closed in the middle.
        QTRY_VERIFY(preview->PageCount() >= 2);
        QVERIFY(preview->LayingOut());
        if (how == 0)
            QTest::mouseClick(msButton(preview.get(), QStringLiteral("Schließen")), Qt::LeftButton);
        else if (how == 1)
            QTest::keyClick(driver::Child<TPreviewView>(preview, "QRPreview"), Qt::Key_Escape);
        // In the third case the window is left open on purpose: reset() below destroys it while it
        // is still visible and laying out.
        if (how < 2) {
            QVERIFY(!preview->isVisible());
            QVERIFY(!preview->LayingOut());
        }
        preview.reset();
        // The report outlives the preview, so it must itself know that its layout has ended, or
        // the next preview could not start one.
        QVERIFY(!r.report.LayoutRunning());
        const int rowAtClose = r.row;
        QVERIFY(rowAtClose < r.rows);
        // A slice still waiting in the event loop would run in these 50 ms and move the row on;
        // standing still shows that none was left behind.
        QTest::qWait(50);
        QCOMPARE(r.row, rowAtClose);

        // 60 rows need two pages, 54 on the first and 6 on the second. The old run had at least
        // two pages already, so carrying on from it would give more than two.
        r.rows = 60;
        TMyStandardPreview again(r.report);
        again.show();
        QTRY_VERIFY(!again.LayingOut());
        QCOMPARE(again.PageCount(), 2);
    }

    // What needs every page lays the rest out first: printing, the search, the last page; a
    // page typed beyond those laid out is laid out up to it while the rest keeps coming.
    void allPagesWhileLayingOut_data()
    {
        QTest::addColumn<QString>("action");
        QTest::newRow("print") << "print";
        QTest::newRow("export") << "export";
        QTest::newRow("search") << "search";
        QTest::newRow("last page") << "last";
        QTest::newRow("page typed") << "typed";
    }
    void allPagesWhileLayingOut()
    {
        QFETCH(QString, action);
        // the rest is laid out in one go: a layout that never ends would hold the test here
        const Watchdog guard(QStringLiteral("rest of the layout"), 90);
        QTemporaryDir dir;
        MsLongReport r(30);
        TMyStandardPreview preview(r.report);
        preview.show();
        QTRY_VERIFY(driver::Child<TPreviewView>(&preview, "QRPreview")->Painted > 0);
        QVERIFY(preview.LayingOut());
        // Makes sure that the action below has something left to lay out; with all 30 pages there
        // the test would prove nothing.
        QVERIFY(preview.PageCount() < 30);
        if (action == QLatin1String("print")) {
            QPrinter printer(QPrinter::HighResolution);
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(dir.filePath(QStringLiteral("out.pdf")));
            preview.PrintPages(printer);
            QFile pdf(printer.outputFileName());
            QVERIFY(pdf.open(QIODevice::ReadOnly));
            // Counts the page objects in the PDF. The [^s] keeps /Type /Pages, the node that
            // groups them, out of the count.
            static const QRegularExpression pageObject(QStringLiteral("/Type\\s*/Page[^s]"));
            QCOMPARE(int(QString::fromLatin1(pdf.readAll()).count(pageObject)), 30);
        } else if (action == QLatin1String("export")) {
            // Two dialogs come one after the other: the file dialog, then the question whether to
            // open the file, which is answered with No so that no other program starts.
            MsDialogScript script({[&dir](QWidget* w) {
                                       auto* dialog = qobject_cast<QFileDialog*>(w);
                                       QVERIFY(dialog);
                                       dialog->setDirectory(dir.path());
                                       dialog->selectNameFilter(QStringLiteral("Text file (*.txt)"));
                                       // selectNameFilter() called from code does not emit
                                       // filterSelected, as a user's choice would, so the signal
                                       // is sent by hand for the preview to learn of the new type.
                                       Q_EMIT dialog->filterSelected(QStringLiteral("Text file (*.txt)"));
                                       // fileNameEdit is the name inside Qt's own file dialog, so
                                       // this step works only with that one and not with a native
                                       // dialog of the platform.
                                       auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
                                       name->setText(QStringLiteral("Lang.txt"));
                                       QTest::keyClick(name, Qt::Key_Return);
                                   },
                                   [](QWidget* w) { msPress(w, QMessageBox::No); }});
            QTest::mouseClick(msButton(&preview, QStringLiteral("Export")), Qt::LeftButton);
            QTRY_VERIFY(script.Done());
            QFile text(dir.filePath(QStringLiteral("Lang.txt")));
            QVERIFY(text.open(QIODevice::ReadOnly));
            const QString written = QString::fromUtf8(text.readAll());
            QVERIFY(written.contains(QStringLiteral("Letzte Zeile")));
            // The footer of page 30 and the last row are both in the file, so the export did not
            // stop at the pages laid out when it was started.
            QVERIFY(written.contains(QStringLiteral("Seite 30")));
        } else if (action == QLatin1String("search")) {
            // The text is on the last page only, so a hit shows that the search had the whole
            // report laid out before it looked.
            QVERIFY(preview.RunSearch(QStringLiteral("Letzte Zeile"), true));
            QCOMPARE(preview.CurrentPage(), 30);
        } else if (action == QLatin1String("last")) {
            QTest::mouseClick(msButton(&preview, QStringLiteral("letzte Seite")), Qt::LeftButton);
            QCOMPARE(preview.CurrentPage(), 30);
        } else {
            // Three pages beyond those there now, yet normally short of the end, so that a part of
            // the layout is left over for the checks below.
            const int typed = preview.PageCount() + 3;
            driver::Child<TZahlEdit>(&preview, "EditSeite")->setText(QString::number(typed));
            QTest::keyClick(driver::Child<TZahlEdit>(&preview, "EditSeite"), Qt::Key_Return);
            QCOMPARE(preview.CurrentPage(), typed);
            // Only the pages up to the typed one were laid out at once; the rest goes on in
            // slices.
            QVERIFY(preview.LayingOut());
            // The usual 5 s of QTRY_VERIFY could be short on a slow machine; 60 s still ends
            // before the watchdog.
            QTRY_VERIFY_WITH_TIMEOUT(!preview.LayingOut(), 60000);
            // The pages that came later and the end of the layout must not move the user away from
            // the page typed.
            QCOMPARE(preview.CurrentPage(), typed);
        }
        QVERIFY(!preview.LayingOut());
        QCOMPARE(preview.PageCount(), 30);
        QCOMPARE(driver::Child<QLabel>(&preview, "LabelSeite")->text(), QStringLiteral(" von 30"));
    }

    // A band event that fails in a slice of the layout stops it and is told; the pages so far
    // stay shown, and nothing leaves the event loop.
    void layoutFails()
    {
        const Watchdog guard(QStringLiteral("failing layout"), 90);
        MsLongReport r(20, 100);
        // Row 324 is the last of page 6. It throws with five full pages of 54 rows and 53 rows on
        // the sixth, and the page begun counts too, so 6 pages are expected.
        r.failAt = 54 * 6;
        TMyStandardPreview preview(r.report);
        QString told;
        // The box opens from a slice of the layout and not from a click, so the script is set up
        // before show() and waited for afterwards.
        MsDialogScript script({[&told](QWidget* w) {
            told = qobject_cast<QMessageBox*>(w)->text();
            msPress(w, QMessageBox::Ok);
        }});
        preview.show();
        QTRY_VERIFY_WITH_TIMEOUT(script.Done(), 60000);
        QCOMPARE(told, QStringLiteral("Die Zeile ist fehlerhaft."));
        QVERIFY(!preview.LayingOut());
        // The layout has ended for the report as well as for the window, although it was stopped
        // by an exception between two rows.
        QVERIFY(!r.report.LayoutRunning());
        QCOMPARE(preview.PageCount(), 6);
        QVERIFY(preview.isVisible());
    }

    void escCloses()
    {
        const TReportPages pages = msPages(2);
        TMyStandardPreview preview(pages, QStringLiteral("Test"));
        preview.show();
        QVERIFY(QTest::qWaitForWindowExposed(&preview));
        // The key goes to the page view and not to the window, as it would for a user who is
        // reading a page.
        QTest::keyClick(driver::Child<TPreviewView>(&preview, "QRPreview"), Qt::Key_Escape);
        QVERIFY(!preview.isVisible());
    }

    // Up and Down scroll within the page and cross to the neighbour at its edge.
    void upDownAcrossPages()
    {
        const TReportPages pages = msPages(3);
        TMyStandardPreview preview(pages, QStringLiteral("Test"));
        preview.resize(900, 600);
        preview.show();
        QVERIFY(QTest::qWaitForWindowExposed(&preview));
        // At 200 % the page is higher than the window, which gives the bar something to scroll;
        // the check of maximum() below guards this premise.
        preview.ZoomTo(200);
        preview.SelectPage(2);
        auto* QRPreview = driver::Child<TPreviewView>(&preview, "QRPreview");
        QScrollBar* bar = QRPreview->verticalScrollBar();
        QVERIFY(bar->maximum() > 0);
        bar->setValue(bar->minimum());
        QTest::keyClick(QRPreview, Qt::Key_Up);
        // At the top edge Up goes to the previous page and shows its lower end, so that reading
        // backwards goes on where it left off. The next Up then only scrolls one step on that
        // page.
        QCOMPARE(preview.CurrentPage(), 1);
        QCOMPARE(bar->value(), bar->maximum());
        QTest::keyClick(QRPreview, Qt::Key_Up);
        QCOMPARE(preview.CurrentPage(), 1);
        QCOMPARE(bar->value(), bar->maximum() - bar->singleStep());
        bar->setValue(bar->maximum());
        QTest::keyClick(QRPreview, Qt::Key_Down);
        QCOMPARE(preview.CurrentPage(), 2);
        // The other way round: Down from the lower end of page 1 starts at the top of page 2, and
        // the next Down scrolls there by one step.
        QCOMPARE(bar->value(), 0);
        QTest::keyClick(QRPreview, Qt::Key_Down);
        QCOMPARE(bar->value(), bar->singleStep());
    }

    void zoomBox_data()
    {
        QTest::addColumn<int>("item");
        QTest::addColumn<QString>("mode");
        // item is the row in the box's list, so an entry added before these moves them all on.
        // mode is a fixed percentage, or one of two words for the zooms that depend on the window.
        QTest::newRow("150") << 1 << "150";
        QTest::newRow("50") << 4 << "50";
        QTest::newRow("Seitenbreite") << 7 << "width";
        QTest::newRow("ganze Seite") << 8 << "whole";
    }
    void zoomBox()
    {
        QFETCH(int, item);
        QFETCH(QString, mode);
        const TReportPages pages = msPages(2);
        TMyStandardPreview preview(pages, QStringLiteral("Test"));
        preview.resize(1000, 700);
        preview.show();
        QVERIFY(QTest::qWaitForWindowExposed(&preview));
        preview.ZoomTo(100);
        auto* CBZoom = driver::Child<QComboBox>(&preview, "CBZoom");
        QCOMPARE(CBZoom->currentText(), QStringLiteral("100 %"));
        // Chosen with the keyboard: open the list, walk to the item, Enter.
        CBZoom->setFocus();
        QTest::keyClick(CBZoom, Qt::Key_Down, Qt::AltModifier);
        // Setting the index only moves the mark in the open list; the choice is made by the Return
        // that follows.
        CBZoom->view()->setCurrentIndex(CBZoom->model()->index(item, 0));
        QTest::keyClick(CBZoom->view(), Qt::Key_Return);
        auto* QRPreview = driver::Child<TPreviewView>(&preview, "QRPreview");
        const double zoom = QRPreview->Zoom();
        // These two zooms depend on the size of the window, so they are compared with what the
        // view works out for itself and not with a fixed number.
        if (mode == QLatin1String("whole"))
            QCOMPARE(zoom, QRPreview->WholePageZoom());
        else if (mode == QLatin1String("width"))
            QCOMPARE(zoom, QRPreview->PageWidthZoom());
        else
            QCOMPARE(zoom, mode.toDouble());
        // The box shows a rounded number while the view keeps the fraction: a zoom of 62.4 reads
        // "62 %".
        QCOMPARE(CBZoom->currentText(), QString::number(qRound(zoom)) + QStringLiteral(" %"));
        QCOMPARE(QRPreview->PageImage().size(), QRPreview->PagePixels());
    }

    void editSeite()
    {
        const TReportPages pages = msPages(5);
        TMyStandardPreview preview(pages, QStringLiteral("Test"));
        preview.show();
        QVERIFY(QTest::qWaitForWindowExposed(&preview));
        auto* EditSeite = driver::Child<TZahlEdit>(&preview, "EditSeite");
        EditSeite->setFocus();
        // The field already holds the current page; without the selection the 4 would be added to
        // the 1 instead of replacing it.
        EditSeite->selectAll();
        QTest::keyClicks(EditSeite, QStringLiteral("4"));
        QTest::keyClick(EditSeite, Qt::Key_Return);
        QCOMPARE(preview.CurrentPage(), 4);
        QCOMPARE(driver::Child<QLabel>(&preview, "LabelSeite")->text(), QStringLiteral(" von 5"));
    }

    void gotoPage_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("expected");
        QTest::newRow("in range") << "3" << 3;
        // A number out of range leads to page 1, not to the nearest page and not back to where the
        // user was: 9 typed for five pages gives 1, not 5.
        QTest::newRow("above") << "9" << 1;
        QTest::newRow("zero") << "0" << 1;
        QTest::newRow("negative") << "-2" << 1;
    }
    void gotoPage()
    {
        QFETCH(QString, typed);
        QFETCH(int, expected);
        const TReportPages pages = msPages(5);
        TMyStandardPreview preview(pages, QStringLiteral("Test"));
        preview.show();
        QVERIFY(QTest::qWaitForWindowExposed(&preview));
        // Starting on page 2 tells a move to page 1 apart from no move at all, and gives the
        // dialog a proposed number that is not its lowest.
        preview.SelectPage(2);
        MsDialogScript script({[typed](QWidget* w) {
            auto* dialog = qobject_cast<QInputDialog*>(w);
            QVERIFY(dialog);
            QCOMPARE(dialog->windowTitle(), QStringLiteral("Gehe zu"));
            QCOMPARE(dialog->labelText(), QStringLiteral("Seitennummer (1 - 5):"));
            QCOMPARE(dialog->intValue(), 2);
            auto* edit = dialog->findChild<QLineEdit*>();
            edit->selectAll();
            QTest::keyClicks(edit, typed);
            QTest::keyClick(edit, Qt::Key_Return);
        }});
        QTest::mouseClick(msButton(&preview, QStringLiteral("Gehe zu")), Qt::LeftButton);
        // The click returns only after the dialog has closed, so the step has run by now and no
        // waiting is needed.
        QVERIFY(script.Done());
        QCOMPARE(preview.CurrentPage(), expected);
    }

    // Thumbnails are drawn as they come into view and kept; a click shows the page.
    void thumbnails()
    {
        const TReportPages pages = msPages(30);
        TMyStandardPreview preview(pages, QStringLiteral("Test"));
        preview.resize(900, 600);
        preview.show();
        QVERIFY(QTest::qWaitForWindowExposed(&preview));
        QTRY_VERIFY(preview.ThumbnailsDrawn() > 0);
        const int drawn = preview.ThumbnailsDrawn();
        // With 30 pages the list is longer than the window, so fewer drawn than there are shows
        // that those out of view were left alone.
        QVERIFY2(drawn < 30, qPrintable(QString::number(drawn)));
        const QPixmap first = preview.Thumbnail(0);
        QVERIFY(first.width() <= preview.ThumbDrawWidth && first.height() <= preview.ThumbDrawHeight);
        // No more than 20 pixels short of the full width, so the page fills its cell and is not
        // just a small picture within the limits.
        QVERIFY(first.width() >= preview.ThumbDrawWidth - 20);
        // Equal cache keys mean the same pixmap data, so the second call gave back the kept
        // picture and drew nothing.
        QCOMPARE(preview.Thumbnail(0).cacheKey(), first.cacheKey());
        auto* ThumbGrid = driver::Child<QListView>(&preview, "ThumbGrid");
        const QRect cell = ThumbGrid->visualRect(ThumbGrid->model()->index(1, 0));
        QTest::mouseClick(ThumbGrid->viewport(), Qt::LeftButton, {}, cell.center());
        QCOMPARE(preview.CurrentPage(), 2);
        // The list has to follow to the last page, which brings thumbnails into view that were not
        // drawn before.
        QTest::keyClick(driver::Child<TPreviewView>(&preview, "QRPreview"), Qt::Key_End);
        QTRY_VERIFY(preview.ThumbnailsDrawn() > drawn);
    }

    void search()
    {
        const TReportPages pages = msPages(5);
        TMyStandardPreview preview(pages, QStringLiteral("Test"));
        preview.show();
        QVERIFY(QTest::qWaitForWindowExposed(&preview));
        MsDialogScript script({[](QWidget* w) {
            auto* dialog = qobject_cast<TMySearchDlg*>(w);
            QVERIFY(dialog);
            QTest::keyClicks(driver::Child<QLineEdit>(dialog, "Edit"), QStringLiteral("umsatz"));
            // Two clicks switch the box on and off again, which leaves the case out of account:
            // "umsatz" still finds "Umsatz" on pages 2 and 4.
            QTest::mouseClick(driver::Child<QCheckBox>(dialog, "CaseBox"), Qt::LeftButton);
            QTest::mouseClick(driver::Child<QCheckBox>(dialog, "CaseBox"), Qt::LeftButton);
            QTest::keyClick(driver::Child<QLineEdit>(dialog, "Edit"), Qt::Key_Return);
        }});
        QTest::mouseClick(msButton(&preview, QStringLiteral("Suchen")), Qt::LeftButton);
        QVERIFY(script.Done());
        auto* SearchResultBox = driver::Child<QListWidget>(&preview, "SearchResultBox");
        QCOMPARE(SearchResultBox->count(), 2);
        QCOMPARE(SearchResultBox->item(0)->text(), QStringLiteral("Seite 2"));
        QCOMPARE(SearchResultBox->item(1)->text(), QStringLiteral("Seite 4"));
        auto* Tabs = driver::Child<QTabWidget>(&preview, "Tabs");
        // Tab 1 holds the results. The search brings it to the front and shows the first hit at
        // once, before anything is clicked in the list.
        QCOMPARE(Tabs->currentIndex(), 1);
        QCOMPARE(preview.CurrentPage(), 2);
        const QRect hit = SearchResultBox->visualItemRect(SearchResultBox->item(1));
        QTest::mouseClick(SearchResultBox->viewport(), Qt::LeftButton, {}, hit.center());
        QCOMPARE(preview.CurrentPage(), 4);
        if (const QString shot = qEnvironmentVariable("VARODAN_PREVIEW_SHOT"); !shot.isEmpty()) {
            Tabs->setCurrentIndex(0);
            QTRY_VERIFY(preview.ThumbnailsDrawn() >= 3);
            QTest::qWait(300);
            preview.grab().save(shot + QStringLiteral("-thumbs.png"));
            Tabs->setCurrentIndex(1);
            preview.grab().save(shot + QStringLiteral("-search.png"));
        }

        // With true the case counts, so "UMSATZ" matches no page. The list then holds one line
        // saying so and is disabled, as that line has no page to go to.
        QVERIFY(!preview.RunSearch(QStringLiteral("UMSATZ"), true));
        QCOMPARE(SearchResultBox->count(), 1);
        QCOMPARE(SearchResultBox->item(0)->text(), QStringLiteral("No matching text"));
        QVERIFY(!SearchResultBox->isEnabled());
    }

    // Cancelling the save dialog still reports the end of the export, with the first entry.
    void exportCancelled()
    {
        const TReportPages pages = msPages(2);
        QStringList calls;
        PreviewHooks().OnAfterExport = [&calls](const QString& ext, TReportFilterType typ) {
            calls << QStringLiteral("after %1 %2").arg(ext).arg(int(typ));
        };
        // Set only to catch a wrong call: a cancelled dialog has chosen no type, so the list below
        // must hold the "after" entry alone.
        PreviewHooks().OnAfterChooseFilter = [&calls](const QString& ext, TReportFilterType) { calls << "choose " + ext; };
        TMyStandardPreview preview(pages, QStringLiteral("Test"));
        preview.show();
        MsDialogScript script({[](QWidget* w) {
            auto* dialog = qobject_cast<QFileDialog*>(w);
            QVERIFY(dialog);
            QCOMPARE(dialog->windowTitle(), QStringLiteral("Bericht exportieren"));
            dialog->reject();
        }});
        QTest::mouseClick(msButton(&preview, QStringLiteral("Export")), Qt::LeftButton);
        QVERIFY(script.Done());
        QCOMPARE(calls, QStringList{QStringLiteral("after PDF %1").arg(int(ftPDF))});
    }

    // A page export: the type changed in the dialog changes the typed name's extension; the
    // file is written and the question to open it asked.
    void exportPages()
    {
        QTemporaryDir dir;
        const TReportPages pages = msPages(2);
        QStringList calls;
        PreviewHooks().OnAfterChooseFilter = [&calls](const QString& ext, TReportFilterType) { calls << "choose " + ext; };
        PreviewHooks().OnAfterExport = [&calls](const QString& ext, TReportFilterType) { calls << "after " + ext; };
        // The colons may not stand in a file name on Windows; the dialog has to propose
        // "Umsatz.pdf" for this title.
        TMyStandardPreview preview(pages, QStringLiteral(":Umsatz:"));
        preview.show();
        QString question;
        MsDialogScript script({[&dir](QWidget* w) {
                                   auto* dialog = qobject_cast<QFileDialog*>(w);
                                   QVERIFY(dialog);
                                   auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
                                   QCOMPARE(name->text(), QStringLiteral("Umsatz.pdf"));
                                   dialog->setDirectory(dir.path());
                                   // The name is typed before the type is changed, so the check
                                   // can tell that only the extension changes and the typed stem
                                   // stays.
                                   name->setText(QStringLiteral("Bericht.pdf"));
                                   dialog->selectNameFilter(QStringLiteral("Text file (*.txt)"));
                                   Q_EMIT dialog->filterSelected(QStringLiteral("Text file (*.txt)"));
                                   QCOMPARE(name->text(), QStringLiteral("Bericht.txt"));
                                   QTest::keyClick(name, Qt::Key_Return);
                               },
                               [&question](QWidget* w) {
                                   question = qobject_cast<QMessageBox*>(w)->text();
                                   msPress(w, QMessageBox::No);
                               }});
        QTest::mouseClick(msButton(&preview, QStringLiteral("Export")), Qt::LeftButton);
        QTRY_VERIFY(script.Done());
        const QString file = dir.filePath(QStringLiteral("Bericht.txt"));
        QVERIFY(QFile::exists(file));
        QVERIFY(question.contains(file));
        // The order counts too: the chosen type is told before the end of the export.
        QCOMPARE(calls, (QStringList{QStringLiteral("choose TXT"), QStringLiteral("after TXT")}));
    }

    // The own workbook export waits on a locked target: Retry asks again while it is locked,
    // Abort ends without a file; the form gets the filter and has it taken back either way.
    void lockedWorkbook_data()
    {
        QTest::addColumn<bool>("abort");
        QTest::newRow("retry until free") << false;
        QTest::newRow("abort") << true;
    }
    void lockedWorkbook()
    {
        QFETCH(bool, abort);
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("Liste.xlsx"));
        // LibreOffice puts a file named like this beside a document it has open, and the export
        // takes it as a sign that the target is in use.
        const QString lock = dir.filePath(QStringLiteral(".~lock.Liste.xlsx#"));
        // An empty file will do. The temporary QFile closes it at once, and it stays on disk until
        // a step removes it.
        QFile(lock).open(QIODevice::WriteOnly);
        // Stands in for the options dialog and accepts at once, so that no window opens for which
        // the script below has no step.
        SetExportOptionsDialog([](TExportReportOptions&) { return true; });
        // init() has emptied the hooks, so the ones the program normally sets have to be installed
        // again here.
        InstallReportPreviewHooks();
        MsForm form;
        form.RowCount = 120;  // more than a page: the export run keeps no pages of its own
        const TReportPages& pages = form.Report().Prepare();
        // A copy of the texts: pages is a reference into the report, and the export runs that same
        // report again.
        const QStringList firstPage = pages.PageTexts(0);
        QVERIFY(pages.PageCount() > 1 && !firstPage.isEmpty());
        TMyStandardPreview preview(pages, QStringLiteral("Liste"), &form.Report(), &form);
        preview.show();
        int locked = 0;
        std::deque<MsDialogScript::Step> steps{[&file](QWidget* w) {
                                                   auto* dialog = qobject_cast<QFileDialog*>(w);
                                                   QVERIFY(dialog);
                                                   QVERIFY(dialog->nameFilters().first().startsWith(QStringLiteral("Excel (Layout) neu")));
                                                   dialog->selectFile(file);
                                                   // accept() is protected in QFileDialog but public in
                                                   // QDialog, hence the cast; being virtual, it still
                                                   // runs the file dialog's own version.
                                                   static_cast<QDialog*>(dialog)->accept();
                                               },
                                               [&locked](QWidget* w) {
                                                   // The lock is still there when Retry is pressed
                                                   // here, so the question has to come a second time.
                                                   ++locked;
                                                   QVERIFY(qobject_cast<QMessageBox*>(w)->text().contains(QStringLiteral("Liste.xlsx")));
                                                   msPress(w, QMessageBox::Retry);
                                               }};
        if (abort)
            steps.push_back([&locked](QWidget* w) {
                ++locked;
                msPress(w, QMessageBox::Abort);
            });
        else {
            steps.push_back([&locked, &lock](QWidget* w) {
                ++locked;
                // The lock goes before Retry is pressed, so this attempt finds the target free and
                // the export can finish.
                QFile::remove(lock);
                msPress(w, QMessageBox::Retry);
            });
            steps.push_back([](QWidget* w) { msPress(w, QMessageBox::No); });  // open it?
        }
        MsDialogScript script(std::move(steps));
        QTest::mouseClick(msButton(&preview, QStringLiteral("Export")), Qt::LeftButton);
        QTRY_VERIFY(script.Done());
        // Two questions in both cases: Retry and then Abort, or Retry twice with the lock gone at
        // the second.
        QCOMPARE(locked, 2);
        QCOMPARE(QFile::exists(file), !abort);
        QVERIFY(form.handed.size() >= 2);
        // A filter came first and null came last, also after Abort, so the form is not left with a
        // pointer to a filter of an export that is over.
        QVERIFY(form.handed.first() && !form.handed.last());
        QCOMPARE(form.MyExportFilter, nullptr);
        QCOMPARE(pages.PageTexts(0), firstPage);  // the preview still shows the report
        // Put back by hand, since init() resets only PreviewHooks().
        SetExportOptionsDialog({});
    }

    // Hooks of one preview end with it; those of the program stay.
    void hooksClearedOnClose()
    {
        const TReportPages pages = msPages(1);
        TPreviewHooks& h = PreviewHooks();
        InstallReportPreviewHooks();
        // Empty bodies are enough: the test asks only whether a hook is set, not what it does.
        h.OnAfterExport = [](const QString&, TReportFilterType) {};
        h.OnAfterChooseFilter = [](const QString&, TReportFilterType) {};
        h.OnBeforeExport = [](TMyStandardPreview&) {};
        h.OnExport = [](TMyStandardPreview&, const QString&) {};
        TMyStandardPreview preview(pages, QStringLiteral("Titel"));
        // The preview has its own set of hooks, filled when it is built, so they must be set
        // before the constructor runs.
        QVERIFY(preview.Hooks.OnAfterExport);
        QCOMPARE(h.ReportTitle, QStringLiteral("Titel"));
        preview.show();
        QTest::mouseClick(msButton(&preview, QStringLiteral("Schließen")), Qt::LeftButton);
        // The close button alone clears them; the preview object still exists at this point.
        QVERIFY(!h.OnAfterExport && !h.OnAfterChooseFilter && !h.OnBeforeExport && !h.OnExport);
        QVERIFY(h.OnSetExportFilter && h.OnGetMyExportFilterList);
    }

    void placeBesideMainWindow_data()
    {
        QTest::addColumn<int>("mainWidth");
        QTest::addColumn<bool>("maximized");
        // At a width of 400 the main window is too narrow for the preview, which is maximized
        // instead; at 800 the preview takes over its exact place and size.
        QTest::newRow("narrow") << 400 << true;
        QTest::newRow("wide") << 800 << false;
    }
    void placeBesideMainWindow()
    {
        QFETCH(int, mainWidth);
        QFETCH(bool, maximized);
        QMainWindow main;
        main.setGeometry(30, 40, mainWidth, 500);
        main.show();
        // The hook holds the address of a local window; the next init() clears it again.
        PreviewHooks().MainWindow = &main;
        const TReportPages pages = msPages(1);
        TMyStandardPreview preview(pages, QStringLiteral("Test"));
        preview.show();
        QVERIFY(QTest::qWaitForWindowExposed(&preview));
        QCOMPARE(bool(preview.windowState() & Qt::WindowMaximized), maximized);
        if (!maximized)
            QCOMPARE(preview.geometry(), main.geometry());
        QCOMPARE(msButton(&preview, QStringLiteral("Seite einrichten"))->isVisible(), false);
    }

    void printIntoPdf_data()
    {
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::addColumn<int>("copies");
        QTest::addColumn<int>("sheets");
        // 0 to 0 sets no range on the printer, which then prints all four pages.
        QTest::newRow("all") << 0 << 0 << 1 << 4;
        QTest::newRow("range") << 2 << 3 << 1 << 2;
        QTest::newRow("copies") << 1 << 2 << 2 << 2;
    }
    void printIntoPdf()
    {
        QFETCH(int, from);
        QFETCH(int, to);
        QFETCH(int, copies);
        QFETCH(int, sheets);
        QTemporaryDir dir;
        const TReportPages pages = msPages(4);
        TMyStandardPreview preview(pages, QStringLiteral("Test"));
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(dir.filePath(QStringLiteral("out.pdf")));
        if (from > 0) {
            printer.setPrintRange(QPrinter::PageRange);
            printer.setFromTo(from, to);
        }
        printer.setCopyCount(copies);
        // The preview is not shown here: printing works without a visible window.
        preview.PrintPages(printer);
        QFile pdf(printer.outputFileName());
        QVERIFY(pdf.open(QIODevice::ReadOnly));
        const QByteArray data = pdf.readAll();
        QVERIFY(data.startsWith("%PDF"));
        // Copies the printer cannot make are painted, collated.
        const int painted = printer.supportsMultipleCopies() ? 1 : copies;
        static const QRegularExpression pageObject(QStringLiteral("/Type\\s*/Page[^s]"));
        // sheets is the count for one copy. Pages 1 to 2 in two copies give 2 page objects if the
        // printer makes the copies itself, and 2 x 2 = 4 if they are painted.
        QCOMPARE(int(QString::fromLatin1(data).count(pageObject)), sheets * painted);
    }

    // A custom print hook alone prints: no print dialog opens.
    void customPrint()
    {
        const TReportPages pages = msPages(2);
        int called = 0;
        PreviewHooks().OnCustomPrint = [&called](TMyStandardPreview& p) {
            ++called;
            QCOMPARE(p.PageCount(), 2);
        };
        TMyStandardPreview preview(pages, QStringLiteral("Kalender"));
        preview.show();
        // This step should not run. It closes a dialog that opens all the same, and Answered then
        // fails the test instead of leaving it stuck in exec().
        MsDialogScript script({[](QWidget* w) { w->close(); }});
        QTest::mouseClick(msButton(&preview, QStringLiteral("Drucken")), Qt::LeftButton);
        QCOMPARE(called, 1);
        QCOMPARE(script.Answered, 0);
    }

    // Every control a user operates is named.
    void accessibleNames()
    {
        const TReportPages pages = msPages(1);
        TMyStandardPreview preview(pages, QStringLiteral("Test"));
        for (QWidget* w : preview.findChildren<QWidget*>()) {
            // Checks the kinds a user operates, namely tool buttons, combo boxes, line edits and
            // item views; labels and plain containers are left out. msButton finds its buttons by
            // these names as well.
            if (qobject_cast<QToolButton*>(w) || qobject_cast<QComboBox*>(w) || qobject_cast<QLineEdit*>(w)
                || qobject_cast<QAbstractItemView*>(w))
                // A combo box's own list and edit go by the box's name.
                if (w->accessibleName().isEmpty() && !qobject_cast<QComboBox*>(w->parentWidget())
                    && !w->inherits("QComboBoxListView"))
                    QFAIL(qPrintable(QStringLiteral("%1 unnamed").arg(QString::fromLatin1(w->metaObject()->className()))));
        }
    }
};

// The class with Q_OBJECT is declared in a .cpp file, so the output of moc has to be included at
// the end of it; without that the program does not link.
VARODAN_TEST_MAIN(TestMyStdPreview)
#include "tst_MyStdPreview.moc"
