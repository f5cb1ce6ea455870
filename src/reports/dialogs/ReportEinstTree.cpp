/*
 * Connects the rows of a settings tree with the entries behind them, picks their icons and keeps
 * the window position. ReportEinstOf fetches the entry from a row; ApplyReportEinstIcons uses it
 * while walking down the tree.
 */
#include "ReportEinstTree.h"

#include "EinstWork.h"
#include "ExceptionText.h"
#include "HierarchieViews.h"

#include <QStandardItemModel>
#include <QStyle>
#include <QTreeView>

#include <exception>

TEinstData* ReportEinstOf(const QModelIndex& index)
{
    // The pointer is read from column 0, so an index of another column in the row works too.
    const QModelIndex first = index.sibling(index.row(), 0);
    return first.isValid()
               ? static_cast<TEinstData*>(static_cast<THierarchieItem*>(first.data(HierarchieItemRole).value<void*>()))
               : nullptr;
}

void ApplyReportEinstIcons(QTreeView* view, const QModelIndex& parent)
{
    // Without a model, or with one of another class such as a proxy, the icons stay as they are.
    auto* model = qobject_cast<QStandardItemModel*>(view->model());
    if (!model)
        return;
    QStyle* s = view->style();
    for (int r = 0; r < model->rowCount(parent); ++r) {
        const QModelIndex i = model->index(r, 0, parent);
        const TEinstData* node = ReportEinstOf(i);
        QStandardItem* item = model->itemFromIndex(i);
        // A row without an entry is skipped together with its children.
        if (!node || !item)
            continue;
        QIcon icon;
        // The order decides: a public folder whose DlgId is -1 gets the link icon, not the detail
        // view icon.
        if (node->IsHeader)
            icon = QIcon();
        else if (!node->IsFolder)
            icon = s->standardIcon(QStyle::SP_FileIcon);
        else if (node->FolderType == efPublic)
            icon = s->standardIcon(QStyle::SP_DirLinkIcon);
        else if (node->FolderType == efPrivate)
            icon = s->standardIcon(QStyle::SP_DirHomeIcon);
        else if (node->DlgId == -1)
            icon = s->standardIcon(QStyle::SP_FileDialogDetailedView);
        else
            icon = s->standardIcon(view->isExpanded(i) ? QStyle::SP_DirOpenIcon : QStyle::SP_DirClosedIcon);
        // The open or closed picture reflects this moment, so it has to be applied again after a
        // folder is expanded or collapsed. An empty icon removes an earlier one.
        item->setIcon(icon);
        ApplyReportEinstIcons(view, i);
    }
}

void LoadReportEinstPosition(QWidget* form, const TFormPositionCallback& extra)
{
    try {
        // A failure derived from std::exception ends here, so the window still opens.
        LoadFormPositionExt(TExtIniTyp::teRegistry, QString(), form, extra, false, true, fsNormal, true, true);
    } catch (const std::exception& e) {
        qWarning("Window position not restored: %s", qPrintable(ExceptionText(e)));
    }
}

void SaveReportEinstPosition(QWidget* form, const TFormPositionCallback& extra)
{
    try {
        SaveFormPosition(TExtIniTyp::teRegistry, QString(), form, extra, true, true);
    } catch (const std::exception& e) {
        qWarning("Window position not saved: %s", qPrintable(ExceptionText(e)));
    }
}
