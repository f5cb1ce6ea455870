/*
 * Keeps a tree view's header and the column definitions of a project tree in step, in both
 * directions. Definitions become model columns first and header sections after that; on the way
 * back, the shown order and widths are gathered from the header and handed to the tree. Changes
 * made here raise a flag for their duration, so that only other resizes reach OnColumnResize.
 */
#include "PrjTreeHeader.h"

#include "PrjColumnWork.h"
#include "PrjTree.h"
#include "PrjTreeModel.h"
#include "VroTypes.h"

#include <QHeaderView>
#include <QTreeView>

namespace {

// Sets the flag for the time of a header update, also when it ends early.
class PrjTreeHeaderUpdating final {
public:
    // The earlier value is kept and put back, so an update nested in another one leaves the flag
    // set until the outer one ends.
    explicit PrjTreeHeaderUpdating(bool& flag) : m_flag(flag), m_previous(flag) { m_flag = true; }
    ~PrjTreeHeaderUpdating() { m_flag = m_previous; }
    PrjTreeHeaderUpdating(const PrjTreeHeaderUpdating&) = delete;
    PrjTreeHeaderUpdating& operator=(const PrjTreeHeaderUpdating&) = delete;

private:
    bool& m_flag;
    bool m_previous;
};

}  // namespace

TPrjTreeHeader::TPrjTreeHeader(TPrjTreeCustom& tree, TPrjTreeModel& model, QTreeView& view, QObject* parent)
    : QObject(parent), m_tree(tree), m_model(model), m_view(view)
{
    // The widths are the definitions'; a stretched last section would override them.
    m_view.header()->setStretchLastSection(false);
    m_view.header()->setSectionsMovable(true);
    connect(m_view.header(), &QHeaderView::sectionResized, this, &TPrjTreeHeader::sectionResized);
}

void TPrjTreeHeader::sectionResized(int logical, int oldSize, int newSize)
{
    if (!m_updating && OnColumnResize)
        OnColumnResize(logical, oldSize, newSize);
}

void TPrjTreeHeader::SetVstHeaderColumns()
{
    PrjTreeHeaderUpdating updating(m_updating);
    const QList<TPrjTreeCustom::THeaderColumn> columns = m_tree.HeaderColumns(m_view.viewport()->width());
    QList<TPrjTreeModel::TModelColumn> modelColumns;
    for (const TPrjTreeCustom::THeaderColumn& c : columns) {
        TPrjTreeModel::TModelColumn m;
        m.Id = c.Id;
        // A negative Id, or one without a definition, leaves the caption and the other fields at
        // their defaults, but the column still gets its section.
        if (const TPrjColumnDef* def = c.Id >= 0 ? m_tree.ColumnDefs().FindColDefByID(c.Id) : nullptr) {
            m.Caption = def->DisplayName;
            m.FieldName = def->FieldName;
            m.AlignRight = def->Typ == iftFloat;
        }
        modelColumns.append(m);
    }
    // The model has to know its columns before the loop below, because the header takes its
    // sections from the model.
    m_model.SetModelColumns(modelColumns);
    // The columns come in position order: the shown order is the model's.
    QHeaderView* header = m_view.header();
    // Sections before i are already in place, so each move shifts only later ones. Shown order 2,
    // 0, 1 becomes 0, 2, 1 at i = 0 and 0, 1, 2 at i = 1.
    for (int i = 0; i < int(columns.size()); ++i) {
        if (header->visualIndex(i) != i)
            header->moveSection(header->visualIndex(i), i);
        header->resizeSection(i, columns[i].Width);
    }
}

QList<TPrjTreeCustom::THeaderColumn> TPrjTreeHeader::shownColumns() const
{
    QList<TPrjTreeCustom::THeaderColumn> columns;
    const QHeaderView* header = m_view.header();
    const QList<TPrjTreeModel::TModelColumn>& model = m_model.ModelColumns();
    for (int i = 0; i < int(model.size()) && i < header->count(); ++i)
        columns.append({model[i].Id, header->visualIndex(i), header->sectionSize(i)});
    return columns;
}

void TPrjTreeHeader::SetColDefsPosition() const { m_tree.SetColDefsPosition(shownColumns()); }

void TPrjTreeHeader::SetColDefsWidth() const { m_tree.SetColDefsWidth(shownColumns()); }

void TPrjTreeHeader::AdjustLastHeaderCol()
{
    if (m_tree.MultipleScreenScalings)
        return;
    QHeaderView* header = m_view.header();
    const int count = header->count();
    if (count == 0)
        return;
    PrjTreeHeaderUpdating updating(m_updating);
    // The user can move sections, so the last one is looked up by shown position, not by logical
    // index.
    const int last = header->logicalIndex(count - 1);
    int others = 0;
    for (int i = 0; i < count; ++i)
        if (i != last && !header->isSectionHidden(i))
            others += header->sectionSize(i);
    // With a viewport of 500 and 420 taken by the others, the section gets 80; with 520 taken, the
    // difference is negative and the minimum section size applies.
    header->resizeSection(last, qMax(header->minimumSectionSize(), m_view.viewport()->width() - others));
}
