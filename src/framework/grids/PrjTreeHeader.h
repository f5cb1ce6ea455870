#pragma once

#include "PrjTree.h"

#include <QList>
#include <QObject>

#include <functional>

class QTreeView;
class TPrjTreeModel;

// Binds the overview columns of a project tree to the header of a tree view showing its model:
// builds the sections from the column definitions, reads the user's order and widths back into
// them, and fits the last section to the view.
class TPrjTreeHeader final : public QObject {
    Q_OBJECT
public:
    TPrjTreeHeader(TPrjTreeCustom& tree, TPrjTreeModel& model, QTreeView& view, QObject* parent = nullptr);

    // Called when the user resizes a section (logical index, old and new width); not while the
    // sections are built or fitted here.
    std::function<void(int logical, int oldSize, int newSize)> OnColumnResize;

    // The model's columns and the header's sections from the definitions, in their order.
    void SetVstHeaderColumns();
    // The shown position and width of each section into the definitions.
    void SetColDefsPosition() const;
    void SetColDefsWidth() const;
    // Without MultipleScreenScalings the section shown last takes the client width that the
    // others leave.
    void AdjustLastHeaderCol();

private:
    void sectionResized(int logical, int oldSize, int newSize);
    QList<TPrjTreeCustom::THeaderColumn> shownColumns() const;

    TPrjTreeCustom& m_tree;
    TPrjTreeModel& m_model;
    QTreeView& m_view;
    bool m_updating = false;
};
