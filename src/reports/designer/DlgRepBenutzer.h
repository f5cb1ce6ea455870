#pragma once

#include "DialogReportCustom.h"
#include "ReportImmerFilter.h"
#include "ReportDesignRules.h"
#include "ReportDesignStore.h"
#include "ReportDesignSpalte.h"

#include <array>
#include <memory>
#include <vector>

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QRadioButton;
class QTableWidget;
class QTreeWidget;
class QTreeWidgetItem;
class TFilterFrame;
class TFrameReportTables;
class TMemTable;
class TReportSQL;
class TStringgridExt;
class TTableWork;

// "Berichtseinstellungen Allgemein": the user designs a report from the tables he picks, the
// fields he adds as columns, sort and group levels, a filter, layout and header and footer,
// and keeps it as a named setting. OK reads the report's rows once; the report form prints them.
class TDlgReportBenutzer : public TDialogReportCustom, public TBenutzerReportDialog {
    Q_OBJECT
public:
    explicit TDlgReportBenutzer(QWidget* parent = nullptr);
    ~TDlgReportBenutzer() override;

    // The report's fixed condition (values bound) and tables: none here, descendants add theirs.
    virtual TReportCondition GetImmerFilter() const { return {}; }
    virtual void SetStandardTables(bool force) { Q_UNUSED(force); }
    // The report column of grid column col (1 on); none when its field cell is empty.
    std::unique_ptr<TReportSpalte> GetSpalte(int col) const;
    int ColCount() const;
    // The grid's column as it is shown (rows in shown order).
    QStringList ColumnCells(int col) const;
    // Filterable fields of the report columns: no report functions, "RECNR..." or "[".
    const std::vector<std::unique_ptr<TFilterField>>& DesignFilterFields() const { return m_filterFields; }
    // Header lines 1 to 3 and footer lines 4 to 6.
    QString GetKopfZeilenText(int index) const;
    TReportSQL& ReportSQL() const { return *m_reportSQL; }
    // The rows the last build read; none before.
    std::shared_ptr<TMemTable> Rows() const { return m_rows; }

    // Builds the statement (a trial of one row unless allRecords) and reads its rows.
    void BuildQuery(bool allRecords);
    // Column operations of the data page.
    void BtnSpalteHinzuClick();
    void BtnSpalteLoeschenClick();
    void BtnSpaltenClick();
    void RefreshSortBoxes();
    void RefreshTree();

    TReportLayout& GetLayout() override;
    void EinstellungenLesen() override;
    bool EinstellungenSpeichern() override;
    TReportSetup Setup() const override;
    void SetFilterFields(const QString& fields, bool mitParam) override;

    // TBenutzerReportDialog
    void SetCalledByMenu(bool byMenu) override { m_calledByMenu = byMenu; }
    void OkAction() override;

    // page "Daten"
    QLineEdit* EditTitel = nullptr;
    QPlainTextEdit* MemoTitel = nullptr;
    TFrameReportTables* FrameTables = nullptr;
    QTreeWidget* TreeView = nullptr;
    TStringgridExt* xg = nullptr;
    QPushButton* BtnSpalteHinzu = nullptr;
    QPushButton* BtnSpalteLoeschen = nullptr;
    QPushButton* BtnSpalten = nullptr;
    QCheckBox* cbPositionen = nullptr;
    // page "Sortierung"
    std::array<QComboBox*, 5> ComboBoxSort{};
    std::array<QCheckBox*, 5> cbAufAb{};
    std::array<QCheckBox*, 4> CBGrp{};
    std::array<QLineEdit*, 4> EditGrpTitel{};
    std::array<QLineEdit*, 4> EditSumm{};
    std::array<QLineEdit*, 4> EditPosGrp{};
    QCheckBox* CBGesSum = nullptr;
    QLineEdit* EditSummGes = nullptr;
    QLineEdit* EditPosGes = nullptr;
    // page "Filter"
    TFilterFrame* FilterFrame = nullptr;
    // layout additions
    QCheckBox* CBSeiteEb1 = nullptr;
    QCheckBox* CBSeiteEb2 = nullptr;
    QRadioButton* RbHoch = nullptr;
    QRadioButton* RbQuer = nullptr;
    // page "Kopfzeile/Fußzeile"
    TZahlEdit* EditHKopf = nullptr;
    TZahlEdit* EditHFuss = nullptr;
    std::array<QPlainTextEdit*, 6> Memos{};  // header left, middle, right, footer left, middle, right
    QCheckBox* cbHeaderPage1 = nullptr;
    std::array<QPushButton*, 6> VariButtons{};
    // page "Vorschau"
    QTableWidget* DBGrid1 = nullptr;
    QLabel* LabelAnzahl = nullptr;
    QPushButton *BtnErster = nullptr, *BtnVoriger = nullptr, *BtnNaechster = nullptr, *BtnLetzter = nullptr;

protected:
    // Descendants keep their stored settings under a dialog name of their own.
    TDlgReportBenutzer(const QString& name, const QString& caption, QWidget* parent);
    void showEvent(QShowEvent* event) override;
    void MapGridCell(const QString& gridName, int& col, bool toStored, int& row) override;
    void ZusatzDatenSpeichern(QStringList& lines) override;
    bool AcceptEinstZeile(const QString& compo, const QString& prop, const QString& value) override;
    void EinstZeileAnpassen(QString& key, QString& value) override;

private:
    void buildDataPage(QWidget* page);
    void buildSortPage();
    void buildFilterPage();
    void buildLayoutAdditions();
    void buildHeaderPage();
    void buildPreviewPage();
    void setupGridEditors();
    void addColumn(const QString& field, const QString& title, double width, int level);
    void recomputePositions();
    void updateButtons();
    void fillPreview();
    void movePreview(int row);
    void insertVariable(int index);
    void sortChanged(int level);
    void groupToggled(int level);
    TDesignGridTexts gridTexts() const;
    QList<TSortColumn> sortColumns() const;
    void okClicked();

    std::unique_ptr<TTableWork> m_tbwork;
    std::unique_ptr<TReportSQL> m_reportSQL;
    std::shared_ptr<TMemTable> m_rows;
    QList<int> m_levels;  // tree level of each grid column (index 0 = column 1)
    std::vector<std::unique_ptr<TFilterField>> m_filterFields;
    std::array<TReportBenutzerGruppe, 5> m_groups;
    TOldTableForm m_oldForm;
    QPlainTextEdit* m_lastMemo = nullptr;
    bool m_calledByMenu = false;
    bool m_sqlQueryActivate = true;
    bool m_shown = false;
};
