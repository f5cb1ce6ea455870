/*
 * Turns a grid or a table into a printable list report. Both sources are first reduced to a list
 * of columns with widths, and BuildDataAsReport then places a text, a caption and, if wanted, a
 * sum for each column that fits. Grid widths are pixels and table widths millimetres; mmPerUnit
 * brings both to millimetres. The preview functions build a report, show it and drop it, and the
 * installed hook chooses between them.
 */
#include "DataReport.h"

#include "FieldText.h"
#include "MemTable.h"
#include "MemTableModel.h"
#include "MyJvDBGrid.h"
#include "ReportEngine.h"
#include "ReportExport.h"

#include <QFontMetricsF>

namespace {

// Both builders skip these two types before a width is worked out.
bool isPrintable(ColumnType type) { return type != ColumnType::Blob && type != ColumnType::Clob; }

QFont reportFont(double points = 8)
{
    // The report face of the program; Tahoma maps to it through fontconfig.
    return QFont(QStringLiteral("Liberation Sans"), qRound(points));
}

Qt::Alignment alignmentOfType(ColumnType type)
{
    // Table reports use this as it stands; grid reports keep only the distinction between right
    // and not right.
    switch (type) {
    case ColumnType::Boolean:
    case ColumnType::Timestamp:
        return Qt::AlignHCenter;
    case ColumnType::Varchar:
    case ColumnType::Clob:
    case ColumnType::Blob:
        return Qt::AlignLeft;
    default:
        return Qt::AlignRight;
    }
}

// Characters shown when a field names no display width.
int defaultDisplayWidth(const TMemField& f)
{
    // A Varchar field of size 50 gets 50 characters, one without a size 20.
    switch (f.DataType) {
    case ColumnType::Varchar:
        return f.Size > 0 ? f.Size : 20;
    case ColumnType::Timestamp:
        return 16;
    case ColumnType::Boolean:
        return 5;
    default:
        return 12;
    }
}

}  // namespace

void BuildDataAsReport(TReport& report, TMemTable& table, const QString& title,
                       const std::vector<TDataReportColumn>& columns, double mmPerUnit, bool sums)
{
    report.Title = title;
    // The report keeps a pointer to the table, and the sum handlers refer to it as well, so the
    // table has to outlive the report.
    report.DataSet = &table;
    TReportBand* pageHeader = report.AddBand(TBandKind::PageHeader, QStringLiteral("PageHeader"), 8);
    pageHeader->Frame.SetRahmenTyp(11);
    TReportBand* columnHeader = report.AddBand(TBandKind::ColumnHeader, QStringLiteral("ColumnHeader"), 5);
    columnHeader->Frame.SetRahmenTyp(1);
    TReportBand* detail = report.AddBand(TBandKind::Detail, QStringLiteral("Detail"), 4);
    TReportBand* summary = report.AddBand(TBandKind::Summary, QStringLiteral("Summary"), 8);
    summary->Frame.SetRahmenTyp(10);
    TReportBand* pageFooter = report.AddBand(TBandKind::PageFooter, QStringLiteral("PageFooter"), 5);

    QFont headerFont = reportFont();
    headerFont.setBold(true);
    // Counted in the caller's units, like the column widths, and converted only when the rectangle
    // is built.
    double left = 1;
    for (const TDataReportColumn& column : columns) {
        const TMemField& field = table.Field(column.Field);
        // The band width is converted to the caller's units for the comparison. In millimetres, a
        // first column of width 40 starts at 1 and the next one at 44.
        if (left + column.Width > report.BandWidthMm() / mmPerUnit) {
            if (!report.Landscape)
                report.Landscape = true;
            // Tested again because the page may just have been turned. Columns already placed keep
            // their positions; the first one that still does not fit ends the list, even if a
            // later one is narrower.
            if (left + column.Width > report.BandWidthMm() / mmPerUnit)
                break;
        }
        const QRectF at(left * mmPerUnit, 0, column.Width * mmPerUnit, 4);
        auto* text = detail->Add<TReportDBText>(field.FieldName, at);
        text->DataField = field.FieldName;
        text->Font = reportFont();
        text->Alignment = column.Alignment;
        text->AutoStretch = true;
        text->WordWrap = true;
        // The detail band receives one control per column, so the count after adding is the export
        // column, starting at 1. Caption and sum take the same number to land under each other in
        // the workbook.
        text->XLColumn = int(detail->Controls.size());
        auto* caption = columnHeader->Add<TReportLabel>(QStringLiteral("Titel") + field.FieldName, at.adjusted(0, 0.5, 0, 0.5));
        caption->Caption = field.DisplayName();
        caption->Font = headerFont;
        caption->FontColor = QColor(0x80, 0, 0);
        caption->Alignment = Qt::AlignHCenter;
        caption->XLColumn = text->XLColumn;
        // Other numeric types get no total, even with sums on.
        if (sums && field.DataType == ColumnType::Float) {
            auto* sum = summary->Add<TReportLabel>(QStringLiteral("Summe") + field.FieldName, at.translated(0, 3));
            sum->Font = reportFont();
            sum->Alignment = column.Alignment;
            sum->XLColumn = text->XLColumn;
            const int index = column.Field;
            // The total is worked out when the label prints, not when the report is built. The
            // field index is copied because the loop's column reference is gone by then.
            sum->OnPrint = [&table, index](TReportLabel&, QString& value) {
                value = FieldToDisplayText(TFieldKind::fkFloat, table.Sum(index), table.Field(index).DisplayFormat);
            };
        }
        left += column.Width + 3;
    }

    QFont titleFont = reportFont(14);
    titleFont.setBold(true);
    // Title and page number are added after the columns because the loop may switch to landscape,
    // and they are centred over the final band width.
    auto* titleLabel = pageHeader->Add<TReportLabel>(QStringLiteral("Titel"), QRectF(0, 1, report.BandWidthMm(), 6));
    titleLabel->Caption = title;
    titleLabel->Font = titleFont;
    titleLabel->FontColor = Qt::blue;
    titleLabel->Alignment = Qt::AlignHCenter;
    titleLabel->AutoStretch = true;
    auto* number = pageFooter->Add<TReportPageNumber>(QStringLiteral("Seite"), QRectF(0, 1, report.BandWidthMm(), 4));
    number->Text = QStringLiteral("Seite: ");
    number->Font = reportFont();
    number->Alignment = Qt::AlignHCenter;
}

void BuildGridReport(TReport& report, TMyJvDBGrid& grid, const QString& title)
{
    TMemTable* table = grid.MemModel() ? grid.MemModel()->Table() : nullptr;
    // Without a table the report is left untouched.
    if (!table)
        return;
    std::vector<TDataReportColumn> columns;
    for (int field : grid.VisibleFieldsInOrder()) {
        const int width = grid.columnWidth(field);
        const TMemField& f = table->Field(field);
        if (width <= 0 || !isPrintable(f.DataType))
            continue;
        // As the grid shows them: numbers right, everything else left.
        const Qt::Alignment shown = alignmentOfType(f.DataType) == Qt::AlignRight ? Qt::AlignRight : Qt::AlignLeft;
        // The field number also serves as the grid's column number, as in the columnWidth call
        // above.
        columns.push_back({field, double(width), shown});
    }
    // Converts screen pixels to millimetres: at 96 dpi one pixel is about 0.265 mm, so a column of
    // 100 pixels becomes about 26.5 mm wide.
    BuildDataAsReport(report, *table, title, columns, 25.4 / grid.logicalDpiX(), true);
}

void BuildDataSetReport(TReport& report, TMemTable& table, const QString& title)
{
    const QImage device = ReportMeasureDevice();
    // The font is measured on the report's own device, not the screen, so the widths do not depend
    // on the monitor. The result is dots at ReportLayoutDpi, converted to millimetres.
    const double charMm = QFontMetricsF(reportFont(), &device).averageCharWidth() * 25.4 / ReportLayoutDpi;
    std::vector<TDataReportColumn> columns;
    for (int i = 0; i < table.FieldCount(); ++i) {
        const TMemField& f = table.Field(i);
        if (!f.Visible || !isPrintable(f.DataType))
            continue;
        // A display width set on the field wins over the default for its type.
        const int chars = f.DisplayWidth > 0 ? f.DisplayWidth : defaultDisplayWidth(f);
        columns.push_back({i, chars * charMm, alignmentOfType(f.DataType)});
    }
    // The widths are already millimetres, hence the factor 1.
    BuildDataAsReport(report, table, title, columns, 1, false);
}

void PreviewDBGrid(TMyJvDBGrid& grid, const QString& title)
{
    // The report may live on the stack because the preview has closed when ShowReportPreview
    // returns.
    TReport report;
    BuildGridReport(report, grid, title);
    ShowReportPreview(report);
}

void PreviewDataSet(TMemTable& table, const QString& title)
{
    TReport report;
    BuildDataSetReport(report, table, title);
    ShowReportPreview(report);
}

void InstallDataReportPreview()
{
    // The hook is static and serves the grids in common, so it captures nothing and takes the
    // table from the grid it is given.
    TMyJvDBGrid::SetPreviewHook([](TMyJvDBGrid& grid, bool asDataSet) {
        TMemTable* table = grid.MemModel() ? grid.MemModel()->Table() : nullptr;
        if (!table)
            return;
        if (asDataSet)
            PreviewDataSet(*table, grid.ReportCaption);
        else
            PreviewDBGrid(grid, grid.ReportCaption);
    });
}
