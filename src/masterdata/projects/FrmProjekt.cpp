/*
 * Implements the project window with a searchable and sortable tree, detail pages and, depending
 * on the view, a record grid. Selecting a node, finding a search hit or following a link from
 * another window leads to SelectProject, which makes the project current in AktProj and refreshes
 * what depends on it. SetAnsicht arranges the splitters for a view, and actions of buttons and
 * menus arrive in befehl. FormVisible and m_doOnTreeChange silence the selection handler while the
 * tree is refilled. The tree data is shared beyond this window, so a reload listener is registered
 * and removed again.
 */
#include "FrmProjekt.h"

#include "AllParams.h"
#include "CalcFields.h"
#include "ConnectionFactory.h"
#include "DatabaseErrorBox.h"
#include "DlgNeuProjekt.h"
#include "ExtIniFile.h"
#include "FilterDefs.h"
#include "FrameMaSoll.h"
#include "FrameProjektparameter.h"
#include "FrameTeillst.h"
#include "Global.h"
#include "MemTable.h"
#include "MessageDlg.h"
#include "MyJvDBGrid.h"
#include "PrjColumnWork.h"
#include "PrjMobilClient.h"
#include "PrjMobilWork.h"
#include "PrjTree.h"
#include "PrjTreeHeader.h"
#include "PrjTreeItem.h"
#include "PrjTreeModel.h"
#include "ProgramInfo.h"
#include "ProjektAnsicht.h"
#include "ProjektBefehle.h"
#include "ProjektParam.h"
#include "ProjektKern.h"
#include "ProjektWork.h"
#include "VroChildForm.h"
#include "ShellMsg.h"
#include "SqlDialect.h"
#include "TeilleistungenWork.h"
#include "WindowTable.h"

#include <QScopeGuard>
#include <QActionGroup>
#include <QCheckBox>
#include <QButtonGroup>
#include <QComboBox>
#include <QRadioButton>
#include <QFormLayout>
#include <QPushButton>
#include <QStyle>
#include <QAbstractButton>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMenu>
#include <QSortFilterProxyModel>
#include <QSplitter>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>

#include <optional>
#include <tuple>

namespace {

// A free function because the constructor needs the list as an argument for its base class, before
// the window itself exists. Null when no parameters are available.
TProjektParamList* prjParams()
{
    return AllParams() ? AllParams()->ProjParams() : nullptr;
}

// Sorts the tree by one column with the window's comparison.
class PrjSortProxy final : public QSortFilterProxyModel {
public:
    PrjSortProxy(TPrjTreeModel& model, QObject* parent) : QSortFilterProxyModel(parent), m_model(model)
    {
        setSourceModel(&model);
        // The rows are ordered when sortTree asks for it. Dynamic sorting would also react to
        // changes of the source model during a refill.
        setDynamicSortFilter(false);
    }

protected:
    bool lessThan(const QModelIndex& l, const QModelIndex& r) const override
    {
        const TPrjTreeItem* a = m_model.PtiFromIndex(l);
        const TPrjTreeItem* b = m_model.PtiFromIndex(r);
        // A missing item on either side counts as equal in both directions, which keeps the
        // comparison consistent.
        if (!a || !b)
            return false;
        return ComparePrjTreeNodes(a, b, fieldOf(l.column())) < 0;
    }

private:
    // Translates a column into the field to compare. Id 1 is the description, a higher id its own
    // field, and an id of 0 or less means the project number. So does a column outside the model,
    // which keeps a saved sort column that no longer exists usable.
    QString fieldOf(int column) const
    {
        const auto& cols = m_model.ModelColumns();
        if (column < 0 || column >= cols.size() || cols[column].Id <= 0)
            return QStringLiteral("PROJ_NR");
        return cols[column].Id == 1 ? QStringLiteral("PROJ_BESCH") : cols[column].FieldName;
    }
    TPrjTreeModel& m_model;
};

// The special functions as radio buttons into the layout; the button ids are the stored values.
QButtonGroup* prjSonderGroup(QObject* owner, QBoxLayout* into, bool enabled)
{
    auto* group = new QButtonGroup(owner);
    for (const TPrjSonderItem& item : PrjSonderItems()) {
        auto* rb = new QRadioButton(QString::fromUtf8(item.Caption));
        rb->setAccessibleName(rb->text());
        rb->setEnabled(enabled);
        group->addButton(rb, item.Value);
        into->addWidget(rb);
    }
    return group;
}

}  // namespace

TProjektFenster::TProjektFenster(const TWindowRequest& request)
    : TDatenFormular(request.iniFileName, prjParams(), request.windowId, request.writeFilter, request.readFilter,
                     request.right, request.name.isEmpty() ? QStringLiteral("FrmProj") : request.name,
                     request.serverLink)
{
    setObjectName(QStringLiteral("ProjektFenster"));
    setWindowTitle(QStringLiteral("Projekte"));
    setAccessibleName(windowTitle());
    SetTableName(QStringLiteral("Projekte"));
    OrderString = QStringLiteral("ORDER By SortNr");
    cf.reset(CreateCheckFilter());  // the base's constructor could only make its own
    // Comes before the calls that follow, because FillSearchFields fills the combo box created
    // here and the reload listener uses m_model.
    buildControls();
    installPostHooks();
    FillSearchFields();
    m_searchTimer = new QTimer(this);
    // Starting a running timer begins the wait anew, so a quick series of key strokes ends in a
    // single announcement.
    m_searchTimer->setSingleShot(true);
    connect(m_searchTimer, &QTimer::timeout, this, &TProjektFenster::SearchTimerFired);
    // SearchTree starts the delay through this function object instead of the timer, so the delay
    // can be replaced without touching the search.
    StartSearchTimer = [this](int ms) { m_searchTimer->start(ms); };
    // The model hands out pointers to items of the shared tree, so it must be empty before a
    // reload replaces them. Nothing happens on the call after the reload; refilling is left to
    // ReloadTree.
    m_treeReloadListener = GetPrjTree()->AddReloadListener([this](bool before) {
        if (before)
            m_model->Clear();
    });
}

TProjektFenster::~TProjektFenster()
{
    releasePostHooks();
    // The listener captures this window; left registered, the next reload would call into a
    // destroyed object.
    GetPrjTree()->RemoveReloadListener(m_treeReloadListener);
    // The children go after this object: nothing may reach the tree through a filter then.
    TreeNt->viewport()->removeEventFilter(TreeNt->itemDelegate());
    TreeNt->viewport()->removeEventFilter(this);
    TreeNt->header()->viewport()->removeEventFilter(this);
    EditSuchText->removeEventFilter(this);
    // closeEvent resets the flag after its own successful save, so it is still set here if that
    // save failed or the window was destroyed without being closed.
    TProjektAnsicht::SpaltenSichern(GetPrjTree()->ColumnDefs(), fColumnsChanged);
}

// Builds the tree panel, then the detail pages, and finally moves the base window's widgets below
// the tree. The signals are connected last, when the controls they use exist.
void TProjektFenster::buildControls()
{
    auto* layout = qobject_cast<QVBoxLayout*>(ClientWidget()->layout());
    const auto part = [this](const char* key) { return m_bau.Control(QString::fromUtf8(key)); };
    auto* treePanel = new QWidget;
    auto* tl = new QVBoxLayout(treePanel);
    tl->setContentsMargins(2, 2, 2, 2);
    // Must run before the lookups below, which find a control by its key once it has been built.
    buildParts(TProjektBereich::Baum, tl);
    // the search kinds are exclusive
    m_searchKind = new QActionGroup(m_bau.Control(ProjektFeldKey(TProjektFeld::SuchGanz))->parent());
    for (TProjektFeld f : {TProjektFeld::SuchGanz, TProjektFeld::SuchAnfang})
        m_searchKind->addAction(m_bau.Get<QAction>(ProjektFeldKey(f)));
    CbSuchFeld = qobject_cast<QComboBox*>(part("Suchen in:"));
    EditSuchText = qobject_cast<QLineEdit*>(part("nach"));
    EditSuchText->installEventFilter(this);
    BtnSucheBeenden = qobject_cast<QToolButton*>(part("Suche beenden"));
    m_actFromStart = qobject_cast<QAction*>(part("Suchen am Textanfang"));
    m_actSubProj = qobject_cast<QAction*>(part("Unterprojekte immer anzeigen"));
    CbAbgeschl = qobject_cast<QCheckBox*>(part("abgeschl. Projekte zeigen"));
    LbTreeRecNr = qobject_cast<QLabel*>(part("LbTreeRecNr"));

    m_model = new TPrjTreeModel(this);
    TreeNt = new QTreeView;
    TreeNt->setObjectName(QStringLiteral("Projektstruktur"));
    TreeNt->setAccessibleName(TreeNt->objectName());
    // The view works on the sorted proxy, so its indexes do not belong to m_model. ptiAt and
    // selectPrjNr translate between the two.
    TreeNt->setModel(new PrjSortProxy(*m_model, this));
    TreeNt->setSelectionMode(QAbstractItemView::SingleSelection);
    TreeNt->header()->setSectionsClickable(true);
    TreeNt->header()->setSectionsMovable(true);
    m_header = new TPrjTreeHeader(*GetPrjTree(), *m_model, *TreeNt, this);
    m_header->SetVstHeaderColumns();
    // Assigned after the first column setup, so that this setup does not itself mark the columns
    // as changed.
    m_header->OnColumnResize = [this](int, int, int) {
        m_header->SetColDefsWidth();
        m_header->AdjustLastHeaderCol();
        fColumnsChanged = true;
    };
    buildColumnControls(tl);
    installTreeDelegate();
    buildNodeMenu(qobject_cast<QBoxLayout*>(part("treeBar")));
    tl->addWidget(TreeNt, 1);

    PageControl2 = new QTabWidget;
    PageControl2->setObjectName(QStringLiteral("Details"));
    PageControl2->setAccessibleName(PageControl2->objectName());
    auto* general = new QWidget;
    auto* gl = new QVBoxLayout(general);
    // Both tab widgets are registered before the general part is built, so that its descriptions
    // can refer to them by key.
    m_bau.Add(QStringLiteral("Details"), PageControl2);
    m_bau.Add(QStringLiteral("PageControl1"), PageControl1);
    buildParts(TProjektBereich::Allgemein, gl);
    PageControl2->addTab(general, QStringLiteral("Allgemein"));
    buildDetailPages();
    buildGrossSumRow(gl);
    buildRecordControls(gl);

    SplitterTree = new QSplitter(Qt::Horizontal);
    SplitterTree->setObjectName(QStringLiteral("SplitterTree"));
    SplitterTree->addWidget(treePanel);
    SplitterTree->addWidget(PageControl2);
    SplitterOben = new QSplitter(Qt::Vertical);
    SplitterOben->setObjectName(QStringLiteral("SplitterOben"));
    SplitterOben->addWidget(SplitterTree);
    // The base's grid area moves below the tree.
    auto* gridArea = new QWidget;
    auto* ga = new QVBoxLayout(gridArea);
    ga->setContentsMargins(0, 0, 0, 0);
    LabelUeberschrift = new QLabel;
    LabelUeberschrift->setObjectName(QStringLiteral("LabelUeberschrift"));
    QFont headingFont = LabelUeberschrift->font();
    headingFont.setBold(true);
    LabelUeberschrift->setFont(headingFont);
    ga->addWidget(LabelUeberschrift);
    while (layout->count() > 0) {
        QLayoutItem* item = layout->takeAt(0);
        if (item->widget())
            ga->addWidget(item->widget(), item->widget() == DBGrid1 || item->widget() == PageControl1 ? 1 : 0);
        else if (item->layout())
            ga->addLayout(item->layout());
        delete item;
    }
    SplitterOben->addWidget(gridArea);
    // The base layout has been emptied by now, so the splitter gets the whole client area.
    layout->addWidget(SplitterOben, 1);

    connect(EditSuchText, &QLineEdit::textChanged, this, [this] { guarded([this] { SearchTree(); }); });
    connect(CbSuchFeld, &QComboBox::currentIndexChanged, this, [this] {
        // Without a search text the field makes no difference. This also keeps FillSearchFields
        // quiet, which rebuilds the list after this connection exists.
        if (!EditSuchText->text().isEmpty())
            guarded([this] { SearchTree(); });
    });
    connect(CbAbgeschl, &QCheckBox::toggled, this, [this] { guarded([this] { ReloadTree(false); }); });
    connect(TreeNt->header(), &QHeaderView::sectionClicked, this, &TProjektFenster::headerClicked);
    // Needs the selection model that setModel created above. The handler runs inside guarded so
    // that an exception does not reach Qt's signal delivery.
    connect(TreeNt->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this] { guarded([this] { currentNodeChanged(); }); });
}

// Builds the controls of one area from their descriptions. It runs once for each area, so the
// steps after building have to cope with controls that do not exist yet.
void TProjektFenster::buildParts(TProjektBereich bereich, QBoxLayout* root,
                                 const std::function<QWidget*(const TControlDescription&, QWidget*)>& eigen)
{
    std::vector<TControlDescription> controls = ProjektControls(bereich);
    // Set before building, because the callback reads readOnly when it creates the radio buttons.
    for (TControlDescription& c : controls)
        c.readOnly = kern().Gesperrt(TProjektFeld(c.field));
    // The callback makes the two groups of special functions itself and leaves other controls to
    // eigen.
    m_bau.BuildNested(controls, root, [this, &eigen](const TControlDescription& c, QBoxLayout* box) -> QObject* {
        const auto befehl = TProjektBefehl(c.command);
        if (befehl != TProjektBefehl::Sonder && befehl != TProjektBefehl::SonderDatensatz)
            return eigen(c, box ? box->parentWidget() : nullptr);
        QButtonGroup* group = prjSonderGroup(this, box, !c.readOnly);
        group->setObjectName(c.objectName);
        // The captured local befehl hides the method of the same name, hence the call through
        // this.
        connect(group, &QButtonGroup::idClicked, this, [this, befehl](int value) { this->befehl(befehl, value); });
        return group;
    });
    // The value list also names controls of other areas. Those not built yet are passed over here
    // and get their values when their own area is built.
    QList<TControlValue> werte;
    for (const TControlValue& v : ProjektControlWerte())
        if (m_bau.Control(v.objectName))
            werte.append(v);
    m_bau.Apply(werte);
    // Pictures for buttons of areas not built yet are skipped in the same way.
    for (const auto& [key, bild] : ProjektBilder())
        if (auto* b = m_bau.Get<QToolButton>(key)) {
            b->setIcon(style()->standardIcon(bild));
            b->setToolButtonStyle(Qt::ToolButtonIconOnly);
        }
}

// Single entry point for the window's actions. An exception in one of them is handled by guarded,
// so the cleanup after it still runs.
void TProjektFenster::befehl(TProjektBefehl befehl, int wert)
{
    using B = TProjektBefehl;
    // Hands the parent to Append for this one call. It is cleared again at the end, otherwise the
    // next plain new project would become a sub-project too.
    if (befehl == B::NeuesUnterprojekt)
        NeuPrjVorg = AktProj;
    // Copied before SearchTree runs, because the search reads these members and not the check
    // marks of the actions.
    if (befehl == B::Suchart) {
        fSearchOnlyFromStart = m_actFromStart->isChecked();
        fAllwaysShowSubProj = m_actSubProj->isChecked();
    }
    guarded([&]() -> void {
        switch (befehl) {
        case B::NeuesProjekt: case B::NeuesUnterprojekt: return Append();
        case B::Loeschen: return ProjektLoeschen();
        case B::Aktualisieren: return ReloadTree(true);
        // The comma runs the calls in order, and an exception stops the rest. If the project
        // cannot be posted, its parameters are not posted either.
        case B::Speichern: return PostProjekt(), PostParameterIfChanged();
        case B::Abbrechen: return CancelProjekt();
        case B::Ordner: return ProjektordnerOeffnen();
        case B::Duplizieren: return ProjektDuplizieren();
        case B::EbeneHoeher: return EbeneHoeher();
        case B::EbeneTiefer: return EbeneTiefer();
        case B::Verschieben: return VerschiebenNach();
        case B::Ansicht: return SetAnsicht(wert);
        case B::Suchart: return SearchTree();
        case B::SucheBeenden: return EditSuchText->clear();
        case B::SpaltenBearbeiten: return SpaltenBearbeiten(true);
        case B::SpaltenZuruecksetzen: return SpaltenZuruecksetzen();
        case B::HinweisSchliessen: return closeColumnsHint();
        case B::Berechnen: return ComputeGrossOrderSum(), StoreGrossOrderSum(), PostParameterIfChanged();
        case B::Uebernehmen: return ParameterUebernehmen();
        // The cast drops the result of the message, so the statement fits a lambda that returns
        // nothing.
        case B::EigenesFenster: return void(SendShellMsg(ShellMsg::OpenWindowById, 32, 0));
        case B::Sonder: return sonderClicked(wert);
        case B::SonderDatensatz: return TProjektKern::SonderSetzen(MemTable(), wert);
        case B::ParamBearbeiten:
            // An answer other than yes ends the command here, with the window still open and
            // nothing sent.
            if (ShowMessageDlg(MasterdataText(1700, "Zum Bearbeiten der Parameter wird das Projektfenster geschlossen. Fortfahren?"),
                               mtConfirmation, mbYes | mbNo) != mrYes)
                return;
            close();
            SendShellMsg(ShellMsg::RunReport, 807, 0);
            return void(SendShellMsg(ShellMsg::RunReport, 408, 0));
        case B::Keiner: return;
        }
    });
    if (befehl == B::NeuesUnterprojekt)
        NeuPrjVorg.clear();
}

void TProjektFenster::FillSearchFields()
{
    const TProjektSuchfelder felder = TProjektKern::Suchfelder(ParamList);
    // Runs parallel to the entries of the combo box: treeFilter uses the box's index to pick the
    // field. Both must therefore be filled from the same result.
    m_searchFields = felder.Felder;
    CbSuchFeld->clear();
    CbSuchFeld->addItems(felder.Namen);
    CbSuchFeld->setCurrentIndex(felder.Start);
}

int TProjektFenster::GetFilterFieldsCount()
{
    return TProjektKern::FilterFelderAnzahl(ParamList);
}

TFilterField* TProjektFenster::GetFilterField(int nr)
{
    return TProjektKern::FilterFeld(ParamList, nr);
}

// While the base constructor runs, a virtual call cannot reach this override, so this class's
// constructor calls it once more. The caller takes ownership of the filter.
TCheckFilter* TProjektFenster::CreateCheckFilter()
{
    return new TProjCheckFilter(ParamList);
}

QString TProjektFenster::GetSortString(const QString& FieldName, bool Desc)
{
    return PrjSortString(SqlDialect::of(DatabaseConnection()), ParamList, FieldName, Desc);
}

void TProjektFenster::SetBaseSQL(QStringList& lines)
{
    lines = PrjSelectColumnsOnce(ProjekteQuerySQL(QString(), QString(), true, false));
}

// Rebuilds the grid's fixed condition from the view mode, a running search and the current
// project, then lets the base class read the records.
void TProjektFenster::SetSQL()
{
    // -1 stands for a view not determined yet; the saved one for this window name is used then.
    if (Ansichtsmodus == -1)
        Ansichtsmodus = TProjektKern::GespeicherteAnsicht(objectName());
    // No condition means that this view does not read the grid, so the earlier query stays
    // untouched.
    const std::optional<TPrjCondition> immer = TProjektAnsicht::GridBedingung(Ansichtsmodus, m_suchenLaeuft, AktProj);
    if (!immer)
        return;
    // Reset as a whole, so that nothing from the previous condition survives beside the new text
    // and its binds.
    ImmerFilter = {};
    ImmerFilter.Text = immer->Text;
    ImmerFilter.Binds = immer->Binds;
    TDatenFormular::SetSQL();
}

// Joins the search, the option for closed projects, the read right and the window filter into one
// condition. Each refill through fillTree thus applies them together, and a search cannot bypass
// the read filter.
TPrjTreeFilter TProjektFenster::treeFilter() const
{
    TPrjTreeFilterInput in;
    in.SearchField = TProjektAnsicht::Suchfeld(m_searchFields, CbSuchFeld->currentIndex());
    in.SearchText = EditSuchText->text();
    in.OnlyFromStart = fSearchOnlyFromStart;
    in.ShowClosed = CbAbgeschl->isChecked();
    in.ReadFilter = RechteFilterR;
    in.WindowFilter = FilterString;
    in.FilterActive = FilterActive;
    return BuildPrjTreeFilter(in, m_searchFields);
}

// Refilling can move the tree's current row. Callers therefore switch off FormVisible or
// m_doOnTreeChange first, and select a node themselves afterwards.
void TProjektFenster::fillTree()
{
    const TPrjTreeFilter f = treeFilter();
    FillPrjTreeByCondition(DatabaseConnection(), *GetPrjTree(), *m_model, f.Condition, CbAbgeschl->isChecked(),
                           fAllwaysShowSubProj);
    m_header->SetVstHeaderColumns();  // a refill resets the sections
}

void TProjektFenster::sortTree()
{
    TreeNt->header()->setSortIndicatorShown(true);
    // Direction 0 is ascending, other values are descending.
    const Qt::SortOrder order = PrjSortDirection == 0 ? Qt::AscendingOrder : Qt::DescendingOrder;
    // This only places the arrow in the header; the rows are ordered by the explicit sort call
    // after it.
    TreeNt->header()->setSortIndicator(SortColumn, order);
    TreeNt->model()->sort(SortColumn, order);
}

// A click flips the direction even when it goes to another column. From column 0 ascending, a
// click on column 2 sets direction 1 and sorts column 2 descending.
void TProjektFenster::headerClicked(int logical)
{
    SortColumn = logical;
    PrjSortDirection = PrjSortDirection == 0 ? 1 : 0;
    sortTree();
}

// Refills the tree for the current search text and shows the first hit at once. Other windows
// learn of it later, when the timer has run out.
void TProjektFenster::SearchTree()
{
    if (CbSuchFeld->currentIndex() < 0)
        return;
    BtnSucheBeenden->setVisible(!EditSuchText->text().isEmpty());
    {
        m_doOnTreeChange = false;
        // Switches the handler back on even if the query throws; otherwise later clicks in the
        // tree would have no effect.
        const auto back = qScopeGuard([this] { m_doOnTreeChange = true; });
        fillTree();
        sortTree();
        StartSearchTimer(1000);
        // Selected without an announcement, because SearchTimerFired makes up for it after 1000 ms
        // without further typing.
        selectFirst(false);
    }
    ShowRecordCounter();
}

// Announces the tree's first row as it stands when the wait is over. A search without hits leaves
// the tree empty and sends nothing.
void TProjektFenster::SearchTimerFired()
{
    m_searchTimer->stop();
    const QModelIndex first = TreeNt->model()->index(0, 0);
    if (!first.isValid())
        return;
    const TPrjTreeItem* pti = ptiAt(first);
    announce(pti);
}

// Takes an index of the view and maps it through the proxy, since m_model can resolve only its own
// indexes. The cast holds because buildControls gives the view a PrjSortProxy.
TPrjTreeItem* TProjektFenster::ptiAt(const QModelIndex& index) const
{
    return m_model->PtiFromIndex(static_cast<QSortFilterProxyModel*>(TreeNt->model())->mapToSource(index));
}

// Sends nothing for a missing item or while ProjectLinkActive is off, which is how a window
// following a link avoids sending it back. The window goes along as sender so that it can
// recognise its own message.
void TProjektFenster::announce(const TPrjTreeItem* pti)
{
    if (pti && GlobalVars().ProjectLinkActive)
        SendShellMsg(ShellMsg::ProjectLinkChanged, QStringList{pti->PrjNr(), pti->PrjBez()}, ObjectParam(this));
}

void TProjektFenster::ReloadTree(bool fromDb)
{
    // Before the first show there is nothing to refresh, since showEvent fills the tree itself.
    // The same test stops a nested call while a reload is running.
    if (!FormVisible)
        return;
    {
        // Silences currentNodeChanged during the refill; the guard restores the flag even if
        // loading fails with an exception.
        FormVisible = false;
        const auto back = qScopeGuard([this] { FormVisible = true; });
        if (fromDb)
            ShowActionFailure(GetPrjTree()->LoadFromDB(true));
        fillTree();
        sortTree();
    }
    ShowRecordCounter();
    // Placed after the block because SelectProject reads the grid only while FormVisible is true.
    selectFirst(true);
    if (Ansichtsmodus != 3 && GlobalVars().ProjectLinkActive)
        SendShellMsg(ShellMsg::ProjectTreeReloaded, 0, ObjectParam(this));
}

// In view mode 3 the filter belongs to the grid and goes to the base class; in the other modes the
// tree is filtered. DeleteFilter makes the same distinction, so both act on the same part.
void TProjektFenster::ApplyFilter()
{
    if (Ansichtsmodus == 3)
        TDatenFormular::ApplyFilter();
    else
        filterTree(true);
}

void TProjektFenster::DeleteFilter()
{
    if (Ansichtsmodus == 3)
        TDatenFormular::DeleteFilter();
    else
        filterTree(false);
}

void TProjektFenster::filterTree(bool active)
{
    // Set before the refill, because treeFilter passes it on together with the filter text.
    FilterActive = active;
    // The old value is kept rather than assuming true, since a filter can be applied before the
    // window was first shown.
    const bool visible = FormVisible;
    FormVisible = false;
    fillTree();
    FormVisible = visible;
    selectFirst(false);
}

// Makes the first row current and calls SelectProject directly, because the change handler would
// always announce. An empty tree leaves the current project unchanged.
void TProjektFenster::selectFirst(bool announce)
{
    const QModelIndex first = TreeNt->model()->index(0, 0);
    if (!first.isValid())
        return;
    // SearchTree calls this with the handler already off, so the former value has to come back and
    // not simply true.
    const bool was = m_doOnTreeChange;
    m_doOnTreeChange = false;
    TreeNt->expand(first);
    TreeNt->setCurrentIndex(first);
    m_doOnTreeChange = was;
    SelectProject(ptiAt(first), announce);
}

void TProjektFenster::currentNodeChanged()
{
    if (!FormVisible || !m_doOnTreeChange)
        return;
    const QModelIndex cur = TreeNt->currentIndex();
    TPrjTreeItem* pti = ptiAt(cur);
    // In this mode the grid does not depend on a node, so a click clears AktProj and shows the
    // heading without a project.
    if (Ansichtsmodus == 3) {
        AktProj.clear();
        SetSQL();
        LabelUeberschrift->setText(TProjektKern::Kopf(nullptr).Ueberschrift);
        return;
    }
    SelectProject(pti, true);
}

// Makes a project current. Selecting the same one again ends at the first test, which saves a
// repeated read of details and grid and sends no second message.
void TProjektFenster::SelectProject(TPrjTreeItem* pti, bool announce)
{
    if (!pti || pti->PrjNr() == AktProj)
        return;
    // Set before SetSQL runs further down, as the grid's condition is built from it.
    AktProj = pti->PrjNr();
    const TProjektKopf kopf = TProjektKern::Kopf(pti);
    for (const auto& [feld, text] : kopf.Beschriftungen())
        m_bau.Get<QLabel>(ProjektFeldKey(feld))->setText(text);
    showDetails(pti);
    // Mode 1 is the view whose grid follows the selected project; the others need no new read
    // here.
    if (Ansichtsmodus == 1 && FormVisible) {
        SetSQL();
        LabelUeberschrift->setText(kopf.Ueberschrift);
    }
    ShowRecordCounter();
    // The parameter hides the method of the same name, so the method is called through this.
    if (announce)
        this->announce(pti);
}

// Selects a project by number. One that the search or a filter keeps out of the tree is not found;
// the result is then false and the selection stays.
bool TProjektFenster::selectPrjNr(const QString& prjNr)
{
    const QModelIndex src = m_model->FindTreeNtItem(prjNr, true);
    if (!src.isValid())
        return false;
    // The search ran in the source model, while the view accepts indexes of the proxy only.
    const QModelIndex idx = static_cast<QSortFilterProxyModel*>(TreeNt->model())->mapFromSource(src);
    TreeNt->scrollTo(idx);
    TreeNt->setCurrentIndex(idx);  // the tree's change handler makes it current
    TreeNt->setFocus();
    return true;
}

void TProjektFenster::ProjectLinkChanged(QObject* sender, const QString& prjNr)
{
    // The window's own message comes back to it as well and must not select anything again.
    if (prjNr.isEmpty() || sender == this)
        return;
    GlobalVars().ProjectLinkActive = false;  // not announced back
    const auto back = qScopeGuard([] { GlobalVars().ProjectLinkActive = true; });
    selectPrjNr(prjNr);
}

void TProjektFenster::SetFocusRecordField(qint64 ID, const QString& FieldName)
{
    if (Ansichtsmodus == 3) {
        TDatenFormular::SetFocusRecordField(ID, FieldName);
        return;
    }
    // The tree is searched by project number, so the record's ID is translated first.
    if (const QString prjNr = TProjektKern::PrjNrOfId(ID); !prjNr.isEmpty())
        selectPrjNr(prjNr);
    // the search goes on after the hit
    if (const int row = MemTable().LocateValue(MemTable().FieldIndex(QStringLiteral("ID")), ID); m_suchenLaeuft && row >= 0)
        MemTable().SetRecNo(row);
}

void TProjektFenster::AbgeschlProjChanged(QObject* sender)
{
    if (sender == this)
        return;
    GlobalVars().ProjectLinkActive = false;
    guarded([this] {
        CbAbgeschl->setChecked(Global() ? Global()->AbgeschlProjZeigen : true);  // re-reads the tree
        // setChecked sends no signal if the state stays the same, so the first node is selected
        // here in either case.
        if (FormVisible) {
            selectFirst(false);
            TreeNt->setFocus();
        }
    });
    GlobalVars().ProjectLinkActive = true;
}

void TProjektFenster::Reload(const QString& PrjNr)
{
    Q_UNUSED(PrjNr);
    // Refills the view from the shared tree without loading that tree from the database again.
    ReloadTree(false);
    SetSQL();
}

void TProjektFenster::ReloadDetails(const QString& prjNr)
{
    if (prjNr.isEmpty() || prjNr != AktProj)
        return;
    m_paramPrj.clear();  // shown again as stored, not written
    showDetails(GetPrjTree()->FindPrjByNr(prjNr));
}

void TProjektFenster::ReloadSollStd(const QString& prjNr)
{
    if (!prjNr.isEmpty() && prjNr == AktProj)
        FrameSollStd->Init(prjNr);
}

// The tab is found through the page that holds the frame, so its position may change. Hiding it
// leads back to the first page.
void TProjektFenster::ShowTeillstTab(bool show)
{
    const int tab = PageControl2->indexOf(FrameTeillst->parentWidget());
    PageControl2->setTabVisible(tab, show);
    PageControl2->setCurrentIndex(show ? tab : 0);
}

void TProjektFenster::GetAktProjekt(QString& prjNr, QString& prjBez) const
{
    std::tie(prjNr, prjBez) = ProjektNrBez(*GetPrjTree(), AktProj);
}

void TProjektFenster::AdjustHeight(int height)
{
    SetAnsicht(2);
    // 450 applies to 96 dpi and is scaled from there: at 144 dpi the width becomes 675.
    const int w = qRound(450.0 * logicalDpiX() / 96.0);
    SetBoundsRelToParent(0, 0, w, height);
    // Leaves 17 pixels for the right part, so a width of 675 gives 658 and 17. The lower limit
    // prevents a negative size for a very narrow window.
    SplitterTree->setSizes({std::max(0, w - 17), 17});
}

QString TProjektFenster::GetBenachrichtigungCaption()
{
    return PrjBenachrichtigungCaption(TDatenFormular::GetBenachrichtigungCaption(), AktProj,
                                      ProjektBezeichnung(*GetPrjTree(), AktProj), true);
}

void TProjektFenster::ShowRecordCounter()
{
    LbTreeRecNr->setText(TProjektAnsicht::Zaehler(*TreeNt->model(), TreeNt->currentIndex(), VonStr, *m_model));
}

void TProjektFenster::ShowTree(bool show)
{
    QList<bool> shown;
    // isHidden is asked because the parts of a window not shown yet are not visible either,
    // although none of them was hidden.
    for (int i = 0; i < SplitterOben->count(); ++i)
        shown << !SplitterOben->widget(i)->isHidden();
    if (const auto sizes = TProjektKern::TeilungBaum(SplitterOben->sizes(), shown, show))
        SplitterOben->setSizes(*sizes);
    // Handle 1 lies between the tree and the part below it. With the tree closed it is locked, so
    // it cannot be dragged open in this view.
    SplitterOben->handle(1)->setEnabled(show);
}

// Moves the detail pages between two splitters, to the right of the tree or below it. Calling it
// for the place they already have changes nothing.
void TProjektFenster::placeDetails(bool belowTree)
{
    QSplitter* target = belowTree ? SplitterOben : SplitterTree;
    if (PageControl2->parentWidget() == target)
        return;
    // Read before the move, because adding or removing a part redistributes the sizes.
    const QList<int> before = SplitterOben->sizes();
    // The division between tree and details is lost when the details leave, so it is kept for
    // their return.
    if (belowTree)
        m_splitTreeSizes = SplitterTree->sizes();
    // Adding the widget to the new splitter gives it a new parent and thereby takes it out of the
    // old one.
    target->addWidget(PageControl2);  // below: after the (hidden) grid
    SplitterOben->setSizes(TProjektKern::TeilungDetails(before, belowTree));
    if (!belowTree && !m_splitTreeSizes.isEmpty())
        SplitterTree->setSizes(m_splitTreeSizes);
}

// Applies the plan for a view. The details are placed first, because that changes the number of
// parts in SplitterOben on which the later sizes depend.
void TProjektFenster::SetAnsicht(int mode)
{
    const TProjektAnsichtOutcome plan = TProjektAnsicht::Plan(mode);
    Ansichtsmodus = plan.Modus;
    placeDetails(plan.DetailsUnten);
    if (plan.ObenZeigen) {
        SplitterOben->widget(0)->show();
        PageControl2->show();
    }
    SplitterOben->widget(1)->setVisible(plan.GridZeigen);  // the grid's area
    ShowTree(plan.BaumOffen);
    // Runs after the grid was shown or hidden, since the division starts from the sizes that
    // result from it.
    if (const auto sizes = plan.GridTeilen ? TProjektKern::TeilungGrid(SplitterOben->sizes()) : std::nullopt)
        SplitterOben->setSizes(*sizes);
    if (plan.Ueberschrift)
        LabelUeberschrift->setText(TProjektKern::Kopf(nullptr).Ueberschrift);
    if (Formvisible && plan.GridLesen)
        SetSQL();
}

// Restores the saved layout. Parts that the result does not contain leave the control as it was
// built.
void TProjektFenster::GroesseLesen2(TExtIniFile& RegIniFile)
{
    TDatenFormular::GroesseLesen2(RegIniFile);
    const TProjektLayout l = TProjektAnsicht::LayoutLesen(RegIniFile, objectName(), PageControl2->count(),
                                                          CbSuchFeld->count(), ProgramVariantFlags());
    const TPrjWindowSettings& s = l.Gelesen;
    if (l.Seite)
        PageControl2->setCurrentIndex(*l.Seite);
    if (l.Oben)
        SplitterOben->setSizes(TProjektKern::TeilungAb(SplitterOben->sizes(), *l.Oben));
    if (l.Baum)
        SplitterTree->setSizes(TProjektKern::TeilungAb(SplitterTree->sizes(), *l.Baum));
    if (l.Kompakt)
        SetBoundsRelToParent(1, 1, 450, height());
    // The window must have its size before the view divides it. The compact division comes after
    // that, as SetAnsicht would otherwise overwrite it.
    SetAnsicht(l.Modus);
    if (l.Kompakt)
        SplitterOben->setSizes(TProjektAnsicht::TeilungKompakt(height(), 300));
    if (l.SuchFeld)
        CbSuchFeld->setCurrentIndex(*l.SuchFeld);
    // The members are set along with the check marks of the actions, because the search reads the
    // members.
    fSearchOnlyFromStart = s.SearchOnlyFromStart;
    fAllwaysShowSubProj = s.AllwaysShowSubProj;
    for (const auto& [feld, an] : l.Suchoptionen)
        m_bau.Get<QAction>(ProjektFeldKey(feld))->setChecked(an);
    // Only noted here; the order takes effect at the next sortTree, for example on the first show.
    PrjSortDirection = s.PrjSortDirection;
    SortColumn = s.SortColumn;
    // Widths go into the column definitions, which every refill of the tree applies.
    if (TProjektAnsicht::Spaltenbreiten(GetPrjTree()->ColumnDefs(), *m_model, s))
        m_header->SetVstHeaderColumns();
    RollOutParamOpt->setChecked(!s.RollOutParamCollapsed);
    ShowColumnsHint = s.PanelColumnsVisible;
    PageControl2->setTabVisible(PageControl2->indexOf(FrameTeillst->parentWidget()), s.TabTeillstVisible);
    FrameTeillst->GroesseLesen2(objectName(), RegIniFile);
    FrameParameter->GroesseLesen2(objectName(), RegIniFile);
}

// Counterpart of GroesseLesen2; a setting added in one has to be added in the other.
void TProjektFenster::GroesseSpeichern2(TExtIniFile& RegIniFile)
{
    TDatenFormular::GroesseSpeichern2(RegIniFile);
    TProjektLayoutStand stand;
    stand.Seite = PageControl2->currentIndex();
    // The size of the first part is enough, because reading derives the complete division from it
    // with TeilungAb.
    stand.Oben = SplitterOben->sizes().value(0);
    stand.Modus = Ansichtsmodus;
    stand.Baum = SplitterTree->sizes().value(0);
    stand.SuchFeld = CbSuchFeld->currentIndex();
    stand.NurAmAnfang = fSearchOnlyFromStart;
    stand.Unterprojekte = fAllwaysShowSubProj;
    stand.SortRichtung = PrjSortDirection;
    stand.SortSpalte = SortColumn;
    // sectionSize counts logical columns, so columns the user has moved keep their own widths.
    for (int i = 0; i < TreeNt->header()->count(); ++i)
        stand.Breiten.append(TreeNt->header()->sectionSize(i));
    stand.ParamOffen = RollOutParamOpt->isChecked();
    stand.Hinweis = ShowColumnsHint;
    stand.Teillst = PageControl2->isTabVisible(PageControl2->indexOf(FrameTeillst->parentWidget()));
    TProjektAnsicht::LayoutSchreiben(RegIniFile, objectName(), stand, *TreeNt->model());
    FrameTeillst->GroesseSpeichern2(objectName(), RegIniFile);
    FrameParameter->GroesseSpeichern2(objectName(), RegIniFile);
}

// The expensive preparation waits for the first show and happens once. The order inside matters:
// tree data, model, FormVisible, sorting, then the selection.
void TProjektFenster::showEvent(QShowEvent* event)
{
    TDatenFormular::showEvent(event);
    if (m_shownOnce)
        return;
    m_shownOnce = true;
    guarded([this] {
        // Without a file name and a saved layout there is nothing to restore, so the window starts
        // as a narrow tree as high as its parent panel.
        if (fIniFileName.isEmpty() && !TProjektKern::LayoutGespeichert(objectName())) {
            // First opening: the narrow tree layout.
            const int h = ParentPanel() ? ParentPanel()->height() : height();
            SetBoundsRelToParent(0, 0, 450, h);
            SetAnsicht(2);
            SplitterOben->setSizes(TProjektAnsicht::TeilungKompakt(h, 400));
        }
        SendShellMsg(ShellMsg::ProjectWindowOpened, 0, 0);
        // Signals are blocked so that setting the box does not count as a change by the user; the
        // tree is filled a few lines below anyway.
        CbAbgeschl->blockSignals(true);
        CbAbgeschl->setChecked(Global() ? Global()->AbgeschlProjZeigen : true);
        CbAbgeschl->blockSignals(false);
        FrameTeillst->Init();
        FrameTeillstRecord->Init();
        ShowActionFailure(GetPrjTree()->EnsureLoaded());
        fillTree();
        // Switched on after the fill, which must not select anything, and before the selection,
        // which has to read details and grid.
        FormVisible = true;
        PanelColumnsHint->setVisible(ShowColumnsHint && GetPrjTree()->ShowColumnsHint);
        sortTree();
        selectLinkedOrFirst();
        ShowRecordCounter();
        for (const TProjektFeld feld : TProjektAnsicht::VerborgenBeiRecht(Recht))
            m_bau.Get<QWidget>(ProjektFeldKey(feld))->hide();
        const QList<TProjektBefehl> befehle = TProjektAnsicht::BefehleVerborgenBeiRecht(Recht);
        // Buttons are matched by their command, so each tool button in the tree area with a barred
        // command disappears.
        for (const TControlDescription& c : ProjektControls(TProjektBereich::Baum))
            if (c.kind == TControlDescription::Kind::ToolButton && befehle.contains(TProjektBefehl(c.command)))
                m_bau.Get<QWidget>(c.Ref())->hide();
    });
}

void TProjektFenster::closeEvent(QCloseEvent* event)
{
    // Pending input is posted before anything else is given up; if that fails, the window stays
    // open.
    if (!guarded([this] {
            leavePrjRecord();
            PostParameterIfChanged();
        })) {
        event->ignore();  // the values stay on the page for the user to mend
        return;
    }
    // A failed save of the columns does not prevent closing. The flag then stays set for the
    // destructor.
    if (fColumnsChanged && guarded([] { GetPrjTree()->ColumnDefs().SaveToFile(); }))
        fColumnsChanged = false;
    // Comes after the posting, so a close refused above is not reported to others.
    SendShellMsg(ShellMsg::ProjectWindowClosed, 0, 0);
    TDatenFormular::closeEvent(event);
}

bool TProjektFenster::eventFilter(QObject* watched, QEvent* event)
{
    // The null checks cover events that arrive before buildControls has created the tree.
    if (TreeNt && watched == TreeNt->header()->viewport())
        return headerEvent(event) || TDatenFormular::eventFilter(watched, event);
    if (TreeNt && watched == TreeNt->viewport() && treeViewportEvent(event))
        return true;
    if (watched == EditSuchText && event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Down) {
        // Down leaves the search for the tree, on the node after the first hit.
        TreeNt->setFocus();
        const QModelIndex first = TreeNt->model()->index(0, 0);
        // With a single hit there is no row below, and the current row stays.
        const QModelIndex second = TreeNt->indexBelow(first);
        if (second.isValid())
            TreeNt->setCurrentIndex(second);
        // Reports the key as handled, so the line edit does not get it as well.
        return true;
    }
    return TDatenFormular::eventFilter(watched, event);
}

// Both names create the same window class, and the request carries the name to use. One without a
// name becomes "FrmProj" in the constructor.
void RegisterMasterdataProjects()
{
    for (const QString& name : {QStringLiteral("FrmProj"), QStringLiteral("FrmPrj1")})
        RegisterFilterFieldSource(name, [](const TWindowRequest& request) -> TvroChildForm* {
            return new TProjektFenster(request);
        });
}

// The tree button and the project menu run the wizard; a new grid row ("Einfügen") stays the
// grid's own insert with its number proposal.
void TProjektFenster::Append()
{
    // With NeuPrjVorg set, the wizard gets a fixed parent. Otherwise it gets the current project,
    // which it merely preselects while the top level stays chosen.
    const TNeuPrjAufruf aufruf = NeuPrjVorg.isEmpty()
                                     ? TNeuPrjAufruf{QString(), AktProj, RechteFilterR, RechteFilterW, Recht}
                                     : TNeuPrjAufruf{NeuPrjVorg, QString(), RechteFilterR, RechteFilterW, Recht};
    // Returns only after the wizard and its follow-up steps are done. An empty number means that
    // nothing was created, so the tree stays as it is.
    const QString nr = NeuesProjektAnlegen(this, aufruf, Mobil);
    if (nr.isEmpty())
        return;
    // No read from the database is needed, because the wizard's follow-up steps maintain the
    // shared tree. The refill has to come first, or the new number would not be found for the
    // selection.
    ReloadTree(false);
    selectPrjNr(nr);  // announced like a click
}
