#include "PrjDeleteWork.h"

#include "Pellix.h"
#include "PrjTree.h"
#include "PrjTreeItem.h"
#include "Sprache.h"

namespace {

QString prjDeleteText(int nr, const char* fallback)
{
    const QString t = SprachStrings() ? SprachStrings()->LoadStr(nr) : QString();
    return t.isEmpty() ? QString::fromUtf8(fallback) : t;
}

}  // namespace

TPrjMobil TPrjMobil::Standard()
{
    TPrjMobil m;
    m.SyncOn = [] { return PellixSyncInstance().DoSync; };
    m.DeletePrj = [](const QString& prjNr) { return PellixSyncInstance().DeletePrj(prjNr, false); };
    m.DeleteTeillstAlle = [](const QString& prjNr) { return PellixSyncInstance().DeleteTeillstAlle(prjNr); };
    return m;
}

QString PrjLoeschFrage(int frageId, const QString& prjNr)
{
    if (frageId == 101)
        return prjDeleteText(101, "Sollen die markierten Datensätze gelöscht werden?");
    QString t = prjDeleteText(2302, "Soll das Projekt %s mit allen Unterprojekten gelöscht werden?");
    const qsizetype at = t.indexOf(QLatin1String("%s"));
    return at < 0 ? t : t.replace(at, 2, prjNr);
}

bool PrjLoeschen(TPrjTree& tree, const QString& prjNr, const TPrjLoeschUmfang& umfang, const TPrjMobil& mobil,
                 const std::function<void()>& vorFreigabe)
{
    TPrjTreeItem* pti = prjNr.isEmpty() ? nullptr : tree.FindPrjByNr(prjNr);
    if (!pti || pti == tree.Root())
        return false;
    const QString nr = pti->PrjNr();
    pti->DeleteProject(umfang.Aufw, umfang.Rg, umfang.Vorg);
    if (vorFreigabe)
        vorFreigabe();
    tree.UnregisterNode(pti);
    pti->Delete();
    // The service learns of it only once the rows are gone; its failures do not undo them.
    if (mobil.SyncOn && mobil.SyncOn()) {
        if (mobil.DeletePrj)
            mobil.DeletePrj(nr);
        if (mobil.DeleteTeillstAlle)
            mobil.DeleteTeillstAlle(nr);
    }
    return true;
}
