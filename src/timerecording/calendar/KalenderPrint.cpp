// Printing the calendar page: the shown days between two hours on one page, in the preview.
#include "DlgKalenderPrint.h"
#include "ExceptionText.h"
#include "FormatSettings.h"
#include "KalenderPrintRules.h"
#include "KalenderFenster.h"
#include "KalenderTabelle.h"
#include "MessageDlg.h"
#include "MyPlanner.h"
#include "ReportEngine.h"
#include "ReportExport.h"

#include <QImage>
#include <QPainter>

namespace {

// Page margins of the print, millimetres.
constexpr double kKalenderPrintMarginMm = 10;
// Resolution the page is drawn at.
constexpr int kKalenderPrintDpi = 150;

}  // namespace

// Draws onto an image rather than straight to a printer, so the preview can carry the page as one
// picture. The size is A4 less the margin on both sides, with the sides swapped for landscape.
QImage KalenderPrintPage(TMyPlanner& planner, const TKalenderPrintRows& rows, bool landscape)
{
    const double widthMm = (landscape ? 297 : 210) - 2 * kKalenderPrintMarginMm;
    const double heightMm = (landscape ? 210 : 297) - 2 * kKalenderPrintMarginMm;
    // At 25.4 mm to the inch, the 190 by 277 mm of a portrait page come to 1122 by 1635 pixels,
    // fractions cut off.
    QImage page(int(widthMm / 25.4 * kKalenderPrintDpi), int(heightMm / 25.4 * kKalenderPrintDpi), QImage::Format_RGB32);
    page.setDotsPerMeterX(int(kKalenderPrintDpi / 0.0254));
    page.setDotsPerMeterY(int(kKalenderPrintDpi / 0.0254));
    page.fill(Qt::white);
    TPlannerPrintOptions& options = planner.PrintOptions();
    // These are set through a reference and must be in place before the drawing call below.
    options.landscape = landscape;
    options.footerText = QDate::currentDate().toString(formatSettings().shortDateFormat);
    QPainter painter(&page);
    planner.PrintSelectionToFixedSize(painter, 0, planner.Positions() - 1, rows.startRow, rows.endRow, page.width(), page.height());
    return page;
}

void PreviewKalenderPrint(const QImage& page, bool landscape, const QString& title)
{
    TReport report;
    report.Title = title;
    report.Landscape = landscape;
    // The report takes its margins in tenths of a millimetre, so 10 mm becomes 100.
    const int margin = int(kKalenderPrintMarginMm * 10);
    report.TopMargin = report.BottomMargin = report.LeftMargin = report.RightMargin = margin;
    // The same subtraction as in KalenderPrintPage, so that band and picture cover the same area
    // between the margins.
    const double heightMm = report.PageHeightMm() - 2 * kKalenderPrintMarginMm;
    TReportBand* band = report.AddBand(TBandKind::Title, QStringLiteral("Kalender"), heightMm);
    band->Add<TReportImage>(QStringLiteral("Planer"), QRectF(0, 0, report.BandWidthMm(), heightMm))->Picture = page;
    ShowReportPreview(report);
}

void TKalenderFenster::PrintPreview()
{
    if (TabelleShown()) {  // the page's rows through the grid's preview
        Tabelle->PrintPreview();
        return;
    }
    // An orientation of 1 stands for landscape in the calls below.
    double start = 7, end = 18;
    int orientation = 1;
    ShowDialogKalenderPrint(this, start, end, orientation);
    // Cancel still previews, with the values the dialog opened with
    const TKalenderPrintRows rows = KalenderPrintRows(start, end, m_unit);
    PrintStartRow = rows.startRow;
    PrintEndRow = rows.endRow;
    // A ShowPrintPreview that is set replaces PreviewKalenderPrint and gets the same arguments. A
    // standard exception from drawing or previewing ends here in an error box.
    try {
        const QImage page = KalenderPrintPage(*DayPlanner, rows, orientation == 1);
        (ShowPrintPreview ? ShowPrintPreview : PreviewKalenderPrint)(page, orientation == 1, windowTitle());
    } catch (const std::exception& e) {
        ShowErrorMsg(ExceptionText(e));
    }
}
