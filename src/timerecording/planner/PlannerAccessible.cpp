/*
 * Presents the planner to Qt's accessibility layer as a table whose cell, entry and footer
 * children are made when asked for. The installed factory answers a query for a planner with a
 * TPlannerAccessible, which numbers its children in a fixed sequence of blocks: real widgets,
 * cells of the shown rows, entries, footer captions. child and childAt go through childOf, which
 * keeps a registered object per kind and coordinates, and indexOfChild undoes the numbering of
 * child. Those objects store no text or geometry, only a guarded pointer and numbers, and read the
 * rest from the planner and its layout.
 */
#include "PlannerAccessible.h"

#include "MyPlanner.h"

#include <QPointer>

namespace {

// One cell, entry or footer caption; asks the planner for its text and place each time, so
// that it follows scrolling and changes of the entries.
class TPlannerChildAccessible final : public QAccessibleInterface {
public:
    TPlannerChildAccessible(TMyPlanner* planner, TPlannerAccessible::Kind kind, int a, int b)
        : m_planner(planner), m_kind(kind), m_a(a), m_b(b)
    {
    }

    bool isValid() const override
    {
        if (!m_planner)
            return false;
        // The row is tested against the whole day, not the rows shown: a cell scrolled out of view
        // stays valid, although indexOfChild then gives -1 for it.
        switch (m_kind) {
        case TPlannerAccessible::Kind::Cell: return m_a < m_planner->Positions() && m_b < m_planner->RowCount();
        case TPlannerAccessible::Kind::Item: return m_a < m_planner->ItemCount();
        case TPlannerAccessible::Kind::Footer: return m_planner->FooterVisible() && m_a < m_planner->Positions();
        }
        return false;
    }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return m_planner ? m_planner->window()->windowHandle() : nullptr; }
    QAccessibleInterface* parent() const override { return QAccessible::queryAccessibleInterface(m_planner.data()); }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessibleInterface* focusChild() const override { return nullptr; }
    void setText(QAccessible::Text, const QString&) override {}

    QString text(QAccessible::Text t) const override
    {
        if (t != QAccessible::Name || !isValid())
            return {};
        switch (m_kind) {
        case TPlannerAccessible::Kind::Cell: return m_planner->CellAccessibleName(m_a, m_b);
        case TPlannerAccessible::Kind::Item: return m_planner->ItemAccessibleName(m_planner->Item(m_a));
        case TPlannerAccessible::Kind::Footer: return m_planner->FooterAccessibleName(m_a);
        }
        return {};
    }

    QRect rect() const override
    {
        if (!isValid())
            return {};
        const TPlannerLayout& layout = m_planner->Layout();
        QRect r;
        switch (m_kind) {
        case TPlannerAccessible::Kind::Cell: r = layout.CellRect(m_a, m_b); break;
        case TPlannerAccessible::Kind::Item: r = layout.ItemRect(m_a); break;
        case TPlannerAccessible::Kind::Footer: r = layout.FooterRect(m_a); break;
        }
        // Layout rectangles are in viewport coordinates while accessibility wants screen ones;
        // only the corner needs mapping, the size is the same in both.
        return QRect(m_planner->viewport()->mapToGlobal(r.topLeft()), r.size());
    }

    QAccessible::Role role() const override
    {
        switch (m_kind) {
        case TPlannerAccessible::Kind::Cell: return QAccessible::Cell;
        case TPlannerAccessible::Kind::Item: return QAccessible::ListItem;
        case TPlannerAccessible::Kind::Footer: return QAccessible::StaticText;
        }
        return QAccessible::NoRole;
    }

    QAccessible::State state() const override
    {
        QAccessible::State s;
        if (!isValid()) {
            s.invalid = true;
            return s;
        }
        if (m_kind == TPlannerAccessible::Kind::Cell) {
            s.selectable = true;
            s.selected = m_planner->IsSelected(m_a, m_b);
        } else if (m_kind == TPlannerAccessible::Kind::Item) {
            s.selectable = true;
            // The child stands for an index, so the entry now at that index is looked up and
            // compared by pointer.
            s.selected = m_planner->SelectedItem() == m_planner->Item(m_a);
        } else {
            s.readOnly = true;
        }
        return s;
    }

    TPlannerAccessible::Kind Kind() const { return m_kind; }
    int A() const { return m_a; }
    int B() const { return m_b; }

private:
    // Becomes null when the planner is destroyed, so an interface that a client still holds
    // reports itself invalid instead of reaching into a dead widget.
    QPointer<TMyPlanner> m_planner;
    TPlannerAccessible::Kind m_kind;
    // For a cell these are position and row, the row counted from the start of the day and not
    // from the top row shown. For an entry m_a is its index, for a footer caption its position,
    // and m_b is 0.
    int m_a;
    int m_b;
};

QAccessibleInterface* plannerAccessibleFactory(const QString& className, QObject* object)
{
    // The name and widget checks must come before the static_cast, which checks nothing itself.
    // Returning null leaves the object to Qt's other factories.
    if (className == QLatin1String("TMyPlanner") && object && object->isWidgetType())
        return new TPlannerAccessible(static_cast<TMyPlanner*>(object));
    return nullptr;
}

quint64 childKey(TPlannerAccessible::Kind kind, int a, int b)
{
    // Kind from bit 48 up, a in bits 24 to 47, b in bits 0 to 23, so equal numbers of different
    // kinds do not collide. Cell (2, 33) gives 2 * 16777216 + 33 = 33554465.
    return (quint64(kind) << 48) | (quint64(quint32(a) & 0xFFFFFF) << 24) | quint64(quint32(b) & 0xFFFFFF);
}

}  // namespace

void InstallPlannerAccessibleFactory()
{
    // The initialiser of a local static runs on the first call only; later calls pass straight
    // through.
    static const bool installed = [] {
        QAccessible::installFactory(plannerAccessibleFactory);
        return true;
    }();
    Q_UNUSED(installed);
}

TPlannerAccessible::TPlannerAccessible(TMyPlanner* planner) : QAccessibleWidget(planner, QAccessible::Table) {}

TPlannerAccessible::~TPlannerAccessible()
{
    // Registered interfaces live in Qt's cache until deleted by id, so the children are removed
    // here; an id that no longer resolves is skipped.
    for (QAccessible::Id id : std::as_const(m_children))
        if (QAccessible::accessibleInterface(id))
            QAccessible::deleteAccessibleInterface(id);
}

TMyPlanner* TPlannerAccessible::Planner() const { return static_cast<TMyPlanner*>(widget()); }

TPlannerAccessible::Counts TPlannerAccessible::counts() const
{
    const TMyPlanner* planner = Planner();
    const TPlannerLayout& layout = planner->Layout();
    Counts c{};
    c.widgets = QAccessibleWidget::childCount();
    c.firstRow = layout.Geometry().topRow;
    // Both ends are included: top row 28 and last row 67 make 40 rows, which with 7 positions is
    // 280 cells. The counts change with scrolling, so they are taken afresh for each request.
    c.rows = layout.LastVisibleRow() - c.firstRow + 1;
    c.cells = c.rows * planner->Positions();
    c.items = planner->ItemCount();
    c.footers = planner->FooterVisible() ? planner->Positions() : 0;
    return c;
}

int TPlannerAccessible::childCount() const
{
    const Counts c = counts();
    return c.widgets + c.cells + c.items + c.footers;
}

QAccessibleInterface* TPlannerAccessible::childOf(Kind kind, int a, int b) const
{
    const quint64 key = childKey(kind, a, b);
    // A key not seen before yields id 0, which resolves to no interface. An id that Qt has dropped
    // ends the same way, and the insert below then replaces it.
    if (QAccessibleInterface* known = QAccessible::accessibleInterface(m_children.value(key)))
        return known;
    auto* child = new TPlannerChildAccessible(Planner(), kind, a, b);
    m_children.insert(key, QAccessible::registerAccessibleInterface(child));
    return child;
}

QAccessibleInterface* TPlannerAccessible::child(int index) const
{
    const Counts c = counts();
    if (index < 0)
        return nullptr;
    if (index < c.widgets)
        return QAccessibleWidget::child(index);
    // Each block's size is subtracted before the next is tested; cells run row by row. With 3
    // widgets, 7 positions and first row 28, index 20 becomes 17, which is position 3 in row 30.
    index -= c.widgets;
    const int positions = Planner()->Positions();
    if (index < c.cells)
        return childOf(Kind::Cell, index % positions, c.firstRow + index / positions);
    index -= c.cells;
    if (index < c.items)
        return childOf(Kind::Item, index, 0);
    index -= c.items;
    if (index < c.footers)
        return childOf(Kind::Footer, index, 0);
    return nullptr;
}

int TPlannerAccessible::indexOfChild(const QAccessibleInterface* child) const
{
    const auto* own = dynamic_cast<const TPlannerChildAccessible*>(child);
    if (!own)
        return QAccessibleWidget::indexOfChild(child);
    if (!own->isValid())
        return -1;
    const Counts c = counts();
    const int positions = Planner()->Positions();
    switch (own->Kind()) {
    case Kind::Cell:
        if (own->B() < c.firstRow || own->B() >= c.firstRow + c.rows)
            return -1;
        // Reverse of the arithmetic in child, and must change with it: position 3 in row 30 gives
        // 3 + 2 * 7 + 3 = 20.
        return c.widgets + (own->B() - c.firstRow) * positions + own->A();
    case Kind::Item: return c.widgets + c.cells + own->A();
    case Kind::Footer: return c.widgets + c.cells + c.items + own->A();
    }
    return -1;
}

QAccessibleInterface* TPlannerAccessible::childAt(int x, int y) const
{
    // The viewport covers the whole grid and would hide the cells and entries, so a hit on it goes
    // on to the layout's hit test.
    if (QAccessibleInterface* w = QAccessibleWidget::childAt(x, y); w && w->object() != Planner()->viewport())
        return w;
    TMyPlanner* planner = Planner();
    const QPoint at = planner->viewport()->mapFromGlobal(QPoint(x, y));
    const TPlannerHit hit = planner->Layout().HitTest(at);
    // Entries come first because they lie over cells; a hit on one also carries the position and
    // row beneath it. Header and side bar have no child and end in null.
    if (hit.item >= 0)
        return childOf(Kind::Item, hit.item, 0);
    if (hit.zone == TPlannerZone::Cell)
        return childOf(Kind::Cell, hit.pos, hit.row);
    if (hit.zone == TPlannerZone::Footer && hit.pos >= 0)
        return childOf(Kind::Footer, hit.pos, 0);
    return nullptr;
}
