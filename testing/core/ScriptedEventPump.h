// An event pump for tests: counts DoEvents calls and runs scripted actions at chosen ones, which is how
// a test makes a click or a timer "arrive" in the middle of a bus delivery.
#pragma once

#include "seams/EventPump.h"

#include <functional>
#include <map>

namespace testing_core {

class ScriptedEventPump final : public corvanta::EventPump {
public:
    void processEvents() override;

    // Runs `action` during the n-th call (1-based, counted from now on the pump's own count).
    void at(int n, std::function<void()> action) { actions_[n] = std::move(action); }
    // Runs `action` during every call (after an action scheduled for that call).
    void always(std::function<void()> action) { always_ = std::move(action); }
    int count() const { return count_; }

private:
    int count_ = 0;
    std::map<int, std::function<void()>> actions_;
    std::function<void()> always_;
};

} // namespace testing_core
