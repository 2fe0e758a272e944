// C API: mixers and their sources.
#include <algorithm>
#include <mutex>
#include <vector>

#include "aul.h"
#include "aul_timeline.h"
#include "common/error.h"
#include "graph/audio_system.h"
#include "graph/graph_limits.h"
#include "graph/graph_ops.h"
#include "graph/host_hooks.h"
#include "graph/mixer.h"
#include "graph/registry.h"

using namespace aul;

namespace {

// `startFrames`: with `atFrame` a frame of the mixer's timeline, else a count from its next block.
bool addSource(aul_handle mixerHandle, aul_handle sourceHandle, bool limited, uint64_t limitBytes,
               uint64_t startFrames, bool atFrame = false) {
    Registry &reg = Registry::instance();
    std::lock_guard structure(reg.structureMutex());
    auto target = lookupChannel(mixerHandle);
    if (!target) return false;
    if (target->kind() != AUL_KIND_MIXER) return fail(AUL_ERROR_HANDLE, false);
    auto source = lookupChannel(sourceHandle);
    if (!source) return false;
    if (source == target) return fail(AUL_ERROR_ILLPARAM, false);
    // Only decoding channels can be pulled by a mixer; playing ones belong to the device.
    if (!source->decoding()) return fail(AUL_ERROR_DECODE, false);
    if (source->owner()) return fail(AUL_ERROR_ALREADY, false);
    auto *mixer = static_cast<Mixer *>(target.get());
    // The start counts from the mixer's next block as it stands now; blocks the mixer produces while
    // the input is being made (or while the swap waits for a block in progress) count towards it.
    const uint64_t framesAtCall = mixer->clock().read().frames;
    // A mixer fed (directly or further down) by its own output would pull itself forever.
    for (Mixer *m = mixer; m; m = m->owner())
        if (m == source.get()) return fail(AUL_ERROR_ILLPARAM, false);

    // A mixer source holds the blocks it will be asked for before it joins (see mixer.h): as many frames
    // as its consumer holds at the same rate, and at another rate the longest block, since a converter
    // asks for blocks of its own length. The real-time threads then never mix it in pieces.
    if (source->kind() == AUL_KIND_MIXER)
        static_cast<Mixer &>(*source).reserveForPull(source->rateHz() == mixer->rateHz() ? mixer->heldFrames()
                                                                                          : kMaxBlockFrames);
    const uint64_t limitFrames = limitBytes / source->frameBytes();
    std::shared_ptr<MixerInput> input;
    {
        // A converter fills its look-ahead with the source's first frames as it is made: a pull like any
        // other, under the source's lock, which another thread may be pulling it through (no real-time
        // thread takes it: the source is in no mixer yet).
        std::lock_guard lk(source->processMutex());
        input = std::make_shared<MixerInput>(source, mixer->rateHz(), mixer->chans(), limited, limitFrames, startFrames);
    }
    if (!input->ok()) return fail(AUL_ERROR_FORMAT, false);
    std::vector<std::shared_ptr<MixerInput>> inputs;
    inputs.reserve(mixer->inputs().size() + 1);
    inputs = mixer->inputs();
    inputs.push_back(std::move(input));
    startReadAhead(source);
    {
        std::lock_guard lk(mixer->processMutex());
        // The clock's frame count only moves under this lock: it is where the mixer's next block starts.
        const uint64_t framesNow = mixer->clock().read().frames;
        if (atFrame) inputs.back()->shortenWait(std::min(startFrames, framesNow));
        else inputs.back()->shortenWait(framesNow - framesAtCall);
        mixer->swapInputsLocked(inputs);
    }
    source->setOwner(mixer);
    setError(AUL_OK);
    return true;
}

} // namespace

extern "C" {

AUL_API aul_handle aul_mixer_create(uint32_t rate, uint32_t chans, uint32_t flags) {
    if (!requireInit()) return 0;
    if (rate < kMinRateHz || rate > kMaxRateHz || chans == 0 || chans > kMaxMixerChannels)
        return fail(AUL_ERROR_FORMAT, 0u);
    return publishChannel(
        std::make_shared<Mixer>(newHandle(), rate, chans, flags, AudioSystem::instance().periodFrames(rate)));
}

AUL_API bool aul_mixer_add(aul_handle mixer, aul_handle source, uint32_t) {
    return addSource(mixer, source, false, 0, 0);
}

AUL_API bool aul_mixer_add_ex(aul_handle mixer, aul_handle source, uint32_t flags, uint64_t start, uint64_t length) {
    return addSource(mixer, source, length != 0, length, start, (flags & AUL_MIXER_START_AT) != 0);
}

AUL_API bool aul_mixer_remove(aul_handle sourceHandle) {
    Registry &reg = Registry::instance();
    std::vector<std::shared_ptr<MixerInput>> inputs;
    {
        std::lock_guard structure(reg.structureMutex());
        auto source = lookupChannel(sourceHandle);
        if (!source) return false;
        Mixer *mixer = source->owner();
        if (!mixer) return fail(AUL_ERROR_HANDLE, false);
        inputs.reserve(mixer->inputs().size());
        for (const auto &in : mixer->inputs())
            if (&in->source() != source.get()) inputs.push_back(in);
        {
            std::lock_guard lk(mixer->processMutex());
            mixer->swapInputsLocked(inputs);
        }
        source->setOwner(nullptr);
        stopReadAhead(*source);
    }
    setError(AUL_OK);
    return true;
}

AUL_API bool aul_mixer_get_clock(aul_handle mixerHandle, aul_mixer_clock *clock) {
    if (!clock) return fail(AUL_ERROR_ILLPARAM, false);
    auto target = lookupChannel(mixerHandle);
    if (!target) return false;
    if (target->kind() != AUL_KIND_MIXER) return fail(AUL_ERROR_HANDLE, false);
    const MixerClock::Reading r = static_cast<Mixer *>(target.get())->clock().read();
    const int64_t ageNs = r.blockFrames ? std::max<int64_t>(0, MixerClock::nowNs() - r.blockStartNs) : 0;
    *clock = aul_mixer_clock{r.frames, r.blockFrames, target->rateHz(), static_cast<uint64_t>(ageNs / 1000)};
    setError(AUL_OK);
    return true;
}

AUL_API void aul_mixer_set_time_source(int64_t (*nowNs)(void)) {
    MixerClock::timeSource().store(nowNs, std::memory_order_release);
}

} // extern "C"
