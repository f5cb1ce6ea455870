/*
 * Applies layout settings to the bands of a report, adds frame lines as shapes and writes printed
 * bands as workbook rows. ExportToFilter attaches a filter and runs the layout; each band reported
 * back passes through ExportPrintedBand to ExportBand, which writes its cells and one row.
 * SetBandRahmenLines records the frame codes and ExportTitle the last column, and ExportBand needs
 * both for row borders and colours. The lines added are remembered so that they can be refitted
 * when the margins change.
 */
#include "ReportCustom.h"

#include "DataSetXlsx.h"
#include "Drawing.h"
#include "MemTable.h"
#include "MyXLSFilter.h"
#include "ReportExport.h"
#include "ReportSpalte.h"

#include <QLocale>
#include <QRegularExpression>

namespace {

TFilterAlignment filterAlignment(Qt::Alignment a)
{
    // Anything neither right nor horizontally centred, justified text included, exports as left.
    if (a & Qt::AlignRight)
        return faRight;
    if (a & Qt::AlignHCenter)
        return faCenter;
    return faLeft;
}

int excelFontStyle(const QFont& f)
{
    return (f.bold() ? efsBold : 0) | (f.italic() ? efsItalic : 0) | (f.underline() ? efsUnderline : 0) |
           (f.strikeOut() ? efsStrikeOut : 0);
}

void labelFormatToFilter(TMyQrFilter& filter, const TReportLabel& label)
{
    filter.SetAlignment(filterAlignment(label.Alignment));
    filter.SetFont(qRound(label.Font.pointSizeF()), excelFontStyle(label.Font),
                   TExcelColor(QColorToColor(label.FontColor)));
}

bool isPlainLabel(const TReportControl* c)
{
    // A database text is a label too, so it has to be ruled out explicitly. Null gives false,
    // which ExportTitle relies on for controls that are not labels.
    return dynamic_cast<const TReportLabel*>(c) && !dynamic_cast<const TReportDBText*>(c);
}

}  // namespace

bool ExportTextAsNumber(const TReportLabel& label, const QString& text, double& value)
{
    static const QRegularExpression numberChars(QStringLiteral("^[0-9,.\\-]+$"));
    // One of these letters in the mask marks a date column, whose text stays text even if it looks
    // like a number.
    static const QRegularExpression dateMask(QStringLiteral("[dDmMyYjJtT]"));
    if (!label.NumericColumn || dateMask.match(label.ColumnMask).hasMatch() || !numberChars.match(text).hasMatch())
        return false;
    bool ok = false;
    // The pattern only admits the characters; the locale decides. Under a German locale "1.234,5"
    // gives 1234.5, while "1-2" passes the pattern but fails here.
    value = QLocale().toDouble(text, &ok);
    return ok;
}

void ApplyLayoutMargins(TReport& report, const TReportLayout& layout)
{
    // A margin of 12.5 becomes 125; one of 0 or less keeps the report's own value.
    if (layout.RandO > 0)
        report.TopMargin = qRound(layout.RandO * 10);
    if (layout.RandU > 0)
        report.BottomMargin = qRound(layout.RandU * 10);
    if (layout.RandR > 0)
        report.RightMargin = qRound(layout.RandR * 10);
    if (layout.RandL > 0)
        report.LeftMargin = qRound(layout.RandL * 10);
}

TReportCustom::TReportCustom() = default;
TReportCustom::~TReportCustom() = default;

void TReportCustom::SetLayout(const TReportLayout& layout)
{
    ZeilenGrau = layout.ZeilenGrau;
    ZeilenFarbe = ColorToQColor(layout.ColDetail());
}

void TReportCustom::ExportText(int column, const QString& text)
{
    if (MyExportFilter)
        MyExportFilter->AddStringCell(column, text);
}

void TReportCustom::ExportLabel(int column, const TReportLabel& label)
{
    if (!MyExportFilter)
        return;
    labelFormatToFilter(*MyExportFilter, label);
    MyExportFilter->AddStringCell(column, label.Caption);
}

void TReportCustom::ExportBand(TReportBand& band, bool bandPrinted, bool isGroup)
{
    TMyQrFilter* filter = MyExportFilter;
    // These cases write no row, not even an empty one, so the following rows move up.
    if (!filter || band.Height <= 0 || !bandPrinted || (isGroup && !filter->ExportOptions().contains(eroGroups)))
        return;
    QString handlerText;  // each handler starts from the text the previous one returned
    for (const auto& control : band.Controls) {
        const int column = control->XLColumn;
        // Has to be tested before TReportLabel, since a database text would match that as well and
        // export its caption instead of the field.
        if (auto* text = dynamic_cast<TReportDBText*>(control.get())) {
            TMemTable* data = m_report.DataSet;
            const int field = data ? data->FieldIndex(text->DataField) : -1;
            // An unknown field, a missing current record or a null value leaves the cell empty.
            if (field < 0 || data->RecNo() < 0 || data->IsNull(field))
                continue;
            labelFormatToFilter(*filter, *text);
            const TMemField& f = data->Field(field);
            const QVariant value = data->Value(field);
            if (f.Kind() == TFieldKind::fkFloat) {
                filter->SetFormat(f.DisplayFormat);
                filter->AddFloatCell(column, value.toDouble());
            } else if (f.Kind() == TFieldKind::fkDateTime) {
                filter->SetFormat(f.DisplayFormat);
                filter->AddDateTimeCell(column, ExcelDayNumber(value.toDateTime()));
            } else {
                filter->SetFormat(QString());
                filter->AddStringCell(column, data->DisplayText(data->RecNo(), field));
                if (f.IsMemo())
                    filter->SetCellAttributes(column, true);
            }
        } else if (auto* label = dynamic_cast<TReportLabel*>(control.get())) {
            labelFormatToFilter(*filter, *label);
            // Without a print handler the caption is the whole content.
            if (!label->OnPrint) {
                filter->AddStringCell(column, label->Caption);
                continue;
            }
            label->OnPrint(*label, handlerText);
            // An empty text writes no cell. Otherwise the subclass has the first say, and the
            // number test runs only if it declines.
            if (handlerText.isEmpty() || ExportTypedCell(*filter, *label, column))
                continue;
            double number = 0;
            if (ExportTextAsNumber(*label, handlerText, number)) {
                filter->CheckFormat(label->Name);
                filter->AddFloatCell(column, number);
            } else {
                filter->AddStringCell(column, handlerText);
            }
        }
    }
    // White counts as no colour. The fill spans columns 1 to MaxXLColumn, so ExportTitle has to
    // run before the body bands.
    if (band.Color.isValid() && band.Color != QColor(Qt::white))
        filter->SetRowFormat(1, MaxXLColumn, TExcelColor(QColorToColor(band.Color)));
    // Looked up by the band's address, as stored by SetBandRahmenLines.
    const auto framed = BandRahmen.find(&band);
    if (framed != BandRahmen.end())
        filter->SetRowBorder(1, MaxXLColumn, false, framed->second);
    // The row is closed even if no control wrote a cell, which keeps blank lines of the report.
    filter->NewRow();
}

void TReportCustom::ExportTitle(TReportBand& band, const TReportLabel* title, const TReportLabel* subtitle)
{
    TMyQrFilter* filter = MyExportFilter;
    if (!filter)
        return;
    if (title && !title->Caption.isEmpty() && filter->ExportOptions().contains(eroTitle)) {
        ExportLabel(1, *title);
        filter->NewRow();
    }
    if (subtitle && !subtitle->Caption.isEmpty() && filter->ExportOptions().contains(eroSubTitle)) {
        ExportLabel(1, *subtitle);
        filter->NewRow();
    }
    // Counted afresh from the band's plain labels: captions in columns 1, 2 and 5 give 5.
    MaxXLColumn = 0;
    for (const auto& control : band.Controls)
        if (isPlainLabel(control.get()))
            MaxXLColumn = std::max(MaxXLColumn, control->XLColumn);
    for (const auto& control : band.Controls) {
        const auto* label = dynamic_cast<const TReportLabel*>(control.get());
        // Title and subtitle have had their own rows, and a label without a positive column has no
        // place in the sheet.
        if (isPlainLabel(label) && label != title && label != subtitle && label->XLColumn > 0)
            ExportLabel(label->XLColumn, *label);
    }
    filter->NewRow();
}

void TReportCustom::ExportFooter(const QString& left, const QString& center, const QString& right)
{
    if (MyExportFilter)
        MyExportFilter->SetFooter(left, center, right);
}

TReportShape* TReportCustom::AddHorzLine(TReportBand& band, double left, double y, double width, double penWidth,
                                         bool isDouble)
{
    const double height = isDouble ? 2 * ReportPixelMm : 0;
    // The rectangle ends one pixel above y. For y = 5 mm a single line lies at about 4.74; a
    // double one spans about 4.21 to 4.74. The number in the name counts both directions together,
    // so HLine1 may be followed by VLine2.
    auto* line = band.Add<TReportShape>(QStringLiteral("HLine%1").arg(m_lines.size() + 1),
                                        QRectF(left, y - height - ReportPixelMm, width, height));
    line->Shape = isDouble ? TReportShape::TopAndBottom : TReportShape::HorzLine;
    line->PenWidthMm = penWidth * ReportPixelMm;
    // The band owns the shape; this list only points to it.
    m_lines.push_back(line);
    hasCellRahmen = true;
    return line;
}

TReportShape* TReportCustom::AddVertLine(TReportBand& band, double left, double penWidth, bool isDouble)
{
    const double width = isDouble ? 2 * ReportPixelMm : 0;
    // Takes the band's height as it is now. SetBandFont changes the height without touching lines,
    // so it belongs before the frames.
    auto* line = band.Add<TReportShape>(QStringLiteral("VLine%1").arg(m_lines.size() + 1),
                                        QRectF(left, 0, width, band.Height));
    line->Shape = isDouble ? TReportShape::LeftAndRight : TReportShape::VertLine;
    line->PenWidthMm = penWidth * ReportPixelMm;
    m_lines.push_back(line);
    hasCellRahmen = true;
    return line;
}

void TReportCustom::addSideLines(TReportBand& band, const TCellRahmen& frame, double x, double width)
{
    // Kind 1 thin, 2 thick, 3 double; anything else draws nothing.
    const auto vert = [&](int kind, double at) {
        // Kind 3 uses the thin pen twice, two pixels apart, instead of a thicker one.
        if (kind >= 1 && kind <= 3)
            AddVertLine(band, at, kind == 2 ? 2 : 1, kind == 3);
    };
    const auto horz = [&](int kind, double at) {
        if (kind >= 1 && kind <= 3)
            AddHorzLine(band, x, at, width, kind == 2 ? 2 : 1, kind == 3);
    };
    vert(frame.lTyp(), x);
    vert(frame.rTyp(), x + width);
    horz(frame.oTyp(), 0);
    horz(frame.uTyp(), band.Height);
}

void TReportCustom::SetSpalteRahmen(const TReportSpalte& column, TReportBand& band)
{
    if (column.cr.RahmenTyp() < 1)
        return;
    addSideLines(band, column.cr, column.LeftF, column.Width);
}

void TReportCustom::SetBandRahmenLines(TReportBand& band, const TCellRahmen& frame)
{
    addSideLines(band, frame, 0, m_report.BandWidthMm());
    // The code is kept for the export, where the row border replaces the drawn lines. A further
    // call for the same band replaces the code but adds its lines again.
    BandRahmen[&band] = frame.RahmenTyp();
}

void TReportCustom::SetBandFont(TReportBand& band, const TReportFont& font, double heightMm)
{
    const QFont qfont = ReportQFont(font);
    const QColor color = ColorToQColor(font.Color);
    // Database texts are labels too and take the font; the repositioning below leaves them where
    // they are.
    for (const auto& control : band.Controls)
        if (auto* label = dynamic_cast<TReportLabel*>(control.get())) {
            label->Font = qfont;
            label->FontColor = color.isValid() ? color : QColor(Qt::black);
        }
    if (heightMm < 0)
        return;
    band.Height = heightMm;
    for (const auto& control : band.Controls) {
        if (!isPlainLabel(control.get()))
            continue;
        // In a band of 10 mm a label 4 mm high gets its top at about 5.21 mm: 10 - 4 - 0.79.
        if (heightMm == 0)
            control->Enabled = false;
        else
            control->Geometry.moveTop(heightMm - control->Geometry.height() - 3 * ReportPixelMm);
    }
}

void TReportCustom::SetRaender(const TReportLayout& layout)
{
    // The margins come first so that the lines are fitted to the band width that results from
    // them.
    ApplyLayoutMargins(m_report, layout);
    FitHorzLines();
}

void TReportCustom::FitHorzLines()
{
    // The exact comparison with 0 works because SetBandRahmenLines passes a literal 0. Double
    // lines have another shape and keep their width.
    for (TReportShape* line : m_lines)
        if (line->Shape == TReportShape::HorzLine && line->Geometry.left() == 0)
            line->Geometry.setWidth(m_report.BandWidthMm());
}

void TReportCustom::ExportPrintedBand(TReportBand& band, bool printed)
{
    // Page headers, page footers and column headers write no rows here; captions reach the sheet
    // through ExportTitle.
    switch (band.Kind) {
    case TBandKind::Detail:
    case TBandKind::Child:
    case TBandKind::Summary:
        ExportBand(band, printed, false);
        break;
    case TBandKind::GroupHeader:
    case TBandKind::GroupFooter:
        ExportBand(band, printed, true);
        break;
    default:
        break;
    }
}

void TReportCustom::ExportToFilter(TMyQrFilter& filter)
{
    // Called through the virtual method, so a subclass can react when the filter is attached and
    // when it is removed.
    PreviewSetMyExportFilter(&filter);
    const bool keep = m_report.KeepPages;
    m_report.KeepPages = false;
    // Once the filter is stopped the layout still runs on, but its bands write nothing more.
    m_report.OnBandPrinted = [this](TReportBand& band, bool printed) {
        if (MyExportFilter && !MyExportFilter->Stopped())
            ExportPrintedBand(band, printed);
    };
    m_report.Prepare();
    // The handler captures this form, so it is removed before a later print or preview can write
    // into the export.
    m_report.OnBandPrinted = {};
    m_report.KeepPages = keep;
    PreviewSetMyExportFilter(nullptr);
}
