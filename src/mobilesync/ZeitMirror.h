#pragma once

#include "PellixRecords.h"

#include <QDate>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <vector>

// Which side wins when the service's list of time entries meets the local rows, and what is
// deleted: plain rules over records, so that the mirror writes only what they decide.

// A local row of the account's employee that the service gave an id.
struct TZeitLocalRow {
    qint64 ID = -1;
    qint64 IdMobile = -1;
    bool Gesendet = false;  // false: edited here since, the local copy wins
    QDate Datum;
};

struct TZeitMirrorInput {
    QString Kuerzel;  // the account's employee
    QDate FirstDay;   // the period asked for; null: no lower bound
    QDate LastDay;    // last day asked for (inclusive)
    std::vector<TZeitLocalRow> Local;  // that employee's rows only
    QSet<qint64> Foreign;              // ids that other employees' rows hold
    // Ids confirmed since the last complete list: sent in this run or in a run whose list
    // did not come. A list may lag behind them, so its silence deletes none of them.
    QSet<qint64> Keep;
};

enum class TZeitMirrorAction {
    Insert,     // new local row
    Update,     // the service's copy replaces RowId
    KeepLocal,  // RowId is edited here and not sent yet
    Refuse      // not taken; Reason says why
};

struct TZeitMirrorStep {
    TZeitMirrorAction Action = TZeitMirrorAction::Refuse;
    qint64 RowId = -1;
    QString Reason;
};

struct TZeitMirrorPlan {
    std::vector<TZeitMirrorStep> Steps;  // one per service record, in its order
    QList<qint64> Delete;                // local row ids
    QStringList Refused;                 // one message per refused record
};

TZeitMirrorPlan PlanZeitMirror(const std::vector<TPellixZeit>& service, const TZeitMirrorInput& in);

// Whether two entries hold the same values in every field a user types: day, start, end and
// pause as they are sent ("hh:nn"), project, partial service, task, activity, extra service,
// remark and parameters, their texts compared as the service stores them: a line break alike in
// any form (the service's XML gives LF), blanks and line breaks at either end aside.
bool SameTypedZeit(const TPellixZeit& a, const TPellixZeit& b);

struct TSentMatch {
    // The listed entry that is this one (a killed run sent it without keeping the answer);
    // -1 when there is none.
    qint64 MobileID = -1;
    // Else a listed entry of the same employee, day, start, end and project whose other fields
    // differ: another entry, never taken for this one; -1 when there is none.
    qint64 SameSlot = -1;
};

// Looks among the listed entries of the employee for the local entry's copy, skipping ids a
// local row holds (taken).
TSentMatch MatchSentZeit(const TPellixZeit& local, const QString& kuerzel, const std::vector<TPellixZeit>& service,
                         const QSet<qint64>& taken);
