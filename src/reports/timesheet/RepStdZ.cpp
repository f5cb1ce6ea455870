/*
 * Prints, previews and exports monthly time sheets, one for each employee and month, with the days
 * as rows and the columns spread over as many pages as they need. MonatLesen loads a month,
 * rebuilds the title block and resets the row counter. NeedData then steps through the days and
 * the sum row, on to the next page of columns and at last to the next employee or month, while the
 * bands' BeforePrint callbacks fill the labels. Exportieren walks over the same employees and
 * months in a loop of its own, and TStundenzettelRoadReport translates the dialog's setup into
 * calls on the report.
 */
#include "RepStdZ.h"

#include "AllParams.h"
#include "DataSetXlsx.h"
#include "DialogRunner.h"
#include "Drawing.h"
#include "MyXLSFilter.h"
#include "ReportExport.h"
#include "ReportPages.h"
#include "ReportTokens.h"
#include "SollIst.h"
#include "StzDialogRules.h"
#include "TextFunctions.h"

#include <QFontMetricsF>
#include <QImage>
#include <QPrintDialog>
#include <QPrinter>

#include <algorithm>
#include <cmath>

namespace {

constexpr double kDayColMm = 21;  // day and weekday before the columns
// The least height of the title block; PlaceTableBelowTitleBlock moves the table further down when
// the block is taller.
constexpr double kTitleBlockMm = 30;
constexpr double kHeaderRowMm = 5;

QFont stzFont(double pixels96, bool bold = false)
{
    QFont f(QStringLiteral("Liberation Sans"));
    f.setPointSizeF(pixels96 * 72.0 / 96.0);
    f.setBold(bold);
    return f;
}

// Height of a printed line of the font, as the layout measures it (mm).
double stzLineMm(const QFont& font)
{
    // The metrics are taken for the layout's own device, so the height is in its pixels and can be
    // divided by ReportLayoutDpi; 25.4 turns inches into millimetres.
    const QImage device = ReportMeasureDevice();
    return QFontMetricsF(font, &device).height() * 25.4 / ReportLayoutDpi;
}

// The program's number format (53,25), whatever the machine's locale.
QString stzNumber(double v) { return FloatToStrExt(v, 0, 2); }

// A figure's colour that stands out from its background: the chosen one when it does, else
// black or white, whichever is further from the background.
QColor stzLegible(const QColor& font, const QColor& background)
{
    // Brightness from 0 for black to 1 for white, with green weighted most. White on a grey of 160
    // differs by 1 - 0.63 = 0.37, which is below 0.4, so black is returned, as that grey is
    // brighter than 0.5.
    const auto luma = [](const QColor& c) { return 0.299 * c.redF() + 0.587 * c.greenF() + 0.114 * c.blueF(); };
    const double bg = luma(background.isValid() ? background : QColor(Qt::white));
    if (std::abs(luma(font) - bg) >= 0.4)
        return font;
    return bg > 0.5 ? QColor(Qt::black) : QColor(Qt::white);
}

// Red goes into the lowest byte and blue into the third: red 255, green 224, blue 192 gives
// 0xC0E0FF. An invalid colour becomes white.
TExcelColor stzExcelColor(const QColor& c)
{
    return c.isValid() ? TExcelColor(c.red() | (c.green() << 8) | (c.blue() << 16)) : ExcelWhite;
}

}  // namespace

// One column position of a page: its labels and lines in the four bands.
struct TReportStundenzettel::Position {
    TReportLabel* P = nullptr;  // project number
    TReportLabel* B = nullptr;  // description
    TReportLabel* T = nullptr;  // partial service
    TReportLabel* S = nullptr;  // value
    // The column's own colour behind its value, enabled only on rows without a weekend or holiday
    // colour. As with the labels, the band owns the control and this is a plain pointer.
    TReportShape* Fill = nullptr;
    // The lines at the right edge of the position, one in each band; they are switched off where
    // the page has no column.
    std::vector<TReportShape*> Lines;
};

TReportStundenzettel::TReportStundenzettel(const QSqlDatabase& db)
    : m_stdz(db)
{
    m_report.Title = QStringLiteral("Stundenzettel");
    // The first header row, with the project numbers, is part of this band; the two child bands
    // continue the header below it.
    QrBandTitel = m_report.AddBand(TBandKind::PageHeader, QStringLiteral("QrBandTitel"), kTitleBlockMm + kHeaderRowMm);
    // Has no height until SetSpalten turns the project descriptions on.
    QRChildBand1 = m_report.AddChild(QrBandTitel, QStringLiteral("QRChildBand1"), 0);
    QRChildBand2 = m_report.AddChild(QRChildBand1, QStringLiteral("QRChildBand2"), kHeaderRowMm);
    QRDetailBand = m_report.AddBand(TBandKind::Detail, QStringLiteral("QRDetailBand"), 4.5);
    // Carries the closing line of the table. It starts disabled, and FillDetailRow enables it for
    // the sum row alone.
    ChildBandSumm = m_report.AddChild(QRDetailBand, QStringLiteral("ChildBandSumm"), 1);
    QRFooter = m_report.AddBand(TBandKind::PageFooter, QStringLiteral("QRFooter"), 10);
    QRShape5 = QRFooter->Add<TReportShape>(QStringLiteral("QRShape5"), QRectF(0, 0, m_report.BandWidthMm(), 0));

    m_tableTop = kTitleBlockMm;
    QRLabelTitel = AddTitleLabel(QStringLiteral("QRLabelTitel"), 0, 0, 120, true);
    QRLabelTitel->Font = stzFont(19, true);
    QRLabelTitel2 = AddTitleLabel(QStringLiteral("QRLabelTitel2"), 0, 8, 120, true);
    QRLabelTitel2->Font = stzFont(15, true);
    QRLabelTag = QRChildBand2->Add<TReportLabel>(QStringLiteral("QRLabelTag"), QRectF(0, 0, kDayColMm, kHeaderRowMm));
    QRLabelTag->Font = stzFont(11, true);
    QRLabelTag->Alignment = Qt::AlignHCenter;
    QRLabelShape2 = QRDetailBand->Add<TReportShape>(QStringLiteral("QRLabelShape2"), QRectF(0, 0, kDayColMm, 4.5));
    QRLabelShape2->Shape = TReportShape::Rectangle;
    QRLTag = QRDetailBand->Add<TReportLabel>(QStringLiteral("QRLTag"), QRectF(0, 0, 8, 4.5));
    QRLWoTag = QRDetailBand->Add<TReportLabel>(QStringLiteral("QRLWoTag"), QRectF(8, 0, kDayColMm - 8, 4.5));
    for (TReportLabel* l : {QRLTag, QRLWoTag}) {
        l->Font = stzFont(11);
        l->Alignment = Qt::AlignHCenter;
    }
    ChildBandSumm->Enabled = false;

    // Runs with each page header, because the next page can show other columns of the same month.
    QrBandTitel->BeforePrint = [this](TReportBand&, bool&) { FillTitleColumns(); };
    // NeedData only sets the flag; the band takes it over here and clears it, so just the first
    // row after a change starts a new page.
    QRDetailBand->BeforePrint = [this](TReportBand& band, bool&) {
        band.ForceNewPage = m_neueSeite;
        m_neueSeite = false;
        FillDetailRow();
    };
    m_report.NeedData = [this] { return NeedData(); };
    // Puts the run back to its start, so the same report can be prepared more than once. Without
    // an employee or a valid first month it is done at once and NeedData delivers no row.
    m_report.BeforePrint = [this] {
        m_iTag = 0;
        m_aktPage = 1;
        m_neueSeite = false;
        m_done = m_maList.isEmpty() || !m_monatVon.isValid();
        m_aktMonat = m_monatVon;
        m_aktMaIndex = 0;
        AddFooterLabels();
        // The export calls MonatLesen for its own sheets and leaves the last one loaded. The first
        // employee's month must therefore be read after it, not before.
        if (MyExportFilter)
            Exportieren(*MyExportFilter);
        if (!m_done)
            MonatLesen(m_maList.front(), m_aktMonat.month(), m_aktMonat.year());
    };
    // Builds positions with default measures, so that m_pos and m_maxSpalten are usable before a
    // caller sets its own.
    SetSpalten(false, 0, 4.5, 18.0);
}

TReportStundenzettel::~TReportStundenzettel() = default;

// Sets no Tag on the label. PlaceTableBelowTitleBlock depends on that: Tag 0 belongs to the title
// block, a positive Tag to the table's header.
TReportLabel* TReportStundenzettel::AddTitleLabel(const QString& name, double x, double y, double w, bool bold,
                                                   Qt::Alignment align)
{
    auto* label = QrBandTitel->Add<TReportLabel>(name, QRectF(x, y, w, 4.5));
    label->Font = stzFont(11, bold);
    label->Alignment = align;
    return label;
}

void TReportStundenzettel::PreviewSetMyExportFilter(TMyQrFilter* filter)
{
    TReportCustom::PreviewSetMyExportFilter(filter);
    // The filter's own dialog is switched off; a null filter is passed on to the base as well and
    // needs no further step.
    if (filter)
        filter->DoShowDialog = false;
}

// Lays out the column positions for the given measures. A width of 0 or less becomes 18 mm and
// such a line height 4.5 mm. The arguments are stored because SetRaender repeats the call when the
// margins change.
void TReportStundenzettel::SetSpalten(bool mitProjBez, int maxZeilen, double lineHeight, double colWidth)
{
    m_spBreite = colWidth > 0 ? colWidth : 18.0;
    m_zeilenHoehe = lineHeight;
    m_mitProjBez = mitProjBez;
    m_maxZeilen = maxZeilen;
    QRDetailBand->Height = lineHeight > 0 ? lineHeight : 4.5;
    QRLTag->Geometry.setHeight(QRDetailBand->Height);
    QRLWoTag->Geometry.setHeight(QRDetailBand->Height);
    const double bandWidth = m_report.BandWidthMm();
    // Whole columns that fit beside the day column: a band of 277 mm gives (277 - 21) / 18 = 14.
    // At least one is kept, even on a band that is too narrow.
    m_maxSpalten = std::max(1, int((bandWidth - kDayColMm) / m_spBreite));
    // Positions are built anew: drop the ones of an earlier call.
    for (TReportBand* band : {QrBandTitel, QRChildBand1, QRChildBand2, QRDetailBand, ChildBandSumm})
        std::erase_if(band->Controls, [](const std::unique_ptr<TReportControl>& c) { return c->Tag > 0; });
    // The controls behind these pointers have just been removed from their bands, so both lists
    // must be emptied before anything uses them.
    m_pos.clear();
    m_hLines.clear();
    QRChildBand1->Height = mitProjBez ? 12 : 0;
    // The place found by the last PlaceTableBelowTitleBlock, so rebuilding the positions keeps the
    // table below the current title block.
    const double titleTop = m_tableTop;
    const double detailH = QRDetailBand->Height;
    // A line is a shape without width. The tag must be positive, because that is how the next call
    // finds the controls it has to remove.
    const auto vline = [](TReportBand* band, const QString& name, double x, double top, double height, int tag) {
        auto* line = band->Add<TReportShape>(name, QRectF(x, top, 0, height));
        line->Shape = TReportShape::VertLine;
        line->Tag = tag;
        return line;
    };
    // Left page edge and left edge of position 0.
    for (const auto& [band, suffix, top, h] :
         {std::tuple{QrBandTitel, "Titel", titleTop, kHeaderRowMm}, std::tuple{QRChildBand1, "Child1", 0.0, QRChildBand1->Height},
          std::tuple{QRChildBand2, "Child2", 0.0, kHeaderRowMm}, std::tuple{QRDetailBand, "Detail", 0.0, detailH}}) {
        // These two lines belong to no Position, so FillTitleColumns does not switch them off: the
        // day column keeps its borders on a page without columns.
        vline(band, QStringLiteral("qrs%1_a").arg(QLatin1String(suffix)), 0, top, h, 1);
        vline(band, QStringLiteral("qrs%1_b").arg(QLatin1String(suffix)), kDayColMm, top, h, 1);
    }
    // Builds one position more than m_maxSpalten, so there are at least two and m_pos is not
    // empty. Positions the page does not need are blanked when it is filled.
    for (int n = 0; n <= m_maxSpalten; ++n) {
        const double left = kDayColMm + n * m_spBreite;
        Position pos;
        pos.Fill = QRDetailBand->Add<TReportShape>(QStringLiteral("qrsFill%1").arg(n), QRectF(left, 0, m_spBreite, detailH));
        pos.Fill->Shape = TReportShape::Rectangle;
        // Counted from 1, since a Tag of 0 would keep the control of position 0 from being removed
        // and moved with the others.
        pos.Fill->Tag = n + 1;
        // The fills go under the texts: the band paints its controls in order.
        std::rotate(QRDetailBand->Controls.begin(), QRDetailBand->Controls.end() - 1, QRDetailBand->Controls.end());
        pos.P = QrBandTitel->Add<TReportLabel>(QStringLiteral("QRL_P%1").arg(n), QRectF(left, titleTop, m_spBreite, kHeaderRowMm));
        pos.T = QRChildBand2->Add<TReportLabel>(QStringLiteral("QRL_T%1").arg(n), QRectF(left, 0, m_spBreite, kHeaderRowMm));
        pos.S = QRDetailBand->Add<TReportLabel>(QStringLiteral("QRL_S%1").arg(n), QRectF(left, 0, m_spBreite, detailH));
        // The description label exists only when descriptions are wanted; elsewhere pos.B is null
        // and is tested before use. A limit of 0 lines becomes -1, which stands for no limit.
        if (mitProjBez) {
            pos.B = QRChildBand1->Add<TReportLabel>(QStringLiteral("QRL_B%1").arg(n), QRectF(left, 0, m_spBreite, 12));
            pos.B->WordWrap = true;
            pos.B->MaxLines = maxZeilen > 0 ? maxZeilen : -1;
        }
        for (TReportLabel* l : {pos.P, pos.T, pos.S, pos.B}) {
            if (!l)
                continue;
            l->Tag = n + 1;
            l->Alignment = Qt::AlignHCenter;
            l->Font = stzFont(11);
        }
        pos.Lines = {vline(QrBandTitel, QStringLiteral("qrsTitel1%1").arg(n), left + m_spBreite, titleTop, kHeaderRowMm, n + 1),
                     vline(QRChildBand1, QStringLiteral("qrsTitel2%1").arg(n), left + m_spBreite, 0, QRChildBand1->Height, n + 1),
                     vline(QRChildBand2, QStringLiteral("qrsTitel3%1").arg(n), left + m_spBreite, 0, kHeaderRowMm, n + 1),
                     vline(QRDetailBand, QStringLiteral("qrsDetail%1").arg(n), left + m_spBreite, 0, detailH, n + 1)};
        m_pos.push_back(pos);
    }
    // The row's background under everything else.
    std::stable_partition(QRDetailBand->Controls.begin(), QRDetailBand->Controls.end(),
                          [this](const std::unique_ptr<TReportControl>& c) { return c.get() == QRLabelShape2; });
    QRLabelShape2->Geometry.setHeight(detailH);
    // The full width of all positions, for the start; FillTitleColumns shortens the lines to the
    // columns in use.
    const double right = kDayColMm + (m_maxSpalten + 1) * m_spBreite;
    for (const auto& [band, name, y] : {std::tuple{QrBandTitel, "qrsH_Titel", titleTop}, std::tuple{QRDetailBand, "qrsH_Detail", detailH},
                                        std::tuple{ChildBandSumm, "qrsH_Summe", 0.0}}) {
        auto* line = band->Add<TReportShape>(QString::fromLatin1(name), QRectF(0, y, right, 0));
        // Any positive value would do for removal; being positive also makes the title band's line
        // move along with the table's header.
        line->Tag = 1000;
        m_hLines.push_back(line);
    }
}

// The margins decide the band's width and with it the number of columns per page, so the positions
// are rebuilt with the stored measures.
void TReportStundenzettel::SetRaender(const TReportLayout& layout)
{
    TReportCustom::SetRaender(layout);
    SetSpalten(m_mitProjBez, m_maxZeilen, m_zeilenHoehe, m_spBreite);
}

// Sets the employees, the months and the options for a run and says whether there is anything to
// print. Nothing is read for the months yet; that happens in BeforePrint and NeedData.
bool TReportStundenzettel::Init(const QString& kuerzel, const QDate& monatVon, const QDate& monatBis,
                                const TStzOptionen& options)
{
    m_maList = StzMitarbeiterListe(m_stdz.Database(), kuerzel, QDate::currentDate());
    m_opt = options;
    // Both months are set to their first day, so that they can be compared and counted on as
    // dates. An invalid end means a single month.
    m_monatVon = monatVon.isValid() ? QDate(monatVon.year(), monatVon.month(), 1) : QDate();
    m_monatBis = monatBis.isValid() ? QDate(monatBis.year(), monatBis.month(), 1) : m_monatVon;
    m_aktMonat = m_monatVon;
    // The exported document's title: the report's name and its months.
    const auto monthText = [this](const QDate& month) -> QString {
        return MonthName(month.month()) + u' ' + QString::number(month.year());
    };
    // The title takes the first text of the list or, if that is empty, the report's own. A range
    // reads like "Stundenzettel Januar 2024 bis März 2024", a single month has no "bis" part.
    QString title = Spr(0).isEmpty() ? m_report.Title : Spr(0);
    if (m_monatVon.isValid()) {
        title += u' ' + monthText(m_monatVon);
        if (m_monatBis != m_monatVon)
            title += QStringLiteral(" bis ") + monthText(m_monatBis);
    }
    m_report.DocumentTitle = title;
    // No pass over the run to count its pages: the footer's page count is filled in from the
    // laid-out pages, so every employee's month is read once, when it is printed.
    return !m_maList.isEmpty() && m_monatVon.isValid() && m_monatVon <= m_monatBis;
}

// Loads one employee's month and prepares the title block for it. Print and export both go through
// here, and it resets the day and the column page, so NeedData has to set its own position after
// the call.
bool TReportStundenzettel::MonatLesen(const QString& kuerzel, int monat, int jahr)
{
    m_summSollStd = m_summIstStd = m_summUrlaub = 0;
    m_ueberstVorjahr = m_urlaubVorjahr = m_urlaubAktJahr = 0;
    // The year's figures need every month up to the printed one. Without them the sums hold that
    // month alone and the extra reads are saved.
    if (m_opt.MitGesStd || m_opt.MitUrlaub) {
        // Month 0 is read first for the values carried into the year. They are copied at once,
        // because the next read replaces what MA() returns.
        m_stdz.DBSollIstLesen(kuerzel, 0, jahr);
        m_ueberstVorjahr = m_stdz.MA().UeberstKum;
        m_urlaubAktJahr = m_stdz.MA().UrlaubAkt;
        // The cumulated holiday includes the current year's, so last year's rest is the
        // difference: 35 days in total with 30 for this year leave 5.
        m_urlaubVorjahr = m_stdz.MA().UrlaubKum - m_urlaubAktJahr;
        // Adds up the months before the printed one; for March these are 1 and 2, for January
        // none. The printed month itself is added after DBLesen.
        for (int m = 1; m < monat; ++m) {
            m_stdz.DBSollIstLesen(kuerzel, m, jahr);
            m_summSollStd += m_stdz.MA().SollStunden;
            m_summIstStd += m_stdz.IstStd();
            m_summUrlaub += m_stdz.MA().UrlaubAkt;
        }
    }
    // Must come after the reads above, since the columns and MA() have to belong to the printed
    // month from here on.
    const bool result = m_stdz.DBLesen(kuerzel, monat, jahr, m_opt.MitTeillst, m_opt.MitPausen, m_opt.MitSollStd,
                                       m_opt.PosSumSp);
    // Gives the loaded columns their page numbers, which ColumnAt and PageCount rely on.
    m_stdz.SetColumnsToPages(m_maxSpalten);
    const TMitarbeiter& ma = m_stdz.MA();
    m_summSollStd += ma.SollStunden;
    m_summIstStd += m_stdz.IstStd();
    m_summUrlaub += ma.UrlaubAkt;

    // The title block: label and value pairs, month figures first.
    for (TReportLabel* l : m_titleBlock)
        std::erase_if(QrBandTitel->Controls, [l](const std::unique_ptr<TReportControl>& c) { return c.get() == l; });
    // The labels have just been deleted with their band entries; keeping the pointers would leave
    // them dangling for the next month.
    m_titleBlock.clear();
    const QString monthName = MonthName(monat);
    QRLabelTitel->Caption = Spr(0) + u' ' + monthName + u' ' + QString::number(jahr);
    QRLabelTitel2->Caption = ma.Name;
    // The columns of label and value pairs fit the band: the holiday figures at its left, the
    // month's and the year's figures at its right edge, narrower when three must fit.
    const bool year = m_opt.MitGesStd || m_opt.MitUrlaub;
    const double bandWidth = m_report.BandWidthMm();
    // One column for the month, one more each for the year's hours and the holidays.
    const int columns = 1 + (m_opt.MitGesStd ? 1 : 0) + (m_opt.MitUrlaub ? 1 : 0);
    constexpr double gap = 3;
    // At most 65 mm per pair, less when the band is narrow: with three columns on 150 mm it is
    // (150 - 6) / 3 = 48, of which 16.8 go to the value and 31.2 to the label.
    const double pairWidth = std::min(65.0, (bandWidth - gap * (columns - 1)) / columns);
    const double valueWidth = std::min(20.0, pairWidth * 0.35);
    const double labelWidth = pairWidth - valueWidth;
    // Adds a label and its right-aligned value. The list grows by two after both are made, so the
    // names numbered by its size do not repeat.
    const auto pair = [&](const QString& label, const QString& value, double x, double y) {
        TReportLabel* l = AddTitleLabel(QStringLiteral("qrlTitelBlock%1").arg(m_titleBlock.size()), x, y, labelWidth);
        l->Caption = label;
        TReportLabel* v = AddTitleLabel(QStringLiteral("qrlTitelBlock%1").arg(m_titleBlock.size() + 1), x + labelWidth, y,
                                        valueWidth, false, Qt::AlignRight);
        v->Caption = value;
        m_titleBlock.push_back(l);
        m_titleBlock.push_back(v);
    };
    const double ist = m_stdz.IstStd();
    // Lines 4 mm apart, further when the font's lines are taller; the figures start a line and
    // a millimetre below their heading.
    const double pitch = std::max(4.0, stzLineMm(stzFont(11)));
    const double heading = 10;
    const double first = heading + pitch + 1;
    const auto row = [&](int n) { return first + n * pitch; };
    // Without the year's figures the month's move to the top of the block.
    const double top = year ? first : 0;
    const double xYear = bandWidth - pairWidth;
    // The month's column starts at 125 mm at most and moves left when the year's column needs the
    // room. On 277 mm the year starts at 212; 212 - 3 - 65 = 144 would be possible, so 125 stays.
    const double x = std::min(125.0, m_opt.MitGesStd ? xYear - gap - pairWidth : xYear);
    if (year)
        pair(m_opt.MitGesStd ? monthName : QString(), QString(), x, heading);
    pair(Spr(4) + u':', stzNumber(ma.SollStunden), x, top);
    pair(Spr(5) + u':', stzNumber(ist), x, top + pitch);
    // The month's overtime is simply actual less target hours and can be negative.
    pair(Spr(6) + u':', stzNumber(ist - ma.SollStunden), x, top + 2 * pitch);
    if (m_opt.MitGesStd) {
        pair(QString::number(jahr) + u' ' + Spr(7) + u' ' + monthName, QString(), xYear, heading);
        pair(Spr(4) + u':', stzNumber(m_summSollStd), xYear, row(0));
        pair(Spr(5) + u':', stzNumber(m_summIstStd), xYear, row(1));
        pair(Spr(3) + u':', stzNumber(m_ueberstVorjahr), xYear, row(2));
        // The year's overtime is the cumulated value from the data and not the difference of the
        // two sums above.
        pair(Spr(6) + u':', stzNumber(ma.UeberstKum), xYear, row(3));
    }
    if (m_opt.MitUrlaub) {
        pair(Spr(8) + u':', stzNumber(m_urlaubVorjahr) + u' ' + Spr(12), 0, row(0));
        pair(Spr(9) + u' ' + QString::number(jahr) + u':', stzNumber(m_urlaubAktJahr) + u' ' + Spr(12), 0, row(1));
        pair(Spr(10) + u' ' + QString::number(jahr) + u' ' + Spr(7) + u' ' + monthName + u':',
             stzNumber(m_summUrlaub) + u' ' + Spr(12), 0, row(2));
        // What is left: last year's rest plus this year's holiday less the days taken up to this
        // month, for example 5 + 30 - 12 = 23.
        pair(Spr(11) + u':', stzNumber(m_urlaubVorjahr + m_urlaubAktJahr - m_summUrlaub) + u' ' + Spr(12), 0, row(3));
    }
    if (m_opt.MitGeprueft) {
        // Beside the figures where no column of them is in the way, else in one line below them.
        constexpr double checkX = 70;
        // The left edges of the figure columns in use; each is pairWidth wide.
        std::vector<double> figureColumns{x};
        if (m_opt.MitGesStd)
            figureColumns.push_back(xYear);
        if (m_opt.MitUrlaub)
            figureColumns.push_back(0);
        // Two ranges overlap when each starts before the other ends. With 65 mm pairs the note
        // covers 70 to 115, clear of the holidays (0 to 65) and the month (from 125). On 150 mm
        // the month covers 51 to 99 and forces the note below.
        const bool beside = std::none_of(figureColumns.begin(), figureColumns.end(), [&](double left) {
            return left < checkX + labelWidth && left + pairWidth > checkX;
        });
        if (beside) {
            pair(Spr(13), QString(), checkX, 0);
            pair(Spr(14) + u':', QString(), checkX, 2 * pitch);
            pair(Spr(15) + u':', QString(), checkX, 4 * pitch);
        } else {
            // One line and a millimetre below the last figure: after row(3) when year's figures
            // are shown, otherwise after the month's third line. The three texts then share that
            // line in thirds of the band.
            const double below = (year ? row(3) : top + 2 * pitch) + pitch + 1;
            pair(Spr(13), QString(), 0, below);
            pair(Spr(14) + u':', QString(), bandWidth / 3, below);
            pair(Spr(15) + u':', QString(), bandWidth * 2 / 3, below);
        }
    }
    // Last, because it measures the labels just added.
    PlaceTableBelowTitleBlock();
    // 0 stands before the first day; NeedData counts up before it returns a row.
    m_iTag = 0;
    m_aktPage = 1;
    m_daysInMonth = QDate(jahr, monat, 1).daysInMonth();
    // The holidays depend on the employee's region, so they are set anew with each month read;
    // IsHoliday uses them.
    m_stdz.SollStdBer().SetHolidays(ma.Region);
    return result;
}

// Moves the table's header below the lowest title label. A label counts with its printed line
// height when that is more than its own, so tall fonts do not run into the table.
void TReportStundenzettel::PlaceTableBelowTitleBlock()
{
    double bottom = 0;
    for (const auto& c : QrBandTitel->Controls)
        if (const auto* label = dynamic_cast<const TReportLabel*>(c.get()); label && c->Tag == 0)
            bottom = std::max(bottom, c->Geometry.top() + std::max(c->Geometry.height(), stzLineMm(label->Font)));
    // At least 30 mm, otherwise 1 mm below the block: a label ending at 36.5 puts the table at
    // 37.5 and makes the band 42.5 mm high.
    const double top = std::max(kTitleBlockMm, bottom + 1);
    // The header row's labels and lines are the band's numbered controls.
    for (const auto& c : QrBandTitel->Controls)
        if (c->Tag > 0)
            c->Geometry.moveTop(top);
    // Kept for SetSpalten, which builds new header controls at this height.
    m_tableTop = top;
    QrBandTitel->Height = top + kHeaderRowMm;
}

// Employees change first, months second: with A and B over two months the order is A January, B
// January, A February, B February. False means the last month has been passed, and nothing new is
// read then.
bool TReportStundenzettel::NextEmployeeMonth()
{
    if (++m_aktMaIndex >= int(m_maList.size())) {
        m_aktMonat = m_aktMonat.addMonths(1);
        if (m_aktMonat > m_monatBis)
            return false;
        m_aktMaIndex = 0;
    }
    MonatLesen(m_maList.at(m_aktMaIndex), m_aktMonat.month(), m_aktMonat.year());
    return true;
}

// Supplies one row per call. In a month of 30 days, m_iTag 1 to 30 are the days and 31 is the sum
// row; the next call moves on to another page or month.
bool TReportStundenzettel::NeedData()
{
    if (m_done)
        return false;
    ++m_iTag;
    if (m_iTag <= m_daysInMonth + 1)
        return true;
    // Further columns of the same month come first. They repeat all the days on a new page and
    // need no new read.
    if (m_aktPage < m_stdz.PageCount()) {
        ++m_aktPage;
    } else if (!NextEmployeeMonth()) {
        m_done = true;
        return false;
    }
    // 1 and not 0, because this very call already delivers the first day of the new page.
    m_iTag = 1;
    m_neueSeite = true;
    return true;
}

// Fits the header to the columns of the current page. Positions without a column lose their texts,
// frames and lines, since the controls would otherwise still show the page before.
void TReportStundenzettel::FillTitleColumns()
{
    int used = 0;
    for (size_t n = 0; n < m_pos.size(); ++n) {
        Position& pos = m_pos[n];
        const TStzColumn* col = ColumnAt(int(n));
        const bool sum = col && col->Typ == stzSumme;
        pos.P->Caption = col ? col->Nummer : QString();
        pos.T->Caption = col ? col->TLeistKuerzel : QString();
        pos.T->Font.setBold(sum);
        if (pos.B)
            pos.B->Caption = col ? col->Bezeich : QString();
        for (TReportLabel* l : {pos.P, pos.T})
            l->Frame.SetRahmenTyp(col ? 1111 : 0);
        for (TReportShape* line : pos.Lines)
            line->Enabled = col != nullptr;
        if (col)
            used = int(n) + 1;
    }
    // The horizontal lines end at the last column in use: three columns of 18 mm give 21 + 54 = 75
    // mm.
    const double right = kDayColMm + used * m_spBreite;
    for (TReportShape* line : m_hLines)
        line->Geometry.setWidth(right);
    QRLabelShape2->Geometry.setWidth(right);
    QRLabelTag->Caption = Spr(1);
}

// Valid for the employee loaded last, because MonatLesen sets the holidays by region.
bool TReportStundenzettel::IsHoliday(const QDate& day) { return m_stdz.SollStdBer().HolidayFaktor(day) > 0; }

// Finds the column at a position of the current page by counting the columns assigned to it. With
// pages 1, 1, 2, 2, position 1 on page 2 is the fourth column. Null means the position stays
// empty.
const TStzColumn* TReportStundenzettel::ColumnAt(int position) const
{
    for (int c = 0, k = 0; c < m_stdz.ColumnCount(); ++c)
        if (m_stdz.Column(c).Page == m_aktPage && k++ == position)
            return &m_stdz.Column(c);
    return nullptr;
}

// Ordinary and sum columns have no colour of their own and return an invalid one, which the
// callers test for.
QColor TReportStundenzettel::KindColor(const TStzColumn& col) const
{
    switch (col.Typ) {
    case stzPause: return ColorPause;
    case stzSoll: return ColorSollStd;
    case stzZusSp: return ColorZusSp;
    default: return QColor();
    }
}

// A holiday goes before a weekend, so a holiday on a Sunday gets the holiday colours. On other
// days it returns false and leaves both arguments as the caller set them. Qt counts Saturday as 6
// and Sunday as 7.
bool TReportStundenzettel::DayColors(const QDate& day, QColor& fill, QColor& font)
{
    if (IsHoliday(day)) {
        fill = ColorHoliday;
        font = ColorHolidayFont;
    } else if (day.dayOfWeek() >= 6) {
        fill = ColorWeekEnd;
        font = ColorWeekEndFont;
    } else {
        return false;
    }
    return true;
}

// Fills the row for m_iTag, a day or the sum. The labels are reused from row to row, so each
// property that can differ is set again, including the empty state.
void TReportStundenzettel::FillDetailRow()
{
    const bool sumRow = m_iTag > m_daysInMonth;
    ChildBandSumm->Enabled = sumRow;
    QColor fill = Qt::white;
    QColor font = Qt::black;
    if (!sumRow) {
        const QDate day(m_aktMonat.year(), m_aktMonat.month(), m_iTag);
        QRLTag->Caption = QString::number(m_iTag);
        // The weekday texts start at 101 with Sunday: Monday is 1 and gives 102, Sunday is 7,
        // becomes 0 by the remainder and gives 101.
        QRLWoTag->Caption = Spr(100 + day.dayOfWeek() % 7 + 1);
        DayColors(day, fill, font);
    } else {
        QRLTag->Caption.clear();
        QRLWoTag->Caption = Spr(2);
    }
    // Decided by the colour and not by the date: a weekend whose colour is set to white is treated
    // as a plain row.
    const bool specialRow = fill != QColor(Qt::white);
    // Only a coloured row gets a background: a white one would cover the line above it.
    QRLabelShape2->Brush = fill;
    QRLabelShape2->Enabled = specialRow;
    for (TReportLabel* l : {QRLTag, QRLWoTag})
        l->FontColor = stzLegible(font, specialRow ? fill : QColor(Qt::white));
    // Entries 1 to 31 of a column are the days and entry 32 is its sum, whatever the length of the
    // month.
    const int index = sumRow ? 32 : m_iTag;
    double rowRight = kDayColMm;
    for (size_t n = 0; n < m_pos.size(); ++n) {
        Position& pos = m_pos[n];
        const TStzColumn* col = ColumnAt(int(n));
        pos.Fill->Brush = QColor();
        pos.Fill->Enabled = false;
        if (!col) {
            pos.S->Caption.clear();
            pos.S->Frame.SetRahmenTyp(0);
            continue;
        }
        const double v = col->Stunden[index];
        const bool sum = col->Typ == stzSumme;
        // A zero stays blank in ordinary columns, while the sum columns show it.
        pos.S->Caption = (v != 0.0 || sum) ? stzNumber(v) : QString();
        pos.S->Font.setBold(sum);
        // On a weekend or holiday row the row's colour wins and the column's own colour is left
        // out.
        const QColor own = specialRow ? QColor() : KindColor(*col);
        if (own.isValid()) {
            pos.Fill->Brush = own;
            pos.Fill->Enabled = true;
        }
        // Legibility is judged against what lies behind the figure: the row's colour, else the
        // column's, else white.
        pos.S->FontColor = stzLegible(font, specialRow ? fill : own.isValid() ? own : QColor(Qt::white));
        rowRight = std::max(rowRight, pos.S->Geometry.right());
    }
    // A weekend or holiday row's fill runs under every figure of the row, so that the row's
    // font colour is drawn on it and not on the white page.
    QRLabelShape2->Geometry.setWidth(rowRight);
}

// Makes the three footer texts once. The negative tags mark them, and finding one ends the call,
// so a second run adds no duplicates.
void TReportStundenzettel::AddFooterLabels()
{
    for (const auto& control : QRFooter->Controls)
        if (control->Tag < 0)
            return;  // made on an earlier run
    // Five pixels at 96 per inch, about 1.3 mm, keep the texts off the line at the top of the
    // footer.
    const double top = 5 * 25.4 / 96;
    // All three labels cover the whole width; only their alignment puts them left, centre and
    // right, so long texts can overlap.
    const QRectF place(0, top, m_report.BandWidthMm(), QRFooter->Height - top);
    const Qt::Alignment align[] = {Qt::AlignLeft, Qt::AlignHCenter, Qt::AlignRight};
    for (int i = 0; i < 3; ++i) {
        auto* label = QRFooter->Add<TReportLabel>(QStringLiteral("QRFooterText%1").arg(i + 1), place);
        label->Tag = -(i + 1);
        label->Caption = ExpandReportTokens(Spr(1001 + i), false);
        label->Alignment = align[i];
        label->Font = stzFont(11);
    }
    QRShape5->Geometry.setWidth(m_report.BandWidthMm());
}

void TReportStundenzettel::Preview() { ShowReportPreview(m_report, this); }

// Writes one sheet per employee and month, in the order of the printed run. All columns of the
// month stand side by side here, without the division into pages. It uses its own month variable,
// so m_aktMonat and m_aktMaIndex stay at the start for printing.
void TReportStundenzettel::Exportieren(TMyQrFilter& filter)
{
    filter.SetMarginsTopBottom(1.0, 1.0);
    filter.SetFooter(ExpandReportTokens(Spr(1001), true), ExpandReportTokens(Spr(1002), true),
                     ExpandReportTokens(Spr(1003), true));
    filter.SetOrientation(eoLandscape);
    bool first = true;
    for (QDate m = m_monatVon; m.isValid() && m <= m_monatBis; m = m.addMonths(1)) {
        for (const QString& kuerzel : m_maList) {
            // Tested before each sheet, so a stop leaves the sheets written so far.
            if (filter.Stopped())
                return;
            // The first sheet needs no call. The name given here is a placeholder that
            // SetAktSheetName replaces a few lines on.
            if (!first)
                filter.AddSheet(QStringLiteral("x"));
            first = false;
            // Also renews the title label, whose caption is used for the sheet's heading.
            MonatLesen(kuerzel, m.month(), m.year());
            // The number of the last column used: column 1 holds the day and data column k stands
            // at k + 2, so five columns end at 6.
            const int c = m_stdz.ColumnCount() + 1;
            filter.SetAktSheetName(kuerzel + u' ' + MonthName(m.month()) + u' ' + QString::number(m.year()));
            filter.SetFont(11, 1, 0);
            filter.SetFormat(QString());
            filter.SetAlignment(faLeft);
            filter.AddStringCell(1, QRLabelTitel->Caption);
            filter.NewRow();
            filter.AddStringCell(1, m_stdz.MA().Name);
            filter.NewRow();
            filter.NewRow();
            filter.SetFont(10, 0, 0);
            filter.SetAlignment(faCenter);
            // Writes one header row; the caller picks the text of each column, the border and
            // whether the cells wrap. The font style is set back before the border and the new
            // row, as bold would otherwise carry over.
            const auto headerRow = [&](auto text, int border, bool wrap) {
                for (int k = 0; k < m_stdz.ColumnCount(); ++k) {
                    const TStzColumn& col = m_stdz.Column(k);
                    filter.SetFontStyle(col.Typ == stzSumme ? 1 : 0);
                    filter.AddStringCell(k + 2, text(col));
                    if (wrap)
                        filter.SetCellAttributes(k + 2, true);
                }
                filter.SetFontStyle(0);
                filter.SetRowBorder(1, c, true, border);
                filter.NewRow();
            };
            for (int k = 0; k < m_stdz.ColumnCount(); ++k)
                filter.AddColWidth(k + 2, m_spBreite * 1.04 / 10);
            headerRow([](const TStzColumn& col) { return col.Nummer; }, 1110, false);
            // The first position has a description label exactly when SetSpalten was told to show
            // descriptions, so this serves as the switch.
            if (m_pos.front().B)
                headerRow([](const TStzColumn& col) { return col.Bezeich; }, 1100, true);
            headerRow([](const TStzColumn& col) { return col.TLeistKuerzel; }, 1101, false);
            for (int d = 1; d <= m_daysInMonth; ++d) {
                const QDate day(m.year(), m.month(), d);
                // The fill stays invalid on ordinary days, and the cell colour below depends on
                // that; the font has black as its default.
                QColor rowFill, rowFont = Qt::black;
                if (DayColors(day, rowFill, rowFont))
                    filter.SetRowFormat(1, c, stzExcelColor(rowFill));
                filter.SetFont(10, 0, stzExcelColor(rowFont));
                filter.SetAlignment(faLeft);
                filter.SetFormat(QString());
                // The day is written as a date value at midnight and not as text.
                filter.AddDateTimeCell(1, ExcelDayNumber(QDateTime(day, QTime(0, 0))));
                filter.SetAlignment(faCenter);
                filter.SetFormat(QStringLiteral("0.00"));
                for (int k = 0; k < m_stdz.ColumnCount(); ++k) {
                    const TStzColumn& col = m_stdz.Column(k);
                    const double v = col.Stunden[d];
                    const bool sum = col.Typ == stzSumme;
                    const QColor own = KindColor(col);
                    // The order differs from the printed row: here a column's own colour goes
                    // before the weekend or holiday colour, and white is what remains.
                    filter.SetBgColor(own.isValid() ? stzExcelColor(own) : rowFill.isValid() ? stzExcelColor(rowFill) : ExcelWhite);
                    filter.SetFontStyle(sum ? 1 : 0);
                    // Every value that is not 0, so that the days add up to the sums.
                    if (v != 0.0 || sum)
                        filter.AddFloatCell(k + 2, v);
                }
                // Colour and style are set back, so that the last column's do not reach into the
                // next row.
                filter.SetBgColor(ExcelWhite);
                filter.SetFontStyle(0);
                filter.SetRowBorder(1, c, true, 1101);
                filter.NewRow();
            }
            filter.SetFont(10, 0, 0);
            filter.SetAlignment(faLeft);
            filter.SetFormat(QString());
            filter.AddStringCell(1, QStringLiteral("Summe"));
            filter.SetAlignment(faCenter);
            filter.SetFormat(QStringLiteral("0.00"));
            for (int k = 0; k < m_stdz.ColumnCount(); ++k) {
                filter.SetFontStyle(m_stdz.Column(k).Typ == stzSumme ? 1 : 0);
                // Entry 32 is the column's sum, as in the printed sum row. It is written even when
                // it is 0.
                filter.AddFloatCell(k + 2, m_stdz.Column(k).Stunden[32]);
            }
            filter.SetFontStyle(0);
            filter.SetRowBorder(1, c, true, 1101);
            filter.NewRow();
        }
    }
}

TStundenzettelRoadReport::TStundenzettelRoadReport(const QSqlDatabase& db)
    : m_form(std::make_unique<TReportStundenzettel>(db))
{
}

TStundenzettelRoadReport::~TStundenzettelRoadReport() = default;

// Init, SetFarben and SetSpalten are separate steps; this one sets the measures, which arrive as
// numbers already.
void TStundenzettelRoadReport::SetSpalten(bool mitPrjBesch, int maxZeilen, double hoehe, double breite)
{
    m_form->SetSpalten(mitPrjBesch, maxZeilen, hoehe, breite);
}

// The texts are set ahead of the form's Init, which builds the document title from them. The
// conditional columns come as text lines and are turned back into columns with the global time
// parameters, or with a null pointer when there are none.
void TStundenzettelRoadReport::Init(const TStundenzettelSetup& setup)
{
    m_form->SprList = setup.Sprachliste;
    const TAllParams* params = AllParams();
    m_form->SetZusSpList(StzCustomDataLesen(setup.Zusatzspalten, params ? params->ZeitParams() : nullptr));
    m_form->SetLeerspalten(setup.Leerspalten);
    // The reverse of the dialog's key: 202403 becomes 1 March 2024, and 0 becomes an invalid date,
    // which for the end month means one month only.
    const auto month = [](int yyyymm) { return yyyymm > 0 ? QDate(yyyymm / 100, yyyymm % 100, 1) : QDate(); };
    TStzOptionen o;
    o.MitGesStd = setup.MitGesStd;
    o.MitUrlaub = setup.MitUrlaub;
    o.MitGeprueft = setup.MitGeprueft;
    o.MitTeillst = setup.MitTeilleist;
    o.MitPausen = setup.MitPausen;
    o.MitSollStd = setup.MitSollStd;
    // The stored number is limited to 0 to 2 before the cast, so a value outside gets the nearest
    // position.
    o.PosSumSp = TPosSumCol(std::clamp(setup.PosSumCol, 0, 2));
    m_form->Init(setup.Mitarbeiter, month(setup.MonatVon), month(setup.MonatBis), o);
}

// A negative number means that no colour is stored, and the report then keeps the one it has.
void TStundenzettelRoadReport::SetFarben(const TStundenzettelSetup& setup)
{
    const auto set = [](QColor& target, int stored) {
        if (stored >= 0)
            target = ColorToQColor(stored);
    };
    set(m_form->ColorWeekEnd, setup.ColorWeekEnd);
    set(m_form->ColorHoliday, setup.ColorHoliday);
    set(m_form->ColorWeekEndFont, setup.ColorWeekEndFont);
    set(m_form->ColorHolidayFont, setup.ColorHolidayFont);
    set(m_form->ColorPause, setup.ColorPause);
    set(m_form->ColorSollStd, setup.ColorSollStd);
    set(m_form->ColorZusSp, setup.ColorZusSp);
}

void TStundenzettelRoadReport::Leerspalten(int count) { m_form->SetLeerspalten(count); }

void TStundenzettelRoadReport::SetRaender(const TReportLayout& layout) { m_form->SetRaender(layout); }

void TStundenzettelRoadReport::Preview() { m_form->Preview(); }

// The report is prepared only after the print dialog has been accepted; cancelling ends the call
// without laying anything out.
void TStundenzettelRoadReport::Print()
{
    QPrinter printer(QPrinter::HighResolution);
    QPrintDialog dialog(&printer);
    if (RunDialog(dialog) == QDialog::Accepted)
        m_form->Prepare().Print(printer);
}
