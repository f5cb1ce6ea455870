/*
 * Packs a dragged column into MIME data under a private type and unpacks it again at the drop.
 */
#include "SelectColumnDrag.h"

#include <QDataStream>
#include <QIODevice>
#include <QMimeData>

QString SelectColumnMimeType() { return QStringLiteral("application/x-varodan-select-column"); }

QMimeData* SelectColumnMimeData(const TSelectColumnDragObject* definition)
{
    auto* data = new QMimeData;
    if (!definition)
        return data;
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    // SelectColumnFromMimeData reads the fields in this same order and width. NewPosition is not
    // sent, so it arrives as 0.
    out << definition->FieldName << definition->DisplayName << qint32(definition->ID);
    data->setData(SelectColumnMimeType(), bytes);
    return data;
}

bool SelectColumnFromMimeData(const QMimeData* data, TSelectColumnDragObject& column)
{
    if (!data || !data->hasFormat(SelectColumnMimeType()))
        return false;
    QDataStream in(data->data(SelectColumnMimeType()));
    // Reading into a local leaves the caller's column untouched when the payload is cut short.
    TSelectColumnDragObject read;
    qint32 id = 0;
    in >> read.FieldName >> read.DisplayName >> id;
    if (in.status() != QDataStream::Ok)
        return false;
    read.ID = id;
    column = read;
    return true;
}
