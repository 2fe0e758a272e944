// C API: file and user streams and what every channel answers (info, length, positions, data, play,
// stop, free).
#include <algorithm>
#include <cmath>
#include <mutex>

#include "aul.h"
#include "common/error.h"
#include "common/realtime_thread.h"
#include "decode/decoder.h"
#include "graph/audio_system.h"
#include "graph/channel.h"
#include "graph/file_stream.h"
#include "graph/graph_limits.h"
#include "graph/graph_ops.h"
#include "graph/host_hooks.h"
#include "graph/mixer.h"
#include "graph/playback_buffer.h"
#include "graph/recording_channel.h"
#include "graph/registry.h"
#include "graph/update_thread.h"
#include "graph/user_stream.h"

using namespace aul;

namespace {

aul_handle openFile(const char *path, uint32_t flags, DecoderBackend backend) {
    if (!requireInit()) return 0;
    if (!path || !*path) return fail(AUL_ERROR_ILLPARAM, 0u);
    int err = AUL_ERROR_FILEOPEN;
    auto decoder = openDecoder(path, (flags & AUL_STREAM_PRESCAN) != 0, backend, &err);
    if (!decoder) return fail(err ? err : AUL_ERROR_FILEFORM, 0u);
    if (decoder->rate() < kMinRateHz || decoder->rate() > kMaxRateHz || decoder->channels() == 0)
        return fail(AUL_ERROR_FORMAT, 0u);
    return publishChannel(std::make_shared<FileStream>(newHandle(), std::move(decoder), flags));
}

// Pulls up to `frames` frames of a channel whose processing lock is held, in blocks the graph accepts.
uint32_t pullFrames(Channel &ch, int16_t *out, uint32_t frames) {
    uint32_t total = 0;
    while (total < frames) {
        const uint32_t want = std::min(frames - total, kMaxBlockFrames);
        const uint32_t got = ch.pullLocked(out + static_cast<size_t>(total) * ch.chans(), want);
        total += got;
        if (got < want) break;
    }
    return total;
}

} // namespace

extern "C" {

AUL_API aul_handle aul_stream_open_file(const char *path, uint32_t flags) {
    return openFile(path, flags, DecoderBackend::Any);
}

AUL_API aul_handle aul_stream_open_file_alt(const char *path, uint32_t flags) {
    return openFile(path, flags, DecoderBackend::FFmpegOnly);
}

AUL_API aul_handle aul_stream_create(uint32_t rate, uint32_t chans, uint32_t flags, aul_stream_proc proc, void *user) {
    if (!requireInit()) return 0;
    if (!proc) return fail(AUL_ERROR_ILLPARAM, 0u);
    if (rate < kMinRateHz || rate > kMaxRateHz || chans == 0 || chans > kMaxStreamChannels)
        return fail(AUL_ERROR_FORMAT, 0u);
    return publishChannel(std::make_shared<UserStream>(newHandle(), rate, chans, flags, proc, user));
}

AUL_API bool aul_stream_free(aul_handle h) { return freeChannel(h); }

AUL_API bool aul_channel_get_info(aul_handle h, aul_channel_info *info) {
    if (!info) return fail(AUL_ERROR_ILLPARAM, false);
    // No processing lock and no reference count: callable from a DSP on this very channel.
    if (!Registry::instance().channelInfo(h, info))
        return fail(AudioSystem::instance().initialised() ? AUL_ERROR_HANDLE : AUL_ERROR_INIT, false);
    setError(AUL_OK);
    return true;
}

AUL_API uint64_t aul_channel_get_length(aul_handle h, uint32_t mode) {
    auto ch = lookupChannel(h);
    if (!ch) return UINT64_MAX;
    if (mode != AUL_POS_BYTE) return fail(AUL_ERROR_ILLPARAM, UINT64_MAX);
    std::lock_guard lk(ch->processMutex());
    if (ch->freedLocked()) return fail(AUL_ERROR_HANDLE, UINT64_MAX);
    uint64_t frames = 0;
    if (!ch->lengthFramesLocked(&frames)) return UINT64_MAX;
    setError(AUL_OK);
    return frames * ch->frameBytes();
}

AUL_API bool aul_channel_set_position(aul_handle h, uint64_t pos, uint32_t mode) {
    auto ch = lookupChannel(h);
    if (!ch) return false;
    if (mode != AUL_POS_BYTE) return fail(AUL_ERROR_ILLPARAM, false);
    if (ch->kind() != AUL_KIND_FILE) {
        std::lock_guard lk(ch->processMutex());
        return fail(ch->freedLocked() ? AUL_ERROR_HANDLE : AUL_ERROR_NOTAVAIL, false);
    }
    // A byte position inside a frame means that frame. The seek takes no processing lock while it
    // decodes, so a stream sounding in a playing mixer is never waited for by the update thread.
    if (!static_cast<FileStream &>(*ch).reposition(pos / ch->frameBytes())) return false;
    setError(AUL_OK);
    return true;
}

AUL_API uint64_t aul_channel_seconds_to_bytes(aul_handle h, double seconds) {
    aul_channel_info info{};
    if (!aul_channel_get_info(h, &info)) return UINT64_MAX;
    // Negative, NaN, or so large that the frame count would not fit.
    if (!(seconds >= 0.0) || !(seconds * info.rate < 1e18)) return fail(AUL_ERROR_ILLPARAM, UINT64_MAX);
    // The small epsilon keeps values like 0.3 s, which are a hair below the frame in binary, on it.
    const auto frames = static_cast<uint64_t>(std::floor(seconds * info.rate + 1e-9));
    setError(AUL_OK);
    return frames * info.chans * 2;
}

AUL_API double aul_channel_bytes_to_seconds(aul_handle h, uint64_t bytes) {
    aul_channel_info info{};
    if (!aul_channel_get_info(h, &info)) return -1.0;
    setError(AUL_OK);
    return static_cast<double>(bytes) / (static_cast<double>(info.rate) * info.chans * 2);
}

AUL_API uint32_t aul_channel_get_data(aul_handle h, void *buffer, uint32_t length) {
    auto ch = lookupChannel(h);
    if (!ch) return 0xFFFFFFFFu;
    if (ch->kind() == AUL_KIND_RECORD) {
        auto &rec = static_cast<RecordingChannel &>(*ch);
        std::lock_guard lk(rec.processMutex());
        if (rec.freedLocked()) return fail(AUL_ERROR_HANDLE, 0xFFFFFFFFu);
        uint32_t available = 0;
        if (!rec.availableBytesLocked(&available)) return fail(AUL_ERROR_ENDED, 0xFFFFFFFFu);
        if (length == 0) {
            setError(AUL_OK);
            return available;
        }
        if (!buffer) return fail(AUL_ERROR_ILLPARAM, 0xFFFFFFFFu);
        const uint32_t got = pullFrames(rec, static_cast<int16_t *>(buffer), length / rec.frameBytes());
        setError(AUL_OK);
        return got * rec.frameBytes();
    }
    // Playing channels are drained by the device; taking their data here would tear holes in the sound.
    if (!ch->decoding()) return fail(AUL_ERROR_NOTAVAIL, 0xFFFFFFFFu);
    if (length == 0) {
        setError(AUL_OK);
        return 0;
    }
    if (!buffer) return fail(AUL_ERROR_ILLPARAM, 0xFFFFFFFFu);
    const uint32_t frames = length / ch->frameBytes();
    // A mixer may also feed a playing one, whose update thread takes the locks of everything below it:
    // the mixers this pull goes through grow before any of their locks is taken (see mixer.h).
    if (ch->kind() == AUL_KIND_MIXER && !onRealtimeThread()) {
        auto &mixer = static_cast<Mixer &>(*ch);
        const uint32_t want = std::min(frames, kMaxBlockFrames);
        if (mixer.heldFrames() < want) {
            std::lock_guard structure(Registry::instance().structureMutex());
            mixer.reserveForPull(want);
        }
    }
    std::lock_guard lk(ch->processMutex());
    if (ch->freedLocked()) return fail(AUL_ERROR_HANDLE, 0xFFFFFFFFu);
    const uint32_t got = pullFrames(*ch, static_cast<int16_t *>(buffer), frames);
    if (got == 0 && ch->endedLocked()) return fail(AUL_ERROR_ENDED, 0xFFFFFFFFu);
    setError(AUL_OK);
    return got * ch->frameBytes();
}

AUL_API bool aul_channel_play(aul_handle h, bool restart) {
    auto ch = lookupChannel(h);
    if (!ch) return false;
    // Decoding channels are pulled by their consumer; asking one to play changes nothing.
    if (ch->decoding()) return fail(AUL_ERROR_DECODE, false);
    if (ch->kind() == AUL_KIND_RECORD) return fail(AUL_ERROR_NOTAVAIL, false);
    std::unique_lock lk(ch->processMutex());
    if (ch->freedLocked()) return fail(AUL_ERROR_HANDLE, false);
    PlaybackBuffer *pb = ch->playback();
    // Ended and fully heard: playing it again means from the start.
    const bool finished = ch->endedLocked() && pb->bufferedFrames() == 0;
    if (!restart && ch->playing() && !finished) {
        setError(AUL_OK);
        return true;
    }
    // A restart, or playing a stream that has ended: from the start, with the old buffer dropped and
    // the new one filled before returning, so it is heard after the device latency rather than the
    // buffer length. A file stream seeks without the processing lock (see aul_channel_set_position).
    if (restart || finished) {
        // Not played while it is being refilled: the device would count the empty buffer as a dropout.
        ch->setPlaying(false);
        if (ch->kind() == AUL_KIND_FILE) {
            lk.unlock();
            static_cast<FileStream &>(*ch).reposition(0);
            lk.lock();
            if (ch->freedLocked()) return fail(AUL_ERROR_HANDLE, false);
        }
        pb->resetLocked();
    }
    UpdateThread::startLocked(*ch, AudioSystem::instance().updatePeriodMs());
    setError(AUL_OK);
    return true;
}

AUL_API bool aul_channel_stop(aul_handle h) {
    auto ch = lookupChannel(h);
    if (!ch) return false;
    std::shared_ptr<RecordSource> capture;
    {
        std::lock_guard lk(ch->processMutex());
        if (ch->freedLocked()) return fail(AUL_ERROR_HANDLE, false);
        if (ch->kind() == AUL_KIND_RECORD) {
            capture = static_cast<RecordingChannel &>(*ch).stopLocked();
        } else if (PlaybackBuffer *pb = ch->playback()) {
            ch->setPlaying(false);
            pb->flush();
        } else {
            ch->setStoppedLocked(true);
        }
    }
    if (capture) capture->stop();
    setError(AUL_OK);
    return true;
}

} // extern "C"
