#pragma once

#include "ReportCustom.h"
#include "ReportInterfaces.h"
#include "StdDaten.h"

#include <QColor>
#include <QDate>
#include <QMap>

#include <memory>
#include <vector>

class QSqlDatabase;
class TMyQrFilter;

struct TStzOptionen {
    bool MitGesStd = false;    // the year's overtime
    bool MitUrlaub = false;    // the year's holiday
    bool MitGeprueft = false;  // check mark and signatures
    bool MitTeillst = false;
    bool MitPausen = false;
    bool MitSollStd = false;
    TPosSumCol PosSumSp = sspLast;
};

// The monthly time sheet on the band engine: for every employee and month of a run a title
// block with the month's (and optionally the year's) figures, the grid of days against the
// columns of TStdZettel over as many pages as its columns need, a sum row and three footer
// texts. The preview's workbook export writes one sheet per employee and month.
class TReportStundenzettel final : public TReportCustom {
public:
    explicit TReportStundenzettel(const QSqlDatabase& db);
    ~TReportStundenzettel() override;

    // Texts by number: 0 title, 1 to 15 labels, 101 to 107 Sunday to Saturday, 201 to 212
    // months, 1001 to 1003 footer left, middle, right.
    QMap<int, QString> SprList;
    QColor ColorHoliday{160, 160, 160};
    QColor ColorHolidayFont = Qt::white;
    QColor ColorWeekEnd{128, 128, 128};
    QColor ColorWeekEndFont = Qt::white;
    QColor ColorPause;  // invalid: the row's fill
    QColor ColorSollStd;
    QColor ColorZusSp;

    void SetZusSpList(const std::vector<TZusSpalte>& list) { m_stdz.SetZusSpList(list); }
    void SetLeerspalten(int count) { m_stdz.SetLeerspalten(count); }
    const TStdZettel& StdZ() const { return m_stdz; }

    // The grid's labels and lines; heights and widths in millimetres, maxZeilen 0 = no limit.
    void SetSpalten(bool mitProjBez, int maxZeilen, double lineHeight, double colWidth);
    int StzMaxSpalten() const { return m_maxSpalten; }
    // Margins from the layout; the columns of a page follow the new width.
    void SetRaender(const TReportLayout& layout);
    // The employees ("*" for all active staff, else a comma list) and months of the run; false
    // when it has nothing to print. Nothing is read here: each month is read when it is laid out.
    bool Init(const QString& kuerzel, const QDate& monatVon, const QDate& monatBis, const TStzOptionen& options);
    // The pages of the run, known once it is laid out (0 before); the footers' page count.
    int MaxPages() const { return m_report.Pages().Complete ? m_report.Pages().PageCount() : 0; }
    const QStringList& MaList() const { return m_maList; }
    // Reads one employee and month and fills the title block.
    bool MonatLesen(const QString& kuerzel, int monat, int jahr);
    // The whole run into the workbook filter, one sheet per employee and month.
    void Exportieren(TMyQrFilter& filter);

    bool GetHasMyExportFilter() const override { return true; }
    void PreviewSetMyExportFilter(TMyQrFilter* filter) override;

    const TReportPages& Prepare() { return m_report.Prepare(); }
    void Preview();

protected:
    void ExportPrintedBand(TReportBand&, bool) override {}

private:
    struct Position;
    QString Spr(int nr) const { return SprList.value(nr); }
    QString MonthName(int monat) const { return Spr(200 + monat); }
    bool NeedData();
    bool NextEmployeeMonth();
    void FillTitleColumns();
    void FillDetailRow();
    void AddFooterLabels();
    bool IsHoliday(const QDate& day);
    // The column at a position of the current page; none past its last.
    const TStzColumn* ColumnAt(int position) const;
    QColor KindColor(const TStzColumn& col) const;  // break, target or conditional colour
    // The fill and font of a weekend or holiday row; false for another day.
    bool DayColors(const QDate& day, QColor& fill, QColor& font);
    TReportLabel* AddTitleLabel(const QString& name, double x, double y, double w, bool bold = false,
                                Qt::Alignment align = Qt::AlignLeft);
    // The table's header row moved below the title block's lowest text.
    void PlaceTableBelowTitleBlock();

    TStdZettel m_stdz;
    QStringList m_maList;
    TStzOptionen m_opt;
    QDate m_monatVon, m_monatBis, m_aktMonat;
    int m_aktMaIndex = -1;
    double m_spBreite = 18.0;
    double m_tableTop = 30;  // top of the table's header row in the title band (mm)
    double m_zeilenHoehe = 4.5;
    bool m_mitProjBez = false;
    int m_maxZeilen = 0;
    int m_maxSpalten = 1;
    int m_iTag = 0;
    int m_daysInMonth = 0;
    int m_aktPage = 1;
    bool m_neueSeite = false;
    bool m_done = false;
    double m_summSollStd = 0, m_summIstStd = 0, m_summUrlaub = 0;
    double m_ueberstVorjahr = 0, m_urlaubVorjahr = 0, m_urlaubAktJahr = 0;

    TReportBand* QrBandTitel = nullptr;
    TReportBand* QRChildBand1 = nullptr;
    TReportBand* QRChildBand2 = nullptr;
    TReportBand* QRDetailBand = nullptr;
    TReportBand* ChildBandSumm = nullptr;
    TReportBand* QRFooter = nullptr;
    TReportShape* QRShape5 = nullptr;
    TReportShape* QRLabelShape2 = nullptr;  // the row's background
    TReportLabel* QRLabelTitel = nullptr;
    TReportLabel* QRLabelTitel2 = nullptr;
    TReportLabel* QRLabelTag = nullptr;
    TReportLabel* QRLTag = nullptr;
    TReportLabel* QRLWoTag = nullptr;
    std::vector<TReportLabel*> m_titleBlock;  // label/value pairs of the month and year figures
    std::vector<Position> m_pos;
    std::vector<TReportShape*> m_hLines;  // title, detail and sum band
};

// The time sheet as the report road drives it, from the settings dialog's hand-over.
class TStundenzettelRoadReport final : public TStundenzettelReport {
public:
    explicit TStundenzettelRoadReport(const QSqlDatabase& db);
    ~TStundenzettelRoadReport() override;
    void SetSpalten(bool mitPrjBesch, int maxZeilen, double hoehe, double breite) override;
    void Init(const TStundenzettelSetup& setup) override;
    void SetFarben(const TStundenzettelSetup& setup) override;
    void Leerspalten(int count) override;
    void SetRaender(const TReportLayout& layout) override;
    void Preview() override;
    void Print() override;
    TReportStundenzettel& Form() { return *m_form; }

private:
    std::unique_ptr<TReportStundenzettel> m_form;
};
