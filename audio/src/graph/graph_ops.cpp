// Lookup, publishing and freeing of channels; see graph_ops.h.
#include "graph/graph_ops.h"

#include <mutex>
#include <vector>

#include "common/error.h"
#include "graph/audio_system.h"
#include "graph/channel.h"
#include "graph/file_stream.h"
#include "graph/mixer.h"
#include "graph/recording_channel.h"
#include "graph/registry.h"

namespace aul {

bool requireInit() {
    if (!AudioSystem::instance().initialised()) return fail(AUL_ERROR_INIT, false);
    return true;
}

std::shared_ptr<Channel> lookupChannel(aul_handle handle) {
    auto ch = Registry::instance().findChannel(handle);
    if (!ch) setError(AudioSystem::instance().initialised() ? AUL_ERROR_HANDLE : AUL_ERROR_INIT);
    return ch;
}

void startReadAhead(const std::shared_ptr<Channel> &channel) {
    if (channel->kind() != AUL_KIND_FILE) return;
    auto stream = std::static_pointer_cast<FileStream>(channel);
    stream->setReadAhead(true);
    AudioSystem::instance().diskReader().add(stream);
}

void stopReadAhead(Channel &channel) {
    // The reader forgets streams that no longer read ahead by itself.
    if (channel.kind() == AUL_KIND_FILE) static_cast<FileStream &>(channel).setReadAhead(false);
}

aul_handle publishChannel(std::shared_ptr<Channel> channel) {
    Registry &reg = Registry::instance();
    reg.sweepRetired();
    if (!channel->decoding() && channel->kind() != AUL_KIND_RECORD) {
        if (!AudioSystem::instance().makePlaying(channel)) return 0;
        startReadAhead(channel);
    }
    const aul_handle h = channel->handle();
    reg.addChannel(std::move(channel));
    setError(AUL_OK);
    return h;
}

namespace {

// Structure lock held: takes `source` out of the mixer it belongs to.
void detachFromOwner(Channel &source) {
    Mixer *mixer = source.owner();
    if (!mixer) return;
    std::vector<std::shared_ptr<MixerInput>> inputs;
    inputs.reserve(mixer->inputs().size());
    for (const auto &in : mixer->inputs())
        if (&in->source() != &source) inputs.push_back(in);
    {
        std::lock_guard lk(mixer->processMutex());
        mixer->swapInputsLocked(inputs);
    }
    source.setOwner(nullptr);
    stopReadAhead(source);
    // `inputs` now holds the old list and is destroyed here, outside the mixer's lock.
}

} // namespace

bool freeChannel(aul_handle handle) {
    Registry &reg = Registry::instance();
    std::vector<ChainEntry> chain;
    std::vector<SinkEntry> sinks;
    std::vector<std::shared_ptr<MixerInput>> inputs;
    std::shared_ptr<RecordSource> capture;
    std::shared_ptr<Channel> ch;
    {
        std::lock_guard structure(reg.structureMutex());
        ch = reg.removeChannel(handle);
        if (!ch) {
            setError(AudioSystem::instance().initialised() ? AUL_ERROR_HANDLE : AUL_ERROR_INIT);
            return false;
        }
        detachFromOwner(*ch);
        auto *mixer = ch->kind() == AUL_KIND_MIXER ? static_cast<Mixer *>(ch.get()) : nullptr;
        if (mixer)
            for (const auto &in : mixer->inputs()) {
                in->source().setOwner(nullptr);
                stopReadAhead(in->source());
            }
        // Off the playing list first: once remove() returns neither the update thread nor the device
        // thread can reach the channel any more.
        if (ch->playback()) {
            ch->setPlaying(false);
            AudioSystem::instance().playList().remove(ch.get());
        }
        {
            std::lock_guard lk(ch->processMutex());
            if (mixer) mixer->swapInputsLocked(inputs);
            if (ch->kind() == AUL_KIND_RECORD) capture = static_cast<RecordingChannel *>(ch.get())->stopLocked();
            ch->releaseLocked(&chain, &sinks);
        }
        for (const ChainEntry &e : chain) reg.removeChainRef(e.handle);
        for (const SinkEntry &s : sinks) reg.removeSink(s.id);
    }
    // Slow endings happen with no lock held: encoders finish their files, the capture device stops.
    for (const SinkEntry &s : sinks) s.sink->finish();
    if (capture) capture->stop();
    chain.clear();
    inputs.clear();
    ch.reset();
    reg.sweepRetired();
    setError(AUL_OK);
    return true;
}

void freeAllChannels() {
    for (aul_handle h : Registry::instance().channelHandles()) freeChannel(h);
}

} // namespace aul
