#pragma once

#include "CellRahmenWork.h"
#include "ReportPages.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QRectF>
#include <QString>
#include <QVariant>

#include <functional>
#include <memory>
#include <vector>

class TMemTable;
class TReport;
class TReportBand;

enum class TBandKind { Title, PageHeader, ColumnHeader, GroupHeader, Detail, GroupFooter, Summary, PageFooter, Child };

// A control on a band. Geometry in millimetres relative to the band's top left corner.
class TReportControl {
public:
    virtual ~TReportControl() = default;
    QString Name;
    int Tag = 0;
    int XLColumn = 0;  // spreadsheet column of an export
    QRectF Geometry;
    bool Enabled = true;
};

// A text label. A print handler may change the text just before the band prints.
class TReportLabel : public TReportControl {
public:
    QString Caption;
    QFont Font{QStringLiteral("Liberation Sans"), 10};
    QColor FontColor = Qt::black;
    Qt::Alignment Alignment = Qt::AlignLeft;
    bool AutoSize = false;     // the width follows the text
    bool AutoStretch = false;  // the height follows the lines, and the band grows with it
    bool WordWrap = false;
    int MaxLines = -1;  // lines beyond are dropped; -1 no limit
    TCellRahmen Frame;  // a stretching label's frame reaches down to the band's printed height
    // Export of a print handler's text: a number cell only for a numeric column whose mask
    // shows no date or month.
    bool NumericColumn = false;
    QString ColumnMask;
    std::function<void(TReportLabel&, QString&)> OnPrint;

    // The text this label prints on the current record.
    virtual QString PrintText(const TReport& report);
};

// A label showing a field of the report's current record.
class TReportDBText final : public TReportLabel {
public:
    QString DataField;
    QString PrintText(const TReport& report) override;
};

// The page number, after a text of its own ("Seite: 3").
class TReportPageNumber final : public TReportLabel {
public:
    QString Text;
    QString PrintText(const TReport& report) override;
};

class TReportShape final : public TReportControl {
public:
    enum Kind { HorzLine, VertLine, Rectangle, TopAndBottom, LeftAndRight };
    Kind Shape = HorzLine;
    double PenWidthMm = 0.25;
    QColor Color = Qt::black;
    QColor Brush;  // when valid, a rectangle is filled with it and drawn without outline
};

class TReportImage final : public TReportControl {
public:
    QImage Picture;
};

// A band and its controls. Print events run before placement and may refuse the band.
class TReportBand final {
public:
    TReportBand(TBandKind kind, QString name) : Kind(kind), Name(std::move(name)) {}

    TBandKind Kind;
    QString Name;
    double Height = 5;  // mm; stretched labels make a printed band taller
    QColor Color;       // invalid or white: no background
    TCellRahmen Frame;
    bool ForceNewPage = false;
    bool Enabled = true;
    TReportBand* ChildBand = nullptr;  // printed right after this band
    // Group headers: the key that starts a new group when it changes, and the band closing it.
    std::function<QVariant()> GroupKey;
    TReportBand* FooterBand = nullptr;

    std::function<void(TReportBand&, bool& print)> BeforePrint;
    std::function<void(TReportBand&, bool printed)> AfterPrint;

    template <class T>
    T* Add(const QString& name, const QRectF& geometry)
    {
        auto control = std::make_unique<T>();
        control->Name = name;
        control->Geometry = geometry;
        T* raw = control.get();
        Controls.push_back(std::move(control));
        return raw;
    }
    std::vector<std::unique_ptr<TReportControl>> Controls;
};

// A report on A4: bands, a row source and the layout run that turns them into pages.
class TReport final {
public:
    TReport();
    ~TReport();
    TReport(const TReport&) = delete;
    TReport& operator=(const TReport&) = delete;

    QString Title;
    // The title an exported document carries (the report's name and period); empty: Title.
    QString DocumentTitle;
    bool Landscape = false;
    // Margins in tenths of a millimetre.
    int TopMargin = 100, BottomMargin = 100, LeftMargin = 100, RightMargin = 100;
    bool FirstPageHeader = true;  // page header on the first page
    bool LastPageFooter = true;   // page footer on the last page

    // Rows from a rewindable table, or, without one, as long as NeedData answers true.
    TMemTable* DataSet = nullptr;
    std::function<bool()> NeedData;
    // Runs once before the layout starts.
    std::function<void()> BeforePrint;
    // Every band after its print events, printed or refused (an export writes its rows here).
    std::function<void(TReportBand&, bool printed)> OnBandPrinted;
    // Off: a page's drawing steps are dropped once it is full, only the count stays (a run
    // that only exports).
    bool KeepPages = true;

    TReportBand* AddBand(TBandKind kind, const QString& name, double height = 5);
    // A group header breaking on key, with its footer (none when footerName is empty).
    TReportBand* AddGroup(const QString& name, std::function<QVariant()> key, const QString& footerName = {});
    TReportBand* AddChild(TReportBand* parent, const QString& name, double height = 5);
    const std::vector<std::unique_ptr<TReportBand>>& Bands() const { return m_bands; }

    double PageWidthMm() const { return Landscape ? 297 : 210; }
    double PageHeightMm() const { return Landscape ? 210 : 297; }
    double BandWidthMm() const { return PageWidthMm() - (LeftMargin + RightMargin) / 10.0; }

    // Lays the whole report out once; the pages are kept until the next run.
    const TReportPages& Prepare();
    // The same layout in steps, so that a preview shows the first pages while the rest are
    // laid out: the pages so far stay readable between steps. A step lays out at least pages
    // more whole pages, fewer at the report's end; true once the report has ended. A step that
    // throws ends the run. Prepare, Stop or a new begin end a run too; stopped, the pages laid
    // out so far stay.
    void BeginLayout();
    bool LayoutStep(int pages = 1);
    void FinishLayout();
    void StopLayout();
    bool LayoutRunning() const { return bool(m_run); }
    // Whole pages: while the layout runs, all but the one being filled.
    int FinishedPages() const;
    const TReportPages& Pages() const { return m_pages; }
    // The page being laid out, 1-based (print handlers read it).
    int PageNumber() const { return int(m_pages.Pages.size()); }

private:
    struct Run;
    TReportBand* firstBand(TBandKind kind) const;
    std::vector<std::unique_ptr<TReportBand>> m_bands;
    TReportPages m_pages;
    std::unique_ptr<Run> m_run;  // the layout in steps, while it runs
};
