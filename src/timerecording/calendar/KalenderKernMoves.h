#pragma once

#include "ItemData.h"
#include "Outcome.h"
#include "ZeitenSave.h"

#include <QDate>
#include <QString>

// The calendar core's moves and resizes waiting for their timed save (KalenderKernMoves.cpp).

// A move or resize of a stored entry as the window keeps it for the timed save, with the copy a
// Ctrl drag leaves at the old place.
struct TKalenderMoveInput {
    int id = 0;
    TItemData data;  // at its new place
    QDate day;
    QDate fromDay;
    TStoredEntry stored;  // the row as loaded: the update goes through only while it holds it
    bool copy = false;
    TItemData copyData;
    QDate copyDay;
    bool resized = false;  // its edges dragged, not the whole entry
};

// Where an entry shows in the planner: the day's position and its minutes.
struct TKalenderPlace {
    int pos = 0;
    int startMin = 0;
    int endMin = 0;
};

// What a drag or a resize of a stored entry came to. Unchanged: nothing to do (same place, or
// no stored entry); else the entry shows at place, its new one or, refused, the one it had.
struct TKalenderDragResult {
    bool changed = false;
    bool refused = false;
    QString message;  // why refused; shown before the entry goes back
    TKalenderPlace place;
};

// A move or resize waiting for the timed save. key is the planner entry's identity, only
// compared, never read; the values are kept, so that a reload in between still saves it.
struct TKalenderPendingMove {
    const void* key = nullptr;
    TKalenderMoveInput move;
};

// The timed save of one pending move: its outcome and, done, the row as now stored.
struct TKalenderMoveSaved {
    TOutcome outcome;
    const void* key = nullptr;
    int id = 0;
    TItemData data;
    QDate day;
    TStoredEntry stored;
};
