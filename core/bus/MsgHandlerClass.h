// One subscriber of the message bus. The bus holds subscribers strongly, but their owners (channels
// replaced by a reload or an undo, windows that closed) can be gone long before; so a subscriber holds
// its owner weakly and simply does nothing once the owner is gone, and the bus then retires its slot.
// While a delivery runs the owner is kept alive by the subscriber's own strong reference.
#pragma once

#include "bus/MsgParametersClass.h"

#include <cstdint>
#include <functional>
#include <memory>

class MsgHandlerClass : public std::enable_shared_from_this<MsgHandlerClass> {
public:
    // The owner's MsgReceived(SenderClass_ID, Msg, Parameters).
    using MsgReceivedFn = std::function<void(int32_t SenderClass_ID, int32_t Msg, MsgParametersClass &Parameters)>;

    // Takes its own ClassID from the program-wide counter; the bus keys slots and its once-per-send
    // rule on this identifier, not on the owner's.
    MsgHandlerClass();

    double ClassID() const { return classID_; }

    // Drops every message whose sender identifier equals FilterMsgs_workID while enabled.
    bool FilterMsgs_From_ClassID_Enabled = false;
    int32_t FilterMsgs_workID = -1;

    // True while the owner is inside a handler of this subscriber; the counter is the nesting depth,
    // since a pending window message may deliver the next message before the first one returned.
    // Owners read it to tell their own programmatic control changes from the user's.
    bool InsideEventHandle() const { return insideEventHandle_; }
    int32_t InsideEventHandle_Counter() const { return insideEventHandleCounter_; }

    // Binds the owner. `ownerLifetime` is any strong reference the owner's life is tied to: the owner
    // itself when it is held by shared_ptr, or a token the owner keeps as a member and resets first
    // thing in its destructor (Qt windows). Without a bound owner the subscriber is served and does
    // nothing, which is what an event store's subscriber does.
    void SetOwner(std::weak_ptr<const void> ownerLifetime, MsgReceivedFn onMsgReceived);

    // An owner was bound and is gone: the subscriber can never act again.
    bool OwnerGone() const { return ownerBound_ && owner_.expired(); }

    template <class Owner>
    void SetOwner(const std::shared_ptr<Owner> &owner, void (Owner::*method)(int32_t, int32_t, MsgParametersClass &))
    {
        // PassMsg calls the function only while it holds the owner (locked from the same weak
        // reference), so the function itself needs no second look at the owner's life.
        Owner *const raw = owner.get();
        SetOwner(std::weak_ptr<const void>(owner), [raw, method](int32_t sender, int32_t msg, MsgParametersClass &p) {
            (raw->*method)(sender, msg, p);
        });
    }

    // Delivers one message to the owner. The bus calls it; the events editor also calls it directly on
    // an unregistered subscriber for its private messages. Exceptions from the owner propagate to the
    // sender; the inside-handler state is restored on every path.
    void PassMsg(int32_t SenderClass_ID, int32_t Msg, MsgParametersClass &Parameters);

private:
    double classID_;
    bool insideEventHandle_ = false;
    int32_t insideEventHandleCounter_ = 0;
    std::weak_ptr<const void> owner_;
    bool ownerBound_ = false;
    // Shared, so that a delivery holds the function it runs without copying it.
    std::shared_ptr<const MsgReceivedFn> onMsgReceived_;
};
