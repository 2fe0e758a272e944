// Init, free, output selection and configuration; see audio_system.h.
#include "graph/audio_system.h"

#include <algorithm>

#include "common/error.h"
#include "graph/channel.h"
#include "graph/device_mixer.h"
#include "graph/graph_limits.h"
#include "graph/graph_ops.h"
#include "graph/mixer.h"
#include "graph/null_output.h"
#include "graph/playback_buffer.h"
#include "graph/portaudio_host.h"
#include "graph/portaudio_output.h"
#include "graph/registry.h"
#include "graph/update_thread.h"

namespace aul {

namespace {
constexpr uint32_t kMaxBufferMs = 5000;
constexpr uint32_t kMinPeriodMs = 5;
constexpr uint32_t kMaxPeriodMs = 100;

// The frames `ms` milliseconds hold at `rateHz`, a part frame counted whole.
uint32_t framesIn(uint32_t ms, uint32_t rateHz) { return static_cast<uint32_t>((uint64_t{rateHz} * ms + 999) / 1000); }
} // namespace

AudioSystem &AudioSystem::instance() {
    static AudioSystem system;
    return system;
}

// The registry is made first so that it is destroyed last: the device thread reaches it (a DSP asking
// for its channel's format) until the destructor has stopped the threads.
AudioSystem::AudioSystem() { Registry::instance(); }

// A process may end with the layer initialised. Its threads go first, the output before the update
// thread: the "no sound" device runs the update rounds itself, and the members would otherwise be
// destroyed in the other order, the update thread's object under a round in progress.
AudioSystem::~AudioSystem() {
    if (output_) output_->stop();
    if (update_) update_->stop();
    diskReader_.stop();
}

bool AudioSystem::openOutput(int device, uint32_t rateHz, int *opened) {
    // The real default output when there is one and it opens; otherwise "no sound", so a machine
    // without sound hardware still starts.
    if (device != 0) {
        const int number = device == -1 ? PortAudioHost::instance().defaultNumber() : device;
        const int index = number > 0 ? PortAudioHost::instance().paIndex(number) : -1;
        uint32_t rate = 0, chans = 0;
        if (index >= 0 && PortAudioOutput::chooseFormat(index, rateHz, &rate, &chans)) {
            deviceMixer_ = std::make_unique<DeviceMixer>(playList_, rate);
            auto out = std::make_unique<PortAudioOutput>(*deviceMixer_, index, chans);
            if (out->start()) {
                output_ = std::move(out);
                deviceRateHz_ = rate;
                *opened = number;
                return true;
            }
            deviceMixer_.reset();
        }
        if (device != -1) return fail(index >= 0 ? AUL_ERROR_DRIVER : AUL_ERROR_DEVICE, false);
    }
    deviceMixer_ = std::make_unique<DeviceMixer>(playList_, rateHz);
    auto out = std::make_unique<NullOutput>(*deviceMixer_, periodMs_, update_.get());
    out->start();
    nullOutput_ = out.get();
    output_ = std::move(out);
    deviceRateHz_ = rateHz;
    *opened = 0;
    return true;
}

bool AudioSystem::init(int device, uint32_t rateHz, uint32_t flags) {
    std::lock_guard lk(mutex_);
    if (initialised()) return fail(AUL_ERROR_ALREADY, false);
    if (rateHz < kMinRateHz || rateHz > kMaxRateHz) return fail(AUL_ERROR_FORMAT, false);
    const bool noSound = PortAudioHost::disabledByEnvironment();
    if (device < -1) return fail(AUL_ERROR_DEVICE, false);
    if (device > 0) {
        // With the environment switch only "no sound" exists, so saved device numbers fall back to the
        // default (which is then "no sound") the way a missing device does.
        const int count = noSound ? 0 : PortAudioHost::instance().outputCount();
        if (device > count) return fail(AUL_ERROR_DEVICE, false);
    }
    int opened = 0;
    // The update thread exists before the output, which may wake it, and starts after it.
    update_ = std::make_unique<UpdateThread>(playList_, periodMs_);
    if (!openOutput(noSound ? 0 : device, rateHz, &opened)) {
        update_.reset();
        return false;
    }
    device_ = opened;
    flags_ = flags;
    update_->start();
    diskReader_.start();
    initialised_.store(true, std::memory_order_release);
    setError(AUL_OK);
    return true;
}

bool AudioSystem::shutdown() {
    std::lock_guard lk(mutex_);
    if (!initialised()) return fail(AUL_ERROR_INIT, false);
    // Threads first: once they are gone nothing pulls, and freeing waits for nobody.
    if (output_) output_->stop();
    if (update_) update_->stop();
    diskReader_.stop();
    freeAllChannels();
    playList_.clear();
    nullOutput_ = nullptr;
    output_.reset();
    update_.reset();
    deviceMixer_.reset();
    initialised_.store(false, std::memory_order_release);
    device_ = -1;
    setError(AUL_OK);
    return true;
}

bool AudioSystem::holdOutput(bool held) {
    std::lock_guard lk(mutex_);
    if (!initialised()) return fail(AUL_ERROR_INIT, false);
    if (!nullOutput_) return fail(AUL_ERROR_NOTAVAIL, false);
    nullOutput_->hold(held);
    setError(AUL_OK);
    return true;
}

bool AudioSystem::stepOutput(uint32_t frames) {
    std::lock_guard lk(mutex_);
    if (!initialised()) return fail(AUL_ERROR_INIT, false);
    if (!nullOutput_ || !nullOutput_->step(frames)) return fail(AUL_ERROR_NOTAVAIL, false);
    setError(AUL_OK);
    return true;
}

bool AudioSystem::outputInfo(aul_output_info *info) const {
    if (!initialised()) return fail(AUL_ERROR_INIT, false);
    if (!info) return fail(AUL_ERROR_ILLPARAM, false);
    // "No sound" recommends a fixed 20 ms; a real device twice its period, at least 10 ms.
    info->min_buffer_ms = device_ == 0 ? 20u : std::max(10u, 2 * output_->periodMs());
    info->latency_ms = (flags_ & AUL_INIT_LATENCY) ? output_->latencyMs() : 0;
    info->rate = deviceRateHz_;
    info->device = device_;
    setError(AUL_OK);
    return true;
}

bool AudioSystem::setConfig(uint32_t option, uint32_t value) {
    if (!initialised()) return fail(AUL_ERROR_INIT, false);
    switch (option) {
    case AUL_CONFIG_BUFFER_MS:
        // Stored as given (within 1..5000); the floor of one update period + 1 is applied when a
        // playing channel takes its buffer, because callers set the buffer before the period and
        // restore saved pairs in that order too.
        bufferMs_.store(std::clamp<uint32_t>(value, 1, kMaxBufferMs));
        break;
    case AUL_CONFIG_UPDATE_PERIOD_MS: {
        // The mixers' buffers grow before the rounds pull the longer blocks (a mixer that is made
        // meanwhile with the old length mixes them in pieces).
        const uint32_t period = std::clamp(value, kMinPeriodMs, kMaxPeriodMs);
        if (period > periodMs_.load()) growMixers(period);
        periodMs_.store(period);
        break;
    }
    case AUL_CONFIG_VOLUME_CURVE:
        volumeCurve_.store(value); // only the linear curve is implemented; the value is kept for get
        break;
    default: return fail(AUL_ERROR_ILLPARAM, false);
    }
    setError(AUL_OK);
    return true;
}

uint32_t AudioSystem::getConfig(uint32_t option) const {
    if (!initialised()) return fail(AUL_ERROR_INIT, 0xFFFFFFFFu);
    uint32_t v = 0;
    switch (option) {
    case AUL_CONFIG_BUFFER_MS: v = bufferMs_.load(); break;
    case AUL_CONFIG_UPDATE_PERIOD_MS: v = periodMs_.load(); break;
    case AUL_CONFIG_VOLUME_CURVE: v = volumeCurve_.load(); break;
    default: return fail(AUL_ERROR_ILLPARAM, 0xFFFFFFFFu);
    }
    setError(AUL_OK);
    return v;
}

uint32_t AudioSystem::periodFrames(uint32_t rateHz) const {
    return framesIn(periodMs_.load(), rateHz);
}

void AudioSystem::growMixers(uint32_t periodMs) {
    Registry &reg = Registry::instance();
    for (aul_handle h : reg.channelHandles()) {
        const std::shared_ptr<Channel> ch = reg.findChannel(h);
        if (!ch || ch->kind() != AUL_KIND_MIXER) continue;
        static_cast<Mixer &>(*ch).reserveBlockFrames(framesIn(periodMs, ch->rateHz()));
    }
}

uint32_t AudioSystem::bufferLengthMs() const {
    return std::clamp(bufferMs_.load(), periodMs_.load() + 1, kMaxBufferMs);
}

bool AudioSystem::makePlaying(const std::shared_ptr<Channel> &channel) {
    const uint32_t frames = framesIn(bufferLengthMs(), deviceRateHz_);
    auto pb = std::make_unique<PlaybackBuffer>(channel.get(), frames, deviceRateHz_, periodMs_.load());
    if (!pb->ok()) return fail(AUL_ERROR_FORMAT, false);
    channel->attachPlayback(std::move(pb));
    if (!playList_.add(channel)) return fail(AUL_ERROR_MEM, false);
    return true;
}

} // namespace aul
