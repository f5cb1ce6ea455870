#include "PlannerItem.h"

#include "MyPlanner.h"

int TPlannerItem::ItemBegin() const { return m_planner->Layout().PlaceOf(m_span).begin; }

int TPlannerItem::ItemEnd() const { return m_planner->Layout().PlaceOf(m_span).end; }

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
