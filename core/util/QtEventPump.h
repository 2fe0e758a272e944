// The program's event pump: Qt's processEvents with every kind of event, user input included, since
// clicks and key presses are meant to run in the middle of a bus delivery.
#pragma once

#include "seams/EventPump.h"

#include <cstdint>
#include <functional>

namespace corvanta {

class QtEventPump final : public EventPump {
public:
    // Nanoseconds of a steady clock; the steady clock itself when empty (tests give their own).
    using Clock = std::function<int64_t()>;

    // A pump in a delivery that follows the end of the last run of the loop by less than this is left
    // out. Every window message still runs in the middle of the delivery, at most this much later:
    // well below what a person notices and below the program's fastest timer (10 ms).
    static constexpr int64_t DeliveryGapNs = 2'000'000;

    explicit QtEventPump(Clock clock = {});

    // Does nothing before the application object exists or off its thread.
    void processEvents() override;
    void processEventsInDelivery() override;

private:
    int64_t now() const;

    Clock clock_;
    bool ran_ = false;
    int64_t lastEnd_ = 0;
};

} // namespace corvanta
