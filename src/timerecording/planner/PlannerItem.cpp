#include "PlannerItem.h"

#include "MyPlanner.h"

// from the unit alone: asking an entry does not lay the planner out again
int TPlannerItem::ItemBegin() const { return TPlannerLayout::PlaceOf(m_span, m_planner->DisplayUnit()).begin; }

int TPlannerItem::ItemEnd() const { return TPlannerLayout::PlaceOf(m_span, m_planner->DisplayUnit()).end; }

void TPlannerItem::SetTimes(int pos, int startMin, int endMin)
{
    m_span = {pos, startMin, endMin};
    m_planner->ItemChanged();
}

void TPlannerItem::SetPlace(const TItemPlace& place)
{
    const int unit = m_planner->DisplayUnit();
    SetTimes(place.pos, place.begin * unit, place.end * unit);
}

bool TPlannerItem::Selected() const { return m_planner->SelectedItem() == this; }
