// ParamExchange: hands a parameter record from whichever thread sets it to the thread that processes
// the effect, without ever making the audio thread wait. A triple buffer: the writer fills its own
// slot and swaps it with the shared middle slot; the reader swaps the middle slot with its own when
// the "fresh" bit is set. Each side only touches its own slot, and the atomic exchange orders the
// copy, so the record arrives whole (no torn mix of an old and a new update). Writers are serialised
// by the caller.
#pragma once

#include <atomic>
#include <cstdint>

namespace aul::fx {

template <class Record>
class ParamExchange {
public:
    // Any thread, one at a time.
    void publish(const Record &record) {
        slots_[back_] = record;
        back_ = middle_.exchange(static_cast<uint8_t>(back_ | kFresh), std::memory_order_acq_rel) & kIndex;
    }

    // Processing thread: true and the newest record when one arrived since the last take.
    bool take(Record &out) {
        if ((middle_.load(std::memory_order_relaxed) & kFresh) == 0) return false;
        front_ = middle_.exchange(front_, std::memory_order_acq_rel) & kIndex;
        out = slots_[front_];
        return true;
    }

private:
    static constexpr uint8_t kIndex = 3;
    static constexpr uint8_t kFresh = 4;

    Record slots_[3]{};
    uint8_t back_ = 0;                  // writer's slot
    std::atomic<uint8_t> middle_{1};    // shared slot, plus the fresh bit
    uint8_t front_ = 2;                 // reader's slot
};

} // namespace aul::fx
