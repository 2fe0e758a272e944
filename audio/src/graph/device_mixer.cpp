// Device-side mixing of playing channels; see device_mixer.h.
#include "graph/device_mixer.h"

#include <algorithm>
#include <mutex>

#include "graph/channel.h"
#include "graph/graph_limits.h"
#include "graph/mix_kernels.h"
#include "aul_sample_convert.h"
#include "graph/play_list.h"
#include "graph/playback_buffer.h"

namespace aul {

DeviceMixer::DeviceMixer(PlayList &list, uint32_t deviceRateHz)
    : list_(list), rateHz_(deviceRateHz), snapshot_(PlayList::kCapacity), sum_(static_cast<size_t>(kMaxBlockFrames) * 2),
      vol_(kMaxBlockFrames), pan_(kMaxBlockFrames), monitorBlock_(static_cast<size_t>(kMaxBlockFrames) * 2) {}

void DeviceMixer::setMonitor(Monitor monitor) {
    Monitor old;
    std::lock_guard lk(monitorLock_);
    old.swap(monitor_);
    monitor_ = std::move(monitor);
}

void DeviceMixer::render(int16_t *out, uint32_t frames, uint32_t outChans, int64_t firstFrameNs) {
    uint64_t done = 0;
    while (frames > 0) {
        const uint32_t n = std::min(frames, kMaxBlockFrames);
        done += n;
        const int64_t endNs =
            firstFrameNs == 0 ? 0 : firstFrameNs + static_cast<int64_t>(done * 1000000000ull / rateHz_);
        renderBlock(out, n, outChans, endNs);
        out += static_cast<size_t>(n) * outChans;
        frames -= n;
    }
}

void DeviceMixer::renderBlock(int16_t *out, uint32_t frames, uint32_t outChans, int64_t endNs) {
    float *sum = sum_.data();
    std::fill(sum, sum + static_cast<size_t>(frames) * 2, 0.0f);
    float *left = vol_.data();
    float *right = pan_.data();
    const uint32_t count = list_.begin(PlayList::kDeviceReader, snapshot_.data());
    // Each channel's state sits apart from the others' and has mostly left the cache since the last
    // block: it is asked for a few channels ahead, in the order the reads depend on each other.
    const auto prefetch = [&](uint32_t c) {
        if (c + 3 < count) snapshot_[c + 3]->prefetchForDevice();
        if (c + 2 < count)
            if (const PlaybackBuffer *pb = snapshot_[c + 2]->playback()) pb->prefetchState();
        if (c + 1 < count)
            if (const PlaybackBuffer *pb = snapshot_[c + 1]->playback()) pb->prefetchFrames();
    };
    for (uint32_t c = 0; c < 3 && c < count; ++c) snapshot_[c]->prefetchForDevice();
    for (uint32_t c = 0; c < count; ++c) {
        prefetch(c);
        Channel &ch = *snapshot_[c];
        PlaybackBuffer *pb = ch.playback();
        if (!pb || !ch.playing()) continue;
        const bool constant = ch.attributes().renderGains(pb->deviceGains(), frames, rateHz_, left, right);
        // Balance law: each side keeps full level until the pan moves away from it. The volumes and pans
        // are turned into the left and right factors in place.
        const uint32_t gains = constant ? 1 : frames;
        for (uint32_t i = 0; i < gains; ++i) {
            const float v = left[i], p = right[i];
            left[i] = v * std::min(1.0f, 1.0f - p);
            right[i] = v * std::min(1.0f, 1.0f + p);
        }
        const bool mono = pb->deviceChans() == 1;
        // Frames the buffer does not have are silence: nothing to add.
        pb->readForDevice(frames, endNs, [&](const int16_t *run, uint32_t stride, uint32_t at, uint32_t n) {
            float *dst = sum + static_cast<size_t>(at) * 2;
            if (constant) {
                if (mono) mix::monoToStereo(dst, run, stride, n, left[0], right[0], false);
                else mix::stereo(dst, run, stride, n, left[0], right[0], false);
            } else {
                if (mono) mix::monoToStereoRamp(dst, run, stride, n, left + at, right + at, false);
                else mix::stereoRamp(dst, run, stride, n, left + at, right + at, false);
            }
        });
    }
    list_.end(PlayList::kDeviceReader);

    const size_t samples = static_cast<size_t>(frames) * 2;
    int16_t *stereo = outChans == 2 ? out : monitorBlock_.data();
    mix::roundClip(sum, stereo, samples);
    if (outChans != 2)
        for (uint32_t i = 0; i < frames; ++i) out[i] = floatToInt16(0.5f * (sum[2 * i] + sum[2 * i + 1]));
    if (monitorLock_.try_lock()) {
        if (monitor_) monitor_(stereo, frames);
        monitorLock_.unlock();
    }
}

} // namespace aul
