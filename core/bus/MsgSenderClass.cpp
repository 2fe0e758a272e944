// The bus's registration and delivery. The delivery is quadratic in the number of subscribers (one full
// scan per subscriber served); with a few dozen subscribers per project that is cheap, and the scan order
// is what decides who is served next while subscribers change mid-delivery.
#include "bus/MsgSenderClass.h"

#include "bus/ClassIDCounter.h"
#include "util/DoEvents.h"

#include <algorithm>

MsgSenderClass::MsgSenderClass()
    : classID_(Module1_NewClassID())
    , slots_(InitialSlotCount)
{
}

void MsgSenderClass::Add_MsgHandlerOBJ(int32_t Priority, const std::shared_ptr<MsgHandlerClass> &OBJ)
{
    if (!OBJ)
        return;
    auto freeSlot = std::find_if(slots_.begin(), slots_.end(), [](const Slot &s) { return !s.inUse && !s.retired; });
    size_t index;
    if (freeSlot == slots_.end()) {
        index = slots_.size();
        slots_.resize(slots_.size() + SlotGrowth);
    } else {
        index = static_cast<size_t>(freeSlot - slots_.begin());
    }
    Slot &slot = slots_[index];
    slot.inUse = true;
    slot.classID = OBJ->ClassID();
    slot.priority = Priority;
    slot.handler = OBJ;
}

void MsgSenderClass::Set_OBJ_Priority(int32_t ClassID, int32_t NewPriority)
{
    for (Slot &slot : slots_)
        if (slot.inUse && slot.classID == ClassID)
            slot.priority = NewPriority;
}

void MsgSenderClass::Remove_MsgHandleOBJ(int32_t ClassID)
{
    for (Slot &slot : slots_) {
        if (slot.inUse && slot.classID == ClassID) {
            slot.inUse = false;
            slot.handler.reset();
        }
    }
}

int32_t MsgSenderClass::SlotOf(const MsgHandlerClass &handler) const
{
    for (size_t i = 0; i < slots_.size(); ++i)
        if (slots_[i].inUse && slots_[i].handler.get() == &handler)
            return static_cast<int32_t>(i);
    return -1;
}

void MsgSenderClass::SendMsg(int32_t SenderClass_ID, int32_t Msg, MsgParametersClass &ParametersOBJ, bool Call_DoEvents)
{
    // A pending click may release the project, and with it this bus, while the delivery runs.
    const auto self = weak_from_this().lock();

    std::vector<double> served;
    served.reserve(slots_.size());
    const auto wasServed = [&served](double id) { return std::find(served.begin(), served.end(), id) != served.end(); };

    for (;;) {
        // Indices, not iterators: the table may grow during DoEvents.
        int32_t best = -1;
        size_t pick = SIZE_MAX;
        const MsgHandlerClass *pickedHandler = nullptr;
        for (size_t i = 0; i < slots_.size(); ++i) {
            if (!slots_[i].inUse)
                continue;
            if (slots_[i].handler->OwnerGone()) {
                slots_[i].inUse = false;
                slots_[i].retired = true;
                slots_[i].handler.reset();
                continue;
            }
            if (slots_[i].priority > best && !wasServed(slots_[i].classID)) {
                best = slots_[i].priority;
                pick = i;
                pickedHandler = slots_[i].handler.get();
            }
            if (Call_DoEvents)
                DoEvents();
        }
        if (pick == SIZE_MAX)
            return;

        // A pending message processed after the pick may have removed that subscriber, or handed its
        // slot to another one; a removed subscriber is not served, so look again.
        if (pick >= slots_.size() || !slots_[pick].inUse || slots_[pick].handler.get() != pickedHandler)
            continue;

        const std::shared_ptr<MsgHandlerClass> handler = slots_[pick].handler;
        served.push_back(slots_[pick].classID);
        handler->PassMsg(SenderClass_ID, Msg, ParametersOBJ);
        if (ParametersOBJ.CancelMessage)
            return;
    }
}
