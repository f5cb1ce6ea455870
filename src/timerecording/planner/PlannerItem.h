#pragma once

#include "PlannerLayout.h"

#include <QColor>
#include <QString>

#include <memory>

class TMyPlanner;

// The record an entry carries (the calendar's entry data derive from it); the entry owns it.
class TPlannerItemRecord {
public:
    virtual ~TPlannerItemRecord() = default;
};

// One entry of the planner: a position, its minutes on that day, colours and texts. Changes
// of place or times lay the planner out again.
class TPlannerItem final {
public:
    explicit TPlannerItem(TMyPlanner* planner) : m_planner(planner) {}

    int ItemPos() const { return m_span.pos; }
    int StartMinute() const { return m_span.startMin; }
    int EndMinute() const { return m_span.endMin; }
    const TPlannerSpan& Span() const { return m_span; }
    // Rows the entry covers at the planner's unit (begin up to, not including, end).
    int ItemBegin() const;
    int ItemEnd() const;
    void SetTimes(int pos, int startMin, int endMin);
    // Puts the entry on whole rows of the planner's unit.
    void SetPlace(const TItemPlace& place);

    int Tag = 0;
    QColor Color = Qt::white;
    QColor ColorTo;  // invalid: no gradient
    bool CaptionVisible = false;
    QColor CaptionBackground = QColor(253, 244, 215);  // colour integer 14152957
    QString CaptionText;
    QString Text;

    TPlannerItemRecord* Record() const { return m_record.get(); }
    void SetRecord(std::unique_ptr<TPlannerItemRecord> record) { m_record = std::move(record); }
    bool Selected() const;

private:
    TMyPlanner* m_planner;
    TPlannerSpan m_span;
    std::unique_ptr<TPlannerItemRecord> m_record;
};
