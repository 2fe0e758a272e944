// The script's list operations. Lookups scan the slots as the file format's users expect (the first
// used slot with the ID wins); scripts hold tens to a few hundred events.
#include "model/ScriptDocument.h"

#include <QHash>

namespace plivet {

// Keeps the script as a doubly linked list whose links are event IDs, so following a link means
// finding the slot that holds that ID. Inserting, deleting and swapping change only links and the
// Used mark, never the slot of an existing event, so a slot number held across these calls stays
// good. Moving an event is a swap with its neighbour, sorting repeats such moves until the nearest
// timed events are in order, and the time repair works the other way round: it keeps the order and
// changes the times.
bool isKnownEventKind(std::int16_t kind)
{
    switch (kind) {
    case EventKind_PauseVideo:
    case EventKind_ResumeVideo:
    case EventKind_Bookmark:
    case EventKind_Text:
    case EventKind_SkipSeconds:
    case EventKind_TextButton:
        return true;
    default:
        return false;
    }
}

// The default upper bound of 30 gives 31 slots; anything below -1 is treated as -1 and gives none.
ScriptDocument::ScriptDocument(int upperBound) : events_(static_cast<size_t>(upperBound < -1 ? 0 : upperBound + 1)) {}

// The counter must lie above every ID in the new events, since Events_Insert hands it out without
// looking for a duplicate.
void ScriptDocument::replace(std::vector<ScriptEventRecord> events, std::int32_t nextEventID)
{
    events_ = std::move(events);
    nextEventID_ = nextEventID;
}

int ScriptDocument::Events_FindByID(std::int32_t id) const
{
    // A deleted record keeps its ID, so the used test is what stops a link from resolving to a
    // freed slot.
    for (size_t i = 0; i < events_.size(); ++i)
        if (events_[i].isUsed() && events_[i].ID == id)
            return static_cast<int>(i);
    return -1;
}

int ScriptDocument::slotOfLink(std::int32_t id) const
{
    return id == NoLinkID ? -1 : Events_FindByID(id);
}

int ScriptDocument::Events_GetFirst() const
{
    for (size_t i = 0; i < events_.size(); ++i)
        if (events_[i].isUsed() && events_[i].PrevID == NoLinkID)
            return static_cast<int>(i);
    return -1;
}

int ScriptDocument::Events_GetLast() const
{
    for (size_t i = 0; i < events_.size(); ++i)
        if (events_[i].isUsed() && events_[i].NextID == NoLinkID)
            return static_cast<int>(i);
    return -1;
}

int ScriptDocument::Events_GetFreeSlot(bool grow)
{
    for (size_t i = 0; i < events_.size(); ++i)
        if (events_[i].Used == RecordFalse)
            return static_cast<int>(i);
    // Growth is all or nothing: from the default 31 slots the array reaches 99991 and stops there,
    // as 20 more would pass the limit.
    if (!grow || events_.size() + 20 > static_cast<size_t>(kMaxSlots))
        return -1;
    const int first = static_cast<int>(events_.size());
    events_.resize(events_.size() + 20);
    return first;
}

int ScriptDocument::Events_Insert(std::int32_t position)
{
    // The counter would next hand out the codes themselves.
    if (nextEventID_ >= InsertAtEnd)
        return -1;
    const std::int32_t n = nextEventID_;
    // The slot is taken before any link changes: a failure then leaves the list as it was, and
    // growing the array cannot invalidate the references taken further down.
    const int slot = Events_GetFreeSlot(true);
    if (slot < 0)
        return -1;
    ScriptEventRecord fresh;
    if (position == InsertAtEnd) {
        const int last = Events_GetLast();
        fresh.PrevID = NoLinkID;
        if (last >= 0) {
            events_[static_cast<size_t>(last)].NextID = n;
            fresh.PrevID = events_[static_cast<size_t>(last)].ID;
        }
        fresh.NextID = NoLinkID;
    } else {
        const int after = position == InsertAtStart ? -1 : Events_FindByID(position);
        if (after < 0) {
            const int first = Events_GetFirst();
            fresh.NextID = NoLinkID;
            if (first >= 0) {
                events_[static_cast<size_t>(first)].PrevID = n;
                fresh.NextID = events_[static_cast<size_t>(first)].ID;
            }
            fresh.PrevID = NoLinkID;
        } else {
            ScriptEventRecord &p = events_[static_cast<size_t>(after)];
            fresh.PrevID = p.ID;
            fresh.NextID = p.NextID;
            // The old successor is looked up before the link to it is overwritten. Inserting N
            // after A in A, B gives A, N, B: A's next and B's previous both become N.
            const int successor = slotOfLink(p.NextID);
            p.NextID = n;
            if (successor >= 0)
                events_[static_cast<size_t>(successor)].PrevID = n;
        }
    }
    fresh.Used = RecordTrue;
    fresh.ID = n;
    // The record is stored only once its neighbours are linked. Stored earlier, with both links
    // unset, it could itself be found as the first or last event.
    events_[static_cast<size_t>(slot)] = std::move(fresh);
    ++nextEventID_;
    return slot;
}

// A slot of 0 or more decides alone which event goes; the ID is then not compared with it.
void ScriptDocument::Events_Delete(std::int32_t id, int slot)
{
    if (slot < 0)
        slot = Events_FindByID(id);
    if (slot < 0 || slot > upperBound() || !events_[static_cast<size_t>(slot)].isUsed())
        return;
    ScriptEventRecord &e = events_[static_cast<size_t>(slot)];
    e.Used = RecordFalse;
    const int prev = slotOfLink(e.PrevID);
    const int next = slotOfLink(e.NextID);
    // The end codes are passed on like ordinary links: deleting the first event gives its
    // successor NoLinkID as previous link, which makes that one the first.
    if (prev >= 0)
        events_[static_cast<size_t>(prev)].NextID = e.NextID;
    if (next >= 0)
        events_[static_cast<size_t>(next)].PrevID = e.PrevID;
}

void ScriptDocument::Events_GetTimedNeighbours(int slot, int &prevSlot, int &nextSlot) const
{
    prevSlot = nextSlot = -1;
    if (slot < 0 || slot > upperBound())
        return;
    // Each walk takes at most one step per slot.
    const size_t bound = events_.size();
    int p = slotOfLink(events_[static_cast<size_t>(slot)].PrevID);
    for (size_t steps = 0; p >= 0 && !events_[static_cast<size_t>(p)].isTimed() && steps < bound; ++steps)
        p = slotOfLink(events_[static_cast<size_t>(p)].PrevID);
    // The walk may also have stopped at the step limit on a relative event, so the slot is tested
    // once more before it counts as timed.
    if (p >= 0 && events_[static_cast<size_t>(p)].isTimed())
        prevSlot = p;
    int n = slotOfLink(events_[static_cast<size_t>(slot)].NextID);
    for (size_t steps = 0; n >= 0 && !events_[static_cast<size_t>(n)].isTimed() && steps < bound; ++steps)
        n = slotOfLink(events_[static_cast<size_t>(n)].NextID);
    if (n >= 0 && events_[static_cast<size_t>(n)].isTimed())
        nextSlot = n;
}

void ScriptDocument::Events_SortByTime(std::int32_t id)
{
    const int slot = Events_FindByID(id);
    if (slot < 0 || !events_[static_cast<size_t>(slot)].isTimed())
        return;
    const double t = events_[static_cast<size_t>(slot)].Time;
    auto timeOf = [this](int s) { return events_[static_cast<size_t>(s)].Time; };
    int p, n;
    Events_GetTimedNeighbours(slot, p, n);
    // Sorting starts only on a strictly wrong order, but once moving, the event also passes equal
    // times. With times 5, 7 and then this event at 5, it ends before the other 5; had it stood
    // directly after that 5, it would have stayed.
    if (p >= 0 && timeOf(p) > t) {
        do {
            // Times are left alone here, because a repair would change the very time being sorted
            // by. Each move passes one event, relative ones included.
            Events_MoveUp(id, false);
            Events_GetTimedNeighbours(slot, p, n);
        } while (p >= 0 && timeOf(p) >= t);
    } else if (n >= 0 && timeOf(n) < t) {
        do {
            Events_MoveDown(id, false);
            Events_GetTimedNeighbours(slot, p, n);
        } while (n >= 0 && timeOf(n) <= t);
    }
}

void ScriptDocument::Events_FixTime(std::int32_t id)
{
    // Pushing a successor to 1 s fixes that successor in turn before this event takes its midpoint;
    // the pending midpoints are kept on a list so that a long run of events at 0 s cannot exhaust
    // the stack.
    struct Pending {
        int slot, prev, next;
    };
    std::vector<Pending> pending;
    int slot = Events_FindByID(id);
    auto rec = [this](int s) -> ScriptEventRecord & { return events_[static_cast<size_t>(s)]; };
    while (slot >= 0) {
        int p, n;
        Events_GetTimedNeighbours(slot, p, n);
        ScriptEventRecord &e = rec(slot);
        // With timed neighbours at 4 and 4.5 and this event at 2, it first becomes 5, then 3.5 to
        // come before the next one; the closing loop finds 3.5 too early and sets the midpoint,
        // 4.25.
        if (p >= 0 && rec(p).Time >= e.Time)
            e.Time = rec(p).Time + 1;
        if (n >= 0 && rec(n).Time <= e.Time) {
            e.Time = rec(n).Time - 1;
            if (e.Time < 0) {
                // No room is left before a successor under 1 s, so this event takes 0 and the
                // successor 1. The successor may now collide with the one after it and is handled
                // next.
                e.Time = 0;
                rec(n).Time = 1;
                pending.push_back({slot, p, n});
                slot = n;
                continue;
            }
        }
        pending.push_back({slot, p, n});
        slot = -1;
    }
    // Runs from the last event back, so that each midpoint uses a successor time that is already
    // final. Three events at 0 s, repaired from the middle one, end at 0, 0.5 and 1.
    for (auto it = pending.rbegin(); it != pending.rend(); ++it) {
        ScriptEventRecord &e = rec(it->slot);
        if (it->prev >= 0 && it->next >= 0 && rec(it->prev).Time >= e.Time)
            e.Time = rec(it->prev).Time + (rec(it->next).Time - rec(it->prev).Time) / 2;
    }
}

void ScriptDocument::swapWithNext(int firstSlot, int secondSlot)
{
    ScriptEventRecord &a = events_[static_cast<size_t>(firstSlot)];
    ScriptEventRecord &b = events_[static_cast<size_t>(secondSlot)];
    // Both outer neighbours are found first, while the links still describe the old order: x, a,
    // b, y becomes x, b, a, y. In the four assignments below, each old link is likewise read
    // before it is overwritten.
    const int before = slotOfLink(a.PrevID);
    const int after = slotOfLink(b.NextID);
    a.NextID = b.NextID;
    b.NextID = a.ID;
    b.PrevID = a.PrevID;
    a.PrevID = b.ID;
    if (before >= 0)
        events_[static_cast<size_t>(before)].NextID = b.ID;
    if (after >= 0)
        events_[static_cast<size_t>(after)].PrevID = a.ID;
}

bool ScriptDocument::Events_MoveUp(std::int32_t id, bool fixTime)
{
    const int slot = Events_FindByID(id);
    const int prev = slot < 0 ? -1 : slotOfLink(events_[static_cast<size_t>(slot)].PrevID);
    if (prev < 0)
        return false;
    swapWithNext(prev, slot);
    // The repair must follow the swap, as it compares the event with its new neighbours.
    if (fixTime)
        Events_FixTime(id);
    return true;
}

bool ScriptDocument::Events_MoveDown(std::int32_t id, bool fixTime)
{
    const int slot = Events_FindByID(id);
    const int next = slot < 0 ? -1 : slotOfLink(events_[static_cast<size_t>(slot)].NextID);
    if (next < 0)
        return false;
    swapWithNext(slot, next);
    if (fixTime)
        Events_FixTime(id);
    return true;
}

void ScriptDocument::Events_ClearShownFlags()
{
    for (ScriptEventRecord &e : events_)
        e.Shown = RecordFalse;
}

std::vector<int> ScriptDocument::Events_Chain() const
{
    QHash<std::int32_t, int> slotById;
    slotById.reserve(static_cast<qsizetype>(events_.size()));
    // Inserted from the top so that the lowest slot wins a duplicate ID, as in Events_FindByID.
    for (int i = upperBound(); i >= 0; --i)
        if (events_[static_cast<size_t>(i)].isUsed())
            slotById.insert(events_[static_cast<size_t>(i)].ID, i);
    std::vector<int> chain;
    int slot = Events_GetFirst();
    while (slot >= 0 && chain.size() < events_.size()) {
        chain.push_back(slot);
        const std::int32_t next = events_[static_cast<size_t>(slot)].NextID;
        // A link to an ID that no used slot holds ends the chain there without an error, so events
        // beyond the break are left out.
        slot = next == NoLinkID ? -1 : slotById.value(next, -1);
    }
    return chain;
}

} // namespace plivet
