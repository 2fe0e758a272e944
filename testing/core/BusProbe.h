// A subscriber for tests: registered on a bus at a chosen priority, it keeps a copy of every record it
// is handed (as it stood when it reached this priority), so a test sees what earlier subscribers wrote
// into a message and whether it arrived at all. An optional hook acts on each delivery.
#pragma once

#include "bus/MsgParametersClass.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class MsgHandlerClass;
class MsgSenderClass;

namespace testing_core {

class BusProbe {
public:
    struct Delivery {
        int32_t sender = 0;
        int32_t msg = 0;
        MsgParametersClass record;
    };

    BusProbe(MsgSenderClass &bus, int32_t priority);

    int count(int32_t msg) const;
    // The last delivery of that message, null when none arrived.
    const Delivery *last(int32_t msg) const;
    std::vector<const Delivery *> all(int32_t msg) const;

    std::vector<Delivery> seen;
    std::function<void(int32_t msg, MsgParametersClass &record)> onMsg;

private:
    std::shared_ptr<int> lifetime_ = std::make_shared<int>(0);
    std::shared_ptr<MsgHandlerClass> handler_;
};

} // namespace testing_core
