// The project window's commands on a project: the tree's project menu (new, delete,
// duplicate, level up and down, move), drags of one node onto another, the folder button, and
// the grid's cut, preview and export, which need the table view.
#include "FrmProjekt.h"

#include "ProjektKern.h"
#include "ConnectionGlobals.h"
#include "DatabaseErrorBox.h"
#include "DlgDropTermine.h"
#include "DlgLoeschenProjekt.h"
#include "DlgMovePrj.h"
#include "DlgNeuPrjNr.h"
#include "DropTermineWork.h"
#include "EngineErrorNotice.h"
#include "Global.h"
#include "MessageDlg.h"
#include "MyJvDBGrid.h"
#include "OutcomeBox.h"
#include "PrjMoveWork.h"
#include "PrjOrdnerOeffnen.h"
#include "PrjTree.h"
#include "PrjTreeItem.h"
#include "PrjTreeModel.h"
#include "ProjektBefehle.h"
#include "ProjektWork.h"
#include "ShellMsg.h"
#include "TeilleistungenWork.h"

#include <QScopeGuard>
#include <QApplication>
#include <QCheckBox>
#include <QDrag>
#include <QDropEvent>
#include <QHBoxLayout>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QSortFilterProxyModel>
#include <QSplitter>
#include <QStyle>
#include <QToolButton>
#include <QTreeView>
#include <QLabel>

#include <optional>

namespace {

// Carries out commands on the current project and on dragged nodes, and lets the grid's commands
// run in the table view. Level up, level down, the move dialog and a drop of a project all end in
// MoveProjectTo, which lets the core write the move, refills the tree through selectAfterChange
// and tells the other windows. Mouse and drag events of the tree pass through treeViewportEvent,
// where m_ziehen decides and the window acts. Preview, export and search change the view or the
// filter for a while and restore it by scope guards, also after an exception. The link source is
// one static object shared by all project windows.
TProjektFenster::ProjectLinkSource& prjLinkSource()
{
    static TProjektFenster::ProjectLinkSource source;
    return source;
}

}  // namespace

// Replaces the source for every project window. An empty function is allowed: selectLinkedOrFirst
// tests it before the call and then selects the first project.
void TProjektFenster::SetProjectLinkSource(ProjectLinkSource source) { prjLinkSource() = std::move(source); }

void TProjektFenster::buildNodeMenu(QBoxLayout* treeBar)
{
    buildParts(TProjektBereich::Knoten, treeBar);
    BtnDocDir = qobject_cast<QToolButton*>(m_bau.Control(QStringLiteral("BtnDocDir")));
    BtnDocDir->setVisible(GlobalVars().PrjOrdnerAnlegen);
    PopupProjekt = qobject_cast<QMenu*>(m_bau.Control(QStringLiteral("PopupProjekt")));
    TreeNt->setContextMenuPolicy(Qt::CustomContextMenu);
    // The menu's commands work on AktProj, not on the clicked position, so the clicked node is
    // made the current one before the menu opens. A click beside the nodes or a read-only right
    // opens no menu.
    connect(TreeNt, &QWidget::customContextMenuRequested, this, [this](const QPoint& pos) {
        const QModelIndex idx = TreeNt->indexAt(pos);
        if (!idx.isValid() || kern().NurLesen())
            return;
        TreeNt->setCurrentIndex(idx);
        TreeNt->setFocus();
        PopupProjekt->popup(TreeNt->viewport()->mapToGlobal(pos));
    });
    // An item view gets its mouse and drag events on the viewport, so both the drop flag and the
    // event filter belong there and not on the view.
    TreeNt->viewport()->setAcceptDrops(true);
    TreeNt->viewport()->installEventFilter(this);
}

// The dialog fills umfang, the extent of the deletion, and anything but Yes ends here. The
// callback empties the model during the deletion, so ReloadTree has to follow to fill the view
// again.
void TProjektFenster::ProjektLoeschen()
{
    if (readOnlySaid())
        return;
    TPrjLoeschUmfang umfang;
    if (PrjLoeschDialog(this, 100, AktProj, umfang) != mrYes)
        return;
    // the view lets go of the nodes before they are freed
    PrjLoeschenMitWarten(*GetPrjTree(), AktProj, umfang, [this] { m_model->Clear(); });
    ReloadTree(false);
    SendShellMsg(ShellMsg::ProjectNumberChanged, 0, 0);
}

void TProjektFenster::selectAfterChange(const QString& prjNr)
{
    {
        // The earlier value is kept instead of assuming true, so a call made while the form is not
        // yet visible leaves it that way.
        const bool visible = FormVisible;
        FormVisible = false;  // the refill's own selection is not a choice of the user
        const auto back = qScopeGuard([&] { FormVisible = visible; });
        fillTree();
        sortTree();
    }
    // The guard's block has ended, so FormVisible is back and this selection counts as a real one.
    // If the refilled tree does not show the project, the first node is taken.
    if (!selectPrjNr(prjNr))
        selectFirst(false);
    ShowRecordCounter();
}

// The project keeps its number when it moves, so the same number finds it again in the refilled
// tree. When the core does not move it, tree and other windows stay as they are.
void TProjektFenster::MoveProjectTo(const QString& prjNr, const QString& zielNr)
{
    if (!kern().Verschieben(*GetPrjTree(), prjNr, zielNr))
        return;
    selectAfterChange(prjNr);
    SendShellMsg(ShellMsg::ProjectNumberChanged, 0, 0);
}

void TProjektFenster::EbeneHoeher()
{
    if (const auto zug = TProjektKern::ZugEbeneHoeher(*GetPrjTree(), AktProj))
        MoveProjectTo(zug->PrjNr, zug->Ziel);
}

void TProjektFenster::EbeneTiefer()
{
    // CbAbgeschl is a different box from the record's CbAbgeschlossen; the two must not be mixed
    // up here.
    if (const auto zug = TProjektKern::ZugEbeneTiefer(*GetPrjTree(), AktProj, CbAbgeschl->isChecked()))
        MoveProjectTo(zug->PrjNr, zug->Ziel);
}

void TProjektFenster::VerschiebenNach()
{
    const TPrjTreeItem* pti = AktProj.isEmpty() ? nullptr : GetPrjTree()->FindPrjByNr(AktProj);
    const QString ziel = PrjVerschiebenDialog(this, pti);
    if (!ziel.isEmpty())
        MoveProjectTo(pti->PrjNr(), ziel);
}

void TProjektFenster::ProjektDuplizieren()
{
    TPrjTree& tree = *GetPrjTree();
    const TPrjTreeItem* pti = AktProj.isEmpty() ? nullptr : tree.FindPrjByNr(AktProj);
    QString neuNr;
    bool mitUnterPrj = false;
    if (!pti || !PrjDuplizierenDialog(this, tree, *pti, neuNr, mitUnterPrj))
        return;
    // The copy reads the tree again, which can free the node behind pti. The steps after it
    // therefore use only neuNr.
    const TProjektKopie kopie = ProjektKopieren(tree, pti->PrjNr(), neuNr, mitUnterPrj);
    ShowActionFailure(kopie.fehler);  // the copy's failure, or the tree not read again after it
    if (!ShowOutcome(kopie.outcome))
        return;  // the copy ran in one transaction: nothing of it stayed
    SendShellMsg(ShellMsg::ProjectNumberChanged, 0, 0);
    selectAfterChange(neuNr);
}

void TProjektFenster::ProjektordnerOeffnen()
{
    if (AktProj.isEmpty())
        return;
    PrjOrdnerOeffnen(AktProj, TProjektKern::BeginnDatum(AktProj), OpenFolder);
}

void TProjektFenster::DropProjectAt(const QString& dragPrj, const QPoint& pos)
{
    const TPrjTreeItem* ziel = ptiAt(TreeNt->indexAt(pos));
    const TOutcome o = ProjektAblegen(kern(), dragPrj, ziel ? ziel->PrjNr() : QString());
    ShowOutcome(o);
    // The target is taken from o.field, the number the core put into its question, and not from
    // the node under the pointer. Without a Yes nothing moves.
    if (o.kind == TOutcome::Kind::Question && AskYesNo(o.message, mrYes) == mrYes)
        MoveProjectTo(dragPrj, o.field);
}

// Translates a Qt event into a TProjektBaumEreignis, asks m_ziehen what to do and does it. The
// result tells whether the event is used up; false lets the tree handle it as usual, for example a
// plain click.
bool TProjektFenster::treeViewportEvent(QEvent* event)
{
    using Art = TProjektBaumEreignis::Art;
    TProjektBaumEreignis e;
    if (const auto* me = dynamic_cast<QMouseEvent*>(event)) {
        if (event->type() == QEvent::MouseButtonPress)
            m_baumMaus.Press(me->button() == Qt::LeftButton, me->position().toPoint());
        else if (event->type() == QEvent::MouseMove &&
                 m_baumMaus.Zug(me->buttons() & Qt::LeftButton, me->position().toPoint(), QApplication::startDragDistance())) {
            e.Typ = Art::Zug;
            // The dragged node is the one under the press point. By the time the pointer has moved
            // far enough to start a drag, it may already be over a neighbour.
            if (const TPrjTreeItem* pti = ptiAt(TreeNt->indexAt(m_baumMaus.Start())))
                e.Knoten = pti->PrjNr();
        }
    }
    // QDragEnterEvent and QDragMoveEvent derive from QDropEvent, so one cast serves all three. For
    // other events de and daten stay null, so Annehmen, DragPrj and Termine may come only with a
    // drag or drop.
    auto* de = dynamic_cast<QDropEvent*>(event);  // drags over the tree and drops on it
    const QMimeData* daten = de ? de->mimeData() : nullptr;
    const QPoint pos = de ? de->position().toPoint() : QPoint();
    if (de && (event->type() == QEvent::DragEnter || event->type() == QEvent::DragMove || event->type() == QEvent::Drop)) {
        e.Typ = event->type() == QEvent::Drop ? Art::Ablage : Art::Ueber;
        e.Daten = daten;
        if (daten) {
            e.Projekt = TProjektKern::GezogenesProjekt(*daten);
            e.Formate = daten->formats();
        }
    }
    const TProjektZiehOutcome s = m_ziehen.Ereignis(e, kern().NurLesen());
    if (s.Annehmen)
        de->acceptProposedAction();
    if (s.Ziehen) {
        // Qt deletes the QDrag after the drag, so it is created with new and not deleted here.
        // exec runs until the drop, and a drop on this same tree enters this method again from
        // inside it.
        auto* drag = new QDrag(TreeNt->viewport());
        drag->setMimeData(TProjektKern::ProjektZiehen(*s.Ziehen));
        drag->exec(Qt::MoveAction);
        return true;
    }
    // An exception must not leave a Qt event handler, so the drop runs in guarded.
    if (s.DragPrj)
        guarded([&] { DropProjectAt(*s.DragPrj, pos); });
    else if (s.Termine && dropAppointments(daten, pos))  // booked ones show in the calendar when it is open
        SendShellMsg(ShellMsg::ReloadDataWindow, QStringLiteral("FrmKlnd"));
    return s.Geschluckt;
}

void TProjektFenster::SetAppointmentSource(std::shared_ptr<TAppointmentSource> source)
{
    m_ziehen.SetQuelle(std::move(source));
}

// Returns true only when appointments were saved, which makes the caller reload the calendar. An
// exception inside guarded leaves saved at false.
bool TProjektFenster::dropAppointments(const QMimeData* data, const QPoint& pos)
{
    const TPrjTreeItem* pti = ptiAt(TreeNt->indexAt(pos));
    if (!pti)  // the core asks for appointments only with a list to read them
        return false;
    bool saved = false;
    guarded([&] {
        const TDropCheck check = m_ziehen.TerminePruefen(TProjektKern::DropBeschreibung(*data));
        if (!check.error.isEmpty())
            ShowErrorMsg(check.error);
        // The error text and the check's own result are separate: a message alone does not stop
        // the booking, only a check that converts to false does.
        if (check)
            saved = CheckSaveDroppedTermine(*m_ziehen.Liste(), this, CurrentUserName(), pti->PrjNr(), pti->PrjBez(), QString(),
                                            QString(), RechteFilterR);
    });
    return saved;
}

// The linked project is used only if the tree has a node for it; otherwise the window would open
// without a selection.
void TProjektFenster::selectLinkedOrFirst()
{
    const QString link = prjLinkSource() ? prjLinkSource()() : QString();
    if (!link.isEmpty() && m_model->FindTreeNtItem(link, true).isValid())
        ProjectLinkChanged(nullptr, link);
    else
        selectFirst(false);
}

void TProjektFenster::CutToClipboard()
{
    if (focusWidget() == TreeNt) {  // the tree is in use
        ShowInfoMsg(QStringLiteral("Ausschneiden nicht möglich"));
        return;
    }
    TDatenFormular::CutToClipboard();
}

void TProjektFenster::inTableView(const std::function<void()>& fn)
{
    if (Ansichtsmodus != 2) {
        fn();
        return;
    }
    // The sizes are read before the switch and set again after the return to view 2, as changing
    // the view may move the splitter. The guard exists before SetAnsicht(3), so a failure while
    // reading the projects also leads back.
    const QList<int> oben = SplitterOben->sizes();
    const auto back = qScopeGuard([&] {
        SetAnsicht(2);
        SplitterOben->setSizes(oben);
    });
    SetAnsicht(3);  // reads all projects into the grid
    fn();
}

void TProjektFenster::PrintPreview()
{
    inTableView([this] {
        // Evaluated inside the table view: a preview started in view 2 runs in view 3 and takes
        // the window title, and only view 1 uses the heading label.
        DBGrid1->ReportCaption = Ansichtsmodus == 1 ? LabelUeberschrift->text() : windowTitle();
        DBGrid1->GridPreview();
    });
}

void TProjektFenster::Exportieren(const QString& dname)
{
    inTableView([&] { TDatenFormular::Exportieren(dname); });
}

void TProjektFenster::Suchen()
{
    if (Ansichtsmodus == 3) {
        TDatenFormular::Suchen();
        return;
    }
    // The dialog searches the grid's table: meanwhile it holds the projects of the tree's
    // condition, and a hit selects the project's node.
    const TPrjTreeFilter f = treeFilter();
    const TSqlCondition immer = ImmerFilter;
    // The flag and the old filter are reset before SetSQL, so the grid is read again under its
    // normal condition.
    const auto restore = qScopeGuard([&] {
        m_suchenLaeuft = false;
        ImmerFilter = immer;
        SetSQL();
    });
    ImmerFilter = {};
    ImmerFilter.Text = f.Condition.Text;
    ImmerFilter.Binds = f.Condition.Binds;
    // Calls the base class directly, because the window's own SetSQL is for the normal state and
    // is used for the restore. The flag is set only afterwards, so row changes from this query do
    // not run under it.
    TDatenFormular::SetSQL();
    m_suchenLaeuft = true;
    TDatenFormular::Suchen();
}
