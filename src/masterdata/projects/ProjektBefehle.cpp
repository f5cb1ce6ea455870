/*
 * Answers the project window's events with small result structs built from plain data, so that the
 * rules run without touching a control. The lookups go through the project tree, and the
 * questions, rights and sums through TProjektKern. What outlives a call sits in three objects: the
 * appointment list of the drags, the edit flags of the open record and the pointer to the
 * gross-sum parameter. Order matters for two of them: a drop finds appointments only after a
 * drag-over or a set source created the list, and the gross sum stays empty until Lesen has found
 * its parameter.
 */
#include "ProjektBefehle.h"

#include "DropTermineWork.h"
#include "MemTable.h"
#include "PrjPostWork.h"
#include "PrjTree.h"
#include "PrjTreeItem.h"
#include "ProjektParam.h"
#include "ProjektWork.h"
#include "TeilleistungenWork.h"

TProjektBaumZiehen::TProjektBaumZiehen() = default;
TProjektBaumZiehen::~TProjektBaumZiehen() = default;

// nurLesen stops the start of a drag but not a drop; ProjektAblegen declines that one later, with
// its message.
TProjektZiehOutcome TProjektBaumZiehen::Ereignis(const TProjektBaumEreignis& e, bool nurLesen)
{
    using Art = TProjektBaumEreignis::Art;
    TProjektZiehOutcome s;
    switch (e.Typ) {
    case Art::Zug:
        if (!nurLesen && !e.Knoten.isEmpty()) {
            s.Ziehen = e.Knoten;
            s.Geschluckt = true;
        }
        break;
    // Without data Annehmbar is not called, so such an event does not create the list either.
    case Art::Ueber: s.Geschluckt = s.Annehmen = e.Daten && Annehmbar(e.Projekt, e.Formate); break;
    case Art::Ablage:
        // A drop is swallowed and accepted even when it brings nothing usable; DragPrj and Termine
        // then stay unset.
        s.Geschluckt = s.Annehmen = true;
        if (e.Daten)
            s.DragPrj = e.Projekt;
        // TerminePruefen uses m_liste without testing it, so Termine must not become true while
        // the list is missing.
        s.Termine = e.Daten && !s.DragPrj && m_liste;
        break;
    case Art::Anderes: break;
    }
    return s;
}

bool TProjektBaumZiehen::Annehmbar(const std::optional<QString>& projekt, const QStringList& formate)
{
    if (projekt)
        return true;
    // Created at the first drag that is no project and then kept, so the drop that follows reads
    // through the same list.
    if (!m_liste)
        m_liste = std::make_shared<TDropTerminListZeiten>();
    return m_liste->DragOver(formate);
}

void TProjektBaumZiehen::SetQuelle(std::shared_ptr<TAppointmentSource> quelle)
{
    // The former list is replaced, not changed: a pointer taken from Liste() before this call is
    // no longer kept alive by this object.
    m_liste = std::make_shared<TDropTerminListZeiten>(std::move(quelle));
}

TDropCheck TProjektBaumZiehen::TerminePruefen(const QByteArray& beschreibung)
{
    return m_liste->CheckDrop(beschreibung);
}

TOutcome ProjektAblegen(const TProjektKern& kern, const QString& dragPrj, const QString& zielNr)
{
    if (dragPrj.isEmpty() || zielNr.isEmpty() || zielNr == dragPrj)
        return TOutcome::Of(TOutcome::Kind::Nothing);
    // Asked after the test for a pointless drop, so dropping a project on itself stays silent
    // under a read-only right too.
    if (TOutcome recht = kern.Schreibrecht(); recht.refused()) {
        recht.severity = TOutcome::Severity::Info;  // a drop is only declined
        return recht;
    }
    // each "%s" in turn, the next searched after the number put in (which may hold "%s" itself)
    QString frage = MasterdataText(2301, "Soll das Projekt %s unter das Projekt %s verschoben werden?");
    qsizetype from = 0;
    for (const QString& a : {dragPrj, zielNr}) {
        const qsizetype at = frage.indexOf(QLatin1String("%s"), from);
        if (at < 0)
            break;
        frage.replace(at, 2, a);
        // With the default text and dragPrj "A%s" the first placeholder is at 17, and the search
        // goes on at 20, behind the inserted number.
        from = at + a.size();
    }
    TOutcome o = TOutcome::Of(TOutcome::Kind::Question);
    o.textNumber = 2301;
    o.message = frage;
    o.field = zielNr;
    return o;
}

bool TProjektBearbeitung::Geaendert(const QString& recordNr)
{
    if (m_laedt || recordNr.isEmpty() || m_bearbeitet)
        return false;
    m_bearbeitet = true;
    return true;
}

std::optional<QString> TProjektBearbeitung::UmbenennenFrage(const QString& recordNr, const QString& neuNr) const
{
    if (!m_bearbeitet || m_fragt || neuNr.trimmed() == recordNr)
        return std::nullopt;
    return TProjektKern::UmbenennenFrage(recordNr, neuNr.trimmed());
}

std::optional<QString> TProjektBearbeitung::VerlassenFrage(const QString& recordNr) const
{
    if (!m_bearbeitet)
        return std::nullopt;
    return TProjektKern::VerlassenFrage(recordNr);
}

TProjektUebernahme ProjektUebernahme(const TPrjTree& tree, const QString& aktProj, bool vorgChecked,
                                     bool otherChecked, const QString& anderes)
{
    const TPrjTreeItem* pti = aktProj.isEmpty() ? nullptr : tree.FindPrjByNr(aktProj);
    const TPrjTakeover t = PrjTakeoverState(pti && !pti->Vorg().isEmpty(), vorgChecked, otherChecked);
    TProjektUebernahme u;
    u.VorgEnabled = t.VorgEnabled;
    // The two check flags report a change, not a state: a button that is already checked gives
    // false, so the caller has nothing to set again.
    u.VorgPruefen = t.VorgChecked && !vorgChecked;
    u.AnderePruefen = t.OtherChecked && !otherChecked;
    u.EditEnabled = t.EditEnabled;
    u.LabelLeeren = anderes.isEmpty();
    return u;
}

QString ProjektUebernahmeQuelle(const TPrjTree& tree, const QString& aktProj, bool vomVorg, const QString& anderes)
{
    const TPrjTreeItem* pti = aktProj.isEmpty() ? nullptr : tree.FindPrjByNr(aktProj);
    return PrjTakeoverSource(vomVorg, pti ? pti->Vorg() : QString(), anderes, aktProj);
}

QString ProjektBezeichnung(const TPrjTree& tree, const QString& nr)
{
    const TPrjTreeItem* pti = nr.isEmpty() ? nullptr : tree.FindPrjByNr(nr);
    return pti ? pti->PrjBez() : QString();
}

QPair<QString, QString> ProjektNrBez(const TPrjTree& tree, const QString& nr)
{
    const TPrjTreeItem* pti = nr.isEmpty() ? nullptr : tree.FindPrjByNr(nr);
    return pti ? qMakePair(pti->PrjNr(), pti->PrjBez()) : QPair<QString, QString>();
}

TProjektLoeschOutcome ProjektLoeschPlan(const TMemTable& grid, const std::vector<int>& marked, bool ganzeZeile)
{
    TProjektLoeschOutcome plan;
    // No marks and ganzeZeile false means a single cell; marked rows count as rows whatever
    // ganzeZeile says.
    plan.Zelle = grid.IsEmpty() || (!ganzeZeile && marked.empty());
    if (plan.Zelle)
        return plan;
    // With no marks ZeilenNummern takes the current row, which is the case question 100 speaks of.
    plan.Frage = marked.empty() ? 100 : 101;
    plan.Nummern = TProjektKern::ZeilenNummern(grid, marked);
    return plan;
}

TProjektKopie ProjektKopieren(TPrjTree& tree, const QString& prjNr, const QString& neuNr, bool mitUnterPrj)
{
    TActionFailure failure;
    TProjektKopie kopie{TProjektKern::Duplizieren(tree, prjNr, neuNr, mitUnterPrj, &failure), std::nullopt};
    // Duplizieren fills failure while kopie is being built, so it can be looked at only now; it
    // may be set although the outcome is Done.
    if (failure.error)
        kopie.fehler = std::move(failure);
    return kopie;
}

void TProjektBrutto::Lesen(TProjektParamList* params, bool option, int recht)
{
    m_param = TProjektKern::BruttoParam(params, option, recht);
}

std::optional<QString> TProjektBrutto::Berechnet(const QString& prjNr) const
{
    if (!m_param || prjNr.isEmpty())
        return std::nullopt;
    return TProjektKern::BruttoGespeichert(prjNr, m_param->Format);
}

std::optional<QString> TProjektBrutto::NachParam(const QString& prjNr, const QString& name, const QString& neu) const
{
    if (!m_param || m_schreibt)
        return std::nullopt;
    return TProjektKern::BruttoNachParam(prjNr, name, neu, m_param->Format);
}

void ProjektStatusEingabe(TProjektEingabe& in, bool option, const TProjektParamList* params)
{
    // The assignment is intended: a missing parameter leaves Status null, and PostRecord reads
    // Params only when Status is set.
    if (!option || !(in.Status = TProjektKern::StatusParam(params)))
        return;
    in.Params = params;
}

TProjektAdresse ProjektAdresse(const TMemTable& grid, const TProjektPickerWahl& wahl)
{
    return {QStringLiteral("Projektparameter Adresse"), wahl.start, TProjektKern::AdressDaten(grid, wahl.field)};
}

QString ProjektNrAbbruch()
{
    return MasterdataText(7020, "Abbruch: es wurde keine neue %s vergeben.")
        .replace(QLatin1String("%s"), MasterdataText(7004, "Projektnummer"));
}

bool ProjektNummerFolgt(QString& nr, const TProjektPostDone& nach)
{
    // Numbers other than the renamed one stay untouched, so each number the window holds can be
    // passed through here.
    if (nr != nach.AltNr)
        return false;
    nr = nach.NeuNr;
    return true;
}

QString ProjektAbschlLinks(const TPrjAbschlFrage& frage)
{
    QStringList links = frage.Links;
    // Real line breaks inside a link become a written backslash and n before the join, since the
    // join uses the real break between links: "Ja" break "alle" and "Nein" give two lines, not
    // three.
    links.replaceInStrings(QStringLiteral("\n"), QStringLiteral("\\n"));
    return links.join(u'\n');
}
