#pragma once

#include "ItemData.h"
#include "ZeitenSave.h"

#include <QDate>
#include <QList>
#include <QPair>
#include <QTimer>
#include <QVariant>

class TPlannerItem;

// A move or resize waiting for the timed save; the values are kept, so a reload in between
// (which drops the planner's entries) still saves it.
struct TPendingMove {
    TPlannerItem* item = nullptr;  // only compared with the planner's live entries
    int id = 0;
    TItemData data;
    QDate day;
    QDate fromDay;
    TStoredEntry stored;
    // a Ctrl drag: the copy left behind, written with the move
    bool copy = false;
    TItemData copyData;
    QDate copyDay;
};

// The calendar window's state for moves, resizes and its own clipboard.
struct TKalenderMove {
    QList<TPendingMove> pending;
    QTimer timer;
    bool ctrlPressed = false;
    TPlannerItem* ctrlDragItem = nullptr;    // the copy shown while a Ctrl drag runs
    TPlannerItem* ctrlDragSource = nullptr;  // the entry dragged
    bool clbVorh = false;
    double clbStart = 0;
    double clbEnd = 0;
    QString clbMemo;
    TItemData clbItemData;
    QList<QPair<QString, QVariant>> clbParams;  // ZeitParam columns of the copied work entry
};
