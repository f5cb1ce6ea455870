/*
 * Offers employees, groups and other cost centres as three check lists on tabs and turns the check
 * marks into selection texts. Init runs the load methods, which query the database and hand the
 * nodes to a TWahlMaListView; its model holds the check marks until a getter copies them back into
 * the nodes. FormVisible is the switch between two phases: before Init the getters return the
 * stored presets, afterwards they read the lists. The load methods let exceptions pass, and their
 * callers report them through showLoadError. The setters and check boxes share the same fields, so
 * updateEnabled is called wherever one of them changes what may be clicked.
 */
#include "FrameWahlMaMulti.h"

#include "ConnectionFactory.h"
#include "DatabaseErrorBox.h"
#include "DriverError.h"
#include "ExceptionText.h"
#include "MsgboxSQLError.h"
#include "MyVirtualStringTree.h"
#include "ProgramInfo.h"
#include "VstGridDataCustom.h"
#include "VstGridModel.h"
#include "WahlMaRules.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMouseEvent>
#include <QPushButton>
#include <QSqlDatabase>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// Marks "the current user" in a selection text. Init looks for it in the preset to check cbSelf,
// and SelectedMa returns it, so both directions must use the same spelling.
const QString kWahlMaSelf = QStringLiteral("{self}");

// A list row over its node of the loaded list.
class TWahlMaItem final : public TVstGridDataCustom {
public:
    explicit TWahlMaItem(TWahlMaNode* node) : Node(node) { Typ = node->Group ? stHeader : stNode; }
    QString Text() const override { return Node->Text; }
    // Not owned: points into TWahlMaListView::Nodes or a Children list there, so those lists must
    // not grow or shrink while items exist.
    TWahlMaNode* Node;
};

QPushButton* wahlMaButton(const QString& text, const QString& name, QWidget* parent)
{
    auto* b = new QPushButton(text, parent);
    b->setObjectName(name);
    // The accessible name drops the mnemonic mark, so "&Abbruch" is announced as "Abbruch".
    b->setAccessibleName(QString(text).remove(QLatin1Char('&')));
    // Reached by the Tab key only; a mouse click on the button leaves the focus where it was.
    b->setFocusPolicy(Qt::TabFocus);
    return b;
}

}  // namespace

// Keeps together what one tab's list needs. View and Model belong to their Qt parents, while Root
// and Nodes are owned here and must outlive the model's use of them. A pointer chain links the
// parts: the model shows items of Root, and each row item points to its node in Nodes.
struct TFrameWahlMaMulti::TWahlMaListView {
    TMyVirtualStringTree* View = nullptr;
    TVstGridModel* Model = nullptr;
    std::unique_ptr<TVstGridDataCustom> Root;
    TWahlMaNodes Nodes;

    // Replaces the whole content of the list, building one item per node and one per child of it,
    // so two levels at most. An empty list of nodes clears the view.
    void fill(TWahlMaNodes nodes)
    {
        // The items point into the nodes, whose buffer the move keeps; the old ones live until
        // the model has let go of them.
        auto root = std::make_unique<TVstGridDataCustom>();
        for (TWahlMaNode& n : nodes) {
            auto* item = root->AddChild(std::make_unique<TWahlMaItem>(&n));
            for (TWahlMaNode& c : n.Children)
                item->AddChild(std::make_unique<TWahlMaItem>(&c));
        }
        Model->Fill(root.get());
        Root = std::move(root);
        Nodes = std::move(nodes);
        // The model starts without the loaded state, so the check marks are copied from the nodes
        // once the rows exist; synced() is the way back.
        for (const TVstGridDataCustom* item : Model->ItemsInViewOrder())
            Model->SetChecked(Model->IndexOfItem(item), static_cast<const TWahlMaItem*>(item)->Node->Checked, false);
        View->expandAll();
    }

    // The check marks back into the nodes.
    const TWahlMaNodes& synced()
    {
        // Writes through the items' pointers, which lead into Nodes, so the returned reference
        // shows the current marks. Between two calls Nodes can be out of date, because a click
        // changes the model alone. Read selections through this method, not from Nodes directly.
        for (const TVstGridDataCustom* item : Model->ItemsInViewOrder())
            static_cast<const TWahlMaItem*>(item)->Node->Checked = Model->IsChecked(Model->IndexOfItem(item));
        return Nodes;
    }

    // Changes only rows that have a check box; others, for which HasCheckBox answers false, are
    // left alone.
    void setAll(bool on)
    {
        for (const TVstGridDataCustom* item : Model->ItemsInViewOrder())
            if (static_cast<const TWahlMaItem*>(item)->Node->HasCheck)
                Model->SetChecked(Model->IndexOfItem(item), on);
        View->viewport()->update();
    }
};

TFrameWahlMaMulti::TFrameWahlMaMulti(QWidget* AOwner) : QWidget(AOwner)
{
    setObjectName(QStringLiteral("FrameWahlMaMulti"));
    resize(313, 328);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    PanelTop = new QWidget(this);
    PanelTop->setFixedHeight(30);
    auto* top = new QHBoxLayout(PanelTop);
    top->setContentsMargins(4, 0, 4, 0);
    CBEigeneZeiten = new QCheckBox(QStringLiteral("&nur eigene Zeiten"), PanelTop);
    CBEigeneZeiten->setObjectName(QStringLiteral("CBEigeneZeiten"));
    CBEigeneZeiten->setAccessibleName(QStringLiteral("nur eigene Zeiten"));
    top->addWidget(CBEigeneZeiten);
    outer->addWidget(PanelTop);

    auto* body = new QHBoxLayout;
    body->setContentsMargins(0, 0, 0, 0);
    outer->addLayout(body, 1);
    PageControl = new QTabWidget(this);
    PageControl->setObjectName(QStringLiteral("PageControl"));
    PageControl->setAccessibleName(QStringLiteral("Mitarbeiter, Gruppen oder Sonstiges"));
    PageControl->tabBar()->setAccessibleName(PageControl->accessibleName());
    body->addWidget(PageControl, 1);

    // Builds one list with its model. The page owns the view and the view owns the model, so the
    // returned struct must not delete either. The static casts in the callbacks rely on fill()
    // putting nothing but TWahlMaItem objects below the root.
    const auto makeList = [this](QWidget* page, const QString& name, const QString& accessible) {
        auto list = std::make_unique<TWahlMaListView>();
        list->View = new TMyVirtualStringTree(page);
        list->View->setObjectName(name);
        list->View->setAccessibleName(accessible);
        list->View->setHeaderHidden(true);
        list->View->setSelectionMode(QAbstractItemView::NoSelection);
        list->View->setEditTriggers(QAbstractItemView::NoEditTriggers);
        list->Model = new TVstGridModel(list->View);
        list->Model->SetCheckable(true);
        list->Model->CellText = [](const TVstGridDataCustom* item, int) { return item->Text(); };
        list->Model->HasCheckBox = [](const TVstGridDataCustom* item) {
            return static_cast<const TWahlMaItem*>(item)->Node->HasCheck;
        };
        list->View->setModel(list->Model);
        // Mouse events of an item view arrive at its viewport, so the filter has to sit there and
        // not on the view itself.
        list->View->viewport()->installEventFilter(this);
        return list;
    };

    TabAlle = new QWidget(PageControl);
    TabAlle->setObjectName(QStringLiteral("TabAlle"));
    auto* alle = new QVBoxLayout(TabAlle);
    alle->setContentsMargins(2, 2, 2, 2);
    m_alle = makeList(TabAlle, QStringLiteral("VstAlle"), QStringLiteral("Mitarbeiter"));
    VstAlle = m_alle->View;
    VstAlle->setRootIsDecorated(false);
    alle->addWidget(VstAlle, 1);
    PanelBottom = new QWidget(TabAlle);
    auto* bottom = new QHBoxLayout(PanelBottom);
    bottom->setContentsMargins(0, 0, 0, 0);
    cbAusgeschiedene = new QCheckBox(QStringLiteral("ausgeschiedene MA anzeigen"), PanelBottom);
    cbAusgeschiedene->setObjectName(QStringLiteral("cbAusgeschiedene"));
    cbAusgeschiedene->setAccessibleName(QStringLiteral("ausgeschiedene MA anzeigen"));
    bottom->addWidget(cbAusgeschiedene, 1);
    gbSelf = new QGroupBox(QStringLiteral("alternativ"), PanelBottom);
    gbSelf->setObjectName(QStringLiteral("gbSelf"));
    auto* self = new QHBoxLayout(gbSelf);
    self->setContentsMargins(4, 0, 4, 0);
    cbSelf = new QCheckBox(QStringLiteral("selbst"), gbSelf);
    cbSelf->setObjectName(QStringLiteral("cbSelf"));
    cbSelf->setAccessibleName(QStringLiteral("selbst"));
    self->addWidget(cbSelf);
    // Matches the default of fMaSelf; SetMaSelf shows the box again.
    gbSelf->hide();
    bottom->addWidget(gbSelf);
    alle->addWidget(PanelBottom);
    PageControl->addTab(TabAlle, QStringLiteral("Alle"));

    TabGrp = new QWidget(PageControl);
    TabGrp->setObjectName(QStringLiteral("TabGrp"));
    auto* grp = new QVBoxLayout(TabGrp);
    grp->setContentsMargins(2, 2, 2, 2);
    m_grp = makeList(TabGrp, QStringLiteral("vstGrp"), QStringLiteral("Gruppen"));
    vstGrp = m_grp->View;
    grp->addWidget(vstGrp);
    PageControl->addTab(TabGrp, QStringLiteral("Gruppen"));

    TabSonst = new QWidget(PageControl);
    TabSonst->setObjectName(QStringLiteral("TabSonst"));
    auto* sonst = new QVBoxLayout(TabSonst);
    sonst->setContentsMargins(2, 2, 2, 2);
    m_sonst = makeList(TabSonst, QStringLiteral("vstSonst"), QStringLiteral("Sonstiges"));
    vstSonst = m_sonst->View;
    sonst->addWidget(vstSonst);
    PageControl->addTab(TabSonst, QStringLiteral("Sonstiges"));

    PanelRight = new QWidget(this);
    PanelRight->setFixedWidth(91);
    auto* right = new QVBoxLayout(PanelRight);
    right->setContentsMargins(4, 4, 4, 4);
    BtnAlleAus = wahlMaButton(QStringLiteral("Alle aus"), QStringLiteral("BtnAlleAus"), PanelRight);
    BtnAlleEin = wahlMaButton(QStringLiteral("Alle ein"), QStringLiteral("BtnAlleEin"), PanelRight);
    BtnCancel = wahlMaButton(QStringLiteral("&Abbruch"), QStringLiteral("BtnCancel"), PanelRight);
    BtnOK = wahlMaButton(QStringLiteral("&OK"), QStringLiteral("BtnOK"), PanelRight);
    BtnOK->setDefault(true);
    right->addWidget(BtnAlleAus);
    right->addWidget(BtnAlleEin);
    right->addStretch(1);
    right->addWidget(BtnCancel);
    right->addWidget(BtnOK);
    body->addWidget(PanelRight);

    // The defaults: groups shown where the edition has them, others hidden.
    SetShowGruppen(true);
    // Both setters look up their page with indexOf, so they can run only after the tabs have been
    // added.
    SetShowSonstige(false);

    connect(BtnAlleEin, &QPushButton::clicked, this, [this] { setAllChecks(true); });
    connect(BtnAlleAus, &QPushButton::clicked, this, [this] { setAllChecks(false); });
    connect(BtnOK, &QPushButton::clicked, this, [this] {
        if (OnOK)
            OnOK();
    });
    connect(BtnCancel, &QPushButton::clicked, this, [this] {
        if (OnCancel)
            OnCancel();
    });
    connect(CBEigeneZeiten, &QCheckBox::toggled, this, [this](bool on) {
        fNurEigeneZeiten = on;
        updateEnabled();
    });
    connect(cbSelf, &QCheckBox::toggled, this, [this] { updateEnabled(); });
    // Before Init only the flag is stored, since the first load will read it anyway. Afterwards a
    // toggle reloads the employees at once.
    connect(cbAusgeschiedene, &QCheckBox::toggled, this, [this](bool on) {
        fMitAusgeschiedene = on;
        if (!FormVisible)
            return;
        try {
            loadMitarbeiter();
        } catch (const std::exception&) {
            // The query is built a second time only to show its lines in the error box;
            // loadMitarbeiter keeps its own copy.
            showLoadError(WahlMaMitarbeiterQuery(fKuerzelFilter, fMitAusgeschiedene, QDate::currentDate()).Lines,
                          std::current_exception());
        }
    });
}

// Members are destroyed before the QWidget base deletes the child views. Detaching the models
// first keeps a view from asking for items that went away with Root and Nodes.
TFrameWahlMaMulti::~TFrameWahlMaMulti()
{
    for (TWahlMaListView* list : {m_alle.get(), m_grp.get(), m_sonst.get()})
        list->View->setModel(nullptr);
}

// Carries the three flags that shape the text. fAlleSelectedStern is not among them and is passed
// separately by the getters that need it.
TWahlMaFormat TFrameWahlMaMulti::format() const
{
    TWahlMaFormat f;
    f.Quoted = fQuoted;
    f.LastKomma = fLastKomma;
    f.Brackets = fBrackets;
    return f;
}

// Loads the lists from the presets and opens the fitting tab. It may be called again: the lists
// are refilled, and checks come from the stored selections, which SelectedMa and SelectedGrp have
// updated in the meantime.
void TFrameWahlMaMulti::Init()
{
    {
        const QSignalBlocker block(cbSelf);
        // A substring test, so the marker is also found inside brackets, as in "({self})". Signals
        // are blocked because updateEnabled runs once at the end.
        cbSelf->setChecked(fSelectedMA.contains(kWahlMaSelf));
    }
    QStringList failed;
    std::exception_ptr error;
    // Runs each load on its own, so a failing query does not keep the other lists from being
    // filled. Only the first error is kept together with its SQL lines: if the employees and the
    // groups both fail, one box appears, for the employees. The query passed in serves the error
    // box; the load method builds its own.
    const auto run = [&](void (TFrameWahlMaMulti::*load)(), const TWahlMaQuery& query) {
        try {
            (this->*load)();
        } catch (const std::exception&) {
            if (!error) {
                failed = query.Lines;
                error = std::current_exception();
            }
        }
    };
    const QDate today = QDate::currentDate();
    run(&TFrameWahlMaMulti::loadMitarbeiter, WahlMaMitarbeiterQuery(fKuerzelFilter, fMitAusgeschiedene, today));
    if (fShowGruppen)
        run(&TFrameWahlMaMulti::loadGruppen, WahlMaGruppenQuery(fKuerzelFilter, fMitAusgeschiedene, today));
    if (fShowSonstige)
        run(&TFrameWahlMaMulti::loadSonstige, WahlMaSonstigeQuery());
    // Any group preset other than "*" opens the groups page, an empty one included, provided
    // groups are shown. The choice matters beyond the display, because groupPageActive decides by
    // the current tab which list the getters read.
    PageControl->setCurrentWidget(fSelectedGrp.trimmed() != QLatin1String("*") && fShowGruppen ? TabGrp : TabAlle);
    updateEnabled();
    // Set even when a load failed: from here on the getters read the lists. The error box comes
    // last, so the frame is already in its final state while the box is open.
    FormVisible = true;
    if (error)
        showLoadError(failed, error);
}

// Rethrows the stored exception to pick the box by its type. The DriverError handler must stay
// first, since the callers store only exceptions caught as std::exception and the general handler
// would take them all.
void TFrameWahlMaMulti::showLoadError(const QStringList& sqlLines, const std::exception_ptr& error)
{
    const auto show = [&] {
        try {
            std::rethrow_exception(error);
        } catch (const DriverError& e) {
            ShowDatabaseError(e);  // the German sentence; the engine's text under "Details"
        } catch (const std::exception& e) {
            ShowSQLError(sqlLines, ExceptionText(e));
        }
    };
    // The function handed to OnErrorBox refers to this call's locals and parameters, so the
    // handler must run it before returning and must not keep it for later.
    if (OnErrorBox)
        OnErrorBox(show);
    else
        show();
}

// Empties the list before querying, so a failing load leaves no rows of an earlier one behind. The
// exception goes on to the caller. The preset fSelectedMA determines the initial check marks.
void TFrameWahlMaMulti::loadMitarbeiter()
{
    m_alle->fill({});
    const TWahlMaQuery q = WahlMaMitarbeiterQuery(fKuerzelFilter, fMitAusgeschiedene, QDate::currentDate());
    m_alle->fill(LoadWahlMaMitarbeiter(DatabaseConnection(), q, TWahlMaPreset(fSelectedMA)));
}

void TFrameWahlMaMulti::loadGruppen()
{
    m_grp->fill({});
    const TWahlMaQuery q = WahlMaGruppenQuery(fKuerzelFilter, fMitAusgeschiedene, QDate::currentDate());
    m_grp->fill(LoadWahlMaGruppen(DatabaseConnection(), q, TWahlMaPreset(fSelectedGrp)));
}

// Works like the other two loads, but its query takes neither the employee filter nor the date.
void TFrameWahlMaMulti::loadSonstige()
{
    m_sonst->fill({});
    m_sonst->fill(LoadWahlMaSonstige(DatabaseConnection(), WahlMaSonstigeQuery(), TWahlMaPreset(fSelectedNr)));
}

// Decides whether SelectedMa and SelectedGrp read the groups list. On the Sonstiges tab it is
// false, so SelectedMa then reads the employees list.
bool TFrameWahlMaMulti::groupPageActive() const { return PageControl->currentWidget() == TabGrp && fShowGruppen; }

// The sources have a fixed priority: the "selbst" box, then the groups page, then the employees
// list. The result is stored, so it becomes the preset of the next Init and the text that
// SelectedMaDisplay works on.
QString TFrameWahlMaMulti::SelectedMa()
{
    if (!FormVisible)
        return fSelectedMA;
    // cbSelf alone is not enough: Init checks it from the preset even while fMaSelf is off and the
    // box is hidden.
    if (fMaSelf && cbSelf->isChecked())
        fSelectedMA = kWahlMaSelf;
    else if (groupPageActive())
        fSelectedMA = WahlMaSelectedMaOfGroups(m_grp->synced(), format());
    else
        fSelectedMA = WahlMaSelectedMa(m_alle->synced(), fAlleSelectedStern, format());
    return fSelectedMA;
}

QString TFrameWahlMaMulti::SelectedGrp()
{
    if (!FormVisible)
        return fSelectedGrp;
    // Off the groups page the result is "*", which also makes the next Init open the employees
    // tab.
    fSelectedGrp = groupPageActive() ? WahlMaSelectedGrp(m_grp->synced(), format()) : QStringLiteral("*");
    return fSelectedGrp;
}

QString TFrameWahlMaMulti::SelectedNr() const
{
    // Tested before FormVisible, so a preset is not returned either while the page is switched
    // off.
    if (!fShowSonstige)
        return QString();
    if (!FormVisible)
        return fSelectedNr;
    // Unlike SelectedMa and SelectedGrp this does not store its result; fSelectedNr stays the
    // preset set by the caller.
    return WahlMaSelectedNr(m_sonst->synced(), fAlleSelectedStern, format());
}

// Uses the stored texts, not the check marks. To show the latest clicks, SelectedMa and
// SelectedGrp must have been called before.
QString TFrameWahlMaMulti::SelectedMaDisplay() const { return WahlMaDisplayText(fSelectedMA, fSelectedGrp); }

// Counts in the employees list, whichever tab is open.
int TFrameWahlMaMulti::SelectedMaCount() const { return WahlMaCheckedCount(m_alle->synced()); }

void TFrameWahlMaMulti::SetNurEigeneZeiten(bool on)
{
    fNurEigeneZeiten = on;
    // A changed state emits toggled, whose handler sets the same field again and stops there.
    // Without a change no signal comes, so the field and the enabled state are also set here.
    CBEigeneZeiten->setChecked(on);
    updateEnabled();
}

void TFrameWahlMaMulti::SetShowEigeneZeiten(bool on)
{
    fShowEigeneZeiten = on;
    CBEigeneZeiten->setVisible(on);
    // The panel has a fixed height, so hiding the check box alone would leave an empty strip of 30
    // pixels.
    PanelTop->setFixedHeight(on ? 30 : 0);
}

void TFrameWahlMaMulti::SetShowGruppen(bool on)
{
    // The stored value already includes the edition: after SetShowGruppen(true) the getter still
    // answers false in a small edition. Init loads only pages whose flag is set, so a page
    // switched on later stays empty until the next Init.
    fShowGruppen = on && !IsSmallEdition();
    PageControl->setTabVisible(PageControl->indexOf(TabGrp), fShowGruppen);
}

void TFrameWahlMaMulti::SetShowSonstige(bool on)
{
    fShowSonstige = on && !IsSmallEdition();
    PageControl->setTabVisible(PageControl->indexOf(TabSonst), fShowSonstige);
}

void TFrameWahlMaMulti::SetMitAusgeschiedene(bool on)
{
    // Without the blocker a change after Init would run the toggled handler and reload the
    // employees. As it is, the flag takes effect at the next load.
    const QSignalBlocker block(cbAusgeschiedene);
    fMitAusgeschiedene = on;
    cbAusgeschiedene->setChecked(on);
}

void TFrameWahlMaMulti::SetMaSelf(bool on)
{
    fMaSelf = on;
    gbSelf->setVisible(on);
    updateEnabled();
}

void TFrameWahlMaMulti::setAllChecks(bool on)
{
    // Only the list of the open tab is changed. The conditional picks one of the unique_ptr
    // members by reference, so no ownership moves.
    QWidget* page = PageControl->currentWidget();
    (page == TabGrp ? m_grp : page == TabSonst ? m_sonst : m_alle)->setAll(on);
}

// "Nur eigene Zeiten" locks the employees, the groups and both buttons, while "selbst" locks the
// employees list alone and counts only while fMaSelf is on.
void TFrameWahlMaMulti::updateEnabled()
{
    const bool own = CBEigeneZeiten->isChecked();
    VstAlle->setEnabled(!own && !(fMaSelf && cbSelf->isChecked()));
    vstGrp->setEnabled(!own);
    BtnAlleEin->setEnabled(!own);
    BtnAlleAus->setEnabled(!own);
}

// Handles presses and double clicks on the three viewports in place of the views. Returning false
// lets the view process the event, returning true ends it here.
bool TFrameWahlMaMulti::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonDblClick)
        return QWidget::eventFilter(watched, event);
    for (TWahlMaListView* list : {m_alle.get(), m_grp.get(), m_sonst.get()}) {
        if (watched != list->View->viewport())
            continue;
        auto* mouse = static_cast<QMouseEvent*>(event);
        const QPoint pos = mouse->position().toPoint();
        const QModelIndex index = list->View->indexAt(pos);
        // The expand buttons left of a row keep working; a click on the row only toggles its
        // check mark and never moves the focus.
        if (!index.isValid() || pos.x() < list->View->visualRect(index).left())
            return false;
        // Only a left press toggles. The double click event that follows the first press is
        // swallowed, so a double click changes the mark once and not twice. Other buttons are
        // swallowed without effect.
        if (mouse->button() == Qt::LeftButton && type == QEvent::MouseButtonPress &&
            (index.flags() & Qt::ItemIsUserCheckable))
            list->Model->SetChecked(index, !list->Model->IsChecked(index));
        return true;
    }
    return QWidget::eventFilter(watched, event);
}
