// The calendar core's moves and resizes waiting for their timed save, and its own clipboard.
#include "KalenderKern.h"

#include "ExceptionText.h"
#include "Global.h"
#include "KalenderKernCommands.h"
#include "KalenderKernMoves.h"
#include "Sprache.h"
#include "ZeitenMoveRules.h"

namespace {

// A text that is missing or empty comes back as its number, e.g. "476". DragTo and SizeTo read an
// empty message as "allowed", so a refusal must not lose its text here.
QString moveText(int number)
{
    const TSprachStringsTxt* s = SprachStrings();
    const QString text = s ? s->LoadStr(number) : QString();
    return text.isEmpty() ? QString::number(number) : text;
}

TOverlapEntry overlapEntryOf(int id, const TItemData& d)
{
    TOverlapEntry e;
    e.id = id;
    e.source = d.Source;
    e.kuerzel = d.Kuerzel;
    e.startMin = DayFractionToMinutes(d.StartTime);
    e.endMin = DayFractionToMinutes(d.EndTime);
    e.prjNr = d.PrjNr;
    return e;
}

TOverlapOptions moveOverlapOptions()
{
    TOverlapOptions o;
    o.checkOverlap = Global()->CalendarOptions.CheckOverlap;
    o.skipComeGo = GlobalVars().OptFennick;
    o.comeGoPrj = Global()->ComeGoPrj;
    return o;
}

// pos counts days from firstDay: with firstDay a Monday, the Wednesday of that week gives 2. A day
// before firstDay gives a negative pos.
TKalenderPlace placeOf(const QDate& firstDay, const QDate& day, const TItemData& d)
{
    return {int(firstDay.daysTo(day)), DayFractionToMinutes(d.StartTime), DayFractionToMinutes(d.EndTime)};
}

}  // namespace

// Key and id must both match. The pointer goes into m_pending, so it holds only until that list is
// next changed.
TKalenderPendingMove* TKalenderKern::pendingOf(const void* key, int id)
{
    for (TKalenderPendingMove& p : m_pending)
        if (p.key == key && p.move.id == id)
            return &p;
    return nullptr;
}

bool TKalenderKern::MovePendingBesides(const void* key, bool any) const
{
    return std::any_of(m_pending.begin(), m_pending.end(), [&](const TKalenderPendingMove& p) { return any || p.key != key; });
}

// A waiting move hides the row's loaded data, so callers see the entry where the user last put it.
// The reference points into m_pending or into row and must not outlive either.
const TItemData& TKalenderKern::ShownData(const void* key, const TKalenderRow& row) const
{
    for (const TKalenderPendingMove& p : m_pending)
        if (p.key == key && p.move.id == row.id)
            return p.move.data;
    return row.data;
}

// Checks the day as it will be once the waiting moves are saved: stored entries first, then each
// pending move put in place of its stored one. With A dragged from 9-10 to 11-12 and not yet
// saved, B may go to 9-10 but not to 11-12. Throws when the stored entries cannot be read;
// overlapRefusal catches that.
bool TKalenderKern::moveOverlaps(int id, const TItemData& data, const QDate& day, const TItemData* extra) const
{
    QList<TOverlapEntry> others = StoredEntriesOfDay(data.Kuerzel, day);
    for (const TKalenderPendingMove& pending : m_pending) {
        const TKalenderMoveInput& p = pending.move;
        if (p.id == id)
            continue;
        // The stored place goes even when the move leads to another day, since the entry no longer
        // stands there. The source is compared too, as an equal id under another source is a
        // different entry.
        others.removeIf([&p](const TOverlapEntry& e) { return e.id == p.id && e.source == p.data.Source; });
        if (p.day == day && p.data.Kuerzel == data.Kuerzel)
            others.append(overlapEntryOf(p.id, p.data));
        // The copy of a Ctrl drag is not stored yet and has no id, hence -1. It takes up its place
        // all the same.
        if (p.copy && p.copyDay == day && p.copyData.Kuerzel == data.Kuerzel)
            others.append(overlapEntryOf(-1, p.copyData));
    }
    // The copy that the drag now being checked would leave behind; it is not in m_pending until
    // the drag is accepted.
    if (extra)
        others.append(overlapEntryOf(-2, *extra));
    return CheckOverlap(overlapEntryOf(id, data), others, moveOverlapOptions());
}

// Empty means allowed. A check that fails with an exception refuses as well, with the error's
// text, so no move is accepted unchecked.
QString TKalenderKern::overlapRefusal(int id, const TItemData& data, const QDate& day, const TItemData* extra) const
{
    try {
        return moveOverlaps(id, data, day, extra) ? moveText(476) : QString();
    } catch (const std::exception& e) {
        return KalenderSaveErrorText(e);
    }
}

TKalenderDragResult TKalenderKern::DragTo(const void* key, const TKalenderRow& row, const QDate& firstDay, int pos,
                                          int beginRow, int unit, bool withCopy)
{
    TKalenderDragResult r;
    r.changed = true;
    TKalenderPendingMove* pending = pendingOf(key, row.id);
    // Taken by value: the pending data is overwritten below, while the refusal's place and the
    // Ctrl copy still need the old times.
    const TItemData before = pending ? pending->move.data : row.data;
    const QDate beforeDay = pending ? pending->move.day : row.day;
    const TItemTimes t = MovedTimes(beginRow, unit, {before.StartTime, before.EndTime});
    const QDate day = firstDay.addDays(pos);
    TItemData data = before;
    data.StartTime = t.start;
    data.EndTime = t.end;
    // The copy left behind can only collide with the entry when both lie on the same day.
    r.message = overlapRefusal(row.id, data, day, withCopy && beforeDay == day ? &before : nullptr);
    if (!r.message.isEmpty()) {
        r.refused = true;
        r.place = placeOf(firstDay, beforeDay, before);
        return r;
    }
    r.place = {pos, DayFractionToMinutes(t.start), DayFractionToMinutes(t.end)};
    if (!pending) {
        // fromDay and stored come from the loaded row and are set on the first drag only. Later
        // drags change just data and day, so the save still compares with the row as loaded.
        m_pending.append({key, {row.id, data, day, row.day, row.stored, false, {}, {}}});
        pending = &m_pending.last();
    } else {
        pending->move.data = data;
        pending->move.day = day;
    }
    // The last gesture decides: a drag after a resize counts as a move again.
    pending->move.resized = false;
    if (withCopy) {
        pending->move.copy = true;
        pending->move.copyData.Assign(before);
        pending->move.copyDay = beforeDay;
    }
    return r;
}

// Works like DragTo, but the entry keeps its day and both edges come from the rows. A refusal
// leaves m_pending untouched and gives back the place the entry had.
TKalenderDragResult TKalenderKern::SizeTo(const void* key, const TKalenderRow& row, const QDate& firstDay, int beginRow,
                                          int endRow, int unit)
{
    TKalenderDragResult r;
    r.changed = true;
    TKalenderPendingMove* pending = pendingOf(key, row.id);
    const TItemData before = pending ? pending->move.data : row.data;
    const QDate day = pending ? pending->move.day : row.day;
    const TItemTimes t = SizedTimes(beginRow, endRow, unit);
    TItemData data = before;
    data.StartTime = t.start;
    data.EndTime = t.end;
    // An entry without a positive length is refused first, and the overlap check with its read of
    // stored entries is then skipped.
    r.message = data.Anzahl() <= 0 ? moveText(474) : overlapRefusal(row.id, data, day, nullptr);
    if (!r.message.isEmpty()) {
        r.refused = true;
        r.place = placeOf(firstDay, day, before);
        return r;
    }
    r.place = placeOf(firstDay, day, data);
    if (!pending) {
        m_pending.append({key, {row.id, data, day, row.day, row.stored, false, {}, {}}});
        pending = &m_pending.last();
    } else {
        pending->move.data = data;
    }
    pending->move.resized = true;
    return r;
}

QList<TKalenderMoveSaved> TKalenderKern::SavePendingMoves()
{
    QList<TKalenderMoveSaved> saved;
    // The list is emptied before the first save, so a move whose save is refused does not wait for
    // the next round; its outcome in the result is the only trace of it.
    const QList<TKalenderPendingMove> list = std::exchange(m_pending, {});
    for (const TKalenderPendingMove& p : list) {
        TKalenderMoveSaved s;
        s.key = p.key;
        s.id = p.move.id;
        s.data = p.move.data;
        s.day = p.move.day;
        s.outcome = MoveEntry(p.move, &s.stored);
        saved << s;
    }
    return saved;
}

// Copies the entry as shown, a waiting move included, or without a row just the selected time
// span. A failed read of the parameters is returned as text, yet the clipboard counts as filled,
// with no parameters.
QString TKalenderKern::CopyEntry(const void* key, const TKalenderRow* row, int selBegin, int selEnd, int unit)
{
    Clipboard& c = m_clipboard;
    QString error;
    c.params.clear();
    if (row) {
        const TItemData& d = ShownData(key, *row);
        c.start = d.StartTime;
        c.end = d.EndTime;
        c.memo = d.Memo;
        c.data.Assign(d);
        if (d.Typ == ztArbeit) {
            try {
                c.params = ZeitParamsOf(row->id);
            } catch (const std::exception& e) {
                error = ExceptionText(e);
            }
        }
    } else {
        // Rows become fractions of a day: row 32 at 15 minutes is 480 / 1440, a third of the day,
        // or 08:00.
        c.start = selBegin * unit / 1440.0;
        c.end = selEnd * unit / 1440.0;
        c.memo.clear();
        c.data.Init();
    }
    c.filled = true;
    return error;
}

// An empty clipboard gives Nothing, not a refusal. Otherwise the answer is the lock check of the
// copied project.
TOutcome TKalenderKern::CheckPaste() const
{
    if (!m_clipboard.filled) {
        TOutcome o;
        o.kind = TOutcome::Kind::Nothing;
        return o;
    }
    return IsPrjLocked(m_clipboard.data.PrjNr, false);
}

// Does not look at the filled flag itself; CheckPaste answers that. saved receives the entry
// before the write, so it is set whatever the outcome.
TOutcome TKalenderKern::PasteClipboard(int selBegin, int selEnd, int unit, const QDate& day, TItemData* saved)
{
    Clipboard& c = m_clipboard;
    const TItemTimes t = PasteTimes(selBegin, selEnd, unit, {c.start, c.end});
    // the next paste follows on from this one
    c.start = t.start;
    c.end = t.end;
    TItemData d;
    d.Assign(c.data);
    // The times and the memo are kept beside the copied data and overrule what Assign brought
    // along.
    d.StartTime = t.start;
    d.EndTime = t.end;
    d.Memo = c.memo;
    if (saved)
        *saved = d;
    return PasteEntry(d, day, c.params);
}
