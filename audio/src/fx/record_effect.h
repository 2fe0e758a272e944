// RecordEffect: what every built-in effect shares around its DSP: the parameter record (clamped,
// handed to the processing thread race-free, read back as last set), the int16 block contract, and
// (re)building state when the channel's rate or channel count changes. A concrete effect supplies
// the clamping, the state, the parameter targets and the per-block DSP.
#pragma once

#include <cstdint>
#include <cstring>
#include <mutex>

#include "fx/denormal_guard.h"
#include "fx/effect.h"
#include "fx/param_exchange.h"

namespace aul::fx {

template <class Record>
class RecordEffect : public Effect {
public:
    // Rates outside this range leave the block untouched rather than sizing delay lines from a
    // nonsense rate.
    static constexpr uint32_t kMinRateHz = 1000;
    static constexpr uint32_t kMaxRateHz = 768000;
    // Parameter updates glide over this time; long enough not to click, short against the UI's
    // 500 ms update pace.
    static constexpr float kRampMs = 30.0f;

    uint32_t recordSize() const final { return sizeof(Record); }

    void setParameters(const void *record) final {
        if (record == nullptr) return;
        Record r;
        std::memcpy(&r, record, sizeof r);
        r = clampRecord(r);
        std::lock_guard<std::mutex> lock(writerMutex_); // writers only; the audio thread never takes it
        lastSet_ = r;
        exchange_.publish(r);
    }

    void getParameters(void *record) const final {
        if (record == nullptr) return;
        std::lock_guard<std::mutex> lock(writerMutex_);
        std::memcpy(record, &lastSet_, sizeof lastSet_);
    }

    void process(int16_t *samples, uint32_t frames, uint32_t chans, uint32_t rate) final {
        if (samples == nullptr || frames == 0 || chans == 0 || rate < kMinRateHz || rate > kMaxRateHz) return;
        const uint32_t used = chans < 2 ? chans : 2;
        DenormalGuard guard;
        if (rate != rateHz_ || used != chans_) prepare(rate, used);
        Record r;
        if (exchange_.take(r)) {
            current_ = r;
            applyParameters(current_, fresh_);
        }
        fresh_ = false;
        processBlock(samples, frames, chans, used);
    }

    // Not real-time (allocates): builds the state for a format before the first block, so that a
    // channel of that format never allocates while it plays.
    void prepare(uint32_t rateHz, uint32_t chans) {
        rateHz_ = rateHz;
        chans_ = chans;
        configure(rateHz, chans);
        applyParameters(current_, true);
        fresh_ = true;
    }

protected:
    explicit RecordEffect(const Record &defaults) : lastSet_(defaults), current_(defaults) {}

    uint32_t rateHz() const { return rateHz_; }
    uint32_t rampFrames(bool immediate) const {
        return immediate ? 0 : static_cast<uint32_t>(kRampMs * static_cast<float>(rateHz_) / 1000.0f);
    }

    // Any thread: the record brought into range.
    virtual Record clampRecord(const Record &r) const = 0;
    // Processing thread, on a format change only (may allocate): sizes and clears the state.
    virtual void configure(uint32_t rateHz, uint32_t chans) = 0;
    // Processing thread (real-time): new targets; immediate when no block has been processed since
    // the state was built, so that the first record does not glide in from the defaults.
    virtual void applyParameters(const Record &r, bool immediate) = 0;
    // Processing thread (real-time): processes channels 0..chans-1 of `frames` interleaved frames of
    // `stride` samples, in place.
    virtual void processBlock(int16_t *samples, uint32_t frames, uint32_t stride, uint32_t chans) = 0;

private:
    mutable std::mutex writerMutex_;
    Record lastSet_;
    ParamExchange<Record> exchange_;
    // Processing thread only:
    Record current_;
    uint32_t rateHz_ = 0;
    uint32_t chans_ = 0;
    bool fresh_ = true;
};

} // namespace aul::fx
