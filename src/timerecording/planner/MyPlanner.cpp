/*
 * Keeps the planner's state (positions, rows, captions, entries, selection) and turns mouse and
 * key input into changes of that state and calls of the public callbacks. Changes of size or row
 * count are handed to m_layout by updateGeometryOfLayout, and changed() then refreshes the scroll
 * bar and repaints unless an update bracket is open. A change to an entry only sets m_layoutDirty;
 * Layout() rebuilds the entry slots on the next read, so item positions have to be read through
 * it. A drag lives in m_drag from the press to the release, and an entry's times change only in
 * finishDrag. Printing to a printer is a page loop driven by m_lastPrintedPosition.
 */
#include "MyPlanner.h"

#include "DateFunctions.h"
#include "PlannerAccessible.h"
#include "PlannerPrintLayout.h"
#include "VarodanError.h"

#include <QAccessible>
#include <QApplication>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPrinter>
#include <QScrollBar>
#include <QTextDocument>
#include <QToolButton>
#include <QToolTip>

#include <algorithm>

TMyPlanner::TMyPlanner(QWidget* parent)
    : QAbstractScrollArea(parent), m_prevButton(new QToolButton(this)), m_nextButton(new QToolButton(this))
{
    InstallPlannerAccessibleFactory();
    setObjectName(QStringLiteral("DayPlanner"));
    setAccessibleName(QStringLiteral("Zeitplaner"));
    setFocusPolicy(Qt::StrongFocus);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Move events must arrive without a pressed button too, otherwise mouseMoveEvent could not
    // change the cursor over an entry's edges.
    viewport()->setMouseTracking(true);
    // Qt no longer erases the viewport before a paint event, so paintPlanner has to cover the
    // whole area itself.
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    m_sideBarFont = font();
    m_headerHeight = headerTextHeight() + 4;
    // Both values start equal, so the DPI comparison in LargeHourNumbers holds until one of them
    // is set differently.
    m_monitorDpi = logicalDpiY();
    m_screenDpi = logicalDpiY();
    m_layout.SetDisplayUnit(15);
    // Needs the display unit set just before, because RowCount() depends on it; the single initial
    // position is active for all its rows.
    m_active.assign(1, {0, RowCount()});
    for (auto [button, arrow, name] : {std::tuple{m_prevButton, Qt::LeftArrow, "Zurück"},
                                       std::tuple{m_nextButton, Qt::RightArrow, "Vor"}}) {
        button->setArrowType(arrow);
        button->setAutoRaise(true);
        // A click on the button leaves the keyboard focus where it was, so the arrow keys keep
        // working in the planner.
        button->setFocusPolicy(Qt::NoFocus);
        button->setAccessibleName(QString::fromUtf8(name));
        button->setToolTip(QString::fromUtf8(name));
    }
    m_prevButton->setObjectName(QStringLiteral("PrevButton"));
    m_nextButton->setObjectName(QStringLiteral("NextButton"));
    // The callback is tested at the click, not here, so it can be assigned or replaced after
    // construction.
    connect(m_prevButton, &QToolButton::clicked, this, [this] {
        if (OnPrevClick)
            OnPrevClick();
    });
    connect(m_nextButton, &QToolButton::clicked, this, [this] {
        if (OnNextClick)
            OnNextClick();
    });
    updateGeometryOfLayout();
}

TMyPlanner::~TMyPlanner() = default;

int TMyPlanner::headerTextHeight() const { return fontMetrics().height(); }

// Inside a BeginUpdate bracket this does nothing; EndUpdate calls it again, so the skipped refresh
// is made up for there.
void TMyPlanner::changed()
{
    if (m_updateCount > 0)
        return;
    updateScrollBar();
    viewport()->update();
}

void TMyPlanner::SetPositions(int positions)
{
    m_layout.SetPositions(positions);
    // Existing positions keep their working rows; added ones start with every row active.
    m_active.resize(size_t(Positions()), {0, RowCount()});
    m_selection.pos = std::min(m_selection.pos, Positions() - 1);
    m_layoutDirty = true;
    updateGeometryOfLayout();
    changed();
}

void TMyPlanner::SetDisplayUnit(int minutes)
{
    // The old unit has to be read before the layout takes the new one, as all the row numbers
    // below are converted from it.
    const int oldUnit = DisplayUnit();
    if (minutes == oldUnit || !m_layout.SetDisplayUnit(minutes))
        return;
    // keep the working rows and the selection at their times of day
    for (auto& [begin, end] : m_active) {
        // Begin rounds down and end rounds up, so no working time is lost in a coarser unit. From
        // 15 to 60 minutes, rows 30 to 67 (07:30 to 16:45) become 30*15/60 = 7 and (67*15+59)/60 =
        // 17, that is 07:00 to 17:00.
        begin = begin * oldUnit / minutes;
        end = (end * oldUnit + minutes - 1) / minutes;
    }
    m_selection.begin = m_selection.begin * oldUnit / minutes;
    // At least one row stays selected, and the end never passes the new row count.
    m_selection.end = std::clamp((m_selection.end * oldUnit + minutes - 1) / minutes, m_selection.begin + 1, RowCount());
    m_selAnchor = m_selection.begin;
    // The time at the top edge is kept as well: row 28 at 15 minutes (07:00) becomes row 7 at 60
    // minutes.
    m_topRow = std::min(m_topRow * oldUnit / minutes, RowCount() - 1);
    m_layoutDirty = true;
    updateScrollBar();
    SetTopRow(m_topRow);
    changed();
}

void TMyPlanner::SetDisplayScale(int pixelsPerRow)
{
    m_scale = std::max(1, pixelsPerRow);
    updateGeometryOfLayout();
    changed();
}

void TMyPlanner::SetTopRow(int row)
{
    // The range is refreshed first, so that the clamp below works with the maximum for the current
    // height, scale and row count.
    updateScrollBar();
    row = std::clamp(row, 0, verticalScrollBar()->maximum());
    m_topRow = row;
    verticalScrollBar()->setValue(row);
    // Needed even after setValue: a bar that already has this value sends no signal, and
    // scrollContentsBy would not run.
    updateGeometryOfLayout();
    viewport()->update();
}

void TMyPlanner::SetActiveRows(int pos, int begin, int end)
{
    if (pos < 0 || pos >= Positions())
        return;
    // A begin at or after the end leaves the position without any working row, since IsActive
    // tests a half-open range.
    m_active[size_t(pos)] = {std::clamp(begin, 0, RowCount()), std::clamp(end, 0, RowCount())};
    viewport()->update();
}

bool TMyPlanner::IsActive(int pos, int row) const
{
    if (pos < 0 || pos >= int(m_active.size()))
        return false;
    return row >= m_active[size_t(pos)].first && row < m_active[size_t(pos)].second;
}

void TMyPlanner::setCaption(QStringList& captions, int pos, const QString& caption)
{
    if (pos < 0)
        return;
    // The list grows with empty captions up to the position, so captions can be set in any order
    // and before SetPositions.
    while (captions.size() <= pos)
        captions.append(QString());
    captions[pos] = caption;
    viewport()->update();
}

void TMyPlanner::setSize(int& size, int value)
{
    size = std::max(0, value);
    updateGeometryOfLayout();
    changed();
}

void TMyPlanner::SetHeaderCaption(int pos, const QString& caption) { setCaption(m_headerCaptions, pos, caption); }

void TMyPlanner::SetHeaderHeight(int height) { setSize(m_headerHeight, height); }

void TMyPlanner::SetFooterVisible(bool visible)
{
    m_footerVisible = visible;
    updateGeometryOfLayout();
    changed();
}

void TMyPlanner::SetFooterHeight(int height) { setSize(m_footerHeight, height); }

void TMyPlanner::SetFooterCaption(int pos, const QString& caption) { setCaption(m_footerCaptions, pos, caption); }

void TMyPlanner::SetSideBarWidth(int width) { setSize(m_sideBarWidth, width); }

void TMyPlanner::SetSideBarFont(const QFont& font)
{
    m_sideBarFont = font;
    viewport()->update();
}

void TMyPlanner::SetHourFontRatio(double ratio)
{
    m_hourFontRatio = std::max(1.0, ratio);
    viewport()->update();
}

void TMyPlanner::SetMonitorDPI(int dpi)
{
    m_monitorDpi = dpi;
    viewport()->update();
}

void TMyPlanner::SetScreenDPI(int dpi)
{
    m_screenDpi = dpi;
    viewport()->update();
}

bool TMyPlanner::LargeHourNumbers() const { return m_monitorDpi == m_screenDpi && hourNumberHeight() > m_scale; }

// Hands all pixel sizes and the top row to the layout in one go. Has to run after each change of
// one of these values, or hit tests and painting would use old coordinates.
void TMyPlanner::updateGeometryOfLayout()
{
    TPlannerGeometry g;
    g.width = viewport()->width();
    g.height = viewport()->height();
    g.sideBarWidth = m_sideBarWidth;
    g.headerHeight = m_headerHeight;
    // A hidden footer takes no space, but m_footerHeight keeps its value for when it is shown
    // again.
    g.footerHeight = m_footerVisible ? m_footerHeight : 0;
    g.scale = m_scale;
    g.topRow = m_topRow;
    m_layout.SetGeometry(g);
    placeButtons();
}

void TMyPlanner::updateScrollBar()
{
    const TPlannerGeometry& g = m_layout.Geometry();
    // Only rows that fit completely count, and at least one. With 500 pixels of height, a header
    // of 20, no footer and a scale of 24 this is 480/24 = 20 rows; 96 rows in total then give a
    // scroll maximum of 76. The height comes from the layout's geometry, which must be up to date
    // before this call.
    const int fullRows = std::max(1, (g.height - g.headerHeight - g.footerHeight) / std::max(1, m_scale));
    QScrollBar* bar = verticalScrollBar();
    // Without the block, setRange and setValue could call scrollContentsBy halfway through and
    // overwrite m_topRow with an interim value.
    const QSignalBlocker block(bar);
    bar->setRange(0, std::max(0, RowCount() - fullRows));
    bar->setPageStep(fullRows);
    bar->setSingleStep(1);
    // A taller viewport or fewer rows can leave the top row beyond the new maximum; it is pulled
    // back and the layout told again.
    if (m_topRow > bar->maximum()) {
        m_topRow = bar->maximum();
        updateGeometryOfLayout();
    }
    bar->setValue(m_topRow);
}

void TMyPlanner::placeButtons()
{
    const int h = std::min(headerTextHeight(), std::max(1, m_headerHeight));
    const int w = std::max(1, m_sideBarWidth / 2);
    // The buttons are children of the planner, not of the viewport, so their place is offset by
    // the viewport's origin. They share the side bar's width in the header corner.
    const QPoint origin = viewport()->geometry().topLeft();
    m_prevButton->setGeometry(QRect(origin, QSize(w, h)));
    m_nextButton->setGeometry(QRect(origin + QPoint(w, 0), QSize(w, h)));
    m_prevButton->raise();
    m_nextButton->raise();
}

void TMyPlanner::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    // Has to come before updateScrollBar, which reads the new height from the layout's geometry.
    updateGeometryOfLayout();
    updateScrollBar();
}

void TMyPlanner::scrollContentsBy(int, int)
{
    // The bar counts rows, not pixels, so the position is read back from it and the pixel deltas
    // are ignored.
    m_topRow = verticalScrollBar()->value();
    updateGeometryOfLayout();
    viewport()->update();
}

// ---- entries

TPlannerItem* TMyPlanner::AddItem(int pos, int startMin, int endMin)
{
    // The bracket holds back the repaint until the new entry has its place and times.
    BeginUpdate();
    m_items.push_back(std::make_unique<TPlannerItem>(this));
    TPlannerItem* item = m_items.back().get();
    item->SetTimes(pos, startMin, endMin);
    EndUpdate();
    // The entry stays owned by the planner. The pointer survives further AddItem calls, because
    // the vector moves only the unique_ptrs, and ends with RemoveItem or ClearItems.
    return item;
}

// Compares addresses only and never dereferences the argument; null or an entry no longer in the
// list gives -1.
int TMyPlanner::IndexOfItem(const TPlannerItem* item) const
{
    for (size_t i = 0; i < m_items.size(); ++i)
        if (m_items[i].get() == item)
            return int(i);
    return -1;
}

void TMyPlanner::RemoveItem(TPlannerItem* item)
{
    const int index = IndexOfItem(item);
    if (index < 0)
        return;
    // Cleared directly, so OnItemSelect is not called for a removed entry.
    if (m_selectedItem == item)
        m_selectedItem = nullptr;
    // The drag remembers its entry by index, and the erase below shifts the indexes behind it; any
    // removal therefore ends the drag.
    if (m_drag.item >= 0)
        m_drag = {};
    m_items.erase(m_items.begin() + index);
    ItemChanged();
}

void TMyPlanner::ClearItems()
{
    m_selectedItem = nullptr;
    m_drag = {};
    m_items.clear();
    ItemChanged();
}

void TMyPlanner::SelectItem(TPlannerItem* item)
{
    // Selecting the same entry again is silent. Null removes the selection and is passed on to
    // OnItemSelect as null.
    if (item == m_selectedItem)
        return;
    m_selectedItem = item;
    viewport()->update();
    if (OnItemSelect)
        OnItemSelect(item);
}

void TMyPlanner::EndUpdate()
{
    // Brackets may be nested: changed() returns early until the outermost one is closed. A surplus
    // EndUpdate does not take the count below zero.
    if (m_updateCount > 0)
        --m_updateCount;
    changed();
}

void TMyPlanner::ItemChanged()
{
    // Set even inside a bracket, so a Layout() call there already sees the change; only the
    // repaint waits.
    m_layoutDirty = true;
    changed();
}

const TPlannerLayout& TMyPlanner::Layout() const
{
    if (m_layoutDirty) {
        // The spans go in the order of m_items, which is why an item index from a hit test can be
        // used directly with Item().
        std::vector<TPlannerSpan> spans;
        spans.reserve(m_items.size());
        for (const auto& item : m_items)
            spans.push_back(item->Span());
        m_layout.SetItems(spans);
        m_layoutDirty = false;
    }
    return m_layout;
}

QRect TMyPlanner::ItemRect(const TPlannerItem* item) const
{
    const int index = IndexOfItem(item);
    return index < 0 ? QRect() : Layout().ItemRect(index);
}

// ---- selection

void TMyPlanner::SetSelection(const TPlannerSelection& selection)
{
    TPlannerSelection s;
    s.pos = std::clamp(selection.pos, 0, Positions() - 1);
    s.begin = std::clamp(selection.begin, 0, RowCount() - 1);
    s.end = std::clamp(selection.end, s.begin + 1, RowCount());
    // The anchor moves to the first row even when the selection stays the same; selectCells puts
    // its own anchor back afterwards.
    m_selAnchor = s.begin;
    // An unchanged selection neither repaints nor calls OnSelectionChanged, which keeps small
    // mouse moves within one row quiet.
    if (s == m_selection)
        return;
    m_selection = s;
    viewport()->update();
    if (OnSelectionChanged)
        OnSelectionChanged(m_selection);
}

bool TMyPlanner::IsSelected(int pos, int row) const
{
    return pos == m_selection.pos && row >= m_selection.begin && row < m_selection.end;
}

void TMyPlanner::selectCells(int pos, int anchor, int row)
{
    const int anchorKept = anchor;
    // Anchor and row may come in either order: anchor 10 and row 7 select 7 up to, not including,
    // 11.
    SetSelection({pos, std::min(anchor, row), std::max(anchor, row) + 1});
    // SetSelection has just set the anchor to the upper row, 7 in that case. With 10 restored, a
    // following move to row 12 selects 10 to 13 instead of 7 to 13.
    m_selAnchor = anchorKept;
}

void TMyPlanner::ensureRowVisible(int row)
{
    // The page step is the number of whole visible rows. With 20 of them and top row 28, row 48 is
    // just below the view and the top row becomes 48-20+1 = 29.
    const int fullRows = verticalScrollBar()->pageStep();
    if (row < m_topRow)
        SetTopRow(row);
    else if (row >= m_topRow + fullRows)
        SetTopRow(row - fullRows + 1);
}

// ---- mouse and keys

void TMyPlanner::setCursorFor(const TPlannerHit& hit)
{
    switch (hit.zone) {
    case TPlannerZone::ItemSizeTop:
    case TPlannerZone::ItemSizeBottom: viewport()->setCursor(Qt::SizeVerCursor); break;
    case TPlannerZone::ItemMove: viewport()->setCursor(Qt::SizeAllCursor); break;
    default: viewport()->unsetCursor(); break;
    }
}

void TMyPlanner::mousePressEvent(QMouseEvent* event)
{
    setFocus(Qt::MouseFocusReason);
    const QPoint at = event->position().toPoint();
    const TPlannerHit hit = Layout().HitTest(at);
    if (hit.item >= 0) {
        SelectItem(Item(hit.item));
        if (event->button() == Qt::LeftButton) {
            // The press only prepares the drag; it starts in mouseMoveEvent once the pointer has
            // gone far enough, so a plain click never moves an entry.
            m_drag = {};
            m_drag.item = hit.item;
            m_drag.zone = hit.zone;
            m_drag.press = at;
            m_drag.from = Layout().Slot(hit.item).place;
            m_drag.to = m_drag.from;
        }
        return;
    }
    if (hit.zone != TPlannerZone::Cell)
        return;
    SelectItem(nullptr);
    // Shift extends from the kept anchor, but only within the position of the selection; in
    // another position the press starts a new selection.
    if (event->button() == Qt::LeftButton && (event->modifiers() & Qt::ShiftModifier) && hit.pos == m_selection.pos) {
        selectCells(hit.pos, m_selAnchor, hit.row);
        m_selecting = true;
        return;
    }
    // a press inside the selection keeps it (the context menu acts on all its rows)
    if (!IsSelected(hit.pos, hit.row) || event->button() == Qt::LeftButton)
        selectCells(hit.pos, hit.row, hit.row);
    m_selecting = event->button() == Qt::LeftButton;
}

void TMyPlanner::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint at = event->position().toPoint();
    if (!(event->buttons() & Qt::LeftButton)) {
        setCursorFor(Layout().HitTest(at));
        return;
    }
    if (m_selecting) {
        // The selection stays in the position where it began; only the pointer's height counts.
        selectCells(m_selection.pos, m_selAnchor, Layout().RowAt(at.y()));
        ensureRowVisible(Layout().RowAt(at.y()));
        return;
    }
    if (m_drag.item < 0 || m_drag.refused)
        return;
    if (!m_drag.started) {
        // Measured from the press point, so slight jitter during a click does not ask the handler.
        if ((at - m_drag.press).manhattanLength() < QApplication::startDragDistance())
            return;
        TPlannerItem* item = Item(m_drag.item);
        const bool moving = m_drag.zone == TPlannerZone::ItemMove;
        const auto& ask = moving ? OnItemMoving : OnItemSizing;
        if (ask && !ask(item)) {
            // Remembered for the rest of this press, so the handler is not asked again at each
            // move.
            m_drag.refused = true;
            return;
        }
        // the handler may have added entries (a copy left behind): find the entry again
        m_drag.item = IndexOfItem(item);
        if (m_drag.item < 0) {
            m_drag = {};
            return;
        }
        m_drag.started = true;
    }
    const TItemPlace to = m_drag.zone == TPlannerZone::ItemMove ? Layout().DragMove(m_drag.item, m_drag.press, at)
                                                                : Layout().DragSize(m_drag.item, m_drag.zone, m_drag.press, at);
    // Repaints only when the target place changes, not for each pixel moved.
    if (!(to == m_drag.to)) {
        m_drag.to = to;
        viewport()->update();
    }
}

void TMyPlanner::finishDrag()
{
    // The state is copied and cleared first, so that SetTimes and the callbacks below run with no
    // drag open.
    const Drag drag = m_drag;
    m_drag = {};
    TPlannerItem* item = Item(drag.item);
    // the dragged edge snaps to its row; a moved entry keeps its length in minutes
    const int unit = DisplayUnit();
    // Both times are read before SetTimes changes them; the move needs their difference. At 15
    // minutes per row, an entry from 08:10 to 09:00 dropped on row 40 runs from 600 to 650, that
    // is 10:00 to 10:50.
    const int start = item->StartMinute();
    const int end = item->EndMinute();
    if (drag.zone == TPlannerZone::ItemMove && !(drag.to == drag.from))
        item->SetTimes(drag.to.pos, drag.to.begin * unit, drag.to.begin * unit + end - start);
    else if (drag.zone == TPlannerZone::ItemSizeTop && drag.to.begin != drag.from.begin)
        item->SetTimes(drag.to.pos, drag.to.begin * unit, end);
    else if (drag.zone == TPlannerZone::ItemSizeBottom && drag.to.end != drag.from.end)
        item->SetTimes(drag.to.pos, start, drag.to.end * unit);
    viewport()->update();
    // Called for every finished drag, also when the entry was dropped where it came from; from and
    // to are then equal.
    if (drag.zone == TPlannerZone::ItemMove) {
        if (OnItemMoved)
            OnItemMoved(item, drag.from, drag.to);
    } else if (OnItemSized) {
        OnItemSized(item, drag.from, drag.to);
    }
}

void TMyPlanner::cancelDrag()
{
    // The entry itself needs no restoring, as its times are not touched before finishDrag. The
    // item index stays set until the release, which clears the whole state.
    m_drag.started = false;
    m_drag.refused = true;  // the rest of this press does nothing
    viewport()->update();
}

void TMyPlanner::mouseReleaseEvent(QMouseEvent* event)
{
    m_selecting = false;
    if (event->button() == Qt::LeftButton && m_drag.item >= 0) {
        if (m_drag.started)
            finishDrag();
        m_drag = {};
    }
    // Comes after the drag's own callbacks and for every button, so a handler sees the entry
    // already at its new place.
    if (OnPlannerMouseUp)
        OnPlannerMouseUp(event->button(), event->position().toPoint());
}

void TMyPlanner::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    // QWidget's default would treat the double click as another press; this override does not, so
    // the second press prepares no drag.
    const TPlannerHit hit = Layout().HitTest(event->position().toPoint());
    if (hit.item >= 0) {
        if (OnItemDblClick)
            OnItemDblClick(Item(hit.item));
    } else if (hit.zone == TPlannerZone::Cell) {
        // A double click inside a selection of several rows keeps it and reports all of them.
        if (!IsSelected(hit.pos, hit.row))
            selectCells(hit.pos, hit.row, hit.row);
        if (OnPlannerDblClick)
            OnPlannerDblClick(m_selection);
    }
}

void TMyPlanner::keyPressEvent(QKeyEvent* event)
{
    const int key = event->key();
    // Called before the planner acts on the key, and also for keys it does not use itself.
    if (OnPlannerKeyDown)
        OnPlannerKeyDown(key, event->modifiers());
    // Without a running drag, Escape falls through to the end and is passed on to the parent.
    if (key == Qt::Key_Escape && m_drag.started) {
        cancelDrag();
        return;
    }
    const bool shift = event->modifiers() & Qt::ShiftModifier;
    TPlannerSelection s = m_selection;
    switch (key) {
    case Qt::Key_Up:
    case Qt::Key_Down: {
        const int step = key == Qt::Key_Up ? -1 : 1;
        if (shift) {
            // the end away from the anchor moves
            const int moving = (m_selAnchor == s.begin ? s.end - 1 : s.begin) + step;
            // With anchor 10 and rows 10 to 12 selected, Shift+Down moves the lower end to 13 and
            // the selection grows. With rows 7 to 10 and the same anchor it moves the upper end to
            // 8 and the selection shrinks.
            const int row = std::clamp(moving, 0, RowCount() - 1);
            selectCells(s.pos, m_selAnchor, row);
            ensureRowVisible(row);
        } else {
            // Without Shift the selection collapses to one row next to the edge in the key's
            // direction: from rows 7 to 10, Up goes to 6 and Down to 11.
            const int row = std::clamp((step < 0 ? s.begin : s.end - 1) + step, 0, RowCount() - 1);
            selectCells(s.pos, row, row);
            ensureRowVisible(row);
        }
        SelectItem(nullptr);
        return;
    }
    case Qt::Key_Left:
    case Qt::Key_Right:
        // The row range is taken along to the neighbouring position; at the first or last one the
        // selection stays.
        s.pos = std::clamp(s.pos + (key == Qt::Key_Left ? -1 : 1), 0, Positions() - 1);
        SetSelection(s);
        SelectItem(nullptr);
        return;
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
        // Only the view scrolls, the selection stays; SetTopRow clamps at both ends.
        SetTopRow(m_topRow + (key == Qt::Key_PageUp ? -1 : 1) * verticalScrollBar()->pageStep());
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        if (OnPlannerKeyPress)
            OnPlannerKeyPress(key, m_selection);
        return;
    default: break;
    }
    // Key events arrive accepted, so unused keys must be ignored explicitly to reach the parent
    // widget.
    event->ignore();
}

void TMyPlanner::keyReleaseEvent(QKeyEvent* event)
{
    if (OnPlannerKeyUp)
        OnPlannerKeyUp(event->key(), event->modifiers());
    event->ignore();
}

bool TMyPlanner::viewportEvent(QEvent* event)
{
    switch (event->type()) {
    case QEvent::Paint: {
        QPainter p(viewport());
        paintPlanner(p);
        return true;
    }
    case QEvent::ToolTip: {
        auto* help = static_cast<QHelpEvent*>(event);
        const TPlannerHit hit = Layout().HitTest(help->pos());
        // Empty away from entries or without a handler, which hides a balloon still showing from
        // before.
        const QString text = hit.item >= 0 && OnItemBalloon ? OnItemBalloon(Item(hit.item)) : QString();
        if (text.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(help->globalPos(), text, viewport(), Layout().ItemRect(hit.item));
        return true;
    }
    default: return QAbstractScrollArea::viewportEvent(event);
    }
}

// ---- accessible texts

QString TMyPlanner::CellAccessibleName(int pos, int row) const
{
    // Uses the first line of the header caption; without one, the position's number counted from 1
    // stands in for the day.
    QString day = PlannerCaptionLines(HeaderCaption(pos)).value(0).trimmed();
    if (day.isEmpty())
        day = QString::number(pos + 1);
    const int minute = m_layout.MinuteOfRow(row);
    return day + QStringLiteral(", ") + QStringLiteral("%1:%2").arg(minute / 60, 2, 10, QLatin1Char('0')).arg(minute % 60, 2, 10, QLatin1Char('0'));
}

QString TMyPlanner::ItemAccessibleName(const TPlannerItem* item) const
{
    // The caption wins; otherwise the times are joined with the first line of the text, if it has
    // any.
    if (!item->CaptionText.isEmpty())
        return item->CaptionText;
    auto hm = [](int minute) {
        // The hour wraps at 24, so an end at minute 1440 reads 00:00 and one at 1500 reads 01:00.
        return QStringLiteral("%1:%2").arg(minute / 60 % 24, 2, 10, QLatin1Char('0')).arg(minute % 60, 2, 10, QLatin1Char('0'));
    };
    const QString times = hm(item->StartMinute()) + QStringLiteral(" - ") + hm(item->EndMinute());
    const QString first = item->Text.section(QLatin1Char('\n'), 0, 0).trimmed();
    return first.isEmpty() ? times : times + QStringLiteral(" ") + first;
}

QString TMyPlanner::FooterAccessibleName(int pos) const
{
    const QString caption = FooterCaption(pos);
    if (!Qt::mightBeRichText(caption))
        return caption;
    QTextDocument doc;
    doc.setHtml(caption);
    // Line breaks and runs of spaces from the rich text become single spaces, giving one line to
    // read out.
    return doc.toPlainText().simplified();
}

// ---- fixed-size print on a printer

void TMyPlanner::PrintFixedSize(int FromPos, int ToPos, int FromRow, int ToRow)
{
    // the whole planner goes on the page; the range of positions is not used
    Q_UNUSED(FromPos);
    Q_UNUSED(ToPos);
    QPrinter printer;
    PrintFixedSize(printer, FromRow, ToRow);
}

void TMyPlanner::PrintFixedSize(QPrinter& printer, int FromRow, int ToRow)
{
    if (!m_printOptions.jobName.isEmpty())
        printer.setDocName(m_printOptions.jobName);
    printer.setPageOrientation(m_printOptions.landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
    QPainter p;
    if (!p.begin(&printer))
        throw VarodanError(QStringLiteral("Der Drucker konnte nicht geöffnet werden."));
    // Back to -1, so that the first page starts at position 0 whatever was printed before.
    ResetLastPrintedPosition();
    bool firstPage = true;
    // Each page continues behind the last position printed. With 7 positions and a first page
    // ending at index 4, the second starts at 5, and the loop ends once index 6 is reached.
    while (m_lastPrintedPosition < Positions() - 1) {
        // Asked for before each page but the first, so no blank page follows the last one.
        if (!firstPage)
            printer.newPage();
        firstPage = false;
        // Replaces any footer text set through PrintOptions.
        m_printOptions.footerText = DateToStrLocal(QDate::currentDate());
        const int before = m_lastPrintedPosition;
        const QRect page = printer.pageLayout().paintRectPixels(printer.resolution());
        PrintSelectionToFixedSize(p, before + 1, Positions() - 1, FromRow, ToRow, page.width(), page.height());
        // A page that got no position done would repeat forever, for instance when not even one
        // fits; the loop stops instead.
        if (m_lastPrintedPosition == before)
            break;
    }
    p.end();
}

void TMyPlanner::PrintToFixedSize(QPainter& canvas, int FromRow, int ToRow, int aXSize, int aYSize)
{
    // Draws all positions in a single call, without the page loop of the printer version.
    PrintSelectionToFixedSize(canvas, 0, Positions() - 1, FromRow, ToRow, aXSize, aYSize);
}
