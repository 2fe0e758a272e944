// What DoEvents reaches: processing of pending window messages. The program installs the Qt pump; bus
// tests install a scripted pump that acts at the Nth call (a nested send, a subscriber registered or an
// owner destroyed in the middle of a delivery) without an event loop.
#pragma once

namespace corvanta {

class EventPump {
public:
    virtual ~EventPump() = default;
    // Runs whatever is pending (timers, clicks, posted events); may re-enter the bus. UI thread.
    virtual void processEvents() = 0;
    // The bus's pump after each subscriber it served. The same as processEvents, except that a pump
    // may leave it out when it ran a moment ago: nothing a person or a timer does can be due yet. The
    // scripted test pumps take every call.
    virtual void processEventsInDelivery() { processEvents(); }
};

} // namespace corvanta
