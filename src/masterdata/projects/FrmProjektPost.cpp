// The project window's grid posts: the old number of an edit, the number proposal of a new row,
// the rename inside the base's write-through, the tree and the messages after a post; and the
// grid's delete of whole projects.
#include "FrmProjekt.h"

#include "DatabaseErrorBox.h"
#include "DriverError.h"
#include "DlgLoeschenProjekt.h"
#include "DlgNeuPrjNrParams.h"
#include "Global.h"
#include "MemTable.h"
#include "MessageDlg.h"
#include "MyJvDBGrid.h"
#include "NeuNr.h"
#include "PrjPostWork.h"
#include "PrjTree.h"
#include "PrjTreeItem.h"
#include "PrjTreeModel.h"
#include "ProjektBefehle.h"
#include "ProjektKern.h"
#include "ShellMsg.h"
#include "TeilleistungenWork.h"
#include "VarodanError.h"

#include <QScopeGuard>
#include <QSortFilterProxyModel>
#include <QTreeView>

void TProjektFenster::installPostHooks()
{
    TMemTable& mem = MemTable();
    m_gridBase = {mem.BeforeEdit, mem.BeforeInsert, mem.OnNewRecord};
    const auto bereit = [this] {
        kern();  // the core reads the window's right as it is when a hook runs
        return !EreignisseIgnorieren;
    };
    // each after the record set's own step
    mem.BeforeEdit = [this, bereit, base = mem.BeforeEdit] {
        if (base)
            base();
        m_kern.GridVorBearbeiten(MemTable(), bereit());
    };
    mem.BeforeInsert = [this, bereit, base = mem.BeforeInsert] {
        if (base)
            base();
        if (m_kern.GridVorEinfuegen(bereit()))
            m_kern.GridVorschlag(PrjNrVorschlag());
    };
    mem.OnNewRecord = [this, bereit, base = mem.OnNewRecord] {
        if (base)
            base();
        m_kern.GridNeueZeile(MemTable(), bereit());
    };
}

void TProjektFenster::releasePostHooks()
{
    // the base outlives this part of the window: an editor it commits must not come back here
    if (m_gridBase.size() != 3)
        return;
    TMemTable& mem = MemTable();
    mem.BeforeEdit = m_gridBase.at(0);
    mem.BeforeInsert = m_gridBase.at(1);
    mem.OnNewRecord = m_gridBase.at(2);
    m_gridBase.clear();
}

QString TProjektFenster::PrjNrVorschlag()
{
    TNeuNr nn(4);
    if (nn.ParamsInSchema() && !NeuPrjNrParamsDialog(this, nn))
        throw VarodanError(ProjektNrAbbruch());
    return nn.GenerateNeuPrjNr();
}

void TProjektFenster::DoBeforePost()
{
    m_kern.GridVorPost(MemTable(), ptiAt(TreeNt->currentIndex()));
}

void TProjektFenster::UpdateRecordInTable()
{
    try {
        m_kern.GridSchreiben(MemTable(), [this] { TDatenFormular::UpdateRecordInTable(); });
    } catch (const PrjNrRenameError& e) {
        if (e.engine())
            ShowDatabaseError(*e.engine());  // in German first; the post's message follows
        throw;
    }
    treeAfterPost();
}

void TProjektFenster::InsertRecordInTable()
{
    TProjektKern::InsertOwnRow([this] { TDatenFormular::InsertRecordInTable(); },
                               [this] { return MemTable().FieldValue(QStringLiteral("ID")); });
    treeAfterPost();
}

void TProjektFenster::treeAfterPost()
{
    const TProjektBaumOutcome folge = m_kern.GridNachPost(*GetPrjTree(), MemTable(), AktProj);
    ShowActionFailure(folge.ladeFehler);
    if (folge.knoten == TProjektBaumOutcome::Knoten::Geaendert) {
        TreeNt->viewport()->update();
        sortTree();
    } else if (folge.knoten == TProjektBaumOutcome::Knoten::Neu) {
        refillKeepingCurrent([] {});
        ShowRecordCounter();
    }
    if (folge.NummerMelden)
        SendShellMsg(ShellMsg::ProjectNumberChanged, folge.MeldeNr, 0);
}

void TProjektFenster::BuildRefreshMsgPost(qint64 ID)
{
    TDatenFormular::BuildRefreshMsgPost(ID);
    MsgList = m_kern.GridRefreshZeilen(MsgList, RefreshLineComputer());
}

void TProjektFenster::BuildRefreshMsgDelete()
{
    TDatenFormular::BuildRefreshMsgDelete();
    MsgList = PrjRefreshLinesDelete(MsgList, RefreshLineComputer());
}

void TProjektFenster::Delete(bool GanzeZeile)
{
    const TProjektLoeschOutcome plan = ProjektLoeschPlan(MemTable(), DBGrid1->MarkedRows(), GanzeZeile);
    if (plan.Zelle) {
        TDatenFormular::Delete(GanzeZeile);  // a single cell, or nothing
        return;
    }
    if (readOnlySaid())
        return;
    // a grid row is a project: it goes with its branch and data, as the tree's delete does
    TPrjLoeschUmfang umfang;
    if (PrjLoeschDialog(this, plan.Frage, plan.Nummern.value(0), umfang) != mrYes)
        return;
    MemTable().Cancel();
    // each project is deleted whole in its own transaction; the tree and grid show what stays
    const bool ok = guarded([&] {
        for (const QString& prjNr : plan.Nummern)
            PrjLoeschenMitWarten(*GetPrjTree(), prjNr, umfang, [this] { m_model->Clear(); });
    });
    guarded([this] { refillKeepingCurrent([this] { SetSQL(); }); });
    ShowRecordCounter();
    if (!ok)
        return;
    SendRefreshAfterDelete();
    SendShellMsg(ShellMsg::ProjectNumberChanged, 0, 0);
}

void TProjektFenster::refillKeepingCurrent(const std::function<void()>& then)
{
    const bool was = m_doOnTreeChange;
    m_doOnTreeChange = false;
    const auto back = qScopeGuard([&] { m_doOnTreeChange = was; });
    fillTree();
    sortTree();
    // the node the grid belongs to stays current, without taking the focus
    const QModelIndex src = AktProj.isEmpty() ? QModelIndex() : m_model->FindTreeNtItem(AktProj, true);
    if (src.isValid())
        TreeNt->setCurrentIndex(static_cast<QSortFilterProxyModel*>(TreeNt->model())->mapFromSource(src));
    then();
}
