#pragma once

#include "ReportEngine.h"
#include "ReportExport.h"

#include <QDate>
#include <QSqlDatabase>
#include <QString>

#include <memory>

class TMemTable;
class TReportLayout;
class TStdUebers;
struct TStdUebersReportFelder;

// A table of text cells printed over as many pages as it needs: the columns that do not fit a
// page's width continue on following pages, the rows on further pages; each page repeats the
// row titles and the column titles. Column 0 is the description column (printed only with a
// description width); columns 1..ColCount hold the data.
class TReportTabelleCustom {
public:
    TReportTabelleCustom();
    virtual ~TReportTabelleCustom();
    TReportTabelleCustom(const TReportTabelleCustom&) = delete;
    TReportTabelleCustom& operator=(const TReportTabelleCustom&) = delete;

    TReport& Report() { return m_report; }

    QString Title() const { return m_title; }
    void SetTitle(const QString& text);
    QString SubTitle() const { return m_subTitle; }
    void SetSubTitle(const QString& text);
    QString Sp1Title() const { return m_sp1Title; }
    void SetSp1Title(const QString& text);
    int Orientation() const { return m_report.Landscape ? 1 : 0; }  // 0 portrait, 1 landscape
    void SetOrientation(int orientation) { m_report.Landscape = orientation != 0; }

    // Millimetres.
    double DetailBandHeight = 6;
    double ColWidth = 30;
    double LeftColWidth = 20;
    double ColNameWidth = 0;  // 0: no description column
    bool ZeilenGrau = false;
    QColor ZeilenFarbe = Qt::yellow;

    // Sets the table's size and lays the bands out; after widths and orientation, before the
    // preview.
    void Init(int colCount, int rowCount);
    // Margins above 0 from the layout; the footer line then spans the footer band.
    void SetRaender(const TReportLayout& layout);

    int RowCount() const { return m_rowCount; }
    int ColCount() const { return m_colCount; }
    int ColsPerPage() const { return m_colsPerPage; }
    int RowsPerPage() const { return m_rowsPerPage; }
    int PagesX() const { return m_pagesX; }
    int PagesCount() const { return m_pagesCount; }
    int RecIndex() const { return m_iRec; }
    int ColumnStrip() const { return m_iPage; }
    void SetHLineVisible(bool on);
    bool HLineVisible() const;

    // Lays the table out into pages (print start, then one detail per row and strip).
    const TReportPages& Prepare();
    void Preview();
    // Laid-out pages into a PDF, HTML or text file (by suffix); false with a message in error.
    bool ExportFile(const QString& fileName, QString* error = nullptr);
    // A preview's export to the report's own file handling: nothing to do here.
    virtual void Exportieren(const QString& fileName);

protected:
    virtual void GetCellText(int col, int row, QString& text);
    virtual void GetColTitle(int col, QString& text);
    virtual void GetRowTitle(int row, QString& text);
    // Runs at print start, before the first page.
    virtual void BeforePrintReport() {}
    // Before each detail row.
    virtual void BeforeDetail() {}

    TReport m_report;
    TReportBand* QrBandTitel = nullptr;
    TReportBand* QRDetailBand = nullptr;
    TReportBand* ChildBandSumm = nullptr;
    TReportBand* QRFooter = nullptr;
    TReportLabel* QRLabelTitel = nullptr;
    TReportLabel* QRLabelTitel2 = nullptr;
    TReportLabel* qrlSp1Titel = nullptr;
    TReportShape* QRShape5 = nullptr;
    TReportShape* HLine = nullptr;

private:
    bool needData();
    int columnOfSlot(int slot) const { return slot + (m_iPage - 1) * m_colsPerPage; }
    void addFooterLabels();

    QString m_title, m_subTitle, m_sp1Title;
    int m_rowCount = 0, m_colCount = 0;
    int m_colsPerPage = 1, m_rowsPerPage = 1, m_pagesX = 1, m_pagesCount = 1;
    int m_iRec = 0, m_iPage = 1, m_minRec = 1;
    bool m_newPage = false;
    bool m_initialised = false;
};

// The hours overview's table: one row per project or employee of the hours tree, one column
// per month and the total, with the rows "Summe" and, with target hours, "Soll" and "Diff".
class TReportTabelleStdUebers final : public TReportTabelleCustom {
public:
    TReportTabelleStdUebers();
    ~TReportTabelleStdUebers() override;

    QString InfoText() const;
    void SetInfoText(const QString& text);
    QString Zeitraum() const;
    void SetZeitraum(const QString& text);
    // First days of the first and last month shown.
    QDate FirstMonth;
    QDate LastMonth;
    // The overview's tree; read, not owned.
    const TStdUebers* StdUebers = nullptr;
    QString KstNr;  // employee whose target hours the rows "Soll" and "Diff" show
    bool MitSollStd = true;
    // The connection the target hours are read from at print start; when none is set, the
    // program's connection to the current database.
    QSqlDatabase Database;

    // The preview's hooks: a dataset export (ftSM) fills MemTableExport anew, any other kind
    // and the end of every export close it.
    void OnAfterChooseFilter(TReportFilterType type);
    void OnAfterExport();
    TMemTable& MemTableExport() { return *m_memTableExport; }
    // The target and difference rows as computed at print start.
    const TStdUebers& StdSum() const { return *m_stdSum; }
    // Reads the target hours of the period and computes the rows "Soll" and "Diff".
    void CalcSollDiff();

protected:
    void GetCellText(int col, int row, QString& text) override;
    void GetColTitle(int col, QString& text) override;
    void GetRowTitle(int row, QString& text) override;
    void BeforePrintReport() override { CalcSollDiff(); }
    void BeforeDetail() override;

private:
    int itemCount() const;
    QDate monthOfColumn(int col) const { return FirstMonth.addMonths(col - 1); }
    void fillExport();

    TReportLabel* QRLabel74 = nullptr;
    TReportLabel* LbZeitraum = nullptr;
    TReportLabel* LbInfo = nullptr;
    std::unique_ptr<TStdUebers> m_stdSum;
    std::unique_ptr<TMemTable> m_memTableExport;
};

// The hours overview's "&Drucken": the table of its tree with the window's texts and widths,
// in the preview.
void PreviewStdUebers(const TStdUebers& tree, const TStdUebersReportFelder& felder);
