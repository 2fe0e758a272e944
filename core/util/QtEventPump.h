// The program's event pump: Qt's processEvents with every kind of event, user input included, since
// clicks and key presses are meant to run in the middle of a bus delivery.
#pragma once

#include "seams/EventPump.h"

namespace corvanta {

class QtEventPump final : public EventPump {
public:
    // Does nothing before the application object exists or off its thread.
    void processEvents() override;
};

} // namespace corvanta
