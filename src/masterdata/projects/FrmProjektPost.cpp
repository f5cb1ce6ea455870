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
#include "ProjektKern.h"
#include "ShellMsg.h"
#include "TeilleistungenWork.h"
#include "VarodanError.h"

#include <QSortFilterProxyModel>
#include <QTreeView>

namespace {

QVariant prjPostField(const TMemTable& mem, const char* name)
{
    const int f = mem.FieldIndex(QString::fromLatin1(name));
    return f >= 0 ? mem.Value(f) : QVariant();
}

void prjPostSet(TMemTable& mem, const char* name, const QVariant& value)
{
    const int f = mem.FieldIndex(QString::fromLatin1(name));
    if (f >= 0)
        mem.SetValueDirect(mem.RecNo(), f, value);
}

}  // namespace

void TProjektFenster::installPostHooks()
{
    TMemTable& mem = MemTable();
    m_baseHooks = {mem.BeforeEdit, mem.BeforeInsert, mem.OnNewRecord};
    // after the base's step: a read-only right refuses, then the window's own step
    const auto hook = [this](const std::function<void()>& base, std::function<void()> own) {
        return [this, base, own = std::move(own)] {
            if (base)
                base();
            if (EreignisseIgnorieren)
                return;
            if (kern().NurLesen())
                throw VarodanError(MasterdataText(2277, "Sie haben für dieses Fenster nur Leserechte."), 2277);
            own();
        };
    };
    mem.BeforeEdit = hook(mem.BeforeEdit, [this] {
        m_prjNrAlt = prjPostField(MemTable(), "PROJ_NR").toString();
        m_bezAlt = prjPostField(MemTable(), "PROJ_BESCH").toString();
    });
    mem.BeforeInsert = hook(mem.BeforeInsert, [this] {
        // asked before the row exists, so that a cancelled question leaves no empty row
        m_prjNrVorschlag = PrjNrVorschlag();
        m_prjNrAlt = QLatin1String(PrjNrInsertMarker);
        m_bezAlt.clear();
    });
    mem.OnNewRecord = [this, base = mem.OnNewRecord] {
        if (base)
            base();
        if (!EreignisseIgnorieren)
            prjPostSet(MemTable(), "PROJ_NR", m_prjNrVorschlag);
    };
}

void TProjektFenster::releasePostHooks()
{
    // the base outlives this part of the window: an editor it commits must not come back here
    TMemTable& mem = MemTable();
    mem.BeforeEdit = m_baseHooks.at(0);
    mem.BeforeInsert = m_baseHooks.at(1);
    mem.OnNewRecord = m_baseHooks.at(2);
}

QString TProjektFenster::PrjNrVorschlag()
{
    TNeuNr nn(4);
    if (nn.ParamsInSchema() && !NeuPrjNrParamsDialog(this, nn))
        throw VarodanError(MasterdataText(7020, "Abbruch: es wurde keine neue %s vergeben.")
                               .replace(QLatin1String("%s"), MasterdataText(7004, "Projektnummer")));
    return nn.GenerateNeuPrjNr();
}

void TProjektFenster::DoBeforePost()
{
    TMemTable& mem = MemTable();
    TProjektKern::ZeileVorPost(mem, m_prjNrAlt == QLatin1String(PrjNrInsertMarker),
                               m_model->PtiFromIndex(static_cast<QSortFilterProxyModel*>(TreeNt->model())
                                                         ->mapToSource(TreeNt->currentIndex())));
    m_prjNrNeu = prjPostField(mem, "PROJ_NR").toString();
    m_bezNeu = prjPostField(mem, "PROJ_BESCH").toString();
}

void TProjektFenster::UpdateRecordInTable()
{
    try {
        PrjUmbenennenUndSchreiben(m_prjNrAlt, m_prjNrNeu, [this] { TDatenFormular::UpdateRecordInTable(); });
    } catch (const PrjNrRenameError& e) {
        prjPostSet(MemTable(), "PROJ_NR", m_prjNrAlt);  // the record shows the number that stays
        if (e.engine())
            ShowDatabaseError(*e.engine());  // in German first; the post's message follows
        throw;
    }
    TProjektKern::GridFolgtUmbenennung(MemTable(), m_prjNrAlt, m_prjNrNeu);
    treeAfterPost();
}

void TProjektFenster::InsertRecordInTable()
{
    TProjektKern::InsertOwnRow([this] { TDatenFormular::InsertRecordInTable(); },
                               [this] { return prjPostField(MemTable(), "ID"); });
    treeAfterPost();
}

void TProjektFenster::treeAfterPost()
{
    const TProjektBaumFolge folge = TProjektKern::BaumNachGridPost(*GetPrjTree(), MemTable(), m_prjNrAlt, m_prjNrNeu);
    ShowActionFailure(folge.ladeFehler);
    if (folge.knoten == TProjektBaumFolge::Knoten::Geaendert) {
        TreeNt->viewport()->update();
        sortTree();
    } else if (folge.knoten == TProjektBaumFolge::Knoten::Neu) {
        const bool was = m_doOnTreeChange;
        m_doOnTreeChange = false;
        try {
            fillTree();
            sortTree();
            // the node the grid belongs to stays current, without taking the focus
            const QModelIndex src = AktProj.isEmpty() ? QModelIndex() : m_model->FindTreeNtItem(AktProj, true);
            if (src.isValid())
                TreeNt->setCurrentIndex(static_cast<QSortFilterProxyModel*>(TreeNt->model())->mapFromSource(src));
        } catch (...) {
            m_doOnTreeChange = was;
            throw;
        }
        m_doOnTreeChange = was;
        ShowRecordCounter();
    }
    if (AktProj == m_prjNrAlt && m_prjNrAlt != QLatin1String(PrjNrInsertMarker))
        AktProj = m_prjNrNeu;
    if (folge.NummerMelden)
        SendShellMsg(ShellMsg::ProjectNumberChanged, folge.MeldeNr, 0);
}

void TProjektFenster::BuildRefreshMsgPost(qint64 ID)
{
    TDatenFormular::BuildRefreshMsgPost(ID);
    MsgList = PrjRefreshLinesPost(MsgList, RefreshLineComputer(), m_prjNrAlt, m_prjNrNeu, m_bezNeu != m_bezAlt);
}

void TProjektFenster::BuildRefreshMsgDelete()
{
    TDatenFormular::BuildRefreshMsgDelete();
    MsgList = PrjRefreshLinesDelete(MsgList, RefreshLineComputer());
}

void TProjektFenster::Delete(bool GanzeZeile)
{
    TMemTable& mem = MemTable();
    const std::vector<int> marked = DBGrid1->MarkedRows();
    if (mem.IsEmpty() || (!GanzeZeile && marked.empty())) {
        TDatenFormular::Delete(GanzeZeile);  // a single cell, or nothing
        return;
    }
    if (kern().NurLesen()) {
        ShowInfoMsg(MasterdataText(2277, "Sie haben für dieses Fenster nur Leserechte."));
        return;
    }
    // a grid row is a project: it goes with its branch and data, as the tree's delete does
    const QStringList nummern = TProjektKern::ZeilenNummern(mem, marked);
    TPrjLoeschUmfang umfang;
    if (PrjLoeschDialog(this, marked.empty() ? 100 : 101, nummern.value(0), umfang) != mrYes)
        return;
    mem.Cancel();
    // each project is deleted whole in its own transaction; the tree and grid show what stays
    const bool ok = guarded([&] {
        for (const QString& prjNr : nummern)
            PrjLoeschenMitWarten(*GetPrjTree(), prjNr, umfang, [this] { m_model->Clear(); });
    });
    const bool was = m_doOnTreeChange;
    m_doOnTreeChange = false;
    guarded([this] {
        fillTree();
        sortTree();
        const QModelIndex src = AktProj.isEmpty() ? QModelIndex() : m_model->FindTreeNtItem(AktProj, true);
        if (src.isValid())
            TreeNt->setCurrentIndex(static_cast<QSortFilterProxyModel*>(TreeNt->model())->mapFromSource(src));
        SetSQL();
    });
    m_doOnTreeChange = was;
    ShowRecordCounter();
    if (!ok)
        return;
    SendRefreshAfterDelete();
    SendShellMsg(ShellMsg::ProjectNumberChanged, 0, 0);
}
