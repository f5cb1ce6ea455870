#pragma once

#include <QTimer>

class TPlannerItem;

// The calendar window's state while entries are dragged; the pending moves and the clipboard
// are its core's.
struct TKalenderMove {
    QTimer timer;  // the timed save of the pending moves
    bool ctrlPressed = false;
    TPlannerItem* ctrlDragItem = nullptr;    // the copy shown while a Ctrl drag runs
    TPlannerItem* ctrlDragSource = nullptr;  // the entry dragged
};
