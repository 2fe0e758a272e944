// The device side of playback: for each playing channel, reads its playback buffer (already at the
// device rate), applies the channel's VOL and PAN (ramped, slides per frame on the device's clock),
// sums, clips and writes the device's interleaved int16 frames. Runs on the device thread; touches
// only playback buffers and attributes, never a processing lock, a user callback or the allocator.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "graph/spin_lock.h"

namespace aul {

class PlayList;
class Channel;

class DeviceMixer {
public:
    DeviceMixer(PlayList &list, uint32_t deviceRateHz);

    uint32_t rateHz() const { return rateHz_; }

    // Device thread (real-time): `frames` frames of `outChans` (1 or 2) interleaved int16 into `out`.
    // `firstFrameNs`: the monotonic moment the block's first frame is consumed (0: not known); each
    // playback buffer read learns from it when its next frame will be.
    void render(int16_t *out, uint32_t frames, uint32_t outChans, int64_t firstFrameNs = 0);

    // Tests only: sees every rendered block (stereo int16) on the device thread.
    using Monitor = std::function<void(const int16_t *samples, uint32_t frames)>;
    void setMonitor(Monitor monitor);

private:
    void renderBlock(int16_t *out, uint32_t frames, uint32_t outChans, int64_t endNs);

    PlayList &list_;
    const uint32_t rateHz_;
    std::vector<Channel *> snapshot_;
    std::vector<float> sum_;
    std::vector<float> vol_;
    std::vector<float> pan_;
    std::vector<int16_t> monitorBlock_; // the stereo frames of a block output in mono
    SpinLock monitorLock_;
    Monitor monitor_;
};

} // namespace aul
