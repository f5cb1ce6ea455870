/*
 * Decides what a service's list of time records does to the local rows, as a plan that a caller
 * carries out; nothing is written here. One pass over the list yields one step per record and
 * gathers the listed ids, and a second pass over the local rows uses those ids to find rows to
 * delete. Separately, entries are compared by their upload form, to find a local entry again in
 * the list.
 */
#include "ZeitMirror.h"

#include "Pellix.h"

#include <QHash>

namespace {

QString refusedText(const TPellixZeit& z, const QString& why)
{
    return QStringLiteral("Zeit %1 (%2, %3) nicht übernommen: %4")
        .arg(z.MobileID)
        .arg(z.Kuerzel.isEmpty() ? QStringLiteral("ohne Kürzel") : z.Kuerzel,
             z.Datum.isValid() ? z.Datum.toString(QStringLiteral("dd.MM.yyyy")) : QStringLiteral("ohne Datum"), why);
}

}  // namespace

TZeitMirrorPlan PlanZeitMirror(const std::vector<TPellixZeit>& service, const TZeitMirrorInput& in)
{
    TZeitMirrorPlan plan;
    // Points into in.Local, so the map holds only as long as that vector is unchanged. When two
    // rows share an id, the first one wins.
    QHash<qint64, const TZeitLocalRow*> byMobile;
    for (const TZeitLocalRow& r : in.Local)
        if (r.IdMobile > 0 && !byMobile.contains(r.IdMobile))
            byMobile.insert(r.IdMobile, &r);
    // Every listed id, refused records included: an id the service still names is no
    // deletion, whoever it names it for.
    QSet<qint64> listed;
    // Holds accepted ids only: a refused record does not make a later, valid record with the same
    // id a duplicate.
    QSet<qint64> taken;
    plan.Steps.reserve(service.size());
    for (const TPellixZeit& z : service) {
        listed.insert(z.MobileID);
        TZeitMirrorStep step;
        // The first test that fails gives the reason. With a period of 1 to 31 March, a record of
        // 1 April that also has a foreign id is refused for its date.
        if (z.Kuerzel != in.Kuerzel)
            step.Reason = QStringLiteral("Kürzel eines anderen Mitarbeiters");
        else if (!z.Datum.isValid() || (in.FirstDay.isValid() && z.Datum < in.FirstDay) ||
                 (in.LastDay.isValid() && z.Datum > in.LastDay))
            step.Reason = QStringLiteral("Datum außerhalb des abgerufenen Zeitraums");
        else if (in.Foreign.contains(z.MobileID))
            step.Reason = QStringLiteral("ID gehört zu einem anderen Mitarbeiter");
        else if (taken.contains(z.MobileID))
            step.Reason = QStringLiteral("ID doppelt in der Liste");
        if (!step.Reason.isEmpty()) {
            plan.Refused << refusedText(z, step.Reason);
            plan.Steps.push_back(step);
            continue;
        }
        taken.insert(z.MobileID);
        const TZeitLocalRow* local = byMobile.value(z.MobileID, nullptr);
        if (!local)
            step.Action = TZeitMirrorAction::Insert;
        else {
            // A row with unsent edits still gets a step with its RowId, but its values stay.
            step.Action = local->Gesendet ? TZeitMirrorAction::Update : TZeitMirrorAction::KeepLocal;
            step.RowId = local->ID;
        }
        plan.Steps.push_back(step);
    }
    for (const TZeitLocalRow& r : in.Local) {
        if (r.IdMobile <= 0 || !r.Gesendet || listed.contains(r.IdMobile) || in.Keep.contains(r.IdMobile))
            continue;
        // A row outside the period, or without a date, proves nothing by its absence from the list
        // and stays.
        if ((in.FirstDay.isValid() && r.Datum < in.FirstDay) || !r.Datum.isValid() ||
            (in.LastDay.isValid() && r.Datum > in.LastDay))
            continue;
        plan.Delete << r.ID;
    }
    return plan;
}

namespace {

// A typed text as the service stores it: line breaks as LF, without blanks or line breaks at
// either end (its XML hands a remark back trimmed).
QString typedText(const QString& s)
{
    QString t = s;
    // CR LF has to go first: replacing single CRs first would turn one break into two LFs.
    t.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return t.trimmed();
}

bool sameSlot(const TPellixUpload& a, const TPellixUpload& b)
{
    return a.Datum == b.Datum && a.ZeitVon == b.ZeitVon && a.ZeitBis == b.ZeitBis && typedText(a.Projekt) == typedText(b.Projekt);
}

}  // namespace

bool SameTypedZeit(const TPellixZeit& a, const TPellixZeit& b)
{
    const TPellixUpload x = a.ToUpload();
    const TPellixUpload y = b.ToUpload();
    return sameSlot(x, y) && x.Pause == y.Pause && typedText(x.Teillst) == typedText(y.Teillst) &&
           typedText(x.Vorgang) == typedText(y.Vorgang) && typedText(x.Taetig) == typedText(y.Taetig) &&
           x.BesLeist == y.BesLeist && typedText(x.Bemerk) == typedText(y.Bemerk) && typedText(x.Params) == typedText(y.Params);
}

TSentMatch MatchSentZeit(const TPellixZeit& local, const QString& kuerzel, const std::vector<TPellixZeit>& service,
                         const QSet<qint64>& taken)
{
    TSentMatch match;
    const TPellixUpload mine = local.ToUpload();
    for (const TPellixZeit& z : service) {
        if (z.Kuerzel != kuerzel || z.MobileID <= 0 || taken.contains(z.MobileID) || !sameSlot(z.ToUpload(), mine))
            continue;
        if (SameTypedZeit(z, local)) {
            // An exact copy ends the search and drops a near match noted earlier, so at most one
            // of the two ids is set.
            match.MobileID = z.MobileID;
            match.SameSlot = -1;
            return match;
        }
        if (match.SameSlot < 0)
            match.SameSlot = z.MobileID;
    }
    return match;
}
