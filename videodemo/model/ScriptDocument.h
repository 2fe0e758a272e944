// The script of the open demonstration: the slot array and the counter of event IDs, with the list
// operations. One document object is owned by the program and handed to whoever works on the script
// (editor, runner, clock, file), so there are no process-wide globals and the player needs no hidden
// editor window; undo copies the document whole.
//
// Slots are indices into events(); -1 means none. A slot keeps its event for the event's whole life,
// and growing the array keeps every slot in place. Script order is chain order, not slot order.
#pragma once

#include "model/ScriptEventRecord.h"

#include <cstdint>
#include <vector>

namespace plivet {

class ScriptDocument {
public:
    // Far above any real script (tens to a few hundred events), low enough that every walk stays
    // quick; the script file holds no more either.
    static constexpr int kMaxSlots = 100000;

    // Slots 0..upperBound, all free; IDs start again at FirstEventID. upperBound -1 gives no slots.
    explicit ScriptDocument(int upperBound = 30);

    // Replaces the whole script (load, undo). The caller has checked the chain.
    void replace(std::vector<ScriptEventRecord> events, std::int32_t nextEventID);

    const std::vector<ScriptEventRecord> &events() const { return events_; }
    // Only the payload fields (Time, Payload, Kind, BookmarkName, AbsTime, Shown) may be changed
    // through this; the links, ID and Used belong to the list operations.
    ScriptEventRecord &at(int slot) { return events_.at(static_cast<size_t>(slot)); }
    const ScriptEventRecord &at(int slot) const { return events_.at(static_cast<size_t>(slot)); }
    int upperBound() const { return static_cast<int>(events_.size()) - 1; }
    std::int32_t nextEventID() const { return nextEventID_; }

    int Events_FindByID(std::int32_t id) const;
    int Events_GetFirst() const;
    int Events_GetLast() const;
    // A free slot; when none is free and grow is set the array grows by 20 slots (up to kMaxSlots),
    // else -1.
    int Events_GetFreeSlot(bool grow);
    // Links a new event after the event `position` (or InsertAtEnd / InsertAtStart; an unknown ID
    // inserts at the start). The new slot starts from a fresh record, never from a deleted event's
    // values. -1 (and nothing changes) once the IDs or the slots are used up.
    int Events_Insert(std::int32_t position);
    // Unlinks the event; its record keeps its values, links included. slot -1: look it up by id.
    // A free slot is left alone.
    void Events_Delete(std::int32_t id, int slot = -1);
    // The nearest timed events before and after the slot, or -1 each.
    void Events_GetTimedNeighbours(int slot, int &prevSlot, int &nextSlot) const;
    void Events_SortByTime(std::int32_t id);
    void Events_FixTime(std::int32_t id);
    bool Events_MoveUp(std::int32_t id, bool fixTime);
    bool Events_MoveDown(std::int32_t id, bool fixTime);
    void Events_ClearShownFlags();

    // The used slots in chain order, found with one index instead of a scan per step. The walk stops
    // after as many steps as there are slots, so even a broken chain cannot make it run forever.
    std::vector<int> Events_Chain() const;

    bool operator==(const ScriptDocument &) const = default;

private:
    int slotOfLink(std::int32_t id) const; // -1 for NoLinkID or an unknown ID
    // Puts the event in secondSlot, which follows the one in firstSlot, before it.
    void swapWithNext(int firstSlot, int secondSlot);

    std::vector<ScriptEventRecord> events_;
    std::int32_t nextEventID_ = FirstEventID;
};

} // namespace plivet
