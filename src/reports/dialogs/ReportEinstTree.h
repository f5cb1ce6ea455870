#pragma once

#include "FormPosition.h"

#include <QIcon>

class QModelIndex;
class QTreeView;
class QWidget;
class TEinstData;

// Entries of the stored-settings trees of the report dialogs.
TEinstData* ReportEinstOf(const QModelIndex& index);
// Pictures of the entries below parent (and their children): settings, folders open or closed,
// report entries, the public and private parts; headings have none.
void ApplyReportEinstIcons(QTreeView* view, const QModelIndex& parent);
// Window position (and the extra values) of the settings windows; a failure only warns.
void LoadReportEinstPosition(QWidget* form, const TFormPositionCallback& extra = {});
void SaveReportEinstPosition(QWidget* form, const TFormPositionCallback& extra = {});
