#pragma once

#include "ExcelXML.h"
#include "VroTypes.h"

#include <QHash>
#include <QString>

#include <functional>
#include <memory>

enum TFilterAlignment : int { faLeft, faRight, faCenter };

// Asks the user which parts to export; false when cancelled. Installed by the program (the
// options dialog); without one no export can be chosen.
using TExportOptionsDialog = std::function<bool(TExportReportOptions& options)>;
void SetExportOptionsDialog(TExportOptionsDialog dialog);

// The cell interface through which report forms write a workbook export row by row. This
// base keeps the current row, font, format, alignment and fill and the chosen options; its
// cell operations do nothing.
class TMyQrFilter {
public:
    // Rows a worksheet holds; the export stops past it.
    static constexpr int MaxRows = 1048576;

    explicit TMyQrFilter(const QString& fileName);
    virtual ~TMyQrFilter();

    QString FileName() const { return m_fileName; }

    virtual QString AktSheetName() const { return {}; }
    virtual void SetAktSheetName(const QString&) {}
    virtual void SetOrientation(TExcelOrientation o) { m_orientation = o; }
    virtual void SetFontSize(int size) { m_fontSize = size; }
    virtual void SetFontColor(TExcelColor color) { m_fontColor = color; }
    virtual void SetFontStyle(int style) { m_fontStyle = style; }
    // Size, style and colour; the typeface stays the workbook's.
    virtual void SetFont(int size, int style, TExcelColor color);
    virtual void SetFormat(const QString& format) { m_format = format; }
    virtual void SetBgColor(TExcelColor color) { m_bgColor = color; }
    void SetAlignment(TFilterAlignment a) { m_alignment = a; }

    virtual void AddStringCell(int, const QString&) {}
    virtual void AddFloatCell(int, double) {}
    virtual void AddDateTimeCell(int, double) {}
    virtual void AddBooleanCell(int, bool) {}
    virtual void AddEmptyCell(int) {}
    virtual void AddColWidth(int, double) {}
    virtual void SetRowFormat(int, int, TExcelColor) {}
    virtual void SetRowBorder(int, int, bool, int) {}
    virtual void SetCellAttributes(int, bool) {}
    virtual void SetHeader(const QString& left, const QString& center, const QString& right, bool page1);
    virtual void SetFooter(const QString& left, const QString& center, const QString& right);
    virtual void SetMarginsLeftRight(double, double) {}
    virtual void SetMarginsTopBottom(double, double) {}
    virtual void AddSheet(const QString& name);
    // Asks for the options unless the dialog is off; false: nothing is exported.
    virtual bool ShowDialog();
    // Writes the export; the base has nothing to write.
    virtual void Finish() {}

    // Next row; past the last row of a sheet the export stops, saying why in Failure.
    void NewRow();
    void AddFormat(const QString& name, const QString& format) { m_formats.insert(name, format); }
    void CheckFormat(const QString& name);
    void ClearFormatList() { m_formats.clear(); }

    int AktRow() const { return m_row; }
    int FontSize() const { return m_fontSize; }
    int FontStyle() const { return m_fontStyle; }
    TExcelColor FontColor() const { return m_fontColor; }
    QString Format() const { return m_format; }
    TExcelColor BgColor() const { return m_bgColor; }
    TFilterAlignment Alignment() const { return m_alignment; }
    TExcelOrientation Orientation() const { return m_orientation; }
    TExportReportOptions ExportOptions() const { return m_options; }
    bool HasTitleOrSubtitle() const { return m_options.contains(eroTitle) || m_options.contains(eroSubTitle); }
    bool DoShowDialog = true;
    bool ExportOK() const { return m_exportOK; }
    bool Stopped() const { return m_stopped; }
    // Why the export stopped or was not written, for the caller to show; empty when there is
    // nothing to tell.
    const TXlsxFailure& Failure() const { return m_failure; }

protected:
    // The current row is complete: no cell of it or above changes any more.
    virtual void RowDone() {}

    QString m_fileName;
    int m_row = 1;
    int m_fontSize = 11;
    int m_fontStyle = 0;
    TExcelColor m_fontColor = 0;
    QString m_format;
    TFilterAlignment m_alignment = faLeft;
    TExcelColor m_bgColor = ExcelWhite;
    QString m_header[3];
    QString m_footer[3];
    TExportReportOptions m_options;
    QHash<QString, QString> m_formats;
    TExcelOrientation m_orientation = eoPortrait;
    bool m_exportOK = true;
    bool m_stopped = false;
    TXlsxFailure m_failure;
};

// The filter that carries every operation into a workbook writer, saved by Finish.
class TMyXLSFilter final : public TMyQrFilter {
public:
    explicit TMyXLSFilter(const QString& fileName);
    ~TMyXLSFilter() override;

    TExcelXML& Writer() { return *m_xml; }

    QString AktSheetName() const override { return m_xml->SheetName(); }
    void SetAktSheetName(const QString& name) override { m_xml->SetSheetName(name); }
    void SetOrientation(TExcelOrientation o) override;
    void SetFontSize(int size) override;
    void SetFontColor(TExcelColor color) override;
    void SetFontStyle(int style) override;
    void SetFont(int size, int style, TExcelColor color) override;
    void SetFormat(const QString& format) override;
    void SetBgColor(TExcelColor color) override;

    void AddStringCell(int col, const QString& text) override;
    void AddFloatCell(int col, double value) override;
    void AddDateTimeCell(int col, double value) override;
    void AddBooleanCell(int col, bool value) override;
    void AddEmptyCell(int col) override;
    void AddColWidth(int col, double width) override;
    void SetRowFormat(int col1, int col2, TExcelColor color) override;
    void SetRowBorder(int col1, int col2, bool middleLines, int border) override;
    void SetCellAttributes(int col, bool wordWrap) override;
    void SetHeader(const QString& left, const QString& center, const QString& right, bool page1) override;
    void SetFooter(const QString& left, const QString& center, const QString& right) override;
    void SetMarginsLeftRight(double left, double right) override;
    void SetMarginsTopBottom(double top, double bottom) override;
    void AddSheet(const QString& name) override;
    // Saves the workbook; an error gives ExportOK false and its text in Failure.
    void Finish() override;

protected:
    // Hands the finished row on to the writer, which writes it out: a large export holds one
    // row at a time.
    void RowDone() override;

private:
    TExcelCell* cellAt(int col, TExcelCellTyp typ);
    TExcelCell& existingOrEmpty(int col);

    std::unique_ptr<TExcelXML> m_xml;
};
