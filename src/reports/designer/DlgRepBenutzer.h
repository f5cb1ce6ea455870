#pragma once

#include "DialogReportCustom.h"
#include "ReportBenutzerKern.h"
#include "DlgRepBenutzerControls.h"
#include "ReportImmerFilter.h"
#include "ReportPreviewGrid.h"
#include "ReportDesignRules.h"
#include "ReportDesignStore.h"
#include "ReportDesignSpalte.h"

#include <array>
#include <memory>
#include <vector>

class QComboBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QRadioButton;
class QTreeWidget;
class QTreeWidgetItem;
class TFilterFrame;
class TFontButton;
class TMyJvColorButton;
class TPopFormButton;
class TFrameReportTables;
class TMemTable;
class TPopUpForm;
class TReportSQL;
class TStringgridExt;
class TTableWork;

// One row of the layout or header page: height, frame, font, colour and, where it has one,
// "Neue Seite" of one kind of band.
struct TDesignBandRow {
    TLayoutBand band = lbDetail;
    QLabel* caption = nullptr;
    TZahlEdit* height = nullptr;
    QLineEdit* frame = nullptr;  // the frame as text; the button shows it
    TPopFormButton* frameButton = nullptr;
    TFontButton* font = nullptr;
    TMyJvColorButton* colour = nullptr;
    QCheckBox* newPage = nullptr;
};

// "Berichtseinstellungen Allgemein": the user designs a report from the tables he picks, the
// fields he adds as columns, sort and group levels, a filter, layout and header and footer,
// and keeps it as a named setting. OK reads the report's rows once; the report form prints them.
// The dialog keeps the pages and turns outcomes into boxes; the statement, its rows, the groups,
// the filter sets and the stored tables live in its core (TReportBenutzerKern).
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
    // Filterable fields of the report columns: no report functions, "RECNR..." or "[".
    const std::vector<std::unique_ptr<TFilterField>>& DesignFilterFields() const { return m_kern.FilterFields(); }
    // Header lines 1 to 3 and footer lines 4 to 6.
    QString GetKopfZeilenText(int index) const;
    // Whether the page header is printed on page 1.
    bool GetHeaderPage1() const;
    // Loads the chosen global header and footer setting when "verwenden" is on.
    void GetGlobKopfz();
    const TDesignGlobKopfz& GlobKopfz() const { return m_kern.Glob; }
    // Refills the box of global header settings and selects that name again.
    void RefreshGlobEinstList(const QString& select);
    // The row of a kind of band that this dialog adds (title, subtitle, levels 2 to 4,
    // header, footer); none for the base's rows.
    const TDesignBandRow* BandRow(TLayoutBand band) const;
    TReportSQL& ReportSQL() const { return m_kern.ReportSQL(); }
    // The rows the last build read; none before.
    std::shared_ptr<TMemTable> Rows() const { return m_kern.Rows(); }

    // Builds the statement (a trial of one row unless allRecords) and reads its rows; with
    // previewRows, at most that many (and one more, to tell whether there are more); without
    // readRows the statement only (a design read).
    void BuildQuery(bool allRecords, int previewRows = 0, bool readRows = true);
    // The rows one page of the preview reads; "weitere Datensätze" reads another page.
    static int PreviewPageRows();
    static void SetPreviewPageRows(int rows);
    // Column operations of the data page.
    void BtnSpalteHinzuClick();
    void BtnSpalteLoeschenClick();
    void BtnSpaltenClick();
    // "berechn. Feld": a calculated column; "Feld bearbeiten": the current column in the column dialog.
    void BtnBerechnetClick();
    void BtnFeldBearbeitenClick();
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

    const TFilterEinstList& FilterEinstList() const { return m_kern.FilterEinstList(); }
    // Named filter sets: the condition grid kept under the name, put back, deleted.
    void FilterEinstSpeichern();
    void FilterEinstWaehlen(const QString& name);
    void FilterEinstLoeschen();
    // The designer without widgets: statement, rows, groups, filter sets.
    const TReportBenutzerKern& Kern() const { return m_kern; }
    // by its page: descendants insert pages of their own ahead of it
    int SqlPageIndex() const;

protected:
    // descendants hide it or put their own tables in place
    TFrameReportTables* FrameTables = nullptr;
    // Descendants keep their stored settings under a dialog name of their own.
    TDlgReportBenutzer(const QString& name, const QString& caption, QWidget* parent);
    void showEvent(QShowEvent* event) override;
    void MapGridCell(const QString& gridName, int& col, bool toStored, int& row) override;
    void ZusatzDatenSpeichern(QStringList& lines) override;
    bool AcceptEinstZeile(const QString& compo, const QString& prop, const QString& value) override;
    void CustomDataSpeichern(QStringList& lines) override;
    void CustomDataLesen(const QStringList& lines, int first) override;
    void EinstZeileAnpassen(QString& key, QString& value) override;

private:
    // page "Daten"
    QLineEdit* EditTitel = nullptr;
    QPlainTextEdit* MemoTitel = nullptr;
    QTreeWidget* TreeView = nullptr;
    TStringgridExt* xg = nullptr;
    QPushButton* BtnSpalteHinzu = nullptr;
    QPushButton* BtnSpalteLoeschen = nullptr;
    QPushButton* BtnSpalten = nullptr;
    QPushButton* BtnBerechnet = nullptr;
    QPushButton* BtnFeldBearbeiten = nullptr;
    QCheckBox* cbPositionen = nullptr;
    // editors over the grid's current cell: list rows, popups (frame, group function), "..."
    QComboBox* CellCombo = nullptr;
    TPopFormButton* CellPopBtn = nullptr;
    QPushButton* CellDlgBtn = nullptr;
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
    QComboBox* cbFieldGrp = nullptr;
    // page "Filter"
    TFilterFrame* FilterFrame = nullptr;
    QComboBox* EditFilterEinst = nullptr;  // name of a filter set, and the picker of the sets
    QPushButton* BtnFilterEinstSpeichern = nullptr;
    QPushButton* BtnFilterEinstLoeschen = nullptr;
    // over the current condition's value cell: another field's value, or a constant
    TPopFormButton* PopFormBtnWert = nullptr;
    TPopFormButton* PopFormBtnXg = nullptr;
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
    QComboBox* cbVari = nullptr;
    QPushButton* BtnGrafik = nullptr;
    QCheckBox* cbGlobVerw = nullptr;
    QComboBox* cbGlobEinst = nullptr;
    QPushButton* BtnGlobBearbeiten = nullptr;
    // layout page: "Neue Seite" of the detail row and level 1, the lines' width
    QCheckBox* CBNeuPageDetail = nullptr;
    QCheckBox* CBNeuPageGrp1 = nullptr;
    QRadioButton* rbLinienAussen = nullptr;
    QRadioButton* rbLinienSpalten = nullptr;
    // page "Vorschau"
    TReportPreviewGrid* DBGrid1 = nullptr;
    QLabel* LabelAnzahl = nullptr;
    QPushButton* BtnMehr = nullptr;  // "weitere Datensätze": the next page of the preview
    // page "SQL": the statement of the last build, shown only when the settings file asks for it
    QPlainTextEdit* MemoSQL = nullptr;

    void buildDataPage(QWidget* page);
    void buildSortPage();
    void buildFilterPage();
    void buildLayoutAdditions();
    void buildHeaderPage();
    void buildPreviewPage();
    void updateButtons();
    void fillPreview();
    void showPreview(int rows);
    void setMemoSql(const QString& text);
    std::array<QString, 6> memoTexts() const;  // the header and footer sections as written
    void insertVariable(int index, bool ask = true);
    TDesignBandRow makeBandRow(QGridLayout* grid, int row, const TDesignBandSpec& spec);
    TPopUpForm* createBandFramePopup(QWidget* owner);
    void grafikClicked();
    void globVerwToggled();
    // the controls of the fields as a switch of the page leaves them
    void applyStates(const QList<TDesignFieldState>& states);
    void globBearbeitenClicked();
    void done(int r) override;
    void sortChanged(int level);
    void groupToggled(int level);
    static TDesignGridTexts gridTexts() { return TReportBenutzerKern::GridTexts(); }
    // the grid shows what a column command of the core changed
    void applyColumns(const TDesignColumnsOutcome& o);
    QString nodePath(const QTreeWidgetItem* node) const;
    int nodeLevel(const QTreeWidgetItem* node) const;
    // the column dialog as the core opens it; confirmed, the core takes the column
    void runColumnDialog(const TDesignColumnDialog& d);
    void placeCellEditors();
    void cellEditorChosen(const QString& text);
    void cellDialogClicked();
    TPopUpForm* createCellPopup(QWidget* owner);
    void insertFieldVariable(int index);
    void placeValuePickers();
    TPopUpForm* createFieldValuePicker(QWidget* owner);
    TPopUpForm* createConstantPicker(QWidget* owner);
    void valuePicked(TPopUpForm* picker, int modalResult, const QString& value, bool braced);
    void okClicked();
    void fillFilterEinstBox();

    TReportBenutzerKern m_kern;
    QString m_memoSql;  // what MemoSQL shows
    QPlainTextEdit* m_lastMemo = nullptr;
    QLineEdit* m_lastGrpEdit = nullptr;
    std::vector<TDesignBandRow> m_bandRows;
    bool m_calledByMenu = false;
    bool m_shown = false;
    QWidget* m_sqlPage = nullptr;
};
