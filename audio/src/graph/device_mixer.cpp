// Device-side mixing of playing channels; see device_mixer.h.
#include "graph/device_mixer.h"

#include <algorithm>
#include <mutex>

#include "graph/channel.h"
#include "graph/graph_limits.h"
#include "graph/sample_convert.h"
#include "graph/play_list.h"
#include "graph/playback_buffer.h"

namespace aul {

DeviceMixer::DeviceMixer(PlayList &list, uint32_t deviceRateHz)
    : list_(list), rateHz_(deviceRateHz), snapshot_(PlayList::kCapacity), sum_(static_cast<size_t>(kMaxBlockFrames) * 2),
      channelData_(static_cast<size_t>(kMaxBlockFrames) * 2), vol_(kMaxBlockFrames), pan_(kMaxBlockFrames),
      monitorBlock_(static_cast<size_t>(kMaxBlockFrames) * 2) {}

void DeviceMixer::setMonitor(Monitor monitor) {
    Monitor old;
    std::lock_guard lk(monitorLock_);
    old.swap(monitor_);
    monitor_ = std::move(monitor);
}

void DeviceMixer::render(int16_t *out, uint32_t frames, uint32_t outChans) {
    while (frames > 0) {
        const uint32_t n = std::min(frames, kMaxBlockFrames);
        renderBlock(out, n, outChans);
        out += static_cast<size_t>(n) * outChans;
        frames -= n;
    }
}

void DeviceMixer::renderBlock(int16_t *out, uint32_t frames, uint32_t outChans) {
    std::fill(sum_.begin(), sum_.begin() + static_cast<std::ptrdiff_t>(frames) * 2, 0.0f);
    const uint32_t count = list_.begin(PlayList::kDeviceReader, snapshot_.data());
    for (uint32_t c = 0; c < count; ++c) {
        Channel &ch = *snapshot_[c];
        PlaybackBuffer *pb = ch.playback();
        if (!pb || !ch.playing()) continue;
        pb->readForDevice(channelData_.data(), frames);
        const bool constant = ch.attributes().renderGains(pb->deviceGains(), frames, rateHz_, vol_.data(), pan_.data());
        const float *d = channelData_.data();
        const bool mono = pb->deviceChans() == 1;
        for (uint32_t i = 0; i < frames; ++i) {
            const float v = constant ? vol_[0] : vol_[i];
            const float p = constant ? pan_[0] : pan_[i];
            const float l = v * std::min(1.0f, 1.0f - p);
            const float r = v * std::min(1.0f, 1.0f + p);
            const float inL = mono ? d[i] : d[2 * i];
            const float inR = mono ? d[i] : d[2 * i + 1];
            sum_[2 * i] += inL * l;
            sum_[2 * i + 1] += inR * r;
        }
    }
    list_.end(PlayList::kDeviceReader);

    int16_t *stereo = monitorBlock_.data();
    for (uint32_t i = 0; i < frames * 2; ++i) stereo[i] = floatToInt16(sum_[i]);
    if (outChans == 2) {
        std::copy(stereo, stereo + static_cast<size_t>(frames) * 2, out);
    } else {
        for (uint32_t i = 0; i < frames; ++i) out[i] = floatToInt16(0.5f * (sum_[2 * i] + sum_[2 * i + 1]));
    }
    if (monitorLock_.try_lock()) {
        if (monitor_) monitor_(stereo, frames);
        monitorLock_.unlock();
    }
}

} // namespace aul
