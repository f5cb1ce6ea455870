/*
 * Compares local rows with the service's list and returns a plan of ids to delete and ordered
 * writes, without touching a database. One function matches rows by key, the other by position;
 * entries that already agree produce no step.
 */
#include "MasterMirror.h"

#include <QHash>
#include <QSet>

TMirrorPlan PlanKeyedMirror(const std::vector<TMirrorLocalRow>& local, const QList<TMirrorServiceRow>& service)
{
    TMirrorPlan plan;
    QSet<TMirrorKey> listed;
    for (const TMirrorServiceRow& r : service)
        listed.insert(r.Key);
    // The row each listed key writes to: a local id, or the insert step that adds it.
    struct Target {
        qint64 rowId = -1;
        int insertStep = -1;
        QString value;
    };
    QHash<TMirrorKey, Target> target;
    // Rows come in ID order, so the first one of a key becomes its target; later ones with a
    // listed key stay as they are.
    for (const TMirrorLocalRow& r : local) {
        if (!listed.contains(r.Key))
            plan.Delete << r.ID;
        else if (!target.contains(r.Key))
            target.insert(r.Key, {r.ID, -1, r.Value});
    }
    for (const TMirrorServiceRow& r : service) {
        auto it = target.find(r.Key);
        if (it != target.end()) {
            if (it->value == r.Value)
                continue;
            plan.Steps.push_back({TMirrorAction::Update, it->rowId, it->insertStep, r.Key, r.Value});
            // A key listed twice is compared with its planned value: A=1, A=2 on an empty table
            // gives an insert as step 0, then an update with InsertStep 0.
            it->value = r.Value;
            continue;
        }
        target.insert(r.Key, {-1, int(plan.Steps.size()), r.Value});
        plan.Steps.push_back({TMirrorAction::Insert, -1, -1, r.Key, r.Value});
        ++plan.Inserts;
    }
    return plan;
}

TMirrorPlan PlanTaetigMirror(const std::vector<TMirrorLocalRow>& local, const QList<TMirrorServiceRow>& service)
{
    TMirrorPlan plan;
    QSet<QString> listed;
    for (const TMirrorServiceRow& r : service)
        listed.insert(r.Key.first);
    QList<const TMirrorLocalRow*> kept;
    for (const TMirrorLocalRow& r : local) {
        if (listed.contains(r.Key.first))
            kept << &r;
        else
            plan.Delete << r.ID;
    }
    // Example: kept X, Z and listed X, Y, Z: X stays, the row of Z becomes Y, and Z is inserted.
    for (qsizetype i = 0; i < service.size(); ++i) {
        const TMirrorServiceRow& s = service.at(i);
        if (i < kept.size()) {
            const TMirrorLocalRow& r = *kept.at(i);
            if (r.Key.first == s.Key.first && r.Value == s.Value)
                continue;
            plan.Steps.push_back({TMirrorAction::Update, r.ID, -1, s.Key, s.Value});
        } else {
            plan.Steps.push_back({TMirrorAction::Insert, -1, -1, s.Key, s.Value});
            ++plan.Inserts;
        }
    }
    return plan;
}
