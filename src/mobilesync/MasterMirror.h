#pragma once

#include <QList>
#include <QPair>
#include <QString>

#include <vector>

// Which local master-data rows (projects, partial services, tasks, activities) the service's
// lists replace, update or add: plain rules over records, so that the mirror writes only what
// they decide.

using TMirrorKey = QPair<QString, QString>;  // second empty for a table with one key column

// A local row, handed in ID order.
struct TMirrorLocalRow {
    qint64 ID = -1;
    TMirrorKey Key;
    QString Value;  // the one column the service owns besides the key
};

struct TMirrorServiceRow {
    TMirrorKey Key;
    QString Value;
};

enum class TMirrorAction {
    Update,  // writes Key and Value to the row RowId, or to the row Insert step InsertStep added
    Insert   // adds a row of Key and Value
};

struct TMirrorStep {
    TMirrorAction Action = TMirrorAction::Insert;
    qint64 RowId = -1;
    int InsertStep = -1;  // an update of a row this plan inserts (the service listed a key twice)
    TMirrorKey Key;
    QString Value;
};

struct TMirrorPlan {
    QList<qint64> Delete;           // local row ids, first
    std::vector<TMirrorStep> Steps;  // then these, in order
    int Inserts = 0;
};

// Rows keyed by the service: a local row whose key the list lacks is deleted; a listed key
// updates the first local row of that key when the value differs, or adds a row.
TMirrorPlan PlanKeyedMirror(const std::vector<TMirrorLocalRow>& local, const QList<TMirrorServiceRow>& service);

// The activities: Key.first is the description (the service's key), Value the short name. The
// local rows still listed are kept and, in ID order, take the list's entries by position
// (updated where description or short name differ); the list's surplus is added, the rows
// no longer listed are deleted.
TMirrorPlan PlanTaetigMirror(const std::vector<TMirrorLocalRow>& local, const QList<TMirrorServiceRow>& service);
