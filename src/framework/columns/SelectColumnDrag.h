#pragma once

#include <QString>

class QMimeData;

// What a column dragged from the floating column list carries. The receiver of the drop may
// set NewPosition for its own use.
struct TSelectColumnDragObject {
    QString FieldName;
    QString DisplayName;
    int ID = 0;
    int NewPosition = 0;
    bool operator==(const TSelectColumnDragObject&) const = default;
};

// The MIME type of the payload; receivers accept a drag only when it is present.
QString SelectColumnMimeType();

// The payload of a drag that started on the definition, or on an empty area (null): then the
// data carries nothing a receiver accepts. The caller owns the result (QDrag takes it).
QMimeData* SelectColumnMimeData(const TSelectColumnDragObject* definition);

// The column a payload carries; false when it carries none.
bool SelectColumnFromMimeData(const QMimeData* data, TSelectColumnDragObject& column);
