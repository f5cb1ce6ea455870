#pragma once

#include "ReportBenutzerGruppe.h"
#include "ReportCustom.h"
#include "ReportFunction.h"
#include "ReportInterfaces.h"
#include "ReportSpalte.h"

#include <QHash>
#include <QSqlDatabase>
#include <QStringList>

#include <array>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

class SqlDialect;
class TCalcFieldsList;
class TCustomContacts;
class TPrjTree;
class TPrjTreeItem;

// The report a user designed: columns over the designer's rows, up to four group levels with
// title and sum lines, a grand total, group functions, report functions, formula, address and
// running-number columns, and the hierarchy rule for project sums. Statements beside the
// designer's rows only read, with every value bound.
class TReportBenutzer final : public TReportCustom, public TBenutzerReport {
public:
    explicit TReportBenutzer(const QSqlDatabase& db = QSqlDatabase());
    ~TReportBenutzer() override;

    // TBenutzerReport
    void SummierungHierarchie(bool on) override { fSummierungHierarchie = on; }
    void HierarchieSummSubProj(bool on) override { fHierarchieSummSubProj = on; }
    void HierarchieSummColor(int color) override { fHierarchieSummColor = color; }
    void AddSpalte(const TReportSpalte& column) override;
    void SetQuerformat(bool landscape) override { m_report.Landscape = landscape; }
    void SetGlobKopfz(const QString&) override {}
    void SetLayout(const TReportLayout& layout) override;
    void SetTitel(const QString& title, const QString& memoTitle) override;
    void SeiteEb1(bool on) override { m_seiteEb1 = on; }
    void SeiteEb2(bool on) override { m_seiteEb2 = on; }
    void SetQuery(std::shared_ptr<TMemTable> rows, const QString& statement, const SqlBinds& binds) override;
    void SetSpalten() override;
    void SetBandRahmen() override;
    void SetGruppen(const std::array<TReportBenutzerGruppe, 5>& groups) override;
    void SetHierarchiePrjNrList() override;
    bool CalculateSQL() override;
    void SetKopfFusszeile(const QStringList& lines, bool onFirstPage) override;
    int PreparePages() override;
    void SetAnzSeiten(int pages) override { AnzSeiten = pages; }
    void Preview() override;

    bool GetHasMyExportFilter() const override { return true; }

    TReportSpaltenList& Spalten() { return m_spalten; }
    TMemTable* Query1() const { return m_query.get(); }
    const std::array<TReportBenutzerGruppe, 5>& Gruppen() const { return m_gruppen; }
    int MaxEbene() const { return m_maxEbene; }
    bool GrpWertError() const { return fGrpWertError; }
    bool UseHierarchieSummColor() const { return m_useHierarchieSummColor; }
    bool AdressFeldVorhanden() const { return m_adressFeldVorhanden; }
    bool EmailNeeded() const { return m_emailNeeded; }
    int AnzSeiten = 0;

    // The project tree of the hierarchy rule; the program's tree when none is set.
    TPrjTree* PrjTree = nullptr;
    // The address source of address columns; made from the settings when none is set (not owned).
    TCustomContacts* Contacts = nullptr;
    // Told the progress of CalculateSQL (percent); WaitAbbruch set there cancels.
    std::function<void(int percent)> OnCalcProgress;
    bool WaitAbbruch = false;
    // Messages for the user (3025, the "Wert Gruppe" check); ShowInfoMsg when not set.
    std::function<void(const QString&)> OnMessage;

    // "{column}" placeholders of a group text filled from the current record.
    QString ExpandGruppenText(const QString& text) const;

protected:
    void ExportPrintedBand(TReportBand& band, bool printed) override;
    // A data-bound detail cell as the field's type: numbers and dates with the column's mask,
    // truth values without one.
    bool ExportTypedCell(TMyQrFilter& filter, const TReportLabel& label, int column) override;

private:
    void buildBands();
    // Each band with the kind of band of the layout it takes font, height, colour and frame from.
    std::vector<std::pair<TReportBand*, TLayoutBand>> layoutBands() const;
    void addColumnControls(int n, TReportSpalte& c, int& xlColumn);
    void addBar(int n, TReportSpalte& c, double top);
    void sizeBars();
    void addSumLabel(TReportBand& band, int level, int n, TReportSpalte& c, int xlColumn);
    void addTitleLabels(TReportBand* title, TReportBand* subtitle, TReportSpalte& c, int xlColumn);
    void initGruppe(int level);
    void calcGroupValue(int level);
    void summierenDetail();
    bool hierarchieZero(const TReportSpalte& c) const;
    bool calcColumn(TReportSpalte& c, int columnIndex, int columnCount);
    QString paramJoin(const TReportFunction& f) const;
    QString sumText(int level, const TReportSpalte& c) const;
    QString prozText(const TReportSpalte& c) const;
    QString adrText(const TReportSpalte& c) const;
    QString fieldText(const TReportSpalte& c) const;
    bool hideDetail(const TReportSpalte& c) const;
    void message(const QString& text) const;
    int fieldIndex(const QString& name) const;
    QVariant currentValue(const QString& name) const;

    struct TBar {
        TReportSpalte* column = nullptr;
        TReportShape* inner = nullptr;
        TReportLabel* value = nullptr;
        double left = 0, width = 0;  // mm, the text cell
    };
    std::vector<TBar> m_bars;
    QSqlDatabase m_db;
    std::shared_ptr<TMemTable> m_query;
    QString m_statement;
    SqlBinds m_binds;
    TReportSpaltenList m_spalten;
    std::array<TReportBenutzerGruppe, 5> m_gruppen;
    TReportLayout m_layout;
    std::unique_ptr<TCalcFieldsList> m_calcFields;
    std::unique_ptr<TCustomContacts> m_ownContacts;
    std::vector<TPrjTreeItem*> m_prjNrList;
    QHash<QString, int> m_prjIndex;  // project numbers of the report's records
    QHash<const TReportSpalte*, QVariant> m_wertGrp;  // first value of a "Wert Gruppe" column in its group
    QHash<const TReportLabel*, const TReportSpalte*> m_boundTexts;  // detail texts of a query field

    bool fSummierungHierarchie = true;
    bool fHierarchieSummSubProj = false;
    int fHierarchieSummColor = kReportColorNone;
    bool m_useHierarchieSummColor = false;
    bool m_seiteEb1 = true;
    bool m_seiteEb2 = false;
    bool m_printHeader2 = true;
    bool m_adressFeldVorhanden = false;
    bool m_emailNeeded = false;
    bool fGrpWertError = false;
    int m_maxEbene = 0;
    int m_detailNr = 0;
    int m_recordId = 0;
    bool m_headerPage1 = false;
    QStringList m_kopfFuss;  // the six texts for the export

    TReportBand* QrKopfzeile = nullptr;
    TReportBand* ChildBandHeaderTitle = nullptr;
    TReportBand* ChildBandHeaderSubTitle = nullptr;
    TReportBand* ChildBandHeader2 = nullptr;
    TReportBand* QRTitel = nullptr;
    TReportBand* ChildBandTitel = nullptr;
    TReportBand* ChildBandSubtitle = nullptr;
    std::array<TReportBand*, 5> QRGroup{};   // 1..4
    std::array<TReportBand*, 5> QRFooterOf{};  // 1..4 group footers, 0 the summary
    TReportBand* QRDetailBand = nullptr;
    TReportBand* QRSummary = nullptr;
    TReportBand* QRChildBandGesamt = nullptr;
    TReportBand* QRFooter = nullptr;
    TReportLabel* QRLabelTitel = nullptr;
    TReportLabel* QRRichTextTitel = nullptr;
    std::array<TReportLabel*, 5> QRLabelKopf{};  // 1..4
    std::array<TReportLabel*, 5> QRLabelSumm{};  // 1..4, 0 "Gesamtsumme"
    std::array<TReportLabel*, 3> QRLabelKopfz{};  // 1..2
};
