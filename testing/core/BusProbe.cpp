// The recording subscriber.
#include "BusProbe.h"

#include "bus/MsgHandlerClass.h"
#include "bus/MsgSenderClass.h"

namespace testing_core {

// Registers a handler that appends a copy of each delivered record to seen and then calls onMsg,
// so the hook's own changes are not in that copy. The handler captures this, so the probe must
// stay at its address.
BusProbe::BusProbe(MsgSenderClass &bus, int32_t priority)
    : handler_(std::make_shared<MsgHandlerClass>())
{
    handler_->SetOwner(std::weak_ptr<const void>(lifetime_), [this](int32_t sender, int32_t msg, MsgParametersClass &record) {
        seen.push_back({sender, msg, record});
        if (onMsg)
            onMsg(msg, record);
    });
    bus.Add_MsgHandlerOBJ(priority, handler_);
}

int BusProbe::count(int32_t msg) const
{
    int n = 0;
    for (const Delivery &d : seen)
        n += d.msg == msg;
    return n;
}

// Points into seen, as all() does, so a later delivery may invalidate the pointer.
const BusProbe::Delivery *BusProbe::last(int32_t msg) const
{
    for (auto it = seen.rbegin(); it != seen.rend(); ++it)
        if (it->msg == msg)
            return &*it;
    return nullptr;
}

std::vector<const BusProbe::Delivery *> BusProbe::all(int32_t msg) const
{
    std::vector<const Delivery *> found;
    for (const Delivery &d : seen)
        if (d.msg == msg)
            found.push_back(&d);
    return found;
}

} // namespace testing_core
