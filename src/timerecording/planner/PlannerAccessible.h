#pragma once

#include <QAccessibleWidget>
#include <QHash>

class TMyPlanner;

// Makes Qt ask TPlannerAccessible for every planner; installed once by the first planner.
void InstallPlannerAccessibleFactory();

// The planner for screen readers: its child widgets (buttons, scroll bar), then the cells of the
// rows shown, the entries and, when the footer shows, the footer captions, each with its name
// and screen rectangle.
class TPlannerAccessible final : public QAccessibleWidget {
public:
    explicit TPlannerAccessible(TMyPlanner* planner);
    ~TPlannerAccessible() override;

    int childCount() const override;
    QAccessibleInterface* child(int index) const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
    QAccessibleInterface* childAt(int x, int y) const override;

    enum class Kind { Cell, Item, Footer };
    TMyPlanner* Planner() const;

private:
    struct Counts {
        int widgets;
        int firstRow;
        int rows;
        int cells;
        int items;
        int footers;
    };
    Counts counts() const;
    QAccessibleInterface* childOf(Kind kind, int a, int b) const;

    // registered ids, so that nothing dangles when Qt's cache goes first at exit
    mutable QHash<quint64, QAccessible::Id> m_children;
};
