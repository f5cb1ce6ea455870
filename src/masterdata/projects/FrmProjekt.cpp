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
#include "PrjMobilWork.h"
#include "PrjTree.h"
#include "PrjTreeHeader.h"
#include "PrjTreeItem.h"
#include "PrjTreeModel.h"
#include "ProgramInfo.h"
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
#include <QComboBox>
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

namespace {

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
        setDynamicSortFilter(false);
    }

protected:
    bool lessThan(const QModelIndex& l, const QModelIndex& r) const override
    {
        const TPrjTreeItem* a = m_model.PtiFromIndex(l);
        const TPrjTreeItem* b = m_model.PtiFromIndex(r);
        if (!a || !b)
            return false;
        return ComparePrjTreeNodes(a, b, fieldOf(l.column())) < 0;
    }

private:
    QString fieldOf(int column) const
    {
        const auto& cols = m_model.ModelColumns();
        if (column < 0 || column >= cols.size() || cols[column].Id <= 0)
            return QStringLiteral("PROJ_NR");
        return cols[column].Id == 1 ? QStringLiteral("PROJ_BESCH") : cols[column].FieldName;
    }
    TPrjTreeModel& m_model;
};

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
    buildControls();
    installPostHooks();
    FillSearchFields();
    m_searchTimer = new QTimer(this);
    m_searchTimer->setSingleShot(true);
    connect(m_searchTimer, &QTimer::timeout, this, &TProjektFenster::SearchTimerFired);
    StartSearchTimer = [this](int ms) { m_searchTimer->start(ms); };
    m_treeReloadListener = GetPrjTree()->AddReloadListener([this](bool before) {
        if (before)
            m_model->Clear();
    });
}

TProjektFenster::~TProjektFenster()
{
    releasePostHooks();
    GetPrjTree()->RemoveReloadListener(m_treeReloadListener);
    // The children go after this object: nothing may reach the tree through a filter then.
    TreeNt->viewport()->removeEventFilter(TreeNt->itemDelegate());
    TreeNt->viewport()->removeEventFilter(this);
    TreeNt->header()->viewport()->removeEventFilter(this);
    EditSuchText->removeEventFilter(this);
    if (fColumnsChanged) {
        try {
            GetPrjTree()->ColumnDefs().SaveToFile();
        } catch (const std::exception&) {
            // closing already reported it; a destructor cannot ask again
        }
    }
}

void TProjektFenster::buildControls()
{
    auto* layout = qobject_cast<QVBoxLayout*>(ClientWidget()->layout());
    auto named = [](QWidget* w, const QString& name) {
        w->setObjectName(name);
        w->setAccessibleName(name);
    };

    auto* treePanel = new QWidget;
    auto* tl = new QVBoxLayout(treePanel);
    tl->setContentsMargins(2, 2, 2, 2);
    auto* searchRow = new QHBoxLayout;
    searchRow->addWidget(new QLabel(QStringLiteral("Suchen in:")));
    CbSuchFeld = new QComboBox;
    named(CbSuchFeld, QStringLiteral("Suchen in:"));
    searchRow->addWidget(CbSuchFeld, 1);
    EditSuchText = new QLineEdit;
    named(EditSuchText, QStringLiteral("nach"));
    EditSuchText->installEventFilter(this);
    BtnSucheBeenden = new QToolButton;
    BtnSucheBeenden->setText(QStringLiteral("x"));
    named(BtnSucheBeenden, QStringLiteral("Suche beenden"));
    BtnSucheBeenden->setToolTip(QStringLiteral("Suche beenden"));
    BtnSucheBeenden->hide();
    BtnSuchOptionen = new QToolButton;
    BtnSuchOptionen->setText(QStringLiteral("Suchoptionen"));
    named(BtnSuchOptionen, QStringLiteral("Suchoptionen"));
    BtnSuchOptionen->setPopupMode(QToolButton::InstantPopup);
    auto* optMenu = new QMenu(BtnSuchOptionen);
    m_searchKind = new QActionGroup(optMenu);
    m_actAnywhere = optMenu->addAction(QStringLiteral("Suchen im gesamten Text"));
    m_actFromStart = optMenu->addAction(QStringLiteral("Suchen am Textanfang"));
    for (QAction* a : {m_actAnywhere, m_actFromStart}) {
        a->setCheckable(true);
        m_searchKind->addAction(a);
    }
    m_actAnywhere->setChecked(true);
    optMenu->addSeparator();
    m_actSubProj = optMenu->addAction(QStringLiteral("Unterprojekte immer anzeigen"));
    m_actSubProj->setCheckable(true);
    BtnSuchOptionen->setMenu(optMenu);
    tl->addLayout(searchRow);
    auto* searchRow2 = new QHBoxLayout;
    searchRow2->addWidget(new QLabel(QStringLiteral("nach")));
    searchRow2->addWidget(EditSuchText, 1);
    searchRow2->addWidget(BtnSucheBeenden);
    searchRow2->addWidget(BtnSuchOptionen);
    tl->addLayout(searchRow2);

    auto* treeBar = new QHBoxLayout;
    BtnNeuesProjekt = new QToolButton;
    BtnNeuesProjekt->setText(QStringLiteral("neues Projekt"));
    named(BtnNeuesProjekt, QStringLiteral("neues Projekt"));
    BtnProjektLoeschen = new QToolButton;
    BtnProjektLoeschen->setText(QStringLiteral("Projekt löschen"));
    named(BtnProjektLoeschen, QStringLiteral("Projekt löschen"));
    auto* btnReload = new QToolButton;
    btnReload->setText(QStringLiteral("Projektliste aktualisieren"));
    named(btnReload, QStringLiteral("Projektliste aktualisieren"));
    connect(btnReload, &QToolButton::clicked, this, [this] { guarded([this] { ReloadTree(true); }); });
    BtnProjektSpeichern = new QToolButton;
    BtnProjektSpeichern->setText(QStringLiteral("Projekt speichern"));
    named(BtnProjektSpeichern, QStringLiteral("Projekt speichern"));
    connect(BtnProjektSpeichern, &QToolButton::clicked, this, [this] {
        guarded([this] {
            PostProjekt();
            PostParameterIfChanged();
        });
    });
    connect(BtnProjektLoeschen, &QToolButton::clicked, this, [this] { guarded([this] { ProjektLoeschen(); }); });
    connect(BtnNeuesProjekt, &QToolButton::clicked, this, [this] { guarded([this] { Append(); }); });
    CbAbgeschl = new QCheckBox(QStringLiteral("abgeschl. Projekte zeigen"));
    named(CbAbgeschl, QStringLiteral("abgeschl. Projekte zeigen"));
    LbTreeRecNr = new QLabel;
    LbTreeRecNr->setObjectName(QStringLiteral("LbTreeRecNr"));
    BtnAnsicht = new QToolButton;
    BtnAnsicht->setText(QStringLiteral("Ansicht umschalten"));
    named(BtnAnsicht, QStringLiteral("Ansicht umschalten"));
    BtnAnsicht->setPopupMode(QToolButton::InstantPopup);
    auto* viewMenu = new QMenu(BtnAnsicht);
    const QString views[] = {QStringLiteral("Projektstruktur mit Details und Unterprojekten"),
                             QStringLiteral("Projektstruktur mit Details"), QStringLiteral("alle Projekte in Tabelle")};
    for (int mode = 1; mode <= 3; ++mode)
        connect(viewMenu->addAction(views[mode - 1]), &QAction::triggered, this,
                [this, mode] { guarded([this, mode] { SetAnsicht(mode); }); });
    BtnAnsicht->setMenu(viewMenu);
    for (QWidget* w : std::initializer_list<QWidget*>{BtnNeuesProjekt, BtnProjektLoeschen, btnReload, BtnProjektSpeichern})
        treeBar->addWidget(w);
    treeBar->addStretch(1);
    tl->addLayout(treeBar);
    auto* stateBar = new QHBoxLayout;
    stateBar->addWidget(CbAbgeschl);
    stateBar->addWidget(LbTreeRecNr, 1);
    stateBar->addWidget(BtnAnsicht);
    tl->addLayout(stateBar);

    m_model = new TPrjTreeModel(this);
    TreeNt = new QTreeView;
    named(TreeNt, QStringLiteral("Projektstruktur"));
    TreeNt->setModel(new PrjSortProxy(*m_model, this));
    TreeNt->setSelectionMode(QAbstractItemView::SingleSelection);
    TreeNt->header()->setSectionsClickable(true);
    TreeNt->header()->setSectionsMovable(true);
    m_header = new TPrjTreeHeader(*GetPrjTree(), *m_model, *TreeNt, this);
    m_header->SetVstHeaderColumns();
    m_header->OnColumnResize = [this](int, int, int) {
        m_header->SetColDefsWidth();
        m_header->AdjustLastHeaderCol();
        fColumnsChanged = true;
    };
    buildColumnControls(tl);
    installTreeDelegate();
    buildNodeMenu(treeBar);
    tl->addWidget(TreeNt, 1);

    PageControl2 = new QTabWidget;
    named(PageControl2, QStringLiteral("Details"));
    auto* general = new QWidget;
    auto* gl = new QVBoxLayout(general);
    LabelProjNr = new QLabel;
    LabelProjNr->setObjectName(QStringLiteral("LabelProjNr"));
    LabelBesch = new QLabel;
    LabelBesch->setObjectName(QStringLiteral("LabelBesch"));
    LabelBesch->setWordWrap(true);
    LabelAuftrSum = new QLabel;
    LabelAuftrSum->setObjectName(QStringLiteral("LabelAuftrSum"));
    for (QLabel* l : {LabelProjNr, LabelBesch, LabelAuftrSum})
        gl->addWidget(l);
    gl->addStretch(1);
    PageControl2->addTab(general, QStringLiteral("Allgemein"));
    buildDetailPages();
    buildGrossSumRow(gl);
    buildRecordControls(gl, treeBar);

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
    layout->addWidget(SplitterOben, 1);

    connect(EditSuchText, &QLineEdit::textChanged, this, [this] { guarded([this] { SearchTree(); }); });
    connect(CbSuchFeld, &QComboBox::currentIndexChanged, this, [this] {
        if (!EditSuchText->text().isEmpty())
            guarded([this] { SearchTree(); });
    });
    connect(BtnSucheBeenden, &QToolButton::clicked, EditSuchText, &QLineEdit::clear);
    for (QAction* a : {m_actAnywhere, m_actFromStart, m_actSubProj})
        connect(a, &QAction::triggered, this, [this] {
            fSearchOnlyFromStart = m_actFromStart->isChecked();
            fAllwaysShowSubProj = m_actSubProj->isChecked();
            guarded([this] { SearchTree(); });
        });
    connect(CbAbgeschl, &QCheckBox::toggled, this, [this] { guarded([this] { ReloadTree(false); }); });
    connect(TreeNt->header(), &QHeaderView::sectionClicked, this, &TProjektFenster::headerClicked);
    connect(TreeNt->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this] { guarded([this] { currentNodeChanged(); }); });
}

void TProjektFenster::FillSearchFields()
{
    const TProjektSuchfelder felder = TProjektKern::Suchfelder(ParamList);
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

void TProjektFenster::SetSQL()
{
    if (Ansichtsmodus == -1)
        Ansichtsmodus = TProjektKern::GespeicherteAnsicht(objectName());
    if (Ansichtsmodus == 2 || m_suchenLaeuft)  // the search dialog holds the grid's table
        return;
    ImmerFilter = {};
    if (Ansichtsmodus == 1) {
        ImmerFilter.Text = QStringLiteral("Projekte.VORG = :prjvorg");
        ImmerFilter.Binds = {{QStringLiteral(":prjvorg"), AktProj}};
    }
    TDatenFormular::SetSQL();
}

QString TProjektFenster::treeSearchField() const
{
    const int i = CbSuchFeld->currentIndex();
    return i >= 0 && i < m_searchFields.size() ? m_searchFields.at(i) : QString();
}

TPrjTreeFilter TProjektFenster::treeFilter() const
{
    TPrjTreeFilterInput in;
    in.SearchField = treeSearchField();
    in.SearchText = EditSuchText->text();
    in.OnlyFromStart = fSearchOnlyFromStart;
    in.ShowClosed = CbAbgeschl->isChecked();
    in.ReadFilter = RechteFilterR;
    in.WindowFilter = FilterString;
    in.FilterActive = FilterActive;
    return BuildPrjTreeFilter(in, m_searchFields);
}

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
    const Qt::SortOrder order = PrjSortDirection == 0 ? Qt::AscendingOrder : Qt::DescendingOrder;
    TreeNt->header()->setSortIndicator(SortColumn, order);
    TreeNt->model()->sort(SortColumn, order);
}

void TProjektFenster::headerClicked(int logical)
{
    SortColumn = logical;
    PrjSortDirection = PrjSortDirection == 0 ? 1 : 0;
    sortTree();
}

void TProjektFenster::SearchTree()
{
    if (CbSuchFeld->currentIndex() < 0)
        return;
    BtnSucheBeenden->setVisible(!EditSuchText->text().isEmpty());
    {
        m_doOnTreeChange = false;
        const auto back = qScopeGuard([this] { m_doOnTreeChange = true; });
        fillTree();
        sortTree();
        StartSearchTimer(1000);
        selectFirst(false);
    }
    ShowRecordCounter();
}

void TProjektFenster::SearchTimerFired()
{
    m_searchTimer->stop();
    const QModelIndex first = TreeNt->model()->index(0, 0);
    if (!first.isValid())
        return;
    const TPrjTreeItem* pti = ptiAt(first);
    announce(pti);
}

TPrjTreeItem* TProjektFenster::ptiAt(const QModelIndex& index) const
{
    return m_model->PtiFromIndex(static_cast<QSortFilterProxyModel*>(TreeNt->model())->mapToSource(index));
}

void TProjektFenster::announce(const TPrjTreeItem* pti)
{
    if (pti && GlobalVars().ProjectLinkActive)
        SendShellMsg(ShellMsg::ProjectLinkChanged, QStringList{pti->PrjNr(), pti->PrjBez()}, ObjectParam(this));
}

void TProjektFenster::ReloadTree(bool fromDb)
{
    if (!FormVisible)
        return;
    {
        FormVisible = false;
        const auto back = qScopeGuard([this] { FormVisible = true; });
        if (fromDb)
            ShowActionFailure(GetPrjTree()->LoadFromDB(true));
        fillTree();
        sortTree();
    }
    ShowRecordCounter();
    selectFirst(true);
    if (Ansichtsmodus != 3 && GlobalVars().ProjectLinkActive)
        SendShellMsg(ShellMsg::ProjectTreeReloaded, 0, ObjectParam(this));
}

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
    FilterActive = active;
    const bool visible = FormVisible;
    FormVisible = false;
    fillTree();
    FormVisible = visible;
    selectFirst(false);
}

void TProjektFenster::selectFirst(bool announce)
{
    const QModelIndex first = TreeNt->model()->index(0, 0);
    if (!first.isValid())
        return;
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
    if (Ansichtsmodus == 3) {
        AktProj.clear();
        SetSQL();
        LabelUeberschrift->setText(TProjektKern::Kopf(nullptr).Ueberschrift);
        return;
    }
    SelectProject(pti, true);
}

void TProjektFenster::SelectProject(TPrjTreeItem* pti, bool announce)
{
    if (!pti || pti->PrjNr() == AktProj)
        return;
    AktProj = pti->PrjNr();
    const TProjektKopf kopf = TProjektKern::Kopf(pti);
    LabelProjNr->setText(kopf.Nr);
    LabelBesch->setText(kopf.Bez);
    LabelAuftrSum->setText(kopf.Summe);
    showDetails(pti);
    if (Ansichtsmodus == 1 && FormVisible) {
        SetSQL();
        LabelUeberschrift->setText(kopf.Ueberschrift);
    }
    ShowRecordCounter();
    if (announce)
        this->announce(pti);
}

bool TProjektFenster::selectPrjNr(const QString& prjNr)
{
    const QModelIndex src = m_model->FindTreeNtItem(prjNr, true);
    if (!src.isValid())
        return false;
    const QModelIndex idx = static_cast<QSortFilterProxyModel*>(TreeNt->model())->mapFromSource(src);
    TreeNt->scrollTo(idx);
    TreeNt->setCurrentIndex(idx);  // the tree's change handler makes it current
    TreeNt->setFocus();
    return true;
}

void TProjektFenster::ProjectLinkChanged(QObject* sender, const QString& prjNr)
{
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

void TProjektFenster::ShowTeillstTab(bool show)
{
    const int tab = PageControl2->indexOf(FrameTeillst->parentWidget());
    PageControl2->setTabVisible(tab, show);
    PageControl2->setCurrentIndex(show ? tab : 0);
}

void TProjektFenster::GetAktProjekt(QString& prjNr, QString& prjBez) const
{
    const TPrjTreeItem* pti = AktProj.isEmpty() ? nullptr : GetPrjTree()->FindPrjByNr(AktProj);
    prjNr = pti ? pti->PrjNr() : QString();
    prjBez = pti ? pti->PrjBez() : QString();
}

void TProjektFenster::AdjustHeight(int height)
{
    SetAnsicht(2);
    const int w = qRound(450.0 * logicalDpiX() / 96.0);
    SetBoundsRelToParent(0, 0, w, height);
    SplitterTree->setSizes({std::max(0, w - 17), 17});
}

QString TProjektFenster::GetBenachrichtigungCaption()
{
    const TPrjTreeItem* pti = AktProj.isEmpty() ? nullptr : GetPrjTree()->FindPrjByNr(AktProj);
    return PrjBenachrichtigungCaption(TDatenFormular::GetBenachrichtigungCaption(), AktProj,
                                      pti ? pti->PrjBez() : QString(), true);
}

void TProjektFenster::ShowRecordCounter()
{
    LbTreeRecNr->setText(QStringLiteral("%1 %2 %3")
                             .arg(TProjektKern::BaumPosition(*TreeNt->model(), TreeNt->currentIndex()))
                             .arg(VonStr)
                             .arg(m_model->NodeCount()));
}

void TProjektFenster::ShowTree(bool show)
{
    QList<bool> shown;
    for (int i = 0; i < SplitterOben->count(); ++i)
        shown << !SplitterOben->widget(i)->isHidden();
    if (const auto sizes = TProjektKern::TeilungBaum(SplitterOben->sizes(), shown, show))
        SplitterOben->setSizes(*sizes);
    SplitterOben->handle(1)->setEnabled(show);
}

void TProjektFenster::placeDetails(bool belowTree)
{
    QSplitter* target = belowTree ? SplitterOben : SplitterTree;
    if (PageControl2->parentWidget() == target)
        return;
    const QList<int> before = SplitterOben->sizes();
    if (belowTree)
        m_splitTreeSizes = SplitterTree->sizes();
    target->addWidget(PageControl2);  // below: after the (hidden) grid
    SplitterOben->setSizes(TProjektKern::TeilungDetails(before, belowTree));
    if (!belowTree && !m_splitTreeSizes.isEmpty())
        SplitterTree->setSizes(m_splitTreeSizes);
}

void TProjektFenster::SetAnsicht(int mode)
{
    Ansichtsmodus = std::clamp(mode, 1, 3);
    QWidget* gridArea = SplitterOben->widget(1);
    // Mode 2 has no panel beside the tree: the details go below it.
    placeDetails(Ansichtsmodus == 2);
    switch (Ansichtsmodus) {
    case 1:
        SplitterOben->widget(0)->show();
        PageControl2->show();
        gridArea->show();
        ShowTree(true);
        if (const auto sizes = TProjektKern::TeilungGrid(SplitterOben->sizes()))
            SplitterOben->setSizes(*sizes);
        break;
    case 2:
        SplitterOben->widget(0)->show();
        PageControl2->show();
        gridArea->hide();
        ShowTree(true);
        break;
    case 3:
        gridArea->show();
        ShowTree(false);
        LabelUeberschrift->setText(TProjektKern::Kopf(nullptr).Ueberschrift);
        break;
    }
    if (Formvisible && Ansichtsmodus != 2)
        SetSQL();
}

void TProjektFenster::GroesseLesen2(TExtIniFile& RegIniFile)
{
    TDatenFormular::GroesseLesen2(RegIniFile);
    const TPrjWindowSettings s = ReadPrjWindowSettings(RegIniFile, objectName());
    if (s.TabSheet2 > -100 && s.TabSheet2 < PageControl2->count())
        PageControl2->setCurrentIndex(s.TabSheet2);
    int mode = s.ViewMode;
    if (s.Split > -100)
        SplitterOben->setSizes(TProjektKern::TeilungAb(SplitterOben->sizes(), s.Split));
    if (s.Split2 > -100 && mode != 2)
        SplitterTree->setSizes(TProjektKern::TeilungAb(SplitterTree->sizes(), s.Split2));
    const bool compact = PrjWindowCompactStart(ProgramVariantFlags(), RegIniFile.Typ() == TExtIniTyp::teRegistry,
                                               RegIniFile.ValueExists(objectName(), QStringLiteral("Col0")));
    if (compact) {
        mode = 2;
        SetBoundsRelToParent(1, 1, 450, height());
    }
    SetAnsicht(mode);
    if (compact)
        SplitterOben->setSizes({std::max(0, height() - 300), 0, 300});  // tree, no grid, details
    if (s.SuchFeldIndex >= 0 && s.SuchFeldIndex < CbSuchFeld->count())
        CbSuchFeld->setCurrentIndex(s.SuchFeldIndex);
    fSearchOnlyFromStart = s.SearchOnlyFromStart;
    fAllwaysShowSubProj = s.AllwaysShowSubProj;
    m_actFromStart->setChecked(fSearchOnlyFromStart);
    m_actAnywhere->setChecked(!fSearchOnlyFromStart);
    m_actSubProj->setChecked(fAllwaysShowSubProj);
    PrjSortDirection = s.PrjSortDirection;
    SortColumn = s.SortColumn;
    // Widths go into the column definitions, which every refill of the tree applies.
    QList<QPair<int, QString>> modelColumns;
    for (const TPrjTreeModel::TModelColumn& mc : m_model->ModelColumns())
        modelColumns.append({mc.Id, mc.Caption});
    if (TProjektKern::Spaltenbreiten(GetPrjTree()->ColumnDefs(), modelColumns, s))
        m_header->SetVstHeaderColumns();
    RollOutParamOpt->setChecked(!s.RollOutParamCollapsed);
    ShowColumnsHint = s.PanelColumnsVisible;
    PageControl2->setTabVisible(PageControl2->indexOf(FrameTeillst->parentWidget()), s.TabTeillstVisible);
    FrameTeillst->GroesseLesen2(objectName(), RegIniFile);
    FrameParameter->GroesseLesen2(objectName(), RegIniFile);
}

void TProjektFenster::GroesseSpeichern2(TExtIniFile& RegIniFile)
{
    TDatenFormular::GroesseSpeichern2(RegIniFile);
    TPrjWindowSettings s = ReadPrjWindowSettings(RegIniFile, objectName());
    s.TabSheet2 = PageControl2->currentIndex();
    s.Split = SplitterOben->sizes().value(0);
    s.ViewMode = Ansichtsmodus < 1 ? 1 : Ansichtsmodus;
    s.Split2 = SplitterTree->sizes().value(0);
    s.SuchFeldIndex = CbSuchFeld->currentIndex();
    s.SearchOnlyFromStart = fSearchOnlyFromStart;
    s.AllwaysShowSubProj = fAllwaysShowSubProj;
    s.PrjSortDirection = PrjSortDirection;
    s.SortColumn = SortColumn;
    s.Columns.clear();
    QHeaderView* header = TreeNt->header();
    for (int i = 0; i < header->count(); ++i)
        s.Columns.append({header->sectionSize(i), TreeNt->model()->headerData(i, Qt::Horizontal).toString()});
    s.RollOutParamCollapsed = !RollOutParamOpt->isChecked();
    s.PanelColumnsVisible = ShowColumnsHint;
    s.TabTeillstVisible = PageControl2->isTabVisible(PageControl2->indexOf(FrameTeillst->parentWidget()));
    WritePrjWindowSettings(RegIniFile, objectName(), s);
    FrameTeillst->GroesseSpeichern2(objectName(), RegIniFile);
    FrameParameter->GroesseSpeichern2(objectName(), RegIniFile);
}

void TProjektFenster::showEvent(QShowEvent* event)
{
    TDatenFormular::showEvent(event);
    if (m_shownOnce)
        return;
    m_shownOnce = true;
    guarded([this] {
        if (fIniFileName.isEmpty() && !TProjektKern::LayoutGespeichert(objectName())) {
            // First opening: the narrow tree layout.
            const int h = ParentPanel() ? ParentPanel()->height() : height();
            SetBoundsRelToParent(0, 0, 450, h);
            SetAnsicht(2);
            SplitterOben->setSizes({std::max(0, h - 400), 0, 400});  // tree, no grid, details
        }
        SendShellMsg(ShellMsg::ProjectWindowOpened, 0, 0);
        CbAbgeschl->blockSignals(true);
        CbAbgeschl->setChecked(Global() ? Global()->AbgeschlProjZeigen : true);
        CbAbgeschl->blockSignals(false);
        FrameTeillst->Init();
        FrameTeillstRecord->Init();
        ShowActionFailure(GetPrjTree()->EnsureLoaded());
        fillTree();
        FormVisible = true;
        PanelColumnsHint->setVisible(ShowColumnsHint && GetPrjTree()->ShowColumnsHint);
        sortTree();
        selectLinkedOrFirst();
        ShowRecordCounter();
        if (Recht > 2) {
            LabelAuftrSum->hide();
        }
        if (kern().NurLesen()) {
            BtnNeuesProjekt->hide();
            BtnProjektLoeschen->hide();
        }
    });
}

void TProjektFenster::closeEvent(QCloseEvent* event)
{
    if (!guarded([this] {
            leavePrjRecord();
            PostParameterIfChanged();
        })) {
        event->ignore();  // the values stay on the page for the user to mend
        return;
    }
    if (fColumnsChanged && guarded([] { GetPrjTree()->ColumnDefs().SaveToFile(); }))
        fColumnsChanged = false;
    SendShellMsg(ShellMsg::ProjectWindowClosed, 0, 0);
    TDatenFormular::closeEvent(event);
}

bool TProjektFenster::eventFilter(QObject* watched, QEvent* event)
{
    if (TreeNt && watched == TreeNt->header()->viewport())
        return headerEvent(event) || TDatenFormular::eventFilter(watched, event);
    if (TreeNt && watched == TreeNt->viewport() && treeViewportEvent(event))
        return true;
    if (watched == EditSuchText && event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Down) {
        // Down leaves the search for the tree, on the node after the first hit.
        TreeNt->setFocus();
        const QModelIndex first = TreeNt->model()->index(0, 0);
        const QModelIndex second = TreeNt->indexBelow(first);
        if (second.isValid())
            TreeNt->setCurrentIndex(second);
        return true;
    }
    return TDatenFormular::eventFilter(watched, event);
}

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
    const TNeuPrjAufruf aufruf = NeuPrjVorg.isEmpty()
                                     ? TNeuPrjAufruf{QString(), AktProj, RechteFilterR, RechteFilterW, Recht}
                                     : TNeuPrjAufruf{NeuPrjVorg, QString(), RechteFilterR, RechteFilterW, Recht};
    const QString nr = NeuesProjektAnlegen(this, aufruf, Mobil);
    if (nr.isEmpty())
        return;
    ReloadTree(false);
    selectPrjNr(nr);  // announced like a click
}
