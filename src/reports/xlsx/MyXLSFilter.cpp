/*
 * Turns the row-by-row calls of report forms into workbook cells. The base keeps the current font,
 * format and alignment; the workbook filter passes them on to its writer as well and stamps them
 * on a cell when it is added. NewRow closes a row through RowDone, which flushes it, so fill,
 * border and word wrap of a row must be set before NewRow. Once a sheet is full, m_stopped turns
 * the cell calls into no-ops and Finish saves nothing.
 */
#include "MyXLSFilter.h"

#include "DateFunctions.h"
#include "ExceptionText.h"
#include "VarodanError.h"

#include <QLocale>

#include <exception>

namespace {

// The static is built on first use, so the dialog can be installed from any start-up code;
// returning a reference lets SetExportOptionsDialog replace it.
TExportOptionsDialog& OptionsDialog()
{
    static TExportOptionsDialog dialog;
    return dialog;
}

}  // namespace

void SetExportOptionsDialog(TExportOptionsDialog dialog)
{
    OptionsDialog() = std::move(dialog);
}

// ---- base

TMyQrFilter::TMyQrFilter(const QString& fileName) : m_fileName(fileName) {}

TMyQrFilter::~TMyQrFilter() = default;

void TMyQrFilter::SetFont(int size, int style, TExcelColor color)
{
    m_fontSize = size;
    m_fontStyle = style;
    m_fontColor = color;
}

void TMyQrFilter::SetHeader(const QString& left, const QString& center, const QString& right, bool)
{
    m_header[0] = left;
    m_header[1] = center;
    m_header[2] = right;
}

void TMyQrFilter::SetFooter(const QString& left, const QString& center, const QString& right)
{
    m_footer[0] = left;
    m_footer[1] = center;
    m_footer[2] = right;
}

// Font size, colour, format and fill carry over to the new sheet, and so does m_stopped: a new
// sheet does not revive a stopped export.
void TMyQrFilter::AddSheet(const QString&)
{
    m_row = 1;
    m_alignment = faLeft;
    m_fontStyle = 0;
}

bool TMyQrFilter::ShowDialog()
{
    if (!DoShowDialog)
        return true;
    // The dialog edits a copy, so a cancel leaves the earlier options untouched.
    TExportReportOptions options = m_options;
    if (!OptionsDialog() || !OptionsDialog()(options))
        return false;
    m_options = options;
    return true;
}

void TMyQrFilter::NewRow()
{
    if (m_stopped)
        return;
    // Rows count from 1, so row 1048576 can still be filled; the NewRow after it stops the export
    // and m_row stays where it is.
    if (m_row >= MaxRows) {
        m_stopped = true;
        m_exportOK = false;
        m_failure = {QStringLiteral("Das Arbeitsblatt ist voll: mehr als %1 Zeilen können nicht exportiert werden. "
                                    "Der Export wurde abgebrochen.")
                         .arg(QLocale().toString(MaxRows))};
        return;
    }
    // Must run before the increment, while m_row still names the finished row.
    RowDone();
    ++m_row;
}

void TMyQrFilter::CheckFormat(const QString& name)
{
    // An unknown name leaves the current format as it was.
    const auto it = m_formats.constFind(name);
    if (it != m_formats.cend())
        SetFormat(*it);
}

// ---- workbook filter

TMyXLSFilter::TMyXLSFilter(const QString& fileName) : TMyQrFilter(fileName), m_xml(std::make_unique<TExcelXML>())
{
    // Starts the writer with the base's size, 11, so that both agree before the first SetFontSize.
    m_xml->FontSize = m_fontSize;
}

TMyXLSFilter::~TMyXLSFilter() = default;

void TMyXLSFilter::SetOrientation(TExcelOrientation o)
{
    TMyQrFilter::SetOrientation(o);
    m_xml->Orientation = o;
}

// The value is held twice: cellAt reads the base's field, the writer has its own. The other
// overriding setters do the same; updating just one side would let the two drift apart.
void TMyXLSFilter::SetFontSize(int size)
{
    TMyQrFilter::SetFontSize(size);
    m_xml->FontSize = size;
}

void TMyXLSFilter::SetFontColor(TExcelColor color)
{
    TMyQrFilter::SetFontColor(color);
    m_xml->FontColor = color;
}

void TMyXLSFilter::SetFontStyle(int style)
{
    TMyQrFilter::SetFontStyle(style);
    m_xml->FontStyle = style;
}

void TMyXLSFilter::SetFont(int size, int style, TExcelColor color)
{
    TMyQrFilter::SetFont(size, style, color);
    m_xml->FontSize = size;
    m_xml->FontStyle = style;
    m_xml->FontColor = color;
}

void TMyXLSFilter::SetFormat(const QString& format)
{
    TMyQrFilter::SetFormat(format);
    m_xml->Format = format;
}

void TMyXLSFilter::SetBgColor(TExcelColor color)
{
    TMyQrFilter::SetBgColor(color);
    m_xml->BgColor = color;
}

// The cell at col of the current row with the current attributes; fill, border and word wrap
// stay. Null for column 0 or once the export stopped.
TExcelCell* TMyXLSFilter::cellAt(int col, TExcelCellTyp typ)
{
    if (col == 0 || m_stopped)
        return nullptr;
    TExcelCell& c = m_xml->GetCellAt(col, m_row);
    c.Format = m_format;
    // The fallback goes into the cell alone; m_format stays empty for the cells that follow.
    if (typ == ectDateTime && c.Format.isEmpty())
        c.Format = GetShortDateFmt();
    c.FontStyle = m_fontStyle;
    c.FontSize = m_fontSize;
    c.FontColor = m_fontColor;
    // Spreadsheets put text left and numbers right by themselves, so those pairs stay ecaDefault.
    // A number with faLeft needs an explicit ecaLeft.
    switch (m_alignment) {
    case faLeft:
        c.Alignment = typ == ectString ? ecaDefault : ecaLeft;
        break;
    case faRight:
        c.Alignment = typ == ectNumber ? ecaDefault : ecaRight;
        break;
    case faCenter:
        c.Alignment = ecaCenter;
        break;
    }
    return &c;
}

// Gives fill, border and word wrap a cell to attach to. Callers must rule out column 0 and a
// stopped export first, because AddEmptyCell then adds nothing.
TExcelCell& TMyXLSFilter::existingOrEmpty(int col)
{
    if (!m_xml->CellExistsAt(col, m_row))
        AddEmptyCell(col);
    return m_xml->GetCellAt(col, m_row);
}

void TMyXLSFilter::AddStringCell(int col, const QString& text)
{
    // No cell is made for empty text, and one already there keeps its content.
    if (text.isEmpty())
        return;
    if (TExcelCell* c = cellAt(col, ectString))
        c->SetAsString(text);
}

void TMyXLSFilter::AddFloatCell(int col, double value)
{
    if (TExcelCell* c = cellAt(col, ectNumber))
        c->SetAsFloat(value);
}

void TMyXLSFilter::AddDateTimeCell(int col, double value)
{
    if (TExcelCell* c = cellAt(col, ectDateTime))
        c->SetAsDateTime(value);
}

void TMyXLSFilter::AddBooleanCell(int col, bool value)
{
    if (TExcelCell* c = cellAt(col, ectBoolean))
        c->SetAsBoolean(value);
}

void TMyXLSFilter::AddEmptyCell(int col)
{
    if (TExcelCell* c = cellAt(col, ectEmpty)) {
        c->SetAsFloat(0);
        // Set last, so that ectEmpty replaces whatever type SetAsFloat leaves.
        c->Typ = ectEmpty;
    }
}

void TMyXLSFilter::AddColWidth(int col, double width)
{
    if (col != 0)
        m_xml->AddColWidth(col, width);
}

void TMyXLSFilter::SetRowFormat(int col1, int col2, TExcelColor color)
{
    if (m_stopped)
        return;
    for (int i = col1; i <= col2; ++i)
        if (i != 0)
            existingOrEmpty(i).BgColor = color;
}

void TMyXLSFilter::SetRowBorder(int col1, int col2, bool middleLines, int border)
{
    if (m_stopped)
        return;
    // The decimal digits of border are left, right, then two for top and bottom. With 1211 on
    // columns 2 to 4 and no middle lines, column 2 gets 1011, column 3 gets 11 and column 4 gets
    // 211; with middle lines each gets 1211.
    const int left = (border / 1000) % 10;
    const int right = (border / 100) % 10;
    const int topBottom = border % 100;
    for (int i = col1; i <= col2; ++i) {
        if (i == 0)
            continue;
        int code = topBottom;
        if (middleLines || i == col1)
            code += left * 1000;
        if (middleLines || i == col2)
            code += right * 100;
        existingOrEmpty(i).Border = code;
    }
}

void TMyXLSFilter::SetCellAttributes(int col, bool wordWrap)
{
    if (col != 0 && !m_stopped)
        existingOrEmpty(col).WordWrap = wordWrap;
}

void TMyXLSFilter::SetHeader(const QString& left, const QString& center, const QString& right, bool page1)
{
    TMyQrFilter::SetHeader(left, center, right, page1);
    m_xml->SetHeader(left, center, right, page1);
}

void TMyXLSFilter::SetFooter(const QString& left, const QString& center, const QString& right)
{
    TMyQrFilter::SetFooter(left, center, right);
    m_xml->SetFooter(left, center, right);
}

void TMyXLSFilter::SetMarginsLeftRight(double left, double right)
{
    m_xml->MarginLeft = left;
    m_xml->MarginRight = right;
}

void TMyXLSFilter::SetMarginsTopBottom(double top, double bottom)
{
    m_xml->MarginTop = top;
    m_xml->MarginBottom = bottom;
}

void TMyXLSFilter::RowDone()
{
    if (!m_xml->FlushRows())
        m_exportOK = false;
}

void TMyXLSFilter::AddSheet(const QString& name)
{
    // The last row of the old sheet must be flushed before the row number returns to 1 and the
    // writer changes sheets.
    RowDone();
    TMyQrFilter::AddSheet(name);
    m_xml->AddSheet(name);
    // The base resets its own field directly, not through SetFontStyle, so the writer's copy is
    // reset here.
    m_xml->FontStyle = 0;
}

void TMyXLSFilter::Finish()
{
    // The reason NewRow put into m_failure stays for the caller.
    if (m_stopped) {
        m_exportOK = false;
        return;
    }
    // Errors end here: callers look at ExportOK and Failure instead of catching exceptions.
    try {
        m_exportOK = m_xml->SaveToFile(m_fileName);
        m_failure = m_xml->SaveFailure();
    } catch (const std::exception& e) {
        m_exportOK = false;
        m_failure = {ExceptionText(e)};
    } catch (...) {
        m_exportOK = false;
        m_failure = {QStringLiteral("Die Datei ") + m_fileName + QStringLiteral(" konnte nicht geschrieben werden.")};
    }
}
