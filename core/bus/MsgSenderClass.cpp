// The bus's registration and delivery. A delivery walks the serving order (sorted once per change of
// the table) and keeps its place in it while the table stays as it is; when a handler or a pending
// window message changed the table, it looks again from the top, passing over whoever it already
// served. So a delivery costs one step per subscriber, plus one sort per change of the table.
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
    tableChanged();
}

void MsgSenderClass::Set_OBJ_Priority(int32_t ClassID, int32_t NewPriority)
{
    for (Slot &slot : slots_)
        if (slot.inUse && slot.classID == ClassID)
            slot.priority = NewPriority;
    tableChanged();
}

void MsgSenderClass::Remove_MsgHandleOBJ(int32_t ClassID)
{
    for (Slot &slot : slots_) {
        if (slot.inUse && slot.classID == ClassID) {
            slot.inUse = false;
            slot.handler.reset();
        }
    }
    tableChanged();
}

int32_t MsgSenderClass::SlotOf(const MsgHandlerClass &handler) const
{
    for (size_t i = 0; i < slots_.size(); ++i)
        if (slots_[i].inUse && slots_[i].handler.get() == &handler)
            return static_cast<int32_t>(i);
    return -1;
}

const std::vector<int32_t> &MsgSenderClass::servingOrder()
{
    if (orderVersion_ != tableVersion_) {
        order_.clear();
        for (size_t i = 0; i < slots_.size(); ++i)
            if (slots_[i].inUse && slots_[i].priority >= 0)
                order_.push_back(static_cast<int32_t>(i));
        std::stable_sort(order_.begin(), order_.end(),
                         [this](int32_t a, int32_t b) { return slots_[static_cast<size_t>(a)].priority > slots_[static_cast<size_t>(b)].priority; });
        orderVersion_ = tableVersion_;
    }
    return order_;
}

namespace {

// The identifiers already served in one send: open addressing over one array, since a send to two
// hundred subscribers would otherwise allocate a node per subscriber served. Identifiers are whole
// numbers of the program-wide counter, never negative; -1 marks a free place.
class ServedSet {
public:
    explicit ServedSet(size_t expected) { rehash(capacityFor(expected)); }

    bool contains(double id) const
    {
        for (size_t i = home(id);; i = (i + 1) & mask_) {
            if (places_[i] == id)
                return true;
            if (places_[i] == kFree)
                return false;
        }
    }
    void insert(double id)
    {
        if ((count_ + 1) * 2 > places_.size())
            rehash(places_.size() * 2);
        place(id);
        ++count_;
    }

private:
    static constexpr double kFree = -1;

    static size_t capacityFor(size_t expected)
    {
        size_t capacity = 32;
        while (capacity < expected * 2)
            capacity *= 2;
        return capacity;
    }
    size_t home(double id) const { return (static_cast<size_t>(static_cast<int64_t>(id)) * 0x9E3779B97F4A7C15ull >> 20) & mask_; }
    void place(double id)
    {
        size_t i = home(id);
        while (places_[i] != kFree)
            i = (i + 1) & mask_;
        places_[i] = id;
    }
    void rehash(size_t capacity)
    {
        std::vector<double> old = std::move(places_);
        places_.assign(capacity, kFree);
        mask_ = capacity - 1;
        for (const double id : old)
            if (id != kFree)
                place(id);
    }

    std::vector<double> places_;
    size_t mask_ = 0;
    size_t count_ = 0;
};

} // namespace

void MsgSenderClass::SendMsg(int32_t SenderClass_ID, int32_t Msg, MsgParametersClass &ParametersOBJ, bool Call_DoEvents)
{
    // A pending click may release the project, and with it this bus, while the delivery runs.
    const auto self = weak_from_this().lock();

    // Keyed on the subscriber's identifier: one registered twice, or removed and registered again
    // during the delivery, is still served once.
    ServedSet served(servingOrder().size());
    size_t next = 0; // place in the serving order
    uint64_t walkedVersion = tableVersion_;

    for (;;) {
        if (walkedVersion != tableVersion_) {
            next = 0;
            walkedVersion = tableVersion_;
        }
        const std::vector<int32_t> &order = servingOrder();
        std::shared_ptr<MsgHandlerClass> handler;
        while (next < order.size() && !handler) {
            Slot &slot = slots_[static_cast<size_t>(order[next++])];
            if (!slot.inUse || served.contains(slot.classID))
                continue;
            if (slot.handler->OwnerGone()) {
                // Not a change of the order: the slot is passed over from now on, so no new look needed.
                slot.inUse = false;
                slot.retired = true;
                slot.handler.reset();
                continue;
            }
            served.insert(slot.classID);
            handler = slot.handler;
        }
        if (!handler)
            return;

        handler->PassMsg(SenderClass_ID, Msg, ParametersOBJ);
        if (ParametersOBJ.CancelMessage)
            return;
        if (Call_DoEvents)
            DoEvents_InDelivery();
    }
}
