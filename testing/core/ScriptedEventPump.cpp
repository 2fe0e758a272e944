// The scripted pump's dispatch. An action runs at most once, even when it pumps again itself.
#include "ScriptedEventPump.h"

namespace testing_core {

void ScriptedEventPump::processEvents()
{
    ++count_;
    const auto it = actions_.find(count_);
    if (it != actions_.end()) {
        auto action = std::move(it->second);
        actions_.erase(it);
        action();
    }
    if (always_) {
        auto action = always_;
        action();
    }
}

} // namespace testing_core
