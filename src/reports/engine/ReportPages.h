#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QLineF>
#include <QRectF>
#include <QHash>
#include <QString>
#include <QStringList>

#include <vector>

class QPainter;
class QPagedPaintDevice;

// One drawing step of a laid-out page; geometry in millimetres from the page's top left corner.
struct TDisplayItem {
    enum Kind { Text, Line, Rect, Image };
    Kind kind = Text;
    QRectF rect;        // text box, rectangle or image box
    QLineF line;        // for Line
    int font = -1;      // index into TReportPages::Fonts
    int text = -1;      // index into TReportPages::Strings
    int image = -1;     // index into TReportPages::Images
    int alignment = 0;  // Qt::Alignment of a text run
    QColor color;       // text or line colour, fill colour of a rectangle
    double penMm = 0;   // line width in millimetres (0: hairline)
};

// Where a band landed, kept beside the drawing steps so that a page can be told apart from
// its picture.
struct TPlacedBand {
    QString name;
    int kind = 0;  // TBandKind
    double top = 0;
    double height = 0;
};

struct TPageDisplay {
    std::vector<TPlacedBand> Bands;
    std::vector<TDisplayItem> Items;
};

// The laid-out pages of a report: fonts, strings and images shared by all pages. "##PAGE##" and
// "##ANZ##" stay in the strings and become the page number and count when a page is painted.
class TReportPages final {
public:
    double PageWidthMm = 210;
    double PageHeightMm = 297;
    bool Landscape = false;
    QString Title;  // the document's title in an exported file
    std::vector<QFont> Fonts;
    QStringList Strings;
    std::vector<QImage> Images;
    std::vector<TPageDisplay> Pages;
    // Off while the layout still runs: the page count is not known yet.
    bool Complete = true;

    int PageCount() const { return int(Pages.size()); }
    int FontIndex(const QFont& font);
    int StringIndex(const QString& text);
    int ImageIndex(const QImage& image);

    // A text with its page tokens filled in for page (0-based).
    QString Expanded(int text, int page) const;
    // The texts of one page top to bottom, tokens filled in.
    QStringList PageTexts(int page) const;

    // Paints one page at the device's resolution: the painter's origin is the paper's corner.
    // With a part of the page (in the painter's coordinates) only items that reach into it are
    // painted, for a band of the page painted on its own.
    void Paint(QPainter& painter, int page, const QRectF& part = QRectF()) const;
    // All pages onto a PDF writer or printer in full-page mode, A4 in the report's orientation.
    void Print(QPagedPaintDevice& device) const;

private:
    QHash<QString, int> m_stringIndex;
};

// Text measured once at this resolution, whatever the device, so that every device breaks
// lines and pages alike.
inline constexpr int ReportLayoutDpi = 600;
// A device that measures text at that resolution.
QImage ReportMeasureDevice();
