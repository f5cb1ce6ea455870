#pragma once

#include "ControlDescription.h"
#include "DatenFormular.h"
#include "FrmProjektControls.h"
#include "PrjMobilClient.h"
#include "ProjektAnsicht.h"
#include "ProjektBefehle.h"
#include "ProjektKern.h"

#include <QHash>
#include <QPoint>

#include <QDate>

#include <QUrl>

#include <functional>
#include <memory>

class QActionGroup;
class QBoxLayout;
class QHBoxLayout;
class QButtonGroup;
class QCheckBox;
class QGroupBox;
class QHBoxLayout;
class QRadioButton;
class QComboBox;
class QLineEdit;
class QMenu;
class QMimeData;
class QVBoxLayout;
class QSplitter;
class QTimer;
class QToolButton;
class QTreeView;
class TAppointmentSource;
class TDropTerminListZeiten;
class TFrameMaSollStd;
class TFrameProjektparameter;
class TFrameTeilleistungen;
class TPopUpForm;
class TProjektParam;
class TPrjTreeHeader;
class TPrjTreeItem;
class TPrjTreeModel;
struct TPrjTreeFilter;
struct TWindowRequest;

// The mouse on the tree's viewport: where the left button went down last (other buttons note
// nothing), and whether a move with it held went the drag distance (manhattan) from there.
class TProjektBaumMaus final {
public:
    void Press(bool links, const QPoint& pos)
    {
        if (links)
            m_start = pos;
    }
    QPoint Start() const { return m_start; }
    bool Zug(bool linksGehalten, const QPoint& pos, int abstand) const
    {
        return linksGehalten && (pos - m_start).manhattanLength() >= abstand;
    }

private:
    QPoint m_start;
};

// "Projekte": the project hierarchy as a searchable, sortable tree over the process-wide project
// tree, the current project's details beside it and its sub-projects (or all projects) in the
// grid. Creating it reads no project rows, so a hidden instance answers its filter fields at once.
class TProjektFenster final : public TDatenFormular {
    Q_OBJECT
public:
    explicit TProjektFenster(const TWindowRequest& request);
    ~TProjektFenster() override;

    bool ShowColumnsHint = true;
    bool fColumnsChanged = false;

    // The one-second search timer: starts it (tests put their own in place).
    std::function<void(int ms)> StartSearchTimer;
    void SearchTimerFired();

    int Ansichtsmodus = -1;
    QString AktProj;
    bool FilterActive = false;
    bool fSearchOnlyFromStart = false;
    bool fAllwaysShowSubProj = false;
    int SortColumn = 0;
    int PrjSortDirection = 0;
    bool FormVisible = false;

    // Another window's current project: selects it here without announcing it back.
    void ProjectLinkChanged(QObject* sender, const QString& prjNr);
    void AbgeschlProjChanged(QObject* sender);
    void Reload(const QString& PrjNr) override;
    void ReloadDetails(const QString& prjNr);
    void ReloadSollStd(const QString& prjNr);
    void ShowTeillstTab(bool show);
    void GetAktProjekt(QString& prjNr, QString& prjBez) const;
    void AdjustHeight(int height);
    QString GetBenachrichtigungCaption() override;
    // "Spalten bearbeiten": the floating column list beside the tree (mark: counts as a change).
    void SpaltenBearbeiten(bool mark);
    void SpaltenZuruecksetzen();
    void DoAfterScroll() override;
    void SetFocusRecordField(qint64 ID, const QString& FieldName) override;
    void SetAnsicht(int mode);
    void ShowTree(bool show);
    void SearchTree();
    void ReloadTree(bool fromDb);
    TPrjTreeModel& Model() const { return *m_model; }
    // Loads the chosen project's parameters into the parameter page ("Übernehmen").
    void ParameterUebernehmen();
    void UpdateParamTakeover();
    // Writes the parameter page when its values differ from the loaded ones.
    void PostParameterIfChanged();
    // The grid's picker for its current column (nullptr: none, or the grid's own editor).
    TPopUpForm* CreateGridPicker(QWidget* owner);

    // The address-parameter dialog (the address module puts its dialog here; unset, the
    // picker opens nothing): given the caption and the cell's name and address data, true on
    // OK with both replaced.
    using AdrParamDialog = std::function<bool(QWidget* parent, const QString& caption, QString& name, QString& adrData)>;
    static void SetAdrParamDialog(AdrParamDialog dialog);

    int GetFilterFieldsCount() override;
    TFilterField* GetFilterField(int nr) override;
    TCheckFilter* CreateCheckFilter() override;
    QString GetSortString(const QString& FieldName, bool Desc) override;
    void SetSQL() override;
    void SetBaseSQL(QStringList& lines) override;
    void GroesseLesen2(TExtIniFile& RegIniFile) override;
    void GroesseSpeichern2(TExtIniFile& RegIniFile) override;
    void ApplyFilter() override;
    void DeleteFilter() override;
    // Grid posts (FrmProjektPost.cpp): the number's rename joins the write-through.
    void DoBeforePost() override;
    void UpdateRecordInTable() override;
    void InsertRecordInTable() override;
    void BuildRefreshMsgPost(qint64 ID) override;
    void BuildRefreshMsgDelete() override;
    // The grid's rows are deleted as projects: the delete dialog, then each with its branch.
    void Delete(bool GanzeZeile = true) override;
    // The proposal of a new project's number; the numbering parameters are asked first when
    // its schema uses any (cancelled: VarodanError).
    QString PrjNrVorschlag();
    // The gross order sum of the customer option (FrmProjektQuarne.cpp): computed from the stored
    // order sum and percentages, shown from and stored into the gross-sum parameter's cell.
    void ComputeGrossOrderSum();
    void ShowGrossOrderSum();
    void StoreGrossOrderSum();
    // A changed parameter cell: a new VAT or additional-costs percentage recomputes the gross sum.
    void ParamChanged(const QString& name, const QString& neu);
    // Writes the current project's external-services sum.
    void SetAuftragssumme(double value);
    // The current project's record on "Allgemein" (FrmProjektForm.cpp): "Projekt speichern" posts
    // it (throws when refused, nothing written), "Bearbeitung abbrechen" reloads it.
    bool PrjEditing() const { return m_bearb.Bearbeitet(); }
    void PostProjekt();
    void CancelProjekt();
    TPrjMobil Mobil = TPrjMobil::Standard();  // the pushes after a post (tests put a fake here)

    // The tree's project menu and the commands behind it (FrmProjektMenu.cpp).
    QString NeuPrjVorg;                // parent of the next new project ("neues &Unterprojekt")
    // Opens the project folder (tests put their own in place; unset: the desktop's handler).
    std::function<bool(const QUrl&)> OpenFolder;
    void ProjektLoeschen();
    void ProjektDuplizieren();
    void EbeneHoeher();
    void EbeneTiefer();
    void VerschiebenNach();
    // Moves the project below zielNr (empty: to the top) in the database, the project tree and
    // the view, then tells the main window.
    void MoveProjectTo(const QString& prjNr, const QString& zielNr);
    void ProjektordnerOeffnen();
    // A project dragged onto the node at pos (viewport coordinates): asks, then moves it there.
    void DropProjectAt(const QString& dragPrj, const QPoint& pos);
    void CutToClipboard() override;
    void PrintPreview() override;
    void Exportieren(const QString& dname) override;
    // Where appointments dropped on a node come from (tests put their own; unset: the mail
    // program's selection).
    void SetAppointmentSource(std::shared_ptr<TAppointmentSource> source);
    // Outside the table view the search dialog goes through the projects the tree shows.
    void Suchen() override;
    // The new-project wizard, below NeuPrjVorg when that is set.
    void Append() override;
    // The process-wide project link (the main window puts its own here): the number the window
    // selects when it opens; unset or empty, the first node.
    using ProjectLinkSource = std::function<QString()>;
    static void SetProjectLinkSource(ProjectLinkSource source);

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The core with the window's right and write filter as they are now.
    TProjektKern& kern();
    // Under a read-only right: says so (2277) and answers true.
    bool readOnlySaid();
    void buildControls();
    void installPostHooks();
    void releasePostHooks();
    // Builds the described controls of one area into root; each is found by its key in m_bau.
    // The read-only right locks the fields the core names. eigen makes the frames with the
    // widget they go into; the special functions' groups are made here.
    void buildParts(TProjektBereich bereich, QBoxLayout* root,
                    const std::function<QWidget*(const TControlDescription&, QWidget*)>& eigen = {});
    void befehl(TProjektBefehl befehl, int wert);
    void buildGrossSumRow(QVBoxLayout* layout);
    void buildRecordControls(QVBoxLayout* layout);
    void loadPrjRecord(const QString& prjNr);
    void setAbgeschlossen(bool abgeschlossen);
    // Before the tree leaves an edited record: question 2321, Yes posts, No cancels.
    void leavePrjRecord();
    void treeAfterPost();
    // Refills the tree with the current project's node current again (the tree's change
    // handler off), then runs then.
    void refillKeepingCurrent(const std::function<void()>& then);
    // The node behind an index of the tree view; nullptr for none.
    TPrjTreeItem* ptiAt(const QModelIndex& index) const;
    void buildDetailPages();
    void buildColumnControls(QVBoxLayout* treeLayout);
    void buildNodeMenu(QBoxLayout* treeBar);
    bool treeViewportEvent(QEvent* event);
    bool dropAppointments(const QMimeData* data, const QPoint& pos);
    void selectAfterChange(const QString& prjNr);
    void selectLinkedOrFirst();
    // The details pages beside the tree (modes 1 and 3) or below it (mode 2).
    void placeDetails(bool belowTree);
    TPrjTreeFilter treeFilter() const;
    // Runs fn in view mode 3 when the window is in mode 2, then back with the layout as it was.
    void inTableView(const std::function<void()>& fn);
    bool headerEvent(QEvent* event);
    void installTreeDelegate();
    void columnsRebuilt();
    void closeColumnsHint();
    void showDetails(const TPrjTreeItem* pti);
    void sonderClicked(int value);
    void gridPopUpClosed(const QString& field, const QString& text);
    void defineFields();
    void FillSearchFields();
    void fillTree();
    // Outside the table view the window's filter applies to the tree (active) or leaves it.
    void filterTree(bool active);
    void sortTree();
    void SelectProject(TPrjTreeItem* pti, bool announce);
    void selectFirst(bool announce);
    bool selectPrjNr(const QString& prjNr);
    void announce(const TPrjTreeItem* pti);
    void currentNodeChanged();
    void headerClicked(int logical);
    void ShowRecordCounter();

    TPrjTreeModel* m_model = nullptr;
    TPrjTreeHeader* m_header = nullptr;
    QTimer* m_searchTimer = nullptr;
    QActionGroup* m_searchKind = nullptr;
    QAction* m_actFromStart = nullptr;
    QAction* m_actSubProj = nullptr;
    QStringList m_searchFields;        // field names behind the combo's entries
    bool m_doOnTreeChange = true;
    bool m_shownOnce = false;
    int m_treeReloadListener = 0;
    QString m_paramPrj;             // the project whose parameters the page shows
    QStringList m_paramLoaded;      // their texts as loaded, to see a change
    bool m_doSonderClick = true;
    TProjektKopfZug m_kopfZug;        // a drag on the tree's header
    // the described controls by key
    TControlBuilder m_bau{this, this, [this](const TControlDescription& c, bool) { befehl(TProjektBefehl(c.command), c.value); }};
    TProjektBrutto m_brutto;  // "AsumBrutto" with the customer option, and whether the window writes it
    TProjektKern m_kern;  // the record on "Allgemein", its post, the commands' queries and writes
    TProjektBearbeitung m_bearb;      // the record's edit state on "Allgemein"
    TProjektBaumZiehen m_ziehen;      // drags of nodes, drops of projects and appointments on them
    TProjektBaumMaus m_baumMaus;      // the mouse on the tree, until a drag starts
    QList<std::function<void()>> m_gridBase;  // the record set's own hooks while the post's are set
    bool m_suchenLaeuft = false;      // the search dialog is open over the tree's projects
    QList<int> m_splitTreeSizes;      // tree and details side by side, while mode 2 parts them

    QTreeView* TreeNt = nullptr;
    QComboBox* CbSuchFeld = nullptr;   // "Suchen in:"
    QLineEdit* EditSuchText = nullptr;  // "nach"
    QToolButton* BtnSucheBeenden = nullptr;
    QCheckBox* CbAbgeschl = nullptr;    // "abgeschl. Projekte zeigen"
    QLabel* LbTreeRecNr = nullptr;
    QTabWidget* PageControl2 = nullptr;
    QLabel* LabelUeberschrift = nullptr;  // heading of the grid
    TFrameProjektparameter* FrameParameter = nullptr;  // page "Parameter"
    QGroupBox* RollOutParamOpt = nullptr;              // "Optionen" below the parameters
    QRadioButton* RbVomVorg = nullptr;      // "vom übergeordneten Projekt"
    QRadioButton* RbVonProjekt = nullptr;   // "von einem anderen Projekt"
    QLineEdit* EditUebernahmePrj = nullptr;
    QLabel* LabelUebernahmeBez = nullptr;
    QButtonGroup* RgSonder = nullptr;       // page "Sonderfunktionen", ids are the stored values
    TFrameTeilleistungen* FrameTeillst = nullptr;  // page "Teilleistungen"
    TFrameMaSollStd* FrameSollStd = nullptr;       // page "Budget-Stunden" (never shown)
    QButtonGroup* RgSonderRecord = nullptr;        // the grid record's pages
    TFrameTeilleistungen* FrameTeillstRecord = nullptr;
    QWidget* PanelColumnsHint = nullptr;      // how to edit the columns
    QCheckBox* CbHintNichtMehr = nullptr;     // "Diesen Hinweis nicht mehr zeigen"
    QMenu* PopupHeader = nullptr;             // "Spalten &bearbeiten", "Spalten &zurücksetzen"
    QWidget* PanelInsertMarker = nullptr;     // where a dragged column would land
    QLabel* LabelDragHint = nullptr;
    QSplitter* SplitterOben = nullptr;  // upper part (tree and details) over the grid
    QSplitter* SplitterTree = nullptr;  // tree panel beside the details
    QLineEdit* EditProjNr = nullptr;
    QLineEdit* EditBesch = nullptr;
    QCheckBox* CbAbgeschlossen = nullptr;
    QCheckBox* CbGesperrt = nullptr;  // "gesperrt"
    QToolButton* BtnBearbeitungAbbrechen = nullptr;
    QLabel* LabelAuftrSumBrutto = nullptr;  // "AuftrSum Brutto:"
    QLineEdit* EditAuftrSumBrutto = nullptr;
    QMenu* PopupProjekt = nullptr;
    QToolButton* BtnDocDir = nullptr;  // "Projektordner im Explorer öffnen"
};

// Puts "FrmProj" into the table of filter-field sources (also for "FrmPrj1"); Pellix opens no
// project window, so it stays out of the window table.
void RegisterMasterdataProjects();
