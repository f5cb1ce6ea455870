#pragma once

#include <QString>

#include <vector>

class TMemTable;
class TMyJvDBGrid;
class TReport;

// One column of a report assembled from a grid or a dataset: the field and its width in the
// caller's units (grid pixels or millimetres).
struct TDataReportColumn {
    int Field = -1;
    double Width = 0;
    Qt::Alignment Alignment = Qt::AlignLeft;
};

// Assembles a list report of the columns in order: title, column titles, one row per record, and
// with sums the totals of the float columns. Columns start at 1 unit and keep 3 units apart; a
// column too wide for a portrait page turns the page, one too wide for landscape ends the list.
void BuildDataAsReport(TReport& report, TMemTable& table, const QString& title,
                       const std::vector<TDataReportColumn>& columns, double mmPerUnit, bool sums);

// The grid's visible printable columns at their screen widths, with sums.
void BuildGridReport(TReport& report, TMyJvDBGrid& grid, const QString& title);
// The table's visible printable fields at their display widths (average characters of the
// report font), without sums.
void BuildDataSetReport(TReport& report, TMemTable& table, const QString& title);

// The report in a print preview; returns when the preview closes.
void PreviewDBGrid(TMyJvDBGrid& grid, const QString& title);
void PreviewDataSet(TMemTable& table, const QString& title);

// Lets every data grid of the program preview itself through the functions above.
void InstallDataReportPreview();
