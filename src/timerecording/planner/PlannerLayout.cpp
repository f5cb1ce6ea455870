/*
 * Turns entries given in minutes into rows, columns and pixel rectangles, and turns points back
 * into cells, entries and dragged places. SetItems does the costly part: PlaceOf rounds each span
 * to rows, then a sweep assigns columns to overlapping entries and stores the slots. Geometry and
 * position count enter only when a rectangle or hit is computed, so changing them leaves the slots
 * valid, while a new display unit changes the rows and runs SetItems again. The setters keep
 * scale, position count and unit above zero because the other methods divide by them.
 */
#include "PlannerLayout.h"

#include "WallClock.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <numeric>

bool TPlannerLayout::SetDisplayUnit(int minutes)
{
    // The test for zero must precede the remainder. 45 passes with 32 rows a day; 50 leaves a
    // remainder of 40 and is refused with nothing changed.
    if (minutes <= 0 || minutes > 1440 || 1440 % minutes != 0)
        return false;
    m_unit = minutes;
    // A coarser unit has fewer rows: top row 60 at 15 minutes becomes 23 at 60 minutes, the last
    // of 24.
    m_geo.topRow = std::clamp(m_geo.topRow, 0, RowCount() - 1);
    SetItems(m_spans);
    return true;
}

void TPlannerLayout::SetPositions(int positions)
{
    m_positions = std::max(1, positions);
}

void TPlannerLayout::SetGeometry(const TPlannerGeometry& geometry)
{
    m_geo = geometry;
    m_geo.scale = std::max(1, m_geo.scale);
    m_geo.topRow = std::clamp(m_geo.topRow, 0, RowCount() - 1);
}

TItemPlace TPlannerLayout::PlaceOf(const TPlannerSpan& span, int unit)
{
    const int rows = RowsPerDay(unit);
    TItemPlace p;
    p.pos = span.pos;
    p.begin = std::clamp(span.startMin / unit, 0, rows - 1);
    const int endMin = std::max(span.endMin, 0);
    // Rounds the end up and keeps it between one row after begin and the day's end. At 15 minutes,
    // 490 to 545 covers rows 32 up to 37, an empty span at 480 covers 32 up to 33, and an end at
    // 1470 stops at 96.
    p.end = std::clamp((endMin + unit - 1) / unit, p.begin + 1, rows);
    return p;
}

int TPlannerLayout::ColumnWidth() const
{
    // The remainder is left unused at the right: 800 wide with a side bar of 50 and 7 positions
    // gives 107 each, and 1 pixel belongs to no position.
    return std::max(1, (m_geo.width - m_geo.sideBarWidth) / m_positions);
}

int TPlannerLayout::PosX(int pos) const { return m_geo.sideBarWidth + pos * ColumnWidth(); }

int TPlannerLayout::RowY(int row) const { return m_geo.headerHeight + (row - m_geo.topRow) * m_geo.scale; }

int TPlannerLayout::VisibleRows() const
{
    const int h = m_geo.height - m_geo.headerHeight - m_geo.footerHeight;
    // Rounds up to count a partly shown row: 584 pixels at scale 24 hold 24 full rows and 8 pixels
    // more, so 25.
    return std::max(0, (h + m_geo.scale - 1) / m_geo.scale);
}

int TPlannerLayout::LastVisibleRow() const
{
    // Counts at least one row even when nothing fits, so the result is never above the top row.
    return std::min(RowCount() - 1, m_geo.topRow + std::max(1, VisibleRows()) - 1);
}

QRect TPlannerLayout::GridRect() const
{
    return {m_geo.sideBarWidth, m_geo.headerHeight, ColumnWidth() * m_positions,
            m_geo.height - m_geo.headerHeight - m_geo.footerHeight};
}

QRect TPlannerLayout::CellRect(int pos, int row) const { return {PosX(pos), RowY(row), ColumnWidth(), m_geo.scale}; }

QRect TPlannerLayout::HeaderRect(int pos) const { return {PosX(pos), 0, ColumnWidth(), m_geo.headerHeight}; }

QRect TPlannerLayout::FooterRect(int pos) const
{
    return {PosX(pos), m_geo.height - m_geo.footerHeight, ColumnWidth(), m_geo.footerHeight};
}

QRect TPlannerLayout::SideBarRect(int row) const { return {0, RowY(row), m_geo.sideBarWidth, m_geo.scale}; }

int TPlannerLayout::PosAt(int x) const
{
    const int w = ColumnWidth();
    const int dx = x - m_geo.sideBarWidth;
    return std::clamp(dx < 0 ? -1 : dx / w, 0, m_positions - 1);
}

int TPlannerLayout::RowAt(int y) const
{
    const int dy = y - m_geo.headerHeight;
    // Rounds down on both sides of the header's edge. At scale 24, 1 to 24 pixels above it mean
    // the row before the top row; plain division would give the top row itself for 1 to 23.
    const int row = m_geo.topRow + (dy < 0 ? -((-dy + m_geo.scale - 1) / m_geo.scale) : dy / m_geo.scale);
    return std::clamp(row, 0, RowCount() - 1);
}

void TPlannerLayout::SetItems(const std::vector<TPlannerSpan>& spans)
{
    // SetDisplayUnit passes m_spans itself, which needs no copy.
    if (&spans != &m_spans)
        m_spans = spans;
    const size_t n = m_spans.size();
    m_slots.assign(n, TItemSlot{});
    if (n == 0)
        return;
    int minPos = m_spans[0].pos;
    for (size_t i = 0; i < n; ++i) {
        m_slots[i].place = PlaceOf(m_spans[i]);
        minPos = std::min(minPos, m_spans[i].pos);
    }
    // Entries in order of position, begin row and index, as one sorted array of compact keys:
    // the sweep below then reads memory in order, which keeps large days quick.
    std::vector<quint64> keys(n);
    std::vector<int> ends(n);
    for (size_t i = 0; i < n; ++i) {
        const TItemPlace& p = m_slots[i].place;
        // Subtracting the lowest position keeps the top field from going negative, which would
        // break the unsigned sort order. Begin and index get 20 bits each; with equal begins the
        // lower index comes first and takes the lower column.
        keys[i] = (quint64(quint32(p.pos - minPos)) << 40) | (quint64(p.begin) << 20) | quint64(i);
        ends[i] = p.end;
    }
    std::sort(keys.begin(), keys.end());
    auto indexOf = [](quint64 key) { return size_t(key & 0xFFFFF); };
    auto posOf = [](quint64 key) { return int(key >> 40); };
    auto beginOf = [](quint64 key) { return int((key >> 20) & 0xFFFFF); };

    // One sweep per position in begin order. Entries still running are kept in lists by their
    // end row and give their column back when the sweep passes that row; the lowest free
    // column comes from a bit set (a few words even for hundreds of columns side by side). A
    // group of entries linked by overlaps ends when nothing runs; all its entries get the
    // group's column count.
    const int rows = RowCount();
    // One element more than there are rows, because an end is exclusive and may equal the row
    // count.
    std::vector<int> endHead(size_t(rows) + 1, -1);  // per end row: an entry (in key order) ending there
    std::vector<int> endNext(n, -1);
    std::vector<quint64> freeBits;                   // bit c: column c is free again
    std::vector<int> columns(n);                     // in key order
    std::vector<int> counts(n);
    size_t groupStart = 0;
    int nextColumn = 0;
    int groupColumns = 0;
    int running = 0;
    int releasedTo = -1;  // rows up to here gave their columns back
    auto closeGroup = [&](size_t groupEnd) {
        std::fill(counts.begin() + long(groupStart), counts.begin() + long(groupEnd), groupColumns);
        groupStart = groupEnd;
        std::fill(freeBits.begin(), freeBits.end(), 0);
        nextColumn = 0;
        groupColumns = 0;
    };
    auto release = [&](int toRow) {
        // Frees entries whose end is at or before toRow, so one ending at row 36 does not overlap
        // one beginning there. Each list is emptied after use, ready for the next position.
        for (int r = releasedTo + 1; r <= toRow; ++r) {
            for (int e = endHead[size_t(r)]; e >= 0; e = endNext[size_t(e)]) {
                freeBits[size_t(columns[size_t(e)]) / 64] |= quint64(1) << (columns[size_t(e)] % 64);
                --running;
            }
            endHead[size_t(r)] = -1;
        }
        releasedTo = std::max(releasedTo, toRow);
    };
    auto takeColumn = [&] {
        for (size_t w = 0; w < freeBits.size(); ++w) {
            if (freeBits[w]) {
                const int bit = std::countr_zero(freeBits[w]);
                freeBits[w] &= ~(quint64(1) << bit);
                return int(w) * 64 + bit;
            }
        }
        // Grows the bit set when a column is first handed out, so that release can set its bit
        // without a size check.
        if (size_t(nextColumn) / 64 >= freeBits.size())
            freeBits.push_back(0);
        return nextColumn++;
    };
    for (size_t k = 0; k < n; ++k) {
        const int begin = beginOf(keys[k]);
        if (k > groupStart && posOf(keys[k]) != posOf(keys[k - 1])) {
            // A new position starts again at low rows: everything still running is released and
            // the row mark reset before its first entry is placed.
            release(rows);
            releasedTo = -1;
            closeGroup(k);
        }
        release(begin);
        // Must come before takeColumn, so that a new group starts at column 0. With rows 32-36,
        // 34-40 and 36-38 the columns are 0, 1 and 0, in a group of 2; an entry beginning at 40
        // finds nothing running and opens the next group.
        if (running == 0 && k > groupStart)
            closeGroup(k);
        const int column = takeColumn();
        columns[k] = column;
        const int end = ends[indexOf(keys[k])];
        // Pushes the entry onto the list of its end row. PlaceOf makes the end later than begin,
        // so that row has not been released yet.
        endNext[k] = endHead[size_t(end)];
        endHead[size_t(end)] = int(k);
        ++running;
        groupColumns = std::max(groupColumns, column + 1);
    }
    // No later entry closes the last group.
    closeGroup(n);
    for (size_t k = 0; k < n; ++k) {
        TItemSlot& slot = m_slots[indexOf(keys[k])];
        slot.column = columns[k];
        slot.columns = counts[k];
    }
}

QRect TPlannerLayout::SlotRect(const TItemSlot& slot) const
{
    const int x = PosX(slot.place.pos);
    const int w = ColumnWidth();
    const int columns = std::max(1, slot.columns);
    // Computing both edges from the full width leaves no gaps: 107 pixels in 3 columns split at 35
    // and 71, giving widths 35, 36 and 36.
    const int left = x + w * slot.column / columns;
    const int right = x + w * (slot.column + 1) / columns;
    return {left, RowY(slot.place.begin), right - left, (slot.place.end - slot.place.begin) * m_geo.scale};
}

int TPlannerLayout::EdgeBandOf(int itemHeight) { return std::min(EdgeBand, itemHeight / 3); }

TPlannerHit TPlannerLayout::HitTest(QPoint point) const
{
    TPlannerHit hit;
    const int x = point.x();
    const int y = point.y();
    if (x < 0 || y < 0 || x >= m_geo.width || y >= m_geo.height)
        return hit;
    const bool inColumns = x >= m_geo.sideBarWidth && x < m_geo.sideBarWidth + ColumnWidth() * m_positions;
    if (y < m_geo.headerHeight) {
        hit.zone = TPlannerZone::Header;
        hit.pos = inColumns ? PosAt(x) : -1;
        return hit;
    }
    if (m_geo.footerHeight > 0 && y >= m_geo.height - m_geo.footerHeight) {
        hit.zone = TPlannerZone::Footer;
        hit.pos = inColumns ? PosAt(x) : -1;
        return hit;
    }
    const int row = m_geo.topRow + (y - m_geo.headerHeight) / m_geo.scale;
    if (row >= RowCount())
        return hit;
    hit.row = row;
    if (x < m_geo.sideBarWidth) {
        hit.zone = TPlannerZone::SideBar;
        return hit;
    }
    // Returns a fresh result because the row is already set; the strip right of the last position
    // counts as nothing.
    if (!inColumns)
        return {};
    hit.pos = PosAt(x);
    hit.zone = TPlannerZone::Cell;
    for (int i = 0; i < ItemCount(); ++i) {
        const TItemSlot& slot = m_slots[size_t(i)];
        if (slot.place.pos != hit.pos || row < slot.place.begin || row >= slot.place.end)
            continue;
        const QRect r = SlotRect(slot);
        if (!r.contains(point))
            continue;
        const int band = EdgeBandOf(r.height());
        hit.item = i;
        // bottom() is the last pixel inside the rectangle, so both bands are equally high: with
        // top 100 and height 24 they are 100 to 104 and 119 to 123.
        if (y < r.top() + band)
            hit.zone = TPlannerZone::ItemSizeTop;
        else if (y > r.bottom() - band)
            hit.zone = TPlannerZone::ItemSizeBottom;
        else
            hit.zone = TPlannerZone::ItemMove;
        return hit;
    }
    return hit;
}

int TPlannerLayout::rowDelta(QPoint from, QPoint to) const
{
    // Rounds to the nearest row, so a drag takes effect from about half a row: at scale 24, 12
    // pixels down is 1, 12 up is still 0 and 13 up is -1.
    return int(std::floor(double(to.y() - from.y()) / m_geo.scale + 0.5));
}

TItemPlace TPlannerLayout::DragMove(int index, QPoint from, QPoint to) const
{
    TItemPlace p = Slot(index).place;
    const int length = p.end - p.begin;
    p.pos = std::clamp(p.pos + PosAt(to.x()) - PosAt(from.x()), 0, m_positions - 1);
    // Limiting begin by the length keeps the entry whole at the day's end: 4 rows of 96 can begin
    // at 92 at the latest.
    p.begin = std::clamp(p.begin + rowDelta(from, to), 0, RowCount() - length);
    p.end = p.begin + length;
    return p;
}

TItemPlace TPlannerLayout::DragSize(int index, TPlannerZone edge, QPoint from, QPoint to) const
{
    TItemPlace p = Slot(index).place;
    const int d = rowDelta(from, to);
    // The opposite edge stays put and limits the dragged one; for other zones the place comes back
    // unchanged.
    if (edge == TPlannerZone::ItemSizeTop)
        p.begin = std::clamp(p.begin + d, 0, p.end - 1);
    else if (edge == TPlannerZone::ItemSizeBottom)
        p.end = std::clamp(p.end + d, p.begin + 1, RowCount());
    return p;
}

QDateTime TPlannerLayout::DateTimeOfRow(const QDate& day, int row, int unit) { return WallClockTime(day, row * unit).at; }
