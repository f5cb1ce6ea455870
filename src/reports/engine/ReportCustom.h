#pragma once

#include "ReportEngine.h"
#include "ReportLayout.h"

#include <QColor>

#include <map>
#include <vector>

class TMyQrFilter;
class TReportSpalte;

// Millimetres of a length the report settings give in pixels at 96 dpi.
inline constexpr double ReportPixelMm = 25.4 / 96;

// The base of every report laid out from settings: it turns a layout into band properties,
// draws the frames of columns and bands as lines, and writes printed bands as rows of cells
// into a workbook export filter. No window: a subclass builds its bands on Report().
class TReportCustom {
public:
    TReportCustom();
    virtual ~TReportCustom();
    TReportCustom(const TReportCustom&) = delete;
    TReportCustom& operator=(const TReportCustom&) = delete;

    TReport& Report() { return m_report; }
    const TReport& Report() const { return m_report; }

    bool ZeilenGrau = false;
    QColor ZeilenFarbe;
    bool hasCellRahmen = false;
    TMyQrFilter* MyExportFilter = nullptr;  // set only while an export runs; not owned
    std::map<const TReportBand*, int> BandRahmen;  // frame code of every framed band
    int MaxXLColumn = 0;

    virtual void SetLayout(const TReportLayout& layout);
    virtual bool GetHasMyExportFilter() const { return false; }
    bool HasMyExportFilter() const { return GetHasMyExportFilter(); }
    virtual void PreviewSetMyExportFilter(TMyQrFilter* filter) { MyExportFilter = filter; }

    void ExportText(int column, const QString& text);
    void ExportLabel(int column, const TReportLabel& label);
    // One printed band as one row of the export.
    void ExportBand(TReportBand& band, bool bandPrinted, bool isGroup);
    // Title and subtitle rows, then the band's column captions as one row.
    void ExportTitle(TReportBand& band, const TReportLabel* title, const TReportLabel* subtitle);
    void ExportFooter(const QString& left, const QString& center, const QString& right);

    // Lines in millimetres on the band; pen widths in pixels at 96 dpi.
    TReportShape* AddHorzLine(TReportBand& band, double left, double y, double width, double penWidth, bool isDouble);
    TReportShape* AddVertLine(TReportBand& band, double left, double penWidth, bool isDouble);
    void SetSpalteRahmen(const TReportSpalte& column, TReportBand& band);
    void SetBandRahmenLines(TReportBand& band, const TCellRahmen& frame);
    void SetBandColor(TReportBand& band, const QColor& color) { band.Color = color; }
    // The band's labels take the font; a height >= 0 (mm) sets the band's height, hides its
    // labels at 0 and otherwise sets them 3 pixels above its bottom; below 0 nothing moves.
    void SetBandFont(TReportBand& band, const TReportFont& font, double heightMm);
    void SetBandNewPage(TReportBand& band, bool on) { band.ForceNewPage = on; }
    // Margins above 0 from the layout, then FitHorzLines.
    void SetRaender(const TReportLayout& layout);
    // Every single horizontal line starting at the band's left edge runs over the band's width.
    void FitHorzLines();

    // A layout run with the filter attached: printed bands write their rows, no pages are kept.
    // Finish is the caller's.
    void ExportToFilter(TMyQrFilter& filter);

protected:
    // Called for every band during an export run; the base exports body bands (details,
    // groups, child bands and the summary).
    virtual void ExportPrintedBand(TReportBand& band, bool printed);
    // A label whose print handler gave text may stand for a typed value (a number, a date, a
    // truth value); true when the form wrote that cell itself.
    virtual bool ExportTypedCell(TMyQrFilter&, const TReportLabel&, int) { return false; }

    TReport m_report;

private:
    void addSideLines(TReportBand& band, const TCellRahmen& frame, double x, double width);
    std::vector<TReportShape*> m_lines;  // the lines this form added, for FitHorzLines
};

// The layout's page margins above 0 on the report, in tenths of a millimetre.
void ApplyLayoutMargins(TReport& report, const TReportLayout& layout);

// Whether a handler's text exports as a number: only on a numeric column whose mask shows no
// date or month, and only when it is a number in the program's locale; the number then.
bool ExportTextAsNumber(const TReportLabel& label, const QString& text, double& value);
