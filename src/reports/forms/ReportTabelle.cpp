/*
 * Prints a table that can be wider and longer than a page. Init works out how many columns and
 * rows fit and makes one label per column slot; while printing, needData walks the rows block by
 * block, repeating each block for the next strip of columns, and the labels ask GetColTitle,
 * GetRowTitle and GetCellText for their text. The counters m_iRec, m_minRec and m_iPage tie the
 * two together. The hours overview fills the table from a tree of items and months, adds total,
 * target and difference rows, and can put its figures into a memory table for export.
 */
#include "ReportTabelle.h"

#include "ConnectionFactory.h"
#include "MemTable.h"
#include "ReportCustom.h"
#include "ReportLayout.h"
#include "ReportQueries.h"
#include "ReportTokens.h"
#include "StdUebers.h"
#include "TextFunctions.h"

#include <algorithm>
#include <cmath>

namespace {

// Frames of the table's cells: all four sides, or right, top and bottom.
constexpr int FrameAll = 1111;
// Cells right of the first column leave out the left side, because the right side of their
// neighbour already draws that line. A leading zero must not be added: 0111 would be an octal
// literal, 73.
constexpr int FrameRightTopBottom = 111;
// Space above the column titles on the page header: title, subtitle, period and info lines.
constexpr double TitleBlockMm = 26;
constexpr double FooterMm = 10;
// Rows per page are computed from the height of an A4 landscape page in either orientation.
constexpr double RowPageHeightMm = 210;

QFont tabelleFont(double points, bool bold = false)
{
    QFont f(QStringLiteral("Liberation Sans"));
    f.setPointSizeF(points);
    f.setBold(bold);
    return f;
}

}  // namespace

TReportTabelleCustom::TReportTabelleCustom()
{
    m_report.Title = QStringLiteral("Stundenzettel");
    m_report.Landscape = true;
    // Margins are in tenths of a millimetre, so 100 is 10 mm; Init divides by 10 before it mixes
    // them with band heights.
    m_report.TopMargin = 100;
    m_report.BottomMargin = 100;
    m_report.LeftMargin = 150;
    m_report.RightMargin = 100;
    m_report.FirstPageHeader = true;
    m_report.LastPageFooter = true;
    // The lowest DetailBandHeight of this band holds the column titles. Init sets the height
    // again, as the row height may have changed by then.
    QrBandTitel = m_report.AddBand(TBandKind::PageHeader, QStringLiteral("QrBandTitel"), TitleBlockMm + DetailBandHeight);
    QRDetailBand = m_report.AddBand(TBandKind::Detail, QStringLiteral("QRDetailBand"), DetailBandHeight);
    ChildBandSumm = m_report.AddChild(QRDetailBand, QStringLiteral("ChildBandSumm"), DetailBandHeight);
    ChildBandSumm->Enabled = false;
    QRFooter = m_report.AddBand(TBandKind::PageFooter, QStringLiteral("QRFooter"), FooterMm);
    // A shape of height 0 serves as a rule. Its width follows the margins, so SetRaender and
    // addFooterLabels set it again.
    QRShape5 = QRFooter->Add<TReportShape>(QStringLiteral("QRShape5"), QRectF(0, 0, m_report.BandWidthMm(), 0));

    QRLabelTitel = QrBandTitel->Add<TReportLabel>(QStringLiteral("QRLabelTitel"), QRectF(0, 0, 200, 7));
    QRLabelTitel->Caption = QStringLiteral("Stundenübersicht");
    QRLabelTitel->Font = tabelleFont(14, true);
    QRLabelTitel2 = QrBandTitel->Add<TReportLabel>(QStringLiteral("QRLabelTitel2"), QRectF(0, 8, 200, 5));
    QRLabelTitel2->Font = tabelleFont(10, true);
    // Placed by Init, once the width of the left column and the row height are settled.
    qrlSp1Titel = QrBandTitel->Add<TReportLabel>(QStringLiteral("qrlSp1Titel"), QRectF());
    qrlSp1Titel->Caption = QStringLiteral("Projekt");
    qrlSp1Titel->Font = tabelleFont(9, true);
    qrlSp1Titel->Alignment = Qt::AlignHCenter;
    qrlSp1Titel->Frame.SetRahmenTyp(FrameAll);

    // The break has happened when a page header prints, so the request is dropped here and the
    // following rows of the page don't ask for another.
    QrBandTitel->BeforePrint = [this](TReportBand&, bool&) { m_newPage = false; };
    // Hands the break that needData asked for to the band. ChildBandSumm is switched off before
    // BeforeDetail runs, so a row that wants it must enable it there again.
    QRDetailBand->BeforePrint = [this](TReportBand& band, bool&) {
        band.ForceNewPage = m_newPage;
        ChildBandSumm->Enabled = false;
        BeforeDetail();
    };
    m_report.NeedData = [this] { return needData(); };
    // Resets the walk for each run, so the same report can be prepared more than once. m_iRec
    // starts at 0 because needData counts it up before the first row prints.
    m_report.BeforePrint = [this] {
        addFooterLabels();
        m_iRec = 0;
        m_minRec = 1;
        m_iPage = 1;
        m_newPage = false;
        BeforePrintReport();
    };
}

TReportTabelleCustom::~TReportTabelleCustom() = default;

void TReportTabelleCustom::SetTitle(const QString& text)
{
    m_title = text;
    QRLabelTitel->Caption = text;
}

void TReportTabelleCustom::SetSubTitle(const QString& text)
{
    m_subTitle = text;
    QRLabelTitel2->Caption = text;
}

void TReportTabelleCustom::SetSp1Title(const QString& text)
{
    m_sp1Title = text;
    qrlSp1Titel->Caption = text;
}

// The line is made by the first Init; before that the call has no effect.
void TReportTabelleCustom::SetHLineVisible(bool on)
{
    if (HLine)
        HLine->Enabled = on;
}

bool TReportTabelleCustom::HLineVisible() const { return HLine && HLine->Enabled; }

// Splits the table into pages and builds the controls. It may be called again with other counts or
// widths: permanent controls are made once and moved, column slots are thrown away and rebuilt.
void TReportTabelleCustom::Init(int colCount, int rowCount)
{
    m_colCount = std::max(0, colCount);
    m_rowCount = std::max(0, rowCount);
    const double detail = DetailBandHeight > 0 ? DetailBandHeight : 6;
    QrBandTitel->Height = TitleBlockMm + detail;
    QRDetailBand->Height = detail;
    ChildBandSumm->Height = detail;
    // The margins must be final here, since the band width decides how many columns fit. Example:
    // a band of 272 mm with 30 mm for the left column, 50 mm for the description and 20 mm per
    // column leaves 192 mm, so 9 columns.
    const double bandWidth = m_report.BandWidthMm();
    // A page holds at least one column and one row, whatever the widths.
    m_colsPerPage = std::max(1, int((bandWidth - LeftColWidth - ColNameWidth) / ColWidth));
    // With margins of 100 each and 6 mm rows this is 210 - 20 - 10 - 32 = 148 mm, which gives 24
    // rows; the fraction is cut off so that no row is counted that fits only in part.
    const double free = RowPageHeightMm - (m_report.TopMargin + m_report.BottomMargin) / 10.0 - QRFooter->Height -
                        QrBandTitel->Height;
    m_rowsPerPage = std::max(1, int(free / detail));
    // Rounds up: 14 columns at 9 per page need (14 + 8) / 9 = 2 strips.
    m_pagesX = std::max(1, (m_colCount + m_colsPerPage - 1) / m_colsPerPage);
    // Also rounded up: 50 rows at 24 per page make 3 blocks, and with 2 strips 6 pages. Without
    // rows there are 0 blocks, and the count is 1 page however many columns there are.
    const int blocks = (m_rowCount + m_rowsPerPage - 1) / m_rowsPerPage;
    m_pagesCount = std::max(1, blocks) * (blocks > 0 ? m_pagesX : 1);
    m_iPage = 1;

    qrlSp1Titel->Geometry = QRectF(0, QrBandTitel->Height - detail, LeftColWidth, detail);

    // HLine is kept as a plain pointer and used by later calls, so these two controls must be made
    // once only and must survive dropSlots.
    if (!m_initialised) {
        HLine = QRDetailBand->Add<TReportShape>(QStringLiteral("HLine"), QRectF(0, 0, 0, 0));
        // Two pixels at 96 per inch, about 0.53 mm.
        HLine->PenWidthMm = 2 * 25.4 / 96;
        HLine->Enabled = false;

        auto* rowTitle = QRDetailBand->Add<TReportLabel>(QStringLiteral("qrlSp1"), QRectF());
        rowTitle->Alignment = Qt::AlignHCenter;
        rowTitle->AutoStretch = true;
        rowTitle->Frame.SetRahmenTyp(FrameAll);
        rowTitle->Font = tabelleFont(9);
        // Runs when the row prints, so it reads the m_iRec that needData has just set.
        rowTitle->OnPrint = [this](TReportLabel&, QString& text) {
            text.clear();
            GetRowTitle(m_iRec, text);
        };
    }
    for (const auto& control : QRDetailBand->Controls)
        if (control->Name == QLatin1String("qrlSp1"))
            control->Geometry = QRectF(0, 0, LeftColWidth, detail);

    // The description column and the column slots are rebuilt on each Init.
    const auto dropSlots = [](TReportBand* band) {
        // Erasing destroys the controls. A positive Tag marks a column slot, so a control that has
        // to outlive the next Init must not carry one, nor a name starting with QRLBesch.
        std::erase_if(band->Controls, [](const std::unique_ptr<TReportControl>& c) { return c->Tag > 0 || c->Name.startsWith(QLatin1String("QRLBesch")); });
    };
    dropSlots(QrBandTitel);
    dropSlots(QRDetailBand);
    const double titleTop = QrBandTitel->Height - detail;
    // The description is column 0. It is not a slot, so it appears again on each strip of columns,
    // beside the row title.
    if (ColNameWidth > 0) {
        auto* title = QrBandTitel->Add<TReportLabel>(QStringLiteral("QRLBeschTitel"), QRectF(LeftColWidth, titleTop, ColNameWidth, detail));
        title->Frame.SetRahmenTyp(FrameRightTopBottom);
        title->Font = tabelleFont(9, true);
        title->OnPrint = [this](TReportLabel&, QString& text) {
            text.clear();
            GetColTitle(0, text);
        };
        auto* cell = QRDetailBand->Add<TReportLabel>(QStringLiteral("QRLBeschDetail0"), QRectF(LeftColWidth, 0, ColNameWidth, detail));
        cell->Frame.SetRahmenTyp(FrameRightTopBottom);
        cell->AutoStretch = true;
        cell->Font = tabelleFont(9);
        cell->OnPrint = [this](TReportLabel&, QString& text) {
            text.clear();
            GetCellText(0, m_iRec, text);
        };
    }
    // Slots are positions on the page, not columns: slot 1 shows another column on each strip.
    // With the widths 30, 50 and 20, slot 3 starts at 30 + 50 + 2 * 20 = 120 mm.
    for (int i = 1; i <= m_colsPerPage; ++i) {
        const double left = LeftColWidth + ColNameWidth + (i - 1) * ColWidth;
        auto* title = QrBandTitel->Add<TReportLabel>(QStringLiteral("QRL_P%1").arg(i), QRectF(left, titleTop, ColWidth, detail));
        auto* cell = QRDetailBand->Add<TReportLabel>(QStringLiteral("QRL_S%1").arg(i), QRectF(left, 0, ColWidth, detail));
        for (TReportLabel* label : {title, cell}) {
            label->Tag = i;
            label->Alignment = Qt::AlignHCenter;
            label->AutoStretch = true;
            label->Font = tabelleFont(9, label == title);
        }
        // The frame is set at each print because the last strip may not fill the page. With 14
        // columns and 9 slots the second strip uses 5, and the other 4 must lose the frame they
        // had on the first.
        title->OnPrint = [this, i](TReportLabel& label, QString& text) {
            text.clear();
            const int col = columnOfSlot(i);
            label.Frame.SetRahmenTyp(col <= m_colCount ? FrameRightTopBottom : 0);
            if (col <= m_colCount)
                GetColTitle(col, text);
        };
        cell->OnPrint = [this, i](TReportLabel& label, QString& text) {
            text.clear();
            const int col = columnOfSlot(i);
            label.Frame.SetRahmenTyp(col <= m_colCount ? FrameRightTopBottom : 0);
            if (col > m_colCount)
                return;
            GetCellText(col, m_iRec, text);
            // Empty slots have returned above, so with slots printed from left to right the line
            // ends at the right edge of the last column shown.
            if (HLine)
                HLine->Geometry.setWidth(label.Geometry.right());
        };
    }
    m_initialised = true;
}

void TReportTabelleCustom::SetRaender(const TReportLayout& layout)
{
    ApplyLayoutMargins(m_report, layout);
    QRShape5->Geometry.setWidth(m_report.BandWidthMm());
}

// Makes the footer texts at the first print, when their placeholders are expanded. All three share
// one rectangle across the band and are kept apart by their alignment.
void TReportTabelleCustom::addFooterLabels()
{
    // Footer texts carry the tags -1 to -3; finding one means they exist, and a second set would
    // print on top of them.
    for (const auto& control : QRFooter->Controls)
        if (control->Tag < 0)
            return;  // made on an earlier print
    const double top = 5 * 25.4 / 96;
    const QRectF place(0, top, m_report.BandWidthMm(), QRFooter->Height - top);
    const struct {
        const char* text;
        Qt::Alignment alignment;
    } parts[] = {{"[Datum]", Qt::AlignLeft}, {"[Firmenname]", Qt::AlignHCenter}, {"Seite [Seite] von [Anz.Seiten]", Qt::AlignRight}};
    int n = 0;
    for (const auto& part : parts) {
        auto* label = QRFooter->Add<TReportLabel>(QStringLiteral("QRFooterText%1").arg(++n), place);
        label->Tag = -n;
        label->Caption = ExpandReportTokens(QString::fromUtf8(part.text), false);
        label->Alignment = part.alignment;
        label->Font = tabelleFont(8);
    }
    QRShape5->Geometry.setWidth(m_report.BandWidthMm());
}

// Moves to the next row to print, or returns false at the end. With 5 rows, 2 per page and 2
// strips the order is 1 2, 1 2, 3 4, 3 4, 5, 5. The end needs both the last strip and the last
// row: row 5 on the first strip must still be followed by row 5 on the second.
bool TReportTabelleCustom::needData()
{
    if (m_rowCount < 1 || !(m_iPage < m_pagesX || m_iRec < m_rowCount))
        return false;
    // Last row of the current block, cut at the end of the table: with 50 rows and 24 per page the
    // third block starts at 49 and ends at 50, not 72.
    const int blockEnd = m_minRec + std::min(m_rowsPerPage, m_rowCount - m_minRec + 1) - 1;
    if (m_iRec < blockEnd) {
        ++m_iRec;
        return true;
    }
    if (m_iPage < m_pagesX) {
        // The same rows again for the next strip of columns.
        m_iRec = m_minRec;
        ++m_iPage;
    } else {
        // All strips of this block are done, so the next block starts with the first strip again.
        m_minRec = m_iRec + 1;
        m_iRec = m_minRec;
        m_iPage = 1;
    }
    // Reached only when the strip or the block changed; the detail band turns it into a page
    // break.
    m_newPage = true;
    return true;
}

const TReportPages& TReportTabelleCustom::Prepare()
{
    // Init must have run before printing, otherwise there are no slots and no page split. A caller
    // that skipped it gets one with the counts set so far.
    if (!m_initialised)
        Init(m_colCount, m_rowCount);
    return m_report.Prepare();
}

void TReportTabelleCustom::Preview()
{
    if (!m_initialised)
        Init(m_colCount, m_rowCount);
    ShowReportPreview(m_report);
}

bool TReportTabelleCustom::ExportFile(const QString& fileName, QString* error)
{
    return SaveReportPages(Prepare(), fileName, error);
}

void TReportTabelleCustom::Exportieren(const QString&) {}

// Stand-by text that shows the position. Rows count from 1, column 0 is the description, and the
// text arrives empty, so an implementation that leaves it alone prints a blank cell.
void TReportTabelleCustom::GetCellText(int col, int row, QString& text)
{
    text = QString::number(row) + QStringLiteral("; ") + QString::number(col);
}

void TReportTabelleCustom::GetColTitle(int col, QString& text) { text = QStringLiteral("Title ") + QString::number(col); }

void TReportTabelleCustom::GetRowTitle(int row, QString& text) { text = QString::number(row); }

// ---- hours overview

TReportTabelleStdUebers::TReportTabelleStdUebers()
    : m_stdSum(std::make_unique<TStdUebers>()), m_memTableExport(std::make_unique<TMemTable>())
{
    QRLabel74 = QrBandTitel->Add<TReportLabel>(QStringLiteral("QRLabel74"), QRectF(0, 14, 20, 5));
    QRLabel74->Caption = QStringLiteral("Zeitraum:");
    LbZeitraum = QrBandTitel->Add<TReportLabel>(QStringLiteral("LbZeitraum"), QRectF(20, 14, 120, 5));
    LbInfo = QrBandTitel->Add<TReportLabel>(QStringLiteral("LbInfo"), QRectF(0, 19.5, 200, 5));
    for (TReportLabel* label : {QRLabel74, LbZeitraum, LbInfo})
        label->Font = tabelleFont(9);
}

// The unique_ptr members need the complete types to delete them, and those are included here.
TReportTabelleStdUebers::~TReportTabelleStdUebers() = default;

QString TReportTabelleStdUebers::InfoText() const { return LbInfo->Caption; }
void TReportTabelleStdUebers::SetInfoText(const QString& text) { LbInfo->Caption = text; }
QString TReportTabelleStdUebers::Zeitraum() const { return LbZeitraum->Caption; }
void TReportTabelleStdUebers::SetZeitraum(const QString& text) { LbZeitraum->Caption = text; }

// Without a tree there are no items, and the total moves up to row 1.
int TReportTabelleStdUebers::itemCount() const { return StdUebers ? StdUebers->Level1Count() : 0; }

// The last column is the total and those between it and the description are months: 12 months need
// a ColCount of 13.
void TReportTabelleStdUebers::GetColTitle(int col, QString& text)
{
    if (col == 0)
        text = QStringLiteral("Bezeichnung");
    else if (col == ColCount())
        text = QStringLiteral("Summe");
    else
        text = monthOfColumn(col).toString(QStringLiteral("MM/yy"));
}

// The rows are the n items, then the sum, then with MitSollStd the target and the difference. The
// row count given to Init has to include these extra rows, or they are not printed.
void TReportTabelleStdUebers::GetRowTitle(int row, QString& text)
{
    const int n = itemCount();
    if (row >= 1 && row <= n)
        text = StdUebers->Level1(row - 1)->Name;
    else if (row == n + 1)
        text = QStringLiteral("Summe");
    else if (MitSollStd && row == n + 2)
        text = QStringLiteral("Soll");
    else if (MitSollStd && row == n + 3)
        text = QStringLiteral("Diff");
    else
        text.clear();
}

// Uses the same row and column layout as GetRowTitle and GetColTitle; the three must change
// together. An item without hours in a month has no child for it, and the cell stays blank.
void TReportTabelleStdUebers::GetCellText(int col, int row, QString& text)
{
    text.clear();
    const int n = itemCount();
    const bool total = col == ColCount();
    const QString key = monthOfColumn(col).toString(QStringLiteral("yyyyMM"));
    const auto thousand = [](double v) { return FloatToStrThousand(v, 0, 2); };
    if (row >= 1 && row <= n) {
        const TStdUebersItem* item = StdUebers->Level1(row - 1);
        if (col == 0)
            text = item->fBezeich;
        else if (total)
            text = thousand(item->fStdSum);
        else if (const auto* month = static_cast<const TStdUebersItem*>(item->FindChildByName(key)))
            text = thousand(month->fStdSum);
    } else if (row == n + 1 && col > 0) {
        // Column 0 is left blank here and in the two rows below, since the row title already names
        // them.
        text = thousand(total ? StdUebers->StdSum() : StdUebers->SumOfLevel2(key));
    } else if (MitSollStd && (row == n + 2 || row == n + 3) && col > 0) {
        // These two rows come from m_stdSum, which CalcSollDiff fills, not from the caller's tree.
        const auto* line = static_cast<const TStdUebersItem*>(
            m_stdSum->Tree().FindChildByName(row == n + 2 ? QStringLiteral("Soll") : QStringLiteral("Diff")));
        // CalcSollDiff adds to "Soll" only for months that have a target, so the line may be
        // absent.
        if (!line)
            return;
        if (total)
            text = FloatToStrExt(line->fStdSum, 0, 2);
        else if (const auto* month = static_cast<const TStdUebersItem*>(line->FindChildByName(key)))
            text = FloatToStrExt(month->fStdSum, 0, 2);
    }
}

void TReportTabelleStdUebers::BeforeDetail()
{
    // The line above the sum row only.
    SetHLineVisible(RecIndex() == itemCount() + 1);
}

// Builds the "Soll" and "Diff" lines per month. The old sums are cleared first because
// AddLevel2Sum adds up, and they stay empty when the tree or one of the dates is not set.
void TReportTabelleStdUebers::CalcSollDiff()
{
    m_stdSum->Clear();
    if (!StdUebers || !FirstMonth.isValid() || !LastMonth.isValid())
        return;
    const QHash<QString, double> targets =
        ReportSollStunden(Database.isValid() ? Database : DatabaseConnection(), KstNr, FirstMonth, LastMonth);
    // Starts on the first of the month whatever day FirstMonth has, so a LastMonth in mid-month is
    // still included and addMonths never has to shorten a day.
    for (QDate month(FirstMonth.year(), FirstMonth.month(), 1); month <= LastMonth; month = month.addMonths(1)) {
        const QString key = month.toString(QStringLiteral("yyyyMM"));
        const double sum = StdUebers->SumOfLevel2(key);
        const auto target = targets.constFind(key);
        // A month without target hours shows no target, and its whole sum as difference.
        if (target != targets.cend())
            m_stdSum->AddLevel2Sum(QStringLiteral("Soll"), key, *target);
        // Negative when hours are short of the target: 150 worked against 160 gives -10.
        m_stdSum->AddLevel2Sum(QStringLiteral("Diff"), key, sum - (target != targets.cend() ? *target : 0.0));
    }
}

// Writes one record per item and a closing sum record. Months go by position, starting at field 2
// after the two name fields; "Soll" and "Diff" are not part of it.
void TReportTabelleStdUebers::fillExport()
{
    TMemTable& t = *m_memTableExport;
    t.Close();
    QList<QDate> months;
    // The validity test keeps the loop finite: an invalid QDate sorts before valid ones and stays
    // invalid in addMonths, so it would never pass LastMonth.
    for (QDate month(FirstMonth.year(), FirstMonth.month(), 1); FirstMonth.isValid() && month <= LastMonth;
         month = month.addMonths(1))
        months << month;
    if (t.FieldCount() == 0) {
        const auto add = [&t](const QString& name, ColumnType type, int size) {
            TMemField f;
            f.FieldName = name;
            f.DataType = type;
            f.Size = size;
            t.AddField(f);
        };
        add(QStringLiteral("Projekt"), ColumnType::Varchar, 30);
        add(QStringLiteral("Bezeichnung"), ColumnType::Varchar, 30);
        for (const QDate& month : std::as_const(months))
            add(month.toString(QStringLiteral("MM/yy")), ColumnType::Float, 0);
        add(QStringLiteral("Summe"), ColumnType::Float, 0);
    }
    t.Open();
    // Looked up by name, as its place depends on the number of months: with 3 months it is field
    // 5.
    const int sumField = t.FieldIndex(QStringLiteral("Summe"));
    for (int i = 0; i < itemCount(); ++i) {
        const TStdUebersItem* item = StdUebers->Level1(i);
        t.Append();
        t.SetValue(0, item->Name);
        t.SetValue(1, item->fBezeich);
        for (qsizetype m = 0; m < months.size(); ++m)
            if (const auto* month = static_cast<const TStdUebersItem*>(
                    item->FindChildByName(months.at(m).toString(QStringLiteral("yyyyMM")))))
                t.SetValue(int(m) + 2, month->fStdSum);
        t.SetValue(sumField, item->fStdSum);
        t.Post();
    }
    t.Append();
    t.SetValue(0, QStringLiteral("Summe"));
    for (qsizetype m = 0; m < months.size(); ++m)
        t.SetValue(int(m) + 2, StdUebers ? StdUebers->SumOfLevel2(months.at(m).toString(QStringLiteral("yyyyMM"))) : 0.0);
    t.SetValue(sumField, StdUebers ? StdUebers->StdSum() : 0.0);
    t.Post();
}

// Only ftSM reads the memory table, so it is filled just for that type and closed for others.
void TReportTabelleStdUebers::OnAfterChooseFilter(TReportFilterType type)
{
    if (type == ftSM)
        fillExport();
    else
        m_memTableExport->Close();
}

void TReportTabelleStdUebers::OnAfterExport() { m_memTableExport->Close(); }

// Title, widths, dates and tree are set before Init, which derives the slots from the widths. The
// report keeps only a pointer to the caller's tree, and r ends with this call.
void PreviewStdUebers(const TStdUebers& tree, const TStdUebersReportFelder& f)
{
    TReportTabelleStdUebers r;
    r.SetTitle(f.titel);
    r.SetSubTitle(f.subTitel);
    r.SetSp1Title(f.ersteSpalteTitel);
    r.SetInfoText(f.infoText);
    r.SetZeitraum(f.zeitraumText);
    r.SetOrientation(f.querformat ? 1 : 0);
    r.LeftColWidth = f.breiteLinks;
    r.ColWidth = f.breiteMonat;
    r.ColNameWidth = f.breiteBez;
    r.KstNr = f.kstNr;
    r.MitSollStd = f.sollStunden;
    r.FirstMonth = f.ersterMonat;
    r.LastMonth = f.letzterMonat;
    r.StdUebers = &tree;
    // the overview counts its description column among the columns; the table counts the
    // months and the total
    r.Init(std::max(1, f.colCount - 1), f.rowCount);
    r.Preview();
}
