#pragma once

#include <QDate>
#include <QDateTime>
#include <QPoint>
#include <QRect>

#include <vector>

// An entry as the layout sees it: its position (day) and its minutes from the start of that
// day; the end may lie after midnight.
struct TPlannerSpan {
    int pos = 0;
    int startMin = 0;
    int endMin = 0;
};

// Where an entry lies in rows: begin row up to (not including) end row.
struct TItemPlace {
    int pos = 0;
    int begin = 0;
    int end = 0;
    bool operator==(const TItemPlace&) const = default;
};

// An entry laid out: its rows and its column among the entries it overlaps.
struct TItemSlot {
    TItemPlace place;
    int column = 0;
    int columns = 1;
};

// Pixel sizes of the planner's parts; rectangles below are in these coordinates.
struct TPlannerGeometry {
    int width = 0;   // the whole painted area
    int height = 0;
    int sideBarWidth = 50;
    int headerHeight = 16;
    int footerHeight = 0;  // 0: no footer
    int scale = 24;        // pixels per row
    int topRow = 0;        // first row shown below the header
};

enum class TPlannerZone { None, Header, Footer, SideBar, Cell, ItemMove, ItemSizeTop, ItemSizeBottom };

struct TPlannerHit {
    TPlannerZone zone = TPlannerZone::None;
    int pos = -1;
    int row = -1;
    int item = -1;  // index of the entry for the item zones
};

// The planner's layout without widgets: positions are days side by side, rows are time slots
// of DisplayUnit minutes, entries of one position that share rows are put side by side.
// SetItems lays the entries out once; everything else is arithmetic on that result.
class TPlannerLayout final {
public:
    static constexpr int EdgeBand = 5;  // pixels at the top and bottom edge of an entry that resize it

    // Rows of a day at a unit; units must divide a day.
    static int RowsPerDay(int unit) { return 1440 / unit; }
    // A cell's bottom line is an hour line when the next row starts on a full hour; displayStart
    // is the row shown as row 0.
    static bool IsHourLine(int row, int displayStart, int unit) { return (row + displayStart + 1) * unit % 60 == 0; }
    // Row 0 is the time-line row, which the planner does not paint as a cell.
    static bool IsTimeLineRow(int row) { return row == 0; }
    // The date-time a row of unit minutes starts at on a day, read off the clock: the 08:00 row
    // is 08:00 on every day, the days the clock changes included. A row the clock skips gives
    // the moment after the skip.
    static QDateTime DateTimeOfRow(const QDate& day, int row, int unit);

    int DisplayUnit() const { return m_unit; }
    // Ignores a unit that does not divide a day into whole rows; lays the entries out again.
    bool SetDisplayUnit(int minutes);
    int RowCount() const { return RowsPerDay(m_unit); }
    int Positions() const { return m_positions; }
    void SetPositions(int positions);

    const TPlannerGeometry& Geometry() const { return m_geo; }
    void SetGeometry(const TPlannerGeometry& geometry);

    // Rows in minutes: the row holding a minute, and the minute a row starts at.
    int RowOfMinute(int minute) const { return minute / m_unit; }
    int MinuteOfRow(int row) const { return row * m_unit; }
    // Rows an entry covers: a part of a row counts as the row, an entry after midnight stops at
    // the day's last row, and every entry has at least one row.
    TItemPlace PlaceOf(const TPlannerSpan& span) const { return PlaceOf(span, m_unit); }
    static TItemPlace PlaceOf(const TPlannerSpan& span, int unit);

    int ColumnWidth() const;
    int PosX(int pos) const;
    int RowY(int row) const;
    int VisibleRows() const;  // rows that fit fully or partly between header and footer
    int LastVisibleRow() const;
    QRect GridRect() const;
    QRect CellRect(int pos, int row) const;
    QRect HeaderRect(int pos) const;
    QRect FooterRect(int pos) const;
    QRect SideBarRect(int row) const;
    // The position under x and the row under y, clamped to the positions and the day.
    int PosAt(int x) const;
    int RowAt(int y) const;

    // Lays out the entries: the entries of one position whose rows intersect share its width,
    // each in the lowest column free at its begin row; entries that only touch do not share.
    void SetItems(const std::vector<TPlannerSpan>& spans);
    int ItemCount() const { return int(m_slots.size()); }
    const TItemSlot& Slot(int index) const { return m_slots[size_t(index)]; }
    QRect ItemRect(int index) const { return SlotRect(m_slots[size_t(index)]); }
    // Rectangle of a slot, also of one that is not laid out (a dragged entry's new place).
    QRect SlotRect(const TItemSlot& slot) const;

    // What lies under a point: header, footer, side bar, an entry (top or bottom edge band, or
    // its body) or a cell. Bands shrink in a short entry so that its middle still moves it.
    TPlannerHit HitTest(QPoint point) const;
    static int EdgeBandOf(int itemHeight);

    // Place of an entry dragged from one point to another: moved by whole rows and positions,
    // its length kept, inside the shown positions and the day.
    TItemPlace DragMove(int index, QPoint from, QPoint to) const;
    // Place after dragging the top or bottom edge: at least one row, inside the day.
    TItemPlace DragSize(int index, TPlannerZone edge, QPoint from, QPoint to) const;

private:
    int rowDelta(QPoint from, QPoint to) const;

    int m_unit = 15;
    int m_positions = 1;
    TPlannerGeometry m_geo;
    std::vector<TPlannerSpan> m_spans;
    std::vector<TItemSlot> m_slots;
};
