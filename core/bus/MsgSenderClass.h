// The message bus of one project: a table of subscriber slots and the delivery that serves them one at
// a time, highest priority first, lower slot first among equals. Pending window messages are processed
// once after each subscriber served (when the sender asks), so deliveries nest and subscribers may come
// and go in the middle of one. The serving order is kept as a list sorted once per change of the table:
// a delivery walks it and only looks again from the top when the table changed under it.
// UI thread only. Hold the bus by shared_ptr: a send keeps it alive while it runs.
#pragma once

#include "bus/MsgHandlerClass.h"
#include "bus/MsgParametersClass.h"

#include <cstdint>
#include <memory>
#include <vector>

class MsgSenderClass : public std::enable_shared_from_this<MsgSenderClass> {
public:
    static constexpr int32_t InitialSlotCount = 21;
    static constexpr int32_t SlotGrowth = 20;

    MsgSenderClass();

    double ClassID() const { return classID_; }

    // Takes the first free slot, growing the table by 20 when none is free. A subscriber registered
    // twice holds two slots and is still served once per send. Retired slots (below) are not free.
    void Add_MsgHandlerOBJ(int32_t Priority, const std::shared_ptr<MsgHandlerClass> &OBJ);

    // Gives every in-use slot of that subscriber identifier the new priority.
    void Set_OBJ_Priority(int32_t ClassID, int32_t NewPriority);

    // Delivers Msg with the record to every subscriber once; returns when the delivery is over.
    // Priorities below 0 are never served. With Call_DoEvents, pending window messages are processed
    // once after each subscriber served; a subscriber they add, remove or re-prioritise counts from the
    // next pick on. CancelMessage stops the delivery after the subscriber that
    // set it (a record sent again with the flag still set stops after its first receiver).
    void SendMsg(int32_t SenderClass_ID, int32_t Msg, MsgParametersClass &ParametersOBJ, bool Call_DoEvents = true);

    // Frees every in-use slot of that subscriber identifier; the table never shrinks.
    // Nothing else removes subscribers, but a delivery retires the slot of a subscriber whose owner is
    // gone: it is never served again, and is never handed to a later subscriber, so the registration
    // order among equal priorities stays as it was. Without this, every channel replaced by an undo or
    // a reload would stay in every later delivery's serving order.
    void Remove_MsgHandleOBJ(int32_t ClassID);

    // The table's size, in use or not (21, then 41, 61 ...).
    int32_t SlotCount() const { return static_cast<int32_t>(slots_.size()); }
    // The slot the subscriber holds, or -1 (the lowest when it holds several).
    int32_t SlotOf(const MsgHandlerClass &handler) const;

private:
    struct Slot {
        bool inUse = false;
        bool retired = false;
        double classID = 0;
        int32_t priority = 0;
        std::shared_ptr<MsgHandlerClass> handler;
    };

    // The in-use slots of priority 0 and above, highest priority first, lower slot first among equals,
    // as of tableVersion_ == orderVersion_. Retired slots may linger in it until the next rebuild.
    const std::vector<int32_t> &servingOrder();
    void tableChanged() { ++tableVersion_; }

    double classID_;
    std::vector<Slot> slots_;
    uint64_t tableVersion_ = 0;
    uint64_t orderVersion_ = UINT64_MAX;
    std::vector<int32_t> order_;
};
