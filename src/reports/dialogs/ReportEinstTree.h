#pragma once

#include <QIcon>

class QModelIndex;
class QTreeView;
class TEinstData;

// Entries of the stored-settings trees of the report dialogs.
TEinstData* ReportEinstOf(const QModelIndex& index);
// Pictures of the entries below parent (and their children): settings, folders open or closed,
// report entries, the public and private parts; headings have none.
void ApplyReportEinstIcons(QTreeView* view, const QModelIndex& parent);
